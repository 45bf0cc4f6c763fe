-- The lines of a received batch name the line number of its first box (the key of its TAG record, mp_seq),
-- so a cancel finds exactly that batch's lines even when a reused TAG number marks an earlier batch of the day.
ALTER TABLE plnt105 ADD COLUMN tag_seq integer NOT NULL DEFAULT 0;
CREATE INDEX ix_plnt105_tag_seq ON plnt105 (coop, buy_ymd, tag_no, tag_seq);
