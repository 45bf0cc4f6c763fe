/*
 * Implements the upload dialog's run. DataDownLoadClick resets the per-run state, then calls each
 * enabled and ticked kind's sender in Captions order. Each sender records its kind's outcome
 * through sent, heldBack, nothingToSend or summarySentEmpty, and records skipped rows through
 * notSent. After a normal run, reportUnsent turns those records into one closing message. Kinds
 * are numbered 1 to 12 in the recorder methods and 0 to 11 in the arrays. The shared helpers bind
 * named SQL parameters, read the plant code, and run several statements as one database
 * transaction.
 */
#include "exchange/UpLoad.h"
#include "common/DMF.h"
#include "common/Dialogs.h"
#include "common/MPLIB.h"
#include "common/ScreenFit.h"
#include "common/TouchWidgets.h"
#include "exchange/CentralConnect.h"
#include "exchange/TransferDialog.h"
#include "exchange/UpLoad_p.h"
#include "exchange/so_tmax.h"
#include "platform/Database.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QVBoxLayout>
#include <stdexcept>

using namespace UpLoadShared;

namespace {
const QString MsgNothing = QStringLiteral("상단으로 전송되어진 자료가 없습니다.");
const QString MsgNothing2 = QStringLiteral("[전송된 자료도 포함]을 체크후에 다시 하여 보십시오.");

// The order here is kind order: it matches the rows, the senders array and the outcome arrays.
const QStringList Captions{QStringLiteral("생산내역(특정육)"),   QStringLiteral("생산내역(갈비)"),
                           QStringLiteral("생산내역(반제품)"),   QStringLiteral("생산내역(세절)"),
                           QStringLiteral("일일생산정보"),       QStringLiteral("출고검수(일반)"),
                           QStringLiteral("출고검수(군납)"),     QStringLiteral("구매검수내역(국내)"),
                           QStringLiteral("구매검수내역(수입)"), QStringLiteral("우족생산내역"),
                           QStringLiteral("반품내역"),           QStringLiteral("변환내역")};
}

namespace UpLoadShared {
void msg(const QString &line1, const QString &line2) { ShowMsg(line1, Qt::black, line2, Qt::black); }

// The number is shown as an error number on the message's second line.
void putFailed(const QString &message, int no) { msg(message, QStringLiteral("오류번호 [%1]").arg(no)); }

void bindAll(QSqlQuery &q, const QString &sql, const QVariantMap &values)
{
    for (auto it = values.begin(); it != values.end(); ++it) {
        // The lookahead ties a key to a whole placeholder. With keys plant and plant_code and SQL
        // holding only ":plant_code", only plant_code is bound.
        const QRegularExpression re(QLatin1Char(':') + QRegularExpression::escape(it.key())
                                    + QStringLiteral("(?![A-Za-z0-9_])"));
        if (sql.contains(re))
            Db::bind(q, QLatin1Char(':') + it.key(), it.value());
    }
}

int plantCode()
{
    bool ok = false;
    // A blank or non-numeric code gives 0; " 12 " gives 12.
    const int v = Coop.trimmed().toInt(&ok);
    return ok ? v : 0;
}

bool runInOneTransaction(const QList<QPair<QString, QVariantMap>> &statements, const QString &failed)
{
    DbTransaction tx;
    QString error;
    bool ok = tx.begin(&error);
    // Stops at the first failing statement, so later statements never run. If begin failed, none
    // run at all.
    for (int i = 0; ok && i < statements.size(); ++i) {
        const QString &sql = statements.at(i).first;
        QSqlQuery q(Db::connection());
        q.prepare(sql);
        bindAll(q, sql, statements.at(i).second);
        if (!Db::exec(q)) {
            error = Db::failureText(q.lastError());
            ok = false;
        }
    }
    if (ok)
        ok = tx.commit(&error);
    // A failed begin, statement or commit all roll back and show `failed` with the database's
    // text; the caller only sees false.
    if (!ok) {
        tx.rollback();
        msg(failed, error);
    }
    return ok;
}
}

