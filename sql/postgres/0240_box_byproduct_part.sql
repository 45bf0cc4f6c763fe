-- A by-product box holds one general deboned part instead of cut pieces: the box row names the part's barcode, so
-- that cancelling the box opens the part again.
ALTER TABLE plnt122 ADD COLUMN part_barcode varchar(30) COLLATE "C" NOT NULL DEFAULT ''; -- by-product box: the part's barcode
