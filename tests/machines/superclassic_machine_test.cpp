// What the SuperClassic machine adds to the frame: the lever, the machine and cover lights, the
// dealer, scatter-only anticipation, its win display, its listener areas and the free-spin count it
// keeps when it closes.
#include <string>
#include <vector>

#include "engine/particles/particle_system.h"
#include "engine/ui/layout.h"
#include "engine/ui/timeline.h"
#include "machines/superclassic/ui_slot_superclassic.h"
#include "slot/ui_pay_table.h"
#include "tests/machines/machine_test_support.h"
#include "ui/fx/custom_sp_anim.h"

using namespace machinetest;
using engine::Vec2;
using engine::testing::advanceSeconds;
using engine::testing::kFrame;
using engine::testing::stepFrames;
using engine::testing::tapNode;

namespace {

// The controller tag is worked out from the machine id as the slot base plus the id, so the
// fixture needs no tag of its own; open() casts the controller found under it and asserts that it
// is this machine.
constexpr EUITAG kSuperClassicTag = static_cast<EUITAG>(EUITAG_SLOT_MACHINE_BASE + UISlotSuperClassic::kMachineId);
// Just below the 404..411 used by kPlainGrid, so a scatter is in a grid exactly where a test puts
// one.
constexpr int kScScatter = 403;

// Symbols 404..411 only: nothing pays, nothing anticipates.
const Grid kPlainGrid = {{404, 405, 406}, {407, 408, 409}, {410, 411, 404}, {405, 406, 407}, {408, 409, 410}};

// Drives the machine through its own widgets and plays the server itself. A test calls open()
// first, because the other helpers go through `machine`; it then starts a spin by tap, lever or
// auto-spin and hands the reply over through answer() or MachineTest::reply.
class SuperClassicMachine : public MachineTest {
protected:
    // Stores the jackpot record but does not open the machine, so a test can still change the
    // tables before its own open(), as the bonus test does with symbol 411.
    void SetUp() override {
        MachineTest::SetUp();
        TextureManager::initDictionaryByPath();  // the built-in symbol atlas
        SlotMachineInfo info;
        info.jackpot = 1000000;
        info.jackpotEnable = true;
        Player::getInstance()->setSlotMachineInfo(UISlotSuperClassic::kMachineId, info);
    }
    // The second stepped at the end also plays the dealer's first idle for that long, and the
    // dealer test takes it off its first wait. A failed assertion here leaves open() itself, not
    // the test that called it.
    void open() {
        machine = dynamic_cast<UISlotSuperClassic*>(ui()->getController(kSuperClassicTag));
        ASSERT_NE(machine, nullptr);
        ASSERT_TRUE(machine->openUI());
        // Past the enter animation, which holds auto-spin back.
        advanceSeconds(1.0f);
    }
    // Builds a body and sends nothing. It hides the base class's reply(machine, body), which is
    // why the calls that deliver an answer are written MachineTest::reply.
    static rapidjson::Document reply(const Grid& grid = kPlainGrid) { return chiliReply(grid); }
    engine::ui::Widget* w(const std::string& name) const { return widget(machine, name); }

    // The spin the machine asked for gets `body` 1.1 s later; frames until the reels rest.
    void answer(const rapidjson::Document& body) {
        // The spin need not have been asked for yet: after a lever pull or an auto-spin choice the
        // request may come some frames later. The limit of 600 frames makes a machine that never
        // asks fail at the assertion below instead of hanging the run.
        for (int frame = 0; frame < 600 && machine->getSlotButtonStatus() != SLOTBTN_WAIT_REPLY; ++frame) {
            stepFrames(1);
        }
        ASSERT_EQ(machine->getSlotButtonStatus(), SLOTBTN_WAIT_REPLY);
        advanceSeconds(1.1f);
        MachineTest::reply(machine, body);
        for (int frame = 0; frame < 900 && machine->isScrolling(); ++frame) {
            stepFrames(1);
        }
        ASSERT_FALSE(machine->isScrolling());
    }
    // Starts the spin by tapping the spin area. Where the lever or auto-spin has already started
    // it, call answer() alone, or the tap would act on a spin under way.
    void spinTo(const rapidjson::Document& body) {
        tapNode(w("layout_spin_listener"));
        answer(body);
    }

