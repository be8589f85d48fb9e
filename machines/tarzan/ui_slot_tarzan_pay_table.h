#pragma once

#include "slot/ui_pay_table.h"

// Tarzan's pay table: four pages whose pictures speak for themselves; page 1 has only panels 2
// and 3 (for the second and third listed types) and no descriptions.
class UISlotTarzanPayTable : public UIPayTable {
public:
    static UISlotTarzanPayTable* create() { return engine::createWith<UISlotTarzanPayTable>(); }
    UISlotTarzanPayTable() { setPageCount(kMaxPages); }

    // Page 4 is the layout's own.
    void setPage4() {}

protected:
    void fillPage1() override;
    void fillPage3() override { showPayLinePictures(); }
};
