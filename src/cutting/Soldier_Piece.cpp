/*
 * Builds the domestic cutting station and passes the base station a fixed screen mode of 1.
 */
#include "cutting/Soldier_Piece.h"
#include "common/DMF.h"

TfrmSoldier_Piece::TfrmSoldier_Piece(QWidget *owner) : TfrmCuttingStation(CutStation::Domestic, 1, owner) {}
