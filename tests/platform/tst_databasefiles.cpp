// The SQLite database's files are opened by SQLite alone. A process's record locks on a file go away when it closes
// any descriptor of that file; another program on the same database then takes itself for the last one and deletes
// the journal under the station, whose later saves are lost. Browsing the database's folder or choosing one of its
// files must leave the station's saves and another program's all in place.
#include "TestSupport.h"
#include "common/DMF.h"
#include "common/Dialogs.h"
#include "common/OpenFileDialog.h"
#include "packing/ReplayLines.h"
#include "platform/Database.h"
#include "platform/PrinterPort.h"
#include "platform/SheetReader.h"

#include <QProcess>
#include <QSqlQuery>
#include <QTreeView>
#include <QtTest>

#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
const QString kFilter = QStringLiteral("Excel files (*.xls *.xlsx)");

// Started again as another program on the same file: one save, then the close a last program makes (a checkpoint,
// and the journal deleted when no other program holds the file).
int outsideSave(const char *file, const char *tag)
{
    sqlite3 *db = nullptr;
    if (sqlite3_open_v2(file, &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return 2;
    }
    sqlite3_busy_timeout(db, 10000);
    sqlite3_stmt *st = nullptr;
    bool saved = sqlite3_prepare_v2(db, "INSERT INTO probe (tag) VALUES (?1)", -1, &st, nullptr) == SQLITE_OK;
    saved = saved && sqlite3_bind_text(st, 1, tag, -1, SQLITE_TRANSIENT) == SQLITE_OK
            && sqlite3_step(st) == SQLITE_DONE;
    sqlite3_finalize(st);
    return sqlite3_close(db) == SQLITE_OK && saved ? 0 : 1;
}

QString runOutsideSave(const QString &file, const QString &tag)
{
    QProcess p;
    p.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--outside-save"), file, tag});
    if (!p.waitForFinished(30000))
        return QStringLiteral("the other program did not end");
    return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0
               ? QString()
               : QStringLiteral("the other program failed (%1)").arg(p.exitCode());
}

bool stationSave(const QString &tag)
{
    QSqlQuery q(Db::connection());
    q.prepare(QStringLiteral("INSERT INTO probe (tag) VALUES (:tag)"));
    q.bindValue(QStringLiteral(":tag"), tag);
    return q.exec();
}

ino_t inodeOf(const QString &path)
{
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_ino : 0;
}

enum class Touch { Dialog, SheetReader, SheetLink, ReplayFile };
}
Q_DECLARE_METATYPE(Touch)

class TestDatabaseFiles : public QObject {
    Q_OBJECT
    QTemporaryDir folder;

    QString file(const QString &name) const { return folder.filePath(name); }
    QString dbFile() const { return file(QStringLiteral("kalvor.db")); }

    bool openStation()
    {
        QString why;
        if (!Db::open(DbSettings{dbFile(), QString(), QString(), QString()}, &why)) {
            qWarning() << why;
            return false;
        }
        return true;
    }

    // What the station shows when it touches the database's file in the row's way (empty: nothing to tell).
    QString touch(Touch how)
    {
        switch (how) {
        case Touch::Dialog: {
            // Shown on the database's folder until the files' kinds have come in, as an operator looks for a sheet.
            DialogScript::act([](QDialog *d) {
                auto *tree = d->findChild<QTreeView *>(QStringLiteral("treeView"));
                if (tree)
                    (void)QTest::qWaitFor(
                        [tree] {
                            const QAbstractItemModel *m = tree->model();
                            return m->rowCount(tree->rootIndex()) == 1
                                   && !m->index(0, 2, tree->rootIndex()).data().toString().isEmpty();
                        },
                        5000);
                QTest::qWait(300);
                d->reject();
            });
            QString chosen;
            OpenFileDialog(nullptr, QStringLiteral("Excel File 열기"), kFilter, folder.path(), chosen);
            return QString();
        }
        case Touch::SheetReader:
        case Touch::SheetLink: {
            SheetFailure why;
            const QString path = how == Touch::SheetReader ? dbFile() : file(QStringLiteral("매입.xlsx"));
            if (how == Touch::SheetLink)
                QFile::link(dbFile(), path);
            const bool read = SheetReader::open(path, &why) != nullptr;
            return read ? QStringLiteral("read") : why.message;
        }
        case Touch::ReplayFile: {
            QList<ReplayEntry> entries;
            QString line1, line2;
            ReadReplayFile(file(QStringLiteral("sub/../kalvor.db")), entries, line1, line2);
            return line1;
        }
        }
        return QString();
    }

private Q_SLOTS:
    void init() { KALVOR_TEST_INIT(); }
    void cleanup()
    {
        Db::close();
        QDir(file(QStringLiteral("sub"))).removeRecursively();
        for (const QString &name : QDir(folder.path()).entryList(QDir::Files | QDir::System | QDir::Hidden))
            QFile::remove(file(name));
    }

