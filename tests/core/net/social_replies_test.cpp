// The social replies: friend, request, recommendation and gift pages, the calls that change them,
// invitations and invite codes, and what reaches the screens.
#include <string>
#include <utility>
#include <vector>

#include "core/net/response_handlers.h"
#include "core/platform/platform_callbacks.h"
#include "core/net/request_builders.h"
#include "tests/core/net/net_test_support.h"
#include "ui/framework/screen_protocols.h"

using namespace nettest;

namespace {

// The freeCoin text goes in without quotes, so "true" becomes a boolean and "1" a number, which is
// how a case gives the field a wrong type. The coin value needs more than 32 bits.
std::string friendEntry(int id, const std::string& freeCoin = "true") {
    return R"({"playerID":)" + std::to_string(id) + R"(,"name":"p)" + std::to_string(id) +
           R"(","level":3,"coin":5000000000,"free_coin":)" + freeCoin + R"(,"avatar":"a"})";
}

// The award is inserted raw as well: "-250" gives a negative number, while a value with its own
// quotes gives text and makes the entry unreadable.
std::string giftEntry(int uniqueID, const std::string& award = "100") {
    return R"({"playerID":7,"uniqueID":)" + std::to_string(uniqueID) + R"(,"giftType":0,"awardType":1,"award":)" + award +
           R"(,"rankID":0,"rewardStringID":0,"ranking":0,"infoID":528,"name":"Ruby","avatar":"","year":2026,"mon":12,"day":1,"slotID":0})";
}

// {"ERR_CODE":1,"totalPages":3,"currentpage":<page>,"<list>":{"0":e0,"1":e1,...}}
std::string page(const char* list, int currentPage, const std::vector<std::string>& entries) {
    // The page count is fixed at 3, so finding 3 in the player shows that the header was read. The
    // page number is not checked against the entries, which allows a page 0, and the entries may
    // be any JSON value.
    std::string body = R"({"ERR_CODE":1,"totalPages":3,"currentpage":)" + std::to_string(currentPage) + R"(,")" + list +
                       R"(":{)";
    for (std::size_t i = 0; i < entries.size(); ++i) {
        body += (i ? ",\"" : "\"") + std::to_string(i) + "\":" + entries[i];
    }
    return body + "}}";
}

// The screens of these replies as test units with the calls they take.
class TestSocialScreen : public uitest::TestUnit,
                         public AddFriendScreenProtocol,
                         public InviteCodeProtocol,
                         public InviteScreenProtocol {
public:
    TestSocialScreen() : TestUnit(uitest::fullScreen()) {}
    // The unit comes back autoreleased, so callers keep a plain pointer and must not delete it.
    static TestSocialScreen* make() {
        auto* unit = new TestSocialScreen();
        unit->autorelease();
        return unit;
    }
    void updateFriendInfo(const std::string& name, const std::string& avatar, int playerID) override {
        calls.push_back("friend " + name + " " + avatar + " " + std::to_string(playerID));
    }
    void recvMyInviteCode(int count, int done) override {
        calls.push_back("my code " + std::to_string(count) + " " + std::to_string(done));
    }
    void recvInputInviteCode() override { calls.push_back("code accepted"); }
    // Plays the screen's part in the invitation chain: being told of the success, it sends the
    // request itself. Without this call the last test would find nothing queued under
    // "friends/fbinvite".
    void successInviteFriend() override {
        calls.push_back("invited");
        RequestInviteFBFriend({"Ann Lee"});
    }
    // Calls of the three protocols share one list in order of arrival, so comparing the whole list
    // also shows that no other recorded call came in.
    std::vector<std::string> calls;
};

