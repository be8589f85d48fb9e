// The leader screen's frame while it builds a board of 500 rows, one a frame. The friends screen's
// frame with 500 friends while its rows build one a frame and then refill one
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
#include "core/util/global_time.h"
#include "social/ui_friends.h"
#include "social/ui_leaders.h"
#include "social/ui_profile.h"
#include "ui/framework/photo_manager.h"
#include "ui/framework/ui_controller.h"
#include "ui/game/ui_links.h"

namespace {

constexpr int kFriends = 500;
constexpr int kCycles = 1000;
constexpr int kWarmUp = 50;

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
        std::string pattern = (std::filesystem::temp_directory_path() / "social-bench-XXXXXX").string();
        _writable = std::string(mkdtemp(pattern.data())) + "/";
        engine::FileUtils* files = engine::FileUtils::getInstance();
        files->setDefaultResourceRootPath(std::string(CASINO_RESOURCE_ROOT) + "/");
        files->setWritablePath(_writable);
        files->setSearchPaths({"GUI", "FX/Particle", "FX", "BMFonts", "i18n/en_us", "Table", ""});
        engine::GLView* view = engine::GLView::createWithRect("bench", engine::Rect(0, 0, 1334, 750));
        view->setCriticalSize(engine::Size(1334, 750));
        view->setDesignResolutionSize(1334, 1000, engine::ResolutionPolicy::CRITICAL_AREA);
        engine::Director::getInstance()->setOpenGLView(view);
        engine::Scene* scene = engine::Scene::create();
        engine::Director::getInstance()->runWithScene(scene);
        engine::Director::getInstance()->mainLoop(0.0f);
        _transport = std::make_shared<engine::network::ScriptedTransport>();
        // The profile query is the only call the cycles make.
        _transport->setDefaultReply(engine::network::ScriptedReply::answer(kProfileReply));
        engine::network::HttpClient::getInstance()->setTransport(_transport);
        installUILinks();
        ExternalTable<Initialize>::onInitialize();
        registerGameUnits();
        engine::Layer* layer = engine::Layer::create();
        scene->addChild(layer);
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
    }
    ~Game() {
        UIController::destroyInstance();
        PhotoManager::destroyInstance();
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
