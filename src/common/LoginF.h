/*
 * Declares the touch-keypad login dialog, where the user number is keyed first and then the
 * password into two TouchPanel fields. The entered texts are kept in m_userId and m_password and
 * read back through userIdText and passwordText. InputMode returns a reference, so callers change
 * the mode by assigning through it.
 */
#pragma once
// Login on a touch keypad: the user number, then the password.
#include "common/TouchPanel.h"

#include <QDialog>

class QLineEdit;
class QPushButton;

class TfrmLoginF : public QDialog {
    Q_OBJECT
public:
    explicit TfrmLoginF(QWidget *owner = nullptr);

    QLabel *LMDLabel1;
    TouchPanel *edtUserId;
    QLabel *edtUserName;
    TouchPanel *edtUserPwd;
    QPushButton *btnOk;
    QPushButton *btnCancel;
    QPushButton *btnClose;
    QLineEdit *Edit1;

    // "USERID" or "PWD"
    static QString &InputMode();
    QString userIdText() const { return m_userId; }
    QString passwordText() const { return m_password; }

public Q_SLOTS:
    void FormCreate();
    void FormActivate();
    void FormShow();
    void edtUserIdClick();
    void edtUserPwdClick();
    void btn1Click();
    void btnOkClick();
    void btnCancelClick();
    void btnCloseClick();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *e) override;

private:
    void pressDigit(int digit);
    void setActive(TouchPanel *active);
    void refresh();
    QString m_userId;
    QString m_password;  // shown masked, never as typed
};

// Being inline, this is one pointer shared by every file that includes the header; it stays null
// until some code assigns a dialog to it.
inline TfrmLoginF *frmLoginF = nullptr;
