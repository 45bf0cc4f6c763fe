// The upload of shipping, purchase, foot-product, return and conversion records against the central-server
// double, on both engines: field order, occurrences per request, and which rows end up marked sent.
#include "CentralServerDouble.h"
#include "TestSupport.h"
#include "common/DMF.h"
#include "common/Dialogs.h"
#include "common/Paths.h"
#include "exchange/Atmi.h"
#include "exchange/UpLoad.h"
#include "platform/Database.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QtTest>

namespace {
// Default date for every fixture row, and the date upload() selects (2026-03-15); rows given any
// other date show what the date filter leaves out.
const QString Ymd = QStringLiteral("20260315");
// Shown first when the double refuses a call; the server's text follows in brackets, as "[거부]".
const QString SendFailed = QStringLiteral("송신 처리중 오류가 발생 하였습니다.");
// Nothing and Nothing2 are shown as a pair when the ticked kind finds no unsent rows for the date
// and no call is made.
const QString Nothing = QStringLiteral("상단으로 전송되어진 자료가 없습니다.");
const QString Nothing2 = QStringLiteral("[전송된 자료도 포함]을 체크후에 다시 하여 보십시오.");
// The run's closing summary, naming every kind run.
const QString AllSent = QStringLiteral("자료를 모두 전송하였습니다.");
// Heads the closing summary when at least one call was refused.
const QString SomeFailed = QStringLiteral("전송하지 못한 항목이 있습니다.");
// Heads the closing summary when some rows were skipped but no call failed.
const QString SomeUnsent = QStringLiteral("전송하지 않은 자료가 있습니다.");
// Default barcode of both part() and sale(), so a default sale finds the default part; it also
// comes back as two consecutive shipping fields.
const QString PartBar = QStringLiteral("260315010122020100001012");
// Default box_barcode of piece() and barcode of slip(), tying a military shipment or a return to
// its cut pieces.
const QString BoxBar = QStringLiteral("260315000131070500001020");

// Copies the defaults and lets each key in values replace the matching default, then binds every
// key as a named placeholder. QVariantMap keeps its keys sorted, and cols and marks are built from
// the same map, so column order and placeholder order always match. With empty defaults only the
// given values are inserted. Returns TestSupport::exec's result, so callers wrap it in QVERIFY.
bool insert(const QString &table, const QVariantMap &defaults, const QVariantMap &values)
{
    QVariantMap v = defaults;
    for (auto it = values.begin(); it != values.end(); ++it)
        v.insert(it.key(), it.value());
    QStringList cols, marks;
    for (auto it = v.begin(); it != v.end(); ++it)
        cols << it.key(), marks << QLatin1Char(':') + it.key();
    return TestSupport::exec(
        QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(table, cols.join(", "), marks.join(", ")), v);
}

// Seeds a plnt100 order line whose mp_ymd, mp_no and mp_seq match part()'s defaults, so a default
// part finds it; its origin, brand and buyer values appear in the shipping and conversion entries.
bool order(const QVariantMap &values)
{
    return insert("plnt100",
                  {{"coop", "1859"}, {"mp_ymd", Ymd}, {"mp_no", 1}, {"mp_seq", 1}, {"bill_gbn", "1"},
                   {"item_cd", "100001"}, {"purpose", "P1"}, {"wonsan", "국내산"}, {"brand", "BR1"},
                   {"pum_cd1", "02"}, {"buy_cust_nm", "K01"}, {"class_cd", "410012345678"}, {"lot_ymd_no", ""}},
                  values);
}

// Seeds a plnt110 part with work_yn Y and trans_yn N, so by default the row is made and not yet
// sent; qty 12.37 comes back as DBL015=12.3 in a shipping entry.
bool part(const QVariantMap &values)
{
    return insert("plnt110",
                  {{"coop", "1859"}, {"mp_ymd", Ymd}, {"mp_no", 1}, {"mp_seq", 1}, {"mp_seq1", 1}, {"mp_seq2", 0},
                   {"gubun", "1"}, {"save_gubun", "1"}, {"bill_gbn", "1"}, {"item_cd", "100001"},
                   {"barcode", PartBar}, {"work_line", "22"}, {"pum_cd", "01"}, {"grade", "1+"},
                   {"qty_item", "12.37"}, {"class_cd", "410012345678"}, {"bar_gubun", "02"}, {"work_yn", "Y"},
                   {"trans_yn", "N"}, {"user_id", "1001"}},
                  values);
}

// Seeds a plnt140 shipment. gubun "1" rows go to general shipping (kind 6) and gubun "2" rows to
// military shipping (kind 7); rows with bill_gbn "2" are left out without being counted.
bool sale(const QVariantMap &values)
{
    return insert("plnt140",
                  {{"coop", "1859"}, {"sale_ymd", Ymd}, {"sale_no", 1}, {"work_no", 5}, {"bill_gbn", "1"},
                   {"gubun", "1"}, {"barcode", PartBar}, {"item_cd", "100001"}, {"cust_cd", "C0001"},
                   {"trans_yn", "N"}},
                  values);
}

// Seeds a plnt121 cut piece inside box BoxBar with delivery_yn Y; a box whose pieces all have
// delivery_yn N counts as not shipped.
bool piece(const QVariantMap &values)
{
    return insert("plnt121",
                  {{"coop", "1859"}, {"chop_ymd", Ymd}, {"chop_no", 1}, {"chop_seq", 1}, {"chop_seq1", 1},
                   {"work_line", 31}, {"gubun", "2"}, {"bill_gbn", "1"}, {"barcode", "260315000131060500001020"},
                   {"box_barcode", BoxBar}, {"bar_gubun", "06"}, {"item_cd", "500001"}, {"grade", "1"},
                   {"work_qty", "2.05"}, {"lot_ymd_no", "L1"}, {"pack_yn", "Y"}, {"delivery_yn", "Y"},
                   {"trans_yn", "N"}, {"user_id", "1002"}},
                  values);
}

bool buyLine(const QVariantMap &values)
{
    return insert("plnt105",
                  {{"coop", "1859"}, {"buy_ymd", Ymd}, {"buy_no", 1000}, {"buy_seq", 1}, {"bill_gbn", "1"},
                   {"barcode", "B1"}, {"cust_cd", "S01"}, {"item_cd", "100001"}, {"pum_cd", "01"},
                   {"grade1", "1+"}, {"weg_item", "20.57"}, {"wonsan", "국내산"}, {"danga", "12500"},
                   {"money", "257125"}, {"class_cd", "410012345678"}, {"work_yn", "Y"}, {"work_no", 3},
                   {"tag_no", "1859000000011"}, {"trans_yn", "N"}, {"user_id", "1001"}},
                  values);
}

// Seeds a plnt106 imported carton; the import upload sums these per group of work number, origin,
// distribution number and user.
bool carton(const QVariantMap &values)
{
    return insert("plnt106",
                  {{"coop", "1859"}, {"buy_ymd", Ymd}, {"buy_no", 1}, {"barcode", "C1"}, {"bill_gbn", "1"},
                   {"item_cd", "00598"}, {"weg_item", "10.05"}, {"class_cd", "D1"}, {"nation", "93"},
                   {"work_no", 1}, {"trans_yn", "N"}, {"user_id", "1001"}},
                  values);
}

// Seeds a plnt200 return slip carrying its original sale, order, lot and packing details, which
// fill most of a return entry.
bool slip(const QVariantMap &values)
{
    return insert("plnt200",
                  {{"coop", "1859"}, {"slip_ymd", Ymd}, {"slip_no", 1}, {"slip_gubun", "19"}, {"bill_gbn", "1"},
                   {"barcode", BoxBar}, {"sale_ymd", "20260310"}, {"sale_no", 7}, {"item_cd", "500001"},
                   {"qty_item", "20.57"}, {"gubun", "2"}, {"trans_yn", "N"}, {"out_cust_cd", "A"}, {"brand", "BR1"},
                   {"class_cd", "410012345678"}, {"lot_ymd_no", "L1"}, {"mp_ymd", "20260301"}, {"mp_no", 2},
                   {"butcher_nm", "도축장"}, {"gakong_nm", "가공장"}, {"buy_cust_nm", "K01"},
                   {"butcher_ymd", "20260228"}, {"ice_cd", "2"}, {"limit_day", 30}, {"limit_ymd", "20260330"},
                   {"pack_ymd", "20260309"}, {"pack_no", 4}, {"user_id", "1001"}},
                  values);
}

// Seeds a plnt1000 conversion whose mp_ymd, mp_no, mp_seq and mp_seq1 name the part row whose
// values are sent.
bool conversion(const QVariantMap &values)
{
    return insert("plnt1000",
                  {{"coop", "1859"}, {"recall_ymd", Ymd}, {"recall_no", 1}, {"recall_gubun", "20"}, {"bill_gbn", "1"},
                   {"mp_ymd", Ymd}, {"mp_no", 1}, {"mp_seq", 1}, {"mp_seq1", 1}, {"nitem_cd", "310231"},
                   {"trans_yn", "N"}},
                  values);
}

// "SERVICE NAME=value ..." with DBL values in their shortest form.
QString lineOf(const RecordedRequest &r)
{
    // Formats DBL fields with 'g' and 15 digits so a stored 2.0 prints as "2" and 12.3 prints as
    // "12.3", matching the plain text the tests expect; every other field keeps its raw text.
    QStringList parts{r.service};
    for (const auto &f : r.fields)
        parts << f.first + QLatin1Char('=')
                     + (f.first.startsWith(QLatin1String("DBL")) ? QString::number(f.second.toDouble(), 'g', 15)
                                                                 : f.second);
    return parts.join(QLatin1Char(' '));
}

// One entry from field names and values, both separated by '|'.
QString entry(const QString &names, const QString &values)
{
    // Both lists keep empty parts, so "a||b" gives an empty middle value; v.value(i) yields an
    // empty string when values runs out, producing "NAME=".
    const QStringList n = names.split('|'), v = values.split('|');
    QStringList parts;
    for (int i = 0; i < n.size(); ++i)
        parts << n.at(i) + QLatin1Char('=') + v.value(i);
    return parts.join(QLatin1Char(' '));
}

// Field names of one shipping entry, in the order the sender writes them; shared by the general
// and the military expectations.
const QString ShipFields = QStringLiteral("INT001|STR002|INT003|STR004|STR005|INT011|STR012|STR013|DBL014|DBL015|"
                                          "DBL016|STR017|STR018|STR019|STR020|STR021|STR022|INT023|STR091|STR092");
// STR100 appears once per request, right after its first entry, so the expectations splice it
// between the first entry and the rest.
const QString I01 = QStringLiteral(" STR100=I01");
}

