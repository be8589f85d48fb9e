// The local game server's own rules, over plain HTTP.
#include "server/local_game_server.h"

#include <gtest/gtest.h>
#include <httplib.h>
#include <rapidjson/document.h>

#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/net/form_encoding.h"

namespace {

using localserver::LocalGameServer;

// Runs each test against a temporary content folder and a server reached over loopback. The
// fixture prepares the options but builds no server, so a test can still change them:
// LocalGameServer takes its options when it is constructed, and a field set later would come too
// late.
class LocalGameServerTest : public ::testing::Test {
protected:
    // Three files go into the content tree, one in a game folder, one in a language folder and one
    // in a build folder, so that the publishing test can tell which of them the server lists.
    void SetUp() override {
        // The test's name keeps tests apart. The seed is 0 unless the tests are shuffled, so a
        // second run can come to the same folder name.
        folder = std::filesystem::temp_directory_path() /
                 ("local-server-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A run that broke off before TearDown leaves its folder behind. An old accounts.json in
        // it would give a new test accounts it never made.
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder / "content" / "Table");
        std::filesystem::create_directories(folder / "content" / "i18n" / "en_us");
        std::filesystem::create_directories(folder / "content" / "CMakeFiles");
        // The temporary stream closes at the end of its statement, so the bytes are on disk before
        // a test starts a server. The publishing test compares this exact text and its MD5.
        std::ofstream(folder / "content" / "Table" / "Reel.db3") << "reel table";
        std::ofstream(folder / "content" / "i18n" / "en_us" / "StringData.db3") << "strings";
        std::ofstream(folder / "content" / "CMakeFiles" / "build.make") << "not content";
        options.contentRoot = (folder / "content").string();
        // newGuest() hashes with this same value. The two have to agree, or each registration
        // would be refused and its token come back empty.
        options.newGuestKey = "0123456789abcdef0123456789abcdef";
    }
    // Runs after the test body has returned, so a server local to the test has already been
    // destroyed when its state and store files are removed.
    void TearDown() override { std::filesystem::remove_all(folder); }

    // The reply's members, or an empty document when there is none.
    static rapidjson::Document post(LocalGameServer& server, const std::string& path,
                                    const std::string& form) {
        // Each call opens its own client, so nothing carries over between calls except what the
        // form holds. The account is known by the auth field alone.
        httplib::Client client("127.0.0.1", server.port());
        rapidjson::Document reply;
        auto result = client.Post(("/api/v1/" + path).c_str(), form, "application/x-www-form-urlencoded");
        // A failed connection parses as {} and so gives an object without members. Reading
        // ERR_CODE from it breaks RapidJSON's rule that an indexed member must exist, so callers
        // need a server that is running.
        reply.Parse(result ? result->body.c_str() : "{}");
        return reply;
    }
    // Published content lies under /lmr/, apart from the API calls of post(). The body alone
    // cannot tell an empty file from a failed request; a caller that cares passes status.
    static std::string get(LocalGameServer& server, const std::string& path, int* status = nullptr) {
        httplib::Client client("127.0.0.1", server.port());
        auto result = client.Get(("/lmr/" + path).c_str());
        // 0 means that no answer came. It is not an HTTP status, so a test that expects 404 cannot
        // pass on a lost connection.
        if (status != nullptr) {
            *status = result ? result->status : 0;
        }
        return result ? result->body : std::string();
    }
    // Registers a guest and returns its auth token, or an empty string when the server refuses.
    // The hash covers rand, time and key joined in that order, without separators.
    std::string newGuest(LocalGameServer& server) {
        // Rand and time are fixed, so two calls send identical forms. Tests with two players rely
        // on the server making a separate account for each call.
        const std::string rand(32, 'a');
        const std::string time = "1700000000";
        rapidjson::Document reply = post(server, "login/newguest",
                                         "platform=2&rand=" + rand + "&time=" + time + "&hash=" +
                                             localserver::md5Hex(rand + time + options.newGuestKey));
        return reply["ERR_CODE"].GetInt() == 1 ? reply["auth"].GetString() : std::string();
    }

