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

// The jackpot: the amount counts up over 5 s in a framed title, lights loop round it, coins burst
// in two waves and a firework show repeats until OK. A Facebook player may share it.
//
// Machines fill it through queueJackpot() (slot/win_presentations.h).
class UIJackpot : public UIBasicUnit {
public:
    static UIJackpot* create();
    UIJackpot();

    void destroyUI() override;
    void notifyOpenUI() override;
    void notifyCloseUI() override;
    void updateUI() override;
    bool createUI() override;
    void Update(float) override {}
    void playEnterUIAction() override;
    void playExitUIAction() override;

    // Written by the machine before queueing.
    uint64_t jackpotCoin = 0;     // 0: nothing counts
    float autoCloseDelay = 0.0f;  // no machine sets one
    int closeActionTag = 1;

    // The coin fountains in the order they start.
    CustomParticleSystemGroup* getFountain(int k) const { return k >= 0 && k < 2 ? _fountains[k] : nullptr; }

    static constexpr const char* kLayoutFile = "GUI/UIJackpot/UIJackpot.ExportJson";
    static constexpr float kCountTime = 5.0f;
    static constexpr int kSoundEffect = 10;
    static constexpr int kFireworkZOrder = 15;

private:
    void onTouchOK();

    unsigned int effectPlayId = 0;
    bool _okTaken = false;  // OK acts once per opening

    engine::ui::Widget* _root = nullptr;
    engine::ui::TextBMFont* _moneyCount = nullptr;
    engine::ui::Widget* _shareLabel = nullptr;
    engine::ui::CheckBox* _shareBox = nullptr;
    engine::ui::Widget* _ok = nullptr;
    engine::ui::ActionObject* _jackpotAnim = nullptr;
    engine::ui::ActionObject* _lightLoop = nullptr;
    engine::ui::ActionObject* _glightLoop = nullptr;
    CustomParticleSystemGroup* _fountains[2] = {nullptr, nullptr};
};
