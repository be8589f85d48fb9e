// Buying coins end to end: the coin shop on the game's own top bar, the Java stand-ins of the
// app's billing classes on a real VM, the local game server and its store stand-in over real
// HTTP. The test plays the store: it completes the purchase of the order the game placed and
// reports it through the payment activity's entry points. Runs in platform_jni_tests.
#include <dirent.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/util/money.h"
#include "engine/base/log.h"
#include "engine/testing/engine_test.h"
#include "engine/ui/text.h"
#include "engine/ui/text_bmfont.h"
#include "engine/ui/ui_helper.h"
#include "host/java/java_stand_ins.h"
#include "lobby/ui_iap_shop.h"
#include "tests/integration/game_run.h"

using namespace gamerun;

namespace {

engine::Node* seek(engine::Node* root, const std::string& name) {
    return root == nullptr ? nullptr : engine::ui::Helper::seekWidgetByName(root, name);
}

// Every file under the folder, read whole.
void readTree(const std::string& folder, std::string& out) {
    DIR* dir = opendir(folder.c_str());
    if (dir == nullptr) {
        return;
    }
    while (dirent* entry = readdir(dir)) {
        const std::string name = entry->d_name;
        if (name == "." || name == "..") {
            continue;
        }
        const std::string path = folder + "/" + name;
        if (entry->d_type == DT_DIR) {
            readTree(path, out);
        } else {
            std::ifstream in(path, std::ios::binary);
            std::ostringstream text;
            text << in.rdbuf();
            out += text.str();
        }
    }
    closedir(dir);
}

class CoinShopRunTest : public GameRunTest {
protected:
    // The Java bridge of the test program stays the platform.
    CoinShopRunTest() : GameRunTest(false) {}

    void SetUp() override {
        JavaStandIns::reset();
        GameRunTest::SetUp();
        JavaStandIns::setResult("getGameProductPrice", "$1.99");
        JavaStandIns::setResult("getCurrency", "USD");
        launch();
        ASSERT_TRUE(runUntil(inLobby)) << "stuck in state " << state();
        ASSERT_TRUE(idle());
        ASSERT_TRUE(runUntil(lobbyTakesTouches));
        calls_.clear();
        JavaStandIns::takeCalls();
    }
    void TearDown() override {
        GameRunTest::TearDown();
        JavaStandIns::reset();
    }

    bool idle() { return runUntil([] { return MessageCenter::getInstance()->getRequests().empty(); }); }
    localserver::Account account() const { return *server->accountByAuth(Player::getInstance()->getAuth()); }
    static Player* player() { return Player::getInstance(); }
    static UIIAPShop* shop() { return dynamic_cast<UIIAPShop*>(UIController::getInstance()->findUnit(EUITAG_IAP_SHOP)); }

    // The Java calls of that method since the start, kept across takes.
    std::vector<JavaCall> javaCalls(const std::string& method) {
        for (JavaCall& call : JavaStandIns::takeCalls()) {
            calls_.push_back(std::move(call));
        }
        std::vector<JavaCall> found;
        for (const JavaCall& call : calls_) {
            if (call.method == method) {
                found.push_back(call);
            }
        }
        return found;
    }

    // The top bar's buy button, plain or with the deal's countdown, opens the shop, which shows
    // the server's products.
    void openShop() {
        UIBasicUnit* topBar = UIController::getInstance()->findUnit(EUITAG_MAINMENU);
        ASSERT_NE(topBar, nullptr);
        engine::Node* plain = seek(topBar->getMainNode(), "buy_coins");
        const bool deal = plain == nullptr || !plain->isVisible();
        engine::testing::tapNode(deal ? seek(seek(topBar->getMainNode(), "buy_coins_2"), "Button_02")
                                      : seek(plain, "UIMainMenu_button_1"));
        ASSERT_TRUE(runUntil([] { return isOpen(EUITAG_IAP_SHOP); }));
        ASSERT_TRUE(idle());
        runFor(1.1f);  // the next second's redraw
    }
    std::string rowText(int index, const char* name) const {
        auto* text = dynamic_cast<engine::ui::Text*>(seek(seek(shop()->getRoot(), "Probuct_" + std::to_string(index + 1)), name));
        return text != nullptr ? text->getString() : "(none)";
    }
    void tap(const std::string& name, int row = -1) {
        engine::Node* under = row < 0 ? shop()->getRoot() : seek(shop()->getRoot(), "Probuct_" + std::to_string(row + 1));
        engine::testing::tapNode(seek(under, name));
    }

    // The buy button's order, answered, reaches the store: the product and billing token it was given.
    std::pair<std::string, std::string> placeOrder() {
        const std::size_t before = javaCalls("buyGameProduct").size();
        tap("buynow");
        if (!idle() || !runUntil([&] { return javaCalls("buyGameProduct").size() > before; })) {
            return {};
        }
        const JavaCall call = javaCalls("buyGameProduct").back();
        return {call.args.at(0), call.args.at(1)};
    }
    // The store reports the purchase through the payment activity, from a thread of its own.
    void report(const localserver::LocalGameServer::StorePurchase& purchase, const std::string& json,
                bool again = false) {
        JavaStandIns::fire(again ? "RequestPurchaseResend" : "RequestPurchase", true,
                           {json, purchase.signature, std::string("USD"), std::string("$1.99"), purchase.productId});
    }
    std::string topBarCoins() const {
        UIBasicUnit* topBar = UIController::getInstance()->findUnit(EUITAG_MAINMENU);
        auto* text = dynamic_cast<engine::ui::TextBMFont*>(seek(topBar->getMainNode(), "moneyBMFont"));
        return text != nullptr ? text->getString() : "(none)";
    }

