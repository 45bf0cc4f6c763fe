// The two pick lists driven through their widgets, on both engines.
#include "TestSupport.h"
#include "common/DMF.h"
#include "common/Dialogs.h"
#include "common/PopupTarget.h"
#include "common/SubPopup.h"
#include "common/WorkPopup.h"
#include "platform/Database.h"

#include <QHeaderView>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QTableWidget>
#include <QtTest>
#include <algorithm>
#include <sqlite3.h>

namespace {
// Stands in for the calling form: the pick lists write the chosen code and name into its PopupCode
// and PopupName, which the tests then read back.
struct CallerForm : PopupTarget {};

// The plant database's lookup functions come with the shared routines; where this build lacks them the test
// adds stand-ins that give what those routines give.
void lookupFn(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    // The SQL text is the user data given at registration. It is prepared on the same connection
    // that runs the calling statement, so it sees the rows each test inserted.
    sqlite3_stmt *st = nullptr;
    if (sqlite3_prepare_v2(sqlite3_context_db_handle(ctx), static_cast<const char *>(sqlite3_user_data(ctx)), -1, &st,
                           nullptr) != SQLITE_OK) {
        // A statement that fails to prepare fails the whole calling query rather than quietly
        // giving empty text.
        sqlite3_result_error(ctx, "lookup failed", -1);
        return;
    }
    // Arguments bind in order to ?1, ?2, matching the placeholders in the bodies below.
    for (int i = 0; i < argc; ++i)
        sqlite3_bind_value(st, i + 1, argv[i]);
    // Only the first row's first column is used. With no row the result is empty text, the same as
    // the COALESCE(..., '') wrapper gives on PostgreSQL, so both engines answer alike.
    if (sqlite3_step(st) == SQLITE_ROW)
        sqlite3_result_value(ctx, sqlite3_column_value(st, 0));
    else
        sqlite3_result_text(ctx, "", 0, SQLITE_STATIC);
    // sqlite3_result_value keeps its own copy of the column value, so the statement can be
    // finalized after the result is set.
    sqlite3_finalize(st);
}

// Succeeds at once when the database already has all three functions; otherwise it defines them
// for the current connection, so it must run after each new database is opened.
void ensureLookupFunctions()
{
    QSqlQuery probe(Db::connection());
    if (probe.exec("SELECT readcust('', '1'), readitemgubun(''), readitemgubun1('')"))
        return;
    // These bodies are shared by both engines. ?1 and ?2 are rewritten for PostgreSQL and bound
    // directly on SQLite.
    const char *cust = "SELECT cust_nm FROM plntcust WHERE cust_cd = ?1 AND cust_key = ?2";
    // With several mappings for one item, the first by dae_cd then dae_no wins. For 112011 that is
    // 900001 number 1, giving '3'.
    const char *gubun = "SELECT dae_gubun FROM plntdaecd WHERE item_cd = ?1 ORDER BY dae_cd, dae_no LIMIT 1";
    const char *gubun1 = "SELECT ds_gubun FROM plntitem WHERE cd_item = ?1 ORDER BY ds_gubun, ds_item1, ds_item2 LIMIT 1";
    if (Db::isPostgres()) {
        auto fn = [](const char *name, const char *args, QString body) {
            // PostgreSQL SQL functions refer to their arguments as $1 and $2, so the SQLite-style
            // placeholders are renamed before the body is embedded.
            body.replace("?1", "$1").replace("?2", "$2");
            QSqlQuery q(Db::connection());  // not prepared: the body's $1 is the function's own argument
            if (!q.exec(QStringLiteral("CREATE OR REPLACE FUNCTION %1(%2) RETURNS text LANGUAGE sql STABLE AS "
                                       "$f$ SELECT COALESCE((%3), '')::text $f$")
                            .arg(name, args, body)))
                qWarning() << Db::errorText(q.lastError());
        };
        fn("readcust", "text, text", cust);
        fn("readitemgubun", "text", gubun);
        fn("readitemgubun1", "text", gubun1);
        return;
    }
    // The Qt SQLite driver's handle holds a sqlite3 pointer. It is needed to register C functions
    // on the very connection Qt uses.
    sqlite3 *h = *static_cast<sqlite3 *const *>(Db::connection().driver()->handle().data());
    // The user data points at a string literal, which lives for the whole program, so no
    // destructor is passed.
    sqlite3_create_function_v2(h, "readcust", 2, SQLITE_UTF8, const_cast<char *>(cust), lookupFn, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(h, "readitemgubun", 1, SQLITE_UTF8, const_cast<char *>(gubun), lookupFn, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(h, "readitemgubun1", 1, SQLITE_UTF8, const_cast<char *>(gubun1), lookupFn, nullptr, nullptr, nullptr);
}

// ds_item1 and ds_item2 are always '1'. The apply flag decides whether an item is listed at all:
// 312001 with 'N' is mapped but never shown.
void addItem(const QString &code, const QString &name, const QString &apply, const QString &gubun)
{
    TestSupport::exec("INSERT INTO plntitem (ds_gubun, ds_item1, ds_item2, cd_item, nm_item_l, ds_apply) "
                      "VALUES (:g, '1', '1', :cd, :nm, :ap)",
                      {{"g", gubun}, {"cd", code}, {"nm", name}, {"ap", apply}});
}

// A mapping row ties an item to a dae_cd key with a sequence number and its own category, which
// may be empty.
void addMapping(const QString &dae, const QString &no, const QString &item, const QString &gubun)
{
    TestSupport::exec("INSERT INTO plntdaecd (dae_cd, dae_no, item_cd, dae_gubun) VALUES (:d, :n, :i, :g)",
                      {{"d", dae}, {"n", no}, {"i", item}, {"g", gubun}});
}

// cust_key separates the two customer kinds. Key '2' rows make up the 12-customer lists, and key
// '1' rows the supplier list.
void addCustomer(const QString &code, const QString &key, const QString &name)
{
    TestSupport::exec("INSERT INTO plntcust (cust_cd, cust_key, cust_nm) VALUES (:c, :k, :n)",
                      {{"c", code}, {"k", key}, {"n", name}});
}

// Every purchase is under coop 1859 and purchase number 1000. The barcode is built from the
// sequence, so seq 3 gives "BC3".
void addPurchase(const QString &ymd, int seq, const QString &cust, const QString &tag)
{
    TestSupport::exec("INSERT INTO plnt105 (coop, buy_ymd, buy_no, buy_seq, bill_gbn, barcode, cust_cd, tag_no) "
                      "VALUES ('1859', :ymd, 1000, :seq, '1', :bc, :cust, :tag)",
                      {{"ymd", ymd}, {"seq", seq}, {"bc", QStringLiteral("BC%1").arg(seq)}, {"cust", cust}, {"tag", tag}});
}

// Cells without an item read as an empty string, so the trailing blank row compares as "".
QStringList column(const QTableWidget *g, int col)
{
    QStringList out;
    for (int r = 0; r < g->rowCount(); ++r)
        out << (g->item(r, col) ? g->item(r, col)->text() : QString());
    return out;
}

// Clicks the centre of the cell inside the viewport. The cell must exist and be scrolled into view
// for the click to land on it.
void clickRow(QTableWidget *g, int row, int col)
{
    const QRect rect = g->visualItemRect(g->item(row, col));
    QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, rect.center());
}

// An input-method commit delivers the whole text, Hangul included, at once. Focus is set first so
// the line edit accepts the event.
void typeInto(QLineEdit *e, const QString &text)
{
    e->setFocus();
    QInputMethodEvent ev;
    ev.setCommitString(text);
    QCoreApplication::sendEvent(e, &ev);
}

// The button is found by its object name, so these names must match the forms' objectName values.
void click(QWidget *w, const char *name) { QTest::mouseClick(w->findChild<QPushButton *>(name), Qt::LeftButton); }
}

// Each slot runs once per engine row. The global data from initTestCase_data is read in init,
// which builds a fresh database and caller for every test.
class TestPickLists : public QObject {
    Q_OBJECT
    std::unique_ptr<TestSupport::ScopedDatabase> db;
    // Rebuilt in init and released in cleanup before the database, so no pick list sees a caller
    // from an earlier test.
    std::unique_ptr<CallerForm> caller;

