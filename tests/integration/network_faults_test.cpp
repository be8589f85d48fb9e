// The start-up road and the lobby over a bad network: the game's requests go through a keep-alive
// front on loopback that drops, doubles, delays or alters the local server's replies.
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "core/net/error_codes.h"
#include "core/net/request_builders.h"
#include "core/tables/string_table.h"
#include "core/util/money.h"
#include "engine/testing/loopback_server.h"
#include "engine/ui/text.h"
#include "engine/ui/text_bmfont.h"
#include "engine/ui/ui_helper.h"
#include "lobby/ui_lobby_buttons.h"
#include "machines/pirate/ui_bonus_game_poke.h"
#include "machines/pirate/ui_slot_pirate.h"
#include "tests/integration/game_run.h"

using namespace gamerun;
using engine::testing::MisbehavingFront;
using engine::testing::tapNode;
using Rule = MisbehavingFront::Rule;

namespace {

// Puts the front between the game and the server. A test sets its rules before the call they are
// meant for and starts the game itself with launch(). arrivals() counts requests at the front and
// calls() those the server handled, so comparing them shows where a request ended.
class NetworkFaultsTest : public GameRunTest {
protected:
    // The base class has to come first, since the front needs the port of the running server. The
    // game's base URL is then turned to the front before any launch, so the first call already
    // passes through it.
    void SetUp() override {
        GameRunTest::SetUp();
        front = std::make_unique<MisbehavingFront>(server->port());
        ASSERT_TRUE(front->isOpen());
        ASSERT_TRUE(MessageCenter::setApiBaseUrl(front->url("/api/v1/")));
    }

    static std::string api(const std::string& path) { return "/api/v1/" + path; }
    // Takes the short path that calls() also takes and adds the API prefix under which the front
    // keeps its counts.
    int arrivals(const std::string& path) const { return front->arrivals(api(path)); }

    // Open, shown, and in the scene that runs: the player sees it and can touch it.
    static bool onScreen(EUITAG tag) {
        UIBasicUnit* unit = UIController::getInstance()->findUnit(tag);
        // The unit is touched only after isOpen() has said yes. An open unit may still sit in a
        // scene that is not running, which is why isRunning() is asked too.
        return isOpen(tag) && unit->getMainNode()->isRunning();
    }
    static engine::ui::Widget* widgetOf(EUITAG tag, const char* name) {
        // Needs a unit that exists for the tag; wait for onScreen() before asking for one of its
        // widgets.
        return engine::ui::Helper::seekWidgetByName(UIController::getInstance()->findUnit(tag)->getMainNode(),
                                                    name);
    }
    static bool retryWindowShown() {
        LoginScene* login = LoginScene::find();
        return login != nullptr && login->isMessageWindowShown();
    }
    // A request counts until its reply has been dealt with, so zero means that nothing is waiting
    // or on the wire.
    static bool queueEmpty() { return MessageCenter::getInstance()->getRequestCount() == 0; }
    // The coins in the top bar.
    static std::string shownCoins() {
        auto* bar = UIController::getInstance()->findUnit(EUITAG_MAINMENU);
        auto* coins = dynamic_cast<engine::ui::TextBMFont*>(
            engine::ui::Helper::seekWidgetByName(bar->getMainNode(), "moneyBMFont"));
        return coins != nullptr ? coins->getString() : "";
    }
    // A copy of what the server holds at this moment. Ask again after a call to see its effect.
    // The player has to be logged in, since the lookup goes by the auth token.
    localserver::Account account() const { return *server->accountByAuth(Player::getInstance()->getAuth()); }

