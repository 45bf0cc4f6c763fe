#pragma once
// What the database benchmarks share: statements run with named values, and a fresh database of either engine.
#include "platform/Database.h"

#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <QVariantMap>

#include <cstdio>

namespace BenchDb {
// Runs a statement; without values it is run as written (utility statements such as ANALYZE are not prepared).
inline bool exec(const QString &sql, const QVariantMap &values = {})
{
    QSqlQuery q(Db::connection());
    bool ok;
    if (values.isEmpty()) {
        ok = q.exec(sql);
    } else {
        q.prepare(sql);
        for (auto it = values.cbegin(); it != values.cend(); ++it)
            q.bindValue(QLatin1Char(':') + it.key(), it.value());
        ok = q.exec();
    }
    if (!ok)
        std::fprintf(stderr, "%s\n%s\n", qPrintable(sql), qPrintable(q.lastError().text()));
    return ok;
}

// Opens the program's connection on a new, empty database: on PostgreSQL (127.0.0.1:pgPort, user postgres) the
// database pgDatabase made again, else the SQLite file made again.
inline bool openFresh(bool postgres, const QString &pgPort, const QString &pgDatabase, const QString &sqliteFile)
{
    DbSettings s;
    if (postgres) {
        {
            QSqlDatabase admin = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), QStringLiteral("bench_admin"));
            admin.setHostName(QStringLiteral("127.0.0.1"));
            admin.setPort(pgPort.toInt());
            admin.setUserName(QStringLiteral("postgres"));
            admin.setDatabaseName(QStringLiteral("postgres"));
            if (!admin.open())
                return false;
            Db::close();
            QSqlQuery q(admin);
            q.exec(QStringLiteral("DROP DATABASE IF EXISTS %1").arg(pgDatabase));
            if (!q.exec(QStringLiteral("CREATE DATABASE %1").arg(pgDatabase)))
                return false;
            admin.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("bench_admin"));
        s.name = QStringLiteral("127.0.0.1:%1/%2").arg(pgPort, pgDatabase);
        s.alias = QStringLiteral("PG");
        s.user = QStringLiteral("postgres");
    } else {
        Db::close();
        QFile::remove(sqliteFile);
        s.name = sqliteFile;
        s.alias = QStringLiteral("SQLITE");
    }
    QString err;
    if (!Db::open(s, &err)) {
        std::fprintf(stderr, "%s\n", qPrintable(err));
        return false;
    }
    return true;
}
}
