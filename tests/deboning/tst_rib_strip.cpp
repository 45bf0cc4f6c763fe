// The rib deboning station driven through its widgets on both engines: the carcass from a real tag reader port,
// by Enter in the TAG field or from the picker, the two trades and their items, the weight from a real scale
// port less the tare, "저장/라벨지" (the stored part, the label job, the tag closed, the carcass cleared) and the
// two-piece rule.
#include "PtyPair.h"
#include "StripScreens.h"
#include "TestSupport.h"
#include "ZplImage.h"
#include "app/MainF.h"
#include "app/ScreenRegistry.h"
#include "common/DMF.h"
#include "common/Dialogs.h"
#include "common/GradBtn.h"
#include "common/Paths.h"
#include "common/TouchPanel.h"
#include "deboning/General_Rib_StripF.h"
#include "deboning/ImsiList.h"
#include "deboning/RibStation.h"
#include "platform/SerialPort.h"

#include <QDateEdit>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QtTest>

namespace {
const QString Tag1 = QStringLiteral("1859000000007");
const QString Tag2 = QStringLiteral("1859000000008");

QStringList codes(const QList<ItemCell> &items)
{
    QStringList out;
    for (const ItemCell &i : items)
        out << i.code;
    return out;
}
}

using namespace StripScreens;

class TestRibStrip : public QObject {
    Q_OBJECT
    std::unique_ptr<TestSupport::ScopedDatabase> db;
    QTemporaryDir dir;

    QString printerFile() const { return dir.filePath(QStringLiteral("label.zpl")); }

    static void order(int seq, int meat, const char *grade, const char *classCd)
    {
        QVERIFY(TestSupport::exec(
            "INSERT INTO plnt100 (coop, mp_ymd, mp_no, mp_seq, bill_gbn, meat_no, pum_cd, item_cd, item_nm, grade,"
            " product, ice_cd, cnt_item, weg_item, butcher_nm, buy_cust_nm, class_cd, lot_ymd_no, work_yn)"
            " VALUES ('1859', :ymd, 1, :seq, '1', :meat, '01', '100001', '한우지육', :grade, '01', '1', 1, 350.5,"
            " 'B01', 'C77', :class, 'LOT2401021', 'N')",
            {{"ymd", today()}, {"seq", seq}, {"meat", meat}, {"grade", grade}, {"class", classCd}}));
    }
    static void item(const char *code, const char *name, const char *tare, const char *group = "3")
    {
        QVERIFY(TestSupport::exec(
            "INSERT INTO plntitem (ds_gubun, cd_item, nm_item_s, nm_item_l, prod_no, pee_weg, ds_apply)"
            " VALUES ('1', :code, :name, :name, 1, :tare, 'Y')",
            {{"code", code}, {"name", name}, {"tare", tare}}));
        QVERIFY(TestSupport::exec("INSERT INTO plntdaecd (dae_cd, dae_no, item_cd, dae_gubun) VALUES ('100001', :code,"
                                  " :code, :g)",
                                  {{"code", code}, {"g", group}}));
    }
    static void bind(const QString &tag, int seq, int meat)
    {
        QVERIFY(TestSupport::exec("INSERT INTO plnt101 (coop, mp_ymd, mp_no, mp_seq, mp_seq1, meat_no, bill_gbn, tag_no,"
                                  " work_yn) VALUES ('1859', :ymd, 1, :seq, 1, :meat, '1', :tag, 'N')",
                                  {{"ymd", today()}, {"seq", seq}, {"meat", meat}, {"tag", tag}}));
    }
    static void existingPart(int seq1, int meat, const char *itemCd, const char *bill)
    {
        QVERIFY(TestSupport::exec(
            "INSERT INTO plnt110 (coop, mp_ymd, mp_no, mp_seq, mp_seq1, bill_gbn, item_cd, meat_no, class_cd, qty_item,"
            " bar_gubun) VALUES ('1859', :ymd, 1, 2, :s, :bill, :item, :meat, '002011112222', 5, '02')",
            {{"ymd", today()}, {"s", seq1}, {"bill", bill}, {"item", itemCd}, {"meat", meat}}));
    }
    static QVariant part(const char *col, int seq1)
    {
        return TestSupport::scalar(QStringLiteral("SELECT %1 FROM plnt110 WHERE mp_seq1 = :s").arg(QLatin1String(col)),
                                   {{"s", seq1}});
    }
    static QString binding(const QString &tag)
    {
        return TestSupport::scalar("SELECT work_yn FROM plnt101 WHERE tag_no = :t", {{"t", tag}}).toString();
    }
    static int partCount() { return TestSupport::scalar("SELECT COUNT(*) FROM plnt110").toInt(); }

