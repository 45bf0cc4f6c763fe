// Military deboning driven through its widgets on both engines: the list of orders in work, the station with a
// real scale port and tag reader port, the crate records (kind "04") with the TAG reuse rule however the TAG came
// in, the LOT total, and the category bar from the military row of the switches.
#include "PtyPair.h"
#include "StripScreens.h"
#include "TestSupport.h"
#include "app/MainF.h"
#include "app/ScreenRegistry.h"
#include "common/DMF.h"
#include "common/Dialogs.h"
#include "common/GradBtn.h"
#include "common/Paths.h"
#include "common/TouchPanel.h"
#include "deboning/SoldierStation.h"
#include "deboning/Soldier_OrderF.h"
#include "deboning/Soldier_StripF.h"
#include "platform/Database.h"
#include "platform/SerialPort.h"

#include <QDateEdit>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QSqlQuery>
#include <QTableWidget>
#include <QtTest>

using TestSupport::column;

namespace {
// The order date shared by the list, the station and the stored crates. Lot is the LOT of both
// order lines under mp_no 1.
const char *const Day = "20240102";
// Typing "101" at the station completes to TagA: the four-character coop, then zeros, then the
// digits, 13 characters in all.
const QString TagA = QStringLiteral("1859000000101");
const QString TagB = QStringLiteral("1859000000102");
const QString TagC = QStringLiteral("1859000000103");
const QString Lot = QStringLiteral("240102000120");
}

using namespace StripScreens;

// Drives the military order list and the station opened from it against a scratch database on each
// engine. Crates are read back from plnt110 by mp_seq1.
class TestSoldierStrip : public QObject {
    Q_OBJECT
    std::unique_ptr<TestSupport::ScopedDatabase> db;
    QTemporaryDir dir;

    // work_yn is the order state. The list shows "P" lines, which it labels 작업중. ice_cd '2' is
    // shown as 냉동, and grade '11' is named 1+ through plntcomm.
    static void order(int no, int seq, int meat, const char *state, const char *lot, const char *item = "100001",
                      const char *ymd = Day)
    {
        QVERIFY(TestSupport::exec(
            "INSERT INTO plnt100 (coop, mp_ymd, mp_no, mp_seq, bill_gbn, meat_no, pum_cd, item_cd, item_nm, grade,"
            " product, ice_cd, cnt_item, weg_item, buy_cust_nm, class_cd, lot_ymd_no, work_yn)"
            " VALUES ('1859', :ymd, :no, :seq, '1', :meat, '01', :item, '한우지육', '11', '01', '2', 1, 350.5, 'C77',"
            " '002099887766', :lot, :state)",
            {{"ymd", ymd}, {"no", no}, {"seq", seq}, {"meat", meat}, {"item", item}, {"lot", lot}, {"state", state}}));
    }
    // The group goes into dae_gubun and decides which category button lists the item. 우지 gets an
    // empty group and appears under none of the tested buttons.
    static void item(const char *code, const char *name, const char *group)
    {
        QVERIFY(TestSupport::exec("INSERT INTO plntitem (ds_gubun, cd_item, nm_item_s, nm_item_l, ds_apply)"
                                  " VALUES ('1', :code, :name, :name, 'Y')",
                                  {{"code", code}, {"name", name}}));
        QVERIFY(TestSupport::exec("INSERT INTO plntdaecd (dae_cd, dae_no, item_cd, dae_gubun) VALUES ('100001', :code,"
                                  " :code, :g)",
                                  {{"code", code}, {"g", group}}));
    }
    // mp_seq1 identifies a crate only because init's single plnt110 row uses 9 and the station
    // numbers new crates from 10.
    static QVariant part(const char *col, int seq1)
    {
        return TestSupport::scalar(QStringLiteral("SELECT %1 FROM plnt110 WHERE mp_seq1 = :s").arg(QLatin1String(col)),
                                   {{"s", seq1}});
    }
    // Crates are counted by bar_gubun '04'. Init's plnt110 row has no bar_gubun, so it is never
    // counted.
    static int crates() { return TestSupport::scalar("SELECT COUNT(*) FROM plnt110 WHERE bar_gubun = '04'").toInt(); }

