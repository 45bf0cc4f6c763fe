// The cut-record list driven through its widgets on both engines: which pieces each screen mode and line lists,
// when "취소" and "라벨지" are offered, the cancel with its give-back checked row by row on the stock table (a piece
// that took from two rows), the refusals (packed, box shipped, changed meanwhile) and the reprint.
#include "TestSupport.h"
#include "app/ScreenRegistry.h"
#include "common/DMF.h"
#include "common/Dialogs.h"
#include "common/Paths.h"
#include "cutting/InputStock.h"
#include "common/OfficePassword.h"
#include "cutting/Piece_Read.h"
#include "platform/Database.h"

#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QSqlQuery>
#include <QtTest>

#include <thread>

using TestSupport::column;
using TestSupport::clickRow;

namespace {
// Every seeded piece, stock row and production-order row uses this date, and each screen opened
// here gets it as its ChopYmd, so all seeded rows fall on the day the screen shows.
const char *const Day = "20240102";

// Gives two digits: the enabled state of cancel, then of reprint. For example, "01" means only the
// reprint is offered and "00" means neither is.
QString buttons(TfrmPiece_Read *f)
{
    return QString::number(f->btnCancel->isEnabled()) + QString::number(f->btnPrintList->isEnabled());
}
}

// Each test runs once per engine row from initTestCase_data, and init builds the same seed in a
// fresh database for every run.
class TestPieceRead : public QObject {
    Q_OBJECT
    std::unique_ptr<TestSupport::ScopedDatabase> db;
    // Serves as the program folder for the run, so the reprint's label job lands inside it and is
    // removed with it.
    QTemporaryDir dir;

    // The reprint test opens this file to check that the label job was written to the printer
    // port.
    QString printerFile() const { return dir.filePath(QStringLiteral("label.zpl")); }

