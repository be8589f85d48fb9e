// The leader-board data: the walk over the boards, the reward table and texts, the board and reward
// replies, and the one reward check.
#include <algorithm>
#include <string>
#include <vector>

#include "core/leaders/leaders_manager.h"
#include "core/util/global_time.h"
#include "tests/core/net/net_test_support.h"
#include "ui/framework/screen_protocols.h"

using namespace nettest;
using engine::testing::advanceSeconds;

namespace {

// A reward window that records what it is handed.
class TestRewardWindow : public uitest::TestUnit, public LeadersRewardProtocol {
public:
    TestRewardWindow() : TestUnit(uitest::popup()) {}
    // The window goes to the autorelease pool, so a test holds a bare pointer that it must neither
    // own nor delete.
    static TestRewardWindow* make() {
        auto* window = new TestRewardWindow();
        window->autorelease();
        return window;
    }
    // Keeps only rank, board kind and time span, as "2@1/1". The other six numbers are dropped, so
    // checks on `rows` prove which boards arrive and in what order, not the amounts.
    void setData(int rank, int rankType, int timeType, int, int, int, int, int, int) override {
        rows.push_back(std::to_string(rank) + "@" + std::to_string(rankType) + "/" + std::to_string(timeType));
    }
    // One text for each setData call, in call order.
    std::vector<std::string> rows;
};

// A coin board (ranks 1 to 3 alone, then 4-10 and 11-50), another kind with added coins and a
// picture, and a board without rewards; the table has rows for boards (1,1) to (1,3) and (2,1) only,
// unless `rows` says fewer.
std::string rewardTable(int rows = 4) {
    const std::string coins =
        R"({"id":1,"disableReward":0,"nameStringDataID":1300,"RankDetail":{)"
        R"("0":{"begin":1,"end":1,"type":1,"param":3000,"addCoin":0,"stringID":0,"picFile":0},)"
        R"("1":{"begin":2,"end":2,"type":1,"param":2000,"addCoin":0,"stringID":0,"picFile":0},)"
        R"("2":{"begin":3,"end":3,"type":1,"param":1000,"addCoin":0,"stringID":0,"picFile":0},)"
        R"("3":{"begin":4,"end":10,"type":1,"param":500,"addCoin":0,"stringID":0,"picFile":0},)"
        R"("4":{"begin":11,"end":50,"type":1,"param":100,"addCoin":0,"stringID":0,"picFile":0}}})";
    const std::string item = R"({"id":2,"disableReward":0,"nameStringDataID":1301,"RankDetail":{)"
                             R"("0":{"begin":1,"end":5,"type":2,"param":3,"addCoin":250000,"stringID":1400,"picFile":7}}})";
    const std::string none = R"({"id":3,"disableReward":1,"nameStringDataID":1302,"RankDetail":{}})";
    // The position picks the board: 0 is (1,1), 1 is (1,2), 2 is (1,3) and 3 is (2,1). The coin
    // row stands twice, so board (1,3) has amounts in the table and a "-" for it can't come from a
    // missing row.
    const std::string entries[] = {coins, item, coins, none};
    std::string body = R"({"ERR_CODE":1,"requestData":{)";
    // `entries` has four elements, so `rows` must not exceed 4; 0 gives an empty "requestData"
    // object.
    for (int i = 0; i < rows; ++i) {
        body += (i ? "," : "") + std::string("\"") + std::to_string(i) + "\":" + entries[i];
    }
    return body + "}}";
}

// The board ends at 2026-12-28 00:00:00, twelve hours after the clock that SetUp sets. `rows` goes
// in as raw JSON members, joined by commas by the caller; left empty, it gives a reply with no
// ranking rows.
std::string board(int type, int time, int code, int playerRank = 7, const std::string& rows = "") {
    return R"({"ERR_CODE":)" + std::to_string(code) + R"(,"rankType":)" + std::to_string(type) +
           R"(,"timeType":)" + std::to_string(time) +
           R"(,"year":2026,"mon":12,"day":28,"hour":0,"min":0,"sec":0,"playerRank":)" + std::to_string(playerRank) +
           R"(,"playerName":"Me","playerInfo":3,"playerScore":777,"playerAvatar":"a.png","requestData":{)" + rows +
           "}}";
}

// The values follow from the rank, so a row can be told from the player's own data: rank 7 gives
// id 107 and score 993, while the player's part of the reply says 777.
std::string row(int rank) {
    return "\"" + std::to_string(rank) + R"(":{"rank":)" + std::to_string(rank) + R"(,"id":)" +
           std::to_string(100 + rank) + R"(,"name":"P)" + std::to_string(rank) +
           R"(","info":1,"score":)" + std::to_string(1000 - rank) + R"(,"avatar":""})";
}