    void devices(const QString &scale, const QString &reader)
    {
        TestSupport::writeFile(dir.filePath("Kalvor.ini"),
                               QStringLiteral("[DEVICES]\nCOM1=%1\nCOM2=%2\n[Weight ComPort]\nPort=COM1\nSpeed=9600\n"
                                              "[RFID ComPort]\nPort=COM2\n")
                                   .arg(scale, reader)
                                   .toUtf8());
    }
    std::unique_ptr<TfrmSoldier_OrderF> openList()
    {
        auto l = std::make_unique<TfrmSoldier_OrderF>();
        l->setAttribute(Qt::WA_DeleteOnClose, false);
        // The date is set before show, so the first listing already uses 2024-01-02.
        l->edtMpYmd->setDate(QDate(2024, 1, 2));
        l->resize(1024, 700);
        l->show();
        return l;
    }
    // The station as the list opens it for the order in row `row`.
    std::unique_ptr<TfrmSoldier_StripF> openStation(int row = 0)
    {
        // The list only emits openScreen. The station is then built separately and picks its order
        // from what the list put in CurrentOrder.
        auto l = openList();
        l->Rgrd->setCurrentCell(row, 0);
        QSignalSpy open(l.get(), &TfrmSoldier_OrderF::openScreen);
        QTest::mouseClick(l->btnStrip, Qt::LeftButton);
        // A refused open returns null, and each test checks this with QVERIFY(f) before using the
        // station.
        if (open.count() != 1 || open.value(0).value(0).toString() != QLatin1String("Soldier_StripF"))
            return nullptr;
        auto f = std::make_unique<TfrmSoldier_StripF>();
        f->setAttribute(Qt::WA_DeleteOnClose, false);
        f->resize(1024, 768);
        f->show();
        return f;
    }
    static void typeTag(TfrmSoldier_StripF *f, const char *typed)
    {
        DialogScript::answer(QString::fromLatin1(typed));
        // Panel14 asks for the TAG on the keypad. The answer queued just before is what it
        // receives.
        QTest::mouseClick(f->Panel14, Qt::LeftButton);
    }
    static void keypadWeight(TfrmSoldier_StripF *f, const char *w)
    {
        DialogScript::answer(QString::fromLatin1(w));
        QTest::mouseClick(f->btWt, Qt::LeftButton);
    }
    static void save(TfrmSoldier_StripF *f)
    {
        // Shown dialogs are cleared first, so a test reads only the messages of this press.
        DialogScript::clearShown();
        QTest::mouseClick(f->btnSavePrint, Qt::LeftButton);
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
        SetProgramDir(dir.path());
        devices(QStringLiteral("/nonexistent/scale"), QStringLiteral("/nonexistent/reader"));
        // The label printer is routed to label.zpl in the temporary folder. A crate save must
        // leave that file absent.
        TestSupport::writeFile(dir.filePath("CONFIG.INI"),
                               QStringLiteral("[LPT]\nUSE=%1\n").arg(dir.filePath("label.zpl")).toUtf8());
        Coop = "1859";
        UserId = "1001";
        WorkLine = "30";
        RfidUse = "N";
        RfidLevel = "10";
        // LotMidGrade is the digit written into the LOT of 중등 parts: Lot 240102000120 is stored as
        // 240102000140.
        LotMidGrade = "4";
        QVERIFY(TestSupport::exec("INSERT INTO plntitem (ds_gubun, cd_item, nm_livestock, nm_cost, ds_apply)"
                                  " VALUES ('1', '100001', '한우', '11', 'Y')"));
        item("212001", "목심(1등급)", "2");
        item("212002", "등심(2등급)", "2");
        item("212003", "앞다리", "2");
        item("212004", "양지냉장", "2");
        item("212005", "사태냉동", "2");
        item("212006", "중등육", "2");
        item("112001", "안심", "1");
        item("512001", "지방", "5");
        item("512002", "우지", "");
        QVERIFY(TestSupport::exec("INSERT INTO plntcomm (ds_head, cd_head, nm_head_l) VALUES ('60', '11', '1+'),"
                                  " ('91', '02', '365')"));
        // Only the "P" lines on Day are listed, so meat 300 and 500 appear. The line set to "N",
        // the one set to "Y" and the one dated 20240103 do not.
        order(1, 1, 300, "P", "240102000120");
        order(1, 2, 301, "N", "240102000120");
        order(2, 1, 400, "Y", "");
        // Item 100009 has no plntitem row, so this line is listed but refused when opened.
        order(3, 1, 500, "P", "", "100009");             // its item has no applicable row
        order(4, 1, 600, "P", "", "100001", "20240103");  // another date
        // This existing row gives row 0 its work quantity of 3.00 and makes the station's next
        // sequence 10.
        QVERIFY(TestSupport::exec("INSERT INTO plnt110 (coop, mp_ymd, mp_no, mp_seq, mp_seq1, bill_gbn, qty_item)"
                                  " VALUES ('1859', :d, 1, 1, 9, '1', 3)",
                                  {{"d", Day}}));
    }
    void cleanup()
    {
        db.reset();
        SetProgramDir(QString());
    }

