#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "app/game_units.h"
#include "core/download/download_manager.h"
#include "core/download/download_settings.h"
#include "core/net/message_center.h"
#include "core/net/request_builders.h"
#include "engine/testing/network_pace.h"
#include "engine/ui/layout.h"
#include "engine/ui/ui_helper.h"
#include "lobby/ui_main_menu.h"
#include "lobby/ui_welcome_bonus.h"
#include "server/local_game_server.h"
#include "tests/ui/framework/ui_test_support.h"
#include "ui/game/game_app.h"
#include "ui/scenes/login_scene.h"
#include "ui/scenes/main_scene.h"

namespace gamerun {

// A free part with an empty layout, so that it really opens: the base of the runs' own test units.
class LobbyPart : public UIBasicUnit {
public:
    explicit LobbyPart(int z) : _z(z) {
        _layerKind = UILAYER_FREE;
        _enterActionType = UIENTER_NONE;
        _exitActionType = UIEXIT_HIDE;
        _keepCached = true;
    }
    static LobbyPart* make(int z) {
        auto* part = new LobbyPart(z);
        part->autorelease();
        return part;
    }
    bool createUI() override {
        _layout = engine::ui::Layout::create();
        _layout->setContentSize(engine::Size(100, 100));
        _mainNode->addChild(_layout);
        setUIZOrder(_z);
        return true;
    }
    void destroyUI() override {
        if (_layout != nullptr) {
            _layout->removeFromParent();
            _layout = nullptr;
        }
    }

private:
    int _z;
    engine::ui::Layout* _layout = nullptr;
};

// A machine unit that only opens: what is under test is the road into it and back.
class TestMachine : public UIBasicUnit {
public:
    TestMachine() {
        _layerKind = UILAYER_SLOT_MACHINE;
        _exitActionType = UIEXIT_HIDE;
    }
    static TestMachine* make() {
        auto* machine = new TestMachine();
        machine->autorelease();
        return machine;
    }
    bool createUI() override {
        _mainNode->addChild(engine::ui::Layout::create());
        return true;
    }
    void destroyUI() override {}
};

// The game played as the phone would: the application launched on a fresh engine, its requests
// over real HTTP to the local game server on loopback, which publishes the sample resources.
// The lobby, its button bar and the top bar are the game's own.
class GameRunTest : public engine::testing::EngineTest {
protected:
    // With `testPlatform` false the platform bridge in place is kept (the Java bridge's tests).
    explicit GameRunTest(bool testPlatform = true) : _testPlatform(testPlatform) {}

    void SetUp() override {
        EngineTest::SetUp();
        setResourceRoot(CASINO_RESOURCE_ROOT);
        engine::SimpleAudioEngine::end();
        if (_testPlatform) {
            platform.install();
        }
        localserver::LocalGameServer::Options options;
        options.contentRoot = CASINO_RESOURCE_ROOT;
        configureServer(options);
        server = std::make_unique<localserver::LocalGameServer>(options);
        ASSERT_TRUE(server->start());
        savedBase_ = MessageCenter::getApiBaseUrl();
        ASSERT_TRUE(MessageCenter::setApiBaseUrl(server->apiBaseUrl()));
        DownloadSettings::set(DownloadSettings{server->resourcesBaseUrl(), server->languageBaseUrl()});
    }

    void TearDown() override {
        quit();
        engine::network::HttpClient::destroyInstance();
        server->stop();
        clearUnitMakerOverrides();
        DownloadManager::destoryInstance();
        DownloadSettings::reset();
        MessageCenter::Release();
        MessageCenter::setApiBaseUrl(savedBase_);
        GameLogic::destroyInstance();
        if (_testPlatform) {
            PlatformProxy::destroyInstance();
            PlatformProxy::setImplementationSource(nullptr, nullptr);
        }
        SecureStorage::destroyInstance();
        engine::ui::ActionManagerEx::destroyInstance();
        engine::ui::GUIReader::destroyInstance();
        engine::SimpleAudioEngine::end();
        engine::AutoreleasePool::getInstance()->clear();
        EngineTest::TearDown();
    }

    // A run's own server options, before the server starts.
    virtual void configureServer(localserver::LocalGameServer::Options& options) { (void)options; }

    // What the engine's start-up does: a new application, launched. The engine of the tests
    // already runs a blank scene, so the first scene is handed over as a replacement.
    void launch() {
        registerGameUnits();
        app = std::make_unique<GameApp>();
        ASSERT_TRUE(app->launch());
        if (LoginScene::find() == nullptr) {
            engine::Director::getInstance()->replaceScene(LoginScene::createScene());
        }
    }
    // The application goes, and with it every service (the exit teardown).
    void quit() { app.reset(); }

    // Steps frames of 1/60 s, each keeping pace with the replies on their way, until `done` holds;
    // false after `limit` seconds of game time.
    bool runUntil(const std::function<bool()>& done, float limit = 30.0f) {
        const int frames = static_cast<int>(limit / engine::testing::kFrame);
        for (int frame = 0; frame < frames; ++frame) {
            if (done()) {
                return true;
            }
            playTheLoginButton();
            playTheOpeningPopUps();
            engine::testing::stepFrames(1);
        }
        return done();
    }
    void runFor(float seconds) {
        runUntil([] { return false; }, seconds);
    }

    // What the player does when the login scene offers its buttons: taps this one, once per scene.
    void playTheLoginButton() {
        LoginScene* login = LoginScene::find();
        if (login == nullptr) {
            _tappedScene = nullptr;
        }
        if (login == nullptr || !login->isLoginButtonsShown() || login == _tappedScene) {
            return;
        }
        _tappedScene = login;
        ++loginButtonTaps;
        engine::testing::tapNode(login->widget(loginButton));
    }

