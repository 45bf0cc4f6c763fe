/*
 * The deboning work-order screen shows the orders of a chosen date and the RFID tags bound to the
 * selected order. btnSearchClick reloads Orders through LoadWorkOrders in the order of SortKey,
 * then RgrdClick loads the bindings of the current row into the tag grid. Tags read from the
 * serial port are bound to the current order by BindTag, and tags still open can be cancelled.
 * Both bind and cancel reload through btnSearchClick, which keeps the current row. Grid and
 * splitter widths are shared through GridWidths and SaveGridLayout, and LayoutReady blocks saving
 * while stored widths are applied. The first show runs FormShow and then FormActivate once.
 */
#include "deboning/OrderF.h"
#include "common/CalcF.h"
#include "common/ClosingQuestion.h"
#include "common/CurrentOrder.h"
#include "common/DMF.h"
#include "common/GridCells.h"
#include "common/GridLayout.h"
#include "common/ListGrid.h"
#include "common/MPLIB.h"
#include "common/OfficePassword.h"
#include "common/RfidTag.h"
#include "common/ScreenFit.h"
#include "common/TouchWidgets.h"
#include "platform/SerialPort.h"

#include <QCloseEvent>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSplitter>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {
// The key under which this screen's widths are loaded and saved.
const int LayoutKind = 1;

using GridCells::cell;

// Every top-bar button gets at least TouchTarget height so that a finger can hit it.
QPushButton *button(QWidget *owner, const char *name, const QString &caption)
{
    auto *b = new QPushButton(caption, owner);
    b->setObjectName(QLatin1String(name));
    b->setMinimumHeight(TouchTarget);
    return b;
}
}

