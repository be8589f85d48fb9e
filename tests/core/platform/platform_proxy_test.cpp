/*
 * Tests PlatformProxy against a platform that only writes down what it is asked. A call goes from
 * the proxy to RecordingPlatform, where note turns it into a line such as
 * cancelNotification(2005), stores it and looks up an answer under the same line; the tests then
 * compare the lines and the values that came back. Player supplies products, level and login
 * state, and the string table supplies texts. The proxy takes its platform when it is created, so
 * the fixture sets the source before any test asks for the proxy.
 */
#include "core/platform/platform_proxy.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "core/player/player.h"
#include "core/tables/external_table.h"
#include "core/tables/other_records.h"
#include "engine/base/log.h"
#include "engine/platform/file_utils.h"
#include "engine/testing/engine_test.h"

namespace {

// Records each operation as "name(arg|arg)" and answers from a table keyed by that text.
class RecordingPlatform : public PlatformProtocol {
public:
    std::vector<std::string> calls;
    // Keyed by the whole line with its arguments, for example getProductPrice(coins_1), so an
    // answer comes back only if the proxy passed the right arguments. A line without an entry is
    // answered with empty text.
    std::map<std::string, std::string> answers;

    void BuyProduct(const std::string& a, const std::string& b) override { note("BuyProduct", {a, b}); }
    void insertProductID(const std::string& a) override { note("insertProductID", {a}); }
    void consumeProduct(const std::string& a) override { note("consumeProduct", {a}); }
    std::string getProductPrice(const std::string& a) override { return note("getProductPrice", {a}); }
    std::string getProductPrice_Amount_Micros(const std::string& a) override {
        return note("getProductPrice_Amount_Micros", {a});
    }
    std::string getCurrency() override { return note("getCurrency", {}); }
    void initPayment() override { note("initPayment", {}); }
    void facebookLogin(bool was) override { note("facebookLogin", {was ? "true" : "false"}); }
    // Only the text true counts as true, so an operation with no answer set returns false.
    bool isFacebookLoginFinish() override { return note("isFacebookLoginFinish", {}) == "true"; }
    bool isFacebookLoginSuccess() override { return note("isFacebookLoginSuccess", {}) == "true"; }
    std::string getFacebookID() override { return note("getFacebookID", {}); }
    std::string getFacebookName() override { return note("getFacebookName", {}); }
    std::string getFacebookHeadURL() override { return note("getFacebookHeadURL", {}); }
    std::string getFacebookAccessToken() override { return note("getFacebookAccessToken", {}); }
    void facebookShareLevelUp(const std::string& a, const std::string& b) override {
        note("facebookShareLevelUp", {a, b});
    }
    void facebookShareBigWin(const std::string& a, const std::string& b) override {
        note("facebookShareBigWin", {a, b});
    }
    void facebookShareMegaWin(const std::string& a, const std::string& b) override {
        note("facebookShareMegaWin", {a, b});
    }
    void facebookShareUltraWin(const std::string& a, const std::string& b) override {
        note("facebookShareUltraWin", {a, b});
    }
    void facebookShareJackpot(const std::string& a, const std::string& b) override {
        note("facebookShareJackpot", {a, b});
    }
    void facebookLogout() override { note("facebookLogout", {}); }
    void facebookRestart() override { note("facebookRestart", {}); }
    // The leading 0 lets stoi accept the empty text of a missing answer, which would otherwise
    // throw, and gives 0. A real answer keeps its value: 012 is read as decimal 12.
    int getFacebookFriendCount() override { return std::stoi("0" + note("getFacebookFriendCount", {})); }
    std::string getFacebookFriendIDByIndex(int i) override {
        return note("getFacebookFriendIDByIndex", {std::to_string(i)});
    }
    std::string getFacebookFriendNameByIndex(int i) override {
        return note("getFacebookFriendNameByIndex", {std::to_string(i)});
    }
    std::string getFacebookFriendPicByIndex(int i) override {
        return note("getFacebookFriendPicByIndex", {std::to_string(i)});
    }
    void facebookInviteFriend(const std::vector<int>& indexes, const std::string& message) override {
        std::string list;
        for (int i : indexes) {
            // The list becomes one argument with commas inside, so {2, 0, 7} is recorded as 2,0,7
            // and stays apart from the message after the bar.
            list += (list.empty() ? "" : ",") + std::to_string(i);
        }
        note("facebookInviteFriend", {list, message});
    }
    void facebookLoggerEvent(const std::string& a) override { note("facebookLoggerEvent", {a}); }
    void facebookLoggerEventWithDescription(const std::string& a, const std::string& b) override {
        note("facebookLoggerEventWithDescription", {a, b});
    }
    void registerNotification(const std::string& a, const std::string& b, int delay, int id) override {
        note("registerNotification", {a, b, std::to_string(delay), std::to_string(id)});
    }
    void cancelNotification(int id) override { note("cancelNotification", {std::to_string(id)}); }
    void copyToClipboard(const std::string& a) override { note("copyToClipboard", {a}); }
    void sendEmail() override { note("sendEmail", {}); }
    void openStore() override { note("openStore", {}); }
    std::string getConnectAccount() override { return note("getConnectAccount", {}); }
    int getVersionCode() override { return std::stoi("0" + note("getVersionCode", {})); }
    std::string getVersionName() override { return note("getVersionName", {}); }
    void loginGameCenter() override { note("loginGameCenter", {}); }
    bool isLoginGameCenterDone() override { return note("isLoginGameCenterDone", {}) == "true"; }
    std::string getGameCenterName() override { return note("getGameCenterName", {}); }
    bool isNetworkAvailable() override { return note("isNetworkAvailable", {}) == "true"; }
    bool isNetworkConnected() override { return note("isNetworkConnected", {}) == "true"; }
    void setURLExcludeBackup(const std::string& a) override { note("setURLExcludeBackup", {a}); }
    void openVersionUpdate(const std::string& a, const std::string& b, const std::string& c) override {
        note("openVersionUpdate", {a, b, c});
    }
    void openExitGame(const std::string& a, const std::string& b, const std::string& c,
                      const std::string& d) override {
        note("openExitGame", {a, b, c, d});
    }

private:
    std::string note(const std::string& name, const std::vector<std::string>& args) {
        std::string line = name + "(";
        for (std::size_t i = 0; i < args.size(); ++i) {
            line += (i ? "|" : "") + args[i];
        }
        line += ")";
        calls.push_back(line);
        // Uses find because operator[] would add an empty entry for each unanswered call.
        auto it = answers.find(line);
        return it == answers.end() ? std::string() : it->second;
    }
};

class PlatformProxyTest : public engine::testing::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // The first function hands the proxy this fixture's platform, the second counts each time
        // it is given back. The platform is a plain member, so the proxy must not delete it. Both
        // functions capture the fixture and have to be removed before it is destroyed.
        PlatformProxy::setImplementationSource([this] { return &platform_; }, [this] { ++releases_; });
        // An existing settings file: its first creation would add the backup exclusion to the calls.
        engine::FileUtils::getInstance()->writeToFile(engine::ValueMap(), writableDir() + "AccountInfo.txt");
        // Each text gets a value that shows its ID, so s679 in a recorded call tells which string
        // the proxy picked. Five of them are then stored again with placeholders, and the later
        // record must replace the earlier one.
        for (int id : {6, 7, 8, 9, 10, 92, 649, 650, 667, 668, 669, 670, 679, 803}) {
            strings()->storeRecord(StringData{id, "s" + std::to_string(id)});
        }
        strings()->storeRecord(StringData{668, "%s1 reached level %s2"});
        strings()->storeRecord(StringData{649, "mega %s1"});
        strings()->storeRecord(StringData{650, "ultra %s1"});
        strings()->storeRecord(StringData{669, "big %s1"});
        strings()->storeRecord(StringData{670, "jackpot %s1"});
    }
    void TearDown() override {
        // The proxy goes first, while the release function is still set and the counter it uses is
        // alive. Then the source is cleared, so no later test can reach this fixture's platform
        // through it.
        PlatformProxy::destroyInstance();
        PlatformProxy::setImplementationSource(nullptr, nullptr);
        Player::destroyInstance();
        ExternalTable<StringData>::destroyInstance();
        EngineTest::TearDown();
    }

    static ExternalTable<StringData>* strings() { return ExternalTable<StringData>::getInstance(); }
    static PlatformProxy* proxy() { return PlatformProxy::getInstance(); }
    static Player* player() { return Player::getInstance(); }

    static IAPProduct shopProduct(const std::string& id) {
        IAPProduct p;
        p.productID = id;
        return p;
    }
    // Only the ID is set, so the other fields keep their placeholders, among them currency Empty
    // and price 1, which the price test looks for.
    static PopBannerProduct offerProduct(const std::string& id) {
        PopBannerProduct p;
        p.productID = id;
        return p;
    }

    RecordingPlatform platform_;
    int releases_ = 0;
};

