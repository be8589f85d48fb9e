#pragma once

#include "machines/frames/art_pay_table.h"
#include "machines/frames/free_spin_window.h"

class UISlotHeroineFreeSpinStart : public FreeSpinWindowOf<UISlotHeroineFreeSpinStart> {
public:
    UISlotHeroineFreeSpinStart()
        : FreeSpinWindowOf(
              {FreeSpinWindowLook::START,
               "UISlot_DL_Machine0015_heroine/UISlot_DL_Machine0015_heroine_FreeSpins_Start.ExportJson", 15}) {}
};

class UISlotHeroineFreeSpinResult : public FreeSpinWindowOf<UISlotHeroineFreeSpinResult> {
public:
    UISlotHeroineFreeSpinResult()
        : FreeSpinWindowOf(
              {FreeSpinWindowLook::RESULT,
               "UISlot_DL_Machine0015_heroine/UISlot_DL_Machine0015_heroine_FreeSpins_Result.ExportJson", 15}) {
    }
};

// Four pages of art; pages 3 and 4 show the machine's symbols, filled again at every opening.
class UISlotHeroinePayTable : public UIArtPayTable {
public:
    static constexpr const char* kLayout =
        "UISlot_DL_Machine0015_heroine/UISlot_DL_Machine0015_heroine_Paytable.ExportJson";
    static constexpr int kPages = 4;
    static constexpr int kPage3Panels = 8;
    static constexpr int kPage4Panels = 9;

    static UISlotHeroinePayTable* create() { return engine::createWith<UISlotHeroinePayTable>(); }
    UISlotHeroinePayTable() : UIArtPayTable(kLayout, kPages) {}

    bool createUI() override;
    void updateUI() override;
    // The normal symbols of the machine's pay rows, in row order.
    void setPage3();
    // The pay rows of kind 1 with an overall multiple.
    void setPage4();
};
