// A replay file of 10,000 box barcodes booked by the military shipping screen (each code typed into the scan field
// and booked with its shipped mark), on both engines: the total time and each scan's time (p50, p99, max), measured
// between one code entering the scan field and the next (the pass lists its rows a few times a second, once they are
// durable). PostgreSQL takes part when KALVOR_TEST_PG_* name a server. The station's
// main form is open, so the screen's sounds play as they do at a station.
#include "TestSupport.h"
#include "common/DMF.h"
#include "common/Dialogs.h"
#include "packing/Soldier_WholeSale.h"
#include "platform/Database.h"
#include "platform/Paths.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QSqlQuery>
#include <QTableWidget>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {
constexpr int Boxes = 10000;

// Boxes 1-5000 packed on 2026-12-10, the others on 2026-12-11 (four digits of box number per date).
QString packYmd(int n) { return n <= 5000 ? QStringLiteral("20261210") : QStringLiteral("20261211"); }
int packNo(int n) { return n <= 5000 ? n : n - 5000; }
QString boxCode(int n)
{
    // pack date, box number, line 37, kind 07, item 213001, 15.2 kg
    return packYmd(n).mid(2) + QStringLiteral("%1").arg(packNo(n), 4, 10, QLatin1Char('0')) +
           QStringLiteral("37072130010152");
}

bool seed(QString *error)
{
    QSqlDatabase db = Db::connection();
    DbTransaction tx(db);
    if (!tx.begin(error))
        return false;
    QSqlQuery box(db), piece(db);
    box.prepare(QStringLiteral(
        "INSERT INTO plnt122 (coop, pack_ymd, pack_no, work_line, gubun, chop_ymd, bill_gbn, box_barcode, bar_gubun,"
        " pum_cd, item_cd, grade, work_count, work_qty, real_work_qty, ice_cd, lot_ymd_no, out_yn, trans_yn, user_id,"
        " work_dt) VALUES ('1859', :ymd, :no, 37, '2', :ymd, '1', :code, '07', '01', '213001', '11', 2,"
        " 15.24, 15.24, '2', 'LOT1', 'N', 'N', 'P1', sysdate())"));
    piece.prepare(QStringLiteral(
        "INSERT INTO plnt121 (coop, chop_ymd, chop_no, chop_seq, chop_seq1, work_line, gubun, bill_gbn, barcode,"
        " box_barcode, bar_gubun, item_cd, work_qty, real_work_qty, ice_cd, pack_yn, delivery_yn, trans_yn, user_id)"
        " VALUES ('1859', :ymd, 1, 1, :s, 31, '2', '1', :bc, :box, '06', '213001', 7.62, 7.62, '2', 'Y', 'N',"
        " 'N', 'C1')"));
    for (int n = 1; n <= Boxes; ++n) {
        const QString code = boxCode(n);
        box.bindValue(QStringLiteral(":ymd"), packYmd(n));
        box.bindValue(QStringLiteral(":no"), packNo(n));
        box.bindValue(QStringLiteral(":code"), code);
        if (!box.exec()) {
            *error = box.lastError().text();
            return false;
        }
        for (int p = 0; p < 2; ++p) {
            piece.bindValue(QStringLiteral(":ymd"), packYmd(n));
            piece.bindValue(QStringLiteral(":s"), n * 2 + p);
            piece.bindValue(QStringLiteral(":bc"), QStringLiteral("P%1").arg(n * 2 + p));
            piece.bindValue(QStringLiteral(":box"), code);
            if (!piece.exec()) {
                *error = piece.lastError().text();
                return false;
            }
        }
    }
    QSqlQuery(db).exec(QStringLiteral("INSERT INTO plntcust (cust_cd, cust_key, cust_nm) VALUES ('C01', '2', '가나마트')"));
    // The shipments of the plant's earlier days (40,000), as a plant's database holds them.
    QSqlQuery earlier(db);
    if (!earlier.exec(QStringLiteral(
            "INSERT INTO plnt140 (coop, sale_ymd, sale_no, work_no, bill_gbn, gubun, barcode, item_cd, pum_cd, grade,"
            " qty_item, ice_cd, cust_cd, lot_ymd_no, trans_yn, rmk, user_id) WITH RECURSIVE n(i) AS (SELECT 0"
            " UNION ALL SELECT i + 1 FROM n WHERE i < 39999) SELECT '1859', CAST(20261101 + i / 10000 AS TEXT),"
            " i % 10000 + 1, i % 10000 / 100 + 1, '1', '2', 'OLD' || i, '213001', '01', '11', 15.24, '2', 'C01',"
            " 'LOT1', 'Y', '군납출고', 'P1' FROM n"))) {
        *error = earlier.lastError().text();
        return false;
    }
    return tx.commit(error);
}

