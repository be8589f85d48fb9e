#pragma once

#include "machines/frames/cell_pay_table.h"

// Water Margin's pay table: page 1 from the tables, pages 2 and 3 of rules.
class UISlotWaterMarginPaytable : public UICellPayTable {
public:
    static constexpr int kMachineId = 2;
    static constexpr const char* kLayout = "GUI/UISlot_WaterMargin/UISlot_WaterMargin_Paytable.ExportJson";

    static UISlotWaterMarginPaytable* create() { return engine::createWith<UISlotWaterMarginPaytable>(); }
    UISlotWaterMarginPaytable();
};
