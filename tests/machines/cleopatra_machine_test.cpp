// The touch-machine frame played on Cleopatra: the spin road in stepped frames, the control look,
// the result queue, bets and auto-spin, the win show and the character.
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "core/net/message_center.h"
#include "core/net/message_tag.h"
#include "core/util/money.h"
#include "machines/cleopatra/ui_slot_cleopatra.h"
#include "slot/ui_big_win.h"
#include "slot/ui_jackpot.h"
#include "slot/ui_level_up.h"
#include "tests/machines/machine_test_support.h"
#include "ui/framework/ui_short_message.h"
#include "ui/framework/ui_unit_factory.h"
#include "ui/fx/custom_sp_anim.h"
#include "engine/ui/layout.h"
#include "ui/game/game_logic.h"

namespace {

using machinetest::Grid;

// Controllers are looked up by this tag, the slot machine base plus the machine id. open() uses it
// by default, and the room variant test passes a different tag.
constexpr EUITAG kCleopatraTag = static_cast<EUITAG>(EUITAG_SLOT_MACHINE_BASE + UISlotCleopatra::kMachineId);
constexpr int kJackpotSymbol = 301;
constexpr int kBonusSymbol = 302;
constexpr int kScatterSymbol = 304;

// A grid with nothing special on it.
Grid plainGrid() { return {{305, 306, 307}, {308, 309, 310}, {311, 312, 313}, {305, 306, 307}, {308, 309, 310}}; }

// With no argument the reply carries plainGrid(), whose symbols run from 305 to 313 and so include
// none of the three constants above. Tests that need more patch the returned document by path with
// slottest::set.
rapidjson::Document replyFor(const Grid& grid = plainGrid()) { return machinetest::chiliReply(grid); }

// Holds the shared set-up and helpers. A test usually opens the machine, taps a widget to start a
// spin, hands the reply in itself and then steps frames until a state is reached. Time passes
// through the stepping helpers rather than a real clock, so the measured seconds are frame counts.
class CleopatraTest : public machinetest::MachineTest {
protected:
    void SetUp() override {
        MachineTest::SetUp();
        engine::FileUtils::getInstance()->setSearchPaths(
            {"GUI", "FX/Particle", "FX", "BMFonts", "i18n/en_us", "Table", ""});
        TextureManager::initDictionaryByPath();
        transport = std::make_shared<engine::network::ScriptedTransport>();
        // A request with no scripted answer of its own gets this body, so player-data syncs and
        // similar calls do not reach a real server.
        transport->setDefaultReply(engine::network::ScriptedReply::answer(R"({"ERR_CODE":1})"));
        engine::network::HttpClient::getInstance()->setTransport(transport);
        // The spins wait: the tests hand their replies to the machine themselves.
        for (int i = 0; i < 200; ++i) {
            // Silence keeps the machine in SLOTBTN_WAIT_REPLY for as long as a test likes. The
            // late-reply test depends on this, since it lets 23 seconds go by with no answer.
            transport->replyTo(MessageCenter::getApiBaseUrl() + "slot/spin", engine::network::ScriptedReply::silence());
        }
        Player* player = Player::getInstance();
        player->setCoin(1000000000);
        // The jackpot values must be in Player before open(), because the machine starts its
        // counter from them when it opens.
        SlotMachineInfo info;
        info.jackpot = 2000000;
        info.jackpotEnable = true;
        player->setSlotMachineInfo(UISlotCleopatra::kMachineId, info);
        // Player is a singleton, so the auto-spin options are put back to off here. Tests that
        // need one set it themselves: the first flag is the sudden stop, and the second ends auto
        // on a win of at least the last argument times the total bet.
        player->setAutoSpinSetting(false, false, false, 0);
    }

    // Frames until `done`, at most `seconds`; the seconds it took.
    template <class Done>
    static float stepUntil(Done done, float seconds = 20.0f) {
        float t = 0.0f;
        while (!done() && t < seconds) {
            engine::testing::stepFrames(1);
            t += engine::testing::kFrame;
        }
        return t;
    }

    // A function that returns a value cannot use the ASSERT macros, so a missing controller is
    // recorded with EXPECT and null is handed back to the caller.
    UISlotCleopatra* open(EUITAG tag = kCleopatraTag) {
        auto* machine = dynamic_cast<UISlotCleopatra*>(ui()->getController(tag));
        EXPECT_NE(machine, nullptr);
        if (machine != nullptr) {
            EXPECT_TRUE(machine->openUI());
            engine::testing::stepFrames(1);
            // The machine's per-second work waits while the enter animation plays. Waiting it out
            // here lets tests rely on the tick for auto-spins, owed free spins and jackpot
            // updates.
            stepUntil([machine] { return !machine->isEnterAnimationPlaying(); }, 5.0f);
        }
        return machine;
    }

    // A missing widget fails the test with its name, but ASSERT leaves this helper alone and the
    // calling test runs on.
    static void tap(UISlotCleopatra* machine, const char* name) {
        engine::ui::Widget* widget = machine->findWidget(name);
        ASSERT_NE(widget, nullptr) << name;
        engine::testing::tapNode(widget);
    }

