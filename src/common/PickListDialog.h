#pragma once
// The core of the two pick lists (TfrmItemList, TfrmWorkPopup): the list grid, the paging and closing
// buttons, the opening on show, what a test sees and the scripted pick by code.
#include "common/Dialogs.h"
#include "common/PopupTarget.h"

#include <QDialog>

class QPushButton;
class QShowEvent;
class QTableWidget;

class PickListDialog : public QDialog, public ScriptableDialog {
    Q_OBJECT
public:
    QTableWidget *RGrd = nullptr;
    QPushButton *btnFirst = nullptr;
    QPushButton *btnPre = nullptr;
    QPushButton *btnNext = nullptr;
    QPushButton *btnLast = nullptr;
    QPushButton *btnClose = nullptr;
    QPushButton *btnOk = nullptr;

    ShownDialog describe() const override;
    QString defaultScriptedAnswer() const override;

public Q_SLOTS:
    virtual void FormShow() = 0;
    virtual void btnOkClick() = 0;
    virtual void btnCloseClick() = 0;
    void btnFirstClick();
    void btnPreClick();
    void btnNextClick();
    void btnLastClick();

protected:
    PickListDialog(QWidget *owner, const QString &name, const QString &title, const QSize &size, int codeColumn,
                   int nameColumn);

    // Built in the order the subclass lays them out (the order is the focus order).
    void makeGrid();
    void makeButtons();  // paging buttons, then 종료 and 확인, connected to their slots

    void showEvent(QShowEvent *e) override;
    // What describe() gives as the mode: the caller number or the list kind.
    virtual QString describedMode() const = 0;
    // Empties the pick of the form that PopupCaller names in that list.
    static void clearPick(PopupTargets::List list);
    // Selects the row whose code is the answer and presses 확인; false when no row has it.
    bool pickCode(const QString &answer);

    bool m_shown = false;
    QString m_picked;

private:
    int m_codeColumn;
    int m_nameColumn;
};
