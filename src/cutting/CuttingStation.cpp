/*
 * Builds and drives one cutting-station screen for the imported, domestic or rib station. The
 * Station given to the constructor picks the grid's titles and column count, the shown columns,
 * the object name, the popup caller number and which controls appear. The constructor lays out the
 * top bar, the paged order grid and the side panel of weights, devices and save. It connects the
 * scale and tag port and registers the form as the item-list popup target of its caller. FormShow
 * sets up the storage kind, the production-order check and the ports. FormActivate reads the
 * tolerance, fills the grid and restores the pinned row. Closing asks first (except on the rib
 * station), then FormClose releases the devices and the registration.
 */
#include "cutting/CuttingStation.h"
#include "common/ListGrid.h"
#include "cutting/CuttingStationSupport.h"
#include "common/DMF.h"
#include "common/Dialogs.h"
#include "common/ExcelOut.h"
#include "common/GradBtn.h"
#include "common/GridCells.h"
#include "common/GridLayout.h"
#include "common/ItemSettings.h"
#include "common/MPLIB.h"
#include "common/RfidTag.h"
#include "common/ScanEntry.h"
#include "common/ScreenFit.h"
#include "common/Shell.h"
#include "common/TouchPanel.h"
#include "common/TouchWidgets.h"
#include "deboning/StationDevices.h"
#include "platform/Database.h"
#include "platform/SerialPort.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace {
// The 25 common titles fill indices 0 to 24. Imported adds one title (26), domestic adds four
// (29), and rib renames title 13 and adds one (26). These totals must match ColumnCount in the
// constructor.
QStringList titlesOf(CutStation station)
{
    QStringList t;
    for (const char *c : {"축종", "품명", "작업여부", "등급", "구분", "수량", "중량", "작업중량", "작업라인", "coop",
                          "mp_ymd", "mp_no", "grade", "class_cd", "butcher_nm", "gakong_nm", "buy_cust_nm", "item_cd",
                          "ice_cd", "work_yn", "pum_cd", "nm_cost", "bal_ymd", "trans_itemcd", "mp_seq"})
        t << QString::fromUtf8(c);
    switch (station) {
    case CutStation::Imported:
        t << QStringLiteral("수입유통식별번호");
        break;
    case CutStation::Domestic:
        t << QStringLiteral("LOT 번호") << QStringLiteral("cust_cd") << QStringLiteral("공판장갯수")
          << QStringLiteral("공판장명");
        break;
    case CutStation::Rib:
        // On the rib station, column 13 (class_cd in the common list) is titled as the LOT number.
        t[13] = QStringLiteral("LOT 번호");
        t << QStringLiteral("LOT번호");
        break;
    }
    return t;
}

// Index 25 is the station's first added column. Rib also shows the count (5) and the work line
// (8), and all stations show the weight (6).
QList<int> shownColumns(CutStation station)
{
    if (station == CutStation::Rib)
        return {0, 1, 2, 3, 4, 5, 6, 7, 8, 25};
    return {0, 1, 2, 3, 4, 6, 7, 25};
}

// The name becomes the form's object name; the empty text covers an out-of-range enum value.
const char *formName(CutStation station)
{
    switch (station) {
    case CutStation::Imported:
        return "frmSoldier_Piece_Import";
    case CutStation::Domestic:
        return "frmSoldier_Piece";
    case CutStation::Rib:
        return "frmSoldier_Rib_Piece";
    }
    return "";
}

// The number under which the form registers with PopupTargets; 0 for an out-of-range value.
int callerOf(CutStation station)
{
    switch (station) {
    case CutStation::Imported:
        return 11;
    case CutStation::Domestic:
        return 1;
    case CutStation::Rib:
        return 6;
    }
    return 0;
}

// A zero width leaves the width free and fixes only the minimum touch height.
QPushButton *button(QWidget *owner, const char *name, const QString &text)
{
    return NoFocusButton(owner, name, text, QSize(0, TouchTarget));
}

