// Domestic purchase receiving driven through its widgets on both engines: supplier boxes typed into the barcode
// field as a scanner sends them, the scan's refusals, the 50-animal rule, the batch kept across a restart, the TAG
// issue that cutting stations take in (also when its commit's answer was lost), the TAG list with its cancel and its
// export.
#include "PtyPair.h"
#include "TestSupport.h"
#include "TraceServiceDouble.h"
#include "XlsxReadBack.h"
#include "app/MainF.h"
#include "common/DMF.h"
#include "common/Dialogs.h"
#include "common/MPLIB.h"
#include "common/Paths.h"
#include "common/ScanEntry.h"
#include "common/TouchPanel.h"
#include "platform/Database.h"
#include "platform/SerialPort.h"
#include "platform/Sound.h"
#include "platform/Spreadsheet.h"
#include "common/ExcelOut.h"
#include "purchase/DataRead.h"
#include "purchase/OutBuyForm.h"
#include "purchase/UDDI_Info.h"

#include <QCheckBox>
#include <QDialog>
#include <QDir>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QSplitter>
#include <QTableWidget>
#include <QtTest>

using TestSupport::column;
using TestSupport::clickRow;
using TestSupport::lastLines;

namespace {
const QString Today = QDate::currentDate().toString(QStringLiteral("yyyyMMdd"));
// The TAG every issue test uses. Typing 7 on the TAG keypad gives exactly this number (see
// tagEntry).
const QString Tag = QStringLiteral("1859000000007");

// One supplier line of plnt105. Calls build it with designated initializers, which must follow
// this field order. The defaults give supplier S01, item 112011, storage "1" (shown as 냉장), grade
// 1+ and sheet 1000, not scanned and not received. rmk "N" instead of "Y" makes the scan refuse
// the line as unregistered.
struct Line {
    QString code;
    int seq = 0;
    QString cls;
    QString cust = QStringLiteral("S01");
    QString item = QStringLiteral("112011");
    QString weight = QStringLiteral("10.5");
    QString ice = QStringLiteral("1");
    QString grade1 = QStringLiteral("1+");
    QString rmk = QStringLiteral("Y");
    int buyNo = 1000;
    QString scan = QStringLiteral("N");
    QString workYn = QStringLiteral("N");
    int workNo = 0;
    QString tag = QStringLiteral("");
    QString ymd = Today;
};

// Fields that no test varies are fixed in the statement: coop 1859, bill_gbn 1, slaughter details,
// price, a 10-day limit to 20261210. Only the Line's own fields are bound.
void addLine(const Line &l)
{
    QVERIFY(TestSupport::exec(
        "INSERT INTO plnt105 (coop, buy_ymd, buy_no, buy_seq, bill_gbn, barcode, save_gubun, cust_cd, item_cd, pum_cd,"
        " grade1, grade2, ice_cd, weg_item, sex, class_cd, butcher_nm, gakong_nm, buy_cust_nm, butcher_ymd, limit_day,"
        " limit_ymd, wonsan, danga, money, rmk, work_yn, trans_yn, work_no, scan_yn, tag_no, user_id)"
        " VALUES ('1859', :ymd, :no, :seq, '1', :code, '1', :cust, :item, '01', :grade1, 'A', :ice, :weight, '1',"
        " :cls, '서울도축장', '가공1', '공급', '20261201', 10, '20261210', '국내산', 1000, 10500, :rmk, :work_yn, 'N',"
        " :work_no, :scan, :tag, 'U1')",
        {{"ymd", l.ymd}, {"no", l.buyNo}, {"seq", l.seq}, {"code", l.code}, {"cust", l.cust}, {"item", l.item},
         {"grade1", l.grade1}, {"ice", l.ice}, {"weight", l.weight}, {"cls", l.cls}, {"rmk", l.rmk},
         {"work_yn", l.workYn}, {"work_no", l.workNo}, {"scan", l.scan}, {"tag", l.tag}}));
}

// Lines of one supplier box each: codes B001.., identification numbers 002000000001.. (one animal per box).
void addLines(int first, int count, Line proto = {})
{
    // code is the prefix, "B" and three digits, so addLines(11, 1, {.code = "C"}) makes "CB011".
    // cls pads i to five digits after "0020000", so i = 1 gives 002000000001. Each box is
    // therefore its own animal unless its cls is set by hand.
    for (int i = first; i < first + count; ++i) {
        Line l = proto;
        l.code = proto.code + QStringLiteral("B%1").arg(i, 3, 10, QLatin1Char('0'));
        l.seq = i;
        l.cls = QStringLiteral("0020000%1").arg(i, 5, 10, QLatin1Char('0'));
        addLine(l);
    }
}

// The column name cannot be bound, so it is placed into the text with arg; the barcode is bound.
QString lineValue(const QString &code, const char *column)
{
    return TestSupport::scalar(QStringLiteral("SELECT %1 FROM plnt105 WHERE barcode = :c").arg(column), {{"c", code}})
        .toString();
}
}

class TestOutBuyForm : public QObject {
    Q_OBJECT
    std::unique_ptr<TestSupport::Station> station;
    QTemporaryDir dir;
    // Collects the spreadsheet files the screen opens, so exportTagList can read back what was
    // exported.
    std::unique_ptr<TestSupport::CaughtSheets> sheets;

    std::unique_ptr<TfrmOutBuyForm> open()
    {
        auto f = std::make_unique<TfrmOutBuyForm>();
        f->setAttribute(Qt::WA_DeleteOnClose, false);
        f->resize(1024, 700);
        f->show();
        return f;
    }
    // Types the code into the barcode field the way a scanner sends it.
    static void scan(TfrmOutBuyForm *f, const QString &code) { ScanEntry::type(f->edtBarcd, code); }
    static int count(const QString &sql, const QVariantMap &v = {}) { return TestSupport::scalar(sql, v).toInt(); }

private Q_SLOTS:
    void initTestCase_data() { TestSupport::addEngineRows(); }
    void init()
    {
        KALVOR_TEST_INIT();
        QFETCH_GLOBAL(QString, engine);
        // The program folder is set before the station is built, so settings files such as the one
        // tagReader writes are read from the test's folder.
        TestSupport::useProgramFolder(dir.path());
        station = std::make_unique<TestSupport::Station>(engine, "20");
        QVERIFY2(station->ok(), qPrintable(station->error()));
        // The TAG reader stays off unless tagReader turns it on.
        RfidUse = "N";
        // Two suppliers. Their names are what the supplier panel and the refusal messages show.
        QVERIFY(TestSupport::exec("INSERT INTO plntcust (cust_cd, cust_key, cust_nm) VALUES ('S01', '1', '가나축산'),"
                                  " ('S02', '1', '다라유통')"));
        // Item 112011 is the default. Item 113011 is the 보통육 item, the only one whose grade the
        // scan compares. Item 114011 serves as "another item".
        QVERIFY(TestSupport::exec("INSERT INTO plntitem (ds_gubun, cd_item, nm_item_l, ds_apply) VALUES"
                                  " ('1', '112011', '한우등심', 'Y'), ('1', '113011', '한우보통육', 'Y'),"
                                  " ('1', '114011', '한우채끝', 'Y')"));
        // Code kind 09 names the breed 한우. Kind 60 maps grade codes 11, 12 and 13 to 1+, 1 and 2,
        // which is why a line graded 1+ shows grade code 11.
        QVERIFY(TestSupport::exec("INSERT INTO plntcomm (ds_head, cd_head, nm_head_l) VALUES ('09', '01', '한우'),"
                                  " ('60', '11', '1+'), ('60', '12', '1'), ('60', '13', '2')"));
        sheets = std::make_unique<TestSupport::CaughtSheets>(dir.path());
    }
    void cleanup()
    {
        // The caught sheets are released first and the main form closed before the renames are
        // undone. The renames need the station's connection, so the station goes last.
        sheets.reset();
        station->closeMainForm();
        if (Db::isPostgres()) {  // the database is kept between tests: what a test broke comes back
            QSqlQuery(Db::connection()).exec("ALTER TABLE IF EXISTS plnt111_gone RENAME TO plnt111");
            QSqlQuery(Db::connection()).exec("ALTER TABLE plnt105 RENAME COLUMN tag_seq_gone TO tag_seq");
        }
        station.reset();
    }

