#pragma once
// The twin shipping screens "군납출고" (boxes) and "일반출고" (deboned products): scans booked to the chosen customer
// under a work number, the day's list (detail or summed), cancelling, the office changes of booked rows and the
// replay of barcode files. TfrmSoldier_WholeSale and TfrmGeneral_WholeSale set the trade.
#include "common/FirstShow.h"
#include "common/PopupTarget.h"
#include "packing/WholeSaleBook.h"

#include <QWidget>

class QCheckBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QTableWidget;
class QTableWidgetItem;
class ScanEntry;
class TouchPanel;

class TWholeSaleForm : public QWidget, public PopupTarget {
    Q_OBJECT
public:
    TWholeSaleForm(ShipTrade trade, QWidget *owner);
    ~TWholeSaleForm() override;

    enum Col {
        C_Pum, C_Item, C_Grade, C_Cust, C_Ice, C_Weight, C_Count, C_TransKind, C_Coop, C_SaleYmd, C_SaleNo,
        C_Barcode, C_PreBarcode, C_CustCd, C_ItemCd, C_WorkNo, C_Trans, C_Columns
    };

    ShipTrade trade() const { return m_trade; }
    bool military() const { return m_trade == ShipTrade::Military; }

    // Scanning
    QLineEdit *edtBarcd;
    ScanEntry *BarcdScan;
    TouchPanel *Panel7;             // "거래처명"
    QLineEdit *edtcust_nm;
    QTableWidget *Rgrd;
    QPushButton *btnFirst, *btnPre, *btnNext, *btnLast;
    QWidget *Panel3;                // bottom bar
    QLabel *Panel4;                 // total weight
    QWidget *Disp_Panel;
    QProgressBar *ProgressBar1;
    QLabel *Label2;

    // Right-hand column
    QDateEdit *edtMpYmd;
    TouchPanel *Panel10;            // "번호": a new batch
    QLabel *work_no_panel;
    QPushButton *btnFile_Open;
    QCheckBox *TotalHap;            // "합산"
    QCheckBox *WorkNoView;          // "작업번호보기": CheckBox3 (military) / CheckBox2 (general)
    QCheckBox *Warehouse = nullptr; // "창고": CheckBox1, military only
    QWidget *Panel9;
    QPushButton *cust_Change;
    QCheckBox *All_Cust;
    QWidget *Panel11;
    QCheckBox *Renumber;            // "번호변경": CheckBox2 (military) / CheckBox1 (general)
    TouchPanel *Source_Panel, *Target_Panel;
    QCheckBox *CheckBox4;           // "전체"
    QPushButton *SpeedButton1;      // renumbering "저  장"
    QGroupBox *GroupBox1;           // "전송상태변경"
    QCheckBox *CheckBox6;           // "같은번호"
    QRadioButton *btnTrans_Before, *btnTrans_After;
    QPushButton *TransSave;         // btnTrans_Save (military) / SpeedButton2 (general)
    QPushButton *Excel_Out, *btnCancel, *btnTotCancel, *btnClose;

    // Screen state
    QString CustCd;                 // the chosen customer's code (its name in edtcust_nm)
    bool NewWorkNo = false;

    QString workYmd() const;
    int shownWorkNo() const;        // work_no_panel as a number, 1 when it is not one
    int dataRows() const { return m_rows; }
    Weight total() const { return m_total; }
    // The shipments a list row stands for (one in the detail view, the group in the summed view).
    QList<int> rowSaleNos(int row) const;

    void RefreshGrid();
    void ScanBox(const QString &barcode);
    int NextShipWorkNo();
    void AddDetailRow(const ShipRow &r);
    void AddSummedRow(const ShipRow &r);
    // Books the lines of a replay file as scans (what "Text 파일열기" does after the file is chosen).
    void ReplayFile(const QString &path);

public Q_SLOTS:
    void FormShow();
    void edtMpYmdChange();
    void Panel7Click();
    void edtcust_nmKeyPress();
    void edtBarcdKeyDown(const QString &text);
    void RgrdClick();
    void Panel10Click();
    void btnCancelClick();
    void CheckBox3Click();
    void CheckBox1Click();
    void btnFirstClick();
    void btnPreClick();
    void btnNextClick();
    void btnLastClick();
    void btnCloseClick();
    void RgrdColumnWidthChange();
    void Excel_OutClick();
    // Office functions
    void cust_ChangeClick();
    void All_CustClick();
    void Source_PanelClick();
    void Target_PanelClick();
    void SpeedButton1Click();
    void btnTrans_SaveClick();
    void btnTotCancelClick();
    void btnFile_OpenClick();

protected:
    void showEvent(QShowEvent *e) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    int popupCaller() const { return military() ? 4 : 5; }
    bool pickCustomer(bool itemList, const QString &search, const QString &kind);
    void newBatch();
    void runTestReplay();
    void focusBarcode();
    void reloadKeeping();
    // The shipments an office change acts on: all (nullopt) while `all` is ticked, else the current row's; false
    // when the current row has none.
    bool selection(const QCheckBox *all, ShipSelection &sel);
    // The change's refusal, if any, then the list read again keeping the current row.
    void finishChange(const ChangeOutcome &out);
    void page(int by);
    void setTotal(Weight w);
    void fillRow(int row, const ShipRow &r, bool transColumn);
    // A new grid row after the last, the total and the selection following it.
    void appendShipRow(const ShipRow &r, bool transColumn, bool warehouse);
    void appendEmptyRow();
    void setProgress(int position, int count);
    bool isSummed() const;
    ShipContext context() const { return ShipContext::current(m_trade); }

    ShipTrade m_trade;
    int m_rows = 0;
    Weight m_total;
    FirstShow m_firstShow{[this] { FormShow(); }};
    bool m_replaying = false;
    // A replay pass lists what it booked only once the bookings are proven on disk; a booking the database failed
    // stops the pass.
    void listReplayRows();
    // After a pass that stopped or was not proven at its end: what it booked read back, only the stored rows listed.
    // The count of the stored bookings, and in *unconfirmed those neither proven nor read back (the read failed).
    int settleStoppedReplay(bool proven, int *unconfirmed);
    QList<ShipRow> m_replayListed;  // rows a replay pass listed: each proven on disk or read back as stored
    void enableRowButtons();
    QList<ShipRow> m_replayPending;
    bool m_replayFailed = false;
    QString m_replayFailure;  // the database's text of that failure
};
