#pragma once
// The layout and behaviour the two purchase lists "자료열람" share: the date, the counters, the work-number and
// sent-state filters, the row selection with its paging buttons, the delete button and the column widths. The
// domestic list (TfrmDataRead) and the imported list (TfrmDataRead_Import) fill the grid and delete their rows.
#include "common/FirstShow.h"
#include "common/Weight.h"
#include "purchase/PurchaseLists.h"
#include "purchase/ReceivingWidgets.h"

#include <QPointer>
#include <optional>
#include <QStringList>
#include <QWidget>

class QCheckBox;
class QDateEdit;
class QLabel;
class QPushButton;
class QRadioButton;
class QTableWidget;
class TouchPanel;

class TPurchaseListForm : public QWidget {
    Q_OBJECT
public:
    // Both grids show a row's work number ("번호") in this column.
    static constexpr int WorkNoColumn = 21;

    TPurchaseListForm(const QString &name, const QString &caption, const QStringList &titles, int layoutKind,
                      QWidget *owner);

    QDateEdit *edtWorkDt;
    QLabel *edtCnt;           // 건수
    QLabel *edtTotWt;         // 총중량
    QLabel *Classcd_Count;    // 개체수
    TouchPanel *Panel18;      // "번호"
    QLabel *work_no_panel;
    QCheckBox *CheckBox1;     // "전체"
    QCheckBox *CheckBox2;     // "작업번호보기"
    QCheckBox *CheckBox3;     // "전송완료"
    QRadioButton *RadioButton1, *RadioButton2, *RadioButton3;  // "검수완료", "미검수", "개체미등록" (domestic)
    QTableWidget *Rgrd;
    QPushButton *BuyCancel;   // "자료삭제"
    QPushButton *SpeedButton2;  // "엑셀출력"
    QPushButton *SpeedButton1, *SpeedButton5, *SpeedButton6, *SpeedButton7;  // UP, 이전, 다음, DOWN
    QPushButton *btnClose;

    // The receiving screen that opened the list; refreshed when the list closes, and the list closes without
    // that refresh when the receiving screen goes first.
    void setReceiver(QWidget *receiver);
    QWidget *receiver() const { return m_receiver; }

    QString workYmd() const;
    // The work number typed or taken from a row (0 when it is not a number).
    int workNoFilter() const;
    // The date, work-number and sent-state filters as the screen shows them.
    PurchaseLists::ListFilter listFilter() const;
    // Rows listed (the grid's empty last row not counted).
    virtual int listedRows() const = 0;

public Q_SLOTS:
    void FormCreate();
    void FormShow();
    void edtWorkDtChange();
    void CheckBox2Click();
    void Panel18Click();
    void RgrdClick();
    void SpeedButton1Click();
    void SpeedButton5Click();
    void SpeedButton6Click();
    void SpeedButton7Click();
    void btnCloseClick();
    // Fills the grid, the counters and the 개체수.
    virtual void Load() = 0;
    // Deletes the selected row (the domestic list: every listed row with "전체") after the question.
    void BuyCancelClick();

protected:
    // Sets the grid to `rows` data rows plus the empty last row, every cell empty.
    void resetGrid(int rows);
    void setCellText(int row, int col, const QString &text);
    QString cellText(int row, int col) const;
    // Selects the row (bounded to the grid) again after a reload.
    void selectRow(int row);
    // What the receiving screen gets when the list closes.
    virtual void refreshReceiver(QWidget *receiver) = 0;
    // The listed rows' texts by column (one empty row follows), their count and total weight, row 0 selected;
    // then, when the rows were read (`ok`), the count of the list's animals or lots.
    void showRows(const QList<QStringList> &rows, Weight total, bool ok, const QString &err);
    // Shows the count (개체수) the list reads, or the database's error.
    void showCount(const std::optional<int> &count, const QString &err);
    virtual void countRows() = 0;
    // The delete of a row: whether it is received (never deleted), the delete itself, the table in messages.
    virtual bool rowReceived(int row) const = 0;
    virtual PurchaseLists::DeleteResult deleteRow(int row) = 0;
    virtual QString rowsTable() const = 0;
    void showEvent(QShowEvent *e) override;
    void closeEvent(QCloseEvent *e) override;

private:
    void page(ReceivingWidgets::Page page);
    int m_layoutKind;
    FirstShow m_firstShow{[this] { FormShow(); }, FirstShow::MarkAfter};
    bool m_receiverGone = false;
    bool m_reported = false;
    QPointer<QWidget> m_receiver;
};
