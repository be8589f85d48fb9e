// What the Chili machine adds to the frame: the man, sticky wilds, ribbons, its expectation
// particles and free spins owed when it opens.
#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "core/net/message_center.h"
#include "engine/base/random.h"
#include "engine/network/http_client.h"
#include "engine/particles/particle_system.h"
#include "tests/machines/machine_test_support.h"
#include "machines/chili/ui_slot_chili_bonus_game.h"
#include "ui/fx/custom_sp_anim.h"

using namespace machinetest;
using engine::Vec2;
using engine::testing::advanceSeconds;
using engine::testing::kFrame;
using engine::testing::stepFrames;
using engine::testing::tapNode;

namespace {

// Drives the Chili machine through its public calls and scripted spin replies, then reads back
// what it drew. A test opens the machine first, because the other helpers go through the machine
// pointer. Most tests hand each reply over with spinTo and compare the man's animation, the
// children of the sticky layer or the contents of the ribbon and expectation holders. The cycle
// tests at the end enter, play and leave repeatedly and compare counts of live objects, so what a
// cycle opened has to be closed and released before the count is read.
class ChiliMachine : public MachineTest {
protected:
    void open() {
        machine = openChili();
        ASSERT_NE(machine, nullptr);
    }
    // The last argument is worked out at the moment of the call: true while the button is idle and
    // no auto spin runs. One helper therefore serves a spin that waits for the player and one the
    // machine plays by itself.
    void spinTo(const rapidjson::Document& body) {
        MachineTest::spinTo(machine, body, machine->getSlotButtonStatus() == SLOTBTN_IDLE && !machine->isAutoSpining());
    }
    // Asks the man about each name in list order and returns the first that plays, or "none".
    // Comparing names lets a failed check print the animation that was running.
    std::string manPlays() const {
        for (const char* name : {"idle", "win01", "win02_in", "win02_loop", "win02_out", "touch"}) {
            if (machine->getMan()->isPlayingAnimation(name)) {
                return name;
            }
        }
        return "none";
    }
    // The wild copies and the fire particles on the sticky layer.
    std::pair<int, int> stickyContent() const {
        int wilds = 0;
        int fires = 0;
        // A child that is not a particle system counts as a wild, so another kind of node on this
        // layer would raise the first number.
        for (engine::Node* child : machine->getStickyLayer()->getChildren()) {
            (dynamic_cast<engine::ParticleSystem*>(child) != nullptr ? fires : wilds)++;
        }
        return {wilds, fires};
    }
    // In these tests action 0 goes with the reply that starts free spins, 1 with one in the middle
    // and 2 with the last, where remain is 0.
    static rapidjson::Document freeSpinReply(int action, int remain, const std::string& sticky) {
        return withFreeSpin(chiliReply(), action, remain, sticky);
    }
    static std::string stickyGrid(const std::vector<std::pair<int, int>>& wilds) {
        // The namespace is needed: inside the class the plain name finds this one-argument member
        // and hides the free function.
        return machinetest::stickyGrid(kWild, wilds);
    }

    static bool idle(UILineSlotMachine* m) { return !m->isScrolling() && m->getSlotButtonStatus() == SLOTBTN_IDLE; }
    // Leaves the machine and lets the controller release what it does not keep.
    void leave() {
        machine->closeUI();
        // Dropped before the release below, after which the old pointer may no longer be valid;
        // the next open fetches the machine again.
        machine = nullptr;
        stepFrames(2);
        ui()->ReleaseUncacheUI();
        // Objects still waiting in the pool would count as live, so it is emptied before
        // growthOver reads the count.
        engine::AutoreleasePool::getInstance()->clear();
    }
    // How many more live objects there are after `count` cycles than after a first one.
    static long growthOver(int count, const std::function<void()>& cycle) {
        // The first cycle stays outside the measurement, so objects created once and then kept
        // belong to the baseline. A count of 10 therefore runs the cycle 11 times.
        cycle();
        const long baseline = engine::Ref::liveObjectCount();
        for (int i = 0; i < count; ++i) {
            cycle();
        }
        return engine::Ref::liveObjectCount() - baseline;
    }

