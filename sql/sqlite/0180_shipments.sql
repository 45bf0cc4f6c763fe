-- Shipments: one row per shipped deboned part (general) or box (military). The part and cut-record lists read it
-- to refuse cancelling what is shipped; the shipping screens write it.
CREATE TABLE IF NOT EXISTS plnt140 (
  coop      TEXT NOT NULL DEFAULT '',    -- plant code
  sale_ymd  TEXT NOT NULL DEFAULT '',    -- shipping date
  sale_no   INTEGER NOT NULL DEFAULT 0,  -- shipment number
  work_no   INTEGER NOT NULL DEFAULT 0,  -- work number within plant and shipping date
  gubun     TEXT NOT NULL DEFAULT '',    -- '1' general (barcode: the part), '2' military (barcode: the box)
  barcode   TEXT NOT NULL DEFAULT '',
  cust_cd   TEXT NOT NULL DEFAULT '',    -- customer code
  item_cd   TEXT NOT NULL DEFAULT '',
  qty_item  REAL NOT NULL DEFAULT 0,     -- kg
  bill_gbn  TEXT NOT NULL DEFAULT '',    -- '1' valid, '2' cancelled
  trans_yn  TEXT NOT NULL DEFAULT '',    -- 'N' not uploaded, 'Y' uploaded
  user_id   TEXT NOT NULL DEFAULT '',
  work_dt   TIMESTAMP,
  mod_id    TEXT NOT NULL DEFAULT '',
  mod_dt    TIMESTAMP
);
CREATE INDEX IF NOT EXISTS ix_plnt140_barcode ON plnt140 (coop, barcode);
