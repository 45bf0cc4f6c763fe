#pragma once
// What the two lists of deboning orders (the order screen's and the carcass picker's) select alike about an
// order line o of plnt100: its species and cost names from the applied item, and its figures.
#include "common/Weight.h"

#include <QSqlQuery>
#include <QString>

namespace OrderListSql {
// The applied item of the order line, for sub-selects: "(SELECT i.<column> " + AppliedItem + ...).
inline const QString AppliedItem = QStringLiteral("FROM plntitem i WHERE i.cd_item = o.item_cd AND i.ds_apply = 'Y'");

// First column: the species name of the applied item.
inline QString speciesColumn()
{
    return QStringLiteral("(SELECT i.nm_livestock %1 ORDER BY i.ds_gubun, i.ds_item1, i.ds_item2 LIMIT 1) AS nm_livestock")
        .arg(AppliedItem);
}

// The ten figure columns, read by readFigures: ice, count, carcass weight, worked weight (valid parts),
// valid bindings, coop, date, number, cost name, sequence.
inline QString figureColumns()
{
    const QString line =
        QStringLiteral("x.coop = o.coop AND x.mp_ymd = o.mp_ymd AND x.mp_no = o.mp_no AND x.mp_seq = o.mp_seq");
    return QStringLiteral(
               "o.ice_cd, o.cnt_item, o.weg_item,"
               " COALESCE((SELECT SUM(x.qty_item) FROM plnt110 x WHERE %2 AND x.bill_gbn = '1'), 0) AS work_qty,"
               " (SELECT COUNT(*) FROM plnt101 x WHERE %2 AND x.bill_gbn = '1') AS tag_count,"
               " o.coop, o.mp_ymd, o.mp_no,"
               " (SELECT i.nm_cost %1 ORDER BY i.ds_gubun, i.ds_item1, i.ds_item2 LIMIT 1) AS nm_cost,"
               " o.mp_seq")
        .arg(AppliedItem, line);
}

// Reads the figure columns that start at column `first` into a row with the same field names.
template <class Row>
void readFigures(const QSqlQuery &q, int first, Row &r)
{
    r.ice_cd = q.value(first).toString();
    r.cnt_item = q.value(first + 1).toInt();
    r.weg_item = Weight::fromDb(q.value(first + 2));
    r.work_qty = Weight::fromDb(q.value(first + 3));
    r.tag_count = q.value(first + 4).toInt();
    r.coop = q.value(first + 5).toString();
    r.mp_ymd = q.value(first + 6).toString();
    r.mp_no = q.value(first + 7).toInt();
    r.nm_cost = q.value(first + 8).toString();
    r.mp_seq = q.value(first + 9).toInt();
}
}