    UISlotChili* machine = nullptr;
};

TEST_F(ChiliMachine, TheManCelebratesBigWinsAndKeepsHisFreeSpinMood) {
    open();
    EXPECT_EQ(manPlays(), "idle");
    // Twice the total bet or more: always the big celebration.
    rapidjson::Document body = chiliReply();
    slottest::set(body, "/left_line", middleLine(502, 3).c_str());
    // Exactly twice the bet, so together with the win one coin smaller below it this pins the
    // limit as inclusive.
    slottest::set(body, "/win/win_coin", std::to_string(2 * machine->getTotalBet()).c_str());
    spinTo(body);
    stepFrames(3);
    EXPECT_EQ(manPlays(), "win02_in");
    // Below it: the mood or the celebration, drawn.
    slottest::set(body, "/win/win_coin", std::to_string(2 * machine->getTotalBet() - 1).c_str());
    spinTo(body);
    stepFrames(3);
    EXPECT_TRUE(manPlays() == "win01" || manPlays() == "win02_in") << manPlays();

    // Free spins start (their window closed at once): the mood, which a win does not change and a
    // touch only interrupts.
    spinTo(freeSpinReply(0, 10, stickyGrid({})));
    closeWhenOpen(EUITAG_CHILI_FREE_SPIN_START, "layout_listener_closeui");
    EXPECT_EQ(machine->getFreeSpinStatus(), FREESPIN_ON);
    EXPECT_EQ(manPlays(), "win01");
    body = freeSpinReply(1, 9, stickyGrid({}));
    slottest::set(body, "/left_line", middleLine(502, 3).c_str());
    // Five times the win that brought win02_in outside free spins, so win01 afterwards shows that
    // the mood takes precedence.
    slottest::set(body, "/win/win_coin", std::to_string(10 * machine->getTotalBet()).c_str());
    spinTo(body);
    stepFrames(3);
    EXPECT_EQ(manPlays(), "win01");
    tapNode(widget(machine, "layout_listener_man1"));
    EXPECT_EQ(manPlays(), "touch");
    // One second is enough for the touch animation to end, and the man returns to the mood, not to
    // idle.
    advanceSeconds(1.0f);
    EXPECT_EQ(manPlays(), "win01");
}

TEST_F(ChiliMachine, StickyWildsFollowEachFreeSpinAndBecomeWildsWhenFreeSpinsEnd) {
    open();
    spinTo(freeSpinReply(0, 10, stickyGrid({{2, 1}})));
    // Each sticky cell is drawn as one wild and nine fire particles, so two cells read {2, 18}.
    EXPECT_EQ(stickyContent(), std::make_pair(1, 9));
    // The cell {2, 1} is in both replies. If the new drawing were added to the old one, the layer
    // would hold 3 wilds and 27 fires.
    spinTo(freeSpinReply(1, 9, stickyGrid({{2, 1}, {4, 3}})));
    EXPECT_EQ(stickyContent(), std::make_pair(2, 18)) << "redrawn with every free spin";
    // The last one: the sticky cells turn into wilds on the reels before the result window.
    spinTo(freeSpinReply(2, 0, stickyGrid({{2, 1}, {4, 3}, {5, 2}})));
    // Free spins are already off here, before the result window has been closed.
    EXPECT_EQ(machine->getFreeSpinStatus(), FREESPIN_OFF);
    closeWhenOpen(EUITAG_CHILI_FREE_SPIN_RESULT, "btn_closeui");
    EXPECT_EQ(stickyContent(), std::make_pair(0, 0)) << "the result window's closing clears them";
    const std::string wild = "Symbol05_11.png";
    for (const auto& [reel, row] : std::vector<std::pair<int, int>>{{2, 1}, {4, 3}, {5, 2}}) {
        // Grid cells count reels from 1 and the vector from 0, so cell {2, 1} reads getReels()[1].
        // The row goes through nodeIndexOfRow because a node's index need not equal its row.
        const UIReel* column = machine->getReels()[static_cast<std::size_t>(reel - 1)];
        EXPECT_EQ(column->symbolNodes[static_cast<std::size_t>(column->nodeIndexOfRow(row))]->currentSpec.name, wild)
            << reel << "," << row;
    }
    EXPECT_EQ(manPlays(), "idle");
}

TEST_F(ChiliMachine, ACellPastTheLastReelEndsTheStickyDrawingThere) {
    open();
    // Starts the effect counts at zero, so the checks below see just the sounds of these drawings.
    clearSounds();
    // The third cell lies on reel 6. The two before it are drawn, and {2, 2} after it is left out
    // although its own reel exists.
    machine->playStickyWild({Vec2(1, 1), Vec2(3, 2), Vec2(6, 1), Vec2(2, 2)});
    EXPECT_EQ(stickyContent(), std::make_pair(2, 18));
    EXPECT_EQ(effectPlays(5211), 0) << "no wild sound for a drawing cut short";
    machine->playStickyWild({Vec2(1, 1)});
    EXPECT_EQ(stickyContent(), std::make_pair(1, 9));
    EXPECT_EQ(effectPlays(5211), 1);
    machine->playStickyWild({});
    EXPECT_EQ(stickyContent(), std::make_pair(0, 0));
}

TEST_F(ChiliMachine, EmptyRibbonHoldersGetRibbonsTwiceInThreeAndLoseThemWhenTheMachineCloses) {
    open();
    // A fixed seed makes the draws, and so the measured share, the same on each run.
    engine::random::seed(7);
    // The full number of ribbons per holder, holder 1 at index 0. A holder gets its full number or
    // none.
    const int expected[UISlotChili::kRibbonHolders] = {3, 3, 1, 3};
    int filled = 0;
    const int rounds = 300;
    for (int round = 0; round < rounds; ++round) {
        // The holders are emptied before each draw because performRibbon passes over one that
        // still has ribbons; without this the share would climb towards 1.
        machine->stopPerformRibbon();
        machine->performRibbon();
        for (int holder = 1; holder <= UISlotChili::kRibbonHolders; ++holder) {
            const std::size_t count = machine->getRibbonHolder(holder)->getChildrenCount();
            ASSERT_TRUE(count == 0 || count == static_cast<std::size_t>(expected[holder - 1])) << holder;
            filled += count > 0 ? 1 : 0;
        }
    }
    // With four holders 300 rounds make 1200 draws, whose share has a standard deviation of about
    // 0.014, so 0.05 leaves more than three deviations of room.
    EXPECT_NEAR(static_cast<double>(filled) / (rounds * UISlotChili::kRibbonHolders), 2.0 / 3.0, 0.05);
    // A holder that still has ribbons gets none.
    const std::size_t before = machine->getRibbonHolder(1)->getChildrenCount() + machine->getRibbonHolder(2)->getChildrenCount();
    machine->performRibbon();
    // Holders 1 and 2 take three ribbons each, so 6 means both were full before the call, and a
    // second filling would show more than 3. The last random round may have left one empty; then
    // this check does not apply.
    if (before == 6) {
        EXPECT_EQ(machine->getRibbonHolder(1)->getChildrenCount(), 3u);
    }
    // Ribbons come once a second only while free spins remain, and go with the machine.
    machine->stopPerformRibbon();
    // Long enough for three drawings if the timer did not depend on the free spins left.
    advanceSeconds(3.0f);
    EXPECT_EQ(machine->getRibbonHolder(1)->getChildrenCount(), 0u);
    // Set directly, without a spin, so the count alone is what starts the ribbons.
    machine->setFreeSpinCount(5);
    advanceSeconds(10.0f);
    int holdersWithRibbons = 0;
    for (int holder = 1; holder <= UISlotChili::kRibbonHolders; ++holder) {
        holdersWithRibbons += machine->getRibbonHolder(holder)->getChildrenCount() > 0 ? 1 : 0;
    }
    EXPECT_GT(holdersWithRibbons, 0);
    // Closing empties the holders but does not destroy them, so they can still be read afterwards.
    machine->closeUI();
    for (int holder = 1; holder <= UISlotChili::kRibbonHolders; ++holder) {
        EXPECT_EQ(machine->getRibbonHolder(holder)->getChildrenCount(), 0u);
    }
}

TEST_F(ChiliMachine, AnAnticipatingReelKeepsItsParticlesUntilItStops) {
    open();
    machine->performExpectBG(3, EXPECT_SCATTER);
    engine::Node* holder = machine->getExpectHolder(3);
    ASSERT_NE(holder, nullptr);
    const std::size_t particles = holder->getChildrenCount();
    EXPECT_EQ(particles, 11u) << "ten sparks and the fire that runs round";
    // The first child's identity tells keeping from rebuilding, since both leave 11 children.
    engine::Node* first = holder->getChildren().front();
    machine->performExpectBG(3, EXPECT_HYBRID);
    EXPECT_EQ(holder->getChildren().front(), first) << "kept while it anticipates";
    // EXPECT_NONE stands for the reel's stop and ends the keeping, so the next call builds new
    // particles.
    machine->performExpectBG(3, EXPECT_NONE);
    machine->performExpectBG(3, EXPECT_SCATTER);
    EXPECT_NE(holder->getChildren().front(), first) << "rebuilt after a stop";
    // Still 11 and not 22: the rebuilt particles replace the old ones.
    EXPECT_EQ(holder->getChildrenCount(), particles);
}

TEST_F(ChiliMachine, OpeningWithFreeSpinsOwedResumesThemWithTheirStickyWilds) {
    // The owed spins and the sticky cells have to be in the player before open, since the machine
    // picks them up while opening.
    SlotMachineInfo info = Player::getInstance()->getSlotMachineInfo(UISlotChili::kMachineId);
    info.freeSpins = 4;
    Player::getInstance()->setSlotMachineInfo(UISlotChili::kMachineId, info);
    SlotSelectData sticky;
    sticky.position = Vec2(3, 2);
    sticky.symbolID = kWild;
    Player::getInstance()->setSlotSelectData({sticky});
    open();
    EXPECT_EQ(machine->getFreeSpinStatus(), FREESPIN_ON);
    EXPECT_EQ(machine->getAutoSpinStatus(), AUTOSPIN_ON);
    EXPECT_EQ(machine->getAutoCount(), 4);
    EXPECT_EQ(textOf(widget(machine, "bmf_value_freespin")), "4");
    EXPECT_EQ(stickyContent(), std::make_pair(1, 9));
    EXPECT_EQ(manPlays(), "win01");
    const auto music = engine::SimpleAudioEngine::getInstance()->requestsOf(engine::SimpleAudioEngine::Op::PlayMusic);
    ASSERT_FALSE(music.empty());
    EXPECT_EQ(music.back().path,
              AudioManager::getFilenameByMusicID(ExternalTable<SlotMachineData>::getRecordByID(5)->FeatureMusicID));
    // The owed spins are played as auto spins, free of charge.
    const uint64_t coins = Player::getInstance()->getCoin();
    // No button is tapped: two frames are enough for the machine to send the first owed spin
    // itself.
    stepFrames(2);
    EXPECT_EQ(machine->getSlotButtonStatus(), SLOTBTN_WAIT_REPLY);
    EXPECT_EQ(Player::getInstance()->getCoin(), coins);
}

}  // namespace

