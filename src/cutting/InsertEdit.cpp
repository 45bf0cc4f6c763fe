/*
 * A modal screen that either rewrites the item, barcode and weight of one existing plnt121 piece
 * row, or inserts a new piece row that copies that piece's attributes. The cut-record list sets
 * the piece key (ChopCoop to ChopLine, StepPumCd) and the ItemCd, ItemNm and WetText properties,
 * then shows the dialog; showEvent passes the show to a FirstShow member built around FormShow.
 * Panel3Click picks an item through the work popup's global PopupCode and PopupName, and
 * Panel5Click takes a weight from the keypad; either one enables Save. btnSaveClick re-reads the
 * piece, checks the weight, then updates in place when RadioButton1 is checked. Otherwise it
 * numbers, places and inserts the new piece inside one locked transaction.
 */
#include "cutting/InsertEdit.h"
#include "cutting/ImportPieceSave.h"
#include "common/CalcF.h"
#include "common/DMF.h"
#include "common/Dialogs.h"
#include "common/MPLIB.h"
#include "common/MPLIB_Routines.h"
#include "common/ScreenFit.h"
#include "common/TouchPanel.h"
#include "common/TouchWidgets.h"
#include "common/WorkPopup.h"
#include "platform/Database.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlQuery>
#include <QVBoxLayout>

namespace {
// Database error lines: [0003] is shown when a box-position read fails, [0009] when a step of the
// save fails.
const QString MsgDb3 = QStringLiteral("자료오류!! 전산실로 문의바랍니다! -- [0003]");
const QString MsgDb9 = QStringLiteral("자료오류!! 전산실로 문의바랍니다! -- [0009]");

// Shows one or two message lines, both in black.
void say(const QString &l1, const QString &l2 = QString()) { ShowMsg(l1, Qt::black, l2, Qt::black); }

// Builds the 4-character weight field of a barcode: whole kilograms padded to three digits, then
// one tenths digit. It returns empty when the whole part is below 0 or above 999. With
// FloatIntPart giving 12 for 12.37 kg, cutTo100g leaves 12300 g, and 12300 / 100 % 10 gives 3, so
// the result is "0123".
QString weightPart(Weight w)
{
    const qint64 kg = FloatIntPart(w);
    if (kg > 999 || kg < 0)
        return QString();
    // Tenths cut, never rounded up.
    const qint64 tenths = (w.cutTo100g().grams() / 100) % 10;
    return QStringLiteral("%1%2").arg(kg, 3, 10, QLatin1Char('0')).arg(tenths);
}
}

// Delegates to NamedGradeLetter; btnSaveClick stores the result as workl3 of an added piece.
QString CutGradeLetter(const QString &n) { return NamedGradeLetter(n); }

// The result has 18 characters plus the length of itemCd; for 5.6 kg the tail is "0056". An empty
// weight field makes the whole result empty, and btnSaveClick refuses the save on that.
QString CorrectedBarcode(const QString &barcode, const QString &itemCd, Weight w)
{
    const QString kg = weightPart(w);
    if (kg.isEmpty())
        return QString();
    return barcode.left(14) + itemCd + kg;
}

