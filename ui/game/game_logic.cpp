/*
 * Carries out the steps of the game flow, from start-up, version check, download and login to the
 * lobby, the machines and a restart or exit. A step typically records its state through
 * SetGameState, the one place that writes _state and _inVIPRoom, and then sends requests, switches
 * scenes or opens and closes units. Screens and services are reached through their singletons, so
 * the order in which these are set up and destroyed matters. The login scene is looked up when
 * needed and may be absent.
 */
#include "ui/game/game_logic.h"

#include <algorithm>

#include "core/audio/audio_manager.h"
#include "core/download/download_manager.h"
#include "core/feedback/feedback_manager.h"
#include "core/leaders/leaders_manager.h"
#include "core/net/message_center.h"
#include "core/net/request_builders.h"
#include "core/platform/platform_proxy.h"
#include "core/platform/push_notification.h"
#include "core/player/player.h"
#include "core/tables/external_table.h"
#include "core/util/i18n.h"
#include "engine/platform/file_utils.h"
#include "engine/renderer/sprite_frame_cache.h"
#include "engine/renderer/texture_cache.h"
#include "engine/scene/director.h"
#include "engine/scene/transition.h"
#include "engine/ui/timeline.h"
#include "ui/framework/main_menu_protocol.h"
#include "ui/framework/photo_manager.h"
#include "ui/framework/texture_manager.h"
#include "ui/framework/ui_basic_unit.h"
#include "ui/framework/ui_common.h"
#include "ui/framework/ui_controller.h"
#include "ui/fx/shaders.h"
#include "ui/scenes/login_scene.h"
#include "ui/scenes/main_scene.h"
#include "ui/scenes/restart_scene.h"
#include "ui/tutorial/ui_tutorial_controller.h"

using namespace engine;

GameLogic* GameLogic::s_instance = nullptr;

namespace {

constexpr float kSceneFadeTime = 0.5f;

UIController* controller() { return UIController::getInstance(); }

// A tag without a unit is passed over silently, so the steps below need not check which units
// exist.
void openUnit(EUITAG tag) {
    if (UIBasicUnit* unit = controller()->getController(tag)) {
        unit->openUI();
    }
}

void closeUnit(EUITAG tag) {
    if (UIBasicUnit* unit = controller()->getController(tag)) {
        unit->closeUI();
    }
}

// Null while the unit under the top bar's tag is not a top bar (the placeholder).
MainMenuProtocol* topBar() { return findMainMenu(); }

void setTopBarType(eMainMenuType type) {
    if (MainMenuProtocol* bar = topBar()) {
        bar->setType(type);
    }
}

}  // namespace

// The states are listed one by one because the restart state, 11, lies between the bonus game and
// the VIP room.
bool isInGameState(E_GameState state) {
    return state == GAME_STATE_LOBBY || state == GAME_STATE_SLOT_MACHINE || state == GAME_STATE_BONUS_GAME ||
           state == GAME_STATE_VIP_ROOM;
}

// This is a range test, so it depends on the enum's order: a state inserted between 2 and 7 would
// count as login too.
bool isInLoginSceneState(E_GameState state) {
    return state >= GAME_STATE_CHECK_VERSION && state <= GAME_STATE_LOGIN_END;
}

// The instance is created on first use. A call after destroyInstance makes a new one, back at
// GAME_STATE_NONE.
GameLogic* GameLogic::getInstance() {
    if (s_instance == nullptr) {
        s_instance = new GameLogic();
    }
    return s_instance;
}

void GameLogic::destroyInstance() {
    delete s_instance;
    s_instance = nullptr;
}

std::vector<std::string> GameLogic::startupSearchPaths(int language) {
    return {"FX/Particle", "FX/Spine", "FX",     "GUI", "i18n/" + i18nUnit::getI18nFolder(language),
            "Sound",       "Table",    "BMFonts"};
}

// _inVIPRoom changes only on entering the lobby or the VIP room, so it keeps its value through a
// machine and its bonus game, and ExitSlotMachine can tell where to return. Other states are just
// stored. Setting the same state again repeats its entry actions.
void GameLogic::SetGameState(E_GameState state) {
    if (state == GAME_STATE_LOBBY) {
        openUnit(EUITAG_LOBBY);
        closeUnit(EUITAG_VIP_ROOM);
        openUnit(EUITAG_LOBBY_BUTTONS);
        _inVIPRoom = false;
    } else if (state == GAME_STATE_VIP_ROOM) {
        closeUnit(EUITAG_LOBBY);
        openUnit(EUITAG_VIP_ROOM);
        openUnit(EUITAG_LOBBY_BUTTONS);
        _inVIPRoom = true;
    }
    // Stored last: while the units above open and close, GetState still gives the previous state.
    _state = state;
}

void GameLogic::ReleaseUnusedMemory() {
    SpriteFrameCache::getInstance()->removeUnusedSpriteFrames();
    TextureCache::getInstance()->removeUnusedTextures();
}

