// The deboned-part label (read back from plnt110 on both engines) and its trace barcode, and the item-grid rules
// of the general station.
#include "TestSupport.h"
#include "common/DMF.h"
#include "common/Dialogs.h"
#include "common/Paths.h"
#include "deboning/GeneralStation.h"
#include "deboning/PartLabel.h"

#include <QtTest>

// Every test runs once per engine row; init seeds items, bundle codes, species names, butchers and
// three orders of 2024-01-02.
class TestPartLabel : public QObject {
    Q_OBJECT
    std::unique_ptr<TestSupport::ScopedDatabase> db;
    // Program directory for the whole run, set in init and reset in cleanup.
    QTemporaryDir dir;

    // Stores one part of order 1/1 at the given mp_seq1, frozen (ice_cd 2), made 20240103, with
    // the bar code barcodeOf builds, so saved(seq1) finds it.
    static void storePart(int seq1, const char *item, const char *qty, const char *classCd, const char *gubun = "1",
                          const char *pumCd = "01")
    {
        QVERIFY(TestSupport::exec(
            "INSERT INTO plnt110 (coop, mp_ymd, mp_no, mp_seq, mp_seq1, gubun, save_gubun, bill_gbn, item_cd, barcode,"
            " pum_cd, qty_item, ice_cd, bal_ymd, class_cd, bar_gubun) VALUES ('1859', '20240102', 1, 1, :seq1, :gubun,"
            " '1', '1', :item, :barcode, :pum, :qty, '2', '20240103', :class, '02')",
            {{"seq1", seq1}, {"gubun", gubun}, {"item", item}, {"barcode", barcodeOf(seq1)}, {"pum", pumCd},
             {"qty", qty}, {"class", classCd}}));
    }
    // The fixed bar code with seq1 in two digits filled in; seq1 7 puts "07" in its place.
    static QString barcodeOf(int seq1) { return QStringLiteral("24010200%1220211201101230").arg(seq1, 2, 10, QLatin1Char('0')); }
    // The key of the part storePart writes for the same seq1, as ReadPartLabel expects it.
    static LastSavedPart saved(int seq1)
    {
        return LastSavedPart{QStringLiteral("1859"), QStringLiteral("20240102"), barcodeOf(seq1), 1, 1, seq1};
    }

private Q_SLOTS:
    void initTestCase_data() { TestSupport::addEngineRows(); }
    void init()
    {
        KALVOR_TEST_INIT();
        QFETCH_GLOBAL(QString, engine);
        db = std::make_unique<TestSupport::ScopedDatabase>(engine);
        QVERIFY2(db->ok(), qPrintable(db->error()));
        SetProgramDir(dir.path());
        Coop = "1859";
        // Item 112011 has a full bar code, 142011 an empty one, and 312001 a short one.
        QVERIFY(TestSupport::exec(
            "INSERT INTO plntitem (ds_gubun, cd_item, nm_item_l, barcode, ds_apply) VALUES"
            " ('1', '112011', '안심', '8801234567890', 'Y'), ('1', '142011', '수입안심', '', 'Y'),"
            " ('1', '312001', '사골', '880555', 'Y')"));
        // Item 112011 is in two bundles with dae_gubun 1 and 3; labelValues expects its DaeGubun
        // to be "1".
        QVERIFY(TestSupport::exec("INSERT INTO plntdaecd (dae_cd, dae_no, item_cd, dae_gubun) VALUES"
                                  " ('100001', '2', '112011', '1'), ('100009', '1', '112011', '3')"));
        // Species A1 has a head-10 name. Species 02 has only a head-09 name, which the fallback
        // row relies on.
        QVERIFY(TestSupport::exec("INSERT INTO plntcomm (ds_head, cd_head, nm_head_l) VALUES ('10', 'A1', '한우'),"
                                  " ('09', '02', '육우')"));
        QVERIFY(TestSupport::exec("INSERT INTO plntcust (cust_cd, cust_key, cust_nm) VALUES ('B01', '1', '서울도축장'),"
                                  " ('B02', '1', '가나도축장')"));
        // Orders 1/1 and 1/2 share LOT2401021 with different butchers; order 1/3 is species 02
        // with no LOT.
        QVERIFY(TestSupport::exec(
            "INSERT INTO plnt100 (coop, mp_ymd, mp_no, mp_seq, bill_gbn, pum_cd, pum_cd1, butcher_nm, lot_ymd_no) VALUES"
            " ('1859', '20240102', 1, 1, '1', '01', 'A1', 'B01', 'LOT2401021'),"
            " ('1859', '20240102', 1, 2, '1', '01', 'A1', 'B02', 'LOT2401021'),"
            " ('1859', '20240102', 1, 3, '1', '02', '', 'B02', '')"));
    }
    void cleanup()
    {
        db.reset();
        SetProgramDir(QString());
    }

