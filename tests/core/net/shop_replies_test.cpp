// The shop replies: product lists and the store set-up, orders, purchases (credited, consumed,
// delivered again) and purchase notices.
#include <algorithm>
#include <string>
#include <vector>

#include "core/net/response_handlers.h"
#include "tests/core/net/net_test_support.h"
#include "ui/framework/screen_protocols.h"

using namespace nettest;

namespace {

// The hot argument is pasted in as it is, comma included, so passing "" drops the key and still
// leaves valid JSON with one field missing. Coins is 5000000000, more than 32 bits hold, so a
// narrowed read would show up in the comparison. The id also ends GoodsID: product(7) carries
// "coins.7".
std::string product(int id, const std::string& hot = R"("Hot":1,)") {
    return R"({"ID":)" + std::to_string(id) +
           R"(,"VIPLV":1,"Coins":5000000000,"BonusPer":10,"BoCoins":5,"EventPer":0,"EveCoins":0,"VIPPoints":200,)" + hot +
           R"("GoodsID":"coins.)" + std::to_string(id) +
           R"(","BeginYear":2020,"BeginMonth":1,"BeginDay":2,"BeginHour":3,"BeginMinute":4,"EndYear":2037,"EndMonth":12,"EndDay":31,"EndHour":23,"EndMinute":59})";
}

// Builds the products as an object keyed by index, so two entries a and b become "0":a,"1":b.
// Entries are not checked, which lets a case pass "5" or "[]" where an object belongs.
std::string list(const std::vector<std::string>& entries) {
    std::string body = R"({"ERR_CODE":1,"products":{)";
    for (std::size_t i = 0; i < entries.size(); ++i) {
        body += (i ? ",\"" : "\"") + std::to_string(i) + "\":" + entries[i];
    }
    return body + "}}";
}

// Writes each call down as text, such as "2->4" for a rise from level 2 to 4, so one comparison
// covers both levels and the number of windows opened.
class TestVipUp : public uitest::TestUnit, public VIPUpProtocol {
public:
    TestVipUp() : TestUnit(uitest::popup()) {}
    void openUIWithVIPLv(int oldLevel, int newLevel) override {
        opened.push_back(std::to_string(oldLevel) + "->" + std::to_string(newLevel));
    }
    std::vector<std::string> opened;
};

class ShopRepliesTest : public NetTest {
protected:
    void SetUp() override {
        NetTest::SetUp();
        transport->setDefaultReply(Reply::silence());
        vipUp = new TestVipUp();
        vipUp->autorelease();
        // The maker returns the same unit each time, so a window opened by a handler records into
        // the object the test reads. Its list therefore has to be cleared between cases.
        overrideUnitMaker(EUITAG_VIP_UP, [this](EUITAG) { return vipUp; });
        define(EUITAG_IAP_SHOP, uitest::fullScreen());
    }
    static Player* player() { return Player::getInstance(); }
    TestVipUp* vipUp = nullptr;
};

// Two kinds of bad entry give different results. One that lacks a field ends the walk, keeps what
// came before it and still registers the shop ids. One that is no object leaves the list empty and
// the ids unregistered, even when a good product precedes it.
TEST_F(ShopRepliesTest, ProductListsAreStoredAndSetUpTheStore) {
    struct Case {
        const char* name;
        std::string body;
        std::vector<int> stored;
        bool registered;
    };
    const Case cases[] = {
        {"two products", list({product(1), product(2)}), {1, 2}, true},
        {"an incomplete product ends the list", list({product(1), product(2, ""), product(3)}), {1}, true},
        {"a first product without Hot: an empty list, still set up", list({product(1, ""), product(2)}), {}, true},
        {"a first product that is a number: nothing", list({"5", product(2)}), {}, false},
        {"a later one that is no object: nothing", list({product(1), "[]"}), {}, false},
    };
    for (const Case& c : cases) {
        // Both the proxy and the stored products outlive a delivery, so they are reset here.
        // Otherwise a case that expects nothing could see the registration or the list of the case
        // before.
        PlatformProxy::destroyInstance();
        player()->setIAPProduct({});
        deliver(&ResponseGetIAPProducts, c.body, 47);
        std::vector<int> ids;
        for (const IAPProduct& p : player()->getIAPProduct()) {
            ids.push_back(p.ID);
        }
        EXPECT_EQ(ids, c.stored) << c.name;
        EXPECT_EQ(PlatformProxy::getInstance()->isShopIdsRegistered(), c.registered) << c.name;
    }
    // The last case left no products, so front() is valid only because this list stores one. The
    // reference is read before the player's products can change again.
    deliver(&ResponseGetIAPProducts, list({product(7)}), 47);
    const IAPProduct& first = player()->getIAPProduct().front();
    EXPECT_EQ(first.Coins, 5000000000ULL);
    EXPECT_EQ(first.productID, "coins.7");
    EXPECT_EQ(first.begin.day, 2);
    EXPECT_EQ(first.begin.minute, 4);
    EXPECT_EQ(first.end.year, 2037);
    // The reply has neither a currency nor a price, so these are the values a product holds until
    // something else fills them in.
    EXPECT_EQ(first.currency, "Empty");
    EXPECT_EQ(first.price, "1");

    // Both lists in: the store is set up, with every product id.
    deliver(&ResponseGetPopBannerProducts,
            R"({"products":[{"ID":1,"OnSaleBuy":1,"OriginalCoin":10,"OnSaleCoin":20,"RaisePercent":100,"GetVIP":3,"GoodsID":"offer.1"},)"
            R"({"ID":2,"OnSaleBuy":1,"OriginalCoin":10,"OnSaleCoin":20,"SecondSaleCoin":30,"RaisePercent":100,"GetVIP":3,"GoodsID":"offer.2"}]})",
            48);
    // The first offer has no SecondSaleCoin and is stored with 0, so that field is optional here,
    // unlike Hot in a product. The size is asserted because the next lines index the list.
    ASSERT_EQ(player()->getPopBannerProduct().size(), 2u);
    EXPECT_EQ(player()->getPopBannerProduct()[0].SecondSaleCoin, 0u);
    EXPECT_EQ(player()->getPopBannerProduct()[1].SecondSaleCoin, 30u);
    // The count runs over the whole test: the six product lists delivered earlier and the offers
    // add up to one set-up.
    EXPECT_EQ(platform.storeInits, 1);
    EXPECT_EQ(platform.productIDs.back(), "offer.2");
}

