/*
 * Inserts saved boxes into plnt122 together with their packed pieces in plnt121, and labelled
 * deboned parts into plnt110. It builds each barcode itself, so the shipping screen can be scanned
 * with the same code. The inserts run inside immediately invoked void lambdas, so a failing
 * QVERIFY marks the running test failed and returns only from the lambda, while the helper still
 * returns the barcode. open, chooseCustomer and scan drive a TWholeSaleForm the way an operator
 * does; the customer answer is queued through DialogScript before Panel7 is clicked.
 */
#pragma once
// Boxes with their packed pieces and general deboned parts as the packing and deboning saves write them, for the
// shipping tests.
#include "TestSupport.h"
#include "common/Dialogs.h"
#include "common/ScanEntry.h"
#include "common/TouchPanel.h"
#include "common/Weight.h"
#include "packing/WholeSaleForm.h"

#include <QDate>
#include <QTableWidget>
#include <QtTest>

namespace WholeSaleFixture {
using TestSupport::column;
// This inline variable is initialized once, when the program starts, and is not read again. A run
// that crosses midnight therefore keeps the earlier date.
inline const QString Today = QDate::currentDate().toString(QStringLiteral("yyyyMMdd"));

// The defaults describe one 15.24 kg box of two pieces. A packSeq other than 1 stores the box row
// alone, with no pieces.
struct Box {
    QString packYmd = QStringLiteral("20261210");
    int packNo = 1;
    QString weight = QStringLiteral("15.24");
    QString item = QStringLiteral("213001");
    QString kind = QStringLiteral("07");
    int packSeq = 1;
    QString sendBack = QStringLiteral("N");
    QString bill = QStringLiteral("1");
    QString out = QStringLiteral("N");
    // Stored as work_count, and also the number of piece rows added when packSeq is 1.
    int pieces = 2;
};

inline QString boxBarcode(const Box &b)
{
    const Weight w = *Weight::parse(b.weight);
    return b.packYmd.mid(2) + QStringLiteral("%1").arg(b.packNo, 4, 10, QLatin1Char('0')) + QStringLiteral("37") +
           b.kind + b.item + QStringLiteral("%1").arg(w.grams() / 1000, 3, 10, QLatin1Char('0')) +
           QString::number(w.grams() / 100 % 10);
}

// A saved box with its packed pieces, as the packing save writes them.
inline QString addBox(const Box &b)
{
    const QString code = boxBarcode(b);
    // QVERIFY returns from the function that encloses it, so the inserts sit in a void lambda. A
    // failed insert marks the test failed, yet addBox still returns the code.
    [&] {
        QVERIFY(TestSupport::exec(
            "INSERT INTO plnt122 (coop, pack_ymd, pack_no, pack_seq, work_line, gubun, chop_ymd, bill_gbn, box_barcode,"
            " bar_gubun, pum_cd, item_cd, grade, work_count, work_qty, real_work_qty, ice_cd, limit_day, limit_ymd,"
            " lot_ymd_no, butcher_nm, gakong_nm, buy_cust_nm, butcher_ymd, out_yn, send_back, trans_yn, user_id,"
            " work_dt) VALUES ('1859', :ymd, :no, :seq, 37, '2', :ymd, :bill, :code, :kind, '01', :item, '11', :n,"
            " :w, :w, '2', 30, '20270110', 'LOT2612100001', '서울도축장', '새뫼가공소', '가나축산', '20261201',"
            " :out, :sb, 'N', 'P1', sysdate())",
            {{"ymd", b.packYmd}, {"no", b.packNo}, {"seq", b.packSeq}, {"bill", b.bill}, {"code", code},
             {"kind", b.kind}, {"item", b.item}, {"n", b.pieces}, {"w", b.weight}, {"out", b.out},
             {"sb", b.sendBack}}));
        // Pieces are added only for the row with pack_seq 1, so a box stored as several pack_seq
        // rows gets its pieces only once.
        for (int i = 0; i < b.pieces && b.packSeq == 1; ++i) {
            // Box 3 with two pieces gets chop_seq1 300 and 301, and its piece barcodes are P300
            // and P301.
            const int seq1 = b.packNo * 100 + i;
            QVERIFY(TestSupport::exec(
                "INSERT INTO plnt121 (coop, chop_ymd, chop_no, chop_seq, chop_seq1, work_line, gubun, bill_gbn,"
                " barcode, box_barcode, bar_gubun, pum_cd, item_cd, grade, work_qty, real_work_qty, ice_cd, pack_yn,"
                " delivery_yn, trans_yn, user_id) VALUES ('1859', :ymd, 1, 1, :s, 31, '2', '1', :bc, :box, '06',"
                " '01', :item, '11', 7.62, 7.62, '2', 'Y', 'N', 'N', 'C1')",
                {{"ymd", b.packYmd}, {"s", seq1}, {"bc", QStringLiteral("P%1").arg(seq1)}, {"box", code},
                 {"item", b.item}}));
        }
    }();
    return code;
}

// The defaults describe one 12.34 kg part that is not yet worked (work_yn 'N') on order line
// (mp_ymd, 1, 1).
struct Product {
    QString mpYmd = QStringLiteral("20261211");
    int seq1 = 1;
    QString weight = QStringLiteral("12.34");
    QString item = QStringLiteral("112011");
    QString workYn = QStringLiteral("N");
    QString kind = QStringLiteral("02");
};

// Uses the same 24-character layout as boxBarcode, with seq1 as the four-digit number and 22 in
// the line position. For 12.34 the code ends in 0123.
inline QString productBarcode(const Product &p)
{
    const Weight w = *Weight::parse(p.weight);
    return p.mpYmd.mid(2) + QStringLiteral("%1").arg(p.seq1, 4, 10, QLatin1Char('0')) + QStringLiteral("22") + p.kind +
           p.item + QStringLiteral("%1").arg(w.grams() / 1000, 3, 10, QLatin1Char('0')) +
           QString::number(w.grams() / 100 % 10);
}

// A labelled general deboned part of order line (mp_ymd, 1, 1).
inline QString addProduct(const Product &p)
{
    const QString code = productBarcode(p);
    // Uses the same void-lambda arrangement as addBox, so a failed QVERIFY still lets the code be
    // returned.
    [&] {
        QVERIFY(TestSupport::exec(
            "INSERT INTO plnt110 (coop, mp_ymd, mp_no, mp_seq, mp_seq1, mp_seq2, gubun, save_gubun, bill_gbn, item_cd,"
            " barcode, work_line, pum_cd, grade, qty_item, ice_cd, bal_ymd, class_cd, bar_gubun, bal_yn, work_yn,"
            " trans_yn, user_id, work_dt) VALUES ('1859', :ymd, 1, 1, :s, 0, '1', '1', '1', :item, :code, '22', '01',"
            " '11', :w, '1', '20261209', '002012345678', :kind, 'N', :wy, 'N', 'D1', sysdate())",
            {{"ymd", p.mpYmd}, {"s", p.seq1}, {"item", p.item}, {"code", code}, {"w", p.weight}, {"wy", p.workYn},
             {"kind", p.kind}}));
    }();
    return code;
}

inline void clickRow(QTableWidget *g, int r)
{
    // Makes r the current row before TestSupport::clickRow clicks it, so the current cell and the
    // click both point at row r.
    g->setCurrentCell(r, 0);
    TestSupport::clickRow(g, r);
}

// A shipping screen as the station shows it.
template <class T>
std::unique_ptr<T> open()
{
    // The form is shown at a fixed size, and the caller owns it through the returned pointer.
    auto f = std::make_unique<T>();
    f->resize(1024, 700);
    f->show();
    return f;
}

// Chooses the customer from the "거래처명" list as the operator does.
inline void chooseCustomer(TWholeSaleForm *f, const QString &code)
{
    // The answer is queued before the click that opens the list, so the code is ready when the
    // list asks for it.
    DialogScript::answer(code);
    QTest::mouseClick(f->Panel7, Qt::LeftButton);
}

inline void scan(TWholeSaleForm *f, const QString &code) { ScanEntry::type(f->edtBarcd, code); }
}