    // The caller's part: caller number, empty fields, the list's form variable, its fields.
    void registerCaller(PopupTargets::List list, int number)
    {
        // The lists read the global PopupCaller to choose their behaviour, and PopupTargets to
        // find the form to write into.
        PopupCaller = number;
        PopupTargets::set(list, number, caller.get());
        // Fields start empty so each test sees only what the list itself wrote.
        caller->PopupCode.clear();
        caller->PopupName.clear();
    }

private Q_SLOTS:
    void initTestCase_data() { TestSupport::addEngineRows(); }
    void init()
    {
        KALVOR_TEST_INIT();
        QFETCH_GLOBAL(QString, engine);
        // Each test gets its own database on the engine of the current global row.
        db = std::make_unique<TestSupport::ScopedDatabase>(engine);
        QVERIFY2(db->ok(), qPrintable(db->error()));
        // The lookup functions are per connection, so they are checked again after every new
        // database.
        ensureLookupFunctions();
        caller = std::make_unique<CallerForm>();
        // Matches the coop stored by addPurchase, so the supplier lookup finds those purchases.
        Coop = "1859";

        addItem("112011", "등심", "Y", "1");
        addItem("112012", "안심", "Y", "4");
        addItem("112013", "갈비살", "Y", "1");
        // Names holding '%', '_' and a plain 'A' let the searches show that '%' and '_' match only
        // themselves.
        addItem("112014", "100%_한우", "Y", "1");
        addItem("112015", "100A한우", "Y", "1");
        addItem("112016", "낑깡", "Y", "1");
        addItem("112017", "찢은살", "Y", "1");
        addItem("212001", "Zebra", "Y", "2");
        addItem("312001", "사태", "N", "1");
        // Under 900001, 112012 has an empty mapping category, so its category has to come from the
        // item's own ds_gubun ('4').
        for (const auto &[no, item, g] : {std::tuple{"1", "112011", "3"}, {"2", "112012", ""}, {"3", "112013", "1"},
                                          {"4", "112014", "1"}, {"5", "112015", "1"}, {"6", "312001", "1"}})
            addMapping("900001", no, item, g);
        // 900002 maps one item only, giving a list of one row plus the blank row.
        addMapping("900002", "1", "112016", "2");

        // These names cover a leading blank, a digit, Latin letters, the last syllable 힣, and
        // syllables with tense initials (낑, 찧) that must still fall under their plain initial's
        // button.
        const QList<QPair<QString, QString>> customers = {
            {"C001", "가나상회"}, {"C002", "나라유통"}, {"C003", "50%_할인마트"}, {"C004", "50A할인마트"},
            {"C005", "Zebra Foods"}, {"C006", "Z"}, {"C007", "apple"}, {"C008", "힣힣"},
            {"C009", "낑깡상회"}, {"C010", "찧는집"}, {"C011", " 공백상회"}, {"C012", "1번가"}};
        for (const auto &c : customers)
            addCustomer(c.first, "2", c.second);
        addCustomer("S001", "1", "동해축산");
        addCustomer("S002", "1", "서해축산");
        addCustomer("S003", "1", "남해축산");
        // The same code under the other key with a different name. The all-kinds list therefore
        // shows C001 twice, told apart by name.
        addCustomer("C001", "1", "가나상회(매입)");

        // On 20240501, S001 has two untagged purchases, S002 one, and S003 only a tagged one.
        // C001's purchase is on another date.
        addPurchase("20240501", 1, "S002", "");
        addPurchase("20240501", 2, "S001", "");
        addPurchase("20240501", 3, "S001", "");
        addPurchase("20240501", 4, "S003", "1859000000123");  // already tagged
        addPurchase("20240502", 5, "C001", "");              // another date

        // Inserted out of code order so that the grade list shows its own sorting by code.
        for (const auto &[cd, nm] : {std::pair{"03", "1"}, {"01", "1++"}, {"02", "1+"}})
            TestSupport::exec("INSERT INTO plntcomm (ds_head, cd_head, nm_head_l) VALUES ('60', :c, :n)", {{"c", cd}, {"n", nm}});
        TestSupport::exec("INSERT INTO plntcomm (ds_head, cd_head, nm_head_l) VALUES ('09', '01', '한우')");
    }
    void cleanup()
    {
        // The caller goes first, while the database it was set up against still exists.
        caller.reset();
        db.reset();
    }