class TestUploadRecords : public QObject {
    Q_OBJECT
    std::unique_ptr<TestSupport::ScopedDatabase> db;
    // Fresh program directory per test; the double writes tmax.env here, where the form's client
    // finds it.
    std::unique_ptr<QTemporaryDir> station;
    // Records each call it receives; requests() returns them in arrival order for lines() and the
    // per-request checks.
    CentralServerDouble server;

    QString fixtures() const { return QStringLiteral(QT_TESTCASE_SOURCEDIR "/doubles/centralserver/fixtures"); }

    // Ticks one kind and presses the start button; includeSent: "전송된 자료도 포함".
    void upload(int kind, bool includeSent = false, const QStringList &rules = {})
    {
        // Rules pass through to the double: "--fail" with "SERVICE=text" refuses every call of
        // that service, and "SERVICE#2=text" refuses only its second call, returning the text.
        QVERIFY(server.startForStation(fixtures(), station->filePath("tmax.env"), rules));
        TfrmCommUp f;
        f.show();
        f.edtMpYmd->setDate(QDate(2026, 3, 15));
        // Checkboxes are named Send<kind>_Chk; the assertion stops a test whose kind is missing or
        // disabled before it clicks anything.
        auto *box = f.findChild<QCheckBox *>(QStringLiteral("Send%1_Chk").arg(kind));
        QVERIFY(box && box->isEnabled());
        box->setChecked(true);
        // Set explicitly every time, so only unsent rows (trans_yn N) are picked up unless a test
        // asks otherwise.
        f.TransOkInclud->setChecked(includeSent);
        // The click runs the whole upload synchronously; on return the dialogs, the recorded
        // requests and the marks in the database can all be checked.
        QTest::mouseClick(f.DataDownLoad, Qt::LeftButton);
    }
    // One text line per recorded request, in the order the double received them.
    QStringList lines() const
    {
        QStringList out;
        for (const RecordedRequest &r : server.requests())
            out << lineOf(r);
        return out;
    }
    static QStringList column(const QString &sql) { return TestSupport::rows(sql); }

private Q_SLOTS:
    // Each test runs once per database engine row, and init() opens that engine.
    void initTestCase_data() { TestSupport::addEngineRows(); }
    // Each test gets a new database, a new station directory and the same login globals.
    void init()
    {
        KALVOR_TEST_INIT();
        QFETCH_GLOBAL(QString, engine);
        db = std::make_unique<TestSupport::ScopedDatabase>(engine);
        QVERIFY2(db->ok(), qPrintable(db->error()));
        station = std::make_unique<QTemporaryDir>();
        SetProgramDir(station->path());
        WorkLine = QStringLiteral("1");
        Coop = QStringLiteral("1859");
        UserId = QStringLiteral("1001");
        UserName = QStringLiteral("홍길동");
        // The user names are looked up by user_id, so rows made by 1002 are sent with 김철수 as
        // STR092.
        QVERIFY(insert("plntuser", {}, {{"user_id", "1001"}, {"user_nm", "홍길동"}}));
        QVERIFY(insert("plntuser", {}, {{"user_id", "1002"}, {"user_nm", "김철수"}}));
        tpend();
    }
    void cleanup()
    {
        // The double is stopped before the database is dropped; a test that stopped it already
        // just leaves it stopped.
        server.stop();
        tpend();
        db.reset();
        SetProgramDir(QString());
    }