    void traceBarcode_data()
    {
        QTest::addColumn<QString>("bar");
        QTest::addColumn<QString>("qty");
        QTest::addColumn<QString>("classCd");
        QTest::addColumn<int>("seq1");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<bool>("refused");
        // The code is coop, the bar code's first five characters, whole kg in three digits,
        // hundredths in two, the class code, and seq1 in at least three digits: 12.34 kg and 7
        // give "012" "34" and "007".
        QTest::newRow("12.34 kg, part 7") << "8801234567890" << "12.34" << "002099887766" << 7
                                          << "0001859" "88012" "012" "34" "002099887766" "007" << false;
        QTest::newRow("0.05 kg") << "8801234567890" << "0.05" << "002099887766" << 12
                                 << "0001859" "88012" "000" "05" "002099887766" "012" << false;
        // Hundredths round half to even: 12.345 gives 34 and 12.355 gives 36.
        QTest::newRow("half to even down") << "88012" << "12.345" << "1" << 1 << "0001859" "88012" "012" "34" "1" "001"
                                           << false;
        QTest::newRow("half to even up") << "88012" << "12.355" << "1" << 1 << "0001859" "88012" "012" "36" "1" "001"
                                         << false;
        // The bar code is trimmed and kept when shorter than five; seq1 1234 keeps all four
        // digits.
        QTest::newRow("bar code trimmed, short") << " 880 " << "1" << "1" << 1234 << "0001859" "880" "001" "00" "1" "1234"
                                                 << false;
        // A blank bar code gives an empty result without a refusal.
        QTest::newRow("no bar code") << "  " << "12.34" << "002099887766" << 7 << "" << false;
        QTest::newRow("999.99 kg") << "88012" << "999.99" << "1" << 1 << "0001859" "88012" "999" "99" "1" "001" << false;
        // 999.99 kg is the largest that fits three kg digits; 1000 kg is refused with an empty
        // result.
        QTest::newRow("1000 kg refused") << "88012" << "1000" << "1" << 1 << "" << true;
    }
    void traceBarcode()
    {
        QFETCH(QString, bar);
        QFETCH(QString, qty);
        QFETCH(QString, classCd);
        QFETCH(int, seq1);
        QFETCH(QString, expected);
        QFETCH(bool, refused);
        bool r = false;
        QCOMPARE(TraceBarcode(QStringLiteral("0001859"), bar, *Weight::parse(qty), classCd, seq1, &r), expected);
        QCOMPARE(r, refused);
        // With a 12-character class the code has 7 + 5 + 3 + 2 + 12 + 3 = 32 characters.
        if (expected.size() > 0 && classCd.size() == 12)
            QCOMPARE(expected.size(), 32);
    }

    void labelNumberAndWeightText()
    {
        // The line is padded to two digits and the number to at least two: ("5", 1) gives "05-01",
        // and 123 stays whole.
        QCOMPARE(PartLabelNo("22", 7), QStringLiteral("22-07"));
        QCOMPARE(PartLabelNo("22", 123), QStringLiteral("22-123"));
        QCOMPARE(PartLabelNo("5", 1), QStringLiteral("05-01"));
        // Weight text drops trailing zeros: 12.30 gives "12.3" and 12 gives "12".
        QCOMPARE(PartWeightText(*Weight::parse(u"12.34")), QStringLiteral("12.34"));
        QCOMPARE(PartWeightText(*Weight::parse(u"12.30")), QStringLiteral("12.3"));
        QCOMPARE(PartWeightText(*Weight::parse(u"12")), QStringLiteral("12"));
        QCOMPARE(PartWeightText(*Weight::parse(u"0.05")), QStringLiteral("0.05"));
    }

