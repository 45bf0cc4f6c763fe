#pragma once
// "일반출고": labelled deboned parts of the general trade (kinds 01 and 02) shipped to a customer.
#include "packing/WholeSaleForm.h"

class TfrmGeneral_WholeSale : public TWholeSaleForm {
    Q_OBJECT
public:
    explicit TfrmGeneral_WholeSale(QWidget *owner = nullptr);
    ~TfrmGeneral_WholeSale() override;

    QCheckBox *CheckBox1;  // "번호변경"
    QCheckBox *CheckBox2;  // "작업번호보기"
    QPushButton *SpeedButton2;

public Q_SLOTS:
    void CheckBox2Click() { CheckBox3Click(); }
    void SpeedButton2Click() { btnTrans_SaveClick(); }
};

inline TfrmGeneral_WholeSale *frmGeneral_WholeSale = nullptr;
