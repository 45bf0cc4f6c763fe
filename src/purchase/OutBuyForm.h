#pragma once
// "외부매입입고(국내)": supplier boxes scanned against the pending purchase lines into a batch, the batch issued
// one TAG record that the cutting stations take in as input stock, and the day's purchased-lot TAG records.
#include "common/PopupTarget.h"
#include "purchase/DomesticPurchase.h"
#include "purchase/ReceivingForm.h"

#include <functional>

class QDialog;
class QProgressBar;
class UDDI_InfoSoap;

class TfrmOutBuyForm : public TfrmReceivingForm, public PopupTarget {
    Q_OBJECT
public:
    explicit TfrmOutBuyForm(QWidget *owner = nullptr);
    ~TfrmOutBuyForm() override;

    // Suppliers.
    TouchPanel *Panel21;            // "실매입거래처"
    QLabel *Real_Cust_Cd_Panel;     // name; the code in its tool tip
    TouchPanel *Panel15;            // "매입거래처"
    QLineEdit *In_Cust_Cd_Panel;    // name (typed text searches); the code in its tool tip
    QPushButton *btnExcelOpen;
    QProgressBar *Gauge1;

    // Scanning.
    TouchPanel *Panel19;            // "바코드갯수"
    QLineEdit *edtbarcodeCount;
    QLabel *TedtCnt, *TedtTotWt, *Panel20;

    // The boxes of the batch in scan order (list row i shows Boxes[i]; one empty row follows).
    QList<PurchaseLine> Boxes;
    // The TAG records listed (row i shows TagRecords[i]; one empty row follows).
    QList<DomesticPurchase::TagRecord> TagRecords;

    enum BoxCol {
        B_Barcode, B_Seq, B_CustNm, B_PumNm, B_ItemNm, B_ItemCd, B_Grade1, B_Grade2, B_Sex, B_Weight, B_ClassCd,
        B_Butcher, B_Gakong, B_ButcherYmd, B_Ice, B_LimitDay, B_Wonsan, B_BuyYmd, B_BuyNo, B_CustCd, B_PumCd,
        B_IceCd, B_LimitYmd, B_GradeCd, B_Danga, B_Money, B_Count
    };
    enum TagCol { T_Seq, T_Pum, T_Item, T_Ice, T_Qty, T_Grade, T_Tag, T_MpYmd, T_MpNo, T_Barcode, T_MpSeq1, T_WorkNo,
                  T_Count };

    QString realCustCd() const;

    // Rules of the scan, called with the scanned code.
    bool ScanPurchaseBox(const QString &code);
    bool UnscanBox(const QString &code);
    void SetScanFlag(int row, const QString &value);
    int CountScannedAnimals();
    bool AssignWorkNo();
    int NextWorkNo();
    void ShowPendingTotals();
    void LoadScannedLines();
    void PreselectSupplier();
    void LoadTagList();

    // The traceability service the sheet import asks; unset: one made from the station's settings.
    std::function<UDDI_InfoSoap *()> ImportService;

public Q_SLOTS:
    void edtBarcdKeyDown(const QString &text);
    void In_Cust_Cd_PanelKeyPress();
    void Panel15Click();
    void Panel21Click();
    void Panel19Click();
    void Imsi_In_ChkClick();
    void InsertCancelClick();
    void btnExcelOpenClick();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

    void loadOpenBatch() override;
    int scannedCount() const override { return int(Boxes.size()); }
    void selectScanRow(int row) override;
    void clearBatch() override;
    void reloadBatch() override { LoadScannedLines(); }
    bool readTagRows(QList<QStringList> &rows, Weight &total, QString *error) override;
    QString scannedCode(int row) const override { return Boxes[row].barcode; }
    PurchaseTag::IssueResult issueTag(const QString &tag) override;
    void batchIssued(const PurchaseTag::IssueResult &r) override;
    void afterIssue() override;
    PurchaseTag::CancelResult cancelTag(int row) override;
    void tagCancelled(int row) override;

private:
    void appendBox(const PurchaseLine &line);
    void removeBox(int row);
    void showBoxTotals();
    void setRealSupplier(const QString &code, const QString &name);
    void setImportSupplier(const QString &code, const QString &name);
    void startPick();
    bool picked(QDialog *list);
    void supplierChosen();
    void showPendingTotals(int count, Weight total);

    // Between an issue and the list read after it: the list's statement also brings the pending totals and the
    // date's one supplier, which the screen shows without reading them again.
    bool m_issued = false;
    DomesticPurchase::AfterIssue m_after;
};

inline TfrmOutBuyForm *frmOutBuyForm = nullptr;
