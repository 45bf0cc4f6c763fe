/*
 * Shows where one RFID tag was used. LoadTagUse reads either the carcass records with that tag or,
 * in the cutting view, the tag records and the input stock made from it, and turns each into nine
 * cell texts and an open flag. The form takes the tag number from the reader port or the tag
 * panel, fills the grid with open rows in red, and sets the tag status from whether any row is
 * open. The two radio buttons switch views: applyView swaps headers, hidden columns and width key
 * (15 for cutting, 16 for carcass), and the search then reruns. FormClose stops the reader and
 * closes its port only once, from closeEvent or the destructor.
 */
#include "deboning/TagUseList.h"
#include "common/ClosingQuestion.h"
#include "common/DMF.h"
#include "common/GridCells.h"
#include "common/ListGrid.h"
#include "common/MPLIB.h"
#include "common/RfidTag.h"
#include "common/ScreenFit.h"
#include "common/TouchPanel.h"
#include "common/TouchWidgets.h"
#include "common/Weight.h"
#include "platform/Database.h"
#include "platform/SerialPort.h"

#include <QButtonGroup>
#include <QCloseEvent>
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
// Nine titles, one for each column before the hidden mark column.
const QStringList CuttingTitles{QStringLiteral("작업지시일자"), QStringLiteral("품코드"), QStringLiteral("품명"),
                                QStringLiteral("중량"), QStringLiteral("구분"), QStringLiteral("작업라인"),
                                QStringLiteral("작업상태"), QStringLiteral("설명"), QStringLiteral("작업시간")};
// The empty titles belong to columns 3, 7 and 8, which applyView hides in the carcass view.
const QStringList CarcassTitles{QStringLiteral("작업일자"), QStringLiteral("지육번호"), QStringLiteral("TAG번호"),
                                QString(), QStringLiteral("작업상태"), QStringLiteral("작업시작시간"),
                                QStringLiteral("작업종료시간"), QString(), QString()};
// Columns whose widths the carcass view keeps, in the order of its keys.
const QList<int> CarcassStored{0, 1, 2, 4, 5, 6};

QString slashDate(const QString &ymd)
{
    // Eight characters are read as yyyyMMdd and get slashes (yyyy/MM/dd); any other length comes
    // back trimmed but otherwise unchanged.
    const QString t = ymd.trimmed();
    return t.size() == 8 ? t.left(4) + QLatin1Char('/') + t.mid(4, 2) + QLatin1Char('/') + t.mid(6, 2) : t;
}

QString stamp(const QVariant &v)
{
    // A null timestamp shows as an empty cell instead of an invalid date's text.
    return v.isNull() ? QString() : v.toDateTime().toString(QStringLiteral("yyyy/MM/dd HH:mm:ss"));
}

QString kindText(const QString &bar)
{
    return ListGrid::nameOf(bar, {{"05", "외부매입생성"}, {"06", "군납세절작업"}, {"13", "잉여생성"}});
}
}

