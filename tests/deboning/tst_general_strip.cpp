// The general deboning station driven through its widgets on both engines: the carcass from a real tag reader
// port or from the picker, the category and item buttons, the weight from a real scale port less the tare,
// "저장/라벨지" (the stored part and the label job in the printer file) and "TAG 작업완료".
#include "LabelWeights.h"
#include "PtyPair.h"
#include "StripScreens.h"
#include "TestSupport.h"
#include "ZplImage.h"
#include "app/MainF.h"
#include "app/ScreenRegistry.h"
#include "common/DMF.h"
#include "common/Dialogs.h"
#include "common/GradBtn.h"
#include "common/LabelPrint.h"
#include "common/Paths.h"
#include "common/TouchPanel.h"
#include "deboning/General_StripF.h"
#include "deboning/ImsiList.h"
#include "deboning/PartLabel.h"
#include "platform/SerialPort.h"

#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTableWidget>
#include <QtTest>

namespace {
const QString Tag1 = QStringLiteral("1859000000007");
const QString Tag2 = QStringLiteral("1859000000008");

// Clicks the middle of a filled cell.
void clickItem(QTableWidget *g, int r, int c)
{
    // Clicks through the viewport at the cell's visual centre, so the grid's own click handling
    // runs just as it would for a touch; the cell must exist or item() gives null.
    QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, g->visualItemRect(g->item(r, c)).center());
}
}

using namespace StripScreens;

// Drives TfrmGeneral_StripF through its buttons, keypad answers and pseudo-terminal ports on each
// engine row, then checks plnt110, plnt101 and the label file the printer setting points at.
class TestGeneralStrip : public QObject {
    Q_OBJECT
    std::unique_ptr<TestSupport::ScopedDatabase> db;
    // One temporary folder serves the whole run as the program folder: it holds CONFIG.INI,
    // Kalvor.ini and label.zpl, which is why init deletes the last function's files before writing
    // new ones.
    QTemporaryDir dir;

    QString printerFile() const { return dir.filePath(QStringLiteral("label.zpl")); }

    // Files a live deboning order line for today under order number 1 with the given sequence,
    // carcass number, grade and class code; every line shares the same LOT number, 350.5 kg
    // weight, cold storage code 1 and slaughterhouse B01.
    static void order(int seq, int meat, const char *grade, const char *classCd)
    {
        QVERIFY(TestSupport::exec(
            "INSERT INTO plnt100 (coop, mp_ymd, mp_no, mp_seq, bill_gbn, meat_no, pum_cd, pum_cd1, item_cd, item_nm,"
            " grade, product, ice_cd, cnt_item, weg_item, butcher_nm, buy_cust_nm, class_cd, lot_ymd_no, work_yn)"
            " VALUES ('1859', :ymd, 1, :seq, '1', :meat, '01', 'A1', '100001', '한우지육', :grade, '01', '1', 1, 350.5,"
            " 'B01', 'C77', :class, 'LOT2401021', 'N')",
            {{"ymd", today()}, {"seq", seq}, {"meat", meat}, {"grade", grade}, {"class", classCd}}));
    }
    // Adds an item under group 1 with its piece limit and tare, and maps it to category `category`
    // of carcass item 100001 in plntdaecd; an empty category is used below for a mapping without a
    // group.
    static void item(const char *code, const char *name, int prodNo, const char *tare, const char *category,
                     const char *bar = "")
    {
        QVERIFY(TestSupport::exec(
            "INSERT INTO plntitem (ds_gubun, cd_item, nm_item_s, nm_item_l, prod_no, pee_weg, barcode, ds_apply)"
            " VALUES ('1', :code, :name, :name, :prod, :tare, :bar, 'Y')",
            {{"code", code}, {"name", name}, {"prod", prodNo}, {"tare", tare}, {"bar", bar}}));
        QVERIFY(TestSupport::exec("INSERT INTO plntdaecd (dae_cd, dae_no, item_cd, dae_gubun) VALUES ('100001', :code,"
                                  " :code, :cat)",
                                  {{"code", code}, {"cat", category}}));
    }
    // Binds a tag to an order line as an open binding (work_yn 'N'); only open bindings load a
    // carcass, as endToEnd shows after the tag is closed.
    static void bind(const QString &tag, int seq, int meat)
    {
        QVERIFY(TestSupport::exec("INSERT INTO plnt101 (coop, mp_ymd, mp_no, mp_seq, mp_seq1, meat_no, bill_gbn, tag_no,"
                                  " work_yn) VALUES ('1859', :ymd, 1, :seq, 1, :meat, '1', :tag, 'N')",
                                  {{"ymd", today()}, {"seq", seq}, {"meat", meat}, {"tag", tag}}));
    }
    // Reads one column of the part stored under the given mp_seq1, the per-part sequence the
    // screen shows in edtBillSeq1.
    static QVariant part(const char *col, int seq1)
    {
        return TestSupport::scalar(QStringLiteral("SELECT %1 FROM plnt110 WHERE mp_seq1 = :s").arg(QLatin1String(col)),
                                   {{"s", seq1}});
    }
    // Reads one column of the tag binding; the value is compared as text, so a null column comes
    // back empty.
    static QString binding(const QString &tag, const char *col)
    {
        return TestSupport::scalar(QStringLiteral("SELECT %1 FROM plnt101 WHERE tag_no = :t").arg(QLatin1String(col)),
                                   {{"t", tag}})
            .toString();
    }

