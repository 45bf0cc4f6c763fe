// The surplus screen driven through its widgets on both engines: the stock and record lists, the save with its
// checks in order (line, TAG, TAG in use or not checkable, weight) and what it writes, "완료", the office reopen behind the password,
// a save of a row closed meanwhile, a save whose answer was lost, and two stations racing for one stock row on
// PostgreSQL.
#include "PtyPair.h"
#include "TestSupport.h"
#include "app/ScreenRegistry.h"
#include "common/DMF.h"
#include "common/Dialogs.h"
#include "common/OfficePassword.h"
#include "common/Paths.h"
#include "cutting/SubMeal.h"
#include "platform/Database.h"
#include "platform/SerialPort.h"

#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTableWidget>
#include <QtTest>
#include <thread>

using TestSupport::column;
using TestSupport::clickRow;

namespace {
// Stock rows are dated with this, so the screen lists them as today's.
QString today() { return QDate::currentDate().toString(QStringLiteral("yyyyMMdd")); }

// As a mouse sends it: press, release, double click, release.
void doubleClickRow(QTableWidget *g, int r)
{
    // Aims at the centre of the row's first cell.
    const QPoint at = g->visualItemRect(g->item(r, 0)).center();
    QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(g->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseRelease(g->viewport(), Qt::LeftButton, {}, at);
}

// A fresh TAG that no row uses. The keypad's "12345" is completed to it.
const char *const Tag = "1859000012345";
}

class TestSubMeal : public QObject {
    Q_OBJECT
    std::unique_ptr<TestSupport::ScopedDatabase> db;
    // Program folder for all tests. No Kalvor.ini exists here unless scaleOverARealPort writes
    // one, which is why opening normally shows the settings message.
    QTemporaryDir dir;

    static void stock(int inNo, int line, const char *kind, const char *qtyUse, const char *workYn = "N",
                      const char *rmk = "")
    {
        QVERIFY(TestSupport::exec(
            "INSERT INTO plnt111 (coop, in_ymd, in_no, work_line, gubun, mp_ymd, mp_no, mp_seq, mp_seq1, bill_gbn,"
            " bar_gubun, item_cd, barcode, pum_cd, grade, qty_item, qty_use, ice_cd, limit_day, limit_ymd, class_cd,"
            " butcher_ymd, work_yn, trans_yn, rmk, work_dt)"
            " VALUES ('1859', :ymd, :no, :line, '2', '20240102', 7, 1, 1, '1', :kind, '214001', :tag, '93', '11', 20,"
            " :qty, '2', 30, '20240131', 'IMP123', '20231230', :work_yn, 'Y', :rmk, sysdate())",
            {{"ymd", today()}, {"no", inNo}, {"line", line}, {"kind", kind},
             {"tag", QStringLiteral("18590000000%1").arg(inNo, 2, 10, QLatin1Char('0'))}, {"qty", qtyUse},
             {"work_yn", workYn}, {"rmk", rmk}}));
    }
    // One stock row as qty_use|work_yn|trans_yn|rmk|change_no.
    static QString stockRow(int inNo)
    {
        return TestSupport::rows(QStringLiteral("SELECT qty_use, work_yn, trans_yn, rmk, change_no FROM plnt111"
                                                " WHERE in_no = %1")
                                     .arg(inNo))
            .join(' ');
    }
    // Surplus records only (rmk 잉여처리), in mp_seq1 order and joined by spaces; an empty string
    // means none.
    static QString records()
    {
        return TestSupport::rows("SELECT mp_ymd, mp_no, mp_seq, mp_seq1, barcode, bar_gubun, work_line, qty_item,"
                                 " save_gubun, bal_yn, work_yn, rmk, class_cd, bal_ymd FROM plnt110"
                                 " WHERE rmk = '잉여처리' ORDER BY mp_seq1")
            .join(' ');
    }
    std::unique_ptr<TfrmSubMeal> open()
    {
        auto f = std::make_unique<TfrmSubMeal>();
        f->resize(1000, 720);
        f->show();
        return f;
    }

private Q_SLOTS:
    void initTestCase_data() { TestSupport::addEngineRows(); }
    void init()
    {
        KALVOR_TEST_INIT();
        // Clears the screens registered by earlier tests, so each test starts from the same
        // registry.
        ScreenRegistry::reset();
        QFETCH_GLOBAL(QString, engine);
        db = std::make_unique<TestSupport::ScopedDatabase>(engine);
        QVERIFY2(db->ok(), qPrintable(db->error()));
        SetProgramDir(dir.path());
        Coop = "1859";
        UserId = "1001";
        WorkLine = "31";
        RfidUse = "N";
        QVERIFY(TestSupport::exec("INSERT INTO plntitem (ds_gubun, cd_item, nm_item_s, nm_item_l, nm_livestock, ds_apply)"
                                  " VALUES ('1', '214001', '수입우둔', '수입우둔', '소', 'Y')"));
        stock(1, 31, "22", "4.5");
        stock(2, 31, "06", "3");
        stock(3, 32, "08", "2");
        stock(4, 31, "06", "0", "Y", "개별완료");
        // Earlier rows of the work-order line, a cancelled one included: the record's number counts them all.
        QVERIFY(TestSupport::exec("INSERT INTO plnt110 (coop, mp_ymd, mp_no, mp_seq, mp_seq1, gubun, bill_gbn, bar_gubun,"
                                  " barcode, work_yn) VALUES ('1859', '20240102', 7, 1, 1, '2', '1', '04', '1859000000001', 'Y'),"
                                  " ('1859', '20240102', 7, 1, 2, '2', '2', '04', '1859000000002', 'N')"));
    }
    void cleanup()
    {
        db.reset();
        SetProgramDir(QString());
    }

