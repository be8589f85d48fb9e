#pragma once

#include <cstdint>
#include <functional>

#include "machines/frames/line_slot_machine.h"
#include "ui/framework/ui_basic_unit.h"

namespace engine {
namespace ui {
class Widget;
class TextBMFont;
}  // namespace ui
}  // namespace engine

// What one machine's free-spin window differs in; the rest of the family is the same.
struct FreeSpinWindowLook {
    enum Kind { START, RESULT };
    Kind kind = START;
    const char* layout = "";
    int machineRow = 0;  // the SlotMachineData row whose music plays
    int openEffect = 0;  // played once on opening; 0 none
    // Result: the amount and the count sit in "text" (else directly under the root).
    bool textsInTextNode = true;
    // Result: the root swallows touches, so nothing under the window reacts.
    bool touchableRoot = true;
    // Result: the machine music comes back on closing even in the bonus-game state.
    bool musicInAnyState = false;
    // Result: the button that closes it.
    const char* resultCloser = "btn_closeui";
};

// The free-spin start window (the spins won or added, closes after its delay or on a touch) and
// the result window (counts up what the free spins paid, closes on its button or after its
// delay). Closing runs the machine's callback once.
class UIFreeSpinWindow : public UIBasicUnit, public FreeSpinWindowProtocol {
public:
    ~UIFreeSpinWindow() override;

    void destroyUI() override;
    void notifyOpenUI() override;
    void notifyCloseUI() override;
    void updateUI() override;
    bool createUI() override;
    void Update(float) override {}

    void setFreeSpinCount(int count) override { freeSpinCount = count; }
    void setFreeSpinResult(uint64_t coinSum, int totalCount) override {
        freeSpinWin = coinSum;
        freeSpinCount = totalCount;
    }
    void setAutoCloseDelay(float seconds) override { autoCloseDelay = seconds; }
    void setCloseCallback(std::function<void()> callback) override { closeCallback = std::move(callback); }

    const FreeSpinWindowLook& look() const { return _look; }
    engine::ui::Widget* getRoot() const { return _root; }

    std::function<void()> closeCallback;
    int freeSpinCount = 0;
    uint64_t freeSpinWin = 0;
    float autoCloseDelay = 0.0f;
    const int closeActionTag = 1;
    int machineRowId = 0;

    static constexpr float kCountUpTime = 2.0f;

protected:
    explicit UIFreeSpinWindow(const FreeSpinWindowLook& look);
    // Machine-specific shows: after the layout is read, once the window is filled, after the
    // callback ran on closing.
    virtual void onCreated() {}
    virtual void onFilled() {}
    virtual void onClosed() {}

private:
    void closeByPlayer();

    FreeSpinWindowLook _look;
    engine::ui::Widget* _root = nullptr;
    engine::ui::TextBMFont* _counter = nullptr;
    engine::ui::TextBMFont* _winMoney = nullptr;
};

// A machine's window: the family with its own look.
template <class Self>
class FreeSpinWindowOf : public UIFreeSpinWindow {
public:
    static Self* create() { return engine::createWith<Self>(); }

protected:
    explicit FreeSpinWindowOf(const FreeSpinWindowLook& look) : UIFreeSpinWindow(look) {}
};
