/*
 * Builds the label of a saved deboned part. ReadPartLabel reads the part row back in one query,
 * then derives the trace barcode, weight text, origin and label number. It picks which
 * identification and trace names the label carries from the caller and the work line.
 * TraceBarcode, PartLabelNo and PartWeightText are the pure pieces it uses. BarCode_Print1 loads
 * the layout, calls ReadPartLabel with the program's WorkLine and IndivCust, and then either shows
 * the refusal lines or prints.
 */
#include "deboning/PartLabel.h"
#include "common/DMF.h"
#include "common/MPLIB.h"
#include "platform/Database.h"

#include <QSqlQuery>

namespace {
// Pads with zeros to at least width digits, and a longer value keeps all its digits: pad(7, 3)
// gives "007" while pad(1234, 3) gives "1234". TraceBarcode uses that length to detect 1000 kg.
QString pad(qint64 v, int width) { return QStringLiteral("%1").arg(v, width, 10, QLatin1Char('0')); }

// Only ASCII 0 to 9 count. An empty string is all digits, so a barcode that is already cleared
// stays empty.
bool allDigits(const QString &s)
{
    for (QChar c : s)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}

// An identification of twelve zeros is handled like an empty one: the label then gets no trace
// barcode.
const QString NoClass = QStringLiteral("000000000000");
}

QString TraceBarcode(const QString &indivCust, const QString &itemBar, Weight qty, const QString &classCd, int seq1,
                     bool *refused)
{
    if (refused)
        *refused = false;
    const QString bar = itemBar.trimmed();
    if (bar.isEmpty())
        return QString();
    // Example: 12345 g gives whole "012"; h = 1234 and rest 5, and since h is even it stays, so
    // the hundredths are "34". For 12355 g, h = 1235 is odd, so it becomes 1236 and gives "36".
    const qint64 g = qty.grams();
    const QString whole = pad(g / 1000, 3);
    // Refused for negative weights and from 1000000 g on, where the whole kilograms need four
    // digits.
    if (whole.size() > 3 || g < 0) {
        if (refused)
            *refused = true;
        return QString();
    }
    // Hundredths of the weight, nearest with halves to even; the last two digits.
    qint64 h = g / 10;
    const qint64 rest = g % 10;
    if (rest > 5 || (rest == 5 && (h % 2) == 1))
        ++h;
    // classCd is added untrimmed. bar.left(5) takes fewer than five characters when the bar code
    // is shorter.
    return indivCust + bar.left(5) + whole + pad(h % 100, 2) + classCd + pad(seq1, 3);
}

QString PartLabelNo(const QString &workLine, int seq1)
{
    // A work line that is not a number gives "00". For example, " 7" with seq1 3 gives "07-03".
    return pad(workLine.trimmed().toInt(), 2) + QLatin1Char('-') + pad(seq1, 2);
}

QString PartWeightText(Weight w)
{
    // Trailing zeros are stripped only when the text has a point, so "12.340" becomes "12.34" and
    // "12.000" becomes "12", but "120" stays as it is.
    QString s = w.toString(3);
    if (s.contains(QLatin1Char('.'))) {
        while (s.endsWith(QLatin1Char('0')))
            s.chop(1);
        if (s.endsWith(QLatin1Char('.')))
            s.chop(1);
    }
    return s;
}

