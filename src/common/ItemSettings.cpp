/*
 * Builds the refusal texts for a save that depends on an item setting never made, or on a shelf
 * life that ends before production.
 */
#include "common/ItemSettings.h"

ShelfLifeRefusal CheckShelfLife(const QString &iceCd, int limitDay, const QString &limitYmd,
                                const QString &productionYmd)
{
    ShelfLifeRefusal r;
    // The dates are compared as "YYYYMMDD" strings, which order like the dates; a limit day below
    // 1 is refused even when the dates hold.
    if (limitDay >= 1 && limitYmd >= productionYmd)
        return r;
    const QString kind = iceCd == QLatin1String("1") ? QStringLiteral("냉장") : QStringLiteral("냉동");
    r.line1 = QStringLiteral("유통기한이 제조일자보다 앞섭니다.");
    r.line2 = limitDay < 1 ? QStringLiteral("설정에서 %1 유통기한(일)을 입력하십시오.").arg(kind)
                           : QStringLiteral("설정의 %1 유통기한(%2일)을 확인하십시오.").arg(kind).arg(limitDay);
    return r;
}

QString BoxStepsMissingText(const QString &kind)
{
    const QString k = kind.trimmed();
    // Only codes 01, 04 and 05 have a setting name; any other code, once trimmed, is reported by
    // number, as in 90-07.
    const QString name = k == QLatin1String("01")   ? QStringLiteral("한우-세절순서")
                         : k == QLatin1String("04") ? QStringLiteral("수입육-세절순서")
                         : k == QLatin1String("05") ? QStringLiteral("갈비")
                                                    : QString();
    if (name.isEmpty())
        return QStringLiteral("박스중량 설정(코드 90-%1)이 없습니다. 사무실에 문의하십시오.").arg(k);
    return QStringLiteral("설정에서 %1 박스중량을 입력하십시오.").arg(name);
}

QString ToleranceMissingText(bool rib)
{
    return QStringLiteral("설정에서 %1을 입력하십시오.").arg(rib ? QStringLiteral("갈비초과중량") : QStringLiteral("초과중량"));
}
