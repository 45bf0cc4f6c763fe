/*
 * Runs the rib surplus screen: a grid of open input-stock rows for the chosen day and line, or of
 * the day's surplus parts when 자료열람 is checked, a scale on a serial port, and buttons that save a
 * weighed part with its label or close a row without one. Both lists come from RibSurplus and pass
 * through fill, which keeps Rows and the grid row for row, so the current grid row picks the
 * record that the save and the completion act on. The weight travels in edtWt: its text is the
 * caption and its tool tip holds the exact text the save parses. Scale frames and the keypad both
 * write it through setWeight. The first show, not the constructor, loads the list and opens the
 * port.
 */
#include "cutting/RibSubMeal.h"
#include "common/CalcF.h"
#include "common/DMF.h"
#include "common/GridCells.h"
#include "common/GridLayout.h"
#include "common/ListGrid.h"
#include "common/MPLIB.h"
#include "common/MPLIB_Routines.h"
#include "common/Paths.h"
#include "common/ScreenFit.h"
#include "common/TouchWidgets.h"
#include "common/ValuePanel.h"
#include "cutting/InputStock.h"
#include "platform/SerialPort.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QScrollBar>
#include <QTableWidget>
#include <QVBoxLayout>

using GridCells::cell;

namespace {
// Key under which this grid's column widths are saved and loaded; only the first ten columns take
// part.
const int Layout = 12;  // "잉여처리": columns 0-9
const int ControlHeight = 52;
// Every list fills this many grid columns, one for each entry of the text list built in fill.
const int Columns = 25;

QPushButton *button(QWidget *owner, const char *name, const QString &caption)
{
    return ValueRowButton(owner, name, caption, ControlHeight);
}

QLabel *panel(QWidget *owner, const char *name, int width) { return ValuePanel(owner, name, width, ControlHeight); }

// "##,###0.#0": thousands separators, two decimals; the weight cut to 0.01 kg, as the save stores it.
QString weightCaption(Weight w) { return QLocale(QLocale::English).toString(w.cutTo10g().kg(), 'f', 2); }

// True only for keyed text; an empty entry or the keypad's "Cancel" reply counts as no input, so
// each caller leaves its field unchanged.
bool keypadText(QWidget *owner, QString &out)
{
    out = RunKeypad(owner);
    return !out.isEmpty() && out != QLatin1String("Cancel");
}
}

