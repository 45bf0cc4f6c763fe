// The download dialog against the central-server double over TCP, on both engines.
#include "CentralServerDouble.h"
#include "TestSupport.h"
#include "common/DMF.h"
#include "common/Dialogs.h"
#include "common/Paths.h"
#include "exchange/Atmi.h"
#include "exchange/DownLoad.h"
#include "platform/Database.h"
#include "platform/IniFile.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QThread>
#include <QTimer>
#include <QtTest>

namespace {
// Object names of the dialog's check boxes. Their order numbers the gauges (index + 1 gives the
// GaugeN name) and is the order tick() visits them.
const QStringList AllChecks{"Comm_Chk", "Item_Chk", "Meat_Chk", "Cust_Chk", "Dae_Chk", "Brand_Chk", "MeatIn_Chk"};
// The words a run ends with: everything chosen came, or some of it did not.
const QStringList Complete{"자료받기가 완료되었습니다.", ""};
// Compared as consecutive entries of DialogScript::shownLines(), so a run that showed an earlier
// box lists that box's lines before these.
const QStringList Missed{"자료받기를 마쳤습니다.", "받지 못한 자료가 있습니다."};

// The CBG123 request the double records for one item group, with fields in put order. Only STR001,
// the group, varies.
QString itemRequest(const QString &group)
{
    return QStringLiteral("CBG123 STR001=%1 STR002=000001 STR003=999999 STR004=0 STR100=S01").arg(group);
}
// Seven groups are asked in this order: 01 to 06, then 09. allKindsInOrder counts seven CBG123
// calls.
const QStringList ItemRequests{itemRequest("01"), itemRequest("02"), itemRequest("03"), itemRequest("04"),
                               itemRequest("05"), itemRequest("06"), itemRequest("09")};
// Three customer kinds, S01 to S03, asked in that order. The third kind uses four-digit bounds
// instead of seven.
const QStringList CustomerRequests{"CBG223_01 INT001=1859 STR002=0000000 STR003=9999999 STR100=S01",
                                   "CBG223_01 INT001=1859 STR002=0000000 STR003=9999999 STR100=S02",
                                   "CBG223_01 INT001=1859 STR002=0000 STR003=9999 STR100=S03"};

// Each query has an ORDER BY so its rows come out in a fixed order. They are compared with
// expected strings whose columns are joined by '|'.
const QString CommSql = QStringLiteral(
    "SELECT ds_head, cd_head, nm_head_s, nm_head_l, nm_head_e, remark1, remark2, remark3, remark4, remark5, "
    "remark6, remark7, ds_apply, sys_user FROM plntcomm ORDER BY ds_head, cd_head");
const QString ItemSql = QStringLiteral(
    "SELECT ds_gubun, ds_item1, ds_item2, cd_item, nm_item_s, nm_item_l, nm_item_e, cd_livestock, nm_livestock, "
    "no_sort, periodday, ds_custody, ds_item_unit, nm_item_unit, nm_item_std, barcode, qty_box, ds_dstr, "
    "nm_process, nm_packing, nm_pum, nm_item1, nm_item2, nm_cost, weg_each, divvalue, divlogic, prod_no, pee_weg, "
    "wonsan, ds_apply, sys_user FROM plntitem ORDER BY cd_item");
const QString OrderSql = QStringLiteral(
    "SELECT coop, mp_ymd, mp_no, mp_seq, bill_gbn, meat_no, cust_cd, pum_cd, item_cd, item_nm, grade, product, "
    "sex, cnt_item, qty_item, weg_item, weg_work, class_cd, lot_ymd_no, butcher_nm, gakong_nm, buy_cust_nm, "
    "butcher_ymd, ice_cd, purpose, mp_end_ymd, wonsan, brand, work_yn, trans_yn, pum_cd1, rmk, user_id "
    "FROM plnt100 ORDER BY mp_no, mp_seq");
const QString CustSql =
    QStringLiteral("SELECT cust_cd, cust_key, cust_nm, cust_nm1, user_id FROM plntcust ORDER BY cust_key, cust_cd");
const QString DaeSql =
    QStringLiteral("SELECT dae_cd, dae_no, item_cd, dae_gubun, user_id FROM plntdaecd ORDER BY dae_cd, dae_no");
const QString BrandSql = QStringLiteral("SELECT brand_cd, brand_nm, won_cd, user_id FROM plntbrand ORDER BY brand_cd");
const QString MeatInSql = QStringLiteral(
    "SELECT gong_cd, gong_nm, buy_ymd, item_cd, item_nm, accept_ymd, grade_cd, grade_nm, kill_ymd, meat_no, "
    "cnt_item, work_qty, money1, money2, class_cd, in_yn, user_id FROM plntmeatin ORDER BY meat_no");

// The plntcomm rows the fixtures produce, in CommSql's column order. An empty text shows as
// nothing between two bars.
const QStringList CommRows{"09|01|한우|한우|7|10|2.5|3|가|나|다|라|Y|1001", "60|1+|1+등급|일투플러스등급|0|0|0|0|||||Y|1001",
                           "91|01|냉장|10|0|0|0|0|||||Y|1001"};
// One expected plntitem row. For example, itemRow("01", "100001", "안심", "Y") gives barcode
// 880100001, long name "안심 긴이름", nm_item1 "안심1", nm_item2 "안심2", apply flag Y and user 1001. Every
// row gets nm_pum "한우".
QString itemRow(const QString &g, const QString &code, const QString &name, const QString &apply)
{
    return QStringLiteral("%1|11|22|%2|%3|%3 긴이름|Beef|01|소|1|30|1|KG|킬로그램|규격|880%2|12|D|가공|진공|한우|")
               .arg(g, code, name)
           + name + "1|" + name + "2|C1|1.25|0.5|0|7|2.345|국내산|" + apply + "|1001";
}
// Four items over groups 01, 02 and 09. The other groups add no rows.
const QStringList ItemRows{itemRow("01", "100001", "안심", "Y"), itemRow("01", "100002", "등심", "N"),
                           itemRow("02", "200001", "채끝", "Y"), itemRow("09", "900001", "사골", "Y")};
// Two lines of work order 1 under 20260315, with sequences 1 and 2. Their class_cd texts have
// different lengths.
const QStringList OrderRows{
    "1859|20260315|1|1|1|501|C100|01|100001|안심|1+|01|1|1|2|321.456|0|410012345678|L2026031501|B01||K01||1|P1||국내산|"
    "BR1|N|N|02||1001",
    "1859|20260315|1|2|1|502|C100|01|100001|안심|1+|01|1|1|2|321.456|0|410012345678901|L2026031501|B01||K01||2|P1||"
    "국내산|BR1|N|N|02||1001"};
const QStringList CustRows{"1000001|1|새뫼도축장|도축|1001", "1000002|1|든솔공판장|공판|1001", "2000001|2|국군복지단|군납|1001",
                           "3001|3|제1냉동창고|창고|1001"};
const QStringList DaeRows{"100001|1|100101|1|1001", "100001|2|100102|3|1001"};
const QStringList BrandRows{"BR1|새뫼한우|01|1001", "BR2|든솔한우|02|1001"};
const QStringList MeatInRows{
    "11|음성공판장|20260315|100001|한우지육|20260314|1+|일투플러스|20260313|0012|1|412.37|5234000|12000.5|"
    "4100123456789012345|N|1001",
    "11|음성공판장|20260315|100001|한우지육|20260314|2|이등급|20260313|0013|2|398.5|4100000|0|410012345679|N|1001"};

using TestSupport::rows;
}

