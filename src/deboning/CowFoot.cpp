/*
 * Runs the foot-product screen: it finds the plant's newest deboning order line, lists the foot
 * items in a grid, saves one part row and prints its label. The dialog's first show (through
 * m_firstShow into FormShow) and every later date change reload the order line, the item grid and
 * the shown next sequence. A save runs btnSavePrintClick, then SaveFootProduct (transaction, lock,
 * sequence read again), then InsertFootProductRow, then PrintFootLabel, which reads the new row
 * back by the key kept in LastSaved. Order, Items and LastSaved carry state between these steps,
 * and an empty Order.mp_ymd blocks every save.
 */
#include "deboning/CowFoot.h"
#include "common/CalcF.h"
#include "common/DMF.h"
#include "common/GradBtn.h"
#include "common/ItemSettings.h"
#include "common/LabelConfig.h"
#include "common/LabelPrint.h"
#include "common/PartRow.h"
#include "common/MPLIB.h"
#include "common/MPLIB_Routines.h"
#include "common/ScreenFit.h"
#include "common/TouchWidgets.h"
#include "deboning/ButList.h"
#include "deboning/PartLabel.h"
#include "platform/Database.h"

#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTableWidget>
#include <QVBoxLayout>

// DESC on date, number and line with LIMIT 1 keeps only the newest line that has product '01' and
// bill_gbn '1'. On an error or when no row is found, *order is not touched.
bool LoadLatestDeboningOrder(const QString &coop, TCurrentOrder *order, bool *found, QString *error)
{
    *found = false;
    QSqlQuery q(Db::connection());
    // HighPrecision hands numeric columns back as exact text rather than a double, so weg_item
    // reaches Weight::fromDb without rounding.
    q.setNumericalPrecisionPolicy(QSql::HighPrecision);
    q.prepare(QStringLiteral(
        "SELECT mp_ymd, mp_no, mp_seq, meat_no, pum_cd, grade, lot_ymd_no, item_cd, buy_cust_nm, cnt_item, weg_item, "
        "READPUM('60', grade) AS grade_nm, readnm_cost(item_cd) AS nm_cost FROM plnt100 "
        "WHERE coop = :coop AND product = '01' AND bill_gbn = '1' "
        "ORDER BY mp_ymd DESC, mp_no DESC, mp_seq DESC LIMIT 1"));
    Db::bind(q, QStringLiteral(":coop"), coop);
    if (!Db::exec(q)) {
        *error = Db::failureText(q.lastError());
        return false;
    }
    // No row is not an error: the call returns true with *found left false.
    if (!q.next())
        return true;
    *found = true;
    TCurrentOrder o;
    o.coop = coop;
    o.mp_ymd = q.value("mp_ymd").toString();
    o.mp_no = q.value("mp_no").toInt();
    o.mp_seq = q.value("mp_seq").toInt();
    o.meat_no = q.value("meat_no").toInt();
    o.pum_cd = q.value("pum_cd").toString();
    o.grade = q.value("grade").toString();
    o.grade_nm = q.value("grade_nm").toString();
    o.lot_ymd_no = q.value("lot_ymd_no").toString();
    o.item_cd = q.value("item_cd").toString();
    o.buy_cust_nm = q.value("buy_cust_nm").toString();
    o.nm_cost = q.value("nm_cost").toString();
    o.cnt_item = q.value("cnt_item").toInt();
    o.weg_item = Weight::fromDb(q.value("weg_item"));
    // Foot orders carry a class_cd of twelve zeros, the same value InsertFootProductRow writes.
    o.class_cd = QStringLiteral("000000000000");
    *order = o;
    return true;
}

bool LoadFootItemList(QList<FootItem> *items, QString *error)
{
    // The list is cleared first, so a failed query leaves it empty rather than stale.
    items->clear();
    QSqlQuery q(Db::connection());
    q.prepare(QStringLiteral("SELECT cd_item, nm_item_s FROM plntitem WHERE ds_gubun = '04' AND ds_apply = 'Y' "
                             "AND nm_item_l LIKE :foot ORDER BY cd_item"));
    // The wildcards on both sides match the character anywhere in nm_item_l.
    Db::bind(q, QStringLiteral(":foot"), QStringLiteral("%족%"));
    if (!Db::exec(q)) {
        *error = Db::failureText(q.lastError());
        return false;
    }
    while (q.next())
        items->append({q.value(0).toString(), q.value(1).toString()});
    return true;
}

