/*
 * Lists the domestic purchase lines of a work date in the shared purchase list grid, one row per
 * line that PurchaseLists::ReadLines returns, and exports the shown columns to a spreadsheet. The
 * filter is the base form's listFilter plus the state picked with the three radio buttons, and
 * clicking any of them reloads the list. Each row also carries hidden key columns and work_yn.
 * With these, rowReceived and deleteRow can work from the grid and from Lines, whose index matches
 * the row index.
 */
#include "purchase/DataRead.h"
#include "common/ExcelOut.h"
#include "common/MPLIB.h"
#include "purchase/OutBuyForm.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>

using namespace PurchaseLists;

namespace {
// Header texts in the order of the Col enum: each string's position is its column index, so the
// two lists have to change together.
const QStringList Titles = {
    QStringLiteral("바코드"), QStringLiteral("개체식별번호"), QStringLiteral("개체정보"), QStringLiteral("순번"),
    QStringLiteral("업체명"), QStringLiteral("품종"), QStringLiteral("품명"), QStringLiteral("품코드"),
    QStringLiteral("육질"), QStringLiteral("육량"), QStringLiteral("성별"), QStringLiteral("중량"),
    QStringLiteral("생산일자"), QStringLiteral("보관구분"), QStringLiteral("유통기한"), QStringLiteral("원산지"),
    QStringLiteral("buy_ymd"), QStringLiteral("buy_no"), QStringLiteral("buy_seq"), QStringLiteral("barcode"),
    QStringLiteral("work_yn"), QStringLiteral("번호"), QStringLiteral("cust_cd")};
const int LayoutKind = 14;

// rmk Y shows as 정상 and N as 미등록; any other value shows blank.
QString traceText(const QString &rmk)
{
    const QString r = rmk.trimmed();
    return r == QLatin1String("Y") ? QStringLiteral("정상") : r == QLatin1String("N") ? QStringLiteral("미등록") : QString();
}

// Ice code 1 shows as chilled (냉장) and 2 as frozen (냉동); any other code shows blank.
QString iceText(const QString &ice)
{
    const QString i = ice.trimmed();
    return i == QLatin1String("1") ? QStringLiteral("냉장") : i == QLatin1String("2") ? QStringLiteral("냉동") : QString();
}
}

TfrmDataRead::TfrmDataRead(QWidget *owner)
    : TPurchaseListForm(QStringLiteral("frmDataRead"), QStringLiteral("frmDataRead(자료열람)"), Titles, LayoutKind, owner)
{
    // The destructor clears this pointer only while it still points here, so a newer instance is
    // not lost when an older one closes.
    frmDataRead = this;
    // Columns C_BuyYmd through C_WorkYn hold keys and the received flag, which the code reads and
    // the operator does not see.
    for (int c = C_BuyYmd; c <= C_WorkYn; ++c)
        Rgrd->setColumnHidden(c, true);
    Rgrd->setColumnHidden(C_CustCd, true);
    Rgrd->setColumnWidth(C_WorkNo, 43);  // 번호: no stored width
    for (QRadioButton *r : {RadioButton1, RadioButton2, RadioButton3})
        connect(r, &QRadioButton::clicked, this, &TfrmDataRead::RadioButton1Click);
    connect(SpeedButton2, &QPushButton::clicked, this, &TfrmDataRead::SpeedButton2Click);
}

TfrmDataRead::~TfrmDataRead()
{
    if (frmDataRead == this)
        frmDataRead = nullptr;
}

LineFilter TfrmDataRead::filter() const
{
    LineFilter f{listFilter()};
    // Radio 1 picks received lines and radio 3 unregistered ones. Anything else, meaning radio 2,
    // picks lines not yet received.
    f.state = RadioButton1->isChecked()   ? LineState::Received
              : RadioButton3->isChecked() ? LineState::Unregistered
                                          : LineState::NotReceived;
    return f;
}

void TfrmDataRead::Load() { LoadPurchaseLines(); }

