// Each machine of the table below entered, spun and left 1,000 times (the unit released after
// each; Dragon with a dragon spin of ribbons and bombs and a win burst, Ocean with a shark game
// in every fourth cycle, Heroine with an overall win, Diamond stopped column by column, HuGo's hunter shooting), beside a bare baseline: an empty unit entered and left as often, in the same run. After 50 warm-up
// cycles of each, the counters give the live engine objects and the resident memory each kind of
// cycle leaves behind: the machine's should be back at the baseline's live objects and grow the
// resident memory by no more than 1 MB over the baseline's growth. Spin replies come from a
// scripted transport through the request queue; frames are stepped as the engine would.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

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
#include "engine/ui/layout.h"
#include "machines/chili/ui_slot_chili.h"
#include "machines/cleopatra/ui_slot_cleopatra.h"
#include "machines/cleopatra/ui_slot_cleopatra_bonus_game.h"
#include "machines/holmes/ui_slot_holmes.h"
#include "machines/hugo/ui_slot_hugo.h"
#include "machines/mahjong/ui_slot_mahjong.h"
#include "machines/holmes/ui_slot_holmes_windows.h"
#include "machines/diamond/ui_slot_diamond.h"
#include "machines/dragon/ui_slot_dragon.h"
#include "machines/watermargin/ui_slot_water_margin.h"
#include "machines/heroine/ui_slot_heroine.h"
#include "machines/ocean/ui_slot_ocean.h"
#include "machines/ocean/ui_slot_ocean_bonus_game.h"
#include "slot/ui_reel.h"
#include "ui/framework/texture_manager.h"
#include "ui/framework/ui_controller.h"
#include "ui/framework/ui_unit_factory.h"
#include "ui/game/ui_links.h"