    // The body goes straight to the machine's handler, past the transport. The handler has
    // finished when this returns, so tests can check the new status without stepping a frame.
    static void reply(UISlotCleopatra* machine, const rapidjson::Document& body) {
        machine->onDispatchResponse("9", slottest::text(body));
    }

    // A tapped spin answered by `body`, stepped until every reel rests.
    static void spinTo(UISlotCleopatra* machine, const rapidjson::Document& body) {
        tap(machine, "Btn_Spin");
        ASSERT_EQ(machine->getSlotButtonStatus(), SLOTBTN_WAIT_REPLY);
        reply(machine, body);
        stepUntil([machine] { return !machine->isScrolling(); });
        ASSERT_FALSE(machine->isScrolling());
    }

    // The requests of the tag the message center has sent so far.
    static int requestsOf(int tag) {
        int count = 0;
        for (const engine::network::HttpRequest* request : MessageCenter::getInstance()->getRequests()) {
            count += std::string(request->getTag()) == std::to_string(tag) ? 1 : 0;
        }
        return count;
    }
    static int spinRequests() { return requestsOf(EMSGTAG_SLOT_SPIN); }

    std::shared_ptr<engine::network::ScriptedTransport> transport;
};

// ---------------------------------------------------------------- the control look

TEST(TouchControlLook, EachStatusShowsItsRowAndLeavesTheRestAsItWas) {
    using C = ESpinCaption;
    struct Case {
        ETouchControlKind kind;
        int status;
        bool freeSpins;
        TouchControlLook look;
    };
    const ETouchControlKind one = ETouchControlKind::Captioned;
    const ETouchControlKind two = ETouchControlKind::SpinAndStop;
    const Case cases[] = {
        {one, SLOTBTN_IDLE, false, {C::Spin, true, true}},
        {one, SLOTBTN_IDLE, true, {}},
        {one, SLOTBTN_WAIT_REPLY, false, {C::SpinGray, false, false}},
        {one, SLOTBTN_WAIT_REPLY, true, {std::nullopt, false, false}},
        {one, SLOTBTN_SPINNING, true, {C::Stop, true, std::nullopt}},
        {one, SLOTBTN_STOPPING, false, {C::StopGray, false, std::nullopt}},
        {one, SLOTBTN_RESULT, false, {C::SpinGray, false, false}},
        {two, SLOTBTN_IDLE, false, {C::Spin, true, true}},
        {two, SLOTBTN_WAIT_REPLY, true, {}},
        {two, SLOTBTN_WAIT_REPLY, false, {C::SpinGray, false, false}},
        {two, SLOTBTN_SPINNING, false, {C::Stop, true, false}},
        {two, SLOTBTN_STOPPING, true, {C::StopGray, false, false}},
        {two, SLOTBTN_RESULT, true, {C::SpinGray, false, false}},
    };
    for (const Case& c : cases) {
        // EXPECT rather than ASSERT lets the remaining rows run after a mismatch, and the streamed
        // values tell which row failed.
        EXPECT_EQ(touchControlLookFor(c.kind, c.status, c.freeSpins), c.look)
            << "kind " << static_cast<int>(c.kind) << " status " << c.status << " free " << c.freeSpins;
    }
    EXPECT_EQ(touchAutoOnLook(one), (TouchControlLook{C::Stop, true, false}));
}

TEST_F(CleopatraTest, AutoOnShowsTheStopLookAndFreeSpinsKeepTheLastLook) {
    UISlotCleopatra* machine = open();
    machine->setAutoSpinRemainCount(10);
    machine->setAutoSpinStatus(AUTOSPIN_ON);
    EXPECT_EQ(machine->getSpinControl()->look().caption, ESpinCaption::Stop);
    EXPECT_FALSE(machine->findWidget("Btn_MaxBet")->isEnabled());
    EXPECT_TRUE(machine->findWidget("Btn_Auto_disable")->isVisible());
    // The order matters: free spins go on before auto goes off, so the idle status below arrives
    // with free spins running. That is the case whose look is empty, and the Stop caption set by
    // auto has to survive it.
    machine->setFreeSpinStatus(FREESPIN_ON);
    machine->setAutoSpinStatus(AUTOSPIN_OFF);
    machine->setSpinBtnStatus(SLOTBTN_IDLE);
    EXPECT_EQ(machine->getSpinControl()->look().caption, ESpinCaption::Stop) << "status 0 in free spins: unchanged";
    // The disabled auto button follows the auto status and not the kept caption: it is gone
    // although the control still says Stop.
    EXPECT_FALSE(machine->findWidget("Btn_Auto_disable")->isVisible());
}

// ---------------------------------------------------------------- the spin road in frames

TEST_F(CleopatraTest, TheFirstReelStopsHalfASecondAfterTheReplyAndTheResultWaitsForEveryReel) {
    UISlotCleopatra* machine = open();
    tap(machine, "Btn_Spin");
    EXPECT_EQ(machine->getSlotButtonStatus(), SLOTBTN_WAIT_REPLY);
    EXPECT_EQ(machine->getSpinControl()->look().caption, ESpinCaption::SpinGray);
    engine::testing::advanceSeconds(3.0f);  // no minimum spin: only the reply counts
    reply(machine, replyFor());
    EXPECT_EQ(machine->getSlotButtonStatus(), SLOTBTN_SPINNING);
    const std::vector<UIReel*>& reels = machine->getReels();
    ASSERT_EQ(reels.size(), 5u);
    // Stepping begins right after the reply, so the returned time is the delay from reply to first
    // stop. The 2 s limit lies well above the expected half second, so a reel that does not stop
    // fails the comparison below instead of passing by chance.
    const float first = stepUntil([&] { return reels[0]->spinState != UIReelBase::Endless; }, 2.0f);
    EXPECT_NEAR(first, UITouchSlotMachine::FIRST_STOP_DELAY, 0.05f);
    stepUntil([machine] { return !machine->isScrolling(); });
    EXPECT_FALSE(machine->isScrolling());
    EXPECT_EQ(machine->getAutoCount(), 0);
    // With no win and no window to show, the status falls back to idle within a second of the last
    // reel resting.
    stepUntil([machine] { return machine->getSlotButtonStatus() == SLOTBTN_IDLE; }, 1.0f);
    EXPECT_EQ(machine->getSlotButtonStatus(), SLOTBTN_IDLE);
}

TEST_F(CleopatraTest, TwoScattersDownMakeTheNextReelWaitTwoSecondsWithOneAnticipationSound) {
    UISlotCleopatra* machine = open();
    clearSounds();
    Grid grid = plainGrid();
    // The grid is indexed by reel, then row. The two scatters sit on the first two reels in
    // different rows, so the wait is shown not to depend on them being level.
    grid[0][1] = kScatterSymbol;
    grid[1][0] = kScatterSymbol;
    tap(machine, "Btn_Spin");
    reply(machine, replyFor(grid));
    const std::vector<UIReel*>& reels = machine->getReels();
    stepUntil([&] { return reels[2]->spinState == UIReelBase::Expect; }, 3.0f);
    ASSERT_EQ(reels[2]->spinState, UIReelBase::Expect);
    // The loop above ended on the first frame in Expect, so this measures the whole wait.
    const float waited = stepUntil([&] { return reels[2]->spinState != UIReelBase::Expect; }, 4.0f);
    EXPECT_NEAR(waited, UISlotMachineBase::EXPECT_WAIT_TIME, 0.1f);
    // Counted as soon as the third reel leaves its wait, before a later reel could add a sound of
    // its own.
    EXPECT_EQ(effectPlays(UISlotMachineBase::kAnticipationEffect), 1) << "once for the waiting reel";
}

TEST_F(CleopatraTest, StopSuddenlyInAutoAndTheStopTapStopEveryReelAtOnce) {
    UISlotCleopatra* machine = open();
    // The stop tap: status 3, one stop sound.
    clearSounds();
    tap(machine, "Btn_Spin");
    reply(machine, replyFor());
    // The same button is the stop button once the reply is in. Tapped while waiting for the reply
    // it would not test the stop.
    tap(machine, "Btn_Spin");
    EXPECT_EQ(machine->getSlotButtonStatus(), SLOTBTN_STOPPING);
    EXPECT_EQ(machine->getSpinControl()->look().caption, ESpinCaption::StopGray);
    // A reel counts as stopping when it is in neither Endless nor Expect, so reels already at rest
    // pass too. Both halves of the test call this with no frame stepped in between, which is what
    // proves the stop is immediate.
    auto allStopping = [machine] {
        for (UIReel* reel : machine->getReels()) {
            if (reel->spinState == UIReelBase::Endless || reel->spinState == UIReelBase::Expect) {
                return false;
            }
        }
        return true;
    };
    EXPECT_TRUE(allStopping()) << "every reel at once";
    stepUntil([machine] { return !machine->isScrolling(); }, 3.0f);
    EXPECT_FALSE(machine->isScrolling());
    EXPECT_EQ(effectPlays(7), 1);
    // The machine has to be idle again before auto can be started below.
    stepUntil([machine] { return machine->getSlotButtonStatus() == SLOTBTN_IDLE; }, 2.0f);

    // "StopSuddenly" in auto: no 0.5 s wait, and the status stays 1.
    Player::getInstance()->setAutoSpinSetting(true, false, false, 0);
    // The first tap opens the list of counts and the second picks its first entry, ten spins, and
    // starts one of them at once. That is why a reply can follow directly and nine are left at the
    // end.
    tap(machine, "Btn_Auto");
    tap(machine, "btn_autoNum_1");
    ASSERT_TRUE(machine->isAutoSpining());
    reply(machine, replyFor());
    EXPECT_EQ(machine->getSlotButtonStatus(), SLOTBTN_WAIT_REPLY);
    EXPECT_TRUE(allStopping());
    stepUntil([machine] { return !machine->isScrolling(); }, 3.0f);
    EXPECT_EQ(machine->getAutoCount(), 9);
}

TEST_F(CleopatraTest, ALateReplyRepeatsTheWaitToastEveryElevenSeconds) {
    UISlotCleopatra* machine = open();
    auto* toast = dynamic_cast<UIShortMessage*>(ui()->getController(EUITAG_SHORT_MESSAGE));
    ASSERT_NE(toast, nullptr);
    // A toast left over from opening the machine would hide the first one that counts, so it is
    // emptied and closed, and given two frames to go.
    toast->clearMessage();
    toast->closeUI();
    engine::testing::stepFrames(2);
    tap(machine, "Btn_Spin");
    std::vector<int> shownAt;
    bool wasOpen = toast->isOpen();
    for (int second = 1; second <= 23; ++second) {
        for (int frame = 0; frame < 60; ++frame) {
            engine::testing::stepFrames(1);
            // Only the change from closed to open is recorded, so a toast that stays up for
            // several frames counts once.
            if (toast->isOpen() && !wasOpen) {
                shownAt.push_back(second);
            }
            wasOpen = toast->isOpen();
        }
    }
    // Above ten seconds of waiting, then again every eleven (the per-second tick's phase moves the
    // first by up to a second).
    ASSERT_EQ(shownAt.size(), 2u);
    EXPECT_GE(shownAt[0], 11);
    EXPECT_LE(shownAt[0], 12);
    EXPECT_EQ(shownAt[1] - shownAt[0], 11);
}

TEST_F(CleopatraTest, AnUnreadableOrRefusedReplyStopsTheReelsEndsAutoAndResyncs) {
    UISlotCleopatra* machine = open();
    // Both bodies run on the same machine, so the second round also proves that the first left it
    // able to spin again.
    for (const char* body : {"not json", R"({"ERR_CODE": 3})"}) {
        SCOPED_TRACE(body);
        machine->touchAutoSpinTimes(2);
        ASSERT_EQ(machine->getSlotButtonStatus(), SLOTBTN_WAIT_REPLY);
        // The raw text is passed instead of going through reply(), which needs a parsed document
        // and could not carry the first body.
        machine->onDispatchResponse("9", body);
        stepUntil([machine] { return !machine->isScrolling(); }, 2.0f);
        EXPECT_FALSE(machine->isScrolling());
        EXPECT_EQ(machine->getSlotButtonStatus(), SLOTBTN_IDLE);
        EXPECT_FALSE(machine->isAutoSpining());
        // One sync waits in the queue for both (the client sends a call once while it is pending).
        EXPECT_GE(requestsOf(EMSGTAG_SYNC_PLAYER_DATA), 1) << "the player data is asked for again";
    }
}

// ---------------------------------------------------------------- the result

TEST_F(CleopatraTest, AJackpotLeavesOutTheBigWinAndTheWinLabelCountsDirectly) {
    UISlotCleopatra* machine = open();
    rapidjson::Document body = replyFor();
    slottest::set(body, "/jp", R"({"jackpot": 1, "winnings": 3000000, "symbol": 301,
                                  "position": {"1": 2, "2": 2, "3": 2, "4": 2, "5": 2}})");
    // A win level of 2 would call for the big win window, while the tests of ordinary wins use 0.
    // The single entry in the queue below shows that the jackpot took its place.
    slottest::set(body, "/win", R"({"win_coin": 3000000, "win_level": 2})");
    spinTo(machine, body);
    const auto& queue = ui()->getStoredQueue();
    ASSERT_EQ(queue.size(), 1u);
    EXPECT_EQ(queue.front(), ui()->getController(EUITAG_JACKPOT));
    EXPECT_EQ(machine->getWin(), 3000000u);
    stepUntil([] { return ui()->getController(EUITAG_JACKPOT)->isOpen(); }, 6.0f);
    EXPECT_TRUE(ui()->getController(EUITAG_JACKPOT)->isOpen()) << "opens after the 4 s of lines";
    // The status stays at the result while the jackpot window is open, so the next spin cannot
    // start beneath it.
    EXPECT_EQ(machine->getSlotButtonStatus(), SLOTBTN_RESULT);
}

