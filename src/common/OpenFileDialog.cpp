#include "common/OpenFileDialog.h"
#include "common/TouchWidgets.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileIconProvider>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QLibraryInfo>
#include <QListView>
#include <QLocale>
#include <QMimeDatabase>
#include <QSplitter>
#include <QStorageInfo>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QToolButton>
#include <QTranslator>
#include <QTreeView>

#include <pwd.h>
#include <unistd.h>

namespace {
// Qt's own texts of the dialog (column titles, tool tips, questions) in Korean, from Debian's
// qt6-translations-l10n; without the file they stay as Qt has them.
void loadQtKorean()
{
    static bool tried = false;
    if (tried || !qApp)
        return;
    tried = true;
    auto *t = new QTranslator(qApp);
    if (t->load(QLocale(QLocale::Korean, QLocale::SouthKorea), QStringLiteral("qtbase"), QStringLiteral("_"),
                QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(t);
    else
        delete t;
}

// A folder of this PC: an absolute path that is a folder here ("C:\" and other Windows paths are not).
bool isLocalFolder(const QString &path)
{
    return path.startsWith(QLatin1Char('/')) && QFileInfo(path).isDir();
}

QString startFolder(const QString &setting)
{
    if (isLocalFolder(setting))
        return setting;
    const QString media = RemovableMediaFolder();
    return media.isEmpty() ? QDir::homePath() : media;
}

// Each file's kind and icon from its name alone. Qt's own provider reads the first bytes of a file whose name leaves
// its kind open, the database and its journals among them, and closing that descriptor would drop the process's
// SQLite locks on them.
class NameOnlyIcons : public QFileIconProvider {
public:
    using QFileIconProvider::icon;
    QIcon icon(const QFileInfo &info) const override
    {
        QStyle *style = QApplication::style();
        if (!style)
            return {};
        if (info.isRoot())
            return style->standardIcon(QStyle::SP_DriveHDIcon);
        if (info.isDir()) {
            if (info.isSymLink())
                return style->standardIcon(QStyle::SP_DirLinkIcon);
            return style->standardIcon(info.absoluteFilePath() == QDir::homePath() ? QStyle::SP_DirHomeIcon
                                                                                   : QStyle::SP_DirIcon);
        }
        if (info.isFile())
            return style->standardIcon(info.isSymLink() ? QStyle::SP_FileLinkIcon : QStyle::SP_FileIcon);
        return {};
    }
    QString type(const QFileInfo &info) const override
    {
        if (info.isRoot() || info.isDir())
            return QFileIconProvider::type(info);
        const QMimeType mime = QMimeDatabase().mimeTypeForFile(info.fileName(), QMimeDatabase::MatchExtension);
        return mime.comment().isEmpty() ? mime.name() : mime.comment();
    }
};

// Rows at least a touch target high.
class TouchRowDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        const QSize hint = QStyledItemDelegate::sizeHint(option, index);
        return {hint.width(), qMax(hint.height(), TouchTarget)};
    }
};

// The file rows' size, kind and date in the program's language: Qt's model writes sizes and dates in the system's
// locale and leaves "Folder" and "Drive" untranslated.
class KoreanFileColumns : public QIdentityProxyModel {
public:
    using QIdentityProxyModel::QIdentityProxyModel;

    QVariant data(const QModelIndex &index, int role) const override
    {
        auto *files = qobject_cast<const QFileSystemModel *>(sourceModel());
        if (role != Qt::DisplayRole || !files || index.column() == 0)
            return QIdentityProxyModel::data(index, role);
        const QModelIndex source = mapToSource(index);
        const QFileInfo info = files->fileInfo(source);
        switch (index.column()) {
        case 1:
            return info.isDir() ? QString() : QLocale().formattedDataSize(info.size());
        case 2:
            if (info.isDir())
                return info.isRoot() ? QStringLiteral("드라이브") : QStringLiteral("폴더");
            break;
        case 3:
            return QLocale().toString(files->lastModified(source), QLocale::ShortFormat);
        }
        return QIdentityProxyModel::data(index, role);
    }
};
}

QString RemovableMediaFolder()
{
    // udisks mounts a desktop user's stick under /media/<user> (Debian) or /run/media/<user>.
    if (const passwd *pw = getpwuid(geteuid())) {
        const QString user = QString::fromLocal8Bit(pw->pw_name);
        for (const QString &base : {QStringLiteral("/media/"), QStringLiteral("/run/media/")})
            if (QFileInfo(base + user).isDir())
                return base + user;
    }
    // Without a desktop, a stick is mounted straight under /media (by hand or by fstab: /media/usb).
    for (const QStorageInfo &volume : QStorageInfo::mountedVolumes())
        if (volume.rootPath().startsWith(QLatin1String("/media/")))
            return QStringLiteral("/media");
    return QString();
}