namespace {

// Entering, spinning and leaving again and again leaves nothing behind once the unit is released.
// The spin requests go out and their replies come back through the request queue.
TEST_F(ChiliMachine, EnterSpinLeaveCyclesKeepTheLiveObjectsFlat) {
    const auto [gained, spins] = enterSpinLeaveCycles(
        [this] {
            open();
            return machine;
        },
        "btn_spin", slottest::text(chiliReply()), 1000);
    machine = nullptr;
    // One more than the 1000 cycles asked for, so the run outside the measured ones has to spin as
    // well.
    EXPECT_EQ(spins, 1001);
    EXPECT_EQ(gained, 0);
}

// Each cycle wins a race and one free spin on the same spin, plays both through and leaves: the
// race's racers, timelines and timed steps leave nothing behind.
TEST_F(ChiliMachine, BonusRaceAndFreeSpinCyclesKeepTheLiveObjectsFlat) {
    auto transport = std::make_shared<engine::network::ScriptedTransport>();
    transport->setDefaultReply(engine::network::ScriptedReply::answer(slottest::text(chiliReply())));
    engine::network::HttpClient::getInstance()->setTransport(transport);
    const std::string spinUrl = MessageCenter::getApiBaseUrl() + "slot/spin";
    rapidjson::Document won = freeSpinReply(0, 1, "{}");
    slottest::set(won, "/free_spin/total_count", "1");
    slottest::set(won, "/bonus", R"({"bonus_bet": 100, "bonus_gameType": 1, "bonus_gameID": 501,
                                     "left_line": {}, "right_line": {}})");
    rapidjson::Document ended = freeSpinReply(2, 0, "{}");
    slottest::set(ended, "/free_spin/total_count", "1");
    slottest::set(ended, "/free_spin/coin_sum", "300");
    int races = 0, freeRounds = 0;
    // Frames (the network answers on its own threads) until `done`, at most `seconds` of game time.
    auto run = [](const std::function<bool()>& done, float seconds) {
        // The limit is counted in frames of game time. The condition is tested before each frame
        // and once more after the loop, so one met on the last frame still counts.
        for (int frame = 0; frame < static_cast<int>(seconds / kFrame) && !done(); ++frame) {
            stepFrames(1);
            // Game time moves with stepFrames alone; this short real pause gives the network
            // threads a chance to deliver a reply between frames.
            std::this_thread::sleep_for(std::chrono::microseconds(20));
        }
        return done();
    };
    // Declared outside the cycle so that tap, which captures it by reference, uses the game of the
    // current cycle.
    UISlotChiliBonusGame* game = nullptr;
    auto tap = [&game](const char* page, const char* name) {
        // The page is found first because the start page and the result page both hold a widget
        // named "Button".
        tapNode(engine::ui::Helper::seekWidgetByName(engine::ui::Helper::seekWidgetByName(game->getRoot(), page), name));
    };
    auto cycle = [&] {
        // Replies for one address are used in the order they were added: the tapped spin gets the
        // win, and the free spin that follows gets the ending.
        transport->replyTo(spinUrl, engine::network::ScriptedReply::answer(slottest::text(won)));
        transport->replyTo(MessageCenter::getApiBaseUrl() + "slot/pokegame",
                           engine::network::ScriptedReply::answer(
                               R"({"ERR_CODE":1,"action":1,"gift":10,"bet":100,"total_gift":10,"playerCoin":1001000})"));
        transport->replyTo(spinUrl, engine::network::ScriptedReply::answer(slottest::text(ended)));
        open();
        // Made anew after each release.
        game = dynamic_cast<UISlotChiliBonusGame*>(ui()->getController(EUITAG_CHILI_BONUS_GAME));
        tapNode(widget(machine, "btn_spin"));
        if (game != nullptr && run([game] { return game->isOpen() && game->getState() == UISlotChiliBonusGame::CHILI_STATE_START_PAGE; },
                20.0f)) {
            tap("Page_Start", "Button");
            tap("Page_01", "Panel_donckey");
            // Successes are counted, not asserted, so a race that does not finish still reaches
            // leave.
            races += run([&game] { return game->getState() == UISlotChiliBonusGame::CHILI_STATE_RESULT; }, 60.0f) ? 1 : 0;
            tap("Page_result", "Button");
        }
        UIBasicUnit* result = ui()->getController(EUITAG_CHILI_FREE_SPIN_RESULT);
        // The window's opening action has to end before its close button is tapped.
        if (run([result] { return result->isOpen() && !result->IsPlayingAction(); }, 30.0f)) {
            tapNode(engine::ui::Helper::seekWidgetByName(result->getMainNode(), "btn_closeui"));
            freeRounds += run([this] { return idle(machine); }, 20.0f) ? 1 : 0;
        }
        leave();
    };
    EXPECT_EQ(growthOver(10, cycle), 0);
    // One baseline cycle and ten measured ones. Without these two counts, cycles that never
    // reached the race or the free spin could also show no growth.
    EXPECT_EQ(races, 11);
    EXPECT_EQ(freeRounds, 11);
}

}  // namespace
