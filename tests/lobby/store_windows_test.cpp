// The out-of-coin offer and the purchase notices: what they show, what they order and which
// notices the read request names.
#include <memory>
#include <string>
#include <vector>

#include "core/net/message_center.h"
#include "core/util/global_time.h"
#include "engine/network/http_client.h"
#include "engine/network/scripted_transport.h"
#include "engine/platform/file_utils.h"
#include "engine/testing/network_pace.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_helper.h"
#include "lobby/ui_iap_shop.h"
#include "lobby/ui_out_of_coin.h"
#include "lobby/ui_payment_notice.h"
#include "tests/lobby/lobby_test_support.h"

using namespace lobbytest;
using engine::network::ScriptedReply;
using engine::network::ScriptedTransport;
using engine::testing::pressBackKey;
using engine::testing::stepFrames;
using engine::testing::tapNode;

namespace {

// Runs the out-of-coin offer and the purchase notices against a scripted transport, comparing the
// texts shown and the requests sent. StoreWindowsTest supplies a fixed price, a currency and the
// string rows; PaymentNoticeTest adds three notices on top of that. The tests put products or
// notices into the shared Player first, then open the window through the ui controller and let
// frames pass before they tap. What a window sent is read back from the transport, and what a
// reply changed is read back from Player.
IAPProduct product(int id) {
    IAPProduct p;
    p.ID = id;
    p.productID = "coins." + std::to_string(id);
    // Both amounts scale with the id, so a label tells which product and which amount it came
    // from: product 2 has 2200000 and 3000000.
    p.BoCoins = 1100000ULL * id;
    p.EveCoins = 1500000ULL * id;
    return p;
}

// Gives the same price for whatever product is asked, so the offer's price label must read
// "150TWD".
class StorePlatform : public uitest::TestPlatform {
public:
    std::string getProductPrice(const std::string&) override { return "150"; }
    std::string getCurrency() override { return "TWD"; }
};

class StoreWindowsTest : public ScriptedLobbyTest {
protected:
    void SetUp() override {
        ScriptedLobbyTest::SetUp();
        store.install();
        addString(101, "Hi %s1!");
        addString(22, "Notice");
        addString(676, "More offers");
        // The three texts differ in their first word, which shows the one a payment type picked:
        // type 1 gives "store", type 2 "card" and type 0 "other".
        addString(137, "card %s1 $%s2");
        addString(138, "store %s1 $%s2");
        addString(139, "other %s1 $%s2");
        Player::getInstance()->setName("Ann");
    }