    std::vector<JavaCall> calls_;
};

TEST_F(CoinShopRunTest, ABuyRunsOrderStoreVerificationAndConsumeAndOnlyTheServerCredits) {
    engine::LogCapture logs;
    openShop();
    // The server's list at the store's prices; its most bought product is preselected.
    ASSERT_EQ(player()->getIAPProduct().size(), 6u);
    EXPECT_EQ(rowText(2, "OriginMoney"), "2,000,000");
    EXPECT_EQ(rowText(2, "MoneySum"), "3,000,000");
    EXPECT_EQ(rowText(2, "Price"), "$1.99");
    EXPECT_EQ(rowText(2, "Languages"), "USD");
    EXPECT_EQ(shop()->getSelectedIndex(), 2);

    tap("Select", 1);
    const uint64_t coins = player()->getCoin();
    const auto [productId, billingAuth] = placeOrder();
    ASSERT_EQ(productId, "demo.coins.600k");
    ASSERT_FALSE(billingAuth.empty());
    EXPECT_EQ(player()->getCoin(), coins) << "nothing at the buy button or the order";

    auto purchase = server->completeStorePurchase(billingAuth);
    ASSERT_TRUE(purchase.has_value());
    // A refusal first: nothing credited, nothing consumed.
    server->forceErrorCode("iapshop/googleplay", 2002, 1);
    report(*purchase, purchase->originalJson);
    ASSERT_TRUE(idle());
    runFor(0.5f);
    EXPECT_EQ(player()->getCoin(), coins);
    EXPECT_TRUE(javaCalls("consumeProduct").empty());

    // The store delivers it again and the server accepts it.
    report(*purchase, purchase->originalJson, true);
    ASSERT_TRUE(runUntil([&] { return player()->getCoin() != coins; }));
    EXPECT_EQ(player()->getCoin(), account().coin);
    EXPECT_EQ(account().coin, coins + 600000);
    EXPECT_EQ(javaCalls("consumeProduct").size(), 1u);
    // The top bar takes the coins at its next second and counts up to them over one more.
    const std::string before = "$" + GetMoneyFormat(coins);
    const std::string after = "$" + GetMoneyFormat(account().coin);
    EXPECT_TRUE(runUntil([&] { return topBarCoins() != before; }, 1.05f));
    EXPECT_TRUE(runUntil([&] { return topBarCoins() == after; }, 1.05f)) << topBarCoins();
    shop()->closeUI();
    // The purchase took the player from VIP 1 to 3: the level-up window celebrates it over the lobby.
    UIBasicUnit* vipUp = UIController::getInstance()->findUnit(EUITAG_VIP_UP);
    ASSERT_TRUE(vipUp != nullptr && vipUp->isOpen());
    vipUp->closeUI();

    // Replayed: 2018, consumed again, no credit anywhere.
    report(*purchase, purchase->originalJson, true);
    ASSERT_TRUE(idle());
    ASSERT_TRUE(runUntil([&] { return javaCalls("consumeProduct").size() == 2; }));
    EXPECT_EQ(player()->getCoin(), coins + 600000);
    EXPECT_EQ(account().coin, coins + 600000);

    // A forged record of a second order: its signature no longer matches, nothing credited.
    openShop();
    const auto second = placeOrder();
    ASSERT_FALSE(second.second.empty());
    auto next = server->completeStorePurchase(second.second);
    ASSERT_TRUE(next.has_value());
    std::string forged = next->originalJson;
    forged.insert(forged.size() - 1, R"(,"quantity":9)");
    report(*next, forged);
    ASSERT_TRUE(idle());
    runFor(0.5f);
    EXPECT_EQ(account().coin, coins + 600000);
    EXPECT_EQ(player()->getCoin(), coins + 600000);
    EXPECT_EQ(javaCalls("consumeProduct").size(), 2u);

    // None of the purchase's secrets in the log or the stored files.
    std::string stored;
    readTree(writableDir(), stored);
    const std::string token = purchase->originalJson.substr(purchase->originalJson.find("\"purchaseToken\":\"") + 17, 20);
    for (const std::string& secret :
         {purchase->originalJson, purchase->signature, forged, billingAuth, second.second, token}) {
        EXPECT_FALSE(logs.containsSubstring(secret)) << secret;
        EXPECT_EQ(stored.find(secret), std::string::npos) << secret;
    }
}

TEST_F(CoinShopRunTest, APurchaseAnsweredWithStatus500LeavesItsDataOutOfTheErrorReport) {
    openShop();
    const uint64_t coins = player()->getCoin();
    const auto [productId, billingAuth] = placeOrder();
    auto purchase = server->completeStorePurchase(billingAuth);
    ASSERT_TRUE(purchase.has_value());
    ASSERT_EQ(server->control("status_500", "iapshop/googleplay"), "");
    report(*purchase, purchase->originalJson);
    ASSERT_TRUE(runUntil([&] { return calls("error/report") == 1; }));
    EXPECT_EQ(player()->getCoin(), coins);
    EXPECT_EQ(account().coin, coins);
    EXPECT_TRUE(javaCalls("consumeProduct").empty());

    std::string report;
    for (const localserver::Exchange& exchange : server->exchanges()) {
        if (exchange.path == "error/report") {
            for (const auto& [name, value] : exchange.form) {
                report += name + "=" + value + "\n";
            }
        }
    }
    EXPECT_NE(report.find("iapshop/googleplay"), std::string::npos) << report;
    for (const std::string& secret : {purchase->originalJson, purchase->signature, billingAuth, std::string("purchaseToken")}) {
        EXPECT_EQ(report.find(secret), std::string::npos) << secret << " in " << report;
    }
}

}  // namespace