// Builds the widgets and connections only; no list is read and the port is not opened until the
// first show runs FormShow. screenMode is copied from the global ScreenMode here, so later list
// reads and saves use the mode in force when the screen was built.
TfrmRibSubMeal::TfrmRibSubMeal(QWidget *owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("frmRibSubMeal"));
    setWindowTitle(QStringLiteral("갈비잉여정리"));
    QFont f = StationFont(16);
    setFont(f);
    screenMode = ScreenMode;

    // Scale link; each burst of received bytes arrives through RxChar and is assembled into frames
    // in ComPortWtRxChar.
    ComPortWt = new SerialPort(this);
    ComPortWt->setObjectName(QStringLiteral("ComPortWt"));
    ComPortWt->BaudRate = 9600;
    connect(ComPortWt, &SerialPort::RxChar, this, &TfrmRibSubMeal::ComPortWtRxChar);

    auto *top = new QHBoxLayout;
    btnMakeDt = button(this, "btnMakeDt", QStringLiteral("작업일자"));
    edtMakeDt = new QDateEdit(QDate::currentDate(), this);
    edtMakeDt->setObjectName(QStringLiteral("edtMakeDt"));
    edtMakeDt->setCalendarPopup(true);
    edtMakeDt->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    edtMakeDt->setMinimumHeight(ControlHeight);
    SpeedButton1 = button(this, "SpeedButton1", QStringLiteral("라인"));
    Work_Line_Panel = panel(this, "Work_Line_Panel", 60);
    CheckBox1 = new TouchCheckBox(QStringLiteral("자료열람"), this);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    CheckBox1->setMinimumHeight(ControlHeight);
    CheckBox1->setFocusPolicy(Qt::NoFocus);
    btnClose = button(this, "btnClose", QStringLiteral("종  료"));
    top->addWidget(btnMakeDt);
    top->addWidget(edtMakeDt);
    top->addWidget(SpeedButton1);
    top->addWidget(Work_Line_Panel);
    top->addWidget(CheckBox1);
    top->addStretch(1);
    top->addWidget(btnClose);

    Rgrd = ListGrid::grid(this, "Rgrd", InputStockTitles(QStringLiteral("class_cd")));
    // From column 10 onward only column 13 (the TAG number) stays visible; the other columns carry
    // keys that the save and the completion read from Rows, not from the grid.
    for (int c = 10; c < Columns; ++c)
        Rgrd->setColumnHidden(c, c != 13);

    auto *bottom = new QHBoxLayout;
    btnUp = button(this, "btnUp", QStringLiteral("UP"));
    btnPrior = button(this, "btnPrior", QStringLiteral("이전"));
    btnNextRow = button(this, "btnNext", QStringLiteral("다음"));
    btnDown = button(this, "btnDown", QStringLiteral("DOWN"));
    btWt = button(this, "btWt", QStringLiteral("중량"));
    edtWt = panel(this, "edtWt", 130);
    QFont big = edtWt->font();
    big.setPixelSize(28);
    edtWt->setFont(big);
    btnPrnCnt = button(this, "btnPrnCnt", QStringLiteral("라벨장수"));
    edtPrnCnt = panel(this, "edtPrnCnt", 50);
    edtPrnCnt->setText(QStringLiteral("1"));
    btnSavePrint = button(this, "btnSavePrint", QStringLiteral("저장/라벨지"));
    OneComplite = button(this, "OneComplite", QStringLiteral("완료"));
    for (QWidget *w : {static_cast<QWidget *>(btnUp), static_cast<QWidget *>(btnPrior),
                       static_cast<QWidget *>(btnNextRow), static_cast<QWidget *>(btnDown)})
        bottom->addWidget(w);
    bottom->addStretch(1);
    bottom->addWidget(btWt);
    bottom->addWidget(edtWt);
    bottom->addWidget(btnPrnCnt);
    bottom->addWidget(edtPrnCnt);
    bottom->addWidget(btnSavePrint);
    bottom->addWidget(OneComplite);

    auto *lay = new QVBoxLayout(this);
    lay->setContentsMargins(4, 4, 4, 4);
    lay->addLayout(top);
    lay->addWidget(Rgrd, 1);
    lay->addLayout(bottom);
    resize(1000, 690);

    connect(edtMakeDt, &QDateEdit::dateChanged, this, [this] {
        // A date change before the first show triggers no query; FormShow does the first load.
        if (m_firstShow.done())
            edtMakeDtChange();
    });
    connect(btnMakeDt, &QPushButton::clicked, this, &TfrmRibSubMeal::btnMakeDtClick);
    connect(btWt, &QPushButton::clicked, this, &TfrmRibSubMeal::btWtClick);
    connect(SpeedButton1, &QPushButton::clicked, this, &TfrmRibSubMeal::SpeedButton1Click);
    connect(btnPrnCnt, &QPushButton::clicked, this, &TfrmRibSubMeal::btnPrnCntClick);
    connect(CheckBox1, &QCheckBox::clicked, this, &TfrmRibSubMeal::CheckBox1Click);
    connect(btnSavePrint, &QPushButton::clicked, this, &TfrmRibSubMeal::btnSavePrintClick);
    connect(OneComplite, &QPushButton::clicked, this, &TfrmRibSubMeal::OneCompliteClick);
    connect(btnClose, &QPushButton::clicked, this, &TfrmRibSubMeal::btnCloseClick);
    connect(btnUp, &QPushButton::clicked, this, [this] { scroll(-10); });
    connect(btnPrior, &QPushButton::clicked, this, [this] { scroll(-1); });
    connect(btnNextRow, &QPushButton::clicked, this, [this] { scroll(1); });
    connect(btnDown, &QPushButton::clicked, this, [this] { scroll(10); });
    // Widths the user drags are stored under kind 12, for the first ten columns only.
    SaveColumnWidthsOnResize(Rgrd, Layout, FirstColumns(10));

    // The grid layout of kind 12.
    LayoutReady = false;
    // Set before loading because only the first ten columns have stored widths, so column 13 keeps
    // this one.
    Rgrd->setColumnWidth(13, 145);  // TAG 번호: no stored width
    LoadColumnWidths(Rgrd, Layout, FirstColumns(10));  // only from an existing settings file
    LayoutReady = true;
    // Until a weighing or a keyed weight arrives, the save reads the weight "0".
    setWeight(QStringLiteral("0.00"), QStringLiteral("0"));
    ScreenFit::touchSize(this);  // touch-sized fields for a gloved finger
}

