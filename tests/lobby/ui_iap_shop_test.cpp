// The coin shop: rows and markers, the first selection, orders and their price, the event
// countdown, the advertising picture, the VIP card preview, the VIP tip and the promo-code reply.
#include "lobby/ui_iap_shop.h"

#include <map>
#include <memory>
#include <utility>

#include "core/net/message_center.h"
#include "core/util/global_time.h"
#include "engine/network/http_client.h"
#include "engine/network/scripted_transport.h"
#include "engine/testing/network_pace.h"
#include "engine/platform/file_utils.h"
#include "engine/ui/button.h"
#include "engine/ui/image_view.h"
#include "engine/ui/loading_bar.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_helper.h"
#include "tests/lobby/lobby_test_support.h"
#include "ui/framework/ui_custom_web_view.h"
#include "ui/framework/ui_short_message.h"

using namespace lobbytest;
using engine::network::ScriptedReply;
using engine::network::ScriptedTransport;
using engine::testing::advanceSeconds;
using engine::testing::stepFrames;
using engine::testing::tapNode;

namespace {

// Most fields are multiples of the id, so a value on screen tells which product filled the row:
// product 2 has 2,000 coins, 2,200 with the bonus, 2,400 with the event, 20 and 40 per cent, and
// 200 VIP points. Products that differ in id alone share the same price and event window.
IAPProduct product(int id, int hot, const std::string& price = "150") {
    IAPProduct p;
    p.ID = id;
    p.productID = "coins." + std::to_string(id);
    p.currency = "USD";
    p.price = price;
    p.Coins = 1000ULL * id;
    p.BonusPer = 10 * id;
    p.BoCoins = 1100ULL * id;
    p.EventPer = 20 * id;
    p.EveCoins = 1200ULL * id;
    p.VIPPoints = 100 * id;
    p.Hot = hot;
    // An event over the whole test clock.
    p.begin = MakeGlobalTime(2026, 6, 1, 0, 0);
    // The test clock stands at noon on 15 June, so the event has 25 and a half hours left.
    p.end = MakeGlobalTime(2026, 6, 16, 13, 30);
    return p;
}

// A second call for the same level is relied on to take the place of the first row; the full-bar
// test lowers VIP 2 from 100 points to 0 that way.
void vipRow(int level, int points) {
    VipData row;
    row.ID = level;
    row.VipPoint = points;
    addRow(row);
}

// A store that prices each product by its id, in one currency.
class StorePlatform : public uitest::TestPlatform {
public:
    // The count check keeps the lookup from inserting an empty price for an unknown id. The
    // fallback equals the default price of product(), so a test that sets no store price sees
    // "150" from either source.
    std::string getProductPrice(const std::string& id) override { return prices.count(id) ? prices[id] : "150"; }
    std::string getCurrency() override { return "USD"; }
    std::map<std::string, std::string> prices;
};

// Fixture for the shop tests. A test puts its products in through openShop, which also sets the
// pointer that the widget, text and shown helpers read, so none of these helpers may be called
// before it.
class IAPShopTest : public ScriptedLobbyTest {
protected:
    void SetUp() override {
        ScriptedLobbyTest::SetUp();
        store.install();
        addString(406, "VIP Points");
        addString(203, "Code accepted");
        // The tip test expects %s1 to be filled with the level's name, which is string 130 for VIP
        // 3.
        addString(208, "Buy this to reach %s1!");
        addString(130, "VIP Gold");
    }

