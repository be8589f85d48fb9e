#pragma once

#include <string>

#include "lobby/click_reward.h"
#include "ui/framework/ui_basic_unit.h"

namespace engine {
namespace ui {
class Widget;
}  // namespace ui
}  // namespace engine

// The Facebook-login bonus (UI tag 31): claimed through click event 5 from the collect button or
// the window's layer; it has no exit button and fades out when the claim's reply closes it.
class UIFBLoginBonus : public UIBasicUnit {
public:
    static constexpr const char* kLayoutFile = "GUI/SharedUI/FBLoginBonus.ExportJson";
    static constexpr int kClickEvent = 5;

    static UIFBLoginBonus* create();
    UIFBLoginBonus();

    bool createUI() override;
    void destroyUI() override {}
    void notifyCloseUI() override {}
    void updateUI() override {}
    void onDispatchResponse(const std::string& command, const std::string& body) override;

    // Claims the bonus; a touch while a claim waits sends nothing.
    void touchCollectBtn();

    bool isClaimPending() const { return _reward.isPending(); }
    engine::ui::Widget* getRoot() const { return _root; }

private:
    engine::ui::Widget* _root = nullptr;
    engine::ui::Widget* _collect = nullptr;
    ClickReward _reward;
};
