// The settings screen through its widgets, on both engines: Kalvor.ini beside the program and plnttopitem.
#include "TestSupport.h"
#include "common/DMF.h"
#include "common/Dialogs.h"
#include "common/Paths.h"
#include "common/SetupF.h"
#include "platform/Database.h"
#include "platform/IniFile.h"
#include "platform/TextCodec.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

namespace {
// What the screen showed, read inside the dialog and compared after it closed.
struct Shown {
    QStringList ports;      // 5 scale fields, then 5 tag-reader fields
    QStringList database;   // DB Name, DB Alias, USER, PASS
    // One character per box, 'Y' for ticked, taken from General[0..4] or Soldier[0..4] in index
    // order, so it compares directly with row(), which joins a row's five sub_item columns in that
    // same order.
    QString general, soldier;  // "YNYYY"
    // Each five follow the spin-box order in read(): Nation, item_cd, weg_item, weg_div,
    // butcher_nm, matching the keys of the two carton sections in Kalvor.ini.
    QList<int> carton;      // 5 Australian, then 5 New Zealand fields
};

// Takes the snapshot while the dialog is still open, because the tests compare it after the screen
// has closed. The order of every list comes from the initializer lists below, and the tests
// compare them against literal lists in that same order.
Shown read(TfrmSetupF *f)
{
    Shown s;
    for (QComboBox *c : {f->cb_port_wt, f->cb_speed_wt, f->cb_data_bit_wt, f->cb_parity_bit_wt, f->cb_stop_bit_wt,
                         f->cb_port_pt, f->cb_speed_pt, f->cb_data_bit_pt, f->cb_parity_bit_pt, f->cb_stop_bit_pt})
        s.ports << c->currentText();
    for (QLineEdit *e : {f->edtDbNm, f->edtDbAliasNm, f->edtDbUser, f->edtDbPass})
        s.database << e->text();
    for (int i = 0; i < 5; ++i) {
        // The loop indexes both arrays up to four, so General and Soldier must each hold at least
        // five boxes.
        s.general += f->General[size_t(i)]->isChecked() ? QLatin1Char('Y') : QLatin1Char('N');
        s.soldier += f->Soldier[size_t(i)]->isChecked() ? QLatin1Char('Y') : QLatin1Char('N');
    }
    for (QSpinBox *b : {f->A_Nation_In, f->A_Item_Cd_In, f->A_Weg_Item_In, f->A_Weg_Div_In, f->A_Butcher_Nm_In,
                        f->N_Nation_In, f->N_Item_Cd_In, f->N_Weg_Item_In, f->N_Weg_Div_In, f->N_Butcher_Nm_In})
        s.carton << b->value();
    return s;
}

// Replaces a field's whole content the way a user would. Ctrl+A then Delete empties it first, so
// the committed text replaces the old value; without that, typing "9600" into a combo showing
// "19200" would add to it instead.
void typeInto(QWidget *w, const QString &text)
{
    w->setFocus();
    QTest::keyClick(w, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(w, Qt::Key_Delete);
    // Hangul cannot go through QTest's key helpers: commit it as input-method text.
    QInputMethodEvent ev;
    ev.setCommitString(text);
    QWidget *target = w;
    // The commit goes to the line edit that holds the text. For a combo this needs an editable
    // box, since QComboBox::lineEdit() returns null otherwise; for a spin box it is its child
    // QLineEdit.
    if (auto *cb = qobject_cast<QComboBox *>(w))
        target = cb->lineEdit();
    else if (auto *sb = qobject_cast<QSpinBox *>(w))
        target = sb->findChild<QLineEdit *>();
    QApplication::sendEvent(target, &ev);
}

// A touch on the box itself (the widget may be wider than its caption).
void tick(QCheckBox *c) { QTest::mouseClick(c, Qt::LeftButton, {}, QPoint(8, c->height() / 2)); }

QString row(const QString &daeItem)
{
    QSqlQuery q(Db::connection());
    q.prepare("SELECT sub_item1 || sub_item2 || sub_item3 || sub_item4 || sub_item5 FROM plnttopitem "
              "WHERE dae_item = :d");
    q.bindValue(":d", daeItem);
    return q.exec() && q.next() ? q.value(0).toString() : QStringLiteral("<none>");
}

// An unreadable or missing file gives an empty array, so it compares equal to an empty file.
QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
}

class TestSetupF : public QObject {
    Q_OBJECT
    std::unique_ptr<TestSupport::ScopedDatabase> db;
    // Both folders live for the whole run, so files written by one test would otherwise still be
    // there for the next one; init deletes Kalvor.ini from each.
    QTemporaryDir work, prog;
    QString oldCwd;