TfrmOrderF::TfrmOrderF(QWidget *owner) : QWidget(owner)
{
    setObjectName(QStringLiteral("frmOrderF"));
    setWindowTitle(QStringLiteral("발골작업지시"));
    setAttribute(Qt::WA_DeleteOnClose);
    QFont f = StationFont(18);
    setFont(f);

    // The baud rate is set here, before FormShow passes the port to TagPortSetting; each received
    // chunk goes to ComPortTAGRxChar.
    ComPortTAG = new SerialPort(this);
    ComPortTAG->setObjectName(QStringLiteral("ComPortTAG"));
    ComPortTAG->BaudRate = 115200;
    connect(ComPortTAG, &SerialPort::RxChar, this, &TfrmOrderF::ComPortTAGRxChar);

    auto *top = new QHBoxLayout;
    btnMpYmd = button(this, "btnMpYmd", QStringLiteral("지시일자"));
    edtMpYmd = ListGrid::dateEdit(this, "edtMpYmd", TouchTarget, QDate());
    edtMpYmd->setStyleSheet(QStringLiteral("QDateEdit::drop-down { width: 44px; }"));  // a finger wide
    btnSearch = button(this, "btnSearch", QStringLiteral("새로고침"));
    MeatNo_Panel = new QLabel(this);
    MeatNo_Panel->setObjectName(QStringLiteral("MeatNo_Panel"));
    MeatNo_Panel->setMinimumWidth(120);
    MeatNo_Panel->setFrameShape(QFrame::Panel);
    SpeedButton1 = button(this, "SpeedButton1", QStringLiteral("지육번호"));
    SpeedButton2 = button(this, "SpeedButton2", QStringLiteral("태그초기화"));
    btnStripList = button(this, "btnStripList", QStringLiteral("발골내역"));
    btnClose = button(this, "btnClose", QStringLiteral("종료"));
    // Bar order: the keypad button comes before the carcass-number panel it fills.
    for (QWidget *w : {static_cast<QWidget *>(btnMpYmd), static_cast<QWidget *>(edtMpYmd),
                       static_cast<QWidget *>(btnSearch), static_cast<QWidget *>(SpeedButton1),
                       static_cast<QWidget *>(MeatNo_Panel), static_cast<QWidget *>(SpeedButton2),
                       static_cast<QWidget *>(btnStripList), static_cast<QWidget *>(btnClose)})
        top->addWidget(w);

    Rgrd = ListGrid::grid(this, "Rgrd",
                          QStringList{QStringLiteral("축종"), QStringLiteral("도축장명")} + ListGrid::carcassTitles() +
                              QStringList{QStringLiteral("Tag수"), QStringLiteral("coop"), QStringLiteral("mp_ymd"),
                                          QStringLiteral("mp_no"), QStringLiteral("nm_cost"), QStringLiteral("mp_seq"),
                                          QStringLiteral("개체식별번호"), QStringLiteral("LOT 번호")},
                          0);
    // The state column is filled but hidden. The key columns stay in the grid and are read back
    // from Orders, not from the cells.
    ListGrid::hideColumns(Rgrd, {C_State, C_Coop, C_MpYmd, C_MpNo, C_NmCost, C_MpSeq});

    // Only the tag number is shown. mp_seq and work_yn sit in hidden columns 1 and 2, which
    // Rgrd1Click and btnTagDeleteClick read.
    Rgrd1 = ListGrid::grid(this, "Rgrd1",
                           {QStringLiteral("TAG 번호"), QStringLiteral("mp_seq"), QStringLiteral("work_yn")}, 0);
    ListGrid::hideFrom(Rgrd1, 1);
    btnTagDelete = button(this, "btnTagDelete", QStringLiteral("TAG 자료삭제"));

    auto *left = new QWidget(this);
    auto *leftLay = new QVBoxLayout(left);
    leftLay->setContentsMargins(0, 0, 0, 0);
    leftLay->addWidget(Rgrd);
    auto *pages = new QHBoxLayout;
    const ListGrid::StepButtons steps =
        ListGrid::stepButtons(this, ListGrid::Steps::Pages, {40, TouchTarget},
                              {&btnFirst, &btnPre, &btnNext, &btnLast});
    // Each paging button takes a quarter of the grid's width.
    for (QPushButton *b : steps) {
        // With an Ignored horizontal policy the caption width does not count, so stretch factor 1
        // gives the four buttons equal shares.
        b->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
        pages->addWidget(b, 1);
    }
    leftLay->addLayout(pages);
    auto *right = new QWidget(this);
    auto *rightLay = new QVBoxLayout(right);
    rightLay->setContentsMargins(0, 0, 0, 0);
    rightLay->addWidget(Rgrd1);
    rightLay->addWidget(btnTagDelete);
    Splitter1 = new QSplitter(Qt::Horizontal, this);
    Splitter1->setObjectName(QStringLiteral("Splitter1"));
    Splitter1->addWidget(left);
    Splitter1->addWidget(right);
    // When the window grows, the order grid takes the extra width and the tag list keeps its size.
    Splitter1->setStretchFactor(0, 1);

    auto *lay = new QVBoxLayout(this);
    lay->addLayout(top);
    lay->addWidget(Splitter1, 1);

    connect(btnSearch, &QPushButton::clicked, this, &TfrmOrderF::btnSearchClick);
    // The guard keeps FormCreate's setDate from querying before the screen is first shown; after
    // that, each date change reloads.
    connect(edtMpYmd, &QDateEdit::dateChanged, this, [this] { if (m_firstShow.done()) btnSearchClick(); });
    // A header click picks the sort order; see RgrdColumnTitleClick.
    connect(Rgrd->horizontalHeader(), &QHeaderView::sectionClicked, this, &TfrmOrderF::RgrdColumnTitleClick);
    connect(Rgrd, &QTableWidget::cellClicked, this, [this] { RgrdClick(); });
    connect(Rgrd, &QTableWidget::cellDoubleClicked, this, [this] { RgrdDblClick(); });
    connect(Rgrd1, &QTableWidget::cellClicked, this, [this] { Rgrd1Click(); });
    connect(btnTagDelete, &QPushButton::clicked, this, &TfrmOrderF::btnTagDeleteClick);
    connect(SpeedButton1, &QPushButton::clicked, this, &TfrmOrderF::SpeedButton1Click);
    connect(SpeedButton2, &QPushButton::clicked, this, &TfrmOrderF::SpeedButton2Click);
    connect(btnStripList, &QPushButton::clicked, this, &TfrmOrderF::btnStripListClick);
    ListGrid::connectSteps({btnFirst, btnPre, btnNext, btnLast}, this, [this](int delta) { moveSelection(delta); });
    connect(btnClose, &QPushButton::clicked, this, &TfrmOrderF::btnCloseClick);
    // Only the first C_Tags + 1 columns are saved on resize. The hidden keys and the two trailing
    // columns get fixed widths in FormCreate.
    SaveColumnWidthsOnResize(Rgrd, LayoutKind, FirstColumns(C_Tags + 1));
    // A change to the tag column's width is stored through tagColumnResized.
    ListGrid::onWidthChange(Rgrd1, 0, this, [this] { tagColumnResized(); });
    connect(Splitter1, &QSplitter::splitterMoved, this, [this] { splitterMoved(); });

    // The screen's size inside the main form, so that the stored splitter position leaves the tag list the rest.
    resize(1016, 714);
    FormCreate();
    ScreenFit::touchSize(this);  // touch-sized fields for a gloved finger
}

