#include "machines/mahjong/ui_slot_mahjong_paytable.h"

#include <string>

#include "core/tables/string_table.h"
#include "engine/ui/text.h"
#include "engine/ui/text_bmfont.h"
#include "engine/ui/widget.h"
#include "machines/frames/cell_pay_table.h"
#include "ui/framework/widget_helpers.h"

using engine::ui::Widget;

namespace {

void setString(Widget* page, const char* name, int stringId) {
    Widget* widget = widgets::seek(page, name);
    const std::string text = safeGetStringData(stringId);
    if (auto* bmf = dynamic_cast<engine::ui::TextBMFont*>(widget)) {
        bmf->setString(text);
    } else if (auto* plain = dynamic_cast<engine::ui::Text*>(widget)) {
        plain->setString(text);
    }
}

}  // namespace

PayTablePagerNames UISlotMahjongPaytable::pagerNames() {
    PayTablePagerNames names;
    names.buttons = "Button";
    names.back = "Button";
    names.right = "Button_01";
    names.rightChain = "Button_02";
    names.left = "Button_03";
    names.leftChain = "Button_04";
    names.chainsTurn = true;
    return names;
}

UISlotMahjongPaytable::UISlotMahjongPaytable() : UIArtPayTable(kLayout, 3, pagerNames()) {}

bool UISlotMahjongPaytable::createUI() {
    if (!UIArtPayTable::createUI()) {
        return false;
    }
    setSlotMachineID(kMachineId);
    CellPayTableTexts texts;
    texts.fullTitle = 766;
    texts.fullText = 765;
    if (Widget* first = page(1)) {
        fillCellPayTablePage(first, kMachineId, texts);
        setString(first, "lbl_txt", 751);
        setString(first, "lbl_txt01", 10034);
    }
    if (Widget* rules = page(2)) {
        setString(rules, "txt_00", 10026);
        setString(rules, "txt_01", 10043);
        setString(rules, "txt_05", 10044);
    }
    if (Widget* rules = page(3)) {
        setString(rules, "Txt01", 10029);
        setString(rules, "Txt02", 10030);
        setString(rules, "Txt03", 10032);
        setString(rules, "Txt04", 10031);
        setString(rules, "Txt05", 10033);
    }
    return true;
}
