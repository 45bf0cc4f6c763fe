/*
 * Builds the shipping screen for either trade and keeps its list of booked rows in step with the
 * database. The constructor lays out the scan field and list on the left and the date, batch, view
 * and office controls on the right, wires every signal, and restores the stored column widths. On
 * the first show m_firstShow runs FormShow, which reads the list and starts a batch; date changes
 * reload only after that. RefreshGrid rebuilds the grid from ReadShipList and leaves one empty row
 * after the data rows, with m_rows counting only the data rows. Each row's sale numbers live in
 * its C_SaleNo cell's user data, where rowSaleNos and selection read them for office changes;
 * LayoutReady stops column widths being saved while the grid is rebuilt.
 */
#include "packing/WholeSaleForm.h"
#include "packing/WholeSaleFormSupport.h"
#include "common/ClosingQuestion.h"
#include "common/DMF.h"
#include "common/GridCells.h"
#include "common/GridLayout.h"
#include "common/MPLIB.h"
#include "common/ScanEntry.h"
#include "common/ScreenFit.h"
#include "common/Shell.h"
#include "common/TouchPanel.h"
#include "common/TouchWidgets.h"
#include "packing/PackingControls.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QVBoxLayout>

using GridCells::cell;
using PackingControls::button;
using PackingControls::check;
using namespace WholeSaleFormSupport;

namespace {
const int Layout = 7;  // "도매": columns 1-7
// The key under which this screen's widths are loaded and saved. Only these columns have stored
// widths; columns 0, 15 and 16 get fixed widths in the constructor.
const QList<int> StoredColumns = {1, 2, 3, 4, 5, 6, 7};
// The minimum height that inputs, captions and buttons share, so every row stays touch-sized.
const int H = PackingControls::Touch;

// A raised panel that acts as a button.
TouchPanel *panel(QWidget *owner, const char *name, const QString &caption)
{
    return PackingControls::panel(owner, name, caption, true, 60);
}

QRadioButton *radio(QWidget *owner, const char *name, const QString &caption)
{
    auto *r = new TouchRadioButton(caption, owner);
    r->setObjectName(QLatin1String(name));
    // Without focus a tap on the radio button leaves keyboard focus in the barcode field, where
    // scans arrive.
    r->setFocusPolicy(Qt::NoFocus);
    r->setMinimumHeight(H);
    return r;
}
}