// Only raised panels are TouchPanels that emit clicked; callers cast the result back, so a
// clickable panel must be created raised. Sunken panels are white displays at least 44 pixels
// high.
QLabel *panel(QWidget *owner, const char *name, const QString &text, bool raised = false)
{
    QLabel *l = raised ? new TouchPanel(text, owner) : new QLabel(text, owner);
    l->setObjectName(QLatin1String(name));
    l->setFrameShape(QFrame::Panel);
    l->setFrameShadow(raised ? QFrame::Raised : QFrame::Sunken);
    l->setAlignment(Qt::AlignCenter);
    l->setMinimumHeight(raised ? TouchTarget : 44);  // a raised panel answers a touch
    if (!raised)
        l->setStyleSheet(QStringLiteral("background: white;"));
    return l;
}

QLabel *caption(QWidget *owner, const QString &text) { return ListGrid::captionPanel(owner, text); }

}

using namespace CuttingStationSupport;

// ColumnCount must agree with the number of titles that titlesOf returns for the station.
TfrmCuttingStation::TfrmCuttingStation(CutStation station, int mode, QWidget *owner)
    : QWidget(owner), Station(station), ColumnCount(station == CutStation::Domestic ? 29 : 26),
      Caller(callerOf(station)), Mode(mode)
{
    setObjectName(QLatin1String(formName(station)));
    // Mode 1 gives the first title; any other mode gives the rib title, whatever the station.
    setWindowTitle(Mode == 1 ? QStringLiteral("군납세절작업") : QStringLiteral("군납갈비세절작업"));
    setAttribute(Qt::WA_DeleteOnClose);
    QFont f = StationFont(17);
    setFont(f);
    // Registered so the item list's pick for this caller reaches this form; FormClose removes the
    // registration.
    PopupTargets::set(PopupTargets::List::ItemList, Caller, this);

    // Devices. The scale's frames reach the weight field only outside by-product mode.
    edtWt = new QLineEdit(this);
    edtWt->setObjectName(QStringLiteral("edtWt"));
    edtWt->setReadOnly(true);
    edtWt->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    QFont big = f;
    big.setPixelSize(34);
    edtWt->setFont(big);
    edtWt->setMinimumHeight(56);
    edtWt->setStyleSheet(QStringLiteral("background: black; color: #00FF00;"));
    edtWt->setText(QStringLiteral("0"));
    // The scale writes into a hidden field. Its weight reaches the form only through weightTaken
    // and scaleWeight. ComPortWt is the scale's port, kept so FormClose can close it.
    auto *scaleSink = new QLineEdit(this);
    scaleSink->hide();
    Scale = new TStationScale(scaleSink, TStationScale::Gross, this);
    ComPortWt = Scale->ComPortWt;
    connect(Scale, &TStationScale::weightTaken, this, &TfrmCuttingStation::scaleWeight);
    ComPortTAG = new SerialPort(this);
    ComPortTAG->setObjectName(QStringLiteral("ComPortTAG"));
    connect(ComPortTAG, &SerialPort::RxChar, this, &TfrmCuttingStation::ComPortTAGRxChar);

    // Top bar.
    Panel11 = new QWidget(this);
    Panel11->setObjectName(QStringLiteral("Panel11"));
    btnOrder = button(Panel11, "btnOrder", QStringLiteral("세절일자"));
    edtMpYmd = new QDateEdit(QDate::currentDate(), Panel11);
    edtMpYmd->setObjectName(QStringLiteral("edtMpYmd"));
    edtMpYmd->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    edtMpYmd->setCalendarPopup(true);
    edtMpYmd->setMinimumHeight(TouchTarget);
    // The cast holds because raised panels are created as TouchPanel; the clicked connection below
    // needs it.
    Panel5 = static_cast<TouchPanel *>(
        panel(Panel11, "Panel5", rib() ? QStringLiteral("바코드번호") : QStringLiteral("TAG번호"), true));
    TagNo_Panel = new QLineEdit(Panel11);
    TagNo_Panel->setObjectName(QStringLiteral("TagNo_Panel"));
    TagNo_Panel->setMinimumHeight(44);
    TagNo_Panel->setMinimumWidth(160);
    // The scanner wrapper turns a finished scan into the scanned signal, which drives
    // TagNo_PanelKeyDown.
    TagNoScan = new ScanEntry(TagNo_Panel);
    SpeedButton3 = button(Panel11, "SpeedButton3", QStringLiteral("태그"));
    Panel6 = caption(Panel11, QStringLiteral("작업할 품중량"));
    Panel6->setObjectName(QStringLiteral("Panel6"));
    SubMealPanel = panel(Panel11, "SubMealPanel", QStringLiteral("0.00"));
    SubMealPanel->setToolTip(QStringLiteral("0"));
    SubMealPanel->setMinimumWidth(100);
    Excel_Out = button(Panel11, "Excel_Out", QStringLiteral("엑셀출력"));
    SpeedButton1 = button(this, "SpeedButton1", QStringLiteral("종료"));
    auto *top = new QHBoxLayout(Panel11);
    top->setContentsMargins(0, 0, 0, 0);
    top->addWidget(btnOrder);
    top->addWidget(edtMpYmd);
    top->addWidget(Panel5);
    top->addWidget(TagNo_Panel, 2);
    top->addWidget(SpeedButton3);
    top->addWidget(Panel6);
    top->addWidget(SubMealPanel, 1);
    top->addWidget(Excel_Out);

    // The order list with its paging buttons.
    Panel2 = new QWidget(this);
    Panel2->setObjectName(QStringLiteral("Panel2"));
    // The grid starts with one row. Every column is hidden, then the station's columns are shown,
    // so hidden columns still carry the line's data for cell().
    Rgrd = new QTableWidget(1, ColumnCount, Panel2);
    Rgrd->setObjectName(QStringLiteral("Rgrd"));
    Rgrd->setHorizontalHeaderLabels(titlesOf(Station));
    Rgrd->verticalHeader()->hide();
    Rgrd->verticalHeader()->setDefaultSectionSize(44);
    Rgrd->setSelectionBehavior(QAbstractItemView::SelectRows);
    Rgrd->setSelectionMode(QAbstractItemView::SingleSelection);
    Rgrd->setEditTriggers(QAbstractItemView::NoEditTriggers);
    for (int c = 0; c < ColumnCount; ++c)
        Rgrd->setColumnHidden(c, true);
    for (int c : shownColumns(Station))
        Rgrd->setColumnHidden(c, false);
    Rgrd->setColumnWidth(cItemNm, 200);
    // The last column: the imported lot's identification number, else a LOT or TAG number.
    Rgrd->setColumnWidth(cImportNo, Station == CutStation::Imported ? 150 : 127);
    // Enter and Return in the grid are taken by eventFilter and sent to RgrdKeyDown.
    Rgrd->installEventFilter(this);
    btnFirst = button(Panel2, "btnFirst", QStringLiteral("처음"));
    btnPre = button(Panel2, "btnPre", QStringLiteral("이전"));
    btnNext = button(Panel2, "btnNext", QStringLiteral("다음"));
    btnLast = button(Panel2, "btnLast", QStringLiteral("끝"));
    auto *paging = new QHBoxLayout;
    for (QPushButton *b : {btnFirst, btnPre, btnNext, btnLast})
        paging->addWidget(b);
    auto *listLay = new QVBoxLayout(Panel2);
    listLay->setContentsMargins(0, 0, 0, 0);
    listLay->addWidget(Rgrd, 1);
    listLay->addLayout(paging);

    // Right side: weights, devices, by-product, storage kind, pin, cut records, save.
    // No base weight until an order is picked.
    pnBaseWt = static_cast<TouchPanel *>(panel(this, "pnBaseWt", QString(), true));
    pnBaseWt->setToolTip(QStringLiteral("기본중량"));
    pnBaseWt_Over = panel(this, "pnBaseWt_Over", QStringLiteral("0.00"));
    pnBaseWt_Over->setToolTip(QStringLiteral("초과중량"));
    btWt = button(this, "btWt", QStringLiteral("중량"));
    btnPrnCnt = button(this, "btnPrnCnt", QStringLiteral("라벨장수"));
    edtPrnCnt = panel(this, "edtPrnCnt", QStringLiteral("1"));
    SpeedButton2 = button(this, "SpeedButton2", QStringLiteral("저울"));
    // Checked by default; FormShow locks it checked unless production order is allowed.
    Product_Count_Chk = new TouchCheckBox(QStringLiteral("생산순서사용"), this);
    Product_Count_Chk->setObjectName(QStringLiteral("Product_Count_Chk"));
    Product_Count_Chk->setChecked(true);
    Product_Count_Chk->setMinimumHeight(TouchTarget);
    btn05 = button(this, "btn05", QStringLiteral("부산물"));
    btn05_Item_Nm = panel(this, "btn05_Item_Nm", QString());
    Panel14 = new QWidget(this);
    Panel14->setObjectName(QStringLiteral("Panel14"));
    btnCold = button(Panel14, "btnCold", QStringLiteral("냉동"));
    auto *coldLay = new QHBoxLayout(Panel14);
    coldLay->setContentsMargins(0, 0, 0, 0);
    coldLay->addWidget(btnCold);
    // The storage-kind button starts inactive with its panel disabled.
    Panel14->setEnabled(false);
    WorkLine_Set = button(this, "WorkLine_Set", QStringLiteral("작업라인설정"));
    btnPiece_Read = button(this, "btnPiece_Read", QStringLiteral("세절자료열람"));
    btnSavePrint = new TGradBtn(this);
    btnSavePrint->setObjectName(QStringLiteral("btnSavePrint"));
    btnSavePrint->setText(QStringLiteral("저장/라벨지"));
    btnSavePrint->setStationLook(28);
    btnSavePrint->setMinimumHeight(80);

    auto *side = new QGridLayout;
    int row = 0;
    side->addWidget(caption(this, QStringLiteral("기본중량")), row, 0);
    side->addWidget(pnBaseWt, row++, 1);
    side->addWidget(caption(this, QStringLiteral("초과중량")), row, 0);
    side->addWidget(pnBaseWt_Over, row++, 1);
    side->addWidget(btWt, row, 0);
    side->addWidget(edtWt, row++, 1);
    side->addWidget(btnPrnCnt, row, 0);
    side->addWidget(edtPrnCnt, row++, 1);
    side->addWidget(SpeedButton2, row, 0);
    side->addWidget(Product_Count_Chk, row++, 1);
    side->addWidget(btn05, row, 0);
    side->addWidget(btn05_Item_Nm, row++, 1);
    side->addWidget(Panel14, row, 0);
    side->addWidget(WorkLine_Set, row++, 1);
    // The last two buttons span both grid columns.
    side->addWidget(btnPiece_Read, row++, 0, 1, 2);
    side->addWidget(btnSavePrint, row++, 0, 1, 2);
    side->setRowStretch(row, 1);
    side->setColumnStretch(1, 1);

    auto *middle = new QHBoxLayout;
    middle->addWidget(Panel2, 2);
    middle->addLayout(side, 1);
    auto *lay = new QVBoxLayout(this);
    // The close button stays usable while the top bar is disabled (by-product mode).
    auto *topRow = new QHBoxLayout;
    topRow->addWidget(Panel11, 1);
    topRow->addWidget(SpeedButton1);
    lay->addLayout(topRow);
    lay->addLayout(middle, 1);
    // The rib station reads no tags and exports nothing.
    if (rib()) {
        SpeedButton3->hide();
        Excel_Out->hide();
    }

    // Pop-ups above everything.
    auto popup = [this, &f](const char *name, const QString &text, const QString &style, int pixelSize,
                            const QSize &size) {
        auto *l = new QLabel(text, this);
        l->setObjectName(QLatin1String(name));
        l->setAlignment(Qt::AlignCenter);
        l->setStyleSheet(style);
        QFont big = f;
        big.setPixelSize(pixelSize);
        l->setFont(big);
        l->resize(size);
        l->hide();
        return l;
    };
    pnRmk = popup("pnRmk", QStringLiteral("작업 중 주의 사항입니다.."),
                  QStringLiteral("background: yellow; color: red; border: 3px solid red;"), 30, QSize(640, 140));
    pnRmk->setWordWrap(true);
    TagNo_Display = popup("TagNo_Display", QString(),
                          QStringLiteral("background: white; color: blue; border: 3px solid blue;"), 64, QSize(760, 140));
    // A click on either pop-up hides it and stops Timer1 (see eventFilter).
    pnRmk->installEventFilter(this);
    TagNo_Display->installEventFilter(this);
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));

    connect(edtMpYmd, &QDateEdit::dateChanged, this, &TfrmCuttingStation::edtMpYmdChange);
    connect(Panel5, &TouchPanel::clicked, this, &TfrmCuttingStation::Panel5Click);
    connect(TagNoScan, &ScanEntry::scanned, this, &TfrmCuttingStation::TagNo_PanelKeyDown);
    connect(SpeedButton3, &QPushButton::clicked, this, &TfrmCuttingStation::SpeedButton3Click);
    connect(Excel_Out, &QPushButton::clicked, this, &TfrmCuttingStation::Excel_OutClick);
    connect(SpeedButton1, &QPushButton::clicked, this, &TfrmCuttingStation::btnCloseClick);
    // The lambdas drop the cell coordinates, since RgrdClick and RgrdDblClick take no arguments.
    connect(Rgrd, &QTableWidget::cellClicked, this, [this] { RgrdClick(); });
    connect(Rgrd, &QTableWidget::cellDoubleClicked, this, [this] { RgrdDblClick(); });
    // Column widths are saved on resize under grid-layout kind 4, for the StoredColumns set.
    SaveColumnWidthsOnResize(Rgrd, 4, StoredColumns);
    connect(btnFirst, &QPushButton::clicked, this, &TfrmCuttingStation::btnFirstClick);
    connect(btnPre, &QPushButton::clicked, this, &TfrmCuttingStation::btnPreClick);
    connect(btnNext, &QPushButton::clicked, this, &TfrmCuttingStation::btnNextClick);
    connect(btnLast, &QPushButton::clicked, this, &TfrmCuttingStation::btnLastClick);
    connect(pnBaseWt, &TouchPanel::clicked, this, &TfrmCuttingStation::pnBaseWtClick);
    connect(Product_Count_Chk, &QCheckBox::clicked, this, &TfrmCuttingStation::Product_Count_ChkClick);
    connect(btWt, &QPushButton::clicked, this, &TfrmCuttingStation::btWtClick);
    connect(btnPrnCnt, &QPushButton::clicked, this, &TfrmCuttingStation::btnPrnCntClick);
    connect(SpeedButton2, &QPushButton::clicked, this, &TfrmCuttingStation::SpeedButton2Click);
    connect(btn05, &QPushButton::clicked, this, &TfrmCuttingStation::btn05Click);
    connect(btnSavePrint, &TGradBtn::clicked, this, &TfrmCuttingStation::btnSavePrintClick);
    // Lets the form react when the disabled save button is touched.
    connect(btnSavePrint, &TGradBtn::touchedWhileDisabled, this, &TfrmCuttingStation::btnSavePrintTouchedWhileDisabled);
    connect(WorkLine_Set, &QPushButton::clicked, this, &TfrmCuttingStation::WorkLine_SetClick);
    connect(btnPiece_Read, &QPushButton::clicked, this, &TfrmCuttingStation::btnPiece_ReadClick);
    connect(Timer1, &QTimer::timeout, this, &TfrmCuttingStation::Timer1Timer);

    // Column widths and the pinned row (grid-layout kind 4); without a settings file nothing is pinned.
    LayoutReady = false;
    // -1 means no pinned row, which FormActivate checks before reselecting. LayoutReady stays
    // false while the stored widths load.
    PinnedRow = -1;
    LoadColumnWidths(Rgrd, 4, StoredColumns, {.clearFirst = true});
    LayoutReady = true;
    ScreenFit::touchSize(this);  // touch-sized fields for a gloved finger
}