    // Runs one statement on the shared connection. On failure it logs the SQL with the engine's
    // error text and returns false, which lets callers chain calls with &&.
    bool raw(const QString &sql)
    {
        QSqlQuery q(Db::connection());
        if (!q.exec(sql)) {
            qWarning() << sql << Db::errorText(q.lastError());
            return false;
        }
        return true;
    }

    // Makes every update of plnttopitem row '2' fail.
    bool refuseRowTwo()
    {
        // The engine name comes from the global data row added by addEngineRows.
        QFETCH_GLOBAL(QString, engine);
        // PostgreSQL needs a trigger function as well as the trigger. cleanup drops both, and it
        // drops them only on this engine.
        if (engine == "postgres")
            return raw("CREATE OR REPLACE FUNCTION kt_refuse() RETURNS trigger LANGUAGE plpgsql AS "
                       "$$ BEGIN RAISE EXCEPTION 'refused by the test'; END $$")
                   && raw("CREATE TRIGGER kt_refuse BEFORE UPDATE ON plnttopitem FOR EACH ROW "
                          "WHEN (NEW.dae_item = '2') EXECUTE FUNCTION kt_refuse()");
        // On SQLite, RAISE(ABORT) fails the UPDATE with this message, which
        // databaseFailureIsReported expects to find in the shown lines.
        return raw("CREATE TRIGGER kt_refuse BEFORE UPDATE ON plnttopitem WHEN NEW.dae_item = '2' "
                   "BEGIN SELECT RAISE(ABORT, 'refused by the test'); END");
    }

    // Opens the screen, reads what it shows, lets `drive` work its widgets, closes it.
    Shown open(const std::function<void(TfrmSetupF *)> &drive = {})
    {
        Shown s;
        bool active = false;
        // The script is registered before OpenSetupF shows the screen. The code relies on
        // OpenSetupF returning only after the close click below, which is why s holds the snapshot
        // when it is returned.
        DialogScript::act([&](QDialog *d) {
            auto *f = static_cast<TfrmSetupF *>(d);
            // The snapshot is read after activation because the screen loads on activation, as
            // activationReloads shows.
            active = QTest::qWaitForWindowActive(f);
            s = read(f);
            if (drive)
                drive(f);
            // Every test leaves the screen through btnClose, even after clicking Save.
            QTest::mouseClick(f->btnClose, Qt::LeftButton);
        });
        OpenSetupF();
        // A window that never becomes active only produces a warning. The test goes on with
        // whatever was read.
        if (!active)
            qWarning("the settings screen never became the active window");
        return s;
    }

private Q_SLOTS:
    void initTestCase_data() { TestSupport::addEngineRows(); }
    void init()
    {
        KALVOR_TEST_INIT();
        QFETCH_GLOBAL(QString, engine);
        db = std::make_unique<TestSupport::ScopedDatabase>(engine);
        QVERIFY2(db->ok(), qPrintable(db->error()));
        // Saved here so cleanup can restore the working folder that the next line changes.
        oldCwd = QDir::currentPath();
        QDir::setCurrent(work.path());
        SetProgramDir(prog.path());
        QFile::remove(work.filePath("Kalvor.ini"));
        QFile::remove(prog.filePath("Kalvor.ini"));
    }
    void cleanup()
    {
        QFETCH_GLOBAL(QString, engine);
        if (engine == "postgres") {
            raw("DROP TRIGGER IF EXISTS kt_refuse ON plnttopitem");
            raw("DROP FUNCTION IF EXISTS kt_refuse()");
        }
        db.reset();
        QDir::setCurrent(oldCwd);
        // An empty path resets the program folder set in init.
        SetProgramDir(QString());
    }

