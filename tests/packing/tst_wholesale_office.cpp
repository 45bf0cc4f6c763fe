// The shipping screens' office functions driven through their widgets on both engines: replay files of barcodes
// booked through the scan field, the test replay, customer change, renumbering, the transfer state and the total
// cancel, each also from a summed row (where one list row stands for several shipments).
#include "TestSupport.h"
#include "WholeSaleFixture.h"
#include "app/MainF.h"
#include "common/DMF.h"
#include "common/Dialogs.h"
#include "common/Paths.h"
#include "common/ScanEntry.h"
#include "common/TouchPanel.h"
#include "packing/General_WholeSale.h"
#include "packing/Soldier_WholeSale.h"
#include "platform/Database.h"
#include "platform/IniFile.h"
#include "platform/Sound.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlQuery>
#include <QTableWidget>
#include <QtTest>

using TestSupport::lastLines;

using namespace WholeSaleFixture;

class TestWholeSaleOffice : public QObject {
    Q_OBJECT
    std::unique_ptr<TestSupport::Station> station;
    // The one temporary folder serves every test function and every engine row, because the test
    // object lives for the whole run. init points the program folder at it, and writeReplay puts
    // files under its replay subfolder.
    QTemporaryDir dir;

    // Reads the first column of the first row that TestSupport::scalar returns, as an int; text
    // that is not a number gives 0.
    static int count(const QString &sql) { return TestSupport::scalar(sql).toInt(); }
    // mkpath also succeeds when replay already exists, so each test can write its file without
    // clearing earlier ones. The returned absolute path is what the file dialog is answered with,
    // and its folder is what replayFile expects to find remembered in Kalvor.ini.
    QString writeReplay(const QString &name, const QByteArray &content)
    {
        QDir(dir.path()).mkpath(QStringLiteral("replay"));
        const QString path = dir.filePath(QStringLiteral("replay/") + name);
        TestSupport::writeFile(path, content);
        return path;
    }
    // How the connection waits for the disk at a commit (SQLite's synchronous level, PostgreSQL's synchronous_commit).
    static QString durabilitySetting()
    {
        QSqlQuery q(Db::connection());
        // A failed statement or an empty result gives "?". The caller only compares the value
        // before and after a run, so both sides are read the same way.
        if (!q.exec(Db::isPostgres() ? QStringLiteral("SHOW synchronous_commit") : QStringLiteral("PRAGMA synchronous")) ||
            !q.next())
            return QStringLiteral("?");
        return q.value(0).toString();
    }
    // Three boxes booked to C01 under work number 1, then one to C02 under work number 2.
    std::unique_ptr<TfrmSoldier_WholeSale> threeAndOne()
    {
        // Boxes a, b and d carry the default item and c carries 213002. They are scanned in the
        // order a, b, c, d, so they get sale_no 1 to 4, and the later tests trace their
        // expectations through that order.
        const QString a = addBox({.packNo = 1});
        const QString b = addBox({.packNo = 2});
        const QString c = addBox({.packNo = 3, .item = "213002"});
        const QString d = addBox({.packNo = 4});
        // The form is opened only after all four boxes exist, so each scan finds its box.
        auto f = open<TfrmSoldier_WholeSale>();
        chooseCustomer(f.get(), "C01");
        for (const QString &code : {a, b, c})
            scan(f.get(), code);
        // Choosing another customer gives the next scan a new work number, which is how d ends up
        // under work number 2.
        chooseCustomer(f.get(), "C02");
        scan(f.get(), d);
        // The list is refreshed so all four rows are on view for clickRow. Clearing the recorded
        // dialogs leaves callers to check only what their own clicks show.
        f->RefreshGrid();
        DialogScript::clearShown();
        return f;
    }

private Q_SLOTS:
    // Each slot runs once per engine row added here; init reads that row through QFETCH_GLOBAL.
    void initTestCase_data() { TestSupport::addEngineRows(); }
    void init()
    {
        KALVOR_TEST_INIT();
        QFETCH_GLOBAL(QString, engine);
        // The ini text holds a TEXT section with an empty 일반 key; replayFile checks that a run
        // fills it with the folder of the chosen file.
        TestSupport::useProgramFolder(dir.path(), "[TEXT]\n일반=\n");
        // A fresh Station is built for the engine of the current row. ok() is checked so a failed
        // setup stops the test with its error instead of failing later on missing tables.
        station = std::make_unique<TestSupport::Station>(engine, "12");
        QVERIFY2(station->ok(), qPrintable(station->error()));
        // C03 is never scanned; it is the target that customerChange moves rows to.
        QVERIFY(TestSupport::exec("INSERT INTO plntcust (cust_cd, cust_key, cust_nm) VALUES ('C01', '2', '가나마트'),"
                                  " ('C02', '2', '다라식당'), ('C03', '2', '마바상회')"));
        // 213002 is the item of box c in threeAndOne; it keeps c out of the summed group of a and
        // b.
        QVERIFY(TestSupport::exec("INSERT INTO plntitem (ds_gubun, cd_item, nm_item_l, ds_apply) VALUES"
                                  " ('2', '213001', '군납등심', 'Y'), ('2', '213002', '군납안심', 'Y'),"
                                  " ('1', '112011', '한우등심', 'Y')"));
    }
    void cleanup()
    {
        // Dropping the station after each test makes the next init start from a newly built one.
        station.reset();
    }