// A bonus game window of our own in place of the machine's, to see only what the machine gives it.
class StubBonusGame : public UIBasicUnit, public BonusGameProtocol {
public:
    // The new unit is autoreleased, so it lives on only through whoever retains it.
    static StubBonusGame* make() {
        auto* unit = new StubBonusGame();
        unit->autorelease();
        return unit;
    }
    void setGameInfo(int id, int bet, bool autoPlay) override {
        gameId = id;
        (void)bet;
        (void)autoPlay;
    }
    // An empty layout is enough to count as a built window, and no layout file has to be loaded.
    bool createUI() override {
        _mainNode->addChild(engine::ui::Layout::create());
        return true;
    }
    void destroyUI() override { _mainNode->removeAllChildren(); }
    // Starts at 0, so the 7 found later can only have come through setGameInfo.
    int gameId = 0;
};

TEST_F(CleopatraTest, ABonusGameLeavesOutTheFiveOfAKind) {
    // The maker is replaced before the machine opens, so the unit is already the stub whenever it
    // is first asked for.
    overrideUnitMaker(EUITAG_CLEOPATRA_BONUS_GAME, [](EUITAG) -> UIBasicUnit* { return StubBonusGame::make(); });
    UISlotCleopatra* machine = open();
    // Symbol 305 sits in the middle row of all five reels, matching the five-long middle line
    // given below.
    rapidjson::Document body = replyFor({{306, 305, 307}, {308, 305, 309}, {310, 305, 311}, {312, 305, 306}, {307, 305, 309}});
    slottest::set(body, "/left_line", machinetest::middleLine(305, 5).c_str());
    slottest::set(body, "/win", R"({"win_coin": 9000, "win_level": 0})");
    slottest::set(body, "/bonus/bonus_gameID", "7");
    slottest::set(body, "/bonus/bonus_gameType", "1");
    slottest::set(body, "/bonus/bonus_bet", std::to_string(machine->getCurBet()).c_str());
    spinTo(machine, body);
    // The five of a kind has to be recognised first. Without this check its absence from the queue
    // would prove nothing.
    ASSERT_TRUE(machine->isHitFiveOfAKind());
    auto* bonus = dynamic_cast<StubBonusGame*>(ui()->getController(EUITAG_CLEOPATRA_BONUS_GAME));
    ASSERT_NE(bonus, nullptr);
    EXPECT_EQ(bonus->gameId, 7);
    EXPECT_EQ(ui()->getStoredQueue(), (std::vector<UIBasicUnit*>{bonus}));
    EXPECT_EQ(machine->getWin(), 9000u) << "the win label counts directly";
}

