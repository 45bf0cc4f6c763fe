#pragma once
#include "common/Dialogs.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

// A plain input box with a prompt, an edit, OK and Cancel.
class TInputQueryDlg : public QDialog, public ScriptableDialog {
    Q_OBJECT
public:
    TInputQueryDlg(const QString &title, const QString &prompt, bool masked, QWidget *owner = nullptr);
    QLabel *lblPrompt;
    QLineEdit *edtValue;
    QPushButton *btnOk;
    QPushButton *btnCancel;

    ShownDialog describe() const override;
    void applyScriptedAnswer(const QString &answer) override;
    QString defaultScriptedAnswer() const override { return DialogScript::Cancel; }
};
