// The open-file dialog as the operator meets it on a 1024x768 touch screen: where it starts, rows and buttons a
// gloved finger hits, columns that hold their texts, its words in Korean, and a file chosen by touching its row.
#include "TestSupport.h"
#include "app/Program.h"
#include "common/DMF.h"
#include "common/Dialogs.h"
#include "common/OpenFileDialog.h"
#include "common/TouchWidgets.h"

#include <QAction>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QListView>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QToolButton>
#include <QTreeView>
#include <QtTest>

namespace {
const QString kTitle = QStringLiteral("Excel File 열기");
const QString kFilter = QStringLiteral("Excel files (*.xls *.xlsx)");

// The smallest height of the rows a view shows.
int lowestRow(const QAbstractItemView *v)
{
    int lowest = INT_MAX;
    for (int r = 0; r < v->model()->rowCount(v->rootIndex()); ++r)
        lowest = qMin(lowest, v->visualRect(v->model()->index(r, 0, v->rootIndex())).height());
    return lowest;
}

// A finger's tap 2 pixels above a button's lower edge, received by whatever lies there.
void tapLowerEdge(QWidget *dialog, QWidget *button)
{
    const QPoint at = button->mapTo(dialog, QPoint(button->width() / 2, button->height() - 2));
    QWidget *hit = dialog->childAt(at);
    if (hit)
        QTest::mouseClick(hit, Qt::LeftButton, {}, hit->mapFrom(dialog, at));
}
}

