// The box save on both engines, driven through the packing screens: the box row and its barcode, the marks on its
// pieces, the weight window, the box label read back from the printer file, reprint, cancel, the frozen rib-end
// label, a save that cannot finish rolling everything back, a save whose answer was lost, and two stations saving at
// once on PostgreSQL.
#include "PackTestData.h"
#include "ZplImage.h"
#include "common/MPLIB.h"
#include "platform/Database.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QtTest>
#include <thread>

using namespace PackTest;

// Fails, listing every dialog line joined by " / ", if any dialog was shown since DialogScript was
// last cleared.
#define NO_DIALOGS() QVERIFY2(DialogScript::shown().isEmpty(), qPrintable(DialogScript::shownLines().join(" / ")))

namespace {
// The six-digit date that begins every box barcode built today.
QString ymd6() { return today().mid(2); }
// A utility statement (DDL, SET), run as it is written.
bool run(const QString &sql)
{
    // Runs the statement directly on the main connection, with no bound values; on failure it logs
    // the statement and its error and returns false.
    QSqlQuery q(Db::connection());
    if (q.exec(sql))
        return true;
    qWarning() << sql << Db::errorText(q.lastError());
    return false;
}
// Set when the marking-error case creates its trigger, so that cleanup drops the PostgreSQL
// trigger and function even if a failed check returned before the case dropped them itself.
bool triggerMade = false;
}

// Each case starts from a fresh station on the engine named by the current global data row.
// Masters are added, ScreenMode is 1, and label.zpl in the temporary folder receives each print
// job.
class TestBoxSave : public QObject {
    Q_OBJECT
    std::unique_ptr<TestSupport::Station> station;
    QTemporaryDir dir;

    // WA_DeleteOnClose is turned off, so closing the form cannot delete it while the unique_ptr
    // still owns it.
    std::unique_ptr<TfrmBoxPacking> openStation(PackStation s)
    {
        std::unique_ptr<TfrmBoxPacking> f;
        if (s == PackStation::Military)
            f = std::make_unique<TfrmSoldier_Pack>();
        else
            f = std::make_unique<TfrmSoldier_Rib_Pack>();
        f->setAttribute(Qt::WA_DeleteOnClose, false);
        f->resize(1024, 700);
        f->show();
        return f;
    }
    static void scan(TfrmBoxPacking *f, const QString &code) { ScanEntry::type(f->edtBarcd, code); }
    // Clicks only when the state differs, near the box's left edge and halfway down, so the toggle
    // goes through a real click as a user's would, instead of a direct setChecked.
    static void setCheck(QCheckBox *c, bool on)
    {
        if (c->isChecked() != on)
            QTest::mouseClick(c, Qt::LeftButton, {}, QPoint(10, c->height() / 2));
    }
    QString printerFile() const { return dir.filePath("label.zpl"); }
    // Deletes the file after reading it, so the next check sees only the next job, and a missing
    // file later means that nothing was printed.
    QString takeLabel()
    {
        const QString job = readFile(printerFile());
        QFile::remove(printerFile());
        return job;
    }
    // The job the label routine builds from these values, as the printer file holds it.
    static QString expectedJob(const LabelValues &v)
    {
        LoadLabelConfig();
        const LabelJob job = BuildLabelJob(v, LabelInfo, LabelStation::current());
        return job.ok ? job.job + QStringLiteral("\r\n") : QStringLiteral("refused: ") + job.error1;
    }
    // Fills the fields that every box label shares; the caller sets DaeGubun and TraceNames where
    // a case needs them.
    static LabelValues boxLabel(const QString &barcode, const QString &item, const QString &weight,
                                const QString &small, const QString &lot, const QString &label, int copies = 1)
    {
        LabelValues v;
        v.Barcode = barcode;
        v.PartName = QStringLiteral("한우고기");
        v.ItemName = item;
        v.Weight = weight;
        v.WeightSmall = small;
        v.Origin = QStringLiteral("국내산");
        v.MakeDate = today();
        v.IceName = QStringLiteral("냉동");
        v.ClassCd = lot;
        v.LabelNo = label;
        v.Gubun = QStringLiteral("2");
        v.Copies = copies;
        return v;
    }
    static int boxes() { return TestSupport::scalar("SELECT COUNT(*) FROM plnt122").toInt(); }

private Q_SLOTS:
    // Every case runs once for each engine row added here.
    void initTestCase_data() { TestSupport::addEngineRows(); }
    void init()
    {
        KALVOR_TEST_INIT();
        QFETCH_GLOBAL(QString, engine);
        TestSupport::useProgramFolder(dir.path(), {}, true);
        station = std::make_unique<TestSupport::Station>(engine, "37");
        QVERIFY2(station->ok(), qPrintable(station->error()));
        LabelExtra = "YES";  // the trace names are printed
        // Mode 1 is used for the military screen; the rib-screen cases set 2 before opening that
        // screen.
        ScreenMode = 1;
        QVERIFY(addMasters());
    }
    void cleanup()
    {
        // Removes the trigger and function that the marking-error case may leave behind. On
        // PostgreSQL the function is a separate object, so dropping the trigger alone does not
        // remove it.
        if (station && station->ok() && triggerMade && Db::isPostgres()) {
            run("DROP TRIGGER IF EXISTS refuse_mark ON plnt121");
            run("DROP FUNCTION IF EXISTS refuse_mark()");
        }
        triggerMade = false;
        station.reset();
    }

    // --- The save -------------------------------------------------------------------------------------------------