    // Kalvor.ini with the scale on COM1 and the reader on COM2 (device paths as given).
    void devices(const QString &scale, const QString &reader)
    {
        // Maps the logical ports to device paths and points the weight and RFID port sections at
        // them; a path under /nonexistent leaves that device unopened, so a function can use only
        // the keypad or typed tags.
        TestSupport::writeFile(dir.filePath("Kalvor.ini"),
                               QStringLiteral("[DEVICES]\nCOM1=%1\nCOM2=%2\n[Weight ComPort]\nPort=COM1\nSpeed=9600\n"
                                              "[RFID ComPort]\nPort=COM2\n")
                                   .arg(scale, reader)
                                   .toUtf8());
    }
    // Keeps the form alive after a close so the unique_ptr, not Qt, owns and deletes it.
    std::unique_ptr<TfrmGeneral_StripF> open()
    {
        auto f = std::make_unique<TfrmGeneral_StripF>();
        f->setAttribute(Qt::WA_DeleteOnClose, false);
        f->show();
        return f;
    }
    // Waits until the port raised RxChar and both the global RFID buffer and the port's input
    // queue are empty, so the whole frame has been handled before the caller checks the screen.
    static void readTag(TestSupport::PtyPair &pty, TfrmGeneral_StripF *f, const QString &tag)
    {
        QSignalSpy rx(f->ComPortTAG, &SerialPort::RxChar);
        QVERIFY(pty.write(tagFrame(tag)));
        QTRY_VERIFY(rx.count() > 0 && RfidRxBuffer.isEmpty() && f->ComPortTAG->InputCount() == 0);
    }
    // Return in the tag field runs the same lookup as a tag frame from the reader.
    static void typeTag(TfrmGeneral_StripF *f, const QString &tag)
    {
        f->TagNo_Edit->setText(tag);
        QTest::keyClick(f->TagNo_Edit, Qt::Key_Return);
    }
    // Counts a category button only when it would be shown with the form, so hidden categories
    // drop out and the order is the array order.
    static QStringList visibleCategories(TfrmGeneral_StripF *f)
    {
        QStringList out;
        for (QPushButton *b : f->btnCategory)
            if (b->isVisibleTo(f))
                out << b->text();
        return out;
    }
    // When KALVOR_SCREENSHOT_DIR is unset the screenshots below are skipped.
    static QString shotDir() { return qEnvironmentVariable("KALVOR_SCREENSHOT_DIR"); }

private Q_SLOTS:
    void initTestCase_data() { TestSupport::addEngineRows(); }
    void init()
    {
        KALVOR_TEST_INIT();
        ScreenRegistry::reset();
        QFETCH_GLOBAL(QString, engine);
        db = std::make_unique<TestSupport::ScopedDatabase>(engine);
        QVERIFY2(db->ok(), qPrintable(db->error()));
        // The folder outlives each test function, so a Kalvor.ini or label file left by the
        // previous one would open ports or pass label checks by accident.
        QFile::remove(dir.filePath("Kalvor.ini"));
        QFile::remove(printerFile());
        SetProgramDir(dir.path());
        // [LPT] USE names label.zpl, so the label job is written to that file instead of a
        // printer; the other sections place the label's fields.
        TestSupport::writeFile(dir.filePath("CONFIG.INI"),
                               QStringLiteral("[LPT]\nUSE=%1\n[바코드왼쪽]\nX=30\nY=120\n[바코드윗쪽]\nX=200\nY=20\n"
                                              "[개체바코드]\nX=200\nY=470\n[제품명]\nX=200\nY=130\n[부위및등급]\nX=200\nY=175\n"
                                              "[내용량]\nX=200\nY=230\n[제조일]\nX=200\nY=290\n[유통기간]\nX=520\nY=290\n"
                                              "[식별번호]\nX=200\nY=400\n[원산지]\nX=520\nY=230\n[라벨번호]\nX=560\nY=130\n"
                                              "[도축장명]\nX=200\nY=350\n")
                                   .arg(printerFile())
                                   .toUtf8());
        Coop = "1859";
        UserId = "1001";
        WorkLine = "22";
        // RFID is off unless a function turns it on; with RfidUse 'N' the reader port stays closed
        // even when Kalvor.ini names it.
        RfidUse = "N";
        RfidLevel = "10";
        IndivBarcode = "YES";
        IndivCust = "0001859";
        LabelExtra = "YES";
        LabelGapX = 350;
        LabelGapY = 15;
        LabelFont = "AAAAA.FNT";
        QVERIFY(TestSupport::exec("INSERT INTO plntitem (ds_gubun, cd_item, nm_livestock, nm_cost, ds_apply)"
                                  " VALUES ('1', '100001', '한우', '11', 'Y')"));
        // Only 안심 has a piece limit (2) and a shop barcode; 안심 and 양지 carry tares of 0.5 and 0.3
        // kg, which every weight below is reduced by.
        item("112011", "안심(1등급)(냉장)", 2, "0.5", "1", "8801234567890");
        item("112012", "등심(2등급)냉장", 0, "0", "1");
        item("112013", "채끝냉동", 0, "0", "1");
        item("112014", "잡육(A)", 0, "0", "1");
        item("112015", "양지", 0, "0.3", "1");
        item("312001", "사골냉동", 0, "0", "4");
        item("512001", "우지", 0, "0", "5");
        item("512002", "지방", 0, "0", "");
        QVERIFY(TestSupport::exec("INSERT INTO plntcust (cust_cd, cust_key, cust_nm) VALUES ('B01', '1', '서울도축장')"));
        // Grade 11 reads as 1+ and 12 as 1; storage code 01 gives 10 shelf days and 02 gives 365;
        // kind A1 is named 한우.
        QVERIFY(TestSupport::exec("INSERT INTO plntcomm (ds_head, cd_head, nm_head_l) VALUES ('60', '11', '1+'),"
                                  " ('60', '12', '1'), ('91', '01', '10'), ('91', '02', '365'), ('10', 'A1', '한우')"));
        order(1, 300, "11", "002099887766");
        order(2, 301, "12", "002011112222");
        bind(Tag1, 1, 300);
        bind(Tag2, 2, 301);
    }
    void cleanup()
    {
        db.reset();
        SetProgramDir(QString());
    }

