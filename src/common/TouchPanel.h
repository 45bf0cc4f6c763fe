#pragma once
#include <QLabel>
#include <QMetaMethod>

// A panel that reacts to a touch like a button.
class TouchPanel : public QLabel {
    Q_OBJECT
public:
    using QLabel::QLabel;
    // True when the panel is a touch target (something answers its touch), false for a panel that only shows.
    bool isTouchTarget() const
    {
        return isSignalConnected(QMetaMethod::fromSignal(&TouchPanel::clicked))
            || isSignalConnected(QMetaMethod::fromSignal(&TouchPanel::pressed));
    }
Q_SIGNALS:
    void clicked();
    void pressed();
protected:
    void mousePressEvent(QMouseEvent *e) override
    {
        QLabel::mousePressEvent(e);
        Q_EMIT pressed();
    }
    void mouseReleaseEvent(QMouseEvent *e) override
    {
        QLabel::mouseReleaseEvent(e);
        Q_EMIT clicked();
    }
};
