/*
 * Implements the scriptable message box and the office-password functions. SetOfficePassword
 * replaces the plntsetting row inside a transaction, and VerifyOfficePassword hashes against the
 * stored value. OfficePasswordCheck asks for an entry, verifies it and reports a failure. Entries
 * are upper-cased both when stored and when checked, so "abc" and "ABC" match.
 */
#include "common/OfficePassword.h"
#include "common/ScreenFit.h"
#include "common/MPLIB.h"
#include "platform/Database.h"
#include "platform/PasswordHash.h"

#include <QApplication>
#include <QSqlQuery>

namespace {
const QString SettingName = QStringLiteral("office_password");
}

TSystemMsgBox::TSystemMsgBox(QMessageBox::Icon icon, const QString &caption, const QString &text, QWidget *owner)
    : QMessageBox(icon, caption, text, QMessageBox::Ok, owner)
{
    setObjectName(QStringLiteral("SystemMessageBox"));
    ScreenFit::touchMessageBox(this);
}

ShownDialog TSystemMsgBox::describe() const
{
    ShownDialog d;
    d.kind = objectName();
    d.title = windowTitle();
    d.lines = {text()};
    // The mode is "error" only for the Critical icon, and empty otherwise.
    d.mode = icon() == QMessageBox::Critical ? QStringLiteral("error") : QString();
    d.answer = QStringLiteral("OK");
    return d;
}

// Any scripted answer closes the box with Ok.
void TSystemMsgBox::applyScriptedAnswer(const QString &) { done(QMessageBox::Ok); }

bool SetOfficePassword(QSqlDatabase db, const QString &password, QString *error)
{
    DbTransaction tx(db);
    if (!tx.begin(error))
        return false;
    // The delete runs before the insert, so after both succeed exactly one row has this name.
    QSqlQuery del(db);
    del.prepare(QStringLiteral("DELETE FROM plntsetting WHERE name = :name"));
    Db::bind(del, QStringLiteral(":name"), SettingName);
    QSqlQuery ins(db);
    ins.prepare(QStringLiteral("INSERT INTO plntsetting (name, value) VALUES (:name, :value)"));
    Db::bind(ins, QStringLiteral(":name"), SettingName);
    Db::bind(ins, QStringLiteral(":value"), PasswordHash::make(password.toUpper()));
    if (!Db::exec(del) || !Db::exec(ins)) {
        if (error)
            *error = Db::errorText(del.lastError().isValid() ? del.lastError() : ins.lastError());
        return false;
    }
    return tx.commit(error);
}

bool VerifyOfficePassword(QSqlDatabase db, const QString &entry)
{
    QSqlQuery q(db);
    q.prepare(QStringLiteral("SELECT value FROM plntsetting WHERE name = :name"));
    Db::bind(q, QStringLiteral(":name"), SettingName);
    if (!Db::exec(q) || !q.next())
        return false;
    const QString stored = q.value(0).toString();
    // An empty stored value counts as no password, so every entry fails.
    return !stored.isEmpty() && PasswordHash::verify(entry.toUpper(), stored);
}

bool OfficePasswordCheck(const QString &operation, EmptyPassword empty)
{
    QString entry;
    InputQuery(QStringLiteral("비밀번호를 입력하세요."), operation, entry, true);
    // With Wrong, an empty entry goes on to verification, fails and shows the error box. With
    // EndsSilently, it returns false with no message.
    if (entry.isEmpty() && empty == EmptyPassword::EndsSilently)
        return false;
    if (VerifyOfficePassword(Db::connection(), entry))
        return true;
    TSystemMsgBox box(QMessageBox::Critical, operation + QStringLiteral(" 실패"), QStringLiteral("비밀번호 오류"),
                      QApplication::activeWindow());
    ExecModal(&box);
    return false;
}