    void orderList()
    {
        auto l = openList();
        QCOMPARE(l->windowTitle(), QStringLiteral("군납발골지시내역조회"));
        // The grid ends with an empty row after the data rows.
        QCOMPARE(column(l->Rgrd, TfrmSoldier_OrderF::C_MeatNo), (QStringList{"300", "500", ""}));
        QCOMPARE(column(l->Rgrd, TfrmSoldier_OrderF::C_Lot).value(0), Lot);
        QCOMPARE(column(l->Rgrd, TfrmSoldier_OrderF::C_Livestock).value(0), QStringLiteral("한우"));
        QCOMPARE(column(l->Rgrd, TfrmSoldier_OrderF::C_State).value(0), QStringLiteral("작업중"));
        QCOMPARE(column(l->Rgrd, TfrmSoldier_OrderF::C_Grade).value(0), QStringLiteral("1+"));
        QCOMPARE(column(l->Rgrd, TfrmSoldier_OrderF::C_Ice).value(0), QStringLiteral("냉동"));
        QCOMPARE(column(l->Rgrd, TfrmSoldier_OrderF::C_WorkQty).value(0), QStringLiteral("3.00"));
        QVERIFY(l->Rgrd->isColumnHidden(TfrmSoldier_OrderF::C_Coop));
        QVERIFY(!l->Rgrd->isColumnHidden(TfrmSoldier_OrderF::C_WorkQty));
        QVERIFY(l->btnStrip->isEnabled());
        // Paging stops at the first and last data rows.
        QTest::mouseClick(l->btnLast, Qt::LeftButton);
        // btnLast stops on row 1, the last data row, not on the trailing empty row. btnNext does
        // not move past it.
        QCOMPARE(l->Rgrd->currentRow(), 1);
        QTest::mouseClick(l->btnNext, Qt::LeftButton);
        QCOMPARE(l->Rgrd->currentRow(), 1);
        QTest::mouseClick(l->btnPre, Qt::LeftButton);
        QCOMPARE(l->Rgrd->currentRow(), 0);
        // The keypad date: exactly eight characters of a valid date.
        for (const char *typed : {"2024013", "20241345", "Cancel"}) {
            DialogScript::answer(QString::fromLatin1(typed));
            QTest::mouseClick(l->btnOrder, Qt::LeftButton);
            QCOMPARE(l->edtMpYmd->date(), QDate(2024, 1, 2));
        }
        DialogScript::answer("20240103");
        QTest::mouseClick(l->btnOrder, Qt::LeftButton);
        QCOMPARE(column(l->Rgrd, TfrmSoldier_OrderF::C_MeatNo), (QStringList{"600", ""}));
        l->edtMpYmd->setDate(QDate(2024, 2, 1));
        // With no orders on the date only the empty row is left, and both work buttons are
        // disabled.
        QCOMPARE(l->Rgrd->rowCount(), 1);
        QVERIFY(!l->btnStrip->isEnabled());
        QVERIFY(!l->btnStripList->isEnabled());
    }

