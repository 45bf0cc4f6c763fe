// The imported cutting station driven through its widgets on both engines over real ports: an order taken,
// lot TAGs read and typed in as input stock, pieces saved oldest first across two stock rows with their
// consumption record and label job, the order state, and the refusals.
#include "LabelWeights.h"
#include "PtyPair.h"
#include "XlsxReadBack.h"
#include "TestSupport.h"
#include "app/ScreenRegistry.h"
#include "common/DMF.h"
#include "common/Dialogs.h"
#include "common/ErrCMDlg.h"
#include "common/GradBtn.h"
#include "common/OfficePassword.h"
#include "common/Paths.h"
#include "common/ScanEntry.h"
#include "platform/Database.h"
#include "common/TouchPanel.h"
#include "cutting/Soldier_Piece_Import.h"
#include "platform/SerialPort.h"
#include "platform/Spreadsheet.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QtTest>

namespace {
const QString TagA = QStringLiteral("1859000000101");
const QString TagB = QStringLiteral("1859000000102");
const QString TagOtherLot = QStringLiteral("1859000000103");

QByteArray tagFrame(const QString &tag) { return ">1T3800" + tag.toLatin1().toHex() + "\r\n"; }
QByteArray scaleFrame(const char *value) { return QByteArray("ST,GS,   +") + value + " kg\r\n"; }
QString today() { return QDate::currentDate().toString(QStringLiteral("yyyyMMdd")); }

QString readFile(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromLatin1(f.readAll());
}
}

class TestSoldierPieceImport : public QObject {
    Q_OBJECT
    std::unique_ptr<TestSupport::ScopedDatabase> db;
    QTemporaryDir dir;

    QString printerFile() const { return dir.filePath(QStringLiteral("label.zpl")); }

    static void lot(const QString &tag, int seq, const char *qty, const char *classCd)
    {
        QVERIFY(TestSupport::exec(
            "INSERT INTO plnt110 (coop, mp_ymd, mp_no, mp_seq, mp_seq1, bill_gbn, item_cd, barcode, pum_cd, qty_item,"
            " ice_cd, limit_day, limit_ymd, class_cd, bar_gubun, work_yn) VALUES ('1859', '20240102', 5000, :seq, 1,"
            " '1', '143142', :tag, '93', :q, '2', 365, '20250101', :class, '21', 'N')",
            {{"seq", seq}, {"tag", tag}, {"q", qty}, {"class", classCd}}));
    }
    void devices(const QString &scale, const QString &reader)
    {
        TestSupport::writeFile(dir.filePath("Kalvor.ini"),
                               QStringLiteral("[DEVICES]\nCOM1=%1\nCOM2=%2\n[Weight ComPort]\nPort=COM1\nSpeed=9600\n"
                                              "[RFID ComPort]\nPort=COM2\n")
                                   .arg(scale, reader)
                                   .toUtf8());
    }
    std::unique_ptr<TfrmSoldier_Piece_Import> open()
    {
        ScreenMode = 1;
        auto f = std::make_unique<TfrmSoldier_Piece_Import>();
        f->setAttribute(Qt::WA_DeleteOnClose, false);
        f->resize(1024, 700);
        f->show();
        return f;
    }
    static void readTag(TestSupport::PtyPair &pty, TfrmSoldier_Piece_Import *f, const QString &tag)
    {
        QSignalSpy rx(f->ComPortTAG, &SerialPort::RxChar);
        QVERIFY(pty.write(tagFrame(tag)));
        QTRY_VERIFY(rx.count() > 0 && RfidRxBuffer.isEmpty() && f->ComPortTAG->InputCount() == 0);
    }
    static QStringList stock()
    {
        return TestSupport::rows("SELECT in_no, barcode, qty_use, work_yn FROM plnt111 ORDER BY in_no");
    }
    static QString orderState()
    {
        return TestSupport::scalar("SELECT work_yn FROM plnt100 WHERE mp_seq = 1").toString();
    }

private Q_SLOTS:
    void initTestCase_data() { TestSupport::addEngineRows(); }
    void init()
    {
        KALVOR_TEST_INIT();
        QFETCH_GLOBAL(QString, engine);
        db = std::make_unique<TestSupport::ScopedDatabase>(engine);
        QVERIFY2(db->ok(), qPrintable(db->error()));
        TestSupport::useProgramFolder(dir.path(), {}, true);
        Coop = "1859";
        UserId = "1001";
        WorkLine = "31";
        TraceUse = "Y";
        ProdOrderUse = "Y";
        RfidUse = "Y";
        RfidLevel = "10";
        LabelFont = "AAAAA.FNT";
        QVERIFY(TestSupport::exec(
            "INSERT INTO plnt100 (coop, mp_ymd, mp_no, mp_seq, bill_gbn, pum_cd, pum_cd1, item_cd, item_nm, grade,"
            " product, ice_cd, cnt_item, weg_item, class_cd, work_yn) VALUES"
            " ('1859', :d, 7, 1, '1', '04', '', '143142', '수입 우둔(중등)', '2', '02', '2', 4, 20, 'ORDER-CLASS', 'N'),"
            " ('1859', :d, 7, 2, '1', '04', '', '143143', '수입 갈비(중등)', '2', '02', '2', 4, 20, '', 'N'),"
            " ('1859', :d, 7, 3, '1', '04', '', '143199', '수입 목심', '2', '02', '2', 4, 20, '', 'N'),"
            " ('1859', :d, 7, 4, '1', '01', '', '143142', '수입 우둔(중등)', '2', '02', '2', 4, 20, '', 'N')",
            {{"d", today()}}));
        QVERIFY(TestSupport::exec(
            "INSERT INTO plntitem (ds_gubun, cd_item, nm_item_s, nm_item_l, nm_livestock, ds_apply) VALUES"
             " ('1', '143142', '우둔', '수입 우둔(중등)', '수입소', 'Y'), ('1', '143199', '목심', '수입 목심', '수입소', 'Y'),"
            " ('1', '214001', '우둔', '수입우둔 중등', '', 'Y'),"
            " ('1', '514001', '잡육', '우둔 잡육', '', 'Y')"));
        QVERIFY(TestSupport::exec("INSERT INTO plntdaecd (dae_cd, dae_no, item_cd, dae_gubun) VALUES"
                                  " ('143142', '1', '214001', '2'), ('143142', '2', '514001', '5')"));
        QVERIFY(TestSupport::exec("INSERT INTO plntcomm (ds_head, cd_head, nm_head_l, remark1, remark2, remark3, remark4)"
                                  " VALUES ('60', '2', '2', '', '', '', ''), ('90', '04', '', '5', '5.5', '5.8', '6'),"
                                  " ('92', '01', '0.20', '', '', '', ''), ('91', '02', '365', '', '', '', ''),"
                                  " ('09', '04', '소', '', '', '', '')"));
        lot(TagA, 1, "3", "LOT-A");
        lot(TagB, 2, "20", "LOT-A");
        lot(TagOtherLot, 3, "20", "LOT-B");
    }
    void cleanup()
    {
        db.reset();
        SetProgramDir(QString());
    }

