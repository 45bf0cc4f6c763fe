#pragma once
#include <QLabel>

// A panel that reacts to a touch like a button.
class TouchPanel : public QLabel {
    Q_OBJECT
public:
    using QLabel::QLabel;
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
