/*
 * Lists a date's carcass purchases in a grid and lets the operator mark each one inspected or not
 * inspected; on the terminal whose WorkLine is "1", a double-click deletes a row behind the office
 * password and a yes/no question. btnSearchClick reads the date's rows into Rows through Read and
 * rebuilds the grid with one blank row at the end. It colours inspected rows and sums their weight
 * into Panel9. A click on a row enables one of the two marking buttons, chosen by that row's in_yn
 * value. Marking and deleting write through SetInspected or Delete and then run the search again.
 * LayoutReady stops FormCreate's date change from searching before the stored column widths are
 * loaded.
 */
#include "purchase/MeatInChk.h"
#include "common/ClosingQuestion.h"
#include "common/DMF.h"
#include "common/GridCells.h"
#include "common/GridLayout.h"
#include "common/MPLIB.h"
#include "common/OfficePassword.h"
#include "common/ScreenFit.h"
#include "common/TouchWidgets.h"
#include "purchase/ReceivingWidgets.h"

#include <QDateEdit>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

using namespace CarcassPurchases;

using ReceivingWidgets::caption;
using ReceivingWidgets::ControlHeight;
using ReceivingWidgets::valuePanel;

namespace {
// Passed with LayoutColumns to both SaveColumnWidthsOnResize and LoadColumnWidths, so widths saved
// on resize are read back under the same kind and column set.
const int LayoutKind = 13;   // "지육검수"
const int LayoutColumns = 12;
// Colours of rows whose inYn is "Y"; every other row, the blank last row included, is drawn black
// on white.
const QColor InspectedFont(0x80, 0x00, 0x00);     // dark red
const QColor InspectedBack(0xBB, 0xFD, 0xC5);     // light green

const int ButtonWidth = 90;

QPushButton *button(QWidget *owner, const char *name, const QString &caption)
{
    // Every button on this screen shares the one width.
    return ReceivingWidgets::button(owner, name, caption, ButtonWidth);
}

// "1234.5" -> "1,234.50"
QString weightText(Weight w) { return GridCells::thousands(w.toString(2)); }
}