    void saveStoresTheBoxMarksItsPiecesAndPrintsItsLabel()
    {
        // The nominal weights 5.00, 5.10 and 5.14 sum to 15.24, and the real weights 5.01, 5.12
        // and 5.13 sum to 15.26. The box shows and encodes the nominal sum and stores both sums.
        const QString a = addPiece({.seq = 1, .weight = "5.00", .real = "5.01"});
        const QString b = addPiece({.seq = 2, .weight = "5.10", .real = "5.12"});
        const QString c = addPiece({.seq = 3, .weight = "5.14", .real = "5.13"});
        auto f = openStation(PackStation::Military);
        // Answers the print-count prompt with 2, which appears later as two copies in the label
        // job.
        DialogScript::answer("2");
        QTest::mouseClick(f->btnPrnCnt, Qt::LeftButton);
        for (const QString &code : {a, b, c})
            scan(f.get(), code);
        QCOMPARE(f->edtTotWt->text(), QStringLiteral("15.24"));
        DialogScript::clearShown();
        QTest::mouseClick(f->btnSavePrint, Qt::LeftButton);
        NO_DIALOGS();

        const QString box = ymd6() + "0001" "37" "07" "113001" "015" "2";
        // In the box row, chop_no and chop_seq are 0 and sex is empty. user_id takes the station's
        // 1001, while mod_id and part_barcode stay empty.
        QCOMPARE(TestSupport::rows(
                     "SELECT coop, pack_ymd, pack_no, pack_seq, work_line, gubun, chop_ymd, chop_no, chop_seq, bill_gbn,"
                     " box_barcode, bar_gubun, pum_cd, item_cd, grade, sex, work_count, work_qty, real_work_qty, ice_cd,"
                     " limit_day, limit_ymd, lot_ymd_no, butcher_nm, gakong_nm, buy_cust_nm, butcher_ymd, out_yn,"
                     " send_back, trans_yn, rmk, user_id, mod_id, part_barcode FROM plnt122"),
                 QStringList{"1859|" + today() + "|1|1|37|2|" + today() + "|0|0|1|" + box + "|07|01|113001|1||3|15.24|"
                             "15.26|2|365|20271231|LOT0001|B01|G01|C01|" + today() + "|N|N|N||1001||"});
        QCOMPARE(TestSupport::scalar("SELECT COUNT(*) FROM plnt122 WHERE work_dt IS NOT NULL").toInt(), 1);
        // The pieces instead record the saving user in mod_id, next to pack_yn Y and the new box
        // barcode.
        for (const QString &code : {a, b, c}) {
            QCOMPARE(pieceValue(code, "pack_yn"), QStringLiteral("Y"));
            QCOMPARE(pieceValue(code, "box_barcode"), box);
            QCOMPARE(pieceValue(code, "mod_id"), QStringLiteral("1001"));
        }

        // The label: box barcode, weights, the order's species name, the LOT's slaughterhouse, two copies.
        LabelValues v = boxLabel(box, "한우 우둔", "15.24", "15.26", "LOT0001", "37-01", 2);
        v.DaeGubun = QStringLiteral("2");
        v.TraceNames.append(QStringLiteral("서울도축장"));
        const QString written = takeLabel();
        QCOMPARE(written, expectedJob(v));
        // Beyond matching the text, the job must parse as ZPL whose first barcode is the box code
        // and whose copy count is 2, and it must render to an image.
        const Zpl::Job job = Zpl::parse(written.trimmed());
        QVERIFY2(job.ok, qPrintable(job.error));
        QCOMPARE(job.barcodes.value(0).data, box);
        QCOMPARE(job.copies, 2);
        QVERIFY(!Zpl::render(job).isNull());

        // The screen: an empty box, the new box listed and selected for reprint and cancel.
        QCOMPARE(f->Rows.size(), 0);
        QCOMPARE(f->edtCnt->text(), QStringLiteral("0"));
        QCOMPARE(f->edtTotWt->text(), QStringLiteral("0.00"));
        // Columns 3, 4 and 5 of the packed list hold the box count, the piece count and the
        // weight: one box of three pieces weighing 15.24.
        QCOMPARE(column(f->Rgrd1, 3), QStringList{"1"});
        QCOMPARE(column(f->Rgrd1, 4), QStringList{"3"});
        QCOMPARE(column(f->Rgrd1, 5), QStringList{"15.24"});
        QCOMPARE(f->edtCntEnd->text(), QStringLiteral("1"));
        QCOMPARE(f->edtWtEnd->text(), QStringLiteral("15.24"));
        QVERIFY(f->btnPrint->isEnabled());
        QVERIFY(f->btnCancel->isEnabled());
        QCOMPARE(f->Selected.boxBarcode, box);

        // Reprint of the selected box.
        QTest::mouseClick(f->btnPrint, Qt::LeftButton);
        QCOMPARE(takeLabel(), expectedJob(v));

        // Boxes of both screens share one number series per pack date.
        const QString rib = addPiece({.seq = 4, .item = "313001", .weight = "15.00", .kind = "08", .line = 10});
        ScreenMode = 2;
        auto r = openStation(PackStation::Rib);
        scan(r.get(), rib);
        QTest::mouseClick(r->btnSavePrint, Qt::LeftButton);
        QCOMPARE(TestSupport::rows("SELECT pack_no, bar_gubun, substr(box_barcode, 7, 8) FROM plnt122 ORDER BY pack_no"),
                 (QStringList{"1|07|00013707", "2|09|00023709"}));
    }