    // The lever dragged from rest to `ratio` of its travel in moves of a tenth (and the moves in
    // `path` after it), then released.
    void pullLever(float ratio, const std::vector<float>& path = {}) {
        engine::ui::Widget* grip = w("layout_spinbar_begin");
        const float begin = grip->getWorldPosition().y;
        const float end = w("layout_spinbar_end")->getWorldPosition().y;
        const float x = grip->getWorldPosition().x + 10.0f;
        // Maps a ratio linearly onto the track, 0 at the begin marker and 1 at the end marker.
        // With begin at y 500 and end at 300, ratio 0.4 gives 500 - 0.4 * 200 = 420; a ratio above
        // 1 lands past the end, which the overdrag test uses.
        auto at = [&](float r) { return Vec2(x, begin - r * (begin - end)); };
        engine::testing::touchBegin(Vec2(x, begin + 10.0f));
        std::vector<float> moves;
        // The added 0.01 keeps float rounding from losing the last tenth. Ratio 0.4 gives k =
        // 0..4, so five moves ending at 0.4, and ratio 0 still gives one move. For a ratio between
        // tenths such as 0.25 the loop ends at 0.2 and the check after it adds the 0.25.
        for (int k = 0; k <= static_cast<int>(ratio * 10.0f + 0.01f); ++k) {
            moves.push_back(k / 10.0f);
        }
        if (moves.back() < ratio) {
            moves.push_back(ratio);
        }
        moves.insert(moves.end(), path.begin(), path.end());
        for (float r : moves) {
            // One frame per move lets the lever take in the positions one by one; the step sounds
            // depend on that, since a single long jump does not sound the steps it passes.
            engine::testing::touchMove(at(r));
            stepFrames(1);
        }
        // No frame is stepped after the release, so leverTime() read straight after pullLever()
        // still gives the dragged position, before the lever starts back.
        engine::testing::touchEnd(at(moves.back()));
    }
    float leverTime() const { return machine->timeline("spin_bar")->getCurrentTime(); }
    // The lever's timeline time at each frame after the release, until it rests.
    std::vector<float> leverReturn() {
        // The first entry is the time after one frame of return, not the time at release. The loop
        // ends on an exact 0, so the return has to land on 0 and not just near it; a lever that
        // does not come to rest gives 60 entries with a last one other than 0.
        std::vector<float> times;
        for (int frame = 0; frame < 60; ++frame) {
            stepFrames(1);
            times.push_back(leverTime());
            if (times.back() == 0.0f) {
                break;
            }
        }
        return times;
    }
    std::string dealerPlays() const {
        for (const char* name : {"idle01", "idle02", "win01", "win02", "touch"}) {
            if (machine->getDealer()->isPlayingAnimation(name)) {
                return name;
            }
        }
        return "none";
    }
    int lightsOn() const {
        int on = 0;
        for (int reel = 1; reel <= 5; ++reel) {
            on += machine->isReelLightOn(reel) ? 1 : 0;
        }
        return on;
    }

    // Null until open(). The controller belongs to the UI, so the pointer must be dropped once the
    // unit is released, as the last test does.
    UISlotSuperClassic* machine = nullptr;
};

// The cases put the spin threshold somewhere above 0.4 and at or below 0.9 of the travel, while
// the end sound needs the full pull: 0.9 spins without it. All three run on one open machine, so a
// case that spins has to be answered back to idle before the next begins.
TEST_F(SuperClassicMachine, TheLeverSpinsOnlyWhenPulledPastMostOfItsTravel) {
    struct Case {
        float ratio;
        bool spins;
        int steps;  // effect 4003
        int ends;   // effect 4004
        float back; // timeline seconds per frame on the way back
    };
    const Case cases[] = {
        {0.4f, false, 2, 0, UISlotSuperClassic::kLeverReturn},
        {1.0f, true, 4, 1, UISlotSuperClassic::kLeverReturnAfterSpin},
        {0.9f, true, 4, 0, UISlotSuperClassic::kLeverReturnAfterSpin},
    };
    open();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ratio);
        clearSounds();
        const float total = machine->timeline("spin_bar")->getTotalTime();
        pullLever(c.ratio);
        EXPECT_FLOAT_EQ(leverTime(), total * c.ratio) << "the lever follows the drag";
        EXPECT_EQ(effectPlays(UISlotSuperClassic::kLeverStepEffect), c.steps);
        EXPECT_EQ(effectPlays(UISlotSuperClassic::kLeverEndEffect), c.ends);
        const std::vector<float> back = leverReturn();
        EXPECT_EQ(machine->getSlotButtonStatus(), c.spins ? SLOTBTN_WAIT_REPLY : SLOTBTN_IDLE);
        EXPECT_EQ(effectPlays(UISlotSuperClassic::kLeverPullEffect), c.spins ? 1 : 0);
        // Two entries are needed because back[1] is read below. The first difference runs from the
        // release point, the second between two frames; both must equal the same step, so the
        // lever returns at a constant speed that depends on whether the pull started a spin.
        ASSERT_GE(back.size(), 2u);
        EXPECT_NEAR(total * c.ratio - back[0], c.back, 1e-4f);
        EXPECT_NEAR(back[0] - back[1], c.back, 1e-4f);
        EXPECT_FALSE(machine->isLeverReturning());
        EXPECT_TRUE(w("layout_spinbar_begin")->isTouchEnabled()) << "at rest the grip takes touches again";
        if (c.spins) {
            answer(reply());
            EXPECT_EQ(machine->getSlotButtonStatus(), SLOTBTN_IDLE);
        }
    }
}

