-- A row per transaction: a later transaction of the same connection never overwrites the mark of one whose commit's
-- answer was lost. A program run drops its own marks older than an hour as it goes; any run drops those older than
-- a week when it opens.
DROP TABLE commit_marks;
CREATE TABLE commit_marks (
  token   varchar(60) COLLATE "C" NOT NULL DEFAULT '' PRIMARY KEY,
  holder  varchar(60) COLLATE "C" NOT NULL DEFAULT '',
  at      varchar(60) COLLATE "C" NOT NULL DEFAULT ''
);
CREATE INDEX commit_marks_holder_at ON commit_marks (holder, at);
CREATE INDEX commit_marks_at ON commit_marks (at);
