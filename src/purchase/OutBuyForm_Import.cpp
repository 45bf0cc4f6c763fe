#include "purchase/OutBuyForm_Import.h"
#include "common/CalcF.h"
#include "common/DMF.h"
#include "common/GridCells.h"
#include "common/GridLayout.h"
#include "common/MPLIB.h"
#include "common/Paths.h"
#include "common/RfidTag.h"
#include "common/ScanEntry.h"
#include "common/ScreenFit.h"
#include "common/Shell.h"
#include "common/TouchWidgets.h"
#include "platform/SerialPort.h"
#include "purchase/PurchaseSheetImport.h"
#include "purchase/ReceivingWidgets.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QDateEdit>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QSplitter>
#include <QVBoxLayout>

using namespace ImportPurchase;
using namespace ReceivingWidgets;
using GridCells::cell;

namespace {
const int UpperLayout = 62;  // "매입2": TAG-list columns 0, 2, 4, 6, 11 and the upper area's height
const int LowerLayout = 63;  // "매입3": carton-list columns 0, 1, 3, 8
const int UpperColumns[] = {TfrmOutBuyForm_Import::T_Seq, TfrmOutBuyForm_Import::T_Origin,
                            TfrmOutBuyForm_Import::T_Qty, TfrmOutBuyForm_Import::T_Tag,
                            TfrmOutBuyForm_Import::T_WorkNo};
const int LowerColumns[] = {TfrmOutBuyForm_Import::C_Barcode, TfrmOutBuyForm_Import::C_BuyNo,
                            TfrmOutBuyForm_Import::C_Weight, TfrmOutBuyForm_Import::C_Origin};
const QString ManualWeightMark = QStringLiteral("임의중량");

QString weightText(Weight w) { return w.toString(2); }
QString iceName(const QString &ice)
{
    const QString t = ice.trimmed();
    return t == QLatin1String("1") ? QStringLiteral("냉장") : t == QLatin1String("2") ? QStringLiteral("냉동") : QString();
}
}