    // General shipping: one request per work number, the part's values; a shipment whose part is not found
    // (not shipped any more) gives no entry and stays unsent; a part made up to 2010-11-08 whose item has a bar
    // code number goes under 1895.
    void generalShipping()
    {
        QVERIFY(order({}));
        // Gives item 100009 a barcode number, which sends the 2010-11-08 part with INT001 1895
        // instead of the station's coop.
        QVERIFY(insert("plntitem", {}, {{"ds_gubun", "01"}, {"cd_item", "100009"}, {"ds_apply", "Y"},
                                        {"nm_item_l", "옛품목"}, {"barcode", "12345"}}));
        QVERIFY(part({}));
        // Weight 5.05 is sent as DBL015=5, showing that weights are cut to one decimal, as 12.37
        // becomes 12.3.
        QVERIFY(part({{"mp_seq1", 2}, {"barcode", "260315010222020100001012"}, {"qty_item", "5.05"},
                      {"user_id", "1002"}}));
        // No order line exists for 2010-11-08, so this part's origin, brand and class come out
        // empty in entry c.
        QVERIFY(part({{"mp_ymd", "20101108"}, {"item_cd", "100009"}, {"barcode", "101108010122020100009005"},
                      {"qty_item", "5"}, {"class_cd", ""}}));
        // work_yn N means this part was not shipped, so sale 4 below finds no part.
        QVERIFY(part({{"mp_seq1", 4}, {"barcode", "260315010422020100001012"}, {"work_yn", "N"}}));
        // Sales 1 and 2 share work number 5 and go up as one request with two entries; sale 3
        // alone makes up work number 6's request.
        QVERIFY(sale({{"sale_no", 1}, {"work_no", 5}}));
        QVERIFY(sale({{"sale_no", 2}, {"work_no", 5}, {"barcode", "260315010222020100001012"}}));
        QVERIFY(sale({{"sale_no", 3}, {"work_no", 6}, {"barcode", "101108010122020100009005"},
                      {"cust_cd", "C0002"}}));
        QVERIFY(sale({{"sale_no", 4}, {"work_no", 6}, {"barcode", "260315010422020100001012"}}));  // not shipped
        // bill_gbn "2" is skipped without being counted, so the summary names only sale 4.
        QVERIFY(sale({{"sale_no", 5}, {"work_no", 6}, {"bill_gbn", "2"}}));
        // A gubun "2" row belongs to military shipping and is ignored by kind 6.
        QVERIFY(sale({{"sale_no", 6}, {"work_no", 7}, {"gubun", "2"}}));
        upload(6);
        QCOMPARE(DialogScript::shownLines(),
                 (QStringList{SomeUnsent, "출고검수(일반) 1건(출고된 부분육 자료 없음 1건) / 전송 완료: 출고검수(일반)"}));
        // STR005=20 follows from the five-character customer code C0001; in the military data a
        // four-character code gives 21.
        const QString a = entry(ShipFields, "1859|20260315|5|C0001|20|1|100001|1+|1|12.3|0|국내산|BR1|410012345678|"
                                                + PartBar + "|" + PartBar + "|20260315|1|1001|홍길동");
        const QString b = entry(ShipFields, "1859|20260315|5|C0001|20|2|100001|1+|1|5|0|국내산|BR1|410012345678|"
                                                "260315010222020100001012|260315010222020100001012|20260315|1|1002|김철수");
        const QString c = entry(ShipFields, "1895|20260315|6|C0002|20|1|100009|1+|1|5|0||||"
                                            "101108010122020100009005|101108010122020100009005|20101108|1|1001|홍길동");
        QCOMPARE(lines(), (QStringList{"CBP123_01 " + a + I01 + " " + b, "CBP123_01 " + c + I01}));
        // mod_id is the uploading UserId (1001) on every marked row, even for sale 2, whose part
        // was made by 1002.
        QCOMPARE(column("SELECT sale_no, trans_yn, mod_id FROM plnt140 ORDER BY sale_no"),
                 (QStringList{"1|Y|1001", "2|Y|1001", "3|Y|1001", "4|N|", "5|N|", "6|N|"}));
    }

