#pragma once

#include <string>
#include <utility>
#include <vector>

#include "lobby/click_reward.h"
#include "ui/framework/ui_basic_unit.h"

namespace engine {
namespace ui {
class Widget;
}  // namespace ui
}  // namespace engine

// What a bonus window that pays one click-event reward is made of: its layout, the event, the
// texts it fills, the claim button and the layer whose tap claims too, the timelines it plays.
struct ClickRewardLook {
    const char* layout = "";
    int clickEvent = 0;
    std::vector<std::pair<const char*, int>> texts;  // widget name, string id
    const char* button = "";
    const char* touchLayer = "";
    std::vector<const char*> timelines;
};

// A pop-up that claims its reward from the button or a tap anywhere on it; only the claim's reply
// closes it (the coin burst, then the close), and a touch while the claim waits sends nothing.
class UIClickRewardWindow : public UIBasicUnit {
public:
    bool createUI() override;
    void destroyUI() override {}
    void notifyCloseUI() override {}
    void updateUI() override {}
    void onDispatchResponse(const std::string& command, const std::string& body) override;

    bool isClaimPending() const { return _reward.isPending(); }
    engine::ui::Widget* getRoot() const { return _root; }

protected:
    explicit UIClickRewardWindow(ClickRewardLook look);
    void claim();

private:
    ClickRewardLook _look;
    engine::ui::Widget* _root = nullptr;
    engine::ui::Widget* _button = nullptr;
    ClickReward _reward;
};
