/*
 * Builds a modal warning box with an icon, two coloured message lines and either an OK button or a
 * Yes/No pair, and records the answer in DlgAnswer. Callers set DlgMode and the lines through
 * setLine before showing it. showEvent calls FormShow on every show, which sizes the box to the
 * text, wraps lines the screen cannot fit, places the buttons, parks the focus on the hidden
 * Button1 and centres the box. describe, applyScriptedAnswer and defaultScriptedAnswer let a
 * script read the box and answer it through the same click handlers a user would trigger.
 */
#include "common/ErrCMDlg.h"
#include "common/TouchWidgets.h"
#include "platform/TextCodec.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QStyle>

namespace {
constexpr int kLineFontPoints = 20;
// Height of the box when both lines fit on one row; FormShow adds to it the extra rows that
// wrapped lines need.
constexpr int kHeight = 152;
// Lines and buttons keep these tops unless a line above them wraps, in which case FormShow moves
// them down by the extra height.
constexpr int kLineWidth = 570, kLineHeight = 32, kLine1Top = 10, kLine2Top = 53, kButtonTop = 90;

QFont lineFont()
{
    QFont f(QStringLiteral("NanumGothic"));
    f.setBold(true);
    f.setPixelSize(27);
    return f;
}

QFont buttonFont()
{
    return StationFont(20);
}

// The width a line's text takes as the panel draws it.
int textWidth(const QLabel *l)
{
    // The text is measured inside a 100000-pixel-wide rectangle so it never wraps while being
    // measured; the result is the width of one unbroken row in the label's own font and alignment.
    return l->fontMetrics().boundingRect(QRect(0, 0, 100000, kLineHeight), int(l->alignment()), l->text()).width();
}
}

TFErrCMDlg::TFErrCMDlg(QWidget *owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("FErrCMDlg"));
    setWindowTitle(QStringLiteral("경고"));
    setModal(true);
    setFixedSize(663, kHeight);

    auto *icon = new QLabel(this);
    icon->setObjectName(QStringLiteral("Image1"));
    icon->setGeometry(5, 5, 56, 56);
    icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(48, 48));

    pnMsg1 = new QLabel(this);
    pnMsg1->setObjectName(QStringLiteral("pnMsg1"));
    pnMsg1->setGeometry(78, kLine1Top, kLineWidth, kLineHeight);
    pnMsg2 = new QLabel(this);
    pnMsg2->setObjectName(QStringLiteral("pnMsg2"));
    pnMsg2->setGeometry(78, kLine2Top, kLineWidth, kLineHeight);
    // Both lines start empty and black, so a box shown without setLine still has a defined text
    // and colour for describe to report.
    for (QLabel *l : {pnMsg1, pnMsg2}) {
        l->setFont(lineFont());
        l->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        setLine(l, QString(), Qt::black);
    }

    auto makeButton = [this](const char *name, const QString &caption) {
        auto *b = new QPushButton(caption, this);
        b->setObjectName(QLatin1String(name));
        b->setFont(buttonFont());
        b->resize(120, 56);  // a gloved finger's size; the box keeps its height
        b->move(0, kButtonTop);
        // Neither default nor auto-default, so together with keyPressEvent no press of Enter ever
        // picks a button.
        b->setAutoDefault(false);
        b->setDefault(false);
        return b;
    };
    btnYes = makeButton("btnYes", QStringLiteral("예"));
    btnOk = makeButton("btnOk", QStringLiteral("확인"));
    btnNo = makeButton("btnNo", QStringLiteral("아니오"));
    Button1 = new QPushButton(this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setAutoDefault(false);
    Button1->setGeometry(0, kHeight + 20, 10, 10);  // below the visible client area
    // Strong focus lets this button take the focus that FormShow gives it, so keys aimed at the
    // focused widget land here and not on Yes, OK or No.
    Button1->setFocusPolicy(Qt::StrongFocus);

    connect(btnYes, &QPushButton::clicked, this, &TFErrCMDlg::btnYesClick);
    connect(btnOk, &QPushButton::clicked, this, &TFErrCMDlg::btnOkClick);
    connect(btnNo, &QPushButton::clicked, this, &TFErrCMDlg::btnNoClick);
}

// Stores the colour in the label palette's WindowText role, which describe later reads back.
void TFErrCMDlg::setLine(QLabel *panel, const QString &text, const QColor &colour)
{
    panel->setText(text);
    QPalette p = panel->palette();
    p.setColor(QPalette::WindowText, colour);
    panel->setPalette(p);
}

int TFErrCMDlg::boxWidth(const QString &line1, const QString &line2, int screenWidth)
{
    // Counts CP949 bytes, so a Hangul character (two bytes) weighs twice a Latin one. A longest
    // line of 30 bytes gives 30 x 18 + 15 = 555; a screenWidth of 500 caps that at 500, and 0 or
    // less leaves it uncapped.
    const int n1 = TextCodec::cp949Length(line1), n2 = TextCodec::cp949Length(line2);
    const int n = n1 > n2 ? n1 : n2;
    int w = n * (kLineFontPoints - 2) + 15;
    if (screenWidth > 0 && screenWidth < w)
        w = screenWidth;
    return w;
}

