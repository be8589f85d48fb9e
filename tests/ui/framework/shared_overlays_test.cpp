/*
 * Plays the shared overlays (toast, transition, message window, yes/no window and loading) as a
 * player meets them: a unit is opened, time is stepped, buttons are tapped by name, and text,
 * opacity and open state are read back. Units come from the UI manager by tag, so reopening one
 * within a test meets whatever its last use left behind, which several tests rely on. Time moves
 * in simulated frames, so the checks sit a little before or after a change instead of exactly on
 * it. Dialog tests let the pop-in end before they tap.
 */
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/ui/text.h"
#include "engine/ui/ui_helper.h"
#include "tests/ui/framework/ui_test_support.h"
#include "ui/framework/ui_confirm_window.h"
#include "ui/framework/ui_loading.h"
#include "ui/framework/ui_message_window.h"
#include "ui/framework/ui_short_message.h"
#include "ui/framework/ui_transition.h"

using namespace uitest;
using engine::testing::advanceSeconds;
using engine::testing::pressBackKey;
using engine::testing::tapNode;
using engine::ui::Helper;
using engine::ui::Widget;

namespace {

class SharedOverlaysTest : public UITest {
protected:
    template <class T>
    static T* shared(EUITAG tag) {
        T* unit = dynamic_cast<T*>(ui()->getController(tag));
        // EXPECT and not ASSERT, because a fatal assertion cannot be used in a function that
        // returns a value. The caller still gets the null pointer.
        EXPECT_NE(unit, nullptr) << "tag " << tag;
        return unit;
    }
    static Widget* widget(UIBasicUnit* unit, const std::string& name) {
        // A unit may have no main node yet, which counts here as the widget not being found.
        return unit->getMainNode() ? Helper::seekWidgetByName(unit->getMainNode(), name) : nullptr;
    }
    static std::string textOf(UIBasicUnit* unit, const std::string& name) {
        auto* text = dynamic_cast<engine::ui::Text*>(widget(unit, name));
        // A missing widget and one that is no Text both end here; the odd string then appears in
        // the failed comparison together with the name.
        return text ? text->getString() : "<no text " + name + ">";
    }
    static void tap(UIBasicUnit* unit, const std::string& name) {
        Widget* target = widget(unit, name);
        // Leaves this helper only; the calling test goes on and fails at its next expectation.
        ASSERT_NE(target, nullptr) << name;
        tapNode(target);
    }
    static bool onScreen(UIBasicUnit* unit) {
        // Being open and being visible are separate: a closing overlay can stay on screen while it
        // fades, so tests check both.
        return unit->getMainNode() != nullptr && unit->getMainNode()->isVisibleInTree();
    }
    static bool inFreeList(UIBasicUnit* unit) {
        const auto& list = ui()->getFreeList();
        return std::find(list.begin(), list.end(), unit) != list.end();
    }
    // Past the pop-in, when the buttons rest where the player taps them.
    static void settle() { advanceSeconds(0.8f); }
};

// ---- toast ----

TEST_F(SharedOverlaysTest, ToastsPushedInOneFrameShowOneAfterAnotherThenTheToastCloses) {
    auto* toast = shared<UIShortMessage>(EUITAG_SHORT_MESSAGE);
    toast->pushMessage("one");
    toast->pushMessage("two");
    toast->pushMessage("three");

    auto* timeline = engine::ui::ActionManagerEx::getInstance()->getActionByName(
        "GUI/SharedUI/Message.ExportJson", "Animation01");
    ASSERT_NE(timeline, nullptr);
    // The times below are built on this length. If the timeline in the layout file changes, the
    // test stops here instead of failing at scattered moments.
    ASSERT_FLOAT_EQ(timeline->getTotalTime(), 2.0f);
    // The toast is kept in the free list, whereas the message window is expected on top of the UI
    // stack.
    EXPECT_TRUE(inFreeList(toast));
    EXPECT_EQ(toast->getMainNode()->getLocalZOrder(), 60);
    EXPECT_FALSE(toast->IsPlayingAction()) << "the toast has no enter animation to wait for";

    // Each text takes the timeline's length and a frame for the wait to hand over.
    const float turn = 2.0f + engine::testing::kFrame;
    long frame = 0;
    // Takes times counted from the start, not steps. Each target is rounded to a whole frame and
    // only the difference is stepped, so rounding does not add up over the three texts.
    auto advanceTo = [&frame](float t) {
        const long target = std::lround(t / engine::testing::kFrame);
        engine::testing::stepFrames(static_cast<int>(target - frame));
        frame = target;
    };
    Widget* bar = widget(toast, "bar");
    const char* const shown[] = {"one", "two", "three"};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(shown[i]);
        EXPECT_TRUE(onScreen(toast));
        EXPECT_EQ(textOf(toast, "Label_6"), shown[i]);
        // One second into the text's own turn; for the second text that is 2.0 + one frame + 1.0
        // seconds from the start.
        advanceTo(i * turn + 1.0f);
        EXPECT_EQ(textOf(toast, "Label_6"), shown[i]);
        EXPECT_EQ(bar->getOpacity(), 255) << "the timeline plays for every text";
        // 1.95 is still inside the two seconds and 2.05 is past them with the hand-over frame, so
        // the next pass finds the following text, and after the third the toast is closed.
        advanceTo(i * turn + 1.95f);
        EXPECT_EQ(textOf(toast, "Label_6"), shown[i]);
        advanceTo(i * turn + 2.05f);
    }
    EXPECT_FALSE(toast->isOpen());
    EXPECT_FALSE(onScreen(toast));
}

