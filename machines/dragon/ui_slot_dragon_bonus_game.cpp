/*
 * Runs a single choice among five heads and passes the resulting game to the slot machine.
 * createUI builds the heads, setData clears the previous pick, and both a touch and the one-second
 * timer end in onTouchSelectBoardEvent. That method accepts one pick, then waits before
 * requestPokeResult hands _gameId to the current machine and closes the window. The game id has to
 * be set before the pick, since its value decides whether the chosen head matters.
 */
#include "machines/dragon/ui_slot_dragon_bonus_game.h"

#include <cstdio>
#include <string>

#include "core/audio/audio_manager.h"
#include "core/tables/external_table.h"
#include "core/tables/slot_records.h"
#include "engine/actions/actions_instant.h"
#include "engine/actions/actions_interval.h"
#include "engine/base/random.h"
#include "engine/ui/ui_helper.h"
#include "engine/ui/widget.h"
#include "machines/dragon/ui_slot_dragon.h"
#include "ui/framework/ui_controller.h"
#include "ui/fx/custom_sp_anim.h"

using engine::ui::Widget;

namespace {

Widget* seek(engine::Node* root, const std::string& name) {
    return root != nullptr ? engine::ui::Helper::seekWidgetByName(root, name) : nullptr;
}

}  // namespace

UISlotDragonBonusGame* UISlotDragonBonusGame::create() { return engine::createWith<UISlotDragonBonusGame>(); }

UISlotDragonBonusGame::UISlotDragonBonusGame() {
    _layerKind = UILAYER_BONUS_GAME;
    _enterActionType = UIENTER_FADE;
    _exitActionType = UIEXIT_FADE;
}

bool UISlotDragonBonusGame::createUI() {
    _root = loadLayoutUnderMainNode(kLayout);
    if (_root == nullptr) {
        return false;
    }
    Widget* page = seek(_root, "Page_01");
    for (int i = 0; i < kHeads; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "dragon_head_0%d", i + 1);
        Widget* head = seek(page, name);
        _heads[i] = head;
        // A head the layout lacks leaves null in both arrays and gets no listener; its index can
        // still be drawn by the automatic pick, which needs no widget.
        if (head == nullptr) {
            continue;
        }
        head->setTouchEnabled(true);
        head->addTouchEventListener([this, i](engine::Ref*, Widget::TouchEventType type) {
            if (type == Widget::TouchEventType::ENDED) {
                onTouchSelectBoardEvent(i);
            }
        });
        char skeleton[96];
        // The skeleton number comes from a table, not from the head's position: dragon_head_01 (i
        // = 0) loads the skeleton ending in 06.
        std::snprintf(skeleton, sizeof skeleton, "UISlot_DL_Machine0009_Dragon/Spine/dragon_sym_sp_wild_0%d",
                      kSkeletonNumbers[i]);
        if (CustomSpAnim* anim = CustomSpAnim::createWithFile(skeleton)) {
            anim->addAnimation(0, "win", false);
            head->addChild(anim);
            _headAnims[i] = anim;
        }
    }
    return true;
}

Widget* UISlotDragonBonusGame::getHead(int index) const {
    return index >= 0 && index < kHeads ? _heads[index] : nullptr;
}

CustomSpAnim* UISlotDragonBonusGame::getHeadAnim(int index) const {
    return index >= 0 && index < kHeads ? _headAnims[index] : nullptr;
}

void UISlotDragonBonusGame::setGameInfo(int gameId, int bet, bool autoPick) {
    _gameId = gameId;
    _bet = bet;
    _autoPick = autoPick;
}

bool UISlotDragonBonusGame::openUI(int gameId, int bet) {
    _gameId = gameId;
    _bet = bet;
    return UIBasicUnit::openUI();
}

// Resets the pick only. _gameId, _bet and _autoPick keep their last values, including an id filled
// in from a head, until setGameInfo or openUI replaces them.
void UISlotDragonBonusGame::setData() {
    _step = POKE_STEP_WAITING;
    _seconds = 0;
    _picked = false;
    _pickedHead = -1;
    if (_root != nullptr) {
        // Cancels a handover still waiting from an earlier pick; otherwise it would fire during
        // the new opening and close it.
        _root->stopAllActions();
        if (Widget* page = seek(_root, "Page_01")) {
            page->setVisible(true);
        }
    }
}

void UISlotDragonBonusGame::notifyOpenUI() {
    // The bonus music goes on after the pick, through the dragon spins, until the machine ends them.
    if (const SlotMachineData* row = ExternalTable<SlotMachineData>::getRecordByID(kMusicMachine)) {
        if (row->FeatureMusicID != 0) {
            AudioManager::getInstance()->playBGMusic(row->FeatureMusicID, true);
        }
    }
}

void UISlotDragonBonusGame::UpdatePerSecond(float) {
    if (!_autoPick || _picked) {
        return;
    }
    ++_seconds;
    // With kAutoPickAfter at 4, ticks one to four only count, the fifth changes the step and the
    // sixth picks.
    if (_step == POKE_STEP_WAITING && _seconds > kAutoPickAfter) {
        _step = POKE_STEP_AUTO_PICK;
        _seconds = 0;
    } else if (_step == POKE_STEP_AUTO_PICK) {
        onTouchSelectBoardEvent(engine::random::randomInt(0, kHeads - 1));
    }
}

void UISlotDragonBonusGame::onTouchSelectBoardEvent(int index) {
    // _picked blocks further touches and timer picks during the wait, so one opening cannot queue
    // two handovers.
    if (_picked || index < 0 || index >= kHeads || _root == nullptr) {
        return;
    }
    _picked = true;
    _pickedHead = index;
    _step = POKE_STEP_PICKED;
    if (CustomSpAnim* anim = _headAnims[index]) {
        anim->setAnimation(0, "win", false);
    }
    // The game the server granted stands; only a pick resumed without one takes the head.
    if (_gameId <= 0) {
        // Heads count from 0 and games from 1: with no granted id, index 2 gives game 3.
        _gameId = index + 1;
    }
    _root->runAction(engine::Sequence::create(engine::DelayTime::create(kPickedWait),
                                              engine::CallFunc::create([this] { requestPokeResult(); })));
}

void UISlotDragonBonusGame::requestPokeResult() {
    UIController* ui = UIController::getInstance();
    const EUITAG tag = ui->getCurrentSlotMachineTag();
    UIBasicUnit* unit = tag != EUITAG_DUMMY ? ui->getController(tag) : nullptr;
    // The cast yields null for the dummy tag, a missing unit or another kind of machine; then no
    // game is started, but the window still closes.
    if (auto* machine = dynamic_cast<UISlotDragon*>(unit)) {
        machine->setbonusgame(_gameId);
    }
    closeUI();
}
