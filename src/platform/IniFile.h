#pragma once
// Settings files (Kalvor.ini, CONFIG.INI, tmax.env): Korean section and key names, ASCII letters compared without
// case. A file is read whole or not at all: a file that cannot be read, is no regular file (a link counts as its
// target), is larger than MaxBytes, is UTF-16, holds a NUL byte, a line that is not wholly blank, a comment (; #),
// [section] or name=value, or a U+FEFF in a name or value is unreadable, and its settings are not used. Lines end
// with LF, CR LF, a lone CR or CR CR LF. Each line is decoded on its own: a file is CP949 when more of its lines are
// valid only in CP949 than only in UTF-8 (a line valid in both says nothing), else UTF-8, so a stray byte costs its
// own line only. A save changes only the lines of the keys written (in the file's encoding and line end) and
// replaces the file whole, only once every byte of it reached the disk.
//
// The file is held as its bytes and a small entry per section and key line; blank and comment lines cost nothing
// beyond their bytes.
#include <QString>
#include <QStringList>
#include <memory>

class IniFile {
public:
    static constexpr qint64 MaxBytes = 1024 * 1024;

    explicit IniFile(const QString &path);
    ~IniFile();
    IniFile(const IniFile &) = delete;
    IniFile &operator=(const IniFile &) = delete;

    bool exists() const;            // the file was there and was read when opened
    // The path exists but could not be read whole (no read permission, a folder of that name, a line it cannot
    // take ...): its settings are not known, so save() never writes over it.
    bool unreadable() const;
    QString readError() const;      // why it could not be read, naming the line (empty when read or missing)
    bool isCp949() const;           // the file is CP949
    const QString &path() const { return m_path; }

    QString readString(const QString &section, const QString &key, const QString &def = QString()) const;
    // An absent key or a value that is not an integer gives the default.
    int readInteger(const QString &section, const QString &key, int def) const;
    // As readInteger, for a number that must lie in min..max: a value outside is refused (false, *value = def)
    // with *error naming the file, the key and the range; never wrapped or cut to the range.
    bool readIntegerInRange(const QString &section, const QString &key, int def, int min, int max, int *value,
                            QString *error = nullptr) const;
    bool hasKey(const QString &section, const QString &key) const;
    QStringList sections() const;
    QStringList keys(const QString &section) const;

    void writeString(const QString &section, const QString &key, const QString &value);
    void writeInteger(const QString &section, const QString &key, int value);
    void eraseKey(const QString &section, const QString &key);
    // Writes the keys set since the file was read into the file as it is now, in its encoding (UTF-8 for a new
    // file, created readable by its owner only, since Kalvor.ini holds the database password); the file is
    // replaced whole (through a link, its target). Refused, the file left as it was, when the file (now) is
    // unreadable, a value has no form in the file's CP949, the file would pass MaxBytes, the result would be taken
    // for the other encoding and a line of it would then read otherwise, or a write or the flush to the disk fails
    // (a full disk): saveError() says why.
    bool save();
    QString saveError() const;      // why the last save was refused (empty after a save that wrote)

    // The first settings file of the list that exists but cannot be read, as "path: reason"; empty when none.
    static QString firstUnreadable(const QStringList &paths);

private:
    struct Impl;
    std::unique_ptr<Impl> d;
    QString m_path;
};
