// The item-settings screen through its widgets, on both engines: the plntcomm rows of heads 90, 91 and 92.
#include "TestSupport.h"
#include "common/DMF.h"
#include "common/Dialogs.h"
#include "common/GradBtn.h"
#include "common/SetupItem.h"
#include "platform/Database.h"

#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QSqlQuery>
#include <QtTest>

namespace {
// Holds what the screen showed when it opened, plus whether it was still visible after the test's
// own clicks. If the dialog never appears, every field keeps its default.
struct Shown {
    QStringList steps;  // Cow011..Cow014, Cow041..Cow044, Cow051..Cow054
    // Both stay -1 unless read() ran, so a test that sees -1 knows the dialog callback never
    // fired.
    int cold = -1, freeze = -1;
    // These are the texts as displayed, with the field's decimals, for example "1.50" for a stored
    // "1.5".
    QString wt, wt1;
    bool open = false;  // still open after the test's clicks
};

// Walks the groups in the order Cow01, Cow04, Cow05, and each group's edits in container order.
// The second edit of Cow04 therefore lands at steps index 5, which the reopen check in
// saveWritesEveryRow relies on.
Shown read(TfrmSetupItem *f)
{
    Shown s;
    for (const auto *group : {&f->Cow01, &f->Cow04, &f->Cow05})
        for (TKgEdit *e : *group)
            s.steps << e->text();
    s.cold = f->btnCold->days();
    s.freeze = f->btnFreeze->days();
    s.wt = f->edtWt->text();
    s.wt1 = f->edtWt1->text();
    return s;
}

// Ctrl+A followed by Delete empties the field first, so typing "7" into a field showing "3" leaves
// "7" and not "37" or "73".
void typeInto(QWidget *w, const QString &text)
{
    w->setFocus();
    QTest::keyClick(w, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(w, Qt::Key_Delete);
    QTest::keyClicks(w, text);
}

// Every seeded row gets remark5 'keep', ds_apply 'N', a fixed stamp and sys_user "dl". A save that
// rewrites only some columns then shows which ones it left alone. Remarks not supplied become
// empty strings through value(i, "").
bool insertComm(const QString &head, const QString &code, const QString &nmS, const QString &nmL,
                const QString &nmE, const QStringList &remarks, const QString &user = QStringLiteral("dl"))
{
    return TestSupport::exec(
        "INSERT INTO plntcomm (ds_head, cd_head, nm_head_s, nm_head_l, nm_head_e, remark1, remark2, remark3, "
        "remark4, remark5, ds_apply, dt_reg, dt_chg, sys_user) VALUES (:h, :c, :s, :l, :e, :r1, :r2, :r3, :r4, "
        "'keep', 'N', '2026-01-02 03:04:05', '2026-01-02 03:04:05', :u)",
        {{"h", head}, {"c", code}, {"s", nmS}, {"l", nmL}, {"e", nmE}, {"r1", remarks.value(0, "")},
         {"r2", remarks.value(1, "")}, {"r3", remarks.value(2, "")}, {"r4", remarks.value(3, "")}, {"u", user}});
}

// One row as "nm_head_s|nm_head_l|nm_head_e|remark1|remark2|remark3|remark4|remark5|ds_apply|sys_user".
QString commRow(const QString &head, const QString &code)
{
    QSqlQuery q(Db::connection());
    q.prepare("SELECT nm_head_s, nm_head_l, nm_head_e, remark1, remark2, remark3, remark4, remark5, ds_apply, "
              "sys_user FROM plntcomm WHERE ds_head = :h AND cd_head = :c");
    q.bindValue(":h", head);
    q.bindValue(":c", code);
    if (!q.exec() || !q.next())
        return QStringLiteral("<none>");
    QStringList out;
    // The 10 matches the number of columns in the SELECT above. A NULL column turns into an empty
    // string here, so it appears as nothing between two bars.
    for (int i = 0; i < 10; ++i)
        out << q.value(i).toString();
    return out.join('|');
}
}

class TestSetupItem : public QObject {
    Q_OBJECT
    std::unique_ptr<TestSupport::ScopedDatabase> db;

    // Runs SQL without parameters, such as the trigger statements, and logs the statement with the
    // engine's error text when it fails.
    bool raw(const QString &sql)
    {
        QSqlQuery q(Db::connection());
        if (!q.exec(sql)) {
            qWarning() << sql << Db::errorText(q.lastError());
            return false;
        }
        return true;
    }