    // With the weight check on, a box must weigh from 15.00 to 15.50. With it off, up to 999.99
    // saves and a sum of 1000 is refused. The tail is three kilogram digits plus the tenths digit,
    // so 15.29 gives 0152 with the hundredths dropped.
    void weightWindowAndBarcodeWeight_data()
    {
        QTest::addColumn<QString>("weight");
        QTest::addColumn<int>("pieces");
        QTest::addColumn<bool>("check");
        QTest::addColumn<QString>("refusal");
        QTest::addColumn<QString>("tail");  // the barcode's last four characters
        QTest::newRow("14.99") << "14.99" << 1 << true << "중량의 합이 15Kg미만입니다." << "";
        QTest::newRow("15.00") << "15.00" << 1 << true << "" << "0150";
        QTest::newRow("15.24") << "15.24" << 1 << true << "" << "0152";
        QTest::newRow("15.29 is cut") << "15.29" << 1 << true << "" << "0152";
        QTest::newRow("15.50") << "15.50" << 1 << true << "" << "0155";
        QTest::newRow("15.51") << "15.51" << 1 << true << "중량의 합이 15Kg이상입니다." << "";
        QTest::newRow("unchecked 0.09") << "0.09" << 1 << false << "" << "0000";
        QTest::newRow("unchecked 999.99") << "999.99" << 1 << false << "" << "9999";
        // Two pieces of 500.00 reach 1000, which the three kilogram digits of the barcode cannot
        // hold.
        QTest::newRow("unchecked 1000") << "500.00" << 2 << false << "중량이 999kg이상입니다." << "";
    }
    void weightWindowAndBarcodeWeight()
    {
        QFETCH(QString, weight);
        QFETCH(int, pieces);
        QFETCH(bool, check);
        QFETCH(QString, refusal);
        QFETCH(QString, tail);
        QStringList codes;
        for (int i = 1; i <= pieces; ++i)
            codes << addPiece({.seq = i, .weight = weight});
        const QString code = codes.first();
        auto f = openStation(PackStation::Military);
        setCheck(f->Wet_Chk, check);
        for (const QString &c : codes)
            scan(f.get(), c);
        DialogScript::clearShown();
        // Counted before the click, so the check below sees only the sounds made by this save.
        const int errors = station->errorSounds();
        QTest::mouseClick(f->btnSavePrint, Qt::LeftButton);
        if (refusal.isEmpty()) {
            NO_DIALOGS();
            // Characters 21 to 24 are the weight part of the box barcode.
            QCOMPARE(TestSupport::scalar("SELECT substr(box_barcode, 21, 4) FROM plnt122").toString(), tail);
            QCOMPARE(pieceValue(code, "pack_yn"), QStringLiteral("Y"));
        } else {
            QCOMPARE(DialogScript::shownLines().value(0), refusal);
            QCOMPARE(boxes(), 0);
            QCOMPARE(pieceValue(code, "pack_yn"), QStringLiteral("N"));
            QCOMPARE(f->Rows.size(), pieces);  // the box stays on the screen
            QCOMPARE(station->errorSounds(), errors + (check ? 1 : 0));  // only the window sounds
        }
    }

    void theSummedViewAndAnotherDay()
    {
        const QString other = daysAgo(2);
        QStringList codes;
        // Four pieces of 15.00, the third one of item 113002; each is saved as a box of its own.
        for (int i = 1; i <= 4; ++i)
            codes << addPiece({.seq = i, .item = i == 3 ? "113002" : "113001", .weight = "15.00"});
        auto f = openStation(PackStation::Military);
        for (int i = 0; i < 3; ++i) {
            if (i == 2)
                DialogScript::answer("1");  // another item than the last box: go on
            scan(f.get(), codes[i]);
            QTest::mouseClick(f->btnSavePrint, Qt::LeftButton);
        }
        QCOMPARE(column(f->Rgrd1, 1), (QStringList{"한우 우둔", "한우 우둔", "한우 설도"}));
        // The summed view merges boxes by item, so the two one-piece boxes of 113001 become one
        // row of 2 boxes, 2 pieces and 30.00.
        setCheck(f->TotalHap, true);
        QCOMPARE(column(f->Rgrd1, 1), (QStringList{"한우 우둔", "한우 설도"}));
        QCOMPARE(column(f->Rgrd1, 3), (QStringList{"2", "1"}));
        QCOMPARE(column(f->Rgrd1, 4), (QStringList{"2", "1"}));
        QCOMPARE(column(f->Rgrd1, 5), (QStringList{"30.00", "15.00"}));
        QCOMPARE(f->edtWtEnd->text(), QStringLiteral("45.00"));
        // A box saved under another work date takes that date's numbers and carries it in its barcode.
        f->edtMpYmd->setDate(QDate::fromString(other, "yyyyMMdd"));
        QCOMPARE(f->Rgrd1->rowCount(), 0);
        scan(f.get(), codes[3]);
        QTest::mouseClick(f->btnSavePrint, Qt::LeftButton);
        // The pack number starts again at 1 for that date, and the barcode begins with that date's
        // six digits.
        QCOMPARE(TestSupport::rows("SELECT pack_no, substr(box_barcode, 1, 10) FROM plnt122 WHERE pack_ymd = '" + other + "'"),
                 QStringList{"1|" + other.mid(2) + "0001"});
        QCOMPARE(column(f->Rgrd1, 3), QStringList{"1"});
    }

    // --- Labels -------------------------------------------------------------------------------------------------