    void devices(const QString &scale, const QString &reader)
    {
        TestSupport::writeFile(dir.filePath("Kalvor.ini"),
                               QStringLiteral("[DEVICES]\nCOM1=%1\nCOM2=%2\n[Weight ComPort]\nPort=COM1\nSpeed=9600\n"
                                              "[RFID ComPort]\nPort=COM2\n")
                                   .arg(scale, reader)
                                   .toUtf8());
    }
    std::unique_ptr<TfrmGeneral_Rib_StripF> open()
    {
        devices(QStringLiteral("/nonexistent/scale"), QStringLiteral("/nonexistent/reader"));
        return show();
    }
    std::unique_ptr<TfrmGeneral_Rib_StripF> show()
    {
        auto f = std::make_unique<TfrmGeneral_Rib_StripF>();
        f->setAttribute(Qt::WA_DeleteOnClose, false);
        f->resize(1024, 768);
        f->show();
        return f;
    }
    static void typeTag(TfrmGeneral_Rib_StripF *f, const QString &tag)
    {
        f->TagNo_Edit->setText(tag);
        QTest::keyClick(f->TagNo_Edit, Qt::Key_Return);
    }
    static void keypadWeight(TfrmGeneral_Rib_StripF *f, const char *w)
    {
        DialogScript::answer(QString::fromLatin1(w));
        QTest::mouseClick(f->btWt, Qt::LeftButton);
    }

private Q_SLOTS:
    void initTestCase_data() { TestSupport::addEngineRows(); }
    void init()
    {
        KALVOR_TEST_INIT();
        ScreenRegistry::reset();
        QFETCH_GLOBAL(QString, engine);
        db = std::make_unique<TestSupport::ScopedDatabase>(engine);
        QVERIFY2(db->ok(), qPrintable(db->error()));
        TestSupport::useProgramFolder(dir.path(), {}, true);
        Coop = "1859";
        UserId = "1001";
        WorkLine = "21";
        RfidUse = "N";
        RfidLevel = "10";
        IndivBarcode = "YES";
        IndivCust = "0001859";
        QVERIFY(TestSupport::exec("INSERT INTO plntitem (ds_gubun, cd_item, nm_livestock, nm_cost, ds_apply)"
                                  " VALUES ('1', '100001', '한우', '11', 'Y')"));
        item("310231", "갈비(군납)", "0");
        item("315231", "군납갈비(2등급)", "0");
        item("320011", "갈비(1등급)(냉동)", "0.5");
        item("320012", "갈비(1등급)(냉장)", "0.3");
        item("320013", "갈비(2등급)냉동", "0");
        item("320014", "마구리갈비", "0");
        item("320015", "찜갈비", "0");
        item("112011", "안심", "0", "1");
        QVERIFY(TestSupport::exec("INSERT INTO plntcust (cust_cd, cust_key, cust_nm) VALUES ('B01', '1', '서울도축장')"));
        QVERIFY(TestSupport::exec("INSERT INTO plntcomm (ds_head, cd_head, nm_head_l) VALUES ('60', '11', '1+'),"
                                  " ('60', '13', '2'), ('91', '02', '365'), ('10', '01', '한우')"));
        order(1, 300, "11", "002099887766");
        order(2, 301, "13", "002011112222");
        bind(Tag1, 1, 300);
        bind(Tag2, 2, 301);
    }
    void cleanup()
    {
        db.reset();
        SetProgramDir(QString());
    }

