/*
 * Builds an editable grid of symbols for one slot machine and sends it as a cheat request.
 * updateUI finds the open machine, and initWithSlotID loads its layout, reads bet, lines and
 * symbol range from the tables, creates the cells and binds the buttons last. Touch handlers then
 * change cellSymbols and redraw through showSymbol; the two spin buttons send that grid with bet
 * and line count. cellSymbols and cellWidgets must keep the same shape, because handlers index
 * both with one reel and row.
 */
#include "slot/dev/ui_slot_debugger.h"

#include <cstdio>
#include <functional>
#include <string>

#include "core/net/request_builders.h"
#include "core/player/player.h"
#include "core/tables/external_table.h"
#include "core/util/game_utils.h"
#include "engine/base/random.h"
#include "engine/platform/file_utils.h"
#include "engine/renderer/sprite_frame_cache.h"
#include "engine/ui/layout.h"
#include "engine/ui/layout_reader.h"
#include "engine/ui/list_view.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_helper.h"
#include "ui/framework/ui_controller.h"

using namespace engine;

namespace {

constexpr const char* kFallbackLayout = "GUI/UISlot_Debugger/Slot_Debugger0000.ExportJson";
constexpr const char* kCellLayout = "GUI/UISlot_Debugger/Slot_Symbol.ExportJson";

// Callers pass the name with TextureResType::PLIST, so it names a sprite frame and not a loose
// picture file.
std::string pictureOf(const SymbolInfoData& symbol) { return symbol.Image + ".png"; }

// Acts at the end of a touch only.
void onRelease(ui::Widget* widget, std::function<void(ui::Widget*)> action) {
    widget->setTouchEnabled(true);
    // The listener belongs to the widget whose pointer it captures, and the action is copied in,
    // so callers may pass a temporary lambda.
    widget->addTouchEventListener([widget, action](Ref*, ui::Widget::TouchEventType type) {
        if (type == ui::Widget::TouchEventType::ENDED) {
            action(widget);
        }
    });
}

// A button's caption: its text child of the button's own name.
ui::Text* captionOf(ui::Widget* button, const std::string& name) {
    // Looks at direct children only. A child with the right name that is not a text is passed over
    // and the search goes on.
    for (Node* child : button->getChildren()) {
        if (child->getName() == name) {
            if (auto* text = dynamic_cast<ui::Text*>(child)) {
                return text;
            }
        }
    }
    return nullptr;
}

}  // namespace

// Null when no layout is loaded, when the layout lacks the button, or when the button has no
// matching text.
ui::Text* UISlotDebugger::getCaption(const std::string& button) const {
    ui::Widget* widget = rootLayout != nullptr ? ui::Helper::seekWidgetByName(rootLayout, button) : nullptr;
    return widget != nullptr ? captionOf(widget, button) : nullptr;
}

UISlotDebugger* UISlotDebugger::create() { return createWith<UISlotDebugger>(); }

UISlotDebugger::UISlotDebugger() {
    _layerKind = UILAYER_FULL_SCREEN_TOP;
    _enterActionType = UIENTER_NONE;
    _exitActionType = UIEXIT_HIDE;
    _keepCached = false;
}

// Everything cleared here points into the layout, so it has to go together with it. The machine
// id, bet and pen stay as they are.
void UISlotDebugger::forgetLayout() {
    if (rootLayout != nullptr) {
        rootLayout->removeFromParent();
    }
    rootLayout = nullptr;
    // The cells and the pen list went with the layout.
    cellSymbols.clear();
    cellWidgets.clear();
    penList = nullptr;
    currentPen = nullptr;
}

void UISlotDebugger::destroyUI() { forgetLayout(); }

// The open machine's id is its tag less the base, so a tag of base + 5 builds machine 5.
void UISlotDebugger::updateUI() {
    initWithSlotID(static_cast<int>(UIController::getInstance()->getCurrentSlotMachineTag()) -
                   EUITAG_SLOT_MACHINE_BASE);
}

