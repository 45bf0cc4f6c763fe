#pragma once
// The MDI main form: the login at creation, the touch menu enabled by work line, the screen dispatcher, the status
// bar with its clock, the error and OK sounds and the closing question.
#include "common/FirstShow.h"
#include <QMainWindow>
#include <QPointer>
#include <QMap>
#include <QStringList>

class QLabel;
class QMdiArea;
class QMdiSubWindow;
class QStatusBar;
class QTimer;
class TouchPanel;
class WaveClip;
struct ScreenEntry;

// The menu by work line: which labels are enabled and which captions change. `changed` false leaves every label
// enabled with its design caption. The work line is compared as text ("31" to "36" in character order).
struct MenuPlan {
    bool changed = false;
    QStringList enabled;             // object names, btnClose not included (it is always enabled)
    QMap<QString, QString> captions; // object name -> caption
};
MenuPlan MenuByLine(const QString &workLine, const QString &importWork);

class TfrmMain : public QMainWindow {
    Q_OBJECT
public:
    explicit TfrmMain(QWidget *owner = nullptr);
    ~TfrmMain() override;

    QMdiArea *mdiArea;
    QLabel *Image1;
    QLabel *Label2;
    QStatusBar *SBar;
    QList<QLabel *> SBarPanels;  // the six panels
    QTimer *Timer;
    WaveClip *LMDWaveComp1;  // error sound
    WaveClip *LMDWaveComp3;  // OK sound

    // The menu labels by object name.
    TouchPanel *menuItem(const QString &name) const;
    QList<TouchPanel *> menuItems() const { return m_items; }
    static QStringList menuItemNames();

    // Opens a screen by its dispatcher name (brought to the front when it is open; at most three MDI screens).
    void udLoadSubForm(const QString &name);
    // The direct openings (the menu's and a screen's own dialogs): no three-window limit, no bring-to-front;
    // a screen not in this build answers "not available yet".
    void openDirect(const QString &name);
    // Brings the open MDI screen "frm" + name to the front; false when none is open.
    bool ChildWindowExist(const QString &name);

    void PlayErrorSound();
    void PlayOkSound();

    void FormCreate();
    void FormShow();
    void SetMenuByLine();
    // The closing questions: every open screen's own, then (after a login) "프로그램을 종료하시겠습니까?".
    bool FormCloseQuery();

    // The date and time of the status bar: "2026년 12월 12, 토요일 14:05".
    static QString clockText(const QDateTime &now);

public Q_SLOTS:
    void TimerTimer();
    void btnOrderClick();
    void btnOrder_CompleteClick();
    void btnOrder_ListClick();
    void btnSetupClick();
    void btnLabelFormClick();
    void btnCommDownLoadClick();
    void btnCommUpLoadClick();
    void btnItem_MatchClick();
    void btnCloseClick();
    void btnGeneral_RibClick();
    void btnGeneral_OrderClick();
    void btnwholesaleClick();
    void btnReCallClick();
    void btnTransClick();
    void btnOutBuyClick();
    void btnOutBuy_ImportClick();
    void MeatChkYNClick();
    void btnCawFootClick();
    void btnItemChkClick();
    void btnSoldier_OrderClick();
    void btnSoldier_PieceClick();
    void btnSoldier_Import_PieceClick();
    void btnSoldier_PackClick();
    void btnSoldier_Rib_PieceClick();
    void btnSoldier_Rib_PackClick();
    void btnSubMealClick();
    void btnSolidier_wholesaleClick();
    void btnTagUseListClick();

protected:
    void showEvent(QShowEvent *e) override;
    void closeEvent(QCloseEvent *e) override;
    void changeEvent(QEvent *e) override;
    void paintEvent(QPaintEvent *e) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildMenu();
    // Opens a registered screen: an MDI child shows itself, a modal screen is shown modally.
    void openScreen(const ScreenEntry &entry);
    void notAvailable(const QString &name);
    // A menu item that sets the screen mode its screen is opened with (ScreenMode) before opening it.
    void openInMode(int mode, const QString &name);
    void setPanel(int index, const QString &text);
    void sizePanel(int index);

    // A work screen runs its FormActivate when it becomes the active window in the frame.
    void subWindowActivated(QMdiSubWindow *sw);
    static void runFormActivate(QWidget *screen);

    QPointer<QMdiSubWindow> m_lastActive;
    QWidget *m_menu = nullptr;
    QList<TouchPanel *> m_items;
    FirstShow m_firstShow{[this] { FormShow(); }};
};

inline TfrmMain *frmMain = nullptr;
