// The pop-up banner windows: prices, countdowns, limits, the first-purchase rule, the click-event
// windows' replies and the addresses they open.
#include <memory>
#include <string>
#include <vector>

#include "core/net/message_center.h"
#include "core/platform/platform_proxy.h"
#include "core/util/global_time.h"
#include "engine/network/http_client.h"
#include "engine/network/scripted_transport.h"
#include "engine/platform/application.h"
#include "engine/platform/file_utils.h"
#include "engine/testing/network_pace.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_helper.h"
#include "lobby/pop_banners/ui_pop_notice_banners.h"
#include "lobby/pop_banners/ui_pop_offer_banners.h"
#include "tests/lobby/lobby_test_support.h"

using namespace lobbytest;
using engine::network::ScriptedReply;
using engine::network::ScriptedTransport;
using engine::testing::advanceSeconds;
using engine::testing::stepFrames;
using engine::testing::tapNode;

namespace {

class BannerPlatform : public uitest::TestPlatform {
public:
    std::string getProductPrice(const std::string&) override { return price; }
    std::string getCurrency() override { return currency; }
    void openStore() override { ++stores; }
    std::string price = "150";
    std::string currency = "USD";
    int stores = 0;
};

PopBannerProduct offer(int id) {
    PopBannerProduct p;
    p.ID = id;
    p.productID = "offer." + std::to_string(id);
    p.OnSaleCoin = 300000ULL * id;
    p.OriginalCoin = 100000ULL * id;
    p.SecondSaleCoin = 200000ULL * id;
    p.RaisePercent = 50;
    p.GetVIP = 40;
    return p;
}

class PopBannersTest : public ScriptedLobbyTest {
protected:
    void SetUp() override {
        ScriptedLobbyTest::SetUp();
        platform.install();
        addString(865, "%s1 left");
        addString(862, "limit %s1");
        Player::getInstance()->setPopBannerProduct({offer(1), offer(2), offer(3)});
    }

    template <class T>
    T* open(PopBannerData row) {
        const int id = row.ID;
        const auto tag = static_cast<EUITAG>(EUITAG_POP_BANNER_BASE + row.DialogTag);
        addRow(std::move(row));
        auto* banner = dynamic_cast<T*>(ui()->getController(tag));
        EXPECT_NE(banner, nullptr);
        if (banner != nullptr) {
            EXPECT_TRUE(UIPopBanner::openPopBannerByID(id, false));
            stepFrames(30);
        }
        return banner;
    }
    // Answers the products request of the opening, held until now, leaving the products as they
    // are; the loading overlay holds the touches until then.
    void answerProducts() {
        stepFrames(2);
        ASSERT_TRUE(transport->waitForHeld(1));
        ASSERT_TRUE(transport->release(ScriptedReply::answer(R"({"ERR_CODE":1})")));
        stepFrames(2);
    }

