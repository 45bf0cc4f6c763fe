-- Shipments, return slips and conversion history: written by the shipping, returns and conversion
-- screens, read and marked sent by the upload.
-- Shipments (step 0180) get the rest of their columns and the key of a shipment.
ALTER TABLE plnt140 ADD COLUMN pre_barcode TEXT NOT NULL DEFAULT ''; -- empty
ALTER TABLE plnt140 ADD COLUMN pum_cd TEXT NOT NULL DEFAULT ''; -- species code
ALTER TABLE plnt140 ADD COLUMN grade TEXT NOT NULL DEFAULT ''; -- grade code
ALTER TABLE plnt140 ADD COLUMN ice_cd TEXT NOT NULL DEFAULT ''; -- '1' chilled, '2' frozen
ALTER TABLE plnt140 ADD COLUMN class_cd TEXT NOT NULL DEFAULT ''; -- identification number (general)
ALTER TABLE plnt140 ADD COLUMN lot_ymd_no TEXT NOT NULL DEFAULT ''; -- LOT number (military)
ALTER TABLE plnt140 ADD COLUMN butcher_nm TEXT NOT NULL DEFAULT ''; -- slaughterhouse name
ALTER TABLE plnt140 ADD COLUMN gakong_nm TEXT NOT NULL DEFAULT ''; -- processing-plant name
ALTER TABLE plnt140 ADD COLUMN buy_cust_nm TEXT NOT NULL DEFAULT ''; -- buyer name
ALTER TABLE plnt140 ADD COLUMN butcher_ymd TEXT NOT NULL DEFAULT ''; -- slaughter or deboning date
ALTER TABLE plnt140 ADD COLUMN out_gubun TEXT NOT NULL DEFAULT ''; -- '20' general, empty military
ALTER TABLE plnt140 ADD COLUMN rmk TEXT NOT NULL DEFAULT ''; -- remark
ALTER TABLE plnt140 ADD COLUMN send_back TEXT NOT NULL DEFAULT 'N'; -- 'Y' returned
CREATE UNIQUE INDEX ux_plnt140_sale_no ON plnt140 (coop, sale_ymd, sale_no);
CREATE INDEX ix_plnt140_work ON plnt140 (coop, sale_ymd, gubun, work_no);
-- Return slips, one row per returned box or part.
CREATE TABLE plnt200 (
  coop TEXT NOT NULL DEFAULT '', -- plant code
  slip_ymd TEXT NOT NULL DEFAULT '', -- slip date
  slip_no INTEGER NOT NULL DEFAULT 0, -- running number per plant and slip_ymd
  slip_gubun TEXT NOT NULL DEFAULT '', -- '19' return
  bill_gbn TEXT NOT NULL DEFAULT '', -- '1' valid, '2' cancelled
  barcode TEXT NOT NULL DEFAULT '', -- box barcode or part barcode
  sale_ymd TEXT NOT NULL DEFAULT '', -- shipment date (general: the part mp_ymd)
  sale_no INTEGER NOT NULL DEFAULT 0, -- shipment number (general: the part mp_no)
  item_cd TEXT NOT NULL DEFAULT '', -- item code
  qty_item REAL NOT NULL DEFAULT 0, -- weight, kg
  mp_seq INTEGER NOT NULL DEFAULT 0, -- general: the part mp_seq
  mp_seq1 INTEGER NOT NULL DEFAULT 0, -- general: the part mp_seq1
  gubun TEXT NOT NULL DEFAULT '', -- '1' general, '2' military
  trans_yn TEXT NOT NULL DEFAULT '', -- 'N' not uploaded, 'Y' uploaded
  section_yn TEXT NOT NULL DEFAULT '', -- 'Y' box broken down
  out_cust_cd TEXT NOT NULL DEFAULT '', -- customer who returned
  brand TEXT NOT NULL DEFAULT '', -- brand of the work order
  class_cd TEXT NOT NULL DEFAULT '', -- identification number
  lot_ymd_no TEXT NOT NULL DEFAULT '', -- LOT number
  mp_ymd TEXT NOT NULL DEFAULT '', -- work order date
  mp_no INTEGER NOT NULL DEFAULT 0, -- work order number
  butcher_nm TEXT NOT NULL DEFAULT '', -- slaughterhouse name
  gakong_nm TEXT NOT NULL DEFAULT '', -- processing-plant name
  buy_cust_nm TEXT NOT NULL DEFAULT '', -- buyer name
  butcher_ymd TEXT NOT NULL DEFAULT '', -- slaughter date
  ice_cd TEXT NOT NULL DEFAULT '', -- '1' chilled, '2' frozen
  limit_day INTEGER NOT NULL DEFAULT 0, -- shelf-life days
  limit_ymd TEXT NOT NULL DEFAULT '', -- last day of shelf life
  pack_ymd TEXT NOT NULL DEFAULT '', -- returned box pack date
  pack_no INTEGER NOT NULL DEFAULT 0, -- returned box number
  pack_seq INTEGER NOT NULL DEFAULT 0, -- returned box version
  rmk TEXT NOT NULL DEFAULT '', -- remark
  user_id TEXT NOT NULL DEFAULT '', -- creator
  work_dt TIMESTAMP, -- creation time
  mod_id TEXT NOT NULL DEFAULT '', -- user of the last change
  mod_dt TIMESTAMP, -- time of the last change
  PRIMARY KEY (coop, slip_ymd, slip_no)
);
-- Conversion history, one row per converted part.
CREATE TABLE plnt1000 (
  coop TEXT NOT NULL DEFAULT '', -- plant code
  recall_ymd TEXT NOT NULL DEFAULT '', -- conversion date
  recall_no INTEGER NOT NULL DEFAULT 0, -- running number per plant and recall_ymd
  recall_gubun TEXT NOT NULL DEFAULT '', -- '20' conversion
  bill_gbn TEXT NOT NULL DEFAULT '', -- '1' valid
  mp_ymd TEXT NOT NULL DEFAULT '', -- key of the converted part (plnt110)
  mp_no INTEGER NOT NULL DEFAULT 0,
  mp_seq INTEGER NOT NULL DEFAULT 0,
  mp_seq1 INTEGER NOT NULL DEFAULT 0,
  work_line INTEGER NOT NULL DEFAULT 0, -- the converted part work line
  gubun TEXT NOT NULL DEFAULT '', -- the converted part trade
  barcode TEXT NOT NULL DEFAULT '', -- the converted part barcode
  nmp_ymd TEXT NOT NULL DEFAULT '', -- key of the new TAG record
  nmp_no INTEGER NOT NULL DEFAULT 0,
  nmp_seq INTEGER NOT NULL DEFAULT 0,
  nmp_seq1 INTEGER NOT NULL DEFAULT 0,
  nwork_line INTEGER NOT NULL DEFAULT 0, -- station work line
  ngubun TEXT NOT NULL DEFAULT '', -- '1'
  nbarcode TEXT NOT NULL DEFAULT '', -- the new TAG number
  nitem_cd TEXT NOT NULL DEFAULT '', -- the new item
  trans_yn TEXT NOT NULL DEFAULT '', -- 'N' not uploaded, 'Y' uploaded
  rmk TEXT NOT NULL DEFAULT '', -- LOT text of the part
  user_id TEXT NOT NULL DEFAULT '', -- creator
  work_dt TIMESTAMP, -- creation time
  mod_id TEXT NOT NULL DEFAULT '', -- user of the last change
  mod_dt TIMESTAMP, -- time of the last change
  PRIMARY KEY (coop, recall_ymd, recall_no)
);