TEST_F(CleopatraTest, FreeSpinsAddToAutoAndALevelUpInAutoClosesItselfAfterFiveSeconds) {
    UISlotCleopatra* machine = open();
    tap(machine, "Btn_Auto");
    tap(machine, "btn_autoNum_1");
    rapidjson::Document body = replyFor();
    // Action 0 with ten spins remaining starts a free-spin series. The end of a series is action 2
    // with none remaining.
    slottest::set(body, "/free_spin", R"({"action": 0, "remain_count": 10, "add_count": 0, "total_count": 10,
                                          "coin_sum": 0, "left_line": {}, "right_line": {}})");
    slottest::set(body, "/levelup", R"({"upgrade": 1, "award_money": 5000, "award_fbmoney": 0, "award_vip_point": 0})");
    reply(machine, body);
    stepUntil([machine] { return !machine->isScrolling(); });
    // Nine of the player's ten auto spins are left after this one, and the ten free spins go on
    // top, so the shared counter reads 19.
    EXPECT_EQ(machine->getAutoCount(), 9 + 10);
    EXPECT_EQ(machine->getFreeSpinCount(), 10);
    EXPECT_EQ(machine->getFreeSpinStatus(), FREESPIN_ON);
    EXPECT_TRUE(machine->findWidget("FreeSpinCounter")->isVisible());
    // The free-spin start window first, closing itself in auto, then the level-up.
    UIBasicUnit* start = ui()->getController(EUITAG_CLEOPATRA_FREE_SPIN_START);
    stepUntil([start] { return start->isOpen(); }, 5.0f);
    ASSERT_TRUE(start->isOpen());
    UIBasicUnit* levelUp = ui()->getController(EUITAG_LEVEL_UP);
    stepUntil([levelUp] { return levelUp->isOpen(); }, 8.0f);
    ASSERT_TRUE(levelUp->isOpen());
    EXPECT_FALSE(start->isOpen());
    // Counted from the first frame the level-up is open. The limit of 8 s is far enough from 5
    // that a window which stays open fails the comparison.
    const float open = stepUntil([levelUp] { return !levelUp->isOpen(); }, 8.0f);
    EXPECT_NEAR(open, 5.0f, 0.6f);
    stepUntil([machine] { return machine->getSlotButtonStatus() == SLOTBTN_WAIT_REPLY; }, 3.0f);
    EXPECT_EQ(machine->getSlotButtonStatus(), SLOTBTN_WAIT_REPLY) << "the series goes on from the per-second tick";
}