class SocialRepliesTest : public NetTest {
protected:
    void SetUp() override {
        NetTest::SetUp();
        transport->setDefaultReply(Reply::silence());
        // EUITAG_INVITE_CODE is left out, and the test that needs it supplies a unit through
        // defineScreen.
        for (EUITAG tag : {EUITAG_FRIENDS, EUITAG_ADD_FRIEND, EUITAG_INVITE, EUITAG_GIFT, EUITAG_PROFILE}) {
            define(tag, uitest::fullScreen());
        }
        // Gives these ids a known text, so a toast can be compared with str(22).
        for (int id : {22, 374}) {
            defineString(id, str(id));
        }
    }
    // Only registers the unit for its tag; a test still has to ask for the controller, or open it,
    // before replies can find the screen. The pointer is captured by value, so each request for
    // the tag yields this same unit.
    TestSocialScreen* defineScreen(EUITAG tag) {
        TestSocialScreen* screen = TestSocialScreen::make();
        overrideUnitMaker(tag, [screen](EUITAG) { return screen; });
        return screen;
    }
    // The replies that reached the screen of `uiTag`, by tag text.
    static std::vector<std::string> repliesTo(int uiTag) {
        // An event reads like "reply 32 {...} 504". The suffix keeps its leading space, so tag 504
        // does not match a longer number such as 1504.
        std::vector<std::string> out;
        const std::string suffix = " " + std::to_string(uiTag);
        for (const std::string& event : uitest::events()) {
            // The size test comes before the subtraction below, which would wrap around for an
            // event shorter than the suffix.
            if (event.rfind("reply ", 0) == 0 && event.size() > suffix.size() &&
                event.compare(event.size() - suffix.size(), suffix.size(), suffix) == 0) {
                // Position 6 is just past "reply ", and the text up to the next space is the reply
                // tag, "32" in the example above.
                out.push_back(event.substr(6, event.find(' ', 6) - 6));
            }
        }
        return out;
    }
    static Player* player() { return Player::getInstance(); }
};

// Fillers hold ids from kFiller: a list of them shows where a reply's entries land.
constexpr int kFiller = 1000;

// Taking the add method and the id field as member pointers lets one function fill friends,
// requests, gifts and recommendations. The default of 60 reaches past position 51, where the
// second page starts, so entries of both pages land on fillers and not beyond the end of the list.
template <typename T>
void fill(void (Player::*add)(unsigned, const T&), int T::*id, unsigned count = 60) {
    // Positions count from 1. The filler at position 5 therefore has id 1005, which lets a test
    // name the exact filler it expects to find untouched.
    for (unsigned position = 1; position <= count; ++position) {
        T entry;
        entry.*id = kFiller + static_cast<int>(position);
        (Player::getInstance()->*add)(position, entry);
    }
}

// (position, id) of the entries that are no fillers.
template <typename T>
std::vector<std::pair<int, int>> positionsOf(const std::vector<T>& list, int T::*id) {
    // Turns indexes back into positions: an entry with id 21 at index 50 is reported as (51, 21).
    // The ids used by the tests have to stay below kFiller, or they would be taken for fillers and
    // left out.
    std::vector<std::pair<int, int>> out;
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (list[i].*id < kFiller) {
            out.emplace_back(static_cast<int>(i + 1), list[i].*id);
        }
    }
    return out;
}

using Positions = std::vector<std::pair<int, int>>;