TEST_F(PlatformProxyTest, ForwardsEachOperationWithItsArgumentsAndResult) {
    struct Case {
        std::function<std::string()> call;
        std::string recorded;
        std::string answer;  // what the platform answers; the facade must return it
    };
    PlatformProxy* p = proxy();
    auto none = [](std::function<void()> f) {
        return [f] {
            f();
            return std::string();
        };
    };
    // Plain pass-through rows stand next to rows where the proxy renames or adds something.
    // buyGameProduct is recorded as BuyProduct, facebookInviteFriend appends string 679 as the
    // message, openVersionUpdate passes strings 10, 9 and 10, and openExitGame passes 92, 6, 7 and
    // 8.
    const Case cases[] = {
        {none([p] { p->buyGameProduct("coins_1", "auth-1"); }), "BuyProduct(coins_1|auth-1)", ""},
        {none([p] { p->consumeProduct("coins_1"); }), "consumeProduct(coins_1)", ""},
        {[p] { return std::to_string(p->isFacebookLoginFinish()); }, "isFacebookLoginFinish()", "true"},
        {[p] { return std::to_string(p->isFacebookLoginSuccess()); }, "isFacebookLoginSuccess()", "true"},
        {[p] { return p->getFacebookID(); }, "getFacebookID()", "fb-id"},
        {[p] { return p->getFacebookName(); }, "getFacebookName()", "Ann"},
        {[p] { return p->getFacebookHeadUrl(); }, "getFacebookHeadURL()", "https://pic"},
        {[p] { return p->getFacebookAccessToken(); }, "getFacebookAccessToken()", "token"},
        {none([p] { p->facebookLogout(); }), "facebookLogout()", ""},
        {none([p] { p->facebookRestart(); }), "facebookRestart()", ""},
        {[p] { return std::to_string(p->getFacebookFriendCount()); }, "getFacebookFriendCount()", "12"},
        {[p] { return p->getFacebookFriendIDByIndex(3); }, "getFacebookFriendIDByIndex(3)", "id3"},
        {[p] { return p->getFacebookFriendNameByIndex(4); }, "getFacebookFriendNameByIndex(4)", "name4"},
        {[p] { return p->getFacebookFriendPicByIndex(5); }, "getFacebookFriendPicByIndex(5)", "pic5"},
        {none([p] {
             p->facebookInviteFriend({2, 0, 7});
         }),
         "facebookInviteFriend(2,0,7|s679)", ""},
        {none([p] { p->facebookLoggerEvent("Level_3"); }), "facebookLoggerEvent(Level_3)", ""},
        {none([p] { p->facebookLoggerEventWithDescription("buy", "coins"); }),
         "facebookLoggerEventWithDescription(buy|coins)", ""},
        {none([p] { p->registerNotification("title", "text", 3600, 2001); }),
         "registerNotification(title|text|3600|2001)", ""},
        {none([p] { p->cancelNotification(2005); }), "cancelNotification(2005)", ""},
        {none([p] { p->copyToClipboard("line"); }), "copyToClipboard(line)", ""},
        {none([p] { p->sendEmail(); }), "sendEmail()", ""},
        {none([p] { p->openStore(); }), "openStore()", ""},
        {[p] { return p->getConnectAccount(); }, "getConnectAccount()", "ann@example.com"},
        {[p] { return std::to_string(p->getVersionCode()); }, "getVersionCode()", "37"},
        {[p] { return p->getVersionName(); }, "getVersionName()", "1.3.7"},
        {none([p] { p->loginGameCenter(); }), "loginGameCenter()", ""},
        {[p] { return std::to_string(p->isLoginGameCenterDone()); }, "isLoginGameCenterDone()", "true"},
        {[p] { return p->getGameCenterName(); }, "getGameCenterName()", "gc"},
        {[p] { return std::to_string(p->isNetworkAvailable()); }, "isNetworkAvailable()", "true"},
        {[p] { return std::to_string(p->isNetworkConnected()); }, "isNetworkConnected()", "true"},
        {none([p] { p->setURLExcludeBackup("/w/Download/"); }), "setURLExcludeBackup(/w/Download/)", ""},
        {none([p] { p->openVersionUpdate(); }), "openVersionUpdate(s10|s9|s10)", ""},
        {none([p] { p->openExitGame(); }), "openExitGame(s92|s6|s7|s8)", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.recorded);
        platform_.calls.clear();
        // The answer is filed under the line this row expects. For an operation with a result,
        // wrong arguments would therefore show twice: in the recorded line and in the value
        // returned.
        platform_.answers[c.recorded] = c.answer;
        std::string expected = c.answer;
        if (expected == "true") {
            expected = "1";  // bools come back through std::to_string
        }
        EXPECT_EQ(c.call(), expected);
        EXPECT_EQ(platform_.calls, std::vector<std::string>{c.recorded});
    }
}