    static void piece(int seq1, int line, const char *kind, const char *item, const char *qty, int no = 1,
                      const char *pack = "N", const char *box = "", int w1 = 0, int w2 = 0)
    {
        QVERIFY(TestSupport::exec(
            "INSERT INTO plnt121 (coop, chop_ymd, chop_no, chop_seq, chop_seq1, work_line, gubun, bill_gbn, barcode,"
            " box_barcode, bar_gubun, pum_cd, item_cd, grade, work_qty, real_work_qty, ice_cd, lot_ymd_no, pack_yn,"
            " delivery_yn, trans_yn, workl1, workl2, workl3, work_dt)"
            " VALUES ('1859', :ymd, :no, 1, :seq1, :line, '2', '1', :barcode, :box, :kind, '93', :item, '', :qty, :qty2,"
            " '2', 'IMP123', :pack, 'N', 'Y', :w1, :w2, 'B', sysdate())",
            {{"ymd", Day}, {"no", no}, {"seq1", seq1}, {"line", line},
             {"barcode", QStringLiteral("%1").arg(line * 1000 + seq1, 24, 10, QLatin1Char('0'))}, {"box", box}, {"kind", kind}, {"item", item},
             {"qty", qty}, {"qty2", qty}, {"pack", pack}, {"w1", w1}, {"w2", w2}}));
    }
    // Inserts an unused stock row whose qty_use starts equal to qty_item with work_yn 'N'. Its tag
    // is "18590000000" plus the two-digit in_no.
    static void stock(int inNo, const char *qty, const char *kind = "22")
    {
        QVERIFY(TestSupport::exec(
            "INSERT INTO plnt111 (coop, in_ymd, in_no, work_line, gubun, bill_gbn, bar_gubun, item_cd, barcode,"
            " pum_cd, grade, qty_item, qty_use, class_cd, work_yn, trans_yn, work_dt)"
            " VALUES ('1859', :ymd, :no, 31, '2', '1', :kind, '14314', :tag, '93', '', :qty, :qty2, 'IMP123', 'N', 'Y',"
            " sysdate())",
            {{"ymd", Day}, {"no", inNo}, {"kind", kind}, {"tag", QStringLiteral("18590000000%1").arg(inNo, 2, 10, QLatin1Char('0'))},
             {"qty", qty}, {"qty2", qty}}));
    }
    // Formats stock rows as "in_no|qty_use|work_yn", space-joined in in_no order. Right after init
    // this gives "1|5|N 2|10|N 3|0|Y".
    static QString stockRows()
    {
        return TestSupport::rows("SELECT in_no, qty_use, work_yn FROM plnt111 ORDER BY in_no").join(' ');
    }
    // Formats a piece as "bill_gbn|trans_yn|mod_id". A completed cancel reads "2|N|1001"; an
    // untouched seed piece reads "1|Y|". Filtering by line keeps it to one row even when another
    // line reuses the number.
    static QString pieceState(int seq1, int line = 31)
    {
        return TestSupport::rows(QStringLiteral("SELECT bill_gbn, trans_yn, mod_id FROM plnt121 WHERE chop_seq1 = %1"
                                                " AND work_line = %2")
                                     .arg(seq1)
                                     .arg(line))
            .join(' ');
    }
    // Piece 1 of line 31 takes 7 kg oldest first through the input-stock module, as the station's save does.
    static void consume7kg()
    {
        // Stock is taken and the consumption recorded in one transaction. If either step fails,
        // nothing is committed and the stock rows stay as seeded.
        DbTransaction tx;
        QVERIFY(tx.begin());
        StockScope scope;
        scope.coop = "1859";
        scope.inYmd = Day;
        // Scope covers kinds 22 and 23 of species 93 on the day. With rows 5, 10 and an emptied 8,
        // taking 7 kg oldest first takes 5 from row 1 and 2 from row 2, giving "1|0|Y 2|8|N
        // 3|0|Y".
        scope.barGubun = {"22", "23"};
        scope.pumCd = "93";
        Consumption taken;
        QString err;
        QCOMPARE(int(ConsumeStock(tx, scope, *Weight::parse(u"7"), "1001", &taken, &err)), int(ConsumeStatus::Done));
        QVERIFY2(RecordConsumption(tx.db(), PieceKey{"1859", Day, 31, 1}, taken, "1001", &err), qPrintable(err));
        QVERIFY(tx.commit());
    }
    // The screen reads date, order, step and mode from properties. The mode rows below use 1 for
    // beef and 2 for rib.
    std::unique_ptr<TfrmPiece_Read> open(int mode = 1, int chopNo = 1)
    {
        auto f = std::make_unique<TfrmPiece_Read>();
        f->setProperty("ChopYmd", QString::fromLatin1(Day));
        f->setProperty("ChopNo", chopNo);
        f->setProperty("ChopSeq", 1);
        f->setProperty("Mode", mode);
        f->resize(1000, 700);
        f->show();
        return f;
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
        // The program folder must point at the temporary directory before any screen opens, so
        // label output is written there.
        TestSupport::useProgramFolder(dir.path(), {}, true);
        Coop = "1859";
        UserId = "1001";
        WorkLine = "31";
        ScreenMode = 1;
        QVERIFY(TestSupport::exec("INSERT INTO plntitem (ds_gubun, cd_item, nm_item_s, nm_item_l, ds_apply)"
                                  " VALUES ('1', '241001', '수입우둔', '수입우둔', 'Y'),"
                                  " ('1', '213993', '정부우둔', '정부우둔', 'Y')"));
        QVERIFY(TestSupport::exec("INSERT INTO plntcomm (ds_head, cd_head, nm_head_l) VALUES ('09', '93', '소')"));
        // A production-order row for order 1, step 1, in species 93. The label number of a
        // reprinted piece includes its place in this order.
        QVERIFY(TestSupport::exec(
            "INSERT INTO plnt100 (coop, mp_ymd, mp_no, mp_seq, bill_gbn, pum_cd, item_cd, product, weg_item, work_yn)"
            " VALUES ('1859', :ymd, 1, 1, '1', '93', '143142', '02', 100, 'P')",
            {{"ymd", Day}}));
        piece(1, 31, "06", "241001", "7");
        piece(2, 31, "06", "241001", "5.5", 1, "N", "", 2, 3);
        piece(3, 32, "06", "241001", "4");
        // Order 2 never appears in a list, because every screen here opens on order 1.
        piece(4, 31, "06", "241001", "6", 2);    // another order
        piece(5, 10, "08", "241001", "3");       // rib piece
        stock(1, "5");
        stock(2, "10");
        stock(3, "8");                           // same date, item, species, kind, line and LOT: must get nothing
        // Row 3 matches the piece on every listed value but holds nothing. Neither consumption nor
        // cancel may touch it, which shows that give-back follows the recorded rows.
        QVERIFY(TestSupport::exec("UPDATE plnt111 SET qty_use = 0, work_yn = 'Y' WHERE in_no = 3"));
    }
    void cleanup()
    {
        // The database is released before the program folder is cleared.
        db.reset();
        SetProgramDir(QString());
    }