TfrmOrderF::~TfrmOrderF()
{
    // The global is cleared only if it still points at this screen, so a newer screen that
    // registered itself is not wiped.
    if (frmOrderF == this)
        frmOrderF = nullptr;
}

void TfrmOrderF::FormCreate()
{
    Rgrd->setRowCount(0);
    edtMpYmd->setDate(QDate::currentDate());
    // Columns without a stored width: wide enough for their title and a typical value.
    Rgrd->setColumnWidth(15, 122);
    Rgrd->setColumnWidth(16, 127);
    // LayoutReady stays false while stored widths are applied, so the resize and splitter signals
    // they fire do not save half-applied values.
    LayoutReady = false;
    // Without Kalvor.ini the grids keep their built-in widths.
    ListGrid::loadWidths(Rgrd, LayoutKind, C_Tags);
    // GridWidths[10] is the order side of the splitter, and the tag side gets the rest but at
    // least 100. With width 1016, a stored 700 gives 700 and 316, and a stored 950 gives 950 and
    // 100.
    if (GridWidths[10] > 0)
        Splitter1->setSizes({GridWidths[10], qMax(100, width() - GridWidths[10])});
    if (GridWidths[11] > 0)
        Rgrd1->setColumnWidth(0, GridWidths[11]);
    LayoutReady = true;
}

void TfrmOrderF::showEvent(QShowEvent *e)
{
    QWidget::showEvent(e);
    // On the first show this runs the FormShow and FormActivate pair given to m_firstShow.
    m_firstShow.shown();
}

void TfrmOrderF::FormShow()
{
    // Each opening starts with the first sort key. The tag port is set up only when RFID use is
    // "Y".
    SortKey = 0;
    if (RfidUse == QLatin1String("Y"))
        TagPortSetting(*ComPortTAG);
}

void TfrmOrderF::FormActivate()
{
    // The hosting window is maximised before the orders load.
    if (parentWidget())
        parentWidget()->showMaximized();
    layoutButtons();
    btnSearchClick();
}

void TfrmOrderF::closeEvent(QCloseEvent *e)
{
    // The reader is stopped only if RFID is in use and the port is connected, but the port is
    // closed in every case.
    if (RfidUse == QLatin1String("Y") && ComPortTAG->Connected())
        RfidStop(*ComPortTAG);
    ComPortTAG->Close();
    e->accept();
}

void TfrmOrderF::btnCloseClick() { CloseScreenWindow(this); }

void TfrmOrderF::layoutButtons()
{
    // The paging buttons share the grid's width in the layout; the delete button spans the tag grid.
    btnTagDelete->setMinimumWidth(40);
}

void TfrmOrderF::btnSearchClick()
{
    // The row index is kept so that the same position is selected after the reload.
    const int keep = Rgrd->currentRow();
    Rgrd->setRowCount(0);
    Orders.clear();
    QList<WorkOrderRow> rows;
    QString err;
    const bool ok = LoadWorkOrders(Coop, edtMpYmd->date().toString(QStringLiteral("yyyyMMdd")), SortKey, &rows, &err);
    Orders = rows;
    // One more row than orders: the trailing blank row stands for "no order".
    Rgrd->setRowCount(int(Orders.size()) + 1);
    for (int r = 0; r < Orders.size(); ++r) {
        const WorkOrderRow &o = Orders[r];
        ListGrid::setRow(Rgrd, r,
                         QStringList{o.nm_livestock, o.butcher_name} +
                             ListGrid::carcassCells(o.meat_no, WorkState(o.work_qty, o.weg_item), o.grade_name,
                                                    o.ice_cd, o.cnt_item, o.weg_item, o.work_qty) +
                             QStringList{QString::number(o.tag_count), o.coop, o.mp_ymd, QString::number(o.mp_no),
                                         o.nm_cost, QString::number(o.mp_seq), o.class_cd, o.lot_ymd_no});
    }
    ListGrid::emptyRow(Rgrd, int(Orders.size()));
    // On failure the error is shown and the selection and tag list are not refreshed.
    if (!ok) {
        ShowDbError(QStringLiteral("0001"), err);
        return;
    }
    // The old index is clamped to the new row count. Row 5 with three orders selects row 3, the
    // blank row, and -1 selects row 0.
    Rgrd->setCurrentCell(qBound(0, keep, Rgrd->rowCount() - 1), 0);
    RgrdClick();
}

