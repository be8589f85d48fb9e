// The lobby button bar: the bonus countdown and its pictures, the times bar, the VIP-boost window,
// the bonus reply and its collect animation, the red dots and the shortcuts.
#include "lobby/ui_lobby_buttons.h"

#include <memory>

#include "core/net/message_center.h"
#include "core/util/global_time.h"
#include "engine/network/http_client.h"
#include "engine/network/scripted_transport.h"
#include "engine/platform/file_utils.h"
#include "engine/ui/button.h"
#include "engine/ui/loading_bar.h"
#include "engine/ui/text.h"
#include "engine/ui/text_bmfont.h"
#include "engine/ui/ui_helper.h"
#include "tests/lobby/lobby_test_support.h"
#include "ui/framework/ui_short_message.h"

using namespace lobbytest;
using engine::network::ScriptedReply;
using engine::network::ScriptedTransport;
using engine::testing::advanceSeconds;
using engine::testing::tapNode;

namespace {

// The two literals join into one JSON text. Its date fields become the new bonus timer, "times"
// the collection counter and "reward" the last reward.
constexpr const char* kCollected = R"({"ERR_CODE":1,"coin":123456,"reward":1500,"times":3,)"
                                   R"("year":2026,"mon":6,"day":15,"hour":12,"min":0,"sec":0})";

// Fixture for the button bar. Replies are handed to the bar by the tests themselves; the transport
// stays silent, so a request that was sent remains unanswered and later ones stay in the queue.
class LobbyButtonsTest : public LobbyTest {
protected:
    void SetUp() override {
        LobbyTest::SetUp();
        transport = std::make_shared<ScriptedTransport>();
        transport->setDefaultReply(ScriptedReply::silence());
        // Installed before a test opens the bar, so requests go to the script and not to the
        // network.
        engine::network::HttpClient::getInstance()->setTransport(transport);
        engine::FileUtils::getInstance()->addSearchPath(std::string(CASINO_RESOURCE_ROOT) + "/");
        // VIP 1 waits 4 hours, VIP 2 has no wait; VIP 3 has no row.
        VipData vip1;
        vip1.ID = 1;
        vip1.BonusInterval = 4;
        addRow(vip1);
        VipData vip2;
        vip2.ID = 2;
        // The interval is left at its default, which the bar treats as no wait.
        addRow(vip2);
        addString(661, "VIP title");
        addString(662, "VIP text");
        addString(31801, "Not yet");
        // Starts with a bonus collected this moment: at VIP 1 the full four hours are left, so a
        // test that needs a due bonus has to move the timer back itself.
        collectedSecondsAgo(0);
    }

    // Sets the pointer that the widget helpers read, so it has to run before them. A missing
    // controller is recorded as a failure and null is returned.
    UILobbyButtons* openBar() {
        bar = dynamic_cast<UILobbyButtons*>(ui()->getController(EUITAG_LOBBY_BUTTONS));
        EXPECT_NE(bar, nullptr);
        if (bar != nullptr) {
            EXPECT_TRUE(bar->openUI());
        }
        return bar;
    }
    // Timer 200 that many seconds before the server clock.
    static void collectedSecondsAgo(int64_t seconds) {
        Player* player = Player::getInstance();
        const int64_t now = ConvertGlobalTimeToTimeT(player->_gameTime);
        // The subtraction is done in plain seconds, so it can cross midnight or a month. A
        // negative argument puts the timer ahead of the clock: -3600 means one hour in the future.
        player->setGameTimer(UILobbyButtons::kBonusTimer, ConvertTimeTToGlobalTime(static_cast<long>(now - seconds)));
    }
    // The search is limited to one group because names repeat: BounsButton_down exists under both
    // the ready and the cooldown button.
    template <class T = engine::ui::Widget>
    T* widget(const std::string& name, const std::string& under = "down") const {
        engine::Node* parent = engine::ui::Helper::seekWidgetByName(bar->getRoot(), under);
        return dynamic_cast<T*>(engine::ui::Helper::seekWidgetByName(parent, name));
    }
    bool shown(const std::string& name, const std::string& under = "down") const {
        engine::ui::Widget* found = widget(name, under);
        return found != nullptr && found->isVisible();
    }
    std::string countdown() const { return widget<engine::ui::TextBMFont>("BitmapLabel")->getString(); }
    // Both bonus buttons are made of two touchable halves, BounsButton_up and BounsButton_down;
    // the group tells which button is meant.
    engine::ui::Button* half(const char* group, const char* name) const {
        return widget<engine::ui::Button>(name, group);
    }
    // Counts what has reached the transport. A request still waiting in the message queue is not
    // included.
    std::size_t bonusRequests() const {
        std::size_t count = 0;
        for (const auto& request : transport->requests()) {
            count += request.url.find("lobby/bonus") != std::string::npos;
        }
        return count;
    }
    static bool isOpen(EUITAG tag) {
        UIBasicUnit* unit = ui()->findUnit(tag);
        return unit != nullptr && unit->isOpen();
    }
    // A toast unit that does not exist yet counts as not shown.
    bool toastShown() const {
        auto* toast = dynamic_cast<UIShortMessage*>(ui()->findUnit(EUITAG_SHORT_MESSAGE));
        return toast != nullptr && toast->isOpen();
    }