    // ---- item/customer list

    void itemListPicksAMappedItem()
    {
        registerCaller(PopupTargets::List::ItemList, 1);
        TfrmItemList f;
        // Building the form sets the global frmItemList to it, which is how other code reaches the
        // open list.
        QCOMPARE(frmItemList, &f);
        f.FilterKey = "900001";
        f.FilterGubun = "";
        f.show();
        QCOMPARE(f.windowTitle(), QStringLiteral("품리스트"));
        QCOMPARE(f.RGrd->horizontalHeaderItem(1)->text(), QStringLiteral("품코드"));
        // Applicable mapped items, by name in code-point order, then one empty row.
        QCOMPARE(column(f.RGrd, TfrmItemList::CodeColumn),
                 (QStringList{"112014", "112015", "112013", "112011", "112012", ""}));
        // Column 0 numbers the rows 1 to 5 in display order; these are not the mappings' own
        // dae_no values.
        QCOMPARE(column(f.RGrd, 0), (QStringList{"1", "2", "3", "4", "5", ""}));
        QCOMPARE(f.RGrd->currentRow(), 0);
        // Row 3 is 112011 (등심) in the order checked above.
        clickRow(f.RGrd, 3, TfrmItemList::NameColumn);
        click(&f, "btnOk");
        QCOMPARE(f.result(), int(QDialog::Accepted));
        QCOMPARE(caller->PopupCode, QStringLiteral("112011"));
        QCOMPARE(caller->PopupName, QStringLiteral("등심"));
    }

