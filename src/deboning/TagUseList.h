#pragma once
// "TAG 사용내역": everything the plant database holds about one TAG number and whether it is still in use.
// Cutting view: TAG records (plnt110) and the input stock made from them (plnt111); carcass view: the TAG's
// bindings to carcasses (plnt101).
#include "common/FirstShow.h"
#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTableWidget;
class SerialPort;

struct TagUseRow {
    QStringList cells;  // columns 0..8 of the view
    bool open = false;  // work_yn 'N'
};

// The rows of a TAG in one view (carcass: true for the bindings). False with *error on a database error,
// keeping the rows read so far.
bool LoadTagUse(const QString &coop, const QString &tagNo, bool carcass, QList<TagUseRow> *rows, QString *error);

class TfrmTagUseList : public QWidget {
    Q_OBJECT
public:
    explicit TfrmTagUseList(QWidget *owner = nullptr);
    ~TfrmTagUseList() override;

    enum { ColumnCount = 10, MarkColumn = 9 };

    QLabel *Panel13, *Panel3;
    QLineEdit *TagNo_Edit;
    QRadioButton *RadioButton1, *RadioButton2;
    QPushButton *SpeedButton2, *btnSearch, *btnClose, *btnFirst, *btnPre, *btnNext, *btnLast;
    QTableWidget *Rgrd;
    SerialPort *ComPortTAG;

public Q_SLOTS:
    void FormShow();
    void Panel13Click();
    void ComPortTAGRxChar();
    void btnSearchClick();
    void RadioButton1Click();
    void SpeedButton2Click();
    void RgrdColumnWidthChange();
    void btnCloseClick();
    void FormClose();

public:
    void SearchTagUse(const QString &tagNo);
    bool carcassView() const;
    // The columns whose widths the shown view keeps, in the order of its keys.
    QList<int> storedColumns() const;

protected:
    void showEvent(QShowEvent *e) override;
    void closeEvent(QCloseEvent *e) override;

private:
    void applyView();
    void moveBy(int rows);
    int m_rows = 0;
    FirstShow m_firstShow{[this] { FormShow(); }};
    bool m_closed = false;
};
