/*
 * Runs the VIP room, a scrolling list of machine posters, and the prompt that sends a player with
 * too low a level to the shop. Update builds the posters step by step; updateUI and the one-second
 * timer then renew their state from the tables, the player and the download manager. A touch acts
 * on the state a poster has at release. One flag blocks further selections from the moment a
 * request is sent until its reply arrives or the room is opened again. The prompt gets its level
 * from the room and hands it on to the shop.
 */
#include "lobby/ui_vip_room.h"

#include <algorithm>
#include <cstdlib>

#include "core/audio/audio_manager.h"
#include "core/download/download_manager.h"
#include "core/leaders/leaders_manager.h"
#include "core/net/message_tag.h"
#include "core/net/request_builders.h"
#include "core/player/player.h"
#include "core/tables/external_table.h"
#include "core/util/game_utils.h"
#include "engine/actions/actions_ease.h"
#include "engine/actions/actions_instant.h"
#include "engine/actions/actions_interval.h"
#include "engine/particles/particle_system.h"
#include "lobby/lobby_common.h"
#include "lobby/ui_iap_shop.h"
#include "lobby/ui_main_menu.h"
#include "lobby/ui_vip_room_com.h"
#include "ui/framework/pop_banner_links.h"
#include "ui/framework/ui_controller.h"
#include "ui/framework/ui_typesetting.h"
#include "ui/framework/widget_helpers.h"
#include "ui/game/game_logic.h"

using namespace engine;
using engine::ui::Widget;

namespace {

constexpr int kTextClosed = 35;
constexpr float kFirstPosterMargin = 375.0f;
constexpr int kHighlightedLevelTop = 3;
constexpr int kPromptCloseLevel = 3;
constexpr const char* kParticles[] = {"point.plist", "star.plist"};

// The VIP level a room machine asks for; -1 without its machine row.
int requiredLevel(const VIPRoomConfigData& row) {
    const SlotMachineData* machine = ExternalTable<SlotMachineData>::getRecordByID(row.SlotMachineID);
    return machine != nullptr ? machine->UnlockLevel : -1;
}

}  // namespace

// ---- UIVIPRoom ----

UIVIPRoom* UIVIPRoom::create() { return createWith<UIVIPRoom>(); }

UIVIPRoom::UIVIPRoom() {
    _layerKind = UILAYER_FREE;
    _enterActionType = UIENTER_NONE;
    _exitActionType = UIEXIT_HIDE;
    _keepCached = true;
}

UIVIPRoom::~UIVIPRoom() = default;

// Fills the list on first use and keeps it, so later table changes are not seen. _postersHandled
// and _refreshIndex are positions in this list, which is why its order must not change while the
// room lives. Ids 1, 2, 3 come out as 3, 2, 1.
const std::vector<int>& UIVIPRoom::rowsDescending() {
    if (_rows.empty()) {
        for (const auto& entry : ExternalTable<VIPRoomConfigData>::getInstance()->_records) {
            _rows.push_back(entry.first);
        }
        std::reverse(_rows.begin(), _rows.end());
    }
    return _rows;
}

bool UIVIPRoom::createUI() {
    _root = loadLayoutUnderMainNode(kLayoutFile);
    if (_root == nullptr) {
        return false;
    }
    setUIZOrder(1);
    _slotScrollView = posters::replaceScrollView(_root);
    if (_slotScrollView != nullptr) {
        // Keeps the resting place, because the enter animation moves the view away and needs a
        // point to return to.
        _scrollViewPosition = _slotScrollView->getPosition();
    }
    setTraversalCascadeOpacityEnabled(_root, true);
    for (const char* file : kParticles) {
        if (ParticleSystemQuad* particle = ParticleSystemQuad::create(file)) {
            particle->setPosition(Vec2(666, 500));
            _root->addChild(particle, 1);
        }
    }
    return true;
}

