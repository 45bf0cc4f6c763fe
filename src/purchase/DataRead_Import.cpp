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

ImportFilter TfrmDataRead_Import::filter() const
{
    ImportFilter f;
    f.ymd = workYmd();
    f.byWorkNo = CheckBox2->isChecked();
    f.workNo = workNoFilter();
    f.sent = CheckBox3->isChecked();
    return f;
}

void TfrmDataRead_Import::Load() { LoadImportLines(); }

void TfrmDataRead_Import::LoadImportLines()
{
    QList<ListedCarton> cartons;
    QString err;
    const bool ok = ReadCartons(filter(), cartons, &err);
    Cartons = cartons;
    resetGrid(int(Cartons.size()));
    Weight total;
    for (int r = 0; r < Cartons.size(); ++r) {
        const ListedCarton &c = Cartons[r];
        setCellText(r, C_Barcode, c.barcode);
        setCellText(r, C_ClassCd, c.classCd);
        setCellText(r, C_Nation, NationName(c.nation));
        setCellText(r, C_BuyNo, QString::number(c.buyNo));
        setCellText(r, C_ItemCd, c.itemCd);
        setCellText(r, C_Weight, c.weight.toString(2));
        setCellText(r, C_BuyYmd, c.buyYmd);
        setCellText(r, C_KeyBuyNo, QString::number(c.buyNo));
        setCellText(r, C_KeyBarcode, c.barcode);
        setCellText(r, C_TagNo, c.tagNo.trimmed());
        setCellText(r, C_WorkNo, QString::number(c.workNo));
        setCellText(r, C_Sent, c.transYn == QLatin1String("Y")   ? QStringLiteral("전송후")
                               : c.transYn == QLatin1String("N") ? QStringLiteral("전송전")
                                                                 : QString());
        total += c.weight;
    }
    edtCnt->setText(QString::number(Cartons.size()));
    edtTotWt->setText(total.toString(2).rightJustified(7));
    selectRow(0);
    if (!ok) {
        ShowDbError(QStringLiteral("0001"), err);
        return;
    }
    CountDistributionNos();
}

void TfrmDataRead_Import::CountDistributionNos()
{
    QString err;
    const auto n = PurchaseLists::CountDistributionNos(workYmd(), &err);
    if (!n) {
        ShowDbError(QStringLiteral("0005"), err, QStringLiteral("Plnt106"));
        return;
    }
    Classcd_Count->setText(QString::number(*n));
}

void TfrmDataRead_Import::BuyCancelClick()
{
    const int r = Rgrd->currentRow();
    if (r < 0 || r >= Cartons.size() || cellText(r, C_Barcode).isEmpty())
        return;
    if (!cellText(r, C_TagNo).isEmpty()) {
        ShowMsg(QStringLiteral("이미 입고가 완료된 자료입니다."), Qt::black);
        return;
    }
    if (!AskYesNo(QStringLiteral("자료를 삭제하시겠습니까 ?")))
        return;
    const DeleteResult res = DeleteCarton(Cartons[r]);
    if (res.kind == DeleteResult::Failed) {
        ShowDbError(QStringLiteral("0005"), res.engineText, QStringLiteral("Plnt106"));
        return;
    }
    if (res.kind == DeleteResult::NotDeletable)
        ShowMsg(QStringLiteral("이미 입고가 완료된 자료입니다."), Qt::black);
    Load();
    selectRow(r);
}

void TfrmDataRead_Import::refreshReceiver(QWidget *receiver)
{
    // The imported receiving screen: its next work number of its own work date, then the focus on its scan field.
    auto *date = receiver->findChild<QDateEdit *>(QStringLiteral("edtWorkDt"));
    auto *panel = receiver->findChild<QWidget *>(QStringLiteral("work_no_panel"));
    if (date && panel) {
        QString err;
        const auto next = NextImportWorkNo(date->date().toString(QStringLiteral("yyyyMMdd")), &err);
        if (!next) {
            Shell::playErrorSound();
            ShowMsg(QStringLiteral("TAG 자료를 찾는중 오류발생. -- [0001]"), Qt::black, err, Qt::black);
        }
        panel->setProperty("text", QString::number(next.value_or(0)));
    }
    if (auto *scan = receiver->findChild<QWidget *>(QStringLiteral("edtBarcd")))
        scan->setFocus();
}