    std::filesystem::path folder;
    LocalGameServer::Options options;
};

TEST_F(LocalGameServerTest, ANewGuestMustProveTheHashAndUnknownTokensAreRefused) {
    LocalGameServer server(options);
    ASSERT_TRUE(server.start());
    // The form is complete and well shaped, with 32 characters for the hash, so the hash's value
    // is what gets it refused.
    const std::string wrong =
        "platform=2&rand=" + std::string(32, 'a') + "&time=1&hash=" + std::string(32, '0');
    EXPECT_EQ(post(server, "login/newguest", wrong)["ERR_CODE"].GetInt(), 1402);
    // The error code alone would not show whether an account had been made before the check
    // failed.
    EXPECT_TRUE(server.accounts().empty());

    const std::string token = newGuest(server);
    ASSERT_FALSE(token.empty());
    rapidjson::Document login = post(server, "login/guest", "platform=2&auth=" + token);
    EXPECT_EQ(login["ERR_CODE"].GetInt(), 1);
    // One guest has been registered, so front() is that account. The login has to find it by its
    // token and not make another.
    EXPECT_EQ(login["ID"].GetInt(), server.accounts().front().id);
    // The refusal of an unknown token has its own code, 1401, apart from the 1402 of a wrong hash.
    EXPECT_EQ(post(server, "sync/player", "platform=2&auth=someone-else")["ERR_CODE"].GetInt(), 1401);
}

TEST_F(LocalGameServerTest, AccountsAndThePortLastAcrossRunsWithAStateFile) {
    // Set before either server is built. Both runs read the same options and so share this file.
    options.stateFile = (folder / "accounts.json").string();
    std::string token;
    int port = 0;
    {
        // The inner scope ends the first server before the second is built, which frees the port
        // that the second has to take again.
        LocalGameServer first(options);
        ASSERT_TRUE(first.start());
        port = first.port();
        token = newGuest(first);
    }
    // Masks out the group's read bit and expects nothing left. The check runs while no server is
    // alive, so it sees the file as the first run left it.
    EXPECT_EQ(std::filesystem::status(options.stateFile).permissions() & std::filesystem::perms::group_read,
              std::filesystem::perms::none)
        << "the tokens are the user's alone";
    LocalGameServer second(options);
    ASSERT_TRUE(second.start());
    // The test sets no port in the options, so the second server has to come back to the first
    // one's by itself. A client that kept the old address still finds it.
    EXPECT_EQ(second.port(), port);
    EXPECT_EQ(post(second, "login/guest", "platform=2&auth=" + token)["ERR_CODE"].GetInt(), 1);
}

TEST_F(LocalGameServerTest, PublishesTheResourceFoldersAndEachLanguageAsPackages) {
    LocalGameServer server(options);
    ASSERT_TRUE(server.start());
    rapidjson::Document resources;
    resources.Parse(get(server, "Resources/ResourceVer.manifest").c_str());
    // Stops here if the manifest did not parse, because the member lookups below need an object.
    ASSERT_TRUE(resources.IsObject());
    EXPECT_EQ(std::string(resources["packageUrl"].GetString()), server.resourcesBaseUrl());
    // The content tree holds three files. StringData.db3 belongs to the language's own manifest
    // and build.make to no game folder, which leaves Table/Reel.db3.
    EXPECT_EQ(resources["assets"].MemberCount(), 1u) << "only the game's folders, languages apart";
    EXPECT_EQ(std::string(resources["assets"]["Table/Reel.db3"]["md5"].GetString()),
              localserver::md5Hex("reel table"));
    EXPECT_EQ(get(server, "Resources/Table/Reel.db3"), "reel table");

    rapidjson::Document language;
    language.Parse(get(server, "i18n/en_us/i18nVer.manifest").c_str());
    ASSERT_TRUE(language.IsObject());
    // Keys in a language manifest are relative to that language's folder, so the name stands
    // without i18n/en_us in front.
    EXPECT_TRUE(language["assets"].HasMember("StringData.db3"));
    EXPECT_EQ(get(server, "i18n/en_us/StringData.db3"), "strings");

    int status = 0;
    get(server, "Resources/CMakeFiles/build.make", &status);
    // build.make does exist on disk. The 404 shows that a file left out of the manifest cannot be
    // fetched by guessing its path either.
    EXPECT_EQ(status, 404);
    get(server, "Resources/../content/Table/Reel.db3", &status);
    // Read as a plain path below the content folder, this would climb out and come back to a file
    // that exists. The 404 therefore comes from refusing the path, not from a missing file.
    EXPECT_EQ(status, 404);
}

TEST_F(LocalGameServerTest, ControlKeysForceErrorCodesForAPath) {
    LocalGameServer server(options);
    ASSERT_TRUE(server.start());
    const std::string token = newGuest(server);
    const std::string form = "platform=2&auth=" + token;
    // Takes the path alone because the form stays the same. Each use is a real call and so uses up
    // one of the forced errors counted below.
    const auto code = [&](const char* path) { return post(server, path, form)["ERR_CODE"].GetInt(); };

    // control() returns an empty string when it accepts a command and a message when it does not.
    // The value here is path, code and number of calls.
    EXPECT_EQ(server.control("error", "sync/player 1504 2"), "");
    EXPECT_EQ(code("sync/flag"), 1);  // another path answers as before
    EXPECT_EQ(code("sync/player"), 1504);
    EXPECT_EQ(code("sync/player"), 1504);
    EXPECT_EQ(code("sync/player"), 1);  // two calls, then as before

    // Without a count the error stays until "off". Two calls in a row show that it does not end
    // after the first.
    EXPECT_EQ(server.control("error", "sync/player 1401"), "");
    EXPECT_EQ(code("sync/player"), 1401);
    EXPECT_EQ(code("sync/player"), 1401);
    EXPECT_EQ(server.control("error", "sync/player off"), "");
    EXPECT_EQ(code("sync/player"), 1);

    // The number after "on" comes back as info_id next to code 1100, so the client can tell which
    // notice to show.
    EXPECT_EQ(server.control("closed", "on 96"), "");
    rapidjson::Document closed = post(server, "sync/player", form);
    EXPECT_EQ(closed["ERR_CODE"].GetInt(), 1100);
    EXPECT_EQ(closed["info_id"].GetInt(), 96);
    EXPECT_EQ(server.control("closed", "off"), "");
    EXPECT_EQ(code("sync/player"), 1);

    // An unknown key, a count of 0 and a negative version are each turned down with a message
    // instead of being ignored.
    EXPECT_NE(server.control("no_such_key", "1"), "");
    EXPECT_NE(server.control("error", "sync/player 1401 0"), "");
    EXPECT_NE(server.control("required_version", "-3"), "");
}

TEST_F(LocalGameServerTest, OnlyTheStoresPurchaseOfTheAccountsOwnOpenOrderIsCredited) {
    LocalGameServer server(options);
    ASSERT_TRUE(server.start());
    // Account a is made first and is accounts()[0], b is accounts()[1]. The checks at the end
    // depend on this order.
    const std::string a = "platform=2&auth=" + newGuest(server);
    const std::string b = "platform=2&auth=" + newGuest(server);
    const std::string order = "&payment=1&product_type=1&table_id=1&popbanner_id=0&product_id=demo.coins.100k&currency=USD&price=2";
    // The product has to match the shop row: table_id 1 sells demo.coins.100k, so the same row
    // with another product is refused before any order exists.
    EXPECT_EQ(post(server, "iapshop/order", a + "&payment=1&product_type=1&table_id=1&product_id=other")["ERR_CODE"].GetInt(),
              2002);
    rapidjson::Document ordered = post(server, "iapshop/order", a + order);
    ASSERT_EQ(ordered["ERR_CODE"].GetInt(), 1);
    // Plays the store's part: the order's billingAuth goes in, and the JSON and signature that a
    // real store would hand to the game come out.
    auto purchase = server.completeStorePurchase(ordered["billingAuth"].GetString());
    ASSERT_TRUE(purchase.has_value());
    // Delivers a purchase as the given account and returns the code. JSON and signature can hold
    // characters with a meaning in a form, so both go through formValue(); otherwise they could
    // arrive cut or changed.
    auto deliver = [&](const std::string& who, const std::string& json, const std::string& signature) {
        return post(server, "iapshop/googleplay",
                    who + "&payment=1&product_id=demo.coins.100k&currency=USD&price=1.99&original_json=" +
                        formValue(json) + "&signature=" + formValue(signature))["ERR_CODE"]
            .GetInt();
    };
    // Read before the first delivery, so the final sum covers all five: four refusals add nothing
    // and one success adds 100000.
    const uint64_t before = server.accounts()[0].coin;
    // The wrong account and the missing signature are tried while the order is still open. After
    // the success a refusal could also mean that the order was spent.
    EXPECT_EQ(deliver(b, purchase->originalJson, purchase->signature), 2002) << "another account's order";
    EXPECT_EQ(deliver(a, purchase->originalJson, ""), 2002) << "unsigned";
    EXPECT_EQ(deliver(a, purchase->originalJson, purchase->signature), 1);
    // A repeat by the owner gets 2018 instead of 2002. The client can so tell "already credited"
    // from "not yours" and finish the purchase.
    EXPECT_EQ(deliver(a, purchase->originalJson, purchase->signature), 2018);
    EXPECT_EQ(deliver(b, purchase->originalJson, purchase->signature), 2002);
    EXPECT_EQ(server.accounts()[0].coin, before + 100000);
    EXPECT_EQ(server.accounts()[0].flags.at(403), 1);
    // count() is used because at() would throw for a flag that the second account never received.
    EXPECT_EQ(server.accounts()[1].flags.count(403), 0u);
}

TEST_F(LocalGameServerTest, OfferOrdersAreSoldThroughTheirRowWhileItsLimitAllows) {
    options.contentRoot = CASINO_RESOURCE_ROOT;  // the sample PopBanner rows
    LocalGameServer server(options);
    ASSERT_TRUE(server.start());
    const std::string a = "platform=2&auth=" + newGuest(server);
    // An offer names its row in popbanner_id and its product in table_id, with product_type 2. The
    // product's number also ends the store id, so order(4, 6) asks for demo.offer.6 through row 4.
    auto order = [&](int row, int product) {
        return post(server, "iapshop/order",
                    a + "&payment=1&product_type=2&table_id=" + std::to_string(product) +
                        "&popbanner_id=" + std::to_string(row) + "&product_id=demo.offer." +
                        std::to_string(product) + "&currency=USD&price=0");
    };
    // Goes the whole way from order through store to delivery and returns the last reply. The
    // order's code is checked with EXPECT because gtest's ASSERT macros cannot be used in a
    // function that returns a value.
    auto buy = [&](int row, int product) {
        rapidjson::Document ordered = order(row, product);
        EXPECT_EQ(ordered["ERR_CODE"].GetInt(), 1);
        auto purchase = server.completeStorePurchase(ordered["billingAuth"].GetString());
        return post(server, "iapshop/googleplay",
                    a + "&payment=1&product_id=demo.offer." + std::to_string(product) +
                        "&currency=USD&price=1&original_json=" + formValue(purchase->originalJson) +
                        "&signature=" + formValue(purchase->signature));
    };
    // A product its row does not offer, or a row that does not exist, is refused.
    EXPECT_EQ(order(4, 1)["ERR_CODE"].GetInt(), 2002);
    // Product 6 is one that row 4 does sell, so here the missing row is the reason for the
    // refusal.
    EXPECT_EQ(order(99, 6)["ERR_CODE"].GetInt(), 2002);

    // The festival row counts its purchases in counter 103 up to 3; the reply carries the count.
    for (int bought = 1; bought <= 3; ++bought) {
        rapidjson::Document paid = buy(4, 6);
        ASSERT_EQ(paid["ERR_CODE"].GetInt(), 1);
        // Each delivery raises the counter by one, so the replies read 1, 2 and 3. The client can
        // follow the limit without another call.
        EXPECT_EQ(paid["counter"]["103"].GetInt(), bought);
    }
    // The limit is enforced when the order is placed, so the player is stopped before paying for a
    // fourth.
    EXPECT_EQ(order(4, 6)["ERR_CODE"].GetInt(), 2002) << "the limit reached";

    // The first purchase set flag 403, which ends the once-only first-purchase row.
    EXPECT_EQ(server.accounts()[0].flags.at(403), 1);
    EXPECT_EQ(order(1, 1)["ERR_CODE"].GetInt(), 2002);
    // The 200000 of a new guest plus three packs of 1800000 make 5600000. The refused orders
    // changed nothing.
    EXPECT_EQ(server.accounts()[0].coin, 200000u + 3 * 1800000u);
}

TEST_F(LocalGameServerTest, TheStoreKeepsAPaidPurchaseAcrossRunsUntilItIsConsumed) {
    options.stateFile = (folder / "accounts.json").string();
    // The store's purchases have a file of their own, apart from the accounts, and both have to be
    // set for the purchase and its owner to survive the run.
    options.storeFile = (folder / "store.json").string();
    std::string a;
    {
        LocalGameServer server(options);
        ASSERT_TRUE(server.start());
        a = "platform=2&auth=" + newGuest(server);
        rapidjson::Document ordered = post(server, "iapshop/order",
                                           a + "&payment=1&product_type=1&table_id=1&popbanner_id=0"
                                               "&product_id=demo.coins.100k&currency=USD&price=2");
        // Paid but never delivered to the server: this is the state of a game that stopped between
        // the payment and its check.
        ASSERT_TRUE(server.completeStorePurchase(ordered["billingAuth"].GetString()).has_value());
        ASSERT_EQ(server.unconsumedStorePurchases().size(), 1u);
    }
    LocalGameServer server(options);
    ASSERT_TRUE(server.start());
    // A copy, so the JSON and signature stay usable for the deliveries after the store has changed
    // its own list.
    const std::vector<LocalGameServer::StorePurchase> kept = server.unconsumedStorePurchases();
    ASSERT_EQ(kept.size(), 1u) << "the purchase outlives the run";
    // Uses a client directly because post() gives back the body alone, and the HTTP status is what
    // tells a lost reply from a normal one here.
    auto deliver = [&] {
        httplib::Client client("127.0.0.1", server.port());
        auto result =
            client.Post("/api/v1/iapshop/googleplay",
                        a + "&payment=1&product_id=demo.coins.100k&currency=USD&price=1.99&original_json=" +
                            formValue(kept[0].originalJson) + "&signature=" + formValue(kept[0].signature),
                        "application/x-www-form-urlencoded");
        return result ? result->status : 0;
    };
    const uint64_t before = server.accounts()[0].coin;
    // A reply lost on the way: the server credited it all the same.
    EXPECT_EQ(server.control("lose_reply", "iapshop/googleplay"), "");
    EXPECT_EQ(deliver(), 500);
    // The client saw a failure but the coins are there. This is why a repeated delivery has to be
    // recognised and not credited again.
    EXPECT_EQ(server.accounts()[0].coin, before + 100000);
    // The rule covered one reply, so this one arrives: status 200 with the code for an order
    // already credited.
    EXPECT_EQ(deliver(), 200);
    // Position 1 is just behind the opening brace, so ERR_CODE has to be the first member of the
    // reply.
    EXPECT_EQ(server.exchanges().back().reply.find("\"ERR_CODE\":2018"), 1u);
    EXPECT_EQ(server.accounts()[0].coin, before + 100000);
    // Consuming goes by product and returns whether there was something to consume. Another
    // product's id leaves the kept purchase alone, and a second try finds nothing.
    EXPECT_FALSE(server.consumeStorePurchase("demo.coins.600k"));
    EXPECT_TRUE(server.consumeStorePurchase("demo.coins.100k"));
    EXPECT_FALSE(server.consumeStorePurchase("demo.coins.100k"));
    EXPECT_TRUE(server.unconsumedStorePurchases().empty());
    // Stopped before another server is built on the same two files.
    server.stop();
    EXPECT_TRUE(LocalGameServer(options).unconsumedStorePurchases().empty()) << "consumed for good";
}

TEST_F(LocalGameServerTest, TheShopPricesByItsOwnListAndItsEventWindow) {
    LocalGameServer server(options);
    ASSERT_TRUE(server.start());
    const std::string a = "platform=2&auth=" + newGuest(server);
    // Buys one product and returns the coins it brought, whatever the account held before. The odd
    // price and currency would show up in the result if the server used them.
    auto buy = [&](const char* table, const char* product) {
        // The order's price and currency are the client's: the server reads neither.
        rapidjson::Document ordered = post(server, "iapshop/order",
                                           a + "&payment=1&product_type=1&table_id=" + table +
                                               "&popbanner_id=0&product_id=" + product + "&currency=XXX&price=999999");
        auto purchase = server.completeStorePurchase(ordered["billingAuth"].GetString());
        // Read after the payment and before the delivery, so the difference is what the delivery
        // itself credited.
        const uint64_t before = server.accounts()[0].coin;
        post(server, "iapshop/googleplay",
             a + "&payment=1&product_id=" + product + "&currency=XXX&price=0&original_json=" +
                 formValue(purchase->originalJson) + "&signature=" + formValue(purchase->signature));
        return server.accounts()[0].coin - before;
    };
    rapidjson::Document products = post(server, "iapshop/products", a);
    ASSERT_EQ(products["products"].MemberCount(), 6u);
    // Tallies the products by their Hot value, which has to be 0, 1 or 2 to index this array. With
    // six products and one each of 1 and 2, the other four are 0.
    int hot[3] = {};
    for (const auto& product : products["products"].GetObject()) {
        ++hot[product.value["Hot"].GetInt()];
    }
    EXPECT_EQ(hot[1], 1);
    EXPECT_EQ(hot[2], 1);
    // Refers into products, so it must not be used once that document is replaced below for the
    // event's list.
    const rapidjson::Value& second = products["products"]["2"];
    EXPECT_EQ(second["BoCoins"].GetUint64(), 600000u);
    EXPECT_EQ(second["EveCoins"].GetUint64(), 650000u);
    EXPECT_LT(second["EndYear"].GetInt(), 2000) << "no event unless one is set";
    // Without an event the purchase pays BoCoins, although the list shows the higher EveCoins as
    // well.
    EXPECT_EQ(buy("2", "demo.coins.600k"), 600000u);

    EXPECT_EQ(server.control("shop_event", "90"), "");
    products = post(server, "iapshop/products", a);
    // The list gives the event's start in UTC, so the expected year is taken in UTC too; local
    // time could differ around New Year. tm_year counts from 1900, so 126 stands for 2026.
    std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    EXPECT_EQ(products["products"]["1"]["BeginYear"].GetInt(), utc.tm_year + 1900);
    EXPECT_EQ(buy("2", "demo.coins.600k"), 650000u);
    EXPECT_EQ(server.control("shop_event", "off"), "");
    // Turning the event off takes effect on the next purchase without a restart.
    EXPECT_EQ(buy("2", "demo.coins.600k"), 600000u);
    EXPECT_NE(server.control("shop_event", "0"), "");
}

TEST_F(LocalGameServerTest, APromoCodeAddsAGiftOnceAndACallCanBeMadeToFail) {
    LocalGameServer server(options);
    ASSERT_TRUE(server.start());
    const std::string a = "platform=2&auth=" + newGuest(server);
    const auto redeem = [&](const std::string& code) {
        return post(server, "iapshop/serial", a + "&serialNumber=" + code)["ERR_CODE"].GetInt();
    };
    // The demo world already holds gifts, so the test compares with this count and not with a
    // fixed number.
    const std::size_t gifts = post(server, "member/gift", a + "&page=1")["giftData"].MemberCount();
    // The three tries have three codes: unknown is 2101, the first use 1 and a repeat 2102. One
    // gift more at the end shows that the repeat added none.
    EXPECT_EQ(redeem("NOPE"), 2101);
    EXPECT_EQ(redeem("DEMO-GIFT-2026"), 1);
    EXPECT_EQ(redeem("DEMO-GIFT-2026"), 2102);
    EXPECT_EQ(post(server, "member/gift", a + "&page=1")["giftData"].MemberCount(), gifts + 1);

    EXPECT_EQ(server.control("status_500", "sync/flag"), "");
    httplib::Client client("127.0.0.1", server.port());
    // Sent through a client directly, since the check is on the HTTP status and not on ERR_CODE.
    auto failed = client.Post("/api/v1/sync/flag", a, "application/x-www-form-urlencoded");
    ASSERT_TRUE(failed);
    EXPECT_EQ(failed->status, 500);
    EXPECT_EQ(post(server, "sync/flag", a)["ERR_CODE"].GetInt(), 1) << "the next call only";
}

TEST_F(LocalGameServerTest, AnInviteCodeIsAnotherAccountsAndIsEnteredOnce) {
    LocalGameServer server(options);
    ASSERT_TRUE(server.start());
    const std::string a = "platform=2&auth=" + newGuest(server);
    const std::string b = "platform=2&auth=" + newGuest(server);
    const std::string codeOfA = server.accounts()[0].inviteCode;
    const std::string codeOfB = server.accounts()[1].inviteCode;
    // The two refusals come first to show that a failed try does not use up the single entry an
    // account has.
    EXPECT_EQ(post(server, "member/add_invite", a + "&inviteCode=" + codeOfA)["ERR_CODE"].GetInt(), 1702);
    EXPECT_EQ(post(server, "member/add_invite", a + "&inviteCode=NOSUCH")["ERR_CODE"].GetInt(), 1701);
    EXPECT_EQ(post(server, "member/add_invite", a + "&inviteCode=" + codeOfB)["ERR_CODE"].GetInt(), 1);
    // The code is valid and was accepted a moment ago. Having entered one already is what decides.
    EXPECT_EQ(post(server, "member/add_invite", a + "&inviteCode=" + codeOfB)["ERR_CODE"].GetInt(), 1703);
    rapidjson::Document mine = post(server, "member/myinvite", b);
    // Entering a code touches two accounts: the owner's count goes up while its own entry stays
    // open, and the one who entered it is marked done.
    EXPECT_EQ(mine["alreadyInviteCount"].GetInt(), 1);
    EXPECT_EQ(mine["isInviteDone"].GetInt(), 0);
    EXPECT_EQ(post(server, "member/myinvite", a)["isInviteDone"].GetInt(), 1);
}

TEST_F(LocalGameServerTest, TheDemoWorldIsKeptWithTheAccounts) {
    options.stateFile = (folder / "state.json").string();
    std::string token;
    {
        LocalGameServer server(options);
        ASSERT_TRUE(server.start());
        // Holds the start of a form, platform and auth together, so that the calls of both runs
        // can append to it.
        token = "platform=2&auth=" + newGuest(server);
        // Accepting moves the request over to the friends. The second run checks both lists, since
        // saving just one would lose or double the person.
        ASSERT_EQ(post(server, "friends/accept", token + "&acceptID=504")["ERR_CODE"].GetInt(), 1);
        ASSERT_EQ(post(server, "member/collect_gift", token + "&onekey=0&uniqueID=[1]")["ERR_CODE"].GetInt(), 1);
        // The refused amount of 0 must leave no notice behind: the second run expects exactly the
        // one set in the next line.
        EXPECT_NE(server.control("purchase_notice", "0"), "");
        EXPECT_EQ(server.control("purchase_notice", "300000 2"), "");
    }
    LocalGameServer again(options);
    ASSERT_TRUE(again.start());
    rapidjson::Document friends = post(again, "friends", token + "&page=1&perpage=50");
    EXPECT_EQ(friends["friendData"].MemberCount(), 4u);
    EXPECT_EQ(post(again, "friends/getrequest", token + "&page=1&perpage=50")["requestData"].MemberCount(), 0u);
    EXPECT_EQ(post(again, "member/gift", token + "&page=1&perpage=50")["giftData"].MemberCount(), 1u);
    rapidjson::Document notices = post(again, "thirdparty/list", token);
    ASSERT_EQ(notices["paymentData"].MemberCount(), 1u);
    // The notice is reached as the first member, so the test does not depend on the key the server
    // gave it.
    const rapidjson::Value& notice = notices["paymentData"].MemberBegin()->value;
    EXPECT_EQ(notice["money"].GetUint64(), 300000u);
    EXPECT_EQ(notice["paymentType"].GetInt(), 2);
}

TEST_F(LocalGameServerTest, AGuestBindsItsFacebookLoginOnceAndTheLoginFindsTheSameAccount) {
    LocalGameServer server(options);
    ASSERT_TRUE(server.start());
    const std::string a = "platform=2&auth=" + newGuest(server);
    const std::string b = "platform=2&auth=" + newGuest(server);
    EXPECT_EQ(post(server, "login/binding_fb", a)["ERR_CODE"].GetInt(), 1400) << "no token";
    rapidjson::Document bound = post(server, "login/binding_fb", a + "&token=fb-a");
    ASSERT_EQ(bound["ERR_CODE"].GetInt(), 1);
    // Copied into a string because GetString() points into the reply, and the value is compared
    // with several later ones.
    const std::string auth = bound["auth"].GetString();
    EXPECT_EQ(auth, server.accounts()[0].facebookAuth);
    // Repeating the same binding succeeds with the same auth, so a client that missed the first
    // reply can simply ask again.
    EXPECT_EQ(post(server, "login/binding_fb", a + "&token=fb-a")["auth"].GetString(), auth) << "again: the same";
    // An account that is bound stays with its first login. A second token is refused and does not
    // replace it.
    EXPECT_EQ(post(server, "login/binding_fb", a + "&token=fb-other")["ERR_CODE"].GetInt(), 1400);
    EXPECT_EQ(post(server, "login/binding_fb", b + "&token=fb-a")["ERR_CODE"].GetInt(), 1408)
        << "that Facebook login has its account";
    // No auth is sent, so the Facebook token alone has to lead to the account. The count of 2
    // below shows that no third one was made.
    rapidjson::Document login = post(server, "login/facebook", "platform=2&token=fb-a");
    ASSERT_EQ(login["ERR_CODE"].GetInt(), 1);
    EXPECT_EQ(login["auth"].GetString(), auth);
    EXPECT_EQ(login["ID"].GetInt(), server.accounts()[0].id);
    EXPECT_EQ(server.accounts().size(), 2u);
    // The refused binding must leave nothing on the second account.
    EXPECT_TRUE(server.accounts()[1].facebookAuth.empty());
}

TEST_F(LocalGameServerTest, AMailWithoutATypeOrTextOrTooLongIsRefusedAndNotStored) {
    LocalGameServer server(options);
    ASSERT_TRUE(server.start());
    const std::string auth = "platform=2&auth=" + newGuest(server);
    const std::string longest(500, 'a');
    // Probes both edges of each rule: types 0 and 5 are out while 4 is in, and 500 letters pass
    // while 501 do not.
    const struct {
        std::string form;
        int code;
    } cases[] = {
        {"&type=0&issue=Hello", 1402},         {"&type=5&issue=Hello", 1402},
        {"&type=1&issue=", 1402},              {"&type=1&issue=" + longest + "a", 1402},
        {"&type=4&issue=" + longest, 1},       {"&type=2&issue=%E5%95%8F", 1},
    };
    for (const auto& c : cases) {
        // The message shows the first 30 characters of the form, enough to name the case without
        // printing 500 letters.
        EXPECT_EQ(post(server, "feedback/send", auth + c.form)["ERR_CODE"].GetInt(), c.code) << c.form.substr(0, 30);
    }
    // The two the demo box starts with and the two taken.
    EXPECT_EQ(server.accounts().front().mails.size(), 4u);
    // The last form carried one character as three percent-encoded bytes. It has to be stored
    // decoded, as those same three bytes.
    EXPECT_EQ(server.accounts().front().mails.back().issue, "\xE5\x95\x8F");
}

}  // namespace

