-- Plant tables of the terminals: master data, work orders, tag bindings, parts,
-- input stock, cut pieces, boxes, stock counts and outside purchases.
-- Texts are never NULL ('' is empty). Dates of business are YYYYMMDD texts.
-- Weights are kilograms (numeric(12,3)).
-- Time stamps hold the server time of the change and stay NULL until written.

-- Common codes, downloaded from the central server.
-- Heads used by the terminals: '09' species names, '10' species names printed on labels,
-- '60' grade names, '90' box-weight steps per kind of meat (remark1-remark4, kg as text),
-- '91' shelf-life days ('01' chilled, '02' frozen, days as text in nm_head_l),
-- '92' over-weight tolerance ('01' beef cutting, '02' rib cutting, kg as text in nm_head_l).
CREATE TABLE plntcomm (
  ds_head   varchar(10) COLLATE "C" NOT NULL DEFAULT '',   -- code head
  cd_head   varchar(10) COLLATE "C" NOT NULL DEFAULT '',   -- code within the head
  nm_head_s varchar(100) COLLATE "C" NOT NULL DEFAULT '',  -- short name
  nm_head_l varchar(100) COLLATE "C" NOT NULL DEFAULT '',  -- long name (also days or kg as text for heads 91 and 92)
  nm_head_e varchar(100) COLLATE "C" NOT NULL DEFAULT '',  -- extra name
  remark1   varchar(100) COLLATE "C" NOT NULL DEFAULT '',  -- remarks 1-4: box-weight steps in kg as text under head 90
  remark2   varchar(100) COLLATE "C" NOT NULL DEFAULT '',
  remark3   varchar(100) COLLATE "C" NOT NULL DEFAULT '',
  remark4   varchar(100) COLLATE "C" NOT NULL DEFAULT '',
  remark5   varchar(100) COLLATE "C" NOT NULL DEFAULT '',
  remark6   varchar(100) COLLATE "C" NOT NULL DEFAULT '',
  remark7   varchar(100) COLLATE "C" NOT NULL DEFAULT '',
  ds_apply  varchar(1) COLLATE "C" NOT NULL DEFAULT '',    -- 'Y' applicable
  dt_chg    timestamp(0),                                  -- last change by a download
  dt_reg    timestamp(0),                                  -- registration time, rewritten with dt_chg by downloads
  sys_user  varchar(10) COLLATE "C" NOT NULL DEFAULT '',   -- user who inserted the row
  PRIMARY KEY (ds_head, cd_head)
);

-- Items, downloaded from the central server per item group.
CREATE TABLE plntitem (
  ds_gubun     varchar(10) COLLATE "C" NOT NULL DEFAULT '',   -- item group
  ds_item1     varchar(10) COLLATE "C" NOT NULL DEFAULT '',   -- group key 1
  ds_item2     varchar(10) COLLATE "C" NOT NULL DEFAULT '',   -- group key 2
  cd_item      varchar(6) COLLATE "C" NOT NULL DEFAULT '',    -- item code
  nm_item_s    varchar(100) COLLATE "C" NOT NULL DEFAULT '',  -- short name
  nm_item_l    varchar(100) COLLATE "C" NOT NULL DEFAULT '',  -- long name
  nm_item_e    varchar(100) COLLATE "C" NOT NULL DEFAULT '',  -- English name
  cd_livestock varchar(10) COLLATE "C" NOT NULL DEFAULT '',   -- livestock kind code
  nm_livestock varchar(50) COLLATE "C" NOT NULL DEFAULT '',   -- livestock kind name
  no_sort      integer NOT NULL DEFAULT 0,                    -- sort number (1 on insert)
  periodday    integer NOT NULL DEFAULT 0,                    -- shelf-life days
  ds_custody   varchar(10) COLLATE "C" NOT NULL DEFAULT '',   -- custody kind
  ds_item_unit varchar(10) COLLATE "C" NOT NULL DEFAULT '',   -- unit code
  nm_item_unit varchar(50) COLLATE "C" NOT NULL DEFAULT '',   -- unit name
  nm_item_std  varchar(100) COLLATE "C" NOT NULL DEFAULT '',  -- standard
  barcode      varchar(30) COLLATE "C" NOT NULL DEFAULT '',   -- item barcode
  qty_box      integer NOT NULL DEFAULT 0,                    -- quantity per box
  ds_dstr      varchar(10) COLLATE "C" NOT NULL DEFAULT '',   -- distribution kind
  nm_process   varchar(100) COLLATE "C" NOT NULL DEFAULT '',  -- processing name
  nm_packing   varchar(100) COLLATE "C" NOT NULL DEFAULT '',  -- packing name
  nm_pum       varchar(100) COLLATE "C" NOT NULL DEFAULT '',  -- species name
  nm_item1     varchar(100) COLLATE "C" NOT NULL DEFAULT '',  -- item name 1
  nm_item2     varchar(100) COLLATE "C" NOT NULL DEFAULT '',  -- item name 2
  nm_cost      varchar(10) COLLATE "C" NOT NULL DEFAULT '',   -- cost kind code
  weg_each     numeric(12,3) NOT NULL DEFAULT 0,              -- weight of one unit, kg
  divvalue     numeric(12,3) NOT NULL DEFAULT 0,              -- weight of one piece, kg, for piece counts
  divlogic     varchar(10) COLLATE "C" NOT NULL DEFAULT '',   -- '0' truncate the piece count, else round it
  prod_no      integer NOT NULL DEFAULT 0,                    -- production number
  pee_weg      numeric(12,3) NOT NULL DEFAULT 0,              -- weight value of the item, kg
  wonsan       varchar(50) COLLATE "C" NOT NULL DEFAULT '',   -- origin
  ds_apply     varchar(1) COLLATE "C" NOT NULL DEFAULT '',    -- 'Y' applicable, 'N' not
  dt_chg       timestamp(0),                                  -- last change by a download
  dt_reg       timestamp(0),                                  -- registration time, rewritten with dt_chg by downloads
  sys_user     varchar(10) COLLATE "C" NOT NULL DEFAULT '',   -- user who inserted the row
  PRIMARY KEY (ds_gubun, ds_item1, ds_item2, cd_item)
);
CREATE INDEX ix_plntitem_cd_item ON plntitem (cd_item);

