#include "common/ScreenFit.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QLineEdit>
#include <QMainWindow>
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
    if (area.isEmpty())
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

void ScreenFit::touchMessageBox(QWidget *box)
{
    QFont f = box->font();
    f.setPixelSize(20);
    box->setFont(f);
    box->setStyleSheet(box->styleSheet() + QStringLiteral("QPushButton { min-width: 110px; min-height: 48px; }"));
}

void ScreenFit::touchSize(QWidget *root)
{
    root->setStyleSheet(root->styleSheet() + QStringLiteral(
        "QCheckBox { min-height: 44px; spacing: 12px; }"
        "QCheckBox::indicator { width: 32px; height: 32px; }"
        "QLineEdit, QAbstractSpinBox { min-height: 44px; }"
        "QComboBox { min-height: 40px; border: 1px solid #8c8c8c; border-radius: 2px; padding: 0px 6px; "
        "background: white; }"
        "QComboBox::drop-down { subcontrol-origin: padding; subcontrol-position: top right; width: 44px; "
        "border-left: 1px solid #8c8c8c; background: #e8e8e8; }"
        "QComboBox::down-arrow { image: url(:/resources/arrow-down.png); }"
        "QDateTimeEdit::drop-down { width: 44px; }"
        "QComboBox QAbstractItemView::item { min-height: 40px; }"
        // Spin boxes: minus on the left, plus on the right, each a finger wide.
        "QSpinBox, QDoubleSpinBox { padding-left: 48px; padding-right: 48px; }"
        "QSpinBox::up-button, QDoubleSpinBox::up-button { subcontrol-origin: border; "
        "subcontrol-position: center right; width: 44px; height: 42px; }"
        "QSpinBox::down-button, QDoubleSpinBox::down-button { subcontrol-origin: border; "
        "subcontrol-position: center left; width: 44px; height: 42px; }"
        "QSpinBox[buttonSymbols=\"NoButtons\"], QDoubleSpinBox[buttonSymbols=\"NoButtons\"] "
        "{ padding-left: 4px; padding-right: 4px; }"));
}