TfrmOutBuyForm_Import::TfrmOutBuyForm_Import(QWidget *owner) : QWidget(owner)
{
    setObjectName(QStringLiteral("frmOutBuyForm_Import"));
    setWindowTitle(QStringLiteral("외부매입입고(수입)"));
    setAttribute(Qt::WA_DeleteOnClose);
    QFont f = StationFont(16);
    setFont(f);
    frmOutBuyForm_Import = this;

    ComPortTAG = new SerialPort(this);
    ComPortTAG->setObjectName(QStringLiteral("ComPortTAG"));
    ComPortTAG->BaudRate = 9600;
    connect(ComPortTAG, &SerialPort::RxChar, this, &TfrmOutBuyForm_Import::ComPortTAGRxChar);

    // Row 1: work date, distribution number, the untagged lot, the purchase list, closing.
    auto *top = new QHBoxLayout;
    edtWorkDt = workDate(this);
    Import_Distribution_No = edit(this, "Import_Distribution_No");
    DistributionScan = new ScanEntry(Import_Distribution_No);
    SpeedButton4 = button(this, "SpeedButton4", QStringLiteral("TAG미발행자료"));
    btnDataRead = button(this, "btnDataRead", QStringLiteral("자료열람"));
    btnClose = button(this, "btnClose", QStringLiteral("종   료"));
    top->addWidget(caption(this, QStringLiteral("작업일자")));
    top->addWidget(edtWorkDt);
    top->addWidget(caption(this, QStringLiteral("수입유통식별번호")));
    top->addWidget(Import_Distribution_No, 1);
    top->addWidget(SpeedButton4);
    top->addWidget(btnDataRead);
    top->addWidget(btnClose);

    // Upper area: the day's import TAG records and the TAG issue.
    auto *upper = new QWidget(this);
    upper->setObjectName(QStringLiteral("Panel7"));
    auto *upperLay = new QHBoxLayout(upper);
    upperLay->setContentsMargins(0, 0, 0, 0);
    auto *tagLeft = new QVBoxLayout;
    Rgrd1 = new QTableWidget(0, T_Count, upper);
    Rgrd1->setObjectName(QStringLiteral("Rgrd1"));
    Rgrd1->setHorizontalHeaderLabels({QStringLiteral("번호"), QStringLiteral("품종"), QStringLiteral("원산지"),
                                      QStringLiteral("구분"), QStringLiteral("중량"), QStringLiteral("등급명"),
                                      QStringLiteral("TAG 번호"), QStringLiteral("my_ymd"), QStringLiteral("my_no"),
                                      QStringLiteral("barcode"), QStringLiteral("mp_seq1"), QStringLiteral("번호"),
                                      QStringLiteral("class_cd")});
    for (int c : {int(T_Pum), int(T_Ice), int(T_Grade), int(T_MpYmd), int(T_MpNo), int(T_Barcode), int(T_MpSeq1),
                  int(T_ClassCd)})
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
    SpeedButton2 = button(upper, "SpeedButton2", QStringLiteral("태그초기화"));
    tagSide->addWidget(SpeedButton2, 4, 0, 1, 2);
    tagSide->setRowStretch(5, 1);
    upperLay->addLayout(tagSide);

    // Lower area: the carton scan, the counters and the cartons.
    auto *lower = new QWidget(this);
    lower->setObjectName(QStringLiteral("LowerArea"));
    auto *lowerLay = new QVBoxLayout(lower);
    lowerLay->setContentsMargins(0, 0, 0, 0);
    auto *scanRow = new QHBoxLayout;
    Panel6 = captionPanel(lower, "Panel6", QStringLiteral("바코드"));
    edtBarcd = edit(lower, "edtBarcd");
    BarcdScan = new ScanEntry(edtBarcd);
    Panel17 = captionPanel(lower, "Panel17", QStringLiteral("중량입력"));
    Wet_Panel = valuePanel(lower, "Wet_Panel", 80);
    Imsi_In_Chk = deleteScanCheck(lower);
    scanRow->addWidget(Panel6);
    scanRow->addWidget(edtBarcd, 1);
    scanRow->addWidget(Panel17);
    scanRow->addWidget(Wet_Panel);
    scanRow->addWidget(Imsi_In_Chk);
    lowerLay->addLayout(scanRow);

    Rgrd = new QTableWidget(0, C_Count, lower);
    Rgrd->setObjectName(QStringLiteral("Rgrd"));
    Rgrd->setHorizontalHeaderLabels({QStringLiteral("바코드"), QStringLiteral("순번"), QStringLiteral("item_cd"),
                                     QStringLiteral("중량"), QStringLiteral("pack_ymd"), QStringLiteral("nation"),
                                     QStringLiteral("work_no"), QStringLiteral("class_cd"), QStringLiteral("원산지")});
    for (int c : {int(C_ItemCd), int(C_PackYmd), int(C_Nation), int(C_WorkNo), int(C_ClassCd)})
        Rgrd->setColumnHidden(c, true);
    setUpGrid(Rgrd);
    Rgrd->setColumnWidth(C_Barcode, 520);
    lowerLay->addWidget(Rgrd, 1);

    auto *bottom = new QHBoxLayout;
    const ScanPaging scanPages = scanPaging(lower);
    SpeedButton1 = scanPages.first;
    SpeedButton5 = scanPages.previous;
    SpeedButton6 = scanPages.next;
    SpeedButton7 = scanPages.last;
    InsertCancel = scanPages.cancel;
    edtCnt = valuePanel(lower, "edtCnt", 60);
    edtTotWt = valuePanel(lower, "edtTotWt", 110);
    work_no_panel = new QLabel(QStringLiteral("0"), lower);
    work_no_panel->setObjectName(QStringLiteral("work_no_panel"));
    work_no_panel->hide();
    for (QPushButton *b : {SpeedButton1, SpeedButton5, SpeedButton6, SpeedButton7, InsertCancel})
        bottom->addWidget(b);
    bottom->addStretch(1);
    bottom->addWidget(caption(lower, QStringLiteral("건수")));
    bottom->addWidget(edtCnt);
    bottom->addWidget(caption(lower, QStringLiteral("총중량")));
    bottom->addWidget(edtTotWt);
    lowerLay->addLayout(bottom);

    Splitter2 = areaSplitter(this, upper, lower);

    auto *lay = new QVBoxLayout(this);
    lay->setContentsMargins(4, 4, 4, 4);
    lay->setSpacing(4);
    lay->addLayout(top);
    lay->addWidget(Splitter2, 1);

    btnTag_Insert->setEnabled(false);
    BuyCancel->setEnabled(false);
    InsertCancel->setEnabled(false);

    connect(edtWorkDt, &QDateEdit::dateChanged, this, [this] {
        if (m_shown)
            edtWorkDtChange();
    });
    connect(DistributionScan, &ScanEntry::scanned, this, &TfrmOutBuyForm_Import::Import_Distribution_NoKeyDown);
    connect(BarcdScan, &ScanEntry::scanned, this, &TfrmOutBuyForm_Import::edtBarcdKeyDown);
    TagNo_Edit->installEventFilter(this);
    connect(Panel6, &TouchPanel::clicked, this, &TfrmOutBuyForm_Import::Panel6Click);
    connect(Panel17, &TouchPanel::clicked, this, &TfrmOutBuyForm_Import::Panel17Click);
    connect(Panel13, &TouchPanel::clicked, this, &TfrmOutBuyForm_Import::Panel13Click);
    connect(Imsi_In_Chk, &QCheckBox::clicked, this, &TfrmOutBuyForm_Import::Imsi_In_ChkClick);
    connect(Rgrd, &QTableWidget::cellClicked, this, [this] { RgrdClick(); });
    connect(Rgrd1, &QTableWidget::cellClicked, this, [this] { Rgrd1Click(); });
    connect(InsertCancel, &QPushButton::clicked, this, &TfrmOutBuyForm_Import::InsertCancelClick);
    connect(SpeedButton4, &QPushButton::clicked, this, &TfrmOutBuyForm_Import::SpeedButton4Click);
    connect(btnDataRead, &QPushButton::clicked, this, &TfrmOutBuyForm_Import::btnDataReadClick);
    connect(btnClose, &QPushButton::clicked, this, &TfrmOutBuyForm_Import::btnCloseClick);
    connect(SpeedButton1, &QPushButton::clicked, this, &TfrmOutBuyForm_Import::SpeedButton1Click);
    connect(SpeedButton5, &QPushButton::clicked, this, &TfrmOutBuyForm_Import::SpeedButton5Click);
    connect(SpeedButton6, &QPushButton::clicked, this, &TfrmOutBuyForm_Import::SpeedButton6Click);
    connect(SpeedButton7, &QPushButton::clicked, this, &TfrmOutBuyForm_Import::SpeedButton7Click);
    connect(btnTag_Insert, &QPushButton::clicked, this, &TfrmOutBuyForm_Import::btnTag_InsertClick);
    connect(btnSavePrint, &QPushButton::clicked, this, &TfrmOutBuyForm_Import::btnSavePrintClick);
    connect(BuyCancel, &QPushButton::clicked, this, &TfrmOutBuyForm_Import::BuyCancelClick);
    connect(btnFirst, &QPushButton::clicked, this, &TfrmOutBuyForm_Import::btnFirstClick);
    connect(btnPre, &QPushButton::clicked, this, &TfrmOutBuyForm_Import::btnPreClick);
    connect(btnNext, &QPushButton::clicked, this, &TfrmOutBuyForm_Import::btnNextClick);
    connect(btnLast, &QPushButton::clicked, this, &TfrmOutBuyForm_Import::btnLastClick);
    connect(SpeedButton2, &QPushButton::clicked, this, &TfrmOutBuyForm_Import::SpeedButton2Click);
    connect(Excel_Out, &QPushButton::clicked, this, &TfrmOutBuyForm_Import::Excel_OutClick);
    connect(Rgrd1->horizontalHeader(), &QHeaderView::sectionResized, this, [this](int c) {
        if (std::find(std::begin(UpperColumns), std::end(UpperColumns), c) != std::end(UpperColumns)) {
            saveUpperLayout();
            FocusScanField();
        }
    });
    connect(Rgrd->horizontalHeader(), &QHeaderView::sectionResized, this, [this](int c) {
        if (std::find(std::begin(LowerColumns), std::end(LowerColumns), c) != std::end(LowerColumns)) {
            saveLowerLayout();
            FocusScanField();
        }
    });
    connect(Splitter2, &QSplitter::splitterMoved, this, [this] { saveUpperLayout(); });

    clearCartons();
    FormCreate();
    ScreenFit::touchSize(this);  // touch-sized fields for a gloved finger
}

