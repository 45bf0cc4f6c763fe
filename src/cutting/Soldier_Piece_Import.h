#pragma once
// The imported cutting station ("군납세절작업" in the mode the menu set).
#include "cutting/CuttingStation.h"

class TfrmSoldier_Piece_Import : public TfrmCuttingStation {
    Q_OBJECT
public:
    explicit TfrmSoldier_Piece_Import(QWidget *owner = nullptr);
};