    void itemListSearch_data()
    {
        QTest::addColumn<int>("callerNo");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("codes");
        QTest::newRow("percent and underscore are literal") << 1 << "100%_" << QStringList{"112014", ""};
        // A lone '%' matches only the name that contains a real percent sign, not every name.
        QTest::newRow("percent alone") << 1 << "%" << QStringList{"112014", ""};
        QTest::newRow("underscore alone") << 11 << "_" << QStringList{"112014", ""};
        // No name has a backslash, so nothing matches; only the blank row remains.
        QTest::newRow("backslash") << 6 << "\\" << QStringList{""};
        QTest::newRow("hangul") << 1 << "심" << QStringList{"112011", "112012", ""};
        // The quoted text matches no name, and the row count checked afterwards shows plntitem
        // still exists.
        QTest::newRow("quote") << 1 << "'; DROP TABLE plntitem; --" << QStringList{""};
        QTest::newRow("customers, literal percent") << 4 << "50%_" << QStringList{"C003", ""};
        // The leading blank is kept in the search, so only " 공백상회" matches.
        QTest::newRow("customers, as typed with its blank") << 5 << " 공백" << QStringList{"C011", ""};
    }
    void itemListSearch()
    {
        QFETCH(int, callerNo);
        QFETCH(QString, text);
        QFETCH(QStringList, codes);
        registerCaller(PopupTargets::List::ItemList, callerNo);
        TfrmItemList f;
        // Callers 4 and 5 list customers, so their filter is the customer key. The others list the
        // items mapped under 900001.
        f.FilterKey = callerNo == 4 || callerNo == 5 ? "2" : "900001";
        f.show();
        typeInto(f.Edit1, text);
        QTest::keyClick(f.Edit1, Qt::Key_Return);
        QCOMPARE(column(f.RGrd, TfrmItemList::CodeColumn), codes);
        QVERIFY(f.isVisible());  // Enter searches, it does not pick
        QVERIFY(TestSupport::scalar("SELECT COUNT(*) FROM plntitem").toInt() > 0);
    }

    void customerSearchTextGivenByTheCaller()
    {
        registerCaller(PopupTargets::List::ItemList, 4);
        TfrmItemList f;
        f.FilterKey = "2";
        // Text present before the form is shown is used for the first fill: "할인" matches C003 and
        // C004.
        f.Edit1->setText("할인");
        f.show();
        QCOMPARE(column(f.RGrd, TfrmItemList::CodeColumn), (QStringList{"C003", "C004", ""}));
        // A blank search text does not fill again.
        f.Edit1->setText("   ");
        QTest::keyClick(f.Edit1, Qt::Key_Return);
        QCOMPARE(column(f.RGrd, TfrmItemList::CodeColumn), (QStringList{"C003", "C004", ""}));
    }

