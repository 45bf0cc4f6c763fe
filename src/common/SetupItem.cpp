/*
 * Edits the plntcomm settings rows behind the 설정 screen: four cutting-step weights for each of
 * three carton kinds, chilled and frozen shelf days, and two over-weight limits. TKgEdit and
 * TDaysEdit are touch-sized line edits that keep their text normalized and accept keypad entries.
 * Each non-spontaneous show reloads the fields from the database through DispSetupItem. 저장 turns
 * the fields back into seven rows and writes each through SaveCommCode, which updates the row for
 * a (ds_head, cd_head) pair or inserts it. The global frmSetupItem points at the open dialog and
 * is cleared when the dialog finishes or is destroyed.
 */
#include "common/SetupItem.h"
#include "common/CalcF.h"
#include "common/DMF.h"
#include "common/Dialogs.h"
#include "common/GradBtn.h"
#include "common/MPLIB.h"
#include "common/ScreenFit.h"
#include "common/TouchWidgets.h"
#include "common/Weight.h"
#include "platform/Database.h"

#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QShowEvent>
#include <QSqlQuery>
#include <QVBoxLayout>
#include <memory>

namespace {
// "10.500" -> "10.5", "3.000" -> "3"
QString generalText(Weight w)
{
    // Strips the trailing zeros and then a bare dot from the three-decimal text. A negative zero,
    // "-0.000", becomes "-0" and is shown as "0".
    QString s = w.toString(3);
    while (s.endsWith(QLatin1Char('0')))
        s.chop(1);
    if (s.endsWith(QLatin1Char('.')))
        s.chop(1);
    return s == QLatin1String("-0") ? QStringLiteral("0") : s;
}

// Counts the digits after the dot in the trimmed text, e.g. "10.5" has its dot at index 2 of 4
// characters, giving 4 - 2 - 1 = 1, and "3" has no dot, giving 0.
int decimalsNeeded(Weight w)
{
    const QString s = generalText(w);
    const int dot = int(s.indexOf(QLatin1Char('.')));
    return dot < 0 ? 0 : int(s.size()) - dot - 1;
}

constexpr int kMostDays = 99999;

// Days as a whole number; a text that is no number gives 0.
int wholeDays(const QString &text)
{
    bool ok = false;
    const int n = text.trimmed().toInt(&ok);
    if (ok)
        return n;
    // A text that is not a whole number but parses as a weight keeps only the whole part of its
    // grams divided by 1000, truncated toward zero.
    if (const auto w = Weight::parse(text))
        return int(w->grams() / 1000);
    return 0;
}
}

TKgEdit::TKgEdit(int decimals, QWidget *owner) : QLineEdit(owner), m_decimals(decimals)
{
    // Allows an optional minus sign, up to six whole digits and up to three decimals, so partial
    // texts such as "-" or "12." can still be typed.
    setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("-?\\d{0,6}(\\.\\d{0,3})?")), this));
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    setMinimumHeight(TouchTarget);
    // An empty text parses to no weight and is shown as zero with this field's decimals, e.g.
    // "0.0" for a one-decimal field.
    setValueText(QString());
    connect(this, &QLineEdit::editingFinished, this, &TKgEdit::reformat);
}

// Works on a copy, so a refused entry leaves the shown text untouched. It must both pass the
// validator as Acceptable and parse as a weight.
bool TKgEdit::takeEntry(const QString &entry)
{
    QString text = entry;
    int pos = 0;
    if (validator()->validate(text, pos) != QValidator::Acceptable || !Weight::parse(text))
        return false;
    setValueText(text);
    return true;
}

// Shows at least m_decimals digits, and more if the value needs them. In a one-decimal field "2"
// shows as "2.0" and "2.25" stays "2.25". A text that does not parse shows as zero.
void TKgEdit::setValueText(const QString &text)
{
    const Weight w = Weight::parse(text).value_or(Weight());
    setText(w.toString(qMax(m_decimals, decimalsNeeded(w))));
}

// Gives the stored form without padding, so "2.0" is returned as "2".
QString TKgEdit::valueText() const { return generalText(Weight::parse(text()).value_or(Weight())); }

void TKgEdit::reformat() { setValueText(text()); }

TDaysEdit::TDaysEdit(QWidget *owner) : QLineEdit(owner)
{
    // Up to five digits, which matches kMostDays.
    setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("-?\\d{0,5}")), this));
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    setMinimumHeight(TouchTarget);
    setDays(0);
    connect(this, &QLineEdit::editingFinished, this, &TDaysEdit::reformat);
}

// Clamps to ±99999, so the shown text always fits the validator.
void TDaysEdit::setDays(int days) { setText(QString::number(qBound(-kMostDays, days, kMostDays))); }