void TFErrCMDlg::FormShow()
{
    int screenW = 0, screenH = 0;
    // Uses the box's own screen, or else the primary one; with neither, both sizes stay 0 and no
    // screen cap applies below.
    if (QScreen *s = screen() ? screen() : QGuiApplication::primaryScreen()) {
        screenW = s->availableGeometry().width();
        screenH = s->availableGeometry().height();
    }
    // The design's width, widened where a line's text needs more room beside the icon; the screen caps it.
    int w = qMax(boxWidth(pnMsg1->text(), pnMsg2->text(), 0), pnMsg1->x() + qMax(textWidth(pnMsg1), textWidth(pnMsg2)) + 10);
    if (screenW > 0 && w > screenW)
        w = screenW;
    // Lines are compared in CP949 bytes, not pixels, and a tie makes the second line the longer
    // one.
    const bool firstLonger = TextCodec::cp949Length(pnMsg1->text()) > TextCodec::cp949Length(pnMsg2->text());
    QLabel *longer = firstLonger ? pnMsg1 : pnMsg2;
    // Each line is at least as wide as its text (the longer one as wide as the box's design gives it); a line wider
    // than the room the screen leaves wraps onto further rows and the box grows downwards.
    int extra = 0;
    // room runs from the lines' left edge to 5 pixels short of the box edge. With w = 555 and x =
    // 78, room is 472: a 400-pixel line stays on one row, the longer line is widened to 545 and
    // the other line to at least 570.
    const int room = w - pnMsg1->x() - 5;
    for (QLabel *l : {pnMsg1, pnMsg2}) {
        const int text = textWidth(l);
        const bool wrap = text > room;
        l->setWordWrap(wrap);
        if (wrap)
            l->resize(room, qMax(kLineHeight, l->heightForWidth(room)));
        else
            l->resize(qMax(l == longer ? w - 10 : kLineWidth, text), kLineHeight);
    }
    pnMsg1->move(pnMsg1->x(), kLine1Top);
    // Each wrapped line pushes the next line, the buttons and the bottom edge down by its extra
    // height. A first line wrapped to 64 pixels gives extra = 32, so the second line sits at 85,
    // the buttons at 122 and the box is 184 high.
    extra += pnMsg1->height() - kLineHeight;
    pnMsg2->move(pnMsg2->x(), kLine2Top + extra);
    extra += pnMsg2->height() - kLineHeight;
    int h = kHeight + extra;
    if (screenH > 0 && h > screenH)
        h = screenH;
    setFixedSize(w, h);
    const int buttonTop = kButtonTop + extra;
    // The Yes/No pair sits around the middle with a 20-pixel gap: for w = 555, Yes starts at 147
    // and No at 287. Any other mode centres OK alone.
    if (DlgMode == QLatin1String("1")) {
        btnYes->show();
        btnNo->show();
        btnOk->hide();
        btnYes->move(w / 2 - btnYes->width() - 10, buttonTop);
        btnNo->move(w / 2 + 10, buttonTop);
    } else {
        btnYes->hide();
        btnNo->hide();
        btnOk->show();
        btnOk->move(w / 2 - btnOk->width() / 2, buttonTop);
    }
    // Kept below the new height so it stays out of sight, and given the focus so that a scanner's
    // Enter reaches no visible button.
    Button1->move(0, h + 20);
    Button1->setFocus(Qt::OtherFocusReason);
    // Every box stands in the middle of the screen, whichever window was active when it was asked for.
    if (QScreen *s = screen() ? screen() : QGuiApplication::primaryScreen())
        move(s->availableGeometry().center() - QPoint(w / 2, h / 2));
}

void TFErrCMDlg::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    // The layout runs after the base show on every show, so texts set between two shows are fitted
    // anew.
    FormShow();
}

void TFErrCMDlg::btnYesClick()
{
    // Yes and OK give the same answer; only the mode decides which of the two is visible.
    DlgAnswer = QStringLiteral("1");
    accept();
}

void TFErrCMDlg::btnOkClick()
{
    DlgAnswer = QStringLiteral("1");
    accept();
}

void TFErrCMDlg::btnNoClick()
{
    DlgAnswer = QStringLiteral("2");
    reject();
}

void TFErrCMDlg::keyPressEvent(QKeyEvent *e)
{
    // Escape answers No only while a visible button holds the focus; with the focus on Button1,
    // where FormShow leaves it, Escape is swallowed and the box stays open.
    if (e->key() == Qt::Key_Escape) {
        QWidget *f = focusWidget();
        if (f == btnYes || f == btnOk || f == btnNo) {
            DlgAnswer = QStringLiteral("2");
            reject();
        }
        e->accept();
        return;
    }
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        e->accept();  // a scanner's line end neither answers nor closes the box
        return;
    }
    QDialog::keyPressEvent(e);
}

void TFErrCMDlg::closeEvent(QCloseEvent *e) { QDialog::closeEvent(e); }

ShownDialog TFErrCMDlg::describe() const
{
    ShownDialog d;
    // Reports the object name as the kind, together with the title, both lines with their colours,
    // the mode and the current answer.
    d.kind = objectName();
    d.title = windowTitle();
    d.lines = {pnMsg1->text(), pnMsg2->text()};
    d.colors = {pnMsg1->palette().color(QPalette::WindowText), pnMsg2->palette().color(QPalette::WindowText)};
    d.mode = DlgMode;
    d.answer = DlgAnswer;
    return d;
}

void TFErrCMDlg::applyScriptedAnswer(const QString &answer)
{
    // An answer of "1" goes through the handler of whichever button the mode shows and "2" through
    // No's, so DlgAnswer is set exactly as a click would set it; any other answer closes the box
    // without setting DlgAnswer.
    if (answer == QLatin1String("1"))
        DlgMode == QLatin1String("1") ? btnYesClick() : btnOkClick();
    else if (answer == QLatin1String("2"))
        btnNoClick();
    else
        reject();  // close box: the answer stays empty
}

// Unscripted notices are confirmed; unscripted questions are closed by the close box (taken as No).
QString TFErrCMDlg::defaultScriptedAnswer() const
{
    return DlgMode == QLatin1String("1") ? DialogScript::CloseBox : QStringLiteral("1");
}
