/*
 * Drives single UI units through open, close, reopen and deletion, and checks what the player
 * would see at chosen frames. A test describes a unit with a spec, has it made through the
 * fixture, opens or closes it, then steps simulated time and reads the main node's position, scale
 * and opacity. Shared evidence comes from the event log, where entries pair a word with the unit's
 * numeric tag, and from counters on the test unit. Timing matters throughout: opens and closes
 * take effect at once, while enters, exits and busy clears need frames to pass.
 */
#include "ui/framework/ui_basic_unit.h"

#include <algorithm>
#include <cmath>

#include "tests/ui/framework/ui_test_support.h"

using namespace uitest;
using engine::Vec2;
using engine::testing::advanceSeconds;
using engine::testing::kFrame;
using engine::testing::stepFrames;
using engine::testing::tapNode;

namespace {

// Rounds instead of truncating because the quotient of two floats can land just under a whole
// number. At 60 frames a second 0.7 s should be 42 frames, and a plain cast could yield 41 and
// shift the boundary checks by one frame.
int framesFor(float seconds) { return static_cast<int>(std::lround(seconds / kFrame)); }

class UIBasicUnitTest : public UITest {};

TEST_F(UIBasicUnitTest, AFailedBuildLeavesNothingAndTheNextOpenBuildsAgain) {
    TestUnit* window = defineAndGet(EUITAG_OUT_OF_COIN, popup());
    // Makes the first build fail and lets the second through, which is why two create calls are
    // expected after the second open.
    window->failCreates = 1;
    // Taken before the failed open so that a half-built node left under the global node would show
    // up as a higher count.
    const std::size_t children = ui()->getGlobalNode()->getChildrenCount();

    EXPECT_FALSE(window->openUI());
    EXPECT_EQ(window->getMainNode(), nullptr);
    EXPECT_FALSE(window->isOpen());
    EXPECT_TRUE(ui()->isUIStackEmpty());
    EXPECT_EQ(ui()->getGlobalNode()->getChildrenCount(), children);
    EXPECT_TRUE(events().empty());

    EXPECT_TRUE(window->openUI());
    EXPECT_EQ(window->createCalls, 2);
    EXPECT_TRUE(window->shownOnScreen());
    EXPECT_EQ(ui()->getUIStack().back(), window);
}

TEST_F(UIBasicUnitTest, OpeningNotifiesThenRefreshesAndLaterOpensReuseTheLayout) {
    TestUnit* window = defineAndGet(EUITAG_OUT_OF_COIN, popup());
    ASSERT_TRUE(window->openUI());
    // Kept to compare addresses after the second open: a rebuilt layout could look identical, so
    // the test checks both the pointer and the create count.
    engine::Node* layout = window->layout;
    tapNode(window->closeButton());
    EXPECT_FALSE(window->isOpen());
    EXPECT_FALSE(window->shownOnScreen());
    ASSERT_TRUE(window->openUI());

    EXPECT_EQ(window->createCalls, 1);
    EXPECT_EQ(window->layout, layout);
    // The number is the unit's tag, here 18. The second open repeats both notifications although
    // nothing is built, so a unit can rely on its refresh to bring a reused layout up to date.
    EXPECT_EQ(events(),
              (std::vector<std::string>{"open 18", "refresh 18", "close 18", "open 18", "refresh 18"}));
}

// The enter animations as the player sees them: where the main node starts, and how long the unit
// stays busy before it rests at its own place, scale and full opacity.
struct EnterCase {
    const char* name;
    int type;
    // How long IsPlayingAction stays true, which is not the same as visible motion: the none and
    // unknown types move nothing and are still busy for 1.1 s.
    float busySeconds;
    // For the pop this offset makes up for scaling about the node's origin. With the design centre
    // at (667, 500) and a scale of 0.8, the centre would shift by 667 * 0.2 = 133.4 and 500 * 0.2
    // = 100, so the node starts moved by just that much.
    Vec2 startPosition;
    float startScale;
    uint8_t startOpacity;
};

class EnterAnimationTest : public UIBasicUnitTest, public ::testing::WithParamInterface<EnterCase> {};

TEST_P(EnterAnimationTest, StartsOffRestAndStaysBusyForItsTime) {
    const EnterCase& c = GetParam();
    UnitSpec spec = popup();
    spec.enter = c.type;
    TestUnit* window = defineAndGet(EUITAG_OUT_OF_COIN, spec);
    ASSERT_TRUE(window->openUI());
    engine::Node* node = window->getMainNode();

    EXPECT_TRUE(window->IsPlayingAction());
    EXPECT_NEAR(node->getPositionX(), c.startPosition.x, 1e-3);
    EXPECT_NEAR(node->getPositionY(), c.startPosition.y, 1e-3);
    EXPECT_FLOAT_EQ(node->getScaleX(), c.startScale);
    EXPECT_FLOAT_EQ(node->getScaleY(), c.startScale);
    EXPECT_EQ(node->getDisplayedOpacity(), c.startOpacity);

    // Pins the end of the busy time to one frame. For the pop's 0.7 s this steps 41 of 42 frames
    // and expects busy, then the 42nd frame clears it.
    stepFrames(framesFor(c.busySeconds) - 1);
    EXPECT_TRUE(window->IsPlayingAction());
    stepFrames(1);
    EXPECT_FALSE(window->IsPlayingAction());
    // An action shows its start on the first frame after it runs, so it rests one frame later.
    stepFrames(1);
    EXPECT_NEAR(node->getPositionX(), 0.0f, 1e-3);
    EXPECT_NEAR(node->getPositionY(), 0.0f, 1e-3);
    EXPECT_FLOAT_EQ(node->getScaleX(), 1.0f);
    EXPECT_EQ(node->getDisplayedOpacity(), 255);
    EXPECT_EQ(window->layout->getDisplayedOpacity(), 255);
}

INSTANTIATE_TEST_SUITE_P(Types, EnterAnimationTest,
                         ::testing::Values(EnterCase{"fade", UIENTER_FADE, 0.5f, Vec2(0, 0), 1.0f, 0},
                                           EnterCase{"drop", UIENTER_DROP, 1.2f, Vec2(0, 1000), 1.0f, 255},
                                           EnterCase{"pop", UIENTER_POP, 0.7f, Vec2(133.4f, 100), 0.8f, 0},
                                           EnterCase{"none", UIENTER_NONE, 1.1f, Vec2(0, 0), 1.0f, 255},
                                           EnterCase{"unknown", 7, 1.1f, Vec2(0, 0), 1.0f, 255}),
                         [](const ::testing::TestParamInfo<EnterCase>& info) {
                             return std::string(info.param.name);
                         });

TEST_F(UIBasicUnitTest, TheFadeCascadesToTheLayoutAndThePopKeepsTheDesignCentreFixed) {
    UnitSpec spec = popup();
    spec.enter = UIENTER_FADE;
    TestUnit* fading = defineAndGet(EUITAG_OUT_OF_COIN, spec);
    spec.enter = UIENTER_POP;
    // The two units must be on screen together, and a second pop-up would close the first. A free
    // unit stays outside the stack, so both animations can be sampled in the same frame.
    spec.kind = UILAYER_FREE;
    TestUnit* popping = defineAndGet(EUITAG_COIN_EXPLODE, spec);
    ASSERT_TRUE(fading->openUI());
    ASSERT_TRUE(popping->openUI());

    advanceSeconds(0.25f);
    // Half of the 0.5 s fade gives about 127 of 255. One frame changes the opacity by roughly 8.5,
    // so the tolerance of 12 allows for the action starting a frame late.
    EXPECT_NEAR(fading->layout->getDisplayedOpacity(), 127, 12);
    // 0.2 s delay, then 0.05 s of the 0.15 s growth to 1.1.
    engine::Node* node = popping->getMainNode();
    const float scale = node->getScaleX();
    EXPECT_GT(scale, 0.8f);
    EXPECT_LT(scale, 1.1f);
    // A point that maps to itself while the scale is between its end values shows that position
    // and scale change in step. If they ran on different curves, the window would drift while
    // growing.
    const Vec2 centre = node->convertToWorldSpace(Vec2(667, 500));
    EXPECT_NEAR(centre.x, 667.0f, 0.5f);
    EXPECT_NEAR(centre.y, 500.0f, 0.5f);
}

TEST_F(UIBasicUnitTest, ASecondEnterWhileTheFirstPlaysDoesNothing) {
    UnitSpec spec = popup();
    spec.enter = UIENTER_POP;
    TestUnit* window = defineAndGet(EUITAG_OUT_OF_COIN, spec);
    ASSERT_TRUE(window->openUI());
    // At 0.3 s the pop is past its 0.2 s delay and partway through its growth, so a restart would
    // be visible as a jump back to the starting scale and offset.
    advanceSeconds(0.3f);
    const float scale = window->getMainNode()->getScaleX();
    const Vec2 position = window->getMainNode()->getPosition();

    window->playEnterUIAction();
    EXPECT_FLOAT_EQ(window->getMainNode()->getScaleX(), scale);
    EXPECT_EQ(window->getMainNode()->getPosition(), position);
    // Still cleared by the first enter's timer, 0.7 s after it began.
    advanceSeconds(0.4f);
    EXPECT_FALSE(window->IsPlayingAction());
    EXPECT_FLOAT_EQ(window->getMainNode()->getScaleX(), 1.0f);
}

TEST_F(UIBasicUnitTest, ASlotMachineStartsItsEnterHalfASecondAfterOpening) {
    UnitSpec spec = slotMachine();
    spec.enter = UIENTER_FADE;
    TestUnit* machine = defineAndGet(EUITAG_SLOT_PIRATE, spec);
    ASSERT_TRUE(machine->openUI());
    EXPECT_FALSE(machine->IsPlayingAction());
    EXPECT_EQ(machine->getMainNode()->getDisplayedOpacity(), 255);

    // The delay of 0.5 s is 30 frames: after 29 the machine still stands idle at full opacity, and
    // on the 30th the fade begins and takes it to 0.
    stepFrames(framesFor(0.5f) - 1);
    EXPECT_FALSE(machine->IsPlayingAction());
    stepFrames(1);
    EXPECT_TRUE(machine->IsPlayingAction());
    EXPECT_EQ(machine->getMainNode()->getDisplayedOpacity(), 0);
    advanceSeconds(0.5f);
    EXPECT_FALSE(machine->IsPlayingAction());
    stepFrames(1);
    EXPECT_EQ(machine->getMainNode()->getDisplayedOpacity(), 255);
}

// After each exit the node is hidden with what it had before, so the next enter starts the same.
TEST_F(UIBasicUnitTest, ExitsHideTheNodeAndRestoreWhatTheyAnimated) {
    UnitSpec shrinkSpec = popup();
    shrinkSpec.enter = UIENTER_POP;
    shrinkSpec.exit = UIEXIT_SHRINK;
    TestUnit* shrinking = defineAndGet(EUITAG_OUT_OF_COIN, shrinkSpec);
    // A free unit, so that opening it leaves the shrinking pop-up open and both exits can run side
    // by side.
    UnitSpec fadeSpec = freePart(60);
    fadeSpec.exit = UIEXIT_FADE;
    TestUnit* fading = defineAndGet(EUITAG_LOADING, fadeSpec);
    ASSERT_TRUE(shrinking->openUI());
    ASSERT_TRUE(fading->openUI());
    // A value other than 255 tells restoring the earlier opacity apart from merely resetting it to
    // full.
    fading->getMainNode()->setOpacity(200);
    advanceSeconds(1.2f);

    ASSERT_TRUE(shrinking->closeUI());
    ASSERT_TRUE(fading->closeUI());
    // Closing does not raise the busy flag, so callers cannot use IsPlayingAction to tell that an
    // exit is running.
    EXPECT_FALSE(shrinking->IsPlayingAction());
    // Halfway through the 0.5 s exits the nodes must still be visible and clearly changed. The
    // second half plus one late frame then ends with them hidden and their scale and opacity put
    // back.
    advanceSeconds(0.25f);
    EXPECT_TRUE(shrinking->shownOnScreen());
    EXPECT_LT(shrinking->getMainNode()->getScaleX(), 0.6f);
    EXPECT_LT(fading->getMainNode()->getDisplayedOpacity(), 120);
    advanceSeconds(0.25f);
    stepFrames(1);
    EXPECT_FALSE(shrinking->shownOnScreen());
    EXPECT_FALSE(fading->shownOnScreen());
    EXPECT_FLOAT_EQ(shrinking->getMainNode()->getScaleX(), 1.0f);
    EXPECT_FLOAT_EQ(shrinking->getMainNode()->getScaleY(), 1.0f);
    EXPECT_EQ(fading->getMainNode()->getOpacity(), 200);

    ASSERT_TRUE(shrinking->openUI());
    EXPECT_FLOAT_EQ(shrinking->getMainNode()->getScaleX(), 0.8f);
}

TEST_F(UIBasicUnitTest, ExitKindsOneAndHide) {
    UnitSpec keepSpec = popup();
    keepSpec.exit = UIEXIT_KEEP;
    TestUnit* kept = defineAndGet(EUITAG_OUT_OF_COIN, keepSpec);
    TestUnit* hidden = defineAndGet(EUITAG_COIN_EXPLODE, freePart(60));
    ASSERT_TRUE(kept->openUI());
    ASSERT_TRUE(hidden->openUI());
    ASSERT_TRUE(kept->closeUI());
    ASSERT_TRUE(hidden->closeUI());
    // Left as it is on screen until something covers it or it opens again.
    EXPECT_TRUE(kept->shownOnScreen());
    EXPECT_FALSE(hidden->shownOnScreen());
}

// A closing unit stays on screen for its exit but takes no touch: a touch begun before the close
// is let go without a click, a tap during the exit reaches nothing of it, and opened again it
// takes touches as before.
TEST_F(UIBasicUnitTest, AClosingUnitTakesNoTouchUntilItOpensAgain) {
    UnitSpec spec = popup();
    spec.exit = UIEXIT_FADE;
    TestUnit* window = defineAndGet(EUITAG_OUT_OF_COIN, spec);
    ASSERT_TRUE(window->openUI());
    int clicks = 0;
    window->closeButton()->addClickEventListener([&clicks](engine::Ref*) { ++clicks; });
    advanceSeconds(1.0f);

    // Worked out before the close, so that the touch ends on the very point where it began and a
    // missing click can't be blamed on the finger having moved off the button.
    const Vec2 at = engine::testing::worldCenterOf(window->closeButton());
    engine::testing::touchBegin(at);
    ASSERT_TRUE(window->closeUI());
    engine::testing::touchEnd(at);
    EXPECT_EQ(clicks, 0);
    EXPECT_FALSE(window->closeButton()->isHighlighted()) << "the touch was not let go";
    // Well inside the fade, so the tap that follows hits a button that is still drawn. The
    // assertion guards this: on a hidden button the tap would prove nothing.
    advanceSeconds(0.2f);
    ASSERT_TRUE(window->shownOnScreen()) << "the fade is still on";
    tapNode(window->closeButton());
    EXPECT_EQ(clicks, 0);

    ASSERT_TRUE(window->openUI());
    advanceSeconds(1.0f);
    tapNode(window->closeButton());
    EXPECT_EQ(clicks, 1);
}

TEST_F(UIBasicUnitTest, AUnitThatRefusesToCloseStaysOpenWithoutAnExit) {
    UnitSpec spec = popup();
    spec.exit = UIEXIT_FADE;
    TestUnit* window = defineAndGet(EUITAG_VIP_ROOM_ENTER, spec);
    ASSERT_TRUE(window->openUI());
    // Set after the open, since the refusal concerns closing alone. Both ways to close are then
    // tried, the direct call and the button.
    window->refuseClose = true;

    EXPECT_FALSE(window->closeUI());
    tapNode(window->closeButton());
    // Longer than the 0.5 s fade, so an exit started in spite of the refusal would have hidden the
    // unit or changed its opacity by now.
    advanceSeconds(0.6f);
    EXPECT_TRUE(window->isOpen());
    EXPECT_TRUE(window->shownOnScreen());
    EXPECT_EQ(window->getMainNode()->getDisplayedOpacity(), 255);
    EXPECT_EQ(std::count(events().begin(), events().end(), "close 44"), 0);
}

TEST_F(UIBasicUnitTest, AUnitThatRefusesToOpenBuildsNothing) {
    TestUnit* window = defineAndGet(EUITAG_LEVEL_UP, popup());
    window->refuseOpen = true;
    EXPECT_FALSE(window->openUI());
    // Refusal comes before the build, unlike a failed create, which counts as a create call.
    EXPECT_EQ(window->createCalls, 0);
    EXPECT_EQ(window->getMainNode(), nullptr);
}

// Reopened while its exit still plays (the loading overlay of a quick request, a toast), a unit
// must end on screen, not hidden by the exit it interrupted.
TEST_F(UIBasicUnitTest, ReopeningDuringAFadeExitEndsVisibleAtFullOpacity) {
    UnitSpec spec = freePart(60);
    spec.enter = UIENTER_FADE;
    spec.exit = UIEXIT_FADE;
    TestUnit* overlay = defineAndGet(EUITAG_LOADING_REQUEST, spec);
    ASSERT_TRUE(overlay->openUI());
    // The open is cut short during the fade in, and the close during the fade out. The full second
    // afterwards outlasts both the interrupted exit and the new 0.5 s enter, so a leftover hide
    // from the old exit would have struck by the time of the checks.
    advanceSeconds(0.2f);
    ASSERT_TRUE(overlay->closeUI());
    advanceSeconds(0.2f);
    ASSERT_TRUE(overlay->openUI());

    advanceSeconds(1.0f);
    EXPECT_TRUE(overlay->isOpen());
    EXPECT_TRUE(overlay->shownOnScreen());
    EXPECT_EQ(overlay->getMainNode()->getDisplayedOpacity(), 255);
    EXPECT_FALSE(overlay->IsPlayingAction());
}

TEST_F(UIBasicUnitTest, AShrinkThatInterruptsAPopDoesNotMakeLaterPopsSmaller) {
    UnitSpec spec = popup();
    spec.enter = UIENTER_POP;
    spec.exit = UIEXIT_SHRINK;
    TestUnit* window = defineAndGet(EUITAG_OUT_OF_COIN, spec);
    // Each round closes in the middle of the pop's growth and reopens before the shrink has ended.
    // If the exit took that passing scale as the one to restore, the error would build up from
    // round to round, so three rounds make it plain.
    for (int round = 0; round < 3; ++round) {
        ASSERT_TRUE(window->openUI());
        advanceSeconds(0.3f);
        ASSERT_TRUE(window->closeUI());
        advanceSeconds(0.2f);
    }
    ASSERT_TRUE(window->openUI());
    advanceSeconds(1.0f);
    EXPECT_TRUE(window->shownOnScreen());
    EXPECT_FLOAT_EQ(window->getMainNode()->getScaleX(), 1.0f);
    EXPECT_NEAR(window->getMainNode()->getPositionX(), 0.0f, 1e-3);
    EXPECT_EQ(window->getMainNode()->getDisplayedOpacity(), 255);
}

TEST_F(UIBasicUnitTest, VisibilityAndZOrderNeedAMainNode) {
    TestUnit* window = defineAndGet(EUITAG_OUT_OF_COIN, popup());
    // Before the first open there is no main node. These calls must neither crash nor build one,
    // and the two teardown calls must not report a destroy for something never made.
    window->setUIVisible(true);
    window->setUIZOrder(7);
    EXPECT_EQ(window->getMainNode(), nullptr);
    window->destroyMainNode();
    window->purgeController();
    EXPECT_EQ(window->destroyCalls, 0);

    ASSERT_TRUE(window->openUI());
    window->setUIZOrder(7);
    EXPECT_EQ(window->getMainNode()->getLocalZOrder(), 7);
    window->setUIVisible(false);
    EXPECT_FALSE(window->shownOnScreen());
}

// A unit deleted with its busy clear still pending must leave no timer behind.
TEST_F(UIBasicUnitTest, ADeletedUnitLeavesNoTimers) {
    UnitSpec spec = popup();
    spec.enter = UIENTER_DROP;
    spec.exit = UIEXIT_FADE;
    TestUnit* window = defineAndGet(EUITAG_OUT_OF_COIN, spec);
    ASSERT_TRUE(window->openUI());
    // After 0.1 s of a drop that keeps the unit busy for 1.2 s, the busy clear is still pending,
    // and the close adds a fade that is also unfinished when the unit is deleted.
    advanceSeconds(0.1f);
    ASSERT_TRUE(window->closeUI());
    ui()->ReleaseUncacheUI();
    EXPECT_EQ(liveUnits(), 0);
    // The unit is gone by now, so its pointer serves merely as the key under which the timer was
    // scheduled and must not be dereferenced.
    EXPECT_FALSE(
        engine::Director::getInstance()->getScheduler()->isScheduled("UIBasicUnit.stopPlaying", window));
    // Runs past the moment the 1.2 s busy clear would have fired, so that a surviving callback
    // would touch the deleted unit during the test.
    advanceSeconds(1.5f);
}

}  // namespace
