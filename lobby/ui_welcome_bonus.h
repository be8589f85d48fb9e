#pragma once

#include "lobby/ui_click_reward_window.h"

// The welcome bonus (UI tag 30): a new player's free coins, claimed through click event 4 from
// the button or a tap anywhere on the window. The back key is ignored while it is open, so only
// the claim's reply closes it.
class UIWelcomeBonus : public UIClickRewardWindow {
public:
    static constexpr const char* kLayoutFile = "GUI/SharedUI/WelcomeBonus.ExportJson";
    static constexpr int kClickEvent = 4;

    static UIWelcomeBonus* create();
    UIWelcomeBonus();

    // Claims the bonus; a touch while a claim waits sends nothing.
    void touchPlayNow() { claim(); }
};