    // On an empty table, opening the screen inserts row '1' (general, YNYYY) and row '2' (soldier,
    // NYYNY) and shows them; no other rows are added.
    void emptyTableGetsDefaultRows()
    {
        const Shown first = open();
        QCOMPARE(first.general, QStringLiteral("YNYYY"));
        QCOMPARE(first.soldier, QStringLiteral("NYYNY"));
        QCOMPARE(row("1"), QStringLiteral("YNYYY"));
        QCOMPARE(row("2"), QStringLiteral("NYYNY"));
        QCOMPARE(TestSupport::scalar("SELECT COUNT(*) FROM plnttopitem").toInt(), 2);

        // Saving without a change keeps them, and says so.
        DialogScript::clearShown();
        open([](TfrmSetupF *f) { QTest::mouseClick(f->btnSave, Qt::LeftButton); });
        QCOMPARE(row("1"), QStringLiteral("YNYYY"));
        QCOMPARE(row("2"), QStringLiteral("NYYNY"));
        const QList<ShownDialog> shown = DialogScript::shown();
        QCOMPARE(shown.size(), 2);  // the notice, then the screen
        QCOMPARE(shown.at(0).kind, QStringLiteral("MessageBox"));
        QCOMPARE(shown.at(0).title, QStringLiteral("저장 확인"));
        QCOMPARE(shown.at(0).lines, QStringList{QStringLiteral("자료를 저장하였습니다.")});
        // The save notice is a message box in "question" mode, titled and worded as compared
        // above.
        QCOMPARE(shown.at(0).mode, QStringLiteral("question"));
    }

    // The two default rows are written together: cut off right after the server ran the first, neither is stored,
    // and the next opening writes both.
    void defaultRowsAreWrittenTogether()
    {
        Db::armStatementFault(QStringLiteral("INSERT INTO plnttopitem"));
        open();
        // An empty string disarms the fault before the next opening, so that opening can write
        // both rows.
        Db::armStatementFault(QString());
        QCOMPARE(TestSupport::scalar("SELECT COUNT(*) FROM plnttopitem").toInt(), 0);
        const Shown again = open();
        QCOMPARE(again.general, QStringLiteral("YNYYY"));
        QCOMPARE(row("1"), QStringLiteral("YNYYY"));
        QCOMPARE(row("2"), QStringLiteral("NYYNY"));
    }