    // --- Replay files --------------------------------------------------------------------------------------

    void replayFile()
    {
        const QString a = addBox({.packNo = 1});
        const QString b = addBox({.packNo = 2});
        const QString c = addBox({.packNo = 3});
        // Lines in order: a header, a blank line, c, a cut to 23 characters, a with a 25th
        // character, a, c, b padded with spaces, c, and a final b with no line ending. The result
        // checks below show that neither damaged copy of a is booked, that the padding of b is
        // stripped, and that a last line without a line ending is still read.
        const QByteArray content = "바코드 목록\r\n\r\n" + c.toLatin1() + "\r\n" + a.left(23).toLatin1() + "\r\n" +
                                   a.toLatin1() + "5\r\n" + a.toLatin1() + "\r\n" + c.toLatin1() + "\r\n  " +
                                   b.toLatin1() + "  \r\n" + c.toLatin1() + "\r\n" + b.toLatin1();
        const QString path = writeReplay("out.txt", content);
        auto f = open<TfrmSoldier_WholeSale>();
        chooseCustomer(f.get(), "C01");
        // The panel text is read after the customer choice; the booked work_no is compared through
        // toInt so that padding in the panel text does not matter.
        const QString batch = f->work_no_panel->text();
        // Taken before the run, so the final comparison shows the connection's commit setting is
        // the same after the file is booked.
        const QString durability = durabilitySetting();
        // Both counters only grow, so the checks below compare differences from these values.
        const int okSounds = station->okSounds(), errorSounds = station->errorSounds();
        DialogScript::clearShown();
        // Answers are consumed in the order the dialogs appear: the customer confirmation, the
        // file chooser, then the duplicate prompt.
        DialogScript::answer("1");   // 거래처명 = [가나마트] 맞습니까 ??
        DialogScript::answer(path);  // the file
        DialogScript::answer("1");   // 같은 바코드 자료가 2개 존재합니다.
        QTest::mouseClick(f->btnFile_Open, Qt::LeftButton);
        // Index 0 is the confirmation, 1 the file dialog, 2 the duplicate prompt, and each later
        // entry is a message raised for one code while booking.
        const QList<ShownDialog> shown = DialogScript::shown();
        QStringList texts;
        for (const ShownDialog &d : shown)
            texts << d.lines.value(0);
        // c once (its later copies counted), a, the padded b, then b again: refused as already shipped.
        QCOMPARE(texts.value(0), QStringLiteral("거래처명 = [가나마트] 맞습니까 ??"));
        QCOMPARE(shown.value(1).title, QStringLiteral("매출파일열기"));
        QCOMPARE(shown.value(2).lines, (QStringList{"같은 바코드 자료가 2개 존재합니다.", "계속 진행하시겠습니까 ?"}));
        QCOMPARE(texts.mid(3), QStringList{"이미 출고한 자료입니다."});
        QCOMPARE(TestSupport::rows("SELECT sale_no, barcode, cust_cd FROM plnt140 ORDER BY sale_no"),
                 (QStringList{"1|" + c + "|C01", "2|" + a + "|C01", "3|" + b + "|C01"}));
        // A new batch was started for the file.
        QCOMPARE(TestSupport::rows("SELECT DISTINCT work_no FROM plnt140"), QStringList{QString::number(batch.toInt())});
        // The display panel is expected hidden once the file has been booked.
        QVERIFY(f->Disp_Panel->isHidden());
        // The folder of the chosen file, not the file itself, is what ends up stored under
        // TEXT/일반.
        QCOMPARE(IniFile(dir.filePath("Kalvor.ini")).readString("TEXT", "일반"), dir.filePath("replay"));
        // One OK sound for the pass, the error sound for the refused code; every commit waits for the disk again.
        QCOMPARE(station->okSounds() - okSounds, 1);
        QCOMPARE(station->errorSounds() - errorSounds, 1);
        QCOMPARE(durabilitySetting(), durability);
    }

