#include "purchase/OutBuyForm.h"
#include "common/CalcF.h"
#include "common/DMF.h"
#include "common/ExcelOut.h"
#include "common/GridCells.h"
#include "common/GridLayout.h"
#include "common/MPLIB.h"
#include "common/Paths.h"
#include "common/RfidTag.h"
#include "common/ScanEntry.h"
#include "common/ScreenFit.h"
#include "common/Shell.h"
#include "common/SubPopup.h"
#include "common/TouchPanel.h"
#include "common/TouchWidgets.h"
#include "common/WorkPopup.h"
#include "platform/SerialPort.h"
#include "purchase/PurchaseSheetImport.h"
#include "purchase/ReceivingWidgets.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QDateEdit>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QSplitter>
#include <QTableWidget>
#include <QVBoxLayout>

using namespace DomesticPurchase;
using GridCells::cell;
using namespace ReceivingWidgets;

namespace {
const int UpperLayout = 6;   // "매입": TAG-list columns 0-6, upper area height under "8"
const int LowerLayout = 61;  // "매입1": scanned-list columns 0-16
QString weightText(Weight w) { return w.toString(2); }
}

TfrmOutBuyForm::TfrmOutBuyForm(QWidget *owner) : QWidget(owner)
{
    setObjectName(QStringLiteral("frmOutBuyForm"));
    setWindowTitle(QStringLiteral("외부매입입고(국내)"));
    setAttribute(Qt::WA_DeleteOnClose);
    QFont f = StationFont(16);
    setFont(f);
    frmOutBuyForm = this;
    PopupTargets::set(PopupTargets::List::ItemList, 3, this);
    PopupTargets::set(PopupTargets::List::WorkPopup, 3, this);

    ComPortTAG = new SerialPort(this);
    ComPortTAG->setObjectName(QStringLiteral("ComPortTAG"));
    ComPortTAG->BaudRate = 9600;
    connect(ComPortTAG, &SerialPort::RxChar, this, &TfrmOutBuyForm::ComPortTAGRxChar);

    // Row 1: work date, real supplier, the purchase list, closing.
    auto *top = new QHBoxLayout;
    edtWorkDt = workDate(this);
    Panel21 = captionPanel(this, "Panel21", QStringLiteral("실매입거래처"));
    Real_Cust_Cd_Panel = valuePanel(this, "Real_Cust_Cd_Panel", 200);
    Real_Cust_Cd_Panel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    btnDataRead = button(this, "btnDataRead", QStringLiteral("자료열람"));
    btnClose = button(this, "btnClose", QStringLiteral("종   료"));
    top->addWidget(caption(this, QStringLiteral("작업일자")));
    top->addWidget(edtWorkDt);
    top->addWidget(Panel21);
    top->addWidget(Real_Cust_Cd_Panel, 1);
    top->addWidget(btnDataRead);
    top->addWidget(btnClose);

    // Row 2: the sheet import.
    auto *import = new QHBoxLayout;
    Panel15 = captionPanel(this, "Panel15", QStringLiteral("매입거래처"));
    In_Cust_Cd_Panel = edit(this, "In_Cust_Cd_Panel");
    btnExcelOpen = button(this, "btnExcelOpen", QStringLiteral("Excel 열기"));
    Gauge1 = new QProgressBar(this);
    Gauge1->setObjectName(QStringLiteral("Gauge1"));
    Gauge1->setMinimumHeight(ControlHeight);
    Gauge1->hide();
    SpeedButton2 = button(this, "SpeedButton2", QStringLiteral("태그초기화"));
    import->addWidget(Panel15);
    import->addWidget(In_Cust_Cd_Panel, 1);
    import->addWidget(btnExcelOpen);
    import->addWidget(Gauge1, 1);
    import->addWidget(SpeedButton2);

    // Upper area: the day's TAG records and the TAG issue.
    auto *upper = new QWidget(this);
    upper->setObjectName(QStringLiteral("UpperArea"));
    auto *upperLay = new QHBoxLayout(upper);
    upperLay->setContentsMargins(0, 0, 0, 0);
    auto *tagLeft = new QVBoxLayout;
    Rgrd1 = new QTableWidget(0, T_Count, upper);
    Rgrd1->setObjectName(QStringLiteral("Rgrd1"));
    Rgrd1->setHorizontalHeaderLabels({QStringLiteral("번호"), QStringLiteral("품종"), QStringLiteral("품명"),
                                      QStringLiteral("구분"), QStringLiteral("중량"), QStringLiteral("등급명"),
                                      QStringLiteral("TAG 번호"), QStringLiteral("my_ymd"), QStringLiteral("my_no"),
                                      QStringLiteral("barcode"), QStringLiteral("mp_seq1"), QStringLiteral("번호")});
    for (int c = T_MpYmd; c <= T_MpSeq1; ++c)
        Rgrd1->setColumnHidden(c, true);
    setUpGrid(Rgrd1);
    tagLeft->addWidget(Rgrd1, 1);
    const TagPaging tagPages = tagPaging(upper);
    btnFirst = tagPages.first;
    btnPre = tagPages.previous;
    btnNext = tagPages.next;
    btnLast = tagPages.last;
    tagLeft->addLayout(tagPages.row);
    upperLay->addLayout(tagLeft, 1);

    const TagSide side = tagSideBlock(upper);
    Panel13 = side.tagCaption;
    TagNo_Edit = side.tagNo;
    btnTag_Insert = side.issue;
    btnSavePrint = side.save;
    BuyCancel = side.cancel;
    Excel_Out = side.excel;
    Total_Wet = side.totalWeight;
    QGridLayout *tagSide = side.grid;
    tagSide->setRowStretch(4, 1);
    upperLay->addLayout(tagSide);

    // Lower area: the barcode, the counters and the scanned boxes.
    auto *lower = new QWidget(this);
    lower->setObjectName(QStringLiteral("LowerArea"));
    auto *lowerLay = new QVBoxLayout(lower);
    lowerLay->setContentsMargins(0, 0, 0, 0);
    auto *scanRow = new QHBoxLayout;
    edtBarcd = edit(lower, "edtBarcd");
    BarcdScan = new ScanEntry(edtBarcd);
    Panel19 = captionPanel(lower, "Panel19", QStringLiteral("바코드갯수"));
    edtbarcodeCount = edit(lower, "edtbarcodeCount");
    edtbarcodeCount->setText(QStringLiteral("0"));
    edtbarcodeCount->setMaximumWidth(60);
    edtbarcodeCount->setReadOnly(true);
    edtbarcodeCount->setFocusPolicy(Qt::NoFocus);
    Imsi_In_Chk = deleteScanCheck(lower);
    Panel20 = valuePanel(lower, "Panel20", 50);
    scanRow->addWidget(caption(lower, QStringLiteral("바코드")));
    scanRow->addWidget(edtBarcd, 1);
    scanRow->addWidget(Panel19);
    scanRow->addWidget(edtbarcodeCount);
    scanRow->addWidget(Imsi_In_Chk);
    scanRow->addWidget(caption(lower, QStringLiteral("스캔개체수")));
    scanRow->addWidget(Panel20);
    lowerLay->addLayout(scanRow);

    auto *countRow = new QHBoxLayout;
    edtCnt = valuePanel(lower, "edtCnt", 60);
    edtTotWt = valuePanel(lower, "edtTotWt", 100);
    TedtCnt = valuePanel(lower, "TedtCnt", 60);
    TedtTotWt = valuePanel(lower, "TedtTotWt", 110);
    work_no_panel = new QLabel(QStringLiteral("0"), lower);
    work_no_panel->setObjectName(QStringLiteral("work_no_panel"));
    work_no_panel->hide();
    countRow->addWidget(caption(lower, QStringLiteral("건수")));
    countRow->addWidget(edtCnt);
    countRow->addWidget(caption(lower, QStringLiteral("총중량")));
    countRow->addWidget(edtTotWt);
    countRow->addWidget(caption(lower, QStringLiteral("자료건수")));
    countRow->addWidget(TedtCnt);
    countRow->addWidget(caption(lower, QStringLiteral("자료총중량")));
    countRow->addWidget(TedtTotWt);
    countRow->addStretch(1);
    lowerLay->addLayout(countRow);

    Rgrd = new QTableWidget(0, B_Count, lower);
    Rgrd->setObjectName(QStringLiteral("Rgrd"));
    Rgrd->setHorizontalHeaderLabels(
        {QStringLiteral("바코드"), QStringLiteral("순번"), QStringLiteral("업체명"), QStringLiteral("품종"),
         QStringLiteral("품명"), QStringLiteral("품목코드"), QStringLiteral("육질등급"), QStringLiteral("육량등급"),
         QStringLiteral("성별"), QStringLiteral("중량"), QStringLiteral("개체식별번호"), QStringLiteral("도축장명"),
         QStringLiteral("가공공장명"), QStringLiteral("생산일자"), QStringLiteral("보관구분"), QStringLiteral("유통기한"),
         QStringLiteral("원산지"), QStringLiteral("buy_ymd"), QStringLiteral("buy_no"), QStringLiteral("cust_cd"),
         QStringLiteral("pum_cd"), QStringLiteral("ice_cd"), QStringLiteral("limit_ymd"), QStringLiteral("grade"),
         QStringLiteral("단가"), QStringLiteral("금액")});
    for (int c = B_BuyYmd; c < B_Count; ++c)
        Rgrd->setColumnHidden(c, true);
    setUpGrid(Rgrd);
    lowerLay->addWidget(Rgrd, 1);

    auto *boxPages = new QHBoxLayout;
    const ScanPaging scanPages = scanPaging(lower);
    SpeedButton1 = scanPages.first;
    SpeedButton5 = scanPages.previous;
    SpeedButton6 = scanPages.next;
    SpeedButton7 = scanPages.last;
    InsertCancel = scanPages.cancel;
    for (QPushButton *b : {SpeedButton1, SpeedButton5, SpeedButton6, SpeedButton7, InsertCancel})
        boxPages->addWidget(b);
    lowerLay->addLayout(boxPages);

    Splitter2 = areaSplitter(this, upper, lower);

    auto *lay = new QVBoxLayout(this);
    lay->setContentsMargins(4, 4, 4, 4);
    lay->setSpacing(4);
    lay->addLayout(top);
    lay->addLayout(import);
    lay->addWidget(Splitter2, 1);

    btnTag_Insert->setEnabled(false);
    BuyCancel->setEnabled(false);
    InsertCancel->setEnabled(false);

    connect(edtWorkDt, &QDateEdit::dateChanged, this, [this] {
        if (m_shown)
            edtWorkDtChange();
    });
    connect(BarcdScan, &ScanEntry::scanned, this, &TfrmOutBuyForm::edtBarcdKeyDown);
    In_Cust_Cd_Panel->installEventFilter(this);
    TagNo_Edit->installEventFilter(this);
    connect(Panel15, &TouchPanel::clicked, this, &TfrmOutBuyForm::Panel15Click);
    connect(Panel21, &TouchPanel::clicked, this, &TfrmOutBuyForm::Panel21Click);
    connect(Panel19, &TouchPanel::clicked, this, &TfrmOutBuyForm::Panel19Click);
    connect(Panel13, &TouchPanel::clicked, this, &TfrmOutBuyForm::Panel13Click);
    connect(Imsi_In_Chk, &QCheckBox::clicked, this, &TfrmOutBuyForm::Imsi_In_ChkClick);
    connect(Rgrd, &QTableWidget::cellClicked, this, [this] { RgrdClick(); });
    connect(Rgrd1, &QTableWidget::cellClicked, this, [this] { Rgrd1Click(); });
    connect(InsertCancel, &QPushButton::clicked, this, &TfrmOutBuyForm::InsertCancelClick);
    connect(btnDataRead, &QPushButton::clicked, this, &TfrmOutBuyForm::btnDataReadClick);
    connect(btnExcelOpen, &QPushButton::clicked, this, &TfrmOutBuyForm::btnExcelOpenClick);
    connect(btnClose, &QPushButton::clicked, this, &TfrmOutBuyForm::btnCloseClick);
    connect(SpeedButton1, &QPushButton::clicked, this, &TfrmOutBuyForm::SpeedButton1Click);
    connect(SpeedButton5, &QPushButton::clicked, this, &TfrmOutBuyForm::SpeedButton5Click);
    connect(SpeedButton6, &QPushButton::clicked, this, &TfrmOutBuyForm::SpeedButton6Click);
    connect(SpeedButton7, &QPushButton::clicked, this, &TfrmOutBuyForm::SpeedButton7Click);
    connect(btnTag_Insert, &QPushButton::clicked, this, &TfrmOutBuyForm::btnTag_InsertClick);
    connect(btnSavePrint, &QPushButton::clicked, this, &TfrmOutBuyForm::btnSavePrintClick);
    connect(BuyCancel, &QPushButton::clicked, this, &TfrmOutBuyForm::BuyCancelClick);
    connect(btnFirst, &QPushButton::clicked, this, &TfrmOutBuyForm::btnFirstClick);
    connect(btnPre, &QPushButton::clicked, this, &TfrmOutBuyForm::btnPreClick);
    connect(btnNext, &QPushButton::clicked, this, &TfrmOutBuyForm::btnNextClick);
    connect(btnLast, &QPushButton::clicked, this, &TfrmOutBuyForm::btnLastClick);
    connect(SpeedButton2, &QPushButton::clicked, this, &TfrmOutBuyForm::SpeedButton2Click);
    connect(Excel_Out, &QPushButton::clicked, this, &TfrmOutBuyForm::Excel_OutClick);
    connect(Rgrd1->horizontalHeader(), &QHeaderView::sectionResized, this, [this](int c) {
        if (c <= T_Tag)
            saveUpperLayout();
    });
    connect(Rgrd->horizontalHeader(), &QHeaderView::sectionResized, this, [this](int c) {
        if (c <= B_Wonsan)
            saveLowerLayout();
    });
    connect(Splitter2, &QSplitter::splitterMoved, this, [this] { saveUpperLayout(); });

    Rgrd->setRowCount(1);
    for (int c = 0; c < B_Count; ++c)
        Rgrd->setItem(0, c, cell(QString()));
    showBoxTotals();
    FormCreate();
    ScreenFit::touchSize(this);  // touch-sized fields for a gloved finger
}

