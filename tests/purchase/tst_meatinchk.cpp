// Carcass purchase inspection driven through its widgets on both engines: the date's list, the inspection mark
// that covers every carcass number of one animal, the inspected weight, and the delete behind the office password.
#include "TestSupport.h"
#include "app/MainF.h"
#include "common/DMF.h"
#include "common/Dialogs.h"
#include "common/OfficePassword.h"
#include "common/Paths.h"
#include "platform/Database.h"
#include "purchase/MeatInChk.h"

#include <QDateEdit>
#include <QDialog>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QSqlQuery>
#include <QTableWidget>
#include <QtTest>

using TestSupport::column;

namespace {
// Taken once at start-up. Every carcass added with the default date is then listed on the date the
// screen opens with.
const QDate Day = QDate::currentDate();
const QString Today = Day.toString(QStringLiteral("yyyyMMdd"));

// One row of plntmeatin. inYn "Y" marks an inspected carcass (shown as 완료). cls is the animal
// number, and halves that share it with the same market and item change together.
struct Carcass {
    int gong;
    const char *gongNm;
    const char *item;
    const char *meatNo;
    const char *cls;
    const char *qty;
    const char *inYn;
    QString ymd = Today;
};

// The purchase and grade fields are fixed, and only the values that tell rows apart are bound. A
// failed insert ends this helper through QVERIFY and marks the test failed, but the calling test
// carries on.
void addCarcass(const Carcass &c)
{
    QVERIFY(TestSupport::exec(
        "INSERT INTO plntmeatin (gong_cd, gong_nm, buy_ymd, item_cd, item_nm, accept_ymd, grade_cd, grade_nm,"
        " kill_ymd, meat_no, cnt_item, work_qty, money1, money2, class_cd, in_yn, user_id)"
        " VALUES (:gong, :gong_nm, :ymd, :item, '한우지육', '20261201', '11', '1+', '20261130', :meat_no, 1, :qty,"
        " 0, 0, :cls, :in_yn, 'U1')",
        {{"gong", c.gong}, {"gong_nm", c.gongNm}, {"ymd", c.ymd}, {"item", c.item}, {"meat_no", c.meatNo},
         {"qty", c.qty}, {"cls", c.cls}, {"in_yn", c.inYn}}));
}

// Statements the driver cannot prepare (table renames that break the screen's reads).
bool ddl(const char *sql) { return QSqlQuery(Db::connection()).exec(QString::fromUtf8(sql)); }

// Clicks the centre of the row's first cell. With twice set it adds a double click, which is what
// opens the delete question. The empty last row also has a first cell, so it can be clicked.
void clickRow(QTableWidget *g, int r, bool twice = false)
{
    const QRect rect = g->visualItemRect(g->item(r, 0));
    QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, rect.center());
    if (twice) {
        QTest::mouseDClick(g->viewport(), Qt::LeftButton, {}, rect.center());
        QTest::mouseRelease(g->viewport(), Qt::LeftButton, {}, rect.center());
    }
}

// Each row comes back as "meat_no|in_yn", sorted by market and then by carcass number. One
// comparison therefore checks every mark in the table.
QStringList marks()
{
    return TestSupport::rows("SELECT meat_no, in_yn FROM plntmeatin ORDER BY gong_cd, meat_no");
}
}

class TestMeatInChk : public QObject {
    Q_OBJECT
    std::unique_ptr<TestSupport::ScopedDatabase> db;
    QTemporaryDir dir;

