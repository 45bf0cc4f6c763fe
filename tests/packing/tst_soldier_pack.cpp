// The packing screens driven through their widgets on both engines: pieces typed into the scan field as a scanner
// sends them, the rules that refuse a piece and their messages and sounds, the question about the last packed box,
// automatic completion by count, the by-product box, returns, the row removal, the unpacked-piece list, the test
// replay and the menu items.
#include "PackTestData.h"
#include "common/ErrCMDlg.h"
#include "common/TouchPanel.h"
#include "packing/NoPackSearch.h"
#include "platform/Database.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QtTest>

using namespace PackTest;

// Fails, listing every dialog line shown joined with " / ", when any dialog appeared.
#define NO_DIALOGS() QVERIFY2(DialogScript::shown().isEmpty(), qPrintable(DialogScript::shownLines().join(" / ")))

class TestSoldierPack : public QObject {
    Q_OBJECT
    std::unique_ptr<TestSupport::Station> station;
    // One temporary folder serves the whole test object; init() makes it the program folder, where
    // later tests look for label.zpl and Kalvor.ini.
    QTemporaryDir dir;

    // WA_DeleteOnClose is turned off so that closing a screen does not delete it under the
    // unique_ptr that owns it; the fixed size and show() let clicks reach visible widgets.
    template <class Screen>
    std::unique_ptr<Screen> open()
    {
        auto f = std::make_unique<Screen>();
        f->setAttribute(Qt::WA_DeleteOnClose, false);
        f->resize(1024, 700);
        f->show();
        return f;
    }
    // Military opens TfrmSoldier_Pack and any other station TfrmSoldier_Rib_Pack; tests use both
    // through TfrmBoxPacking.
    std::unique_ptr<TfrmBoxPacking> openStation(PackStation s)
    {
        if (s == PackStation::Military)
            return open<TfrmSoldier_Pack>();
        return open<TfrmSoldier_Rib_Pack>();
    }
    // Goes through ScanEntry::type on edtBarcd, the scan field, as a scanner would send the code.
    static void scan(TfrmBoxPacking *f, const QString &code) { ScanEntry::type(f->edtBarcd, code); }
    // Each saved box adds one row to plnt122, so this counts the boxes.
    static int boxes() { return TestSupport::scalar("SELECT COUNT(*) FROM plnt122").toInt(); }
    // Clicks only when the box is ticked, so calling it on an unticked box changes nothing; tick()
    // does the same the other way round.
    static void untick(QCheckBox *c)
    {
        if (c->isChecked())
            QTest::mouseClick(c, Qt::LeftButton, {}, QPoint(10, c->height() / 2));
    }
    static void tick(QCheckBox *c)
    {
        if (!c->isChecked())
            QTest::mouseClick(c, Qt::LeftButton, {}, QPoint(10, c->height() / 2));
    }

private Q_SLOTS:
    // Every test runs once for each engine row, which init() fetches.
    void initTestCase_data() { TestSupport::addEngineRows(); }
    void init()
    {
        KALVOR_TEST_INIT();
        QFETCH_GLOBAL(QString, engine);
        TestSupport::useProgramFolder(dir.path(), {}, true);
        station = std::make_unique<TestSupport::Station>(engine, "37");
        QVERIFY2(station->ok(), qPrintable(station->error()));
        // Tests set ScreenMode to 2, and the menu sets it too, so each test starts again from 1.
        ScreenMode = 1;
        QVERIFY(addMasters());
    }
    void cleanup()
    {
        station.reset();
    }

    // --- The scan rules ---------------------------------------------------------------------------------------

