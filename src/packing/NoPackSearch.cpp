/*
 * A dialog that lists unpacked cut groups from a number of days before today up to today.
 * Date_Panel holds that count as text, starting at "4". Each show and each keypad entry clears the
 * grid and reloads it through the free LoadUnpackedCuts. The step buttons move the current row,
 * and closing accepts the dialog.
 */
#include "packing/NoPackSearch.h"
#include "common/CalcF.h"
#include "common/DMF.h"
#include "common/GridCells.h"
#include "common/ListGrid.h"
#include "common/ScreenFit.h"
#include "common/TouchPanel.h"
#include "common/TouchWidgets.h"
#include "packing/PackScan.h"
#include "packing/PackingControls.h"
#include "platform/Database.h"

#include <QDateEdit>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

using GridCells::cell;

using PackingControls::panel;
using PackingControls::Touch;

TfrmNoPackSearch::TfrmNoPackSearch(QWidget *owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("frmNoPackSearch"));
    setWindowTitle(QStringLiteral("frmNoPackSearch(미포장내역)"));
    setWindowFlag(Qt::WindowStaysOnTopHint, true);
    setFont(StationFont(16));
    resize(720, 600);

    // Four columns and no rows. The name column stretches to take the free width.
    Rgrd = ListGrid::grid(this, "Rgrd",
                          {QStringLiteral("세절일자"), QStringLiteral("품명"), QStringLiteral("중량"),
                           QStringLiteral("갯수")},
                          0);
    Rgrd->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    Rgrd->setColumnWidth(0, 130);

    // Date_Panel shows the day count that LoadUnpackedCuts reads back.
    Date_Panel = panel(this, "Date_Panel", QStringLiteral("4"), false, 90);
    Panel2 = panel(this, "Panel2", QStringLiteral("이전날자"), true, 90);
    edtMpYmd = ListGrid::dateEdit(this, "edtMpYmd", Touch, QDate::currentDate());
    const ListGrid::StepButtons steps = ListGrid::stepButtons(this, ListGrid::Steps::UpDown, {80, Touch},
                                                              {&btnFirst1, &btnPre1, &btnNext1, &btnLast1}, "1");
    for (QPushButton *b : steps)
        b->setFocusPolicy(Qt::NoFocus);  // as the packing buttons: the focus stays where it is
    btnClose = PackingControls::button(this, "btnClose", QStringLiteral("종료"), 80);

    auto *top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("작업일자"), this));
    top->addWidget(edtMpYmd);
    top->addWidget(Panel2);
    top->addWidget(Date_Panel);
    top->addStretch(1);
    top->addWidget(btnClose);
    auto *bottom = new QHBoxLayout;
    for (QPushButton *b : {btnFirst1, btnPre1, btnNext1, btnLast1})
        bottom->addWidget(b);
    auto *lay = new QVBoxLayout(this);
    lay->addLayout(top);
    lay->addWidget(Rgrd, 1);
    lay->addLayout(bottom);
    ScreenFit::touchSize(this);

    connect(Panel2, &TouchPanel::clicked, this, &TfrmNoPackSearch::Panel2Click);
    // Both panels open the same keypad for the day count.
    connect(Date_Panel, &TouchPanel::clicked, this, &TfrmNoPackSearch::Panel2Click);
    connect(btnClose, &QPushButton::clicked, this, &TfrmNoPackSearch::btnCloseClick);
    // Outer buttons move six rows and inner buttons move one. page clamps the result to the grid.
    connect(btnFirst1, &QPushButton::clicked, this, [this] { page(-6); });
    connect(btnPre1, &QPushButton::clicked, this, [this] { page(-1); });
    connect(btnNext1, &QPushButton::clicked, this, [this] { page(1); });
    connect(btnLast1, &QPushButton::clicked, this, [this] { page(6); });
}

void TfrmNoPackSearch::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    FormShow();
}

void TfrmNoPackSearch::FormShow() { LoadUnpackedCuts(); }

void TfrmNoPackSearch::LoadUnpackedCuts()
{
    bool ok = false;
    // Panel text that is not a number counts as 0 days, which lists today only.
    int days = Date_Panel->text().trimmed().toInt(&ok);
    if (!ok)
        days = 0;
    const QDate today = QDate::currentDate();
    const QString from = today.addDays(-days).toString(QStringLiteral("yyyyMMdd"));
    // Cleared before the read, so a failed read leaves an empty grid rather than the old rows.
    Rgrd->setRowCount(0);
    const auto rows = ::LoadUnpackedCuts(Db::connection(), Coop, from, today.toString(QStringLiteral("yyyyMMdd")));
    // An empty result means the read failed. The grid then stays empty.
    if (!rows)
        return;
    Rgrd->setRowCount(int(rows->size()));
    for (int i = 0; i < rows->size(); ++i) {
        const UnpackedGroup &g = rows->at(i);
        Rgrd->setItem(i, 0, cell(SlashYmd(g.chopYmd)));
        Rgrd->setItem(i, 1, cell(g.itemNm));
        Rgrd->setItem(i, 2, cell(GridCells::thousands(g.workQty.toString(2))));
        Rgrd->setItem(i, 3, cell(QString::number(g.count)));
    }
}

void TfrmNoPackSearch::Panel2Click()
{
    // An empty keypad result or "Cancel" leaves both the count and the list unchanged.
    const QString r = RunKeypad(this);
    if (r.isEmpty() || r == QLatin1String("Cancel"))
        return;
    bool ok = false;
    int days = r.trimmed().toInt(&ok);
    if (!ok)
        days = 0;
    Date_Panel->setText(QString::number(days));
    LoadUnpackedCuts();
}

void TfrmNoPackSearch::btnCloseClick() { accept(); }

void TfrmNoPackSearch::page(int step)
{
    // An empty grid has nothing to move to.
    const int last = Rgrd->rowCount() - 1;
    if (last < 0)
        return;
    // With no current row, steps count from row 0.
    const int current = Rgrd->currentRow() < 0 ? 0 : Rgrd->currentRow();
    // For example, with 10 rows and row 2 current, page(6) gives row 8. Another page(6) stops at
    // row 9.
    const int row = qBound(0, current + step, last);
    Rgrd->setCurrentCell(row, 0);
    Rgrd->selectRow(row);
}
