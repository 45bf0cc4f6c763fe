#pragma once
// "발골내역": one day's deboned parts, cut pieces or banded boxes, row by row or summed by item, with the
// weight total and the export. The order (date and number) whose parts it lists is given when it is created.
#include "common/FirstShow.h"
#include "common/Weight.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>

class QCheckBox;
class QDateEdit;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTableWidget;

enum class StripListKind { Parts, CutPieces, Boxes, None };

struct StripListQuery {
    StripListKind kind = StripListKind::Parts;
    QString coop;
    QString ymd;       // the picker's date
    QString orderYmd;  // deboned parts of one order: its date and number (blank: by ymd)
    int orderNo = 0;
    QString pumCd = QStringLiteral("01");
    QString gubun;     // "1", "2" or empty for both trades
    bool summed = false;
};

// One grid row: the 13 cell texts, and its weight cut to 0.1 kg and record count for the totals.
struct StripListRow {
    QStringList cells;
    Weight weight;
    int count = 1;
};

// The rows of the list. On a failure *error is set and the rows read so far are kept.
bool LoadStripRows(const StripListQuery &q, QList<StripListRow> *rows, QString *error);

class TfrmStrip_List : public QWidget {
    Q_OBJECT
public:
    explicit TfrmStrip_List(QWidget *owner = nullptr);

    enum { ColumnCount = 13 };

    QDateEdit *edtMpYmd;
    QRadioButton *General, *Soldier, *All;
    QRadioButton *RadioButton1, *RadioButton2, *RadioButton3, *RadioButton4;
    QCheckBox *S_Piece, *TotalHap;
    QLineEdit *edtGrdSum;
    QTableWidget *Rgrd;
    QPushButton *SpeedButton1, *btnFirst, *btnPre, *btnNext, *btnLast, *btnClose;

    // The order whose deboned parts are listed (blank date: the picker's date). Taken from the current order
    // when the report is created; set it before the report is shown to list another.
    QString OrderYmd;
    int OrderNo = 0;

    QList<StripListRow> Rows;

public Q_SLOTS:
    void FormShow();
    void GeneralClick();
    void S_PieceClick();
    void TotalHapClick();
    void edtMpYmdCloseUp();
    void SpeedButton1Click();
    void btnCloseClick();

public:
    void LoadList();
    // The sheet that "엑셀출력" writes and opens; false when nothing was opened.
    bool ExportSheet(QString *path = nullptr);

protected:
    void showEvent(QShowEvent *e) override;

private:
    void moveBy(int rows);
    FirstShow m_firstShow{[this] { FormShow(); }};
};