TEST_F(SuperClassicMachine, EveryRiseOverAStepSoundsAgainAndADragPastTheEndStaysOnTheTrack) {
    open();
    clearSounds();
    // The drag rises from below 0.2 to 0.25 three times, and each rise sounds the step, giving 3.
    // The last move jumps from 0.25 to 1.6 at once: it sounds the end but none of the steps
    // between, so the count stays at 3. The timeline stops at its total time although the ratio
    // reads 1.6.
    pullLever(0.0f, {0.25f, 0.15f, 0.25f, 0.15f, 0.25f, 1.6f});
    EXPECT_EQ(effectPlays(UISlotSuperClassic::kLeverStepEffect), 3);
    EXPECT_EQ(effectPlays(UISlotSuperClassic::kLeverEndEffect), 1);
    EXPECT_FLOAT_EQ(leverTime(), machine->timeline("spin_bar")->getTotalTime());
    EXPECT_FLOAT_EQ(machine->getLeverRatio(), 1.6f) << "the ratio itself is kept as it is";
}

TEST_F(SuperClassicMachine, ALeverPulledWhileTheMachineIsBusyJustReturns) {
    open();
    struct Busy {
        const char* what;
        void (*set)(UISlotSuperClassic*);
    };
    // Lambdas without captures convert to plain function pointers, so the table can hold them; the
    // machine is passed as an argument for the same reason.
    const Busy cases[] = {
        {"auto-spin", [](UISlotSuperClassic* m) { m->setAutoSpinStatus(AUTOSPIN_ON); }},
        {"free spins", [](UISlotSuperClassic* m) { m->setFreeSpinStatus(FREESPIN_ON); }},
        {"a result still showing", [](UISlotSuperClassic* m) { m->setSlotButtonStatus(SLOTBTN_RESULT); }},
    };
    for (const Busy& busy : cases) {
        SCOPED_TRACE(busy.what);
        busy.set(machine);
        // Nothing in the frame may start a spin by itself meanwhile.
        machine->setAutoCount(0);
        clearSounds();
        pullLever(1.0f);
        // This frame already belongs to the return, so back[0] below is the second frame of it.
        // That is why the speed is taken from back[0] - back[1] and not from the full travel.
        stepFrames(1);
        EXPECT_FALSE(w("layout_spinbar_begin")->isTouchEnabled()) << "no touches while it returns";
        const std::vector<float> back = leverReturn();
        EXPECT_EQ(effectPlays(UISlotSuperClassic::kLeverPullEffect), 0);
        EXPECT_FALSE(machine->isScrolling());
        EXPECT_FLOAT_EQ(back.back(), 0.0f);
        // Even a full pull comes back at the ordinary speed here, because the faster or slower
        // after-spin speed goes with a spin that really started.
        EXPECT_NEAR(back[0] - back[1], UISlotSuperClassic::kLeverReturn, 1e-4f);
        EXPECT_TRUE(w("layout_spinbar_begin")->isTouchEnabled());
        EXPECT_FLOAT_EQ(machine->getLeverRatio(), 0.0f);
        // All three states are put back whichever one the case changed, so the next case starts
        // from an idle machine with just its own reason to be busy.
        machine->setAutoSpinStatus(AUTOSPIN_OFF);
        machine->setFreeSpinStatus(FREESPIN_OFF);
        machine->setSlotButtonStatus(SLOTBTN_IDLE);
    }
}