    // What a new player does with the top bar's opening pop-ups, once each has popped in: taps the
    // welcome window (once per claim) and declines the Facebook connection. Only those the opening
    // queue brought: a test that opens the offer itself keeps it.
    static void playTheOpeningPopUps() {
        UIController* ui = UIController::getInstance();
        if (!ui->isStoredQueueActive()) {
            return;
        }
        auto settled = [](EUITAG tag) {
            return isOpen(tag) && UIController::getInstance()->findUnit(tag)->getMainNode()->getNumberOfRunningActions() == 0;
        };
        auto* welcome = dynamic_cast<UIWelcomeBonus*>(ui->findUnit(EUITAG_WELCOME_BONUS));
        if (welcome != nullptr && settled(EUITAG_WELCOME_BONUS) && !welcome->isClaimPending()) {
            engine::testing::tapNode(engine::ui::Helper::seekWidgetByName(welcome->getRoot(), "layout_touchlistener"));
        }
        if (settled(EUITAG_CONNECT_FB_BENEFIT)) {
            for (engine::Node* child : ui->findUnit(EUITAG_CONNECT_FB_BENEFIT)->getMainNode()->getChildren()) {
                if (auto* root = dynamic_cast<engine::ui::Widget*>(child)) {
                    if (engine::ui::Widget* later = engine::ui::Helper::seekWidgetByName(root, "Button_02")) {
                        engine::testing::tapNode(later);
                        break;
                    }
                }
            }
        }
    }

    static E_GameState state() { return GameLogic::getInstance()->GetState(); }
    static bool isOpen(EUITAG tag) {
        UIBasicUnit* unit = UIController::getInstance()->findUnit(tag);
        return unit != nullptr && unit->isOpen() && unit->getMainNode() != nullptr &&
               unit->getMainNode()->isVisibleInTree();
    }
    static bool inMainScene() {
        engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
        if (scene == nullptr) {
            return false;
        }
        for (engine::Node* child : scene->getChildren()) {
            if (dynamic_cast<MainScene*>(child) != nullptr) {
                return true;
            }
        }
        return false;
    }
    // The lobby as the player sees it: state 8, the main scene on, the top bar, lobby and lobby
    // buttons open in it.
    static bool inLobby() {
        return state() == GAME_STATE_LOBBY && inMainScene() && isOpen(EUITAG_MAINMENU) &&
               isOpen(EUITAG_LOBBY) && isOpen(EUITAG_LOBBY_BUTTONS);
    }
    // The top bar's mask swallows every touch, over the lobby and the machines alike, until its
    // entry sequence and the pop-ups after it are over (the last pop-up closed too): a player's
    // first tap comes after that.
    static bool lobbyTakesTouches() {
        auto* bar = dynamic_cast<UIMainMenu*>(UIController::getInstance()->findUnit(EUITAG_MAINMENU));
        return inLobby() && bar != nullptr && !bar->isTouchMaskActive() && UIController::getInstance()->isUIStackEmpty();
    }
    // The machine's unit, open and current (its bonus game over it counts: a machine opened with an
    // unfinished one shows it at once).
    static bool inMachine(int machineId) {
        UIBasicUnit* unit = UIController::getInstance()->findUnit(static_cast<EUITAG>(EUITAG_SLOT_MACHINE_BASE + machineId));
        return (state() == GAME_STATE_SLOT_MACHINE || state() == GAME_STATE_BONUS_GAME) && unit != nullptr &&
               unit->isOpen() &&
               UIController::getInstance()->getCurrentSlotMachine() == unit;
    }
    // What a poster does: the machine's state, then the selection, whose reply enters it.
    void enterMachine(const localserver::Account& account, int machineId) {
        RequestSyncSlotMachineState({machineId});
        RequestSlotSelect(account.guestAuth, machineId);
        ASSERT_TRUE(runUntil([machineId] { return inMachine(machineId); })) << "state " << state();
        ASSERT_TRUE(runUntil([] { return !isOpen(EUITAG_TRANSITION); }));
    }
    // The reel columns with the (reel, row) cells, counted from 1, set to these symbols.
    static localserver::SpinColumns withCells(localserver::SpinColumns columns,
                                              const std::vector<std::pair<std::pair<int, int>, int>>& cells) {
        for (const auto& [cell, symbol] : cells) {
            columns[static_cast<std::size_t>(cell.first - 1)][static_cast<std::size_t>(cell.second - 1)] = symbol;
        }
        return columns;
    }
    static std::string stored(const char* key) {
        std::string value;
        Player::getInstance()->loadAccountData(key, value);
        return value;
    }
    // How often the server answered the call.
    std::size_t calls(const std::string& path) const {
        std::size_t count = 0;
        for (const std::string& called : server->calledPaths()) {
            count += called == path ? 1 : 0;
        }
        return count;
    }
    // Whether the server saw these calls in this order (others between them allowed).
    bool calledInOrder(const std::vector<std::string>& paths) const {
        std::size_t next = 0;
        for (const std::string& called : server->calledPaths()) {
            if (next < paths.size() && called == paths[next]) {
                ++next;
            }
        }
        return next == paths.size();
    }

    std::unique_ptr<localserver::LocalGameServer> server;
    std::unique_ptr<GameApp> app;
    uitest::TestPlatform platform;
    std::string loginButton = "btn_guest";
    int loginButtonTaps = 0;

private:
    LoginScene* _tappedScene = nullptr;
    bool _testPlatform;
    std::string savedBase_;
};

}  // namespace gamerun
