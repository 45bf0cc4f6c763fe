// The upload dialog against the central-server double over TCP, on both engines.
#include "CentralServerDouble.h"
#include "TestSupport.h"
#include "common/DMF.h"
#include "common/Dialogs.h"
#include "common/Paths.h"
#include "exchange/Atmi.h"
#include "exchange/UpLoad.h"
#include "exchange/so_tmax.h"
#include "platform/Database.h"
#include "platform/IniFile.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QtTest>

namespace {
// The date every fixture row carries by default; open sets the dialog to the same day.
const QString Ymd = QStringLiteral("20260315");
// Shown first when a call fails, followed on the next line by the reason in brackets.
const QString SendFailed = QStringLiteral("송신 처리중 오류가 발생 하였습니다.");
// Nothing and Nothing2 come as a pair from each sender that reports an empty result while sent
// rows are left out.
const QString Nothing = QStringLiteral("상단으로 전송되어진 자료가 없습니다.");
const QString Nothing2 = QStringLiteral("[전송된 자료도 포함]을 체크후에 다시 하여 보십시오.");
// The run's closing summary when every kind run had nothing to send, when some had, when a kind failed and when
// all went; its second line names every kind run.
const QString NoneOnDate = QStringLiteral("선택한 일자에 전송할 자료가 없습니다.");
const QString SomeEmpty = QStringLiteral("전송할 자료가 없는 항목이 있습니다.");
const QString SomeFailed = QStringLiteral("전송하지 못한 항목이 있습니다.");
const QString AllSent = QStringLiteral("자료를 모두 전송하였습니다.");
const QString Bar1 = QStringLiteral("260315010210000100123456");  // a 24-character product barcode
// Used as the barcode of parts with save kind "2"; the entries show it in STR020, with STR016 left
// as a blank.
const QString Tag1 = QStringLiteral("4100000000001");

// The object names of the twelve kind check boxes, Send1_Chk to Send12_Chk, in order.
QStringList allChecks()
{
    QStringList out;
    for (int i = 1; i <= 12; ++i)
        out << QStringLiteral("Send%1_Chk").arg(i);
    return out;
}

// The 22 field names of one production entry in request order; INT005, at index 3, carries the
// counter the tests check.
const QStringList ProdFields{"INT001", "STR002", "INT003", "INT005", "STR006", "STR007", "INT008", "DBL009",
                             "STR010", "STR011", "STR012", "STR013", "STR014", "STR015", "STR016", "INT017",
                             "STR018", "STR019", "STR020", "STR021", "STR091", "STR092"};

// One production entry from its 22 values separated by '|', STR100 "I01" after the first entry's fields.
QString entry(const QString &values, bool first = false)
{
    // Missing values become empty strings through value(i), so "||" in an expected entry stands
    // for an empty field.
    const QStringList v = values.split(QLatin1Char('|'));
    QStringList parts;
    for (int i = 0; i < ProdFields.size(); ++i)
        parts << ProdFields.at(i) + QLatin1Char('=') + v.value(i);
    // In a request the 22 fields of the first entry are followed by STR100=I01, which puts STR100
    // at index 22 of the recorded fields.
    if (first)
        parts << QStringLiteral("STR100=I01");
    return parts.join(QLatin1Char(' '));
}

// The request as "SERVICE NAME=value ..." with DBL values in their shortest form.
QString lineOf(const RecordedRequest &r)
{
    // DBL values are printed with up to 15 significant digits, so a recorded 30.0 or 30 both
    // compare as "30", however the dialog formatted them.
    QStringList parts{r.service};
    for (const auto &f : r.fields)
        parts << f.first + QLatin1Char('=')
                     + (f.first.startsWith(QLatin1String("DBL")) ? QString::number(f.second.toDouble(), 'g', 15)
                                                                 : f.second);
    return parts.join(QLatin1Char(' '));
}

bool insert(const QString &table, const QVariantMap &defaults, const QVariantMap &values)
{
    // The given values override the defaults key by key.
    QVariantMap v = defaults;
    for (auto it = values.begin(); it != values.end(); ++it)
        v.insert(it.key(), it.value());
    QStringList cols, marks;
    // Columns and named placeholders come from the same map in its sorted key order, so each :key
    // binds its own value.
    for (auto it = v.begin(); it != v.end(); ++it)
        cols << it.key(), marks << QLatin1Char(':') + it.key();
    // Returns false when the statement fails; the tests wrap every call in QVERIFY.
    return TestSupport::exec(
        QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(table, cols.join(", "), marks.join(", ")), v);
}

// A deboned part (plnt110) of the date, valid, unsent.
bool part(const QVariantMap &values)
{
    // The defaults make a part that the special-meat sender takes, and each test overrides only
    // what it varies. The row is valid, gubun 1, bar kind 02 and item 100001, not taken in and
    // unsent. specialMeat shows a changed date, gubun 3, bar kind 04, item 300001 or bill kind 2
    // each keep a part out.
    return insert(QStringLiteral("plnt110"),
                  {{"coop", "1859"},      {"mp_ymd", Ymd},     {"mp_no", 1},         {"mp_seq", 1},
                   {"mp_seq1", 1},        {"mp_seq2", 0},      {"gubun", "1"},       {"save_gubun", "1"},
                   {"bill_gbn", "1"},     {"item_cd", "100001"}, {"barcode", Bar1},  {"work_line", "22"},
                   {"meat_no", 501},      {"pum_cd", "01"},    {"grade", "1+"},      {"qty_item", "10.000"},
                   {"class_cd", "410012345678"}, {"bar_gubun", "02"}, {"bal_yn", "N"}, {"work_yn", "N"},
                   {"trans_yn", "N"},     {"user_id", "1001"}},
                  values);
}

// A cut piece (plnt121) of the date, valid, unpacked, unsent.
bool piece(const QVariantMap &values)
{
    return insert(QStringLiteral("plnt121"),
                  {{"coop", "1859"},   {"chop_ymd", Ymd},       {"chop_no", 1},         {"chop_seq", 1},
                   {"chop_seq1", 1},   {"work_line", 31},       {"gubun", "2"},         {"bill_gbn", "1"},
                   {"barcode", Bar1},  {"bar_gubun", "06"},     {"pum_cd", "01"},       {"item_cd", "500001"},
                   {"grade", "1"},     {"work_qty", "2.000"},   {"real_work_qty", "2.050"},
                   {"lot_ymd_no", "L2026031501"}, {"pack_yn", "N"}, {"delivery_yn", "N"}, {"trans_yn", "N"},
                   {"user_id", "1001"}},
                  values);
}

// The work-order line whose values the entries copy (P1, 국내산, 02, K01); the default brand is blank
// and goes out as "10024".
bool order(const QVariantMap &values)
{
    return insert(QStringLiteral("plnt100"),
                  {{"coop", "1859"}, {"mp_ymd", Ymd},     {"mp_no", 1},        {"mp_seq", 1},      {"bill_gbn", "1"},
                   {"item_cd", "100001"}, {"purpose", "P1"}, {"wonsan", "국내산"}, {"brand", ""},
                   {"pum_cd1", "02"}, {"buy_cust_nm", "K01"}, {"weg_item", "0"}},
                  values);
}

// An item master row: divvalue is the piece weight and divlogic the counting rule, as in
// pieceCount. ds_apply "N" keeps the item's lines out of the daily summary.
bool item(const QString &code, const QString &name, const QString &divvalue, const QString &divlogic,
          const QString &apply = QStringLiteral("Y"))
{
    return insert(QStringLiteral("plntitem"), {},
                  {{"ds_gubun", "01"}, {"ds_item1", "11"}, {"ds_item2", "22"}, {"cd_item", code},
                   {"nm_item_l", name}, {"divvalue", divvalue}, {"divlogic", divlogic}, {"ds_apply", apply}});
}

// Each row comes back as its columns joined by '|', as the expected lists show.
QStringList column(const QString &sql) { return TestSupport::rows(sql); }
}

