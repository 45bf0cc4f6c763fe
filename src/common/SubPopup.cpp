/*
 * Reads and answers the item/customer pick list. ReadItemList picks its statement by caller: items
 * mapped to the ordered item through plntdaecd, or customers of one cust_key. Both are sorted by
 * name then code and narrowed by LIKE when the search has text. TfrmItemList shows those rows plus
 * one blank trailing row. On OK it writes the chosen code and name into the PopupTarget registered
 * for the caller, then accepts. The scripted path runs FormShow itself when the dialog was never
 * shown, so the grid is filled before a code is picked.
 */
#include "common/SubPopup.h"
#include "common/DMF.h"
#include "platform/Database.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {
// Callers 1, 6 and 11 list items and 3, 4 and 5 list customers; only these six get their pick
// written back to a PopupTarget.
bool isItemCaller(int caller) { return caller == 1 || caller == 6 || caller == 11; }
bool isCustomerCaller(int caller) { return caller == 3 || caller == 4 || caller == 5; }
bool writesPick(int caller) { return isItemCaller(caller) || isCustomerCaller(caller); }
}

bool ReadItemList(int caller, const QString &filterKey, const QString &search, QList<PickRow> &rows)
{
    // A search of only spaces counts as no search, so the whole list is read.
    const bool narrow = !search.trimmed().isEmpty();
    QString sql;
    if (isItemCaller(caller)) {
        sql = QStringLiteral("SELECT i.cd_item, i.nm_item_l FROM plntitem i JOIN plntdaecd d ON d.item_cd = i.cd_item "
                             "WHERE d.dae_cd = :key AND i.ds_apply = 'Y'");
        if (narrow)
            sql += QStringLiteral(" AND i.nm_item_l LIKE :pattern ESCAPE '\\'");
        sql += QStringLiteral(" ORDER BY i.nm_item_l, i.cd_item");
    } else if (isCustomerCaller(caller)) {
        sql = QStringLiteral("SELECT cust_cd, cust_nm FROM plntcust WHERE cust_key = :key");
        if (narrow)
            sql += QStringLiteral(" AND cust_nm LIKE :pattern ESCAPE '\\'");
        sql += QStringLiteral(" ORDER BY cust_nm, cust_cd");
    } else {
        // Any other caller lists nothing, and that counts as success with rows left untouched.
        return true;
    }
    QSqlQuery q(Db::connection());
    q.setForwardOnly(true);
    if (!q.prepare(sql))
        return false;
    Db::bind(q, QStringLiteral(":key"), filterKey);
    // The pattern is bound only when the statement was built with it, under the same test.
    if (narrow)
        Db::bind(q, QStringLiteral(":pattern"), LikeContains(search));  // the text as typed
    if (!Db::exec(q))
        return false;
    // Rows are appended, so anything rows held before the call stays in front.
    while (q.next())
        rows << PickRow{q.value(0).toString(), q.value(1).toString(), QString()};
    return true;
}

TfrmItemList::TfrmItemList(QWidget *owner)
    : PickListDialog(owner, QStringLiteral("frmItemList"), QStringLiteral("품리스트"), QSize(442, 624), CodeColumn,
                     NameColumn)
{
    frmItemList = this;

    auto *layout = new QVBoxLayout(this);
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setMinimumHeight(40);
    layout->addWidget(Edit1);

    makeGrid();
    RGrd->setHorizontalHeaderLabels({QStringLiteral("순번"), QStringLiteral("품코드"), QStringLiteral("품명")});
    RGrd->setColumnWidth(0, 50);
    RGrd->setColumnWidth(CodeColumn, 100);
    RGrd->horizontalHeader()->setStretchLastSection(true);
    layout->addWidget(RGrd, 1);

    makeButtons();
    auto *paging = new QHBoxLayout;
    for (QPushButton *b : {btnFirst, btnPre, btnNext, btnLast})
        paging->addWidget(b);
    layout->addLayout(paging);
    auto *closing = new QHBoxLayout;
    closing->addWidget(btnClose);
    closing->addWidget(btnOk);
    layout->addLayout(closing);

    connect(Edit1, &QLineEdit::returnPressed, this, &TfrmItemList::Edit1KeyPress);
}

