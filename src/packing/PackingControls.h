#pragma once
// Touch controls the packing and shipping screens build alike.
#include "common/CalcF.h"
#include "common/TouchPanel.h"
#include "common/TouchWidgets.h"

#include <QCheckBox>
#include <QPushButton>

namespace PackingControls {
inline constexpr int Touch = TouchTarget;  // touch height of the controls

// A push button that never takes the focus from the barcode field.
inline QPushButton *button(QWidget *owner, const char *name, const QString &caption, int minWidth = 60)
{
    return NoFocusButton(owner, name, caption, QSize(minWidth, Touch));
}

// A check box that never takes the focus from the barcode field.
inline QCheckBox *check(QWidget *owner, const char *name, const QString &caption)
{
    auto *c = new TouchCheckBox(caption, owner);
    c->setObjectName(QLatin1String(name));
    c->setFocusPolicy(Qt::NoFocus);
    return c;
}

// A touch panel: raised (a caption that acts as a button) or sunken (a value).
inline TouchPanel *panel(QWidget *owner, const char *name, const QString &text, bool raised, int minWidth = 0)
{
    auto *p = new TouchPanel(text, owner);
    p->setObjectName(QLatin1String(name));
    p->setAlignment(Qt::AlignCenter);
    p->setMinimumSize(minWidth, Touch);
    p->setFrameShape(QFrame::Panel);
    p->setFrameShadow(raised ? QFrame::Raised : QFrame::Sunken);
    p->setStyleSheet(raised ? QStringLiteral("background: #dfe6ef;") : QStringLiteral("background: white;"));
    return p;
}

// The keypad's answer into a field; a cancelled or empty answer leaves the field as it is.
template <typename Field>
void keypadInto(QWidget *owner, Field *field)
{
    const QString r = RunKeypad(owner);
    if (!r.isEmpty() && r != QLatin1String("Cancel"))
        field->setText(r);
}
}