// Builds the date bar, the grid with in_yn hidden, and the bottom bar with the carcass number, the
// received weight and paging. Both marking buttons start disabled until a search finds rows.
TfrmMeatInChk::TfrmMeatInChk(QWidget *owner) : QWidget(owner)
{
    setObjectName(QStringLiteral("frmMeatInChk"));
    setWindowTitle(QStringLiteral("지육매입검수"));
    setAttribute(Qt::WA_DeleteOnClose);
    QFont f = StationFont(16);
    setFont(f);
    // The global points at the newest screen; the destructor clears it only while it still points
    // here.
    frmMeatInChk = this;

    auto *top = new QHBoxLayout;
    edtMpYmd = ReceivingWidgets::dateEdit(this, "edtMpYmd", 150);
    btnSearch = button(this, "btnSearch", QStringLiteral("조회"));
    btnStrip = button(this, "btnStrip", QStringLiteral("검수완료"));
    btnStripList = button(this, "btnStripList", QStringLiteral("검수취소"));
    btnClose = button(this, "btnClose", QStringLiteral("종료"));
    top->addWidget(caption(this, QStringLiteral("검수일자")));
    top->addWidget(edtMpYmd);
    top->addWidget(btnSearch);
    top->addWidget(btnStrip);
    top->addWidget(btnStripList);
    top->addStretch(1);
    top->addWidget(btnClose);

    Rgrd = new QTableWidget(0, C_Count, this);
    Rgrd->setObjectName(QStringLiteral("Rgrd"));
    Rgrd->setHorizontalHeaderLabels({QStringLiteral("공판장코드"), QStringLiteral("공판장명"), QStringLiteral("품목코드"),
                                     QStringLiteral("물품명"), QStringLiteral("낙찰일자"), QStringLiteral("등급명"),
                                     QStringLiteral("도축일자"), QStringLiteral("지육번호"), QStringLiteral("수량"),
                                     QStringLiteral("총중량"), QStringLiteral("개체식별코드"), QStringLiteral("검수여부"),
                                     QStringLiteral("in_yn")});
    // in_yn stays in the grid only as raw data; C_State shows it as "완료" or "미입고".
    Rgrd->setColumnHidden(C_InYn, true);
    ReceivingWidgets::setUpGrid(Rgrd);

    auto *bottom = new QHBoxLayout;
    Panel7 = valuePanel(this, "Panel7", 120);
    Panel7->setAlignment(Qt::AlignCenter);
    Panel7->setStyleSheet(QStringLiteral("background: white; color: red; font-size: 28px;"));
    Panel9 = valuePanel(this, "Panel9", 130);
    btnFirst = button(this, "btnFirst", QStringLiteral("처음"));
    btnPre = button(this, "btnPre", QStringLiteral("이전"));
    btnNext = button(this, "btnNext", QStringLiteral("다음"));
    btnLast = button(this, "btnLast", QStringLiteral("끝"));
    bottom->addWidget(caption(this, QStringLiteral("지육번호")));
    bottom->addWidget(Panel7);
    bottom->addWidget(caption(this, QStringLiteral("입고중량")));
    bottom->addWidget(Panel9);
    bottom->addStretch(1);
    for (QPushButton *b : {btnFirst, btnPre, btnNext, btnLast})
        bottom->addWidget(b);

    auto *lay = new QVBoxLayout(this);
    lay->setContentsMargins(4, 4, 4, 4);
    lay->setSpacing(4);
    lay->addLayout(top);
    lay->addWidget(Rgrd, 1);
    lay->addLayout(bottom);

    btnStrip->setEnabled(false);
    btnStripList->setEnabled(false);

    connect(edtMpYmd, &QDateEdit::dateChanged, this, &TfrmMeatInChk::edtMpYmdChange);
    connect(btnSearch, &QPushButton::clicked, this, &TfrmMeatInChk::btnSearchClick);
    connect(btnStrip, &QPushButton::clicked, this, &TfrmMeatInChk::btnStripClick);
    connect(btnStripList, &QPushButton::clicked, this, &TfrmMeatInChk::btnStripListClick);
    // cellClicked's row and column are dropped; RgrdClick reads currentRow itself.
    connect(Rgrd, &QTableWidget::cellClicked, this, [this] { RgrdClick(); });
    connect(Rgrd, &QTableWidget::cellDoubleClicked, this, [this](int row) { RgrdDblClick(row); });
    connect(btnFirst, &QPushButton::clicked, this, &TfrmMeatInChk::btnFirstClick);
    connect(btnPre, &QPushButton::clicked, this, &TfrmMeatInChk::btnPreClick);
    connect(btnNext, &QPushButton::clicked, this, &TfrmMeatInChk::btnNextClick);
    connect(btnLast, &QPushButton::clicked, this, &TfrmMeatInChk::btnLastClick);
    connect(btnClose, &QPushButton::clicked, this, &TfrmMeatInChk::btnCloseClick);
    SaveColumnWidthsOnResize(Rgrd, LayoutKind, FirstColumns(LayoutColumns));

    // One blank row before any search, matching the blank row btnSearchClick always keeps after
    // the data.
    Rgrd->setRowCount(1);
    for (int c = 0; c < C_Count; ++c)
        Rgrd->setItem(0, c, GridCells::cell(QString()));
    // Runs after every signal is connected, so its setDate reaches edtMpYmdChange, which
    // LayoutReady, still false then, turns away.
    FormCreate();
    ScreenFit::touchSize(this);  // touch-sized fields for a gloved finger
}

TfrmMeatInChk::~TfrmMeatInChk()
{
    if (frmMeatInChk == this)
        frmMeatInChk = nullptr;
}

void TfrmMeatInChk::FormCreate()
{
    // While false, the dateChanged signal fired by setDate does not search; once true, later date
    // changes and the first show do.
    LayoutReady = false;
    edtMpYmd->setDate(QDate::currentDate());
    LoadColumnWidths(Rgrd, LayoutKind, FirstColumns(LayoutColumns));
    LayoutReady = true;
}

void TfrmMeatInChk::showEvent(QShowEvent *e)
{
    QWidget::showEvent(e);
    // m_firstShow's callback, set in the header, maximises an MDI parent window and calls
    // FormShow.
    m_firstShow.shown();
}

void TfrmMeatInChk::FormShow()
{
    if (LayoutReady)
        btnSearchClick();
}

void TfrmMeatInChk::edtMpYmdChange()
{
    if (LayoutReady)
        btnSearchClick();
}

// yyyyMMdd with no separators; every read and write on this screen is keyed by this string.
QString TfrmMeatInChk::workYmd() const { return edtMpYmd->date().toString(QStringLiteral("yyyyMMdd")); }