TfrmCuttingStation::~TfrmCuttingStation() = default;

void TfrmCuttingStation::showEvent(QShowEvent *e)
{
    QWidget::showEvent(e);
    m_firstShow.shown();
}

// Enter or Return in the grid is consumed and sent to RgrdKeyDown. A mouse release on a pop-up
// hides that pop-up, stops Timer1 and is consumed. Every other event goes to the base filter.
bool TfrmCuttingStation::eventFilter(QObject *o, QEvent *e)
{
    if (o == Rgrd && e->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(e)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            RgrdKeyDown();
            return true;
        }
    }
    if ((o == pnRmk || o == TagNo_Display) && e->type() == QEvent::MouseButtonRelease) {
        static_cast<QWidget *>(o)->hide();
        Timer1->stop();
        return true;
    }
    return QWidget::eventFilter(o, e);
}

// The picked date as eight digits, yyyyMMdd.
QString TfrmCuttingStation::workYmd() const { return edtMpYmd->date().toString(QStringLiteral("yyyyMMdd")); }

// A cell without an item gives an empty text, so callers need no null check.
QString TfrmCuttingStation::cell(int row, int col) const
{
    const QTableWidgetItem *it = Rgrd->item(row, col);
    return it ? it->text() : QString();
}

// By-product mode is on while btn05_Item_Nm's tooltip holds non-blank text; that tooltip stores
// the chosen by-product.
bool TfrmCuttingStation::byProduct() const { return !btn05_Item_Nm->toolTip().trimmed().isEmpty(); }