TEST_F(SuperClassicMachine, CoverLightsComeOnReelByReelAndGoOffWithTheNextSpin) {
    open();
    tapNode(w("layout_spin_listener"));
    stepFrames(1);
    EXPECT_TRUE(machine->timeline("spining_light")->isPlaying());
    EXPECT_FALSE(w("layout_arrow")->isVisible()) << "the hint arrow goes with the first spin";
    advanceSeconds(1.1f);
    MachineTest::reply(machine, reply());
    // Lit reels are always the stopped ones on the left, and every reel lights up in turn.
    std::vector<int> seen;
    for (int frame = 0; frame < 900 && machine->isScrolling(); ++frame) {
        stepFrames(1);
        const int on = lightsOn();
        for (int reel = 1; reel <= 5; ++reel) {
            // With `on` reels lit, exactly reels 1 to `on` must be the lit ones: for 2 that is
            // reels 1 and 2. A gap, such as reels 1 and 3, would give the same count and fail
            // here.
            ASSERT_EQ(machine->isReelLightOn(reel), reel <= on) << "frame " << frame;
        }
        if (seen.empty() || seen.back() != on) {
            seen.push_back(on);
        }
    }
    // The count is read after each frame step, so the frame in which the last reel rests is still
    // recorded. Two reels lighting in the same frame would skip a number and fail the comparison.
    EXPECT_EQ(seen, (std::vector<int>{0, 1, 2, 3, 4, 5}));
    // No win: the result show ends at once, back to the normal light.
    EXPECT_FALSE(machine->timeline("spining_light")->isPlaying());
    EXPECT_TRUE(machine->timeline("normal_light")->isPlaying());
    tapNode(w("layout_spin_listener"));
    EXPECT_EQ(lightsOn(), 0);
    // Out-of-range reels are ignored.
    machine->setReelLight(0, true);
    machine->setReelLight(6, true);
    EXPECT_EQ(lightsOn(), 0);
}

TEST_F(SuperClassicMachine, TheDealerIdlesInTwoLoopsAnswersATouchAndCelebratesWins) {
    open();
    ASSERT_NE(machine->getDealer(), nullptr);
    const float idle1 = machine->getDealer()->getDuration("idle01");
    const float idle2 = machine->getDealer()->getDuration("idle02");
    // Four loops of the first idle (a second already played when the machine opened) turn the
    // wish to the second, queued at the next completion: it follows the loop after that.
    advanceSeconds(4 * idle1 - 1.0f - 0.05f);
    EXPECT_EQ(machine->getWishedAnim(), "idle01");
    advanceSeconds(0.1f);
    EXPECT_EQ(machine->getWishedAnim(), "idle02");
    // With D the length of the first idle, the clock now stands at 4D + 0.05, and this wait takes
    // it to 6D - 0.05. The wish changed at 4D, the change was queued at 5D and shows at 6D, so the
    // checks sit 0.05 s before and after it and frame rounding cannot decide them.
    advanceSeconds(2 * idle1 - 0.1f);
    EXPECT_EQ(dealerPlays(), "idle01");
    advanceSeconds(0.1f);
    EXPECT_EQ(dealerPlays(), "idle02");
    // One loop of it, and the first is queued again.
    advanceSeconds(idle2);
    EXPECT_EQ(machine->getWishedAnim(), "idle01");
    // The way back takes one loop from the changed wish to the changed animation, where the way
    // out took two.
    advanceSeconds(idle2);
    EXPECT_EQ(dealerPlays(), "idle01");

    clearSounds();
    tapNode(w("layout_sceneobj_listener"));
    EXPECT_EQ(dealerPlays(), "touch") << "at once";
    EXPECT_EQ(effectPlays(UISlotSuperClassic::kDealerTouchEffect), 1);
    advanceSeconds(machine->getDealer()->getDuration("touch") + 0.1f);
    EXPECT_EQ(dealerPlays(), "idle01");

    // A winning spin: the wish turns to a win animation, which keeps looping until the show is
    // taken down, and the winning light plays.
    rapidjson::Document body = reply();
    slottest::set(body, "/left_line", middleLine(404, 3).c_str());
    slottest::set(body, "/win/win_coin", "1500");
    spinTo(body);
    stepFrames(2);
    EXPECT_TRUE(machine->getWishedAnim() == "win01" || machine->getWishedAnim() == "win02");
    EXPECT_TRUE(machine->timeline("winning_light")->isPlaying());
    // A new wish does not cut the running loop short, unlike a touch. The wait covers the rest of
    // the current idle and one more loop that may already be queued.
    advanceSeconds(2 * idle1 + 0.1f);
    const std::string win = dealerPlays();
    EXPECT_TRUE(win == "win01" || win == "win02") << win;
    advanceSeconds(3.0f);
    EXPECT_EQ(dealerPlays(), win);
    machine->stopPerformSpinResult();
    EXPECT_EQ(machine->getWishedAnim(), "idle01");
    EXPECT_TRUE(machine->timeline("normal_light")->isPlaying());
    // Taking the show down changes the wish at once, but the win animation still plays out, so two
    // of its loops are allowed before the idle is expected.
    advanceSeconds(2 * machine->getDealer()->getDuration(win) + 0.1f);
    EXPECT_EQ(dealerPlays(), "idle01");
}