    // Military shipping: one entry per shipped piece of a box; STR005 by the customer code's length; a box
    // whose pieces are not shipped sends nothing, stays unsent and is named at the end; a refused second request
    // leaves only the first work number's rows marked.
    void militaryShipping_data()
    {
        QTest::addColumn<QStringList>("rules");
        QTest::addColumn<QStringList>("marked");
        QTest::addColumn<QStringList>("shown");
        const QString unsent = "출고검수(군납) 1건(출고된 세절 내역 없음 1건)";
        // Sale 3's box has only a piece with delivery_yn N, so it is counted as unsent in both
        // rows of data.
        QTest::newRow("accepted") << QStringList{} << QStringList{"1|Y", "2|Y", "3|N"}
                                  << QStringList{SomeUnsent, unsent + " / 전송 완료: 출고검수(군납)"};
        // The second CBP123_01 call (work number 6) is refused, so only sale 1 from the first call
        // is marked.
        QTest::newRow("second refused") << QStringList{"--fail", "CBP123_01#2=거부"}
                                        << QStringList{"1|Y", "2|N", "3|N"}
                                        << QStringList{SendFailed, "[거부]", SomeFailed,
                                                       "전송 실패: 출고검수(군납) / " + unsent};
    }
    void militaryShipping()
    {
        QFETCH(QStringList, rules);
        QFETCH(QStringList, marked);
        QFETCH(QStringList, shown);
        // Brand BR9 shows up only in the first entry; the second piece (chop_no 9) is sent with an
        // empty origin and brand, and 9 as INT023.
        QVERIFY(order({{"mp_no", 1}, {"mp_seq", 1}, {"brand", "BR9"}}));
        const QString box2 = QStringLiteral("260315000231070500001020");
        const QString box3 = QStringLiteral("260315000331070500001020");
        // Piece weight 2.05 is sent as DBL015=2; its user 1002 gives 김철수. STR019 carries the lot
        // L1 here, where general shipping puts the class code.
        QVERIFY(piece({}));
        QVERIFY(piece({{"chop_seq1", 2}, {"box_barcode", box2}, {"barcode", "P2"}, {"work_qty", "3.99"},
                       {"chop_no", 9}}));
        QVERIFY(piece({{"chop_seq1", 3}, {"box_barcode", box3}, {"barcode", "P3"}, {"delivery_yn", "N"}}));
        // Four-character customer code gives STR005=21; the five-character one on the next line
        // gives 20.
        QVERIFY(sale({{"sale_no", 1}, {"work_no", 5}, {"gubun", "2"}, {"barcode", BoxBar}, {"cust_cd", "1234"}}));
        QVERIFY(sale({{"sale_no", 2}, {"work_no", 6}, {"gubun", "2"}, {"barcode", box2}, {"cust_cd", "12345"}}));
        QVERIFY(sale({{"sale_no", 3}, {"work_no", 6}, {"gubun", "2"}, {"barcode", box3}}));
        upload(7, false, rules);
        QCOMPARE(DialogScript::shownLines(), shown);
        QCOMPARE(lines(),
                 (QStringList{"CBP123_01 "
                                  + entry(ShipFields, "1859|20260315|5|1234|21|1|500001|1|1|2|0|국내산|BR9|L1|"
                                                      "260315000131060500001020|" + BoxBar + "|20260315|1|1002|김철수")
                                  + I01,
                              "CBP123_01 " + entry(ShipFields, "1859|20260315|6|12345|20|1|500001|1|1|3.9|0|||L1|P2|"
                                                                   + box2 + "|20260315|9|1002|김철수")
                                  + I01}));
        QCOMPARE(column("SELECT sale_no, trans_yn FROM plnt140 ORDER BY sale_no"), marked);
    }