    void endToEnd()
    {
        TestSupport::PtyPair scale, reader;
        QVERIFY2(scale.ok(), qPrintable(scale.error()));
        QVERIFY2(reader.ok(), qPrintable(reader.error()));
        devices(scale.programEnd(), reader.programEnd());
        auto f = open();
        QVERIFY2(f->ComPortWt->Connected(), qPrintable(DialogScript::shownLines().join(" / ")));
        QVERIFY(f->ComPortTAG->Connected());
        QCOMPARE(f->windowTitle(), QStringLiteral("군납세절작업"));
        QCOMPARE(f->btnCold->text(), QStringLiteral("냉동"));
        // Only the imported cutting orders of species 04 without excluded words, then the empty row.
        QCOMPARE(f->Rgrd->rowCount(), 3);
        // Column 23 holds the output item found through plntdaecd for the order's item. The second
        // listed order (143199) has no plntdaecd row, so its cell is empty;
        // orderWithoutItemAndDelete shows that such an order cannot be taken.
        QCOMPARE(f->Rgrd->item(0, 1)->text(), QStringLiteral("수입 우둔(중등)"));
        QCOMPARE(f->Rgrd->item(0, 23)->text(), QStringLiteral("214001"));
        QCOMPARE(f->Rgrd->item(1, 1)->text(), QStringLiteral("수입 목심"));
        QCOMPARE(f->Rgrd->item(1, 23)->text(), QString());
        // The piece window runs from the base weight up to the base plus this over-weight. With
        // base 5.00 and 0.20, a piece must weigh 5.00 to 5.20. The later saves and refusals in
        // this test follow that rule.
        QCOMPARE(f->pnBaseWt_Over->text(), QStringLiteral("0.20"));
        QCOMPARE(f->pnBaseWt->text(), QStringLiteral(" 5.00"));
        // No stock yet: the notice and no save.
        QVERIFY(f->pnRmk->isVisible());
        QCOMPARE(f->pnRmk->text(), QStringLiteral("사용하려는 물품이 없습니다."));
        QVERIFY(!f->btnSavePrint->isEnabled());

        // The first lot TAG from the reader: 3 kg, too little for a 5 kg piece.
        readTag(reader, f.get(), TagA);
        // Only TagA is stock so far. Its 3.00 kg is under the 5.00 base, so the shortfall notice
        // shows and the save stays disabled.
        QTRY_COMPARE(f->SubMealPanel->text(), QStringLiteral("3.00"));
        QVERIFY(f->TagNo_Display->isVisible());
        QCOMPARE(f->TagNo_Display->text(), TagA);
        QCOMPARE(f->pnRmk->text(), QStringLiteral("사용하려는 물품이 부족합니다."));
        QVERIFY(!f->btnSavePrint->isEnabled());
        // The second one typed on the keypad (completed to 13 digits).
        DialogScript::answer(QStringLiteral("102"));
        // Panel5 asks for a TAG on the keypad. "102" is completed to TagB (1859000000102), which
        // adds its 20 kg for 23.00 in all and enables the save.
        QTest::mouseClick(f->Panel5, Qt::LeftButton);
        QCOMPARE(f->SubMealPanel->text(), QStringLiteral("23.00"));
        QVERIFY(f->btnSavePrint->isEnabled());
        QVERIFY(f->TagNo_Panel->text().isEmpty());
        // Both lots are now input-stock rows 1 and 2, each with its full quantity still open.
        // Their plnt110 rows are marked used with this station's remark, which is what the
        // used-TAG refusal in byProductAndUsedTag reads back.
        QCOMPARE(stock(), (QStringList{"1|" + TagA + "|3|N", "2|" + TagB + "|20|N"}));
        QCOMPARE(TestSupport::rows("SELECT barcode, work_yn, rmk FROM plnt110 WHERE work_yn = 'Y' ORDER BY barcode"),
                 (QStringList{TagA + "|Y|군납세절(수입)", TagB + "|Y|군납세절(수입)"}));

        // The same TAG from the reader again: nothing. A TAG of another lot: refused while LOT-A is open.
        DialogScript::clearShown();
        // A TAG that is already stock is read again and ignored, without any dialog.
        readTag(reader, f.get(), TagA);
        QVERIFY(DialogScript::shown().isEmpty());
        // The refusal is the only effect: stock() further down still lists just the two LOT-A
        // rows.
        readTag(reader, f.get(), TagOtherLot);
        QCOMPARE(DialogScript::shownLines().value(0), QStringLiteral("기존의 자료와 수입유통식별번호가 틀린 자료입니다.!!  -- [0001]"));

        // Another screen opened meanwhile changes the shared mode; this station still writes kind 06.
        ScreenMode = 2;
        // 5.04 falls inside the 5.00–5.20 window.
        QVERIFY(scale.write(scaleFrame("0005.04")));
        QTRY_COMPARE(f->edtWt->text(), QStringLiteral("5.04"));
        DialogScript::clearShown();
        QTest::mouseClick(f->btnSavePrint, Qt::LeftButton);
        QVERIFY2(DialogScript::shown().isEmpty(), qPrintable(DialogScript::shownLines().join(" / ")));
        const QString barcode1 = today().mid(2) + QStringLiteral("0001" "31" "06" "214001" "005" "0");
        // chop_no 7 and chop_seq 1 come from the order. work_qty is the nominal 5 and
        // real_work_qty the weighed 5.04. The LOT is the class_cd of the lots consumed.
        QCOMPARE(TestSupport::rows("SELECT chop_no, chop_seq, chop_seq1, barcode, bar_gubun, work_qty, real_work_qty,"
                                   " lot_ymd_no, workl1, workl2, workl3 FROM plnt121"),
                 QStringList{"7|1|1|" + barcode1 + "|06|5|5.04|LOT-A|1|1|D"});
        // Stock is taken oldest first. Row 1's 3 kg is used up and closed (work_yn Y), and row 2
        // gives the remaining 2.04 kg, leaving 20 − 2.04 = 17.96.
        QCOMPARE(stock(), (QStringList{"1|" + TagA + "|0|Y", "2|" + TagB + "|17.96|N"}));
        // There is one consumption line per stock row touched, both for piece chop_seq1 1,
        // numbered by use_seq. Their sum, 3 + 2.04, is the weighed 5.04.
        QCOMPARE(TestSupport::rows("SELECT chop_seq1, use_seq, in_no, qty_use FROM plnt111_use ORDER BY use_seq"),
                 (QStringList{"1|1|1|3", "1|2|2|2.04"}));
        // Retried until the label file holds the same barcode that was stored.
        QTRY_VERIFY(readFile(printerFile()).contains(barcode1));
        // 'N' from the worked weight before the save, then 'P' from the reloaded list.
        QCOMPARE(orderState(), QStringLiteral("P"));
        // Row 0 now shows 5.00 worked, and the base moves to 5.50, so the window becomes
        // 5.50–5.70.
        QCOMPARE(f->Rgrd->item(0, 7)->text(), QStringLiteral("5.00"));
        QCOMPARE(f->pnBaseWt->text(), QStringLiteral(" 5.50"));
        // The weight is cleared for the next piece while the scale port stays open.
        QCOMPARE(f->edtWt->text(), QStringLiteral("0"));
        QVERIFY(f->ComPortWt->Connected());

        // Outside the window: refused, nothing taken.
        QVERIFY(scale.write(scaleFrame("0005.80")));
        // 5.80 is above the top of the 5.50–5.70 window.
        QTRY_COMPARE(f->edtWt->text(), QStringLiteral("5.80"));
        DialogScript::clearShown();
        QTest::mouseClick(f->btnSavePrint, Qt::LeftButton);
        QCOMPARE(DialogScript::shownLines(), (QStringList{"중량이 모자라거나 초과하였습니다!!", ""}));
        QCOMPARE(TestSupport::scalar("SELECT COUNT(*) FROM plnt121").toInt(), 1);

        // A second piece inside the window.
        QVERIFY(scale.write(scaleFrame("0005.60")));
        // 5.60 lies inside 5.50–5.70.
        QTRY_COMPARE(f->edtWt->text(), QStringLiteral("5.60"));
        QTest::mouseClick(f->btnSavePrint, Qt::LeftButton);
        // The second piece stores 2 in workl2 where the first piece stored 1.
        QCOMPARE(TestSupport::scalar("SELECT workl2 FROM plnt121 WHERE chop_seq1 = 2").toInt(), 2);
        // 17.96 − 5.60 = 12.36, all taken from row 2 because row 1 is already closed.
        QCOMPARE(stock(), (QStringList{"1|" + TagA + "|0|Y", "2|" + TagB + "|12.36|N"}));

        // Another station takes the rest meanwhile: the save is refused, never a lighter piece.
        QVERIFY(TestSupport::exec("UPDATE plnt111 SET qty_use = 1 WHERE in_no = 2"));
        // Row 2 was cut to 1 kg directly in the database while the screen still knew 12.36. The
        // refusal below shows that the stock check at save time reads the stored rows, not the
        // shown total.
        QVERIFY(scale.write(scaleFrame("0005.80")));
        QTRY_COMPARE(f->edtWt->text(), QStringLiteral("5.80"));
        DialogScript::clearShown();
        QTest::mouseClick(f->btnSavePrint, Qt::LeftButton);
        QCOMPARE(DialogScript::shownLines(), (QStringList{"재료가 없습니다.", "부족분을 입고해 주십시오."}));
        QCOMPARE(TestSupport::scalar("SELECT COUNT(*) FROM plnt121").toInt(), 2);
        // Row 2 keeps its 1 kg, so a refused save takes nothing.
        QCOMPARE(stock(), (QStringList{"1|" + TagA + "|0|Y", "2|" + TagB + "|1|N"}));
        f->close();
    }