    StorePlatform store;
};

// ---- out of coins ----

TEST_F(StoreWindowsTest, TheOfferShowsTheSecondProductByTheThirdProductsEventAndOrdersAsTheShop) {
    // Noon on 15 June lies inside the events that end on 20 June and one minute after the one that
    // ends at 11:59.
    const GlobalTime now = MakeGlobalTime(2026, 6, 15, 12, 0);
    const struct {
        const char* name;
        GlobalTime begin;
        GlobalTime end;
        // The amount belongs to product 2 in each case: 3000000 is its EveCoins while the event
        // runs, 2200000 its BoCoins once it has ended.
        const char* coins;
    } cases[] = {
        {"event open", MakeGlobalTime(2026, 6, 1, 0, 0), MakeGlobalTime(2026, 6, 20, 0, 0), "3000000"},
        {"event ended", MakeGlobalTime(2026, 6, 1, 0, 0), MakeGlobalTime(2026, 6, 15, 11, 59), "2200000"},
        {"no begin", GlobalTime{}, MakeGlobalTime(2026, 6, 20, 0, 0), "3000000"},
    };
    auto* window = dynamic_cast<UIOutOfCoin*>(ui()->getController(EUITAG_OUT_OF_COIN));
    ASSERT_NE(window, nullptr);
    for (const auto& c : cases) {
        std::vector<IAPProduct> products = {product(1), product(2), product(3)};
        // The dates go on the third product while the label shows the second, so the changing
        // amount proves where the event state is taken from. An empty begin counts as already
        // begun.
        products[2].begin = c.begin;
        products[2].end = c.end;
        Player::getInstance()->setIAPProduct(products);
        Player::getInstance()->_gameTime = now;
        ASSERT_TRUE(window->openUI()) << c.name;
        EXPECT_EQ(text(window->getRoot(), "text01"), "Hi Ann!") << c.name;
        EXPECT_EQ(text(window->getRoot(), "bmf_1"), c.coins) << c.name;
        EXPECT_EQ(text(window->getRoot(), "bmf_2"), "150TWD") << c.name;
        window->closeUI();
        // Lets the close run out before the next case opens the same window.
        stepFrames(30);
    }

    // Still uses the products of the last case, so the claim orders product 2.
    ASSERT_TRUE(window->openUI());
    stepFrames(30);
    tapNode(widget(window->getRoot(), "Btn_claim"));
    stepFrames(30);
    EXPECT_FALSE(window->isOpen());
    const std::vector<std::string> orders = sentTo("iapshop/order");
    ASSERT_EQ(orders.size(), 1u);
    // The shop's own order of the same product, field by field.
    const OrderRequestData shop = UIIAPShop::orderOf(Player::getInstance()->getIAPProduct()[1]);
    // The price is computed by the shop's own orderOf instead of being written out, so both ways
    // to buy must agree on it.
    for (const std::string& field : std::vector<std::string>{"product_type=1", "table_id=2", "popbanner_id=0", "product_id=coins.2",
                                     "currency=TWD", "price=" + std::to_string(shop.price)}) {
        EXPECT_NE(orders[0].find(field), std::string::npos) << field << " in " << orders[0];
    }
}

// With no third product there is no event to read, so the coin label stays empty and the claim
// button has nothing to order.
TEST_F(StoreWindowsTest, WithTwoProductsTheOfferShowsOnlyItsGreetingAndBuyOnlyCloses) {
    Player::getInstance()->setIAPProduct({product(1), product(2)});
    auto* window = dynamic_cast<UIOutOfCoin*>(ui()->getController(EUITAG_OUT_OF_COIN));
    ASSERT_TRUE(window->openUI());
    EXPECT_EQ(text(window->getRoot(), "text01"), "Hi Ann!");
    EXPECT_EQ(text(window->getRoot(), "bmf_1"), "");
    stepFrames(30);
    tapNode(widget(window->getRoot(), "Btn_claim"));
    stepFrames(30);
    EXPECT_FALSE(window->isOpen());
    EXPECT_TRUE(sentTo("iapshop/order").empty());

    // More offers leads to the shop.
    ASSERT_TRUE(window->openUI());
    stepFrames(30);
    tapNode(widget(window->getRoot(), "txt_04"));
    stepFrames(30);
    EXPECT_FALSE(window->isOpen());
    EXPECT_TRUE(isOpen(EUITAG_IAP_SHOP));
}

// ---- purchase notices ----

PaymentNoticeData notice(int id, int type, uint64_t money) {
    PaymentNoticeData n;
    n.uniqueID = id;
    n.paymentType = type;
    n.money = money;
    // A fixed time with one-digit parts shows that the notices print without leading zeros, as
    // "2026/3/4 5:6".
    n.time = MakeGlobalTime(2026, 3, 4, 5, 6);
    return n;
}

class PaymentNoticeTest : public StoreWindowsTest {
protected:
    void SetUp() override {
        StoreWindowsTest::SetUp();
        // Ids rise in stored order, and type and amount differ between the three, so one line of
        // text identifies its notice.
        Player::getInstance()->setPaymentNotice({notice(11, 1, 1000), notice(12, 2, 2000), notice(13, 0, 3000)});
        window = dynamic_cast<UIPaymentNotice*>(ui()->getController(EUITAG_PAYMENT_NOTICE));
        ASSERT_NE(window, nullptr);
    }
    std::string content() const { return text(window->getRoot(), "text01"); }
    void touch() {
        tapNode(widget(window->getRoot(), "Button_1"));
        stepFrames(2);
    }
    // Ids come back in stored order, so comparing them checks the order as well as the content.
    std::vector<int> left() const {
        std::vector<int> ids;
        for (const PaymentNoticeData& n : Player::getInstance()->getPaymentNotice()) {
            ids.push_back(n.uniqueID);
        }
        return ids;
    }
    // Shows all three and holds the read request they end with.
    void readAll() {
        // A failed ASSERT in this helper leaves the helper but not the calling test, which then
        // runs on.
        ASSERT_TRUE(window->openUI());
        stepFrames(30);
        touch();
        touch();
        touch();
        EXPECT_FALSE(window->isOpen());
        ASSERT_TRUE(transport->waitForHeld(1));
        const std::vector<std::string> reads = sentTo("thirdparty/read");
        ASSERT_EQ(reads.size(), 1u);
        // This is the URL-encoded form of [11,12,13]: the ids go out in stored order although the
        // window shows 13 first.
        EXPECT_NE(reads[0].find("uniqueID=%5B11%2C12%2C13%5D"), std::string::npos) << reads[0];
    }

