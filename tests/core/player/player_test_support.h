/*
 * Supplies the surroundings in which the player tests run. A PlayerLinks implementation logs
 * commands as short strings and answers queries from fixed or settable values. The fixture
 * installs it before the player is first created and, on teardown, destroys the player ahead of
 * the services and tables, clearing the link pointer after them. A restart replaces only the
 * player object, so the log and the other singletons carry on.
 */
#pragma once

#include <set>
#include <string>
#include <vector>

#include "core/audio/audio_manager.h"
#include "core/player/player.h"
#include "core/player/player_links.h"
#include "core/player/secure_storage.h"
#include "core/tables/external_table.h"
#include "engine/audio/simple_audio_engine.h"
#include "engine/platform/application.h"
#include "engine/testing/engine_test.h"

// Records what the player model asks of the services beside it.
class RecordingLinks : public PlayerLinks {
public:
    // One log for all commands, in call order, so that a test can compare content and sequence at
    // once.
    std::vector<std::string> calls;
    // A test fills this to make isUIOpen return true. closeUI and openUILater only log and leave
    // the set unchanged.
    std::set<int> openUIs;
    bool jackpotAlert = true;

    void requestFriendData(int page, int perPage) override { add("friends", page, perPage); }
    void requestFriendRequestData(int page, int perPage) override { add("requests", page, perPage); }
    void requestRecommendFriendData() override { calls.push_back("recommend"); }
    void requestGiftData(int page, int perPage) override { add("gifts", page, perPage); }
    void requestGuestConnectFacebook(const std::string& facebookToken,
                                     const std::string& guestAuth) override {
        calls.push_back("connect " + facebookToken + " " + guestAuth);
    }
    void setURLExcludeBackup(const std::string& fullPath) override { calls.push_back("exclude " + fullPath); }
    void facebookLoggerEvent(const std::string& event) override { calls.push_back("event " + event); }
    // A fixed answer that is not logged, like isUIOpen.
    std::string getFacebookAccessToken() override { return "fb-access"; }
    bool isUIOpen(int uiTag) override { return openUIs.count(uiTag) > 0; }
    void closeUI(int uiTag) override { calls.push_back("close " + std::to_string(uiTag)); }
    void openUILater(int uiTag) override { calls.push_back("later " + std::to_string(uiTag)); }
    void refreshGameSetting() override { calls.push_back("refresh settings"); }
    void facebookPictureRequest() override { calls.push_back("picture"); }
    void setJackpotAlert(bool on) override {
        jackpotAlert = on;
        calls.push_back(std::string("jackpot alert ") + (on ? "on" : "off"));
    }

private:
    // Builds entries such as "friends 2/50": the list, the page and the entries per page.
    void add(const char* what, int page, int perPage) {
        calls.push_back(std::string(what) + " " + std::to_string(page) + "/" + std::to_string(perPage));
    }
};

// The device's application object: the player model asks it for the system language.
class TestApplication : public engine::Application {
public:
    bool applicationDidFinishLaunching() override { return true; }
    void applicationDidEnterBackground() override {}
    void applicationWillEnterForeground() override {}
};

// A fresh engine with its temporary writable folder, recorded links and no player model yet.
class PlayerTestBase : public engine::testing::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        engine::SimpleAudioEngine::end();
        PlayerLinks::set(&links_);
    }
    void TearDown() override {
        // The player goes first, while the links, audio, storage and tables are still there for
        // its destructor.
        Player::destroyInstance();
        AudioManager::destoryInstance();
        engine::SimpleAudioEngine::end();
        SecureStorage::destroyInstance();
        ExternalTable<LevelUpData>::destroyInstance();
        ExternalTable<VipData>::destroyInstance();
        ExternalTable<ClickEventData>::destroyInstance();
        // links_ is a member of this fixture, so the global pointer to it must be cleared before
        // the fixture is destroyed.
        PlayerLinks::set(nullptr);
        EngineTest::TearDown();
    }

    static Player* player() { return Player::getInstance(); }
    // What a restart does to the model: the settings file and the tokens survive it.
    static Player* restartPlayer() {
        // Pointers obtained before this call are dangling afterwards; callers must use the
        // returned one.
        Player::destroyInstance();
        return Player::getInstance();
    }

    // As members, both objects exist before SetUp and outlive TearDown.
    RecordingLinks links_;
    TestApplication app_;
};
