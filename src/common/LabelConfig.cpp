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

TLabelPos readPos(const IniFile &ini, const char *section, TLabelPos def)
{
    const QString s = QString::fromUtf8(section);
    return {ini.readInteger(s, QStringLiteral("X"), def.X), ini.readInteger(s, QStringLiteral("Y"), def.Y)};
}
}

const LabelPosKey *EditableLabelPositions(int *count)
{
    if (count)
        *count = int(std::size(kEditable));
    return kEditable;
}

QString ConfigIniPath() { return QDir(ProgramDir()).filePath(QStringLiteral("CONFIG.INI")); }

void LoadLabelConfig()
{
    const IniFile ini(ConfigIniPath());
    const IPMInfo def;
    IPMInfo r;
    for (const LabelPosKey &k : kEditable)
        r.*k.pos = readPos(ini, k.section, def.*k.pos);
    r.Deboning = readPos(ini, "발골", def.Deboning);
    r.Use2of5 = ini.readString(QStringLiteral("2of5"), QStringLiteral("USE"), def.Use2of5);
    r.BarValue = ini.readString(QStringLiteral("2of5"), QStringLiteral("BAR_VALUE"), def.BarValue);
    const QString w = QStringLiteral("중량이동거리");
    r.WeightShift = ini.readInteger(w, QStringLiteral("L"), def.WeightShift);
    r.FSize = ini.readInteger(w, QStringLiteral("FSIZE"), def.FSize);
    r.LSize = ini.readInteger(w, QStringLiteral("LSIZE"), def.LSize);
    r.YSize = ini.readInteger(w, QStringLiteral("YSIZE"), def.YSize);
    r.LptPort = ini.readString(QStringLiteral("LPT"), QStringLiteral("USE"), def.LptPort);
    LabelInfo = r;
}

bool SaveLabelConfig()
{
    IniFile ini(ConfigIniPath());
    for (const LabelPosKey &k : kEditable) {
        const QString s = QString::fromUtf8(k.section);
        ini.writeInteger(s, QStringLiteral("X"), (LabelInfo.*k.pos).X);
        ini.writeInteger(s, QStringLiteral("Y"), (LabelInfo.*k.pos).Y);
    }
    return ini.save();
}
