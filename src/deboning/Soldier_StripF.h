#pragma once
// "군납발골작업": the military deboning station. The part item, the weight from the scale, the crate's TAG from the
// reader (or the keypad), "저장": one crate record (kind "04") filed under the order line and its LOT. No label.
#include "deboning/DeboningStation.h"

class TfrmSoldier_StripF : public TfrmDeboningStation {
    Q_OBJECT
public:
    explicit TfrmSoldier_StripF(QWidget *owner = nullptr);
};
