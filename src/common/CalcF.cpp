/*
 * A calculator keypad dialog for entering numbers. CalcEngine holds the entry state machine:
 * entryState is "NONE", "NUMS" (an operand is being typed), "OPS" (an operator was just pressed)
 * or "NEG" (a leading minus), and operatorCount counts the operators since the last result.
 * TfrmCalcF builds the keys, passes each click to one shared engine, then after copies the display
 * to the readout and the result to CalcResult and shows any error. RunKeypad runs the dialog
 * modally and returns its text; KeypadOnTouch opens it when a field is tapped. TCalcReadout
 * shrinks or splits a long entry to fit.
 */
#include "common/CalcF.h"
#include "common/MPLIB.h"
#include "common/ScreenFit.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// op compares the pressed key's caption with these constants, so the key captions must be exactly
// these characters.
const QString kDiv = QStringLiteral("÷");
const QString kMul = QStringLiteral("×");
const QString kSub = QStringLiteral("－");
const QString kAdd = QStringLiteral("＋");
const QString kEq = QStringLiteral("＝");
const QString kPct = QStringLiteral("％");

// The C locale always takes "." as the decimal point, whatever the default locale; text such as
// "-", "A" or "" fails.
bool toNumber(const QString &text, double *v)
{
    bool ok = false;
    *v = QLocale::c().toDouble(text, &ok);
    return ok;
}

QString notNumber(const QString &text)
{
    return QStringLiteral("'%1'은(는) 올바른 숫자가 아닙니다.").arg(text);
}
}

// Empties the display and the result and starts over; unlike clear, it leaves the two operands as
// they were.
void CalcEngine::reset()
{
    display.clear();
    result.clear();
    entryState = QStringLiteral("NONE");
    operatorCount = 0;
    lastOperator.clear();
    error.clear();
}

// -0 == 0 is true, so a negative zero becomes plain 0. Fifteen significant digits hide binary
// rounding: 0.1 + 0.2 shows as "0.3".
QString CalcEngine::format(double v)
{
    if (v == 0)
        v = 0;  // no "-0"
    return QString::number(v, 'g', 15);
}

// A digit starts a new operand unless one is being typed. In NEG the minus is put back in front:
// op(－) leaves "-", number("5") clears it, appends "5" and prepends "-", giving "-5".
void CalcEngine::number(const QString &caption)
{
    error.clear();
    if (entryState != QLatin1String("NUMS"))
        display.clear();
    display += caption;
    if (entryState == QLatin1String("NEG"))
        display.prepend(QLatin1Char('-'));
    result = display;
    entryState = QStringLiteral("NUMS");
}

// Typing goes on with "." in NUMS; after an operator a new operand starts as "0.", after a leading
// minus as "-0."; in NONE the point is appended to the display as it stands.
void CalcEngine::decimal()
{
    error.clear();
    if (entryState == QLatin1String("NUMS")) {
        display += QLatin1Char('.');
    } else if (entryState == QLatin1String("OPS")) {
        display = QStringLiteral("0.");  // starts the new operand
        result = display;
    } else if (entryState == QLatin1String("NEG")) {
        display = QStringLiteral("-0.");
        result = display;
    } else {
        display += QLatin1Char('.');
        result = display;
    }
    entryState = QStringLiteral("NUMS");
}

// Divides the shown value by 100 and counts as an operator: "50" becomes "0.5" and the next digit
// starts a new operand.
void CalcEngine::percent()
{
    error.clear();
    double v;
    if (!toNumber(display, &v)) {
        error = notNumber(display);
        return;
    }
    display = format(v / 100.0);
    entryState = QStringLiteral("OPS");
    lastOperator = kPct;
    operatorCount += 1;
}

