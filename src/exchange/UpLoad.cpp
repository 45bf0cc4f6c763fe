#include "exchange/UpLoad.h"
#include "common/DMF.h"
#include "common/Dialogs.h"
#include "common/MPLIB.h"
#include "common/MPLIB_Routines.h"
#include "common/ScreenFit.h"
#include "common/TouchWidgets.h"
#include "exchange/CentralConnect.h"
#include "exchange/Fml.h"
#include "exchange/TransferDialog.h"
#include "exchange/so_tmax.h"
#include "platform/Database.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QSet>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QVBoxLayout>
#include <algorithm>
#include <cstdlib>
#include <functional>
#include <stdexcept>

namespace {
constexpr int ProductionBuffer = 1000000;
constexpr int SummaryBuffer = 50000;
constexpr int EntriesPerRequest = 100;

const QString MsgSendFailed = QStringLiteral("송신 처리중 오류가 발생 하였습니다.");
const QString MsgCutPutFailed = QStringLiteral("생산내역 송신 처리중 오류가 발생 하였습니다.");
const QString MsgMarkFailed = QStringLiteral("생산내역 전송완료 Update중 오류가 발생 하였습니다.");
const QString MsgNothing = QStringLiteral("상단으로 전송되어진 자료가 없습니다.");
const QString MsgNothing2 = QStringLiteral("[전송된 자료도 포함]을 체크후에 다시 하여 보십시오.");

const QStringList Captions{QStringLiteral("생산내역(특정육)"),   QStringLiteral("생산내역(갈비)"),
                           QStringLiteral("생산내역(반제품)"),   QStringLiteral("생산내역(세절)"),
                           QStringLiteral("일일생산정보"),       QStringLiteral("출고검수(일반)"),
                           QStringLiteral("출고검수(군납)"),     QStringLiteral("구매검수내역(국내)"),
                           QStringLiteral("구매검수내역(수입)"), QStringLiteral("우족생산내역"),
                           QStringLiteral("반품내역"),           QStringLiteral("변환내역")};

void msg(const QString &line1, const QString &line2 = QString()) { ShowMsg(line1, Qt::black, line2, Qt::black); }

// Binds every value whose placeholder the statement holds (":name" not followed by more of a name).
void bindAll(QSqlQuery &q, const QString &sql, const QVariantMap &values)
{
    for (auto it = values.begin(); it != values.end(); ++it) {
        const QRegularExpression re(QLatin1Char(':') + QRegularExpression::escape(it.key())
                                    + QStringLiteral("(?![A-Za-z0-9_])"));
        if (sql.contains(re))
            Db::bind(q, QLatin1Char(':') + it.key(), it.value());
    }
}

int plantCode()
{
    bool ok = false;
    const int v = Coop.trimmed().toInt(&ok);
    return ok ? v : 0;
}

QString text(const QSqlQuery &q, const char *column) { return q.value(column).toString().trimmed(); }

// Parts: the row, its work-order line and its user. Stamp columns (s_*) are compared again when marking.
const QString PartSelect = QStringLiteral(
    "SELECT a.mp_ymd AS ymd, a.mp_no AS no_, a.mp_seq, a.mp_seq1, a.mp_seq2, a.item_cd, a.grade, "
    "a.qty_item AS qty, a.class_cd AS lot, a.barcode, a.save_gubun, a.meat_no, a.gubun, a.work_line, a.user_id, "
    "a.mod_id, COALESCE(CAST(a.mod_dt AS TEXT), '') AS mod_dt_text, COALESCE(u.user_nm, '') AS user_nm, "
    "COALESCE(o.purpose, '') AS purpose, COALESCE(o.wonsan, '') AS wonsan, COALESCE(o.brand, '') AS brand, "
    "COALESCE(o.pum_cd1, '') AS pum_cd1, COALESCE(o.buy_cust_nm, '') AS buy_cust_nm "
    "FROM plnt110 a "
    "LEFT JOIN plnt100 o ON o.coop = a.coop AND o.mp_ymd = a.mp_ymd AND o.mp_no = a.mp_no AND o.mp_seq = a.mp_seq "
    "LEFT JOIN plntuser u ON u.user_id = a.user_id WHERE ");
const QString PartOrder = QStringLiteral(" ORDER BY a.mp_no, a.item_cd, a.mp_seq, a.mp_seq1, a.mp_seq2");
const QString PartMark = QStringLiteral(
    "UPDATE plnt110 AS a SET trans_yn = 'Y', mod_id = :user_id, mod_dt = sysdate() WHERE ");
const QString PartMarkKey = QStringLiteral(
    " AND a.trans_yn = 'N' AND a.mp_no = :k_no AND a.mp_seq = :k_seq AND a.mp_seq1 = :k_seq1 "
    "AND a.mp_seq2 = :k_seq2 AND a.item_cd = :s_item_cd AND a.grade = :s_grade AND ABS(a.qty_item - :s_qty) < 0.0005 "
    "AND a.class_cd = :s_lot AND a.barcode = :s_barcode AND a.mod_id = :s_mod_id "
    "AND COALESCE(CAST(a.mod_dt AS TEXT), '') = :s_mod_dt");

// Cut pieces: the row, the work-order line of its cutting date, number and sequence, and its user.
const QString PieceSelect = QStringLiteral(
    "SELECT a.chop_ymd AS ymd, a.chop_no AS no_, a.chop_seq, a.chop_seq1, a.work_line, a.item_cd, a.grade, "
    "a.work_qty AS qty, a.lot_ymd_no AS lot, a.barcode, a.gubun, a.user_id, a.mod_id, "
    "COALESCE(CAST(a.mod_dt AS TEXT), '') AS mod_dt_text, COALESCE(u.user_nm, '') AS user_nm, "
    "COALESCE(o.purpose, '') AS purpose, COALESCE(o.wonsan, '') AS wonsan, COALESCE(o.brand, '') AS brand, "
    "COALESCE(o.pum_cd1, '') AS pum_cd1, COALESCE(o.buy_cust_nm, '') AS buy_cust_nm "
    "FROM plnt121 a "
    "LEFT JOIN plnt100 o ON o.coop = a.coop AND o.mp_ymd = a.chop_ymd AND o.mp_no = a.chop_no "
    "AND o.mp_seq = a.chop_seq "
    "LEFT JOIN plntuser u ON u.user_id = a.user_id WHERE ");
const QString PieceOrder = QStringLiteral(" ORDER BY a.chop_no, a.item_cd, a.chop_seq, a.work_line, a.chop_seq1");
const QString PieceMark = QStringLiteral(
    "UPDATE plnt121 AS a SET trans_yn = 'Y', mod_id = :user_id, mod_dt = sysdate() WHERE ");
const QString PieceMarkKey = QStringLiteral(
    " AND a.trans_yn = 'N' AND a.chop_no = :k_no AND a.chop_seq = :k_seq AND a.chop_seq1 = :k_seq1 "
    "AND a.work_line = :k_line AND a.item_cd = :s_item_cd AND a.grade = :s_grade AND ABS(a.work_qty - :s_qty) < 0.0005 "
    "AND a.lot_ymd_no = :s_lot AND a.barcode = :s_barcode AND a.mod_id = :s_mod_id "
    "AND COALESCE(CAST(a.mod_dt AS TEXT), '') = :s_mod_dt");

const QString PartDay = QStringLiteral("a.coop = :coop AND a.mp_ymd = :ymd AND a.bill_gbn = '1'");
}

GroupPieces CountGroupPieces(Weight groupWeight, Weight divvalue, const QString &divlogic)
{
    const qint64 unit = divvalue.isZero() ? 1000 : divvalue.grams();
    const qint64 w = groupWeight.grams();
    const std::lldiv_t d = std::lldiv(w, unit);
    qint64 count = d.quot;
    if (divlogic != QLatin1String("0") && d.rem != 0) {
        const qint64 twice = 2 * std::llabs(d.rem);
        const qint64 span = std::llabs(unit);
        const qint64 away = ((w < 0) != (unit < 0)) ? -1 : 1;
        if (twice > span || (twice == span && (count % 2) != 0))
            count += away;
    }
    GroupPieces out{int(count), groupWeight};
    if (divvalue == Weight::fromGrams(15000))
        out.weight = Weight::fromGrams(15000 * count);
    return out;
}

struct TfrmCommUp::ProductionRow {
    QString ymd;
    int no = 0;
    QString itemCd, grade, lot, barcode, saveGubun, gubun, workLine, userId, userNm;
    QString purpose, wonsan, brand, pumCd1, buyCustNm;
    int meatNo = 0;
    Weight qty;
    QVariantMap mark;  // key and stamp of the row as read
};

struct TfrmCommUp::SenderRows {
    bool cutPieces = false;  // plnt121, else plnt110
    QString filter;          // the select's filter
    QString markExtra;       // further conditions of the marking
    QString exceptionMessage;
    QString putFailMessage;
    QProgressBar *gauge = nullptr;
    QList<ProductionRow> rows;
};

