#pragma once
// "지육자료": the carcass picker of the general deboning station, today's deboning orders.
#include "common/Dialogs.h"
#include "common/Weight.h"

#include <QDialog>
#include <QList>

class QPushButton;
class QTableWidget;

struct TodayOrderRow {
    QString nm_livestock, item_nm;
    int meat_no = 0;
    QString work_yn, grade_name, ice_cd;
    int cnt_item = 0;
    Weight weg_item, work_qty;  // work_qty: the line's valid parts
    int tag_count = 0;          // valid bindings
    QString coop, mp_ymd, nm_cost;
    int mp_no = 0, mp_seq = 0;
};

// Valid deboning orders of the plant and date whose item applies, by date, number and grade.
bool LoadTodayOrders(const QString &coop, const QString &ymd, QList<TodayOrderRow> *rows, QString *error);
// "완료", "미작업", "작업중" for work_yn 'Y', 'N', 'P'.
QString OrderStateText(const QString &workYn);

class TfrmImsiList : public QDialog, public ScriptableDialog {
    Q_OBJECT
public:
    explicit TfrmImsiList(QWidget *owner = nullptr);

    enum Col { C_Livestock, C_ItemNm, C_MeatNo, C_State, C_Grade, C_Ice, C_Cnt, C_Weg, C_WorkQty, C_Tags,
               C_Coop, C_MpYmd, C_MpNo, C_NmCost, C_MpSeq, C_Count };

    QTableWidget *Rgrd;
    QPushButton *btnSearch;     // 확인
    QPushButton *btnStripList;  // 취소
    QPushButton *btnFirst, *btnPre, *btnNext, *btnLast;
    QList<TodayOrderRow> Orders;

    // Scripted answer: a carcass number picks its row and confirms; anything else cancels.
    ShownDialog describe() const override;
    void applyScriptedAnswer(const QString &answer) override;
    QString defaultScriptedAnswer() const override { return DialogScript::Cancel; }

public Q_SLOTS:
    void FormShow();
    void btnSearchClick();
    void btnStripListClick();

private:
    void moveSelection(int delta);
};
