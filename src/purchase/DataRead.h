#pragma once
// "자료열람" of the domestic receiving screen: the supplier purchase lines of a date, filtered by their state,
// work number and sent state, counted, deleted while not yet received, and exported to the spreadsheet program.
#include "purchase/PurchaseListForm.h"
#include "purchase/PurchaseLists.h"

class TfrmDataRead : public TPurchaseListForm {
    Q_OBJECT
public:
    explicit TfrmDataRead(QWidget *owner = nullptr);
    ~TfrmDataRead() override;

    enum Col {
        C_Barcode, C_ClassCd, C_Trace, C_BuySeq, C_CustNm, C_PumNm, C_ItemNm, C_ItemCd, C_Grade1, C_Grade2, C_Sex,
        C_Weight, C_ButcherYmd, C_Ice, C_LimitYmd, C_Wonsan, C_BuyYmd, C_BuyNo, C_KeySeq, C_KeyBarcode, C_WorkYn,
        C_WorkNo, C_CustCd, C_Count
    };

    // The lines listed (row i shows Lines[i]; one empty row follows).
    QList<PurchaseLists::ListedLine> Lines;
    int listedRows() const override { return int(Lines.size()); }
    PurchaseLists::LineFilter filter() const;

public Q_SLOTS:
    void Load() override;
    void LoadPurchaseLines();
    void CountAnimals();
    void RadioButton1Click();
    void SpeedButton2Click();

protected:
    void refreshReceiver(QWidget *receiver) override;
    bool rowReceived(int row) const override;
    PurchaseLists::DeleteResult deleteRow(int row) override;
    void countRows() override { CountAnimals(); }
    QString rowsTable() const override { return QStringLiteral("Plnt105"); }
};

inline TfrmDataRead *frmDataRead = nullptr;