    void scanChecksThePieceAgainstTheBox_data()
    {
        QTest::addColumn<bool>("rib");
        QTest::addColumn<QString>("firstItem");
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("ice");
        QTest::addColumn<QString>("grade");
        QTest::addColumn<QString>("lot");
        QTest::addColumn<QString>("sendBack");
        QTest::addColumn<QString>("refusal");  // empty: taken into the box
        const QString item = "서로 품명이 틀립니다. -- [0001]";
        const QString ice = "서로 보관구분이 틀립니다. -- [0001]";
        const QString lot = "서로 LOT번호가 틀립니다. -- [0001]";
        const QString grade = "서로 등급이 틀립니다. -- [0001]";
        // The first piece: ice '2', grade '1', LOT "LOT0001".
        QTest::newRow("same item") << false << "113001" << "113001" << "2" << "1" << "LOT0001" << "N" << "";
        QTest::newRow("other item") << false << "113001" << "113002" << "2" << "1" << "LOT0001" << "N" << item;
        QTest::newRow("other storage") << false << "113001" << "113001" << "1" << "1" << "LOT0001" << "N" << ice;
        QTest::newRow("other LOT") << false << "113001" << "113001" << "2" << "1" << "LOT0002" << "N" << lot;
        // A different grade passes on the military screen but is refused on the rib screen.
        QTest::newRow("other grade, military") << false << "113001" << "113001" << "2" << "2" << "LOT0001" << "N" << "";
        QTest::newRow("other grade, rib") << true << "313001" << "313001" << "2" << "2" << "LOT0001" << "N" << grade;
        // 212991 and 212992 go into one box together even when storage and LOT differ from the
        // first piece.
        QTest::newRow("pair, other storage and LOT") << false << "212991" << "212992" << "1" << "2" << "LOT9" << "N" << "";
        QTest::newRow("pair on the rib screen") << true << "212992" << "212991" << "1" << "1" << "LOT9" << "N" << "";
        // The same code of a pair twice is compared as usual and refused on storage.
        QTest::newRow("one code of a pair twice") << false << "212991" << "212991" << "1" << "1" << "LOT0001" << "N" << ice;
        // On the military screen codes of the six, different or the same, pass with other storage,
        // grade and LOT; on the rib screen two of them are refused on the item.
        QTest::newRow("two of the six codes, military") << false << "214995" << "214993" << "1" << "2" << "LOT7" << "N" << "";
        QTest::newRow("the same of the six codes") << false << "214995" << "214995" << "1" << "2" << "LOT7" << "N" << "";
        QTest::newRow("two of the six codes, rib") << true << "214995" << "214993" << "2" << "1" << "LOT0001" << "N" << item;
        // A returned piece is named as returned on the military screen and reported as not found
        // on the rib screen.
        QTest::newRow("returned piece, military")
            << false << "113001" << "113001" << "2" << "1" << "LOT0001" << "Y" << "이 제품은 반품된 제품입니다.";
        QTest::newRow("returned piece, rib")
            << true << "313001" << "313001" << "2" << "1" << "LOT0001" << "Y" << "존재하지 않는 자료입니다. -- [0001]";
    }
    void scanChecksThePieceAgainstTheBox()
    {
        QFETCH(bool, rib);
        QFETCH(QString, firstItem);
        QFETCH(QString, item);
        QFETCH(QString, ice);
        QFETCH(QString, grade);
        QFETCH(QString, lot);
        QFETCH(QString, sendBack);
        QFETCH(QString, refusal);
        if (rib)
            ScreenMode = 2;
        // Both pieces are of the screen's kind, 08 for rib and 06 for military; rib rows also set
        // ScreenMode 2 before the screen opens.
        const QString kind = rib ? "08" : "06";
        const QString first = addPiece({.seq = 1, .item = firstItem, .kind = kind});
        const QString second = addPiece({.seq = 2, .item = item, .ice = ice, .grade = grade, .lot = lot, .kind = kind,
                                         .sendBack = sendBack});
        auto f = openStation(rib ? PackStation::Rib : PackStation::Military);
        scan(f.get(), first);
        NO_DIALOGS();
        QCOMPARE(f->Rows.size(), 1);
        // Sounds are counted from here, so only the second scan's sounds are compared.
        const int errors = station->errorSounds(), oks = station->okSounds();
        scan(f.get(), second);
        if (refusal.isEmpty()) {
            NO_DIALOGS();
            QCOMPARE(f->Rows.size(), 2);
            QCOMPARE(station->errorSounds(), errors);
            QCOMPARE(station->okSounds(), oks + (rib ? 0 : 1));  // the rib screen accepts silently
            QCOMPARE(f->edtCnt->text(), QStringLiteral("2"));
            // The two pieces together weigh 10.00.
            QCOMPARE(f->edtTotWt->text(), QStringLiteral("10.00"));
            // Column 17 of Rgrd holds the codes, ending with the grid's empty last row.
            QCOMPARE(column(f->Rgrd, 17), (QStringList{first, second, ""}));
        } else {
            QCOMPARE(lastLines().value(0), refusal);
            QCOMPARE(f->Rows.size(), 1);
            QCOMPARE(station->errorSounds(), errors + 1);
            QCOMPARE(station->okSounds(), oks);
        }
        QVERIFY(f->edtBarcd->text().isEmpty());
        // Taking a piece into the box writes nothing: no box is saved and the piece stays
        // unpacked.
        QCOMPARE(boxes(), 0);
        QCOMPARE(pieceValue(second, "pack_yn"), QStringLiteral("N"));
    }