TfrmInsertEdit::TfrmInsertEdit(QWidget *owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("frmInsertEdit"));
    setWindowTitle(QStringLiteral("수정작업"));
    setModal(true);
    QFont f = StationFont(22);
    setFont(f);
    // The global pointer is cleared again only by this instance's destructor.
    frmInsertEdit = this;
    // Registers this screen as popup target 7, the same number Panel3Click writes to PopupCaller
    // before it opens the item list.
    PopupTargets::set(PopupTargets::List::WorkPopup, 7, this);

    // These helpers give each widget kind its object name, minimum touch size and frame, so the
    // grid below only has to place them.
    auto radio = [this](const char *name, const QString &caption) {
        auto *r = new TouchRadioButton(caption, this);
        r->setObjectName(QLatin1String(name));
        r->setMinimumHeight(52);
        return r;
    };
    auto touch = [this](const char *name, const QString &caption) {
        auto *p = new TouchPanel(this);
        p->setText(caption);
        p->setObjectName(QLatin1String(name));
        p->setAlignment(Qt::AlignCenter);
        p->setMinimumSize(130, 60);
        p->setFrameShape(QFrame::Panel);
        p->setFrameShadow(QFrame::Raised);
        return p;
    };
    auto panel = [this](const char *name, const QString &text) {
        auto *l = new QLabel(text, this);
        l->setObjectName(QLatin1String(name));
        l->setMinimumSize(260, 60);
        l->setFrameShape(QFrame::Panel);
        l->setFrameShadow(QFrame::Sunken);
        l->setStyleSheet(QStringLiteral("background: white;"));
        return l;
    };
    auto button = [this](const char *name, const QString &caption) {
        return TouchButton(this, name, caption, {140, 60});
    };

    RadioButton1 = radio("RadioButton1", QStringLiteral("수 정"));
    RadioButton2 = radio("RadioButton2", QStringLiteral("추 가"));
    // Edit is the default. The group makes the two choices exclusive, and btnSaveClick inserts a
    // new piece whenever RadioButton1 is not checked.
    RadioButton1->setChecked(true);
    auto *group = new QButtonGroup(this);
    group->addButton(RadioButton1);
    group->addButton(RadioButton2);
    auto *p3 = touch("Panel3", QStringLiteral("품 명"));
    auto *p5 = touch("Panel5", QStringLiteral("중 량"));
    Panel3 = p3;
    Panel5 = p5;
    // ItemCd_Panel keeps the item name as its text and the item code as its tooltip; itemCd,
    // setItemCd, itemNm and setItemNm read and write those two.
    ItemCd_Panel = panel("ItemCd_Panel", QString());
    Wet_Panel = panel("Wet_Panel", QStringLiteral("0"));
    WorkLine_Panel = panel("WorkLine_Panel", QString());
    btnSave = button("btnSave", QStringLiteral("저 장"));
    // Save stays disabled until Panel3Click takes an item or Panel5Click takes a weight.
    btnSave->setEnabled(false);
    btnClose = button("btnClose", QStringLiteral("종료"));

    auto *grid = new QGridLayout;
    grid->addWidget(RadioButton1, 0, 0);
    grid->addWidget(RadioButton2, 0, 1);
    grid->addWidget(WorkLine_Panel, 0, 2);
    grid->addWidget(Panel3, 1, 0);
    grid->addWidget(ItemCd_Panel, 1, 1, 1, 2);
    grid->addWidget(Panel5, 2, 0);
    grid->addWidget(Wet_Panel, 2, 1, 1, 2);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnSave);
    buttons->addWidget(btnClose);
    auto *lay = new QVBoxLayout(this);
    lay->addLayout(grid);
    lay->addLayout(buttons);

    connect(p3, &TouchPanel::clicked, this, &TfrmInsertEdit::Panel3Click);
    connect(p5, &TouchPanel::clicked, this, &TfrmInsertEdit::Panel5Click);
    connect(btnSave, &QPushButton::clicked, this, &TfrmInsertEdit::btnSaveClick);
    connect(btnClose, &QPushButton::clicked, this, &TfrmInsertEdit::btnCloseClick);
    ScreenFit::touchSize(this);  // touch-sized fields for a gloved finger
}

TfrmInsertEdit::~TfrmInsertEdit()
{
    // Clears the global only when it still points at this instance, so a newer screen's
    // registration is kept.
    if (frmInsertEdit == this)
        frmInsertEdit = nullptr;
}

QString TfrmInsertEdit::itemCd() const { return ItemCd_Panel->toolTip(); }
void TfrmInsertEdit::setItemCd(const QString &code) { ItemCd_Panel->setToolTip(code); }
QString TfrmInsertEdit::itemNm() const { return ItemCd_Panel->text(); }
void TfrmInsertEdit::setItemNm(const QString &name) { ItemCd_Panel->setText(name); }
QString TfrmInsertEdit::wetText() const { return Wet_Panel->text(); }
void TfrmInsertEdit::setWetText(const QString &text) { Wet_Panel->setText(text); }

void TfrmInsertEdit::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    // The show event reaches the base class first; after that, the FirstShow member gets the show.
    m_firstShow.shown();
}

void TfrmInsertEdit::FormShow()
{
    RadioButton1->setEnabled(true);
    RadioButton2->setEnabled(true);
    // WorkLine is the global station line; this panel only displays it and plays no part in
    // saving.
    WorkLine_Panel->setText(WorkLine);
}