    // The callback must be registered with DialogScript::act before OpenSetupItem, because it acts
    // on the dialog that call shows. The values are read before drive runs, so the returned Shown
    // reflects what was loaded and not what was typed.
    Shown open(const std::function<void(TfrmSetupItem *)> &drive = {})
    {
        Shown s;
        DialogScript::act([&](QDialog *d) {
            auto *f = static_cast<TfrmSetupItem *>(d);
            s = read(f);
            if (drive)
                drive(f);
            // Visibility is recorded before the close click below. It therefore tells whether the
            // drive's own clicks, for example a successful save, closed the screen.
            s.open = f->isVisible();
            if (s.open)
                QTest::mouseClick(f->btnClose, Qt::LeftButton);
        });
        // This returns once the dialog is gone, either closed by drive or by the btnClose click in
        // the callback.
        OpenSetupItem();
        return s;
    }

    // Seeds heads 90, 91 and 92 but leaves out 92/02, so the screen meets a missing row and the
    // save has to insert it. 90/04 remark2 "abc" and 91/02 nm_head_l "x" are values that are not
    // numbers.
    void seed()
    {
        QVERIFY(insertComm("90", "01", "old", "long", "extra", {"10", "20.5", "30.25", "40"}));
        QVERIFY(insertComm("90", "04", "old", "", "", {"1", "abc", "", "4"}));
        QVERIFY(insertComm("90", "05", "old", "", "", {"5", "6", "7", "8"}));
        QVERIFY(insertComm("91", "01", "old", "3", "e", {"r1", "r2", "r3", "r4"}));
        QVERIFY(insertComm("91", "02", "old", "x", "", {}));
        QVERIFY(insertComm("92", "01", "old", "1.5", "", {"r"}));
        QVERIFY(insertComm("95", "01", "other", "9", "", {"99"}));   // another head: ignored
        QVERIFY(insertComm("10", "01", "한우", "", "", {}));        // below '90': not read
    }

private Q_SLOTS:
    // Every test below runs once per engine row, and the engine name is fetched with
    // QFETCH_GLOBAL.
    void initTestCase_data() { TestSupport::addEngineRows(); }
    // Each test gets a fresh ScopedDatabase for the current engine. UserId "1001" is the sys_user
    // the save stamps on rows it inserts.
    void init()
    {
        KALVOR_TEST_INIT();
        QFETCH_GLOBAL(QString, engine);
        db = std::make_unique<TestSupport::ScopedDatabase>(engine);
        QVERIFY2(db->ok(), qPrintable(db->error()));
        UserId = QStringLiteral("1001");
    }
    void cleanup()
    {
        QFETCH_GLOBAL(QString, engine);
        // The drops use IF EXISTS, so they succeed for every PostgreSQL test, including those that
        // never created the trigger.
        if (engine == "postgres") {
            raw("DROP TRIGGER IF EXISTS kt_refuse ON plntcomm");
            raw("DROP FUNCTION IF EXISTS kt_refuse()");
        }
        db.reset();
    }

    // Traced from the seed. "10" in a one-decimal field shows "10.0" and "30.25" keeps both its
    // decimals. Remark2 "abc" and the empty remark3 of 90/04 both show "0.0". Cold days come from
    // nm_head_l "3" of 91/01, not from its remarks.
    void showsTheRows()
    {
        seed();
        const Shown s = open();
        QCOMPARE(s.steps, (QStringList{"10.0", "20.5", "30.25", "40.0", "1.0", "0.0", "0.0", "4.0",
                                       "5.0", "6.0", "7.0", "8.0"}));
        QCOMPARE(s.cold, 3);
        QCOMPARE(s.freeze, 0);         // "x" is no number
        QCOMPARE(s.wt, QStringLiteral("1.50"));
        QCOMPARE(s.wt1, QStringLiteral("0.00"));  // row missing
        // Loading values that are not numbers, or a row that is missing, raises no message box.
        QVERIFY(DialogScript::shownLines().isEmpty());
    }

