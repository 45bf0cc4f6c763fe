#pragma once
// Writes that cannot reach the disk, without a full disk of the machine's own.
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <csignal>
#include <sys/mount.h>
#include <sys/resource.h>
#include <unistd.h>

// While it lives, a write of this process past `bytes` of a file fails with EFBIG (RLIMIT_FSIZE, with SIGXFSZ
// ignored), as a write on a full disk fails with ENOSPC. Keep it around the save alone.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &m_old);
        m_signal = std::signal(SIGXFSZ, SIG_IGN);
        const struct rlimit lim = {bytes, m_old.rlim_max};
        setrlimit(RLIMIT_FSIZE, &lim);
    }
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &m_old);
        std::signal(SIGXFSZ, m_signal);
    }
    FileSizeLimit(const FileSizeLimit &) = delete;
    FileSizeLimit &operator=(const FileSizeLimit &) = delete;

private:
    struct rlimit m_old = {};
    void (*m_signal)(int) = SIG_DFL;
};

// A tiny tmpfs on `dir` (root only), filled by full() up to its last byte: every write after fails with ENOSPC.
class TinyDisk {
public:
    explicit TinyDisk(const QString &dir) : m_dir(dir)
    {
        m_mounted = ::geteuid() == 0 && QDir().mkpath(dir)
                    && ::mount("tmpfs", QFile::encodeName(dir).constData(), "tmpfs", 0, "size=64k") == 0;
    }
    ~TinyDisk()
    {
        if (m_mounted)
            ::umount2(QFile::encodeName(m_dir).constData(), MNT_DETACH);
    }
    TinyDisk(const TinyDisk &) = delete;
    TinyDisk &operator=(const TinyDisk &) = delete;

    bool mounted() const { return m_mounted; }
    // Fills what is left with a file of its own.
    void full() const
    {
        QFile f(QDir(m_dir).filePath(QStringLiteral("filler")));
        if (!f.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
            return;
        const QByteArray block(512, 'x');
        while (f.write(block) == block.size()) {
        }
        const QByteArray byte(1, 'x');
        while (f.write(byte) == 1) {
        }
    }

private:
    QString m_dir;
    bool m_mounted = false;
};
