/*
 * Builds the lobby from its layout files, then keeps posters, banners and parallax current from
 * the frame and per-second callbacks. Posters are created by Update, at most one a frame, in the
 * order of rowsDescending, and updateSlotCom later works out each one's state from the tables, the
 * Player and the DownloadManager. A touch goes through onTouchSlotPoster, which enters a machine,
 * starts a download or, after a long hold, offers to delete the machine. Posters and banners share
 * _slotSelectPending: it is set when a machine is asked for, blocks further requests, and is
 * cleared by the select reply in onDispatchResponse.
 */
#include "lobby/ui_lobby.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "core/audio/audio_manager.h"
#include "core/download/download_manager.h"
#include "core/leaders/leaders_manager.h"
#include "core/net/message_tag.h"
#include "core/net/request_builders.h"
#include "core/player/player.h"
#include "core/tables/external_table.h"
#include "core/tables/string_table.h"
#include "core/util/game_utils.h"
#include "engine/actions/actions_ease.h"
#include "engine/actions/actions_instant.h"
#include "engine/actions/actions_interval.h"
#include "engine/ui/image_view.h"
#include "engine/ui/layout_reader.h"
#include "engine/ui/page_view.h"
#include "engine/ui/timeline.h"
#include "lobby/lobby_common.h"
#include "lobby/lobby_posters.h"
#include "ui/framework/widget_helpers.h"
#include "lobby/ui_lobby_slot_com.h"
#include "lobby/ui_main_menu.h"
#include "ui/framework/pop_banner_links.h"
#include "ui/framework/ui_confirm_window.h"
#include "ui/framework/ui_controller.h"
#include "ui/framework/ui_typesetting.h"
#include "ui/game/game_logic.h"
#include "ui/tutorial/ui_tutorial_controller.h"

using namespace engine;
using engine::ui::Widget;

namespace {

constexpr int kTextAskDelete = 15;
constexpr int kTextBuiltIn = 16;
constexpr int kTextDeleted = 17;
constexpr int kTextClosed = 35;
constexpr int kTextInVipRoom = 691;
constexpr int kDotEffect = 12;
// The highest number the two-digit timeline names in createUI can carry, so the search ends there
// even if no gap is met.
constexpr int kMaxTimelines = 99;
constexpr float kFirstPosterMargin = 150.0f;

// Reshapes a table row into the form that isBannerShown and wireBanner take. Each date becomes
// five integers in the order year, month, day, hour, minute; keep start and end in that same
// order.
BannerRow bannerOf(const FixBannerData& data) {
    BannerRow row;
    row.id = data.ID;
    const int start[5] = {data.StartYear, data.StartMonth, data.StartDay, data.StartHour, data.StartMinute};
    const int end[5] = {data.EndYear, data.EndMonth, data.EndDay, data.EndHour, data.EndMinute};
    std::copy(start, start + 5, row.start);
    std::copy(end, end + 5, row.end);
    row.action = data.Action;
    row.parameter = data.ActionParam;
    row.picture = data.PictureNumber;
    row.url = data.URL;
    row.always = data.KeepAfterClick;
    row.clickEvent = data.ClickEventID;
    return row;
}

}  // namespace

UILobby* UILobby::create() { return createWith<UILobby>(); }

UILobby::UILobby() {
    _layerKind = UILAYER_FREE;
    _enterActionType = UIENTER_NONE;
    _exitActionType = UIEXIT_HIDE;
    _keepCached = true;
    // Static in the manager: it outlives a restart, so the lobby takes it back when it goes.
    DownloadManager::setPosterRefresh([this](int machineId) { UpdataIcon(machineId); });
}

UILobby::~UILobby() {
    DownloadManager::setPosterRefresh(nullptr);
    if (_mainNode) {
        // The long-press callback captures this, so a timer still running when the lobby is
        // destroyed has to be cancelled here or it would call into a dead object.
        _mainNode->unschedule(kLongPressKey);
    }
}

// Fills the list on first use and then keeps it, so rows added to the table later are not picked
// up. The descending order comes from reversing _records and therefore relies on that container
// iterating by ascending id. _postersHandled and _refreshIndex are positions in this list, so its
// order must not change while they are in use.
const std::vector<int>& UILobby::rowsDescending() {
    if (_rows.empty()) {
        for (const auto& entry : ExternalTable<LobbyConfigData>::getInstance()->_records) {
            _rows.push_back(entry.first);
        }
        std::reverse(_rows.begin(), _rows.end());
    }
    return _rows;
}