// A page covers 50 positions, so the first entry of page 2 goes to 51 and the second to 52. An
// entry with a wrong type ends the page, which is why 14 is missing after the bad 13. Without a
// page count neither entries nor count are stored. The last two bodies carry no ERR_CODE, and the
// array is stored all the same, so this reply does not depend on an accepted code.
TEST_F(SocialRepliesTest, FriendPagesStoreTheirEntriesAtTheirPagePositions) {
    struct Case {
        const char* name;
        std::string body;
        Positions stored;  // (position, player id)
        int totalPages;
    };
    const Case cases[] = {
        {"page 1", page("friendData", 1, {friendEntry(11), friendEntry(12)}), {{1, 11}, {2, 12}}, 3},
        {"page 2 from 51", page("friendData", 2, {friendEntry(21), friendEntry(22)}), {{51, 21}, {52, 22}}, 3},
        {"a number for free_coin ends the page",
         page("friendData", 1, {friendEntry(11), friendEntry(12), friendEntry(13, "1"), friendEntry(14)}),
         {{1, 11}, {2, 12}},
         3},
        {"page 0 has no positions", page("friendData", 0, {friendEntry(11)}), {}, 3},
        {"no page count: nothing", R"({"currentpage":1,"friendData":{"0":)" + friendEntry(11) + "}}", {}, 0},
        {"an array list", R"({"totalPages":1,"currentpage":1,"friendData":[)" + friendEntry(31) + "]}", {{1, 31}}, 1},
    };
    for (const Case& c : cases) {
        // A new player drops the friends and the page count of the case before.
        Player::destroyInstance();
        // Sets a known count, so the case that stores nothing can expect 0.
        player()->setFriendDataTotalPages(0);
        // The fillers must go in before the delivery; added afterwards, they would take the
        // positions the reply has just written.
        fill(&Player::addFriendData, &FriendData::playerID);
        deliver(&ResponseFriendData, c.body, 21);
        EXPECT_EQ(positionsOf(player()->getFriendData(), &FriendData::playerID), c.stored) << c.name;
        EXPECT_EQ(player()->getFriendTotalPages(), c.totalPages) << c.name;
    }
    // The player of the last case is still alive, so the first friend is 31. The assert below
    // stops the test before the fields of some other entry are compared.
    const FriendData& first = player()->getFriendData().front();
    ASSERT_EQ(first.playerID, 31);
    EXPECT_EQ(first.coin, 5000000000ULL);
    EXPECT_EQ(first.position, 1);
    EXPECT_TRUE(first.freeCoin);

    // The second request has a coin of -1, which is not accepted as an amount, so only player 5 is
    // stored, at the start of page 2.
    fill(&Player::addRequestData, &FriendRequestData::playerID);
    deliver(&ResponseFriendRequestData,
            page("requestData", 2, {R"({"playerID":5,"name":"Coral","level":2,"coin":9,"avatar":""})",
                                    R"({"playerID":6,"name":"Opal","level":2,"coin":-1,"avatar":""})"}),
            28);
    EXPECT_EQ(positionsOf(player()->getRequestData(), &FriendRequestData::playerID), (Positions{{51, 5}}));
    EXPECT_EQ(player()->getRequestTotalPages(), 3);
}

// Storing and showing are judged apart. An incomplete entry ends the page, but what was read is
// still passed to the gift box; an entry that is no object ends it without that, although the gift
// before it stays stored.
TEST_F(SocialRepliesTest, GiftPagesStoreTheirEntriesAndReachTheGiftBoxUnlessAnEntryIsNoObject) {
    struct Case {
        const char* name;
        std::string body;
        Positions stored;
        bool shown;
    };
    const Case cases[] = {
        {"page 2 from 51", page("giftData", 2, {giftEntry(1), giftEntry(2)}), {{51, 1}, {52, 2}}, true},
        {"an incomplete entry ends the page, which is still shown",
         page("giftData", 1, {giftEntry(1), giftEntry(2, "\"9\""), giftEntry(3)}), {{1, 1}}, true},
        {"an entry that is no object shows nothing", page("giftData", 1, {giftEntry(1), "5", giftEntry(3)}), {{1, 1}}, false},
        {"no list", R"({"totalPages":1,"currentpage":1})", {}, false},
    };
    for (const Case& c : cases) {
        Player::destroyInstance();
        // Events pile up across cases, so without this the count for tag 508 would include earlier
        // pages.
        uitest::events().clear();
        fill(&Player::addGiftData, &GiftData::uniqueID);
        deliver(&ResponseGiftData, c.body, 35);
        EXPECT_EQ(positionsOf(player()->getGiftData(), &GiftData::uniqueID), c.stored) << c.name;
        EXPECT_EQ(repliesTo(508).size(), c.shown ? 1u : 0u) << c.name;
    }
    // Runs on the fillers left by the last case and replaces the one at position 1, which makes it
    // the front entry. The award is signed: -250 has to survive.
    deliver(&ResponseGiftData, page("giftData", 1, {giftEntry(4, "-250")}), 35);
    const GiftData& gift = player()->getGiftData().front();
    ASSERT_EQ(gift.uniqueID, 4);
    EXPECT_EQ(gift.award, -250);
    EXPECT_EQ(gift.infoID, 528);
    EXPECT_EQ(gift.date.year, 2026);
    EXPECT_EQ(gift.date.day, 1);
}