    // Every kind ticked with sent rows included, on a day whose two military shipments cannot go up: one was
    // returned (its pieces are back in stock), one is a by-product box (a deboned part, no cut pieces). Neither
    // is sent nor marked, and one message at the end says which and why, and which kinds had nothing for the
    // date; no kind advises to tick the box that is ticked. A shipment an earlier upload sent is not named.
    void everyKindWithSentRows()
    {
        const QString byProductBox = QStringLiteral("260315000231070500001020");
        // The box's only piece is dated the day before and not delivered, which the upload reports
        // as a return.
        QVERIFY(piece({{"chop_ymd", "20260314"}, {"delivery_yn", "N"}}));
        QVERIFY(part({{"mp_ymd", "20260314"}, {"work_yn", "Y"}}));
        // A packed box (bar_gubun 07) built from a whole part and holding no cut pieces; shipping
        // it counts as a by-product box.
        QVERIFY(insert("plnt122", {}, {{"coop", "1859"}, {"pack_ymd", Ymd}, {"pack_no", 2}, {"pack_seq", 1},
                                       {"box_barcode", byProductBox}, {"bar_gubun", "07"}, {"gubun", "1"},
                                       {"bill_gbn", "1"}, {"item_cd", "100001"}, {"out_yn", "Y"},
                                       {"part_barcode", PartBar}}));
        QVERIFY(sale({{"sale_no", 1}, {"gubun", "2"}, {"barcode", BoxBar}, {"send_back", "Y"}}));
        QVERIFY(sale({{"sale_no", 2}, {"gubun", "2"}, {"barcode", byProductBox}}));
        // Returned after an earlier upload had sent it: nothing to say about it.
        QVERIFY(sale({{"sale_no", 3}, {"gubun", "2"}, {"barcode", "260315000331070500001020"}, {"send_back", "Y"},
                      {"trans_yn", "Y"}}));
        // Return slip for sale 1; it is the only row the returns kind sends, through CBP229_01.
        QVERIFY(slip({{"sale_ymd", Ymd}, {"sale_no", 1}}));
        // Builds the form directly instead of calling upload(), because all twelve kinds are
        // ticked and the include-sent box is not set by hand.
        QVERIFY(server.startForStation(fixtures(), station->filePath("tmax.env")));
        TfrmCommUp f;
        f.show();
        f.edtMpYmd->setDate(QDate(2026, 3, 15));
        for (int kind = 1; kind <= 12; ++kind)
            f.findChild<QCheckBox *>(QStringLiteral("Send%1_Chk").arg(kind))->setChecked(true);
        // The include-sent box must already be checked here; that is why the summary gives no
        // Nothing2 advice.
        QVERIFY(f.TransOkInclud->isChecked());
        QTest::mouseClick(f.DataDownLoad, Qt::LeftButton);
        // SomeUnsent heads the summary because shipments were skipped but no call was refused; the
        // reasons are counted in parentheses.
        QCOMPARE(DialogScript::shownLines(),
                 (QStringList{SomeUnsent,
                              "출고검수(군납) 2건(반품됨 1건, 부산물 박스 1건) / 전송 완료: 반품내역 / "
                              "자료 없음: 생산내역(특정육), "
                              "생산내역(갈비), 생산내역(반제품), 생산내역(세절), 일일생산정보(0으로 전송), "
                              "출고검수(일반), 구매검수내역(국내), 구매검수내역(수입), 우족생산내역, 변환내역"}));
        QStringList services;
        for (const RecordedRequest &r : server.requests())
            services << r.service;
        // Only two calls reach the double: CBS135_02, from a kind also listed under "자료 없음", and
        // CBP229_01 for the return.
        QCOMPARE(services, (QStringList{"CBS135_02", "CBP229_01"}));
        QCOMPARE(column("SELECT sale_no, trans_yn FROM plnt140 ORDER BY sale_no"), (QStringList{"1|N", "2|N", "3|Y"}));
    }

