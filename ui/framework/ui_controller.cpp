/*
 * Keeps track of which units are open, how they are layered and which of them get timed updates.
 * openUI and closeUI sort a unit by its layer kind into the stack (full screens and popups), the
 * free list, or the single places for a slot machine and a bonus game; handleUIVisible then works
 * out what the stack shows. getController creates units on first request and keeps them in a map,
 * from which ReleaseUncacheUI can drop them again. Units waiting in the queue are opened one after
 * another as others close. The timed functions reach the open units through fanOut.
 */
#include "ui/framework/ui_controller.h"

#include <algorithm>

#include "core/audio/audio_manager.h"
#include "core/net/message_center.h"
#include "core/net/request_builders.h"
#include "core/platform/platform_proxy.h"
#include "core/player/player.h"
#include "core/tables/string_table.h"
#include "engine/actions/actions_instant.h"
#include "engine/actions/actions_interval.h"
#include "engine/scene/director.h"
#include "engine/scene/scene.h"
#include "ui/framework/main_menu_protocol.h"
#include "ui/framework/ui_basic_unit.h"
#include "ui/framework/ui_dummy.h"
#include "ui/framework/ui_global_node.h"
#include "ui/framework/ui_unit_factory.h"
#include "ui/game/game_logic.h"
#include "ui/tutorial/ui_tutorial_controller.h"

using namespace engine;

UIController* UIController::s_instance = nullptr;

namespace {

constexpr int kSlotMachineZ = 2;
// The stack depth, counted with the new unit, is added to this base and to the popup base: a first
// full screen lies at 3 + 1 = 4, and a popup over it at 45 + 2 = 47.
constexpr int kFullScreenZBase = 3;
constexpr int kBonusGameZ = 30;
constexpr int kFullScreenTopZ = 31;
constexpr int kPopupZBase = 45;
constexpr int kGlobalNodeZ = 3;
// Above the running scene's own layer (the login scene's windows included).
constexpr int kStageZ = 10;
constexpr float kSlotMachineOpenDelay = 0.15f;
constexpr int kEnterSlotMachineEffect = 6;
constexpr int kLobbyBonusReadyString = 673;
// The ten-second paging waits while more requests than this are queued.
constexpr std::size_t kMaxQueuedForPaging = 10;

bool isFullScreenKind(int kind) { return kind == UILAYER_FULL_SCREEN || kind == UILAYER_FULL_SCREEN_TOP; }

bool contains(const std::vector<UIBasicUnit*>& units, const UIBasicUnit* unit) {
    return std::find(units.begin(), units.end(), unit) != units.end();
}

GameStateProtocol* gameFlow() { return GameLogic::getInstance(); }

}  // namespace

UIController* UIController::getInstance() {
    if (s_instance == nullptr) {
        s_instance = new UIController();
    }
    return s_instance;
}

void UIController::destroyInstance() {
    if (s_instance == nullptr) {
        return;
    }
    // The pointer is cleared only after the release, so a unit that calls getInstance while the
    // destructor purges it still gets this object and does not create a second controller.
    s_instance->release();
    s_instance = nullptr;
}

UIController::UIController() {
    _globalNode = UIGlobalNode::create();
    _globalNode->retain();
    _placeholder = UIDummy::create();
    _placeholder->retain();
    // The map takes no reference of its own for the placeholder, which may stand under several
    // tags. The destructor therefore skips it in the loop and releases it once afterwards.
    _units[EUITAG_DUMMY] = _placeholder;
}

