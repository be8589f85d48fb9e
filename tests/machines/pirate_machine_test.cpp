// What the Pirate machine adds to the frame: the wheel under the spin control, the parrot, the
// boats of free spins, the separators, its expectation particles, the enter animation and the
// first-run tutorial.
#include <string>
#include <vector>

#include "engine/base/random.h"
#include "engine/particles/particle_system.h"
#include "engine/renderer/gl_program.h"
#include "engine/renderer/gl_program_state.h"
#include "engine/spine/skeleton_animation.h"
#include "engine/ui/timeline.h"
#include "slot/ui_pay_table.h"
#include "tests/machines/pirate_test_support.h"
#include "ui/fx/custom_sp_anim.h"
#include "ui/tutorial/ui_tutorial_controller.h"

using namespace piratetest;
using engine::testing::advanceSeconds;
using engine::testing::stepFrames;
using engine::testing::tapNode;

namespace {

// Drives the machine with taps and scripted spin replies, then reads back its animations, colours,
// particles and touch states. open() has to come first, because `machine` is null until then and
// the other helpers go through it. spinTo carries one spin from its start to the stopped reels,
// with bodies built on quietReply and changed by freeSpinReply or winReply. A spin that is already
// under way, or that free spins start by themselves, is answered with `tap` set to false. The
// windows that open around free spins hold the machine up until closeWhenOpen taps them away.
class PirateMachine : public PirateTest {
protected:
    void open() {
        machine = openPirate();
        ASSERT_NE(machine, nullptr);
    }
    engine::ui::Widget* widget(const std::string& name) const { return machine->findWidget(name); }

    // One spin answered with `body` through the request queue: a tap on the spin control when asked
    // (else the spin auto-spin starts), then frames until the reels have stopped.
    void spinTo(const rapidjson::Document& body, bool tap = true) {
        if (tap) {
            tapNode(widget("layout_spin_listener"));
        }
        // The limit is wide because a spin that was not tapped here may start only after the
        // machine's own pause.
        ASSERT_TRUE(
            stepUntil([this] { return machine->getSlotButtonStatus() == SLOTBTN_WAIT_REPLY; }, 10.0f));
        ASSERT_TRUE(answerHeld(
            slottest::text(body),
            [this] {
                // Stopped reels alone do not count as the end; the status must have moved on too,
                // and either of the two resting states will do.
                const int status = machine->getSlotButtonStatus();
                return !machine->isScrolling() && (status == SLOTBTN_IDLE || status == SLOTBTN_RESULT);
            },
            10.0f));
    }
    // Frames until the window opens, then the player's touch that closes it.
    static void closeWhenOpen(EUITAG tag, const char* closer) {
        // The machine opens the window in its own time after a spin, so frames run for up to 15
        // seconds before the tap. `closer` names the widget inside the window that takes it.
        UIBasicUnit* window = ui()->getController(tag);
        ASSERT_NE(window, nullptr);
        ASSERT_TRUE(stepUntil([window] { return window->isOpen(); }, 15.0f)) << tag;
        tapNode(engine::ui::Helper::seekWidgetByName(window->getMainNode(), closer));
    }
    // Gives the first name in the list that is playing, so a failed comparison prints an animation
    // name instead of true or false. An animation that is not in the list also reads as "none".
    static std::string plays(const CustomSpAnim* anim, std::initializer_list<const char*> names) {
        for (const char* name : names) {
            if (anim->isPlayingAnimation(name)) {
                return name;
            }
        }
        return "none";
    }
    std::string parrot() const {
        return plays(machine->getParrot(), {"idle", "win01_in", "win01_loop", "win01_out", "win02_in",
                                            "win02_loop", "win02_out", "touch"});
    }
    std::string boat(int index) const { return plays(machine->getBoat(index), {"in", "loop", "out"}); }
    // Program states are shared by shader name, so comparing the pointers is enough to tell which
    // shader the wheel uses.
    bool wheelGrey() const {
        return machine->getWheel()->getGLProgramState() ==
               engine::GLProgramState::getOrCreateWithGLProgramName(kShaderGrayScale);
    }
    // Asked separately and not as the opposite of grey, so a wheel left with some third shader
    // fails both checks.
    bool wheelInColour() const {
        return machine->getWheel()->getGLProgramState() ==
               engine::GLProgramState::getOrCreateWithGLProgramName(
                   engine::GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR);
    }
    engine::Color3B separators() const { return widget("layout_separators")->getColor(); }
    // The tests use action 0 for the spin that wins the free spins, 1 for one played during them
    // and 2 for the last. The total stays at 10, so the first free spin is action 1 with 9
    // remaining.
    static rapidjson::Document freeSpinReply(int action, int remain) {
        rapidjson::Document body = quietReply();
        slottest::set(body, "/free_spin/action", std::to_string(action).c_str());
        slottest::set(body, "/free_spin/remain_count", std::to_string(remain).c_str());
        slottest::set(body, "/free_spin/total_count", "10");
        return body;
    }
    // A winning line of three on the middle row, paying `times` total bets (a fraction allowed).
    rapidjson::Document winReply(double times, rapidjson::Document body) const {
        slottest::set(body, "/left_line", machinetest::middleLine(1, 3).c_str());
        // The win is cut to whole coins: 1.5 times a total bet of 25 is 37. `body` is taken by
        // value because a rapidjson document can be moved but not copied, so callers hand in a
        // fresh one.
        const auto win = static_cast<uint64_t>(times * machine->getTotalBet());
        slottest::set(body, "/win/win_coin", std::to_string(win).c_str());
        return body;
    }