    // --- Receiving -------------------------------------------------------------------------------------------

    void scanBoxesIntoABatch()
    {
        // Three boxes of 10.5 and one of 7.25 give pending totals of 4 lines and 3 x 10.5 + 7.25 =
        // 38.75.
        addLines(1, 3);
        addLine({.code = "B010", .seq = 10, .cls = "002000000010", .cust = "S01", .weight = "7.25"});
        auto f = open();
        // S01 is the only supplier with lines on the date, so it is chosen when the screen opens.
        QCOMPARE(f->Real_Cust_Cd_Panel->text(), QStringLiteral("가나축산"));  // the date's one supplier
        QCOMPARE(f->TedtCnt->text(), QStringLiteral("4"));
        QCOMPARE(f->TedtTotWt->text(), QStringLiteral("  38.75"));
        QVERIFY(!f->btnTag_Insert->isEnabled());
        QVERIFY(f->edtBarcd->hasFocus() || !f->isActiveWindow());

        // The grid keeps the order of scanning, and the last scan stays current on row 2.
        for (const char *code : {"B001", "B010", "B002"})
            scan(f.get(), code);
        QVERIFY2(DialogScript::shown().isEmpty(), qPrintable(DialogScript::shownLines().join(" / ")));
        QCOMPARE(column(f->Rgrd, TfrmOutBuyForm::B_Barcode), (QStringList{"B001", "B010", "B002", ""}));
        QCOMPARE(f->Rgrd->item(1, TfrmOutBuyForm::B_CustNm)->text(), QStringLiteral("가나축산"));
        QCOMPARE(f->Rgrd->item(1, TfrmOutBuyForm::B_ItemNm)->text(), QStringLiteral("한우등심"));
        QCOMPARE(f->Rgrd->item(1, TfrmOutBuyForm::B_PumNm)->text(), QStringLiteral("한우"));
        QCOMPARE(f->Rgrd->item(1, TfrmOutBuyForm::B_Ice)->text(), QStringLiteral("냉장"));
        QCOMPARE(f->Rgrd->item(1, TfrmOutBuyForm::B_GradeCd)->text(), QStringLiteral("11"));
        QCOMPARE(f->Rgrd->currentRow(), 2);
        QCOMPARE(f->edtCnt->text(), QStringLiteral("3"));
        // Three boxes weigh 10.5 + 7.25 + 10.5 = 28.25, right-aligned with leading spaces.
        QCOMPARE(f->edtTotWt->text(), QStringLiteral("  28.25"));
        // Panel20 counts animals. Each box here is a different animal, so it equals the box count.
        QCOMPARE(f->Panel20->text(), QStringLiteral("3"));
        // The day's first batch gets work number 1.
        QCOMPARE(f->work_no_panel->text(), QStringLiteral("1"));
        QCOMPARE(f->edtBarcd->text(), QString());
        QVERIFY(f->btnTag_Insert->isEnabled());
        QCOMPARE(station->okSounds(), 3);
        QCOMPARE(station->errorSounds(), 0);
        for (const char *code : {"B001", "B010", "B002"})
            QCOMPARE(lineValue(code, "scan_yn"), QStringLiteral("Y"));
        QCOMPARE(lineValue("B003", "scan_yn"), QStringLiteral("N"));
    }

    void scanRefusals_data()
    {
        QTest::addColumn<QStringList>("listed");  // scanned first, accepted
        QTest::addColumn<QString>("code");
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<bool>("red");
        QTest::newRow("twice") << QStringList{"B001"} << "B001" << QStringList{"이미 읽어 들인 자료입니다.", ""} << false;
        QTest::newRow("unknown") << QStringList{} << "X999" << QStringList{"자료가 없습니다.", "확인 바랍니다."} << false;
        QTest::newRow("another supplier")
            << QStringList{} << "C001" << QStringList{"이 자료는 거래처가 [다라유통] 입니다", "확인 바랍니다."} << false;
        QTest::newRow("tagged at another supplier")
            << QStringList{} << "C002"
            << QStringList{"이 자료는 거래처가 [다라유통] 에서 이미 읽어들인 ", "자료입니다. 확인 바랍니다."} << false;
        QTest::newRow("not registered")
            << QStringList{} << "N001"
            << QStringList{"개체식별번호가 등급판정소에 등록되지 않은 품목입니다.", "절대로 입고를 하여서는 않됩니다."}
            << true;
        QTest::newRow("same code twice") << QStringList{} << "D001"
                                         << QStringList{"같은 바코드가 2개 입니다.", "확인 바랍니다."} << true;
        QTest::newRow("other item") << QStringList{"B001"} << "I001" << QStringList{"품코드가 서로 틀립니다.", ""}
                                    << false;
        QTest::newRow("other storage") << QStringList{"B001"} << "F001" << QStringList{"보관구분이 서로 틀립니다.", ""}
                                       << false;
        QTest::newRow("보통육 of another grade")
            << QStringList{"P001"} << "P002" << QStringList{"보통육 등급이 서로 틀립니다.", ""} << false;
    }
    void scanRefusals()
    {
        QFETCH(QStringList, listed);
        QFETCH(QString, code);
        QFETCH(QStringList, lines);
        QFETCH(bool, red);
        // Every row builds the same lines, so each refused code differs from B001 in one way. C001
        // belongs to S02, and C002 is S02's line already received under a TAG. N001 has rmk N, and
        // D001 exists twice, on sheets 1000 and 1001. I001 is item 114011, F001 has storage 2, and
        // P001 and P002 are item 113011 with grades 1 and 2.
        addLines(1, 2);
        addLine({.code = "C001", .seq = 20, .cls = "002000000020", .cust = "S02"});
        addLine({.code = "C002", .seq = 21, .cls = "002000000021", .cust = "S02", .workYn = "Y", .workNo = 1,
                 .tag = "1859000000001"});
        addLine({.code = "N001", .seq = 22, .cls = "002000000022", .rmk = "N"});
        addLine({.code = "D001", .seq = 23, .cls = "002000000023"});
        addLine({.code = "D001", .seq = 24, .cls = "002000000024", .buyNo = 1001});
        addLine({.code = "I001", .seq = 25, .cls = "002000000025", .item = "114011"});
        addLine({.code = "F001", .seq = 26, .cls = "002000000026", .ice = "2"});
        addLine({.code = "P001", .seq = 27, .cls = "002000000027", .item = "113011", .grade1 = "1"});
        addLine({.code = "P002", .seq = 28, .cls = "002000000028", .item = "113011", .grade1 = "2"});
        auto f = open();
        // Two suppliers have lines, so none is preselected. The panel gets the name, with the code
        // in its tool tip, as a choice would leave it.
        f->Real_Cust_Cd_Panel->setText("가나축산");
        f->Real_Cust_Cd_Panel->setToolTip("S01");
        for (const QString &c : listed)
            scan(f.get(), c);
        QCOMPARE(f->Boxes.size(), listed.size());
        DialogScript::clearShown();
        // The refusal must add exactly one error sound to whatever the setup scans made.
        const int sounds = station->errorSounds();

        scan(f.get(), code);
        QCOMPARE(DialogScript::shown().size(), 1);
        QCOMPARE(lastLines(), lines);
        // Only the unregistered animal and the duplicated barcode are shown in red.
        QCOMPARE(DialogScript::shown().last().colors.value(0), red ? QColor(Qt::red) : QColor(Qt::black));
        QCOMPARE(station->errorSounds(), sounds + 1);
        QCOMPARE(f->Boxes.size(), listed.size());
        QCOMPARE(f->edtCnt->text(), QString::number(listed.size()));
        // No refusal writes anything: the count of scanned lines stays at what was accepted.
        QCOMPARE(count("SELECT COUNT(*) FROM plnt105 WHERE scan_yn = 'Y'"), int(listed.size()));
    }