UIController::~UIController() {
    _stack.clear();
    _freeList.clear();
    _storedQueue.clear();
    _currentMachine = nullptr;
    _currentBonusGame = nullptr;
    // The lists and the map are emptied before the first unit is purged, so a lookup made from
    // purgeController finds no entry for a unit that has already been released.
    std::map<EUITAG, UIBasicUnit*> units;
    units.swap(_units);
    for (auto& entry : units) {
        if (entry.second != _placeholder) {
            entry.second->purgeController();
            entry.second->release();
        }
    }
    _placeholder->purgeController();
    _placeholder->release();
    _placeholder = nullptr;
    if (_stage != nullptr) {
        _stage->removeFromParent();
        _stage->release();
        _stage = nullptr;
    }
    _globalNode->cleanup();
    _globalNode->removeFromParent();
    _globalNode->release();
    _globalNode = nullptr;
}

UIBasicUnit* UIController::findUnit(EUITAG tag) const {
    auto it = _units.find(tag);
    return it == _units.end() ? nullptr : it->second;
}

// Returns the unit kept for the tag or makes it now. A tag without a maker is mapped to the
// placeholder, so callers still get a unit. Null comes back only when a maker fails; nothing is
// stored then, and the next call tries again.
UIBasicUnit* UIController::getController(EUITAG tag) {
    if (UIBasicUnit* unit = findUnit(tag)) {
        return unit;
    }
    UIBasicUnit* unit = _placeholder;
    if (UIUnitMaker maker = findUnitMaker(tag)) {
        unit = maker(tag);
        if (unit == nullptr) {
            return nullptr;
        }
        // This reference belongs to the map. ReleaseUncacheUI or the destructor gives it back.
        unit->retain();
    }
    _units[tag] = unit;
    unit->setUITag(tag);
    return unit;
}

bool UIController::openUI(UIBasicUnit* unit) {
    if (unit == nullptr) {
        return false;
    }
    const int kind = unit->getLayerKind();
    switch (kind) {
        case UILAYER_FULL_SCREEN:
        case UILAYER_FULL_SCREEN_TOP:
        case UILAYER_POPUP: {
            if (!_stack.empty() && _stack.back() == unit) {
                return false;
            }
            // A popup on top is asked to close before the new unit is pushed, and the depth is
            // taken after that, so the closed popup does not count towards the z order.
            if (!_stack.empty() && _stack.back()->getLayerKind() == UILAYER_POPUP) {
                _stack.back()->closeUI();
            }
            _stack.push_back(unit);
            const int depth = static_cast<int>(_stack.size());
            if (kind == UILAYER_POPUP) {
                unit->setUIZOrder(kPopupZBase + depth);
            } else {
                // The new unit is already in the stack and counts itself. While a FULL_SCREEN_TOP
                // unit is in the stack, any full screen opened gets z 31, above a bonus game at
                // 30; otherwise a second stack entry gets 3 + 2 = 5.
                const bool overTopBar = std::any_of(_stack.begin(), _stack.end(), [](const UIBasicUnit* u) {
                    return u->getLayerKind() == UILAYER_FULL_SCREEN_TOP;
                });
                unit->setUIZOrder(overTopBar ? kFullScreenTopZ : kFullScreenZBase + depth);
                clearStoredUI();
            }
            break;
        }
        case UILAYER_FREE:
            if (contains(_freeList, unit)) {
                return false;
            }
            _freeList.push_back(unit);
            break;
        case UILAYER_SLOT_MACHINE:
            if (unit == _currentMachine) {
                return false;
            }
            // The previous machine is hidden and its audio unloaded without going through closeUI.
            // Once _currentMachine moves on, isUIOpen reports the old one as closed.
            if (_currentMachine != nullptr) {
                _currentMachine->setUIVisible(false);
                AudioManager::getInstance()->unloadSlotAudio(slotMachineIdOfTag(_currentMachine->getUITag()));
            }
            gameFlow()->EnterSlotMachine();
            _currentMachine = unit;
            AudioManager::getInstance()->preloadSlotAudio(slotMachineIdOfTag(unit->getUITag()));
            unit->setUIZOrder(kSlotMachineZ);
            break;
        case UILAYER_BONUS_GAME:
            if (unit == _currentBonusGame) {
                return false;
            }
            if (_currentBonusGame != nullptr) {
                _currentBonusGame->setUIVisible(false);
            }
            // Stops the queue from moving on when some other unit closes during the bonus game.
            // openStoredUI sets the flag again when it next opens a unit.
            _queueActive = false;
            gameFlow()->EnterBonusGame();
            _currentBonusGame = unit;
            unit->setUIZOrder(kBonusGameZ);
            break;
        // A unit of another kind is shown but not recorded, so isUIOpen and closeUI return false
        // for it.
        default:
            break;
    }
    unit->setUIVisible(true);
    handleUIVisible();
    putOnStage(unit);
    return true;
}