    // Typed values go to fixed cells. Cow04[1] goes to 90/04 remark2 and Cow05[3] to 90/05
    // remark4. Cold and frozen days go to nm_head_l of 91/01 and 91/02, and edtWt1 goes to
    // nm_head_l of the missing 92/02.
    void saveWritesEveryRow()
    {
        seed();
        const Shown s = open([](TfrmSetupItem *f) {
            typeInto(f->Cow04[1], "12.5");
            typeInto(f->Cow05[3], "9");
            typeInto(f->btnCold, "7");
            typeInto(f->btnFreeze, "180");
            typeInto(f->edtWt1, "0.25");
            QTest::mouseClick(f->btnSavePrint, Qt::LeftButton);
        });
        QVERIFY2(!s.open, "closed after the save");
        QVERIFY(DialogScript::shownLines().isEmpty());
        // Names and remarks rewritten; remark5, ds_apply and the stamps of existing rows kept.
        QCOMPARE(commRow("90", "01"), QStringLiteral("한우세절|||10|20.5|30.25|40|keep|N|dl"));
        // The "abc" loaded as 0.0 is written back as "0". nm_head_l and nm_head_e of head 90 are
        // emptied, for example the "long" and "extra" of 90/01.
        QCOMPARE(commRow("90", "04"), QStringLiteral("수입육세절|||1|12.5|0|4|keep|N|dl"));
        QCOMPARE(commRow("90", "05"), QStringLiteral("갈비세절|||5|6|7|9|keep|N|dl"));
        QCOMPARE(commRow("91", "01"), QStringLiteral("냉장|7||||||keep|N|dl"));
        QCOMPARE(commRow("91", "02"), QStringLiteral("냉동|180||||||keep|N|dl"));
        QCOMPARE(commRow("92", "01"), QStringLiteral("초과중량|1.5||||||keep|N|dl"));
        // The missing row is inserted, applicable, with the user and the server time.
        QCOMPARE(commRow("92", "02"), QStringLiteral("초과중량|0.25|||||||Y|1001"));
        // The inserted row gets server stamps, while 90/01 keeps its seeded dt_reg, as the next
        // comparison shows.
        QVERIFY(!TestSupport::scalar("SELECT dt_reg FROM plntcomm WHERE ds_head = '92' AND cd_head = '02'").isNull());
        QVERIFY(!TestSupport::scalar("SELECT dt_chg FROM plntcomm WHERE ds_head = '92' AND cd_head = '02'").isNull());
        QCOMPARE(TestSupport::scalar("SELECT dt_reg FROM plntcomm WHERE ds_head = '90' AND cd_head = '01'")
                     .toDateTime(), QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5)));
        QCOMPARE(commRow("95", "01"), QStringLiteral("other|9||99||||keep|N|dl"));