    // For items other than 보통육 the quality grade is not compared; a long code is cut to the count set.
    void gradeAndCodeLength()
    {
        // B001 is graded 1+ and B002 2, both on item 112011, and both are accepted.
        addLine({.code = "B001", .seq = 1, .cls = "002000000001", .grade1 = "1+"});
        addLine({.code = "B002", .seq = 2, .cls = "002000000002", .grade1 = "2"});
        addLine({.code = "0123456789", .seq = 3, .cls = "002000000003"});
        auto f = open();
        scan(f.get(), "B001");
        scan(f.get(), "B002");
        // Panel19 opens a keypad, and "10" sets how many leading characters of a scanned code are
        // used.
        DialogScript::answer("10");
        QTest::mouseClick(f->Panel19, Qt::LeftButton);
        QCOMPARE(f->edtbarcodeCount->text(), QStringLiteral("10"));
        // Cut to 10 characters, "0123456789-LOT-77" becomes 0123456789, the third line's code.
        scan(f.get(), "0123456789-LOT-77");
        QCOMPARE(column(f->Rgrd, TfrmOutBuyForm::B_Barcode), (QStringList{"B001", "B002", "0123456789", ""}));
        QCOMPARE(DialogScript::shown().size(), 1);  // the keypad only
    }

    // The scan needs a real supplier, and pending lines as the database holds them now, not as the panels
    // showed them when they were last filled.
    void scanGates()
    {
        auto f = open();
        // There are no lines at opening, so the pending count is 0.
        QCOMPARE(f->TedtCnt->text(), QStringLiteral("0"));
        scan(f.get(), "B001");
        QCOMPARE(lastLines(), (QStringList{"실매입거래처를 확인 바랍니다.", ""}));
        f->Real_Cust_Cd_Panel->setText("가나축산");
        f->Real_Cust_Cd_Panel->setToolTip("S01");
        scan(f.get(), "B001");
        // With a supplier set, the scan is still refused, because no pending line was in the
        // database.
        QCOMPARE(lastLines(), (QStringList{"입고한 내역이 없습니다.", ""}));

        addLines(1, 2);  // imported at another station after the panels were filled
        DialogScript::clearShown();
        scan(f.get(), "B001");
        // The lines were added after opening. The scan reads the database, so it succeeds although
        // the panel still shows 0.
        QVERIFY(DialogScript::shown().isEmpty());
        QCOMPARE(f->Boxes.size(), 1);
        QCOMPARE(f->TedtCnt->text(), QStringLiteral("0"));

        // Every line received meanwhile: nothing is pending although the panel still says so.
        f->ShowPendingTotals();
        QCOMPARE(f->TedtCnt->text(), QStringLiteral("2"));
        // Every line is now received elsewhere. The panel still shows 2 pending, yet the next scan
        // is refused.
        QVERIFY(TestSupport::exec("UPDATE plnt105 SET work_yn = 'Y', tag_no = '1859000000001', work_no = 1"));
        scan(f.get(), "B002");
        QCOMPARE(lastLines(), (QStringList{"입고한 내역이 없습니다.", ""}));
        QCOMPARE(f->Boxes.size(), 1);
    }

    // Animals (distinct identification numbers) under the batch's work number stay within 50.
    void fiftyAnimals_data()
    {
        QTest::addColumn<int>("received");       // animals already received under work number 1 (item 112011, S01)
        QTest::addColumn<int>("otherReceived");  // animals of another item received under work number 2
        QTest::addColumn<int>("boxes");          // new boxes scanned, one new animal each
        QTest::addColumn<int>("sameAnimal");     // further boxes of the first scanned animal
        QTest::addColumn<int>("accepted");
        QTest::addColumn<QString>("workNo");
        // Worked rows follow. "45 received, 5 more fit": 45 + 5 = 50, so the sixth new box is
        // refused. "boxes of one animal count once": three S boxes share B201's animal, so 53
        // boxes hold 50 animals. "a full one goes past another item's": work 1 is full of item
        // 112011 and work 2 is item 114011's, so the batch takes 3.
        QTest::newRow("50 in the batch, the 51st refused") << 0 << 0 << 51 << 0 << 50 << "1";
        QTest::newRow("boxes of one animal count once") << 0 << 0 << 50 << 3 << 53 << "1";
        QTest::newRow("45 received, 5 more fit") << 45 << 0 << 6 << 0 << 5 << "1";
        QTest::newRow("a full work number starts the next") << 50 << 0 << 3 << 0 << 3 << "2";
        QTest::newRow("another item's work number does not count") << 45 << 10 << 6 << 0 << 5 << "1";
        QTest::newRow("a full one goes past another item's") << 50 << 10 << 2 << 0 << 2 << "3";
    }
    void fiftyAnimals()
    {
        QFETCH(int, received);
        QFETCH(int, otherReceived);
        QFETCH(int, boxes);
        QFETCH(int, sameAnimal);
        QFETCH(int, accepted);
        QFETCH(QString, workNo);
        // Received lines RB001.. under work 1 count toward the 50 through their animals, but they
        // are not pending.
        addLines(1, received, {.code = "R", .scan = "Y", .workYn = "Y", .workNo = 1, .tag = "1859000000001"});
        // Lines OB101.. belong to item 114011 under work 2.
        addLines(101, otherReceived,
                 {.code = "O", .item = "114011", .scan = "Y", .workYn = "Y", .workNo = 2, .tag = "1859000000002"});
        addLines(201, boxes);
        for (int i = 0; i < sameAnimal; ++i)
            addLine({.code = QStringLiteral("S%1").arg(i), .seq = 300 + i, .cls = "002000000201"});
        auto f = open();
        f->Real_Cust_Cd_Panel->setText("가나축산");
        f->Real_Cust_Cd_Panel->setToolTip("S01");
        // The same-animal boxes go in first, so their animal is already in the batch when B201
        // arrives.
        for (int i = 0; i < sameAnimal; ++i)
            scan(f.get(), QStringLiteral("S%1").arg(i));
        for (int i = 201; i < 201 + boxes; ++i)
            scan(f.get(), QStringLiteral("B%1").arg(i));
        QCOMPARE(f->Boxes.size(), accepted);
        QCOMPARE(f->edtCnt->text(), QString::number(accepted));
        QCOMPARE(f->work_no_panel->text(), workNo);
        // The animal count never passes 50.
        QVERIFY(f->Panel20->text().toInt() <= 50);
        // Received lines also have scan_yn Y; work_yn N leaves them out, so only the batch is
        // counted.
        QCOMPARE(count("SELECT COUNT(*) FROM plnt105 WHERE scan_yn = 'Y' AND work_yn = 'N'"), accepted);
        const bool refused = accepted < boxes + sameAnimal;
        QCOMPARE(DialogScript::shownLines().contains("개체가 50마리를 넘었습니다."), refused);
        if (refused)
            QCOMPARE(lastLines(), (QStringList{"개체가 50마리를 넘었습니다.", "저장후에 다시하시기 바랍니다."}));
    }