TEST_F(SuperClassicMachine, OnlyScattersAnticipateAndTheirParticlesGoAtOnce) {
    open();
    clearSounds();
    // Scatters on reels 1 and 2: reel 3 could still bring the third and waits; it brings none, so
    // (scatters counting from the left) the waiting ends there.
    Grid grid = kPlainGrid;
    grid[0][1] = kScScatter;
    grid[1][0] = kScScatter;
    tapNode(w("layout_spin_listener"));
    advanceSeconds(1.1f);
    MachineTest::reply(machine, reply(grid));
    std::size_t most = 0;
    bool removedAtOnce = true;
    bool reel3Marked = false;
    for (int frame = 0; frame < 900 && machine->isScrolling(); ++frame) {
        const std::size_t before = machine->getExpectHolder(1)->getChildrenCount();
        stepFrames(1);
        const std::size_t after = machine->getExpectHolder(1)->getChildrenCount();
        most = std::max(most, after);
        // Between two frames the count may stay, drop to 0 or start from 0. A drop from 8 to 5
        // would mean particles leaving one at a time and clears the flag for good.
        removedAtOnce = removedAtOnce && (after == before || after == 0 || before == 0);
        reel3Marked = reel3Marked || machine->getExpectHolder(3)->getChildrenCount() > 0;
    }
    EXPECT_EQ(most, 8u) << "the frame of balls and stars round a reel with a scatter";
    EXPECT_TRUE(removedAtOnce) << "no fading out";
    EXPECT_FALSE(reel3Marked);
    for (int reel = 1; reel <= 5; ++reel) {
        EXPECT_EQ(machine->getExpectHolder(reel)->getChildrenCount(), 0u) << reel;
    }
    EXPECT_EQ(effectPlays(UILineSlotMachine::kExpectBackgroundEffect), 2) << "once for each marked reel";
    EXPECT_EQ(effectPlays(UILineSlotMachine::kAnticipationEffect), 1) << "reel 3 waited";
    // Out-of-range reels are ignored.
    machine->performExpectBG(0, EXPECT_SCATTER);
    // No expectation follows; what counts is that calls just outside reels 1 to 5 return normally.
    machine->performExpectBG(6, EXPECT_SCATTER);
}

TEST_F(SuperClassicMachine, AWinCountsUpAndPulsesWithoutCoinsAndNoWinLeavesTheLabels) {
    open();
    // A spin without a win comes first, while the labels are still untouched: after a win they
    // would hold old text and prove nothing.
    spinTo(reply());
    stepFrames(2);
    auto* pulse = dynamic_cast<engine::ui::TextBMFont*>(w("bmf_winmoney_anim"));
    ASSERT_NE(pulse, nullptr);
    EXPECT_EQ(textOf(w("bmf_win_num")), "");
    EXPECT_EQ(pulse->getOpacity(), 0);
    EXPECT_EQ(pulse->getNumberOfRunningActions(), 0u);

    rapidjson::Document body = reply();
    slottest::set(body, "/left_line", middleLine(404, 3).c_str());
    slottest::set(body, "/win/win_coin", "1500");
    spinTo(body);
    advanceSeconds(0.5f);
    EXPECT_EQ(pulse->getOpacity(), 255);
    // The checks are timed from the reels' rest: the pulse is visible at 0.5 s, the count has
    // reached its final value by 1.1 s, and at 3.1 s the pulse has faded out and is back at scale
    // 1.
    advanceSeconds(0.6f);
    EXPECT_EQ(textOf(w("bmf_win_num")), "1,500");
    EXPECT_EQ(pulse->getString(), "$1,500");
    advanceSeconds(2.0f);
    EXPECT_FLOAT_EQ(pulse->getScale(), 1.0f);
    EXPECT_EQ(pulse->getOpacity(), 0) << "gone after the pulse, a second's wait and the fade";
    EXPECT_EQ(w("layout_dummy_winmoney_particle")->getChildrenCount(), 0u) << "no coin burst";
}