// Each test function runs once per engine row. init() gives each test a fresh database and station
// directory, and cleanup() stops the double and undoes both.
class TestDownload : public QObject {
    Q_OBJECT
    std::unique_ptr<TestSupport::ScopedDatabase> db;
    // The station directory is the program directory, so Kalvor.ini and tmax.env live in it.
    std::unique_ptr<QTemporaryDir> station;
    // One double serves all the tests. Each start() inside a test replaces the earlier run.
    CentralServerDouble server;

    QString fixtures() const { return QStringLiteral(QT_TESTCASE_SOURCEDIR "/doubles/centralserver/fixtures"); }
    QString envPath() const { return station->filePath(QStringLiteral("tmax.env")); }
    // The date the dialog saves under [자료다운] 날자 in the program ini. It is empty when nothing was
    // saved.
    QString savedDate() const
    {
        IniFile ini(ProgramIniPath());
        return ini.readString(QStringLiteral("자료다운"), QStringLiteral("날자"));
    }

    bool startServer(const QStringList &rules = {}, int callTimeout = 5)
    {
        return server.startForStation(fixtures(), envPath(), rules, callTimeout);
    }

    // Clicks each enabled box whose state differs from the wanted one. Disabled boxes keep their
    // state, so on a non-office line only the allowed kinds change. The click lands at the box's
    // left edge, half its height down.
    static void tick(TfrmCommDown &f, const QStringList &checks)
    {
        for (const QString &name : AllChecks) {
            auto *box = f.findChild<QCheckBox *>(name);
            if (box->isEnabled() && box->isChecked() != checks.contains(name))
                QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(5, box->height() / 2));
        }
    }
    // The tests read results right after this call, so the whole run, with its scripted message
    // boxes, finishes inside the click.
    static void press(TfrmCommDown &f) { QTest::mouseClick(f.DataDownLoad, Qt::LeftButton); }

    // The fixtures copied into `to`, the first row of the service's first reply with the field set to value.
    bool changeFirstRow(QTemporaryDir &to, const QString &service, const QString &field, const QJsonValue &value)
    {
        const QDir from(fixtures());
        for (const QString &name : from.entryList(QDir::Files))
            if (!QFile::copy(from.filePath(name), to.filePath(name)))
                return false;
        QFile f(to.filePath(service + ".json"));
        if (!f.open(QIODevice::ReadOnly))
            return false;
        QJsonObject doc = QJsonDocument::fromJson(f.readAll()).object();
        f.close();
        QJsonArray replies = doc["replies"].toArray();
        QJsonObject first = replies[0].toObject();
        QJsonArray rowsOf = first["rows"].toArray();
        QJsonObject row = rowsOf[0].toObject();
        row[field] = value;
        rowsOf[0] = row;
        first["rows"] = rowsOf;
        replies[0] = first;
        doc["replies"] = replies;
        TestSupport::writeFile(to.filePath(service + ".json"), QJsonDocument(doc).toJson());
        return true;
    }

    // Drops the unique indexes that databaseError creates. It runs before and after each test so
    // an index left by a failed test cannot affect the next one. IF EXISTS makes it do nothing
    // when there is no index.
    void dropTestIndexes()
    {
        QSqlQuery q(Db::connection());
        q.exec(QStringLiteral("DROP INDEX IF EXISTS ux_test_item"));
        q.exec(QStringLiteral("DROP INDEX IF EXISTS ux_test_cust"));
    }

