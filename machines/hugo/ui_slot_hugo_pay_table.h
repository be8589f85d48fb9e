#pragma once

#include "machines/frames/art_pay_table.h"

// HuGo's pay table: three pages of its own art, the same for every bet.
class UISlotHuGoPayTable : public UIArtPayTable {
public:
    static constexpr int kMachineId = 10;
    static constexpr int kPanels = 8;
    static constexpr const char* kLayout = "GUI/UISlot_DL_Machine0010_Hugo/UISlot_DL_Machine0010_Hugo_Paytable.ExportJson";

    static UISlotHuGoPayTable* create() { return engine::createWith<UISlotHuGoPayTable>(); }
    UISlotHuGoPayTable();

    bool createUI() override;

private:
    static PayTablePagerNames pagerNames();
};
