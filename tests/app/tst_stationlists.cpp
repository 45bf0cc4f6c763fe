// The Kalvor.ini of a new station folder (resources/station/Kalvor.ini, copied by scripts/run): it carries a width
// for every key of every grid-layout section, and with it every list opens at 1024x768 with each column title and a
// typical value whole, filling the width its screen gives it.
#include "TestSupport.h"
#include "app/MainF.h"
#include "app/ScreenRegistry.h"
#include "common/DMF.h"
#include "common/Dialogs.h"
#include "common/GridLayout.h"
#include "common/Paths.h"
#include "common/ScreenFit.h"
#include "packing/TransformList.h"
#include "platform/IniFile.h"

#include <QAbstractButton>
#include <QDialog>
#include <QHeaderView>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QScrollBar>
#include <QTableWidget>
#include <QtTest>
#include <memory>

namespace {
const QString Template = QStringLiteral(KALVOR_SOURCE_DIR "/resources/station/Kalvor.ini");

// What a column typically shows, by its title (dates and times as the lists write them).
const QHash<QString, QString> Typical = {
    {"축종", "한우"}, {"품종", "한우"}, {"도축장명", "부천축산물"}, {"지육번호", "123456"}, {"등급", "1++등급"},
    {"등급명", "1++등급"}, {"구분", "냉장"}, {"중량", "1,234.56"}, {"작업중량", "1,234.56"}, {"잔여중량", "123.45"},
    {"개체식별번호", "002123456789"}, {"개체식별코드", "002123456789"}, {"LOT 번호", "2612130002001"},
    {"LOT번호", "2612130002001"}, {"TAG 번호", "2612130002001"}, {"TAG번호", "2612130002001"},
    {"품명", "한우 우둔(중등)"}, {"품목", "한우 우둔(중등)"}, {"품코드", "143142"}, {"품목코드", "143142"}, {"작업여부", "작업중"},
    {"발행시간", "2026/12/12 14:05:33"}, {"작업시간", "2026/12/12 14:05:33"}, {"작업시작시간", "2026/12/12 14:05:33"},
    {"작업종료시간", "2026/12/12 14:05:33"}, {"지시일자", "2026/12/12"}, {"작업일자", "2026/12/12"},
    {"발골일자", "2026/12/12"}, {"유통기한", "2026/12/12"}, {"낙찰일자", "2026/12/12"}, {"도축일자", "2026/12/12"},
    {"생산일자", "2026/12/12"}, {"반품일자", "2026/12/12"}, {"출고일자", "2026/12/12"}, {"작업상태", "작업완료"},
    {"검수여부", "검수완료"}, {"해체", "포장해체"}, {"포장", "미완료"}, {"전송", "전송후"}, {"전송구분", "전송후"},
    {"공판장명", "부천공판장"}, {"물품명", "한우거세"}, {"업체명", "한우유통(주)"}, {"가공공장명", "새뫼가공사업소"},
    {"거래처", "국군복지단"}, {"원산지", "국내산"}, {"바코드", "0012345678901234567890"},
    {"수입유통식별번호", "A12345678901234"}};

// The lists of each screen (with the layout of one of its kinds), by the name the main form opens it by.
struct ListScreen {
    const char *name;
    QStringList grids;
    bool whole = false;  // its columns all show without scrolling sideways
    QHash<QString, QString> typical = {};  // what its own columns typically show where that differs (first view)
};
const QList<ListScreen> Lists = {
    {"OrderF", {"Rgrd", "Rgrd1"}},           {"Soldier_OrderF", {"Rgrd"}},
    {"Soldier_Piece", {"Rgrd"}},             {"Soldier_Rib_Piece", {"Rgrd"}},
    {"Soldier_Piece_Import", {"Rgrd"}},      {"Soldier_Pack", {"Rgrd", "Rgrd1"}},
    {"Soldier_Rib_Pack", {"Rgrd", "Rgrd1"}}, {"OutBuyForm", {"Rgrd", "Rgrd1"}},
    {"OutBuyForm_Import", {"Rgrd", "Rgrd1"}}, {"Soldier_WholeSale", {"Rgrd"}},
    {"General_WholeSale", {"Rgrd"}},         {"ButList", {"Rgrd"}},
    {"Strip_List", {"Rgrd"}},                {"Order_Complete", {"Rgrd"}},
    {"Piece_Read", {"Rgrd"}, true},                {"SubMeal", {"Rgrd"}},
    {"RibSubMeal", {"Rgrd"}},                {"MeatInChk", {"Rgrd"}},
    {"DataRead", {"Rgrd"}},                  {"DataRead_Import", {"Rgrd"}},
    {"TagUseList", {"Rgrd"}, true,
     {{"구분", "군납세절작업"}, {"작업상태", "세절작업완료"}, {"작업라인", "31"}, {"설명", "군납세절"}}},
    {"TransformList", {"RGrd"}, true},
};

// What a list shows cut or leaves empty: "title cut", "value cut", "fills n of m", and for a list meant to show
// whole, "cut at the right".
QStringList readability(QTableWidget *g, bool whole, const QHash<QString, QString> &typical)
{
    QStringList out;
    QHeaderView *h = g->horizontalHeader();
    const int margin = g->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, h);
    const QFontMetrics titleFont(h->font()), cellFont(g->font());
    int used = 0;
    for (int c = 0; c < g->columnCount(); ++c) {
        if (g->isColumnHidden(c))
            continue;
        const int width = h->sectionSize(c);
        used += width;
        const QString title = g->horizontalHeaderItem(c) ? g->horizontalHeaderItem(c)->text() : QString();
        if (titleFont.horizontalAdvance(title) + 2 * margin > width)
            out << QStringLiteral("%1 %2: title cut at %3 (needs %4)").arg(g->objectName()).arg(title).arg(width)
                       .arg(titleFont.horizontalAdvance(title) + 2 * margin);
        const QString value = typical.value(title, Typical.value(title));
        if (!value.isEmpty() && cellFont.horizontalAdvance(value) + 8 > width)
            out << QStringLiteral("%1 %2: \"%3\" cut at %4 (needs %5)").arg(g->objectName(), title, value).arg(width)
                       .arg(cellFont.horizontalAdvance(value) + 8);
    }
    // The room the list has, leaving space for a vertical scroll bar when many rows come.
    const int room = g->viewport()->width()
        - (g->verticalScrollBar()->isVisible() ? 0 : g->verticalScrollBar()->sizeHint().width());
    if (used < room - room / 50)
        out << QStringLiteral("%1 fills %2 of %3 pixels").arg(g->objectName()).arg(used).arg(room);
    if (whole && used > room)
        out << QStringLiteral("%1 needs %2 of %3 pixels: cut at the right").arg(g->objectName()).arg(used).arg(room);
    return out;
}

