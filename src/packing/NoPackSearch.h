#pragma once
// "미포장내역": the beef cut pieces of the last days that are still unpacked, by cutting day, item and grade.
#include <QDialog>

class QDateEdit;
class QPushButton;
class QTableWidget;
class TouchPanel;

class TfrmNoPackSearch : public QDialog {
    Q_OBJECT
public:
    explicit TfrmNoPackSearch(QWidget *owner = nullptr);

    QTableWidget *Rgrd;
    TouchPanel *Date_Panel;  // number of days back
    TouchPanel *Panel2;      // "이전날자"
    QDateEdit *edtMpYmd;
    QPushButton *btnFirst1, *btnPre1, *btnNext1, *btnLast1, *btnClose;

    void LoadUnpackedCuts();

public Q_SLOTS:
    void FormShow();
    void Panel2Click();
    void btnCloseClick();

protected:
    void showEvent(QShowEvent *e) override;

private:
    void page(int step);
};
