/*
 * Main frame window of the station: a touch menu of large panels drawn behind the screens in the
 * MDI area, a six-panel status bar, and the dispatch that opens work screens. Construction builds
 * the menu and status bar, then runs the login dialog modally; FormShow later reads LoginOk to
 * fill the panels or close, and applies MenuByLine to enable the items allowed on the station's
 * work line. Screens come from ScreenRegistry, modal ones run and are deleted, and others become
 * frameless maximised subwindows. m_lastActive is shared by opening, re-activating and the
 * activation signal, so that a screen's FormActivate runs once for each change of the front
 * screen. The global frmMain lets Shell play the frame's sounds.
 */
#include "app/MainF.h"
#include "common/CurrentOrder.h"
#include "common/Shell.h"
#include "app/ScreenRegistry.h"
#include "common/ClosingQuestion.h"
#include "common/DMF.h"
#include "common/Dialogs.h"
#include "common/LabelConfig.h"
#include "common/LoginF.h"
#include "common/MPLIB.h"
#include "common/ScreenFit.h"
#include "common/TouchPanel.h"
#include "platform/Sound.h"

#include <QCloseEvent>
#include <QDateTime>
#include <QDialog>
#include <QHBoxLayout>
#include <QLocale>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QStatusBar>
#include <QTimer>
#include <QVBoxLayout>

namespace {
// One menu button: its object name, which MenuByLine's name lists refer to, the caption, the
// 1-based column it goes into, and the handler connected to its clicked signal.
struct MenuDef {
    const char *name;
    const char *caption;
    int column;
    void (TfrmMain::*handler)();
    bool half = false;  // 113 x 65, side by side with the next
};

// Entries are laid out in table order within their column; the two half-width entries end up side
// by side on one row.
const MenuDef kMenu[] = {
    {"btnOrder", "발골작업", 1, &TfrmMain::btnOrderClick},
    {"btnOrder_Complete", "발골완료", 1, &TfrmMain::btnOrder_CompleteClick},
    {"btnOrder_List", "발골내역", 1, &TfrmMain::btnOrder_ListClick},
    {"btnSetup", "환경설정", 1, &TfrmMain::btnSetupClick},
    {"btnLabelForm", "라벨지폼설정", 1, &TfrmMain::btnLabelFormClick},
    {"btnCommDownLoad", "자료받기", 1, &TfrmMain::btnCommDownLoadClick},
    {"btnCommUpLoad", "자료올리기", 1, &TfrmMain::btnCommUpLoadClick},
    {"btnItem_Match", "설정", 1, &TfrmMain::btnItem_MatchClick},
    {"btnClose", "종   료", 1, &TfrmMain::btnCloseClick},
    {"btnGeneral_Rib", "일반갈비발골", 2, &TfrmMain::btnGeneral_RibClick},
    {"btnGeneral_Order", "일반발골/포장", 2, &TfrmMain::btnGeneral_OrderClick},
    {"btnwholesale", "일반출고/도매작업", 2, &TfrmMain::btnwholesaleClick},
    {"btnReCall", "반품처리", 2, &TfrmMain::btnReCallClick},
    {"btnTrans", "변환처리", 2, &TfrmMain::btnTransClick},
    {"btnOutBuy", "외부매입(국내)", 2, &TfrmMain::btnOutBuyClick},
    {"btnOutBuy_Import", "외부매입(수입)", 2, &TfrmMain::btnOutBuy_ImportClick},
    {"MeatChkYN", "지육매입검수", 2, &TfrmMain::MeatChkYNClick},
    {"btnCawFoot", "상품매출", 2, &TfrmMain::btnCawFootClick, true},
    {"btnItemChk", "제품검수", 2, &TfrmMain::btnItemChkClick, true},
    {"btnSoldier_Order", "군납발골", 3, &TfrmMain::btnSoldier_OrderClick},
    {"btnSoldier_Piece", "군납세절(국내)", 3, &TfrmMain::btnSoldier_PieceClick},
    {"btnSoldier_Import_Piece", "군납세절(수입)", 3, &TfrmMain::btnSoldier_Import_PieceClick},
    {"btnSoldier_Pack", "군납포장/밴딩", 3, &TfrmMain::btnSoldier_PackClick},
    {"btnSoldier_Rib_Piece", "군납갈비세절", 3, &TfrmMain::btnSoldier_Rib_PieceClick},
    {"btnSoldier_Rib_Pack", "군납갈비포장", 3, &TfrmMain::btnSoldier_Rib_PackClick},
    {"btnSubMeal", "군납잉여처리", 3, &TfrmMain::btnSubMealClick},
    {"btnSolidier_wholesale", "군납출고", 3, &TfrmMain::btnSolidier_wholesaleClick},
    {"btnTagUseList", "TAG 사용내역", 3, &TfrmMain::btnTagUseListClick},
};

// The names the dispatcher knows; any other name does nothing.
const char *const kDispatcherNames[] = {
    "OrderF", "Order_Complete", "General_StripF", "Soldier_OrderF", "Soldier_StripF", "Soldier_Piece",
    "Soldier_Piece_Import", "Soldier_Rib_Piece", "General_WholeSale", "Soldier_Pack", "Soldier_Rib_Pack",
    "MeatInChk", "SetupF", "SetupItem", "OutBuyForm", "OutBuyForm_Import", "DataTransform", "NEWLABELFORM",
    "DownLoad", "UpLoad", "Strip_List", "NewDataTrans", "CowFoot", "TagUseList",
};

// Splits a space-separated name list; SkipEmptyParts means an empty list string such as "" gives
// no names at all rather than one empty name.
QStringList split(const char *names) { return QString::fromUtf8(names).split(QLatin1Char(' '), Qt::SkipEmptyParts); }

const QColor kMaroon(128, 0, 0);
}