    // WA_DeleteOnClose is turned off because the unique_ptr owns the form. If closing also deleted
    // it, the pointer would be left holding a freed widget.
    std::unique_ptr<TfrmMeatInChk> open()
    {
        auto f = std::make_unique<TfrmMeatInChk>();
        f->setAttribute(Qt::WA_DeleteOnClose, false);
        f->resize(1024, 700);
        f->show();
        return f;
    }

private Q_SLOTS:
    // Each test runs once per database engine; init reads the engine from this global data.
    void initTestCase_data() { TestSupport::addEngineRows(); }
    void init()
    {
        KALVOR_TEST_INIT();
        QFETCH_GLOBAL(QString, engine);
        db = std::make_unique<TestSupport::ScopedDatabase>(engine);
        QVERIFY2(db->ok(), qPrintable(db->error()));
        // The program folder is the test's temporary one, so settings files from elsewhere are not
        // read.
        SetProgramDir(dir.path());
        Coop = "1859";
        UserId = "1001";
        WorkLine = "12";
    }
    void cleanup()
    {
        if (Db::isPostgres())  // the database is kept between tests: what a test broke comes back
            ddl("ALTER TABLE IF EXISTS plntmeatin_gone RENAME TO plntmeatin");
        // The database is released only after the rename, because the rename needs its connection.
        db.reset();
        SetProgramDir(QString());
    }

    void emptyDate()
    {
        // This carcass is dated 2020-01-01, not today, so the screen's opening date lists only the
        // empty row.
        addCarcass({7, "서울공판장", "A01", "101", "002111111111", "300.5", "N", "20200101"});
        auto f = open();
        QCOMPARE(f->edtMpYmd->date(), Day);
        QCOMPARE(column(f->Rgrd, TfrmMeatInChk::C_GongCd), QStringList{""});
        QCOMPARE(f->Panel9->text(), QStringLiteral("0.00"));
        QVERIFY(!f->btnStrip->isEnabled());
        QVERIFY(!f->btnStripList->isEnabled());
        // The other date lists its row.
        f->edtMpYmd->setDate(QDate(2020, 1, 1));
        // Changing the date reloads the grid with no button press, and the empty row stays at the
        // end.
        QCOMPARE(column(f->Rgrd, TfrmMeatInChk::C_MeatNo), (QStringList{"101", ""}));
        QVERIFY(f->btnStrip->isEnabled() && f->btnStripList->isEnabled());
    }

    // Both halves of one animal (same market, item and animal number) change together; the inspected weight
    // counts the inspected rows only and follows every mark.
    void markAnimalInspected()
    {
        // Carcasses 101 and 102 share market 7, item A01 and animal 002111111111, so they are the
        // two halves of one animal. Carcass 103 is another animal that is already inspected.
        addCarcass({7, "서울공판장", "A01", "101", "002111111111", "1200.5", "N"});
        addCarcass({7, "서울공판장", "A01", "102", "002111111111", "1190", "N"});
        addCarcass({7, "서울공판장", "A01", "103", "002222222222", "310.25", "Y"});
        addCarcass({9, "부산공판장", "A01", "201", "002111111111", "50", "N"});  // another market: its own row
        auto f = open();
        QCOMPARE(column(f->Rgrd, TfrmMeatInChk::C_MeatNo), (QStringList{"101", "102", "103", "201", ""}));
        QCOMPARE(column(f->Rgrd, TfrmMeatInChk::C_State), (QStringList{"미입고", "미입고", "완료", "미입고", ""}));
        QCOMPARE(f->Rgrd->item(0, TfrmMeatInChk::C_WorkQty)->text(), QStringLiteral("1,200.50"));
        // Only 103 is inspected, so the inspected total is its 310.25.
        QCOMPARE(f->Panel9->text(), QStringLiteral("310.25"));
        // Inspected rows get a green background and dark red text, while pending and empty rows
        // stay white with black text.
        QCOMPARE(f->Rgrd->item(2, 0)->background().color(), QColor(0xBB, 0xFD, 0xC5));
        QCOMPARE(f->Rgrd->item(2, 0)->foreground().color(), QColor(0x80, 0, 0));
        QCOMPARE(f->Rgrd->item(0, 0)->background().color(), QColor(Qt::white));
        QCOMPARE(f->Rgrd->item(4, 0)->foreground().color(), QColor(Qt::black));

        // A row's state decides the buttons; its carcass number shows large.
        clickRow(f->Rgrd, 2);
        QVERIFY(!f->btnStrip->isEnabled() && f->btnStripList->isEnabled());
        QCOMPARE(f->Panel7->text(), QStringLiteral("103"));
        clickRow(f->Rgrd, 4);
        QVERIFY(!f->btnStrip->isEnabled() && !f->btnStripList->isEnabled());
        clickRow(f->Rgrd, 1);
        QVERIFY(f->btnStrip->isEnabled() && !f->btnStripList->isEnabled());
        QCOMPARE(f->Panel7->text(), QStringLiteral("102"));

        // Marking 102 marks 101 with it: 1200.5 + 1190 + 310.25 = 2700.75. Carcass 201, in another
        // market with the same animal number, stays pending.
        QTest::mouseClick(f->btnStrip, Qt::LeftButton);
        QVERIFY2(DialogScript::shown().isEmpty(), qPrintable(DialogScript::shownLines().join(" / ")));
        QCOMPARE(marks(), (QStringList{"101|Y", "102|Y", "103|Y", "201|N"}));
        QCOMPARE(column(f->Rgrd, TfrmMeatInChk::C_State), (QStringList{"완료", "완료", "완료", "미입고", ""}));
        QCOMPARE(f->Panel9->text(), QStringLiteral("2,700.75"));
        // After the reload the selection stays on the row that was marked.
        QCOMPARE(f->Rgrd->currentRow(), 1);
        QVERIFY(f->btnStrip->isEnabled() && f->btnStripList->isEnabled());

        clickRow(f->Rgrd, 2);
        // The undo on 103 takes back only that carcass, since its animal has no other half here:
        // 2700.75 - 310.25 = 2390.50.
        QTest::mouseClick(f->btnStripList, Qt::LeftButton);
        QCOMPARE(marks(), (QStringList{"101|Y", "102|Y", "103|N", "201|N"}));
        QCOMPARE(f->Panel9->text(), QStringLiteral("2,390.50"));
        QCOMPARE(f->Rgrd->item(2, 0)->background().color(), QColor(Qt::white));
    }