void UIVIPRoom::notifyOpenUI() {
    // Reopening the room frees the posters even if the reply to an earlier selection never came.
    _slotSelectPending = false;
    AudioManager::getInstance()->playEffectWithFileID(kOpenEffect);
}

void UIVIPRoom::updateUI() {
    AudioManager* audio = AudioManager::getInstance();
    // Starting the track only when another one is playing keeps a redraw from restarting it.
    if (audio->getCurrentMusicID() != kMusic) {
        audio->playBGMusic(kMusic, true);
    }
    setSlotList();
}

// Hides the view, waits, puts it 100 units to the right and lets it fade and slide home in half a
// second. The wait is 1.0 s the first time and 0.7 s later, so the whole takes 1.5 s or 1.2 s.
void UIVIPRoom::playEnterUIAction() {
    if (_slotScrollView != nullptr) {
        _slotScrollView->jumpToLeft();
        _slotScrollView->setOpacity(0);
        // An unfinished earlier run would otherwise move and fade the view against the new one.
        _slotScrollView->stopAllActions();
        _slotScrollView->runAction(Sequence::create(
            {DelayTime::create(_firstEntry ? 1.0f : 0.7f), Place::create(_scrollViewPosition + Vec2(100, 0)),
             EaseBounceOut::create(Spawn::create(FadeIn::create(0.5f), MoveTo::create(0.5f, _scrollViewPosition)))}));
    }
    _firstEntry = false;
}

// Handles one table row per call, which spreads the cost of building the posters over several
// frames. Once the counter reaches the end of the list, the calls return at once.
void UIVIPRoom::Update(float) {
    const std::vector<int>& rows = rowsDescending();
    if (_postersHandled >= static_cast<int>(rows.size())) {
        return;
    }
    const int rowId = rows[static_cast<std::size_t>(_postersHandled)];
    const VIPRoomConfigData* row = ExternalTable<VIPRoomConfigData>::getRecordByID(rowId);
    // A row with language 9999 is taken whatever the player's language is.
    if (row != nullptr && (row->Language == Player::getInstance()->_language || row->Language == 9999)) {
        createSlotCom(rowId);
    }
    // Counts rows left out as well; otherwise the first row in another language would hold up all
    // those after it.
    ++_postersHandled;
}

// Finds a poster by its tag, which createSlotCom sets to the row id. The result is null for a row
// not reached yet or left out because of its language, so callers have to check it.
UIVIPRoomCom* UIVIPRoom::getPoster(int rowId) const {
    if (_slotScrollView == nullptr) {
        return nullptr;
    }
    for (Node* child : _slotScrollView->getInnerContainer()->getChildren()) {
        if (child->getTag() == rowId) {
            return dynamic_cast<UIVIPRoomCom*>(child);
        }
    }
    return nullptr;
}

void UIVIPRoom::createSlotCom(int rowId) {
    const VIPRoomConfigData* row = ExternalTable<VIPRoomConfigData>::getRecordByID(rowId);
    if (row == nullptr || _slotScrollView == nullptr) {
        return;
    }
    UIVIPRoomCom* poster = UIVIPRoomCom::create();
    if (poster == nullptr) {
        return;
    }
    poster->setTag(rowId);
    poster->setName(lobby::formatId("VipSlotCom_%d", rowId));  // so that scripts and logs can name it
    poster->setSlotComID(rowId);
    poster->setTouchHandler(
        [this](UIVIPRoomCom* touched, Widget::TouchEventType type) { onTouchSlotPoster(touched, type); });
    _slotScrollView->addChild(poster, 1);
    posters::placePoster(poster, rowId, row->Layout, kFirstPosterMargin);
    _slotScrollView->typesetChildren();
    // Has to follow addChild and setTag, since updateSlotCom finds the poster again among the
    // children by its tag.
    updateSlotCom(rowId);
}

