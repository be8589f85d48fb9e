// The friends screen on a model fixture: the pages, ranked rows, the continuous refresh, the
// replies it handles and the touches that look their entry up again.
#include "social/ui_friends.h"

#include "core/net/request_builders.h"
#include "engine/ui/button.h"
#include "social/ui_profile.h"
#include "tests/social/social_test_support.h"

using namespace socialtest;
using engine::testing::advanceSeconds;
using engine::testing::stepFrames;
using engine::testing::tapNode;

namespace {

// Fixture for the friends screen. open() stores the controller in friends, and friendRow() reads
// rows through that pointer, so open() must come first. The friend list lives in the Player
// singleton, so a test fills it with setFriends() before opening the screen.
class FriendsTest : public SocialTest {
protected:
    // Expects openUI() to succeed, so it does not suit a screen that turns the player away, as the
    // guest case does. The 30 frames give the rows time to be built, since they appear over
    // several frames and not inside openUI().
    UIFriends* open() {
        friends = dynamic_cast<UIFriends*>(ui()->getController(EUITAG_FRIENDS));
        EXPECT_NE(friends, nullptr);
        if (friends != nullptr) {
            EXPECT_TRUE(friends->openUI());
            stepFrames(30);
        }
        return friends;
    }
    static void setFriends(const std::vector<FriendData>& list) {
        Player* player = Player::getInstance();
        // The loop runs over a copy because deleteFriendData() changes the player's own list;
        // iterating that list directly could leave the iterator invalid.
        for (const FriendData& f : std::vector<FriendData>(player->getFriendData())) {
            player->deleteFriendData(f.playerID);
        }
        unsigned position = 0;
        for (const FriendData& f : list) {
            // Positions count from 1, so the first entry of the list goes in at 1, not 0.
            player->addFriendData(++position, f);
        }
    }
    engine::ui::Widget* friendRow(int i) { return friends->getFriendCom(i); }
    void tap(engine::ui::Widget* widget) {
        // A fatal assertion in a helper leaves the helper but not the test, so a null widget is
        // reported and the test goes on with its next line. The three frames let the tap and its
        // reply be handled.
        ASSERT_NE(widget, nullptr);
        tapNode(widget);
        stepFrames(3);
    }

