-- Marks numbered in the order they were written. A mark is dropped at open only when it is a week old by the
-- PC's clock and more than 10,000 marks came after it: a clock that jumps forward (a week, or years after a reset)
-- never drops the mark of a save the station is still settling.
CREATE TABLE commit_marks_in_order (
  seq     INTEGER PRIMARY KEY AUTOINCREMENT,
  token   TEXT NOT NULL DEFAULT '' UNIQUE,
  holder  TEXT NOT NULL DEFAULT '',
  at      TEXT NOT NULL DEFAULT ''
);
INSERT INTO commit_marks_in_order (token, holder, at) SELECT token, holder, at FROM commit_marks ORDER BY rowid;
DROP TABLE commit_marks;
ALTER TABLE commit_marks_in_order RENAME TO commit_marks;
CREATE INDEX commit_marks_holder_at ON commit_marks (holder, at);
CREATE INDEX commit_marks_at ON commit_marks (at);