    // "자료삭제스캔": a scan takes the box off the list; "등록취소" the selected one.
    void takeBoxesOff()
    {
        addLines(1, 5, {.weight = "2.5"});
        addLine({.code = "B009", .seq = 9, .cls = "002000000009", .weight = "1.25"});
        auto f = open();
        for (const char *code : {"B001", "B002", "B003", "B004", "B005"})
            scan(f.get(), code);
        // With Imsi_In_Chk checked, a scan takes a box off the list instead of adding it.
        QTest::mouseClick(f->Imsi_In_Chk, Qt::LeftButton);
        QVERIFY(f->Imsi_In_Chk->isChecked());

        DialogScript::clearShown();
        scan(f.get(), "B009");
        // B009 was never scanned, so it cannot be taken off.
        QCOMPARE(lastLines(), (QStringList{"읽지 않은 자료입니다.", ""}));
        // "2" answers No to the delete question, and B003 stays.
        DialogScript::answer("2");
        scan(f.get(), "B003");
        QCOMPARE(lastLines(), (QStringList{"삭제하시겠습니까 ?", ""}));
        QCOMPARE(f->Boxes.size(), 5);
        DialogScript::answer("1");
        scan(f.get(), "B003");
        QCOMPARE(column(f->Rgrd, 0), (QStringList{"B001", "B002", "B004", "B005", ""}));
        QCOMPARE(f->edtCnt->text(), QStringLiteral("4"));
        // Four boxes of 2.5 weigh 10.00.
        QCOMPARE(f->edtTotWt->text(), QStringLiteral("  10.00"));
        // Taking a box off sets its scan_yn back to N.
        QCOMPARE(lineValue("B003", "scan_yn"), QStringLiteral("N"));

        // Unchecked again, the list works as usual, and InsertCancel follows the selected row.
        QTest::mouseClick(f->Imsi_In_Chk, Qt::LeftButton);
        clickRow(f->Rgrd, 4);  // the empty row
        QVERIFY(!f->InsertCancel->isEnabled());
        clickRow(f->Rgrd, 1);
        QVERIFY(f->InsertCancel->isEnabled());
        DialogScript::clearShown();
        // InsertCancel removes the selected B002 without asking, leaving 3 x 2.5 = 7.50.
        QTest::mouseClick(f->InsertCancel, Qt::LeftButton);
        QVERIFY(DialogScript::shown().isEmpty());  // no question
        QCOMPARE(column(f->Rgrd, 0), (QStringList{"B001", "B004", "B005", ""}));
        QCOMPARE(f->edtTotWt->text(), QStringLiteral("   7.50"));
        QCOMPARE(lineValue("B002", "scan_yn"), QStringLiteral("N"));

        // Paging stops at the first and the last box.
        QTest::mouseClick(f->SpeedButton7, Qt::LeftButton);
        // SpeedButton7 jumps to row 2, the last box, not to the empty row 3.
        QCOMPARE(f->Rgrd->currentRow(), 2);
        QTest::mouseClick(f->SpeedButton6, Qt::LeftButton);
        // SpeedButton6 on the last box stays there.
        QCOMPARE(f->Rgrd->currentRow(), 2);
        QTest::mouseClick(f->SpeedButton5, Qt::LeftButton);
        QCOMPARE(f->Rgrd->currentRow(), 1);
        QTest::mouseClick(f->SpeedButton1, Qt::LeftButton);
        QCOMPARE(f->Rgrd->currentRow(), 0);
    }

    // A batch survives the screen; another real supplier lists its own scanned boxes.
    void batchKeptAcrossReopenAndSuppliers()
    {
        // S01 has B001 to B003, and S02 has CB011 and CB012.
        addLines(1, 3);
        addLines(11, 2, {.code = "C", .cust = "S02"});
        {
            auto f = open();
            QCOMPARE(f->Real_Cust_Cd_Panel->text(), QString());  // two suppliers: none preselected
            f->Real_Cust_Cd_Panel->setText("가나축산");
            f->Real_Cust_Cd_Panel->setToolTip("S01");
            for (const char *code : {"B001", "B002", "B003"})
                scan(f.get(), code);
            DialogScript::answer("2");
            // Closing asks whether to quit, and "2" keeps the screen open.
            f->close();
            QVERIFY(f->isVisible());  // "No" keeps it open
            DialogScript::answer("1");
            f->close();
            QVERIFY(!f->isVisible());
            QCOMPARE(DialogScript::shown().last().lines.value(0), QStringLiteral("프로그램을 종료하시겠습니까?"));
        }
        // The reopened screen lists the same three boxes and the same supplier, and TAG issue is
        // enabled again.
        auto f = open();
        QCOMPARE(column(f->Rgrd, 0), (QStringList{"B001", "B002", "B003", ""}));
        QCOMPARE(f->Real_Cust_Cd_Panel->text(), QStringLiteral("가나축산"));
        QCOMPARE(f->Real_Cust_Cd_Panel->toolTip(), QStringLiteral("S01"));
        QCOMPARE(f->edtCnt->text(), QStringLiteral("3"));
        QCOMPARE(f->Panel20->text(), QStringLiteral("3"));
        QVERIFY(f->btnTag_Insert->isEnabled());

        // Panel21 asks for a supplier code on the keypad. Switching to S02 shows that supplier's
        // batch, which is empty.
        DialogScript::answer("S02");
        QTest::mouseClick(f->Panel21, Qt::LeftButton);
        QCOMPARE(f->Real_Cust_Cd_Panel->text(), QStringLiteral("다라유통"));
        QCOMPARE(f->Boxes.size(), 0);
        scan(f.get(), "CB011");
        QCOMPARE(column(f->Rgrd, 0), (QStringList{"CB011", ""}));
        // Switching back lists S01's three boxes again, and CB011 stays scanned in the database.
        DialogScript::answer("S01");
        QTest::mouseClick(f->Panel21, Qt::LeftButton);
        QCOMPARE(column(f->Rgrd, 0), (QStringList{"B001", "B002", "B003", ""}));
        QCOMPARE(lineValue("CB011", "scan_yn"), QStringLiteral("Y"));
    }

    // "Excel 열기" runs the sheet import for the chosen supplier and shows the date's pending totals.
    void excelOpenImportsASheet()
    {
        TraceServiceDouble service;
        QVERIFY2(service.start({{"410002012345678", "002012345678|Y|한우"}}), qPrintable(service.error()));
        const QString path = dir.filePath("supplier.xlsx");
        XlsxSheet sheet;
        // One data row of 20 columns, with a header row above it.
        const QStringList row = {"S77", "", "한솔축산", "01", "", "112011", "1+", "A", "1", "21.35", "002012345678",
                                 "", "협동도축장", "새뫼가공", "20240102", "01", "10", "국내산", "15000", "320250"};
        for (int c = 0; c < row.size(); ++c) {
            sheet.setText(1, c + 1, QStringLiteral("제목"));
            bool number = false;
            const double v = row[c].toDouble(&number);
            // Column 10 (the weight) and columns 17 onward are written as numbers when they parse.
            // All others stay text, so codes such as "01" and the date keep their exact
            // characters.
            if (number && (c == 9 || c >= 16) && c != 17)
                sheet.setNumber(2, c + 1, v);
            else
                sheet.setText(2, c + 1, row[c]);
        }
        QString err;
        QVERIFY2(sheet.save(path, &err), qPrintable(err));

        auto f = open();
        TraceServiceSettings settings;
        settings.url = service.url();
        settings.ns = QStringLiteral("http://tempuri.org/");
        settings.id = QStringLiteral("abcd");
        settings.passwd = QStringLiteral("secretx");
        settings.timeoutMs = 2000;
        f->ImportService = [&] { return new UDDI_InfoSoap(settings, f.get()); };
        f->In_Cust_Cd_Panel->setText(QStringLiteral("가나축산"));
        f->In_Cust_Cd_Panel->setToolTip(QStringLiteral("S01"));
        // The scripted answers are the file path for the open dialog, then "1" for the question
        // that follows.
        DialogScript::answer(path);
        DialogScript::answer("1");
        QTest::mouseClick(f->btnExcelOpen, Qt::LeftButton);
        QCOMPARE(lastLines().value(0), QStringLiteral("엑셀파일 읽기가 완료 되었습니다."));
        // The line, found by its barcode S77, is stored under the supplier chosen on the panel.
        QCOMPARE(lineValue("S77", "cust_cd"), QStringLiteral("S01"));
        // rmk Y matches the Y in the service's reply for the animal.
        QCOMPARE(lineValue("S77", "rmk"), QStringLiteral("Y"));
        QCOMPARE(f->TedtCnt->text(), QStringLiteral("1"));
        // The chosen import supplier is cleared after the import.
        QCOMPARE(f->In_Cust_Cd_Panel->toolTip(), QString());
        QVERIFY(f->SpeedButton2->isVisible());
    }

