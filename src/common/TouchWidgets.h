#pragma once
// The screens' own font and touch controls.
#include <QCheckBox>
#include <QFont>
#include <QPushButton>
#include <QRadioButton>
#include <QSize>
#include <QString>

// The smallest touch target: 15 mm on a 15-inch 1024x768 screen, for a gloved finger.
inline constexpr int TouchTarget = 50;
// The smallest text the screens show (pixels).
inline constexpr int SmallestText = 16;

// A check box that answers a touch anywhere on it (box, caption and the room around them), at least a touch
// target in size. Its box's size comes from ScreenFit::touchSize of its screen.
class TouchCheckBox : public QCheckBox {
    Q_OBJECT
public:
    explicit TouchCheckBox(const QString &text = QString(), QWidget *parent = nullptr) : QCheckBox(text, parent)
    {
        setMinimumSize(TouchTarget, TouchTarget);
    }
    explicit TouchCheckBox(QWidget *parent) : TouchCheckBox(QString(), parent) {}

protected:
    bool hitButton(const QPoint &pos) const override { return rect().contains(pos); }
};

// A radio button that answers a touch anywhere on it, at least a touch target in size.
class TouchRadioButton : public QRadioButton {
    Q_OBJECT
public:
    explicit TouchRadioButton(const QString &text = QString(), QWidget *parent = nullptr) : QRadioButton(text, parent)
    {
        setMinimumSize(TouchTarget, TouchTarget);
    }
    explicit TouchRadioButton(QWidget *parent) : TouchRadioButton(QString(), parent) {}

protected:
    bool hitButton(const QPoint &pos) const override { return rect().contains(pos); }
};

// The bold Korean monospace font the screens draw their texts in, at a pixel size.
inline QFont StationFont(int pixelSize)
{
    QFont f(QStringLiteral("NanumGothicCoding"));
    f.setBold(true);
    f.setPixelSize(pixelSize);
    return f;
}

// A push button found by its name, at least minimum in size, never the default button of its dialog.
inline QPushButton *TouchButton(QWidget *owner, const char *name, const QString &caption, QSize minimum)
{
    auto *b = new QPushButton(caption, owner);
    b->setObjectName(QLatin1String(name));
    b->setMinimumSize(minimum);
    b->setAutoDefault(false);
    return b;
}

// A touch button that leaves the focus where it is (on the scan or weight field).
inline QPushButton *NoFocusButton(QWidget *owner, const char *name, const QString &caption, QSize minimum)
{
    QPushButton *b = TouchButton(owner, name, caption, minimum);
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}