    void switchesFollowTheirRows_data()
    {
        // Each row gives the stored row '1', the stored row '2', and the expected general and
        // soldier strings.
        QTest::addColumn<QString>("row1");
        QTest::addColumn<QString>("row2");
        QTest::addColumn<QString>("general");
        QTest::addColumn<QString>("soldier");
        QTest::newRow("both rows") << "NNNNY" << "YYNNN" << "NNNNY" << "YYNNN";
        // Only an exact uppercase 'Y' ticks a box. Lowercase 'y', 'x', a space and 'N' all show as
        // unticked, so "N N Y" shows as "NNNNY".
        QTest::newRow("only Y ticks") << "YyNxY" << "N N Y" << "YNNNY" << "NNNNY";
        // Defaults are written only into an empty table. With row '1' present and row '2' absent,
        // nothing is added, and the soldier boxes all show unticked.
        QTest::newRow("row 2 missing: no defaults") << "YYYYY" << "" << "YYYYY" << "NNNNN";
    }
    void switchesFollowTheirRows()
    {
        QFETCH(QString, row1);
        QFETCH(QString, row2);
        QFETCH(QString, general);
        QFETCH(QString, soldier);
        auto insert = [](const QString &kind, const QString &s) {
            QVariantMap v{{"d", kind}};
            for (int i = 0; i < 5; ++i)
                v.insert(QStringLiteral("s%1").arg(i + 1), s.mid(i, 1));
            return TestSupport::exec("INSERT INTO plnttopitem VALUES (:d, :s1, :s2, :s3, :s4, :s5)", v);
        };
        QVERIFY(insert("1", row1));
        if (!row2.isEmpty())
            QVERIFY(insert("2", row2));
        QVERIFY(insert("3", "YYYYY"));  // other kinds are ignored
        const Shown s = open();
        QCOMPARE(s.general, general);
        QCOMPARE(s.soldier, soldier);
        // Nothing is inserted when rows already exist. The count stays at what the test stored: 3
        // with row '2', or 2 (rows '1' and '3') without it.
        QCOMPARE(TestSupport::scalar("SELECT COUNT(*) FROM plnttopitem").toInt(), row2.isEmpty() ? 2 : 3);
    }

    void cp949FileRoundTrip()
    {
        // A CP949 file holding comments, an unrelated section, Korean section names and values, a
        // non-numeric item_cd, and a New Zealand section that lacks three keys.
        const QString text = QStringLiteral(
            "; 현장 설정\r\n[작업라인]\r\nLINE=22\r\n[Weight ComPort]\r\nPort=COM2\r\nSpeed=19200\r\nData Bit=7\r\n"
            "Parity Bit=EVEN\r\nStop Bit=2\r\n[RFID ComPort]\r\nPort=/dev/ttyUSB0\r\nSpeed=115200\r\nData Bit=8\r\n"
            "Parity Bit=NONE\r\nStop Bit=1\r\n[DATABASE]\r\nDB NAME=공장.db\r\nALIAS=SQLITE\r\nUSER=\r\nPASS=비밀\r\n"
            "[수입육-호주]\r\nNation=5\r\nitem_cd=12\r\nweg_item=22\r\nweg_div=1000\r\nbutcher_nm=30\r\n"
            "[수입육-뉴질랜드]\r\nNation=6\r\nitem_cd=abc\r\n");
        const QByteArray cp949 = TextCodec::toCp949(text);
        // The check proves the bytes are not also valid UTF-8, so the later test of the written
        // file really shows that CP949 was kept.
        QVERIFY(!TextCodec::isValidUtf8(cp949));
        TestSupport::writeFile(prog.filePath("Kalvor.ini"), cp949);

        const Shown before = open([](TfrmSetupF *f) {
            f->cb_port_wt->setCurrentText(QStringLiteral("COM3"));
            typeInto(f->cb_speed_wt, QStringLiteral("  9600 "));  // trimmed when written
            typeInto(f->cb_port_pt, QStringLiteral("COM9"));      // any typed text is taken
            typeInto(f->edtDbNm, QStringLiteral("새공장.db"));
            typeInto(f->edtDbPass, QStringLiteral("새비밀"));
            typeInto(f->A_Weg_Div_In, QStringLiteral("100"));
            typeInto(f->N_Item_Cd_In, QStringLiteral("13"));
            tick(f->General[1]);  // 군납 on for the general station
            tick(f->Soldier[4]);  // 부산물 off for the military station
            QTest::mouseClick(f->btnSave, Qt::LeftButton);
        });
        QCOMPARE(before.ports, (QStringList{"COM2", "19200", "7", "EVEN", "2", "/dev/ttyUSB0", "115200", "8", "NONE", "1"}));
        QCOMPARE(before.database, (QStringList{"공장.db", "SQLITE", "", "비밀"}));
        // The spin boxes show 11, 21, 100 and 29 for the New Zealand fields that are not whole
        // numbers or are missing.
        QCOMPARE(before.carton, (QList<int>{5, 12, 22, 1000, 30, 6, 11, 21, 100, 29}));  // "abc" and missing keys: defaults

        const QByteArray back = fileBytes(prog.filePath("Kalvor.ini"));
        QVERIFY2(!TextCodec::isValidUtf8(back), "written back in CP949");
        const QString decoded = QString::fromUtf8(TextCodec::cp949ToUtf8(back));
        QVERIFY2(decoded.contains(QStringLiteral("; 현장 설정")), "comments stay");
        QVERIFY2(decoded.contains(QStringLiteral("LINE=22")), "other sections stay");
        IniFile ini(prog.filePath("Kalvor.ini"));
        QCOMPARE(ini.readString("Weight ComPort", "Port"), QStringLiteral("COM3"));
        QCOMPARE(ini.readString("Weight ComPort", "Speed"), QStringLiteral("9600"));
        QCOMPARE(ini.readString("RFID ComPort", "Port"), QStringLiteral("COM9"));
        QCOMPARE(ini.readString("DATABASE", "DB NAME"), QStringLiteral("새공장.db"));
        QCOMPARE(ini.readString("DATABASE", "PASS"), QStringLiteral("새비밀"));
        QCOMPARE(ini.readString("수입육-호주", "weg_div"), QStringLiteral("100"));
        QCOMPARE(ini.readString("수입육-뉴질랜드", "item_cd"), QStringLiteral("13"));
        // weg_div was missing from the New Zealand section but is written with the default the
        // screen showed, 100.
        QCOMPARE(ini.readString("수입육-뉴질랜드", "weg_div"), QStringLiteral("100"));
        // Ticking General[1] turns YNYYY into YYYYY. Unticking Soldier[4] turns NYYNY into NYYNN.
        QCOMPARE(row("1"), QStringLiteral("YYYYY"));
        QCOMPARE(row("2"), QStringLiteral("NYYNN"));

        // Opened again, the screen shows what it wrote.
        const Shown after = open();
        QCOMPARE(after.ports, (QStringList{"COM3", "9600", "7", "EVEN", "2", "COM9", "115200", "8", "NONE", "1"}));
        QCOMPARE(after.database, (QStringList{"새공장.db", "SQLITE", "", "새비밀"}));
        // Only the two typed carton fields changed: Australian weg_div went from 1000 to 100, and
        // New Zealand item_cd from 11 to 13.
        QCOMPARE(after.carton, (QList<int>{5, 12, 22, 100, 30, 6, 13, 21, 100, 29}));
        QCOMPARE(after.general, QStringLiteral("YYYYY"));
        QCOMPARE(after.soldier, QStringLiteral("NYYNN"));
    }

