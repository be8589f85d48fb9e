// Friends, gifts, events and purchases against the local game server's demo world over real HTTP.
#include <algorithm>
#include <string>
#include <vector>

#include "core/net/request_builders.h"
#include "tests/integration/game_run.h"
#include "social/ui_profile.h"
#include "ui/framework/screen_protocols.h"

using namespace gamerun;

namespace {

class TestVipUp : public uitest::TestUnit, public VIPUpProtocol {
public:
    TestVipUp() : TestUnit(uitest::popup()) {}
    static TestVipUp* make() {
        auto* unit = new TestVipUp();
        unit->autorelease();
        return unit;
    }
    void openUIWithVIPLv(int oldLevel, int newLevel) override {
        opened.push_back(std::to_string(oldLevel) + "->" + std::to_string(newLevel));
    }
    std::vector<std::string> opened;
};

class SocialShopRunTest : public GameRunTest {
protected:
    void SetUp() override {
        GameRunTest::SetUp();
        vipUp = TestVipUp::make();
        vipUp->retain();
        overrideUnitMaker(EUITAG_VIP_UP, [this](EUITAG) { return vipUp; });
        launch();
        ASSERT_TRUE(runUntil(inLobby)) << "stuck in state " << state();
        ASSERT_TRUE(idle());
    }
    void TearDown() override {
        quit();
        vipUp->release();
        GameRunTest::TearDown();
    }
    bool idle() { return runUntil([] { return MessageCenter::getInstance()->getRequests().empty(); }); }
    localserver::Account account() const { return *server->accountByAuth(Player::getInstance()->getAuth()); }
    static Player* player() { return Player::getInstance(); }

    // Orders the coin-shop product and has the store complete the purchase.
    std::optional<localserver::LocalGameServer::StorePurchase> buy(int tableID, const std::string& productID) {
        OrderRequestData order;
        order.productType = 1;
        order.tableID = tableID;
        order.productID = productID;
        order.currency = "USD";
        order.price = 2;
        platform.purchases.clear();
        RequestGetOrder(order);
        if (!idle() || platform.purchases.size() != 1 || platform.purchases[0].first != productID) {
            return std::nullopt;
        }
        return server->completeStorePurchase(platform.purchases[0].second);
    }