    // One rib piece over real ports: the tag loads the carcass, the scale gives the weight less the tare, the
    // save stores the part, prints its label, closes the tag and clears the carcass.
    void endToEnd()
    {
        TestSupport::PtyPair scale, reader;
        QVERIFY2(scale.ok(), qPrintable(scale.error()));
        QVERIFY2(reader.ok(), qPrintable(reader.error()));
        devices(scale.programEnd(), reader.programEnd());
        RfidUse = "Y";
        auto f = show();
        QVERIFY2(f->ComPortWt->Connected(), qPrintable(DialogScript::shownLines().join(" / ")));
        QVERIFY2(f->ComPortTAG->Connected(), qPrintable(DialogScript::shownLines().join(" / ")));
        QCOMPARE(f->windowTitle(), QStringLiteral("일반갈비발골작업"));
        QCOMPARE(f->btnCold->text(), QStringLiteral("냉동"));
        QCOMPARE(f->edtPrnCnt->text(), QStringLiteral("2"));
        QVERIFY(f->General_Chk->isChecked());
        QVERIFY(!f->btn02->isEnabled());
        QCOMPARE(f->edtBillSeq1->text(), QStringLiteral("1"));

        QSignalSpy rx(f->ComPortTAG, &SerialPort::RxChar);
        QVERIFY(reader.write(tagFrame(Tag1)));
        QTRY_COMPARE(f->pnMeatNo->text(), QStringLiteral("300"));
        QCOMPARE(f->TagNo_Edit->text(), Tag1);
        QCOMPARE(f->pnGrade->text(), QStringLiteral("1+"));
        QCOMPARE(f->pnCust->text(), QStringLiteral("C77"));
        QCOMPARE(f->butcher_nm_Panel->text(), QStringLiteral("서울도축장"));
        QCOMPARE(f->edtBillNo->text(), QStringLiteral("1"));
        QCOMPARE(f->edtBillSeq->text(), QStringLiteral("1"));
        QVERIFY(f->btn02->isEnabled());
        // General rib, grade 1+, frozen: no 군납, no 마구리, no 냉장, no other grade.
        QCOMPARE(cells(f->SRg), (QStringList{"갈비", "찜갈비"}));
        QCOMPARE(f->edtItemCd->text(), QStringLiteral("320011"));
        QCOMPARE(f->edtItemNm->text(), QStringLiteral("갈비"));
        QCOMPARE(f->PeeWet_Panel->text(), QStringLiteral(" 0.50"));
        QCOMPARE(f->ProductNo_Panel->text(), QStringLiteral("0"));

        QVERIFY(scale.write(scaleFrame("0012.84")));
        QTRY_COMPARE(f->edtWt->text(), QStringLiteral("12.34"));
        DialogScript::clearShown();
        QTest::mouseClick(f->btnSavePrint, Qt::LeftButton);
        QVERIFY2(DialogScript::shown().isEmpty(), qPrintable(DialogScript::shownLines().join(" / ")));

        const QString barcode = today().mid(2) + QStringLiteral("0001" "21" "01" "320011" "012" "3");
        QCOMPARE(part("barcode", 1).toString(), barcode);
        QCOMPARE(part("bar_gubun", 1).toString(), QStringLiteral("01"));
        QCOMPARE(part("gubun", 1).toString(), QStringLiteral("1"));
        QCOMPARE(part("save_gubun", 1).toString(), QStringLiteral("1"));
        QCOMPARE(part("mp_seq", 1).toInt(), 1);
        QCOMPARE(part("meat_no", 1).toInt(), 300);
        QCOMPARE(part("ice_cd", 1).toString(), QStringLiteral("2"));
        QCOMPARE(part("class_cd", 1).toString(), QStringLiteral("002099887766"));
        QCOMPARE(part("bal_ymd", 1).toString(), today());
        QCOMPARE(part("limit_day", 1).toInt(), 365);
        QCOMPARE(Weight::fromDb(part("qty_item", 1)).toString(2), QStringLiteral("12.34"));
        // The label of the stored part, two copies.
        const Zpl::Job job = Zpl::parse(readFile(printerFile()).trimmed());
        QVERIFY2(job.ok, qPrintable(job.error));
        QCOMPARE(job.barcodes.value(0).data, barcode);
        QCOMPARE(job.copies, 2);
        // The tag is closed and the carcass cleared.
        QCOMPARE(binding(Tag1), QStringLiteral("Y"));
        QCOMPARE(binding(Tag2), QStringLiteral("N"));
        QCOMPARE(f->pnMeatNo->text(), QStringLiteral("0"));
        QCOMPARE(f->SRg->rowCount(), 0);
        QVERIFY(!f->btn02->isEnabled());
        QVERIFY(f->TagNo_Edit->text().isEmpty());
        QVERIFY(f->edtItemCd->text().isEmpty());
        QCOMPARE(f->edtWt->text(), QStringLiteral("0"));
        QCOMPARE(f->edtBillSeq1->text(), QStringLiteral("2"));
        QVERIFY(f->btnSavePrint->isEnabled());
        QVERIFY(CurrentOrder.mp_ymd.isEmpty());
        // The scale port is open again; reading the same tag again finds no binding.
        QVERIFY(f->ComPortWt->Connected());
        DialogScript::clearShown();
        const int before = rx.count();
        QVERIFY(reader.write(tagFrame(Tag1)));
        QTRY_VERIFY(rx.count() > before && RfidRxBuffer.isEmpty() && !DialogScript::shown().isEmpty());
        QCOMPARE(DialogScript::shownLines(),
                 (QStringList{"TAG 자료가 존재하지 않습니다. -- [0001]", "TAG를 다시 확인 바랍니다."}));
    }

