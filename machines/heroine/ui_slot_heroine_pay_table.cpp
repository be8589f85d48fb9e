/*
 * Fills two pages of the machine's pay table with symbol pictures read from the data tables.
 * createUI builds the base window, settles the machine id and blanks pages 3 and 4; updateUI then
 * runs the same two fills again from the tables. symbolPictures walks the machine's pay rows and a
 * filter given by the page picks from them, and fillPanels puts the result on the numbered panels.
 */
#include <cstdio>
#include <string>
#include <vector>

#include "core/tables/external_table.h"
#include "core/tables/slot_records.h"
#include "engine/ui/layout.h"
#include "engine/ui/ui_helper.h"
#include "machines/heroine/ui_slot_heroine_windows.h"
#include "ui/framework/widget_helpers.h"

using engine::ui::Widget;

namespace {

// Pads to two digits, so 3 gives "Panel_03", the form the panels are looked up by.
std::string panelName(int n) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "Panel_%02d", n);
    return buffer;
}

// The panels of a page, hidden; then one shown per picture, in order, while there is room.
void fillPanels(Widget* page, int panels, const std::vector<std::string>& pictures) {
    if (page == nullptr) {
        return;
    }
    for (int n = 1; n <= panels; ++n) {
        auto* panel = dynamic_cast<engine::ui::Layout*>(engine::ui::Helper::seekWidgetByName(page, panelName(n)));
        if (panel == nullptr) {
            continue;
        }
        // With 3 pictures and 8 panels, panels 1 to 3 show and 4 to 8 hide; pictures beyond the
        // last panel are dropped. A panel that is not found uses up its picture, and the later
        // ones do not move up.
        const bool used = n <= static_cast<int>(pictures.size());
        panel->setVisible(used);
        if (used) {
            panel->setBackGroundImage(pictures[static_cast<std::size_t>(n - 1)], engine::ui::TextureResType::PLIST);
        }
    }
}

template <class Take>
std::vector<std::string> symbolPictures(int machineId, Take take) {
    std::vector<std::string> pictures;
    const SlotMachineData* machine = ExternalTable<SlotMachineData>::getRecordByID(machineId);
    if (machine == nullptr) {
        return pictures;
    }
    // Both ends belong to the range, and ids without a row are passed over.
    for (int id = machine->GameSymbolIDStart; id <= machine->GameSymbolIDEnd; ++id) {
        const GameSymbolData* row = ExternalTable<GameSymbolData>::getRecordByID(id);
        if (row == nullptr) {
            continue;
        }
        const SymbolInfoData* symbol = ExternalTable<SymbolInfoData>::getRecordByID(row->SymbolID);
        if (symbol != nullptr && take(*row, *symbol)) {
            pictures.push_back(symbol->Image + ".png");
        }
    }
    return pictures;
}

}  // namespace

bool UISlotHeroinePayTable::createUI() {
    if (!UIArtPayTable::createUI()) {
        return false;
    }
    // An id set earlier wins; 15 is the fallback, needed because symbolPictures finds no machine
    // without a valid id.
    if (getMachineId() == 0) {
        setSlotMachineID(15);
    }
    fillPanels(page(3), kPage3Panels, {});
    fillPanels(page(4), kPage4Panels, {});
    return true;
}

void UISlotHeroinePayTable::updateUI() {
    UIArtPayTable::updateUI();
    setPage3();
    setPage4();
}

void UISlotHeroinePayTable::setPage3() {
    fillPanels(page(3), kPage3Panels,
               symbolPictures(getMachineId(), [](const GameSymbolData&, const SymbolInfoData& symbol) {
                   return symbol.Type == SymbolInfoData::Normal;
               }));
}

void UISlotHeroinePayTable::setPage4() {
    fillPanels(page(4), kPage4Panels, symbolPictures(getMachineId(), [](const GameSymbolData& row, const SymbolInfoData&) {
                   return row.RowKind == 1 && row.OverallMultiple != 0;
               }));
}