    // The products go to the player before the shop opens, because the opening already fills the
    // rows and makes the first selection from them. A missing controller is recorded as a failure
    // and returned as null instead of being dereferenced here.
    UIIAPShop* openShop(std::vector<IAPProduct> products) {
        Player::getInstance()->setIAPProduct(std::move(products));
        shop = dynamic_cast<UIIAPShop*>(ui()->getController(EUITAG_IAP_SHOP));
        EXPECT_NE(shop, nullptr);
        if (shop != nullptr) {
            EXPECT_TRUE(shop->openUI());
        }
        return shop;
    }
    // Rows repeat the same widget names, so a search for "Price" needs the row's name in "under"
    // to reach the right one; without it the search starts at the root. The result is null when
    // the name is not found or the widget has another type.
    template <class T = engine::ui::Widget>
    T* widget(const std::string& name, const std::string& under = std::string()) const {
        engine::Node* parent = under.empty() ? shop->getRoot() : engine::ui::Helper::seekWidgetByName(shop->getRoot(), under);
        return dynamic_cast<T*>(engine::ui::Helper::seekWidgetByName(parent, name));
    }
    // "(none)" keeps a missing label apart from a label with empty text.
    std::string text(const std::string& name, const std::string& under = std::string()) const {
        auto* label = widget<engine::ui::Text>(name, under);
        return label != nullptr ? label->getString() : "(none)";
    }
    // A missing widget counts as not shown, so a false result does not prove that the widget
    // exists.
    bool shown(const std::string& name, const std::string& under = std::string()) const {
        engine::ui::Widget* found = widget(name, under);
        return found != nullptr && found->isVisible();
    }
    // Indexes start at 0 and layout names at 1: row(0) is "Probuct_1". The spelling has to match
    // the layout, or the searches find nothing.
    static std::string row(int index) { return "Probuct_" + std::to_string(index + 1); }

    // Answers the products request of the opening, held until now, leaving the products as they
    // are; the loading overlay holds the touches until then.
    void answerProducts() {
        // These frames let the opening's request go out; the ones after the release let the shop
        // take in the answer and free the touches.
        stepFrames(2);
        // A failed ASSERT leaves this helper but not the test that called it, so the test runs on
        // with the touches still held.
        ASSERT_TRUE(transport->waitForHeld(1));
        // The body reports success but has no product list, which is why the test's own products
        // stay in place.
        ASSERT_TRUE(transport->release(ScriptedReply::answer(R"({"ERR_CODE":1})")));
        stepFrames(2);
    }

    StorePlatform store;
    // Null until openShop runs; the first test uses this to open the shop once for all its cases.
    UIIAPShop* shop = nullptr;
};

TEST_F(IAPShopTest, RowsShowTheProductsMarkersAndTheEventCoinsWhileTheEventRuns) {
    struct Case {
        const char* what;
        int vip;
        bool event;
    };
    for (const Case& c : {Case{"event", 1, true}, Case{"no event", 1, false}, Case{"top VIP", 7, true}}) {
        SCOPED_TRACE(c.what);
        Player::getInstance()->setVipLv(c.vip);
        std::vector<IAPProduct> products = {product(1, 0), product(2, 1), product(3, 2), product(4, 9)};
        // The end of the first product alone is moved to a minute before noon, yet the checks
        // below look at the second row: the first product's window decides the event for the whole
        // list.
        if (!c.event) {
            products[0].end = MakeGlobalTime(2026, 6, 15, 11, 59);
        }
        // The shop opens in the first case and is reused, so the later cases also show that
        // markers and event coins are updated on rows already filled.
        if (shop == nullptr) {
            openShop(products);
        }
        Player::getInstance()->setIAPProduct(products);
        // The rows use the event state of the check before them.
        shop->updateUI();
        // The second call is needed: the first one finds out whether the event runs, and the rows
        // drawn by the second use that result.
        shop->updateUI();
        EXPECT_EQ(shop->isEventActive(), c.event);
        // Product 2 shows 1,200 x 2 = 2,400 coins during the event and 1,100 x 2 = 2,200 outside
        // it.
        EXPECT_EQ(text("MoneySum", row(1)), c.event ? "2,400" : "2,200");
        EXPECT_EQ(text("OriginMoney", row(1)), "2,000");
        EXPECT_EQ(text("Bouns1", row(1)), "20%");
        // The event percentage is written even when the event is over; the label is merely hidden,
        // as the next check shows.
        EXPECT_EQ(text("Bouns2", row(1)), "40%");
        EXPECT_EQ(shown("Bouns2", row(1)), c.event);
        EXPECT_EQ(shown("PlusSign", row(1)), c.event);
        EXPECT_EQ(text("Price", row(1)), "150");
        EXPECT_EQ(text("Languages", row(1)), "USD");
        EXPECT_EQ(text("VIPPoint", row(1)), "+200 VIP Points");
        // At VIP 7, the top level, the points line is hidden, though its text is still filled in.
        EXPECT_EQ(shown("VIPPoint", row(1)), c.vip != 7);

        // By the product's Hot value: 0 has no tag and the plain frame, 1 and 2 show a tag and
        // share the second frame. The tag pictures that tell 1 from 2 are checked after the loop.
        const std::pair<bool, std::string> marks[] = {
            {false, "UIIAPShop_chose01.png"}, {true, "UIIAPShop_chose02.png"}, {true, "UIIAPShop_chose02.png"}};
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(shown("Tag", row(i)), marks[i].first) << i;
            EXPECT_EQ(widget<engine::ui::ImageView>("Choose", row(i))->getTextureFile(), marks[i].second) << i;
        }
        EXPECT_EQ(widget<engine::ui::ImageView>("Tag", row(1))->getTextureFile(), "UIIAPShop_Best.png");
        EXPECT_EQ(widget<engine::ui::ImageView>("Tag", row(2))->getTextureFile(), "UIIAPShop_Most.png");
        // Hot 9 changes neither the marker nor the frame of the layout.
        EXPECT_FALSE(shown("Tag", row(3)));
        // An unknown Hot value leaves the rest of the row working: the price is filled in as
        // usual.
        EXPECT_EQ(text("Price", row(3)), "150");
    }
}