    // "발골작업" reads the order again: one set back meanwhile, or whose item does not apply, opens nothing.
    void openingTheStation()
    {
        auto l = openList();
        QSignalSpy open(l.get(), &TfrmSoldier_OrderF::openScreen);
        // The line is set back behind the list's back. Pressing 발골작업 reads it again and refuses in
        // two red lines.
        QVERIFY(TestSupport::exec("UPDATE plnt100 SET work_yn = 'Y' WHERE mp_no = 1 AND mp_seq = 1"));
        DialogScript::clearShown();
        QTest::mouseClick(l->btnStrip, Qt::LeftButton);
        QCOMPARE(DialogScript::shownLines(),
                 (QStringList{"현재 선택한 품목에 대해서 작업을 할 수 없습니다.", "감독관님께 문의 바랍니다."}));
        QCOMPARE(DialogScript::shown().value(0).colors.value(0), QColor(Qt::red));
        QCOMPARE(DialogScript::shown().value(0).colors.value(1), QColor(Qt::red));
        QVERIFY(TestSupport::exec("UPDATE plnt100 SET work_yn = 'P' WHERE mp_no = 1 AND mp_seq = 1"));
        // Row 1 is meat 500, whose item has no plntitem row. The refusal names no TAG read, and
        // openScreen is not emitted.
        l->Rgrd->setCurrentCell(1, 0);
        DialogScript::clearShown();
        QTest::mouseClick(l->btnStrip, Qt::LeftButton);
        QCOMPARE(DialogScript::shownLines().value(0), QStringLiteral("읽은 TAG 내용이 없습니다."));
        QCOMPARE(open.count(), 0);
        l->Rgrd->setCurrentCell(0, 0);
        QTest::mouseClick(l->btnStrip, Qt::LeftButton);
        QCOMPARE(open.count(), 1);
        QCOMPARE(CurrentOrder.mp_no, 1);
        QCOMPARE(CurrentOrder.mp_seq, 1);
        QCOMPARE(CurrentOrder.lot_ymd_no, Lot);
        QCOMPARE(CurrentOrder.grade_nm, QStringLiteral("1+"));
        // nm_cost comes from the plntitem row of item 100001, which shows that opening joins the
        // item.
        QCOMPARE(CurrentOrder.nm_cost, QStringLiteral("11"));
        QTest::mouseClick(l->btnStripList, Qt::LeftButton);
        QCOMPARE(open.value(1).value(0).toString(), QStringLiteral("Strip_List"));
    }