TfrmCommUp::TfrmCommUp(QWidget *owner) : CommTransferDialog(owner)
{
    setObjectName(QStringLiteral("frmCommUp"));
    setWindowTitle(QStringLiteral("자료올리기"));
    setModal(true);

    QHBoxLayout *top = TransferDialog::dateRow(this, btnOrder, edtMpYmd);
    TransOkInclud = new TouchCheckBox(QStringLiteral("전송된 자료도 포함"), this);
    TransOkInclud->setObjectName(QStringLiteral("TransOkInclud"));
    TransOkInclud->setChecked(true);
    top->addWidget(TransOkInclud);

    // Two columns of six kinds: twelve touch-sized rows would not fit the screen's height.
    auto *grid = new QGridLayout;
    for (int i = 0; i < 12; ++i) {
        TransferDialog::kindRow(this, grid, i % 6, i + 1, QStringLiteral("Send%1_Chk").arg(i + 1), Captions.at(i),
                                QSize(190, TouchTarget), m_checks[i], m_panels[i], m_gauges[i], i / 6 * 3);
    }
    grid->setColumnStretch(2, 1);
    grid->setColumnStretch(5, 1);
    Send1_Chk = m_checks[0], Send2_Chk = m_checks[1], Send3_Chk = m_checks[2], Send4_Chk = m_checks[3];
    Send5_Chk = m_checks[4], Send6_Chk = m_checks[5], Send7_Chk = m_checks[6], Send8_Chk = m_checks[7];
    Send9_Chk = m_checks[8], Send10_Chk = m_checks[9], Send11_Chk = m_checks[10], Send12_Chk = m_checks[11];
    Panel1 = m_panels[0], Panel2 = m_panels[1], Panel3 = m_panels[2], Panel4 = m_panels[3];
    Panel5 = m_panels[4], Panel6 = m_panels[5], Panel7 = m_panels[6], Panel8 = m_panels[7];
    Panel9 = m_panels[8], Panel10 = m_panels[9], Panel11 = m_panels[10], Panel12 = m_panels[11];
    Gauge1 = m_gauges[0], Gauge2 = m_gauges[1], Gauge3 = m_gauges[2], Gauge4 = m_gauges[3];
    Gauge5 = m_gauges[4], Gauge6 = m_gauges[5], Gauge7 = m_gauges[6], Gauge8 = m_gauges[7];
    Gauge9 = m_gauges[8], Gauge10 = m_gauges[9], Gauge11 = m_gauges[10], Gauge12 = m_gauges[11];

    QHBoxLayout *buttons = TransferDialog::buttonRow(this, QStringLiteral("자료올리기"), DataDownLoad, btnClose);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(grid);
    layout->addLayout(buttons);

    connect(DataDownLoad, &QPushButton::clicked, this, &TfrmCommUp::DataDownLoadClick);
    connect(btnClose, &QPushButton::clicked, this, &TfrmCommUp::btnCloseClick);
    ScreenFit::touchSize(this);
    FormCreate();
}

TfrmCommUp::~TfrmCommUp() = default;

void TfrmCommUp::Execute(QWidget *owner)
{
    TfrmCommUp dlg(owner);
    ExecModal(&dlg);
}

void TfrmCommUp::FormCreate()
{
    edtMpYmd->setDate(QDate::currentDate());
    for (int i = 0; i < 12; ++i) {
        bool enabled = true;
        if (WorkLine == QLatin1String("2"))
            enabled = i >= 5;
        else if (WorkLine == QLatin1String("3"))
            enabled = i == 7 || i == 8;
        m_checks[i]->setChecked(false);
        m_checks[i]->setEnabled(enabled);
    }
}

void TfrmCommUp::DataDownLoadClick()
{
    // A database that cannot be reached or written is told once, not once for every kind.
    DbFailureShownOnce once;
    try {
        DataDownLoad->setEnabled(false);
        for (QProgressBar *g : m_gauges)
            g->setValue(0);

        switch (ConnectCentral(TMAX)) {
        case CentralConnectResult::NotFound:
            DataDownLoad->setEnabled(true);
            msg(QStringLiteral("[%1] TMAX Server를 찾을수 없습니다.").arg(TMAX->Server()));
            close();
            return;
        case CentralConnectResult::NotConnected:
            DataDownLoad->setEnabled(true);
            msg(QStringLiteral("TMAX 서버에 연결되어 있지 않습니다."));
            return;
        case CentralConnectResult::Connected:
            break;
        }

        SendSeq = 0;
        for (auto &u : m_unsent)
            u.clear();
        m_emptyKinds.clear();
        using Sender = void (TfrmCommUp::*)();
        static constexpr std::array<Sender, 12> senders{
            &TfrmCommUp::SendSpecialMeat,      &TfrmCommUp::SendRibPieces,        &TfrmCommUp::SendSemiProducts,
            &TfrmCommUp::SendCutPieces,        &TfrmCommUp::SendDailyProduction,  &TfrmCommUp::SendGeneralShipping,
            &TfrmCommUp::SendMilitaryShipping, &TfrmCommUp::SendDomesticPurchase, &TfrmCommUp::SendImportPurchase,
            &TfrmCommUp::SendCowFoot,          &TfrmCommUp::SendReturns,          &TfrmCommUp::SendConversions};
        for (int i = 0; i < 12; ++i)
            if (m_checks[i]->isEnabled() && m_checks[i]->isChecked())
                (this->*senders[i])();

        TMAX->FreeBuf();
        TMAX->Disconnect();
        IniWriteString(QStringLiteral("자료다운"), QStringLiteral("날자"), MpYmd());
        DataDownLoad->setEnabled(true);
        reportUnsent();
    } catch (const std::exception &e) {
        TMAX->FreeBuf();
        TMAX->Disconnect();
        DataDownLoad->setEnabled(true);
        msg(QStringLiteral("자료수신중에 오류가 발생 하였습니다."), QString::fromUtf8(e.what()));
    }
}

void TfrmCommUp::progress(QProgressBar *gauge, int row, int rows)
{
    // Range 0..rows (a range of 0..0 would show a busy bar for a single row); full after the last row.
    if (row == 0) {
        gauge->setRange(0, rows);
        gauge->setValue(0);
    }
    gauge->setValue(row + 1);
    QApplication::processEvents();
}

void TfrmCommUp::nothingToSend(int kind)
{
    if (TransOkInclud->isChecked())
        m_emptyKinds << Captions.at(kind - 1);
    else
        msg(MsgNothing, MsgNothing2);
}

void TfrmCommUp::notSent(int kind, const QString &reason)
{
    QList<QPair<QString, int>> &u = m_unsent[kind - 1];
    for (auto &r : u)
        if (r.first == reason)
            return void(++r.second);
    u.append({reason, 1});
}

void TfrmCommUp::reportUnsent()
{
    QStringList parts;
    for (int i = 0; i < 12; ++i) {
        if (m_unsent[i].isEmpty())
            continue;
        int rows = 0;
        QStringList why;
        for (const auto &r : m_unsent[i]) {
            rows += r.second;
            why << QStringLiteral("%1 %2건").arg(r.first).arg(r.second);
        }
        parts << QStringLiteral("%1 %2건(%3)").arg(Captions.at(i)).arg(rows).arg(why.join(QStringLiteral(", ")));
    }
    if (!m_emptyKinds.isEmpty())
        parts << QStringLiteral("자료 없음: ") + m_emptyKinds.join(QStringLiteral(", "));
    if (parts.isEmpty())
        return;
    const bool unsent = std::any_of(m_unsent.cbegin(), m_unsent.cend(), [](const auto &u) { return !u.isEmpty(); });
    msg(unsent ? QStringLiteral("전송하지 않은 자료가 있습니다.") : QStringLiteral("선택한 일자에 전송할 자료가 없습니다."),
        parts.join(QStringLiteral(" / ")));
}

void TfrmCommUp::stopSender()
{
    TMAX->FreeBuf();
    TMAX->EndCall();
}

bool TfrmCommUp::callOrFail(const QString &service)
{
    if (TMAX->Call(service))
        return true;
    const QString reply = TMAX->GetStr(QStringLiteral("STR200"), 0);
    stopSender();
    msg(MsgSendFailed, QStringLiteral("[%1]").arg(reply.isEmpty() ? TMAX->ErrorText : reply));
    return false;
}