    // Between two saves of the station, another program saves on the same file. Every save of both stays, the
    // station's journal is the one it began with, and the file is sound.
    void everySaveStays_data()
    {
        QTest::addColumn<Touch>("how");
        QTest::addColumn<QString>("told");
        QTest::newRow("the open-file dialog shown on the database's folder") << Touch::Dialog << QString();
        const QString refused = Db::databaseFileText();
        QTest::newRow("the sheet reader asked for kalvor.db") << Touch::SheetReader << refused;
        QTest::newRow("the sheet reader asked for a sheet that links to kalvor.db") << Touch::SheetLink << refused;
        QTest::newRow("the barcode file reader asked for kalvor.db by another path") << Touch::ReplayFile << refused;
    }
    void everySaveStays()
    {
        QFETCH(Touch, how);
        QFETCH(QString, told);
        TestSupport::writeFile(file(QStringLiteral("2026-12 매입.xlsx")), "x");
        QVERIFY(QDir(folder.path()).mkpath(QStringLiteral("sub")));
        QVERIFY(openStation());
        QVERIFY(TestSupport::exec(QStringLiteral("CREATE TABLE probe (n INTEGER PRIMARY KEY, tag TEXT NOT NULL)")));
        QVERIFY(stationSave(QStringLiteral("before")));
        const ino_t wal = inodeOf(file(QStringLiteral("kalvor.db-wal")));
        QVERIFY(wal != 0);

        const QString shown = touch(how);
        QCOMPARE(runOutsideSave(dbFile(), QStringLiteral("outside1")), QString());
        QVERIFY(stationSave(QStringLiteral("after")));
        QCOMPARE(runOutsideSave(dbFile(), QStringLiteral("outside2")), QString());
        QCOMPARE(inodeOf(file(QStringLiteral("kalvor.db-wal"))), wal);
        Db::close();

        QVERIFY(openStation());
        QCOMPARE(TestSupport::rows(QStringLiteral("SELECT tag FROM probe ORDER BY n")),
                 (QStringList{"before", "outside1", "after", "outside2"}));
        QCOMPARE(TestSupport::rows(QStringLiteral("PRAGMA integrity_check")), QStringList{"ok"});
        QCOMPARE(shown, told);
    }

    // A file is known by itself, not by the path that names it; a journal's name counts while it is absent.
    void knowsTheFiles_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("own");
        QTest::newRow("the database") << QStringLiteral("kalvor.db") << true;
        QTest::newRow("its -wal") << QStringLiteral("kalvor.db-wal") << true;
        QTest::newRow("its -shm") << QStringLiteral("kalvor.db-shm") << true;
        QTest::newRow("its -journal, absent") << QStringLiteral("kalvor.db-journal") << true;
        QTest::newRow("by way of another folder") << QStringLiteral("sub/../kalvor.db") << true;
        QTest::newRow("a link named as a sheet") << QStringLiteral("link.xlsx") << true;
        QTest::newRow("a second name of the file") << QStringLiteral("hard.xls") << true;
        QTest::newRow("a link to the absent -journal") << QStringLiteral("journal.xlsx") << true;
        QTest::newRow("a copy") << QStringLiteral("copy.db") << false;
        QTest::newRow("a -wal of that name in another folder") << QStringLiteral("sub/kalvor.db-wal") << false;
        QTest::newRow("a longer name") << QStringLiteral("kalvor.db-walx") << false;
    }
    void knowsTheFiles()
    {
        QFETCH(QString, path);
        QFETCH(bool, own);
        QVERIFY(openStation());
        QVERIFY(TestSupport::exec(QStringLiteral("CREATE TABLE probe (n INTEGER PRIMARY KEY, tag TEXT NOT NULL)")));
        QVERIFY(QDir(folder.path()).mkpath(QStringLiteral("sub")));
        QVERIFY(QFile::link(dbFile(), file(QStringLiteral("link.xlsx"))));
        const QByteArray hard = QFile::encodeName(file(QStringLiteral("hard.xls")));
        QVERIFY(::link(QFile::encodeName(dbFile()).constData(), hard.constData()) == 0);
        QVERIFY(QFile::link(file(QStringLiteral("kalvor.db-journal")), file(QStringLiteral("journal.xlsx"))));
        QVERIFY(QFile::copy(dbFile(), file(QStringLiteral("copy.db"))));
        TestSupport::writeFile(file(QStringLiteral("sub/kalvor.db-wal")), "x");
        TestSupport::writeFile(file(QStringLiteral("kalvor.db-walx")), "x");

        QCOMPARE(Db::isDatabaseFile(file(path)), own);
        // The label printer's port refuses them whatever their name.
        if (own) {
            QString why;
            QVERIFY(!PrinterPort::acceptable(file(path), &why));
            QCOMPARE(why, Db::databaseFileText());
        }
    }
};

int main(int argc, char **argv)
{
    if (argc == 4 && qstrcmp(argv[1], "--outside-save") == 0)
        return outsideSave(argv[2], argv[3]);
    QTemporaryDir dir;
    QDir(dir.path()).mkdir(QStringLiteral("operator"));
    qputenv("HOME", QDir(dir.path()).filePath(QStringLiteral("operator")).toLocal8Bit());
    TestSupport::useStationScreen(dir.path());
    QApplication app(argc, argv);
    QTEST_SET_MAIN_SOURCE_PATH
    TestDatabaseFiles t;
    return QTest::qExec(&t, argc, argv);
}
#include "tst_databasefiles.moc"
