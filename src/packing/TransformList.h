#pragma once
// "반품/물품변환리스트": the return slips of a day, and the breakdown of a returned military box: the box's new
// version is cancelled and its pieces are unpacked, ready to be packed again.
#include "common/FirstShow.h"
#include "common/Weight.h"

#include <QDialog>
#include <QList>
#include <QSqlDatabase>
#include <QString>

class QDateEdit;
class QLineEdit;
class QPushButton;
class QTableWidget;
class QWidget;
class ScanEntry;
class TouchPanel;

struct ReturnSlipRow {
    QString slip_ymd;
    int slip_no = 0;
    QString barcode, gubun, sale_ymd;
    int sale_no = 0, mp_seq = 0, mp_seq1 = 0;
    QString item_cd, item_nm;
    Weight qty_item;
    QString trans_yn, section_yn;
};
// The valid slips of the plant and day, by slip number.
bool LoadReturnSlips(QSqlDatabase db, const QString &coop, const QString &slipYmd, QList<ReturnSlipRow> *rows,
                     QString *error);

struct ReturnedPiece {
    QString coop, chop_ymd;
    int chop_no = 0, chop_seq = 0, chop_seq1 = 0, work_line = 0;
    QString item_cd, livestock, item_nm, grade, ice_cd, lot_ymd_no, limit_ymd;
    Weight work_qty, real_work_qty;
};
struct ReturnedBox {
    enum Status { Found, Refused, DbError } status = DbError;
    QList<ReturnedPiece> pieces;
    QString line1, line2;
};
// The pieces of a returned box still packed but no longer delivered. slipBarcode: the box of the selected slip;
// another box is refused.
ReturnedBox LoadReturnedBox(QSqlDatabase db, const QString &coop, const QString &barcode, const QString &slipBarcode);

struct BoxBreakdown {
    enum Status { Done, Refused, DbError } status = DbError;
    QString line1, line2;
};
// In one transaction: the slip marked broken down, the box's pieces unpacked and its returned version cancelled;
// each change must reach the rows it expects, else nothing is kept.
BoxBreakdown CompleteBoxBreakdown(QSqlDatabase db, const QString &coop, const QString &slipYmd, int slipNo,
                                  const QString &boxBarcode, const QString &userId);

class TfrmTransformList : public QDialog {
    Q_OBJECT
public:
    explicit TfrmTransformList(QWidget *owner = nullptr);

    enum SlipCol { S_SlipDate, S_SlipNo, S_Gubun, S_ItemNm, S_Qty, S_SaleDate, S_SaleNo, S_Trans, S_Section,
                   S_SlipYmd, S_SaleYmd, S_ItemCd, S_MpSeq, S_MpSeq1, S_Barcode, S_GubunCd, S_SectionYn, S_Cols };
    enum PieceCol { P_Livestock, P_ItemNm, P_Ice, P_Line, P_Qty, P_Lot, P_Limit, P_Coop, P_ChopYmd, P_ChopNo,
                    P_ChopSeq, P_WorkLine, P_ItemCd, P_Grade, P_IceCd, P_RealQty, P_ChopSeq1, P_Box, P_Cols };

    TouchPanel *Panel1;          // "작업일자"
    QDateEdit *edtMakeDt;
    QTableWidget *RGrd;
    QPushButton *btnFirst, *btnPre, *btnNext, *btnLast, *btnClose;
    QWidget *SolidierPanel;
    TouchPanel *Panel2;          // "바코드"
    QLineEdit *edtBarcd;
    ScanEntry *BarcdScan;
    QPushButton *Section_Comp;   // "해체완료"
    QTableWidget *RGrd1;

    QString pickedYmd() const;

public Q_SLOTS:
    void FormShow();
    void FormActivate();
    void DispTransForm();
    void RGrdClick();
    void RGrdColumnWidthChange();
    void edtMakeDtCloseUp();
    void edtBarcdKeyDown(const QString &text);
    void Section_CompClick();

protected:
    void showEvent(QShowEvent *e) override;
    bool event(QEvent *e) override;

private:
    void moveSelection(int by);
    void emptyPieces();
    void selectSlip(int row);
    int dataRows() const;
    bool m_layoutReady = false;
    FirstShow m_firstShow{[this] { FormShow(); }};
    // The slip whose box is listed in the piece grid.
    QString m_boxSlipYmd;
    int m_boxSlipNo = 0;
};
