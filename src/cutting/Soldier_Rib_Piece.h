#pragma once
// The military rib cutting station ("군납갈비세절작업"), always in rib mode.
#include "cutting/CuttingStation.h"

class TfrmSoldier_Rib_Piece : public TfrmCuttingStation {
    Q_OBJECT
public:
    explicit TfrmSoldier_Rib_Piece(QWidget *owner = nullptr);
};
