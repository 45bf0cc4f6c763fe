// Every screen the main form can open, opened at a station's screen size as the main form opens it (by its name in
// the screen registry, so that each screen registered later is held to the same rule), and every button and field
// of it checked to lie in the visible area.
//
// Opening: a work screen becomes a window in the main form's MDI area (and maximises itself, as the stations do); a
// modal screen is shown by the main form and checked while it is really on the screen.
// Visible means: inside the screen's available area, inside its own window and every parent between (nothing cut
// off by a parent), and for a work screen inside the MDI area's viewport, so nothing lies under the status bar.
// A widget counts when it is shown and is a button (touch panels included), an input field or a grid; the parts
// of such a widget (a spin box's text field, a grid's cells) go with it.
// Touch size and text size: every touch target is at least 15 mm (50 pixels) each way for a gloved finger (the day
// cells and month arrows of the calendar a date field opens too), and no text is smaller than the work screens'
// smallest.
// Keypad: every number field (a spin box, a line edit whose validator takes only numbers) opens the touch keypad.
//
// Two screens: 1024x768 as a station shows it without a window manager, and 1024x738, the client area that a
// window manager's title bar leaves.
#include "TestSupport.h"
#include "app/MainF.h"
#include "app/ScreenRegistry.h"
#include "common/ClosingQuestion.h"
#include "common/DMF.h"
#include "common/CalcF.h"
#include "common/Dialogs.h"
#include "common/InputBoxF.h"
#include "common/LoginF.h"
#include "common/MPLIB.h"
#include "common/OfficePassword.h"
#include "common/Paths.h"
#include "common/SubPopup.h"
#include "common/WorkPopup.h"
#include "deboning/ImsiList.h"
#include "packing/NoPackSearch.h"
#include "packing/TransformList.h"
#include "common/ScreenFit.h"
#include "common/TouchPanel.h"
#include "common/TouchWidgets.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QStyleOption>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QDoubleSpinBox>
#include <QRegularExpressionValidator>
#include <QSpinBox>
#include <QDialog>
#include <QGroupBox>
#include <QJsonArray>
#include <QLabel>
#include <QRadioButton>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <QtTest>
#include <memory>

namespace {
const QList<QSize> kScreens = {QSize(1024, 768), QSize(1024, 738)};

// Widgets that the dialogs keep out of sight on purpose: the message box's idle button below its client area, and
// the 10x10 fields that hold the keypad's and the login's focus.
const QStringList kHiddenOnPurpose = {"FErrCMDlg/Button1", "frmCalcF/Edit1", "frmLoginF/Edit1"};

bool counts(const QWidget *w)
{
    return qobject_cast<const QAbstractButton *>(w) || qobject_cast<const TouchPanel *>(w)
        || qobject_cast<const QLineEdit *>(w) || qobject_cast<const QAbstractSpinBox *>(w)
        || qobject_cast<const QComboBox *>(w) || qobject_cast<const QAbstractItemView *>(w);
}

QRect globalRect(const QWidget *w) { return QRect(w->mapToGlobal(QPoint(0, 0)), w->size()); }

struct Fit {
    int checked = 0;
    QStringList outside;  // "name x,y wxh"
    QStringList small;    // too small for a finger
    QStringList noKeypad; // number fields that open no keypad
};

// The number fields of `top` that a gloved finger cannot fill: they open no touch keypad.
QStringList withoutKeypad(QWidget *top)
{
    QStringList out;
    for (QWidget *w : top->findChildren<QWidget *>())
        if (w->isVisibleTo(top) && ScreenFit::lacksKeypad(w))
            out << (w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName());
    return out;
}

// Checks the buttons and fields of `top` against `visible` (global coordinates).
Fit checkFit(QWidget *top, const QRect &visible)
{
    Fit fit;
    for (QWidget *w : top->findChildren<QWidget *>()) {
        if (!counts(w) || !w->isVisibleTo(top))
            continue;
        bool part = false;
        QRect clip = visible & globalRect(top);
        for (QWidget *p = w->parentWidget(); p && p != top; p = p->parentWidget()) {
            part = part || counts(p);
            clip &= globalRect(p);
        }
        if (part || kHiddenOnPurpose.contains(top->objectName() + QLatin1Char('/') + w->objectName()))
            continue;
        ++fit.checked;
        const QRect r = globalRect(w);
        if (!clip.contains(r)) {
            const QString name = w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className())
                                                           : w->objectName();
            fit.outside << QStringLiteral("%1 %2,%3 %4x%5").arg(name).arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
        }
    }
    return fit;
}

// Touch size and text size, for gloved hands on a 15-inch 1024x768 screen: every touch target (button, check box,
// radio button, a panel that answers a touch, combo box, spin box and date field with their arrows) is at least
// 15 mm (50 pixels) each way, a check box or radio button answers a touch anywhere on it and shows a box a finger
// sees, and no text is smaller than the work screens' smallest (16 pixels).
constexpr int kTouch = 50, kIndicator = 40, kText = 16;

QString nameOf(const QWidget *w)
{
    return w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName();
}

// The text a widget shows, when it shows one.
QString shownText(const QWidget *w)
{
    if (auto *b = qobject_cast<const QAbstractButton *>(w))
        return b->text();
    if (auto *l = qobject_cast<const QLabel *>(w))
        return l->pixmap().isNull() ? l->text() : QString();
    if (auto *e = qobject_cast<const QLineEdit *>(w))
        return e->text().isEmpty() ? e->placeholderText() : e->text();
    if (auto *c = qobject_cast<const QComboBox *>(w))
        return c->currentText();
    if (auto *sb = qobject_cast<const QAbstractSpinBox *>(w))
        return sb->text();
    if (auto *g = qobject_cast<const QGroupBox *>(w))
        return g->title();
    if (auto *v = qobject_cast<const QAbstractItemView *>(w))
        return v->model() && v->model()->columnCount() > 0 ? QStringLiteral("grid") : QString();
    return QString();
}