MenuPlan MenuByLine(const QString &line, const QString &importWork)
{
    struct Row {
        QStringList lines;
        const char *items;
        const char *importItems;
    };
    static const QList<Row> rows = {
        {{"1", "2"},
         "btnOrder btnOrder_Complete btnOrder_List btnSetup btnLabelForm btnCommDownLoad btnCommUpLoad "
         "btnSoldier_Order btnSoldier_Piece btnSubMeal btnSoldier_Pack btnSoldier_Rib_Piece btnSoldier_Rib_Pack "
         "btnSolidier_wholesale btnGeneral_Rib btnGeneral_Order btnwholesale btnReCall btnOutBuy btnItem_Match "
         "MeatChkYN btnCawFoot btnTrans btnTagUseList btnItemChk",
         "btnSoldier_Import_Piece btnOutBuy_Import"},
        {{"3"}, "btnCommUpLoad btnOutBuy btnItemChk", "btnOutBuy_Import"},
        {{"4"}, "btnOutBuy btnItemChk", "btnOutBuy_Import"},
        {{"20"}, "btnOrder btnOrder_List btnSetup btnLabelForm btnTagUseList", ""},
        {{"21"}, "btnOrder_List btnSetup btnLabelForm btnGeneral_Rib btnTagUseList", ""},
        {{"22", "23"}, "btnSetup btnLabelForm btnSoldier_Piece btnGeneral_Order btnTagUseList", "btnSoldier_Import_Piece"},
        {{"30"}, "btnSetup btnLabelForm btnSoldier_Order btnSoldier_Piece btnSubMeal btnTagUseList",
         "btnSoldier_Import_Piece"},
        {{"31-36"}, "btnSetup btnLabelForm btnSoldier_Piece btnSubMeal btnItem_Match btnTagUseList",
         "btnSoldier_Import_Piece"},
        {{"37"}, "btnSetup btnLabelForm btnSoldier_Pack", ""},
        {{"10"}, "btnSetup btnLabelForm btnSubMeal btnSoldier_Rib_Piece", ""},
        {{"11"}, "btnSetup btnLabelForm btnSoldier_Rib_Pack", ""},
        {{"12", "13"},
         "btnSetup btnLabelForm btnSolidier_wholesale btnwholesale btnReCall btnOutBuy MeatChkYN btnTrans "
         "btnTagUseList btnItemChk",
         "btnOutBuy_Import"},
    };
    MenuPlan plan;
    for (const Row &r : rows) {
        bool match = false;
        for (const QString &l : r.lines) {
            // Compared as strings, so "33" falls in the range, and so does "310", because it sorts
            // between "31" and "36"; "4" does not.
            if (l == QLatin1String("31-36"))
                match = line >= QLatin1String("31") && line <= QLatin1String("36");  // character order
            else
                match = line == l;
            if (match)
                break;
        }
        if (!match)
            continue;
        // changed is set even when a row enables few items, so a listed line always overrides the
        // designed menu.
        plan.changed = true;
        plan.enabled = split(r.items);
        // Only an exact "Y" adds the import items; otherwise the domestic items get the shorter
        // captions instead.
        if (importWork == QLatin1String("Y")) {
            plan.enabled += split(r.importItems);
        } else {
            plan.captions.insert(QStringLiteral("btnSoldier_Piece"), QStringLiteral("군납세절"));
            plan.captions.insert(QStringLiteral("btnOutBuy"), QStringLiteral("외부매입"));
        }
        break;
    }
    return plan;
}