void TfrmDataRead::LoadPurchaseLines()
{
    QString err;
    const bool ok = ReadLines(filter(), Lines, &err);
    QList<QStringList> rows;
    Weight total;
    for (const ListedLine &l : Lines) {
        // The list must follow Col order. buySeq and barcode appear twice, once as shown columns
        // and once as the hidden key columns.
        rows << QStringList{l.barcode, l.classCd, traceText(l.rmk), QString::number(l.buySeq), l.custNm, l.pumNm,
                            l.itemNm, l.itemCd, l.grade1, l.grade2, l.sex, l.weight.toString(2), l.butcherYmd,
                            iceText(l.iceCd), l.limitYmd, l.wonsan, l.buyYmd, QString::number(l.buyNo),
                            QString::number(l.buySeq), l.barcode, l.workYn, QString::number(l.workNo), l.custCd};
        total += l.weight;
    }
    showRows(rows, total, ok, err);
}

void TfrmDataRead::CountAnimals()
{
    QString err;
    const auto n = PurchaseLists::CountAnimals(workYmd(), filter().state, &err);
    showCount(n, err);
}

void TfrmDataRead::RadioButton1Click()
{
    // Received lines offer neither cancel nor bulk delete. The checkbox is also unticked, so a
    // later switch to another state starts with single-row deletes.
    const bool received = RadioButton1->isChecked();
    BuyCancel->setEnabled(!received);
    CheckBox1->setEnabled(!received);
    if (received)
        CheckBox1->setChecked(false);
    Load();
}

bool TfrmDataRead::rowReceived(int row) const { return cellText(row, C_WorkYn) == QLatin1String("Y"); }

DeleteResult TfrmDataRead::deleteRow(int row)
{
    // With CheckBox1 ticked, every listed line is deleted at once, whichever row was picked.
    // Otherwise only that row's line is deleted.
    return CheckBox1->isChecked() ? DeleteListedLines(Lines) : DeleteLine(Lines[row]);
}

void TfrmDataRead::SpeedButton2Click()
{
    ExcelExport x(QStringLiteral("외부매입입고(국내)"));
    // Columns 0-15, then 번호 and cust_cd; the key columns stay out.
    QList<int> columns;
    // C_Barcode through C_Wonsan are the first sixteen grid columns. The key columns between
    // C_Wonsan and C_WorkNo are skipped.
    for (int c = C_Barcode; c <= C_Wonsan; ++c)
        columns << c;
    columns << C_WorkNo << C_CustCd;
    QStringList titles;
    for (int c : columns) {
        const QString t = Rgrd->horizontalHeaderItem(c)->text().trimmed();
        // The header stops at the first blank title, while the loop below still writes a cell for
        // every entry of columns.
        if (t.isEmpty())
            break;
        titles << t;
    }
    x.header(titles);
    const int last = int(columns.size());
    x.headerBand(last);
    // Data starts on sheet row 2, below the header, so the total row is listedRows() + 2. For
    // example, 3 lines fill rows 2 to 4 and the total goes on row 5.
    const int n = listedRows() + 2;
    for (int c : {1, 2, 3})
        x.columnAlignment(c, XlAlign::Left, n);
    x.columnAlignment(4, XlAlign::Center, n);
    x.columnAlignment(5, XlAlign::Right, n);
    for (int c = 6; c <= 16; ++c)
        x.columnAlignment(c, XlAlign::Center, n);
    Weight total;
    for (int r = 0; r < listedRows(); ++r) {
        for (int i = 0; i < columns.size(); ++i) {
            QString text = cellText(r, columns[i]).trimmed();
            // The brackets go into the exported cell only; the grid keeps the barcode and animal
            // number bare.
            if (columns[i] == C_Barcode || columns[i] == C_ClassCd)
                text = QLatin1Char('[') + text + QLatin1Char(']');
            x.cell(r + 2, i + 1, text);
        }
        // The total sums Lines rather than the grid's text, which relies on row r showing
        // Lines[r].
        total += Lines[r].weight;
    }
    // Sheet columns are 1-based, and the first sixteen exported columns keep their grid order, so
    // the weight sits in column C_Weight + 1.
    x.cell(n, C_Weight + 1, total.toString(2));
    x.show();
}

void TfrmDataRead::refreshReceiver(QWidget *receiver)
{
    // Only a domestic receiving form is refreshed: it gets its next work number and its pending
    // totals again, and the focus goes back to its barcode field.
    auto *form = qobject_cast<TfrmOutBuyForm *>(receiver);
    if (!form)
        return;
    form->work_no_panel->setText(QString::number(form->NextWorkNo()));
    form->ShowPendingTotals();
    form->edtBarcd->setFocus();
}
