-- Server date and time as the statements use it.
CREATE OR REPLACE FUNCTION sysdate() RETURNS timestamp(0) LANGUAGE sql STABLE AS $$ SELECT localtimestamp(0) $$;

-- Users of the terminals. pswd holds a salted slow hash of the password, never the password.
CREATE TABLE plntuser (
  user_id varchar(10)  COLLATE "C" NOT NULL DEFAULT '' PRIMARY KEY,
  user_nm varchar(50)  COLLATE "C" NOT NULL DEFAULT '',
  pswd    varchar(200) COLLATE "C" NOT NULL DEFAULT ''
);
