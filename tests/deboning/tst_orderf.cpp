// The work-order screen driven through its widgets on both engines: list, sort, tag binding from a real reader
// port, cancel of a binding, delete of an order behind the office password, carcass selection, grid layout.
#include "PtyPair.h"
#include "TestSupport.h"
#include "common/DMF.h"
#include "common/Dialogs.h"
#include "common/OfficePassword.h"
#include "common/Paths.h"
#include "deboning/OrderF.h"
#include "platform/Database.h"
#include "platform/IniFile.h"
#include "platform/SerialPort.h"

#include <QDateEdit>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QtTest>
#include <thread>

using TestSupport::column;

namespace {
// Builds one reader frame: a fixed prefix, then the tag's Latin-1 bytes as hex digits (13
// characters become 26 digits), then CR LF.
QByteArray tagFrame(const QString &tag)
{
    return ">1T3800" + tag.toLatin1().toHex() + "\r\n";
}
}

// Every test runs once for each engine row that initTestCase_data adds. init gives it a fresh
// ScopedDatabase, the globals the screen reads, and the same seed rows.
class TestOrderF : public QObject {
    Q_OBJECT
    std::unique_ptr<TestSupport::ScopedDatabase> db;
    // Shared by every test; init removes Kalvor.ini, so a device or layout file one test writes
    // does not reach the next.
    QTemporaryDir dir;

    // Inserts one plnt100 order for coop 1859 with a fixed class code. The defaults are the item
    // init marks as applying, product 01 and the day open() selects, so only the overridden fields
    // decide whether the screen lists the order.
    static void order(int no, int seq, int meat, const char *butcher, const char *grade, const char *weg,
                      const char *item = "100001", const char *product = "01", const char *ymd = "20240102")
    {
        QVERIFY(TestSupport::exec(
            "INSERT INTO plnt100 (coop, mp_ymd, mp_no, mp_seq, bill_gbn, meat_no, item_cd, grade, product, ice_cd,"
            " cnt_item, weg_item, butcher_nm, class_cd, lot_ymd_no) VALUES ('1859', :ymd, :no, :seq, '1', :meat,"
            " :item, :grade, :product, '1', 1, :weg, :butcher, '002099887766', '')",
            {{"ymd", ymd}, {"no", no}, {"seq", seq}, {"meat", meat}, {"item", item}, {"grade", grade},
             {"product", product}, {"weg", weg}, {"butcher", butcher}}));
    }
    // Clicks the centre of column 0 of row r in the grid's viewport. With twice it also sends the
    // double click that the delete tests use to start a deletion.
    static void clickRow(QTableWidget *g, int r, bool twice = false)
    {
        const QRect rect = g->visualItemRect(g->item(r, 0));
        QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, rect.center());
        if (twice) {  // as a mouse sends it: press, release, double click, release
            QTest::mouseDClick(g->viewport(), Qt::LeftButton, {}, rect.center());
            QTest::mouseRelease(g->viewport(), Qt::LeftButton, {}, rect.center());
        }
    }
    // Clicks 5 px into the header section of the logical column, at half the header's height;
    // sectionViewportPosition follows moved or scrolled sections.
    static void clickTitle(QTableWidget *g, int logical)
    {
        QHeaderView *h = g->horizontalHeader();
        QTest::mouseClick(h->viewport(), Qt::LeftButton, {},
                          QPoint(h->sectionViewportPosition(logical) + 5, h->height() / 2));
    }
    // The caller owns the form. The date matches the orders init inserts, and the 1200x700 size
    // keeps every row on screen for clicks.
    std::unique_ptr<TfrmOrderF> open()
    {
        auto f = std::make_unique<TfrmOrderF>();
        // Without this, close() in bindTagsFromTheReader would delete the object the unique_ptr
        // still owns, and the later Connected() check would touch freed memory.
        f->setAttribute(Qt::WA_DeleteOnClose, false);
        f->edtMpYmd->setDate(QDate(2024, 1, 2));
        f->resize(1200, 700);
        f->show();
        return f;
    }
    // Writes one reader frame and waits until the screen has taken it (the reader sends one frame at a time).
    static void readTag(TestSupport::PtyPair &pty, TfrmOrderF *f, const QString &tag)
    {
        // The spy exists before the write, so the RxChar signal cannot be missed. The wait
        // requires the signal, an empty global buffer and an empty port, so the next frame never
        // arrives mixed with this one.
        QSignalSpy rx(f->ComPortTAG, &SerialPort::RxChar);
        QVERIFY(pty.write(tagFrame(tag)));
        QTRY_VERIFY(rx.count() > 0 && RfidRxBuffer.isEmpty() && f->ComPortTAG->InputCount() == 0);
    }
    // Reads one column of the plnt101 binding with this tag and this mp_seq1, as text.
    static QString binding(const QString &tag, int seq1, const char *col)
    {
        return TestSupport::scalar(QStringLiteral("SELECT %1 FROM plnt101 WHERE tag_no = :t AND mp_seq1 = :s").arg(col),
                                   {{"t", tag}, {"s", seq1}})
            .toString();
    }