void run(const QString &engine)
{
    // A station with its main form, as the operator has it (the error and OK sounds included).
    TestSupport::Station station(engine, QStringLiteral("37"));
    if (!station.ok()) {
        std::printf("%s: %s\n", qPrintable(engine), qPrintable(station.error()));
        return;
    }
    QString error;
    if (!seed(&error)) {
        std::printf("%s: seed failed: %s\n", qPrintable(engine), qPrintable(error));
        return;
    }
    QSqlQuery(Db::connection()).exec(Db::isPostgres() ? QStringLiteral("ANALYZE plnt121, plnt122, plnt140")
                                                     : QStringLiteral("ANALYZE"));
    QTemporaryDir dir;
    QByteArray file;
    for (int n = 1; n <= Boxes; ++n)
        file += boxCode(n).toLatin1() + "\r\n";
    const QString path = dir.filePath(QStringLiteral("boxes.txt"));
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(file) != file.size())
        return;
    f.close();

    TfrmSoldier_WholeSale screen;
    screen.resize(1024, 700);
    screen.show();
    screen.CustCd = QStringLiteral("C01");
    screen.edtcust_nm->setText(QStringLiteral("가나마트"));

    std::vector<qint64> perScan;
    perScan.reserve(Boxes);
    QElapsedTimer clock;
    qint64 last = 0;
    bool first = true;
    QObject::connect(screen.edtBarcd, &QLineEdit::textChanged, &screen, [&](const QString &text) {
        if (text.isEmpty())
            return;
        const qint64 now = clock.nsecsElapsed();
        if (!first)
            perScan.push_back(now - last);
        first = false;
        last = now;
    });
    DialogScript::clearShown();
    clock.start();
    screen.ReplayFile(path);
    const double totalS = double(clock.nsecsElapsed()) / 1e9;
    const int booked = TestSupport::scalar(QStringLiteral("SELECT COUNT(*) FROM plnt140 WHERE barcode NOT LIKE 'OLD%'")).toInt();
    std::sort(perScan.begin(), perScan.end());
    auto ms = [&](double q) {
        if (perScan.empty())
            return 0.0;
        return double(perScan[std::min(perScan.size() - 1, size_t(q * double(perScan.size())))]) / 1e6;
    };
    std::printf("%-8s %d codes replayed, %d booked, %zu messages: total %.1f s, per scan p50 %.2f ms, p99 %.2f ms, "
                "max %.2f ms\n",
                qPrintable(engine), Boxes, booked, size_t(DialogScript::shown().size()), totalS, ms(0.50), ms(0.99),
                perScan.empty() ? 0.0 : double(perScan.back()) / 1e6);
}
}

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ResetSharedState();
    DialogScript::start();
    Coop = QStringLiteral("1859");
    UserId = QStringLiteral("1001");
    WorkLine = QStringLiteral("37");
    QTemporaryDir programDir;
    SetProgramDir(programDir.path());
    QStringList engines{QStringLiteral("sqlite")};
    if (TestSupport::postgresAvailable())
        engines << QStringLiteral("postgres");
    for (const QString &e : engines)
        run(e);
    return 0;
}
