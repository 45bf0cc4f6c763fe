-- Indexes of the lookups a station runs with every part it saves.

-- The label's species name: the first order of the species that carries a label species, else its first order.
CREATE INDEX ix_plnt100_label_species ON plnt100 (coop, pum_cd, mp_ymd, mp_no, mp_seq)
  WHERE bill_gbn = '1' AND pum_cd1 <> '';
CREATE INDEX ix_plnt100_species_first ON plnt100 (coop, pum_cd, mp_ymd, mp_no, mp_seq)
  WHERE bill_gbn = '1';

-- The next part sequence of a plant and date.
CREATE INDEX ix_plnt110_seq1 ON plnt110 (coop, mp_ymd, mp_seq1);