    // A weight taken to the gram (scale or keypad) is cut to 0.01 kg once: the window (5.00 to 5.30 here), the
    // stock taken, the stored weight, the barcode and the label all use that value, never more than was weighed.
    void takenWeightsAreCut_data()
    {
        QTest::addColumn<bool>("fromScale");
        QTest::addColumn<QString>("taken");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("saved");  // empty: refused by the window
        QTest::addColumn<QString>("barcodeWeight");
        // Traced per row: 4.995 is cut to 4.99, under 5.00, and refused. 5.299 is stored as 5.29
        // with barcode "0052" (cut again to 0.1 kg). 5.037 is stored as 5.03 with "0050". The
        // keypad's 5.3049 shows as 5.304 and is stored as 5.30, the very top of the window.
        QTest::newRow("keypad 4.995 under 5.00") << false << "4.995" << "4.995" << "" << "";
        QTest::newRow("scale 4.995 under 5.00") << true << "004.995" << "4.995" << "" << "";
        QTest::newRow("keypad 5.299") << false << "5.299" << "5.299" << "5.29" << "0052";
        QTest::newRow("scale 5.037") << true << "005.037" << "5.037" << "5.03" << "0050";
        QTest::newRow("keypad past the gram, top of the window") << false << "5.3049" << "5.304" << "5.30" << "0053";
    }
    void takenWeightsAreCut()
    {
        QFETCH(bool, fromScale);
        QFETCH(QString, taken);
        QFETCH(QString, shown);
        QFETCH(QString, saved);
        QFETCH(QString, barcodeWeight);
        // Widens the over-weight to 0.30 so that the window runs from 5.00 to 5.30 for every row.
        QVERIFY(TestSupport::exec("UPDATE plntcomm SET nm_head_l = '0.30' WHERE ds_head = '92'"));
        TestSupport::PtyPair scale;
        QVERIFY2(scale.ok(), qPrintable(scale.error()));
        // There is no reader here: the TAG is typed, and RfidUse is turned off to match.
        devices(scale.programEnd(), QStringLiteral("/nonexistent/reader"));
        RfidUse = "N";
        auto f = open();
        QVERIFY(f->ComPortWt->Connected());
        // Return in the TAG field takes TagB as the only stock row, with 20 kg.
        f->TagNo_Panel->setText(TagB);
        QTest::keyClick(f->TagNo_Panel, Qt::Key_Return);
        QCOMPARE(f->SubMealPanel->text(), QStringLiteral("20.00"));
        QCOMPARE(f->pnBaseWt->text(), QStringLiteral(" 5.00"));
        QCOMPARE(f->pnBaseWt_Over->text(), QStringLiteral("0.30"));
        // The scale path sends a frame with the grams as given; the keypad path queues the answer
        // for the prompt that btWt opens.
        if (fromScale) {
            QVERIFY(scale.write(scaleFrame(qPrintable(taken))));
        } else {
            DialogScript::answer(taken);
            QTest::mouseClick(f->btWt, Qt::LeftButton);
        }
        // The field shows the weight to the gram as taken. The cut to 0.01 kg applies only when
        // saving.
        QTRY_COMPARE(f->edtWt->text(), shown);
        DialogScript::clearShown();
        QTest::mouseClick(f->btnSavePrint, Qt::LeftButton);
        // Refused rows leave no piece, and the stock stays at its full 20 kg.
        if (saved.isEmpty()) {
            QCOMPARE(DialogScript::shownLines(), (QStringList{"중량이 모자라거나 초과하였습니다!!", ""}));
            QCOMPARE(TestSupport::scalar("SELECT COUNT(*) FROM plnt121").toInt(), 0);
            QCOMPARE(stock(), QStringList{"1|" + TagB + "|20|N"});
            return;
        }
        QVERIFY2(DialogScript::shown().isEmpty(), qPrintable(DialogScript::shownLines().join(" / ")));
        QCOMPARE(Weight::fromDb(TestSupport::scalar("SELECT real_work_qty FROM plnt121")).toExactString(), saved);
        const QString barcode = TestSupport::scalar("SELECT barcode FROM plnt121").toString();
        QCOMPARE(barcode.right(4), barcodeWeight);
        // Stock left is 20 kg minus the cut weight, for example 20 − 5.29 = 14.71 for the 5.299
        // row. The consumption total below equals the same cut weight, never the grams taken.
        const Weight left = Weight::fromGrams(20000) - *Weight::parse(saved);
        QCOMPARE(stock(), QStringList{"1|" + TagB + "|" + left.toExactString(0) + "|N"});
        QCOMPARE(Weight::fromDb(TestSupport::scalar("SELECT SUM(qty_use) FROM plnt111_use")).toExactString(), saved);
        // The label: the nominal weight large, the weighed one small, neither above what was weighed.
        const TestSupport::LabelWeights l = TestSupport::labelWeights(readFile(printerFile()), {"  5.0", saved});
        QVERIFY(l.ok);
        QCOMPARE(l.large, QStringLiteral("  5.0"));
        QCOMPARE(l.small, saved);
        f->close();
    }

