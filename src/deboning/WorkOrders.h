#pragma once
// Work orders of a date and the binding of RFID tags to their carcasses (plnt100, plnt101).
#include "common/Weight.h"
#include "platform/Database.h"

#include <QList>
#include <QString>

struct WorkOrderRow {
    QString nm_livestock;  // species name of the item
    QString butcher_name;  // slaughterhouse name
    int meat_no = 0;
    QString grade, grade_name, ice_cd;
    int cnt_item = 0;
    Weight weg_item;   // carcass weight
    Weight work_qty;   // worked weight: valid parts of the order line
    int tag_count = 0; // valid bindings, open or closed
    QString coop, mp_ymd;
    int mp_no = 0, mp_seq = 0;
    QString nm_cost, class_cd, lot_ymd_no;
};

struct TagBinding {
    QString tag_no;
    int mp_seq = 0;
    QString work_yn;
};

// "미작업" while nothing is worked, "작업중" below the carcass weight, "완료" from it on.
QString WorkState(Weight worked, Weight carcass);

// The sort keys of the order list: 0 date and number, 1 slaughterhouse name, 2 carcass number, 3 grade code.
inline constexpr int WorkOrderSortKeys = 4;

// Deboning orders of the plant and date whose item applies, in the sort key's order.
bool LoadWorkOrders(const QString &coop, const QString &ymd, int sortKey, QList<WorkOrderRow> *rows, QString *error);
// Valid bindings of an order line, closed ones included.
bool LoadBindings(const WorkOrderRow &order, QList<TagBinding> *tags, QString *error);

enum class BindResult { Bound, TagStillOpen, Failed };
// Binds the tag to the order line's carcass unless it still has an open binding anywhere in the plant.
// The binding number is read under the lock of its carcass inside the transaction.
BindResult BindTagToOrder(const WorkOrderRow &order, const QString &tagNo, const QString &userId, QString *error,
                          QSqlDatabase db = Db::connection());
// Cancels the tag's open binding on the order line (closed bindings stay).
bool CancelBinding(const WorkOrderRow &order, int mpSeq, const QString &tagNo, const QString &userId, QString *error);
// Deletes the order line while it has no output, cancelling its open bindings in the same transaction.
// *deleted is false when the line was gone or had output by then.
bool DeleteWorkOrder(const WorkOrderRow &order, const QString &userId, bool *deleted, QString *error);
