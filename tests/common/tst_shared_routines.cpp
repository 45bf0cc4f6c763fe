// The shared routines on both engines: dates and weight cuts, lookups, the stored name functions,
// running numbers (also two PostgreSQL connections saving at once), work-order state, trace names.
#include "TestSupport.h"
#include "common/DMF.h"
#include "common/Dialogs.h"
#include "common/MPLIB.h"
#include "platform/Database.h"

#include <QSqlQuery>
#include <QThread>
#include <QtTest>

namespace {
// The default working date. Other dates such as "20261213" show that numbers and lookups are kept
// per date.
const QString Ymd = QStringLiteral("20261212");

// Defaults are coop, bill_gbn "1" and work_yn "N", and cols may override or add columns. Column
// names and placeholders are built from one key list, so they stay in the same order. A failing
// QVERIFY here returns only from this helper, not from the test.
void addOrder(const QString &ymd, int no, int seq, const QVariantMap &cols = {})
{
    QVariantMap v{{"coop", Coop}, {"mp_ymd", ymd}, {"mp_no", no}, {"mp_seq", seq}, {"bill_gbn", "1"}, {"work_yn", "N"}};
    for (auto it = cols.cbegin(); it != cols.cend(); ++it)
        v.insert(it.key(), it.value());
    const QStringList names = v.keys();
    QStringList params;
    for (const QString &n : names)
        params << ":" + n;
    QVERIFY(TestSupport::exec("INSERT INTO plnt100 (" + names.join(", ") + ") VALUES (" + params.join(", ") + ")", v));
}

void addCust(const QString &cd, const QString &key, const QString &nm)
{
    QVERIFY(TestSupport::exec("INSERT INTO plntcust (cust_cd, cust_key, cust_nm) VALUES (:cd, :key, :nm)",
                              {{"cd", cd}, {"key", key}, {"nm", nm}}));
}

// The barcode is built from number, sequence and bill, for example "B1000-1-1". Rows that differ
// only in bill_gbn therefore still get distinct barcodes. The supplier defaults to S01 and the
// item to 112011.
void addPurchase(const QString &ymd, int no, int seq, const QString &weight, const QString &butcher,
                 const QString &bill = "1", int workNo = 0, const QString &cust = "S01", const QString &item = "112011")
{
    QVERIFY(TestSupport::exec(
        "INSERT INTO plnt105 (coop, buy_ymd, buy_no, buy_seq, barcode, bill_gbn, cust_cd, item_cd, weg_item, "
        "butcher_nm, work_no) VALUES (:coop, :ymd, :no, :seq, :bc, :bill, :cust, :item, :w, :butcher, :work_no)",
        {{"coop", Coop}, {"ymd", ymd}, {"no", no}, {"seq", seq}, {"bc", QString("B%1-%2-%3").arg(no).arg(seq).arg(bill)},
         {"bill", bill}, {"cust", cust}, {"item", item}, {"w", weight}, {"butcher", butcher}, {"work_no", workNo}}));
}

QStringList namesOf(const TraceNameList &l)
{
    QStringList out;
    // Reads names[0] through names[last] inclusive. A list with last at -1 gives an empty result.
    for (int i = 0; i <= l.last; ++i)
        out << l.names[i];
    return out;
}

// Inserts on the connection passed in, so a test can add boxes beside a transaction that is still
// open.
void insertBox(QSqlDatabase db, int packNo, const QString &bill = "1")
{
    QSqlQuery q(db);
    q.prepare("INSERT INTO plnt122 (coop, pack_ymd, pack_no, bill_gbn) VALUES (:coop, :ymd, :no, :bill)");
    q.bindValue(":coop", Coop);
    q.bindValue(":ymd", Ymd);
    q.bindValue(":no", packNo);
    q.bindValue(":bill", bill);
    QVERIFY2(q.exec(), qPrintable(Db::errorText(q.lastError())));
}

// Tables dropped inside a transaction that is rolled back at the end of the scope, so that the routines'
// statements fail (the PostgreSQL test database is kept between tests).
struct TablesGone {
    DbTransaction tx;
    bool ok = true;
    // ok turns false if begin or any drop fails. Because of &&, later drops are skipped after the
    // first failure.
    explicit TablesGone(const QStringList &tables)
    {
        ok = tx.begin();
        for (const QString &t : tables)
            ok = ok && QSqlQuery(tx.db()).exec("DROP TABLE " + t);
    }
};

// One box save on a connection of its own, in its own thread: begin, number, insert, commit.
struct BoxSaver {
    QString connection;
    // This can hold a number even when committed is false, for example if the insert or the commit
    // failed.
    std::optional<int> number;
    bool committed = false;
    void run()
    {
        {
            // A QSqlDatabase may only be used in the thread that created it, so the main
            // connection's settings are cloned under a name of this run's own. The inner block
            // destroys d before removeDatabase, which Qt requires for a connection no longer in
            // use.
            QSqlDatabase d = QSqlDatabase::cloneDatabase(QString::fromLatin1(Db::ConnectionName), connection);
            if (d.open()) {
                DbTransaction tx(d);
                if (tx.begin()) {
                    number = GetNextPackNo(tx, Ymd);
                    if (number) {
                        QSqlQuery q(d);
                        q.prepare("INSERT INTO plnt122 (coop, pack_ymd, pack_no, bill_gbn) VALUES (:c, :y, :n, '1')");
                        q.bindValue(":c", Coop);
                        q.bindValue(":y", Ymd);
                        q.bindValue(":n", *number);
                        // committed is true only when both the insert and the commit succeed.
                        committed = q.exec() && tx.commit();
                    }
                }
            }
            d.close();
        }
        QSqlDatabase::removeDatabase(connection);
    }
};
}

