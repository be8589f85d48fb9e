#pragma once

#include <cstdint>

#include "ui/framework/ui_basic_unit.h"

namespace engine {
namespace ui {
class ActionObject;
class CheckBox;
class ImageView;
class Text;
class TextBMFont;
class Widget;
}  // namespace ui
}  // namespace engine

// The level-up: the new level, its reward coins and up to five rows of what the level brings.
// Collect adds the coins, bursts coins into the top bar, shares when the box is checked and closes;
// it happens once per opening. A level that unlocks a machine queues the unlock notice behind it.
//
// Machines fill it through queueLevelUp() (slot/win_presentations.h).
class UILevelUp : public UIBasicUnit {
public:
    static UILevelUp* create();
    UILevelUp();

    void destroyUI() override;
    void notifyOpenUI() override;
    void notifyCloseUI() override;
    void updateUI() override;
    // A negative VIP reward keeps it closed.
    bool isOpenUIEnable() override { return rewardVipPoint >= 0; }
    bool createUI() override;
    void Update(float) override {}
    void playEnterUIAction() override;
    // The back key collects; closed otherwise without a collect, or dropped from the queue
    // unopened, it still pays: the server credited the award with the spin.
    void closeByBackKey() override { collect(); }
    void onDroppedFromQueue() override { payReward(); }

    void setReward(uint64_t coins, int vipPoints);
    bool openUI(uint64_t coins, int vipPoints);
    using UIBasicUnit::openUI;

    uint64_t rewardCoin = 0;
    // The player's balance count when the server credited the reward: a newer balance holds it.
    uint64_t rewardBalances = 0;
    int rewardVipPoint = 0;
    float autoCloseDelay = 0.0f;  // above 0: collects by itself
    bool shareDefault = false;
    unsigned int effectPlayId = 0;

    static constexpr const char* kLayoutFile = "GUI/UILevelup/UILevelup.ExportJson";
    static constexpr int kRowSlots = 5;
    static constexpr int kSoundEffect = 11;
    static constexpr int kBurstCoins = 10;

private:
    enum Row { LOBBY_BONUS, MAX_BET, VIP_POINTS, FACEBOOK_BONUS, MEGA_BONUS, ROW_KINDS };
    struct RowSlot {
        engine::ui::Text* title = nullptr;
        engine::ui::Text* value = nullptr;
        engine::ui::ImageView* icon = nullptr;
    };

    void collect();
    // Adds the reward once per setReward.
    void payReward();
    void fillRows(const bool holds[ROW_KINDS], const int values[ROW_KINDS]);
    void queueUnlockNotice();

    bool _collected = false;
    bool _rewardOwed = false;
    engine::ui::Widget* _root = nullptr;
    engine::ui::TextBMFont* _title = nullptr;
    engine::ui::Widget* _money = nullptr;
    engine::ui::Widget* _coin = nullptr;
    engine::ui::TextBMFont* _benefit = nullptr;
    engine::ui::Widget* _shareLabel = nullptr;
    engine::ui::CheckBox* _shareBox = nullptr;
    engine::ui::Widget* _collectButton = nullptr;
    RowSlot _slots[kRowSlots];
    engine::ui::ActionObject* _enterAnim = nullptr;
    engine::ui::ActionObject* _loopAnim = nullptr;
};