TfrmOutBuyForm::~TfrmOutBuyForm()
{
    if (frmOutBuyForm == this)
        frmOutBuyForm = nullptr;
}

// --- Opening and closing ------------------------------------------------------------------------------------

void TfrmOutBuyForm::FormCreate()
{
    LayoutReady = false;
    Rgrd1->setColumnWidth(11, 46);  // 번호: no stored width
    if (QFileInfo::exists(ProgramIniPath())) {
        LoadGridLayout(UpperLayout);
        for (int c = 0; c <= T_Tag; ++c)
            if (GridWidths[c] > 0)
                Rgrd1->setColumnWidth(c, GridWidths[c]);
        const int height = GridWidths[8] > 0 ? GridWidths[8] : 250;
        Splitter2->setSizes({height, qMax(200, 700 - height)});
        LoadGridLayout(LowerLayout);
        for (int c = 0; c <= B_Wonsan; ++c)
            if (GridWidths[c] > 0)
                Rgrd->setColumnWidth(c, GridWidths[c]);
    } else {
        Splitter2->setSizes({250, 450});
    }
    LayoutReady = true;
}

void TfrmOutBuyForm::saveUpperLayout()
{
    if (!LayoutReady)
        return;
    for (int c = 0; c <= T_Tag; ++c)
        GridWidths[c] = Rgrd1->columnWidth(c);
    GridWidths[7] = 50;
    GridWidths[8] = Splitter2->sizes().value(0);
    SaveGridLayout(UpperLayout);
}