    // A by-product: chosen from the list, weighed on the keypad, no window and no consumption, LOT of the last
    // consumption; then a used purchased lot TAG typed in is refused.
    void byProductAndUsedTag()
    {
        // With tracing off, the save is enabled without any input stock.
        TraceUse = "N";
        WorkLine = "40";
        devices(QStringLiteral("/nonexistent/scale"), QStringLiteral("/nonexistent/reader"));
        RfidUse = "N";
        auto f = open();
        QVERIFY(f->btnSavePrint->isEnabled());
        // btn05 asks for the by-product item. 514001 is the one mapped to 143142 with dae_gubun 5.
        DialogScript::answer(QStringLiteral("514001"));
        QTest::mouseClick(f->btn05, Qt::LeftButton);
        QCOMPARE(f->btn05_Item_Nm->text(), QStringLiteral("우둔 잡육"));
        // The order panel is disabled while a by-product is chosen.
        QVERIFY(!f->Panel2->isEnabled());
        QCOMPARE(f->pnRmk->text(), QStringLiteral("부산물을 작업하는 중입니다...."));
        // No window applies, so 0.73 kg, far under any base weight, is accepted.
        DialogScript::answer(QStringLiteral("0.73"));
        QTest::mouseClick(f->btWt, Qt::LeftButton);
        QCOMPARE(f->edtWt->text(), QStringLiteral("0.73"));
        DialogScript::clearShown();
        QTest::mouseClick(f->btnSavePrint, Qt::LeftButton);
        QVERIFY2(DialogScript::shown().isEmpty(), qPrintable(DialogScript::shownLines().join(" / ")));
        // No stock was consumed, so the LOT stored is the order's own class_cd, and work_qty
        // equals the weighed 0.73.
        QCOMPARE(TestSupport::rows("SELECT item_cd, work_qty, real_work_qty, lot_ymd_no FROM plnt121"),
                 QStringList{"514001|0.73|0.73|ORDER-CLASS"});
        QCOMPARE(TestSupport::scalar("SELECT COUNT(*) FROM plnt111_use").toInt(), 0);
        // The by-product's weight counts as worked weight of the order.
        QCOMPARE(orderState(), QStringLiteral("P"));
        // A second touch on btn05 leaves by-product mode and clears the chosen name.
        QTest::mouseClick(f->btn05, Qt::LeftButton);
        QVERIFY(f->Panel2->isEnabled());
        QVERIFY(f->btn05_Item_Nm->text().isEmpty());

        // With tracing back on, TagA's lot row is marked as already used by this station's remark.
        TraceUse = "Y";
        QVERIFY(TestSupport::exec("UPDATE plnt110 SET work_yn = 'Y', rmk = '군납세절(수입)' WHERE barcode = :t",
                                  {{"t", TagA}}));
        DialogScript::clearShown();
        f->TagNo_Panel->setText(TagA);
        QTest::keyClick(f->TagNo_Panel, Qt::Key_Return);
        // The refusal names the remark stored on the lot row, and no stock row is created.
        QCOMPARE(DialogScript::shownLines(), (QStringList{"이미 사용한 TAG입니다.", "[군납세절(수입)] 용으로 사용했습니다."}));
        QCOMPARE(TestSupport::scalar("SELECT COUNT(*) FROM plnt111").toInt(), 0);
        f->close();
    }

