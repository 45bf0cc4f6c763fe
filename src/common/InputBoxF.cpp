/*
 * A modal box for two values that opens a touch keypad when either edit is tapped and closes on 저장
 * or 취소. The outcome is carried in OkButton's tool tip: OkButtonClick sets it to "OK",
 * CancelButtonClick clears it and resets both edits to 0, and confirmed() and describe() read it
 * back. EditPositionInBox fills the box, runs it and parses the edits. applyScriptedAnswer drives
 * the same buttons from a dialog script.
 */
#include "common/InputBoxF.h"
#include "common/CalcF.h"
#include "common/MPLIB.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>

namespace {
QFont boxFont()
{
    QFont f(QStringLiteral("NanumGothic"));
    f.setBold(true);
    f.setPixelSize(22);
    return f;
}
}

TInputBoxForm::TInputBoxForm(QWidget *owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("InputBoxForm"));
    setModal(true);
    setFont(boxFont());
    auto *grid = new QGridLayout(this);
    Label1 = new QLabel(QStringLiteral("가로 :"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label2 = new QLabel(QStringLiteral("세로 :"), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    XLength = new QLineEdit(this);
    XLength->setObjectName(QStringLiteral("XLength"));
    YLength = new QLineEdit(this);
    YLength->setObjectName(QStringLiteral("YLength"));
    for (QLineEdit *e : {XLength, YLength}) {
        e->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        e->setMinimumSize(160, 44);
        // The dialog watches the edits' mouse releases to open the keypad, because a line edit has
        // no clicked signal.
        e->installEventFilter(this);
    }
    grid->addWidget(Label1, 0, 0);
    grid->addWidget(XLength, 0, 1);
    grid->addWidget(Label2, 1, 0);
    grid->addWidget(YLength, 1, 1);
    auto *buttons = new QHBoxLayout;
    OkButton = new QPushButton(QStringLiteral("저장"), this);
    OkButton->setObjectName(QStringLiteral("OkButton"));
    CancelButton = new QPushButton(QStringLiteral("취소"), this);
    CancelButton->setObjectName(QStringLiteral("CancelButton"));
    for (QPushButton *b : {OkButton, CancelButton}) {
        b->setMinimumSize(110, 50);
        // Without auto-default, pressing Enter in an edit does not press 저장.
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    grid->addLayout(buttons, 2, 0, 1, 2);
    connect(OkButton, &QPushButton::clicked, this, &TInputBoxForm::OkButtonClick);
    connect(CancelButton, &QPushButton::clicked, this, &TInputBoxForm::CancelButtonClick);
}

bool TInputBoxForm::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonRelease) {
        if (watched == XLength)
            XLengthClick();
        else if (watched == YLength)
            YLengthClick();
    }
    // The event is passed on, so the edit still receives its release.
    return QDialog::eventFilter(watched, event);
}

void TInputBoxForm::XLengthClick()
{
    const QString r = RunKeypad(this);
    // An empty result or "Cancel" from the keypad leaves the edit as it was.
    if (!r.isEmpty() && r != QLatin1String("Cancel"))
        XLength->setText(r);
}

void TInputBoxForm::YLengthClick()
{
    const QString r = RunKeypad(this);
    if (!r.isEmpty() && r != QLatin1String("Cancel"))
        YLength->setText(r);
}

void TInputBoxForm::OkButtonClick()
{
    OkButton->setToolTip(QStringLiteral("OK"));
    accept();
}

void TInputBoxForm::CancelButtonClick()
{
    // Both edits are reset to 0, so describe() reports 0 and 0 after a cancel.
    XLength->setText(QStringLiteral("0"));
    YLength->setText(QStringLiteral("0"));
    OkButton->setToolTip(QString());
    reject();
}

bool TInputBoxForm::confirmed() const { return OkButton->toolTip() == QLatin1String("OK"); }

ShownDialog TInputBoxForm::describe() const
{
    ShownDialog d;
    d.kind = objectName();
    d.title = windowTitle();
    d.lines = {XLength->text(), YLength->text()};
    d.answer = OkButton->toolTip();
    return d;
}

void TInputBoxForm::applyScriptedAnswer(const QString &answer)
{
    // CloseBox rejects without CancelButtonClick, so the edits and the hint stay as they were.
    if (answer == DialogScript::CloseBox) {
        reject();
        return;
    }
    if (answer == DialogScript::Cancel) {
        CancelButtonClick();
        return;
    }
    // Splits at the first comma: "120,45" sets 120 and 45, and text without a comma sets only
    // XLength. "1,2,3" leaves YLength "2,3", which EditPositionInBox then refuses.
    const qsizetype comma = answer.indexOf(QLatin1Char(','));
    XLength->setText(comma < 0 ? answer : answer.left(comma));
    YLength->setText(comma < 0 ? YLength->text() : answer.mid(comma + 1));
    OkButtonClick();
}

bool EditPositionInBox(TInputBoxForm *box, const QString &title, int &x, int &y)
{
    box->XLength->setText(QString::number(x));
    box->YLength->setText(QString::number(y));
    box->setWindowTitle(title);
    // Clearing the hint first means a box closed any way other than 저장 reads as not confirmed.
    box->OkButton->setToolTip(QString());
    ExecModal(box);
    if (!box->confirmed())
        return false;
    bool okX = false, okY = false;
    // Spaces around a value are trimmed, so " 12 " is taken, while "12.5" or an empty edit fails.
    const int nx = box->XLength->text().trimmed().toInt(&okX);
    const int ny = box->YLength->text().trimmed().toInt(&okY);
    if (!okX || !okY) {
        // When both values fail, the X text is the one shown.
        const QString bad = okX ? box->YLength->text() : box->XLength->text();
        ShowMsg(QStringLiteral("'%1'은(는) 정수가 아닙니다.").arg(bad), Qt::black);
        return false;
    }
    // x and y change only after both values have parsed.
    x = nx;
    y = ny;
    return true;
}
