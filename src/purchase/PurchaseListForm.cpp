/*
 * A window that lists purchase records of one work date. It lays out the date, a work-number
 * filter, state choices, delete and export tools, the grid, and paging. Date and check-box changes
 * call Load to refill the grid, and showRows/showCount display what was read. The grid always ends
 * with one empty row after the listed rows, and every cell holds an item, which setCellText relies
 * on. Closing hands the focus back to the receiving window set by setReceiver, unless that window
 * is already gone.
 */
#include "purchase/PurchaseListForm.h"
#include "common/CalcF.h"
#include "common/ClosingQuestion.h"
#include "common/DMF.h"
#include "common/GridCells.h"
#include "common/GridLayout.h"
#include "common/MPLIB.h"
#include "common/ScreenFit.h"
#include "common/TouchPanel.h"
#include "common/TouchWidgets.h"
#include "purchase/ReceivingWidgets.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QVBoxLayout>

using ReceivingWidgets::caption;
using ReceivingWidgets::ControlHeight;
using ReceivingWidgets::valuePanel;

namespace {
// Column widths of this many leading columns are saved and restored per m_layoutKind.
const int LayoutColumns = 17;  // widths of columns 0-16 are kept
const int ButtonWidth = 80;

QPushButton *button(QWidget *owner, const char *name, const QString &caption)
{
    return ReceivingWidgets::button(owner, name, caption, ButtonWidth);
}

// Check and radio boxes get touch height and take no keyboard focus when tapped.
template <class T>
T *touchBox(QWidget *owner, const char *name, const QString &text)
{
    auto *b = new T(text, owner);
    b->setObjectName(QLatin1String(name));
    b->setMinimumHeight(ControlHeight);
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}
}

TPurchaseListForm::TPurchaseListForm(const QString &name, const QString &windowCaption, const QStringList &titles,
                                     int layoutKind, QWidget *owner)
    : QWidget(owner), m_layoutKind(layoutKind)
{
    setObjectName(name);
    setWindowTitle(windowCaption);
    setAttribute(Qt::WA_DeleteOnClose);
    QFont f = StationFont(16);
    setFont(f);

    // Row 1: date, work-number filter, sent state, closing.
    auto *top = new QHBoxLayout;
    edtWorkDt = ReceivingWidgets::dateEdit(this, "edtWorkDt", 150);
    Panel18 = ReceivingWidgets::captionPanel(this, "Panel18", QStringLiteral("번호"));
    Panel18->setMinimumWidth(70);
    work_no_panel = valuePanel(this, "work_no_panel", 70);
    CheckBox2 = touchBox<TouchCheckBox>(this, "CheckBox2", QStringLiteral("작업번호보기"));
    CheckBox3 = touchBox<TouchCheckBox>(this, "CheckBox3", QStringLiteral("전송완료"));
    btnClose = button(this, "btnClose", QStringLiteral("종   료"));
    top->addWidget(caption(this, QStringLiteral("작업일자")));
    top->addWidget(edtWorkDt);
    top->addWidget(Panel18);
    top->addWidget(work_no_panel);
    top->addWidget(CheckBox2);
    top->addWidget(CheckBox3);
    top->addStretch(1);
    top->addWidget(btnClose);

    // Row 2: state filter, delete, export.
    auto *tools = new QHBoxLayout;
    RadioButton1 = touchBox<TouchRadioButton>(this, "RadioButton1", QStringLiteral("검수완료"));
    RadioButton2 = touchBox<TouchRadioButton>(this, "RadioButton2", QStringLiteral("미검수"));
    RadioButton3 = touchBox<TouchRadioButton>(this, "RadioButton3", QStringLiteral("개체미등록"));
    // 미검수 is the state chosen when the window opens.
    RadioButton2->setChecked(true);
    CheckBox1 = touchBox<TouchCheckBox>(this, "CheckBox1", QStringLiteral("전체"));
    CheckBox1->setEnabled(false);
    BuyCancel = button(this, "BuyCancel", QStringLiteral("자료삭제"));
    // Delete stays off until RgrdClick sees a listed row.
    BuyCancel->setEnabled(false);
    SpeedButton2 = button(this, "SpeedButton2", QStringLiteral("엑셀출력"));
    for (QRadioButton *r : {RadioButton1, RadioButton2, RadioButton3})
        tools->addWidget(r);
    tools->addStretch(1);
    tools->addWidget(CheckBox1);
    tools->addWidget(BuyCancel);
    tools->addWidget(SpeedButton2);

    Rgrd = new QTableWidget(0, int(titles.size()), this);
    Rgrd->setObjectName(QStringLiteral("Rgrd"));
    Rgrd->setHorizontalHeaderLabels(titles);
    ReceivingWidgets::setUpGrid(Rgrd);

    // Bottom row: counters and paging.
    auto *bottom = new QHBoxLayout;
    edtCnt = valuePanel(this, "edtCnt", 60);
    edtTotWt = valuePanel(this, "edtTotWt", 100);
    Classcd_Count = valuePanel(this, "Classcd_Count", 60);
    bottom->addWidget(caption(this, QStringLiteral("건수")));
    bottom->addWidget(edtCnt);
    bottom->addWidget(caption(this, QStringLiteral("총중량")));
    bottom->addWidget(edtTotWt);
    bottom->addWidget(caption(this, QStringLiteral("개체수")));
    bottom->addWidget(Classcd_Count);
    bottom->addStretch(1);
    SpeedButton1 = button(this, "SpeedButton1", QStringLiteral("UP"));
    SpeedButton5 = button(this, "SpeedButton5", QStringLiteral("이전"));
    SpeedButton6 = button(this, "SpeedButton6", QStringLiteral("다음"));
    SpeedButton7 = button(this, "SpeedButton7", QStringLiteral("DOWN"));
    for (QPushButton *b : {SpeedButton1, SpeedButton5, SpeedButton6, SpeedButton7})
        bottom->addWidget(b);

    auto *lay = new QVBoxLayout(this);
    lay->setContentsMargins(4, 4, 4, 4);
    lay->setSpacing(4);
    lay->addLayout(top);
    lay->addLayout(tools);
    lay->addWidget(Rgrd, 1);
    lay->addLayout(bottom);

    // A date set before the first show has finished does not reload the list; FormShow sets the
    // date and calls Load itself.
    connect(edtWorkDt, &QDateEdit::dateChanged, this, [this] {
        if (m_firstShow.done())
            edtWorkDtChange();
    });
    connect(CheckBox2, &QCheckBox::clicked, this, &TPurchaseListForm::CheckBox2Click);
    // The sent filter shares the work-number handler, since both only reload.
    connect(CheckBox3, &QCheckBox::clicked, this, &TPurchaseListForm::CheckBox2Click);
    connect(Panel18, &TouchPanel::clicked, this, &TPurchaseListForm::Panel18Click);
    connect(Rgrd, &QTableWidget::cellClicked, this, [this] { RgrdClick(); });
    connect(BuyCancel, &QPushButton::clicked, this, &TPurchaseListForm::BuyCancelClick);
    connect(SpeedButton1, &QPushButton::clicked, this, &TPurchaseListForm::SpeedButton1Click);
    connect(SpeedButton5, &QPushButton::clicked, this, &TPurchaseListForm::SpeedButton5Click);
    connect(SpeedButton6, &QPushButton::clicked, this, &TPurchaseListForm::SpeedButton6Click);
    connect(SpeedButton7, &QPushButton::clicked, this, &TPurchaseListForm::SpeedButton7Click);
    connect(btnClose, &QPushButton::clicked, this, &TPurchaseListForm::btnCloseClick);
    SaveColumnWidthsOnResize(Rgrd, m_layoutKind, FirstColumns(LayoutColumns));

    // Starts with the single blank row, so the grid has items before any Load.
    resetGrid(0);
    FormCreate();
    ScreenFit::touchSize(this);  // touch-sized fields for a gloved finger
}