namespace {

constexpr EUITAG kChiliTag = static_cast<EUITAG>(EUITAG_SLOT_MACHINE_BASE + UISlotChili::kMachineId);
constexpr EUITAG kCleopatraTag = static_cast<EUITAG>(EUITAG_SLOT_MACHINE_BASE + UISlotCleopatra::kMachineId);
constexpr EUITAG kOceanTag = EUITAG_SLOT_OCEAN;
constexpr EUITAG kDragonTag = static_cast<EUITAG>(EUITAG_SLOT_MACHINE_BASE + UISlotDragon::kMachineId);
constexpr EUITAG kWaterMarginTag =
    static_cast<EUITAG>(EUITAG_SLOT_MACHINE_BASE + UISlotWaterMargin::kMachineId);
constexpr EUITAG kHeroineTag = static_cast<EUITAG>(EUITAG_SLOT_MACHINE_BASE + UISlotHeroine::kMachineId);
constexpr EUITAG kMahjongTag = static_cast<EUITAG>(EUITAG_SLOT_MACHINE_BASE + UISlotMahjong::kMachineId);
constexpr EUITAG kHuGoTag = static_cast<EUITAG>(EUITAG_SLOT_MACHINE_BASE + UISlotHuGo::kMachineId);
constexpr EUITAG kBareTag = static_cast<EUITAG>(EUITAG_SLOT_MACHINE_BASE + 99);
constexpr int kCycles = 1000;
constexpr int kWarmUp = 50;

const char* const kReply =
    R"({"ERR_CODE":1,"reel_symbol":{"1":{"1":501,"2":502,"3":503},"2":{"1":504,"2":505,"3":506},)"
    R"("3":{"1":507,"2":508,"3":509},"4":{"1":510,"2":501,"3":502},"5":{"1":503,"2":504,"3":505}},)"
    R"("overall":{"gamesymbol_id":0,"full":0,"bonus_bet":0,"bonus_gameType":0,"bonus_gameID":0,"overall":0,)"
    R"("full_symbol":{}},"left_line":{"1":{"same":3,"symbolID":502,"multiple":1,"position":{"0":{"1":2},)"
    R"("1":{"2":2},"2":{"3":2}}}},"right_line":{},"jp":{"jackpot":0,"winnings":5000000},)"
    R"("win":{"win_coin":500,"win_level":0},"free_spin":{"action":0,"remain_count":0,"add_count":0,)"
    R"("total_count":0,"coin_sum":0,"left_line":{},"right_line":{}},"bonus":{"bonus_bet":0,"bonus_gameType":0,)"
    R"("bonus_gameID":0,"left_line":{},"right_line":{}},"bonuswild":{"gamble":0,"bonus_bet":0,"bonus_gameType":0,)"
    R"("bonus_gameID":0,"left_line":{},"right_line":{}},"profile":{"coin":1000000,"level":30,"exp":100,)"
    R"("level_gap":50000,"vip_level":1,"vip_point":30},"levelup":{"upgrade":0,"award_money":0,"award_fbmoney":0,)"
    R"("award_vip_point":0},"sticky_reel":{}})";

// Cleopatra's reply: the same spin on its symbols (301 to 313).
std::string cleopatraReply() {
    std::string reply = kReply;
    for (std::size_t at = reply.find(":5"); at != std::string::npos; at = reply.find(":5", at + 2)) {
        if (at + 3 < reply.size() && std::isdigit(static_cast<unsigned char>(reply[at + 2])) &&
            std::isdigit(static_cast<unsigned char>(reply[at + 3]))) {
            reply[at + 1] = '3';
        }
    }
    return reply;
}
// Holmes's reply: the same spin on its symbols (1101 to 1112).
std::string holmesReply() {
    std::string reply = kReply;
    for (std::size_t at = reply.find(":5"); at != std::string::npos; at = reply.find(":5", at + 2)) {
        if (at + 3 < reply.size() && std::isdigit(static_cast<unsigned char>(reply[at + 2])) &&
            std::isdigit(static_cast<unsigned char>(reply[at + 3]))) {
            reply.replace(at + 1, 1, "11");
        }
    }
    return reply;
}
// Fifteen one-row columns with pay line 202 won: the lamps, the cells' win animations, the count.
const char* const kWaterMarginReply =
    R"({"ERR_CODE":1,"reel_symbol":{"1":{"1":201},"2":{"1":201},"3":{"1":201},"4":{"1":204},"5":{"1":205},)"
    R"("6":{"1":206},"7":{"1":207},"8":{"1":208},"9":{"1":202},"10":{"1":203},"11":{"1":204},"12":{"1":205},)"
    R"("13":{"1":206},"14":{"1":207},"15":{"1":208}},)"
    R"("overall":{"gamesymbol_id":0,"full":0,"bonus_bet":0,"bonus_gameType":0,"bonus_gameID":0,"overall":0,)"
    R"("full_symbol":{}},"left_line":{"202":{"same":3,"symbolID":201,"multiple":1,"position":{"0":{"1":1},)"
    R"("1":{"2":1},"2":{"3":1}}}},"right_line":{},"jp":{"jackpot":0,"winnings":5000000},)"
    R"("win":{"win_coin":200,"win_level":0},"free_spin":{"action":0,"remain_count":0,"add_count":0,)"
    R"("total_count":0,"coin_sum":0,"left_line":{},"right_line":{}},"bonus":{"bonus_bet":0,"bonus_gameType":0,)"
    R"("bonus_gameID":0,"left_line":{},"right_line":{}},"bonuswild":{"gamble":0,"bonus_bet":0,"bonus_gameType":0,)"
    R"("bonus_gameID":0,"left_line":{},"right_line":{}},"profile":{"coin":1000000,"level":30,"exp":100,)"
    R"("level_gap":50000,"vip_level":1,"vip_point":30},"levelup":{"upgrade":0,"award_money":0,"award_fbmoney":0,)"
    R"("award_vip_point":0},"sticky_reel":{}})";
// Mahjong's tiles with pay line 602 won: the dealer's dance, the tiles' win animations.
std::string mahjongReply() {
    std::string reply = kWaterMarginReply;
    for (std::size_t at = reply.find(":2"); at != std::string::npos; at = reply.find(":2", at + 2)) {
        if (at + 3 < reply.size() && reply[at + 2] == '0' && std::isdigit(static_cast<unsigned char>(reply[at + 3]))) {
            reply[at + 1] = '6';
        }
    }
    for (std::size_t at = reply.find("\"202\""); at != std::string::npos; at = reply.find("\"202\"", at + 1)) {
        reply[at + 1] = '6';
    }
    return reply;
}
// HuGo's pay line 1002 won with the special symbol on it: the hunter, the win pop-up, the lamps.
const char* const kHuGoReply =
    R"({"ERR_CODE":1,"reel_symbol":{"1":{"1":118},"2":{"1":118},"3":{"1":126},"4":{"1":120},"5":{"1":121},)"
    R"("6":{"1":122},"7":{"1":123},"8":{"1":124},"9":{"1":117},"10":{"1":119},"11":{"1":120},"12":{"1":121},)"
    R"("13":{"1":122},"14":{"1":123},"15":{"1":124}},)"
    R"("overall":{"gamesymbol_id":0,"full":0,"bonus_bet":0,"bonus_gameType":0,"bonus_gameID":0,"overall":0,)"
    R"("full_symbol":{}},"left_line":{"1002":{"same":3,"symbolID":118,"multiple":1,"position":{"0":{"1":1},)"
    R"("1":{"2":1},"2":{"3":1}}}},"right_line":{},"jp":{"jackpot":0,"winnings":5000000},)"
    R"("win":{"win_coin":200,"win_level":0},"free_spin":{"action":0,"remain_count":0,"add_count":0,)"
    R"("total_count":0,"coin_sum":0,"left_line":{},"right_line":{}},"bonus":{"bonus_bet":0,"bonus_gameType":0,)"
    R"("bonus_gameID":0,"left_line":{},"right_line":{}},"bonuswild":{"gamble":0,"bonus_bet":0,"bonus_gameType":0,)"
    R"("bonus_gameID":0,"left_line":{},"right_line":{}},"profile":{"coin":1000000,"level":30,"exp":100,)"
    R"("level_gap":50000,"vip_level":1,"vip_point":30},"levelup":{"upgrade":0,"award_money":0,"award_fbmoney":0,)"
    R"("award_vip_point":0},"sticky_reel":{}})";
// The last dragon spin, paying a line: the burst, then the game's end.
const char* const kDragonReply =
    R"({"ERR_CODE":1,"dragon_num":0,"reel_symbol":{"1":{"1":100,"2":101,"3":102},"2":{"1":103,"2":101,"3":105},)"
    R"("3":{"1":106,"2":101,"3":108},"4":{"1":100,"2":104,"3":102},"5":{"1":103,"2":105,"3":106}},)"
    R"("overall":{"gamesymbol_id":0,"full":0,"bonus_bet":0,"bonus_gameType":0,"bonus_gameID":0,"overall":0,)"
    R"("full_symbol":{}},"left_line":{"1":{"same":3,"symbolID":101,"multiple":2,"position":{"0":{"1":2},)"
    R"("1":{"2":2},"2":{"3":2}}}},"right_line":{},"jp":{"jackpot":0,"winnings":5000000},)"
    R"("win":{"win_coin":1234567,"win_level":0},"free_spin":{"action":0,"remain_count":0,"add_count":0,)"
    R"("total_count":0,"coin_sum":0,"left_line":{},"right_line":{}},"bonus":{"bonus_bet":0,"bonus_gameType":0,)"
    R"("bonus_gameID":0,"left_line":{},"right_line":{}},"bonuswild":{"gamble":0,"bonus_bet":0,"bonus_gameType":0,)"
    R"("bonus_gameID":0,"left_line":{},"right_line":{}},"profile":{"coin":1000000,"level":30,"exp":100,)"
    R"("level_gap":50000,"vip_level":1,"vip_point":30},"levelup":{"upgrade":0,"award_money":0,"award_fbmoney":0,)"
    R"("award_vip_point":0},"sticky_reel":{}})";

// Ocean's reply: four rows of its own symbols, paying nothing.
std::string oceanReply() {
    std::string reply = kDragonReply;
    const std::string from = R"("reel_symbol":{)";
    const std::size_t start = reply.find(from);
    const std::size_t end = reply.find("}},", start) + 2;
    reply.replace(start, end - start,
                  R"("reel_symbol":{"1":{"1":801,"2":802,"3":803,"4":804},"2":{"1":805,"2":806,"3":807,"4":808},)"
                  R"("3":{"1":809,"2":801,"3":802,"4":803},"4":{"1":804,"2":805,"3":806,"4":807},)"
                  R"("5":{"1":808,"2":809,"3":801,"4":802}})");
    const std::size_t line = reply.find(R"("left_line":{"1")");
    const std::size_t lineEnd = reply.find(R"(,"right_line")", line);
    reply.replace(line, lineEnd - line, R"("left_line":{})");
    // Twenty-five lines at the top bet need more than the other replies leave.
    const std::size_t coin = reply.find(R"("coin":1000000,)");
    reply.replace(coin, 15, R"("coin":1000000000,)");
    return reply;
}

// Heroine's reply: a screen of one symbol, paid as an overall win (the picture, every cell shown
// round after round until the next spin, no lines).
std::string heroineReply() {
    std::string reply = kDragonReply;
    const std::size_t start = reply.find(R"("reel_symbol":{)");
    const std::size_t end = reply.find("}},", start) + 2;
    std::string columns = R"("reel_symbol":{)";
    for (int reel = 1; reel <= 5; ++reel) {
        columns += (reel > 1 ? "," : "") + std::string("\"") + std::to_string(reel) + R"(":{"1":160,"2":160,"3":160})";
    }
    reply.replace(start, end - start, columns + "}");
    const std::size_t overall = reply.find(R"("overall":{)");
    const std::size_t overallEnd = reply.find(R"("full_symbol":{}})", overall) + 17;
    reply.replace(overall, overallEnd - overall,
                  R"("overall":{"gamesymbol_id":160,"full":1,"bonus_bet":0,"bonus_gameType":0,"bonus_gameID":0,)"
                  R"("overall":5000,"full_symbol":{}})");
    const std::size_t line = reply.find(R"("left_line":{"1")");
    const std::size_t lineEnd = reply.find(R"(,"right_line")", line);
    reply.replace(line, lineEnd - line, R"("left_line":{})");
    const std::size_t win = reply.find(R"("win_coin":1234567)");
    reply.replace(win, 18, R"("win_coin":5000)");
    return reply;
}