QStringList readabilityOf(QWidget *screen, const ListScreen &list)
{
    QStringList out;
    for (const QString &name : list.grids) {
        auto *g = screen->findChild<QTableWidget *>(name);
        if (!g || !g->isVisibleTo(screen))
            out << name + QStringLiteral(" not shown");
        else
            out << readability(g, list.whole, list.typical);
    }
    return out;
}

// Captions and check boxes whose text is wider than the room the screen gives them: "name 'text' needs n, has m".
QStringList cutTexts(QWidget *screen)
{
    QStringList out;
    for (QWidget *w : screen->findChildren<QWidget *>()) {
        if (!w->isVisibleTo(screen))
            continue;
        QString text;
        int need = 0;
        if (auto *l = qobject_cast<QLabel *>(w)) {
            if (l->wordWrap() || l->text().isEmpty())
                continue;
            text = l->text();
            need = l->sizeHint().width();
        } else if (auto *b = qobject_cast<QAbstractButton *>(w)) {
            if (b->text().isEmpty())
                continue;
            text = b->text();
            // A push button draws its caption centred with a small margin; a check box or radio button beside its
            // indicator.
            need = qobject_cast<QPushButton *>(w) ? b->fontMetrics().horizontalAdvance(text) + 8 : b->sizeHint().width();
        } else {
            continue;
        }
        if (need > w->width())
            out << QStringLiteral("%1 '%2' needs %3, has %4").arg(w->objectName(), text).arg(need).arg(w->width());
    }
    return out;
}

std::unique_ptr<TfrmMain> mainForm()
{
    DialogScript::act([](QDialog *d) {
        LoginOk = true;
        UserName = QStringLiteral("작업자");
        LoginCoop = Coop = QStringLiteral("1859");
        d->accept();
    });
    auto m = std::make_unique<TfrmMain>();
    ScreenFit::showMaximized(m.get());
    if (!QTest::qWaitForWindowExposed(m.get()))
        qWarning("main form not exposed");
    return m;
}

// Opens the list screen from the main form and returns what its lists show cut (a modal screen is looked at
// while it is shown). `then` runs on the open screen before it is looked at again (a view switch).
QStringList openAndRead(TfrmMain &m, const ListScreen &list, const std::function<void(QWidget *)> &then = {})
{
    QStringList found;
    const QString name = QString::fromLatin1(list.name);
    auto look = [&](QWidget *screen) {
        QCoreApplication::processEvents();
        found << readabilityOf(screen, list);
        if (then) {
            then(screen);
            QCoreApplication::processEvents();
            ListScreen other = list;
            other.typical.clear();
            found << readabilityOf(screen, other);
        }
    };
    const ScreenEntry *entry = ScreenRegistry::find(name);
    if (!entry || entry->how == ScreenOpen::Modal) {
        bool seen = false;
        DialogScript::act([&](QDialog *d) {
            seen = true;
            look(d);
            d->reject();
        });
        if (entry) {
            m.openDirect(name);
        } else {  // the returns list, opened from the returns intake
            TfrmTransformList returns(&m);
            ExecModal(&returns);
        }
        if (!seen)
            found << QStringLiteral("(not shown)");
        return found;
    }
    m.openDirect(name);
    QCoreApplication::processEvents();
    QMdiSubWindow *sw = m.mdiArea->activeSubWindow();
    if (!sw)
        return {QStringLiteral("(no window)")};
    look(sw->widget());
    sw->close();
    QCoreApplication::processEvents();
    return found;
}
}

