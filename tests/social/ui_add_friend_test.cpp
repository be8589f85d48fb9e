// Finding a player and sending free coins to many friends; the Facebook-connect offers.
#include "social/ui_add_friend.h"

#include "core/net/error_codes.h"
#include "core/net/form_encoding.h"
#include "engine/ui/check_box.h"
#include "engine/ui/edit_box.h"
#include "social/ui_connect_fb.h"
#include "ui/framework/ui_typesetting.h"
#include "tests/social/social_test_support.h"

using namespace socialtest;
using engine::testing::stepFrames;
using engine::testing::tapNode;

namespace {

// Each test starts with the window open on its search panel.
class AddFriendTest : public SocialTest {
protected:
    void SetUp() override {
        SocialTest::SetUp();
        window = dynamic_cast<UIAddFriend*>(ui()->getController(EUITAG_ADD_FRIEND));
        // A fatal failure in SetUp keeps the test body from running, so the tests can use the
        // window without checking it again.
        ASSERT_NE(window, nullptr);
        ASSERT_TRUE(window->openUI());
        stepFrames(2);
    }
    // The widget is looked up anew on each tap, and the frames afterwards let the tap take effect.
    // A failed assertion here leaves only this helper; the calling test goes on.
    void tap(const std::string& name) {
        engine::ui::Widget* widget = find(window->getRoot(), name);
        ASSERT_NE(widget, nullptr) << name;
        tapNode(widget);
        stepFrames(3);
    }
    // The text is entered as a player would do it: tap the field, type, then press return to
    // finish the input.
    void type(const std::string& typed) {
        tap("searchID");
        window->getEditBox()->typeText(typed);
        window->getEditBox()->pressReturn();
    }

    UIAddFriend* window = nullptr;
};

// Digits are read from the first character until a non-digit, so "12ab" gives 12. A leading space
// is not skipped, which makes " 5" give 0. The largest int, 2147483647, passes unchanged, while a
// larger number gives 0 rather than being held at the maximum.
TEST_F(AddFriendTest, TheSearchTakesTheLeadingDigitsWithinInt) {
    struct Case {
        const char* typed;
        const char* field;
    };
    for (const Case& c : {Case{"12ab", "searchID=12"}, Case{"abc", "searchID=0"}, Case{"99999999999", "searchID=0"},
                          Case{"2147483647", "searchID=2147483647"}, Case{" 5", "searchID=0"}}) {
        SCOPED_TRACE(c.typed);
        answer("friends/search", R"({"ERR_CODE":1608})");  // refused: the search panel stays
        type(c.typed);
        tap("Btn_Serach");
        ASSERT_FALSE(bodies("friends/search").empty());
        // Requests from the earlier cases stay in the transport, so only the last body belongs to
        // this case.
        EXPECT_NE(bodies("friends/search").back().find(c.field), std::string::npos) << bodies("friends/search").back();
    }
}

// The label fills the id up to ten digits, six zeros before 1234. The clipboard gets the bare id,
// and the toast confirms the copy.
TEST_F(AddFriendTest, TheOwnIdShowsPaddedAndIsCopiedAsItIs) {
    EXPECT_EQ(text(window->getRoot(), "Label_42"), "0000001234");
    tap("Btn_Copy");
    EXPECT_EQ(platform.clipboard, std::vector<std::string>({"1234"}));
    EXPECT_TRUE(toastedOnce("T91"));
}

TEST_F(AddFriendTest, AFoundPlayerIsAskedAndTheReplyClosesTheWindowOntoTheSearch) {
    answer("friends/search", R"({"ERR_CODE":1,"name":"Coral","avatar":"","playerID":4321})");
    type("4321");
    tap("Btn_Serach");
    stepFrames(3);
    // The found player replaces the search panel within the same window; the two panels are never
    // shown together.
    EXPECT_FALSE(shown(window->getRoot(), "FRIENDS_window"));
    EXPECT_TRUE(shown(window->getRoot(), "FRIENDS_window_1"));
    EXPECT_EQ(text(window->getRoot(), "Friend_Name"), "Coral");
    // The id comes from the search reply and is what the Add button sends below.
    EXPECT_EQ(window->getFoundId(), 4321);

    answer("friends/sendrequest", R"({"ERR_CODE":1})");
    tap("Btn_Add");
    stepFrames(3);
    ASSERT_EQ(sent("friends/sendrequest"), 1);
    EXPECT_NE(bodies("friends/sendrequest")[0].find("playerID=4321"), std::string::npos);
    EXPECT_FALSE(window->isOpen());
    // Closing must drop both the found id and the typed text, or the next opening would start from
    // the previous player.
    EXPECT_EQ(window->getFoundId(), 0);
    EXPECT_EQ(std::string(window->getEditBox()->getText()), "");
    ASSERT_TRUE(window->openUI());
    EXPECT_TRUE(shown(window->getRoot(), "FRIENDS_window"));
    EXPECT_FALSE(shown(window->getRoot(), "FRIENDS_window_1"));
}

class SendGiftTest : public SocialTest {
protected:
    // The friends have to be in the player's list before the window opens, because the rows are
    // made from that list.
    void open(const std::vector<FriendData>& list) {
        unsigned position = 0;
        for (const FriendData& f : list) {
            // Positions in the player's list start at 1 while row tags start at 0, so the friend
            // at position 1 is found as row(0).
            Player::getInstance()->addFriendData(++position, f);
        }
        window = dynamic_cast<UISendGift*>(ui()->getController(EUITAG_SEND_GIFT));
        ASSERT_NE(window, nullptr);
        ASSERT_TRUE(window->openUI());
        // The wait grows with the list, one frame for each friend and two more: three friends get
        // five frames.
        stepFrames(static_cast<int>(list.size()) + 2);
    }
    engine::ui::Widget* row(int i) const { return window->getRowView()->getChildByTag<engine::ui::Widget*>(i); }
    void tap(engine::ui::Widget* widget) {
        ASSERT_NE(widget, nullptr);
        tapNode(widget);
        stepFrames(3);
    }