TEST_F(CleopatraTest, TheEndOfFreeSpinsHidesTheCounterAndAutoGoesOnWithThePlayersOwnSpins) {
    UISlotCleopatra* machine = open();
    // The auto count includes the free spins, so 3 stands for one free spin and two of the
    // player's own. The spin requested below uses up the free one, which leaves the 2 checked at
    // the end.
    machine->setAutoSpinRemainCount(3);
    machine->setFreeSpinCount(1);
    machine->setAutoSpinStatus(AUTOSPIN_ON);
    machine->setFreeSpinStatus(FREESPIN_ON);
    machine->requestSpin();
    rapidjson::Document body = replyFor();
    // This reply ends the series: the counter hides and the free-spin status goes off, but auto
    // stays on because the player's own spins remain.
    slottest::set(body, "/free_spin", R"({"action": 2, "remain_count": 0, "add_count": 0, "total_count": 10,
                                          "coin_sum": 12000, "left_line": {}, "right_line": {}})");
    reply(machine, body);
    stepUntil([machine] { return !machine->isScrolling(); });
    EXPECT_EQ(machine->getFreeSpinStatus(), FREESPIN_OFF);
    EXPECT_FALSE(machine->findWidget("FreeSpinCounter")->isVisible());
    EXPECT_TRUE(machine->isAutoSpining());
    EXPECT_EQ(machine->getAutoCount(), 2);
}