TEST_F(PlatformProxyTest, FacebookLoginPassesTheStoredFlagAndMarksAGuestConnection) {
    struct Case {
        const char* stored;  // nullptr: the setting is absent
        int loginType;
        const char* passed;
        bool pending;
    };
    // The two outcomes depend on different inputs. The flag passed on is true only for the stored
    // text true, so an absent setting and yes both give false. The pending mark follows login type
    // 1 alone: with true stored, type 1 sets it and type 2 does not.
    const Case cases[] = {
        {nullptr, 0, "false", false}, {nullptr, 1, "false", true}, {"true", 2, "true", false},
        {"false", 1, "false", true},  {"true", 1, "true", true},   {"yes", 2, "false", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.stored ? c.stored : "(absent)") + " type " + std::to_string(c.loginType));
        // Each row needs a new player and no settings file, or the flag and the mark from the row
        // before could carry over.
        Player::destroyInstance();
        std::remove(Player::getAccountFilePath().c_str());
        player()->saveAccountData("Language", 0);  // a file with entries reads absent keys as empty
        if (c.stored) {
            player()->saveAccountData(AccountKey::FacekbookLogin, std::string(c.stored));
        }
        player()->_loginType = c.loginType;
        // Has to come after the saves: creating the settings file anew records a backup exclusion,
        // which would otherwise stand before facebookLogin in the list.
        platform_.calls.clear();
        proxy()->facebookLogin();
        EXPECT_EQ(platform_.calls, std::vector<std::string>{std::string("facebookLogin(") + c.passed + ")"});
        EXPECT_EQ(player()->_fbConnectPending, c.pending);
    }
}

