// The lobby, click-event and bag replies.
#include <string>
#include <vector>

#include "core/net/response_handlers.h"
#include "tests/core/net/net_test_support.h"

using namespace nettest;

namespace {

// Passes reply bodies directly to the handlers and reads from the UI's event list which screens
// were told. The screens are plain popups, so the tests cover the routing and the player data, not
// what a screen draws.
class LobbyRepliesTest : public NetTest {
protected:
    void SetUp() override {
        // Before the game enters the lobby, which makes the lobby's units.
        for (EUITAG tag : {EUITAG_POP_RATE_US, EUITAG_POP_FB_LIKE, EUITAG_POP_QUESTIONNAIRE, EUITAG_FB_LOGIN_BONUS,
                           EUITAG_WELCOME_BONUS, EUITAG_LOBBY, EUITAG_EVENT, EUITAG_BAG, EUITAG_MAINMENU,
                           EUITAG_LOBBY_BUTTONS}) {
            define(tag, uitest::popup());
        }
        NetTest::SetUp();
        transport->setDefaultReply(Reply::silence());
        // Click event 2 is tied to game flag 302: once the flag is set, the event counts as used
        // and is no longer enabled.
        ClickEventData row;
        row.ID = 2;
        row.GameFlag = 302;
        ExternalTable<ClickEventData>::getInstance()->storeRecord(std::move(row));
    }
    void TearDown() override {
        // The table is shared between tests, so the added row must not outlive this one.
        ExternalTable<ClickEventData>::destroyInstance();
        NetTest::TearDown();
    }
    // The UI tags that replies of the tag text reached, in order.
    static std::vector<int> reached(const std::string& tagText) {
        std::vector<int> tags;
        for (const std::string& event : uitest::events()) {
            // The space after the tag keeps "reply 4 " from matching an event of tag 46. The UI
            // tag is the number after the last space.
            if (event.rfind("reply " + tagText + " ", 0) == 0) {
                tags.push_back(std::stoi(event.substr(event.rfind(' ') + 1)));
            }
        }
        return tags;
    }
    static Player* player() { return Player::getInstance(); }
};

TEST_F(LobbyRepliesTest, AClickEventReachesItsSevenScreensAndPaysOnlyOnSuccess) {
    const std::vector<int> screens = {609, 604, 608, 31, 30, 3, 502};
    // A start value other than zero shows that a refusal leaves the coins alone, and that a
    // success sets the new total: 6000000000, not 6000000010.
    player()->setCoin(10);
    deliver(&ResponseClickEvent, R"({"ERR_CODE":1706,"money":99,"clickID":2})", 46);
    EXPECT_EQ(reached("46"), screens);
    EXPECT_EQ(player()->getCoin(), 10u);
    EXPECT_TRUE(player()->isClickEventEnable(2));

    uitest::events().clear();
    // 6000000000 doesn't fit in 32 bits, so the amount has to be read and stored as a 64-bit
    // number.
    deliver(&ResponseClickEvent, R"({"ERR_CODE":1,"money":6000000000,"clickID":2})", 46);
    EXPECT_EQ(reached("46"), screens);
    EXPECT_EQ(player()->getCoin(), 6000000000ULL);
    EXPECT_TRUE(player()->getGameFlag(302));
    EXPECT_FALSE(player()->isClickEventEnable(2));

    uitest::events().clear();
    // Without readable JSON there is no result to pass on, so even the screens that hear of
    // refusals get nothing.
    deliver(&ResponseClickEvent, "not json", 46);
    EXPECT_TRUE(reached("46").empty());
}

TEST_F(LobbyRepliesTest, TheBagIsRefilledInEntryOrder) {
    auto item = [](int id) {
        return R"({"ID":)" + std::to_string(id) +
               R"(,"ItemId":3,"Number":2,"Stack":1,"Year":2026,"Month":12,"Day":1,"Hour":2,"Minute":3,"Second":4,"EndYear":2027,"EndMonth":1,"EndDay":2,"EndHour":3,"EndMinute":4,"EndSecond":5})";
    };
    // This old entry at position 1 must be gone afterwards, since a reply with a list replaces the
    // bag.
    player()->addBagData(1, BagData{});
    deliver(&ResponseBagData, R"({"ERR_CODE":1,"bag_list":{"a":)" + item(11) + R"(,"b":7,"c":)" + item(12) +
                                  R"(,"d":{"ID":13},"e":)" + item(14) + "}}",
            61);
    std::vector<std::pair<int, int>> bag;
    for (const BagData& entry : player()->getBagData()) {
        bag.emplace_back(entry.position, entry.ID);
    }
    // "b" is not an object and is skipped without using up a position, so 12 lands on 2. "d" lacks
    // its fields and ends the walk, which is why the complete item 14 after it is missing too.
    EXPECT_EQ(bag, (std::vector<std::pair<int, int>>{{1, 11}, {2, 12}}));
    EXPECT_EQ(player()->getBagData()[0].begin.second, 4.0f);
    EXPECT_EQ(player()->getBagData()[0].end.year, 2027);
    EXPECT_EQ(reached("61"), std::vector<int>{514});

    // Without a list the bag stays and no screen hears of it.
    deliver(&ResponseBagData, R"({"ERR_CODE":1})", 61);
    EXPECT_EQ(player()->getBagData().size(), 2u);
    // The events were not cleared, so the 1 is the notification from the first reply.
    EXPECT_EQ(reached("61").size(), 1u);
}

TEST_F(LobbyRepliesTest, ScreenRepliesFollowTheirErrorRule) {
    // The lists hold the UI tags expected after code 1 and after a refusal; an empty list means
    // that no screen may be told.
    struct Case {
        void (*handler)(engine::network::HttpClient*, engine::network::HttpResponse*);
        int tag;
        std::vector<int> onSuccess;
        std::vector<int> onRefusal;
    };
    const Case cases[] = {
        {&ResponseUseItem, 62, {514}, {}},
        {&ResponseJackpotNotice, 41, {1}, {}},
        {&ResponseLobbyBonus, 42, {4}, {4}},
    };
    for (const Case& c : cases) {
        uitest::events().clear();
        // 1402 is a code that shows nothing itself, so it tests only the forwarding. The lobby
        // bonus screen hears of the refusal, while the other two replies are dropped.
        deliver(c.handler, R"({"ERR_CODE":1402})", c.tag);
        EXPECT_EQ(reached(std::to_string(c.tag)), c.onRefusal) << c.tag;
        uitest::events().clear();
        deliver(c.handler, R"({"ERR_CODE":1})", c.tag);
        EXPECT_EQ(reached(std::to_string(c.tag)), c.onSuccess) << c.tag;
    }
}

}  // namespace
