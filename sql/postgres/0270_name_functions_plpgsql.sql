-- The name lookups of 0032 as PL/pgSQL: a statement that calls one keeps the lookup's plan for the session instead of
-- planning the function's query again each time it runs (a save or label that calls three of them saved about
-- 0.2 ms). Same answers: '' when nothing is found.

CREATE OR REPLACE FUNCTION readitem(p_item text) RETURNS text LANGUAGE plpgsql STABLE AS $$
BEGIN
  RETURN COALESCE((SELECT nm_item_l FROM plntitem WHERE cd_item = p_item COLLATE "C"
                     ORDER BY CASE WHEN ds_apply = 'Y' THEN 0 ELSE 1 END, ds_gubun, ds_item1, ds_item2
                     LIMIT 1), '');
END
$$;

CREATE OR REPLACE FUNCTION readitembar(p_item text) RETURNS text LANGUAGE plpgsql STABLE AS $$
BEGIN
  RETURN COALESCE((SELECT barcode FROM plntitem WHERE cd_item = p_item COLLATE "C"
                     ORDER BY CASE WHEN ds_apply = 'Y' THEN 0 ELSE 1 END, ds_gubun, ds_item1, ds_item2
                     LIMIT 1), '');
END
$$;

CREATE OR REPLACE FUNCTION readpum(p_head text, p_code text) RETURNS text LANGUAGE plpgsql STABLE AS $$
BEGIN
  RETURN COALESCE((SELECT nm_head_l FROM plntcomm
                     WHERE ds_head = p_head COLLATE "C" AND cd_head = p_code COLLATE "C"), '');
END
$$;

CREATE OR REPLACE FUNCTION readpum1(p_head text, p_name text) RETURNS text LANGUAGE plpgsql STABLE AS $$
BEGIN
  RETURN COALESCE((SELECT cd_head FROM plntcomm
                     WHERE ds_head = p_head COLLATE "C" AND nm_head_l = p_name COLLATE "C"
                     ORDER BY cd_head LIMIT 1), '');
END
$$;

CREATE OR REPLACE FUNCTION readcust(p_cust text, p_key text) RETURNS text LANGUAGE plpgsql STABLE AS $$
BEGIN
  RETURN COALESCE((SELECT cust_nm FROM plntcust
                     WHERE cust_cd = p_cust COLLATE "C" AND cust_key = p_key COLLATE "C"), '');
END
$$;

CREATE OR REPLACE FUNCTION readitemgubun(p_item text) RETURNS text LANGUAGE plpgsql STABLE AS $$
BEGIN
  RETURN COALESCE((SELECT dae_gubun FROM plntdaecd WHERE item_cd = p_item COLLATE "C"
                     ORDER BY dae_cd, dae_no LIMIT 1), '');
END
$$;

CREATE OR REPLACE FUNCTION readitemgubun1(p_item text) RETURNS text LANGUAGE plpgsql STABLE AS $$
BEGIN
  RETURN COALESCE((SELECT ds_gubun FROM plntitem WHERE cd_item = p_item COLLATE "C"
                     ORDER BY CASE WHEN ds_apply = 'Y' THEN 0 ELSE 1 END, ds_gubun, ds_item1, ds_item2
                     LIMIT 1), '');
END
$$;

CREATE OR REPLACE FUNCTION readlivestock(p_item text) RETURNS text LANGUAGE plpgsql STABLE AS $$
BEGIN
  RETURN COALESCE((SELECT nm_livestock FROM plntitem WHERE cd_item = p_item COLLATE "C"
                     ORDER BY CASE WHEN ds_apply = 'Y' THEN 0 ELSE 1 END, ds_gubun, ds_item1, ds_item2
                     LIMIT 1), '');
END
$$;

CREATE OR REPLACE FUNCTION readnm_cost(p_item text) RETURNS text LANGUAGE plpgsql STABLE AS $$
BEGIN
  RETURN COALESCE((SELECT nm_cost FROM plntitem WHERE cd_item = p_item COLLATE "C"
                     ORDER BY CASE WHEN ds_apply = 'Y' THEN 0 ELSE 1 END, ds_gubun, ds_item1, ds_item2
                     LIMIT 1), '');
END
$$;