    void passwordIsMasked()
    {
        // The password has six characters, so the masked display below shows six mask characters.
        TestSupport::writeFile(prog.filePath("Kalvor.ini"), "[DATABASE]\nPASS=secret\n");
        QLineEdit::EchoMode mode = QLineEdit::Normal;
        QString shownText;
        open([&](TfrmSetupF *f) {
            mode = f->edtDbPass->echoMode();
            shownText = f->edtDbPass->displayText();
        });
        QCOMPARE(mode, QLineEdit::Password);
        // The mask character is '#', one for each character of the password.
        QCOMPARE(shownText, QStringLiteral("######"));
    }

    void missingFile()
    {
        const Shown s = open([](TfrmSetupF *f) { QTest::mouseClick(f->btnSave, Qt::LeftButton); });
        // Without a file, each reader shows COM1, 9600, 8, NONE, 1.
        QCOMPARE(s.ports, (QStringList{"COM1", "9600", "8", "NONE", "1", "COM1", "9600", "8", "NONE", "1"}));
        QCOMPARE(s.database, (QStringList{"", "", "", ""}));
        // The defaults match except for weg_div: 10 for Australia and 100 for New Zealand.
        QCOMPARE(s.carton, (QList<int>{4, 11, 21, 10, 29, 4, 11, 21, 100, 29}));
        // The save creates the file (UTF-8) beside the program.
        const QByteArray written = fileBytes(prog.filePath("Kalvor.ini"));
        QVERIFY(TextCodec::isValidUtf8(written));
        IniFile ini(prog.filePath("Kalvor.ini"));
        QCOMPARE(ini.readString("RFID ComPort", "Speed"), QStringLiteral("9600"));
        QCOMPARE(ini.readString("수입육-호주", "Nation"), QStringLiteral("4"));
        QCOMPARE(ini.readString("수입육-뉴질랜드", "weg_div"), QStringLiteral("100"));
        // PASS is written even when it is empty.
        QVERIFY(ini.hasKey("DATABASE", "PASS"));
        // Nothing is created in the working folder; only the program folder gets the file.
        QVERIFY(!QFile::exists(work.filePath("Kalvor.ini")));
    }

