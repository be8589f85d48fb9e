// The Ocean machine on its sample package: the shark game answered shot by shot, its auto play,
// resume and failures; the machine's own reel timing, gun and lines list; its free-spin windows.
#include <string>
#include <vector>

#include "core/tables/string_table.h"
#include "engine/base/random.h"
#include "machines/ocean/ocean_free_spins.h"
#include "machines/ocean/ui_slot_ocean.h"
#include "machines/ocean/ui_slot_ocean_bonus_game.h"
#include "tests/machines/pirate_test_support.h"
#include "ui/framework/ui_short_message.h"
#include "ui/fx/custom_sp_anim.h"
#include "ui/game/game_logic.h"

using namespace piratetest;
using engine::testing::advanceSeconds;
using engine::testing::kFrame;
using engine::testing::stepFrames;
using engine::testing::tapNode;
using machinetest::textOf;

namespace {

// Opens the bonus game, the free-spin windows and the machine through the shared UI manager, taps
// their widgets and feeds in scripted server replies, then compares steps, labels, music and
// coins. OceanTest keeps the opened game in `game`, so openGame has to run before start,
// shootShark or label. A shot goes out on a tap and the game waits until answerHeld releases the
// reply; a tap in between is ignored. OceanMachine builds on the same fixture and adds the opening
// of the machine itself and the table row of a room variant.
constexpr EUITAG kOceanTag = EUITAG_SLOT_OCEAN;
constexpr int kFiveShots = 801;

// `total` is the running total after the shot, not what the shot added, and `coins` is the balance
// the player holds once the game has closed. The tests give action 1 with the last shot and 0 with
// those before it.
std::string shotReply(int action, uint64_t total, int bet, uint64_t coins) {
    return pickReply(action, 0, bet, total, coins);
}

class OceanTest : public PirateTest {
protected:
    void SetUp() override {
        PirateTest::SetUp();
        // Replaces the paths set by the base fixture. The machine's folders stand ahead of the
        // shared ones, so where both hold a file of the same name the machine's is found.
        engine::FileUtils::getInstance()->setSearchPaths({"Machines/0008", "Machines/0008/GUI", "GUI", "FX/Particle",
                                                          "FX", "BMFonts", "i18n/en_us", "Table", ""});
        TextureManager::initDownloadSlotDicitionaryByID(UISlotOcean::kMachineId);
        SlotMachineInfo info;
        info.jackpot = 1000000;
        Player::getInstance()->setSlotMachineInfo(UISlotOcean::kMachineId, info);
    }

    // The cast gives null when the controller is of another type, which openGame checks before it
    // uses the pointer.
    static UISlotOceanBonusGame* sharkGame() {
        return dynamic_cast<UISlotOceanBonusGame*>(ui()->getController(EUITAG_OCEAN_BONUS_GAME));
    }
    // A null root gives a null widget, so a page that was not built shows up as a missing widget
    // instead of a crash inside the search.
    static engine::ui::Widget* find(engine::Node* root, const char* name) {
        return root != nullptr ? engine::ui::Helper::seekWidgetByName(root, name) : nullptr;
    }
    static UIShortMessage* toast() {
        return dynamic_cast<UIShortMessage*>(ui()->getController(EUITAG_SHORT_MESSAGE));
    }
    // The music last asked for (the sample package has no music files).
    static std::string music() {
        // Read from the log of requests, whose last entry is the newest. An empty string means
        // that no music was asked for yet.
        const auto plays = engine::SimpleAudioEngine::getInstance()->requestsOf(engine::SimpleAudioEngine::Op::PlayMusic);
        return plays.empty() ? std::string() : plays.back().path;
    }
    static std::string musicOf(int id) { return AudioManager::getFilenameByMusicID(id); }

