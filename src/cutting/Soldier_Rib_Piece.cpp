/*
 * Builds the rib cutting station and passes the base station a fixed screen mode of 2.
 */
#include "cutting/Soldier_Rib_Piece.h"
#include "common/DMF.h"

TfrmSoldier_Rib_Piece::TfrmSoldier_Rib_Piece(QWidget *owner) : TfrmCuttingStation(CutStation::Rib, 2, owner) {}
