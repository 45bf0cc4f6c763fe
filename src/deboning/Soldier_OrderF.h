#pragma once
// "군납발골지시내역조회": the deboning orders in work of a date; opens the military deboning station for one.
#include "common/FirstShow.h"
#include "deboning/SoldierStation.h"

#include <QList>
#include <QWidget>

class QDateEdit;
class QPushButton;
class QTableWidget;

class TfrmSoldier_OrderF : public QWidget {
    Q_OBJECT
public:
    explicit TfrmSoldier_OrderF(QWidget *owner = nullptr);

    enum Col { C_Lot, C_Livestock, C_ItemNm, C_MeatNo, C_State, C_Grade, C_Ice, C_Cnt, C_Weg, C_WorkQty,
               C_Coop, C_MpYmd, C_MpNo, C_GradeCd, C_ClassCd, C_Butcher, C_Gakong, C_BuyCust, C_ItemCd, C_IceCd,
               C_WorkYn, C_PumCd, C_NmCost, C_MpSeq, C_PumCd1, C_Count };

    QPushButton *btnOrder;   // 지시일자
    QDateEdit *edtMpYmd;
    QPushButton *btnSearch, *btnStrip, *btnStripList, *btnClose;
    QPushButton *btnFirst, *btnPre, *btnNext, *btnLast;
    QTableWidget *Rgrd;
    QList<SoldierOrderRow> Orders;

Q_SIGNALS:
    // Asks the main form's dispatcher to open a screen by name ("Soldier_StripF", "Strip_List").
    void openScreen(const QString &name);

public Q_SLOTS:
    void FormCreate();
    void FormActivate();
    void btnOrderClick();
    void btnSearchClick();
    void btnStripClick();
    void btnStripListClick();
    void btnCloseClick();

protected:
    void showEvent(QShowEvent *e) override;

private:
    void select(int row);
    FirstShow m_firstShow{[this] { FormActivate(); }};
};
