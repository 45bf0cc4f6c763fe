#pragma once
// The upload dialog "자료올리기": the plant's records of a chosen date to the central server, kind by kind as
// ticked, marking what was sent. Opened modally by the main menu (command "UPLOAD") through TfrmCommUp::Execute.
#include "common/Weight.h"
#include "exchange/TransferDialog.h"

#include <QList>
#include <QString>
#include <QVariantMap>
#include <array>
#include <functional>

class QCheckBox;
class QLabel;
class QProgressBar;

// Pieces in a group of production rows: the group's weight divided by the item's piece weight (divvalue;
// 0 counts as 1 kg), cut toward zero when divlogic is "0", else rounded half to even. With a piece weight of
// exactly 15 kg the weight sent becomes 15 kg times the count.
struct GroupPieces {
    int count = 0;
    Weight weight;
};
GroupPieces CountGroupPieces(Weight groupWeight, Weight divvalue, const QString &divlogic);

class TfrmCommUp : public CommTransferDialog {
    Q_OBJECT
public:
    explicit TfrmCommUp(QWidget *owner = nullptr);
    ~TfrmCommUp() override;

    // Creates the dialog, shows it modally and frees it when it closes.
    static void Execute(QWidget *owner = nullptr);

    QCheckBox *TransOkInclud;

    QCheckBox *Send1_Chk, *Send2_Chk, *Send3_Chk, *Send4_Chk, *Send5_Chk, *Send6_Chk;
    QCheckBox *Send7_Chk, *Send8_Chk, *Send9_Chk, *Send10_Chk, *Send11_Chk, *Send12_Chk;
    QLabel *Panel1, *Panel2, *Panel3, *Panel4, *Panel5, *Panel6;
    QLabel *Panel7, *Panel8, *Panel9, *Panel10, *Panel11, *Panel12;
    QProgressBar *Gauge1, *Gauge2, *Gauge3, *Gauge4, *Gauge5, *Gauge6;
    QProgressBar *Gauge7, *Gauge8, *Gauge9, *Gauge10, *Gauge11, *Gauge12;

    // Numbers the entries of the cut-piece sender; 0 at each press of the start button.
    int SendSeq = 0;

public Q_SLOTS:
    void FormCreate() override;
    void DataDownLoadClick() override;

private:
    struct ProductionRow;
    struct SenderRows;

    void SendSpecialMeat();
    void SendRibPieces();
    void SendSemiProducts();
    void SendCutPieces();
    void SendDailyProduction();
    void SendGeneralShipping();
    void SendMilitaryShipping();
    void SendDomesticPurchase();
    void SendImportPurchase();
    void SendCowFoot();
    void SendReturns();
    void SendConversions();

    // Senders 2 to 4: one request with one entry per group of the selected rows.
    void sendGroups(SenderRows &rows);
    // Reads the sender's rows; false after showing the sender's exception message.
    bool selectRows(SenderRows &rows);
    // Puts one production entry (STR100 with the first entry of a request only); false after the sender
    // stopped with its message.
    bool putProductionEntry(const SenderRows &s, const ProductionRow &row, int seq, int count, Weight weight,
                            bool first);
    // Marks exactly the rows that were sent, each only while it is unsent and unchanged since it was read;
    // false after showing the failure.
    bool markSent(const SenderRows &rows);

    // The shipping, purchase, foot-product, return and conversion records: one sender's requests, and what one
    // kind of record does differently from the others.
    class Requests;
    friend class Requests;
    struct RecordKind;
    // Reads the kind's rows of the date and sends them through one run of requests; `row` puts row i (after its
    // progress step) and is false when the sender stops.
    using RecordRow = std::function<bool(Requests &requests, const QList<QVariantMap> &rows, int i)>;
    void sendRecords(const RecordKind &kind, const RecordRow &row);
    // " AND <alias>.trans_yn = 'N'" while sent rows are left out, else nothing.
    QString unsentOnly(const char *alias) const;

    // The call; false after showing the failure (buffer freed, call ended).
    bool callOrFail(const QString &service);
    void progress(QProgressBar *gauge, int row, int rows);
    void stopSender();
    // A kind (1 to 12) with nothing to send, named by the report at the end of the run; with `advise` (the kinds
    // whose sender says so) the advice to include sent rows while they are left out.
    void nothingToSend(int kind, bool advise = true);
    // The daily summary went with all totals 0 (the date has no lines): named by the report too.
    void summarySentEmpty();
    // The kind (1 to 12) sent all it had to send.
    void sent(int kind);
    // Every selected row of the kind (1 to 12) was held back, each named by notSent.
    void heldBack(int kind);
    // A selected row of a kind (1 to 12) that gives no entry, and why; named in the report at the end of the run.
    void notSent(int kind, const QString &reason);
    // One message at the end of a run naming what became of every kind run: failed, rows not sent and why, sent,
    // nothing to send (none when every kind had nothing to send and each has given its own advice).
    void reportUnsent();

    std::array<QCheckBox *, 12> m_checks{};
    std::array<QLabel *, 12> m_panels{};
    std::array<QProgressBar *, 12> m_gauges{};
    // What became of a kind in this run; a kind that ends without saying ends failed (after its message).
    enum class Outcome { NotRun, Running, Sent, Empty, HeldBack, Failed };
    // This run's outcome and rows not sent per kind (reason -> rows); whether the daily summary went with totals
    // 0; the kinds whose sender advised to include sent rows.
    std::array<Outcome, 12> m_outcome{};
    std::array<QList<QPair<QString, int>>, 12> m_unsent;
    bool m_zeroSummary = false;
    int m_advised = 0;
};