// ---------------------------------------------------------------- bets and auto

TEST_F(CleopatraTest, TheLastEightOfTenBetsAndALockedBetKeepsTheListOpen) {
    // Ten fixed bets, the last three above the player's level.
    auto& bets = ExternalTable<FixedBetData>::getInstance()->_records;
    for (int i = 1; i <= 10; ++i) {
        // Bets run from 100 to 1000 under ids 9001 to 9010. The first seven need level 1 and the
        // last three need level 99, which locks 800, 900 and 1000.
        bets[9000 + i] = FixedBetData{9000 + i, 100 * i, i <= 7 ? 1 : 99};
    }
    // The row is changed before open(), because the machine takes its bet list from it.
    SlotMachineData& row = machineRow(UISlotCleopatra::kMachineId);
    row.FixedBetIDStart = 9001;
    row.FixedBetIDEnd = 9010;
    UISlotCleopatra* machine = open();
    EXPECT_EQ(machine->getBetList(), (std::vector<int>{300, 400, 500, 600, 700, 800, 900, 1000}));
    // Of the eight bets kept, 700 is at index 4 and is the highest the player may use.
    EXPECT_EQ(machine->getCurBet(), 700) << "the max-bet choice: the last usable bet";
    tap(machine, "Btn_Bet");
    ASSERT_TRUE(machine->isBetPanelOpen());
    auto* toast = dynamic_cast<UIShortMessage*>(ui()->getController(EUITAG_SHORT_MESSAGE));
    ASSERT_NE(toast, nullptr);
    machine->touchSelectBet(6);  // 900, locked
    EXPECT_TRUE(machine->isBetPanelOpen());
    EXPECT_EQ(machine->getCurBet(), 700);
    EXPECT_TRUE(toast->isOpen());
    // Index 1 of the list is 400. Over 20 lines that gives the total of 8,000 checked below.
    machine->touchSelectBet(1);
    EXPECT_FALSE(machine->isBetPanelOpen());
    EXPECT_EQ(machine->getCurBet(), 400);
    EXPECT_EQ(machinetest::textOf(machine->findWidget("BMf_TotalBet")), "8,000");
}

TEST_F(CleopatraTest, AWinOfBetTimesLinesTimesWinTimesEndsAutoWithoutOverflow) {
    // 2,000,000 x 20 x 100 is beyond 32 bits.
    ExternalTable<SlotMachineData>::getInstance()->_records[UISlotCleopatra::kMachineId].JackpotMinBet = 0;
    UISlotCleopatra* machine = open();
    // The total bet is 40,000,000, and a hundred times that is 4,000,000,000, above the
    // 2,147,483,647 a signed int can hold. The multiplication has to be done in 64 bits.
    const uint64_t total = UISlotMachineBase::totalBet64(2000000, 20);
    EXPECT_EQ(total * 100, 4000000000ull);
    Player::getInstance()->setAutoSpinSetting(false, true, false, 100);
    const int bet = machine->getCurBet();
    // The two rounds sit on either side of the limit: a win of exactly bet x 20 x 100 ends auto,
    // and one coin less lets it go on.
    for (const bool reached : {true, false}) {
        machine->touchAutoSpinTimes(3);
        ASSERT_TRUE(machine->isAutoSpining());
        rapidjson::Document body = replyFor();
        const uint64_t limit = UISlotMachineBase::totalBet64(bet, 20) * 100;
        const uint64_t win = reached ? limit : limit - 1;
        slottest::set(body, "/win", ("{\"win_coin\": " + std::to_string(win) + ", \"win_level\": 0}").c_str());
        reply(machine, body);
        // Auto ends when the reply is handled, so this is checked while the reels are still
        // turning.
        EXPECT_EQ(machine->isAutoSpining(), win < limit) << win;
        // The round below the limit leaves auto running. It is stopped here, and the win show is
        // cut short further down, so that the next round starts from an idle machine.
        machine->stopAutoSpin();
        stepUntil([machine] { return !machine->isScrolling(); });
        machine->stopPerformSpinResult();
        engine::testing::stepFrames(2);
    }
}