// The tests hand reply bodies straight to the manager's onDispatch methods and then look in the
// request queue for what it asked next. No reply comes over the transport, so the order of steps
// is entirely the test's.
class LeadersManagerTest : public NetTest {
protected:
    void SetUp() override {
        NetTest::SetUp();
        // An unanswered request stays in the queue. boardsAsked and rewardChecks depend on this:
        // they count what was ever asked by reading the queue, and an answered request would
        // vanish from it.
        transport->setDefaultReply(Reply::silence());
        defineString(1212, "Top");
        defineString(1400, "%s1 tickets and %s2");
        Player::getInstance()->setID("4321");
        // Noon on the day before the boards of board() end; the expiry check and the ten-minute
        // checks start from this time.
        setClock(2026, 12, 27, 12, 0, 0);
    }
    void TearDown() override {
        // The manager is a singleton, so its walk, table and pending check would otherwise carry
        // over into the next test.
        LeadersManager::destroyInstance();
        NetTest::TearDown();
    }
    static LeadersManager* leaders() { return LeadersManager::getInstance(); }
    static void setClock(int y, int mo, int d, int h, int mi, int s) {
        GlobalTime& now = Player::getInstance()->_gameTime;
        now.year = y;
        now.month = mo;
        now.day = d;
        now.hour = h;
        now.minute = mi;
        now.second = static_cast<float>(s);
    }
    // The boards asked for so far, in queue order.
    std::vector<std::string> boardsAsked() const {
        std::vector<std::string> boards;
        for (engine::network::HttpRequest* request : queue->getRequests()) {
            if (std::string(request->getUrl()) == url("leaders/get_ranking")) {
                // The body is read by its size, without relying on a terminating zero.
                const std::string body(request->getRequestData(), request->getRequestDataSize());
                // Cutting at "rankType" drops the fields in front of it, such as the token, and
                // leaves "rankType=1&timeType=1". A body without that field would make substr
                // throw.
                boards.push_back(body.substr(body.find("rankType")));
            }
        }
        return boards;
    }
    std::size_t rewardChecks() const {
        std::size_t count = 0;
        for (engine::network::HttpRequest* request : queue->getRequests()) {
            count += std::string(request->getUrl()) == url("leaders/ranking_reward") ? 1 : 0;
        }
        return count;
    }
    // The game clock in seconds, the same scale as the expiry times, so that tests can set ends
    // relative to it.
    static int64_t now() { return ConvertGlobalTimeToTimeT(Player::getInstance()->_gameTime); }
};

