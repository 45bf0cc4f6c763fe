#pragma once
// "발골작업완료": the deboning orders of a date with their weights and the day's totals; sets an order's work
// state for its whole work number (in work, complete, back to not worked), exports the list.
#include "common/FirstShow.h"
#include "common/Weight.h"

#include <QList>
#include <QString>
#include <QWidget>

class QDateEdit;
class QLabel;
class QPushButton;
class QTableWidget;

struct CompleteOrderRow {
    QString nm_livestock;
    int mp_no = 0;
    QString item_nm;
    int meat_no = 0;
    QString work_yn, grade_name, ice_cd;
    int cnt_item = 0;
    Weight weg_item, work_qty;  // work_qty: the line's valid parts
    QString coop, mp_ymd, lot_ymd_no;
};

// Valid deboning orders of the plant and date whose item applies, by date, number and grade.
bool LoadCompleteOrders(const QString &coop, const QString &ymd, QList<CompleteOrderRow> *rows, QString *error);
// The valid parts of the date: general trade (gubun '1') and military (gubun '2').
bool ReadDayTotals(const QString &coop, const QString &ymd, Weight *general, Weight *military, QString *error);

enum class OrderTransition { Complete, InWork, Cancel };
// Sets the state of every matching line of the work number: complete ('P' lines of the LOT), in work (lines of
// the LOT not complete) or back to not worked (lines not 'N'). An empty LOT text means the lines without LOT.
// *changed gets the number of lines set.
bool SetOrderState(OrderTransition t, const QString &coop, const QString &ymd, int mpNo, const QString &lot,
                   const QString &userId, int *changed, QString *error);

class TfrmOrder_Complete : public QWidget {
    Q_OBJECT
public:
    explicit TfrmOrder_Complete(QWidget *owner = nullptr);

    enum Col { C_Livestock, C_MpNoShown, C_ItemNm, C_MeatNo, C_State, C_Grade, C_Ice, C_Cnt, C_Weg, C_WorkQty,
               C_Yield, C_Coop, C_MpYmd, C_MpNo, C_WorkYn, C_Lot, C_Count };

    QDateEdit *edtMpYmd;
    QTableWidget *Rgrd;
    QPushButton *btnSearch, *btnComplete, *btnContinue, *btnCancel, *btnStripList, *SpeedButton1, *btnClose;
    QPushButton *btnFirst, *btnPre, *btnNext, *btnLast;
    QLabel *total_cnt_item_Panel, *total_weg_item_Panel, *total_work_qty_Panel, *total_general_work_qty,
        *total_Lot_work_qty;
    QList<CompleteOrderRow> Orders;

Q_SIGNALS:
    // Asks the main form to open a screen by name ("Strip_List": the deboning report).
    void openScreen(const QString &name);

public Q_SLOTS:
    void FormCreate();
    void FormShow();
    void edtMpYmdChange();
    void btnSearchClick();
    void RgrdClick();
    void btnCompleteClick();
    void btnContinueClick();
    void btnCancelClick();
    void btnStripListClick();
    void SpeedButton1Click();
    void btnCloseClick();

protected:
    void showEvent(QShowEvent *e) override;

private:
    void moveTo(int row);
    void transition(OrderTransition t);
    QString cellText(int row, int col) const;
    FirstShow m_firstShow{[this] { FormShow(); }};
    Weight m_sumWeg, m_sumWork;
    qint64 m_sumCnt = 0;
};
