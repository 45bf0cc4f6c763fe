#pragma once
// "외부매입입고(수입)": the GS1-128 cartons of one distribution number scanned (or entered by keypad weight) and
// stored one by one, the lot issued one TAG record that the cutting stations take in as input stock, and the
// day's import TAG records with their cancel and export.
#include "purchase/ImportCarton.h"
#include "purchase/ImportPurchase.h"
#include "purchase/ReceivingForm.h"

class TfrmOutBuyForm_Import : public TfrmReceivingForm {
    Q_OBJECT
public:
    explicit TfrmOutBuyForm_Import(QWidget *owner = nullptr);
    ~TfrmOutBuyForm_Import() override;

    QLineEdit *Import_Distribution_No;   // "수입유통식별번호"
    ScanEntry *DistributionScan;
    QPushButton *SpeedButton4;

    // Cartons.
    TouchPanel *Panel6;                  // "바코드" keypad
    TouchPanel *Panel17;                 // "중량입력"
    QLabel *Wet_Panel;                   // the keypad weight pending for the next carton

    // The cartons listed (row i shows Cartons[i]; one empty row follows) and the TAG records listed.
    QList<ImportCartonRow> Cartons;
    QList<ImportPurchase::TagRecord> TagRecords;
    CartonLayouts Layout;

    enum CartonCol { C_Barcode, C_BuyNo, C_ItemCd, C_Weight, C_PackYmd, C_Nation, C_WorkNo, C_ClassCd, C_Origin,
                     C_Count };
    enum TagCol { T_Seq, T_Pum, T_Origin, T_Ice, T_Qty, T_Grade, T_Tag, T_MpYmd, T_MpNo, T_Barcode, T_MpSeq1,
                  T_WorkNo, T_ClassCd, T_Count };

    QString distributionNo() const;

    bool ScanImportCarton(const QString &text);
    bool UnscanCarton(const QString &text);
    int FindUntaggedDistributionNo(QString &number);
    bool ShowImportWorkNo();
    void LoadDistributionCartons();
    void LoadImportTagList();
    void FocusScanField() override;

public Q_SLOTS:
    void Import_Distribution_NoKeyDown(const QString &text);
    void edtBarcdKeyDown(const QString &text);
    void Panel6Click();
    void Panel17Click();
    void Imsi_In_ChkClick();
    void InsertCancelClick();
    void SpeedButton4Click();

protected:
    void loadOpenBatch() override;
    int scannedCount() const override { return int(Cartons.size()); }
    void selectScanRow(int row) override;
    void clearBatch() override { clearCartons(); }
    void reloadBatch() override { LoadDistributionCartons(); }
    bool readTagRows(QList<QStringList> &rows, Weight &total, QString *error) override;
    QString scannedCode(int row) const override { return Cartons[row].barcode.trimmed(); }
    PurchaseTag::IssueResult issueTag(const QString &tag) override;
    void batchIssued(const PurchaseTag::IssueResult &r) override;
    PurchaseTag::CancelResult cancelTag(int row) override;
    void tagCancelled(int row) override;

private:
    void appendCarton(const ImportCartonRow &row);
    void removeCarton(int row);
    void clearCartons();
    void showCartonTotals();
    Weight cartonTotal() const;
    void removeSelected(int row);
};

inline TfrmOutBuyForm_Import *frmOutBuyForm_Import = nullptr;