// The same order comes twice, first refused and then accepted. The empty purchase list after the
// first shows that the single purchase found later belongs to the accepted reply. The token must
// reach both the store call and the stored value, yet stay out of the log.
TEST_F(ShopRepliesTest, AnOrderStartsTheStorePurchaseWithItsTokenKeptOutOfTheLog) {
    deliver(&ResponseGetOrder, R"({"ERR_CODE":2002,"product_id":"coins.1","billingAuth":"b-secret"})", 49);
    EXPECT_TRUE(platform.purchases.empty());
    deliver(&ResponseGetOrder, R"({"ERR_CODE":1,"product_id":"coins.1","billingAuth":"b-secret"})", 49);
    ASSERT_EQ(platform.purchases.size(), 1u);
    EXPECT_EQ(platform.purchases[0], std::make_pair(std::string("coins.1"), std::string("b-secret")));
    EXPECT_EQ(storedBillingAuth(), "b-secret");
    EXPECT_FALSE(logs.containsSubstring("b-secret"));
}

// Crediting and consuming are separate decisions. Code 1 does both, 2018 consumes without adding
// coins a second time, and 2002 does neither, so the purchase can be delivered again.
TEST_F(ShopRepliesTest, PurchasesAreCreditedAndConsumedFirstTimeAndAgain) {
    struct Case {
        const char* name;
        std::string body;
        std::vector<std::string> consumed;
        uint64_t coin;
        int vip;
        std::vector<std::string> vipWindow;
        std::vector<int> counters;  // 7, 8 and 9
    };
    // Each group holds one member of the wrong type: "x" is no timer object and flag "404" is
    // text. The rest of the reply must still be applied.
    const std::string progress =
        R"("timer":{"201":{"year":2026,"mon":12,"day":27,"hour":1,"min":2,"sec":3},"x":5},"flag":{"403":1,"404":"1"},)";
    // Cases start from 10 coins, level 2 and zero counters, so those values in a row mean
    // untouched. In the bad counter case 7 is stored as 3, the text at 8 ends the walk, and 9
    // stays 0 although its value is a good number.
    const Case cases[] = {
        {"credited with a new VIP level",
         R"({"ERR_CODE":1,"product_id":"coins.1","money":6000000000,"viplv":4,"vippoint":5200,)" + progress +
             R"("counter":{"7":3,"8":4}})",
         {"coins.1"}, 6000000000ULL, 4, {"2->4"}, {3, 4, 0}},
        {"the same level opens no window",
         R"({"ERR_CODE":1,"product_id":"coins.1","money":70,"viplv":2,"vippoint":5,)" + progress + R"("counter":{"7":3,"8":4}})",
         {"coins.1"}, 70, 2, {}, {3, 4, 0}},
        {"a bad counter still consumes",
         R"({"ERR_CODE":1,"product_id":"coins.1","money":70,"viplv":3,"vippoint":5,)" + progress +
             R"("counter":{"7":3,"8":"x","9":4}})",
         {"coins.1"}, 70, 3, {"2->3"}, {3, 0, 0}},
        {"delivered before: consumed only", R"({"ERR_CODE":2018,"product_id":"coins.1","money":99,"viplv":5})",
         {"coins.1"}, 10, 2, {}, {0, 0, 0}},
        {"refused: kept at the store", R"({"ERR_CODE":2002,"product_id":"coins.1","money":99,"viplv":5})", {}, 10, 2,
         {}, {0, 0, 0}},
    };
    for (void (*handler)(engine::network::HttpClient*, engine::network::HttpResponse*) :
         {&ResponseGooglePurchase, &ResponseGooglePurchaseResend}) {
        for (const Case& c : cases) {
            // The player is kept across cases and handlers, so each compared value is put back by
            // hand; otherwise the coins of one case could pass for the credit of the next.
            player()->setCoin(10);
            player()->setVipLv(2);
            for (unsigned i : {7u, 8u, 9u}) {
                player()->setGameCounter(i, 0);
            }
            // Not compared inside the loop. The last case carries no flags, so the true value
            // checked after the loop has to come from the final delivery.
            player()->setGameFlag(403, false);
            platform.consumed.clear();
            vipUp->opened.clear();
            deliver(handler, c.body, handler == &ResponseGooglePurchase ? 50 : 51);
            EXPECT_EQ(platform.consumed, c.consumed) << c.name;
            EXPECT_EQ(player()->getCoin(), c.coin) << c.name;
            EXPECT_EQ(player()->getVipLv(), c.vip) << c.name;
            EXPECT_EQ(vipUp->opened, c.vipWindow) << c.name;
            EXPECT_EQ((std::vector<int>{player()->getGameCounter(7), player()->getGameCounter(8),
                                        player()->getGameCounter(9)}),
                      c.counters)
                << c.name;
        }
    }
    deliver(&ResponseGooglePurchase,
            R"({"ERR_CODE":1,"product_id":"c","money":1,"viplv":2,"vippoint":5,)" + progress + R"("counter":{"8":4}})", 50);
    EXPECT_TRUE(player()->getGameFlag(403));
    EXPECT_FALSE(player()->getGameFlag(404));
    EXPECT_EQ(player()->getGameTimer(201).day, 27);
    EXPECT_EQ(player()->getGameTimer(201).second, 3.0f);
    EXPECT_EQ(player()->getGameCounter(8), 4);
    EXPECT_EQ(player()->getVipPoint(), 5u);
}