    // The whole road of one part over real ports: tag, category, item, scale, save with label, tag closed.
    void endToEnd()
    {
        // Two pseudo-terminal pairs stand in for the scale and the reader; the screen opens their
        // program ends as if they were serial devices.
        TestSupport::PtyPair scale, reader;
        QVERIFY2(scale.ok(), qPrintable(scale.error()));
        QVERIFY2(reader.ok(), qPrintable(reader.error()));
        devices(scale.programEnd(), reader.programEnd());
        RfidUse = "Y";
        auto f = open();
        // On failure the message lists the dialogs the screen raised while opening the port.
        QVERIFY2(f->ComPortWt->Connected(), qPrintable(DialogScript::shownLines().join(" / ")));
        QVERIFY2(f->ComPortTAG->Connected(), qPrintable(DialogScript::shownLines().join(" / ")));
        // With RfidUse 'Y' the station writes these start-up commands to the reader on opening;
        // the value in the third command equals RfidLevel.
        const QByteArray start = ">x c 1\r>x b 1\r>x p 10\r>e\r";
        QCOMPARE(reader.read(start.size()), start);
        QCOMPARE(f->windowTitle(), QStringLiteral("일반발골/포장작업"));
        QCOMPARE(f->edtPrnCnt->text(), QStringLiteral("2"));
        QCOMPARE(f->btnCold->text(), QStringLiteral("냉장"));
        // Work line 22 shows only the first category.
        QCOMPARE(visibleCategories(f.get()), (QStringList{"한우특정육"}));
        QCOMPARE(f->edtBillSeq1->text(), QStringLiteral("1"));

        readTag(reader, f.get(), Tag1);
        QCOMPARE(f->TagNo_Edit->text(), Tag1);
        QCOMPARE(f->pnMeatNo->text(), QStringLiteral("300"));
        QCOMPARE(f->pnGrade->text(), QStringLiteral("1+"));
        QCOMPARE(f->pnWt->text(), QStringLiteral("350.50"));
        QCOMPARE(f->pnCust->text(), QStringLiteral("C77"));
        QCOMPARE(f->Butcher_Nm_Panel->text(), QStringLiteral("서울도축장"));
        QCOMPARE(f->edtBillNo->text(), QStringLiteral("1"));
        QCOMPARE(f->edtBillSeq->text(), QStringLiteral("1"));
        QVERIFY(f->btnTag_Work_Ok->isEnabled());
        QVERIFY(f->btnCategory[0]->isChecked());
        // Loading a tag also sets the shared CurrentOrder to the carcass.
        QCOMPARE(CurrentOrder.meat_no, 300);
        // A 1+ carcass keeps 1등급 items and items without a grade; chilled drops 냉동 names.
        QCOMPARE(cells(f->SRg), (QStringList{"안심", "양지"}));
        QCOMPARE(f->edtItemNm->text(), QStringLiteral("안심(1등급)(냉장)"));
        QCOMPARE(f->edtItemCd->text(), QStringLiteral("112011"));
        QCOMPARE(f->ProdNo_Panel->text(), QStringLiteral("2"));
        // Tares are shown right-aligned in five characters: 0.5 becomes " 0.50".
        QCOMPARE(f->PeeWet_Panel->text(), QStringLiteral(" 0.50"));
        QCOMPARE(f->ProductNo_Panel->text(), QStringLiteral("0"));

        // The same tag again does nothing.
        DialogScript::clearShown();
        readTag(reader, f.get(), Tag1);
        // Reading the tag already loaded raises no question about switching.
        QVERIFY(DialogScript::shown().isEmpty());

        clickItem(f->SRg, 0, 1);
        QCOMPARE(f->edtItemCd->text(), QStringLiteral("112015"));
        QCOMPARE(f->PeeWet_Panel->text(), QStringLiteral(" 0.30"));
        clickItem(f->SRg, 0, 0);
        // The frame carries 12.84 kg gross; less the 0.50 tare of 안심, chosen again just before,
        // the field shows 12.34.
        QVERIFY(scale.write(scaleFrame("0012.84")));
        QTRY_COMPARE(f->edtWt->text(), QStringLiteral("12.34"));

        if (!shotDir().isEmpty())
            f->grab().save(shotDir() + QStringLiteral("/general_strip_before_save.png"));
        DialogScript::clearShown();
        QTest::mouseClick(f->btnSavePrint, Qt::LeftButton);
        QVERIFY2(DialogScript::shown().isEmpty(), qPrintable(DialogScript::shownLines().join(" / ")));

        const QString barcode = today().mid(2) + QStringLiteral("0001" "22" "02" "112011" "012" "3");
        QCOMPARE(part("barcode", 1).toString(), barcode);
        QCOMPARE(part("mp_ymd", 1).toString(), today());
        QCOMPARE(part("mp_no", 1).toInt(), 1);
        QCOMPARE(part("mp_seq", 1).toInt(), 1);
        QCOMPARE(part("meat_no", 1).toInt(), 300);
        QCOMPARE(part("item_cd", 1).toString(), QStringLiteral("112011"));
        QCOMPARE(Weight::fromDb(part("qty_item", 1)).toString(3), QStringLiteral("12.340"));
        QCOMPARE(part("gubun", 1).toString(), QStringLiteral("1"));
        QCOMPARE(part("save_gubun", 1).toString(), QStringLiteral("1"));
        QCOMPARE(part("bill_gbn", 1).toString(), QStringLiteral("1"));
        QCOMPARE(part("bar_gubun", 1).toString(), QStringLiteral("02"));
        QCOMPARE(part("ice_cd", 1).toString(), QStringLiteral("1"));
        QCOMPARE(part("bal_ymd", 1).toString(), today());
        // Storage code 1 gives 10 shelf days; today counts as the first, so the limit date is nine
        // days on.
        QCOMPARE(part("limit_day", 1).toInt(), 10);
        QCOMPARE(part("limit_ymd", 1).toString(), QDate::currentDate().addDays(9).toString("yyyyMMdd"));
        QCOMPARE(part("class_cd", 1).toString(), QStringLiteral("002099887766"));
        QCOMPARE(part("pum_cd", 1).toString(), QStringLiteral("01"));
        QCOMPARE(part("grade", 1).toString(), QStringLiteral("11"));
        QCOMPARE(part("work_line", 1).toString(), QStringLiteral("22"));
        QCOMPARE(part("user_id", 1).toString(), QStringLiteral("1001"));
        QCOMPARE(part("work_yn", 1).toString(), QStringLiteral("N"));
        QCOMPARE(part("trans_yn", 1).toString(), QStringLiteral("N"));

        // The label job as the label routine builds it from the stored part.
        LabelValues v;
        v.Barcode = barcode;
        v.PartName = QStringLiteral("한우");
        v.ItemName = QStringLiteral("안심(1등급)(냉장)");
        v.Weight = v.WeightSmall = QStringLiteral("12.34");
        v.Origin = QStringLiteral("국내산");
        v.MakeDate = today();
        v.IceName = QStringLiteral("냉장");
        v.ClassCd = QStringLiteral("002099887766");
        // The trace barcode begins with IndivCust and carries the carcass's class code, printed
        // because IndivBarcode is YES.
        v.Barcode2 = QStringLiteral("0001859" "88012" "012" "34" "002099887766" "001");
        v.LabelNo = QStringLiteral("22-01");
        v.DaeGubun = QStringLiteral("1");
        v.Gubun = QStringLiteral("1");
        v.TraceNames.append(QStringLiteral("서울도축장"));
        v.Copies = 2;
        // LoadLabelConfig reads the CONFIG.INI positions into LabelInfo, so the expected job is
        // built with the same layout the screen used.
        LoadLabelConfig();
        const LabelJob expected = BuildLabelJob(v, LabelInfo, LabelStation::current());
        QVERIFY(expected.ok);
        const QString written = readFile(printerFile());
        // The screen writes the job followed by CRLF, so the file must equal the built job byte
        // for byte plus that line end.
        QCOMPARE(written, expected.job + QStringLiteral("\r\n"));
        const Zpl::Job job = Zpl::parse(written.trimmed());
        QVERIFY2(job.ok, qPrintable(job.error));
        // Three barcodes: the part barcode first and the trace barcode in B2N last; two copies
        // come from edtPrnCnt.
        QCOMPARE(job.barcodes.size(), 3);
        QCOMPARE(job.barcodes[0].data, barcode);
        QCOMPARE(job.barcodes[2].command, QStringLiteral("B2N"));
        QCOMPARE(job.barcodes[2].data, v.Barcode2);
        QCOMPARE(job.copies, 2);
        if (!shotDir().isEmpty())
            Zpl::render(job).save(shotDir() + QStringLiteral("/general_strip_label.png"));

        // After the save: the weight less the tare, the next sequence, the count and the worked weight.
        QCOMPARE(f->edtWt->text(), QStringLiteral("-0.50"));
        QCOMPARE(f->edtBillSeq1->text(), QStringLiteral("2"));
        QCOMPARE(f->ProductNo_Panel->text(), QStringLiteral("1"));
        QCOMPARE(f->work_wt->text(), QStringLiteral("12.34"));
        QVERIFY(f->btnSavePrint->isEnabled());
        QVERIFY(f->ComPortWt->Connected());
        // The scale port was opened again: the next frame is taken.
        QVERIFY(scale.write(scaleFrame("0005.50")));
        // 5.50 gross less the 0.50 tare gives 5.00, which proves the port reads again after the
        // save.
        QTRY_COMPARE(f->edtWt->text(), QStringLiteral("5.00"));
        if (!shotDir().isEmpty())
            f->grab().save(shotDir() + QStringLiteral("/general_strip_after_save.png"));

        // TAG 작업완료: No changes nothing, Yes closes the binding and clears the carcass.
        DialogScript::answer("2");
        QTest::mouseClick(f->btnTag_Work_Ok, Qt::LeftButton);
        QCOMPARE(binding(Tag1, "work_yn"), QStringLiteral("N"));
        DialogScript::clearShown();
        DialogScript::answer("1");
        QTest::mouseClick(f->btnTag_Work_Ok, Qt::LeftButton);
        QCOMPARE(DialogScript::shownLines(),
                 (QStringList{"읽어들인 TAG의 작업을 완료하시겠습니까 ?", "", "TAG 작업이 완료 되었습니다.", ""}));
        QCOMPARE(binding(Tag1, "work_yn"), QStringLiteral("Y"));
        QCOMPARE(binding(Tag1, "mod_id"), QStringLiteral("1001"));
        // Closing stamps the user in mod_id and a time in mod_dt and touches only Tag1's binding.
        QVERIFY(!TestSupport::scalar("SELECT mod_dt FROM plnt101 WHERE tag_no = :t", {{"t", Tag1}}).isNull());
        QCOMPARE(binding(Tag2, "work_yn"), QStringLiteral("N"));
        QVERIFY(f->TagNo_Edit->text().isEmpty());
        QVERIFY(!f->btnTag_Work_Ok->isEnabled());
        QCOMPARE(f->SRg->rowCount(), 0);
        QVERIFY(!f->btnCategory[0]->isEnabled());
        QVERIFY(!f->btnCategory[0]->isChecked());
        QVERIFY(CurrentOrder.mp_ymd.isEmpty());
        QCOMPARE(f->pnMeatNo->text(), QStringLiteral("0"));
        // With no carcass, cancelling the picker does nothing.
        DialogScript::clearShown();
        DialogScript::answer(DialogScript::Cancel);
        // Panel7 opens the frmImsiList picker; with no carcass loaded a Cancel raises no further
        // dialog.
        QTest::mouseClick(f->Panel7, Qt::LeftButton);
        QCOMPARE(DialogScript::shown().size(), 1);
        QCOMPARE(DialogScript::shown().value(0).kind, QStringLiteral("frmImsiList"));
        // The closed tag no longer loads a carcass.
        DialogScript::clearShown();
        readTag(reader, f.get(), Tag1);
        // The closed binding (work_yn 'Y') no longer matches, so the same tag now gets the
        // not-found message.
        QCOMPARE(DialogScript::shownLines().value(0), QStringLiteral("TAG 자료가 존재하지 않습니다. -- [0001]"));
    }