bool TfrmCommUp::selectRows(SenderRows &s)
{
    const QString sql = (s.cutPieces ? PieceSelect : PartSelect) + s.filter
                        + (TransOkInclud->isChecked() ? QString() : QStringLiteral(" AND a.trans_yn = 'N'"))
                        + (s.cutPieces ? PieceOrder : PartOrder);
    QSqlQuery q(Db::connection());
    q.setNumericalPrecisionPolicy(QSql::HighPrecision);
    q.prepare(sql);
    bindAll(q, sql, {{QStringLiteral("coop"), Coop}, {QStringLiteral("ymd"), MpYmd()}});
    if (!q.exec()) {
        msg(s.exceptionMessage, Db::failureText(q.lastError()));
        return false;
    }
    s.rows.clear();
    while (q.next()) {
        ProductionRow r;
        r.ymd = text(q, "ymd");
        r.no = q.value("no_").toInt();
        r.itemCd = text(q, "item_cd");
        r.grade = text(q, "grade");
        r.lot = text(q, "lot");
        r.barcode = text(q, "barcode");
        r.gubun = text(q, "gubun");
        r.workLine = text(q, "work_line");
        r.userId = text(q, "user_id");
        r.userNm = text(q, "user_nm");
        r.purpose = text(q, "purpose");
        r.wonsan = text(q, "wonsan");
        r.brand = text(q, "brand");
        r.pumCd1 = text(q, "pum_cd1");
        r.buyCustNm = text(q, "buy_cust_nm");
        r.qty = Weight::fromDb(q.value("qty"));
        if (!s.cutPieces) {
            r.saveGubun = text(q, "save_gubun");
            r.meatNo = q.value("meat_no").toInt();
        }
        r.mark = {{QStringLiteral("k_no"), q.value("no_")},
                  {QStringLiteral("s_item_cd"), q.value("item_cd").toString()},
                  {QStringLiteral("s_grade"), q.value("grade").toString()},
                  {QStringLiteral("s_qty"), r.qty.dbValue()},
                  {QStringLiteral("s_lot"), q.value("lot").toString()},
                  {QStringLiteral("s_barcode"), q.value("barcode").toString()},
                  {QStringLiteral("s_mod_id"), q.value("mod_id").toString()},
                  {QStringLiteral("s_mod_dt"), q.value("mod_dt_text").toString()}};
        if (s.cutPieces) {
            r.mark.insert(QStringLiteral("k_seq"), q.value("chop_seq"));
            r.mark.insert(QStringLiteral("k_seq1"), q.value("chop_seq1"));
            r.mark.insert(QStringLiteral("k_line"), q.value("work_line"));
        } else {
            r.mark.insert(QStringLiteral("k_seq"), q.value("mp_seq"));
            r.mark.insert(QStringLiteral("k_seq1"), q.value("mp_seq1"));
            r.mark.insert(QStringLiteral("k_seq2"), q.value("mp_seq2"));
        }
        s.rows << r;
    }
    return true;
}

int TfrmCommUp::putProductionEntry(const ProductionRow &r, int seq, int count, Weight weight, bool first,
                                   bool cutPiece)
{
    const QString blank = QStringLiteral(" ");
    const QList<QPair<QString, QVariant>> puts{
        {QStringLiteral("INT001"), plantCode()},
        {QStringLiteral("STR002"), r.ymd},
        {QStringLiteral("INT003"), r.no},
        {QStringLiteral("INT005"), seq},
        {QStringLiteral("STR006"), r.itemCd},
        {QStringLiteral("STR007"), r.grade},
        {QStringLiteral("INT008"), count},
        {QStringLiteral("DBL009"), weight.kg()},
        {QStringLiteral("STR010"), r.lot},
        {QStringLiteral("STR011"), cutPiece ? QStringLiteral("02") : QStringLiteral("01")},
        {QStringLiteral("STR012"), r.purpose},
        {QStringLiteral("STR013"), r.wonsan},
        {QStringLiteral("STR014"), r.brand.isEmpty() ? QStringLiteral("10024") : r.brand},
        {QStringLiteral("STR015"), r.pumCd1},
        {QStringLiteral("STR016"), cutPiece || r.saveGubun == QLatin1String("1") ? r.barcode : blank},
        {QStringLiteral("INT017"), cutPiece ? 0 : r.meatNo},
        {QStringLiteral("STR018"), r.gubun},
        {QStringLiteral("STR019"), r.workLine},
        {QStringLiteral("STR020"), cutPiece ? QStringLiteral("")
                                            : (r.saveGubun == QLatin1String("2") ? r.barcode : blank)},
        {QStringLiteral("STR021"), r.buyCustNm},
        {QStringLiteral("STR091"), r.userId},
        {QStringLiteral("STR092"), r.userNm},
        {QStringLiteral("STR100"), QStringLiteral("I01")}};
    for (int i = 0; i < puts.size(); ++i) {
        const QString &field = puts.at(i).first;
        const QVariant &v = puts.at(i).second;
        if (field == QLatin1String("STR100") && !first)
            continue;
        int rc;
        if (field.startsWith(QLatin1String("INT")))
            rc = TMAX->PutInt(field, v.toInt());
        else if (field.startsWith(QLatin1String("DBL")))
            rc = TMAX->PutDbl(field, v.toDouble());
        else
            rc = TMAX->PutStr(field, v.toString());
        if (rc < 0)
            return i + 1;
    }
    return 0;
}

void TfrmCommUp::markSent(const SenderRows &s)
{
    const QString sql = (s.cutPieces ? PieceMark : PartMark) + s.filter + s.markExtra
                        + (s.cutPieces ? PieceMarkKey : PartMarkKey);
    DbTransaction tx;
    QString error;
    bool ok = tx.begin(&error);
    for (int i = 0; ok && i < s.rows.size(); ++i) {
        QVariantMap values = s.rows.at(i).mark;
        values.insert(QStringLiteral("coop"), Coop);
        values.insert(QStringLiteral("ymd"), MpYmd());
        values.insert(QStringLiteral("user_id"), UserId);
        QSqlQuery q(Db::connection());
        q.prepare(sql);
        bindAll(q, sql, values);
        if (!q.exec()) {
            error = Db::failureText(q.lastError());
            ok = false;
        }
    }
    if (ok)
        ok = tx.commit(&error);
    if (!ok) {
        tx.rollback();
        msg(MsgMarkFailed, error);
    }
}

void TfrmCommUp::SendSpecialMeat()
{
    SenderRows s;
    s.filter = PartDay + QStringLiteral(" AND a.bar_gubun IN ('01', '02') AND a.gubun <> '3' "
                                        "AND substr(a.item_cd, 1, 1) <> '3'");
    s.exceptionMessage = QStringLiteral("특정육 전송중 오류가 발생 하였습니다.");
    s.putFailMessage = MsgSendFailed;
    s.gauge = Gauge1;
    if (!selectRows(s) || s.rows.isEmpty())
        return;
    if (!PrepareRequestBuffer(TMAX, ProductionBuffer))
        return;
    int inRequest = 0;
    int seq = 0;
    for (int i = 0; i < s.rows.size(); ++i) {
        const ProductionRow &r = s.rows.at(i);
        progress(s.gauge, i, int(s.rows.size()));
        if (inRequest == EntriesPerRequest) {
            if (!callOrFail(QStringLiteral("CBS135_01")))
                return;
            TMAX->FreeBuf();
            if (!PrepareRequestBuffer(TMAX, ProductionBuffer))
                return;
            inRequest = 0;
        }
        seq = (i == 0 || r.itemCd != s.rows.at(i - 1).itemCd) ? 1 : seq + 1;
        if (const int failed = putProductionEntry(r, seq, 1, TruncToStep(10, r.qty), inRequest == 0, false)) {
            stopSender();
            msg(s.putFailMessage, QStringLiteral("오류번호 [%1]").arg(failed));
            return;
        }
        ++inRequest;
    }
    if (!callOrFail(QStringLiteral("CBS135_01")))
        return;
    TMAX->EndCall();
    markSent(s);
    stopSender();
}

