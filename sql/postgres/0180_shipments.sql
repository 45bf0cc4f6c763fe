-- Shipments: one row per shipped deboned part (general) or box (military). The part and cut-record lists read it
-- to refuse cancelling what is shipped; the shipping screens write it.
CREATE TABLE IF NOT EXISTS plnt140 (
  coop      varchar(10) COLLATE "C" NOT NULL DEFAULT '',   -- plant code
  sale_ymd  varchar(8) COLLATE "C" NOT NULL DEFAULT '',    -- shipping date
  sale_no   integer NOT NULL DEFAULT 0,                    -- shipment number
  work_no   integer NOT NULL DEFAULT 0,                    -- work number within plant and shipping date
  gubun     varchar(1) COLLATE "C" NOT NULL DEFAULT '',    -- '1' general (barcode: the part), '2' military (the box)
  barcode   varchar(30) COLLATE "C" NOT NULL DEFAULT '',
  cust_cd   varchar(10) COLLATE "C" NOT NULL DEFAULT '',   -- customer code
  item_cd   varchar(10) COLLATE "C" NOT NULL DEFAULT '',
  qty_item  numeric(12,3) NOT NULL DEFAULT 0,              -- kg
  bill_gbn  varchar(1) COLLATE "C" NOT NULL DEFAULT '',    -- '1' valid, '2' cancelled
  trans_yn  varchar(1) COLLATE "C" NOT NULL DEFAULT '',    -- 'N' not uploaded, 'Y' uploaded
  user_id   varchar(10) COLLATE "C" NOT NULL DEFAULT '',
  work_dt   timestamp(0),
  mod_id    varchar(10) COLLATE "C" NOT NULL DEFAULT '',
  mod_dt    timestamp(0)
);
CREATE INDEX IF NOT EXISTS ix_plnt140_barcode ON plnt140 (coop, barcode);