bool UILobby::createUI() {
    _root = loadLayoutUnderMainNode(kLayoutFile);
    // Without the layout nothing else can be built, and the caller is told so. The parts below are
    // optional instead: a missing background, scroll view or banner view leaves a null pointer
    // that the other methods test for.
    if (_root == nullptr) {
        return false;
    }
    setUIZOrder(1);
    if (Widget* bg = widgets::seek(_root, "bg")) {
        _background = ui::GUIReader::getInstance()->widgetFromJsonFile(kBackgroundFile);
        if (_background != nullptr) {
            bg->addChild(_background);
        }
    }
    ui::ActionManagerEx* timelines = ui::ActionManagerEx::getInstance();
    // Looks for Parallel01, Parallel02 and so on and stops at the first missing number, so a gap
    // in the numbering hides the timelines after it. These are not played here: Update sets their
    // time by hand. _parallax and _parallaxElapsed grow together because Update uses one index for
    // both.
    for (int k = 1; k <= kMaxTimelines && _background != nullptr; ++k) {
        ui::ActionObject* parallel = timelines->getActionByName(kBackgroundFile, lobby::formatId("Parallel%.2d", k));
        if (parallel == nullptr) {
            break;
        }
        _parallax.emplace_back(parallel);
        _parallaxElapsed.push_back(0.0f);
    }
    // The Animation01, Animation02 series is started at once and runs by itself, unlike the
    // Parallel series. It also ends at the first missing number.
    for (int k = 1; k <= kMaxTimelines && _background != nullptr; ++k) {
        if (timelines->playActionByName(kBackgroundFile, lobby::formatId("Animation%.2d", k)) == nullptr) {
            break;
        }
    }

    _slotScrollView = posters::replaceScrollView(_root);
    if (_slotScrollView != nullptr) {
        // The resting place is recorded before any entry action shifts the view. playEnterUIAction
        // starts 100 units to the right of it and moves back to it, so reading the position later
        // could catch the view in mid-move.
        _scrollViewPosition = _slotScrollView->getPosition();
    }

    if (Widget* holder = widgets::seek(_root, "FixBanner")) {
        if (Widget* banners = ui::GUIReader::getInstance()->widgetFromJsonFile(kBannerFile)) {
            holder->addChild(banners);
            _bannerView = widgets::seek<ui::PageView>(banners, "Banner");
        }
    }
    if (_bannerView != nullptr) {
        _bannerView->removeBackGroundImage();
        _bannerView->setClippingEnabled(true);
        _bannerView->setTouchEnabled(true);
        _bannerView->addEventListener(ui::ScrollView::ccScrollViewCallback([this](Ref*, ui::ScrollView::EventType type) {
            if (type == ui::ScrollView::EventType::SCROLLING) {
                // Scrolling restarts the wait, so the carousel does not turn the page right after
                // the player has moved it.
                _carouselTimer = 0.0f;
            }
        }));
        // One dot is made for each possible page, up to kMaxBanners. updateFixBanner later shows
        // as many as there are pages, so the dots survive a rebuild of the banners.
        for (int i = 0; i < kMaxBanners; ++i) {
            auto* dot = ui::ImageView::create("UIlobby_fixbanner05.png", ui::TextureResType::PLIST);
            dot->setAnchorPoint(Vec2(0.5f, 0.5f));
            dot->setLocalZOrder(10);
            dot->setTouchEnabled(true);
            dot->addTouchEventListener([this, i](Ref*, Widget::TouchEventType type) {
                if (type == Widget::TouchEventType::ENDED) {
                    _bannerView->scrollToPage(i);
                    AudioManager::getInstance()->playEffectWithFileID(kDotEffect);
                }
            });
            _bannerView->getParent()->addChild(dot, 10);
            _pageDots.push_back(dot);
            _dottedPage = -1;
        }
    }
    setTraversalCascadeOpacityEnabled(_root, true);
    _enterAnimation = timelines->getActionByName(kLayoutFile, "EnterAnimation");
    _enterAnimation2 = timelines->getActionByName(kLayoutFile, "EnterAnimation2");
    return true;
}