void GameLogic::StartInitGame() {
    SetGameState(GAME_STATE_INIT);
    Player* player = Player::getInstance();
    // The settings come first, because the language read from the player chooses the i18n folder
    // in the search paths.
    player->initSetting();
    FileUtils::getInstance()->setSearchPaths(startupSearchPaths(player->_language));
    ExternalTable<Initialize>::onInitialize();
    player->LoadActSwitch();
    // The download manager gets the same list of paths as the file utilities.
    DownloadManager::getInstance()->modifySearchPath(startupSearchPaths(player->_language));
    AudioManager::getInstance()->preloadCommonAudio();
    TextureManager::initAllDictionary();
    PlatformProxy::getInstance();
    loadShaders();
}

void GameLogic::CheckVersion() {
    SetGameState(GAME_STATE_CHECK_VERSION);
    RequestVersion();
}

void GameLogic::CheckVersionEnd() {
    SetGameState(GAME_STATE_VERSION_ACCEPTED);
    if (LoginScene* login = LoginScene::find()) {
        login->setStep(LOGIN_STEP_DOWNLOAD);
    }
}

void GameLogic::CheckVersionAndNextState(int requiredVersionCode) {
    PlatformProxy* platform = PlatformProxy::getInstance();
    // With a required code of 110, an app at 109 is sent to the update dialog and the flow stops
    // here, while one at 110 goes on.
    if (platform->getVersionCode() < requiredVersionCode) {
        platform->openVersionUpdate();
        return;
    }
    GameStateProtocol* flow = this;
    flow->CheckVersionEnd();
}

void GameLogic::CheckVersionRefused() {
    if (LoginScene* login = LoginScene::find()) {
        login->replyRefused(LOGIN_STEP_CHECK_VERSION);
    }
}

void GameLogic::StartDownloadResource() {
    SetGameState(GAME_STATE_DOWNLOAD_RESOURCE);
    DownloadManager* downloads = DownloadManager::getInstance();
    downloads->startDownloadPackage();
    downloads->setCompletionCallback([this] {
        GameStateProtocol* flow = this;
        flow->DownloadResourceEnded();
    });
}

void GameLogic::DownloadResourceEnded() {
    // The tables were already loaded in StartInitGame; they are dropped and loaded again so that
    // the downloaded files take effect, and the switches and texture dictionaries are read anew
    // after them.
    ExternalTable<Initialize>::onDestroy();
    ExternalTable<Initialize>::onInitialize();
    Player::getInstance()->LoadActSwitch();
    SpriteFrameCache::getInstance()->forgetLazyAtlases();
    ReleaseUnusedMemory();
    TextureManager::initAllDictionary();
    if (LoginScene* login = LoginScene::find()) {
        login->onSuccess();
    }
}

void GameLogic::EnterLoginScene() {
    Director::getInstance()->replaceScene(LoginScene::createScene());
    SetGameState(GAME_STATE_LOGIN_SCENE);
}

void GameLogic::StartLogin() {
    SetGameState(GAME_STATE_LOGIN);
    RequestSyncServerTime();
}

void GameLogic::LoginEnd() {
    SetGameState(GAME_STATE_LOGIN_END);
    std::vector<int> machines;
    // The keys of the slot machine table are the machine IDs whose state is requested.
    for (const auto& row : ExternalTable<SlotMachineData>::getInstance()->_records) {
        machines.push_back(row.first);
    }
    RequestSyncSlotMachineState(machines);
    Player* player = Player::getInstance();
    player->syncPartOfFriendData();
    player->syncPartOfRecommendData();
    player->syncPartOfRequestData();
    player->syncPartOfGiftData();
    RequestInviteFBFriendData();
    RequestSyncGameFlag();
    RequestSyncGameCounter();
    RequestSyncGameTimer();
    RequestGetIAPProducts();
    RequestGetPopBannerProducts();
    RequestFeedbackData();
    LeadersManager::getInstance()->requestLeadersTable();
    LeadersManager::getInstance()->requestRankReward();
    RequestPurchaseNotice();
    // Last: its reply moves the login scene to its final step.
    RequestFirstSyncPlayerData();
}

// The main menu opens before the lobby state opens the lobby units. This first entry does not go
// through BackLobby, so it does not raise the player's lobby return count.
void GameLogic::EnterMainScene() {
    Director::getInstance()->replaceScene(TransitionFade::create(kSceneFadeTime, MainScene::createScene()));
    UITutorialController::getInstance()->initTutorial();
    openUnit(EUITAG_MAINMENU);
    SetGameState(GAME_STATE_LOBBY);
    RequestSyncServerTime();
}

// A machine can be entered from the lobby or from a VIP room, so the units of both are closed.
// _inVIPRoom is left alone and still tells which it was.
void GameLogic::EnterSlotMachine() {
    closeUnit(EUITAG_LOBBY);
    closeUnit(EUITAG_VIP_ROOM);
    closeUnit(EUITAG_LOBBY_BUTTONS);
    setTopBarType(MAINMENU_SLOT_MACHINE);
    controller()->clearStoredUI();
    SetGameState(GAME_STATE_SLOT_MACHINE);
}