void TfrmInsertEdit::Panel3Click()
{
    // Clears the previous result first. The name and code are taken only if both come back
    // non-empty, so a closed or cancelled list keeps the item already shown.
    PopupCaller = 7;
    PopupCode.clear();
    PopupName.clear();
    TfrmWorkPopup list(this);
    list.PopupKind = QStringLiteral("ITEM");
    list.PopupParam.clear();
    ExecModal(&list);
    if (!PopupCode.isEmpty() && !PopupName.isEmpty()) {
        ItemCd_Panel->setText(PopupName);
        ItemCd_Panel->setToolTip(PopupCode);
        btnSave->setEnabled(true);
    }
}

void TfrmInsertEdit::Panel5Click()
{
    const QString r = RunKeypad(this);
    // "Cancel" is the keypad's cancel result. Any other text is shown as typed and is only parsed
    // when Save is pressed.
    if (r == QLatin1String("Cancel"))
        return;
    Wet_Panel->setText(r);
    btnSave->setEnabled(true);
}

// Computes MAX(chop_seq1)+1 over every plnt121 row of the plant, the date and the member ChopLine,
// whatever their bill_gbn, so cancelled rows keep their numbers. With no rows it returns 1; with
// rows up to 57 it returns 58. When the query fails or returns no row, it returns -1 and fills
// *error if error is given.
int TfrmInsertEdit::GetNextChopSeq(const QString &coop, const QString &ymd, QString *error)
{
    QSqlQuery q(Db::connection());
    q.prepare(QStringLiteral("SELECT COALESCE(MAX(chop_seq1), 0) + 1 FROM plnt121 WHERE coop = :coop "
                             "AND chop_ymd = :ymd AND work_line = :line"));
    Db::bind(q, QStringLiteral(":coop"), coop);
    Db::bind(q, QStringLiteral(":ymd"), ymd);
    Db::bind(q, QStringLiteral(":line"), ChopLine);
    if (!Db::exec(q) || !q.next()) {
        if (error)
            *error = Db::failureText(q.lastError());
        return -1;
    }
    return q.value(0).toInt();
}

// Places an added piece: the same box, next place, after the latest valid piece of the same item
// on this line and date; or a new box once that box is full. With a box size of 3, a last piece at
// box 2 place 3 gives box 3 place 1, and box 2 place 1 gives box 2 place 2. When either read
// fails, the message is shown and the outputs stay 0, 0 and empty.
void TfrmInsertEdit::GetWorkPosition(int &box, int &place, QString &grade)
{
    box = place = 0;
    grade.clear();
    // A box holds 3 pieces, or 4 when the code-90 plntcomm row for StepPumCd has a numeric,
    // non-zero remark4.
    int boxSize = 3;
    {
        QSqlQuery q(Db::connection());
        q.prepare(QStringLiteral("SELECT remark4 FROM plntcomm WHERE ds_head = '90' AND cd_head = :cd"));
        Db::bind(q, QStringLiteral(":cd"), StepPumCd);
        if (!Db::exec(q)) {
            say(MsgDb3, Db::errorText(q.lastError()));
            return;
        }
        if (q.next()) {
            bool ok = false;
            const double r4 = q.value(0).toString().trimmed().toDouble(&ok);
            if (ok && r4 != 0)
                boxSize = 4;
        }
    }
    QSqlQuery q(Db::connection());
    q.prepare(QStringLiteral("SELECT workl1, workl2 FROM plnt121 WHERE coop = :coop AND chop_ymd = :ymd "
                             "AND item_cd = :item AND work_line = :line AND bill_gbn = '1' "
                             "ORDER BY work_dt DESC, chop_seq1 DESC LIMIT 1"));
    Db::bind(q, QStringLiteral(":coop"), Coop);
    Db::bind(q, QStringLiteral(":ymd"), ChopYmd);
    Db::bind(q, QStringLiteral(":item"), ItemCd_Panel->toolTip());
    Db::bind(q, QStringLiteral(":line"), ChopLine);
    if (!Db::exec(q)) {
        say(MsgDb3, Db::errorText(q.lastError()));
        return;
    }
    const int w1 = q.next() ? q.value(0).toInt() : 0;
    // isValid is false when next() found no row, so w2 then falls to 0 together with w1.
    const int w2 = q.isValid() ? q.value(1).toInt() : 0;
    // No previous piece, or one with no box or place, starts at box 1 place 1.
    if (w1 == 0 || w2 == 0) {
        box = 1;
        place = 1;
    } else if (w2 >= boxSize) {
        box = w1 + 1;
        place = 1;
    } else {
        box = w1;
        place = w2 + 1;
    }
    // The grade letter comes from the item name shown, so it follows an item just chosen in
    // Panel3Click.
    grade = CutGradeLetter(ItemCd_Panel->text());
}

