#pragma once
// The open-file dialog of the program: Qt's own dialog (not the desktop's), in Korean, sized for the station's
// touch screen, shown through the dialog hook so tests script the chosen file.
#include "common/Dialogs.h"

#include <QFileDialog>

class TOpenFileDialog : public QFileDialog, public ScriptableDialog {
    Q_OBJECT
public:
    TOpenFileDialog(QWidget *owner, const QString &title, const QString &dir, const QString &filter);

    // The chosen file (empty when cancelled).
    QString chosenFile() const;

    ShownDialog describe() const override;
    // A path chooses that file (as typed into the name field); Cancel or the close box cancels.
    void applyScriptedAnswer(const QString &answer) override;
    QString defaultScriptedAnswer() const override { return DialogScript::Cancel; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    QString m_scripted;
    QString m_filter;
};

// Where a USB stick appears on this PC: /media/<user> or /run/media/<user> when there is one, else /media when a
// volume is mounted below it; empty when none of these.
QString RemovableMediaFolder();

// Asks for an existing file; false when cancelled. `path` gets the full path of the choice. The dialog starts in
// startDir, or, where that is no folder of this PC (a Windows path such as "C:\", a folder that is gone), in
// RemovableMediaFolder() or else the home folder.
bool OpenFileDialog(QWidget *owner, const QString &title, const QString &filter, const QString &startDir,
                    QString &path);
