// The leader boards and the support mail box against the local game server over real HTTP.
#include <vector>

#include "core/feedback/feedback_manager.h"
#include "core/leaders/leaders_manager.h"
#include "core/net/request_builders.h"
#include "tests/integration/game_run.h"
#include "ui/framework/screen_protocols.h"

using namespace gamerun;

namespace {

// Two tests check what login end leaves in the leaders and feedback managers and how later
// requests change it. A typical step sends a request, waits in idle() until the request list is
// empty, and then reads the managers, the player's counter or the server's call counts. This unit
// takes the place of the mail hint and records each type it is given, so the outcome of every mail
// can be compared in order.
class TestMailHint : public uitest::TestUnit, public FeedbackMailHintProtocol {
public:
    TestMailHint() : TestUnit(uitest::popup()) {}
    static TestMailHint* make() {
        auto* hint = new TestMailHint();
        hint->autorelease();
        return hint;
    }
    void setHintType(int type) override { hints.push_back(type); }
    std::vector<int> hints;
};

class LeadersMailRunTest : public GameRunTest {
protected:
    void SetUp() override {
        GameRunTest::SetUp();
        hint = TestMailHint::make();
        // The autoreleased hint would otherwise be freed with its pool; this reference keeps it
        // alive for the unit maker, which hands out the same object each time, and for the test
        // that reads hints.
        hint->retain();
        overrideUnitMaker(EUITAG_FEEDBACK_MAIL_HINT, [this](EUITAG) { return hint; });
    }
    void TearDown() override {
        // The game ends before the fixture gives up its reference, so the hint is still valid
        // while quit() runs.
        quit();
        hint->release();
        GameRunTest::TearDown();
    }
    // An empty list satisfies this too, so the request to wait for must be made before the call.
    bool idle() { return runUntil([] { return MessageCenter::getInstance()->getRequests().empty(); }); }
    int sentToday() const { return Player::getInstance()->getGameCounter(FeedbackManager::kSentTodayCounter); }

    TestMailHint* hint = nullptr;
};

TEST_F(LeadersMailRunTest, LoginEndFillsTheBoardsTableTheRewardsAndTheMailBox) {
    launch();
    ASSERT_TRUE(runUntil(inLobby)) << "stuck in state " << state();
    ASSERT_TRUE(idle());
    LeadersManager* leaders = LeadersManager::getInstance();
    EXPECT_EQ(leaders->getLeaderTable().size(), 15u);
    EXPECT_FALSE(leaders->getRewardData(1, 5, 1).hasRewards);
    EXPECT_EQ(leaders->getRewardData(2, 2, 1).picFileName, "LeadersAward0001.png");
    EXPECT_TRUE(leaders->getRewardRanks().empty()) << "no reward was earned";
    // The reward is created on the server only, so the client learns of it from the request that
    // follows.
    ASSERT_TRUE(server->giveRankReward(server->accounts().front().id, 2));
    leaders->requestRankReward();
    ASSERT_TRUE(idle());
    ASSERT_EQ(leaders->getRewardRanks().size(), 1u);
    EXPECT_EQ(leaders->getRewardRanks()[0].rank, 2);
    EXPECT_EQ(leaders->getRewardRanks()[0].rewardCount, 200000);
    // The second answer replaces the list rather than adding to it: the rank 2 entry is gone, not
    // kept beside an empty reply.
    leaders->requestRankReward();
    ASSERT_TRUE(idle());
    EXPECT_TRUE(leaders->getRewardRanks().empty()) << "given once";
    FeedbackManager* mails = FeedbackManager::getInstance();
    EXPECT_EQ(mails->getMails().size(), 2u);
    EXPECT_TRUE(mails->isMailUnread());
    EXPECT_EQ(mails->getUnansweredCount(), 1);

    // A walk asks for the eight boards and ends with the reward check scheduled.
    leaders->startRequestLeadersRank();
    ASSERT_TRUE(runUntil([leaders] { return leaders->getWalkType() == 6; }));
    // The count covers more than the walk, so exactly 8 also shows that login end asked for no
    // board by itself.
    EXPECT_EQ(calls("leaders/get_ranking"), 8u);
    EXPECT_TRUE(leaders->isCheckRewardScheduled());
    EXPECT_EQ(leaders->getLeadersErrorCodes(3, 1), 2300);
    EXPECT_EQ(leaders->getLeadersErrorCodes(4, 2), 2301);
    std::vector<LeadersRankData> own, rows;
    leaders->getPlayerRankData(1, 1, own);
    leaders->getLeadersRankData(1, 1, rows);
    ASSERT_EQ(own.size(), 1u);
    EXPECT_EQ(own[0].rank, 7);
    EXPECT_EQ(rows.size(), 9u) << "the player's row at rank 7 is not repeated";
    // The daily board ends at the end of the UTC day, before the weekly one.
    EXPECT_GT(leaders->getLeadersExpiiryTime(1, 1), 0);
    // Equality is allowed because on the last day of the weekly period both boards end at the same
    // moment.
    EXPECT_LE(leaders->getLeadersExpiiryTime(1, 1), leaders->getLeadersExpiiryTime(1, 2));
    // A day has 86400 seconds, so a remainder of 0 means a UTC midnight given as an absolute time,
    // not as seconds left.
    EXPECT_EQ(leaders->getLeadersExpiiryTime(1, 1) % 86400, 0);
}

TEST_F(LeadersMailRunTest, MailsRaiseTheDaysCountRefreshTheBoxAndTheFourthMeetsTheLimit) {
    launch();
    ASSERT_TRUE(runUntil(inLobby)) << "stuck in state " << state();
    ASSERT_TRUE(idle());
    const int account = server->accounts().front().id;
    for (int mail = 1; mail <= 3; ++mail) {
        // Login has already fetched the box, so the count is taken before each send and compared
        // by its increase.
        const std::size_t boxRequests = calls("feedback/data");
        RequestSendFeedbackMail(1, "mail " + std::to_string(mail));
        ASSERT_TRUE(idle());
        EXPECT_EQ(sentToday(), mail);
        EXPECT_EQ(calls("feedback/data"), boxRequests + 1) << "the box is fetched again";
        // The server answers the waiting mails, so only the day's limit can refuse.
        while (server->answerWaitingMail(account, "answered")) {
        }
    }
    EXPECT_EQ(FeedbackManager::getInstance()->getMails().size(), 5u);  // the two it started with
    RequestSendFeedbackMail(1, "one too many");
    ASSERT_TRUE(idle());
    // Each mail gives one hint: 0 for the three accepted, 2 for the fourth. The refused mail
    // leaves the day's count at 3.
    EXPECT_EQ(hint->hints, (std::vector<int>{0, 0, 0, 2}));
    EXPECT_EQ(sentToday(), 3);
    EXPECT_TRUE(FeedbackManager::getInstance()->isOverDailySendLimit());
}

}  // namespace
