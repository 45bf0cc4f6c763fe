#pragma once
// "발골순번내역": the valid deboned parts of one day and one kind, with reprint and cancel. The deboning stations
// open it from their "작업순번" button and set the kind of part they write.
#include "common/RecordListDialog.h"
#include "common/Weight.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>

class QCheckBox;
class QDateEdit;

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
using PartCancelOutcome = RecordCancelOutcome;
PartCancelOutcome CancelPart(QSqlDatabase db, const ButListRow &part, const QString &userId);

class TfrmButList : public RecordListDialog {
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

    QDateEdit *edtMpYmd;
    QCheckBox *TotalHap;
    QList<ButListRow> Rows;

public Q_SLOTS:
    void FormShow() override;
    void Disp_Plnt110();
    void RgrdClick() override;
    void edtMpYmdCloseUp();
    void TotalHapClick();
    void RgrdColumnTitleClick(int column);
    void btnCancelClick() override;
    void btnPrintListClick() override;

protected:
    int listedRows() const override { return int(Rows.size()); }
    bool holdsItem(int row) const override { return !Rows[row].item_cd.trimmed().isEmpty(); }
    void reload() override { Disp_Plnt110(); }

private:
    void setButtons();
};

// The "작업순번" button of a deboning station: shows the part list of the station's kind modally over the caller.
void OpenButList(QWidget *caller, const QString &barGubun, const QString &saveGubun);