TEST_F(LocalGameServerTest, GiftsAreCollectedAsListedAndInvitationsPayOncePerNameUpTo50ADay) {
    options.contentRoot = CASINO_RESOURCE_ROOT;
    LocalGameServer server(options);
    ASSERT_TRUE(server.start());
    const std::string a = "platform=2&auth=" + newGuest(server);
    post(server, "member/gift", a + "&page=1");
    ASSERT_EQ(server.control("reward_gifts", ""), "");
    rapidjson::Document page = post(server, "member/gift", a + "&page=1&perpage=50");
    ASSERT_EQ(page["giftData"].MemberCount(), 5u);
    // Gifts are keyed by their place in the page. The reference stays good because page is not
    // filled again; later listings go into temporaries.
    const rapidjson::Value& spins = page["giftData"]["2"];
    EXPECT_EQ(spins["awardType"].GetInt(), 2);
    EXPECT_EQ(spins["slotID"].GetInt(), 5);
    EXPECT_EQ(page["giftData"]["3"]["rankID"].GetInt(), 1);
    EXPECT_EQ(page["giftData"]["3"]["ranking"].GetInt(), 2);
    EXPECT_NE(page["giftData"]["4"]["rewardStringID"].GetInt(), 0);

    // An empty list is an error even with onekey=1, so that flag does not mean "take whatever
    // there is".
    EXPECT_NE(post(server, "member/collect_gift", a + "&onekey=1&uniqueID=[]")["ERR_CODE"].GetInt(), 1);
    // The id to collect is taken from the listing, because place "2" in the page is not the gift's
    // uniqueID.
    const int spinsId = spins["uniqueID"].GetInt();
    const uint64_t coins = server.accounts()[0].coin;
    ASSERT_EQ(post(server, "member/collect_gift", a + "&onekey=1&uniqueID=[" + std::to_string(spinsId) + "]")["ERR_CODE"]
                  .GetInt(),
              1);
    EXPECT_EQ(server.accounts()[0].coin, coins) << "free spins are owed, not paid";
    // Five gifts less the one named. The other four stay although onekey was 1.
    EXPECT_EQ(post(server, "member/gift", a + "&page=1&perpage=50")["giftData"].MemberCount(), 4u) << "only the listed";

    auto invite = [&](const std::string& names) {
        return post(server, "friends/fbinvite", a + "&inviteNames=" + formValue(names));
    };
    const uint64_t before = server.accounts()[0].coin;
    // The first name has escaped quotes, so the list must be read as JSON; cutting it at quotes
    // would split that name. Two of the three names are new and pay 1000 each.
    rapidjson::Document reply = invite(R"(["Bo \"Bear\" Chen","Ann Lee","Cy"])");
    ASSERT_EQ(reply["ERR_CODE"].GetInt(), 1);
    EXPECT_EQ(reply["successInvite"].GetInt(), 2) << "Ann Lee was invited before";
    EXPECT_EQ(server.accounts()[0].coin, before + 2000);
    EXPECT_NE(invite(R"(["Cy"])")["ERR_CODE"].GetInt(), 1) << "nobody new";
    std::string many = "[";
    // Builds ["F0","F1",...,"F59"], with a comma before each name but the first.
    for (int i = 0; i < 60; ++i) {
        many += (i ? ",\"F" : "\"F") + std::to_string(i) + "\"";
    }
    reply = invite(many + "]");
    ASSERT_EQ(reply["ERR_CODE"].GetInt(), 1);
    // Two names already counted today, so 48 of the 60 new ones fill the day's 50. The total still
    // takes all 60 and reaches 62, while the coins stop at 50 times 1000.
    EXPECT_EQ(reply["dailyInvite"].GetInt(), 50);
    EXPECT_EQ(reply["totalInvite"].GetInt(), 62);
    EXPECT_EQ(server.accounts()[0].coin, before + 50000);
    EXPECT_NE(invite("Ann")["ERR_CODE"].GetInt(), 1) << "not a list";
}
namespace {

TEST_F(LocalGameServerTest, BigWinsAreToldNewestFirstTenAtMostAndTheClockCanBeShifted) {
    LocalGameServer server(options);
    ASSERT_TRUE(server.start());
    const std::string form = "platform=2&auth=" + newGuest(server);
    // A missing win and one that is not a number get the same message, which names the two values
    // expected.
    EXPECT_EQ(server.control("win_notice", "5"), "expected MACHINE WIN");
    EXPECT_EQ(server.control("win_notice", "5 x"), "expected MACHINE WIN");
    // Twelve notices with wins from 1000 to 12000, two more than the reply holds, so the oldest
    // two have to drop out.
    for (int n = 1; n <= 12; ++n) {
        ASSERT_EQ(server.control("win_notice", "5 " + std::to_string(n * 1000)), "");
    }
    rapidjson::Document reply = post(server, "lobby/win_notice", form);
    ASSERT_EQ(reply["ERR_CODE"].GetInt(), 1);
    const rapidjson::Value& notice = reply["notice"];
    ASSERT_EQ(notice.MemberCount(), 10u);
    EXPECT_EQ(notice["0"]["win"].GetUint64(), 12000u) << "the newest first";
    // Place 9 is the tenth newest: 12000 less nine steps of 1000 is 3000, and 1000 and 2000 are
    // gone.
    EXPECT_EQ(notice["9"]["win"].GetUint64(), 3000u);
    EXPECT_EQ(notice["0"]["slotMachineID"].GetInt(), 5);
    // Wins of one second keep apart: the game keys them by their time.
    EXPECT_NE(notice["0"]["sec"].GetInt(), notice["1"]["sec"].GetInt());

    // Read from the server, not from this machine's clock, so both hours are given in the same
    // time zone.
    const int hourNow = post(server, "sync/time", form)["hour"].GetInt();
    // The offset is in seconds, so 3600 moves the hour by one. The modulo below covers the step
    // from 23 to 0.
    ASSERT_EQ(server.control("clock_offset", "3600"), "");
    const int hourAhead = post(server, "sync/time", form)["hour"].GetInt();
    // An hour ahead (or two, when the real hour turned in between).
    EXPECT_TRUE(hourAhead == (hourNow + 1) % 24 || hourAhead == (hourNow + 2) % 24) << hourNow << " " << hourAhead;
    EXPECT_NE(server.control("clock_offset", "many"), "");
}

}  // namespace