void TfrmOutBuyForm::saveLowerLayout()
{
    if (!LayoutReady)
        return;
    for (int c = 0; c <= B_Wonsan; ++c)
        GridWidths[c] = Rgrd->columnWidth(c);
    SaveGridLayout(LowerLayout);
}

void TfrmOutBuyForm::showEvent(QShowEvent *e)
{
    QWidget::showEvent(e);
    if (m_shown)
        return;
    m_shown = true;
    FormShow();
    FormActivate();
}

void TfrmOutBuyForm::FormShow()
{
    if (RfidUse == QLatin1String("Y"))
        TagPortSetting(*ComPortTAG);
    ShowPendingTotals();
    LoadScannedLines();
    LoadTagList();
    Rgrd1Click();
    if (realCustCd().isEmpty() || Real_Cust_Cd_Panel->text().isEmpty())
        PreselectSupplier();
    Excel_Out->setVisible(WorkLine == QLatin1String("1"));
    focusBarcode();
}

void TfrmOutBuyForm::FormActivate()
{
    if (parentWidget())
        parentWidget()->showMaximized();
    focusBarcode();
}

bool TfrmOutBuyForm::canClose() { return AskYesNo(QStringLiteral("프로그램을 종료하시겠습니까?")); }

void TfrmOutBuyForm::closeEvent(QCloseEvent *e)
{
    if (!m_closing && !canClose()) {
        e->ignore();
        focusBarcode();
        return;
    }
    m_closing = true;
    if (RfidUse == QLatin1String("Y") && ComPortTAG->Connected())
        RfidStop(*ComPortTAG);
    ComPortTAG->Close();
    e->accept();
}

