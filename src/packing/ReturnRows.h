#pragma once
// What the return screens' reads and saves share: the statement set-up, the keyed first-row read and the two lines
// of an answer (a refusal, a failed read or change).
#include "platform/Database.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <optional>

namespace ReturnRows {
inline const QString CheckLine = QStringLiteral("확인하십시오.");
inline const QString LookupErrorLine = QStringLiteral("TAG 자료를 찾는중 오류발생. -- [0001]");

// A statement prepared to read numbers exactly (weights are decimals).
QSqlQuery prepared(QSqlDatabase db, const QString &sql);
// Binds :coop and :barcode.
void bindCode(QSqlQuery &q, const QString &coop, const QString &barcode);

// Gives an answer (any type with status, line1 and line2) its status and lines.
template <class Answer>
Answer &answer(Answer &a, typename Answer::Status status, const QString &line1, const QString &line2)
{
    a.status = status;
    a.line1 = line1;
    a.line2 = line2;
    return a;
}

template <class Answer>
Answer refused(const QString &line1, const QString &line2 = CheckLine)
{
    Answer a;
    return answer(a, Answer::Refused, line1, line2);
}

// A read that failed: the lookup line and the engine's text.
template <class Answer>
Answer lookupFailed(const QSqlQuery &q)
{
    Answer a;
    return answer(a, Answer::DbError, LookupErrorLine, Db::failureText(q.lastError()));
}

// Binds the plant and code, runs the read and steps onto its first row: empty when there is one, else the answer
// (the read failed, or no row: refused with `missing`).
template <class Answer>
std::optional<Answer> firstRow(QSqlQuery &q, const QString &coop, const QString &barcode, const QString &missing,
                               const QString &line2 = CheckLine)
{
    bindCode(q, coop, barcode);
    if (!Db::exec(q))
        return lookupFailed<Answer>(q);
    if (!q.next())
        return refused<Answer>(missing, line2);
    return std::nullopt;
}

// Runs a change that must reach exactly `rows` rows. False with `out` answered when it failed (DbError: errorLine and
// the engine's text) or reached another number of rows (Refused: line1, line2).
template <class Answer>
bool changed(QSqlQuery &q, int rows, Answer &out, const QString &errorLine, const QString &line1,
             const QString &line2 = CheckLine)
{
    if (!Db::exec(q)) {
        answer(out, Answer::DbError, errorLine, Db::failureText(q.lastError()));
        return false;
    }
    if (q.numRowsAffected() != rows) {
        answer(out, Answer::Refused, line1, line2);
        return false;
    }
    return true;
}
}