TEST_F(LeadersManagerTest, WalksStartAtMostEveryTenMinutesAndAskEightBoardsInTurn) {
    leaders()->startRequestLeadersRank();
    setClock(2026, 12, 27, 12, 9, 59);  // 599 s later: still the same walk
    leaders()->startRequestLeadersRank();
    EXPECT_EQ(boardsAsked(), std::vector<std::string>{"rankType=1&timeType=1"});

    // Every board answers "closed": the walk goes through all eight.
    const int order[][2] = {{1, 1}, {1, 2}, {3, 1}, {3, 2}, {4, 1}, {4, 2}, {5, 1}, {5, 2}};
    // Kind 2 is not in the walk, which goes from (1,2) to (3,1). Before each reply the walk must
    // already stand on that board, since a reply for another board doesn't move it.
    for (const auto& pair : order) {
        ASSERT_EQ(leaders()->getWalkType(), pair[0]);
        ASSERT_EQ(leaders()->getWalkTime(), pair[1]);
        leaders()->onDispatchLeadersRankResponse("57", board(pair[0], pair[1], 2300));
        EXPECT_TRUE(leaders()->isLeadersDataDone(pair[0], pair[1]));
    }
    // The start asks for the first board and each of the first seven replies asks for the next.
    // The eighth reply asks for nothing, which makes eight requests in all.
    EXPECT_EQ(boardsAsked().size(), 8u);
    EXPECT_EQ(boardsAsked().back(), "rankType=5&timeType=2");
    // Kind 6 lies past the last board and marks the walk as finished; at that point the reward
    // check is scheduled.
    EXPECT_EQ(leaders()->getWalkType(), 6);
    EXPECT_TRUE(leaders()->isCheckRewardScheduled());

    // The ten minutes count from the start at 12:00:00. Had the refused call at 12:09:59 renewed
    // them, this one, a second later, would be refused too.
    setClock(2026, 12, 27, 12, 10, 0);  // 600 s after the first start: a new walk
    leaders()->startRequestLeadersRank();
    EXPECT_EQ(boardsAsked().size(), 9u);
}

TEST_F(LeadersManagerTest, TheRewardCheckRunsOnceJustAfterTheNearestBoardEnds) {
    leaders()->setLeadersExpiryTime(1, 1, now() + 5000);
    leaders()->setLeadersExpiryTime(3, 2, now() + 100);
    leaders()->setLeadersExpiryTime(4, 1, now() - 50);  // already over: ignored
    leaders()->setCheckRewardSchedule();
    leaders()->setCheckRewardSchedule();  // already scheduled: nothing more
    // The nearest end still ahead is 100 s away, and the check comes about 300 s after it: not yet
    // at 399 s, but done by 400.5 s. The board that ended 50 s ago must not pull it forward.
    advanceSeconds(399.0f);
    EXPECT_EQ(rewardChecks(), 0u);
    advanceSeconds(1.5f);
    EXPECT_EQ(rewardChecks(), 1u);
    EXPECT_FALSE(leaders()->isCheckRewardScheduled());
    advanceSeconds(401.0f);
    EXPECT_EQ(rewardChecks(), 1u) << "the check runs once";

    // After a restart a pending check never fires.
    leaders()->setCheckRewardSchedule();
    LeadersManager::destroyInstance();
    advanceSeconds(401.0f);
    EXPECT_EQ(rewardChecks(), 1u);
}

