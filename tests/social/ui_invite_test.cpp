// The invitation screen against the test platform's Facebook friends: the scan, the 50-friend
// cap, the reward text, the filter, the countdown, and what reaches friends/fbinvite.
#include "social/ui_invite.h"

#include "core/platform/platform_callbacks.h"
#include "core/tables/other_records.h"
#include "engine/ui/check_box.h"
#include "engine/ui/loading_bar.h"
#include "engine/ui/text_bmfont.h"
#include "engine/ui/text_field.h"
#include "tests/social/social_test_support.h"

using namespace socialtest;
using engine::testing::stepFrames;
using engine::testing::tapNode;

namespace {

// Fixture for the invitation screen. The friends come from the test platform, are scanned into
// entries() and then get rows; selection lives in the entries, so selected() can count friends
// that have no row yet.
class InviteTest : public SocialTest {
protected:
    void SetUp() override {
        SocialTest::SetUp();
        platform.facebookAccount = true;
        // Five levels at 10, 20, 30, 40 and 50 invited friends, with rewards from 1000 to 5000.
        for (int i = 1; i <= 5; ++i) {
            ExternalTable<InviteLevelData>::getInstance()->storeRecord(InviteLevelData{i, 10 * i, 1000 * i});
        }
    }
    // Friends "Friend 1" .. "Friend n-1", then "Ann Lee".
    UIInvite* open(int friends, int frames = 0) {
        // The platform adds "Ann Lee" after the numbered friends, so one less is asked for:
        // open(70) means 69 numbered friends and Ann Lee.
        platform.facebookFriends = friends - 1;
        invite = dynamic_cast<UIInvite*>(ui()->getController(EUITAG_INVITE));
        EXPECT_NE(invite, nullptr);
        if (invite != nullptr) {
            if (invite->isOpen()) {
                invite->closeUI();
            }
            EXPECT_TRUE(invite->openUI());
            invite->updateUI();
            // The scan is spread over frames, so by default there is a frame for each friend and
            // five to spare. Tests that also wait for many rows, or for a long scan, pass their
            // own number.
            stepFrames(frames > 0 ? frames : friends + 5);
        }
        return invite;
    }
    engine::ui::Widget* window() const { return find(invite->getRoot(), "invite_window"); }
    std::string bmf(engine::Node* root, const std::string& name) const {
        auto* label = dynamic_cast<engine::ui::TextBMFont*>(find(root, name));
        // The marker stands out from a label that exists but is empty.
        return label != nullptr ? label->getString() : "<none>";
    }
    // A click on a row's box as the box takes it (it flips, then reports), wherever the row is.
    void click(int row) {
        engine::ui::CheckBox* box = tick(row);
        ASSERT_NE(box, nullptr);
        box->setSelected(!box->isSelected());
        invite->onTouchInviteComButton(row);
        stepFrames(2);
    }
    engine::ui::CheckBox* tick(int row) const {
        return dynamic_cast<engine::ui::CheckBox*>(find(invite->getFriendCom(row), "CheckBox"));
    }
    int selected() const {
        int n = 0;
        // Counts the entries and not the ticked boxes, so friends without a row are included.
        for (const auto& e : invite->entries()) {
            n += e.selected ? 1 : 0;
        }
        return n;
    }

