// The support mail box: the box reply, its questions, and the replies of a sent and a read mail.
#include <string>
#include <vector>

#include "core/feedback/feedback_manager.h"
#include "core/net/response_handlers.h"
#include "engine/network/http_request.h"
#include "tests/core/net/net_test_support.h"
#include "ui/framework/screen_protocols.h"

using namespace nettest;
using engine::network::HttpRequest;
using engine::network::HttpResponse;

namespace {

// One member of feedbackData, keyed by the letter m and the fid. Only an answered mail carries a
// time, and withMinute = false drops its minute to make an incomplete answer.
std::string mail(int fid, int status, int read = 0, bool withMinute = true) {
    std::string text = "\"m" + std::to_string(fid) + R"(":{"fid":)" + std::to_string(fid) + R"(,"type":2,"status":)" +
                       std::to_string(status) + R"(,"isPlayerRead":)" + std::to_string(read) +
                       R"(,"issue":"help","response":"ok")";
    if (status == FeedbackManager::kAnsweredStatus) {
        text += R"(,"year":2026,"mon":12,"day":1,"hour":9)";
        text += withMinute ? R"(,"min":30)" : "";
    }
    return text + "}";
}

// Wraps the mails in a whole reply. box({}, 2) gives code 2 with an empty feedbackData, which
// differs from a reply that has no feedbackData at all.
std::string box(const std::vector<std::string>& mails, int code = 1) {
    std::string body = R"({"ERR_CODE":)" + std::to_string(code) + R"(,"feedbackData":{)";
    for (std::size_t i = 0; i < mails.size(); ++i) {
        body += (i ? "," : "") + mails[i];
    }
    return body + "}}";
}

// The support screen and the result window as test units.
class TestSupportScreen : public uitest::TestUnit, public FeedbackScreenProtocol {
public:
    TestSupportScreen() : TestUnit(uitest::fullScreen()) {}
    void sendFeedbackMailSuccess() override { ++successes; }
    int successes = 0;
};
class TestMailHint : public uitest::TestUnit, public FeedbackMailHintProtocol {
public:
    TestMailHint() : TestUnit(uitest::popup()) {}
    // Keeps each type in order, so a test can compare the whole sequence of results.
    void setHintType(int type) override { hints.push_back(type); }
    std::vector<int> hints;
};

template <class T>
T* makeUnit() {
    // The autorelease pool takes over the first reference, so tests never delete the unit. The
    // plain pointer is valid only while the pool or another owner holds it.
    auto* unit = new T();
    unit->autorelease();
    return unit;
}

class FeedbackManagerTest : public NetTest {
protected:
    void SetUp() override {
        NetTest::SetUp();
        // Requests sent by the code get no answer, so the box changes only through replies the
        // test hands in itself.
        transport->setDefaultReply(Reply::silence());
    }
    void TearDown() override {
        // The manager is a singleton, and its box would otherwise carry over into the next test.
        FeedbackManager::destroyInstance();
        NetTest::TearDown();
    }
    static FeedbackManager* mails() { return FeedbackManager::getInstance(); }
};

TEST_F(FeedbackManagerTest, TheBoxReplyFillsTheBoxAndItsRules) {
    struct Case {
        const char* name;
        std::string body;
        std::size_t mails;
        bool full;
        bool unread;
    };
    // Only unanswered mails fill the box: three of them make it full, while seven mails with two
    // waiting do not. In the third case mail 2 lacks its minute, so reading stops there; mail 3 is
    // lost as well, and the unread answer in mail 2 does not count.
    const Case cases[] = {
        {"three waiting", box({mail(1, 1), mail(2, 1), mail(3, 2)}), 3, true, false},
        {"two waiting, five answered",
         box({mail(1, 1), mail(2, 1), mail(3, 3, 1), mail(4, 3, 1), mail(5, 3, 1), mail(6, 3, 1), mail(7, 3, 0)}), 7,
         false, true},
        {"an answer without its minute ends the reading", box({mail(1, 3, 1), mail(2, 3, 0, false), mail(3, 1)}), 1,
         false, false},
        {"code 1 without a box empties it", R"({"ERR_CODE":1})", 0, false, false},
    };
    for (const Case& c : cases) {
        // Starts each case with one waiting mail, so a reply that failed to replace the box would
        // show up in the count.
        mails()->onDispatchResponse("53", box({mail(9, 1)}));
        mails()->onDispatchResponse("53", c.body);
        EXPECT_EQ(mails()->getMails().size(), c.mails) << c.name;
        EXPECT_EQ(mails()->isBoxFull(), c.full) << c.name;
        EXPECT_EQ(mails()->isMailUnread(), c.unread) << c.name;
    }
    // Code 2 keeps the box as it was.
    mails()->onDispatchResponse("53", box({mail(1, 1), mail(2, 3, 0), mail(3, 3, 1)}));
    mails()->onDispatchResponse("53", box({}, 2));
    ASSERT_EQ(mails()->getMails().size(), 3u);
    // Places count from 1, so with three mails 0 and 4 are both outside and give an empty mail
    // whose answer year is 1.
    EXPECT_EQ(mails()->getFeedbackMailByIndex(2).fid, 2);
    EXPECT_EQ(mails()->getFeedbackMailByIndex(2).answerTime.minute, 30);
    for (int place : {0, 4}) {
        const FeedbackMailData empty = mails()->getFeedbackMailByIndex(place);
        EXPECT_EQ(empty.fid, 0) << place;
        EXPECT_EQ(empty.answerTime.year, 1) << place;
        EXPECT_TRUE(empty.issue.empty()) << place;
    }
    EXPECT_EQ(mails()->getFeedbackMailByMailIndex(3).isPlayerRead, true);
    // Mail 2 was the only unread answer. Mail 1 is not marked read either, but it is still waiting
    // and so does not count as unread.
    mails()->setMailRead(2);
    EXPECT_FALSE(mails()->isMailUnread());

    // Two mails sent today still allow another; the third reaches the limit.
    Player::getInstance()->setGameCounter(FeedbackManager::kSentTodayCounter, 2);
    EXPECT_FALSE(mails()->isOverDailySendLimit());
    Player::getInstance()->setGameCounter(FeedbackManager::kSentTodayCounter, 3);
    EXPECT_TRUE(mails()->isOverDailySendLimit());
}

TEST_F(FeedbackManagerTest, ASentMailShowsItsResultAndOnlyASuccessAsksForTheBoxAgain) {
    auto* screen = makeUnit<TestSupportScreen>();
    auto* hint = makeUnit<TestMailHint>();
    overrideUnitMaker(EUITAG_FEEDBACK, [screen](EUITAG) { return screen; });
    overrideUnitMaker(EUITAG_FEEDBACK_MAIL_HINT, [hint](EUITAG) { return hint; });
    // Asking for the controller brings the screen into being through the maker above, so the reply
    // has a screen to notify.
    ui()->getController(EUITAG_FEEDBACK);  // the support screen the player wrote from
    Player::getInstance()->setGameCounter(FeedbackManager::kSentTodayCounter, 1);

    deliver(&ResponseSendFeedbackMail, R"({"ERR_CODE":1})", 54);
    EXPECT_TRUE(hint->isOpen());
    EXPECT_EQ(screen->successes, 1);
    EXPECT_EQ(Player::getInstance()->getGameCounter(FeedbackManager::kSentTodayCounter), 2);
    EXPECT_EQ(queued("feedback/data"), 1u);
    // Each failure still shows a result: 2200 and 2201 give hint 2, and 1402 gives hint 1, after
    // the 0 of the success.
    for (int code : {2200, 2201, 1402}) {
        deliver(&ResponseSendFeedbackMail, R"({"ERR_CODE":)" + std::to_string(code) + "}", 54);
    }
    EXPECT_EQ(hint->hints, (std::vector<int>{0, 2, 2, 1}));
    EXPECT_EQ(screen->successes, 1);
    // Still the one request queued by the success; a failure adds none and leaves the daily
    // counter at 2.
    EXPECT_EQ(queued("feedback/data"), 1u);
    EXPECT_EQ(Player::getInstance()->getGameCounter(FeedbackManager::kSentTodayCounter), 2);
}

TEST_F(FeedbackManagerTest, AReadMailSetsTheTopBarsRedDotFromTheBox) {
    uitest::TestTopBar* bar = defineTopBar();
    // Mail 1 is answered and unread, mail 2 answered and read, so the red dot depends on mail 1
    // alone.
    mails()->onDispatchResponse("53", box({mail(1, 3, 0), mail(2, 3, 1)}));
    deliver(&ResponsePlayerReadMail, R"({"ERR_CODE":1})", 55);
    // The reply names no mail, so the box has to be marked first. The same reply then turns the
    // dot from 1 to 0.
    mails()->setMailRead(1);
    deliver(&ResponsePlayerReadMail, R"({"ERR_CODE":1})", 55);
    EXPECT_EQ(bar->calls, (std::vector<std::string>{"redball 1", "redball 0"}));
}

}  // namespace
