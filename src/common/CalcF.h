#pragma once
// The touch keypad "숫자입력기": a calculator pad whose display text is the entry.
#include "common/Dialogs.h"

#include <QDialog>
#include <QLabel>
#include <functional>

class QLineEdit;
class QPushButton;

// The pad's arithmetic, apart from the widgets. Its state carries over from one pad to the next
// (entry state, operator count and last operator are reset when a pad is created).
struct CalcEngine {
    QString display;
    QString result;        // CalcResult as the keys set it
    QString entryState = QStringLiteral("NONE");  // "NONE", "NUMS", "NEG", "OPS"
    QString lastOperator;
    int operatorCount = 0;
    double firstOperand = 0;
    double secondOperand = 0;
    QString error;         // message of the last key that could not be done, else empty

    void reset();                       // what creating a pad resets
    void number(const QString &caption);
    void decimal();
    void percent();
    void op(const QString &caption);    // "÷", "×", "－", "＋", "＝"
    void del();
    void clear();
    QString ok() const;                 // the text 확인 returns

    static QString format(double v);
};

// The pad's readout: it keeps the width the keys give it whatever it holds; an entry too long for it shows its end,
// after "…".
class TCalcReadout : public QLabel {
    Q_OBJECT
public:
    using QLabel::QLabel;
    // An entry up to this long shows whole (a smaller font, or two lines); a longer one shows its end after "…".
    static constexpr int WholeLength = 30;
    // What the readout shows of its text: its lines, in their font.
    struct Shown {
        QFont font;
        QStringList lines;
    };
    Shown shown() const;
    // The shown lines as one text.
    QString shownText() const;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *e) override;
};

class TfrmCalcF : public QDialog, public ScriptableDialog {
    Q_OBJECT
public:
    explicit TfrmCalcF(QWidget *owner = nullptr);

    QString CalcResult;

    TCalcReadout *ReadOut;
    QLineEdit *Edit1;
    QPushButton *btnOk;
    QPushButton *btnClose;

    static CalcEngine &engine();

    ShownDialog describe() const override;
    void applyScriptedAnswer(const QString &answer) override;
    QString defaultScriptedAnswer() const override;

public Q_SLOTS:
    void FormCreate();
    void NumberClick();
    void btnDecimalClick();
    void btnPercentClick();
    void OperatorClick();
    void btnClearClick();
    void BitBtn18Click();
    void btnOkClick();
    void btnCloseClick();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void press(const QString &name);
    void after();
    void step(void (CalcEngine::*fn)());                       // one key of the engine, then the display
    void captionStep(void (CalcEngine::*fn)(const QString &));  // the same with the pressed key's caption
};

inline TfrmCalcF *frmCalcF = nullptr;

// Opens a keypad and returns its CalcResult (empty or "Cancel" mean no entry).
QString RunKeypad(QWidget *owner = nullptr);

// A number field filled by touch: a touch on the field (on a spin box's text part too) opens the keypad, and an entry
// that is neither empty nor cancelled goes to `take`. A read-only or disabled field opens nothing. The field is
// marked with ScreenFit::KeypadProperty, so that the screen checks tell it from a number field that opens no keypad.
void KeypadOnTouch(QWidget *field, std::function<void(const QString &entry)> take);