// Example: 1, 2, ＋ counts one operator and stores 12 as the first operand; 3, ＝ counts two,
// computes 12 + 3, shows "15", keeps 15 as the first operand and sets the count back to 1. A digit
// typed after ＝ and then an operator takes the new number alone, since ＝ matches no operation.
void CalcEngine::op(const QString &key)
{
    error.clear();
    if (entryState == QLatin1String("NUMS"))
        operatorCount += 1;
    // With no operand yet, only － has an effect: it starts a negative number.
    if (operatorCount == 0) {
        if (key == kSub && entryState != QLatin1String("NEG")) {
            display.prepend(QLatin1Char('-'));
            result = display;
            entryState = QStringLiteral("NEG");
        }
    } else {
        double v;
        // An operand that does not parse sets the error and takes back the count added above, so
        // pressing again is not counted twice.
        if (!toNumber(display, &v)) {
            error = notNumber(display);
            if (entryState == QLatin1String("NUMS"))
                operatorCount -= 1;
            return;
        }
        if (operatorCount == 1) {
            firstOperand = v;
            // A － right after an operator starts a negative second operand and keeps the earlier
            // operator: 5 × － 2 ＝ gives -10.
            if (key == kSub && entryState != QLatin1String("NUMS")) {
                display = QStringLiteral("-");
                result = display;
                entryState = QStringLiteral("NEG");
            }
        } else {
            secondOperand = v;
            double r = secondOperand;
            bool divZero = false;
            if (lastOperator == kAdd)
                r = firstOperand + secondOperand;
            else if (lastOperator == kSub)
                r = firstOperand - secondOperand;
            else if (lastOperator == kMul)
                r = firstOperand * secondOperand;
            else if (lastOperator == kDiv) {
                // Division by zero sets the error; the display keeps the divisor, and the chain
                // goes on from it.
                if (secondOperand == 0)
                    divZero = true;
                else
                    r = firstOperand / secondOperand;
            }
            if (divZero)
                error = QStringLiteral("0으로 나눌 수 없습니다.");
            else
                display = format(r);
            result = display;
            // The result is read back from the shown text, so the chain goes on from exactly what
            // is displayed.
            toNumber(display, &secondOperand);
            // Chained keys go on from the result.
            firstOperand = secondOperand;
            operatorCount = 1;
        }
    }
    // In NEG the state and the pending operator stay, so the operator before the minus is the one
    // applied.
    if (entryState != QLatin1String("NEG")) {
        entryState = QStringLiteral("OPS");
        lastOperator = key;
    }
}

// Removes the last character (none on an empty display) without changing the entry state.
void CalcEngine::del()
{
    error.clear();
    display.chop(1);
    result = display;
}

void CalcEngine::clear()
{
    error.clear();
    display.clear();
    firstOperand = secondOperand = 0;
    operatorCount = 0;
    entryState = QStringLiteral("NONE");
    lastOperator.clear();
}

// Answers the display, not the result, with the A key's letter turned into ':' and the B key's
// into ';'.
QString CalcEngine::ok() const
{
    QString r = display;
    r.replace(QLatin1Char('A'), QLatin1Char(':'));
    r.replace(QLatin1Char('B'), QLatin1Char(';'));
    return r;
}

// The whole text at the readout's font when it fits. Otherwise an entry of up to WholeLength
// characters tries each font from one pixel smaller down to 16 pixels, first on one line, then in
// two halves (nine characters split five and four). Failing that, the base font with the start
// elided, so the end of the entry stays in view.
TCalcReadout::Shown TCalcReadout::shown() const
{
    const QString t = text();
    const QFontMetrics base = fontMetrics();
    const int indent = base.horizontalAdvance(QLatin1Char('x')) / 2;
    const int width = qMax(0, contentsRect().width() - 2 * margin() - indent);
    const int height = contentsRect().height() - 2 * margin();
    if (base.horizontalAdvance(t) <= width)
        return {font(), {t}};
    // The largest font that shows the entry whole, on one line or in two halves.
    if (t.size() <= WholeLength) {
        const qsizetype half = (t.size() + 1) / 2;
        const QStringList two{t.left(half), t.mid(half)};
        constexpr int smallest = 16;
        for (int px = QFontInfo(font()).pixelSize() - 1; px >= smallest; --px) {
            QFont f = font();
            f.setPixelSize(px);
            const QFontMetrics m(f);
            if (m.height() <= height && m.horizontalAdvance(t) <= width)
                return {f, {t}};
            if (m.lineSpacing() + m.height() <= height
                && qMax(m.horizontalAdvance(two.at(0)), m.horizontalAdvance(two.at(1))) <= width)
                return {f, two};
        }
    }
    return {font(), {base.elidedText(t, Qt::ElideLeft, width)}};
}

QString TCalcReadout::shownText() const { return shown().lines.join(QString()); }