class TestSharedRoutines : public QObject {
    Q_OBJECT
    std::unique_ptr<TestSupport::ScopedDatabase> db;

private Q_SLOTS:
    void initTestCase_data() { TestSupport::addEngineRows(); }
    // Coop "1859" and UserId "1001" are globals the routines read. packNo changes Coop during the
    // test, and the next init sets it back.
    void init()
    {
        KALVOR_TEST_INIT();
        QFETCH_GLOBAL(QString, engine);
        db = std::make_unique<TestSupport::ScopedDatabase>(engine);
        QVERIFY2(db->ok(), qPrintable(db->error()));
        Coop = "1859";
        UserId = "1001";
    }
    void cleanup() { db.reset(); }

    // --- texts and weights (no database) ---

    void dateTexts_data()
    {
        QTest::addColumn<QString>("ymd");
        QTest::addColumn<QString>("dashed");
        QTest::newRow("full") << "20090622" << "2009-06-22";
        QTest::newRow("empty") << "" << "";
        // A short text is sliced by position: "20090" gives year "2009", month "0" and an empty
        // day.
        QTest::newRow("short") << "20090" << "2009-0-";
    }
    void dateTexts()
    {
        QFETCH(QString, ymd);
        QFETCH(QString, dashed);
        QCOMPARE(FormatYmdDash(ymd), dashed);
    }

    void dateToYmdAndRemove()
    {
        // The time of day is dropped. StrRemoveAll matches case-sensitively, so removing "A" from
        // "aAbA" leaves "ab". An empty pattern leaves the text unchanged.
        QCOMPARE(DateToYmd(QDateTime(QDate(2026, 1, 5), QTime(23, 59, 59))), QStringLiteral("20260105"));
        QCOMPARE(StrRemoveAll("2026-12-12", "-"), QStringLiteral("20261212"));
        QCOMPARE(StrRemoveAll("aAbA", "A"), QStringLiteral("ab"));
        QCOMPARE(StrRemoveAll("", "-"), QString());
        QCOMPARE(StrRemoveAll("abc", ""), QStringLiteral("abc"));
    }

    void truncToStep_data()
    {
        QTest::addColumn<int>("factor");
        QTest::addColumn<double>("value");
        QTest::addColumn<double>("cut");
        // factor is the number of steps per unit, so 10 cuts to tenths: 12.37 becomes 12.3. The
        // rows for 0.7 and 1.1 show that values already on a step are not lowered by binary
        // rounding. Negative values are cut toward zero.
        QTest::newRow("12.37") << 10 << 12.37 << 12.3;
        QTest::newRow("0.29") << 10 << 0.29 << 0.2;
        QTest::newRow("0.7 is not lowered") << 10 << 0.7 << 0.7;
        QTest::newRow("negative toward zero") << 10 << -12.37 << -12.3;
        QTest::newRow("1.1") << 10 << 1.1 << 1.1;
        QTest::newRow("hundredths 2.675") << 100 << 2.675 << 2.67;
        QTest::newRow("whole") << 1 << 999.99 << 999.0;
        QTest::newRow("tiny") << 10 << 0.000001 << 0.0;
        QTest::newRow("large") << 10 << 1234567890123.45 << 1234567890123.4;
    }
    void truncToStep()
    {
        QFETCH(int, factor);
        QFETCH(double, value);
        QFETCH(double, cut);
        QCOMPARE(TruncToStep(factor, value), cut);
    }