    void itemListCaptions_data()
    {
        QTest::addColumn<int>("callerNo");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("codeTitle");
        QTest::addColumn<QString>("nameTitle");
        QTest::newRow("caller 3") << 3 << "frmItemList(거래처리스트)" << "거래처코드" << "거래처명";
        QTest::newRow("caller 4 keeps the item titles") << 4 << "품리스트" << "품코드" << "품명";
    }
    void itemListCaptions()
    {
        QFETCH(int, callerNo);
        QFETCH(QString, title);
        QFETCH(QString, codeTitle);
        QFETCH(QString, nameTitle);
        registerCaller(PopupTargets::List::ItemList, callerNo);
        TfrmItemList f;
        // Key '1' lists the suppliers and the purchase-side C001 whatever the caller's titles, in
        // code-point order of the names.
        f.FilterKey = "1";
        f.show();
        QCOMPARE(f.windowTitle(), title);
        QCOMPARE(f.RGrd->horizontalHeaderItem(1)->text(), codeTitle);
        QCOMPARE(f.RGrd->horizontalHeaderItem(2)->text(), nameTitle);
        QCOMPARE(column(f.RGrd, TfrmItemList::NameColumn), (QStringList{"가나상회(매입)", "남해축산", "동해축산", "서해축산", ""}));
    }

    void itemListOkOnEmptyRowDoesNothing()
    {
        registerCaller(PopupTargets::List::ItemList, 1);
        TfrmItemList f;
        // 900002 gives one item row and the blank row, so row 1 is the blank one.
        f.FilterKey = "900002";
        f.show();
        QCOMPARE(f.RGrd->rowCount(), 2);
        clickRow(f.RGrd, 1, TfrmItemList::NameColumn);
        QCOMPARE(f.RGrd->currentRow(), 1);
        // OK on the blank row neither closes the list nor writes to the caller.
        click(&f, "btnOk");
        QVERIFY(f.isVisible());
        QCOMPARE(caller->PopupCode, QString());
        clickRow(f.RGrd, 0, TfrmItemList::NameColumn);
        click(&f, "btnOk");
        QVERIFY(!f.isVisible());
        QCOMPARE(caller->PopupName, QStringLiteral("낑깡"));
    }

    // On Close, callers 1 and 11 have their fields emptied, while callers 3 and 6 keep what they
    // had.
    void itemListClose_data()
    {
        QTest::addColumn<int>("callerNo");
        QTest::addColumn<QString>("after");
        QTest::newRow("caller 1 empties") << 1 << "";
        QTest::newRow("caller 11 empties") << 11 << "";
        QTest::newRow("caller 3 keeps") << 3 << "kept";
        QTest::newRow("caller 6 keeps") << 6 << "kept";
    }
    void itemListClose()
    {
        QFETCH(int, callerNo);
        QFETCH(QString, after);
        registerCaller(PopupTargets::List::ItemList, callerNo);
        caller->PopupCode = caller->PopupName = "kept";
        TfrmItemList f;
        f.FilterKey = "900001";
        f.show();
        click(&f, "btnClose");
        QCOMPARE(f.result(), int(QDialog::Rejected));
        QCOMPARE(caller->PopupCode, after);
        QCOMPARE(caller->PopupName, after);
    }

    void itemListNoFormOpenForTheCaller()
    {
        // No registerCaller here, so this test's caller is never bound to the list.
        PopupCaller = 1;  // the caller number names no open form: nothing is written, nothing breaks
        TfrmItemList f;
        f.FilterKey = "900001";
        f.show();
        click(&f, "btnOk");
        QCOMPARE(f.result(), int(QDialog::Accepted));
        click(&f, "btnClose");
    }

