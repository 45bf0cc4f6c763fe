/*
 * Base of the record lists: the subclass builds its filter widgets, calls buildList and then
 * keepWidths, and supplies the listed rows, reload and the button handlers. The step buttons move
 * the selection through moveSelection, 취소 and 라벨지 go through rowToCancel and rowToPrint, and after
 * a cancel relistAt reads the list again near the old row.
 */
#include "common/RecordListDialog.h"
#include "common/ListGrid.h"
#include "common/MPLIB.h"
#include "common/TouchWidgets.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

RecordCancelOutcome RecordCancelOutcome::failed(const QString &engineText)
{
    return {DbError, QStringLiteral("자료등록 오류입니다! 확인하세요 -- [0031]"), engineText};
}

RecordCancelOutcome RecordCancelOutcome::refused(const QString &line1, const QString &line2)
{
    return {Refused, line1, line2};
}

RecordListDialog::RecordListDialog(QWidget *owner, const char *name, const QString &title) : QDialog(owner)
{
    setObjectName(QLatin1String(name));
    setWindowTitle(title);
    QFont f = StationFont(18);
    setFont(f);
    resize(1000, 700);
}

void RecordListDialog::buildList(std::initializer_list<QWidget *> filters, const QStringList &titles)
{
    edtGrdSum = ListGrid::sumLabel(this);
    auto *top = new QHBoxLayout;
    for (QWidget *w : filters)
        top->addWidget(w);
    top->addStretch(1);
    top->addWidget(new QLabel(QStringLiteral("합계"), this));
    top->addWidget(edtGrdSum);

    Rgrd = ListGrid::grid(this, "Rgrd", titles);

    const QSize touch(90, 56);
    const ListGrid::StepButtons steps =
        ListGrid::stepButtons(this, ListGrid::Steps::UpDown, touch, {&btnFirst, &btnPre, &btnNext, &btnLast});
    btnCancel = TouchButton(this, "btnCancel", QStringLiteral("취소"), touch);
    btnPrintList = TouchButton(this, "btnPrintList", QStringLiteral("라벨지"), touch);
    btnClose = TouchButton(this, "btnClose", QStringLiteral("종료"), touch);
    auto *buttons = ListGrid::buttonBar({btnFirst, btnPre, btnNext, btnLast}, {btnCancel, btnPrintList, btnClose});
    auto *lay = new QVBoxLayout(this);
    lay->addLayout(top);
    lay->addWidget(Rgrd, 1);
    lay->addLayout(buttons);

    ListGrid::connectSteps(steps, this, [this](int delta) { moveSelection(delta); });
    connect(btnCancel, &QPushButton::clicked, this, &RecordListDialog::btnCancelClick);
    connect(btnPrintList, &QPushButton::clicked, this, &RecordListDialog::btnPrintListClick);
    // 종료 just rejects the dialog; only 취소 and 라벨지 go to the subclass.
    connect(btnClose, &QPushButton::clicked, this, &QDialog::reject);
    connect(Rgrd, &QTableWidget::currentCellChanged, this, &RecordListDialog::RgrdClick);
    connect(Rgrd->horizontalHeader(), &QHeaderView::sectionResized, this, &RecordListDialog::RgrdColumnWidthChange);
}

void RecordListDialog::keepWidths(int kind, int lastStored)
{
    m_kind = kind;
    m_lastStored = lastStored;
    // m_layoutReady turns on only after the stored widths are applied, so the resizes made while
    // building and loading are not saved back.
    ListGrid::loadWidths(Rgrd, kind, lastStored);
    m_layoutReady = true;
}

void RecordListDialog::RgrdColumnWidthChange()
{
    // Before keepWidths there is no list kind to store the widths under.
    if (!m_layoutReady)
        return;
    ListGrid::saveWidths(Rgrd, m_kind, m_lastStored);
}

void RecordListDialog::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    m_firstShow.shown();
}

int RecordListDialog::rowToCancel() const
{
    const int row = Rgrd->currentRow();
    // Unlike rowToPrint this asks nothing: no row, a row past the listed records or a disabled 취소
    // all give -1 silently.
    return row >= 0 && row < listedRows() && btnCancel->isEnabled() ? row : -1;
}

int RecordListDialog::rowToPrint() const
{
    const int row = Rgrd->currentRow();
    if (row < 0 || row >= listedRows() || !holdsItem(row)) {
        ShowMsg(QStringLiteral("출력할 자료를 선택하여 주십시오. -- [0031]"), Qt::black);
        return -1;
    }
    return row;
}

void RecordListDialog::relistAt(int row)
{
    reload();
    if (listedRows() > 0)
        Rgrd->setCurrentCell(qMin(row, listedRows() - 1), 0);
    RgrdClick();
}

void RecordListDialog::moveSelection(int delta) { ListGrid::moveSelection(Rgrd, listedRows(), delta); }
