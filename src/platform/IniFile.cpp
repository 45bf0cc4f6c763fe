#include "platform/IniFile.h"
#include "platform/TextCodec.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <SimpleIni.h>

struct IniFile::Impl {
    CSimpleIniA ini{true /*utf8*/, false /*multi key*/, false /*multi line*/};
    Impl() { ini.SetSpaces(false); }
    bool existed = false;
    bool cp949 = false;
    QString readError;  // set when the path exists but could not be read
};

IniFile::IniFile(const QString &path) : d(std::make_unique<Impl>()), m_path(path)
{
    const QFileInfo info(path);
    if (!info.exists())
        return;
    if (info.isDir()) {
        d->readError = QStringLiteral("같은 이름의 폴더가 있습니다.");
        return;
    }
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        d->readError = f.error() == QFileDevice::PermissionsError ? QStringLiteral("읽기 권한이 없습니다.")
                                                                  : f.errorString();
        return;
    }
    QByteArray raw = f.readAll();
    if (f.error() != QFileDevice::NoError) {
        d->readError = f.errorString();
        return;
    }
    d->existed = true;
    QByteArray utf8;
    if (TextCodec::isValidUtf8(raw)) {
        utf8 = raw;
    } else {
        d->cp949 = true;
        utf8 = TextCodec::cp949ToUtf8(raw);
    }
    d->ini.LoadData(utf8.constData(), size_t(utf8.size()));
}

IniFile::~IniFile() = default;

bool IniFile::exists() const { return d->existed; }
bool IniFile::unreadable() const { return !d->readError.isEmpty(); }
QString IniFile::readError() const { return d->readError; }

QString IniFile::firstUnreadable(const QStringList &paths)
{
    for (const QString &p : paths) {
        const IniFile ini(p);
        if (ini.unreadable())
            return p + QStringLiteral(": ") + ini.readError();
    }
    return QString();
}
bool IniFile::isCp949() const { return d->cp949; }

QString IniFile::readString(const QString &section, const QString &key, const QString &def) const
{
    const QByteArray s = section.toUtf8(), k = key.toUtf8();
    const char *v = d->ini.GetValue(s.constData(), k.constData(), nullptr);
    return v ? QString::fromUtf8(v) : def;
}

int IniFile::readInteger(const QString &section, const QString &key, int def) const
{
    if (!hasKey(section, key))
        return def;
    bool ok = false;
    const QString v = readString(section, key).trimmed();
    int n = v.toInt(&ok);
    if (!ok && v.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
        n = v.mid(2).toInt(&ok, 16);
    return ok ? n : def;
}

bool IniFile::hasKey(const QString &section, const QString &key) const
{
    const QByteArray s = section.toUtf8(), k = key.toUtf8();
    return d->ini.GetValue(s.constData(), k.constData(), nullptr) != nullptr;
}

QStringList IniFile::sections() const
{
    CSimpleIniA::TNamesDepend names;
    d->ini.GetAllSections(names);
    names.sort(CSimpleIniA::Entry::LoadOrder());
    QStringList out;
    for (const auto &n : names)
        out << QString::fromUtf8(n.pItem);
    return out;
}

QStringList IniFile::keys(const QString &section) const
{
    CSimpleIniA::TNamesDepend names;
    const QByteArray s = section.toUtf8();
    d->ini.GetAllKeys(s.constData(), names);
    names.sort(CSimpleIniA::Entry::LoadOrder());
    QStringList out;
    for (const auto &n : names)
        out << QString::fromUtf8(n.pItem);
    return out;
}

void IniFile::writeString(const QString &section, const QString &key, const QString &value)
{
    const QByteArray s = section.toUtf8(), k = key.toUtf8(), v = value.toUtf8();
    d->ini.SetValue(s.constData(), k.constData(), v.constData());
}

void IniFile::writeInteger(const QString &section, const QString &key, int value)
{
    writeString(section, key, QString::number(value));
}

void IniFile::eraseKey(const QString &section, const QString &key)
{
    const QByteArray s = section.toUtf8(), k = key.toUtf8();
    d->ini.Delete(s.constData(), k.constData(), true);
}

bool IniFile::save()
{
    // A file whose settings could not be read is never replaced by what little this object holds.
    if (unreadable())
        return false;
    std::string out;
    if (d->ini.Save(out, false) < 0)
        return false;
    QByteArray data(out.data(), qsizetype(out.size()));
    if (d->cp949)
        data = TextCodec::utf8ToCp949(data);
    QSaveFile f(m_path);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    // A new file is readable by its owner only; an existing one keeps its permissions.
    if (!d->existed && !f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        return false;
    f.write(data);
    if (!f.commit())
        return false;
    d->existed = true;
    return true;
}
