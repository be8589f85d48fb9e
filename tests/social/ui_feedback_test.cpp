// The support mail on a mail-box fixture: the limits, sending and its replies, the replies list and
// reading an answer, and the keyboard's animations.
#include "social/ui_feedback.h"

#include <algorithm>

#include "core/feedback/feedback_manager.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/text_field.h"
#include "engine/ui/timeline.h"
#include "tests/social/social_test_support.h"
#include "ui/framework/ui_down_list.h"

using namespace socialtest;
using engine::testing::stepFrames;
using engine::testing::tapNode;

namespace {

// Only status 3 carries an answer. The answer time is filled in for every status, so a mail
// without an answer still holds a date that the reading window has to hide.
FeedbackMailData mailOf(int fid, int status, bool read, const std::string& issue = "Coins lost") {
    FeedbackMailData mail;
    mail.fid = fid;
    mail.type = 1;
    mail.status = status;
    mail.isPlayerRead = read;
    mail.issue = issue;
    mail.response = status == 3 ? "Fixed" : "";
    mail.answerTime.year = 2026;
    mail.answerTime.month = 3;
    mail.answerTime.day = 4;
    mail.answerTime.hour = 9;
    mail.answerTime.minute = 5;
    return mail;
}

class FeedbackTest : public SocialTest {
protected:
    void SetUp() override {
        SocialTest::SetUp();
        // Strings 44 to 86 start with "S" and the others with "T", so the expected date mixes
        // both: "S46, S59 2026 9:05T87".
        for (int id = 44; id <= 86; ++id) {
            ExternalTable<StringData>::getInstance()->storeRecord(StringData{id, "S" + std::to_string(id)});
        }
        for (int id : {87, 277, 282, 283, 285, 296, 1051}) {
            ExternalTable<StringData>::getInstance()->storeRecord(StringData{id, "T" + std::to_string(id)});
        }
    }
    static void addMail(FeedbackMailData mail) { FeedbackManager::getInstance()->addFeedbackMail(mail); }
    // EXPECT is used because the fatal assertions of gtest need a function that returns void; the
    // null check then guards the calls on the screen. The thirty frames give the opening time to
    // finish before the first tap.
    UIFeedback* open() {
        screen = dynamic_cast<UIFeedback*>(ui()->getController(EUITAG_FEEDBACK));
        EXPECT_NE(screen, nullptr);
        if (screen != nullptr) {
            EXPECT_TRUE(screen->openUI());
            stepFrames(30);
        }
        return screen;
    }
    void tap(const std::string& name) {
        engine::ui::Widget* widget = find(screen->getRoot(), name);
        ASSERT_NE(widget, nullptr) << name;
        tapNode(widget);
        stepFrames(3);
    }
    static UIFeedbackMailHint* hint() {
        return dynamic_cast<UIFeedbackMailHint*>(UIController::getInstance()->findUnit(EUITAG_FEEDBACK_MAIL_HINT));
    }
    // Gives -1 when no hint is open, so one comparison checks both that the hint appeared and
    // which panel it shows.
    static int hintPanel() {
        UIFeedbackMailHint* window = hint();
        return window != nullptr && window->isOpen() ? window->getHintType() : -1;
    }
    // Does nothing when there is no hint. The frames after closing let it go away before the next
    // tap.
    static void closeHint() {
        if (UIFeedbackMailHint* window = hint()) {
            window->closeUI();
            stepFrames(30);
        }
    }
    // The list item has the same number as the type it selects, so item 1 sets issue type 1.
    void chooseType(int type) {
        tap("btn_issue_type");
        ASSERT_TRUE(screen->getDownList()->isVisible());
        tapNode(screen->getDownList()->getItemLayout(type));
        stepFrames(3);
    }
    // The text goes in between attaching and detaching, as it would from the keyboard, and the
    // frames afterwards let the screen follow.
    void typeText(const std::string& value) {
        screen->getTextField()->attachWithIME();
        screen->getTextField()->insertText(value);
        screen->getTextField()->detachWithIME();
        stepFrames(10);
    }