bool LoadTagUse(const QString &coop, const QString &tagNo, bool carcass, QList<TagUseRow> *rows, QString *error)
{
    // The output is emptied first, so a failed query leaves no rows.
    rows->clear();
    QSqlQuery q(Db::connection());
    q.setNumericalPrecisionPolicy(QSql::HighPrecision);
    if (carcass) {
        // Carcass view: the tag's rows in plnt101, earliest work time first.
        q.prepare(QStringLiteral("SELECT mp_ymd, meat_no, tag_no, work_yn, work_dt, mod_dt FROM plnt101 "
                                 "WHERE coop = :coop AND tag_no = :tag AND bill_gbn = '1' "
                                 "ORDER BY work_dt, mp_ymd, mp_no, mp_seq, mp_seq1"));
    } else {
        // A TAG record and the input stock made from it, oldest first.
        q.prepare(QStringLiteral(
            "SELECT 1 AS src, mp_ymd, item_cd, READITEM(item_cd) AS item_nm, qty_item AS qty, bar_gubun, "
            "CAST(work_line AS TEXT) AS work_line, work_yn, rmk, work_dt FROM plnt110 "
            "WHERE coop = :coop AND barcode = :tag AND bill_gbn = '1' "
            "UNION ALL SELECT 2 AS src, mp_ymd, item_cd, READITEM(item_cd) AS item_nm, qty_use AS qty, bar_gubun, "
            "CAST(work_line AS TEXT) AS work_line, work_yn, rmk, work_dt FROM plnt111 "
            "WHERE coop = :coop2 AND barcode = :tag2 AND bill_gbn = '1' ORDER BY work_dt, src"));
        // Each half of the union uses its own placeholder names, so every placeholder is bound
        // once. Ordering by work_dt and then src puts a tag record ahead of stock with the same
        // time.
        Db::bind(q, QStringLiteral(":coop2"), coop);
        Db::bind(q, QStringLiteral(":tag2"), tagNo);
    }
    // Both views bind these two.
    Db::bind(q, QStringLiteral(":coop"), coop);
    Db::bind(q, QStringLiteral(":tag"), tagNo);
    if (!Db::exec(q)) {
        *error = Db::errorText(q.lastError());
        return false;
    }
    while (q.next()) {
        TagUseRow r;
        const QString yn = q.value("work_yn").toString().trimmed();
        // Only work_yn "N" marks an open row; "Y" means finished, and any other value leaves the
        // state text empty.
        r.open = yn == QLatin1String("N");
        if (carcass) {
            // Columns 3, 7 and 8 stay empty, to line up with the columns this view hides.
            r.cells = QStringList{slashDate(q.value("mp_ymd").toString()),
                                  QString::number(q.value("meat_no").toInt()),
                                  q.value("tag_no").toString(),
                                  QString(),
                                  r.open ? QStringLiteral("작업중")
                                         : yn == QLatin1String("Y") ? QStringLiteral("작업완료") : QString(),
                                  stamp(q.value("work_dt")),
                                  stamp(q.value("mod_dt")),
                                  QString(),
                                  QString()};
        } else {
            // src 2 rows come from the input stock table and use the cutting state texts; src 1
            // rows use the tag record texts.
            const bool stock = q.value("src").toInt() == 2;
            QString state;
            if (r.open)
                state = stock ? QStringLiteral("세절작업중") : QStringLiteral("작업전");
            else if (yn == QLatin1String("Y"))
                state = stock ? QStringLiteral("세절작업완료") : QStringLiteral("작업후");
            r.cells = QStringList{slashDate(q.value("mp_ymd").toString()),
                                  q.value("item_cd").toString(),
                                  q.value("item_nm").toString(),
                                  GridCells::thousands(Weight::fromDb(q.value("qty")).toString(2)),
                                  kindText(q.value("bar_gubun").toString().trimmed()),
                                  QString::number(q.value("work_line").toString().trimmed().toInt()),
                                  state,
                                  q.value("rmk").toString(),
                                  stamp(q.value("work_dt"))};
        }
        rows->append(r);
    }
    return true;
}

