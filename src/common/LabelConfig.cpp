/*
 * Reads and writes the label layout in CONFIG.INI. The kEditable table pairs each section name
 * with a member pointer into IPMInfo, so loading, saving and EditableLabelPositions all walk the
 * same 14 positions in the same order. LoadLabelConfig builds a fresh IPMInfo from its defaults
 * before replacing LabelInfo. SaveLabelConfig writes only the X and Y of those positions.
 */
#include "common/LabelConfig.h"
#include "common/Paths.h"
#include "platform/IniFile.h"

#include <QDir>

namespace {
const LabelPosKey kEditable[] = {
    {"제품명", &IPMInfo::ProductName},   {"부위및등급", &IPMInfo::PartGrade}, {"내용량", &IPMInfo::NetWeight},
    {"제조일", &IPMInfo::MakeDate},      {"유통기간", &IPMInfo::Storage},     {"식별번호", &IPMInfo::IdentNo},
    {"원산지", &IPMInfo::Origin},        {"라벨번호", &IPMInfo::LabelNo},     {"사업자번호", &IPMInfo::BizNo},
    {"바코드왼쪽", &IPMInfo::BarcodeSide}, {"바코드윗쪽", &IPMInfo::BarcodeTop}, {"개체바코드", &IPMInfo::TraceBarcode},
    {"도축장명", &IPMInfo::TraceNames},  {"전체이동", &IPMInfo::TotalMove},
};

// Reads one number within what a ZPL printer takes; a value outside is refused (the default kept) and the first
// such refusal is kept in *error.
int readDots(const IniFile &ini, const QString &section, const QString &key, int def, int min, int max, QString *error)
{
    int v = def;
    QString why;
    // Once *error is set, later refusals are dropped, so only the first reason is kept; error is
    // dereferenced and must not be null.
    if (!ini.readIntegerInRange(section, key, def, min, max, &v, &why) && error->isEmpty())
        *error = why;
    return v;
}

TLabelPos readPos(const IniFile &ini, const char *section, TLabelPos def, int min, QString *error)
{
    const QString s = QString::fromUtf8(section);
    // X and Y share the caller's lower bound, and the upper bound is always LabelMaxDots.
    return {readDots(ini, s, QStringLiteral("X"), def.X, min, LabelMaxDots, error),
            readDots(ini, s, QStringLiteral("Y"), def.Y, min, LabelMaxDots, error)};
}
}

const LabelPosKey *EditableLabelPositions(int *count)
{
    // count may be null when only the table is wanted.
    if (count)
        *count = int(std::size(kEditable));
    return kEditable;
}

QString ConfigIniPath() { return QDir(ProgramDir()).filePath(QStringLiteral("CONFIG.INI")); }

void LoadLabelConfig()
{
    const IniFile ini(ConfigIniPath());
    const IPMInfo def;
    // r starts from the defaults, so a key missing from the file keeps its default.
    IPMInfo r;
    QString error;
    // A position lies on the label; the overall shift may move it either way.
    for (const LabelPosKey &k : kEditable)
        r.*k.pos = readPos(ini, k.section, def.*k.pos, k.pos == &IPMInfo::TotalMove ? -LabelMaxDots : 0, &error);
    r.Deboning = readPos(ini, "발골", def.Deboning, 0, &error);
    r.Use2of5 = ini.readString(QStringLiteral("2of5"), QStringLiteral("USE"), def.Use2of5);
    r.BarValue = ini.readString(QStringLiteral("2of5"), QStringLiteral("BAR_VALUE"), def.BarValue);
    const QString w = QStringLiteral("중량이동거리");
    r.WeightShift = readDots(ini, w, QStringLiteral("L"), def.WeightShift, -LabelMaxDots, LabelMaxDots, &error);
    r.FSize = readDots(ini, w, QStringLiteral("FSIZE"), def.FSize, 1, LabelMaxFontSize, &error);
    r.LSize = readDots(ini, w, QStringLiteral("LSIZE"), def.LSize, -LabelMaxDots, LabelMaxDots, &error);
    r.YSize = readDots(ini, w, QStringLiteral("YSIZE"), def.YSize, -LabelMaxDots, LabelMaxDots, &error);
    r.LptPort = ini.readString(QStringLiteral("LPT"), QStringLiteral("USE"), def.LptPort);
    // LabelInfo and LabelConfigError are replaced together, so a read with no refusal clears an
    // earlier error.
    LabelInfo = r;
    LabelConfigError = error;
}

bool SaveLabelConfig(QString *error)
{
    // Deboning, the barcode setting, the weight offsets and the port are not written here.
    IniFile ini(ConfigIniPath());
    for (const LabelPosKey &k : kEditable) {
        const QString s = QString::fromUtf8(k.section);
        ini.writeInteger(s, QStringLiteral("X"), (LabelInfo.*k.pos).X);
        ini.writeInteger(s, QStringLiteral("Y"), (LabelInfo.*k.pos).Y);
    }
    if (ini.save())
        return true;
    if (error)
        *error = ini.saveError();
    return false;
}