// Returns null for the blank row or no selection; callers test this before using an order.
const WorkOrderRow *TfrmOrderF::selectedOrder() const
{
    const int r = Rgrd->currentRow();
    return r >= 0 && r < Orders.size() ? &Orders[r] : nullptr;
}

void TfrmOrderF::RgrdClick()
{
    const int r = Rgrd->currentRow();
    const QTableWidgetItem *butcher = r >= 0 ? Rgrd->item(r, C_Butcher) : nullptr;
    const WorkOrderRow *o = selectedOrder();
    // A row with an empty slaughterhouse cell counts as no order. 발골내역 is disabled, and the tag
    // list and number panel keep their last contents.
    if (!butcher || butcher->text().isEmpty() || !o) {
        btnStripList->setEnabled(false);
        return;
    }
    MeatNo_Panel->setText(QString::number(o->meat_no));
    Rgrd1->setRowCount(0);
    QList<TagBinding> tags;
    QString err;
    const bool ok = LoadBindings(*o, &tags, &err);
    Rgrd1->setRowCount(int(tags.size()) + 1);
    for (int i = 0; i < tags.size(); ++i) {
        // Closed bindings (work_yn "Y") are drawn white on black so that they stand apart from
        // open ones.
        const bool closed = tags[i].work_yn == QLatin1String("Y");
        const QStringList texts = {tags[i].tag_no, QString::number(tags[i].mp_seq), tags[i].work_yn};
        for (int c = 0; c < 3; ++c) {
            QTableWidgetItem *it = cell(texts[c]);
            it->setForeground(closed ? Qt::white : Qt::black);
            it->setBackground(closed ? Qt::black : Qt::white);
            Rgrd1->setItem(i, c, it);
        }
    }
    ListGrid::emptyRow(Rgrd1, int(tags.size()));
    // 발골내역 is still enabled after a failed binding load, because the order itself is valid.
    if (!ok)
        ShowDbError(QStringLiteral("0001"), err);
    btnStripList->setEnabled(true);
    // The trailing blank tag row is selected, so the delete button starts disabled.
    Rgrd1->setCurrentCell(int(tags.size()), 0);
    Rgrd1Click();
}

void TfrmOrderF::Rgrd1Click()
{
    const int r = Rgrd1->currentRow();
    const QTableWidgetItem *tag = r >= 0 ? Rgrd1->item(r, 0) : nullptr;
    const QTableWidgetItem *yn = r >= 0 ? Rgrd1->item(r, 2) : nullptr;
    // Only a non-blank tag that is still open ("N") can be deleted.
    btnTagDelete->setEnabled(tag && !tag->text().trimmed().isEmpty() && yn && yn->text() == QLatin1String("N"));
}

void TfrmOrderF::ComPortTAGRxChar()
{
    // A read is bound only when a real order row is current and the tag is exactly 13 characters;
    // other reads are dropped without a message.
    RfidPortRxChar(*ComPortTAG, [this](const QString &tag) {
        const int r = Rgrd->currentRow();
        const QTableWidgetItem *kind = r >= 0 ? Rgrd->item(r, C_Livestock) : nullptr;
        if (kind && !kind->text().trimmed().isEmpty() && tag.size() == 13)
            BindTag(tag);
    });
}

void TfrmOrderF::BindTag(const QString &tagNo)
{
    const WorkOrderRow *o = selectedOrder();
    if (!o)
        return;
    // The order is copied and its coop is replaced with this station's Coop before binding.
    WorkOrderRow order = *o;
    order.coop = Coop;
    QString err;
    switch (BindTagToOrder(order, tagNo, UserId, &err)) {
    // A tag that is still open elsewhere is ignored, and nothing on screen changes.
    case BindResult::TagStillOpen:
        return;
    case BindResult::Failed:
        ShowMsg(QStringLiteral("지시작업 항목을 수신하는 중 오류가 발생 하였습니다."), Qt::black, err, Qt::black);
        return;
    case BindResult::Bound:
        // The reload updates the tag count and tag list and keeps the current row.
        btnSearchClick();
        return;
    }
}

void TfrmOrderF::btnTagDeleteClick()
{
    const int r = Rgrd1->currentRow();
    const QTableWidgetItem *tag = r >= 0 ? Rgrd1->item(r, 0) : nullptr;
    const WorkOrderRow *o = selectedOrder();
    if (!tag || tag->text().trimmed().isEmpty() || !o)
        return;
    if (!AskYesNo(QStringLiteral("발행한 TAG번호를 취소하시겠습니까 ?")))
        return;
    QString err;
    // The binding's sequence comes from hidden column 1 of the tag grid.
    if (!CancelBinding(*o, Rgrd1->item(r, 1)->text().toInt(), tag->text(), UserId, &err)) {
        ShowMsg(QStringLiteral("TAG자료 Update중 오류가 발생 하였습니다."), Qt::black, err, Qt::black);
        return;
    }
    btnSearchClick();
}

