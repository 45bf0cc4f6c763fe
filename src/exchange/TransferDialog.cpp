#include "exchange/TransferDialog.h"
#include "common/DMF.h"
#include "common/Dialogs.h"
#include "common/MPLIB.h"
#include "common/ScreenFit.h"
#include "common/TouchWidgets.h"
#include "exchange/CentralConnect.h"
#include "exchange/so_tmax.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>
#include <stdexcept>

// Assembles the shared transfer dialog and its building blocks. A derived dialog's constructor
// creates its kinds' grid, then calls finishCreate, which lays out the date row, the grid and the
// buttons and then runs the derived FormCreate. runTransfer drives one press of the start button:
// it connects to the central server, runs the caller's kinds, releases the connection, and hands
// over to the caller's end step. The free helpers create widgets through pointer references so
// each dialog keeps its own named members, and they put request fields by name prefix.
CommTransferDialog::CommTransferDialog(QWidget *owner, const QString &objectName, const QString &title)
    : QDialog(owner), TMAX(new TTMAX(this))
{
    setFont(StationFont(18));  // the work screens' text size
    setObjectName(objectName);
    setWindowTitle(title);
    setModal(true);
    m_top = TransferDialog::dateRow(this, btnOrder, edtMpYmd);
}

CommTransferDialog::~CommTransferDialog() = default;

QString CommTransferDialog::MpYmd() const { return edtMpYmd->date().toString(QStringLiteral("yyyyMMdd")); }

void CommTransferDialog::btnCloseClick() { close(); }

void CommTransferDialog::closeEvent(QCloseEvent *e)
{
    // Buffer and connection are released here as well, so a dialog closed in mid-run or closed by
    // runTransfer does not keep them.
    TMAX->FreeBuf();
    TMAX->Disconnect();
    QDialog::closeEvent(e);
}

void CommTransferDialog::finishCreate(QGridLayout *grid, const QString &startCaption)
{
    grid->setColumnStretch(2, 1);
    QHBoxLayout *buttons = TransferDialog::buttonRow(this, startCaption, DataDownLoad, btnClose);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(m_top);
    layout->addLayout(grid);
    layout->addLayout(buttons);
    connect(DataDownLoad, &QPushButton::clicked, this, &CommTransferDialog::DataDownLoadClick);
    connect(btnClose, &QPushButton::clicked, this, &CommTransferDialog::btnCloseClick);
    ScreenFit::touchSize(this);
    // Runs last, from inside the derived constructor, so the derived override is called and can
    // rely on every widget existing.
    FormCreate();
}

void CommTransferDialog::runTransfer(const QList<QProgressBar *> &gauges, bool closeWhenNotConnected,
                                     const std::function<void()> &kinds,
                                     const std::function<void(bool dbFailureShown)> &ended)
{
    const auto msg = [](const QString &line1, const QString &line2 = QString()) {
        ShowMsg(line1, Qt::black, line2, Qt::black);
    };
    // Its knownFailure answer is passed to ended so the caller knows whether a database failure
    // was already shown during this run.
    DbFailureShownOnce once;
    try {
        DataDownLoad->setEnabled(false);
        for (QProgressBar *g : gauges)
            g->setValue(0);

        // Not found always closes the dialog; not connected closes only when asked, leaving the
        // user free to retry. In both cases the button is re-enabled first.
        switch (ConnectCentral(TMAX)) {
        case CentralConnectResult::NotFound:
            DataDownLoad->setEnabled(true);
            msg(QStringLiteral("[%1] TMAX Server를 찾을수 없습니다.").arg(TMAX->Server()));
            close();
            return;
        case CentralConnectResult::NotConnected:
            DataDownLoad->setEnabled(true);
            msg(QStringLiteral("TMAX 서버에 연결되어 있지 않습니다."));
            if (closeWhenNotConnected)
                close();
            return;
        case CentralConnectResult::Connected:
            break;
        }

        kinds();

        TMAX->FreeBuf();
        TMAX->Disconnect();
        // The date is kept only after kinds returns normally; a thrown error skips it and skips
        // ended.
        IniWriteString(QStringLiteral("자료다운"), QStringLiteral("날자"), MpYmd());
        DataDownLoad->setEnabled(true);
        ended(once.knownFailure());
    } catch (const std::exception &e) {
        TMAX->FreeBuf();
        TMAX->Disconnect();
        DataDownLoad->setEnabled(true);
        msg(QStringLiteral("자료수신중에 오류가 발생 하였습니다."), QString::fromUtf8(e.what()));
    }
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
    // Keeps the requested width and raises the height to at least TouchTarget, so every row stays
    // touch-sized.
    panel->setMinimumSize(panelMinimum.expandedTo(QSize(0, TouchTarget)));
    gauge = new QProgressBar(owner);
    gauge->setObjectName(QStringLiteral("Gauge%1").arg(number));
    // A starting range of 0 to 100; callers may reset the range when a run begins.
    gauge->setRange(0, 100);
    gauge->setValue(0);
    grid->addWidget(box, row, column);
    grid->addWidget(panel, row, column + 1);
    // Each kind fills three adjacent columns, so a second column of kinds starts at column + 3.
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
        // Without auto-default, pressing Enter in the date box does not start or close anything.
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    return buttons;
}

int putField(TTMAX *tmax, const QString &field, const QVariant &value)
{
    // The type is chosen from the name's prefix alone; any name that is neither INT nor DBL is put
    // as text.
    if (field.startsWith(QLatin1String("INT")))
        return tmax->PutInt(field, value.toInt());
    if (field.startsWith(QLatin1String("DBL")))
        return tmax->PutDbl(field, value.toDouble());
    return tmax->PutStr(field, value.toString());
}

int putFields(TTMAX *tmax, const QList<QPair<QString, QVariant>> &fields)
{
    // Stops at the first negative return and leaves later fields unput. With three fields where
    // the second fails, it answers 2 and the third is never put.
    for (int i = 0; i < fields.size(); ++i)
        if (putField(tmax, fields.at(i).first, fields.at(i).second) < 0)
            return i + 1;
    return 0;
}
}