    TestVipUp* vipUp = nullptr;
};

TEST_F(SocialShopRunTest, LoginEndFillsTheSocialListsAndTheShop) {
    std::vector<std::pair<int, std::string>> friends;
    for (const FriendData& f : player()->getFriendData()) {
        friends.emplace_back(f.position, f.name);
    }
    EXPECT_EQ(friends, (std::vector<std::pair<int, std::string>>{{1, "Ruby"}, {2, "Jade"}, {3, "Amber"}}));
    EXPECT_TRUE(player()->getFriendData()[0].freeCoin);
    EXPECT_FALSE(player()->getFriendData()[1].freeCoin);
    ASSERT_EQ(player()->getRequestData().size(), 1u);
    EXPECT_EQ(player()->getRequestData()[0].name, "Coral");
    EXPECT_EQ(player()->getRecommendFriendData().size(), 3u);
    ASSERT_EQ(player()->getGiftData().size(), 2u);
    EXPECT_EQ(player()->getGiftData()[0].name, "Ruby");
    EXPECT_EQ(player()->getGiftData()[1].giftType, 1);
    EXPECT_EQ(player()->getGiftData()[1].infoID, 528);
    EXPECT_EQ(player()->getInvitedFBFriends(), (std::vector<std::string>{"Ann Lee", "Bo Chen"}));

    // Both product lists, the pop-up ones those the sample PopBanner rows name; the store set up once.
    EXPECT_EQ(player()->getIAPProduct().size(), 6u);
    std::vector<int> offers;
    for (const PopBannerProduct& p : player()->getPopBannerProduct()) {
        offers.push_back(p.ID);
    }
    std::vector<int> named;
    for (int id = 1; id <= 100; ++id) {
        if (const PopBannerData* row = ExternalTable<PopBannerData>::getRecordByID(id)) {
            for (int product : {row->ProductID, row->Param16, row->Col17}) {
                if (product > 0 && std::find(named.begin(), named.end(), product) == named.end()) {
                    named.push_back(product);
                }
            }
        }
    }
    std::sort(named.begin(), named.end());
    ASSERT_FALSE(named.empty());
    EXPECT_EQ(offers, named);
    EXPECT_EQ(platform.productIDs.size(), 6 + named.size());
    EXPECT_EQ(platform.storeInits, 1);

    // A notice added on the server reaches the model with the next notice request.
    EXPECT_TRUE(player()->getPaymentNotice().empty());
    ASSERT_TRUE(server->addPurchaseNotice(account().id, 2, 300000));
    RequestPurchaseNotice();
    ASSERT_TRUE(idle());
    ASSERT_EQ(player()->getPaymentNotice().size(), 1u);
    EXPECT_EQ(player()->getPaymentNotice()[0].money, 300000u);
    RequestReadPurchaseNotice({player()->getPaymentNotice()[0].uniqueID});
    ASSERT_TRUE(idle());
    EXPECT_TRUE(player()->getPaymentNotice().empty());
    EXPECT_TRUE(account().world.notices.empty());
}

TEST_F(SocialShopRunTest, APurchaseIsCreditedOnceAndConsumedAtEveryDelivery) {
    const uint64_t coins = player()->getCoin();
    ASSERT_EQ(player()->getVipLv(), 1);
    auto purchase = buy(2, "demo.coins.600k");
    ASSERT_TRUE(purchase.has_value());
    platform.finishPurchase(purchase->productId, purchase->originalJson, purchase->signature);
    ASSERT_TRUE(idle());
    EXPECT_EQ(player()->getCoin(), coins + 600000);
    EXPECT_EQ(player()->getVipLv(), 3);
    EXPECT_EQ(player()->getVipPoint(), 1030u);
    EXPECT_TRUE(player()->getGameFlag(403));
    EXPECT_EQ(vipUp->opened, (std::vector<std::string>{"1->3"}));
    EXPECT_EQ(platform.consumed, (std::vector<std::string>{"demo.coins.600k"}));

    // The store delivers it again: 2018, consumed once more, nothing credited.
    platform.finishPurchase(purchase->productId, purchase->originalJson, purchase->signature, true);
    ASSERT_TRUE(idle());
    EXPECT_EQ(player()->getCoin(), coins + 600000);
    EXPECT_EQ(account().coin, coins + 600000);
    EXPECT_EQ(platform.consumed, (std::vector<std::string>{"demo.coins.600k", "demo.coins.600k"}));

    // A record whose signature is not the store's credits nothing and stays unconsumed.
    auto another = buy(1, "demo.coins.100k");
    ASSERT_TRUE(another.has_value());
    std::string forged = another->originalJson;
    forged.insert(forged.size() - 1, R"(,"quantity":9)");
    platform.finishPurchase(another->productId, forged, another->signature);
    ASSERT_TRUE(idle());
    EXPECT_EQ(account().coin, coins + 600000);
    EXPECT_EQ(platform.consumed.size(), 2u);
}

TEST_F(SocialShopRunTest, GiftsEventsAndRequestsChangeTheServerAndTheModel) {
    const uint64_t coins = player()->getCoin();
    // Nothing listed, nothing collected; the listed gifts, all of them.
    RequestCollectGift({}, true);
    ASSERT_TRUE(idle());
    EXPECT_EQ(player()->getCoin(), coins);
    std::vector<int> ids;
    for (const GiftData& gift : player()->getGiftData()) {
        ids.push_back(gift.uniqueID);
    }
    ASSERT_EQ(ids.size(), 2u);
    RequestCollectGift(ids, true);
    ASSERT_TRUE(idle());
    EXPECT_EQ(player()->getCoin(), coins + 25000);
    EXPECT_TRUE(player()->getGiftData().empty());

    // Click event 1 pays once and sets the flag its row names, which the flag sync reports.
    RequestClickEvent(1);
    ASSERT_TRUE(idle());
    EXPECT_EQ(player()->getCoin(), coins + 75000);
    EXPECT_TRUE(player()->getGameFlag(301));
    player()->setGameFlag(301, false);
    RequestSyncGameFlag();
    ASSERT_TRUE(idle());
    EXPECT_TRUE(player()->getGameFlag(301));
    RequestClickEvent(1);
    ASSERT_TRUE(idle());
    EXPECT_EQ(player()->getCoin(), coins + 75000);
    EXPECT_EQ(account().coin, coins + 75000);

    // An accepted request shows up as a friend once the list is paged again.
    RequestAcceptFriendRequest(504);
    ASSERT_TRUE(idle());
    EXPECT_TRUE(player()->getRequestData().empty());
    player()->refreshFriendData();
    RequestFriendData(1, 50);
    ASSERT_TRUE(idle());
    ASSERT_EQ(player()->getFriendData().size(), 4u);
    EXPECT_EQ(player()->getFriendData()[3].name, "Coral");

    // The free coin goes to the one friend who has it; the bag holds the sample items.
    RequestSendFriendCoin({501, 502});
    ASSERT_TRUE(idle());
    EXPECT_FALSE(player()->getFriendData()[0].freeCoin);
    RequestBagData();
    ASSERT_TRUE(idle());
    EXPECT_EQ(player()->getBagData().size(), 6u);
}

// Each kind of item does on the server what the bag shows: owed free spins at the item's bet,
// coins credited, a chest's contents added to the bag.
TEST_F(SocialShopRunTest, UsingItemsOwesFreeSpinsCreditsCoinsAndOpensChests) {
    RequestBagData();
    ASSERT_TRUE(idle());
    auto entryOf = [](int itemId) {
        for (const BagData& entry : player()->getBagData()) {
            if (entry.ItemId == itemId && entry.Stack == 0) {
                return entry.ID;
            }
        }
        return 0;
    };
    const std::vector<BagData> bag = player()->getBagData();
    ASSERT_EQ(bag.size(), 6u);
    EXPECT_EQ(bag.back().Stack, 1);
    EXPECT_EQ(bag.back().Number, 1000);

    RequestUseItem(entryOf(1));
    ASSERT_TRUE(idle());
    EXPECT_EQ(server->freeSpinsOwed(account().id, 1), 10);

    const uint64_t coins = account().coin;
    const uint64_t shown = player()->getCoin();
    RequestUseItem(entryOf(5));
    ASSERT_TRUE(idle());
    EXPECT_EQ(account().coin - coins, 50000u);
    EXPECT_EQ(player()->getCoin() - shown, 50000u) << "the bag adds the coins though it is closed";

    RequestUseItem(entryOf(3));
    ASSERT_TRUE(idle());
    ASSERT_TRUE(idle());
    std::vector<std::pair<int, int>> items;
    for (const BagData& entry : player()->getBagData()) {
        items.emplace_back(entry.ItemId, entry.Number);
    }
    // Items 1, 5 and 3 used; the chest's item 1 and two of item 5 came in.
    EXPECT_EQ(items, (std::vector<std::pair<int, int>>{{2, 1}, {4, 1}, {5, 1000}, {1, 1}, {5, 2}}));
}

}  // namespace