    void purchaseListOnlyWithoutBoxes()
    {
        addLines(1, 1);
        auto f = open();
        // openScreen is how the screen asks for another one to be opened. Counting it shows
        // whether the purchase list was requested.
        QSignalSpy asked(f.get(), &TfrmOutBuyForm::openScreen);
        scan(f.get(), "B001");
        QTest::mouseClick(f->btnDataRead, Qt::LeftButton);
        QCOMPARE(lastLines(), (QStringList{"스캔한 자료가 없는 상태에서만 사용이 가능합니다.", ""}));
        QCOMPARE(DialogScript::shown().last().colors.value(0), QColor(Qt::red));
        QCOMPARE(asked.count(), 0);
        // Removing the only box empties the batch, after which the list opens.
        QTest::mouseClick(f->InsertCancel, Qt::LeftButton);
        QTest::mouseClick(f->btnDataRead, Qt::LeftButton);
        QCOMPARE(asked.count(), 1);
        QCOMPARE(asked.at(0).at(0).toString(), QStringLiteral("DataRead"));
    }

    // Opened by its menu item inside the main form at 1024x768, the screen fits, and its controls are
    // touch-sized; its purchase list goes through the main form's dispatcher.
    void fitsTheStationScreen()
    {
        station->main()->resize(1024, 768);
        station->main()->show();
        QVERIFY(QTest::qWaitForWindowExposed(station->main()));
        station->main()->btnOutBuyClick();
        QTRY_VERIFY(frmOutBuyForm && frmOutBuyForm->isVisible());
        TfrmOutBuyForm *f = frmOutBuyForm;
        QVERIFY(f->parentWidget()->isMaximized());
        DialogScript::clearShown();
        // With no box scanned, the purchase list opens through the main form's dispatcher without
        // any message.
        QTest::mouseClick(f->btnDataRead, Qt::LeftButton);
        QVERIFY2(DialogScript::shown().isEmpty(), qPrintable(DialogScript::shownLines().join(" / ")));
        QTRY_VERIFY(frmDataRead && frmDataRead->isVisible());
        QTest::mouseClick(frmDataRead->btnClose, Qt::LeftButton);
        QTRY_VERIFY(!frmDataRead);
        // After the list closes, the receiving screen is maximized again.
        QTRY_VERIFY(f->parentWidget()->isMaximized());
        const QSize room = station->main()->mdiArea->viewport()->size();
        QVERIFY2(f->minimumSizeHint().width() <= room.width() && f->minimumSizeHint().height() <= room.height(),
                 qPrintable(QStringLiteral("%1x%2 in %3x%4")
                                .arg(f->minimumSizeHint().width())
                                .arg(f->minimumSizeHint().height())
                                .arg(room.width())
                                .arg(room.height())));
        for (QPushButton *b : f->findChildren<QPushButton *>())
            if (b->isVisibleTo(f))
                QVERIFY2(b->height() >= 44, qPrintable(b->objectName()));
        QVERIFY(f->edtBarcd->height() >= 44);
        // Both grids keep at least 100 pixels of height at this window size.
        QVERIFY(f->Rgrd->height() >= 100);
        QVERIFY(f->Rgrd1->height() >= 100);
        // Setting KALVOR_SHOT to a file path saves a picture of the main form.
        if (qEnvironmentVariableIsSet("KALVOR_SHOT"))
            station->main()->grab().save(qEnvironmentVariable("KALVOR_SHOT"));
    }

    // --- TAG issue -------------------------------------------------------------------------------------------

    void issueTag()
    {
        addLines(1, 3, {.weight = "10.5"});
        addLine({.code = "B004", .seq = 4, .cls = "002000000001", .weight = "2.125"});  // the first animal again
        auto f = open();
        // Scanned out of order, B002 first, which decides the record's keys below.
        for (const char *code : {"B002", "B001", "B004", "B003"})
            scan(f.get(), code);
        // Panel13 opens the TAG keypad, and 7 becomes 1859 followed by 000000007.
        DialogScript::answer("7");
        QTest::mouseClick(f->Panel13, Qt::LeftButton);
        QCOMPARE(f->TagNo_Edit->text(), Tag);
        DialogScript::clearShown();
        QTest::mouseClick(f->btnTag_Insert, Qt::LeftButton);
        QVERIFY2(DialogScript::shown().isEmpty(), qPrintable(DialogScript::shownLines().join(" / ")));

        // The TAG record, as a cutting station looks it up to take it in: open, kind 05, by its TAG.
        const QStringList rec = TestSupport::rows(
            "SELECT mp_ymd, mp_no, mp_seq, mp_seq1, mp_seq2, gubun, save_gubun, item_cd, pum_cd, ice_cd, class_cd,"
            " limit_day, limit_ymd, grade, bal_ymd, work_line, meat_no, qty_item, bal_yn, trans_yn, rmk, user_id"
            " FROM plnt110 WHERE coop = '1859' AND barcode = '" + Tag + "' AND bill_gbn = '1' AND work_yn = 'N'"
            " AND bar_gubun = '05'");
        // Worked example: mp_no 1000, mp_seq 2 and class_cd 002000000002 come from B002, the first
        // box scanned. qty_item 33.63 is 3 x 10.5 + 2.125 = 33.625 to two places. Grade 11 is the
        // code of 1+.
        QCOMPARE(rec, (QStringList{Today + "|1000|2|1|0|3|2|112011|01|1|002000000002|10|20261210|11|20261201|20|0|33.63|Y|N|"
                                   "외부매입|1001"}));
        // Every box, of both animals, carries the TAG, work number 1 and tag_seq 2, the record's
        // mp_seq.
        QCOMPARE(TestSupport::rows("SELECT barcode, work_yn, scan_yn, work_no, tag_no, tag_seq, mod_id FROM plnt105"
                                   " ORDER BY barcode"),
                 (QStringList{"B001|Y|Y|1|" + Tag + "|2|1001", "B002|Y|Y|1|" + Tag + "|2|1001",
                              "B003|Y|Y|1|" + Tag + "|2|1001", "B004|Y|Y|1|" + Tag + "|2|1001"}));
        // Every line also gets its change time.
        QCOMPARE(count("SELECT COUNT(*) FROM plnt105 WHERE mod_dt IS NULL"), 0);

        // The batch, its totals, the TAG field and the pending count are all emptied.
        QCOMPARE(f->Boxes.size(), 0);
        QCOMPARE(column(f->Rgrd, 0), (QStringList{""}));
        QCOMPARE(f->edtCnt->text(), QStringLiteral("0"));
        QCOMPARE(f->edtTotWt->text(), QStringLiteral("0.00"));
        QCOMPARE(f->TagNo_Edit->text(), QString());
        QCOMPARE(f->TedtCnt->text(), QStringLiteral("0"));
        // The issued TAG now heads the TAG list with its weight, item, storage, grade and work
        // number.
        QCOMPARE(column(f->Rgrd1, TfrmOutBuyForm::T_Tag), (QStringList{Tag, ""}));
        QCOMPARE(f->Rgrd1->item(0, TfrmOutBuyForm::T_Qty)->text(), QStringLiteral("33.63"));
        QCOMPARE(f->Rgrd1->item(0, TfrmOutBuyForm::T_Item)->text(), QStringLiteral("한우등심"));
        QCOMPARE(f->Rgrd1->item(0, TfrmOutBuyForm::T_Ice)->text(), QStringLiteral("냉장"));
        QCOMPARE(f->Rgrd1->item(0, TfrmOutBuyForm::T_Grade)->text(), QStringLiteral("1+"));
        QCOMPARE(f->Rgrd1->item(0, TfrmOutBuyForm::T_WorkNo)->text(), QStringLiteral("1"));
        QCOMPARE(f->Total_Wet->text(), QStringLiteral("33.63"));

        // The next batch of that item joins the work number.
        addLines(11, 1);
        scan(f.get(), "B011");
        f->TagNo_Edit->setText("1859000000008");
        // btnSavePrint issues as well. B011 joins work number 1, which still has room.
        QTest::mouseClick(f->btnSavePrint, Qt::LeftButton);
        QCOMPARE(lineValue("B011", "work_no"), QStringLiteral("1"));
        QCOMPARE(column(f->Rgrd1, TfrmOutBuyForm::T_Tag), (QStringList{Tag, "1859000000008", ""}));
    }

