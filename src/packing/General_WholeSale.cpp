/*
 * Builds the general-trade wholesale form on TWholeSaleForm, initialising its three controls from
 * Renumber, WorkNoView and TransSave, and registers itself as frmGeneral_WholeSale.
 */
#include "packing/General_WholeSale.h"

TfrmGeneral_WholeSale::TfrmGeneral_WholeSale(QWidget *owner)
    : TWholeSaleForm(ShipTrade::General, owner), CheckBox1(Renumber), CheckBox2(WorkNoView), SpeedButton2(TransSave)
{
    frmGeneral_WholeSale = this;
}

TfrmGeneral_WholeSale::~TfrmGeneral_WholeSale()
{
    if (frmGeneral_WholeSale == this)
        frmGeneral_WholeSale = nullptr;
}