    // At most two rib pieces per carcass from any station; a cancelled piece frees its place. A refused save
    // keeps the carcass and its tag.
    void twoPieceRule()
    {
        auto f = open();
        existingPart(1, 301, "320013", "1");  // a rib part saved at another station
        existingPart(2, 301, "112011", "1");  // not a rib part
        existingPart(3, 301, "315231", "1");
        typeTag(f.get(), Tag2);
        QCOMPARE(f->pnMeatNo->text(), QStringLiteral("301"));
        QCOMPARE(f->ProductNo_Panel->text(), QStringLiteral("2"));
        keypadWeight(f.get(), "10");
        DialogScript::clearShown();
        QTest::mouseClick(f->btnSavePrint, Qt::LeftButton);
        QCOMPARE(DialogScript::shownLines(), (QStringList{"생산량을 완료 하였습니다.", "더 이상 생산 할 수 없습니다."}));
        QCOMPARE(DialogScript::shown().value(0).colors.value(0), QColor(Qt::red));
        QCOMPARE(partCount(), 3);
        QCOMPARE(binding(Tag2), QStringLiteral("N"));
        QCOMPARE(f->pnMeatNo->text(), QStringLiteral("301"));

        QVERIFY(TestSupport::exec("UPDATE plnt110 SET bill_gbn = '2' WHERE mp_seq1 = 3"));
        keypadWeight(f.get(), "10");
        DialogScript::clearShown();
        QTest::mouseClick(f->btnSavePrint, Qt::LeftButton);
        QCOMPARE(partCount(), 4);
        QCOMPARE(part("meat_no", 4).toInt(), 301);
        QCOMPARE(binding(Tag2), QStringLiteral("Y"));
    }

