#pragma once
// "군납반제품변환": scanned deboned parts of the general trade retired into one new semi-product under a new TAG
// number, which the rib cutting station later takes in as input stock.
#include "common/FirstShow.h"
#include "common/PopupTarget.h"
#include "packing/NewDataTransSave.h"

#include <QList>
#include <QWidget>

class QButtonGroup;
class QCheckBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTableWidget;
class ScanEntry;
class SerialPort;
class TouchPanel;

class TfrmNewDataTrans : public QWidget, public PopupTarget {
    Q_OBJECT
public:
    explicit TfrmNewDataTrans(QWidget *owner = nullptr);
    ~TfrmNewDataTrans() override;

    enum Col { C_PumNm, C_ItemNm, C_GradeNm, C_IceNm, C_Weight, C_Coop, C_WorkYmd, C_No, C_Seq, C_Seq1, C_Barcode,
               C_LotOrClass, C_ItemCd, C_GroupKind, C_WorkLine, C_Gubun, C_Lot, C_Count };

    QDateEdit *edtMpYmd;
    QRadioButton *Solidier_B;   // " 군납"
    QRadioButton *General_B;    // " 일반"
    QRadioButton *Tag_B;        // " TAG"
    QRadioButton *Barcode_B;    // " 바코드"
    QPushButton *btnClose;

    QLineEdit *edtBarcd;
    ScanEntry *BarcdScan;
    QCheckBox *Imsi_In_Chk;     // "자료삭제스캔"
    QLabel *edtWt;              // "총출고중량"
    QLabel *edtBillSeq1;        // hidden: the next mp_seq1 of the work date

    TouchPanel *Panel13;        // "TAG번호"
    QLineEdit *TagNo_Edit;
    QPushButton *SpeedButton2;  // "태그초기화"
    TouchPanel *Panel7;         // "품 명"; tool tip: the picked item's group kind
    QLabel *ItemCd_Panel;       // the picked item's name; tool tip: its code
    QPushButton *btnLowCold;    // "냉장"
    QPushButton *btnCold;       // "냉동"
    QPushButton *btnSavePrint;  // "저  장"

    QTableWidget *Rgrd;
    QPushButton *btnFirst, *btnPre, *btnNext, *btnLast;  // UP, 이전, 다음, DOWN
    SerialPort *ComPortTAG;

    // The listed parts (row i of the list shows Rows[i]; one empty row follows).
    QList<ConvRow> Rows;

    QString workYmd() const;
    Weight shownTotal() const;

    bool RemoveScannedRow(const QString &barcode);
    bool LookupScannedPiece(const QString &barcode);

public Q_SLOTS:
    void FormShow();
    void edtBarcdKeyDown(const QString &text);
    void Panel13Click();
    void ComPortTAGRxChar();
    void Panel7Click();
    void btnSavePrintClick();
    void SpeedButton2Click();
    void Solidier_BClick();
    void General_BClick();
    void Barcode_BClick();
    void Imsi_In_ChkClick();
    void edtMpYmdChange();
    void RgrdClick();
    void btnCloseClick();

protected:
    void showEvent(QShowEvent *e) override;
    void closeEvent(QCloseEvent *e) override;

private:
    void appendRow(const ConvRow &row);
    void clearList();
    void showTotal(Weight total);
    bool showNextSeq();
    void resetAfterSave(bool seqShown);  // seqShown: the save answered the next number
    void focusBarcode();
    Weight m_total;
    FirstShow m_firstShow{[this] { FormShow(); }};
};

inline TfrmNewDataTrans *frmNewDataTrans = nullptr;