TfrmOutBuyForm_Import::~TfrmOutBuyForm_Import()
{
    if (frmOutBuyForm_Import == this)
        frmOutBuyForm_Import = nullptr;
}

// --- Opening and closing ------------------------------------------------------------------------------------

void TfrmOutBuyForm_Import::FormCreate()
{
    LayoutReady = false;
    int height = 250;
    if (QFileInfo::exists(ProgramIniPath())) {
        LoadGridLayout(UpperLayout);
        for (int i = 0; i < 5; ++i)
            if (GridWidths[i] > 0)
                Rgrd1->setColumnWidth(UpperColumns[i], GridWidths[i]);
        if (GridWidths[5] > 0)
            height = GridWidths[5];
        LoadGridLayout(LowerLayout);
        for (int i = 0; i < 4; ++i)
            if (GridWidths[i] > 0)
                Rgrd->setColumnWidth(LowerColumns[i], GridWidths[i]);
    }
    Splitter2->setSizes({height, qMax(200, 700 - height)});
    LayoutReady = true;
}

void TfrmOutBuyForm_Import::saveUpperLayout()
{
    if (!LayoutReady)
        return;
    for (int i = 0; i < 5; ++i)
        GridWidths[i] = Rgrd1->columnWidth(UpperColumns[i]);
    GridWidths[5] = Splitter2->sizes().value(0);
    SaveGridLayout(UpperLayout);
}