// Row 2 keeps showing product 3 after the list shrinks to one entry, because the update writes as
// many rows as there are products and does not clear or hide the rest.
TEST_F(IAPShopTest, AShorterListLeavesTheRowsBeyondItAsTheyWere) {
    openShop({product(1, 0), product(2, 0), product(3, 0)});
    shop->updateUI();
    EXPECT_EQ(text("OriginMoney", row(2)), "3,000");
    Player::getInstance()->setIAPProduct({product(5, 0)});
    // The once-a-second update redraws the rows by itself, so a changed product list appears
    // without an explicit updateUI.
    shop->UpdatePerSecond(1.0f);
    EXPECT_EQ(text("OriginMoney", row(0)), "5,000");
    EXPECT_EQ(text("OriginMoney", row(2)), "3,000");
}

TEST_F(IAPShopTest, TheLastMostBoughtProductIsSelectedFirstAndATouchMovesTheSelection) {
    // Hot 2 marks the products at index 0 and index 2. The later one wins, so a search that
    // stopped at the first match would fail here.
    openShop({product(1, 2), product(2, 0), product(3, 2)});
    EXPECT_EQ(shop->getSelectedIndex(), 2);
    EXPECT_TRUE(shown("Choose_light", row(2)));
    EXPECT_FALSE(shown("Choose_light", row(0)));
    // The Select button of the chosen row is dimmed and turns bright again when the selection
    // leaves the row.
    EXPECT_FALSE(widget<engine::ui::Button>("Select", row(2))->isBright());

    // A row can be chosen through its frame, as here, or through its Select button, as at the end
    // of the test.
    tapNode(widget("Choose", row(1)));
    EXPECT_EQ(shop->getSelectedIndex(), 1);
    EXPECT_TRUE(shown("Choose_light", row(1)));
    EXPECT_FALSE(shown("Choose_light", row(2)));
    EXPECT_TRUE(widget<engine::ui::Button>("Select", row(2))->isBright());
    tapNode(widget("Select", row(0)));
    EXPECT_EQ(shop->getSelectedIndex(), 0);
}