TWholeSaleForm::TWholeSaleForm(ShipTrade trade, QWidget *owner) : QWidget(owner), m_trade(trade)
{
    const bool mil = military();
    // The object name and title follow the trade; several widgets below also take trade-dependent
    // names, e.g. WorkNoView is CheckBox3 on the military screen and CheckBox2 on the general one.
    setObjectName(mil ? QStringLiteral("frmSoldier_WholeSale") : QStringLiteral("frmGeneral_WholeSale"));
    setWindowTitle(mil ? QStringLiteral("군납출고") : QStringLiteral("일반출고"));
    setFont(StationFont(16));

    // Left: scan field and customer, the list, the bottom bar.
    auto *scanRow = new QHBoxLayout;
    auto *barcodeCaption = new QLabel(QStringLiteral("바코드"), this);
    barcodeCaption->setMinimumHeight(H);
    edtBarcd = new QLineEdit(this);
    edtBarcd->setObjectName(QStringLiteral("edtBarcd"));
    edtBarcd->setMinimumHeight(H);
    // ScanEntry watches the barcode field; its scanned signal, connected below, hands each scan to
    // edtBarcdKeyDown.
    BarcdScan = new ScanEntry(edtBarcd);
    Panel7 = panel(this, "Panel7", QStringLiteral("거래처명"));
    Panel7->setMinimumWidth(100);
    edtcust_nm = new QLineEdit(this);
    edtcust_nm->setObjectName(QStringLiteral("edtcust_nm"));
    edtcust_nm->setMinimumHeight(H);
    // The form filters this field's keys so that Return or Enter runs the customer search in
    // edtcust_nmKeyPress instead of reaching the line edit.
    edtcust_nm->installEventFilter(this);
    scanRow->addWidget(barcodeCaption);
    scanRow->addWidget(edtBarcd, 3);
    scanRow->addWidget(Panel7);
    scanRow->addWidget(edtcust_nm, 2);

    Rgrd = new QTableWidget(0, C_Columns, this);
    Rgrd->setObjectName(QStringLiteral("Rgrd"));
    // The titles follow the Col enum, one per column up to C_Columns.
    Rgrd->setHorizontalHeaderLabels(
        {QStringLiteral("품종"), QStringLiteral("품목"), QStringLiteral("등급"), QStringLiteral("거래처"),
         QStringLiteral("구분"), QStringLiteral("중량"), QStringLiteral("갯수"), QStringLiteral("전송구분"),
         QStringLiteral("coop"), QStringLiteral("sale_ymd"), QStringLiteral("sale_no"), QStringLiteral("barcode"),
         QStringLiteral("pre_barcode"), QStringLiteral("cust_cd"), QStringLiteral("item_cd"), QStringLiteral("번호"),
         QStringLiteral("전송")});
    // Columns C_TransKind to C_ItemCd keep the row's keys (plant, date, sale number, barcode,
    // customer, item) in the grid without showing them.
    for (int c = C_TransKind; c <= C_ItemCd; ++c)
        Rgrd->setColumnHidden(c, true);
    Rgrd->setSelectionBehavior(QAbstractItemView::SelectRows);
    // One row at a time: an office change acts on the current row's shipments unless its "all" box
    // is ticked.
    Rgrd->setSelectionMode(QAbstractItemView::SingleSelection);
    Rgrd->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Tapping the list must not pull focus away from the barcode field.
    Rgrd->setFocusPolicy(Qt::NoFocus);
    Rgrd->verticalHeader()->hide();
    Rgrd->verticalHeader()->setDefaultSectionSize(34);

    Disp_Panel = new QWidget(this);
    Disp_Panel->setObjectName(QStringLiteral("Disp_Panel"));
    auto *disp = new QHBoxLayout(Disp_Panel);
    disp->setContentsMargins(0, 0, 0, 0);
    // The progress bar and its counter are filled by setProgress; the panel that holds them starts
    // hidden.
    ProgressBar1 = new QProgressBar(Disp_Panel);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setMinimumHeight(30);
    Label2 = new QLabel(Disp_Panel);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setMinimumWidth(106);
    disp->addWidget(ProgressBar1, 1);
    disp->addSpacing(6);
    disp->addWidget(Label2);
    Disp_Panel->hide();

    Panel3 = new QWidget(this);
    Panel3->setObjectName(QStringLiteral("Panel3"));
    auto *bottom = new QHBoxLayout(Panel3);
    bottom->setContentsMargins(0, 0, 0, 0);
    btnFirst = button(Panel3, "btnFirst", QStringLiteral("▲▲"));
    btnPre = button(Panel3, "btnPre", QStringLiteral("▲"));
    btnNext = button(Panel3, "btnNext", QStringLiteral("▼"));
    btnLast = button(Panel3, "btnLast", QStringLiteral("▼▼"));
    for (QPushButton *b : {btnFirst, btnPre, btnNext, btnLast})
        bottom->addWidget(b);
    bottom->addStretch(1);
    auto *totalCaption = new QLabel(QStringLiteral("총출고중량"), Panel3);
    // Shows the total weight that setTotal formats.
    Panel4 = new QLabel(Panel3);
    Panel4->setObjectName(QStringLiteral("Panel4"));
    Panel4->setMinimumSize(130, H);
    Panel4->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Panel4->setFrameShape(QFrame::Panel);
    Panel4->setFrameShadow(QFrame::Sunken);
    Panel4->setStyleSheet(QStringLiteral("background: white;"));
    bottom->addWidget(totalCaption);
    bottom->addWidget(Panel4);

    auto *left = new QVBoxLayout;
    left->addLayout(scanRow);
    left->addWidget(Rgrd, 1);
    left->addWidget(Disp_Panel);
    left->addWidget(Panel3);

    // Right: date, batch, replay, views, office functions, buttons.
    auto *right = new QVBoxLayout;
    right->setSpacing(3);
    auto *dateRow = new QHBoxLayout;
    auto *dateCaption = new QLabel(QStringLiteral("작업일자"), this);
    edtMpYmd = new QDateEdit(QDate::currentDate(), this);
    edtMpYmd->setObjectName(QStringLiteral("edtMpYmd"));
    edtMpYmd->setCalendarPopup(true);
    edtMpYmd->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    edtMpYmd->setMinimumHeight(H);
    dateRow->addWidget(dateCaption);
    dateRow->addWidget(edtMpYmd, 1);
    right->addLayout(dateRow);

    auto *batchRow = new QHBoxLayout;
    Panel10 = panel(this, "Panel10", QStringLiteral("번호"));
    // Starts as "0", which shownWorkNo reads as 0; it falls back to 1 only for text that is not a
    // number.
    work_no_panel = new QLabel(QStringLiteral("0"), this);
    work_no_panel->setObjectName(QStringLiteral("work_no_panel"));
    work_no_panel->setMinimumSize(60, H);
    work_no_panel->setAlignment(Qt::AlignCenter);
    work_no_panel->setFrameShape(QFrame::Panel);
    work_no_panel->setFrameShadow(QFrame::Sunken);
    work_no_panel->setStyleSheet(QStringLiteral("background: white;"));
    btnFile_Open = button(this, "btnFile_Open", QStringLiteral("Text 파일열기"));
    batchRow->addWidget(Panel10);
    batchRow->addWidget(work_no_panel);
    batchRow->addWidget(btnFile_Open, 1);
    right->addLayout(batchRow);

    auto *viewRow = new QHBoxLayout;
    TotalHap = check(this, "TotalHap", QStringLiteral("합산"));
    WorkNoView = check(this, mil ? "CheckBox3" : "CheckBox2", QStringLiteral("작업번호보기"));
    viewRow->addWidget(TotalHap);
    viewRow->addWidget(WorkNoView);
    // Warehouse exists only on the military screen and stays nullptr otherwise, so every use tests
    // it first.
    if (mil) {
        Warehouse = check(this, "CheckBox1", QStringLiteral("창고"));
        viewRow->addWidget(Warehouse);
    }
    right->addLayout(viewRow);

    Panel9 = new QWidget(this);
    Panel9->setObjectName(QStringLiteral("Panel9"));
    auto *p9 = new QHBoxLayout(Panel9);
    p9->setContentsMargins(0, 0, 0, 0);
    cust_Change = button(Panel9, "cust_Change", QStringLiteral("거래처수정"));
    All_Cust = check(Panel9, "All_Cust", QStringLiteral("모든거래처"));
    p9->addWidget(cust_Change, 1);
    p9->addWidget(All_Cust);
    right->addWidget(Panel9);

    Panel11 = new QWidget(this);
    Panel11->setObjectName(QStringLiteral("Panel11"));
    auto *p11 = new QGridLayout(Panel11);
    p11->setContentsMargins(0, 0, 0, 0);
    p11->setSpacing(3);
    Renumber = check(Panel11, mil ? "CheckBox2" : "CheckBox1", QStringLiteral("번호변경"));
    CheckBox4 = check(Panel11, "CheckBox4", QStringLiteral("전체"));
    Source_Panel = panel(Panel11, "Source_Panel", QStringLiteral("0"));
    Target_Panel = panel(Panel11, "Target_Panel", QStringLiteral("0"));
    SpeedButton1 = button(Panel11, "SpeedButton1", QStringLiteral("저  장"));
    auto *arrow = new QLabel(QStringLiteral("→"), Panel11);
    arrow->setAlignment(Qt::AlignCenter);
    p11->addWidget(Renumber, 0, 0, 1, 2);
    p11->addWidget(CheckBox4, 0, 2);
    p11->addWidget(Source_Panel, 1, 0);
    p11->addWidget(arrow, 1, 1);
    p11->addWidget(Target_Panel, 1, 2);
    // The save button spans both rows of the renumbering panel.
    p11->addWidget(SpeedButton1, 0, 3, 2, 1);
    right->addWidget(Panel11);

    GroupBox1 = new QGroupBox(QStringLiteral("전송상태변경"), this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    auto *g1 = new QGridLayout(GroupBox1);
    g1->setContentsMargins(4, 2, 4, 2);
    g1->setSpacing(3);
    CheckBox6 = check(GroupBox1, "CheckBox6", QStringLiteral("같은번호"));
    btnTrans_Before = radio(GroupBox1, "btnTrans_Before", QStringLiteral("전송전"));
    btnTrans_After = radio(GroupBox1, "btnTrans_After", QStringLiteral("전송후"));
    // Exactly one of the two states is always selected, "전송전" to begin with.
    btnTrans_Before->setChecked(true);
    TransSave = button(GroupBox1, mil ? "btnTrans_Save" : "SpeedButton2", QStringLiteral("저 장"));
    g1->addWidget(CheckBox6, 0, 0, 1, 2);
    g1->addWidget(TransSave, 0, 2);
    g1->addWidget(btnTrans_Before, 1, 0);
    g1->addWidget(btnTrans_After, 1, 1);
    right->addWidget(GroupBox1);
    right->addStretch(1);

    auto *buttons = new QGridLayout;
    buttons->setSpacing(3);
    Excel_Out = button(this, "Excel_Out", QStringLiteral("엑셀출력"));
    btnCancel = button(this, "btnCancel", QStringLiteral("취소"));
    btnTotCancel = button(this, "btnTotCancel", QStringLiteral("전체취소"));
    btnClose = button(this, "btnClose", QStringLiteral("종료"));
    buttons->addWidget(Excel_Out, 0, 0);
    buttons->addWidget(btnCancel, 0, 1);
    buttons->addWidget(btnTotCancel, 1, 0);
    buttons->addWidget(btnClose, 1, 1);
    right->addLayout(buttons);

    auto *rightBox = new QWidget(this);
    rightBox->setLayout(right);
    rightBox->setFixedWidth(330);
    right->setContentsMargins(0, 0, 0, 0);

    auto *lay = new QHBoxLayout(this);
    lay->setContentsMargins(4, 4, 4, 4);
    lay->addLayout(left, 1);
    lay->addWidget(rightBox);
    ScreenFit::touchSize(this);

    // RefreshGrid enables Excel_Out, btnCancel and btnTotCancel again according to the rows it
    // lists.
    cust_Change->setEnabled(false);
    All_Cust->setEnabled(false);
    Excel_Out->setEnabled(false);
    btnCancel->setEnabled(false);
    btnTotCancel->setEnabled(false);

    connect(BarcdScan, &ScanEntry::scanned, this, &TWholeSaleForm::edtBarcdKeyDown);
    connect(edtMpYmd, &QDateEdit::dateChanged, this, [this] {
        // Date changes before the first show are ignored, so the list is not read before FormShow
        // reads it.
        if (m_firstShow.done())
            edtMpYmdChange();
    });
    connect(Panel7, &TouchPanel::clicked, this, &TWholeSaleForm::Panel7Click);
    connect(Panel10, &TouchPanel::clicked, this, &TWholeSaleForm::Panel10Click);
    // The lambda drops the row and column that cellClicked passes, since RgrdClick takes none.
    connect(Rgrd, &QTableWidget::cellClicked, this, [this] { RgrdClick(); });
    connect(btnCancel, &QPushButton::clicked, this, &TWholeSaleForm::btnCancelClick);
    // Both view boxes reload the list through the same handler.
    connect(TotalHap, &QCheckBox::clicked, this, &TWholeSaleForm::CheckBox3Click);
    connect(WorkNoView, &QCheckBox::clicked, this, &TWholeSaleForm::CheckBox3Click);
    if (Warehouse)
        connect(Warehouse, &QCheckBox::clicked, this, &TWholeSaleForm::CheckBox1Click);
    connect(btnFirst, &QPushButton::clicked, this, &TWholeSaleForm::btnFirstClick);
    connect(btnPre, &QPushButton::clicked, this, &TWholeSaleForm::btnPreClick);
    connect(btnNext, &QPushButton::clicked, this, &TWholeSaleForm::btnNextClick);
    connect(btnLast, &QPushButton::clicked, this, &TWholeSaleForm::btnLastClick);
    connect(btnClose, &QPushButton::clicked, this, &TWholeSaleForm::btnCloseClick);
    connect(Excel_Out, &QPushButton::clicked, this, &TWholeSaleForm::Excel_OutClick);
    connect(cust_Change, &QPushButton::clicked, this, &TWholeSaleForm::cust_ChangeClick);
    connect(All_Cust, &QCheckBox::clicked, this, &TWholeSaleForm::All_CustClick);
    connect(Source_Panel, &TouchPanel::clicked, this, &TWholeSaleForm::Source_PanelClick);
    connect(Target_Panel, &TouchPanel::clicked, this, &TWholeSaleForm::Target_PanelClick);
    connect(SpeedButton1, &QPushButton::clicked, this, &TWholeSaleForm::SpeedButton1Click);
    connect(TransSave, &QPushButton::clicked, this, &TWholeSaleForm::btnTrans_SaveClick);
    connect(btnTotCancel, &QPushButton::clicked, this, &TWholeSaleForm::btnTotCancelClick);
    connect(btnFile_Open, &QPushButton::clicked, this, &TWholeSaleForm::btnFile_OpenClick);
    // Resizing a stored column calls RgrdColumnWidthChange, which saves only while LayoutReady is
    // true.
    OnColumnResize(Rgrd, StoredColumns, this, [this] { RgrdColumnWidthChange(); });

    // The grid starts with the single empty row that a scan fills.
    appendEmptyRow();
    setTotal(Weight());

    // FormCreate: the column widths of the list.
    LayoutReady = false;
    // Columns without a stored width: wide enough for their title and a typical value.
    Rgrd->setColumnWidth(0, 42);
    Rgrd->setColumnWidth(15, 45);
    Rgrd->setColumnWidth(16, 61);
    // Stored widths are loaded and then applied over the defaults, so a stored width wins.
    LoadGridLayout(Layout);
    ApplyColumnWidths(Rgrd, StoredColumns);
    LayoutReady = true;
}

TWholeSaleForm::~TWholeSaleForm() = default;

// --- Opening ------------------------------------------------------------------------------------------------

void TWholeSaleForm::showEvent(QShowEvent *e)
{
    QWidget::showEvent(e);
    // m_firstShow was built with FormShow as its action; the date handler tests m_firstShow.done()
    // before reloading.
    m_firstShow.shown();
}

void TWholeSaleForm::FormShow()
{
    // The list is read before newBatch takes a work number for the scans to come.
    RefreshGrid();
    newBatch();
    // WorkLine is compared as text, not as a number.
    if (military() && WorkLine.compare(QLatin1String("9")) > 0)
        Panel11->hide();
    focusBarcode();
}

void TWholeSaleForm::btnCloseClick() { CloseScreenWindow(this); }

void TWholeSaleForm::RgrdColumnWidthChange()
{
    // While the constructor or RefreshGrid sets widths, the stored widths are left alone.
    if (!LayoutReady)
        return;
    SaveColumnWidths(Rgrd, Layout, StoredColumns);
}

bool TWholeSaleForm::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == edtcust_nm && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        // Only Return and Enter in the customer field are consumed; every other key goes on to the
        // line edit.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            edtcust_nmKeyPress();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// --- Small helpers ------------------------------------------------------------------------------------------

QString TWholeSaleForm::workYmd() const { return edtMpYmd->date().toString(QStringLiteral("yyyyMMdd")); }

int TWholeSaleForm::shownWorkNo() const
{
    bool ok = false;
    const int n = work_no_panel->text().trimmed().toInt(&ok);
    // "12" gives 12; empty or non-numeric text gives 1.
    return ok ? n : 1;
}

bool TWholeSaleForm::isSummed() const { return TotalHap->isChecked(); }

void TWholeSaleForm::focusBarcode() { edtBarcd->setFocus(); }

QList<int> TWholeSaleForm::rowSaleNos(int row) const
{
    QList<int> out;
    // Row -1 (no current row) and the empty last row at index m_rows give an empty list.
    if (row < 0 || row >= m_rows)
        return out;
    // Read from the user data fillRow stores, not from the cell text, because a summed row stands
    // for several shipments.
    if (const QTableWidgetItem *it = Rgrd->item(row, C_SaleNo))
        for (const QVariant &v : it->data(Qt::UserRole).toList())
            out << v.toInt();
    return out;
}

void TWholeSaleForm::setTotal(Weight w)
{
    m_total = w;
    // Pads to seven characters: 1234.5 kg shows " 1234.50".
    Panel4->setText(QString::asprintf("%7.2f", w.kg()));
}

void TWholeSaleForm::appendEmptyRow()
{
    const int row = Rgrd->rowCount();
    Rgrd->insertRow(row);
    for (int c = 0; c < C_Columns; ++c)
        Rgrd->setItem(row, c, cell(QString()));
}

void TWholeSaleForm::fillRow(int row, const ShipRow &r, bool transColumn)
{
    // Only the military screen has Warehouse; ShownWeight decides the cut for each trade.
    const Weight shown = ShownWeight(m_trade, Warehouse && Warehouse->isChecked(), r.weight);
    // One text per column in Col order: C_TransKind stays empty, and C_Trans shows "전송후" for a
    // trimmed trans_yn of "Y", "전송전" otherwise, only when transColumn is set (the detail view).
    const QStringList texts = {r.pumNm, r.itemNm, r.gradeNm, r.custNm, r.iceNm, WeightCell(shown),
                               QString::number(r.count), QString(), r.coop, r.saleYmd, QString::number(r.saleNo),
                               r.barcode, r.preBarcode, r.custCd, r.itemCd, QString::number(r.workNo),
                               transColumn ? (r.transYn.trimmed() == QLatin1String("Y") ? QStringLiteral("전송후")
                                                                                         : QStringLiteral("전송전"))
                                           : QString()};
    // The row's cells are kept where there are some (the empty last row that a scan fills).
    for (int c = 0; c < C_Columns; ++c) {
        if (QTableWidgetItem *it = Rgrd->item(row, c))
            it->setText(texts[c]);
        else
            Rgrd->setItem(row, c, cell(texts[c]));
    }
    QVariantList nos;
    for (int n : r.saleNos)
        nos << n;
    // Every cell exists after the loop above, so item() returns a cell here.
    Rgrd->item(row, C_SaleNo)->setData(Qt::UserRole, nos);
    // The stored weight in grams is kept beside the shown, possibly cut, text.
    Rgrd->item(row, C_Weight)->setData(Qt::UserRole, QVariant::fromValue(r.weight.grams()));
}

void TWholeSaleForm::setProgress(int position, int count)
{
    ProgressBar1->setValue(position);
    // position is zero-based and the counter one-based: position 0 of 25 shows "  1/ 25".
    Label2->setText(QString::asprintf("%3d/%3d", position + 1, count));
    // Drawn now rather than at the next event-loop pass, so the counter moves while the caller
    // keeps working.
    Label2->repaint();
    ProgressBar1->repaint();
}

void TWholeSaleForm::reloadKeeping()
{
    const int row = Rgrd->currentRow();
    // RefreshGrid moves the general screen to the empty last row; the row index, not the same
    // shipment, is restored afterwards if it still exists.
    RefreshGrid();
    if (row >= 0 && row < Rgrd->rowCount())
        Rgrd->setCurrentCell(row, 0);
    focusBarcode();
}

bool TWholeSaleForm::selection(const QCheckBox *all, ShipSelection &sel)
{
    if (all->isChecked())
        return true;
    sel = rowSaleNos(Rgrd->currentRow());
    // Empty when there is no current row or it is the empty last row; the change is then not made.
    if (sel->isEmpty()) {
        focusBarcode();
        return false;
    }
    return true;
}

void TWholeSaleForm::finishChange(const ChangeOutcome &out)
{
    // Only a refusal is shown; the list is read again either way so the screen matches what the
    // database holds.
    if (!out.ok)
        ShowMsg(out.line1, Qt::black, out.line2);
    reloadKeeping();
}

// --- The list -----------------------------------------------------------------------------------------------

void TWholeSaleForm::RefreshGrid()
{
    const int remembered = Rgrd->currentRow();
    // Widths are not saved while the grid is rebuilt.
    LayoutReady = false;
    Rgrd->setRowCount(0);
    m_rows = 0;
    appendEmptyRow();
    Weight total;
    ShipListQuery q;
    q.saleYmd = workYmd();
    if (WorkNoView->isChecked())
        q.workNo = toInt0(work_no_panel->text());
    q.summed = isSummed();
    q.warehouse = Warehouse && Warehouse->isChecked();
    QList<ShipRow> rows;
    QString err;
    // A failed read still leaves the grid rebuilt and the buttons set; its error is shown last.
    const bool ok = ReadShipList(Db::connection(), context(), q, rows, &err);
    // One row more than the data: the last gets fresh empty cells below, ready for the next scan.
    Rgrd->setRowCount(int(rows.size()) + 1);
    for (int i = 0; i < rows.size(); ++i) {
        fillRow(i, rows[i], !q.summed);
        // The total adds the weights as shown, so with "창고" it sums the cut values, not the stored
        // ones.
        total += ShownWeight(m_trade, q.warehouse, rows[i].weight);
    }
    for (int c = 0; c < C_Columns; ++c)
        Rgrd->setItem(int(rows.size()), c, cell(QString()));
    m_rows = int(rows.size());
    LayoutReady = true;
    setTotal(total);
    // The military screen keeps the previous row index when it still exists; otherwise the empty
    // last row becomes current.
    if (military() && remembered >= 0 && remembered < Rgrd->rowCount())
        Rgrd->setCurrentCell(remembered, 0);
    else
        Rgrd->setCurrentCell(m_rows, 0);
    Excel_Out->setEnabled(m_rows > 0);
    // Cancelling is off in the summed view; "전체취소" also needs the list limited to one work number.
    btnCancel->setEnabled(m_rows > 0 && !q.summed);
    btnTotCancel->setEnabled(m_rows > 0 && !q.summed && WorkNoView->isChecked());
    if (!ok)
        ShowDbError(QStringLiteral("0001"), err);
}

void TWholeSaleForm::edtMpYmdChange() { RefreshGrid(); }

void TWholeSaleForm::CheckBox3Click()
{
    RefreshGrid();
    focusBarcode();
}

void TWholeSaleForm::CheckBox1Click() { focusBarcode(); }

void TWholeSaleForm::page(int by)
{
    if (m_rows == 0)
        return;
    // Clamped to the data rows: from row 3, a jump of -10 lands on 0; from the empty last row
    // (m_rows), +1 goes to m_rows - 1.
    const int row = qBound(0, Rgrd->currentRow() + by, m_rows - 1);
    Rgrd->setCurrentCell(row, 0);
    // Only the general screen returns focus to the barcode field after paging.
    if (!military())
        focusBarcode();
}

// The double arrows move ten rows, the single ones one.
void TWholeSaleForm::btnFirstClick() { page(-10); }
void TWholeSaleForm::btnPreClick() { page(-1); }
void TWholeSaleForm::btnNextClick() { page(1); }
void TWholeSaleForm::btnLastClick() { page(10); }
