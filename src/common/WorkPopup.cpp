/*
 * Reads and answers the work pick list, whose rows depend on PopupKind. It lists customers or
 * applicable items limited to a Hangul initial range, grades of plntcomm head '60', or the
 * suppliers of the plant's untagged plnt105 rows for one param. Buttons 1 to 14 each cover their
 * syllable up to the next one, and button 15 (기타) covers names outside the whole Hangul range. The
 * opening range is all of Hangul. A hidden third column carries the item category, which OK hands
 * to caller 8.
 */
#include "common/WorkPopup.h"
#include "common/DMF.h"
#include "platform/Database.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QSqlQuery>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {
const QString kCust = QStringLiteral("CUST");
const QString kItem = QStringLiteral("ITEM");
const QString kGrade = QStringLiteral("GRADE");
const QString kSupplier = QStringLiteral("외부매입거래처");

// First syllables of the fourteen Hangul buttons; the syllable after the last Hangul syllable (U+D7A3 힣)
// closes the last range.
const QStringList kSyllables = {
    QStringLiteral("가"), QStringLiteral("나"), QStringLiteral("다"), QStringLiteral("라"), QStringLiteral("마"),
    QStringLiteral("바"), QStringLiteral("사"), QStringLiteral("아"), QStringLiteral("자"), QStringLiteral("차"),
    QStringLiteral("카"), QStringLiteral("타"), QStringLiteral("파"), QStringLiteral("하")};
const QString kAfterHangul = QString(QChar(0xD7A4));

// The name condition of a range on a column.
QString rangeCondition(const QString &column, const InitialRange &r)
{
    // A name is in range when it is at least from and below to; with outside set, it must be below
    // from or at least to.
    return r.outside ? QStringLiteral(" AND (%1 < :range_from OR %1 >= :range_to)").arg(column)
                     : QStringLiteral(" AND %1 >= :range_from AND %1 < :range_to").arg(column);
}
}

InitialRange WorkPopupRanges::forButton(int button)
{
    // Example: button 3 covers 다 up to 라, and button 14 covers 하 up to the character after 힣.
    if (button >= 1 && button <= 14)
        return {kSyllables[button - 1], button == 14 ? kAfterHangul : kSyllables[button], false};
    // Button 15 is the complement of the whole Hangul range; 0 and any other number give that
    // whole range.
    if (button == 15)
        return {kSyllables.first(), kAfterHangul, true};
    return {kSyllables.first(), kAfterHangul, false};
}

QString WorkPopupRanges::caption(int button)
{
    if (button >= 1 && button <= 14)
        return kSyllables[button - 1];
    return button == 15 ? QStringLiteral("기타") : QString();
}