-- Customers, downloaded per customer kind.
CREATE TABLE plntcust (
  cust_cd  varchar(10) COLLATE "C" NOT NULL DEFAULT '',   -- customer code
  cust_key varchar(1) COLLATE "C" NOT NULL DEFAULT '',    -- '1' purchase suppliers and slaughterhouses, '2' customers, '3' warehouses
  cust_nm  varchar(100) COLLATE "C" NOT NULL DEFAULT '',  -- name
  cust_nm1 varchar(100) COLLATE "C" NOT NULL DEFAULT '',  -- second name
  user_id  varchar(10) COLLATE "C" NOT NULL DEFAULT '',   -- user of the last download that wrote the row
  work_dt  timestamp(0),                                  -- time of that download
  PRIMARY KEY (cust_cd, cust_key)
);
CREATE INDEX ix_plntcust_key_nm ON plntcust (cust_key, cust_nm);

-- Product-code mappings: the items (output, by-product, input) mapped to an ordered item.
CREATE TABLE plntdaecd (
  dae_cd    varchar(6) COLLATE "C" NOT NULL DEFAULT '',   -- ordered item code
  dae_no    varchar(10) COLLATE "C" NOT NULL DEFAULT '',  -- mapping number
  item_cd   varchar(6) COLLATE "C" NOT NULL DEFAULT '',   -- mapped item code
  dae_gubun varchar(2) COLLATE "C" NOT NULL DEFAULT '',   -- group kind of the mapped item ('1' to '5')
  user_id   varchar(10) COLLATE "C" NOT NULL DEFAULT '',  -- user of the last download that wrote the row
  work_dt   timestamp(0),                                 -- time of that download
  PRIMARY KEY (dae_cd, dae_no)
);
CREATE INDEX ix_plntdaecd_item_cd ON plntdaecd (item_cd);

-- Brands, downloaded from the central server.
CREATE TABLE plntbrand (
  brand_cd varchar(10) COLLATE "C" NOT NULL DEFAULT '',   -- brand code
  brand_nm varchar(100) COLLATE "C" NOT NULL DEFAULT '',  -- brand name
  won_cd   varchar(10) COLLATE "C" NOT NULL DEFAULT '',   -- origin code
  user_id  varchar(10) COLLATE "C" NOT NULL DEFAULT '',   -- user of the last download that wrote the row
  work_dt  timestamp(0),                                  -- time of that download
  PRIMARY KEY (brand_cd, brand_nm)
);

-- Carcass purchases, downloaded per purchase date. Changed afterwards only by the inspection
-- mark in_yn and by deletes of single rows.
CREATE TABLE plntmeatin (
  gong_cd    integer NOT NULL DEFAULT 0,                    -- market code
  gong_nm    varchar(100) COLLATE "C" NOT NULL DEFAULT '',  -- market name
  buy_ymd    varchar(8) COLLATE "C" NOT NULL DEFAULT '',    -- purchase date YYYYMMDD
  item_cd    varchar(10) COLLATE "C" NOT NULL DEFAULT '',   -- item code
  item_nm    varchar(100) COLLATE "C" NOT NULL DEFAULT '',  -- item name
  accept_ymd varchar(8) COLLATE "C" NOT NULL DEFAULT '',    -- date of the successful bid
  grade_cd   varchar(10) COLLATE "C" NOT NULL DEFAULT '',   -- grade code
  grade_nm   varchar(50) COLLATE "C" NOT NULL DEFAULT '',   -- grade name
  kill_ymd   varchar(8) COLLATE "C" NOT NULL DEFAULT '',    -- slaughter date
  meat_no    varchar(20) COLLATE "C" NOT NULL DEFAULT '',   -- carcass number (text)
  cnt_item   integer NOT NULL DEFAULT 0,                    -- quantity
  work_qty   numeric(12,3) NOT NULL DEFAULT 0,              -- weight, kg
  money1     numeric(15,2) NOT NULL DEFAULT 0,              -- amount 1
  money2     numeric(15,2) NOT NULL DEFAULT 0,              -- amount 2
  class_cd   varchar(30) COLLATE "C" NOT NULL DEFAULT '',   -- animal identification number, stored whole
  in_yn      varchar(1) COLLATE "C" NOT NULL DEFAULT '',    -- 'N' not inspected, 'Y' inspected
  user_id    varchar(10) COLLATE "C" NOT NULL DEFAULT '',   -- user of the download
  work_dt    timestamp(0),                                  -- time of the download
  PRIMARY KEY (gong_cd, gong_nm, buy_ymd, item_cd, meat_no, class_cd)
);
CREATE INDEX ix_plntmeatin_buy_ymd ON plntmeatin (buy_ymd);

-- Category buttons of the deboning stations, one row per station kind. No stamps.
CREATE TABLE plnttopitem (
  dae_item  varchar(1) COLLATE "C" NOT NULL DEFAULT '',  -- '1' general deboning station, '2' military deboning station
  sub_item1 varchar(1) COLLATE "C" NOT NULL DEFAULT '',  -- 'Y' shows the button 특정육, 'N' hides it
  sub_item2 varchar(1) COLLATE "C" NOT NULL DEFAULT '',  -- the same for 군납
  sub_item3 varchar(1) COLLATE "C" NOT NULL DEFAULT '',  -- the same for 갈비
  sub_item4 varchar(1) COLLATE "C" NOT NULL DEFAULT '',  -- the same for 뼈
  sub_item5 varchar(1) COLLATE "C" NOT NULL DEFAULT '',  -- the same for 부산물
  PRIMARY KEY (dae_item)
);

