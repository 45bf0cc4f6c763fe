#pragma once
// "군납출고": packed military boxes (kinds 07 and 09) shipped to a customer or a warehouse. The menu item makes a
// new screen each time, so several can be open at once.
#include "packing/WholeSaleForm.h"

class TfrmSoldier_WholeSale : public TWholeSaleForm {
    Q_OBJECT
public:
    explicit TfrmSoldier_WholeSale(QWidget *owner = nullptr);
    ~TfrmSoldier_WholeSale() override;

    QCheckBox *CheckBox1;  // "창고"
    QCheckBox *CheckBox2;  // "번호변경"
    QCheckBox *CheckBox3;  // "작업번호보기"
    QPushButton *btnTrans_Save;
};

// The military shipping screen created last (nullptr when none is open).
inline TfrmSoldier_WholeSale *frmSoldier_WholeSale = nullptr;
