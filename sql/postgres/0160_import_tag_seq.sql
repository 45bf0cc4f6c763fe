-- The cartons of an issued import TAG name the record's running number (mp_seq) beside its TAG number, so a
-- cancel finds exactly that lot's cartons even when the TAG number was reused for another lot of the day.
ALTER TABLE plnt106 ADD COLUMN tag_seq integer NOT NULL DEFAULT 0;
CREATE INDEX ix_plnt106_tag_seq ON plnt106 (coop, buy_ymd, tag_no, tag_seq);
