// The host's play runner in this process, against the local game server on loopback, as the
// play tests run it but without a subprocess: the start-up road, Pirate entered and 100 auto spins
// at the smallest bet. Frames are stepped at once, paced only by the replies and file work on
// their way. Counters: frames, game seconds, wall seconds and game seconds per wall second; the
// goal is 600 s of game time in under 2 s (a ratio of 300 or more). The second run holds every
// spin's reply 0.2 s on the server: pacing by the network must still bring each one in time, so
// the spins all complete. Then one frame of Pirate while its five reels spin, beside the engine's
// busy-scene frame: the machine's frame stays under 0.5 ms.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/game_units.h"
#include "bench/busy_scene.h"
#include "core/download/download_settings.h"
#include "core/net/message_center.h"
#include "core/player/player.h"
#include "engine/network/http_client.h"
#include "engine/platform/file_utils.h"
#include "engine/scene/director.h"
#include "engine/testing/network_pace.h"
#include "host/host_platform.h"
#include "host/play_runner.h"
#include "host/play_script.h"
#include "host/play_transcript.h"
#include "machines/frames/line_slot_machine.h"
#include "server/local_game_server.h"
#include "ui/framework/ui_basic_unit.h"
#include "ui/framework/ui_controller.h"
#include "ui/game/game_app.h"
#include "ui/game/game_logic.h"

namespace {

using Clock = std::chrono::steady_clock;

// To the lobby as a new guest, then into Pirate at its smallest bet.
const char* const kToPirate = R"(
wait state 4
wait visible btn_guest
tap btn_guest
wait state 8
wait idle
wait 3
tap @LOBBY/SlotCom_1/gameEntrance
wait state 9
wait closed TRANSITION
wait 1
tap @SLOT_PIRATE/btn_bet
wait 0.5
tap @SLOT_PIRATE/layout_betlevel_1/btn_betlevel
wait 0.5
)";

// 100 auto spins and the time they take.
const char* const kHundredSpins = R"(
tap @SLOT_PIRATE/btn_auto
wait 0.5
tap @SLOT_PIRATE/btn_autonum_3
wait 620
expect state 9
)";

// The game as the host runs it, once per program.
class Game {
public:
    // Made once and never torn down: the program ends with it.
    static Game& get() {
        static Game* game = new Game();
        return *game;
    }

    bool ready() const { return _ready; }
    // Into Pirate the first time; whether the game is there.
    bool inPirate() {
        static const bool entered = _ready && play("to Pirate", kToPirate);
        return entered;
    }
    long frames() const { return _frames; }

    // Plays the script text; false (said on standard error) at its first failing step.
    bool play(const char* name, const char* text) {
        PlayScript script;
        std::string error;
        std::istringstream in(text);
        if (!parsePlayScript(name, in, script, error)) {
            std::fprintf(stderr, "play_bench: %s\n", error.c_str());
            return false;
        }
        return _runner->run(script);
    }
    localserver::LocalGameServer& server() { return *_server; }

private:
    Game() {
        char pattern[] = "/tmp/play_bench_XXXXXX";
        const char* made = mkdtemp(pattern);
        if (made == nullptr) {
            return;
        }
        const std::string writable = std::string(made) + "/";
        engine::FileUtils* files = engine::FileUtils::getInstance();
        files->setDefaultResourceRootPath(std::string(CASINO_RESOURCE_ROOT) + "/");
        files->setWritablePath(writable);
        localserver::LocalGameServer::Options options;
        options.contentRoot = CASINO_RESOURCE_ROOT;
        options.stateFile = writable + "accounts.json";
        options.seed = 1;
        _server = std::make_unique<localserver::LocalGameServer>(options);
        if (!_server->start()) {
            return;
        }
        MessageCenter::setApiBaseUrl(_server->apiBaseUrl());
        DownloadSettings::set(DownloadSettings{_server->resourcesBaseUrl(), _server->languageBaseUrl()});
        _platform.install();
        registerGameUnits();
        _app = std::make_unique<GameApp>();
        _app->launch();
        PlayContext context;
        context.stepFrame = [this] {
            engine::Director::getInstance()->mainLoop();
            ++_frames;
        };
        context.stopped = [] { return false; };
        context.app = _app.get();
        context.server = _server.get();
        context.platform = &_platform;
        context.shotFolder = writable + "shots/";
        _runner = std::make_unique<PlayRunner>(context, _transcript);
        _ready = true;
    }

    std::unique_ptr<localserver::LocalGameServer> _server;
    HostPlatform _platform;
    std::unique_ptr<GameApp> _app;
    PlayTranscript _transcript;
    std::unique_ptr<PlayRunner> _runner;
    long _frames = 0;
    bool _ready = false;
};