    // A TAG scanned while the station's message is open never answers it: the message stays open until it is
    // touched, the scan is refused with a message of its own, and scanned again it is taken in.
    void aScanTypedIntoTheMessageIsRefused()
    {
        devices(QStringLiteral("/nonexistent/scale"), QStringLiteral("/nonexistent/reader"));
        RfidUse = "N";
        // TagA is made a used TAG, so typing it raises the refusal message the scan then lands in.
        QVERIFY(TestSupport::exec("UPDATE plnt110 SET work_yn = 'Y', rmk = '군납세절(수입)' WHERE barcode = :t",
                                  {{"t", TagA}}));
        auto f = open();
        DialogScript::clearShown();
        bool openAfterScan = false;
        // This runs when the message opens. It types TagB, Return and Space into whatever has
        // focus, as a scanner would, and records whether the message survived that. It then closes
        // the message with its OK button.
        DialogScript::act([&](QDialog *d) {
            QWidget *focus = d->focusWidget() ? d->focusWidget() : d;
            QTest::keyClicks(focus, TagB);
            QTest::keyClick(focus, Qt::Key_Return);
            QTest::keyClick(focus, Qt::Key_Space);
            openAfterScan = d->isVisible();
            if (d->isVisible())
                QTest::mouseClick(static_cast<TFErrCMDlg *>(d)->btnOk, Qt::LeftButton);
        });
        // ScanEntry::type enters TagA into the TAG field the way a scan arrives.
        ScanEntry::type(f->TagNo_Panel, TagA);
        QVERIFY(openAfterScan);
        // Four lines are shown: the used-TAG refusal, then the station's own notice that a barcode
        // read while a message was open was not accepted and must be scanned again.
        QCOMPARE(DialogScript::shownLines(),
                 (QStringList{"이미 사용한 TAG입니다.", "[군납세절(수입)] 용으로 사용했습니다.",
                              "메시지창이 떠 있을 때 읽은 바코드는 받지 않았습니다.", "다시 스캔하여 주십시오."}));
        // TagB, typed into the message, did not become stock.
        QVERIFY(stock().isEmpty());
        DialogScript::clearShown();
        // Scanned again with no message open, TagB is taken as stock row 1 with its 20 kg.
        ScanEntry::type(f->TagNo_Panel, TagB);
        QVERIFY2(DialogScript::shown().isEmpty(), qPrintable(DialogScript::shownLines().join(" / ")));
        QCOMPARE(stock(), QStringList{"1|" + TagB + "|20|N"});
        f->close();
    }