// The unit of the baseline: a slot-machine unit with an empty layout.
class BareUnit : public UIBasicUnit {
public:
    BareUnit() { _layerKind = UILAYER_SLOT_MACHINE; }
    bool createUI() override {
        _layout = engine::ui::Layout::create();
        _layout->setContentSize(engine::Size(100, 100));
        _mainNode->addChild(_layout);
        return true;
    }
    void destroyUI() override {
        _layout->removeFromParent();
        _layout = nullptr;
    }

private:
    engine::ui::Layout* _layout = nullptr;
};

long residentBytes() {
    long pages = 0;
    long resident = 0;
    if (FILE* statm = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(statm, "%ld %ld", &pages, &resident) != 2) {
            resident = 0;
        }
        std::fclose(statm);
    }
    return resident * sysconf(_SC_PAGESIZE);
}

// A headless engine as the phone's start-up leaves it, with the sample resources and Chili's package.
class Game {
public:
    Game() {
        _writable = bench::startHeadlessEngine("machine-bench", {"Machines/0005", "Machines/0005/GUI", "Machines/0009", "Machines/0009/GUI",
                               "Machines/0008", "Machines/0008/GUI",
                               "Machines/0015", "Machines/0015/GUI", "Machines/0011", "Machines/0011/GUI",
                               "Machines/0012", "Machines/0012/GUI",
                               "Machines/0006", "Machines/0006/GUI",
                               "Machines/0010", "Machines/0010/GUI", "GUI",
                               "FX/Particle", "FX", "i18n/en_us", "Table", ""});
        _transport = std::make_shared<engine::network::ScriptedTransport>();
        _transport->setDefaultReply(engine::network::ScriptedReply::answer(kReply));
        engine::network::HttpClient::getInstance()->setTransport(_transport);
        installUILinks();
        ExternalTable<Initialize>::onInitialize();
        TextureManager::initDictionaryByPath();
        TextureManager::initDownloadSlotDicitionaryByID(UISlotChili::kMachineId);
        TextureManager::initDownloadSlotDicitionaryByID(UISlotDragon::kMachineId);
        TextureManager::initDownloadSlotDicitionaryByID(UISlotOcean::kMachineId);
        TextureManager::initDownloadSlotDicitionaryByID(UISlotHeroine::kMachineId);
        TextureManager::initDownloadSlotDicitionaryByID(UISlotHolmes::kMachineId);
        TextureManager::initDownloadSlotDicitionaryByID(UISlotDiamond::kMachineId);
        TextureManager::initDownloadSlotDicitionaryByID(UISlotMahjong::kMachineId);
        TextureManager::initDownloadSlotDicitionaryByID(UISlotHuGo::kMachineId);
        registerGameUnits();
        overrideUnitMaker(kBareTag, [](EUITAG) -> UIBasicUnit* {
            auto* unit = new BareUnit();
            unit->autorelease();
            return unit;
        });
        engine::Layer* layer = engine::Layer::create();
        engine::Director::getInstance()->getRunningScene()->addChild(layer);
        UIController::getInstance()->RegisterParent(layer);
        Player* player = Player::getInstance();
        player->setLevel(30);
        player->refreshBetLevel();
        player->refreshBetThreshold();
        player->setCoin(1000000000);
    }
    ~Game() {
        UIController::destroyInstance();
        clearUnitMakerOverrides();
        MessageCenter::Release();
        Player::destroyInstance();
        ExternalTable<Initialize>::onDestroy();
        engine::network::HttpClient::destroyInstance();
        engine::SimpleAudioEngine::end();
        std::error_code ec;
        std::filesystem::remove_all(_writable, ec);
    }

