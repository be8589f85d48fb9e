// The shared line-machine frame, driven on the Chili machine: the control looks, the reel timing,
// anticipation, sudden stops and the spin control.
#include <map>
#include <string>
#include <vector>

#include "engine/ui/button.h"
#include "engine/ui/layout.h"
#include "tests/machines/machine_test_support.h"

using namespace machinetest;
using engine::testing::advanceSeconds;
using engine::testing::kFrame;
using engine::testing::stepFrames;
using engine::testing::tapNode;

namespace {

TEST(SpinControlLook, FollowsFreeSpinAutoAndButtonStatus) {
    using C = ESpinCaption;
    struct Case {
        int freeSpin, autoSpin, status;
        SpinControlLook look;
    };
    const Case cases[] = {
        // normal play
        {1, 1, 0, {C::Spin, true, true}},
        {1, 1, 1, {C::SpinGray, false, false}},
        {1, 1, 2, {C::Stop, true, false}},
        {1, 1, 3, {C::StopGray, false, false}},
        {1, 1, 4, {C::SpinGray, false, false}},
        // auto-spin outside free spins: the control ends it, whatever the reels do
        {1, 0, 0, {C::Stop, true, false}},
        {1, 0, 1, {C::Stop, true, false}},
        {1, 0, 3, {C::Stop, true, false}},
        // free spins: the control only stops reels
        {0, 0, 2, {C::Stop, true, false}},
        {0, 0, 0, {C::StopGray, false, false}},
        {0, 0, 1, {C::StopGray, false, false}},
        {0, 1, 4, {C::StopGray, false, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.freeSpin << c.autoSpin << c.status);
        EXPECT_EQ(spinControlLookFor(c.freeSpin, c.autoSpin, c.status), c.look);
    }
    // The spin-and-stop pair shows an inactive spin in free spins instead.
    EXPECT_EQ(spinControlLookFor(0, 0, 1, C::SpinGray), (SpinControlLook{C::SpinGray, false, false}));
}

class SpinControlKinds : public uitest::UITest {};

TEST_F(SpinControlKinds, TheSpinHidesOverAStopThatNeverHides) {
    engine::ui::Layout* bar = engine::ui::Layout::create();
    engine::ui::Button* spin = engine::ui::Button::create();
    engine::ui::Button* stop = engine::ui::Button::create();
    spin->setName("btn_spin");
    stop->setName("btn_stop");
    bar->addChild(spin);
    bar->addChild(stop);
    SpinAndStopButtons control;
    ASSERT_TRUE(control.bind(bar, {[] {}, [] {}}));
    struct Case {
        ESpinCaption caption;
        bool enabled;
        bool spinShown, spinActive, stopActive;
    };
    const Case cases[] = {
        {ESpinCaption::Spin, true, true, true, false},
        {ESpinCaption::SpinHeld, false, true, false, false},  // keeps showing where it was shown
        {ESpinCaption::SpinGray, false, false, false, false},
        {ESpinCaption::SpinHeld, false, false, false, false},  // and stays hidden where it was not
        {ESpinCaption::Stop, true, false, false, true},
        {ESpinCaption::StopGray, false, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.caption));
        control.show({c.caption, c.enabled, false});
        EXPECT_EQ(spin->isVisible(), c.spinShown);
        EXPECT_EQ(spin->isEnabled(), c.spinActive);
        EXPECT_TRUE(stop->isVisible());
        EXPECT_EQ(stop->isEnabled(), c.stopActive);
    }
    EXPECT_FALSE(control.bind(engine::ui::Layout::create(), {}));
}

// The frame on the Chili machine.
class LineMachineFrame : public MachineTest {
protected:
    void SetUp() override {
        MachineTest::SetUp();
        machine = openChili();
        ASSERT_NE(machine, nullptr);
        spinButton = widget(machine, "btn_spin");
        ASSERT_NE(spinButton, nullptr);
    }
    // The caption showing on the spin control, by name.
    std::string caption() const {
        for (const char* name : {"img_spintext", "img_stoptext", "img_spintextgray", "img_stoptextgray"}) {
            if (shown(machine, name)) {
                return name;
            }
        }
        return "none";
    }
    // The time (from now) each reel is told to stop and each reel starts its end, stepping until the
    // machine is idle.
    struct ReelTimes {
        std::vector<float> stopAsked, ending, expectFrom;
    };
    ReelTimes watchReels(float limit = 15.0f) {
        const std::size_t n = machine->getReels().size();
        ReelTimes times{std::vector<float>(n, -1), std::vector<float>(n, -1), std::vector<float>(n, -1)};
        std::vector<int> previous(n, -1);
        for (float t = 0; t < limit; t += kFrame) {
            for (std::size_t i = 0; i < n; ++i) {
                const UIReel* reel = machine->getReels()[i];
                const int state = reel->spinState;
                if (state != previous[i]) {
                    if (state == UIReelBase::StopRequested && times.stopAsked[i] < 0) times.stopAsked[i] = t;
                    if (state == UIReelBase::Expect && times.expectFrom[i] < 0) times.expectFrom[i] = t;
                    if (state == UIReelBase::Idle && previous[i] != -1 && times.ending[i] < 0) times.ending[i] = t;
                    previous[i] = state;
                }
            }
            if (!machine->isScrolling() && machine->getSlotButtonStatus() != SLOTBTN_SPINNING &&
                machine->getSlotButtonStatus() != SLOTBTN_STOPPING && t > 0) {
                break;
            }
            stepFrames(1);
        }
        return times;
    }