    // What the work line allows: 22 and 23 open no port and save only by-products; 30 saves nothing and keeps its
    // by-product, pin and label-count buttons idle; 31 to 36 have no by-product button. The scale fills the weight
    // only outside by-product mode.
    void workLines()
    {
        TestSupport::PtyPair scale;
        QVERIFY2(scale.ok(), qPrintable(scale.error()));
        devices(scale.programEnd(), QStringLiteral("/nonexistent/reader"));
        RfidUse = "N";
        TraceUse = "N";

        WorkLine = "22";
        auto f = open();
        QVERIFY(!f->ComPortWt->Connected());
        f->edtWt->setText(QStringLiteral("5.00"));
        DialogScript::clearShown();
        QTest::mouseClick(f->btnSavePrint, Qt::LeftButton);
        QCOMPARE(DialogScript::shownLines(), (QStringList{"부산물 작업만 가능한 작업라인입니다.", "부산물을 선택하여 주십시오."}));
        f->close();
        f.reset();

        WorkLine = "30";
        f = open();
        QVERIFY(f->ComPortWt->Connected());
        f->edtWt->setText(QStringLiteral("5.00"));
        DialogScript::clearShown();
        for (QWidget *b : {static_cast<QWidget *>(f->btnSavePrint), static_cast<QWidget *>(f->btn05),
                           static_cast<QWidget *>(f->WorkLine_Set), static_cast<QWidget *>(f->btnPrnCnt)})
            QTest::mouseClick(b, Qt::LeftButton);
        QVERIFY2(DialogScript::shown().isEmpty(), qPrintable(DialogScript::shownLines().join(" / ")));
        QCOMPARE(f->WorkLine_Set->text(), QStringLiteral("작업라인설정"));
        QCOMPARE(f->edtPrnCnt->text(), QStringLiteral("1"));
        QCOMPARE(TestSupport::scalar("SELECT COUNT(*) FROM plnt121").toInt(), 0);
        f->close();
        f.reset();

        WorkLine = "33";
        f = open();
        QVERIFY(!f->btn05->isEnabled());
        f->close();
        f.reset();

        WorkLine = "40";
        f = open();
        QVERIFY(scale.write(scaleFrame("0005.10")));
        QTRY_COMPARE(f->edtWt->text(), QStringLiteral("5.10"));
        DialogScript::answer(QStringLiteral("514001"));
        QTest::mouseClick(f->btn05, Qt::LeftButton);
        QCOMPARE(f->btn05_Item_Nm->toolTip(), QStringLiteral("514001"));
        // The spy proves that the 7.77 frame arrived. The short wait lets any handling of it run
        // before the weight is checked to still read 5.10.
        QSignalSpy rx(f->ComPortWt, &SerialPort::RxChar);
        QVERIFY(scale.write(scaleFrame("0007.77")));
        QTRY_VERIFY(rx.count() > 0);
        QTest::qWait(50);
        QCOMPARE(f->edtWt->text(), QStringLiteral("5.10"));
        f->close();
    }

