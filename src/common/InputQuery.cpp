/*
 * A modal title, prompt and edit box with 확인 and 취소 that can mask what is typed. A dialog script
 * can fill it or dismiss it, and describe() records it.
 */
#include "common/InputQuery.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TInputQueryDlg::TInputQueryDlg(const QString &title, const QString &prompt, bool masked, QWidget *owner)
    : QDialog(owner)
{
    setObjectName(QStringLiteral("InputQuery"));
    setWindowTitle(title);
    setModal(true);
    QFont f;
    f.setPixelSize(20);
    setFont(f);
    auto *lay = new QVBoxLayout(this);
    lblPrompt = new QLabel(prompt, this);
    lblPrompt->setObjectName(QStringLiteral("lblPrompt"));
    edtValue = new QLineEdit(this);
    edtValue->setObjectName(QStringLiteral("edtValue"));
    // describe() checks this same echo mode to keep the typed text out of what it records.
    if (masked)
        edtValue->setEchoMode(QLineEdit::Password);
    auto *box = new QDialogButtonBox(this);
    btnOk = box->addButton(QStringLiteral("확인"), QDialogButtonBox::AcceptRole);
    btnOk->setObjectName(QStringLiteral("btnOk"));
    btnCancel = box->addButton(QStringLiteral("취소"), QDialogButtonBox::RejectRole);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    for (QPushButton *b : {btnOk, btnCancel})
        b->setMinimumSize(120, 56);  // a gloved finger's size
    edtValue->setMinimumHeight(44);
    connect(box, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(box, &QDialogButtonBox::rejected, this, &QDialog::reject);
    lay->addWidget(lblPrompt);
    lay->addWidget(edtValue);
    lay->addWidget(box);
    // The width is fixed at 420 and the height set to what the layout needs.
    resize(420, minimumSizeHint().height());
}

ShownDialog TInputQueryDlg::describe() const
{
    ShownDialog d;
    d.kind = objectName();
    d.title = windowTitle();
    d.lines = {lblPrompt->text()};
    // A masked entry is never recorded as typed.
    d.answer = result() == QDialog::Accepted
                   ? (edtValue->echoMode() == QLineEdit::Password ? QStringLiteral("<masked>") : edtValue->text())
                   : DialogScript::Cancel;
    // The mode is reported whatever the result, so the record of a cancelled box still shows
    // whether it was masked.
    d.mode = edtValue->echoMode() == QLineEdit::Password ? QStringLiteral("masked") : QStringLiteral("plain");
    return d;
}

void TInputQueryDlg::applyScriptedAnswer(const QString &answer)
{
    // Cancel and CloseBox both reject and leave the edit untouched; any other answer, even an
    // empty one, is typed in and accepted.
    if (answer == DialogScript::Cancel || answer == DialogScript::CloseBox) {
        reject();
        return;
    }
    edtValue->setText(answer);
    accept();
}