bool UISlotDebugger::showSymbol(ui::Layout* cell, int symbolId) {
    const SymbolInfoData* symbol = ExternalTable<SymbolInfoData>::getRecordByID(symbolId);
    if (symbol == nullptr) {
        return false;
    }
    cell->setBackGroundImage(pictureOf(*symbol), ui::Widget::TextureResType::PLIST);
    // The text is optional: a cell layout without an "ID" text still gets its picture, and the
    // call still counts as shown.
    if (auto* id = dynamic_cast<ui::Text*>(ui::Helper::seekWidgetByName(cell, "ID"))) {
        id->setString(std::to_string(symbolId));
    }
    return true;
}

void UISlotDebugger::initWithSlotID(int id) {
    if (id == machineId) {
        return;
    }
    // Recorded before any step that can stop the build, so a build that ends early is not started
    // again by another call with the same id.
    machineId = id;
    forgetLayout();

    char file[64];
    // The precision pads the id with zeros to four digits, so machine 5 looks for
    // Slot_Debugger0005. Even the longest int makes 55 characters, which fits the buffer.
    std::snprintf(file, sizeof(file), "GUI/UISlot_Debugger/Slot_Debugger%.4d.ExportJson", id);
    const std::string layoutFile = FileUtils::getInstance()->isFileExist(file) ? file : kFallbackLayout;
    rootLayout = ui::GUIReader::getInstance()->widgetFromJsonFile(layoutFile);
    // Without a main node the layout cannot be attached, so the pointer is reset and getCaption
    // and getRootLayout report no layout.
    if (rootLayout == nullptr || !_mainNode) {
        rootLayout = nullptr;
        return;
    }
    _mainNode->addChild(rootLayout);
    setTraversalCascadeOpacityEnabled(_mainNode.get(), true);
    ui::Widget* view = ui::Helper::seekWidgetByName(rootLayout, "View");

    const SlotMachineData* machine = ExternalTable<SlotMachineData>::getRecordByID(id);
    if (machine == nullptr) {
        return;
    }
    // A machine with fixed bets uses the last row of its range. If that row is missing, bet keeps
    // its earlier value; machines without fixed bets take the player's threshold.
    if (machine->FixedBetIDEnd != 0) {
        if (const FixedBetData* fixed = ExternalTable<FixedBetData>::getRecordByID(machine->FixedBetIDEnd)) {
            bet = fixed->Bet;
        }
    } else {
        bet = Player::getInstance()->getBetThreshold();
    }
    lineCount = machine->PayLineIDEnd - machine->PayLineIDStart + 1;
    firstSymbolId = machine->SymbolIDStart;
    lastSymbolId = machine->SymbolIDEnd;

    // Counts only the reels that have a row, and names the column widgets. If reels 11 to 13 lack
    // 12, then 13 takes Reel_2 and becomes the second list in cellSymbols.
    int column = 0;
    for (int reelId = machine->ReelIDStart; reelId <= machine->ReelIDEnd; ++reelId) {
        const ReelData* reel = ExternalTable<ReelData>::getRecordByID(reelId);
        if (reel == nullptr) {
            continue;  // no gap in the column names
        }
        ++column;
        // A column drawn in the layout is used as it is; otherwise one is made, a cell wide and as
        // high as the reel's rows, and added to the list view.
        ui::Widget* columnWidget =
            view != nullptr ? ui::Helper::seekWidgetByName(view, "Reel_" + std::to_string(column)) : nullptr;
        if (columnWidget == nullptr) {
            ui::Layout* made = ui::Layout::create();
            made->setContentSize(Size(kCellSize, reel->RowCount * kCellSize));
            if (auto* list = dynamic_cast<ui::ListView*>(view)) {
                list->pushBackCustomItem(made);
            }
            columnWidget = made;
        }
        std::vector<int> symbols;
        std::vector<ui::Layout*> cells;
        for (int row = 0; row < reel->RowCount; ++row) {
            auto* cell = dynamic_cast<ui::Layout*>(ui::GUIReader::getInstance()->widgetFromJsonFile(kCellLayout));
            if (cell == nullptr) {
                return;
            }
            // Positions count upwards from the bottom, while row 0 is the top one. With three rows
            // the cells sit at 300, 150 and 0.
            cell->setPosition(Vec2(0.0f, static_cast<float>(reel->RowCount - row - 1) * kCellSize));
            columnWidget->addChild(cell);
            onRelease(cell, [this](ui::Widget* touched) { onTouchSymbol(touched); });
            if (!showSymbol(cell, firstSymbolId)) {
                // No first symbol: the build stops with this column unrecorded and no button bound.
                return;
            }
            symbols.push_back(firstSymbolId);
            cells.push_back(cell);
        }
        // Both lists grow together and only once the whole column stands, so a reel and row found
        // in one is valid in the other.
        cellSymbols.push_back(symbols);
        cellWidgets.push_back(cells);
    }
    bindButtons();
}