    // A tag read while a carcass is loaded asks before switching.
    void anotherTagAsks()
    {
        TestSupport::PtyPair reader;
        QVERIFY2(reader.ok(), qPrintable(reader.error()));
        // Only the reader is opened here; the scale path does not exist.
        devices(QStringLiteral("/nonexistent/scale"), reader.programEnd());
        RfidUse = "Y";
        auto f = open();
        readTag(reader, f.get(), Tag1);
        QCOMPARE(f->pnMeatNo->text(), QStringLiteral("300"));
        DialogScript::clearShown();
        DialogScript::answer("2");
        readTag(reader, f.get(), Tag2);
        // Answering No to the switch question keeps carcass 300; the same tag read again with Yes
        // loads 301.
        QCOMPARE(DialogScript::shownLines().value(0), QStringLiteral("새로운 테그로 바꾸시겠습니까 ?"));
        QCOMPARE(f->pnMeatNo->text(), QStringLiteral("300"));
        DialogScript::answer("1");
        readTag(reader, f.get(), Tag2);
        QCOMPARE(f->pnMeatNo->text(), QStringLiteral("301"));
        QCOMPARE(f->TagNo_Edit->text(), Tag2);
        // Grade "1": items of 1등급 and without grade.
        QCOMPARE(f->pnGrade->text(), QStringLiteral("1"));
        QCOMPARE(cells(f->SRg), (QStringList{"안심", "양지"}));
    }

