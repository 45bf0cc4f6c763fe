#pragma once
// Runs a piece of a test under a memory bound, in a child process of its own.
#include <QFile>
#include <cstdio>
#include <functional>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

// Runs `read` in a child process whose heap may grow by at most extraMiB; true when it ran to its end and said
// yes. A reader that needs more dies of it (std::bad_alloc), as the station would.
inline bool withinMemory(qint64 extraMiB, const std::function<bool()> &read)
{
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        qint64 dataKiB = 0;
        QFile status(QStringLiteral("/proc/self/status"));
        if (status.open(QIODevice::ReadOnly))
            for (const QByteArray &line : status.readAll().split('\n'))
                if (line.startsWith("VmData:"))
                    dataKiB = line.mid(7).trimmed().split(' ').value(0).toLongLong();
        const rlim_t bound = rlim_t(dataKiB * 1024 + extraMiB * 1024 * 1024);
        struct rlimit lim = {bound, bound};
        setrlimit(RLIMIT_DATA, &lim);
        // Ends here whatever happens: the test library, left to catch the exception, would wait in the child for
        // its watchdog thread, which the fork did not copy.
        try {
            _exit(read() ? 0 : 1);
        } catch (...) {
            _exit(2);
        }
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}