void TfrmOutBuyForm_Import::saveLowerLayout()
{
    if (!LayoutReady)
        return;
    for (int i = 0; i < 4; ++i)
        GridWidths[i] = Rgrd->columnWidth(LowerColumns[i]);
    SaveGridLayout(LowerLayout);
}

void TfrmOutBuyForm_Import::showEvent(QShowEvent *e)
{
    QWidget::showEvent(e);
    if (m_shown)
        return;
    m_shown = true;
    FormShow();
    FormActivate();
}

void TfrmOutBuyForm_Import::FormShow()
{
    Layout = LoadCartonLayout();
    if (RfidUse == QLatin1String("Y"))
        TagPortSetting(*ComPortTAG);
    ShowImportWorkNo();
    LoadDistributionCartons();
    LoadImportTagList();
    Rgrd1Click();
    Excel_Out->setVisible(WorkLine == QLatin1String("1"));
    FocusScanField();
}

void TfrmOutBuyForm_Import::FormActivate()
{
    if (parentWidget())
        parentWidget()->showMaximized();
    FocusScanField();
}

bool TfrmOutBuyForm_Import::canClose() { return AskYesNo(QStringLiteral("프로그램을 종료하시겠습니까?")); }

void TfrmOutBuyForm_Import::closeEvent(QCloseEvent *e)
{
    if (!m_closing && !canClose()) {
        e->ignore();
        FocusScanField();
        return;
    }
    m_closing = true;
    if (RfidUse == QLatin1String("Y") && ComPortTAG->Connected())
        RfidStop(*ComPortTAG);
    ComPortTAG->Close();
    e->accept();
}

void TfrmOutBuyForm_Import::btnCloseClick() { CloseScreenWindow(this); }

