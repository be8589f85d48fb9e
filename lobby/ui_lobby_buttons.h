#pragma once

#include <cstdint>
#include <string>

#include "engine/base/types.h"
#include "ui/framework/ui_basic_unit.h"

namespace engine {
namespace ui {
class ActionObject;
class Button;
class LoadingBar;
class TextBMFont;
class Widget;
}  // namespace ui
}  // namespace engine

// The button bar under the lobby and the VIP rooms (UI tag 4): the timed lobby bonus with its
// countdown, the bar of collections towards the mega bonus, the VIP-boost window, and the
// shortcuts to events, gifts, friends, leader boards, the bag and the tournament offer.
class UILobbyButtons : public UIBasicUnit {
public:
    static constexpr const char* kLayoutFile = "GUI/UILobby/UIlobby_Buttons.ExportJson";
    static constexpr int kZOrder = 2;
    static constexpr int kBonusTimesCounter = 401;
    static constexpr int kBonusTimer = 200;
    // The collect animation's sequence on the coin image.
    static constexpr int kCollectActionTag = 0x4201;

    static UILobbyButtons* create();
    UILobbyButtons();
    ~UILobbyButtons() override;

    void destroyUI() override {}
    void notifyCloseUI() override {}
    void updateUI() override;
    void onDispatchResponse(const std::string& command, const std::string& body) override;
    bool createUI() override;
    void Update(float) override {}
    void UpdatePerSecond(float dt) override;
    void playEnterUIAction() override;

    // The ready group when the bonus is due, else the cooldown group with the time left.
    void refreshCountdown();
    void updateButtonState();
    void setBonusTimesBar();
    void touchCooldown();
    void hideInfoWindows();
    void playCollectBonusAnimation();

    bool isCollectAnimationRunning() const { return _collectRunning; }
    int64_t getLastReward() const { return _lastReward; }
    engine::ui::Widget* getRoot() const { return _root; }

    // "%d:%.2d:%.2d" of a number of seconds; hours are neither padded nor limited.
    static std::string formatCountdown(int64_t seconds);

private:
    void bindBonusButtons(engine::ui::Widget* group, bool ready);
    void bindShortcuts(engine::ui::Widget* down);

    engine::ui::Widget* _root = nullptr;
    engine::ui::Widget* _readyGroup = nullptr;
    engine::ui::Button* _readyUp = nullptr;
    engine::ui::Button* _readyDown = nullptr;
    engine::ui::Widget* _cooldownGroup = nullptr;
    engine::ui::Button* _cooldownUp = nullptr;
    engine::ui::Button* _cooldownDown = nullptr;
    engine::ui::TextBMFont* _countdown = nullptr;
    engine::ui::Widget* _coin = nullptr;
    engine::ui::Widget* _coinLight1 = nullptr;
    engine::ui::Widget* _coinLight2 = nullptr;
    engine::ui::LoadingBar* _timesBar = nullptr;
    engine::ui::Widget* _infoWindowLow = nullptr;   // VIP 1 and below
    engine::ui::Widget* _infoWindowHigh = nullptr;  // above VIP 1
    engine::ui::Widget* _vipBoostMark = nullptr;
    engine::ui::ActionObject* _enterAnimation = nullptr;
    engine::ui::ActionObject* _enterAnimation2 = nullptr;
    engine::ui::ActionObject* _coinLightAnimation = nullptr;
    engine::ui::ActionObject* _outAnimation = nullptr;
    engine::ui::Widget* _giftsDot = nullptr;
    engine::ui::Widget* _friendsDot = nullptr;
    engine::Vec2 _coinPosition;
    bool _collectRunning = false;
    bool _firstEntry = true;
    // Read as 64-bit: a large reward must not wrap.
    int64_t _lastReward = 0;
};