    void governmentPurchaseItems()
    {
        // On the military screen, item 214999 is saved with no LOT number. Its label shows 정부수매육
        // in the LOT place and 별도표시 as its trace name.
        const QString mil = addPiece({.seq = 1, .item = "214999", .weight = "15.00"});
        const QString rib = addPiece({.seq = 2, .item = "214999", .weight = "15.00", .kind = "08", .gubun = "1"});
        auto f = openStation(PackStation::Military);
        scan(f.get(), mil);
        QTest::mouseClick(f->btnSavePrint, Qt::LeftButton);
        NO_DIALOGS();
        QCOMPARE(TestSupport::scalar("SELECT lot_ymd_no FROM plnt122 WHERE bar_gubun = '07'").toString(), QString());
        LabelValues v = boxLabel(ymd6() + "0001370721499901" "50", "정부 우둔", "15.00", "15.00", "정부수매육", "37-01");
        v.TraceNames.append(QStringLiteral("별도표시"));
        QCOMPARE(takeLabel(), expectedJob(v));

        // The rib screen keeps the LOT number; a general-trade rib box takes its names by the LOT.
        ScreenMode = 2;
        auto r = openStation(PackStation::Rib);
        scan(r.get(), rib);
        QTest::mouseClick(r->btnSavePrint, Qt::LeftButton);
        NO_DIALOGS();
        // gubun 1 is taken from the piece, and the LOT number is kept.
        QCOMPARE(TestSupport::rows("SELECT gubun, lot_ymd_no FROM plnt122 WHERE bar_gubun = '09'"), QStringList{"1|LOT0001"});
        LabelValues w = boxLabel(ymd6() + "0002370921499901" "50", "정부 우둔", "15.00", "15.00", "LOT0001", "37-02");
        w.TraceNames.append(QStringLiteral("서울도축장"));
        QCOMPARE(takeLabel(), expectedJob(w));
    }

    void militaryLabelNamesFromThePurchaseBatch()
    {
        // The first piece's order cuts a purchased item: the names are those of the supplier's batch of that weight.
        QVERIFY(TestSupport::exec("UPDATE plnt100 SET item_cd = '113011', weg_item = 30"));
        // The two rows of buy_no 1000 weigh 10 and 20, which together match the order's weg_item
        // of 30. The single row of buy_no 1001 weighs 25, so the label names only the two
        // slaughterhouses of buy_no 1000.
        QVERIFY(TestSupport::exec(
            "INSERT INTO plnt105 (coop, buy_ymd, buy_no, buy_seq, bill_gbn, barcode, cust_cd, item_cd, weg_item,"
            " butcher_nm, work_no) VALUES ('1859', :d, 1000, 1, '1', 'P1', 'S01', '113011', 10, '대구도축장', 1),"
            " ('1859', :d, 1000, 2, '1', 'P2', 'S01', '113011', 20, '광주도축장', 1),"
            " ('1859', :d, 1001, 3, '1', 'P3', 'S01', '113011', 25, '목포도축장', 2)",
            {{"d", daysAgo(3)}}));
        const QString code = addPiece({.seq = 1, .weight = "15.00"});
        auto f = openStation(PackStation::Military);
        scan(f.get(), code);
        QTest::mouseClick(f->btnSavePrint, Qt::LeftButton);
        NO_DIALOGS();
        LabelValues v = boxLabel(ymd6() + "0001370711300101" "50", "한우 우둔", "15.00", "15.00", "LOT0001", "37-01");
        v.DaeGubun = QStringLiteral("2");
        v.TraceNames.append(QStringLiteral("대구도축장"));
        v.TraceNames.append(QStringLiteral("광주도축장"));
        QCOMPARE(takeLabel(), expectedJob(v));
    }

    void ribBoxOfMarrowBonesPrintsNoNumber()
    {
        ScreenMode = 2;
        // Item 313002 with kind 08 and gubun 2 makes a military-trade rib piece for the rib
        // screen.
        const QString code = addPiece({.seq = 1, .item = "313002", .weight = "15.00", .kind = "08", .gubun = "2"});
        auto r = openStation(PackStation::Rib);
        scan(r.get(), code);
        QTest::mouseClick(r->btnSavePrint, Qt::LeftButton);
        NO_DIALOGS();
        QCOMPARE(TestSupport::scalar("SELECT gubun FROM plnt122").toString(), QStringLiteral("2"));
        // A military-trade rib box takes its names by a LOT number; a marrow-bone box prints no number.
        LabelValues v = boxLabel(ymd6() + "0001370931300201" "50", "한우 사골", "15.00", "15.00", "", "37-01");
        v.TraceNames.append(QStringLiteral("서울도축장"));
        QCOMPARE(takeLabel(), expectedJob(v));
    }

    // Both cases break the label lookup after the save. Deleting the order removes the species
    // name; moving the order to mp_no 2 with an empty pum_cd1 leaves the first piece with no
    // order.
    void labelRefusalsLeaveTheSavedBox_data()
    {
        QTest::addColumn<QString>("setup");
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("no species name") << "DELETE FROM plnt100"
                                         << QStringList{"인쇄정보가 없습니다.[PLNT100]", "사무실에 문의 하십시오."};
        QTest::newRow("no order of the first piece")
            << "UPDATE plnt100 SET pum_cd1 = '', mp_no = 2"
            << QStringList{"작업지시를 알수 없는 품목입니다.", "사무실에 문의 하십시오."};
    }
    void labelRefusalsLeaveTheSavedBox()
    {
        QFETCH(QString, setup);
        QFETCH(QStringList, lines);
        QVERIFY(TestSupport::exec(setup));
        const QString code = addPiece({.seq = 1, .weight = "15.00"});
        auto f = openStation(PackStation::Military);
        scan(f.get(), code);
        DialogScript::clearShown();
        QTest::mouseClick(f->btnSavePrint, Qt::LeftButton);
        // The box row and the piece marks are already committed when the label is refused. The box
        // therefore stays saved, nothing is printed, and the screen is emptied.
        QCOMPARE(DialogScript::shownLines(), lines);
        QVERIFY(!QFile::exists(printerFile()));
        QCOMPARE(boxes(), 1);
        QCOMPARE(pieceValue(code, "pack_yn"), QStringLiteral("Y"));
        QCOMPARE(f->Rows.size(), 0);
    }

