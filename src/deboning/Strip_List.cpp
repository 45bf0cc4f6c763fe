/*
 * Lists one day's deboning records for the report screen. LoadStripRows builds one of three
 * queries from a StripListQuery and turns each result row into 13 cell texts with a weight and a
 * count, merging consecutive rows of the same item when summing. The form gathers its filters into
 * that query in LoadList, then fills the grid, one blank row and the weight total. ExportSheet
 * writes the same grid to a sheet, with count and weight totals. Filter clicks reload the list,
 * while LayoutReady and the first-show helper keep date and check-box changes made during setup
 * from reloading early.
 */
#include "deboning/Strip_List.h"
#include "common/ClosingQuestion.h"
#include "common/CurrentOrder.h"
#include "common/DMF.h"
#include "common/ExcelOut.h"
#include "common/GridCells.h"
#include "common/GridLayout.h"
#include "common/ListGrid.h"
#include "common/MPLIB_Routines.h"
#include "common/ScreenFit.h"
#include "common/TouchWidgets.h"
#include "platform/Database.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlQuery>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {
// Key under which this report's column widths are saved and loaded.
const int LayoutKind = 9;
const int StoredColumns = 11;  // columns 0..10 keep their widths under keys "0".."10"
// Grid indexes of the weight and count cells, shared by the summing in LoadStripRows and the
// alignment in LoadList.
const int WeightColumn = 7;
const int CountColumn = 3;

// The weight as shown: TruncToStep(10, w) with one decimal. The same cut value is added into the
// totals, so the shown cells and the total agree.
QString cutText(Weight w) { return TruncToStep(10, w).toString(1); }
}

