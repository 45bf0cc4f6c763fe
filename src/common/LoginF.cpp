/*
 * A modal login dialog with a numeric keypad. Digits come from the on-screen buttons, or from the
 * keyboard through a hidden one-character edit whose key presses the dialog filters. Either way
 * they reach pressDigit, which appends to the user number or the password according to the shared
 * input mode. Tapping the password panel, or OK while the user number is being entered, checks the
 * user and switches to password entry. OK in password entry checks the password and accepts with
 * LoginOk set, and Close rejects. refresh copies the state into the panels, with the password
 * masked.
 */
#include "common/LoginF.h"
#include "common/DMF.h"
#include "common/MPLIB.h"
#include "platform/Database.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QVBoxLayout>

namespace {
// True only when the user table could be read and is empty.
bool NoUsers()
{
    QSqlQuery q(Db::connection());
    // A failed query or a missing row also gives false, so only a table that could be read and
    // counts zero users passes.
    return Db::exec(q, QStringLiteral("SELECT COUNT(*) FROM plntuser")) && q.next() && q.value(0).toLongLong() == 0;
}

// These colours are set as the palette's Window colour, which shows only because the panels fill
// their background.
const QColor kActive(0xFF, 0xFF, 0xFF);
const QColor kInactive(0xDA, 0xF2, 0xFE);  // light blue

void paint(QLabel *l, const QColor &c)
{
    QPalette p = l->palette();
    p.setColor(QPalette::Window, c);
    l->setPalette(p);
}
}

QString &TfrmLoginF::InputMode()
{
    // A function-local static: the mode, "USERID" or "PWD", is shared by every instance of the
    // dialog and outlives each one.
    static QString mode = QStringLiteral("USERID");
    return mode;
}