TEST_F(SharedOverlaysTest, ToastTextsWaitTheirTurnAndClearingLetsTheCurrentOneFinish) {
    TestUnit* window = defineAndGet(EUITAG_OUT_OF_COIN, popup());
    ASSERT_TRUE(window->openUI());
    auto* toast = shared<UIShortMessage>(EUITAG_SHORT_MESSAGE);
    toast->pushMessage("first");
    advanceSeconds(0.5f);
    toast->pushMessage("second");
    EXPECT_EQ(textOf(toast, "Label_6"), "first");
    // The text on screen is not counted, just the one waiting behind it.
    EXPECT_EQ(toast->getWaitingCount(), 1u);

    // Drops the waiting text and leaves the one being shown to run out its time.
    toast->clearMessage();
    // 0.5 + 1.0 = 1.5 seconds into the first text, which has two.
    advanceSeconds(1.0f);
    EXPECT_EQ(textOf(toast, "Label_6"), "first");
    EXPECT_TRUE(onScreen(toast));
    // The toast lets touches through to what lies under it.
    tapNode(window->closeButton());
    EXPECT_FALSE(window->isOpen());

    // At least 2.1 seconds in, past the end of the first text. With nothing waiting, the toast
    // closes.
    advanceSeconds(0.6f);
    EXPECT_FALSE(toast->isOpen());
    EXPECT_FALSE(onScreen(toast));
    EXPECT_EQ(textOf(toast, "Label_6"), "first") << "the cleared text never showed";

    // A toast that closed shows the next text at once, for a full turn.
    toast->pushMessage("third");
    EXPECT_TRUE(onScreen(toast));
    EXPECT_EQ(textOf(toast, "Label_6"), "third");
    // 1.9 seconds and then 2.1: the new text gets its own two seconds, with nothing carried over
    // from the earlier one.
    advanceSeconds(1.9f);
    EXPECT_TRUE(onScreen(toast));
    advanceSeconds(0.2f);
    EXPECT_FALSE(onScreen(toast));
}

// ---- transition ----

TEST_F(SharedOverlaysTest, TransitionFadesInHoldsFadesOutAndClosesAfterPointEightSeconds) {
    auto* transition = shared<UITransition>(EUITAG_TRANSITION);
    ASSERT_TRUE(transition->openUI());
    Widget* cover = transition->getLayout();
    EXPECT_EQ(transition->getMainNode()->getLocalZOrder(), 60);
    EXPECT_TRUE(onScreen(transition));
    EXPECT_EQ(cover->getOpacity(), 0);

    // Halfway up the fade. The bounds of 60 and 200 are wide so that a frame more or less does not
    // matter.
    advanceSeconds(0.075f);
    EXPECT_GT(cover->getOpacity(), 60);
    EXPECT_LT(cover->getOpacity(), 200);
    // 0.175 s: fully covered, and it has to stay so up to the check at 0.625 s.
    advanceSeconds(0.1f);
    EXPECT_EQ(cover->getOpacity(), 255);

    // Opened again while it plays: nothing starts over.
    EXPECT_FALSE(transition->openUI());
    advanceSeconds(0.45f);  // 0.625 s
    EXPECT_EQ(cover->getOpacity(), 255);
    advanceSeconds(0.1f);  // 0.725 s: fading out
    EXPECT_GT(cover->getOpacity(), 60);
    EXPECT_LT(cover->getOpacity(), 200);
    EXPECT_TRUE(transition->isOpen());
    advanceSeconds(0.1f);  // 0.825 s
    EXPECT_FALSE(transition->isOpen());
    EXPECT_FALSE(onScreen(transition));

    // The next opening plays the whole cover again.
    ASSERT_TRUE(transition->openUI());
    // Opening sets the cover back to transparent itself, whatever the last run ended with.
    EXPECT_EQ(cover->getOpacity(), 0);
    // 0.4 s lies in the hold, between the end of the fade in and the start of the fade out.
    advanceSeconds(0.4f);
    EXPECT_EQ(cover->getOpacity(), 255);
}