TEST_F(SuperClassicMachine, TheSpinAreaAndItsTwoVisualsFollowTheButtonTable) {
    open();
    struct Row {
        int freeSpin, autoSpin, status;
        bool area, spinShown, stopShown, others;
    };
    // The same status reads differently by mode: while waiting for the reply, a plain spin shows a
    // disabled spin button, auto-spin an enabled stop button and free spins a disabled stop
    // button. Each row shows exactly one of the two visuals, so the check below can pick the
    // visible one from spinShown alone.
    const Row rows[] = {
        {FREESPIN_OFF, AUTOSPIN_OFF, SLOTBTN_IDLE, true, true, false, true},
        {FREESPIN_OFF, AUTOSPIN_OFF, SLOTBTN_SPINNING, true, false, true, false},
        {FREESPIN_OFF, AUTOSPIN_OFF, SLOTBTN_STOPPING, false, false, true, false},
        {FREESPIN_OFF, AUTOSPIN_OFF, SLOTBTN_WAIT_REPLY, false, true, false, false},
        {FREESPIN_OFF, AUTOSPIN_OFF, SLOTBTN_RESULT, false, true, false, false},
        {FREESPIN_OFF, AUTOSPIN_ON, SLOTBTN_WAIT_REPLY, true, false, true, false},
        {FREESPIN_ON, AUTOSPIN_ON, SLOTBTN_SPINNING, true, false, true, false},
        {FREESPIN_ON, AUTOSPIN_ON, SLOTBTN_IDLE, false, false, true, false},
        {FREESPIN_ON, AUTOSPIN_ON, SLOTBTN_WAIT_REPLY, false, false, true, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.freeSpin << "/" << row.autoSpin << "/" << row.status);
        machine->setAutoSpinStatus(AUTOSPIN_OFF);
        machine->setFreeSpinStatus(FREESPIN_OFF);
        // The status is set with both modes off and the modes follow, so for rows with a mode on,
        // the controls must also come out right when a mode changes after the status.
        machine->setSlotButtonStatus(row.status);
        machine->setFreeSpinStatus(row.freeSpin);
        machine->setAutoSpinStatus(row.autoSpin);
        EXPECT_EQ(w("layout_spin_listener")->isEnabled(), row.area);
        EXPECT_EQ(w("btn_spin")->isVisible(), row.spinShown);
        EXPECT_EQ(w("btn_stop")->isVisible(), row.stopShown);
        EXPECT_EQ(w(row.spinShown ? "btn_spin" : "btn_stop")->isEnabled(), row.area);
        for (const char* area : {"layout_auto_listener", "layout_maxbet_listener", "layout_bet_listener"}) {
            EXPECT_EQ(w(area)->isEnabled(), row.others) << area;
        }
        EXPECT_TRUE(w("layout_paytable_listener")->isEnabled());
    }
}

TEST_F(SuperClassicMachine, TheListenerAreasPressTheirButtonsAndToggleTheirLists) {
    open();
    // The bet label sinks while the bet area is held, and the button under it lights up.
    const Vec2 home = w("bmf_currentbet_num")->getPosition();
    const Vec2 bet = w("layout_bet_listener")->getWorldPosition() + Vec2(10, 10);
    engine::testing::touchBegin(bet);
    EXPECT_FLOAT_EQ(w("bmf_currentbet_num")->getPosition().y, home.y - UISlotSuperClassic::kBetLabelPressDrop);
    EXPECT_TRUE(w("btn_bet")->isHighlighted());
    engine::testing::touchMove(Vec2(5, 745));
    EXPECT_FLOAT_EQ(w("bmf_currentbet_num")->getPosition().y, home.y) << "back when the touch leaves the area";
    // A cancel instead of a release, so that the press effects are tested without a tap opening
    // the bet list.
    engine::testing::touchCancel(Vec2(5, 745));
    EXPECT_FALSE(w("btn_bet")->isHighlighted());
    EXPECT_FALSE(shown(machine, "layout_dropdown_bet"));
    EXPECT_FLOAT_EQ(w("bmf_currentbet_num")->getRotationX3D(), -50.0f);
    EXPECT_FLOAT_EQ(w("bmf_autocount")->getRotationX3D(), -50.0f);

    tapNode(w("layout_auto_listener"));
    stepFrames(15);
    EXPECT_TRUE(shown(machine, "layout_dropdown_auto"));
    tapNode(w("layout_auto_listener"));
    stepFrames(15);
    EXPECT_FALSE(shown(machine, "layout_dropdown_auto")) << "the auto area toggles its list";
    // Opened once more so that the bet tap below has an open auto list to close.
    tapNode(w("layout_auto_listener"));
    stepFrames(15);
    tapNode(w("layout_bet_listener"));
    stepFrames(15);
    EXPECT_FALSE(shown(machine, "layout_dropdown_auto"));
    EXPECT_TRUE(shown(machine, "layout_dropdown_bet")) << "the bet area closes the auto list and opens its own";
    EXPECT_EQ(textOf(w("bmf_currentbet_num")), "10,000") << "the last fixed bet the level allows, grouped";
}