// The menu is built before the status bar, and the login runs last from FormCreate, so the
// constructor returns only after the login dialog has closed.
TfrmMain::TfrmMain(QWidget *owner) : QMainWindow(owner)
{
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(QStringLiteral("산업용PC (Ver 1.36)"));
    ScreenFit::install();
    // Scroll bars are off because the menu and the screens are sized to the viewport rather than
    // scrolled.
    mdiArea = new QMdiArea(this);
    mdiArea->setObjectName(QStringLiteral("mdiArea"));
    mdiArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    mdiArea->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setCentralWidget(mdiArea);
    connect(mdiArea, &QMdiArea::subWindowActivated, this, &TfrmMain::subWindowActivated);
    buildMenu();

    SBar = new QStatusBar(this);
    SBar->setObjectName(QStringLiteral("SBar"));
    SBar->setSizeGripEnabled(false);
    setStatusBar(SBar);
    // Six panels; only panels 1 and 5 get a stretch factor, so any spare width goes to them.
    for (int i = 0; i < 6; ++i) {
        auto *p = new QLabel(SBar);
        p->setObjectName(QStringLiteral("SBarPanel%1").arg(i));
        p->setAlignment(i == 1 ? Qt::AlignLeft | Qt::AlignVCenter : Qt::AlignCenter);
        p->setFrameShape(QFrame::Panel);
        p->setFrameShadow(QFrame::Sunken);
        // The user panel gives way, down to 120, so that the database name and the date show whole.
        SBar->addWidget(p, i == 1 || i == 5 ? 1 : 0);
        SBarPanels << p;
        // Sized as each panel is made; with no text yet, each starts at its design width.
        sizePanel(i);
    }
    setPanel(0, QStringLiteral("부서/사용자"));
    setPanel(3, QStringLiteral("DB Name"));

    Timer = new QTimer(this);
    Timer->setObjectName(QStringLiteral("Timer"));
    connect(Timer, &QTimer::timeout, this, &TfrmMain::TimerTimer);
    // These clips are what PlayErrorSound and PlayOkSound, and through them Shell's sound
    // functions, play.
    LMDWaveComp1 = new WaveClip(QStringLiteral(":/resources/error.wav"), this);
    LMDWaveComp1->setObjectName(QStringLiteral("LMDWaveComp1"));
    LMDWaveComp3 = new WaveClip(QStringLiteral(":/resources/ok.wav"), this);
    LMDWaveComp3->setObjectName(QStringLiteral("LMDWaveComp3"));

    FormCreate();
}