TfrmCommUp::TfrmCommUp(QWidget *owner)
    : CommTransferDialog(owner, QStringLiteral("frmCommUp"), QStringLiteral("자료올리기"))
{
    TransOkInclud = new TouchCheckBox(QStringLiteral("전송된 자료도 포함"), this);
    TransOkInclud->setObjectName(QStringLiteral("TransOkInclud"));
    // Ticked at creation; FormCreate does not reset it.
    TransOkInclud->setChecked(true);
    m_top->addWidget(TransOkInclud);

    // Two columns of six kinds: twelve touch-sized rows would not fit the screen's height.
    auto *grid = new QGridLayout;
    // Kinds 1 to 6 fill rows 0 to 5 of columns 0 to 2, and kinds 7 to 12 fill columns 3 to 5. For
    // example, i = 6 lands in row 0, column 3.
    for (int i = 0; i < 12; ++i) {
        TransferDialog::kindRow(this, grid, i % 6, i + 1, QStringLiteral("Send%1_Chk").arg(i + 1), Captions.at(i),
                                QSize(190, TouchTarget), m_checks[i], m_panels[i], m_gauges[i], i / 6 * 3);
    }
    grid->setColumnStretch(5, 1);
    // The numbered members point at the same widgets as the arrays; the run code uses the arrays.
    Send1_Chk = m_checks[0], Send2_Chk = m_checks[1], Send3_Chk = m_checks[2], Send4_Chk = m_checks[3];
    Send5_Chk = m_checks[4], Send6_Chk = m_checks[5], Send7_Chk = m_checks[6], Send8_Chk = m_checks[7];
    Send9_Chk = m_checks[8], Send10_Chk = m_checks[9], Send11_Chk = m_checks[10], Send12_Chk = m_checks[11];
    Panel1 = m_panels[0], Panel2 = m_panels[1], Panel3 = m_panels[2], Panel4 = m_panels[3];
    Panel5 = m_panels[4], Panel6 = m_panels[5], Panel7 = m_panels[6], Panel8 = m_panels[7];
    Panel9 = m_panels[8], Panel10 = m_panels[9], Panel11 = m_panels[10], Panel12 = m_panels[11];
    Gauge1 = m_gauges[0], Gauge2 = m_gauges[1], Gauge3 = m_gauges[2], Gauge4 = m_gauges[3];
    Gauge5 = m_gauges[4], Gauge6 = m_gauges[5], Gauge7 = m_gauges[6], Gauge8 = m_gauges[7];
    Gauge9 = m_gauges[8], Gauge10 = m_gauges[9], Gauge11 = m_gauges[10], Gauge12 = m_gauges[11];

    finishCreate(grid, QStringLiteral("자료올리기"));
}

TfrmCommUp::~TfrmCommUp() = default;

void TfrmCommUp::Execute(QWidget *owner) { execModal<TfrmCommUp>(owner); }