// ---- message window ----

TEST_F(SharedOverlaysTest, MessageWindowRunsItsActionOnceAndALaterDialogWithoutOneOnlyCloses) {
    auto* window = shared<UIMessageWindow>(EUITAG_MESSAGE_WINDOW);
    int restarts = 0;
    // Set before opening and used up by one dialog: closing the window, by its button or another
    // way, leaves no action for the next.
    window->callback = [&] { ++restarts; };
    ASSERT_TRUE(window->openUI());
    window->setTitleText("Error");
    window->setContentText("The connection was lost.");
    EXPECT_EQ(textOf(window, "title"), "Error");
    EXPECT_EQ(textOf(window, "text01"), "The connection was lost.");
    EXPECT_FLOAT_EQ(dynamic_cast<engine::ui::Text*>(widget(window, "text01"))->getTextAreaSize().width,
                    600.0f);
    EXPECT_EQ(ui()->getUIStack().back(), window);
    settle();

    tap(window, "Button_1");
    EXPECT_EQ(restarts, 1);
    EXPECT_FALSE(window->isOpen());
    EXPECT_FALSE(onScreen(window));

    // An informational dialog later: its button only closes it.
    ASSERT_TRUE(window->openUI());
    window->setContentText("Saved.");
    settle();
    tap(window, "Button_1");
    EXPECT_EQ(restarts, 1);
    EXPECT_FALSE(window->isOpen());

    // A dialog closed another way takes its action with it.
    window->callback = [&] { ++restarts; };
    ASSERT_TRUE(window->openUI());
    settle();
    // The back key closes the dialog without running its action. The reopened window is then
    // tapped to show that the action is gone and not merely postponed.
    pressBackKey();
    EXPECT_FALSE(window->isOpen());
    ASSERT_TRUE(window->openUI());
    settle();
    tap(window, "Button_1");
    EXPECT_EQ(restarts, 1);
}

TEST_F(SharedOverlaysTest, MessageWindowActionMayOpenTheNextDialogWithItsOwnAction) {
    auto* window = shared<UIMessageWindow>(EUITAG_MESSAGE_WINDOW);
    std::vector<std::string> ran;
    // The action replaces the member it was started from. The window therefore has to take it out
    // of `callback` before running it; clearing the member afterwards would lose the second
    // action.
    window->callback = [&] {
        ran.push_back("first");
        window->callback = [&] { ran.push_back("second"); };
        // Succeeds only if the window is already closed when its action runs, because the opening
        // belongs to the same unit.
        ASSERT_TRUE(window->openUI());
        window->setContentText("Retry?");
    };
    ASSERT_TRUE(window->openUI());
    settle();
    tap(window, "Button_1");
    EXPECT_TRUE(window->isOpen());
    EXPECT_TRUE(onScreen(window));
    EXPECT_EQ(textOf(window, "text01"), "Retry?");

    // The second opening has its own pop-in, so the buttons have to come to rest again.
    settle();
    tap(window, "Button_1");
    EXPECT_FALSE(window->isOpen());
    EXPECT_EQ(ran, (std::vector<std::string>{"first", "second"}));
}

// ---- yes/no window ----

TEST_F(SharedOverlaysTest, YesNoWindowClosesBeforeItsCallbackRunsWhichMayOpenItAgain) {
    std::vector<int> sounds;
    // Collects the sound ids in tap order, which lets the end of the test tell the two buttons
    // apart.
    Widget::setClickSoundHook([&](int id, Widget*) { sounds.push_back(id); });
    auto* confirm = shared<UIConfirmWindow>(EUITAG_CONFIRM_WINDOW);
    std::vector<bool> answers;
    std::vector<bool> openWhileAnswering;
    confirm->callback = [&](bool yes) {
        answers.push_back(yes);
        // Records true if the window is still open or still visible, so closing has to be finished
        // in both respects before the answer is given.
        openWhileAnswering.push_back(confirm->isOpen() || onScreen(confirm));
        // Only the first answer asks again; without this condition each answer would open another
        // question.
        if (answers.size() == 1) {
            ASSERT_TRUE(confirm->openUI());
            confirm->setContentText("Really leave?");
        }
    };
    ASSERT_TRUE(confirm->openUI());
    // The text shown until the caller sets one, which is why setContentText() comes after
    // openUI().
    EXPECT_EQ(textOf(confirm, "content"), "oops!!");
    confirm->setContentText("Leave the machine?");
    EXPECT_EQ(textOf(confirm, "content"), "Leave the machine?");
    settle();

    tap(confirm, "Button_yes");
    EXPECT_TRUE(confirm->isOpen()) << "opened again by the callback";
    EXPECT_EQ(textOf(confirm, "content"), "Really leave?");
    settle();
    tap(confirm, "Button_no");

    EXPECT_EQ(answers, (std::vector<bool>{true, false}));
    EXPECT_EQ(openWhileAnswering, (std::vector<bool>{false, false}));
    EXPECT_FALSE(confirm->isOpen());
    EXPECT_FALSE(onScreen(confirm));
    // Yes and no were each tapped once, yet a single sound with id 5 was played.
    EXPECT_EQ(sounds, (std::vector<int>{5})) << "only the no button clicks";
}