    std::unique_ptr<MisbehavingFront> front;
};

TEST_F(NetworkFaultsTest, AGuestRequestLostOnTheWireGoesOutAgainOnlyWhenTheQueueResendsIt) {
    front->misbehave(api("login/newguest"), Rule::drop());
    launch();
    ASSERT_TRUE(runUntil([this] { return arrivals("login/newguest") >= 1; }));
    // Long enough for a hidden resend to show, yet before the queue's own. A transport that
    // repeats requests by itself would make the count 2 here.
    runFor(0.8f);
    EXPECT_EQ(arrivals("login/newguest"), 1) << "sent again behind the queue's back";

    ASSERT_TRUE(runUntil(inLobby)) << "stuck in state " << state();
    EXPECT_EQ(arrivals("login/newguest"), 2);
    // The dropped request never made an account, and the resend made one, without a second tap on
    // the login button.
    EXPECT_EQ(server->accounts().size(), 1u);
    EXPECT_EQ(loginButtonTaps, 1);
}

TEST_F(NetworkFaultsTest, ACallThatNeverGetsAnAnswerReachesTheWireFourTimesThenThreePerRetry) {
    // The count of 100 is far more than the test uses up, so the call stays unanswered through the
    // retry as well.
    front->misbehave(api("sync/time"), Rule::drop(100));
    launch();
    ASSERT_TRUE(runUntil(retryWindowShown));
    // The count is read after a pause, so a late extra attempt would still be caught.
    runFor(3.0f);
    EXPECT_EQ(arrivals("sync/time"), 4);

    tapNode(LoginScene::find()->widget("Button_1"));
    ASSERT_TRUE(runUntil(retryWindowShown));
    runFor(3.0f);
    // The four from before and three for the tap on retry.
    EXPECT_EQ(arrivals("sync/time"), 7);
    EXPECT_EQ(calls("sync/time"), 0u);
}

TEST_F(NetworkFaultsTest, AReplyWrittenTwiceIsNotReadAsTheNextCallsReply) {
    // The first player data ends the login burst: its copy waits on the connection for the next call.
    front->misbehave(api("sync/player"), Rule::twice(5));
    launch();
    ASSERT_TRUE(runUntil(inLobby)) << "stuck in state " << state();
    // A real pause gives the front time to write the copy onto the idle connection, so it is there
    // before the next call goes out.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    // Clears the time first. A year of 2000 or later can then come only from the reply to the call
    // below.
    Player::getInstance()->_gameTime = GlobalTime();
    RequestSyncServerTime();
    ASSERT_TRUE(runUntil([] { return MessageCenter::getInstance()->getRequestCount() == 0; }));

    EXPECT_GE(Player::getInstance()->_gameTime.year, 2000) << "the server time call read another reply";
    ASSERT_EQ(server->accounts().size(), 1u);
    EXPECT_EQ(Player::getInstance()->getCoin(), server->accounts()[0].coin);
    EXPECT_EQ(calls("error/report"), 0u);
    EXPECT_FALSE(isOpen(EUITAG_MESSAGE_WINDOW));
}

TEST_F(NetworkFaultsTest, AReplyCopyInTheSameWriteIsNotReadAsTheNextCallsReply) {
    // The machine states open the login-end burst: the copy comes with the reply, and the next
    // calls of the burst follow at once on the same connections.
    front->misbehave(api("sync/machine"), Rule::twice(0));
    launch();
    ASSERT_TRUE(runUntil(inLobby)) << "stuck in state " << state();
    ASSERT_TRUE(runUntil(queueEmpty));
    // This call follows in the same burst. Had it been given the copied machine states, the three
    // recommended friends would be missing.
    EXPECT_EQ(Player::getInstance()->getRecommendFriendData().size(), 3u)
        << "friends/get_recommend read another reply";
    // And one a little later, as the lobby's own calls come.
    std::this_thread::sleep_for(std::chrono::milliseconds(15));
    // The first rule was used up during the login, so the second round needs a new one.
    front->misbehave(api("sync/machine"), Rule::twice(0));
    RequestSyncSlotMachineState({1});
    Player::getInstance()->_gameTime = GlobalTime();
    RequestSyncServerTime();
    ASSERT_TRUE(runUntil(queueEmpty));
    EXPECT_GE(Player::getInstance()->_gameTime.year, 2000) << "the server time call read another reply";

    EXPECT_EQ(Player::getInstance()->getCoin(), account().coin);
    EXPECT_EQ(calls("error/report"), 0u);
    EXPECT_FALSE(isOpen(EUITAG_MESSAGE_WINDOW));
}

// A call that reached the server, which acted on it, and whose reply was lost on the way back: the
// queue sends it again, and the player still sees what the server did.
class LostReplyTest : public NetworkFaultsTest {
protected:
    // The lobby has to be reached with the queue empty before a rule is set. Otherwise the lost
    // reply could hit a call of the start-up and not the one under test.
    void SetUp() override {
        NetworkFaultsTest::SetUp();
        launch();
        ASSERT_TRUE(runUntil(inLobby)) << "stuck in state " << state();
        ASSERT_TRUE(runUntil(lobbyTakesTouches));
        ASSERT_TRUE(runUntil(queueEmpty));
    }

public:
    // The store completes a purchase of the coin shop; its check by the server loses its reply.
    void buyCoins() {
        OrderRequestData order;
        order.productType = 1;
        order.tableID = 2;
        order.productID = "demo.coins.600k";
        order.currency = "USD";
        order.price = 2;
        // Cleared so that the one purchase expected below is the one this order starts.
        platform.purchases.clear();
        RequestGetOrder(order);
        ASSERT_TRUE(runUntil(queueEmpty));
        ASSERT_EQ(platform.purchases.size(), 1u);
        // The second value handed to the platform is the order's billing token, by which the
        // server's store finds the order.
        auto purchase = server->completeStorePurchase(platform.purchases[0].second);
        ASSERT_TRUE(purchase.has_value());
        const uint64_t before = account().coin;
        // Set after the order is through and before the store reports back, so the check of the
        // purchase is what loses its reply.
        front->misbehave(api("iapshop/googleplay"), Rule::lose());
        platform.finishPurchase(purchase->productId, purchase->originalJson, purchase->signature);
        ASSERT_TRUE(runUntil(queueEmpty));
        EXPECT_EQ(account().coin, before + 600000) << "credited once";
        // The resent check finds the order already credited. The game still has to consume the
        // purchase, and exactly once, or the store would keep offering it.
        EXPECT_EQ(platform.consumed, (std::vector<std::string>{"demo.coins.600k"}));
    }