// The month list a touch on the open calendar's month name opens (Qt runs it modally): each item's height, and
// whether it lies on the screen. `pick` (0 to 11, or -1) is then touched, else the list is closed.
struct MonthList {
    bool opened = false, onScreen = false;
    int lowest = 0;
    QRect where, screen;
};
MonthList openMonthList(QCalendarWidget *cal, int pick = -1)
{
    MonthList out;
    auto *month = cal->findChild<QToolButton *>(QStringLiteral("qt_calendar_monthbutton"));
    if (!month)
        return out;
    QTimer::singleShot(0, cal, [&out, cal, pick] {
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        if (!menu)
            return;
        out.opened = true;
        // Whole on the screen it opens on (Qt opens a button's menu on the first of the test's two screens; a
        // station has one).
        out.where = menu->geometry();
        QScreen *on = QGuiApplication::screenAt(out.where.center());
        out.screen = on ? on->availableGeometry() : QRect();
        out.onScreen = out.screen.contains(out.where);
        const QList<QAction *> items = menu->actions();
        out.lowest = std::numeric_limits<int>::max();
        for (QAction *a : items)
            out.lowest = qMin(out.lowest, menu->actionGeometry(a).height());
        if (pick >= 0 && pick < items.size())
            QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(items.at(pick)).center());
        else
            menu->close();
    });
    QTest::mouseClick(month, Qt::LeftButton);
    QCoreApplication::processEvents();
    return out;
}

// The calendar a touch on a date field's drop-down part opens: its day cells (the weekday names and week numbers
// with them), its month arrows, the items of its month list and the - and + of its year, measured while it is open
// on the screen. A touch on the year itself opens nothing (Qt's spin box there has arrows far under a finger).
QStringList calendarTooSmall(QDateTimeEdit *date)
{
    if (!date->isEnabled() || date->isReadOnly())
        return {};  // opens nothing
    QStyleOptionComboBox o;
    o.initFrom(date);
    const QRect arrow = date->style()->subControlRect(QStyle::CC_ComboBox, &o, QStyle::SC_ComboBoxArrow, date);
    QTest::mouseClick(date, Qt::LeftButton, {}, arrow.center());
    QCoreApplication::processEvents();
    QCalendarWidget *cal = date->calendarWidget();
    QWidget *popup = cal ? cal->window() : nullptr;
    if (!popup || popup == date->window() || !popup->isVisible())
        return {QStringLiteral("%1 opens no calendar").arg(nameOf(date))};
    QStringList out;
    const QRect area = date->screen()->availableGeometry();
    if (!area.contains(popup->frameGeometry()))
        out << QStringLiteral("%1 calendar off the screen").arg(nameOf(date));
    if (auto *view = cal->findChild<QTableView *>(QStringLiteral("qt_calendar_calendarview"))) {
        int w = std::numeric_limits<int>::max(), h = w;
        for (int c = 0; c < view->model()->columnCount(); ++c)
            w = qMin(w, view->columnWidth(c));
        for (int r = 0; r < view->model()->rowCount(); ++r)
            h = qMin(h, view->rowHeight(r));
        if (w < kTouch || h < kTouch)
            out << QStringLiteral("%1 calendar cells %2x%3").arg(nameOf(date)).arg(w).arg(h);
    } else {
        out << QStringLiteral("%1 calendar without cells").arg(nameOf(date));
    }
    for (const char *name : {"qt_calendar_prevmonth", "qt_calendar_nextmonth", "btnPrevYear", "btnNextYear"}) {
        auto *b = cal->findChild<QWidget *>(QLatin1String(name));
        if (!b || !b->isVisible() || b->width() < kTouch || b->height() < kTouch)
            out << QStringLiteral("%1 calendar %2 %3x%4").arg(nameOf(date), QLatin1String(name))
                       .arg(b ? b->width() : 0).arg(b ? b->height() : 0);
    }
    const MonthList months = openMonthList(cal);
    if (!months.opened)
        out << QStringLiteral("%1 calendar opens no month list").arg(nameOf(date));
    else if (months.lowest < kTouch || !months.onScreen)
        out << QStringLiteral("%1 calendar month list items %2 high%3").arg(nameOf(date)).arg(months.lowest)
                   .arg(months.onScreen ? QString()
                                        : QStringLiteral(", off the screen (%1,%2 %3x%4)").arg(months.where.x())
                                              .arg(months.where.y()).arg(months.where.width()).arg(months.where.height()));
    if (auto *year = cal->findChild<QToolButton *>(QStringLiteral("qt_calendar_yearbutton"))) {
        QTest::mouseClick(year, Qt::LeftButton);
        auto *edit = cal->findChild<QSpinBox *>(QStringLiteral("qt_calendar_yearedit"));
        if (edit && edit->isVisible())
            out << QStringLiteral("%1 calendar year opens a spin box").arg(nameOf(date));
    }
    const QDate before = date->date();
    popup->close();
    QCoreApplication::processEvents();
    if (date->date() != before)
        out << QStringLiteral("%1 changed by opening its calendar").arg(nameOf(date));
    return out;
}