TfrmLoginF::TfrmLoginF(QWidget *owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("frmLoginF"));
    setWindowTitle(QStringLiteral("로그인"));
    setModal(true);
    setFixedSize(423, 497);
    setWindowFlags(Qt::Dialog | Qt::WindowCloseButtonHint | Qt::WindowTitleHint);

    QFont big(QStringLiteral("NanumGothicCoding"));
    big.setPixelSize(40);
    big.setBold(true);
    QFont mid;
    mid.setPixelSize(20);
    mid.setBold(true);

    auto *root = new QVBoxLayout(this);
    LMDLabel1 = new QLabel(QStringLiteral("든솔중앙회새뫼가공사업소"), this);
    LMDLabel1->setObjectName(QStringLiteral("LMDLabel1"));
    LMDLabel1->setAlignment(Qt::AlignCenter);
    LMDLabel1->setFont(mid);
    LMDLabel1->setAutoFillBackground(true);
    LMDLabel1->setStyleSheet(QStringLiteral("background: #1f4e9c; color: white; padding: 6px;"));
    root->addWidget(LMDLabel1);

    auto *fields = new QGridLayout;
    auto caption = [&](const char *name, const QString &text, int row) {
        auto *l = new QLabel(text, this);
        l->setObjectName(QLatin1String(name));
        l->setFont(mid);
        fields->addWidget(l, row, 0);
    };
    caption("Panel15", QStringLiteral("사용자번호"), 0);
    caption("Panel16", QStringLiteral("비밀번호"), 2);
    edtUserId = new TouchPanel(this);
    edtUserId->setObjectName(QStringLiteral("edtUserId"));
    edtUserName = new QLabel(this);
    edtUserName->setObjectName(QStringLiteral("edtUserName"));
    edtUserPwd = new TouchPanel(this);
    edtUserPwd->setObjectName(QStringLiteral("edtUserPwd"));
    for (QLabel *l : {static_cast<QLabel *>(edtUserId), edtUserName, static_cast<QLabel *>(edtUserPwd)}) {
        l->setAutoFillBackground(true);
        l->setFrameShape(QFrame::Panel);
        l->setFrameShadow(QFrame::Sunken);
        l->setMinimumHeight(52);
        l->setFont(l == edtUserName ? mid : big);
    }
    fields->addWidget(edtUserId, 0, 1);
    fields->addWidget(edtUserName, 1, 1);
    fields->addWidget(edtUserPwd, 2, 1);
    root->addLayout(fields);

    auto *pad = new QGridLayout;
    for (int d = 0; d <= 9; ++d) {
        auto *b = new QPushButton(QString::number(d), this);
        b->setObjectName(QStringLiteral("btn%1").arg(d));
        b->setFont(big);
        b->setMinimumSize(80, 56);
        // No button takes focus, so keyboard focus can stay on Edit1; autoDefault is off so that
        // Enter does not press a button.
        b->setFocusPolicy(Qt::NoFocus);
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, &TfrmLoginF::btn1Click);
        // Digits 1 to 9 fill a 3x3 grid at row (d-1)/3 and column (d-1)%3 (for example, 5 goes to
        // row 1, column 1); 0 sits alone under the middle column.
        if (d == 0)
            pad->addWidget(b, 3, 1);
        else
            pad->addWidget(b, (d - 1) / 3, (d - 1) % 3);
    }
    root->addLayout(pad);

    auto *buttons = new QHBoxLayout;
    auto action = [&](const char *name, const QString &text, void (TfrmLoginF::*slot)()) {
        auto *b = new QPushButton(text, this);
        b->setObjectName(QLatin1String(name));
        b->setFont(mid);
        b->setMinimumHeight(52);
        b->setFocusPolicy(Qt::NoFocus);
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, slot);
        buttons->addWidget(b);
        return b;
    };
    btnOk = action("btnOk", QStringLiteral("확인"), &TfrmLoginF::btnOkClick);
    btnCancel = action("btnCancel", QStringLiteral("취소"), &TfrmLoginF::btnCancelClick);
    btnClose = action("btnClose", QStringLiteral("종료"), &TfrmLoginF::btnCloseClick);
    root->addLayout(buttons);

    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setMaxLength(1);
    // Placed outside the dialog so that it is never seen, yet it can hold focus and receive keys
    // for eventFilter.
    Edit1->setGeometry(-20, -20, 10, 10);
    Edit1->installEventFilter(this);

    connect(edtUserId, &TouchPanel::clicked, this, &TfrmLoginF::edtUserIdClick);
    connect(edtUserPwd, &TouchPanel::clicked, this, &TfrmLoginF::edtUserPwdClick);
    // The user number and password are cleared only here, so showing the dialog again keeps what
    // was typed before.
    FormCreate();
}

void TfrmLoginF::refresh()
{
    edtUserId->setText(m_userId);
    // The mask has one circle for each password character.
    edtUserPwd->setText(QString(m_password.size(), QChar(0x25CF)));  // masked
}

void TfrmLoginF::setActive(TouchPanel *active)
{
    paint(edtUserId, active == edtUserId ? kActive : kInactive);
    paint(edtUserPwd, active == edtUserPwd ? kActive : kInactive);
}

void TfrmLoginF::FormCreate()
{
    m_userId.clear();
    m_password.clear();
    refresh();
}

void TfrmLoginF::FormActivate()
{
    InputMode() = QStringLiteral("USERID");
    setActive(edtUserId);
    paint(edtUserName, kInactive);
    edtUserName->clear();
    Edit1->setFocus();
}

void TfrmLoginF::FormShow() { Edit1->setFocus(); }

void TfrmLoginF::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    // Each show returns to user number entry and clears the shown user name.
    FormActivate();
    FormShow();
}

void TfrmLoginF::edtUserIdClick()
{
    InputMode() = QStringLiteral("USERID");
    setActive(edtUserId);
    Edit1->setFocus();
}

