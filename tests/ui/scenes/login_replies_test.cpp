// The reply handlers of the login, synchronisation and machine calls, fed JSON bodies directly.
#include <functional>

#include "core/net/response_handlers.h"
#include "ui/scenes/login_replies.h"
#include "engine/network/http_response.h"
#include "tests/ui/scenes/scene_test_support.h"

using namespace scenetest;
using engine::network::HttpRequest;
using engine::network::HttpResponse;
using engine::testing::advanceSeconds;

namespace {

using Handler = void (*)(engine::network::HttpClient*, HttpResponse*);

// Hands the body to the handler as the queue would: a status-200 reply of a request of the tag.
void deliver(Handler handler, const std::string& body, int tag, const std::string& requestBody = "") {
    // The RefPtr holds a reference of its own, so release() gives back the one that new left.
    // After that the two pointers alone keep the request and the response alive, and both go away
    // when the handler has returned.
    engine::RefPtr<HttpRequest> request(new HttpRequest());
    request->release();
    request->setTag(std::to_string(tag));
    // The request's own form matters to a handler that sends the same request again, as the spin
    // handler does on ERR_CODE 1503. The other tests leave it empty.
    request->setRequestData(requestBody.data(), requestBody.size());
    engine::RefPtr<HttpResponse> response(new HttpResponse(request.get()));
    response->release();
    // The transport always succeeds here, with status 200 and the succeed flag set, so a refusal
    // in these tests is carried by the body's ERR_CODE alone.
    response->setResponseCode(200);
    response->setSucceed(true);
    response->setResponseData(body.data(), body.size());
    // The client pointer is null, so a handler tested this way has to work from the response
    // alone.
    handler(nullptr, response.get());
}

// Base fixture for the reply handlers. A handler gets no scene as an argument and has to look the
// login scene up itself, which is why one must hang in the running scene before deliver() is
// called.
class LoginRepliesTest : public SceneTest {
protected:
    void SetUp() override {
        // The base set-up has to come first, because scene() is used right after it to attach the
        // login scene.
        SceneTest::SetUp();
        // The running scene holds a login scene, which the handlers find under tag 10000.
        login = LoginScene::create();
        scene()->addChild(login, 0, LoginScene::kTag);
    }
    static Player* player() { return Player::getInstance(); }
    // Reads a text from the account data. A key that was never saved gives an empty string, and
    // the new-guest test relies on that to show that nothing was stored.
    static std::string stored(const char* key) {
        std::string value;
        player()->loadAccountData(key, value);
        return value;
    }
    // Sums up the message window in one string so that a case can state its expectation as a
    // literal: "title/text01" when it is open, such as "str1/str12", and an empty string when the
    // window does not exist or is closed.
    static std::string messageWindow() {
        UIBasicUnit* window = ui()->findUnit(EUITAG_MESSAGE_WINDOW);
        if (window == nullptr || !window->isOpen()) {
            return std::string();
        }
        auto text = [window](const char* name) {
            // A widget that is missing or is not a Text makes the cast null and reads as "?", so a
            // broken layout fails the comparison and does not crash the test.
            auto* t = dynamic_cast<engine::ui::Text*>(
                engine::ui::Helper::seekWidgetByName(window->getMainNode(), name));
            return t != nullptr ? t->getString() : std::string("?");
        };
        return text("title") + "/" + text("text01");
    }