bool LoadStripRows(const StripListQuery &p, QList<StripListRow> *rows, QString *error)
{
    // The output is cleared first, even for the None kind, which returns an empty list as success.
    rows->clear();
    if (p.kind == StripListKind::None)
        return true;
    QString sql;
    QSqlQuery q(Db::connection());
    // High precision keeps numeric columns from being turned into doubles before Weight::fromDb
    // converts them.
    q.setNumericalPrecisionPolicy(QSql::HighPrecision);
    if (p.kind == StripListKind::Parts) {
        // The meat number comes from the first plnt100 row with the same order keys, or 0 when
        // there is none. Rows with gubun '3' and order numbers of 1000 or more are excluded.
        sql = QStringLiteral(
            "SELECT readlivestock(a.item_cd) AS c0, a.item_cd, READITEM(a.item_cd) AS item_nm, "
            "READPUM('60', a.grade) AS grade_nm, a.ice_cd, a.work_line, a.qty_item AS qty, "
            "COALESCE((SELECT o.meat_no FROM plnt100 o WHERE o.coop = a.coop AND o.mp_ymd = a.mp_ymd "
            "AND o.mp_no = a.mp_no AND o.mp_seq = a.mp_seq AND o.bill_gbn = '1' LIMIT 1), 0) AS meat_no, "
            "a.gubun, a.save_gubun, a.work_dt FROM plnt110 a WHERE a.coop = :coop AND a.gubun <> '3' "
            "AND a.pum_cd = :pum AND a.mp_no < 1000 AND a.bill_gbn = '1'");
        // With an order date, only that one order's parts are listed and the picker's date is not
        // used; a blank order date lists the picker's day.
        if (!p.orderYmd.trimmed().isEmpty())
            sql += QStringLiteral(" AND a.mp_ymd = :order_ymd AND a.mp_no = :order_no");
        else
            sql += QStringLiteral(" AND a.mp_ymd = :ymd");
        if (!p.gubun.isEmpty())
            sql += QStringLiteral(" AND a.gubun = :gubun");
        // Sorting by item_cd first puts equal items next to each other, which the summing below
        // relies on.
        sql += QStringLiteral(" ORDER BY a.item_cd, a.work_dt, a.mp_no, a.mp_seq, a.mp_seq1, a.mp_seq2");
    } else {
        // Cut pieces and boxes share one query. It differs only in the table, the date column, the
        // pum filter (cut pieces only) and whether item_cd joins the sort.
        const bool cut = p.kind == StripListKind::CutPieces;
        sql = QStringLiteral(
                  "SELECT READPUM('09', a.pum_cd) AS c0, a.item_cd, READITEM(a.item_cd) AS item_nm, "
                  "READPUM('60', a.grade) AS grade_nm, a.ice_cd, a.work_line, a.work_qty AS qty, a.gubun, "
                  "a.work_dt FROM %1 a WHERE a.coop = :coop AND a.%2 = :ymd AND a.bill_gbn = '1'%3 "
                  "ORDER BY c0, %4item_nm, a.work_dt")
                  .arg(cut ? QStringLiteral("plnt121") : QStringLiteral("plnt122"),
                       cut ? QStringLiteral("chop_ymd") : QStringLiteral("pack_ymd"),
                       cut ? QStringLiteral(" AND a.pum_cd = :pum") : QString(),
                       cut ? QStringLiteral("a.item_cd, ") : QString());
    }
    q.prepare(sql);
    Db::bind(q, QStringLiteral(":coop"), p.coop);
    // The query text varies by kind and filter, so only placeholders present in it are bound.
    // ":ymd" does not match ":order_ymd", because there the colon precedes "order".
    if (sql.contains(QLatin1String(":ymd")))
        Db::bind(q, QStringLiteral(":ymd"), p.ymd);
    if (sql.contains(QLatin1String(":pum")))
        Db::bind(q, QStringLiteral(":pum"), p.pumCd);
    if (sql.contains(QLatin1String(":order_ymd"))) {
        Db::bind(q, QStringLiteral(":order_ymd"), p.orderYmd.trimmed());
        Db::bind(q, QStringLiteral(":order_no"), p.orderNo);
    }
    if (sql.contains(QLatin1String(":gubun")))
        Db::bind(q, QStringLiteral(":gubun"), p.gubun);
    if (!Db::exec(q)) {
        *error = Db::failureText(q.lastError());
        return false;
    }
    const bool parts = p.kind == StripListKind::Parts;
    while (q.next()) {
        const Weight w = Weight::fromDb(q.value("qty"));
        const QString item = q.value("item_cd").toString();
        const QDateTime dt = q.value("work_dt").toDateTime();
        // Only adjacent rows merge, so grouping relies on the sort. Rows for items A, A, B become
        // two rows: the first has count 2 and the sum of both cut weights, so 12.34 and 5.67 cut
        // to 0.1 add to 17.9.
        if (p.summed && !rows->isEmpty() && rows->last().cells.at(1) == item) {
            StripListRow &g = rows->last();
            g.count += 1;
            // The cut weight is added, not the raw one, matching what each single row shows.
            g.weight += TruncToStep(10, w);
            g.cells[CountColumn] = QString::number(g.count);
            g.cells[WeightColumn] = g.weight.toString(1);
            continue;
        }
        StripListRow r;
        r.weight = TruncToStep(10, w);
        // Column 3 starts at "1" and is rewritten when rows merge. Columns 8 and 11 are filled
        // only for parts, and column 10 holds the output kind for parts but the time for other
        // kinds. Column 12 keeps the uncut weight only for unsummed parts, since a merged row has
        // no single raw weight.
        r.cells = QStringList{q.value("c0").toString(),
                              item,
                              q.value("item_nm").toString(),
                              QStringLiteral("1"),
                              q.value("grade_nm").toString(),
                              ListGrid::iceName(q.value("ice_cd").toString().trimmed()),
                              QString::number(q.value("work_line").toString().trimmed().toInt()),
                              cutText(w),
                              parts ? QString::number(q.value("meat_no").toInt()) : QString(),
                              ListGrid::gubunName(q.value("gubun").toString().trimmed()),
                              parts ? ListGrid::outputName(q.value("save_gubun").toString().trimmed())
                                    : dt.toString(QStringLiteral("HH:mm:ss")),
                              parts ? dt.toString(QStringLiteral("yyyy/MM/dd HH:mm:ss")) : QString(),
                              parts && !p.summed ? w.toString(2) : QString()};
        rows->append(r);
    }
    return true;
}

