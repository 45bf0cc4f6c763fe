/*
 * Imports domestic purchase lines from an .xls or .xlsx sheet into plnt105 for the host's work
 * date and supplier. ImportPurchaseExcel opens the sheet under the size limit from the program's
 * ini file, then looks up the applicable item codes in chunks. ReadPurchaseRow checks each row
 * that has a box code and stops the import at the first refused row. Animals slaughtered from
 * TraceCutOff on are then asked at the animal-trace service once each, to set their registration
 * mark. Finally one transaction takes a new purchase number and inserts the lines whose box codes
 * are not yet on that date. ExcelOpenDialogue asks for a file and runs the import; every
 * SheetImportHost callback and widget it uses is optional and checked before use.
 */
#include "purchase/PurchaseSheetImport.h"
#include "common/DMF.h"
#include "common/MPLIB.h"
#include "common/OpenFileDialog.h"
#include "platform/Database.h"
#include "platform/IniFile.h"
#include "platform/Paths.h"
#include "platform/SheetReader.h"
#include "purchase/UDDI_Info.h"

#include <QApplication>
#include <QFileInfo>
#include <QProgressBar>
#include <QSqlQuery>
#include <cmath>
#include <memory>

namespace {
// Sheet columns (1-based).
enum Col { A = 1, C = 3, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T };

// Gives a single letter, so it is correct only for columns 1 to 26. Column 10 gives "J".
QString columnLetter(int col) { return QString(QChar(u'A' + col - 1)); }

// The cell text is cut to 30 characters so a long value does not stretch the message.
SheetRefusal notANumber(int row, int col, const QString &text, const QString &what)
{
    return {QStringLiteral("%1행 %2열의 %3을(를) 숫자로 바꿀 수 없습니다. [%4]")
                .arg(row)
                .arg(columnLetter(col), what, text.left(30)),
            QStringLiteral("엑셀파일의 %1을(를) 확인하시기 바랍니다.").arg(what)};
}

// A number cell: empty counts as 0; anything that is not a plain decimal number is refused.
bool readNumber(const QString &text, double &value)
{
    // An empty cell reads as 0. Later checks such as `danga <= 0` then refuse it with their own
    // message instead of a not-a-number one.
    if (text.isEmpty()) {
        value = 0;
        return true;
    }
    bool ok = false;
    value = text.toDouble(&ok);
    // A non-finite result, such as infinity, is refused along with text that does not parse.
    return ok && std::isfinite(value);
}

bool readWholeNumber(const QString &text, int &value)
{
    double d = 0;
    // "30" gives 30. "30.5" is refused as not whole, and "200000" is refused as beyond ±100000,
    // which also keeps the int conversion in range.
    if (!readNumber(text, d) || d != std::floor(d) || std::fabs(d) > 100000)
        return false;
    value = int(d);
    return true;
}

bool readApplicableItems(const QSet<QString> &wanted, QSet<QString> &found, QString &error)
{
    // Copied into a list because the chunks need indexing. The set's iteration order decides which
    // codes share a chunk.
    const QList<QString> codes(wanted.cbegin(), wanted.cend());
    // Caps the placeholders per statement. For example, 450 codes run as three queries of 200, 200
    // and 50.
    const int chunk = 200;
    for (int start = 0; start < codes.size(); start += chunk) {
        QStringList marks;
        const int end = std::min(int(codes.size()), start + chunk);
        for (int i = start; i < end; ++i)
            marks << QStringLiteral(":i%1").arg(i - start);
        QSqlQuery q(Db::connection());
        if (!q.prepare(QStringLiteral("SELECT DISTINCT cd_item FROM plntitem WHERE ds_apply = 'Y' AND cd_item IN (%1)")
                           .arg(marks.join(QStringLiteral(", "))))) {
            error = Db::failureText(q.lastError());
            return false;
        }
        for (int i = start; i < end; ++i)
            Db::bind(q, QStringLiteral(":i%1").arg(i - start), codes.at(i));
        if (!Db::exec(q)) {
            error = Db::failureText(q.lastError());
            return false;
        }
        while (q.next())
            found << q.value(0).toString();
    }
    return true;
}

void setGauge(QProgressBar *g, int value)
{
    if (!g)
        return;
    g->setValue(value);
    // Repaints the bar without handling clicks or keys, so the user cannot start another action in
    // the middle of the import.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

// Shows the gauge for the import and hides it whichever way the import ends.
struct GaugeShown {
    QProgressBar *g;
    explicit GaugeShown(QProgressBar *gauge, int max) : g(gauge)
    {
        if (!g)
            return;
        // The maximum is at least 1, so an empty sheet still gets a valid range.
        g->setRange(0, std::max(1, max));
        g->setValue(0);
        g->show();
    }
    ~GaugeShown()
    {
        if (g)
            g->hide();
    }
};
}

// Accepts two forms. The first is dash-separated year, month and day, taken from the part before
// the first space, so a time after the date is ignored; the year must have four characters. The
// second is exactly eight digits in yyyyMMdd order. Anything else, including empty text or an
// impossible day, gives an invalid QDate.
QDate ParseSlaughterDate(const QString &text)
{
    const QString t = text.trimmed();
    if (t.contains(QLatin1Char('-'))) {
        const QStringList p = t.section(QLatin1Char(' '), 0, 0).split(QLatin1Char('-'));
        if (p.size() != 3)
            return QDate();
        bool y = false, m = false, d = false;
        const QDate date(p[0].toInt(&y), p[1].toInt(&m), p[2].toInt(&d));
        // The toInt flags refuse non-numeric parts. An impossible day or month still yields an
        // invalid date from the constructor.
        return y && m && d && p[0].size() == 4 ? date : QDate();
    }
    if (t.size() != 8)
        return QDate();
    for (QChar c : t)
        if (!c.isDigit())
            return QDate();
    // The digit check first keeps signs or spaces from passing the eight-character test.
    return QDate::fromString(t, QStringLiteral("yyyyMMdd"));
}

// Fills `l` in place and returns the first refusal found, or none. On a refusal `l` may be partly
// filled, so the caller must drop it.
std::optional<SheetRefusal> ReadPurchaseRow(const SheetReader &sheet, int row, const QSet<QString> &applicableItems,
                                            SheetLine &l)
{
    // The columns read as text: names, codes, the slaughter date.
    static constexpr int TextColumns[] = {A, C, D, F, G, H, I, K, L, M, N, O, P, R};
    // A cell read as text that holds a number of 16 digits or more (a box code typed as a number, or one shown as a
    // date): its digits are not the ones typed.
    for (int col : TextColumns)
        if (sheet.isLongNumber(row, col))
            return SheetRefusal{QStringLiteral("%1 셀의 값이 16자리 이상의 숫자로 저장되어 있어 입력한 그대로 읽을 수 없습니다.")
                                    .arg(SheetReader::cellName(row, col)),
                                QStringLiteral("엑셀파일에서 그 열을 텍스트 형식으로 바꾸고 값을 다시 입력하시기 바랍니다.")};
    // A number or date column whose .xls formula holds an empty text: computed so, or saved without its result.
    for (int col : {J, O, Q, S, T})
        if (sheet.isEmptyFormulaResult(row, col))
            return SheetRefusal{QStringLiteral("엑셀파일의 수식 결과를 읽을 수 없습니다."),
                                QStringLiteral("%1 셀의 수식 결과가 비어 있습니다. 엑셀 통합문서(.xlsx)로 저장한 뒤 열어 주십시오.")
                                    .arg(SheetReader::cellName(row, col))};
    // A text column's .xls formula with an empty text, in a workbook whose writer computed nothing: a name or a code
    // there would be read as empty. Saved as .xlsx by the spreadsheet program, it reads (an .xls workbook whose every
    // formula that program computed as "" still looks uncomputed).
    for (int col : TextColumns)
        if (sheet.isUncomputedFormulaResult(row, col))
            return SheetRefusal{QStringLiteral("엑셀파일의 수식 결과를 읽을 수 없습니다."),
                                QStringLiteral("%1 셀의 수식에 계산된 결과가 저장되어 있지 않습니다. 엑셀에서 열어 엑셀 통합문서(.xlsx)로 저장한 뒤 열어 주십시오.")
                                    .arg(SheetReader::cellName(row, col))};
    // A text column whose formula saved the number 0: no name or code is 0, but a program that did not compute a
    // text result (a reference, a lookup) saves 0 in its place.
    for (int col : TextColumns)
        if (sheet.isZeroFormulaResult(row, col))
            return SheetRefusal{QStringLiteral("엑셀파일의 수식 결과를 읽을 수 없습니다."),
                                QStringLiteral("%1 셀의 수식 결과가 숫자 0으로 저장되어 있습니다. 엑셀에서 열어 엑셀 통합문서(.xlsx)로 저장한 뒤 열어 주십시오.")
                                    .arg(SheetReader::cellName(row, col))};
    // Every value read goes through this trim, so padded codes compare equal to the allowed lists
    // below.
    auto cell = [&](int col) { return sheet.cell(row, col).trimmed(); };
    l.sheetRow = row;
    l.barcode = cell(A);
    l.buyCustNm = cell(C);
    l.pumCd = cell(D);
    l.itemCd = cell(F);
    l.grade1 = cell(G);
    l.grade2 = cell(H);
    l.sex = cell(I);
    l.classCd = cell(K);
    l.note = cell(L);
    l.butcherNm = cell(M);
    l.gakongNm = cell(N);
    l.butcherYmd = cell(O);
    l.iceCd = cell(P);
    l.wonsan = cell(R);

    // Numbers, as the columns are read.
    const QString j = cell(J);
    // An empty weight becomes zero rather than a parse failure. The `weight <= Weight()` check
    // then refuses it with the weight message.
    const auto w = j.isEmpty() ? std::optional<Weight>(Weight()) : Weight::parse(j);
    if (!w)
        return notANumber(row, J, j, QStringLiteral("중량"));
    l.weight = *w;
    // The shelf life must be a whole number. An empty cell reads as 0 and is refused later by
    // `limitDay < 1`.
    if (!readWholeNumber(cell(Q), l.limitDay))
        return notANumber(row, Q, cell(Q), QStringLiteral("유통기한"));
    if (!readNumber(cell(S), l.danga))
        return notANumber(row, S, cell(S), QStringLiteral("단가"));
    if (!readNumber(cell(T), l.money))
        return notANumber(row, T, cell(T), QStringLiteral("금액"));

    // Two-digit storage codes are shortened before the check at the allowed-values list, so "01"
    // and "1" both pass and are stored as "1".
    if (l.iceCd == QLatin1String("01"))
        l.iceCd = QStringLiteral("1");
    else if (l.iceCd == QLatin1String("02"))
        l.iceCd = QStringLiteral("2");

    l.butcherDate = ParseSlaughterDate(l.butcherYmd);
    if (!l.butcherDate.isValid())
        return SheetRefusal{QStringLiteral("%1행의 도축일자를 날짜로 바꿀 수 없습니다. [%2]").arg(row).arg(l.butcherYmd.left(30)),
                            QStringLiteral("엑셀파일의 도축일자를 확인하시기 바랍니다.")};
    // The slaughter day counts as day one, so a shelf life of 1 gives the slaughter date itself
    // and 10 gives the ninth day after it. This is computed before the `limitDay < 1` check, which
    // refuses such rows anyway.
    l.limitYmd = l.butcherDate.addDays(l.limitDay - 1).toString(QStringLiteral("yyyyMMdd"));

    // Older animals are marked from the sheet; the others are asked at the service later.
    l.needsLookup = l.butcherDate >= TraceCutOff;
    if (!l.needsLookup)
        l.rmk = l.classCd.size() == 12 && !l.note.isEmpty() ? QStringLiteral("Y") : QStringLiteral("N");

    // Values must match exactly; because the cells are already trimmed, " 1+" matches "1+".
    auto oneOf = [](const QString &v, std::initializer_list<const char *> allowed) {
        for (const char *a : allowed)
            if (v == QLatin1String(a))
                return true;
        return false;
    };
    // The checks run in this fixed order, and only the first failure is reported. Changing the
    // order changes which message a row with several faults shows.
    if (!oneOf(l.pumCd, {"01", "06", "04", "02"}))
        return SheetRefusal{QStringLiteral("존재하지 않는 품종입니다."), QStringLiteral("엑셀파일의 품종을 확인하시기 바랍니다.")};
    // `applicableItems` comes from readApplicableItems, so an item code absent from plntitem, or
    // not marked ds_apply = 'Y', is refused.
    if (!applicableItems.contains(l.itemCd))
        return SheetRefusal{QStringLiteral("존재하지 않는 품목입니다."), QStringLiteral("엑셀파일의 품목코드를 확인하시기 바랍니다.")};
    if (!oneOf(l.grade1, {"1++", "1+", "1", "2", "3"}))
        return SheetRefusal{QStringLiteral("존재하지 않는 육질등급입니다."),
                            QStringLiteral("엑셀파일의 육질등급을 확인하시기 바랍니다.")};
    if (!oneOf(l.grade2, {"A", "B", "C", "D"}))
        return SheetRefusal{QStringLiteral("존재하지 않는 육량등급입니다."),
                            QStringLiteral("엑셀파일의 육량등급을 확인하시기 바랍니다.")};
    if (!oneOf(l.iceCd, {"1", "2"}))
        return SheetRefusal{QStringLiteral("존재하지 않는 보관구분입니다."),
                            QStringLiteral("엑셀파일의 보관구분을 확인하시기 바랍니다.")};
    if (l.weight <= Weight())
        return SheetRefusal{QStringLiteral("중량이 0보다 작거나 같습니다."), QStringLiteral("엑셀파일의 중량을 확인하시기 바랍니다.")};
    if (!oneOf(l.sex, {"1", "2", "3", "4", "9"}))
        return SheetRefusal{QStringLiteral("존재하지 않는 성별입니다."), QStringLiteral("엑셀파일의 성별을 확인하시기 바랍니다.")};
    if (l.limitDay < 1)
        return SheetRefusal{QStringLiteral("유통기한이 0보다 작거나 같습니다."),
                            QStringLiteral("엑셀파일의 유통기한을 확인하시기 바랍니다.")};
    if (l.danga <= 0)
        return SheetRefusal{QStringLiteral("단가가 0보다 작거나 같습니다."), QStringLiteral("엑셀파일의 단가를 확인하시기 바랍니다.")};
    if (l.money <= 0)
        return SheetRefusal{QStringLiteral("근액이 0보다 작거나 같습니다."), QStringLiteral("엑셀파일의 금액을 확인하시기 바랍니다.")};
    return std::nullopt;
}

SheetLimits SheetImportLimits(QString *refused)
{
    SheetLimits limits;
    IniFile ini(ProgramIniPath());
    int mb = SheetLimits::DefaultMaxMiB;
    QString bad;
    // The size is given in MiB and must lie between 1 and 1024. A bad value is reported through
    // `refused`, and ImportPurchaseExcel stops when that text is not empty.
    if (!ini.readIntegerInRange(QStringLiteral("Excel"), QStringLiteral("최대크기"), mb, 1, 1024, &mb, &bad) && refused)
        *refused = bad;
    // Computed in qint64 so the upper bound does not overflow. For example, 50 gives 52,428,800
    // bytes.
    limits.maxBytes = qint64(mb) * 1024 * 1024;
    return limits;
}

// The total is shown with two decimals and right-aligned to width 7, so 12.5 shows as "  12.50".
QString FormatTotalWeight(Weight total) { return QStringLiteral("%1").arg(total.toString(2), 7); }

bool ImportPurchaseExcel(const SheetImportHost &h, const QString &path)
{
    auto counters = [&](int count, Weight total) {
        if (h.showCounters)
            h.showCounters(count, total);
    };
    QString why;
    SheetFailure unread;
    QString limitRefused;
    // The limit is checked before anything is shown or opened, so a bad ini value stops the import
    // with no file read.
    const SheetLimits limits = SheetImportLimits(&limitRefused);
    if (!limitRefused.isEmpty()) {
        QApplication::beep();
        ShowMsg(QStringLiteral("엑셀파일을 읽지 않았습니다."), Qt::black, limitRefused, Qt::black);
        return false;
    }
    if (h.gauge) {
        // Runs without a measure while the file is read (the wait for the .xls helper keeps the screen painting).
        h.gauge->setRange(0, 0);
        h.gauge->show();
    }
    std::unique_ptr<SheetReader> sheet = SheetReader::open(path, &unread, limits);
    if (!sheet) {
        if (h.gauge)
            h.gauge->hide();
        QApplication::beep();
        QString detail = unread.detail;
        // Only for the size refusal, the ini section and key are appended so the user can see
        // which setting limits the file.
        if (unread.kind == SheetFailure::TooLarge)
            detail += QStringLiteral(" (Kalvor.ini [Excel] 최대크기)");
        ShowMsg(unread.message, Qt::black, detail.trimmed(), Qt::black);
        return false;
    }
    const int lastRow = sheet->rowCount();
    // Missing host callbacks leave the date and supplier empty. The insert still binds those empty
    // values.
    const QString buyYmd = h.workDate ? h.workDate() : QString();
    const QString custCd = h.supplierCode ? h.supplierCode() : QString();
    // Row 1 is the title row, so data rows run from 2 to lastRow.
    GaugeShown gauge(h.gauge, lastRow);

    // Item codes of the sheet, looked up together.
    QSet<QString> wanted, applicable;
    // Only rows with a box code in column A add their item code, matching the rows that the loop
    // below reads.
    for (int r = 2; r <= lastRow; ++r)
        if (!sheet->cell(r, A).trimmed().isEmpty())
            wanted << sheet->cell(r, F).trimmed();
    // With no rows to read there is nothing to look up, so no query runs. The empty-sheet message
    // below handles that case.
    if (!wanted.isEmpty() && !readApplicableItems(wanted, applicable, why)) {
        ShowDbError(QStringLiteral("0007"), why);
        return false;
    }

    QList<SheetLine> lines;
    for (int r = 2; r <= lastRow; ++r) {
        // Updates every 25 rows (and on the first) so the repaint cost stays small on large
        // sheets.
        if (r == 2 || r % 25 == 0)
            setGauge(h.gauge, r);
        if (sheet->cell(r, A).trimmed().isEmpty())
            continue;
        SheetLine line;
        // The first refused row ends the import before any transaction begins, so nothing from the
        // sheet is stored.
        if (const auto refusal = ReadPurchaseRow(*sheet, r, applicable, line)) {
            ShowMsg(refusal->line1, Qt::black, refusal->line2, Qt::black);
            return false;
        }
        lines << line;
    }
    if (lines.isEmpty()) {
        // Rows without a box code count as skipped rows too: a sheet of only such rows shows 0 as well.
        if (lastRow >= 2)
            counters(0, Weight());
        QApplication::beep();
        ShowMsg(QStringLiteral("엑셀파일에 읽을 행이 없습니다."), Qt::black,
                QStringLiteral("제목 아래에 박스코드(A열)가 있는 행이 하나도 없습니다."), Qt::black);
        return false;
    }

    // The service, for the animals slaughtered from the cut-off on; each animal once.
    QStringList numbers;
    QSet<QString> gathered;
    // The normalised number from EatTagNo15 is the key, so two rows of the same animal cause one
    // call. `numbers` keeps the sheet order of first appearance.
    for (const SheetLine &l : lines) {
        if (!l.needsLookup)
            continue;
        const QString n = EatTagNo15(l.classCd);
        if (!gathered.contains(n)) {
            gathered.insert(n);
            numbers << n;
        }
    }
    // Progress covers the service calls first and then the inserts. For example, 3 animals and 40
    // lines give a range of 43, and the insert loop goes on from 3.
    const int steps = int(numbers.size() + lines.size());
    if (h.gauge)
        h.gauge->setRange(0, std::max(1, steps));
    if (!numbers.isEmpty()) {
        std::unique_ptr<UDDI_InfoSoap> own;
        // A service from the host is used as given. Otherwise one is created here and deleted when
        // `own` leaves this block.
        UDDI_InfoSoap *service = h.service ? h.service() : nullptr;
        if (!service) {
            own.reset(GetAnimalInfoService());
            service = own.get();
        }
        const auto answers = service->GetAnimalInfoAll(numbers, [&](int done, int) { setGauge(h.gauge, done); });
        // The first failure in sheet order; calls not made after a failure have no answer.
        for (const SheetLine &l : lines) {
            const auto it = answers.constFind(EatTagNo15(l.classCd));
            if (l.needsLookup && it != answers.cend() && !it->ok) {
                ShowMsg(QStringLiteral("개체 이력 조회에 실패하였습니다."), Qt::black,
                        QStringLiteral("[%1] %2").arg(l.classCd, it->error), Qt::black);
                return false;
            }
        }
        // A missing answer keeps the default "no response" reason. An answer whose
        // RegistrationMark is empty stops the import with the reason that call gave.
        for (SheetLine &l : lines) {
            if (!l.needsLookup)
                continue;
            const auto it = answers.constFind(EatTagNo15(l.classCd));
            QString whyNot = QStringLiteral("이력제 서비스가 응답하지 않았습니다.");
            if (it != answers.cend())
                l.rmk = RegistrationMark(it->result, &whyNot);
            if (l.rmk.isEmpty()) {
                ShowMsg(QStringLiteral("개체 이력 조회에 실패하였습니다."), Qt::black,
                        QStringLiteral("[%1] %2").arg(l.classCd, whyNot), Qt::black);
                return false;
            }
        }
    }

    // One short transaction: numbers, the date's box codes, the lines.
    int inserted = 0;
    Weight total;
    // Every database failure from here on resets the counters to zero and returns without
    // committing.
    auto fail = [&](const QString &code, const QString &text) {
        counters(0, Weight());
        ShowDbError(code, text);
        return false;
    };
    DbTransaction tx;
    if (!tx.begin(&why))
        return fail(QStringLiteral("0007"), why);
    // One purchase number is shared by the whole import. Sequence numbers start at the next free
    // one and grow by one for each inserted line only.
    const auto buyNo = GetNextBuyNo(tx, buyYmd, &why);
    if (!buyNo)
        return fail(QStringLiteral("0004"), why);
    const auto firstSeq = GetNextBuySeq(tx, buyYmd, &why);
    if (!firstSeq)
        return fail(QStringLiteral("0004"), why);
    int seq = *firstSeq;

    // Read inside the same transaction as the inserts, so the set matches what the inserts are
    // checked against.
    QSet<QString> boxes;
    QSqlQuery q(tx.db());
    q.prepare(QStringLiteral("SELECT barcode FROM plnt105 WHERE coop = :coop AND buy_ymd = :buy_ymd AND bill_gbn = '1'"));
    Db::bind(q, QStringLiteral(":coop"), Coop);
    Db::bind(q, QStringLiteral(":buy_ymd"), buyYmd);
    if (!Db::exec(q))
        return fail(QStringLiteral("0007"), Db::failureText(q.lastError()));
    while (q.next())
        boxes << q.value(0).toString();

    // Prepared once and rebound for every line, so each insert reuses the same statement.
    QSqlQuery ins(tx.db());
    if (!ins.prepare(QStringLiteral(
            "INSERT INTO plnt105 (coop, buy_ymd, buy_no, buy_seq, bill_gbn, barcode, save_gubun, cust_cd, item_cd, "
            "pum_cd, grade1, grade2, ice_cd, weg_item, sex, class_cd, butcher_nm, gakong_nm, buy_cust_nm, "
            "butcher_ymd, limit_day, limit_ymd, wonsan, danga, money, rmk, work_yn, trans_yn, work_no, scan_yn, "
            "tag_no, user_id, work_dt) VALUES (:coop, :buy_ymd, :buy_no, :buy_seq, '1', :barcode, '1', :cust_cd, "
            ":item_cd, :pum_cd, :grade1, :grade2, :ice_cd, :weg_item, :sex, :class_cd, :butcher_nm, :gakong_nm, "
            ":buy_cust_nm, :butcher_ymd, :limit_day, :limit_ymd, :wonsan, :danga, :money, :rmk, 'N', 'N', 0, 'N', "
            "'', :user_id, sysdate())")))
        return fail(QStringLiteral("0007"), Db::failureText(ins.lastError()));
    int step = int(numbers.size());
    for (const SheetLine &l : lines) {
        ++step;
        // A box already on the date is skipped. Adding each inserted box to `boxes` means that a
        // box listed twice in the sheet is stored once, from its first row.
        if (!boxes.contains(l.barcode)) {
            Db::bind(ins, QStringLiteral(":coop"), Coop);
            Db::bind(ins, QStringLiteral(":buy_ymd"), buyYmd);
            Db::bind(ins, QStringLiteral(":buy_no"), *buyNo);
            Db::bind(ins, QStringLiteral(":buy_seq"), seq);
            Db::bind(ins, QStringLiteral(":barcode"), l.barcode);
            Db::bind(ins, QStringLiteral(":cust_cd"), custCd);
            Db::bind(ins, QStringLiteral(":item_cd"), l.itemCd);
            Db::bind(ins, QStringLiteral(":pum_cd"), l.pumCd);
            Db::bind(ins, QStringLiteral(":grade1"), l.grade1);
            Db::bind(ins, QStringLiteral(":grade2"), l.grade2);
            Db::bind(ins, QStringLiteral(":ice_cd"), l.iceCd);
            Db::bind(ins, QStringLiteral(":weg_item"), l.weight.dbValue());
            Db::bind(ins, QStringLiteral(":sex"), l.sex);
            Db::bind(ins, QStringLiteral(":class_cd"), l.classCd);
            Db::bind(ins, QStringLiteral(":butcher_nm"), l.butcherNm);
            Db::bind(ins, QStringLiteral(":gakong_nm"), l.gakongNm);
            Db::bind(ins, QStringLiteral(":buy_cust_nm"), l.buyCustNm);
            Db::bind(ins, QStringLiteral(":butcher_ymd"), l.butcherYmd);
            Db::bind(ins, QStringLiteral(":limit_day"), l.limitDay);
            Db::bind(ins, QStringLiteral(":limit_ymd"), l.limitYmd);
            Db::bind(ins, QStringLiteral(":wonsan"), l.wonsan);
            Db::bind(ins, QStringLiteral(":danga"), l.danga);
            Db::bind(ins, QStringLiteral(":money"), l.money);
            Db::bind(ins, QStringLiteral(":rmk"), l.rmk);
            Db::bind(ins, QStringLiteral(":user_id"), UserId);
            if (!Db::exec(ins))
                return fail(QStringLiteral("0007"), Db::failureText(ins.lastError()));
            boxes << l.barcode;
            ++seq;
            ++inserted;
            total += l.weight;
        }
        // Called for every sheet line, skipped ones included, so the screen shows the running
        // count and weight of inserted lines only.
        counters(inserted, total);
        if (step % 25 == 0)
            setGauge(h.gauge, step);
    }
    if (!tx.commit(&why))
        return fail(QStringLiteral("0007"), why);
    // Sets the bar to its end before the final message, because the per-25 updates may stop short
    // of it.
    setGauge(h.gauge, steps);
    QApplication::beep();
    QApplication::beep();
    ShowMsg(QStringLiteral("엑셀파일 읽기가 완료 되었습니다."), Qt::black);
    return true;
}

void ExcelOpenDialogue(const SheetImportHost &h)
{
    // An empty or absent supplier code stops the dialog before a file is chosen, and the supplier
    // is not cleared then.
    if (!h.supplierCode || h.supplierCode().isEmpty()) {
        ShowMsg(QStringLiteral("매입거래처를 먼저 선택하여 주십시오."), Qt::black);
        return;
    }
    QString path;
    const bool chosen = OpenFileDialog(h.owner, QStringLiteral("Excel File 열기"),
                                       QStringLiteral("Excel files (*.xls *.xlsx)"), ExcelDir, path);
    const QFileInfo file(path);
    // The extension test is a case-insensitive substring match, so ".xlsx" names pass too. A
    // cancelled dialog or missing file skips the import but still clears the supplier below.
    if (chosen && file.exists() && file.fileName().contains(QLatin1String(".xls"), Qt::CaseInsensitive)) {
        if (!AskYesNo(QStringLiteral("[") + file.absoluteFilePath() + QStringLiteral("]파일이 맞습니까 ?")))
            return;
        // Hidden for the import's duration and shown again afterwards, whether the import succeeds
        // or fails.
        if (h.tagResetButton)
            h.tagResetButton->hide();
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        // The folder is remembered and written to the ini file before the import runs, so it is
        // kept even when the import fails.
        ExcelDir = file.absolutePath() + QLatin1Char('/');
        IniWriteString(QStringLiteral("Excel"), QStringLiteral("Dir"), ExcelDir);
        ImportPurchaseExcel(h, file.absoluteFilePath());
        if (h.tagResetButton)
            h.tagResetButton->show();
    }
    // Runs whenever the supplier check passed, imported or not, so the next import needs a
    // supplier chosen again.
    if (h.clearSupplier)
        h.clearSupplier();
    if (h.focusBarcode)
        h.focusBarcode();
}