    // Paging moves 10 and 1 rows between the first and the last order row; a pinned row holds the selection and
    // survives closing (Kalvor.ini).
    void pagingAndPinnedRow()
    {
        // Twelve more species-04 orders, seq 10 to 21, give 14 listed orders plus the empty row.
        // That is 15 rows, with order rows 0 to 13.
        for (int seq = 10; seq < 22; ++seq)
            QVERIFY(TestSupport::exec("INSERT INTO plnt100 (coop, mp_ymd, mp_no, mp_seq, bill_gbn, pum_cd, item_cd, item_nm,"
                                      " grade, product, ice_cd, weg_item, work_yn) VALUES ('1859', :d, 7, :s, '1', '04',"
                                      " '143142', '수입 우둔(중등)', '2', '02', '2', 20, 'N')",
                                      {{"d", today()}, {"s", seq}}));
        devices(QStringLiteral("/nonexistent/scale"), QStringLiteral("/nonexistent/reader"));
        RfidUse = "N";
        TraceUse = "N";
        auto f = open();
        QCOMPARE(f->Rgrd->rowCount(), 15);
        QCOMPARE(f->Rgrd->currentRow(), 0);
        // The moves are traced one by one. Last goes from 0 to 10, then is held at 13; Next at 13
        // stays. First goes from 13 to 3, Pre to 2, and First to 0, held there; Pre at 0 stays.
        // Next then goes to 1 and 2. So the end row 14, the empty one, is never selected.
        const QList<QPair<QPushButton *, int>> moves = {{f->btnLast, 10}, {f->btnLast, 13}, {f->btnNext, 13},
                                                        {f->btnFirst, 3}, {f->btnPre, 2},   {f->btnFirst, 0},
                                                        {f->btnPre, 0},   {f->btnNext, 1},  {f->btnNext, 2}};
        for (const auto &m : moves) {
            QTest::mouseClick(m.first, Qt::LeftButton);
            QCOMPARE(f->Rgrd->currentRow(), m.second);
        }
        // Pinning row 2 writes NO=2 into Kalvor.ini and switches the caption to the cancel text.
        QTest::mouseClick(f->WorkLine_Set, Qt::LeftButton);
        QCOMPARE(f->WorkLine_Set->text(), QStringLiteral("라인설정취소"));
        QVERIFY(readFile(dir.filePath("Kalvor.ini")).contains(QStringLiteral("NO=2")));
        // A click on row 4 while pinned leaves the selection on row 2.
        QTest::mouseClick(f->Rgrd->viewport(), Qt::LeftButton, {}, f->Rgrd->visualItemRect(f->Rgrd->item(4, 1)).center());
        QCOMPARE(f->Rgrd->currentRow(), 2);
        f->close();
        f.reset();

        // A new form reads the pin back and selects row 2, which is order seq 10, because rows 0
        // and 1 are seq 1 and 3.
        auto again = open();
        QCOMPARE(again->Rgrd->currentRow(), 2);
        QCOMPARE(again->WorkLine_Set->text(), QStringLiteral("라인설정취소"));
        QCOMPARE(again->Order.mp_seq, 10);
        // Unpinning resets the shared PinnedRow to -1, so later forms start unpinned.
        QTest::mouseClick(again->WorkLine_Set, Qt::LeftButton);
        QCOMPARE(again->WorkLine_Set->text(), QStringLiteral("작업라인설정"));
        QCOMPARE(PinnedRow, -1);
        again->close();
    }

    // On a 1024 x 768 station, inside the main form's frame, every control of the station lies on the screen.
    void fitsTheStation()
    {
        devices(QStringLiteral("/nonexistent/scale"), QStringLiteral("/nonexistent/reader"));
        RfidUse = "N";
        WorkLine = "1";
        auto f = open();
        // processEvents lets the layout settle at the new size before the geometry is measured.
        f->resize(1010, 640);
        QCoreApplication::processEvents();
        QVERIFY2(f->minimumSizeHint().width() <= 1010 && f->minimumSizeHint().height() <= 640,
                 qPrintable(QStringLiteral("%1x%2").arg(f->minimumSizeHint().width()).arg(f->minimumSizeHint().height())));
        QStringList outside;
        // Only visible buttons and line edits are checked. Each must lie fully inside the form and
        // be at least 40 px high, or its object name is collected for the failure text.
        for (QWidget *w : f->findChildren<QWidget *>()) {
            if (!w->isVisibleTo(f.get()) || !(qobject_cast<QAbstractButton *>(w) || qobject_cast<QLineEdit *>(w)))
                continue;
            const QRect r(w->mapTo(f.get(), QPoint(0, 0)), w->size());
            if (!f->rect().contains(r) || r.height() < 40)
                outside << w->objectName();
        }
        QVERIFY2(outside.isEmpty(), qPrintable(outside.join(' ')));
        // A screenshot is saved only when that environment variable names a folder.
        if (!qEnvironmentVariable("KALVOR_SCREENSHOT_DIR").isEmpty())
            f->grab().save(qEnvironmentVariable("KALVOR_SCREENSHOT_DIR") + QStringLiteral("/soldier_piece_import.png"));
    }