    // Crate records over real ports: the scale's gross weight, tags from the reader with the reuse rule.
    void cratesOverRealPorts()
    {
        TestSupport::PtyPair scale, reader;
        QVERIFY2(scale.ok(), qPrintable(scale.error()));
        QVERIFY2(reader.ok(), qPrintable(reader.error()));
        devices(scale.programEnd(), reader.programEnd());
        RfidUse = "Y";
        // TagC has one closed crate (work_yn 'Y') and one open crate whose bill_gbn is '2'. The
        // reader still accepts TagC, so neither blocks reuse.
        QVERIFY(TestSupport::exec(
            "INSERT INTO plnt110 (coop, mp_ymd, mp_no, mp_seq, mp_seq1, bill_gbn, barcode, work_yn, bar_gubun)"
            " VALUES ('1859', '20231201', 5, 1, 1, '1', :c, 'Y', '04'), ('1859', '20231201', 5, 1, 2, '2', :c, 'N', '04')",
            {{"c", TagC}}));
        // TagB is held by an open plnt111 row, which the reader refuses with the 잉여처리 message.
        QVERIFY(TestSupport::exec("INSERT INTO plnt111 (coop, in_ymd, in_no, work_line, bill_gbn, barcode, work_yn)"
                                  " VALUES ('1859', '20231201', 1, 31, '1', :b, 'N')",
                                  {{"b", TagB}}));
        auto f = openStation();
        QVERIFY(f);
        QVERIFY2(f->ComPortWt->Connected(), qPrintable(DialogScript::shownLines().join(" / ")));
        QVERIFY2(f->ComPortTAG->Connected(), qPrintable(DialogScript::shownLines().join(" / ")));
        QCOMPARE(f->windowTitle(), QStringLiteral("군납발골작업"));
        QCOMPARE(f->edtMpDt->date(), QDate(2024, 1, 2));
        QCOMPARE(f->edtBillNo->text(), QStringLiteral("1"));
        QCOMPARE(f->edtBillSeq->text(), QStringLiteral("1"));
        QCOMPARE(f->pnGrade->text(), QStringLiteral("1+"));
        QCOMPARE(f->lotymdno_Disp->text(), Lot);
        QCOMPARE(f->work_qty_Panel->text(), QStringLiteral("0.00"));
        // 10 is one above the highest mp_seq1 already stored for the order date.
        QCOMPARE(f->edtBillSeq1->text(), QStringLiteral("10"));
        QCOMPARE(f->btnCold->text(), QStringLiteral("냉동"));
        // The storage kind comes from the order's ice_cd '2' and cannot be toggled here.
        QVERIFY(!f->btnCold->isEnabled());
        // No switches yet: the defaults are written and only 군납 shows this time.
        QVERIFY(!f->btnCategory[0]->isVisibleTo(f.get()));
        QVERIFY(f->btnCategory[1]->isVisibleTo(f.get()));
        QVERIFY(!f->btnCategory[2]->isVisibleTo(f.get()));
        QCOMPARE(TestSupport::scalar("SELECT COUNT(*) FROM plnttopitem").toInt(), 2);
        QVERIFY(f->btnCategory[1]->isChecked());
        // Grade 1+: 1등급 and ungraded items, never a chilled one.
        QCOMPARE(cells(f->SRg), (QStringList{"목심", "앞다리", "사태", "중등육"}));
        QCOMPARE(f->edtItemCd->text(), QStringLiteral("212001"));

        QVERIFY(scale.write(scaleFrame("1234.56")));
        // A crate takes the gross weight with no tare. The panel adds thousands separators:
        // 1,234.56.
        QTRY_COMPARE(f->edtWt->text(), QStringLiteral("1234.56"));
        QCOMPARE(f->edtWt_Panel->text(), QStringLiteral("1,234.56"));

        // A TAG held by an open crate record or an open input-stock row is refused; one whose records are closed
        // or cancelled is taken.
        const auto readTag = [&](const QString &tag) {
            QSignalSpy rx(f->ComPortTAG, &SerialPort::RxChar);
            DialogScript::clearShown();
            QVERIFY(reader.write(tagFrame(tag)));
            // The wait ends only when the signal has fired, the decoding buffer is empty and the
            // port has nothing unread. Only then are the field and dialogs checked.
            QTRY_VERIFY(rx.count() > 0 && RfidRxBuffer.isEmpty() && f->ComPortTAG->InputCount() == 0);
        };
        readTag(TagB);
        QCOMPARE(DialogScript::shownLines().value(0), QStringLiteral("아직 잉여처리가 않되어 있는 TAG입니다."));
        QVERIFY(f->TagNo_Edit->text().isEmpty());
        readTag(TagC);
        QVERIFY(DialogScript::shown().isEmpty());
        QCOMPARE(f->TagNo_Edit->text(), TagC);
        readTag(TagA);
        QCOMPARE(f->TagNo_Edit->text(), TagA);

        save(f.get());
        QVERIFY2(DialogScript::shown().isEmpty(), qPrintable(DialogScript::shownLines().join(" / ")));
        // A crate stores the TAG as its barcode, no meat number, the LOT as class_cd and work_yn
        // 'N'.
        QCOMPARE(part("barcode", 10).toString(), TagA);
        QCOMPARE(part("bar_gubun", 10).toString(), QStringLiteral("04"));
        QCOMPARE(part("gubun", 10).toString(), QStringLiteral("2"));
        QCOMPARE(part("save_gubun", 10).toString(), QStringLiteral("2"));
        QCOMPARE(part("meat_no", 10).toInt(), 0);
        QCOMPARE(part("ice_cd", 10).toString(), QStringLiteral("2"));
        QCOMPARE(part("item_cd", 10).toString(), QStringLiteral("212001"));
        QCOMPARE(part("class_cd", 10).toString(), Lot);
        QCOMPARE(part("mp_ymd", 10).toString(), QString::fromLatin1(Day));
        QCOMPARE(part("bal_ymd", 10).toString(), QString::fromLatin1(Day));
        QCOMPARE(part("work_yn", 10).toString(), QStringLiteral("N"));
        QCOMPARE(Weight::fromDb(part("qty_item", 10)).toString(2), QStringLiteral("1234.56"));
        QCOMPARE(f->work_qty_Panel->text(), QStringLiteral("1,234.56"));
        QVERIFY(f->TagNo_Edit->text().isEmpty());
        QCOMPARE(f->edtWt->text(), QStringLiteral("0.00"));
        // After the save, the TAG and weight are cleared, the sequence moves from 10 to 11 and the
        // scale port stays open.
        QCOMPARE(f->edtBillSeq1->text(), QStringLiteral("11"));
        QVERIFY(f->ComPortWt->Connected());
        QVERIFY(!QFile::exists(dir.filePath("label.zpl")));  // no label

        // The crate's TAG is now in use; the next one is taken.
        readTag(TagA);
        // The crate just saved is an open record holding TagA, so the reader refuses it and
        // empties the field.
        QCOMPARE(DialogScript::shownLines().value(0), QStringLiteral("사용하고 있는 TAG입니다."));
        QVERIFY(f->TagNo_Edit->text().isEmpty());
        readTag(TagC);
        QCOMPARE(f->TagNo_Edit->text(), TagC);
        // 중등 parts carry the LOT with the mid-grade digit.
        clickCell(f->SRg, 0, 3);
        QCOMPARE(f->edtItemNm->text(), QStringLiteral("중등육"));
        // A weight to the gram is cut to 0.01 kg, never rounded up.
        QVERIFY(scale.write(scaleFrame("010.009")));
        // "010.009" is cut to 10.00, not rounded to 10.01.
        QTRY_COMPARE(f->edtWt->text(), QStringLiteral("10.00"));
        save(f.get());
        QCOMPARE(part("class_cd", 11).toString(), QStringLiteral("240102000140"));
        QCOMPARE(Weight::fromDb(part("qty_item", 11)).toExactString(), QStringLiteral("10.00"));
        // 1,234.56 + 10.00 = 1,244.56.
        QCOMPARE(f->work_qty_Panel->text(), QStringLiteral("1,244.56"));
        DialogScript::answer(QStringLiteral("2.3456"));
        QTest::mouseClick(f->btWt, Qt::LeftButton);
        // A keypad weight is cut the same way: 2.3456 becomes 2.34.
        QCOMPARE(f->edtWt->text(), QStringLiteral("2.34"));
        QCOMPARE(f->edtWt_Panel->text(), QStringLiteral("2.34"));
    }

