#include "exchange/UpLoad.h"
#include "common/DMF.h"
#include "common/Dialogs.h"
#include "common/MPLIB.h"
#include "common/MPLIB_Routines.h"
#include "exchange/CentralConnect.h"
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
#include <QSqlQuery>
#include <QVBoxLayout>
#include <cstdlib>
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
    TransOkInclud = new QCheckBox(QStringLiteral("전송된 자료도 포함"), this);
    TransOkInclud->setObjectName(QStringLiteral("TransOkInclud"));
    TransOkInclud->setMinimumHeight(40);
    TransOkInclud->setStyleSheet(QStringLiteral("QCheckBox::indicator { width: 32px; height: 32px; }"));
    TransOkInclud->setChecked(true);
    top->addWidget(TransOkInclud);

    auto *grid = new QGridLayout;
    for (int i = 0; i < 12; ++i) {
        TransferDialog::kindRow(this, grid, i, i + 1, QStringLiteral("Send%1_Chk").arg(i + 1), Captions.at(i),
                                QSize(150, 36), m_checks[i], m_panels[i], m_gauges[i]);
    }
    grid->setColumnStretch(2, 1);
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
        q.bindValue(QStringLiteral(":item"), item);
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
        msg(MsgNothing, MsgNothing2);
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

void TfrmCommUp::notAvailable(int kind)
{
    msg(QStringLiteral("[%1] 자료는 이 단말기에서 아직 올릴 수 없습니다.").arg(Captions.at(kind - 1)),
        QStringLiteral("전산실로 문의바랍니다."));
}

void TfrmCommUp::SendGeneralShipping() { notAvailable(6); }
void TfrmCommUp::SendMilitaryShipping() { notAvailable(7); }
void TfrmCommUp::SendDomesticPurchase() { notAvailable(8); }
void TfrmCommUp::SendImportPurchase() { notAvailable(9); }
void TfrmCommUp::SendCowFoot() { notAvailable(10); }
void TfrmCommUp::SendReturns() { notAvailable(11); }
void TfrmCommUp::SendConversions() { notAvailable(12); }
