#pragma once

#include "ui/framework/ui_basic_unit.h"
#include "ui/framework/unlock_slot_protocol.h"

namespace engine {
namespace ui {
class Widget;
}  // namespace ui
}  // namespace engine

// The new-machine notice (UI tag 28): a level-up has unlocked a machine; its poster picture, and
// play now (back to the lobby, where it can be chosen) or later.
class UIUnlockSlotMachine : public UIBasicUnit, public UnlockSlotMachineProtocol {
public:
    static constexpr const char* kLayoutFile = "GUI/UILevelup/UnlockMachine.ExportJson";

    static UIUnlockSlotMachine* create();
    UIUnlockSlotMachine();
    ~UIUnlockSlotMachine() override = default;

    bool createUI() override;
    void destroyUI() override;
    void notifyCloseUI() override {}
    void updateUI() override;
    void Update(float) override {}

    void setUnlockSlotMachineID(int machineId) override { _machineId = machineId; }
    int getUnlockSlotMachineID() const { return _machineId; }
    // The first lobby poster row (ascending id) of the machine; the holder is left as it was without one.
    void setSlotMachineIcon(int machineId);

    engine::ui::Widget* getRoot() const { return _root; }
    engine::ui::Widget* getIconHolder() const { return _icon; }

private:
    engine::ui::Widget* _root = nullptr;
    engine::ui::Widget* _icon = nullptr;
    int _machineId = 0;
};