    void scriptedItemList()
    {
        registerCaller(PopupTargets::List::ItemList, 11);
        {
            TfrmItemList f;
            f.FilterKey = "900001";
            // DialogScript answers the modal list with this code instead of a user. It records the
            // rows it offered as "code\tname" lines.
            DialogScript::answer("112013");
            QCOMPARE(ExecModal(&f), int(QDialog::Accepted));
        }
        QCOMPARE(caller->PopupCode, QStringLiteral("112013"));
        QCOMPARE(caller->PopupName, QStringLiteral("갈비살"));
        QCOMPARE(DialogScript::shown().value(0).answer, QStringLiteral("112013"));
        QVERIFY(DialogScript::shown().value(0).lines.contains(QStringLiteral("112013\t갈비살")));
        {
            TfrmItemList f;
            f.FilterKey = "900001";
            // A cancelled scripted run rejects, and for caller 11 this empties the caller's fields
            // as Close does.
            DialogScript::answer(DialogScript::Cancel);
            QCOMPARE(ExecModal(&f), int(QDialog::Rejected));
        }
        QCOMPARE(caller->PopupCode, QString());
        // Destroying the form clears frmItemList again.
        QCOMPARE(frmItemList, nullptr);
    }

    void paging()
    {
        registerCaller(PopupTargets::List::ItemList, 4);
        TfrmItemList f;
        f.FilterKey = "2";
        f.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        QTableWidget *g = f.RGrd;
        // 12 key-'2' customers plus the blank row.
        QCOMPARE(g->rowCount(), 13);
        click(&f, "btnPre");  // already on the first row
        QCOMPARE(g->currentRow(), 0);
        click(&f, "btnNext");
        QCOMPARE(g->currentRow(), 1);
        // The cursor's distance from the top visible row, which the page buttons must keep.
        const int offset = g->currentRow() - g->rowAt(0);
        click(&f, "btnLast");  // DOWN
        const int top = g->rowAt(0);
        // The page moved down, but by no more than the 12 filled rows allow.
        QVERIFY(top > 0 && top <= 6);
        QCOMPARE(g->currentRow() - g->rowAt(0), offset);
        click(&f, "btnFirst");  // UP
        QCOMPARE(g->rowAt(0), 0);
        QCOMPARE(g->currentRow(), 1);
        // Row 11 is the last filled row; row 12 is the blank one.
        PickListPaging::selectRow(g, 11);
        click(&f, "btnNext");  // never onto the empty last row
        QCOMPARE(g->currentRow(), 11);
        click(&f, "btnPre");
        QCOMPARE(g->currentRow(), 10);
    }

    // ---- initial-filtered list

    void initialButtons_data()
    {
        // Button numbers follow the initial consonants ㄱ to ㅎ as 1 to 14; 15 gathers every name
        // that starts with anything else.
        QTest::addColumn<int>("button");  // 0: as opened
        QTest::addColumn<QStringList>("names");
        // When first opened, the list shows only names that start with a Hangul syllable.
        QTest::newRow("opened: every Hangul name") << 0 << QStringList{"가나상회", "낑깡상회", "나라유통", "찧는집", "힣힣"};
        // 낑 starts with ㄲ and is listed under 가.
        QTest::newRow("가 with its last syllables") << 1 << QStringList{"가나상회", "낑깡상회"};
        QTest::newRow("나") << 2 << QStringList{"나라유통"};
        QTest::newRow("마 none") << 5 << QStringList{};
        QTest::newRow("자 with 찧") << 9 << QStringList{"찧는집"};
        QTest::newRow("하 to the last syllable") << 14 << QStringList{"힣힣"};
        // Non-Hangul names in code-point order: blank, digits, upper-case Latin, then lower-case,
        // so "Z" comes before "Zebra Foods".
        QTest::newRow("기타") << 15 << QStringList{" 공백상회", "1번가", "50%_할인마트", "50A할인마트", "Z", "Zebra Foods", "apple"};
    }
    void initialButtons()
    {
        QFETCH(int, button);
        QFETCH(QStringList, names);
        registerCaller(PopupTargets::List::WorkPopup, 5);
        TfrmWorkPopup f;
        QCOMPARE(frmWorkPopup, &f);
        f.PopupKind = "CUST";
        f.PopupParam = "2";
        f.show();
        QCOMPARE(f.RGrd->horizontalHeaderItem(0)->text(), QStringLiteral("거래처코드"));
        QCOMPARE(f.RGrd->horizontalHeaderItem(1)->text(), QStringLiteral("거래처명"));
        if (button > 0) {
            QPushButton *b = f.findChild<QPushButton *>(QStringLiteral("btn%1").arg(button));
            QCOMPARE(b->text(), WorkPopupRanges::caption(button));
            QTest::mouseClick(b, Qt::LeftButton);
        }
        // Each fill ends with one blank row.
        QCOMPARE(column(f.RGrd, TfrmWorkPopup::NameColumn), names + QStringList{""});
        // Each button refill puts the cursor back on the first row.
        QCOMPARE(f.RGrd->currentRow(), 0);
    }