void UIController::putOnStage(UIBasicUnit* unit) {
    Node* node = unit->getMainNode();
    // The global node is on screen from the main scene on; before it the units are not, and a dialog
    // or notice opened then (a login step's error) must still be seen and answered.
    Scene* scene = Director::getInstance()->getRunningScene();
    if (node == nullptr || !unit->isDialogOrNotice() || _globalNode->isRunning() || scene == nullptr) {
        return;
    }
    if (_stage == nullptr) {
        _stage = Node::create();
        _stage->retain();
    }
    // The running scene may have changed since the last dialog, so the stage follows it. It is
    // detached without cleanup because this is a move and its children stay in use.
    if (_stage->getParent() != scene) {
        _stage->removeFromParentAndCleanup(false);
        scene->addChild(_stage, kStageZ);
    }
    if (node->getParent() != _stage) {
        // Leaving the old parent drops that parent's reference, which may be the last one. The
        // local reference keeps the node alive until the stage has taken it.
        RefPtr<Node> keep(node);
        const int z = node->getLocalZOrder();
        node->removeFromParentAndCleanup(false);
        _stage->addChild(node, z);
    }
}

bool UIController::isWaitingForPlayer() const {
    return std::any_of(_stack.begin(), _stack.end(),
                       [](const UIBasicUnit* u) { return u->waitsForPlayer(); });
}

bool UIController::closeUI(UIBasicUnit* unit) {
    if (unit == nullptr) {
        return false;
    }
    switch (unit->getLayerKind()) {
        case UILAYER_FULL_SCREEN:
        case UILAYER_FULL_SCREEN_TOP:
        case UILAYER_POPUP:
            // Only the top of the stack can close. A covered unit stays open and the call returns
            // false.
            if (_stack.empty() || _stack.back() != unit) {
                return false;
            }
            _stack.pop_back();
            if (!_stack.empty()) {
                // The unit that comes to the top again may show old data, so it is told to update.
                _stack.back()->updateUI();
            }
            break;
        case UILAYER_FREE: {
            auto it = std::find(_freeList.begin(), _freeList.end(), unit);
            if (it == _freeList.end()) {
                return false;
            }
            _freeList.erase(it);
            // Free units cover nothing in the stack, so closing one skips the visibility pass and
            // does not move the queue on.
            return true;
        }
        case UILAYER_SLOT_MACHINE:
            // A machine that is not the current one is not open: closing it changes nothing.
            if (unit != _currentMachine) {
                return false;
            }
            AudioManager::getInstance()->unloadSlotAudio(slotMachineIdOfTag(unit->getUITag()));
            _currentMachine = nullptr;
            break;
        case UILAYER_BONUS_GAME:
            if (unit != _currentBonusGame) {
                return false;
            }
            _currentBonusGame = nullptr;
            // This opens the next queued unit already; a second queue step here would open the one
            // after it at once, replacing the first.
            gameFlow()->BonusGameToSlotMachine();
            handleUIVisible();
            return true;
        default:
            return false;
    }
    handleUIVisible();
    // Moves a running queue on. With popups A and B queued, openStoredUI opens A and removes it
    // from the queue; closing A opens B; closing B finds the queue empty and clears _queueActive.
    if (_queueActive) {
        openStoredUI();
    }
    return true;
}

