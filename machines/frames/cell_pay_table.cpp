/*
 * Fills a three-page pay table from the game's tables instead of leaving all its figures to the
 * art. UICellPayTable::createUI lets the base class load the layout and bind the pager, then
 * fillCellPayTablePage writes symbols, pays and multipliers into page one, and finally the texts
 * listed in the look go onto each page. Widgets are found by name, and the numbers in those names
 * come from counters that advance as rows are met in id order.
 */
#include "machines/frames/cell_pay_table.h"

#include <cstdio>
#include <string>
#include <utility>

#include "core/tables/external_table.h"
#include "core/tables/slot_records.h"
#include "core/tables/string_table.h"
#include "engine/scene/sprite.h"
#include "engine/ui/text.h"
#include "engine/ui/text_bmfont.h"
#include "engine/ui/widget.h"
#include "ui/framework/widget_helpers.h"

using engine::ui::Widget;
using widgets::seek;

namespace {

constexpr int kNormal = 1;
constexpr int kSpecial = 6;
constexpr int kFullScreenClass = 1;
constexpr int kEntryClass = 4;
constexpr int kSpecialSlots = 8;
constexpr int kPayRows = 3;

// Takes either label type; a null or other widget matches neither cast and is ignored, so callers
// need not check what seek returned. The outline applies to plain Text only.
void setText(Widget* widget, const std::string& text, bool outline = false) {
    if (auto* bmf = dynamic_cast<engine::ui::TextBMFont*>(widget)) {
        bmf->setString(text);
    } else if (auto* plain = dynamic_cast<engine::ui::Text*>(widget)) {
        plain->setString(text);
        if (outline) {
            plain->enableOutline(engine::Color4B(0, 0, 0, 255), 1);
        }
    }
}

std::string times(int value) { return "X" + std::to_string(value); }

// Adds a child without removing earlier ones, so filling the same page twice would stack the
// pictures.
void addPicture(Widget* holder, const std::string& image) {
    if (holder == nullptr) {
        return;
    }
    if (engine::Sprite* picture = engine::Sprite::createWithSpriteFrameName(image + ".png")) {
        picture->setAnchorPoint(engine::Vec2(0.0f, 0.0f));
        holder->addChild(picture);
    }
}

// A missing row counts as 0, which the board shows as "X0".
int chancesOf(int gameId) {
    const MaTsaiGameData* row = ExternalTable<MaTsaiGameData>::getRecordByID(gameId);
    return row != nullptr ? row->ChanceCount : 0;
}

// Ids are tried in ascending order and the first match wins, so later rows for the same symbol do
// not affect the panel. Gaps in the id range are skipped.
const GameSymbolData* firstPayRow(const SlotMachineData& machine, int symbolId) {
    for (int id = machine.GameSymbolIDStart; id <= machine.GameSymbolIDEnd; ++id) {
        const GameSymbolData* row = ExternalTable<GameSymbolData>::getRecordByID(id);
        if (row != nullptr && row->SymbolID == symbolId) {
            return row;
        }
    }
    return nullptr;
}

}  // namespace

