#pragma once
// The core of the two receiving screens: a scanned batch below (boxes or cartons), the day's TAG records above
// with the TAG issue, the cancel, the Excel export and the RFID reader, and what opens, closes, pages and stores
// the grid layout. Each screen passes its own lists and captions as data and fills in the hooks.
#include "common/ClosingQuestion.h"
#include "common/FirstShow.h"
#include "common/Weight.h"
#include "purchase/PurchaseTag.h"
#include "purchase/ReceivingWidgets.h"

#include <QList>
#include <QPair>
#include <QStringList>
#include <QWidget>

class QCheckBox;
class QDateEdit;
class QGridLayout;
class QLabel;
class QLayout;
class QLineEdit;
class QPushButton;
class QSplitter;
class QTableWidget;
class QVBoxLayout;
class ScanEntry;
class SerialPort;
class TouchPanel;

// What sets one receiving screen apart from the other.
struct ReceivingScreen {
    const char *objectName;
    QString title;
    QStringList tagTitles;         // the TAG list's columns
    QList<int> tagHidden;          // ... hidden
    QList<int> tagExcelColumns;    // ... exported to Excel, in order
    // Stored grid layout: the upper kind keeps the TAG list's widths (slot i: column upperColumns[i]), the upper
    // area's height in heightSlot and fixed values in other slots; the lower kind the scanned list's widths.
    int upperLayout;
    QList<int> upperColumns;
    int heightSlot;
    QList<QPair<int, int>> upperFixed;
    int lowerLayout;
    QList<int> lowerColumns;
    QString listScreen;            // the purchase list the main form opens by name
    QString takenText;             // a listed row taken meanwhile by another station
    QString rowsTable;             // the table of the listed rows, in database error messages
};

class TfrmReceivingForm : public QWidget, public ClosingQuestion {
    Q_OBJECT
public:
    TfrmReceivingForm(const ReceivingScreen &screen, QWidget *owner);

    // The TAG list's column titles: column 2 names what the screen lists; `more` follow the last one (번호).
    static QStringList tagListTitles(const QString &column2, const QStringList &more = {});

    QDateEdit *edtWorkDt;
    QPushButton *btnDataRead, *btnClose;

    // Scanning.
    QLineEdit *edtBarcd;
    ScanEntry *BarcdScan;
    QCheckBox *Imsi_In_Chk;              // "자료삭제스캔"
    QTableWidget *Rgrd;
    QLabel *edtCnt, *edtTotWt;
    QLabel *work_no_panel;               // hidden
    QPushButton *InsertCancel;
    QPushButton *SpeedButton1, *SpeedButton5, *SpeedButton6, *SpeedButton7;  // UP, 이전, 다음, DOWN

    // TAG side.
    TouchPanel *Panel13;                 // "TAG번호"
    QLineEdit *TagNo_Edit;
    SerialPort *ComPortTAG;
    QTableWidget *Rgrd1;
    QLabel *Total_Wet;
    QPushButton *btnTag_Insert, *btnSavePrint, *BuyCancel, *Excel_Out, *SpeedButton2;
    QPushButton *btnFirst, *btnPre, *btnNext, *btnLast;
    QSplitter *Splitter2;

    QString workYmd() const;
    // Puts the focus where the next scan goes.
    virtual void FocusScanField();

    bool canClose() override;

Q_SIGNALS:
    // Asks the main form to open a screen by its dispatcher name (the screen's purchase list).
    void openScreen(const QString &name);

public Q_SLOTS:
    void FormShow();
    void FormCreate();
    void FormActivate();
    void edtWorkDtChange();
    void RgrdClick();
    void btnDataReadClick();
    void btnCloseClick();
    void SpeedButton1Click();
    void SpeedButton5Click();
    void SpeedButton6Click();
    void SpeedButton7Click();
    // TAG side.
    void btnTag_InsertClick();
    void btnSavePrintClick();
    void BuyCancelClick();
    void Rgrd1Click();
    void btnFirstClick();
    void btnPreClick();
    void btnNextClick();
    void btnLastClick();
    void Panel13Click();
    void TagNo_EditMouseDown();
    void SpeedButton2Click();
    void ComPortTAGRxChar();
    void Excel_OutClick();

protected:
    // --- Hooks ---
    // Reads the batch a station left open (and what goes with it) when the screen opens.
    virtual void loadOpenBatch() = 0;
    virtual int scannedCount() const = 0;
    virtual void selectScanRow(int row) = 0;
    virtual void clearBatch() = 0;
    // Reads the open batch again (after another station took a row of it).
    virtual void reloadBatch() = 0;
    // Reads the date's TAG records and gives their list rows and total weight.
    virtual bool readTagRows(QList<QStringList> &rows, Weight &total, QString *error) = 0;
    // The scan code a listed row is found by.
    virtual QString scannedCode(int row) const = 0;
    virtual PurchaseTag::IssueResult issueTag(const QString &tag) = 0;
    // After an issue: the batch is cleared and the counters show 0; the TAG list is read next.
    virtual void batchIssued(const PurchaseTag::IssueResult &r) = 0;
    // After every issue that went as far as the database (issued or not).
    virtual void afterIssue() {}
    virtual PurchaseTag::CancelResult cancelTag(int row) = 0;
    virtual void tagCancelled(int row) = 0;

    // --- Building blocks, in the order a screen lays itself out ---
    // The upper area: the TAG list with its paging and the TAG side; with `resetInSide` the "태그초기화" button
    // stands under the TAG side (else the screen places SpeedButton2 itself).
    QWidget *buildTagArea(const char *areaName, bool resetInSide);
    // The lower area, laid out top to bottom.
    QWidget *buildScanArea(QVBoxLayout *&layout);
    // The scanned list of the lower area.
    void buildScanGrid(QWidget *lower, const QStringList &titles, const QList<int> &hidden);
    // The paging and cancel buttons under the scanned list, in a row of their own.
    QHBoxLayout *buildScanButtons(QWidget *lower);
    void buildWorkNoPanel(QWidget *lower);
    // The rows over the splitter, the splitter, the first button states, the shared wiring and the stored layout.
    void finishLayout(const QList<QLayout *> &rows, QWidget *upper, QWidget *lower);

    // The TAG list read again.
    void reloadTags();
    // The row of the scanned list with that code (-1 when none).
    int scannedRow(const QString &code) const;
    // A removal by scan: refused (error sound and message) for a code not listed, else the question.
    bool confirmUnscan(int row);
    int tagCount() const { return int(m_tagRows.size()); }
    void selectTagRow(int row);

    void errorSound();
    void okSound();
    // A work number (or what goes with it) that could not be read: the error sound and the message; with
    // `clearWorkNo` the hidden work number goes back to 0.
    void showWorkNoError(const QString &err, bool clearWorkNo);

    void showEvent(QShowEvent *e) override;
    void closeEvent(QCloseEvent *e) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

    FirstShow m_firstShow{[this] {
        FormShow();
        FormActivate();
    }};

private:
    void pageLower(ReceivingWidgets::Page page);
    void pageTags(ReceivingWidgets::Page page);
    void saveUpperLayout();
    void saveLowerLayout();

    const ReceivingScreen m_screen;
    QList<QStringList> m_tagRows;
    Weight m_tagTotal;
    bool m_closing = false;
};
