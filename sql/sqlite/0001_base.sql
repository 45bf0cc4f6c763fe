-- Users of the terminals. pswd holds a salted slow hash of the password, never the password.
CREATE TABLE plntuser (
  user_id TEXT NOT NULL DEFAULT '' PRIMARY KEY,
  user_nm TEXT NOT NULL DEFAULT '',
  pswd    TEXT NOT NULL DEFAULT ''
);