    // The carton layout is shown from the file the save writes it to (the one beside the program).
    void cartonLayoutOneFile_data()
    {
        QTest::addColumn<QString>("where");
        QTest::addColumn<QList<int>>("shown");
        // The New Zealand section holds only Nation=7, so its other four fields show their
        // defaults.
        QTest::newRow("beside the program") << "prog" << QList<int>{7, 8, 9, 10, 11, 7, 11, 21, 100, 29};
        // A file in the working folder alone is not read, for the carton layout or for the ports,
        // so the defaults and COM1 are shown.
        QTest::newRow("only in the working folder") << "work" << QList<int>{4, 11, 21, 10, 29, 4, 11, 21, 100, 29};
    }
    void cartonLayoutOneFile()
    {
        QFETCH(QString, where);
        QFETCH(QList<int>, shown);
        const QByteArray file = QStringLiteral("[Weight ComPort]\nPort=COM4\n[수입육-호주]\nNation=7\nitem_cd=8\n"
                                               "weg_item=9\nweg_div=10\nbutcher_nm=11\n[수입육-뉴질랜드]\nNation=7\n")
                                    .toUtf8();
        TestSupport::writeFile((where == "prog" ? prog : work).filePath("Kalvor.ini"), file);
        const Shown s = open([](TfrmSetupF *f) { QTest::mouseClick(f->btnSave, Qt::LeftButton); });
        QCOMPARE(s.carton, shown);
        QCOMPARE(s.ports.at(0), where == "prog" ? QStringLiteral("COM4") : QStringLiteral("COM1"));
        const Shown again = open();
        QCOMPARE(again.carton, shown);
        if (where == "work")
            QCOMPARE(fileBytes(work.filePath("Kalvor.ini")), file);  // left alone
    }

    void databaseSettingsWaitForTheNextStart()
    {
        // The shared connection settings are set to describe the connection that is open. The save
        // below must leave them as they are.
        DbName = QStringLiteral("open.db");
        DbAlias = QStringLiteral("SQLITE");
        DbUser = QStringLiteral("u1");
        DbPass = QStringLiteral("p1");
        const QString openDatabase = Db::connection().databaseName();
        open([](TfrmSetupF *f) {
            typeInto(f->edtDbNm, QStringLiteral("db.example:5432/plant"));
            typeInto(f->edtDbAliasNm, QStringLiteral("PG"));
            typeInto(f->edtDbUser, QStringLiteral("u2"));
            typeInto(f->edtDbPass, QStringLiteral("p2"));
            QTest::mouseClick(f->btnSave, Qt::LeftButton);
        });
        IniFile ini(prog.filePath("Kalvor.ini"));
        QCOMPARE(ini.readString("DATABASE", "DB NAME"), QStringLiteral("db.example:5432/plant"));
        QCOMPARE(ini.readString("DATABASE", "ALIAS"), QStringLiteral("PG"));
        // Until the next start the shared settings (and the status bar) name the open connection.
        QCOMPARE(DbName, QStringLiteral("open.db"));
        QCOMPARE(DbAlias, QStringLiteral("SQLITE"));
        QCOMPARE(DbUser, QStringLiteral("u1"));
        QCOMPARE(DbPass, QStringLiteral("p1"));
        QVERIFY(Db::isOpen());
        QCOMPARE(Db::connection().databaseName(), openDatabase);
        // The connection still answers queries after the save.
        QCOMPARE(row("1"), QStringLiteral("YNYYY"));
    }

