// Mahjong on the cell frame: tiles asked to stop row by row, the tile sounds of a normal and a
// sudden stop, the dealer's dances and touch, the total-win label, the win tiles, and the entry.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "engine/base/random.h"
#include "engine/spine/skeleton_animation.h"
#include "engine/testing/engine_test.h"
#include "engine/ui/image_view.h"
#include "machines/mahjong/ui_slot_mahjong.h"
#include "slot/ui_mahjong_reel.h"
#include "tests/machines/machine_test_support.h"
#include "ui/fx/custom_sp_anim.h"

namespace {

using engine::testing::advanceSeconds;
using engine::testing::kFrame;
using engine::testing::stepFrames;
using machinetest::textOf;
using slottest::set;

constexpr EUITAG kMahjongTag = static_cast<EUITAG>(EUITAG_SLOT_MACHINE_BASE + UISlotMahjong::kMachineId);

// Fifteen one-tile columns (cell k shows grid[k - 1]) that pay nothing.
rapidjson::Document tileReply(const std::vector<int>& grid = {601, 602, 603, 604, 605, 606, 607, 608, 601, 602, 603,
                                                              604, 605, 606, 607}) {
    // Starts from a complete reply of another machine and overwrites the fields that matter here,
    // so the rest of the structure stays valid. The reels become
    // {"1":{"1":601},"2":{"1":602},...}: one column per cell, counted from 1, each with a single
    // row.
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

// Pay line 602 (the top row) won by three of 601.
const char* const kTopLine =
    R"({"602": {"same": 3, "symbolID": 601, "multiple": 1, "position": {"0": {"1": 1}, "1": {"2": 1}, "2": {"3": 1}}}})";

// The grid has to agree with kTopLine: its first three cells are 601, the fourth is 604, so the
// run ends at three. The level decides whether the big win is expected to open; 0 means it is not.
rapidjson::Document lineWin(int64_t win, int level = 0) {
    rapidjson::Document body = tileReply(std::vector<int>{601, 601, 601, 604, 605, 606, 607, 608, 602, 603, 604, 605,
                                                          606, 607, 608});
    set(body, "/left_line", kTopLine);
    set(body, "/win", ("{\"win_coin\": " + std::to_string(win) + ", \"win_level\": " + std::to_string(level) + "}").c_str());
    return body;
}

// All fifteen cells show 601, but left_line stays empty from tileReply, so the win comes from the
// overall entry alone and not from a pay line.
rapidjson::Document overallWin() {
    rapidjson::Document body = tileReply(std::vector<int>(15, 601));
    set(body, "/overall/overall", "45000");
    set(body, "/overall/gamesymbol_id", "58");
    set(body, "/win", R"({"win_coin": 45000, "win_level": 0})");
    return body;
}

class MahjongTest : public machinetest::MachineTest {
protected:
    void SetUp() override {
        MachineTest::SetUp();
        engine::FileUtils::getInstance()->setSearchPaths(
            {"Machines/0006", "Machines/0006/GUI", "GUI", "FX/Particle", "FX", "BMFonts", "i18n/en_us", "Table", ""});
        TextureManager::initDictionaryByPath();
        TextureManager::initDownloadSlotDicitionaryByID(UISlotMahjong::kMachineId);
        Player* player = Player::getInstance();
        player->setCoin(100000000);
        SlotMachineInfo info;
        info.jackpot = 1000000;
        info.jackpotEnable = true;
        player->setSlotMachineInfo(UISlotMahjong::kMachineId, info);
    }

    // Returns null, with the failure already recorded, when the controller is not the expected
    // type. The single frame lets the opening begin but does not reach the entry, which the entry
    // test waits for itself.
    UISlotMahjong* open() {
        auto* machine = dynamic_cast<UISlotMahjong*>(ui()->getController(kMahjongTag));
        EXPECT_NE(machine, nullptr);
        if (machine != nullptr) {
            EXPECT_TRUE(machine->openUI());
            stepFrames(1);
        }
        return machine;
    }
    // Past the entry's sounds and the dealer's touch.
    UISlotMahjong* openSettled() {
        // Five seconds outlast the entry: it starts at about 0.5 s and its last tile sound comes
        // 4.1 s later, at about 4.6 s. Clearing the sounds afterwards lets the tests count from
        // zero.
        UISlotMahjong* machine = open();
        advanceSeconds(5.0f);
        clearSounds();
        return machine;
    }
    static void leave(UICellSlotMachine* machine) {
        // The three seconds let the closing run out before a following case opens the machine
        // again.
        machine->closeUI();
        advanceSeconds(3.0f);
    }
    static void reply(UICellSlotMachine* machine, const rapidjson::Document& body) {
        machine->onDispatchResponse("9", slottest::text(body));
    }
    // A tap on spin, the reply after the minimum spin time, frames until the tiles rest.
    static void spinTo(UICellSlotMachine* machine, const rapidjson::Document& body) {
        // The ASSERTs in this helper only return from the helper itself; the calling test goes on
        // after a failure. The wait for the reply must be reached before the body is handed over,
        // and the frame cap keeps tiles that don't come to rest from hanging the run.
        engine::testing::tapNode(machine->findWidget("btn_spin"));
        stepFrames(1);
        ASSERT_EQ(machine->getSlotButtonStatus(), SLOTBTN_WAIT_REPLY);
        advanceSeconds(1.1f);
        reply(machine, body);
        for (int frame = 0; frame < 600 && machine->isScrolling(); ++frame) {
            stepFrames(1);
        }
        ASSERT_FALSE(machine->isScrolling());
        stepFrames(2);  // the result's first step
    }
    static std::string dealerAnimation(UISlotMahjong* machine) {
        // An empty track gives an empty name, so a comparison with an animation name simply fails
        // instead of reading a null entry.
        const engine::spine::TrackEntry* entry = machine->getDealer()->getMainAnimation()->getCurrent(0);
        return entry != nullptr ? entry->getAnimationName() : "";
    }
    // Frames until the entry starts (a machine's comes 0.5 s after its opening).
    static void untilEntry(UISlotMahjong* machine) {
        // Gives up silently after 60 frames, so callers check the layer's visibility themselves.
        for (int frame = 0; frame < 60 && !machine->getEnterLayer()->isVisible(); ++frame) {
            stepFrames(1);
        }
    }
    // Frames until the dealer plays `name` (at most `limit` seconds); the seconds it took.
    static float untilDealerPlays(UISlotMahjong* machine, const std::string& name, float limit = 5.0f) {
        // The animation is checked before the first step, so 0 means it is already playing. On a
        // timeout the result is at least the limit, which is why callers test for less than the
        // same limit they passed in.
        float t = 0.0f;
        while (dealerAnimation(machine) != name && t < limit) {
            stepFrames(1);
            t += kFrame;
        }
        return t;
    }
};

TEST_F(MahjongTest, TilesAreAskedToStopRowByRow) {
    struct Case {
        const char* name;
        int stoppedBefore;  // a cell that rests when the stop sequence is built; 0 for none
        std::vector<std::pair<int, float>> expected;  // cell, seconds from the reply
    };
    // Within a row the requests are 0.17 s apart, and each new row starts 0.22 s after the last
    // tile of the row before. Cell 5 comes at 0.22 + 4 * 0.17 = 0.90, cell 6 at 0.90 + 0.22 =
    // 1.12. With cell 6 at rest its turn is dropped: cell 7 takes over the 1.12 and every later
    // tile comes 0.17 s earlier, so cell 15 moves from 2.70 to 2.53.
    const Case cases[] = {
        {"every tile scrolling", 0, {{1, 0.22f}, {2, 0.39f}, {5, 0.90f}, {6, 1.12f}, {10, 1.80f}, {11, 2.02f}, {15, 2.70f}}},
        {"cell 6 at rest", 6, {{1, 0.22f}, {5, 0.90f}, {7, 1.12f}, {10, 1.63f}, {11, 1.85f}, {15, 2.53f}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UISlotMahjong* machine = openSettled();
        ASSERT_NE(machine, nullptr);
        engine::testing::tapNode(machine->findWidget("btn_spin"));
        stepFrames(1);
        for (UIReelBase* cell : machine->getCells()) {
            EXPECT_EQ(cell->spinState, UIReelBase::Endless);
        }
        if (c.stoppedBefore != 0) {
            UIReelBase* cell = machine->getCells()[static_cast<std::size_t>(c.stoppedBefore - 1)];
            // Brings one cell to rest by hand before the reply. The result is set first so that
            // the cell has something to stop on, and the stop sequence built later has to leave
            // this cell out.
            cell->setSpinResult(std::vector<int>{1});
            cell->stopInfinite();
            for (int frame = 0; frame < 300 && cell->isScrolling(); ++frame) {
                stepFrames(1);
            }
            ASSERT_FALSE(cell->isScrolling());
        }
        advanceSeconds(1.0f);
        reply(machine, tileReply());
        // Indexed by cell number minus one, with -1 for not yet asked. A cell that already rests
        // gets the time of the first frame, which does no harm because it is not in the expected
        // list.
        std::vector<float> at(UICellSlotMachine::kCells, -1.0f);
        bool presentingDuringStop = true;
        for (float t = 0.0f; t < 3.0f; t += kFrame) {
            stepFrames(1);
            for (std::size_t k = 0; k < at.size(); ++k) {
                const UIReelBase* cell = machine->getCells()[k];
                if (at[k] < 0.0f && cell->spinState != UIReelBase::Endless) {
                    at[k] = t + kFrame;
                }
            }
            // The window ends before the last request of either case (2.53 s and 2.70 s), so the
            // sequence must still be running throughout it.
            if (t > 0.1f && t < 2.5f) {
                // Auto-spin and a new request wait for the stop sequence.
                presentingDuringStop = presentingDuringStop && machine->isPerformSpinResult();
            }
        }
        EXPECT_TRUE(presentingDuringStop);
        // The reply's step and the sequence's first wait take a frame or two; from then on the
        // requests keep their times.
        const float first = at[static_cast<std::size_t>(c.expected.front().first - 1)];
        // The tolerance goes one way only: the first request may be up to 0.06 s late but not
        // early.
        EXPECT_GE(first, c.expected.front().second);
        EXPECT_LE(first, c.expected.front().second + 0.06f);
        for (const auto& [k, seconds] : c.expected) {
            // Compares distances from the first request, so its lateness cancels out and the
            // tolerance can be tight. Cell 5, for example, must follow cell 1 by 0.90 - 0.22 =
            // 0.68 s, give or take 0.02 s.
            EXPECT_NEAR(at[static_cast<std::size_t>(k - 1)] - first, seconds - c.expected.front().second, 0.02f)
                << "cell " << k;
        }
        leave(machine);
    }
}

TEST_F(MahjongTest, ANormalStopSoundsEveryTileASuddenOneOnlyTheLast) {
    UISlotMahjong* machine = openSettled();
    ASSERT_NE(machine, nullptr);
    spinTo(machine, tileReply());
    // A tile's sound follows its stop by a short delay, so the last ones are still due when the
    // tiles come to rest.
    advanceSeconds(0.5f);
    EXPECT_EQ(effectPlays(UISlotMahjong::kTileEffect), 15);

    // The spin button during the stop sequence stops every tile at once: one sound, for cell 15.
    advanceSeconds(4.0f);
    engine::testing::tapNode(machine->findWidget("btn_spin"));
    stepFrames(1);
    advanceSeconds(1.1f);
    reply(machine, tileReply());
    // Half a second into the sequence cells 1 and 2 have been asked to stop, at 0.22 and 0.39 s,
    // and the others still scroll. Whatever has sounded so far is cleared, so that the count
    // covers the sudden stop alone.
    advanceSeconds(0.5f);
    clearSounds();
    machine->onTouchSpin();
    EXPECT_TRUE(machine->isStoppedSuddenly());
    for (int frame = 0; frame < 300 && machine->isScrolling(); ++frame) {
        stepFrames(1);
    }
    // Leaves time for the delayed sound of cell 15, and for any wrong extra ones, before counting.
    advanceSeconds(0.5f);
    EXPECT_EQ(effectPlays(UISlotMahjong::kTileEffect), 1);

    // The delay of each rule, and the next request clears the sudden rule.
    struct Case {
        int reel;
        float silentAt;
        // Only the sign is used. The sound is checked 0.1 s after silentAt, at 0.37 s, by which
        // time a sound due at 0.32 s has played.
        float soundAt;  // negative: no sound
    };
    const Case sudden[] = {{15, 0.27f, 0.32f}, {3, 0.27f, -1.0f}};
    for (const Case& c : sudden) {
        SCOPED_TRACE("sudden, reel " + std::to_string(c.reel));
        clearSounds();
        // Calls the end-of-stop callback directly while the tiles rest. The machine still carries
        // the sudden flag from the stop above, so the reel number alone decides: 15 sounds and 3
        // stays silent.
        machine->OnSingleReelEnterEndCB(c.reel);
        advanceSeconds(c.silentAt);
        EXPECT_EQ(effectPlays(UISlotMahjong::kTileEffect), 0);
        advanceSeconds(0.1f);
        EXPECT_EQ(effectPlays(UISlotMahjong::kTileEffect), c.soundAt > 0.0f ? 1 : 0);
    }
    advanceSeconds(4.0f);
    // A new request drops the flag, so the same cell 3 that was silent above sounds again, this
    // time between 0.25 and 0.31 s after the callback.
    machine->requestSpin();
    EXPECT_FALSE(machine->isStoppedSuddenly());
    clearSounds();
    machine->OnSingleReelEnterEndCB(3);
    advanceSeconds(0.25f);
    EXPECT_EQ(effectPlays(UISlotMahjong::kTileEffect), 0);
    advanceSeconds(0.06f);
    EXPECT_EQ(effectPlays(UISlotMahjong::kTileEffect), 1);
    // The request above gets no reply from the test, so the spin is stopped by hand before the
    // machine closes.
    machine->onTouchStopSpin();
    leave(machine);
}

TEST_F(MahjongTest, ALineWinMakesTheDealerDanceUntilTheNextRequestAnOverallWinDoesNot) {
    std::set<std::string> dances;
    // The dance is picked at random, so fresh machines are run under seeds 1 to 39 until both
    // dances have been seen. If one of them does not turn up, the set comparison after the loop
    // fails.
    for (uint32_t seed = 1; seed < 40 && dances.size() < 2; ++seed) {
        // Seeded before the machine opens, so that everything it draws from then on depends on the
        // seed.
        engine::random::seed(seed);
        UISlotMahjong* machine = openSettled();
        ASSERT_NE(machine, nullptr);
        spinTo(machine, lineWin(900));
        const std::string dance = dealerAnimation(machine);
        EXPECT_TRUE(dance == "win01" || dance == "win02") << dance;
        dances.insert(dance);
        EXPECT_EQ(machine->getDealerState(), dance == "win01" ? UISlotMahjong::SceneObj_Win01 : UISlotMahjong::SceneObj_Win02);
        // It dances on until a request, then idles once the dance now playing is over.
        advanceSeconds(3.0f);
        // Three seconds on, the same dance is still playing, so it repeats until something ends
        // it.
        EXPECT_EQ(dealerAnimation(machine), dance);
        engine::testing::tapNode(machine->findWidget("btn_spin"));
        stepFrames(1);
        // State and animation part here on purpose: the state turns idle with the request, while
        // the animation on the track stays the dance until its current round is over, within 1.6
        // s.
        EXPECT_EQ(machine->getDealerState(), UISlotMahjong::SceneObj_Idle);
        EXPECT_EQ(dealerAnimation(machine), dance);
        EXPECT_LT(untilDealerPlays(machine, "idle01", 1.6f), 1.6f);
        machine->onTouchStopSpin();
        leave(machine);
    }
    EXPECT_EQ(dances, (std::set<std::string>{"win01", "win02"}));

    UISlotMahjong* machine = openSettled();
    ASSERT_NE(machine, nullptr);
    spinTo(machine, overallWin());
    stepFrames(2);
    // An overall win marks every tile, fifteen instead of a line's three, yet the dealer's state
    // must stay idle.
    EXPECT_EQ(machine->getPayLineSymbolLayer()->getChildrenCount(), 15u);
    EXPECT_EQ(machine->getDealerState(), UISlotMahjong::SceneObj_Idle);
    for (float t = 0.0f; t < 3.0f; t += kFrame) {
        stepFrames(1);
        // rfind with position 0 is a prefix test: it gives 0 only for names that begin with "win".
        // Checking each frame for three seconds also catches a dance that starts late.
        ASSERT_NE(dealerAnimation(machine).rfind("win", 0), 0u) << dealerAnimation(machine);
    }
    EXPECT_EQ(dynamic_cast<engine::ui::ImageView*>(machine->findWidget("overall"))->getTextureFile(),
              "SharedFrame_cntype24.png");
    leave(machine);
}

TEST_F(MahjongTest, TouchingTheDealerPlaysTouchThenIdlesAlsoMidDance) {
    UISlotMahjong* machine = openSettled();
    ASSERT_NE(machine, nullptr);
    // Starts the dance without a spin and lets 0.3 s pass, so the tap lands in the middle of it.
    // Unlike a new request, the touch must cut the dance off at once, and idle01 has to follow
    // within 1.2 s.
    machine->performSceneAnim(UISlotMahjong::SceneObj_Win02);
    advanceSeconds(0.3f);
    engine::testing::tapNode(machine->findWidget("layout_dummy_sceneobj"));
    EXPECT_EQ(dealerAnimation(machine), "touch");
    EXPECT_EQ(effectPlays(UISlotMahjong::kTouchEffect), 1);
    EXPECT_EQ(machine->getDealerState(), UISlotMahjong::SceneObj_Idle);
    EXPECT_LT(untilDealerPlays(machine, "idle01", 1.2f), 1.2f);
    // The idle cycle goes round without its queue growing.
    std::vector<std::string> seen;
    // Twelve seconds give the idle cycle time to go round. A name is noted only when it differs
    // from the last one, so the list holds the order of the animations and not one entry per
    // frame.
    for (float t = 0.0f; t < 12.0f; t += kFrame) {
        stepFrames(1);
        const std::string now = dealerAnimation(machine);
        if (seen.empty() || seen.back() != now || now == "idle01") {
            if (seen.empty() || seen.back() != now) {
                seen.push_back(now);
            }
        }
        // Checked in each frame because a cycle that queues more than it plays would grow slowly;
        // the bound of three entries has to hold throughout.
        ASSERT_LE(machine->getDealer()->getMainAnimation()->getQueuedCount(0), 3u);
    }
    EXPECT_NE(std::find(seen.begin(), seen.end(), "idle02"), seen.end());
    // Values outside the four are only stored.
    machine->performSceneAnim(static_cast<UISlotMahjong::EMahjongSceneObjAnim>(7));
    // The state takes the 7 as given, but the track must go on with an idle animation, since no
    // dance belongs to that value.
    EXPECT_EQ(machine->getDealerState(), 7);
    EXPECT_EQ(dealerAnimation(machine).rfind("idle", 0), 0u);
    leave(machine);
}

TEST_F(MahjongTest, TheTotalWinLabelEndsInPlainDigitsAndTheWinTilesHoldThreeSeconds) {
    struct Case {
        const char* name;
        int level;
    };
    for (const Case& c : {Case{"no big win", 0}, Case{"big win", 1}}) {
        SCOPED_TRACE(c.name);
        UISlotMahjong* machine = openSettled();
        ASSERT_NE(machine, nullptr);
        // The amount is the same in both cases and only the level differs, so the label, the tiles
        // and the hold must behave alike whether or not the big win opens.
        spinTo(machine, lineWin(12345, c.level));
        stepFrames(2);
        // Three tiles of the top row dance on the symbol layer, above everything, unframed.
        engine::Node* layer = machine->getPayLineSymbolLayer();
        ASSERT_EQ(layer->getChildrenCount(), 3u);
        for (engine::Node* tile : layer->getChildren()) {
            EXPECT_NE(dynamic_cast<CustomSpAnim*>(tile), nullptr);
            EXPECT_EQ(tile->getLocalZOrder(), 500);
        }
        EXPECT_EQ(dynamic_cast<engine::ui::ImageView*>(machine->getLamp(2, true))->getTextureFile(),
                  "UISlot_WM_line_s_02.png");
        // At this point the label is still counting up. The running figure must already be free of
        // a currency sign, and a second later it must have arrived at the plain digits, without a
        // thousands separator.
        advanceSeconds(0.75f);
        const std::string midway = textOf(machine->findWidget("bmf_Win"));
        EXPECT_EQ(midway.find('$'), std::string::npos) << midway;
        advanceSeconds(1.0f);
        EXPECT_EQ(textOf(machine->findWidget("bmf_Win")), "12345");
        // All lines hold 3 s, then the lines one by one (3 s each).
        advanceSeconds(1.1f);
        // About 2.85 s after the result the hold is still running; the next 0.25 s take it to
        // about 3.10 s, past the 3 s limit, where the hold has gone and the single lines have
        // taken over.
        EXPECT_NE(machine->getMainNode()->getActionByTag(UICellSlotMachine::TAG_HOLD), nullptr);
        advanceSeconds(0.25f);
        EXPECT_EQ(machine->getMainNode()->getActionByTag(UICellSlotMachine::TAG_HOLD), nullptr);
        EXPECT_NE(machine->getMainNode()->getActionByTag(UICellSlotMachine::TAG_SINGLE_LINES), nullptr);
        UIBasicUnit* bigWin = ui()->findUnit(EUITAG_BIGWIN);
        // Looking the unit up can give null or a shared placeholder, and both count as not open.
        const bool bigWinOpen = bigWin != nullptr && bigWin != ui()->getPlaceholder() && bigWin->isOpen();
        EXPECT_EQ(bigWinOpen, c.level > 0);
        if (bigWinOpen) {
            // Closed before the machine, so that the big win is not left open for what follows.
            bigWin->closeUI();
        }
        leave(machine);
    }

    // The label takes any u64: a smaller value is written as money, zero empties it.
    UISlotMahjong* machine = openSettled();
    ASSERT_NE(machine, nullptr);
    // More than a signed 32-bit integer can hold (2147483647), so a narrowing on the way to the
    // label would show. It counts up like a win and is read after 1.6 s, when it has arrived.
    machine->setTotalWin(3000000000ull);
    advanceSeconds(1.6f);
    EXPECT_EQ(textOf(machine->findWidget("bmf_Win")), "3000000000");
    machine->setTotalWin(5000);
    // Read without stepping a frame: a value smaller than the one shown is written at once and
    // with separators, while the count upwards ends in plain digits.
    EXPECT_EQ(textOf(machine->findWidget("bmf_Win")), "5,000");
    machine->setTotalWin(0);
    EXPECT_EQ(textOf(machine->findWidget("bmf_Win")), "");
    leave(machine);
}

TEST_F(MahjongTest, EveryOpeningPlaysTheEntrySoundsAndTheDealersTouch) {
    // The second opening must give exactly the same counts as the first, so the entry may not
    // depend on being shown for the first time.
    for (int opening = 1; opening <= 2; ++opening) {
        SCOPED_TRACE("opening " + std::to_string(opening));
        clearSounds();
        UISlotMahjong* machine = open();
        ASSERT_NE(machine, nullptr);
        ASSERT_NE(machine->getEnterLayer(), nullptr);
        untilEntry(machine);
        EXPECT_TRUE(machine->getEnterLayer()->isVisible());
        // The times run from the moment the entry layer shows, not from openUI, so the 0.5 s
        // before the entry drops out of the sums. Nothing may sound in the first 0.85 s.
        advanceSeconds(0.85f);
        EXPECT_EQ(effectPlays(UISlotMahjong::kTileEffect), 0);
        advanceSeconds(3.0f);  // 3.85 s: the thirteen up to 3.8 s
        EXPECT_EQ(effectPlays(UISlotMahjong::kTileEffect), 13);
        advanceSeconds(0.35f);  // the last at 4.1 s
        // The last three tile sounds fall between 3.85 s and 4.2 s, which makes 13 + 3 = 16. Two
        // more seconds show that no others follow.
        EXPECT_EQ(effectPlays(UISlotMahjong::kTileEffect), 16);
        advanceSeconds(2.0f);
        EXPECT_EQ(effectPlays(UISlotMahjong::kTileEffect), 16);
        leave(machine);
    }
    // The entry timeline runs 3.0 s: the dealer's touch comes 0.3 s after it.
    clearSounds();
    UISlotMahjong* machine = open();
    ASSERT_NE(machine, nullptr);
    untilEntry(machine);
    // The touch is due at 3.0 + 0.3 = 3.3 s. The checks sit on either side, at 3.25 s and 3.35 s:
    // before it the entry layer is still visible and no touch has sounded, after it the layer is
    // hidden and the dealer plays the touch.
    advanceSeconds(3.25f);
    EXPECT_EQ(effectPlays(UISlotMahjong::kTouchEffect), 0);
    EXPECT_TRUE(machine->getEnterLayer()->isVisible());
    advanceSeconds(0.1f);
    EXPECT_EQ(effectPlays(UISlotMahjong::kTouchEffect), 1);
    EXPECT_FALSE(machine->getEnterLayer()->isVisible());
    EXPECT_EQ(dealerAnimation(machine), "touch");
    leave(machine);
}

}  // namespace