// Refusals come in a fixed order: the barcode is checked first and the shelf life second. Each one
// returns ok false with its two message lines, and the INSERT never runs.
FootSaveOutcome InsertFootProductRow(const FootSaveInput &in)
{
    FootSaveOutcome out;
    QString shortName, longName;
    ReadCommNames(QStringLiteral("91"), QStringLiteral("02"), shortName, longName);
    bool num = false;
    // The long name of the common code is read as the shelf-life day count. Text that is not a
    // number counts as 0 days.
    int limitDay = longName.trimmed().toInt(&num);
    if (!num)
        limitDay = 0;
    const BarcodeResult bc = ProductBarcode(in.workYmd, in.seq, in.workLine, QStringLiteral("01"), in.itemCd, in.weight);
    if (!bc.ok()) {
        out.line1 = bc.line1;
        out.line2 = bc.line2;
        return out;
    }
    const QDate work = QDate::fromString(in.workYmd, QStringLiteral("yyyyMMdd"));
    // The work date counts as day one. With limitDay 10, addDays(9) gives the ninth day after the
    // work date. With limitDay 0, the limit falls on the day before.
    const QString limitYmd = work.addDays(limitDay - 1).toString(QStringLiteral("yyyyMMdd"));
    const ShelfLifeRefusal shelf = CheckShelfLife(QStringLiteral("2"), limitDay, limitYmd, in.workYmd);
    if (shelf.refused()) {
        out.line1 = shelf.line1;
        out.line2 = shelf.line2;
        return out;
    }
    QSqlQuery q(Db::connection());
    // The row is filed as bar_gubun '16' and save_gubun '1'. These are the kinds btBillSeqClick
    // passes to the part list, so this screen's parts show up there. work_dt is taken from the
    // server's clock, not the station's.
    q.prepare(QStringLiteral(
        "INSERT INTO plnt110 (coop, mp_ymd, mp_no, mp_seq, mp_seq1, mp_seq2, gubun, save_gubun, bill_gbn, item_cd, "
        "barcode, work_line, meat_no, pum_cd, grade, qty_item, ice_cd, bal_ymd, limit_day, limit_ymd, class_cd, "
        "bar_gubun, bal_yn, work_yn, trans_yn, rmk, user_id, work_dt) VALUES (:coop, :mp_ymd, :mp_no, :mp_seq, "
        ":mp_seq1, 0, '1', '1', '1', :item_cd, :barcode, :work_line, :meat_no, :pum_cd, :grade, :qty_item, '2', "
        ":bal_ymd, :limit_day, :limit_ymd, :class_cd, '16', 'N', 'N', 'N', '', :user_id, sysdate())"));
    Db::bind(q, QStringLiteral(":coop"), in.coop);
    Db::bind(q, QStringLiteral(":mp_ymd"), in.workYmd);
    Db::bind(q, QStringLiteral(":mp_no"), in.order.mp_no);
    Db::bind(q, QStringLiteral(":mp_seq"), in.order.mp_seq);
    Db::bind(q, QStringLiteral(":mp_seq1"), in.seq);
    Db::bind(q, QStringLiteral(":item_cd"), in.itemCd);
    Db::bind(q, QStringLiteral(":barcode"), bc.barcode);
    Db::bind(q, QStringLiteral(":work_line"), in.workLine);
    Db::bind(q, QStringLiteral(":meat_no"), in.order.meat_no);
    Db::bind(q, QStringLiteral(":pum_cd"), in.order.pum_cd);
    Db::bind(q, QStringLiteral(":grade"), in.order.grade);
    Db::bind(q, QStringLiteral(":qty_item"), in.weight.dbValue());
    Db::bind(q, QStringLiteral(":bal_ymd"), in.workYmd);
    Db::bind(q, QStringLiteral(":limit_day"), limitDay);
    Db::bind(q, QStringLiteral(":limit_ymd"), limitYmd);
    Db::bind(q, QStringLiteral(":class_cd"), QStringLiteral("000000000000"));
    Db::bind(q, QStringLiteral(":user_id"), in.userId);
    // On failure, line1 is the fixed [0005] text and line2 is the driver's error.
    if (!Db::exec(q)) {
        out.line1 = QStringLiteral("Apput113 자료오류!! 전산실로 문의바랍니다! -- [0005]");
        out.line2 = Db::errorText(q.lastError());
        return out;
    }
    out.ok = true;
    // The barcode goes back to SaveFootProduct, which keeps it in LastSaved as part of the key the
    // label reads back.
    out.barcode = bc.barcode;
    return out;
}