void TPurchaseListForm::FormCreate()
{
    // LayoutReady is false only while stored widths are being applied.
    LayoutReady = false;
    LoadColumnWidths(Rgrd, m_layoutKind, FirstColumns(LayoutColumns));
    LayoutReady = true;
}

void TPurchaseListForm::setReceiver(QWidget *receiver)
{
    m_receiver = receiver;
    if (!receiver)
        return;
    // If the receiving window is destroyed, this window closes too, and closeEvent then skips it.
    connect(receiver, &QObject::destroyed, this, [this] {
        m_receiverGone = true;
        CloseScreenWindow(this);
    });
}

void TPurchaseListForm::showEvent(QShowEvent *e)
{
    QWidget::showEvent(e);
    m_firstShow.shownMaximised(this);
}

void TPurchaseListForm::FormShow()
{
    edtWorkDt->setDate(QDate::currentDate());
    Load();
}

void TPurchaseListForm::closeEvent(QCloseEvent *e)
{
    e->accept();
    // Runs once: m_reported stops a second close event from activating and refreshing the receiver
    // again.
    if (!m_reported && !m_receiverGone && m_receiver) {
        // Back to the receiving screen, whose scan field takes the focus.
        if (auto *sw = qobject_cast<QMdiSubWindow *>(m_receiver->parentWidget()))
            if (QMdiArea *area = sw->mdiArea())
                area->setActiveSubWindow(sw);
        refreshReceiver(m_receiver);
    }
    m_reported = true;
}

void TPurchaseListForm::btnCloseClick() { CloseScreenWindow(this); }

void TPurchaseListForm::edtWorkDtChange() { Load(); }

void TPurchaseListForm::CheckBox2Click() { Load(); }

void TPurchaseListForm::Panel18Click()
{
    // Only fills the filter field; the list reloads when a filter box is clicked.
    const QString r = RunKeypad(this);
    if (!r.isEmpty() && r != QLatin1String("Cancel"))
        work_no_panel->setText(r);
}