TEST_F(LeadersManagerTest, RewardTextsFollowTheTableRow) {
    leaders()->onDispatchLeadersTableResponse("58", rewardTable());
    // Two of the rows carry the same "id" of 1, and both are kept.
    ASSERT_EQ(leaders()->getLeaderTable().size(), 4u);
    EXPECT_EQ(leaders()->getNameStringIDByTableID(2), 1301);
    // A table ID without a row gives -1 instead of a string ID.
    EXPECT_EQ(leaders()->getNameStringIDByTableID(5), -1);
    // `text` is searched for inside the reward text, while `picture` must match exactly. The exact
    // texts are compared after the loop.
    struct Case {
        int rank, type, time;
        const char* text;
        const char* picture;
        bool hasRewards;
    };
    const Case cases[] = {
        {2, 1, 1, "Top $2,000", "", true},
        {4, 1, 1, "$500", "", true},
        {60, 1, 1, "-", "", true},  // no entry covers it
        {2, 1, 3, "-", "", true},   // all time
        {3, 1, 2, "tickets and", "LeadersAward0007.png", true},
        {1, 2, 1, "-", "", false},  // rewards disabled
        {1, 3, 1, "-", "", true},   // no row for the board
        {1, 9, 1, "-", "", true},   // out of range
    };
    for (const Case& c : cases) {
        // Rank 2 falls in the entry 2-2 with 2000 coins and gives "Top $2,000"; rank 4 falls in
        // 4-10 and gives "$500" without the word. When nothing applies the text is "-", and
        // `hasRewards` turns false only for the board whose row has "disableReward" set.
        const LeadersRewardData reward = leaders()->getRewardData(c.rank, c.type, c.time);
        EXPECT_NE(reward.rewardText.find(c.text), std::string::npos)
            << c.rank << " " << c.type << "/" << c.time << ": " << reward.rewardText;
        EXPECT_EQ(reward.picFileName, c.picture) << c.type << "/" << c.time;
        EXPECT_EQ(reward.hasRewards, c.hasRewards) << c.type << "/" << c.time;
    }
    // Type 2 fills string 1400: "%s1" becomes the param 3 and "%s2" the added 250000 coins with
    // separators. The picture number 7 is padded to four digits in the file name.
    EXPECT_EQ(leaders()->getRewardData(3, 1, 2).rewardText, "3 tickets and $250,000");
    // The first argument counts the table's entries from 1 and is not a rank: 4 is the entry
    // stored under "3", for ranks 4-10. As a rank, 9 would give $500; as an entry it doesn't exist
    // and gives "-".
    EXPECT_EQ(leaders()->getRewardDataByRange(4, 1, 1).rewardText, "$500");
    EXPECT_EQ(leaders()->getRewardDataByRange(2, 1, 1).rewardText, "Top $2,000");
    EXPECT_EQ(leaders()->getRewardDataByRange(9, 1, 1).rewardText, "-");
}

TEST_F(LeadersManagerTest, BoardRepliesFillTheRowsAndMoveTheWalkOn) {
    // The table has to come before the board, because the reward texts are worked out from it when
    // the board's rows are stored.
    leaders()->onDispatchLeadersTableResponse("58", rewardTable());
    leaders()->startRequestLeadersRank();
    // The player at rank 7 shows only in their own row; rows get their reward texts.
    leaders()->onDispatchLeadersRankResponse("57", board(1, 1, 1, 7, row(1) + "," + row(7) + "," + row(12)));
    std::vector<LeadersRankData> own, ranking;
    ASSERT_TRUE(leaders()->getPlayerRankData(1, 1, own));
    ASSERT_TRUE(leaders()->getLeadersRankData(1, 1, ranking));
    ASSERT_EQ(own.size(), 1u);
    // The id comes from the logged-in player, since the reply has none for them; the score 777 is
    // the reply's "playerScore".
    EXPECT_EQ(own[0].id, 4321);
    EXPECT_EQ(own[0].rank, 7);
    EXPECT_EQ(own[0].score, 777u);
    EXPECT_EQ(own[0].rewardText, "$500");
    // The reply has three rows, but rank 7 is the player's and is left out here. Rank 12 falls in
    // the entry 11-50, hence $100.
    ASSERT_EQ(ranking.size(), 2u);
    EXPECT_EQ(ranking[0].rewardText, "Top $3,000");
    EXPECT_EQ(ranking[1].rank, 12);
    EXPECT_EQ(ranking[1].rewardText, "$100");
    EXPECT_TRUE(leaders()->isLeadersDataDone(1, 1));
    // From noon to the midnight in the reply is 12 hours, or 43200 s.
    EXPECT_EQ(leaders()->getLeadersExpiiryTime(1, 1), now() + 12 * 3600);
    EXPECT_EQ(boardsAsked().back(), "rankType=1&timeType=2");

    // At rank 2 the player is in both lists.
    leaders()->onDispatchLeadersRankResponse("57", board(1, 2, 1, 2, row(1) + "," + row(2)));
    ASSERT_TRUE(leaders()->getLeadersRankData(1, 2, ranking));
    // `ranking` still held two rows from the first board. A size of 2 also shows that the call
    // replaces the contents; appending would give 4.
    EXPECT_EQ(ranking.size(), 2u);

    // A reply for another board, or with an unexpected code, leaves the walk where it is.
    leaders()->onDispatchLeadersRankResponse("57", board(4, 1, 1));
    leaders()->onDispatchLeadersRankResponse("57", board(3, 1, 1500));
    EXPECT_EQ(leaders()->getLeadersErrorCodes(3, 1), 1500);
    EXPECT_FALSE(leaders()->isLeadersDataDone(3, 1));
    EXPECT_EQ(boardsAsked().size(), 3u);
}