    // Typed tags: no open binding keeps the carcass and empties the field; a missing order line loads none.
    void tagLookupFailures()
    {
        devices(QStringLiteral("/nonexistent/scale"), QStringLiteral("/nonexistent/reader"));
        auto f = open();
        typeTag(f.get(), Tag1);
        QCOMPARE(f->pnMeatNo->text(), QStringLiteral("300"));
        DialogScript::clearShown();
        // An unbound tag shows two lines and empties the field but keeps the loaded carcass in
        // both the panel and LoadedOrder.
        typeTag(f.get(), QStringLiteral("1859000000099"));
        QCOMPARE(DialogScript::shownLines(),
                 (QStringList{"TAG 자료가 존재하지 않습니다. -- [0001]", "TAG를 다시 확인 바랍니다."}));
        QVERIFY(f->TagNo_Edit->text().isEmpty());
        QCOMPARE(f->pnMeatNo->text(), QStringLiteral("300"));
        QCOMPARE(f->LoadedOrder.meat_no, 300);

        // A binding whose order line is gone.
        QVERIFY(TestSupport::exec("DELETE FROM plnt100 WHERE mp_seq = 2"));
        DialogScript::clearShown();
        typeTag(f.get(), Tag2);
        QCOMPARE(DialogScript::shownLines().value(0), QStringLiteral("TAG 자료가 존재하지 않습니다. -- [0001]"));
        QVERIFY(f->TagNo_Edit->text().isEmpty());
        QVERIFY(f->LoadedOrder.mp_ymd.isEmpty());
        QCOMPARE(f->pnMeatNo->text(), QStringLiteral("0"));
        QVERIFY(!f->btnTag_Work_Ok->isEnabled());
    }

    // The save's refusals in order, and the piece limit counting valid parts only.
    void saveRefusalsAndPieceLimit()
    {
        devices(QStringLiteral("/nonexistent/scale"), QStringLiteral("/nonexistent/reader"));
        auto f = open();
        DialogScript::clearShown();
        QTest::mouseClick(f->btnSavePrint, Qt::LeftButton);
        // The first check is the item: with nothing loaded the refusal is shown in red before any
        // weight check.
        QCOMPARE(DialogScript::shownLines().value(0), QStringLiteral("선택한 품명이 없습니다. "));
        QCOMPARE(DialogScript::shown().value(0).colors.value(0), QColor(Qt::red));

        typeTag(f.get(), Tag1);
        DialogScript::clearShown();
        // The second check is the weight: with no scale, the field holds 0 less the 0.50 tare.
        QTest::mouseClick(f->btnSavePrint, Qt::LeftButton);  // weight is minus the tare
        QCOMPARE(DialogScript::shownLines().value(0), QStringLiteral("중량이 0입니다! "));

        // Two parts of 안심 for the carcass, one cancelled: the replacement is taken.
        QVERIFY(TestSupport::exec(
            "INSERT INTO plnt110 (coop, mp_ymd, mp_no, mp_seq, mp_seq1, bill_gbn, item_cd, meat_no, class_cd, qty_item)"
            " VALUES ('1859', :ymd, 1, 1, 1, '1', '112011', 300, '002099887766', 5),"
            " ('1859', :ymd, 1, 1, 2, '2', '112011', 300, '002099887766', 3),"
            " ('1859', :ymd, 1, 2, 3, '1', '112011', 301, '002011112222', 7),"
            " ('1859', :ymd, 1, 1, 3, '1', '112011', 300, 'LOT2401021', 2)",  // filed under the LOT: not counted
            {{"ymd", today()}}));
        // ProductNo_Panel counts this line's valid 안심 parts under the carcass's class code: part 1
        // only; the cancelled part, the other line's and the one under the LOT are left out.
        clickItem(f->SRg, 0, 0);
        QCOMPARE(f->ProductNo_Panel->text(), QStringLiteral("1"));
        // 10.5 typed less the 0.50 tare gives 10.00.
        DialogScript::answer("10.5");  // keypad: 10.50 less the tare
        QTest::mouseClick(f->btWt, Qt::LeftButton);
        QCOMPARE(f->edtWt->text(), QStringLiteral("10.00"));
        DialogScript::clearShown();
        QTest::mouseClick(f->btnSavePrint, Qt::LeftButton);
        // The new part takes mp_seq1 4, one past the highest already stored, even though the parts
        // at 2 and 3 are cancelled or belong elsewhere.
        QCOMPARE(part("qty_item", 4).toDouble(), 10.0);
        QCOMPARE(part("mp_seq", 4).toInt(), 1);
        QCOMPARE(f->ProductNo_Panel->text(), QStringLiteral("2"));
        // The worked weight: the line's valid parts (5 + 2 + 10), not the cancelled one nor the other line's.
        QCOMPARE(f->work_wt->text(), QStringLiteral("17.00"));

        // The limit reached by valid parts refuses.
        DialogScript::answer("3");
        QTest::mouseClick(f->btWt, Qt::LeftButton);
        DialogScript::clearShown();
        QTest::mouseClick(f->btnSavePrint, Qt::LeftButton);
        QCOMPARE(DialogScript::shownLines(), (QStringList{"생산량을 완료 하였습니다.", "더 이상 생산 할 수 없습니다."}));
        QCOMPARE(TestSupport::scalar("SELECT COUNT(*) FROM plnt110").toInt(), 5);
        // A limit of 0 never refuses.
        DialogScript::answer("0");
        // Pressing ProdNo_Panel opens the keypad for the piece limit; setting it to 0 lets the
        // next save through, making six rows.
        QTest::mouseClick(f->ProdNo_Panel, Qt::LeftButton);
        QCOMPARE(f->ProdNo_Panel->text(), QStringLiteral("0"));
        QTest::mouseClick(f->btnSavePrint, Qt::LeftButton);
        QCOMPARE(TestSupport::scalar("SELECT COUNT(*) FROM plnt110").toInt(), 6);
        // Keypad: Cancel and text that is not a number change nothing.
        DialogScript::answer("Cancel");
        QTest::mouseClick(f->btWt, Qt::LeftButton);
        DialogScript::answer("abc");
        QTest::mouseClick(f->btWt, Qt::LeftButton);
        // After Cancel and "abc" the field still holds the post-save value of zero less the tare.
        QCOMPARE(f->edtWt->text(), QStringLiteral("-0.50"));
        DialogScript::answer("3");
        QTest::mouseClick(f->btnPrnCnt, Qt::LeftButton);
        QCOMPARE(f->edtPrnCnt->text(), QStringLiteral("3"));
    }

