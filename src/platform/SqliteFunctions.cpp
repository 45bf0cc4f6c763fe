#include "platform/SqliteFunctions.h"
#include "platform/StationClock.h"

#include <QDateTime>
#include <sqlite3.h>

namespace {
// sysdate(): the local date and time, as PostgreSQL's sysdate() gives it (timestamp(0)); an SQLite database is
// this PC's, and so is its clock.
void sysdateFn(sqlite3_context *ctx, int, sqlite3_value **)
{
    const QByteArray s = StationClock::now().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toUtf8();
    sqlite3_result_text(ctx, s.constData(), int(s.size()), SQLITE_TRANSIENT);
}

// The name lookups: one statement on the calling connection, every argument bound as text, the first
// column of the first row as the result; '' when there is no row or the value is NULL.
void lookup(sqlite3_context *ctx, const char *sql, int argc, sqlite3_value **argv)
{
    sqlite3 *db = sqlite3_context_db_handle(ctx);
    sqlite3_stmt *st = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) != SQLITE_OK) {
        sqlite3_result_error(ctx, sqlite3_errmsg(db), -1);
        sqlite3_finalize(st);
        return;
    }
    for (int i = 0; i < argc; ++i) {
        const unsigned char *text = sqlite3_value_text(argv[i]);
        if (text)
            sqlite3_bind_text(st, i + 1, reinterpret_cast<const char *>(text), sqlite3_value_bytes(argv[i]),
                              SQLITE_TRANSIENT);
        else
            sqlite3_bind_null(st, i + 1);
    }
    const int rc = sqlite3_step(st);
    if (rc == SQLITE_ROW) {
        const unsigned char *v = sqlite3_column_text(st, 0);
        if (v)
            sqlite3_result_text(ctx, reinterpret_cast<const char *>(v), sqlite3_column_bytes(st, 0), SQLITE_TRANSIENT);
        else
            sqlite3_result_text(ctx, "", 0, SQLITE_STATIC);
    } else if (rc == SQLITE_DONE) {
        sqlite3_result_text(ctx, "", 0, SQLITE_STATIC);
    } else {
        sqlite3_result_error(ctx, sqlite3_errmsg(db), -1);
    }
    sqlite3_finalize(st);
}

#define ITEM_ORDER " ORDER BY CASE WHEN ds_apply = 'Y' THEN 0 ELSE 1 END, ds_gubun, ds_item1, ds_item2 LIMIT 1"

struct Lookup {
    const char *name;
    int argc;
    const char *sql;
};

// Kept in step with the PostgreSQL schema's functions of the same names.
constexpr Lookup Lookups[] = {
    {"readitem", 1, "SELECT nm_item_l FROM plntitem WHERE cd_item = ?1" ITEM_ORDER},
    {"readitembar", 1, "SELECT barcode FROM plntitem WHERE cd_item = ?1" ITEM_ORDER},
    {"readpum", 2, "SELECT nm_head_l FROM plntcomm WHERE ds_head = ?1 AND cd_head = ?2"},
    {"readpum1", 2, "SELECT cd_head FROM plntcomm WHERE ds_head = ?1 AND nm_head_l = ?2 ORDER BY cd_head LIMIT 1"},
    {"readcust", 2, "SELECT cust_nm FROM plntcust WHERE cust_cd = ?1 AND cust_key = ?2"},
    {"readitemgubun", 1, "SELECT dae_gubun FROM plntdaecd WHERE item_cd = ?1 ORDER BY dae_cd, dae_no LIMIT 1"},
    {"readitemgubun1", 1, "SELECT ds_gubun FROM plntitem WHERE cd_item = ?1" ITEM_ORDER},
    {"readlivestock", 1, "SELECT nm_livestock FROM plntitem WHERE cd_item = ?1" ITEM_ORDER},
    {"readnm_cost", 1, "SELECT nm_cost FROM plntitem WHERE cd_item = ?1" ITEM_ORDER},
};

void lookupFn(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    const auto *l = static_cast<const Lookup *>(sqlite3_user_data(ctx));
    lookup(ctx, l->sql, argc, argv);
}
}

bool SqliteFunctions::registerAll(sqlite3 *db)
{
    if (!db)
        return false;
    bool ok = sqlite3_create_function_v2(db, "sysdate", 0, SQLITE_UTF8, nullptr, sysdateFn, nullptr, nullptr,
                                         nullptr) == SQLITE_OK;
    // SQLite matches function names without regard to case: READITEM and readitem are one function.
    for (const Lookup &l : Lookups)
        ok = ok && sqlite3_create_function_v2(db, l.name, l.argc, SQLITE_UTF8, const_cast<Lookup *>(&l), lookupFn,
                                              nullptr, nullptr, nullptr) == SQLITE_OK;
    return ok;
}
