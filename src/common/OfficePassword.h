#pragma once
// The office password that guards a few operations on the office terminal. It is a plant setting stored as a
// salted hash (table plntsetting, name "office_password"), set by the administrator with
// `kalvor --set-office-password`. While none is set, every guarded operation is refused.
#include "common/Dialogs.h"

#include <QMessageBox>
#include <QSqlDatabase>
#include <QString>

// The system's own message box (icon, caption, one text), scriptable like every dialog.
class TSystemMsgBox : public QMessageBox, public ScriptableDialog {
    Q_OBJECT
public:
    TSystemMsgBox(QMessageBox::Icon icon, const QString &caption, const QString &text, QWidget *owner = nullptr);
    ShownDialog describe() const override;
    void applyScriptedAnswer(const QString &answer) override;
    QString defaultScriptedAnswer() const override { return QStringLiteral("OK"); }
};

// Stores the password (upper-cased, as entries are compared) as a salted hash.
bool SetOfficePassword(QSqlDatabase db, const QString &password, QString *error);
// Whether the entry matches the stored password; false while none is stored or it cannot be read.
bool VerifyOfficePassword(QSqlDatabase db, const QString &entry);
// What an empty answer (or a cancelled box) does: the same as a wrong entry, or end without a message.
enum class EmptyPassword { Wrong, EndsSilently };
// Asks for the password in a masked input box titled "비밀번호를 입력하세요." with the operation as prompt;
// a wrong entry shows "비밀번호 오류" captioned "<operation> 실패". True only for the right password.
bool OfficePasswordCheck(const QString &operation, EmptyPassword empty = EmptyPassword::Wrong);
