#pragma once

#include <string>
#include <vector>

#include "ui/framework/ui_basic_unit.h"

namespace engine {
namespace ui {
class Layout;
class ListView;
class Text;
class Widget;
}  // namespace ui
}  // namespace engine

// The slot debugger (developer builds only): one cell per visible reel position of the open
// machine; a tester sets each cell's symbol (stepping, painting with a pen, or at random) and sends
// the grid with the reel assignment, so that the machine's next result shows exactly that grid.
// The reply goes to the machine like a spin's. A full screen over the top bar, not kept cached;
// built on every open for the open machine and kept while the machine stays the same.
class UISlotDebugger : public UIBasicUnit {
public:
    static UISlotDebugger* create();
    UISlotDebugger();

    // Builds the panel for a machine (a no-op for the machine already built). Signed: with no
    // machine open the id is -10000, and the fallback layout shows with nothing set up.
    void initWithSlotID(int machineId);

    void destroyUI() override;
    void updateUI() override;
    bool createUI() override { return true; }

    // ---- what the panel holds, for the tests ----
    int getMachineId() const { return machineId; }
    const std::vector<std::vector<int>>& getCellSymbols() const { return cellSymbols; }
    const std::vector<std::vector<engine::ui::Layout*>>& getCellWidgets() const { return cellWidgets; }
    engine::ui::Widget* getRootLayout() const { return rootLayout; }
    int getBet() const { return bet; }
    int getLineCount() const { return lineCount; }
    int getPenMode() const { return penMode; }
    int getPen() const { return pen; }
    // The text child of a button, named as the button.
    engine::ui::Text* getCaption(const std::string& button) const;

    static constexpr float kCellSize = 150.0f;

private:
    void onTouchExit();
    void onTouchSwitchMode();
    void onTouchPen(engine::ui::Widget* entry);
    void onTouchSymbol(engine::ui::Widget* cell);
    void onTouchCurrentPen();
    void onTouchRandomNormal();
    void onTouchSpin();
    void onTouchSpinAndClose();

    // Shows the symbol on a cell: its picture and its "ID" text; false (nothing changed) for an id
    // without a symbol row.
    static bool showSymbol(engine::ui::Layout* cell, int symbolId);
    void bindButtons();
    void forgetLayout();

    engine::ui::Widget* rootLayout = nullptr;
    int machineId = 0;
    std::vector<std::vector<int>> cellSymbols;
    std::vector<std::vector<engine::ui::Layout*>> cellWidgets;
    int firstSymbolId = 0;
    int lastSymbolId = 0;
    int bet = 5;
    int lineCount = 0;
    engine::ui::ListView* penList = nullptr;
    engine::ui::Layout* currentPen = nullptr;
    int penMode = 0;  // 1: a touched cell takes the pen; 0: it steps to the next symbol
    int pen = 0;      // the chosen pen's symbol id, 0 until one is chosen
};