    // After an issue the pending totals and the date's one supplier of lines without TAG are shown as the database
    // holds them then (the other supplier's line is all that is left).
    void panelsAfterAnIssue()
    {
        addLines(1, 2);
        // S02's single line weighs 7.25.
        addLines(11, 1, {.code = "C", .cust = "S02", .weight = "7.25"});
        auto f = open();
        QCOMPARE(f->Real_Cust_Cd_Panel->text(), QString());  // two suppliers: none preselected
        QCOMPARE(f->TedtCnt->text(), QStringLiteral("3"));
        f->Real_Cust_Cd_Panel->setText("가나축산");
        f->Real_Cust_Cd_Panel->setToolTip("S01");
        scan(f.get(), "B001");
        scan(f.get(), "B002");
        f->TagNo_Edit->setText(Tag);
        DialogScript::clearShown();
        QTest::mouseClick(f->btnTag_Insert, Qt::LeftButton);
        QVERIFY2(DialogScript::shown().isEmpty(), qPrintable(DialogScript::shownLines().join(" / ")));
        // Only the S02 line stays pending. With that one supplier left, the panel switches to it.
        QCOMPARE(f->TedtCnt->text(), QStringLiteral("1"));
        const QString shownWeight = f->TedtTotWt->text();
        QCOMPARE(f->Real_Cust_Cd_Panel->text(), QStringLiteral("다라유통"));
        QCOMPARE(f->Real_Cust_Cd_Panel->toolTip(), QStringLiteral("S02"));
        QCOMPARE(column(f->Rgrd1, TfrmOutBuyForm::T_Tag), (QStringList{Tag, ""}));
        f->ShowPendingTotals();  // read on its own, as the panel's refresh does
        QCOMPARE(f->TedtTotWt->text(), shownWeight);
        QVERIFY(shownWeight.contains(QStringLiteral("7.25")));
    }

    // A TAG issue whose commit's answer was lost finds out by its TAG record whether it was stored: stored, the
    // batch is done as after an issue; not stored, the station says so, the boxes stay in the batch and the TAG
    // issues at the next press.
    void issueWhoseAnswerWasLost_data() { TestSupport::addLostAnswerRows(); }
    void issueWhoseAnswerWasLost()
    {
        // Makes lost on the station's database. addLostAnswerRows gives one row where the commit
        // landed and one where it did not.
        KALVOR_LOST_ANSWER(lost, station->db());
        addLines(1, 2);
        auto f = open();
        scan(f.get(), "B001");
        scan(f.get(), "B002");
        f->TagNo_Edit->setText(Tag);
        DialogScript::clearShown();
        // Armed, so the answer of the next commit is lost.
        lost.arm();
        QTest::mouseClick(f->btnTag_Insert, Qt::LeftButton);
        QVERIFY(lost.happened());
        // When the commit did not land, the station shows code 0007 with the database's not-saved
        // text and writes nothing. The boxes stay for a second press, which issues normally.
        if (!lost.landed()) {
            QCOMPARE(lastLines(), (QStringList{"자료오류!! 전산실로 문의바랍니다! -- [0007]", Db::notSavedText()}));
            QCOMPARE(count("SELECT COUNT(*) FROM plnt110"), 0);
            QCOMPARE(count("SELECT COUNT(*) FROM plnt105 WHERE work_yn = 'Y' OR tag_no <> ''"), 0);
            QCOMPARE(f->Boxes.size(), 2);
            DialogScript::clearShown();
            f->TagNo_Edit->setText(Tag);
            QTest::mouseClick(f->btnTag_Insert, Qt::LeftButton);
        }
        QVERIFY2(DialogScript::shown().isEmpty(), qPrintable(DialogScript::shownLines().join(" / ")));
        // Either way there is exactly one record, keyed by B001, the first box (sheet 1000, seq
        // 1).
        QCOMPARE(TestSupport::rows("SELECT mp_no, mp_seq, mp_seq1, bar_gubun FROM plnt110 WHERE barcode = '" + Tag + "'"),
                 QStringList{"1000|1|1|05"});
        QCOMPARE(count("SELECT COUNT(*) FROM plnt105 WHERE work_yn = 'Y' AND tag_no = :t", {{"t", Tag}}), 2);
        QCOMPARE(f->Boxes.size(), 0);
        QCOMPARE(column(f->Rgrd1, TfrmOutBuyForm::T_Tag), (QStringList{Tag, ""}));
    }

    void issueRefusals_data()
    {
        // "none" leaves the TAG field empty, and "record" and "stock" hold the TAG in an open
        // plnt110 record or open plnt111 stock. "broken" renames plnt111 so the check fails, and
        // "save broken" renames tag_seq so marking the lines fails.
        QTest::addColumn<QString>("holder");  // what already holds the TAG
        QTest::addColumn<bool>("scanned");
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<bool>("tagKept");
        QTest::newRow("no TAG") << "none" << true << QStringList{"TAG를 발행하여 주십시오.", ""} << false;
        QTest::newRow("no box") << "" << false
                                << QStringList{"스캔한 자료가 없습니다.", "박스를 스캔한 후에 TAG를 발행하십시오."} << true;
        QTest::newRow("open TAG record") << "record" << true
                                         << QStringList{"사용하고 있는 TAG입니다.", "새로운 TAG로 읽어 주십시오."} << true;
        QTest::newRow("open input stock")
            << "stock" << true << QStringList{"아직 잉여처리가 않되어 있는 TAG입니다.", "새로운 TAG로 읽어 주십시오."}
            << true;
        QTest::newRow("TAG check fails") << "broken" << true
                                         << QStringList{"plnt110 자료오류!! 전산실로 문의바랍니다! -- [0005]"} << true;
        // A failed save clears the TAG field. The refusals before it keep the TAG that was typed.
        QTest::newRow("save fails") << "save broken" << true
                                    << QStringList{"Apput113 자료오류!! 전산실로 문의바랍니다! -- [0005]"} << false;
    }
    void issueRefusals()
    {
        QFETCH(QString, holder);
        QFETCH(bool, scanned);
        QFETCH(QStringList, lines);
        QFETCH(bool, tagKept);
        addLines(1, 2);
        if (holder == "record")
            QVERIFY(TestSupport::exec("INSERT INTO plnt110 (coop, mp_ymd, mp_no, mp_seq, mp_seq1, gubun, bill_gbn,"
                                      " barcode, bar_gubun, work_yn) VALUES ('1859', '20261101', 1, 1, 1, '2', '1',"
                                      " :t, '04', 'N')",
                                      {{"t", Tag}}));
        if (holder == "stock")
            QVERIFY(TestSupport::exec("INSERT INTO plnt111 (coop, in_ymd, in_no, work_line, bill_gbn, barcode, work_yn,"
                                      " qty_use) VALUES ('1859', '20261101', 1, 30, '1', :t, 'N', 4)",
                                      {{"t", Tag}}));
        auto f = open();
        if (scanned)
            scan(f.get(), "B001");
        if (holder == "broken")
            QVERIFY(QSqlQuery(Db::connection()).exec("ALTER TABLE plnt111 RENAME TO plnt111_gone"));
        if (holder == "save broken")  // the lines cannot be marked: the record written before goes too
            QVERIFY(QSqlQuery(Db::connection()).exec("ALTER TABLE plnt105 RENAME COLUMN tag_seq TO tag_seq_gone"));
        if (holder != "none")
            f->TagNo_Edit->setText(Tag);
        // Counted after the setup, so the "record" row's own plnt110 record does not look like a
        // write.
        const int before = count("SELECT COUNT(*) FROM plnt110");
        DialogScript::clearShown();
        QTest::mouseClick(f->btnSavePrint, Qt::LeftButton);  // "저  장" is always enabled
        QCOMPARE(DialogScript::shown().size(), 1);
        // Only as many lines as the row lists are compared.
        QCOMPARE(lastLines().mid(0, lines.size()), lines);
        QCOMPARE(count("SELECT COUNT(*) FROM plnt110"), before);
        // In no case is a line marked received or given a TAG.
        QCOMPARE(count("SELECT COUNT(*) FROM plnt105 WHERE work_yn = 'Y' OR tag_no <> ''"), 0);
        QCOMPARE(f->TagNo_Edit->text(), tagKept ? Tag : QString());
        QCOMPARE(f->Boxes.size(), scanned ? 1 : 0);
    }

