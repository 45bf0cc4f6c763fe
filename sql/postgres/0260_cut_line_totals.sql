-- The worked weight of each cutting order line and piece kind: the sum of work_qty of its valid pieces (bill_gbn
-- '1'), kept by triggers on every insert, change and delete of plnt121, so the ordered-weight check of a piece
-- save reads one row however many pieces the line holds.
CREATE TABLE plnt121_sum (
  coop       varchar(10) COLLATE "C" NOT NULL DEFAULT '',
  chop_ymd   varchar(8) COLLATE "C" NOT NULL DEFAULT '',
  chop_no    integer NOT NULL DEFAULT 0,
  chop_seq   integer NOT NULL DEFAULT 0,
  bar_gubun  varchar(2) COLLATE "C" NOT NULL DEFAULT '',
  work_qty   numeric(14,3) NOT NULL DEFAULT 0,
  PRIMARY KEY (coop, chop_ymd, chop_no, chop_seq, bar_gubun)
);

INSERT INTO plnt121_sum (coop, chop_ymd, chop_no, chop_seq, bar_gubun, work_qty)
SELECT coop, chop_ymd, chop_no, chop_seq, bar_gubun, SUM(work_qty) FROM plnt121 WHERE bill_gbn = '1'
GROUP BY coop, chop_ymd, chop_no, chop_seq, bar_gubun;

CREATE FUNCTION plnt121_sum_keep() RETURNS trigger LANGUAGE plpgsql AS $$
BEGIN
  IF TG_OP <> 'INSERT' AND OLD.bill_gbn = '1' THEN
    UPDATE plnt121_sum SET work_qty = work_qty - OLD.work_qty
     WHERE coop = OLD.coop AND chop_ymd = OLD.chop_ymd AND chop_no = OLD.chop_no AND chop_seq = OLD.chop_seq
       AND bar_gubun = OLD.bar_gubun;
  END IF;
  IF TG_OP <> 'DELETE' AND NEW.bill_gbn = '1' THEN
    INSERT INTO plnt121_sum (coop, chop_ymd, chop_no, chop_seq, bar_gubun, work_qty)
    VALUES (NEW.coop, NEW.chop_ymd, NEW.chop_no, NEW.chop_seq, NEW.bar_gubun, NEW.work_qty)
    ON CONFLICT (coop, chop_ymd, chop_no, chop_seq, bar_gubun)
    DO UPDATE SET work_qty = plnt121_sum.work_qty + EXCLUDED.work_qty;
  END IF;
  RETURN NULL;
END $$;

CREATE TRIGGER plnt121_sum_keep AFTER INSERT OR DELETE
  OR UPDATE OF coop, chop_ymd, chop_no, chop_seq, bar_gubun, bill_gbn, work_qty ON plnt121
  FOR EACH ROW EXECUTE FUNCTION plnt121_sum_keep();