    void frozenRibEndLabels()
    {
        ScreenMode = 2;
        auto r = openStation(PackStation::Rib);
        // With Cold_Magury on, a scan of any text prints a rib-end label at once and stores no
        // box.
        setCheck(r->Cold_Magury, true);
        scan(r.get(), "anything");
        LabelValues v;
        v.Barcode = ymd6() + "0001" "37" "99" "001859" "015" "0";
        v.PartName = QStringLiteral("한우");
        v.ItemName = QStringLiteral("한우대마구리");
        v.Weight = QStringLiteral("15");
        v.WeightSmall = QStringLiteral("15");
        v.Origin = QStringLiteral("국내산");
        v.MakeDate = today();
        v.IceName = QStringLiteral("냉동");
        v.LabelNo = QStringLiteral("37-01");
        v.DaeGubun = QStringLiteral("3");
        v.Gubun = QStringLiteral("2");
        QCOMPARE(takeLabel(), expectedJob(v));
        QVERIFY(r->edtBarcd->text().isEmpty());
        // The save button prints the next count, 0002, again without storing a box.
        QTest::mouseClick(r->btnSavePrint, Qt::LeftButton);
        v.Barcode = ymd6() + "0002" "37" "99" "001859" "015" "0";
        v.LabelNo = QStringLiteral("37-02");
        QCOMPARE(takeLabel(), expectedJob(v));
        NO_DIALOGS();
        QCOMPARE(boxes(), 0);
        // A work line of three digits prints nothing; the count still goes on.
        WorkLine = "100";
        QTest::mouseClick(r->btnSavePrint, Qt::LeftButton);
        QCOMPARE(DialogScript::shownLines(), (QStringList{"작업번호가 2자리가 넘습니다.", "작업번호"}));
        QVERIFY(!QFile::exists(printerFile()));
        QCOMPARE(r->ColdMaguryCount, 3);
        // Shown again: the count starts over.
        r->hide();
        r.reset();
        WorkLine = "37";
        r = openStation(PackStation::Rib);
        setCheck(r->Cold_Magury, true);
        QTest::mouseClick(r->btnSavePrint, Qt::LeftButton);
        // The reopened form starts again at 0001.
        QVERIFY(takeLabel().contains(ymd6() + "0001" "37" "99"));
    }

    // --- Cancel ---------------------------------------------------------------------------------------------------

    void cancelUnpacksThePieces()
    {
        const QString a = addPiece({.seq = 1, .weight = "7.50"});
        const QString b = addPiece({.seq = 2, .weight = "7.50"});
        auto f = openStation(PackStation::Military);
        scan(f.get(), a);
        scan(f.get(), b);
        QTest::mouseClick(f->btnSavePrint, Qt::LeftButton);
        // The saved box stays selected, so its barcode can be read from the screen.
        const QString box = f->Selected.boxBarcode;
        QCOMPARE(box.size(), 24);

        // Shown as shipped: refused at once.
        QVERIFY(TestSupport::exec("UPDATE plnt122 SET out_yn = 'Y'"));
        // The reload shows out_yn Y in the list, so the cancel is refused before any question is
        // asked.
        f->LoadPackedList();
        clickRow(f->Rgrd1, 0);
        DialogScript::clearShown();
        QTest::mouseClick(f->btnCancel, Qt::LeftButton);
        QCOMPARE(DialogScript::shownLines(), (QStringList{"이미 출고된 제품입니다.", "확인 바랍니다."}));
        // Shipped after the list was read: refused by the cancel itself.
        QVERIFY(TestSupport::exec("UPDATE plnt122 SET out_yn = 'N'"));
        f->LoadPackedList();
        clickRow(f->Rgrd1, 0);
        // Shipped after the reload: the list still shows the box as not shipped, so the question
        // is asked and answered yes. The refusal then comes from the cancel's own check, after the
        // question's two lines.
        QVERIFY(TestSupport::exec("UPDATE plnt122 SET out_yn = 'Y'"));
        DialogScript::clearShown();
        DialogScript::answer("1");
        QTest::mouseClick(f->btnCancel, Qt::LeftButton);
        QCOMPARE(DialogScript::shownLines().mid(2), (QStringList{"이미 출고된 제품입니다.", "확인 바랍니다."}));
        QVERIFY(TestSupport::exec("UPDATE plnt122 SET out_yn = 'N'"));
        // A delivered piece: refused, nothing changed.
        QVERIFY(TestSupport::exec("UPDATE plnt121 SET delivery_yn = 'Y' WHERE barcode = :b", {{"b", a}}));
        DialogScript::clearShown();
        DialogScript::answer("1");
        QTest::mouseClick(f->btnCancel, Qt::LeftButton);
        QCOMPARE(DialogScript::shownLines(),
                 (QStringList{"포장을 취소하시겠습니까 ?", "", "이미 출하가 완료된 자료입니다.", "ㅊ취소할 수 없습니다."}));
        QCOMPARE(pieceValue(b, "pack_yn"), QStringLiteral("Y"));
        QVERIFY(TestSupport::exec("UPDATE plnt121 SET delivery_yn = 'N'"));
        // "No" changes nothing; "Yes" cancels.
        DialogScript::answer("2");
        QTest::mouseClick(f->btnCancel, Qt::LeftButton);
        // After No, bill_gbn stays 1. A confirmed cancel sets it to 2 and keeps the row.
        QCOMPARE(TestSupport::scalar("SELECT bill_gbn FROM plnt122").toString(), QStringLiteral("1"));
        // The user is changed so that the cancel's mod_id can be told apart from the saver's 1001.
        UserId = "1002";
        DialogScript::answer("1");
        QTest::mouseClick(f->btnCancel, Qt::LeftButton);
        QCOMPARE(TestSupport::rows("SELECT bill_gbn, mod_id FROM plnt122"), QStringList{"2|1002"});
        for (const QString &code : {a, b}) {
            QCOMPARE(pieceValue(code, "pack_yn"), QStringLiteral("N"));
            QCOMPARE(pieceValue(code, "box_barcode"), QString());
            QCOMPARE(pieceValue(code, "mod_id"), QStringLiteral("1002"));
        }
        QCOMPARE(f->Rgrd1->rowCount(), 0);
        QVERIFY(!f->btnCancel->isEnabled());
        // Packed again: the cancelled box keeps its number.
        scan(f.get(), a);
        scan(f.get(), b);
        QTest::mouseClick(f->btnSavePrint, Qt::LeftButton);
        // The cancelled box keeps pack_no 1 with bill_gbn 2, and the new box takes number 2.
        QCOMPARE(TestSupport::rows("SELECT pack_no, bill_gbn FROM plnt122 ORDER BY pack_no"),
                 (QStringList{"1|2", "2|1"}));
        QCOMPARE(pieceValue(a, "box_barcode"), f->Selected.boxBarcode);
    }