TfrmMain::~TfrmMain()
{
    // Clearing the global pointer makes Shell's sound calls do nothing once the frame is gone.
    if (frmMain == this)
        frmMain = nullptr;
}

// The gradient background and the menu panel are children of the MDI viewport, so any open
// subwindow covers them. The event filter keeps both sized to the viewport.
void TfrmMain::buildMenu()
{
    // The menu lies in the MDI area, behind the screens.
    QWidget *vp = mdiArea->viewport();
    vp->installEventFilter(this);
    Image1 = new QLabel(vp);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setStyleSheet(QStringLiteral(
        "background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #dfe9f5, stop:1 #7d9cc4);"));
    m_menu = new QWidget(vp);
    m_menu->setObjectName(QStringLiteral("MenuPanel"));
    auto *outer = new QVBoxLayout(m_menu);
    Label2 = new QLabel(QStringLiteral("새  뫼  가  공  사  업  소"), m_menu);
    Label2->setObjectName(QStringLiteral("Label2"));
    QFont cf(QStringLiteral("NanumGothic"));
    cf.setBold(true);
    cf.setPixelSize(36);
    Label2->setFont(cf);
    Label2->setAlignment(Qt::AlignCenter);
    Label2->setStyleSheet(QStringLiteral("color: #10305a; background: transparent;"));
    outer->addWidget(Label2);
    auto *cols = new QHBoxLayout;
    cols->setSpacing(24);
    outer->addLayout(cols);
    // Three column layouts; a MenuDef's column 1 to 3 selects col[column - 1].
    QVBoxLayout *col[3];
    for (auto &c : col) {
        c = new QVBoxLayout;
        c->setSpacing(8);
        cols->addLayout(c);
    }
    QFont mf(QStringLiteral("NanumGothic"));
    mf.setBold(true);
    mf.setPixelSize(26);
    QHBoxLayout *pair = nullptr;
    for (const MenuDef &d : kMenu) {
        auto *item = new TouchPanel(QString::fromUtf8(d.caption), m_menu);
        item->setObjectName(QLatin1String(d.name));
        item->setProperty("designCaption", QString::fromUtf8(d.caption));
        item->setFont(mf);
        item->setAlignment(Qt::AlignCenter);
        // A half panel is 113 wide, and two of them with the pair spacing span one 249-wide full
        // panel.
        item->setFixedSize(d.half ? 113 : 249, 65);
        if (d.half)
            item->setFont([&] { QFont h = mf; h.setPixelSize(20); return h; }());
        item->setStyleSheet(QStringLiteral(
            "TouchPanel { background: #fdfdfd; color: #0b2a55; border: 2px solid #4a6a99; border-radius: 6px; }"
            "TouchPanel:disabled { background: #c8ccd2; color: #8a9099; border-color: #9aa1ab; }"));
        connect(item, &TouchPanel::clicked, this, d.handler);
        m_items << item;
        QVBoxLayout *c = col[d.column - 1];
        if (d.half) {
            // The pair row is created by the first half entry only; every later half entry joins
            // that same row.
            if (!pair) {
                pair = new QHBoxLayout;
                // 249 - 2 * 113 = 23 pixels between the two halves, so the pair lines up with the
                // full panels above it.
                pair->setSpacing(249 - 2 * 113);
                c->addLayout(pair);
            }
            pair->addWidget(item);
        } else {
            c->addWidget(item);
        }
    }
    // Stretches push each column's panels to the top.
    for (auto &c : col)
        c->addStretch(1);
    m_menu->adjustSize();
    // Lowered so that the background stays behind the menu panel, which is its sibling.
    Image1->lower();
}