TfrmTagUseList::TfrmTagUseList(QWidget *owner) : QWidget(owner)
{
    setObjectName(QStringLiteral("frmTagUseList"));
    setWindowTitle(QStringLiteral("TAG 사용내역"));
    setAttribute(Qt::WA_DeleteOnClose);
    QFont f = StationFont(18);
    setFont(f);

    auto button = [this](const char *name, const QString &caption) {
        return TouchButton(this, name, caption, {100, 52});
    };
    auto radio = [this](const char *name, const QString &caption) { return ListGrid::radio(this, name, caption); };

    auto *p13 = new TouchPanel(this);
    // Tapping this panel runs Panel13Click.
    p13->setText(QStringLiteral("TAG번호"));
    Panel13 = p13;
    Panel13->setObjectName(QStringLiteral("Panel13"));
    Panel13->setAlignment(Qt::AlignCenter);
    Panel13->setMinimumSize(110, 52);
    Panel13->setFrameShape(QFrame::Panel);
    Panel13->setFrameShadow(QFrame::Raised);
    TagNo_Edit = new QLineEdit(this);
    TagNo_Edit->setObjectName(QStringLiteral("TagNo_Edit"));
    // Read-only: the number arrives from the reader port or through Panel13Click.
    TagNo_Edit->setReadOnly(true);
    TagNo_Edit->setMinimumSize(200, 52);
    RadioButton1 = radio("RadioButton1", QStringLiteral(" 지육"));
    RadioButton2 = radio("RadioButton2", QStringLiteral(" 세절"));
    // The cutting view is where the screen starts; FormShow may switch it to the carcass view.
    RadioButton2->setChecked(true);
    auto *views = new QButtonGroup(this);
    views->addButton(RadioButton1);
    views->addButton(RadioButton2);
    SpeedButton2 = button("SpeedButton2", QStringLiteral("태그초기화"));
    Panel3 = ListGrid::valuePanel(this, "Panel3", QString(), Qt::AlignLeft | Qt::AlignVCenter, {110, 52});
    btnSearch = button("btnSearch", QStringLiteral("자료조회"));
    btnClose = button("btnClose", QStringLiteral("종료"));

    auto *top = new QHBoxLayout;
    top->addWidget(Panel13);
    top->addWidget(TagNo_Edit);
    top->addWidget(RadioButton1);
    top->addWidget(RadioButton2);
    top->addWidget(SpeedButton2);
    top->addWidget(new QLabel(QStringLiteral("TAG 상태"), this));
    top->addWidget(Panel3);
    top->addStretch(1);

    Rgrd = ListGrid::grid(this, "Rgrd",
                          {QStringLiteral("지시일자"), QStringLiteral("품코드"), QStringLiteral("품명"),
                           QStringLiteral("중량"), QStringLiteral("구분"), QStringLiteral("작업라인"),
                           QStringLiteral("작업상태"), QStringLiteral("설명"), QStringLiteral("작업시간"), QString()},
                          36);
    // One blank row until a search fills the grid.
    Rgrd->setRowCount(1);
    // The hidden last column holds YES or NO for each row, taken from its open flag.
    Rgrd->setColumnHidden(MarkColumn, true);

    ListGrid::stepButtons(this, ListGrid::Steps::Pages, {100, 52}, {&btnFirst, &btnPre, &btnNext, &btnLast});
    auto *bottom = new QHBoxLayout;
    for (QPushButton *b : {btnFirst, btnPre, btnNext, btnLast})
        bottom->addWidget(b);
    bottom->addStretch(1);
    bottom->addWidget(btnSearch);
    bottom->addWidget(btnClose);

    auto *lay = new QVBoxLayout(this);
    lay->addLayout(top);
    lay->addWidget(Rgrd, 1);
    lay->addLayout(bottom);

    ComPortTAG = new SerialPort(this);
    ComPortTAG->setObjectName(QStringLiteral("ComPortTAG"));
    // Characters from the tag reader go to ComPortTAGRxChar, which puts each tag RfidPortRxChar
    // reports into TagNo_Edit.
    connect(ComPortTAG, &SerialPort::RxChar, this, &TfrmTagUseList::ComPortTAGRxChar);
    connect(p13, &TouchPanel::clicked, this, &TfrmTagUseList::Panel13Click);
    connect(RadioButton1, &QRadioButton::clicked, this, &TfrmTagUseList::RadioButton1Click);
    // Both radios share one handler, which reads the checked state itself.
    connect(RadioButton2, &QRadioButton::clicked, this, &TfrmTagUseList::RadioButton1Click);
    connect(SpeedButton2, &QPushButton::clicked, this, &TfrmTagUseList::SpeedButton2Click);
    connect(btnSearch, &QPushButton::clicked, this, &TfrmTagUseList::btnSearchClick);
    connect(btnClose, &QPushButton::clicked, this, &TfrmTagUseList::btnCloseClick);
    ListGrid::connectSteps({btnFirst, btnPre, btnNext, btnLast}, this, [this](int delta) { moveBy(delta); });
    // Width changes of the columns before the mark column go to RgrdColumnWidthChange, which saves
    // them only while LayoutReady is true.
    ListGrid::onWidthChange(Rgrd, MarkColumn - 1, this, [this] { RgrdColumnWidthChange(); });

    LayoutReady = false;
    // Loads the cutting view's widths (key 15), matching the starting view.
    ListGrid::loadWidths(Rgrd, 15, MarkColumn - 1);
    LayoutReady = true;
    ScreenFit::touchSize(this);  // touch-sized fields for a gloved finger
}

// FormClose's guard makes this do nothing when closeEvent has already run.
TfrmTagUseList::~TfrmTagUseList() { FormClose(); }

bool TfrmTagUseList::carcassView() const { return RadioButton1->isChecked(); }

QList<int> TfrmTagUseList::storedColumns() const
{
    // The cutting view stores all nine visible columns, while the carcass view skips the ones it
    // hides.
    return carcassView() ? CarcassStored : QList<int>{0, 1, 2, 3, 4, 5, 6, 7, 8};
}

void TfrmTagUseList::showEvent(QShowEvent *e)
{
    QWidget::showEvent(e);
    m_firstShow.shown();
}

void TfrmTagUseList::FormShow()
{
    // The port is set up only when tags are in use.
    if (RfidUse == QLatin1String("Y"))
        TagPortSetting(*ComPortTAG);
    const int line = WorkLine.trimmed().toInt();
    if (line > 9 && line < 30) {
        RadioButton1->setChecked(true);
        RadioButton1Click();
    }
    Rgrd->setFocus();
}

void TfrmTagUseList::Panel13Click()
{
    CompleteTagNo(TagNo_Edit, this);
}

void TfrmTagUseList::ComPortTAGRxChar()
{
    RfidPortRxChar(*ComPortTAG, [this](const QString &tag) { TagNo_Edit->setText(tag); });
}