    // A typed TAG passes the same reuse check and is completed to 13 characters.
    void typedTag()
    {
        auto f = openStation();
        QVERIFY(f);
        // "101" is completed to TagA and accepted because nothing holds it yet.
        typeTag(f.get(), "101");
        QCOMPARE(f->TagNo_Edit->text(), TagA);
        keypadWeight(f.get(), "5.5");
        save(f.get());
        QCOMPARE(crates(), 1);
        QCOMPARE(part("barcode", 10).toString(), TagA);
        typeTag(f.get(), "102");
        QCOMPARE(f->TagNo_Edit->text(), TagB);
        DialogScript::clearShown();
        // A typed TAG in use is refused but leaves TagB in the field, unlike the reader, which
        // empties it.
        typeTag(f.get(), "101");  // in use: refused, the field keeps its TAG
        QVERIFY(DialogScript::shownLines().contains(QStringLiteral("사용하고 있는 TAG입니다.")));
        QCOMPARE(f->TagNo_Edit->text(), TagB);
        // Nine digits cannot be completed to 13 characters, so the entry is refused and the field
        // is emptied.
        typeTag(f.get(), "123456789");  // too long: refused, the field emptied
        QVERIFY(f->TagNo_Edit->text().isEmpty());
    }

    // The save's refusals: the order's state, the TAG (empty, not 13 digits, in use or not checkable), the item,
    // the weight. Nothing is stored.
    void saveRefusals()
    {
        TestSupport::PtyPair reader;
        QVERIFY2(reader.ok(), qPrintable(reader.error()));
        devices(QStringLiteral("/nonexistent/scale"), reader.programEnd());
        RfidUse = "Y";
        auto f = openStation();
        QVERIFY(f);
        // The TAG is checked first, before the empty item and the zero weight are.
        save(f.get());
        QCOMPARE(DialogScript::shownLines().value(0), QStringLiteral("사용할 TAG를 읽어주십시오. "));
        // A reader frame that decodes into letters fills the field; the save refuses it.
        QSignalSpy rx(f->ComPortTAG, &SerialPort::RxChar);
        // The reader fills the field even with a letter in it. Only the save checks for 13 digits,
        // and it empties the field after refusing.
        QVERIFY(reader.write(tagFrame(QStringLiteral("185900000A101"))));
        QTRY_COMPARE(f->TagNo_Edit->text(), QStringLiteral("185900000A101"));
        save(f.get());
        QCOMPARE(DialogScript::shownLines().value(0), QStringLiteral("TAG번호가 13자리 숫자가 아닙니다."));
        QVERIFY(f->TagNo_Edit->text().isEmpty());

        typeTag(f.get(), "101");
        // Column 4 of row 0 is past the four listed items, so clicking it clears the item code.
        clickCell(f->SRg, 0, 4);  // an empty cell
        QVERIFY(f->edtItemCd->text().isEmpty());
        save(f.get());
        QCOMPARE(DialogScript::shownLines().value(0), QStringLiteral("선택한 품명이 없습니다. "));
        clickCell(f->SRg, 0, 0);
        save(f.get());
        QCOMPARE(DialogScript::shownLines().value(0), QStringLiteral("중량이 0입니다! "));
        // The missing-item and zero-weight refusals leave the TAG in place.
        QCOMPARE(f->TagNo_Edit->text(), TagA);  // these refusals clear nothing

        // A TAG check that fails refuses the save.
        keypadWeight(f.get(), "7");
        // With plnt111 renamed, the reuse query fails and the save is refused with code [0005].
        // The table is renamed back before the count is checked.
        QVERIFY(QSqlQuery(Db::connection()).exec("ALTER TABLE plnt111 RENAME TO plnt111_gone"));
        save(f.get());
        QCOMPARE(DialogScript::shownLines().value(0), QStringLiteral("plnt110 자료오류!! 전산실로 문의바랍니다! -- [0005]"));
        QVERIFY(QSqlQuery(Db::connection()).exec("ALTER TABLE plnt111_gone RENAME TO plnt111"));
        QCOMPARE(crates(), 0);

        // The order set back after the station opened.
        typeTag(f.get(), "101");
        keypadWeight(f.get(), "7");
        // The order is set back after the TAG and weight are ready. The save reads the state again
        // and refuses with the LOT message.
        QVERIFY(TestSupport::exec("UPDATE plnt100 SET work_yn = 'N' WHERE mp_no = 1"));
        save(f.get());
        QCOMPARE(DialogScript::shownLines(),
                 (QStringList{"현재 선택한 품목에 대해서 작업을 할 수 없습니다.", "다른 LOT번호를 선택하여 주십시오."}));
        QCOMPARE(crates(), 0);
        QVERIFY(TestSupport::exec("UPDATE plnt100 SET work_yn = 'P' WHERE mp_no = 1"));
        // Another screen changing CurrentOrder does not move the station's crates.
        CurrentOrder.mp_seq = 2;
        save(f.get());
        QCOMPARE(crates(), 1);
        QCOMPARE(part("mp_seq", 10).toInt(), 1);
    }