// On each viewport resize the background fills the viewport, and the menu is centred horizontally
// at its size hint but at least as tall as the viewport. With a viewport 1024 wide and a 800-wide
// hint, x is (1024 - 800) / 2 = 112; a viewport narrower than the hint pins the menu at x 0. The
// event is then passed on, never consumed.
bool TfrmMain::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == mdiArea->viewport() && event->type() == QEvent::Resize) {
        const QSize s = mdiArea->viewport()->size();
        Image1->setGeometry(0, 0, s.width(), s.height());
        const QSize m = m_menu->sizeHint();
        m_menu->setGeometry(qMax(0, (s.width() - m.width()) / 2), 0, m.width(), qMax(m.height(), s.height()));
        Image1->lower();
    }
    return QMainWindow::eventFilter(watched, event);
}

// Linear search by object name; returns nullptr for a name not in the menu.
TouchPanel *TfrmMain::menuItem(const QString &name) const
{
    for (TouchPanel *p : m_items)
        if (p->objectName() == name)
            return p;
    return nullptr;
}

// Names in table order, taken from kMenu alone, so it needs no frame instance.
QStringList TfrmMain::menuItemNames()
{
    QStringList out;
    for (const MenuDef &d : kMenu)
        out << QLatin1String(d.name);
    return out;
}

namespace {
// Design widths, indexed like SBarPanels.
const int kPanelWidths[6] = {100, 300, 100, 80, 100, 100};
}

// A panel is as wide as its design or its text, whichever is wider; the user panel shrinks first.
void TfrmMain::sizePanel(int index)
{
    QLabel *p = SBarPanels[index];
    // Text advance plus the frame on both sides and a 12-pixel margin.
    const int text = p->fontMetrics().horizontalAdvance(p->text()) + 2 * p->frameWidth() + 12;
    const int design = kPanelWidths[index];
    // Panel 1 may shrink to 120 but grows no wider than the wider of design and text; panel 5 has
    // only a minimum, so it grows but never cuts the date; all others are fixed.
    if (index == 1) {
        p->setMinimumWidth(120);
        p->setMaximumWidth(qMax(design, text));
    } else if (index == 5) {
        p->setMinimumWidth(qMax(design, text));
    } else {
        p->setFixedWidth(qMax(design, text));
    }
}

void TfrmMain::setPanel(int index, const QString &text)
{
    // The width depends on the text, so every text change goes through here to be re-sized.
    SBarPanels[index]->setText(text);
    sizePanel(index);
}

void TfrmMain::FormCreate()
{
    // Reset before the dialog runs, so a login that never sets it leaves the frame closing itself
    // in FormShow.
    LoginOk = false;
    auto *login = new TfrmLoginF(nullptr);
    // The global frmLoginF points at the dialog only while it runs modally; it is cleared before
    // the dialog is deleted.
    frmLoginF = login;
    ExecModal(login);
    frmLoginF = nullptr;
    delete login;
}

QString TfrmMain::clockText(const QDateTime &now)
{
    // Fixed Korean locale, so the month and weekday names are Korean whatever the system locale
    // is.
    return QLocale(QLocale::Korean, QLocale::SouthKorea).toString(now, QStringLiteral("yyyy'년' MMMM dd, dddd HH:mm"));
}

// When login failed, the close is queued with a zero-delay timer so it runs after the current
// event returns. The label config load and the menu plan run in either case.
void TfrmMain::FormShow()
{
    if (LoginOk) {
        // Every 60000 ms, so the clock panel shows whole minutes.
        Timer->start(60000);
        QFont f = SBar->font();
        f.setPointSize(12);
        SBar->setFont(f);
        SBar->setStyleSheet(QStringLiteral("QLabel { color: #800000; }"));
        for (QLabel *p : SBarPanels)
            p->setFont(f);
        // Re-sized after the 12-point font is set, because text widths change with the font.
        for (int i = 0; i < SBarPanels.size(); ++i)
            sizePanel(i);
        setPanel(5, clockText(QDateTime::currentDateTime()));
        setPanel(4, DbName);
        setPanel(1, LoginCoop + QStringLiteral(" [") + UserName + QLatin1Char(']'));
        setPanel(2, QStringLiteral("작업라인 : ") + WorkLine);
    } else {
        QTimer::singleShot(0, this, &QWidget::close);
    }
    LoadLabelConfig();
    SetMenuByLine();
}