// Derives the state in a fixed order: a closed row turns grey whatever the player's level, then
// the VIP level is compared, and only then does the download matter. For a machine that needs
// level 3, a level 2 player sees the fence even if its files are present.
void UIVIPRoom::updateSlotCom(int rowId) {
    UIVIPRoomCom* poster = getPoster(rowId);
    const VIPRoomConfigData* row = ExternalTable<VIPRoomConfigData>::getRecordByID(rowId);
    if (poster == nullptr || row == nullptr) {
        return;
    }
    const int required = requiredLevel(*row);
    // Without a machine row the poster stays in its present state, which for a new one is the
    // plain fence.
    if (required < 0) {
        return;
    }
    Player* player = Player::getInstance();
    if (row->Open != 1) {
        poster->setLimitVIP(required);
        poster->setComState(UIVIPRoomCom::SLOTCOM_GREY);
    } else if (player->getVipLv() < required) {
        poster->setLimitVIP(required);
        poster->setComState(UIVIPRoomCom::SLOTCOM_VIP_LOCKED);
    } else if (poster->getComState() != UIVIPRoomCom::SLOTCOM_DOWNLOADING) {
        const bool present = row->NeedDownload == 0 || DownloadManager::getInstance()->isMachineResourceExist(row->DownloadID);
        poster->setComState(present ? UIVIPRoomCom::SLOTCOM_OPEN : UIVIPRoomCom::SLOTCOM_NEED_DOWNLOAD);
    }
    // These values come after the state because the poster's free-spin and contest setters read
    // it.
    const SlotMachineInfo info = player->getSlotMachineInfo(row->SlotMachineID);
    poster->setJackpot(info.jackpot);
    poster->setFreeSpin(info.freeSpins);
    poster->setContestEnable(info.activity);
}

void UIVIPRoom::setSlotList() {
    const std::vector<int>& rows = rowsDescending();
    // Goes only as far as posters have been attempted; the rest get their state when they are
    // created.
    for (int k = 0; k < _postersHandled && k < static_cast<int>(rows.size()); ++k) {
        updateSlotCom(rows[static_cast<std::size_t>(k)]);
    }
}

void UIVIPRoom::onTouchSlotPoster(UIVIPRoomCom* poster, Widget::TouchEventType type) {
    switch (type) {
        case Widget::TouchEventType::BEGAN:
            poster->setTouchedState(true);
            return;
        case Widget::TouchEventType::MOVED:
            return;
        case Widget::TouchEventType::CANCELED:
            poster->setTouchedState(false);
            return;
        case Widget::TouchEventType::ENDED:
            break;
    }
    // Undoes the pressed look before anything else, so that it is gone whichever branch or early
    // return follows.
    poster->setTouchedState(false);
    const VIPRoomConfigData* row = ExternalTable<VIPRoomConfigData>::getRecordByID(poster->getRowId());
    if (row == nullptr) {
        return;
    }
    switch (poster->getComState()) {
        case UIVIPRoomCom::SLOTCOM_FENCE:
            lobby::toast(kTextClosed);
            break;
        case UIVIPRoomCom::SLOTCOM_OPEN:
            // A second tap while a selection is under way is ignored, so only one request is open
            // at a time.
            if (_slotSelectPending) {
                break;
            }
            RequestSyncSlotMachineState({row->SlotMachineID});
            RequestResourceVersion();
            RequestSlotSelect(Player::getInstance()->getAuth(), row->SlotMachineID);
            // Set once the request has gone out; onDispatchResponse or the next opening clears it.
            _slotSelectPending = true;
            break;
        case UIVIPRoomCom::SLOTCOM_VIP_LOCKED:
            if (UIBasicUnit* prompt = UIController::getInstance()->getController(EUITAG_VIP_ROOM_ENTER)) {
                prompt->openUI();
                prompt->setIntParam(requiredLevel(*row));
            }
            break;
        case UIVIPRoomCom::SLOTCOM_NEED_DOWNLOAD:
            poster->startDownload();
            break;
        default:
            break;
    }
}