void fillCellPayTablePage(Widget* page, int machineId, const CellPayTableTexts& texts) {
    const SlotMachineData* machine = ExternalTable<SlotMachineData>::getRecordByID(machineId);
    if (page == nullptr || machine == nullptr) {
        return;
    }
    // The normal symbols, one panel each in id order.
    int panel = 0;
    for (int id = machine->SymbolIDStart; id <= machine->SymbolIDEnd; ++id) {
        const SymbolInfoData* symbol = ExternalTable<SymbolInfoData>::getRecordByID(id);
        if (symbol == nullptr || symbol->Type != kNormal) {
            continue;
        }
        char name[32];
        // The number advances for each normal symbol even when its panel is missing, so later
        // symbols keep their places: the third normal symbol always belongs to Panel_03, whatever
        // its id.
        std::snprintf(name, sizeof name, "Panel_%02d", ++panel);
        Widget* holder = seek(page, name);
        if (holder == nullptr) {
            continue;
        }
        addPicture(holder, symbol->Image);
        holder->setAnchorPoint(engine::Vec2(0.0f, 0.0f));
        holder->setContentSize(engine::Size(1.0f, 1.0f));
        const GameSymbolData* pays = firstPayRow(*machine, id);
        if (pays == nullptr) {
            continue;  // the layout's texts stay
        }
        // Ordered to match the rows from the top: k = 1 writes "5" with Pay5, and k = 3 writes "3"
        // with Pay3.
        const int byCount[kPayRows] = {pays->Pay5, pays->Pay4, pays->Pay3};
        for (int k = 1; k <= kPayRows; ++k) {
            setText(seek(holder, "txt1_" + std::to_string(k)), std::to_string(6 - k));
            setText(seek(holder, "txt2_" + std::to_string(k)), std::to_string(byCount[k - 1]), true);
        }
    }

    // The special symbols among the first ids; the last one is the bonus symbol.
    Widget* board = seek(page, "board");
    widgets::show(board, true);
    int bonusSymbol = 0;
    Widget* centre = seek(page, "Panel_center");
    // Only the first eight ids are searched: a start of 100 covers 100 to 107. Each special symbol
    // found adds its picture to the centre, and the last one sets bonusSymbol.
    for (int id = machine->SymbolIDStart; id < machine->SymbolIDStart + kSpecialSlots; ++id) {
        const SymbolInfoData* symbol = ExternalTable<SymbolInfoData>::getRecordByID(id);
        if (symbol != nullptr && symbol->Type == kSpecial) {
            addPicture(centre, symbol->Image);
            bonusSymbol = id;
        }
    }
    for (int id = machine->GameSymbolIDStart; id <= machine->GameSymbolIDEnd; ++id) {
        const GameSymbolData* row = ExternalTable<GameSymbolData>::getRecordByID(id);
        if (row == nullptr) {
            continue;
        }
        if (row->RowKind == kEntryClass) {
            // In a row of this kind OverallMultiple and the Pay fields hold game ids, not pays;
            // each is looked up to show that game's chance count.
            setText(seek(board, "txt10"), times(chancesOf(row->OverallMultiple)));
            setText(seek(board, "txt11"), times(chancesOf(row->Pay5)));
            setText(seek(board, "txt14"), times(chancesOf(row->Pay4)));
            setText(seek(board, "txt15"), times(chancesOf(row->Pay3)));
        } else if (bonusSymbol != 0 && row->SymbolID == bonusSymbol) {
            setText(seek(board, "txt03"), times(row->OverallMultiple));
            setText(seek(board, "txt04"), times(row->Pay5));
        }
    }
    setText(seek(board, "txt05"), safeGetStringData(texts.bonus));
    setText(seek(board, "txt01"), safeGetStringData(texts.pays));
    setText(seek(board, "txt02"), "5");
    setText(seek(board, "txt06"), "4");
    setText(seek(board, "txt07"), "3");
    for (const char* name : {"txt08", "txt09", "txt12", "txt13"}) {
        setText(seek(board, name), safeGetStringData(texts.chances));
    }

    // The full-screen multipliers.
    Widget* content = seek(page, "board02_content");
    setText(seek(content, "txt_01"), safeGetStringData(texts.fullTitle));
    setText(seek(content, "txt_02"), safeGetStringData(texts.fullText));
    for (int i = 1; i <= 9; ++i) {
        setText(seek(content, "txt_top0" + std::to_string(i)), safeGetStringData(texts.pays));
    }
    // Each ComboType has its own counter, so the two sorts of row may be interleaved: types 0, 1,
    // 0 fill txt_top01_2, txt_full_01 and txt_top02_2. Other types use up no number.
    int top = 1;
    int full = 1;
    for (int id = machine->GameSymbolIDStart; id <= machine->GameSymbolIDEnd; ++id) {
        const GameSymbolData* row = ExternalTable<GameSymbolData>::getRecordByID(id);
        if (row == nullptr || row->RowKind != kFullScreenClass) {
            continue;
        }
        if (row->ComboType == 0) {
            setText(seek(content, "txt_top0" + std::to_string(top++) + "_2"), times(row->OverallMultiple));
        } else if (row->ComboType == 1) {
            setText(seek(content, "txt_full_0" + std::to_string(full++)), times(row->OverallMultiple));
        }
    }
}

namespace {

PayTablePagerNames cellPagerNames() {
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

}  // namespace

// The base is constructed before _look, so look.layout is read while look is still whole; only
// then is look moved into the member.
UICellPayTable::UICellPayTable(CellPayTableLook look)
    : UIArtPayTable(look.layout, 3, cellPagerNames()), _look(std::move(look)) {}

// The base must succeed first, because page() relies on the pager it binds. The figures are
// written here for _look.machineId, so opening with another id changes the stored ranges but not
// what the pages show.
bool UICellPayTable::createUI() {
    if (!UIArtPayTable::createUI()) {
        return false;
    }
    setSlotMachineID(_look.machineId);
    fillCellPayTablePage(page(1), _look.machineId, _look.texts);
    for (int number = 1; number <= 3; ++number) {
        Widget* shown = page(number);
        if (shown == nullptr) {
            continue;
        }
        // Pages count from 1 and pageTexts from 0, so page 3 reads entry 2. This runs after the
        // table fill, so a widget named here on page one ends up with this text.
        for (const auto& [name, stringId] : _look.pageTexts[static_cast<std::size_t>(number - 1)]) {
            setText(seek(shown, name), safeGetStringData(stringId));
        }
    }
    return true;
}