void UILobby::updateUI() {
    AudioManager* audio = AudioManager::getInstance();
    // The music is started only when another track is current, so coming back to the lobby does
    // not restart a tune already playing.
    if (audio->getCurrentMusicID() != kLobbyMusic) {
        audio->playBGMusic(kLobbyMusic, true);
    }
    setSlotList();
    updateFixBanner();
    if (UITutorialController::getInstance()->isTutorialing()) {
        enterTutorial();
    }
}

// The first entry uses the longer timeline and a 2.5 s wait, later ones EnterAnimation2 and 0.7 s.
// The view is made transparent at once so that it stays unseen during the wait, is then placed 100
// units to the right, and fades in while sliding back over half a second. Old actions are stopped
// first, since a sequence left from an earlier entry would fight over the same position and
// opacity.
void UILobby::playEnterUIAction() {
    ui::ActionObject* entry = _firstEntry ? _enterAnimation.get() : _enterAnimation2.get();
    if (entry != nullptr) {
        entry->updateToFrameByTime(0.0f);
        entry->play();
    }
    if (_slotScrollView != nullptr) {
        _slotScrollView->jumpToLeft();
        _slotScrollView->setOpacity(0);
        _slotScrollView->stopAllActions();
        _slotScrollView->runAction(Sequence::create(
            {DelayTime::create(_firstEntry ? 2.5f : 0.7f), Place::create(_scrollViewPosition + Vec2(100, 0)),
             EaseBounceOut::create(Spawn::create(FadeIn::create(0.5f), MoveTo::create(0.5f, _scrollViewPosition)))}));
    }
    _firstEntry = false;
}

void UILobby::Update(float dt) {
    if (_slotScrollView != nullptr && !_parallax.empty()) {
        // A hundred units of scrolling count as one second of timeline. The container's x falls
        // below zero as the row scrolls left, hence the minus sign: x = -250 gives an offset of
        // 2.5 s.
        const float offset = -_slotScrollView->getInnerContainer()->getPosition().x / 100.0f;
        for (std::size_t k = 0; k < _parallax.size(); ++k) {
            const float total = _parallax[k]->getTotalTime();
            if (total <= 0.0f) {
                continue;
            }
            // The background also drifts on its own at half speed, on top of the scroll offset.
            // Wrapping keeps the stored time small, so it does not lose float precision over a
            // long stay in the lobby.
            _parallaxElapsed[k] += dt * 0.5f;
            if (_parallaxElapsed[k] > total) {
                _parallaxElapsed[k] -= total;
            }
            // Scroll and drift are folded into one loop of the timeline. With a total of 3 s, an
            // offset of 2.5 and a drift of 1.0 give 3.5, shown as 0.5. Pulling the row past its
            // left edge makes the offset negative, and fmod keeps the sign: -1.0 plus 0.25 gives
            // -0.75, which is raised to 2.25.
            float time = std::fmod(offset + _parallaxElapsed[k], total);
            if (time < 0.0f) {
                time += total;
            }
            _parallax[k]->updateToFrameByTime(time);
        }
    }

    const std::vector<int>& rows = rowsDescending();
    // One row is dealt with per frame, which spreads the cost of building posters. The counter
    // moves on even when the row is missing or belongs to another language, otherwise the walk
    // would stay on that row for ever. A Language of 9999 passes for every player.
    if (_postersHandled < static_cast<int>(rows.size())) {
        const int rowId = rows[static_cast<std::size_t>(_postersHandled)];
        const LobbyConfigData* row = ExternalTable<LobbyConfigData>::getRecordByID(rowId);
        if (row != nullptr && (row->Language == Player::getInstance()->_language || row->Language == 9999)) {
            createSlotCom(rowId);
        }
        ++_postersHandled;
    }

    if (_bannerView != nullptr) {
        _carouselTimer += dt;
        if (_carouselTimer > kCarouselTurn) {
            const auto pages = static_cast<ssize_t>(_bannerView->getPageCount());
            // An empty carousel must be skipped, as the remainder by zero pages is undefined. With
            // three pages, page 2 is followed by (2 + 1) % 3 = 0, the first one.
            if (pages > 0) {
                _bannerView->scrollToPage((_bannerView->getCurrentPageIndex() + 1) % pages);
            }
            // Subtracting the turn keeps the surplus, so 5.02 s leaves 0.02 s for the next wait
            // and the rhythm does not slip with the frame length.
            _carouselTimer -= kCarouselTurn;
        }
        // The dots change with the page only.
        const ssize_t page = _bannerView->getCurrentPageIndex();
        if (page != _dottedPage) {
            _dottedPage = page;
            for (std::size_t i = 0; i < _pageDots.size(); ++i) {
                const bool current = static_cast<ssize_t>(i) == page;
                _pageDots[i]->loadTexture(current ? "UIlobby_fixbanner04.png" : "UIlobby_fixbanner05.png",
                                          ui::TextureResType::PLIST);
            }
        }
    }
}