void TfrmCommUp::sendGroups(SenderRows &s, int kind)
{
    if (!PrepareRequestBuffer(TMAX, ProductionBuffer))
        return;
    if (!selectRows(s)) {
        stopSender();
        return;
    }
    // Piece weight and rule of an item; a missing item counts one piece per kilogram, cut.
    const auto itemDiv = [](const QString &item, Weight *div, QString *logic, QString *error) {
        QSqlQuery q(Db::connection());
        q.setNumericalPrecisionPolicy(QSql::HighPrecision);
        q.prepare(QStringLiteral("SELECT divvalue, divlogic FROM plntitem WHERE cd_item = :item "
                                 "ORDER BY CASE WHEN ds_apply = 'Y' THEN 0 ELSE 1 END, ds_gubun, ds_item1, "
                                 "ds_item2 LIMIT 1"));
        Db::bind(q, QStringLiteral(":item"), item);
        if (!q.exec()) {
            *error = Db::failureText(q.lastError());
            return false;
        }
        if (q.next()) {
            *div = Weight::fromDb(q.value(0));
            *logic = q.value(1).toString().trimmed();
        } else {
            *div = Weight::fromGrams(1000);
            *logic = QStringLiteral("0");
        }
        return true;
    };

    int entries = 0;
    int groupFirst = -1;
    Weight groupWeight;
    int seq = 0;
    // Puts the group that starts at groupFirst; false when the sender has stopped.
    const auto putGroup = [&]() {
        const ProductionRow &first = s.rows.at(groupFirst);
        Weight div;
        QString logic, error;
        if (!itemDiv(first.itemCd, &div, &logic, &error)) {
            stopSender();
            msg(s.exceptionMessage, error);
            return false;
        }
        const GroupPieces pieces = CountGroupPieces(groupWeight, div, logic);
        int int005 = 1;
        if (s.cutPieces)
            int005 = SendSeq;
        if (const int failed = putProductionEntry(first, int005, pieces.count, pieces.weight, entries == 0,
                                                  s.cutPieces)) {
            stopSender();
            msg(s.putFailMessage, QStringLiteral("오류번호 [%1]").arg(failed));
            return false;
        }
        ++entries;
        return true;
    };
    for (int i = 0; i < s.rows.size(); ++i) {
        const ProductionRow &r = s.rows.at(i);
        progress(s.gauge, i, int(s.rows.size()));
        bool starts = groupFirst < 0;
        if (!starts) {
            const ProductionRow &head = s.rows.at(groupFirst);
            if (r.itemCd != head.itemCd)
                starts = true;
            else if (kind == 2)
                starts = r.lot != head.lot && r.lot.contains(QLatin1String("LOT"));
            else if (kind == 4)
                starts = r.no != head.no;
        }
        if (starts) {
            if (groupFirst >= 0 && !putGroup())
                return;
            groupFirst = i;
            groupWeight = Weight();
            if (kind == 4)
                SendSeq = ++seq;
        }
        groupWeight += TruncToStep(10, r.qty);
    }
    if (groupFirst >= 0 && !putGroup())
        return;
    if (entries == 0) {
        stopSender();
        nothingToSend(kind);
        return;
    }
    if (!callOrFail(QStringLiteral("CBS135_01")))
        return;
    markSent(s);
    stopSender();
}

void TfrmCommUp::SendRibPieces()
{
    SenderRows s;
    s.filter = PartDay + QStringLiteral(" AND a.bar_gubun IN ('01', '02') AND a.gubun <> '3' "
                                        "AND substr(a.item_cd, 1, 1) = '3' AND READITEM(a.item_cd) LIKE '%갈비%'");
    s.exceptionMessage = QStringLiteral("갈비반제품 전송중 오류가 발생 하였습니다.");
    s.putFailMessage = MsgSendFailed;
    s.gauge = Gauge2;
    sendGroups(s, 2);
}

void TfrmCommUp::SendSemiProducts()
{
    SenderRows s;
    s.filter = PartDay + QStringLiteral(" AND (a.bar_gubun = '04' OR (a.bar_gubun = '02' "
                                        "AND substr(a.item_cd, 1, 1) = '3')) AND a.gubun <> '3'");
    // Parts already taken in as input stock are sent but stay unmarked.
    s.markExtra = QStringLiteral(" AND a.work_yn = 'N'");
    s.exceptionMessage = QStringLiteral("군납반제품 전송중 오류가 발생 하였습니다.");
    s.putFailMessage = MsgSendFailed;
    s.gauge = Gauge3;
    sendGroups(s, 3);
}

void TfrmCommUp::SendCutPieces()
{
    SendSeq = 0;
    SenderRows s;
    s.cutPieces = true;
    s.filter = QStringLiteral("a.coop = :coop AND a.chop_ymd = :ymd AND a.bill_gbn = '1'");
    // Pieces already shipped are sent but stay unmarked.
    s.markExtra = QStringLiteral(" AND a.delivery_yn = 'N'");
    s.exceptionMessage = QStringLiteral("세절내용 전송중 오류가 발생 하였습니다.");
    s.putFailMessage = MsgCutPutFailed;
    s.gauge = Gauge4;
    sendGroups(s, 4);
}

void TfrmCommUp::SendDailyProduction()
{
    const QString failMessage = QStringLiteral("일일생산 내역 전송중 오류가 발생 하였습니다.");
    if (!PrepareRequestBuffer(TMAX, SummaryBuffer))
        return;
    QSqlQuery q(Db::connection());
    q.setNumericalPrecisionPolicy(QSql::HighPrecision);
    const QString sql = QStringLiteral(
        "SELECT o.weg_item, "
        "(SELECT COALESCE(SUM(p.qty_item), 0) FROM plnt110 p WHERE p.coop = o.coop AND p.mp_ymd = o.mp_ymd "
        "AND p.mp_no = o.mp_no AND p.mp_seq = o.mp_seq AND p.bill_gbn = '1' AND p.work_yn = 'N') AS part_qty, "
        "(SELECT COUNT(*) FROM plnt110 p WHERE p.coop = o.coop AND p.mp_ymd = o.mp_ymd "
        "AND p.mp_no = o.mp_no AND p.mp_seq = o.mp_seq AND p.bill_gbn = '1' AND p.work_yn = 'N') AS part_cnt, "
        "(SELECT COALESCE(SUM(c.work_qty), 0) FROM plnt121 c WHERE c.coop = o.coop AND c.chop_ymd = o.mp_ymd "
        "AND c.chop_no = o.mp_no AND c.chop_seq = o.mp_seq AND c.bill_gbn = '1') AS piece_qty, "
        "(SELECT COUNT(*) FROM plnt121 c WHERE c.coop = o.coop AND c.chop_ymd = o.mp_ymd "
        "AND c.chop_no = o.mp_no AND c.chop_seq = o.mp_seq AND c.bill_gbn = '1') AS piece_cnt "
        "FROM plnt100 o WHERE o.coop = :coop AND o.mp_ymd = :ymd AND o.bill_gbn = '1' "
        "AND EXISTS (SELECT 1 FROM plntitem i WHERE i.cd_item = o.item_cd AND i.ds_apply = 'Y') "
        "ORDER BY o.mp_no, o.mp_seq");
    q.prepare(sql);
    bindAll(q, sql, {{QStringLiteral("coop"), Coop}, {QStringLiteral("ymd"), MpYmd()}});
    if (!q.exec()) {
        stopSender();
        msg(failMessage, Db::failureText(q.lastError()));
        return;
    }
    Weight ordered, produced;
    qint64 count = 0;
    while (q.next()) {
        ordered += TruncToStep(10, Weight::fromDb(q.value("weg_item")));
        produced += TruncToStep(10, Weight::fromDb(q.value("part_qty")));
        produced += TruncToStep(10, Weight::fromDb(q.value("piece_qty")));
        count += q.value("part_cnt").toLongLong() + q.value("piece_cnt").toLongLong();
    }
    q.finish();

    const QList<QPair<QString, QVariant>> puts{{QStringLiteral("INT001"), plantCode()},
                                               {QStringLiteral("STR002"), MpYmd()},
                                               {QStringLiteral("DBL003"), ordered.kg()},
                                               {QStringLiteral("DBL004"), produced.kg()},
                                               {QStringLiteral("INT005"), int(count)},
                                               {QStringLiteral("STR091"), UserId},
                                               {QStringLiteral("STR092"), UserName},
                                               {QStringLiteral("STR100"), QStringLiteral("I01")}};
    for (int i = 0; i < puts.size(); ++i) {
        const QString &field = puts.at(i).first;
        const QVariant &v = puts.at(i).second;
        const int rc = field.startsWith(QLatin1String("INT"))   ? TMAX->PutInt(field, v.toInt())
                       : field.startsWith(QLatin1String("DBL")) ? TMAX->PutDbl(field, v.toDouble())
                                                                : TMAX->PutStr(field, v.toString());
        if (rc < 0) {
            stopSender();
            msg(MsgSendFailed, QStringLiteral("오류번호 [%1]").arg(i + 1));
            return;
        }
    }
    if (!callOrFail(QStringLiteral("CBS135_02")))
        return;
    stopSender();
}

// ---------------------------------------------------------------------------------------------------------
// Shipping, purchase, foot-product, return and conversion records.