// An empty text or a lone "-" gives 0.
int TDaysEdit::days() const { return text().toInt(); }

// Refuses anything that is not a whole number in ±99999 instead of clamping it, so the user sees
// the message.
bool TDaysEdit::takeEntry(const QString &entry)
{
    bool ok = false;
    const int n = entry.toInt(&ok);
    if (!ok || n < -kMostDays || n > kMostDays)
        return false;
    setDays(n);
    return true;
}

// Normalizes the text when editing finishes, e.g. "" or "-" becomes "0" and "007" becomes "7".
void TDaysEdit::reformat() { setDays(days()); }

// Looks up the (ds_head, cd_head) pair, then runs either an UPDATE or an INSERT. Any failed
// statement shows database error "0003" and returns false.
bool SaveCommCode(const QString &ds_head, const QString &cd_head, const QString &nm_head_s,
                  const QString &nm_head_l, const QString &nm_head_e, const QString &remark1,
                  const QString &remark2, const QString &remark3, const QString &remark4)
{
    QSqlDatabase db = Db::connection();
    auto fail = [](const QSqlQuery &q) {
        ShowDbError(QStringLiteral("0003"), Db::failureText(q.lastError()));
        return false;
    };
    QSqlQuery count(db);
    count.prepare(QStringLiteral("SELECT COUNT(*) FROM plntcomm WHERE ds_head = :ds_head AND cd_head = :cd_head"));
    Db::bind(count, QStringLiteral(":ds_head"), ds_head);
    Db::bind(count, QStringLiteral(":cd_head"), cd_head);
    if (!Db::exec(count) || !count.next())
        return fail(count);
    // A missing row leads to the INSERT branch; an existing row is updated and keeps its sys_user
    // and dates.
    const bool exists = count.value(0).toLongLong() > 0;

    QSqlQuery q(db);
    if (exists) {
        q.prepare(QStringLiteral("UPDATE plntcomm SET nm_head_s = :nm_head_s, nm_head_l = :nm_head_l, "
                                 "nm_head_e = :nm_head_e, remark1 = :remark1, remark2 = :remark2, "
                                 "remark3 = :remark3, remark4 = :remark4 "
                                 "WHERE ds_head = :ds_head AND cd_head = :cd_head"));
    } else {
        // A new row gets empty remark5 to remark7, ds_apply 'Y' and the current time for both
        // dates.
        q.prepare(QStringLiteral("INSERT INTO plntcomm (ds_head, cd_head, nm_head_s, nm_head_l, nm_head_e, remark1, "
                                 "remark2, remark3, remark4, remark5, remark6, remark7, ds_apply, dt_chg, dt_reg, "
                                 "sys_user) VALUES (:ds_head, :cd_head, :nm_head_s, :nm_head_l, :nm_head_e, "
                                 ":remark1, :remark2, :remark3, :remark4, '', '', '', 'Y', sysdate(), sysdate(), "
                                 ":sys_user)"));
        Db::bind(q, QStringLiteral(":sys_user"), UserId.isNull() ? QStringLiteral("") : UserId);
    }
    // Empty texts are stored as '', never as NULL.
    auto text = [](const QString &v) { return v.isNull() ? QStringLiteral("") : v; };
    Db::bind(q, QStringLiteral(":ds_head"), text(ds_head));
    Db::bind(q, QStringLiteral(":cd_head"), text(cd_head));
    Db::bind(q, QStringLiteral(":nm_head_s"), text(nm_head_s));
    Db::bind(q, QStringLiteral(":nm_head_l"), text(nm_head_l));
    Db::bind(q, QStringLiteral(":nm_head_e"), text(nm_head_e));
    Db::bind(q, QStringLiteral(":remark1"), text(remark1));
    Db::bind(q, QStringLiteral(":remark2"), text(remark2));
    Db::bind(q, QStringLiteral(":remark3"), text(remark3));
    Db::bind(q, QStringLiteral(":remark4"), text(remark4));
    if (!Db::exec(q))
        return fail(q);
    return true;
}

