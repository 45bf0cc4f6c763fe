/*
 * Makes the military trade's shipping screen on TWholeSaleForm and keeps frmSoldier_WholeSale on
 * the newest one, cleared only when that same screen is destroyed.
 */
#include "packing/Soldier_WholeSale.h"

TfrmSoldier_WholeSale::TfrmSoldier_WholeSale(QWidget *owner)
    : TWholeSaleForm(ShipTrade::Military, owner), CheckBox1(Warehouse), CheckBox2(Renumber),
      CheckBox3(WorkNoView), btnTrans_Save(TransSave)
{
    frmSoldier_WholeSale = this;
}

TfrmSoldier_WholeSale::~TfrmSoldier_WholeSale()
{
    if (frmSoldier_WholeSale == this)
        frmSoldier_WholeSale = nullptr;
}