    // The work number is taken when the TAG is issued: a work number filled meanwhile at another station is
    // not joined.
    void workNumberTakenAtIssue()
    {
        addLines(1, 1);
        auto f = open();
        scan(f.get(), "B001");
        QCOMPARE(f->work_no_panel->text(), QStringLiteral("1"));
        // Fifty animals land under work 1 at another station after the scan.
        addLines(101, 50, {.code = "R", .scan = "Y", .workYn = "Y", .workNo = 1, .tag = "1859000000001"});
        f->TagNo_Edit->setText(Tag);
        QTest::mouseClick(f->btnTag_Insert, Qt::LeftButton);
        // At issue, work 1 is full, so the batch takes 2 and the panel follows.
        QCOMPARE(lineValue("B001", "work_no"), QStringLiteral("2"));
        QCOMPARE(f->work_no_panel->text(), QStringLiteral("2"));
    }

    // Another station received a box of the batch meanwhile: nothing is written, the list follows the database.
    void boxReceivedElsewhere()
    {
        addLines(1, 2);
        auto f = open();
        scan(f.get(), "B001");
        scan(f.get(), "B002");
        QVERIFY(TestSupport::exec("UPDATE plnt105 SET work_yn = 'Y', tag_no = '1859000000001', work_no = 1"
                                  " WHERE barcode = 'B002'"));
        f->TagNo_Edit->setText(Tag);
        DialogScript::clearShown();
        QTest::mouseClick(f->btnTag_Insert, Qt::LeftButton);
        QCOMPARE(DialogScript::shown().first().lines,
                 (QStringList{"이미 매입이 완료된 자료입니다.", "확인 바랍니다."}));
        QCOMPARE(count("SELECT COUNT(*) FROM plnt110"), 0);
        QCOMPARE(lineValue("B001", "work_yn"), QStringLiteral("N"));
        QCOMPARE(lineValue("B001", "tag_no"), QString());
        // The grid reloads from the database and drops B002.
        QCOMPARE(column(f->Rgrd, 0), (QStringList{"B001", ""}));
    }

    void tagEntry()
    {
        auto f = open();
        const struct {
            const char *typed;
            const char *field;
        } cases[] = {{"7", "1859000000007"}, {"12345678", "1859012345678"}, {"123456789", ""}};
        for (const auto &c : cases) {
            f->TagNo_Edit->setText("1111111111111");
            DialogScript::answer(c.typed);
            QTest::mouseClick(f->Panel13, Qt::LeftButton);
            QCOMPARE(f->TagNo_Edit->text(), QString::fromLatin1(c.field));
        }
        // A right click fills in a random 13-digit number whose every digit is between 0 and 8.
        QTest::mouseClick(f->TagNo_Edit, Qt::RightButton);
        const QString random = f->TagNo_Edit->text();
        QCOMPARE(random.size(), 13);
        for (QChar ch : random)
            QVERIFY(ch >= QLatin1Char('0') && ch <= QLatin1Char('8'));
    }

    // The tag reader puts a read TAG number into the TAG field and nothing else; closing stops it.
    void tagReader()
    {
        // A pseudo-terminal stands in for the reader's serial port.
        TestSupport::PtyPair pty;
        QVERIFY2(pty.ok(), qPrintable(pty.error()));
        // COM1 is mapped to the terminal's program end, and the RFID port is set to COM1.
        TestSupport::writeFile(dir.filePath("Kalvor.ini"),
                               "[DEVICES]\nCOM1=" + pty.programEnd().toUtf8() + "\n[RFID ComPort]\nPort=COM1\n");
        RfidUse = "Y";
        // The level shows up in the start-up commands as ">x p 10".
        RfidLevel = "10";
        addLines(1, 1);
        auto f = open();
        QVERIFY2(f->ComPortTAG->Connected(), qPrintable(DialogScript::shownLines().join(" / ")));
        // Connecting writes four start-up commands, each ending in a carriage return.
        const QByteArray start = ">x c 1\r>x b 1\r>x p 10\r>e\r";
        QCOMPARE(pty.read(start.size()), start);
        scan(f.get(), "B001");
        // A read line is ">1T3800", the TAG's characters as hex digits, then CR LF.
        QVERIFY(pty.write(">1T3800" + Tag.toLatin1().toHex() + "\r\n"));
        QTRY_COMPARE(f->TagNo_Edit->text(), Tag);
        // A read only fills the field: no record is written and the box stays in the batch.
        QCOMPARE(count("SELECT COUNT(*) FROM plnt110"), 0);
        QCOMPARE(f->Boxes.size(), 1);
        // "1" answers the quit question. Closing then writes a four-byte command to the reader and
        // disconnects.
        DialogScript::answer("1");
        f->close();
        QCOMPARE(pty.read(4), QByteArray("\x3E\x33\x0D\x0A"));
        QVERIFY(!f->ComPortTAG->Connected());
    }

    // --- Purchase cancel ---------------------------------------------------------------------------------------