QStringList tooSmallForTouch(QWidget *top)
{
    QStringList out;
    for (QWidget *w : top->findChildren<QWidget *>()) {
        if (!w->isVisibleTo(top))
            continue;
        // The parts of a field (a spin box's text, a combo box's list, a grid's cells) go with the field.
        bool part = false;
        for (QWidget *p = w->parentWidget(); p && p != top; p = p->parentWidget())
            part = part || qobject_cast<QAbstractSpinBox *>(p) || qobject_cast<QComboBox *>(p)
                || qobject_cast<QAbstractItemView *>(p);
        if (part || kHiddenOnPurpose.contains(top->objectName() + QLatin1Char('/') + w->objectName()))
            continue;
        const QString text = shownText(w).trimmed();
        if (!text.isEmpty() && QFontInfo(w->font()).pixelSize() < kText)
            out << QStringLiteral("%1 text %2 px").arg(nameOf(w)).arg(QFontInfo(w->font()).pixelSize());
        const bool small = w->width() < kTouch || w->height() < kTouch;
        if (qobject_cast<QCheckBox *>(w) || qobject_cast<QRadioButton *>(w)) {
            auto *b = static_cast<QAbstractButton *>(w);
            QStyleOptionButton o;
            o.initFrom(b);
            const bool check = qobject_cast<QCheckBox *>(w);
            const QRect ind = b->style()->subElementRect(check ? QStyle::SE_CheckBoxIndicator
                                                               : QStyle::SE_RadioButtonIndicator, &o, b);
            if (small || ind.width() < kIndicator || ind.height() < kIndicator)
                out << QStringLiteral("%1 %2x%3, box %4x%5").arg(nameOf(w)).arg(w->width()).arg(w->height())
                           .arg(ind.width()).arg(ind.height());
            if (!w->inherits(check ? "TouchCheckBox" : "TouchRadioButton"))
                out << QStringLiteral("%1 answers only on its box and caption").arg(nameOf(w));
        } else if (qobject_cast<QAbstractButton *>(w)) {
            if (small)
                out << QStringLiteral("%1 %2x%3").arg(nameOf(w)).arg(w->width()).arg(w->height());
        } else if (auto *tp = qobject_cast<TouchPanel *>(w)) {
            if (tp->isTouchTarget() && small)
                out << QStringLiteral("%1 %2x%3").arg(nameOf(w)).arg(w->width()).arg(w->height());
        } else if (auto *combo = qobject_cast<QComboBox *>(w)) {
            QStyleOptionComboBox o;
            o.initFrom(combo);
            o.editable = combo->isEditable();
            const QRect arrow = combo->style()->subControlRect(QStyle::CC_ComboBox, &o, QStyle::SC_ComboBoxArrow, combo);
            if (small || arrow.width() < kTouch - 4)
                out << QStringLiteral("%1 %2 high, arrow %3 wide").arg(nameOf(w)).arg(combo->height()).arg(arrow.width());
        } else if (auto *spin = qobject_cast<QAbstractSpinBox *>(w)) {
            if (small)
                out << QStringLiteral("%1 %2x%3").arg(nameOf(w)).arg(spin->width()).arg(spin->height());
            auto *date = qobject_cast<QDateTimeEdit *>(spin);
            if (date && date->calendarPopup()) {
                // The calendar opens from its drop-down part.
                QStyleOptionComboBox o;
                o.initFrom(date);
                const QRect arrow = date->style()->subControlRect(QStyle::CC_ComboBox, &o, QStyle::SC_ComboBoxArrow, date);
                if (arrow.width() < kTouch - 4)
                    out << QStringLiteral("%1 calendar arrow %2 wide").arg(nameOf(w)).arg(arrow.width());
                if (w->isVisible())
                    out << calendarTooSmall(date);
                continue;
            }
            if (spin->buttonSymbols() == QAbstractSpinBox::NoButtons)
                continue;
            QStyleOptionSpinBox o;
            o.initFrom(spin);
            o.buttonSymbols = spin->buttonSymbols();
            o.subControls = QStyle::SC_SpinBoxUp | QStyle::SC_SpinBoxDown | QStyle::SC_SpinBoxEditField;
            for (auto sc : {QStyle::SC_SpinBoxUp, QStyle::SC_SpinBoxDown}) {
                const QRect r = spin->style()->subControlRect(QStyle::CC_SpinBox, &o, sc, spin);
                if (r.width() < kTouch - 4 || r.height() < kTouch - 4)
                    out << QStringLiteral("%1 arrow %2x%3").arg(nameOf(w)).arg(r.width()).arg(r.height());
            }
        } else if (w->property(ScreenFit::KeypadProperty).toBool()) {
            // A touch on the field opens the keypad.
            if (small)
                out << QStringLiteral("%1 %2x%3").arg(nameOf(w)).arg(w->width()).arg(w->height());
        }
    }
    return out;
}

// A main form after a login, maximised on the given screen as the program shows it.
std::unique_ptr<TfrmMain> mainFormOn(QScreen *screen)
{
    DialogScript::act([](QDialog *d) {
        LoginOk = true;
        UserName = QStringLiteral("작업자");
        LoginCoop = Coop = QStringLiteral("1859");
        d->accept();
    });
    auto m = std::make_unique<TfrmMain>();
    m->setScreen(screen);
    ScreenFit::showMaximized(m.get());
    if (!QTest::qWaitForWindowExposed(m.get()))
        qWarning("main form not exposed");
    return m;
}

QScreen *screenOf(const QSize &size)
{
    for (QScreen *s : QGuiApplication::screens())
        if (s->geometry().size() == size)
            return s;
    return nullptr;
}

