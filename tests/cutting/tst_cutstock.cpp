// The domestic and rib cutting stations with traceability on, driven through their widgets on both engines with
// a scale on a real port: parts taken in as input stock by TAG or barcode, the refusals, pieces cut oldest first
// across stock rows with their consumption record, a piece the stock cannot cover, the government-purchase
// label and the order state; the labels read back from the printer port.
#include "PtyPair.h"
#include "TestSupport.h"
#include "ZplImage.h"
#include "common/DMF.h"
#include "common/Dialogs.h"
#include "common/ErrCMDlg.h"
#include "common/GradBtn.h"
#include "common/LabelPrint.h"
#include "common/Paths.h"
#include "common/ScanEntry.h"
#include "common/TouchPanel.h"
#include "cutting/ImportPieceSave.h"
#include "cutting/Soldier_Piece.h"
#include "cutting/Soldier_Rib_Piece.h"
#include "platform/Database.h"
#include "platform/SerialPort.h"

#include <QDateEdit>
#include <QProcess>
#include <QPushButton>
#include <QTimer>
#include <QLabel>
#include <QLineEdit>
#include <QTableWidget>
#include <QtTest>

namespace {
QByteArray scaleFrame(const char *value) { return QByteArray("ST,GS,   +") + value + " kg\r\n"; }
QString today() { return QDate::currentDate().toString(QStringLiteral("yyyyMMdd")); }

// A part record that a station may take in.
void part(const QString &barcode, int seq, const char *kind, const char *item, const char *qty, const char *classCd,
          const char *grade = "")
{
    QVERIFY(TestSupport::exec(
        "INSERT INTO plnt110 (coop, mp_ymd, mp_no, mp_seq, mp_seq1, bill_gbn, item_cd, barcode, pum_cd, qty_item,"
        " ice_cd, limit_day, limit_ymd, class_cd, bar_gubun, work_yn, bal_ymd, grade) VALUES ('1859', '20240102', 5000,"
        " :seq, 1, '1', :item, :barcode, '01', :q, '2', 365, :limit, :class, :kind, 'N', :bal, :grade)",
        {{"seq", seq}, {"item", item}, {"barcode", barcode}, {"q", qty}, {"class", classCd}, {"kind", kind},
         {"grade", grade}, {"bal", QDate::currentDate().addDays(-1).toString("yyyyMMdd")},
         {"limit", QDate::currentDate().addDays(363).toString("yyyyMMdd")}}));
}

// What the last label printed: its barcode, its identification text and its trace names (each name box read back
// by comparing it with fresh drawings of the names that may stand there; "?" for none of them).
struct PrintedLabel {
    bool ok = false;
    QString barcode;
    QStringList wide;   // the texts of the wide boxes that match one of the candidates
    QStringList names;  // the trace names, in print order
};
PrintedLabel printedLabel(const QString &file, const QStringList &candidates)
{
    PrintedLabel out;
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return out;
    const Zpl::Job job = Zpl::parse(QString::fromLatin1(f.readAll()).trimmed());
    if (!job.ok)
        return out;
    out.ok = true;
    out.barcode = job.barcodes.value(0).data;
    auto drawn = [](const QString &text, LabelBox box, int size) {
        return TextToGraphicHex(LabelBoxWidth(box), LabelGraphicHeight, QStringLiteral("굴림체"), size, true, text,
                                LabelBoxBytesPerRow(box));
    };
    for (const Zpl::Placement &p : job.placements) {
        const Zpl::Graphic g = job.graphics.value(p.name);
        if (g.bytesPerRow == LabelBoxBytesPerRow(LabelBox::Name)) {
            QString name = QStringLiteral("?");
            for (const QString &c : candidates)
                if (g.hex == drawn(c, LabelBox::Name, 12))
                    name = c;
            out.names << name;
        } else if (g.bytesPerRow == LabelBoxBytesPerRow(LabelBox::Wide)) {
            for (const QString &c : candidates)
                if (g.hex == drawn(c, LabelBox::Wide, 36))
                    out.wide << c;
        }
    }
    return out;
}
}

class TestCutStock : public QObject {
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
    QString printerFile() const { return dir.filePath(QStringLiteral("label.zpl")); }
    static void click(QTableWidget *g, int row)
    {
        QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, g->visualItemRect(g->item(row, 1)).center());
    }
    template <class T> static void typeCode(T *f, const QString &code)
    {
        f->TagNo_Panel->setText(code);
        QTest::keyClick(f->TagNo_Panel, Qt::Key_Return);
    }
    static QStringList stock()
    {
        return TestSupport::rows("SELECT in_no, barcode, bar_gubun, qty_use, work_yn, class_cd FROM plnt111 ORDER BY in_no");
    }