namespace {
struct Put {
    QString field;
    QVariant value;
    int no;  // the number shown when this put fails
};
using Entry = QList<Put>;

// Bytes one occurrence takes in a field buffer (the buffer's own rule).
long putCost(const Put &p)
{
    if (p.field.startsWith(QLatin1String("INT")))
        return 8 + 4;
    if (p.field.startsWith(QLatin1String("DBL")))
        return 8 + 8;
    return 8 + ((long(p.value.toString().toUtf8().size()) + 1 + 3) / 4) * 4;
}

// The rows of a statement, one map per row (column name -> value).
bool readRows(const QString &sql, const QVariantMap &values, QList<QVariantMap> *rows, QString *error)
{
    rows->clear();
    QSqlQuery q(Db::connection());
    q.setNumericalPrecisionPolicy(QSql::HighPrecision);
    q.prepare(sql);
    bindAll(q, sql, values);
    if (!q.exec()) {
        *error = Db::failureText(q.lastError());
        return false;
    }
    while (q.next()) {
        const QSqlRecord rec = q.record();
        QVariantMap m;
        for (int i = 0; i < rec.count(); ++i)
            m.insert(rec.fieldName(i), q.value(i));
        rows->append(m);
    }
    return true;
}

QString str(const QVariantMap &row, const char *column) { return row.value(QLatin1String(column)).toString().trimmed(); }
int num(const QVariantMap &row, const char *column) { return row.value(QLatin1String(column)).toInt(); }
Weight weight(const QVariantMap &row, const char *column) { return Weight::fromDb(row.value(QLatin1String(column))); }
double tenth(const QVariantMap &row, const char *column) { return TruncToStep(10, weight(row, column)).kg(); }

// The row as it was read: its key and its last-change time, for a marking that touches it only while unchanged.
QVariantMap rowStamp(const QVariantMap &row, const QStringList &keyColumns)
{
    QVariantMap m;
    for (const QString &c : keyColumns)
        m.insert(QStringLiteral("k_") + c, row.value(c));
    m.insert(QStringLiteral("s_mod_dt"), row.value(QStringLiteral("mod_dt_text")).toString());
    return m;
}

// Work-order line and user of a row: `alias` the row's table alias, joined on its own order columns.
QString orderJoin(const QString &alias, const QString &ymd, const QString &no, const QString &seq)
{
    return QStringLiteral(" LEFT JOIN plnt100 o ON o.coop = %1.coop AND o.mp_ymd = %1.%2 AND o.mp_no = %1.%3 "
                          "AND o.mp_seq = %1.%4 LEFT JOIN plntuser u ON u.user_id = %1.user_id ")
        .arg(alias, ymd, no, seq);
}
const QString OrderColumns = QStringLiteral(
    "COALESCE(o.purpose, '') AS purpose, COALESCE(o.wonsan, '') AS wonsan, COALESCE(o.brand, '') AS brand, "
    "COALESCE(o.pum_cd1, '') AS pum_cd1, COALESCE(o.buy_cust_nm, '') AS o_buy_cust_nm, "
    "COALESCE(u.user_nm, '') AS user_nm");
const QString Stamp = QStringLiteral("COALESCE(CAST(%1.mod_dt AS TEXT), '') AS mod_dt_text");

// Carton item codes of imported purchases and the plant item sent for them.
QString plantItemOfCarton(const QString &carton)
{
    static const QList<QPair<QString, QStringList>> table{
        {QStringLiteral("143141"), {"33505", "32897", "72167", "72022"}},
        {QStringLiteral("143151"), {"33792", "22612", "72327", "72870"}},
        {QStringLiteral("143171"), {"35066", "35052", "72317", "72316"}},
        {QStringLiteral("144181"), {"22774", "32352", "22640", "72592", "72594", "91610", "03204", "18760"}},
        {QStringLiteral("144191"), {"72744", "72991"}},
        {QStringLiteral("143142"), {"00403"}},
        {QStringLiteral("143152"), {"00775", "00499", "09478"}},
        {QStringLiteral("143162"), {"00607"}},
        {QStringLiteral("143172"), {"00857"}},
        {QStringLiteral("144182"), {"00076", "28841", "01556"}},
        {QStringLiteral("144192"), {"00598", "00249", "00316"}}};
    for (const auto &e : table)
        if (e.second.contains(carton))
            return e.first;
    return QString();
}
}

// One sender's run of requests. Entries go into the current request; a request that cannot take the next
// entry is sent first and a new one started, so a day never stops at the size of one buffer. After each
// accepted call exactly the rows carried by that request are marked, in a transaction of their own.
class TfrmCommUp::Requests {
public:
    struct Marking {
        QString table;
        QStringList keyColumns;
        QString extra;  // further conditions on the row (always with trans_yn 'N')
    };

    Requests(TfrmCommUp *dlg, QString service, int bufferSize, int str100No, QString putFailed, QString markFailed)
        : m_dlg(dlg), m_service(std::move(service)), m_size(bufferSize), m_str100No(str100No),
          m_putFailed(std::move(putFailed)), m_markFailed(std::move(markFailed))
    {
    }
    ~Requests() { end(); }

    int entriesInRequest() const { return m_entries; }
    int entriesSent() const { return m_sent; }
    int entriesPut() const { return m_sent + m_entries; }

    // Puts one entry, built for its place in the request (1, 2, ...); rows: the marks it carries.
    // False after the sender's message: the sender stops.
    bool add(const std::function<Entry(int place)> &build, const QList<QPair<Marking, QVariantMap>> &rows)
    {
        if (!m_open && !open())
            return false;
        Entry e = build(m_entries + 1);
        if (m_entries > 0 && !fits(e, false)) {
            if (!send() || !open())
                return false;
            e = build(1);
        }
        const bool first = m_entries == 0;
        for (const Put &p : e)
            if (!put(p))
                return false;
        if (first && !put({QStringLiteral("STR100"), QStringLiteral("I01"), m_str100No}))
            return false;
        ++m_entries;
        m_rows += rows;
        return true;
    }
    // Marks to carry with the request now open (rows whose entries were already put).
    void carry(const QList<QPair<Marking, QVariantMap>> &rows) { m_rows += rows; }
    // Sends the open request when it holds an entry; false after the sender's message.
    bool send()
    {
        if (!m_open)
            return true;
        if (m_entries == 0) {
            end();
            return true;
        }
        if (!m_dlg->callOrFail(m_service)) {
            m_open = false;
            return false;
        }
        const bool marked = mark();
        m_sent += m_entries;
        end();
        return marked;
    }
    // Ends the open request without sending it.
    void end()
    {
        if (m_open) {
            m_dlg->TMAX->FreeBuf();
            m_dlg->TMAX->EndCall();
        }
        m_open = false;
        m_entries = 0;
        m_rows.clear();
    }

private:
    bool open()
    {
        if (!PrepareRequestBuffer(m_dlg->TMAX, m_size)) {
            m_dlg->TMAX->FreeBuf();
            m_dlg->TMAX->EndCall();
            return false;
        }
        m_open = true;
        m_entries = 0;
        m_rows.clear();
        return true;
    }
    bool fits(const Entry &e, bool withStr100) const
    {
        auto *fb = reinterpret_cast<FBUF *>(m_dlg->TMAX->Buffer());
        long need = 0;
        for (const Put &p : e)
            need += putCost(p);
        if (withStr100)
            need += putCost({QStringLiteral("STR100"), QStringLiteral("I01"), 0});
        return fbget_fbused(fb) + need <= fbget_fbsize(fb);
    }
    bool put(const Put &p)
    {
        TTMAX *t = m_dlg->TMAX;
        int rc;
        if (p.field.startsWith(QLatin1String("INT")))
            rc = t->PutInt(p.field, p.value.toInt());
        else if (p.field.startsWith(QLatin1String("DBL")))
            rc = t->PutDbl(p.field, p.value.toDouble());
        else
            rc = t->PutStr(p.field, p.value.toString());
        if (rc >= 0)
            return true;
        end();
        msg(m_putFailed, QStringLiteral("오류번호 [%1]").arg(p.no));
        return false;
    }
    bool mark()
    {
        DbTransaction tx;
        QString error;
        bool ok = tx.begin(&error);
        for (int i = 0; ok && i < m_rows.size(); ++i) {
            const Marking &m = m_rows.at(i).first;
            QString sql = QStringLiteral("UPDATE %1 SET trans_yn = 'Y', mod_id = :user_id, mod_dt = sysdate() "
                                         "WHERE coop = :coop AND bill_gbn = '1' AND trans_yn = 'N' "
                                         "AND COALESCE(CAST(mod_dt AS TEXT), '') = :s_mod_dt")
                              .arg(m.table);
            for (const QString &c : m.keyColumns)
                sql += QStringLiteral(" AND %1 = :k_%1").arg(c);
            sql += m.extra;
            QVariantMap values = m_rows.at(i).second;
            values.insert(QStringLiteral("coop"), Coop);
            values.insert(QStringLiteral("user_id"), UserId);
            QSqlQuery q(Db::connection());
            q.prepare(sql);
            bindAll(q, sql, values);
            if (!q.exec()) {
                error = Db::failureText(q.lastError());
                ok = false;
            }
        }
        if (ok)
            ok = tx.commit(&error);
        if (!ok) {
            tx.rollback();
            msg(m_markFailed, error);
        }
        return ok;
    }

    TfrmCommUp *m_dlg;
    QString m_service;
    int m_size;
    int m_str100No;
    QString m_putFailed, m_markFailed;
    bool m_open = false;
    int m_entries = 0;
    int m_sent = 0;
    QList<QPair<Marking, QVariantMap>> m_rows;
};

namespace {
const int ShipBuffer = 2000000;
const int DomesticBuffer = 800000;
const int DayBuffer = 1000000;
const int ConversionBuffer = 4096;

using Marking = QPair<QString, QStringList>;

QVariantMap dayValues(const QString &ymd) { return {{QStringLiteral("coop"), Coop}, {QStringLiteral("ymd"), ymd}}; }
}