// Needs the layout and the symbol range, so initWithSlotID calls it after setting both. A button
// the layout lacks is skipped, and a null label leaves the caption as the layout has it.
void UISlotDebugger::bindButtons() {
    const struct {
        const char* name;
        const char* label;
        void (UISlotDebugger::*handler)();
    } buttons[] = {
        {"SPIN", "SPIN", &UISlotDebugger::onTouchSpin},
        {"CLOSE", "CLOSE", &UISlotDebugger::onTouchExit},
        {"PEN", "PEN", &UISlotDebugger::onTouchSwitchMode},
        {"CURRENT_PEN", nullptr, &UISlotDebugger::onTouchCurrentPen},
        {"RANDOM", "RandomNormal", &UISlotDebugger::onTouchRandomNormal},
        {"SPINCLOSE", "SpinClose", &UISlotDebugger::onTouchSpinAndClose},
    };
    for (const auto& button : buttons) {
        ui::Widget* widget = ui::Helper::seekWidgetByName(rootLayout, button.name);
        if (widget == nullptr) {
            continue;
        }
        if (button.label != nullptr) {
            if (ui::Text* label = captionOf(widget, button.name)) {
                label->setString(button.label);
            }
        }
        // Copied out because the button array is local and gone by the time a touch arrives.
        auto handler = button.handler;
        onRelease(widget, [this, handler](ui::Widget*) { (this->*handler)(); });
    }
    currentPen = dynamic_cast<ui::Layout*>(ui::Helper::seekWidgetByName(rootLayout, "CURRENT_PEN"));
    // Painting is the mode after every completed build, though the field itself starts at 0.
    // onTouchSwitchMode needs the pen list, so without one the mode stays 1.
    penMode = 1;
    penList = dynamic_cast<ui::ListView*>(ui::Helper::seekWidgetByName(rootLayout, "PENLIST"));
    if (penList == nullptr) {
        return;
    }
    penList->setTouchEnabled(true);
    penList->setBounceEnabled(true);
    for (int id = firstSymbolId; id <= lastSymbolId; ++id) {
        const SymbolInfoData* symbol = ExternalTable<SymbolInfoData>::getRecordByID(id);
        if (symbol == nullptr) {
            continue;
        }
        ui::Layout* entry = ui::Layout::create();
        // The tag carries the symbol id to onTouchPen, which has nothing else to tell the entries
        // apart.
        entry->setTag(id);
        entry->setBackGroundImage(pictureOf(*symbol), ui::Widget::TextureResType::PLIST);
        // The size is taken from the picture, so the picture has to be set first.
        entry->setContentSize(entry->getBackGroundImageTextureSize());
        entry->setScale(1.0f);
        onRelease(entry, [this](ui::Widget* touched) { onTouchPen(touched); });
        penList->pushBackCustomItem(entry);
    }
}

void UISlotDebugger::onTouchExit() { closeUI(); }