// Posters are found by their tag, which createSlotCom sets to the lobby row id. The result is null
// for a row that Update has not reached yet or that the language check left out, so callers must
// test it.
UILobbySlotCom* UILobby::getPoster(int rowId) const {
    if (_slotScrollView == nullptr) {
        return nullptr;
    }
    for (Node* child : _slotScrollView->getInnerContainer()->getChildren()) {
        if (child->getTag() == rowId) {
            return dynamic_cast<UILobbySlotCom*>(child);
        }
    }
    return nullptr;
}

void UILobby::createSlotCom(int rowId) {
    const LobbyConfigData* row = ExternalTable<LobbyConfigData>::getRecordByID(rowId);
    UILobbySlotCom* poster = UILobbySlotCom::create();
    if (poster == nullptr || row == nullptr || _slotScrollView == nullptr) {
        return;
    }
    // The tag has to be set and the poster added to the scroll view before updateSlotCom at the
    // end, because that method finds the poster again through getPoster. Without either step it
    // would return early and leave the poster without a state.
    poster->setTag(rowId);
    poster->setName(lobby::formatId("SlotCom_%d", rowId));  // so that scripts and logs can name it
    poster->setSlotComID(rowId);
    poster->setTouchHandler([this](UILobbySlotCom* touched, Widget::TouchEventType type) {
        onTouchSlotPoster(touched, static_cast<int>(type));
    });
    _slotScrollView->addChild(poster, 1);
    // The poster is placed before the children are typeset, so that the layout pass already sees
    // its final placing.
    posters::placePoster(poster, rowId, row->Layout, kFirstPosterMargin);
    _slotScrollView->typesetChildren();
    updateSlotCom(rowId);
}

void UILobby::updateSlotCom(int rowId) {
    UILobbySlotCom* poster = getPoster(rowId);
    const LobbyConfigData* row = ExternalTable<LobbyConfigData>::getRecordByID(rowId);
    if (poster == nullptr || row == nullptr) {
        return;
    }
    // A row of kind 2 stands for the VIP room, as its touch handling shows. It has no machine
    // behind it, so jackpot and free spins are cleared and the machine lookup below is skipped.
    if (row->Kind == 2) {
        if (row->Open != 1) {
            poster->setComState(UILobbySlotCom::SLOTCOM_CLOSED, 0);
            return;
        }
        poster->setComState(UILobbySlotCom::SLOTCOM_OPEN, 0);
        poster->setJackpot(0);
        poster->setJackpotEnable(false);
        poster->setFreeSpin(0);
        return;
    }
    if (row->Kind != 1) {
        return;
    }
    const SlotMachineData* machine = ExternalTable<SlotMachineData>::getRecordByID(row->SlotMachineID);
    if (machine == nullptr) {
        return;
    }
    DownloadManager* downloads = DownloadManager::getInstance();
    const SlotMachineInfo info = Player::getInstance()->getSlotMachineInfo(row->SlotMachineID);
    // The order of the tests is the order of priority: a closed row shows as closed whatever the
    // level, and a level lock hides the download state. With an UnlockLevel of 10, a player at
    // level 9 sees the lock with the number 10, and at level 10 the download check decides.
    if (row->Open != 1) {
        poster->setComState(UILobbySlotCom::SLOTCOM_CLOSED, 0);
    } else if (machine->LevelLocked == 1 && Player::getInstance()->getLevel() < machine->UnlockLevel) {
        poster->setComState(UILobbySlotCom::SLOTCOM_LOCKED, machine->UnlockLevel);
    } else {
        // A running download is known from the poster's own state, so it is read back before a new
        // state is chosen. Otherwise the periodic refresh would turn a downloading poster back
        // into one that still needs its download.
        bool downloading = poster->getComState() == UILobbySlotCom::SLOTCOM_DOWNLOADING;
        if (downloading && !downloads->isMachineResourceExist(row->DownloadID)) {
            // A download the manager gave up on leaves the poster free to try again; a finished one
            // is left to the poster's own step, which tells the player.
            const auto& queue = downloads->getQueue();
            downloading = std::any_of(queue.begin(), queue.end(),
                                      [row](const std::pair<int, bool>& entry) { return entry.first == row->DownloadID; });
        }
        if (!downloading) {
            const bool present = row->NeedDownload == 0 || downloads->isMachineResourceExist(row->SlotMachineID);
            poster->setComState(present ? UILobbySlotCom::SLOTCOM_OPEN : UILobbySlotCom::SLOTCOM_NEED_DOWNLOAD, 0);
        }
    }
    poster->setJackpot(info.jackpot);
    poster->setJackpotEnable(info.jackpotEnable);
    poster->setFreeSpin(info.freeSpins);
    poster->setContestEnable(info.activity);
}

