#pragma once
// Touch-sized widgets of the receiving screens, built alike on both.
#include "common/TouchPanel.h"

#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

namespace ReceivingWidgets {
inline const int ControlHeight = 48;

inline QPushButton *button(QWidget *owner, const char *name, const QString &caption)
{
    auto *b = new QPushButton(caption, owner);
    b->setObjectName(QLatin1String(name));
    b->setMinimumHeight(ControlHeight);
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

inline TouchPanel *captionPanel(QWidget *owner, const char *name, const QString &caption)
{
    auto *p = new TouchPanel(caption, owner);
    p->setObjectName(QLatin1String(name));
    p->setAlignment(Qt::AlignCenter);
    p->setMinimumHeight(ControlHeight);
    p->setFrameShape(QFrame::Panel);
    p->setFrameShadow(QFrame::Raised);
    p->setStyleSheet(QStringLiteral("background: #dfe6ef;"));
    return p;
}

inline QLabel *valuePanel(QWidget *owner, const char *name, int width)
{
    auto *l = new QLabel(owner);
    l->setObjectName(QLatin1String(name));
    l->setMinimumHeight(ControlHeight);
    l->setMinimumWidth(width);
    l->setFrameShape(QFrame::Panel);
    l->setFrameShadow(QFrame::Sunken);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    l->setStyleSheet(QStringLiteral("background: white;"));
    return l;
}

inline QLabel *caption(QWidget *owner, const QString &text)
{
    auto *l = new QLabel(text, owner);
    l->setAlignment(Qt::AlignCenter);
    l->setMinimumHeight(ControlHeight);
    return l;
}

inline QLineEdit *edit(QWidget *owner, const char *name)
{
    auto *e = new QLineEdit(owner);
    e->setObjectName(QLatin1String(name));
    e->setMinimumHeight(ControlHeight);
    return e;
}

inline void setUpGrid(QTableWidget *g)
{
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->setFocusPolicy(Qt::NoFocus);
    g->verticalHeader()->hide();
    g->verticalHeader()->setDefaultSectionSize(34);
}

}