TEST_F(LeadersManagerTest, WithoutTheRewardTableOnlyThePlayersRowIsKeptAndTheWalkStops) {
    // A table reply without "requestData" leaves no reward table, although its code reports
    // success.
    leaders()->onDispatchLeadersTableResponse("58", R"({"ERR_CODE":1})");
    leaders()->startRequestLeadersRank();
    leaders()->onDispatchLeadersRankResponse("57", board(1, 1, 1, 2, row(1)));
    std::vector<LeadersRankData> own, ranking;
    leaders()->getPlayerRankData(1, 1, own);
    leaders()->getLeadersRankData(1, 1, ranking);
    EXPECT_EQ(own.size(), 1u);
    EXPECT_TRUE(ranking.empty());
    // The board isn't marked as done and (1,2) is never asked for, so the walk stays on (1,1).
    EXPECT_FALSE(leaders()->isLeadersDataDone(1, 1));
    EXPECT_EQ(boardsAsked().size(), 1u);
}

TEST_F(LeadersManagerTest, RankRewardsGoToTheRewardWindowInOrderAndItIsQueued) {
    // With no rewards waiting nothing is opened, and the result says so.
    EXPECT_FALSE(leaders()->openUILeadersReward());
    auto* window = TestRewardWindow::make();
    // The maker returns this one window, so the rows can be read after the manager has filled it.
    overrideUnitMaker(EUITAG_LEADERS_REWARD, [window](EUITAG) { return window; });
    // The second entry lacks "disable": the walk ends there.
    leaders()->onDispatchRankRewardResponse(
        "56",
        R"({"ERR_CODE":1,"rankInfo":{"a":{"rankType":1,"timeType":1,"rank":2,"rewardType":1,"rewardCount":1,)"
        R"("rewardCoin":2000,"stringID":0,"picFile":0,"disable":0},"b":{"rankType":3,"timeType":2,"rank":9,)"
        R"("rewardType":1,"rewardCount":1,"rewardCoin":100,"stringID":0,"picFile":0,"disable":0},)"
        R"("c":{"rankType":4,"timeType":1,"rank":1}}})");
    // Entries "a" and "b" are complete and kept; "c" stops after its rank and adds nothing.
    ASSERT_EQ(leaders()->getRewardRanks().size(), 2u);
    EXPECT_TRUE(leaders()->openUILeadersReward());
    EXPECT_EQ(window->rows, (std::vector<std::string>{"2@1/1", "9@3/2"}));
    // Handing the ranks to the window uses them up, which is why the second opening below returns
    // false.
    EXPECT_TRUE(leaders()->getRewardRanks().empty());
    const auto& queued = ui()->getStoredQueue();
    // The window may open at once or wait in the stored queue behind another one, and both count
    // as accepted.
    EXPECT_TRUE(window->isOpen() || std::find(queued.begin(), queued.end(), window) != queued.end());
    EXPECT_FALSE(leaders()->openUILeadersReward());
}

}  // namespace
