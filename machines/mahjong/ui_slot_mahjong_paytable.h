#pragma once

#include "machines/frames/cell_pay_table.h"

// Mahjong's pay table: page 1 from the tables, pages 2 and 3 of rules.
class UISlotMahjongPaytable : public UICellPayTable {
public:
    static constexpr int kMachineId = 6;
    static constexpr const char* kLayout =
        "GUI/UISlot_DL_Machine0006_mahjong/UISlot_DL_Machine0006_Mahjong_Paytable.ExportJson";

    static UISlotMahjongPaytable* create() { return engine::createWith<UISlotMahjongPaytable>(); }
    UISlotMahjongPaytable();

private:
    static CellPayTableTexts texts();
};