// Profiles of every kind of player the server knows open the real window; the message is kept per
// account; unknown ids are refused with their own code.
TEST_F(SocialShopRunTest, ProfilesMessagesAndUnknownIds) {
    auto* profile = dynamic_cast<UIProfile*>(UIController::getInstance()->getController(EUITAG_PROFILE));
    ASSERT_NE(profile, nullptr);
    struct Case {
        const char* what;
        int kind;
        int id;
        bool opens;
    };
    for (const Case& c : {Case{"own", 0, 0, true}, Case{"a friend", 1, 501, true},
                          Case{"a biggest win past int", 1, 506, true}, Case{"a leader", 1, 20003, true},
                          Case{"unknown", 1, 4242, false}}) {
        SCOPED_TRACE(c.what);
        profile->closeUI();
        profile->openUIByType(c.kind, c.id);
        ASSERT_TRUE(idle());
        runFor(0.1f);
        EXPECT_EQ(profile->isOpen(), c.opens);
    }

    RequestUpdateProfileExpress("Lucky & happy");
    RequestUpdateProfileExpress(std::string(101, 'x'));
    ASSERT_TRUE(idle());
    EXPECT_EQ(account().express, "Lucky & happy") << "the long one is refused";

    for (const char* path : {"friends/search", "friends/delete", "friends/accept"}) {
        SCOPED_TRACE(path);
        if (std::string(path) == "friends/search") {
            RequestSearchFriend(4242);
        } else if (std::string(path) == "friends/delete") {
            RequestDeleteFriend(4242);
        } else {
            RequestAcceptFriendRequest(4242);
        }
        ASSERT_TRUE(idle());
        const std::vector<localserver::Exchange> calls = server->exchanges();
        ASSERT_FALSE(calls.empty());
        EXPECT_EQ(calls.back().path, path);
        EXPECT_NE(calls.back().reply.find("\"ERR_CODE\":1608"), std::string::npos) << calls.back().reply;
    }
}