    void everyNameFallsUnderOneButton()
    {
        registerCaller(PopupTargets::List::WorkPopup, 5);
        TfrmWorkPopup f;
        f.PopupKind = "CUST";
        // With an empty parameter both customer keys are listed: 12 + 4 = 16 rows.
        f.PopupParam = "";  // every customer kind
        f.show();
        QStringList seen;
        for (int b = 1; b <= 15; ++b) {
            click(&f, qPrintable(QStringLiteral("btn%1").arg(b)));
            // The last row is the blank one and is left out.
            for (int r = 0; r + 1 < f.RGrd->rowCount(); ++r)
                seen << f.RGrd->item(r, TfrmWorkPopup::CodeColumn)->text() + f.RGrd->item(r, TfrmWorkPopup::NameColumn)->text();
        }
        // 16 rows seen over the 15 buttons, and still 16 after removing duplicates: every name
        // falls under exactly one button.
        QCOMPARE(seen.size(), 16);
        seen.removeDuplicates();
        QCOMPARE(seen.size(), 16);
    }

    void itemsWithCategory_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<bool>("doubleTouch");
        QTest::addColumn<QString>("code");
        // Row 2 is 등심 (112011). Its first mapping category is '3', so that becomes PopupParam.
        QTest::newRow("category from the mapping, by 확인") << 2 << false << "112011";
        // Row 3 is 안심 (112012). Its mapping category is empty, so the item's ds_gubun '4' is used.
        QTest::newRow("second category, by double touch") << 3 << true << "112012";
    }
    void itemsWithCategory()
    {
        QFETCH(int, row);
        QFETCH(bool, doubleTouch);
        QFETCH(QString, code);
        registerCaller(PopupTargets::List::WorkPopup, 8);
        TfrmWorkPopup f;
        f.PopupKind = "ITEM";
        // The parameter is given with blanks around it.
        f.PopupParam = " 1 ";
        f.show();
        QCOMPARE(f.RGrd->horizontalHeaderItem(0)->text(), QStringLiteral("품코드"));
        // The category column is filled but kept out of view.
        QVERIFY(f.RGrd->isColumnHidden(TfrmWorkPopup::CategoryColumn));
        QCOMPARE(column(f.RGrd, TfrmWorkPopup::NameColumn), (QStringList{"갈비살", "낑깡", "등심", "안심", "찢은살", ""}));
        if (doubleTouch) {
            const QRect rect = f.RGrd->visualItemRect(f.RGrd->item(row, 1));
            QTest::mouseClick(f.RGrd->viewport(), Qt::LeftButton, {}, rect.center());
            // A press then a double click, as a double touch arrives on the viewport; it must pick
            // without OK.
            QTest::mouseDClick(f.RGrd->viewport(), Qt::LeftButton, {}, rect.center());
        } else {
            clickRow(f.RGrd, row, 1);
            click(&f, "btnOk");
        }
        QCOMPARE(f.result(), int(QDialog::Accepted));
        QCOMPARE(caller->PopupCode, code);
        QSqlQuery q(Db::connection());
        QVERIFY(q.exec(QStringLiteral("SELECT readitemgubun('%1'), readitemgubun1('%1')").arg(code)) && q.next());
        // The same rule the list applies: the mapping category unless it is blank after trimming,
        // then the item's own category.
        const QString expected = q.value(0).toString().trimmed().isEmpty() ? q.value(1).toString() : q.value(0).toString();
        QVERIFY(!expected.isEmpty());
        // For caller 8 the pick overwrites PopupParam with the item's category.
        QCOMPARE(f.PopupParam, expected);
    }