TEST_F(PlatformProxyTest, StoreInitialisesOnceBothProductListsAreRegistered) {
    player()->setIAPProduct({shopProduct("coins_1"), shopProduct("coins_2")});
    player()->setPopBannerProduct({offerProduct("offer_9")});

    proxy()->initPayment(EProductType::Shop);
    // The shop's products are registered, but the store is not started yet because the offer list
    // is still missing.
    EXPECT_EQ(platform_.calls,
              (std::vector<std::string>{"insertProductID(coins_1)", "insertProductID(coins_2)"}));
    EXPECT_TRUE(proxy()->isShopIdsRegistered());
    EXPECT_FALSE(proxy()->isPopBannerIdsRegistered());

    platform_.calls.clear();
    proxy()->initPayment(EProductType::PopBanner);
    // The second list completes the pair, so initPayment follows, and it comes after the product
    // IDs, not before them.
    EXPECT_EQ(platform_.calls, (std::vector<std::string>{"insertProductID(offer_9)", "initPayment()"}));

    // Every later reply registers its list again and initialises again.
    platform_.calls.clear();
    proxy()->initPayment(EProductType::Shop);
    EXPECT_EQ(platform_.calls, (std::vector<std::string>{"insertProductID(coins_1)",
                                                         "insertProductID(coins_2)", "initPayment()"}));

    // An unknown list registers nothing, but both flags stay set.
    platform_.calls.clear();
    proxy()->initPayment(static_cast<EProductType>(3));
    EXPECT_EQ(platform_.calls, std::vector<std::string>{"initPayment()"});
}