void GameLogic::ExitSlotMachine() {
    RequestResourceVersion();
    RequestSyncPlayerData();
    RequestPurchaseNotice();
    UIController* units = controller();
    // Before the machine closes, so the machine just left survives this release.
    units->ReleaseUncacheUI();
    PhotoManager::getInstance()->clearCache();
    ReleaseUnusedMemory();
    // The slot data is updated while the machine is still open, and only then is the machine
    // closed.
    units->updateCurrentSlotData();
    units->closeCurrentSlotMachine();
    GameStateProtocol* flow = this;
    if (_inVIPRoom) {
        flow->BackVIPRoom();
    } else {
        flow->BackLobby();
    }
    if (MainMenuProtocol* menu = topBar()) {
        // isUIOpen takes a unit, so the bar is cast from its protocol to UIBasicUnit. The multiple
        // is reset only on an open bar.
        if (UIController::getInstance()->isUIOpen(dynamic_cast<UIBasicUnit*>(menu))) {
            menu->setMultiple(0);
        }
    }
    // Cleared at the very end, so the steps above, including the opening of the lobby or VIP
    // units, still see the ID of the machine just left.
    Player::getInstance()->_currentSlotID = 0;
}

void GameLogic::EnterVIPRoom() {
    setTopBarType(MAINMENU_VIP_ROOM);
    controller()->clearStoredUI();
    SetGameState(GAME_STATE_VIP_ROOM);
}

// Only the state changes here; BonusGameToSlotMachine later reopens the stored units.
void GameLogic::EnterBonusGame() { SetGameState(GAME_STATE_BONUS_GAME); }

void GameLogic::BackLobby() {
    setTopBarType(MAINMENU_LOBBY);
    controller()->clearStoredUI();
    SetGameState(GAME_STATE_LOBBY);
    Player* player = Player::getInstance();
    // The count stops at its maximum: once there, the minimum of maximum + 1 and maximum leaves it
    // unchanged.
    player->_lobbyReturnCount = std::min(player->_lobbyReturnCount + 1, Player::kMaxLobbyReturnCount);
}

void GameLogic::BackVIPRoom() {
    setTopBarType(MAINMENU_VIP_ROOM);
    controller()->clearStoredUI();
    SetGameState(GAME_STATE_VIP_ROOM);
}

// Unlike the ways into a lobby, VIP room or machine, which clear the stored units, this one opens
// them again.
void GameLogic::BonusGameToSlotMachine() {
    controller()->openStoredUI();
    SetGameState(GAME_STATE_SLOT_MACHINE);
}

// The UI controller goes first, while the player, the tables and the other services still exist.
// This object is not deleted here, since the method is running on it; the caller does that
// afterwards.
void GameLogic::EndGame() {
    UIController::destroyInstance();
    AudioManager::destoryInstance();
    ExternalTable<Initialize>::onDestroy();
    DownloadManager::destoryInstance();
    Player::destroyInstance();
    MessageCenter::Release();
    PlatformProxy::destroyInstance();
    UICommon::destroyInstance();
    PhotoManager::destroyInstance();
    UITutorialController::destroyInstance();
    PushNotification::destroyInstance();
    FeedbackManager::destroyInstance();
    LeadersManager::destroyInstance();
}

void GameLogic::EnterRestartScene() {
    // RestartGame acts only in this state, so it must be set before a restart can be carried out.
    SetGameState(GAME_STATE_RESTART_SCENE);
    Director::getInstance()->replaceScene(
        TransitionFade::create(kSceneFadeTime, RestartScene::createScene()));
}

void GameLogic::RestartGame() {
    // The state is changed right below, so a second call during or after the restart returns here
    // and nothing is torn down twice.
    if (_state != GAME_STATE_RESTART_SCENE) {
        return;
    }
    SetGameState(GAME_STATE_ERROR);
    // This is a smaller teardown than EndGame: the message center stays and only has its requests
    // cleared, and the platform proxy, UICommon, photo manager and notifications are kept. The
    // action manager is dropped in addition.
    UIController::destroyInstance();
    AudioManager::destoryInstance();
    ExternalTable<Initialize>::onDestroy();
    ui::ActionManagerEx::destroyInstance();
    DownloadManager::destoryInstance();
    Player::destroyInstance();
    MessageCenter::getInstance()->clearRequest();
    SpriteFrameCache::getInstance()->forgetLazyAtlases();
    // Unused frames and textures are released after the UI controller is destroyed, so what only
    // its units used can go as well.
    SpriteFrameCache::getInstance()->removeUnusedSpriteFrames();
    UITutorialController::destroyInstance();
    FeedbackManager::destroyInstance();
    LeadersManager::destroyInstance();
    TextureCache::getInstance()->removeUnusedTextures();
    GameStateProtocol* flow = this;
    // This same instance begins again: StartInitGame sets up settings, paths and tables, which
    // must be ready before the login scene is created.
    flow->StartInitGame();
    flow->EnterLoginScene();
}

void GameLogic::UnknowError() { SetGameState(GAME_STATE_ERROR); }
