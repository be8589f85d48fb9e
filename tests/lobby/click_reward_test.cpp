// The click-event reply rule of the reward windows: which replies burst, close or pass by, and
// the one claim at a time.
#include "lobby/click_reward.h"

#include <memory>

#include "engine/network/http_client.h"
#include "engine/network/scripted_transport.h"
#include "engine/testing/network_pace.h"
#include "tests/lobby/lobby_test_support.h"

using namespace lobbytest;
using engine::network::ScriptedReply;
using engine::network::ScriptedTransport;

namespace {

TEST(ClickRewardRule, RepliesByWhoseClaimTheyAnswer) {
    const struct {
        const char* body;
        bool pending;
        ClickRewardOutcome outcome;
    } cases[] = {
        {R"({"ERR_CODE":1,"clickID":6,"money":10})", false, ClickRewardOutcome::Burst},
        {R"({"ERR_CODE":1,"clickID":6,"money":10})", true, ClickRewardOutcome::Burst},
        {R"({"ERR_CODE":1,"clickID":7})", true, ClickRewardOutcome::Ignore},
        {R"({"ERR_CODE":2203})", true, ClickRewardOutcome::Close},
        {R"({"ERR_CODE":2203,"clickID":6})", true, ClickRewardOutcome::Close},
        {R"({"ERR_CODE":1})", true, ClickRewardOutcome::Close},
        {R"({"ERR_CODE":1,"clickID":"6"})", true, ClickRewardOutcome::Close},
        // Another window's failed claim leaves a window with no claim of its own as it is.
        {R"({"ERR_CODE":2203})", false, ClickRewardOutcome::Ignore},
        {R"({"ERR_CODE":1})", false, ClickRewardOutcome::Ignore},
        {"not json", true, ClickRewardOutcome::Ignore},
        {"[1,2]", true, ClickRewardOutcome::Ignore},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(readClickReward(c.body, 6, c.pending), c.outcome) << c.body << " pending " << c.pending;
    }
    // A window without an event never bursts for an id-less 0.
    EXPECT_EQ(readClickReward(R"({"ERR_CODE":1,"clickID":0})", 0, false), ClickRewardOutcome::Ignore);
}

class ClickRewardTest : public LobbyTest {
protected:
    void SetUp() override {
        LobbyTest::SetUp();
        transport = std::make_shared<ScriptedTransport>();
        transport->setDefaultReply(ScriptedReply::silence());
        engine::network::HttpClient::getInstance()->setTransport(transport);
        addRow(ClickEventData{6, 0, 306});
        window = defineAndGet(EUITAG_POP_FB_LIKE, uitest::popup());
        ASSERT_TRUE(window->openUI());
    }
    std::shared_ptr<ScriptedTransport> transport;
    uitest::TestUnit* window = nullptr;
    ClickReward reward;
};

TEST_F(ClickRewardTest, OneClaimWaitsAtATimeAndItsPaidReplyBurstsAndCloses) {
    EXPECT_TRUE(reward.claim(6));
    EXPECT_FALSE(reward.claim(6));
    engine::testing::stepFrames(2);
    ASSERT_TRUE(transport->waitForHeld(1));
    EXPECT_EQ(MessageCenter::getInstance()->getRequestCount(), 1u);

    // Another window's reward leaves this one waiting.
    EXPECT_EQ(reward.onReply(R"({"ERR_CODE":1,"clickID":7})", *window, window->layout), ClickRewardOutcome::Ignore);
    EXPECT_TRUE(window->isOpen());
    EXPECT_TRUE(reward.isPending());

    EXPECT_EQ(reward.onReply(R"({"ERR_CODE":1,"clickID":6})", *window, window->layout), ClickRewardOutcome::Burst);
    EXPECT_FALSE(window->isOpen());
    EXPECT_FALSE(reward.isPending());
    EXPECT_TRUE(ui()->findUnit(EUITAG_COIN_EXPLODE)->isOpen());
}

TEST_F(ClickRewardTest, AClaimedOrMissingEventSendsNothing) {
    Player::getInstance()->setGameFlag(306, true);
    EXPECT_FALSE(reward.claim(6));
    EXPECT_FALSE(reward.claim(0));
    EXPECT_FALSE(reward.claim(99));
    engine::testing::stepFrames(2);
    EXPECT_EQ(MessageCenter::getInstance()->getRequestCount(), 0u);
    // With no claim waiting a failure is another window's.
    EXPECT_EQ(reward.onReply(R"({"ERR_CODE":2203})", *window, window->layout), ClickRewardOutcome::Ignore);
    EXPECT_TRUE(window->isOpen());
}

}  // namespace