    UISlotChili* machine = nullptr;
    engine::ui::Widget* spinButton = nullptr;
};

TEST_F(LineMachineFrame, ATapSpinsChargesTheBetAndTheReplyStopsReelOneAfterTheMinimumTime) {
    const uint64_t coins = Player::getInstance()->getCoin();
    EXPECT_EQ(caption(), "img_spintext");
    tapNode(spinButton);
    EXPECT_EQ(machine->getSlotButtonStatus(), SLOTBTN_WAIT_REPLY);
    EXPECT_EQ(caption(), "img_spintextgray");
    EXPECT_FALSE(spinButton->isEnabled());
    EXPECT_EQ(Player::getInstance()->getCoin(), coins - static_cast<uint64_t>(machine->getTotalBet()));
    EXPECT_EQ(machine->getTotalBet(), machine->getCurBet() * 20);
    EXPECT_TRUE(machine->isScrolling());

    // A reply at 0.4 s: the first reel is told to stop at 1.0 s.
    advanceSeconds(0.4f);
    reply(machine, chiliReply());
    EXPECT_EQ(machine->getSlotButtonStatus(), SLOTBTN_SPINNING);
    EXPECT_EQ(caption(), "img_stoptext");
    ReelTimes times = watchReels();
    EXPECT_NEAR(times.stopAsked[0], 0.6f, 3.5f * kFrame);
    // Without a scatter or bonus chance each next reel is told 0.3 s after the previous one ends.
    for (std::size_t i = 1; i < times.stopAsked.size(); ++i) {
        EXPECT_NEAR(times.stopAsked[i] - times.ending[i - 1], 0.3f, 3.5f * kFrame) << "reel " << i + 1;
    }
    EXPECT_EQ(runToIdle(machine), 0.0f);
    EXPECT_EQ(caption(), "img_spintext");

    // A reply after more than 1.0 s: at once.
    tapNode(spinButton);
    advanceSeconds(1.2f);
    reply(machine, chiliReply());
    times = watchReels();
    EXPECT_LE(times.stopAsked[0], kFrame);
}

TEST_F(LineMachineFrame, AScatterChanceMakesTheNextReelWaitAndPlaysTheAnticipationOnce) {
    tapNode(spinButton);
    advanceSeconds(1.2f);
    clearSounds();
    reply(machine, chiliReply({{kScatter, 502, 503}, {504, kScatter, 506}, {507, 508, 509}, {510, 501, 502},
                               {503, 504, 505}}));
    const ReelTimes times = watchReels();
    // Reel 3 could still complete three scatters: 0.2 s, then anticipation, then 2.0 s more.
    EXPECT_NEAR(times.expectFrom[2] - times.ending[1], 0.2f, 3.5f * kFrame);
    EXPECT_NEAR(times.stopAsked[2] - times.expectFrom[2], 2.0f, 3.5f * kFrame);
    EXPECT_LT(times.expectFrom[3], 0.0f) << "reel 4 has no chance left";
    EXPECT_EQ(effectPlays(UILineSlotMachine::kAnticipationEffect), 1);
}

TEST_F(LineMachineFrame, StopSuddenlyInAutoAndATapWhileSpinningStopEveryReelWithOneStopSound) {
    struct Case {
        const char* name;
        bool autoWithStopSuddenly;
    };
    for (const Case& c : {Case{"stop suddenly", true}, Case{"tap in status 2", false}}) {
        SCOPED_TRACE(c.name);
        Player::getInstance()->_stopSuddenly = c.autoWithStopSuddenly;
        if (c.autoWithStopSuddenly) {
            tapNode(widget(machine, "btn_auto"));
            advanceSeconds(0.3f);
            tapNode(widget(machine, "btn_autonum_1"));
        } else {
            tapNode(spinButton);
        }
        advanceSeconds(1.2f);
        clearSounds();
        reply(machine, chiliReply());
        if (!c.autoWithStopSuddenly) {
            EXPECT_EQ(machine->getSlotButtonStatus(), SLOTBTN_SPINNING);
            tapNode(spinButton);
        }
        EXPECT_EQ(machine->getSlotButtonStatus(), SLOTBTN_STOPPING);
        for (const UIReel* reel : machine->getReels()) {
            EXPECT_NE(reel->spinState, UIReelBase::Endless);
        }
        machine->stopAutoSpin();  // no next spin after this one
        EXPECT_LT(runToIdle(machine), 5.0f);
        EXPECT_EQ(effectPlays(UILineSlotMachine::kReelStopEffect), 1);
    }
}

}  // namespace