    std::shared_ptr<ScriptedTransport> transport;
    UILobbyButtons* bar = nullptr;
};

// Checks the limit from both sides: one second before the four hours end the countdown still shows
// 0:00:01, and at exactly four hours the ready button appears. A timer 21 hours ahead leaves 21 +
// 4 = 25 hours, shown as hours and not as a day.
TEST_F(LobbyButtonsTest, TheCountdownShowsTheTimeLeftAndTheReadyButtonWhenDue) {
    struct Case {
        int vip;
        int64_t agoSeconds;
        bool ready;
        const char* text;
    };
    // VIP 1: four hours from the last collection; VIP 3 has no row, so no wait at all.
    const Case cases[] = {
        {1, 4 * 3600 - 59, false, "0:00:59"}, {1, -21 * 3600, false, "25:00:00"}, {1, 4 * 3600 - 1, false, "0:00:01"},
        {1, 4 * 3600, true, ""},              {3, 0, true, ""},
    };
    openBar();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Player::getInstance()->setVipLv(c.vip);
        collectedSecondsAgo(c.agoSeconds);
        // The update is called by hand, so the clock does not move between setting the timer and
        // reading the text.
        bar->UpdatePerSecond(1.0f);
        EXPECT_EQ(shown("BounsButton"), c.ready);
        EXPECT_EQ(shown("BounsButton_Cooldown"), !c.ready);
        // The text is not compared when the bonus is ready, since the countdown belongs to the
        // hidden button.
        if (!c.ready) {
            EXPECT_EQ(countdown(), c.text);
        }
    }
}

TEST_F(LobbyButtonsTest, TheMegaPicturesAndAFullBarFromFiveCollections) {
    struct Case {
        int times;
        float percent;
        const char* ready;
        const char* cooldown;
    };
    // The bar grows by 20 per cent for each collection: 4 give 80 and 5 give 100. The case with 0
    // comes after the one with 5 to show that the mega pictures change back.
    const Case cases[] = {
        {4, 80, "UIlobby_lobbybonuscollect.png", "UIlobby_lobbybonus.png"},
        {5, 100, "UIlobby_lobbymegabonuscollect.png", "UIlobby_lobbymegabonus.png"},
        {0, 0, "UIlobby_lobbybonuscollect.png", "UIlobby_lobbybonus.png"},
    };
    openBar();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.times);
        Player::getInstance()->setGameCounter(401, c.times);
        bar->updateUI();
        EXPECT_FLOAT_EQ(widget<engine::ui::LoadingBar>("TimesBar")->getPercent(), c.percent);
        EXPECT_EQ(half("BounsButton", "BounsButton_down")->getNormalTextureName(), c.ready);
        EXPECT_EQ(half("BounsButton_Cooldown", "BounsButton_down")->getNormalTextureName(), c.cooldown);
        const std::string cooldownPressed = half("BounsButton_Cooldown", "BounsButton_down")->getPressedTextureName();
        // The pressed picture is the normal name with its last four characters, ".png", replaced
        // by "_on.png": UIlobby_lobbybonus.png becomes UIlobby_lobbybonus_on.png.
        EXPECT_EQ(cooldownPressed, std::string(c.cooldown).replace(std::string(c.cooldown).size() - 4, 4, "_on.png"));
    }
}