    // What each caller's label carries, read back from the stored part.
    void labelValues_data()
    {
        QTest::addColumn<int>("caller");
        QTest::addColumn<QString>("workLine");
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("classCd");
        QTest::addColumn<QString>("gubun");
        QTest::addColumn<QString>("pumCd");
        QTest::addColumn<QString>("partName");
        QTest::addColumn<QString>("origin");
        QTest::addColumn<QString>("shownClass");
        QTest::addColumn<QString>("barcode2");
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QString>("labelGubun");
        // The callers go into the data table as ints and are turned back into PartLabelCaller in
        // labelValues.
        const int general = int(PartLabelCaller::General), list = int(PartLabelCaller::PartList),
                  rib = int(PartLabelCaller::Rib);
        // Item 112011's bar code starts 88012; 12.34 kg, the animal class code and part 7 give
        // this code.
        const QString trace = "0001859" "88012" "012" "34" "002099887766" "007";
        QTest::newRow("general, animal number") << general << "22" << "112011" << "002099887766" << "1" << "01" << "한우"
                                                << "국내산" << "002099887766" << trace << QStringList{"서울도축장"} << "1";
        QTest::newRow("general, line 23: no number") << general << "23" << "112011" << "002099887766" << "1" << "01"
                                                     << "한우" << "국내산" << "" << trace << QStringList{"서울도축장"} << "1";
        QTest::newRow("general, LOT: no names, no trace barcode")
            << general << "22" << "112011" << "LOT2401021" << "1" << "01" << "한우" << "국내산" << "LOT2401021" << ""
            << QStringList{} << "1";
        // For a part-list part under a LOT, the names are the butchers of every order with that
        // LOT, both B01 and B02.
        QTest::newRow("part list, LOT: the LOT's names; letters kept off the barcode")
            << list << "22" << "112011" << "LOT2401021" << "2" << "01" << "한우" << "국내산" << "LOT2401021" << ""
            << QStringList{"서울도축장", "가나도축장"} << "2";
        QTest::newRow("rib, no number") << rib << "21" << "112011" << "000000000000" << "1" << "01" << "한우" << "국내산"
                                        << "000000000000" << "" << QStringList{} << "1";
        // 사골's short bar code 880555 gives 88055 in the trace code.
        QTest::newRow("part list, line 23, 사골: no number")
            << list << "23" << "312001" << "002099887766" << "1" << "01" << "한우" << "국내산" << ""
            << "0001859" "88055" "012" "34" "002099887766" "007" << QStringList{"서울도축장"} << "1";
        // Species 02 finds its name under head 09. Item 142011 has no bar code, so there is no
        // trace code, and its origin differs from the domestic items.
        QTest::newRow("species without head 10 falls back to 09, imported item")
            << general << "22" << "142011" << "002099887766" << "1" << "02" << "육우" << "수입육" << "002099887766" << ""
            << QStringList{"서울도축장"} << "1";
    }
    void labelValues()
    {
        QFETCH(int, caller);
        QFETCH(QString, workLine);
        QFETCH(QString, item);
        QFETCH(QString, classCd);
        QFETCH(QString, gubun);
        QFETCH(QString, pumCd);
        // Every row stores part 7 of 12.34 kg, so weight and label number are the same in each
        // row.
        storePart(7, qPrintable(item), "12.34", qPrintable(classCd), qPrintable(gubun), qPrintable(pumCd));
        // Two copies are asked for and checked in Copies.
        const PartLabelData d = ReadPartLabel(saved(7), PartLabelCaller(caller), workLine, "0001859", 2);
        QVERIFY2(d.ok, qPrintable(d.line1 + " " + d.line2));
        const LabelValues &v = d.values;
        QCOMPARE(v.Barcode, barcodeOf(7));
        QTEST(v.PartName, "partName");
        QTEST(v.Origin, "origin");
        QTEST(v.ClassCd, "shownClass");
        QTEST(v.Barcode2, "barcode2");
        QStringList names;
        // TraceNames gives its entries by count and index; they are copied out for the comparison.
        for (int i = 0; i < v.TraceNames.count(); ++i)
            names << v.TraceNames.names[i];
        QTEST(names, "names");
        QTEST(v.Gubun, "labelGubun");
        QCOMPARE(v.Weight, QStringLiteral("12.34"));
        QCOMPARE(v.WeightSmall, QStringLiteral("12.34"));
        // The make date comes from the part's bal_ymd and the ice name from its ice_cd 2.
        QCOMPARE(v.MakeDate, QStringLiteral("20240103"));
        QCOMPARE(v.IceName, QStringLiteral("냉동"));
        QCOMPARE(v.LabelNo, PartLabelNo(workLine, 7));
        // Only item 112011 is in a bundle, so the other items have no bundle kind.
        QCOMPARE(v.DaeGubun, item == QLatin1String("112011") ? QStringLiteral("1") : QString());
        QCOMPARE(v.Copies, 2);
    }

