#pragma once
// "잉여정리": settles the input stock of a cutting line. What is left of an open stock row is weighed into a crate
// with a new TAG and recorded as a surplus record (plnt110) while the stock row is closed; a row can also be
// closed without surplus ("완료") and, on the office terminal, a row so closed reopened behind the office password.
#include "common/FirstShow.h"
#include "common/TagReuse.h"
#include "common/Weight.h"

#include <QDialog>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <optional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;
class SerialPort;
class ScaleAssembler;

// One row of either list: a stock row (plnt111) or a surplus record (plnt110).
struct SubMealRow {
    QString livestock, item_nm, ice_cd, grade_nm, coop, in_ymd, barcode, item_cd, mp_ymd, gubun, pum_cd, grade;
    QString butcher_ymd, limit_ymd, class_cd, rmk, work_yn, bar_gubun;
    int in_no = 0, limit_day = 0, work_line = 0, mp_no = 0, mp_seq = 0, mp_seq1 = 0, change_no = 0;
    Weight qty_item, qty_use;
};

struct SubMealQuery {
    QString coop, ymd;
    QString lineText;          // the line panel (a line that is no number counts as 0)
    bool allLines = false;     // the office terminal lists every line
    bool closedOnly = false;   // "TAG 재생": rows closed by "완료"
};
bool LoadSubMealStock(QSqlDatabase db, const SubMealQuery &query, QList<SubMealRow> *rows, QString *error);
// Surplus records created on the day (by their creation time).
bool LoadSubMealRecords(QSqlDatabase db, const SubMealQuery &query, QList<SubMealRow> *rows, QString *error);

struct SurplusOutcome {
    bool ok = false;
    bool tagRefused = false;  // the TAG is in use or could not be checked: nothing was written
    QString line1, line2;
    int mpSeq1 = 0;
};
struct SurplusContext {
    QString coop, workLine, userId;
};
// The two lines the screen shows for a TAG that may not be given (empty for a free one).
QStringList SurplusTagRefusal(TagUse use, const QString &engineText);
// Closes the stock row and writes the surplus record under the TAG in one transaction; commits only when this
// save closed the row and wrote the record.
SurplusOutcome SaveSurplus(QSqlDatabase db, const SubMealRow &stock, const QString &tag, Weight weight,
                           const SurplusContext &ctx);
// "완료": closes an open stock row without surplus. False with a message when nothing was closed.
SurplusOutcome CloseStockRow(QSqlDatabase db, const SubMealRow &stock, const QString &userId);
// Reopens a row closed by "완료" with a new remaining weight.
SurplusOutcome ReopenStockRow(QSqlDatabase db, const SubMealRow &stock, Weight remaining);

class TfrmSubMeal : public QDialog {
    Q_OBJECT
public:
    explicit TfrmSubMeal(QWidget *owner = nullptr);
    ~TfrmSubMeal() override;

    enum Col { C_Livestock, C_ItemNm, C_Ice, C_Qty, C_QtyUse, C_Grade, C_ButcherYmd, C_LimitDay, C_Line, C_LimitYmd,
               C_Coop, C_InYmd, C_InNo, C_Tag, C_ItemCd, C_MpYmd, C_MpNo, C_IceCd, C_Gubun, C_PumCd, C_GradeCd,
               C_ButcherYmd2, C_ClassCd, C_MpSeq, C_MpSeq1, C_Rmk, C_State, C_ChangeNo, C_BarGubun, C_Seq, C_Cols };

    QTableWidget *Rgrd;
    QPushButton *Panel13;       // TAG번호
    QLineEdit *TagNo_Edit;
    QPushButton *btnMakeDt;     // 작업일자
    QLabel *edtMakeDt;          // "YYYY-MM-DD"
    QPushButton *btWt;          // 중량
    QLabel *edtWt;              // caption; tool tip: the weight text the save uses
    QPushButton *SpeedButton1;  // 라인
    QLabel *Work_Line_Panel;
    QCheckBox *CheckBox1;       // 자료열람
    QCheckBox *Complete_Chk;    // TAG 재생
    QPushButton *btnSavePrint, *OneComplite, *btnClose;
    QPushButton *btnFirst, *btnPre, *btnNext, *btnLast;
    SerialPort *ComPortWt;
    SerialPort *ComPortTAG;
    QList<SubMealRow> Rows;
    QString MakeDt;  // "YYYYMMDD"

public Q_SLOTS:
    void FormShow();
    void edtMakeDtCloseUp();
    void btnMakeDtClick();
    void SpeedButton1Click();
    void btWtClick();
    void Panel13Click();
    void CheckBox1Click();
    void Complete_ChkClick();
    void btnSavePrintClick();
    void OneCompliteClick();
    void RgrdDblClick();
    void DispPlnt111();
    void DispPlnt110();
    void ComPortWtRxChar(qint64 count);
    void ComPortTAGRxChar();
    void NotificationHandler(const QByteArray &frame);
    void RgrdColumnWidthChange();

protected:
    void showEvent(QShowEvent *e) override;
    void done(int r) override;

private:
    void fill(const QList<SubMealRow> &rows, bool records);
    void setWeight(const QString &text);
    void scroll(int delta);
    bool lineMatches(int row) const;
    ScaleAssembler *m_asm;
    FirstShow m_firstShow{[this] { FormShow(); }};
    bool m_layoutReady = false;
};