TEST_F(LobbyButtonsTest, TheCooldownButtonTogglesTheWindowOfTheVipLevelAndTheWindowHidesOnTouch) {
    struct Case {
        int vip;
        const char* window;
        const char* other;
    };
    // VIP 1 gets the window with the suffix _0, VIP 2 the one without it. The other window must
    // stay closed in both cases.
    for (const Case& c : {Case{1, "LOBBY_BONUS_window_0", "LOBBY_BONUS_window"},
                          Case{2, "LOBBY_BONUS_window", "LOBBY_BONUS_window_0"}}) {
        SCOPED_TRACE(c.vip);
        Player::getInstance()->setVipLv(c.vip);
        // VIP 2 has no wait: keep it on the cooldown button with a timer ahead of the clock.
        collectedSecondsAgo(-3600);
        // The bar is opened once and kept, so the second case also shows that it follows a changed
        // VIP level.
        if (bar == nullptr) {
            openBar();
        }
        bar->updateUI();
        EXPECT_EQ(shown("bonus_titlettxt"), c.vip > 1);
        // Either half opens the window and closes it again, so every round starts with the window
        // closed.
        for (const char* name : {"BounsButton_up", "BounsButton_down"}) {
            tapNode(half("BounsButton_Cooldown", name));
            EXPECT_TRUE(shown(c.window));
            EXPECT_FALSE(shown(c.other));
            tapNode(half("BounsButton_Cooldown", name));
            EXPECT_FALSE(shown(c.window));
        }
        // Opened once more, because the window is now to be closed by a touch on itself and not on
        // the button.
        tapNode(half("BounsButton_Cooldown", "BounsButton_down"));
        tapNode(widget(c.window));
        EXPECT_FALSE(shown(c.window));
    }
    // Strings 661 and 662 fill the window used above VIP 1.
    EXPECT_EQ(widget<engine::ui::Text>("title", "LOBBY_BONUS_window")->getString(), "VIP title");
    EXPECT_EQ(widget<engine::ui::Text>("text_1", "LOBBY_BONUS_window")->getString(), "VIP text");
}

TEST_F(LobbyButtonsTest, EachTouchOfTheReadyButtonSendsOneBonusRequest) {
    // Five hours is more than the four that VIP 1 waits, so the bonus is due when the bar opens.
    collectedSecondsAgo(5 * 3600);
    openBar();
    ASSERT_TRUE(shown("BounsButton"));
    tapNode(half("BounsButton", "BounsButton_up"));
    // The first touch does not lock the button: the other half still sends a request of its own.
    tapNode(half("BounsButton", "BounsButton_down"));
    advanceSeconds(1.0f);
    ASSERT_TRUE(transport->waitForRequests(1));
    // The queue sends one at a time: the second waits behind the first's (held) answer.
    EXPECT_EQ(bonusRequests(), 1u);
    // The count includes the request that is already on its way, so both touches are in it.
    EXPECT_EQ(MessageCenter::getInstance()->getRequestCount(), 2u);
}

TEST_F(LobbyButtonsTest, ACollectedBonusSetsCoinsTimerAndCounterAndFreezesTheDisplayDuringTheAnimation) {
    collectedSecondsAgo(5 * 3600);
    openBar();
    // "42" is the command of the bonus call; the reply is given to the handler directly, without a
    // touch or a request.
    bar->onDispatchResponse("42", kCollected);
    Player* player = Player::getInstance();
    EXPECT_EQ(player->getCoin(), 123456u);
    EXPECT_EQ(bar->getLastReward(), 1500);
    EXPECT_EQ(player->getGameCounter(401), 3);
    // The timer takes the date and time from the reply, replacing the one set five hours back.
    const GlobalTime timer = player->getGameTimer(200);
    EXPECT_EQ(timer.year, 2026);
    EXPECT_EQ(timer.hour, 12);
    EXPECT_TRUE(bar->isCollectAnimationRunning());
    // Frozen: the ready button stays although the bonus is no longer due.
    advanceSeconds(1.5f);
    EXPECT_TRUE(shown("BounsButton"));
    // The coin picture is hidden while the coin explosion plays.
    EXPECT_FALSE(shown("money", "clip"));
    EXPECT_TRUE(isOpen(EUITAG_COIN_EXPLODE));
    // After about 3 s the countdown runs again and, at VIP 1, the window opens by itself.
    EXPECT_FALSE(shown("LOBBY_BONUS_window_0"));
    // With the 1.5 s above this makes 3.5 s, past the end of the animation.
    advanceSeconds(2.0f);
    EXPECT_FALSE(bar->isCollectAnimationRunning());
    EXPECT_TRUE(shown("LOBBY_BONUS_window_0"));
    // The three collections from the reply make 3 x 20 = 60 per cent.
    EXPECT_FLOAT_EQ(widget<engine::ui::LoadingBar>("TimesBar")->getPercent(), 60);
    // One more second gives the once-a-second update time to swap the ready button for the
    // cooldown button.
    advanceSeconds(1.0f);
    EXPECT_TRUE(shown("BounsButton_Cooldown"));
    EXPECT_FALSE(shown("BounsButton"));
    // The coin comes back where it was laid out.
    advanceSeconds(10.0f);
    EXPECT_TRUE(shown("money", "clip"));
}