    // The lobby bonus is due; the player collects it and the reply is lost.
    void collectLobbyBonus() {
        ASSERT_EQ(server->control("lobby_bonus_due", ""), "");
        // The bonus was made due on the server alone. The game learns of it through this sync and
        // then shows the button.
        RequestSyncGameTimer();
        ASSERT_TRUE(runUntil(queueEmpty));
        auto* buttons = UIController::getInstance()->findUnit(EUITAG_LOBBY_BUTTONS);
        engine::Node* ready = engine::ui::Helper::seekWidgetByName(buttons->getMainNode(), "BounsButton");
        ASSERT_NE(ready, nullptr);
        ASSERT_TRUE(runUntil([ready] { return ready->isVisible(); }, 3.0f));
        const uint64_t before = account().coin;
        front->misbehave(api("lobby/bonus"), Rule::lose());
        engine::testing::tapNode(engine::ui::Helper::seekWidgetByName(ready, "BounsButton_up"));
        ASSERT_TRUE(runUntil(queueEmpty));
        EXPECT_GT(account().coin, before) << "collected once";
        // The true countdown: four hours for VIP 1 from the collection whose reply was lost.
        engine::Node* cooldown =
            engine::ui::Helper::seekWidgetByName(buttons->getMainNode(), "BounsButton_Cooldown");
        auto* countdown = dynamic_cast<engine::ui::TextBMFont*>(
            engine::ui::Helper::seekWidgetByName(cooldown, "BitmapLabel"));
        ASSERT_NE(countdown, nullptr);
        // Emptied so that a text from before the collection cannot match. What is read below has
        // been written since.
        countdown->setString("");
        EXPECT_TRUE(runUntil(
            [&] {
                // rfind() from position 0 tests the beginning of the text. Four hours less a few
                // seconds reads like 3:59:57.
                return cooldown->isVisible() && !ready->isVisible() &&
                       countdown->getString().rfind("3:59:", 0) == 0;
            },
            3.0f))
            << countdown->getString();
    }