TfrmCowFoot::TfrmCowFoot(QWidget *owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("frmCowFoot"));
    setWindowTitle(QStringLiteral("우족"));
    setModal(true);
    QFont f = StationFont(20);
    setFont(f);

    // These helpers give every button, panel and read-only field the same touch-sized look.
    auto button = [this](const char *name, const QString &caption) {
        return TouchButton(this, name, caption, {120, 56});
    };
    auto panel = [this](const char *name) {
        auto *l = new QLabel(this);
        l->setObjectName(QLatin1String(name));
        l->setFrameShape(QFrame::Panel);
        l->setFrameShadow(QFrame::Sunken);
        l->setMinimumHeight(56);
        l->setStyleSheet(QStringLiteral("background: white;"));
        return l;
    };
    auto field = [this](const char *name) {
        auto *e = new QLineEdit(this);
        e->setObjectName(QLatin1String(name));
        // Read-only: the weight changes only through the keypad in btWtClick or from the code.
        e->setReadOnly(true);
        e->setMinimumHeight(56);
        e->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        return e;
    };

    edtMpYmd = new QDateEdit(this);
    edtMpYmd->setObjectName(QStringLiteral("edtMpYmd"));
    edtMpYmd->setCalendarPopup(true);
    edtMpYmd->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    edtMpYmd->setMinimumHeight(56);
    btBillSeq = button("btBillSeq", QStringLiteral("작업순번"));
    edtBillSeq1 = field("edtBillSeq1");
    btWt = button("btWt", QStringLiteral("중량"));
    edtWt = field("edtWt");
    btnPrnCnt = button("btnPrnCnt", QStringLiteral("라벨장수"));
    edtPrnCnt = panel("edtPrnCnt");
    // One label is the default copy count. PrintFootLabel also falls back to 1 when this text is
    // not a number.
    edtPrnCnt->setText(QStringLiteral("1"));
    edtItemCd = panel("edtItemCd");
    edtItemNm = panel("edtItemNm");
    Panel5 = panel("Panel5");
    Panel5->setAlignment(Qt::AlignCenter);
    btnSavePrint = new TGradBtn(this);
    btnSavePrint->setObjectName(QStringLiteral("btnSavePrint"));
    btnSavePrint->setText(QStringLiteral("저장/라벨지"));
    btnSavePrint->setStationLook(24);
    btnSavePrint->setMinimumSize(200, 90);
    btnClose = button("btnClose", QStringLiteral("종료"));

    auto *form = new QGridLayout;
    auto *dateCaption = new QLabel(QStringLiteral("날자"), this);
    auto *stateCaption = new QLabel(QStringLiteral("상태"), this);
    form->addWidget(dateCaption, 0, 0);
    form->addWidget(edtMpYmd, 0, 1);
    form->addWidget(stateCaption, 0, 2);
    form->addWidget(Panel5, 0, 3);
    form->addWidget(btBillSeq, 1, 0);
    form->addWidget(edtBillSeq1, 1, 1);
    form->addWidget(btWt, 1, 2);
    form->addWidget(edtWt, 1, 3);
    form->addWidget(btnPrnCnt, 2, 0);
    form->addWidget(edtPrnCnt, 2, 1);
    form->addWidget(edtItemCd, 2, 2);
    form->addWidget(edtItemNm, 2, 3);

    // The grid serves as a button board. Headers are hidden and editing is off, and LoadFootItems
    // sets the row count.
    SRg = new QTableWidget(0, Columns, this);
    SRg->setObjectName(QStringLiteral("SRg"));
    SRg->horizontalHeader()->hide();
    SRg->verticalHeader()->hide();
    SRg->setEditTriggers(QAbstractItemView::NoEditTriggers);
    SRg->setSelectionMode(QAbstractItemView::SingleSelection);
    SRg->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    SRg->verticalHeader()->setDefaultSectionSize(110);
    QFont big = f;
    big.setPixelSize(28);
    SRg->setFont(big);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnSavePrint);
    buttons->addWidget(btnClose);

    auto *lay = new QVBoxLayout(this);
    lay->addLayout(form);
    lay->addWidget(SRg, 1);
    lay->addLayout(buttons);
    resize(900, 680);

    // The date is wired before the first show. FormShow blocks this signal while it sets today's
    // date, and edtMpYmdChange also ignores changes until the first show is done.
    connect(edtMpYmd, &QDateEdit::dateChanged, this, &TfrmCowFoot::edtMpYmdChange);
    // The clicked row and column are dropped, because SRgClick reads the grid's current cell.
    connect(SRg, &QTableWidget::cellClicked, this, [this] { SRgClick(); });
    connect(btWt, &QPushButton::clicked, this, &TfrmCowFoot::btWtClick);
    connect(btnPrnCnt, &QPushButton::clicked, this, &TfrmCowFoot::btnPrnCntClick);
    connect(btBillSeq, &QPushButton::clicked, this, &TfrmCowFoot::btBillSeqClick);
    connect(btnSavePrint, &TGradBtn::clicked, this, &TfrmCowFoot::btnSavePrintClick);
    connect(btnClose, &QPushButton::clicked, this, &TfrmCowFoot::btnCloseClick);
    ScreenFit::touchSize(this);  // touch-sized fields for a gloved finger
}