// Placeholder names must match the WHERE clauses of the SELECT and UPDATE in btnSaveClick.
void TfrmInsertEdit::bindPieceKey(QSqlQuery &q) const
{
    Db::bind(q, QStringLiteral(":coop"), ChopCoop);
    Db::bind(q, QStringLiteral(":ymd"), ChopYmd);
    Db::bind(q, QStringLiteral(":no"), ChopNo);
    Db::bind(q, QStringLiteral(":seq"), ChopSeq);
    Db::bind(q, QStringLiteral(":seq1"), ChopSeq1);
    Db::bind(q, QStringLiteral(":line"), ChopLine);
}

void TfrmInsertEdit::btnSaveClick()
{
    QSqlQuery row(Db::connection());
    row.prepare(QStringLiteral("SELECT barcode, pum_cd, grade, sex, ice_cd, limit_day, limit_ymd, lot_ymd_no, "
                               "butcher_nm, gakong_nm, buy_cust_nm, butcher_ymd FROM plnt121 WHERE coop = :coop "
                               "AND chop_ymd = :ymd AND chop_no = :no AND chop_seq = :seq AND chop_seq1 = :seq1 "
                               "AND work_line = :line AND bill_gbn = '1'"));
    bindPieceKey(row);
    if (!Db::exec(row)) {
        say(MsgDb9, Db::errorText(row.lastError()));
        return;
    }
    // The row is collected in SELECT column order, and the insert below reads it by those indexes
    // (1 for pum_cd through 11 for butcher_ymd).
    QList<QVariantList> found;
    while (row.next()) {
        QVariantList v;
        for (int i = 0; i < 12; ++i)
            v << row.value(i);
        found << v;
    }
    // Exactly one valid row must match the key. With none, or with several, the message is shown
    // and the dialog closes without saving.
    if (found.size() != 1) {
        say(found.isEmpty() ? QStringLiteral("자료가 존재하지 않습니다.") : QStringLiteral("자료가 1개이상 존재합니다."));
        close();
        return;
    }
    const QVariantList r = found.first();
    const QString barcode = r.at(0).toString();
    // The weight as typed, cut to 0.01 kg. One that is no number or not above 0 is refused; the screen stays open.
    const std::optional<Weight> parsed = Weight::parseTaken(Wet_Panel->text().trimmed());
    // An unparsable weight becomes an empty Weight and is refused. For example, "12.345" is cut to
    // 12.34 kg.
    const Weight w = parsed ? parsed->cutTo10g() : Weight();
    if (w.grams() <= 0) {
        say(QStringLiteral("중량이 0입니다! "), QStringLiteral("중량"));
        return;
    }
    const QString itemCd = ItemCd_Panel->toolTip();
    const QString corrected = CorrectedBarcode(barcode, itemCd, w);
    // This check guards both branches: the added barcode also ends with weightPart, which is empty
    // for the same weights.
    if (corrected.isEmpty()) {
        say(QStringLiteral("중량이 999kg이상입니다."), QStringLiteral("중량"));
        return;
    }

    // Edit rewrites the item, barcode and both weights of the piece in place, marking it with the
    // fixed remark and the modifying user. On success the dialog closes, and the list that opened
    // it then relists.
    if (RadioButton1->isChecked()) {
        QSqlQuery u(Db::connection());
        u.prepare(QStringLiteral("UPDATE plnt121 SET item_cd = :item, barcode = :barcode, work_qty = :qty, "
                                 "real_work_qty = :qty2, rmk = '임의수정', mod_id = :user, mod_dt = sysdate() "
                                 "WHERE coop = :coop AND chop_ymd = :ymd AND chop_no = :no AND chop_seq = :seq "
                                 "AND chop_seq1 = :seq1 AND work_line = :line AND bill_gbn = '1'"));
        Db::bind(u, QStringLiteral(":item"), itemCd);
        Db::bind(u, QStringLiteral(":barcode"), corrected);
        Db::bind(u, QStringLiteral(":qty"), w.dbValue());
        Db::bind(u, QStringLiteral(":qty2"), w.dbValue());
        Db::bind(u, QStringLiteral(":user"), UserId);
        bindPieceKey(u);
        if (!Db::exec(u)) {
            say(MsgDb9, Db::errorText(u.lastError()));
            return;
        }
        close();
        return;
    }

    // Addition: the piece number is read and the row written in one transaction under the number's lock, the one
    // the stations' piece saves take.
    DbTransaction tx;
    QString error;
    // Each failure after begin rolls the transaction back before showing its message.
    if (!tx.begin(&error) || !tx.lockScopes({ChopSeq1Lock(Coop, ChopYmd, ChopLine)}, &error)) {
        say(MsgDb9, error);
        return;
    }
    const int seq1 = GetNextChopSeq(Coop, ChopYmd, &error);
    // A value of -1 from GetNextChopSeq, or any value that is not positive, is a read failure.
    if (seq1 <= 0) {
        tx.rollback();
        say(QStringLiteral("자료오류!! 전산실로 문의바랍니다! -- [0004]"), error);
        return;
    }
    // The new barcode holds the piece number in 4 digits and the line in 2, so 10000 and above, or
    // a line outside 0..99, is refused.
    if (seq1 > 9999) {
        tx.rollback();
        say(QStringLiteral("작업번호가 4자리가 넘습니다."), QStringLiteral("작업번호"));
        return;
    }
    if (ChopLine > 99 || ChopLine < 0) {
        tx.rollback();
        say(QStringLiteral("작업번호가 2자리가 넘습니다."), QStringLiteral("작업번호"));
        return;
    }
    int box = 0, place = 0;
    QString grade;
    GetWorkPosition(box, place, grade);
    const QString kind = barcode.mid(12, 2);
    const QString added = barcode.left(6) + QStringLiteral("%1").arg(seq1, 4, 10, QLatin1Char('0'))
                          + QStringLiteral("%1").arg(ChopLine, 2, 10, QLatin1Char('0')) + kind + itemCd
                          + weightPart(w);
    QSqlQuery i(tx.db());
    i.prepare(QStringLiteral(
        "INSERT INTO plnt121 (coop, chop_ymd, chop_no, chop_seq, chop_seq1, work_line, gubun, bill_gbn, barcode, "
        "box_barcode, bar_gubun, pum_cd, grade, sex, item_cd, work_qty, real_work_qty, ice_cd, limit_day, limit_ymd, "
        "lot_ymd_no, butcher_nm, gakong_nm, buy_cust_nm, butcher_ymd, pack_yn, delivery_yn, trans_yn, rmk, user_id, "
        "work_dt, workl1, workl2, workl3) VALUES (:coop, :ymd, :no, :seq, :seq1, :line, '2', '1', :barcode, '', "
        ":kind, :pum, :grade, :sex, :item, :qty, :qty2, :ice, :limit_day, :limit_ymd, :lot, :butcher, :gakong, "
        ":buy_cust, :butcher_ymd, 'N', 'N', 'N', '임의추가', :user, sysdate(), :w1, :w2, :w3)"));
    // The key, the new number and the position come from this screen. The piece's origin, grade,
    // storage, limits, lot and names are copied from the row read above, and the row is written as
    // gubun '2' and not packed, delivered or transferred.
    const QList<QPair<const char *, QVariant>> values{
        {":coop", Coop},          {":ymd", ChopYmd},       {":no", ChopNo},         {":seq", ChopSeq},
        {":seq1", seq1},          {":line", ChopLine},     {":barcode", added},     {":kind", kind},
        {":pum", r.at(1)},        {":grade", r.at(2)},     {":sex", r.at(3)},       {":item", itemCd},
        {":qty", w.dbValue()},    {":qty2", w.dbValue()},  {":ice", r.at(4)},       {":limit_day", r.at(5)},
        {":limit_ymd", r.at(6)},  {":lot", r.at(7)},       {":butcher", r.at(8)},   {":gakong", r.at(9)},
        {":buy_cust", r.at(10)},  {":butcher_ymd", r.at(11)}, {":user", UserId},    {":w1", box},
        {":w2", place},           {":w3", grade}};
    for (const auto &v : values)
        Db::bind(i, QString::fromLatin1(v.first), v.second);
    if (!Db::exec(i)) {
        error = Db::errorText(i.lastError());
        tx.rollback();
        say(MsgDb9, error);
        return;
    }
    // The new number is taken only after the commit succeeds.
    if (!tx.commit(&error)) {
        tx.rollback();
        say(MsgDb9, error);
        return;
    }
    // ChopSeq1 now names the added piece.
    ChopSeq1 = seq1;
    close();
}

void TfrmInsertEdit::btnCloseClick() { close(); }