TEST_F(PlatformProxyTest, AnEmptyListStillCountsAsRegistered) {
    player()->setPopBannerProduct({offerProduct("offer_9")});
    // The value 0 matches neither list, so it registers nothing and sets no flag. If it set the
    // shop's flag, the next line would already start the store and initPayment() would show up in
    // the calls.
    proxy()->initPayment(static_cast<EProductType>(0));
    proxy()->initPayment(EProductType::PopBanner);
    EXPECT_EQ(platform_.calls, std::vector<std::string>{"insertProductID(offer_9)"});

    platform_.calls.clear();
    // The flag does not depend on finding a product, so a shop with nothing in it does not hold
    // the start back.
    proxy()->initPayment(EProductType::Shop);  // the coin-shop list is empty
    EXPECT_EQ(platform_.calls, std::vector<std::string>{"initPayment()"});
}

TEST_F(PlatformProxyTest, PriceUpdateFillsTheStoreFieldsOfOneList) {
    player()->setIAPProduct({shopProduct("coins_1"), shopProduct("coins_2")});
    player()->setPopBannerProduct({offerProduct("offer_9")});
    // There is no entry for the micros of coins_2, so that one lookup returns empty text although
    // the product's price is known.
    platform_.answers = {{"getCurrency()", "TWD"},
                         {"getProductPrice(coins_1)", "NT$30"},
                         {"getProductPrice_Amount_Micros(coins_1)", "30000000"},
                         {"getProductPrice(coins_2)", "NT$150"}};

    proxy()->updateProductPrice(EProductType::Shop);

    // The currency is asked once and then written to each product of the list. Price and micros
    // are asked for one product after the other, in list order, so two products make five calls.
    EXPECT_EQ(platform_.calls,
              (std::vector<std::string>{"getCurrency()", "getProductPrice(coins_1)",
                                        "getProductPrice_Amount_Micros(coins_1)", "getProductPrice(coins_2)",
                                        "getProductPrice_Amount_Micros(coins_2)"}));
    const std::vector<IAPProduct>& shop = player()->getIAPProduct();
    ASSERT_EQ(shop.size(), 2u);
    EXPECT_EQ(shop[0].price, "NT$30");
    EXPECT_EQ(shop[0].priceMicros, "30000000");
    EXPECT_EQ(shop[0].currency, "TWD");
    // A product the store does not know ends with empty store fields, not its placeholders.
    EXPECT_EQ(shop[1].price, "NT$150");
    EXPECT_EQ(shop[1].priceMicros, "");
    EXPECT_EQ(shop[1].currency, "TWD");
    // The other list keeps its placeholders.
    EXPECT_EQ(player()->getPopBannerProduct()[0].currency, "Empty");
    EXPECT_EQ(player()->getPopBannerProduct()[0].price, "1");

    platform_.calls.clear();
    proxy()->updateProductPrice(EProductType::PopBanner);
    // The currency is asked again with each update and comes first here too. The answers hold
    // nothing for offer_9, so only its currency is compared.
    EXPECT_EQ(platform_.calls.front(), "getCurrency()");
    EXPECT_EQ(player()->getPopBannerProduct()[0].currency, "TWD");

    platform_.calls.clear();
    // An unknown list ends the update before even the currency is asked. initPayment differs:
    // given an unknown list, it still starts the store once both flags are set.
    proxy()->updateProductPrice(static_cast<EProductType>(7));
    EXPECT_TRUE(platform_.calls.empty());
}