    // Refusals in order, before anything is stored; the keypad weight less the tare.
    void refusalsAndKeypad()
    {
        auto f = open();
        DialogScript::clearShown();
        QTest::mouseClick(f->btnSavePrint, Qt::LeftButton);
        QCOMPARE(DialogScript::shownLines().value(0), QStringLiteral("선택한 품명이 없습니다. "));
        typeTag(f.get(), Tag1);
        DialogScript::clearShown();
        QTest::mouseClick(f->btnSavePrint, Qt::LeftButton);
        QCOMPARE(DialogScript::shownLines().value(0), QStringLiteral("중량이 0입니다! "));
        QCOMPARE(partCount(), 0);
        keypadWeight(f.get(), "25");
        QCOMPARE(f->edtWt->text(), QStringLiteral("24.50"));
        keypadWeight(f.get(), "Cancel");
        keypadWeight(f.get(), "x");
        QCOMPARE(f->edtWt->text(), QStringLiteral("24.50"));
        DialogScript::answer("3");
        QTest::mouseClick(f->btnPrnCnt, Qt::LeftButton);
        QCOMPARE(f->edtPrnCnt->text(), QStringLiteral("3"));
        // An unknown tag leaves the loaded carcass as it was.
        DialogScript::clearShown();
        typeTag(f.get(), QStringLiteral("1859000000099"));
        QCOMPARE(DialogScript::shownLines().value(0), QStringLiteral("TAG 자료가 존재하지 않습니다. -- [0001]"));
        QCOMPARE(f->pnMeatNo->text(), QStringLiteral("300"));
        // A keypad weight to the gram, less the tare, is cut to 0.01 kg: the field, the row and the barcode agree.
        keypadWeight(f.get(), "5.799");
        QCOMPARE(f->edtWt->text(), QStringLiteral("5.29"));
        DialogScript::clearShown();
        QTest::mouseClick(f->btnSavePrint, Qt::LeftButton);
        QVERIFY2(DialogScript::shown().isEmpty(), qPrintable(DialogScript::shownLines().join(" / ")));
        QCOMPARE(Weight::fromDb(part("qty_item", 1)).toExactString(), QStringLiteral("5.29"));
        QCOMPARE(part("barcode", 1).toString().right(4), QStringLiteral("0052"));
    }

    // The trade and the storage kind choose the items; the trade follows the touched item.
    void tradesAndStorage()
    {
        auto f = open();
        typeTag(f.get(), Tag1);
        QTest::mouseClick(f->Soldier_Chk, Qt::LeftButton);
        QCOMPARE(cells(f->SRg), (QStringList{"갈비(군납)"}));  // grade 1+: the fixed item 310231
        QCOMPARE(f->edtItemCd->text(), QStringLiteral("310231"));
        QVERIFY(f->Soldier_Chk->isChecked());
        keypadWeight(f.get(), "8");
        QTest::mouseClick(f->btnSavePrint, Qt::LeftButton);
        QCOMPARE(part("gubun", 1).toString(), QStringLiteral("2"));
        QCOMPARE(part("class_cd", 1).toString(), QStringLiteral("LOT2401021"));  // military rib: the LOT number

        // The next carcass: grade 2, military rib shows its fixed item; an empty cell switches back to general.
        typeTag(f.get(), Tag2);
        QVERIFY(f->Soldier_Chk->isChecked());
        QCOMPARE(cells(f->SRg), (QStringList{"군납갈비"}));
        clickCell(f->SRg, 0, 3);
        QVERIFY(f->General_Chk->isChecked());
        QCOMPARE(cells(f->SRg), (QStringList{"갈비", "찜갈비"}));  // grade 2 frozen: 320013 shown without its grade
        QCOMPARE(f->edtItemCd->text(), QStringLiteral("320013"));
        // Chilled: no 냉동 names; the 냉장 word is removed.
        QTest::mouseClick(f->btnCold, Qt::LeftButton);
        QCOMPARE(f->btnCold->text(), QStringLiteral("냉장"));
        QCOMPARE(f->IceCd, QStringLiteral("1"));
        QCOMPARE(cells(f->SRg), (QStringList{"찜갈비"}));
    }