// The width asked for is only the frame and one digit, so the readout never widens the pad.
QSize TCalcReadout::sizeHint() const
{
    const QSize text = QLabel::sizeHint();
    return QSize(2 * frameWidth() + fontMetrics().horizontalAdvance(QLatin1Char('0')), text.height());
}

QSize TCalcReadout::minimumSizeHint() const { return sizeHint(); }

void TCalcReadout::paintEvent(QPaintEvent *e)
{
    // Only the frame is painted by the base class; the label's own text drawing is skipped, so
    // only the text chosen by shown appears.
    QFrame::paintEvent(e);
    QPainter p(this);
    const int indent = fontMetrics().horizontalAdvance(QLatin1Char('x')) / 2;
    const QRect r = contentsRect().adjusted(margin(), margin(), -margin() - indent, -margin());
    p.setPen(palette().color(foregroundRole()));
    const Shown s = shown();
    p.setFont(s.font);
    if (s.lines.size() == 1) {
        p.drawText(r, int(alignment()), s.lines.first());
        return;
    }
    // Two lines, centred together, each aligned as the readout.
    const QFontMetrics m(s.font);
    // The two lines (line spacing plus one line's height) are centred as one block.
    const int top = r.top() + (r.height() - m.lineSpacing() - m.height()) / 2;
    const int across = int(alignment() & Qt::AlignHorizontal_Mask);
    for (int i = 0; i < s.lines.size(); ++i)
        p.drawText(QRect(r.left(), top + i * m.lineSpacing(), r.width(), m.height()), across | Qt::AlignVCenter,
                   s.lines.at(i));
}

// One engine for every keypad; FormCreate resets it on each construction, so nothing carries over
// between openings.
CalcEngine &TfrmCalcF::engine()
{
    static CalcEngine e;
    return e;
}

TfrmCalcF::TfrmCalcF(QWidget *owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("frmCalcF"));
    setWindowTitle(QStringLiteral("숫자입력기"));
    setModal(true);

    QFont keyFont;
    keyFont.setPixelSize(30);
    keyFont.setBold(true);

    auto *root = new QVBoxLayout(this);
    ReadOut = new TCalcReadout(this);
    ReadOut->setObjectName(QStringLiteral("ReadOut"));
    QFont rf;
    rf.setPixelSize(37);
    ReadOut->setFont(rf);
    ReadOut->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    ReadOut->setFrameShape(QFrame::Panel);
    ReadOut->setFrameShadow(QFrame::Sunken);
    ReadOut->setMinimumHeight(56);
    // The keys give the width; the text never widens the pad.
    ReadOut->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    ReadOut->setAutoFillBackground(true);
    QPalette rp = ReadOut->palette();
    rp.setColor(QPalette::Window, Qt::white);
    ReadOut->setPalette(rp);
    root->addWidget(ReadOut);

    auto *grid = new QGridLayout;
    root->addLayout(grid);
    auto key = [&](const QString &name, const QString &caption, int row, int col, int colSpan,
                   void (TfrmCalcF::*slot)()) {
        auto *b = new QPushButton(caption, this);
        b->setObjectName(name);
        b->setFont(keyFont);
        b->setMinimumSize(72, 64);
        b->setAutoDefault(false);
        // The keys never take the focus, so keystrokes keep reaching the hidden Edit1 and its
        // filter.
        b->setFocusPolicy(Qt::NoFocus);
        grid->addWidget(b, row, col, 1, colSpan);
        connect(b, &QPushButton::clicked, this, slot);
        return b;
    };
    // Digits as on a calculator: 7 8 9 on top, 0 under 1.
    for (int d = 0; d <= 9; ++d)
        key(QStringLiteral("btn%1").arg(d), QString::number(d), d == 0 ? 4 : 3 - (d - 1) / 3, d == 0 ? 0 : (d - 1) % 3,
            1, &TfrmCalcF::NumberClick);
    // The other keys: object name, caption, place in the grid (row, column, columns spanned) and slot.
    const struct {
        const char *name;
        QString caption;
        int row, col, colSpan;
        void (TfrmCalcF::*slot)();
    } keys[] = {
        {"btnClear", QStringLiteral("C"), 0, 0, 1, &TfrmCalcF::btnClearClick},
        {"BitBtn18", QStringLiteral("DEL"), 0, 1, 1, &TfrmCalcF::BitBtn18Click},
        {"btnPercent", kPct, 0, 2, 1, &TfrmCalcF::btnPercentClick},
        {"btn11", kDiv, 0, 3, 1, &TfrmCalcF::OperatorClick},
        {"btn12", kMul, 1, 3, 1, &TfrmCalcF::OperatorClick},
        {"btn13", kSub, 2, 3, 1, &TfrmCalcF::OperatorClick},
        {"btn14", kAdd, 3, 3, 1, &TfrmCalcF::OperatorClick},
        {"btnDecimal", QStringLiteral("·"), 4, 1, 1, &TfrmCalcF::btnDecimalClick},
        {"BitBtn1", QStringLiteral("A"), 4, 2, 1, &TfrmCalcF::NumberClick},
        {"BitBtn2", QStringLiteral("B"), 4, 3, 1, &TfrmCalcF::NumberClick},
        {"btnV", kEq, 5, 0, 2, &TfrmCalcF::OperatorClick},
    };
    for (const auto &k : keys)
        key(QLatin1String(k.name), k.caption, k.row, k.col, k.colSpan, k.slot);
    // OK and close sit in row 5 beside the two-column ＝ key.
    btnOk = key(QStringLiteral("btnOk"), QStringLiteral("확인"), 5, 2, 1, &TfrmCalcF::btnOkClick);
    btnClose = key(QStringLiteral("btnClose"), QStringLiteral("종료"), 5, 3, 1, &TfrmCalcF::btnCloseClick);

    // Holds the keyboard focus; receives the key-downs.
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setMaxLength(1);
    // Placed outside the dialog so it cannot be seen; its filter eats every key press, so nothing
    // is ever typed into it.
    Edit1->setGeometry(-20, -20, 10, 10);
    Edit1->installEventFilter(this);

    FormCreate();
}

