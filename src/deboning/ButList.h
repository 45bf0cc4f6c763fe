#pragma once
// "발골순번내역": the valid deboned parts of one day and one kind, with reprint and cancel. The deboning stations
// open it from their "작업순번" button and set the kind of part they write.
#include "common/Weight.h"

#include <QDialog>
#include <QList>
#include <QSqlDatabase>
#include <QString>

class QCheckBox;
class QDateEdit;
class QLabel;
class QPushButton;
class QTableWidget;

// One listed part (or, in the summed view, one item with its count and summed weight).
struct ButListRow {
    QString coop, mp_ymd;
    int mp_no = 0, mp_seq = 0, mp_seq1 = 0, mp_seq2 = 0;
    QString item_cd, item_nm, ice_cd, gubun, save_gubun, barcode, work_line, class_cd;
    int meat_no = 0;
    Weight qty;        // cut to 0.1 kg (summed view: the sum of the cut weights)
    int count = 1;
    bool shipped = false;
};

struct ButListQuery {
    QString coop, ymd, barGubun, saveGubun, workLine;
    bool summed = false;
    QString sortColumn = QStringLiteral("work_dt");
};
// The parts of the query; the station's line (above 9) limits the list to its own parts.
bool LoadButList(QSqlDatabase db, const ButListQuery &query, QList<ButListRow> *rows, QString *error);

// Cancels one part in its own transaction. Refused (nothing written) when the part is shipped, taken in as input
// stock, packed, or no longer the valid open part that was listed.
struct PartCancelOutcome {
    enum Status { Cancelled, Refused, DbError } status = DbError;
    QString line1, line2;
};
PartCancelOutcome CancelPart(QSqlDatabase db, const ButListRow &part, const QString &userId);

class TfrmButList : public QDialog {
    Q_OBJECT
    Q_PROPERTY(QString BarGubun MEMBER BarGubun)
    Q_PROPERTY(QString SaveGubun MEMBER SaveGubun)
public:
    explicit TfrmButList(QWidget *owner = nullptr);

    enum Col { C_No, C_ItemCd, C_ItemNm, C_Ice, C_Qty, C_Gubun, C_Out, C_MeatNo, C_Line, C_Coop, C_MpYmd, C_MpNo,
               C_IceCd, C_Barcode, C_MpSeq, C_Count, C_Ship, C_Lot, C_Cols };

    QString BarGubun = QStringLiteral("02");
    QString SaveGubun = QStringLiteral("1");
    QString SortColumn = QStringLiteral("work_dt");

    QTableWidget *Rgrd;
    QDateEdit *edtMpYmd;
    QCheckBox *TotalHap;
    QLabel *edtGrdSum;
    QPushButton *btnCancel, *btnPrintList, *btnClose;
    QPushButton *btnFirst, *btnPre, *btnNext, *btnLast;
    QList<ButListRow> Rows;

public Q_SLOTS:
    void FormShow();
    void Disp_Plnt110();
    void RgrdClick();
    void edtMpYmdCloseUp();
    void TotalHapClick();
    void RgrdColumnTitleClick(int column);
    void btnCancelClick();
    void btnPrintListClick();
    void RgrdColumnWidthChange();

protected:
    void showEvent(QShowEvent *e) override;

private:
    void setButtons();
    void moveSelection(int delta);
    bool m_shown = false;
    bool m_layoutReady = false;
};

// The "작업순번" button of a deboning station: shows the part list of the station's kind modally over the caller.
void OpenButList(QWidget *caller, const QString &barGubun, const QString &saveGubun);
