/*
 * Military deboning screen: the shared station in Military mode.
 */
#include "deboning/Soldier_StripF.h"

TfrmSoldier_StripF::TfrmSoldier_StripF(QWidget *owner) : TfrmDeboningStation(PartStation::Military, owner) {}
