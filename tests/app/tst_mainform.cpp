// The main form: the menu by work line, the status bar, the dispatcher (three-window limit, bring-to-front,
// direct openings), the screen mode, the sounds and the closing questions, driven through the widgets.
#include "TestSupport.h"
#include "common/CurrentOrder.h"
#include "app/MainF.h"
#include "app/ScreenRegistry.h"
#include "common/ClosingQuestion.h"
#include "common/DMF.h"
#include "common/Dialogs.h"
#include "common/TouchPanel.h"
#include "platform/Sound.h"

#include <QDataStream>
#include <QPushButton>
#include <QDialog>
#include <QFile>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QStatusBar>
#include <QTimer>
#include <QtTest>
#include <memory>

namespace {
// A work screen standing in for one not built here; it may have a closing question.
class StandIn : public QWidget, public ClosingQuestion {
public:
    using QWidget::QWidget;
    // Shared by every StandIn. init puts it back to true before each test and each data row, so a
    // "no" from one closingQuestion row does not carry into the next.
    static inline bool answer = true;
    // Counts canClose calls across all instances. closingQuestion opens one screen and expects
    // exactly one question, whatever the screen answers.
    static inline int asked = 0;
    // Records that the main form asked, then gives the scripted answer. The test can then tell
    // whether the screen was asked before the main form's own question, and whether a refusal
    // stopped the closing.
    bool canClose() override
    {
        ++asked;
        return answer;
    }
};

// A work screen that, like the stations, maximises its MDI window each time it is activated (and reloads).
class ActivatingStandIn : public StandIn {
    Q_OBJECT
public:
    using StandIn::StandIn;
    // Static, so it counts across instances. bringToFrontStaysMaximised zeroes it before use and
    // checks only a before/after difference. That keeps the first opening's activation out of the
    // bring-to-front check.
    static inline int activations = 0;
public Q_SLOTS:
    // A slot under the same name as the stations' reload slot. The test expects the main form to
    // invoke it when the screen is brought to the front. Inside the MDI area the parent is the
    // QMdiSubWindow, so maximising the parent maximises the screen's window.
    void FormActivate()
    {
        ++activations;
        // Shown outside a frame there is no parent to maximise.
        if (parentWidget())
            parentWidget()->showMaximized();
    }

protected:
    // The first show counts as the opening activation, since the screen is not yet active when it
    // first appears.
    void showEvent(QShowEvent *e) override
    {
        StandIn::showEvent(e);
        // Later show events, such as after a restore, do not call FormActivate again. Any further
        // activation must then come from the main form.
        if (!m_shown) {
            m_shown = true;
            FormActivate();
        }
    }

private:
    bool m_shown = false;
};

// A work screen that counts its own activations and can open a modal dialog of its own.
class CountingStandIn : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;
    // Per instance, unlike ActivatingStandIn, so activationInsideTheFrame can follow two open
    // screens separately.
    int activations = 0;
    // The dialog lives on the stack with this screen as owner and is gone once ExecModal returns.
    // The test then checks that the frame getting its focus back is not taken for an activation of
    // this screen.
    void openOwnDialog()
    {
        QDialog d(this);
        // The object name is the kind the test reads back from DialogScript::shown() to confirm
        // this dialog was the one shown.
        d.setObjectName(QStringLiteral("OwnDialog"));
        ExecModal(&d);
    }
public Q_SLOTS:
    void FormActivate() { ++activations; }

protected:
    void showEvent(QShowEvent *e) override
    {
        QWidget::showEvent(e);
        if (!m_shown) {
            m_shown = true;
            FormActivate();
        }
    }

private:
    bool m_shown = false;
};

// A bare dialog for the screens registered as Modal. Only its object name matters to the tests.
class ModalStandIn : public QDialog {
public:
    explicit ModalStandIn(QWidget *owner) : QDialog(owner) {}
};

void registerStandIns()
{
    for (const char *n : {"OrderF", "Order_Complete", "General_StripF", "Soldier_Piece", "Strip_List", "General_Rib_StripF"})
        ScreenRegistry::add(screen<StandIn>(n, ScreenOpen::MdiChild));
    // The factory captures n, a pointer to a string literal, which exists for the whole program.
    // Each call to the factory can therefore still read it.
    for (const char *n : {"SetupF", "SubMeal", "RibSubMeal", "Inventory"})
        ScreenRegistry::add(ScreenEntry{QLatin1String(n), ScreenOpen::Modal, [n](QWidget *owner) -> QWidget * {
                                            auto *d = new ModalStandIn(owner);
                                            // The same "frm" prefix as the MdiChild screens, so
                                            // each modal opening shows up in DialogScript::shown()
                                            // with kind "frm" plus the name.
                                            d->setObjectName(QStringLiteral("frm") + QLatin1String(n));
                                            return d;
                                        }});
}