    void databaseFailureIsReported()
    {
        // This first opening writes the default rows, so the trigger has a row '2' to refuse.
        open();  // default rows
        QVERIFY(refuseRowTwo());
        open([](TfrmSetupF *f) {
            // Ticking General[0] and Soldier[0] changes both rows, so both updates run. Because
            // row '1' also stays as it was, the two updates do not stand apart: when the second is
            // refused, the first is not kept.
            tick(f->General[0]);
            tick(f->Soldier[0]);
            typeInto(f->cb_port_wt, QStringLiteral("COM2"));
            QTest::mouseClick(f->btnSave, Qt::LeftButton);
        });
        const QStringList lines = DialogScript::shownLines();
        QVERIFY2(!lines.contains(QStringLiteral("자료를 저장하였습니다.")), qPrintable(lines.join('|')));
        // The error line carries the code [0007], and the engine's own message appears among the
        // lines too.
        QVERIFY(lines.contains(QStringLiteral("자료오류!! 전산실로 문의바랍니다! -- [0007]")));
        QVERIFY2(lines.join('|').contains(QStringLiteral("refused by the test")), "the engine's text is shown");
        // Neither row changed; the settings file was written all the same.
        QCOMPARE(row("1"), QStringLiteral("YNYYY"));
        QCOMPARE(row("2"), QStringLiteral("NYYNY"));
        // The ini file is written even though the database save failed.
        QCOMPARE(IniFile(prog.filePath("Kalvor.ini")).readString("Weight ComPort", "Port"), QStringLiteral("COM2"));
    }

    void unwritableFileIsReported()
    {
        // The program folder is not a folder: the file cannot be written.
        QTemporaryDir tmp;
        // A plain file is given as the program folder, so Kalvor.ini cannot be created inside it.
        const QString notAFolder = tmp.filePath("plain-file");
        TestSupport::writeFile(notAFolder, "x");
        SetProgramDir(notAFolder);
        open([](TfrmSetupF *f) { QTest::mouseClick(f->btnSave, Qt::LeftButton); });
        const QStringList lines = DialogScript::shownLines();
        QVERIFY(lines.contains(QStringLiteral("설정파일을 저장하지 못했습니다.")));
        QVERIFY(!lines.contains(QStringLiteral("자료를 저장하였습니다.")));
    }

    // A file that cannot be read whole is not saved over; the message says why.
    void damagedFileIsNotWrittenOver()
    {
        // The explicit length of 48 keeps the embedded '\0' and the text after it. Built from the
        // literal alone, the array would stop at the NUL, after 23 bytes.
        const QByteArray damaged("[DATABASE]\nALIAS=QPSQL\n\0DB NAME=10.1.2.5/kalvor\n", 48);
        TestSupport::writeFile(prog.filePath("Kalvor.ini"), damaged);
        open([](TfrmSetupF *f) { QTest::mouseClick(f->btnSave, Qt::LeftButton); });
        const QStringList lines = DialogScript::shownLines();
        const qsizetype at = lines.indexOf(QStringLiteral("설정파일을 저장하지 못했습니다."));
        QVERIFY2(at >= 0, qPrintable(lines.join('\n')));
        QCOMPARE(lines.value(at + 1), prog.filePath("Kalvor.ini") + QStringLiteral(": 3번째 줄: NUL 바이트(0x00)가 있습니다."));
        QCOMPARE(fileBytes(prog.filePath("Kalvor.ini")), damaged);
    }