TEST_F(PlatformProxyTest, SharesPickTheKindAndFillTheirTexts) {
    struct Case {
        std::function<void(PlatformProxy*)> share;
        std::string recorded;
    };
    player()->setLevel(42);
    platform_.answers["getFacebookName()"] = "Ann";
    // The second argument ranks the win: 3 and 5 go to ultra, 2 to mega, and 1, 0 and -1 to big.
    // The amount replaces %s1 in the text of that kind, so 1000 with rank 2 gives mega 1000. Two
    // amounts check the width: 12345678901 does not fit in 32 bits, and 18446744073709551615 is
    // the largest unsigned 64-bit value.
    const Case cases[] = {
        {[](PlatformProxy* p) { p->facebookShareBigWin(12345678901ull, 5); },
         "facebookShareUltraWin(s803|ultra 12345678901)"},
        {[](PlatformProxy* p) { p->facebookShareBigWin(1000, 3); }, "facebookShareUltraWin(s803|ultra 1000)"},
        {[](PlatformProxy* p) { p->facebookShareBigWin(1000, 2); }, "facebookShareMegaWin(s803|mega 1000)"},
        {[](PlatformProxy* p) { p->facebookShareBigWin(1000, 1); }, "facebookShareBigWin(s803|big 1000)"},
        {[](PlatformProxy* p) { p->facebookShareBigWin(0, 0); }, "facebookShareBigWin(s803|big 0)"},
        {[](PlatformProxy* p) { p->facebookShareBigWin(7, -1); }, "facebookShareBigWin(s803|big 7)"},
        {[](PlatformProxy* p) { p->facebookShareJackpot(18446744073709551615ull); },
         "facebookShareJackpot(s803|jackpot 18446744073709551615)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.recorded);
        platform_.calls.clear();
        c.share(proxy());
        EXPECT_EQ(platform_.calls, std::vector<std::string>{c.recorded});
    }

    platform_.calls.clear();
    // The name is fetched from the platform first and replaces %s1, and the player's level
    // replaces %s2, so string 668 with Ann and 42 becomes Ann reached level 42.
    proxy()->facebookShareLevelUp();
    EXPECT_EQ(platform_.calls, (std::vector<std::string>{"getFacebookName()",
                                                         "facebookShareLevelUp(s667|Ann reached level 42)"}));
}

TEST_F(PlatformProxyTest, WithoutAPlatformEveryOperationAnswersEmpty) {
    // Must come before the first use of the proxy. One created earlier would already hold the
    // recording platform and keep using it.
    PlatformProxy::setImplementationSource(nullptr, nullptr);
    PlatformProxy* p = proxy();
    p->facebookLogin();
    p->facebookInviteFriend({1});
    p->initPayment(EProductType::Shop);
    p->initPayment(EProductType::PopBanner);
    EXPECT_FALSE(p->isFacebookLoginFinish());
    EXPECT_EQ(p->getFacebookAccessToken(), "");
    EXPECT_EQ(p->getVersionCode(), 0);
    EXPECT_FALSE(p->isNetworkConnected());
    // Unlike the other booleans this one is true without a platform, so code that waits for the
    // sign-in to finish is not held up.
    EXPECT_TRUE(p->isLoginGameCenterDone());
    EXPECT_EQ(p->getGameCenterName(), "");
    EXPECT_TRUE(platform_.calls.empty());
    PlatformProxy::destroyInstance();
    EXPECT_EQ(releases_, 0);
}

TEST_F(PlatformProxyTest, TheImplementationIsTakenAtCreationAndGivenBackOnce) {
    engine::LogCapture log;
    proxy()->sendEmail();
    proxy()->sendEmail();
    // The line is written when the proxy is created, so two uses of the same object leave one
    // line.
    EXPECT_EQ(log.count("PlatformProxy Getinstance"), 1u);
    EXPECT_EQ(releases_, 0);

    PlatformProxy::destroyInstance();
    EXPECT_EQ(releases_, 1);
    // There is no proxy left to destroy, so the implementation must not be given back a second
    // time.
    PlatformProxy::destroyInstance();
    EXPECT_EQ(releases_, 1);

    // A new facade takes the implementation again; the registration flags start over.
    EXPECT_FALSE(proxy()->isShopIdsRegistered());
    // Even a proxy used only to read a flag has taken the implementation, so destroying it gives
    // it back once more and the count reaches 2.
    PlatformProxy::destroyInstance();
    EXPECT_EQ(releases_, 2);
}

}  // namespace
