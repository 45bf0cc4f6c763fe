#pragma once
// Round trips to PostgreSQL counted from the client's protocol trace of the program's connection.
#include "platform/Database.h"

#include <QFile>
#include <QSqlDriver>
#include <QString>
#include <libpq-fe.h>

#include <cstdio>
#include <functional>

namespace BenchRoundTrips {
inline PGconn *pgConnection()
{
    const QVariant h = Db::connection().driver()->handle();
    if (!h.isValid())
        return nullptr;
    return *static_cast<PGconn *const *>(h.data());
}

// The client's messages that wait for the server while work runs (Sync ends an extended-protocol exchange, Query
// is a simple one); -1 when work failed.
inline int count(const QString &file, const std::function<bool()> &work)
{
    PGconn *conn = pgConnection();
    FILE *f = conn ? std::fopen(QFile::encodeName(file).constData(), "w") : nullptr;
    if (!f)
        return -1;
    PQtrace(conn, f);
    PQsetTraceFlags(conn, PQTRACE_SUPPRESS_TIMESTAMPS);
    const bool ok = work();
    PQuntrace(conn);
    std::fclose(f);
    if (!ok)
        return -1;
    QFile t(file);
    if (!t.open(QIODevice::ReadOnly))
        return -1;
    int trips = 0;
    for (const QByteArray &line : t.readAll().split('\n')) {
        const QList<QByteArray> parts = line.split('\t');
        if (parts.size() >= 3 && parts[0] == "F" && (parts[2].startsWith("Sync") || parts[2].startsWith("Query")))
            ++trips;
    }
    return trips;
}
}
