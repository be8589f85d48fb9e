/*
 * Configures the free-spin start and result windows of the Chili machine. Both leave their
 * behaviour to FreeSpinWindowOf and differ in look, layout and one extra number for the start
 * window.
 */
#pragma once

#include "machines/frames/free_spin_window.h"

class UISlotChiliFreeSpinStart : public FreeSpinWindowOf<UISlotChiliFreeSpinStart> {
public:
    UISlotChiliFreeSpinStart()
        : FreeSpinWindowOf({FreeSpinWindowLook::START,
                            "UISlot_DL_Machine0005_Chili/UISlot_Chili_FreeSpins_Start.ExportJson", 5, 5105}) {
    }
};

class UISlotChiliFreeSpinResult : public FreeSpinWindowOf<UISlotChiliFreeSpinResult> {
public:
    UISlotChiliFreeSpinResult()
        : FreeSpinWindowOf({FreeSpinWindowLook::RESULT,
                            "UISlot_DL_Machine0005_Chili/UISlot_Chili_FreeSpins_Result.ExportJson", 5}) {}
};
