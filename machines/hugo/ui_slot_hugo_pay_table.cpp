#include "machines/hugo/ui_slot_hugo_pay_table.h"

#include <cstdio>

#include "engine/ui/widget.h"
#include "ui/framework/widget_helpers.h"

using engine::ui::Widget;

// Only the arrows turn pages; the second button of each side is art that comes and goes with it.
PayTablePagerNames UISlotHuGoPayTable::pagerNames() {
    PayTablePagerNames names;
    names.buttons = "Button";
    names.back = "Button";
    names.right = "Button_01";
    names.rightChain = "Button_02";
    names.left = "Button_04";
    names.leftChain = "Button_03";
    names.chainsTurn = false;
    return names;
}

UISlotHuGoPayTable::UISlotHuGoPayTable() : UIArtPayTable(kLayout, 3, pagerNames()) {}

bool UISlotHuGoPayTable::createUI() {
    if (!UIArtPayTable::createUI()) {
        return false;
    }
    // Its ranges are read like every table's, though nothing on the pages comes from them.
    setSlotMachineID(kMachineId);
    if (Widget* buttons = widgets::seek(getRoot(), "Button")) {
        for (const char* art : {"Button_02", "Button_03"}) {
            if (Widget* button = widgets::seek(buttons, art)) {
                button->setTouchEnabled(false);
            }
        }
    }
    if (Widget* first = page(1)) {
        for (int i = 1; i <= kPanels; ++i) {
            char name[16];
            std::snprintf(name, sizeof name, "Panel_%02d", i);
            if (Widget* panel = widgets::seek(first, name)) {
                panel->setAnchorPoint(engine::Vec2(0, 0));
            }
        }
    }
    return true;
}