// Each test runs once per database engine, with its own database, station directory and ini file
// made in init. The tests drive the dialog through real clicks, then compare what the double
// recorded, what the dialog showed and what the tables hold.
class TestUpload : public QObject {
    Q_OBJECT
    std::unique_ptr<TestSupport::ScopedDatabase> db;
    // The station directory is the program directory during a test, so tmax.env and the program
    // ini both live in it and vanish with it.
    std::unique_ptr<QTemporaryDir> station;
    CentralServerDouble server;

    QString fixtures() const { return QStringLiteral(QT_TESTCASE_SOURCEDIR "/doubles/centralserver/fixtures"); }
    QString envPath() const { return station->filePath(QStringLiteral("tmax.env")); }
    // The upload writes the chosen date under this key; it is saved even when calls fail, and
    // stays empty when the server was not found.
    QString savedDate() const
    {
        IniFile ini(ProgramIniPath());
        return ini.readString(QStringLiteral("자료다운"), QStringLiteral("날자"));
    }
    // The call time-out defaults to 5; failedCall passes 1 so its late answer fails quickly.
    bool startServer(const QStringList &rules = {}, int callTimeout = 5)
    {
        return server.startForStation(fixtures(), envPath(), rules, callTimeout);
    }
    // The recorded requests as "SERVICE NAME=value" lines, comparable with the entry() strings.
    QStringList requestLines() const
    {
        QStringList out;
        for (const RecordedRequest &r : server.requests())
            out << lineOf(r);
        return out;
    }
    QStringList services() const
    {
        QStringList out;
        for (const RecordedRequest &r : server.requests())
            out << r.service;
        return out;
    }

    // Boxes are toggled by mouse clicks, which, unlike setChecked, emit the click signals the
    // dialog may act on. Disabled boxes are left alone, and a box is clicked only when its state
    // differs from the wanted one.
    static void tick(TfrmCommUp &f, const QStringList &checks, bool includeSent = true)
    {
        for (const QString &name : allChecks()) {
            auto *box = f.findChild<QCheckBox *>(name);
            if (box->isEnabled() && box->isChecked() != checks.contains(name))
                QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(5, box->height() / 2));
        }
        // The include-sent box is brought to the wanted state the same way.
        if (f.TransOkInclud->isChecked() != includeSent)
            QTest::mouseClick(f.TransOkInclud, Qt::LeftButton, {}, QPoint(5, f.TransOkInclud->height() / 2));
    }
    // The cut-piece table back under its name after a test moved it away; false when it was not away.
    static bool restorePieceTable()
    {
        QSqlQuery q(Db::connection());
        return q.exec(QStringLiteral("ALTER TABLE plnt121_away RENAME TO plnt121"));
    }
    // The whole run happens inside the click; every test reads the results right after press
    // returns.
    static void press(TfrmCommUp &f) { QTest::mouseClick(f.DataDownLoad, Qt::LeftButton); }

    // The dialog on the chosen date, shown.
    static void open(TfrmCommUp &f)
    {
        // The date is set after show, replacing the default of today that dialogByLine checks.
        f.show();
        f.edtMpYmd->setDate(QDate(2026, 3, 15));
    }