    static void step() { engine::Director::getInstance()->mainLoop(1.0f / 60.0f); }
    void removeWritable() {
        std::error_code ec;
        std::filesystem::remove_all(_writable, ec);
    }
    void answerWith(const char* body, bool silent = false) {
        _transport->setDefaultReply(silent ? engine::network::ScriptedReply::silence()
                                           : engine::network::ScriptedReply::answer(body));
    }

    // One machine cycle: entered, one spin to its end, left, released. False when the spin did not end.
    static bool chiliCycle() {
        auto* machine = dynamic_cast<UISlotChili*>(UIController::getInstance()->getController(kChiliTag));
        if (machine == nullptr || !machine->openUI()) {
            return false;
        }
        step();
        machine->requestSpin();
        return spinToEnd(machine);
    }
    static bool waterMarginCycle() {
        auto* machine =
            dynamic_cast<UISlotWaterMargin*>(UIController::getInstance()->getController(kWaterMarginTag));
        if (machine == nullptr || !machine->openUI()) {
            return false;
        }
        // Cells stopped at the last leave may still be settling.
        for (int frame = 0; frame < 120 && machine->isScrolling(); ++frame) {
            step();
        }
        step();
        machine->requestSpin();
        return spinToEnd(machine);
    }
    static bool heroineCycle() {
        auto* machine = dynamic_cast<UISlotHeroine*>(UIController::getInstance()->getController(kHeroineTag));
        if (machine == nullptr || !machine->openUI()) {
            return false;
        }
        step();
        machine->requestSpin();
        return spinToEnd(machine);
    }
    static bool mahjongCycle() {
        auto* machine = dynamic_cast<UISlotMahjong*>(UIController::getInstance()->getController(kMahjongTag));
        if (machine == nullptr || !machine->openUI()) {
            return false;
        }
        for (int frame = 0; frame < 180 && machine->isScrolling(); ++frame) {
            step();
        }
        step();
        machine->requestSpin();
        return spinToEnd(machine);
    }
    static bool huGoCycle() {
        auto* machine = dynamic_cast<UISlotHuGo*>(UIController::getInstance()->getController(kHuGoTag));
        if (machine == nullptr || !machine->openUI()) {
            return false;
        }
        for (int frame = 0; frame < 120 && machine->isScrolling(); ++frame) {
            step();
        }
        step();
        machine->requestSpin();
        return spinToEnd(machine);
    }
    // A dragon game of one spin: its ribbons while the reels run, the burst of its win, its end.
    static bool dragonCycle() {
        auto* machine = dynamic_cast<UISlotDragon*>(UIController::getInstance()->getController(kDragonTag));
        if (machine == nullptr || !machine->openUI()) {
            return false;
        }
        step();
        machine->setbonusgame(1);
        machine->performRibbon();
        step();  // the auto-spin starts the dragon spin
        return spinToEnd(machine);
    }
    // An Ocean spin; every fourth cycle a shark game of one shot first, its answer refused (the
    // spin reply), so that it closes.
    static bool oceanCycle() {
        static int cycles = 0;
        auto* machine = dynamic_cast<UISlotOcean*>(UIController::getInstance()->getController(kOceanTag));
        if (machine == nullptr || !machine->openUI()) {
            return false;
        }
        step();
        if (++cycles % 4 == 0) {
            auto* game = dynamic_cast<UISlotOceanBonusGame*>(
                UIController::getInstance()->getController(EUITAG_OCEAN_BONUS_GAME));
            if (game != nullptr) {
                game->setGameInfo(801, 100, false);
                game->openUI(801, 100, 1);
                step();
                game->setStep(UISlotOceanBonusGame::STEP_GAME);
                game->onTouchGun(2, engine::Vec2(400, 500));
                for (int frame = 0; frame < 600 && game->isOpen(); ++frame) {
                    step();
                    std::this_thread::sleep_for(std::chrono::microseconds(50));
                }
            }
        }
        // The other machines' replies leave less than its top bet on 25 lines.
        Player::getInstance()->setCoin(1000000000);
        machine->requestSpin();
        return spinToEnd(machine);
    }
    // Steps until the spin has run and the machine is idle again; false when it never spun.
    template <class Machine>
    static bool spinOut(Machine* machine) {
        bool spun = false;
        for (int frame = 0; frame < 1200; ++frame) {
            step();
            if (machine->getSlotButtonStatus() == SLOTBTN_WAIT_REPLY) {
                std::this_thread::sleep_for(std::chrono::microseconds(50));
            }
            spun = spun || machine->getSlotButtonStatus() >= SLOTBTN_SPINNING;
            if (spun && !machine->isScrolling() && machine->getSlotButtonStatus() == SLOTBTN_IDLE) {
                break;
            }
        }
        return spun;
    }
    template <class Machine>
    static bool spinToEnd(Machine* machine) {
        const bool spun = spinOut(machine);
        machine->closeUI();
        leave();
        return spun;
    }
    void setSpinReply(const std::string& body) {
        _transport->setDefaultReply(engine::network::ScriptedReply::answer(body));
    }
    // One spin, then the machine's pick game opened over it and closed again.
    template <class Machine, class PickGame>
    static bool pickGameCycle(EUITAG machineTag, EUITAG gameTag, int gameId) {
        auto* machine = dynamic_cast<Machine*>(UIController::getInstance()->getController(machineTag));
        if (machine == nullptr || !machine->openUI()) {
            return false;
        }
        step();
        machine->requestSpin();
        bool spun = spinOut(machine);
        auto* bonus = dynamic_cast<PickGame*>(UIController::getInstance()->getController(gameTag));
        if (bonus == nullptr) {
            return false;
        }
        bonus->setGameInfo(gameId, 1, false);
        spun = bonus->openUI() && spun;
        step();
        bonus->closeUI();
        machine->closeUI();
        leave();
        return spun;
    }
    static bool cleopatraCycle() {
        return pickGameCycle<UISlotCleopatra, UISlotCleopatraBonusGame>(kCleopatraTag, EUITAG_CLEOPATRA_BONUS_GAME,
                                                                         301);
    }
    // Holmes's pick game shows both characters.
    static bool holmesCycle() {
        return pickGameCycle<UISlotHolmes, UISlotHolmesBonusGame>(EUITAG_SLOT_HOLMES, EUITAG_HOLMES_BONUS_GAME, 1101);
    }
    // Cleopatra open with its five reels spinning, the reply held back.
    static UISlotCleopatra* openSpinning() {
        auto* machine = dynamic_cast<UISlotCleopatra*>(UIController::getInstance()->getController(kCleopatraTag));
        if (machine == nullptr || !machine->openUI()) {
            return nullptr;
        }
        step();
        machine->startSpin();
        return machine;
    }
    static bool bareCycle() {
        UIBasicUnit* unit = UIController::getInstance()->getController(kBareTag);
        if (unit == nullptr || !unit->openUI()) {
            return false;
        }
        step();
        unit->closeUI();
        leave();
        return true;
    }

private:
    static void leave() {
        step();
        step();
        UIController::getInstance()->ReleaseUncacheUI();
        engine::AutoreleasePool::getInstance()->clear();
    }