// Open means recorded here, not visible: a unit hidden below a full screen still counts as open.
bool UIController::isUIOpen(const UIBasicUnit* unit) const {
    if (unit == nullptr) {
        return false;
    }
    switch (unit->getLayerKind()) {
        case UILAYER_SLOT_MACHINE:
            return unit == _currentMachine;
        case UILAYER_BONUS_GAME:
            return unit == _currentBonusGame;
        case UILAYER_FREE:
            return contains(_freeList, unit);
        case UILAYER_FULL_SCREEN:
        case UILAYER_FULL_SCREEN_TOP:
        case UILAYER_POPUP:
            return contains(_stack, unit);
        default:
            return false;
    }
}

// Walks the stack from the top down and shows units up to and including the first full screen;
// everything below that is hidden. With full screens A and B and popup P on top, P and B show and
// A does not. The machine, the bonus game and free units are left alone.
void UIController::handleUIVisible() {
    bool covered = false;
    for (auto it = _stack.rbegin(); it != _stack.rend(); ++it) {
        (*it)->setUIVisible(!covered);
        if (isFullScreenKind((*it)->getLayerKind())) {
            covered = true;
        }
    }
}

void UIController::openUILater(UIBasicUnit* unit) {
    if (unit != nullptr) {
        _storedQueue.push_back(unit);
    }
}

void UIController::openStoredUI() {
    // The queue is about to be dropped by gameUpdate, so nothing more is opened from it.
    if (_queueClearPending) {
        return;
    }
    if (_storedQueue.empty()) {
        _queueActive = false;
        return;
    }
    // Opening a unit can close the popup on top, and that close leads back here. The front entry
    // is removed only after its openUI returns, so without this guard the same unit would be
    // opened again.
    if (_openingStored) {
        return;
    }
    _openingStored = true;
    _queueActive = true;
    _storedQueue.front()->openUI();
    if (!_storedQueue.empty()) {
        _storedQueue.erase(_storedQueue.begin());
    }
    _openingStored = false;
}

// Only marks the queue. It may be called while openStoredUI is still opening the front entry, so
// the entries stay in place until gameUpdate drops them. Units queued before that update are
// dropped as well.
void UIController::clearStoredUI() { _queueClearPending = true; }

bool UIController::isQueued(const UIBasicUnit* unit) const { return contains(_storedQueue, unit); }

EUITAG UIController::getCurrentSlotMachineTag() const {
    return _currentMachine ? _currentMachine->getUITag() : EUITAG_DUMMY;
}

EUITAG UIController::getCurrentBonusGameTag() const {
    return _currentBonusGame ? _currentBonusGame->getUITag() : EUITAG_DUMMY;
}

void UIController::closeCurrentSlotMachine() {
    if (_currentMachine != nullptr) {
        _currentMachine->closeUI();
    }
}

void UIController::updateCurrentSlotData() {
    if (GameLogic::getInstance()->GetState() != GAME_STATE_SLOT_MACHINE || _currentMachine == nullptr) {
        return;
    }
    RequestSyncSlotMachineState({slotMachineIdOfTag(getCurrentSlotMachineTag())});
}

void UIController::ReleaseUncacheUI() {
    // The tags are collected first because erasing from the map inside the loop would invalidate
    // its iterator.
    std::vector<EUITAG> released;
    for (const auto& entry : _units) {
        UIBasicUnit* unit = entry.second;
        if (unit->isKeepCached() || isQueued(unit) || unit == _currentBonusGame || isUIOpen(unit)) {
            continue;
        }
        released.push_back(entry.first);
    }
    for (EUITAG tag : released) {
        auto it = _units.find(tag);
        UIBasicUnit* unit = it->second;
        // Taken out of the map before the teardown, so a lookup made meanwhile no longer finds
        // this unit.
        _units.erase(it);
        unit->destroyMainNode();
        unit->release();
    }
}