bool TfrmOutBuyForm_Import::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == TagNo_Edit && event->type() == QEvent::MouseButtonPress &&
        static_cast<QMouseEvent *>(event)->button() == Qt::RightButton) {
        TagNo_EditMouseDown();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

// --- Small helpers ----------------------------------------------------------------------------------------

QString TfrmOutBuyForm_Import::workYmd() const { return edtWorkDt->date().toString(QStringLiteral("yyyyMMdd")); }

QString TfrmOutBuyForm_Import::distributionNo() const { return Import_Distribution_No->text().trimmed(); }

void TfrmOutBuyForm_Import::FocusScanField()
{
    if (distributionNo().isEmpty())
        Import_Distribution_No->setFocus();
    else
        edtBarcd->setFocus();
}

void TfrmOutBuyForm_Import::errorSound() { Shell::playErrorSound(); }

void TfrmOutBuyForm_Import::okSound() { Shell::playOkSound(); }

Weight TfrmOutBuyForm_Import::cartonTotal() const
{
    Weight total;
    for (const ImportCartonRow &c : Cartons)
        total += c.weight;
    return total;
}

void TfrmOutBuyForm_Import::showCartonTotals()
{
    edtCnt->setText(QString::number(Cartons.size()));
    edtTotWt->setText(FormatTotalWeight(cartonTotal()));
}

void TfrmOutBuyForm_Import::clearCartons()
{
    Cartons.clear();
    Rgrd->setRowCount(1);
    for (int c = 0; c < C_Count; ++c)
        Rgrd->setItem(0, c, cell(QString()));
    showCartonTotals();
    InsertCancel->setEnabled(false);
}

void TfrmOutBuyForm_Import::appendCarton(const ImportCartonRow &r)
{
    const int row = int(Cartons.size());
    Cartons << r;
    Rgrd->insertRow(row);
    const QStringList texts = {r.barcode, QString::number(r.buyNo), r.itemCd, weightText(r.weight), r.packYmd,
                               r.nation, QString::number(r.workNo), r.classCd, NationName(r.nation)};
    for (int c = 0; c < C_Count; ++c)
        Rgrd->setItem(row, c, cell(texts[c]));
    selectCartonRow(row);
    showCartonTotals();
}

void TfrmOutBuyForm_Import::removeCarton(int row)
{
    if (row < 0 || row >= Cartons.size())
        return;
    Cartons.removeAt(row);
    Rgrd->removeRow(row);
    showCartonTotals();
    selectCartonRow(row);
}

void TfrmOutBuyForm_Import::selectCartonRow(int row)
{
    Rgrd->setCurrentCell(qBound(0, row, Rgrd->rowCount() - 1), 0);
}

void TfrmOutBuyForm_Import::selectTagRow(int row)
{
    Rgrd1->setCurrentCell(qBound(0, row, Rgrd1->rowCount() - 1), 0);
}

void TfrmOutBuyForm_Import::pageLower(Page page)
{
    if (const std::optional<int> row = pageRow(page, Rgrd->currentRow(), Cartons.size()))
        selectCartonRow(*row);
    RgrdClick();
    FocusScanField();
}

void TfrmOutBuyForm_Import::pageTags(Page page)
{
    if (const std::optional<int> row = pageRow(page, Rgrd1->currentRow(), TagRecords.size()))
        selectTagRow(*row);
    Rgrd1Click();
    FocusScanField();
}

// --- Distribution number ----------------------------------------------------------------------------------

int TfrmOutBuyForm_Import::FindUntaggedDistributionNo(QString &number)
{
    QString err;
    const int n = ImportPurchase::FindUntaggedDistributionNo(workYmd(), number, &err);
    if (n < 0) {
        errorSound();
        ShowDbError(QStringLiteral("0001"), err);
    }
    return n;
}

bool TfrmOutBuyForm_Import::ShowImportWorkNo()
{
    QString err;
    const auto next = NextWorkNo(workYmd(), &err);
    if (!next) {
        errorSound();
        ShowMsg(QStringLiteral("TAG 자료를 찾는중 오류발생. -- [0001]"), Qt::black, err, Qt::black);
        work_no_panel->setText(QStringLiteral("0"));
        return false;
    }
    work_no_panel->setText(QString::number(*next));
    return true;
}

void TfrmOutBuyForm_Import::LoadDistributionCartons()
{
    clearCartons();
    if (distributionNo().isEmpty())
        return;
    QList<ImportCartonRow> rows;
    QString err;
    const bool ok = ReadDistributionCartons(workYmd(), distributionNo(), rows, &err);
    for (const ImportCartonRow &r : rows)
        appendCarton(r);
    if (!ok) {
        ShowDbError(QStringLiteral("0001"), err);
        return;
    }
    if (!Cartons.isEmpty()) {
        selectCartonRow(int(Cartons.size()) - 1);
        work_no_panel->setText(QString::number(Cartons.first().workNo));
        Import_Distribution_No->setText(Cartons.first().classCd);
        btnTag_Insert->setEnabled(true);
    }
    RgrdClick();
}

void TfrmOutBuyForm_Import::Import_Distribution_NoKeyDown(const QString &text)
{
    const QString entered = text.trimmed();
    if (entered.isEmpty()) {
        FocusScanField();
        return;
    }
    Import_Distribution_No->setText(entered);
    QString open;
    const int count = FindUntaggedDistributionNo(open);
    if (count < 0) {
        // Whether another lot is open is unknown: nothing starts.
        clearCartons();
        Import_Distribution_No->clear();
        FocusScanField();
        return;
    }
    if (count == 0 || open.isEmpty()) {
        clearCartons();
        ShowImportWorkNo();
        okSound();
    } else if (open == entered) {
        LoadDistributionCartons();
        okSound();
    } else {
        errorSound();
        ShowMsg(QStringLiteral("아직 처리하지 않은 수입유통식별 번호가 있습니다."), Qt::black,
                QStringLiteral("TAG발행 후에 처리하여 주십시오."), Qt::black);
        Import_Distribution_No->setText(open);
        LoadDistributionCartons();
    }
    FocusScanField();
}

void TfrmOutBuyForm_Import::SpeedButton4Click()
{
    QString open;
    if (FindUntaggedDistributionNo(open) > 0 && !open.isEmpty()) {
        Import_Distribution_No->setText(open);
        ScanEntry::pressEnter(Import_Distribution_No);
    }
    FocusScanField();
}

// --- Cartons -------------------------------------------------------------------------------------------------

void TfrmOutBuyForm_Import::edtBarcdKeyDown(const QString &text)
{
    BuyCancel->setEnabled(false);
    const QString code = text.trimmed();
    if (!code.isEmpty()) {
        if (Imsi_In_Chk->isChecked())
            UnscanCarton(code);
        else
            ScanImportCarton(code);
    }
    // A keypad weight belongs to the one attempt it was typed for.
    Wet_Panel->clear();
    edtBarcd->clear();
    FocusScanField();
}

bool TfrmOutBuyForm_Import::ScanImportCarton(const QString &text)
{
    auto refuse = [this](const QString &line1, const QString &line2 = QString()) {
        errorSound();
        ShowMsg(line1, Qt::black, line2, Qt::black);
        return false;
    };
    if (distributionNo().isEmpty()) {
        refuse(QStringLiteral("수입유통식별번호를 스캔하십시오."));
        FocusScanField();
        return false;
    }
    QString refusal;
    const auto fields = CutCarton(text, Layout, workYmd(), &refusal);
    if (!fields)
        return refuse(refusal, QStringLiteral("환경설정의 수입육 바코드읽기를 확인 바랍니다."));
    if (!Cartons.isEmpty() && Cartons.first().nation != fields->nation)
        return refuse(MixedCountryText(Cartons.first().nation, fields->nation), QStringLiteral("확인 바랍니다."));
    ImportCartonRow row;
    row.barcode = text;
    row.itemCd = fields->itemCd;
    row.weight = fields->weight;
    row.packYmd = fields->packYmd;
    row.nation = fields->nation;
    row.classCd = distributionNo();
    row.workNo = work_no_panel->text().toInt();
    const QString typed = Wet_Panel->text().trimmed();
    if (!typed.isEmpty()) {
        // The weight as typed, cut to 0.01 kg as the carton code carries it (not read back through the country's
        // divisor).
        const auto w = Weight::parseTaken(typed);
        row.weight = w ? w->cutTo10g() : Weight();
        row.rmk = ManualWeightMark;
    }
    const StoreResult r = StoreCarton(workYmd(), row);
    switch (r.kind) {
    case StoreResult::Stored:
        break;
    case StoreResult::Duplicate:
        return refuse(QStringLiteral("이미 읽어들인 자료입니다."), QStringLiteral("확인 바랍니다."));
    case StoreResult::CheckFailed:
        errorSound();
        ShowDbError(QStringLiteral("0005"), r.engineText, QStringLiteral("PLNT106"));
        return false;
    case StoreResult::Failed:
        errorSound();
        ShowDbError(QStringLiteral("0001"), r.engineText);
        return false;
    }
    appendCarton(row);
    work_no_panel->setText(QString::number(row.workNo));
    btnTag_Insert->setEnabled(true);
    RgrdClick();
    okSound();
    return true;
}

void TfrmOutBuyForm_Import::removeSelected(int row)
{
    if (row < 0 || row >= Cartons.size())
        return;
    QString err;
    switch (RemoveCarton(workYmd(), Cartons[row], &err)) {
    case RemoveResult::Removed:
        removeCarton(row);
        break;
    case RemoveResult::Gone:
        // Tagged or removed meanwhile: the list shows what is still open.
        errorSound();
        ShowMsg(QStringLiteral("이미 처리된 자료입니다."), Qt::black, QStringLiteral("확인 바랍니다."), Qt::black);
        LoadDistributionCartons();
        break;
    case RemoveResult::Failed:
        ShowDbError(QStringLiteral("0001"), err);
        break;
    }
    RgrdClick();
}

bool TfrmOutBuyForm_Import::UnscanCarton(const QString &text)
{
    int row = -1;
    for (int i = 0; i < Cartons.size() && row < 0; ++i)
        if (Cartons[i].barcode.trimmed() == text)
            row = i;
    if (row < 0) {
        errorSound();
        ShowMsg(QStringLiteral("읽지 않은 자료입니다."), Qt::black);
        return false;
    }
    if (!AskYesNo(QStringLiteral("삭제하시겠습니까 ?")))
        return false;
    selectCartonRow(row);
    const int before = int(Cartons.size());
    removeSelected(row);
    return Cartons.size() < before;
}

void TfrmOutBuyForm_Import::InsertCancelClick()
{
    removeSelected(Rgrd->currentRow());
    FocusScanField();
}

void TfrmOutBuyForm_Import::Panel6Click()
{
    const QString r = RunKeypad(this);
    if (!r.isEmpty() && r != QLatin1String("Cancel"))
        edtBarcd->setText(r);
    FocusScanField();
}

void TfrmOutBuyForm_Import::Panel17Click()
{
    if (Cartons.isEmpty()) {
        FocusScanField();
        return;
    }
    const QString typed = RunKeypad(this);
    if (typed.isEmpty() || typed == QLatin1String("Cancel")) {
        FocusScanField();
        return;
    }
    Wet_Panel->setText(typed);
    QString err;
    const auto running = ManualRunningNo(workYmd(), distributionNo(), &err);
    if (!running) {
        Wet_Panel->clear();
        errorSound();
        ShowMsg(QStringLiteral("TAG 자료를 찾는중 오류발생. -- [0001]"), Qt::black, err, Qt::black);
        FocusScanField();
        return;
    }
    int row = Rgrd->currentRow();
    if (row < 0 || row >= Cartons.size())
        row = int(Cartons.size()) - 1;
    const auto w = Weight::parseTaken(typed.trimmed());
    const auto code = ManualCartonCode(Cartons[row].barcode, w ? *w : Weight(), *running);
    if (!code) {
        Wet_Panel->clear();
        errorSound();
        ShowMsg(QStringLiteral("중량을 확인하십시오."), Qt::black, typed, Qt::black);
        FocusScanField();
        return;
    }
    edtBarcd->setText(*code);
    ScanEntry::pressEnter(edtBarcd);
}

void TfrmOutBuyForm_Import::Imsi_In_ChkClick() { FocusScanField(); }

void TfrmOutBuyForm_Import::RgrdClick()
{
    BuyCancel->setEnabled(false);
    const int r = Rgrd->currentRow();
    InsertCancel->setEnabled(r >= 0 && r < Cartons.size());
}

void TfrmOutBuyForm_Import::SpeedButton1Click() { pageLower(Page::First); }

void TfrmOutBuyForm_Import::SpeedButton5Click() { pageLower(Page::Previous); }

void TfrmOutBuyForm_Import::SpeedButton6Click() { pageLower(Page::Next); }

void TfrmOutBuyForm_Import::SpeedButton7Click() { pageLower(Page::Last); }

void TfrmOutBuyForm_Import::btnDataReadClick()
{
    if (!Cartons.isEmpty()) {
        ShowMsg(QStringLiteral("스캔한 자료가 없는 상태에서만 사용이 가능합니다."), Qt::red);
        FocusScanField();
        return;
    }
    Q_EMIT openScreen(QStringLiteral("DataRead_Import"));
}

void TfrmOutBuyForm_Import::edtWorkDtChange()
{
    LoadImportTagList();
    FocusScanField();
}

// --- TAG side --------------------------------------------------------------------------------------------

void TfrmOutBuyForm_Import::Panel13Click()
{
    CompleteTagNo(TagNo_Edit, this);
    FocusScanField();
}

void TfrmOutBuyForm_Import::TagNo_EditMouseDown() { TagNo_Edit->setText(PurchaseTag::RandomTagNo()); }

void TfrmOutBuyForm_Import::SpeedButton2Click()
{
    ReopenTagPort(*ComPortTAG);
    FocusScanField();
}

void TfrmOutBuyForm_Import::ComPortTAGRxChar()
{
    RfidPortRxChar(*ComPortTAG, [this](const QString &tag) { TagNo_Edit->setText(tag); });
}

void TfrmOutBuyForm_Import::btnSavePrintClick() { btnTag_InsertClick(); }

void TfrmOutBuyForm_Import::btnTag_InsertClick()
{
    const QString tag = TagNo_Edit->text().trimmed();
    if (tag.isEmpty()) {
        ShowMsg(QStringLiteral("TAG를 발행하여 주십시오."), Qt::black);
        FocusScanField();
        return;
    }
    const TagIssueResult r = IssueTag(workYmd(), tag, Cartons);
    switch (r.kind) {
    case TagIssueResult::NoCartons:
        ShowMsg(QStringLiteral("스캔한 자료가 없습니다."), Qt::black,
                QStringLiteral("박스를 스캔한 후에 TAG를 발행하십시오."), Qt::black);
        FocusScanField();
        return;
    case TagIssueResult::TagInUse:
        PurchaseTag::ShowTagInUse(r.use);
        FocusScanField();
        return;
    case TagIssueResult::CheckFailed:
        ShowDbError(QStringLiteral("0005"), r.engineText, QStringLiteral("plnt110"));
        FocusScanField();
        return;
    case TagIssueResult::Failed:
        ShowDbError(QStringLiteral("0007"), r.engineText);
        break;
    case TagIssueResult::SaveFailed:
        ShowDbError(QStringLiteral("0005"), r.engineText, QStringLiteral("Apput113"));
        break;
    case TagIssueResult::CartonTaken:
        ShowMsg(QStringLiteral("이미 처리된 자료입니다."), Qt::black, QStringLiteral("확인 바랍니다."), Qt::black);
        LoadDistributionCartons();
        break;
    case TagIssueResult::Issued:
        clearCartons();
        edtCnt->setText(QStringLiteral("0"));
        edtTotWt->setText(QStringLiteral("0.00"));
        Import_Distribution_No->clear();
        LoadImportTagList();
        break;
    }
    TagNo_Edit->clear();
    RgrdClick();
    FocusScanField();
}

void TfrmOutBuyForm_Import::LoadImportTagList()
{
    BuyCancel->setEnabled(false);
    Rgrd1->setRowCount(0);
    QList<ImportPurchase::TagRecord> records;
    QString err;
    const bool ok = ReadTagRecords(workYmd(), records, &err);
    TagRecords = records;
    Weight total;
    Rgrd1->setRowCount(int(records.size()) + 1);
    for (int r = 0; r < records.size(); ++r) {
        const ImportPurchase::TagRecord &t = records[r];
        const QStringList texts = {QString::number(t.mpSeq), QString(), NationName(t.pumCd), iceName(t.iceCd),
                                   weightText(t.qty), QString(), t.barcode, t.mpYmd, QString::number(t.mpNo),
                                   t.barcode, QString::number(t.mpSeq1), QString::number(t.workNo), t.classCd};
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

void TfrmOutBuyForm_Import::Rgrd1Click()
{
    const int r = Rgrd1->currentRow();
    BuyCancel->setEnabled(r >= 0 && r < TagRecords.size());
}

void TfrmOutBuyForm_Import::BuyCancelClick()
{
    const int row = Rgrd1->currentRow();
    if (row < 0 || row >= TagRecords.size())
        return;
    if (!AskYesNo(QStringLiteral("매입을 취소하시겠습니까 ?"))) {
        FocusScanField();
        return;
    }
    const ImportPurchase::TagRecord record = TagRecords[row];
    const CancelResult r = CancelTag(record);
    switch (r.kind) {
    case CancelResult::Cancelled:
        LoadImportTagList();
        // The lot's cartons come back as the open lot.
        Import_Distribution_No->setText(record.classCd);
        ScanEntry::pressEnter(Import_Distribution_No);
        break;
    case CancelResult::Used:
        PurchaseTag::ShowCancelRefusal(PurchaseTag::RecordCancel::Used, r.usedFor);
        break;
    case CancelResult::AlreadyCancelled:
        PurchaseTag::ShowCancelRefusal(PurchaseTag::RecordCancel::AlreadyCancelled, QString());
        LoadImportTagList();
        break;
    case CancelResult::RecordFailed:
        ShowDbError(QStringLiteral("0005"), r.engineText, QStringLiteral("Plnt110"));
        break;
    case CancelResult::CartonsFailed:
        ShowDbError(QStringLiteral("0005"), r.engineText, QStringLiteral("Plnt106"));
        break;
    case CancelResult::Failed:
        ShowDbError(QStringLiteral("0007"), r.engineText);
        break;
    }
    FocusScanField();
}

void TfrmOutBuyForm_Import::btnFirstClick() { pageTags(Page::First); }

void TfrmOutBuyForm_Import::btnPreClick() { pageTags(Page::Previous); }

void TfrmOutBuyForm_Import::btnNextClick() { pageTags(Page::Next); }

void TfrmOutBuyForm_Import::btnLastClick() { pageTags(Page::Last); }

void TfrmOutBuyForm_Import::Excel_OutClick()
{
    QList<QStringList> rows;
    Weight total;
    for (const ImportPurchase::TagRecord &t : TagRecords) {
        rows << QStringList{QString::number(t.mpSeq), QString(), NationName(t.pumCd), iceName(t.iceCd),
                            weightText(t.qty), QString(), t.barcode, QString::number(t.workNo), t.classCd};
        total += t.qty;
    }
    PurchaseTag::ExportTagList(windowTitle(),
                               {QStringLiteral("번호"), QStringLiteral("품종"), QStringLiteral("원산지"),
                                QStringLiteral("구분"), QStringLiteral("중량"), QStringLiteral("등급명"),
                                QStringLiteral("TAG 번호"), QStringLiteral("번호"), QStringLiteral("class_cd")},
                               rows, total);
    FocusScanField();
}
