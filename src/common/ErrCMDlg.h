#pragma once
// The message box "경고": two coloured lines, OK alone or a Yes/No pair.
#include "common/Dialogs.h"

#include <QDialog>

class QLabel;
class QPushButton;

class TFErrCMDlg : public QDialog, public ScriptableDialog {
    Q_OBJECT
public:
    explicit TFErrCMDlg(QWidget *owner = nullptr);

    QString DlgMode;    // "1": Yes/No; anything else: OK alone
    QString DlgAnswer;  // "1" Yes/OK, "2" No/Escape, empty after the close box

    QLabel *pnMsg1;
    QLabel *pnMsg2;
    QPushButton *btnYes;
    QPushButton *btnOk;
    QPushButton *btnNo;
    QPushButton *Button1;  // inert: holds the keyboard focus so a scanner's Enter does not answer

    void setLine(QLabel *panel, const QString &text, const QColor &colour);
    // Box width for two lines: the longer line (in CP949 bytes) x (font points - 2) + 15, capped at the screen.
    static int boxWidth(const QString &line1, const QString &line2, int screenWidth);

    ShownDialog describe() const override;
    void applyScriptedAnswer(const QString &answer) override;
    QString defaultScriptedAnswer() const override;

public Q_SLOTS:
    void FormShow();
    void btnYesClick();
    void btnOkClick();
    void btnNoClick();

protected:
    void showEvent(QShowEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    void closeEvent(QCloseEvent *e) override;
};

inline TFErrCMDlg *FErrCMDlg = nullptr;