    // setGameInfo has to come first, because the plain openUI takes no arguments and works with
    // what was set. Only a restore count above 0 goes through the opening that carries the shots
    // left; with 0 the count comes from the game's table row.
    void openGame(int gameId, int bet, bool autoPlay, int restore = 0) {
        game = sharkGame();
        ASSERT_NE(game, nullptr);
        game->setGameInfo(gameId, bet, autoPlay);
        ASSERT_TRUE(restore > 0 ? game->openUI(gameId, bet, restore) : game->openUI());
        stepFrames(1);
    }
    // The game's pages are fetched by number: 1 has the start button, 2 the shark and 3 the result
    // with its back button.
    void start() { tapNode(find(game->getPage(1), "btn_start")); }
    void shootShark() { tapNode(find(game->getPage(2), "layout_listener_shark")); }
    std::string label(const char* name) const { return textOf(find(game->getMainNode(), name)); }

    UISlotOceanBonusGame* game = nullptr;
};

// Five replies bring the running totals 0, 30, 50, 50 and 80 at a bet of 100. The result page then
// shows 80 * 100 = 8000, while the balance stays at 1000 until the back button closes the game and
// the 9000 of the replies is taken over.
TEST_F(OceanTest, AFiveShotGameSendsFiveToOneAndTheSharkAttacksByTheTotal) {
    Player::getInstance()->setCoin(1000);
    openGame(kFiveShots, 100, false);
    EXPECT_EQ(game->getShotsLeft(), 5);
    EXPECT_EQ(label("BMf_ammo_left"), "5");
    EXPECT_EQ(label("lbl_txt"), safeGetStringData(UISlotOceanBonusGame::kStartString));
    start();
    ASSERT_EQ(game->getStep(), UISlotOceanBonusGame::STEP_GAME);
    EXPECT_TRUE(game->getPage(2)->isVisible());
    // Totals: 0 leaves the next hit a first attack again.
    const struct {
        uint64_t total;
        const char* shark;
    } shots[] = {{0, "attack_in01"}, {30, "attack_in01"}, {50, "attack_in02"}, {50, "attack_in02"}, {80, "attack_in02"}};
    for (int i = 0; i < 5; ++i) {
        shootShark();
        ASSERT_TRUE(game->isWaiting()) << i;
        shootShark();  // ignored while the shot is out
        // Action 1 comes with the fifth reply only and ends the game; the four before it keep the
        // shooting page going.
        ASSERT_TRUE(answerHeld(shotReply(i == 4 ? 1 : 0, shots[i].total, 100, 9000),
                               [this] { return !game->isWaiting(); }));
        EXPECT_TRUE(game->getShark()->isPlayingAnimation(shots[i].shark)) << i;
        EXPECT_TRUE(game->getGun()->isPlayingAnimation("attack")) << i;
        EXPECT_EQ(label("BMf_ammo_left"), std::to_string(4 - i));
        // After the fifth shot the same wait also carries the game into its result step, which is
        // checked below the loop.
        advanceSeconds(2.1f);  // the count-up: 1.0 s wait, 1.0 s count
        EXPECT_EQ(label("BMf_totalWin"), "$" + std::to_string(shots[i].total)) << i;
    }
    // Ten taps were made in the loop, two a round, so five bodies prove that the tap during a
    // pending shot sent nothing.
    const std::vector<std::string> bodies = pickBodies();
    ASSERT_EQ(bodies.size(), 5u);
    for (int i = 0; i < 5; ++i) {
        // poke_order is the number of shots left before the shot, counting down: the first body
        // carries 5 and the last 1.
        EXPECT_NE(bodies[static_cast<std::size_t>(i)].find("poke_order=" + std::to_string(5 - i) + "&gameid=801"),
                  std::string::npos)
            << bodies[static_cast<std::size_t>(i)];
    }
    shootShark();
    EXPECT_EQ(pickBodies().size(), 5u) << "no shots left";
    EXPECT_EQ(game->getStep(), UISlotOceanBonusGame::STEP_RESULT);
    EXPECT_EQ(label("type_01"), "8000");
    EXPECT_EQ(label("type_02"), "80 * 100 = 8000");
    EXPECT_EQ(Player::getInstance()->getCoin(), 1000u) << "coins only when the game ends";
    advanceSeconds(2.0f);
    tapNode(find(game->getPage(3), "btn_back"));
    EXPECT_FALSE(game->isOpen());
    EXPECT_EQ(Player::getInstance()->getCoin(), 9000u);
}

// Opened with two shots restored, so two replies finish the game. The balance ends at the 700 of
// the last reply, not at the 500 of the first.
TEST_F(OceanTest, AutoPlayShootsByItselfRefusesTouchesAndClosesFourPointSevenSecondsAfterTheResult) {
    // A fixed seed makes the random aim the same on each run.
    engine::random::seed(3);
    openGame(kFiveShots, 10, true, 2);
    const std::string autoText = safeGetStringData(UISlotOceanBonusGame::kAutoToastString);
    start();
    EXPECT_TRUE(toast()->isOpen());
    EXPECT_TRUE(machinetest::showsText(toast()->getMainNode(), autoText));
    // With auto play on, the start button shows the notice first and the game stays on its start
    // step; the shooting step follows by itself within the 4 seconds allowed below.
    EXPECT_EQ(game->getStep(), UISlotOceanBonusGame::STEP_START);
    ASSERT_TRUE(stepUntil([this] { return game->getStep() == UISlotOceanBonusGame::STEP_GAME; }, 4.0f));
    // Closed here so that the next check can only see a notice raised by the refused touch.
    toast()->closeUI();
    shootShark();
    EXPECT_TRUE(toast()->isOpen());
    EXPECT_FALSE(game->isWaiting());
    ASSERT_TRUE(stepUntil([this] { return game->isWaiting(); }, 3.0f));
    // A shot at the gun's random point, within its square.
    const engine::Vec2 aim = game->getLastShot();
    EXPECT_GE(aim.x, 280);
    EXPECT_LE(aim.x, 880);
    EXPECT_GE(aim.y, 420);
    EXPECT_LE(aim.y, 820);
    ASSERT_TRUE(answerHeld(shotReply(0, 20, 10, 500), [this] { return !game->isWaiting(); }));
    ASSERT_TRUE(stepUntil([this] { return game->isWaiting(); }, 1.1f)) << "the first tick after a reply";
    ASSERT_TRUE(answerHeld(shotReply(1, 50, 10, 700), [this] { return !game->isWaiting(); }));
    ASSERT_TRUE(stepUntil([this] { return game->getStep() == UISlotOceanBonusGame::STEP_RESULT; }, 2.0f));
    tapNode(find(game->getPage(3), "btn_back"));
    EXPECT_TRUE(game->isOpen()) << "back refused in auto play";
    // Time is counted from the refused tap on the back button, a frame at a time. The limit of 10
    // seconds ends the loop if the game never closes, and the comparison with 4.7 then fails.
    float t = 0.0f;
    while (game->isOpen() && t < 10.0f) {
        stepFrames(1);
        t += kFrame;
    }
    EXPECT_NEAR(t, 4.7f, 0.1f);
    EXPECT_EQ(Player::getInstance()->getCoin(), 700u);
    EXPECT_EQ(pickBodies().size(), 2u) << "the restored two shots";
}

// The same window is opened three times. The restored 3 must not leak into the second opening,
// which reads 5 from the table; id 899 has no row and leaves 0 shots, so start goes straight to
// the result with a total of 0.
TEST_F(OceanTest, ARestoreCountServesOneOpeningAndAMissingRowEndsTheGameAtOnce) {
    openGame(kFiveShots, 100, false, 3);
    EXPECT_EQ(game->getShotsLeft(), 3);
    game->closeUI();
    stepFrames(2);
    openGame(kFiveShots, 100, false);
    EXPECT_EQ(game->getShotsLeft(), 5) << "the table again";
    game->closeUI();
    stepFrames(2);

    openGame(899, 100, false);
    EXPECT_EQ(game->getShotsLeft(), 0);
    start();
    EXPECT_EQ(game->getStep(), UISlotOceanBonusGame::STEP_RESULT);
    EXPECT_EQ(label("type_02"), "0 * 100 = 0");
}

// Covers a refusal that still carries an action and one that has only an error code. Both must
// close the game and leave the balance at 1234.
TEST_F(OceanTest, ARefusedShotClosesTheGameWithoutCoinsAndTheServerKeepsIt) {
    for (const char* reply : {R"({"ERR_CODE":1,"action":0})", R"({"ERR_CODE":1402})"}) {
        Player::getInstance()->setCoin(1234);
        // The unfinished game is recorded before the opening, so the check after the refusal can
        // tell that closing did not erase it.
        Player::getInstance()->setlostbonusgame(UISlotOcean::kMachineId, kFiveShots, 3, 100);
        openGame(kFiveShots, 100, false);
        start();
        shootShark();
        ASSERT_TRUE(game->isWaiting());
        // The refusal is handed to the game directly, past the transport, so the request made by
        // the shot is still held there.
        game->onDispatchResponse("34", reply);
        EXPECT_FALSE(game->isOpen()) << reply;
        EXPECT_EQ(Player::getInstance()->getCoin(), 1234u) << reply;
        EXPECT_EQ(Player::getInstance()->_lostBonus.gameID, kFiveShots);
        // Releases the request left over from this round; otherwise the next round would start
        // with an old one still held.
        ASSERT_TRUE(transport->waitForHeld(1));
        ASSERT_TRUE(transport->release(engine::network::ScriptedReply::answer(shotReply(0, 0, 100, 0))));
        // The condition is never true, so this simply runs frames for 0.2 seconds and lets the
        // late answer arrive at the closed game.
        stepUntil([] { return false; }, 0.2f);
    }
}

// The total 5000000000 is itself above 4294967295, the largest 32-bit value, and would wrap to
// 705032704 if it were narrowed anywhere on the way to the labels. One restored shot is enough to
// reach the result, and the 77 coins show that the balance is the server's figure and not the
// product.
TEST_F(OceanTest, TheResultShowsAProductAboveThirtyTwoBitsInFullAndTheCoinsFromTheServer) {
    const uint64_t total = 5000000000ull;
    EXPECT_EQ(UISlotOceanBonusGame::resultProduct(total, 1000), 5000000000000ull);
    openGame(kFiveShots, 1000, false, 1);
    start();
    shootShark();
    ASSERT_TRUE(answerHeld(shotReply(1, total, 1000, 77), [this] { return !game->isWaiting(); }));
    ASSERT_TRUE(stepUntil([this] { return game->getStep() == UISlotOceanBonusGame::STEP_RESULT; }, 2.0f));
    EXPECT_EQ(label("type_01"), "5000000000000");
    EXPECT_EQ(label("type_02"), "5000000000 * 1000 = 5000000000000");
    advanceSeconds(2.0f);
    tapNode(find(game->getPage(3), "btn_back"));
    EXPECT_EQ(Player::getInstance()->getCoin(), 77u);
}

// ---------------------------------------------------------------- the windows

TEST_F(OceanTest, FreeSpinWindowsWaitWithoutACountOrADelayAndCloseOnTheirOwnControls) {
    auto* start = dynamic_cast<UISlotOceanFreeSpinStart*>(ui()->getController(EUITAG_OCEAN_FREE_SPIN_START));
    auto* result = dynamic_cast<UISlotOceanFreeSpinResult*>(ui()->getController(EUITAG_OCEAN_FREE_SPIN_RESULT));
    ASSERT_NE(start, nullptr);
    ASSERT_NE(result, nullptr);
    // A count of 0 wins over the delay: the window is still open after 6 seconds although the
    // delay is 5, and only the tap closes it.
    start->setFreeSpinCount(0);
    start->setAutoCloseDelay(5.0f);
    ASSERT_TRUE(start->openUI());
    advanceSeconds(6.0f);
    EXPECT_TRUE(start->isOpen()) << "a count of 0 schedules nothing";
    EXPECT_EQ(textOf(find(start->getRoot(), "bmf_freespin_counter")), "0");
    EXPECT_EQ(music(), musicOf(ExternalTable<SlotMachineData>::getRecordByID(8)->FeatureMusicID));
    tapNode(find(start->getRoot(), "layout_listener_closeui"));
    EXPECT_FALSE(start->isOpen());

    // A delay of 0 leaves the window waiting for its back button, while with 5 it has closed
    // itself by 5.2 seconds. After either way of closing, the last music asked for is the
    // machine's normal one.
    for (float delay : {0.0f, 5.0f}) {
        result->setFreeSpinResult(1200, 10);
        result->setAutoCloseDelay(delay);
        ASSERT_TRUE(result->openUI());
        advanceSeconds(5.2f);
        EXPECT_EQ(result->isOpen(), delay == 0.0f) << delay;
        if (result->isOpen()) {
            EXPECT_EQ(textOf(find(result->getRoot(), "bmf_winmoney")), "1200");
            tapNode(find(result->getRoot(), "btn_back"));
            EXPECT_FALSE(result->isOpen());
        }
        EXPECT_EQ(music(), musicOf(ExternalTable<SlotMachineData>::getRecordByID(8)->MusicID));
        // Lets the closed window finish before the same object is opened again in the next round.
        stepFrames(30);
    }
}

// ---------------------------------------------------------------- the machine

class OceanMachine : public OceanTest {
protected:
    // A machine's tag is its table id plus 10000: 10008 goes with row 8, and 14008 with row 4008,
    // which roomRow writes.
    static constexpr EUITAG kRoomTag = static_cast<EUITAG>(14008);
    // The room variant's row: the machine's, playing all lines or not.
    static void roomRow(int allLines) {
        // Works on a copy, so row 8 keeps its own line setting. The new row has to be in the table
        // before the room variant is opened.
        SlotMachineData row = *ExternalTable<SlotMachineData>::getRecordByID(8);
        row.ID = 4008;
        row.AllLines = allLines;
        ExternalTable<SlotMachineData>::getInstance()->_records[4008] = row;
    }
    UISlotOcean* open(EUITAG tag = kOceanTag) {
        Player::getInstance()->setCoin(100000000);  // the top bet on all 25 lines
        auto* m = dynamic_cast<UISlotOcean*>(ui()->getController(tag));
        EXPECT_NE(m, nullptr);
        if (m != nullptr) {
            EXPECT_TRUE(m->openUI());
            advanceSeconds(0.6f);  // the unit's fade-in takes no touches
        }
        return m;
    }
    // Neighbouring reels share no symbol: the first holds 801 to 804, the second 805 to 808, the
    // third 809 and 801 to 803. A line from the left therefore cannot get past its first symbol by
    // equal symbols.
    static rapidjson::Document quietOcean() {
        return machinetest::chiliReply({{801, 802, 803, 804}, {805, 806, 807, 808}, {809, 801, 802, 803},
                                        {804, 805, 806, 807}, {808, 809, 801, 802}});
    }
};

TEST_F(OceanMachine, ReelsWithoutAnticipationStopSixTenthsApartAndTheGunAimsWithoutTouchingTheSpin) {
    UISlotOcean* machine = open();
    ASSERT_NE(machine, nullptr);
    ASSERT_EQ(machine->getReels().size(), 5u);
    EXPECT_EQ(machine->getReels()[0]->symbolNodes.empty(), false);
    EXPECT_TRUE(machine->getGun()->isPlayingAnimation("idle01", 0));
    engine::ui::Widget* spin = machine->findWidget("btn_spin");
    ASSERT_NE(spin, nullptr);
    tapNode(spin);
    ASSERT_TRUE(stepUntil([machine] { return machine->getSlotButtonStatus() == SLOTBTN_WAIT_REPLY; }, 2.0f));
    // Empties the log so that the count below holds only the sound made by touching the gun.
    engine::SimpleAudioEngine::getInstance()->clearRequests();
    tapNode(machine->findWidget("layout_listener_sceneobj1_1"));
    EXPECT_TRUE(machine->getGun()->isPlayingAnimation("idle02", 1));
    EXPECT_EQ(effectPlays(UISlotOcean::kAimEffect), 1);
    EXPECT_EQ(machine->getSlotButtonStatus(), SLOTBTN_WAIT_REPLY) << "the spin goes on";
    ASSERT_TRUE(answerHeld(slottest::text(quietOcean()), [machine] { return machine->getSlotButtonStatus() != SLOTBTN_WAIT_REPLY; }, 3.0f));
    // A value of -1 marks a reel not yet seen leaving its endless run. The first time found is
    // kept, since later frames skip a reel whose value is no longer negative.
    std::vector<float> leftEndless(5, -1.0f);
    float t = 0.0f;
    while (t < 10.0f && machine->isScrolling()) {
        for (std::size_t i = 0; i < 5; ++i) {
            if (leftEndless[i] < 0 && machine->getReels()[i]->spinState != UIReelBase::Endless) {
                leftEndless[i] = t;
            }
        }
        stepFrames(1);
        t += kFrame;
    }
    // From the second reel on each stop is chained to the one before.
    for (std::size_t i = 2; i < 5; ++i) {
        EXPECT_NEAR(leftEndless[i] - leftEndless[i - 1], 0.6f, 0.05f) << i;
    }
}

TEST_F(OceanMachine, TheLinesButtonOpensTheListUnlessTheMachinePlaysAllLines) {
    // The room variant plays all lines; the machine itself chooses them.
    roomRow(1);
    for (EUITAG tag : {kOceanTag, kRoomTag}) {
        UISlotOcean* machine = open(tag);
        ASSERT_NE(machine, nullptr);
        tapNode(machine->findWidget("btn_lines"));
        advanceSeconds(0.3f);
        // The same tap is made in both rounds, and the list may show only for the machine's own
        // tag.
        EXPECT_EQ(machine->findWidget("layout_dropdown_lines")->isVisible(), tag == kOceanTag) << tag;
        machine->closeUI();
        stepFrames(30);
    }
}

// The music is checked before any frame has run and the spin after exactly one, so the music must
// change inside the call itself.
TEST_F(OceanMachine, ABagItemOfFreeSpinsWhileIdleSpinsInTheNextFrameWithTheFreeSpinMusic) {
    UISlotOcean* machine = open();
    ASSERT_NE(machine, nullptr);
    machine->startItemFreeSpin(8);
    EXPECT_EQ(music(), musicOf(ExternalTable<SlotMachineData>::getRecordByID(8)->FeatureMusicID));
    stepFrames(1);
    EXPECT_EQ(machine->getSlotButtonStatus(), SLOTBTN_WAIT_REPLY);
}

TEST_F(OceanMachine, InARoomVariantTheSharkGamesCloseKeepsTheFreeSpinMusic) {
    roomRow(0);
    UISlotOcean* room = open(kRoomTag);
    ASSERT_NE(room, nullptr);
    room->setFreeSpinCount(4);
    openGame(kFiveShots, 100, false);
    // Taken while the bonus game is open, so the comparison shows that closing it asked for no
    // other music.
    const std::string featureMusic = music();
    game->closeUI();
    stepFrames(2);
    EXPECT_EQ(music(), featureMusic);
    // findUnit looks a unit up without creating it. Closing the game has to work with the open
    // room and not bring the base machine into being.
    EXPECT_EQ(ui()->findUnit(kOceanTag), nullptr) << "no unit 10008 made to ask";
}

}  // namespace