    void stockListByLine()
    {
        auto f = open();
        // No scale settings file: the screen says so and still works.
        QCOMPARE(DialogScript::shownLines().value(0), QStringLiteral("통신 설정을 먼저 하십시요!"));
        QCOMPARE(column(f->Rgrd, TfrmSubMeal::C_Tag), (QStringList{"1859000000001", "1859000000002"}));
        QCOMPARE(column(f->Rgrd, TfrmSubMeal::C_QtyUse), (QStringList{"4.50", "3.00"}));
        // On a line station the completed-rows switch is disabled and the state column is hidden.
        QVERIFY(!f->Complete_Chk->isEnabled());
        QVERIFY(f->Rgrd->isColumnHidden(TfrmSubMeal::C_State));
        WorkLine = "1";
        auto office = open();
        QCOMPARE(column(office->Rgrd, TfrmSubMeal::C_Tag).size(), 3);
        QVERIFY(!office->Rgrd->isColumnHidden(TfrmSubMeal::C_State));
        // The switch shows closed rows instead, and only row 4 is closed.
        QTest::mouseClick(office->Complete_Chk, Qt::LeftButton);
        QCOMPARE(column(office->Rgrd, TfrmSubMeal::C_Tag), QStringList{"1859000000004"});
        QCOMPARE(column(office->Rgrd, TfrmSubMeal::C_State), QStringList{"완료"});
        // "자료열람" and "TAG 재생" exclude each other; the record list hides "저장" and "완료".
        QTest::mouseClick(office->CheckBox1, Qt::LeftButton);
        // The record list is also not a list to save from, so the save button is hidden.
        QVERIFY(!office->Complete_Chk->isChecked());
        QVERIFY(!office->btnSavePrint->isVisible());
        QTest::mouseClick(office->Complete_Chk, Qt::LeftButton);
        QVERIFY(!office->CheckBox1->isChecked());
        QVERIFY(office->btnSavePrint->isVisible());
    }

