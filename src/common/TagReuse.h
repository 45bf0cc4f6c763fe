#pragma once
// The TAG reuse rule shared by every station that gives a TAG number to a new crate or record: the number is free
// only while no valid open TAG record (plnt110) and no valid open input-stock row (plnt111) of the plant carries
// it. Each screen shows its own messages for the answers.
#include <QSqlDatabase>
#include <QString>

class DbTransaction;

enum class TagUse {
    Free,
    OpenRecord,  // a TAG record not yet taken in (plnt110, work_yn 'N')
    OpenStock,   // an input-stock row not yet settled (plnt111, work_yn 'N')
    DbError,     // the check could not be made: the TAG is refused as if it were in use
};

// The check as a plain read (open records first, then open stock rows).
TagUse CheckTagInUse(QSqlDatabase db, const QString &coop, const QString &tag, QString *error = nullptr);
// Takes the TAG number's own lock inside a save's transaction: two stations giving one TAG at once record it once.
// Saves take it before their number locks, so that two saves never wait on each other in opposite order.
bool LockTag(DbTransaction &tx, const QString &coop, const QString &tag, QString *error = nullptr);
// LockTag, then the check inside the transaction; a lock that cannot be taken answers DbError.
TagUse CheckTagInUseLocked(DbTransaction &tx, const QString &coop, const QString &tag, QString *error = nullptr);