    // A weight taken to the gram (scale or keypad, less the tare of 0.50) is cut to 0.01 kg, never rounded up: the
    // field, the stored weight, the barcode and the label all state no more than was weighed.
    void takenWeightsAreCut_data()
    {
        QTest::addColumn<bool>("fromScale");
        QTest::addColumn<QString>("taken");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("barcodeWeight");
        QTest::addColumn<QString>("large");
        // Scale frame 005.799 less 0.50 is 5.299 net: 5.29 in the field and row, 0052 in the
        // barcode's tenths, and "  5.2" as the large label weight padded to five characters.
        QTest::newRow("scale, grams") << true << "005.799" << "5.29" << "0052" << "  5.2";
        QTest::newRow("scale, 12.996 net") << true << "013.496" << "12.99" << "0129" << " 12.9";
        QTest::newRow("keypad, grams") << false << "5.799" << "5.29" << "0052" << "  5.2";
        // 13.49999 less 0.50 is 12.99999, which is still cut to 12.99, not rounded to 13.00.
        QTest::newRow("keypad, past the gram") << false << "13.49999" << "12.99" << "0129" << " 12.9";
    }
    void takenWeightsAreCut()
    {
        QFETCH(bool, fromScale);
        QFETCH(QString, taken);
        QFETCH(QString, field);
        QFETCH(QString, barcodeWeight);
        QFETCH(QString, large);
        TestSupport::PtyPair scale;
        QVERIFY2(scale.ok(), qPrintable(scale.error()));
        devices(scale.programEnd(), QStringLiteral("/nonexistent/reader"));
        auto f = open();
        // The scale port is opened in every row so both weight sources run with the same port
        // state.
        QVERIFY(f->ComPortWt->Connected());
        typeTag(f.get(), Tag1);
        QCOMPARE(f->PeeWet_Panel->text(), QStringLiteral(" 0.50"));
        if (fromScale) {
            // The whole taken text is sent as one scale frame; QTRY_COMPARE then waits for the
            // port to deliver it.
            QVERIFY(scale.write(scaleFrame(qPrintable(taken))));
        } else {
            DialogScript::answer(taken);
            QTest::mouseClick(f->btWt, Qt::LeftButton);
        }
        QTRY_COMPARE(f->edtWt->text(), field);
        DialogScript::clearShown();
        QTest::mouseClick(f->btnSavePrint, Qt::LeftButton);
        QVERIFY2(DialogScript::shown().isEmpty(), qPrintable(DialogScript::shownLines().join(" / ")));
        QCOMPARE(Weight::fromDb(part("qty_item", 1)).toExactString(), field);
        QCOMPARE(part("barcode", 1).toString().right(4), barcodeWeight);
        // Finds the small and large weight texts in the printed job, given what each should read,
        // and reports whether both were found.
        const TestSupport::LabelWeights l = TestSupport::labelWeights(readFile(printerFile()), {field, large});
        QVERIFY(l.ok);
        QCOMPARE(l.large, large);
        QCOMPARE(l.small, field);
    }

    // The station saves under the line it loaded, whatever another screen puts into CurrentOrder.
    void savesUnderItsOwnOrder()
    {
        devices(QStringLiteral("/nonexistent/scale"), QStringLiteral("/nonexistent/reader"));
        auto f = open();
        typeTag(f.get(), Tag1);
        CurrentOrder.mp_seq = 2;
        CurrentOrder.meat_no = 301;
        CurrentOrder.class_cd = QStringLiteral("002011112222");
        DialogScript::answer("2.5");
        QTest::mouseClick(f->btWt, Qt::LeftButton);
        QTest::mouseClick(f->btnSavePrint, Qt::LeftButton);
        QCOMPARE(part("mp_seq", 1).toInt(), 1);
        QCOMPARE(part("meat_no", 1).toInt(), 300);
        QCOMPARE(part("class_cd", 1).toString(), QStringLiteral("002099887766"));
        QCOMPARE(f->ProductNo_Panel->text(), QStringLiteral("1"));
    }