void TfrmCommUp::FormCreate()
{
    edtMpYmd->setDate(QDate::currentDate());
    for (int i = 0; i < 12; ++i) {
        bool enabled = true;
        // Work line "2" allows kinds 6 to 12, work line "3" allows only kinds 8 and 9, and any
        // other value allows all. Every box starts unticked.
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
    runTransfer(
        {m_gauges.begin(), m_gauges.end()}, false,
        [this] {
            SendSeq = 0;
            for (auto &u : m_unsent)
                u.clear();
            m_outcome.fill(Outcome::NotRun);
            m_zeroSummary = false;
            m_advised = 0;
            using Sender = void (TfrmCommUp::*)();
            static constexpr std::array<Sender, 12> senders{
                &TfrmCommUp::SendSpecialMeat,      &TfrmCommUp::SendRibPieces,        &TfrmCommUp::SendSemiProducts,
                &TfrmCommUp::SendCutPieces,        &TfrmCommUp::SendDailyProduction,  &TfrmCommUp::SendGeneralShipping,
                &TfrmCommUp::SendMilitaryShipping, &TfrmCommUp::SendDomesticPurchase, &TfrmCommUp::SendImportPurchase,
                &TfrmCommUp::SendCowFoot,          &TfrmCommUp::SendReturns,          &TfrmCommUp::SendConversions};
            // A disabled box is skipped even if it is ticked.
            for (int i = 0; i < 12; ++i)
                if (m_checks[i]->isEnabled() && m_checks[i]->isChecked()) {
                    m_outcome[i] = Outcome::Running;
                    (this->*senders[i])();
                    // A sender that returns without recording an outcome counts as failed; such
                    // senders show their own message first.
                    if (m_outcome[i] == Outcome::Running)
                        m_outcome[i] = Outcome::Failed;
                }
        },
        [this](bool) { reportUnsent(); });
}

void TfrmCommUp::progress(QProgressBar *gauge, int row, int rows)
{
    // Range 0..rows (a range of 0..0 would show a busy bar for a single row); full after the last row.
    if (row == 0) {
        gauge->setRange(0, rows);
        gauge->setValue(0);
    }
    // With rows = 3, the first row sets the range to 0 to 3 and the value to 1, and the third row
    // sets it to 3. processEvents repaints the gauge during the sender's loop.
    gauge->setValue(row + 1);
    QApplication::processEvents();
}

void TfrmCommUp::nothingToSend(int kind, bool advise)
{
    m_outcome[kind - 1] = Outcome::Empty;
    // The advice to include sent rows only applies while they are left out, and each advice given
    // is counted for the report.
    if (advise && !TransOkInclud->isChecked()) {
        ++m_advised;
        msg(MsgNothing, MsgNothing2);
    }
}

void TfrmCommUp::summarySentEmpty()
{
    // Index 4 is kind 5, the daily production summary.
    m_outcome[4] = Outcome::Empty;
    m_zeroSummary = true;
}

void TfrmCommUp::sent(int kind) { m_outcome[kind - 1] = Outcome::Sent; }

void TfrmCommUp::heldBack(int kind) { m_outcome[kind - 1] = Outcome::HeldBack; }

void TfrmCommUp::notSent(int kind, const QString &reason)
{
    QList<QPair<QString, int>> &u = m_unsent[kind - 1];
    // Repeated reasons are merged into a count in first-seen order: A, A, B gives A 2, B 1.
    for (auto &r : u)
        if (r.first == reason)
            return void(++r.second);
    u.append({reason, 1});
}

void TfrmCommUp::reportUnsent()
{
    QStringList failed, unsent, sentKinds, empty;
    int run = 0;
    for (int i = 0; i < 12; ++i) {
        const Outcome o = m_outcome[i];
        // A held-back kind counts as run but goes in none of the lists; its rows appear only among
        // the unsent reasons.
        if (o == Outcome::NotRun)
            continue;
        ++run;
        if (o == Outcome::Failed)
            failed << Captions.at(i);
        else if (o == Outcome::Sent)
            sentKinds << Captions.at(i);
        else if (o == Outcome::Empty)
            empty << Captions.at(i) + (i == 4 && m_zeroSummary ? QStringLiteral("(0으로 전송)") : QString());
        if (m_unsent[i].isEmpty())
            continue;
        int rows = 0;
        QStringList why;
        for (const auto &r : m_unsent[i]) {
            rows += r.second;
            why << QStringLiteral("%1 %2건").arg(r.first).arg(r.second);
        }
        // For example, a kind with reasons A three times and B twice gives "<caption> 5건(A 3건, B
        // 2건)".
        unsent << QStringLiteral("%1 %2건(%3)").arg(Captions.at(i)).arg(rows).arg(why.join(QStringLiteral(", ")));
    }
    // Nothing run, or only kinds with nothing to send that have each given their own advice.
    if (run == 0 || (empty.size() == run && m_advised == run))
        return;
    const QString list = QStringLiteral(", ");
    QStringList parts;
    if (!failed.isEmpty())
        parts << QStringLiteral("전송 실패: ") + failed.join(list);
    parts << unsent;
    if (!sentKinds.isEmpty())
        parts << QStringLiteral("전송 완료: ") + sentKinds.join(list);
    if (!empty.isEmpty())
        parts << (TransOkInclud->isChecked() ? QStringLiteral("자료 없음: ") : QStringLiteral("미전송 자료 없음: "))
                     + empty.join(list);
    // The heading takes the first case that holds, in this order: a failure, unsent rows,
    // everything empty, some empty, and otherwise everything sent.
    QString head = QStringLiteral("자료를 모두 전송하였습니다.");
    if (!failed.isEmpty())
        head = QStringLiteral("전송하지 못한 항목이 있습니다.");
    else if (!unsent.isEmpty())
        head = QStringLiteral("전송하지 않은 자료가 있습니다.");
    else if (empty.size() == run)
        head = QStringLiteral("선택한 일자에 전송할 자료가 없습니다.");
    else if (!empty.isEmpty())
        head = QStringLiteral("전송할 자료가 없는 항목이 있습니다.");
    msg(head, parts.join(QStringLiteral(" / ")));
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
    // The reply text is read before stopSender frees the buffer; when it is empty, the component's
    // error text is shown instead.
    const QString reply = TMAX->GetStr(QStringLiteral("STR200"), 0);
    stopSender();
    msg(MsgSendFailed, QStringLiteral("[%1]").arg(reply.isEmpty() ? TMAX->ErrorText : reply));
    return false;
}

QString TfrmCommUp::unsentOnly(const char *alias) const
{
    // With the box unticked, alias "a" gives " AND a.trans_yn = 'N'", so already sent rows are not
    // selected.
    return TransOkInclud->isChecked() ? QString() : QStringLiteral(" AND %1.trans_yn = 'N'").arg(QLatin1String(alias));
}