private Q_SLOTS:
    void initTestCase_data() { TestSupport::addEngineRows(); }
    void init()
    {
        KALVOR_TEST_INIT();
        QFETCH_GLOBAL(QString, engine);
        db = std::make_unique<TestSupport::ScopedDatabase>(engine);
        QVERIFY2(db->ok(), qPrintable(db->error()));
        SetProgramDir(dir.path());
        TestSupport::writeFile(dir.filePath("CONFIG.INI"),
                               QStringLiteral("[LPT]\nUSE=%1\n").arg(dir.filePath("label.zpl")).toUtf8());
        Coop = "1859";
        UserId = "1001";
        WorkLine = "10";
        TraceUse = "Y";
        GradeUpper = "NO";
        LabelExtra = "YES";
        BizNo.clear();
        ProdOrderUse = "N";
        ImportWork = "N";
        RfidUse = "N";
        QVERIFY(TestSupport::exec(
            "INSERT INTO plnt100 (coop, mp_ymd, mp_no, mp_seq, bill_gbn, pum_cd, pum_cd1, item_cd, item_nm, grade,"
            " product, ice_cd, cnt_item, weg_item, lot_ymd_no, class_cd, butcher_nm, work_yn) VALUES"
            " ('1859', :d, 8, 1, '1', '01', '', '113001', '한우 우둔(중등)', '2', '02', '2', 4, 20, 'LOT-ORDER', '', '', 'N'),"
            " ('1859', :d, 9, 1, '1', '01', '', '313001', '한우 갈비', '2', '02', '2', 3, 30, 'LOT-R', '', '', 'N')",
            {{"d", today()}}));
        QVERIFY(TestSupport::exec(
            "INSERT INTO plntitem (ds_gubun, cd_item, nm_item_s, nm_item_l, nm_livestock, ds_apply) VALUES"
            " ('1', '113001', '우둔', '한우 우둔(중등)', '한우', 'Y'), ('1', '214001', '우둔', '한우우둔 중등', '', 'Y'),"
            " ('1', '313001', '갈비', '한우 갈비', '한우', 'Y'), ('1', '233001', '갈비', '갈비 정육', '', 'Y'),"
            " ('1', '113002', '우둔', '정부수매 우둔', '한우', 'Y'), ('1', '213993', '우둔', '정부수매 우둔 중등', '', 'Y')"));
        QVERIFY(TestSupport::exec("INSERT INTO plntdaecd (dae_cd, dae_no, item_cd, dae_gubun) VALUES"
                                  " ('113001', '1', '214001', '2'), ('313001', '2', '233001', '2'),"
                                  " ('113002', '1', '213993', '2')"));
        QVERIFY(TestSupport::exec("INSERT INTO plntcomm (ds_head, cd_head, nm_head_l, remark1, remark2, remark3, remark4)"
                                  " VALUES ('60', '2', '2', '', '', '', ''), ('90', '05', '', '8', '9', '', ''),"
                                  " ('90', '01', '', '5', '5.5', '5.8', ''), ('90', '02', '', '5', '5', '5', ''),"
                                  " ('92', '01', '0.20', '', '', '', ''), ('92', '02', '0.50', '', '', '', ''),"
                                  " ('91', '02', '365', '', '', '', ''), ('09', '01', '소', '', '', '', '')"));
    }
    void cleanup()
    {
        db.reset();
        SetProgramDir(QString());
    }

    // Domestic: crates taken in by TAG, the refusals, a piece cut from two rows oldest first with its record,
    // the order state, and a piece the stock no longer covers (never stored lighter).
    void domesticOldestFirst()
    {
        const QString tagA = QStringLiteral("1859000000101"), tagB = QStringLiteral("1859000000102"),
                      tagC = QStringLiteral("1859000000103"), tagOther = QStringLiteral("1859000000104");
        part(tagA, 1, "04", "113001", "3", "LOT-8");
        part(tagB, 2, "04", "113001", "4", "LOT-8");
        part(tagC, 3, "13", "113001", "20", "LOT-8");
        part(tagOther, 4, "04", "113099", "10", "LOT-8");
        // Taking a record in writes its used mark and remark only: who changed it last stays.
        QVERIFY(TestSupport::exec("UPDATE plnt110 SET mod_id = 'OFFICE', mod_dt = work_dt"));
        const QString lastChange = "SELECT mp_seq, mod_id, COALESCE(CAST(mod_dt AS TEXT), '') FROM plnt110 ORDER BY mp_seq";
        const QStringList changedBefore = TestSupport::rows(lastChange);
        TestSupport::PtyPair scale;
        QVERIFY2(scale.ok(), qPrintable(scale.error()));
        devices(scale.programEnd());
        auto f = open<TfrmSoldier_Piece>(1);
        QCOMPARE(f->Order.mp_no, 8);
        QCOMPARE(f->pnRmk->text(), QStringLiteral("사용하려는 물품이 없습니다."));
        QVERIFY(!f->btnSavePrint->isEnabled());

        typeCode(f.get(), tagA);
        QCOMPARE(f->SubMealPanel->text(), QStringLiteral("3.00"));
        QVERIFY(!f->btnSavePrint->isEnabled());
        typeCode(f.get(), tagB);
        typeCode(f.get(), tagC);
        QCOMPARE(f->SubMealPanel->text(), QStringLiteral("27.00"));
        QVERIFY(f->btnSavePrint->isEnabled());
        QCOMPARE(stock(), (QStringList{"1|" + tagA + "|06|3|N|LOT-8", "2|" + tagB + "|06|4|N|LOT-8",
                                       "3|" + tagC + "|06|20|N|LOT-8"}));
        QCOMPARE(TestSupport::scalar("SELECT COUNT(*) FROM plnt110 WHERE work_yn = 'Y' AND rmk = '군납세절'").toInt(), 3);
        QCOMPARE(TestSupport::rows(lastChange), changedBefore);

        // Refusals: taken in already (silent), a part of another item, an unknown TAG, a used one.
        const QList<QPair<QString, QStringList>> refusals = {
            {tagA, {}},
            {tagOther, {"기존의 자료와 품코드가 틀린 자료입니다.!!  -- [0001]", "확인하시기 바랍니다."}},
            {"1859000000999", {"TAG번호가 110에 존재하지 않습니다!!  -- [0001]", "전산실로 문의바랍니다!"}},
        };
        for (const auto &r : refusals) {
            DialogScript::clearShown();
            typeCode(f.get(), r.first);
            QCOMPARE(DialogScript::shownLines(), r.second);
            QVERIFY(f->TagNo_Panel->text().isEmpty());
        }
        QCOMPARE(TestSupport::scalar("SELECT COUNT(*) FROM plnt111").toInt(), 3);
        QVERIFY(TestSupport::exec("UPDATE plnt111 SET qty_use = 0, work_yn = 'Y' WHERE in_no = 2"));
        DialogScript::clearShown();
        typeCode(f.get(), tagB);
        QCOMPARE(DialogScript::shownLines(), (QStringList{"이미 사용한 TAG입니다.", "[군납세절] 용으로 사용했습니다."}));
        QVERIFY(TestSupport::exec("UPDATE plnt111 SET qty_use = 4, work_yn = 'N' WHERE in_no = 2"));

        // 5.04 kg: 3 kg from the oldest row and 2.04 kg from the next.
        QVERIFY(scale.write(scaleFrame("0005.04")));
        QTRY_COMPARE(f->edtWt->text(), QStringLiteral("5.04"));
        DialogScript::clearShown();
        QTest::mouseClick(f->btnSavePrint, Qt::LeftButton);
        QVERIFY2(DialogScript::shown().isEmpty(), qPrintable(DialogScript::shownLines().join(" / ")));
        const QString barcode = today().mid(2) + QStringLiteral("0001" "10" "06" "214001" "005" "0");
        QCOMPARE(TestSupport::rows("SELECT barcode, bar_gubun, item_cd, work_qty, real_work_qty, lot_ymd_no, limit_ymd"
                                   " FROM plnt121"),
                 QStringList{barcode + "|06|214001|5|5.04|LOT-8|" + QDate::currentDate().addDays(363).toString("yyyyMMdd")});
        QCOMPARE(stock(), (QStringList{"1|" + tagA + "|06|0|Y|LOT-8", "2|" + tagB + "|06|1.96|N|LOT-8",
                                       "3|" + tagC + "|06|20|N|LOT-8"}));
        QCOMPARE(TestSupport::rows("SELECT chop_seq1, use_seq, in_no, qty_use FROM plnt111_use ORDER BY use_seq"),
                 (QStringList{"1|1|1|3", "1|2|2|2.04"}));
        QCOMPARE(TestSupport::scalar("SELECT work_yn FROM plnt100 WHERE mp_no = 8").toString(), QStringLiteral("P"));
        QCOMPARE(f->SubMealPanel->text(), QStringLiteral("21.96"));

        // Other stations took most of the rest meanwhile: refused, nothing taken, nothing stored.
        QVERIFY(TestSupport::exec("UPDATE plnt111 SET qty_use = 1 WHERE in_no IN (2, 3)"));
        QCOMPARE(f->pnBaseWt->text(), QStringLiteral(" 5.50"));
        QVERIFY(scale.write(scaleFrame("0005.60")));
        QTRY_COMPARE(f->edtWt->text(), QStringLiteral("5.60"));
        DialogScript::clearShown();
        QTest::mouseClick(f->btnSavePrint, Qt::LeftButton);
        QCOMPARE(DialogScript::shownLines(), (QStringList{"재료가 없습니다.", "부족분을 입고해 주십시오."}));
        QCOMPARE(TestSupport::scalar("SELECT COUNT(*) FROM plnt121").toInt(), 1);
        QCOMPARE(TestSupport::rows("SELECT qty_use FROM plnt111 ORDER BY in_no"), (QStringList{"0", "1", "1"}));

        f->close();
    }

    // The station's server session ended while it sat with a weighed piece (the save reads the order line's trace
    // names first): the piece is stored, taken from stock and printed once with no error shown; when the server does
    // not take the station back yet, nothing is stored, taken or printed and the station says why, and the next press
    // saves it once.
    void aSessionTheServerEnded_data() { TestSupport::addEndedSessionRows(); }
    void aSessionTheServerEnded()
    {
        KALVOR_ENDED_SESSION(ended, *db);
        const QString tag = QStringLiteral("1859000000101");
        part(tag, 1, "04", "113001", "20", "LOT-8");
        QFile::remove(printerFile());
        TestSupport::PtyPair scale;
        QVERIFY2(scale.ok(), qPrintable(scale.error()));
        devices(scale.programEnd());
        auto f = open<TfrmSoldier_Piece>(1);
        typeCode(f.get(), tag);
        QVERIFY(f->btnSavePrint->isEnabled());
        QVERIFY(scale.write(scaleFrame("0005.04")));
        QTRY_COMPARE(f->edtWt->text(), QStringLiteral("5.04"));
        DialogScript::clearShown();
        QString err;
        QVERIFY2(ended.end(&err), qPrintable(err));
        QTest::mouseClick(f->btnSavePrint, Qt::LeftButton);
        if (!ended.serverBack()) {
            QVERIFY(!DialogScript::shownLines().isEmpty());
            QCOMPARE(TestSupport::scalar("SELECT COUNT(*) FROM plnt121").toInt(), 0);
            QCOMPARE(stock(), QStringList{"1|" + tag + "|06|20|N|LOT-8"});
            QVERIFY(!QFile::exists(printerFile()));
            QVERIFY(scale.write(scaleFrame("0005.04")));
            QTRY_COMPARE(f->edtWt->text(), QStringLiteral("5.04"));
            DialogScript::clearShown();
            QTest::mouseClick(f->btnSavePrint, Qt::LeftButton);
        }
        QVERIFY2(DialogScript::shown().isEmpty(), qPrintable(DialogScript::shownLines().join(" / ")));
        const QString barcode = today().mid(2) + QStringLiteral("0001" "10" "06" "214001" "005" "0");
        QCOMPARE(TestSupport::rows("SELECT barcode FROM plnt121"), QStringList{barcode});
        QCOMPARE(stock(), QStringList{"1|" + tag + "|06|14.96|N|LOT-8"});
        const PrintedLabel label = printedLabel(printerFile(), {});
        QVERIFY(label.ok);
        QCOMPARE(label.barcode, barcode);
        f->close();
    }

    // A government-purchase order cuts without stock; its piece's trace comes from the order line, its label
    // carries "정부수매육" and the single trace name "별도표시".
    void governmentPurchase()
    {
        QVERIFY(TestSupport::exec("UPDATE plnt100 SET item_cd = '113002', item_nm = '정부수매원료육(중)', butcher_nm = 'C01'"
                                  " WHERE mp_no = 8"));
        QVERIFY(TestSupport::exec("INSERT INTO plntcust (cust_cd, cust_nm, cust_key) VALUES ('C01', '새뫼도축장', '1')"));
        TestSupport::PtyPair scale;
        QVERIFY2(scale.ok(), qPrintable(scale.error()));
        devices(scale.programEnd());
        auto f = open<TfrmSoldier_Piece>(1);
        QVERIFY(f->btnSavePrint->isEnabled());
        QVERIFY(scale.write(scaleFrame("0005.00")));
        QTRY_COMPARE(f->edtWt->text(), QStringLiteral("5.00"));
        DialogScript::clearShown();
        QTest::mouseClick(f->btnSavePrint, Qt::LeftButton);
        QVERIFY2(DialogScript::shown().isEmpty(), qPrintable(DialogScript::shownLines().join(" / ")));
        QCOMPARE(TestSupport::rows("SELECT item_cd, real_work_qty, lot_ymd_no, butcher_nm FROM plnt121"),
                 QStringList{"213993|5|LOT-ORDER|새뫼도축장"});
        QCOMPARE(TestSupport::scalar("SELECT COUNT(*) FROM plnt111_use").toInt(), 0);
        const PrintedLabel l = printedLabel(printerFile(), {"정부수매육", "LOT-ORDER", "별도표시", "새뫼도축장"});
        QVERIFY(l.ok);
        QCOMPARE(l.barcode, TestSupport::scalar("SELECT barcode FROM plnt121").toString());
        QCOMPARE(l.wide, QStringList{"정부수매육"});
        QCOMPARE(l.names, QStringList{"별도표시"});
        // An order the first piece fills keeps the state of the first evaluation.
        QVERIFY(TestSupport::exec("UPDATE plnt100 SET weg_item = 10, work_yn = 'N' WHERE mp_no = 8"));
        f->RgrdClick();
        QVERIFY(scale.write(scaleFrame("0005.00")));
        QTRY_COMPARE(f->edtWt->text(), QStringLiteral("5.00"));
        QTest::mouseClick(f->btnSavePrint, Qt::LeftButton);
        QCOMPARE(TestSupport::scalar("SELECT work_yn FROM plnt100 WHERE mp_no = 8").toString(), QStringLiteral("P"));
        // Over the ordered weight: refused.
        QVERIFY(scale.write(scaleFrame("0005.10")));
        QTRY_COMPARE(f->edtWt->text(), QStringLiteral("5.10"));
        DialogScript::clearShown();
        QTest::mouseClick(f->btnSavePrint, Qt::LeftButton);
        QCOMPARE(DialogScript::shownLines(), (QStringList{"작업지시중량을 초과하였습니다.", "확인바랍니다."}));
        QCOMPARE(TestSupport::scalar("SELECT COUNT(*) FROM plnt121").toInt(), 2);
        f->close();
    }

    // A cutting order of purchased stock (113011): its labels name the slaughterhouses of the purchase batch the
    // order was filled from (the latest earlier batch of its supplier and item that weighs the ordered weight). The
    // order list keeps the names for the selected order across the save's reloads; any other reload looks them up
    // again.
    void purchaseTraceNames()
    {
        QVERIFY(TestSupport::exec("UPDATE plnt100 SET item_cd = '113011', cust_cd = 'S01' WHERE mp_no = 8"));
        QVERIFY(TestSupport::exec("INSERT INTO plntitem (ds_gubun, cd_item, nm_item_s, nm_item_l, nm_livestock, ds_apply)"
                                  " VALUES ('1', '113011', '우둔', '한우 우둔(중등)', '한우', 'Y')"));
        QVERIFY(TestSupport::exec("INSERT INTO plntdaecd (dae_cd, dae_no, item_cd, dae_gubun) VALUES"
                                  " ('113011', '1', '214001', '2')"));
        // Batch 1000 of 2024-01-05 weighs 20 kg (the order's weight); the later one 15 kg, another supplier's 20 kg.
        QVERIFY(TestSupport::exec(
            "INSERT INTO plnt105 (coop, buy_ymd, buy_no, buy_seq, bill_gbn, barcode, cust_cd, item_cd, weg_item,"
            " butcher_nm, work_no) VALUES"
            " ('1859', '20240105', 1000, 1, '1', 'B1', 'S01', '113011', 8, '남부도축장', 1),"
            " ('1859', '20240105', 1000, 2, '1', 'B2', 'S01', '113011', 12, '북부도축장', 1),"
            " ('1859', '20240106', 1000, 1, '1', 'B3', 'S01', '113011', 15, '동부도축장', 1),"
            " ('1859', '20240106', 1001, 2, '1', 'B4', 'S02', '113011', 20, '서부도축장', 1)"));
        const QString tag = QStringLiteral("1859000000201");
        part(tag, 1, "04", "113011", "30", "LOT-8", "2");
        TestSupport::PtyPair scale;
        QVERIFY2(scale.ok(), qPrintable(scale.error()));
        devices(scale.programEnd());
        auto f = open<TfrmSoldier_Piece>(1);
        QCOMPARE(f->Order.mp_no, 8);
        typeCode(f.get(), tag);
        QVERIFY(f->btnSavePrint->isEnabled());
        const QStringList candidates{"남부도축장", "북부도축장", "동부도축장", "서부도축장", "바뀐도축장", "LOT-8"};
        auto save = [&](const char *frame, const QString &shown) {
            QVERIFY(scale.write(scaleFrame(frame)));
            QTRY_COMPARE(f->edtWt->text(), shown);
            DialogScript::clearShown();
            QTest::mouseClick(f->btnSavePrint, Qt::LeftButton);
            QVERIFY2(DialogScript::shown().isEmpty(), qPrintable(DialogScript::shownLines().join(" / ")));
        };

        save("0005.04", "5.04");
        PrintedLabel l = printedLabel(printerFile(), candidates);
        QVERIFY(l.ok);
        QCOMPARE(l.barcode, TestSupport::scalar("SELECT barcode FROM plnt121 WHERE chop_seq1 = 1").toString());
        QCOMPARE(l.wide, QStringList{"LOT-8"});
        QCOMPARE(l.names, (QStringList{"남부도축장", "북부도축장"}));
        QCOMPARE(f->Rgrd->item(0, TfrmCuttingStation::cTraceCount)->text(), QStringLiteral("1"));
        QCOMPARE(f->Rgrd->item(0, TfrmCuttingStation::cTraceNames)->text(), QStringLiteral("남부도축장/북부도축장"));

        // The batch's names change: the next piece of the order prints the kept names.
        QVERIFY(TestSupport::exec("UPDATE plnt105 SET butcher_nm = '바뀐도축장'"));
        save("0005.54", "5.54");
        l = printedLabel(printerFile(), candidates);
        QCOMPARE(l.barcode, TestSupport::scalar("SELECT barcode FROM plnt121 WHERE chop_seq1 = 2").toString());
        QCOMPARE(l.names, (QStringList{"남부도축장", "북부도축장"}));

        // Another date and back: the list is read again without the names, and the next label looks them up.
        f->edtMpYmd->setDate(QDate::currentDate().addDays(1));
        f->edtMpYmd->setDate(QDate::currentDate());
        QCOMPARE(f->Rgrd->item(0, TfrmCuttingStation::cTraceCount)->text(), QString());
        click(f->Rgrd, 0);
        save("0005.84", "5.84");
        l = printedLabel(printerFile(), candidates);
        QCOMPARE(l.barcode, TestSupport::scalar("SELECT barcode FROM plnt121 WHERE chop_seq1 = 3").toString());
        QCOMPARE(l.names, QStringList{"바뀐도축장"});
        QCOMPARE(f->Rgrd->item(0, TfrmCuttingStation::cTraceNames)->text(), QStringLiteral("바뀐도축장"));

        // No batch weighs the order's weight: no names, and none are looked for again while the order stays.
        QVERIFY(TestSupport::exec("UPDATE plnt100 SET weg_item = 35 WHERE mp_no = 8"));
        f->edtMpYmd->setDate(QDate::currentDate().addDays(1));
        f->edtMpYmd->setDate(QDate::currentDate());
        click(f->Rgrd, 0);
        save("0005.04", "5.04");
        l = printedLabel(printerFile(), candidates);
        QCOMPARE(l.barcode, TestSupport::scalar("SELECT barcode FROM plnt121 WHERE chop_seq1 = 4").toString());
        QCOMPARE(l.wide, QStringList{"LOT-8"});
        QCOMPARE(l.names, QStringList{});
        QCOMPARE(f->Rgrd->item(0, TfrmCuttingStation::cTraceCount)->text(), QStringLiteral("-1"));
        QVERIFY(TestSupport::exec("UPDATE plnt105 SET weg_item = 27 WHERE buy_seq = 2 AND buy_ymd = '20240105'"));
        save("0005.54", "5.54");
        QCOMPARE(printedLabel(printerFile(), candidates).names, QStringList{});
        f->close();
    }

    // By-products of the domestic station cut without stock: a "잡육" piece may pass the ordered weight and
    // carries the order's LOT (with the grade digit when the upper grade is kept apart) and the order line's trace;
    // another by-product carries neither. The labels print what the rows hold.
    void domesticByProducts_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("weight");     // typed on the keypad
        QTest::addColumn<QString>("gradeUpper");
        QTest::addColumn<QString>("row");        // item|work_qty|real_work_qty|lot_ymd_no|butcher_nm
        QTest::addColumn<QStringList>("wide");   // identification printed
        QTest::addColumn<QStringList>("names");  // trace names printed
        QTest::addColumn<QStringList>("shown");  // after the save: the order selected again finds it over-cut
        const QStringList over{"생산량을 초과하였습니다.", "마지막 생산품목을 삭제하여 주십시오."};
        QTest::newRow("scraps past the order") << "514001" << "25.5" << "NO"
                                               << "514001|25.5|25.5|LOT123456789|새뫼도축장"
                                               << QStringList{"LOT123456789"} << QStringList{"새뫼도축장"} << over;
        QTest::newRow("scraps, middle grade digit") << "514001" << "0.8" << "YES"
                                                    << "514001|0.8|0.8|LOT123456749|새뫼도축장"
                                                    << QStringList{"LOT123456749"} << QStringList{"새뫼도축장"}
                                                    << QStringList{};
        QTest::newRow("fat") << "524001" << "0.8" << "YES" << "524001|0.8|0.8||" << QStringList{} << QStringList{}
                             << QStringList{};
    }
    void domesticByProducts()
    {
        QFETCH(QString, item);
        QFETCH(QString, weight);
        QFETCH(QString, gradeUpper);
        QFETCH(QString, row);
        QFETCH(QStringList, wide);
        QFETCH(QStringList, names);
        QFETCH(QStringList, shown);
        GradeUpper = gradeUpper;
        QVERIFY(TestSupport::exec("UPDATE plnt100 SET lot_ymd_no = 'LOT123456789', butcher_nm = 'C01' WHERE mp_no = 8"));
        QVERIFY(TestSupport::exec("INSERT INTO plntcust (cust_cd, cust_nm, cust_key) VALUES ('C01', '새뫼도축장', '1')"));
        QVERIFY(TestSupport::exec("INSERT INTO plntitem (ds_gubun, cd_item, nm_item_s, nm_item_l, nm_livestock, ds_apply)"
                                  " VALUES ('1', '514001', '잡육', '우둔 잡육', '', 'Y'), ('1', '524001', '지방', '우둔 지방', '', 'Y')"));
        QVERIFY(TestSupport::exec("INSERT INTO plntdaecd (dae_cd, dae_no, item_cd, dae_gubun) VALUES"
                                  " ('113001', '2', '514001', '5'), ('113001', '3', '524001', '5')"));
        devices(QStringLiteral("/nonexistent/scale"));
        auto f = open<TfrmSoldier_Piece>(1);
        QCOMPARE(f->Order.mp_no, 8);
        QVERIFY(!f->btnSavePrint->isEnabled());  // no stock for a regular piece
        DialogScript::answer(item);
        QTest::mouseClick(f->btn05, Qt::LeftButton);
        QCOMPARE(f->btn05_Item_Nm->toolTip(), item);
        QVERIFY(f->btnSavePrint->isEnabled());
        DialogScript::answer(weight);
        QTest::mouseClick(f->btWt, Qt::LeftButton);
        DialogScript::clearShown();
        QTest::mouseClick(f->btnSavePrint, Qt::LeftButton);
        QCOMPARE(DialogScript::shownLines(), shown);
        QCOMPARE(TestSupport::rows("SELECT item_cd, work_qty, real_work_qty, lot_ymd_no, butcher_nm FROM plnt121"),
                 QStringList{row});
        QCOMPARE(TestSupport::scalar("SELECT COUNT(*) FROM plnt111_use").toInt(), 0);
        const PrintedLabel l = printedLabel(printerFile(), {"LOT123456789", "LOT123456749", "새뫼도축장"});
        QVERIFY(l.ok);
        QCOMPARE(l.barcode, TestSupport::scalar("SELECT barcode FROM plnt121").toString());
        QCOMPARE(l.wide, wide);
        QCOMPARE(l.names, names);
        DialogScript::answer(QStringLiteral("1"));
        f->close();
    }

    // By-products of the rib station cut without stock: rib ends weigh within the base window and carry the LOT
    // of the line's first open stock row (the order's identification number without one) and the order line's
    // trace; another by-product carries neither and its work weight is the base weight.
    void ribByProducts_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("weight");  // typed on the keypad
        QTest::addColumn<bool>("stocked");    // a rib part of LOT-R taken in first
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<QString>("row");     // item|work_qty|real_work_qty|lot_ymd_no|butcher_nm; empty: none saved
        QTest::addColumn<QStringList>("wide");
        QTest::addColumn<QStringList>("names");
        QTest::newRow("rib ends from the line's stock")
            << "533001" << "8.2" << true << QStringList{} << "533001|8|8.2|LOT-R|새뫼도축장" << QStringList{"LOT-R"}
            << QStringList{"새뫼도축장"};
        QTest::newRow("rib ends without stock") << "533001" << "8.5" << false << QStringList{}
                                                << "533001|8|8.5|ID-R|새뫼도축장" << QStringList{"ID-R"}
                                                << QStringList{"새뫼도축장"};
        QTest::newRow("rib ends outside the window") << "533001" << "0.8" << true
                                                     << QStringList{"중량이 모자라거나 초과하였습니다!!", ""} << ""
                                                     << QStringList{} << QStringList{};
        QTest::newRow("bones") << "533009" << "0.8" << true << QStringList{} << "533009|8|0.8||" << QStringList{}
                               << QStringList{};
    }
    void ribByProducts()
    {
        QFETCH(QString, item);
        QFETCH(QString, weight);
        QFETCH(bool, stocked);
        QFETCH(QStringList, shown);
        QFETCH(QString, row);
        QFETCH(QStringList, wide);
        QFETCH(QStringList, names);
        QVERIFY(TestSupport::exec("UPDATE plnt100 SET class_cd = 'ID-R', butcher_nm = 'C01' WHERE mp_no = 9"));
        QVERIFY(TestSupport::exec("INSERT INTO plntcust (cust_cd, cust_nm, cust_key) VALUES ('C01', '새뫼도축장', '1')"));
        QVERIFY(TestSupport::exec("INSERT INTO plntitem (ds_gubun, cd_item, nm_item_s, nm_item_l, nm_livestock, ds_apply)"
                                  " VALUES ('1', '533001', '마구리', '갈비 마구리', '', 'Y'),"
                                  " ('1', '533009', '뼈', '갈비 뼈', '', 'Y')"));
        QVERIFY(TestSupport::exec("INSERT INTO plntdaecd (dae_cd, dae_no, item_cd, dae_gubun) VALUES"
                                  " ('313001', '3', '533001', '5'), ('313001', '4', '533009', '5')"));
        devices(QStringLiteral("/nonexistent/scale"));
        auto f = open<TfrmSoldier_Rib_Piece>(2);
        QCOMPARE(f->Order.mp_no, 9);
        if (stocked) {
            part(QStringLiteral("RIB-PART-A"), 1, "01", "313001", "6", "LOT-R");
            typeCode(f.get(), QStringLiteral("RIB-PART-A"));
            QCOMPARE(stock().size(), 1);
        }
        DialogScript::answer(item);
        QTest::mouseClick(f->btn05, Qt::LeftButton);
        QCOMPARE(f->btn05_Item_Nm->toolTip(), item);
        QVERIFY(f->btnSavePrint->isEnabled());
        DialogScript::answer(weight);
        QTest::mouseClick(f->btWt, Qt::LeftButton);
        DialogScript::clearShown();
        QTest::mouseClick(f->btnSavePrint, Qt::LeftButton);
        QCOMPARE(DialogScript::shownLines(), shown);
        QCOMPARE(TestSupport::rows("SELECT item_cd, work_qty, real_work_qty, lot_ymd_no, butcher_nm FROM plnt121"),
                 row.isEmpty() ? QStringList{} : QStringList{row});
        QCOMPARE(TestSupport::scalar("SELECT COUNT(*) FROM plnt111_use").toInt(), 0);
        if (stocked)
            QCOMPARE(TestSupport::rows("SELECT qty_use FROM plnt111"), QStringList{"6"});
        if (!row.isEmpty()) {
            const PrintedLabel l = printedLabel(printerFile(), {"LOT-R", "ID-R", "새뫼도축장"});
            QVERIFY(l.ok);
            QCOMPARE(l.barcode, TestSupport::scalar("SELECT barcode FROM plnt121").toString());
            QCOMPARE(l.wide, wide);
            QCOMPARE(l.names, names);
        }
        f->close();
    }

    // Two stations of one line cut one order from the same stock row at once, each on its own connection with its
    // own scale streaming 5.00 kg, until the row runs short: together they cut what the row held in whole pieces,
    // never more; every piece's consumption record sums to its weight and no piece number is shared.
    void twoStationsOneStockRow()
    {
        QFETCH_GLOBAL(QString, engine);
        if (engine != QLatin1String("postgres"))
            QSKIP("stations share a database on PostgreSQL");
        const QString tag = QStringLiteral("1859000000301");
        part(tag, 1, "04", "113001", "42", "LOT-8");
        QVERIFY(TestSupport::exec("UPDATE plnt100 SET weg_item = 100 WHERE mp_no = 8"));
        QVERIFY(TestSupport::exec("UPDATE plntcomm SET remark2 = '5', remark3 = '5' WHERE ds_head = '90' AND cd_head = '01'"));
        TestSupport::PtyPair scaleA, scaleB;
        QVERIFY2(scaleA.ok() && scaleB.ok(), qPrintable(scaleA.error() + scaleB.error()));
        devices(scaleA.programEnd());
        auto a = open<TfrmSoldier_Piece>(1);
        typeCode(a.get(), tag);
        QCOMPARE(a->SubMealPanel->text(), QStringLiteral("42.00"));

        QTemporaryDir other;
        TestSupport::writeFile(other.filePath("Kalvor.ini"),
                               (db->iniDatabaseSection() +
                                QStringLiteral("\n[작업라인]\nLINE=10\n[이력제]\n사용=Y\n[수입]\n작업=N\n[DEVICES]\nCOM1=%1\n"
                                               "[Weight ComPort]\nPort=COM1\nSpeed=9600\n")
                                    .arg(scaleB.programEnd()))
                                   .toUtf8());
        TestSupport::writeFile(other.filePath("CONFIG.INI"),
                               QStringLiteral("[LPT]\nUSE=%1\n").arg(other.filePath("label.zpl")).toUtf8());
        QProcess b;
        b.setProgram(QStringLiteral(KALVOR_BIN_DIR "/tests/cutstation"));
        b.setArguments({"--dir", other.path(), "--user", "1002", "--weight", "5.00", "--pieces", "6"});
        b.setWorkingDirectory(other.path());
        b.start();
        QVERIFY(b.waitForStarted());
        QByteArray said;
        QTRY_VERIFY_WITH_TIMEOUT((said += b.readAllStandardOutput()).contains("READY") || b.state() != QProcess::Running,
                                 60000);
        QVERIFY2(b.state() == QProcess::Running, (said + b.readAllStandardError()).constData());

        // Both scales stream the weight while the stations cut.
        QTimer frames;
        QObject::connect(&frames, &QTimer::timeout, [&] {
            scaleA.write(scaleFrame("0005.00"));
            scaleB.write(scaleFrame("0005.00"));
        });
        frames.start(25);
        DialogScript::clearShown();
        for (int i = 0; i < 6; ++i) {
            QTRY_COMPARE_WITH_TIMEOUT(a->edtWt->text(), QStringLiteral("5.00"), 20000);
            QTest::mouseClick(a->btnSavePrint, Qt::LeftButton);
        }
        QTRY_VERIFY_WITH_TIMEOUT(b.state() == QProcess::NotRunning, 60000);
        frames.stop();
        const QString out = QString::fromUtf8(said + b.readAllStandardOutput());
        QVERIFY2(out.contains(QStringLiteral("DONE")), qPrintable(out));
        QStringList shown = DialogScript::shownLines();
        for (const QString &line : out.split(QLatin1Char('\n')))
            if (line.startsWith(QStringLiteral("SHOWN ")))
                shown << line.mid(6);
        const QStringList allowed{"재료가 없습니다.", "부족분을 입고해 주십시오.", "스캔한 중량이 부족합니다! ",
                                  "창고에서 더 가져오십시오."};
        for (const QString &line : shown)
            QVERIFY2(allowed.contains(line), qPrintable(line));

        // 42 kg: eight pieces of 5 kg, 2 kg left on the row.
        QCOMPARE(TestSupport::rows("SELECT COUNT(*), SUM(real_work_qty), COUNT(DISTINCT chop_seq1), MIN(chop_seq1),"
                                   " MAX(chop_seq1) FROM plnt121"),
                 QStringList{"8|40|8|1|8"});
        QCOMPARE(TestSupport::scalar("SELECT COUNT(DISTINCT user_id) FROM plnt121").toInt(), 2);
        QCOMPARE(stock(), QStringList{"1|" + tag + "|06|2|N|LOT-8"});
        QCOMPARE(TestSupport::rows("SELECT COUNT(*), SUM(qty_use) FROM plnt111_use"), QStringList{"8|40"});
        QCOMPARE(TestSupport::rows("SELECT COUNT(*) FROM plnt121 p WHERE p.real_work_qty <> (SELECT SUM(u.qty_use)"
                                   " FROM plnt111_use u WHERE u.coop = p.coop AND u.chop_ymd = p.chop_ymd"
                                   " AND u.work_line = p.work_line AND u.chop_seq1 = p.chop_seq1)"),
                 QStringList{"0"});
        a->close();
    }

    // Rib: barcodes of rib parts taken in as kind '08', read twice refused with a message, a piece cut from them.
    // A code scanned while the station's own message is open never answers it: the message stays open until it is
    // touched, and the scan is refused with a message of its own, so the operator scans it again and it is taken.
    void aScanTypedIntoTheMessageIsRefused_data()
    {
        QTest::addColumn<bool>("rib");
        QTest::addColumn<QString>("unknown");
        QTest::addColumn<QString>("refused");
        QTest::newRow("domestic") << false << "1859000000999" << "TAG번호가 110에 존재하지 않습니다!!  -- [0001]";
        QTest::newRow("rib") << true << "RIB-UNKNOWN" << "바코드번호가 110에 존재하지 않습니다!!  -- [0001]";
    }
    void aScanTypedIntoTheMessageIsRefused()
    {
        QFETCH(bool, rib);
        QFETCH(QString, unknown);
        QFETCH(QString, refused);
        const QString code = rib ? QStringLiteral("RIB-PART-A") : QStringLiteral("1859000000101");
        part(code, 1, rib ? "01" : "04", rib ? "313001" : "113001", "6", rib ? "LOT-R1" : "LOT-8");
        std::unique_ptr<TfrmCuttingStation> f;
        if (rib)
            f = open<TfrmSoldier_Rib_Piece>(2);
        else
            f = open<TfrmSoldier_Piece>(1);
        DialogScript::clearShown();
        bool openAfterScan = false;
        DialogScript::act([&](QDialog *d) {
            // The scanner types the next code into whatever has the focus in the message, and ends it with Enter.
            QWidget *focus = d->focusWidget() ? d->focusWidget() : d;
            QTest::keyClicks(focus, code);
            QTest::keyClick(focus, Qt::Key_Return);
            QTest::keyClick(focus, Qt::Key_Space);
            openAfterScan = d->isVisible();
            if (d->isVisible())
                QTest::mouseClick(static_cast<TFErrCMDlg *>(d)->btnOk, Qt::LeftButton);
        });
        ScanEntry::type(f->TagNo_Panel, unknown);
        QVERIFY(openAfterScan);
        QCOMPARE(DialogScript::shownLines(),
                 (QStringList{refused, "전산실로 문의바랍니다!", "메시지창이 떠 있을 때 읽은 바코드는 받지 않았습니다.",
                              "다시 스캔하여 주십시오."}));
        QVERIFY(stock().isEmpty());
        QCOMPARE(f->TagNo_Panel->text(), QString());
        DialogScript::clearShown();
        ScanEntry::type(f->TagNo_Panel, code);
        QVERIFY2(DialogScript::shown().isEmpty(), qPrintable(DialogScript::shownLines().join(" / ")));
        QCOMPARE(stock().size(), 1);
        f->close();
    }

    void ribBarcodes()
    {
        const QString barA = QStringLiteral("RIB-PART-A"), barB = QStringLiteral("RIB-PART-B");
        part(barA, 1, "01", "313001", "6", "LOT-R1");
        part(barB, 2, "15", "313001", "6", "LOT-R1");
        QVERIFY(TestSupport::exec("UPDATE plnt110 SET mod_id = 'OFFICE', mod_dt = work_dt"));
        const QString lastChange = "SELECT mp_seq, mod_id, COALESCE(CAST(mod_dt AS TEXT), '') FROM plnt110 ORDER BY mp_seq";
        const QStringList changedBefore = TestSupport::rows(lastChange);
        TestSupport::PtyPair scale;
        QVERIFY2(scale.ok(), qPrintable(scale.error()));
        devices(scale.programEnd());
        auto f = open<TfrmSoldier_Rib_Piece>(2);
        QCOMPARE(f->pnBaseWt->text(), QStringLiteral(" 8.00"));
        typeCode(f.get(), barA);
        typeCode(f.get(), barB);
        QCOMPARE(stock(), (QStringList{"1|" + barA + "|08|6|N|LOT-R1", "2|" + barB + "|08|6|N|LOT-R1"}));
        QCOMPARE(TestSupport::scalar("SELECT COUNT(*) FROM plnt110 WHERE rmk = '군납갈비세절'").toInt(), 2);
        QCOMPARE(TestSupport::rows(lastChange), changedBefore);
        DialogScript::clearShown();
        typeCode(f.get(), barA);
        QCOMPARE(DialogScript::shownLines(), (QStringList{"이미 읽어들인 자료입니다.!!  -- [0001]", ""}));
        QVERIFY(f->btnSavePrint->isEnabled());

        QVERIFY(scale.write(scaleFrame("0008.20")));
        QTRY_COMPARE(f->edtWt->text(), QStringLiteral("8.20"));
        DialogScript::clearShown();
        QTest::mouseClick(f->btnSavePrint, Qt::LeftButton);
        QVERIFY2(DialogScript::shown().isEmpty(), qPrintable(DialogScript::shownLines().join(" / ")));
        QCOMPARE(TestSupport::rows("SELECT gubun, bar_gubun, item_cd, work_qty, real_work_qty, lot_ymd_no FROM plnt121"),
                 QStringList{"1|08|233001|8|8.2|LOT-R1"});
        QCOMPARE(TestSupport::rows("SELECT qty_use, work_yn FROM plnt111 ORDER BY in_no"), (QStringList{"0|Y", "3.8|N"}));
        QCOMPARE(TestSupport::scalar("SELECT COUNT(*) FROM plnt111_use").toInt(), 2);
        f->close();
    }
};

QTEST_MAIN(TestCutStock)
#include "tst_cutstock.moc"
