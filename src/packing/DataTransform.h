#pragma once
// "반품처리": shipped military boxes and general parts taken back into stock with a return slip (plnt200).
#include "common/FirstShow.h"
#include "common/PopupTarget.h"
#include "common/Weight.h"

#include <QDialog>
#include <QSqlDatabase>
#include <QString>

class QCheckBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class ScanEntry;
class TouchPanel;

// What the lookup of a shipped item holds until the next successful lookup.
struct ReturnItem {
    // The shipment (plnt140).
    QString sale_ymd;
    int sale_no = 0;
    QString item_cd, ice_cd, class_cd, lot_ymd_no, cust_cd, cust_nm, butcher_nm, gakong_nm, buy_cust_nm,
        butcher_ymd;
    Weight qty_item;
    QString barcode;  // military: the box barcode; general: the scanned barcode
    // Military: the shipped box version, one shipped piece of it and that piece's work order.
    QString pack_ymd;
    int pack_no = 0, pack_seq = 0;
    QString limit_ymd;
    int limit_day = 0;
    QString chop_ymd;
    int chop_no = 0, chop_seq = 0;
    QString mp_ymd;
    int mp_no = 0;
    QString brand;
    // General: the shipped part row (its copy number too).
    int mp_seq = 0, mp_seq1 = 0, mp_seq2 = 0;
    // Shown on the screen.
    QString item_nm, shown_item_cd, grade, grade_nm, shown_ice_cd;
    Weight shown_qty;
};

enum class ReturnKind { Military, General };

struct ReturnLookup {
    enum Status { Found, Refused, DbError } status = DbError;
    ReturnItem item;
    QString line1, line2;
};
// Finds the shipped, not yet returned item of the scanned barcode.
ReturnLookup LookupReturn(QSqlDatabase db, ReturnKind kind, const QString &coop, const QString &barcode);

struct ReturnSave {
    enum Status { Saved, Refused, DbError } status = DbError;
    QString slip_ymd;
    int slip_no = 0;
    QString line1, line2;
};
// Takes the looked-up item back in one transaction: the shipment marked returned, the box re-created in stock
// with its delivered pieces (military) or the part copied as open stock (general), and the slip written. Every
// mark checks that it changed the rows it meant to; otherwise nothing is kept. outCustCd: the customer who
// returned a military box (the general slip takes the shipment's).
ReturnSave SaveReturn(QSqlDatabase db, ReturnKind kind, const ReturnItem &item, const QString &coop,
                      const QString &userId, const QString &outCustCd, const QString &slipYmd);

class TfrmDataTransform : public QDialog, public PopupTarget {
    Q_OBJECT
public:
    explicit TfrmDataTransform(QWidget *owner = nullptr);
    ~TfrmDataTransform() override;

    QRadioButton *Solidier_B;      // " 군납"
    QRadioButton *General_B;       // " 일반"
    TouchPanel *Panel1;            // "작업일자"
    QDateEdit *edtMpYmd;
    TouchPanel *Panel3;            // "바코드"
    QLineEdit *edtBarcd;
    ScanEntry *BarcdScan;
    TouchPanel *Panel4;            // "품명"
    QLineEdit *edtItem_cdNm;
    TouchPanel *Panel5;            // "등급"
    QLineEdit *edtGrade;
    TouchPanel *Panel2;            // "중량": keypad
    QLineEdit *edtWt;
    TouchPanel *Panel6;            // "보관"
    QPushButton *btnCold;
    TouchPanel *Panel7;            // "거래처"
    QLabel *Cust_Name_Panel;
    QLabel *Cust_Code_Panel;
    QCheckBox *Cust_Code_Continue; // "계속적용"
    QLabel *Returned_Panel;        // what the last "반품입고" took back
    QPushButton *btnSavePrint;     // "반품입고"
    QPushButton *btnCancel;        // "화면청소"
    QPushButton *btnSearch;        // "열람"
    QPushButton *btnClose;         // "종료"

    ReturnItem Held;
    ReturnKind kind() const;

public Q_SLOTS:
    void FormShow();
    void edtBarcdKeyDown(const QString &text);
    void btnSavePrintClick();
    void btnCancelClick();
    void btnSearchClick();
    void btnCloseClick();
    void Panel2Click();
    void Solidier_BClick();
    void edtMpYmdChange();

protected:
    void showEvent(QShowEvent *e) override;
    void closeEvent(QCloseEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;

private:
    bool LookupShippedItem(const QString &barcode);
    void settleCustomer(const ReturnItem &item);
    void focusBarcode();
    FirstShow m_firstShow{[this] { FormShow(); }};
    bool m_closeAsked = false;
};

inline TfrmDataTransform *frmDataTransform = nullptr;
