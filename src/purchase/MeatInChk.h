#pragma once
// "지육매입검수": the carcass purchases of a date, marked inspected or not; on the office terminal a row is
// deleted behind the office password.
#include "common/FirstShow.h"
#include "purchase/CarcassPurchases.h"
#include "purchase/ReceivingWidgets.h"

#include <QMdiSubWindow>
#include <QWidget>

class QDateEdit;
class QLabel;
class QPushButton;
class QTableWidget;

class TfrmMeatInChk : public QWidget {
    Q_OBJECT
public:
    explicit TfrmMeatInChk(QWidget *owner = nullptr);
    ~TfrmMeatInChk() override;

    QDateEdit *edtMpYmd;        // "검수일자"
    QPushButton *btnSearch;     // "조회"
    QPushButton *btnStrip;      // "검수완료"
    QPushButton *btnStripList;  // "검수취소"
    QLabel *Panel7;             // carcass number of the clicked row
    QLabel *Panel9;             // "입고중량"
    QTableWidget *Rgrd;
    QPushButton *btnFirst, *btnPre, *btnNext, *btnLast;
    QPushButton *btnClose;

    enum Col {
        C_GongCd, C_GongNm, C_ItemCd, C_ItemNm, C_AcceptYmd, C_GradeNm, C_KillYmd, C_MeatNo, C_Cnt, C_WorkQty,
        C_ClassCd, C_State, C_InYn, C_Count
    };

    // The rows listed (row i shows Rows[i]; one empty row follows).
    QList<CarcassPurchases::Row> Rows;
    QString workYmd() const;

public Q_SLOTS:
    void FormCreate();
    void FormShow();
    void edtMpYmdChange();
    void btnSearchClick();
    void btnStripClick();
    void btnStripListClick();
    void RgrdClick();
    void RgrdDblClick(int row);
    void btnFirstClick();
    void btnPreClick();
    void btnNextClick();
    void btnLastClick();
    void btnCloseClick();

protected:
    void showEvent(QShowEvent *e) override;

private:
    void mark(bool inspected);
    void selectRow(int row);
    void page(ReceivingWidgets::Page page);
    FirstShow m_firstShow{[this] {
        if (qobject_cast<QMdiSubWindow *>(parentWidget()))
            parentWidget()->showMaximized();
        FormShow();
    }};
};

inline TfrmMeatInChk *frmMeatInChk = nullptr;
