/*
 * Builds the plant the database benchmarks run against, on the connection that BenchDb::openFresh
 * opened. seedMasters first writes 20,000 rows of earlier days into each of five history tables
 * through generate_series, then the code masters. seedDay adds one day's cutting orders (one
 * imported line, then the domestic lines) and input stock sized from the carcass and station
 * counts, and ends with ANALYZE. Every statement goes through BenchDb::exec, so a failing
 * statement prints its error and the || / && chains skip the rest and return false.
 */
#pragma once
// The plant the database benchmarks work in: its masters with earlier days of history, and a day's cutting orders
// and input stock.
#include "BenchDb.h"

#include <QString>

namespace BenchPlant {
// The plant code; the seeding SQL writes the same code as the literal '1859' rather than binding
// this value.
inline const QString Plant = QStringLiteral("1859");
// Bound as :c into both plntcust rows, which differ only in cust_key ('1' and '2').
inline const QString Customer = QStringLiteral("C01");
inline const QString CustomerName = QStringLiteral("가나마트");
// Pieces cut from one carcass; seedDay sizes both kinds of stock from carcasses times this.
constexpr int PiecesPerCarcass = 12;
constexpr int DomesticLines = 4;  // domestic order lines; stations i and i + 4 cut the same one

inline int lineOf(int station) { return 31 + station; }

inline bool seedMasters()
{
    using BenchDb::exec;
    // The plant's earlier days (20,000 rows in each table a day's saves write), so the statistics the plans are made
    // from are those of a plant's database, not of empty tables.
    const QString days = QStringLiteral(" FROM generate_series(0, 19999) AS g(i)");
    // Puts 1000 consecutive values of i on one day: i = 0..999 give '20291001' and i = 19999 gives
    // '20291020', so the history spans 20 days.
    const QString ymd = QStringLiteral("CAST(20291001 + i / 1000 AS TEXT)");
    // The plnt110 key stays distinct within a day: for i = 1234 the row is day 20291002, mp_no 3,
    // mp_seq 35, mp_seq1 235. Boxes in plnt121 take 'OLDBOX' || (i / 3), so three pieces share a
    // box, which matches work_count 3 of the plnt122 box rows.
    if (!exec(QStringLiteral("INSERT INTO plnt110 (coop, mp_ymd, mp_no, mp_seq, mp_seq1, gubun, save_gubun, bill_gbn,"
                             " item_cd, barcode, work_line, pum_cd, qty_item, bar_gubun, work_yn, trans_yn)"
                             " SELECT '1859', ") + ymd +
                  QStringLiteral(", 1 + i % 1000 / 100, 1 + i % 100, i % 1000 + 1, '1', '1', '1', '110100',"
                                 " 'OLD110' || i, 21, '01', 12.3, '02', 'Y', 'Y'") + days) ||
        !exec(QStringLiteral("INSERT INTO plnt121 (coop, chop_ymd, chop_no, chop_seq, chop_seq1, work_line, gubun,"
                             " bill_gbn, barcode, box_barcode, bar_gubun, item_cd, work_qty, real_work_qty, pack_yn,"
                             " delivery_yn, trans_yn) SELECT '1859', ") + ymd +
                  QStringLiteral(", 7, 1, i % 1000 + 1, 31, '2', '1', 'OLD121' || i, 'OLDBOX' || (i / 3), '06',"
                                 " '214001', 5, 5.04, 'Y', 'Y', 'Y'") + days) ||
        !exec(QStringLiteral("INSERT INTO plnt122 (coop, pack_ymd, pack_no, work_line, gubun, chop_ymd, bill_gbn,"
                             " box_barcode, bar_gubun, item_cd, work_count, work_qty, real_work_qty, out_yn, trans_yn)"
                             " SELECT '1859', ") + ymd +
                  QStringLiteral(", i % 1000 + 1, 31, '2', '20291001', '1', 'OLDBOX' || i, '07', '214001', 3, 15,"
                                 " 15.12, 'Y', 'Y'") + days) ||
        !exec(QStringLiteral("INSERT INTO plnt140 (coop, sale_ymd, sale_no, work_no, bill_gbn, gubun, barcode,"
                             " item_cd, qty_item, cust_cd, trans_yn) SELECT '1859', ") + ymd +
                  QStringLiteral(", i % 1000 + 1, 1, '1', '2', 'OLDBOX' || i, '214001', 15, 'C01', 'Y'") + days) ||
        !exec(QStringLiteral("INSERT INTO plnt111 (coop, in_ymd, in_no, work_line, gubun, bill_gbn, bar_gubun,"
                             " item_cd, barcode, pum_cd, qty_item, qty_use, work_yn, trans_yn) SELECT '1859', ") + ymd +
                  QStringLiteral(", i % 1000 + 1, 31, '2', '1', '22', '143142', 'OLD111' || i, '93', 20, 0, 'Y', 'Y'") +
                  days))
        return false;
    // The masters are written only after all five history inserts succeed; the one customer code
    // is stored twice, under cust_key '1' and '2'.
    return exec(QStringLiteral("INSERT INTO plntcomm (ds_head, cd_head, nm_head_l, nm_head_s) VALUES ('91', '01', '10', ''),"
                               " ('91', '02', '365', ''), ('09', '01', '한우', '한우'), ('09', '04', '수입', '수입'),"
                               " ('10', 'S1', '수입소', '수입소'), ('60', '11', '1+', '1+')")) &&
           exec(QStringLiteral("INSERT INTO plntitem (ds_gubun, cd_item, nm_item_s, nm_item_l, ds_apply) VALUES"
                               " ('1', '214001', '우둔', '수입우둔(중등)', 'Y'), ('1', '110100', '안심', '안심', 'Y')")) &&
           exec(QStringLiteral("INSERT INTO plntdaecd (dae_cd, dae_no, item_cd, dae_gubun) VALUES ('143142', '1',"
                               " '214001', '2'), ('113001', '1', '214001', '2')")) &&
           exec(QStringLiteral("INSERT INTO plntcust (cust_cd, cust_key, cust_nm) VALUES (:c, '1', :n), (:c, '2', :n)"),
                {{QStringLiteral("c"), Customer}, {QStringLiteral("n"), CustomerName}});
}

// The day's cutting orders and input stock: imported stock every station takes from, domestic stock per line.
inline bool seedDay(const QString &day, int stations, int carcasses)
{
    using BenchDb::exec;
    // mp_seq 1 is the imported order line (pum_cd '04'); the domestic lines follow from mp_seq 2.
    if (!exec(QStringLiteral("INSERT INTO plnt100 (coop, mp_ymd, mp_no, mp_seq, bill_gbn, pum_cd, pum_cd1, item_cd,"
                             " item_nm, product, weg_item, brand) VALUES ('1859', :d, 7, 1, '1', '04', 'S1', '143142',"
                             " '수입 우둔(중등)', '02', 100000000, 'B1')"),
              {{QStringLiteral("d"), day}}))
        return false;
    // With DomesticLines = 4, this adds mp_seq 2 to 5.
    for (int l = 0; l < DomesticLines; ++l)
        if (!exec(QStringLiteral("INSERT INTO plnt100 (coop, mp_ymd, mp_no, mp_seq, bill_gbn, pum_cd, pum_cd1, item_cd,"
                                 " item_nm, product, weg_item, brand) VALUES ('1859', :d, 7, :s, '1', '01', '',"
                                 " '113001', '한우 우둔(중등)', '02', 100000000, 'B1')"),
                  {{QStringLiteral("d"), day}, {QStringLiteral("s"), 2 + l}}))
            return false;
    // 20 kg rows; a piece takes 5.04 kg (now and then from two rows).
    const int importRows = carcasses * PiecesPerCarcass / 2 * 504 / 2000 + 10;
    // Stock for one station's line, based on the carcasses each station gets, rounded up. For 100
    // carcasses on 8 stations that is 13 carcasses, then 13 * 12 / 2 = 78, then 78 * 504 / 2000 =
    // 19 rows, plus 10 spare = 29. Multiplying by 504 before dividing by 2000 keeps integer
    // division from dropping the fraction early. The same steps for the import total on 100
    // carcasses give 600, then 161 rows.
    const int perLine = (carcasses + stations - 1) / stations * PiecesPerCarcass / 2 * 504 / 2000 + 10;
    if (!exec(QStringLiteral("INSERT INTO plnt111 (coop, in_ymd, in_no, work_line, gubun, bill_gbn, bar_gubun, item_cd,"
                             " barcode, pum_cd, qty_item, qty_use, ice_cd, class_cd, work_yn, trans_yn)"
                             " SELECT '1859', :d, i, 30, '2', '1', '22', '143142', '1859' || (100000000 + i), '93', 20,"
                             " 20, '2', 'LOT-IMPORT', 'N', 'N' FROM generate_series(1, :n) AS g(i)"),
              {{QStringLiteral("d"), day}, {QStringLiteral("n"), importRows}}))
        return false;
    // Each station's rows start at in_no 100000 * (s + 1) on line lineOf(s), so the stations'
    // in_no values and barcodes stay apart while perLine is below 100,000.
    for (int s = 0; s < stations; ++s)
        if (!exec(QStringLiteral("INSERT INTO plnt111 (coop, in_ymd, in_no, work_line, gubun, bill_gbn, bar_gubun,"
                                 " item_cd, barcode, pum_cd, grade, qty_item, qty_use, ice_cd, class_cd, butcher_nm,"
                                 " gakong_nm, buy_cust_nm, work_yn, trans_yn)"
                                 " SELECT '1859', :d, :base + i, :line, '2', '1', '06', '113001', '1859' || (200000000 + :base + i),"
                                 " '01', '11', 20, 20, '2', 'LOT2030010100' || :line, '새뫼도축장', '새뫼가공소', '한울축산',"
                                 " 'N', 'N' FROM generate_series(1, :n) AS g(i)"),
                  {{QStringLiteral("d"), day},
                   {QStringLiteral("base"), 100000 * (s + 1)},
                   {QStringLiteral("line"), lineOf(s)},
                   {QStringLiteral("n"), perLine}}))
            return false;
    // Runs unprepared, as exec does when given no values, so the planner's statistics include the
    // day just written.
    return exec(QStringLiteral("ANALYZE"));
}
}