    UIInvite* invite = nullptr;
};

TEST_F(InviteTest, FiftyAreSelectedAndAFiftyFirstTickIsRefused) {
    open(70);
    ASSERT_EQ(invite->entries().size(), 70u);
    EXPECT_EQ(selected(), 50);
    EXPECT_TRUE(invite->entries()[49].selected);
    EXPECT_FALSE(invite->entries()[50].selected);
    EXPECT_EQ(invite->rowCount(), 50u) << "the row limit";

    // Scrolling to the end asks for the next rows; the 20 that remain above the first 50 are built
    // during the 25 frames.
    invite->scrollEvent(true);
    stepFrames(25);
    EXPECT_EQ(invite->rowCount(), 70u);
    // The box flips to ticked before the handler runs. With 50 already selected the handler must
    // turn it back, or the box and the entry would disagree.
    click(60);
    EXPECT_FALSE(tick(60)->isSelected());
    EXPECT_EQ(selected(), 50);

    // Unticking "SelectAll" drops them all; ticking it again takes 50 in list order.
    auto* all = dynamic_cast<engine::ui::CheckBox*>(find(window(), "SelectAll"));
    tapNode(all);
    stepFrames(2);
    EXPECT_EQ(selected(), 0);
    EXPECT_FALSE(find(window(), "Button_invite")->isEnabled());
    // With nothing selected this tick is accepted. "SelectAll" then fills up from the top and
    // keeps it: rows 0 to 48 and row 60 make 50, so row 49 is left out.
    click(60);
    tapNode(all);
    stepFrames(2);
    EXPECT_EQ(selected(), 50);
    EXPECT_TRUE(invite->entries()[60].selected);
    EXPECT_FALSE(invite->entries()[49].selected);
}

TEST_F(InviteTest, InvitedFriendsGetNoEntryAndTheScanStopsAtThe501st) {
    Player::getInstance()->setInvitedFBFriends({"Friend 2"});
    open(5);
    ASSERT_EQ(invite->entries().size(), 4u);
    EXPECT_EQ(invite->entries()[1].name, "Friend 3");
    // index is the friend's place in the platform's list, counted from 0, not the place in
    // entries(). Skipping "Friend 2" makes the two differ, and the platform is later given this
    // index.
    EXPECT_EQ(invite->entries()[1].index, 2);

    open(800, 900);
    // The limit is on friends looked at, not on entries made: 501 are scanned, "Friend 2" is
    // skipped, and 500 remain.
    EXPECT_EQ(invite->scanCursor(), 501);
    EXPECT_EQ(invite->entries().size(), 500u) << "one of 501 was invited";
}

TEST_F(InviteTest, TheRewardCountsWhatTodayStillPays) {
    struct Case {
        int today;
        const char* reward;
    };
    // 20 friends are selected, and a day pays for 50 at 1000 each. With 30 already invited, 20 are
    // left and all pay; with 45, just 5 pay; with 60 the rest is held at 0 and does not go
    // negative.
    for (const Case& c : {Case{30, "+20000"}, Case{45, "+5000"}, Case{0, "+20000"}, Case{60, "+0"}}) {
        SCOPED_TRACE(c.today);
        Player::getInstance()->setGameCounter(1, c.today);
        open(20);
        EXPECT_EQ(bmf(window(), "Txt_4"), c.reward);
        EXPECT_EQ(bmf(window(), "Txt_3"), "20/20");
        EXPECT_EQ(shown(invite->getFriendCom(0), "have_money"), c.today < 50);
    }
}

TEST_F(InviteTest, TheFilterHidesRowsAndBuildsMatchingOnes) {
    platform.friendNames = {"Ann", "Bob", "Annie"};
    open(80, 100);
    ASSERT_EQ(invite->rowCount(), 50u);
    invite->setFilter("Friend 7");
    // "Friend 7" also matches "Friend 70" to "Friend 79". The last of them is at index 78, so rows
    // are built up to there, past the usual 50; the 80th friend does not match and gets none.
    EXPECT_EQ(invite->rowCount(), 79u) << "Friend 79 needs its row";
    EXPECT_TRUE(invite->getFriendCom(78)->isVisible());
    EXPECT_FALSE(invite->getFriendCom(0)->isVisible());
    EXPECT_TRUE(invite->getFriendCom(6)->isVisible());
    // Row 8 is "Friend 9", which does not contain the filter text.
    EXPECT_FALSE(invite->getFriendCom(8)->isVisible());
    invite->setFilter("");
    for (int i : {0, 8, 78}) {
        EXPECT_TRUE(invite->getFriendCom(i)->isVisible()) << i;
    }
}

TEST_F(InviteTest, TheCountdownRunsToTheEndOfTheServerDay) {
    open(3);
    struct Case {
        int hour, minute;
        float second;
        const char* left;
    };
    // The count runs to 23:59:59, one second short of midnight: 12:30:15 is second 45015, and
    // 86399 - 45015 = 41384 seconds, or 11:29:44. The half second in the first case must not push
    // the result below zero.
    for (const Case& c : {Case{23, 59, 59.5f, "00:00:00"}, Case{0, 0, 0.0f, "23:59:59"}, Case{12, 30, 15.0f, "11:29:44"}}) {
        Player::getInstance()->_gameTime.hour = c.hour;
        Player::getInstance()->_gameTime.minute = c.minute;
        Player::getInstance()->_gameTime.second = c.second;
        invite->UpdatePerSecond(1.0f);
        EXPECT_EQ(bmf(invite->getRoot(), "txt_02"), c.left);
    }
}

TEST_F(InviteTest, TheMilestonesTickAndAimTheBar) {
    // Counter 400 holds the invited friends. 10 reaches the first level and not the second at 20.
    Player::getInstance()->setGameCounter(400, 10);
    open(3);
    engine::Node* panel = find(invite->getRoot(), "Panel_29");
    EXPECT_TRUE(shown(panel, "Tick_1"));
    EXPECT_FALSE(shown(panel, "Tick_2"));
    // The bar moves to its target over several frames, so it is read after they have run. 10 of
    // the 50 friends of the last level is 20 percent.
    stepFrames(60);
    auto* bar = dynamic_cast<engine::ui::LoadingBar*>(find(panel, "Friends_Bar"));
    ASSERT_NE(bar, nullptr);
    EXPECT_FLOAT_EQ(bar->getPercent(), 20.0f);
}

TEST_F(InviteTest, ConfirmedInvitationsReachTheServerEscapedAndFailuresSendNothing) {
    // One name has quotes and spaces, the other an ampersand, characters that would break the JSON
    // list or the form body if sent as they are.
    platform.friendNames = {"Bo \"Bear\" Chen", "Ann&Co"};
    open(2);
    find(window(), "Button_invite")->setEnabled(true);
    tapNode(find(window(), "Button_invite"));
    stepFrames(2);
    ASSERT_EQ(platform.invitations.size(), 1u);
    // The platform receives places in its own friend list, not names.
    EXPECT_EQ(platform.invitations[0], (std::vector<int>{0, 1}));

    PlatformCallbacks::getInstance()->facebookInviteFriend(false);
    stepFrames(3);
    EXPECT_EQ(sent("friends/fbinvite"), 0);

    // The failed attempt sent nothing, so a new invitation is started before success is reported.
    tapNode(find(window(), "Button_invite"));
    PlatformCallbacks::getInstance()->facebookInviteFriend(true);
    stepFrames(3);
    ASSERT_EQ(sent("friends/fbinvite"), 1);
    const std::string body = bodies("friends/fbinvite")[0];
    // The name is escaped for JSON first and percent-encoded after that: a quote becomes a
    // backslash and a quote, then %5C%22, and a space becomes %20.
    EXPECT_NE(body.find("Bo%20%5C%22Bear%5C%22%20Chen"), std::string::npos) << body;
    // A bare ampersand would end the field and cut the list off there.
    EXPECT_EQ(body.find("Ann&Co"), std::string::npos) << body;
    // The kept names are dropped once they are sent, so a second success from the platform finds
    // nothing to send.
    EXPECT_TRUE(invite->keptNames().empty());
    PlatformCallbacks::getInstance()->facebookInviteFriend(true);
    stepFrames(3);
    EXPECT_EQ(sent("friends/fbinvite"), 1) << "the names went once";
}

TEST_F(InviteTest, AGuestGetsTheFacebookOfferInstead) {
    Player::getInstance()->_loginType = 1;
    auto* screen = ui()->getController(EUITAG_INVITE);
    ASSERT_NE(screen, nullptr);
    EXPECT_FALSE(screen->openUI());
    // No frame is stepped here, so the offer must open within the refused openUI() call itself.
    EXPECT_TRUE(isOpen(EUITAG_CONNECT_FB_BENEFIT));
}

}  // namespace