void TPurchaseListForm::RgrdClick()
{
    const int r = Rgrd->currentRow();
    // A listed row with text in column 0 copies its work number into the filter field and enables
    // delete. The blank row disables delete.
    if (r >= 0 && r < listedRows() && !cellText(r, 0).isEmpty()) {
        work_no_panel->setText(cellText(r, WorkNoColumn));
        BuyCancel->setEnabled(true);
    } else {
        BuyCancel->setEnabled(false);
    }
}

QString TPurchaseListForm::workYmd() const { return edtWorkDt->date().toString(QStringLiteral("yyyyMMdd")); }

// Empty or non-numeric text gives 0.
int TPurchaseListForm::workNoFilter() const { return work_no_panel->text().trimmed().toInt(); }

PurchaseLists::ListFilter TPurchaseListForm::listFilter() const
{
    PurchaseLists::ListFilter f;
    f.ymd = workYmd();
    f.byWorkNo = CheckBox2->isChecked();
    f.workNo = workNoFilter();
    f.sent = CheckBox3->isChecked();
    return f;
}

void TPurchaseListForm::resetGrid(int rows)
{
    Rgrd->clearContents();
    // rows + 1 grid rows, each with empty items. Example: 3 listed rows give grid rows 0–3, with
    // row 3 blank.
    Rgrd->setRowCount(rows + 1);
    for (int r = 0; r <= rows; ++r)
        for (int c = 0; c < Rgrd->columnCount(); ++c)
            Rgrd->setItem(r, c, GridCells::cell(QString()));
}

// Assumes the item exists, which resetGrid guarantees for every cell.
void TPurchaseListForm::setCellText(int row, int col, const QString &text) { Rgrd->item(row, col)->setText(text); }

QString TPurchaseListForm::cellText(int row, int col) const
{
    const QTableWidgetItem *it = Rgrd->item(row, col);
    return it ? it->text() : QString();
}

// Clamps so -1 picks row 0 and an index past the end picks the blank row.
void TPurchaseListForm::selectRow(int row) { Rgrd->setCurrentCell(qBound(0, row, Rgrd->rowCount() - 1), 0); }

void TPurchaseListForm::page(ReceivingWidgets::Page page)
{
    // No row from pageRow means no move, for example paging past either end.
    if (const std::optional<int> row = ReceivingWidgets::pageRow(page, Rgrd->currentRow(), listedRows()))
        selectRow(*row);
}

void TPurchaseListForm::SpeedButton1Click() { page(ReceivingWidgets::Page::First); }

void TPurchaseListForm::SpeedButton5Click() { page(ReceivingWidgets::Page::Previous); }

void TPurchaseListForm::SpeedButton6Click() { page(ReceivingWidgets::Page::Next); }

void TPurchaseListForm::SpeedButton7Click() { page(ReceivingWidgets::Page::Last); }

void TPurchaseListForm::showRows(const QList<QStringList> &rows, Weight total, bool ok, const QString &err)
{
    resetGrid(int(rows.size()));
    for (int r = 0; r < rows.size(); ++r)
        for (int c = 0; c < rows[r].size() && c < Rgrd->columnCount(); ++c)
            setCellText(r, c, rows[r][c]);
    edtCnt->setText(QString::number(rows.size()));
    // The total is padded on the left to at least 7 characters.
    edtTotWt->setText(total.toString(2).rightJustified(7));
    selectRow(0);
    // On a read error the rows read so far stay shown and the count of distinct records is
    // skipped.
    if (!ok) {
        ShowDbError(QStringLiteral("0001"), err);
        return;
    }
    countRows();
}

void TPurchaseListForm::showCount(const std::optional<int> &count, const QString &err)
{
    if (!count) {
        ShowDbError(QStringLiteral("0005"), err, rowsTable());
        return;
    }
    Classcd_Count->setText(QString::number(*count));
}

void TPurchaseListForm::BuyCancelClick()
{
    using PurchaseLists::DeleteResult;
    const QString received = QStringLiteral("이미 입고가 완료된 자료입니다.");
    const int r = Rgrd->currentRow();
    if (r < 0 || r >= listedRows() || cellText(r, 0).isEmpty())
        return;
    // A received row is never deleted; the same message covers a row the delete itself finds not
    // deletable.
    if (rowReceived(r)) {
        ShowMsg(received, Qt::black);
        return;
    }
    if (!AskYesNo(QStringLiteral("자료를 삭제하시겠습니까 ?")))
        return;
    const DeleteResult res = deleteRow(r);
    if (res.kind == DeleteResult::Failed) {
        ShowDbError(QStringLiteral("0005"), res.engineText, rowsTable());
        return;
    }
    if (res.kind == DeleteResult::NotDeletable)
        ShowMsg(received, Qt::black);
    // Reloads and reselects the same index, which selectRow clamps if the list got shorter.
    Load();
    selectRow(r);
}