TEST_F(ShopRepliesTest, ThePurchaseReplyIsLoggedWithoutItsTokens) {
    deliver(&ResponseGooglePurchase,
            R"({"ERR_CODE":2018,"product_id":"coins.1","purchaseToken":"p-secret","billingAuth":"b-secret"})", 50);
    // These two positive checks give the next two their meaning: with an empty log, the missing
    // tokens would prove nothing.
    EXPECT_TRUE(logs.containsSubstring("response_json: "));
    EXPECT_TRUE(logs.containsSubstring("coins.1"));
    EXPECT_FALSE(logs.containsSubstring("p-secret"));
    EXPECT_FALSE(logs.containsSubstring("b-secret"));
}

TEST_F(ShopRepliesTest, PurchaseNoticesAreListedAndKeptWhenTheReadFails) {
    const std::string notice = R"({"uniqueID":3,"paymentType":2,"money":6000000000,"year":2026,"mon":12,"day":1,"hr":2,"min":3,"sec":4})";
    // The second entry has only its uniqueID and is not stored, while the complete one before it
    // is kept.
    deliver(&ResponsePurchaseNotice, R"({"ERR_CODE":1,"paymentData":{"a":)" + notice + R"(,"b":{"uniqueID":4}}})", 59);
    ASSERT_EQ(player()->getPaymentNotice().size(), 1u);
    EXPECT_EQ(player()->getPaymentNotice()[0].money, 6000000000ULL);
    EXPECT_EQ(player()->getPaymentNotice()[0].time.hour, 2);
    EXPECT_EQ(player()->getPaymentNotice()[0].time.second, 4.0f);
    // An entry that is no object stores nothing: the list stays.
    deliver(&ResponsePurchaseNotice, R"({"ERR_CODE":1,"paymentData":[)" + notice + R"(,1]})", 59);
    EXPECT_EQ(player()->getPaymentNotice().size(), 1u);
    // A read the server did not accept keeps the notices to be shown again.
    deliver(&ResponseReadPurchaseNotice, R"({"ERR_CODE":1402})", 60);
    EXPECT_EQ(player()->getPaymentNotice().size(), 1u);

    deliver(&ResponsePromoCode, R"({"ERR_CODE":1402})", 43);
    const std::vector<std::string>& events = uitest::events();
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    // It runs first, which also ensures the text is long enough for size() - 4 not to wrap. The
    // refused code still has to reach the screen with tag 501.
    EXPECT_TRUE(std::any_of(events.begin(), events.end(), [](const std::string& e) {
        return e.rfind(R"(reply 43 {"ERR_CODE":1402})", 0) == 0 && e.substr(e.size() - 4) == " 501";
    }));
}

}  // namespace
