// The invitation screen's frame while it scans 800 platform friends, the gifts screen's frame with
// 200 gifts, and the leader screen's frame while it builds a board of 500 rows, one a frame. The
// friends screen's frame with 500 friends while its rows build one a frame and then refill one
// a frame; and 1,000 open-close cycles of the friends screen and the profile window (a complete
// profile reply opens it), whose live engine objects should stay flat once the 500 rows, which
// closing keeps for the next opening, are built and a warm-up has run. Server
// calls are answered by a scripted transport through the request queue; frames are stepped as the
// engine would.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <chrono>
#include <thread>

#include <filesystem>
#include <memory>
#include <string>

#include "app/game_units.h"
#include "bench/bench_engine.h"
#include "core/net/message_center.h"
#include "core/player/player.h"
#include "core/tables/external_table.h"
#include "engine/audio/simple_audio_engine.h"
#include "engine/base/ref.h"
#include "engine/network/http_client.h"
#include "engine/network/scripted_transport.h"
#include "engine/platform/file_utils.h"
#include "engine/scene/director.h"
#include "engine/scene/glview.h"
#include "engine/scene/scene.h"
#include "core/leaders/leaders_manager.h"
#include "core/platform/platform_protocol.h"
#include "core/platform/platform_proxy.h"
#include "core/util/global_time.h"
#include "social/ui_friends.h"
#include "social/ui_gift.h"
#include "social/ui_invite.h"
#include "social/ui_leaders.h"
#include "social/ui_profile.h"
#include "ui/framework/photo_manager.h"
#include "ui/framework/ui_controller.h"
#include "ui/game/ui_links.h"

