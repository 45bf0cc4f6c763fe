#pragma once
// "세절자료열람": the valid cut pieces of one cutting work order (beef) or of one day (rib), with reprint and
// cancel; a cancelled piece gives back to the input stock what it took. The cutting stations open it from their
// "세절자료열람" button after setting ChopYmd, ChopNo and ChopSeq.
#include "common/LabelPrint.h"
#include "common/RecordListDialog.h"
#include "common/Weight.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>

class QCheckBox;

struct CutPieceRow {
    QString coop, chop_ymd;
    int chop_no = 0, chop_seq = 0, chop_seq1 = 0, work_line = 0;
    QString item_cd, item_nm, ice_cd, pack_yn, barcode, lot_ymd_no, pum_cd, grade, bar_gubun, box_barcode;
    Weight work_qty, real_work_qty;
    int workl1 = 0, workl2 = 0;
    QString workl3;
    // "1", or workl1 workl3 "-" workl2 for a piece of the production order.
    QString number() const;
};

struct CutRecordQuery {
    QString coop, chopYmd, workLine;
    int chopNo = 0, chopSeq = 0;
    int screenMode = 1;        // 1: the order's kind-06 pieces; else every kind-08 piece of the day
    bool unpackedOnly = false;
};
bool LoadCutRecords(QSqlDatabase db, const CutRecordQuery &query, QList<CutPieceRow> *rows, QString *error);

// Cancels one piece and gives back to the input stock what it took, in one transaction. Refused (nothing kept)
// when the piece is packed, its box is shipped, or it is no longer the valid piece that was listed.
using CutCancelOutcome = RecordCancelOutcome;
CutCancelOutcome CancelCutPiece(QSqlDatabase db, const CutPieceRow &piece, const QString &userId);

// The label of a listed piece as the reprint prints it; the label number carries the station's own line.
struct CutPieceLabel {
    enum Status { Ok, Refused, DbError } status = DbError;
    LabelValues values;
    QString line1, line2;
};
CutPieceLabel ReadCutPieceLabel(QSqlDatabase db, const CutPieceRow &piece, const QString &stationLine);

class TfrmPiece_Read : public RecordListDialog {
    Q_OBJECT
    Q_PROPERTY(QString ChopYmd MEMBER ChopYmd)
    Q_PROPERTY(int ChopNo MEMBER ChopNo)
    Q_PROPERTY(int ChopSeq MEMBER ChopSeq)
    Q_PROPERTY(int Mode MEMBER Mode)
public:
    explicit TfrmPiece_Read(QWidget *owner = nullptr);

    enum Col { C_No, C_ItemCd, C_ItemNm, C_Ice, C_Qty, C_RealQty, C_Lot, C_Line, C_Pack, C_Coop, C_ChopYmd, C_ChopNo,
               C_IceCd, C_Barcode, C_PackYn, C_PumCd, C_Grade, C_BarGubun, C_TransItem, C_ChopSeq, C_Workl1, C_Workl2,
               C_Workl3, C_ChopSeq1, C_BoxBarcode, C_Cols };

    QString ChopYmd;
    int ChopNo = 0, ChopSeq = 0;
    int Mode = 1;  // the screen mode the opener works in

    QCheckBox *btnPack_N;
    QList<CutPieceRow> Rows;

public Q_SLOTS:
    void FormShow() override;
    void DispPlnt121();
    void RgrdClick() override;
    void btnPack_NClick();
    void btnCancelClick() override;
    void btnPrintListClick() override;
    void RgrdDblClick();

protected:
    int listedRows() const override { return int(Rows.size()); }
    bool holdsItem(int row) const override { return !Rows[row].item_cd.trimmed().isEmpty(); }
    void reload() override { DispPlnt121(); }
};
