#pragma once

#include "lobby/ui_click_reward_window.h"

// The Facebook-login bonus (UI tag 31): claimed through click event 5 from the collect button or
// the window's layer; it has no exit button and fades out when the claim's reply closes it.
class UIFBLoginBonus : public UIClickRewardWindow {
public:
    static constexpr const char* kLayoutFile = "GUI/SharedUI/FBLoginBonus.ExportJson";
    static constexpr int kClickEvent = 5;

    static UIFBLoginBonus* create();
    UIFBLoginBonus();

    // Claims the bonus; a touch while a claim waits sends nothing.
    void touchCollectBtn() { claim(); }
};