private Q_SLOTS:
    void initTestCase_data() { TestSupport::addEngineRows(); }
    void init()
    {
        KALVOR_TEST_INIT();
        QFETCH_GLOBAL(QString, engine);
        // A fresh database on the engine named by the global data row.
        db = std::make_unique<TestSupport::ScopedDatabase>(engine);
        QVERIFY2(db->ok(), qPrintable(db->error()));
        dropTestIndexes();
        station = std::make_unique<QTemporaryDir>();
        SetProgramDir(station->path());
        TestSupport::writeFile(ProgramIniPath(), "[작업라인]\nLINE=1\n");
        WorkLine = QStringLiteral("1");
        // The dialog reads these globals. Coop 1859 shows up as INT001 or INT050 in the requests,
        // and UserId 1001 as sys_user or user_id in the written rows.
        Coop = QStringLiteral("1859");
        UserId = QStringLiteral("1001");
        tpend();
    }
    void cleanup()
    {
        // Stops the double before the database and station directory go away.
        server.stop();
        tpend();
        // db is null only when the test failed before init() created it.
        if (db)
            dropTestIndexes();
        db.reset();
        SetProgramDir(QString());
    }

    // The work line as Kalvor.ini gives it: a number, "01" is the office line 1.
    void dialogOnOfficeAndOtherLines_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QStringList>("enabled");
        QTest::addColumn<QStringList>("ticked");
        QTest::newRow("office") << "1" << AllChecks << QStringList{"Meat_Chk"};
        QTest::newRow("office written 01") << "01" << AllChecks << QStringList{"Meat_Chk"};
        QTest::newRow("line 2") << "2" << QStringList{"Cust_Chk", "MeatIn_Chk"} << QStringList{};
        QTest::newRow("cutting line") << "31" << QStringList{"Cust_Chk", "MeatIn_Chk"} << QStringList{};
    }
    void dialogOnOfficeAndOtherLines()
    {
        QFETCH(QString, line);
        QFETCH(QStringList, enabled);
        QFETCH(QStringList, ticked);
        TestSupport::writeFile(ProgramIniPath(), "[작업라인]\nLINE=" + line.toUtf8() + "\n");
        QString why;
        // WorkLine is set before the dialog is built, because the boxes are checked straight after
        // construction with no further step.
        QVERIFY2(ReadWorkLine(IniFile(ProgramIniPath()), &WorkLine, &why), qPrintable(why));
        TfrmCommDown f;
        QCOMPARE(f.windowTitle(), QStringLiteral("자료받기"));
        // The order date starts at today.
        QCOMPARE(f.edtMpYmd->date(), QDate::currentDate());
        QStringList isEnabled, isTicked;
        for (const QString &name : AllChecks) {
            auto *box = f.findChild<QCheckBox *>(name);
            if (box->isEnabled())
                isEnabled << name;
            if (box->isChecked())
                isTicked << name;
        }
        QCOMPARE(isEnabled, enabled);
        QCOMPARE(isTicked, ticked);
    }

    // Each kind alone: the requests as sent (fields and occurrences in put order) and the rows written.
    void eachKind_data()
    {
        QTest::addColumn<QString>("check");
        QTest::addColumn<QStringList>("requests");
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QStringList>("expected");
        // Counts rows whose stamp columns are empty. Every written row must have them set, so the
        // count must be 0.
        QTest::addColumn<QString>("unstamped");
        QTest::newRow("common codes") << "Comm_Chk" << QStringList{"CBZ101 STR101=99 STR100=S10"} << CommSql
                                      << CommRows
                                      << "SELECT COUNT(*) FROM plntcomm WHERE dt_chg IS NULL OR dt_reg IS NULL";
        QTest::newRow("items, one request per group, each in an empty buffer")
            << "Item_Chk" << ItemRequests << ItemSql << ItemRows
            << "SELECT COUNT(*) FROM plntitem WHERE dt_chg IS NULL OR dt_reg IS NULL";
        QTest::newRow("work orders") << "Meat_Chk"
                                     << QStringList{"CBS123 INT050=1859 STR001=20260315 INT005=0 INT006=9999 STR100=S08"}
                                     << OrderSql << OrderRows << "SELECT COUNT(*) FROM plnt100 WHERE work_dt IS NULL";
        QTest::newRow("customers, one request per kind") << "Cust_Chk" << CustomerRequests << CustSql << CustRows
                                                         << "SELECT COUNT(*) FROM plntcust WHERE work_dt IS NULL";
        QTest::newRow("product-code mappings")
            << "Dae_Chk" << QStringList{"CBG436_01 INT001=1859 STR002=000001 STR003=999999 STR100=S01"} << DaeSql
            << DaeRows << "SELECT COUNT(*) FROM plntdaecd WHERE work_dt IS NULL";
        QTest::newRow("brands") << "Brand_Chk" << QStringList{"CBG435 STR100=S04"} << BrandSql << BrandRows
                                << "SELECT COUNT(*) FROM plntbrand WHERE work_dt IS NULL";
        QTest::newRow("carcass purchases")
            << "MeatIn_Chk" << QStringList{"CBJ223 INT001=1859 STR002=20260315 STR100=S07"} << MeatInSql << MeatInRows
            << "SELECT COUNT(*) FROM plntmeatin WHERE work_dt IS NULL";
    }
    void eachKind()
    {
        QFETCH(QString, check);
        QFETCH(QStringList, requests);
        QFETCH(QString, sql);
        QFETCH(QStringList, expected);
        QFETCH(QString, unstamped);
        QVERIFY(startServer());
        TfrmCommDown f;
        f.show();
        // 15 March 2026 is the date that shows up in the date-bearing requests and in the saved
        // date.
        f.edtMpYmd->setDate(QDate(2026, 3, 15));
        tick(f, {check});
        press(f);
        QCOMPARE(DialogScript::shownLines(), Complete);
        QCOMPARE(server.requestLines(), requests);
        QCOMPARE(rows(sql), expected);
        QCOMPARE(TestSupport::scalar(unstamped).toInt(), 0);
        // The gauge number is the box's index in AllChecks plus one, so Item_Chk uses Gauge2.
        auto *gauge = f.findChild<QProgressBar *>(QStringLiteral("Gauge%1").arg(AllChecks.indexOf(check) + 1));
        QVERIFY(gauge->maximum() > 0);
        QCOMPARE(gauge->value(), gauge->maximum());
        QCOMPARE(savedDate(), QStringLiteral("20260315"));
        // After a complete run the dialog stays open and its button can be pressed again.
        QVERIFY(f.isVisible());
        QVERIFY(f.DataDownLoad->isEnabled());
    }

    void allKindsInOrder()
    {
        QVERIFY(startServer());
        TfrmCommDown f;
        f.show();
        f.edtMpYmd->setDate(QDate(2026, 3, 15));
        tick(f, AllChecks);
        press(f);
        QCOMPARE(DialogScript::shownLines(), Complete);
        QStringList services;
        for (const RecordedRequest &r : server.requests())
            services << r.service;
        // Fifteen calls in the dialog's order: one for common codes, seven item groups, one for
        // work orders, three customer kinds, one each for mappings and brands, and one for carcass
        // purchases.
        QCOMPARE(services, (QStringList{"CBZ101", "CBG123", "CBG123", "CBG123", "CBG123", "CBG123", "CBG123",
                                        "CBG123", "CBS123", "CBG223_01", "CBG223_01", "CBG223_01", "CBG436_01",
                                        "CBG435", "CBJ223"}));
        QCOMPARE(f.Panel2->text(), QStringLiteral("품명[9/9]"));
        QCOMPARE(f.Panel4->text(), QStringLiteral("거래처[3/3]"));
        QCOMPARE(rows(OrderSql), OrderRows);
        QCOMPARE(rows(MeatInSql), MeatInRows);
    }

    void otherLineWithNothingTicked()
    {
        // A cutting line, on which only customers and carcass purchases can be ticked.
        WorkLine = QStringLiteral("31");
        QVERIFY(startServer());
        TfrmCommDown f;
        f.show();
        f.edtMpYmd->setDate(QDate(2026, 3, 15));
        press(f);
        // Pressing with nothing ticked shows a prompt and sends no request, yet the date below is
        // still saved.
        QCOMPARE(DialogScript::shownLines(), (QStringList{"받을 자료를 선택하십시오.", ""}));
        QCOMPARE(server.requests().size(), 0);
        QCOMPARE(savedDate(), QStringLiteral("20260315"));
        tick(f, AllChecks);  // only the two allowed kinds take the tick
        press(f);
        // Three customer requests, then one carcass-purchase request. No work order is asked, even
        // though its box was clicked.
        QCOMPARE(server.requestLines(),
                 CustomerRequests + QStringList{"CBJ223 INT001=1859 STR002=20260315 STR100=S07"});
        QCOMPARE(rows(OrderSql), QStringList());
        QCOMPARE(rows(CustSql), CustRows);
    }

    // A second download rewrites master data but keeps work orders and carcass purchases as they are.
    void secondDownload()
    {
        QVERIFY(startServer());
        TfrmCommDown f;
        f.show();
        f.edtMpYmd->setDate(QDate(2026, 3, 15));
        tick(f, AllChecks);
        press(f);
        // Changes every table after the first run. The checks below show which changes the second
        // run overwrites.
        for (const char *sql : {"UPDATE plnt100 SET work_yn = 'P', weg_work = 12.5",
                                "UPDATE plntmeatin SET in_yn = 'Y'", "UPDATE plntcomm SET nm_head_s = 'x', ds_apply = 'N'",
                                "UPDATE plntitem SET nm_item_s = 'x'", "UPDATE plntcust SET cust_nm = 'x'",
                                "UPDATE plntdaecd SET item_cd = 'x'", "UPDATE plntbrand SET won_cd = 'x'"})
            QVERIFY(TestSupport::exec(QString::fromLatin1(sql)));
        // A different user for the second run, to show which tables take the new user.
        UserId = QStringLiteral("2002");
        press(f);  // the still open dialog
        QCOMPARE(DialogScript::shownLines(), Complete + Complete);
        // Both work-order lines keep their local status and weight, and the first user.
        QCOMPARE(TestSupport::scalar("SELECT COUNT(*) FROM plnt100 WHERE work_yn = 'P' AND user_id = '1001'").toInt(), 2);
        QCOMPARE(TestSupport::scalar("SELECT COUNT(*) FROM plntmeatin WHERE in_yn = 'Y' AND user_id = '1001'").toInt(),
                 2);
        QStringList comm = CommRows;  // rewritten; sys_user stays the inserting user
        // Common codes and items go back to the fixture values, including ds_apply, but their user
        // stays 1001.
        QCOMPARE(rows(CommSql), comm);
        QCOMPARE(rows(ItemSql), ItemRows);
        // Customers, mappings and brands are rewritten with the second run's user, 2002.
        QCOMPARE(rows(CustSql), QStringList(CustRows).replaceInStrings(QRegularExpression("\\|1001$"), "|2002"));
        QCOMPARE(rows(DaeSql), QStringList(DaeRows).replaceInStrings(QRegularExpression("\\|1001$"), "|2002"));
        QCOMPARE(rows(BrandSql), QStringList(BrandRows).replaceInStrings(QRegularExpression("\\|1001$"), "|2002"));
    }

    // Work orders go in by chunks of lines: a repeated line number is skipped wherever it falls (same chunk or the
    // next one), a line stored under the chosen date keeps its row, and a line under another date still goes in.
    void workOrdersAcrossChunks_data()
    {
        QTest::addColumn<int>("lines");
        // The row names assume a chunk of 100 lines. 99 and 100 keep every repeat inside one
        // chunk, 101 puts the last line alone in a second chunk, and 201 spreads the lines over
        // three.
        QTest::newRow("one short of a chunk") << 99;
        QTest::newRow("a chunk") << 100;
        QTest::newRow("one over a chunk") << 101;
        QTest::newRow("two chunks and one") << 201;
    }
    void workOrdersAcrossChunks()
    {
        QFETCH(int, lines);
        // A stored line with order 1 and sequence 3 under the chosen date. The fixture's third
        // line has the same sequence under another date.
        QVERIFY(TestSupport::exec("INSERT INTO plnt100 (coop, mp_ymd, mp_no, mp_seq, bill_gbn, item_nm) "
                                  "VALUES ('1859', '20260315', 1, 3, '1', 'STORED')"));
        // Line i carries sequence i + 1; the last line repeats the first, the one before it the line before that,
        // the third line is under another date with the stored line's number, the fifth under another date alone.
        QJsonArray reply;
        QStringList expected{"20260315|1|3|STORED"};
        for (int i = 0; i < lines; ++i) {
            int seq = i + 1;
            if (i == lines - 1)
                seq = 1;
            else if (i == lines - 2)
                seq = lines - 2;
            const QString ymd = (i == 2 || i == 4) ? QStringLiteral("20260314") : QStringLiteral("20260315");
            const QString name = QStringLiteral("L%1").arg(i);
            reply.append(QJsonObject{{"STR101", QString::number(i)}, {"STR102", ymd}, {"INT103", 1},
                                     {"INT104", seq}, {"STR114", name}, {"DBL109", 1.5 + i}});
            if (i < lines - 2 && i != 2)
                expected << QStringLiteral("%1|1|%2|%3").arg(ymd).arg(seq).arg(name);
        }
        // A fixture directory holding only this service's reply. The rows have no "when", so any
        // request gets them.
        QTemporaryDir dir;
        TestSupport::writeFile(dir.filePath("CBS123.json"),
                               QJsonDocument(QJsonObject{{"replies", QJsonArray{QJsonObject{{"rows", reply}}}}})
                                   .toJson());
        QVERIFY(server.startForStation(dir.path(), envPath(), {}, 5));
        TfrmCommDown f;
        f.show();
        f.edtMpYmd->setDate(QDate(2026, 3, 15));
        tick(f, {"Meat_Chk"});
        press(f);
        QCOMPARE(DialogScript::shownLines(), Complete);
        std::sort(expected.begin(), expected.end());
        QStringList stored = rows("SELECT mp_ymd, mp_no, mp_seq, item_nm FROM plnt100");
        std::sort(stored.begin(), stored.end());
        QCOMPARE(stored, expected);
        // L1 carries DBL109 = 1.5 + 1, and the download stores it as weg_item 2.5.
        QCOMPARE(TestSupport::scalar("SELECT weg_item FROM plnt100 WHERE item_nm = 'L1'").toDouble(), 2.5);
        // The gauge counts every received line, including the lines that were skipped.
        QCOMPARE(f.Gauge3->value(), lines);
    }

    // Items and customers go in by chunks of rows: a repeated key keeps its last row wherever the repeat falls (same
    // chunk or a later one), a stored key is rewritten (an item keeps its inserting user and sort number), and an
    // item without both group keys only rewrites a stored item, never goes in new.
    void mastersAcrossChunks_data()
    {
        QTest::addColumn<int>("lines");
        // The row names assume a chunk of 200 rows, with repeats placed at its edges as in the
        // work-order test.
        QTest::newRow("one short of a chunk") << 199;
        QTest::newRow("a chunk") << 200;
        QTest::newRow("one over a chunk") << 201;
        QTest::newRow("two chunks and one") << 401;
    }
    void mastersAcrossChunks()
    {
        QFETCH(int, lines);
        QVERIFY(TestSupport::exec("INSERT INTO plntitem (ds_gubun, ds_item1, ds_item2, cd_item, nm_item_s, sys_user,"
                                  " no_sort) VALUES ('01', '', '22', '555555', 'OLD', 'OLDU', 0),"
                                  " ('01', '11', '22', '100002', 'OLD', 'OLDU', 0)"));
        QVERIFY(TestSupport::exec("INSERT INTO plntcust (cust_cd, cust_key, cust_nm, user_id)"
                                  " VALUES ('1000002', '1', 'OLD', 'OLDU')"));
        QJsonArray items, customers;
        QStringList expectedItems{"|555555|I4|OLDU|0"}, expectedCustomers;
        for (int i = 0; i < lines; ++i) {
            // The last line repeats the first, the one before it the line before that.
            const int code = i == lines - 1 ? 0 : i == lines - 2 ? lines - 3 : i;
            const QString name = i == lines - 1 ? QStringLiteral("LAST") : QStringLiteral("I%1").arg(i);
            const QString itemCode = i == 4 ? QStringLiteral("555555") : QString::number(100000 + code);
            items.append(QJsonObject{{"STR101", "01"}, {"STR108", (i == 3 || i == 4) ? "" : "11"}, {"STR116", "22"},
                                     {"STR102", itemCode}, {"STR105", name}});
            customers.append(QJsonObject{{"STR101", QString::number(1000000 + code)},
                                         {"STR102", QString(name).replace('I', 'C')}, {"STR103", "x"}});
        }
        for (int i = 0; i <= lines - 3; ++i) {
            const QString name = i == 0 ? QStringLiteral("LAST") : QStringLiteral("I%1").arg(i == lines - 3 ? lines - 2 : i);
            // Customer 1000002 was stored too, but it takes the new name and user 1001. Only items
            // keep their old user and sort number.
            if (i == 2)  // stored before: its inserting user and sort number stay
                expectedItems << QStringLiteral("11|100002|I2|OLDU|0");
            else if (i != 3 && i != 4)
                expectedItems << QStringLiteral("11|%1|%2|1001|1").arg(100000 + i).arg(name);
            expectedCustomers << QStringLiteral("%1|%2|1001").arg(1000000 + i).arg(QString(name).replace('I', 'C'));
        }
        QTemporaryDir dir;
        // The item reply answers only the request for group 01.
        TestSupport::writeFile(dir.filePath("CBG123.json"),
                               QJsonDocument(QJsonObject{{"replies", QJsonArray{QJsonObject{
                                                              {"when", QJsonObject{{"STR001", "01"}}}, {"rows", items}}}}})
                                   .toJson());
        TestSupport::writeFile(dir.filePath("CBG223_01.json"),
                               QJsonDocument(QJsonObject{{"replies", QJsonArray{QJsonObject{
                                                              {"when", QJsonObject{{"STR100", "S01"}}},
                                                              {"rows", customers}}}}})
                                   .toJson());
        QVERIFY(server.startForStation(dir.path(), envPath(), {}, 5));
        TfrmCommDown f;
        f.show();
        tick(f, {"Item_Chk", "Cust_Chk"});
        press(f);
        QCOMPARE(DialogScript::shownLines(), Missed);  // the other item groups and customer kinds have no reply
        std::sort(expectedItems.begin(), expectedItems.end());
        std::sort(expectedCustomers.begin(), expectedCustomers.end());
        QStringList storedItems = rows("SELECT ds_item1, cd_item, nm_item_s, sys_user, no_sort FROM plntitem");
        std::sort(storedItems.begin(), storedItems.end());
        QCOMPARE(storedItems, expectedItems);
        QStringList storedCustomers = rows("SELECT cust_cd, cust_nm, user_id FROM plntcust");
        std::sort(storedCustomers.begin(), storedCustomers.end());
        QCOMPARE(storedCustomers, expectedCustomers);
        // Every stored item and customer has its stamp columns set, including rows that were
        // rewritten.
        QCOMPARE(TestSupport::scalar("SELECT COUNT(*) FROM plntitem WHERE dt_chg IS NULL OR dt_reg IS NULL").toInt(), 0);
        QCOMPARE(TestSupport::scalar("SELECT COUNT(*) FROM plntcust WHERE work_dt IS NULL").toInt(), 0);
    }

    // While the rows go in, inside the download's transaction, no other handler runs: a timer that falls due in the
    // middle of it (the rows slowed down past the gauge's repaint interval) fires only once the rows are committed.
    // The gauge is still painted meanwhile.
    void noOtherHandlerInsideTheTransaction()
    {
        // 250 rows, more than one paint interval's worth once the first row sleeps.
        constexpr int Lines = 250;
        QJsonArray reply;
        for (int i = 0; i < Lines; ++i)
            reply.append(QJsonObject{{"STR101", QString::number(i)}, {"STR102", "20260315"}, {"INT103", 1},
                                     {"INT104", i + 1}});
        QTemporaryDir dir;
        TestSupport::writeFile(dir.filePath("CBS123.json"),
                               QJsonDocument(QJsonObject{{"replies", QJsonArray{QJsonObject{{"rows", reply}}}}})
                                   .toJson());
        QVERIFY(server.startForStation(dir.path(), envPath(), {}, 5));
        TfrmCommDown f;
        f.show();
        f.edtMpYmd->setDate(QDate(2026, 3, 15));
        tick(f, {"Meat_Chk"});
        // A second connection outside the download's own. A count taken before the commit would
        // not show all 250 rows.
        QSqlDatabase other = db->openSecond(QStringLiteral("watcher"));
        // -1 means the timer has not run yet. -2 means its query failed.
        int seenByTimer = -1;
        int paints = 0, paintsInside = -1;
        struct PaintCounter : QObject {
            int *paints;
            explicit PaintCounter(int *p) : paints(p) {}
            bool eventFilter(QObject *, QEvent *e) override
            {
                if (e->type() == QEvent::Paint)
                    ++*paints;
                return false;
            }
        } counter(&paints);
        f.Gauge3->installEventFilter(&counter);
        QObject::connect(f.Gauge3, &QProgressBar::valueChanged, &f, [&](int value) {
            // Value 1 is set after the first row. The paint count starts here, so only paints made
            // during the rows are counted.
            if (value == 1) {
                paints = 0;
                // Due at once; the rows then take longer than the repaint interval.
                QTimer::singleShot(0, &f, [&] {
                    QSqlQuery q(other);
                    seenByTimer = q.exec("SELECT COUNT(*) FROM plnt100") && q.next() ? q.value(0).toInt() : -2;
                });
                // Holds up the rows for 150 ms, so the zero-delay timer has been due for most of
                // the run.
                QThread::msleep(150);
            }
            if (value == Lines)
                paintsInside = paints;  // the last row is written, the transaction still open
        });
        press(f);
        // The timer may fire only after press() returns, so this waits for it.
        QTRY_VERIFY(seenByTimer != -1);
        // Seeing all 250 rows shows the timer ran only after the commit.
        QCOMPARE(seenByTimer, Lines);
        QCOMPARE(DialogScript::shownLines(), Complete);
        // A paint between the first and last row shows the gauge kept repainting while other
        // handlers were held back.
        QVERIFY(paintsInside > 0);
    }

    // A failing service shows the server's message (or that there is nothing to receive); the run goes on.
    void failingService_data()
    {
        QTest::addColumn<QString>("check");
        QTest::addColumn<QString>("service");
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("shown");
        // Kinds that make a single request. Items and customers skip failures without a box and
        // are tested separately.
        const QList<std::array<const char *, 3>> kinds{{"Comm_Chk", "CBZ101", "plntcomm"},
                                                       {"Meat_Chk", "CBS123", "plnt100"},
                                                       {"Dae_Chk", "CBG436_01", "plntdaecd"},
                                                       {"Brand_Chk", "CBG435", "plntbrand"},
                                                       {"MeatIn_Chk", "CBJ223", "plntmeatin"}};
        for (const auto &k : kinds) {
            QTest::addRow("%s with message", k[1]) << k[0] << k[1] << k[2] << "작업지시 자료 조회 오류 (서버 점검중)"
                                                   << "작업지시 자료 조회 오류 (서버 점검중)";
            // An empty server message gives the dialog's own "nothing to receive" line instead.
            QTest::addRow("%s without message", k[1]) << k[0] << k[1] << k[2] << "" << "수신할 자료가 없습니다.";
        }
    }
    void failingService()
    {
        QFETCH(QString, check);
        QFETCH(QString, service);
        QFETCH(QString, table);
        QFETCH(QString, message);
        QFETCH(QString, shown);
        // The --fail rule makes the service answer with an error carrying the given message.
        QVERIFY(startServer({"--fail", service + "=" + message}));
        TfrmCommDown f;
        f.show();
        f.edtMpYmd->setDate(QDate(2026, 3, 15));
        // Customers are ticked too, so the run is seen storing another kind whether that kind
        // comes before or after the failing one.
        tick(f, {check, "Cust_Chk"});
        press(f);
        // One box for the failure, whose second line is empty, then the words for a run with
        // misses.
        QCOMPARE(DialogScript::shownLines(), QStringList({shown, QString()}) + Missed);
        QCOMPARE(TestSupport::scalar("SELECT COUNT(*) FROM " + table).toInt(), 0);
        QCOMPARE(rows(CustSql), CustRows);  // the next kind still runs
        // Unlike a broken call, a service error still saves the date.
        QCOMPARE(savedDate(), QStringLiteral("20260315"));
    }

    // Items and customers pass over a failing group or kind without a message and ask the next one; the last word
    // then says that some data did not come. A group answered with no rows is no miss.
    void itemsAndCustomersSkipFailures_data()
    {
        QTest::addColumn<QStringList>("rules");
        QTest::addColumn<QStringList>("items");
        QTest::addColumn<QStringList>("customers");
        // #2 marks the second call. For items that is group 02, so ItemRows[2] is missing. For
        // customers it is kind S02, so 2000001 is missing, and that failure has an empty message.
        QTest::newRow("an item group failed") << QStringList{"--fail", "CBG123#2=품목 오류"}
                                              << QStringList{ItemRows[0], ItemRows[1], ItemRows[3]} << CustRows;
        QTest::newRow("a customer kind failed") << QStringList{"--fail", "CBG223_01#2="} << ItemRows
                                                << QStringList{CustRows[0], CustRows[1], CustRows[3]};
    }
    void itemsAndCustomersSkipFailures()
    {
        QFETCH(QStringList, rules);
        QFETCH(QStringList, items);
        QFETCH(QStringList, customers);
        QVERIFY(startServer(rules));
        TfrmCommDown f;
        f.show();
        tick(f, {"Item_Chk", "Cust_Chk"});
        press(f);
        QCOMPARE(DialogScript::shownLines(), Missed);
        // Every group and kind is still asked after the failure.
        QCOMPARE(server.requestLines(), ItemRequests + CustomerRequests);
        QCOMPARE(rows(ItemSql), items);
        QCOMPARE(rows(CustSql), customers);
    }

    // No usable answer: the operator is told within the call's time-out, nothing of the kind is written and
    // the date is not saved.
    void brokenCall_data()
    {
        QTest::addColumn<QString>("check");
        QTest::addColumn<QStringList>("rules");
        QTest::addColumn<QString>("reason");
        QTest::addColumn<QString>("table");
        const QString late = QStringLiteral("서버의 응답 시간이 초과되었습니다.");
        const QString closed = QStringLiteral("서버와의 연결이 끊어졌습니다.");
        // Each delay is 30 seconds, far past the 1-second call time-out the test sets.
        QTest::newRow("common codes late") << "Comm_Chk" << QStringList{"--delay", "CBZ101=30000"} << late << "plntcomm";
        QTest::newRow("items late in the second group")
            << "Item_Chk" << QStringList{"--delay", "CBG123#2=30000"} << late << "plntitem WHERE ds_gubun <> '01'";
        QTest::newRow("work orders late") << "Meat_Chk" << QStringList{"--delay", "CBS123=30000"} << late << "plnt100";
        QTest::newRow("customers late in the first kind")
            << "Cust_Chk" << QStringList{"--delay", "CBG223_01#1=30000"} << late << "plntcust";
        QTest::newRow("mappings late") << "Dae_Chk" << QStringList{"--delay", "CBG436_01=30000"} << late << "plntdaecd";
        QTest::newRow("brands late") << "Brand_Chk" << QStringList{"--delay", "CBG435=30000"} << late << "plntbrand";
        QTest::newRow("purchases late") << "MeatIn_Chk" << QStringList{"--delay", "CBJ223=30000"} << late
                                        << "plntmeatin";
        QTest::newRow("work orders dropped") << "Meat_Chk" << QStringList{"--drop", "CBS123"} << closed << "plnt100";
        // #3 is the third customer kind, S03. Only its rows, with key 3, are checked to be absent.
        QTest::newRow("customers dropped in the third kind")
            << "Cust_Chk" << QStringList{"--drop", "CBG223_01#3"} << closed << "plntcust WHERE cust_key = '3'";
    }
    void brokenCall()
    {
        QFETCH(QString, check);
        QFETCH(QStringList, rules);
        QFETCH(QString, reason);
        QFETCH(QString, table);
        // A call time-out of 1 second in tmax.env.
        QVERIFY(startServer(rules, 1));
        TfrmCommDown f;
        f.show();
        f.edtMpYmd->setDate(QDate(2026, 3, 15));
        // Brands come after every kind here except carcass purchases, so an empty plntbrand shows
        // that the run stopped.
        tick(f, {check, "Brand_Chk"});
        QElapsedTimer clock;
        clock.start();
        press(f);
        QVERIFY2(clock.elapsed() < 10000, "told within the time-out, not after the server's answer");
        const QStringList lines = DialogScript::shownLines();
        // Exactly one box with two lines. No final words follow, because the run was cut short.
        QCOMPARE(lines.size(), 2);
        QCOMPARE(lines.value(0), QStringLiteral("자료수신중에 오류가 발생 하였습니다."));
        QVERIFY2(lines.value(1).startsWith(reason), qPrintable(lines.value(1)));
        QCOMPARE(TestSupport::scalar("SELECT COUNT(*) FROM " + table).toInt(), 0);
        if (check != QLatin1String("MeatIn_Chk"))  // carcass purchases come after brands
            QCOMPARE(TestSupport::scalar("SELECT COUNT(*) FROM plntbrand").toInt(), 0);  // the run ended
        // A broken call leaves the date unsaved.
        QCOMPARE(savedDate(), QString());
        QVERIFY(f.isVisible());
        QVERIFY(f.DataDownLoad->isEnabled());
    }

    void serverNotReachable_data()
    {
        QTest::addColumn<QString>("method");
        QTest::addColumn<QStringList>("upEntries");    // entries pointing at the double
        QTest::addColumn<QStringList>("downEntries");  // entries pointing at a closed port
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<bool>("downloaded");
        // %1 is the entry's name. The "entry missing" row shows it empty.
        const QString notFound = QStringLiteral("[%1] TMAX Server를 찾을수 없습니다.");
        QTest::newRow("closed port") << "" << QStringList{} << QStringList{"DIZIZIZ2"}
                                     << QStringList{notFound.arg("DIZIZIZ2"), ""} << false;
        QTest::newRow("entry missing") << "" << QStringList{"OTHER"} << QStringList{}
                                       << QStringList{"[DIZIZIZ2] TMAX 서버 항목이 없습니다.\r\r(ENV)", notFound.arg(""), ""}
                                       << false;
        // With ConnectMethod VPN, the VPN-DIZIZIZ2 entry (pointing at the double) is used in place
        // of the plain one (pointing at a closed port).
        QTest::newRow("VPN") << "VPN" << QStringList{"VPN-DIZIZIZ2"} << QStringList{"DIZIZIZ2"} << QStringList{}
                             << true;
        // The check for VPN is case-sensitive in effect: "vpn" uses the plain entry, which points
        // at the closed port.
        QTest::newRow("vpn in lower case takes the plain entry")
            << "vpn" << QStringList{"VPN-DIZIZIZ2"} << QStringList{"DIZIZIZ2"}
            << QStringList{notFound.arg("DIZIZIZ2"), ""} << false;
    }
    void serverNotReachable()
    {
        QFETCH(QString, method);
        QFETCH(QStringList, upEntries);
        QFETCH(QStringList, downEntries);
        QFETCH(QStringList, shown);
        QFETCH(bool, downloaded);
        // start() is used here rather than startForStation(), because tmax.env is built by hand
        // below.
        QVERIFY2(server.start(fixtures()), qPrintable(server.error()));
        ConnectMethod = method;
        QByteArray env;
        // writeEnv writes a whole file, so each group of entries goes to a scratch file first and
        // is then appended. This lets entries point at different ports.
        const auto add = [&](const QStringList &entries, quint16 port) {
            const QString part = station->filePath(QStringLiteral("part.env"));
            CentralServerDouble::writeEnv(part, entries, port, 1);
            QFile f(part);
            f.open(QIODevice::ReadOnly);
            env += f.readAll();
        };
        add(upEntries, server.port());
        add(downEntries, CentralServerDouble::closedPort());
        TestSupport::writeFile(envPath(), env);
        TfrmCommDown f;
        f.show();
        f.edtMpYmd->setDate(QDate(2026, 3, 15));
        tick(f, {"Brand_Chk"});
        QElapsedTimer clock;
        clock.start();
        press(f);
        QVERIFY(clock.elapsed() < 10000);
        QCOMPARE(DialogScript::shownLines(),
                 QStringList(shown).replaceInStrings("ENV", envPath()) + (downloaded ? Complete : QStringList()));
        // When no server can be reached, the dialog closes.
        QCOMPARE(f.isVisible(), downloaded);
        QCOMPARE(rows(BrandSql), downloaded ? BrandRows : QStringList());
        QCOMPARE(savedDate(), downloaded ? QStringLiteral("20260315") : QString());
    }

    // No tmax.env is written and no double is started.
    void noEnvironmentFile()
    {
        TfrmCommDown f;
        f.show();
        press(f);
        // Two boxes: the missing file, then the unreachable server with an empty entry name.
        QCOMPARE(DialogScript::shownLines(),
                 (QStringList{QStringLiteral("[DIZIZIZ2] TMAX 서버 설정 파일이 없습니다.\r\r(%1)").arg(envPath()),
                              "[] TMAX Server를 찾을수 없습니다.", ""}));
        QVERIFY(!f.isVisible());
    }

    // A database error rolls back what the kind wrote in its transaction; the run goes on with the next kind. A text
    // longer than its column is such an error on both engines, named in Korean with its row and column.
    void databaseError_data()
    {
        QTest::addColumn<QString>("check");
        QTest::addColumn<QStringList>("setup");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<int>("calls");        // requests of the kind
        QTest::addColumn<QStringList>("reply");  // service, field, value: the first row of its fixture's reply changed
        QTest::addColumn<QString>("reason");     // the second line; empty: the database's text
        QTest::newRow("work orders: a cancelled line with the key of the second")
            << "Meat_Chk"
            << QStringList{"INSERT INTO plnt100 (coop, mp_ymd, mp_no, mp_seq, bill_gbn, item_cd) "
                           "VALUES ('1859', '20260315', 1, 2, '2', 'OLD')"}
            << "지시작업 항목을 수신하는 중 오류가 발생 하였습니다." << "SELECT mp_seq, bill_gbn, item_cd FROM plnt100"
            << QStringList{"2|2|OLD"} << 1 << QStringList{} << "";
        QTest::newRow("items: the second item of the first group fails, no later group is asked")
            << "Item_Chk" << QStringList{"CREATE UNIQUE INDEX ux_test_item ON plntitem (nm_pum)"}
            << "품명 항목을 수신하는 중 오류가 발생 하였습니다." << "SELECT cd_item FROM plntitem" << QStringList{} << 1
            << QStringList{} << "";
        QTest::newRow("customers: the second kind fails, the third is still asked")
            << "Cust_Chk"
            << QStringList{"CREATE UNIQUE INDEX ux_test_cust ON plntcust (cust_nm)",
                           "INSERT INTO plntcust (cust_cd, cust_key, cust_nm) VALUES ('9999999', '2', '국군복지단')"}
            << "거래처코드 항목을 수신하는 중 오류가 발생 하였습니다." << "SELECT cust_cd, cust_key FROM plntcust ORDER BY cust_cd"
            << QStringList{"1000001|1", "1000002|1", "3001|3", "9999999|2"} << 3 << QStringList{} << "";
        // 101 characters, one over the 100-character columns named in the reasons.
        const QString long101 = QString(101, QChar(0xAC00));  // 101 Hangul syllables
        QTest::newRow("items: a long name past its column, no later group is asked")
            << "Item_Chk" << QStringList{} << "품명 항목을 수신하는 중 오류가 발생 하였습니다."
            << "SELECT cd_item FROM plntitem" << QStringList{} << 1 << QStringList{"CBG123", "STR103", long101}
            << "품목 100001: nm_item_l의 값이 101자로, 칸의 크기(100자)를 넘습니다.";
        // Customer 1000001 is the first row of kind 1. The whole kind rolls back, including
        // 1000002, while kinds 2 and 3 are stored.
        QTest::newRow("customers: a long name in the first kind, the others still come")
            << "Cust_Chk" << QStringList{} << "거래처코드 항목을 수신하는 중 오류가 발생 하였습니다."
            << "SELECT cust_cd, cust_key FROM plntcust ORDER BY cust_cd" << QStringList{"2000001|2", "3001|3"} << 3
            << QStringList{"CBG223_01", "STR102", long101}
            << "거래처 1000001: cust_nm의 값이 101자로, 칸의 크기(100자)를 넘습니다.";
        QTest::newRow("work orders: an item name past its column")
            << "Meat_Chk" << QStringList{} << "지시작업 항목을 수신하는 중 오류가 발생 하였습니다."
            << "SELECT mp_seq FROM plnt100" << QStringList{} << 1 << QStringList{"CBS123", "STR114", long101}
            << "작업지시 20260315 1-1: item_nm의 값이 101자로, 칸의 크기(100자)를 넘습니다.";
        QTest::newRow("carcass purchases: a carcass number past its column")
            << "MeatIn_Chk" << QStringList{} << "지육구매 항목을 수신하는 중 오류가 발생 하였습니다."
            << "SELECT meat_no FROM plntmeatin" << QStringList{} << 1
            << QStringList{"CBJ223", "STR110", "123456789012345678901"}
            << "지육구매 123456789012345678901: meat_no의 값이 21자로, 칸의 크기(20자)를 넘습니다.";
    }
    void databaseError()
    {
        QFETCH(QString, check);
        QFETCH(QStringList, setup);
        QFETCH(QString, message);
        QFETCH(QString, sql);
        QFETCH(QStringList, expected);
        QFETCH(int, calls);
        QFETCH(QStringList, reply);
        QFETCH(QString, reason);
        // Setup statements run directly on the test connection, before the double starts.
        for (const QString &s : setup) {
            QSqlQuery q(Db::connection());
            QVERIFY2(q.exec(s), qPrintable(q.lastError().text()));  // plain statements (DDL is not prepared)
        }
        QTemporaryDir changed;
        QString from = fixtures();
        // The fixtures are copied and changed only when the row names a reply. Otherwise the
        // shared fixtures are used.
        if (!reply.isEmpty()) {
            QVERIFY(changeFirstRow(changed, reply[0], reply[1], reply[2]));
            from = changed.path();
        }
        QVERIFY(server.startForStation(from, envPath()));
        TfrmCommDown f;
        f.show();
        f.edtMpYmd->setDate(QDate(2026, 3, 15));
        // Brands come after every kind tested here, so stored brands show the run went on past the
        // error.
        tick(f, {check, "Brand_Chk"});
        press(f);
        const QStringList lines = DialogScript::shownLines();
        // Four lines: the error box's two lines, then the words for a run with misses.
        QCOMPARE(lines.size(), 4);
        QCOMPARE(lines.value(0), message);
        if (reason.isEmpty())
            QVERIFY(!lines.value(1).isEmpty());  // the database's text
        else
            QCOMPARE(lines.value(1), reason);
        QCOMPARE(lines.mid(2), Missed);
        QCOMPARE(rows(sql), expected);
        int asked = 0;
        // Counts every request except the brand one, which gives the number of calls made for the
        // tested kind.
        for (const RecordedRequest &r : server.requests())
            asked += r.service != QLatin1String("CBG435");
        QCOMPARE(asked, calls);
        QCOMPARE(rows(BrandSql), BrandRows);
        QCOMPARE(savedDate(), QStringLiteral("20260315"));
    }

    // A number the central server sends is read exactly and checked against its column before the kind is written:
    // one that does not fit (past an integer's 32 bits or numeric(12,3)'s nine digits before the point, more decimals
    // than the column keeps) is refused as an over-long text is, naming the row and the column, alike on both
    // engines; the kind's rows are not stored. The largest value that fits is stored exactly; an integer column takes
    // the number cut toward zero.
    void numbersPastTheirColumns_data()
    {
        QTest::addColumn<QString>("check");
        QTest::addColumn<QString>("service");
        QTest::addColumn<QString>("field");
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("stored");  // what sql reads when the number fits
        QTest::addColumn<QString>("reason");  // the refusal's second line; empty: the number fits
        // Cast to text so the comparison sees the stored decimal exactly, not a double read back.
        const QString qtyBox = "SELECT CAST(qty_box AS VARCHAR) FROM plntitem WHERE cd_item = '100001'";
        const QString wegEach = "SELECT CAST(weg_each AS VARCHAR) FROM plntitem WHERE cd_item = '100001'";
        const QString intRange = "이 칸의 범위(-2147483648 ~ 2147483647)를 넘습니다.";
        const QString kgRange = "이 칸의 범위(-999999999.999 ~ 999999999.999)를 넘습니다.";
        const auto item = [&](const char *name, const char *field, double value, const QString &sql,
                              const QString &stored, const QString &reason) {
            QTest::newRow(name) << "Item_Chk" << "CBG123" << field << value << sql << stored << reason;
        };
        // The value in the reason uses the short exponent form, for example 1e20 appears as 1e+20.
        item("items: quantity 1e20", "DBL120", 1e20, qtyBox, "", "품목 100001: qty_box의 값(1e+20)" + intRange);
        item("items: quantity 3e9", "DBL120", 3e9, qtyBox, "", "품목 100001: qty_box의 값(3e+09)" + intRange);
        item("items: quantity 5e9", "DBL120", 5e9, qtyBox, "", "품목 100001: qty_box의 값(5e+09)" + intRange);
        item("items: quantity -3e9", "DBL120", -3e9, qtyBox, "", "품목 100001: qty_box의 값(-3e+09)" + intRange);
        item("items: quantity 1e13", "DBL120", 1e13, qtyBox, "", "품목 100001: qty_box의 값(1e+13)" + intRange);
        item("items: the largest quantity", "DBL120", 2147483647, qtyBox, "2147483647", "");
        // -2147483648.9 is cut toward zero to -2147483648, the smallest 32-bit integer, so it
        // fits.
        item("items: the smallest quantity, cut toward zero", "DBL120", -2147483648.9, qtyBox, "-2147483648", "");
        item("items: production number 1e13", "DBL145", 1e13, "SELECT prod_no FROM plntitem", "",
             "품목 100001: prod_no의 값(1e+13)" + intRange);
        item("items: weight 1e13", "DBL136", 1e13, wegEach, "", "품목 100001: weg_each의 값(1e+13)" + kgRange);
        item("items: weight 1e20", "DBL136", 1e20, wegEach, "", "품목 100001: weg_each의 값(1e+20)" + kgRange);
        // 1e9 has ten digits before the point, one more than numeric(12,3) keeps.
        item("items: weight of ten digits", "DBL136", 1e9, wegEach, "", "품목 100001: weg_each의 값(1e+09)" + kgRange);
        // 2.3455 has four decimals, one more than the column keeps.
        item("items: weight past the gram", "DBL146", 2.3455, "SELECT pee_weg FROM plntitem", "",
             "품목 100001: pee_weg의 값(2.3455)이 칸의 소수 자릿수(3자리)를 넘습니다.");
        item("items: the largest weight", "DBL136", 999999999.999, wegEach, "999999999.999", "");
        item("items: the smallest weight", "DBL136", -999999999.999, wegEach, "-999999999.999", "");
        QTest::newRow("work orders: weight 1e13")
            << "Meat_Chk" << "CBS123" << "DBL109" << 1e13 << "SELECT weg_item FROM plnt100" << ""
            << "작업지시 20260315 1-1: weg_item의 값(1e+13)" + kgRange;
        QTest::newRow("work orders: the largest weight")
            << "Meat_Chk" << "CBS123" << "DBL109" << 999999999.999
            << "SELECT CAST(weg_item AS VARCHAR) FROM plnt100 WHERE mp_seq = 1" << "999999999.999" << "";
        QTest::newRow("carcass purchases: weight 5e9")
            << "MeatIn_Chk" << "CBJ223" << "DBL112" << 5e9 << "SELECT work_qty FROM plntmeatin" << ""
            << "지육구매 0012: work_qty의 값(5e+09)" + kgRange;
        QTest::newRow("carcass purchases: amount 1e13")
            << "MeatIn_Chk" << "CBJ223" << "DBL113" << 1e13 << "SELECT money1 FROM plntmeatin" << ""
            << "지육구매 0012: money1의 값(1e+13)이 칸의 범위(-9999999999999.99 ~ 9999999999999.99)를 넘습니다.";
        // 0.125 has three decimals, and money2 keeps two.
        QTest::newRow("carcass purchases: amount past the cent")
            << "MeatIn_Chk" << "CBJ223" << "DBL114" << 0.125 << "SELECT money2 FROM plntmeatin" << ""
            << "지육구매 0012: money2의 값(0.125)이 칸의 소수 자릿수(2자리)를 넘습니다.";
        QTest::newRow("carcass purchases: the largest amount")
            << "MeatIn_Chk" << "CBJ223" << "DBL113" << 9999999999999.99
            << "SELECT CAST(money1 AS VARCHAR) FROM plntmeatin WHERE meat_no = '0012'" << "9999999999999.99" << "";
    }
    void numbersPastTheirColumns()
    {
        QFETCH(QString, check);
        QFETCH(QString, service);
        QFETCH(QString, field);
        QFETCH(double, value);
        QFETCH(QString, sql);
        QFETCH(QString, stored);
        QFETCH(QString, reason);
        QTemporaryDir changed;
        // The number goes into the first row of the service's first reply as a JSON double.
        QVERIFY(changeFirstRow(changed, service, field, value));
        QVERIFY(server.startForStation(changed.path(), envPath()));
        TfrmCommDown f;
        f.show();
        f.edtMpYmd->setDate(QDate(2026, 3, 15));
        tick(f, {check});
        press(f);
        const QStringList lines = DialogScript::shownLines();
        // An empty reason means the value fits: the run completes and the exact stored text is
        // checked.
        if (reason.isEmpty()) {
            QCOMPARE(lines, Complete);
            QCOMPARE(rows(sql), QStringList{stored});
            return;
        }
        // Each kind's failure box has its own first line.
        const QString heading = check == "Item_Chk"   ? "품명 항목을 수신하는 중 오류가 발생 하였습니다."
                                : check == "Meat_Chk" ? "지시작업 항목을 수신하는 중 오류가 발생 하였습니다."
                                                      : "지육구매 항목을 수신하는 중 오류가 발생 하였습니다.";
        QCOMPARE(lines, (QStringList{heading, reason} + Missed));
        QCOMPARE(rows(sql), QStringList{});  // nothing of the kind is stored
    }

    // The types the download checks numbers against are the server database's own.
    void numberTypesAreTheSchemas()
    {
        QFETCH_GLOBAL(QString, engine);
        if (engine != QLatin1String("postgres"))
            QSKIP("SQLite keeps no numeric precision");
        // Integer columns read as "0,0", so DownloadNumberTypes must give (0, 0) for them. Numeric
        // columns read as "precision,scale".
        const QStringList schema = rows(
            "SELECT table_name || '.' || column_name, CASE WHEN data_type = 'integer' THEN '0,0' ELSE "
            "numeric_precision || ',' || numeric_scale END FROM information_schema.columns "
            "WHERE data_type IN ('integer', 'numeric') AND table_name IN ('plntitem', 'plntmeatin', 'plnt100')");
        const QHash<QString, QPair<int, int>> types = DownloadNumberTypes();
        // Every column the download knows must match the schema. Schema columns it does not list
        // are not checked.
        for (auto it = types.begin(); it != types.end(); ++it)
            QVERIFY2(schema.contains(QStringLiteral("%1|%2,%3").arg(it.key()).arg(it->first).arg(it->second)),
                     qPrintable(it.key()));
    }

    // A database file the station may not write: every kind fails alike; the operator gets one box, saying so in
    // Korean on both lines, not one per kind.
    void readOnlyDatabaseOneBox()
    {
        QFETCH_GLOBAL(QString, engine);
        if (engine != QLatin1String("sqlite"))
            QSKIP("a database file");
        QVERIFY(startServer());
        QVERIFY(db->makeReadOnly());
        TfrmCommDown f;
        f.show();
        f.edtMpYmd->setDate(QDate(2026, 3, 15));
        tick(f, AllChecks);
        press(f);
        // Exactly two lines: one box for the whole run, and no final words after it.
        QCOMPARE(DialogScript::shownLines(), (QStringList{"데이터베이스가 읽기 전용입니다. 저장할 수 없습니다.",
                                                          "데이터베이스에 쓸 권한이 없습니다. 전산실에 문의하십시오. ("
                                                              + Db::location() + ")"}));
    }

    // The sizes the download checks texts against are the server database's own.
    void textSizesAreTheSchemas()
    {
        QFETCH_GLOBAL(QString, engine);
        if (engine != QLatin1String("postgres"))
            QSKIP("SQLite keeps no text size");
        // Text columns with their maximum lengths, keyed "table.column".
        const QStringList schema = rows(
            "SELECT table_name || '.' || column_name, character_maximum_length FROM information_schema.columns "
            "WHERE data_type = 'character varying' AND table_name IN "
            "('plntcomm', 'plntitem', 'plntcust', 'plntdaecd', 'plntbrand', 'plntmeatin', 'plnt100')");
        const QHash<QString, int> sizes = DownloadTextSizes();
        // Every size the download knows must equal the column's length in the schema. Columns it
        // does not list are not checked.
        for (auto it = sizes.begin(); it != sizes.end(); ++it)
            QVERIFY2(schema.contains(it.key() + '|' + QString::number(it.value())), qPrintable(it.key()));
    }

    void closeButton()
    {
        TfrmCommDown f;
        f.show();
        QTest::mouseClick(f.btnClose, Qt::LeftButton);
        QVERIFY(!f.isVisible());
    }
};

// Builds the test's application and runs every slot. The moc include is needed because
// TestDownload declares Q_OBJECT in this file.
QTEST_MAIN(TestDownload)
#include "tst_download.moc"
