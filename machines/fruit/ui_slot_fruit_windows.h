#pragma once

#include <cstdint>
#include <functional>

#include "machines/frames/art_pay_table.h"
#include "ui/framework/ui_basic_unit.h"

namespace engine {
namespace ui {
class Widget;
class TextBMFont;
class ActionObject;
}  // namespace ui
}  // namespace engine

// The Fruit machine's pop-up: a fever game starting (the bell or the cherry game), or the
// all-fruit overall win counting up. The machine writes the public settings and opens it; it
// closes after its delay or when tapped.
class UISlotFruitFeverGameStart : public UIBasicUnit {
public:
    enum EMode { MODE_FEVER_START = 0, MODE_FRUIT_OVERALL = 1 };
    static constexpr int kMachineId = 7;
    static constexpr int kCloseTag = 1;
    static constexpr int kOpenEffect = 5105;
    static constexpr float kCountSeconds = 3.0f;
    static constexpr int kBellGame = 1;
    static constexpr int kCherryGame = 2;
    static constexpr const char* kFile = "UISlot_DL_Machine0007_FruitMachine/UISlot_FruitMachine_Winnings.ExportJson";
    static constexpr const char* kLayout =
        "GUI/UISlot_DL_Machine0007_FruitMachine/UISlot_FruitMachine_Winnings.ExportJson";

    static UISlotFruitFeverGameStart* create() { return engine::createWith<UISlotFruitFeverGameStart>(); }
    UISlotFruitFeverGameStart();

    bool createUI() override;
    void destroyUI() override;
    void notifyOpenUI() override;
    void updateUI() override;
    void notifyCloseUI() override;

    void onTouchCloseUIListener();
    // Run once when the window next closes.
    void setCloseCallback(std::function<void()> callback) { _closeCallback = std::move(callback); }

    // ---- settings the machine writes ----
    int _mode = MODE_FRUIT_OVERALL;
    int _feverGameId = 0;
    float _delay = 0.0f;
    uint64_t _winAmount = 0;

    // ---- inspection ----
    engine::ui::Widget* getRoot() const { return _root; }
    engine::ui::Widget* getPanel(const char* name) const;
    engine::ui::TextBMFont* getMoneyText() const { return _money; }

private:
    void playTimeline(engine::ui::ActionObject* timeline);

    engine::ui::Widget* _root = nullptr;
    engine::ui::Widget* _bell = nullptr;
    engine::ui::Widget* _fruit = nullptr;
    engine::ui::Widget* _cherry = nullptr;
    engine::ui::TextBMFont* _money = nullptr;
    engine::ui::ActionObject* _bellLine = nullptr;
    engine::ui::ActionObject* _fruitLine = nullptr;
    engine::ui::ActionObject* _cherryLine = nullptr;
    std::function<void()> _closeCallback;
};

// The Fruit machine's pay table: five pages of art, pages 3 to 5 with texts of the string table.
class UISlotFruitPayTable : public UIArtPayTable {
public:
    static constexpr const char* kLayout =
        "GUI/UISlot_DL_Machine0007_FruitMachine/UISlot_FruitMachine_Paytable.ExportJson";
    static constexpr int kPages = 5;

    static PayTablePagerNames pagerNames() {
        PayTablePagerNames names;
        names.pageFormat = "Page_%d";
        return names;
    }
    static UISlotFruitPayTable* create() { return engine::createWith<UISlotFruitPayTable>(); }
    UISlotFruitPayTable();

    bool createUI() override;
};