// The coin amount decides whether anything happens: without it, or with a code other than the
// number 1, both the balance and the gifts stay as they were. Once accepted, the coins are kept
// even if the walk through the gifts breaks off.
TEST_F(SocialRepliesTest, CollectedGiftsLeaveTheBoxOnlyWithTheirCoins) {
    struct Case {
        const char* name;
        std::string body;
        uint64_t coin;
        Positions left;
        bool shown;
    };
    // Names gifts 1 and 3 of the three in the box, so a full collection leaves gift 2, which moves
    // up to position 1.
    const std::string ids = R"("giftData":[{"uniqueID":1},{"uniqueID":3}])";
    // The two broken lists both remove gift 2 and leave 1 and 3. They differ in what follows: an
    // object without its id still lets the reply through to the screen, while the bare 7 does not.
    const Case cases[] = {
        {"collected", R"({"ERR_CODE":1,"coin":6000000000,)" + ids + "}", 6000000000ULL, {{1, 2}}, true},
        {"without coin nothing changes", R"({"ERR_CODE":1,)" + ids + "}", 10, {{1, 1}, {2, 2}, {3, 3}}, false},
        {"refused", R"({"ERR_CODE":1402,"coin":99,)" + ids + "}", 10, {{1, 1}, {2, 2}, {3, 3}}, false},
        {"a code that is no int", R"({"ERR_CODE":"1","coin":99,)" + ids + "}", 10, {{1, 1}, {2, 2}, {3, 3}}, false},
        {"an entry without its id ends the walk, still shown",
         R"({"ERR_CODE":1,"coin":50,"giftData":{"a":{"uniqueID":2},"b":{},"c":{"uniqueID":3}}})", 50,
         {{1, 1}, {2, 3}}, true},
        {"an entry that is no object ends it unseen", R"({"ERR_CODE":1,"coin":50,"giftData":[{"uniqueID":2},7]})", 50,
         {{1, 1}, {2, 3}}, false},
    };
    for (const Case& c : cases) {
        Player::destroyInstance();
        uitest::events().clear();
        player()->setCoin(10);
        // The box is filled through the real gift reply and without fillers, so the comparison
        // below lists its whole content and shows how the positions close up after a removal.
        deliver(&ResponseGiftData, page("giftData", 1, {giftEntry(1), giftEntry(2), giftEntry(3)}), 35);
        // The gift page just delivered reaches the same screen tag. Clearing again keeps it from
        // being counted as the answer to the collection.
        uitest::events().clear();
        deliver(&ResponseCollectGift, c.body, 36);
        EXPECT_EQ(player()->getCoin(), c.coin) << c.name;
        std::vector<std::pair<int, int>> left;
        for (std::size_t i = 0; i < player()->getGiftData().size(); ++i) {
            left.emplace_back(static_cast<int>(i + 1), player()->getGiftData()[i].uniqueID);
        }
        EXPECT_EQ(left, c.left) << c.name;
        EXPECT_EQ(repliesTo(508).size(), c.shown ? 1u : 0u) << c.name;
    }
}

