/*
 * Shows what a new level brings and pays out its coins. The reward is handled as a debt: setReward
 * records the amount and marks it owed, and payReward settles it at most once, whether it is
 * reached through collect, the closing or a drop from the queue. updateUI compares the table row
 * of the player's level with the row before it, decides which benefits to list and lets fillRows
 * lay them out. The button, the back key and the auto-collect wait all end in collect, so they
 * behave alike. Because updateUI reads the level from the player, the new level must be set before
 * the window is filled.
 */
#include "slot/ui_level_up.h"

#include <string>

#include "core/audio/audio_manager.h"
#include "core/platform/platform_proxy.h"
#include "core/player/player.h"
#include "core/tables/external_table.h"
#include "core/tables/other_records.h"
#include "core/tables/slot_records.h"
#include "core/tables/string_table.h"
#include "core/util/money.h"
#include "engine/actions/actions_instant.h"
#include "engine/actions/actions_interval.h"
#include "engine/ui/check_box.h"
#include "engine/ui/image_view.h"
#include "engine/ui/text.h"
#include "engine/ui/text_bmfont.h"
#include "engine/ui/timeline.h"
#include "slot/win_show.h"
#include "ui/framework/ui_coin_explode.h"
#include "ui/framework/ui_controller.h"
#include "ui/framework/unlock_slot_protocol.h"

using namespace engine;
using namespace winshow;

namespace {

// Seconds between a collect and the closing, during which the window stays up behind the coin
// burst.
constexpr float kCloseAfterCollect = 0.5f;
// The auto-collect wait on the main node; a closing drops it, so it cannot reach a later opening.
constexpr int kAutoCollectTag = 0x1601;

// How one kind of row looks: the title is an id in the string table, the icon a frame name loaded
// from a sprite sheet. The table below is indexed by the Row enum, so its entries must keep the
// enum's order.
struct RowLook {
    int title;
    const char* icon;
};

// By row kind: lobby bonus, maximum bet, VIP points, Facebook bonus, mega bonus.
const RowLook kRowLooks[] = {
    {405, "UILevelup_LobbyBonus.png"},   {404, "UILevelup_MaxBet.png"},    {406, "UILevelup_VipPoints.png"},
    {417, "UILevelup_FBLoginBonus.png"}, {418, "UILevelup_MegaBonus.png"},
};

}  // namespace

UILevelUp* UILevelUp::create() { return createWith<UILevelUp>(); }

UILevelUp::UILevelUp() {
    _layerKind = UILAYER_POPUP;
    _enterActionType = UIENTER_POP;
    _exitActionType = UIEXIT_FADE;
}

void UILevelUp::setReward(uint64_t coins, int vipPoints) {
    rewardCoin = coins;
    rewardVipPoint = vipPoints;
    // Read now and not at payment: the balance may be refreshed while the window waits, and
    // addEarlierCoin needs the count that belongs to the moment of the award.
    rewardBalances = Player::getInstance()->getCoinBalanceCount();
    _rewardOwed = true;
}

void UILevelUp::payReward() {
    if (_rewardOwed) {
        // Cleared before the coins are added, so a payment that led back here could not pay twice.
        _rewardOwed = false;
        Player::getInstance()->addEarlierCoin(rewardCoin, rewardBalances);
    }
}

bool UILevelUp::openUI(uint64_t coins, int vipPoints) {
    // Comes before the opening because isOpenUIEnable judges the VIP points stored here.
    setReward(coins, vipPoints);
    return UIBasicUnit::openUI();
}

bool UILevelUp::createUI() {
    _root = loadLayoutUnderMainNode(kLayoutFile);
    if (_root == nullptr) {
        return false;
    }
    ui::Widget* group = seek(_root, "Levelup_group");
    ui::Widget* head = seek(group, "levelup");
    ui::Widget* rows = seek(group, "Txt");
    _title = dynamic_cast<ui::TextBMFont*>(seek(head, "LevelUp"));
    _money = seek(head, "money");
    _coin = seek(_money, "coin");
    _benefit = dynamic_cast<ui::TextBMFont*>(seek(_money, "Benefit"));
    for (int k = 0; k < kRowSlots; ++k) {
        // Widget names count from 1 and slots from 0: _slots[0] holds title1, price1 and icon1.
        const std::string n = std::to_string(k + 1);
        _slots[k].title = dynamic_cast<ui::Text*>(seek(rows, "title" + n));
        _slots[k].value = dynamic_cast<ui::Text*>(seek(rows, "price" + n));
        _slots[k].icon = dynamic_cast<ui::ImageView*>(seek(rows, "icon" + n));
    }
    _shareBox = findShareRow(group, "SharedLabel", "Shared", &_shareLabel);
    _collectButton = seek(group, "CollectButton");
    if (_money != nullptr) {
        _money->setOpacity(255);
    }
    if (_shareBox != nullptr) {
        _shareBox->setSelected(true);
    }
    if (_collectButton != nullptr) {
        _collectButton->addClickEventListener([this](Ref*) { collect(); });
    }
    _enterAnim = timeline(kLayoutFile, "levelup");
    _loopAnim = timeline(kLayoutFile, "levelup_loop");
    return true;
}