TEST_F(IAPShopTest, TheOrderCarriesTheProductAndTheLeadingDigitsOfItsPrice) {
    // Reading stops at the first character that is not a digit: "4.99" gives 4, while "$4.99"
    // gives 0 because it starts with a sign. A number too large for an int is held at 2147483647
    // and does not wrap around.
    const std::pair<const char*, int> prices[] = {{"150", 150}, {"$4.99", 0}, {"", 0}, {"4.99", 4},
                                                  {"99999999999", 2147483647}};
    for (const auto& [price, expected] : prices) {
        EXPECT_EQ(UIIAPShop::orderOf(product(1, 0, price)).price, expected) << price;
    }
    // Without a selection the buy button sends nothing.
    store.prices["coins.2"] = "$4.99";
    // Both products have Hot 0, so the opening selects nothing and the first tap on the buy button
    // has no product to order.
    openShop({product(1, 0), product(2, 0)});
    answerProducts();
    tapNode(widget("buynow"));
    EXPECT_TRUE(sentTo("iapshop/order").empty());

    tapNode(widget("Select", row(1)));
    tapNode(widget("buynow"));
    // Taken after the tap and compared at the end: sending an order must not add coins by itself.
    const uint64_t coins = Player::getInstance()->getCoin();
    stepFrames(2);
    // Two requests in all: the products request of the opening and then the order.
    ASSERT_TRUE(transport->waitForRequests(2));
    const std::vector<std::string> orders = sentTo("iapshop/order");
    ASSERT_EQ(orders.size(), 1u);
    // The price of 0 shows that the order uses the store's "$4.99" for this product and not the
    // "150" it was created with; the currency travels in its own field.
    for (const char* field : {"payment=1", "product_type=1", "table_id=2", "popbanner_id=0", "product_id=coins.2",
                              "currency=USD", "price=0"}) {
        EXPECT_NE(orders[0].find(field), std::string::npos) << field << " in " << orders[0];
    }
    EXPECT_EQ(Player::getInstance()->getCoin(), coins);
}

TEST_F(IAPShopTest, TheEventCountdownAndWindowsWhoseDatesDoNotConvert) {
    struct Case {
        const char* what;
        GlobalTime begin;
        GlobalTime end;
        bool active;
        // Null for inactive cases, where the label is not compared; building a string from null
        // would be undefined behaviour.
        const char* left;
    };
    // Times are counted from noon on 15 June. Hours run past 24 without turning into days and have
    // no leading zero. An end equal to the present moment still counts as active with 0:00:00
    // left. A begin that does not convert counts as already past, and so does an end, which closes
    // the event.
    const Case cases[] = {
        {"25 hours", MakeGlobalTime(2026, 6, 1, 0, 0), MakeGlobalTime(2026, 6, 16, 13, 0), true, "25:00:00"},
        {"a minute", MakeGlobalTime(2026, 6, 1, 0, 0), MakeGlobalTime(2026, 6, 15, 12, 1), true, "0:01:00"},
        {"not begun", MakeGlobalTime(2026, 6, 15, 12, 1), MakeGlobalTime(2026, 6, 16, 0, 0), false, nullptr},
        {"end does not convert", MakeGlobalTime(2026, 6, 1, 0, 0), MakeGlobalTime(-5000, 1, 1, 0, 0), false, nullptr},
        {"begin does not convert", MakeGlobalTime(-5000, 1, 1, 0, 0), MakeGlobalTime(2026, 6, 15, 12, 0), true,
         "0:00:00"},
    };
    openShop({product(1, 0)});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        IAPProduct p = product(1, 0);
        p.begin = c.begin;
        p.end = c.end;
        Player::getInstance()->setIAPProduct({p});
        shop->updateEvent();
        EXPECT_EQ(shop->isEventActive(), c.active);
        EXPECT_EQ(shown("time", "bonus"), c.active);
        if (c.active) {
            EXPECT_EQ(text("time", "bonus"), c.left);
        }
    }
    // With no products there is no first window to read, so the event that was active in the last
    // case has to switch off.
    Player::getInstance()->setIAPProduct({});
    shop->updateEvent();
    EXPECT_FALSE(shop->isEventActive());
}

