#pragma once
// "발골작업지시": the deboning work orders of a date and the binding of RFID tags to their carcasses.
#include "common/FirstShow.h"
#include "deboning/WorkOrders.h"

#include <QWidget>

class QDateEdit;
class QLabel;
class QPushButton;
class QSplitter;
class QTableWidget;
class SerialPort;

class TfrmOrderF : public QWidget {
    Q_OBJECT
public:
    explicit TfrmOrderF(QWidget *owner = nullptr);
    ~TfrmOrderF() override;

    QDateEdit *edtMpYmd;
    QPushButton *btnMpYmd;  // "지시일자", no action
    QPushButton *btnSearch;
    QTableWidget *Rgrd;
    QTableWidget *Rgrd1;
    QSplitter *Splitter1;
    QLabel *MeatNo_Panel;
    QPushButton *btnTagDelete;
    QPushButton *SpeedButton1;
    QPushButton *SpeedButton2;
    QPushButton *btnStripList;
    QPushButton *btnFirst, *btnPre, *btnNext, *btnLast;
    QPushButton *btnClose;
    SerialPort *ComPortTAG;

    int SortKey = 0;
    // The order rows as loaded (grid row i shows Orders[i]; one blank row follows).
    QList<WorkOrderRow> Orders;

    // Order-grid columns.
    enum Col { C_Livestock, C_Butcher, C_MeatNo, C_State, C_Grade, C_Ice, C_Cnt, C_Weg, C_WorkQty, C_Tags,
               C_Coop, C_MpYmd, C_MpNo, C_NmCost, C_MpSeq, C_ClassCd, C_Lot, C_Count };

Q_SIGNALS:
    // Asks the main form's dispatcher to open a screen by name ("Strip_List").
    void openScreen(const QString &name);

public Q_SLOTS:
    void FormCreate();
    void FormShow();
    // Maximised, buttons laid out, orders reloaded: the main form calls it when the screen comes to the front.
    void FormActivate();
    void btnSearchClick();
    void RgrdClick();
    void RgrdDblClick();
    void RgrdColumnTitleClick(int logicalColumn);
    void Rgrd1Click();
    void btnTagDeleteClick();
    void SpeedButton1Click();
    void SpeedButton2Click();
    void btnStripListClick();
    void btnCloseClick();
    void ComPortTAGRxChar();
    void BindTag(const QString &tagNo);
    void SelectCarcassByNo();

protected:
    void showEvent(QShowEvent *e) override;
    void closeEvent(QCloseEvent *e) override;

private:
    void moveSelection(int delta);
    void layoutButtons();
    void tagColumnResized();
    void splitterMoved();
    const WorkOrderRow *selectedOrder() const;
    FirstShow m_firstShow{[this] {
        FormShow();
        FormActivate();
    }};
};

inline TfrmOrderF *frmOrderF = nullptr;