TfrmSetupItem::TfrmSetupItem(QWidget *owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("frmSetupItem"));
    setWindowTitle(QStringLiteral("설정"));
    setModal(true);
    QFont f = font();
    f.setPixelSize(18);
    setFont(f);

    // Builds four one-decimal kg fields named after the prefix, e.g. Cow011 to Cow014, in one row
    // ending with a KG label.
    auto stepsGroup = [&](const QString &title, const QString &prefix, std::array<TKgEdit *, 4> &fields) {
        auto *g = new QGroupBox(title, this);
        auto *lay = new QHBoxLayout(g);
        for (int i = 0; i < 4; ++i) {
            fields[size_t(i)] = new TKgEdit(1, g);
            fields[size_t(i)]->setObjectName(prefix + QString::number(i + 1));
            lay->addWidget(fields[size_t(i)]);
        }
        lay->addWidget(new QLabel(QStringLiteral("KG"), g));
        return g;
    };
    QGroupBox *g01 = stepsGroup(QStringLiteral("한우-세절순서"), QStringLiteral("Cow01"), Cow01);
    QGroupBox *g04 = stepsGroup(QStringLiteral("수입육-세절순서"), QStringLiteral("Cow04"), Cow04);
    QGroupBox *g05 = stepsGroup(QStringLiteral("갈비"), QStringLiteral("Cow05"), Cow05);

    auto days = [&](const char *name) {
        auto *e = new TDaysEdit(this);
        e->setObjectName(QLatin1String(name));
        return e;
    };
    btnCold = days("btnCold");
    btnFreeze = days("btnFreeze");
    // The over-weight limits use two decimals, unlike the one-decimal cutting steps.
    edtWt = new TKgEdit(2, this);
    edtWt->setObjectName(QStringLiteral("edtWt"));
    edtWt1 = new TKgEdit(2, this);
    edtWt1->setObjectName(QStringLiteral("edtWt1"));

    auto *gOther = new QGroupBox(this);
    auto *og = new QGridLayout(gOther);
    auto row = [&](int r, const QString &caption, QWidget *field, const QString &unit) {
        og->addWidget(new QLabel(caption, gOther), r, 0);
        og->addWidget(field, r, 1);
        og->addWidget(new QLabel(unit, gOther), r, 2);
    };
    row(0, QStringLiteral("냉장"), btnCold, QStringLiteral("일"));
    row(1, QStringLiteral("냉동"), btnFreeze, QStringLiteral("일"));
    row(2, QStringLiteral("초과중량"), edtWt, QStringLiteral("KG"));
    row(3, QStringLiteral("갈비초과중량"), edtWt1, QStringLiteral("KG"));

    btnSavePrint = new TGradBtn(this);
    btnSavePrint->setObjectName(QStringLiteral("btnSavePrint"));
    btnSavePrint->setText(QStringLiteral("저장"));
    btnSavePrint->setStationLook(24);
    btnSavePrint->setMinimumSize(140, 60);
    btnClose = new QPushButton(QStringLiteral("종료"), this);
    btnClose->setObjectName(QStringLiteral("btnClose"));
    btnClose->setAutoDefault(false);
    btnClose->setMinimumSize(140, 60);
    connect(btnSavePrint, &TGradBtn::clicked, this, &TfrmSetupItem::btnSavePrintClick);
    connect(btnClose, &QPushButton::clicked, this, &TfrmSetupItem::btnCloseClick);
    // Clears the global pointer as soon as the dialog finishes, before the dialog object is freed.
    connect(this, &QDialog::finished, this, [this] { FormClose(); });

    auto *lay = new QVBoxLayout(this);
    lay->addWidget(g01);
    lay->addWidget(g04);
    lay->addWidget(g05);
    lay->addWidget(gOther);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnSavePrint);
    buttons->addWidget(btnClose);
    lay->addLayout(buttons);
    // A touch-only PC fills every number on the touch keypad; an entry the field cannot take is refused.
    auto kgKeypad = [](TKgEdit *e) {
        KeypadOnTouch(e, [e](const QString &entry) {
            if (!e->takeEntry(entry))
                ShowMsg(QStringLiteral("중량은 소수 셋째 자리까지의 숫자로 입력하세요."), Qt::red, entry, Qt::black);
        });
    };
    for (auto *group : {&Cow01, &Cow04, &Cow05})
        for (TKgEdit *e : *group)
            kgKeypad(e);
    kgKeypad(edtWt);
    kgKeypad(edtWt1);
    for (TDaysEdit *e : {btnCold, btnFreeze})
        KeypadOnTouch(e, [e](const QString &entry) {
            if (!e->takeEntry(entry))
                ShowMsg(QStringLiteral("일수는 정수로 입력하세요."), Qt::red, entry, Qt::black);
        });
    ScreenFit::touchSize(this);
}

// Clears the global pointer only if it still points at this dialog, so a newer dialog's pointer is
// kept.
TfrmSetupItem::~TfrmSetupItem()
{
    if (frmSetupItem == this)
        frmSetupItem = nullptr;
}

void TfrmSetupItem::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    // Only a show requested by the program reloads the fields. A show that the window system
    // sends, such as restoring a minimized window, keeps what was typed.
    if (!e->spontaneous())
        FormShow();
}

void TfrmSetupItem::FormShow() { DispSetupItem(); }