void TfrmTagUseList::btnSearchClick()
{
    const QString tag = TagNo_Edit->text().trimmed();
    // An empty tag number shows a message and leaves the grid as it is.
    if (tag.isEmpty()) {
        ShowMsg(QStringLiteral("TAG를 먼저 읽어 주십시오."), Qt::black);
        return;
    }
    SearchTagUse(tag);
}

void TfrmTagUseList::SearchTagUse(const QString &tagNo)
{
    // The grid is reset to one blank row and m_rows to 0 before loading, so a failed load shows no
    // rows from an earlier search.
    Rgrd->setRowCount(0);
    Rgrd->setRowCount(1);
    m_rows = 0;
    QList<TagUseRow> rows;
    QString error;
    const bool ok = LoadTagUse(Coop, tagNo, carcassView(), &rows, &error);
    bool inUse = false;
    // One row more than the data, for the trailing blank row.
    Rgrd->setRowCount(int(rows.size()) + 1);
    for (int r = 0; r < rows.size(); ++r) {
        const TagUseRow &row = rows.at(r);
        for (int c = 0; c < ColumnCount; ++c) {
            QTableWidgetItem *it = GridCells::cell(c == MarkColumn ? (row.open ? QStringLiteral("YES")
                                                                               : QStringLiteral("NO"))
                                                                   : row.cells.value(c));
            // Alignment depends on the view: the cutting view right-aligns the weight and centres
            // the work line, and the carcass view centres the meat number.
            if (!carcassView() && c == 3)
                it->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            else if ((!carcassView() && c == 5) || (carcassView() && c == 1))
                it->setTextAlignment(Qt::AlignCenter);
            // Open rows are white on red, so a tag still in work stands out.
            it->setForeground(row.open ? Qt::white : Qt::black);
            it->setBackground(row.open ? Qt::red : Qt::white);
            Rgrd->setItem(r, c, it);
        }
        inUse = inUse || row.open;
    }
    // m_rows counts data rows only, which is the range moveBy steps through.
    m_rows = int(rows.size());
    // On failure the status panel keeps its earlier text.
    if (!ok) {
        ShowMsg(QStringLiteral("plnt110 자료오류!! 전산실로 문의바랍니다! -- [0005]"), Qt::black, error, Qt::black);
        return;
    }
    // The tag counts as in use when any listed row is open.
    Panel3->setText(inUse ? QStringLiteral(" 사용중") : QStringLiteral(" 사용가능"));
}

void TfrmTagUseList::applyView()
{
    const bool carcass = carcassView();
    const QStringList &titles = carcass ? CarcassTitles : CuttingTitles;
    // Hiding and showing columns resizes them: nothing is stored until the new view has its own widths.
    LayoutReady = false;
    // Headers are rewritten for every column before the mark column, which keeps its empty title
    // and stays hidden.
    for (int c = 0; c < MarkColumn; ++c) {
        Rgrd->setHorizontalHeaderItem(c, new QTableWidgetItem(titles.at(c)));
        Rgrd->setColumnHidden(c, carcass && (c == 3 || c == 7 || c == 8));
    }
    // Each view loads its own widths, under its own key and column list.
    ListGrid::loadWidths(Rgrd, carcass ? 16 : 15, storedColumns());
    LayoutReady = true;
}

void TfrmTagUseList::RadioButton1Click()
{
    // The grid is emptied before the view changes, so rows of the old view never appear under the
    // new headers.
    Rgrd->setRowCount(0);
    Rgrd->setRowCount(1);
    m_rows = 0;
    applyView();
    // When a tag is already entered, the search reruns for the new view.
    if (!TagNo_Edit->text().trimmed().isEmpty())
        btnSearchClick();
    Rgrd->setFocus();
}

void TfrmTagUseList::SpeedButton2Click() { ReopenTagPort(*ComPortTAG); }

void TfrmTagUseList::moveBy(int rows) { ListGrid::stepTo(Rgrd, m_rows, rows); }


void TfrmTagUseList::RgrdColumnWidthChange()
{
    // Saves under the current view's key, so the two views keep separate widths.
    if (LayoutReady)
        ListGrid::saveWidths(Rgrd, carcassView() ? 16 : 15, storedColumns());
}

void TfrmTagUseList::btnCloseClick() { CloseScreenWindow(this); }

void TfrmTagUseList::closeEvent(QCloseEvent *e)
{
    FormClose();
    e->accept();
}

void TfrmTagUseList::FormClose()
{
    // The guard makes the port stop and close once, whether closing or destroying comes first.
    if (m_closed)
        return;
    m_closed = true;
    // The reader is stopped only when tags are in use and the port is connected; the port is
    // closed either way.
    if (RfidUse == QLatin1String("Y") && ComPortTAG->Connected())
        RfidStop(*ComPortTAG);
    ComPortTAG->Close();
}