    UIFeedback* screen = nullptr;
};

// Writing is blocked at three mails sent today or three mails in the box. Reaching the day limit
// before opening sends the player straight to the replies, and the write tab then shows the hint
// without changing the page.
TEST_F(FeedbackTest, AtTheLimitsTheScreenOpensOnRepliesAndWritingShowsTheLimit) {
    // This has to be set before open(), since the first page is chosen while the screen opens.
    Player::getInstance()->setGameCounter(FeedbackManager::kSentTodayCounter, 3);
    open();
    EXPECT_EQ(screen->getFocusedPage(), UIFeedback::REPLIES_PAGE);
    EXPECT_FALSE(shown(screen->getRoot(), "layout_feedback"));
    tap("btn_01");
    EXPECT_EQ(hintPanel(), UIFeedbackMailHint::LIMIT);
    EXPECT_EQ(screen->getFocusedPage(), UIFeedback::REPLIES_PAGE);
    closeHint();
    screen->closeUI();
    stepFrames(30);

    // The limits reached while the write page shows: the send button meets them.
    for (const bool dayLimit : {true, false}) {
        SCOPED_TRACE(dayLimit ? "day" : "box");
        // The box and the counter outlive the screen. Each round resets them to two, one below
        // either limit, so that the screen opens on the write page and only one limit is crossed
        // afterwards.
        FeedbackManager::getInstance()->clearMailBox();
        Player::getInstance()->setGameCounter(FeedbackManager::kSentTodayCounter, 2);
        addMail(mailOf(1, 1, false));
        addMail(mailOf(2, 1, false));
        open();
        ASSERT_EQ(screen->getFocusedPage(), UIFeedback::WRITE_PAGE);
        chooseType(2);
        typeText("Hello");
        // The limit is crossed only after type and text are filled in, so the hint can come from
        // nothing but the limit check made when sending.
        if (dayLimit) {
            Player::getInstance()->setGameCounter(FeedbackManager::kSentTodayCounter, 3);
        } else {
            addMail(mailOf(3, 1, false));
        }
        tap("btn_send");
        EXPECT_EQ(hintPanel(), UIFeedbackMailHint::LIMIT);
        closeHint();
        screen->closeUI();
        stepFrames(30);
    }
    // Counts the whole test: neither limit lets a request through.
    EXPECT_EQ(sent("feedback/send"), 0);
}

// The two missing inputs are tried one at a time, first text without a type and then a type
// without text. Neither may reach the server.
TEST_F(FeedbackTest, NoTypeOrNoTextSendsNothingAndTheTextStaysUntilASendSucceeds) {
    open();
    EXPECT_EQ(screen->getFocusedPage(), UIFeedback::WRITE_PAGE);
    typeText("It froze");
    tap("btn_send");
    EXPECT_EQ(hintPanel(), UIFeedbackMailHint::NOT_SENT) << "no type";
    closeHint();
    chooseType(1);
    EXPECT_EQ(screen->getIssueType(), 1);
    EXPECT_EQ(text(screen->getRoot(), "txt_issue_type"), "T277");
    screen->getTextField()->setString("");
    tap("btn_send");
    EXPECT_EQ(hintPanel(), UIFeedbackMailHint::NOT_SENT) << "no text";
    closeHint();
    EXPECT_EQ(sent("feedback/send"), 0);

    typeText("It froze & crashed");
    // The refusals come first and success last, because success empties the form and changes the
    // page. Codes 2200 and 2201 show the limit panel, and 1402 the general failure.
    const struct {
        int code;
        int panel;
    } replies[] = {{2200, UIFeedbackMailHint::LIMIT},
                   {2201, UIFeedbackMailHint::LIMIT},
                   {1402, UIFeedbackMailHint::NOT_SENT},
                   {1, UIFeedbackMailHint::SENT}};
    int sends = 0;
    for (const auto& r : replies) {
        SCOPED_TRACE(r.code);
        answer("feedback/send", R"({"ERR_CODE":)" + std::to_string(r.code) + "}");
        tap("btn_send");
        stepFrames(5);
        // The count goes up by exactly one per round, so a refused mail is neither repeated nor
        // blocks the next attempt.
        ASSERT_EQ(sent("feedback/send"), ++sends);
        EXPECT_EQ(hintPanel(), r.panel);
        closeHint();
        if (r.code != 1) {
            EXPECT_EQ(screen->getTextField()->getString(), "It froze & crashed");
            EXPECT_EQ(screen->getIssueType(), 1);
        }
    }
    EXPECT_EQ(screen->getTextField()->getString(), "");
    // After success the type returns to 5, which lies past the four types that have a text, so the
    // next mail needs a new choice.
    EXPECT_EQ(screen->getIssueType(), 5);
    EXPECT_EQ(screen->getFocusedPage(), UIFeedback::REPLIES_PAGE);
    // Four mails went to the server but only the accepted one counts towards the day limit.
    EXPECT_EQ(Player::getInstance()->getGameCounter(FeedbackManager::kSentTodayCounter), 1);
    EXPECT_EQ(sent("feedback/data"), 1) << "the box is asked for again";
}

TEST_F(FeedbackTest, TheRepliesListAndReadingAnAnswerOnce) {
    // Both mails are unread, but only this one is answered. The red ball needs both conditions, so
    // it appears on this row and not on the second. The issue has 21 bytes and is cut to 17 in the
    // list.
    addMail(mailOf(7, 3, false, "abcdefghijklmnopqrstu"));
    addMail(mailOf(12345, 1, false));
    open();
    EXPECT_TRUE(shown(screen->getRoot(), "img_redball"));
    const auto rows = screen->rows();
    ASSERT_EQ(rows.size(), 2u);
    auto* list = dynamic_cast<engine::ui::ScrollView*>(find(screen->getRoot(), "scrollview_mail"));
    ASSERT_NE(list, nullptr);
    // The container is at least as high as the view; rows go down from its top.
    const float height = list->getInnerContainerSize().height;
    EXPECT_FLOAT_EQ(height, std::max(146.0f, list->getContentSize().height));
    // Rows are 73 high and placed by their lower edge: row 0 at height - 73, row 1 at height -
    // 146.
    EXPECT_FLOAT_EQ(rows[0]->getPositionY(), height - 73.0f);
    EXPECT_FLOAT_EQ(rows[1]->getPositionY(), height - 146.0f);
    EXPECT_EQ(text(rows[0], "txt_index"), "0007");
    EXPECT_EQ(text(rows[1], "txt_index"), "12345");
    EXPECT_EQ(text(rows[0], "txt_issues"), "abcdefghijklmnopq...");
    EXPECT_EQ(text(rows[0], "txt_type"), "T1051");
    EXPECT_EQ(text(rows[0], "txt_status"), "T296");
    EXPECT_TRUE(shown(rows[0], "img_redball"));
    EXPECT_FALSE(shown(rows[1], "img_redball"));

    // With two mails in the box and none sent today the screen opens on the write page, so the
    // replies tab comes first.
    tap("btn_02");
    answer("feedback/read", R"({"ERR_CODE":1})");
    tapNode(find(rows[0], "btn_go"));
    stepFrames(5);
    EXPECT_EQ(sent("feedback/read"), 1);
    // The request carries the plain id 7, not the padded "0007" of the list.
    EXPECT_NE(bodies("feedback/read")[0].find("fid=7"), std::string::npos);
    // The rows were fetched before the tap, so this checks that the existing row is updated in
    // place. The ball on the screen goes too, as no other answer is unread.
    EXPECT_FALSE(shown(rows[0], "img_redball"));
    EXPECT_FALSE(shown(screen->getRoot(), "img_redball"));
    auto* mail = dynamic_cast<UIFeedbackResponseMail*>(ui()->findUnit(EUITAG_FEEDBACK_RESPONSE_MAIL));
    ASSERT_NE(mail, nullptr);
    ASSERT_TRUE(mail->isOpen());
    EXPECT_TRUE(shown(mail->getRoot(), "txt_response_content"));
    EXPECT_EQ(text(mail->getRoot(), "txt_response_content"), "Fixed");
    EXPECT_EQ(text(mail->getRoot(), "txt_date"), "S46, S59 2026 9:05T87");
    mail->closeUI();
    stepFrames(30);

    // Again: read already, nothing is sent. An unanswered mail hides its answer and date.
    tapNode(find(rows[0], "btn_go"));
    stepFrames(5);
    EXPECT_EQ(sent("feedback/read"), 1);
    mail->closeUI();
    stepFrames(30);
    // This mail is still marked unread, but without an answer there is nothing to report, so the
    // number of read requests stays at one.
    tapNode(find(rows[1], "btn_go"));
    stepFrames(5);
    EXPECT_TRUE(mail->isOpen());
    EXPECT_FALSE(shown(mail->getRoot(), "txt_response_content"));
    EXPECT_FALSE(shown(mail->getRoot(), "txt_date"));
    EXPECT_EQ(sent("feedback/read"), 1);
}

// Taps on the input area switch the keyboard open and closed, but only once the previous animation
// has ended. Both directions are tried, and at last a tap outside the page closes it as well.
TEST_F(FeedbackTest, TapsOnTheInputAreIgnoredWhileItsAnimationPlays) {
    open();
    engine::ui::TextField* field = screen->getTextField();
    tap("layout_input_listener");
    ASSERT_TRUE(screen->isKeyboardOpen());
    EXPECT_TRUE(field->isAttachedWithIME());
    // While the keyboard is open the field takes no touches itself, which leaves them to the
    // listener around it; closing gives them back.
    EXPECT_FALSE(field->isTouchEnabled());
    auto* opening = engine::ui::ActionManagerEx::getInstance()->getActionByName(UIFeedback::kLayoutFile, "inputAnim");
    ASSERT_NE(opening, nullptr);
    // Makes sure the next tap really falls inside the animation. tap() steps only three frames, so
    // the animation is still running then.
    ASSERT_TRUE(opening->isPlaying());
    tap("layout_input_listener");
    EXPECT_TRUE(screen->isKeyboardOpen()) << "ignored while it plays";
    // Thirty frames let the animation run out, after which the same tap is accepted.
    stepFrames(30);
    tap("layout_input_listener");
    EXPECT_FALSE(screen->isKeyboardOpen());
    EXPECT_TRUE(field->isTouchEnabled());
    tap("layout_input_listener");
    EXPECT_FALSE(screen->isKeyboardOpen()) << "the closing animation plays";
    stepFrames(30);
    tap("layout_input_listener");
    EXPECT_TRUE(screen->isKeyboardOpen());
    stepFrames(30);
    engine::testing::tapAt(engine::Vec2(30.0f, 140.0f));  // the mask, clear of the page
    stepFrames(3);
    EXPECT_FALSE(screen->isKeyboardOpen());
}

}  // namespace