class TestStationLists : public QObject {
    Q_OBJECT
    QTemporaryDir station;

private Q_SLOTS:
    void init()
    {
        KALVOR_TEST_INIT();
        ScreenRegistry::reset();
        SetProgramDir(station.path());
        QFile::remove(station.filePath("Kalvor.ini"));
        QVERIFY(QFile::copy(Template, station.filePath("Kalvor.ini")));
        QFile(station.filePath("Kalvor.ini")).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    }
    void cleanup() { SetProgramDir(QString()); }

    // Every key of every section the lists read has its width in the file, so no list falls back to 50 pixels.
    void everySectionHasItsWidths()
    {
        IniFile ini(Template);
        QVERIFY(ini.exists());
        QStringList missing;
        for (const GridLayoutSection &s : GridLayoutSections())
            for (const QString &key : s.keys)
                if (ini.readString(s.section, key).trimmed().isEmpty())
                    missing << s.section + QLatin1Char('/') + key;
        QVERIFY2(missing.isEmpty(), qPrintable(missing.join(QStringLiteral(", "))));
        // A new station starts on its embedded database at work line 0.
        QCOMPARE(ini.readString(QStringLiteral("DATABASE"), QStringLiteral("ALIAS")), QStringLiteral("SQLITE"));
        QCOMPARE(ini.readString(QStringLiteral("작업라인"), QStringLiteral("LINE")), QStringLiteral("0"));
    }

    void everyListIsReadable_data()
    {
        QTest::addColumn<int>("index");
        for (int i = 0; i < Lists.size(); ++i)
            QTest::newRow(Lists[i].name) << i;
    }
    void everyListIsReadable()
    {
        QFETCH(int, index);
        TestSupport::ScopedDatabase db(QStringLiteral("sqlite"));
        QVERIFY2(db.ok(), qPrintable(db.error()));
        auto m = mainForm();
        std::function<void(QWidget *)> then;
        if (QLatin1String(Lists[index].name) == QLatin1String("TagUseList"))  // its second view has widths of its own
            then = [](QWidget *screen) {
                if (auto *carcass = screen->findChild<QAbstractButton *>(QStringLiteral("RadioButton1")))
                    carcass->click();
            };
        const QStringList found = openAndRead(*m, Lists[index], then);
        QVERIFY2(found.isEmpty(), qPrintable(found.join(QStringLiteral("; "))));
    }

    // The work screens with captions and check boxes near the right edge show every caption whole.
    void captionsAreWhole_data()
    {
        QTest::addColumn<QString>("name");
        for (const char *name : {"Strip_List", "General_Rib_StripF", "OutBuyForm", "OutBuyForm_Import", "Soldier_Piece",
                                 "Soldier_Rib_Piece", "Soldier_Piece_Import", "Soldier_Pack", "Soldier_Rib_Pack",
                                 "General_WholeSale", "Soldier_WholeSale"})
            QTest::newRow(name) << QString::fromLatin1(name);
    }
    void captionsAreWhole()
    {
        QFETCH(QString, name);
        TestSupport::ScopedDatabase db(QStringLiteral("sqlite"));
        QVERIFY2(db.ok(), qPrintable(db.error()));
        auto m = mainForm();
        m->openDirect(name);
        QCoreApplication::processEvents();
        QMdiSubWindow *sw = m->mdiArea->activeSubWindow();
        QVERIFY(sw);
        const QStringList cut = cutTexts(sw->widget());
        sw->close();
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QStringLiteral("; "))));
    }

    // The check itself: without widths in Kalvor.ini the lists open with 50-pixel columns and titles are cut.
    void fiftyPixelColumnsAreCaught()
    {
        TestSupport::writeFile(station.filePath("Kalvor.ini"), "[DATABASE]\nALIAS=SQLITE\n");
        TestSupport::ScopedDatabase db(QStringLiteral("sqlite"));
        QVERIFY2(db.ok(), qPrintable(db.error()));
        auto m = mainForm();
        const QStringList found = openAndRead(*m, {"MeatInChk", {"Rgrd"}});
        QVERIFY2(found.filter(QStringLiteral("title cut")).size() > 0, qPrintable(found.join(QStringLiteral("; "))));
        QVERIFY2(found.filter(QStringLiteral("fills")).size() > 0, qPrintable(found.join(QStringLiteral("; "))));
    }
};

int main(int argc, char **argv)
{
    QTemporaryDir dir;
    TestSupport::useStationScreen(dir.path());
    QApplication app(argc, argv);
    QTEST_SET_MAIN_SOURCE_PATH
    TestStationLists t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_stationlists.moc"