PartLabelData ReadPartLabel(const LastSavedPart &part, PartLabelCaller caller, const QString &workLine,
                            const QString &indivCust, int copies)
{
    PartLabelData d;
    // Both lambdas fill the message lines and return a copy of d whose ok is still false.
    auto dbError = [&d](const QSqlError &e) {
        d.line1 = DbErrorLine(QStringLiteral("0009"));
        d.line2 = Db::errorText(e);
        return d;
    };
    auto notFound = [&d](const char *table) {
        d.line1 = QStringLiteral("인쇄정보가 없습니다.[%1]").arg(QLatin1String(table));
        d.line2 = QStringLiteral("사무실에 문의 하십시오.");
        return d;
    };
    // One statement: the part, its species name (the label name, head '10', of the first order of the species
    // that has one, else head '09' of the species' first order) and its product-code kind.
    QSqlDatabase db = Db::connection();
    // QSql::HighPrecision returns numeric columns as text, so qty_item reaches Weight::fromDb
    // without rounding. The General caller also requires gubun '1', and when several rows match,
    // the one with the lowest mp_seq2 is used.
    Db::Statement q(db, QStringLiteral(
        "SELECT READITEM(p.item_cd), READITEMBAR(p.item_cd), CASE p.ice_cd WHEN '1' THEN '냉장' WHEN '2' THEN '냉동' ELSE '' END,"
        " p.pum_cd, p.gubun, p.qty_item, p.bal_ymd, p.item_cd, p.class_cd,"
        " COALESCE((SELECT COALESCE(READPUM('10', o.pum_cd1), '') FROM plnt100 o WHERE o.coop = p.coop"
        "   AND o.pum_cd = p.pum_cd AND o.bill_gbn = '1' AND o.pum_cd1 <> '' ORDER BY o.mp_ymd, o.mp_no, o.mp_seq LIMIT 1),"
        "  (SELECT COALESCE(READPUM('09', o.pum_cd), '') FROM plnt100 o WHERE o.coop = p.coop"
        "   AND o.pum_cd = p.pum_cd AND o.bill_gbn = '1' ORDER BY o.mp_ymd, o.mp_no, o.mp_seq LIMIT 1)),"
        " (SELECT d.dae_gubun FROM plntdaecd d WHERE d.item_cd = p.item_cd ORDER BY d.dae_cd, d.dae_no LIMIT 1)"
        " FROM plnt110 p"
        " WHERE p.coop = :coop AND p.mp_ymd = :mp_ymd AND p.mp_no = :mp_no AND p.mp_seq = :mp_seq AND p.mp_seq1 = :mp_seq1"
        " AND p.barcode = :barcode AND p.save_gubun = '1' AND p.bill_gbn = '1'")
              + (caller == PartLabelCaller::General ? QStringLiteral(" AND p.gubun = '1'") : QString())
              + QStringLiteral(" ORDER BY p.mp_seq2 LIMIT 1"),
        QSql::HighPrecision);
    q.bind(QStringLiteral(":coop"), part.coop);
    q.bind(QStringLiteral(":mp_ymd"), part.ymd);
    q.bind(QStringLiteral(":mp_no"), part.mp_no);
    q.bind(QStringLiteral(":mp_seq"), part.mp_seq);
    q.bind(QStringLiteral(":mp_seq1"), part.mp_seq1);
    q.bind(QStringLiteral(":barcode"), part.barcode);
    if (!q.exec())
        return dbError(q.lastError());
    if (!q.next())
        return notFound("PLNT110");
    const QString itemNm = q.value(0).toString();
    const QString itemBar = q.value(1).toString();
    const QString iceName = q.value(2).toString();
    const QString gubun = q.value(4).toString();
    const Weight qty = Weight::fromDb(q.value(5));
    const QString balYmd = q.value(6).toString();
    const QString itemCd = q.value(7).toString();
    QString classCd = q.value(8).toString();
    const QVariant species = q.value(9);
    const QString daeGubun = q.value(10).isNull() ? QString() : q.value(10).toString();

    bool refused = false;
    // The barcode is built before the species check, so a weight of 1000 kg or more is reported
    // even when PLNT100 has no name.
    QString barcode2 = TraceBarcode(indivCust, itemBar, qty, classCd, part.mp_seq1, &refused);
    if (refused) {
        d.line1 = QStringLiteral("중량이 999kg이상입니다.");
        d.line2 = QStringLiteral("중량");
        return d;
    }
    // The species is null only when neither subquery finds an order; a found order without a name
    // gives empty text.
    if (species.isNull())
        return notFound("PLNT100");
    const QString partName = species.toString();

    // The second character of the item code decides the origin: '4' means imported, anything else
    // domestic.
    const QString origin = itemCd.mid(1, 1) == QLatin1String("4") ? QStringLiteral("수입육") : QStringLiteral("국내산");

    TraceNameList names;
    const QString cls = classCd.trimmed();
    // An identification containing "LOT" gets trace names by LOT, except for General, which drops
    // the barcode. Any other identification gets trace names by order date, number and sequence.
    // The digit check below then drops a LOT barcode for the other callers.
    if (cls.isEmpty() || cls == NoClass) {
        barcode2.clear();
    } else if (cls.contains(QLatin1String("LOT"))) {
        if (caller == PartLabelCaller::General)
            barcode2.clear();
        else
            GetLabelTraceByLot(cls, 0, 0, QStringLiteral("2"), names);
    } else {
        GetLabelTraceByLot(part.ymd, part.mp_no, part.mp_seq, QStringLiteral("1"), names);
    }
    // A trace barcode is Interleaved 2 of 5: one that holds letters (a LOT number) is left off the label.
    if (!allDigits(barcode2))
        barcode2.clear();

    const QString line = workLine.trimmed();
    // The label's identification text is cleared after the barcode was built from it, so the
    // barcode still carries it.
    if (caller == PartLabelCaller::General && line == QLatin1String("23"))
        classCd.clear();
    if (caller == PartLabelCaller::PartList
        && (line == QLatin1String("23") || line == QLatin1String("10") || line == QLatin1String("11"))
        && (itemNm.contains(QStringLiteral("사골")) || itemNm.contains(QStringLiteral("잡뼈"))))
        classCd.clear();

    LabelValues &v = d.values;
    v.Barcode = part.barcode;
    v.PartName = partName;
    v.ItemName = itemNm;
    v.Weight = PartWeightText(qty);
    v.WeightSmall = v.Weight;
    v.Origin = origin;
    v.MakeDate = balYmd;
    v.IceName = iceName;
    v.ClassCd = classCd;
    v.Barcode2 = barcode2;
    v.LabelNo = PartLabelNo(workLine, part.mp_seq1);
    v.DaeGubun = daeGubun;
    // For General, the query already required gubun '1', so this matches the stored value.
    v.Gubun = caller == PartLabelCaller::General ? QStringLiteral("1") : gubun;
    v.TraceNames = names;
    v.Copies = copies;
    d.ok = true;
    return d;
}

bool BarCode_Print1(const LastSavedPart &part, PartLabelCaller caller, int copies)
{
    LoadLabelConfig();
    const PartLabelData d = ReadPartLabel(part, caller, WorkLine, IndivCust, copies);
    if (!d.ok) {
        ShowMsg(d.line1, Qt::black, d.line2, Qt::black);
        return false;
    }
    return PrintLabel(d.values);
}