void TfrmCowFoot::showEvent(QShowEvent *e)
{
    // The base show runs first. Then m_firstShow is told, and it was built with a callback into
    // FormShow.
    QDialog::showEvent(e);
    m_firstShow.shown();
}

// This yyyyMMdd text is the date form every query and insert binds.
QString TfrmCowFoot::workYmd() const { return edtMpYmd->date().toString(QStringLiteral("yyyyMMdd")); }

Weight TfrmCowFoot::weight() const
{
    // Empty or unreadable text becomes a zero weight, cut to 0.01 kg. The save's grams() <= 0
    // check then refuses it.
    return Weight::parseTaken(edtWt->text().trimmed()).value_or(Weight()).cutTo10g();
}

void TfrmCowFoot::FormShow()
{
    // The blocker stops setDate from firing edtMpYmdChange, so the three loads below run only
    // once.
    const QSignalBlocker block(edtMpYmd);
    edtMpYmd->setDate(QDate::currentDate());
    LoadCurrentOrder();
    LoadFootItems();
    // The sequence is read after LoadCurrentOrder, so it uses the work date just copied into
    // Order.mp_ymd.
    edtBillSeq1->setText(QString::number(NextSeq1(Coop, Order.mp_ymd)));
}

void TfrmCowFoot::edtMpYmdChange()
{
    if (!m_firstShow.done())
        return;
    LoadCurrentOrder();
    LoadFootItems();
    edtBillSeq1->setText(QString::number(NextSeq1(Coop, Order.mp_ymd)));
}

void TfrmCowFoot::LoadCurrentOrder()
{
    TCurrentOrder o;
    bool found = false;
    QString error;
    // mp_ymd is cleared first, so a failed or empty lookup leaves the screen not ready even after
    // an earlier success. The other fields of Order keep their old values.
    Order.mp_ymd.clear();
    if (!LoadLatestDeboningOrder(Coop, &o, &found, &error)) {
        ShowMsg(QStringLiteral("자료를 찾는중 오류발생. -- [0001]"), Qt::black, error, Qt::black);
    } else if (found) {
        Order = o;
        // The line's own date is replaced, so sequences and saves fall under the screen's date,
        // not the order's.
        Order.mp_ymd = workYmd();  // filed under the screen's work date
        edtWt->setText(QStringLiteral("0.00"));
        edtPrnCnt->setText(QStringLiteral("1"));
        // LastSaved is reset, so a label read back can only be for a part saved after this load.
        LastSaved = LastSavedPart();
    }
    const bool ready = !Order.mp_ymd.isEmpty();
    Panel5->setText(ready ? QStringLiteral("작업가능") : QStringLiteral("작업불능"));
    Panel5->setStyleSheet(ready ? QStringLiteral("background: white; color: blue;")
                                : QStringLiteral("background: white; color: red;"));
}

