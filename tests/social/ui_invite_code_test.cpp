// The invite-code window: the milestones read, the input that opens only when the server says no
// code was entered, an accepted and a refused code.
#include "social/ui_invite_code.h"

#include "core/tables/other_records.h"
#include "engine/ui/edit_box.h"
#include "engine/ui/loading_bar.h"
#include "engine/ui/text_bmfont.h"
#include "tests/social/social_test_support.h"

using namespace socialtest;
using engine::testing::stepFrames;
using engine::testing::tapNode;

namespace {

// Fixture for the invite-code window. The reply to member/myinvite decides whether the input
// opens, so open() takes that reply as text and sets it before the window asks.
class InviteCodeTest : public SocialTest {
protected:
    void SetUp() override {
        SocialTest::SetUp();
        // Invite counts of the five milestones; the rewards rise by 10000 a step. Milestone 2 thus
        // needs 3 invites and pays $20,000, and the last one gives the 20 in "4/20".
        const int sizes[] = {1, 3, 5, 10, 20};
        for (int i = 1; i <= 5; ++i) {
            ExternalTable<InviteCodeData>::getInstance()->storeRecord(InviteCodeData{i, sizes[i - 1], 10000 * i});
        }
        for (int id : {25, 276, 299}) {
            ExternalTable<StringData>::getInstance()->storeRecord(StringData{id, "T" + std::to_string(id)});
        }
    }
    UIInviteCode* open(const std::string& myinvite) {
        answer("member/myinvite", myinvite);
        window = dynamic_cast<UIInviteCode*>(ui()->getController(EUITAG_INVITE_CODE));
        EXPECT_NE(window, nullptr);
        if (window != nullptr) {
            EXPECT_TRUE(window->openUI());
            // Checked before any frame is stepped, while the reply has not been handled yet.
            EXPECT_FALSE(window->isInputEnabled()) << "closed until the reply";
            stepFrames(5);
        }
        return window;
    }
    float bar() const {
        auto* progress = dynamic_cast<engine::ui::LoadingBar*>(find(window->getRoot(), "ProgressBar"));
        // -1 means there is no such bar, which keeps a missing widget apart from an empty bar at
        // 0.
        return progress != nullptr ? progress->getPercent() : -1.0f;
    }
    void typeAndSend(const std::string& code) {
        // Sets the text directly, even when the input is closed, so the tap on OK tests whether
        // the window itself refuses to send.
        window->getEditBox()->setText(code);
        tapNode(find(window->getRoot(), "Button_ok"));
        stepFrames(5);
    }

    UIInviteCode* window = nullptr;
};

TEST_F(InviteCodeTest, TheMilestonesAndAnOpenInput) {
    open(R"({"ERR_CODE":1,"alreadyInviteCount":4,"isInviteDone":0})");
    ASSERT_EQ(sent("member/myinvite"), 1);
    EXPECT_EQ(text(find(window->getRoot(), "Txt_3"), "5"), "20");
    auto* reward = dynamic_cast<engine::ui::TextBMFont*>(find(find(window->getRoot(), "Txt_2"), "2"));
    ASSERT_NE(reward, nullptr);
    EXPECT_EQ(reward->getString(), "$20,000");
    EXPECT_EQ(text(window->getRoot(), "text_invite_count"), "4/20");
    // This is not 4/20, which would be 20 percent. It fits five equal steps of 20: the milestones
    // at 1 and 3 are reached, which gives 40, and 4 is halfway from 3 to 5, which adds 10.
    EXPECT_FLOAT_EQ(bar(), 50.0f);
    EXPECT_TRUE(window->isInputEnabled());
    EXPECT_EQ(window->getEditBox()->getMaxLength(), 16);
    EXPECT_EQ(window->getEditBox()->getReturnType(), engine::ui::EditBox::KeyboardReturnType::DONE);
    EXPECT_EQ(window->getEditBox()->getInputMode(), engine::ui::EditBox::InputMode::SINGLE_LINE);
    EXPECT_EQ(std::string(window->getEditBox()->getText()), "");

    answer("member/add_invite", R"({"ERR_CODE":1})");
    typeAndSend("GOOD42");
    EXPECT_TRUE(toastedOnce("T276"));
    EXPECT_FALSE(window->isInputEnabled());
    // After an accepted code the box shows string 299 in place of the code, the same text as when
    // the server reports the code as already entered.
    EXPECT_EQ(std::string(window->getEditBox()->getText()), "T299");
    typeAndSend("AGAIN");
    EXPECT_EQ(sent("member/add_invite"), 1) << "a closed input sends nothing";
}

TEST_F(InviteCodeTest, ARefusedCodeKeepsTheTextAndTheInput) {
    open(R"({"ERR_CODE":1,"alreadyInviteCount":0,"isInviteDone":0})");
    // A refused code keeps the text and the input.
    answer("member/add_invite", R"({"ERR_CODE":1701})");
    typeAndSend("WRONG1");
    ASSERT_EQ(sent("member/add_invite"), 1);
    EXPECT_NE(bodies("member/add_invite")[0].find("inviteCode=WRONG1"), std::string::npos);
    // The input stays open with the typed code in it, so the player can correct it and send again.
    EXPECT_TRUE(window->isInputEnabled());
    EXPECT_EQ(std::string(window->getEditBox()->getText()), "WRONG1");

}

TEST_F(InviteCodeTest, ADoneCodeKeepsTheInputShut) {
    // The count is 0 but a code was already entered. The two values are independent: the bar
    // follows the count, and the input follows isInviteDone alone.
    open(R"({"ERR_CODE":1,"alreadyInviteCount":0,"isInviteDone":1})");
    EXPECT_EQ(text(window->getRoot(), "text_invite_count"), "0/20");
    EXPECT_FLOAT_EQ(bar(), 0.0f);
    EXPECT_FALSE(window->isInputEnabled());
    EXPECT_EQ(std::string(window->getEditBox()->getText()), "T299");
    EXPECT_FALSE(find(window->getRoot(), "Button_ok")->isEnabled());
}

}  // namespace
