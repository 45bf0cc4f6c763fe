/*
 * Resets the program's shared globals to their empty starting values. This covers the login and
 * database identity, the option strings, label offsets, RFID receive state, grid layout, popup
 * routing, the current order, the two screen pointers and the label settings.
 */
#include "common/CurrentOrder.h"
#include "common/DMF.h"
#include "common/SetupF.h"
#include "common/SetupItem.h"
#include "common/PopupTarget.h"
#include "common/LabelConfig.h"

void ResetSharedState()
{
    UserId.clear();
    UserName.clear();
    Coop.clear();
    LoginCoop.clear();
    LoginOk = false;
    DbName.clear();
    DbAlias.clear();
    DbUser.clear();
    DbPass.clear();
    for (QString *s : {&WorkLine, &TestMode, &TraceUse, &ProdOrderUse, &ConnectMethod, &ExcelDir, &RfidUse,
                       &RfidLevel, &LabelFont, &LabelExtra, &BizNo, &LotMidGrade, &GradeUpper, &IndivBarcode,
                       &IndivCust, &IndivDelete, &ImportWork})
        s->clear();
    LabelGapX = 0;
    LabelGapY = 0;
    LayoutReady = false;
    RfidRxBusy = false;
    RfidRxBuffer.clear();
    PinnedRow = 0;
    GridWidths.fill(0);
    ScreenMode = 0;
    PopupCaller = 0;
    PopupTargets::clear();
    CurrentOrder = TCurrentOrder{};
    // Setting these pointers to null does not free or close the screens they pointed to.
    frmSetupF = nullptr;
    frmSetupItem = nullptr;
    LabelInfo = IPMInfo{};
}