void TfrmCowFoot::LoadFootItems()
{
    QString error;
    QList<FootItem> items;
    const bool ok = LoadFootItemList(&items, &error);
    // Items is replaced even on failure. The list then comes back empty, so the grid and Items
    // stay in step.
    Items = items;
    // Rows = ceil(items / Columns). For example, 7 items with 3 columns gives (7+2)/3 = 3 rows,
    // and the last row holds one item. With no items, one empty row is kept.
    const int rows = int((Items.size() + Columns - 1) / Columns);
    SRg->clearContents();
    SRg->setRowCount(qMax(1, rows));
    for (int i = 0; i < Items.size(); ++i) {
        auto *it = new QTableWidgetItem(Items.at(i).name);
        it->setTextAlignment(Qt::AlignCenter);
        // Item i goes to row i / Columns and column i % Columns. SRgClick reverses this mapping.
        SRg->setItem(i / Columns, i % Columns, it);
    }
    edtItemCd->clear();
    edtItemNm->clear();
    // The fields and grid are already cleared, so the error leaves no stale item selected.
    if (!ok) {
        ShowMsg(QStringLiteral("자료오류!! 전산실로 문의바랍니다! -- [0002]"), Qt::black, error, Qt::black);
        return;
    }
    // An earlier selection survives a reload. Only with none is the first cell picked, and then
    // SRgClick fills the item fields.
    if (SRg->currentRow() < 0)
        SRg->setCurrentCell(0, 0);
    SRgClick();
}

void TfrmCowFoot::SRgClick()
{
    // A click re-enables saving in case the button was left disabled.
    if (!btnSavePrint->isEnabled())
        btnSavePrint->setEnabled(true);
    // Row 1, column 2 with 3 columns gives item 5. With no current cell both values are -1, so i =
    // -4, which falls outside the guard below.
    const int i = SRg->currentRow() * Columns + SRg->currentColumn();
    // An empty cell or no selection yields an empty FootItem. That clears the fields, so the save
    // later refuses with no item.
    const FootItem item = i >= 0 && i < Items.size() ? Items.at(i) : FootItem{};
    edtItemNm->setText(item.name);
    edtItemCd->setText(item.code);
}

void TfrmCowFoot::btWtClick()
{
    const QString r = RunKeypad(this);
    // The keypad returns an empty text or "Cancel" when nothing was entered, and both leave the
    // weight as it was.
    if (r.isEmpty() || r == QLatin1String("Cancel"))
        return;
    // The weight is kept cut to 0.01 kg; a text that is no number leaves the field as it was.
    if (const std::optional<Weight> w = Weight::parseTaken(r.trimmed()))
        edtWt->setText(w->cutTo10g().toString(2));
}

void TfrmCowFoot::btnPrnCntClick()
{
    const QString r = RunKeypad(this);
    if (r.isEmpty() || r == QLatin1String("Cancel"))
        return;
    // The count is stored as typed. PrintFootLabel checks it is a number and uses 1 when it is
    // not.
    edtPrnCnt->setText(r);
}

void TfrmCowFoot::btBillSeqClick() { OpenButList(this, QStringLiteral("16"), QStringLiteral("1")); }

// The number shown here is only a preview. SaveFootProduct reads the sequence again under its lock
// before storing it.
int TfrmCowFoot::NextSeq1(const QString &coop, const QString &ymd) { return udGetBillSeq(coop, ymd); }

void TfrmCowFoot::btnSavePrintClick()
{
    // The guards run in order: order line, item name, weight above zero. Each refuses with its own
    // message before anything is written.
    if (Order.mp_ymd.isEmpty()) {
        ShowMsg(QStringLiteral("일치하는 작업지시가 없습니다."), Qt::red);
        return;
    }
    if (edtItemNm->text().trimmed().isEmpty()) {
        ShowMsg(QStringLiteral("선택한 품명이 없습니다. "), Qt::red);
        return;
    }
    if (weight().grams() <= 0) {
        ShowMsg(QStringLiteral("중량이 0입니다! "), Qt::red);
        return;
    }
    // A sequence that could not be read stops the save before anything is stored or printed.
    const std::optional<int> next = udReadBillSeq(Coop, Order.mp_ymd);
    if (!next)
        return;
    // The button stays disabled through the save and print so a second press cannot start another
    // save. It is re-enabled at the end whatever the outcome.
    btnSavePrint->setEnabled(false);
    edtBillSeq1->setText(QString::number(*next));
    // A label prints only after the row is committed.
    if (SaveFootProduct())
        PrintFootLabel();
    // After any outcome, the weight is zeroed, the next sequence is shown and the order line is
    // reloaded. The reload also resets LastSaved.
    edtWt->setText(QStringLiteral("0.00"));
    edtBillSeq1->setText(QString::number(NextSeq1(Coop, Order.mp_ymd)));
    LoadCurrentOrder();
    btnSavePrint->setEnabled(true);
}