    // Domestic purchases: one request per work number scanned on the date; lines of another date, lines not
    // scanned and lines already sent stay out.
    void domesticPurchase()
    {
        // Work number 3 gives the first request, whose INT003 is 3.
        QVERIFY(buyLine({}));
        // Work number 7 gives a second request; weight 9.99 is cut to DBL014=9.9.
        QVERIFY(buyLine({{"buy_seq", 2}, {"barcode", "B2"}, {"work_no", 7}, {"weg_item", "9.99"},
                         {"user_id", "1002"}}));
        QVERIFY(buyLine({{"buy_seq", 3}, {"barcode", "B3"}, {"buy_ymd", "20260316"}}));
        // An unscanned line (work_yn N) is not sent even though it is dated today.
        QVERIFY(buyLine({{"buy_seq", 4}, {"barcode", "B4"}, {"work_yn", "N"}, {"work_no", 0}}));
        // Already sent and not re-sent because include-sent is off; it stays Y.
        QVERIFY(buyLine({{"buy_seq", 5}, {"barcode", "B5"}, {"trans_yn", "Y"}}));
        // Code table row that maps grade "1+" to "02", which is the STR013 sent for both lines.
        QVERIFY(insert("plntcomm", {}, {{"ds_head", "60"}, {"cd_head", "02"}, {"nm_head_l", "1+"}}));
        upload(8);
        QCOMPARE(DialogScript::shownLines(), (QStringList{AllSent, "전송 완료: 구매검수내역(국내)"}));
        const QString names = "INT001|STR002|INT003|STR004|INT010|STR011|STR012|STR013|DBL014|DBL015|DBL016|STR017|"
                              "STR018|STR019|STR020|STR021|STR091|STR092";
        QCOMPARE(lines(),
                 (QStringList{"CBJ223_01 " + entry(names, "1859|20260315|3|S01|1|01|100001|02|20.5|12500|257125|국내산|"
                                                          "10024|410012345678|B1|1859000000011|1001|홍길동")
                                  + I01,
                              "CBJ223_01 " + entry(names, "1859|20260315|7|S01|2|01|100001|02|9.9|12500|257125|국내산|"
                                                          "10024|410012345678|B2|1859000000011|1002|김철수")
                                  + I01}));
        QCOMPARE(column("SELECT buy_seq, trans_yn FROM plnt105 ORDER BY buy_seq"),
                 (QStringList{"1|Y", "2|Y", "3|N", "4|N", "5|Y"}));
    }