    void grades()
    {
        registerCaller(PopupTargets::List::WorkPopup, 7);
        TfrmWorkPopup f;
        f.PopupKind = "GRADE";
        f.show();
        QCOMPARE(f.RGrd->horizontalHeaderItem(0)->text(), QStringLiteral("등급코드"));
        // Sorted by code, though inserted as 03, 01, 02.
        QCOMPARE(column(f.RGrd, 0), (QStringList{"01", "02", "03", ""}));
        // The initial-letter buttons have no effect on grades.
        click(&f, "btn4");  // the range does not apply
        QCOMPARE(column(f.RGrd, 1), (QStringList{"1++", "1+", "1", ""}));
        PickListPaging::selectRow(f.RGrd, 1);
        click(&f, "btnOk");
        QCOMPARE(caller->PopupCode, QStringLiteral("02"));
        QCOMPARE(caller->PopupName, QStringLiteral("1+"));
        QCOMPARE(f.PopupParam, QString());  // only caller 8 gets the category
    }

    // Lists the suppliers with untagged purchases on that date, each once, by code. S003 drops out
    // (tagged) and C001 (other date).
    void suppliersOfAPurchaseDate()
    {
        registerCaller(PopupTargets::List::WorkPopup, 3);
        TfrmWorkPopup f;
        f.PopupKind = "외부매입거래처";
        f.PopupParam = "20240501";
        DialogScript::answer("S002");
        QCOMPARE(ExecModal(&f), int(QDialog::Accepted));
        QCOMPARE(column(f.RGrd, 0), (QStringList{"S001", "S002", ""}));
        QCOMPARE(column(f.RGrd, 1), (QStringList{"동해축산", "서해축산", ""}));
        QCOMPARE(caller->PopupCode, QStringLiteral("S002"));
        QCOMPARE(caller->PopupName, QStringLiteral("서해축산"));
    }

    void scriptedPickUnderOthers()
    {
        registerCaller(PopupTargets::List::WorkPopup, 4);
        TfrmWorkPopup f;
        f.PopupKind = "CUST";
        f.PopupParam = "2";
        // 'apple' starts with a Latin letter, so it is not in the opening Hangul-only rows; the
        // scripted answer still finds and picks it.
        DialogScript::answer("C007");
        QCOMPARE(ExecModal(&f), int(QDialog::Accepted));
        QCOMPARE(caller->PopupName, QStringLiteral("apple"));
    }

    // In this list, OK on the blank row accepts and writes empty texts, unlike the item list,
    // which stays open.
    void okOnEmptyRowGivesEmptyTexts()
    {
        registerCaller(PopupTargets::List::WorkPopup, 6);
        caller->PopupCode = caller->PopupName = "old";
        TfrmWorkPopup f;
        f.PopupKind = "GRADE";
        f.show();
        clickRow(f.RGrd, 3, 0);
        click(&f, "btnOk");
        QCOMPARE(f.result(), int(QDialog::Accepted));
        QCOMPARE(caller->PopupCode, QString());
        QCOMPARE(caller->PopupName, QString());
    }

    void unknownKindAndClose()
    {
        registerCaller(PopupTargets::List::WorkPopup, 5);
        caller->PopupCode = caller->PopupName = "old";
        TfrmWorkPopup f;
        f.PopupKind = "BRAND";
        f.show();
        // An unrecognised kind fills no rows, not even the blank row.
        QCOMPARE(f.RGrd->rowCount(), 0);
        // With no row to pick, OK neither closes the list nor writes.
        click(&f, "btnOk");
        QVERIFY(f.isVisible());
        QCOMPARE(caller->PopupCode, QStringLiteral("old"));
        // Close still empties the caller's fields for caller 5.
        click(&f, "btnClose");
        QCOMPARE(f.result(), int(QDialog::Rejected));
        QCOMPARE(caller->PopupCode, QString());
        QCOMPARE(caller->PopupName, QString());
    }

    void closeBoxWritesNothing()
    {
        registerCaller(PopupTargets::List::WorkPopup, 5);
        caller->PopupCode = "old";
        TfrmWorkPopup f;
        f.PopupKind = "CUST";
        f.show();
        // Closing the window directly rejects without touching the caller, unlike the Close
        // button.
        f.close();
        QCOMPARE(caller->PopupCode, QStringLiteral("old"));
        QCOMPARE(f.result(), int(QDialog::Rejected));
    }
};

QTEST_MAIN(TestPickLists)
#include "tst_picklists.moc"