namespace {

constexpr int kFriends = 500;
constexpr int kCycles = 1000;
constexpr int kWarmUp = 50;
constexpr int kPlatformFriends = 800;
constexpr int kGifts = 200;

// A phone whose Facebook account has 800 friends; nothing else.
class BenchPlatform final : public PlatformProtocol {
public:
    void BuyProduct(const std::string&, const std::string&) override {}
    void insertProductID(const std::string&) override {}
    void consumeProduct(const std::string&) override {}
    std::string getProductPrice(const std::string&) override { return {}; }
    std::string getProductPrice_Amount_Micros(const std::string&) override { return {}; }
    std::string getCurrency() override { return {}; }
    void initPayment() override {}
    void facebookLogin(bool) override {}
    bool isFacebookLoginFinish() override { return true; }
    bool isFacebookLoginSuccess() override { return true; }
    std::string getFacebookID() override { return {}; }
    std::string getFacebookName() override { return {}; }
    std::string getFacebookHeadURL() override { return {}; }
    std::string getFacebookAccessToken() override { return {}; }
    void facebookShareLevelUp(const std::string&, const std::string&) override {}
    void facebookShareBigWin(const std::string&, const std::string&) override {}
    void facebookShareMegaWin(const std::string&, const std::string&) override {}
    void facebookShareUltraWin(const std::string&, const std::string&) override {}
    void facebookShareJackpot(const std::string&, const std::string&) override {}
    void facebookLogout() override {}
    void facebookRestart() override {}
    int getFacebookFriendCount() override { return kPlatformFriends; }
    std::string getFacebookFriendIDByIndex(int i) override { return "fb" + std::to_string(i); }
    std::string getFacebookFriendNameByIndex(int i) override { return "Friend " + std::to_string(i); }
    // No picture: the frame measured is the screen's own, not a download's.
    std::string getFacebookFriendPicByIndex(int) override { return {}; }
    void facebookInviteFriend(const std::vector<int>&, const std::string&) override {}
    void facebookLoggerEvent(const std::string&) override {}
    void facebookLoggerEventWithDescription(const std::string&, const std::string&) override {}
    void registerNotification(const std::string&, const std::string&, int, int) override {}
    void cancelNotification(int) override {}
    void copyToClipboard(const std::string&) override {}
    void sendEmail() override {}
    void openStore() override {}
    std::string getConnectAccount() override { return {}; }
    int getVersionCode() override { return 1; }
    std::string getVersionName() override { return {}; }
    void loginGameCenter() override {}
    bool isLoginGameCenterDone() override { return true; }
    std::string getGameCenterName() override { return {}; }
    bool isNetworkAvailable() override { return true; }
    bool isNetworkConnected() override { return true; }
    void openVersionUpdate(const std::string&, const std::string&, const std::string&) override {}
    void openExitGame(const std::string&, const std::string&, const std::string&, const std::string&) override {}
};
BenchPlatform s_platform;

const char* const kProfileReply =
    R"({"ERR_CODE":1,"profile":{"id":77,"avatar":"","express":"Hi","name":"Ruby","sinceY":2015,"sinceM":3,)"
    R"("sinceD":7,"vip":2,"coin":1234567,"level":12,"exp":300},"slotRecords":{"totalWin":9000,"biggestWin":900,)"
    R"("winningSpins":40,"totalSpins":100},"jackpotHistory":{"1":{"y":2016,"m":11,"d":2,"slot":1,"coin":5000}},)"
    R"("bigWinHistory":{"1":{"y":2016,"m":1,"d":9,"slot":5,"coin":70},"2":{"y":2016,"m":1,"d":8,"slot":7,"coin":60}}})";

// A headless engine as the phone's start-up leaves it, with the sample resources, for a Facebook
// player with 500 friends.
class Game {
public:
    Game() {
        _writable = bench::startHeadlessEngine("social-bench", {"GUI", "FX/Particle", "FX", "BMFonts", "i18n/en_us", "Table", ""});
        _transport = std::make_shared<engine::network::ScriptedTransport>();
        // The profile query is the only call the cycles make.
        _transport->setDefaultReply(engine::network::ScriptedReply::answer(kProfileReply));
        engine::network::HttpClient::getInstance()->setTransport(_transport);
        PlatformProxy::destroyInstance();
        PlatformProxy::setImplementationSource([] { return &s_platform; }, [] {});
        installUILinks();
        ExternalTable<Initialize>::onInitialize();
        registerGameUnits();
        engine::Layer* layer = engine::Layer::create();
        engine::Director::getInstance()->getRunningScene()->addChild(layer);
        UIController::getInstance()->RegisterParent(layer);
        Player* player = Player::getInstance();
        player->_loginType = 2;
        player->setID("1234");
        player->setFriendDataTotalPages(1);
        for (int i = 1; i <= kFriends; ++i) {
            FriendData data;
            data.position = i;
            data.playerID = 1000 + i;
            data.name = "Friend " + std::to_string(i);
            data.level = i % 90;
            data.coin = 1000ULL * static_cast<unsigned long long>(i);
            data.freeCoin = i % 2 == 0;
            player->addFriendData(static_cast<unsigned>(i), data);
        }
        player->setGiftDataTotalPages(1);
        for (int i = 1; i <= kGifts; ++i) {
            GiftData gift;
            gift.uniqueID = i;
            gift.giftType = i % 2;
            gift.awardType = 1 + i % 4;
            gift.playerID = 1000 + i;
            gift.name = "Friend " + std::to_string(i);
            gift.award = 1000 * i;
            gift.slotID = 5;
            gift.rankID = 1;
            player->addGiftData(static_cast<unsigned>(i), gift);
        }
    }
    ~Game() {
        UIController::destroyInstance();
        PhotoManager::destroyInstance();
        PlatformProxy::destroyInstance();
        PlatformProxy::setImplementationSource(nullptr, nullptr);
        MessageCenter::Release();
        Player::destroyInstance();
        ExternalTable<Initialize>::onDestroy();
        engine::network::HttpClient::destroyInstance();
        engine::SimpleAudioEngine::end();
        std::error_code ec;
        std::filesystem::remove_all(_writable, ec);
    }

    static void step() { engine::Director::getInstance()->mainLoop(1.0f / 60.0f); }
    static UIFriends* friends() {
        return dynamic_cast<UIFriends*>(UIController::getInstance()->getController(EUITAG_FRIENDS));
    }

