// One carcass on one station, from the central server's download to its shipment, through the main menu and the
// screens' widgets as the README's walk does it: the bundled central-server double's plant for today's date, the
// tag reader on a real port, weights typed on the keypads, labels to a file and read back for the scanner.
#include "../exchange/CentralServerDouble.h"
#include "PtyPair.h"
#include "TestSupport.h"
#include "app/MainF.h"
#include "app/ScreenRegistry.h"
#include "common/DMF.h"
#include "common/Dialogs.h"
#include "common/GradBtn.h"
#include "common/ScanEntry.h"
#include "common/SetupItem.h"
#include "common/TouchPanel.h"
#include "cutting/CuttingStation.h"
#include "deboning/OrderF.h"
#include "deboning/Order_Complete.h"
#include "deboning/Soldier_OrderF.h"
#include "deboning/Soldier_StripF.h"
#include "exchange/Atmi.h"
#include "exchange/DownLoad.h"
#include "packing/BoxPacking.h"
#include "packing/WholeSaleForm.h"
#include "platform/SerialPort.h"

#include <QCheckBox>
#include <QFile>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTableWidget>
#include <QtTest>

namespace {
QString today() { return QDate::currentDate().toString(QStringLiteral("yyyyMMdd")); }
const QString CarcassTag = QStringLiteral("1859000000101");
const QString CrateTag = QStringLiteral("1859000000201");

QByteArray tagFrame(const QString &tag) { return ">1T3800" + tag.toLatin1().toHex() + "\r\n"; }

void clickMenu(TfrmMain *m, const char *item)
{
    TouchPanel *p = m->menuItem(QLatin1String(item));
    QVERIFY2(p && p->isEnabled(), item);
    QTest::mouseClick(p, Qt::LeftButton);
}

// The work screen the menu opened last (an MDI child of the main form).
template <class T>
T *screen(TfrmMain *m)
{
    for (QMdiSubWindow *sw : m->mdiArea->subWindowList(QMdiArea::StackingOrder))
        if (auto *s = qobject_cast<T *>(sw->widget()))
            return s;
    return nullptr;
}

void clickCell(QTableWidget *g, int r, int c)
{
    g->setCurrentCell(r, c);
    QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, g->visualRect(g->model()->index(r, c)).center());
}

// The 24-digit barcodes of the label job the printer file holds, in order.
QStringList labelBarcodes(const QString &file)
{
    QFile f(file);
    QStringList out;
    if (!f.open(QIODevice::ReadOnly))
        return out;
    const QString text = QString::fromLatin1(f.readAll());
    static const QRegularExpression code(QStringLiteral("\\^FD(\\d{24})\\^FS"));
    for (auto m = code.globalMatch(text); m.hasNext();)
        out << m.next().captured(1);
    return out;
}

QString shown() { return DialogScript::shownLines().join(QStringLiteral(" / ")); }
}

class TestMainRoad : public QObject {
    Q_OBJECT
    QTemporaryDir dir;
    CentralServerDouble server;

    QString plant() const { return QStringLiteral(QT_TESTCASE_SOURCEDIR "/doubles/centralserver/plant"); }
    QString labels() const { return dir.filePath(QStringLiteral("label.zpl")); }

private Q_SLOTS:
    void initTestCase_data() { TestSupport::addEngineRows(); }
    void init()
    {
        KALVOR_TEST_INIT();
        ScreenRegistry::reset();
        tpend();
    }
    void cleanup()
    {
        server.stop();
        tpend();
        ScreenRegistry::reset();
    }