    // A touch-only PC fills the carton layout on the touch keypad: a touch on a field opens it, a whole number
    // becomes the field's value and is saved, anything else leaves the field as it was.
    void cartonFieldsTakeTheKeypad_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("value");
        QTest::addColumn<QString>("message");
        // The keypad's answer, the value the first Australian field then shows (its default is 4),
        // and the message expected, if any.
        QTest::newRow("whole number") << "17" << 17 << "";
        // Both a fraction and a number too large for the field are refused with the same message,
        // and the field keeps 4.
        QTest::newRow("fraction") << "3.5" << 4 << "자리 값은 정수로 입력하세요.";
        QTest::newRow("out of range") << "12345678" << 4 << "자리 값은 정수로 입력하세요.";
        // Cancelling leaves the field as it was and shows no message.
        QTest::newRow("cancelled") << "Cancel" << 4 << "";
    }
    void cartonFieldsTakeTheKeypad()
    {
        QFETCH(QString, typed);
        QFETCH(int, value);
        QFETCH(QString, message);
        DialogScript::clearShown();
        int shown = -1;
        open([&](TfrmSetupF *f) {
            // The answer is queued before the touch, so the keypad that opens takes it.
            DialogScript::answer(typed);
            QLineEdit *text = f->A_Nation_In->findChild<QLineEdit *>();
            // The touch goes to the spin box's inner line edit when one is found, otherwise to the
            // spin box itself.
            QTest::mouseClick(text ? static_cast<QWidget *>(text) : f->A_Nation_In, Qt::LeftButton);
            shown = f->A_Nation_In->value();
            QTest::mouseClick(f->btnSave, Qt::LeftButton);
        });
        QCOMPARE(shown, value);
        QStringList kinds;
        for (const ShownDialog &d : DialogScript::shown())
            kinds << d.kind;
        // In every case the keypad is recorded under the kind frmCalcF.
        QVERIFY2(kinds.contains(QStringLiteral("frmCalcF")), qPrintable(kinds.join(',')));
        QCOMPARE(DialogScript::shownLines().contains(QStringLiteral("자리 값은 정수로 입력하세요.")), !message.isEmpty());
        // Reopening the screen shows whether the value was saved.
        QCOMPARE(open().carton.at(0), value);
    }

    void activationReloads()
    {
        // Each time the screen becomes the active window it reads the file and the table again.
        Shown shownAgain;
        QString rowAfterReload;
        open([&](TfrmSetupF *f) {
            TestSupport::writeFile(prog.filePath("Kalvor.ini"), "[Weight ComPort]\nPort=COM4\n");
            // Both changes are made while the screen is open, so only a reload on activation can
            // bring them onto it.
            TestSupport::exec("UPDATE plnttopitem SET sub_item2 = 'Y' WHERE dae_item = '1'");
            // A second window takes activation away from the screen, so the screen can then become
            // the active window again.
            QWidget other;
            other.show();
            other.activateWindow();
            const bool away = QTest::qWaitForWindowActive(&other);
            other.close();
            f->activateWindow();
            const bool back = QTest::qWaitForWindowActive(f);
            shownAgain = read(f);
            // The result of the two window switches is added to the end of ports, so it reaches
            // the checks after the dialog closes.
            shownAgain.ports << (away && back ? "switched" : "not switched");
        });
        QCOMPARE(shownAgain.ports.last(), QStringLiteral("switched"));
        QCOMPARE(shownAgain.ports.at(0), QStringLiteral("COM4"));
        // Setting sub_item2 to 'Y' turns the default YNYYY into YYYYY.
        QCOMPARE(shownAgain.general, QStringLiteral("YYYYY"));
    }
};

// The class is declared in this .cpp file, so the moc output included below has to be compiled
// with it.
QTEST_MAIN(TestSetupF)
#include "tst_setupf.moc"
