/*
 * Shows the scanned import cartons of a work date in the shared purchase list grid, read with
 * PurchaseLists::ReadCartons under the base form's filter. Each row fills only the grid columns
 * this layout uses, so the column indexes stay the same as in the domestic list. A row counts as
 * received once it carries a TAG number, and deleteRow removes the carton behind it. After a
 * change, refreshReceiver updates the imported receiving screen by finding its date field, work
 * number panel and scan field by object name.
 */
#include "purchase/DataRead_Import.h"
#include "common/Shell.h"
#include "common/MPLIB.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>

using namespace PurchaseLists;

namespace {
// Twenty-four titles indexed like Col. The blank ones belong to columns this layout hides, and
// keeping them leaves every index in its place.
const QStringList Titles = {
    QStringLiteral("바코드"), QStringLiteral("개체식별번호"), QStringLiteral("원산지"), QStringLiteral("순번"),
    QString(), QString(), QString(), QStringLiteral("품코드"), QString(), QString(), QString(),
    QStringLiteral("중량"), QString(), QString(), QString(), QString(), QStringLiteral("buy_ymd"),
    QStringLiteral("buy_no"), QString(), QStringLiteral("barcode"), QStringLiteral("tag_no"),
    QStringLiteral("번호"), QString(), QStringLiteral("전송구분")};
const int LayoutKind = 141;
}

TfrmDataRead_Import::TfrmDataRead_Import(QWidget *owner)
    : TPurchaseListForm(QStringLiteral("frmDataRead_Import"), QStringLiteral("frmDataRead_Import(자료열람)"), Titles,
                        LayoutKind, owner)
{
    frmDataRead_Import = this;
    // Shows C_Barcode through C_BuyNo, plus weight, work number and sent state. Every other
    // column, the TAG and key columns included, is hidden.
    for (int c = 0; c < C_Count; ++c)
        Rgrd->setColumnHidden(c, !(c <= C_BuyNo || c == C_Weight || c == C_WorkNo || c == C_Sent));
    // The stored widths are shared with the domestic list, which shows many more columns: the last column here
    // (전송구분, no stored width) takes the room they leave.
    Rgrd->setColumnWidth(C_WorkNo, 46);
    Rgrd->horizontalHeader()->setStretchLastSection(true);
    for (QRadioButton *r : {RadioButton1, RadioButton2, RadioButton3})
        r->hide();
    // The export button is there and does nothing; one carton is deleted at a time.
    CheckBox1->setEnabled(false);
}

TfrmDataRead_Import::~TfrmDataRead_Import()
{
    if (frmDataRead_Import == this)
        frmDataRead_Import = nullptr;
}

ImportFilter TfrmDataRead_Import::filter() const { return listFilter(); }

void TfrmDataRead_Import::Load() { LoadImportLines(); }

void TfrmDataRead_Import::LoadImportLines()
{
    QString err;
    const bool ok = ReadCartons(filter(), Cartons, &err);
    QList<QStringList> rows;
    Weight total;
    for (const ListedCarton &c : Cartons) {
        // Sized to C_Count so that each field goes into its Col slot; slots that are not set stay
        // empty strings.
        QStringList t(C_Count);
        t[C_Barcode] = c.barcode;
        t[C_ClassCd] = c.classCd;
        t[C_Nation] = NationName(c.nation);
        t[C_BuyNo] = QString::number(c.buyNo);
        t[C_ItemCd] = c.itemCd;
        t[C_Weight] = c.weight.toString(2);
        t[C_BuyYmd] = c.buyYmd;
        t[C_KeyBuyNo] = QString::number(c.buyNo);
        t[C_KeyBarcode] = c.barcode;
        // Trimmed, since rowReceived treats any non-empty text in this column as a TAG.
        t[C_TagNo] = c.tagNo.trimmed();
        t[C_WorkNo] = QString::number(c.workNo);
        // transYn Y shows as 전송후 and N as 전송전; any other value shows blank.
        t[C_Sent] = c.transYn == QLatin1String("Y")   ? QStringLiteral("전송후")
                    : c.transYn == QLatin1String("N") ? QStringLiteral("전송전")
                                                      : QString();
        rows << t;
        total += c.weight;
    }
    showRows(rows, total, ok, err);
}

void TfrmDataRead_Import::CountDistributionNos()
{
    QString err;
    const auto n = PurchaseLists::CountDistributionNos(workYmd(), &err);
    showCount(n, err);
}

// A carton that has a TAG number counts as received.
bool TfrmDataRead_Import::rowReceived(int row) const { return !cellText(row, C_TagNo).isEmpty(); }

DeleteResult TfrmDataRead_Import::deleteRow(int row) { return DeleteCarton(Cartons[row]); }

void TfrmDataRead_Import::refreshReceiver(QWidget *receiver)
{
    // The imported receiving screen: its next work number of its own work date, then the focus on its scan field.
    auto *date = receiver->findChild<QDateEdit *>(QStringLiteral("edtWorkDt"));
    // Both children are looked up by object name. A receiver that lacks either of them gets no
    // work number update, but can still get the focus below.
    auto *panel = receiver->findChild<QWidget *>(QStringLiteral("work_no_panel"));
    if (date && panel) {
        QString err;
        const auto next = NextImportWorkNo(date->date().toString(QStringLiteral("yyyyMMdd")), &err);
        // A failed lookup sounds the error and shows the message with the engine's text. The panel
        // then shows 0.
        if (!next) {
            Shell::playErrorSound();
            ShowMsg(QStringLiteral("TAG 자료를 찾는중 오류발생. -- [0001]"), Qt::black, err, Qt::black);
        }
        // Set through the text property, so any widget type that has such a property works as the
        // panel.
        panel->setProperty("text", QString::number(next.value_or(0)));
    }
    if (auto *scan = receiver->findChild<QWidget *>(QStringLiteral("edtBarcd")))
        scan->setFocus();
}