// The date field in yyyyMMdd form: the day both lists filter on and the day the save's barcode
// carries.
QString TfrmRibSubMeal::workYmd() const { return edtMakeDt->date().toString(QStringLiteral("yyyyMMdd")); }

void TfrmRibSubMeal::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    // Hands the show to m_firstShow, which was built to call FormShow.
    m_firstShow.shown();
}

// Runs once through m_firstShow: the line panel takes the station's WorkLine, the stock list loads
// for the date field, and the scale port opens.
void TfrmRibSubMeal::FormShow()
{
    Work_Line_Panel->setText(WorkLine);
    DispPlnt111();
    PortSetting();
}

void TfrmRibSubMeal::closeEvent(QCloseEvent *e)
{
    ComPortWt->Close();
    QDialog::closeEvent(e);
}

void TfrmRibSubMeal::btnCloseClick() { close(); }

// caption is only shown; hint, kept as the tool tip, is what btnSavePrintClick parses, so the two
// must be set together.
void TfrmRibSubMeal::setWeight(const QString &caption, const QString &hint)
{
    edtWt->setText(caption);
    edtWt->setToolTip(hint);
}

// Replaces Rows and the grid together, so grid row i always shows Rows[i]. An empty list still
// leaves one blank row, which is why row 0 is cleared first, and it disables the navigation,
// weight, save and complete buttons. Fields a surplus part lacks (qtyUse unset) show blank: the
// used weight, the input number and the butcher date. Every reload resets the weight to zero, so a
// weight never carries over to another row.
void TfrmRibSubMeal::fill(const QList<SurplusListRow> &rows, bool ok, const QString &err)
{
    Rows = rows;
    Rgrd->setRowCount(qMax(1, int(rows.size())));
    for (int c = 0; c < Columns; ++c)
        Rgrd->setItem(0, c, cell(QString()));
    for (int r = 0; r < rows.size(); ++r) {
        const SurplusListRow &x = rows[r];
        const QStringList t = {x.livestock, x.itemNm, x.iceNm, x.qty.toString(2),
                               x.qtyUse ? x.qtyUse->toString(2) : QString(), x.gradeNm, x.butcherOrState,
                               QString::number(x.limitDay), x.workLine, x.limitYmd, x.coop, x.inYmd,
                               x.qtyUse ? QString::number(x.inNo) : QString(), x.barcode, x.itemCd, x.mpYmd,
                               QString::number(x.mpNo), x.iceCd, x.gubun, x.pumCd, x.grade,
                               x.qtyUse ? x.butcherYmd : QString(), x.classCd, QString::number(x.mpSeq),
                               QString::number(x.mpSeq1)};
        for (int c = 0; c < Columns; ++c)
            Rgrd->setItem(r, c, cell(t[c]));
    }
    Rgrd->setCurrentCell(0, 0);
    const bool any = !rows.isEmpty();
    for (QPushButton *b : {btnUp, btnPrior, btnNextRow, btnDown, btWt, btnSavePrint, OneComplite})
        b->setEnabled(any);
    setWeight(QStringLiteral("0.00"), QStringLiteral("0"));
    // After a failed read the grid is already empty; the database text goes on the message's
    // second line.
    if (!ok)
        ShowMsg(QStringLiteral("자료조회 오류입니다! 확인하세요!! -- [0038]"), Qt::black, err, Qt::black);
}

// Open input-stock rows of the date and line, in the kinds of this screen mode.
void TfrmRibSubMeal::DispPlnt111()
{
    QList<SurplusListRow> rows;
    QString err;
    const bool ok = RibSurplus::ReadStock(workYmd(), Work_Line_Panel->text(), screenMode, rows, &err);
    fill(ok ? rows : QList<SurplusListRow>{}, ok, err);
}

