-- Name lookups that the statements call inside SQL text. Each takes texts and gives a text,
-- '' when nothing is found (never NULL). SQLite gets the same functions as C functions.

-- Item name (long name), preferring the applicable row of the item.
CREATE OR REPLACE FUNCTION readitem(p_item text) RETURNS text LANGUAGE sql STABLE AS $$
  SELECT COALESCE((SELECT nm_item_l FROM plntitem WHERE cd_item = p_item COLLATE "C"
                   ORDER BY CASE WHEN ds_apply = 'Y' THEN 0 ELSE 1 END, ds_gubun, ds_item1, ds_item2
                   LIMIT 1), '')
$$;

-- Item code for barcodes (the item's barcode text).
CREATE OR REPLACE FUNCTION readitembar(p_item text) RETURNS text LANGUAGE sql STABLE AS $$
  SELECT COALESCE((SELECT barcode FROM plntitem WHERE cd_item = p_item COLLATE "C"
                   ORDER BY CASE WHEN ds_apply = 'Y' THEN 0 ELSE 1 END, ds_gubun, ds_item1, ds_item2
                   LIMIT 1), '')
$$;

-- Name of a common code under its head.
CREATE OR REPLACE FUNCTION readpum(p_head text, p_code text) RETURNS text LANGUAGE sql STABLE AS $$
  SELECT COALESCE((SELECT nm_head_l FROM plntcomm
                   WHERE ds_head = p_head COLLATE "C" AND cd_head = p_code COLLATE "C"), '')
$$;

-- Code of the common code with that name under the head (the opposite of readpum).
CREATE OR REPLACE FUNCTION readpum1(p_head text, p_name text) RETURNS text LANGUAGE sql STABLE AS $$
  SELECT COALESCE((SELECT cd_head FROM plntcomm
                   WHERE ds_head = p_head COLLATE "C" AND nm_head_l = p_name COLLATE "C"
                   ORDER BY cd_head LIMIT 1), '')
$$;

-- Customer name in one customer list ('1' suppliers and slaughterhouses, '2' customers, '3' warehouses).
CREATE OR REPLACE FUNCTION readcust(p_cust text, p_key text) RETURNS text LANGUAGE sql STABLE AS $$
  SELECT COALESCE((SELECT cust_nm FROM plntcust
                   WHERE cust_cd = p_cust COLLATE "C" AND cust_key = p_key COLLATE "C"), '')
$$;

-- Group kind of an item: its first product-code mapping.
CREATE OR REPLACE FUNCTION readitemgubun(p_item text) RETURNS text LANGUAGE sql STABLE AS $$
  SELECT COALESCE((SELECT dae_gubun FROM plntdaecd WHERE item_cd = p_item COLLATE "C"
                   ORDER BY dae_cd, dae_no LIMIT 1), '')
$$;

-- Second group kind of an item: its item group.
CREATE OR REPLACE FUNCTION readitemgubun1(p_item text) RETURNS text LANGUAGE sql STABLE AS $$
  SELECT COALESCE((SELECT ds_gubun FROM plntitem WHERE cd_item = p_item COLLATE "C"
                   ORDER BY CASE WHEN ds_apply = 'Y' THEN 0 ELSE 1 END, ds_gubun, ds_item1, ds_item2
                   LIMIT 1), '')
$$;

-- Livestock-kind name of an item.
CREATE OR REPLACE FUNCTION readlivestock(p_item text) RETURNS text LANGUAGE sql STABLE AS $$
  SELECT COALESCE((SELECT nm_livestock FROM plntitem WHERE cd_item = p_item COLLATE "C"
                   ORDER BY CASE WHEN ds_apply = 'Y' THEN 0 ELSE 1 END, ds_gubun, ds_item1, ds_item2
                   LIMIT 1), '')
$$;

-- Cost-kind code of an item.
CREATE OR REPLACE FUNCTION readnm_cost(p_item text) RETURNS text LANGUAGE sql STABLE AS $$
  SELECT COALESCE((SELECT nm_cost FROM plntitem WHERE cd_item = p_item COLLATE "C"
                   ORDER BY CASE WHEN ds_apply = 'Y' THEN 0 ELSE 1 END, ds_gubun, ds_item1, ds_item2
                   LIMIT 1), '')
$$;
