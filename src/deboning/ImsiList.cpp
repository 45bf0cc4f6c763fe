#include "deboning/ImsiList.h"
#include "common/TouchWidgets.h"
#include "common/GridCells.h"
#include "common/CurrentOrder.h"
#include "common/DMF.h"
#include "common/MPLIB.h"
#include "deboning/OrderListSql.h"
#include "platform/Database.h"

#include <QDate>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QSqlQuery>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {
using GridCells::thousands;
using GridCells::cell;
}

QString OrderStateText(const QString &workYn)
{
    if (workYn == QLatin1String("Y"))
        return QStringLiteral("완료");
    if (workYn == QLatin1String("N"))
        return QStringLiteral("미작업");
    if (workYn == QLatin1String("P"))
        return QStringLiteral("작업중");
    return QString();
}

bool LoadTodayOrders(const QString &coop, const QString &ymd, QList<TodayOrderRow> *rows, QString *error)
{
    rows->clear();
    QSqlQuery q(Db::connection());
    q.setNumericalPrecisionPolicy(QSql::HighPrecision);
    q.prepare(QStringLiteral(
        "SELECT %1, o.item_nm, o.meat_no, o.work_yn, readpum('60', o.grade), %2"
        " FROM plnt100 o WHERE o.coop = :coop AND o.mp_ymd = :mp_ymd AND o.product = '01' AND o.bill_gbn = '1'"
        " AND EXISTS (SELECT 1 %3) ORDER BY o.mp_ymd, o.mp_no, o.grade, o.mp_seq")
                  .arg(OrderListSql::speciesColumn(), OrderListSql::figureColumns(), OrderListSql::AppliedItem));
    Db::bind(q, QStringLiteral(":coop"), coop);
    Db::bind(q, QStringLiteral(":mp_ymd"), ymd);
    if (!q.exec()) {
        *error = Db::failureText(q.lastError());
        return false;
    }
    while (q.next()) {
        TodayOrderRow r;
        r.nm_livestock = q.value(0).toString();
        r.item_nm = q.value(1).toString();
        r.meat_no = q.value(2).toInt();
        r.work_yn = q.value(3).toString();
        r.grade_name = q.value(4).toString();
        OrderListSql::readFigures(q, 5, r);
        rows->append(r);
    }
    return true;
}

TfrmImsiList::TfrmImsiList(QWidget *owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("frmImsiList"));
    setWindowTitle(QStringLiteral("지육자료"));
    QFont f = StationFont(18);
    setFont(f);
    resize(1000, 600);

    Rgrd = new QTableWidget(0, C_Count, this);
    Rgrd->setObjectName(QStringLiteral("Rgrd"));
    Rgrd->setHorizontalHeaderLabels({QStringLiteral("축종"), QStringLiteral("품명"), QStringLiteral("지육번호"),
                                     QStringLiteral("작업여부"), QStringLiteral("등급"), QStringLiteral("구분"),
                                     QStringLiteral("수량"), QStringLiteral("중량"), QStringLiteral("작업중량"),
                                     QStringLiteral("Tag수"), QStringLiteral("coop"), QStringLiteral("mp_ymd"),
                                     QStringLiteral("mp_no"), QStringLiteral("nm_cost"), QStringLiteral("mp_seq")});
    for (int c = C_Coop; c < C_Count; ++c)
        Rgrd->setColumnHidden(c, true);
    Rgrd->setSelectionBehavior(QAbstractItemView::SelectRows);
    Rgrd->setSelectionMode(QAbstractItemView::SingleSelection);
    Rgrd->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Rgrd->verticalHeader()->hide();
    Rgrd->verticalHeader()->setDefaultSectionSize(40);

    auto button = [this](const char *name, const QString &caption) {
        return TouchButton(this, name, caption, {0, 56});
    };
    btnFirst = button("btnFirst", QStringLiteral("UP"));
    btnPre = button("btnPre", QStringLiteral("이전"));
    btnNext = button("btnNext", QStringLiteral("다음"));
    btnLast = button("btnLast", QStringLiteral("DOWN"));
    btnSearch = button("btnSearch", QStringLiteral("확인"));
    btnStripList = button("btnStripList", QStringLiteral("취소"));
    auto *buttons = new QHBoxLayout;
    for (QPushButton *b : {btnFirst, btnPre, btnNext, btnLast, btnSearch, btnStripList})
        buttons->addWidget(b);
    auto *lay = new QVBoxLayout(this);
    lay->addWidget(Rgrd, 1);
    lay->addLayout(buttons);

    connect(btnFirst, &QPushButton::clicked, this, [this] { moveSelection(-10); });
    connect(btnPre, &QPushButton::clicked, this, [this] { moveSelection(-1); });
    connect(btnNext, &QPushButton::clicked, this, [this] { moveSelection(1); });
    connect(btnLast, &QPushButton::clicked, this, [this] { moveSelection(10); });
    connect(btnSearch, &QPushButton::clicked, this, &TfrmImsiList::btnSearchClick);
    connect(btnStripList, &QPushButton::clicked, this, &TfrmImsiList::btnStripListClick);
    connect(Rgrd, &QTableWidget::cellDoubleClicked, this, [this] { btnSearchClick(); });

    FormShow();
}