    void saveChecksInOrder_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("tag");
        QTest::addColumn<QString>("weight");
        QTest::addColumn<QStringList>("message");
        QTest::addColumn<QString>("tagAfter");
        QTest::newRow("office, row of another line") << "1" << Tag << "1" << QStringList{"작업라인이 틀립니다."} << Tag;
        QTest::newRow("no TAG") << "31" << "" << "1" << QStringList{"TAG를 읽어 주십시오."} << "";
        // 1859000000002 now has an open record in plnt110 after the update below, so it counts as
        // a TAG in use.
        QTest::newRow("TAG of an open record")
            << "31" << "1859000000002" << "1" << QStringList{"사용하고 있는 TAG입니다.", "다른 TAG를 사용 하십시오."}
            << "1859000000002";
        QTest::newRow("TAG of open stock")
            << "31" << "1859000000003" << "1" << QStringList{"아직 잉여처리가 않되어 있는 TAG입니다.", ""}
            << "1859000000003";
        // The TAG is told before the weight, and it stays.
        QTest::newRow("TAG of an open record, 0.1 kg")
            << "31" << "1859000000002" << "0.1" << QStringList{"사용하고 있는 TAG입니다.", "다른 TAG를 사용 하십시오."}
            << "1859000000002";
        QTest::newRow("TAG of open stock, no weight")
            << "31" << "1859000000003" << "0" << QStringList{"아직 잉여처리가 않되어 있는 TAG입니다.", ""}
            << "1859000000003";
        QTest::newRow("0.1 kg") << "31" << Tag << "0.1" << QStringList{"저울에 대상물품을 올리십시오!!", ""} << "";
        // 0.109 is cut to 0.10, the same as 0.1, and refused. 0.11 saves in the next test, so
        // after the cut the weight must exceed 0.10 kg.
        QTest::newRow("0.109 kg is 0.10 kg") << "31" << Tag << "0.109" << QStringList{"저울에 대상물품을 올리십시오!!", ""}
                                             << "";
    }
    void saveChecksInOrder()
    {
        QFETCH(QString, line);
        QFETCH(QString, tag);
        QFETCH(QString, weight);
        QFETCH(QStringList, message);
        QFETCH(QString, tagAfter);
        // The second earlier plnt110 row gets bill_gbn 1. The "open record" rows rely on this for
        // TAG 1859000000002.
        QVERIFY(TestSupport::exec("UPDATE plnt110 SET bill_gbn = '1' WHERE mp_seq1 = 2"));
        // The office lists every line but its line panel starts as its own line.
        WorkLine = line;
        auto f = open();
        // The weight comes from the keypad answer that btWt prompts for.
        DialogScript::answer(weight);
        QTest::mouseClick(f->btWt, Qt::LeftButton);
        f->TagNo_Edit->setText(tag);
        DialogScript::clearShown();
        // Row 0 is line-31 stock row 1, whose state the last check expects unchanged.
        f->Rgrd->setCurrentCell(0, 0);
        QTest::mouseClick(f->btnSavePrint, Qt::LeftButton);
        // Each case gives exactly one message: the first failing check ends the save, and nothing
        // is written.
        QCOMPARE(DialogScript::shown().size(), 1);
        QCOMPARE(DialogScript::shownLines().mid(0, message.size()), message);
        QCOMPARE(f->TagNo_Edit->text(), tagAfter);
        QCOMPARE(records(), QString());
        QCOMPARE(stockRow(1), QStringLiteral("4.5|N|Y||0"));
    }

