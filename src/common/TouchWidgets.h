#pragma once
// The screens' own font and touch buttons.
#include <QFont>
#include <QPushButton>
#include <QSize>
#include <QString>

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
