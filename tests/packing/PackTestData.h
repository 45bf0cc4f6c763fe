/*
 * Seeds the database with master rows and with unpacked cut pieces through TestSupport::exec, and
 * computes each piece's barcode with ProductBarcode so that a scan sends exactly the code that was
 * stored. addMasters must run first, because the pieces use its items and today's order row.
 * addPiece and addByProduct each insert one row and return its barcode, or an empty string when
 * the insert fails. today and daysAgo give the yyyyMMdd strings that the rows and barcodes share.
 * pieceValue and readFile read results back: one column of a piece found by its barcode, and a
 * whole file read as UTF-8.
 */
#pragma once
// What the packing tests share: the master rows, cut pieces written as the cutting stations write them, the
// packing screen opened inside the main form (its sounds) and small readers.
#include "TestSupport.h"
#include "app/MainF.h"
#include "common/DMF.h"
#include "common/Dialogs.h"
#include "common/Paths.h"
#include "common/ScanEntry.h"
#include "common/ProductBarcode.h"
#include "packing/Soldier_Pack.h"
#include "packing/Soldier_Rib_Pack.h"
#include "platform/Database.h"
#include "platform/Sound.h"

#include <QDate>
#include <QFile>
#include <QTableWidget>
#include <QTest>

namespace PackTest {
using TestSupport::column;
using TestSupport::clickRow;
using TestSupport::lastLines;
// Chop, pack and order dates are compared as these eight-digit strings, and each call reads the
// clock anew.
inline QString today() { return QDate::currentDate().toString(QStringLiteral("yyyyMMdd")); }
// daysAgo(0) equals today(), and a negative n gives a date in the future.
inline QString daysAgo(int n) { return QDate::currentDate().addDays(-n).toString(QStringLiteral("yyyyMMdd")); }

// Items, species names, grades and customers the pieces and labels read.
inline bool addMasters()
{
    // The inserts are chained with &&, so the first one that fails stops the rest and the whole
    // call returns false. The order row is dated today(), the same date as the default chop date
    // of Piece.
    return TestSupport::exec(
               "INSERT INTO plntitem (ds_gubun, cd_item, nm_item_l, nm_livestock, ds_apply) VALUES"
               " ('1', '113001', '한우 우둔', '한우', 'Y'), ('1', '113002', '한우 설도', '한우', 'Y'),"
               " ('1', '212991', '한우 양지A', '한우', 'Y'), ('1', '212992', '한우 양지B', '한우', 'Y'),"
               " ('1', '214993', '수입 목심', '수입우', 'Y'), ('1', '214995', '수입 앞다리', '수입우', 'Y'),"
               " ('1', '214999', '정부 우둔', '한우', 'Y'), ('1', '313001', '한우 갈비', '한우', 'Y'),"
               " ('1', '313002', '한우 사골', '한우', 'Y'), ('1', '123001', '한우 잡육', '한우', 'Y'),"
               " ('1', '210001', '한우 잡뼈', '한우', 'Y')")
        && TestSupport::exec("INSERT INTO plntcomm (ds_head, cd_head, nm_head_l) VALUES ('09', '01', '한우'),"
                             " ('10', '07', '한우고기'), ('60', '1', '1등급'), ('60', '2', '2등급')")
        && TestSupport::exec("INSERT INTO plntcust (cust_cd, cust_key, cust_nm) VALUES ('B01', '1', '서울도축장'),"
                             " ('B02', '1', '부산도축장')")
        && TestSupport::exec("INSERT INTO plntdaecd (dae_cd, dae_no, item_cd, dae_gubun) VALUES"
                             " ('113011', '1', '113001', '2')")
        // The cutting order of today's pieces (order 1, line 1): its species name goes on the labels.
        && TestSupport::exec("INSERT INTO plnt100 (coop, mp_ymd, mp_no, mp_seq, bill_gbn, cust_cd, pum_cd, pum_cd1,"
                             " item_cd, item_nm, product, lot_ymd_no, butcher_nm, work_yn) VALUES ('1859', :d, 1, 1,"
                             " '1', 'S01', '01', '07', '113001', '한우 우둔', '02', 'LOT0001', 'B01', 'P')",
                             {{"d", today()}});
}

// A cut piece as the cutting save writes it (unpacked, valid), and its 24-character barcode.
struct Piece {
    // Goes into chop_seq1 and into the barcode, so pieces that are otherwise alike need distinct
    // seq values to get distinct barcodes.
    int seq = 1;
    QString item = QStringLiteral("113001");
    QString weight = QStringLiteral("5.00");  // work_qty
    QString real;                             // real_work_qty (empty: the weight)
    QString ice = QStringLiteral("2");
    QString grade = QStringLiteral("1");
    // Matches lot_ymd_no of the order row added by addMasters.
    QString lot = QStringLiteral("LOT0001");
    // Stored as bar_gubun and placed in the barcode; the rib-screen cases use 08.
    QString kind = QStringLiteral("06");
    QString chopYmd = today();
    // Stored as work_line; the barcode takes it as a decimal string.
    int line = 31;
    int chopNo = 1, chopSeq = 1;
    QString gubun = QStringLiteral("2");
    QString sendBack = QStringLiteral("N");
    // Passed through Db::boundValue before binding, unlike the other text fields.
    QString packYmd;
    QString pumCd = QStringLiteral("01");
    QString workDt;  // creation time; empty: now
};

// Uses the real weight when one is set and the nominal weight otherwise, the same choice addPiece
// makes for real_work_qty, so the barcode agrees with the stored row. The parsed weight is
// dereferenced without a check, so the weight string must parse.
inline QString barcodeOf(const Piece &p)
{
    return ProductBarcode(p.chopYmd, p.seq, QString::number(p.line), p.kind, p.item,
                          *Weight::parse(p.real.isEmpty() ? p.weight : p.real))
        .barcode;
}

// Inserts one plnt121 row with pack_yn, delivery_yn and trans_yn all 'N' and an empty box_barcode,
// and returns the barcode, or an empty string when the insert failed.
inline QString addPiece(const Piece &p)
{
    const QString code = barcodeOf(p);
    // work_dt is spliced into the SQL text: sysdate() when no time is given, otherwise a bound
    // :work_dt. The map built below therefore adds work_dt exactly when the text names it.
    const bool ok = TestSupport::exec(
        "INSERT INTO plnt121 (coop, chop_ymd, chop_no, chop_seq, chop_seq1, work_line, gubun, bill_gbn, barcode,"
        " box_barcode, bar_gubun, pum_cd, item_cd, grade, sex, work_qty, real_work_qty, ice_cd, limit_day, limit_ymd,"
        " lot_ymd_no, butcher_nm, gakong_nm, buy_cust_nm, butcher_ymd, pack_yn, delivery_yn, trans_yn, rmk, user_id,"
        " work_dt, send_back, pack_ymd) VALUES ('1859', :chop_ymd, :chop_no, :chop_seq, :seq, :line, :gubun, '1',"
        " :barcode, '', :kind, :pum_cd, :item, :grade, '', :weight, :real, :ice, 365, '20271231', :lot, 'B01', 'G01',"
        " 'C01', :chop_ymd, 'N', 'N', 'N', '', 'U1', " +
            QString(p.workDt.isEmpty() ? "sysdate()" : ":work_dt") + ", :send_back, :pack_ymd)",
        [&] {
            // Built in an immediately invoked lambda, so the optional work_dt binding can be added
            // before the map is passed.
            QVariantMap v{{"chop_ymd", p.chopYmd}, {"chop_no", p.chopNo}, {"chop_seq", p.chopSeq}, {"seq", p.seq},
                          {"line", p.line}, {"gubun", p.gubun}, {"barcode", code}, {"kind", p.kind},
                          {"pum_cd", p.pumCd}, {"item", p.item}, {"grade", p.grade}, {"weight", p.weight},
                          {"real", p.real.isEmpty() ? p.weight : p.real}, {"ice", p.ice}, {"lot", p.lot},
                          {"send_back", p.sendBack}, {"pack_ymd", Db::boundValue(p.packYmd)}};
            if (!p.workDt.isEmpty())
                v.insert("work_dt", p.workDt);
            return v;
        }());
    return ok ? code : QString();
}

// A general deboned part (kind '02') that a military box may take alone.
inline QString addByProduct(const QString &weight, const QString &item = QStringLiteral("210001"))
{
    const QString code = ProductBarcode(today(), 7, QStringLiteral("22"), QStringLiteral("02"), item,
                                        *Weight::parse(weight))
                             .barcode;
    // Every call stores mp_no 3, mp_seq 1 and mp_seq1 7, so two calls on the same day differ only
    // in item and weight, and the same item and weight give the same barcode twice.
    const bool ok = TestSupport::exec(
        "INSERT INTO plnt110 (coop, mp_ymd, mp_no, mp_seq, mp_seq1, mp_seq2, gubun, save_gubun, bill_gbn, item_cd,"
        " barcode, work_line, pum_cd, grade, qty_item, ice_cd, bal_ymd, limit_day, limit_ymd, class_cd, bar_gubun,"
        " bal_yn, work_yn, trans_yn, user_id) VALUES ('1859', :d, 3, 1, 7, 0, '1', '1', '1', :item, :code, '22',"
        " '01', '1', :w, '2', :d, 365, '20271231', '002012345678', '02', 'N', 'N', 'N', 'U1')",
        {{"d", today()}, {"item", item}, {"code", code}, {"w", weight}});
    return ok ? code : QString();
}

// column is spliced into the SQL text with arg, so it must be a plain column name; only the
// barcode is bound.
inline QString pieceValue(const QString &barcode, const char *column)
{
    return TestSupport::scalar(QStringLiteral("SELECT %1 FROM plnt121 WHERE barcode = :b").arg(column), {{"b", barcode}})
        .toString();
}

// Returns an empty string both when the file is missing and when it is empty, so a caller cannot
// tell these two cases apart.
inline QString readFile(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(f.readAll());
}
}
