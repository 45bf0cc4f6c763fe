#pragma once
// What the deboning station tests drive alike: the reader's and the scale's frames, the item grid read back and
// clicked, and the station's part list and closing question.
#include <QByteArray>
#include <QDate>
#include <QFile>
#include <QDialog>
#include <QMdiArea>
#include <QPushButton>
#include <QString>
#include <QStringList>
#include <QTableWidget>
#include <QtTest>

#include "common/Dialogs.h"

namespace StripScreens {
inline QString today() { return QDate::currentDate().toString(QStringLiteral("yyyyMMdd")); }

// The file's bytes as Latin-1 text (empty when it cannot be read).
inline QString readFile(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromLatin1(f.readAll());
}

inline QByteArray tagFrame(const QString &tag) { return ">1T3800" + tag.toLatin1().toHex() + "\r\n"; }
inline QByteArray scaleFrame(const char *value) { return QByteArray("ST,GS,   +") + value + " kg\r\n"; }

// The grid's texts row by row, without the empty cells at the end.
inline QStringList cells(QTableWidget *g)
{
    QStringList out;
    for (int r = 0; r < g->rowCount(); ++r)
        for (int c = 0; c < g->columnCount(); ++c)
            out << (g->item(r, c) ? g->item(r, c)->text() : QString());
    while (!out.isEmpty() && out.last().isEmpty())
        out.removeLast();
    return out;
}

// Clicks the middle of a cell, filled or not.
inline void clickCell(QTableWidget *g, int r, int c)
{
    const QRect rect = g->visualRect(g->model()->index(r, c));
    QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, rect.center());
}

// Presses 작업순번 and tells which part list opened over the station and with which kind of part
// ("frmButList 01/1"); the list is closed again.
inline QString partListOf(QPushButton *btBillSeq)
{
    QString listed;
    DialogScript::act([&listed](QDialog *d) {
        listed = d->objectName() + " " + d->property("BarGubun").toString() + "/" +
                 d->property("SaveGubun").toString();
        d->reject();
    });
    QTest::mouseClick(btBillSeq, Qt::LeftButton);
    return listed;
}

// 종료 asks the question: "no" keeps the station (open windows stay at `open`), "yes" closes it.
inline void closeAsking(QPushButton *btnClose, QMdiArea *area, const QString &question, int open)
{
    DialogScript::clearShown();
    DialogScript::answer("2");
    QTest::mouseClick(btnClose, Qt::LeftButton);
    QCOMPARE(DialogScript::shownLines().value(0), question);
    QCOMPARE(area->subWindowList().size(), open);
    DialogScript::answer("1");
    QTest::mouseClick(btnClose, Qt::LeftButton);
    QTRY_COMPARE(area->subWindowList().size(), open - 1);
}
}
