/*
 * Shows a fixed set of art pages: createUI loads the layout and binds the pager to it, and each
 * updateUI resets the pager. Opening by machine id first copies that machine's symbol ranges.
 */
#include "machines/frames/art_pay_table.h"

#include "core/tables/external_table.h"
#include "core/tables/slot_records.h"

UIArtPayTable::UIArtPayTable(std::string layout, int pageCount, PayTablePagerNames names)
    : _layout(std::move(layout)), _pageCount(pageCount), _names(std::move(names)) {
    _layerKind = UILAYER_POPUP;
    _enterActionType = UIENTER_POP;
    _exitActionType = UIEXIT_HIDE;
}

bool UIArtPayTable::openUI(int machineId) {
    setSlotMachineID(machineId);
    return UIBasicUnit::openUI();
}

void UIArtPayTable::setSlotMachineID(int machineId) {
    const SlotMachineData* row = ExternalTable<SlotMachineData>::getRecordByID(machineId);
    if (row == nullptr) {
        // An unknown id leaves _machineId unchanged too, so the id and its ranges always belong
        // together.
        return;
    }
    _machineId = machineId;
    _symbolFirstId = row->SymbolIDStart;
    _symbolLastId = row->SymbolIDEnd;
    _gameSymbolFirstId = row->GameSymbolIDStart;
    _gameSymbolLastId = row->GameSymbolIDEnd;
}

bool UIArtPayTable::createUI() {
    _root = loadLayoutUnderMainNode(_layout.c_str());
    if (_root == nullptr) {
        return false;
    }
    setUIZOrder(kUnitZOrder);
    _pager.bind(_root, _pageCount, [this] { touchBackToGame(); }, _names);
    return true;
}

void UIArtPayTable::updateUI() {
    // The pager is bound only after the layout loads, so without a root there is nothing to reset.
    if (_root != nullptr) {
        _pager.reset();
    }
}