    // The station's server session ended while it sat with a weighed crate: its checks read through the database
    // layer, which opens the session again, and the first 저장 stores the crate once with no message. When the server
    // does not take the station back yet, nothing is stored, the first line says why in Korean, and the next press
    // saves it once.
    void aSessionTheServerEnded_data() { TestSupport::addEndedSessionRows(); }
    void aSessionTheServerEnded()
    {
        KALVOR_ENDED_SESSION(ended, *db);
        auto f = openStation();
        QVERIFY(f);
        typeTag(f.get(), "101");
        keypadWeight(f.get(), "5.5");
        QString err;
        QVERIFY2(ended.end(&err), qPrintable(err));
        save(f.get());
        if (!ended.serverBack()) {
            // Only the text before " -- " is compared, so any detail after it does not affect the
            // check.
            QCOMPARE(DialogScript::shownLines().value(0).section(QStringLiteral(" -- "), 0, 0),
                     QStringLiteral("데이터베이스 서버에 연결할 수 없습니다."));
            QCOMPARE(crates(), 0);
            save(f.get());
        }
        // Whichever way the first press went, the press that stores the crate shows nothing and
        // stores it once.
        QCOMPARE(DialogScript::shownLines(), QStringList());
        QCOMPARE(crates(), 1);
        QCOMPARE(part("barcode", 10).toString(), TagA);
    }