TEST_F(IAPShopTest, TheAdvertisingPictureIsTheFirstRowWhoseWindowHoldsNow) {
    // Windows run from 1 January of the first year to 1 January of the last, so the years alone
    // decide whether a row holds the test clock.
    auto banner = [](int id, int startYear, int endYear, int picture) {
        IAPBannerData row;
        row.ID = id;
        row.StartYear = startYear;
        row.StartMonth = row.EndMonth = 1;
        row.StartDay = row.EndDay = 1;
        row.EndYear = endYear;
        row.PictureNumber = picture;
        addRow(row);
    };
    banner(1, 2020, 2021, 1);  // over
    banner(2, 2026, 2027, 12);
    // This row holds the present too, but comes after row 2, so its picture must not be chosen.
    banner(3, 2020, 2030, 3);
    openShop({product(1, 0)});
    EXPECT_TRUE(shown("Txt_obdoublereturn"));
    // The picture number is padded to four digits: 12 becomes 0012.
    EXPECT_EQ(widget<engine::ui::ImageView>("Txt_obdoublereturn")->getTextureFile(), "IapBanner0012.png");

    shop->closeUI();
    // The clock moves past the last window, which ends in 2030. The shop is closed first because
    // the picture is looked up again when it opens.
    Player::getInstance()->_gameTime = MakeGlobalTime(2035, 1, 1, 0, 0);
    shop->openUI();
    EXPECT_FALSE(shown("Txt_obdoublereturn"));
}

// VIP 1 needs 0, VIP 2 100, VIP 3 300, VIP 4 1000; the player at VIP 1 with 50 points.
class VipCardTest : public IAPShopTest {
protected:
    void SetUp() override {
        IAPShopTest::SetUp();
        // Writing the first entry as a std::pair fixes the element type of the list; the plain
        // braces after it follow that type.
        for (const auto& [level, points] : {std::pair{1, 0}, {2, 100}, {3, 300}, {4, 1000}}) {
            vipRow(level, points);
        }
        Player::getInstance()->setVipPoint(50);
    }
    // The card's label and first card at each change, frame by frame, with the time of the change.
    std::vector<std::pair<std::string, float>> playCard(float seconds) {
        std::vector<std::pair<std::string, float>> seen;
        std::string last;
        for (float t = 0; t < seconds; t += engine::testing::kFrame) {
            // The frame is advanced before the card is read, so the first entry is the state after
            // one frame and not the state before the animation.
            stepFrames(1);
            const std::string now =
                text("99", "VIPlv") + " " + widget<engine::ui::ImageView>("card_1", "VIPlv")->getTextureFile();
            // Equal neighbours are merged, so the number of entries is the number of visible
            // changes and not of frames.
            if (now != last) {
                seen.emplace_back(now, t);
                last = now;
            }
        }
        return seen;
    }
};