TfrmStrip_List::TfrmStrip_List(QWidget *owner) : QWidget(owner)
{
    setObjectName(QStringLiteral("frmStrip_List"));
    setWindowTitle(QStringLiteral("발골내역"));
    setAttribute(Qt::WA_DeleteOnClose);
    QFont f = StationFont(18);
    setFont(f);
    // The listed order is the current order at creation; OrderYmd and OrderNo can be replaced
    // before the first show.
    OrderYmd = CurrentOrder.mp_ymd;
    OrderNo = CurrentOrder.mp_no;

    auto button = [this](const char *name, const QString &caption) {
        return TouchButton(this, name, caption, {90, 52});
    };
    auto radio = [this](const char *name, const QString &caption) { return ListGrid::radio(this, name, caption); };
    auto check = [this](const char *name, const QString &caption) { return ListGrid::check(this, name, caption); };

    edtMpYmd = ListGrid::dateEdit(this, "edtMpYmd", 52, QDate());
    General = radio("General", QStringLiteral("일반"));
    Soldier = radio("Soldier", QStringLiteral("군납"));
    All = radio("All", QStringLiteral("전체"));
    // All is preselected, which gives an empty gubun and lists both trades.
    All->setChecked(true);
    auto *trade = new QButtonGroup(this);
    // Each QButtonGroup makes only its own set exclusive, so one trade radio and one species radio
    // can be checked together.
    for (QRadioButton *r : {General, Soldier, All})
        trade->addButton(r);
    RadioButton1 = radio("RadioButton1", QStringLiteral("한우"));
    RadioButton2 = radio("RadioButton2", QStringLiteral("육우"));
    RadioButton3 = radio("RadioButton3", QStringLiteral("수입"));
    RadioButton4 = radio("RadioButton4", QStringLiteral("밴딩"));
    RadioButton1->setChecked(true);
    auto *species = new QButtonGroup(this);
    for (QRadioButton *r : {RadioButton1, RadioButton2, RadioButton3, RadioButton4})
        species->addButton(r);
    S_Piece = check("S_Piece", QStringLiteral("세절"));
    TotalHap = check("TotalHap", QStringLiteral("합산"));
    // Shows "0.00" until the first load writes the total.
    edtGrdSum = new QLineEdit(QStringLiteral("0.00"), this);
    edtGrdSum->setObjectName(QStringLiteral("edtGrdSum"));
    edtGrdSum->setReadOnly(true);
    edtGrdSum->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    edtGrdSum->setMinimumHeight(52);
    edtGrdSum->setMaximumWidth(160);
    SpeedButton1 = button("SpeedButton1", QStringLiteral("엑셀출력"));
    btnClose = button("btnClose", QStringLiteral("종료"));

    // The filters take two rows: in one row at 1024 pixels their captions would be cut.
    auto *top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("지시일자"), this));
    top->addWidget(edtMpYmd);
    for (QWidget *w : std::initializer_list<QWidget *>{General, Soldier, All, S_Piece, TotalHap})
        top->addWidget(w);
    top->addStretch(1);
    auto *speciesRow = new QHBoxLayout;
    for (QWidget *w : std::initializer_list<QWidget *>{RadioButton1, RadioButton2, RadioButton3, RadioButton4})
        speciesRow->addWidget(w);
    speciesRow->addStretch(1);

    // 13 titles, matching ColumnCount and the 13 cells of each StripListRow.
    Rgrd = ListGrid::grid(this, "Rgrd",
                          {QStringLiteral("축종"), QStringLiteral("품코드"), QStringLiteral("품명"),
                           QStringLiteral("갯수"), QStringLiteral("등급"), QStringLiteral("구분"), QStringLiteral("LINE"),
                           QStringLiteral("중량"), QStringLiteral("지육번호"), QStringLiteral("사용구분"),
                           QStringLiteral("출력구분"), QStringLiteral("발행시간"), QStringLiteral("절사전")},
                          36);

    ListGrid::stepButtons(this, ListGrid::Steps::UpDown, {90, 52}, {&btnFirst, &btnPre, &btnNext, &btnLast});
    auto *bottom = new QHBoxLayout;
    for (QPushButton *b : {btnFirst, btnPre, btnNext, btnLast})
        bottom->addWidget(b);
    bottom->addStretch(1);
    bottom->addWidget(new QLabel(QStringLiteral("총중량"), this));
    bottom->addWidget(edtGrdSum);
    bottom->addWidget(SpeedButton1);
    bottom->addWidget(btnClose);

    auto *lay = new QVBoxLayout(this);
    lay->addLayout(top);
    lay->addLayout(speciesRow);
    lay->addWidget(Rgrd, 1);
    lay->addLayout(bottom);

    // Every radio reloads the list; the two check boxes have their own handlers below.
    for (QRadioButton *r : {General, Soldier, All, RadioButton1, RadioButton2, RadioButton3, RadioButton4})
        connect(r, &QRadioButton::clicked, this, &TfrmStrip_List::GeneralClick);
    connect(S_Piece, &QCheckBox::clicked, this, &TfrmStrip_List::S_PieceClick);
    connect(TotalHap, &QCheckBox::clicked, this, &TfrmStrip_List::TotalHapClick);
    connect(edtMpYmd, &QDateEdit::dateChanged, this, &TfrmStrip_List::edtMpYmdCloseUp);
    connect(SpeedButton1, &QPushButton::clicked, this, &TfrmStrip_List::SpeedButton1Click);
    ListGrid::connectSteps({btnFirst, btnPre, btnNext, btnLast}, this, [this](int delta) { moveBy(delta); });
    connect(btnClose, &QPushButton::clicked, this, &TfrmStrip_List::btnCloseClick);
    // Widths of the first StoredColumns columns are saved under LayoutKind when the user resizes
    // them.
    SaveColumnWidthsOnResize(Rgrd, LayoutKind, FirstColumns(StoredColumns));

    // Column widths: column n keeps its width under key "n".
    LayoutReady = false;
    // Columns without a stored width: wide enough for their title and a typical value.
    Rgrd->setColumnWidth(11, 182);
    Rgrd->setColumnWidth(12, 62);
    // Stored widths are loaded after the defaults, so a saved width replaces them.
    ListGrid::loadWidths(Rgrd, LayoutKind, StoredColumns - 1);
    LayoutReady = true;
    ScreenFit::touchSize(this);  // touch-sized fields for a gloved finger
}

