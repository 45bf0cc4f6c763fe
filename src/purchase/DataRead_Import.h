#pragma once
// "자료열람" of the imported receiving screen: the scanned cartons of a date, filtered by work number and sent
// state, counted, and deleted one at a time while they have no TAG.
#include "purchase/PurchaseListForm.h"
#include "purchase/PurchaseLists.h"

class TfrmDataRead_Import : public TPurchaseListForm {
    Q_OBJECT
public:
    explicit TfrmDataRead_Import(QWidget *owner = nullptr);
    ~TfrmDataRead_Import() override;

    enum Col {
        C_Barcode, C_ClassCd, C_Nation, C_BuyNo, C_ItemCd = 7, C_Weight = 11, C_BuyYmd = 16, C_KeyBuyNo = 17,
        C_KeyBarcode = 19, C_TagNo = 20, C_WorkNo = 21, C_Sent = 23, C_Count = 24
    };

    QList<PurchaseLists::ListedCarton> Cartons;
    int listedRows() const override { return int(Cartons.size()); }
    PurchaseLists::ImportFilter filter() const;

public Q_SLOTS:
    void Load() override;
    void LoadImportLines();
    void CountDistributionNos();

protected:
    void refreshReceiver(QWidget *receiver) override;
    bool rowReceived(int row) const override;
    PurchaseLists::DeleteResult deleteRow(int row) override;
    void countRows() override { CountDistributionNos(); }
    QString rowsTable() const override { return QStringLiteral("Plnt106"); }
};

inline TfrmDataRead_Import *frmDataRead_Import = nullptr;