// ---- loading overlays ----

TEST_F(SharedOverlaysTest, EachLoadingOverlayFadesInWithItsOwnSpinnerTurning) {
    auto* loading = shared<UILoading>(EUITAG_LOADING);
    auto* requestLoading = shared<UILoading>(EUITAG_LOADING_REQUEST);
    // Two units of one class under different tags; the test depends on their not sharing a node or
    // an animation.
    ASSERT_NE(loading, requestLoading);
    ASSERT_TRUE(loading->openUI());
    ASSERT_TRUE(requestLoading->openUI());
    EXPECT_EQ(loading->getMainNode()->getLocalZOrder(), 60);
    EXPECT_EQ(requestLoading->getMainNode()->getLocalZOrder(), 60);
    EXPECT_EQ(requestLoading->getMainNode()->getOpacity(), 0);
    // Part of the way at 0.25 s and complete at 0.55 s, again with wide bounds for the value in
    // between.
    advanceSeconds(0.25f);
    EXPECT_GT(requestLoading->getMainNode()->getOpacity(), 60);
    EXPECT_LT(requestLoading->getMainNode()->getOpacity(), 200);
    advanceSeconds(0.3f);
    EXPECT_EQ(requestLoading->getMainNode()->getOpacity(), 255);

    Widget* spinners[] = {widget(loading, "spinner"), widget(requestLoading, "spinner")};
    ASSERT_NE(spinners[0], spinners[1]);
    // Read after both overlays are open, so a second opening that took the animation away from the
    // first would leave its angle unchanged.
    const float before[] = {spinners[0]->getRotation(), spinners[1]->getRotation()};
    advanceSeconds(0.25f);
    EXPECT_NE(spinners[0]->getRotation(), before[0]) << "the first overlay's spinner stopped";
    EXPECT_NE(spinners[1]->getRotation(), before[1]);

    // Closing one fades it out; the other stays.
    ASSERT_TRUE(loading->closeUI());
    // closeUI() starts a fade: the overlay is still visible at 0.25 s and gone by 0.55 s.
    advanceSeconds(0.25f);
    EXPECT_TRUE(onScreen(loading));
    advanceSeconds(0.3f);
    EXPECT_FALSE(onScreen(loading));
    EXPECT_TRUE(onScreen(requestLoading));
    // The fade out ends at zero, so the opacity has to be put back once the node is hidden.
    EXPECT_EQ(loading->getMainNode()->getOpacity(), 255) << "kept for the next fade in";
}

// A loading overlay (z 60) over a dialog (z 45 and up) would swallow the tap it waits for.
TEST_F(SharedOverlaysTest, NoLoadingOverlayOpensOverAWindowThatWaitsForATap) {
    auto* loading = shared<UILoading>(EUITAG_LOADING);
    auto* requestLoading = shared<UILoading>(EUITAG_LOADING_REQUEST);
    auto* window = shared<UIMessageWindow>(EUITAG_MESSAGE_WINDOW);
    auto* yesNo = shared<UIConfirmWindow>(EUITAG_CONFIRM_WINDOW);
    ASSERT_TRUE(window->openUI());
    // Both tags are tried, because the refusal has to hold for the general overlay as well as the
    // request one.
    EXPECT_FALSE(loading->openUI());
    EXPECT_FALSE(requestLoading->openUI());
    settle();
    tap(window, "Button_1");
    EXPECT_FALSE(window->isOpen());

    // The same for the yes/no window; once it is answered the overlay may open again.
    ASSERT_TRUE(yesNo->openUI());
    EXPECT_FALSE(requestLoading->openUI());
    settle();
    tap(yesNo, "Button_no");
    EXPECT_FALSE(yesNo->isOpen());
    // The refusal lasts only as long as the dialog; nothing has to be reset before the overlay can
    // open.
    EXPECT_TRUE(requestLoading->openUI());
}

}  // namespace