    std::string _writable;
    std::shared_ptr<engine::network::ScriptedTransport> _transport;
};

// The headless engine, made once per process (a second one cannot be made after the first) and
// kept to the end; only its writable folder goes at exit.
Game& sharedGame() {
    static Game* game = new Game();
    static const bool cleanup = std::atexit([] { game->removeWritable(); }) == 0;
    (void)cleanup;
    return *game;
}

// Diamond's one-cell reels, stopped column by column, a winning line shown.
const char* const kDiamondReply =
    R"({"ERR_CODE":1,"reel_symbol":{"1":{"1":140},"2":{"1":140},"3":{"1":140},"4":{"1":144},"5":{"1":145},)"
    R"("6":{"1":147},"7":{"1":148},"8":{"1":149},"9":{"1":151}},)"
    R"("overall":{"gamesymbol_id":0,"full":0,"bonus_bet":0,"bonus_gameType":0,"bonus_gameID":0,"overall":0,)"
    R"("full_symbol":{}},"left_line":{"1201":{"same":3,"symbolID":140,"multiple":1,"position":{"0":{"1":1},)"
    R"("1":{"2":1},"2":{"3":1}}}},"right_line":{},"jp":{"jackpot":0,"winnings":5000000},)"
    R"("win":{"win_coin":500,"win_level":0},"free_spin":{"action":0,"remain_count":0,"add_count":0,)"
    R"("total_count":0,"coin_sum":0,"left_line":{},"right_line":{}},"bonus":{"bonus_bet":0,"bonus_gameType":0,)"
    R"("bonus_gameID":0,"left_line":{},"right_line":{}},"bonuswild":{"gamble":0,"bonus_bet":0,"bonus_gameType":0,)"
    R"("bonus_gameID":0,"left_line":{},"right_line":{}},"profile":{"coin":1000000,"level":30,"exp":100,)"
    R"("level_gap":50000,"vip_level":1,"vip_point":30},"levelup":{"upgrade":0,"award_money":0,"award_fbmoney":0,)"
    R"("award_vip_point":0},"sticky_reel":{}})";