-- Work orders, one row per order line (a carcass on deboning orders), downloaded per date.
-- Rows are deleted, never cancelled, so a downloaded line that exists is refused by the key.
CREATE TABLE plnt100 (
  coop        varchar(10) COLLATE "C" NOT NULL DEFAULT '',   -- plant code
  mp_ymd      varchar(8) COLLATE "C" NOT NULL DEFAULT '',    -- work date YYYYMMDD
  mp_no       integer NOT NULL DEFAULT 0,                    -- work number
  mp_seq      integer NOT NULL DEFAULT 0,                    -- line of the work number
  bill_gbn    varchar(1) COLLATE "C" NOT NULL DEFAULT '',    -- '1' valid
  meat_no     integer NOT NULL DEFAULT 0,                    -- carcass number
  cust_cd     varchar(10) COLLATE "C" NOT NULL DEFAULT '',   -- customer code
  pum_cd      varchar(10) COLLATE "C" NOT NULL DEFAULT '',   -- species code
  item_cd     varchar(6) COLLATE "C" NOT NULL DEFAULT '',    -- ordered item
  item_nm     varchar(100) COLLATE "C" NOT NULL DEFAULT '',  -- ordered item's name
  grade       varchar(10) COLLATE "C" NOT NULL DEFAULT '',   -- grade code
  product     varchar(2) COLLATE "C" NOT NULL DEFAULT '',    -- '01' deboning order, '02' cutting order
  sex         varchar(1) COLLATE "C" NOT NULL DEFAULT '',    -- '1' on download
  cnt_item    integer NOT NULL DEFAULT 0,                    -- count
  qty_item    integer NOT NULL DEFAULT 0,                    -- quantity
  weg_item    numeric(12,3) NOT NULL DEFAULT 0,              -- ordered weight, kg
  weg_work    numeric(12,3) NOT NULL DEFAULT 0,              -- worked weight, kg (0 on download)
  class_cd    varchar(15) COLLATE "C" NOT NULL DEFAULT '',   -- animal identification number (first 15 characters)
  lot_ymd_no  varchar(30) COLLATE "C" NOT NULL DEFAULT '',   -- LOT number
  butcher_nm  varchar(50) COLLATE "C" NOT NULL DEFAULT '',   -- slaughterhouse (customer code)
  gakong_nm   varchar(50) COLLATE "C" NOT NULL DEFAULT '',   -- processing plant (empty on download)
  buy_cust_nm varchar(50) COLLATE "C" NOT NULL DEFAULT '',   -- buyer (customer code)
  butcher_ymd varchar(8) COLLATE "C" NOT NULL DEFAULT '',    -- slaughter date (empty on download)
  ice_cd      varchar(1) COLLATE "C" NOT NULL DEFAULT '',    -- '1' chilled, '2' frozen
  purpose     varchar(50) COLLATE "C" NOT NULL DEFAULT '',   -- purpose code
  mp_end_ymd  varchar(8) COLLATE "C" NOT NULL DEFAULT '',    -- end date (empty on download)
  wonsan      varchar(50) COLLATE "C" NOT NULL DEFAULT '',   -- origin
  brand       varchar(10) COLLATE "C" NOT NULL DEFAULT '',   -- brand code
  work_yn     varchar(1) COLLATE "C" NOT NULL DEFAULT '',    -- 'N' open, 'P' in work, 'Y' done
  trans_yn    varchar(1) COLLATE "C" NOT NULL DEFAULT '',    -- 'N' not uploaded
  pum_cd1     varchar(10) COLLATE "C" NOT NULL DEFAULT '',   -- species whose head-10 name is printed on labels, '' when none
  rmk         varchar(100) COLLATE "C" NOT NULL DEFAULT '',  -- remark
  user_id     varchar(10) COLLATE "C" NOT NULL DEFAULT '',   -- user of the download
  work_dt     timestamp(0),                                  -- time of the download
  work_line   integer NOT NULL DEFAULT 0,                    -- cutting line that took the order line for work, 0 when none
  mod_id      varchar(10) COLLATE "C" NOT NULL DEFAULT '',   -- user of the last change
  mod_dt      timestamp(0),                                  -- time of the last change
  PRIMARY KEY (coop, mp_ymd, mp_no, mp_seq)
);
CREATE INDEX ix_plnt100_lot_ymd_no ON plnt100 (coop, lot_ymd_no);
CREATE INDEX ix_plnt100_class_cd ON plnt100 (coop, class_cd);
CREATE INDEX ix_plnt100_pum_cd ON plnt100 (coop, pum_cd);

-- Tag bindings: one row per binding of an RFID tag to a carcass. Never deleted.
-- mp_seq1 counts every binding of the carcass (cancelled ones included).
-- A TAG number has at most one valid open binding per plant.
CREATE TABLE plnt101 (
  coop     varchar(10) COLLATE "C" NOT NULL DEFAULT '',  -- plant code
  mp_ymd   varchar(8) COLLATE "C" NOT NULL DEFAULT '',   -- work date of the carcass's order
  mp_no    integer NOT NULL DEFAULT 0,                   -- work number
  mp_seq   integer NOT NULL DEFAULT 0,                   -- order line (the carcass)
  mp_seq1  integer NOT NULL DEFAULT 0,                   -- binding number within the carcass
  meat_no  integer NOT NULL DEFAULT 0,                   -- carcass number
  bill_gbn varchar(1) COLLATE "C" NOT NULL DEFAULT '',   -- '1' valid, '2' cancelled
  tag_no   varchar(13) COLLATE "C" NOT NULL DEFAULT '',  -- TAG number
  work_yn  varchar(1) COLLATE "C" NOT NULL DEFAULT '',   -- 'N' open (tag on a carcass in work), 'Y' closed
  user_id  varchar(10) COLLATE "C" NOT NULL DEFAULT '',  -- user who bound the tag
  work_dt  timestamp(0),                                 -- time of binding
  mod_id   varchar(10) COLLATE "C" NOT NULL DEFAULT '',  -- user who cancelled or closed the binding
  mod_dt   timestamp(0),                                 -- time of that change
  PRIMARY KEY (coop, mp_ymd, mp_no, mp_seq, mp_seq1)
);
CREATE UNIQUE INDEX ux_plnt101_open_tag ON plnt101 (coop, tag_no) WHERE bill_gbn = '1' AND work_yn = 'N';
CREATE INDEX ix_plnt101_tag_no ON plnt101 (coop, tag_no);

