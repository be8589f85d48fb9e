/*
 * Defines the Pirate machine's free-spin start and result windows, which add nothing to the shared
 * FreeSpinWindowOf frame except the look and layout file each constructor passes up.
 */
#pragma once

#include "machines/frames/free_spin_window.h"

class UISlotPirateFreeSpinStart : public FreeSpinWindowOf<UISlotPirateFreeSpinStart> {
public:
    UISlotPirateFreeSpinStart()
        : FreeSpinWindowOf(
              {FreeSpinWindowLook::START, "UISlot_Pirate/UISlot_FreeSpins_Start.ExportJson", 1}) {}
};

class UISlotPirateFreeSpinResult : public FreeSpinWindowOf<UISlotPirateFreeSpinResult> {
public:
    UISlotPirateFreeSpinResult()
        : FreeSpinWindowOf({FreeSpinWindowLook::RESULT, "UISlot_Pirate/UISlot_FreeSpins_Result.ExportJson", 1,
                            0, false}) {}
};
