/*
 * Describes the two windows of machine 8's free spins, start and result; each only passes its look
 * to the shared window template.
 */
#pragma once

#include "machines/frames/free_spin_window.h"

class UISlotOceanFreeSpinStart : public FreeSpinWindowOf<UISlotOceanFreeSpinStart> {
public:
    UISlotOceanFreeSpinStart()
        : FreeSpinWindowOf({FreeSpinWindowLook::START,
                            "UISlot_DL_Machine0008_Ocean/UISlot_DL_Machine0008_FreeSpins_Start.ExportJson", 8}) {}
};

class UISlotOceanFreeSpinResult : public FreeSpinWindowOf<UISlotOceanFreeSpinResult> {
public:
    /* Static, since the base takes the finished look in its constructor; only the result window
       names its closing button here. */
    static FreeSpinWindowLook look() {
        FreeSpinWindowLook l;
        l.kind = FreeSpinWindowLook::RESULT;
        l.layout = "UISlot_DL_Machine0008_Ocean/UISlot_DL_Machine0008_FreeSpins_Result.ExportJson";
        l.machineRow = 8;
        l.closerName = "btn_back";
        return l;
    }
    UISlotOceanFreeSpinResult() : FreeSpinWindowOf(look()) {}
};