    // A pick game of three picks in the Pirate machine; the reply of pick `lost` (from 1) is lost.
    void pickWithALostReply(int lost) {
        // A copy from before the game, so its coins are the base for the sum at the end.
        const localserver::Account player = account();
        constexpr int kPirate = UISlotPirate::kMachineId;
        constexpr int kGame = 101;
        constexpr int kBet = 100;
        // The game has to be pending on the server before the machine is entered, since entering
        // is what opens it on screen.
        ASSERT_TRUE(server->setPendingBonusGame(player.id, kPirate, kGame, kBet, 3));
        // The deck is read in advance and tells what each pick has to show. A pick counted twice
        // would shift the later values.
        const std::vector<int> deck = account().bonusGame.deck;
        enterMachine(player, kPirate);
        auto* game =
            dynamic_cast<UIBonusGamePoke*>(UIController::getInstance()->findUnit(EUITAG_PIRATE_BONUS_GAME));
        ASSERT_TRUE(game != nullptr && game->isOpen());
        engine::testing::tapNode(engine::ui::Helper::seekWidgetByName(game->getStartPanel(), "Button"));
        ASSERT_TRUE(runUntil([game] { return game->getGamePanel()->isTouchEnabled(); }));
        for (int pick = 1; pick <= 3; ++pick) {
            if (pick == lost) {
                front->misbehave(api("slot/pokegame"), Rule::lose());
            }
            engine::testing::tapNode(game->getPoints()[static_cast<std::size_t>(pick - 1)]);
            // Waits for the reply before the next tap, so the lost pick has been resent and
            // answered by then.
            ASSERT_TRUE(runUntil([game] { return !game->isWaitingReply(); })) << pick;
        }
        // Three picks and one resend, whichever of them lost its reply.
        EXPECT_EQ(front->arrivals(api("slot/pokegame")), 4);
        ASSERT_TRUE(runUntil([game] { return game->getStep() == POKE_STEP_RESULT; }, 10.0f))
            << "the game ended";
        uint64_t total = 0;
        for (int pick = 0; pick < 3; ++pick) {
            EXPECT_EQ(game->getValueLabels()[static_cast<std::size_t>(pick)]->getString(),
                      std::to_string(deck[static_cast<std::size_t>(pick)]))
                << "pick " << pick + 1;
            total += static_cast<uint64_t>(deck[static_cast<std::size_t>(pick)]);
        }
        runFor(2.0f);
        EXPECT_FALSE(account().bonusGame.active());
        // The picks are multiples of the bet: a deck of 2, 3 and 5 at bet 100 would add 1000.
        EXPECT_EQ(account().coin, player.coin + total * kBet) << "each pick counted once";
        engine::testing::tapNode(engine::ui::Helper::seekWidgetByName(game->getResultPanel(), "Button"));
        EXPECT_FALSE(game->isOpen());
    }
    // The cases below hold pointers to methods without arguments, so each lost pick needs a method
    // of its own.
    void loseTheFirstPick() { pickWithALostReply(1); }
    void loseTheLastPick() { pickWithALostReply(3); }
};

struct LostReply {
    const char* name;
    void (LostReplyTest::*play)();
};

// gtest calls this to print a parameter. Without it a failure would show the struct's raw bytes.
void PrintTo(const LostReply& c, std::ostream* out) { *out << c.name; }

class LostReplyCases : public LostReplyTest, public ::testing::WithParamInterface<LostReply> {};

TEST_P(LostReplyCases, ThePlayerSeesWhatTheServerDidInTheSameSession) {
    const LostReply& c = GetParam();
    // An ASSERT that fails inside the played method leaves that method alone. This wrapper ends
    // the test as well.
    ASSERT_NO_FATAL_FAILURE((this->*c.play)());
    ASSERT_TRUE(runUntil(queueEmpty));
    EXPECT_EQ(Player::getInstance()->getCoin(), account().coin);
    // The label can lag behind the player's data, so it gets five seconds to reach the server's
    // balance.
    EXPECT_TRUE(runUntil([this] { return shownCoins() == "$" + GetMoneyFormat(account().coin); }, 5.0f))
        << shownCoins() << " shown, the server has " << account().coin;
    EXPECT_EQ(calls("error/report"), 0u);
}

INSTANTIATE_TEST_SUITE_P(Calls, LostReplyCases,
                         ::testing::Values(LostReply{"PurchaseCheck", &LostReplyTest::buyCoins},
                                           LostReply{"LobbyBonus", &LostReplyTest::collectLobbyBonus},
                                           LostReply{"FirstPick", &LostReplyTest::loseTheFirstPick},
                                           LostReply{"LastPick", &LostReplyTest::loseTheLastPick}),
                         [](const ::testing::TestParamInfo<LostReply>& info) {
                             // The name becomes part of the test's name, so it must be unique and
                             // made of letters, digits or underscores.
                             return std::string(info.param.name);
                         });

// A reply of the login road that the server refuses: what the player is shown on the login scene,
// and the button that leads on to the lobby.
struct RefusedStep {
    const char* name;
    const char* path;
    const char* reply;
    EUITAG shown;        // the controller's window or toast on screen; EUITAG_DUMMY for none
    int text;            // its content (string id)
    bool restarts;       // the way on is the dialog's restart, else the login scene's retry window
};

void PrintTo(const RefusedStep& c, std::ostream* out) { *out << c.name; }

class RefusedStepTest : public NetworkFaultsTest, public ::testing::WithParamInterface<RefusedStep> {};

TEST_P(RefusedStepTest, TheCodesMessageIsOnScreenAndItsAnswerLeadsToTheLobby) {
    const RefusedStep& c = GetParam();
    // Set before the launch because the refused call belongs to the login itself.
    front->misbehave(api(c.path), Rule::replace(c.reply));
    launch();
    if (c.shown != EUITAG_DUMMY) {
        ASSERT_TRUE(runUntil([&c] { return onScreen(c.shown); })) << "state " << state();
        // The toast and the dialog keep their text in differently named labels.
        const char* content = c.shown == EUITAG_SHORT_MESSAGE ? "Label_6" : "text01";
        auto* text = dynamic_cast<engine::ui::Text*>(widgetOf(c.shown, content));
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(text->getString(), safeGetStringData(c.text));
    }
    if (!c.restarts) {
        ASSERT_TRUE(runUntil(retryWindowShown)) << "state " << state();
    }
    runFor(1.0f);  // the window pops in
    ASSERT_NE(LoginScene::find(), nullptr);
    EXPECT_TRUE(isInLoginSceneState(state())) << "state " << state();
    // Either the dialog's button or the retry window is offered. Both together would let the
    // player start two logins.
    EXPECT_EQ(retryWindowShown(), !c.restarts) << "one way on, not two";

    if (c.restarts) {
        tapNode(widgetOf(c.shown, "Button_1"));
        EXPECT_FALSE(isOpen(c.shown));
        // The restart is a state of its own and passes quickly, so it is looked for right after
        // the tap, before the wait for the lobby.
        ASSERT_TRUE(runUntil([] { return state() == GAME_STATE_RESTART_SCENE; }, 1.0f));
    } else {
        tapNode(LoginScene::find()->widget("Button_1"));
        EXPECT_FALSE(retryWindowShown());
    }
    ASSERT_TRUE(runUntil(inLobby)) << "stuck in state " << state();
    // A replaced reply still went to the server first, so both counts agree. A difference would
    // mean a request that got lost on the way.
    EXPECT_EQ(arrivals(c.path), static_cast<int>(calls(c.path)));
    // Starting the login over has to reuse the guest already made.
    EXPECT_EQ(server->accounts().size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Codes, RefusedStepTest,
    ::testing::Values(
        RefusedStep{"AccountFaultOnTheFirstPlayerSync", "sync/player", "{\"ERR_CODE\":1504}",
                    EUITAG_MESSAGE_WINDOW, 694, true},
        RefusedStep{"RefusedGuestLogin", "login/guest", "{\"ERR_CODE\":1400}", EUITAG_MESSAGE_WINDOW, 2, true},
        RefusedStep{"BusyNoticeOnTheFirstPlayerSync", "sync/player", "{\"ERR_CODE\":2500}",
                    EUITAG_SHORT_MESSAGE, 32500, false},
        RefusedStep{"NoCodeOnTheFirstPlayerSync", "sync/player", "{\"NAME\":\"x\"}", EUITAG_DUMMY, 0, false},
        RefusedStep{"TryAgainOnTheServerTime", "sync/time", "{\"ERR_CODE\":1503}", EUITAG_DUMMY, 0, false},
        RefusedStep{"TryAgainOnTheVersion", "sync/version", "{\"ERR_CODE\":1503}", EUITAG_DUMMY, 0, false}),
    [](const ::testing::TestParamInfo<RefusedStep>& info) { return std::string(info.param.name); });

TEST_F(NetworkFaultsTest, TheLoadingOverlayDoesNotCoverADialogThatWaitsForATap) {
    launch();
    ASSERT_TRUE(runUntil(lobbyTakesTouches));
    handleERR_CODE(2021);
    ASSERT_TRUE(onScreen(EUITAG_MESSAGE_WINDOW));
    runFor(1.0f);  // the window pops in
    // The reply waits on the wire until the player has dealt with the dialog.
    front->misbehave(api("iapshop/products"), Rule::hold());
    RequestGetIAPProducts();
    // Waits until the front holds the reply, so the call is known to be under way before the time
    // is measured.
    ASSERT_TRUE(runUntil([this] { return front->held(api("iapshop/products")) == 1; }));
    runFor(2.5f);
    // Guards the next check: with the reply already in, a missing overlay would prove nothing.
    ASSERT_EQ(MessageCenter::getInstance()->getRequestCount(), 1u) << "the reply came too soon";
    EXPECT_FALSE(isOpen(EUITAG_LOADING_REQUEST)) << "over the dialog";

    tapNode(widgetOf(EUITAG_MESSAGE_WINDOW, "Button_1"));
    EXPECT_FALSE(isOpen(EUITAG_MESSAGE_WINDOW)) << "the tap was swallowed";
    // Releasing returns whether a reply was held. The queue can then empty, and an overlay that
    // came up after the dialog has to close again.
    ASSERT_TRUE(front->release(api("iapshop/products")));
    ASSERT_TRUE(runUntil([] { return MessageCenter::getInstance()->getRequestCount() == 0; }));
    ASSERT_TRUE(runUntil([] { return !isOpen(EUITAG_LOADING_REQUEST); }, 1.0f));
}

}  // namespace