// An out-of-range row is ignored. The current cell goes to the item-name column.
void TfrmCuttingStation::selectRow(int row)
{
    if (row < 0 || row >= Rgrd->rowCount())
        return;
    Rgrd->setCurrentCell(row, cItemNm);
    Rgrd->selectRow(row);
}

// Other stations focus the grid only while the list panel is enabled.
void TfrmCuttingStation::focusGrid()
{
    // The rib station keeps the scanner's field focused while no by-product is chosen.
    if (rib()) {
        if (!byProduct())
            TagNo_Panel->setFocus();
        return;
    }
    if (Panel2->isEnabled())
        Rgrd->setFocus();
}

// The storage kind starts as "2". Without ProdOrderUse "Y", non-rib stations lock the
// production-order check on. Work lines "22" and "23" open no port, and the tag port opens only
// with RfidUse "Y" off the rib station. The by-product button compares text: "32" disables it,
// while "3" and "4" leave it enabled.
void TfrmCuttingStation::FormShow()
{
    LastTagNo.clear();
    IceCd = QStringLiteral("2");
    SetIceButton(IceCd);
    if (ProdOrderUse == QLatin1String("Y") || rib()) {
        Product_Count_Chk->setEnabled(true);
    } else {
        Product_Count_Chk->setChecked(true);
        Product_Count_Chk->setEnabled(false);
    }
    if (WorkLine != QLatin1String("22") && WorkLine != QLatin1String("23")) {
        Scale->WtPortSetting();
        if (RfidUse == QLatin1String("Y") && !rib())
            TagPortSetting(*ComPortTAG);
    }
    btn05->setEnabled(rib() || !(WorkLine >= QLatin1String("31") && WorkLine <= QLatin1String("36")));
    Excel_Out->setVisible(WorkLine == QLatin1String("1") && !rib());
    focusGrid();
}

