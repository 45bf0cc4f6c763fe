/*
 * Sets up the shared deboning station as the rib kind, with Butcher_Nm_Panel also reachable as
 * butcher_nm_Panel.
 */
#include "deboning/General_Rib_StripF.h"

TfrmGeneral_Rib_StripF::TfrmGeneral_Rib_StripF(QWidget *owner)
    : TfrmDeboningStation(PartStation::Rib, owner), butcher_nm_Panel(Butcher_Nm_Panel)
{
}