// An unlisted work line leaves every item in its built, enabled state. For a listed one, btnClose
// stays enabled whatever the plan says, so the program can always be left.
void TfrmMain::SetMenuByLine()
{
    const MenuPlan plan = MenuByLine(WorkLine, ImportWork);
    if (!plan.changed)
        return;
    for (TouchPanel *p : m_items) {
        const QString n = p->objectName();
        p->setEnabled(n == QLatin1String("btnClose") || plan.enabled.contains(n));
        if (plan.captions.contains(n))
            p->setText(plan.captions.value(n));
    }
}

void TfrmMain::TimerTimer()
{
    // Refreshes the clock and the database name each minute.
    setPanel(5, clockText(QDateTime::currentDateTime()));
    setPanel(4, DbName);
}

void TfrmMain::showEvent(QShowEvent *e)
{
    QMainWindow::showEvent(e);
    m_firstShow.shown();
}

void TfrmMain::changeEvent(QEvent *e)
{
    QMainWindow::changeEvent(e);
    // FormActivate: the frame is maximised whenever it is activated.
    if (e->type() == QEvent::ActivationChange && isActiveWindow() && !isMaximized())
        QTimer::singleShot(0, this, [this] {
            if (isVisible() && !isMaximized())
                showMaximized();
        });
}

void TfrmMain::paintEvent(QPaintEvent *e)
{
    QMainWindow::paintEvent(e);
    // Keeps the work-line panel in step with WorkLine on each repaint once logged in.
    if (LoginOk)
        setPanel(2, QStringLiteral("작업라인 : ") + WorkLine);
}

bool TfrmMain::FormCloseQuery()
{
    // Each open screen that is a ClosingQuestion can refuse, in creation order, and the first
    // refusal stops the close.
    for (QMdiSubWindow *sw : mdiArea->subWindowList(QMdiArea::CreationOrder))
        if (auto *q = dynamic_cast<ClosingQuestion *>(sw->widget()))
            if (!q->canClose())
                return false;
    // Without a login the frame closes without asking, which is what FormShow's queued close
    // relies on.
    if (!LoginOk)
        return true;
    return AskYesNo(QStringLiteral("프로그램을 종료하시겠습니까?"), QString());
}

void TfrmMain::closeEvent(QCloseEvent *e)
{
    if (!FormCloseQuery()) {
        e->ignore();
        return;
    }
    // The clock timer stops only once the close is accepted.
    Timer->stop();
    e->accept();
}

bool TfrmMain::ChildWindowExist(const QString &name)
{
    // Matched without regard to case against "frm" + name, the object name openScreen gives any
    // screen that arrives without one.
    const QString wanted = QStringLiteral("frm") + name;
    for (QMdiSubWindow *sw : mdiArea->subWindowList(QMdiArea::CreationOrder)) {
        QWidget *w = sw->widget();
        if (!w || w->objectName().compare(wanted, Qt::CaseInsensitive) != 0)
            continue;
        // Activated (and so maximised) first, then the screen reloads as it comes to the front.
        m_lastActive = sw;
        // Set just before activating, so the activation signal sees no change, and FormActivate
        // runs once, from the next line.
        mdiArea->setActiveSubWindow(sw);
        runFormActivate(w);
        sw->raise();
        return true;
    }
    return false;
}

void TfrmMain::runFormActivate(QWidget *screen)
{
    // Only a screen whose meta-object declares an invokable FormActivate() is called; any other
    // screen is left alone.
    if (screen && screen->metaObject()->indexOfMethod("FormActivate()") >= 0)
        QMetaObject::invokeMethod(screen, "FormActivate");
}