bool ReadWorkList(const QString &kind, const QString &param, const InitialRange &range, QList<PickRow> &rows)
{
    QString sql;
    bool ranged = false;
    if (kind == kCust) {
        // WHERE 1 = 1 lets every further condition be appended with AND.
        sql = QStringLiteral("SELECT cust_cd, cust_nm FROM plntcust WHERE 1 = 1") + rangeCondition(QStringLiteral("cust_nm"), range);
        // An empty param lists customers of every cust_key.
        if (!param.isEmpty())
            sql += QStringLiteral(" AND cust_key = :param");
        sql += QStringLiteral(" ORDER BY cust_nm, cust_cd");
        ranged = true;
    } else if (kind == kItem) {
        sql = QStringLiteral("SELECT cd_item, nm_item_l, readitemgubun(cd_item), readitemgubun1(cd_item) FROM plntitem "
                             "WHERE ds_apply = 'Y'") + rangeCondition(QStringLiteral("nm_item_l"), range);
        // A non-blank param keeps items whose code starts with it: param "1" keeps code "1234".
        if (!param.trimmed().isEmpty())
            sql += QStringLiteral(" AND substr(cd_item, 1, 1) = :param");
        sql += QStringLiteral(" ORDER BY nm_item_l, cd_item");
        ranged = true;
    } else if (kind == kGrade) {
        // Grades and suppliers ignore the initial range.
        sql = QStringLiteral("SELECT cd_head, nm_head_l FROM plntcomm WHERE ds_head = '60' ORDER BY cd_head");
    } else if (kind == kSupplier) {
        // One row per cust_cd of the login plant's plnt105 rows that have an empty tag_no and
        // buy_ymd equal to param.
        sql = QStringLiteral("SELECT cust_cd, readcust(cust_cd, '1') FROM plnt105 "
                             "WHERE tag_no = '' AND coop = :coop AND buy_ymd = :param "
                             "GROUP BY cust_cd ORDER BY readcust(cust_cd, '1'), cust_cd");
    } else {
        // An unknown kind is a failure; DispWorkList returns before calling this for one.
        return false;
    }
    QSqlQuery q(Db::connection());
    q.setForwardOnly(true);
    if (!q.prepare(sql))
        return false;
    // Each parameter is bound only when its condition was built into the statement, under the same
    // test.
    if (ranged) {
        Db::bind(q, QStringLiteral(":range_from"), range.from);
        Db::bind(q, QStringLiteral(":range_to"), range.to);
    }
    if (kind == kCust && !param.isEmpty())
        Db::bind(q, QStringLiteral(":param"), param);
    if (kind == kItem && !param.trimmed().isEmpty())
        Db::bind(q, QStringLiteral(":param"), param.trimmed());
    if (kind == kSupplier) {
        Db::bind(q, QStringLiteral(":coop"), Coop);
        Db::bind(q, QStringLiteral(":param"), param);
    }
    if (!Db::exec(q))
        return false;
    while (q.next()) {
        PickRow row{q.value(0).toString(), q.value(1).toString(), QString()};
        if (kind == kItem) {
            const QString first = q.value(2).toString();
            // The category is the first readitemgubun value, or the second one when the first is
            // blank.
            row.category = first.trimmed().isEmpty() ? q.value(3).toString() : first;
        }
        rows << row;
    }
    return true;
}

TfrmWorkPopup::TfrmWorkPopup(QWidget *owner)
    : PickListDialog(owner, QStringLiteral("frmWorkPopup"), QStringLiteral("frmWorkPopup"), QSize(748, 591),
                     CodeColumn, NameColumn)
{
    frmWorkPopup = this;
    // Set before any read, so the first listing covers all Hangul names.
    m_range = WorkPopupRanges::forButton(0);

    auto *layout = new QVBoxLayout(this);
    auto *initials = new QGridLayout;
    for (int i = 1; i <= 15; ++i) {
        QPushButton *b = PickListPaging::button(this, QStringLiteral("btn%1").arg(i), WorkPopupRanges::caption(i));
        b->setProperty("initial", i);
        // Eight buttons per row: 1 to 8 on the first row and 9 to 15 on the second.
        initials->addWidget(b, (i - 1) / 8, (i - 1) % 8);
        initialButtons << b;
        // All fifteen buttons share one slot, which reads the button's number from its initial
        // property.
        connect(b, &QPushButton::clicked, this, &TfrmWorkPopup::btn1Click);
    }
    layout->addLayout(initials);

    makeGrid();
    RGrd->setColumnWidth(CodeColumn, 129);
    RGrd->setColumnWidth(NameColumn, 350);
    RGrd->setColumnHidden(CategoryColumn, true);
    layout->addWidget(RGrd, 1);

    makeButtons();
    auto *buttons = new QHBoxLayout;
    for (QPushButton *b : {btnFirst, btnPre, btnNext, btnLast, btnClose, btnOk})
        buttons->addWidget(b);
    layout->addLayout(buttons);

    connect(RGrd, &QTableWidget::cellDoubleClicked, this, &TfrmWorkPopup::RGrdDblClick);
}

TfrmWorkPopup::~TfrmWorkPopup()
{
    if (frmWorkPopup == this)
        frmWorkPopup = nullptr;
}

bool TfrmWorkPopup::knownKind() const
{
    return PopupKind == kCust || PopupKind == kItem || PopupKind == kGrade || PopupKind == kSupplier;
}