    UISendGift* window = nullptr;
};

// B still has a row object, but it is hidden. A and C therefore lie exactly one row height apart,
// and the request names only 11 and 13. Nothing is ticked by the test, so visible rows must start
// out selected.
TEST_F(SendGiftTest, AFriendWhoGotTheCoinHasNoRowAndTheOthersCloseUp) {
    open({friendOf(1, 11, "A"), friendOf(2, 12, "B", false), friendOf(3, 13, "C")});
    ASSERT_NE(row(2), nullptr);
    EXPECT_FALSE(row(1)->isVisible());
    EXPECT_FLOAT_EQ(row(0)->getPositionY() - row(2)->getPositionY(), row(0)->getContentSize().height)
        << "the hidden row takes no place";
    tap(find(window->getRoot(), "send"));
    ASSERT_EQ(sent("friends/sendcoin"), 1);
    // The id list is form-encoded in the body, so the expected text goes through the same encoding
    // before the search.
    EXPECT_NE(bodies("friends/sendcoin")[0].find(formValue("[11,13]")), std::string::npos)
        << bodies("friends/sendcoin")[0];
    EXPECT_FALSE(window->isOpen());
}

// Everything starts ticked, so the first tap on the box clears the rows, the second ticks them and
// the third clears them again. Sending with no row ticked closes the window without a request.
TEST_F(SendGiftTest, SelectAllTicksEveryRowAndNothingTickedSendsNothing) {
    open({friendOf(1, 11, "A"), friendOf(2, 12, "B")});
    auto* all = dynamic_cast<engine::ui::CheckBox*>(find(window->getRoot(), "CheckBox"));
    ASSERT_NE(all, nullptr);
    tap(all);
    for (int i : {0, 1}) {
        EXPECT_FALSE(dynamic_cast<engine::ui::CheckBox*>(find(row(i), "Button"))->isSelected());
    }
    tap(all);
    EXPECT_TRUE(dynamic_cast<engine::ui::CheckBox*>(find(row(1), "Button"))->isSelected());
    tap(all);
    tap(find(window->getRoot(), "send"));
    EXPECT_EQ(sent("friends/sendcoin"), 0);
    EXPECT_FALSE(window->isOpen());
}

class OffersTest : public SocialTest {
protected:
    void SetUp() override {
        SocialTest::SetUp();
        // Replaces the Facebook login of the base fixture with a guest login, the state in which
        // connecting is offered.
        Player::getInstance()->_loginType = 1;
    }
};

// Both refusal codes must lead to the same offer. It stays open behind the loading window after
// the login starts, so the player comes back to it if the login does not go through.
TEST_F(OffersTest, RefusedGuestPurchasesOfferTheConnectionThatStaysOpenWhileItRuns) {
    for (int code : {2019, 2020}) {
        SCOPED_TRACE(code);
        handleERR_CODE(code);
        stepFrames(2);
        ASSERT_TRUE(isOpen(EUITAG_CB_GUEST_PURCHASE));
        auto* offer = dynamic_cast<UICBGuestPurchase*>(ui()->findUnit(EUITAG_CB_GUEST_PURCHASE));
        // The login counter runs on through both codes, so the check compares it with the value
        // before the tap.
        const int before = platform.logins;
        tapNode(find(offer->getRoot(), "Btn_fb"));
        stepFrames(2);
        EXPECT_EQ(platform.logins, before + 1);
        EXPECT_TRUE(isOpen(EUITAG_LOADING));
        EXPECT_TRUE(isOpen(EUITAG_CB_GUEST_PURCHASE));
        // The loading window is still open here and is closed by hand before the other button is
        // tapped.
        ui()->findUnit(EUITAG_LOADING)->closeUI();
        tapNode(find(offer->getRoot(), "Btn_later"));
        stepFrames(2);
        EXPECT_FALSE(isOpen(EUITAG_CB_GUEST_PURCHASE));
    }
}

TEST_F(OffersTest, TheBenefitOfferConnectsOrCloses) {
    // For a guest the friends window refuses to open, and the benefit offer appears in its place.
    ASSERT_FALSE(ui()->getController(EUITAG_FRIENDS)->openUI());
    auto* offer = dynamic_cast<UIConnectFBBenefit*>(ui()->findUnit(EUITAG_CONNECT_FB_BENEFIT));
    ASSERT_TRUE(offer != nullptr && offer->isOpen());
    EXPECT_TRUE(offer->getRoot()->isTouchEnabled()) << "touches stop at the offer";
    tapNode(find(offer->getRoot(), "Button_02"));
    stepFrames(2);
    EXPECT_FALSE(offer->isOpen());
    EXPECT_EQ(platform.logins, 0);
    // Button_02 has closed the offer without a login, so it is opened again directly to try the
    // other button. Unlike the guest purchase offer, this one closes as soon as the login starts.
    ASSERT_TRUE(offer->openUI());
    tapNode(find(offer->getRoot(), "Button_01"));
    stepFrames(2);
    EXPECT_EQ(platform.logins, 1);
    EXPECT_TRUE(isOpen(EUITAG_LOADING));
    EXPECT_FALSE(offer->isOpen());
}

}  // namespace