    UISlotPirate* machine = nullptr;
};

// The wheel's colour and the touch area must agree in each case. With both modes off it is grey in
// statuses 1, 3 and 4; in free spins it is grey in all but 2; with auto spin alone those same 1, 3
// and 4 keep their colour, since the player can still touch the control.
TEST_F(PirateMachine, TheWheelTurnsGreyWheneverTheSpinControlTakesNoTouch) {
    open();
    struct Case {
        int freeSpin;
        int autoSpin;
        int status;
        bool grey;
    };
    const Case cases[] = {
        {FREESPIN_OFF, AUTOSPIN_OFF, 0, false}, {FREESPIN_OFF, AUTOSPIN_OFF, 1, true},
        {FREESPIN_OFF, AUTOSPIN_OFF, 2, false}, {FREESPIN_OFF, AUTOSPIN_OFF, 3, true},
        {FREESPIN_OFF, AUTOSPIN_OFF, 4, true},  {FREESPIN_ON, AUTOSPIN_ON, 0, true},
        {FREESPIN_ON, AUTOSPIN_ON, 1, true},    {FREESPIN_ON, AUTOSPIN_ON, 2, false},
        {FREESPIN_ON, AUTOSPIN_ON, 3, true},    {FREESPIN_ON, AUTOSPIN_ON, 4, true},
        {FREESPIN_OFF, AUTOSPIN_ON, 1, false},  {FREESPIN_OFF, AUTOSPIN_ON, 3, false},
        {FREESPIN_OFF, AUTOSPIN_ON, 4, false},
    };
    for (const Case& c : cases) {
        // Both modes are switched off first so that no case inherits them from the one before.
        machine->setFreeSpinStatus(FREESPIN_OFF);
        machine->setAutoSpinStatus(AUTOSPIN_OFF);
        machine->setFreeSpinStatus(c.freeSpin);
        machine->setSlotButtonStatus(c.status);
        // Auto spin is set last on purpose of the check: with free spins off and status 1 the
        // wheel has just turned grey, and this call alone has to bring its colour back.
        machine->setAutoSpinStatus(c.autoSpin);
        const std::string what = "free " + std::to_string(c.freeSpin) + " auto " +
                                 std::to_string(c.autoSpin) + " status " + std::to_string(c.status);
        EXPECT_EQ(wheelGrey(), c.grey) << what;
        EXPECT_EQ(wheelInColour(), !c.grey) << what;
        EXPECT_EQ(widget("layout_spin_listener")->isEnabled(), !c.grey) << what;
    }
}

TEST_F(PirateMachine, ThePressedWheelGrowsAndTheSpinTurnsIt) {
    open();
    const engine::Vec2 at = engine::testing::worldCenterOf(widget("layout_spin_listener"));
    // Press and release are sent apart, because the grown size exists only while the finger is
    // down. The touch area keeps its own scale, and the wheel and the caption grow in its place.
    engine::testing::touchBegin(at);
    EXPECT_FLOAT_EQ(machine->getWheel()->getScale(), CaptionedSpinButton::kPressedScale);
    EXPECT_FLOAT_EQ(widget("layout_spin_listener")->getScale(), 1.0f) << "the area itself keeps its size";
    EXPECT_FLOAT_EQ(widget("img_spintext")->getScale(), CaptionedSpinButton::kPressedScale);
    engine::testing::touchEnd(at);
    EXPECT_FLOAT_EQ(machine->getWheel()->getScale(), 1.0f);
    // The release itself starts the spin; no frame is run before this check.
    EXPECT_EQ(machine->getSlotButtonStatus(), SLOTBTN_WAIT_REPLY);
    EXPECT_EQ(machine->getWheel()->getCurrent()->getAnimationName(), UISlotPirate::kWheelSpin);
    // One animation is queued behind the turn, so the wheel has something to go on to when the
    // spin animation ends.
    ASSERT_EQ(machine->getWheel()->getQueuedCount(), 1u);
}

// One long run in which each spin starts from what the last one left: two wins, the spin that
// brings free spins, a win during them and their end. The order of the steps cannot be changed
// without changing the expected animations.
TEST_F(PirateMachine, TheParrotCheersWinsAndTheBoatsSwapPlacesForFreeSpins) {
    open();
    EXPECT_EQ(parrot(), "idle");
    EXPECT_FALSE(machine->getBoat(2)->isVisible());
    EXPECT_EQ(boat(1), "loop");

    // Twice the total bet: the big cheer, while the separators darken under the lines.
    spinTo(winReply(2.0, quietReply()));
    // The reels have only just stopped; a few frames let the machine show the win and the parrot
    // react.
    stepFrames(3);
    EXPECT_EQ(parrot(), "win02_in");
    // The darkening is a fade, so the full grey of 100 is read only after it has had time to
    // finish.
    advanceSeconds(0.3f);
    EXPECT_EQ(separators(), engine::Color3B(100, 100, 100));
    // Below it: the small cheer or the big one, drawn.
    engine::random::seed(11);
    // At 1.5 times the bet the cheer is drawn at random, so both are accepted here and again when
    // the parrot leaves it.
    spinTo(winReply(1.5, quietReply()));
    stepFrames(3);
    EXPECT_TRUE(parrot() == "win01_in" || parrot() == "win02_in") << parrot();
    advanceSeconds(1.0f);
    // The next spin takes the lines down: separators white, the parrot back to rest.
    tapNode(widget("layout_spin_listener"));
    EXPECT_TRUE(parrot() == "win01_out" || parrot() == "win02_out") << parrot();
    // No tap here, as the one above has already started this spin; spinTo only answers it.
    spinTo(freeSpinReply(0, 10), false);
    EXPECT_EQ(separators(), engine::Color3B(255, 255, 255));

    // Free spins start when their window closes: the second boat sails in, the first out.
    clearSounds();
    closeWhenOpen(EUITAG_PIRATE_FREE_SPIN_START, "layout_listener_closeui");
    // The swap is checked right after the tap that closes the window, since it belongs to the
    // closing and not to the spin that won the free spins.
    EXPECT_TRUE(machine->getBoat(2)->isVisible());
    EXPECT_EQ(boat(2), "in");
    EXPECT_EQ(boat(1), "out");
    EXPECT_EQ(effectPlays(UISlotPirate::kFreeSpinStartEffect), 1);

    // A win during free spins cheers too.
    spinTo(winReply(3.0, freeSpinReply(1, 9)), false);
    stepFrames(3);
    EXPECT_EQ(parrot(), "win02_in");

    // The end: once the result window closes the second boat sails out and goes, the first comes back.
    spinTo(freeSpinReply(2, 0), false);
    closeWhenOpen(EUITAG_PIRATE_FREE_SPIN_RESULT, "btn_closeui");
    stepFrames(2);
    EXPECT_EQ(boat(2), "out");
    EXPECT_EQ(boat(1), "in");
    // Brackets the end of the "out" animation. If it lasts 2.0 seconds, the boat must still be
    // visible at about 1.8 and be hidden by about 2.1.
    advanceSeconds(machine->getBoat(2)->getDuration("out") - 0.2f);
    EXPECT_TRUE(machine->getBoat(2)->isVisible());
    advanceSeconds(0.3f);
    EXPECT_FALSE(machine->getBoat(2)->isVisible());
}

TEST_F(PirateMachine, OpeningWithFreeSpinsOwedShowsTheSecondBoatSailingIn) {
    // Changes a copy of the stored info, which keeps its other fields, and puts it back before the
    // machine is opened, because the opening reads the free spins owed. The boats must then stand
    // as they do after the start window, with no window and no spin in between.
    SlotMachineInfo info = Player::getInstance()->getSlotMachineInfo(UISlotPirate::kMachineId);
    info.freeSpins = 4;
    Player::getInstance()->setSlotMachineInfo(UISlotPirate::kMachineId, info);
    open();
    EXPECT_EQ(machine->getFreeSpinStatus(), FREESPIN_ON);
    EXPECT_TRUE(machine->getBoat(2)->isVisible());
    EXPECT_EQ(boat(2), "in");
    EXPECT_EQ(boat(1), "out");
}

TEST_F(PirateMachine, AutoSpinWaitsForTheEnterAnimation) {
    Player::getInstance()->_stopSuddenly = true;  // the result comes within a few frames
    open();
    // Lets the first entrance finish, so that only the replay started below can hold the auto spin
    // back.
    advanceSeconds(0.5f + machine->getEnterSceneAnimTime());
    // The first tap brings up the choice of auto-spin counts, and the second, after it has had
    // time to appear, picks one and starts the first spin.
    tapNode(widget("btn_auto"));
    advanceSeconds(0.3f);
    tapNode(widget("btn_autonum_1"));
    ASSERT_EQ(machine->getSlotButtonStatus(), SLOTBTN_WAIT_REPLY);
    // "slot_in" plays again (the machine shown again) while the first auto spin comes back.
    machine->playEnterUIAction();
    engine::ui::ActionObject* enter = machine->getEnterTimeline();
    ASSERT_TRUE(enter != nullptr && enter->isPlaying());
    float waited = 0.0f;
    bool idleWhilePlaying = false;
    // The condition also serves as a probe: each call adds one frame to `waited` and remembers
    // whether the machine was ever idle while the entrance still played. It ends when the second
    // request goes out, which is the next auto spin.
    ASSERT_TRUE(answerHeld(slottest::text(quietReply()), [&] {
        waited += engine::testing::kFrame;
        idleWhilePlaying =
            idleWhilePlaying || (machine->getSlotButtonStatus() == SLOTBTN_IDLE && enter->isPlaying());
        return transport->requestCount() == 2;
    }));
    // Without this the test could pass merely because the result came late, with nothing left to
    // wait for.
    EXPECT_TRUE(idleWhilePlaying) << "the result came before the end of slot_in";
    EXPECT_FALSE(enter->isPlaying());
    // The small allowance covers the frame or so between the start of the entrance and the first
    // call of the condition.
    EXPECT_GE(waited, machine->getEnterSceneAnimTime() - 0.05f);
}

TEST_F(PirateMachine, TheTutorialLeavesOnlyTheSpinControlAndTheFirstSpinEndsIt) {
    // Set before the opening, because the machine takes up its tutorial state as it opens.
    UITutorialController::getInstance()->setStepForTesting(UITutorialController::STEP_SLOT_PIRATE);
    open();
    EXPECT_TRUE(machine->isTutorial());
    // The overlay comes once "slot_in" has played.
    advanceSeconds(0.5f + machine->getEnterSceneAnimTime() + 0.2f);
    UIBasicUnit* overlay = UITutorialController::getInstance()->getOpenTutorial();
    ASSERT_NE(overlay, nullptr);
    EXPECT_TRUE(overlay->isOpen());

    // The buttons and both touch areas of the scene are blocked, while the spin control is left
    // out of the list because it must still work.
    for (const char* name : {"btn_auto", "btn_maxbet", "btn_bet", "btn_lines", "btn_paytable",
                             "layout_listener_sceneobj1_1", "layout_listener_sceneobj1_2"}) {
        EXPECT_FALSE(widget(name)->isTouchEnabled()) << name;
    }
    // A blocked flag alone would not prove much, so two of them are tapped too: the pay table must
    // stay closed and the parrot at rest.
    tapNode(widget("btn_paytable"));
    tapNode(widget("layout_listener_sceneobj1_1"));
    stepFrames(2);
    EXPECT_FALSE(ui()->getController(EUITAG_PIRATE_PAYTABLE)->isOpen());
    EXPECT_EQ(parrot(), "idle");

    // The tap must start the spin and end the tutorial in the same step. The overlay is closed and
    // the blocked controls take touches again before any reply has come.
    tapNode(widget("layout_spin_listener"));
    EXPECT_EQ(machine->getSlotButtonStatus(), SLOTBTN_WAIT_REPLY);
    EXPECT_FALSE(machine->isTutorial());
    EXPECT_FALSE(overlay->isOpen());
    EXPECT_FALSE(UITutorialController::getInstance()->isTutorialing());
    EXPECT_TRUE(widget("btn_paytable")->isTouchEnabled());
    EXPECT_TRUE(widget("layout_listener_sceneobj1_2")->isTouchEnabled());
}

TEST_F(PirateMachine, ATouchedParrotShedsFeathersWhereTouched) {
    open();
    clearSounds();
    engine::ui::Widget* area = widget("layout_listener_sceneobj1_2");
    tapNode(area);
    int feathers = 0;
    for (engine::Node* child : area->getChildren()) {
        // The area may hold other children as well; the cast picks out the particle systems.
        if (dynamic_cast<engine::ParticleSystem*>(child) != nullptr) {
            ++feathers;
            // tapNode touches the middle of the area, so the feathers belong at half its width,
            // within one unit.
            EXPECT_NEAR(child->getPosition().x, area->getContentSize().width / 2, 1.0f);
        }
    }
    EXPECT_EQ(feathers, 2);
    EXPECT_EQ(parrot(), "touch");
    EXPECT_EQ(effectPlays(UISlotPirate::kTouchedEffect), 1);
    // A second is enough for the touch animation to end and the parrot to return to rest by
    // itself.
    advanceSeconds(1.0f);
    EXPECT_EQ(parrot(), "idle");
}

TEST_F(PirateMachine, ExpectationParticlesStayWhileAReelAnticipatesAndGoTheMomentItStops) {
    open();
    engine::Node* holder = machine->getExpectHolder(2);
    ASSERT_NE(holder, nullptr);
    machine->performExpectBG(2, EXPECT_SCATTER);
    ASSERT_EQ(holder->getChildrenCount(), 3u) << "the glow and its two edges";
    // The first child is kept to tell later whether the particles were left alone or replaced by
    // an equal number of new ones.
    engine::Node* first = holder->getChildren().front();
    machine->performExpectBG(2, EXPECT_HYBRID);
    EXPECT_EQ(holder->getChildrenCount(), 3u);
    EXPECT_EQ(holder->getChildren().front(), first) << "a holder with particles is left as it is";
    machine->performExpectBG(2, EXPECT_NONE);
    EXPECT_EQ(holder->getChildrenCount(), 0u) << "removed at once, not faded";
    // An emptied holder takes particles again. Two reels are filled so that the stop, which takes
    // no reel number, is shown to clear more than one.
    machine->performExpectBG(2, EXPECT_BONUS);
    machine->performExpectBG(4, EXPECT_SCATTER);
    machine->stopPerformExpectBG();
    EXPECT_EQ(holder->getChildrenCount(), 0u);
    EXPECT_EQ(machine->getExpectHolder(4)->getChildrenCount(), 0u);
}

TEST_F(PirateMachine, ThePayTableOpensWithThePirateTexts) {
    open();
    tapNode(widget("btn_paytable"));
    // The window is found by Pirate's own tag but read through the shared pay table class, whose
    // machine id tells which machine it was opened for.
    auto* table = dynamic_cast<UIPayTable*>(ui()->getController(EUITAG_PIRATE_PAYTABLE));
    ASSERT_NE(table, nullptr);
    EXPECT_TRUE(table->isOpen());
    EXPECT_EQ(table->getMachineId(), UISlotPirate::kMachineId);
}

}  // namespace
