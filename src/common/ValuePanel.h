#pragma once
// The tall push button and the sunken value panel that the receiving screens and the rib surplus screen build alike.
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QString>

// A push button found by its name, at least height high (and minWidth wide when given), that leaves the focus where
// it is. Its auto-default stays as its window sets it.
inline QPushButton *ValueRowButton(QWidget *owner, const char *name, const QString &caption, int height,
                                   int minWidth = 0)
{
    auto *b = new QPushButton(caption, owner);
    b->setObjectName(QLatin1String(name));
    b->setMinimumHeight(height);
    if (minWidth > 0)
        b->setMinimumWidth(minWidth);
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

// A sunken white panel showing a value right-aligned, at least width wide and height high.
inline QLabel *ValuePanel(QWidget *owner, const char *name, int width, int height)
{
    auto *l = new QLabel(owner);
    l->setObjectName(QLatin1String(name));
    l->setMinimumHeight(height);
    l->setMinimumWidth(width);
    l->setFrameShape(QFrame::Panel);
    l->setFrameShadow(QFrame::Sunken);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    l->setStyleSheet(QStringLiteral("background: white;"));
    return l;
}
