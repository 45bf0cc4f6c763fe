#include "platform/SqliteFunctions.h"

#include <QDateTime>
#include <sqlite3.h>

namespace {
// sysdate(): the local date and time, as PostgreSQL's sysdate() gives it (timestamp(0)).
void sysdateFn(sqlite3_context *ctx, int, sqlite3_value **)
{
    const QByteArray s = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toUtf8();
    sqlite3_result_text(ctx, s.constData(), int(s.size()), SQLITE_TRANSIENT);
}
}

bool SqliteFunctions::registerAll(sqlite3 *db)
{
    if (!db)
        return false;
    bool ok = sqlite3_create_function_v2(db, "sysdate", 0, SQLITE_UTF8, nullptr, sysdateFn, nullptr, nullptr,
                                         nullptr) == SQLITE_OK;
    return ok;
}