// Handles a step back, with the strongest claim first. An open loading unit swallows it, and so do
// a running tutorial, the welcome bonus and a bonus game. Next the top of the stack receives it
// and decides for itself in closeByBackKey. Only with an empty stack does the player leave the
// slot machine or the VIP room.
void UIController::goPrevious() {
    const auto isTagOpen = [this](EUITAG tag) { return isUIOpen(findUnit(tag)); };
    if (isTagOpen(EUITAG_LOADING) || isTagOpen(EUITAG_LOADING_REQUEST)) {
        return;
    }
    GameLogic* logic = GameLogic::getInstance();
    const E_GameState state = logic->GetState();
    if (state == GAME_STATE_LOBBY && _stack.empty() && _storedQueue.empty()) {
        PlatformProxy::getInstance()->openExitGame();
    }
    if (UITutorialController::getInstance()->isTutorialing() || isTagOpen(EUITAG_WELCOME_BONUS) ||
        state == GAME_STATE_BONUS_GAME) {
        return;
    }
    if (!_stack.empty()) {
        _stack.back()->closeByBackKey();
        return;
    }
    GameStateProtocol* flow = logic;
    if (state == GAME_STATE_SLOT_MACHINE) {
        flow->ExitSlotMachine();
    } else if (state == GAME_STATE_VIP_ROOM) {
        flow->BackLobby();
    }
}

void UIController::EnterSlotMachine(int machineId) {
    if (UIBasicUnit* transition = getController(EUITAG_TRANSITION)) {
        transition->openUI();
    }
    const EUITAG tag = slotMachineTagOfId(machineId);
    // The transition gets 0.15 seconds before the machine opens. The callback captures the tag and
    // not a unit, so it looks the machine up when it fires, and one released in the meantime is
    // created anew.
    _globalNode->runAction(Sequence::create(DelayTime::create(kSlotMachineOpenDelay), CallFunc::create([tag] {
                                                if (UIBasicUnit* machine =
                                                        getInstance()->getController(tag)) {
                                                    machine->openUI();
                                                }
                                            })));
    AudioManager::getInstance()->playEffectWithFileID(kEnterSlotMachineEffect);
    // Set at once, while _currentMachine follows only when the delayed open runs; in between the
    // two can name different machines.
    Player::getInstance()->_currentSlotID = machineId;
}

// Goes through getController, so a response creates its unit if there is none yet, and the unit
// need not be open to receive it.
void UIController::dispatchResponseUI(EUITAG tag, const std::string& command, const std::string& body) {
    if (UIBasicUnit* unit = getController(tag)) {
        unit->onDispatchResponse(command, body);
    }
}

void UIController::addGlobalNodeChild(Node* node) {
    if (node != nullptr) {
        _globalNode->addChild(node, 0);
    }
}

void UIController::RegisterParent(Node* parent) {
    if (parent == nullptr) {
        return;
    }
    _globalNode->removeFromParentAndCleanup(false);
    parent->addChild(_globalNode, kGlobalNodeZ);
    if (_stage != nullptr) {
        // Removing a child changes the list being walked, so the loop runs over a copy. The copy's
        // references also keep each node alive between its two parents.
        const std::vector<RefPtr<Node>> shown(_stage->getChildren().begin(), _stage->getChildren().end());
        for (const RefPtr<Node>& node : shown) {
            const int z = node->getLocalZOrder();
            node->removeFromParentAndCleanup(false);
            _globalNode->addChild(node.get(), z);
        }
        // The stage is empty now but is kept, and putOnStage attaches it again when needed.
        _stage->removeFromParentAndCleanup(false);
    }
}

