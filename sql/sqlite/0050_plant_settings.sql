-- Plant-wide settings shared by the stations (the office password's salted hash under "office_password").
CREATE TABLE plntsetting (
  name  TEXT NOT NULL DEFAULT '',  -- setting name
  value TEXT NOT NULL DEFAULT '',  -- setting value (secrets only as salted hashes)
  PRIMARY KEY (name)
);