    // The station's server session ended while it sat with a weighed part: the save (its piece count read first)
    // stores and prints the part once with no error shown; when the server does not take the station back yet,
    // nothing is stored or printed and the station says why, and the next press saves it once.
    void aSessionTheServerEnded_data() { TestSupport::addEndedSessionRows(); }
    void aSessionTheServerEnded()
    {
        // The macro sets up ended, which ends the server session on end() and tells through
        // serverBack() whether the server takes the station back on this row.
        KALVOR_ENDED_SESSION(ended, *db);
        devices(QStringLiteral("/nonexistent/scale"), QStringLiteral("/nonexistent/reader"));
        auto f = open();
        typeTag(f.get(), Tag1);
        DialogScript::answer("2.5");
        QTest::mouseClick(f->btWt, Qt::LeftButton);
        // 2.5 typed less the 0.50 tare.
        QCOMPARE(f->edtWt->text(), QStringLiteral("2.00"));
        DialogScript::clearShown();
        QString err;
        QVERIFY2(ended.end(&err), qPrintable(err));
        QTest::mouseClick(f->btnSavePrint, Qt::LeftButton);
        // When the server refuses the station, the save must leave no row and no label and keep
        // the weight, so the next press can save the same part.
        if (!ended.serverBack()) {
            QVERIFY(!DialogScript::shownLines().isEmpty());
            QCOMPARE(TestSupport::scalar("SELECT COUNT(*) FROM plnt110").toInt(), 0);
            QVERIFY(readFile(printerFile()).isEmpty());
            QCOMPARE(f->edtWt->text(), QStringLiteral("2.00"));
            DialogScript::clearShown();
            QTest::mouseClick(f->btnSavePrint, Qt::LeftButton);
        }
        QCOMPARE(DialogScript::shownLines(), QStringList());
        QCOMPARE(TestSupport::rows("SELECT mp_seq1, qty_item FROM plnt110"), QStringList{"1|2"});
        const QString printed = readFile(printerFile()).trimmed();
        // Exactly one ^XA label start shows the part was printed once, not once per attempt.
        QCOMPARE(printed.count(QStringLiteral("^XA")), 1);
        const Zpl::Job job = Zpl::parse(printed);
        QVERIFY2(job.ok, qPrintable(job.error));
        QCOMPARE(job.barcodes.value(0).data, part("barcode", 1).toString());
    }

    // The picker: today's orders; a chosen carcass clears the TAG field, so its tag cannot be closed by mistake.
    void pickerClearsTheTag()
    {
        devices(QStringLiteral("/nonexistent/scale"), QStringLiteral("/nonexistent/reader"));
        auto f = open();
        typeTag(f.get(), Tag1);
        QStringList listed, states;
        // The scripted picker records each row's carcass, state and tag count, then presses
        // btnNext and btnSearch, which leaves carcass 301 chosen.
        DialogScript::act([&](QDialog *d) {
            auto *p = qobject_cast<TfrmImsiList *>(d);
            for (int r = 0; r < p->Rgrd->rowCount(); ++r) {
                listed << p->Rgrd->item(r, TfrmImsiList::C_MeatNo)->text();
                states << p->Rgrd->item(r, TfrmImsiList::C_State)->text() + "/" +
                              p->Rgrd->item(r, TfrmImsiList::C_Tags)->text();
            }
            QTest::mouseClick(p->btnNext, Qt::LeftButton);
            QTest::mouseClick(p->btnSearch, Qt::LeftButton);
        });
        QTest::mouseClick(f->Panel7, Qt::LeftButton);
        QCOMPARE(listed, (QStringList{"300", "301"}));  // by date, number, grade
        QCOMPARE(states, (QStringList{"미작업/1", "미작업/1"}));
        QCOMPARE(f->pnMeatNo->text(), QStringLiteral("301"));
        QCOMPARE(f->LoadedOrder.class_cd, QStringLiteral("002011112222"));
        // A carcass taken from the picker has no tag, so the field is emptied and the close button
        // turned off, leaving Tag1's binding open.
        QVERIFY(f->TagNo_Edit->text().isEmpty());
        QVERIFY(!f->btnTag_Work_Ok->isEnabled());
        QCOMPARE(binding(Tag1, "work_yn"), QStringLiteral("N"));

        // Cancelling the picker reloads the station's own carcass, even after another screen changed CurrentOrder.
        CurrentOrder.mp_seq = 1;
        CurrentOrder.meat_no = 300;
        DialogScript::answer(DialogScript::Cancel);
        QTest::mouseClick(f->Panel7, Qt::LeftButton);
        QCOMPARE(f->pnMeatNo->text(), QStringLiteral("301"));
        // A carcass picked by its number.
        DialogScript::answer("300");
        QTest::mouseClick(f->Panel7, Qt::LeftButton);
        QCOMPARE(f->pnMeatNo->text(), QStringLiteral("300"));
    }

    // On a screen that never loaded a carcass, cancelling the picker ends with the tag-not-found
    // message among the dialogs.
    void pickerCancelledOnAFreshScreen()
    {
        devices(QStringLiteral("/nonexistent/scale"), QStringLiteral("/nonexistent/reader"));
        auto f = open();
        DialogScript::clearShown();
        DialogScript::answer(DialogScript::Cancel);
        QTest::mouseClick(f->Panel7, Qt::LeftButton);
        QVERIFY(DialogScript::shownLines().contains(QStringLiteral("TAG 자료가 존재하지 않습니다. -- [0001]")));
    }

    // Work line 23: only 뼈 and 부산물; loading presses 뼈 (frozen); the label carries no identification number.
    void line23BoneFrozen()
    {
        WorkLine = "23";
        devices(QStringLiteral("/nonexistent/scale"), QStringLiteral("/nonexistent/reader"));
        auto f = open();
        QCOMPARE(visibleCategories(f.get()), (QStringList{"뼈", "부산물"}));
        typeTag(f.get(), Tag1);
        QVERIFY(f->btnCategory[3]->isChecked());
        QCOMPARE(f->btnCold->text(), QStringLiteral("냉동"));
        QCOMPARE(f->IceCd, QStringLiteral("2"));
        QCOMPARE(cells(f->SRg), (QStringList{"사골"}));
        // 부산물 also lists mappings without a group.
        QTest::mouseClick(f->btnCategory[4], Qt::LeftButton);
        QCOMPARE(cells(f->SRg), (QStringList{"우지", "지방"}));
        QCOMPARE(f->btnCold->text(), QStringLiteral("냉장"));
        QTest::mouseClick(f->btnCategory[3], Qt::LeftButton);
        DialogScript::answer("4");
        QTest::mouseClick(f->btWt, Qt::LeftButton);
        QTest::mouseClick(f->btnSavePrint, Qt::LeftButton);
        // Item 31... under 뼈 carries the LOT number; the label shows no number and no trace barcode.
        QCOMPARE(part("class_cd", 1).toString(), QStringLiteral("LOT2401021"));
        QCOMPARE(part("ice_cd", 1).toString(), QStringLiteral("2"));
        const Zpl::Job job = Zpl::parse(readFile(printerFile()).trimmed());
        QVERIFY2(job.ok, qPrintable(job.error));
        // Only two barcodes are printed: the trace barcode is left off and the LOT number appears
        // nowhere in the job.
        QCOMPARE(job.barcodes.size(), 2);
        QVERIFY(!readFile(printerFile()).contains(QStringLiteral("LOT2401021")));
    }

