#pragma once
// What the download and upload dialogs share: the dialog base (date, start and close buttons, the TMAX
// component, the layout and the run of the start button) and the widgets they build alike: the date row, one row
// per kind of data (tick box, caption panel, gauge) and the start and close buttons.
#include "common/Dialogs.h"

#include <QDialog>
#include <QList>
#include <QPair>
#include <QSize>
#include <QString>
#include <QVariant>
#include <functional>

class QCheckBox;
class QCloseEvent;
class QDateEdit;
class QGridLayout;
class QHBoxLayout;
class QLabel;
class QProgressBar;
class QPushButton;
class QWidget;
class TTMAX;

class CommTransferDialog : public QDialog {
    Q_OBJECT
public:
    // A modal dialog of that object name and title, with its date row built (m_top).
    CommTransferDialog(QWidget *owner, const QString &objectName, const QString &title);
    ~CommTransferDialog() override;

    QDateEdit *edtMpYmd = nullptr;
    QPushButton *btnOrder = nullptr;
    QPushButton *DataDownLoad = nullptr;
    QPushButton *btnClose = nullptr;
    TTMAX *TMAX;

    // The chosen date as "YYYYMMDD".
    QString MpYmd() const;

public Q_SLOTS:
    void btnCloseClick();
    // The start button: each dialog's run of its ticked kinds.
    virtual void DataDownLoadClick() = 0;
    // Fresh settings of the dialog's widgets when it is made.
    virtual void FormCreate() = 0;

protected:
    // FormClose: a run still holding the buffer or the environment lets both go.
    void closeEvent(QCloseEvent *e) override;

    // Ends the making of the dialog: the date row above, the kinds' grid and the start ("DataDownLoad",
    // startCaption) and close buttons below, the buttons connected, the dialog sized for touch, then FormCreate.
    void finishCreate(QGridLayout *grid, const QString &startCaption);

    // Creates the dialog, shows it modally and frees it when it closes.
    template <class Dialog>
    static void execModal(QWidget *owner)
    {
        Dialog dlg(owner);
        ExecModal(&dlg);
    }

    // One run of the start button: gauges emptied, the central server connected (not found: said, and the dialog
    // closes; not connected: said, and it closes when closeWhenNotConnected), `kinds` run, the buffer freed,
    // the connection closed and the date kept, the button enabled again, then `ended` (told whether a database
    // failure was shown). A database that cannot be reached or written is told once; an error thrown ends the
    // run with its text.
    void runTransfer(const QList<QProgressBar *> &gauges, bool closeWhenNotConnected, const std::function<void()> &kinds,
                     const std::function<void(bool dbFailureShown)> &ended);

    QHBoxLayout *m_top = nullptr;
};

namespace TransferDialog {
// The "작업일자" button and the date box ("btnOrder", "edtMpYmd").
QHBoxLayout *dateRow(QWidget *owner, QPushButton *&btnOrder, QDateEdit *&edtMpYmd);
// A kind's tick box named checkName, its panel "Panel<number>" and gauge "Gauge<number>" in grid row `row`, from
// grid column `column` on.
void kindRow(QWidget *owner, QGridLayout *grid, int row, int number, const QString &checkName, const QString &caption,
             QSize panelMinimum, QCheckBox *&box, QLabel *&panel, QProgressBar *&gauge, int column = 0);
// The start button "DataDownLoad" with its caption and the close button "btnClose" ("종료").
QHBoxLayout *buttonRow(QWidget *owner, const QString &startCaption, QPushButton *&start, QPushButton *&close);

// Puts one request field by its name's type (INT..., DBL..., else text); the buffer's return code.
int putField(TTMAX *tmax, const QString &field, const QVariant &value);
// Puts the fields in order; 0, or the number (1, 2, ...) of the put that failed.
int putFields(TTMAX *tmax, const QList<QPair<QString, QVariant>> &fields);
}