void TfrmOutBuyForm::btnCloseClick() { CloseScreenWindow(this); }

bool TfrmOutBuyForm::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == In_Cust_Cd_Panel && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            In_Cust_Cd_PanelKeyPress();
            return true;
        }
    }
    if (watched == TagNo_Edit && event->type() == QEvent::MouseButtonPress &&
        static_cast<QMouseEvent *>(event)->button() == Qt::RightButton) {
        TagNo_EditMouseDown();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

// --- Small helpers ----------------------------------------------------------------------------------------

QString TfrmOutBuyForm::workYmd() const { return edtWorkDt->date().toString(QStringLiteral("yyyyMMdd")); }

QString TfrmOutBuyForm::realCustCd() const { return Real_Cust_Cd_Panel->toolTip(); }

void TfrmOutBuyForm::focusBarcode() { edtBarcd->setFocus(); }

void TfrmOutBuyForm::errorSound() { Shell::playErrorSound(); }

void TfrmOutBuyForm::okSound() { Shell::playOkSound(); }

void TfrmOutBuyForm::setRealSupplier(const QString &code, const QString &name)
{
    Real_Cust_Cd_Panel->setText(name);
    Real_Cust_Cd_Panel->setToolTip(code);
}

void TfrmOutBuyForm::showBoxTotals()
{
    Weight total;
    for (const PurchaseLine &b : Boxes)
        total += b.weight;
    edtCnt->setText(QString::number(Boxes.size()));
    edtTotWt->setText(FormatTotalWeight(total));
}

void TfrmOutBuyForm::appendBox(const PurchaseLine &l)
{
    const int row = int(Boxes.size());
    Boxes << l;
    Rgrd->insertRow(row);
    const QStringList texts = {
        l.barcode, QString::number(l.buySeq), l.custNm, l.pumNm, l.itemNm, l.itemCd, l.grade1, l.grade2, l.sex,
        weightText(l.weight), l.classCd, l.butcherNm, l.gakongNm, l.butcherYmd,
        l.iceCd.trimmed() == QLatin1String("1")   ? QStringLiteral("냉장")
        : l.iceCd.trimmed() == QLatin1String("2") ? QStringLiteral("냉동")
                                                  : QString(),
        QString::number(l.limitDay), l.wonsan, l.buyYmd, QString::number(l.buyNo), l.custCd, l.pumCd, l.iceCd,
        l.limitYmd, l.gradeCd, QString(), QString()};
    for (int c = 0; c < B_Count; ++c)
        Rgrd->setItem(row, c, cell(texts[c]));
    selectBoxRow(row);
    showBoxTotals();
}

void TfrmOutBuyForm::removeBox(int row)
{
    if (row < 0 || row >= Boxes.size())
        return;
    Boxes.removeAt(row);
    Rgrd->removeRow(row);
    showBoxTotals();
}

void TfrmOutBuyForm::selectBoxRow(int row)
{
    Rgrd->setCurrentCell(qBound(0, row, Rgrd->rowCount() - 1), 0);
    InsertCancel->setEnabled(Rgrd->currentRow() < Boxes.size());
}

void TfrmOutBuyForm::selectTagRow(int row)
{
    Rgrd1->setCurrentCell(qBound(0, row, Rgrd1->rowCount() - 1), 0);
}

void TfrmOutBuyForm::pageLower(Page page)
{
    if (const std::optional<int> row = pageRow(page, Rgrd->currentRow(), Boxes.size()))
        selectBoxRow(*row);
    RgrdClick();
    focusBarcode();
}

void TfrmOutBuyForm::pageTags(Page page)
{
    if (const std::optional<int> row = pageRow(page, Rgrd1->currentRow(), TagRecords.size()))
        selectTagRow(*row);
    Rgrd1Click();
    focusBarcode();
}

// --- Suppliers ---------------------------------------------------------------------------------------------

void TfrmOutBuyForm::Panel15Click()
{
    PopupCaller = 3;
    PopupCode.clear();
    PopupName.clear();
    TfrmWorkPopup list(this);
    list.PopupKind = QStringLiteral("CUST");
    list.PopupParam = QStringLiteral("1");
    ExecModal(&list);
    if (!PopupCode.isEmpty() && !PopupName.isEmpty()) {
        In_Cust_Cd_Panel->setText(PopupName);
        In_Cust_Cd_Panel->setToolTip(PopupCode);
    }
    focusBarcode();
}

void TfrmOutBuyForm::In_Cust_Cd_PanelKeyPress()
{
    PopupCaller = 3;
    PopupCode.clear();
    PopupName.clear();
    TfrmItemList list(this);
    list.FilterKey = QStringLiteral("1");
    list.FilterGubun.clear();
    list.Edit1->setText(In_Cust_Cd_Panel->text());
    ExecModal(&list);
    if (!PopupCode.isEmpty() && !PopupName.isEmpty()) {
        In_Cust_Cd_Panel->setText(PopupName);
        In_Cust_Cd_Panel->setToolTip(PopupCode);
    }
    focusBarcode();
}

void TfrmOutBuyForm::Panel21Click()
{
    PopupCaller = 3;
    PopupCode.clear();
    PopupName.clear();
    TfrmWorkPopup list(this);
    list.PopupKind = QStringLiteral("외부매입거래처");
    list.PopupParam = workYmd();
    ExecModal(&list);
    if (!PopupCode.isEmpty() && !PopupName.isEmpty()) {
        setRealSupplier(PopupCode, PopupName);
        supplierChosen();
    }
    focusBarcode();
}

void TfrmOutBuyForm::supplierChosen()
{
    ShowPendingTotals();
    LoadScannedLines();
    LoadTagList();
    Rgrd1Click();
}

void TfrmOutBuyForm::PreselectSupplier()
{
    QString code, name, err;
    if (!ReadOnlySupplier(workYmd(), code, name, &err)) {
        ShowDbError(QStringLiteral("0001"), err);
        return;
    }
    if (!code.isEmpty())
        setRealSupplier(code, name);
}

void TfrmOutBuyForm::Panel19Click()
{
    const QString r = RunKeypad(this).trimmed();
    bool ok = false;
    const int n = r.toInt(&ok);
    if (ok && n >= 0)
        edtbarcodeCount->setText(QString::number(n));
    focusBarcode();
}

void TfrmOutBuyForm::edtWorkDtChange()
{
    LoadTagList();
    Rgrd1Click();
}

// --- Scanning ----------------------------------------------------------------------------------------------

void TfrmOutBuyForm::edtBarcdKeyDown(const QString &text)
{
    BuyCancel->setEnabled(false);
    if (Real_Cust_Cd_Panel->text().isEmpty() || realCustCd().isEmpty()) {
        ShowMsg(QStringLiteral("실매입거래처를 확인 바랍니다."), Qt::black);
        BarcdScan->reset();
        return;
    }
    // The gate asks the database: lines imported or received elsewhere since the panels were filled count.
    int pending = 0;
    Weight pendingWeight;
    QString err;
    if (!ReadPendingTotals(pending, pendingWeight, &err)) {
        ShowDbError(QStringLiteral("0001"), err);
        BarcdScan->reset();
        return;
    }
    if (pending <= 0) {
        ShowMsg(QStringLiteral("입고한 내역이 없습니다."), Qt::black);
        BarcdScan->reset();
        return;
    }
    QString code = text.trimmed();
    if (code.isEmpty()) {
        BarcdScan->reset();
        return;
    }
    bool ok = false;
    const int n = edtbarcodeCount->text().trimmed().toInt(&ok);
    if (ok && n > 0)
        code = code.left(n);
    if (Imsi_In_Chk->isChecked())
        UnscanBox(code);
    else
        ScanPurchaseBox(code);
    BarcdScan->reset();
}

bool TfrmOutBuyForm::ScanPurchaseBox(const QString &code)
{
    auto refuse = [this](const QString &line1, const QString &line2 = QString(), const QColor &colour = Qt::black) {
        errorSound();
        ShowMsg(line1, colour, line2, colour);
        return false;
    };
    for (const PurchaseLine &b : Boxes)
        if (b.barcode == code)
            return refuse(QStringLiteral("이미 읽어 들인 자료입니다."));
    QList<PurchaseLine> lines;
    QString err;
    if (!ReadScanCandidates(workYmd(), code, realCustCd(), lines, &err)) {
        errorSound();
        ShowDbError(QStringLiteral("0005"), err, QStringLiteral("PLNT105"));
        return false;
    }
    if (lines.isEmpty()) {
        std::optional<PurchaseLine> any;
        if (!ReadAnyLine(workYmd(), code, any, &err)) {
            errorSound();
            ShowDbError(QStringLiteral("0005"), err, QStringLiteral("PLNT105"));
            return false;
        }
        if (!any)
            return refuse(QStringLiteral("자료가 없습니다."), QStringLiteral("확인 바랍니다."));
        if (!any->tagNo.isEmpty())
            return refuse(QStringLiteral("이 자료는 거래처가 [") + any->custNm + QStringLiteral("] 에서 이미 읽어들인 "),
                          QStringLiteral("자료입니다. 확인 바랍니다."));
        return refuse(QStringLiteral("이 자료는 거래처가 [") + any->custNm + QStringLiteral("] 입니다"),
                      QStringLiteral("확인 바랍니다."));
    }
    const PurchaseLine &line = lines.first();
    if (line.rmk.trimmed() == QLatin1String("N"))
        return refuse(QStringLiteral("개체식별번호가 등급판정소에 등록되지 않은 품목입니다."),
                      QStringLiteral("절대로 입고를 하여서는 않됩니다."), Qt::red);
    if (lines.size() > 1)
        return refuse(QStringLiteral("같은 바코드가 %1개 입니다.").arg(lines.size()), QStringLiteral("확인 바랍니다."),
                      Qt::red);
    if (line.workYn.trimmed() == QLatin1String("Y"))
        return refuse(QStringLiteral("이미 매입이 완료된 자료입니다."), QStringLiteral("확인 바랍니다."));
    if (!Boxes.isEmpty()) {
        const PurchaseLine &first = Boxes.first();
        if (line.itemCd.trimmed() != first.itemCd.trimmed())
            return refuse(QStringLiteral("품코드가 서로 틀립니다."));
        if (line.iceCd.trimmed() != first.iceCd.trimmed())
            return refuse(QStringLiteral("보관구분이 서로 틀립니다."));
        if (first.plainMeat() && line.grade1.trimmed() != first.grade1.trimmed())
            return refuse(QStringLiteral("보통육 등급이 서로 틀립니다."));
    }
    appendBox(line);
    const int row = int(Boxes.size()) - 1;
    SetScanFlag(row, QStringLiteral("Y"));
    const int animals = CountScannedAnimals();
    if (animals >= 0 && animals <= AnimalLimit) {
        btnTag_Insert->setEnabled(true);
        okSound();
        return true;
    }
    if (animals > AnimalLimit) {
        errorSound();
        ShowMsg(QStringLiteral("개체가 50마리를 넘었습니다."), Qt::black, QStringLiteral("저장후에 다시하시기 바랍니다."),
                Qt::black);
    }
    // Over the limit, or not counted at all: the box goes off the list again.
    SetScanFlag(row, QStringLiteral("N"));
    removeBox(row);
    selectBoxRow(row);
    btnTag_Insert->setEnabled(!Boxes.isEmpty());
    if (animals > AnimalLimit)
        CountScannedAnimals();
    return false;
}

bool TfrmOutBuyForm::UnscanBox(const QString &code)
{
    int row = -1;
    for (int i = 0; i < Boxes.size() && row < 0; ++i)
        if (Boxes[i].barcode == code)
            row = i;
    if (row < 0) {
        errorSound();
        ShowMsg(QStringLiteral("읽지 않은 자료입니다."), Qt::black);
        return false;
    }
    if (!AskYesNo(QStringLiteral("삭제하시겠습니까 ?")))
        return false;
    SetScanFlag(row, QStringLiteral("N"));
    removeBox(row);
    selectBoxRow(row);
    return true;
}

void TfrmOutBuyForm::SetScanFlag(int row, const QString &value)
{
    if (row < 0 || row >= Boxes.size())
        return;
    QString err;
    if (!DomesticPurchase::SetScanFlag(Boxes[row], value, &err))
        ShowDbError(QStringLiteral("0001"), err);
}

bool TfrmOutBuyForm::AssignWorkNo()
{
    QString err;
    const auto w = DomesticPurchase::AssignWorkNo(workYmd(), Boxes.value(0), nullptr, &err);
    if (!w) {
        errorSound();
        ShowMsg(QStringLiteral("TAG 자료를 찾는중 오류발생. -- [0001]"), Qt::black, err, Qt::black);
        work_no_panel->setText(QStringLiteral("0"));
        return false;
    }
    work_no_panel->setText(QString::number(*w));
    return true;
}

int TfrmOutBuyForm::CountScannedAnimals()
{
    if (!AssignWorkNo())
        return -1;
    // The animals of the work number the batch joins, with every scanned box not yet received.
    int workNo = work_no_panel->text().toInt();
    QString err;
    auto count = CountAnimals(workYmd(), realCustCd(), workNo, &err);
    if (count && *count > AnimalLimit && Boxes.size() == 1) {
        // A first box alone over the limit starts the date's next work number.
        const auto max = MaxWorkNo(workYmd(), &err);
        count = max ? CountAnimals(workYmd(), realCustCd(), *max + 1, &err) : std::nullopt;
    }
    if (!count) {
        errorSound();
        ShowMsg(QStringLiteral("TAG 자료를 찾는중 오류발생. -- [0001]"), Qt::black, err, Qt::black);
        return -1;
    }
    Panel20->setText(QString::number(*count));
    return *count;
}

int TfrmOutBuyForm::NextWorkNo()
{
    const auto max = MaxWorkNo(workYmd());
    return max ? *max + 1 : 0;
}

void TfrmOutBuyForm::ShowPendingTotals()
{
    int count = 0;
    Weight total;
    QString err;
    if (!ReadPendingTotals(count, total, &err)) {
        ShowDbError(QStringLiteral("0001"), err);
        return;
    }
    TedtCnt->setText(QString::number(count));
    TedtTotWt->setText(FormatTotalWeight(total));
    focusBarcode();
}

void TfrmOutBuyForm::LoadScannedLines()
{
    while (!Boxes.isEmpty())
        removeBox(int(Boxes.size()) - 1);
    QList<PurchaseLine> lines;
    QString err;
    const bool ok = ReadScannedLines(workYmd(), realCustCd(), lines, &err);
    for (const PurchaseLine &l : lines)
        appendBox(l);
    if (!ok) {
        ShowDbError(QStringLiteral("0001"), err);
        return;
    }
    if (!Boxes.isEmpty()) {
        selectBoxRow(int(Boxes.size()) - 1);
        setRealSupplier(Boxes.first().custCd, Boxes.first().custNm);
        btnTag_Insert->setEnabled(true);
    }
    CountScannedAnimals();
    RgrdClick();
}

void TfrmOutBuyForm::Imsi_In_ChkClick()
{
    ShowPendingTotals();
}

void TfrmOutBuyForm::RgrdClick()
{
    const int r = Rgrd->currentRow();
    InsertCancel->setEnabled(r >= 0 && r < Boxes.size());
    BuyCancel->setEnabled(false);
}

void TfrmOutBuyForm::InsertCancelClick()
{
    const int r = Rgrd->currentRow();
    if (r >= 0 && r < Boxes.size()) {
        SetScanFlag(r, QStringLiteral("N"));
        removeBox(r);
        selectBoxRow(r);
    }
    RgrdClick();
    focusBarcode();
}

void TfrmOutBuyForm::SpeedButton1Click() { pageLower(Page::First); }

void TfrmOutBuyForm::SpeedButton5Click() { pageLower(Page::Previous); }

void TfrmOutBuyForm::SpeedButton6Click() { pageLower(Page::Next); }

void TfrmOutBuyForm::SpeedButton7Click() { pageLower(Page::Last); }

void TfrmOutBuyForm::btnDataReadClick()
{
    if (!Boxes.isEmpty()) {
        ShowMsg(QStringLiteral("스캔한 자료가 없는 상태에서만 사용이 가능합니다."), Qt::red);
        focusBarcode();
        return;
    }
    Q_EMIT openScreen(QStringLiteral("DataRead"));
}

void TfrmOutBuyForm::btnExcelOpenClick()
{
    SheetImportHost host;
    host.owner = this;
    host.supplierCode = [this] { return In_Cust_Cd_Panel->toolTip(); };
    host.clearSupplier = [this] {
        In_Cust_Cd_Panel->clear();
        In_Cust_Cd_Panel->setToolTip(QString());
    };
    host.workDate = [this] { return workYmd(); };
    host.gauge = Gauge1;
    host.tagResetButton = SpeedButton2;
    host.showCounters = [this](int count, Weight total) {
        TedtCnt->setText(QString::number(count));
        TedtTotWt->setText(FormatTotalWeight(total));
    };
    host.focusBarcode = [this] { focusBarcode(); };
    host.service = ImportService;
    ExcelOpenDialogue(host);
    focusBarcode();
}

// --- TAG side --------------------------------------------------------------------------------------------

void TfrmOutBuyForm::Panel13Click() { CompleteTagNo(TagNo_Edit, this); }

void TfrmOutBuyForm::TagNo_EditMouseDown()
{
    TagNo_Edit->setText(PurchaseTag::RandomTagNo());
}

void TfrmOutBuyForm::SpeedButton2Click()
{
    ReopenTagPort(*ComPortTAG);
    focusBarcode();
}

void TfrmOutBuyForm::ComPortTAGRxChar()
{
    RfidPortRxChar(*ComPortTAG, [this](const QString &tag) { TagNo_Edit->setText(tag); });
}

void TfrmOutBuyForm::btnSavePrintClick() { btnTag_InsertClick(); }

void TfrmOutBuyForm::btnTag_InsertClick()
{
    const QString tag = TagNo_Edit->text().trimmed();
    if (tag.isEmpty()) {
        ShowMsg(QStringLiteral("TAG를 발행하여 주십시오."), Qt::black);
        focusBarcode();
        return;
    }
    // A TAG record stands for at least one box.
    if (Boxes.isEmpty()) {
        ShowMsg(QStringLiteral("스캔한 자료가 없습니다."), Qt::black, QStringLiteral("박스를 스캔한 후에 TAG를 발행하십시오."),
                Qt::black);
        focusBarcode();
        return;
    }
    const TagIssueResult r = IssueTag(workYmd(), tag, Boxes);
    switch (r.kind) {
    case TagIssueResult::TagInUse:
        PurchaseTag::ShowTagInUse(r.use);
        focusBarcode();
        return;
    case TagIssueResult::CheckFailed:
        ShowDbError(QStringLiteral("0005"), r.engineText, QStringLiteral("plnt110"));
        focusBarcode();
        return;
    case TagIssueResult::WorkNoFailed:
        errorSound();
        ShowMsg(QStringLiteral("TAG 자료를 찾는중 오류발생. -- [0001]"), Qt::black, r.engineText, Qt::black);
        work_no_panel->setText(QStringLiteral("0"));
        focusBarcode();
        return;
    case TagIssueResult::Failed:
        ShowDbError(QStringLiteral("0007"), r.engineText);
        TagNo_Edit->clear();
        focusBarcode();
        return;
    case TagIssueResult::SaveFailed:
        ShowDbError(QStringLiteral("0005"), r.engineText, QStringLiteral("Apput113"));
        break;
    case TagIssueResult::BoxTaken:
        // Another station received the box meanwhile: the list shows what is still ours to receive.
        ShowMsg(QStringLiteral("이미 매입이 완료된 자료입니다."), Qt::black, QStringLiteral("확인 바랍니다."), Qt::black);
        LoadScannedLines();
        break;
    case TagIssueResult::Issued:
        while (!Boxes.isEmpty())
            removeBox(int(Boxes.size()) - 1);
        edtCnt->setText(QStringLiteral("0"));
        edtTotWt->setText(QStringLiteral("0.00"));
        work_no_panel->setText(QString::number(r.workNo));
        ShowPendingTotals();
        LoadTagList();
        break;
    }
    TagNo_Edit->clear();
    PreselectSupplier();
    RgrdClick();
    focusBarcode();
}

void TfrmOutBuyForm::LoadTagList()
{
    BuyCancel->setEnabled(false);
    Rgrd1->setRowCount(0);
    TagRecords.clear();
    QList<TagRecord> records;
    QString err;
    const bool ok = ReadTagRecords(workYmd(), records, &err);
    TagRecords = records;
    Weight total;
    Rgrd1->setRowCount(int(records.size()) + 1);
    for (int r = 0; r < records.size(); ++r) {
        const TagRecord &t = records[r];
        const QStringList texts = {QString::number(t.mpSeq), t.pumNm, t.itemNm, t.iceNm, weightText(t.qty),
                                   t.gradeNm, t.barcode, t.mpYmd, QString::number(t.mpNo), t.barcode,
                                   QString::number(t.mpSeq1), QString::number(t.workNo)};
        for (int c = 0; c < T_Count; ++c)
            Rgrd1->setItem(r, c, cell(texts[c]));
        total += t.qty;
    }
    for (int c = 0; c < T_Count; ++c)
        Rgrd1->setItem(int(records.size()), c, cell(QString()));
    Total_Wet->setText(weightText(total));
    if (!ok)
        ShowDbError(QStringLiteral("0001"), err);
}

void TfrmOutBuyForm::Rgrd1Click()
{
    const int r = Rgrd1->currentRow();
    BuyCancel->setEnabled(r >= 0 && r < TagRecords.size());
}

void TfrmOutBuyForm::BuyCancelClick()
{
    const int row = Rgrd1->currentRow();
    if (row < 0 || row >= TagRecords.size())
        return;
    if (!AskYesNo(QStringLiteral("매입을 취소하시겠습니까 ?"))) {
        focusBarcode();
        return;
    }
    const CancelResult r = CancelPurchase(TagRecords[row]);
    switch (r.kind) {
    case CancelResult::Cancelled:
        ShowPendingTotals();
        LoadTagList();
        break;
    case CancelResult::Used:
        PurchaseTag::ShowCancelRefusal(PurchaseTag::RecordCancel::Used, r.usedFor);
        break;
    case CancelResult::AlreadyCancelled:
        PurchaseTag::ShowCancelRefusal(PurchaseTag::RecordCancel::AlreadyCancelled, QString());
        LoadTagList();
        break;
    case CancelResult::RecordFailed:
        ShowDbError(QStringLiteral("0005"), r.engineText, QStringLiteral("Plnt110"));
        break;
    case CancelResult::LinesFailed:
        ShowDbError(QStringLiteral("0005"), r.engineText, QStringLiteral("Plnt105"));
        break;
    case CancelResult::Failed:
        ShowDbError(QStringLiteral("0007"), r.engineText);
        break;
    }
    focusBarcode();
}

void TfrmOutBuyForm::btnFirstClick() { pageTags(Page::First); }

void TfrmOutBuyForm::btnPreClick() { pageTags(Page::Previous); }

void TfrmOutBuyForm::btnNextClick() { pageTags(Page::Next); }

void TfrmOutBuyForm::btnLastClick() { pageTags(Page::Last); }

void TfrmOutBuyForm::Excel_OutClick()
{
    QList<QStringList> rows;
    Weight total;
    for (const TagRecord &t : TagRecords) {
        rows << QStringList{QString::number(t.mpSeq), t.pumNm, t.itemNm, t.iceNm, weightText(t.qty), t.gradeNm,
                            t.barcode, QString::number(t.workNo)};
        total += t.qty;
    }
    PurchaseTag::ExportTagList(windowTitle(),
                               {QStringLiteral("번호"), QStringLiteral("품종"), QStringLiteral("품명"),
                                QStringLiteral("구분"), QStringLiteral("중량"), QStringLiteral("등급명"),
                                QStringLiteral("TAG 번호"), QStringLiteral("번호")},
                               rows, total);
    focusBarcode();
}
