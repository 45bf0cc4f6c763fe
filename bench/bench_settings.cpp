// Time and peak memory of a Kalvor.ini at the settings-file bound (1 MiB) made of short lines: the station's real
// settings followed by blank lines, or by short keys. Each case runs in a child process of its own (this program
// again, with --case NAME FILE), which reports its own growth of resident memory (VmHWM less VmRSS at its start):
//   read   one IniFile read of the file and a key
//   start  the start-up check of the settings files and the data module's start-up keys, to the open database
//   save   one key written into the file
//
//   bench_settings
#include "app/Program.h"
#include "common/DMF.h"
#include "common/Paths.h"
#include "platform/IniFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cstdio>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace {
long statusKiB(const char *field)
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (f.open(QIODevice::ReadOnly))
        for (const QByteArray &line : f.readAll().split('\n'))
            if (line.startsWith(field))
                return line.mid(qsizetype(qstrlen(field))).trimmed().split(' ').value(0).toLong();
    return 0;
}

int runCase(const QString &name, const QString &path)
{
    const long baseKiB = statusKiB("VmRSS:");
    const QString dir = QFileInfo(path).absolutePath();
    QDir::setCurrent(dir);
    SetProgramDir(dir);
    QElapsedTimer t;
    t.start();
    QString outcome;
    if (name == QLatin1String("read")) {
        const IniFile ini(path);
        outcome = ini.unreadable() ? ini.readError()
                                   : QStringLiteral("LINE=") + ini.readString(QStringLiteral("작업라인"), QStringLiteral("LINE"));
    } else if (name == QLatin1String("start")) {
        outcome = UnreadableSettingsFile();
        if (outcome.isEmpty()) {
            TMPDM dm;
            outcome = QStringLiteral("DB NAME=") + DbName;
        }
    } else if (name == QLatin1String("save")) {
        IniFile ini(path);
        ini.writeString(QStringLiteral("자료다운"), QStringLiteral("날자"), QStringLiteral("20261212"));
        outcome = ini.save() ? QStringLiteral("saved") : QStringLiteral("refused");
    }
    const double ms = t.nsecsElapsed() / 1e6;
    std::printf("%8.0f ms %8.1f MiB  %s\n", ms, (statusKiB("VmHWM:") - baseKiB) / 1024.0, qPrintable(outcome));
    return 0;
}

bool runChild(const QStringList &args)
{
    QList<QByteArray> storage;
    std::vector<char *> argv;
    storage << QFile::encodeName(QCoreApplication::applicationFilePath());
    for (const QString &a : args)
        storage << a.toUtf8();
    for (QByteArray &s : storage)
        argv.push_back(s.data());
    argv.push_back(nullptr);
    std::fflush(stdout);
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0)
        return false;
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// The station's settings, then `pad` repeated up to just under the bound (room left for one more key).
QByteArray boundFile(const QByteArray &pad)
{
    QFile f(QStringLiteral(KALVOR_SOURCE_DIR "/resources/station/Kalvor.ini"));
    QByteArray out = f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("[작업라인]\nLINE=0\n");
    QByteArray tail;
    for (int i = 0; out.size() + tail.size() + pad.size() + 64 < IniFile::MaxBytes; ++i)
        tail += pad.contains('%') ? QByteArray(pad).replace('%', QByteArray::number(i)) : pad;
    return out + "\n[padding]\n" + tail;
}
}

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() == 4 && args[1] == QLatin1String("--case"))
        return runCase(args[2], args[3]);

    struct Shape {
        const char *name;
        QByteArray pad;
    };
    const Shape shapes[] = {{"blank lines", "\n"}, {"short keys", "k%=1\n"}};
    std::printf("%-12s %-6s %11s %12s  %s\n", "file", "case", "time", "peak growth", "outcome");
    for (const Shape &s : shapes) {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Kalvor.ini"));
        const QByteArray content = boundFile(s.pad);
        for (const char *c : {"read", "start", "save"}) {
            QFile f(path);
            if (!f.open(QIODevice::WriteOnly) || f.write(content) != content.size())
                return 1;
            f.close();
            QFile::remove(dir.filePath(QStringLiteral("kalvor.db")));
            std::printf("%-12s %-6s ", s.name, c);
            if (!runChild({QStringLiteral("--case"), QString::fromLatin1(c), path}))
                std::printf("failed\n");
        }
    }
    return 0;
}