void UILevelUp::destroyUI() {
    if (_root != nullptr) {
        _root->removeFromParent();
        _root = nullptr;
    }
}

void UILevelUp::notifyOpenUI() {
    _collected = false;
    effectPlayId = AudioManager::getInstance()->playEffectWithFileID(kSoundEffect);
}

void UILevelUp::playEnterUIAction() {
    if (_root == nullptr) {
        return;
    }
    // Rewinds both timelines to their first frame, so a reopened window does not flash the state
    // the last one ended in.
    for (ui::ActionObject* anim : {_enterAnim, _loopAnim}) {
        if (anim != nullptr) {
            anim->updateToFrameByTime(0.0f);
        }
    }
    // The window counts as playing for exactly the length of the entrance timeline; the delayed
    // cancel at the end of this method lifts the mark.
    setIsPlayingAction(true);
    const float length = lengthOf(_enterAnim);
    _root->runAction(Sequence::create(CallFunc::create([this] { play(_enterAnim); }),
                                      DelayTime::create(length),
                                      CallFunc::create([this] { play(_loopAnim); })));
    delayToCancelPlayingAction(length);
}

void UILevelUp::updateUI() {
    if (_root == nullptr) {
        return;
    }
    Player* player = Player::getInstance();
    const int level = player->getLevel();
    if (_title != nullptr) {
        _title->setString("LEVEL " + std::to_string(level));
    }
    // Without a table row for the level only the title is updated; rows, amount, unlock notice and
    // auto-collect are all skipped.
    const LevelUpData* current = ExternalTable<LevelUpData>::getRecordByID(level);
    if (current == nullptr) {
        return;
    }
    const LevelUpData* previous = ExternalTable<LevelUpData>::getRecordByID(level - 1);

    // Bonuses that carry over from level to level are listed only when they differ from the
    // previous row, the others when they are not zero. With no previous row, as for the lowest
    // level in the table, the lobby bonus is listed and the mega bonus is not.
    bool holds[ROW_KINDS];
    holds[LOBBY_BONUS] = previous == nullptr || previous->LobbyBonus != current->LobbyBonus;
    holds[MEGA_BONUS] = previous != nullptr && previous->LobbyMegaBonus != current->LobbyMegaBonus;
    holds[MAX_BET] = current->MaxBet != 0;
    holds[FACEBOOK_BONUS] = current->FacebookBonus != 0 && isFacebookPlayer();
    holds[VIP_POINTS] = rewardVipPoint != 0;
    // Indexed by Row like holds, so the order must follow the enum.
    const int values[ROW_KINDS] = {current->LobbyBonus, current->MaxBet, rewardVipPoint,
                                   current->FacebookBonus, current->LobbyMegaBonus};
    fillRows(holds, values);

    if (_benefit != nullptr) {
        _benefit->setString(GetMoneyFormat(rewardCoin));
    }
    // Done after the amount is set, since the label's width depends on its text. A coin 60 wide
    // and an amount 240 wide make the group 300 wide.
    if (_money != nullptr && _coin != nullptr && _benefit != nullptr) {
        _money->setContentSize(Size(_coin->getContentSize().width + _benefit->getContentSize().width,
                                    _coin->getContentSize().height));
    }
    queueUnlockNotice();
    showShareRow(_shareLabel, _shareBox, shareDefault);
    if (autoCloseDelay > 0.0f) {
        Action* wait =
            Sequence::create(DelayTime::create(autoCloseDelay), CallFunc::create([this] { collect(); }));
        // The tag lets notifyCloseUI find this wait and drop it.
        wait->setTag(kAutoCollectTag);
        _mainNode->runAction(wait);
    }
}

