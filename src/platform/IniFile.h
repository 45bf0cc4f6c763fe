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

    bool exists() const;            // the file was there and was read when opened
    // The path exists but could not be read (no read permission, a folder of that name): its settings are not
    // known, so save() never writes over it.
    bool unreadable() const;
    QString readError() const;      // why it could not be read (empty when it was read or is missing)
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
    // Writes the file back in the encoding it was read in (UTF-8 for a new file, created readable by its owner
    // only, since Kalvor.ini holds the database password). Refused for an unreadable file.
    bool save();

    // The first settings file of the list that exists but cannot be read, as "path: reason"; empty when none.
    static QString firstUnreadable(const QStringList &paths);

private:
    struct Impl;
    std::unique_ptr<Impl> d;
    QString m_path;
};
