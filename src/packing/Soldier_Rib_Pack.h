#pragma once
// "군납갈비포장": rib cut pieces (kind 08) packed into rib boxes (kind 09), and the frozen rib-end label.
#include "packing/BoxPacking.h"

class TfrmSoldier_Rib_Pack : public TfrmBoxPacking {
    Q_OBJECT
public:
    explicit TfrmSoldier_Rib_Pack(QWidget *owner = nullptr) : TfrmBoxPacking(PackStation::Rib, owner) {}
};