TEST_F(VipCardTest, AProductTwoLevelsUpAnimatesThroughBothLevelsThenToItsPoints) {
    IAPProduct big = product(1, 0);
    big.VIPPoints = 400;  // 450 in all: VIP 3
    openShop({product(2, 0), big});
    answerProducts();
    tapNode(widget("Select", row(1)));
    const auto seen = playCard(5.0f);
    // Three stages of 30 steps, each step with its own text. A stage starts from the points of its
    // level, not from the player's 50: 0 to 100 in steps of 3.33 (first 3), 100 to 300 in steps of
    // 6.67 (first 106), then 300 to 450 in steps of 5 (first 305).
    ASSERT_EQ(seen.size(), 90u);
    EXPECT_EQ(seen[0].first, "3/100 SharedFrame_vip_s01.png");
    EXPECT_EQ(seen[29].first, "100/100 SharedFrame_vip_s01.png");
    EXPECT_EQ(seen[30].first, "106/300 SharedFrame_vip_s02.png");
    EXPECT_EQ(seen[59].first, "300/300 SharedFrame_vip_s02.png");
    EXPECT_EQ(seen[60].first, "305/1000 SharedFrame_vip_s03.png");
    EXPECT_EQ(seen[89].first, "450/1000 SharedFrame_vip_s03.png");
    // 30 steps of 0.05 s per stage.
    EXPECT_NEAR(seen[30].second - seen[0].second, 1.5f, 0.04f);
    // From the first to the last of the 90 entries there are 89 steps of 0.05 s, which makes 4.45
    // s.
    EXPECT_NEAR(seen[89].second - seen[0].second, 4.45f, 0.06f);
    EXPECT_FLOAT_EQ(widget<engine::ui::LoadingBar>("ProgressBar", "VIPlv")->getPercent(), 45.0f);
    // The second card shows the level after the one reached: VIP 4 next to VIP 3.
    EXPECT_EQ(widget<engine::ui::ImageView>("card_2", "VIPlv")->getTextureFile(), "SharedFrame_vip_s04.png");

    // Another selection replaces the running animation.
    tapNode(widget("Select", row(0)));
    ASSERT_EQ(shop->getSelectedIndex(), 0);
    const auto again = playCard(3.0f);
    ASSERT_FALSE(again.empty());
    // Product 2 gives 200 points, 250 with the player's 50, so the animation stops in the second
    // stage, at VIP 2. Steps left over from the first animation would end the card on another
    // text.
    EXPECT_EQ(again.back().first, "250/300 SharedFrame_vip_s02.png");
}

TEST_F(VipCardTest, ALevelThatNeedsNothingShowsAFullBarAndTheTopLevelItsMark) {
    vipRow(2, 0);  // as in the sample table
    openShop({product(1, 0)});
    // Set directly, without the animation. The next level needs 0 points, so the share 40/0 cannot
    // be divided and the bar is shown as full.
    shop->setVIPCard(1, 40);
    EXPECT_EQ(text("99", "VIPlv"), "40/0");
    EXPECT_FLOAT_EQ(widget<engine::ui::LoadingBar>("ProgressBar", "VIPlv")->getPercent(), 100.0f);
    // 5,000 of the 1,000 points needed would be 500 per cent; the bar stops at 100.
    shop->setVIPCard(3, 5000);  // past the next level's points
    EXPECT_FLOAT_EQ(widget<engine::ui::LoadingBar>("ProgressBar", "VIPlv")->getPercent(), 100.0f);
    EXPECT_FALSE(shown("txt_max", "VIPlv"));

    // VIP 4 has no next row in the table, so there is no "points/needed" text to show; the mark
    // replaces it and the second card shows VIP 4 itself.
    shop->setVIPCard(4, 5000);
    EXPECT_FALSE(shown("99", "VIPlv"));
    EXPECT_TRUE(shown("txt_max", "VIPlv"));
    EXPECT_EQ(widget<engine::ui::ImageView>("card_2", "VIPlv")->getTextureFile(), "SharedFrame_vip_s04.png");
}

TEST_F(VipCardTest, TheTipPointsAtTheFirstProductThatReachesTheLevel) {
    openShop({product(1, 0), product(2, 0), product(3, 0)});  // 100, 200, 300 points
    // VIP 3 needs 300 points and the player has 50. Products 1 and 2 give 100 and 200, too few;
    // product 3 gives 300 and is the first to cover the missing 250.
    shop->setHighlightProductWithVIPLevel(3);                   // 250 more
    EXPECT_EQ(shop->getSelectedIndex(), 2);
    EXPECT_TRUE(shown("VipPointTips_Hint"));
    // The tip moves down 66 for each row: 410 - 132 = 278 for the third.
    EXPECT_FLOAT_EQ(widget("VipPointTips_Hint")->getPositionY(), 410.0f - 66.0f * 2);
    EXPECT_EQ(text("Label_200"), "Buy this to reach VIP Gold!");

    // Points past the level: "needed" is negative, so the first product does.
    Player::getInstance()->setVipPoint(5000);
    // 100 needed less 5,000 owned is -4,900, which any product's points exceed.
    shop->setHighlightProductWithVIPLevel(2);
    EXPECT_EQ(shop->getSelectedIndex(), 0);

    Player::getInstance()->setVipPoint(0);
    // The largest product gives 300 of the 1,000 points, so the selection falls back to the first
    // row.
    shop->setHighlightProductWithVIPLevel(4);  // 1000: no product reaches it
    EXPECT_EQ(shop->getSelectedIndex(), 0);
}

