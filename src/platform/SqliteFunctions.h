#pragma once
// SQL functions that the PostgreSQL schema creates and SQLite gets as C functions on each connection.
struct sqlite3;

namespace SqliteFunctions {
// Registers every function on a freshly opened SQLite connection.
bool registerAll(sqlite3 *db);
}