        // Opened again, the screen shows what it wrote.
        const Shown again = open();
        // Index 5 is Cow04[1], following the group order in read().
        QCOMPARE(again.steps.at(5), QStringLiteral("12.5"));
        QCOMPARE(again.cold, 7);
        QCOMPARE(again.freeze, 180);
        QCOMPARE(again.wt1, QStringLiteral("0.25"));
    }

    // Without a seed all seven rows are missing: three of head 90, two of 91 and two of 92. Each
    // is inserted, and fields not typed into are stored as "0".
    void emptyTableEnterOnSave()
    {
        // Enter on the focused save button saves like a touch; every row is inserted.
        const Shown s = open([](TfrmSetupItem *f) {
            typeInto(f->Cow01[0], "15");
            f->btnSavePrint->setFocus();
            QTest::keyClick(f->btnSavePrint, Qt::Key_Return);
        });
        QVERIFY(!s.open);
        // The steps were read before typing, so they show the empty table's "0.0".
        QCOMPARE(s.steps.at(0), QStringLiteral("0.0"));
        QCOMPARE(TestSupport::scalar("SELECT COUNT(*) FROM plntcomm").toInt(), 7);
        QCOMPARE(commRow("90", "01"), QStringLiteral("한우세절|||15|0|0|0||Y|1001"));
        QCOMPARE(commRow("91", "01"), QStringLiteral("냉장|0|||||||Y|1001"));
    }

    // Every number field takes the touch keypad: a touch opens it, an entry the field takes is shown and saved as
    // typed on a keyboard; one it cannot take is refused with a message and the field keeps its value.
    void keypadFills_data()
    {
        // "stored" is parsed in keypadFills. For example, "days with a fraction" refuses 3.5, so
        // btnCold keeps the seeded 3 and the days message appears. "cancelled" leaves btnFreeze at
        // 0, the value loaded from the non-numeric "x".
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("stored");   // "head/code/column value" after the save
        QTest::addColumn<QString>("message");
        const QString kg = QStringLiteral("중량은 소수 셋째 자리까지의 숫자로 입력하세요.");
        const QString days = QStringLiteral("일수는 정수로 입력하세요.");
        QTest::newRow("box step") << "Cow042" << "12.5" << "12.5" << "90/04/remark2 12.5" << "";
        QTest::newRow("box step, three decimals") << "Cow011" << "7.125" << "7.125" << "90/01/remark1 7.125" << "";
        QTest::newRow("tolerance") << "edtWt" << "0.3" << "0.30" << "92/01/nm_head_l 0.3" << "";
        QTest::newRow("chilled days") << "btnCold" << "365" << "365" << "91/01/nm_head_l 365" << "";
        QTest::newRow("frozen days, negative") << "btnFreeze" << "-2" << "-2" << "91/02/nm_head_l -2" << "";
        QTest::newRow("days with a fraction") << "btnCold" << "3.5" << "3" << "91/01/nm_head_l 3" << days;
        QTest::newRow("days out of range") << "btnCold" << "100000" << "3" << "91/01/nm_head_l 3" << days;
        QTest::newRow("four decimals") << "edtWt" << "1.2345" << "1.50" << "92/01/nm_head_l 1.5" << kg;
        QTest::newRow("letters") << "Cow051" << "A1" << "5.0" << "90/05/remark1 5" << kg;
        QTest::newRow("seven digits") << "Cow051" << "1234567" << "5.0" << "90/05/remark1 5" << kg;
        QTest::newRow("cancelled") << "btnFreeze" << "Cancel" << "0" << "91/02/nm_head_l 0" << "";
    }
    // The answer is queued before the click, so the keypad dialog that the click opens consumes
    // it. The field's text is read straight after the keypad closes.
    void keypadFills()
    {
        QFETCH(QString, field);
        QFETCH(QString, entry);
        QFETCH(QString, shown);
        QFETCH(QString, stored);
        QFETCH(QString, message);
        seed();
        QString text;
        const Shown s = open([&](TfrmSetupItem *f) {
            auto *e = f->findChild<QLineEdit *>(field);
            DialogScript::answer(entry);
            QTest::mouseClick(e, Qt::LeftButton);
            text = e->text();
            QTest::mouseClick(f->btnSavePrint, Qt::LeftButton);
        });
        QCOMPARE(text, shown);
        QVERIFY(!s.open);
        QStringList kinds;
        for (const ShownDialog &d : DialogScript::shown())
            kinds << d.kind;
        QCOMPARE(kinds.value(0), QStringLiteral("frmCalcF"));
        QCOMPARE(DialogScript::shownLines().contains(message), !message.isEmpty());
        // For "92/01/nm_head_l 0.3", where becomes {"92", "01", "nm_head_l"} and the expected
        // value is "0.3". nm_head_l is at index 1 of columns, the same position it has in
        // commRow's output, so section 1 is compared.
        const QStringList where = stored.section(' ', 0, 0).split('/');
        const QStringList columns = {"nm_head_s", "nm_head_l", "nm_head_e", "remark1", "remark2"};
        QCOMPARE(commRow(where[0], where[1]).section('|', columns.indexOf(where[2]), columns.indexOf(where[2])),
                 stored.section(' ', 1));
    }

    // decimals is a minimum and not a rounding. "10.25" in a one-decimal field still shows
    // "10.25". valueText drops trailing zeros ("1.50" becomes "1.5") and turns non-numbers and
    // empty input into "0".
    void kgFields_data()
    {
        QTest::addColumn<int>("decimals");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("written");
        QTest::newRow("step") << 1 << "10" << "10.0" << "10";
        QTest::newRow("step, two decimals kept") << 1 << "10.25" << "10.25" << "10.25";
        QTest::newRow("tolerance") << 2 << "1.5" << "1.50" << "1.5";
        QTest::newRow("not a number") << 2 << "abc" << "0.00" << "0";
        QTest::newRow("empty") << 1 << "" << "0.0" << "0";
        QTest::newRow("negative") << 2 << "-0.5" << "-0.50" << "-0.5";
    }
    void kgFields()
    {
        QFETCH(int, decimals);
        QFETCH(QString, stored);
        QFETCH(QString, shown);
        QFETCH(QString, written);
        // A standalone edit needs no database or screen.
        TKgEdit e(decimals);
        e.setValueText(stored);
        QCOMPARE(e.text(), shown);
        QCOMPARE(e.valueText(), written);
    }

    // The trigger refuses only UPDATEs of rows whose old ds_head is '91'. PostgreSQL needs a
    // plpgsql function for this, while SQLite raises inside the trigger body. The insert of the
    // missing 92/02 is not refused.
    void failedRowsAreReportedOthersWritten()
    {
        seed();
        QFETCH_GLOBAL(QString, engine);
        if (engine == "postgres")
            QVERIFY(raw("CREATE OR REPLACE FUNCTION kt_refuse() RETURNS trigger LANGUAGE plpgsql AS "
                        "$$ BEGIN RAISE EXCEPTION 'refused by the test'; END $$")
                    && raw("CREATE TRIGGER kt_refuse BEFORE UPDATE ON plntcomm FOR EACH ROW "
                           "WHEN (OLD.ds_head = '91') EXECUTE FUNCTION kt_refuse()"));
        else
            QVERIFY(raw("CREATE TRIGGER kt_refuse BEFORE UPDATE ON plntcomm WHEN OLD.ds_head = '91' "
                        "BEGIN SELECT RAISE(ABORT, 'refused by the test'); END"));
        const Shown s = open([](TfrmSetupItem *f) {
            typeInto(f->btnCold, "9");
            typeInto(f->edtWt, "2");
            QTest::mouseClick(f->btnSavePrint, Qt::LeftButton);
        });
        const QList<ShownDialog> shown = DialogScript::shown();
        QStringList errors;
        for (const ShownDialog &d : shown)
            if (d.kind == "FErrCMDlg")
                errors << d.lines.join('|');
        // 91/01 and 91/02 are the two existing head-91 rows the save updates.
        QCOMPARE(errors.size(), 2);  // one per refused row
        for (const QString &e : errors)
            QVERIFY2(e.startsWith("자료오류!! 전산실로 문의바랍니다! -- [0003]|") && e.contains("refused by the test"),
                     qPrintable(e));
        // The refused row keeps its seeded "3", while 92/01 takes the typed "2" and the missing
        // 92/02 is inserted with "0".
        QCOMPARE(commRow("91", "01").section('|', 1, 1), QStringLiteral("3"));
        QCOMPARE(commRow("92", "01").section('|', 1, 1), QStringLiteral("2"));
        QCOMPARE(commRow("92", "02").section('|', 1, 1), QStringLiteral("0"));
        QVERIFY2(s.open, "the screen stays open with what was typed");
    }

    // A database file the station may not write: one box for the save, saying so in Korean above the engine's
    // text; the screen stays open with what was typed.
    void readOnlyDatabase()
    {
        // makeReadOnly acts on a database file, which only the SQLite engine has.
        QFETCH_GLOBAL(QString, engine);
        if (engine != QLatin1String("sqlite"))
            QSKIP("a database file");
        seed();
        QVERIFY(db->makeReadOnly());
        const Shown s = open([](TfrmSetupItem *f) {
            typeInto(f->btnCold, "9");
            QTest::mouseClick(f->btnSavePrint, Qt::LeftButton);
        });
        QStringList boxes;
        for (const ShownDialog &d : DialogScript::shown())
            if (d.kind == "FErrCMDlg")
                boxes << d.lines.join('|');
        // One FErrCMDlg box has two lines joined with '|'. The second line ends with the database
        // location in parentheses.
        QCOMPARE(boxes, QStringList{"데이터베이스가 읽기 전용입니다. 저장할 수 없습니다. -- [0003]|"
                                    "데이터베이스에 쓸 권한이 없습니다. 전산실에 문의하십시오. (" + Db::location() + ")"});
        QCOMPARE(commRow("91", "01").section('|', 1, 1), QStringLiteral("3"));
        QVERIFY(s.open);
    }

    void databaseGone()
    {
        // Releases the test database before pointing the PG alias at port 1 of the loopback
        // address, which the test expects to refuse the connection.
        db.reset();
        DbSettings bad;
        bad.alias = "PG";
        bad.name = "127.0.0.1:1/nowhere";
        Db::open(bad);
        const Shown s = open([](TfrmSetupItem *f) { QTest::mouseClick(f->btnSavePrint, Qt::LeftButton); });
        const QList<ShownDialog> shown = DialogScript::shown();
        int errors = 0;
        for (const ShownDialog &d : shown)
            if (d.kind == "FErrCMDlg") {
                ++errors;
                QCOMPARE(d.lines.value(0), QStringLiteral("데이터베이스 서버에 연결할 수 없습니다. -- [0003]"));
                QVERIFY(!d.lines.value(1).isEmpty());
            }
        // The screen's load and the save each show one connection box. Since nothing could be
        // read, the step fields show "0.0".
        QCOMPARE(errors, 1 + 1);  // the read, then one box for the save (not one per row)
        QVERIFY(s.open);
        QCOMPARE(s.steps.at(0), QStringLiteral("0.0"));
        // Closes the broken connection. The cleanup that follows then resets a db pointer that is
        // already empty.
        Db::close();
    }
};

// Creates the application and runs every private slot once per engine row from initTestCase_data.
QTEST_MAIN(TestSetupItem)
#include "tst_setupitem.moc"