    // The military row of the switches; 부산물 takes only its own group here.
    void categoryBar()
    {
        // Only the dae_item '2' row is used here. Its Y, Y, N, N, Y shows buttons 0, 1 and 4.
        QVERIFY(TestSupport::exec("INSERT INTO plnttopitem (dae_item, sub_item1, sub_item2, sub_item3, sub_item4, sub_item5)"
                                  " VALUES ('1', 'Y', 'N', 'Y', 'Y', 'Y'), ('2', 'Y', 'Y', 'N', 'N', 'Y')"));
        auto f = openStation();
        QVERIFY(f);
        QStringList shown;
        for (QPushButton *b : f->btnCategory)
            if (b->isVisibleTo(f.get()))
                shown << QStringLiteral("%1@%2").arg(b->text()).arg(b->x());
        // Visible buttons are packed 194 pixels apart from x 2, so hidden buttons leave no gap.
        QCOMPARE(shown, (QStringList{"한우특정육@2", "군납@196", "부산물@390"}));
        // The first visible button starts checked, and its group 1 lists only 안심.
        QVERIFY(f->btnCategory[0]->isChecked());
        QCOMPARE(cells(f->SRg), (QStringList{"안심"}));
        QTest::mouseClick(f->btnCategory[4], Qt::LeftButton);
        // 부산물 lists only the group 5 item 지방. 우지, with an empty group, does not appear.
        QCOMPARE(cells(f->SRg), (QStringList{"지방"}));
    }

    // From the menu: the list, then the station through the dispatcher; the station's closing question.
    void fromTheMainForm()
    {
        // Every dialog shown during the test is accepted with LoginOk set, which lets the main
        // form's menu actions go ahead.
        DialogScript::act([](QDialog *d) {
            LoginOk = true;
            d->accept();
        });
        TfrmMain m;
        m.show();
        m.btnSoldier_OrderClick();
        QCOMPARE(m.mdiArea->subWindowList().size(), 1);
        auto *l = qobject_cast<TfrmSoldier_OrderF *>(m.mdiArea->subWindowList().first()->widget());
        QVERIFY(l);
        l->edtMpYmd->setDate(QDate(2024, 1, 2));
        // The list's openScreen reaches the main form, which adds the station as a second
        // sub-window for meat 300.
        QTest::mouseClick(l->btnStrip, Qt::LeftButton);
        QCOMPARE(m.mdiArea->subWindowList().size(), 2);
        auto *f = qobject_cast<TfrmSoldier_StripF *>(m.mdiArea->subWindowList().last()->widget());
        QVERIFY(f);
        QCOMPARE(f->pnMeatNo->text(), QStringLiteral("300"));
        DialogScript::clearShown();
        // The part list opens over the station with the station's kind of part.
        QCOMPARE(partListOf(f->btBillSeq), QStringLiteral("frmButList 04/2"));
        closeAsking(f->btnClose, m.mdiArea, QStringLiteral("[발골작업]을 끝내시겠습니까 ?"), 2);
    }
};

QTEST_MAIN(TestSoldierStrip)
#include "tst_soldier_strip.moc"
