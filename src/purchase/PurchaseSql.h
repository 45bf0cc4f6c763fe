#pragma once
// The statement runner of the purchase data modules: named values, high precision, the engine's text on failure.
#include "platform/Database.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>
#include <QVariantMap>

#include <optional>

namespace PurchaseSql {
// Runs the kept statement of sql with named values (':name' -> value); false with the engine's text on failure.
inline bool run(Db::Statement &q, const QString &sql, const QVariantMap &values, QString *error)
{
    return Db::runNamed(q, sql, values, error);
}

// The first column of the first row as a number; none when the statement fails or returns no row.
inline std::optional<int> intOf(QSqlDatabase db, const QString &sql, const QVariantMap &values, QString *error)
{
    Db::Statement q(db);
    if (!run(q, sql, values, error))
        return std::nullopt;
    if (!q.next()) {
        if (error)
            *error = Db::failureText(q.lastError());
        return std::nullopt;
    }
    return q.value(0).toInt();
}
}