bool diamondCycle() {
    constexpr EUITAG kDiamondTag = static_cast<EUITAG>(EUITAG_SLOT_MACHINE_BASE + UISlotDiamond::kMachineId);
    auto* machine = dynamic_cast<UISlotDiamond*>(UIController::getInstance()->getController(kDiamondTag));
    if (machine == nullptr || !machine->openUI()) {
        return false;
    }
    for (int frame = 0; frame < 120 && machine->isScrolling(); ++frame) {
        Game::step();
    }
    Game::step();
    machine->requestSpin();
    return Game::spinToEnd(machine);
}

// One kind of cycle: its name in the counters, the replies it needs, the cycle itself.
struct CycleKind {
    const char* name;
    void (*prepare)(Game&);
    bool (*cycle)();
};

const CycleKind kKinds[] = {
    {"bare", [](Game&) {}, &Game::bareCycle},
    {"chili", [](Game&) {}, &Game::chiliCycle},
    {"cleopatra", [](Game& game) { game.setSpinReply(cleopatraReply()); }, &Game::cleopatraCycle},
    {"dragon", [](Game& game) { game.answerWith(kDragonReply); }, &Game::dragonCycle},
    {"watermargin", [](Game& game) { game.answerWith(kWaterMarginReply); }, &Game::waterMarginCycle},
    {"ocean", [](Game& game) { game.setSpinReply(oceanReply()); }, &Game::oceanCycle},
    {"heroine", [](Game& game) { game.setSpinReply(heroineReply()); }, &Game::heroineCycle},
    {"diamond", [](Game& game) { game.answerWith(kDiamondReply); }, &diamondCycle},
    {"mahjong", [](Game& game) { game.setSpinReply(mahjongReply()); }, &Game::mahjongCycle},
    {"hugo", [](Game& game) { game.answerWith(kHuGoReply); }, &Game::huGoCycle},
    {"holmes", [](Game& game) { game.setSpinReply(holmesReply()); }, &Game::holmesCycle},
};