TfrmItemList::~TfrmItemList()
{
    if (frmItemList == this)
        frmItemList = nullptr;
}

void TfrmItemList::FormShow()
{
    m_shown = true;
    if (PopupCaller == 3) {
        setWindowTitle(QStringLiteral("frmItemList(거래처리스트)"));
        RGrd->setHorizontalHeaderLabels({QStringLiteral("순번"), QStringLiteral("거래처코드"), QStringLiteral("거래처명")});
    }
    DispItemList();
}

void TfrmItemList::setRows(const QList<PickRow> &rows)
{
    RGrd->setRowCount(0);
    // Example: 3 rows read give 4 grid rows, numbered 1, 2, 3 and a blank one; an empty read gives
    // one blank row.
    RGrd->setRowCount(int(rows.size()) + 1);  // one empty row after the last
    for (int r = 0; r < RGrd->rowCount(); ++r) {
        const bool data = r < rows.size();
        auto *no = new QTableWidgetItem(data ? QString::number(r + 1) : QString());
        no->setTextAlignment(Qt::AlignCenter);
        auto *code = new QTableWidgetItem(data ? rows[r].code : QString());
        code->setTextAlignment(Qt::AlignCenter);
        auto *name = new QTableWidgetItem(data ? rows[r].name : QString());
        name->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        RGrd->setItem(r, 0, no);
        RGrd->setItem(r, CodeColumn, code);
        RGrd->setItem(r, NameColumn, name);
    }
    RGrd->scrollToTop();
    PickListPaging::selectRow(RGrd, 0);
}

void TfrmItemList::DispItemList()
{
    setRows({});
    QList<PickRow> rows;
    ReadItemList(PopupCaller, FilterKey, Edit1->text(), rows);  // a failure keeps what was read, silently
    setRows(rows);
}

void TfrmItemList::Edit1KeyPress()
{
    // Enter on an empty or blank search does not reread, so the list stays as it is.
    if (!Edit1->text().trimmed().isEmpty())
        DispItemList();
}

void TfrmItemList::btnOkClick()
{
    // The blank trailing row has an empty code, so OK on it, or with no current row, does nothing
    // and leaves the dialog open.
    const int row = RGrd->currentRow();
    const QTableWidgetItem *codeItem = row >= 0 ? RGrd->item(row, CodeColumn) : nullptr;
    const QTableWidgetItem *nameItem = row >= 0 ? RGrd->item(row, NameColumn) : nullptr;
    const QString code = codeItem ? codeItem->text() : QString();
    if (code.isEmpty())
        return;
    // Only item and customer callers write into a target; a caller with no registered target still
    // closes with the code in m_picked.
    if (writesPick(PopupCaller)) {
        if (PopupTarget *t = PopupTargets::find(PopupTargets::List::ItemList, PopupCaller)) {
            t->PopupCode = code;
            t->PopupName = nameItem ? nameItem->text() : QString();
        }
    }
    m_picked = code;
    accept();
}

void TfrmItemList::btnCloseClick()
{
    // On 종료 only callers 1 and 11 run clearPick on the ItemList targets; the other callers keep
    // what their target holds.
    if (PopupCaller == 1 || PopupCaller == 11)
        clearPick(PopupTargets::List::ItemList);
    reject();
}

QString TfrmItemList::describedMode() const { return QString::number(PopupCaller); }

void TfrmItemList::applyScriptedAnswer(const QString &answer)
{
    // A scripted answer can arrive before the show event, so the list is filled here first.
    if (!m_shown)
        FormShow();
    if (answer == DialogScript::Cancel) {
        btnCloseClick();
        return;
    }
    // The answer goes to pickCode unless it is CloseBox; when pickCode answers false, the dialog
    // is rejected without clearing any pick.
    if (answer != DialogScript::CloseBox && pickCode(answer))
        return;
    reject();  // the close box: nothing is written
}

