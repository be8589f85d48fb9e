// The cell-machine frame on Water Margin: the column stop, the minimum spin time, the result
// windows and shows of one reply each, the replies that cannot be shown, bets, auto-spin, and
// Water Margin's wind, trees and leaves.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "engine/particles/particle_system.h"
#include "engine/scene/clipping_node.h"
#include "engine/ui/image_view.h"
#include "engine/spine/skeleton_animation.h"
#include "core/util/money.h"
#include "engine/testing/engine_test.h"
#include "machines/watermargin/ui_slot_water_margin.h"
#include "tests/machines/machine_test_support.h"

namespace {

using machinetest::textOf;
using slottest::set;

constexpr EUITAG kWaterMarginTag = static_cast<EUITAG>(EUITAG_SLOT_MACHINE_BASE + UISlotWaterMargin::kMachineId);

// A reply of fifteen one-row columns (cell k shows grid[k - 1]) that pays nothing.
rapidjson::Document waterReply(const std::vector<int>& grid = {201, 202, 203, 204, 205, 206, 207, 208, 201, 202,
                                                               203, 204, 205, 206, 207}) {
    // Starts from the shared pirate reply and overwrites the reels, the wins and the balance; a
    // test can then change single members. The loop writes a comma before each column but the
    // first, giving {"1":{"1":201},"2":{"1":202} and so on. Symbol 209, which the jackpot uses, is
    // not in the default grid.
    rapidjson::Document reply = slottest::pirateReply();
    std::string reels = "{";
    for (std::size_t k = 0; k < grid.size(); ++k) {
        reels += (k ? ",\"" : "\"") + std::to_string(k + 1) + "\":{\"1\":" + std::to_string(grid[k]) + "}";
    }
    set(reply, "/reel_symbol", (reels + "}").c_str());
    set(reply, "/left_line", "{}");
    set(reply, "/win", R"({"win_coin": 0, "win_level": 0})");
    set(reply, "/jp", R"({"jackpot": 0, "winnings": 1000000})");
    set(reply, "/bonus/bonus_bet", "0");
    set(reply, "/profile/coin", "990000");
    return reply;
}

// Pay line 202 (the top row) won by three of 201.
const char* const kTopLine =
    R"({"202": {"same": 3, "symbolID": 201, "multiple": 1, "position": {"0": {"1": 1}, "1": {"2": 1}, "2": {"3": 1}}}})";

const char* const kJackpot =
    R"({"jackpot": 1, "winnings": 3000000, "symbol": 209, "position": {"1": 1, "2": 1, "3": 1, "4": 1, "5": 1}})";

// A bonus window that keeps what the machine told it.
class FakeBonusGame : public UIBasicUnit, public BonusGameProtocol {
public:
    static FakeBonusGame* make() {
        auto* game = new FakeBonusGame();
        game->autorelease();
        return game;
    }
    FakeBonusGame() { _layerKind = UILAYER_POPUP; }
    bool createUI() override { return true; }
    void destroyUI() override {}
    void setGameInfo(int gameId, int bet, bool autoPlay) override {
        this->gameId = gameId;
        this->bet = bet;
        this->autoPlay = autoPlay;
    }
    int gameId = 0;
    int bet = 0;
    bool autoPlay = false;
};

class WaterMarginTest : public machinetest::MachineTest {
protected:
    void SetUp() override {
        MachineTest::SetUp();
        engine::FileUtils::getInstance()->setSearchPaths({"GUI", "FX", "FX/Particle", "i18n/en_us", "Table", ""});
        TextureManager::initDictionaryByPath();
        Player* player = Player::getInstance();
        player->setCoin(100000000);
        SlotMachineInfo info;
        info.jackpot = 1000000;
        info.jackpotEnable = true;
        player->setSlotMachineInfo(UISlotWaterMargin::kMachineId, info);
    }