// The day's surplus parts, with 사용전 or 사용후 in the butcher-date column.
void TfrmRibSubMeal::DispSurplusList()
{
    QList<SurplusListRow> rows;
    QString err;
    const bool ok = RibSurplus::ReadSurplusParts(workYmd(), Work_Line_Panel->text(), rows, &err);
    fill(ok ? rows : QList<SurplusListRow>{}, ok, err);
}

// Reloads whichever view the check box selects.
void TfrmRibSubMeal::edtMakeDtChange()
{
    if (CheckBox1->isChecked())
        DispSurplusList();
    else
        DispPlnt111();
}

void TfrmRibSubMeal::btnMakeDtClick()
{
    QString t;
    if (!keypadText(this, t))
        return;
    // Keyed digits are put into yyyy-MM-dd form first; text that does not form a valid date is
    // ignored.
    const QDate d = QDate::fromString(FormatYmdDash(t.trimmed()), QStringLiteral("yyyy-MM-dd"));
    if (!d.isValid())
        return;
    {
        // Blocks dateChanged so that setting the date does not trigger a second load through
        // edtMakeDtChange; the stock list is loaded once below.
        const QSignalBlocker block(edtMakeDt);
        edtMakeDt->setDate(d);
    }
    DispPlnt111();
}

void TfrmRibSubMeal::btWtClick()
{
    QString t;
    if (!keypadText(this, t))
        return;
    // A keyed weight replaces the scale's; the tool tip keeps the keyed text itself, which the
    // save parses and cuts to 0.01 kg.
    const auto w = Weight::parseTaken(t.trimmed());
    setWeight(weightCaption(w ? *w : Weight()), t);
}

void TfrmRibSubMeal::SpeedButton1Click()
{
    QString t;
    if (!keypadText(this, t))
        return;
    // The keyed text becomes the list's line filter and the line that the save and the completion
    // compare rows against.
    Work_Line_Panel->setText(t);
    DispPlnt111();
}

void TfrmRibSubMeal::btnPrnCntClick()
{
    QString t;
    if (keypadText(this, t))
        edtPrnCnt->setText(t);
}

void TfrmRibSubMeal::CheckBox1Click()
{
    // The list view only reads: saving and completing are hidden while it is shown.
    const bool list = CheckBox1->isChecked();
    btnSavePrint->setVisible(!list);
    OneComplite->setVisible(!list);
    if (list)
        DispSurplusList();
    else
        DispPlnt111();
}

// Guards the save and the completion. It returns false without a message when no record is
// current, as after an empty list. It returns false with a message when the row's line, trimmed,
// differs from the panel's.
bool TfrmRibSubMeal::lineMatches()
{
    const int r = Rgrd->currentRow();
    if (r < 0 || r >= Rows.size())
        return false;
    if (Rows[r].workLine.trimmed() != Work_Line_Panel->text().trimmed()) {
        ShowMsg(QStringLiteral("작업라인이 틀립니다."), Qt::black);
        return false;
    }
    return true;
}