    void saveWritesRecordAndClosesRow_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("weight");
        QTest::addColumn<QString>("record");
        QTest::newRow("imported stock, 0.11 kg")
            << 0 << "0.11" << "20240102|7|1|3|1859000012345|23|31|0.11|2|Y|N|잉여처리|IMP123|20231230";
        // Kind-06 stock gives bar_gubun 13, and 2.349 is stored as 2.34.
        QTest::newRow("domestic stock, keypad weight cut, never rounded up")
            << 1 << "2.349" << "20240102|7|1|3|1859000012345|13|31|2.34|2|Y|N|잉여처리|IMP123|20231230";
    }
    void saveWritesRecordAndClosesRow()
    {
        QFETCH(int, row);
        QFETCH(QString, weight);
        QFETCH(QString, record);
        auto f = open();
        DialogScript::answer(weight);
        QTest::mouseClick(f->btWt, Qt::LeftButton);
        // Panel13 takes "12345" and completes it to Tag.
        DialogScript::answer("12345");  // completed to 13 digits
        QTest::mouseClick(f->Panel13, Qt::LeftButton);
        QCOMPARE(f->TagNo_Edit->text(), QString::fromLatin1(Tag));
        clickRow(f->Rgrd, row);
        DialogScript::clearShown();
        QTest::mouseClick(f->btnSavePrint, Qt::LeftButton);
        QCOMPARE(DialogScript::shownLines(), QStringList());
        QCOMPARE(records(), record);
        // The used row is closed (0 kg, work_yn Y, trans_yn N), and the list keeps only the other
        // row.
        QCOMPARE(stockRow(row + 1), QStringLiteral("0|Y|N||0"));
        QCOMPARE(f->TagNo_Edit->text(), QString());
        QCOMPARE(f->edtWt->text(), QStringLiteral("0.00"));
        QCOMPARE(column(f->Rgrd, TfrmSubMeal::C_Tag).size(), 1);
        // The record list shows it on the day it was made.
        QTest::mouseClick(f->CheckBox1, Qt::LeftButton);
        QCOMPARE(column(f->Rgrd, TfrmSubMeal::C_Tag), QStringList{Tag});
        QCOMPARE(column(f->Rgrd, TfrmSubMeal::C_ButcherYmd), QStringList{"사용전"});
        // The same TAG is refused while its record is open.
        QTest::mouseClick(f->CheckBox1, Qt::LeftButton);
        DialogScript::answer("1");
        QTest::mouseClick(f->btWt, Qt::LeftButton);
        f->TagNo_Edit->setText(Tag);
        DialogScript::clearShown();
        QTest::mouseClick(f->btnSavePrint, Qt::LeftButton);
        QCOMPARE(DialogScript::shownLines().value(0), QStringLiteral("사용하고 있는 TAG입니다."));
    }

    // A save whose commit's answer was lost finds out by its record whether it was stored: stored, the screen goes on
    // as after a save; not stored, it says so, the stock row stays open and is saved at the next try.
    void aSaveWhoseAnswerWasLost_data() { TestSupport::addLostAnswerRows(); }
    void aSaveWhoseAnswerWasLost()
    {
        // `lost` decides whether the commit lands; `landed()` is read after the save to pick which
        // path to check.
        KALVOR_LOST_ANSWER(lost, *db);
        auto f = open();
        DialogScript::answer("0.11");
        QTest::mouseClick(f->btWt, Qt::LeftButton);
        f->TagNo_Edit->setText(Tag);
        clickRow(f->Rgrd, 0);
        DialogScript::clearShown();
        // Armed just before the save, so only its commit is affected.
        lost.arm();
        QTest::mouseClick(f->btnSavePrint, Qt::LeftButton);
        QVERIFY(lost.happened());
        // Not stored: the error and the not-saved text show, nothing is written, and both rows are
        // still listed. The same save is then repeated and stored.
        if (!lost.landed()) {
            QCOMPARE(DialogScript::shownLines(),
                     (QStringList{"자료오류!! 전산실로 문의바랍니다! -- [0007]", Db::notSavedText()}));
            QCOMPARE(records(), QString());
            QCOMPARE(stockRow(1), QStringLiteral("4.5|N|Y||0"));
            QCOMPARE(column(f->Rgrd, TfrmSubMeal::C_Tag).size(), 2);
            DialogScript::answer("0.11");
            QTest::mouseClick(f->btWt, Qt::LeftButton);
            f->TagNo_Edit->setText(Tag);
            clickRow(f->Rgrd, 0);
            DialogScript::clearShown();
            QTest::mouseClick(f->btnSavePrint, Qt::LeftButton);
        }
        // Both paths end with exactly one record and a closed row.
        QVERIFY2(DialogScript::shown().isEmpty(), qPrintable(DialogScript::shownLines().join(" / ")));
        QCOMPARE(records(), QStringLiteral("20240102|7|1|3|1859000012345|23|31|0.11|2|Y|N|잉여처리|IMP123|20231230"));
        QCOMPARE(stockRow(1), QStringLiteral("0|Y|N||0"));
        QCOMPARE(f->TagNo_Edit->text(), QString());
    }

    // A TAG that cannot be checked is refused before the save (and before the weight): one message, nothing
    // written, the TAG kept.
    void saveRefusesAnUncheckedTag_data()
    {
        QTest::addColumn<QString>("weight");
        QTest::newRow("weighed") << "1";
        QTest::newRow("too light") << "0.1";
    }
    void saveRefusesAnUncheckedTag()
    {
        QFETCH(QString, weight);
        auto f = open();
        DialogScript::answer(weight);
        QTest::mouseClick(f->btWt, Qt::LeftButton);
        f->TagNo_Edit->setText(Tag);
        clickRow(f->Rgrd, 0);
        // Renaming plnt111 makes the TAG check's query fail. The name is restored before the
        // checks, so stockRow can read it.
        QVERIFY(QSqlQuery(Db::connection()).exec("ALTER TABLE plnt111 RENAME TO plnt111_gone"));
        DialogScript::clearShown();
        QTest::mouseClick(f->btnSavePrint, Qt::LeftButton);
        QVERIFY(QSqlQuery(Db::connection()).exec("ALTER TABLE plnt111_gone RENAME TO plnt111"));
        QCOMPARE(DialogScript::shown().size(), 1);
        // One message comes even with a weight of 0.1, so a failing TAG check stops the save
        // before the weight is judged.
        QCOMPARE(DialogScript::shownLines().value(0), QStringLiteral("plnt110 자료오류!! 전산실로 문의바랍니다! -- [0005]"));
        QCOMPARE(records(), QString());
        QCOMPARE(stockRow(1), QStringLiteral("4.5|N|Y||0"));
        QCOMPARE(f->TagNo_Edit->text(), QString::fromLatin1(Tag));
    }

    // A row closed by another station after the list was filled: nothing is kept and the screen says so.
    void saveOfARowClosedMeanwhile()
    {
        auto f = open();
        DialogScript::answer("1");
        QTest::mouseClick(f->btWt, Qt::LeftButton);
        f->TagNo_Edit->setText(Tag);
        clickRow(f->Rgrd, 0);
        // Row 1 is closed in the database after the list was loaded.
        QVERIFY(TestSupport::exec("UPDATE plnt111 SET qty_use = 0, work_yn = 'Y' WHERE in_no = 1"));
        DialogScript::clearShown();
        QTest::mouseClick(f->btnSavePrint, Qt::LeftButton);
        QCOMPARE(DialogScript::shownLines(), (QStringList{"이미 정리된 투입재고입니다.", "목록을 다시 확인하십시오."}));
        QCOMPARE(records(), QString());
    }

    void closeWithoutSurplusAndReopen()
    {
        auto f = open();
        // Grid row 1 is stock row 2, with 3 kg open.
        clickRow(f->Rgrd, 1);
        // "2" declines the close confirmation, and the row stays unchanged.
        DialogScript::answer("2");
        QTest::mouseClick(f->OneComplite, Qt::LeftButton);
        QCOMPARE(stockRow(2), QStringLiteral("3|N|Y||0"));
        // "1" confirms. The row is closed with remark 개별완료 at 0 kg and leaves the line's list.
        DialogScript::answer("1");
        QTest::mouseClick(f->OneComplite, Qt::LeftButton);
        QCOMPARE(stockRow(2), QStringLiteral("0|Y|N|개별완료|0"));
        QCOMPARE(column(f->Rgrd, TfrmSubMeal::C_Tag), QStringList{"1859000000001"});

        // The office reopens it with a new remaining weight, behind the password.
        QString err;
        // The password is stored as SECRET. The later "secret" is accepted, so the comparison
        // ignores case.
        QVERIFY2(SetOfficePassword(Db::connection(), "SECRET", &err), qPrintable(err));
        WorkLine = "1";
        auto office = open();
        // The closed list holds rows 2 and 4, in in_no order.
        QTest::mouseClick(office->Complete_Chk, Qt::LeftButton);
        QCOMPARE(column(office->Rgrd, TfrmSubMeal::C_Tag), (QStringList{"1859000000002", "1859000000004"}));
        DialogScript::clearShown();
        // A wrong password shows a failure message titled 작업지시삭제 실패 and leaves row 2 closed.
        DialogScript::answer("wrong");
        doubleClickRow(office->Rgrd, 0);
        QVERIFY(!DialogScript::shown().isEmpty());
        QCOMPARE(DialogScript::shown().last().title, QStringLiteral("작업지시삭제 실패"));
        QCOMPARE(stockRow(2), QStringLiteral("0|Y|N|개별완료|0"));
        // An empty answer, or the box cancelled, ends without a message.
        for (const QString &answer : {QString(), DialogScript::Cancel}) {
            // An empty answer or Cancel shows only the input box itself, and the row stays closed.
            DialogScript::clearShown();
            DialogScript::answer(answer);
            doubleClickRow(office->Rgrd, 0);
            QCOMPARE(DialogScript::shown().size(), 1);
            QCOMPARE(DialogScript::shown().first().kind, QStringLiteral("InputQuery"));
            QCOMPARE(stockRow(2), QStringLiteral("0|Y|N|개별완료|0"));
        }
        // The second answer sets the new remaining weight.
        DialogScript::answer("secret");
        DialogScript::answer("1.5049");  // cut to 1.50, never rounded up
        doubleClickRow(office->Rgrd, 0);
        // Reopened at 1.5 kg with work_yn N, and change_no goes from 0 to 1. The row leaves the
        // closed list.
        QCOMPARE(stockRow(2), QStringLiteral("1.5|N|N|개별완료|1"));
        QCOMPARE(column(office->Rgrd, TfrmSubMeal::C_Tag), QStringList{"1859000000004"});
    }

    // 완료 and the office's reopen, each cut off right after the server ran it (its answer lost) or at its commit
    // (landed, answer lost): the screen says what is stored, and the next touch does it once.
    void closeAndReopenCutOff_data()
    {
        QTest::addColumn<bool>("reopen");
        QTest::addColumn<bool>("landed");
        QTest::newRow("완료, answer of the write lost") << false << false;
        QTest::newRow("완료, commit landed, answer lost") << false << true;
        QTest::newRow("reopen, answer of the write lost") << true << false;
        QTest::newRow("reopen, commit landed, answer lost") << true << true;
    }
    void closeAndReopenCutOff()
    {
        QFETCH(bool, reopen);
        QFETCH(bool, landed);
        // Expected stock row 2 before and after one action: 완료 closes 3 kg to 0, and the reopen
        // sets 1.5 kg.
        const QString before = reopen ? QStringLiteral("0|Y|N|개별완료|0") : QStringLiteral("3|N|Y||0");
        const QString after = reopen ? QStringLiteral("1.5|N|N|개별완료|1") : QStringLiteral("0|Y|N|개별완료|0");
        std::unique_ptr<TfrmSubMeal> f;
        // One touch is either the password and weight for a reopen of closed-list row 0, or the
        // confirmation of 완료 on grid row 1.
        auto touch = [&] {
            if (reopen) {
                DialogScript::answer("secret");
                DialogScript::answer("1.5");
                doubleClickRow(f->Rgrd, 0);
            } else {
                clickRow(f->Rgrd, 1);
                DialogScript::answer("1");
                QTest::mouseClick(f->OneComplite, Qt::LeftButton);
            }
        };
        if (reopen) {
            // For the reopen, row 2 starts closed and the office shows the closed list.
            QVERIFY(TestSupport::exec("UPDATE plnt111 SET qty_use = 0, work_yn = 'Y', trans_yn = 'N', rmk = '개별완료'"
                                      " WHERE in_no = 2"));
            QString err;
            QVERIFY2(SetOfficePassword(Db::connection(), "SECRET", &err), qPrintable(err));
            WorkLine = "1";
            f = open();
            QTest::mouseClick(f->Complete_Chk, Qt::LeftButton);
        } else {
            f = open();
        }
        QCOMPARE(stockRow(2), before);
        DialogScript::clearShown();
        // When landed, the commit runs but its answer is lost. Otherwise the plnt111 update
        // statement itself fails.
        if (landed)
            Db::armCommitFault(Db::CommitFault::AnswerLost);
        else
            Db::armStatementFault(QStringLiteral("UPDATE plnt111 SET"));
        touch();
        // Both faults are disarmed before the checks, so that the reads and the second touch run
        // normally.
        Db::armStatementFault(QString());
        Db::armCommitFault(Db::CommitFault::None);
        const QStringList heard = DialogScript::shownLines();
        // Landed: no stale-list message and the change is stored. Not landed: the connection
        // message, the row unchanged, and a second touch that applies the change once without the
        // stale-list message.
        if (landed) {
            QVERIFY2(!heard.contains(QStringLiteral("목록을 다시 확인하십시오.")), qPrintable(heard.join(" / ")));
            QCOMPARE(stockRow(2), after);
        } else {
            QVERIFY2(heard.contains(QStringLiteral("데이터베이스 서버에 연결할 수 없습니다. -- [0007]")),
                     qPrintable(heard.join(" / ")));
            QCOMPARE(stockRow(2), before);
            DialogScript::clearShown();
            touch();
            const QStringList again = DialogScript::shownLines();
            QVERIFY2(!again.contains(QStringLiteral("목록을 다시 확인하십시오.")), qPrintable(again.join(" / ")));
            QCOMPARE(stockRow(2), after);
        }
    }

    // The scale's settings come from Kalvor.ini beside the program; its frames set the weight the save uses.
    void scaleOverARealPort()
    {
        TestSupport::PtyPair pty;
        QVERIFY2(pty.ok(), qPrintable(pty.error()));
        // Only COM1, the scale, is configured.
        TestSupport::writeFile(dir.filePath("Kalvor.ini"),
                               QStringLiteral("[DEVICES]\nCOM1=%1\n[Weight ComPort]\nPort=COM1\nSpeed=9600\n")
                                   .arg(pty.programEnd())
                                   .toUtf8());
        auto f = open();
        QVERIFY(DialogScript::shownLines().isEmpty());
        QVERIFY(f->ComPortWt->Connected());
        // The hint keeps the weight as weighed; the caption shows it cut to 0.01 kg.
        QVERIFY(pty.write("ST,GS,   +012.349 kg\r\n"));
        QTRY_COMPARE(f->edtWt->toolTip(), QStringLiteral("12.349"));
        QCOMPARE(f->edtWt->text(), QStringLiteral("12.34"));
        QVERIFY(pty.write("ST,GS,   +0012.34 kg\r\n"));
        QTRY_COMPARE(f->edtWt->toolTip(), QStringLiteral("12.34"));
        QCOMPARE(f->edtWt->text(), QStringLiteral("12.34"));
        f->TagNo_Edit->setText(Tag);
        QTest::mouseClick(f->btnSavePrint, Qt::LeftButton);
        // Section 7 is qty_item, which holds 12.34 rather than 12.349.
        QCOMPARE(records().section('|', 7, 7), QStringLiteral("12.34"));
        f->close();
        // Closing the form closes the scale port.
        QVERIFY(!f->ComPortWt->Connected());
        // Removed so that later tests' forms again find no settings file.
        QFile::remove(dir.filePath("Kalvor.ini"));
    }

    void fitsTheStationScreen()
    {
        auto f = open();
        QVERIFY(f->minimumSizeHint().width() <= 1024 && f->minimumSizeHint().height() <= 768);
        QVERIFY(f->btnSavePrint->height() >= 48);
    }

    // Two stations save a surplus of the same stock row at once: one record, one closed row.
    void twoStationsRace()
    {
        QFETCH_GLOBAL(QString, engine);
        // Skipped on other engines.
        if (engine != QLatin1String("postgres"))
            QSKIP("stations share a database on PostgreSQL");
        QList<SubMealRow> rows;
        QString err;
        QVERIFY(LoadSubMealStock(Db::connection(), SubMealQuery{"1859", today(), "31", false, false}, &rows, &err));
        const SubMealRow row = rows.first();
        // coop, work line and user for the saves.
        const SurplusContext ctx{"1859", "31", "1001"};
        for (int round = 0; round < 5; ++round) {
            // Each round reopens row 1 at 4.5 kg and removes earlier surplus records, so every
            // round starts the same.
            QVERIFY(TestSupport::exec("UPDATE plnt111 SET qty_use = 4.5, work_yn = 'N' WHERE in_no = 1"));
            QVERIFY(TestSupport::exec("DELETE FROM plnt110 WHERE rmk = '잉여처리'"));
            QSqlDatabase second = db->openSecond(QStringLiteral("race%1").arg(round));
            SurplusOutcome a, b;
            // The second station saves another TAG on the same row, on its own connection and
            // thread, while the main one saves Tag.
            std::thread other([&] { b = SaveSurplus(second, row, "1859000099999", *Weight::parse(u"1"), ctx); });
            a = SaveSurplus(Db::connection(), row, Tag, *Weight::parse(u"1"), ctx);
            other.join();
            // Exactly one save succeeds, giving one record and a closed row.
            QCOMPARE(int(a.ok) + int(b.ok), 1);
            QCOMPARE(TestSupport::scalar("SELECT COUNT(*) FROM plnt110 WHERE rmk = '잉여처리'").toInt(), 1);
            QCOMPARE(stockRow(1), QStringLiteral("0|Y|N||0"));
        }
        // Two stations giving one new TAG to two stock rows at once: one record carries it.
        const SubMealRow other = rows.at(1);
        // Rows 1 and 2 are reopened at 3 kg each round. Both saves use Tag, one on each row.
        for (int round = 0; round < 5; ++round) {
            QVERIFY(TestSupport::exec("UPDATE plnt111 SET qty_use = 3, work_yn = 'N' WHERE in_no IN (1, 2)"));
            QVERIFY(TestSupport::exec("DELETE FROM plnt110 WHERE rmk = '잉여처리'"));
            QSqlDatabase second = db->openSecond(QStringLiteral("tag%1").arg(round));
            SurplusOutcome a, b;
            std::thread t([&] { b = SaveSurplus(second, other, Tag, *Weight::parse(u"1"), ctx); });
            a = SaveSurplus(Db::connection(), row, Tag, *Weight::parse(u"1"), ctx);
            t.join();
            // Exactly one save succeeds. Tag is on one record only, and the losing station's row
            // stays open.
            QCOMPARE(int(a.ok) + int(b.ok), 1);
            QCOMPARE(TestSupport::scalar("SELECT COUNT(*) FROM plnt110 WHERE barcode = :t", {{"t", Tag}}).toInt(), 1);
            QCOMPARE(TestSupport::scalar("SELECT COUNT(*) FROM plnt111 WHERE work_yn = 'N' AND in_no IN (1, 2)").toInt(), 1);
        }
    }
};

QTEST_MAIN(TestSubMeal)
#include "tst_submeal.moc"