// Spreads the held kinds over the five slots without gaps and hides the unused slots. No held kind
// hides them all. Three kinds fill slots 0 to 2, four fill slots 1 to 4, and two fill slots 1 and
// 2.
void UILevelUp::fillRows(const bool holds[ROW_KINDS], const int values[ROW_KINDS]) {
    int count = 0;
    for (int kind = 0; kind < ROW_KINDS; ++kind) {
        count += holds[kind] ? 1 : 0;
    }
    // Odd counts fill from the first slot, even ones from the second, so the rows stay centred.
    const int firstSlot = count == 2 || count == 4 ? 1 : 0;
    const bool shown = count >= 1 && count <= kRowSlots;
    for (int k = 0; k < kRowSlots; ++k) {
        const bool visible = shown && k >= firstSlot && k < firstSlot + count;
        setShown(_slots[k].title, visible);
        setShown(_slots[k].value, visible);
        setShown(_slots[k].icon, visible);
    }
    if (!shown) {
        return;
    }
    static const Row kOrder[] = {LOBBY_BONUS, MAX_BET, VIP_POINTS, FACEBOOK_BONUS, MEGA_BONUS};
    // Used for exactly two rows, and puts the maximum bet above the lobby bonus. When a level
    // brings just those two, title2 shows the bet and title3 the bonus.
    static const Row kTwoRowOrder[] = {MAX_BET, LOBBY_BONUS, VIP_POINTS, FACEBOOK_BONUS, MEGA_BONUS};
    const Row* order = count == 2 ? kTwoRowOrder : kOrder;
    int slot = firstSlot;
    // The slot moves on only for a held kind, so a skipped kind leaves no hole.
    for (int k = 0; k < ROW_KINDS && slot < firstSlot + count; ++k) {
        const Row kind = order[k];
        if (!holds[kind]) {
            continue;
        }
        RowSlot& target = _slots[slot++];
        if (target.title != nullptr) {
            target.title->setString(safeGetStringData(kRowLooks[kind].title));
        }
        if (target.value != nullptr) {
            target.value->setString(std::to_string(values[kind]));
        }
        if (target.icon != nullptr) {
            target.icon->loadTexture(kRowLooks[kind].icon, ui::Widget::TextureResType::PLIST);
        }
    }
}

// Queues at most one notice: the search ends at the first level-locked machine whose unlock level
// equals the player's level exactly.
void UILevelUp::queueUnlockNotice() {
    const int level = Player::getInstance()->getLevel();
    for (const auto& entry : ExternalTable<SlotMachineData>::getInstance()->_records) {
        const SlotMachineData& machine = entry.second;
        if (machine.LevelLocked == 1 && machine.UnlockLevel == level) {
            queueUnlockSlotMachine(machine.ID);
            return;
        }
    }
}

void UILevelUp::collect() {
    if (_collected) {
        return;
    }
    // Set first, because the button can be pressed again and the auto-collect wait can run out
    // during the half second before the closing.
    _collected = true;
    // Paid here and not left to the closing, so the coins are already added when the burst starts;
    // the payReward in notifyCloseUI then finds nothing owed.
    payReward();
    _mainNode->runAction(
        Sequence::create(DelayTime::create(kCloseAfterCollect), CallFunc::create([this] { closeUI(); })));
    if (auto* burst =
            dynamic_cast<UICoinExplode*>(UIController::getInstance()->getController(EUITAG_COIN_EXPLODE))) {
        Vec2 from;
        if (_collectButton != nullptr && _collectButton->getParent() != nullptr) {
            // The button's position is relative to its parent, so the parent converts it to world
            // space. Without a button the burst starts from the default point.
            from = _collectButton->getParent()->convertToWorldSpace(_collectButton->getPosition());
        }
        burst->openUI(from, kBurstCoins);
    }
    if (_shareBox != nullptr && _shareBox->isSelected()) {
        PlatformProxy::getInstance()->facebookShareLevelUp();
    }
}

void UILevelUp::notifyCloseUI() {
    // Covers a closing that did not go through collect; after a collect it does nothing.
    payReward();
    if (_mainNode) {
        _mainNode->stopActionByTag(kAutoCollectTag);
    }
    stop(_enterAnim);
    stop(_loopAnim);
    stopEffect(effectPlayId);
}
