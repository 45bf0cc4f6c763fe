#include "common/OpenFileDialog.h"

#include <QApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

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
}

TOpenFileDialog::TOpenFileDialog(QWidget *owner, const QString &title, const QString &dir, const QString &filter)
    : QFileDialog(owner, title, dir, filter), m_filter(filter)
{
    loadQtKorean();
    setObjectName(QStringLiteral("OpenDialog1"));
    setOption(QFileDialog::DontUseNativeDialog, true);
    setFileMode(QFileDialog::ExistingFile);
    setAcceptMode(QFileDialog::AcceptOpen);
    setLabelText(QFileDialog::LookIn, QStringLiteral("찾는 위치:"));
    setLabelText(QFileDialog::FileName, QStringLiteral("파일 이름:"));
    setLabelText(QFileDialog::FileType, QStringLiteral("파일 형식:"));
    setLabelText(QFileDialog::Accept, QStringLiteral("열기"));
    setLabelText(QFileDialog::Reject, QStringLiteral("취소"));
    // Touch-sized controls within a 1024x768 screen.
    setStyleSheet(QStringLiteral("QPushButton, QComboBox, QLineEdit { min-height: 44px; font-size: 16px; }"
                                 "QToolButton { min-width: 44px; min-height: 44px; }"
                                 "QListView, QTreeView { font-size: 16px; }"));
    resize(960, 680);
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