TEST_F(CleopatraTest, TheJackpotCountsUpFromTheLastValueSetAndItsSwitchHidesTheMarks) {
    UISlotCleopatra* machine = open();
    auto* label = dynamic_cast<engine::ui::TextBMFont*>(machine->findWidget("jackpot_count"));
    ASSERT_NE(label, nullptr);
    // The value the machine opened with counts up over 60 s; the per-second calls with the same
    // value leave it running.
    engine::testing::advanceSeconds(3.0f);
    EXPECT_GT(label->getNumberOfRunningActions(), 0u);
    EXPECT_NE(machinetest::textOf(label), "$2,000,000");
    // A copy is changed and then stored back, so the other fields of the machine's info keep their
    // values.
    SlotMachineInfo info = Player::getInstance()->getSlotMachineInfo(UISlotCleopatra::kMachineId);
    info.jackpot = 4000000;
    Player::getInstance()->setSlotMachineInfo(UISlotCleopatra::kMachineId, info);
    // Slightly more than a second, so at least one per-second tick has passed and taken up the new
    // jackpot.
    engine::testing::advanceSeconds(1.1f);
    EXPECT_EQ(machine->getLastJackpot(), 4000000u);
    // The count takes 60 s, so after 61 the label has to stand on the final value.
    engine::testing::advanceSeconds(61.0f);
    EXPECT_EQ(machinetest::textOf(label), "$4,000,000");

    machine->setJPEnable(false);
    EXPECT_FALSE(machine->findWidget("jackpot_panel")->isVisible());
    for (UIReel* reel : machine->getReels()) {
        EXPECT_FALSE(reel->allowSpecialFill);
    }
    EXPECT_TRUE(machine->findWidget("hint_yes")->isVisible()) << "no minimum bet without the jackpot";
    tap(machine, "Btn_Bet");
    EXPECT_FALSE(machine->findWidget("layout_betlevel_1")->getChildByName("img_jpmark")->isVisible());
}

TEST_F(CleopatraTest, ABagItemsBetIsShownAndSentThroughItsFreeSpinsAndTheOwnBetComesBack) {
    UISlotCleopatra* machine = open();
    const int own = machine->getCurBet();
    // The total shown becomes 200 x 20 = 4,000, while the player's own bet is kept aside to return
    // when the item's spins end.
    machine->startItemFreeSpin(6);  // 5 free spins at 200
    EXPECT_EQ(machine->getSpinBet(), 200);
    EXPECT_EQ(machinetest::textOf(machine->findWidget("BMf_bet")), "200");
    EXPECT_EQ(machinetest::textOf(machine->findWidget("BMf_TotalBet")), "4,000");
    // Read before the tick sends the first spin, so that a charge for it would show.
    const uint64_t coins = Player::getInstance()->getCoin();
    stepUntil([machine] { return machine->getSlotButtonStatus() == SLOTBTN_WAIT_REPLY; }, 2.0f);
    ASSERT_EQ(machine->getSlotButtonStatus(), SLOTBTN_WAIT_REPLY) << "the first spin comes from the per-second tick";
    EXPECT_EQ(Player::getInstance()->getCoin(), coins) << "free spins cost nothing";
    const engine::network::HttpRequest* spin = nullptr;
    for (const engine::network::HttpRequest* request : MessageCenter::getInstance()->getRequests()) {
        // The last match wins, so this ends on the newest spin request.
        spin = std::string(request->getTag()) == std::to_string(EMSGTAG_SLOT_SPIN) ? request : spin;
    }
    ASSERT_NE(spin, nullptr);
    // The text is built with its explicit size, because the request data need not end in a zero
    // byte. The trailing & keeps a longer number such as 2000 from matching.
    EXPECT_NE(std::string(spin->getRequestData(), spin->getRequestDataSize()).find("bet=200&"), std::string::npos);
    rapidjson::Document body = replyFor();
    slottest::set(body, "/bonus/bonus_bet", "200");
    // The series is ended after one of its five spins, which is enough to see the own bet come
    // back.
    slottest::set(body, "/free_spin", R"({"action": 2, "remain_count": 0, "add_count": 0, "total_count": 5,
                                          "coin_sum": 0, "left_line": {}, "right_line": {}})");
    reply(machine, body);
    stepUntil([machine] { return !machine->isScrolling(); });
    EXPECT_EQ(machine->getSpinBet(), own);
    EXPECT_EQ(machinetest::textOf(machine->findWidget("BMf_bet")), GetMoneyFormat(own));
}

// ---------------------------------------------------------------- the win show

TEST_F(CleopatraTest, AZeroWinEmptiesTheLabelAndACellOnTwoLinesGetsOneHighlight) {
    UISlotCleopatra* machine = open();
    // A value is shown first, so that the empty text after the zero is a real change.
    machine->setCurWin(1234);
    machine->setCurWin(0);
    EXPECT_EQ(machinetest::textOf(machine->findWidget("BMf_Win")), "");

    // In the line positions below, the inner key is the reel and its value the row, both counted
    // from 1, so {"2": 1} is grid[1][0]. The two lines name six cells, but (1,2) and (3,1) occur
    // in both, which leaves four highlights.
    rapidjson::Document body = replyFor({{305, 305, 306}, {305, 305, 307}, {305, 308, 309}, {310, 311, 312}, {313, 306, 307}});
    // Two lines through reel 1 row 2: its cell is highlighted once.
    slottest::set(body, "/left_line", R"({
        "1": {"same": 3, "symbolID": 305, "multiple": 1, "position": {"0": {"1": 2}, "1": {"2": 2}, "2": {"3": 1}}},
        "4": {"same": 3, "symbolID": 305, "multiple": 1, "position": {"0": {"1": 2}, "1": {"2": 1}, "2": {"3": 1}}}})");
    slottest::set(body, "/win", R"({"win_coin": 500, "win_level": 0})");
    spinTo(machine, body);
    engine::testing::stepFrames(2);
    EXPECT_EQ(machine->getHighlights().size(), 4u) << "cells (1,2) (2,2) (2,1) (3,1)";
    EXPECT_FALSE(machinetest::textOf(machine->findWidget("BMf_Win")).empty());
}