    void scanTakesOnlyCodesOf24Characters_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("taken");
        // barcodeOf({}) gives the 24-character code of the default piece the test adds.
        const QString code = barcodeOf({});
        QTest::newRow("23") << code.left(23) << false;
        QTest::newRow("25") << code + "1" << false;
        // Blanks around a 24-character code are trimmed and the code is taken.
        QTest::newRow("blanks around 24") << "  " + code + " " << true;
        QTest::newRow("empty") << "" << false;
    }
    void scanTakesOnlyCodesOf24Characters()
    {
        QFETCH(QString, typed);
        QFETCH(bool, taken);
        addPiece({});
        auto f = openStation(PackStation::Military);
        scan(f.get(), typed);
        QCOMPARE(f->Rows.size(), taken ? 1 : 0);
        // A refused length shows a message with an empty second line and makes one error sound.
        QCOMPARE(DialogScript::shownLines(), taken ? QStringList() : (QStringList{"스캔을 다시 하십시오.", ""}));
        QCOMPARE(station->errorSounds(), taken ? 0 : 1);
        QVERIFY(f->edtBarcd->text().isEmpty());
    }

    void aPieceIsTakenOnceAndAPackedPieceIsFoundByTheSearch()
    {
        const QString a = addPiece({.seq = 5, .weight = "7.50"});
        const QString b = addPiece({.seq = 6, .weight = "7.50"});
        auto f = openStation(PackStation::Military);
        scan(f.get(), a);
        // The second scan of the same code is refused as already read, and the box still holds one
        // row.
        scan(f.get(), a);
        QCOMPARE(DialogScript::shownLines(), (QStringList{"이미 읽어 들인 자료입니다. -- [0001]", ""}));
        QCOMPARE(f->Rows.size(), 1);
        scan(f.get(), b);
        // Saving with btnSavePrint writes one box holding a and b.
        QTest::mouseClick(f->btnSavePrint, Qt::LeftButton);
        QCOMPARE(boxes(), 1);
        DialogScript::clearShown();
        // A packed piece is no longer found; the box-label search shows its cutting date and number in blue.
        scan(f.get(), a);
        QCOMPARE(DialogScript::shownLines(), (QStringList{"존재하지 않는 자료입니다. -- [0001]", ""}));
        DialogScript::clearShown();
        // With BoxLabelSearch ticked a scan is looked up instead of taken: b, with seq 6 and
        // today's date, shows the date split by slashes and its number, both lines in blue.
        tick(f->BoxLabelSearch);
        scan(f.get(), b);
        const QString d = today();
        QCOMPARE(DialogScript::shownLines(),
                 (QStringList{QStringLiteral("작업일자 : [%1/%2/%3]").arg(d.left(4), d.mid(4, 2), d.mid(6, 2)),
                              "작업번호 : [6] 입니다."}));
        QCOMPARE(DialogScript::shown().last().colors, (QList<QColor>{QColor(0, 0, 255), QColor(0, 0, 255)}));
        DialogScript::clearShown();
        // A code with no piece shows empty date parts and number 0, and adds neither a row nor a
        // box.
        scan(f.get(), barcodeOf({.seq = 99}));
        QCOMPARE(DialogScript::shownLines(), (QStringList{"작업일자 : [//]", "작업번호 : [0] 입니다."}));
        QCOMPARE(f->Rows.size(), 0);
        QCOMPARE(boxes(), 1);
    }

    void theFirstPieceIsComparedWithTheLastPackedBox()
    {
        // The day's last packed box: item 113001, frozen.
        const QString a = addPiece({.seq = 1, .weight = "15.00"});
        // b differs from the saved box in item and storage, so both questions can come up.
        const QString b = addPiece({.seq = 2, .item = "113002", .weight = "15.00", .ice = "1"});
        auto f = openStation(PackStation::Military);
        scan(f.get(), a);
        QTest::mouseClick(f->btnSavePrint, Qt::LeftButton);
        QCOMPARE(boxes(), 1);
        DialogScript::clearShown();
        const int errors = station->errorSounds();
        DialogScript::answer("2");  // "No" to the item question ends the scan
        scan(f.get(), b);
        // Only the item question is shown: No to it ends the scan before storage is compared.
        QCOMPARE(DialogScript::shownLines(), (QStringList{"서로 품명이 틀립니다.", "그래도 하시겠습니까 ?"}));
        QCOMPARE(DialogScript::shown().last().mode, QStringLiteral("1"));
        QCOMPARE(f->Rows.size(), 0);
        // The question comes with one error sound.
        QCOMPARE(station->errorSounds(), errors + 1);
        DialogScript::clearShown();
        // Two Yes answers are queued, one per question; each question sounds once, so with the
        // first attempt the count rises by 3.
        DialogScript::answer("1");
        DialogScript::answer("1");
        scan(f.get(), b);
        QCOMPARE(DialogScript::shownLines(), (QStringList{"서로 품명이 틀립니다.", "그래도 하시겠습니까 ?",
                                                          "서로 보관구분이 틀립니다.", "그래도 하시겠습니까 ?"}));
        QCOMPARE(f->Rows.size(), 1);
        QCOMPARE(station->errorSounds(), errors + 3);
    }

    // The first piece raises both questions; a piece scanned while the second is open answers neither. Once the
    // operator has touched Yes, the first piece is taken and the scan typed into the question is refused with the
    // error sound, so it is scanned again, and then taken.
    void aScanTypedIntoTheSecondQuestionIsRefused()
    {
        const QString a = addPiece({.seq = 1, .weight = "15.00"});
        const QString b = addPiece({.seq = 2, .item = "113002", .weight = "15.00", .ice = "1"});
        // c has b's item and storage, so once b is in the box c raises no question.
        const QString c = addPiece({.seq = 3, .item = "113002", .ice = "1"});
        auto f = openStation(PackStation::Military);
        scan(f.get(), a);
        QTest::mouseClick(f->btnSavePrint, Qt::LeftButton);
        QCOMPARE(boxes(), 1);
        DialogScript::clearShown();
        const int errors = station->errorSounds(), oks = station->okSounds();
        DialogScript::answer("1");  // the item question
        bool openAfterScan = false;
        // act runs when the next dialog opens, here the storage question, since the item question
        // takes the queued Yes.
        DialogScript::act([&](QDialog *d) {
            // The storage question: the scanner types the next piece into whatever has the focus.
            QWidget *focus = d->focusWidget() ? d->focusWidget() : d;
            QTest::keyClicks(focus, c);
            QTest::keyClick(focus, Qt::Key_Return);
            // Records whether the scanner's Enter left the question open; the test requires that
            // it did.
            openAfterScan = d->isVisible();
            // Yes is then touched on the question that is still open.
            if (d->isVisible())
                QTest::mouseClick(static_cast<TFErrCMDlg *>(d)->btnYes, Qt::LeftButton);
        });
        scan(f.get(), b);
        QVERIFY(openAfterScan);
        QCOMPARE(DialogScript::shownLines(),
                 (QStringList{"서로 품명이 틀립니다.", "그래도 하시겠습니까 ?", "서로 보관구분이 틀립니다.", "그래도 하시겠습니까 ?",
                              "메시지창이 떠 있을 때 읽은 바코드는 받지 않았습니다.", "다시 스캔하여 주십시오."}));
        // Two questions and the refused scan make three error sounds; taking b makes the one ok
        // sound.
        QCOMPARE(station->errorSounds(), errors + 3);
        QCOMPARE(station->okSounds(), oks + 1);
        // Only b is in the box; the characters typed into the question reached neither the grid
        // nor the scan field.
        QCOMPARE(column(f->Rgrd, 17), (QStringList{b, ""}));
        QCOMPARE(f->edtBarcd->text(), QString());
        DialogScript::clearShown();
        // Scanned again with no dialog open, c is taken without any question.
        scan(f.get(), c);
        NO_DIALOGS();
        QCOMPARE(column(f->Rgrd, 17), (QStringList{b, c, ""}));
    }

    void automaticCompletionSavesAtTheCount()
    {
        QStringList codes;
        for (int i = 1; i <= 4; ++i)
            codes << addPiece({.seq = i, .weight = "5.00"});
        auto f = openStation(PackStation::Military);
        // The count panel works only while AutoCompl is ticked.
        QVERIFY(!f->Complete_CountPanel->isEnabled());
        tick(f->AutoCompl);
        QVERIFY(f->Complete_CountPanel->isEnabled());
        // A count of 0 never saves.
        scan(f.get(), codes[0]);
        QCOMPARE(boxes(), 0);
        // Panel12 opens a keypad, answered with 3, which becomes the count in Complete_CountPanel.
        DialogScript::answer("3");
        QTest::mouseClick(f->Panel12, Qt::LeftButton);
        QCOMPARE(f->Complete_CountPanel->text(), QStringLiteral("3"));
        scan(f.get(), codes[1]);
        QCOMPARE(boxes(), 0);
        DialogScript::clearShown();
        scan(f.get(), codes[2]);  // the third piece saves the box at once (15.00 kg passes the window)
        NO_DIALOGS();
        QCOMPARE(boxes(), 1);
        // The saved box records the three pieces.
        QCOMPARE(TestSupport::scalar("SELECT work_count FROM plnt122").toInt(), 3);
        QCOMPARE(f->Rows.size(), 0);
        QCOMPARE(f->edtCnt->text(), QStringLiteral("0"));
        QCOMPARE(f->edtTotWt->text(), QStringLiteral("0.00"));
        // The fourth piece was never scanned and stays unpacked.
        QCOMPARE(pieceValue(codes[3], "pack_yn"), QStringLiteral("N"));
        // The save also writes label.zpl into the program folder.
        QVERIFY(QFile::exists(dir.filePath("label.zpl")));
    }

    void removingARowChangesOnlyTheScreen()
    {
        const QString a = addPiece({.seq = 1, .weight = "4.25"});
        auto f = openStation(PackStation::Military);
        scan(f.get(), a);
        // Imsi_Del stays disabled until a data row is selected; selecting the empty last row does
        // not enable it.
        QVERIFY(!f->Imsi_Del->isEnabled());
        clickRow(f->Rgrd, 1);  // the empty row
        QVERIFY(!f->Imsi_Del->isEnabled());
        clickRow(f->Rgrd, 0);
        QVERIFY(f->Imsi_Del->isEnabled());
        // No to the delete question keeps the row.
        DialogScript::answer("2");
        QTest::mouseClick(f->Imsi_Del, Qt::LeftButton);
        QCOMPARE(DialogScript::shownLines(), (QStringList{"삭제하시겠습니까 ?", ""}));
        QCOMPARE(f->Rows.size(), 1);
        DialogScript::answer("1");
        QTest::mouseClick(f->Imsi_Del, Qt::LeftButton);
        QCOMPARE(f->Rows.size(), 0);
        QCOMPARE(f->edtCnt->text(), QStringLiteral("0"));
        // After the removal the total reads " 0.00" with a leading blank, unlike the "0.00" shown
        // after a save.
        QCOMPARE(f->edtTotWt->text(), QStringLiteral(" 0.00"));
        QCOMPARE(column(f->Rgrd, 17), QStringList{""});
        // The removal touches only the screen: the piece's pack_yn and mod_id stay as they were.
        QCOMPARE(pieceValue(a, "pack_yn"), QStringLiteral("N"));
        QCOMPARE(pieceValue(a, "mod_id"), QString());
    }

    // --- The by-product box -------------------------------------------------------------------------------------

    void aByProductPartIsMarkedOnlyByItsBoxSave()
    {
        const QString part = addByProduct("6.40");
        // work_yn of the by-product part in plnt110: N while it is open, Y once its box is saved.
        auto partState = [&] {
            return TestSupport::scalar("SELECT work_yn FROM plnt110 WHERE barcode = :b", {{"b", part}}).toString();
        };
        auto f = openStation(PackStation::Military);
        // With the weight check the box of 6.40 kg is refused: the part stays open, also when the row goes and
        // when the screen closes.
        scan(f.get(), part);
        // With the weight check on, the 6.40 kg part alone gets the under-15 kg message, but its
        // row stays in the grid.
        QCOMPARE(DialogScript::shownLines(), (QStringList{"중량의 합이 15Kg미만입니다.", ""}));
        QCOMPARE(f->Rows.size(), 1);
        QVERIFY(!f->CheckBox1->isChecked());
        QCOMPARE(partState(), QStringLiteral("N"));
        clickRow(f->Rgrd, 0);
        // Removing the row with Yes leaves the part open.
        DialogScript::answer("1");
        QTest::mouseClick(f->Imsi_Del, Qt::LeftButton);
        QCOMPARE(partState(), QStringLiteral("N"));
        scan(f.get(), part);
        // This Yes answers the question asked before the screen closes; closing also leaves the
        // part open and saves no box.
        DialogScript::answer("1");
        QVERIFY(f->close());
        QCOMPARE(partState(), QStringLiteral("N"));
        QCOMPARE(boxes(), 0);

        // Without the weight check the scan saves the box at once, without a label, and marks the part used.
        f = openStation(PackStation::Military);
        untick(f->Wet_Chk);
        DialogScript::clearShown();
        scan(f.get(), part);
        NO_DIALOGS();
        QCOMPARE(boxes(), 1);
        QCOMPARE(partState(), QStringLiteral("Y"));
        QVERIFY(!QFile::exists(dir.filePath("label.zpl")));
        // The box row carries the part's item 210001, 6.4 as both work and real quantity, a count
        // of 1, no butcher name or date, and the part's barcode in part_barcode.
        QCOMPARE(TestSupport::rows("SELECT bar_gubun, gubun, item_cd, work_count, work_qty, real_work_qty, lot_ymd_no,"
                                   " butcher_nm, butcher_ymd, part_barcode FROM plnt122"),
                 (QStringList{"07|1|210001|1|6.4|6.4|002012345678|||" + part}));
        QVERIFY(!f->CheckBox1->isChecked());
        QCOMPARE(f->Rows.size(), 0);
        // Scanned again: the used part is not found.
        scan(f.get(), part);
        QCOMPARE(lastLines().value(0), QStringLiteral("존재하지 않는 자료입니다. -- [0001]"));

        // Cancelling the box opens the part again and touches no piece.
        clickRow(f->Rgrd1, 0);
        DialogScript::answer("1");
        QTest::mouseClick(f->btnCancel, Qt::LeftButton);
        QCOMPARE(TestSupport::scalar("SELECT bill_gbn FROM plnt122").toString(), QStringLiteral("2"));
        QCOMPARE(partState(), QStringLiteral("N"));
    }

    void byProductPartsOnlyIntoAnEmptyBox()
    {
        const QString piece = addPiece({.seq = 1});
        const QString part = addByProduct("6.40");
        auto f = openStation(PackStation::Military);
        scan(f.get(), piece);
        // A part scanned after a piece is not found, and the box keeps only the piece.
        scan(f.get(), part);
        QCOMPARE(lastLines().value(0), QStringLiteral("존재하지 않는 자료입니다. -- [0001]"));
        QCOMPARE(f->Rows.size(), 1);
    }

    // --- Kinds and mode are the screen's own --------------------------------------------------------------------

    void eachScreenKeepsItsKindsWhateverTheMenuSetsLater()
    {
        // The military screen opened in mode 1; then the rib menu item sets mode 2.
        const QString beef = addPiece({.seq = 1, .weight = "7.50", .grade = "1"});
        const QString beef2 = addPiece({.seq = 2, .weight = "7.50", .grade = "2"});
        const QString rib = addPiece({.seq = 3, .item = "313001", .weight = "7.50", .kind = "08"});
        const QString rib2 = addPiece({.seq = 4, .item = "313001", .weight = "7.50", .kind = "08"});
        auto military = openStation(PackStation::Military);
        // ScreenMode changes after the screen opened, yet the military screen still treats a rib
        // piece as not found.
        ScreenMode = 2;
        untick(military->Wet_Chk);
        scan(military.get(), rib);
        QCOMPARE(lastLines().value(0), QStringLiteral("존재하지 않는 자료입니다. -- [0001]"));
        DialogScript::clearShown();
        scan(military.get(), beef);
        scan(military.get(), beef2);  // grades are not compared on the beef screen
        NO_DIALOGS();
        QTest::mouseClick(military->btnSavePrint, Qt::LeftButton);
        // The military box is saved with bar_gubun 07, and characters 13 and 14 of its box barcode
        // are 07 too.
        QCOMPARE(TestSupport::rows("SELECT bar_gubun, substr(box_barcode, 13, 2) FROM plnt122"), QStringList{"07|07"});
        QCOMPARE(military->Packed.size(), 1);
        QCOMPARE(military->windowTitle(), QStringLiteral("군납포장/밴딩작업"));

        // The rib screen opened in mode 2; then the beef menu item sets mode 1.
        ScreenMode = 2;
        auto ribScreen = openStation(PackStation::Rib);
        ScreenMode = 1;
        // The rib screen keeps its own title after mode 1 is set.
        QCOMPARE(ribScreen->windowTitle(), QStringLiteral("군납갈비포장/밴딩작업"));
        untick(ribScreen->Wet_Chk);
        scan(ribScreen.get(), rib);
        scan(ribScreen.get(), rib2);
        NO_DIALOGS();
        QTest::mouseClick(ribScreen->btnSavePrint, Qt::LeftButton);
        NO_DIALOGS();
        // Box numbers run on across both screens, 1 and then 2, and the rib box has bar_gubun 09.
        QCOMPARE(TestSupport::rows("SELECT pack_no, bar_gubun, work_count FROM plnt122 ORDER BY pack_no"),
                 (QStringList{"1|07|2", "2|09|2"}));
        QCOMPARE(pieceValue(rib2, "pack_yn"), QStringLiteral("Y"));
        QCOMPARE(ribScreen->Packed.size(), 1);  // only the rib box
    }

    // --- Returns -------------------------------------------------------------------------------------------------

    void returnedPiecesArePackedUnderTheirPackDate()
    {
        // Returned pieces are packed under this date, three days back.
        const QString packed = daysAgo(3);
        const QString a = addPiece({.seq = 1, .item = "212991", .weight = "7.50", .sendBack = "Y", .packYmd = packed});
        // b is a pair code like a but with another LOT; c has a's LOT.
        const QString b = addPiece({.seq = 2, .item = "212992", .weight = "7.50", .lot = "LOT0002", .sendBack = "Y",
                                    .packYmd = packed});
        const QString c = addPiece({.seq = 3, .item = "212992", .weight = "7.50", .sendBack = "Y", .packYmd = packed});
        const QString plain = addPiece({.seq = 4, .weight = "7.50"});
        const QString noDate = addPiece({.seq = 5, .weight = "7.50", .sendBack = "Y"});
        auto f = openStation(PackStation::Military);
        // "반품" cannot be ticked while the box holds pieces.
        scan(f.get(), plain);
        DialogScript::clearShown();
        // Ticking Section_Chk while the box holds a piece is refused with a message, and the box
        // stays unticked.
        tick(f->Section_Chk);
        QCOMPARE(DialogScript::shownLines(),
                 (QStringList{"아직 포장이 끝나지 않은 품목이 있습니다.", "먼저 끝내고 하십시오."}));
        QVERIFY(!f->Section_Chk->isChecked());
        // The piece is removed so that the box is empty before Section_Chk is ticked again.
        clickRow(f->Rgrd, 0);
        DialogScript::answer("1");
        QTest::mouseClick(f->Imsi_Del, Qt::LeftButton);

        tick(f->Section_Chk);
        QVERIFY(f->Section_Chk->isChecked());
        DialogScript::clearShown();
        // A piece that did not come back is not found; one without a pack date is refused with a message.
        scan(f.get(), plain);
        QCOMPARE(lastLines().value(0), QStringLiteral("존재하지 않는 자료입니다. -- [0001]"));
        scan(f.get(), noDate);
        QCOMPARE(lastLines(), (QStringList{"반품 제품의 포장일자가 없습니다.", "사무실에 문의 하십시오."}));
        QCOMPARE(f->Rows.size(), 0);
        // Until a returned piece is taken, the work date stays today.
        QCOMPARE(f->workYmd(), today());
        DialogScript::clearShown();
        scan(f.get(), a);
        NO_DIALOGS();
        // Taking a sets the screen's work date to a's pack date.
        QCOMPARE(f->workYmd(), packed);
        // The LOT number is compared first, also for a pair.
        scan(f.get(), b);
        QCOMPARE(lastLines().value(0), QStringLiteral("서로 LOT번호가 틀립니다. -- [0001]"));
        // c has a's LOT and is taken as the second piece.
        scan(f.get(), c);
        QCOMPARE(f->Rows.size(), 2);
        QTest::mouseClick(f->btnSavePrint, Qt::LeftButton);
        // The box is saved under the pack date with number 1 and two pieces, and its barcode
        // starts with that date minus its first two digits.
        QCOMPARE(TestSupport::rows("SELECT pack_ymd, pack_no, work_count, substr(box_barcode, 1, 6) FROM plnt122"),
                 QStringList{packed + "|1|2|" + packed.mid(2)});
        // Leaving "반품" brings the work date back to today.
        untick(f->Section_Chk);
        QCOMPARE(f->workYmd(), today());
    }

    // --- The unpacked-piece list ---------------------------------------------------------------------------------

    void theUnpackedListShowsTheLastDaysWithoutToday()
    {
        // Nine pieces on chosen days; the list must leave out today, item 123001, pumCd 02, the
        // rib kind and the packed piece.
        addPiece({.seq = 1, .weight = "5.00", .chopYmd = daysAgo(5)});
        addPiece({.seq = 2, .weight = "5.00", .chopYmd = daysAgo(4)});
        addPiece({.seq = 3, .weight = "4.50", .chopYmd = daysAgo(4)});
        addPiece({.seq = 4, .item = "113002", .weight = "3.25", .chopYmd = daysAgo(1)});
        addPiece({.seq = 5, .weight = "5.00", .chopYmd = today()});
        addPiece({.seq = 6, .item = "123001", .weight = "5.00", .chopYmd = daysAgo(1)});  // 잡육
        addPiece({.seq = 7, .weight = "5.00", .chopYmd = daysAgo(1), .pumCd = "02"});
        addPiece({.seq = 8, .item = "313001", .kind = "08", .chopYmd = daysAgo(1)});
        const QString packed = addPiece({.seq = 9, .weight = "5.00", .chopYmd = daysAgo(1)});
        QVERIFY(TestSupport::exec("UPDATE plnt121 SET pack_yn = 'Y' WHERE barcode = :b", {{"b", packed}}));
        auto f = openStation(PackStation::Military);
        // seen[0] holds the four list columns on opening, seen[1] the day count and row count
        // after keypad 0, seen[2] the row count after keypad 7.
        QStringList seen[3];
        QString caption;
        DialogScript::act([&](QDialog *d) {
            auto *list = qobject_cast<TfrmNoPackSearch *>(d);
            caption = d->windowTitle();
            for (int c = 0; c < 4; ++c)
                seen[0] << column(list->Rgrd, c).join(",");
            // Panel2 opens a keypad answered with 0; Date_Panel then shows 0 and the list has no
            // rows.
            DialogScript::answer("0");
            QTest::mouseClick(list->Panel2, Qt::LeftButton);
            seen[1] << list->Date_Panel->text() << QString::number(list->Rgrd->rowCount());
            // Clicking Date_Panel takes 7, and the list grows to 3 rows: 5, 4 and 1 days back.
            DialogScript::answer("7");
            QTest::mouseClick(list->Date_Panel, Qt::LeftButton);
            seen[2] << QString::number(list->Rgrd->rowCount());
            QTest::mouseClick(list->btnClose, Qt::LeftButton);
        });
        QTest::mouseClick(f->btnNoPackSearch, Qt::LeftButton);
        QCOMPARE(caption, QStringLiteral("frmNoPackSearch(미포장내역)"));
        auto slash = [](const QString &d) { return d.left(4) + "/" + d.mid(4, 2) + "/" + d.mid(6, 2); };
        // Rows group by day and item: 5.00 + 4.50 = 9.50 from two pieces 4 days back and 3.25 from
        // one piece a day back; the piece 5 days back lies outside the opening span.
        QCOMPARE(seen[0], (QStringList{slash(daysAgo(4)) + "," + slash(daysAgo(1)), "한우 우둔,한우 설도", "9.50,3.25",
                                       "2,1"}));
        QCOMPARE(seen[1], (QStringList{"0", "0"}));
        QCOMPARE(seen[2], QStringList{"3"});
        // The rib screen has no unpacked-list button at all.
        QVERIFY(!openStation(PackStation::Rib)->btnNoPackSearch);
    }

    // --- Keypads, replay, menu ------------------------------------------------------------------------------------

    void keypadFillsTheFieldAndTheReplayScansTheTestDays()
    {
        const QString a = addPiece({.seq = 1, .weight = "5.00", .workDt = "2009-08-07 10:00:00"});
        const QString b = addPiece({.seq = 2, .weight = "5.00", .workDt = "2009-08-08 23:59:59"});
        const QString other = addPiece({.seq = 3, .weight = "5.00", .workDt = "2009-08-09 00:00:00"});
        auto f = openStation(PackStation::Military);
        DialogScript::answer("1234");
        QTest::mouseClick(f->btnBarCd, Qt::LeftButton);
        QCOMPARE(f->edtBarcd->text(), QStringLiteral("1234"));  // no scan until Enter
        QCOMPARE(f->Rows.size(), 0);
        // Enter on the 4-character text gets the rescan message.
        ScanEntry::pressEnter(f->edtBarcd);
        QCOMPARE(lastLines().value(0), QStringLiteral("스캔을 다시 하십시오."));

        // The label count takes the keypad's text.
        DialogScript::answer("2");
        QTest::mouseClick(f->btnPrnCnt, Qt::LeftButton);
        QCOMPARE(f->edtPrnCnt->text(), QStringLiteral("2"));

        // With WorkLine 1 and TestMode YES, btnBarCd with the keypad cancelled replays the test
        // days instead of filling the field.
        WorkLine = "1";
        TestMode = "YES";
        DialogScript::clearShown();
        DialogScript::answer("Cancel");
        QTest::mouseClick(f->btnBarCd, Qt::LeftButton);
        // a and b, up to 23:59:59 of the second day, are taken in order; other, at midnight after
        // it, stays unpacked.
        QCOMPARE(column(f->Rgrd, 17), (QStringList{a, b, ""}));
        QCOMPARE(pieceValue(other, "pack_yn"), QStringLiteral("N"));
    }

    void pagingStopsAtTheFirstAndLastDataRow()
    {
        QStringList codes;
        for (int i = 1; i <= 12; ++i)
            codes << addPiece({.seq = i, .weight = "1.00"});
        auto f = openStation(PackStation::Military);
        for (const QString &c : codes)
            scan(f.get(), c);
        // Twelve pieces and the empty last row.
        QCOMPARE(f->Rgrd->rowCount(), 13);
        QTest::mouseClick(f->btnLast, Qt::LeftButton);
        // btnLast reaches row 10 on the first press and row 11, the last data row, on the second;
        // btnNext then stays there.
        QCOMPARE(f->Rgrd->currentRow(), 10);
        QTest::mouseClick(f->btnLast, Qt::LeftButton);
        QCOMPARE(f->Rgrd->currentRow(), 11);  // never the empty row
        QTest::mouseClick(f->btnNext, Qt::LeftButton);
        QCOMPARE(f->Rgrd->currentRow(), 11);
        QTest::mouseClick(f->btnPre, Qt::LeftButton);
        // btnPre steps back one row, and btnFirst goes to row 0.
        QCOMPARE(f->Rgrd->currentRow(), 10);
        QTest::mouseClick(f->btnFirst, Qt::LeftButton);
        QCOMPARE(f->Rgrd->currentRow(), 0);
    }

    void columnWidthsAreKeptInTheSettingsFile()
    {
        // Rgrd1's column n is key n and Rgrd's column n is key n + 8, so 0=120 sets Rgrd1's first
        // column and 8=90 sets Rgrd's.
        TestSupport::writeFile(dir.filePath("Kalvor.ini"), QStringLiteral("[포장]\n0=120\n8=90\nHeight=200\n").toUtf8());
        auto f = openStation(PackStation::Military);
        QCOMPARE(f->Rgrd1->columnWidth(0), 120);
        QCOMPARE(f->Rgrd->columnWidth(0), 90);
        QCOMPARE(f->Rgrd1->columnWidth(1), 50);  // a missing key
        f->Rgrd1->setColumnWidth(1, 140);
        f->Rgrd->setColumnWidth(2, 70);
        // A new width is in the file as soon as it is set: Rgrd1's column 1 as key 1, Rgrd's
        // column 2 as key 10.
        const QString ini = readFile(dir.filePath("Kalvor.ini"));
        QVERIFY2(ini.contains("1=140") && ini.contains("10=70"), qPrintable(ini));
    }

    void theMenuOpensBothScreensAndTheyAskBeforeClosing()
    {
        station->main()->resize(1024, 768);
        station->main()->show();
        // The menu item sets ScreenMode 1 and opens the screen maximized in the MDI area.
        station->main()->btnSoldier_PackClick();
        QCOMPARE(ScreenMode, 1);
        QMdiSubWindow *sw = station->main()->mdiArea->activeSubWindow();
        QVERIFY(sw);
        auto *f = qobject_cast<TfrmSoldier_Pack *>(sw->widget());
        QVERIFY(f);
        QCOMPARE(f->windowTitle(), QStringLiteral("군납포장/밴딩작업"));
        QVERIFY(sw->isMaximized());
        // A screenshot is saved only when KALVOR_SCREENSHOT_DIR is set.
        if (const QString shots = qEnvironmentVariable("KALVOR_SCREENSHOT_DIR"); !shots.isEmpty())
            station->main()->grab().save(shots + QStringLiteral("/soldier_pack.png"));
        // The weight check starts ticked.
        QVERIFY(f->Wet_Chk->isChecked());
        station->main()->btnSoldier_Rib_PackClick();
        QCOMPARE(ScreenMode, 2);
        auto *r = qobject_cast<TfrmSoldier_Rib_Pack *>(station->main()->mdiArea->activeSubWindow()->widget());
        QVERIFY(r);
        QCOMPARE(r->windowTitle(), QStringLiteral("군납갈비포장/밴딩작업"));
        QVERIFY(r->Cold_Magury);
        if (const QString shots = qEnvironmentVariable("KALVOR_SCREENSHOT_DIR"); !shots.isEmpty())
            station->main()->grab().save(shots + QStringLiteral("/soldier_rib_pack.png"));
        // Both screens stay open, as two subwindows.
        QCOMPARE(station->main()->mdiArea->subWindowList().size(), 2);
        // "No" keeps the screen open; "Yes" closes it.
        DialogScript::clearShown();
        DialogScript::answer("2");
        // No to the closing question keeps both subwindows.
        QTest::mouseClick(r->btnClose, Qt::LeftButton);
        QCOMPARE(DialogScript::shownLines(), (QStringList{"[포장작업]을 끝내시겠습니까 ?", ""}));
        QCOMPARE(station->main()->mdiArea->subWindowList().size(), 2);
        DialogScript::answer("1");
        QTest::mouseClick(r->btnClose, Qt::LeftButton);
        // QTRY_COMPARE waits until the list shrinks instead of checking once.
        QTRY_COMPARE(station->main()->mdiArea->subWindowList().size(), 1);
    }
};

QTEST_MAIN(TestSoldierPack)
#include "tst_soldier_pack.moc"
