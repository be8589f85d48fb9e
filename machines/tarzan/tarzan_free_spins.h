/*
 * Sets up the free-spin start and result windows of machine 16. Both only hand a look, a layout
 * file and the machine number to the shared window base, which supplies all behaviour.
 */
#pragma once

#include "machines/frames/free_spin_window.h"

class UISlotTarzanFreeSpinStart : public FreeSpinWindowOf<UISlotTarzanFreeSpinStart> {
public:
    UISlotTarzanFreeSpinStart()
        : FreeSpinWindowOf(
              {FreeSpinWindowLook::START,
               "UISlot_DL_Machine0016_Tarzan/UISlot_DL_Machine0016_Tarzan_FreeSpins_Start.ExportJson", 16}) {}
};

class UISlotTarzanFreeSpinResult : public FreeSpinWindowOf<UISlotTarzanFreeSpinResult> {
public:
    UISlotTarzanFreeSpinResult()
        : FreeSpinWindowOf(
              {FreeSpinWindowLook::RESULT,
               "UISlot_DL_Machine0016_Tarzan/UISlot_DL_Machine0016_Tarzan_FreeSpins_Result.ExportJson", 16}) {
    }
};