void BM_EnterSpinLeave(benchmark::State& state) {
    for (auto _ : state) {
        Game& game = sharedGame();
        bool ok = true;
        for (const CycleKind& kind : kKinds) {
            kind.prepare(game);
            for (int i = 0; i < kWarmUp; ++i) {
                ok = kind.cycle() && ok;
            }
            const long liveBefore = engine::Ref::liveObjectCount();
            const long rssBefore = residentBytes();
            for (int i = 0; i < kCycles; ++i) {
                ok = kind.cycle() && ok;
            }
            const std::string name = kind.name;
            state.counters[name + "_live_delta"] = static_cast<double>(engine::Ref::liveObjectCount() - liveBefore);
            state.counters[name + "_rss_growth_kb"] = static_cast<double>(residentBytes() - rssBefore) / 1024.0;
        }
        state.counters["all_spins_ended"] = ok ? 1 : 0;
    }
}
BENCHMARK(BM_EnterSpinLeave)->Iterations(1)->Unit(benchmark::kMillisecond);

// One frame while Cleopatra's five reels spin.
void BM_CleopatraSpinningFrame(benchmark::State& state) {
    sharedGame().setSpinReply(cleopatraReply());
    UISlotCleopatra* machine = Game::openSpinning();
    if (machine == nullptr) {
        state.SkipWithError("Cleopatra did not open");
        return;
    }
    for (auto _ : state) {
        Game::step();
    }
    state.counters["still_spinning"] = machine->isScrolling() ? 1 : 0;
    machine->closeUI();
    Game::step();
    Game::step();
}
// One run: the headless engine is made once per process.
BENCHMARK(BM_CleopatraSpinningFrame)->Iterations(600)->Unit(benchmark::kMicrosecond);

