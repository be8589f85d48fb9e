#pragma once

#include "machines/frames/art_pay_table.h"

// The Dragon machine's pay table: four pages of art.
class UISlotDragonPayTable : public UIArtPayTable {
public:
    static constexpr const char* kLayout =
        "GUI/UISlot_DL_Machine0009_Dragon/UISlot_DL_Machine0009_Dragon_Paytable.ExportJson";
    static constexpr int kPages = 4;

    static UISlotDragonPayTable* create() { return engine::createWith<UISlotDragonPayTable>(); }
    UISlotDragonPayTable() : UIArtPayTable(kLayout, kPages) {}
};