void UISlotDebugger::onTouchSwitchMode() {
    if (penList == nullptr) {
        return;
    }
    // The mode follows the list's visibility: hiding the pens switches to stepping, showing them
    // switches back to painting.
    const bool visible = !penList->isVisible();
    penList->setVisible(visible);
    if (currentPen != nullptr) {
        currentPen->setVisible(visible);
    }
    penMode = visible ? 1 : 0;
}

void UISlotDebugger::onTouchPen(ui::Widget* entry) {
    // The pen changes even when its picture cannot be shown, as the grid handlers read only the
    // id.
    pen = entry->getTag();
    const SymbolInfoData* symbol = ExternalTable<SymbolInfoData>::getRecordByID(pen);
    if (symbol != nullptr && currentPen != nullptr) {
        currentPen->setBackGroundImage(pictureOf(*symbol), ui::Widget::TextureResType::PLIST);
    }
}

void UISlotDebugger::onTouchSymbol(ui::Widget* touched) {
    for (std::size_t reel = 0; reel < cellWidgets.size(); ++reel) {
        for (std::size_t row = 0; row < cellWidgets[reel].size(); ++row) {
            if (cellWidgets[reel][row] != touched) {
                continue;
            }
            // A reference, so both branches below write straight into the grid that is sent.
            int& symbol = cellSymbols[reel][row];
            if (penMode == 0) {
                ++symbol;
                // Wraps at the end of the range: with symbols 10 to 14, 14 steps to 15 and becomes
                // 10. The lower test catches a cell painted with an id below the range, such as 0,
                // which steps to 1 and also becomes 10.
                if (symbol > lastSymbolId || symbol < firstSymbolId) {
                    symbol = firstSymbolId;
                }
            } else {
                symbol = pen;
            }
            // An id without a symbol row is held but not shown.
            showSymbol(cellWidgets[reel][row], symbol);
            return;
        }
    }
    // A cell of a column that was never recorded: nothing to change.
}

void UISlotDebugger::onTouchCurrentPen() {
    // Filling the grid asks for a pen with a symbol row, so touching this before a valid pen is
    // chosen changes nothing. Painting a single cell has no such test.
    if (ExternalTable<SymbolInfoData>::getRecordByID(pen) == nullptr) {
        return;
    }
    for (std::size_t reel = 0; reel < cellWidgets.size(); ++reel) {
        for (std::size_t row = 0; row < cellWidgets[reel].size(); ++row) {
            cellSymbols[reel][row] = pen;
            showSymbol(cellWidgets[reel][row], pen);
        }
    }
}

void UISlotDebugger::onTouchRandomNormal() {
    // Collecting the ids first leaves out gaps in the range and symbols of other types, so each
    // draw gives a usable symbol.
    std::vector<int> normal;
    for (int id = firstSymbolId; id <= lastSymbolId; ++id) {
        const SymbolInfoData* symbol = ExternalTable<SymbolInfoData>::getRecordByID(id);
        if (symbol != nullptr && symbol->Type == SymbolInfoData::Normal) {
            normal.push_back(id);
        }
    }
    // With no candidates the upper bound below would be -1, so the grid is left unchanged.
    if (normal.empty()) {
        return;
    }
    for (std::size_t reel = 0; reel < cellWidgets.size(); ++reel) {
        for (std::size_t row = 0; row < cellWidgets[reel].size(); ++row) {
            // Each cell draws on its own, so a symbol may come up several times in one column.
            const int pick = normal[static_cast<std::size_t>(
                random::randomInt(0, static_cast<int>(normal.size()) - 1))];
            cellSymbols[reel][row] = pick;
            showSymbol(cellWidgets[reel][row], pick);
        }
    }
}

// Sends the grid as it stands and leaves the panel open, so it can be changed and sent again.
void UISlotDebugger::onTouchSpin() { RequestCheatCodes(bet, lineCount, cellSymbols); }

void UISlotDebugger::onTouchSpinAndClose() {
    // The request comes before closing because destroyUI clears cellSymbols.
    RequestCheatCodes(bet, lineCount, cellSymbols);
    closeUI();
}