    // --- A save that cannot finish keeps nothing --------------------------------------------------------------------

    void aPieceTakenMeanwhileRollsTheBoxBack_data()
    {
        QTest::addColumn<int>("taken");  // which piece another station packs after the scan
        QTest::newRow("first piece") << 0;
        QTest::newRow("last piece") << 2;
    }
    void aPieceTakenMeanwhileRollsTheBoxBack()
    {
        QFETCH(int, taken);
        QStringList codes;
        for (int i = 1; i <= 3; ++i)
            codes << addPiece({.seq = i, .weight = "5.00"});
        auto f = openStation(PackStation::Military);
        for (const QString &c : codes)
            scan(f.get(), c);
        // Marks one scanned piece as packed into another box between the scan and the save.
        QVERIFY(TestSupport::exec("UPDATE plnt121 SET pack_yn = 'Y', box_barcode = 'OTHER' WHERE barcode = :b",
                                  {{"b", codes[taken]}}));
        DialogScript::clearShown();
        QTest::mouseClick(f->btnSavePrint, Qt::LeftButton);
        // The refusal's second line names the taken piece, except when the first piece was taken;
        // then it is empty.
        QCOMPARE(DialogScript::shownLines(),
                 (QStringList{"자료가 없습니다.", taken == 0 ? QString() : codes[taken]}));
        QCOMPARE(boxes(), 0);
        // Only the piece marked by the update is packed; the save's own marks were rolled back
        // together with the box.
        QCOMPARE(TestSupport::scalar("SELECT COUNT(*) FROM plnt121 WHERE pack_yn = 'Y'").toInt(), 1);
        QVERIFY(!QFile::exists(printerFile()));
        QCOMPARE(f->Rows.size(), 3);
    }

    void aDatabaseErrorWhileMarkingRollsTheBoxBack()
    {
        QStringList codes;
        for (int i = 1; i <= 3; ++i)
            codes << addPiece({.seq = i, .weight = "5.00"});
        // A trigger raises an error on the update of the third piece, so the marking fails after
        // the box row and the first two marks were written. The two engines need different trigger
        // syntax.
        if (Db::isPostgres()) {
            triggerMade = true;
            QVERIFY(run(QStringLiteral(
                "CREATE FUNCTION refuse_mark() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN"
                " IF NEW.barcode = '%1' THEN RAISE EXCEPTION 'mark refused'; END IF; RETURN NEW; END $$").arg(codes[2])));
            QVERIFY(run("CREATE TRIGGER refuse_mark BEFORE UPDATE ON plnt121 FOR EACH ROW"
                                      " EXECUTE FUNCTION refuse_mark()"));
        } else {
            QVERIFY(run(QStringLiteral(
                "CREATE TRIGGER refuse_mark BEFORE UPDATE ON plnt121 WHEN NEW.barcode = '%1'"
                " BEGIN SELECT RAISE(ABORT, 'mark refused'); END").arg(codes[2])));
        }
        auto f = openStation(PackStation::Military);
        for (const QString &c : codes)
            scan(f.get(), c);
        DialogScript::clearShown();
        QTest::mouseClick(f->btnSavePrint, Qt::LeftButton);
        const QStringList lines = DialogScript::shownLines();
        // The first line carries code 0005, and the second carries the database's own message.
        QCOMPARE(lines.value(0), QStringLiteral("Plnt122 자료오류!! 전산실로 문의바랍니다! -- [0005]"));
        QVERIFY2(lines.value(1).contains("mark refused"), qPrintable(lines.value(1)));
        QCOMPARE(boxes(), 0);
        QCOMPARE(TestSupport::scalar("SELECT COUNT(*) FROM plnt121 WHERE pack_yn = 'Y'").toInt(), 0);
        QCOMPARE(f->Rows.size(), 3);
        // Dropped here so the retry can succeed.
        QVERIFY(run("DROP TRIGGER refuse_mark" + QString(Db::isPostgres() ? " ON plnt121" : "")));
        // The same box saves once the fault is gone.
        QTest::mouseClick(f->btnSavePrint, Qt::LeftButton);
        QCOMPARE(boxes(), 1);
    }