    void pagingStopsAtTheFilledRows()
    {
        // Each carcass gets its own animal number, so three pending rows are listed plus the empty
        // row.
        for (const char *m : {"101", "102", "103"})
            addCarcass({7, "서울공판장", "A01", m, m, "10", "N"});
        auto f = open();
        const struct {
            QPushButton *button;
            int expected;
        } steps[] = {{f->btnLast, 2}, {f->btnNext, 2}, {f->btnPre, 1}, {f->btnFirst, 0}, {f->btnPre, 0},
                     {f->btnNext, 1}};
        for (const auto &s : steps) {
            QTest::mouseClick(s.button, Qt::LeftButton);
            QCOMPARE(f->Rgrd->currentRow(), s.expected);
        }
    }

    void deleteBehindTheOfficePassword()
    {
        WorkLine = "1";
        addCarcass({7, "서울공판장", "A01", "101", "002111111111", "100", "Y"});
        addCarcass({7, "서울공판장", "A01", "102", "002111111111", "100", "N"});
        QString err;
        // The office password is stored in the database before the screen opens, and the prompt
        // checks against it.
        QVERIFY2(SetOfficePassword(Db::connection(), "Office-Pass-1", &err), qPrintable(err));
        auto f = open();

        // Scripted answers are used in order by the dialogs the screen shows. Here the one answer
        // goes to the password prompt.
        DialogScript::answer("wrong");
        clickRow(f->Rgrd, 0, true);
        QList<ShownDialog> shown = DialogScript::shown();
        // A wrong password shows the prompt and then a failure message, and nothing is deleted.
        QCOMPARE(shown.size(), 2);
        QCOMPARE(shown[0].title, QStringLiteral("비밀번호를 입력하세요."));
        QCOMPARE(shown[0].lines, QStringList{"작업지시삭제"});
        QCOMPARE(shown[1].title, QStringLiteral("작업지시삭제 실패"));
        QCOMPARE(shown[1].lines, QStringList{"비밀번호 오류"});
        QCOMPARE(marks().size(), 2);

        // The right password typed in small letters, then No: nothing deleted.
        DialogScript::clearShown();
        // Typed in small letters, the password is accepted, so the comparison ignores case. The
        // next answer, "2", replies No to the confirm question.
        DialogScript::answer("office-pass-1");
        DialogScript::answer("2");
        clickRow(f->Rgrd, 0, true);
        QCOMPARE(DialogScript::shown().value(1).lines.value(0), QStringLiteral("정말로 삭제하시겠습니까 ?"));
        QCOMPARE(marks().size(), 2);

        // Yes deletes that one carcass number, inspected or not; its other half stays.
        DialogScript::answer("office-pass-1");
        // "1" is Yes. Carcass 101 is deleted although it is inspected, and 102, its other half,
        // stays.
        DialogScript::answer("1");
        clickRow(f->Rgrd, 0, true);
        QCOMPARE(marks(), QStringList{"102|N"});
        QCOMPARE(column(f->Rgrd, TfrmMeatInChk::C_MeatNo), (QStringList{"102", ""}));

        // The empty row, or another work line: nothing is asked.
        DialogScript::clearShown();
        // The empty row has nothing to delete, so no dialog appears.
        clickRow(f->Rgrd, 1, true);
        WorkLine = "12";
        clickRow(f->Rgrd, 0, true);
        QVERIFY(DialogScript::shown().isEmpty());
        QCOMPARE(marks(), QStringList{"102|N"});
    }