// Only a change of the active screen counts: the frame losing and regaining the focus to a modal dialog (a
// screen's own message box, keypad or list) leaves the same screen active and runs nothing.
void TfrmMain::subWindowActivated(QMdiSubWindow *sw)
{
    // Whatever opened or closed before, the screen in front fills the frame: the MDI area restores a maximised
    // screen to normal size when another one is activated, and does not always maximise it again when it returns.
    if (sw && !sw->isMaximized())
        sw->showMaximized();
    // A null window, when the last screen goes, or the same window coming back runs nothing.
    if (!sw || sw == m_lastActive)
        return;
    m_lastActive = sw;
    // Recorded before the call, so a re-entrant activation of the same window does not run
    // FormActivate again.
    runFormActivate(sw->widget());
}

void TfrmMain::notAvailable(const QString &name)
{
    // Shown for a name the registry does not know, with that name as the second line.
    ShowMsg(QStringLiteral("이 단말기에서는 아직 사용할 수 없는 화면입니다."), Qt::black, name, Qt::black);
}

void TfrmMain::openScreen(const ScreenEntry &entry)
{
    // The factory may return nullptr, and then nothing opens.
    QWidget *w = entry.create(this);
    if (!w)
        return;
    if (w->objectName().isEmpty())
        w->setObjectName(QStringLiteral("frm") + entry.name);
    if (entry.how == ScreenOpen::Modal) {
        // A modal entry is executed only if it really is a QDialog, and it is deleted either way.
        if (auto *d = qobject_cast<QDialog *>(w))
            ExecModal(d);
        delete w;
        return;
    }
    // A work screen never has a title bar of its own (nor window buttons a glove could un-maximise it with), in
    // whatever state the MDI area leaves it.
    QMdiSubWindow *sw = mdiArea->addSubWindow(w, Qt::FramelessWindowHint);
    // Both the wrapper and the screen are deleted on close, so a closed screen leaves no hidden
    // subwindow behind.
    sw->setAttribute(Qt::WA_DeleteOnClose);
    m_lastActive = sw;  // a new screen runs its first activation as it is shown
    w->setAttribute(Qt::WA_DeleteOnClose);
    // Every work screen fills the frame, so that no screen opens as a small window with a title bar of its own.
    sw->showMaximized();
    mdiArea->setActiveSubWindow(sw);
}

void TfrmMain::udLoadSubForm(const QString &name)
{
    // An open screen is brought forward before the limit check, so switching to one still works
    // with three open.
    if (ChildWindowExist(name))
        return;
    // Counts every subwindow, whatever kind of screen it holds.
    if (mdiArea->subWindowList().size() >= 3) {
        ShowMsg(QStringLiteral("프로그램을 3개이상 실행할 수 없습니다!"), Qt::black, QString(), Qt::black);
        return;
    }
    // Compared in upper case, so "orderf" opens the registry entry under its listed name "OrderF";
    // a name not in kDispatcherNames opens nothing and shows no message.
    const QString upper = name.toUpper();
    for (const char *known : kDispatcherNames) {
        if (QString::fromLatin1(known).toUpper() != upper)
            continue;
        openDirect(QString::fromLatin1(known));  // the registry's names match regardless of case
        return;
    }
}

void TfrmMain::openInMode(int mode, const QString &name)
{
    // The mode is set even when the screen turns out to be open already and is only brought
    // forward.
    ScreenMode = mode;
    udLoadSubForm(name);
}

void TfrmMain::openDirect(const QString &name)
{
    // An unknown name gets the not-available message instead of opening.
    if (const ScreenEntry *e = ScreenRegistry::find(name))
        openScreen(*e);
    else
        notAvailable(name);
}

void TfrmMain::PlayErrorSound() { LMDWaveComp1->play(); }
void TfrmMain::PlayOkSound() { LMDWaveComp3->play(); }

void Shell::playErrorSound()
{
    // Does nothing while no frame exists.
    if (frmMain)
        frmMain->PlayErrorSound();
}

void Shell::playOkSound()
{
    if (frmMain)
        frmMain->PlayOkSound();
}