    void replayRefusedOrDeclined_data()
    {
        QTest::addColumn<bool>("customer");
        QTest::addColumn<QStringList>("answers");
        QTest::addColumn<QString>("firstLine");
        // With no customer chosen, no answers are queued and the only dialog is the request to
        // pick one first.
        QTest::newRow("no customer") << false << QStringList{} << "출하거래처를 먼저 선택하여 주십시오.";
        QTest::newRow("not this customer") << true << QStringList{"2"} << "거래처명 = [가나마트] 맞습니까 ??";
        QTest::newRow("no file") << true << QStringList{"1", DialogScript::Cancel} << "거래처명 = [가나마트] 맞습니까 ??";
        QTest::newRow("duplicates declined") << true << QStringList{"1", "<file>", "2"}
                                             << "거래처명 = [가나마트] 맞습니까 ??";
    }
    void replayRefusedOrDeclined()
    {
        QFETCH(bool, customer);
        QFETCH(QStringList, answers);
        QFETCH(QString, firstLine);
        const QString a = addBox({.packNo = 1});
        // The file holds a twice, so a run that gets past the file chooser always meets the
        // duplicate prompt.
        const QString path = writeReplay("dup.txt", (a + "\n" + a + "\n").toLatin1());
        auto f = open<TfrmSoldier_WholeSale>();
        if (customer)
            chooseCustomer(f.get(), "C01");
        DialogScript::clearShown();
        for (const QString &answer : answers)
            DialogScript::answer(answer == "<file>" ? path : answer);
        QTest::mouseClick(f->btnFile_Open, Qt::LeftButton);
        QCOMPARE(DialogScript::shown().value(0).lines.value(0), firstLine);
        // Each queued answer is spent on exactly one dialog and nothing follows the refusal. For
        // example, "duplicates declined" queues three answers and expects three dialogs; "no
        // customer" queues none and expects the one prompt.
        QCOMPARE(DialogScript::shown().size(), answers.isEmpty() ? 1 : int(answers.size()));
        QCOMPARE(count("SELECT COUNT(*) FROM plnt140"), 0);
    }