bool TfrmCowFoot::SaveFootProduct()
{
    if (edtItemCd->text().trimmed().isEmpty()) {
        ShowMsg(QStringLiteral("품명을 선택하십시요!"), Qt::black);
        return false;
    }
    // Without an order number, the save stops with no message.
    if (Order.mp_no <= 0)
        return false;
    DbTransaction tx;
    QString error;
    // The lock is keyed by plant and work date, so stations saving parts for the same day wait on
    // each other.
    if (!tx.begin(&error) || !tx.lockScopes({PartNumbersLock(Coop, Order.mp_ymd)}, &error)) {
        ShowMsg(QStringLiteral("자료오류!! 전산실로 문의바랍니다! -- [0007]"), Qt::black, error, Qt::black);
        return false;
    }
    // The sequence is read again under the save's lock, so two stations never store the same one.
    const int seq = ReadPartSequence(tx.db(), Coop, Order.mp_ymd, &error);
    // A sequence of zero or less counts as a read failure, and the transaction is rolled back.
    if (seq <= 0) {
        tx.rollback();
        ShowMsg(QStringLiteral("자료오류!! 전산실로 문의바랍니다! -- [0004]"), Qt::black, error, Qt::black);
        return false;
    }
    // The field now shows the number actually stored. It can differ from the one btnSavePrintClick
    // showed if another station saved in between.
    edtBillSeq1->setText(QString::number(seq));
    FootSaveInput in;
    in.coop = Coop;
    in.workLine = WorkLine;
    in.userId = UserId;
    in.workYmd = Order.mp_ymd;
    in.seq = seq;
    in.itemCd = edtItemCd->text().trimmed();
    in.weight = weight();
    in.order = Order;
    const FootSaveOutcome out = InsertFootProductRow(in);
    // A refused or failed insert is rolled back, and its two lines are shown as they came back.
    if (!out.ok) {
        tx.rollback();
        ShowMsg(out.line1, Qt::black, out.line2, Qt::black);
        return false;
    }
    if (!tx.commit(&error)) {
        tx.rollback();
        ShowMsg(QStringLiteral("자료오류!! 전산실로 문의바랍니다! -- [0007]"), Qt::black, error, Qt::black);
        return false;
    }
    // These six values are exactly the key that PrintFootLabel's WHERE clause matches.
    LastSaved = LastSavedPart{Coop, Order.mp_ymd, out.barcode, Order.mp_no, Order.mp_seq, seq};
    return true;
}