    void listsByModeAndLine_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("line");
        QTest::addColumn<QStringList>("numbers");
        QTest::newRow("beef, own line") << 1 << "31" << QStringList{"1", "2B-3", ""};
        QTest::newRow("beef, military deboning sees all") << 1 << "30" << QStringList{"1", "2B-3", "3", ""};
        QTest::newRow("beef, office sees all") << 1 << "1" << QStringList{"1", "2B-3", "3", ""};
        QTest::newRow("beef, no number sees all") << 1 << "X" << QStringList{"1", "2B-3", "3", ""};
        QTest::newRow("rib, the day's kind 08") << 2 << "1" << QStringList{"5", ""};
        QTest::newRow("rib, other line") << 2 << "11" << QStringList{""};
    }
    void listsByModeAndLine()
    {
        QFETCH(int, mode);
        QFETCH(QString, line);
        QFETCH(QStringList, numbers);
        WorkLine = line;
        auto f = open(mode);
        QCOMPARE(column(f->Rgrd, TfrmPiece_Read::C_No), numbers);
        // The selection starts on the empty row: nothing is offered.
        QCOMPARE(f->Rgrd->currentRow(), int(numbers.size()) - 1);
        QCOMPARE(buttons(f.get()), QStringLiteral("00"));
    }

    void sumPackedFilterAndButtons()
    {
        QVERIFY(TestSupport::exec("UPDATE plnt121 SET pack_yn = 'Y' WHERE chop_seq1 = 2"));
        auto f = open();
        // 7 + 5.5 gives 12.50. Once the unpacked-only filter hides packed piece 2, only 7.00 is
        // left.
        QCOMPARE(f->edtGrdSum->text(), QStringLiteral("12.50"));
        QCOMPARE(column(f->Rgrd, TfrmPiece_Read::C_Pack), (QStringList{"미완료", "완료", ""}));
        QTest::mouseClick(f->btnPack_N, Qt::LeftButton);
        QCOMPARE(column(f->Rgrd, TfrmPiece_Read::C_No), (QStringList{"1", ""}));
        QCOMPARE(f->edtGrdSum->text(), QStringLiteral("7.00"));
        // Cutting lines 31 to 36 may reprint but not cancel.
        clickRow(f->Rgrd, 0);
        QCOMPARE(buttons(f.get()), QStringLiteral("01"));
        WorkLine = "1";
        clickRow(f->Rgrd, 1);
        clickRow(f->Rgrd, 0);
        QCOMPARE(buttons(f.get()), QStringLiteral("11"));
    }

    // The piece took 5 kg from row 1 and 2 kg from row 2; its cancel gives back exactly that, and row 3 (which
    // shares every listed value with the piece) gets nothing.
    void cancelGivesBackWhatThePieceTook()
    {
        WorkLine = "1";
        consume7kg();
        // 5 kg came from row 1, which is now empty and marked used, and 2 kg from row 2; row 3 is
        // untouched.
        QCOMPARE(stockRows(), QStringLiteral("1|0|Y 2|8|N 3|0|Y"));
        auto f = open();
        clickRow(f->Rgrd, 0);
        DialogScript::answer("1");
        QTest::mouseClick(f->btnCancel, Qt::LeftButton);
        // The scripted "1" confirms the two-line question. Any failure or notice would add lines
        // here.
        QCOMPARE(DialogScript::shownLines().size(), 2);  // only the question
        QCOMPARE(pieceState(1), QStringLiteral("2|N|1001"));
        // Row 1 returns to 5 and row 2 to 10, and both become unused again. Row 3 gets nothing.
        QCOMPARE(stockRows(), QStringLiteral("1|5|N 2|10|N 3|0|Y"));
        // The list reloads without the cancelled piece, and the selection lands on the new first
        // row.
        QCOMPARE(column(f->Rgrd, TfrmPiece_Read::C_No), (QStringList{"2B-3", "3", ""}));
        QCOMPARE(f->Rgrd->currentRow(), 0);

        // A piece without a consumption record is cancelled and gives nothing back.
        clickRow(f->Rgrd, 0);
        DialogScript::answer("1");
        QTest::mouseClick(f->btnCancel, Qt::LeftButton);
        QCOMPARE(pieceState(2), QStringLiteral("2|N|1001"));
        QCOMPARE(stockRows(), QStringLiteral("1|5|N 2|10|N 3|0|Y"));
    }

    void cancelRefused_data()
    {
        QTest::addColumn<QString>("state");
        QTest::addColumn<QStringList>("message");
        QTest::newRow("packed when listed") << "listed packed" << QStringList{"이미 포장이 완료된 품목입니다.", "포장취소를 한 후에 하십시오."};
        QTest::newRow("packed meanwhile") << "packed" << QStringList{"이미 포장이 완료된 품목입니다.", "포장취소를 한 후에 하십시오."};
        QTest::newRow("box shipped") << "box shipped" << QStringList{"이미 출고가 끝난 품목입니다.", "삭제할 수 없습니다.."};
        QTest::newRow("shipped meanwhile") << "shipped" << QStringList{"이미 출고가 끝난 품목입니다.", "삭제할 수 없습니다.."};
        QTest::newRow("cancelled meanwhile") << "cancelled" << QStringList{"이미 취소된 품목입니다.", "삭제할 수 없습니다.."};
    }
    void cancelRefused()
    {
        QFETCH(QString, state);
        QFETCH(QStringList, message);
        WorkLine = "1";
        // Every case consumes first, so the unchanged stock rows at the end show that a refused
        // cancel gave nothing back.
        consume7kg();
        if (state == QLatin1String("listed packed"))
            QVERIFY(TestSupport::exec("UPDATE plnt121 SET pack_yn = 'Y' WHERE chop_seq1 = 1"));
        if (state == QLatin1String("box shipped")) {
            QVERIFY(TestSupport::exec("UPDATE plnt121 SET box_barcode = 'BOX1' WHERE chop_seq1 = 1"));
            QVERIFY(TestSupport::exec("INSERT INTO plnt140 (coop, sale_ymd, sale_no, gubun, barcode, bill_gbn)"
                                      " VALUES ('1859', '20240103', 1, '2', 'BOX1', '1')"));
        }
        auto f = open();
        // These states are set after the list loaded, so the refusal must come from re-reading the
        // piece at cancel time, not from the listed row.
        if (state == QLatin1String("packed"))
            QVERIFY(TestSupport::exec("UPDATE plnt121 SET pack_yn = 'Y' WHERE chop_seq1 = 1"));
        if (state == QLatin1String("shipped"))
            QVERIFY(TestSupport::exec("UPDATE plnt121 SET delivery_yn = 'Y' WHERE chop_seq1 = 1"));
        if (state == QLatin1String("cancelled"))
            QVERIFY(TestSupport::exec("UPDATE plnt121 SET bill_gbn = '2', mod_id = 'X' WHERE chop_seq1 = 1"));
        const QString before = pieceState(1);
        clickRow(f->Rgrd, 0);
        DialogScript::answer("1");
        QTest::mouseClick(f->btnCancel, Qt::LeftButton);
        // The first two lines are the confirm question; the refusal follows them.
        QCOMPARE(DialogScript::shownLines().mid(2), message);
        QCOMPARE(pieceState(1), before);
        QCOMPARE(stockRows(), QStringLiteral("1|0|Y 2|8|N 3|0|Y"));
    }

    // A recorded stock row that is gone: the cancel rolls back whole and says so.
    void cancelRollsBackWhenTheStockRowIsGone()
    {
        WorkLine = "1";
        consume7kg();
        // Marking row 2 as cancelled means the recorded 2 kg cannot be given back there.
        QVERIFY(TestSupport::exec("UPDATE plnt111 SET bill_gbn = '2' WHERE in_no = 2"));
        auto f = open();
        clickRow(f->Rgrd, 0);
        DialogScript::answer("1");
        QTest::mouseClick(f->btnCancel, Qt::LeftButton);
        QCOMPARE(DialogScript::shownLines().value(2), QStringLiteral("자료등록 오류입니다! 확인하세요 -- [0031]"));
        // The whole cancel rolls back: the piece is still live and unchanged, and row 1 did not
        // get its 5 kg either.
        QCOMPARE(pieceState(1), QStringLiteral("1|Y|"));
        QCOMPARE(stockRows(), QStringLiteral("1|0|Y 2|8|N 3|0|Y"));
    }

    // A cancel gives back to the stock rows before it cancels the piece, the order a piece save takes its stock rows
    // and its line in: a cancel waiting for a row another station is cutting from never holds what that save needs.
    void aCancelWaitsForASaveWithoutDeadlock()
    {
        QFETCH_GLOBAL(QString, engine);
        // The lock-wait check reads pg_stat_activity, which exists only on PostgreSQL.
        if (engine != QLatin1String("postgres"))
            QSKIP("stations share a database on PostgreSQL");
        consume7kg();
        CutRecordQuery query{"1859", Day, "31", 1, 1, 1, false};
        QList<CutPieceRow> rows;
        QString err;
        QVERIFY(LoadCutRecords(Db::connection(), query, &rows, &err));
        QVERIFY(!rows.isEmpty() && rows.first().chop_seq1 == 1);
        // Another station is cutting a piece of the same order line from stock row 2.
        QSqlDatabase other = db->openSecond(QStringLiteral("station2"));
        // With a lock timeout, a wrong lock order fails within 5 s instead of hanging the run.
        QVERIFY(QSqlQuery(other).exec(QStringLiteral("SET lock_timeout = '5s'")));
        DbTransaction cutting(other);
        QVERIFY(cutting.begin());
        StockScope scope{"1859", Day, {"22"}, "93", {}, {}, {}, {}};
        Consumption taken;
        // Station 2 takes 3 kg from row 2 inside an open transaction and keeps that row locked
        // until it commits.
        QCOMPARE(int(ConsumeStock(cutting, scope, *Weight::parse(u"3"), "1002", &taken, &err)), int(ConsumeStatus::Done));
        CutCancelOutcome cancelled;
        std::thread office([&] {
            TestSupport::onOwnConnection(QStringLiteral("office"), [&](QSqlDatabase &c) {
                cancelled = CancelCutPiece(c, rows.first(), "1001");
            });
        });
        // Polls for up to 200 × 50 ms, about 10 s, until the office cancel is seen waiting on a
        // lock, so the insert below runs while the cancel waits.
        bool waiting = false;
        for (int i = 0; i < 200 && !waiting; ++i) {
            waiting = TestSupport::scalar("SELECT COUNT(*) FROM pg_stat_activity WHERE wait_event_type = 'Lock'").toInt() > 0;
            if (!waiting)
                QTest::qWait(50);
        }
        QSqlQuery add(other);
        add.prepare(QStringLiteral("INSERT INTO plnt121 (coop, chop_ymd, chop_no, chop_seq, chop_seq1, work_line, bill_gbn,"
                                   " bar_gubun, work_qty) VALUES ('1859', :ymd, 1, 1, 9, 32, '1', '06', 3)"));
        add.bindValue(QStringLiteral(":ymd"), QString::fromLatin1(Day));
        // Station 2 now saves a piece on the same order step. If the cancel already held what this
        // insert needs, the two would deadlock or time out here.
        const bool added = add.exec();
        const QString addError = add.lastError().text();
        const bool committed = added && cutting.commit();
        // Joining before any QVERIFY means a failed check never leaves a joinable std::thread,
        // whose destructor would terminate the run.
        office.join();
        QVERIFY(waiting);
        QVERIFY2(added, qPrintable(addError));
        QVERIFY(committed);
        QCOMPARE(int(cancelled.status), int(CutCancelOutcome::Cancelled));
        QCOMPARE(pieceState(1), QStringLiteral("2|N|1001"));
        // Row 2 went from 8 to 5 when station 2 took 3 kg, then to 7 when the cancel gave back 2
        // kg; row 1 is back to 5.
        QCOMPARE(stockRows(), QStringLiteral("1|5|N 2|7|N 3|0|Y"));
    }

    void reprint()
    {
        WorkLine = "31";
        auto f = open();
        WorkLine = "1";
        auto all = open();
        // Label number with the station's own line and the piece's place in the production order.
        CutPieceLabel l = ReadCutPieceLabel(Db::connection(), all->Rows[1], "33");
        QCOMPARE(int(l.status), int(CutPieceLabel::Ok));
        QCOMPARE(l.values.LabelNo, QStringLiteral("33-02B-3"));
        QCOMPARE(l.values.Origin, QStringLiteral("수입육"));
        QCOMPARE(l.values.ClassCd, QStringLiteral("IMP123"));
        l = ReadCutPieceLabel(Db::connection(), all->Rows[0], "1");
        QCOMPARE(l.values.LabelNo, QStringLiteral("01-01"));
        // Government purchase.
        QVERIFY(TestSupport::exec("UPDATE plnt121 SET item_cd = '213993' WHERE chop_seq1 = 1"));
        // The cached row must carry the new item too, since the label is read for the item in the
        // row that is passed.
        all->Rows[0].item_cd = "213993";
        l = ReadCutPieceLabel(Db::connection(), all->Rows[0], "31");
        QCOMPARE(l.values.ClassCd, QStringLiteral("정부수매육"));
        QCOMPARE(l.values.TraceNames.names[0], QStringLiteral("별도표시"));
        QCOMPARE(l.values.TraceNames.last, 0);

        // Through the button: the job goes to the printer port.
        WorkLine = "31";
        clickRow(f->Rgrd, 1);
        QTest::mouseClick(f->btnPrintList, Qt::LeftButton);
        QFile prn(printerFile());
        QVERIFY2(prn.open(QIODevice::ReadOnly), qPrintable(DialogScript::shownLines().join('|')));
        QVERIFY(prn.readAll().contains("000000000000000000031002"));
        // The empty row: the message.
        f->Rgrd->setCurrentCell(f->Rgrd->rowCount() - 1, 0);
        f->btnPrintListClick();
        QVERIFY(DialogScript::shownLines().contains(QStringLiteral("출력할 자료를 선택하여 주십시오. -- [0031]")));
    }

    // On the office terminal a double click opens the correction screen behind the office password.
    void correctionBehindThePassword()
    {
        QString err;
        QVERIFY2(SetOfficePassword(Db::connection(), "SECRET", &err), qPrintable(err));
        QStringList handed;
        // The InsertEdit entry records the properties handed to the dialog once it finishes. An
        // empty list therefore means the screen was never opened.
        ScreenRegistry::add(ScreenEntry{QStringLiteral("InsertEdit"), ScreenOpen::Modal, [&handed](QWidget *owner) -> QWidget * {
            auto *d = new QDialog(owner);
            d->setObjectName(QStringLiteral("frmInsertEdit"));
            QObject::connect(d, &QDialog::finished, d, [d, &handed] {
                for (const char *p : {"ChopYmd", "ChopNo", "ChopSeq", "ChopSeq1", "ChopLine", "ItemCd", "WetText"})
                    handed << d->property(p).toString();
            });
            return d;
        }});
        WorkLine = "1";
        auto f = open();
        const QPoint at = f->Rgrd->visualItemRect(f->Rgrd->item(1, 0)).center();
        // A wrong password must show the failure dialog and open nothing.
        DialogScript::answer("wrong");
        QTest::mouseClick(f->Rgrd->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(f->Rgrd->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseRelease(f->Rgrd->viewport(), Qt::LeftButton, {}, at);
        QVERIFY(!DialogScript::shown().isEmpty());
        QCOMPARE(DialogScript::shown().last().title, QStringLiteral("작업수정 실패"));
        QVERIFY(handed.isEmpty());
        // The lower-case answer is accepted against the password set as "SECRET".
        DialogScript::answer("secret");
        QTest::mouseDClick(f->Rgrd->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseRelease(f->Rgrd->viewport(), Qt::LeftButton, {}, at);
        QCOMPARE(handed, (QStringList{Day, "1", "1", "2", "31", "241001", "5.50"}));
        QCOMPARE(f->Rgrd->currentRow(), 1);
    }

    void fitsTheStationScreen()
    {
        auto f = open();
        // The screen must fit 1024×768, and the cancel button must be at least 48 px tall.
        QVERIFY(f->minimumSizeHint().width() <= 1024 && f->minimumSizeHint().height() <= 768);
        QVERIFY(f->btnCancel->height() >= 48);
    }
};

QTEST_MAIN(TestPieceRead)
#include "tst_piece_read.moc"