    // A file without a code, or beyond the bound, is refused with what is wrong and the error sound, before the
    // batch changes.
    void replayFileRefused_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<qint64>("size");  // the file made this long (sparse), when larger than its content
        QTest::addColumn<QStringList>("message");
        // None of the three lines is a 24-character code. Size 0 also means nothing of a is
        // appended.
        QTest::newRow("no code") << QByteArray("바코드 목록\r\n\r\n12345\r\n") << qint64(0)
                                 << QStringList{"파일에 바코드가 없습니다.",
                                                "한 줄에 24자리 바코드 하나씩 적힌 텍스트 파일을 골라 주십시오."};
        // 200 × 1024 × 1024 bytes is the length the message prints as 200.0MB; the content stays
        // empty and is filled by the test body.
        QTest::newRow("200 MB") << QByteArray() << qint64(200) * 1024 * 1024
                                << QStringList{"파일이 너무 큽니다. (200.0MB)", "바코드 파일은 8MB까지 읽을 수 있습니다."};
    }
    void replayFileRefused()
    {
        QFETCH(QByteArray, content);
        QFETCH(qint64, size);
        QFETCH(QStringList, message);
        const QString a = addBox({.packNo = 1});
        // When a size is given, the first 24 characters of a are appended, so the large file does
        // hold a code and is refused for its size alone.
        const QString path = writeReplay("refused.txt", content + a.toLatin1().left(size ? 24 : 0));
        // Resizing the file pads it out to the given length after the code.
        if (size)
            QVERIFY(QFile::resize(path, size));
        auto f = open<TfrmSoldier_WholeSale>();
        chooseCustomer(f.get(), "C01");
        const QString batch = f->work_no_panel->text();
        const int errorSounds = station->errorSounds();
        DialogScript::clearShown();
        DialogScript::answer("1");   // 거래처명 = [가나마트] 맞습니까 ??
        DialogScript::answer(path);  // the file
        QTest::mouseClick(f->btnFile_Open, Qt::LeftButton);
        const QList<ShownDialog> shown = DialogScript::shown();
        // Three dialogs: the customer confirmation, the file chooser and the refusal. The refusal
        // is never followed by a duplicate prompt or a booking.
        QCOMPARE(shown.size(), 3);
        QCOMPARE(shown.value(2).lines, message);
        QCOMPARE(station->errorSounds() - errorSounds, 1);
        // The shown work number is unchanged, so the refusal comes before a new batch is started.
        QCOMPARE(f->work_no_panel->text(), batch);
        QCOMPARE(count("SELECT COUNT(*) FROM plnt140"), 0);
    }

    // Work line 1 with TEST=YES: choosing the customer books the test days' unshipped boxes (or products).
    void testReplay_data()
    {
        QTest::addColumn<bool>("military");
        QTest::addColumn<QString>("workLine");
        QTest::addColumn<QString>("testMode");
        QTest::addColumn<int>("booked");
        QTest::newRow("military") << true << "1" << "YES" << 2;
        QTest::newRow("general") << false << "1" << "YES" << 2;
        // Only work line "1" with TEST=YES books anything; the last two rows each break one of
        // those conditions.
        QTest::newRow("not the office line") << true << "12" << "YES" << 0;
        QTest::newRow("test mode off") << true << "1" << "NO" << 0;
    }
    void testReplay()
    {
        QFETCH(bool, military);
        QFETCH(QString, workLine);
        QFETCH(QString, testMode);
        QFETCH(int, booked);
        // Both settings are set before the form opens, since booking happens as soon as a customer
        // is chosen.
        WorkLine = workLine;
        TestMode = testMode;
        // Military boxes and general products are given different days, and each is checked
        // against its own table.
        const QString day = military ? QStringLiteral("20090807") : QStringLiteral("20090701");
        QStringList codes;
        for (int i = 1; i <= 3; ++i)
            codes << (military ? addBox({.packYmd = day, .packNo = i}) : addProduct({.mpYmd = day, .seq1 = i}));
        const QString table = military ? "plnt122" : "plnt110";
        // Builds a timestamp from the yyyyMMdd day; 20090807 becomes '2009-08-07 10:00:00'.
        QVERIFY(TestSupport::exec("UPDATE " + table + " SET work_dt = '" + day.left(4) + "-" + day.mid(4, 2) + "-" +
                                  day.mid(6) + " 10:00:00'"));
        // The second was made on another day.
        QVERIFY(TestSupport::exec("UPDATE " + table + " SET work_dt = '2009-09-01 10:00:00' WHERE " +
                                      (military ? "box_barcode" : "barcode") + " = :c",
                                  {{"c", codes[1]}}));
        std::unique_ptr<TWholeSaleForm> f;
        if (military)
            f = open<TfrmSoldier_WholeSale>();
        else
            f = open<TfrmGeneral_WholeSale>();
        // The date edit is set before chooseCustomer, because that choice is what starts the
        // booking for the selected day.
        f->edtMpYmd->setDate(QDate::fromString(day, "yyyyMMdd"));
        chooseCustomer(f.get(), "C01");
        const QStringList expected = booked ? QStringList{codes[0], codes[2]} : QStringList{};
        QCOMPARE(TestSupport::rows("SELECT barcode FROM plnt140 ORDER BY sale_no"), expected);
        // The list shows exactly the booked rows: two when the test replay runs, none otherwise.
        QCOMPARE(f->dataRows(), booked);
    }

    // --- Customer change ----------------------------------------------------------------------------------

    void customerChange_data()
    {
        QTest::addColumn<bool>("summed");
        QTest::addColumn<bool>("all");
        QTest::addColumn<QStringList>("custs");  // by sale_no
        // By sale_no the rows are a, b, c (C01, work 1), d (C02, work 2) and e (C01, work 3). A
        // single row moves only sale_no 1. With All_Cust every C01 row moves. The summed row 0
        // covers a and b: c differs by item and e by work number.
        QTest::newRow("one row") << false << false << QStringList{"C03", "C01", "C01", "C02", "C01"};
        QTest::newRow("all rows of the customer") << false << true << QStringList{"C03", "C03", "C03", "C02", "C03"};
        QTest::newRow("summed row: its group") << true << false << QStringList{"C03", "C03", "C01", "C02", "C01"};
    }
    void customerChange()
    {
        QFETCH(bool, summed);
        QFETCH(bool, all);
        QFETCH(QStringList, custs);
        auto f = threeAndOne();
        // Another batch of C01 (work number 3).
        const QString e = addBox({.packNo = 5});
        chooseCustomer(f.get(), "C01");
        scan(f.get(), e);
        // The summed view groups rows, so row 0 stands for a and b together instead of a alone.
        if (summed)
            f->TotalHap->click();
        else
            f->RefreshGrid();
        // Selecting a row is what enables the customer-change button.
        clickRow(f->Rgrd, 0);
        QVERIFY(f->cust_Change->isEnabled());
        if (all)
            f->All_Cust->click();
        DialogScript::clearShown();
        // C03 is picked from the customer list and "1" confirms. The confirmation is the second
        // dialog, whose wording gains 모두 when All_Cust is ticked.
        DialogScript::answer("C03");
        DialogScript::answer("1");
        QTest::mouseClick(f->cust_Change, Qt::LeftButton);
        QCOMPARE(DialogScript::shown().value(1).lines,
                 (QStringList{"[가나마트]거래처명을",
                              all ? "[마바상회]으로 모두 바꾸시겠습니까 ?" : "[마바상회]으로 바꾸시겠습니까 ?"}));
        QCOMPARE(TestSupport::rows("SELECT cust_cd FROM plnt140 ORDER BY sale_no"), custs);
        QCOMPARE(TestSupport::rows("SELECT DISTINCT mod_id FROM plnt140 WHERE cust_cd = 'C03'"), QStringList{"1001"});
        // The customer chosen for scanning stays.
        QCOMPARE(f->CustCd, QStringLiteral("C01"));
    }

    void customerChangeDeclined()
    {
        auto f = threeAndOne();
        clickRow(f->Rgrd, 0);
        // In the first attempt C03 is chosen but "2" declines the confirmation. The second closes
        // the list without a choice. Both leave every row as booked.
        DialogScript::answer("C03");
        DialogScript::answer("2");
        QTest::mouseClick(f->cust_Change, Qt::LeftButton);
        DialogScript::answer(DialogScript::Cancel);  // the list closed without a choice
        QTest::mouseClick(f->cust_Change, Qt::LeftButton);
        QCOMPARE(count("SELECT COUNT(*) FROM plnt140 WHERE cust_cd = 'C03'"), 0);
    }

    // --- Renumbering --------------------------------------------------------------------------------------

    void renumber_data()
    {
        QTest::addColumn<bool>("ticked");
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("target");
        QTest::addColumn<bool>("all");
        QTest::addColumn<bool>("summed");
        QTest::addColumn<int>("row");
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QStringList>("workNos");  // by sale_no
        // Work numbers of a, b, c and d as threeAndOne books them.
        const QStringList unchanged{"1", "1", "1", "2"};
        // Renumber is ticked and then unticked again, so SpeedButton1 does nothing and shows
        // nothing.
        QTest::newRow("번호변경 not ticked") << false << "1" << "5" << false << false << 0 << QStringList{} << unchanged;
        QTest::newRow("target 0") << true << "1" << "0" << false << false << 0
                                  << QStringList{"0 이상의 값을 넣으십시오.", ""} << unchanged;
        QTest::newRow("unknown source") << true << "7" << "5" << false << false << 0
                                        << QStringList{"[7]번호가 존재하지 않습니다.", ""} << unchanged;
        // Row 3 is d under work number 2, which does not match source 1, so nothing moves and no
        // message is shown.
        QTest::newRow("selected row of another number") << true << "1" << "5" << false << false << 3 << QStringList{}
                                                        << unchanged;
        QTest::newRow("selected row") << true << "1" << "5" << false << false << 1 << QStringList{}
                                      << QStringList{"1", "5", "1", "2"};
        // With CheckBox4 ticked every work-1 row becomes 2, joining d's existing number 2.
        QTest::newRow("전체") << true << "1" << "2" << true << false << 3 << QStringList{}
                            << QStringList{"2", "2", "2", "2"};
        QTest::newRow("summed row: its group") << true << "1" << "5" << false << true << 0 << QStringList{}
                                               << QStringList{"5", "5", "1", "2"};
    }
    void renumber()
    {
        QFETCH(bool, ticked);
        QFETCH(QString, source);
        QFETCH(QString, target);
        QFETCH(bool, all);
        QFETCH(bool, summed);
        QFETCH(int, row);
        QFETCH(QStringList, lines);
        QFETCH(QStringList, workNos);
        auto f = threeAndOne();
        if (summed)
            f->TotalHap->click();
        // Renumber is ticked before the panels are clicked, and each click consumes one queued
        // answer as that panel's number.
        f->Renumber->click();
        DialogScript::answer(source);
        QTest::mouseClick(f->Source_Panel, Qt::LeftButton);
        DialogScript::answer(target);
        QTest::mouseClick(f->Target_Panel, Qt::LeftButton);
        // The panel keeps what was typed even for source 7, which has no rows; that case is
        // refused only at SpeedButton1.
        QCOMPARE(f->Source_Panel->text(), source);
        if (!ticked)
            f->Renumber->click();
        if (all)
            f->CheckBox4->click();
        // The selected row decides the scope unless CheckBox4 asks for every row of the source
        // number.
        clickRow(f->Rgrd, row);
        // Renumbering must leave the work number panel as the row selection set it.
        const QString shownNo = f->work_no_panel->text();
        DialogScript::clearShown();
        QTest::mouseClick(f->SpeedButton1, Qt::LeftButton);
        // An empty list means no message was shown after clearShown.
        QCOMPARE(lastLines(), lines);
        QCOMPARE(TestSupport::rows("SELECT work_no FROM plnt140 ORDER BY sale_no"), workNos);
        QCOMPARE(f->work_no_panel->text(), shownNo);
    }

    // --- Transfer state -----------------------------------------------------------------------------------

    void transferState_data()
    {
        QTest::addColumn<bool>("after");
        QTest::addColumn<bool>("same");
        QTest::addColumn<bool>("summed");
        QTest::addColumn<int>("row");
        // After sets each affected row to Y and before sets it to N, so every row is first set to
        // the opposite value.
        QTest::addColumn<QStringList>("flags");  // by sale_no; before: all 'N' for 전송후, all 'Y' for 전송전
        QTest::newRow("전송전, 같은번호") << false << true << false << 0 << QStringList{"N", "N", "N", "Y"};
        QTest::newRow("전송전, selected row") << false << false << false << 1 << QStringList{"Y", "N", "Y", "Y"};
        // Summed row 0 covers a and b, so only those two switch, whichever state is chosen.
        QTest::newRow("전송후, summed row") << true << false << true << 0 << QStringList{"Y", "Y", "N", "N"};
        QTest::newRow("전송전, summed row") << false << false << true << 0 << QStringList{"N", "N", "Y", "Y"};
    }
    void transferState()
    {
        QFETCH(bool, after);
        QFETCH(bool, same);
        QFETCH(bool, summed);
        QFETCH(int, row);
        QFETCH(QStringList, flags);
        auto f = threeAndOne();
        // Every row starts opposite to the target state, so the rows that changed stand out in the
        // expected flags.
        QVERIFY(TestSupport::exec(after ? "UPDATE plnt140 SET trans_yn = 'N'" : "UPDATE plnt140 SET trans_yn = 'Y'"));
        if (summed)
            f->TotalHap->click();
        else
            f->RefreshGrid();
        clickRow(f->Rgrd, row);  // its work number is the one shown
        // Rows 0 and 1 and the summed row 0 all belong to work number 1, so the panel reads 1 in
        // every case.
        QCOMPARE(f->work_no_panel->text(), QStringLiteral("1"));
        if (after)
            f->btnTrans_After->click();
        // CheckBox6 widens the change to every row with the shown work number: a, b and c switch,
        // while d (work 2) keeps Y.
        if (same)
            f->CheckBox6->click();
        DialogScript::clearShown();
        DialogScript::answer("1");
        QTest::mouseClick(f->btnTrans_Save, Qt::LeftButton);
        QCOMPARE(DialogScript::shown().value(0).lines.value(0), QStringLiteral("전송상태를 변경하시겠습니까 ?"));
        QCOMPARE(TestSupport::rows("SELECT trans_yn FROM plnt140 ORDER BY sale_no"), flags);
    }

    void transferStateRefusals()
    {
        auto f = threeAndOne();
        // A non-number is refused before any confirmation, so no answer is queued for it.
        f->work_no_panel->setText("x");
        QTest::mouseClick(f->btnTrans_Save, Qt::LeftButton);
        QCOMPARE(lastLines(), (QStringList{"0 이상의 값을 넣으십시오.", ""}));
        // Number 9 passes the input check and is confirmed with "1", and is refused only because
        // no rows carry it.
        f->work_no_panel->setText("9");
        DialogScript::answer("1");
        QTest::mouseClick(f->btnTrans_Save, Qt::LeftButton);
        QCOMPARE(lastLines(), (QStringList{"[9]번호로 자료가 존재하지 않습니다.", "확인 바랍니다."}));
        // The rows were booked with N and neither refusal wrote anything.
        QCOMPARE(count("SELECT COUNT(*) FROM plnt140 WHERE trans_yn <> 'N'"), 0);
    }

    // --- Total cancel -------------------------------------------------------------------------------------

    // The rows the list shows are cancelled all or none: one already cancelled elsewhere keeps every row booked.
    void totalCancel_data()
    {
        QTest::addColumn<bool>("general");
        QTest::addColumn<int>("cancelledElsewhere");  // sale_no, 0 none
        // The first column is general, so false selects the military form and boxes.
        QTest::newRow("military") << false << 0;
        QTest::newRow("military, the eighth cancelled meanwhile") << false << 8;
        QTest::newRow("general") << true << 0;
        QTest::newRow("general, the eighth cancelled meanwhile") << true << 8;
    }
    void totalCancel()
    {
        QFETCH(bool, general);
        QFETCH(int, cancelledElsewhere);
        QStringList codes;
        // Boxes are made with one piece each; products use sequence numbers 1 to 10.
        for (int i = 1; i <= 10; ++i)
            codes << (general ? addProduct({.seq1 = i}) : addBox({.packNo = i, .pieces = 1}));
        std::unique_ptr<TWholeSaleForm> f;
        if (general)
            f = open<TfrmGeneral_WholeSale>();
        else
            f = open<TfrmSoldier_WholeSale>();
        chooseCustomer(f.get(), "C01");
        for (const QString &c : codes)
            scan(f.get(), c);
        // Total cancel stays disabled until the work-number view is turned on.
        QVERIFY(!f->btnTotCancel->isEnabled());
        f->WorkNoView->click();
        QVERIFY(f->btnTotCancel->isEnabled());
        QCOMPARE(f->dataRows(), 10);
        if (cancelledElsewhere)
            QVERIFY(TestSupport::exec(QStringLiteral("UPDATE plnt140 SET bill_gbn = '2' WHERE sale_no = %1")
                                          .arg(cancelledElsewhere)));
        DialogScript::clearShown();
        DialogScript::answer("1");
        QTest::mouseClick(f->btnTotCancel, Qt::LeftButton);
        QCOMPARE(DialogScript::shown().value(0).lines.value(0), QStringLiteral("전체자료를 출고를 취소하시겠습니까 ?"));
        QVERIFY(f->Disp_Panel->isHidden());
        // The source rows a booking marks: work_yn in plnt110 for products, out_yn in plnt122 for
        // boxes.
        const QString marked = general ? "SELECT COUNT(*) FROM plnt110 WHERE work_yn = 'Y'"
                                       : "SELECT COUNT(*) FROM plnt122 WHERE out_yn = 'Y'";
        if (cancelledElsewhere) {
            // All or none: the other nine rows stay booked, every source mark stays, and the list
            // still shows ten rows.
            QCOMPARE(lastLines(), (QStringList{"이미 취소된 자료입니다.", "확인 바랍니다."}));
            QCOMPARE(count("SELECT COUNT(*) FROM plnt140 WHERE bill_gbn = '1'"), 9);
            QCOMPARE(count(marked), 10);
            QCOMPARE(f->dataRows(), 10);
        } else {
            // No row keeps bill_gbn '1', the source marks are cleared, and for boxes plnt121 has
            // no delivery_yn 'Y' left.
            QCOMPARE(count("SELECT COUNT(*) FROM plnt140 WHERE bill_gbn = '1'"), 0);
            QCOMPARE(count(marked), 0);
            if (!general)
                QCOMPARE(count("SELECT COUNT(*) FROM plnt121 WHERE delivery_yn = 'Y'"), 0);
            QCOMPARE(f->dataRows(), 0);
            QCOMPARE(f->Label2->text(), QStringLiteral(" 10/ 10"));
        }
    }
};

// The generated main runs every private slot once for each engine row.
QTEST_MAIN(TestWholeSaleOffice)
#include "tst_wholesale_office.moc"