    // 냉동 with 한우특정육 down reloads the grid without the 냉장 names; the category buttons follow plnttopitem.
    void storageToggleAndCategorySwitches()
    {
        WorkLine = "99";
        QVERIFY(TestSupport::exec("INSERT INTO plnttopitem (dae_item, sub_item1, sub_item2, sub_item3, sub_item4, sub_item5)"
                                  " VALUES ('1', 'Y', 'N', 'N', 'Y', 'Y'), ('2', 'N', 'Y', 'Y', 'N', 'Y')"));
        devices(QStringLiteral("/nonexistent/scale"), QStringLiteral("/nonexistent/reader"));
        auto f = open();
        typeTag(f.get(), Tag1);
        QCOMPARE(visibleCategories(f.get()), (QStringList{"한우특정육", "뼈", "부산물"}));
        // Visible buttons are packed from the left: with categories 1, 4 and 5 on, 뼈 is the second
        // button at x 196 and 부산물 the third at 390.
        QCOMPARE(f->btnCategory[3]->x(), 196);
        QCOMPARE(f->btnCategory[4]->x(), 390);
        QCOMPARE(cells(f->SRg), (QStringList{"안심", "양지"}));
        QTest::mouseClick(f->btnCold, Qt::LeftButton);
        QCOMPARE(f->btnCold->text(), QStringLiteral("냉동"));
        // With 냉동 the grid drops the names marked 냉장 and shows 채끝냉동, keeping the unmarked 양지.
        QCOMPARE(cells(f->SRg), (QStringList{"채끝", "양지"}));

        // The pressed category shows its caption in blue; pressing it again keeps the caption's font.
        const QFont design = f->btnCategory[4]->font();
        // Two presses check that pressing the chosen category again keeps both its design font and
        // its blue caption, while the first category loses the blue.
        for (int press = 0; press < 2; ++press) {
            QTest::mouseClick(f->btnCategory[4], Qt::LeftButton);
            QCOMPARE(f->btnCategory[4]->font(), design);
            QCOMPARE(f->btnCategory[4]->palette().color(QPalette::ButtonText), QColor(Qt::blue));
            QVERIFY(f->btnCategory[0]->palette().color(QPalette::ButtonText) != QColor(Qt::blue));
        }
    }

    void emptySwitchTableGetsDefaults()
    {
        devices(QStringLiteral("/nonexistent/scale"), QStringLiteral("/nonexistent/reader"));
        auto f = open();
        typeTag(f.get(), Tag1);
        // With plnttopitem empty, loading a carcass writes two default rows; category 1 gets
        // YNYYY.
        QCOMPARE(TestSupport::scalar("SELECT COUNT(*) FROM plnttopitem").toInt(), 2);
        QCOMPARE(TestSupport::scalar("SELECT sub_item1 || sub_item2 || sub_item3 || sub_item4 || sub_item5 FROM plnttopitem"
                                     " WHERE dae_item = '1'").toString(),
                 QStringLiteral("YNYYY"));
        // Under the default YNYYY, 뼈 is the third visible button, at x 390 rather than 196.
        QCOMPARE(f->btnCategory[3]->x(), 390);
    }

    // Opened from the main menu; 작업순번 asks for the part list, which this build answers as not available;
    // the closing question keeps the screen open on No.
    void fromTheMainForm()
    {
        devices(QStringLiteral("/nonexistent/scale"), QStringLiteral("/nonexistent/reader"));
        // Accepts the login dialog the main form raises on opening and marks the login as made.
        DialogScript::act([](QDialog *d) {
            LoginOk = true;
            d->accept();
        });
        TfrmMain m;
        m.show();
        // Opens the station as an MDI sub-window by its registered name, as the main menu does.
        m.udLoadSubForm(QStringLiteral("General_StripF"));
        QCOMPARE(m.mdiArea->subWindowList().size(), 1);
        auto *f = qobject_cast<TfrmGeneral_StripF *>(m.mdiArea->subWindowList().first()->widget());
        QVERIFY(f);
        DialogScript::clearShown();
        // The part list opens over the station with the station's kind of part.
        QCOMPARE(partListOf(f->btBillSeq), QStringLiteral("frmButList 02/1"));
        DialogScript::clearShown();
        DialogScript::answer("2");
        QTest::mouseClick(f->btnClose, Qt::LeftButton);
        QCOMPARE(DialogScript::shownLines().value(0), QStringLiteral("[발골작업]을 끝내시겠습니까 ?"));
        QCOMPARE(m.mdiArea->subWindowList().size(), 1);
        // Closing the program asks the station first; No keeps everything open.
        DialogScript::answer("2");
        // Closing the program asks each open station; a No from the station makes FormCloseQuery
        // return false.
        QVERIFY(!m.FormCloseQuery());
        DialogScript::answer("1");
        QTest::mouseClick(f->btnClose, Qt::LeftButton);
        // Polls until the sub-window list is empty once the station accepts its closing question.
        QTRY_COMPARE(m.mdiArea->subWindowList().size(), 0);
    }
};

QTEST_MAIN(TestGeneralStrip)
#include "tst_general_strip.moc"
