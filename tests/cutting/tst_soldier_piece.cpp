// The domestic and the rib cutting stations driven through their widgets on both engines with a scale on a real
// port: their order lists, the production order across saves, the pinned row they share, the office delete
// and the domestic list's sheet.
#include "PtyPair.h"
#include "TestSupport.h"
#include "XlsxReadBack.h"
#include "common/DMF.h"
#include "common/Dialogs.h"
#include "common/GradBtn.h"
#include "common/OfficePassword.h"
#include "common/Paths.h"
#include "common/TouchPanel.h"
#include "cutting/Soldier_Piece.h"
#include "cutting/Soldier_Rib_Piece.h"
#include "platform/Database.h"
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

using TestSupport::column;

namespace {
QByteArray scaleFrame(const char *value) { return QByteArray("ST,GS,   +") + value + " kg\r\n"; }
QString today() { return QDate::currentDate().toString(QStringLiteral("yyyyMMdd")); }

QString readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}
}

class TestSoldierPiece : public QObject {
    Q_OBJECT
    std::unique_ptr<TestSupport::ScopedDatabase> db;
    QTemporaryDir dir;

    void devices(const QString &scale)
    {
        TestSupport::writeFile(dir.filePath("Kalvor.ini"),
                               QStringLiteral("[DEVICES]\nCOM1=%1\n[Weight ComPort]\nPort=COM1\nSpeed=9600\n").arg(scale).toUtf8());
    }
    template <class T> std::unique_ptr<T> open(int menuMode)
    {
        ScreenMode = menuMode;
        auto f = std::make_unique<T>();
        f->setAttribute(Qt::WA_DeleteOnClose, false);
        f->resize(1024, 700);
        f->show();
        return f;
    }
    static void click(QTableWidget *g, int row)
    {
        QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, g->visualItemRect(g->item(row, 1)).center());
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
        WorkLine = "10";
        TraceUse = "N";
        ProdOrderUse = "N";
        ImportWork = "Y";
        RfidUse = "N";
        // Listed out of key order on purpose; 7-3 has no output item.
        QVERIFY(TestSupport::exec(
            "INSERT INTO plnt100 (coop, mp_ymd, mp_no, mp_seq, bill_gbn, pum_cd, pum_cd1, item_cd, item_nm, grade,"
            " product, ice_cd, cnt_item, weg_item, lot_ymd_no, work_yn) VALUES"
            " ('1859', :d, 8, 1, '1', '01', '', '113001', '한우 우둔(중등)', '2', '02', '2', 4, 20, 'LOT-8', 'N'),"
            " ('1859', :d, 7, 3, '1', '01', '', '113099', '한우 목심', '2', '02', '2', 4, 20, '', 'N'),"
            " ('1859', :d, 7, 2, '1', '01', '', '113001', '한우 우둔(중등)', '2', '02', '2', 4, 30, 'LOT-7', 'N'),"
            " ('1859', :d, 7, 5, '1', '04', '', '143142', '수입 우둔(중등)', '2', '02', '2', 4, 20, '', 'N'),"
            " ('1859', :d, 9, 1, '1', '01', '', '313001', '한우 갈비', '2', '02', '2', 3, 30, 'LOT-R', 'N'),"
            " ('1859', :d, 9, 2, '1', '01', '', '313002', '한우 사골', '2', '02', '2', 3, 60, '', 'N'),"
            " ('1859', :d, 9, 3, '1', '01', '', '313003', '돼지 갈비', '2', '02', '2', 3, 30, '', 'N')",
            {{"d", today()}}));
        QVERIFY(TestSupport::exec(
            "INSERT INTO plntitem (ds_gubun, cd_item, nm_item_s, nm_item_l, nm_livestock, ds_apply) VALUES"
            " ('1', '113001', '우둔', '한우 우둔(중등)', '한우', 'Y'), ('1', '113099', '목심', '한우 목심', '한우', 'Y'), ('1', '214001', '우둔', '한우우둔 중등', '', 'Y'),"
            " ('1', '313001', '갈비', '한우 갈비', '한우', 'Y'), ('1', '233001', '갈비', '갈비 정육', '', 'Y'),"
            " ('1', '313002', '사골', '한우 사골', '한우', 'Y'), ('1', '533002', '사골', '사골 뼈', '', 'Y')"));
        QVERIFY(TestSupport::exec("INSERT INTO plntdaecd (dae_cd, dae_no, item_cd, dae_gubun) VALUES"
                                  " ('113001', '1', '214001', '2'), ('313001', '1', '533002', '5'),"
                                  " ('313001', '2', '233001', '2'), ('313002', '1', '533002', '5')"));
        QVERIFY(TestSupport::exec("INSERT INTO plntcomm (ds_head, cd_head, nm_head_l, remark1, remark2, remark3, remark4)"
                                  " VALUES ('60', '2', '2', '', '', '', ''), ('90', '01', '', '5', '5.5', '5.8', ''),"
                                  " ('90', '05', '', '8', '9', '', ''), ('92', '01', '0.20', '', '', '', ''),"
                                  " ('92', '02', '0.50', '', '', '', ''), ('91', '02', '365', '', '', '', ''),"
                                  " ('09', '01', '소', '', '', '', '')"));
    }
    void cleanup()
    {
        db.reset();
        SetProgramDir(QString());
    }

    // Domestic: beef orders in key order, cut on the scale; each save moves the production order one place on
    // (three pieces a box here) and the base weight to the next step. The mode set by the menu later changes
    // nothing on the open station.
    void domesticCutsInProductionOrder()
    {
        TestSupport::PtyPair scale;
        QVERIFY2(scale.ok(), qPrintable(scale.error()));
        devices(scale.programEnd());
        // Opened while the menu's mode says rib: the domestic station works in beef mode all the same.
        auto f = open<TfrmSoldier_Piece>(2);
        QVERIFY(f->ComPortWt->Connected());
        QCOMPARE(f->objectName(), QStringLiteral("frmSoldier_Piece"));
        QCOMPARE(f->windowTitle(), QStringLiteral("군납세절작업"));
        QCOMPARE(column(f->Rgrd, 1), (QStringList{"한우 우둔(중등)", "한우 목심", "한우 우둔(중등)", ""}));
        QCOMPARE(column(f->Rgrd, 24), (QStringList{"2", "3", "1", ""}));
        QCOMPARE(f->Rgrd->item(0, 25)->text(), QStringLiteral("LOT-7"));
        QCOMPARE(f->Rgrd->item(0, 23)->text(), QStringLiteral("214001"));
        QCOMPARE(f->pnBaseWt_Over->text(), QStringLiteral("0.20"));
        QCOMPARE(f->Order.mp_seq, 2);
        QCOMPARE(QStringLiteral("%1-%2-%3 %4").arg(f->workl1).arg(f->workl2).arg(f->workl3, f->pnBaseWt->text()),
                 QStringLiteral("1-1-B  5.00"));
        QVERIFY(f->btnSavePrint->isEnabled());

        const QStringList weights{"0005.10", "0005.60", "0005.90", "0005.05"};
        QStringList after;
        for (const QString &w : weights) {
            QSignalSpy rx(f->ComPortWt, &SerialPort::RxChar);
            QVERIFY(scale.write(scaleFrame(w.toLatin1().constData())));
            QTRY_COMPARE(f->edtWt->text(), QString::number(w.toDouble(), 'f', 2));
            DialogScript::clearShown();
            QTest::mouseClick(f->btnSavePrint, Qt::LeftButton);
            QVERIFY2(DialogScript::shown().isEmpty(), qPrintable(DialogScript::shownLines().join(" / ")));
            after << QStringLiteral("%1-%2 %3").arg(f->workl1).arg(f->workl2).arg(f->pnBaseWt->text());
        }
        QCOMPARE(after, (QStringList{"1-2  5.50", "1-3  5.80", "2-1  5.00", "2-2  5.50"}));
        QCOMPARE(TestSupport::rows("SELECT bar_gubun, item_cd, workl1, workl2, workl3 FROM plnt121 ORDER BY chop_seq1"),
                 (QStringList{"06|214001|1|1|B", "06|214001|1|2|B", "06|214001|1|3|B", "06|214001|2|1|B"}));
        QCOMPARE(f->Rgrd->item(0, 7)->text(), QStringLiteral("21.30"));
        f->close();
    }

    // An order without an output item is selected by no path: not by a click, not when it is the pinned row at
    // activation.
    void orderWithoutOutputItem()
    {
        devices(QStringLiteral("/nonexistent/scale"));
        PinnedRow = -1;
        auto f = open<TfrmSoldier_Piece>(1);
        QCOMPARE(f->Order.mp_seq, 2);
        DialogScript::clearShown();
        click(f->Rgrd, 1);
        QCOMPARE(DialogScript::shownLines(),
                 (QStringList{"품코드가 매칭되는 품목이 등록되지 않았습니다.", "품코드매칭을 먼저 하십시오."}));
        QCOMPARE(f->Order.mp_seq, 2);
        // Paging moves the row without selecting its order.
        QTest::mouseClick(f->btnNext, Qt::LeftButton);
        QCOMPARE(f->Rgrd->currentRow(), 2);
        QTest::mouseClick(f->btnPre, Qt::LeftButton);
        QCOMPARE(f->Rgrd->currentRow(), 1);
        QCOMPARE(f->Order.mp_seq, 2);
        QTest::mouseClick(f->WorkLine_Set, Qt::LeftButton);
        f->close();
        f.reset();
        DialogScript::clearShown();
        auto again = open<TfrmSoldier_Piece>(1);
        QCOMPARE(again->Rgrd->currentRow(), 1);
        QCOMPARE(again->Order.mp_seq, 0);
        QVERIFY(!again->btnSavePrint->isEnabled());
        QVERIFY2(DialogScript::shownLines().contains(QStringLiteral("품코드가 매칭되는 품목이 등록되지 않았습니다.")),
                 qPrintable(DialogScript::shownLines().join(" / ")));
        QTest::mouseClick(again->WorkLine_Set, Qt::LeftButton);
        again->close();
    }

    // Rib: rib and bone orders only; the marrow bone's fixed 15 kg step; no closing question; the pin set on one
    // station is the pin of the other.
    void ribStationAndSharedPin()
    {
        TestSupport::PtyPair scale;
        QVERIFY2(scale.ok(), qPrintable(scale.error()));
        devices(scale.programEnd());
        auto rib = open<TfrmSoldier_Rib_Piece>(1);
        QCOMPARE(rib->objectName(), QStringLiteral("frmSoldier_Rib_Piece"));
        QCOMPARE(rib->windowTitle(), QStringLiteral("군납갈비세절작업"));
        QVERIFY(!rib->SpeedButton3->isVisible());
        QCOMPARE(rib->Panel5->text(), QStringLiteral("바코드번호"));
        QCOMPARE(column(rib->Rgrd, 1), (QStringList{"한우 갈비", "한우 사골", ""}));
        QCOMPARE(column(rib->Rgrd, 23), (QStringList{"233001", "533002", ""}));
        QCOMPARE(rib->pnBaseWt_Over->text(), QStringLiteral("0.50"));
        QCOMPARE(QStringLiteral("%1-%2-%3 %4").arg(rib->workl1).arg(rib->workl2).arg(rib->workl3, rib->pnBaseWt->text()),
                 QStringLiteral("1-1-F  8.00"));
        QVERIFY(scale.write(scaleFrame("0008.20")));
        QTRY_COMPARE(rib->edtWt->text(), QStringLiteral("8.20"));
        QTest::mouseClick(rib->btnSavePrint, Qt::LeftButton);
        QCOMPARE(TestSupport::rows("SELECT bar_gubun, item_cd, workl1, workl2, workl3 FROM plnt121"),
                 QStringList{"08|233001|1|1|F"});
        QCOMPARE(rib->pnBaseWt->text(), QStringLiteral(" 9.00"));
        QCOMPARE(rib->Rgrd->item(0, 7)->text(), QStringLiteral("8.00"));

        // Marrow bone: every piece opens a box at 15 kg.
        click(rib->Rgrd, 1);
        QCOMPARE(QStringLiteral("%1-%2 %3").arg(rib->workl1).arg(rib->workl2).arg(rib->pnBaseWt->text()),
                 QStringLiteral("1-1 15.00"));
        QVERIFY(scale.write(scaleFrame("0015.30")));
        QTRY_COMPARE(rib->edtWt->text(), QStringLiteral("15.30"));
        QTest::mouseClick(rib->btnSavePrint, Qt::LeftButton);
        QCOMPARE(QStringLiteral("%1-%2 %3").arg(rib->workl1).arg(rib->workl2).arg(rib->pnBaseWt->text()),
                 QStringLiteral("2-1 15.00"));

        // Lines "2" to "9" in character order do not save.
        WorkLine = "31";
        QVERIFY(scale.write(scaleFrame("0015.10")));
        QTRY_COMPARE(rib->edtWt->text(), QStringLiteral("15.10"));
        QTest::mouseClick(rib->btnSavePrint, Qt::LeftButton);
        QCOMPARE(TestSupport::scalar("SELECT COUNT(*) FROM plnt121").toInt(), 2);
        WorkLine = "10";

        // The pin set here holds on the domestic station too.
        QTest::mouseClick(rib->WorkLine_Set, Qt::LeftButton);
        QVERIFY(readFile(dir.filePath("Kalvor.ini")).contains(QStringLiteral("NO=1")));
        DialogScript::clearShown();
        rib->close();
        QVERIFY(DialogScript::shown().isEmpty());
        QVERIFY(!rib->isVisible());
        rib.reset();
        auto domestic = open<TfrmSoldier_Piece>(1);
        QCOMPARE(domestic->Rgrd->currentRow(), 1);
        QCOMPARE(domestic->WorkLine_Set->text(), QStringLiteral("라인설정취소"));
        click(domestic->Rgrd, 0);
        QCOMPARE(domestic->Rgrd->currentRow(), 1);
        QTest::mouseClick(domestic->WorkLine_Set, Qt::LeftButton);
        QCOMPARE(PinnedRow, -1);
        DialogScript::answer(QStringLiteral("1"));
        domestic->close();
    }

    // With traceability on an order needs input stock before a piece can be saved, except government purchase,
    // which also takes the box-weight steps of kind 02.
    void stockNeededExceptGovernmentPurchase()
    {
        devices(QStringLiteral("/nonexistent/scale"));
        TraceUse = "Y";
        QVERIFY(TestSupport::exec(
            "INSERT INTO plnt100 (coop, mp_ymd, mp_no, mp_seq, bill_gbn, pum_cd, item_cd, item_nm, grade, product, ice_cd,"
            " weg_item, work_yn) VALUES ('1859', :d, 7, 6, '1', '01', '113005', '정부수매원료육(중)', '2', '02', '2', 40,"
            " 'N')",
            {{"d", today()}}));
        QVERIFY(TestSupport::exec("INSERT INTO plntitem (ds_gubun, cd_item, nm_item_s, nm_item_l, nm_livestock, ds_apply)"
                                  " VALUES ('1', '113005', '원료육', '정부수매원료육(중)', '한우', 'Y'),"
                                  " ('1', '214005', '원료육', '정부 중등 정육', '', 'Y')"));
        QVERIFY(TestSupport::exec("INSERT INTO plntdaecd (dae_cd, dae_no, item_cd, dae_gubun) VALUES"
                                  " ('113005', '1', '214005', '2')"));
        QVERIFY(TestSupport::exec("INSERT INTO plntcomm (ds_head, cd_head, remark1, remark2, remark3, remark4)"
                                  " VALUES ('90', '02', '4', '4.5', '', '')"));
        auto f = open<TfrmSoldier_Piece>(1);
        QCOMPARE(f->Order.mp_seq, 2);
        QVERIFY(f->pnRmk->isVisible());
        QCOMPARE(f->pnRmk->text(), QStringLiteral("사용하려는 물품이 없습니다."));
        QVERIFY(!f->btnSavePrint->isEnabled());
        QCOMPARE(f->Rgrd->item(2, 23)->text(), QStringLiteral("214005"));
        click(f->Rgrd, 2);
        QCOMPARE(f->Order.mp_seq, 6);
        QVERIFY(f->btnSavePrint->isEnabled());
        QCOMPARE(f->pnBaseWt->text(), QStringLiteral(" 4.00"));
        DialogScript::answer(QStringLiteral("1"));
        f->close();
    }

    // By-product mode: the rib scale still sets the weight, the domestic one does not; the rib station stops the
    // notice timer still running from the stock notice, so its standing notice stays.
    void scaleDuringByProduct_data()
    {
        QTest::addColumn<bool>("rib");
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("weight");  // after a scale frame of 3.40 kg
        QTest::addColumn<bool>("noticeStays");
        QTest::newRow("domestic") << false << "214001" << "0" << false;
        QTest::newRow("rib") << true << "533002" << "3.40" << true;
    }
    void scaleDuringByProduct()
    {
        QFETCH(bool, rib);
        QFETCH(QString, item);
        QFETCH(QString, weight);
        QFETCH(bool, noticeStays);
        TraceUse = "Y";
        TestSupport::PtyPair scale;
        QVERIFY2(scale.ok(), qPrintable(scale.error()));
        devices(scale.programEnd());
        std::unique_ptr<TfrmCuttingStation> f;
        if (rib)
            f = open<TfrmSoldier_Rib_Piece>(2);
        else
            f = open<TfrmSoldier_Piece>(1);
        QCOMPARE(f->pnRmk->text(), QStringLiteral("사용하려는 물품이 없습니다."));
        DialogScript::answer(item);
        QTest::mouseClick(f->btn05, Qt::LeftButton);
        QCOMPARE(f->btn05_Item_Nm->toolTip(), item);
        QCOMPARE(f->pnRmk->text(), QStringLiteral("부산물을 작업하는 중입니다...."));
        QVERIFY(!f->Panel2->isEnabled());
        QSignalSpy rx(f->ComPortWt, &SerialPort::RxChar);
        QVERIFY(scale.write(scaleFrame("0003.40")));
        QTRY_VERIFY(rx.count() > 0);
        QTest::qWait(2300);  // past the notice timer's first tick
        QCOMPARE(f->edtWt->text(), weight);
        QCOMPARE(f->pnRmk->isVisible(), noticeStays);
        DialogScript::answer(QStringLiteral("1"));
        f->close();
    }

    // What each work line allows on the two stations.
    void workLines_data()
    {
        QTest::addColumn<bool>("rib");
        QTest::addColumn<QString>("line");
        QTest::addColumn<bool>("scaleTried");
        QTest::addColumn<bool>("exported");
        QTest::addColumn<bool>("byProduct");
        QTest::addColumn<QString>("labels");  // label copies after typing 3 on the label-count keypad
        QTest::newRow("domestic 1") << false << "1" << true << true << true << "3";
        QTest::newRow("domestic 22") << false << "22" << false << false << true << "3";
        QTest::newRow("domestic 31") << false << "31" << true << false << false << "1";
        QTest::newRow("domestic 310") << false << "310" << true << false << false << "1";
        QTest::newRow("domestic 37") << false << "37" << true << false << true << "1";
        QTest::newRow("rib 1") << true << "1" << true << false << true << "1";
        QTest::newRow("rib 23") << true << "23" << false << false << true << "1";
        QTest::newRow("rib 31") << true << "31" << true << false << true << "1";
    }
    void workLines()
    {
        QFETCH(bool, rib);
        QFETCH(QString, line);
        QFETCH(bool, scaleTried);
        QFETCH(bool, exported);
        QFETCH(bool, byProduct);
        QFETCH(QString, labels);
        devices(QStringLiteral("/nonexistent/scale"));
        WorkLine = line;
        DialogScript::clearShown();
        std::unique_ptr<TfrmCuttingStation> f;
        if (rib)
            f = open<TfrmSoldier_Rib_Piece>(2);
        else
            f = open<TfrmSoldier_Piece>(1);
        QCOMPARE(DialogScript::shownLines().contains(QStringLiteral("저울 Com Port를 확인하십시요!")), scaleTried);
        QCOMPARE(f->Excel_Out->isVisible(), exported);
        QCOMPARE(f->btn05->isEnabled(), byProduct);
        DialogScript::answer(QStringLiteral("3"));
        QTest::mouseClick(f->btnPrnCnt, Qt::LeftButton);
        QCOMPARE(f->edtPrnCnt->text(), labels);
        DialogScript::start();
        DialogScript::answer(QStringLiteral("1"));
        f->close();
    }

    // On a 1024 x 768 station, inside the main form's frame, every control of both stations lies on the screen.
    void fitTheStation()
    {
        devices(QStringLiteral("/nonexistent/scale"));
        WorkLine = "1";
        std::unique_ptr<TfrmCuttingStation> stations[] = {open<TfrmSoldier_Piece>(1), open<TfrmSoldier_Rib_Piece>(2)};
        for (auto &f : stations) {
            f->resize(1010, 640);
            QCoreApplication::processEvents();
            QVERIFY(f->minimumSizeHint().width() <= 1010 && f->minimumSizeHint().height() <= 640);
            QStringList outside;
            for (QWidget *w : f->findChildren<QWidget *>()) {
                if (!w->isVisibleTo(f.get()) || !(qobject_cast<QAbstractButton *>(w) || qobject_cast<QLineEdit *>(w)))
                    continue;
                const QRect r(w->mapTo(f.get(), QPoint(0, 0)), w->size());
                if (!f->rect().contains(r) || r.height() < 40)
                    outside << w->objectName();
            }
            QVERIFY2(outside.isEmpty(), qPrintable(f->objectName() + ": " + outside.join(' ')));
            DialogScript::answer(QStringLiteral("1"));
            f->close();
        }
    }

    // Values never set in 설정 (box-weight steps, over-weight tolerance, shelf-life days, or none of them on a fresh
    // database): the save is refused with its first line as before and a second line that names the setting to
    // make; nothing is saved.
    void settingsNeverMadeAreNamed_data()
    {
        QTest::addColumn<QString>("heads");  // plntcomm heads removed
        QTest::addColumn<QString>("base");
        QTest::addColumn<QStringList>("lines");
        const QString window = QStringLiteral("중량이 모자라거나 초과하였습니다!!");
        QTest::newRow("box-weight steps") << "90" << " 0.00"
                                          << QStringList{window, "설정에서 한우-세절순서 박스중량을 입력하십시오."};
        QTest::newRow("tolerance") << "92" << " 5.00" << QStringList{window, "설정에서 초과중량을 입력하십시오."};
        QTest::newRow("shelf life") << "91" << " 5.00"
                                    << QStringList{"유통기한이 제조일자보다 앞섭니다.", "설정에서 냉동 유통기한(일)을 입력하십시오."};
        QTest::newRow("fresh database") << "90,91,92" << " 0.00"
                                        << QStringList{window, "설정에서 한우-세절순서 박스중량을 입력하십시오."};
    }
    void settingsNeverMadeAreNamed()
    {
        QFETCH(QString, heads);
        QFETCH(QString, base);
        QFETCH(QStringList, lines);
        devices(QStringLiteral("/nonexistent/scale"));
        for (const QString &h : heads.split(','))
            QVERIFY(TestSupport::exec("DELETE FROM plntcomm WHERE ds_head = :h", {{"h", h}}));
        auto f = open<TfrmSoldier_Piece>(1);
        QCOMPARE(f->pnBaseWt->text(), base);
        DialogScript::answer(QStringLiteral("5.10"));
        QTest::mouseClick(f->btWt, Qt::LeftButton);
        QCOMPARE(f->edtWt->text(), QStringLiteral("5.10"));
        DialogScript::clearShown();
        QTest::mouseClick(f->btnSavePrint, Qt::LeftButton);
        QCOMPARE(DialogScript::shownLines(), lines);
        QCOMPARE(TestSupport::scalar("SELECT COUNT(*) FROM plnt121").toInt(), 0);
        f->close();
    }

    // Without an order picked the station shows no base weight (the rib station's steps are all 0 here), and
    // 저장/라벨지 on the list's empty row says that an order must be picked; nothing is saved.
    void noOrderPicked_data()
    {
        QTest::addColumn<bool>("rib");
        QTest::newRow("domestic") << false;
        QTest::newRow("rib") << true;
    }
    void noOrderPicked()
    {
        QFETCH(bool, rib);
        devices(QStringLiteral("/nonexistent/scale"));
        QVERIFY(TestSupport::exec("DELETE FROM plntcomm WHERE ds_head = '90'"));
        // The day's orders stand on another day until the station is open.
        QVERIFY(TestSupport::exec("UPDATE plnt100 SET mp_ymd = '20000101'"));
        std::unique_ptr<TfrmCuttingStation> f;
        if (rib)
            f = open<TfrmSoldier_Rib_Piece>(2);
        else
            f = open<TfrmSoldier_Piece>(1);
        QVERIFY(f->Orders.isEmpty());
        QCOMPARE(f->pnBaseWt->text(), QString());

        // Orders come; the empty row below them is picked.
        QVERIFY(TestSupport::exec("UPDATE plnt100 SET mp_ymd = :d", {{"d", today()}}));
        f->DispPlnt100();
        QVERIFY(!f->Orders.isEmpty());
        const int empty = f->Rgrd->rowCount() - 1;
        QCOMPARE(empty, int(f->Orders.size()));
        QTest::mouseClick(f->Rgrd->viewport(), Qt::LeftButton, {},
                          f->Rgrd->visualRect(f->Rgrd->model()->index(empty, 1)).center());
        QCOMPARE(f->Rgrd->currentRow(), empty);
        DialogScript::answer(QStringLiteral("5.10"));
        QTest::mouseClick(f->btWt, Qt::LeftButton);
        DialogScript::clearShown();
        f->btnSavePrint->setEnabled(true);
        QTest::mouseClick(f->btnSavePrint, Qt::LeftButton);
        QCOMPARE(DialogScript::shownLines(), (QStringList{"선택된 작업지시가 없습니다.", "작업지시를 먼저 선택하여 주십시오."}));
        QCOMPARE(TestSupport::scalar("SELECT COUNT(*) FROM plnt121").toInt(), 0);
        f->close();
    }

    // 저장/라벨지 disabled looks so (grey), and a touch on it says why: no order on the day (a fresh database, a day
    // without orders of the station's kind, another day picked in 세절일자) says the day has none, rather than asking
    // to pick one; no input stock shows the stock notice again. Nothing is saved.
    void disabledSaveTellsWhy_data()
    {
        QTest::addColumn<bool>("rib");
        QTest::addColumn<QString>("why");
        QTest::addColumn<QStringList>("lines");  // of the message a touch shows
        QTest::addColumn<QString>("notice");     // the notice a touch shows again
        const QStringList noOrder{"오늘 작업지시가 없습니다.", "세절일자를 확인하여 주십시오."};
        const QStringList noOrderYesterday{QDate::currentDate().addDays(-1).toString("yyyy-MM-dd")
                                               + " 작업지시가 없습니다.",
                                           "세절일자를 확인하여 주십시오."};
        QTest::newRow("domestic, no order") << false << "no order" << noOrder << "";
        QTest::newRow("rib, no order") << true << "no order" << noOrder << "";
        QTest::newRow("domestic, day before picked") << false << "day before" << noOrderYesterday << "";
        QTest::newRow("domestic, no stock") << false << "no stock" << QStringList() << "사용하려는 물품이 없습니다.";
        QTest::newRow("rib, no stock") << true << "no stock" << QStringList() << "사용하려는 물품이 없습니다.";
    }
    void disabledSaveTellsWhy()
    {
        QFETCH(bool, rib);
        QFETCH(QString, why);
        QFETCH(QStringList, lines);
        QFETCH(QString, notice);
        devices(QStringLiteral("/nonexistent/scale"));
        if (why == QLatin1String("no order"))
            QVERIFY(TestSupport::exec(rib ? "DELETE FROM plnt100 WHERE item_nm LIKE '%갈비%' OR item_nm LIKE '%사골%'"
                                          : "DELETE FROM plnt100 WHERE item_nm NOT LIKE '%갈비%'"));
        else
            TraceUse = "Y";
        std::unique_ptr<TfrmCuttingStation> f;
        if (rib)
            f = open<TfrmSoldier_Rib_Piece>(2);
        else
            f = open<TfrmSoldier_Piece>(1);
        QCOMPARE(f->Orders.isEmpty(), why == QLatin1String("no order"));
        if (why == QLatin1String("day before")) {
            f->edtMpYmd->setDate(QDate::currentDate().addDays(-1));
            QVERIFY(f->Orders.isEmpty());
        }
        QVERIFY(!f->btnSavePrint->isEnabled());
        const QImage look = f->btnSavePrint->grab().toImage();
        const QColor middle = look.pixelColor(look.width() / 4, look.height() / 2);
        QVERIFY2(middle.red() == middle.green() && middle.green() == middle.blue(), qPrintable(middle.name()));
        f->pnRmk->hide();
        DialogScript::clearShown();
        QTest::mouseClick(f->btnSavePrint, Qt::LeftButton);
        QCOMPARE(DialogScript::shownLines(), lines);
        QCOMPARE(f->pnRmk->isVisible(), !notice.isEmpty());
        if (!notice.isEmpty())
            QCOMPARE(f->pnRmk->text(), notice);
        QCOMPARE(TestSupport::scalar("SELECT COUNT(*) FROM plnt121").toInt(), 0);
        DialogScript::answer(QStringLiteral("1"));
        f->close();
    }

    // Rib base-weight keypad: typing the weight shown remembers it; a lower weight typed afterwards gives way to
    // the remembered one at the next order selection, once.
    void ribRemembersTheBaseWeight()
    {
        devices(QStringLiteral("/nonexistent/scale"));
        auto f = open<TfrmSoldier_Rib_Piece>(2);
        QCOMPARE(f->pnBaseWt->text(), QStringLiteral(" 8.00"));
        QVERIFY(f->Product_Count_Chk->isEnabled());
        f->Product_Count_Chk->click();
        QVERIFY(!f->Product_Count_Chk->isChecked());
        const QList<QPair<QString, QString>> steps = {{"8", " 8.00"}, {"6.5", " 6.50"}};
        for (const auto &s : steps) {
            DialogScript::answer(s.first);
            QTest::mouseClick(f->pnBaseWt, Qt::LeftButton);
            QCOMPARE(f->pnBaseWt->text(), s.second);
        }
        click(f->Rgrd, 0);
        QCOMPARE(f->pnBaseWt->text(), QStringLiteral(" 8.00"));
        DialogScript::answer(QStringLiteral("6.5"));
        QTest::mouseClick(f->pnBaseWt, Qt::LeftButton);
        click(f->Rgrd, 0);
        QCOMPARE(f->pnBaseWt->text(), QStringLiteral(" 6.50"));
        f->close();
    }

    // Office terminal: the domestic list to a sheet, and the delete of an order without output behind the
    // office password.
    void officeExportAndDelete()
    {
        devices(QStringLiteral("/nonexistent/scale"));
        WorkLine = "1";
        QVERIFY(TestSupport::exec("INSERT INTO plnt121 (coop, chop_ymd, chop_no, chop_seq, chop_seq1, work_line,"
                                  " bill_gbn, bar_gubun, work_qty) VALUES ('1859', :d, 7, 2, 1, 31, '1', '06', 5.1)",
                                  {{"d", today()}}));
        auto f = open<TfrmSoldier_Piece>(1);
        QVERIFY(f->Excel_Out->isVisible());
        QTemporaryDir sheets;
        QStringList opened;
        Spreadsheet::setFolder(sheets.path());
        Spreadsheet::setOpener([&opened](const QString &path) {
            opened << path;
            return true;
        });
        QTest::mouseClick(f->Excel_Out, Qt::LeftButton);
        Spreadsheet::setOpener({});
        Spreadsheet::setFolder(QString());
        QCOMPARE(opened.size(), 1);
        const XlsxReadBack x = XlsxReadBack::read(opened.first());
        QVERIFY2(x.ok, qPrintable(x.error));
        QCOMPARE(x.row(1), (QStringList{"축종", "품명", "작업여부", "등급", "구분", "중량", "작업중량", "LOT 번호"}));
        QCOMPARE(x.row(2), (QStringList{"한우", "한우 우둔(중등)", "미작업", "2", "냉동", "30", "5.1", "LOT-7"}));
        QCOMPARE(x.row(4).value(7), QStringLiteral("LOT-8"));
        QVERIFY(x.row(5).isEmpty());

        QString err;
        QVERIFY(SetOfficePassword(Db::connection(), QStringLiteral("KALVOROFFICE1"), &err));
        // An order with output is not offered for deletion.
        DialogScript::clearShown();
        f->Rgrd->setCurrentCell(0, 1);
        Q_EMIT f->Rgrd->cellDoubleClicked(0, 1);
        QVERIFY(DialogScript::shown().isEmpty());
        // A wrong password deletes nothing; the right one and Yes delete the line.
        DialogScript::answer(QStringLiteral("WRONG"));
        f->Rgrd->setCurrentCell(2, 1);
        Q_EMIT f->Rgrd->cellDoubleClicked(2, 1);
        QVERIFY(DialogScript::shownLines().contains(QStringLiteral("비밀번호 오류")));
        QCOMPARE(TestSupport::scalar("SELECT COUNT(*) FROM plnt100").toInt(), 7);
        DialogScript::answer(QStringLiteral("kalvoroffice1"));
        DialogScript::answer(QStringLiteral("1"));
        f->Rgrd->setCurrentCell(2, 1);
        Q_EMIT f->Rgrd->cellDoubleClicked(2, 1);
        QCOMPARE(TestSupport::rows("SELECT mp_no, mp_seq FROM plnt100 WHERE pum_cd = '01' AND item_nm LIKE '%우둔%'"
                                   " ORDER BY mp_no"),
                 QStringList{"7|2"});
        QCOMPARE(f->Rgrd->rowCount(), 3);
        DialogScript::answer(QStringLiteral("1"));
        f->close();
    }
};

QTEST_MAIN(TestSoldierPiece)
#include "tst_soldier_piece.moc"
