#pragma once
// Touch-sized widgets of the receiving screens and the purchase lists, built alike on each.
#include "common/TouchPanel.h"
#include "common/TouchWidgets.h"
#include "common/ValuePanel.h"

#include <QCheckBox>
#include <QDate>
#include <QDateEdit>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTableWidget>

#include <algorithm>
#include <optional>

namespace ReceivingWidgets {
inline const int ControlHeight = TouchTarget;

inline QPushButton *button(QWidget *owner, const char *name, const QString &caption, int minWidth = 0)
{
    return ValueRowButton(owner, name, caption, ControlHeight, minWidth);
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
    return ValuePanel(owner, name, width, ControlHeight);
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

// The paging buttons beside a grid: first, previous, next and last row.
enum class Page { First, Previous, Next, Last };

// The row a paging button moves to among `count` rows from `current`; none where Next stands on the last row.
inline std::optional<int> pageRow(Page page, int current, qsizetype count)
{
    switch (page) {
    case Page::First:
        return 0;
    case Page::Previous:
        return std::max(0, current - 1);
    case Page::Next:
        if (current + 1 < count)
            return current + 1;
        return std::nullopt;
    case Page::Last:
        return std::max(0, int(count) - 1);
    }
    return std::nullopt;
}

// The paging row under the day's TAG list: first, previous, next and last TAG.
struct TagPaging {
    QPushButton *first, *previous, *next, *last;
    QHBoxLayout *row;
};

inline TagPaging tagPaging(QWidget *owner)
{
    TagPaging p;
    p.first = button(owner, "btnFirst", QStringLiteral("UP"));
    p.previous = button(owner, "btnPre", QStringLiteral("이전"));
    p.next = button(owner, "btnNext", QStringLiteral("다음"));
    p.last = button(owner, "btnLast", QStringLiteral("DOWN"));
    p.row = new QHBoxLayout;
    for (QPushButton *b : {p.first, p.previous, p.next, p.last})
        p.row->addWidget(b);
    return p;
}

// The TAG issue block beside the TAG list: TAG number, issue, save, cancel, Excel and the purchase weight in
// rows 0-3 of its grid; the caller adds its own rows below.
struct TagSide {
    TouchPanel *tagCaption;
    QLineEdit *tagNo;
    QPushButton *issue, *save, *cancel, *excel;
    QLabel *totalWeight;
    QGridLayout *grid;
};

inline TagSide tagSideBlock(QWidget *owner)
{
    TagSide t;
    t.tagCaption = captionPanel(owner, "Panel13", QStringLiteral("TAG번호"));
    t.tagNo = edit(owner, "TagNo_Edit");
    t.tagNo->setReadOnly(true);
    t.tagNo->setFocusPolicy(Qt::NoFocus);
    t.tagNo->setContextMenuPolicy(Qt::NoContextMenu);
    t.tagNo->setMinimumWidth(160);
    t.issue = button(owner, "btnTag_Insert", QStringLiteral("TAG 발행"));
    t.save = button(owner, "btnSavePrint", QStringLiteral("저  장"));
    t.cancel = button(owner, "BuyCancel", QStringLiteral("매입취소"));
    t.excel = button(owner, "Excel_Out", QStringLiteral("엑셀출력"));
    t.totalWeight = valuePanel(owner, "Total_Wet", 100);
    t.grid = new QGridLayout;
    t.grid->addWidget(t.tagCaption, 0, 0);
    t.grid->addWidget(t.tagNo, 0, 1);
    t.grid->addWidget(t.issue, 1, 0);
    t.grid->addWidget(t.save, 1, 1);
    t.grid->addWidget(t.cancel, 2, 0);
    t.grid->addWidget(t.excel, 2, 1);
    t.grid->addWidget(caption(owner, QStringLiteral("매입중량")), 3, 0);
    t.grid->addWidget(t.totalWeight, 3, 1);
    return t;
}

// A date at the head of a screen, today to start with.
inline QDateEdit *dateEdit(QWidget *owner, const char *name, int minWidth = 0)
{
    auto *d = new QDateEdit(QDate::currentDate(), owner);
    d->setObjectName(QLatin1String(name));
    d->setCalendarPopup(true);
    d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    d->setMinimumHeight(ControlHeight);
    if (minWidth > 0)
        d->setMinimumWidth(minWidth);
    return d;
}

// The work date at the head of a receiving screen.
inline QDateEdit *workDate(QWidget *owner) { return dateEdit(owner, "edtWorkDt"); }

// The check that turns the next scans into removals from the list.
inline QCheckBox *deleteScanCheck(QWidget *owner)
{
    auto *c = new TouchCheckBox(QStringLiteral("자료삭제스캔"), owner);
    c->setObjectName(QStringLiteral("Imsi_In_Chk"));
    c->setMinimumHeight(ControlHeight);
    c->setFocusPolicy(Qt::NoFocus);
    return c;
}

// The upper (TAG) and lower (scan) areas one above the other; the lower one takes the spare height.
inline QSplitter *areaSplitter(QWidget *owner, QWidget *upper, QWidget *lower)
{
    auto *s = new QSplitter(Qt::Vertical, owner);
    s->setObjectName(QStringLiteral("Splitter2"));
    s->setChildrenCollapsible(false);
    s->addWidget(upper);
    s->addWidget(lower);
    s->setStretchFactor(1, 1);
    return s;
}

// The buttons under the scanned list: first, previous, next and last row, and the cancel of a registration.
struct ScanPaging {
    QPushButton *first, *previous, *next, *last, *cancel;
};

inline ScanPaging scanPaging(QWidget *owner)
{
    return {button(owner, "SpeedButton1", QStringLiteral("UP")), button(owner, "SpeedButton5", QStringLiteral("이전")),
            button(owner, "SpeedButton6", QStringLiteral("다음")), button(owner, "SpeedButton7", QStringLiteral("DOWN")),
            button(owner, "InsertCancel", QStringLiteral("등록취소"))};
}

}
