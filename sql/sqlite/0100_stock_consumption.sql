-- What each cut piece took from each input-stock row, written in the piece's save transaction.
-- A cancel of the piece gives back exactly these weights.
CREATE TABLE plnt111_use (
  coop       TEXT NOT NULL DEFAULT '',    -- plant code
  chop_ymd   TEXT NOT NULL DEFAULT '',    -- the piece's cutting date
  work_line  INTEGER NOT NULL DEFAULT 0,  -- the piece's cutting line
  chop_seq1  INTEGER NOT NULL DEFAULT 0,  -- the piece's number within plant, date and line
  use_seq    INTEGER NOT NULL DEFAULT 0,  -- 1, 2 ... in the order the rows were taken (oldest first)
  in_ymd     TEXT NOT NULL DEFAULT '',    -- the input-stock row taken from
  in_no      INTEGER NOT NULL DEFAULT 0,
  in_line    INTEGER NOT NULL DEFAULT 0,  -- the input-stock row's work_line
  qty_use    REAL NOT NULL DEFAULT 0,     -- kg taken from the row
  class_cd   TEXT NOT NULL DEFAULT '',    -- the row's identification or LOT number
  user_id    TEXT NOT NULL DEFAULT '',
  work_dt    TIMESTAMP,
  PRIMARY KEY (coop, chop_ymd, work_line, chop_seq1, use_seq)
);
CREATE INDEX ix_plnt111_use_stock ON plnt111_use (coop, in_ymd, in_no);