    void ribItemRules_data()
    {
        QTest::addColumn<QString>("grade");
        QTest::addColumn<QString>("ice");
        QTest::addColumn<bool>("military");
        QTest::addColumn<QStringList>("kept");
        QTest::newRow("military 1++") << "1++" << "2" << true << QStringList{"310231"};
        QTest::newRow("military 2") << "2" << "2" << true << QStringList{"315231"};
        QTest::newRow("military 3, not mapped") << "3" << "2" << true << QStringList{};
        QTest::newRow("military 4: every 군납") << "4" << "2" << true << QStringList{"310231", "315231"};
        QTest::newRow("general 1++ frozen") << "1++" << "2" << false << QStringList{"320011", "320015"};
        QTest::newRow("general 1+ chilled") << "1+" << "1" << false << QStringList{"320012", "320015"};
        QTest::newRow("general 2 frozen") << "2" << "2" << false << QStringList{"320013", "320015"};
    }
    void ribItemRules()
    {
        QFETCH(QString, grade);
        QFETCH(QString, ice);
        QFETCH(bool, military);
        QFETCH(QStringList, kept);
        QList<ItemCell> items;
        QString err;
        QVERIFY2(ReadCategoryItems("100001", RibCategory, &items, &err), qPrintable(err));
        items.insert(3, items.value(2));  // a code mapped twice is kept once
        QCOMPARE(codes(FilterRibItems(items, grade, ice, military)), kept);
    }

    // A carcass from the picker empties the TAG field: the save closes no tag. A TAG typed on the keypad
    // loads nothing, and the save closes the tag that loaded the carcass, not the typed one.
    void pickerAndTypedTag()
    {
        auto f = open();
        typeTag(f.get(), Tag1);
        DialogScript::answer("301");
        QTest::mouseClick(f->Panel7, Qt::LeftButton);
        QCOMPARE(f->pnMeatNo->text(), QStringLiteral("301"));
        QVERIFY(f->TagNo_Edit->text().isEmpty());
        keypadWeight(f.get(), "5");
        QTest::mouseClick(f->btnSavePrint, Qt::LeftButton);
        QCOMPARE(part("meat_no", 1).toInt(), 301);
        QCOMPARE(part("mp_seq", 1).toInt(), 2);
        QCOMPARE(binding(Tag1), QStringLiteral("N"));
        QCOMPARE(binding(Tag2), QStringLiteral("N"));

        typeTag(f.get(), Tag1);
        DialogScript::answer("8");
        QTest::mouseClick(f->Panel13, Qt::LeftButton);
        QCOMPARE(f->TagNo_Edit->text(), Tag2);
        QCOMPARE(f->pnMeatNo->text(), QStringLiteral("300"));
        // Another screen changes CurrentOrder meanwhile: the station keeps its own line.
        CurrentOrder.mp_seq = 2;
        CurrentOrder.meat_no = 301;
        keypadWeight(f.get(), "6");
        QTest::mouseClick(f->btnSavePrint, Qt::LeftButton);
        QCOMPARE(part("meat_no", 2).toInt(), 300);
        QCOMPARE(part("mp_seq", 2).toInt(), 1);
        QCOMPARE(binding(Tag1), QStringLiteral("Y"));
        QCOMPARE(binding(Tag2), QStringLiteral("N"));
    }

    // Opened by its menu item; 작업순번 asks for the part list (not built here); the closing question.
    void fromTheMainForm()
    {
        devices(QStringLiteral("/nonexistent/scale"), QStringLiteral("/nonexistent/reader"));
        DialogScript::act([](QDialog *d) {
            LoginOk = true;
            d->accept();
        });
        TfrmMain m;
        m.show();
        m.btnGeneral_RibClick();
        QCOMPARE(m.mdiArea->subWindowList().size(), 1);
        auto *f = qobject_cast<TfrmGeneral_Rib_StripF *>(m.mdiArea->subWindowList().first()->widget());
        QVERIFY(f);
        DialogScript::clearShown();
        // The part list opens over the station with the station's kind of part.
        QCOMPARE(partListOf(f->btBillSeq), QStringLiteral("frmButList 01/1"));
        closeAsking(f->btnClose, m.mdiArea, QStringLiteral("[일반갈비작업]을 끝내시겠습니까 ?"), 1);
    }
};

QTEST_MAIN(TestRibStrip)
#include "tst_rib_strip.moc"