// A main form after a login (or without one); the login dialog is answered by the script.
std::unique_ptr<TfrmMain> mainForm(bool login = true)
{
    // The script is set before the form is built, so the login dialog that appears during
    // construction is answered at once.
    DialogScript::act([login](QDialog *d) {
        if (login) {
            LoginOk = true;
            UserName = QStringLiteral("작업자");
            // Coop 1859 and the user name 작업자 are what statusBarAndClock expects on the status bar
            // as "1859 [작업자]".
            LoginCoop = Coop = QStringLiteral("1859");
            d->accept();
        } else {
            // Rejecting the login leaves the globals as they were. noLoginClosesWithoutQuestion
            // expects the form to hide by itself and its clock timer to stop.
            d->reject();
        }
    });
    // Owned by the caller, so each test destroys its form, and every window in it, at the end of
    // its scope.
    auto m = std::make_unique<TfrmMain>();
    // A wide frame for most tests. statusBarAndClock later shrinks it to 1024x768 to check a
    // narrow station.
    m->resize(1280, 900);
    m->show();
    return m;
}

// If the item is missing, QVERIFY2 records the failure and returns from this helper only. The item
// name is printed as the message.
void click(TfrmMain &m, const char *item)
{
    TouchPanel *p = m.menuItem(QLatin1String(item));
    QVERIFY2(p, item);
    QTest::mouseClick(p, Qt::LeftButton);
}

// Creation order, not stacking order, so comparisons follow the order of opening whichever window
// is active. A screen opened twice is listed twice, which directOpeningsSkipTheLimit counts.
QStringList openScreens(TfrmMain &m)
{
    QStringList out;
    for (QMdiSubWindow *sw : m.mdiArea->subWindowList(QMdiArea::CreationOrder))
        out << sw->widget()->objectName();
    return out;
}
}