-- Parts: one row per deboned part, per TAG record (crate, purchased lot, surplus part,
-- converted item) and per part re-created by a return (mp_seq2 above 0). Never deleted.
-- Kinds (bar_gubun): 01 rib part, 02 general part, 04 military crate, 05 domestic purchased lot,
-- 13 surplus part, 15 rib surplus part, 16 foot product, 19 part converted away,
-- 20 converted item, 21 imported purchased lot, 23 surplus of imported stock.
CREATE TABLE plnt110 (
  coop       varchar(10) COLLATE "C" NOT NULL DEFAULT '',   -- plant code
  mp_ymd     varchar(8) COLLATE "C" NOT NULL DEFAULT '',    -- date of the order line (purchased lots: receiving date)
  mp_no      integer NOT NULL DEFAULT 0,                    -- work number (purchased lot: purchase number, imported lot: 5000)
  mp_seq     integer NOT NULL DEFAULT 0,                    -- order line (purchased lot: line number, imported lot: running number)
  mp_seq1    integer NOT NULL DEFAULT 0,                    -- part sequence
  mp_seq2    integer NOT NULL DEFAULT 0,                    -- copy number of a returned part, 0 on the original
  gubun      varchar(1) COLLATE "C" NOT NULL DEFAULT '',    -- '1' general, '2' military, '3' outside purchase
  save_gubun varchar(1) COLLATE "C" NOT NULL DEFAULT '',    -- '1' identified by a product barcode, '2' by a TAG number
  bill_gbn   varchar(1) COLLATE "C" NOT NULL DEFAULT '',    -- '1' valid, '2' cancelled
  item_cd    varchar(6) COLLATE "C" NOT NULL DEFAULT '',    -- item code (five characters on imported lots)
  barcode    varchar(24) COLLATE "C" NOT NULL DEFAULT '',   -- 24-character product barcode, or the 13-digit TAG number
  work_line  varchar(10) COLLATE "C" NOT NULL DEFAULT '',   -- work line of the station that wrote the row
  meat_no    integer NOT NULL DEFAULT 0,                    -- carcass number, 0 on TAG records
  pum_cd     varchar(10) COLLATE "C" NOT NULL DEFAULT '',   -- species code (imported lots: origin code 93 or 94)
  grade      varchar(10) COLLATE "C" NOT NULL DEFAULT '',   -- grade code
  qty_item   numeric(12,3) NOT NULL DEFAULT 0,              -- weight, kg
  ice_cd     varchar(1) COLLATE "C" NOT NULL DEFAULT '',    -- '1' chilled, '2' frozen
  bal_ymd    varchar(8) COLLATE "C" NOT NULL DEFAULT '',    -- deboning or slaughter date
  limit_day  integer NOT NULL DEFAULT 0,                    -- shelf-life days
  limit_ymd  varchar(8) COLLATE "C" NOT NULL DEFAULT '',    -- last day of shelf life
  class_cd   varchar(30) COLLATE "C" NOT NULL DEFAULT '',   -- identification number printed on the label, or LOT number
  bar_gubun  varchar(2) COLLATE "C" NOT NULL DEFAULT '',    -- kind code
  bal_yn     varchar(1) COLLATE "C" NOT NULL DEFAULT '',    -- 'N' deboned parts, 'Y' rows of purchase, surplus and conversion
  work_yn    varchar(1) COLLATE "C" NOT NULL DEFAULT '',    -- 'N' open, 'Y' used (input stock, packed, shipped)
  trans_yn   varchar(1) COLLATE "C" NOT NULL DEFAULT '',    -- 'N' not uploaded, 'Y' uploaded
  rmk        varchar(100) COLLATE "C" NOT NULL DEFAULT '',  -- remark (origin of the row, or what it was used for)
  user_id    varchar(10) COLLATE "C" NOT NULL DEFAULT '',   -- creator
  work_dt    timestamp(0),                                  -- creation time
  mod_id     varchar(10) COLLATE "C" NOT NULL DEFAULT '',   -- user of the last change
  mod_dt     timestamp(0),                                  -- time of the last change
  send_back  varchar(1) COLLATE "C" NOT NULL DEFAULT 'N',   -- 'Y' a part that came back as a return
  PRIMARY KEY (coop, mp_ymd, mp_no, mp_seq, mp_seq1, mp_seq2)
);
CREATE UNIQUE INDEX ux_plnt110_import_lot ON plnt110 (coop, mp_ymd, mp_seq) WHERE mp_no = 5000 AND bar_gubun = '21';
CREATE INDEX ix_plnt110_barcode ON plnt110 (coop, barcode);