void TfrmCommUp::SendGeneralShipping()
{
    const QString failed = QStringLiteral("일반 출고검수내역을 전송중에 오류가 발생 하였습니다.");
    const Requests::Marking sale{QStringLiteral("plnt140"), {"sale_ymd", "sale_no"}, QStringLiteral(" AND gubun = '1'")};
    const QString sql =
        QStringLiteral("SELECT s.sale_ymd, s.sale_no, s.work_no, s.cust_cd, s.trans_yn AS s_trans_yn, %1, "
                       "p.mp_ymd AS p_mp_ymd, "
                       "p.mp_no AS p_mp_no, p.item_cd, p.grade, p.qty_item, p.class_cd, p.barcode AS p_barcode, "
                       "p.user_id, READITEMBAR(p.item_cd) AS itembar, %2 "
                       "FROM plnt140 s "
                       "LEFT JOIN plnt110 p ON p.coop = s.coop AND p.barcode = s.barcode AND p.bill_gbn = '1' "
                       "AND p.bar_gubun IN ('01', '02') AND p.gubun = '1' AND p.work_yn = 'Y' "
                       "AND p.mp_seq2 = (SELECT MIN(x.mp_seq2) FROM plnt110 x WHERE x.coop = s.coop "
                       "AND x.barcode = s.barcode AND x.bill_gbn = '1' AND x.bar_gubun IN ('01', '02') "
                       "AND x.gubun = '1' AND x.work_yn = 'Y') %3"
                       "WHERE s.coop = :coop AND s.bill_gbn = '1' AND s.gubun = '1' AND s.sale_ymd = :ymd%4 "
                       "ORDER BY s.work_no, s.item_cd, s.sale_no, p.mp_ymd, p.mp_no, p.mp_seq, p.mp_seq1")
            .arg(Stamp.arg(QStringLiteral("s")), OrderColumns, orderJoin("p", "mp_ymd", "mp_no", "mp_seq"),
                 TransOkInclud->isChecked() ? QString() : QStringLiteral(" AND s.trans_yn = 'N'"));
    QList<QVariantMap> rows;
    QString error;
    if (!readRows(sql, dayValues(MpYmd()), &rows, &error)) {
        msg(failed, error);
        return;
    }
    Requests req(this, QStringLiteral("CBP123_01"), ShipBuffer, 20, MsgSendFailed,
                 QStringLiteral("출고검수내역 전송완료 Update중 오류가 발생 하였습니다."));
    // One part can be shipped once per shipment row; several parts with one barcode give one entry.
    QSet<QString> seen;
    int workNo = 0;
    for (int i = 0; i < rows.size(); ++i) {
        const QVariantMap &r = rows.at(i);
        progress(Gauge6, i, int(rows.size()));
        const QString saleKey = str(r, "sale_ymd") + QLatin1Char('/') + str(r, "sale_no");
        if (seen.contains(saleKey))
            continue;
        if (r.value(QStringLiteral("p_barcode")).isNull()) {
            // No entry, and the row stays unsent: say so, unless an earlier upload sent it.
            if (str(r, "s_trans_yn") != QLatin1String("Y"))
                notSent(6, QStringLiteral("출고된 부분육 자료 없음"));
            continue;
        }
        seen.insert(saleKey);
        if (req.entriesInRequest() > 0 && num(r, "work_no") != workNo && !req.send())
            return;
        workNo = num(r, "work_no");
        const bool early = !str(r, "itembar").isEmpty() && str(r, "p_mp_ymd") <= QLatin1String("20101108");
        const auto build = [&](int place) {
            return Entry{{"INT001", early ? 1895 : plantCode(), 1},
                         {"STR002", str(r, "sale_ymd"), 2},
                         {"INT003", workNo, 3},
                         {"STR004", str(r, "cust_cd"), 4},
                         {"STR005", QStringLiteral("20"), 4},
                         {"INT011", place, 5},
                         {"STR012", str(r, "item_cd"), 6},
                         {"STR013", str(r, "grade"), 7},
                         {"DBL014", 1.0, 8},
                         {"DBL015", tenth(r, "qty_item"), 9},
                         {"DBL016", 0.0, 10},
                         {"STR017", str(r, "wonsan"), 11},
                         {"STR018", str(r, "brand"), 12},
                         {"STR019", str(r, "class_cd"), 13},
                         {"STR020", str(r, "p_barcode"), 14},
                         {"STR021", str(r, "p_barcode"), 15},
                         {"STR022", str(r, "p_mp_ymd"), 16},
                         {"INT023", num(r, "p_mp_no"), 17},
                         {"STR091", str(r, "user_id"), 18},
                         {"STR092", str(r, "user_nm"), 19}};
        };
        if (!req.add(build, {{sale, rowStamp(r, sale.keyColumns)}}))
            return;
    }
    req.send();
}

void TfrmCommUp::SendMilitaryShipping()
{
    const QString failed = QStringLiteral("군납 출고검수내역 전송중에 오류가 발생 하였습니다.");
    const Requests::Marking sale{QStringLiteral("plnt140"), {"sale_ymd", "sale_no"}, QStringLiteral(" AND gubun = '2'")};
    const QString sql =
        QStringLiteral("SELECT s.sale_ymd AS raw_sale_ymd, s.sale_ymd, s.sale_no, s.work_no, s.cust_cd, %1, "
                       "s.send_back AS s_send_back, s.trans_yn AS s_trans_yn, COALESCE((SELECT MAX(b.part_barcode) FROM plnt122 b "
                       "WHERE b.coop = s.coop AND b.box_barcode = s.barcode AND b.bar_gubun IN ('07', '09')), '') "
                       "AS part_barcode, "
                       "c.item_cd, c.grade, c.work_qty, c.lot_ymd_no, c.barcode AS c_barcode, c.box_barcode, "
                       "c.chop_ymd, c.chop_no, c.user_id, %2 "
                       "FROM plnt140 s "
                       "LEFT JOIN plnt121 c ON c.coop = s.coop AND c.box_barcode = s.barcode AND c.bill_gbn = '1' "
                       "AND c.pack_yn = 'Y' AND c.delivery_yn = 'Y' AND c.bar_gubun IN ('06', '08') %3"
                       "WHERE s.coop = :coop AND s.bill_gbn = '1' AND s.gubun = '2' AND s.sale_ymd = :ymd%4 "
                       "ORDER BY s.work_no, s.item_cd, s.sale_no, c.chop_ymd, c.chop_no, c.chop_seq, "
                       "c.work_line, c.chop_seq1")
            .arg(Stamp.arg(QStringLiteral("s")), OrderColumns, orderJoin("c", "chop_ymd", "chop_no", "chop_seq"),
                 TransOkInclud->isChecked() ? QString() : QStringLiteral(" AND s.trans_yn = 'N'"));
    QList<QVariantMap> rows;
    QString error;
    if (!readRows(sql, dayValues(MpYmd()), &rows, &error)) {
        msg(failed, error);
        return;
    }
    Requests req(this, QStringLiteral("CBP123_01"), ShipBuffer, 20, MsgSendFailed,
                 QStringLiteral("출고검수내역 전송완료 Update중 오류가 발생 하였습니다."));
    int workNo = 0;
    for (int i = 0; i < rows.size(); ++i) {
        const QVariantMap &r = rows.at(i);
        progress(Gauge7, i, int(rows.size()));
        if (r.value(QStringLiteral("c_barcode")).isNull()) {
            // A box without shipped cut pieces gives no entry and stays unsent: say why, unless an earlier upload
            // sent it.
            if (str(r, "s_trans_yn") == QLatin1String("Y"))
                continue;
            if (str(r, "s_send_back") == QLatin1String("Y"))
                notSent(7, QStringLiteral("반품됨"));
            else if (!str(r, "part_barcode").isEmpty())
                notSent(7, QStringLiteral("부산물 박스"));
            else
                notSent(7, QStringLiteral("출고된 세절 내역 없음"));
            continue;
        }
        if (req.entriesInRequest() > 0 && num(r, "work_no") != workNo && !req.send())
            return;
        workNo = num(r, "work_no");
        const QString cust = str(r, "cust_cd");
        const auto build = [&](int place) {
            return Entry{{"INT001", plantCode(), 1},
                         {"STR002", r.value("raw_sale_ymd").toString(), 2},
                         {"INT003", workNo, 3},
                         {"STR004", cust, 4},
                         {"STR005", cust.size() == 4 ? QStringLiteral("21") : QStringLiteral("20"), 4},
                         {"INT011", place, 5},
                         {"STR012", str(r, "item_cd"), 6},
                         {"STR013", str(r, "grade"), 7},
                         {"DBL014", 1.0, 8},
                         {"DBL015", tenth(r, "work_qty"), 9},
                         {"DBL016", 0.0, 10},
                         {"STR017", str(r, "wonsan"), 11},
                         {"STR018", str(r, "brand"), 12},
                         {"STR019", str(r, "lot_ymd_no"), 13},
                         {"STR020", str(r, "c_barcode"), 14},
                         {"STR021", str(r, "box_barcode"), 15},
                         {"STR022", str(r, "chop_ymd"), 16},
                         {"INT023", num(r, "chop_no"), 17},
                         {"STR091", str(r, "user_id"), 18},
                         {"STR092", str(r, "user_nm"), 19}};
        };
        // The shipment row goes with the request that carries its box's last piece.
        const bool lastOfBox = i + 1 == rows.size() || str(rows.at(i + 1), "sale_ymd") != str(r, "sale_ymd")
                               || num(rows.at(i + 1), "sale_no") != num(r, "sale_no");
        QList<QPair<Requests::Marking, QVariantMap>> marks;
        if (lastOfBox)
            marks.append({sale, rowStamp(r, sale.keyColumns)});
        if (!req.add(build, marks))
            return;
    }
    req.send();
}

