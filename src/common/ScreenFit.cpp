#include "common/ScreenFit.h"
#include "common/TouchWidgets.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QBoxLayout>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QStyleOptionToolButton>
#include <QSpinBox>
#include <QTableView>
#include <QToolButton>
#include <QValidator>
#include <QRadioButton>
#include <QEvent>
#include <QMainWindow>
#include <QPushButton>
#include <QScreen>
#include <QWidget>

namespace {
class Fitter : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject *o, QEvent *e) override
    {
        // Sent after the window's own show handling, so the size it gave itself is known.
        if (e->type() == QEvent::ShowToParent && o->isWidgetType()) {
            auto *w = static_cast<QWidget *>(o);
            const Qt::WindowType t = w->windowType();
            if (w->isWindow() && (t == Qt::Dialog || t == Qt::Window) && !qobject_cast<QMainWindow *>(w))
                ScreenFit::fitWindow(w);
        }
        return false;
    }
};
}

QRect ScreenFit::availableArea(const QWidget *w)
{
    QScreen *s = w ? w->screen() : nullptr;
    if (!s)
        s = QGuiApplication::primaryScreen();
    return s ? s->availableGeometry() : QRect();
}

void ScreenFit::fitWindow(QWidget *w)
{
    const QRect area = availableArea(w);
    // A maximised window is sized by the platform (or has taken the available area itself).
    if (area.isEmpty() || (w->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen)))
        return;
    // The frame a window manager adds (none without one).
    const QRect frame = w->frameGeometry(), inner = w->geometry();
    const int extraW = qMax(0, frame.width() - inner.width()), extraH = qMax(0, frame.height() - inner.height());
    const QSize room(area.width() - extraW, area.height() - extraH);
    QSize size = w->size();
    if (size.width() > room.width() || size.height() > room.height()) {
        size = size.boundedTo(room).expandedTo(w->minimumSize());
        w->resize(size);
    }
    QRect placed(w->frameGeometry().topLeft(), QSize(size.width() + extraW, size.height() + extraH));
    if (!area.contains(placed)) {
        if (placed.right() > area.right())
            placed.moveRight(area.right());
        if (placed.bottom() > area.bottom())
            placed.moveBottom(area.bottom());
        if (placed.left() < area.left())
            placed.moveLeft(area.left());
        if (placed.top() < area.top())
            placed.moveTop(area.top());
        w->move(placed.topLeft());
    }
}

void ScreenFit::showMaximized(QWidget *w)
{
    const QRect area = availableArea(w);
    if (!area.isEmpty() && !w->isVisible())
        w->setGeometry(area);
    w->showMaximized();
}

void ScreenFit::install()
{
    static Fitter *fitter = nullptr;
    if (fitter || !qApp)
        return;
    fitter = new Fitter(qApp);
    qApp->installEventFilter(fitter);
}

bool ScreenFit::isNumberField(const QWidget *w)
{
    if (qobject_cast<const QSpinBox *>(w) || qobject_cast<const QDoubleSpinBox *>(w))
        return !static_cast<const QAbstractSpinBox *>(w)->isReadOnly();
    auto *e = qobject_cast<const QLineEdit *>(w);
    // A spin box's or combo box's own text part goes with its field.
    if (!e || e->isReadOnly() || qobject_cast<const QAbstractSpinBox *>(e->parentWidget())
        || qobject_cast<const QComboBox *>(e->parentWidget()))
        return false;
    if (e->inputMethodHints() & (Qt::ImhDigitsOnly | Qt::ImhFormattedNumbersOnly))
        return true;
    const QValidator *v = e->validator();
    if (!v)
        return false;
    auto takes = [v](QString text) {
        int pos = 0;
        return v->validate(text, pos) != QValidator::Invalid;
    };
    return takes(QStringLiteral("1")) && !takes(QStringLiteral("a")) && !takes(QStringLiteral("A"))
        && !takes(QStringLiteral("가"));
}

bool ScreenFit::lacksKeypad(const QWidget *w) { return isNumberField(w) && !w->property(KeypadProperty).toBool(); }

void ScreenFit::touchMessageBox(QWidget *box)
{
    QFont f = box->font();
    f.setPixelSize(20);
    box->setFont(f);
    // Buttons a gloved finger hits (set on each button: a style sheet on the box would take the font from them).
    for (QPushButton *b : box->findChildren<QPushButton *>())
        b->setMinimumSize(120, 56);
}