void TfrmOrderF::RgrdDblClick()
{
    // The reload runs first, so the checks below use current figures for the same row position.
    btnSearchClick();
    const WorkOrderRow *sel = selectedOrder();
    const QTableWidgetItem *kind = Rgrd->item(Rgrd->currentRow(), C_Livestock);
    // Deletion needs a real order, work line "1" and no worked weight above zero; otherwise a
    // double-click only reloads.
    if (!sel || !kind || kind->text().trimmed().isEmpty() || WorkLine != QLatin1String("1")
        || sel->work_qty > Weight())
        return;
    const WorkOrderRow order = *sel;
    // The office password is asked before the yes/no question, and either refusal ends without a
    // change.
    if (!OfficePasswordCheck(QStringLiteral("작업지시삭제")))
        return;
    if (!AskYesNo(QStringLiteral("정말로 삭제하시겠습니까 ?")))
        return;
    bool deleted = false;
    QString err;
    if (!DeleteWorkOrder(order, UserId, &deleted, &err)) {
        ShowDbError(QStringLiteral("0009"), err);
        return;
    }
    btnSearchClick();
}

void TfrmOrderF::RgrdColumnTitleClick(int logicalColumn)
{
    // The sort key is the clicked column's place among visible columns. Clicking C_Grade (4)
    // counts columns 0, 1 and 2, since C_State is hidden, giving SortKey 3.
    int position = 0;
    for (int c = 0; c < logicalColumn; ++c)
        if (!Rgrd->isColumnHidden(c))
            ++position;
    // Hidden columns and positions at or beyond WorkOrderSortKeys leave the sort unchanged.
    if (Rgrd->isColumnHidden(logicalColumn) || position >= WorkOrderSortKeys)
        return;
    SortKey = position;
    btnSearchClick();
}

void TfrmOrderF::moveSelection(int delta)
{
    const int last = int(Orders.size()) - 1;
    if (last < 0)
        return;
    // The move is clamped to the last order, never onto the blank row. Row 2 with delta -5 goes to
    // row 0.
    const int r = qBound(0, Rgrd->currentRow() + delta, last);
    Rgrd->setCurrentCell(r, 0);
    RgrdClick();
}


void TfrmOrderF::SpeedButton1Click()
{
    const QString r = RunKeypad(this);
    // An empty or "Cancel" keypad result leaves the panel and the selection unchanged.
    if (r.isEmpty() || r == QLatin1String("Cancel"))
        return;
    MeatNo_Panel->setText(r);
    SelectCarcassByNo();
}

void TfrmOrderF::SelectCarcassByNo()
{
    bool ok = false;
    // A non-numeric panel does nothing. A number with no match leaves the selection where it was,
    // though the panel shows the typed number.
    const int no = MeatNo_Panel->text().trimmed().toInt(&ok);
    if (!ok)
        return;
    // The loop does not stop at a match, so each match loads its bindings and the last one stays
    // selected.
    for (int r = 0; r < Orders.size(); ++r) {
        if (Orders[r].meat_no == no) {
            Rgrd->setCurrentCell(r, 0);
            RgrdClick();
        }
    }
}

void TfrmOrderF::SpeedButton2Click()
{
    ReopenTagPort(*ComPortTAG);
}

void TfrmOrderF::btnStripListClick()
{
    const WorkOrderRow *o = selectedOrder();
    if (!o)
        return;
    // Only date, number and carcass number are set; the named screen reads them from CurrentOrder.
    CurrentOrder.mp_ymd = o->mp_ymd;
    CurrentOrder.mp_no = o->mp_no;
    CurrentOrder.meat_no = o->meat_no;
    Q_EMIT openScreen(QStringLiteral("Strip_List"));
}

void TfrmOrderF::tagColumnResized()
{
    // Widths applied during FormCreate are not written back.
    if (!LayoutReady)
        return;
    GridWidths[11] = Rgrd1->columnWidth(0);
    SaveGridLayout(LayoutKind);
}

void TfrmOrderF::splitterMoved()
{
    // Buttons are laid out on every move, even while LayoutReady is false; only the saving waits
    // for it.
    layoutButtons();
    if (!LayoutReady)
        return;
    GridWidths[10] = Splitter1->sizes().value(0);
    SaveGridLayout(LayoutKind);
}