void TfrmImsiList::FormShow()
{
    QString err;
    const bool ok = LoadTodayOrders(Coop, QDate::currentDate().toString(QStringLiteral("yyyyMMdd")), &Orders, &err);
    Rgrd->setRowCount(int(Orders.size()));
    for (int r = 0; r < Orders.size(); ++r) {
        const TodayOrderRow &o = Orders[r];
        const QStringList texts = {
            o.nm_livestock, o.item_nm, QString::number(o.meat_no), OrderStateText(o.work_yn), o.grade_name,
            o.ice_cd == QLatin1String("1") ? QStringLiteral("냉장") : o.ice_cd == QLatin1String("2") ? QStringLiteral("냉동") : QString(),
            thousands(QString::number(o.cnt_item)), thousands(o.weg_item.toString(2)), thousands(o.work_qty.toString(2)),
            QString::number(o.tag_count), o.coop, o.mp_ymd, QString::number(o.mp_no), o.nm_cost, QString::number(o.mp_seq)};
        for (int c = 0; c < C_Count; ++c)
            Rgrd->setItem(r, c, cell(texts[c]));
    }
    if (!Orders.isEmpty())
        Rgrd->setCurrentCell(0, 0);
    if (!ok)
        ShowDbError(QStringLiteral("0001"), err);
}

void TfrmImsiList::moveSelection(int delta)
{
    if (Orders.isEmpty())
        return;
    Rgrd->setCurrentCell(qBound(0, Rgrd->currentRow() + delta, int(Orders.size()) - 1), 0);
}

void TfrmImsiList::btnSearchClick()
{
    const int r = Rgrd->currentRow();
    if (r < 0 || r >= Orders.size())
        return;
    const TodayOrderRow &o = Orders[r];
    CurrentOrder.mp_ymd = o.mp_ymd;
    CurrentOrder.mp_no = o.mp_no;
    CurrentOrder.mp_seq = o.mp_seq;
    CurrentOrder.meat_no = o.meat_no;
    accept();
}

void TfrmImsiList::btnStripListClick() { reject(); }

ShownDialog TfrmImsiList::describe() const
{
    ShownDialog d{objectName(), windowTitle()};
    for (const TodayOrderRow &o : Orders)
        d.lines << QString::number(o.meat_no);
    d.answer = result() == QDialog::Accepted ? QStringLiteral("확인") : QStringLiteral("취소");
    return d;
}

void TfrmImsiList::applyScriptedAnswer(const QString &answer)
{
    bool number = false;
    const int meat = answer.toInt(&number);
    if (number)
        for (int r = 0; r < Orders.size(); ++r)
            if (Orders[r].meat_no == meat) {
                Rgrd->setCurrentCell(r, 0);
                btnSearchClick();
                return;
            }
    btnStripListClick();
}
