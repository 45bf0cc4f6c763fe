-- The mark a transaction writes with its rows before it commits: after a commit whose answer was lost, the
-- connection's mark tells whether that very transaction landed. One row per connection of a program run, dropped
-- after a week.
CREATE TABLE commit_marks (
  holder  TEXT NOT NULL DEFAULT '' PRIMARY KEY,
  token   TEXT NOT NULL DEFAULT '',
  at      TEXT NOT NULL DEFAULT ''
);
