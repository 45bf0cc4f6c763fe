#pragma once
// The two weight texts a label job prints, read back from its graphics: the large weight (size 18) and the small
// one (the layout's size, 8 by default), each found by drawing the candidate texts afresh.
#include "ZplImage.h"
#include "common/LabelPrint.h"

#include <QString>
#include <QStringList>

namespace TestSupport {
struct LabelWeights {
    bool ok = false;  // the job could be read
    QString large, small;
};

inline LabelWeights labelWeights(const QString &jobText, const QStringList &candidates, int smallSize = 8)
{
    LabelWeights out;
    const Zpl::Job job = Zpl::parse(jobText.trimmed());
    if (!job.ok)
        return out;
    out.ok = true;
    const int bytesPerRow = LabelBoxBytesPerRow(LabelBox::Short);
    auto drawn = [bytesPerRow](const QString &text, int size) {
        return TextToGraphicHex(LabelBoxWidth(LabelBox::Short), LabelGraphicHeight, QStringLiteral("굴림체"), size, true,
                                text, bytesPerRow);
    };
    for (const Zpl::Placement &p : job.placements) {
        const Zpl::Graphic g = job.graphics.value(p.name);
        if (g.bytesPerRow != bytesPerRow)
            continue;
        for (const QString &c : candidates) {
            if (out.large.isEmpty() && g.hex == drawn(c, 18))
                out.large = c;
            else if (out.small.isEmpty() && g.hex == drawn(c, smallSize))
                out.small = c;
        }
    }
    return out;
}
}