    // It returns the machine, so it cannot use ASSERT macros, which need a void function. It
    // reports a failure and returns null instead, hence the null checks in the tests.
    UISlotWaterMargin* open() {
        auto* machine = dynamic_cast<UISlotWaterMargin*>(ui()->getController(kWaterMarginTag));
        EXPECT_NE(machine, nullptr);
        if (machine != nullptr) {
            EXPECT_TRUE(machine->openUI());
            engine::testing::stepFrames(1);
        }
        return machine;
    }
    // Closing stops the cells at once; they settle within a second.
    static void leave(UICellSlotMachine* machine) {
        machine->closeUI();
        engine::testing::advanceSeconds(1.0f);
    }
    static void reply(UICellSlotMachine* machine, const rapidjson::Document& body) {
        // Spin replies come in under the request id "9"; the body goes through as text, so the
        // machine parses it as it would a reply from the server.
        machine->onDispatchResponse("9", slottest::text(body));
    }
    static void tap(UICellSlotMachine* machine, const char* name) {
        engine::testing::tapNode(machine->findWidget(name));
    }
    static bool anyScrolling(UICellSlotMachine* machine) { return machine->isScrolling(); }
    // The seconds each cell took, from now, to be asked to stop (negative: never within `limit`).
    static std::vector<float> stopRequests(UICellSlotMachine* machine, float limit) {
        // A cell counts as asked to stop once it leaves Endless, even though it may still turn for
        // a while. The first such frame is kept and later ones do not overwrite it. A frame is
        // stepped before the look, so the time noted is t plus one frame; the result is exact to
        // about a frame, which the tolerance of 0.04 s in the tests allows for.
        std::vector<float> at(UICellSlotMachine::kCells, -1.0f);
        for (float t = 0.0f; t < limit; t += engine::testing::kFrame) {
            engine::testing::stepFrames(1);
            for (std::size_t k = 0; k < at.size(); ++k) {
                const UIReelBase* cell = machine->getCells()[k];
                if (at[k] < 0.0f && cell->spinState != UIReelBase::Endless) {
                    at[k] = t + engine::testing::kFrame;
                }
            }
        }
        return at;
    }
    // One spin to its end: the tap (or auto-spin's own request), the reply after `replyAt` seconds,
    // then frames until every cell has stopped.
    static void spinTo(UICellSlotMachine* machine, const rapidjson::Document& body, bool tapSpin = true,
                       float replyAt = 0.2f) {
        if (tapSpin) {
            tap(machine, "spin");
        }
        // In auto-spin the next request may need some frames to come, so this waits up to 200
        // frames for it. The limits here and below turn a machine that hangs into a failed
        // assertion.
        for (int frame = 0; frame < 200 && machine->getSlotButtonStatus() != SLOTBTN_WAIT_REPLY; ++frame) {
            engine::testing::stepFrames(1);
        }
        ASSERT_EQ(machine->getSlotButtonStatus(), SLOTBTN_WAIT_REPLY);
        engine::testing::advanceSeconds(replyAt);
        reply(machine, body);
        for (int frame = 0; frame < 600 && (anyScrolling(machine) || machine->getSlotButtonStatus() == SLOTBTN_SPINNING);
             ++frame) {
            engine::testing::stepFrames(1);
            // In auto-spin the next request follows by itself, so the loop leaves at the first
            // frame where the cells rest; running on could carry it into the next spin.
            if (!anyScrolling(machine) && machine->isAutoSpining()) {
                break;
            }
        }
        ASSERT_FALSE(anyScrolling(machine));
    }
    // The result windows that opened within `seconds`.
    static std::set<EUITAG> windowsOpened(float seconds, const std::vector<EUITAG>& tags) {
        std::set<EUITAG> opened;
        // A window may open late in the period or after another one, so the tags are collected
        // over the whole time. A tag whose unit is still the placeholder does not count as open.
        for (float t = 0.0f; t < seconds; t += engine::testing::kFrame) {
            engine::testing::stepFrames(1);
            for (EUITAG tag : tags) {
                UIBasicUnit* unit = ui()->findUnit(tag);
                if (unit != nullptr && unit != ui()->getPlaceholder() && unit->isOpen()) {
                    opened.insert(tag);
                }
            }
        }
        return opened;
    }
};

TEST_F(WaterMarginTest, CellsStopColumnByColumnAfterTheMinimumSpinTime) {
    struct Case {
        const char* name;
        bool autoSpin;
        float replyAt;
        float firstStop;  // from the request
    };
    // firstStop is a pause of 0.25 s on top of the later of two times, the minimum spin time and
    // the reply. The minimum is 1.0 s, or 0.5 s in auto-spin: 1.0 + 0.25 = 1.25, 0.5 + 0.25 =
    // 0.75, and for the late reply 1.2 + 0.25 = 1.45.
    const Case cases[] = {
        {"reply at 0.3 s", false, 0.3f, 1.25f},
        {"reply at 0.3 s in auto-spin", true, 0.3f, 0.75f},
        {"reply at 1.2 s", false, 1.2f, 1.45f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UISlotWaterMargin* machine = open();
        ASSERT_NE(machine, nullptr);
        if (c.autoSpin) {
            // The argument 0 does not mean none: it starts a counted auto-spin, of ten spins as
            // the leaves test below shows.
            machine->onTouchSetAutoSpinCount(0);
        } else {
            tap(machine, "spin");
        }
        engine::testing::stepFrames(1);
        ASSERT_EQ(machine->getSlotButtonStatus(), SLOTBTN_WAIT_REPLY);
        for (UIReelBase* cell : machine->getCells()) {
            EXPECT_EQ(cell->spinState, UIReelBase::Endless);  // all fifteen started in one frame
        }
        // A frame has already passed since the request, so the wait is shortened by the machine's
        // own timer and the reply lands at replyAt.
        const float sent = machine->getSpinTimer();
        engine::testing::advanceSeconds(c.replyAt - sent);
        reply(machine, waterReply());
        EXPECT_EQ(machine->getSlotButtonStatus(), SLOTBTN_SPINNING);
        // The limit must reach the last cell. In the first case cell 15 is due 1.25 + 2.5 = 3.75 s
        // after the request, which is 3.45 s after the reply and just inside 3.5.
        const std::vector<float> at = stopRequests(machine, 3.5f);
        // Column by column: cells 1, 6, 11, 2, ... 15, 0.15 s apart, 0.1 s more between columns.
        for (int k = 1; k <= 15; ++k) {
            const int c0 = (k - 1) % 5;
            const int r0 = (k - 1) / 5;
            // Worked through for firstStop 1.25: cell 1 has c0 = 0 and r0 = 0, so -0.25 + 0.1 +
            // 0.15 cancels out and leaves 1.25. Cell 11 (c0 = 0, r0 = 2) gives 1.55, and cell 2
            // (c0 = 1, r0 = 0) gives 1.80, which is 0.15 + 0.1 later.
            const float expected = c.firstStop - 0.25f + 0.1f * (c0 + 1) + 0.15f * (3 * c0 + r0 + 1);
            EXPECT_NEAR(at[static_cast<std::size_t>(k - 1)] + c.replyAt, expected, 0.04f) << "cell " << k;
        }
        machine->stopAutoSpin();
        leave(machine);
    }
}

TEST_F(WaterMarginTest, ACellStoppedBeforehandAddsNoWaitAndSpinDuringTheStopStopsAll) {
    UISlotWaterMargin* machine = open();
    ASSERT_NE(machine, nullptr);
    tap(machine, "spin");
    engine::testing::stepFrames(1);
    // Cell 6 is stopped before the stop sequence is built.
    UIReelBase* six = machine->getCells()[5];
    six->setSpinResult(std::vector<int>{1});
    six->stopInfinite();
    for (int frame = 0; frame < 120 && six->isScrolling(); ++frame) {
        engine::testing::stepFrames(1);
    }
    ASSERT_FALSE(six->isScrolling());
    // The minimum spin time is over after this, so the reply starts the stop sequence at once and
    // the times below count from the reply.
    engine::testing::advanceSeconds(1.0f);
    reply(machine, waterReply());
    // Column 1 has just two cells left, so column 2 starts at 0.40 + 0.15 + 0.10 = 0.65 and not at
    // 0.80. The measurement ends at 0.95 s, while columns 3 to 5 still spin; that leaves cells for
    // the spin button to stop.
    std::vector<float> at = stopRequests(machine, 0.95f);
    EXPECT_NEAR(at[0], 0.25f, 0.04f);
    EXPECT_NEAR(at[10], 0.40f, 0.04f);  // cell 11 moves up to where cell 6 stood
    EXPECT_NEAR(at[1], 0.65f, 0.04f);
    EXPECT_NEAR(at[6], 0.80f, 0.04f);
    // The spin button stops the rest at once.
    ASSERT_TRUE(machine->findWidget("StopSpin")->isVisible());
    machine->onTouchSpin();
    engine::testing::stepFrames(1);
    for (UIReelBase* cell : machine->getCells()) {
        EXPECT_NE(cell->spinState, UIReelBase::Endless);
    }
    for (int frame = 0; frame < 120 && machine->isScrolling(); ++frame) {
        engine::testing::stepFrames(1);
    }
    EXPECT_FALSE(machine->isScrolling());
    EXPECT_EQ(machine->getSlotButtonStatus(), SLOTBTN_IDLE);

    // So does the stop button while the reply still waits for the minimum spin time.
    engine::testing::advanceSeconds(5.0f);
    tap(machine, "spin");
    engine::testing::stepFrames(1);
    reply(machine, waterReply());
    tap(machine, "StopSpin");
    engine::testing::stepFrames(1);
    // The reply waits as an action with this tag; it must be gone, or it would run the stop
    // sequence after the button has already stopped the cells.
    EXPECT_EQ(machine->getMainNode()->getActionByTag(UICellSlotMachine::TAG_REPLY), nullptr);
    for (UIReelBase* cell : machine->getCells()) {
        EXPECT_NE(cell->spinState, UIReelBase::Endless);
    }
    engine::testing::advanceSeconds(2.0f);  // the cells had only just started
    EXPECT_FALSE(machine->isScrolling());
    EXPECT_EQ(machine->getSlotButtonStatus(), SLOTBTN_IDLE);
}

TEST_F(WaterMarginTest, EachReplyShowsItsWindowsInTheFramesOrder) {
    overrideUnitMaker(EUITAG_WATERMARGIN_BONUS_GAME, [](EUITAG) { return FakeBonusGame::make(); });
    struct Case {
        const char* name;
        std::vector<std::pair<const char*, const char*>> members;
        std::set<EUITAG> windows;
        bool lines;
        bool overall;
        int state;  // right after the cells stop
    };
    // The win totals add up: the top line pays 900, so 45000 + 900 = 45900 and 3000000 + 900 =
    // 3000900. Several cases pair shows that compete, and the expected values say which one gives
    // way. The state is SLOTBTN_IDLE where no window follows and SLOTBTN_RESULT where one does.
    const std::vector<Case> cases = {
        {"lines and overall show the lines only",
         {{"/left_line", kTopLine}, {"/overall/overall", "45000"}, {"/overall/gamesymbol_id", "15"},
          {"/win", R"({"win_coin": 45900, "win_level": 0})"}},
         {}, true, false, SLOTBTN_IDLE},
        {"overall alone",
         {{"/overall/overall", "45000"}, {"/overall/gamesymbol_id", "15"},
          {"/win", R"({"win_coin": 45000, "win_level": 0})"}},
         {}, false, true, SLOTBTN_IDLE},
        {"jackpot and big win: the jackpot only",
         {{"/left_line", kTopLine}, {"/jp", kJackpot},
          {"/win", R"({"win_coin": 3000900, "win_level": 2})"}},
         {EUITAG_JACKPOT}, true, false, SLOTBTN_RESULT},
        {"bonus and big win: the bonus only",
         {{"/left_line", kTopLine}, {"/overall/bonus_gameID", "7"}, {"/overall/bonus_bet", "30"},
          {"/bonuswild/bonus_gameID", "8"}, {"/bonuswild/bonus_bet", "50"},
          {"/win", R"({"win_coin": 90000, "win_level": 1})"}},
         {EUITAG_WATERMARGIN_BONUS_GAME}, true, false, SLOTBTN_RESULT},
        {"level up alone",
         {{"/levelup", R"({"upgrade": 1, "award_money": 5000, "award_fbmoney": 0, "award_vip_point": 1})"}},
         {EUITAG_LEVEL_UP}, false, false, SLOTBTN_RESULT},
        {"jackpot without a line", {{"/jp", kJackpot}}, {EUITAG_JACKPOT}, false, false,
         SLOTBTN_RESULT},
    };
    // EUITAG_BIGWIN is watched though no case expects it: that is how a big win opened beside a
    // jackpot or a bonus would be found.
    const std::vector<EUITAG> watched = {EUITAG_JACKPOT, EUITAG_BIGWIN, EUITAG_LEVEL_UP,
                                         EUITAG_WATERMARGIN_BONUS_GAME};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UISlotWaterMargin* machine = open();
        ASSERT_NE(machine, nullptr);
        rapidjson::Document body = waterReply(std::vector<int>(15, 201));
        for (const auto& [pointer, json] : c.members) {
            set(body, pointer, json);
        }
        spinTo(machine, body);
        EXPECT_EQ(machine->getSlotButtonStatus(), c.state);
        engine::testing::stepFrames(2);
        const engine::Node* overall = machine->findWidget("Perform");
        EXPECT_EQ(overall->isVisible(), c.overall);
        const std::size_t drawn = machine->getPayLineSymbolLayer()->getChildrenCount();
        EXPECT_EQ(drawn, c.lines ? 3u : c.overall ? 15u : 0u);
        if (c.lines) {
            EXPECT_EQ(machine->getLamp(2, true)->getName(), "line_2");
            EXPECT_EQ(dynamic_cast<engine::ui::ImageView*>(machine->getLamp(2, true))->getTextureFile(),
                      "UISlot_WM_line_s_02.png");
            EXPECT_EQ(dynamic_cast<engine::ui::ImageView*>(machine->getLamp(1, false))->getTextureFile(),
                      "UISlot_WM_line_01.png");
        }
        EXPECT_EQ(windowsOpened(5.0f, watched), c.windows);
        if (c.windows.count(EUITAG_WATERMARGIN_BONUS_GAME)) {
            auto* bonus = dynamic_cast<FakeBonusGame*>(ui()->findUnit(EUITAG_WATERMARGIN_BONUS_GAME));
            ASSERT_NE(bonus, nullptr);
            // Both bonus records are in the reply. The window must have got game 7 and 9 x 30 =
            // 270 from the overall record, where the other one would give game 8 and 9 x 50 = 450.
            EXPECT_EQ(bonus->gameId, 7);
            EXPECT_EQ(bonus->bet, 270);  // 9 x the overall record's bonus bet
        }
        for (EUITAG tag : c.windows) {
            ui()->findUnit(tag)->closeUI();
        }
        engine::testing::stepFrames(60);
        EXPECT_EQ(machine->getSlotButtonStatus(), SLOTBTN_IDLE);
        leave(machine);
    }
}

TEST_F(WaterMarginTest, TheOverallPictureAndItsMultiplierCentreRoundFiveHundred) {
    for (int language : {0, 1}) {
        SCOPED_TRACE("language " + std::to_string(language));
        Player::getInstance()->_language = language;
        UISlotWaterMargin* machine = open();
        ASSERT_NE(machine, nullptr);
        machine->performOverall(16);
        engine::ui::Widget* label = machine->findWidget("betcount");
        engine::ui::Widget* bet = engine::ui::Helper::seekWidgetByName(machine->findWidget("OverAll"), "bet");
        EXPECT_EQ(textOf(label), "60");
        EXPECT_EQ(dynamic_cast<engine::ui::ImageView*>(machine->findWidget("overall"))->getTextureFile(),
                  "SharedFrame_cntype05.png");
        const float lw = label->getContentSize().width;
        const float bw = bet->getContentSize().width;
        // The label and the bet picture are centred as one group. With lw = 100 and bw = 50,
        // language 1 gives 500 - 80 / 2 = 460 for the label and 460 + 100 - 35 = 525 for the
        // picture; the other branch, with a gap of 5, gives 425 and 530.
        if (language == 1) {
            EXPECT_FLOAT_EQ(label->getPositionX(), 500.0f - (lw + bw - 70.0f) / 2.0f);
            EXPECT_FLOAT_EQ(bet->getPositionX(), label->getPositionX() + lw - 35.0f);
        } else {
            EXPECT_FLOAT_EQ(label->getPositionX(), 500.0f - (lw + bw) / 2.0f);
            EXPECT_FLOAT_EQ(bet->getPositionX(), label->getPositionX() + lw + 5.0f);
        }
        EXPECT_TRUE(machine->findWidget("Perform")->isVisible());
        EXPECT_FALSE(machine->findWidget("mask")->isVisible());
        leave(machine);
    }
}

TEST_F(WaterMarginTest, RepliesThatCannotBeShownStopTheCellsAndHandBackTheButtons) {
    struct Case {
        const char* name;
        std::string body;
    };
    rapidjson::Document fourteen = waterReply();
    slottest::erase(fourteen, "/reel_symbol/15");
    rapidjson::Document unknown = waterReply();
    set(unknown, "/reel_symbol/4/1", "299");
    const Case cases[] = {
        {"unparsable", "{\"ERR_CODE\": 1, \"reel_symbol\": " + std::string(600, '[')},
        {"refused", R"({"ERR_CODE": 7})"},
        {"fourteen columns", slottest::text(fourteen)},
        {"an unknown symbol", slottest::text(unknown)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UISlotWaterMargin* machine = open();
        ASSERT_NE(machine, nullptr);
        // Auto-spin is running, so a bad reply must also end it; otherwise the next request would
        // go out by itself.
        machine->onTouchSetAutoSpinCount(0);
        engine::testing::stepFrames(1);
        ASSERT_EQ(machine->getSlotButtonStatus(), SLOTBTN_WAIT_REPLY);
        engine::testing::advanceSeconds(0.3f);
        // Sent directly and not through reply(), since one body is not valid JSON and cannot come
        // from a document.
        machine->onDispatchResponse("9", c.body);
        // Checked before a frame passes, so auto-spin has to end within the handling of the reply.
        EXPECT_FALSE(machine->isAutoSpining());
        engine::testing::advanceSeconds(1.5f);
        EXPECT_FALSE(machine->isScrolling());
        EXPECT_EQ(machine->getSlotButtonStatus(), SLOTBTN_IDLE);
        EXPECT_TRUE(machine->findWidget("spin")->isVisible());
        leave(machine);
    }

    // The pay table opened within the minimum spin time: the cells still stop, with the server's coins.
    UISlotWaterMargin* machine = open();
    ASSERT_NE(machine, nullptr);
    tap(machine, "spin");
    engine::testing::stepFrames(1);
    reply(machine, waterReply());
    tap(machine, "paytable");
    EXPECT_TRUE(machine->isPerformSpinResult());  // the reply still waits for the minimum spin time
    engine::testing::advanceSeconds(5.0f);
    EXPECT_FALSE(machine->isScrolling());
    EXPECT_EQ(machine->getSlotButtonStatus(), SLOTBTN_IDLE);
    // SetUp() gave 100000000 coins; 990000 is the balance in the reply, so it was taken over
    // although the pay table was opened in between.
    EXPECT_EQ(Player::getInstance()->getCoin(), 990000u);
}

TEST_F(WaterMarginTest, BetsKeepTheLastEightAndOpenOnTheLastUsableThenTheDefault) {
    // Ten fixed bets of 10 to 100, the last one locked.
    auto& fixed = ExternalTable<FixedBetData>::getInstance()->_records;
    for (int i = 1; i <= 10; ++i) {
        // Records 9001 to 9010 hold bets 10 to 100; the last field is 99 for the tenth and 1 for
        // the others, which is what locks it. The machine's row then points at this id range.
        fixed[9000 + i] = FixedBetData{9000 + i, 10 * i, i == 10 ? 99 : 1};
    }
    SlotMachineData& row = machineRow(UISlotWaterMargin::kMachineId);
    row.FixedBetIDStart = 9001;
    row.FixedBetIDEnd = 9010;
    UISlotWaterMargin* machine = open();
    ASSERT_NE(machine, nullptr);
    // Ten bets less the first two. The locked 100 is still listed, so the highest usable bet is
    // 90, and nine times that is the total of 810.
    EXPECT_EQ(machine->getBetList(), (std::vector<int>{30, 40, 50, 60, 70, 80, 90, 100}));
    EXPECT_EQ(machine->getCurrentBet(), 90);
    EXPECT_EQ(machine->getTotalBet(), 810);
    EXPECT_EQ(textOf(machine->findWidget("BitmapLabel_96")), "810");
    // The locked bet stays locked: a toast, the bet kept.
    machine->onTouchSelectBet(7);
    EXPECT_EQ(machine->getCurrentBet(), 90);
    machine->onTouchSelectBet(1);
    EXPECT_EQ(machine->getCurrentBet(), 40);
    leave(machine);

    row.DefaultBet = 50;
    // With a default in the table the machine opens on 50, neither on the last usable 90 nor on
    // the 40 chosen before closing.
    machine = open();
    EXPECT_EQ(machine->getCurrentBet(), 50);
    EXPECT_EQ(textOf(machine->findWidget("betNum")), "50");
}

TEST_F(WaterMarginTest, AutoSpinStopsAtAWinOfExactlyWinTimesTheTotalBet) {
    Player* player = Player::getInstance();
    player->_stopWinTimes = true;
    player->_winTimes = 5;
    UISlotWaterMargin* machine = open();
    ASSERT_NE(machine, nullptr);
    const uint64_t total = static_cast<uint64_t>(machine->getTotalBet());
    // The two wins lie just below the limit and exactly on it. With a total bet of 90 they would
    // be 449, after which auto-spin goes on, and 450, which stops it.
    for (uint64_t win : {5 * total - 1, 5 * total}) {
        SCOPED_TRACE(win);
        // The first win leaves auto-spin running, so the second round has to end it and let the
        // machine settle before it starts a fresh one.
        machine->stopAutoSpin();
        engine::testing::stepFrames(60);
        machine->onTouchSetAutoSpinCount(0);
        rapidjson::Document body = waterReply();
        set(body, "/win", ("{\"win_coin\": " + std::to_string(win) + ", \"win_level\": 0}").c_str());
        spinTo(machine, body, false);
        EXPECT_EQ(machine->isAutoSpining(), win < 5 * total);
    }
}

TEST_F(WaterMarginTest, TheJackpotLabelFinishesItsCountUpBeforeTakingANewerValue) {
    UISlotWaterMargin* machine = open();
    ASSERT_NE(machine, nullptr);
    machine->setJackpot(2000000);
    engine::testing::advanceSeconds(5.0f);
    auto* label = dynamic_cast<engine::ui::TextBMFont*>(machine->findWidget("BitmapLabel_95"));
    const std::string midway = label->getString();
    machine->setJackpot(9000000);  // waits: the count-up runs
    EXPECT_EQ(machine->getShownJackpot(), 2000000u);
    engine::testing::stepFrames(1);
    EXPECT_LT(std::abs(static_cast<int>(label->getString().size()) - static_cast<int>(midway.size())), 2);
    engine::testing::advanceSeconds(5.1f);
    EXPECT_EQ(label->getString(), "$2,000,000");
    // The value is given again now that the count-up is over, and this time it is taken at once.
    machine->setJackpot(9000000);
    EXPECT_EQ(machine->getShownJackpot(), 9000000u);
}

TEST_F(WaterMarginTest, TheWindTurnsTheTreesAndTheLeaves) {
    UISlotWaterMargin* machine = open();
    ASSERT_NE(machine, nullptr);
    engine::spine::SkeletonAnimation* left = machine->getTree(true);
    engine::spine::SkeletonAnimation* right = machine->getTree(false);
    ASSERT_NE(left, nullptr);
    ASSERT_NE(right, nullptr);
    // The starting gravity is the reference: the wind factor scales it, so at -1.0 the leaf has
    // the same strength with the sign turned.
    const float gravity = machine->getLeaf(0)->getGravity().x;
    // Steps 1 to 4 take 35 s and leave the wind at -1.0.
    engine::testing::advanceSeconds(35.1f);
    EXPECT_FLOAT_EQ(machine->getLeafWindFactor(), -1.0f);
    EXPECT_FLOAT_EQ(machine->getLeaf(0)->getGravity().x, -gravity);
    // The trees take their animation from the sign of the wind and their speed from its strength:
    // -1.0 gives "idle_wind_R" at 0.85, 2.0 gives "idle_wind_L" at 1.3.
    for (auto* tree : {left, right}) {
        EXPECT_EQ(tree->getCurrent()->getAnimationName(), "idle_wind_R");
        EXPECT_FLOAT_EQ(tree->getTimeScale(), 0.85f);
    }
    // A touch while the wind blows left returns the tree to "idle_wind_R".
    machine->onTouchLeftTree(engine::Vec2(100, 300));
    EXPECT_EQ(left->getCurrent()->getAnimationName(), "touch");
    EXPECT_EQ(machine->getForegroundLeaves()->getChildrenCount(), 4u + 2u);
    // Step 5 (10 s later) turns it to 2.0.
    engine::testing::advanceSeconds(10.0f);
    EXPECT_FLOAT_EQ(machine->getLeafWindFactor(), 2.0f);
    EXPECT_EQ(right->getCurrent()->getAnimationName(), "idle_wind_L");
    EXPECT_FLOAT_EQ(right->getTimeScale(), 1.3f);
    EXPECT_EQ(machine->getForegroundLeaves()->getChildrenCount(), 4u);  // the bursts removed themselves
}

TEST_F(WaterMarginTest, ACountedAutoSpinRestsTheForegroundLeavesUntilItEnds) {
    UISlotWaterMargin* machine = open();
    ASSERT_NE(machine, nullptr);
    // The foreground leaves have the first indexes, 0 to 3; leaf 4 belongs to the background,
    // which an auto-spin leaves running.
    auto foregroundActive = [machine] {
        int active = 0;
        for (int i = 0; i < UISlotWaterMargin::kForegroundLeaves; ++i) {
            active += machine->getLeaf(i)->isActive() ? 1 : 0;
        }
        return active;
    };
    ASSERT_EQ(foregroundActive(), 4);
    machine->onTouchSetAutoSpinCount(0);
    EXPECT_EQ(foregroundActive(), 0);
    EXPECT_TRUE(machine->getLeaf(4)->isActive());
    for (int spin = 1; spin <= 10; ++spin) {
        SCOPED_TRACE(spin);
        spinTo(machine, waterReply(), false);
        // Nine spins keep the leaves at rest, and the tenth has brought them back by the time its
        // cells have stopped.
        EXPECT_EQ(foregroundActive(), spin < 10 ? 0 : 4);
        engine::testing::advanceSeconds(1.0f);
    }
    EXPECT_FALSE(machine->isAutoSpining());
    EXPECT_EQ(machine->getSlotButtonStatus(), SLOTBTN_IDLE);
    // Stopped halfway by the player, they come back too.
    machine->onTouchSetAutoSpinCount(0);
    EXPECT_EQ(foregroundActive(), 0);
    machine->onTouchStopSpin();
    EXPECT_EQ(foregroundActive(), 4);
    // Closing stops them all; opening again brings the background ones back.
    leave(machine);
    EXPECT_FALSE(machine->getLeaf(4)->isActive());
    machine = open();
    EXPECT_TRUE(machine->getLeaf(4)->isActive());
}

TEST_F(WaterMarginTest, TheEntryTitleShinesInAndIsGoneAtFourSeconds) {
    UISlotWaterMargin* machine = open();
    ASSERT_NE(machine, nullptr);
    engine::testing::advanceSeconds(0.5f);  // a machine's enter animation waits for the transition
    engine::Node* word = machine->getWordLayout();
    ASSERT_NE(word, nullptr);
    engine::Node* images = engine::ui::Helper::seekWidgetByName(word, "ImageNode");
    ASSERT_NE(images, nullptr);
    int clips = 0;
    for (engine::Node* child : images->getChildren()) {
        clips += dynamic_cast<engine::ClippingNode*>(child) != nullptr ? 1 : 0;
    }
    EXPECT_EQ(clips, UISlotWaterMargin::kWordClips);
    engine::testing::advanceSeconds(3.6f);
    // About 4.1 s after opening the title still stands and fades; half a second later it is gone.
    // The title's own time starts with the transition's end and not with openUI(), so the two
    // checks leave room on both sides.
    EXPECT_EQ(machine->getWordLayout(), word);
    EXPECT_TRUE(engine::ui::Helper::seekWidgetByName(word, "Word")->isVisible());
    EXPECT_LT(word->getOpacity(), 255);
    engine::testing::advanceSeconds(0.5f);
    EXPECT_EQ(machine->getWordLayout(), nullptr);
}

}  // namespace
