#pragma once

#include <cstdint>

#include "ui/framework/ui_basic_unit.h"

class CustomParticleSystemGroup;

namespace engine {
namespace ui {
class ActionObject;
class CheckBox;
class TextBMFont;
class Widget;
}  // namespace ui
}  // namespace engine

// The big, mega and ultra win: the amount counts up under a title that escalates with the level,
// coins burst in up to three waves and fireworks loop until the window closes. A Facebook player may
// share the win. It closes on OK, or by itself after `autoCloseDelay` (auto-spin).
//
// Machines fill it through queueBigWin() (slot/win_presentations.h).
class UIBigWin : public UIBasicUnit {
public:
    static UIBigWin* create();
    UIBigWin();
    ~UIBigWin() override;

    void destroyUI() override;
    void notifyOpenUI() override;
    void notifyCloseUI() override;
    void updateUI() override;
    bool createUI() override;
    void Update(float) override {}
    void playEnterUIAction() override;
    void playExitUIAction() override;

    // The machine's own win label, counted up with the window's amount; kept (retained) until the
    // window closes or another is set. Null forgets it.
    void setSlotWinText(engine::ui::TextBMFont* label);
    engine::ui::TextBMFont* getSlotWinText() const { return slotWinText; }

    // Written by the machine before queueing.
    uint64_t winCoin = 0;  // 0: nothing counts and the window never closes by itself
    int winLevel = 0;      // 1 big, 2 mega, 3 ultra
    float autoCloseDelay = 0.0f;
    bool shareDefault = false;

    // Tags of the sequences on the root: the closings (so OK cancels a pending auto-close) and the
    // titles.
    int closeActionTag = 1;
    int enterActionTag = 2;

    // The coin fountains in the order they start.
    CustomParticleSystemGroup* getFountain(int k) const { return k >= 0 && k < 3 ? _fountains[k] : nullptr; }

    static constexpr const char* kLayoutFile = "GUI/UIBigWin/UIBigWin.ExportJson";
    static constexpr int kSoundEffect = 10;
    static constexpr int kFireworkZOrder = 9;

private:
    void onTouchOK();
    void startTitles();
    void startFountains();
    void releaseSlotWinText();

    engine::ui::TextBMFont* slotWinText = nullptr;
    unsigned int effectPlayId = 0;
    bool _okTaken = false;  // OK acts once per opening

    engine::ui::Widget* _root = nullptr;
    engine::ui::Widget* _bigWin = nullptr;
    engine::ui::Widget* _megaWin = nullptr;
    engine::ui::Widget* _ultraWin = nullptr;
    engine::ui::TextBMFont* _winCount = nullptr;
    engine::ui::Widget* _shareLabel = nullptr;
    engine::ui::CheckBox* _shareBox = nullptr;
    engine::ui::Widget* _ok = nullptr;
    engine::ui::ActionObject* _bigAnim = nullptr;
    engine::ui::ActionObject* _bigLoop = nullptr;
    engine::ui::ActionObject* _megaAnim = nullptr;
    engine::ui::ActionObject* _megaLoop = nullptr;
    engine::ui::ActionObject* _ultraAnim = nullptr;
    engine::ui::ActionObject* _ultraLoop = nullptr;
    CustomParticleSystemGroup* _fountains[3] = {nullptr, nullptr, nullptr};
};