    // Open and close of both screens; false when either did not open.
    static bool cycle() {
        UIFriends* screen = friends();
        const bool friendsOpened = screen != nullptr && screen->openUI();
        step();
        if (screen != nullptr) {
            screen->closeUI();
        }
        auto* profile = dynamic_cast<UIProfile*>(UIController::getInstance()->getController(EUITAG_PROFILE));
        bool profileOpened = false;
        if (profile != nullptr) {
            profile->openUIByType(1, 77);
            for (int frame = 0; frame < 600 && !profile->isOpen(); ++frame) {
                step();
                // The reply comes from the client's worker thread.
                std::this_thread::sleep_for(std::chrono::microseconds(50));
            }
            profileOpened = profile->isOpen();
            profile->closeUI();
        }
        step();
        step();
        engine::AutoreleasePool::getInstance()->clear();
        return friendsOpened && profileOpened;
    }

private:
    std::string _writable;
    std::shared_ptr<engine::network::ScriptedTransport> _transport;
};

// One frame of the open friends screen: the first 500 build a row each, the rest refill one.
// One engine for the process: the director keeps its first scene.
Game& game() {
    static Game* shared = new Game();
    return *shared;
}

void BM_FriendsFrameWith500(benchmark::State& state) {
    game();
    UIFriends* screen = Game::friends();
    if (screen == nullptr || !screen->openUI()) {
        state.SkipWithError("the friends screen did not open");
        return;
    }
    for (auto _ : state) {
        Game::step();
    }
    screen->closeUI();
    state.counters["rows"] = static_cast<double>(screen->friendRowCount());
}
BENCHMARK(BM_FriendsFrameWith500)->Iterations(kFriends * 3)->Unit(benchmark::kMicrosecond);

// One frame of the invitation screen: a friend scanned, a row built while the limit allows.
void BM_InviteFrameScanning800(benchmark::State& state) {
    game();
    auto* screen = dynamic_cast<UIInvite*>(UIController::getInstance()->getController(EUITAG_INVITE));
    if (screen == nullptr || !screen->openUI()) {
        state.SkipWithError("the invitation screen did not open");
        return;
    }
    for (auto _ : state) {
        Game::step();
    }
    state.counters["scanned"] = screen->scanCursor();
    state.counters["rows"] = static_cast<double>(screen->rowCount());
    screen->closeUI();
}
BENCHMARK(BM_InviteFrameScanning800)->Iterations(600)->Unit(benchmark::kMicrosecond);

// One frame of the gifts screen with 200 gifts: a row built and filled each frame, then none.
void BM_GiftsFrameWith200(benchmark::State& state) {
    game();
    auto* screen = dynamic_cast<UIGift*>(UIController::getInstance()->getController(EUITAG_GIFT));
    if (screen == nullptr || !screen->openUI()) {
        state.SkipWithError("the gifts screen did not open");
        return;
    }
    for (auto _ : state) {
        Game::step();
    }
    state.counters["rows"] = static_cast<double>(screen->rowCount());
    screen->closeUI();
}
BENCHMARK(BM_GiftsFrameWith200)->Iterations(kGifts * 2)->Unit(benchmark::kMicrosecond);

void BM_OpenCloseFriendsAndProfile(benchmark::State& state) {
    for (auto _ : state) {
        game();
        // The rows survive closing and are reused: all 500 are built before counting.
        UIFriends* screen = Game::friends();
        bool ok = screen != nullptr && screen->openUI();
        for (int frame = 0; ok && frame < kFriends + 10; ++frame) {
            Game::step();
        }
        if (screen != nullptr) {
            screen->closeUI();
        }
        for (int i = 0; i < kWarmUp; ++i) {
            ok = Game::cycle() && ok;
        }
        const long liveBefore = engine::Ref::liveObjectCount();
        for (int i = 0; i < kCycles; ++i) {
            ok = Game::cycle() && ok;
        }
        state.counters["live_delta"] = static_cast<double>(engine::Ref::liveObjectCount() - liveBefore);
        state.counters["all_opened"] = ok ? 1 : 0;
    }
}
BENCHMARK(BM_OpenCloseFriendsAndProfile)->Iterations(1)->Unit(benchmark::kMillisecond);

// One frame of the leader screen while it builds a weekly board of 500 rows, one a frame.
void BM_LeaderFrameBuilding500Rows(benchmark::State& state) {
    game();
    LeadersManager* leaders = LeadersManager::getInstance();
    const int64_t now = ConvertGlobalTimeToTimeT(Player::getInstance()->_gameTime);
    leaders->clearRankData(1, 2);
    leaders->setLeadersErrorCodes(1, 2, 1);
    leaders->setLeadersExpiryTime(1, 2, now + 86400);
    leaders->setLeadersDoneFlag(1, 2, true);
    LeadersRankData own;
    own.id = 1234;
    own.rank = 501;
    own.name = "Me";
    leaders->pushPlayerRankData(1, 2, own);
    for (int rank = 1; rank <= 500; ++rank) {
        LeadersRankData row;
        row.id = 2000 + rank;
        row.rank = rank;
        row.info = rank % 90;
        row.score = 1000000ULL - static_cast<unsigned long long>(rank);
        row.name = "Player " + std::to_string(rank);
        leaders->pushLeadersRankData(1, 2, row);
    }
    auto* screen = dynamic_cast<UILeader*>(UIController::getInstance()->getController(EUITAG_LEADER));
    if (screen == nullptr || !screen->openUI()) {
        state.SkipWithError("the leader screen did not open");
        return;
    }
    for (auto _ : state) {
        Game::step();
    }
    state.counters["rows"] = static_cast<double>(screen->builtRowCount());
    screen->closeUI();
    Game::step();
}
BENCHMARK(BM_LeaderFrameBuilding500Rows)->Iterations(500)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
