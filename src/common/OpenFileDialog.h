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

private:
    QString m_scripted;
    QString m_filter;
};

// Asks for an existing file; false when cancelled. `path` gets the full path of the choice.
bool OpenFileDialog(QWidget *owner, const QString &title, const QString &filter, const QString &startDir,
                    QString &path);