    UIPaymentNotice* window = nullptr;
};

TEST_F(PaymentNoticeTest, NoticesShowNewestFirstOnePerTouchWithTheTextOfTheirType) {
    ASSERT_TRUE(window->openUI());
    EXPECT_EQ(text(window->getRoot(), "title"), "Notice");
    EXPECT_EQ(content(), "other 2026/3/4 5:6 $3,000");
    stepFrames(30);
    touch();
    EXPECT_EQ(content(), "card 2026/3/4 5:6 $2,000");
    touch();
    EXPECT_EQ(content(), "store 2026/3/4 5:6 $1,000");
    EXPECT_TRUE(window->isOpen());
    // Two touches leave the third notice on screen; the read request goes out when that one is
    // touched away too.
    EXPECT_TRUE(sentTo("thirdparty/read").empty());
}

TEST_F(PaymentNoticeTest, AnAcceptedReadRemovesTheShownNoticesOnlyAndAFailedOneKeepsAll) {
    readAll();
    // A notice that came in while the window was open stays to be shown.
    std::vector<PaymentNoticeData> now = Player::getInstance()->getPaymentNotice();
    // Notice 14 arrives after the request named 11 to 13, so the accepted answer has to remove by
    // id and not clear the whole list.
    now.push_back(notice(14, 1, 4000));
    Player::getInstance()->setPaymentNotice(now);
    ASSERT_TRUE(transport->release(ScriptedReply::answer(R"({"ERR_CODE":1})")));
    stepFrames(3);
    EXPECT_EQ(left(), std::vector<int>({14}));
}

TEST_F(PaymentNoticeTest, AFailedReadKeepsEveryNotice) {
    readAll();
    // Any removal before the answer is known would show here, since code 2001 must leave the three
    // notices in place.
    ASSERT_TRUE(transport->release(ScriptedReply::answer(R"({"ERR_CODE":2001})")));
    stepFrames(3);
    EXPECT_EQ(left(), std::vector<int>({11, 12, 13}));
}

// Leaving after one touch marks nothing as read and forgets the position, so reopening shows
// notice 13 again and not 12.
TEST_F(PaymentNoticeTest, TheBackKeyMidwayStartsAgainFromTheNewest) {
    ASSERT_TRUE(window->openUI());
    stepFrames(30);
    touch();
    pressBackKey();
    stepFrames(30);
    ASSERT_FALSE(window->isOpen());
    EXPECT_TRUE(sentTo("thirdparty/read").empty());
    ASSERT_TRUE(window->openUI());
    EXPECT_EQ(content(), "other 2026/3/4 5:6 $3,000");
}

}  // namespace