TEST_F(SocialRepliesTest, RecommendationsSkipOrStopEntryByEntry) {
    // Entry by entry: complete, no rid, no avatar, a name that is no text, complete, then no object.
    const std::string body = R"({"ERR_CODE":1,"recommendFriendData":{)"
                             R"("a":{"rid":1,"name":"n1","avatar":"","coin":10},)"
                             R"("b":{"name":"n2","avatar":"","coin":10},)"
                             R"("c":{"rid":3,"name":"n3","coin":10},)"
                             R"("d":{"rid":4,"name":4,"avatar":"","coin":10},)"
                             R"("e":{"rid":5,"name":"n5","avatar":"","coin":10},)"
                             R"("f":6,)"
                             R"("g":{"rid":7,"name":"n7","avatar":"","coin":10}}})";
    // Ten fillers cover the seven members of the body, so each position a reading leaves alone can
    // still be recognised.
    fill(&Player::addRecommendFriendData, &RecommendFriendData::rid, 10);
    deliver(&ResponseRecommendFriendData, body, 31);
    // The first reading stops at the name that is no text.
    EXPECT_EQ(positionsOf(player()->getRecommendFriendData(), &RecommendFriendData::rid), (Positions{{1, 1}}));
    // Position 5 belongs to the complete entry "e". Its filler 1005 is still there, which shows
    // that the first reading did not go on past "d".
    EXPECT_EQ(player()->getRecommendFriendData()[4].rid, kFiller + 5);
    EXPECT_TRUE(repliesTo(504).empty());

    // The refresh skips it too, goes on to 5, and ends at the member that is no object unseen.
    deliver(&ResponseRefreshRecommendFriendData, body, 32);
    // Positions follow the place in the reply and not the number of entries stored: "e" is the
    // fifth member and goes to 5, while the skipped "b", "c" and "d" leave the fillers at 2 to 4.
    EXPECT_EQ(positionsOf(player()->getRecommendFriendData(), &RecommendFriendData::rid), (Positions{{1, 1}, {5, 5}}));
    EXPECT_TRUE(repliesTo(504).empty());

    // A complete refresh is shown, and what lies beyond it stays.
    Player::destroyInstance();
    // With the fillers gone along with the old player, this reading stores exactly three entries.
    // The refresh that follows brings one, which replaces position 1 and neither shortens the list
    // nor moves the others.
    deliver(&ResponseRecommendFriendData,
            R"({"recommendFriendData":[{"rid":1,"name":"n","avatar":"","coin":1},{"rid":2,"name":"n","avatar":"","coin":1},{"rid":3,"name":"n","avatar":"","coin":1}]})",
            31);
    deliver(&ResponseRefreshRecommendFriendData,
            R"({"recommendFriendData":[{"rid":8,"name":"n","avatar":"","coin":1}]})", 32);
    EXPECT_EQ(positionsOf(player()->getRecommendFriendData(), &RecommendFriendData::rid),
              (Positions{{1, 8}, {2, 2}, {3, 3}}));
    // Events were not cleared in this test, so the list also tells that the complete first
    // reading, tag 31, was not passed to this screen.
    EXPECT_EQ(repliesTo(504), (std::vector<std::string>{"32"}));
}