private Q_SLOTS:
    // Adds one global data row per engine; init and twoStationsBindingAtOnce fetch it as "engine".
    void initTestCase_data() { TestSupport::addEngineRows(); }
    void init()
    {
        KALVOR_TEST_INIT();
        QFETCH_GLOBAL(QString, engine);
        db = std::make_unique<TestSupport::ScopedDatabase>(engine);
        QVERIFY2(db->ok(), qPrintable(db->error()));
        // A Kalvor.ini left by an earlier test would give the screen a reader port or column
        // widths.
        QFile::remove(dir.filePath("Kalvor.ini"));
        SetProgramDir(dir.path());
        Coop = "1859";
        UserId = "1001";
        WorkLine = "20";
        // With "N" the screen opens no reader; bindTagsFromTheReader switches to "Y" before
        // calling open().
        RfidUse = "N";
        RfidLevel = "10";
        // Item 100002 has ds_apply 'N', so an order for it is not listed.
        QVERIFY(TestSupport::exec("INSERT INTO plntitem (ds_gubun, cd_item, nm_livestock, nm_cost, ds_apply)"
                                  " VALUES ('1', '100001', '한우', 'A', 'Y'), ('1', '100002', '육우', 'B', 'N')"));
        QVERIFY(TestSupport::exec("INSERT INTO plntcust (cust_cd, cust_key, cust_nm) VALUES ('B01', '1', '서울도축장'),"
                                  " ('B02', '1', '가나도축장')"));
        // Head 60 turns grade codes into the names the grid shows: 11 as 1+, 12 as 1, 13 as 2.
        QVERIFY(TestSupport::exec("INSERT INTO plntcomm (ds_head, cd_head, nm_head_l) VALUES ('60', '11', '1+'),"
                                  " ('60', '12', '1'), ('60', '13', '2')"));
        // Of the six orders only 1/1, 1/2 and 2/1 are listed on 2024-01-02. Order 3 has an item
        // that does not apply, order 4 has product 02, and order 5 is on the next day.
        order(1, 1, 300, "B01", "12", "350.5");
        order(1, 2, 100, "B02", "11", "320");
        order(2, 1, 200, "B01", "13", "300");
        order(3, 1, 400, "B01", "11", "300", "100002");          // item does not apply
        order(4, 1, 500, "B01", "11", "300", "100001", "02");    // cutting order
        order(5, 1, 600, "B01", "11", "300", "100001", "01", "20240103");
        // Two outputs of order 2/1: bill_gbn 1 with qty 10 and bill_gbn 2 with qty 99. The grid
        // shows 10.00 worked, so only the first counts.
        QVERIFY(TestSupport::exec("INSERT INTO plnt110 (coop, mp_ymd, mp_no, mp_seq, mp_seq1, bill_gbn, qty_item)"
                                  " VALUES ('1859', '20240102', 2, 1, 1, '1', 10), ('1859', '20240102', 2, 1, 2, '2', 99)"));
    }
    void cleanup()
    {
        // Drops the database before resetting the program dir, so no test leaves either behind.
        db.reset();
        SetProgramDir(QString());
    }

    void listAndSort()
    {
        auto f = open();
        // Rows come in order-number/sequence order: 1/1 (meat 300), 1/2 (meat 100), 2/1 (meat
        // 200).
        QCOMPARE(f->Rgrd->rowCount(), 4);  // three orders and the blank row
        QCOMPARE(column(f->Rgrd, TfrmOrderF::C_MeatNo), (QStringList{"300", "100", "200", ""}));
        QCOMPARE(column(f->Rgrd, TfrmOrderF::C_Butcher), (QStringList{"서울도축장", "가나도축장", "서울도축장", ""}));
        QCOMPARE(column(f->Rgrd, TfrmOrderF::C_Grade), (QStringList{"1", "1+", "2", ""}));
        // Weights show two decimals: the stored 350.5 reads "350.50".
        QCOMPARE(column(f->Rgrd, TfrmOrderF::C_Weg).value(0), QStringLiteral("350.50"));
        QCOMPARE(column(f->Rgrd, TfrmOrderF::C_WorkQty), (QStringList{"0.00", "0.00", "10.00", ""}));
        QCOMPARE(column(f->Rgrd, TfrmOrderF::C_State), (QStringList{"미작업", "미작업", "작업중", ""}));
        QCOMPARE(column(f->Rgrd, TfrmOrderF::C_Ice).value(0), QStringLiteral("냉장"));
        // The state column is hidden but still filled, which is why the comparison above can read
        // it.
        QVERIFY(f->Rgrd->isColumnHidden(TfrmOrderF::C_State));
        // The panel shows the carcass of the current row, row 0 when the screen opens.
        QCOMPARE(f->MeatNo_Panel->text(), QStringLiteral("300"));

        // Sorting by carcass number ascends: 100, 200, 300.
        clickTitle(f->Rgrd, TfrmOrderF::C_MeatNo);
        QCOMPARE(column(f->Rgrd, TfrmOrderF::C_MeatNo), (QStringList{"100", "200", "300", ""}));
        // By butcher name the B02 name comes first. Meat 300 still comes before 200, in listing
        // order, not in the order the previous carcass sort left.
        clickTitle(f->Rgrd, TfrmOrderF::C_Butcher);
        QCOMPARE(column(f->Rgrd, TfrmOrderF::C_MeatNo), (QStringList{"100", "300", "200", ""}));
        // By grade the codes ascend 11, 12, 13, which gives meat 100 (1+), 300 (1), 200 (2).
        // SortKey then holds 3.
        clickTitle(f->Rgrd, TfrmOrderF::C_Grade);
        QCOMPARE(column(f->Rgrd, TfrmOrderF::C_MeatNo), (QStringList{"100", "300", "200", ""}));
        QCOMPARE(f->SortKey, 3);
        // A click on a column that does not sort leaves the key as it was.
        clickTitle(f->Rgrd, TfrmOrderF::C_Ice);  // 구분: not a sort column
        QCOMPARE(f->SortKey, 3);

        // Paging stops at the first and last data row; the blank row has no carcass.
        QTest::mouseClick(f->btnLast, Qt::LeftButton);
        // The last data row is 2, not the blank row 3.
        QCOMPARE(f->Rgrd->currentRow(), 2);
        QTest::mouseClick(f->btnPre, Qt::LeftButton);
        QCOMPARE(f->Rgrd->currentRow(), 1);
        QTest::mouseClick(f->btnFirst, Qt::LeftButton);
        QCOMPARE(f->Rgrd->currentRow(), 0);
        clickRow(f->Rgrd, 3);
        // On the blank row the strip-list button is off, because that row has no carcass.
        QVERIFY(!f->btnStripList->isEnabled());

        // Carcass number from the keypad.
        DialogScript::answer("200");
        QTest::mouseClick(f->SpeedButton1, Qt::LeftButton);
        QCOMPARE(f->MeatNo_Panel->text(), QStringLiteral("200"));
        QCOMPARE(f->Rgrd->item(f->Rgrd->currentRow(), TfrmOrderF::C_MeatNo)->text(), QStringLiteral("200"));

        // Another date.
        f->edtMpYmd->setDate(QDate(2024, 1, 3));
        QCOMPARE(column(f->Rgrd, TfrmOrderF::C_MeatNo), (QStringList{"600", ""}));
        // The keypad is the only dialog this whole run shows, so sorting, paging and reloading
        // show none.
        QVERIFY(DialogScript::shown().size() == 1);  // only the keypad
    }

    void bindTagsFromTheReader()
    {
        // A pseudo-terminal pair. Its program end is named as COM1 in Kalvor.ini and used as the
        // RFID port, so the screen talks to the test through a real serial device.
        TestSupport::PtyPair pty;
        QVERIFY2(pty.ok(), qPrintable(pty.error()));
        TestSupport::writeFile(dir.filePath("Kalvor.ini"),
                               "[DEVICES]\nCOM1=" + pty.programEnd().toUtf8() + "\n[RFID ComPort]\nPort=COM1\n");
        // Must be set before open(), where the screen decides whether to open the reader.
        RfidUse = "Y";
        auto f = open();
        // If the port did not connect, the dialogs the screen showed become the failure message.
        QVERIFY2(f->ComPortTAG->Connected(), qPrintable(DialogScript::shownLines().join(" / ")));
        // The exact bytes the screen sends to the reader when it connects; reading them first
        // keeps them out of the later checks.
        const QByteArray start = ">x c 1\r>x b 1\r>x p 10\r>e\r";
        QCOMPARE(pty.read(start.size()), start);

        // Order 1/1, meat 300, takes the tags read next.
        clickRow(f->Rgrd, 0);
        readTag(pty, f.get(), "1859000000007");
        // Waits, because the binding grid can refresh after the frame has been taken.
        QTRY_COMPARE(column(f->Rgrd1, 0), (QStringList{"1859000000007", ""}));
        QCOMPARE(f->Rgrd->currentRow(), 0);
        QCOMPARE(f->Rgrd->item(0, TfrmOrderF::C_Tags)->text(), QStringLiteral("1"));
        // A new binding is open (work_yn N) with mp_seq1 1, and it records the carcass and the
        // global UserId.
        QCOMPARE(binding("1859000000007", 1, "work_yn"), QStringLiteral("N"));
        QCOMPARE(binding("1859000000007", 1, "meat_no"), QStringLiteral("300"));
        QCOMPARE(binding("1859000000007", 1, "user_id"), QStringLiteral("1001"));
        // Nothing is selected in the binding grid yet, so there is nothing to cancel.
        QVERIFY(!f->btnTagDelete->isEnabled());

        // The same tag again (still open) binds nothing; the next tag binds.
        readTag(pty, f.get(), "1859000000007");
        readTag(pty, f.get(), "1859000000008");
        QCOMPARE(column(f->Rgrd1, 0), (QStringList{"1859000000007", "1859000000008", ""}));
        // Two rows in all: the second read of tag 7 stored nothing.
        QCOMPARE(TestSupport::scalar("SELECT COUNT(*) FROM plnt101").toInt(), 2);

        // With the blank row selected a read tag is ignored.
        clickRow(f->Rgrd, 3);
        readTag(pty, f.get(), "1859000000009");
        clickRow(f->Rgrd, 1);
        readTag(pty, f.get(), "1859000000010");
        QCOMPARE(column(f->Rgrd1, 0), (QStringList{"1859000000010", ""}));
        QCOMPARE(TestSupport::scalar("SELECT COUNT(*) FROM plnt101 WHERE tag_no = '1859000000009'").toInt(), 0);
        QCOMPARE(binding("1859000000010", 1, "mp_seq"), QStringLiteral("2"));
        // Ignored reads show no dialog.
        QVERIFY(DialogScript::shown().isEmpty());

        // Closing the screen stops the reader.
        f->close();
        QCOMPARE(pty.read(4), QByteArray("\x3E\x33\x0D\x0A"));
        QVERIFY(!f->ComPortTAG->Connected());
    }

    void cancelOnlyTheOpenBinding()
    {
        // Two bindings of one tag to order 1/1: mp_seq1 1 already worked (Y) and mp_seq1 2 still
        // open (N).
        QVERIFY(TestSupport::exec(
            "INSERT INTO plnt101 (coop, mp_ymd, mp_no, mp_seq, mp_seq1, meat_no, bill_gbn, tag_no, work_yn) VALUES"
            " ('1859', '20240102', 1, 1, 1, 300, '1', '1859000000007', 'Y'),"
            " ('1859', '20240102', 1, 1, 2, 300, '1', '1859000000007', 'N')"));
        auto f = open();
        QCOMPARE(column(f->Rgrd1, 0), (QStringList{"1859000000007", "1859000000007", ""}));
        // A worked binding is drawn on black, an open one on white.
        QCOMPARE(f->Rgrd1->item(0, 0)->background().color(), QColor(Qt::black));
        QCOMPARE(f->Rgrd1->item(1, 0)->background().color(), QColor(Qt::white));
        // Cancel becomes enabled only once an open binding is selected; the worked row keeps it
        // off.
        QVERIFY(!f->btnTagDelete->isEnabled());
        clickRow(f->Rgrd1, 0);
        QVERIFY(!f->btnTagDelete->isEnabled());
        clickRow(f->Rgrd1, 1);
        QVERIFY(f->btnTagDelete->isEnabled());

        DialogScript::answer("2");  // No
        QTest::mouseClick(f->btnTagDelete, Qt::LeftButton);
        // Answering No leaves the binding untouched (bill_gbn still 1).
        QCOMPARE(binding("1859000000007", 2, "bill_gbn"), QStringLiteral("1"));

        // Reselects the row before answering Yes this time.
        clickRow(f->Rgrd1, 1);
        DialogScript::answer("1");
        QTest::mouseClick(f->btnTagDelete, Qt::LeftButton);
        QCOMPARE(DialogScript::shownLines().last(), QString());
        QCOMPARE(DialogScript::shown().last().lines.value(0), QStringLiteral("발행한 TAG번호를 취소하시겠습니까 ?"));
        // Cancelling keeps the row but sets bill_gbn 2 and mod_id to the user. The worked binding
        // stays at 1, and the grid drops the cancelled one.
        QCOMPARE(binding("1859000000007", 2, "bill_gbn"), QStringLiteral("2"));
        QCOMPARE(binding("1859000000007", 2, "mod_id"), QStringLiteral("1001"));
        QCOMPARE(binding("1859000000007", 1, "bill_gbn"), QStringLiteral("1"));  // the closed one stays
        QCOMPARE(column(f->Rgrd1, 0), (QStringList{"1859000000007", ""}));

        // The tag is free again; its next binding counts the cancelled one.
        f->BindTag("1859000000007");
        QCOMPARE(binding("1859000000007", 3, "bill_gbn"), QStringLiteral("1"));
    }

    void deleteBehindTheOfficePassword()
    {
        WorkLine = "1";
        // An open binding of order 1/2 (meat 100), the order this test deletes.
        QVERIFY(TestSupport::exec(
            "INSERT INTO plnt101 (coop, mp_ymd, mp_no, mp_seq, mp_seq1, meat_no, bill_gbn, tag_no, work_yn) VALUES"
            " ('1859', '20240102', 1, 2, 1, 100, '1', '1859000000011', 'N')"));
        auto f = open();
        // Counts every plnt100 row, the three unlisted ones too, so the seed gives 6.
        const auto orders = [] { return TestSupport::scalar("SELECT COUNT(*) FROM plnt100").toInt(); };

        // No password set yet: refused as a wrong password.
        DialogScript::answer("");
        // Row 1 is order 1/2, meat 100, which has no output yet.
        clickRow(f->Rgrd, 1, true);
        QList<ShownDialog> shown = DialogScript::shown();
        QCOMPARE(shown.size(), 2);
        QCOMPARE(shown[0].kind, QStringLiteral("InputQuery"));
        QCOMPARE(shown[0].title, QStringLiteral("비밀번호를 입력하세요."));
        QCOMPARE(shown[0].lines, QStringList{"작업지시삭제"});
        QCOMPARE(shown[0].mode, QStringLiteral("masked"));
        QCOMPARE(shown[1].kind, QStringLiteral("SystemMessageBox"));
        QCOMPARE(shown[1].title, QStringLiteral("작업지시삭제 실패"));
        QCOMPARE(shown[1].lines, QStringList{"비밀번호 오류"});
        QCOMPARE(shown[1].mode, QStringLiteral("error"));
        QCOMPARE(orders(), 6);

        QString err;
        // Stores the office password through the test's own connection.
        QVERIFY2(SetOfficePassword(Db::connection(), "Office-Pass-1", &err), qPrintable(err));
        DialogScript::clearShown();
        DialogScript::answer("wrong");
        clickRow(f->Rgrd, 1, true);
        QCOMPARE(DialogScript::shown().size(), 2);
        QCOMPARE(DialogScript::shown()[1].lines, QStringList{"비밀번호 오류"});
        QCOMPARE(orders(), 6);

        // The entry is upper-cased before the comparison; then Yes deletes.
        DialogScript::clearShown();
        DialogScript::answer("office-pass-1");
        // Two answers queued in order: the password, then Yes to the confirmation.
        DialogScript::answer("1");
        clickRow(f->Rgrd, 1, true);
        QCOMPARE(DialogScript::shown().size(), 2);
        QCOMPARE(DialogScript::shown()[1].lines.value(0), QStringLiteral("정말로 삭제하시겠습니까 ?"));
        // One order gone; the grid closes up to meat 300 and 200.
        QCOMPARE(orders(), 5);
        QCOMPARE(column(f->Rgrd, TfrmOrderF::C_MeatNo), (QStringList{"300", "200", ""}));
        // Its open binding was cancelled with it: the tag is free.
        QCOMPARE(binding("1859000000011", 1, "bill_gbn"), QStringLiteral("2"));

        // An order with output, or another work line: nothing is asked.
        DialogScript::clearShown();
        // After the deletion, row 1 is order 2/1.
        clickRow(f->Rgrd, 1, true);  // meat 200 has 10 kg worked
        QVERIFY(DialogScript::shown().isEmpty());
        WorkLine = "20";
        clickRow(f->Rgrd, 0, true);
        QVERIFY(DialogScript::shown().isEmpty());
        QCOMPARE(orders(), 5);
    }

    void twoStationsBindingAtOnce()
    {
        // Needs two real connections binding at the same time, so only the PostgreSQL row runs it.
        QFETCH_GLOBAL(QString, engine);
        if (engine != "postgres")
            QSKIP("two connections binding at once: PostgreSQL");
        QList<WorkOrderRow> rows;
        QString err;
        // Sort key 0 gives the same three listed orders, so rows[0] and rows[1] are two carcasses.
        QVERIFY(LoadWorkOrders("1859", "20240102", 0, &rows, &err));
        QCOMPARE(rows.size(), 3);
        // Both stations bind each of the 12 tags. Exactly 12 rows and 12 distinct tags mean one
        // binding survives per tag, and neither station may get Failed.
        const int tags = 12;
        QStringList failures[2];
        // Station n binds every tag, station 0 to the first carcass and station 1 to the second; each tag ends
        // with one open binding, and the numbers of a carcass never repeat.
        auto station = [&](int n) {
            // Each thread needs its own connection, cloned from the main one under its own name.
            const QString name = QStringLiteral("binder%1").arg(n);
            {
                QSqlDatabase c = QSqlDatabase::cloneDatabase(QString::fromLatin1(Db::ConnectionName), name);
                if (!c.open())
                    failures[n] << c.lastError().text();
                // A connection that failed to open binds nothing; its error is already recorded.
                for (int i = 0; c.isOpen() && i < tags; ++i) {
                    QString e;
                    // Tag i is the prefix plus i in two digits: i = 3 gives "1859000000103". The
                    // user id is "1000" or "1001" by station.
                    if (BindTagToOrder(rows[n], QStringLiteral("18590000001%1").arg(i, 2, 10, QLatin1Char('0')),
                                       "100" + QString::number(n), &e, c) == BindResult::Failed)
                        failures[n] << e;
                }
            }
            QSqlDatabase::removeDatabase(name);
        };
        std::thread a(station, 0), b(station, 1);
        a.join();
        b.join();
        QCOMPARE(failures[0], QStringList());
        QCOMPARE(failures[1], QStringList());
        QCOMPARE(TestSupport::scalar("SELECT COUNT(*) FROM plnt101").toInt(), tags);
        QCOMPARE(TestSupport::scalar("SELECT COUNT(DISTINCT tag_no) FROM plnt101").toInt(), tags);
    }

    // A binding whose commit's answer was lost finds out by its row whether it was stored: stored, the tag is bound;
    // not stored, the station is told so and the same tag binds at the next reading.
    void aBindingWhoseAnswerWasLost_data() { TestSupport::addLostAnswerRows(); }
    void aBindingWhoseAnswerWasLost()
    {
        // The data rows decide whether the lost commit's answer was in fact stored (landed) or
        // not.
        KALVOR_LOST_ANSWER(lost, *db);
        WorkOrderRow o;
        o.coop = "1859";
        o.mp_ymd = "20240102";
        o.mp_no = 1;
        o.mp_seq = 1;
        o.meat_no = 300;
        const QString tag = "185900000010";
        QString err;
        // Armed just before the call, so the loss hits the commit of this binding.
        lost.arm();
        const BindResult r = BindTagToOrder(o, tag, "1001", &err);
        QVERIFY(lost.happened());
        // When the commit did not land, the call must report Failed with the not-saved text and
        // leave no row; an immediate retry then binds.
        if (!lost.landed()) {
            QVERIFY(r == BindResult::Failed);
            QCOMPARE(err, Db::notSavedText());
            QCOMPARE(TestSupport::scalar("SELECT COUNT(*) FROM plnt101").toInt(), 0);
            QVERIFY(BindTagToOrder(o, tag, "1001", &err) == BindResult::Bound);
        } else {
            QVERIFY2(r == BindResult::Bound, qPrintable(err));
        }
        // Either way exactly one open binding remains: mp_seq1 1, not bill_gbn 2, and no duplicate
        // from the retry.
        QCOMPARE(TestSupport::rows("SELECT mp_seq1, tag_no, work_yn, bill_gbn FROM plnt101"),
                 QStringList{"1|" + tag + "|N|1"});
    }

    void gridLayout()
    {
        {
            auto f = open();
            f->Rgrd->setColumnWidth(1, 222);
            QVERIFY(!QFileInfo::exists(dir.filePath("Kalvor.ini")));  // never created by dragging
        }
        // Section [발골] holds widths by key: "1" for Rgrd column 1 and "11" for Rgrd1 column 0.
        TestSupport::writeFile(dir.filePath("Kalvor.ini"), "[발골]\n1=180\n11=140\n");
        auto f = open();
        QCOMPARE(f->Rgrd->columnWidth(1), 180);
        // A column with no key keeps its default width of 50.
        QCOMPARE(f->Rgrd->columnWidth(0), 50);
        QCOMPARE(f->Rgrd1->columnWidth(0), 140);
        // Once the file exists, a resize is written at once: key 2 becomes 77, key 11 becomes 160,
        // and key 1 keeps 180.
        f->Rgrd->setColumnWidth(2, 77);
        f->Rgrd1->setColumnWidth(0, 160);
        IniFile ini(dir.filePath("Kalvor.ini"));
        QCOMPARE(ini.readString("발골", "2"), QStringLiteral("77"));
        QCOMPARE(ini.readString("발골", "1"), QStringLiteral("180"));
        QCOMPARE(ini.readString("발골", "11"), QStringLiteral("160"));
    }
};

// Runs the tests with a QApplication, since they drive real widgets.
QTEST_MAIN(TestOrderF)
#include "tst_orderf.moc"
