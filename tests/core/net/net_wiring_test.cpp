/*
 * Calls the game flow, the player model, the UI updates and the platform callbacks directly, then
 * reads the queue to see which requests they left there and in what order. Requests are recognised
 * by their tag text, and one body is compared in full. The fixture can add slot machine rows,
 * which the machine state request lists, and the recorded player links show which pages went there
 * instead of into the queue.
 */
#include "core/net/request_builders.h"
#include "core/platform/platform_callbacks.h"
#include "tests/core/net/net_test_support.h"

using namespace nettest;

namespace {

// Where the game flow, the player model and the platform's callbacks call the server.
class NetWiringTest : public NetTest {
protected:
    std::vector<std::string> queuedTags() const {
        std::vector<std::string> tags;
        for (const engine::network::HttpRequest* request : queue->getRequests()) {
            tags.push_back(request->getTag());
        }
        return tags;
    }
    static void addMachine(int id) {
        SlotMachineData row;
        row.ID = id;
        ExternalTable<SlotMachineData>::getInstance()->storeRecord(std::move(row));
    }
};

TEST_F(NetWiringTest, GameFlowStepsQueueTheirCallsInOrder) {
    // The machines are stored as 5 and then 1, yet the body expected further down lists [1,5], so
    // the ids must be sent in ascending order and not in the order they were added.
    addMachine(5);
    addMachine(1);
    struct Case {
        const char* name;
        std::function<void()> step;
        std::vector<std::string> tags;
    };
    const Case cases[] = {
        {"version check", [] { flow()->CheckVersion(); }, {"44"}},
        {"login", [] { flow()->StartLogin(); }, {"14"}},
        {"login end",
         [] { flow()->LoginEnd(); },
         {"15", "27", "16", "17", "18", "47", "48", "53", "58", "56", "59", "13"}},
        {"main scene", [] { flow()->EnterMainScene(); }, {"14"}},
        {"leaving a machine", [] { flow()->ExitSlotMachine(); }, {"45", "12", "59"}},
        {"five-minute refresh", [] { ui()->gameUpdatePerFiveMinute(300.0f); }, {"14"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        queue->clearRequest();
        c.step();
        EXPECT_EQ(queuedTags(), c.tags);
    }
    queue->clearRequest();
    // The login end row in the table has already run LoginEnd once, so its recorded link calls are
    // dropped before the run that is checked.
    links.calls.clear();
    flow()->LoginEnd();
    const engine::network::HttpRequest* machines = queue->getRequests().front();
    EXPECT_EQ(std::string(machines->getRequestData(), machines->getRequestDataSize()),
              withToken() + "&sync_slotID=%5B1%2C5%5D");
    // The player model's pages went to its links, between the machine states and the invitations.
    EXPECT_EQ(links.calls, (std::vector<std::string>{"friends 1", "recommend", "requests 1", "gifts 1"}));
}

TEST_F(NetWiringTest, TheRestartEmptiesTheQueueAndTheExitEndsIt) {
    RequestSlotSpin(500, 25);
    RequestSyncPlayerData();
    flow()->EnterRestartScene();
    flow()->RestartGame();
    EXPECT_EQ(queue->getRequestCount(), 0u);
    EXPECT_TRUE(MessageCenter::hasInstance());
    // RestartGame empties the queue but keeps the instance, while EndGame removes it. TearDown
    // calls MessageCenter::Release() again afterwards, so releasing has to work with no instance
    // left.
    flow()->EndGame();
    EXPECT_FALSE(MessageCenter::hasInstance());
}

TEST_F(NetWiringTest, PagingPurchasesAndTheTenSecondSyncUseTheBuilders) {
    // With no links set, the gift and recommendation pages go into the queue as tags 35 and 31
    // instead of being recorded as link calls.
    PlayerLinks::set(nullptr);
    Player::getInstance()->syncPartOfGiftData();
    Player::getInstance()->syncPartOfRecommendData();
    GooglePurchaseRequestData purchase;
    purchase.payment = 1;
    purchase.productID = "coins_1";
    PlatformCallbacks::getInstance()->requestPurchase(purchase);
    PlatformCallbacks::getInstance()->requestPurchaseResend(purchase);
    EXPECT_EQ(queuedTags(), (std::vector<std::string>{"35", "31", "50", "51"}));

    // More than ten waiting: the ten-second tick pages nothing.
    for (int i = 0; i < 7; ++i) {
        RequestSlotSpin(500, 25);
    }
    // Four requests from above and seven spins make eleven. Spins are not merged, so each of the
    // seven counts.
    ASSERT_EQ(queue->getRequestCount(), 11u);
    Player::getInstance()->refreshGiftData();
    ui()->gameUpdateTenSecond(10.0f);
    EXPECT_EQ(queue->getRequestCount(), 11u);
    queue->clearRequest();
    // The update held back above does not use up the gift page: with the queue empty again, the
    // next one queues tag 35.
    ui()->gameUpdateTenSecond(10.0f);
    EXPECT_EQ(queuedTags(), std::vector<std::string>{"35"});
}

}  // namespace