// The steps build on each other: the lists stored first are the ones the later replies change, and
// a removed entry stays removed. Reordering the deliveries changes the expected sizes.
TEST_F(SocialRepliesTest, FriendChangesUpdateTheListsAndTheirScreens) {
    deliver(&ResponseFriendData, page("friendData", 1, {friendEntry(11), friendEntry(12), friendEntry(13)}), 21);
    deliver(&ResponseFriendRequestData,
            page("requestData", 1, {R"({"playerID":5,"name":"a","level":2,"coin":9,"avatar":""})",
                                    R"({"playerID":6,"name":"b","level":2,"coin":9,"avatar":""})"}),
            28);
    deliver(&ResponseRecommendFriendData, R"({"recommendFriendData":{"0":{"rid":8,"name":"n","avatar":"","coin":1}}})",
            31);

    // Friend 11 is accepted and loses the free coin, and 12 is refused and keeps it. The third
    // item has no code and ends the walk, so the accepted item for 13 after it has no effect,
    // which gives false, true, true.
    deliver(&ResponseSendFriendCoin,
            R"({"ERR_CODE":1,"playerList":{"0":{"playerID":11,"ERR_CODE":1},"1":{"playerID":12,"ERR_CODE":1402},"2":{"playerID":13},"3":{"playerID":13,"ERR_CODE":1}}})",
            22);
    std::vector<bool> free;
    for (const FriendData& f : player()->getFriendData()) {
        free.push_back(f.freeCoin);
    }
    EXPECT_EQ(free, (std::vector<bool>{false, true, true}));

    // Makes sure a real count is held, so the -1 after the deletion is a change and not a
    // leftover.
    ASSERT_EQ(player()->getFriendTotalPages(), 3);
    deliver(&ResponseDeleteFriend, R"({"ERR_CODE":1,"playerID":12})", 25);
    EXPECT_EQ(player()->getFriendData().size(), 2u);
    // Paged again from the first page.
    EXPECT_EQ(player()->getFriendTotalPages(), -1);
    EXPECT_TRUE(player()->isFriendDataDirty());
    EXPECT_EQ(toast(), str(22));
    // A refused deletion must leave the list alone: friend 11 is still there, so the size stays 2.
    deliver(&ResponseDeleteFriend, R"({"ERR_CODE":1402,"playerID":11})", 25);
    EXPECT_EQ(player()->getFriendData().size(), 2u);

    // Rejecting and accepting both take the request off the list. One of each is used on the two
    // stored requests, so an empty list needs both to work.
    deliver(&ResponseRejectFriendRequest, R"({"ERR_CODE":1,"playerID":5})", 29);
    deliver(&ResponseAcceptFriendRequest, R"({"ERR_CODE":1,"playerID":6})", 30);
    EXPECT_TRUE(player()->getRequestData().empty());
    deliver(&ResponseAddRecommendFriend, R"({"ERR_CODE":1,"playerID":8})", 33);
    EXPECT_TRUE(player()->getRecommendFriendData().empty());
    // Covers the test from its start. Tag 25 appears once although two deletions were answered, so
    // the refused one did not reach the screen, and neither did the page replies or the coin
    // reply.
    EXPECT_EQ(repliesTo(504), (std::vector<std::string>{"25", "29", "30", "33"}));

    // A refused reply is held back from this screen, while the profile replies below are passed on
    // even with a code other than 1.
    deliver(&ResponseAddFriend, R"({"ERR_CODE":1402})", 24);
    EXPECT_TRUE(repliesTo(505).empty());
    deliver(&ResponseAddFriend, R"({"ERR_CODE":1})", 24);
    EXPECT_EQ(repliesTo(505), (std::vector<std::string>{"24"}));

    deliver(&ResponseQueryProfile, R"({"ERR_CODE":1402})", 39);
    deliver(&ResponseUpdateProfileExpress, R"({"ERR_CODE":1})", 40);
    EXPECT_EQ(repliesTo(509), (std::vector<std::string>{"39", "40"}));
}