    void oneCarcassFromDownloadToShipment()
    {
        QFETCH_GLOBAL(QString, engine);
        TestSupport::PtyPair reader;
        QVERIFY2(reader.ok(), qPrintable(reader.error()));
        // The station folder as the README sets it up: every menu item (line 0), the tag reader on COM2,
        // traceability on; labels go to a file.
        TestSupport::useProgramFolder(dir.path(),
                                      QStringLiteral("[작업라인]\nLINE=0\n[RFID]\nUse=Y\n[이력제]\n사용=Y\n[DEVICES]\n"
                                                     "COM2=%1\n[RFID ComPort]\nPort=COM2\n")
                                          .arg(reader.programEnd())
                                          .toUtf8(),
                                      true);
        TestSupport::Station station(engine, QStringLiteral("0"));
        QVERIFY2(station.ok(), qPrintable(station.error()));
        TfrmMain *m = station.main();
        m->resize(1024, 768);
        m->show();
        RfidUse = QStringLiteral("Y");
        TraceUse = QStringLiteral("Y");
        QVERIFY2(server.startForStation(plant(), dir.filePath(QStringLiteral("tmax.env"))), qPrintable(server.error()));

        // 1. 자료받기 on the office line: every kind of today from the double.
        WorkLine = QStringLiteral("1");
        DialogScript::act([](QDialog *d) {
            auto *f = static_cast<TfrmCommDown *>(d);
            for (QCheckBox *b : f->findChildren<QCheckBox *>())
                b->setChecked(true);
            QTest::mouseClick(f->DataDownLoad, Qt::LeftButton);
            QTest::mouseClick(f->btnClose, Qt::LeftButton);
        });
        clickMenu(m, "btnCommDownLoad");
        WorkLine = QStringLiteral("0");
        QCOMPARE(shown(), QStringLiteral("자료받기가 완료되었습니다. / "));
        DialogScript::clearShown();
        QCOMPARE(TestSupport::rows("SELECT mp_ymd, mp_no, product, item_cd FROM plnt100 ORDER BY mp_no"),
                 (QStringList{today() + "|1|01|100001", today() + "|2|02|113001"}));
        // A consistent plant: every mapped item and every ordered item is an applicable item.
        QCOMPARE(TestSupport::scalar("SELECT COUNT(*) FROM plntdaecd d WHERE NOT EXISTS (SELECT 1 FROM plntitem i"
                                     " WHERE i.cd_item = d.item_cd AND i.ds_apply = 'Y')").toInt(), 0);
        QCOMPARE(TestSupport::scalar("SELECT COUNT(*) FROM plnt100 o WHERE NOT EXISTS (SELECT 1 FROM plntitem i"
                                     " WHERE i.cd_item = o.item_cd AND i.ds_apply = 'Y')").toInt(), 0);
        QCOMPARE(TestSupport::scalar("SELECT COUNT(*) FROM plntmeatin WHERE buy_ymd = :d", {{"d", today()}}).toInt(), 1);

        // 2. 설정: three 5 kg pieces a box, 0.2 kg over-weight, shelf life (by touch on the keypad).
        DialogScript::act([](QDialog *d) {
            auto *f = static_cast<TfrmSetupItem *>(d);
            for (int i = 0; i < 3; ++i)
                f->Cow01[size_t(i)]->setValueText(QStringLiteral("5"));
            DialogScript::answer(QStringLiteral("10"));
            QTest::mouseClick(f->btnCold, Qt::LeftButton);
            DialogScript::answer(QStringLiteral("365"));
            QTest::mouseClick(f->btnFreeze, Qt::LeftButton);
            f->edtWt->setValueText(QStringLiteral("0.2"));
            f->edtWt1->setValueText(QStringLiteral("0.5"));
            QTest::mouseClick(f->btnSavePrint, Qt::LeftButton);
        });
        clickMenu(m, "btnItem_Match");
        QCOMPARE(shown(), QStringLiteral("10 / 365"));  // the keypad's entries, no message

        // 3. 발골작업: the carcass gets its tag from the reader.
        clickMenu(m, "btnOrder");
        auto *orders = screen<TfrmOrderF>(m);
        QVERIFY(orders);
        QTRY_VERIFY(orders->ComPortTAG->Connected());
        QCOMPARE(TestSupport::column(orders->Rgrd, TfrmOrderF::C_Livestock).value(0), QStringLiteral("한우"));
        clickCell(orders->Rgrd, 0, 1);
        reader.read(24);  // the reader's start commands
        QVERIFY(reader.write(tagFrame(CarcassTag)));
        QTRY_COMPARE(TestSupport::scalar("SELECT COUNT(*) FROM plnt101 WHERE tag_no = :t", {{"t", CarcassTag}}).toInt(), 1);
        QTest::mouseClick(orders->btnClose, Qt::LeftButton);
        QTRY_VERIFY(!screen<TfrmOrderF>(m));

        // 4. 발골완료: the carcass's LOT goes in work.
        clickMenu(m, "btnOrder_Complete");
        auto *complete = screen<TfrmOrder_Complete>(m);
        QVERIFY(complete);
        clickCell(complete->Rgrd, 0, 1);
        DialogScript::answer(QStringLiteral("1"));
        QTest::mouseClick(complete->btnContinue, Qt::LeftButton);
        QCOMPARE(TestSupport::scalar("SELECT work_yn FROM plnt100 WHERE mp_no = 1").toString(), QStringLiteral("P"));
        QTest::mouseClick(complete->btnClose, Qt::LeftButton);
        QTRY_VERIFY(!screen<TfrmOrder_Complete>(m));

        // 5. 군납발골: one crate of the 군납 part under its own TAG (typed on the TAG번호 keypad).
        clickMenu(m, "btnSoldier_Order");
        auto *soldierOrders = screen<TfrmSoldier_OrderF>(m);
        QVERIFY(soldierOrders);
        soldierOrders->Rgrd->setCurrentCell(0, 0);
        QTest::mouseClick(soldierOrders->btnStrip, Qt::LeftButton);
        auto *strip = screen<TfrmSoldier_StripF>(m);
        QVERIFY2(strip, qPrintable(shown()));
        QVERIFY(strip->btnCategory[1]->isChecked());
        QCOMPARE(strip->edtItemCd->text(), QStringLiteral("113001"));
        DialogScript::answer(QStringLiteral("15.6"));
        QTest::mouseClick(strip->btWt, Qt::LeftButton);
        DialogScript::answer(CrateTag.right(3));
        QTest::mouseClick(strip->Panel14, Qt::LeftButton);
        QCOMPARE(strip->TagNo_Edit->text(), CrateTag);
        DialogScript::clearShown();
        QTest::mouseClick(strip->btnSavePrint, Qt::LeftButton);
        QCOMPARE(shown(), QString());
        QCOMPARE(TestSupport::rows("SELECT bar_gubun, item_cd, qty_item FROM plnt110 WHERE barcode = '" + CrateTag + "'"),
                 QStringList{"04|113001|15.6"});
        DialogScript::answer(QStringLiteral("1"));
        QTest::mouseClick(strip->btnClose, Qt::LeftButton);
        QTRY_VERIFY(!screen<TfrmSoldier_StripF>(m));
        QTest::mouseClick(soldierOrders->btnClose, Qt::LeftButton);
        QTRY_VERIFY(!screen<TfrmSoldier_OrderF>(m));

        // 6. 군납세절(국내): the crate taken in by its TAG, three pieces cut and labelled.
        clickMenu(m, "btnSoldier_Piece");
        auto *cutting = screen<TfrmCuttingStation>(m);
        QVERIFY(cutting);
        QCOMPARE(cutting->Order.mp_no, 2);
        {
            // The walk-through in the docs names what the station shows here.
            QFile walk(QStringLiteral(KALVOR_SOURCE_DIR "/docs/trying-it-out.md"));
            QVERIFY(walk.open(QIODevice::ReadOnly));
            const QString shows = QStringLiteral("기본중량 shows %1 and 초과중량 %2 ")
                                      .arg(cutting->pnBaseWt->text().trimmed(), cutting->pnBaseWt_Over->text());
            QVERIFY2(QString::fromUtf8(walk.readAll()).simplified().contains(shows), qPrintable(shows));
        }
        DialogScript::clearShown();
        cutting->TagNo_Panel->setText(CrateTag);
        QTest::keyClick(cutting->TagNo_Panel, Qt::Key_Return);
        QCOMPARE(TestSupport::rows("SELECT bar_gubun, item_cd, qty_use FROM plnt111"), QStringList{"06|113001|15.6"});
        // Each save prints its label (the file holds the last job); the scanner reads the barcode off it.
        QStringList pieces;
        for (const char *w : {"5.05", "5.10", "5.00"}) {
            DialogScript::answer(QString::fromLatin1(w));
            QTest::mouseClick(cutting->btWt, Qt::LeftButton);
            DialogScript::clearShown();
            QTest::mouseClick(cutting->btnSavePrint, Qt::LeftButton);
            QCOMPARE(shown(), QString());
            pieces << labelBarcodes(labels()).value(0);
        }
        QCOMPARE(TestSupport::rows("SELECT barcode, item_cd FROM plnt121 ORDER BY chop_seq1"),
                 (QStringList{pieces[0] + "|214001", pieces[1] + "|214001", pieces[2] + "|214001"}));
        DialogScript::answer(QStringLiteral("1"));
        QTest::mouseClick(cutting->SpeedButton1, Qt::LeftButton);
        QTRY_VERIFY(!screen<TfrmCuttingStation>(m));

        // 7. 군납포장/밴딩: the three labels scanned into one box, saved with its label.
        clickMenu(m, "btnSoldier_Pack");
        auto *pack = screen<TfrmBoxPacking>(m);
        QVERIFY(pack);
        QVERIFY(pack->Wet_Chk->isChecked());
        DialogScript::clearShown();
        for (const QString &p : pieces)
            ScanEntry::type(pack->edtBarcd, p);
        QCOMPARE(shown(), QString());
        QTest::mouseClick(pack->btnSavePrint, Qt::LeftButton);
        QCOMPARE(shown(), QString());
        const QString box = labelBarcodes(labels()).value(0);
        QVERIFY(!pieces.contains(box));
        QCOMPARE(TestSupport::rows("SELECT bar_gubun, item_cd, work_count FROM plnt122 WHERE box_barcode = '" + box + "'"),
                 QStringList{"07|214001|3"});
        DialogScript::answer(QStringLiteral("1"));
        QTest::mouseClick(pack->btnClose, Qt::LeftButton);
        QTRY_VERIFY(!screen<TfrmBoxPacking>(m));

        // 8. 군납출고: the box shipped to the military customer.
        clickMenu(m, "btnSolidier_wholesale");
        auto *ship = screen<TWholeSaleForm>(m);
        QVERIFY(ship);
        DialogScript::answer(QStringLiteral("2000001"));
        QTest::mouseClick(ship->Panel7, Qt::LeftButton);
        QCOMPARE(ship->edtcust_nm->text(), QStringLiteral("국군복지단"));
        DialogScript::clearShown();
        ScanEntry::type(ship->edtBarcd, box);
        QVERIFY2(!shown().contains(QStringLiteral("없습니다")), qPrintable(shown()));
        QCOMPARE(TestSupport::rows("SELECT out_yn FROM plnt122 WHERE box_barcode = '" + box + "'"), QStringList{"Y"});
        QCOMPARE(TestSupport::rows("SELECT DISTINCT delivery_yn FROM plnt121"), QStringList{"Y"});
        QCOMPARE(TestSupport::rows("SELECT barcode, cust_cd, item_cd FROM plnt140"),
                 QStringList{box + "|2000001|214001"});
        QTest::mouseClick(ship->btnClose, Qt::LeftButton);
    }
};

QTEST_MAIN(TestMainRoad)
#include "tst_mainroad.moc"