    void databaseErrorKeepsTheScreen()
    {
        addCarcass({7, "서울공판장", "A01", "101", "002111111111", "100", "N"});
        auto f = open();
        // Renaming the table makes the mark's write fail while the screen still shows its rows.
        QVERIFY(ddl("ALTER TABLE plntmeatin RENAME TO plntmeatin_gone"));
        clickRow(f->Rgrd, 0);
        QTest::mouseClick(f->btnStrip, Qt::LeftButton);
        // The failed write is reported with error code 0001.
        QCOMPARE(DialogScript::shown().value(0).lines.value(0), QStringLiteral("자료오류!! 전산실로 문의바랍니다! -- [0001]"));
        QCOMPARE(column(f->Rgrd, TfrmMeatInChk::C_MeatNo), (QStringList{"101", ""}));  // not reloaded
        QVERIFY(ddl("ALTER TABLE plntmeatin_gone RENAME TO plntmeatin"));
        // The row selected before stays current. Once the table is back, the same button press
        // marks it.
        QTest::mouseClick(f->btnStrip, Qt::LeftButton);
        QCOMPARE(marks(), QStringList{"101|Y"});
    }

    // The menu item opens it through the dispatcher inside the main form at 1024x768; it fits with touch-sized
    // controls.
    void fitsTheStationScreen()
    {
        // Accepts the login dialog that the main form opens, with LoginOk set, so the form gets
        // past its login.
        DialogScript::act([](QDialog *login) {
            LoginOk = true;
            login->accept();
        });
        TfrmMain main;
        // frmMain points at a stack object, so it is cleared at the end while main still exists.
        frmMain = &main;
        main.resize(1024, 768);
        main.show();
        QVERIFY(QTest::qWaitForWindowExposed(&main));
        main.MeatChkYNClick();
        QTRY_VERIFY(frmMeatInChk && frmMeatInChk->isVisible());
        TfrmMeatInChk *f = frmMeatInChk;
        // The screen opens maximized inside the main form's MDI area.
        QVERIFY(f->parentWidget()->isMaximized());
        const QSize room = main.mdiArea->viewport()->size();
        // Its minimum size hint must fit inside the MDI viewport of a 1024x768 window.
        QVERIFY(f->minimumSizeHint().width() <= room.width() && f->minimumSizeHint().height() <= room.height());
        // Every visible button must be at least 44 pixels high so it can be touched.
        for (QPushButton *b : f->findChildren<QPushButton *>())
            if (b->isVisibleTo(f))
                QVERIFY2(b->height() >= 44, qPrintable(b->objectName()));
        QVERIFY(f->edtMpYmd->height() >= 44);
        main.MeatChkYNClick();  // brought to the front, not a second copy
        QCOMPARE(main.mdiArea->subWindowList().size(), 1);
        frmMain = nullptr;
    }
};

QTEST_MAIN(TestMeatInChk)
#include "tst_meatinchk.moc"