    void labelRefusals()
    {
        // No such part (and a general station does not print a military part).
        PartLabelData d = ReadPartLabel(saved(7), PartLabelCaller::General, "22", "0001859", 1);
        QCOMPARE(d.ok, false);
        QCOMPARE(d.line1, QStringLiteral("인쇄정보가 없습니다.[PLNT110]"));
        QCOMPARE(d.line2, QStringLiteral("사무실에 문의 하십시오."));
        // A gubun-2 part is refused by the general station but printed from the part list.
        storePart(8, "112011", "12.34", "002099887766", "2");
        QCOMPARE(ReadPartLabel(saved(8), PartLabelCaller::General, "22", "0001859", 1).ok, false);
        QVERIFY(ReadPartLabel(saved(8), PartLabelCaller::PartList, "22", "0001859", 1).ok);
        // A species no order carries.
        storePart(9, "112011", "12.34", "002099887766", "1", "77");
        d = ReadPartLabel(saved(9), PartLabelCaller::General, "22", "0001859", 1);
        QCOMPARE(d.line1, QStringLiteral("인쇄정보가 없습니다.[PLNT100]"));
        // 1000 kg with an item bar code.
        storePart(10, "112011", "1000", "002099887766");
        d = ReadPartLabel(saved(10), PartLabelCaller::General, "22", "0001859", 1);
        QCOMPARE(d.line1, QStringLiteral("중량이 999kg이상입니다."));
        QCOMPARE(d.line2, QStringLiteral("중량"));
        // A cancelled part is not printed.
        QVERIFY(TestSupport::exec("UPDATE plnt110 SET bill_gbn = '2' WHERE mp_seq1 = 8"));
        QCOMPARE(ReadPartLabel(saved(8), PartLabelCaller::PartList, "22", "0001859", 1).ok, false);
    }

    void itemFilter_data()
    {
        QTest::addColumn<QString>("grade");
        QTest::addColumn<QString>("ice");
        QTest::addColumn<QStringList>("kept");
        // The duplicate code is kept once. 잡육(A) and 한우족 are kept in no case, and kept items stay
        // in input order.
        QTest::newRow("1+ chilled") << "1+" << "1" << QStringList{"안심(1등급)(냉장)", "양지", "갈비1등급"};
        QTest::newRow("1++ frozen") << "1++" << "2" << QStringList{"양지", "채끝냉동", "갈비1등급"};
        QTest::newRow("2 chilled") << "2" << "1" << QStringList{"등심(2등급)냉장", "양지"};
    }
    void itemFilter()
    {
        QFETCH(QString, grade);
        QFETCH(QString, ice);
        // Item 112011 appears twice with the same name to check that only one is kept.
        const QList<ItemCell> items = {
            {"112011", "안심(1등급)(냉장)", 2, {}}, {"112011", "안심(1등급)(냉장)", 2, {}},  // the same code twice
            {"112012", "등심(2등급)냉장", 0, {}},   {"112013", "양지", 0, {}},
            {"112014", "잡육(A)", 0, {}},           {"112015", "한우족", 0, {}},
            {"112016", "채끝냉동", 0, {}},          {"112017", "갈비1등급", 0, {}}};
        QStringList names;
        for (const ItemCell &c : FilterItems(items, grade, ice))
            names << c.name;
        QTEST(names, "kept");
    }

    void shortNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("grade");
        QTest::addColumn<QString>("shown");
        // Both 1+ and 1++ drop a 1등급 grade, bracketed or not, and the storage word goes with it.
        QTest::newRow("bracketed grade, bracketed storage") << "안심(1등급)(냉장)" << "1+" << "안심";
        QTest::newRow("plain grade") << "갈비1등급냉동" << "1++" << "갈비";
        QTest::newRow("grade of the order") << "등심(2등급)냉장" << "2" << "등심";
        // A grade other than the order's stays in the name.
        QTest::newRow("other grade stays") << "등심(2등급)" << "1" << "등심(2등급)";
        // Only the first storage word is removed, so 냉장육(냉동) keeps (냉동).
        QTest::newRow("only the first storage word found") << "냉장육(냉동)" << "1" << "육(냉동)";
    }
    void shortNames()
    {
        QFETCH(QString, name);
        QFETCH(QString, grade);
        QTEST(ShortItemName(name, grade), "shown");
    }
};

// Runs the tests with a QApplication, which Qt needs before any form or dialog code.
QTEST_MAIN(TestPartLabel)
#include "tst_partlabel.moc"