TOpenFileDialog::TOpenFileDialog(QWidget *owner, const QString &title, const QString &dir, const QString &filter)
    : QFileDialog(owner, title, startFolder(dir), filter), m_filter(filter)
{
    loadQtKorean();
    setObjectName(QStringLiteral("OpenDialog1"));
    setOption(QFileDialog::DontUseNativeDialog, true);
    // A dialog to choose a file writes nothing to the disk (a supplier's stick least of all): no new folder, no
    // rename, no delete, no drop.
    setOption(QFileDialog::ReadOnly, true);
    setFileMode(QFileDialog::ExistingFile);
    setAcceptMode(QFileDialog::AcceptOpen);
    setLabelText(QFileDialog::LookIn, QStringLiteral("찾는 위치:"));
    setLabelText(QFileDialog::FileName, QStringLiteral("파일 이름:"));
    setLabelText(QFileDialog::FileType, QStringLiteral("파일 형식:"));
    setLabelText(QFileDialog::Accept, QStringLiteral("열기"));
    setLabelText(QFileDialog::Reject, QStringLiteral("취소"));
    // Listing a folder opens none of its files. One provider for the process: the folder model's thread may still
    // ask it while a closed dialog is taken down.
    static NameOnlyIcons *const icons = new NameOnlyIcons;
    setIconProvider(icons);
    setProxyModel(new KoreanFileColumns(this));
    // Touch-sized controls and rows within a 1024x768 screen.
    setStyleSheet(QStringLiteral("QPushButton, QComboBox, QLineEdit { min-height: %1px; font-size: 16px; }"
                                 "QToolButton { min-width: %1px; min-height: %1px; }"
                                 "QListView, QTreeView { font-size: 16px; }"
                                 "QListView::item, QTreeView::item { min-height: %1px; }")
                      .arg(TouchTarget));
    // Qt caps its tool buttons at their icon's size: under the touch size they would hang over the file list, which
    // would take the taps on their lower part.
    for (QToolButton *b : findChildren<QToolButton *>())
        b->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    // Qt creates a new folder even in a read-only dialog: the button and the menus' writing actions are gone, and
    // do nothing if reached anyway.
    if (auto *newFolder = findChild<QToolButton *>(QStringLiteral("newFolderButton"))) {
        newFolder->hide();
        newFolder->disconnect(this);
    }
    for (const char *name : {"qt_new_folder_action", "qt_rename_action", "qt_delete_action"})
        if (auto *action = findChild<QAction *>(QLatin1String(name))) {
            action->setVisible(false);
            action->disconnect(this);
        }
    // The drop-down lists' rows are touch-sized too (the style sheet sizes the combo box, not the rows of its list).
    for (QComboBox *c : findChildren<QComboBox *>())
        c->setItemDelegate(new TouchRowDelegate(c));
    // The name takes the room the size, kind and date leave; those are as wide as what they hold.
    if (auto *tree = findChild<QTreeView *>(QStringLiteral("treeView"))) {
        QHeaderView *header = tree->header();
        header->setStretchLastSection(false);
        header->setSectionResizeMode(QHeaderView::ResizeToContents);
        header->setSectionResizeMode(0, QHeaderView::Stretch);
    }
    resize(960, 680);
}

void TOpenFileDialog::showEvent(QShowEvent *event)
{
    QFileDialog::showEvent(event);
    // The folder list as wide as its names (the home folder's among them), up to a third of the room.
    auto *splitter = findChild<QSplitter *>(QStringLiteral("splitter"));
    auto *sidebar = findChild<QListView *>(QStringLiteral("sidebar"));
    if (!splitter || !sidebar || splitter->indexOf(sidebar) != 0 || splitter->count() != 2)
        return;
    const int room = splitter->width() - splitter->handleWidth();
    const int wanted = qMin(room / 3, sidebar->sizeHintForColumn(0) + 2 * sidebar->frameWidth());
    if (wanted > splitter->sizes().value(0))
        splitter->setSizes({wanted, room - wanted});
}

QString TOpenFileDialog::chosenFile() const
{
    if (!m_scripted.isEmpty())
        return m_scripted;
    if (result() != QDialog::Accepted)
        return QString();
    return selectedFiles().value(0);
}

ShownDialog TOpenFileDialog::describe() const
{
    ShownDialog d;
    d.kind = objectName();
    d.title = windowTitle();
    d.lines = QStringList{directory().absolutePath(), m_filter};
    d.answer = chosenFile();
    return d;
}

void TOpenFileDialog::applyScriptedAnswer(const QString &answer)
{
    if (answer == DialogScript::Cancel || answer == DialogScript::CloseBox || answer.isEmpty()) {
        m_scripted.clear();
        QDialog::done(QDialog::Rejected);
        return;
    }
    m_scripted = QDir::isAbsolutePath(answer) ? answer : directory().absoluteFilePath(answer);
    QDialog::done(QDialog::Accepted);
}

bool OpenFileDialog(QWidget *owner, const QString &title, const QString &filter, const QString &startDir,
                    QString &path)
{
    loadQtKorean();
    TOpenFileDialog dlg(owner ? owner : QApplication::activeWindow(), title, startDir, filter);
    if (ExecModal(&dlg) != QDialog::Accepted)
        return false;
    path = dlg.chosenFile();
    return !path.isEmpty();
}