void TfrmCalcF::FormCreate()
{
    engine().reset();
    ReadOut->clear();
    Edit1->setFocus();
}

void TfrmCalcF::after()
{
    CalcEngine &e = engine();
    ReadOut->setText(e.display);
    CalcResult = e.result;
    Edit1->setFocus();
    // The error is copied and cleared before the message box, so it shows once; the focus goes
    // back to Edit1 afterwards.
    if (!e.error.isEmpty()) {
        const QString msg = e.error;
        e.error.clear();
        ShowMsg(msg, Qt::black, QString(), Qt::black);
        Edit1->setFocus();
    }
}

void TfrmCalcF::step(void (CalcEngine::*fn)())
{
    (engine().*fn)();
    after();
}

// The key's caption is the input, so a button wired here must show a digit, A, B or one of the
// operator constants. Without a push button as sender, the engine is not called but the readout is
// still refreshed.
void TfrmCalcF::captionStep(void (CalcEngine::*fn)(const QString &))
{
    if (auto *b = qobject_cast<QPushButton *>(sender()))
        (engine().*fn)(b->text());
    after();
}

void TfrmCalcF::NumberClick() { captionStep(&CalcEngine::number); }
void TfrmCalcF::OperatorClick() { captionStep(&CalcEngine::op); }
void TfrmCalcF::btnDecimalClick() { step(&CalcEngine::decimal); }
void TfrmCalcF::btnPercentClick() { step(&CalcEngine::percent); }
void TfrmCalcF::btnClearClick() { step(&CalcEngine::clear); }
void TfrmCalcF::BitBtn18Click() { step(&CalcEngine::del); }

void TfrmCalcF::btnOkClick()
{
    CalcResult = engine().ok();
    accept();
}

void TfrmCalcF::btnCloseClick()
{
    // The text "Cancel" marks a closed pad; RunKeypad's callers compare with it.
    CalcResult = QStringLiteral("Cancel");
    reject();
}

// Clicking the named button sends a key press through the same slot and sender as a tap; an
// unknown name does nothing.
void TfrmCalcF::press(const QString &name)
{
    if (auto *b = findChild<QPushButton *>(name))
        b->click();
}

