// The TAG usage history driven through its widgets on both engines: both views, the in-use state and its row
// colours, the keypad entry and the tag reader on a pseudo-terminal pair.
#include "PtyPair.h"
#include "TestSupport.h"
#include "common/DMF.h"
#include "common/Dialogs.h"
#include "common/Paths.h"
#include "deboning/TagUseList.h"
#include "platform/Database.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QtTest>

namespace {
const QString Tag = QStringLiteral("1859000000007");

QStringList rowsOf(QTableWidget *g, int lastColumn = 9)
{
    QStringList out;
    for (int r = 0; r < g->rowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c <= lastColumn; ++c)
            cells << (g->item(r, c) ? g->item(r, c)->text() : QString());
        out << cells.join('|');
    }
    return out;
}
void click(QAbstractButton *b) { QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(8, b->height() / 2)); }
}

class TestTagUseList : public QObject {
    Q_OBJECT
    std::unique_ptr<TestSupport::ScopedDatabase> db;
    QTemporaryDir dir;

    std::unique_ptr<TfrmTagUseList> open()
    {
        auto f = std::make_unique<TfrmTagUseList>();
        f->setAttribute(Qt::WA_DeleteOnClose, false);
        f->show();
        return f;
    }
    static void typeTag(TfrmTagUseList *f, const QString &typed)
    {
        DialogScript::answer(typed);
        QTest::mouseClick(f->Panel13, Qt::LeftButton);
    }

private Q_SLOTS:
    void initTestCase_data() { TestSupport::addEngineRows(); }
    void init()
    {
        KALVOR_TEST_INIT();
        QFETCH_GLOBAL(QString, engine);
        db = std::make_unique<TestSupport::ScopedDatabase>(engine);
        QVERIFY2(db->ok(), qPrintable(db->error()));
        QFile::remove(dir.filePath("Kalvor.ini"));
        SetProgramDir(dir.path());
        Coop = "1859";
        WorkLine = "1";
        RfidUse = "N";
        QVERIFY(TestSupport::exec("INSERT INTO plntitem (ds_gubun, cd_item, nm_item_l, ds_apply) VALUES "
                                  "('1', '200001', '군납안심', 'Y')"));
        // A crate record taken in by a cutting line, its input-stock row, a cancelled record.
        QVERIFY(TestSupport::exec(
            "INSERT INTO plnt110 (coop, mp_ymd, mp_no, mp_seq, mp_seq1, bill_gbn, barcode, item_cd, qty_item, bar_gubun, "
            "work_line, work_yn, rmk, work_dt) VALUES ('1859', '20240102', 1, 1, 1, '1', :tag, '200001', 1234.5, '04', "
            "'30', 'Y', '군납세절', '2024-01-02 08:00:00'), ('1859', '20240102', 1, 1, 2, '2', :tag2, '200001', 9, '04', "
            "'30', 'N', '', '2024-01-02 07:00:00')",
            {{"tag", Tag}, {"tag2", Tag}}));
        QVERIFY(TestSupport::exec(
            "INSERT INTO plnt111 (coop, in_ymd, in_no, work_line, bill_gbn, barcode, mp_ymd, item_cd, qty_use, "
            "bar_gubun, work_yn, rmk, work_dt) VALUES ('1859', '20240103', 1, 31, '1', :tag, '20240102', '200001', "
            "10.5, '06', 'N', '', '2024-01-03 09:00:00')",
            {{"tag", Tag}}));
        // A carcass binding, still open.
        QVERIFY(TestSupport::exec(
            "INSERT INTO plnt101 (coop, mp_ymd, mp_no, mp_seq, mp_seq1, meat_no, bill_gbn, tag_no, work_yn, work_dt) "
            "VALUES ('1859', '20240102', 1, 1, 1, 301, '1', :tag, 'N', '2024-01-02 06:00:00')",
            {{"tag", Tag}}));
    }
    void cleanup()
    {
        db.reset();
        SetProgramDir(QString());
    }

    // The cutting view: record and stock row oldest first, the stock row open (white on red) and the TAG in use;
    // once the stock is closed the TAG is free. A typed number is completed to 13 digits.
    void cuttingView()
    {
        auto f = open();
        QVERIFY(f->RadioButton2->isChecked());
        typeTag(f.get(), "7");
        QCOMPARE(f->TagNo_Edit->text(), Tag);
        click(f->btnSearch);
        QCOMPARE(rowsOf(f->Rgrd), (QStringList{"2024/01/02|200001|군납안심|1,234.50||30|작업후|군납세절|2024/01/02 08:00:00|NO",
                                               "2024/01/02|200001|군납안심|10.50|군납세절작업|31|세절작업중||2024/01/03 09:00:00|YES",
                                               "|||||||||"}));
        QCOMPARE(f->Panel3->text(), QStringLiteral(" 사용중"));
        QCOMPARE(f->Rgrd->item(1, 0)->background().color(), QColor(Qt::red));
        QCOMPARE(f->Rgrd->item(1, 0)->foreground().color(), QColor(Qt::white));
        QCOMPARE(f->Rgrd->item(0, 0)->background().color(), QColor(Qt::white));
        QVERIFY(TestSupport::exec("UPDATE plnt111 SET work_yn = 'Y'"));
        click(f->btnSearch);
        QCOMPARE(f->Panel3->text(), QStringLiteral(" 사용가능"));
        QCOMPARE(f->Rgrd->item(1, 6)->text(), QStringLiteral("세절작업완료"));
    }

