/*
 * Hands the values of a spin reply to the result windows and queues them. Each queue function
 * finds its window by tag, overwrites what an earlier win left there, and calls openUILater last,
 * once the fields are complete. If the window is not found, nothing is queued. Auto-spin sets a
 * closing delay where the window takes one.
 */
#include "slot/win_presentations.h"

#include <cmath>

#include "core/player/player.h"
#include "slot/ui_big_win.h"
#include "slot/ui_five_of_a_kind.h"
#include "slot/ui_jackpot.h"
#include "slot/ui_level_up.h"
#include "ui/framework/ui_controller.h"

namespace {

constexpr float kFiveOfAKindAutoClose = 5.0f;
constexpr float kLevelUpAutoCollect = 5.0f;

// Null both when no controller has the tag and when it has another type, so callers need one
// check.
template <typename T>
T* unitOf(EUITAG tag) {
    return dynamic_cast<T*>(UIController::getInstance()->getController(tag));
}

}  // namespace

// Level 2 gives 8 + 1.5 = 9.5, floored to 9; for whole levels the result is 4 x level + 1.
float bigWinAutoCloseDelay(int level) { return std::floor(4.0f * static_cast<float>(level) + 1.5f); }

void queueBigWin(uint64_t winCoin, int winLevel, engine::ui::TextBMFont* machineWinLabel, bool autoSpin) {
    auto* window = unitOf<UIBigWin>(EUITAG_BIGWIN);
    if (window == nullptr) {
        return;
    }
    // The old label is detached before the values change, and the new one is attached only after
    // they are set.
    window->setSlotWinText(nullptr);
    window->winLevel = 0;
    window->winCoin = 0;
    window->autoCloseDelay = 0.0f;
    window->shareDefault = true;
    if (autoSpin) {
        window->autoCloseDelay = bigWinAutoCloseDelay(winLevel);
        window->shareDefault = false;
    }
    window->winLevel = winLevel;
    window->winCoin = winCoin;
    window->setSlotWinText(machineWinLabel);
    window->openUILater();
}

void queueFiveOfAKind(const std::string& machineFolder, int symbolId, const engine::Size& symbolSize,
                      bool autoSpin) {
    auto* window = unitOf<UIFiveOfAKind>(EUITAG_FIVE_OF_A_KIND);
    if (window == nullptr) {
        return;
    }
    window->setShowSymbol("", 0, engine::Size(), false);
    // A delay of 0 is the value for which winshow::runAutoClose starts no timer.
    window->autoCloseDelay = autoSpin ? kFiveOfAKindAutoClose : 0.0f;
    window->setShowSymbol(machineFolder, symbolId, symbolSize, true);
    window->openUILater();
}

void queueJackpot(int64_t winnings) {
    auto* window = unitOf<UIJackpot>(EUITAG_JACKPOT);
    if (window == nullptr) {
        return;
    }
    // Without the test a negative amount would wrap in the cast: -1 would become
    // 18446744073709551615 coins.
    window->jackpotCoin = winnings > 0 ? static_cast<uint64_t>(winnings) : 0;
    window->autoCloseDelay = 0.0f;
    window->openUILater();
}

void queueLevelUp(int64_t awardMoney, int64_t awardFacebookMoney, int awardVipPoint, bool autoSpin,
                  std::optional<uint64_t> replyBalances) {
    auto* window = unitOf<UILevelUp>(EUITAG_LEVEL_UP);
    if (window == nullptr) {
        return;
    }
    window->effectPlayId = 0;
    window->setReward(0, 0);
    window->autoCloseDelay = 0.0f;
    window->shareDefault = true;
    if (autoSpin) {
        window->autoCloseDelay = kLevelUpAutoCollect;
        window->shareDefault = false;
    }
    // The sum is tested, not its parts: 500 and -200 give 300, while -500 and 200 give -300 and so
    // 0.
    const int64_t reward = awardMoney + awardFacebookMoney;
    window->setReward(reward > 0 ? static_cast<uint64_t>(reward) : 0, awardVipPoint);
    // Presence decides, not the value: a passed balance of 0 is used as it is.
    window->rewardBalances = replyBalances ? *replyBalances : Player::getInstance()->getCoinBalanceCount();
    window->openUILater();
}