void TfrmLoginF::edtUserPwdClick()
{
    QString dbError;
    // On success UserName (filled by the check) is shown. On failure a database error comes first,
    // then the empty-table case, then the plain not-registered message.
    if (UserIdCheck(m_userId.trimmed(), &dbError)) {
        InputMode() = QStringLiteral("PWD");
        setActive(edtUserPwd);
        edtUserName->setText(UserName);
    } else {
        edtUserName->clear();
        if (!dbError.isEmpty())
            ShowDbError(QStringLiteral("0001"), dbError);
        else if (NoUsers())
            // A database without users (a new one, or another than the plant's): say so and name it.
            ShowMsg(QStringLiteral("데이터베이스에 등록된 사용자가 없습니다."), Qt::red,
                    QStringLiteral("DB: %1").arg(Db::location()), Qt::black);
        else
            ShowMsg(QStringLiteral("등록된 사용자가 아닙니다. 확인하십시요!"), Qt::black);
    }
    Edit1->setFocus();
}

void TfrmLoginF::pressDigit(int digit)
{
    const QString d = QString::number(digit);
    if (InputMode() == QLatin1String("USERID")) {
        // The user number holds at most 10 digits; an eleventh is dropped with a message.
        if (m_userId.size() >= 10)
            ShowMsg(QStringLiteral("암호가 일치하지 않습니다!"), Qt::black);
        else
            m_userId += d;
    } else {
        // A password digit is refused while no user number has been entered; the password has no
        // length cap.
        if (m_userId.isEmpty())
            ShowMsg(QStringLiteral("사용자번호를 입력하십시요!"), Qt::black);
        else
            m_password += d;
    }
    refresh();
    Edit1->setFocus();
}

void TfrmLoginF::btn1Click()
{
    // Every digit button is connected here, and the digit is read back from the button's caption.
    if (auto *b = qobject_cast<QPushButton *>(sender()))
        pressDigit(b->text().toInt());
}

void TfrmLoginF::btnOkClick()
{
    if (InputMode() == QLatin1String("USERID")) {
        // In user number entry, OK only checks the user, just as tapping the password panel does.
        edtUserPwdClick();
        return;
    }
    QString dbError;
    if (UserPwdCheck(m_userId.trimmed(), m_password.trimmed(), &dbError)) {
        // LoginOk is set before accept so that it is already true when exec returns.
        LoginOk = true;
        accept();
        return;
    }
    if (!dbError.isEmpty())
        ShowDbError(QStringLiteral("0001"), dbError);
    else
        ShowMsg(QStringLiteral("암호가 일치하지 않습니다!"), Qt::black);
    Edit1->setFocus();
}

void TfrmLoginF::btnCancelClick()
{
    // Only the field being entered is cleared; clearing the user number also clears the shown
    // name.
    if (InputMode() == QLatin1String("USERID")) {
        m_userId.clear();
        edtUserName->clear();
    } else {
        m_password.clear();
    }
    refresh();
    Edit1->setFocus();
}

void TfrmLoginF::btnCloseClick()
{
    LoginOk = false;
    reject();
}

bool TfrmLoginF::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != Edit1 || event->type() != QEvent::KeyPress)
        return QDialog::eventFilter(watched, event);
    auto *k = static_cast<QKeyEvent *>(event);
    const int key = k->key();
    if (key >= Qt::Key_0 && key <= Qt::Key_9) {
        pressDigit(key - Qt::Key_0);
    } else if (key == Qt::Key_Backspace) {
        if (InputMode() == QLatin1String("USERID") && !m_userId.isEmpty())
            m_userId.chop(1);
        else
            m_password.chop(1);
        refresh();
    } else if (key == Qt::Key_Shift || key == Qt::Key_Control || key == Qt::Key_Alt || key == Qt::Key_Meta) {
        // a modifier alone is not a key of its own
    } else if (InputMode() == QLatin1String("USERID")) {
        edtUserPwdClick();
    } else {
        btnOk->click();
    }
    // OK may have accepted and hidden the dialog, so focus is taken back only while it is still
    // visible.
    if (isVisible())
        Edit1->setFocus();
    // Every key press on Edit1 is consumed, so its text never changes.
    return true;
}
