/*
 * Builds the product barcode field by field, checking the width of each padded number and
 * returning at the first field that does not fit, with a two-line refusal naming it.
 */
#include "common/ProductBarcode.h"

namespace {
QString pad(qint64 v, int width) { return QStringLiteral("%1").arg(v, width, 10, QLatin1Char('0')); }
}

BarcodeResult ProductBarcode(const QString &workYmd, int seq, const QString &workLine, const QString &kind,
                             const QString &itemCd, Weight w)
{
    BarcodeResult r;
    // Characters 2 to 7 of a YYYYMMDD date give YYMMDD.
    QString b = workYmd.mid(2, 6);
    const QString s = pad(seq, 4);
    // pad only fills to the width and never cuts, so a longer result means the number is too big:
    // 12 gives "0012", while 12345 gives "12345" and is refused.
    if (s.size() > 4) {
        r.line1 = QStringLiteral("작업번호가 4자리가 넘습니다.");
        r.line2 = QStringLiteral("작업번호");
        return r;
    }
    b += s;
    bool numeric = false;
    const int line = workLine.trimmed().toInt(&numeric);
    if (!numeric || line < 0) {
        r.line1 = QStringLiteral("작업라인 설정이 숫자가 아닙니다.");
        r.line2 = QStringLiteral("작업라인");
        return r;
    }
    const QString l = pad(line, 2);
    if (l.size() > 2) {
        r.line1 = QStringLiteral("작업번호가 2자리가 넘습니다.");
        r.line2 = QStringLiteral("작업번호");
        return r;
    }
    b += l + kind + itemCd.trimmed();
    const qint64 g = w.grams();
    const QString whole = pad(g / 1000, 3);
    // A weight of 1000 kg or more gives four whole-kg digits and is refused; 5.04 kg gives "005"
    // with tenths 0.
    if (whole.size() > 3 || g < 0) {
        r.line1 = QStringLiteral("중량이 999kg이상입니다.");
        r.line2 = QStringLiteral("중량");
        return r;
    }
    // The tenths digit of the weight cut to 0.1 kg, so the barcode never states more than was weighed (12.996 kg
    // gives 12.9, not 13.0 or 12.0).
    const QChar tenths = QLatin1Char(char('0' + (g / 100) % 10));
    r.barcode = b + whole + tenths;
    return r;
}