void TfrmSetupItem::DispSetupItem()
{
    QSqlQuery q(Db::connection());
    // Reads every row whose ds_head sorts at or after the cutting-step head, ordered by code. Rows
    // with other heads or codes are skipped, and fields with no row keep their current text.
    q.prepare(QStringLiteral("SELECT ds_head, cd_head, nm_head_s, nm_head_l, remark1, remark2, remark3, remark4 "
                             "FROM plntcomm WHERE ds_head >= :ds_head ORDER BY cd_head"));
    Db::bind(q, QStringLiteral(":ds_head"), SetupCodes::BoxSteps);
    if (!Db::exec(q)) {
        ShowDbError(QStringLiteral("0003"), Db::failureText(q.lastError()));
        return;
    }
    while (q.next()) {
        const QString head = q.value(0).toString(), code = q.value(1).toString(), longName = q.value(3).toString();
        if (head == SetupCodes::BoxSteps) {
            std::array<TKgEdit *, 4> *steps = code == QLatin1String("01")   ? &Cow01
                                              : code == QLatin1String("04") ? &Cow04
                                              : code == QLatin1String("05") ? &Cow05
                                                                            : nullptr;
            if (steps)
                for (int i = 0; i < 4; ++i)
                    (*steps)[size_t(i)]->setValueText(q.value(4 + i).toString());
        } else if (head == SetupCodes::ShelfDays) {
            // Shelf days and over-weight limits are kept in nm_head_l.
            if (code == QLatin1String("01"))
                btnCold->setDays(wholeDays(longName));
            else if (code == QLatin1String("02"))
                btnFreeze->setDays(wholeDays(longName));
        } else if (head == SetupCodes::OverWeight) {
            if (code == QLatin1String("01"))
                edtWt->setValueText(longName);
            else if (code == QLatin1String("02"))
                edtWt1->setValueText(longName);
        }
    }
}

void TfrmSetupItem::btnSavePrintClick()
{
    // A database that cannot be reached or written is told once; the rows after it are not tried.
    DbFailureShownOnce once;
    const QString none;
    // Each cutting step is saved as the field's trimmed text, e.g. "2.0" is saved as "2".
    auto steps = [](const std::array<TKgEdit *, 4> &f, int i) { return f[size_t(i)]->valueText(); };
    struct Row {
        QString head, code, shortName, longName, r1, r2, r3, r4;
    };
    QList<Row> rows;
    const std::pair<QString, const std::array<TKgEdit *, 4> *> boxRows[] = {
        {QStringLiteral("01"), &Cow01}, {QStringLiteral("04"), &Cow04}, {QStringLiteral("05"), &Cow05}};
    const QString boxNames[] = {QStringLiteral("한우세절"), QStringLiteral("수입육세절"), QStringLiteral("갈비세절")};
    // The three carton rows store their step weights in remark1 to remark4 with an empty long
    // name; their names go into nm_head_s.
    for (int r = 0; r < 3; ++r) {
        const auto &f = *boxRows[r].second;
        rows << Row{SetupCodes::BoxSteps, boxRows[r].first, boxNames[r], none,
                    steps(f, 0), steps(f, 1), steps(f, 2), steps(f, 3)};
    }
    // The day and over-weight rows keep their value in the long name and leave the remarks empty.
    rows << Row{SetupCodes::ShelfDays, QStringLiteral("01"), QStringLiteral("냉장"), QString::number(btnCold->days())}
         << Row{SetupCodes::ShelfDays, QStringLiteral("02"), QStringLiteral("냉동"), QString::number(btnFreeze->days())}
         << Row{SetupCodes::OverWeight, QStringLiteral("01"), QStringLiteral("초과중량"), edtWt->valueText()}
         << Row{SetupCodes::OverWeight, QStringLiteral("02"), QStringLiteral("초과중량"), edtWt1->valueText()};
    bool ok = true;
    for (const Row &r : rows) {
        // The &= keeps ok false once any row fails. The loop ends as soon as the guard holds a
        // failure, so later rows are not written. nm_head_e is always saved empty.
        ok &= SaveCommCode(r.head, r.code, r.shortName, r.longName, none, r.r1, r.r2, r.r3, r.r4);
        if (once.knownFailure())
            break;
    }
    // After a failure the screen stays open with what was typed, so the save can be repeated.
    if (ok)
        close();
}

void TfrmSetupItem::btnCloseClick() { close(); }

void TfrmSetupItem::FormClose()
{
    if (frmSetupItem == this)
        frmSetupItem = nullptr;
}

// The unique_ptr owns the dialog and frees it when ExecModal returns. The global points at it only
// for that time, and ExecModal's result is returned.
int OpenSetupItem(QWidget *owner)
{
    auto form = std::make_unique<TfrmSetupItem>(owner);
    frmSetupItem = form.get();
    return ExecModal(form.get());
}
