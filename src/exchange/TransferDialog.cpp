#include "exchange/TransferDialog.h"
#include "common/TouchWidgets.h"
#include "exchange/so_tmax.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

CommTransferDialog::CommTransferDialog(QWidget *owner) : QDialog(owner), TMAX(new TTMAX(this))
{
    setFont(StationFont(18));  // the work screens' text size
}

CommTransferDialog::~CommTransferDialog() = default;

QString CommTransferDialog::MpYmd() const { return edtMpYmd->date().toString(QStringLiteral("yyyyMMdd")); }

void CommTransferDialog::btnCloseClick() { close(); }

void CommTransferDialog::closeEvent(QCloseEvent *e)
{
    TMAX->FreeBuf();
    TMAX->Disconnect();
    QDialog::closeEvent(e);
}

namespace TransferDialog {
QHBoxLayout *dateRow(QWidget *owner, QPushButton *&btnOrder, QDateEdit *&edtMpYmd)
{
    auto *top = new QHBoxLayout;
    btnOrder = new QPushButton(QStringLiteral("작업일자"), owner);
    btnOrder->setObjectName(QStringLiteral("btnOrder"));
    btnOrder->setFlat(true);
    btnOrder->setMinimumHeight(TouchTarget);
    edtMpYmd = new QDateEdit(owner);
    edtMpYmd->setObjectName(QStringLiteral("edtMpYmd"));
    edtMpYmd->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    edtMpYmd->setCalendarPopup(true);
    top->addWidget(btnOrder);
    top->addWidget(edtMpYmd, 1);
    return top;
}

void kindRow(QWidget *owner, QGridLayout *grid, int row, int number, const QString &checkName, const QString &caption,
             QSize panelMinimum, QCheckBox *&box, QLabel *&panel, QProgressBar *&gauge, int column)
{
    box = new TouchCheckBox(owner);
    box->setObjectName(checkName);
    panel = new QLabel(caption, owner);
    panel->setObjectName(QStringLiteral("Panel%1").arg(number));
    panel->setFrameShape(QFrame::Panel);
    panel->setAlignment(Qt::AlignCenter);
    panel->setMinimumSize(panelMinimum.expandedTo(QSize(0, TouchTarget)));
    gauge = new QProgressBar(owner);
    gauge->setObjectName(QStringLiteral("Gauge%1").arg(number));
    gauge->setRange(0, 100);
    gauge->setValue(0);
    grid->addWidget(box, row, column);
    grid->addWidget(panel, row, column + 1);
    grid->addWidget(gauge, row, column + 2);
}

QHBoxLayout *buttonRow(QWidget *owner, const QString &startCaption, QPushButton *&start, QPushButton *&close)
{
    auto *buttons = new QHBoxLayout;
    start = new QPushButton(startCaption, owner);
    start->setObjectName(QStringLiteral("DataDownLoad"));
    close = new QPushButton(QStringLiteral("종료"), owner);
    close->setObjectName(QStringLiteral("btnClose"));
    for (QPushButton *b : {start, close}) {
        b->setMinimumHeight(TouchTarget);
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    return buttons;
}
}
