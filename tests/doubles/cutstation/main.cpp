// A second domestic cutting station for the concurrency tests: the station screen of the program, started the way
// a station starts (Kalvor.ini of the working directory: database, line, switches; CONFIG.INI and the scale port
// of the program folder), working on its own connection.
//
//   cutstation --dir DIR --user ID --weight TEXT --pieces N
//
// DIR holds Kalvor.ini and CONFIG.INI and is the working directory. The station is logged in as ID for plant 1859.
// Once its screen is up and its first order selected it prints "READY". Then, N times: it waits (up to 20 s) until
// the weight field shows TEXT (the scale on its port streams it) and presses "저장/라벨지". Every message box
// answers by itself; at the end each of their lines is printed as "SHOWN <line>", then "DONE <presses>".
#include "common/DMF.h"
#include "common/Dialogs.h"
#include "common/GradBtn.h"
#include "common/Paths.h"
#include "cutting/Soldier_Piece.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDeadlineTimer>
#include <QDir>
#include <QLineEdit>
#include <QThread>
#include <cstdio>
#include <functional>

namespace {
bool waitFor(const std::function<bool()> &done, int ms)
{
    QDeadlineTimer deadline(ms);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(2);
    }
    return true;
}

void say(const QString &line)
{
    std::printf("%s\n", line.toUtf8().constData());
    std::fflush(stdout);
}
}

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QCommandLineParser p;
    p.addOption({QStringLiteral("dir"), QStringLiteral("station folder"), QStringLiteral("dir")});
    p.addOption({QStringLiteral("user"), QStringLiteral("user id"), QStringLiteral("id")});
    p.addOption({QStringLiteral("weight"), QStringLiteral("weight to save"), QStringLiteral("text")});
    p.addOption({QStringLiteral("pieces"), QStringLiteral("presses"), QStringLiteral("n")});
    p.process(app);
    const QString dir = p.value(QStringLiteral("dir"));
    if (dir.isEmpty() || !QDir::setCurrent(dir)) {
        say(QStringLiteral("ERROR no station folder"));
        return 2;
    }
    SetProgramDir(dir);
    DialogScript::start();
    TMPDM dm;
    MPDM = &dm;
    Coop = QStringLiteral("1859");
    UserId = p.value(QStringLiteral("user"));
    LoginOk = true;
    ScreenMode = 1;

    TfrmSoldier_Piece f;
    f.resize(1024, 700);
    f.show();
    if (!waitFor([&f] { return f.Order.mp_no > 0; }, 20000)) {
        say(QStringLiteral("ERROR no order selected"));
        return 3;
    }
    say(QStringLiteral("READY"));
    const QString weight = p.value(QStringLiteral("weight"));
    const int pieces = p.value(QStringLiteral("pieces")).toInt();
    int presses = 0;
    for (int i = 0; i < pieces; ++i) {
        if (!waitFor([&] { return f.edtWt->text() == weight; }, 20000))
            break;
        f.btnSavePrint->click();
        ++presses;
    }
    for (const QString &line : DialogScript::shownLines())
        say(QStringLiteral("SHOWN ") + line);
    say(QStringLiteral("DONE %1").arg(presses));
    DialogScript::answer(QStringLiteral("1"));
    f.close();
    MPDM = nullptr;
    return 0;
}