    // The commit's answer is lost: once the database answers, the save finds out by its box whether it was stored.
    // Stored, the screen goes on as after a save (label printed, box listed, the box emptied); not stored, it says so,
    // nothing is kept and the same box saves at the next press.
    void aSaveWhoseAnswerWasLost_data() { TestSupport::addLostAnswerRows(); }
    void aSaveWhoseAnswerWasLost()
    {
        KALVOR_LOST_ANSWER(lost, station->db());
        QStringList codes;
        for (int i = 1; i <= 3; ++i)
            codes << addPiece({.seq = i, .weight = "5.00"});
        auto f = openStation(PackStation::Military);
        for (const QString &c : codes)
            scan(f.get(), c);
        DialogScript::clearShown();
        lost.arm();
        QTest::mouseClick(f->btnSavePrint, Qt::LeftButton);
        QVERIFY(lost.happened());
        if (!lost.landed()) {
            QCOMPARE(DialogScript::shownLines(), (QStringList{DbErrorLine("0007"), Db::notSavedText()}));
            QCOMPARE(boxes(), 0);
            QCOMPARE(TestSupport::scalar("SELECT COUNT(*) FROM plnt121 WHERE pack_yn = 'Y'").toInt(), 0);
            QVERIFY(!QFile::exists(printerFile()));
            QCOMPARE(f->Rows.size(), 3);
            DialogScript::clearShown();
            QTest::mouseClick(f->btnSavePrint, Qt::LeftButton);
        }
        NO_DIALOGS();
        // Three pieces of 5.00 give 15.00 kg, encoded as 015 and 0.
        const QString box = ymd6() + "0001" "37" "07" "113001" "015" "0";
        QCOMPARE(TestSupport::rows("SELECT pack_no, box_barcode FROM plnt122"), QStringList{"1|" + box});
        // All three pieces point to this single box, so a retry after a lost answer did not pack
        // them twice.
        QCOMPARE(TestSupport::scalar("SELECT COUNT(*) FROM plnt121 WHERE pack_yn = 'Y' AND box_barcode = :b",
                                     {{"b", box}}).toInt(), 3);
        const Zpl::Job job = Zpl::parse(takeLabel().trimmed());
        QVERIFY2(job.ok, qPrintable(job.error));
        QCOMPARE(job.barcodes.value(0).data, box);
        QCOMPARE(f->Rows.size(), 0);
        QCOMPARE(column(f->Rgrd1, 3), QStringList{"1"});
        QCOMPARE(f->Selected.boxBarcode, box);
    }

    // The station's server session ended while it sat with a full box: the box is stored and printed once with no
    // error shown; when the server does not take the station back yet, nothing is stored or printed and the station
    // says why, the box stays filled, and the next press saves it once.
    void aSessionTheServerEnded_data() { TestSupport::addEndedSessionRows(); }
    void aSessionTheServerEnded()
    {
        KALVOR_ENDED_SESSION(ended, station->db());
        QStringList codes;
        for (int i = 1; i <= 3; ++i)
            codes << addPiece({.seq = i, .weight = "5.00"});
        auto f = openStation(PackStation::Military);
        for (const QString &c : codes)
            scan(f.get(), c);
        DialogScript::clearShown();
        QString err;
        // The session is ended only after the box is filled, so the save is the first use of the
        // ended connection.
        QVERIFY2(ended.end(&err), qPrintable(err));
        QTest::mouseClick(f->btnSavePrint, Qt::LeftButton);
        if (!ended.serverBack()) {
            QVERIFY(!DialogScript::shownLines().isEmpty());
            QCOMPARE(boxes(), 0);
            QCOMPARE(TestSupport::scalar("SELECT COUNT(*) FROM plnt121 WHERE pack_yn = 'Y'").toInt(), 0);
            QVERIFY(!QFile::exists(printerFile()));
            QCOMPARE(f->Rows.size(), 3);
            DialogScript::clearShown();
            QTest::mouseClick(f->btnSavePrint, Qt::LeftButton);
        }
        NO_DIALOGS();
        const QString box = ymd6() + "0001" "37" "07" "113001" "015" "0";
        QCOMPARE(TestSupport::rows("SELECT pack_no, box_barcode FROM plnt122"), QStringList{"1|" + box});
        QCOMPARE(TestSupport::scalar("SELECT COUNT(*) FROM plnt121 WHERE pack_yn = 'Y' AND box_barcode = :b",
                                     {{"b", box}}).toInt(), 3);
        const Zpl::Job job = Zpl::parse(takeLabel().trimmed());
        QVERIFY2(job.ok, qPrintable(job.error));
        QCOMPARE(job.barcodes.value(0).data, box);
        QCOMPARE(f->Rows.size(), 0);
    }

    void aWorkLineThatIsNoNumberRefusesTheSave()
    {
        // A work line that is not a number refuses the save before any row is written.
        WorkLine = "3A";
        const QString code = addPiece({.seq = 1, .weight = "15.00"});
        auto f = openStation(PackStation::Military);
        scan(f.get(), code);
        DialogScript::clearShown();
        QTest::mouseClick(f->btnSavePrint, Qt::LeftButton);
        QCOMPARE(DialogScript::shownLines(), (QStringList{"작업라인 설정이 숫자가 아닙니다.", "작업라인"}));
        QCOMPARE(boxes(), 0);
        QCOMPARE(pieceValue(code, "pack_yn"), QStringLiteral("N"));
    }