TEST_F(LobbyButtonsTest, AboveVipOneNoWindowOpensAfterACollection) {
    // Set before the reply arrives, because the level decides whether the window opens when the
    // animation ends.
    Player::getInstance()->setVipLv(2);
    openBar();
    bar->onDispatchResponse("42", kCollected);
    // Four seconds run past the animation, the moment at which the window would open at VIP 1.
    advanceSeconds(4.0f);
    EXPECT_FALSE(shown("LOBBY_BONUS_window_0"));
    EXPECT_FALSE(shown("LOBBY_BONUS_window"));
}

// The refusal carries a coin and a times value on purpose: with an error code they must not reach
// the player.
TEST_F(LobbyButtonsTest, ARefusedOrUnreadableReplyChangesNothing) {
    struct Case {
        const char* command;
        const char* body;
        bool toast;
    };
    // The refusal last: its toast stays up.
    const Case cases[] = {
        {"42", "not json", false},
        {"43", kCollected, false},  // another call's reply
        {"42", R"({"ERR_CODE":1801,"coin":9,"times":4})", true},
    };
    collectedSecondsAgo(5 * 3600);
    Player* player = Player::getInstance();
    // Coins and counter start at values that differ from those in the replies, so a wrongly
    // applied reply shows up.
    player->setCoin(500);
    player->setGameCounter(401, 2);
    openBar();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body);
        bar->onDispatchResponse(c.command, c.body);
        EXPECT_EQ(player->getCoin(), 500u);
        EXPECT_EQ(player->getGameCounter(401), 2);
        // The timer has to stay as well; a refused player can still collect.
        EXPECT_TRUE(player->isLobbyBonusCanCollect());
        EXPECT_FALSE(bar->isCollectAnimationRunning());
        EXPECT_EQ(toastShown(), c.toast);
    }
}

TEST_F(LobbyButtonsTest, ASecondRefusalDoesNotUndoTheFirstCollection) {
    collectedSecondsAgo(5 * 3600);
    openBar();
    bar->onDispatchResponse("42", kCollected);
    // The refusal comes while the first collection is still being animated. It must neither take
    // back the coins and the counter nor stop the animation.
    bar->onDispatchResponse("42", R"({"ERR_CODE":1801})");
    EXPECT_EQ(Player::getInstance()->getCoin(), 123456u);
    EXPECT_EQ(Player::getInstance()->getGameCounter(401), 3);
    EXPECT_TRUE(bar->isCollectAnimationRunning());
}

TEST_F(LobbyButtonsTest, RedDotsFollowTheWaitingGiftsAndRequests) {
    openBar();
    // The dots are refreshed by the once-a-second update, so a second has to pass before each
    // check.
    advanceSeconds(1.0f);
    EXPECT_FALSE(shown("RedDot", "btn_2"));
    EXPECT_FALSE(shown("RedDot", "btn_3"));
    Player* player = Player::getInstance();
    GiftData gift;
    gift.uniqueID = 7;
    player->addGiftData(1, gift);
    advanceSeconds(1.0f);
    EXPECT_TRUE(shown("RedDot", "btn_2"));
    // A gift lights the dot of btn_2 alone; the dot of btn_3 waits for a friend request.
    EXPECT_FALSE(shown("RedDot", "btn_3"));
    FriendRequestData request;
    request.playerID = 9;
    player->addRequestData(1, request);
    advanceSeconds(1.0f);
    EXPECT_TRUE(shown("RedDot", "btn_3"));
}

TEST_F(LobbyButtonsTest, TheShortcutsOpenTheirScreens) {
    const std::pair<const char*, EUITAG> cases[] = {
        {"btn_1", EUITAG_EVENT}, {"btn_2", EUITAG_GIFT}, {"btn_3", EUITAG_FRIENDS},
        {"btn_4", EUITAG_LEADER}, {"btn_5", EUITAG_BAG},
    };
    // The screens are registered before any tap, so that every shortcut has something to open.
    for (const auto& [button, tag] : cases) {
        define(tag, uitest::fullScreen());
    }
    openBar();
    for (const auto& [button, tag] : cases) {
        SCOPED_TRACE(button);
        tapNode(widget(button));
        EXPECT_TRUE(isOpen(tag));
        // Closed again, so that the next shortcut starts without the previous screen open.
        ui()->getController(tag)->closeUI();
    }
    define(EUITAG_IAP_SHOP, uitest::fullScreen());
    Player::getInstance()->setVipLv(1);
    // Opens the VIP 1 window without a tap; the button inside it then leads to the shop.
    bar->touchCooldown();
    tapNode(widget("Btn_getitnow", "LOBBY_BONUS_window_0"));
    EXPECT_TRUE(isOpen(EUITAG_IAP_SHOP));
}

}  // namespace