private Q_SLOTS:
    // Every test runs once for each engine row added here, read with QFETCH_GLOBAL in init.
    void initTestCase_data() { TestSupport::addEngineRows(); }
    void init()
    {
        KALVOR_TEST_INIT();
        QFETCH_GLOBAL(QString, engine);
        db = std::make_unique<TestSupport::ScopedDatabase>(engine);
        QVERIFY2(db->ok(), qPrintable(db->error()));
        station = std::make_unique<QTemporaryDir>();
        // The station directory becomes the program directory, so ProgramIniPath points into it.
        SetProgramDir(station->path());
        TestSupport::writeFile(ProgramIniPath(), "[작업라인]\nLINE=1\n");
        WorkLine = QStringLiteral("1");
        Coop = QStringLiteral("1859");
        UserId = QStringLiteral("1001");
        UserName = QStringLiteral("홍길동");
        // Users 1001 and 1002 give the names the entries carry in STR092, next to the user id in
        // STR091.
        QVERIFY(insert("plntuser", {}, {{"user_id", "1001"}, {"user_nm", "홍길동"}}));
        QVERIFY(insert("plntuser", {}, {{"user_id", "1002"}, {"user_nm", "김철수"}}));
        tpend();
    }
    void cleanup()
    {
        // Renames back any table a test moved away and did not restore before a failed check; when
        // the table is in place the rename fails and is ignored.
        if (db && db->ok()) {  // tables a failed test left moved away
            restorePieceTable();
            QSqlQuery(Db::connection()).exec(QStringLiteral("ALTER TABLE plnt110_away RENAME TO plnt110"));
        }
        // The double is stopped and the session ended before the database goes; the program
        // directory is cleared last.
        server.stop();
        tpend();
        db.reset();
        SetProgramDir(QString());
    }

    // 20.1 kg at 8 kg a piece is 2.51 pieces: 3 rounded, 2 cut, and the weight is sent as is. At
    // 15 kg the weight sent is count × 15. 22.5 kg is 1.5 pieces, rounded half to even to 2 and
    // sent as 30; 37.5 is 2.5, also 2. 7.4 is under half a piece, so 0 and 0; 44.9 cut is 2 and
    // 30. With no piece weight, kilograms are counted; an empty rule rounds, 3.5 to 4.
    void pieceCount_data()
    {
        QTest::addColumn<QString>("weight");
        QTest::addColumn<QString>("divvalue");
        QTest::addColumn<QString>("divlogic");
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("sent");
        QTest::newRow("rounded") << "20.1" << "8" << "1" << 3 << "20.1";
        QTest::newRow("cut") << "20.1" << "8" << "0" << 2 << "20.1";
        QTest::newRow("15 kg: half to even, weight replaced") << "22.5" << "15" << "1" << 2 << "30";
        QTest::newRow("15 kg: half to even downward") << "37.5" << "15" << "1" << 2 << "30";
        QTest::newRow("15 kg: below half a piece") << "7.4" << "15" << "1" << 0 << "0";
        QTest::newRow("15 kg cut") << "44.9" << "15" << "0" << 2 << "30";
        QTest::newRow("no piece weight counts kilograms") << "3.9" << "0" << "0" << 3 << "3.9";
        QTest::newRow("any other rule rounds") << "3.5" << "1" << "" << 4 << "3.5";
    }
    void pieceCount()
    {
        QFETCH(QString, weight);
        QFETCH(QString, divvalue);
        QFETCH(QString, divlogic);
        QFETCH(int, count);
        QFETCH(QString, sent);
        // The Weight::parse results are dereferenced, so every row's text must parse.
        const GroupPieces g = CountGroupPieces(*Weight::parse(weight), *Weight::parse(divvalue), divlogic);
        QCOMPARE(g.count, count);
        QCOMPARE(g.weight, *Weight::parse(sent));
    }

    void dialogByLine_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QList<int>>("enabled");
        QTest::newRow("office") << "1" << QList<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
        QTest::newRow("line 2 sends no production") << "2" << QList<int>{6, 7, 8, 9, 10, 11, 12};
        QTest::newRow("line 3 sends purchases only") << "3" << QList<int>{8, 9};
        QTest::newRow("cutting line") << "31" << QList<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    }
    void dialogByLine()
    {
        QFETCH(QString, line);
        QFETCH(QList<int>, enabled);
        WorkLine = line;
        TfrmCommUp f;
        // Also pins the start state: today's date, include-sent checked and every kind unchecked.
        QCOMPARE(f.windowTitle(), QStringLiteral("자료올리기"));
        QCOMPARE(f.edtMpYmd->date(), QDate::currentDate());
        QVERIFY(f.TransOkInclud->isChecked());
        QCOMPARE(f.TransOkInclud->text(), QStringLiteral("전송된 자료도 포함"));
        QCOMPARE(f.Panel1->text(), QStringLiteral("생산내역(특정육)"));
        QCOMPARE(f.Panel12->text(), QStringLiteral("변환내역"));
        QList<int> isEnabled;
        for (int i = 1; i <= 12; ++i) {
            auto *box = f.findChild<QCheckBox *>(QStringLiteral("Send%1_Chk").arg(i));
            QVERIFY(!box->isChecked());
            if (box->isEnabled())
                isEnabled << i;
        }
        QCOMPARE(isEnabled, enabled);
    }

    // Special-meat parts: one entry per part, the run counter over equal item codes, the work-order line's
    // values (blank brand sent as "10024"), the barcode in STR016 or STR020 by save kind; sent rows marked.
    void specialMeat_data()
    {
        QTest::addColumn<bool>("includeSent");
        QTest::newRow("unsent only") << false;
        QTest::newRow("sent rows too") << true;
    }
    void specialMeat()
    {
        QFETCH(bool, includeSent);
        QVERIFY(order({{"mp_no", 1}, {"mp_seq", 1}}));
        QVERIFY(order({{"mp_no", 2}, {"mp_seq", 1}, {"brand", "BR1"}, {"buy_cust_nm", "K02"}}));
        // 12.37 is cut to 12.3 in the entry, and the class code's blanks are trimmed.
        QVERIFY(part({{"mp_seq1", 1}, {"qty_item", "12.37"}, {"class_cd", " 410012345678 "}}));
        // Save kind 2 moves the barcode from STR016 to STR020; user 1002 brings the second user's
        // name.
        QVERIFY(part({{"mp_seq1", 2}, {"save_gubun", "2"}, {"barcode", Tag1}, {"qty_item", "5.05"},
                      {"user_id", "1002"}}));
        // A new item code restarts the counter at 1; bar kind 01 still counts as special meat.
        QVERIFY(part({{"mp_seq1", 3}, {"item_cd", "100002"}, {"bar_gubun", "01"}, {"qty_item", "7.99"}}));
        // gubun 2 is still special meat. The counter runs on across mp_no 1 and 2 while the item
        // code stays 100002, giving 2 and then 3.
        QVERIFY(part({{"mp_no", 2}, {"item_cd", "100002"}, {"qty_item", "3"}, {"gubun", "2"}}));
        // Already sent, with an earlier modifier; it goes only in the row that includes sent
        // parts.
        QVERIFY(part({{"mp_no", 2}, {"mp_seq1", 2}, {"item_cd", "100002"}, {"qty_item", "4"}, {"trans_yn", "Y"},
                      {"mod_id", "OLD"}, {"mod_dt", "2026-03-15 09:00:00"}}));
        // Not special meat: outside purchase, rib items, other kinds, cancelled, another date.
        QVERIFY(part({{"mp_seq1", 11}, {"gubun", "3"}}));
        QVERIFY(part({{"mp_seq1", 12}, {"item_cd", "300001"}}));
        QVERIFY(part({{"mp_seq1", 13}, {"bar_gubun", "04"}}));
        QVERIFY(part({{"mp_seq1", 14}, {"bill_gbn", "2"}}));
        QVERIFY(part({{"mp_seq1", 15}, {"mp_ymd", "20260316"}}));
        QVERIFY(startServer());
        TfrmCommUp f;
        open(f);
        tick(f, {"Send1_Chk"}, includeSent);
        press(f);
        QCOMPARE(DialogScript::shownLines(), (QStringList{AllSent, "전송 완료: 생산내역(특정육)"}));
        // Each entry lists the 22 values in ProdFields order. INT005 counts 1, 2 for item 100001
        // and 1, 2, 3 for item 100002 across the work orders.
        QStringList entries{
            entry("1859|20260315|1|1|100001|1+|1|12.3|410012345678|01|P1|국내산|10024|02|" + Bar1 + "|501|1|22| |K01|1001|홍길동",
                  true),
            entry("1859|20260315|1|2|100001|1+|1|5|410012345678|01|P1|국내산|10024|02| |501|1|22|" + Tag1 + "|K01|1002|김철수"),
            entry("1859|20260315|1|1|100002|1+|1|7.9|410012345678|01|P1|국내산|10024|02|" + Bar1 + "|501|1|22| |K01|1001|홍길동"),
            entry("1859|20260315|2|2|100002|1+|1|3|410012345678|01|P1|국내산|BR1|02|" + Bar1 + "|501|2|22| |K02|1001|홍길동")};
        if (includeSent)
            entries << entry("1859|20260315|2|3|100002|1+|1|4|410012345678|01|P1|국내산|BR1|02|" + Bar1
                             + "|501|1|22| |K02|1001|홍길동");
        // All the entries go in a single CBS135_01 request.
        QCOMPARE(requestLines(), QStringList{"CBS135_01 " + entries.join(' ')});
        // Every part sent now is marked with user 1001 and a time. The part sent before keeps its
        // OLD modifier in both rows, whether or not it went again.
        QCOMPARE(column("SELECT mp_no, mp_seq1, trans_yn, mod_id, CASE WHEN mod_dt IS NULL THEN 0 ELSE 1 END FROM plnt110 WHERE bill_gbn = "
                        "'1' AND mp_ymd = '20260315' AND gubun <> '3' AND bar_gubun <> '04' AND item_cd <> '300001' "
                        "ORDER BY mp_no, mp_seq1"),
                 (QStringList{"1|1|Y|1001|1", "1|2|Y|1001|1", "1|3|Y|1001|1", "2|1|Y|1001|1", "2|2|Y|OLD|1"}));
        // None of the excluded parts is marked.
        QCOMPARE(TestSupport::scalar("SELECT COUNT(*) FROM plnt110 WHERE trans_yn = 'Y'").toInt(), 5);
        QCOMPARE(savedDate(), Ymd);
        QVERIFY(f.DataDownLoad->isEnabled());
        // After the run the gauge stands at its maximum and the button is enabled again.
        QCOMPARE(f.Gauge1->value(), f.Gauge1->maximum());
    }

    // 250 parts go in three requests of 100, 100 and 50 entries, each with one STR100; the counter runs on
    // across requests; the rows are marked after the last call, and not at all when a call fails.
    void specialMeatRequests_data()
    {
        QTest::addColumn<QStringList>("rules");
        QTest::addColumn<int>("calls");
        QTest::addColumn<int>("marked");
        QTest::addColumn<QStringList>("shown");
        const QStringList failed{SomeFailed, "전송 실패: 생산내역(특정육)"};
        QTest::newRow("all accepted") << QStringList{} << 3 << 250
                                      << QStringList{AllSent, "전송 완료: 생산내역(특정육)"};
        QTest::newRow("second refused") << QStringList{"--fail", "CBS135_01#2=중복 자료"} << 2 << 0
                                        << QStringList{SendFailed, "[중복 자료]"} + failed;
        QTest::newRow("last refused") << QStringList{"--fail", "CBS135_01#3=중복 자료"} << 3 << 0
                                      << QStringList{SendFailed, "[중복 자료]"} + failed;
    }
    void specialMeatRequests()
    {
        QFETCH(QStringList, rules);
        QFETCH(int, calls);
        QFETCH(int, marked);
        QFETCH(QStringList, shown);
        QVERIFY(db->db().transaction());
        for (int i = 1; i <= 250; ++i)
            QVERIFY(part({{"mp_seq1", i}}));
        QVERIFY(db->db().commit());
        QVERIFY(startServer(rules));
        TfrmCommUp f;
        open(f);
        tick(f, {"Send1_Chk"});
        press(f);
        QCOMPARE(DialogScript::shownLines(), shown);
        const QList<RecordedRequest> requests = server.requests();
        // A refused call ends the sender: the row refusing the second call records 2 requests, not
        // 3.
        QCOMPARE(requests.size(), calls);
        const QList<int> sizes{100, 100, 50};
        for (int i = 0; i < requests.size(); ++i) {
            const RecordedRequest &r = requests.at(i);
            // The requests hold 100, 100 and 50 entries; the STR092 counts match INT001, so no
            // entry is cut short.
            QCOMPARE(r.occurrences("INT001"), sizes.at(i));
            QCOMPARE(r.occurrences("STR092"), sizes.at(i));
            QCOMPARE(r.occurrences("STR100"), 1);
            QCOMPARE(r.fields.value(22), (QPair<QString, QString>("STR100", "I01")));
            // INT005 of each request's first entry is 100 × i + 1 (1, 101, 201): the counter
            // carries over between requests, since all parts share one item code.
            QCOMPARE(r.fields.value(3), (QPair<QString, QString>("INT005", QString::number(100 * i + 1))));
        }
        // All 250 are marked only when every call was accepted. A refusal at the third call still
        // marks none, so the marking waits for the last call.
        QCOMPARE(TestSupport::scalar("SELECT COUNT(*) FROM plnt110 WHERE trans_yn = 'Y'").toInt(), marked);
    }

    // Rib parts: runs of equal items, a new group only for a differing class code containing "LOT"; weights
    // cut per part; piece counts by the item's piece weight.
    void ribPieces()
    {
        QVERIFY(order({}));
        // Items 300001 and 300002 round at piece weights 8 and 15.
        QVERIFY(item("300001", "갈비살", "8", "1"));
        QVERIFY(item("300002", "찜갈비", "15", "1"));
        QVERIFY(item("300003", "사태", "1", "0"));
        // A and B differ in class code but neither contains LOT, so they form one group. That
        // gives 10.2 + 9.9 = 20.1 kg, and 20.1 / 8 = 2.51, rounded to 3 pieces; the group carries
        // A, its first part's code.
        QVERIFY(part({{"mp_seq1", 1}, {"item_cd", "300001"}, {"class_cd", "A"}, {"qty_item", "10.27"}}));
        QVERIFY(part({{"mp_seq1", 2}, {"item_cd", "300001"}, {"class_cd", "B"}, {"qty_item", "9.99"}}));
        // LOT2 differs and contains LOT, so it starts a group of 8.05 cut to 8 kg, one piece; save
        // kind 2 puts Tag1 in STR020.
        QVERIFY(part({{"mp_seq1", 3}, {"item_cd", "300001"}, {"class_cd", "LOT2"}, {"qty_item", "8.05"},
                      {"bar_gubun", "01"}, {"save_gubun", "2"}, {"barcode", Tag1}}));
        // 12.5 + 10.0 = 22.5 kg at 15 kg a piece is 1.5, rounded half to even to 2 and sent as 30
        // kg.
        QVERIFY(part({{"mp_seq1", 4}, {"item_cd", "300002"}, {"qty_item", "12.55"}}));
        QVERIFY(part({{"mp_seq1", 5}, {"item_cd", "300002"}, {"qty_item", "10.0"}}));
        QVERIFY(part({{"mp_seq1", 6}, {"item_cd", "300003"}}));                  // not a rib item
        QVERIFY(part({{"mp_seq1", 7}, {"item_cd", "300001"}, {"gubun", "3"}}));  // outside purchase
        QVERIFY(startServer());
        TfrmCommUp f;
        open(f);
        tick(f, {"Send2_Chk"}, false);
        press(f);
        QCOMPARE(DialogScript::shownLines(), (QStringList{AllSent, "전송 완료: 생산내역(갈비)"}));
        const QString head = "1859|20260315|1|1|";
        const QStringList entries{
            entry(head + "300001|1+|3|20.1|A|01|P1|국내산|10024|02|" + Bar1 + "|501|1|22| |K01|1001|홍길동", true),
            entry(head + "300001|1+|1|8|LOT2|01|P1|국내산|10024|02| |501|1|22|" + Tag1 + "|K01|1001|홍길동"),
            entry(head + "300002|1+|2|30|410012345678|01|P1|국내산|10024|02|" + Bar1 + "|501|1|22| |K01|1001|홍길동")};
        QCOMPARE(requestLines(), QStringList{"CBS135_01 " + entries.join(' ')});
        // The five grouped parts are marked; the non-rib part and the outside purchase are not.
        QCOMPARE(column("SELECT mp_seq1 FROM plnt110 WHERE trans_yn = 'Y' ORDER BY mp_seq1"),
                 (QStringList{"1", "2", "3", "4", "5"}));
    }

    // Semi-products: military crates and general rib parts, runs of equal items; parts already taken in as
    // input stock are sent but stay unsent, and go again with the next upload.
    void semiProducts()
    {
        QVERIFY(order({}));
        // A crate part with its tag in STR020; 20.55 is cut to 20.5.
        QVERIFY(part({{"mp_seq1", 1}, {"item_cd", "200001"}, {"bar_gubun", "04"}, {"save_gubun", "2"},
                      {"barcode", Tag1}, {"qty_item", "20.55"}}));
        // Already taken in as stock, 19.99 joins the group as 19.9. That gives 40.4 kg and a count
        // of 40; item 200001 has no master row.
        QVERIFY(part({{"mp_seq1", 2}, {"item_cd", "200001"}, {"bar_gubun", "04"}, {"save_gubun", "2"},
                      {"barcode", "4100000000002"}, {"qty_item", "19.99"}, {"work_yn", "Y"}}));
        // A general part of item 300009: 3.33 is cut to 3.3 and counted as 3.
        QVERIFY(part({{"mp_seq1", 3}, {"item_cd", "300009"}, {"qty_item", "3.33"}}));
        QVERIFY(part({{"mp_seq1", 4}, {"item_cd", "100001"}}));  // a general part of another item
        QVERIFY(startServer());
        TfrmCommUp f;
        open(f);
        tick(f, {"Send3_Chk"}, false);
        press(f);
        // The second press leaves sent parts out and finds only the part taken in, which is still
        // unsent.
        press(f);
        QCOMPARE(DialogScript::shownLines(), (QStringList{AllSent, "전송 완료: 생산내역(반제품)", AllSent,
                                                          "전송 완료: 생산내역(반제품)"}));
        const QString head = "1859|20260315|1|1|";
        const QStringList lines = requestLines();
        QCOMPARE(lines.size(), 2);
        const QStringList first{
            entry(head + "200001|1+|40|40.4|410012345678|01|P1|국내산|10024|02| |501|1|22|" + Tag1 + "|K01|1001|홍길동",
                  true),
            entry(head + "300009|1+|3|3.3|410012345678|01|P1|국내산|10024|02|" + Bar1 + "|501|1|22| |K01|1001|홍길동")};
        QCOMPARE(lines.value(0), "CBS135_01 " + first.join(' '));
        // Alone, the taken-in part gives 19.9 kg and a count of 19: without a master row the
        // kilograms are cut, not rounded.
        QCOMPARE(lines.value(1), "CBS135_01 "
                                     + entry(head + "200001|1+|19|19.9|410012345678|01|P1|국내산|10024|02| |501|1|22|"
                                                 "4100000000002|K01|1001|홍길동",
                                             true));
        // Part 2 stays unsent after both presses; part 4 is never sent.
        QCOMPARE(column("SELECT mp_seq1, trans_yn FROM plnt110 ORDER BY mp_seq1"),
                 (QStringList{"1|Y", "2|N", "3|Y", "4|N"}));
    }

    // Cut pieces: groups of equal item and cutting work number, numbered 1, 2, 3; shipped pieces sent but
    // left unsent; a second press numbers again from 1.
    void cutPieces()
    {
        // The work-order line supplies brand BR9 to the groups whose mp_no has a line.
        QVERIFY(order({{"mp_no", 1}, {"mp_seq", 1}, {"brand", "BR9"}}));
        QVERIFY(item("500001", "등심 세절", "1", "0"));
        // Pieces 1 and 2 share item and work number; each weight is cut first, 2.0 + 1.9 = 3.9 kg,
        // then counted as 3 at 1 kg cut.
        QVERIFY(piece({{"chop_seq1", 1}, {"work_qty", "2.05"}}));
        // Shipped and made by the second user, yet the group takes the first piece's user, 1001.
        QVERIFY(piece({{"chop_seq1", 2}, {"work_qty", "1.99"}, {"delivery_yn", "Y"}, {"user_id", "1002"}}));
        // Item 500002 has no master row, so 5 kg gives 5 pieces.
        QVERIFY(piece({{"chop_seq1", 3}, {"item_cd", "500002"}, {"work_qty", "5"}}));
        QVERIFY(piece({{"chop_seq1", 4}, {"chop_no", 2}, {"work_qty", "3.3"}, {"work_line", 32},
                       {"lot_ymd_no", "L2"}}));
        QVERIFY(piece({{"chop_seq1", 5}, {"bill_gbn", "2"}}));
        QVERIFY(startServer());
        TfrmCommUp f;
        open(f);
        tick(f, {"Send4_Chk"});
        press(f);
        // Sent pieces are included, so the second press sends the same request again, numbered
        // from 1 once more.
        press(f);
        QCOMPARE(DialogScript::shownLines(), (QStringList{AllSent, "전송 완료: 생산내역(세절)", AllSent,
                                                          "전송 완료: 생산내역(세절)"}));
        const QString one = "CBS135_01 "
                            + QStringList{entry("1859|20260315|1|1|500001|1|3|3.9|L2026031501|02|P1|국내산|BR9|02|" + Bar1
                                                    + "|0|2|31||K01|1001|홍길동",
                                                true),
                                          entry("1859|20260315|1|2|500002|1|5|5|L2026031501|02|P1|국내산|BR9|02|" + Bar1
                                                + "|0|2|31||K01|1001|홍길동"),
                                          entry("1859|20260315|2|3|500001|1|3|3.3|L2|02|||10024||" + Bar1
                                                + "|0|2|32|||1001|홍길동")}
                                  .join(' ');
        // The third group's work-order line does not exist: its values are empty, the brand "10024".
        QCOMPARE(requestLines(), (QStringList{one, one}));
        // Only the shipped piece and the cancelled piece stay unsent.
        QCOMPARE(column("SELECT chop_seq1, trans_yn FROM plnt121 ORDER BY chop_seq1"),
                 (QStringList{"1|Y", "2|N", "3|Y", "4|Y", "5|N"}));
        // SendSeq ends at the number of the last group of the last press.
        QCOMPARE(f.SendSeq, 3);
    }

    // The daily summary: ordered and produced weights over the date's lines of active items, each line's
    // sums cut to 0.1 kg; sent whole at every upload, also without lines.
    void dailyProduction()
    {
        QVERIFY(item("100001", "안심", "0", "0", "Y"));
        QVERIFY(item("100009", "비활성", "0", "0", "N"));
        QVERIFY(order({{"mp_seq", 1}, {"weg_item", "321.456"}}));
        QVERIFY(order({{"mp_seq", 2}, {"weg_item", "100.09"}}));
        QVERIFY(order({{"mp_seq", 3}, {"weg_item", "50"}, {"item_cd", "100009"}}));  // item not active
        QVERIFY(order({{"mp_seq", 4}, {"weg_item", "70"}, {"bill_gbn", "2"}}));       // not valid
        QVERIFY(part({{"mp_seq", 1}, {"mp_seq1", 1}, {"qty_item", "10.27"}}));
        QVERIFY(part({{"mp_seq", 1}, {"mp_seq1", 2}, {"qty_item", "9.99"}}));     // line 1 parts: 20.26 -> 20.2
        QVERIFY(part({{"mp_seq", 1}, {"mp_seq1", 3}, {"work_yn", "Y"}}));        // taken in: not counted
        QVERIFY(part({{"mp_seq", 1}, {"mp_seq1", 4}, {"bill_gbn", "2"}}));       // cancelled
        QVERIFY(part({{"mp_seq", 3}, {"mp_seq1", 1}}));                           // line of an inactive item
        QVERIFY(piece({{"chop_seq", 2}, {"chop_seq1", 1}, {"work_qty", "1.05"}}));
        QVERIFY(piece({{"chop_seq", 2}, {"chop_seq1", 2}, {"work_qty", "1.07"}})); // line 2 pieces: 2.12 -> 2.1
        QVERIFY(piece({{"chop_seq", 2}, {"chop_seq1", 3}, {"bill_gbn", "2"}}));
        QVERIFY(startServer());
        TfrmCommUp f;
        open(f);
        tick(f, {"Send5_Chk"});
        press(f);
        // Sent, though its gauge does not move.
        QCOMPARE(DialogScript::shownLines(), (QStringList{AllSent, "전송 완료: 일일생산정보"}));
        // Clears the shown lines so the second press's messages compare alone.
        DialogScript::clearShown();
        // On a date without rows the summary still goes, with every total at 0.
        f.edtMpYmd->setDate(QDate(2026, 3, 16));
        press(f);
        QCOMPARE(DialogScript::shownLines(), (QStringList{NoneOnDate, "자료 없음: 일일생산정보(0으로 전송)"}));
        // INT005 is 4 on the first date and 0 on the empty one; STR091 and STR092 carry the user.
        QCOMPARE(requestLines(),
                 (QStringList{"CBS135_02 INT001=1859 STR002=20260315 DBL003=421.4 DBL004=22.3 INT005=4 STR091=1001 "
                              "STR092=홍길동 STR100=I01",
                              "CBS135_02 INT001=1859 STR002=20260316 DBL003=0 DBL004=0 INT005=0 STR091=1001 "
                              "STR092=홍길동 STR100=I01"}));
        QCOMPARE(f.Gauge5->value(), 0);
    }

    // The closing summary names every kind run by what became of it: the daily summary sent without a moving
    // gauge is named as sent, beside kinds that had nothing and kinds that failed.
    void closingSummaryNamesEveryKind_data()
    {
        QTest::addColumn<QStringList>("checks");
        QTest::addColumn<bool>("parts");
        QTest::addColumn<QStringList>("rules");
        QTest::addColumn<QStringList>("shown");
        // Row 1 sends only the summary, so the four production kinds are named as having nothing.
        // Row 2 refuses the summary alone, and the kinds are grouped by outcome, separated by " /
        // ". Row 3 sends both kinds.
        QTest::newRow("summary sent, no parts")
            << QStringList{"Send1_Chk", "Send2_Chk", "Send3_Chk", "Send4_Chk", "Send5_Chk"} << false << QStringList{}
            << QStringList{SomeEmpty, "전송 완료: 일일생산정보 / 자료 없음: 생산내역(특정육), 생산내역(갈비), "
                                      "생산내역(반제품), 생산내역(세절)"};
        QTest::newRow("parts sent, summary refused")
            << QStringList{"Send1_Chk", "Send4_Chk", "Send5_Chk"} << true << QStringList{"--fail", "CBS135_02=마감됨"}
            << QStringList{SendFailed, "[마감됨]", SomeFailed,
                           "전송 실패: 일일생산정보 / 전송 완료: 생산내역(특정육) / 자료 없음: 생산내역(세절)"};
        QTest::newRow("all sent") << QStringList{"Send1_Chk", "Send5_Chk"} << true << QStringList{}
                                  << QStringList{AllSent, "전송 완료: 생산내역(특정육), 일일생산정보"};
    }
    void closingSummaryNamesEveryKind()
    {
        QFETCH(QStringList, checks);
        QFETCH(bool, parts);
        QFETCH(QStringList, rules);
        QFETCH(QStringList, shown);
        QVERIFY(item("100001", "안심", "0", "0", "Y"));
        QVERIFY(order({{"weg_item", "100"}}));
        // Only the special-meat kind can get a row; no piece is ever put in, so the cut kind has
        // nothing.
        if (parts)
            QVERIFY(part({}));
        QVERIFY(startServer(rules));
        TfrmCommUp f;
        open(f);
        tick(f, checks);
        press(f);
        QCOMPARE(DialogScript::shownLines(), shown);
        QCOMPARE(f.Gauge5->value(), 0);
    }

    // Nothing unsent: the grouped senders say so, the special-meat sender stays silent, the summary goes; the
    // closing summary names them all, the silent one and the summary sent with totals 0 included.
    void nothingToSend()
    {
        // Every row is already sent, and sent rows are left out.
        QVERIFY(part({{"mp_seq1", 1}, {"trans_yn", "Y"}}));
        QVERIFY(part({{"mp_seq1", 2}, {"item_cd", "300001"}, {"trans_yn", "Y"}}));
        QVERIFY(piece({{"trans_yn", "Y"}}));
        QVERIFY(startServer());
        TfrmCommUp f;
        open(f);
        tick(f, {"Send1_Chk", "Send2_Chk", "Send3_Chk", "Send4_Chk", "Send5_Chk"}, false);
        press(f);
        // One advice pair for each of the three grouped senders comes before the closing pair.
        QCOMPARE(DialogScript::shownLines(),
                 (QStringList{Nothing, Nothing2, Nothing, Nothing2, Nothing, Nothing2, NoneOnDate,
                              "미전송 자료 없음: 생산내역(특정육), 생산내역(갈비), 생산내역(반제품), 생산내역(세절), "
                              "일일생산정보(0으로 전송)"}));
        // Only the summary reaches the server.
        QCOMPARE(services(), QStringList{"CBS135_02"});
    }

    // A failed call shows the server's message (or the call's error) and marks nothing; the next ticked
    // sender still runs.
    void failedCall_data()
    {
        QTest::addColumn<QStringList>("rules");
        QTest::addColumn<QString>("reason");
        // In row 2 no text follows the service, so only the bracket is required. Row 3 drops the
        // connection; row 4 holds the answer 30000 against the call time-out of 1.
        QTest::newRow("refused with a message") << QStringList{"--fail", "CBS135_01=자료 검증 오류"} << "[자료 검증 오류]";
        QTest::newRow("refused without a message") << QStringList{"--fail", "CBS135_01"} << "[";
        QTest::newRow("connection dropped") << QStringList{"--drop", "CBS135_01"} << "[서버와의 연결이 끊어졌습니다.";
        QTest::newRow("no answer in time") << QStringList{"--delay", "CBS135_01=30000"} << "[서버의 응답 시간이";
    }
    void failedCall()
    {
        QFETCH(QStringList, rules);
        QFETCH(QString, reason);
        QVERIFY(order({}));
        // One part, one piece and one order, so each of the two production senders has a request
        // to fail.
        QVERIFY(part({}));
        QVERIFY(piece({}));
        QVERIFY(startServer(rules, 1));
        TfrmCommUp f;
        open(f);
        tick(f, {"Send1_Chk", "Send4_Chk", "Send5_Chk"});
        press(f);
        const QStringList lines = DialogScript::shownLines();
        // Six lines: a failure pair for each of the two production calls, then the closing pair.
        QCOMPARE(lines.size(), 6);
        for (int i : {0, 2}) {
            QCOMPARE(lines.value(i), SendFailed);
            QVERIFY2(lines.value(i + 1).startsWith(reason) && lines.value(i + 1).endsWith("]"),
                     qPrintable(lines.value(i + 1)));
        }
        // The order's item is not active: the summary goes with totals 0.
        QCOMPARE(lines.mid(4), (QStringList{SomeFailed, "전송 실패: 생산내역(특정육), 생산내역(세절) / "
                                                        "자료 없음: 일일생산정보(0으로 전송)"}));
        // The cut sender still runs after special meat failed, and the summary runs after both.
        QCOMPARE(services(), (QStringList{"CBS135_01", "CBS135_01", "CBS135_02"}));
        // The part and the piece stay unsent and untouched, with mod_dt still NULL.
        QCOMPARE(TestSupport::scalar("SELECT COUNT(*) FROM plnt110 WHERE trans_yn = 'N' AND mod_dt IS NULL").toInt(), 1);
        QCOMPARE(TestSupport::scalar("SELECT COUNT(*) FROM plnt121 WHERE trans_yn = 'N' AND mod_dt IS NULL").toInt(), 1);
        // The date is saved even though calls failed.
        QCOMPARE(savedDate(), Ymd);
        QVERIFY(f.DataDownLoad->isEnabled());
    }

    // Another station writes while the upload's call is on its way: its new rows and the rows it changed stay
    // unsent; only the rows sent unchanged are marked.
    void changedDuringUpload_data()
    {
        QTest::addColumn<QString>("check");
        QTest::addColumn<QString>("table");
        QTest::addColumn<QStringList>("changes");
        QTest::addColumn<QString>("state");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("parts")
            << "Send1_Chk" << "plnt110"
            << QStringList{"INSERT INTO plnt110 (coop, mp_ymd, mp_no, mp_seq, mp_seq1, gubun, save_gubun, bill_gbn, "
                           "item_cd, bar_gubun, qty_item, trans_yn) VALUES ('1859', '20260315', 1, 1, 9, '1', '1', "
                           "'1', '100001', '02', 4.5, 'N')",
                           "UPDATE plnt110 SET qty_item = 7.77 WHERE mp_seq1 = 2",
                           "UPDATE plnt110 SET mod_id = '1002', mod_dt = '2026-03-15 10:00:00' WHERE mp_seq1 = 3"}
            << "SELECT mp_seq1, trans_yn FROM plnt110 ORDER BY mp_seq1"
            << QStringList{"1|Y", "2|N", "3|N", "4|Y", "9|N"};
        QTest::newRow("cut pieces")
            << "Send4_Chk" << "plnt121"
            << QStringList{"INSERT INTO plnt121 (coop, chop_ymd, chop_no, chop_seq, chop_seq1, work_line, bill_gbn, "
                           "item_cd, work_qty, delivery_yn, trans_yn) VALUES ('1859', '20260315', 1, 1, 9, 31, '1', "
                           "'500001', 2, 'N', 'N')",
                           "UPDATE plnt121 SET work_qty = 2.5, rmk = '임의수정' WHERE chop_seq1 = 2",
                           "UPDATE plnt121 SET pack_yn = 'Y', box_barcode = 'BOX1', mod_id = '1002', "
                           "mod_dt = '2026-03-15 10:00:00' WHERE chop_seq1 = 3"}
            << "SELECT chop_seq1, trans_yn FROM plnt121 ORDER BY chop_seq1"
            << QStringList{"1|Y", "2|N", "3|N", "4|Y", "9|N"};
    }
    void changedDuringUpload()
    {
        QFETCH(QString, check);
        QFETCH(QString, table);
        QFETCH(QStringList, changes);
        QFETCH(QString, state);
        QFETCH(QStringList, expected);
        QVERIFY(order({}));
        for (int i = 1; i <= 4; ++i) {
            QVERIFY(part({{"mp_seq1", i}}));
            QVERIFY(piece({{"chop_seq1", i}}));
        }
        // A second connection plays the other station, writing through its own session while the
        // dialog's call is out.
        QSqlDatabase other = db->openSecond(QStringLiteral("other_station"));
        QVERIFY(other.isOpen());
        QVERIFY(startServer());
        TfrmCommUp f;
        open(f);
        QStringList failures;
        // The changes run after each CBS135_01 call returns and before its rows are marked, so
        // they land between sending and marking.
        QObject::connect(f.TMAX, &TTMAX::OnAfterCall, &f, [&](TTMAX *, const QString &, const QString &service,
                                                              const QString &) {
            if (service != QLatin1String("CBS135_01"))
                return;
            for (const QString &sql : changes) {
                QSqlQuery q(other);
                if (!q.exec(sql))
                    failures << q.lastError().text();
            }
        });
        tick(f, {check}, false);
        press(f);
        QCOMPARE(failures, QStringList());
        QCOMPARE(DialogScript::shownLines(),
                 (QStringList{AllSent, check == "Send1_Chk" ? "전송 완료: 생산내역(특정육)" : "전송 완료: 생산내역(세절)"}));
        // Parts go as one entry each, 4 in all; the four pieces share item and work number and go
        // as one group.
        QCOMPARE(server.requests().value(0).occurrences("INT001"), check == "Send1_Chk" ? 4 : 1);
        // Rows 1 and 4 went unchanged and are marked. Rows 2 and 3 were changed after sending and
        // row 9 was added, so all three stay unsent.
        QCOMPARE(column(state), expected);
        // Exactly the two marked rows carry the uploader 1001 and a time.
        QCOMPARE(TestSupport::scalar("SELECT COUNT(*) FROM " + table + " WHERE trans_yn = 'Y' AND mod_id = '1001' "
                                     "AND mod_dt IS NOT NULL").toInt(),
                 2);
    }

    // A request that outgrows its buffer stops the sender at the failed put: nothing is called or marked.
    void requestTooLarge()
    {
        QVERIFY(db->db().transaction());
        // 3000 pieces with distinct work numbers make 3000 groups, each carrying a 30-character
        // lot.
        for (int i = 1; i <= 3000; ++i)
            QVERIFY(piece({{"chop_no", i}, {"chop_seq1", i}, {"lot_ymd_no", QString(30, QLatin1Char('L'))}}));
        QVERIFY(db->db().commit());
        QVERIFY(startServer());
        TfrmCommUp f;
        open(f);
        tick(f, {"Send4_Chk", "Send5_Chk"});
        press(f);
        const QStringList lines = DialogScript::shownLines();
        QCOMPARE(lines.size(), 4);
        // The failed put is shown, with its error number on the next line.
        QCOMPARE(lines.value(0), QStringLiteral("생산내역 송신 처리중 오류가 발생 하였습니다."));
        QVERIFY2(QRegularExpression("^오류번호 \\[\\d+\\]$").match(lines.value(1)).hasMatch(), qPrintable(lines.value(1)));
        QCOMPARE(lines.mid(2), (QStringList{SomeFailed, "전송 실패: 생산내역(세절) / 자료 없음: 일일생산정보(0으로 전송)"}));
        // The cut sender called nothing; the summary still ran.
        QCOMPARE(services(), QStringList{"CBS135_02"});
        QCOMPARE(TestSupport::scalar("SELECT COUNT(*) FROM plnt121 WHERE trans_yn = 'Y'").toInt(), 0);
    }

    // A marking that fails after an accepted call is rolled back and reported; the rows stay unsent.
    void markingFails()
    {
        QVERIFY(piece({{"chop_seq1", 1}}));
        QVERIFY(piece({{"chop_seq1", 2}, {"item_cd", "500002"}}));
        QSqlDatabase other = db->openSecond(QStringLiteral("other_station"));
        QVERIFY(startServer());
        TfrmCommUp f;
        open(f);
        QStringList failures;
        // Renames plnt121 after every call returns, so the marking that follows the accepted call
        // finds no table.
        QObject::connect(f.TMAX, &TTMAX::OnAfterCall, &f, [&](TTMAX *, const QString &, const QString &, const QString &) {
            QSqlQuery q(other);
            if (!q.exec(QStringLiteral("ALTER TABLE plnt121 RENAME TO plnt121_away")))
                failures << q.lastError().text();
        });
        tick(f, {"Send4_Chk"});
        press(f);
        // Restored before any check can end the test; cleanup's restore then finds the table in
        // place.
        const bool restored = restorePieceTable();
        QCOMPARE(failures, QStringList());
        QVERIFY(restored);
        const QStringList lines = DialogScript::shownLines();
        QCOMPARE(lines.size(), 4);
        // The marking error is shown with the database's text on the next line, then the closing
        // pair names the cut kind as failed.
        QCOMPARE(lines.value(0), QStringLiteral("생산내역 전송완료 Update중 오류가 발생 하였습니다."));
        QVERIFY(!lines.value(1).isEmpty());
        QCOMPARE(lines.mid(2), (QStringList{SomeFailed, "전송 실패: 생산내역(세절)"}));
        // Both pieces stay unsent after the rollback.
        QCOMPARE(column("SELECT chop_seq1, trans_yn FROM plnt121 ORDER BY chop_seq1"), (QStringList{"1|N", "2|N"}));
        QVERIFY(f.DataDownLoad->isEnabled());
    }

    // A sender whose rows cannot be read shows its own message with the database's text and sends nothing.
    void unreadableRows_data()
    {
        QTest::addColumn<QString>("check");
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("kind");
        QTest::newRow("special meat") << "Send1_Chk" << "plnt110" << "특정육 전송중 오류가 발생 하였습니다."
                                      << "생산내역(특정육)";
        QTest::newRow("rib parts") << "Send2_Chk" << "plnt110" << "갈비반제품 전송중 오류가 발생 하였습니다."
                                   << "생산내역(갈비)";
        QTest::newRow("semi-products") << "Send3_Chk" << "plnt110" << "군납반제품 전송중 오류가 발생 하였습니다."
                                       << "생산내역(반제품)";
        QTest::newRow("cut pieces") << "Send4_Chk" << "plnt121" << "세절내용 전송중 오류가 발생 하였습니다."
                                    << "생산내역(세절)";
        QTest::newRow("daily summary") << "Send5_Chk" << "plnt121" << "일일생산 내역 전송중 오류가 발생 하였습니다."
                                       << "일일생산정보";
    }
    void unreadableRows()
    {
        QFETCH(QString, check);
        QFETCH(QString, table);
        QFETCH(QString, message);
        QFETCH(QString, kind);
        QVERIFY(startServer());
        TfrmCommUp f;
        open(f);
        tick(f, {check});
        // The table is moved away after ticking and before pressing, so the failure hits the
        // sender's read; the daily summary reads plnt121 too.
        QVERIFY(QSqlQuery(Db::connection()).exec(QStringLiteral("ALTER TABLE %1 RENAME TO %1_away").arg(table)));
        press(f);
        // Restored before any check, so a failed check cannot leave the table away.
        const bool restored =
            QSqlQuery(Db::connection()).exec(QStringLiteral("ALTER TABLE %1_away RENAME TO %1").arg(table));
        QVERIFY(restored);
        const QStringList lines = DialogScript::shownLines();
        QCOMPARE(lines.size(), 4);
        QCOMPARE(lines.value(0), message);
        QVERIFY(!lines.value(1).isEmpty());
        QCOMPARE(lines.mid(2), (QStringList{SomeFailed, "전송 실패: " + kind}));
        // No request at all, the summary included.
        QCOMPARE(services(), QStringList());
        QVERIFY(f.DataDownLoad->isEnabled());
    }

    // On a date without records every ticked kind runs in its order; the line rules hold in a run. With sent rows
    // left out, the kinds that say when they have nothing to send advise to include them. One message at the end
    // names every kind that had nothing to send, the silent ones included (none staying at 0 % without a word).
    void kindsOnEmptyDate_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<bool>("includeSent");
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<QStringList>("sent");
        const QString records = "출고검수(일반), 출고검수(군납), 구매검수내역(국내), 구매검수내역(수입), 우족생산내역, "
                                "반품내역, 변환내역";
        const QString all = "일일생산정보(0으로 전송), " + records;
        const QStringList advice{Nothing, Nothing2, Nothing, Nothing2, Nothing, Nothing2};
        QTest::newRow("office") << "1" << true << QStringList{NoneOnDate, "자료 없음: " + all} << QStringList{"CBS135_02"};
        QTest::newRow("office, sent left out") << "1" << false
                                               << advice + QStringList{NoneOnDate, "미전송 자료 없음: " + all}
                                               << QStringList{"CBS135_02"};
        QTest::newRow("line 2") << "2" << true << QStringList{NoneOnDate, "자료 없음: " + records} << QStringList{};
        QTest::newRow("line 3") << "3" << true
                                << QStringList{NoneOnDate, "자료 없음: 구매검수내역(국내), 구매검수내역(수입)"}
                                << QStringList{};
        QTest::newRow("line 3, sent left out") << "3" << false
                                               << QStringList{NoneOnDate, "미전송 자료 없음: 구매검수내역(국내), "
                                                                          "구매검수내역(수입)"}
                                               << QStringList{};
    }
    void kindsOnEmptyDate()
    {
        QFETCH(QString, line);
        QFETCH(bool, includeSent);
        QFETCH(QStringList, shown);
        QFETCH(QStringList, sent);
        WorkLine = line;
        QVERIFY(startServer());
        TfrmCommUp f;
        open(f);
        // mid(4) ticks Send5_Chk to Send12_Chk; tick skips the kinds the line leaves disabled.
        tick(f, QStringList(allChecks()).mid(4), includeSent);  // the summary and every kind after it
        press(f);
        QCOMPARE(DialogScript::shownLines(), shown);
        QCOMPARE(services(), sent);
    }

    // The entry answers but its environment cannot be loaded (tmax.env gone since the first press): the
    // dialog says so and stays open for another try.
    void notConnected()
    {
        QVERIFY(startServer());
        TfrmCommUp f;
        open(f);
        tick(f, {"Send5_Chk"});
        // The first press connects and sends the summary once.
        press(f);
        QVERIFY(QFile::remove(envPath()));
        DialogScript::clearShown();
        press(f);
        // The second press shows the not-connected message with an empty second line and sends
        // nothing more.
        QCOMPARE(DialogScript::shownLines(), (QStringList{QStringLiteral("TMAX 서버에 연결되어 있지 않습니다."), QString()}));
        QCOMPARE(services(), QStringList{"CBS135_02"});
        // The dialog stays open with its button enabled, ready for another try.
        QVERIFY(f.isVisible());
        QVERIFY(f.DataDownLoad->isEnabled());
    }

    void serverNotFound()
    {
        // The entry points at a port nothing listens on.
        CentralServerDouble::writeEnv(envPath(), {QStringLiteral("DIZIZIZ2")}, CentralServerDouble::closedPort(), 1);
        QVERIFY(part({}));
        TfrmCommUp f;
        open(f);
        tick(f, {"Send1_Chk"});
        press(f);
        // The dialog reports that the server of DIZIZIZ2 cannot be found, then closes.
        QCOMPARE(DialogScript::shownLines(),
                 (QStringList{QStringLiteral("[DIZIZIZ2] TMAX Server를 찾을수 없습니다."), QString()}));
        QVERIFY(!f.isVisible());
        QVERIFY(f.DataDownLoad->isEnabled());
        // Nothing is saved: no date in the ini, and the part stays unsent.
        QCOMPARE(savedDate(), QString());
        QCOMPARE(TestSupport::scalar("SELECT COUNT(*) FROM plnt110 WHERE trans_yn = 'N'").toInt(), 1);
    }
};

QTEST_MAIN(TestUpload)
#include "tst_upload.moc"
