#include "app/MainF.h"
#include "common/DMF.h"
#include "common/Dialogs.h"
#include "common/LoginF.h"

#include <QMdiArea>
#include <QTimer>

TfrmMain::TfrmMain(QWidget *owner) : QMainWindow(owner)
{
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(QStringLiteral("산업용PC (Ver 1.36)"));
    mdiArea = new QMdiArea(this);
    mdiArea->setObjectName(QStringLiteral("mdiArea"));
    setCentralWidget(mdiArea);
    FormCreate();
}

void TfrmMain::FormCreate()
{
    LoginOk = false;
    auto *login = new TfrmLoginF(nullptr);
    frmLoginF = login;
    ExecModal(login);
    frmLoginF = nullptr;
    delete login;
}

void TfrmMain::FormShow()
{
    if (!LoginOk)
        QTimer::singleShot(0, this, &QWidget::close);
}

void TfrmMain::showEvent(QShowEvent *e)
{
    QMainWindow::showEvent(e);
    FormShow();
}