TEST_F(SuperClassicMachine, AutoSpinMovesOnAtTheNextWholeSecond) {
    open();
    tapNode(w("layout_auto_listener"));
    stepFrames(15);
    // Searched within the auto list, so a widget of the same name elsewhere in the machine cannot
    // be picked.
    tapNode(engine::ui::Helper::seekWidgetByName(w("layout_dropdown_auto"), "btn_autonum_1"));
    EXPECT_EQ(machine->getAutoCount(), 10);
    EXPECT_TRUE(w("layout_auto_disable")->isVisible());
    EXPECT_FALSE(w("btn_auto")->isVisible()) << "hidden under the count";
    // No tap is needed: choosing a count starts the first spin, and answer() waits for its
    // request.
    answer(reply());
    // Idle now: the next spin waits for the per-second tick.
    ASSERT_EQ(machine->getSlotButtonStatus(), SLOTBTN_IDLE);
    float waited = 0.0f;
    while (waited < 2.0f && machine->getSlotButtonStatus() == SLOTBTN_IDLE) {
        stepFrames(1);
        waited += kFrame;
    }
    EXPECT_EQ(machine->getSlotButtonStatus(), SLOTBTN_WAIT_REPLY);
    EXPECT_GT(waited, 2 * kFrame) << "not on the next frame";
    EXPECT_LE(waited, 1.0f + kFrame);
    EXPECT_EQ(machine->getAutoCount(), 9);
}

TEST_F(SuperClassicMachine, ClosingKeepsTheFreeSpinsOwedInTheMachineRecord) {
    open();
    rapidjson::Document body = reply();
    slottest::set(body, "/free_spin/action", "0");
    slottest::set(body, "/free_spin/remain_count", "10");
    slottest::set(body, "/free_spin/total_count", "10");
    spinTo(body);
    EXPECT_EQ(machine->getFreeSpinStatus(), FREESPIN_ON);
    machine->closeUI();
    stepFrames(2);
    EXPECT_EQ(Player::getInstance()->getSlotMachineInfo(UISlotSuperClassic::kMachineId).freeSpins, 10);
    // The first spin hid the arrow; closing brings it back for the next visit. The widget can
    // still be read here because closing does not release the unit.
    EXPECT_TRUE(w("layout_arrow")->isVisible());
}

TEST_F(SuperClassicMachine, AReelThatCouldOnlyCompleteABonusDoesNotWait) {
    // Symbol 411 made a bonus symbol of three (its pay row starts at three): two of them from the
    // left would make a line machine wait on reel 3; this one waits for scatters only.
    ExternalTable<SymbolInfoData>::getInstance()->_records[411].Type = SymbolInfoData::Bonus;
    open();
    // Confirms that the changed row reached the machine; without a bonus symbol the test would
    // pass without testing anything.
    ASSERT_EQ(machine->getBonusId(), 411);
    // The seconds from the reply until the reels rest, and whether a reel got particles.
    auto stopOn = [this](const Grid& grid, bool& marked) {
        tapNode(w("layout_spin_listener"));
        advanceSeconds(1.1f);
        MachineTest::reply(machine, reply(grid));
        float seconds = 0.0f;
        for (int frame = 0; frame < 900 && machine->isScrolling(); ++frame) {
            stepFrames(1);
            seconds += kFrame;
            for (int reel = 1; reel <= 5; ++reel) {
                marked = marked || machine->getExpectHolder(reel)->getChildrenCount() > 0;
            }
        }
        return seconds;
    };
    // One flag serves both spins and is not reset between them, so the later check covers the
    // plain spin as well.
    bool marked = false;
    const float plain = stopOn(kPlainGrid, marked);
    clearSounds();
    Grid grid = kPlainGrid;
    grid[0][0] = 411;
    grid[1][2] = 411;
    // The plain grid has a 411 on reel 3, which would complete three from the left. Replacing the
    // column leaves bonus symbols on reels 1 and 2 only, the case in which reel 3 might be waited
    // for.
    grid[2] = {404, 405, 406};
    EXPECT_NEAR(stopOn(grid, marked), plain, 1.5f * kFrame) << "no reel waits";
    EXPECT_FALSE(marked);
    EXPECT_EQ(effectPlays(UILineSlotMachine::kAnticipationEffect), 0);
    EXPECT_EQ(effectPlays(UILineSlotMachine::kExpectBackgroundEffect), 0);
}