// Each private slot builds a fresh main form through mainForm() and drives it with clicks on its
// menu items. What opened, and which dialogs were shown, is read back through the MDI area and
// DialogScript.
class TestMainForm : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Runs before every test function and every data row. It empties the screen registry and
    // resets the StandIn statics so no registration or answer leaks between tests.
    void init()
    {
        KALVOR_TEST_INIT();
        ScreenRegistry::reset();
        StandIn::answer = true;
        StandIn::asked = 0;
    }
    // Empties the registry again so the next test starts only with what it registers itself.
    void cleanup() { ScreenRegistry::reset(); }

    void captionAndMenu()
    {
        auto m = mainForm();
        QCOMPARE(m->windowTitle(), QStringLiteral("산업용PC (Ver 1.36)"));
        QCOMPARE(m->Label2->text(), QStringLiteral("새  뫼  가  공  사  업  소"));
        // 28 menu items: the 25 in menuByWorkLine's `all` list, the two import items, and
        // btnClose.
        QCOMPARE(m->menuItems().size(), 28);
        QCOMPARE(m->menuItem("btnClose")->text(), QStringLiteral("종   료"));
        // The full-width item is 249 wide and the paired items 113 each.
        QCOMPARE(m->menuItem("btnOrder")->size(), QSize(249, 65));
        QCOMPARE(m->menuItem("btnCawFoot")->size(), QSize(113, 65));
        QCOMPARE(m->menuItem("btnItemChk")->size(), QSize(113, 65));
        QVERIFY(m->mdiArea->subWindowList().isEmpty());
    }

    // The menu by work line as one table: the enabled labels (btnClose always) and the two captions.
    void menuByWorkLine_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("importWork");
        QTest::addColumn<QString>("enabled");
        QTest::addColumn<QString>("pieceCaption");
        QTest::addColumn<QString>("outBuyCaption");
        // 25 names. With the two in imp and btnClose, that makes all 28 menu items, the
        // expectation for a line outside the table.
        const QString all = QStringLiteral(
            "btnOrder btnOrder_Complete btnOrder_List btnSetup btnLabelForm btnCommDownLoad btnCommUpLoad "
            "btnSoldier_Order btnSoldier_Piece btnSubMeal btnSoldier_Pack btnSoldier_Rib_Piece btnSoldier_Rib_Pack "
            "btnSolidier_wholesale btnGeneral_Rib btnGeneral_Order btnwholesale btnReCall btnOutBuy btnItem_Match "
            "MeatChkYN btnCawFoot btnTrans btnTagUseList btnItemChk");
        // The leading space lets it be appended to another list and still split into separate
        // names.
        const QString imp = QStringLiteral(" btnSoldier_Import_Piece btnOutBuy_Import");
        // d1 and d2 are expected when ImportWork is Y. They also stay on for every line outside
        // the table, even with ImportWork N, as rows "3A", "5" and the empty line show.
        const QString d1 = QStringLiteral("군납세절(국내)"), d2 = QStringLiteral("외부매입(국내)");
        const QString n1 = QStringLiteral("군납세절"), n2 = QStringLiteral("외부매입");
        const QString cutting = QStringLiteral("btnSetup btnLabelForm btnSoldier_Piece btnSubMeal btnItem_Match btnTagUseList");
        const QString shipping = QStringLiteral("btnSetup btnLabelForm btnSolidier_wholesale btnwholesale btnReCall "
                                                "btnOutBuy MeatChkYN btnTrans btnTagUseList btnItemChk");
        QTest::newRow("1 import") << "1" << "Y" << all + imp << d1 << d2;
        QTest::newRow("2 no import") << "2" << "N" << all << n1 << n2;
        QTest::newRow("3 import") << "3" << "Y" << "btnCommUpLoad btnOutBuy btnItemChk btnOutBuy_Import" << d1 << d2;
        QTest::newRow("3 no import") << "3" << "N" << "btnCommUpLoad btnOutBuy btnItemChk" << n1 << n2;
        QTest::newRow("4") << "4" << "Y" << "btnOutBuy btnItemChk btnOutBuy_Import" << d1 << d2;
        QTest::newRow("20") << "20" << "Y" << "btnOrder btnOrder_List btnSetup btnLabelForm btnTagUseList" << d1 << d2;
        QTest::newRow("21") << "21" << "Y" << "btnOrder_List btnSetup btnLabelForm btnGeneral_Rib btnTagUseList" << d1 << d2;
        QTest::newRow("22 no import") << "22" << "N"
                                      << "btnSetup btnLabelForm btnSoldier_Piece btnGeneral_Order btnTagUseList" << n1 << n2;
        QTest::newRow("23 import") << "23" << "Y"
                                   << "btnSetup btnLabelForm btnSoldier_Piece btnGeneral_Order btnTagUseList btnSoldier_Import_Piece"
                                   << d1 << d2;
        QTest::newRow("30") << "30" << "Y"
                            << "btnSetup btnLabelForm btnSoldier_Order btnSoldier_Piece btnSubMeal btnTagUseList btnSoldier_Import_Piece"
                            << d1 << d2;
        QTest::newRow("31 no import") << "31" << "N" << cutting << n1 << n2;
        QTest::newRow("36 import") << "36" << "Y" << cutting + " btnSoldier_Import_Piece" << d1 << d2;
        // "310" falls between "31" and "36" as text: after the shared "31" it is longer than "31",
        // and "3" < "6". It therefore gets the cutting menu, where number order would not.
        QTest::newRow("310 in character order") << "310" << "Y" << cutting + " btnSoldier_Import_Piece" << d1 << d2;
        // "35A" falls between "31" and "36" the same way: '5' lies between '1' and '6'.
        QTest::newRow("35A in character order") << "35A" << "N" << cutting << n1 << n2;
        QTest::newRow("37") << "37" << "Y" << "btnSetup btnLabelForm btnSoldier_Pack" << d1 << d2;
        QTest::newRow("10") << "10" << "Y" << "btnSetup btnLabelForm btnSubMeal btnSoldier_Rib_Piece" << d1 << d2;
        QTest::newRow("11 no import") << "11" << "N" << "btnSetup btnLabelForm btnSoldier_Rib_Pack" << n1 << n2;
        QTest::newRow("12 import") << "12" << "Y" << shipping + " btnOutBuy_Import" << d1 << d2;
        QTest::newRow("13 no import") << "13" << "N" << shipping << n1 << n2;
        // Not in the table: nothing changes, whatever ImportWork says.
        QTest::newRow("3A not in range") << "3A" << "N" << all + imp << d1 << d2;
        QTest::newRow("5") << "5" << "N" << all + imp << d1 << d2;
        QTest::newRow("empty") << "" << "N" << all + imp << d1 << d2;
    }
    // WorkLine and ImportWork are set before the form is built, since the form is expected to
    // decide its menu as it is constructed.
    void menuByWorkLine()
    {
        QFETCH(QString, line);
        QFETCH(QString, importWork);
        QFETCH(QString, enabled);
        QFETCH(QString, pieceCaption);
        QFETCH(QString, outBuyCaption);
        WorkLine = line;
        ImportWork = importWork;
        auto m = mainForm();
        QStringList got;
        for (TouchPanel *p : m->menuItems())
            if (p->isEnabled())
                got << p->objectName();
        // SkipEmptyParts drops the empty piece left by imp's leading space. btnClose is added
        // because it is expected enabled on every line.
        QStringList want = enabled.split(QLatin1Char(' '), Qt::SkipEmptyParts) << QStringLiteral("btnClose");
        // Both lists are sorted so only the set of enabled items is compared, not the order of
        // menuItems().
        got.sort();
        want.sort();
        QCOMPARE(got.join(QLatin1Char(' ')), want.join(QLatin1Char(' ')));
        QCOMPARE(m->menuItem("btnSoldier_Piece")->text(), pieceCaption);
        QCOMPARE(m->menuItem("btnOutBuy")->text(), outBuyCaption);
    }

    void statusBarAndClock()
    {
        WorkLine = QStringLiteral("22");
        DbName = QStringLiteral("plant.db");
        auto m = mainForm();
        // Six panels with minimum widths 100, 300, 100, 80, 100 and 100. The date panel is last.
        QCOMPARE(m->SBarPanels.size(), 6);
        const int widths[6] = {100, 300, 100, 80, 100, 100};
        for (int i = 0; i < 6; ++i)
            QVERIFY2(m->SBarPanels[i]->width() >= widths[i], qPrintable(QString::number(i)));
        QCOMPARE(m->SBarPanels[0]->text(), QStringLiteral("부서/사용자"));
        QCOMPARE(m->SBarPanels[1]->text(), QStringLiteral("1859 [작업자]"));
        QCOMPARE(m->SBarPanels[2]->text(), QStringLiteral("작업라인 : 22"));
        QCOMPARE(m->SBarPanels[3]->text(), QStringLiteral("DB Name"));
        QCOMPARE(m->SBarPanels[4]->text(), QStringLiteral("plant.db"));
        QVERIFY(m->SBarPanels[5]->text().contains(QStringLiteral("년")));
        QVERIFY(m->Timer->isActive());
        QCOMPARE(m->Timer->interval(), 60000);
        DbName = QStringLiteral("other.db");
        // The tick is called directly instead of waiting 60 seconds. The expectation is that each
        // tick re-reads DbName.
        m->TimerTimer();
        QCOMPARE(m->SBarPanels[4]->text(), QStringLiteral("other.db"));

        // On a 1024 wide station the database name and the date show whole; the user panel gives way.
        DbName = QStringLiteral("192.168.10.20:5432/plant_kalvor");
        m->resize(1024, 768);
        m->TimerTimer();
        // Lets the status bar lay out again after the resize before the widths are measured.
        QTest::qWait(0);
        for (QLabel *p : m->SBarPanels) {
            // Each panel must be wide enough for its text in its own font and must end inside the
            // form's width.
            const int need = p->fontMetrics().horizontalAdvance(p->text());
            QVERIFY2(need <= p->contentsRect().width(), qPrintable(p->text()));
            QVERIFY2(p->geometry().right() < m->width(), qPrintable(p->text()));
        }
        // The user panel shrinks to make room, but keeps at least 120.
        QVERIFY(m->SBarPanels[1]->width() >= 120);
        // 12 December 2026 falls on a Saturday. The expected text shows the format: year 년, month
        // 월, the day without a suffix, the weekday name, then 24-hour time.
        QCOMPARE(TfrmMain::clockText(QDateTime(QDate(2026, 12, 12), QTime(14, 5))),
                 QStringLiteral("2026년 12월 12, 토요일 14:05"));
    }

    void noLoginClosesWithoutQuestion()
    {
        auto m = mainForm(false);
        // QTRY because the hiding is expected once the event loop runs, not during construction.
        QTRY_VERIFY(!m->isVisible());
        QVERIFY(!m->Timer->isActive());
        // No dialog of kind FErrCMDlg appears on the way out without a login.
        for (const ShownDialog &d : DialogScript::shown())
            QVERIFY(d.kind != QLatin1String("FErrCMDlg"));
    }

    void threeWindowLimitAndBringToFront()
    {
        registerStandIns();
        auto m = mainForm();
        click(*m, "btnOrder");
        // A second click on an open screen is expected to bring it forward, not to create a copy.
        click(*m, "btnOrder");  // already open: brought to the front, no second copy
        QCOMPARE(openScreens(*m), QStringList{QStringLiteral("frmOrderF")});
        click(*m, "btnGeneral_Order");
        click(*m, "btnOrder_Complete");
        QCOMPARE(openScreens(*m), (QStringList{"frmOrderF", "frmGeneral_StripF", "frmOrder_Complete"}));
        // The one dialog shown so far is the login from mainForm().
        QVERIFY(DialogScript::shown().size() == 1);  // only the login so far

        // A fourth screen, modal ones included, is refused.
        DialogScript::clearShown();
        click(*m, "btnSetup");
        click(*m, "btnSoldier_Piece");
        // Both refusals show the same two-line message: the text, then an empty second line.
        QCOMPARE(DialogScript::shown().size(), 2);
        for (const ShownDialog &d : DialogScript::shown())
            QCOMPARE(d.lines, (QStringList{QStringLiteral("프로그램을 3개이상 실행할 수 없습니다!"), QString()}));
        QCOMPARE(DialogScript::shown()[0].colors.value(0), QColor(Qt::black));
        QCOMPARE(openScreens(*m).size(), 3);

        // An open screen still comes to the front, filling the frame, even with three open.
        QMdiSubWindow *order = m->mdiArea->subWindowList(QMdiArea::CreationOrder).first();
        // Restored and moved, so the next check can see that bringing it forward maximises it
        // again at (0, 0).
        order->showNormal();
        order->move(200, 150);
        // Another window is made active so the order screen is not current before the click.
        m->mdiArea->setActiveSubWindow(m->mdiArea->subWindowList(QMdiArea::CreationOrder).last());
        DialogScript::clearShown();
        click(*m, "btnOrder");
        QVERIFY(DialogScript::shown().isEmpty());
        QCOMPARE(m->mdiArea->currentSubWindow(), order);
        QVERIFY(order->isMaximized());
        QCOMPARE(order->pos(), QPoint(0, 0));
        // By name, without regard to case, as the deboning screens call it.
        m->mdiArea->setActiveSubWindow(m->mdiArea->subWindowList(QMdiArea::CreationOrder).last());
        // "orderf" still finds the "frmOrderF" window, without regard to case.
        m->udLoadSubForm(QStringLiteral("orderf"));
        QCOMPARE(m->mdiArea->currentSubWindow(), order);

        // Closing one makes room again.
        order->close();
        // QTRY because the closed sub-window leaves the list once its close has been processed.
        QTRY_COMPARE(openScreens(*m).size(), 2);
        click(*m, "btnSetup");
        // With two open there is room again. A modal screen then opens instead of showing the
        // refusal.
        QCOMPARE(DialogScript::shown().last().kind, QStringLiteral("frmSetupF"));
    }

    // A screen brought to the front reloads once and fills the frame without a title bar.
    void bringToFrontStaysMaximised()
    {
        registerStandIns();
        // Registered after registerStandIns. The test expects this later entry for OrderF to be
        // the one that opens.
        ScreenRegistry::add(screen<ActivatingStandIn>("OrderF", ScreenOpen::MdiChild));
        ActivatingStandIn::activations = 0;
        auto m = mainForm();
        click(*m, "btnOrder");
        QMdiSubWindow *order = m->mdiArea->subWindowList().first();
        QVERIFY(order->isMaximized());
        click(*m, "btnGeneral_Order");
        QVERIFY(m->mdiArea->currentSubWindow() != order);
        // The first opening already counted one activation through showEvent. Only the difference
        // is checked.
        const int before = ActivatingStandIn::activations;
        click(*m, "btnOrder");
        QCOMPARE(m->mdiArea->currentSubWindow(), order);
        QCOMPARE(ActivatingStandIn::activations, before + 1);  // it reloads as it comes to the front
        QVERIFY(order->isMaximized());
        // Bringing it forward is expected to leave no frame or title bar. The widget then sits at
        // the sub-window's origin, as the next check measures.
        QVERIFY(order->windowFlags().testFlag(Qt::FramelessWindowHint));
        QCOMPARE(order->widget()->mapTo(order, QPoint(0, 0)), QPoint(0, 0));
        QCOMPARE(m->mdiArea->subWindowList().size(), 2);
    }

    // FormActivate runs whenever a screen becomes the active window in the frame; the frame regaining the focus
    // from a screen's own modal dialog is no activation.
    void activationInsideTheFrame()
    {
        // Only three screens, each a CountingStandIn, so every opened widget can be cast back to
        // it below.
        for (const char *n : {"OrderF", "General_StripF", "Order_Complete"})
            ScreenRegistry::add(screen<CountingStandIn>(n, ScreenOpen::MdiChild));
        auto m = mainForm();
        click(*m, "btnOrder");
        click(*m, "btnGeneral_Order");
        const QList<QMdiSubWindow *> w = m->mdiArea->subWindowList(QMdiArea::CreationOrder);
        QCOMPARE(w.size(), 2);
        auto *order = static_cast<CountingStandIn *>(w[0]->widget());
        auto *station = static_cast<CountingStandIn *>(w[1]->widget());
        QCOMPARE(order->activations, 1);  // once each as it opened
        QCOMPARE(station->activations, 1);

        // Activating the window directly is the second activation of the order screen. The other
        // screen's count is unchanged.
        m->mdiArea->setActiveSubWindow(w[0]);  // as a touch on its window does
        QCOMPARE(order->activations, 2);
        QCOMPARE(station->activations, 1);

        order->openOwnDialog();
        // Lets any focus and activation events that follow the dialog's closing arrive before the
        // counts are checked.
        QCoreApplication::processEvents();
        QCOMPARE(DialogScript::shown().last().kind, QStringLiteral("OwnDialog"));
        QCOMPARE(order->activations, 2);

        // One activation from the menu, not one from the click plus one from the window becoming
        // active.
        click(*m, "btnGeneral_Order");  // brought to the front from the menu: one activation
        QCOMPARE(station->activations, 2);
        QCOMPARE(order->activations, 2);

        // With w[1] gone, w[0] becomes active, and that is its third activation.
        w[1]->close();  // the other screen becomes the active one
        QTRY_COMPARE(m->mdiArea->subWindowList().size(), 1);
        QCOMPARE(order->activations, 3);
    }

    void directOpeningsSkipTheLimit()
    {
        registerStandIns();
        auto m = mainForm();
        click(*m, "btnOrder");
        click(*m, "btnGeneral_Order");
        click(*m, "btnOrder_Complete");
        DialogScript::clearShown();
        // These openings skip the three-window limit. Two clicks give two copies of the same
        // screen and no refusal.
        click(*m, "btnGeneral_Rib");
        click(*m, "btnGeneral_Rib");
        QCOMPARE(openScreens(*m).count(QStringLiteral("frmGeneral_Rib_StripF")), 2);
        click(*m, "btnItemChk");
        // The only dialog is the Inventory screen itself, not a refusal.
        QCOMPARE(DialogScript::shown().size(), 1);
        QCOMPARE(DialogScript::shown()[0].kind, QStringLiteral("frmInventory"));
    }

    void screenModeSetByTheMenu()
    {
        registerStandIns();
        auto m = mainForm();
        click(*m, "btnSoldier_Piece");
        // The menu sets ScreenMode before opening: 1 for the piece, pack and import-piece items, 2
        // for the rib ones, 0 for SubMeal.
        QCOMPARE(ScreenMode, 1);
        click(*m, "btnSoldier_Rib_Piece");
        QCOMPARE(ScreenMode, 2);
        click(*m, "btnSoldier_Piece");      // open already: mode 1 again, brought to the front
        QCOMPARE(ScreenMode, 1);
        QCOMPARE(openScreens(*m), (QStringList{QStringLiteral("frmSoldier_Piece"), QStringLiteral("frmSoldier_Rib_Piece")}));
        click(*m, "btnSoldier_Rib_Pack");
        QCOMPARE(ScreenMode, 2);
        click(*m, "btnSoldier_Pack");
        QCOMPARE(ScreenMode, 1);
        click(*m, "btnSoldier_Import_Piece");
        QCOMPARE(ScreenMode, 1);
        DialogScript::clearShown();
        click(*m, "btnSubMeal");
        QCOMPARE(ScreenMode, 0);
        QCOMPARE(DialogScript::shown().last().kind, QStringLiteral("frmSubMeal"));
        WorkLine = QStringLiteral("10");
        // Set to 1 first, so the next check proves that SubMeal resets it to 0.
        ScreenMode = 1;
        click(*m, "btnSubMeal");
        QCOMPARE(ScreenMode, 0);
        QCOMPARE(DialogScript::shown().last().kind, QStringLiteral("frmRibSubMeal"));
    }

    void unregisteredAndUnknownScreens()
    {
        auto m = mainForm();
        DialogScript::clearShown();
        // A menu item whose screen this terminal does not have (every built screen is registered).
        m->openDirect(QStringLiteral("Soldier_Box_Archive"));
        // The name is shown as the second line of the message.
        QCOMPARE(DialogScript::shownLines(),
                 (QStringList{QStringLiteral("이 단말기에서는 아직 사용할 수 없는 화면입니다."),
                              QStringLiteral("Soldier_Box_Archive")}));
        DialogScript::clearShown();
        // Unknown names passed this way are expected to be ignored, with no message and no window.
        m->udLoadSubForm(QStringLiteral("NoSuchScreen"));
        QVERIFY(DialogScript::shown().isEmpty());
        QVERIFY(m->mdiArea->subWindowList().isEmpty());
        // The label-layout editor is registered.
        click(*m, "btnLabelForm");
        QCOMPARE(DialogScript::shown().last().kind, QStringLiteral("frmNewLabelFormSetting"));
    }

    // The program's own screens open from their menu items: work screens as MDI children, the rest modally.
    void builtScreensOpen()
    {
        // A temporary SQLite database for the program's own screens. Its error text is printed if
        // it fails to open.
        TestSupport::ScopedDatabase db(QStringLiteral("sqlite"));
        QVERIFY2(db.ok(), qPrintable(db.error()));
        auto m = mainForm();
        DialogScript::clearShown();
        for (const char *item : {"btnSetup", "btnItem_Match", "btnCommDownLoad", "btnCommUpLoad"})
            click(*m, item);
        QStringList kinds;
        for (const ShownDialog &d : DialogScript::shown())
            kinds << d.kind;
        // contains checks only that each kind appeared, not their order or count. The joined list
        // is printed on failure.
        QVERIFY2(kinds.contains(QStringLiteral("frmSetupF")), qPrintable(kinds.join(',')));
        QVERIFY2(kinds.contains(QStringLiteral("frmSetupItem")), qPrintable(kinds.join(',')));
        QVERIFY2(kinds.contains(QStringLiteral("frmCommDown")), qPrintable(kinds.join(',')));
        QVERIFY2(kinds.contains(QStringLiteral("frmCommUp")), qPrintable(kinds.join(',')));
        QVERIFY(m->mdiArea->subWindowList().isEmpty());
        click(*m, "btnOrder");
        QCOMPARE(openScreens(*m), QStringList{QStringLiteral("frmOrderF")});
        // The screen's own close button closes its window too: no empty window stays behind.
        auto *close = m->mdiArea->subWindowList().first()->widget()->findChild<QPushButton *>(QStringLiteral("btnClose"));
        QVERIFY(close);
        QTest::mouseClick(close, Qt::LeftButton);
        QTRY_VERIFY(m->mdiArea->subWindowList().isEmpty());
    }

    void orderListShowsNoParticularOrder()
    {
        registerStandIns();
        auto m = mainForm();
        CurrentOrder.coop = QStringLiteral("1859");
        CurrentOrder.mp_ymd = QStringLiteral("20261212");
        CurrentOrder.mp_no = 7;
        CurrentOrder.mp_seq = 2;
        click(*m, "btnOrder_List");
        // The list click clears coop, date and number but keeps mp_seq, which stays 2.
        QVERIFY(CurrentOrder.coop.isEmpty());
        QVERIFY(CurrentOrder.mp_ymd.isEmpty());
        QCOMPARE(CurrentOrder.mp_no, 0);
        QCOMPARE(CurrentOrder.mp_seq, 2);
        QCOMPARE(openScreens(*m), QStringList{QStringLiteral("frmStrip_List")});
    }

    void closingQuestion_data()
    {
        QTest::addColumn<bool>("screenAnswer");
        QTest::addColumn<QString>("mainAnswer");
        QTest::addColumn<bool>("closed");
        QTest::addColumn<int>("mainAsked");
        // Columns: the screen's answer, the answer scripted for the main question, whether the
        // form closes, and how many questions the main form shows.
        QTest::newRow("yes") << true << "1" << true << 1;
        QTest::newRow("no") << true << "2" << false << 1;
        QTest::newRow("close box") << true << DialogScript::CloseBox << false << 1;
        // A screen that refuses stops the closing before the main question, so none is shown.
        QTest::newRow("screen says no") << false << "1" << false << 0;
    }
    void closingQuestion()
    {
        QFETCH(bool, screenAnswer);
        QFETCH(QString, mainAnswer);
        QFETCH(bool, closed);
        QFETCH(int, mainAsked);
        registerStandIns();
        auto m = mainForm();
        click(*m, "btnOrder");
        StandIn::answer = screenAnswer;
        DialogScript::clearShown();
        DialogScript::answer(mainAnswer);
        // The open screen is asked first, through canClose. The main question follows only if it
        // agrees.
        click(*m, "btnClose");
        QCOMPARE(StandIn::asked, 1);
        QCOMPARE(DialogScript::shown().size(), mainAsked);
        if (mainAsked) {
            QCOMPARE(DialogScript::shown()[0].lines, (QStringList{QStringLiteral("프로그램을 종료하시겠습니까?"), QString()}));
            // Mode "1" is the main question's mode, as shown to the script.
            QCOMPARE(DialogScript::shown()[0].mode, QStringLiteral("1"));
        }
        QCOMPARE(!m->isVisible(), closed);
        // Still one screen listed, even in the row where the form closes.
        QCOMPARE(openScreens(*m).size(), 1);
        // An answer not used stays pending: one when the main question was never shown, zero when
        // it was.
        QCOMPARE(DialogScript::pending(), 1 - mainAsked);
    }

    void soundsPlayWithoutWaiting()
    {
        auto m = mainForm();
        m->PlayErrorSound();
        m->PlayErrorSound();  // cuts the first off
        m->PlayOkSound();
        // The second error play cuts off the first but still counts, so two. LMDWaveComp3 counts
        // the one ok play.
        QCOMPARE(m->LMDWaveComp1->playCount(), 2);
        QCOMPARE(m->LMDWaveComp3->playCount(), 1);
    }

    void soundClipsAreOurWaves_data()
    {
        QTest::addColumn<QString>("resource");
        QTest::addColumn<int>("ms");
        // Expected lengths rounded to 10 ms, checked from the sample count below.
        QTest::newRow("error") << ":/resources/error.wav" << 680;
        QTest::newRow("ok") << ":/resources/ok.wav" << 790;
    }
    void soundClipsAreOurWaves()
    {
        QFETCH(QString, resource);
        QFETCH(int, ms);
        QFile f(resource);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray wav = f.readAll();
        // "RIFF" at byte 0 and "WAVEfmt " at bytes 8 to 15, with the file size in between.
        QVERIFY(wav.startsWith("RIFF") && wav.mid(8, 8) == "WAVEfmt ");
        // The format fields start at byte 20, after "fmt " and its 4-byte chunk size. The 16 bytes
        // are format, channels, rate, byte rate, block alignment and bits, in that order.
        QDataStream s(wav.mid(20, 16));
        s.setByteOrder(QDataStream::LittleEndian);
        quint16 format, channels, align, bits;
        quint32 rate, byteRate;
        s >> format >> channels >> rate >> byteRate >> align >> bits;
        QCOMPARE(format, quint16(1));
        QCOMPARE(channels, quint16(1));
        QCOMPARE(rate, quint32(11025));
        QCOMPARE(bits, quint16(16));
        const qsizetype data = wav.indexOf("data");
        QVERIFY(data > 0);
        // data + 8 skips the chunk name and its size. Dividing by 2 gives 16-bit mono samples,
        // counting every byte to the end of the file.
        const int samples = int((wav.size() - data - 8) / 2);
        // For example, 7497 samples × 1000 / 11025 = 680.0 ms, and 680.0 / 10 rounds to 68, which
        // gives 680.
        QCOMPARE(qRound(samples * 1000.0 / 11025 / 10) * 10, ms);
        // The player reads the same clip.
        QAudioFormat fmt;
        QByteArray pcm;
        QVERIFY(WaveClip::parseWave(wav, &fmt, &pcm));
        QCOMPARE(fmt.sampleRate(), 11025);
        QCOMPARE(fmt.channelCount(), 1);
        QCOMPARE(fmt.sampleFormat(), QAudioFormat::Int16);
        // The player's PCM is as long as the sample count read by hand, so both read the same
        // data.
        QCOMPARE(pcm.size(), samples * 2);
    }
};

// Builds the application the widgets need and runs each private slot as a test, with init before
// and cleanup after. The moc include below is needed because this file defines Q_OBJECT classes.
QTEST_MAIN(TestMainForm)
#include "tst_mainform.moc"