void UILobby::setSlotList() {
    // The rows the creation walk has reached; one the language leaves out does not end the walk.
    const std::vector<int>& rows = rowsDescending();
    for (int k = 0; k < _postersHandled && k < static_cast<int>(rows.size()); ++k) {
        updateSlotCom(rows[static_cast<std::size_t>(k)]);
    }
}

// Called through the hook set in the constructor. Setting the same row id again rebuilds the
// poster, and updateSlotCom then picks its state from what is now on disk. The search ends at the
// first matching row, so a second row for the same machine waits for its turn in UpdatePerSecond.
void UILobby::UpdataIcon(int machineId) {
    for (const auto& [id, row] : ExternalTable<LobbyConfigData>::getInstance()->_records) {
        if (row.NeedDownload != 0 && row.SlotMachineID == machineId) {
            if (UILobbySlotCom* poster = getPoster(id)) {
                poster->setSlotComID(id);
            }
            updateSlotCom(id);
            return;
        }
    }
}

void UILobby::onTouchSlotPoster(UILobbySlotCom* poster, int phase) {
    const LobbyConfigData* row = ExternalTable<LobbyConfigData>::getRecordByID(poster->getRowId());
    switch (static_cast<Widget::TouchEventType>(phase)) {
        case Widget::TouchEventType::BEGAN: {
            poster->setTouchedState(true);
            _longPressFired = false;
            // The pressed machine is remembered here because AskDeleteSlot runs from a timer and
            // gets no poster. A missing row leaves zeros.
            _pressedMachineId = row != nullptr ? row->SlotMachineID : 0;
            _pressedNeedDownload = row != nullptr ? row->NeedDownload : 0;
            // The hold timer starts when the machine's files exist or it needs no download; the
            // second case leads to the built-in message. A machine still to be downloaded has
            // nothing to delete, so no timer is set and its id is forgotten. Unscheduling first
            // keeps one timer under the key.
            if (row != nullptr && (DownloadManager::getInstance()->isMachineResourceExist(row->SlotMachineID) ||
                                   row->NeedDownload != 1)) {
                _mainNode->unschedule(kLongPressKey);
                _mainNode->schedule([this](float dt) { AskDeleteSlot(dt); }, 2.0f, 1, 2.0f, kLongPressKey);
            } else {
                _pressedMachineId = 0;
            }
            break;
        }
        case Widget::TouchEventType::MOVED:
            break;
        case Widget::TouchEventType::CANCELED:
            _mainNode->unschedule(kLongPressKey);
            poster->setTouchedState(false);
            break;
        case Widget::TouchEventType::ENDED:
            _mainNode->unschedule(kLongPressKey);
            // The hold has already been answered by AskDeleteSlot, so this release is swallowed.
            // Without this check, letting go after the delete question would also enter the
            // machine.
            if (_longPressFired) {
                _longPressFired = false;
                return;
            }
            poster->setTouchedState(false);
            switch (poster->getComState()) {
                case UILobbySlotCom::SLOTCOM_OPEN:
                    // While a select request is waiting for its reply, further taps on open
                    // posters are ignored, which prevents a second request.
                    if (_slotSelectPending || row == nullptr) {
                        break;
                    }
                    if (row->Kind == 2) {
                        if (GameLogic::getInstance()->GetState() == GAME_STATE_VIP_ROOM) {
                            lobby::toast(kTextInVipRoom);
                        } else {
                            GameLogic::getInstance()->EnterVIPRoom();
                        }
                        break;
                    }
                    selectMachine(row->SlotMachineID);
                    break;
                case UILobbySlotCom::SLOTCOM_CLOSED:
                    lobby::toast(kTextClosed);
                    break;
                case UILobbySlotCom::SLOTCOM_NEED_DOWNLOAD:
                    poster->startDownload();
                    break;
                default:
                    break;
            }
            break;
    }
}

