/*
 * Builds the imported cutting station with the screen mode held in ScreenMode at construction.
 */
#include "cutting/Soldier_Piece_Import.h"
#include "common/DMF.h"

TfrmSoldier_Piece_Import::TfrmSoldier_Piece_Import(QWidget *owner) : TfrmCuttingStation(CutStation::Imported, ScreenMode, owner) {}