void TfrmStrip_List::showEvent(QShowEvent *e)
{
    QWidget::showEvent(e);
    // Hands the shown window to m_firstShow, which is built to run FormShow.
    m_firstShow.shownMaximised(this);
}

void TfrmStrip_List::FormShow()
{
    // The flag is held false and the date's signals are blocked while today's date is set, so
    // setting it fires no reload; LoadList then runs once, explicitly.
    LayoutReady = false;
    {
        const QSignalBlocker block(edtMpYmd);
        edtMpYmd->setDate(QDate::currentDate());
    }
    LayoutReady = true;
    LoadList();
    Rgrd->setFocus();
}

void TfrmStrip_List::GeneralClick()
{
    LoadList();
    Rgrd->setFocus();
}

void TfrmStrip_List::S_PieceClick() { GeneralClick(); }

void TfrmStrip_List::TotalHapClick()
{
    // A click while LayoutReady is false does not reload.
    if (LayoutReady)
        GeneralClick();
}

void TfrmStrip_List::edtMpYmdCloseUp()
{
    // Date changes made before m_firstShow reports done, or while LayoutReady is false, do not
    // reload.
    if (LayoutReady && m_firstShow.done())
        GeneralClick();
}

void TfrmStrip_List::LoadList()
{
    StripListQuery p;
    p.coop = Coop;
    p.ymd = edtMpYmd->date().toString(QStringLiteral("yyyyMMdd"));
    p.orderYmd = OrderYmd;
    p.orderNo = OrderNo;
    p.summed = TotalHap->isChecked();
    // RadioButton3 and RadioButton4 both map to "04".
    p.pumCd = RadioButton1->isChecked()   ? QStringLiteral("01")
              : RadioButton2->isChecked() ? QStringLiteral("06")
                                          : QStringLiteral("04");
    p.gubun = General->isChecked() ? QStringLiteral("1") : Soldier->isChecked() ? QStringLiteral("2") : QString();
    // Banding with S_Piece checked is the None kind: an empty list with a total of "0". Banding
    // without it lists boxes; the other species list cut pieces with S_Piece checked and parts
    // without.
    if (RadioButton4->isChecked())
        p.kind = S_Piece->isChecked() ? StripListKind::None : StripListKind::Boxes;
    else
        p.kind = S_Piece->isChecked() ? StripListKind::CutPieces : StripListKind::Parts;

    QList<StripListRow> rows;
    QString error;
    const bool ok = LoadStripRows(p, &rows, &error);
    // Rows takes whatever was read, even on failure, so the grid, moveBy and the export all work
    // from the same rows.
    Rows = rows;
    Rgrd->setRowCount(0);
    // Emptying the grid first drops the old items; the extra row is the blank row that emptyRow
    // fills at the end.
    Rgrd->setRowCount(int(Rows.size()) + 1);
    Weight total;
    for (int r = 0; r < Rows.size(); ++r) {
        for (int c = 0; c < ColumnCount; ++c) {
            QTableWidgetItem *it = GridCells::cell(Rows[r].cells.value(c));
            // Count, weight and uncut weight are right-aligned, and columns 4 to 10 other than the
            // weight are centred; the rest keep the default alignment.
            if (c == CountColumn || c == WeightColumn || c == 12)
                it->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            else if (c >= 4 && c <= 10)
                it->setTextAlignment(Qt::AlignCenter);
            Rgrd->setItem(r, c, it);
        }
        // The total adds the cut weights: rows of 17.9 and 3.0 give 20.90, shown with thousands
        // separators.
        total += Rows[r].weight;
    }
    ListGrid::emptyRow(Rgrd, int(Rows.size()));
    // A list that could not be read keeps what was filled; its total stays "0".
    if (!ok || p.kind == StripListKind::None)
        edtGrdSum->setText(QStringLiteral("0"));
    else
        edtGrdSum->setText(GridCells::thousands(total.toString(2)));
    Rgrd->setCurrentCell(0, 0);
}