// Calls one hook on the open units, working from a snapshot because a hook may open or close
// units. Those opened during the pass wait for the next one, and those closed before their turn
// are skipped by the isUIOpen test.
template <class Hook>
void UIController::fanOut(Hook hook, float dt) {
    std::vector<UIBasicUnit*> nested;
    // The outermost call reuses the member list to avoid a new allocation each tick. A call made
    // from inside a hook needs its own list, since clearing the shared one would break the loop
    // still running over it.
    std::vector<UIBasicUnit*>& units = _ticking ? nested : _tickUnits;
    const bool outermost = !_ticking;
    _ticking = true;
    units.clear();
    units.insert(units.end(), _freeList.begin(), _freeList.end());
    units.insert(units.end(), _stack.begin(), _stack.end());
    if (_currentMachine != nullptr) {
        units.push_back(_currentMachine);
    }
    if (_currentBonusGame != nullptr) {
        units.push_back(_currentBonusGame);
    }
    // A hook may lead to a unit being released. The extra reference keeps the pointer valid for
    // the isUIOpen test and the release loop below.
    for (UIBasicUnit* unit : units) {
        unit->retain();
    }
    for (UIBasicUnit* unit : units) {
        if (isUIOpen(unit)) {
            (unit->*hook)(dt);
        }
    }
    for (UIBasicUnit* unit : units) {
        unit->release();
    }
    units.clear();
    if (outermost) {
        _ticking = false;
    }
}

void UIController::gameUpdate(float dt) {
    fanOut(&UIBasicUnit::Update, dt);
    if (_queueClearPending) {
        std::vector<UIBasicUnit*> dropped;
        // The queue is moved aside and both flags are reset before the units are told, so a unit
        // that queues itself again from onDroppedFromQueue lands in the fresh queue and is kept.
        dropped.swap(_storedQueue);
        _queueClearPending = false;
        _queueActive = false;
        for (UIBasicUnit* unit : dropped) {
            unit->onDroppedFromQueue();
        }
    }
    Player::getInstance()->updateGameTime(dt);
}

void UIController::gameUpdatePerHalfSecond(float dt) { fanOut(&UIBasicUnit::UpdatePerHalfSecond, dt); }

void UIController::gameUpdatePerSecond(float dt) { fanOut(&UIBasicUnit::UpdatePerSecond, dt); }

void UIController::gameUpdateTenSecond(float dt) {
    fanOut(&UIBasicUnit::UpdateTenSecond, dt);
    // The hooks above have run by now; a long request queue holds back only the paging. With 10
    // requests waiting it goes ahead, with 11 it is left for a later tick.
    if (MessageCenter::getInstance()->getRequestCount() > kMaxQueuedForPaging) {
        return;
    }
    Player* player = Player::getInstance();
    if (player->_loginType == 2) {
        player->syncPartOfFriendData();
        player->syncPartOfRequestData();
    }
    player->syncPartOfGiftData();
}

void UIController::gameUpdateThirtySecond(float dt) {
    fanOut(&UIBasicUnit::UpdateThirtySecond, dt);
    updateCurrentSlotData();
    const bool ready = Player::getInstance()->isLobbyBonusCanCollect();
    // Reacts to the change and not to the state: readings of false, true, true, false, true give
    // two notices while a top bar exists.
    if (ready && !_lobbyBonusWasReady) {
        if (MainMenuProtocol* topBar = findMainMenu()) {
            topBar->addNotice(safeGetStringData(kLobbyBonusReadyString));
        }
    }
    _lobbyBonusWasReady = ready;
}

void UIController::gameUpdatePerMinute(float dt) { fanOut(&UIBasicUnit::UpdatePerMinute, dt); }

// Unlike the ten-second step, the refreshes here do not look at the length of the request queue.
void UIController::gameUpdatePerFiveMinute(float dt) {
    fanOut(&UIBasicUnit::UpdatePerFiveMinute, dt);
    Player* player = Player::getInstance();
    player->refreshFriendData();
    player->refreshRequestData();
    player->refreshRecommendData();
    player->refreshGiftData();
    RequestSyncServerTime();
}
