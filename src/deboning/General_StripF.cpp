/*
 * Sets up the shared deboning station as the general kind and adds nothing else.
 */
#include "deboning/General_StripF.h"

TfrmGeneral_StripF::TfrmGeneral_StripF(QWidget *owner) : TfrmDeboningStation(PartStation::General, owner) {}
