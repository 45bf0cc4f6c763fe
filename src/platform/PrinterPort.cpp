#include "platform/PrinterPort.h"
#include "platform/Database.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QRegularExpression>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

QString PrinterPort::devicePath(const QString &port)
{
    static const QRegularExpression lpt(QStringLiteral("^LPT([1-9]):?$"), QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = lpt.match(port.trimmed());
    if (m.hasMatch())
        return QStringLiteral("/dev/usb/lp%1").arg(m.captured(1).toInt() - 1);
    return port;
}

namespace {
// A Korean first line, the system's own words under it.
QString sysError(int err)
{
    QString what;
    switch (err) {
    case ENXIO:
    case ENODEV: what = QStringLiteral("프린터가 연결되어 있지 않거나 받는 쪽이 없습니다."); break;
    case ENOENT:
    case ENOTDIR: what = QStringLiteral("프린터 포트가 없습니다."); break;
    case EACCES:
    case EPERM: what = QStringLiteral("프린터 포트에 쓸 권한이 없습니다."); break;
    case EBUSY: what = QStringLiteral("프린터 포트를 다른 프로그램이 쓰고 있습니다."); break;
    case EPIPE: what = QStringLiteral("프린터와의 연결이 끊어졌습니다."); break;
    default: what = QStringLiteral("프린터 포트에 쓸 수 없습니다."); break;
    }
    return what + QLatin1Char('\n') + QString::fromLocal8Bit(std::strerror(err));
}

const QString TimedOut = QStringLiteral("프린터가 정해진 시간 안에 받지 않았습니다 (time-out).");

bool isLpt(const QString &port) { return PrinterPort::devicePath(port) != port; }

bool zplName(const QString &path) { return path.endsWith(QLatin1String(".zpl"), Qt::CaseInsensitive); }

const QString NotAPrinter = QStringLiteral("프린터가 아닌 파일입니다 (LPTn, 장치, FIFO 또는 .zpl 파일만 됩니다)");

// What an open file is allowed to be: a device or FIFO, or a regular ".zpl" file with no other name (a hard link
// to another file would be written over through it).
bool fitsPort(const struct stat &st, const QString &path)
{
    if (S_ISCHR(st.st_mode) || S_ISFIFO(st.st_mode))
        return true;
    return S_ISREG(st.st_mode) && st.st_nlink == 1 && zplName(path);
}
}

bool PrinterPort::acceptable(const QString &port, QString *why)
{
    const QString path = devicePath(port);
    if (path.isEmpty()) {
        if (why)
            *why = QStringLiteral("no port");
        return false;
    }
    if (isLpt(port))
        return true;
    if (Db::isDatabaseFile(path)) {
        if (why)
            *why = Db::databaseFileText();
        return false;
    }
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0) {
        // A port that does not exist yet can only be a new ".zpl" file.
        if (zplName(path))
            return true;
        if (why)
            *why = errno == ENOENT ? NotAPrinter : sysError(errno);
        return false;
    }
    if (fitsPort(st, path))
        return true;
    if (why)
        *why = NotAPrinter;
    return false;
}

bool PrinterPort::write(const QString &port, const QByteArray &data, QString *error, int timeoutMs)
{
    const QString path = devicePath(port);
    auto fail = [error](const QString &why) {
        if (error)
            *error = why;
        return false;
    };
    QString refusal;
    if (!acceptable(port, &refusal))
        return fail(refusal);
    // Non-blocking, so a printer that is switched off or out of paper cannot hold the station. Only a ".zpl" file
    // is created, never through a symbolic link, and emptied only once the open file is known to be one (no
    // O_TRUNC: the check comes first).
    const QByteArray native = QFile::encodeName(path);
    const bool lpt = isLpt(port);
    int flags = O_WRONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY;
    if (!lpt && zplName(path))
        flags |= O_CREAT | O_NOFOLLOW;
    const int fd = ::open(native.constData(), flags, 0644);
    if (fd < 0)
        return fail(errno == ELOOP ? NotAPrinter : sysError(errno));
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !(lpt ? S_ISCHR(st.st_mode) : fitsPort(st, path))) {
        ::close(fd);
        return fail(NotAPrinter);
    }
    if (S_ISREG(st.st_mode) && ::ftruncate(fd, 0) != 0) {
        const QString e = sysError(errno);
        ::close(fd);
        return fail(e);
    }
    QDeadlineTimer deadline(timeoutMs);
    qsizetype done = 0;
    QString why;
    while (done < data.size()) {
        const ssize_t n = ::write(fd, data.constData() + done, size_t(data.size() - done));
        if (n > 0) {
            done += n;
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK) {
            why = sysError(errno);
            break;
        }
        const qint64 left = deadline.remainingTime();
        if (left == 0) {
            why = TimedOut;
            break;
        }
        pollfd p{fd, POLLOUT, 0};
        const int r = ::poll(&p, 1, int(left));
        if (r == 0) {
            why = TimedOut;
            break;
        }
        if (r < 0 && errno != EINTR) {
            why = sysError(errno);
            break;
        }
        if (r > 0 && (p.revents & (POLLERR | POLLHUP | POLLNVAL)) && !(p.revents & POLLOUT)) {
            why = QStringLiteral("프린터와의 연결이 끊어졌습니다.");
            break;
        }
    }
    if (::close(fd) != 0 && why.isEmpty())
        why = sysError(errno);
    if (!why.isEmpty())
        return fail(why);
    return true;
}
