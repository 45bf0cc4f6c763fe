/*
 * Base of the two pick-list dialogs: a subclass calls makeGrid and makeButtons in its layout order
 * and supplies FormShow, the 확인 and 종료 handlers and the mode. Paging goes through PickListPaging,
 * and describe and pickCode let a scripted test read the listed codes and choose one.
 */
#include "common/PickListDialog.h"
#include "common/DMF.h"

#include <QPushButton>
#include <QShowEvent>
#include <QTableWidget>

PickListDialog::PickListDialog(QWidget *owner, const QString &name, const QString &title, const QSize &size,
                               int codeColumn, int nameColumn)
    : QDialog(owner), m_codeColumn(codeColumn), m_nameColumn(nameColumn)
{
    setObjectName(name);
    setWindowTitle(title);
    setModal(true);
    resize(size);

    QFont f = font();
    f.setPointSize(13);
    setFont(f);
}

void PickListDialog::makeGrid()
{
    // Three columns, filled by the subclass; m_codeColumn and m_nameColumn say which of them
    // describe and pickCode read.
    RGrd = new QTableWidget(0, 3, this);
    RGrd->setObjectName(QStringLiteral("RGrd"));
    PickListPaging::setUpRows(RGrd);
}

void PickListDialog::makeButtons()
{
    PickListPaging::makePagingButtons(this, btnFirst, btnPre, btnNext, btnLast);
    btnClose = PickListPaging::button(this, QStringLiteral("btnClose"), QStringLiteral("종료"));
    btnOk = PickListPaging::button(this, QStringLiteral("btnOk"), QStringLiteral("확인"));
    connect(btnOk, &QPushButton::clicked, this, &PickListDialog::btnOkClick);
    connect(btnClose, &QPushButton::clicked, this, &PickListDialog::btnCloseClick);
    connect(btnFirst, &QPushButton::clicked, this, &PickListDialog::btnFirstClick);
    connect(btnPre, &QPushButton::clicked, this, &PickListDialog::btnPreClick);
    connect(btnNext, &QPushButton::clicked, this, &PickListDialog::btnNextClick);
    connect(btnLast, &QPushButton::clicked, this, &PickListDialog::btnLastClick);
}

void PickListDialog::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    // Spontaneous show events come from the window system, such as a restore after minimizing;
    // only the program's own show reloads the list.
    if (!e->spontaneous())
        FormShow();
}

// UP and DOWN scroll six rows at a time; 이전 and 다음 move the selection one row.
void PickListDialog::btnFirstClick() { PickListPaging::scrollBy(RGrd, -6); }
void PickListDialog::btnPreClick() { PickListPaging::previous(RGrd); }
void PickListDialog::btnNextClick() { PickListPaging::next(RGrd); }
void PickListDialog::btnLastClick() { PickListPaging::scrollBy(RGrd, 6); }

void PickListDialog::clearPick(PopupTargets::List list)
{
    // When no form is registered under PopupCaller in that list, nothing is cleared.
    if (PopupTarget *t = PopupTargets::find(list, PopupCaller)) {
        t->PopupCode.clear();
        t->PopupName.clear();
    }
}

bool PickListDialog::pickCode(const QString &answer)
{
    for (int r = 0; r < RGrd->rowCount(); ++r) {
        const QTableWidgetItem *code = RGrd->item(r, m_codeColumn);
        // Empty codes are skipped, so an empty answer never matches a blank row.
        if (code && !code->text().isEmpty() && code->text() == answer) {
            PickListPaging::selectRow(RGrd, r);
            btnOkClick();
            return true;
        }
    }
    return false;
}

ShownDialog PickListDialog::describe() const
{
    ShownDialog d;
    d.kind = objectName();
    d.title = windowTitle();
    for (int r = 0; r < RGrd->rowCount(); ++r) {
        const QTableWidgetItem *code = RGrd->item(r, m_codeColumn);
        const QTableWidgetItem *name = RGrd->item(r, m_nameColumn);
        // Each row with a code is listed as code, tab, name; a missing name cell leaves just the
        // code and the tab.
        if (code && !code->text().isEmpty())
            d.lines << code->text() + QLatin1Char('\t') + (name ? name->text() : QString());
    }
    d.mode = describedMode();
    d.answer = m_picked;
    return d;
}

QString PickListDialog::defaultScriptedAnswer() const { return DialogScript::CloseBox; }