// Renews one poster, then looks for windows to open. The first part runs even when the second is
// held back.
void UIVIPRoom::UpdatePerSecond(float) {
    const std::vector<int>& rows = rowsDescending();
    if (_refreshIndex >= static_cast<int>(rows.size())) {
        // The wrap takes a tick of its own: with 12 rows a poster's turn comes round every 13
        // seconds.
        _refreshIndex = 0;
    } else {
        updateSlotCom(rows[static_cast<std::size_t>(_refreshIndex)]);
        ++_refreshIndex;
    }

    UIController* controller = UIController::getInstance();
    auto* topBar = dynamic_cast<UIMainMenu*>(controller->findUnit(EUITAG_MAINMENU));
    // Waits while the stored queue is about to be cleared or the top bar is still moving in. The
    // return counter is untouched meanwhile, so its offers are only put off to a later second.
    if (controller->isStoredQueueClearPending() || (topBar != nullptr && topBar->isEnterAnimationPlaying())) {
        return;
    }
    bool queued = LeadersManager::getInstance()->openUILeadersReward();
    Player* player = Player::getInstance();
    // The third return is the first to pass this test, and the count then starts again from zero.
    if (player->_lobbyReturnCount > 2) {
        player->_lobbyReturnCount = 0;
        openPopBannersOfType(0);
        queued = true;
    }
    if (queued) {
        controller->openStoredUI();
    }
}

void UIVIPRoom::UpdateTenSecond(float) { _machineSync.tick(); }

void UIVIPRoom::onDispatchResponse(const std::string& command, const std::string&) {
    // Every selection reply, refused ones too, frees the posters.
    if (std::atoi(command.c_str()) == EMSGTAG_SLOT_SELECT) {
        _slotSelectPending = false;
    }
}

// ---- UIVIPRoomEnter ----

UIVIPRoomEnter* UIVIPRoomEnter::create() { return createWith<UIVIPRoomEnter>(); }

UIVIPRoomEnter::UIVIPRoomEnter() {
    _layerKind = UILAYER_FULL_SCREEN_TOP;
    _enterActionType = UIENTER_POP;
    _exitActionType = UIEXIT_HIDE;
}

bool UIVIPRoomEnter::createUI() {
    _root = loadLayoutUnderMainNode(kLayoutFile);
    if (_root == nullptr) {
        return false;
    }
    _root->setTouchEnabled(true);
    setTraversalCascadeOpacityEnabled(_root, true);
    widgets::onRelease(widgets::seek(_root, "Btn_Enter"), 0, [this] { onTouchEnter(); });
    widgets::onRelease(widgets::seek(_root, "Btn_Later"), 0, [this] { closeUI(); });
    return true;
}

void UIVIPRoomEnter::destroyUI() {
    if (_root != nullptr) {
        _root->removeFromParent();
        _root = nullptr;
    }
}

// Opens the shop over the prompt, which stays open. A product is highlighted only for required
// levels up to 3; for level 5 the shop opens without one. If the shop is unavailable or does not
// open, nothing else happens.
void UIVIPRoomEnter::onTouchEnter() {
    auto* shop = dynamic_cast<UIIAPShop*>(UIController::getInstance()->getController(EUITAG_IAP_SHOP));
    if (shop == nullptr || !shop->openUI()) {
        return;
    }
    const int level = getIntParam();
    if (level <= kHighlightedLevelTop) {
        shop->setHighlightProductWithVIPLevel(level);
    }
}

void UIVIPRoomEnter::Update(float) {
    // Tests against a fixed level on each update, not against the level the room handed over, so a
    // purchase made in the shop takes effect here without a message.
    if (Player::getInstance()->getVipLv() >= kPromptCloseLevel) {
        closeUI();
    }
}

bool UIVIPRoomEnter::isCloseUIEnable() {
    // Answers false only in the VIP room with a player at VIP level 0; in other game states, or
    // from level 1 on, closing is allowed.
    return !(GameLogic::getInstance()->GetState() == GAME_STATE_VIP_ROOM && Player::getInstance()->getVipLv() == 0);
}