TEST_F(IAPShopTest, AVipLevelChangeAsksForTheProductsAgainWithinASecond) {
    openShop({product(1, 0)});
    answerProducts();
    ASSERT_EQ(sentTo("iapshop/products").size(), 1u);
    // Opens the tip, so that the last check can see it disappear with the level change.
    shop->setHighlightProductWithVIPLevel(1);
    // More than one update passes with the level unchanged, and no second request may follow.
    advanceSeconds(1.5f);
    EXPECT_EQ(sentTo("iapshop/products").size(), 1u);

    Player::getInstance()->setVipLv(3);
    // Just over a second, enough for one once-a-second update to notice the new level.
    advanceSeconds(1.1f);
    EXPECT_TRUE(transport->waitForRequests(2));
    EXPECT_EQ(sentTo("iapshop/products").size(), 2u);
    EXPECT_FALSE(shown("VipPointTips_Hint"));
}

TEST_F(IAPShopTest, AnAcceptedPromoCodeShowsTheToastAndRefreshesTheGifts) {
    openShop({product(1, 0)});
    struct Case {
        const char* body;
        bool accepted;
    };
    // The accepted reply comes last, because its toast and the gift mark would still be there in a
    // case after it.
    for (const Case& c : {Case{R"({"ERR_CODE":1705})", false}, Case{"not json", false},
                          Case{R"({"ERR_CODE":1})", true}}) {
        SCOPED_TRACE(c.body);
        // The reply goes straight to the handler under the promo-code command "43", so no request
        // has to be sent first.
        shop->onDispatchResponse("43", c.body);
        auto* toast = dynamic_cast<UIShortMessage*>(ui()->findUnit(EUITAG_SHORT_MESSAGE));
        // The toast may not exist before it is first shown, so a missing one counts as closed.
        EXPECT_EQ(toast != nullptr && toast->isOpen(), c.accepted);
        EXPECT_EQ(Player::getInstance()->isGiftDataDirty(), c.accepted);
    }
}

TEST_F(IAPShopTest, ThePaymentPagesCarryTheTokenEncodedOnlyToTheGamesOwnHost) {
    const std::string host = "www.casino-web.example";  // the development build setting
    // The space, plus, slash and equals sign are percent-encoded. Left as it is, a plus in a query
    // is commonly read back as a space, and the token would change on the way.
    EXPECT_EQ(UIIAPShop::paymentPageAddress(4, "to ken+/="), "https://" + host + "/store/gash?auth=to%20ken%2B%2F%3D");
    EXPECT_EQ(UIIAPShop::paymentPageAddress(3, "abc"), "https://" + host + "/store/mycar?auth=abc");
    // An unknown tag gives an empty address, so the token is not put into any address.
    EXPECT_EQ(UIIAPShop::paymentPageAddress(9, "abc"), "");

    // The page opened below takes its token from this saved guest entry.
    Player::getInstance()->saveAccountData(AccountKey::GuestAuth, "guest-1");
    openShop({product(1, 0)});
    auto* web = dynamic_cast<UICustomWebView*>(ui()->getController(EUITAG_CUSTOM_WEBVIEW));
    ASSERT_NE(web, nullptr);
    shop->onTouchMycard(3);
    EXPECT_TRUE(web->isOpen());
    EXPECT_EQ(web->getURL(), "https://" + host + "/store/mycar?auth=guest-1");
    // Closed so that the last check speaks for the second touch alone.
    web->closeUI();
    shop->onTouchMycard(7);  // another tag: an empty address, which the web view refuses
    EXPECT_FALSE(web->isOpen());
}

}  // namespace
