#pragma once
// "갈비잉여정리": what is left of an input-stock row weighed and recorded as a labelled surplus part (the row
// closed), or the row closed without a part; a second view lists the day's surplus parts.
#include "common/FirstShow.h"
#include "common/Weight.h"
#include "cutting/RibSurplus.h"
#include "deboning/StationDevices.h"

#include <QDialog>

class QCheckBox;
class QDateEdit;
class QLabel;
class QPushButton;
class QTableWidget;
class SerialPort;

class TfrmRibSubMeal : public QDialog {
    Q_OBJECT
public:
    explicit TfrmRibSubMeal(QWidget *owner = nullptr);

    QDateEdit *edtMakeDt;
    QPushButton *btnMakeDt;         // "작업일자"
    QLabel *Work_Line_Panel;
    QPushButton *SpeedButton1;      // "라인"
    QLabel *edtWt;                  // the weight shown; the weight the save reads is in its tool tip
    QPushButton *btWt;              // "중량"
    QLabel *edtPrnCnt;
    QPushButton *btnPrnCnt;         // "라벨장수"
    QCheckBox *CheckBox1;           // "자료열람"
    QPushButton *btnSavePrint, *OneComplite, *btnClose;
    QPushButton *btnUp, *btnPrior, *btnNextRow, *btnDown;
    QTableWidget *Rgrd;
    SerialPort *ComPortWt;

    QList<SurplusListRow> Rows;     // the grid's records (row i shows Rows[i])
    int screenMode = 0;             // the mode the screen was opened with

    QString workYmd() const;
    void DispPlnt111();
    void DispSurplusList();
    void PortSetting();
    void NotificationHandler(const QByteArray &frame);
    void setWeight(const QString &caption, const QString &hint);

public Q_SLOTS:
    void FormShow();
    void edtMakeDtChange();
    void btnMakeDtClick();
    void btWtClick();
    void SpeedButton1Click();
    void btnPrnCntClick();
    void CheckBox1Click();
    void btnSavePrintClick();
    void OneCompliteClick();
    void btnCloseClick();
    void ComPortWtRxChar(qint64 count);

protected:
    void showEvent(QShowEvent *e) override;
    void closeEvent(QCloseEvent *e) override;

private:
    void fill(const QList<SurplusListRow> &rows, bool ok, const QString &err);
    bool lineMatches();
    void scroll(int rows);
    ScaleAssembler m_asm{true};
    FirstShow m_firstShow{[this] { FormShow(); }};
};