void TfrmCommUp::SendDomesticPurchase()
{
    const QString failed = QStringLiteral("구매검수내역 전송중에 오류가 발생 하였습니다.");
    const Requests::Marking line{QStringLiteral("plnt105"), {"buy_ymd", "buy_no", "buy_seq", "barcode"},
                                 QStringLiteral(" AND work_yn = 'Y'")};
    const QString sql =
        QStringLiteral("SELECT a.buy_ymd, a.buy_no, a.buy_seq, a.barcode, a.work_no, a.cust_cd, a.pum_cd, "
                       "a.item_cd, READPUM1('60', a.grade1) AS grade_cd, a.weg_item, a.danga, a.money, a.wonsan, "
                       "a.class_cd, a.tag_no, a.user_id, COALESCE(u.user_nm, '') AS user_nm, %1 "
                       "FROM plnt105 a LEFT JOIN plntuser u ON u.user_id = a.user_id "
                       "WHERE a.coop = :coop AND a.bill_gbn = '1' AND a.work_yn = 'Y' AND a.buy_ymd = :ymd%2 "
                       "ORDER BY a.work_no, a.buy_seq, a.buy_no, a.barcode")
            .arg(Stamp.arg(QStringLiteral("a")),
                 TransOkInclud->isChecked() ? QString() : QStringLiteral(" AND a.trans_yn = 'N'"));
    QList<QVariantMap> rows;
    QString error;
    if (!readRows(sql, dayValues(MpYmd()), &rows, &error)) {
        msg(failed, error);
        return;
    }
    Requests req(this, QStringLiteral("CBJ223_01"), DomesticBuffer, 19, MsgSendFailed,
                 QStringLiteral("구매검수내역 전송완료 Update중 오류가 발생 하였습니다."));
    int workNo = 0;
    for (int i = 0; i < rows.size(); ++i) {
        const QVariantMap &r = rows.at(i);
        progress(Gauge8, i, int(rows.size()));
        if (req.entriesInRequest() > 0 && num(r, "work_no") != workNo && !req.send())
            return;
        workNo = num(r, "work_no");
        const auto build = [&](int) {
            return Entry{{"INT001", plantCode(), 1},
                         {"STR002", str(r, "buy_ymd"), 2},
                         {"INT003", workNo, 3},
                         {"STR004", str(r, "cust_cd"), 4},
                         {"INT010", num(r, "buy_seq"), 5},
                         {"STR011", str(r, "pum_cd"), 6},
                         {"STR012", str(r, "item_cd"), 7},
                         {"STR013", str(r, "grade_cd"), 8},
                         {"DBL014", tenth(r, "weg_item"), 9},
                         {"DBL015", r.value("danga").toDouble(), 10},
                         {"DBL016", r.value("money").toDouble(), 11},
                         {"STR017", str(r, "wonsan"), 12},
                         {"STR018", QStringLiteral("10024"), 13},
                         {"STR019", str(r, "class_cd"), 14},
                         {"STR020", str(r, "barcode"), 15},
                         {"STR021", str(r, "tag_no"), 16},
                         {"STR091", str(r, "user_id"), 17},
                         {"STR092", str(r, "user_nm"), 18}};
        };
        if (!req.add(build, {{line, rowStamp(r, line.keyColumns)}}))
            return;
    }
    req.send();
}

void TfrmCommUp::SendImportPurchase()
{
    const QString failed = QStringLiteral("구매검수내역(수입) 전송중에 오류가 발생 하였습니다.");
    const Requests::Marking line{QStringLiteral("plnt106"), {"buy_ymd", "buy_no", "barcode"}, QString()};
    const QString sql =
        QStringLiteral("SELECT a.buy_ymd, a.buy_no, a.barcode, a.work_no, a.nation, a.class_cd, a.user_id, "
                       "a.item_cd, a.weg_item, COALESCE(u.user_nm, '') AS user_nm, %1 "
                       "FROM plnt106 a LEFT JOIN plntuser u ON u.user_id = a.user_id "
                       "WHERE a.coop = :coop AND a.bill_gbn = '1' AND a.buy_ymd = :ymd%2 "
                       "ORDER BY a.work_no, a.nation, a.class_cd, a.user_id, a.buy_no, a.barcode")
            .arg(Stamp.arg(QStringLiteral("a")),
                 TransOkInclud->isChecked() ? QString() : QStringLiteral(" AND a.trans_yn = 'N'"));
    QList<QVariantMap> rows;
    QString error;
    if (!readRows(sql, dayValues(MpYmd()), &rows, &error)) {
        msg(failed, error);
        return;
    }
    Requests req(this, QStringLiteral("CBJ135_01"), DayBuffer, 10, MsgSendFailed,
                 QStringLiteral("구매검수내역(수입) 전송완료 Update중 오류가 발생 하였습니다."));
    const auto groupKey = [](const QVariantMap &r) {
        return QStringList{str(r, "buy_ymd"), str(r, "work_no"), str(r, "nation"), str(r, "class_cd"),
                           str(r, "user_id")};
    };
    int groups = 0;
    for (int i = 0; i < rows.size();) {
        const QStringList key = groupKey(rows.at(i));
        int end = i;
        Weight sum;
        QString item;
        QList<QPair<Requests::Marking, QVariantMap>> marks;
        while (end < rows.size() && groupKey(rows.at(end)) == key) {
            sum += weight(rows.at(end), "weg_item");
            item = qMax(item, str(rows.at(end), "item_cd"));
            marks.append({line, rowStamp(rows.at(end), line.keyColumns)});
            ++end;
        }
        const QVariantMap &r = rows.at(i);
        progress(Gauge9, groups++, int(rows.size()));
        const QString plantItem = plantItemOfCarton(item);
        const auto build = [&](int) {
            Entry e{{"INT001", plantCode(), 1},
                    {"STR002", str(r, "buy_ymd"), 2},
                    {"INT003", num(r, "work_no"), 3},
                    {"DBL004", double(end - i), 4},
                    {"DBL005", TruncToStep(10, sum).kg(), 5},
                    {"STR006", str(r, "nation") == QLatin1String("93") ? QStringLiteral("26") : QStringLiteral("12"), 6},
                    {"STR007", str(r, "class_cd"), 7},
                    {"STR008", str(r, "user_id"), 8},
                    {"STR009", str(r, "user_nm"), 9}};
            if (!plantItem.isEmpty())
                e.append({"STR010", plantItem, 10});
            return e;
        };
        if (!req.add(build, marks))
            return;
        i = end;
    }
    if (Gauge9->maximum() > 0)
        Gauge9->setValue(Gauge9->maximum());
    req.send();
}

void TfrmCommUp::SendCowFoot()
{
    const QString failed = QStringLiteral("우족전송중에 오류가 발생 하였습니다.");
    const Requests::Marking part{QStringLiteral("plnt110"), {"mp_ymd", "mp_no", "mp_seq", "mp_seq1", "mp_seq2"},
                                 QStringLiteral(" AND gubun = '1' AND bar_gubun = '16'")};
    const QString sql =
        QStringLiteral("SELECT a.mp_ymd, a.mp_no, a.mp_seq, a.mp_seq1, a.mp_seq2, a.item_cd, a.grade, a.qty_item, "
                       "a.class_cd, a.barcode, a.user_id, %1, %2 FROM plnt110 a %3"
                       "WHERE a.coop = :coop AND a.mp_ymd = :ymd AND a.bill_gbn = '1' AND a.bar_gubun = '16' "
                       "AND a.gubun = '1'%4 ORDER BY a.mp_no, a.item_cd, a.mp_seq, a.mp_seq1, a.mp_seq2")
            .arg(Stamp.arg(QStringLiteral("a")), OrderColumns, orderJoin("a", "mp_ymd", "mp_no", "mp_seq"),
                 TransOkInclud->isChecked() ? QString() : QStringLiteral(" AND a.trans_yn = 'N'"));
    QList<QVariantMap> rows;
    QString error;
    if (!readRows(sql, dayValues(MpYmd()), &rows, &error)) {
        msg(failed, error);
        return;
    }
    Requests req(this, QStringLiteral("CBJ226_01"), DayBuffer, 20, MsgSendFailed, MsgMarkFailed);
    for (int i = 0; i < rows.size(); ++i) {
        const QVariantMap &r = rows.at(i);
        progress(Gauge10, i, int(rows.size()));
        const auto build = [&](int) {
            return Entry{{"INT001", plantCode(), 1},
                         {"STR002", str(r, "mp_ymd"), 2},
                         {"STR091", str(r, "user_id"), 3},
                         {"STR092", str(r, "user_nm"), 4},
                         {"INT003", num(r, "mp_seq"), 5},
                         {"INT004", num(r, "mp_seq1"), 6},
                         {"STR005", str(r, "o_buy_cust_nm"), 7},
                         {"STR006", str(r, "item_cd"), 8},
                         {"STR007", str(r, "grade"), 9},
                         {"DBL008", 1.0, 10},
                         {"DBL009", tenth(r, "qty_item"), 11},
                         {"DBL010", 0.0, 12},
                         {"STR011", str(r, "wonsan"), 13},
                         {"STR012", str(r, "brand"), 14},
                         {"STR013", str(r, "class_cd"), 15},
                         {"STR014", str(r, "barcode"), 16},
                         {"STR015", str(r, "mp_ymd"), 17},
                         {"INT016", num(r, "mp_no"), 18}};
        };
        if (!req.add(build, {{part, rowStamp(r, part.keyColumns)}}))
            return;
    }
    if (req.entriesPut() == 0) {
        nothingToSend(10);
        return;
    }
    req.send();
}