namespace {
// The calendar's year - and +, drawn rather than typed (the font's minus is a short thin dash beside its plus):
// bars of one length and thickness, in the colour a caption would have (grey while disabled).
class SignButton : public QToolButton {
public:
    SignButton(bool plus, QWidget *parent) : QToolButton(parent), m_plus(plus) {}

protected:
    void paintEvent(QPaintEvent *e) override
    {
        QToolButton::paintEvent(e);
        QStyleOptionToolButton o;
        initStyleOption(&o);
        const QColor ink = o.palette.color(QPalette::ButtonText);
        constexpr int Length = 24, Stroke = 4;
        const QRect sign(QPoint(0, 0), QSize(Length, Length));
        const QPoint at = rect().center() - sign.center();
        QPainter p(this);
        p.fillRect(at.x(), at.y() + (Length - Stroke) / 2, Length, Stroke, ink);
        if (m_plus)
            p.fillRect(at.x() + (Length - Stroke) / 2, at.y(), Stroke, Length, ink);
    }

private:
    bool m_plus;
};
}

void ScreenFit::touchCalendar(QDateTimeEdit *field)
{
    QCalendarWidget *cal = field->calendarWidget();  // the field's drop-down calendar, made now
    if (!cal || cal->property("touchSized").toBool())
        return;
    cal->setProperty("touchSized", true);
    QFont f = field->font();
    if (QFontInfo(f).pixelSize() < 18)
        f.setPixelSize(18);
    cal->setFont(f);
    // The navigation bar: month arrows, month and year a finger high (the arrows a finger wide too); the month list
    // that opens from the month name has items a finger high.
    const int itemPadding = qMax(4, (TouchTarget - QFontMetrics(f).height() + 1) / 2);
    for (auto *b : cal->findChildren<QToolButton *>()) {
        const QString name = b->objectName();
        if (name == QLatin1String("qt_calendar_prevmonth") || name == QLatin1String("qt_calendar_nextmonth")) {
            b->setMinimumSize(TouchTarget, TouchTarget);
            b->setIconSize(QSize(TouchTarget - 16, TouchTarget - 16));
        } else {
            b->setMinimumHeight(TouchTarget);
        }
        if (QMenu *m = b->menu()) {
            m->setStyleSheet(QStringLiteral("QMenu::item { padding: %1px 32px; }").arg(itemPadding));
            m->setFont(f);
        }
    }
    // The year: a finger-sized - and + on either side of it. The year itself only shows (a touch on it would open
    // a spin box with arrows too small for a finger).
    QWidget *bar = cal->findChild<QWidget *>(QStringLiteral("qt_calendar_navigationbar"));
    auto *yearButton = cal->findChild<QToolButton *>(QStringLiteral("qt_calendar_yearbutton"));
    auto *yearEdit = cal->findChild<QSpinBox *>(QStringLiteral("qt_calendar_yearedit"));
    auto *barLayout = bar ? qobject_cast<QBoxLayout *>(bar->layout()) : nullptr;
    if (yearButton && barLayout && barLayout->indexOf(yearButton) >= 0) {
        QObject::disconnect(yearButton, nullptr, cal, nullptr);
        yearButton->setAttribute(Qt::WA_TransparentForMouseEvents);
        yearButton->setFocusPolicy(Qt::NoFocus);
        auto yearStep = [&](const char *name, const QString &sign, bool plus) {
            auto *b = new SignButton(plus, bar);
            b->setObjectName(QLatin1String(name));
            b->setAccessibleName(sign);
            b->setAutoRaise(true);
            b->setFocusPolicy(Qt::NoFocus);
            b->setMinimumSize(TouchTarget, TouchTarget);
            return b;
        };
        QToolButton *prev = yearStep("btnPrevYear", QStringLiteral("－"), false);
        QToolButton *next = yearStep("btnNextYear", QStringLiteral("＋"), true);
        barLayout->insertWidget(barLayout->indexOf(yearButton), prev);
        barLayout->insertWidget(barLayout->indexOf(yearButton) + 1, next);
        QObject::connect(prev, &QToolButton::clicked, cal, &QCalendarWidget::showPreviousYear);
        QObject::connect(next, &QToolButton::clicked, cal, &QCalendarWidget::showNextYear);
        // No page outside the calendar's range.
        auto bounds = [cal, prev, next] {
            prev->setEnabled(cal->yearShown() > cal->minimumDate().year());
            next->setEnabled(cal->yearShown() < cal->maximumDate().year());
        };
        QObject::connect(cal, &QCalendarWidget::currentPageChanged, prev, bounds);
        bounds();
    }
    if (yearEdit)
        yearEdit->setMinimumHeight(TouchTarget);
    // The day cells: the grid's rows and columns (the weekday names and week numbers included) share the view's
    // room evenly, so a view of that many touch targets each way gives every cell a finger's size.
    auto *view = cal->findChild<QTableView *>(QStringLiteral("qt_calendar_calendarview"));
    if (!view || !view->model())
        return;
    const int frame = 2 * view->frameWidth();
    const QSize cells(view->model()->columnCount() * TouchTarget + frame, view->model()->rowCount() * TouchTarget + frame);
    view->setMinimumSize(cells);
    const int barHeight = bar ? qMax(TouchTarget, bar->sizeHint().height()) : 0;
    const int barWidth = bar ? bar->sizeHint().width() : 0;
    cal->setMinimumSize(qMax(cells.width(), barWidth), cells.height() + barHeight);
}