    // Imported purchases: groups of work number, origin, distribution number and user; the carton item table;
    // a carton item outside the table sends no STR010.
    void importPurchase()
    {
        // Cartons 1 and 2 share work number, origin 93, distribution number D1 and user, so they
        // form one entry: count 2 and weight 10.05+10.09=20.14, sent as 20.1.
        QVERIFY(carton({}));
        QVERIFY(carton({{"buy_no", 2}, {"barcode", "C2"}, {"item_cd", "00249"}, {"weg_item", "10.09"}}));
        // Another origin makes a second group (count 1, weight 10.05 sent as 10); its item is
        // outside the carton table, so that entry has no STR010, yet the row is still marked.
        QVERIFY(carton({{"buy_no", 3}, {"barcode", "C3"}, {"nation", "94"}, {"item_cd", "99999"}}));
        // bill_gbn "2" is neither sent nor marked.
        QVERIFY(carton({{"buy_no", 4}, {"barcode", "C4"}, {"bill_gbn", "2"}}));
        upload(9);
        QCOMPARE(DialogScript::shownLines(), (QStringList{AllSent, "전송 완료: 구매검수내역(수입)"}));
        const QString names = "INT001|STR002|INT003|DBL004|DBL005|STR006|STR007|STR008|STR009";
        // Both groups travel in one CBJ135_01 request; the first entry alone carries STR010, and
        // STR100 follows it.
        QCOMPARE(lines(), QStringList{"CBJ135_01 " + entry(names, "1859|20260315|1|2|20.1|26|D1|1001|홍길동")
                                      + " STR010=144192" + I01 + " "
                                      + entry(names, "1859|20260315|1|1|10|12|D1|1001|홍길동")});
        QCOMPARE(column("SELECT buy_no, trans_yn FROM plnt106 ORDER BY buy_no"),
                 (QStringList{"1|Y", "2|Y", "3|Y", "4|N"}));
    }

    // Foot products: the kind-16 rows of the date with their order line; nothing to send says so.
    void cowFoot()
    {
        QVERIFY(order({{"mp_ymd", "20260313"}, {"mp_no", 4}, {"mp_seq", 2}, {"buy_cust_nm", "K04"}}));
        // A kind-16 part is sent even with work_yn N; its order line is dated 2026-03-13 while the
        // part is dated today.
        QVERIFY(part({{"mp_no", 4}, {"mp_seq", 2}, {"mp_seq1", 9}, {"bar_gubun", "16"}, {"work_yn", "N"},
                      {"class_cd", "000000000000"}}));
        upload(10);
        const QString names = "INT001|STR002|STR091|STR092|INT003|INT004|STR005|STR006|STR007|DBL008|DBL009|DBL010|"
                              "STR011|STR012|STR013|STR014|STR015|INT016";
        // The order line is looked up with the row's own date: an order of another date gives empty values.
        QCOMPARE(lines(), QStringList{"CBJ226_01 " + entry(names, "1859|20260315|1001|홍길동|2|9||100001|1+|1|12.3|0|||"
                                                                  "000000000000|" + PartBar + "|20260315|4")
                                      + I01});
        // The only part row is now marked sent, which empties the second run below.
        QCOMPARE(column("SELECT trans_yn FROM plnt110"), QStringList{"Y"});
        QCOMPARE(DialogScript::shownLines(), (QStringList{AllSent, "전송 완료: 우족생산내역"}));
        // Clears the recorded dialogs so the next comparison sees only the second run.
        DialogScript::clearShown();
        // The double is stopped, yet no SendFailed appears, because the run finds nothing unsent
        // and makes no call.
        server.stop();
        upload(10);
        QCOMPARE(DialogScript::shownLines(), (QStringList{Nothing, Nothing2}));
        QVERIFY(lines().isEmpty());
    }

    // Returns: group and place per customer and item, sent lines and cancelled lines counted as the rules say;
    // the stored weight; the plant's name for a blank processing plant; identification or LOT number by trade.
    void returns()
    {
        // Slips 1 and 2 belong to customer A and form group 1 with places 1 and 2; slip 3, for
        // customer B, starts group 2 at place 1.
        QVERIFY(slip({}));
        // gubun "1" sends the class code instead of the lot as STR011. The blank processing plant
        // is replaced by the plant's name, and weight 3.333 is sent as stored, not cut to one
        // decimal.
        QVERIFY(slip({{"slip_no", 2}, {"gubun", "1"}, {"gakong_nm", ""}, {"qty_item", "3.333"}}));
        QVERIFY(slip({{"slip_no", 3}, {"out_cust_cd", "B"}}));
        // bill_gbn "2" is left out and stays N.
        QVERIFY(slip({{"slip_no", 4}, {"out_cust_cd", "B"}, {"bill_gbn", "2"}}));
        upload(11);
        QCOMPARE(DialogScript::shownLines(), (QStringList{AllSent, "전송 완료: 반품내역"}));
        const QString names = "INT001|STR002|STR003|INT004|INT005|STR006|INT007|DBL008|STR009|STR010|STR011|STR012|"
                              "INT013|STR014|INT015|STR016|STR017|STR018|STR019|STR020|INT021|STR022|STR023|INT024|"
                              "STR091|STR092";
        // Fields shared by every return entry; %1 is the processing plant's name.
        const QString tail = "|20260301|2|20260310|7|도축장|%1|K01|20260228|2|30|20260330|20260309|4|1001|홍길동";
        QCOMPARE(lines(),
                 QStringList{"CBP229_01 " + entry(names, "1859|20260315|A|1|1|500001|1|20.57|2301|BR1|L1" + tail.arg("가공장"))
                             + I01 + " "
                             + entry(names, "1859|20260315|A|1|2|500001|1|3.333|2301|BR1|410012345678"
                                                + tail.arg("새뫼가공소"))
                             + " " + entry(names, "1859|20260315|B|2|1|500001|1|20.57|2301|BR1|L1" + tail.arg("가공장"))});
        QCOMPARE(column("SELECT slip_no, trans_yn FROM plnt200 ORDER BY slip_no"),
                 (QStringList{"1|Y", "2|Y", "3|Y", "4|N"}));
    }