// Free spins an earlier run won play out, and a window left waiting for a tap closes: the machine
// is idle for what comes next.
void settle(Game& game) {
    UIController* ui = UIController::getInstance();
    auto* machine = dynamic_cast<UILineSlotMachine*>(ui->getCurrentSlotMachine());
    for (int i = 0; i < 600 && machine != nullptr; ++i) {
        while (!ui->isUIStackEmpty()) {
            ui->getUIStack().back()->closeUI();
        }
        if (!machine->isAutoSpining() && machine->getFreeSpinCount() == 0 &&
            machine->getSlotButtonStatus() == SLOTBTN_IDLE) {
            break;
        }
        game.play("settle", "wait 1\n");
    }
    game.play("settle", "wait 1\n");
}

// Plays the spins once and reports what they cost.
void playSpins(benchmark::State& state, double slowSeconds) {
    Game& game = Game::get();
    if (!game.inPirate()) {
        state.SkipWithError("the game did not reach Pirate");
        return;
    }
    for (auto _ : state) {
        settle(game);
        // The auto-spin option "stop on bonus game" off: no free-spin result waits for a tap.
        Player::getInstance()->_stopWinBonusGame = false;
        if (slowSeconds > 0.0) {
            game.server().slowNextCall("slot/spin", slowSeconds, 100);
        }
        const auto countSpins = [&game] {
            const std::vector<std::string> paths = game.server().calledPaths();
            return std::count(paths.begin(), paths.end(), "slot/spin");
        };
        const long spinsBefore = countSpins();
        const long frames = game.frames();
        const float gameStart = engine::Director::getInstance()->getTotalTime();
        const auto wallStart = Clock::now();
        const bool played = game.play("100 spins", kHundredSpins);
        const double wall = std::chrono::duration<double>(Clock::now() - wallStart).count();
        const double gameSeconds = engine::Director::getInstance()->getTotalTime() - gameStart;
        const long spins = countSpins() - spinsBefore;
        if (!played || spins < 100) {
            state.SkipWithError("the spins did not complete");
            return;
        }
        state.counters["spins"] = static_cast<double>(spins);
        state.counters["frames"] = static_cast<double>(game.frames() - frames);
        state.counters["game_s"] = gameSeconds;
        state.counters["wall_s"] = wall;
        state.counters["game_per_wall"] = gameSeconds / wall;
    }
}

void BM_HundredAutoSpins(benchmark::State& state) { playSpins(state, 0.0); }
void BM_HundredAutoSpinsEachReplyHeld200ms(benchmark::State& state) { playSpins(state, 0.2); }

double s_pirateFrameMicros = 0.0;

// One frame of Pirate, top bar and lobby behind it, while its five reels spin: the spin's reply is
// held on the server for the whole measurement, and frames are stepped bare (no waiting for it).
void BM_PirateFrameWhileReelsSpin(benchmark::State& state) {
    Game& game = Game::get();
    if (game.inPirate()) {
        settle(game);
    }
    if (!game.inPirate() ||
        !game.play("spin", "server slow slot/spin 10\ntap @SLOT_PIRATE/layout_spin_listener\n")) {
        state.SkipWithError("no spin started");
        return;
    }
    engine::Director* director = engine::Director::getInstance();
    for (int i = 0; i < 90; ++i) {
        director->mainLoop();  // the reels reach their full speed
    }
    long frames = 0;
    const auto start = Clock::now();
    for (auto _ : state) {
        director->mainLoop();
        ++frames;
    }
    auto* machine = dynamic_cast<UILineSlotMachine*>(UIController::getInstance()->getCurrentSlotMachine());
    state.counters["reels_spinning"] = machine != nullptr && machine->isScrolling() ? 1 : 0;
    s_pirateFrameMicros =
        std::chrono::duration<double, std::micro>(Clock::now() - start).count() / static_cast<double>(frames);
}

// Last: it resets the director the game runs on.
void BM_FrameWithBusyScene(benchmark::State& state) {
    const double busy = bench::busySceneFrames(state);
    if (s_pirateFrameMicros > 0.0 && busy > 0.0) {
        state.counters["pirate_frame_us"] = s_pirateFrameMicros;
        state.counters["pirate_per_busy"] = s_pirateFrameMicros / busy;
    }
}

}  // namespace

BENCHMARK(BM_HundredAutoSpins)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HundredAutoSpinsEachReplyHeld200ms)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PirateFrameWhileReelsSpin)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FrameWithBusyScene)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
