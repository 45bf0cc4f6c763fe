#pragma once
// The position input box: two values (가로, 세로) entered on the touch keypad, 저장 or 취소.
// The caller sets the values and the caption and clears OkButton's hint; after the box closes the hint "OK"
// means confirmed.
#include "common/Dialogs.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

class TInputBoxForm : public QDialog, public ScriptableDialog {
    Q_OBJECT
public:
    explicit TInputBoxForm(QWidget *owner = nullptr);

    QLabel *Label1;
    QLabel *Label2;
    QLineEdit *XLength;
    QLineEdit *YLength;
    QPushButton *OkButton;
    QPushButton *CancelButton;

    bool confirmed() const;

    ShownDialog describe() const override;
    // "X,Y": types both values and presses 저장; DialogScript::Cancel presses 취소; CloseBox closes the box.
    void applyScriptedAnswer(const QString &answer) override;
    QString defaultScriptedAnswer() const override { return DialogScript::Cancel; }

public Q_SLOTS:
    void XLengthClick();
    void YLengthClick();
    void OkButtonClick();
    void CancelButtonClick();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};

inline TInputBoxForm *InputBoxForm = nullptr;

// Edits one position in the input box: true (and x, y set) when 저장 was pressed with two whole numbers.
// A value that is not a whole number is shown and nothing changes.
bool EditPositionInBox(TInputBoxForm *box, const QString &title, int &x, int &y);