// A screen standing in for a faulty one: its close button lies below any station's screen.
class TooTall : public QDialog {
public:
    explicit TooTall(QWidget *owner) : QDialog(owner)
    {
        setFixedSize(600, 900);
        auto *b = new QPushButton(QStringLiteral("종료"), this);
        b->setObjectName(QStringLiteral("btnClose"));
        b->setGeometry(10, 840, 120, 50);
    }
};
}

class TestScreenFit : public QObject {
    Q_OBJECT
    QTemporaryDir station;

    // Opens the registered screen `name` from the main form and checks it; a modal screen is checked while shown.
    Fit openAndCheck(TfrmMain &m, const ScreenEntry &entry, QString *how)
    {
        Fit fit;
        const QRect area = m.screen()->availableGeometry();
        if (entry.how == ScreenOpen::Modal) {
            bool seen = false;
            DialogScript::act([&](QDialog *d) {
                seen = true;
                QCoreApplication::processEvents();
                fit = checkFit(d, area);
                fit.small = tooSmallForTouch(d);
                fit.noKeypad = withoutKeypad(d);
                *how = QStringLiteral("modal %1x%2").arg(d->width()).arg(d->height());
                d->reject();
            });
            m.openDirect(entry.name);
            if (!seen)
                fit.outside << QStringLiteral("(the screen was not shown)");
            return fit;
        }
        m.openDirect(entry.name);
        QCoreApplication::processEvents();
        QMdiSubWindow *sw = m.mdiArea->activeSubWindow();
        if (!sw) {
            fit.outside << QStringLiteral("(no MDI window opened)");
            return fit;
        }
        QCoreApplication::processEvents();
        const QRect viewport = globalRect(m.mdiArea->viewport()) & area;
        fit = checkFit(sw->widget(), viewport);
        fit.small = tooSmallForTouch(sw->widget());
        fit.noKeypad = withoutKeypad(sw->widget());
        *how = QStringLiteral("MDI %1x%2%3").arg(sw->width()).arg(sw->height()).arg(sw->isMaximized() ? " maximised" : "");
        // A work screen fills the frame: none opens as a small window with a title bar and tiny window buttons.
        if (!sw->isMaximized())
            fit.outside << QStringLiteral("(opened as a window of %1x%2, not maximised)").arg(sw->width()).arg(sw->height());
        // A maximised screen has no title bar of its own inside the main form, nor in a menu bar of the main form.
        const QPoint at = sw->widget()->mapTo(m.mdiArea->viewport(), QPoint(0, 0));
        if (sw->isMaximized() && at != QPoint(0, 0))
            fit.outside << QStringLiteral("(the maximised window's content starts at %1,%2)").arg(at.x()).arg(at.y());
        if (m.menuWidget() && m.menuWidget()->isVisible())
            fit.outside << QStringLiteral("(a menu bar in the main form)");
        sw->close();
        QCoreApplication::processEvents();
        return fit;
    }

private Q_SLOTS:
    void init()
    {
        KALVOR_TEST_INIT();
        ScreenRegistry::reset();
        SetProgramDir(station.path());
    }
    void cleanup()
    {
        ScreenRegistry::reset();
        SetProgramDir(QString());
    }

    void screensAreThere()
    {
        for (const QSize &s : kScreens)
            QVERIFY2(screenOf(s), "the test screens come from the offscreen configuration in main()");
    }

    // The main form takes the whole available area of its screen, also where no window manager maximises it, and
    // its menu (종료 and TAG 사용내역 included) lies above the status bar.
    void mainFormFillsTheScreen_data()
    {
        QTest::addColumn<QSize>("screen");
        for (const QSize &s : kScreens)
            QTest::newRow(qPrintable(QStringLiteral("%1x%2").arg(s.width()).arg(s.height()))) << s;
    }
    void mainFormFillsTheScreen()
    {
        QFETCH(QSize, screen);
        auto m = mainFormOn(screenOf(screen));
        QCOMPARE(m->frameGeometry(), m->screen()->availableGeometry());
        const Fit fit = checkFit(m->mdiArea->viewport(), globalRect(m->mdiArea->viewport()));
        QCOMPARE(fit.checked, 28);
        QVERIFY2(fit.outside.isEmpty(), qPrintable(fit.outside.join(QStringLiteral("; "))));
        QVERIFY(globalRect(m->mdiArea->viewport()).bottom() < globalRect(m->statusBar()).top());
    }

    void everyRegisteredScreenFits_data()
    {
        QTest::addColumn<QSize>("screen");
        QTest::addColumn<QString>("name");
        for (const QSize &s : kScreens)
            for (const ScreenEntry &e : ScreenRegistry::all())
                QTest::newRow(qPrintable(QStringLiteral("%1 at %2x%3").arg(e.name).arg(s.width()).arg(s.height())))
                    << s << e.name;
    }
    void everyRegisteredScreenFits()
    {
        QFETCH(QSize, screen);
        QFETCH(QString, name);
        TestSupport::ScopedDatabase db(QStringLiteral("sqlite"));
        QVERIFY2(db.ok(), qPrintable(db.error()));
        auto m = mainFormOn(screenOf(screen));
        const ScreenEntry *entry = ScreenRegistry::find(name);
        QVERIFY(entry);
        QString how;
        const Fit fit = openAndCheck(*m, *entry, &how);
        QVERIFY2(fit.checked > 0 || !fit.outside.isEmpty(), qPrintable(how));
        QVERIFY2(fit.outside.isEmpty(), qPrintable(how + QStringLiteral(": ") + fit.outside.join(QStringLiteral("; "))));
        QVERIFY2(fit.small.isEmpty(), qPrintable(how + QStringLiteral(" too small to touch: ") + fit.small.join(QStringLiteral("; "))));
        QVERIFY2(fit.noKeypad.isEmpty(), qPrintable(how + QStringLiteral(" opens no keypad: ") + fit.noKeypad.join(QStringLiteral("; "))));
    }