-- Input stock: one row per part record (TAG or barcode) a cutting line took in.
-- Open while bill_gbn '1', work_yn 'N' and qty_use above 0. Never deleted.
-- in_no numbers the valid rows of a plant and day (all lines).
CREATE TABLE plnt111 (
  coop        varchar(10) COLLATE "C" NOT NULL DEFAULT '',   -- plant code
  in_ymd      varchar(8) COLLATE "C" NOT NULL DEFAULT '',    -- day taken in (the station's work date)
  in_no       integer NOT NULL DEFAULT 0,                    -- row number within plant and day
  work_line   integer NOT NULL DEFAULT 0,                    -- line that took it in
  gubun       varchar(1) COLLATE "C" NOT NULL DEFAULT '',    -- '1' general, '2' military
  mp_ymd      varchar(8) COLLATE "C" NOT NULL DEFAULT '',    -- order line and part sequence of the part record taken in
  mp_no       integer NOT NULL DEFAULT 0,
  mp_seq      integer NOT NULL DEFAULT 0,
  mp_seq1     integer NOT NULL DEFAULT 0,
  bill_gbn    varchar(1) COLLATE "C" NOT NULL DEFAULT '',    -- '1' valid
  bar_gubun   varchar(2) COLLATE "C" NOT NULL DEFAULT '',    -- '06' beef stock, '08' rib stock, '22' imported stock
  item_cd     varchar(6) COLLATE "C" NOT NULL DEFAULT '',    -- input item
  barcode     varchar(24) COLLATE "C" NOT NULL DEFAULT '',   -- TAG number or part barcode taken in
  pum_cd      varchar(10) COLLATE "C" NOT NULL DEFAULT '',   -- species code (imported stock: origin code)
  grade       varchar(10) COLLATE "C" NOT NULL DEFAULT '',   -- grade code
  sex         varchar(1) COLLATE "C" NOT NULL DEFAULT '',    -- empty
  qty_item    numeric(12,3) NOT NULL DEFAULT 0,              -- kg taken in
  qty_use     numeric(12,3) NOT NULL DEFAULT 0,              -- kg still available
  ice_cd      varchar(1) COLLATE "C" NOT NULL DEFAULT '',    -- '1' chilled, '2' frozen
  limit_day   integer NOT NULL DEFAULT 0,                    -- shelf-life days
  limit_ymd   varchar(8) COLLATE "C" NOT NULL DEFAULT '',    -- last day of shelf life
  class_cd    varchar(30) COLLATE "C" NOT NULL DEFAULT '',   -- identification or LOT number (imported: distribution number)
  butcher_nm  varchar(100) COLLATE "C" NOT NULL DEFAULT '',  -- slaughterhouse name
  gakong_nm   varchar(100) COLLATE "C" NOT NULL DEFAULT '',  -- processing-plant name
  buy_cust_nm varchar(100) COLLATE "C" NOT NULL DEFAULT '',  -- buyer name
  butcher_ymd varchar(8) COLLATE "C" NOT NULL DEFAULT '',    -- deboning date of the part (empty on imported stock)
  work_yn     varchar(1) COLLATE "C" NOT NULL DEFAULT '',    -- 'N' open, 'Y' used up or closed
  trans_yn    varchar(1) COLLATE "C" NOT NULL DEFAULT '',    -- 'N' after every change
  rmk         varchar(100) COLLATE "C" NOT NULL DEFAULT '',  -- '개별완료' after a close without surplus
  user_id     varchar(10) COLLATE "C" NOT NULL DEFAULT '',   -- creator
  work_dt     timestamp(0),                                  -- creation time
  mod_id      varchar(10) COLLATE "C" NOT NULL DEFAULT '',   -- user of the last change
  mod_dt      timestamp(0),                                  -- time of the last change
  change_no   integer NOT NULL DEFAULT 0,                    -- number of reopenings
  change_dt   timestamp(0),                                  -- time of the last reopening
  PRIMARY KEY (coop, in_ymd, in_no, work_line)
);
CREATE UNIQUE INDEX ux_plnt111_in_no ON plnt111 (coop, in_ymd, in_no) WHERE bill_gbn = '1';
CREATE INDEX ix_plnt111_barcode ON plnt111 (coop, barcode);

-- Cut pieces, one row per piece. Never deleted, cancelled rows keep bill_gbn '2'.
-- chop_seq1 numbers every piece of a plant, date and work line.
CREATE TABLE plnt121 (
  coop          varchar(10) COLLATE "C" NOT NULL DEFAULT '',   -- plant code
  chop_ymd      varchar(8) COLLATE "C" NOT NULL DEFAULT '',    -- cutting date (the cutting order's mp_ymd)
  chop_no       integer NOT NULL DEFAULT 0,                    -- the cutting order's mp_no
  chop_seq      integer NOT NULL DEFAULT 0,                    -- the cutting order's mp_seq
  chop_seq1     integer NOT NULL DEFAULT 0,                    -- piece number within plant, date and work line
  work_line     integer NOT NULL DEFAULT 0,                    -- cutting line
  gubun         varchar(1) COLLATE "C" NOT NULL DEFAULT '',    -- '1' general, '2' military, '3' outside purchase
  bill_gbn      varchar(1) COLLATE "C" NOT NULL DEFAULT '',    -- '1' valid, '2' cancelled
  barcode       varchar(24) COLLATE "C" NOT NULL DEFAULT '',   -- product barcode of the piece
  box_barcode   varchar(24) COLLATE "C" NOT NULL DEFAULT '',   -- barcode of the box it is packed in, empty while unpacked
  bar_gubun     varchar(2) COLLATE "C" NOT NULL DEFAULT '',    -- '06' beef piece, '08' rib piece
  pum_cd        varchar(10) COLLATE "C" NOT NULL DEFAULT '',   -- species code
  item_cd       varchar(6) COLLATE "C" NOT NULL DEFAULT '',    -- cut item
  grade         varchar(10) COLLATE "C" NOT NULL DEFAULT '',   -- grade code
  sex           varchar(1) COLLATE "C" NOT NULL DEFAULT '',    -- empty
  work_qty      numeric(12,3) NOT NULL DEFAULT 0,              -- nominal weight, kg (base weight of the place in the box)
  real_work_qty numeric(12,3) NOT NULL DEFAULT 0,              -- weighed weight, kg
  ice_cd        varchar(1) COLLATE "C" NOT NULL DEFAULT '',    -- '1' chilled, '2' frozen
  limit_day     integer NOT NULL DEFAULT 0,                    -- shelf-life days
  limit_ymd     varchar(8) COLLATE "C" NOT NULL DEFAULT '',    -- last day of shelf life
  lot_ymd_no    varchar(30) COLLATE "C" NOT NULL DEFAULT '',   -- identification or LOT number printed on the label
  butcher_nm    varchar(100) COLLATE "C" NOT NULL DEFAULT '',  -- slaughterhouse name
  gakong_nm     varchar(100) COLLATE "C" NOT NULL DEFAULT '',  -- processing-plant name
  buy_cust_nm   varchar(100) COLLATE "C" NOT NULL DEFAULT '',  -- buyer name
  butcher_ymd   varchar(8) COLLATE "C" NOT NULL DEFAULT '',    -- slaughter or cutting date
  pack_yn       varchar(1) COLLATE "C" NOT NULL DEFAULT '',    -- 'N' unpacked, 'Y' packed
  delivery_yn   varchar(1) COLLATE "C" NOT NULL DEFAULT '',    -- 'N' not shipped, 'Y' shipped
  trans_yn      varchar(1) COLLATE "C" NOT NULL DEFAULT '',    -- 'N' not uploaded, 'Y' uploaded
  rmk           varchar(100) COLLATE "C" NOT NULL DEFAULT '',  -- '임의수정' corrected, '임의추가' added by the office
  user_id       varchar(10) COLLATE "C" NOT NULL DEFAULT '',   -- creator
  work_dt       timestamp(0),                                  -- creation time
  mod_id        varchar(10) COLLATE "C" NOT NULL DEFAULT '',   -- user of the last change
  mod_dt        timestamp(0),                                  -- time of the last change
  workl1        integer NOT NULL DEFAULT 0,                    -- box number of the production order
  workl2        integer NOT NULL DEFAULT 0,                    -- place within the box
  workl3        varchar(1) COLLATE "C" NOT NULL DEFAULT '',    -- grade letter A to G
  send_back     varchar(1) COLLATE "C" NOT NULL DEFAULT 'N',   -- 'Y' returned
  pack_ymd      varchar(8) COLLATE "C" NOT NULL DEFAULT '',    -- pack date of the box a returned piece came back in
  PRIMARY KEY (coop, chop_ymd, chop_no, chop_seq, chop_seq1, work_line)
);
CREATE UNIQUE INDEX ux_plnt121_chop_seq1 ON plnt121 (coop, chop_ymd, work_line, chop_seq1);
CREATE INDEX ix_plnt121_barcode ON plnt121 (coop, barcode);
CREATE INDEX ix_plnt121_box_barcode ON plnt121 (coop, box_barcode);
CREATE INDEX ix_plnt121_item_line ON plnt121 (coop, chop_ymd, item_cd, work_line);

-- Boxes, one row per box and version (a returned box gets a new pack_seq).
-- Never deleted, a cancel sets bill_gbn '2'. pack_no numbers every box of a plant and pack date.
CREATE TABLE plnt122 (
  coop          varchar(10) COLLATE "C" NOT NULL DEFAULT '',   -- plant code
  pack_ymd      varchar(8) COLLATE "C" NOT NULL DEFAULT '',    -- pack date
  pack_no       integer NOT NULL DEFAULT 0,                    -- box number within plant and pack date
  pack_seq      integer NOT NULL DEFAULT 1,                    -- version of the box, 1 at the save
  work_line     integer NOT NULL DEFAULT 0,                    -- packing line
  gubun         varchar(1) COLLATE "C" NOT NULL DEFAULT '',    -- '1' general, '2' military
  chop_ymd      varchar(8) COLLATE "C" NOT NULL DEFAULT '',    -- first piece's cutting date
  chop_no       integer NOT NULL DEFAULT 0,                    -- 0 on every box
  chop_seq      integer NOT NULL DEFAULT 0,                    -- 0 on every box
  bill_gbn      varchar(1) COLLATE "C" NOT NULL DEFAULT '',    -- '1' valid, '2' cancelled
  box_barcode   varchar(24) COLLATE "C" NOT NULL DEFAULT '',   -- product barcode of the box
  bar_gubun     varchar(2) COLLATE "C" NOT NULL DEFAULT '',    -- '07' beef box, '09' rib box
  pum_cd        varchar(10) COLLATE "C" NOT NULL DEFAULT '',   -- species of the first piece
  item_cd       varchar(6) COLLATE "C" NOT NULL DEFAULT '',    -- item of the first piece
  grade         varchar(10) COLLATE "C" NOT NULL DEFAULT '',   -- grade of the first piece
  sex           varchar(1) COLLATE "C" NOT NULL DEFAULT '',    -- empty
  work_count    integer NOT NULL DEFAULT 0,                    -- number of pieces
  work_qty      numeric(12,3) NOT NULL DEFAULT 0,              -- sum of the pieces' nominal weights, kg
  real_work_qty numeric(12,3) NOT NULL DEFAULT 0,              -- sum of the pieces' weighed weights, kg
  ice_cd        varchar(1) COLLATE "C" NOT NULL DEFAULT '',    -- '1' chilled, '2' frozen
  limit_day     integer NOT NULL DEFAULT 0,                    -- shelf-life days
  limit_ymd     varchar(8) COLLATE "C" NOT NULL DEFAULT '',    -- last day of shelf life
  lot_ymd_no    varchar(30) COLLATE "C" NOT NULL DEFAULT '',   -- LOT number
  butcher_nm    varchar(100) COLLATE "C" NOT NULL DEFAULT '',  -- slaughterhouse name
  gakong_nm     varchar(100) COLLATE "C" NOT NULL DEFAULT '',  -- processing-plant name
  buy_cust_nm   varchar(100) COLLATE "C" NOT NULL DEFAULT '',  -- buyer name
  butcher_ymd   varchar(8) COLLATE "C" NOT NULL DEFAULT '',    -- slaughter date
  out_yn        varchar(1) COLLATE "C" NOT NULL DEFAULT '',    -- 'N' in stock, 'Y' shipped
  send_back     varchar(1) COLLATE "C" NOT NULL DEFAULT 'N',   -- 'Y' on the old row and the new version of a returned box
  trans_yn      varchar(1) COLLATE "C" NOT NULL DEFAULT '',    -- 'N'
  rmk           varchar(100) COLLATE "C" NOT NULL DEFAULT '',  -- '반품생성' on a returned box's new version
  user_id       varchar(10) COLLATE "C" NOT NULL DEFAULT '',   -- creator
  work_dt       timestamp(0),                                  -- creation time
  mod_id        varchar(10) COLLATE "C" NOT NULL DEFAULT '',   -- user of the last change
  mod_dt        timestamp(0),                                  -- time of the last change
  PRIMARY KEY (coop, pack_ymd, pack_no, pack_seq)
);
CREATE INDEX ix_plnt122_box_barcode ON plnt122 (coop, box_barcode);

-- Stock-count scans. Cancelling sets bill_gbn '2'.
-- inve_no numbers every row of a plant and count date, work_no groups the scans of one count.
CREATE TABLE plnt150 (
  coop     varchar(10) COLLATE "C" NOT NULL DEFAULT '',   -- plant code
  inve_ymd varchar(8) COLLATE "C" NOT NULL DEFAULT '',    -- count date
  inve_no  integer NOT NULL DEFAULT 0,                    -- row number within plant and count date
  work_no  integer NOT NULL DEFAULT 0,                    -- work number of the count
  bill_gbn varchar(1) COLLATE "C" NOT NULL DEFAULT '',    -- '1' valid, '2' cancelled
  gubun    varchar(1) COLLATE "C" NOT NULL DEFAULT '',    -- '1' general product, '2' military box
  barcode  varchar(24) COLLATE "C" NOT NULL DEFAULT '',   -- scanned barcode
  out_yn   varchar(1) COLLATE "C" NOT NULL DEFAULT '',    -- state when counted: 'Y' used or shipped
  item_cd  varchar(6) COLLATE "C" NOT NULL DEFAULT '',    -- item code
  pum_cd   varchar(10) COLLATE "C" NOT NULL DEFAULT '',   -- species code
  grade    varchar(10) COLLATE "C" NOT NULL DEFAULT '',   -- grade code
  ice_cd   varchar(1) COLLATE "C" NOT NULL DEFAULT '',    -- '1' chilled, '2' frozen
  qty_item numeric(12,3) NOT NULL DEFAULT 0,              -- weight, kg
  class_cd varchar(30) COLLATE "C" NOT NULL DEFAULT '',   -- identification or LOT number
  rmk      varchar(100) COLLATE "C" NOT NULL DEFAULT '',  -- '재고파악'
  user_id  varchar(10) COLLATE "C" NOT NULL DEFAULT '',   -- creator
  work_dt  timestamp(0),                                  -- creation time
  mod_id   varchar(10) COLLATE "C" NOT NULL DEFAULT '',   -- user of the last change (the cancel leaves it)
  mod_dt   timestamp(0),                                  -- time of the last change (the cancel leaves it)
  PRIMARY KEY (coop, inve_ymd, inve_no)
);
CREATE INDEX ix_plnt150_barcode ON plnt150 (coop, inve_ymd, barcode);
CREATE INDEX ix_plnt150_work_no ON plnt150 (coop, inve_ymd, work_no);

-- Domestic purchase lines, one row per purchased box, imported from the supplier's sheet.
-- Removed by deleting. buy_no (from 1000) and buy_seq number the valid lines of a plant
-- and purchase date, buy_seq over all purchase numbers of the date.
CREATE TABLE plnt105 (
  coop        varchar(10) COLLATE "C" NOT NULL DEFAULT '',   -- plant code
  buy_ymd     varchar(8) COLLATE "C" NOT NULL DEFAULT '',    -- purchase date
  buy_no      integer NOT NULL DEFAULT 0,                    -- purchase number of the imported sheet
  buy_seq     integer NOT NULL DEFAULT 0,                    -- line number within the date
  bill_gbn    varchar(1) COLLATE "C" NOT NULL DEFAULT '',    -- '1' valid
  barcode     varchar(100) COLLATE "C" NOT NULL DEFAULT '',  -- supplier box code
  save_gubun  varchar(1) COLLATE "C" NOT NULL DEFAULT '',    -- '1'
  cust_cd     varchar(10) COLLATE "C" NOT NULL DEFAULT '',   -- purchase supplier
  item_cd     varchar(6) COLLATE "C" NOT NULL DEFAULT '',    -- item code
  pum_cd      varchar(2) COLLATE "C" NOT NULL DEFAULT '',    -- species code
  grade1      varchar(3) COLLATE "C" NOT NULL DEFAULT '',    -- quality grade: 1++, 1+, 1, 2 or 3
  grade2      varchar(1) COLLATE "C" NOT NULL DEFAULT '',    -- yield grade: A to D
  ice_cd      varchar(1) COLLATE "C" NOT NULL DEFAULT '',    -- '1' chilled, '2' frozen
  weg_item    numeric(12,3) NOT NULL DEFAULT 0,              -- weight, kg
  sex         varchar(1) COLLATE "C" NOT NULL DEFAULT '',    -- sex code
  class_cd    varchar(30) COLLATE "C" NOT NULL DEFAULT '',   -- animal identification number
  butcher_nm  varchar(100) COLLATE "C" NOT NULL DEFAULT '',  -- slaughterhouse name
  gakong_nm   varchar(100) COLLATE "C" NOT NULL DEFAULT '',  -- processing-plant name
  buy_cust_nm varchar(100) COLLATE "C" NOT NULL DEFAULT '',  -- supplier name as written in the sheet
  butcher_ymd varchar(20) COLLATE "C" NOT NULL DEFAULT '',   -- slaughter date as read from the sheet
  limit_day   integer NOT NULL DEFAULT 0,                    -- shelf-life days
  limit_ymd   varchar(8) COLLATE "C" NOT NULL DEFAULT '',    -- last day of shelf life
  wonsan      varchar(100) COLLATE "C" NOT NULL DEFAULT '',  -- origin
  danga       numeric(15,2) NOT NULL DEFAULT 0,              -- unit price
  money       numeric(15,2) NOT NULL DEFAULT 0,              -- amount
  rmk         varchar(50) COLLATE "C" NOT NULL DEFAULT '',   -- traceability registration mark: 'Y' registered, 'N' not
  work_yn     varchar(1) COLLATE "C" NOT NULL DEFAULT '',    -- 'N' not received, 'Y' received under a TAG
  trans_yn    varchar(1) COLLATE "C" NOT NULL DEFAULT '',    -- 'N' not uploaded, 'Y' uploaded
  work_no     integer NOT NULL DEFAULT 0,                    -- work number of the received batch, 0 while none
  scan_yn     varchar(1) COLLATE "C" NOT NULL DEFAULT '',    -- 'Y' scanned into a batch or tagged
  tag_no      varchar(13) COLLATE "C" NOT NULL DEFAULT '',   -- TAG number of the batch, empty while not tagged
  user_id     varchar(10) COLLATE "C" NOT NULL DEFAULT '',   -- creator
  work_dt     timestamp(0),                                  -- creation time
  mod_id      varchar(10) COLLATE "C" NOT NULL DEFAULT '',   -- user of the last change
  mod_dt      timestamp(0),                                  -- time of the last change
  PRIMARY KEY (coop, buy_ymd, buy_no, buy_seq, barcode)
);
CREATE UNIQUE INDEX ux_plnt105_buy_seq ON plnt105 (coop, buy_ymd, buy_seq) WHERE bill_gbn = '1';
CREATE INDEX ix_plnt105_barcode ON plnt105 (coop, buy_ymd, barcode);
CREATE INDEX ix_plnt105_work_no ON plnt105 (coop, buy_ymd, work_no);
CREATE INDEX ix_plnt105_tag_no ON plnt105 (coop, tag_no);
CREATE INDEX ix_plnt105_work_yn ON plnt105 (coop, work_yn);

-- Imported purchase cartons, one row per scanned carton. A removal sets bill_gbn '2',
-- the purchase list deletes untagged rows. buy_no numbers every row of a plant and date.
CREATE TABLE plnt106 (
  coop       varchar(10) COLLATE "C" NOT NULL DEFAULT '',   -- plant code
  buy_ymd    varchar(8) COLLATE "C" NOT NULL DEFAULT '',    -- work date of the scan
  buy_no     integer NOT NULL DEFAULT 0,                    -- carton number within plant and date
  barcode    varchar(100) COLLATE "C" NOT NULL DEFAULT '',  -- carton text as scanned (GS1-128) or built for a keypad weight
  bill_gbn   varchar(1) COLLATE "C" NOT NULL DEFAULT '',    -- '1' valid, '2' removed
  save_gubun varchar(1) COLLATE "C" NOT NULL DEFAULT '',    -- '1'
  item_cd    varchar(5) COLLATE "C" NOT NULL DEFAULT '',    -- carton item code
  pack_ymd   varchar(6) COLLATE "C" NOT NULL DEFAULT '',    -- packing date YYMMDD
  tag_no     varchar(13) COLLATE "C" NOT NULL DEFAULT '',   -- TAG number once issued, empty while not tagged
  weg_item   numeric(12,3) NOT NULL DEFAULT 0,              -- carton weight, kg
  class_cd   varchar(30) COLLATE "C" NOT NULL DEFAULT '',   -- distribution number
  nation     varchar(2) COLLATE "C" NOT NULL DEFAULT '',    -- country code: 93 Australia, 94 New Zealand
  trans_yn   varchar(1) COLLATE "C" NOT NULL DEFAULT '',    -- 'N' not uploaded, 'Y' uploaded
  rmk        varchar(100) COLLATE "C" NOT NULL DEFAULT '',  -- '임의중량' for a keypad weight
  work_no    integer NOT NULL DEFAULT 0,                    -- work number of the distribution number
  user_id    varchar(10) COLLATE "C" NOT NULL DEFAULT '',   -- creator
  work_dt    timestamp(0),                                  -- creation time
  mod_id     varchar(10) COLLATE "C" NOT NULL DEFAULT '',   -- user of the last change
  mod_dt     timestamp(0),                                  -- time of the last change
  PRIMARY KEY (coop, buy_ymd, buy_no, barcode)
);
CREATE UNIQUE INDEX ux_plnt106_buy_no ON plnt106 (coop, buy_ymd, buy_no);
CREATE INDEX ix_plnt106_barcode ON plnt106 (coop, buy_ymd, barcode);
CREATE INDEX ix_plnt106_tag_no ON plnt106 (coop, buy_ymd, tag_no);
CREATE INDEX ix_plnt106_class_cd ON plnt106 (coop, buy_ymd, class_cd);