    // 저장/라벨지 disabled, and a touch on it says why: on a day without imported orders the no-order message; after
    // the stock ran short the stock notice again. Nothing is saved.
    void disabledSaveTellsWhy_data()
    {
        QTest::addColumn<bool>("orders");
        QTest::addColumn<QStringList>("lines");  // of the message a touch shows
        QTest::addColumn<QString>("notice");     // the notice a touch shows again
        QTest::newRow("no imported order") << false
                                           << QStringList{"오늘 작업지시가 없습니다.", "세절일자를 확인하여 주십시오."}
                                           << "";
        QTest::newRow("stock ran short") << true << QStringList() << "사용하려는 물품이 부족합니다.";
    }
    void disabledSaveTellsWhy()
    {
        QFETCH(bool, orders);
        QFETCH(QStringList, lines);
        QFETCH(QString, notice);
        devices(QStringLiteral("/nonexistent/scale"), QStringLiteral("/nonexistent/reader"));
        RfidUse = "N";
        if (!orders)
            QVERIFY(TestSupport::exec("DELETE FROM plnt100 WHERE pum_cd = '04'"));
        auto f = open();
        QCOMPARE(f->Orders.isEmpty(), !orders);
        if (orders) {
            // "101" is completed to TagA, whose 3 kg is below the 5.00 base.
            DialogScript::answer(TagA.right(3));  // 3 kg for a 5 kg piece
            QTest::mouseClick(f->Panel5, Qt::LeftButton);
            QTRY_COMPARE(f->SubMealPanel->text(), QStringLiteral("3.00"));
        }
        QVERIFY(!f->btnSavePrint->isEnabled());
        // The notice is hidden first, so that the touch is seen to show it again.
        f->pnRmk->hide();
        DialogScript::clearShown();
        QTest::mouseClick(f->btnSavePrint, Qt::LeftButton);
        // The no-order case shows its two-line message. The short-stock case shows no message,
        // only the notice.
        QCOMPARE(DialogScript::shownLines(), lines);
        QCOMPARE(f->pnRmk->isVisible(), !notice.isEmpty());
        if (!notice.isEmpty())
            QCOMPARE(f->pnRmk->text(), notice);
        QCOMPARE(TestSupport::scalar("SELECT COUNT(*) FROM plnt121").toInt(), 0);
        DialogScript::answer(QStringLiteral("1"));
        f->close();
    }

    // An order without output item is not taken; the office terminal deletes an order without output.
    void orderWithoutItemAndDelete()
    {
        devices(QStringLiteral("/nonexistent/scale"), QStringLiteral("/nonexistent/reader"));
        RfidUse = "N";
        TraceUse = "N";
        auto f = open();
        DialogScript::clearShown();
        // Row 1 is the 143199 order, which has no plntdaecd row and so no output item.
        QTest::mouseClick(f->Rgrd->viewport(), Qt::LeftButton, {}, f->Rgrd->visualItemRect(f->Rgrd->item(1, 1)).center());
        QCOMPARE(DialogScript::shownLines(),
                 (QStringList{"품코드가 매칭되는 품목이 등록되지 않았습니다.", "품코드매칭을 먼저 하십시오."}));
        f->close();

        WorkLine = "1";
        auto office = open();
        QVERIFY(office->Excel_Out->isVisible());
        // The list to a sheet: eight columns of every listed order, the blue band over A1 to Z1.
        QTemporaryDir sheets;
        QStringList opened;
        Spreadsheet::setFolder(sheets.path());
        Spreadsheet::setOpener([&opened](const QString &path) {
            opened << path;
            return true;
        });
        QTest::mouseClick(office->Excel_Out, Qt::LeftButton);
        Spreadsheet::setOpener({});
        Spreadsheet::setFolder(QString());
        QCOMPARE(opened.size(), 1);
        const XlsxReadBack x = XlsxReadBack::read(opened.first());
        QVERIFY2(x.ok, qPrintable(x.error));
        // Header row of the eight columns, then the first order with its item's livestock name,
        // grade 2, weight 20, worked 0 and the order's class_cd.
        QCOMPARE(x.row(1), (QStringList{"축종", "품명", "작업여부", "등급", "구분", "중량", "작업중량", "수입유통식별번호"}));
        QCOMPARE(x.row(2), (QStringList{"수입소", "수입 우둔(중등)", "미작업", "2", "냉동", "20", "0", "ORDER-CLASS"}));
        QCOMPARE(x.row(3).value(1), QStringLiteral("수입 목심"));
        // Row 4 is empty: only the two listed orders are written, not the grid's empty row.
        QVERIFY(x.row(4).isEmpty());
        // A fill on Z1 shows that the band spans the whole of A1 to Z1.
        QCOMPARE(x.format("Z1").fill, QStringLiteral("FF0000FF"));
        // Without the office password set, the delete is refused.
        DialogScript::clearShown();
        // "ANYTHING" answers the password prompt. With no office password set it fails, and all 4
        // orders remain.
        DialogScript::answer(QStringLiteral("ANYTHING"));
        office->Rgrd->setCurrentCell(0, 1);
        Q_EMIT office->Rgrd->cellDoubleClicked(0, 1);
        QVERIFY2(DialogScript::shownLines().contains(QStringLiteral("비밀번호 오류")), qPrintable(DialogScript::shownLines().join("/")));
        QCOMPARE(TestSupport::scalar("SELECT COUNT(*) FROM plnt100").toInt(), 4);
        // With the password (typed in lower case) and Yes, the line is deleted and the list refilled.
        QString err;
        // The password is stored in capitals and accepted when typed in lower case. The second
        // answer "1" confirms the delete.
        QVERIFY(SetOfficePassword(Db::connection(), QStringLiteral("KALVOROFFICE1"), &err));
        DialogScript::answer(QStringLiteral("kalvoroffice1"));
        DialogScript::answer(QStringLiteral("1"));
        office->Rgrd->setCurrentCell(0, 1);
        Q_EMIT office->Rgrd->cellDoubleClicked(0, 1);
        QCOMPARE(TestSupport::scalar("SELECT COUNT(*) FROM plnt100").toInt(), 3);
        // Two grid rows remain: the one order still listed and the empty row.
        QCOMPARE(office->Rgrd->rowCount(), 2);
        office->close();
    }
};

QTEST_MAIN(TestSoldierPieceImport)
#include "tst_soldier_piece_import.moc"