    // Not owned here: the running scene holds the login scene as its child.
    LoginScene* login = nullptr;
};

// ---- identity and progression ----

struct PlayerCase {
    const char* name;
    Handler handler;
    int tag;
    const char* body;
    const char* id;
    const char* playerName;
    int level;
    uint64_t coin;
    uint64_t exp;
    int vip;
    uint32_t vipPoint;
    const char* inviteCode;
    std::function<void(LoginScene*)> then;
};

class PlayerRepliesTest : public LoginRepliesTest, public ::testing::WithParamInterface<PlayerCase> {};

TEST_P(PlayerRepliesTest, FillThePlayerModelThenMoveTheLogin) {
    const PlayerCase& c = GetParam();
    // Both values are seeded so that a handler that leaves them alone can be told from one that
    // writes them. The sync cases must still show "old-id" and "old-code", while the sparse login
    // must replace "old-code" with an empty string.
    player()->setID("old-id");
    player()->setInviteCode("old-code");
    deliver(c.handler, c.body, c.tag);
    EXPECT_EQ(player()->getID(), c.id);
    EXPECT_EQ(player()->getName(), c.playerName);
    EXPECT_EQ(player()->getLevel(), c.level);
    EXPECT_EQ(player()->getCoin(), c.coin);
    EXPECT_EQ(player()->getExp(), c.exp);
    EXPECT_EQ(player()->getVipLv(), c.vip);
    EXPECT_EQ(player()->getVipPoint(), c.vipPoint);
    EXPECT_EQ(player()->getInviteCode(), c.inviteCode);
    c.then(login);
}

// The 5000000000 coins do not fit in 32 bits, where they would wrap to 705032704, so this body
// also checks that coins are read as a 64-bit number.
constexpr char kFullLogin[] =
    R"({"ERR_CODE":1,"ID":777,"NAME":"Ann","LEVEL":12,"COIN":5000000000,"EXP":42,"VIP":3,"VIP_POINT":90,)"
    R"("invite_code":"INV1","auth":"tok-1"})";
// The negative balance must end as 0. Converted straight to the unsigned coin type, -20 would
// become an enormous amount. The invite code is absent on purpose and must read as empty.
constexpr char kSparseLogin[] = R"({"ERR_CODE":1,"ID":5,"NAME":"Bo","LEVEL":2,"COIN":-20,"EXP":1,"VIP":1,)"
                                R"("VIP_POINT":0,"auth":"tok-2"})";
// Carries an ID and an invite code that the sync handlers must ignore: the expected values stay
// "old-id" and "old-code", while name, coins, level, experience and VIP values are taken over.
constexpr char kSync[] = R"({"ERR_CODE":1,"ID":999,"NAME":"Cy","COIN":321,"LEVEL":7,"EXP":88,"VIP":2,)"
                         R"("VIP_POINT":15,"invite_code":"IGNORED"})";

// clang-format off
INSTANTIATE_TEST_SUITE_P(Replies, PlayerRepliesTest, ::testing::Values(
    PlayerCase{"guest_login", &ResponseGuestLogin, 1, kFullLogin, "777", "Ann", 12, 5000000000ULL, 42, 3, 90, "INV1",
               [](LoginScene* login) {
                   EXPECT_EQ(Player::getInstance()->_loginType, 1);
                   EXPECT_EQ(login->getStep(), LOGIN_STEP_LOGIN_END);
               }},
    PlayerCase{"guest_login_without_invite_code_or_coins", &ResponseGuestLogin, 1, kSparseLogin, "5", "Bo", 2, 0, 1,
               1, 0, "", [](LoginScene*) {}},
    PlayerCase{"facebook_login", &ResponseFacebookLogin, 2, kFullLogin, "777", "Ann", 12, 5000000000ULL, 42, 3, 90,
               "INV1",
               [](LoginScene* login) {
                   EXPECT_EQ(Player::getInstance()->_loginType, 2);
                   std::string token;
                   // The Facebook login must also save the reply's "auth" value under the Facebook
                   // key, which is read back here.
                   Player::getInstance()->loadAccountData(AccountKey::FacebookAuth, token);
                   EXPECT_EQ(token, "tok-1");
                   EXPECT_EQ(login->getStep(), LOGIN_STEP_LOGIN_END);
               }},
    PlayerCase{"refused_guest_login", &ResponseGuestLogin, 1, R"({"ERR_CODE":1402,"ID":1,"COIN":9})", "old-id", "",
               0, 0, 0, 0, 0, "old-code",
               [](LoginScene* login) {
                   // The refused body still carries an ID of 1 and 9 coins. The case expects
                   // "old-id" and 0 coins, so a refusal must leave the player untouched, and the
                   // step stays where the scene began.
                   EXPECT_TRUE(login->isLoginButtonsShown()) << "a way forward";
                   EXPECT_EQ(login->getStep(), LOGIN_STEP_CHECK_VERSION);
               }},
    PlayerCase{"sync_player", &ResponseSyncPlayerData, 12, kSync, "old-id", "Cy", 7, 321, 88, 2, 15, "old-code",
               [](LoginScene* login) { EXPECT_EQ(login->getStep(), LOGIN_STEP_CHECK_VERSION); }},
    PlayerCase{"first_sync_player", &ResponseFirstSyncPlayerData, 13, kSync, "old-id", "Cy", 7, 321, 88, 2, 15,
               "old-code",
               [](LoginScene* login) {
                   // The same body as in the plain sync case above, but the first sync moves the
                   // login on to the game and the state to the lobby, whereas the later sync
                   // leaves the step alone.
                   EXPECT_EQ(login->getStep(), LOGIN_STEP_ENTER_GAME);
                   EXPECT_EQ(GameLogic::getInstance()->GetState(), GAME_STATE_LOBBY);
               }}),
    [](const ::testing::TestParamInfo<PlayerCase>& info) { return std::string(info.param.name); });
// clang-format on

TEST_F(LoginRepliesTest, ThePlayerDataReplyRefreshesAnOpenVIPWindow) {
    uitest::TestUnit* vip = defineAndGet(EUITAG_VIP, uitest::popup());
    deliver(&ResponseSyncPlayerData, kSync, 12);
    // Without this check the refresh below could not be tied to the window being open, since the
    // same reply is delivered both times.
    EXPECT_TRUE(uitest::events().empty()) << "closed: not refreshed";
    ASSERT_TRUE(vip->openUI());
    deliver(&ResponseSyncPlayerData, kSync, 12);
    // Only the last event is compared, so whatever opening the window logged before it does not
    // matter.
    EXPECT_EQ(uitest::events().back(), "refresh 503");
}

// ---- the login scene's replies ----

TEST_F(LoginRepliesTest, TheServerTimeReplacesTheClockWholeAndMovesToTheLoginChoice) {
    login->setStep(LOGIN_STEP_SERVER_TIME);
    // The reply has no weekday. Finding 0 afterwards, and not this 5, shows that the whole clock
    // value is replaced and not just the six members the body names.
    player()->_gameTime.weekday = 5;
    deliver(&ResponseSyncServerTime,
            R"({"ERR_CODE":1,"year":2024,"mon":2,"day":29,"hour":23,"min":59,"sec":58})", 14);
    const GlobalTime& clock = player()->_gameTime;
    EXPECT_EQ(clock.year, 2024);
    EXPECT_EQ(clock.month, 2);
    EXPECT_EQ(clock.day, 29);
    EXPECT_EQ(clock.hour, 23);
    EXPECT_EQ(clock.minute, 59);
    EXPECT_FLOAT_EQ(clock.second, 58.0f);
    EXPECT_EQ(clock.weekday, 0);
    EXPECT_EQ(login->getStep(), LOGIN_STEP_CHOOSE_LOGIN);
}

struct MailCase {
    const char* name;
    const char* body;
    const char* storedAfter;
};

class MailBindReplyTest : public LoginRepliesTest, public ::testing::WithParamInterface<MailCase> {};

// The guest token changes only in the "bound" case. An empty "auth" and an error body without any
// "auth" both leave "guest-0" in place, and in all three cases the login goes on to the server
// time.
TEST_P(MailBindReplyTest, HandsItsMembersToTheScene) {
    player()->saveAccountData(AccountKey::GuestAuth, "guest-0");
    login->setStep(LOGIN_STEP_CHECK_MAIL);
    deliver(&ResponseCheckGoogleMailBind, GetParam().body, 3);
    EXPECT_EQ(stored(AccountKey::GuestAuth), GetParam().storedAfter);
    EXPECT_EQ(login->getStep(), LOGIN_STEP_SERVER_TIME);
}

INSTANTIATE_TEST_SUITE_P(
    Replies, MailBindReplyTest,
    ::testing::Values(
        MailCase{"bound", R"({"ERR_CODE":1,"googleMailStatus":1,"auth":"guest-b","googleMail":"m@x.test"})",
                 "guest-b"},
        MailCase{"unbound", R"({"ERR_CODE":1,"googleMailStatus":0,"auth":"","googleMail":""})", "guest-0"},
        MailCase{"error", R"({"ERR_CODE":1401})", "guest-0"}),
    [](const ::testing::TestParamInfo<MailCase>& info) { return std::string(info.param.name); });

TEST_F(LoginRepliesTest, ANewGuestIsStoredOnlyWhenTheServerAcceptedIt) {
    login->setLoginStepType(LOGIN_TYPE_SHOW_BUTTONS);
    // The refused body carries a token on purpose, to show that the error code decides and not the
    // presence of "auth". Nothing is saved, no login request (tag 1) is queued and the buttons
    // stay up.
    deliver(&ResponseNewGuest, R"({"ERR_CODE":1402,"auth":"not-given"})", 6);
    EXPECT_EQ(stored(AccountKey::GuestAuth), "");
    EXPECT_TRUE(login->isLoginButtonsShown());
    EXPECT_EQ(queuedCount(1), 0u);

    deliver(&ResponseNewGuest, R"({"ERR_CODE":1,"auth":"new-guest"})", 6);
    EXPECT_EQ(stored(AccountKey::GuestAuth), "new-guest");
    // The accepted token is not only saved but used at once: the login request that follows must
    // carry it.
    EXPECT_EQ(queuedForm(1).at("auth"), "new-guest");
}

struct ConnectCase {
    const char* name;
    const char* body;
    E_GameState state;
    const char* window;
};

class ConnectFacebookReplyTest : public LoginRepliesTest,
                                 public ::testing::WithParamInterface<ConnectCase> {};

TEST_P(ConnectFacebookReplyTest, RestartsOrOffersTheRestartDialog) {
    // Starting from the lobby gives the refused cases a known state to remain in, so a restart
    // shows up as a change of state.
    enterLobby();
    deliver(&ResponseGuestConnectFacebook, GetParam().body, 5);
    EXPECT_EQ(GameLogic::getInstance()->GetState(), GetParam().state);
    EXPECT_EQ(messageWindow(), GetParam().window);
}

// Codes 1 and 1408 both restart the scene without a window. Codes 1400 and 1999 stay in the lobby
// and open the dialog under the same title, str1, but with different texts, str12 and str11.
INSTANTIATE_TEST_SUITE_P(
    Codes, ConnectFacebookReplyTest,
    ::testing::Values(ConnectCase{"connected", R"({"ERR_CODE":1,"auth":"fa"})", GAME_STATE_RESTART_SCENE, ""},
                      ConnectCase{"facebook_had_a_player", R"({"ERR_CODE":1408})", GAME_STATE_RESTART_SCENE,
                                  ""},
                      ConnectCase{"refused", R"({"ERR_CODE":1400})", GAME_STATE_LOBBY, "str1/str12"},
                      ConnectCase{"failed", R"({"ERR_CODE":1999})", GAME_STATE_LOBBY, "str1/str11"}),
    [](const ::testing::TestParamInfo<ConnectCase>& info) { return std::string(info.param.name); });

// ---- lists ----

TEST_F(LoginRepliesTest, MachineStatesStopAtTheFirstIncompleteEntry) {
    // Machine 3 lacks "free_spin" and ends the walk. Machine 4 is complete but comes after it in
    // the body, so it is not stored either, while machines 1 and 2, read before the gap, keep
    // their values.
    deliver(&ResponseSyncSlotMachineState,
            R"({"machine_info":{"0":{"id":1,"jp":7000000000,"free_spin":3,"isJPEnable":1,"isActivity":1},)"
            R"("1":{"id":2,"jp":50,"free_spin":0,"isJPEnable":0},)"
            R"("2":{"id":3,"jp":60,"isJPEnable":1},)"
            R"("3":{"id":4,"jp":70,"free_spin":1,"isJPEnable":1}}})",
            15);
    const SlotMachineInfo first = player()->getSlotMachineInfo(1);
    EXPECT_EQ(first.jackpot, 7000000000ULL);
    EXPECT_EQ(first.freeSpins, 3);
    EXPECT_TRUE(first.jackpotEnable);
    EXPECT_TRUE(first.activity);
    const SlotMachineInfo second = player()->getSlotMachineInfo(2);
    EXPECT_EQ(second.jackpot, 50u);
    EXPECT_FALSE(second.jackpotEnable);
    // A missing "isActivity" does not make an entry incomplete, unlike a missing "free_spin":
    // machine 2 lacks it and is stored all the same.
    EXPECT_FALSE(second.activity) << "absent means no contest";
    // Machine 3 did send a jackpot of 60. Reading 0 here shows that an incomplete entry is dropped
    // whole and not stored in part.
    EXPECT_EQ(player()->getSlotMachineInfo(3).jackpot, 0u);
    EXPECT_EQ(player()->getSlotMachineInfo(4).jackpot, 0u) << "the walk ended at machine 3";
}

TEST_F(LoginRepliesTest, FlagsAndCountersStopAtTheFirstValueThatIsNoInt) {
    // Set beforehand so that the 0 for flag 4 has something to clear. A flag that was never set
    // would read false even if the reply were ignored.
    player()->setGameFlag(4, true);
    deliver(&ResponseSyncGameFlag, R"({"game_flag":{"3":1,"4":0,"5":"x","6":1}})", 16);
    EXPECT_TRUE(player()->getGameFlag(3));
    EXPECT_FALSE(player()->getGameFlag(4));
    EXPECT_FALSE(player()->getGameFlag(6));

    // The value of 9 is a fraction, so the walk ends there and counter 10 keeps its default of 0.
    // A negative counter such as -3 is valid and kept as it is.
    deliver(&ResponseSyncGameCounter, R"({"game_counter":{"7":12,"8":-3,"9":1.5,"10":4}})", 17);
    EXPECT_EQ(player()->getGameCounter(7), 12);
    EXPECT_EQ(player()->getGameCounter(8), -3);
    EXPECT_EQ(player()->getGameCounter(10), 0);
}

TEST_F(LoginRepliesTest, TimersResetOnAnIntSetOnAFullDateAndSkipTheRest) {
    GlobalTime old;
    old.year = 2020;
    old.month = 6;
    player()->setGameTimer(200, old);
    player()->setGameTimer(201, old);
    // Four kinds of entry in one body: an int resets timer 200, the date of 201 has only a year
    // and is skipped, "x" is no timer number, and 202 is a full date. Unlike the flags and
    // counters, a bad entry does not end the walk, since 202 is still set after two of them.
    deliver(&ResponseSyncGameTimer,
            R"({"game_timer":{"200":0,"201":{"year":2016},"x":1,)"
            R"("202":{"year":2025,"mon":1,"day":2,"hour":3,"min":4,"sec":5}}})",
            18);
    // The reset gives year 1, month 1, and not the June 2020 set above.
    EXPECT_EQ(player()->getGameTimer(200).year, 1);
    EXPECT_EQ(player()->getGameTimer(200).month, 1);
    EXPECT_EQ(player()->getGameTimer(201).year, 2020) << "an incomplete date changes nothing";
    const GlobalTime set = player()->getGameTimer(202);
    EXPECT_EQ(set.year, 2025);
    EXPECT_EQ(set.day, 2);
    EXPECT_EQ(set.minute, 4);
    EXPECT_FLOAT_EQ(set.second, 5.0f);
}

// ---- machines ----

class SlotSelectReplyTest : public LoginRepliesTest {
protected:
    void SetUp() override {
        LoginRepliesTest::SetUp();
        lobby = defineAndGet(EUITAG_LOBBY, uitest::freePart(1, true));
        define(EUITAG_SLOT_PIRATE, uitest::slotMachine());
        SlotMachineData diamond;
        diamond.ID = 12;
        // This is what makes machine 12 a total-bet machine in the cases below: its interrupted
        // game is kept with "total_bet" where machine 1 keeps "bet".
        diamond.BonusBetKind = 2;
        ExternalTable<SlotMachineData>::getInstance()->storeRecord(std::move(diamond));
        enterLobby();
        // What an earlier machine left.
        player()->setSlotSelectData({SlotSelectData{engine::Vec2(9, 9), 99}});
        player()->setDiamondFeverNum({{10, FeverData{1, 1, 1}}});
        // Leaves game 8 with bet 10 as the last interrupted game and one entry in the list. A case
        // that expects 8, 10 and 1 therefore checks that the reply changed none of them.
        player()->setlostbonusgame(12, 8, 1, 10);
    }
    void TearDown() override {
        // The table is a singleton, so the record of machine 12 would otherwise carry over into
        // later tests.
        ExternalTable<SlotMachineData>::destroyInstance();
        LoginRepliesTest::TearDown();
    }
    // Picks the log entries that start with "reply", in the order they were logged. They may come
    // from any test unit, not just the lobby: the spin and pick tests use this for the machine and
    // the bonus game.
    std::vector<std::string> lobbyReplies() const {
        std::vector<std::string> out;
        for (const std::string& e : uitest::events()) {
            if (e.rfind("reply", 0) == 0) {
                out.push_back(e);
            }
        }
        return out;
    }
    uitest::TestUnit* lobby = nullptr;
};

TEST_F(SlotSelectReplyTest, ARefusedSelectionStillReachesTheLobbyAndOpensNothing) {
    const std::string body = R"({"ERR_CODE":1402,"slot_id":1})";
    deliver(&ResponseSlotSelect, body, 8);
    // The open-machine test waits this same time before it finds its machine, so finding none here
    // means that none was going to open late.
    advanceSeconds(0.3f);
    EXPECT_EQ(lobbyReplies(), std::vector<std::string>{"reply 8 " + body + " 3"});
    EXPECT_EQ(ui()->getCurrentSlotMachine(), nullptr);
}

TEST_F(SlotSelectReplyTest, WithoutStickyPositionsOnlyTheMachineOpens) {
    deliver(&ResponseSlotSelect, R"({"ERR_CODE":1,"slot_id":1,"bonus":{}})", 8);
    advanceSeconds(0.3f);
    EXPECT_EQ(ui()->getCurrentSlotMachineTag(), EUITAG_SLOT_PIRATE);
    ASSERT_EQ(player()->getSlotSelectData().size(), 1u);
    EXPECT_EQ(player()->getSlotSelectData()[0].symbolID, 99);
    EXPECT_EQ(player()->getDiamondFeverNum().count(10), 1u);
    EXPECT_EQ(player()->_lostBonus.gameID, 8);
    // The body has an empty "bonus", yet the list keeps its entry: without "sticky_position" the
    // handler leaves all of the saved selection data as it was.
    EXPECT_EQ(player()->getlostBonusAry().size(), 1u);
}

struct SelectCase {
    const char* name;
    int slotID;
    std::string body;
    std::size_t sticky;
    std::size_t feverBets;
    int lostGame;  // of the last interrupted record
    int lostBet;
    std::size_t lostList;
};

class SlotSelectCaseTest : public SlotSelectReplyTest, public ::testing::WithParamInterface<SelectCase> {};

TEST_P(SlotSelectCaseTest, StoresStickyWildsFeverCountersAndTheInterruptedGame) {
    const SelectCase& c = GetParam();
    // No time is advanced before the checks, so the handler has to store its data before it
    // returns and not when the machine opens.
    deliver(&ResponseSlotSelect, c.body, 8);
    EXPECT_EQ(player()->getSlotSelectData().size(), c.sticky);
    // The counters are replaced, not merged. With bets 100 and 200 in the reply the size is 2,
    // because the seeded bet 10 is gone; when the reply has no "BonusPoint", the size stays 1.
    EXPECT_EQ(player()->getDiamondFeverNum().size(), c.feverBets);
    EXPECT_EQ(player()->_lostBonus.gameID, c.lostGame);
    EXPECT_EQ(player()->_lostBonus.bet, c.lostBet);
    EXPECT_EQ(player()->getlostBonusAry().size(), c.lostList);
}

// Holds three positions, one under "1" and two under "3", hence the expected count of 3.
constexpr char kSticky[] = R"("sticky_position":{"1":{"2":7},"3":{"1":9,"3":9}})";
// Three entries but two distinct bets, 100 twice and 200 once. The counters are grouped by bet, so
// they come out as 2.
constexpr char kFever[] =
    R"("BonusPoint":{"a":{"bet":100,"SymbolinfoID":152,"num":3},)"
    R"("b":{"bet":100,"SymbolinfoID":146,"num":5},"c":{"bet":200,"SymbolinfoID":150,"num":1}})";
constexpr char kBonus[] =
    R"("bonus":{"0":{"hasBonus":1,"game_id":4,"bet":50,"total_bet":1250,"remain_count":2}})";

// clang-format off
INSTANTIATE_TEST_SUITE_P(Replies, SlotSelectCaseTest, ::testing::Values(
    SelectCase{"everything_per_line_bet", 1,
               std::string(R"({"ERR_CODE":1,"slot_id":1,)") + kSticky + "," + kFever + "," + kBonus + "}",
               3, 2, 4, 50, 0},
    SelectCase{"total_bet_machine", 12,
               std::string(R"({"ERR_CODE":1,"slot_id":12,)") + kSticky + "," + kFever + "," + kBonus + "}",
               3, 2, 4, 1250, 1},
    SelectCase{"no_bonus_member_empties_the_list_only", 12,
               std::string(R"({"ERR_CODE":1,"slot_id":12,)") + kSticky + "}", 3, 1, 8, 10, 0},
    SelectCase{"a_row_that_is_no_int_stores_nothing", 1,
               R"({"ERR_CODE":1,"slot_id":1,"sticky_position":{"1":{"1":7,"2":"x"}},"bonus":{}})", 1, 1, 8, 10, 1},
    SelectCase{"a_fever_bet_of_zero_is_skipped_and_the_games_still_read", 12,
               std::string(R"({"ERR_CODE":1,"slot_id":12,"sticky_position":{},)") +
                   R"("BonusPoint":{"a":{"bet":0},"b":{"bet":100,"SymbolinfoID":152,"num":3}},)" + kBonus + "}",
               0, 1, 4, 1250, 1}),
    [](const ::testing::TestParamInfo<SelectCase>& info) { return std::string(info.param.name); });
// clang-format on

TEST_F(SlotSelectReplyTest, SpinRepliesReachTheOpenMachineExceptTryAgain) {
    ui()->EnterSlotMachine(1);
    advanceSeconds(0.3f);
    ASSERT_EQ(ui()->getCurrentSlotMachineTag(), EUITAG_SLOT_PIRATE);
    uitest::events().clear();

    const std::string spinBody = "platform=2&auth=x&bet=500&lineCount=25";
    // Code 1503 is dealt with inside the handler: the request goes back into the queue with its
    // original form, and the machine hears nothing of it.
    deliver(&ResponseSlotSpin, R"({"ERR_CODE":1503})", 9, spinBody);
    EXPECT_TRUE(lobbyReplies().empty());
    EXPECT_EQ(queuedCount(9), 1u) << "sent again";
    EXPECT_EQ(queuedForm(9).at("bet"), "500");

    // Any other outcome is the machine's business. An error such as 1604 and a success both arrive
    // with the body unchanged, and the one handler serves tags 9 and 10.
    deliver(&ResponseSlotSpin, R"({"ERR_CODE":1604})", 9, spinBody);
    deliver(&ResponseSlotSpin, R"({"ERR_CODE":1,"reels":{}})", 10, spinBody);
    EXPECT_EQ(lobbyReplies(), (std::vector<std::string>{"reply 9 {\"ERR_CODE\":1604} 10001",
                                                        "reply 10 {\"ERR_CODE\":1,\"reels\":{}} 10001"}));
}

// A pick the server refused, or one that does not read, still reaches the open bonus game, which
// would otherwise wait for it for ever; a machine hears none of them.
TEST_F(SlotSelectReplyTest, PickRepliesReachTheOpenBonusGameWhateverTheirCode) {
    ui()->EnterSlotMachine(1);
    advanceSeconds(0.3f);
    define(EUITAG_CHILI_BONUS_GAME, uitest::bonusGame());
    ASSERT_TRUE(ui()->getController(EUITAG_CHILI_BONUS_GAME)->openUI());
    uitest::events().clear();

    deliver(&ResponsePokeResult, R"({"ERR_CODE":1402})", 34);
    deliver(&ResponsePokeResult, "<html>", 34);
    deliver(&ResponsePokeResult, R"({"ERR_CODE":1,"gift":5})", 34);
    // The last number is 48, where the spin test logs 10001 for the machine. The exact list thus
    // shows that the bonus game got all three replies and that the machine, still open behind it,
    // got none.
    EXPECT_EQ(lobbyReplies(), (std::vector<std::string>{"reply 34 {\"ERR_CODE\":1402} 48", "reply 34 <html> 48",
                                                        "reply 34 {\"ERR_CODE\":1,\"gift\":5} 48"}));
}

struct ResourceCase {
    const char* name;
    const char* version;
    const char* window;
};

class ResourceVersionTest : public LoginRepliesTest, public ::testing::WithParamInterface<ResourceCase> {};

// An empty window text in a case means that no dialog may open. Version 1.0.1 must open one with
// title str10 and text str99.
TEST_P(ResourceVersionTest, ANewResourceVersionOffersTheRestart) {
    enterLobby();
    deliver(&ResponseResourceVersion,
            std::string(R"({"ERR_CODE":1,"ResourceVersionCode":")") + GetParam().version + "\"}", 45);
    EXPECT_EQ(messageWindow(), GetParam().window);
}

INSTANTIATE_TEST_SUITE_P(Versions, ResourceVersionTest,
                         ::testing::Values(ResourceCase{"none", "none", ""},
                                           ResourceCase{"the_downloaded_one", "", ""},
                                           ResourceCase{"newer", "1.0.1", "str10/str99"}),
                         [](const ::testing::TestParamInfo<ResourceCase>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