void ScreenFit::touchSize(QWidget *root)
{
    // Every touch target at least 15 mm (50 pixels) each way, for a gloved finger. Each field gets its own style
    // sheet: a style sheet on the screen itself would take the screen's font from every panel that has a style
    // sheet of its own.
    static const QString checks = QStringLiteral(
        "QCheckBox, QRadioButton { min-height: 50px; spacing: 10px; }"
        "QCheckBox::indicator, QRadioButton::indicator { width: 40px; height: 40px; }");
    static const QString combo = QStringLiteral(
        "QComboBox { min-height: 50px; border: 1px solid #8c8c8c; border-radius: 2px; padding: 0px 6px; "
        "background: white; }"
        "QComboBox::drop-down { subcontrol-origin: padding; subcontrol-position: top right; width: 48px; "
        "border-left: 1px solid #8c8c8c; background: #e8e8e8; }"
        "QComboBox::down-arrow { image: url(:/resources/arrow-down.png); }"
        "QComboBox QAbstractItemView::item { min-height: 48px; }");
    // A date field with a calendar opens it from a drop-down part as wide as a combo box's.
    static const QString date = QStringLiteral(
        "QDateTimeEdit { min-height: 50px; border: 1px solid #8c8c8c; border-radius: 2px; padding: 0px 6px; "
        "background: white; }"
        "QDateTimeEdit:disabled { background: #f0f0f0; }"
        "QDateTimeEdit::drop-down { subcontrol-origin: padding; subcontrol-position: top right; width: 48px; "
        "border-left: 1px solid #8c8c8c; background: #e8e8e8; }"
        "QDateTimeEdit::down-arrow { image: url(:/resources/arrow-down.png); }");
    // Spin boxes: minus on the left, plus on the right, each a finger wide.
    static const QString spin = QStringLiteral(
        "QAbstractSpinBox { min-height: 50px; }"
        "QSpinBox, QDoubleSpinBox { padding-left: 52px; padding-right: 52px; }"
        "QSpinBox::up-button, QDoubleSpinBox::up-button { subcontrol-origin: border; "
        "subcontrol-position: center right; width: 48px; height: 48px; }"
        "QSpinBox::down-button, QDoubleSpinBox::down-button { subcontrol-origin: border; "
        "subcontrol-position: center left; width: 48px; height: 48px; }");
    static const QString plainSpin = QStringLiteral("QAbstractSpinBox { min-height: 50px; padding-left: 4px; "
                                                    "padding-right: 4px; }");
    for (QWidget *w : root->findChildren<QWidget *>()) {
        const bool field = qobject_cast<QCheckBox *>(w) || qobject_cast<QRadioButton *>(w)
            || qobject_cast<QComboBox *>(w) || qobject_cast<QAbstractSpinBox *>(w);
        // A widget with a style sheet of its own keeps the screen's font only when it holds the font itself.
        // (A font set while the widget has its style sheet does not hold: the sheet is set again after it.)
        if ((field || !w->styleSheet().isEmpty()) && w->parentWidget() && !w->testAttribute(Qt::WA_SetFont)) {
            const QString own = w->styleSheet();
            if (!own.isEmpty())
                w->setStyleSheet(QString());
            QFont f = w->parentWidget()->font();
            f.setResolveMask(QFont::AllPropertiesResolved);
            w->setFont(f);
            if (!own.isEmpty())
                w->setStyleSheet(own);
        }
        QString sheet;
        if (qobject_cast<QCheckBox *>(w) || qobject_cast<QRadioButton *>(w))
            sheet = checks;
        else if (qobject_cast<QComboBox *>(w))
            sheet = combo;
        else if (auto *d = qobject_cast<QDateTimeEdit *>(w)) {
            sheet = d->calendarPopup() ? date : plainSpin;
            // The whole date beside the drop-down part.
            const int dateWidth = d->fontMetrics().horizontalAdvance(QStringLiteral("2026-12-31")) + 16
                + (d->calendarPopup() ? 48 : 0);
            d->setMinimumWidth(qMax(d->minimumWidth(), dateWidth));
            if (d->calendarPopup())
                touchCalendar(d);
        }
        else if (auto *sb = qobject_cast<QAbstractSpinBox *>(w))
            sheet = sb->buttonSymbols() == QAbstractSpinBox::NoButtons ? plainSpin : spin;
        if (sheet.isEmpty() || w->styleSheet().contains(sheet))
            continue;
        // A field's own declarations (without a selector) become a rule of its class, so that rules can follow.
        QString own = w->styleSheet().trimmed();
        if (!own.isEmpty() && !own.contains(QLatin1Char('{')))
            own = QStringLiteral("%1 { %2 }").arg(QLatin1String(w->metaObject()->className()), own);
        w->setStyleSheet(own + sheet);
    }
}
