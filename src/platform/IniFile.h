#pragma once
// Settings files (Kalvor.ini, CONFIG.INI): SimpleIni underneath, Korean section and key names, ASCII letters
// compared without case. A file that is not valid UTF-8 is taken as CP949 and written back in CP949.
#include <QString>
#include <QStringList>
#include <memory>

class IniFile {
public:
    explicit IniFile(const QString &path);
    ~IniFile();
    IniFile(const IniFile &) = delete;
    IniFile &operator=(const IniFile &) = delete;

    bool exists() const;            // the file was there when opened
    bool isCp949() const;           // the file was read as CP949
    const QString &path() const { return m_path; }

    QString readString(const QString &section, const QString &key, const QString &def = QString()) const;
    // An absent key or a value that is not an integer gives the default.
    int readInteger(const QString &section, const QString &key, int def) const;
    bool hasKey(const QString &section, const QString &key) const;
    QStringList sections() const;
    QStringList keys(const QString &section) const;

    void writeString(const QString &section, const QString &key, const QString &value);
    void writeInteger(const QString &section, const QString &key, int value);
    void eraseKey(const QString &section, const QString &key);
    // Writes the file back in the encoding it was read in (UTF-8 for a new file).
    bool save();

private:
    struct Impl;
    std::unique_ptr<Impl> d;
    QString m_path;
};
