#pragma once
// What the download and upload dialogs share: the dialog base (date, start and close buttons, the TMAX
// component) and the widgets they build alike: the date row, one row per kind of data (tick box, caption
// panel, gauge) and the start and close buttons.
#include <QDialog>
#include <QSize>
#include <QString>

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
    explicit CommTransferDialog(QWidget *owner = nullptr);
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

protected:
    // FormClose: a run still holding the buffer or the environment lets both go.
    void closeEvent(QCloseEvent *e) override;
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
}