// Maximizes the form when it sits in an MDI subwindow. Only a non-rib station in Mode 1 reads
// tolerance "92"/"01"; every other case reads "92"/"02". ToleranceMissing is empty when the
// tolerance text is non-blank. After the list is refilled and the pinned row restored, the rib
// station runs RgrdClick and the others RgrdKeyDown to load the current row.
void TfrmCuttingStation::FormActivate()
{
    if (auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget()))
        sub->showMaximized();
    QString tolerance;
    const bool ribTolerance = !(Mode == 1 && !rib());
    ReadCommName(QStringLiteral("92"), ribTolerance ? QStringLiteral("02") : QStringLiteral("01"), tolerance);
    pnBaseWt_Over->setText(tolerance);
    ToleranceMissing = tolerance.trimmed().isEmpty() ? ToleranceMissingText(ribTolerance) : QString();
    DispPlnt100();
    if (PinnedRow != -1) {
        selectRow(PinnedRow);
        WorkLine_Set->setText(QStringLiteral("라인설정취소"));
    }
    if (rib())
        RgrdClick();
    else
        RgrdKeyDown();
}

// First and Last move 10 rows, Previous and Next move one, clamped to 0 and orderRows() - 1. From
// row 3, First goes to 0; from row 5 with 12 order rows, Last goes to 11.
void TfrmCuttingStation::btnFirstClick() { selectRow(qMax(0, Rgrd->currentRow() - 10)); }
void TfrmCuttingStation::btnPreClick() { selectRow(qMax(0, Rgrd->currentRow() - 1)); }
void TfrmCuttingStation::btnNextClick() { selectRow(qMax(0, qMin(orderRows() - 1, Rgrd->currentRow() + 1))); }
void TfrmCuttingStation::btnLastClick() { selectRow(qMax(0, qMin(orderRows() - 1, Rgrd->currentRow() + 10))); }