bool TfrmStrip_List::ExportSheet(QString *path)
{
    // The sheet's caption is the checked species radio's text, with RadioButton4's text as the
    // fallback.
    const QString caption = RadioButton1->isChecked()   ? RadioButton1->text()
                            : RadioButton2->isChecked() ? RadioButton2->text()
                            : RadioButton3->isChecked() ? RadioButton3->text()
                                                        : RadioButton4->text();
    ExcelExport x(caption);
    // toSheet gives the row below the data, where the totals are written.
    const int totalRow = ListGrid::toSheet(x, Rgrd, ColumnCount - 1, int(Rows.size()));
    qint64 count = 0;
    Weight sum;
    // Summed rows carry their group size in count, so the count total is the number of records,
    // not of grid rows: counts 2 and 1 give 3.
    for (const StripListRow &r : Rows) {
        count += r.count;
        sum += r.weight;
    }
    // Columns 4 and 8 of the sheet receive the count and weight totals and are formatted to match.
    x.cell(totalRow, 4, QString::number(count));
    x.cell(totalRow, 8, sum.toString(1));
    x.columnFormat(4, XlWholeNumbers, XlAlign::Right, totalRow);
    x.columnFormat(8, XlTwoDecimals, XlAlign::Right, totalRow);
    x.columnFormat(12, XlDateTime, XlAlign::Left, totalRow);
    for (int c : {1, 2, 3})
        x.columnAlignment(c, XlAlign::Left, totalRow);
    for (int c : {5, 6, 7, 9, 10, 11})
        x.columnAlignment(c, XlAlign::Center, totalRow);
    const bool shown = x.show();
    if (path)
        *path = x.path();
    return shown;
}

void TfrmStrip_List::SpeedButton1Click() { ExportSheet(); }

// Steps over the data rows only; the trailing blank row is not counted.
void TfrmStrip_List::moveBy(int rows) { ListGrid::stepTo(Rgrd, int(Rows.size()), rows); }


void TfrmStrip_List::btnCloseClick() { CloseScreenWindow(this); }