    void aPackNumberThatCannotBeReadRefusesTheSave()
    {
        if (!Db::isPostgres())
            QSKIP("another station holding the pack date's lock: PostgreSQL");
        const QString code = addPiece({.seq = 1, .weight = "15.00"});
        auto f = openStation(PackStation::Military);
        scan(f.get(), code);
        // Another station holds the pack date's number and does not let go; this one waits only briefly.
        QSqlDatabase other = station->db().openSecond("other_station");
        QVERIFY(other.transaction());
        QSqlQuery hold(other);
        // Holds a transaction-scoped advisory lock on the pack-number key for this coop and
        // today's date until the rollback below.
        QVERIFY(hold.exec("SELECT pg_advisory_xact_lock(hashtext('plnt122.pack_no|1859|" + today() + "'))"));
        // lock_timeout on the station's connection makes the blocked save give up after 300 ms
        // instead of waiting for the other transaction.
        QVERIFY(run("SET lock_timeout = '300ms'"));
        DialogScript::clearShown();
        QTest::mouseClick(f->btnSavePrint, Qt::LeftButton);
        // Rolling back releases the advisory lock, because it is bound to that transaction.
        other.rollback();
        QVERIFY(run("RESET lock_timeout"));
        // The wait ended: the first line says why in Korean, with the message's code.
        QCOMPARE(DialogScript::shownLines().value(0),
                 QStringLiteral("다른 작업대가 저장하는 중이라 기다리다 멈췄습니다. 잠시 후 다시 하십시오. -- [0004]"));
        QCOMPARE(boxes(), 0);
        QCOMPARE(pieceValue(code, "pack_yn"), QStringLiteral("N"));
        // Once the other station is done the box saves with number 1.
        QTest::mouseClick(f->btnSavePrint, Qt::LeftButton);
        QCOMPARE(TestSupport::scalar("SELECT pack_no FROM plnt122").toInt(), 1);
    }

    // --- Two stations ----------------------------------------------------------------------------------------------

    void twoStationsNeverShareAPackNumberOrAPiece()
    {
        if (!Db::isPostgres())
            QSKIP("two connections saving at once: PostgreSQL");
        // 40 pieces; each station packs boxes of two, all of them over the same pieces in another order.
        QList<PackRow> rows;
        for (int i = 1; i <= 40; ++i) {
            const QString code = addPiece({.seq = i, .weight = "7.50"});
            // Each piece is looked up once on the main connection, and the rows found are passed
            // straight to SaveBox, so the screens are not used.
            const PieceLookup p = LookupUnpackedPiece(Db::connection(), PackStation::Military, Coop, code, false);
            QVERIFY(p.status == LookupStatus::Found);
            rows << p.row;
        }
        QStringList failures[2];
        int saved[2] = {0, 0};
        // Station 0 packs pairs 0 to 19 in order and station 1 packs them in reverse, so they meet
        // in the middle and race for the same pairs.
        auto stationAt = [&](int n) {
            const QString name = QStringLiteral("pack_station%1").arg(n);
            const QString error = TestSupport::onOwnConnection(name, [&](QSqlDatabase &c) {
                for (int i = 0; i < 20; ++i) {
                    const int k = n == 0 ? i : 19 - i;
                    BoxSaveInput in;
                    in.station = PackStation::Military;
                    in.packYmd = today();
                    // Pair k is pieces 2k and 2k+1 for both stations.
                    in.rows = {rows[2 * k], rows[2 * k + 1]};
                    in.coop = "1859";
                    // Different work lines give the two stations' boxes different barcodes.
                    in.workLine = n == 0 ? "37" : "38";
                    in.userId = "100" + QString::number(n);
                    const BoxSaveOutcome out = SaveBox(in, c);
                    // A pair already packed by the other station returns 자료가 없습니다., which counts
                    // as neither a save nor a failure.
                    if (out.ok)
                        ++saved[n];
                    else if (out.line1 != QStringLiteral("자료가 없습니다."))
                        failures[n] << out.line1 + " " + out.line2;
                }
            });
            if (!error.isEmpty())
                failures[n] << error;
        };
        // saved and failures are indexed by station, so the two threads write separate elements
        // and need no lock.
        std::thread a(stationAt, 0), b(stationAt, 1);
        a.join();
        b.join();
        QCOMPARE(failures[0], QStringList());
        QCOMPARE(failures[1], QStringList());
        QCOMPARE(saved[0] + saved[1], 20);  // every pair of pieces went into exactly one box
        QCOMPARE(boxes(), 20);
        // Twenty distinct numbers whose largest is 20 means the numbers are exactly 1 to 20, with
        // no gap and no repeat.
        QCOMPARE(TestSupport::scalar("SELECT COUNT(DISTINCT pack_no) FROM plnt122").toInt(), 20);
        QCOMPARE(TestSupport::scalar("SELECT MAX(pack_no) FROM plnt122").toInt(), 20);
        QCOMPARE(TestSupport::scalar("SELECT COUNT(*) FROM plnt121 WHERE pack_yn = 'Y'").toInt(), 40);
        // Each box's pieces carry its barcode: two per box, none in two boxes.
        QCOMPARE(TestSupport::rows("SELECT COUNT(*) FROM plnt121 p JOIN plnt122 b ON b.box_barcode = p.box_barcode"
                                   " GROUP BY b.box_barcode HAVING COUNT(*) <> 2"),
                 QStringList());
    }
};

QTEST_MAIN(TestBoxSave)
#include "tst_boxsave.moc"