    // The carcass view hides 중량, 설명 and 작업시간 and searches again; back in the cutting view 중량 shows.
    void carcassView()
    {
        auto f = open();
        typeTag(f.get(), "7");
        click(f->RadioButton1);
        QCOMPARE(f->Rgrd->horizontalHeaderItem(1)->text(), QStringLiteral("지육번호"));
        QVERIFY(f->Rgrd->isColumnHidden(3) && f->Rgrd->isColumnHidden(7) && f->Rgrd->isColumnHidden(8));
        QCOMPARE(rowsOf(f->Rgrd, 6), (QStringList{"2024/01/02|301|" + Tag + "||작업중|2024/01/02 06:00:00|", "||||||"}));
        QCOMPARE(f->Panel3->text(), QStringLiteral(" 사용중"));
        QVERIFY(TestSupport::exec("UPDATE plnt101 SET work_yn = 'Y', mod_dt = '2024-01-02 10:00:00'"));
        click(f->btnSearch);
        QCOMPARE(rowsOf(f->Rgrd, 6).value(0), "2024/01/02|301|" + Tag + "||작업완료|2024/01/02 06:00:00|2024/01/02 10:00:00");
        QCOMPARE(f->Panel3->text(), QStringLiteral(" 사용가능"));
        click(f->RadioButton2);
        QVERIFY(!f->Rgrd->isColumnHidden(3));
        QCOMPARE(f->Rgrd->horizontalHeaderItem(3)->text(), QStringLiteral("중량"));
    }

    // Each view shows the widths stored for it; switching views stores nothing, so neither view's widths are
    // overwritten with the other's.
    void eachViewKeepsItsWidths()
    {
        const QByteArray ini = QStringLiteral("[TAG열람1]\n0=101\n1=102\n2=103\n3=104\n4=105\n5=106\n6=107\n7=108\n"
                                              "8=109\n[TAG열람2]\n0=201\n1=202\n2=203\n3=204\n4=205\n5=206\n")
                                   .toUtf8();
        TestSupport::writeFile(dir.filePath("Kalvor.ini"), ini);
        auto f = open();
        QCOMPARE(f->Rgrd->columnWidth(0), 101);
        QCOMPARE(f->Rgrd->columnWidth(8), 109);
        click(f->RadioButton1);
        QList<int> carcass;
        for (int c : {0, 1, 2, 4, 5, 6})
            carcass << f->Rgrd->columnWidth(c);
        QCOMPARE(carcass, (QList<int>{201, 202, 203, 204, 205, 206}));
        click(f->RadioButton2);
        QCOMPARE(f->Rgrd->columnWidth(3), 104);
        QFile file(dir.filePath("Kalvor.ini"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QString stored = QString::fromUtf8(file.readAll());
        QVERIFY2(stored.contains(QStringLiteral("0=201")) && stored.contains(QStringLiteral("5=206")), qPrintable(stored));
    }

    // A TAG never used, and a search without a TAG; the tag-binding line opens in the carcass view.
    void unusedAndEmpty()
    {
        auto f = open();
        click(f->btnSearch);
        QCOMPARE(DialogScript::shownLines(), (QStringList{"TAG를 먼저 읽어 주십시오.", ""}));
        typeTag(f.get(), "99");
        click(f->btnSearch);
        QCOMPARE(f->Rgrd->rowCount(), 1);
        QCOMPARE(f->Panel3->text(), QStringLiteral(" 사용가능"));
        WorkLine = "20";
        auto g = open();
        QVERIFY(g->RadioButton1->isChecked());
    }

    // A TAG read by the reader goes into the field; the search waits for 자료조회.
    void reader()
    {
        TestSupport::PtyPair pty;
        QVERIFY2(pty.ok(), qPrintable(pty.error()));
        TestSupport::writeFile(ProgramIniPath(),
                               QStringLiteral("[DEVICES]\nCOM2=%1\n[RFID ComPort]\nPort=COM2\n").arg(pty.programEnd()).toUtf8());
        RfidUse = "Y";
        auto f = open();
        QVERIFY(pty.write(">1T3800" + Tag.toLatin1().toHex() + "\r\n"));
        QTRY_COMPARE(f->TagNo_Edit->text(), Tag);
        QCOMPARE(f->Rgrd->rowCount(), 1);
    }

    // The screen fits the station's screen inside the main form, with touch-sized buttons.
    void fitsTheStationScreen()
    {
        auto f = open();
        const QSize hint = f->minimumSizeHint();
        QVERIFY2(hint.width() <= 1000 && hint.height() <= 680,
                 qPrintable(QStringLiteral("%1x%2").arg(hint.width()).arg(hint.height())));
        for (QPushButton *b : f->findChildren<QPushButton *>())
            if (b->isVisibleTo(f.get()))
                QVERIFY2(b->height() >= 44, qPrintable(b->objectName()));
    }
};

QTEST_MAIN(TestTagUseList)
#include "tst_taguselist.moc"
