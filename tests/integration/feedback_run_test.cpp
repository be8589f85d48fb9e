// The support-mail screen against the local game server: the demo box's unread answer, a mail
// typed and sent, and the box full of waiting mails.
#include "core/feedback/feedback_manager.h"
#include "core/net/request_builders.h"
#include "engine/testing/engine_test.h"
#include "engine/ui/text_field.h"
#include "engine/ui/ui_helper.h"
#include "social/ui_feedback.h"
#include "tests/integration/game_run.h"
#include "ui/framework/ui_down_list.h"

using namespace gamerun;

namespace {

// Plays the support-mail screen through taps and typed text in a running game, and compares what
// the screen shows with the calls and mails the local server holds. The helpers keep no state of
// their own: they look units up again when asked, and step frames after an action so that panels
// and replies get their time. The test is one continuous story in which the box grows from two
// mails to four, so each part depends on the mails and the page the part before it left.
class FeedbackRunTest : public GameRunTest {
protected:
    void TearDown() override {
        quit();
        GameRunTest::TearDown();
    }
    // Returns at once when nothing is queued, so it belongs after the action that sends the
    // request.
    bool idle() { return runUntil([] { return MessageCenter::getInstance()->getRequests().empty(); }); }
    UIFeedback* openMail() {
        auto* screen = dynamic_cast<UIFeedback*>(UIController::getInstance()->getController(EUITAG_FEEDBACK));
        EXPECT_NE(screen, nullptr);
        if (screen != nullptr) {
            EXPECT_TRUE(screen->openUI());
            runFor(1.0f);
        }
        return screen;
    }
    void tap(engine::Node* node) {
        // A failed ASSERT leaves only this helper; the test itself goes on with its next step.
        ASSERT_NE(node, nullptr);
        engine::testing::tapNode(node);
        runFor(0.2f);
    }
    static engine::Node* find(engine::Node* root, const std::string& name) {
        return engine::ui::Helper::seekWidgetByName(root, name);
    }
    static int hintPanel() {
        auto* hint = dynamic_cast<UIFeedbackMailHint*>(UIController::getInstance()->findUnit(EUITAG_FEEDBACK_MAIL_HINT));
        // A closed panel that still exists counts as none, so a hint type left from an earlier
        // showing cannot satisfy a check.
        return hint != nullptr && hint->isOpen() ? hint->getHintType() : -1;
    }
    void closeHint() {
        if (UIBasicUnit* hint = UIController::getInstance()->findUnit(EUITAG_FEEDBACK_MAIL_HINT)) {
            hint->closeUI();
        }
        runFor(0.5f);
    }
    void write(UIFeedback* screen, int type, const std::string& text) {
        tap(find(screen->getRoot(), "btn_issue_type"));
        // The entry can only be tapped once the tap above has opened the list; type is its index
        // there.
        tap(screen->getDownList()->getItemLayout(type));
        engine::ui::TextField* field = screen->getTextField();
        field->attachWithIME();
        field->insertText(text);
        field->detachWithIME();
        runFor(0.5f);
    }
};

TEST_F(FeedbackRunTest, TheAnswerIsReadOnceAndMailsGoUntilTheBoxIsFull) {
    launch();
    ASSERT_TRUE(runUntil(lobbyTakesTouches)) << "stuck in state " << state();
    ASSERT_TRUE(idle());
    UIFeedback* screen = openMail();
    ASSERT_NE(screen, nullptr);
    EXPECT_TRUE(find(screen->getRoot(), "img_redball")->isVisible());
    auto rows = screen->rows();
    ASSERT_EQ(rows.size(), 2u);
    tap(find(screen->getRoot(), "btn_02"));
    tap(find(rows[0], "btn_go"));
    ASSERT_TRUE(idle());
    EXPECT_EQ(calls("feedback/read"), 1u);
    EXPECT_FALSE(find(screen->getRoot(), "img_redball")->isVisible());
    EXPECT_TRUE(server->accounts().front().mails.front().read);
    UIBasicUnit* mail = UIController::getInstance()->findUnit(EUITAG_FEEDBACK_RESPONSE_MAIL);
    ASSERT_TRUE(mail != nullptr && mail->isOpen());
    mail->closeUI();
    runFor(0.5f);

    // One waiting already: two more fill the box.
    tap(find(screen->getRoot(), "btn_01"));
    write(screen, 2, "Where is my bonus?");
    tap(find(screen->getRoot(), "btn_send"));
    ASSERT_TRUE(idle());
    EXPECT_EQ(hintPanel(), UIFeedbackMailHint::SENT);
    EXPECT_EQ(screen->getFocusedPage(), UIFeedback::REPLIES_PAGE);
    EXPECT_EQ(screen->getTextField()->getString(), "");
    closeHint();
    tap(find(screen->getRoot(), "btn_01"));
    write(screen, 3, "Second mail");
    tap(find(screen->getRoot(), "btn_send"));
    ASSERT_TRUE(idle());
    EXPECT_EQ(hintPanel(), UIFeedbackMailHint::SENT);
    closeHint();
    screen->closeUI();
    runFor(0.5f);

    screen = openMail();
    // Two mails at the start and two sent make four; the answered one is not waiting, which leaves
    // three.
    EXPECT_EQ(screen->rows().size(), 4u) << "the reloaded box";
    EXPECT_EQ(screen->getFocusedPage(), UIFeedback::REPLIES_PAGE) << "three mails wait";
    tap(find(screen->getRoot(), "btn_01"));
    EXPECT_EQ(hintPanel(), UIFeedbackMailHint::LIMIT);
    // Still two: the tap on a full box brought up the hint without sending anything.
    EXPECT_EQ(calls("feedback/send"), 2u);
    closeHint();
    // The server keeps the same limit.
    RequestSendFeedbackMail(1, "one too many");
    ASSERT_TRUE(idle());
    EXPECT_EQ(hintPanel(), UIFeedbackMailHint::LIMIT);
    // The refused mail was not stored either.
    EXPECT_EQ(server->accounts().front().mails.size(), 4u);
}

}  // namespace
