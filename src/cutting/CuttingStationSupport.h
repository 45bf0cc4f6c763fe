#pragma once
// Small helpers shared by the parts of TfrmCuttingStation (CuttingStation*.cpp).
#include "common/GridLayout.h"
#include "common/Weight.h"

#include <QApplication>
#include <QDate>
#include <QString>

namespace CuttingStationSupport {
// The list's columns whose widths are kept (grid-layout kind 4).
inline const QList<int> StoredColumns = FirstColumns(10);

// 저장/라벨지 without an order picked.
inline const QString NoOrderLine = QStringLiteral("선택된 작업지시가 없습니다.");
inline const QString NoOrderLine2 = QStringLiteral("작업지시를 먼저 선택하여 주십시오.");
// 저장/라벨지 on a day without orders: nothing to pick.
inline QString noOrderOfDayLine(const QDate &day)
{
    return day == QDate::currentDate() ? QStringLiteral("오늘 작업지시가 없습니다.")
                                       : day.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 작업지시가 없습니다.");
}
inline const QString NoOrderOfDayLine2 = QStringLiteral("세절일자를 확인하여 주십시오.");

// A typed or shown weight; 0 when the text is no number.
inline Weight numberOr0(const QString &text)
{
    const auto w = Weight::parse(text.trimmed());
    return w ? *w : Weight();
}

// The base weight as the panel shows it: two decimals, five wide.
inline QString baseText(Weight w) { return w.toString(2).rightJustified(5, QLatin1Char(' ')); }

inline void beep3()
{
    for (int i = 0; i < 3; ++i)
        QApplication::beep();
}
}