TEST_F(SocialRepliesTest, InvitationsCountTheirCoinsAndListTheInvitedNames) {
    // 8589934592 is 2 to the power of 33, whose low 32 bits are zero, so an amount cut to 32 bits
    // would be stored as 0. The total goes to counter 400 and the daily number to counter 1.
    deliver(&ResponseInviteFBFriend, R"({"ERR_CODE":1,"totalInvite":12,"dailyInvite":2,"coin":8589934592})", 26);
    EXPECT_EQ(player()->getGameCounter(400), 12);
    EXPECT_EQ(player()->getGameCounter(1), 2);
    EXPECT_EQ(player()->getCoin(), 8589934592ULL);
    // The handler itself asks for the list of invited friends after an accepted invitation.
    EXPECT_EQ(queued("friends/getfbinvite"), 1u);

    deliver(&ResponseInviteFBFriendData, R"({"ERR_CODE":1,"invitedFBFriendData":{"0":"Ann","1":"Bo"}})", 27);
    EXPECT_EQ(player()->getInvitedFBFriends(), (std::vector<std::string>{"Ann", "Bo"}));
    EXPECT_EQ(repliesTo(506), (std::vector<std::string>{"27"}));
    // A name that is no text ends the list and nothing is passed on.
    deliver(&ResponseInviteFBFriendData, R"({"invitedFBFriendData":["Cy",5,"Di"]})", 27);
    // The new list replaces the old one: Ann and Bo are gone, Cy was stored before the 5 ended the
    // walk, and Di was not reached.
    EXPECT_EQ(player()->getInvitedFBFriends(), (std::vector<std::string>{"Cy"}));
    EXPECT_EQ(repliesTo(506).size(), 1u);
}

TEST_F(SocialRepliesTest, ScreenCallsReachTheirScreensOnlyWhereTheyStand) {
    TestSocialScreen* addFriend = defineScreen(EUITAG_ADD_FRIEND);
    // Asking for the controller is enough for this screen to receive calls; unlike the invite-code
    // window below, it is not opened here. The unit has to be registered first, so that this call
    // finds it.
    ui()->getController(EUITAG_ADD_FRIEND);
    deliver(&ResponseSearchFriend, R"({"ERR_CODE":1,"name":"Ruby","avatar":"u","playerID":501})", 23);
    deliver(&ResponseSearchFriend, R"({"ERR_CODE":1604,"name":"X","avatar":"","playerID":1})", 23);
    EXPECT_EQ(addFriend->calls, (std::vector<std::string>{"friend Ruby u 501"}));

    // The invite-code window hears only while it is open.
    TestSocialScreen* codes = defineScreen(EUITAG_INVITE_CODE);
    // Delivered before the window is open, and not kept for later: the same reply sent again after
    // openUI gives the only "my code" entry in the list.
    deliver(&ResponseMyInviteCode, R"({"ERR_CODE":1,"alreadyInviteCount":2,"isInviteDone":1})", 37);
    ui()->getController(EUITAG_INVITE_CODE)->openUI();
    deliver(&ResponseMyInviteCode, R"({"ERR_CODE":1,"alreadyInviteCount":2,"isInviteDone":1})", 37);
    // A refused code makes no call, so "code accepted" can come only from the next reply.
    deliver(&ResponseInputInviteCode, R"({"ERR_CODE":1702})", 38);
    deliver(&ResponseInputInviteCode, R"({"ERR_CODE":1})", 38);
    EXPECT_EQ(codes->calls, (std::vector<std::string>{"my code 2 1", "code accepted"}));
}

TEST_F(SocialRepliesTest, AFinishedInvitationIsReportedThroughTheInvitationScreen) {
    TestSocialScreen* invite = defineScreen(EUITAG_INVITE);
    // A failed invitation must not even bring the screen into being, nor queue a request.
    PlatformCallbacks::getInstance()->facebookInviteFriend(false);
    EXPECT_EQ(ui()->findUnit(EUITAG_INVITE), nullptr);
    EXPECT_EQ(queued("friends/fbinvite"), 0u);
    // The test does not create the screen; the callback does. It calls successInviteFriend on it,
    // and that call queues the one request expected below.
    PlatformCallbacks::getInstance()->facebookInviteFriend(true);
    EXPECT_EQ(invite->calls, (std::vector<std::string>{"invited"}));
    EXPECT_EQ(queued("friends/fbinvite"), 1u);
}

}  // namespace