    void floatIntPart_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<int>("whole");
        QTest::newRow("12.99") << 12.99 << 12;
        // A value within 15 significant digits of 13 counts as 13. -0.5 and -12.7 are cut toward
        // zero.
        QTest::newRow("15 digits round up") << 12.999999999999998 << 13;
        QTest::newRow("-0.5") << -0.5 << 0;
        QTest::newRow("-12.7") << -12.7 << -12;
        QTest::newRow("999.999") << 999.999 << 999;
    }
    void floatIntPart()
    {
        QFETCH(double, value);
        QFETCH(int, whole);
        QCOMPARE(FloatIntPart(value), whole);
    }

    void exactWeightCuts_data()
    {
        QTest::addColumn<QString>("kg");
        QTest::addColumn<int>("factor");
        QTest::addColumn<QString>("cut");
        QTest::addColumn<qint64>("whole");
        QTest::newRow("0.7") << "0.7" << 10 << "0.700" << qint64(0);
        QTest::newRow("12.37") << "12.37" << 10 << "12.300" << qint64(12);
        QTest::newRow("negative") << "-12.37" << 10 << "-12.300" << qint64(-12);
        QTest::newRow("hundredths") << "2.675" << 100 << "2.670" << qint64(2);
        QTest::newRow("whole kg") << "999.99" << 1 << "999.000" << qint64(999);
    }
    void exactWeightCuts()
    {
        QFETCH(QString, kg);
        QFETCH(int, factor);
        QFETCH(QString, cut);
        QFETCH(qint64, whole);
        // Every kg text in the rows parses, so the dereference always has a value. The Weight
        // overloads give the same cuts as the double ones, but exactly.
        const Weight w = *Weight::parse(kg);
        QCOMPARE(TruncToStep(factor, w).toString(3), cut);
        QCOMPARE(FloatIntPart(w), whole);
    }

    // --- stored functions ---

    void storedFunctions_data()
    {
        // The stored functions are called inside a SELECT on the one plnt100 row added in the
        // test. Their names are matched regardless of case. READPUM1 looks up the reverse way,
        // from a name to its code: '60', '1+' gives '11'.
        QTest::addColumn<QString>("expr");
        QTest::addColumn<QString>("expected");
        QTest::newRow("READITEM") << "READITEM('112011')" << "등심";
        QTest::newRow("readitem lower case") << "readitem('112011')" << "등심";
        // 113011 has a ds_apply 'N' row and a 'Y' row, and the name of the 'Y' row is returned.
        QTest::newRow("READITEM prefers applicable row") << "READITEM('113011')" << "안심";
        QTest::newRow("READITEM unknown") << "READITEM('999999')" << "";
        QTest::newRow("READITEMBAR") << "READITEMBAR('112011')" << "21120";
        QTest::newRow("READPUM species") << "READPUM('09', '1')" << "한우";
        QTest::newRow("READPUM grade") << "READPUM('60', '11')" << "1+";
        QTest::newRow("READPUM unknown") << "READPUM('60', '99')" << "";
        QTest::newRow("READPUM1") << "READPUM1('60', '1+')" << "11";
        QTest::newRow("READPUM1 unknown") << "READPUM1('60', '9')" << "";
        QTest::newRow("READCUST list 1") << "READCUST('C1', '1')" << "도축장";
        QTest::newRow("READCUST list 2") << "READCUST('C1', '2')" << "거래처";
        QTest::newRow("READCUST not in list") << "READCUST('C1', '3')" << "";
        // The expected "2" is the dae_gubun of the plntdaecd row with dae_no '1'. 113011 has no
        // plntdaecd row, so the result is empty.
        QTest::newRow("readitemgubun") << "readitemgubun('112011')" << "2";
        QTest::newRow("readitemgubun none") << "readitemgubun('113011')" << "";
        QTest::newRow("readitemgubun1") << "readitemgubun1('113011')" << "G1";
        QTest::newRow("readlivestock") << "readlivestock('112011')" << "소";
        QTest::newRow("readnm_cost") << "readnm_cost('112011')" << "C3";
        // The argument may be a column of the queried table. item_cd is the '112011' that addOrder
        // sets.
        QTest::newRow("column argument") << "READITEM(item_cd)" << "등심";
        QTest::newRow("NULL argument") << "READCUST(NULL, '1')" << "";
    }
    void storedFunctions()
    {
        QFETCH(QString, expr);
        QFETCH(QString, expected);
        QVERIFY(TestSupport::exec(
            "INSERT INTO plntitem (ds_gubun, cd_item, nm_item_l, barcode, nm_livestock, nm_cost, ds_apply) VALUES "
            "('G1', '112011', '등심', '21120', '소', 'C3', 'Y'), ('A0', '113011', '안심(구)', '', '', '', 'N'), "
            "('G1', '113011', '안심', '', '', '', 'Y')"));
        QVERIFY(TestSupport::exec("INSERT INTO plntcomm (ds_head, cd_head, nm_head_l) VALUES "
                                  "('09', '1', '한우'), ('60', '11', '1+'), ('60', '12', '1')"));
        QVERIFY(TestSupport::exec("INSERT INTO plntdaecd (dae_cd, dae_no, item_cd, dae_gubun) VALUES "
                                  "('110000', '2', '112011', '3'), ('110000', '1', '112011', '2')"));
        addCust("C1", "1", "도축장");
        addCust("C1", "2", "거래처");
        addOrder(Ymd, 1, 1, {{"item_cd", "112011"}});
        const QVariant v = TestSupport::scalar("SELECT " + expr + " FROM plnt100");
        // Even an unknown key or a NULL argument must give a text, never NULL.
        QVERIFY2(!v.isNull(), "a text, never NULL");
        QCOMPARE(v.toString(), expected);
    }

    // --- lookups ---

    void commNames()
    {
        QVERIFY(TestSupport::exec("INSERT INTO plntcomm (ds_head, cd_head, nm_head_s, nm_head_l) VALUES "
                                  "('91', '01', '냉장', '7'), ('92', '01', '', '0.3')"));
        QString tolerance = "0.5";
        // ReadCommName reads nm_head_l. When no row matches, it leaves the caller's value
        // untouched, which is why "0.5" survives the missing 92/02.
        ReadCommName("92", "01", tolerance);
        QCOMPARE(tolerance, QStringLiteral("0.3"));
        tolerance = "0.5";
        ReadCommName("92", "02", tolerance);
        QCOMPARE(tolerance, QStringLiteral("0.5"));

        QString s = "x", l = "y";
        ReadCommNames("91", "01", s, l);
        QCOMPARE(s, QStringLiteral("냉장"));
        QCOMPARE(l, QStringLiteral("7"));
        // Unlike ReadCommName, ReadCommNames empties both outputs when the row is missing.
        ReadCommNames("91", "02", s, l);
        QCOMPARE(s, QString());
        QCOMPARE(l, QString());
        QVERIFY(DialogScript::shown().isEmpty());
    }

    void custName_data()
    {
        QTest::addColumn<QStringList>("keys");
        QTest::addColumn<QString>("name");
        // A key other than "1" is preferred over key "1": lists 1 and 2 give the list-2 name, and
        // lists 1 and 3 give the list-3 name. The C8 row shows that other customer codes are
        // ignored.
        QTest::newRow("list 1 only") << QStringList{"1"} << "이름1";
        QTest::newRow("lists 1 and 2") << QStringList{"1", "2"} << "이름2";
        QTest::newRow("lists 1 and 3") << QStringList{"1", "3"} << "이름3";
        QTest::newRow("list 3 only") << QStringList{"3"} << "이름3";
        QTest::newRow("no row") << QStringList{} << "";
    }
    void custName()
    {
        QFETCH(QStringList, keys);
        QFETCH(QString, name);
        for (const QString &k : keys)
            addCust("C7", k, "이름" + k);
        addCust("C8", "2", "다른");
        QCOMPARE(ReadCustName("C7"), name);
    }

    void itemLivestock()
    {
        QVERIFY(TestSupport::exec("INSERT INTO plntitem (ds_gubun, cd_item, cd_livestock, ds_apply) VALUES "
                                  "('1', '112011', '01', 'Y'), ('2', '112011', '02', 'N'), "
                                  "('1', '113011', '01', 'Y'), ('2', '113011', '02', 'Y')"));
        QCOMPARE(ReadItemLivestock("112011"), QStringLiteral("01"));
        // Only ds_apply 'Y' rows count. 112011 has one applicable row and gives its code. 113011
        // has two applicable rows and gives nothing.
        QCOMPARE(ReadItemLivestock("113011"), QString());  // several applicable rows
        QCOMPARE(ReadItemLivestock("114011"), QString());
    }

    void lookupsAnswerEmptyOnFailure()
    {
        // All three lookup tables are gone. Each lookup returns empty text or keeps the caller's
        // value, and none shows a dialog.
        TablesGone gone({"plntcust", "plntitem", "plntcomm"});
        QVERIFY(gone.ok);
        QCOMPARE(ReadCustName("C7"), QString());
        QCOMPARE(ReadItemLivestock("112011"), QString());
        QString keep = "0.5", s = "x", l = "y";
        ReadCommName("92", "01", keep);
        ReadCommNames("91", "01", s, l);
        QCOMPARE(keep, QStringLiteral("0.5"));
        QCOMPARE(s + l, QString());
        QVERIFY(DialogScript::shown().isEmpty());
    }

    // --- work-order state ---

    void orderWorkYn()
    {
        // The first order has bill_gbn "2" and trans_yn "Y". It is still updated, and trans_yn is
        // left as it was.
        addOrder(Ymd, 7, 1, {{"bill_gbn", "2"}, {"trans_yn", "Y"}});
        addOrder(Ymd, 7, 2);
        // Sets work_yn, stamps mod_id from UserId and sets mod_dt. The other sequence of the same
        // number is untouched, and its mod_dt stays NULL.
        SetOrderWorkYn(Ymd, 7, 1, "P");
        {
            QSqlQuery q(db->db());
            QVERIFY(q.exec("SELECT work_yn, mod_id, mod_dt, trans_yn FROM plnt100 ORDER BY mp_seq"));
            QVERIFY(q.next());
            QCOMPARE(q.value(0).toString(), QStringLiteral("P"));
            QCOMPARE(q.value(1).toString(), QStringLiteral("1001"));
            QVERIFY(!q.value(2).isNull());
            QCOMPARE(q.value(3).toString(), QStringLiteral("Y"));
            QVERIFY(q.next());
            QCOMPARE(q.value(0).toString(), QStringLiteral("N"));
            QVERIFY(q.value(2).isNull());
        }
        TablesGone gone({"plnt100"});
        QVERIFY(gone.ok);
        // With plnt100 gone, the call fails without a dialog and without a result to check.
        SetOrderWorkYn(Ymd, 7, 1, "N");  // ignored silently
        QVERIFY(DialogScript::shown().isEmpty());
    }

    // --- running numbers ---

    void packNo()
    {
        DbTransaction tx;
        QVERIFY(tx.begin());
        // The first box of a date is 1. The boxes inserted afterwards through db->db() are counted
        // by the next call within tx.
        QCOMPARE(GetNextPackNo(tx, Ymd), std::optional<int>(1));
        insertBox(db->db(), 1);
        insertBox(db->db(), 2);
        insertBox(db->db(), 3, "2");
        // Boxes 1, 2 and 3 exist, and 3 has bill_gbn "2", yet the next number is 4.
        QCOMPARE(GetNextPackNo(tx, Ymd), std::optional<int>(4));  // the cancelled box counts
        QCOMPARE(GetNextPackNo(tx, "20261213"), std::optional<int>(1));
        Coop = "1860";
        // Numbers are kept per coop as well as per date.
        QCOMPARE(GetNextPackNo(tx, Ymd), std::optional<int>(1));
        QVERIFY(tx.commit());
    }

    void buyNumbers()
    {
        DbTransaction tx;
        QVERIFY(tx.begin());
        // Purchase numbers start at 1000, while sequences start at 1.
        QCOMPARE(GetNextBuyNo(tx, Ymd), std::optional<int>(1000));
        QCOMPARE(GetNextBuySeq(tx, Ymd), std::optional<int>(1));
        addPurchase(Ymd, 1000, 1, "1", "", "2");
        addPurchase(Ymd, 1001, 2, "1", "", "2");
        // Both routines skip bill_gbn "2" rows, unlike the box numbers, so two cancelled purchases
        // change nothing.
        QCOMPARE(GetNextBuyNo(tx, Ymd), std::optional<int>(1000));  // only cancelled rows
        QCOMPARE(GetNextBuySeq(tx, Ymd), std::optional<int>(1));
        for (int seq = 1; seq <= 5; ++seq)
            addPurchase(Ymd, 1000, seq, "1", "");
        QCOMPARE(GetNextBuyNo(tx, Ymd), std::optional<int>(1001));
        QCOMPARE(GetNextBuySeq(tx, Ymd), std::optional<int>(6));  // over all purchase numbers of the date
        addPurchase(Ymd, 1001, 6, "1", "");
        QCOMPARE(GetNextBuyNo(tx, Ymd), std::optional<int>(1002));
        QCOMPARE(GetNextBuySeq(tx, Ymd), std::optional<int>(7));
        addPurchase("20261213", 7, 1, "1", "");
        // Numbers are kept per date, and the start value of 1000 applies even though a smaller
        // number, 7, exists for that date.
        QCOMPARE(GetNextBuyNo(tx, "20261213"), std::optional<int>(1000));  // never below 1000
        QVERIFY(tx.commit());
    }

    void mpSeq1()
    {
        // Each tag defaults to gubun "3" on order 1000, sequence 4 of Ymd. The tests vary one key
        // at a time to show which keys the count is kept within.
        auto addTag = [](int seq1, const QString &bill, const QString &gubun = "3", int mpSeq = 4) {
            QVERIFY(TestSupport::exec(
                "INSERT INTO plnt110 (coop, mp_ymd, mp_no, mp_seq, mp_seq1, gubun, bill_gbn) "
                "VALUES (:coop, :ymd, 1000, :seq, :seq1, :gubun, :bill)",
                {{"coop", Coop}, {"ymd", Ymd}, {"seq", mpSeq}, {"seq1", seq1}, {"gubun", gubun}, {"bill", bill}}));
        };
        DbTransaction tx;
        QVERIFY(tx.begin());
        QCOMPARE(GetNextMpSeq1(tx, Ymd, "3", 1000, 4), std::optional<int>(1));
        addTag(1, "1");
        addTag(2, "1");
        addTag(3, "2");
        addTag(9, "1", "1");
        addTag(5, "1", "3", 5);
        // Tags 1, 2 and the cancelled 3 count toward the next number. Tag 9 of gubun "1" and tag 5
        // of sequence 5 do not.
        QCOMPARE(GetNextMpSeq1(tx, Ymd, "3", 1000, 4), std::optional<int>(4));  // past the cancelled record
        QCOMPARE(GetNextMpSeq1(tx, Ymd, "3", 1000, 6), std::optional<int>(1));  // first record of the line
        QVERIFY(tx.commit());
    }

    // No number without the save's transaction, and none when the read fails.
    void numberFailuresRefuseTheSave()
    {
        // This transaction was never begun, and every numbering routine refuses it.
        DbTransaction idle;
        QCOMPARE(GetNextPackNo(idle, Ymd), std::nullopt);
        QCOMPARE(GetNextBuyNo(idle, Ymd), std::nullopt);
        QCOMPARE(GetNextBuySeq(idle, Ymd), std::nullopt);
        QCOMPARE(GetNextMpSeq1(idle, Ymd, "3", 1000, 1), std::nullopt);

        TablesGone gone({"plnt105"});
        QVERIFY(gone.ok);
        QString error;
        // The optional error pointer receives the database's text. GetNextBuySeq, called without a
        // pointer, also fails.
        QCOMPARE(GetNextBuyNo(gone.tx, Ymd, &error), std::nullopt);
        QVERIFY2(!error.isEmpty(), "the database's text for the refusal");
        QCOMPARE(GetNextBuySeq(gone.tx, Ymd), std::nullopt);
        QVERIFY(DialogScript::shown().isEmpty());
    }

    // While one save holds its number, a second station's save waits and then gets the next one.
    void concurrentSavesWait()
    {
        QFETCH_GLOBAL(QString, engine);
        if (engine != QLatin1String("postgres"))
            QSKIP("two stations share a PostgreSQL server");
        // The first save takes number 1 and holds its transaction open while the second station
        // starts.
        DbTransaction first;
        QVERIFY(first.begin());
        QCOMPARE(GetNextPackNo(first, Ymd), std::optional<int>(1));
        insertBox(db->db(), 1);

        // Runs on its own cloned connection in its own thread, so its numbering call can block
        // while the test thread keeps polling.
        BoxSaver second{QStringLiteral("second")};
        QThread *t = QThread::create([&second] { second.run(); });
        t->start();
        // The second save is waiting once exactly one advisory lock in pg_locks is ungranted. QTRY
        // polls this for up to 30 seconds.
        auto waiting = [this] {
            return TestSupport::scalar("SELECT COUNT(*) FROM pg_locks WHERE locktype = 'advisory' AND NOT granted")
                       .toInt() == 1;
        };
        QTRY_VERIFY_WITH_TIMEOUT(waiting(), 30000);
        QVERIFY(first.commit());
        QVERIFY(t->wait(30000));
        delete t;
        QVERIFY(second.committed);
        // It waited for the first commit, then counted box 1, so it gets 2.
        QCOMPARE(second.number, std::optional<int>(2));
    }

    // Many saves from two connections at once: every box gets its own number (SQLite: two connections of one
    // station's file, serialised by the IMMEDIATE write transaction).
    void concurrentSavesNeverShareANumber()
    {
        // Two threads each save 25 boxes, which must end as the numbers 1 to 50.
        constexpr int Rounds = 25;
        QList<int> numbers;
        QMutex m;
        auto station = [&](const QString &name) {
            for (int i = 0; i < Rounds; ++i) {
                // Connection names such as "a0" and "b0" differ across threads and rounds, so
                // clones never share a name.
                BoxSaver s{name + QString::number(i)};
                s.run();
                QMutexLocker lock(&m);
                // A failed save records 0, which makes the sorted list differ from 1..50. A
                // duplicate or a gap does the same.
                numbers << (s.committed && s.number ? *s.number : 0);
            }
        };
        QThread *a = QThread::create(station, QStringLiteral("a"));
        QThread *b = QThread::create(station, QStringLiteral("b"));
        a->start();
        b->start();
        QVERIFY(a->wait(60000));
        QVERIFY(b->wait(60000));
        delete a;
        delete b;
        std::sort(numbers.begin(), numbers.end());
        QList<int> expected;
        for (int i = 1; i <= 2 * Rounds; ++i)
            expected << i;
        QCOMPARE(numbers, expected);
    }

    // --- trace names ---

    void traceNames_data()
    {
        QTest::addColumn<QString>("butcher1");
        QTest::addColumn<QString>("butcher2");
        QTest::addColumn<QString>("expected");
        // The list-1 name is returned as stored, with its spaces. A list-1 name of only spaces
        // falls back to the list-2 name, and neither gives empty text.
        QTest::newRow("list 1") << " 도축장 " << "거래처" << " 도축장 ";
        QTest::newRow("blank list 1 falls back") << "  " << "거래처" << "거래처";
        QTest::newRow("none") << "" << "" << "";
    }
    void traceNames()
    {
        QFETCH(QString, butcher1);
        QFETCH(QString, butcher2);
        QFETCH(QString, expected);
        if (!butcher1.isEmpty())
            addCust("B1", "1", butcher1);
        if (!butcher2.isEmpty())
            addCust("B1", "2", butcher2);
        addCust("Y1", "2", "매입처");
        // The order has bill_gbn "2" and is still read. Y1 has only a list-2 row and resolves to
        // it. gakong_nm is returned as stored, with its leading space.
        addOrder(Ymd, 1, 1, {{"butcher_nm", "B1"}, {"buy_cust_nm", "Y1"}, {"gakong_nm", " 가공장"}, {"bill_gbn", "2"}});
        QString b = "x", g = "x", y = "x";
        GetTraceNames(Ymd, 1, 1, b, g, y);
        QCOMPARE(b, expected);
        QCOMPARE(g, QStringLiteral(" 가공장"));
        QCOMPARE(y, QStringLiteral("매입처"));
        // An order line that does not exist empties all three outputs.
        GetTraceNames(Ymd, 1, 2, b, g, y);
        QCOMPARE(b + g + y, QString());
    }

    void orderTraceSource_data()
    {
        QTest::addColumn<QString>("product");
        QTest::addColumn<QString>("item");
        QTest::addColumn<int>("seq");
        QTest::addColumn<int>("source");
        QTest::addColumn<QString>("weight");
        QTest::addColumn<QString>("cust");
        // Product "01" counts as not purchased even for item 112011. Product "02" with another
        // item does too. In both cases the weight is set to 0 and the customer is left alone.
        QTest::newRow("deboning order") << "01" << "112011" << 1 << int(TraceSource::NotPurchased) << "0.000" << "pre";
        QTest::newRow("cutting order, other item") << "02" << "112012" << 1 << int(TraceSource::NotPurchased) << "0.000" << "pre";
        // Trailing spaces on product and item still match. The customer comes back as "S01" from
        // the stored " S01 ", and the weight is the order's 123.45.
        QTest::newRow("purchased item") << "02 " << "112011 " << 1 << int(TraceSource::Purchased) << "123.450" << "S01";
        // No order line for sequence 2: the weight becomes -1, the customer is untouched, and the
        // two-line message below is shown.
        QTest::newRow("no order") << "02" << "112011" << 2 << int(TraceSource::NoOrder) << "-1.000" << "pre";
    }
    void orderTraceSource()
    {
        QFETCH(QString, product);
        QFETCH(QString, item);
        QFETCH(int, seq);
        QFETCH(int, source);
        QFETCH(QString, weight);
        QFETCH(QString, cust);
        addOrder(Ymd, 1, 1, {{"product", product}, {"item_cd", item}, {"cust_cd", " S01 "}, {"weg_item", "123.45"}});
        // Starting values that differ from every expected result show which outputs each case
        // overwrites.
        QString c = "pre", i = "pre";
        Weight w = Weight::fromGrams(5);
        QCOMPARE(int(GetOrderTraceSource(Coop, Ymd, 1, seq, c, i, w)), source);
        QCOMPARE(w.toString(3), weight);
        QCOMPARE(c, cust);
        if (source == int(TraceSource::NoOrder))
            QCOMPARE(DialogScript::shownLines(),
                     (QStringList{"작업지시를 알수 없는 품목입니다.", "사무실에 문의 하십시오."}));
        else
            QVERIFY(DialogScript::shown().isEmpty());
    }

    void orderTraceSourceDbError()
    {
        TablesGone gone({"plnt100"});
        QVERIFY(gone.ok);
        QString c = "pre", i = "pre";
        Weight w = Weight::fromGrams(5);
        // On a read failure nothing is written: 5 grams and both "pre" values survive. A [0009]
        // box with the database text is shown.
        QCOMPARE(GetOrderTraceSource(Coop, Ymd, 1, 1, c, i, w), TraceSource::DbError);
        QCOMPARE(w.grams(), qint64(5));
        QCOMPARE(c + i, QStringLiteral("prepre"));
        QCOMPARE(DialogScript::shownLines().value(0), QStringLiteral("자료오류!! 전산실로 문의바랍니다! -- [0009]"));
        QVERIFY(!DialogScript::shownLines().value(1).isEmpty());
    }

    void labelTraceByBuy_data()
    {
        // With limit 20261212, batch 1000 of 20261211 qualifies: its uncancelled rows sum 10.2 +
        // 10.1 + 10.2 = 30.5. Batch 1001 of that date also sums 30.5 but belongs to supplier S02.
        // Names come back trimmed.
        QTest::addColumn<QString>("limit");
        QTest::addColumn<QString>("weight");
        QTest::addColumn<QStringList>("names");
        // The batch's names come from all its rows, a cancelled one's too; equal names once.
        QTest::newRow("latest earlier batch") << "20261212" << "30.5" << QStringList{"남부", "북부", "취소"};
        QTest::newRow("older batch of that weight") << "20261212" << "12.34" << QStringList{"서부"};
        // The limit date itself is excluded, so the latest batch before 20261211 that sums to 30.5
        // is the one of 20261210.
        QTest::newRow("the date itself is not earlier") << "20261211" << "30.5" << QStringList{"동부"};
        QTest::newRow("no batch sums to it") << "20261212" << "30.49" << QStringList{};
    }
    void labelTraceByBuy()
    {
        QFETCH(QString, limit);
        QFETCH(QString, weight);
        QFETCH(QStringList, names);
        addPurchase("20261211", 1000, 1, "10.2", " 남부 ");
        addPurchase("20261211", 1000, 2, "10.1", "북부");
        addPurchase("20261211", 1000, 3, "10.2", " 남부 ");
        addPurchase("20261211", 1000, 4, "9", "취소", "2");
        addPurchase("20261211", 1001, 5, "30.5", "기타", "1", 0, "S02");   // another supplier
        addPurchase("20261210", 1000, 1, "30.5", "동부");
        addPurchase("20261209", 1000, 1, "12.34", "서부");
        TraceNameList list;
        // The list starts with "old", which shows that each call replaces earlier contents.
        list.append("old");
        GetLabelTraceByBuy(limit, "S01", "112011", *Weight::parse(weight), list);
        QCOMPARE(namesOf(list), names);
        QCOMPARE(list.last, int(names.size()) - 1);
        QVERIFY(DialogScript::shown().isEmpty());
    }

    void labelTraceByBuyDbError()
    {
        TablesGone gone({"plnt105"});
        QVERIFY(gone.ok);
        TraceNameList list;
        list.append("old");
        GetLabelTraceByBuy(Ymd, "S01", "112011", *Weight::parse(u"1"), list);
        // A failed read leaves the list empty and shows a [0003] box.
        QCOMPARE(list.last, -1);
        QCOMPARE(DialogScript::shownLines().value(0), QStringLiteral("자료오류!! 전산실로 문의바랍니다! -- [0003]"));
    }

    void labelTraceByLot_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QStringList>("names");
        // Mode "1" reads the order line given by number 1 and sequence 1 of the date passed as
        // key.
        QTest::newRow("one order line") << Ymd << "1" << QStringList{"가"};
        // Rows sharing the class_cd give each name once. The line with an empty butcher_nm and the
        // bill_gbn "2" line add no name.
        QTest::newRow("identification number") << "002012345678" << "2" << QStringList{"가", "나"};
        QTest::newRow("plain LOT") << "LOT2026121205" << "3" << QStringList{"다"};
        QTest::newRow("LOT with 4 in 11th place") << "LOT20261214X" << "3" << QStringList{"다", "라"};
        QTest::newRow("unknown") << "LOT99" << "3" << QStringList{};
    }
    void labelTraceByLot()
    {
        QFETCH(QString, key);
        QFETCH(QString, mode);
        QFETCH(QStringList, names);
        for (const char *n : {"가", "나", "다", "라"})
            addCust(QString::fromUtf8(n), "1", QStringLiteral(" ") + QString::fromUtf8(n) + " ");
        addOrder(Ymd, 1, 1, {{"butcher_nm", "가"}, {"class_cd", "002012345678"}});
        addOrder(Ymd, 1, 2, {{"butcher_nm", "가"}, {"class_cd", "002012345678"}});
        addOrder(Ymd, 1, 3, {{"butcher_nm", ""}, {"class_cd", "002012345678"}});
        addOrder(Ymd, 1, 4, {{"butcher_nm", "나"}, {"class_cd", "002012345678"}});
        addOrder(Ymd, 1, 5, {{"butcher_nm", "라"}, {"class_cd", "002012345678"}, {"bill_gbn", "2"}});
        addOrder(Ymd, 2, 1, {{"butcher_nm", "다"}, {"lot_ymd_no", "LOT2026121205"}});
        addOrder(Ymd, 2, 2, {{"butcher_nm", "다"}, {"lot_ymd_no", "LOT20261210X"}});
        addOrder(Ymd, 2, 3, {{"butcher_nm", "라"}, {"lot_ymd_no", "LOT20261211X"}});
        addOrder(Ymd, 2, 4, {{"butcher_nm", "가"}, {"lot_ymd_no", "LOT20261211Y"}});
        TraceNameList list;
        list.append("old");
        GetLabelTraceByLot(key, 1, 1, mode, list);
        QCOMPARE(namesOf(list), names);
        QVERIFY(DialogScript::shown().isEmpty());
    }

    // More names than a label holds: the first 11 are kept.
    void labelTraceByLotKeepsEleven()
    {
        // Thirteen lines of one class_cd, each with its own butcher named with a two-digit index.
        for (int i = 0; i < 13; ++i) {
            addCust(QString("K%1").arg(i, 2, 10, QChar('0')), "1", QString("도축장%1").arg(i, 2, 10, QChar('0')));
            addOrder(Ymd, 3, i + 1, {{"butcher_nm", QString("K%1").arg(i, 2, 10, QChar('0'))}, {"class_cd", "ID1"}});
        }
        TraceNameList list;
        GetLabelTraceByLot("ID1", 0, 0, "2", list);
        // last at 10 means eleven names. Index 10 is the name of the eleventh line in insertion
        // order.
        QCOMPARE(list.last, 10);
        QCOMPARE(list.names[10], QStringLiteral("도축장10"));
    }

    void stockScanned()
    {
        QVERIFY(TestSupport::exec("INSERT INTO plnt150 (coop, inve_ymd, inve_no, barcode, bill_gbn) VALUES "
                                  "(:c, :y, 1, 'A', '1'), (:c, :y, 2, 'B', '2')",
                                  {{"c", Coop}, {"y", Ymd}}));
        QVERIFY(IsStockScanned(Ymd, "A"));
        // A scan with bill_gbn "2" does not count, and a scan counts only for its own date.
        QVERIFY(!IsStockScanned(Ymd, "B"));  // cancelled
        QVERIFY(!IsStockScanned("20261213", "A"));
        QVERIFY(DialogScript::shown().isEmpty());
        TablesGone gone({"plnt150"});
        QVERIFY(gone.ok);
        // When the read fails, the barcode is reported as scanned, and a [0009] box with the
        // database text is shown.
        QVERIFY(IsStockScanned(Ymd, "C"));
        QCOMPARE(DialogScript::shownLines().value(0), QStringLiteral("자료오류!! 전산실로 문의바랍니다! -- [0009]"));
        QVERIFY(!DialogScript::shownLines().value(1).isEmpty());
    }
};

// Creates the application and runs every private slot once per engine row from initTestCase_data.
QTEST_MAIN(TestSharedRoutines)
#include "tst_shared_routines.moc"
