#pragma once
// "군납포장/밴딩": beef cut pieces (kinds 05 and 06) packed into military boxes (kind 07).
#include "packing/BoxPacking.h"

class TfrmSoldier_Pack : public TfrmBoxPacking {
    Q_OBJECT
public:
    explicit TfrmSoldier_Pack(QWidget *owner = nullptr) : TfrmBoxPacking(PackStation::Military, owner) {}
};