    // The dialogs the screens share (message boxes, keypad, input boxes, pick lists, lists opened from a screen)
    // are held to the same rules, opened through the routines the screens call.
    void sharedDialogsFit_data()
    {
        QTest::addColumn<QSize>("screen");
        QTest::addColumn<QString>("dialog");
        const QStringList dialogs = {"message box", "question", "system message box", "keypad", "input query",
                                     "position input box", "pick list with initials", "item list", "login",
                                     "today's orders", "unpacked items", "returns list"};
        for (const QSize &s : kScreens)
            for (const QString &d : dialogs)
                QTest::newRow(qPrintable(QStringLiteral("%1 at %2x%3").arg(d).arg(s.width()).arg(s.height())))
                    << s << d;
    }
    void sharedDialogsFit()
    {
        QFETCH(QSize, screen);
        QFETCH(QString, dialog);
        TestSupport::ScopedDatabase db(QStringLiteral("sqlite"));
        QVERIFY2(db.ok(), qPrintable(db.error()));
        auto m = mainFormOn(screenOf(screen));
        const QRect area = m->screen()->availableGeometry();
        Fit fit;
        QString how;
        bool seen = false;
        DialogScript::act([&](QDialog *d) {
            seen = true;
            QCoreApplication::processEvents();
            fit = checkFit(d, area);
            fit.small = tooSmallForTouch(d);
            fit.noKeypad = withoutKeypad(d);
            how = QStringLiteral("%1 %2x%3").arg(d->objectName()).arg(d->width()).arg(d->height());
            d->reject();
        });
        QString value;
        if (dialog == QLatin1String("message box")) {
            ShowMsg(QStringLiteral("자료를 저장하였습니다."), Qt::black, QStringLiteral("확인하십시오."));
        } else if (dialog == QLatin1String("question")) {
            AskYesNo(QStringLiteral("저장하시겠습니까?"));
        } else if (dialog == QLatin1String("system message box")) {
            TSystemMsgBox box(QMessageBox::Information, QStringLiteral("저장 확인"), QStringLiteral("자료를 저장하였습니다."),
                              m.get());
            ExecModal(&box);
        } else if (dialog == QLatin1String("keypad")) {
            RunKeypad(m.get());
        } else if (dialog == QLatin1String("input query")) {
            InputQuery(QStringLiteral("비밀번호를 입력하세요."), QStringLiteral("자료삭제"), value, true);
        } else if (dialog == QLatin1String("position input box")) {
            TInputBoxForm box(m.get());
            ExecModal(&box);
        } else if (dialog == QLatin1String("pick list with initials")) {
            TfrmWorkPopup list(m.get());
            list.PopupKind = QStringLiteral("CUST");
            list.PopupParam = QStringLiteral("2");
            ExecModal(&list);
        } else if (dialog == QLatin1String("item list")) {
            TfrmItemList list(m.get());
            list.FilterKey = QStringLiteral("2");
            ExecModal(&list);
        } else if (dialog == QLatin1String("login")) {
            TfrmLoginF login(m.get());
            ExecModal(&login);
        } else if (dialog == QLatin1String("today's orders")) {
            TfrmImsiList list(m.get());
            ExecModal(&list);
        } else if (dialog == QLatin1String("unpacked items")) {
            TfrmNoPackSearch list(m.get());
            ExecModal(&list);
        } else if (dialog == QLatin1String("returns list")) {
            TfrmTransformList list(m.get());
            ExecModal(&list);
        }
        QVERIFY2(seen, "the dialog was not shown");
        QVERIFY2(fit.checked > 0, qPrintable(how));
        QVERIFY2(fit.outside.isEmpty(), qPrintable(how + QStringLiteral(": ") + fit.outside.join(QStringLiteral("; "))));
        QVERIFY2(fit.small.isEmpty(), qPrintable(how + QStringLiteral(" too small to touch: ") + fit.small.join(QStringLiteral("; "))));
        QVERIFY2(fit.noKeypad.isEmpty(), qPrintable(how + QStringLiteral(" opens no keypad: ") + fit.noKeypad.join(QStringLiteral("; "))));
    }

