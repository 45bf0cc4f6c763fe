#include "platform/PrinterPort.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QRegularExpression>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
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
QString sysError(int err) { return QString::fromLocal8Bit(std::strerror(err)); }
}

bool PrinterPort::write(const QString &port, const QByteArray &data, QString *error, int timeoutMs)
{
    const QString path = devicePath(port);
    auto fail = [error](const QString &why) {
        if (error)
            *error = why;
        return false;
    };
    if (path.isEmpty())
        return fail(QStringLiteral("no port"));
    // Non-blocking, so a printer that is switched off or out of paper cannot hold the station.
    const QByteArray native = QFile::encodeName(path);
    const int fd = ::open(native.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_NONBLOCK | O_CLOEXEC, 0644);
    if (fd < 0)
        return fail(sysError(errno));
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
            why = QStringLiteral("time-out");
            break;
        }
        pollfd p{fd, POLLOUT, 0};
        const int r = ::poll(&p, 1, int(left));
        if (r == 0) {
            why = QStringLiteral("time-out");
            break;
        }
        if (r < 0 && errno != EINTR) {
            why = sysError(errno);
            break;
        }
        if (r > 0 && (p.revents & (POLLERR | POLLHUP | POLLNVAL)) && !(p.revents & POLLOUT)) {
            why = QStringLiteral("port closed");
            break;
        }
    }
    if (::close(fd) != 0 && why.isEmpty())
        why = sysError(errno);
    if (!why.isEmpty())
        return fail(why);
    return true;
}