// ---------------------------------------------------------------- Cleopatra

TEST_F(CleopatraTest, TheCharacterTouchInterruptsAWinAndTheSecondWinLeavesThroughItsOut) {
    UISlotCleopatra* machine = open();
    CustomSpAnim* character = machine->getCharacter();
    ASSERT_NE(character, nullptr);
    machine->performSceneAnim(CLEOPATRA_WIN_2);
    engine::testing::advanceSeconds(0.7f);
    ASSERT_TRUE(character->isPlayingAnimation("win02_loop"));
    // Asking for idle does not cut the loop off: the out animation plays first and idle follows
    // it.
    machine->performSceneAnim(CLEOPATRA_IDLE);
    EXPECT_TRUE(character->isPlayingAnimation("win02_out"));
    engine::testing::advanceSeconds(0.7f);
    EXPECT_TRUE(character->isPlayingAnimation("idle"));

    machine->performSceneAnim(CLEOPATRA_WIN_2);
    // Cleared after the win animation starts, so a sound made by that start is not counted with
    // the touch.
    clearSounds();
    tap(machine, "layout_sceneobj_listener");
    // A touch skips the out animation that the change to idle goes through.
    EXPECT_TRUE(character->isPlayingAnimation("touch01"));
    EXPECT_EQ(effectPlays(UISlotCleopatra::kTouchEffect), 1);
}

TEST_F(CleopatraTest, ASpinDuringTheEnterAnimationPlaysWhileThePerSecondWorkWaits) {
    UISlotCleopatra* machine = open();
    // open() has already waited the enter animation out, so it is started again to have it running
    // during the spin.
    machine->playEnterUIAction();
    ASSERT_TRUE(machine->isEnterAnimationPlaying());
    tap(machine, "Btn_Spin");
    EXPECT_EQ(machine->getSlotButtonStatus(), SLOTBTN_WAIT_REPLY);
    EXPECT_TRUE(machine->isScrolling());
    reply(machine, replyFor());
    stepUntil([machine] { return !machine->isScrolling(); }, 5.0f);
    EXPECT_FALSE(machine->isScrolling());
}

TEST_F(CleopatraTest, TheRoomVariantIsBuiltFromItsOwnRow) {
    // This tag is built on 14000 instead of the slot machine base. The variant still has the five
    // reels and 20 lines of the ordinary machine.
    UISlotCleopatra* machine = open(static_cast<EUITAG>(14000 + UISlotCleopatra::kMachineId));
    ASSERT_NE(machine, nullptr);
    EXPECT_EQ(machine->getMachineId(), 4003);
    EXPECT_EQ(machine->getReels().size(), 5u);
    EXPECT_EQ(machine->getMaxLines(), 20);
}

TEST_F(CleopatraTest, LeavingKeepsTheOwedFreeSpinsAndComingBackPlaysThem) {
    UISlotCleopatra* machine = open();
    // Both counts are 6, so all the auto spins left are free ones and none of the player's own is
    // mixed in.
    machine->setFreeSpinCount(6);
    machine->setAutoSpinRemainCount(6);
    machine->setAutoSpinStatus(AUTOSPIN_ON);
    machine->setFreeSpinStatus(FREESPIN_ON);
    machine->closeUI();
    engine::testing::advanceSeconds(1.0f);
    // The owed spins are kept in Player's info and not in the window, which is how they are still
    // there after closing.
    EXPECT_EQ(Player::getInstance()->getSlotMachineInfo(UISlotCleopatra::kMachineId).freeSpins, 6);
    machine = open();
    EXPECT_EQ(machine->getFreeSpinCount(), 6);
    EXPECT_EQ(machine->getAutoCount(), 6);
    EXPECT_TRUE(machine->isSpinInUpdate());
    // Taken after reopening, so the comparison at the end counts just the spin started by the
    // tick. The 1.5 s allowed below covers one tick, and a single extra request shows that the
    // owed spin is not sent twice.
    const int spins = spinRequests();
    stepUntil([machine] { return machine->getSlotButtonStatus() == SLOTBTN_WAIT_REPLY; }, 1.5f);
    EXPECT_EQ(machine->getSlotButtonStatus(), SLOTBTN_WAIT_REPLY) << "the per-second tick starts the first owed spin";
    EXPECT_EQ(spinRequests(), spins + 1);
}

}  // namespace
