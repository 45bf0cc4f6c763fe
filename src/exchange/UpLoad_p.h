#pragma once
// What the upload dialog's files share: its messages and the statement helpers its senders use.
#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>
#include <QVariantMap>

class QSqlQuery;

namespace UpLoadShared {
inline const QString MsgSendFailed = QStringLiteral("송신 처리중 오류가 발생 하였습니다.");
inline const QString MsgCutPutFailed = QStringLiteral("생산내역 송신 처리중 오류가 발생 하였습니다.");
inline const QString MsgMarkFailed = QStringLiteral("생산내역 전송완료 Update중 오류가 발생 하였습니다.");

void msg(const QString &line1, const QString &line2 = QString());
// A failed put: the sender's message and the put's number.
void putFailed(const QString &message, int no);

// Binds every value whose placeholder the statement holds (":name" not followed by more of a name).
void bindAll(QSqlQuery &q, const QString &sql, const QVariantMap &values);

// The plant code as a number (0 when it does not parse).
int plantCode();

// Runs the statements (text, values) in one transaction; false after showing `failed` with the engine's text
// (rolled back).
bool runInOneTransaction(const QList<QPair<QString, QVariantMap>> &statements, const QString &failed);
}
