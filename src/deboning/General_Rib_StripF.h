#pragma once
// "일반갈비발골작업": the rib deboning station. A carcass by its tag or from the picker, general or military rib,
// the rib item, the weight less the item's tare, "저장/라벨지" (save, label, the carcass's tag closed). At most two
// rib pieces per carcass.
#include "deboning/DeboningStation.h"

class TfrmGeneral_Rib_StripF : public TfrmDeboningStation {
    Q_OBJECT
public:
    explicit TfrmGeneral_Rib_StripF(QWidget *owner = nullptr);

    QLabel *const butcher_nm_Panel;  // the slaughterhouse (Butcher_Nm_Panel)
};