void TfrmWorkPopup::FormShow()
{
    m_shown = true;
    // Each show starts again from the whole Hangul range, whichever button was pressed last.
    m_range = WorkPopupRanges::forButton(0);
    DispWorkList();
}

void TfrmWorkPopup::DispWorkList()
{
    RGrd->setRowCount(0);
    // An unknown kind leaves the grid empty and its headers as they were.
    if (!knownKind())
        return;
    if (PopupKind == kItem)
        RGrd->setHorizontalHeaderLabels({QStringLiteral("품코드"), QStringLiteral("품명"), QString()});
    else if (PopupKind == kGrade)
        RGrd->setHorizontalHeaderLabels({QStringLiteral("등급코드"), QStringLiteral("등급명"), QString()});
    else
        RGrd->setHorizontalHeaderLabels({QStringLiteral("거래처코드"), QStringLiteral("거래처명"), QString()});
    RGrd->setColumnHidden(CategoryColumn, true);

    QList<PickRow> rows;
    ReadWorkList(PopupKind, PopupParam, m_range, rows);  // a failure keeps what was read, silently
    RGrd->setRowCount(int(rows.size()) + 1);             // one empty row after the last
    for (int r = 0; r < RGrd->rowCount(); ++r) {
        const PickRow row = r < rows.size() ? rows[r] : PickRow{};
        const QStringList cells = {row.code, row.name, row.category};
        for (int c = 0; c < cells.size(); ++c) {
            auto *item = new QTableWidgetItem(cells[c]);
            item->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
            RGrd->setItem(r, c, item);
        }
    }
    RGrd->scrollToTop();
    PickListPaging::selectRow(RGrd, 0);
}

void TfrmWorkPopup::btn1Click()
{
    auto *b = qobject_cast<QPushButton *>(sender());
    if (!b)
        return;
    m_range = WorkPopupRanges::forButton(b->property("initial").toInt());
    DispWorkList();
}

void TfrmWorkPopup::btnOkClick()
{
    // With an unknown kind, OK does nothing and the dialog stays open.
    if (!knownKind())
        return;
    const int row = RGrd->currentRow();
    auto text = [this, row](int col) {
        const QTableWidgetItem *item = row >= 0 ? RGrd->item(row, col) : nullptr;
        return item ? item->text() : QString();
    };
    // Callers 3 to 8 get the code and name written even from the blank row, where both are empty.
    if (PopupCaller >= 3 && PopupCaller <= 8) {
        if (PopupTarget *t = PopupTargets::find(PopupTargets::List::WorkPopup, PopupCaller)) {
            t->PopupCode = text(CodeColumn);
            t->PopupName = text(NameColumn);
        }
        // Caller 8 also gets the picked row's category, handed back in PopupParam.
        if (PopupCaller == 8)
            PopupParam = text(CategoryColumn);
    }
    m_picked = text(CodeColumn);
    accept();
}

void TfrmWorkPopup::RGrdDblClick() { btnOkClick(); }

void TfrmWorkPopup::btnCloseClick()
{
    // Only callers 3 to 8 have their WorkPopup target cleared on close.
    if (PopupCaller >= 3 && PopupCaller <= 8)
        clearPick(PopupTargets::List::WorkPopup);
    reject();
}

QString TfrmWorkPopup::describedMode() const { return PopupKind; }

void TfrmWorkPopup::applyScriptedAnswer(const QString &answer)
{
    if (!m_shown)
        FormShow();
    if (answer == DialogScript::Cancel) {
        btnCloseClick();
        return;
    }
    // An empty answer, like CloseBox, goes straight to reject.
    if (answer != DialogScript::CloseBox && !answer.isEmpty()) {
        // The code is looked for in the opening range, then under 기타, as a user would.
        if (pickCode(answer))
            return;
        // After a miss in the opening range, the grid switches to the 기타 range and stays on it.
        m_range = WorkPopupRanges::forButton(15);
        DispWorkList();
        if (pickCode(answer))
            return;
    }
    reject();  // the close box: nothing is written
}

