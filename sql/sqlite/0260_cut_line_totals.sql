-- The worked weight of each cutting order line and piece kind: the sum of work_qty of its valid pieces (bill_gbn
-- '1'), kept by triggers on every insert, change and delete of plnt121, so the ordered-weight check of a piece
-- save reads one row however many pieces the line holds.
CREATE TABLE plnt121_sum (
  coop       TEXT NOT NULL DEFAULT '',
  chop_ymd   TEXT NOT NULL DEFAULT '',
  chop_no    INTEGER NOT NULL DEFAULT 0,
  chop_seq   INTEGER NOT NULL DEFAULT 0,
  bar_gubun  TEXT NOT NULL DEFAULT '',
  work_qty   REAL NOT NULL DEFAULT 0,
  PRIMARY KEY (coop, chop_ymd, chop_no, chop_seq, bar_gubun)
);

INSERT INTO plnt121_sum (coop, chop_ymd, chop_no, chop_seq, bar_gubun, work_qty)
SELECT coop, chop_ymd, chop_no, chop_seq, bar_gubun, SUM(work_qty) FROM plnt121 WHERE bill_gbn = '1'
GROUP BY coop, chop_ymd, chop_no, chop_seq, bar_gubun;

CREATE TRIGGER plnt121_sum_insert AFTER INSERT ON plnt121 WHEN NEW.bill_gbn = '1'
BEGIN
  INSERT INTO plnt121_sum (coop, chop_ymd, chop_no, chop_seq, bar_gubun, work_qty)
  VALUES (NEW.coop, NEW.chop_ymd, NEW.chop_no, NEW.chop_seq, NEW.bar_gubun, NEW.work_qty)
  ON CONFLICT (coop, chop_ymd, chop_no, chop_seq, bar_gubun) DO UPDATE SET work_qty = work_qty + excluded.work_qty;
END;

CREATE TRIGGER plnt121_sum_delete AFTER DELETE ON plnt121 WHEN OLD.bill_gbn = '1'
BEGIN
  UPDATE plnt121_sum SET work_qty = work_qty - OLD.work_qty
   WHERE coop = OLD.coop AND chop_ymd = OLD.chop_ymd AND chop_no = OLD.chop_no AND chop_seq = OLD.chop_seq
     AND bar_gubun = OLD.bar_gubun;
END;

CREATE TRIGGER plnt121_sum_update AFTER UPDATE OF coop, chop_ymd, chop_no, chop_seq, bar_gubun, bill_gbn, work_qty
  ON plnt121
BEGIN
  UPDATE plnt121_sum SET work_qty = work_qty - OLD.work_qty
   WHERE OLD.bill_gbn = '1' AND coop = OLD.coop AND chop_ymd = OLD.chop_ymd AND chop_no = OLD.chop_no
     AND chop_seq = OLD.chop_seq AND bar_gubun = OLD.bar_gubun;
  INSERT INTO plnt121_sum (coop, chop_ymd, chop_no, chop_seq, bar_gubun, work_qty)
  SELECT NEW.coop, NEW.chop_ymd, NEW.chop_no, NEW.chop_seq, NEW.bar_gubun, NEW.work_qty WHERE NEW.bill_gbn = '1'
  ON CONFLICT (coop, chop_ymd, chop_no, chop_seq, bar_gubun) DO UPDATE SET work_qty = work_qty + excluded.work_qty;
END;