void TfrmCowFoot::PrintFootLabel()
{
    // The label settings are loaded before each print.
    LoadLabelConfig();
    const QString failed = QStringLiteral("자료오류!! 전산실로 문의바랍니다! -- [0009]");
    QSqlQuery q(Db::connection());
    q.setNumericalPrecisionPolicy(QSql::HighPrecision);
    // The row is read back by its full key plus save_gubun and bill_gbn, so only the part just
    // committed can be labelled.
    q.prepare(QStringLiteral(
        "SELECT barcode, READITEM(item_cd) AS item_nm, ice_cd, pum_cd, gubun, qty_item, bal_ymd, limit_ymd, item_cd, "
        "class_cd, mp_seq1 FROM plnt110 WHERE coop = :coop AND mp_ymd = :ymd AND mp_no = :no AND mp_seq = :seq "
        "AND mp_seq1 = :seq1 AND barcode = :barcode AND save_gubun = '1' AND bill_gbn = '1'"));
    Db::bind(q, QStringLiteral(":coop"), LastSaved.coop);
    Db::bind(q, QStringLiteral(":ymd"), LastSaved.ymd);
    Db::bind(q, QStringLiteral(":no"), LastSaved.mp_no);
    Db::bind(q, QStringLiteral(":seq"), LastSaved.mp_seq);
    Db::bind(q, QStringLiteral(":seq1"), LastSaved.mp_seq1);
    Db::bind(q, QStringLiteral(":barcode"), LastSaved.barcode);
    if (!Db::exec(q)) {
        ShowMsg(failed, Qt::black, Db::errorText(q.lastError()), Qt::black);
        return;
    }
    if (!q.next()) {
        ShowMsg(QStringLiteral("인쇄정보가 없습니다.[PLNT110]"), Qt::black, QStringLiteral("사무실에 문의 하십시오."),
                Qt::black);
        return;
    }
    const QString pum = q.value("pum_cd").toString();
    const QString ice = q.value("ice_cd").toString();
    const QString itemCd = q.value("item_cd").toString().trimmed();
    const Weight qty = Weight::fromDb(q.value("qty_item"));

    QSqlQuery n(Db::connection());
    // The part name comes from READPUM('10') of the first non-blank pum_cd1 on the earliest
    // plnt100 line with this pum_cd. Without one, it comes from READPUM('09') of pum_cd. The
    // second value is the item's first plntdaecd dae_gubun, or ''. Plant and pum_cd are bound
    // twice, under separate names.
    n.prepare(QStringLiteral(
        "SELECT COALESCE((SELECT READPUM('10', pum_cd1) FROM plnt100 WHERE coop = :coop AND bill_gbn = '1' "
        "AND pum_cd = :pum AND TRIM(pum_cd1) <> '' ORDER BY mp_ymd, mp_no, mp_seq LIMIT 1), "
        "(SELECT READPUM('09', pum_cd) FROM plnt100 WHERE coop = :coop2 AND bill_gbn = '1' AND pum_cd = :pum2 "
        "ORDER BY mp_ymd, mp_no, mp_seq LIMIT 1)), "
        "COALESCE((SELECT dae_gubun FROM plntdaecd WHERE item_cd = :item ORDER BY dae_cd, dae_no LIMIT 1), '')"));
    Db::bind(n, QStringLiteral(":coop"), LastSaved.coop);
    Db::bind(n, QStringLiteral(":pum"), pum);
    Db::bind(n, QStringLiteral(":coop2"), LastSaved.coop);
    Db::bind(n, QStringLiteral(":pum2"), pum);
    Db::bind(n, QStringLiteral(":item"), itemCd);
    if (!Db::exec(n) || !n.next()) {
        ShowMsg(failed, Qt::black, Db::errorText(n.lastError()), Qt::black);
        return;
    }
    // A null name means neither subquery found a plnt100 line, and no label is printed.
    if (n.value(0).isNull()) {
        ShowMsg(QStringLiteral("인쇄정보가 없습니다.[PLNT100]"), Qt::black, QStringLiteral("사무실에 문의 하십시오."),
                Qt::black);
        return;
    }
    LabelValues v;
    v.Barcode = q.value("barcode").toString().trimmed();
    v.PartName = n.value(0).toString();
    v.ItemName = q.value("item_nm").toString();
    v.Weight = qty.toExactString();
    v.WeightSmall = v.Weight;
    // The origin text depends on the second character of the item code.
    v.Origin = itemCd.mid(1, 1) == QLatin1String("4") ? QStringLiteral("수입육") : QStringLiteral("국내산");
    v.MakeDate = q.value("bal_ymd").toString();
    // ice_cd "1" and "2" pick the two storage captions, and any other value leaves it empty. Rows
    // this screen saves carry '2'.
    v.IceName = ice == QLatin1String("1") ? QStringLiteral("냉장") : ice == QLatin1String("2") ? QStringLiteral("냉동") : QString();
    v.ClassCd = q.value("class_cd").toString();
    // The label number is built from the station's work line and the stored part sequence.
    v.LabelNo = PartLabelNo(WorkLine, LastSaved.mp_seq1);
    v.DaeGubun = n.value(1).toString();
    v.Gubun = q.value("gubun").toString();
    bool copiesOk = false;
    v.Copies = edtPrnCnt->text().trimmed().toInt(&copiesOk);
    if (!copiesOk)
        v.Copies = 1;
    PrintLabel(v);
}

void TfrmCowFoot::btnCloseClick() { close(); }