// Runs under the same condition that makes the button visible. Sheet columns count from 1 in cols
// order: 6 and 7 are the two weights, 8 is the last column, and 2 is the item name. last covers
// the header row plus every order row.
void TfrmCuttingStation::Excel_OutClick()
{
    if (WorkLine != QLatin1String("1") || rib())
        return;
    ExcelExport x(windowTitle());
    const QList<int> cols = {cLivestock, cItemNm, cWorkNm, cGradeNm, cIceNm, cWeg, cWork, cImportNo};
    const QStringList all = titlesOf(Station);
    QStringList titles;
    for (int c : cols)
        titles << all[c];
    x.header(titles);
    x.headerBand(26);
    const int last = orderRows() + 1;
    x.columnFormat(6, XlTwoDecimals, XlAlign::Right, last);
    x.columnFormat(7, XlTwoDecimals, XlAlign::Right, last);
    x.columnFormat(8, XlWholeNumbers6, XlAlign::Center, last);
    for (int c : {1, 3, 4, 5})
        x.columnAlignment(c, XlAlign::Center, last);
    x.columnAlignment(2, XlAlign::Left, last);
    for (int r = 0; r < orderRows(); ++r)
        x.rowFromGrid(Rgrd, r, cols);
    x.show();
}

// Closes through CloseScreenWindow, which reaches closeEvent and its question.
void TfrmCuttingStation::btnCloseClick() { CloseScreenWindow(this); }

bool TfrmCuttingStation::canClose()
{
    // The rib station closes without a question.
    return rib() || AskYesNo(QStringLiteral("프로그램을 종료하시겠습니까?"));
}

// m_closing is set before FormClose, so a close event while closing goes through without a second
// question.
void TfrmCuttingStation::closeEvent(QCloseEvent *e)
{
    if (!m_closing && !canClose()) {
        e->ignore();
        return;
    }
    m_closing = true;
    FormClose();
    e->accept();
}

// Stops the RFID reader only where FormShow could start it and it is connected. Both ports are
// then closed. The popup registration is cleared because the form deletes itself on close.
void TfrmCuttingStation::FormClose()
{
    if (!rib() && RfidUse == QLatin1String("Y") && WorkLine != QLatin1String("23") && ComPortTAG->Connected())
        RfidStop(*ComPortTAG);
    ComPortTAG->Close();
    ComPortWt->Close();
    PopupTargets::set(PopupTargets::List::ItemList, Caller, nullptr);
}