// The flag set here stays until the EMSGTAG_SLOT_SELECT reply arrives. Choosing a machine also
// ends a running tutorial, which gives the poster row its scrolling back.
void UILobby::selectMachine(int machineId) {
    RequestSyncSlotMachineState({machineId});
    RequestResourceVersion();
    RequestSlotSelect(Player::getInstance()->getAuth(), machineId);
    _slotSelectPending = true;
    if (_tutorial) {
        closeTutorial();
    }
}

void UILobby::AskDeleteSlot(float) {
    // Set before any early return, so that the coming release is swallowed for the built-in
    // message as well as for the question.
    _longPressFired = true;
    if (_pressedNeedDownload == 0) {
        lobby::toast(kTextBuiltIn);
        return;
    }
    auto* confirm = dynamic_cast<UIConfirmWindow*>(UIController::getInstance()->getController(EUITAG_CONFIRM_WINDOW));
    if (confirm == nullptr) {
        return;
    }
    // The id is copied into the callback because _pressedMachineId changes with the next press,
    // while the player may answer the window much later.
    const int machineId = _pressedMachineId;
    confirm->callback = [machineId](bool yes) {
        if (yes && DownloadManager::getInstance()->DeleteSlot(machineId)) {
            lobby::notice(kTextDeleted);
        }
    };
    confirm->openUI();
    const SlotMachineData* machine = ExternalTable<SlotMachineData>::getRecordByID(machineId);
    confirm->setContentText(composeStringData(safeGetStringData(kTextAskDelete),
                                              machine != nullptr ? safeGetStringData(machine->NameStringID) : ""));
}

void UILobby::UpdatePerSecond(float) {
    // One poster is refreshed per call. The call that finds the index at the end only resets it,
    // so with 20 rows each one comes round every 21 seconds.
    const std::vector<int>& rows = rowsDescending();
    if (_refreshIndex >= static_cast<int>(rows.size())) {
        _refreshIndex = 0;
    } else {
        updateSlotCom(rows[static_cast<std::size_t>(_refreshIndex)]);
        ++_refreshIndex;
    }

    UIController* controller = UIController::getInstance();
    auto* topBar = dynamic_cast<UIMainMenu*>(controller->findUnit(EUITAG_MAINMENU));
    // Until the top bar has queued the login's pop-ups, a window opened here would be replaced by
    // theirs and lost.
    if (controller->isStoredQueueClearPending() ||
        (topBar != nullptr && (topBar->isEnterAnimationPlaying() || !topBar->isPopUIOpened()))) {
        return;
    }
    bool queued = false;
    if (!Player::getInstance()->getPaymentNotice().empty()) {
        // The notice window is queued only if it is neither open nor already waiting. This runs
        // every second, so without the search it would be queued again and again.
        UIBasicUnit* notices = controller->getController(EUITAG_PAYMENT_NOTICE);
        const auto& waiting = controller->getStoredQueue();
        if (notices != nullptr && !notices->isOpen() &&
            std::find(waiting.begin(), waiting.end(), notices) == waiting.end()) {
            notices->openUILater();
            queued = true;
        }
    }
    // The call stands on the left of the || on purpose of order: with queued first,
    // short-circuiting would skip the rank rewards whenever a payment notice had been queued.
    queued = LeadersManager::getInstance()->openUILeadersReward() || queued;
    Player* player = Player::getInstance();
    // The counter is reset before the offers are queued, so they come at a count of three and then
    // not until three more returns.
    if (player->_lobbyReturnCount > 2) {
        player->_lobbyReturnCount = 0;
        openPopBannersOfType(0);
        queued = true;
    }
    if (queued) {
        controller->openStoredUI();
    }
}

