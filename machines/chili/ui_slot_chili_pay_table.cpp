/*
 * Extends the generic pay table with a fourth page of text: createUI looks the label up once, and
 * each updateUI refills it after the base refresh.
 */
#include "machines/chili/ui_slot_chili_pay_table.h"

#include "core/tables/string_table.h"
#include "engine/ui/text.h"
#include "slot/win_show.h"

bool UISlotChiliPayTable::createUI() {
    if (!UIPayTable::createUI()) {
        return false;
    }
    // Null when the label is absent or not a Text; setPage4 then skips it.
    _page4Content = dynamic_cast<engine::ui::Text*>(winshow::seek(page(4), "lbl_content"));
    return true;
}

void UISlotChiliPayTable::updateUI() {
    UIPayTable::updateUI();
    setPage4();
}

void UISlotChiliPayTable::setPage4() {
    if (_page4Content != nullptr) {
        _page4Content->setString(safeGetStringData(kPage4Text));
    }
}

// The scatter's text runs longer than the other two.
float UISlotChiliPayTable::page1RichWidth(int panel) const {
    return panel == 1 ? 310.0f : UIPayTable::page1RichWidth(panel);
}
