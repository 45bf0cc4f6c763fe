-- What each cut piece took from each input-stock row, written in the piece's save transaction.
-- A cancel of the piece gives back exactly these weights.
CREATE TABLE plnt111_use (
  coop       varchar(10) COLLATE "C" NOT NULL DEFAULT '',   -- plant code
  chop_ymd   varchar(8) COLLATE "C" NOT NULL DEFAULT '',    -- the piece's cutting date
  work_line  integer NOT NULL DEFAULT 0,                    -- the piece's cutting line
  chop_seq1  integer NOT NULL DEFAULT 0,                    -- the piece's number within plant, date and line
  use_seq    integer NOT NULL DEFAULT 0,                    -- 1, 2 ... in the order the rows were taken (oldest first)
  in_ymd     varchar(8) COLLATE "C" NOT NULL DEFAULT '',    -- the input-stock row taken from
  in_no      integer NOT NULL DEFAULT 0,
  in_line    integer NOT NULL DEFAULT 0,                    -- the input-stock row's work_line
  qty_use    numeric(12,3) NOT NULL DEFAULT 0,              -- kg taken from the row
  class_cd   varchar(30) COLLATE "C" NOT NULL DEFAULT '',   -- the row's identification or LOT number
  user_id    varchar(10) COLLATE "C" NOT NULL DEFAULT '',
  work_dt    timestamp(0),
  PRIMARY KEY (coop, chop_ymd, work_line, chop_seq1, use_seq)
);
CREATE INDEX ix_plnt111_use_stock ON plnt111_use (coop, in_ymd, in_no);