bool TfrmCalcF::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == Edit1 && event->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(event);
        const int key = k->key();
        static const struct {
            int key;
            const char *button;
        } keys[] = {
            {Qt::Key_Return, "btnOk"},       {Qt::Key_Enter, "btnOk"},       {Qt::Key_Escape, "btnClose"},
            {Qt::Key_C, "btnClear"},         {Qt::Key_Backspace, "BitBtn18"}, {Qt::Key_Period, "btnDecimal"},
            {Qt::Key_Percent, "btnPercent"}, {Qt::Key_Plus, "btn14"},       {Qt::Key_Minus, "btn13"},
            {Qt::Key_Asterisk, "btn12"},     {Qt::Key_Slash, "btn11"},      {Qt::Key_Equal, "btnV"},
        };
        // Key_0 to Key_9 press btn0 to btn9; other keys are looked up in the table and unlisted
        // keys do nothing.
        if (key >= Qt::Key_0 && key <= Qt::Key_9) {
            press(QStringLiteral("btn%1").arg(key - Qt::Key_0));
        } else {
            for (const auto &k : keys)
                if (k.key == key) {
                    press(QLatin1String(k.button));
                    break;
                }
        }
        // The focus comes back only while the pad is shown, since OK or close may just have ended
        // it.
        if (isVisible())
            Edit1->setFocus();
        // Every key press is consumed, whether or not it matched a key.
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

ShownDialog TfrmCalcF::describe() const
{
    ShownDialog d;
    d.kind = objectName();
    d.title = windowTitle();
    d.lines = {ReadOut->text()};
    d.answer = CalcResult;
    return d;
}

void TfrmCalcF::applyScriptedAnswer(const QString &answer)
{
    // The close box rejects and leaves CalcResult as it was.
    if (answer == DialogScript::CloseBox) {
        reject();
        return;
    }
    // A scripted answer is taken as the entry as it stands, without ok's replacement of A and B;
    // "Cancel" rejects, any other text accepts.
    CalcResult = answer;
    ReadOut->setText(answer);
    if (answer == QLatin1String("Cancel"))
        reject();
    else
        accept();
}

QString TfrmCalcF::defaultScriptedAnswer() const { return QStringLiteral("Cancel"); }

// frmCalcF points at the pad only while it runs; the result is copied before the pad is deleted.
QString RunKeypad(QWidget *owner)
{
    auto *pad = new TfrmCalcF(owner);
    frmCalcF = pad;
    ExecModal(pad);
    const QString r = pad->CalcResult;
    frmCalcF = nullptr;
    delete pad;
    return r;
}

namespace {
// Opens the keypad for its field on a touch released on the field.
class KeypadTouch : public QObject {
public:
    // Parented to the field, so it is destroyed with it.
    KeypadTouch(QWidget *field, std::function<void(const QString &)> take)
        : QObject(field), m_field(field), m_take(std::move(take))
    {
    }
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::MouseButtonRelease || !watched->isWidgetType())
            return false;
        auto *w = static_cast<QWidget *>(watched);
        auto *m = static_cast<QMouseEvent *>(event);
        // Only a left-button release inside the widget opens the pad; a press dragged off the
        // field does not.
        if (m->button() != Qt::LeftButton || !w->rect().contains(m->position().toPoint()))
            return false;
        // The field itself, or its first child line edit, decides whether it is read-only.
        auto *text = qobject_cast<QLineEdit *>(m_field);
        if (!text)
            text = m_field->findChild<QLineEdit *>();
        // A disabled or read-only field lets the release pass on untouched.
        if (!m_field->isEnabled() || (text && text->isReadOnly()))
            return false;
        const QString r = RunKeypad(m_field->window()).trimmed();
        // An empty or "Cancel" answer is dropped, but the release is still consumed.
        if (!r.isEmpty() && r != QLatin1String("Cancel"))
            m_take(r);
        return true;
    }

private:
    QWidget *m_field;
    std::function<void(const QString &)> m_take;
};
}

void KeypadOnTouch(QWidget *field, std::function<void(const QString &entry)> take)
{
    auto *touch = new KeypadTouch(field, std::move(take));
    field->installEventFilter(touch);
    // A spin box's text part takes the touch itself.
    for (QLineEdit *text : field->findChildren<QLineEdit *>(Qt::FindDirectChildrenOnly))
        text->installEventFilter(touch);
    field->setProperty(ScreenFit::KeypadProperty, true);
}
