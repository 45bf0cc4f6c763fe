#pragma once
// "우족": foot products. The operator picks a foot item, types its weight and saves: one part row of kind 16
// under the plant's latest deboning order line and the screen's work date, then its label.
// The screen keeps its own copy of that order line; the program-wide current order is left alone.
#include "common/CurrentOrder.h"
#include "common/FirstShow.h"
#include "common/Weight.h"
#include "deboning/PartSave.h"

#include <QDialog>
#include <QList>
#include <QString>

class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;
class TGradBtn;

struct FootItem {
    QString code, name;
};

// The latest valid deboning order line of the plant, any date (ties: the highest number and line). False with
// *error on a database error; *found false when there is none.
bool LoadLatestDeboningOrder(const QString &coop, TCurrentOrder *order, bool *found, QString *error);
// Foot items: group '04', applied, long name containing "족", by code.
bool LoadFootItemList(QList<FootItem> *items, QString *error);

struct FootSaveInput {
    QString coop, workLine, userId;
    QString workYmd;  // "YYYYMMDD"
    int seq = 0;
    QString itemCd;
    Weight weight;
    TCurrentOrder order;  // the line the product is filed under (mp_ymd is the work date)
};
struct FootSaveOutcome {
    bool ok = false;
    QString barcode;
    QString line1, line2;  // refusal or error to show
};
// Builds the barcode and inserts the row inside an open transaction.
FootSaveOutcome InsertFootProductRow(const FootSaveInput &in);

class TfrmCowFoot : public QDialog {
    Q_OBJECT
public:
    explicit TfrmCowFoot(QWidget *owner = nullptr);

    QDateEdit *edtMpYmd;
    QPushButton *btBillSeq, *btWt, *btnPrnCnt, *btnClose;
    QLineEdit *edtBillSeq1, *edtWt;
    QLabel *edtPrnCnt, *edtItemCd, *edtItemNm, *Panel5;
    TGradBtn *btnSavePrint;
    QTableWidget *SRg;

    // The order line the products are filed under (mp_ymd empty: none found).
    TCurrentOrder Order;
    QList<FootItem> Items;

    // The last saved product, as the label reads it back.
    LastSavedPart LastSaved;

    static constexpr int Columns = 3;

Q_SIGNALS:
    // Asks the main form to open a screen by name ("ButList": the part list).
    void openScreen(const QString &name);

public Q_SLOTS:
    void FormShow();
    void edtMpYmdChange();
    void SRgClick();
    void btWtClick();
    void btnPrnCntClick();
    void btBillSeqClick();
    void btnSavePrintClick();
    void btnCloseClick();

public:
    void LoadCurrentOrder();
    void LoadFootItems();
    int NextSeq1(const QString &coop, const QString &ymd);
    bool SaveFootProduct();
    void PrintFootLabel();

protected:
    void showEvent(QShowEvent *e) override;

private:
    Weight weight() const;
    QString workYmd() const;
    FirstShow m_firstShow{[this] { FormShow(); }};
};