void TfrmMeatInChk::btnSearchClick()
{
    // Rows is replaced even when Read fails, and the grid is rebuilt from whatever came back
    // before the error is shown. With 3 rows the grid gets 4: rows 0 to 2 carry data, and row 3
    // stays blank because texts is empty and texts.value(c) gives an empty string.
    QList<Row> rows;
    QString err;
    const bool ok = Read(workYmd(), rows, &err);
    Rows = rows;
    Rgrd->clearContents();
    Rgrd->setRowCount(int(Rows.size()) + 1);
    Weight received;
    for (int r = 0; r <= Rows.size(); ++r) {
        QStringList texts;
        bool inspected = false;
        if (r < Rows.size()) {
            const Row &x = Rows[r];
            // "Y" counts as inspected and is added to the received weight; "N" shows as not
            // received; any other value leaves the state cell blank.
            inspected = x.inYn == QLatin1String("Y");
            texts = {QString::number(x.gongCd), x.gongNm, x.itemCd, x.itemNm, x.acceptYmd, x.gradeNm, x.killYmd,
                     x.meatNo, QString::number(x.cntItem), weightText(x.workQty), x.classCd,
                     inspected                            ? QStringLiteral("완료")
                     : x.inYn == QLatin1String("N") ? QStringLiteral("미입고")
                                                          : QString(),
                     x.inYn};
            if (inspected)
                received += x.workQty;
        }
        for (int c = 0; c < C_Count; ++c) {
            auto *it = GridCells::cell(texts.value(c));
            it->setForeground(inspected ? InspectedFont : QColor(Qt::black));
            it->setBackground(inspected ? InspectedBack : QColor(Qt::white));
            if (c == C_WorkQty || c == C_Cnt)
                it->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            Rgrd->setItem(r, c, it);
        }
    }
    selectRow(0);
    Panel9->setText(weightText(received));
    // Both buttons are enabled whenever there are rows; the first click on a row narrows them to
    // one.
    btnStrip->setEnabled(!Rows.isEmpty());
    btnStripList->setEnabled(!Rows.isEmpty());
    if (!ok)
        ShowDbError(QStringLiteral("0001"), err);
}

void TfrmMeatInChk::RgrdClick()
{
    const int r = Rgrd->currentRow();
    if (r >= 0 && r < Rows.size()) {
        // Only an "N" row can be marked done; a "Y" or other value can only be cancelled. The
        // blank row or no selection disables both and clears Panel7.
        const bool open = Rows[r].inYn == QLatin1String("N");
        btnStrip->setEnabled(open);
        btnStripList->setEnabled(!open);
        Panel7->setText(Rows[r].meatNo);
    } else {
        btnStrip->setEnabled(false);
        btnStripList->setEnabled(false);
        Panel7->clear();
    }
}

void TfrmMeatInChk::btnStripClick() { mark(true); }

void TfrmMeatInChk::btnStripListClick() { mark(false); }

void TfrmMeatInChk::mark(bool inspected)
{
    const int r = Rgrd->currentRow();
    if (r < 0 || r >= Rows.size())
        return;
    QString err;
    // A negative result means failure. Otherwise the search runs again, which moves the selection
    // to row 0, so row r is selected again.
    if (SetInspected(Rows[r], workYmd(), inspected, &err) < 0) {
        ShowDbError(QStringLiteral("0001"), err);
        return;
    }
    btnSearchClick();
    selectRow(r);
}

void TfrmMeatInChk::RgrdDblClick(int row)
{
    // Deletion is only for data rows and only where WorkLine is "1"; the password check comes
    // before the yes/no question.
    if (row < 0 || row >= Rows.size() || WorkLine != QLatin1String("1"))
        return;
    if (!OfficePasswordCheck(QStringLiteral("작업지시삭제")))
        return;
    if (!AskYesNo(QStringLiteral("정말로 삭제하시겠습니까 ?")))
        return;
    QString err;
    if (Delete(Rows[row], workYmd(), &err) < 0) {
        ShowDbError(QStringLiteral("0009"), err);
        return;
    }
    btnSearchClick();
}

// Clamps into the grid, blank row included: with 3 data rows, selectRow(9) lands on row 3.
void TfrmMeatInChk::selectRow(int row) { Rgrd->setCurrentCell(qBound(0, row, Rgrd->rowCount() - 1), 0); }

void TfrmMeatInChk::page(ReceivingWidgets::Page page)
{
    // Rows.size() leaves out the blank row; when pageRow gives no row, the selection stays where
    // it is.
    if (const std::optional<int> row = ReceivingWidgets::pageRow(page, Rgrd->currentRow(), Rows.size()))
        selectRow(*row);
}

void TfrmMeatInChk::btnFirstClick() { page(ReceivingWidgets::Page::First); }

void TfrmMeatInChk::btnPreClick() { page(ReceivingWidgets::Page::Previous); }

void TfrmMeatInChk::btnNextClick() { page(ReceivingWidgets::Page::Next); }

void TfrmMeatInChk::btnLastClick() { page(ReceivingWidgets::Page::Last); }

void TfrmMeatInChk::btnCloseClick() { CloseScreenWindow(this); }