TEST_F(SuperClassicMachine, ThePayTableAreaOpensTheGenericPayTableWithItsThreeSpecialSymbols) {
    open();
    tapNode(w("layout_paytable_listener"));
    auto* payTable = dynamic_cast<UIPayTable*>(ui()->findUnit(EUITAG_SUPERCLASSIC_PAYTABLE));
    ASSERT_NE(payTable, nullptr);
    EXPECT_TRUE(payTable->isOpen());
    EXPECT_EQ(payTable->getMachineId(), UISlotSuperClassic::kMachineId);
    advanceSeconds(0.8f);
    // Page 1: the jackpot, the scatter and the wild, in that order.
    const char* const pictures[] = {"super_sym_st_jp.png", "super_sym_st_scatter.png", "super_sym_st_wild.png"};
    for (int panel = 1; panel <= 3; ++panel) {
        auto* shown = dynamic_cast<engine::ui::Layout*>(engine::ui::Helper::seekWidgetByPath(
            payTable->getMainNode(), "Page_01/Panel_0" + std::to_string(panel)));
        ASSERT_NE(shown, nullptr) << panel;
        EXPECT_EQ(shown->getBackGroundImageFile(), pictures[panel - 1]);
    }
}

#ifdef CASINO_DEVELOPER_TOOLS
TEST_F(SuperClassicMachine, AnAssignedGridSpinsTheReelsButLeavesTheWinAndTheStatus) {
    open();
    rapidjson::Document body = reply();
    slottest::set(body, "/left_line", middleLine(404, 3).c_str());
    slottest::set(body, "/win/win_coin", "1500");
    spinTo(body);
    advanceSeconds(1.5f);
    ASSERT_EQ(textOf(w("bmf_win_num")), "1,500");
    tapNode(w("layout_auto_listener"));
    stepFrames(15);
    ASSERT_TRUE(shown(machine, "layout_dropdown_auto"));
    // The assigned reply carries no win, so the 1,500 still shown afterwards can only be left from
    // the spin before.
    machine->onDispatchResponse("20", slottest::text(reply()));
    EXPECT_EQ(textOf(w("bmf_win_num")), "1,500");
    EXPECT_TRUE(machine->isScrolling());
    // The reply came with the reels' start: the first reel still runs out the minimum spin time.
    advanceSeconds(0.9f);
    EXPECT_EQ(machine->getReels().front()->spinState, UIReelBase::Endless);
    EXPECT_FALSE(shown(machine, "layout_dropdown_auto")) << "the lists close";
    for (int frame = 0; frame < 900 && machine->isScrolling(); ++frame) {
        stepFrames(1);
    }
    EXPECT_FALSE(machine->isScrolling());
}
#endif

// Entering, spinning and leaving again and again leaves nothing behind once the unit is released.
TEST_F(SuperClassicMachine, EnterSpinLeaveCyclesKeepTheLiveObjectsFlat) {
    // The helper takes a callback that opens the machine and returns it as the base type, the
    // widget that starts a spin, the reply text and the number of cycles.
    const auto [gained, spins] = enterSpinLeaveCycles(
        [this] {
            open();
            return static_cast<UILineSlotMachine*>(machine);
        },
        "layout_spin_listener", slottest::text(reply()), 300);
    // The unit has been released by now, so the pointer left by the last open() must not be used
    // again.
    machine = nullptr;
    // Checked along with the gain because a flat object count says nothing if the spins did not
    // take place; the helper reports one spin more than the 300 asked for.
    EXPECT_EQ(spins, 301);
    EXPECT_EQ(gained, 0);
}

}  // namespace