void TfrmMain::btnOrderClick() { udLoadSubForm(QStringLiteral("OrderF")); }
void TfrmMain::btnOrder_CompleteClick() { udLoadSubForm(QStringLiteral("Order_Complete")); }
void TfrmMain::btnOrder_ListClick()
{
    // The report then holds no particular order.
    CurrentOrder.coop.clear();
    CurrentOrder.mp_ymd.clear();
    CurrentOrder.mp_no = 0;
    udLoadSubForm(QStringLiteral("Strip_List"));
}
void TfrmMain::btnSetupClick() { udLoadSubForm(QStringLiteral("SetupF")); }
void TfrmMain::btnLabelFormClick() { udLoadSubForm(QStringLiteral("NEWLABELFORM")); }
void TfrmMain::btnCommDownLoadClick() { udLoadSubForm(QStringLiteral("DownLoad")); }
void TfrmMain::btnCommUpLoadClick() { udLoadSubForm(QStringLiteral("UpLoad")); }
void TfrmMain::btnItem_MatchClick() { udLoadSubForm(QStringLiteral("SetupItem")); }
void TfrmMain::btnCloseClick() { close(); }
// Opened with openDirect, so neither the already-open check nor the three-screen limit applies;
// the same holds for Inventory, the surplus screens and Soldier_WholeSale.
void TfrmMain::btnGeneral_RibClick() { openDirect(QStringLiteral("General_Rib_StripF")); }
void TfrmMain::btnGeneral_OrderClick() { udLoadSubForm(QStringLiteral("General_StripF")); }
void TfrmMain::btnwholesaleClick() { udLoadSubForm(QStringLiteral("General_WholeSale")); }
void TfrmMain::btnReCallClick() { udLoadSubForm(QStringLiteral("DataTransform")); }
void TfrmMain::btnTransClick() { udLoadSubForm(QStringLiteral("NewDataTrans")); }
void TfrmMain::btnOutBuyClick() { udLoadSubForm(QStringLiteral("OutBuyForm")); }
void TfrmMain::btnOutBuy_ImportClick() { udLoadSubForm(QStringLiteral("OutBuyForm_Import")); }
void TfrmMain::MeatChkYNClick() { udLoadSubForm(QStringLiteral("MeatInChk")); }
void TfrmMain::btnCawFootClick() { udLoadSubForm(QStringLiteral("CowFoot")); }
void TfrmMain::btnItemChkClick() { openDirect(QStringLiteral("Inventory")); }
void TfrmMain::btnSoldier_OrderClick() { udLoadSubForm(QStringLiteral("Soldier_OrderF")); }
// The soldier piece and pack screens open in mode 1, the rib screens in mode 2.
void TfrmMain::btnSoldier_PieceClick() { openInMode(1, QStringLiteral("Soldier_Piece")); }
void TfrmMain::btnSoldier_Import_PieceClick() { openInMode(1, QStringLiteral("Soldier_Piece_Import")); }
void TfrmMain::btnSoldier_PackClick() { openInMode(1, QStringLiteral("Soldier_Pack")); }
void TfrmMain::btnSoldier_Rib_PieceClick() { openInMode(2, QStringLiteral("Soldier_Rib_Piece")); }
void TfrmMain::btnSoldier_Rib_PackClick() { openInMode(2, QStringLiteral("Soldier_Rib_Pack")); }
void TfrmMain::btnSubMealClick()
{
    ScreenMode = 0;
    // Mode is reset to 0; only work line "10" gets the rib variant of the surplus screen.
    openDirect(WorkLine == QLatin1String("10") ? QStringLiteral("RibSubMeal") : QStringLiteral("SubMeal"));
}
void TfrmMain::btnSolidier_wholesaleClick() { openDirect(QStringLiteral("Soldier_WholeSale")); }
void TfrmMain::btnTagUseListClick() { udLoadSubForm(QStringLiteral("TagUseList")); }