void TfrmCommUp::SendReturns()
{
    const QString failed = QStringLiteral("반품내역 전송중에 오류가 발생 하였습니다.");
    const Requests::Marking slip{QStringLiteral("plnt200"), {"slip_ymd", "slip_no"}, QString()};
    const QString sql =
        QStringLiteral("SELECT a.*, COALESCE(u.user_nm, '') AS user_nm, %1 FROM plnt200 a "
                       "LEFT JOIN plntuser u ON u.user_id = a.user_id "
                       "WHERE a.coop = :coop AND a.slip_ymd = :ymd AND a.bill_gbn = '1' "
                       "ORDER BY a.coop, a.slip_ymd, a.out_cust_cd, a.item_cd, a.slip_no")
            .arg(Stamp.arg(QStringLiteral("a")));
    QList<QVariantMap> rows;
    QString error;
    if (!readRows(sql, dayValues(MpYmd()), &rows, &error)) {
        msg(failed, error);
        return;
    }
    Requests req(this, QStringLiteral("CBP229_01"), DayBuffer, 27, MsgSendFailed,
                 QStringLiteral("반품내역 전송완료 Update중 오류가 발생 하였습니다."));
    int group = 1, place = 0;
    QString cust = rows.isEmpty() ? QString() : str(rows.first(), "out_cust_cd");
    QString item = rows.isEmpty() ? QString() : str(rows.first(), "item_cd");
    for (int i = 0; i < rows.size(); ++i) {
        const QVariantMap &r = rows.at(i);
        progress(Gauge11, i, int(rows.size()));
        if (str(r, "out_cust_cd") != cust || str(r, "item_cd") != item)
            ++group, place = 1;
        else
            ++place;
        if (!TransOkInclud->isChecked() && str(r, "trans_yn") == QLatin1String("Y"))
            continue;
        const QString gakong = str(r, "gakong_nm");
        const auto build = [&](int) {
            return Entry{{"INT001", plantCode(), 1},
                         {"STR002", str(r, "slip_ymd"), 2},
                         {"STR003", str(r, "out_cust_cd"), 3},
                         {"INT004", group, 4},
                         {"INT005", place, 5},
                         {"STR006", r.value("item_cd").toString(), 6},
                         {"INT007", 1, 7},
                         {"DBL008", weight(r, "qty_item").kg(), 8},
                         {"STR009", QStringLiteral("2301"), 9},
                         {"STR010", str(r, "brand"), 10},
                         {"STR011", str(r, "gubun") == QLatin1String("1") ? str(r, "class_cd") : str(r, "lot_ymd_no"), 11},
                         {"STR012", str(r, "mp_ymd"), 12},
                         {"INT013", num(r, "mp_no"), 13},
                         {"STR014", str(r, "sale_ymd"), 14},
                         {"INT015", num(r, "sale_no"), 15},
                         {"STR016", str(r, "butcher_nm"), 16},
                         {"STR017", gakong.isEmpty() ? QStringLiteral("새뫼가공소") : gakong, 17},
                         {"STR018", str(r, "buy_cust_nm"), 18},
                         {"STR019", str(r, "butcher_ymd"), 19},
                         {"STR020", str(r, "ice_cd"), 20},
                         {"INT021", num(r, "limit_day"), 21},
                         {"STR022", str(r, "limit_ymd"), 22},
                         {"STR023", str(r, "pack_ymd"), 23},
                         {"INT024", num(r, "pack_no"), 24},
                         {"STR091", str(r, "user_id"), 25},
                         {"STR092", str(r, "user_nm"), 26}};
        };
        if (!req.add(build, {{slip, rowStamp(r, slip.keyColumns)}}))
            return;
        cust = str(r, "out_cust_cd");
        item = str(r, "item_cd");
    }
    if (req.entriesPut() == 0) {
        nothingToSend(11);
        return;
    }
    req.send();
}

void TfrmCommUp::SendConversions()
{
    const QString failed = QStringLiteral("변환내역 전송중에 오류가 발생 하였습니다.");
    const Requests::Marking conv{QStringLiteral("plnt1000"), {"recall_ymd", "recall_no"},
                                 QStringLiteral(" AND recall_gubun = '20'")};
    SendSeq = 0;
    const QString sql =
        QStringLiteral("SELECT c.recall_ymd, c.recall_no, c.nitem_cd, %1, p.mp_ymd AS p_mp_ymd, p.mp_no AS p_mp_no, "
                       "p.item_cd, p.grade, p.class_cd, p.qty_item, p.barcode AS p_barcode, p.user_id, %2, "
                       "COALESCE((SELECT l.lot_ymd_no FROM plnt100 l WHERE l.coop = c.coop AND l.bill_gbn = '1' "
                       "AND l.class_cd = p.class_cd ORDER BY l.mp_ymd, l.mp_no, l.mp_seq LIMIT 1), '') AS lot "
                       "FROM plnt1000 c "
                       "LEFT JOIN plnt110 p ON p.coop = c.coop AND p.mp_ymd = c.mp_ymd AND p.mp_no = c.mp_no "
                       "AND p.mp_seq = c.mp_seq AND p.mp_seq1 = c.mp_seq1 AND p.mp_seq2 = 0 AND p.bill_gbn = '1' %3"
                       "WHERE c.coop = :coop AND c.recall_ymd = :ymd AND c.bill_gbn = '1' AND c.recall_gubun = '20'%4 "
                       "ORDER BY c.recall_no")
            .arg(Stamp.arg(QStringLiteral("c")), OrderColumns, orderJoin("p", "mp_ymd", "mp_no", "mp_seq"),
                 TransOkInclud->isChecked() ? QString() : QStringLiteral(" AND c.trans_yn = 'N'"));
    QList<QVariantMap> rows;
    QString error;
    if (!readRows(sql, dayValues(MpYmd()), &rows, &error)) {
        msg(failed, error);
        return;
    }
    if (rows.isEmpty()) {
        nothingToSend(12);
        return;
    }
    Requests req(this, QStringLiteral("CBS225"), ConversionBuffer, 21, MsgCutPutFailed, MsgMarkFailed);
    for (int i = 0; i < rows.size(); ++i) {
        const QVariantMap &r = rows.at(i);
        progress(Gauge12, i, int(rows.size()));
        if (r.value(QStringLiteral("p_barcode")).isNull())
            continue;  // the converted part is gone: no entry, the row stays unsent
        ++SendSeq;
        const int seq = SendSeq;
        const auto build = [&](int) {
            return Entry{{"INT001", plantCode(), 1},
                         {"STR002", str(r, "p_mp_ymd"), 2},
                         {"INT003", num(r, "p_mp_no"), 3},
                         {"STR004", str(r, "item_cd"), 4},
                         {"INT005", seq, 5},
                         {"STR006", str(r, "o_buy_cust_nm"), 6},
                         {"STR007", str(r, "purpose"), 7},
                         {"STR008", str(r, "wonsan"), 8},
                         {"STR009", str(r, "brand").isEmpty() ? QStringLiteral("10024") : str(r, "brand"), 9},
                         {"STR010", str(r, "pum_cd1"), 10},
                         {"STR011", QStringLiteral("01"), 11},
                         {"STR012", str(r, "grade"), 12},
                         {"STR013", str(r, "class_cd"), 13},
                         {"DBL014", 1.0, 14},
                         {"DBL015", tenth(r, "qty_item"), 15},
                         {"STR016", str(r, "p_barcode"), 16},
                         {"STR017", str(r, "nitem_cd"), 17},
                         {"STR018", r.value("lot").toString(), 18},
                         {"STR091", str(r, "user_id"), 19},
                         {"STR092", str(r, "user_nm"), 20}};
        };
        if (!req.add(build, {{conv, rowStamp(r, conv.keyColumns)}}))
            return;
    }
    req.send();
}