    // Every line of the batch returns to pending, whatever sheet it came from; the TAG can be issued again
    // under a new key.
    void cancelAndIssueAgain()
    {
        addLines(1, 3);
        addLines(4, 2, {.buyNo = 1001});  // a second sheet of the day
        auto f = open();
        for (const char *code : {"B001", "B002", "B003", "B004", "B005"})
            scan(f.get(), code);
        f->TagNo_Edit->setText(Tag);
        QTest::mouseClick(f->btnTag_Insert, Qt::LeftButton);
        QCOMPARE(f->TedtCnt->text(), QStringLiteral("0"));
        // Right after the issue no TAG row is selected, so cancel is disabled.
        QVERIFY(!f->BuyCancel->isEnabled());
        clickRow(f->Rgrd1, 1);  // the empty row
        QVERIFY(!f->BuyCancel->isEnabled());
        clickRow(f->Rgrd1, 0);
        QVERIFY(f->BuyCancel->isEnabled());
        // "2" answers No, and the record keeps bill_gbn 1.
        DialogScript::answer("2");
        QTest::mouseClick(f->BuyCancel, Qt::LeftButton);
        QCOMPARE(count("SELECT COUNT(*) FROM plnt110 WHERE bill_gbn = '1'"), 1);
        DialogScript::clearShown();
        DialogScript::answer("1");
        QTest::mouseClick(f->BuyCancel, Qt::LeftButton);
        QCOMPARE(lastLines(), (QStringList{"매입을 취소하시겠습니까 ?", ""}));
        // Cancelling sets the record's bill_gbn to 2 and its mod_id. All five lines, from both
        // sheets, go back to not scanned, with no TAG, work 0 and tag_seq 0.
        QCOMPARE(TestSupport::rows("SELECT bill_gbn, mod_id FROM plnt110"), (QStringList{"2|1001"}));
        QCOMPARE(TestSupport::rows("SELECT DISTINCT work_yn, scan_yn, tag_no, work_no, tag_seq FROM plnt105"),
                 (QStringList{"N|N||0|0"}));
        // The five lines are pending again, and the TAG list is empty because the cancelled record
        // is not listed.
        QCOMPARE(f->TedtCnt->text(), QStringLiteral("5"));
        QCOMPARE(column(f->Rgrd1, TfrmOutBuyForm::T_Tag), (QStringList{""}));
        QCOMPARE(f->Total_Wet->text(), QStringLiteral("0.00"));

        for (const char *code : {"B001", "B002"})
            scan(f.get(), code);
        f->TagNo_Edit->setText(Tag);
        DialogScript::clearShown();
        QTest::mouseClick(f->btnTag_Insert, Qt::LeftButton);
        QVERIFY2(DialogScript::shown().isEmpty(), qPrintable(DialogScript::shownLines().join(" / ")));
        // The same TAG under mp_no 1000, mp_seq 1 is issued again with mp_seq1 2, beside the
        // cancelled record with mp_seq1 1.
        QCOMPARE(TestSupport::rows("SELECT mp_no, mp_seq, mp_seq1, bill_gbn FROM plnt110 ORDER BY mp_seq1"),
                 (QStringList{"1000|1|1|2", "1000|1|2|1"}));
        QCOMPARE(count("SELECT COUNT(*) FROM plnt105 WHERE tag_no = :t", {{"t", Tag}}), 2);
    }

    // A TAG taken in as input stock is not cancelled; a reused TAG's cancel leaves the earlier batch received.
    void cancelKeepsUsedRecords()
    {
        addLines(1, 4);
        auto f = open();
        scan(f.get(), "B001");
        scan(f.get(), "B002");
        f->TagNo_Edit->setText(Tag);
        QTest::mouseClick(f->btnTag_Insert, Qt::LeftButton);
        // A cutting station takes it in.
        QVERIFY(TestSupport::exec("UPDATE plnt110 SET work_yn = 'Y', rmk = '군납세절'"));
        clickRow(f->Rgrd1, 0);
        DialogScript::clearShown();
        DialogScript::answer("1");
        QTest::mouseClick(f->BuyCancel, Qt::LeftButton);
        // The cancel is refused with the rmk of the use, and the record and its lines stay as they
        // were.
        QCOMPARE(lastLines(), (QStringList{"이미 사용한 TAG입니다.", "[군납세절] 용으로 사용했습니다."}));
        QCOMPARE(TestSupport::rows("SELECT bill_gbn, work_yn FROM plnt110"), (QStringList{"1|Y"}));
        QCOMPARE(count("SELECT COUNT(*) FROM plnt105 WHERE work_yn = 'Y'"), 2);

        // The same TAG on a new batch of the day, then cancelled: only the new batch returns to pending.
        scan(f.get(), "B003");
        scan(f.get(), "B004");
        f->TagNo_Edit->setText(Tag);
        QTest::mouseClick(f->btnTag_Insert, Qt::LeftButton);
        // Four lines now share the TAG: B001 and B002, then B003 and B004.
        QCOMPARE(count("SELECT COUNT(*) FROM plnt105 WHERE tag_no = :t", {{"t", Tag}}), 4);
        QCOMPARE(column(f->Rgrd1, TfrmOutBuyForm::T_Tag), (QStringList{Tag, Tag, ""}));
        clickRow(f->Rgrd1, 1);
        DialogScript::answer("1");
        QTest::mouseClick(f->BuyCancel, Qt::LeftButton);
        // Only the lines of the cancelled record go back to pending. The first batch keeps its
        // TAG.
        QCOMPARE(TestSupport::rows("SELECT barcode, work_yn, tag_no FROM plnt105 ORDER BY barcode"),
                 (QStringList{"B001|Y|" + Tag, "B002|Y|" + Tag, "B003|N|", "B004|N|"}));
        // The second record has mp_seq 3 from B003, the first box of its batch, and only it is
        // cancelled.
        QCOMPARE(TestSupport::rows("SELECT mp_seq, bill_gbn, work_yn FROM plnt110 ORDER BY mp_seq"),
                 (QStringList{"1|1|Y", "3|2|N"}));
    }

    // --- Export ------------------------------------------------------------------------------------------------

    void exportTagList_data()
    {
        QTest::addColumn<bool>("withRecords");
        QTest::newRow("two records") << true;
        QTest::newRow("none") << false;
    }
    void exportTagList()
    {
        QFETCH(bool, withRecords);
        WorkLine = "1";
        addLines(1, 3, {.weight = "12.5"});
        auto f = open();
        // The export button is visible on this screen.
        QVERIFY(f->Excel_Out->isVisible());
        if (withRecords) {
            scan(f.get(), "B001");
            scan(f.get(), "B002");
            f->TagNo_Edit->setText(Tag);
            QTest::mouseClick(f->btnTag_Insert, Qt::LeftButton);
            scan(f.get(), "B003");
            f->TagNo_Edit->setText("1859000000123");
            // Two TAGs: B001 and B002 weigh 2 x 12.5 = 25, and B003 weighs 12.5.
            QTest::mouseClick(f->btnTag_Insert, Qt::LeftButton);
        }
        QTest::mouseClick(f->Excel_Out, Qt::LeftButton);
        QCOMPARE(sheets->opened.size(), 1);
        const XlsxReadBack x = XlsxReadBack::read(sheets->opened.first());
        QVERIFY2(x.ok, qPrintable(x.error));
        QCOMPARE(x.row(1), (QStringList{"번호", "품종", "품명", "구분", "중량", "등급명", "TAG 번호", "번호"}));
        QCOMPARE(x.format("A1").fill, QStringLiteral("FF0000FF"));
        QCOMPARE(x.format("A1").fontColor, QStringLiteral("FFFFFFFF"));
        if (withRecords) {
            QCOMPARE(x.row(2), (QStringList{"1", "한우", "한우등심", "냉장", "25", "1+", "1859000000007", "1"}));
            QCOMPARE(x.value("G3"), QStringLiteral("1859000000123"));
            // Row 4 totals the weight column, 25 + 12.5 = 37.5, formatted with two decimals.
            QCOMPARE(x.value("E4"), QStringLiteral("37.5"));
            QCOMPARE(x.format("E4").numberFormat, XlTwoDecimals);
            QCOMPARE(x.format("E4").align, QStringLiteral("right"));
            // The TAG column uses a whole-number format.
            QCOMPARE(x.format("G2").numberFormat, XlWholeNumbers6);
            QCOMPARE(x.format("B2").align, QStringLiteral("left"));
            QCOMPARE(x.format("H2").align, QStringLiteral("center"));
        } else {
            // With no records the total row falls in row 2 with 0, and no data row is written.
            QCOMPARE(x.value("E2"), QStringLiteral("0"));
            QVERIFY(!x.has("A2"));
        }
    }
};

QTEST_MAIN(TestOutBuyForm)
#include "tst_outbuyform.moc"