    UIFriends* friends = nullptr;
};

TEST_F(FriendsTest, EmptyAndOneFriendPagesShowTheirOwnPanel) {
    open();
    ASSERT_NE(friends->getRoot(), nullptr);
    EXPECT_TRUE(shown(friends->getRoot(), "Page_NoFriendsPlaying"));
    EXPECT_FALSE(shown(friends->getRoot(), "Page_friends"));
    EXPECT_TRUE(shown(friends->getRoot(), "Label_None"));
    EXPECT_EQ(friends->friendRowCount(), 0u);

    // The screen is closed before the data changes, so the second half checks what a fresh opening
    // builds from one friend and one waiting request.
    friends->closeUI();
    setFriends({friendOf(1, 77, "Ruby")});
    Player::getInstance()->addRequestData(1, requestOf(88, "Coral"));
    open();
    EXPECT_FALSE(shown(friends->getRoot(), "Page_NoFriendsPlaying"));
    EXPECT_TRUE(shown(friends->getRoot(), "Page_friends"));
    EXPECT_FALSE(shown(friends->getRoot(), "Label_None"));
    EXPECT_TRUE(shown(friends->getRoot(), "ball")) << "a request waits";
    EXPECT_EQ(friends->friendRowCount(), 1u);
    EXPECT_EQ(text(friendRow(0), "Name"), "Ruby");
    EXPECT_EQ(text(friendRow(0), "Money"), "1,234,567");
}

TEST_F(FriendsTest, TheFirstThreeGetMedalsAndTheRestTheirPlace) {
    setFriends({friendOf(1, 11, "A"), friendOf(2, 12, "B"), friendOf(3, 13, "C"), friendOf(4, 14, "D")});
    open();
    struct Case {
        int row;
        const char* medal;  // null: none
    };
    const char* medals[] = {"No_FirstPlace", "No_SecondPlace", "No_ThirdPlace"};
    // Rows count from 0 and places from 1. For row 1 the inner loop expects No_SecondPlace shown
    // and the other two hidden; for row 3 the null medal expects all three hidden and the plain
    // "No" label shown instead.
    for (const Case& c : {Case{0, medals[0]}, Case{1, medals[1]}, Case{2, medals[2]}, Case{3, nullptr}}) {
        SCOPED_TRACE(c.row);
        engine::ui::Widget* row = friendRow(c.row);
        for (const char* medal : medals) {
            // The null check must come first, since building a std::string from a null pointer is
            // undefined. Comparing through std::string compares the text and not the addresses.
            EXPECT_EQ(shown(row, medal), c.medal != nullptr && std::string(c.medal) == medal) << medal;
        }
        EXPECT_EQ(shown(row, "No"), c.medal == nullptr);
    }
    EXPECT_EQ(text(friendRow(3), "No"), "4.");
}

TEST_F(FriendsTest, TheOwnRowIsMarkedAndItsPhotoOpensTheOwnProfile) {
    // The entry with id 1234 is the one the screen must take for the player, and 77 is an ordinary
    // friend to compare it with.
    setFriends({friendOf(1, 1234, "Me"), friendOf(2, 77, "Ruby")});
    open();
    EXPECT_TRUE(shown(friendRow(0), "black_myself"));
    EXPECT_FALSE(shown(friendRow(0), "black"));
    EXPECT_FALSE(shown(friendRow(1), "black_myself"));
    answer("member/profile", R"({"ERR_CODE":1})");  // incomplete: the window stays closed
    tap(find(friendRow(0), "photo_2"));
    tap(find(friendRow(1), "photo_2"));
    // One request for each photo tapped. The bodies are kept in sending order, so index 0 belongs
    // to the own row and index 1 to Ruby.
    ASSERT_EQ(sent("member/profile"), 2);
    EXPECT_NE(bodies("member/profile")[0].find("id=1234"), std::string::npos);
    EXPECT_NE(bodies("member/profile")[1].find("id=77"), std::string::npos);
    auto* profile = dynamic_cast<UIProfile*>(ui()->findUnit(EUITAG_PROFILE));
    ASSERT_NE(profile, nullptr);
    EXPECT_FALSE(profile->isOpen()) << "only a reply opens it";
}

TEST_F(FriendsTest, SendIsGoneWithinOnePassOnceTheServerTookTheCoin) {
    setFriends({friendOf(1, 11, "A"), friendOf(2, 77, "Ruby"), friendOf(3, 13, "C")});
    open();
    // The reply carries two codes: the outer one for the request and one for each player in the
    // list. Here both are 1, so the coin to player 77 counts as sent.
    answer("friends/sendcoin", R"({"ERR_CODE":1,"playerList":[{"playerID":77,"ERR_CODE":1}]})");
    tap(find(friendRow(1), "Send"));
    ASSERT_EQ(sent("friends/sendcoin"), 1);
    EXPECT_TRUE(shown(friendRow(1), "Type_CoinsWereSent")) << "shown at the tap";
    stepFrames(3);  // one pass over three rows
    EXPECT_FALSE(shown(friendRow(1), "Send"));
    // The neighbouring row keeps its button, which shows that the reply was matched to player 77
    // and not applied to the whole list.
    EXPECT_TRUE(shown(friendRow(0), "Send"));

    // Closing hides the label and puts its text back; the friends tab is focused again.
    tap(find(friends->getRoot(), "Bookmark_button_03"));
    EXPECT_TRUE(shown(friends->getRoot(), "Page_add_me"));
    friends->closeUI();
    EXPECT_FALSE(shown(friendRow(1), "Type_CoinsWereSent"));
    EXPECT_EQ(text(friendRow(1), "Type_CoinsWereSent"), "T376");
    EXPECT_TRUE(shown(friends->getRoot(), "Page_Friends"));
}

TEST_F(FriendsTest, AcceptingToastsOnceAndReloadsTheFriendsFromPageOne) {
    setFriends({friendOf(1, 11, "A")});
    Player::getInstance()->addRequestData(1, requestOf(88, "Coral"));
    open();
    ASSERT_EQ(friends->requestRowCount(), 1u) << "requests are built at once";
    // Drops the page loads made by the opening. The tab tap and the accept come after this, so
    // front() is the first load since then and must be page one of the friends.
    links.calls.clear();
    tap(find(friends->getRoot(), "Bookmark_button_02"));
    answer("friends/accept", R"({"ERR_CODE":1,"playerID":88})");
    tap(find(friends->getRequestCom(0), "Accept"));
    ASSERT_EQ(sent("friends/accept"), 1);
    stepFrames(2);
    EXPECT_TRUE(toastedOnce("T363"));
    EXPECT_EQ(friends->requestRowCount(), 0u);
    EXPECT_FALSE(shown(friends->getRoot(), "ball"));
    // The one request is gone, so the request tab falls back to its empty label.
    EXPECT_TRUE(shown(friends->getRoot(), "Label_None"));
    ASSERT_FALSE(links.calls.empty());
    EXPECT_EQ(links.calls.front(), "friends 1");
}

TEST_F(FriendsTest, DeletingFromTheProfileClosesItAndToastsOnce) {
    setFriends({friendOf(1, 11, "A"), friendOf(2, 77, "Ruby")});
    open();
    auto* profile = dynamic_cast<UIProfile*>(ui()->getController(EUITAG_PROFILE));
    ASSERT_NE(profile, nullptr);
    answer("member/profile", R"({"ERR_CODE":1})");
    // The type and player id are set before openUI(), so the profile opens for player 77, the same
    // player that is deleted below.
    profile->openUIByType(1, 77);
    ASSERT_TRUE(profile->openUI());
    stepFrames(2);
    answer("friends/delete", R"({"ERR_CODE":1,"playerID":77})");
    // The request is made directly, without the profile's own button. Closing the window, the
    // toast and the lost row must therefore all follow from the reply.
    RequestDeleteFriend(77);
    stepFrames(5);
    EXPECT_FALSE(profile->isOpen());
    EXPECT_TRUE(toastedOnce("T22"));
    // Two friends less the deleted 77 leaves the row of player 11.
    EXPECT_EQ(friends->friendRowCount(), 1u);
}

TEST_F(FriendsTest, TheRefreshLockHoldsTenSecondsAgainstAnInstantReply) {
    open();
    answer("friends/refresh_recommend",
           R"({"ERR_CODE":1,"recommendFriendData":[{"rid":5,"name":"Neo","coin":10,"avatar":""}]})");
    tap(find(friends->getRoot(), "Bookmark_button_03"));
    engine::ui::Widget* refresh = find(friends->getRoot(), "refresh");
    tap(refresh);
    ASSERT_EQ(sent("friends/refresh_recommend"), 1);
    stepFrames(5);
    EXPECT_TRUE(toastedOnce("T365"));
    // The reply has already arrived, yet the button must stay locked: the wait runs on time and
    // does not end with the answer. 9.5 seconds and the few frames stepped so far are still under
    // ten; the 0.6 seconds added later bring the total past 10.1.
    advanceSeconds(9.5f);
    EXPECT_FALSE(refresh->isTouchEnabled());
    EXPECT_FALSE(refresh->isBright());
    tap(refresh);
    // Still the one request from the first tap, so the tap on the locked button sent nothing.
    EXPECT_EQ(sent("friends/refresh_recommend"), 1) << "locked";
    advanceSeconds(0.6f);
    EXPECT_TRUE(refresh->isTouchEnabled());
    EXPECT_TRUE(refresh->isBright());
    EXPECT_EQ(friends->addMeRowCount(), 1u) << "the rows built again";
}

TEST_F(FriendsTest, ATapPastAShrunkListDoesNothing) {
    setFriends({friendOf(1, 11, "A"), friendOf(2, 77, "Ruby")});
    Player::getInstance()->addRequestData(1, requestOf(88, "Coral"));
    open();
    // Both buttons are fetched while their entries exist. After the deletions the widgets are
    // still there, but Send belongs to index 1 of a list with one entry and Accept to index 0 of
    // an empty one, so a handler that trusted its index would read past the end.
    engine::ui::Widget* send = find(friendRow(1), "Send");
    engine::ui::Widget* accept = find(friends->getRequestCom(0), "Accept");
    Player::getInstance()->deleteFriendData(77);
    Player::getInstance()->deleteRequestData(88);
    tap(send);
    tap(find(friends->getRoot(), "Bookmark_button_02"));
    // Makes sure the tap can reach the button; otherwise a hidden Accept would also give the
    // expected zero requests.
    ASSERT_TRUE(accept->isVisibleInTree());
    tap(accept);
    EXPECT_EQ(sent("friends/sendcoin"), 0);
    EXPECT_EQ(sent("friends/accept"), 0);
    // A negative index has no row and gives null.
    EXPECT_EQ(friends->getFriendCom(-1), nullptr);
}

TEST_F(FriendsTest, AReplyBeforeTheLayoutExistsStillClosesTheProfile) {
    auto* profile = dynamic_cast<UIProfile*>(ui()->getController(EUITAG_PROFILE));
    ASSERT_NE(profile, nullptr);
    ASSERT_TRUE(profile->openUI());
    // Replies are dispatched to the friends screen by tag before anything here has opened it. The
    // profile is checked after all five, so the test does not tell which of them closes it.
    for (const char* tag : {"25", "29", "30", "32", "33"}) {
        ui()->dispatchResponseUI(EUITAG_FRIENDS, tag, R"({"ERR_CODE":1})");
    }
    auto* screen = dynamic_cast<UIFriends*>(ui()->findUnit(EUITAG_FRIENDS));
    ASSERT_NE(screen, nullptr);
    // The controller exists but its root is still null, so no layout was built; handlers that
    // touch widgets must cope with that.
    EXPECT_EQ(screen->getRoot(), nullptr);
    EXPECT_FALSE(profile->isOpen());
}

TEST_F(FriendsTest, AGuestGetsTheConnectOffer) {
    // Login type 1 makes the player a guest. openUI() then returns false and the connect window
    // opens in place of the screen.
    Player::getInstance()->_loginType = 1;
    UIBasicUnit* screen = ui()->getController(EUITAG_FRIENDS);
    ASSERT_NE(screen, nullptr);
    EXPECT_FALSE(screen->openUI());
    stepFrames(2);
    EXPECT_FALSE(isOpen(EUITAG_FRIENDS));
    EXPECT_TRUE(isOpen(EUITAG_CONNECT_FB_BENEFIT));
    for (EUITAG tag : {EUITAG_SEND_GIFT}) {
        // The offer is closed first; otherwise it would still be open from the friends screen and
        // the last check would pass without the next screen doing anything.
        ui()->findUnit(EUITAG_CONNECT_FB_BENEFIT)->closeUI();
        EXPECT_FALSE(ui()->getController(tag)->openUI());
        EXPECT_TRUE(isOpen(EUITAG_CONNECT_FB_BENEFIT));
    }
}

}  // namespace