// One frame of Water Margin with its fifteen cells spinning (the reply held back) and its leaves on.
void BM_WaterMarginSpinningFrame(benchmark::State& state) {
    sharedGame().answerWith(nullptr, true);
    auto* machine = dynamic_cast<UISlotWaterMargin*>(UIController::getInstance()->getController(kWaterMarginTag));
    if (machine == nullptr || !machine->openUI()) {
        state.SkipWithError("Water Margin did not open");
        return;
    }
    Game::step();
    machine->requestSpin();
    Game::step();
    for (auto _ : state) {
        Game::step();
    }
    state.counters["cells_spinning"] = machine->isScrolling() ? 1 : 0;
    machine->closeUI();
    Game::step();
    Game::step();
}
BENCHMARK(BM_WaterMarginSpinningFrame)->Iterations(600)->Unit(benchmark::kMicrosecond);


// One frame of Mahjong while its fifteen tile skeletons flip (the reply held back).
void BM_MahjongFlippingFrame(benchmark::State& state) {
    sharedGame().answerWith(nullptr, true);
    auto* machine = dynamic_cast<UISlotMahjong*>(UIController::getInstance()->getController(kMahjongTag));
    if (machine == nullptr || !machine->openUI()) {
        state.SkipWithError("Mahjong did not open");
        return;
    }
    Game::step();
    machine->requestSpin();
    Game::step();
    for (auto _ : state) {
        Game::step();
    }
    state.counters["tiles_flipping"] = machine->isScrolling() ? 1 : 0;
    machine->closeUI();
    Game::step();
    Game::step();
}
BENCHMARK(BM_MahjongFlippingFrame)->Iterations(600)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