void UILobby::UpdateTenSecond(float) { _machineSync.tick(); }

void UILobby::updateFixBanner() {
    if (_bannerView == nullptr) {
        return;
    }
    // The pages are rebuilt from the table each time, so banners whose period has begun or ended
    // since the last visit are added or dropped. The limit counts shown banners, not table rows:
    // rows outside their period do not use up a place.
    _bannerView->removeAllPages();
    int pages = 0;
    for (const auto& entry : ExternalTable<FixBannerData>::getInstance()->_records) {
        if (pages >= kMaxBanners) {
            break;
        }
        const BannerRow row = bannerOf(entry.second);
        if (!isBannerShown(row, Player::getInstance()->_gameTime)) {
            continue;
        }
        auto* page = ui::ImageView::create(lobby::formatId("FixBanner_%.4d.png", row.picture), ui::TextureResType::PLIST);
        page->setAnchorPoint(Vec2(0, 0));
        page->setTouchEnabled(true);
        page->setLocalZOrder(2);
        wireBanner(page, row);
        _bannerView->addPage(page);
        ++pages;
    }
    const float width = _bannerView->getContentSize().width;
    // Forces Update to repaint the dots, even if the new current page has the same index as the
    // old one.
    _dottedPage = -1;
    for (int i = 0; i < static_cast<int>(_pageDots.size()); ++i) {
        _pageDots[static_cast<std::size_t>(i)]->setVisible(i < pages);
        // Guards the division when no banner is shown. The dots share the width evenly: with a
        // width of 620 and three pages the step is 600 / 3 = 200, which puts them at x = 60, 260
        // and 460.
        if (pages > 0) {
            _pageDots[static_cast<std::size_t>(i)]->setPosition(Vec2((width - 20.0f) / static_cast<float>(pages) * static_cast<float>(i) + 60.0f, 55.0f));
        }
    }
}

void UILobby::enterMachine(int machineId) {
    if (_slotSelectPending) {
        return;
    }
    // The poster's gate: a carousel banner enters only what its poster would.
    for (const auto& [id, row] : ExternalTable<LobbyConfigData>::getInstance()->_records) {
        // Several rows can name the same machine. Those without a poster are passed over, and the
        // first row that has one decides.
        if (row.Kind != 1 || row.SlotMachineID != machineId) {
            continue;
        }
        UILobbySlotCom* poster = getPoster(id);
        if (poster == nullptr) {
            continue;
        }
        switch (poster->getComState()) {
            case UILobbySlotCom::SLOTCOM_CLOSED:
                lobby::toast(kTextClosed);
                return;
            case UILobbySlotCom::SLOTCOM_NEED_DOWNLOAD:
                poster->startDownload();
                return;
            case UILobbySlotCom::SLOTCOM_OPEN:
            case UILobbySlotCom::SLOTCOM_OPEN_LOOK:
                break;
            // A locked or downloading poster ends the attempt without a message. The break of the
            // open states leaves only the switch; the one after it ends the search and lets the
            // request go out.
            default:
                return;
        }
        break;
    }
    BannerOwner::enterMachine(machineId);
    _slotSelectPending = true;
}

void UILobby::onDispatchResponse(const std::string& command, const std::string& body) {
    // The command is the message tag in decimal text. The select flag is cleared whatever the body
    // says, so a refused request does not leave the posters blocked.
    const int tag = std::atoi(command.c_str());
    if (tag == EMSGTAG_SLOT_SELECT) {
        _slotSelectPending = false;
    } else if (tag == EMSGTAG_CLICK_EVENT) {
        onClickEventReply(body);
    }
}

void UILobby::enterTutorial() {
    _tutorial = true;
    if (_slotScrollView != nullptr) {
        _slotScrollView->setTouchEnabled(false);
    }
}

// Undoes enterTutorial before telling the controller. selectMachine calls this too, so the row can
// be scrolled again when the player returns.
void UILobby::closeTutorial() {
    _tutorial = false;
    if (_slotScrollView != nullptr) {
        _slotScrollView->setTouchEnabled(true);
    }
    UITutorialController::getInstance()->closeTutorial();
}