void TfrmRibSubMeal::btnSavePrintClick()
{
    if (!lineMatches())
        return;
    // The weight comes from the tool tip, where the scale puts its exact reading and the keypad
    // its keyed text.
    const auto parsed = Weight::parseTaken(edtWt->toolTip().trimmed());
    const Weight weight = parsed ? parsed->cutTo10g() : Weight();
    // currentRow indexes Rows directly because lineMatches has just checked that it is in range.
    const RibSurplus::SaveResult r = RibSurplus::Save(Rows[Rgrd->currentRow()], weight, workYmd(), screenMode);
    switch (r.kind) {
    case RibSurplus::SaveResult::Saved: {
        bool ok = false;
        // Copies come from the label-count panel: text that is not a number prints one label, and
        // PrintSurplusLabel also turns zero or fewer into one.
        const int copies = edtPrnCnt->text().trimmed().toInt(&ok);
        RibSurplus::PrintSurplusLabel(r.key, ok ? copies : 1);
        // The stock list is reloaded after the label, whatever the print returned.
        DispPlnt111();
        return;
    }
    case RibSurplus::SaveResult::TooLight:
        ShowMsg(QStringLiteral("저울에 대상물품을 올리십시오!!"), Qt::black);
        return;
    case RibSurplus::SaveResult::StockClosed:
        // Closed by another station meanwhile: the list shows what is still open.
        ShowMsg(QStringLiteral("이미 처리된 자료입니다."), Qt::black, QStringLiteral("확인 바랍니다."), Qt::black);
        DispPlnt111();
        return;
    // Numbering the part failed, at the lock or at the maximum query; the save returned before its
    // commit.
    case RibSurplus::SaveResult::NumberFailed:
        ShowDbError(QStringLiteral("0004"), r.engineText);
        return;
    case RibSurplus::SaveResult::BarcodeRefused:
        ShowMsg(r.line1, Qt::black, r.line2, Qt::black);
        return;
    case RibSurplus::SaveResult::InsertFailed:
        ShowDbError(QStringLiteral("0005"), r.engineText, QStringLiteral("plnt110"));
        return;
    case RibSurplus::SaveResult::Failed:
        ShowDbError(QStringLiteral("0007"), r.engineText);
        return;
    }
}

void TfrmRibSubMeal::OneCompliteClick()
{
    if (!lineMatches())
        return;
    if (!AskYesNo(QStringLiteral("자료를 완료하시겠습니까?")))
        return;
    QString err;
    // Closes the current row without recording a part; the list is reloaded whatever the outcome.
    switch (RibSurplus::Complete(Rows[Rgrd->currentRow()], screenMode, &err)) {
    case RibSurplus::CompleteResult::Completed:
        break;
    case RibSurplus::CompleteResult::StockClosed:
        ShowMsg(QStringLiteral("이미 처리된 자료입니다."), Qt::black, QStringLiteral("확인 바랍니다."), Qt::black);
        break;
    case RibSurplus::CompleteResult::Failed:
        ShowDbError(QStringLiteral("0007"), err);
        break;
    }
    DispPlnt111();
}

// Moves the current row by rows, clamped to the list: from row 3 of 5 rows, scroll(10) lands on
// row 4 and scroll(-10) on row 0.
void TfrmRibSubMeal::scroll(int rows)
{
    if (Rows.isEmpty())
        return;
    Rgrd->setCurrentCell(qBound(0, Rgrd->currentRow() + rows, int(Rows.size()) - 1), 0);
}

// Closes any open port first, so running this again reopens it with the current settings. Missing
// settings stop here with a message. An open that fails or does not connect is reported, but the
// screen stays usable with a keyed weight.
void TfrmRibSubMeal::PortSetting()
{
    ComPortWt->Close();
    if (!ReadScalePortSettings(*ComPortWt, ProgramIniPath())) {
        ShowMsg(QStringLiteral("통신 설정을 먼저 하십시요!"), Qt::black);
        return;
    }
    if (!ComPortWt->Open() || !ComPortWt->Connected())
        ShowMsg(QStringLiteral("저울 Com Port를 확인하십시요!"), Qt::black, QStringLiteral("Serial Port를 확인하십시오."),
                Qt::black);
}

void TfrmRibSubMeal::ComPortWtRxChar(qint64 count)
{
    // Takes every buffered byte; m_asm keeps partial frames between calls and returns only
    // complete ones, which are handled in order.
    const QByteArray read = ComPortWt->ReadAll();
    for (const QByteArray &frame : m_asm.feed(read, count))
        NotificationHandler(frame);
}

void TfrmRibSubMeal::NotificationHandler(const QByteArray &frame)
{
    // A taken weight shows its caption and keeps its exact text as the save's value; a failed
    // frame resets the weight to zero; any other frame kind leaves the weight as it is.
    const SurplusFrame s = ScaleFrameSurplus(frame);
    if (s.kind == SurplusFrame::Taken)
        setWeight(weightCaption(s.weight), s.weight.toExactString());
    else if (s.kind == SurplusFrame::Failed)
        setWeight(QStringLiteral("0.00"), QStringLiteral("0"));
}
