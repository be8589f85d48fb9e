#pragma once

#include <string>

#include "lobby/click_reward.h"
#include "ui/framework/ui_basic_unit.h"

namespace engine {
namespace ui {
class Widget;
}  // namespace ui
}  // namespace engine

// The welcome bonus (UI tag 30): a new player's free coins, claimed through click event 4 from
// the button or a tap anywhere on the window. The back key is ignored while it is open, so only
// the claim's reply closes it.
class UIWelcomeBonus : public UIBasicUnit {
public:
    static constexpr const char* kLayoutFile = "GUI/SharedUI/WelcomeBonus.ExportJson";
    static constexpr int kClickEvent = 4;

    static UIWelcomeBonus* create();
    UIWelcomeBonus();

    bool createUI() override;
    void destroyUI() override {}
    void notifyCloseUI() override {}
    void updateUI() override {}
    void onDispatchResponse(const std::string& command, const std::string& body) override;

    // Claims the bonus; a touch while a claim waits sends nothing.
    void touchPlayNow();

    bool isClaimPending() const { return _reward.isPending(); }
    engine::ui::Widget* getRoot() const { return _root; }

private:
    engine::ui::Widget* _root = nullptr;
    engine::ui::Widget* _playNow = nullptr;
    ClickReward _reward;
};