    BannerPlatform platform;
};

// ---- product offers ----

TEST_F(PopBannersTest, PricesShowTheStrippedPriceAndTenTimesItByCurrency) {
    const struct {
        const char* currency;
        const char* price;
        int product;  // 9: not held by the player model
        const char* sale;
        const char* tenfold;
        const char* plain;
    } cases[] = {
        {"TWD", "NT$30", 1, "$30 TWD", "$300 TWD", "$30 TWD"},
        {"USD", "$0.99", 1, "$0.99 USD", "$9.90 USD", "$0.99 USD"},
        {"USD", "$0.99", 9, "$1 Empty", "$10.00 Empty", "$1.00 Empty"},
    };
    for (const auto& c : cases) {
        platform.currency = c.currency;
        platform.price = c.price;
        PlatformProxy::getInstance()->updateProductPrice(EProductType::PopBanner);
        const PopBannerProduct p = Player::getInstance()->getPopBannerProductByID(c.product);
        EXPECT_EQ(UIPopBanner::salePriceText(p), c.sale) << c.price;
        EXPECT_EQ(UIPopBanner::tenfoldPriceText(p), c.tenfold) << c.price;
        EXPECT_EQ(UIPopBanner::plainPriceText(p), c.plain) << c.price;
    }

    // The window shows them, with the coins, and orders one unit of its product under its row.
    platform.currency = "TWD";
    platform.price = "NT$30";
    PopBannerData row = offerRow(21);
    row.ProductID = 2;
    auto* banner = open<UIPopFirstBuy>(row);
    ASSERT_NE(banner, nullptr);
    engine::ui::Widget* inner = widget(banner->getRoot(), "layout_banner");
    EXPECT_EQ(text(inner, "type05"), "600,000");
    EXPECT_EQ(text(inner, "type07"), "$30 TWD");
    EXPECT_EQ(text(inner, "type08"), "$300 TWD");
    answerProducts();
    tapNode(widget(inner, "btn_buynow"));
    const std::vector<std::string> orders = sentTo("iapshop/order");
    ASSERT_EQ(orders.size(), 1u);
    for (const char* field : {"product_type=2", "table_id=2", "popbanner_id=21", "product_id=offer.2",
                              "currency=TWD", "price=0"}) {
        EXPECT_NE(orders[0].find(field), std::string::npos) << field << " in " << orders[0];
    }
    EXPECT_TRUE(banner->isOpen());
}

TEST_F(PopBannersTest, TheFirstPurchaseOfferStaysShutOnceTheFirstPurchaseIsMade) {
    PopBannerData row = offerRow(21);
    row.ProductID = 1;
    auto* banner = open<UIPopFirstBuy>(row);
    ASSERT_TRUE(banner->isOpen());
    Player::getInstance()->setGameFlag(403, true);
    advanceSeconds(1.1f);
    stepFrames(30);
    EXPECT_FALSE(banner->isOpen());

    // Queued after the purchase, it does not open.
    EXPECT_TRUE(banner->openUILater());
    ui()->openStoredUI();
    stepFrames(30);
    EXPECT_FALSE(banner->isOpen());
}

TEST_F(PopBannersTest, ACountedOfferShowsThePurchasesLeftAndClosesAtItsLimit) {
    Player::getInstance()->setGameCounter(103, 1);
    PopBannerData row = offerRow(22, 11);
    row.ProductID = 1;
    row.LimitType = 2;
    row.LimitIndex = 103;
    row.LimitCount = 3;
    auto* banner = open<UIPopMoonFestival>(row);
    ASSERT_TRUE(banner->isOpen());
    EXPECT_EQ(text(banner->getRoot(), "lab_buyLimit"), "2 left");
    Player::getInstance()->setGameCounter(103, 3);
    advanceSeconds(1.1f);
    stepFrames(30);
    EXPECT_FALSE(banner->isOpen());
}

TEST_F(PopBannersTest, TheThreeProductOfferCountsDownToItsRowsEnd) {
    const struct {
        int64_t seconds;
        const char* text;
    } countdowns[] = {{90000, "1 DAYS, 1 HOURS"}, {3725, "1:2:5"}, {0, "0:0:0"}, {-5, "0:0:0"}, {86400, "1 DAYS, 0 HOURS"}};
    for (const auto& c : countdowns) {
        EXPECT_EQ(UIPopBanner::formatDaysCountdown(c.seconds), c.text) << c.seconds;
    }

    // Now is 15 June 12:00; the row ends a day, an hour and a half hour later.
    PopBannerData row = offerRow(23, 7);
    row.ProductID = 1;
    row.Param16 = 2;
    row.Col17 = 9;
    row.EndYear = 2026;
    row.EndMonth = 6;
    row.EndDay = 16;
    row.EndHour = 13;
    row.EndMinute = 30;
    Player::getInstance()->setVipLv(7);
    auto* banner = open<UIPopOmamori>(row);
    ASSERT_TRUE(banner->isOpen());
    answerProducts();
    advanceSeconds(1.1f);
    EXPECT_EQ(text(banner->getRoot(), "BitmapLabel_ExpiresIn"), "1 DAYS, 1 HOURS");
    EXPECT_FALSE(shown(banner->getRoot(), "lab_event_end"));
    EXPECT_EQ(text(banner->getRoot(), "02_2"), "600,000");
    EXPECT_EQ(text(banner->getRoot(), "03_2"), "0");
    EXPECT_FALSE(shown(banner->getRoot(), "01_7"));

    // Past the end: the ended text instead of the countdown.
    Player::getInstance()->_gameTime = MakeGlobalTime(2026, 6, 16, 13, 31);
    advanceSeconds(1.1f);
    EXPECT_TRUE(shown(banner->getRoot(), "lab_event_end"));
    EXPECT_FALSE(shown(banner->getRoot(), "BitmapLabel_ExpiresIn"));

    // The second button buys the second product.
    tapNode(widget(banner->getRoot(), "02_Button"));
    const std::vector<std::string> orders = sentTo("iapshop/order");
    ASSERT_EQ(orders.size(), 1u);
    EXPECT_NE(orders[0].find("table_id=2"), std::string::npos) << orders[0];
}

// ---- notice banners ----

TEST_F(PopBannersTest, BestGameWithoutAnAddressClosesAndOpensItsScreen) {
    PopBannerData row = offerRow(24, 2);
    row.ButtonTag = 1;
    auto* banner = open<UIPopBestGame>(row);
    ASSERT_TRUE(banner->isOpen());
    // A touch on the window away from the button acts as the button.
    engine::ui::Widget* layer = widget(banner->getRoot(), "layout_touchlistener");
    ASSERT_NE(layer, nullptr);
    engine::testing::tapAt(engine::Vec2(100, 100));
    stepFrames(30);
    EXPECT_FALSE(banner->isOpen());
    EXPECT_TRUE(isOpen(EUITAG_IAP_SHOP));
}

TEST_F(PopBannersTest, TheWindowLayerMirrorsTheButtonAndOnlyAReleaseActs) {
    PopBannerData row = offerRow(27, 6);
    row.ButtonTag = 1;
    auto* banner = open<UIPopOBDoubleReturn>(row);
    ASSERT_TRUE(banner->isOpen());
    auto* button = widget(banner->getRoot(), "Btn_getnow");
    ASSERT_NE(button, nullptr);
    const engine::Vec2 away(100, 100);
    engine::testing::touchBegin(away);
    EXPECT_TRUE(button->isHighlighted());
    engine::testing::touchMove(engine::Vec2(120, 110));
    EXPECT_TRUE(button->isHighlighted());
    engine::testing::touchCancel(engine::Vec2(120, 110));
    stepFrames(2);
    EXPECT_FALSE(button->isHighlighted());
    EXPECT_FALSE(isOpen(EUITAG_IAP_SHOP));

    engine::testing::touchBegin(away);
    engine::testing::touchEnd(away);
    stepFrames(30);
    EXPECT_FALSE(button->isHighlighted());
    EXPECT_TRUE(isOpen(EUITAG_IAP_SHOP));
}

TEST(QuestionnaireAddress, TheTokenGoesOnlyToTheGamesOwnHostOverHttps) {
    const std::string host = "www.casino-web.example";  // the development build setting
    const struct {
        std::string url;
        std::string address;
    } cases[] = {
        {"https://" + host + "/q", "https://" + host + "/q?auth=a%2Bb%3D"},
        {"http://" + host + "/q", "http://" + host + "/q"},
        {"https://other.example/q", "https://other.example/q"},
        {"javascript:alert(1)", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(UIPopQuestionnaire::questionnaireAddress(c.url, "a+b="), c.address) << c.url;
    }
}

// The application the browser calls go through.
class StubApplication : public engine::Application {
public:
    bool applicationDidFinishLaunching() override { return true; }
    void applicationDidEnterBackground() override {}
    void applicationWillEnterForeground() override {}
};

class ClickBannersTest : public PopBannersTest {
protected:
    StubApplication app;

    void SetUp() override {
        PopBannersTest::SetUp();
        addRow(ClickEventData{6, 0, 306});
        addRow(ClickEventData{8, 0, 308});
    }
};

TEST_F(ClickBannersTest, EachReplyBurstsClosesOrLeavesTheWindowByWhoseClaimItAnswers) {
    const struct {
        const char* name;
        bool claimed;       // the event's reward was taken before
        const char* reply;  // null: no reply
        bool sent;
        bool open;
        bool burst;
    } cases[] = {
        {"own success", false, R"({"ERR_CODE":1,"clickID":8,"money":500})", true, false, true},
        {"another's success", false, R"({"ERR_CODE":1,"clickID":6,"money":500})", true, true, false},
        {"own error", false, R"({"ERR_CODE":2203})", true, false, false},
        {"no clickID", false, R"({"ERR_CODE":1,"money":500})", true, false, false},
        {"not JSON", false, "<html>", true, true, false},
        {"already claimed", true, nullptr, false, true, false},
    };
    PopBannerData row = offerRow(25, 9);
    row.ClickEventID = 8;
    addRow(row);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Player::getInstance()->setGameFlag(308, c.claimed);
        auto* banner = dynamic_cast<UIPopRateUs*>(ui()->getController(EUITAG_POP_RATE_US));
        ASSERT_NE(banner, nullptr);
        banner->setPopID(25);
        ASSERT_TRUE(banner->openUI());
        stepFrames(30);
        const int stores = platform.stores;
        const std::size_t before = sentTo("event/receive").size();
        tapNode(widget(banner->getRoot(), "btn_go"));
        EXPECT_EQ(platform.stores, stores + 1);
        const std::size_t claims = sentTo("event/receive").size() - before;
        EXPECT_EQ(claims, c.sent ? 1u : 0u);
        if (c.reply != nullptr) {
            ASSERT_TRUE(transport->waitForHeld(1));
            ASSERT_TRUE(transport->release(ScriptedReply::answer(c.reply)));
            stepFrames(3);
        }
        EXPECT_EQ(isOpen(EUITAG_COIN_EXPLODE), c.burst);
        stepFrames(30);
        EXPECT_EQ(banner->isOpen(), c.open);
        if (c.open && c.sent) {
            // The claim still waits: a second touch sends none, and its own failure then closes.
            tapNode(widget(banner->getRoot(), "btn_go"));
            EXPECT_EQ(sentTo("event/receive").size() - before, 1u);
            banner->onDispatchResponse("46", R"({"ERR_CODE":2203})");
            EXPECT_FALSE(banner->isOpen());
        }
        banner->closeUI();
        if (UIBasicUnit* burst = ui()->findUnit(EUITAG_COIN_EXPLODE)) {
            burst->closeUI();
        }
        stepFrames(30);
    }
}

TEST_F(ClickBannersTest, TheSocialPageWindowClaimsOnceAndOpensItsPageOnEveryTouch) {
    PopBannerData row = offerRow(26, 4);
    row.ClickEventID = 6;
    row.URL = "https://social.example/casino";
    auto* banner = open<UIPopFBLike>(row);
    ASSERT_TRUE(banner->isOpen());
    engine::Application* app = engine::Application::getInstance();
    const std::size_t opened = app->getOpenedURLs().size();
    engine::ui::Widget* window = widget(banner->getRoot(), "layout_touchlistener");
    tapNode(window);
    tapNode(window);
    EXPECT_EQ(sentTo("event/receive").size(), 1u);
    ASSERT_EQ(app->getOpenedURLs().size(), opened + 2);
    EXPECT_EQ(app->getOpenedURLs().back(), "https://social.example/casino");
    // Its own paid claim bursts the coins and closes it.
    ASSERT_TRUE(transport->waitForHeld(1));
    ASSERT_TRUE(transport->release(ScriptedReply::answer(R"({"ERR_CODE":1,"clickID":6,"money":10})")));
    stepFrames(30);
    EXPECT_FALSE(banner->isOpen());
    EXPECT_TRUE(isOpen(EUITAG_COIN_EXPLODE));
    EXPECT_TRUE(Player::getInstance()->getGameFlag(306));
}

}  // namespace
