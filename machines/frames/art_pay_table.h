#pragma once

#include <string>

#include "slot/pay_table_pager.h"
#include "ui/framework/ui_basic_unit.h"

namespace engine {
namespace ui {
class Widget;
}
}  // namespace engine

// A pay table of pages of art: nothing is written into them, the pages only turn. A machine's own
// table gives its layout, page count and, where they differ, its widget names.
class UIArtPayTable : public UIBasicUnit {
public:
    static constexpr int kUnitZOrder = 3;

    UIArtPayTable(std::string layout, int pageCount, PayTablePagerNames names = PayTablePagerNames());

    void destroyUI() override {}  // the layout stays attached for the next opening
    bool createUI() override;
    void updateUI() override;

    // Opens the table of the machine (its room variants included).
    bool openUI(int machineId);
    using UIBasicUnit::openUI;
    // Copies the machine's id ranges from its SlotMachine row; without a row they stay as they were.
    void setSlotMachineID(int machineId);

    void touchBackToGame() { closeUI(); }
    void touchLeftButton() { _pager.turnLeft(); }
    void touchRightButton() { _pager.turnRight(); }

    int getMachineId() const { return _machineId; }
    int getCurrentPage() const { return _pager.currentPage(); }
    engine::ui::Widget* page(int number) const { return _pager.page(number); }
    engine::ui::Widget* getRoot() const { return _root; }
    int getSymbolFirstId() const { return _symbolFirstId; }
    int getSymbolLastId() const { return _symbolLastId; }

private:
    std::string _layout;
    int _pageCount;
    PayTablePagerNames _names;
    int _machineId = 0;
    int _symbolFirstId = 0;
    int _symbolLastId = 0;
    int _gameSymbolFirstId = 0;
    int _gameSymbolLastId = 0;
    engine::ui::Widget* _root = nullptr;
    PayTablePager _pager;
};