class TestOpenFileDialog : public QObject {
    Q_OBJECT
    QTemporaryDir sheets;

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(QDir(sheets.path()).mkdir(QStringLiteral("공급처 자료")));
        TestSupport::writeFile(sheets.filePath(QStringLiteral("2026-12 매입.xlsx")), QByteArray(200000, 'x'));
        TestSupport::writeFile(sheets.filePath(QStringLiteral("a.xls")), "x");
    }
    void init() { KALVOR_TEST_INIT(); }

    // A setting that names no folder of this PC starts where a USB stick appears, else in the home folder, with an
    // empty file name.
    void startFolder_data()
    {
        QTest::addColumn<QString>("setting");
        QTest::addColumn<bool>("kept");
        QTest::newRow("[Excel] Dir missing: its default C:\\") << QStringLiteral("C:\\") << false;
        QTest::newRow("another Windows folder") << QStringLiteral("D:\\매입\\") << false;
        QTest::newRow("a folder that is gone") << QStringLiteral("/no/such/folder/") << false;
        QTest::newRow("no folder set") << QString() << false;
        QTest::newRow("a folder of this PC") << sheets.path() + QLatin1Char('/') << true;
    }
    void startFolder()
    {
        QFETCH(QString, setting);
        QFETCH(bool, kept);
        QString folder, typed = QStringLiteral("?");
        DialogScript::act([&](QDialog *d) {
            folder = static_cast<QFileDialog *>(d)->directory().absolutePath();
            if (auto *name = d->findChild<QLineEdit *>(QStringLiteral("fileNameEdit")))
                typed = name->text();
            d->reject();
        });
        QString path;
        QVERIFY(!OpenFileDialog(nullptr, kTitle, kFilter, setting, path));
        const QString media = RemovableMediaFolder();
        QCOMPARE(folder, kept ? sheets.path() : media.isEmpty() ? QDir::homePath() : media);
        QCOMPARE(typed, QString());
    }

    void touchSized()
    {
        struct Seen {
            QRect geometry;
            QStringList smallButtons, coveredButtons, dropDownRows, narrowColumns, headers, kinds, dates;
            int treeRow = 0, listRow = 0, sidebarRow = 0, sidebarRows = 0, sidebarHint = 0, sidebarWidth = 0;
            QString title, openText;
        } seen;
        const QString file = sheets.filePath(QStringLiteral("2026-12 매입.xlsx"));
        DialogScript::act([&](QDialog *d) {
            // The folder's rows come in from a thread; the columns take their widths after them.
            auto *shown = d->findChild<QTreeView *>(QStringLiteral("treeView"));
            if (!shown || !QTest::qWaitFor([shown] { return shown->model()->rowCount(shown->rootIndex()) == 3; }, 5000)) {
                d->reject();
                return;
            }
            QTest::qWait(50);
            seen.geometry = d->frameGeometry();
            seen.title = d->windowTitle();
            for (QWidget *w : d->findChildren<QWidget *>()) {
                const bool target = qobject_cast<QToolButton *>(w) || qobject_cast<QPushButton *>(w)
                                    || qobject_cast<QComboBox *>(w) || qobject_cast<QLineEdit *>(w);
                if (target && w->isVisible() && !qobject_cast<QComboBox *>(w->parentWidget())
                    && (w->height() < TouchTarget || w->width() < TouchTarget))
                    seen.smallButtons << w->objectName();
            }
            auto *tree = d->findChild<QTreeView *>(QStringLiteral("treeView"));
            auto *list = d->findChild<QListView *>(QStringLiteral("listView"));
            auto *sidebar = d->findChild<QListView *>(QStringLiteral("sidebar"));
            auto *listMode = d->findChild<QToolButton *>(QStringLiteral("listModeButton"));
            auto *detailMode = d->findChild<QToolButton *>(QStringLiteral("detailModeButton"));
            auto *buttons = d->findChild<QDialogButtonBox *>(QStringLiteral("buttonBox"));
            QPushButton *open = buttons ? buttons->button(QDialogButtonBox::Open) : nullptr;
            if (!tree || !list || !sidebar || !listMode || !detailMode || !open) {
                d->reject();
                return;
            }
            seen.openText = open->text();
            const QAbstractItemModel *m = tree->model();
            const QModelIndex root = tree->rootIndex();
            seen.treeRow = lowestRow(tree);
            seen.sidebarRow = lowestRow(sidebar);
            seen.sidebarRows = sidebar->model()->rowCount();
            for (int r = 0; r < seen.sidebarRows; ++r)
                seen.sidebarHint = qMax(seen.sidebarHint, sidebar->sizeHintForIndex(sidebar->model()->index(r, 0)).width());
            seen.sidebarWidth = sidebar->viewport()->width();
            // Each column at least as wide as its title and every text below it; all of them within the view.
            int total = 0;
            for (int c = 0; c < 4; ++c) {
                seen.headers << m->headerData(c, Qt::Horizontal).toString();
                int wanted = tree->header()->sectionSizeHint(c);
                for (int r = 0; r < m->rowCount(root); ++r)
                    wanted = qMax(wanted, tree->sizeHintForIndex(m->index(r, c, root)).width());
                if (tree->header()->sectionSize(c) < wanted)
                    seen.narrowColumns << seen.headers.last();
                total += tree->header()->sectionSize(c);
            }
            if (total > tree->viewport()->width())
                seen.narrowColumns << QStringLiteral("all together");
            int fileRow = -1;
            for (int r = 0; r < m->rowCount(root); ++r) {
                seen.kinds << m->index(r, 0, root).data().toString() + QLatin1Char(':') + m->index(r, 2, root).data().toString();
                seen.dates << m->index(r, 1, root).data().toString() + m->index(r, 3, root).data().toString();
                if (m->index(r, 0, root).data().toString() == QFileInfo(file).fileName())
                    fileRow = r;
            }
            // Each tool button answers a tap anywhere on it, its lower edge too: nothing lies over it there.
            for (QToolButton *b : d->findChildren<QToolButton *>()) {
                if (!b->isVisible())
                    continue;
                for (const QPoint at : {QPoint(b->width() / 2, 1), QPoint(b->width() / 2, b->height() - 2)})
                    if (d->childAt(b->mapTo(d, at)) != b)
                        seen.coveredButtons << b->objectName();
            }
            // The drop-down lists (찾는 위치, 파일 형식) open with touch-sized rows.
            for (QComboBox *c : d->findChildren<QComboBox *>()) {
                if (!c->isVisible())
                    continue;
                c->showPopup();
                QTest::qWait(20);
                seen.dropDownRows << c->objectName() + QLatin1Char(':') + QString::number(lowestRow(c->view()));
                c->hidePopup();
            }
            // A tap at the lower edge of the list-view button switches the view.
            tapLowerEdge(d, listMode);
            seen.listRow = list->isVisible() ? lowestRow(list) : 0;
            tapLowerEdge(d, detailMode);
            // The rows may have been sorted again meanwhile (a folder is known as one once its details come in): the
            // file's row is looked up where it is now.
            fileRow = -1;
            for (int r = 0; r < m->rowCount(root); ++r)
                if (m->index(r, 0, root).data().toString() == QFileInfo(file).fileName())
                    fileRow = r;
            if (fileRow < 0) {
                d->reject();
                return;
            }
            QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualRect(m->index(fileRow, 0, root)).center());
            QTest::mouseClick(open, Qt::LeftButton);
            if (d->isVisible())
                d->reject();
        });
        QString chosen;
        QVERIFY(OpenFileDialog(nullptr, kTitle, kFilter, sheets.path(), chosen));
        QCOMPARE(chosen, file);

        QVERIFY(QRect(0, 0, 1024, 768).contains(seen.geometry));
        QCOMPARE(seen.title, kTitle);
        QCOMPARE(seen.openText, QStringLiteral("열기"));
        QCOMPARE(seen.smallButtons, QStringList());
        QCOMPARE(seen.coveredButtons, QStringList());
        QCOMPARE(seen.dropDownRows.size(), 2);
        for (const QString &rows : seen.dropDownRows)
            QVERIFY2(rows.section(QLatin1Char(':'), 1).toInt() >= TouchTarget, qPrintable(rows));
        QVERIFY2(seen.treeRow >= TouchTarget, qPrintable(QString::number(seen.treeRow)));
        QVERIFY2(seen.listRow >= TouchTarget, qPrintable(QString::number(seen.listRow)));
        QVERIFY(seen.sidebarRows >= 2);  // 컴퓨터 and the home folder
        QVERIFY2(seen.sidebarRow >= TouchTarget, qPrintable(QString::number(seen.sidebarRow)));
        QVERIFY(seen.sidebarWidth >= seen.sidebarHint);
        QCOMPARE(seen.narrowColumns, QStringList());
        QCOMPARE(seen.headers, (QStringList{"이름", "크기", "형식", "수정한 날짜"}));
        QVERIFY(seen.kinds.contains(QStringLiteral("공급처 자료:폴더")));
        // Sizes and dates in Korean although the system's language is not ("1 bytes", "14 Dec 2026" otherwise).
        for (const QString &text : seen.dates)
            QVERIFY2(!text.contains(QRegularExpression(QStringLiteral("[a-z]{2,}"))), qPrintable(text));
    }

    // Choosing a file writes nothing: no new-folder button, no rename or delete in the menus, and neither the keys
    // nor the menus' actions (reached by hand) change the folder.
    void writesNothing()
    {
        struct Seen {
            QStringList shown, editable;
            bool ran = false;
        } seen;
        QTemporaryDir stick;
        TestSupport::writeFile(stick.filePath(QStringLiteral("매입.xls")), "x");
        DialogScript::act([&](QDialog *d) {
            auto *tree = d->findChild<QTreeView *>(QStringLiteral("treeView"));
            if (!tree || !QTest::qWaitFor([tree] { return tree->model()->rowCount(tree->rootIndex()) == 1; }, 5000)) {
                d->reject();
                return;
            }
            seen.ran = true;
            // A question an action might open (delete: "are you sure?") is closed unanswered.
            QTimer closer;
            QObject::connect(&closer, &QTimer::timeout, [] {
                for (QWidget *w : QApplication::topLevelWidgets())
                    if (auto *box = qobject_cast<QMessageBox *>(w); box && box->isVisible())
                        box->reject();
            });
            closer.start(50);
            if (auto *b = d->findChild<QToolButton *>(QStringLiteral("newFolderButton")); b && b->isVisible())
                seen.shown << b->objectName();
            for (const char *name : {"qt_new_folder_action", "qt_rename_action", "qt_delete_action"}) {
                QAction *a = d->findChild<QAction *>(QLatin1String(name));
                if (a && a->isVisible())
                    seen.shown << a->objectName();
                if (a)
                    a->trigger();
            }
            const QModelIndex row = tree->model()->index(0, 0, tree->rootIndex());
            if (tree->model()->flags(row) & Qt::ItemIsEditable)
                seen.editable << row.data().toString();
            tree->setFocus();
            tree->setCurrentIndex(row);
            QTest::keyClick(tree, Qt::Key_Delete);
            QTest::keyClick(tree, Qt::Key_F2);
            QTest::qWait(50);
            d->reject();
        });
        QString chosen;
        QVERIFY(!OpenFileDialog(nullptr, kTitle, kFilter, stick.path(), chosen));
        QVERIFY(seen.ran);
        QCOMPARE(seen.shown, QStringList());
        QCOMPARE(seen.editable, QStringList());
        QCOMPARE(QDir(stick.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                 QStringList{QStringLiteral("매입.xls")});
    }
};

int main(int argc, char **argv)
{
    // A home folder of the test's own, a system language other than Korean, the station's screen.
    QTemporaryDir dir;
    QDir(dir.path()).mkdir(QStringLiteral("operator"));
    qputenv("HOME", QDir(dir.path()).filePath(QStringLiteral("operator")).toLocal8Bit());
    qputenv("LC_ALL", "C.UTF-8");
    TestSupport::useStationScreen(dir.path());
    QApplication app(argc, argv);
    InstallKoreanTranslations(app);
    QTEST_SET_MAIN_SOURCE_PATH
    TestOpenFileDialog t;
    return QTest::qExec(&t, argc, argv);
}
#include "tst_openfiledialog.moc"