    // A gloved touch anywhere on a check box or radio button (above its box, right of its caption) sets it; a plain
    // check box answers only on its box and caption.
    void touchBoxesAnswerAnywhere()
    {
        QWidget w;
        w.setFont(StationFont(18));
        auto *lay = new QVBoxLayout(&w);
        auto *touchBox = new TouchCheckBox(QStringLiteral("합산"), &w);
        auto *touchRadio = new TouchRadioButton(QStringLiteral("군납"), &w);
        auto *plain = new QCheckBox(QStringLiteral("합산"), &w);
        plain->setObjectName(QStringLiteral("Plain"));
        for (QWidget *b : std::initializer_list<QWidget *>{touchBox, touchRadio, plain}) {
            b->setMinimumSize(300, 60);
            lay->addWidget(b);
        }
        ScreenFit::touchSize(&w);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        for (QAbstractButton *b : std::initializer_list<QAbstractButton *>{touchBox, touchRadio, plain})
            QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(b->width() - 3, 2));
        QVERIFY(touchBox->isChecked());
        QVERIFY(touchRadio->isChecked());
        QVERIFY(!plain->isChecked());
        // The screen check names the plain one only.
        QCOMPARE(tooSmallForTouch(&w), QStringList{QStringLiteral("Plain answers only on its box and caption")});
    }

    // Every work screen in front fills the frame without a title bar, whatever opened or closed before it: the
    // screen below a station that closed, a screen opened just after another closed, one brought to the front.
    // Steps: "+Name" opens from the main form, "-Name" closes by the screen's own 종료 (its question answered Yes),
    // "^Name" brings an open screen to the front as its menu item does.
    void screensStayMaximisedInSequence_data()
    {
        QTest::addColumn<QStringList>("steps");
        QTest::newRow("list below a closed station") << QStringList{"+Soldier_OrderF", "+Soldier_StripF", "-Soldier_StripF"};
        QTest::newRow("receiving after a close")
            << QStringList{"+TagUseList", "+Strip_List", "-Strip_List", "+OutBuyForm", "-OutBuyForm", "+OutBuyForm_Import"};
        QTest::newRow("down a stack of three")
            << QStringList{"+OrderF", "+General_StripF", "+TagUseList", "-TagUseList", "-General_StripF", "+MeatInChk"};
        QTest::newRow("brought to the front")
            << QStringList{"+Soldier_Piece", "+Strip_List", "^Soldier_Piece", "-Soldier_Piece", "+Soldier_Pack"};
    }
    void screensStayMaximisedInSequence()
    {
        QFETCH(QStringList, steps);
        TestSupport::ScopedDatabase db(QStringLiteral("sqlite"));
        QVERIFY2(db.ok(), qPrintable(db.error()));
        auto m = mainFormOn(screenOf(kScreens[0]));
        auto windowOf = [&](const QString &name) -> QMdiSubWindow * {
            for (QMdiSubWindow *sw : m->mdiArea->subWindowList())
                if (sw->widget() && sw->widget()->objectName() == QStringLiteral("frm") + name)
                    return sw;
            return nullptr;
        };
        for (const QString &step : steps) {
            const QString name = step.mid(1);
            if (step.startsWith(QLatin1Char('+'))) {
                m->openDirect(name);
            } else if (step.startsWith(QLatin1Char('^'))) {
                QVERIFY2(m->ChildWindowExist(name), qPrintable(step));
            } else {
                QMdiSubWindow *sw = windowOf(name);
                QVERIFY2(sw, qPrintable(step));
                if (dynamic_cast<ClosingQuestion *>(sw->widget()))
                    DialogScript::answer(QStringLiteral("1"));
                QAbstractButton *close = nullptr;
                for (QAbstractButton *b : sw->widget()->findChildren<QAbstractButton *>())
                    if (b->isVisibleTo(sw) && b->text().remove(QLatin1Char(' ')) == QStringLiteral("종료"))
                        close = b;
                QVERIFY2(close, qPrintable(step));
                close->click();
                QTRY_VERIFY2(!windowOf(name), qPrintable(step));
                QCOMPARE(DialogScript::pending(), 0);
            }
            QCoreApplication::processEvents();
            if (m->mdiArea->subWindowList().isEmpty())
                continue;
            QMdiSubWindow *front = m->mdiArea->activeSubWindow();
            QVERIFY2(front, qPrintable(step));
            const QString what = step + QStringLiteral(": ") + front->widget()->objectName();
            QVERIFY2(front->isMaximized(), qPrintable(what));
            QCOMPARE(front->geometry(), m->mdiArea->viewport()->rect());
            QCOMPARE(front->widget()->mapTo(front, QPoint(0, 0)), QPoint(0, 0));
            QCOMPARE(front->widget()->size(), m->mdiArea->viewport()->size());
        }
    }

    // The keypad check itself: every kind of number field that opens no keypad is named; one hooked up to the
    // keypad, a read-only one, a text field, a code field that takes letters and a date field are not. A keypad
    // field is a touch target: one lower than a finger is named too.
    void aNumberFieldWithoutKeypadIsCaught()
    {
        QWidget w;
        w.setFont(StationFont(18));
        auto *lay = new QVBoxLayout(&w);
        auto add = [&](auto *f, const char *name) {
            f->setObjectName(QLatin1String(name));
            f->setMinimumSize(200, 50);
            lay->addWidget(f);
            return f;
        };
        auto validated = [&](QValidator *v, const char *name) {
            auto *e = add(new QLineEdit, name);
            v->setParent(e);
            e->setValidator(v);
            return e;
        };
        add(new QSpinBox, "Spin");
        add(new QDoubleSpinBox, "DoubleSpin");
        validated(new QIntValidator, "IntEdit");
        validated(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("-?\\d{0,6}(\\.\\d{0,3})?"))),
                  "PatternEdit");
        add(new QLineEdit, "HintedEdit")->setInputMethodHints(Qt::ImhDigitsOnly);
        KeypadOnTouch(validated(new QDoubleValidator, "KeypadEdit"), [](const QString &) {});
        KeypadOnTouch(add(new QSpinBox, "KeypadSpin"), [](const QString &) {});
        QLineEdit *low = validated(new QIntValidator, "LowKeypadEdit");
        low->setMinimumSize(200, 27);
        low->setFixedHeight(27);
        KeypadOnTouch(low, [](const QString &) {});
        validated(new QIntValidator, "ReadOnlyEdit")->setReadOnly(true);
        add(new QLineEdit, "TextEdit");
        validated(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[A-Z0-9]*"))), "CodeEdit");
        add(new QDateEdit, "DateEdit");
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        const QStringList without = withoutKeypad(&w);
        QVERIFY2(without == (QStringList{"Spin", "DoubleSpin", "IntEdit", "PatternEdit", "HintedEdit"}),
                 qPrintable(without.join(QLatin1Char(','))));
        const QStringList small = tooSmallForTouch(&w);
        QVERIFY2(small.contains(QStringLiteral("LowKeypadEdit 200x27")), qPrintable(small.join(QStringLiteral("; "))));
        QVERIFY2(small.filter(QStringLiteral("KeypadEdit")).size() == 1, qPrintable(small.join(QStringLiteral("; "))));
    }

    // The calendar check itself: Qt's own drop-down calendar (cells of about 29x18 pixels, arrows of 16) is named;
    // the station's touch-sized one opens below its field, on the screen, with no cell or arrow under a finger's size.
    void dateCalendarIsMeasured_data()
    {
        QTest::addColumn<bool>("touchSized");
        QTest::newRow("Qt's calendar") << false;
        QTest::newRow("touch-sized") << true;
    }
    void dateCalendarIsMeasured()
    {
        QFETCH(bool, touchSized);
        QWidget w;
        w.setScreen(screenOf(kScreens[0]));
        w.setFont(StationFont(18));
        w.setGeometry(0, 0, 1024, 768);
        auto *lay = new QVBoxLayout(&w);
        auto *date = new QDateEdit(QDate(2026, 12, 13), &w);
        date->setObjectName(QStringLiteral("edtMpYmd"));
        date->setCalendarPopup(true);
        date->setMinimumSize(220, kTouch);
        lay->addWidget(date);
        lay->addStretch(1);
        if (touchSized)
            ScreenFit::touchSize(&w);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        const QStringList found = calendarTooSmall(date);
        if (touchSized) {
            QVERIFY2(found.isEmpty(), qPrintable(found.join(QStringLiteral("; "))));
        } else {
            for (const char *part : {"calendar cells", "prevmonth", "btnNextYear", "month list items", "year opens"})
                QVERIFY2(found.filter(QLatin1String(part)).size() == 1, qPrintable(found.join(QStringLiteral("; "))));
        }
        // A day touched in the calendar becomes the field's date; on the touch-sized one, after a month picked from
        // the month list and the next year.
        QStyleOptionComboBox o;
        o.initFrom(date);
        QTest::mouseClick(date, Qt::LeftButton, {},
                          date->style()->subControlRect(QStyle::CC_ComboBox, &o, QStyle::SC_ComboBoxArrow, date).center());
        QCalendarWidget *cal = date->calendarWidget();
        QTRY_VERIFY(cal->window()->isVisible());
        QDate expected(2026, 12, 24);
        if (touchSized) {
            // The bar reads: month back, month, year -, year, year +, month on.
            QList<int> across;
            for (const char *name : {"qt_calendar_prevmonth", "qt_calendar_monthbutton", "btnPrevYear",
                                     "qt_calendar_yearbutton", "btnNextYear", "qt_calendar_nextmonth"})
                across << cal->findChild<QWidget *>(QLatin1String(name))->mapTo(cal, QPoint(0, 0)).x();
            QList<int> sorted = across;
            std::sort(sorted.begin(), sorted.end());
            QCOMPARE(across, sorted);
            QVERIFY(openMonthList(cal, 2).opened);
            QCOMPARE(cal->monthShown(), 3);
            QTest::mouseClick(cal->findChild<QToolButton *>(QStringLiteral("btnNextYear")), Qt::LeftButton);
            QCOMPARE(cal->yearShown(), 2027);
            QTest::mouseClick(cal->findChild<QToolButton *>(QStringLiteral("btnPrevYear")), Qt::LeftButton);
            QTest::mouseClick(cal->findChild<QToolButton *>(QStringLiteral("btnNextYear")), Qt::LeftButton);
            QVERIFY(cal->window()->isVisible());
            expected = QDate(2027, 3, 24);
        }
        auto *view = cal->findChild<QTableView *>(QStringLiteral("qt_calendar_calendarview"));
        QModelIndex day;
        for (int r = 2; r < view->model()->rowCount() && !day.isValid(); ++r)  // below the days of the month before
            for (int c = 0; c < view->model()->columnCount(); ++c)
                if (view->model()->index(r, c).data().toString() == QLatin1String("24")) {
                    day = view->model()->index(r, c);
                    break;
                }
        QVERIFY(day.isValid());
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(day).center());
        QTRY_VERIFY(!cal->window()->isVisible());
        QCOMPARE(date->date(), expected);
    }

    // The year's - and + stop at the calendar's range.
    void calendarYearStopsAtItsRange()
    {
        QWidget w;
        w.setScreen(screenOf(kScreens[0]));
        w.setFont(StationFont(18));
        auto *lay = new QVBoxLayout(&w);
        auto *date = new QDateEdit(QDate(2026, 6, 1), &w);
        date->setCalendarPopup(true);
        date->setDateRange(QDate(2025, 1, 1), QDate(2027, 12, 31));
        lay->addWidget(date);
        ScreenFit::touchSize(&w);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QCalendarWidget *cal = date->calendarWidget();
        auto *prev = cal->findChild<QToolButton *>(QStringLiteral("btnPrevYear"));
        auto *next = cal->findChild<QToolButton *>(QStringLiteral("btnNextYear"));
        QVERIFY(prev && next);
        QList<int> years;
        for (int i = 0; i < 3; ++i) {
            if (next->isEnabled())
                next->click();
            years << cal->yearShown();
        }
        QCOMPARE(years, (QList<int>{2027, 2027, 2027}));
        QVERIFY(prev->isEnabled() && !next->isEnabled());
        for (int i = 0; i < 3; ++i)
            if (prev->isEnabled())
                prev->click();
        QCOMPARE(cal->yearShown(), 2025);
        QVERIFY(!prev->isEnabled() && next->isEnabled());
    }

    // The year's - and + read alike from arm's length: the ink of each sign, measured in a grab of its button, is
    // bars of the same length and thickness (not a thin dash beside a cross), also while - is grey at the start.
    void calendarYearSignsMatch_data()
    {
        QTest::addColumn<int>("firstYear");
        QTest::newRow("both enabled") << 2020;
        QTest::newRow("- at the range's start") << 2026;
    }
    void calendarYearSignsMatch()
    {
        QFETCH(int, firstYear);
        QWidget w;
        w.setScreen(screenOf(kScreens[0]));
        w.setFont(StationFont(18));
        auto *lay = new QVBoxLayout(&w);
        auto *date = new QDateEdit(QDate(2026, 6, 1), &w);
        date->setCalendarPopup(true);
        date->setDateRange(QDate(firstYear, 1, 1), QDate(2030, 12, 31));
        lay->addWidget(date);
        ScreenFit::touchSize(&w);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QCalendarWidget *cal = date->calendarWidget();
        cal->window()->show();
        QVERIFY(QTest::qWaitForWindowExposed(cal->window()));
        auto *prev = cal->findChild<QToolButton *>(QStringLiteral("btnPrevYear"));
        auto *next = cal->findChild<QToolButton *>(QStringLiteral("btnNextYear"));
        QVERIFY(prev && next);
        QCOMPARE(prev->isEnabled(), firstYear < 2026);
        // The ink: pixels far from the button's background (its corner); its box, the rows it fills at the box's
        // left edge (a bar's thickness) and its colour.
        struct Ink {
            QRect box;
            int leftRows = 0;
            QRgb colour = 0;
        };
        const auto inkOf = [](QWidget *b) {
            const QImage img = b->grab().toImage().convertToFormat(QImage::Format_RGB32);
            const QRgb ground = img.pixel(1, 1);
            const auto far = [ground](QRgb p) {
                return qAbs(qRed(p) - qRed(ground)) + qAbs(qGreen(p) - qGreen(ground)) + qAbs(qBlue(p) - qBlue(ground)) > 90;
            };
            Ink ink;
            for (int y = 0; y < img.height(); ++y)
                for (int x = 0; x < img.width(); ++x)
                    if (far(img.pixel(x, y))) {
                        ink.box |= QRect(x, y, 1, 1);
                        ink.colour = img.pixel(x, y);
                    }
            for (int y = ink.box.top(); y <= ink.box.bottom(); ++y)
                ink.leftRows += far(img.pixel(ink.box.left(), y)) ? 1 : 0;
            return ink;
        };
        const Ink minus = inkOf(prev), plus = inkOf(next);
        const auto text = [](const Ink &i) {
            return QStringLiteral("%1x%2, %3 rows at the left").arg(i.box.width()).arg(i.box.height()).arg(i.leftRows);
        };
        const QString seen = QStringLiteral("- %1; + %2").arg(text(minus), text(plus));
        QVERIFY2(plus.box.width() >= 20 && plus.box.height() == plus.box.width() && plus.leftRows >= 3, qPrintable(seen));
        QVERIFY2(minus.box.width() == plus.box.width(), qPrintable(seen));
        QVERIFY2(minus.box.height() == plus.leftRows && minus.leftRows == plus.leftRows, qPrintable(seen));
        // Centred alike in buttons of one size.
        QCOMPARE(prev->size(), next->size());
        QCOMPARE(minus.box.center().x(), plus.box.center().x());
        QVERIFY2(qAbs(minus.box.center().y() - plus.box.center().y()) <= 1, qPrintable(seen));
        QCOMPARE(minus.colour == plus.colour, prev->isEnabled());
        cal->window()->close();
    }

    // The check itself: a screen whose button lies below the screen is caught, even though the window was fitted.
    void aScreenThatDoesNotFitIsCaught()
    {
        ScreenRegistry::add(screen<TooTall>("TooTall", ScreenOpen::Modal));
        auto m = mainFormOn(screenOf(kScreens[0]));
        QString how;
        const Fit fit = openAndCheck(*m, *ScreenRegistry::find(QStringLiteral("TooTall")), &how);
        QCOMPARE(fit.checked, 1);
        QCOMPARE(fit.outside.size(), 1);
        QVERIFY2(fit.outside[0].startsWith(QStringLiteral("btnClose ")), qPrintable(fit.outside[0]));
    }
};

int main(int argc, char **argv)
{
    // Offscreen screens of the station's size; windows get no frame, as without a window manager.
    QTemporaryDir dir;
    QJsonArray screens;
    int x = 0;
    for (const QSize &s : kScreens) {
        screens.append(QJsonObject{{"name", QStringLiteral("station%1").arg(screens.size())}, {"x", x}, {"y", 0},
                                   {"width", s.width()}, {"height", s.height()}, {"logicalDpi", 96},
                                   {"logicalBaseDpi", 96}, {"dpr", 1}});
        x += s.width();
    }
    const QString config = dir.filePath(QStringLiteral("screens.json"));
    TestSupport::writeFile(config, QJsonDocument(QJsonObject{{"windowFrameMargins", false}, {"screens", screens}}).toJson());
    qputenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + config).toLocal8Bit());
    QApplication app(argc, argv);
    QTEST_SET_MAIN_SOURCE_PATH
    TestScreenFit t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_screenfit.moc"
