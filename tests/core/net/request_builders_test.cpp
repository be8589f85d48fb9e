/*
 * Checks what each request builder puts into the queue, how the handler table maps tags to URLs
 * and reply handlers, and how form values are encoded. A table of cases pairs every build call
 * with its expected path, body, tag and flags, and one loop runs them all against the same queue,
 * clearing it before each row. The queue is only inspected and no frames are stepped, so the
 * requests stay where they can be read. The encoding test at the end needs no engine, because it
 * calls plain string functions.
 */
#include "core/net/request_builders.h"

#include "core/net/form_encoding.h"
#include "tests/core/net/net_test_support.h"

using namespace nettest;

namespace {

// One row of the builder table. A new builder needs a row here to be covered, and its name is what
// a failure shows through SCOPED_TRACE.
struct BuilderCase {
    const char* name;
    std::function<void()> build;
    EMessageTag tag;
    // Relative to the API base; url() puts kBase in front before the comparison.
    const char* path;
    // Compared byte for byte, so the order of the fields and the exact percent-encoding are part
    // of the expectation.
    std::string body;
    // The queue's wait mark after the builds. The rows share one queue, so a false row right after
    // a true one, such as spin after slot select, also shows that the mark does not carry over.
    bool wait;
    // True when a second identical call must not add a request: two builds then leave one in the
    // queue, otherwise two.
    bool dedupe;
};

// Body of a call made with the player's own token. P() is just platform and auth, and
// P("&gameid=3") adds a field, so the argument has to begin with an ampersand. Rows that write
// their body out either pass a credential of their own, such as auth=lobby for slot select, or
// send none, such as server time.
std::string P(const std::string& rest = "") { return withToken() + rest; }

// The table is returned by value and its lambdas run only after this function has ended. That is
// why the purchase and order rows capture their structs by copy: a reference to these locals would
// dangle by then.
std::vector<BuilderCase> builderCases() {
    GooglePurchaseRequestData purchase;
    purchase.payment = 1;
    purchase.productID = "coins_1";
    purchase.currency = "TWD";
    purchase.price = "30.00";
    // Characters that would change meaning in a form. The plus, slash and equals sign must arrive
    // as %2B%2F%3D, because a bare plus would be decoded as a space.
    purchase.signature = "sig+/=";
    // The ampersand inside the JSON would start a new field if it were sent bare, so the body
    // below expects it as %26.
    purchase.purchaseJson = "{\"a\":\"b&c\"}";
    // Shared by the first purchase and the repeated delivery: both post the same body to the same
    // path and differ only in their tag.
    const std::string purchaseBody =
        P("&payment=1&product_id=coins_1&currency=TWD&price=30.00&original_json=%7B%22a%22%3A%22b%26c%22%7D"
          "&signature=sig%2B%2F%3D");
    OrderRequestData order;
    // The four numbers are all different, so two fields swapped in the builder would change the
    // body and fail the comparison.
    order.payment = 1;
    order.productType = 2;
    order.tableID = 3;
    order.popBannerID = 4;
    // The space must become %20 and not a plus, as the order row's coins%201 shows.
    order.productID = "coins 1";
    order.currency = "TWD";
    // A number here, printed as 30, while the purchase above carries its price as text and sends
    // 30.00 unchanged.
    order.price = 30;

    return {
        {"guest login", [] { RequestGuestLogin(2, "guest&1"); }, EMSGTAG_GUEST_LOGIN, "login/guest",
         "platform=2&auth=guest%261", false, false},
        {"facebook login", [] { RequestFacebookLogin("fb+tok", 2); }, EMSGTAG_FACEBOOK_LOGIN,
         "login/facebook", "token=fb%2Btok&platform=2", false, false},
        {"google mail check", [] { RequestCheckGoogleMailBind("a+b@mail.com", "g1"); },
         EMSGTAG_CHECK_GOOGLE_MAIL_BIND, "login/checkGmail",
         "platform=2&googleMail=a%2Bb%40mail.com&check_auth=g1", false, false},
        {"google mail binding", [] { RequestGuestBindingGoogleMail("a@b.c", "g1"); },
         EMSGTAG_GUEST_BINDING_GOOGLE_MAIL, "login/binding_gmail", "platform=2&googleMail=a%40b.c&auth=g1",
         false, false},
        {"guest connects facebook", [] { RequestGuestConnectFacebook("fbt", "g1"); },
         EMSGTAG_GUEST_CONNECT_FACEBOOK, "login/binding_fb", "platform=2&token=fbt&auth=g1", false, false},
        {"new guest", [] { RequestNewGuest("r1", "1700000000", "abc"); }, EMSGTAG_NEW_GUEST, "login/newguest",
         "platform=2&rand=r1&time=1700000000&hash=abc", false, false},
        {"tutorial done", [] { RequestTutorialDone(); }, EMSGTAG_TUTORIAL_DONE, "login/tutorial", P(), false,
         false},
        {"slot select", [] { RequestSlotSelect("lobby", 5); }, EMSGTAG_SLOT_SELECT, "slot/select",
         "platform=2&auth=lobby&slotID=5", true, true},
        {"spin", [] { RequestSlotSpin(500, 25); }, EMSGTAG_SLOT_SPIN, "slot/spin", P("&bet=500&lineCount=25"),
         false, false},
        {"fever spin", [] { RequestSlotFeverGameSpin(3); }, EMSGTAG_SLOT_FEVER_GAME_SPIN, "slot/fevergame",
         P("&gameid=3"), false, false},
        {"dragon spin", [] { RequestSlotDragonGameSpin(4); }, EMSGTAG_SLOT_DRAGON_GAME_SPIN,
         "slot/dragongame", P("&gameid=4"), false, false},
        {"player sync", [] { RequestSyncPlayerData(); }, EMSGTAG_SYNC_PLAYER_DATA, "sync/player", P(), false,
         true},
        {"first player sync", [] { RequestFirstSyncPlayerData(); }, EMSGTAG_FIRST_SYNC_PLAYER_DATA,
         "sync/player", P(), false, false},
        {"server time", [] { RequestSyncServerTime(); }, EMSGTAG_SYNC_SERVER_TIME, "sync/time", "platform=2",
         false, true},
        {"machine states",
         [] {
             // The ids become a JSON array first and are percent-encoded after that: [1,5,16]
             // turns into %5B1%2C5%2C16%5D. The next row shows that an empty list still sends the
             // field, as [] encoded, and does not leave it out.
             RequestSyncSlotMachineState({1, 5, 16});
         },
         EMSGTAG_SYNC_SLOT_MACHINE_STATE, "sync/machine", P("&sync_slotID=%5B1%2C5%2C16%5D"), false, false},
        {"machine states of none", [] { RequestSyncSlotMachineState({}); }, EMSGTAG_SYNC_SLOT_MACHINE_STATE,
         "sync/machine", P("&sync_slotID=%5B%5D"), false, false},
        {"flags", [] { RequestSyncGameFlag(); }, EMSGTAG_SYNC_GAME_FLAG, "sync/flag", P(), false, true},
        {"counters", [] { RequestSyncGameCounter(); }, EMSGTAG_SYNC_GAME_COUNTER, "sync/counter", P(), false,
         true},
        {"timers", [] { RequestSyncGameTimer(); }, EMSGTAG_SYNC_GAME_TIMER, "sync/timer", P(), false, true},
        {"light chase", [] { RequestMaTsaiSpin(7); }, EMSGTAG_MATSAI_SPIN, "slot/matsaigame", P("&gameid=7"),
         false, false},
#ifdef CASINO_DEVELOPER_TOOLS
        {"reel assignment",
         [] {
             // The lists become nested objects whose keys count from 1, not from 0. The first list
             // {3, 5} is sent as "1":{"1":3,"2":5} and the second as "2":{"1":4,"2":4}, before the
             // whole text is percent-encoded.
             RequestCheatCodes(100, 9, {{3, 5}, {4, 4}});
         },
         EMSGTAG_CHEAT_CODES, "slot/assign",
         P("&bet=100&lineCount=9&reels=" + formValue("{\"1\":{\"1\":3,\"2\":5},\"2\":{\"1\":4,\"2\":4}}")),
         false, false},
#endif
        {"friend page", [] { RequestFriendData(2, 50); }, EMSGTAG_FRIEND_DATA, "friends",
         P("&page=2&perpage=50"), false, false},
        {"send coins",
         [] {
             RequestSendFriendCoin({7, 8});
         },
         EMSGTAG_SEND_FRIEND_COIN, "friends/sendcoin", P("&playerID=%5B7%2C8%5D"), true, false},
        {"search", [] { RequestSearchFriend(123); }, EMSGTAG_SEARCH_FRIEND, "friends/search",
         P("&searchID=123"), true, false},
        {"add friend", [] { RequestAddFriend(9); }, EMSGTAG_ADD_FRIEND, "friends/sendrequest",
         P("&playerID=9"), false, false},
        {"delete friend", [] { RequestDeleteFriend(9); }, EMSGTAG_DELETE_FRIEND, "friends/delete",
         P("&playerID=9"), true, false},
        // A quote in a name stays inside its JSON string.
        {"facebook invitations",
         [] {
             // Two encodings are applied, in this order: each name is escaped and quoted as a JSON
             // string, then the finished list is percent-encoded as one form value.
             RequestInviteFBFriend({"Ann", "Bo \"B\""});
         },
         EMSGTAG_INVITE_FB_FRIEND, "friends/fbinvite",
         P("&inviteNames=" + formValue("[\"Ann\",\"Bo \\\"B\\\"\"]")), true, false},
        {"invited names", [] { RequestInviteFBFriendData(); }, EMSGTAG_INVITE_FB_FRIEND_DATA,
         "friends/getfbinvite", P(), false, false},
        {"request page", [] { RequestFriendRequestData(1, 50); }, EMSGTAG_FRIEND_REQUEST_DATA,
         "friends/getrequest", P("&page=1&perpage=50"), false, false},
        {"reject", [] { RequestRejectFriendRequest(11); }, EMSGTAG_REJECT_FRIEND_REQUEST, "friends/reject",
         P("&rejectID=11"), false, false},
        {"accept", [] { RequestAcceptFriendRequest(12); }, EMSGTAG_ACCEPT_FRIEND_REQUEST, "friends/accept",
         P("&acceptID=12"), false, false},
        {"recommendations", [] { RequestRecommendFriendData(1, 50); }, EMSGTAG_RECOMMEND_FRIEND_DATA,
         "friends/get_recommend", P(), false, false},
        {"new recommendations", [] { RequestRefreshRecommendFriendData(); },
         EMSGTAG_REFRESH_RECOMMEND_FRIEND_DATA, "friends/refresh_recommend", P(), true, false},
        {"add recommendation", [] { RequestAddRecommendFriend(13); }, EMSGTAG_ADD_RECOMMEND_FRIEND,
         "friends/add_recommend", P("&playerID=13"), true, false},
        {"pick", [] { RequestPokeResult(1, 6); }, EMSGTAG_POKE_RESULT, "slot/pokegame",
         P("&poke_order=1&gameid=6"), false, false},
        {"gift page", [] { RequestGiftData(1, 50); }, EMSGTAG_GIFT_DATA, "member/gift",
         P("&page=1&perpage=50"), false, false},
        {"collect gifts",
         [] {
             // The flag is sent as a number, so true becomes onekey=1, followed by the gift ids as
             // an encoded array.
             RequestCollectGift({21, 22}, true);
         },
         EMSGTAG_COLLECT_GIFT, "member/collect_gift", P("&onekey=1&uniqueID=%5B21%2C22%5D"), true, false},
        {"my invite code", [] { RequestMyInviteCode(); }, EMSGTAG_MY_INVITE_CODE, "member/myinvite", P(),
         false, false},
        {"enter invite code", [] { RequestInputInviteCode("AB&C"); }, EMSGTAG_INPUT_INVITE_CODE,
         "member/add_invite", P("&inviteCode=AB%26C"), false, false},
        {"profile", [] { RequestQueryProfile("42"); }, EMSGTAG_QUERY_PROFILE, "member/profile", P("&id=42"),
         true, false},
        {"expression", [] { RequestUpdateProfileExpress("hi there"); }, EMSGTAG_UPDATE_PROFILE_EXPRESS,
         "member/express", P("&express=hi%20there"), false, false},
        {"big wins", [] { RequestJackpotNotice(); }, EMSGTAG_JACKPOT_NOTICE, "lobby/win_notice", P(), false,
         true},
        {"lobby bonus", [] { RequestLobbyBonus(); }, EMSGTAG_LOBBY_BONUS, "lobby/bonus", P(), false, false},
        {"promotion code", [] { RequestPromoCode("X=1"); }, EMSGTAG_PROMO_CODE, "iapshop/serial",
         P("&serialNumber=X%3D1"), true, false},
        {"app version", [] { RequestVersion(); }, EMSGTAG_VERSION, "sync/version", "platform=2", true, false},
        {"resource version", [] { RequestResourceVersion(); }, EMSGTAG_RESOURCE_VERSION, "sync/version",
         "platform=2", true, false},
        {"click event", [] { RequestClickEvent(5); }, EMSGTAG_CLICK_EVENT, "event/receive", P("&clickID=5"),
         true, false},
        {"shop products", [] { RequestGetIAPProducts(); }, EMSGTAG_GET_IAP_PRODUCTS, "iapshop/products", P(),
         true, false},
        {"offer products", [] { RequestGetPopBannerProducts(); }, EMSGTAG_GET_POP_BANNER_PRODUCTS,
         "iapshop/popbanner_pro", P(), true, false},
        {"order", [order] { RequestGetOrder(order); }, EMSGTAG_GET_ORDER, "iapshop/order",
         P("&payment=1&product_type=2&table_id=3&popbanner_id=4&product_id=coins%201&currency=TWD&price=30"),
         true, false},
        {"purchase", [purchase] { RequestGooglePurchase(purchase); }, EMSGTAG_GOOGLE_PURCHASE,
         "iapshop/googleplay", purchaseBody, true, false},
        {"purchase delivered again", [purchase] { RequestGooglePurchaseResend(purchase); },
         EMSGTAG_GOOGLE_PURCHASE_RESEND, "iapshop/googleplay", purchaseBody, true, false},
        {"mail box", [] { RequestFeedbackData(); }, EMSGTAG_FEEDBACK_DATA, "feedback/data", P(), true, false},
        // Typed text cannot add fields.
        {"support mail", [] { RequestSendFeedbackMail(2, "a&b=c&auth=x"); }, EMSGTAG_SEND_FEEDBACK_MAIL,
         "feedback/send", P("&type=2&issue=a%26b%3Dc%26auth%3Dx"), true, false},
        {"mail read", [] { RequestPlayerReadMail(8); }, EMSGTAG_PLAYER_READ_MAIL, "feedback/read",
         P("&fid=8"), true, false},
        {"rank rewards", [] { RequestGetRankReward(); }, EMSGTAG_GET_RANK_REWARD, "leaders/ranking_reward",
         P(), false, false},
        {"leader board", [] { RequestGetLeadersRank(3, 2); }, EMSGTAG_GET_LEADERS_RANK, "leaders/get_ranking",
         P("&rankType=3&timeType=2"), false, false},
        {"reward table", [] { RequestGetLeadersTable(); }, EMSGTAG_GET_LEADERS_TABLE, "leaders/get_leader",
         P(), false, false},
        {"purchase notices", [] { RequestPurchaseNotice(); }, EMSGTAG_PURCHASE_NOTICE, "thirdparty/list", P(),
         false, false},
        {"notices read", [] { RequestReadPurchaseNotice({31}); }, EMSGTAG_READ_PURCHASE_NOTICE,
         "thirdparty/read", P("&uniqueID=%5B31%5D"), true, false},
        {"bag", [] { RequestBagData(); }, EMSGTAG_BAG_DATA, "item/bagList", P(), false, false},
        {"use item", [] { RequestUseItem(77); }, EMSGTAG_USE_ITEM, "item/use", P("&miid=77"), false, false},
    };
}

class RequestBuildersTest : public NetTest {};

// Each builder twice into a queue whose head never returns: URL, body, tag text and the two flags.
TEST_F(RequestBuildersTest, EveryCallHasItsUrlBodyTagAndFlags) {
    for (const BuilderCase& c : builderCases()) {
        SCOPED_TRACE(c.name);
        // Without this, front() below would still return the request of an earlier row.
        queue->clearRequest();
        c.build();
        c.build();
        // front() on an empty list is undefined, so the test has to stop here when a builder
        // queued nothing.
        ASSERT_FALSE(queue->getRequests().empty());
        const engine::network::HttpRequest* request = queue->getRequests().front();
        EXPECT_EQ(std::string(request->getUrl()), url(c.path));
        EXPECT_EQ(request->getRequestType(), engine::network::HttpRequest::Type::POST);
        // Built from pointer and size, so the comparison covers exactly the bytes to be sent and
        // needs no closing zero.
        EXPECT_EQ(std::string(request->getRequestData(), request->getRequestDataSize()), c.body);
        EXPECT_EQ(std::string(request->getTag()), std::to_string(c.tag));
        // No builder adds headers of its own; libcurl labels a posted body as a URL-encoded form
        // by default.
        EXPECT_TRUE(request->getHeaders().empty());
        EXPECT_EQ(queue->isWaitMarked(), c.wait);
        // This is why build() ran twice. The first request is still waiting when the second call
        // comes, so a merging call such as player sync stays at one, while two spins are two
        // separate bets and both remain.
        EXPECT_EQ(queue->getRequestCount(), c.dedupe ? 1u : 2u);
    }
}

TEST_F(RequestBuildersTest, EveryTagHasOneEntryAndSharedPathsKeepTheirOwnHandlers) {
    // Tags run from 1 up to and including kMessageTagCount without gaps, so a tag added to the
    // enum without a table entry fails here.
    for (int tag = 1; tag <= kMessageTagCount; ++tag) {
        const MessageHandler* entry = queue->getHandler(static_cast<EMessageTag>(tag));
#ifndef CASINO_DEVELOPER_TOOLS
        // Without the developer tools the reel assignment is no call at all.
        if (tag == EMSGTAG_CHEAT_CODES) {
            EXPECT_EQ(entry, nullptr);
            // With no table entry there is no request to build either, so callers get null for
            // this tag.
            EXPECT_EQ(queue->getHttpRequestByTag(EMSGTAG_CHEAT_CODES), nullptr);
            continue;
        }
#endif
        ASSERT_NE(entry, nullptr) << tag;
        // Catches an entry filed under the wrong tag, which would send a reply to another call's
        // handler.
        EXPECT_EQ(entry->tag, tag);
        EXPECT_NE(entry->handler, nullptr) << tag;
        // The entry holds the full URL, made from the base set in SetUp and its own path.
        EXPECT_EQ(entry->url, url(entry->path)) << tag;
    }
    EXPECT_EQ(queue->getHandler(EMSGTAG_NONE), nullptr);
    EXPECT_EQ(queue->getHttpRequestByTag(EMSGTAG_NONE), nullptr);
    // One path, two calls.
    for (auto pair : {std::make_pair(EMSGTAG_SYNC_PLAYER_DATA, EMSGTAG_FIRST_SYNC_PLAYER_DATA),
                      std::make_pair(EMSGTAG_VERSION, EMSGTAG_RESOURCE_VERSION),
                      std::make_pair(EMSGTAG_GOOGLE_PURCHASE, EMSGTAG_GOOGLE_PURCHASE_RESEND)}) {
        // The URL cannot tell the two calls of a pair apart, so their replies have to be matched
        // to a handler by tag.
        EXPECT_EQ(queue->getHandler(pair.first)->url, queue->getHandler(pair.second)->url);
        EXPECT_NE(queue->getHandler(pair.first)->handler, queue->getHandler(pair.second)->handler);
    }
    // And the three spins, one handler.
    EXPECT_EQ(queue->getHandler(EMSGTAG_SLOT_SPIN)->handler,
              queue->getHandler(EMSGTAG_SLOT_FEVER_GAME_SPIN)->handler);
    EXPECT_EQ(queue->getHandler(EMSGTAG_SLOT_SPIN)->handler,
              queue->getHandler(EMSGTAG_SLOT_DRAGON_GAME_SPIN)->handler);
}

TEST(FormEncodingTest, ValuesAndListsAndReports) {
    // Letters, digits and these four signs are the unreserved characters of a URL and pass through
    // unchanged.
    EXPECT_EQ(formValue("AZaz09-._~"), "AZaz09-._~");
    EXPECT_EQ(formValue(" &=+/%?#\"\n"), "%20%26%3D%2B%2F%25%3F%23%22%0A");
    // Encoding works on bytes, not characters: one Chinese character is three UTF-8 bytes and
    // gives three escapes. These bytes are negative where char is signed, so they must be treated
    // as unsigned to give two hex digits each.
    EXPECT_EQ(formValue("\xE4\xB8\xAD"), "%E4%B8%AD");
    EXPECT_EQ(jsonEscape("a\"b\\c\n\x01"), "a\\\"b\\\\c\\n\\u0001");
    EXPECT_EQ(numberList({}), "[]");
    // The list helpers return plain JSON; the percent-encoding seen in the request bodies is a
    // separate step on top.
    EXPECT_EQ(numberList({1, 5, 16}), "[1,5,16]");
    EXPECT_EQ(quotedList({"a", "\"b\""}), "[\"a\",\"\\\"b\\\"\"]");

    struct Case {
        const char* body;
        const char* without;
    };
    // Fields are dropped by their whole name, so authority stays although it begins with auth. The
    // separators must also close up: dropping the first field of token=t&platform=2 leaves
    // platform=2 without a leading ampersand, and dropping the last ones leaves none behind.
    // Besides auth, token and check_auth, the purchase receipt and its signature are removed,
    // while payment and product_id stay.
    const Case cases[] = {
        {"platform=2&auth=abc&bet=5", "platform=2&bet=5"},
        {"token=t&platform=2", "platform=2"},
        {"platform=2&googleMail=a&check_auth=g", "platform=2&googleMail=a"},
        {"platform=2&token=f&auth=g", "platform=2"},
        {"platform=2&auth=a&payment=1&product_id=p&original_json=%7B%7D&signature=s%2B", "platform=2&payment=1&product_id=p"},
        {"platform=2", "platform=2"},
        {"authority=1&x=2", "authority=1&x=2"},
        {"", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(withoutCredentialFields(c.body), c.without) << c.body;
    }
}

}  // namespace
