-- The row a pass that defers durability (the replay of a shipping file) writes in the commit that waits for the log:
-- a commit that writes nothing does not wait. One row per station and connection, its last such commit's time.
CREATE TABLE durability_marks (
  holder  varchar(60) COLLATE "C" NOT NULL DEFAULT '' PRIMARY KEY,
  at      varchar(60) COLLATE "C" NOT NULL DEFAULT ''
);
