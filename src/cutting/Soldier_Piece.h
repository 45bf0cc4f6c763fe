#pragma once
// The domestic military cutting station ("군납세절작업"), always in beef mode.
#include "cutting/CuttingStation.h"

class TfrmSoldier_Piece : public TfrmCuttingStation {
    Q_OBJECT
public:
    explicit TfrmSoldier_Piece(QWidget *owner = nullptr);
};