    // Conversions: a day larger than one request goes in several calls and every sent row is marked; a
    // conversion whose part was cancelled is neither sent nor marked.
    void conversions()
    {
        // The order's lot number comes back as STR018 in each conversion entry.
        QVERIFY(order({{"lot_ymd_no", "L-17"}}));
        // One transaction holds the 61 inserts, and it is committed before the upload reads them.
        QVERIFY(db->db().transaction());
        // Thirty sendable parts, each with its own mp_seq1 so each matches one conversion.
        for (int i = 1; i <= 30; ++i)
            QVERIFY(part({{"mp_seq1", i}, {"bar_gubun", "19"}}));
        // Part 31 has bill_gbn "2", so conversion 31, which points to it, is neither sent nor
        // marked.
        QVERIFY(part({{"mp_seq1", 31}, {"bill_gbn", "2"}}));
        for (int i = 1; i <= 31; ++i)
            QVERIFY(conversion({{"recall_no", i}, {"mp_seq1", i}}));
        QVERIFY(db->db().commit());
        upload(12);
        QCOMPARE(DialogScript::shownLines(), (QStringList{AllSent, "전송 완료: 변환내역"}));
        const QList<RecordedRequest> requests = server.requests();
        QVERIFY2(requests.size() > 1, "a day that does not fit one request is split");
        int entries = 0;
        // Every request carries STR100 once, as field 20, right after its first 20-field entry.
        // INT005 keeps counting across requests: if the first request held 12 entries, the second
        // starts at INT005=13.
        for (const RecordedRequest &r : requests) {
            QCOMPARE(r.occurrences("STR100"), 1);
            QCOMPARE(r.fields.value(20).first, QStringLiteral("STR100"));
            QCOMPARE(r.fields.value(4), (QPair<QString, QString>("INT005", QString::number(entries + 1))));
            entries += r.occurrences("INT001");
        }
        // Thirty entries in all: every conversion except the one whose part was cancelled.
        QCOMPARE(entries, 30);
        // Compares only the first entry of the first request, cutting the line at " STR100".
        QCOMPARE(lineOf(requests.first()).section(" STR100", 0, 0),
                 "CBS225 "
                     + entry("INT001|STR002|INT003|STR004|INT005|STR006|STR007|STR008|STR009|STR010|STR011|STR012|"
                             "STR013|DBL014|DBL015|STR016|STR017|STR018|STR091|STR092",
                             "1859|20260315|1|100001|1|K01|P1|국내산|BR1|02|01|1+|410012345678|1|12.3|" + PartBar
                                 + "|310231|L-17|1001|홍길동"));
        // Every sent row is marked, across all the split requests.
        QCOMPARE(TestSupport::scalar("SELECT COUNT(*) FROM plnt1000 WHERE trans_yn = 'Y'").toInt(), 30);
        QCOMPARE(column("SELECT trans_yn FROM plnt1000 WHERE recall_no = 31"), QStringList{"N"});
    }

    // A refused call marks nothing and shows the server's text; with nothing converted on the date the
    // sender says so.
    void refusedAndEmpty()
    {
        QVERIFY(slip({}));
        // The double refuses every CBP229_01 call and returns the text shown in brackets.
        upload(11, false, {"--fail", "CBP229_01=거부"});
        QCOMPARE(DialogScript::shownLines(), (QStringList{SendFailed, "[거부]", SomeFailed, "전송 실패: 반품내역"}));
        // The refused slip stays unsent.
        QCOMPARE(column("SELECT trans_yn FROM plnt200"), QStringList{"N"});
        server.stop();
        // Recording of dialogs starts afresh, so the next comparison holds only the second run's
        // lines.
        DialogScript::start();
        // plnt1000 has no rows, so kind 12 shows the Nothing pair without any call, even with the
        // double stopped.
        upload(12);
        QCOMPARE(DialogScript::shownLines(), (QStringList{Nothing, Nothing2}));
    }
};

QTEST_MAIN(TestUploadRecords)
#include "tst_upload_records.moc"
