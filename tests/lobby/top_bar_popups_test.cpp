// What the top bar adds after login: the recent-wins reply, the marquee and the in-machine notice,
// the falling gifts, the opening pop-ups, and the welcome window.
#include <memory>

#include "core/net/message_center.h"
#include "core/net/request_builders.h"
#include "engine/network/http_client.h"
#include "engine/network/scripted_transport.h"
#include "engine/platform/file_utils.h"
#include "engine/scene/director.h"
#include "engine/ui/image_view.h"
#include "engine/ui/text.h"
#include "engine/ui/text_bmfont.h"
#include "engine/ui/ui_helper.h"
#include "lobby/jackpot_notices.h"
#include "lobby/ui_main_menu.h"
#include "lobby/ui_welcome_bonus.h"
#include "tests/lobby/lobby_test_support.h"

using namespace lobbytest;
using engine::network::ScriptedReply;
using engine::network::ScriptedTransport;
using engine::testing::advanceSeconds;
using engine::testing::stepFrames;
using engine::testing::tapNode;

namespace {

// Checks the top bar from the parsing of a wins reply to the windows that open after login. The
// two builders here make reply text, which is either given to readJackpotNotices or handed to the
// bar's onDispatchResponse under "41", so the tests choose exactly when wins arrive. TopBarTest
// adds the table rows and a transport that answers with success by default. Flags and rows must be
// set before openBar, because the opening sequence depends on them; after that the tests move time
// forward and look at the strip, the gift, the windows or the recorded requests. Setting flag 402
// beforehand keeps the welcome window from opening.
std::string win(int machine, const char* win, int second, bool withPlayer = true) {
    return std::string(R"({"slotMachineID":)") + std::to_string(machine) + R"(,"rewardID":2502,"win":)" + win +
           (withPlayer ? R"(,"playerID":7)" : "") +
           R"(,"avatar":"","playerName":"Ann","year":2026,"mon":6,"day":15,"hour":11,"min":0,"sec":)" +
           std::to_string(second) + "}";
}

// Wraps the members in a success reply; an empty string gives a valid reply with no wins in it.
std::string reply(const std::string& members) { return R"({"ERR_CODE":1,"notice":{)" + members + "}}"; }

TEST(JackpotNoticeReply, ReadsTheMarqueeAndTheWinsTheLastAnswerDidNotHave) {
    const std::string three = reply(R"("0":)" + win(1, "100", 1) + R"(,"1":)" + win(2, "200", 2) + R"(,"2":)" +
                                    win(3, "300", 3));
    // The steps run in order on the same two containers, so the expected sizes build on the step
    // before. The non-object member leaves 3 and 0 from the previous step, although win 4 ahead of
    // it is well formed. The mistyped amount of win 5 ends the reading there: win 4 is kept and
    // win 6 is not read, which gives 1 and 1.
    const struct {
        const char* name;
        std::string body;
        std::size_t marquee;
        // Counts the wins new in this answer, not a running total: after win 4, the reply with win
        // 7 still gives 1 and not 2.
        std::size_t pending;
    } steps[] = {
        {"three new wins", three, 3, 3},
        {"the same three again", three, 3, 0},
        {"a member that is no object stores nothing", reply(R"("0":)" + win(4, "1", 9) + R"(,"1":5)"), 3, 0},
        {"a mistyped field halfway keeps the members before it",
         reply(R"("0":)" + win(4, "400", 4) + R"(,"1":)" + win(5, "\"500\"", 5) + R"(,"2":)" + win(6, "6", 6)), 1, 1},
        {"a win past 32 bits", reply(R"("0":)" + win(7, "3000000000", 7, false)), 1, 1},
        {"an error reply changes nothing", R"({"ERR_CODE":2,"notice":{}})", 1, 1},
        {"an empty notice empties the marquee", reply(""), 0, 0},
    };
    JackpotNoticeMap marquee;
    std::vector<jackpotNoticeData> pending;
    for (const auto& step : steps) {
        // Both containers go in with what the last step left, which is how a repeated win is told
        // from a new one. An error reply must leave the two untouched.
        readJackpotNotices(step.body, marquee, pending);
        EXPECT_EQ(marquee.size(), step.marquee) << step.name;
        EXPECT_EQ(pending.size(), step.pending) << step.name;
        // 3000000000 is above 2147483647, the largest signed 32-bit value, so a narrower amount
        // would come out wrong. This reply also leaves out playerID, which must then read 0.
        if (std::string(step.name) == "a win past 32 bits") {
            ASSERT_EQ(pending.size(), 1u);
            EXPECT_EQ(pending[0].win, 3000000000ull);
            EXPECT_EQ(pending[0].playerID, 0) << "no playerID";
            EXPECT_EQ(pending[0].machineID, 7);
        }
    }
}

// Prepares the bar with rows and a transport but does not open it, so that a test can set flags
// first.
class TopBarTest : public LobbyTest {
protected:
    void SetUp() override {
        LobbyTest::SetUp();
        auto* files = engine::FileUtils::getInstance();
        files->addSearchPath(std::string(CASINO_RESOURCE_ROOT) + "/");
        transport = std::make_shared<ScriptedTransport>();
        // Every call answered as a success (an empty list of wins), so none holds the queue.
        transport->setDefaultReply(ScriptedReply::answer(R"({"ERR_CODE":1,"notice":{}})"));
        // Must be in place before openBar, since the bar sends its first request for wins at
        // creation.
        engine::network::HttpClient::getInstance()->setTransport(transport);
        addRow(LevelUpData{1, 100, 0, 0, 0, 0, 0, 0, 0});
        // Links click event 4, the welcome claim, to flag 402. A test that sets the flag counts
        // that bonus as already taken.
        addRow(ClickEventData{4, 0, 402});
        // Events 18 to 27 get the flags 418 to 427, which the gift draw checks for claimed rows.
        for (int id = 18; id <= 27; ++id) {
            addRow(ClickEventData{id, 0, 400 + id});
        }
    }
    // Uses EXPECT because the fatal gtest assertions cannot stand in a function that returns a
    // value; a missing bar comes back as null.
    UIMainMenu* openBar() {
        bar = dynamic_cast<UIMainMenu*>(ui()->getController(EUITAG_MAINMENU));
        EXPECT_NE(bar, nullptr);
        if (bar != nullptr) {
            EXPECT_TRUE(bar->openUI());
        }
        return bar;
    }
    // Counts requests by a part of their URL, from the start of the test on, so later checks
    // compare totals and not differences.
    std::size_t sentTo(const std::string& path) const {
        std::size_t n = 0;
        for (const auto& record : transport->requests()) {
            n += record.url.find(path) != std::string::npos ? 1 : 0;
        }
        return n;
    }
    std::shared_ptr<ScriptedTransport> transport;
    UIMainMenu* bar = nullptr;
};

// ---- marquee and notices ----

TEST_F(TopBarTest, TheMarqueeScrollsTheWinsInTimeOrderAndHidesInAMachine) {
    Player::getInstance()->setGameFlag(402, true);
    openBar();
    stepFrames(3);  // the empty answer to the bar's own request is in
    // The reply names the later win first, second 20 before second 10, so the strip must sort by
    // time to start with $100.
    bar->onDispatchResponse("41", reply(R"("0":)" + win(2, "200", 20) + R"(,"1":)" + win(1, "100", 10)));
    advanceSeconds(1.0f);
    ASSERT_TRUE(bar->isMarqueeRunning());
    engine::ui::Widget* strip = bar->getLobbyMarquee();
    ASSERT_NE(strip, nullptr);
    EXPECT_TRUE(strip->isVisible());
    ASSERT_EQ(strip->getChildrenCount(), 1u);
    auto* first = static_cast<engine::ui::Widget*>(strip->getChildren().at(0));
    auto score = [](engine::Node* item) {
        auto* text = dynamic_cast<engine::ui::TextBMFont*>(engine::ui::Helper::seekWidgetByName(
            static_cast<engine::ui::Widget*>(item), "reward_score"));
        return text != nullptr ? text->getString() : std::string("<none>");
    };
    EXPECT_EQ(score(first), "$100") << "the older win first";
    const float startX = first->getPositionX();
    // The tolerance is three frames at 60 a second: 160 / 60 * 3 = 8 units.
    EXPECT_NEAR(startX, 1334.0f, 160.0f / 60 * 3) << "a frame or two after its start";
    advanceSeconds(1.0f);
    EXPECT_NEAR(startX - first->getPositionX(), 160.0f, 1.0f) << "160 units a second";
    // The width w is where "player_name" ends; the next item follows after (w + 180) / 160 s.
    const engine::ui::Widget* name = engine::ui::Helper::seekWidgetByName(first, "player_name");
    const float w = name->getPositionX() + name->getContentSize().width;
    // One second of the first item's run has already passed, so it is taken off, and the wait
    // stops 0.1 s short. With w = 300 the gap is 480 / 160 = 3 s: after 1.9 s more there is still
    // one item, and the next 0.2 s must bring the second.
    advanceSeconds((w + 180.0f) / 160.0f - 1.0f - 0.1f);
    EXPECT_EQ(strip->getChildrenCount(), 1u);
    advanceSeconds(0.2f);
    ASSERT_EQ(strip->getChildrenCount(), 2u);
    EXPECT_EQ(score(strip->getChildren().at(1)), "$200");

    // Entering a machine hides the strip without stopping it, so going back to the lobby shows it
    // at once with its items still moving.
    bar->setType(MAINMENU_SLOT_MACHINE);
    advanceSeconds(1.0f);
    EXPECT_FALSE(strip->isVisible());
    EXPECT_TRUE(bar->isMarqueeRunning()) << "the items cycle unseen";
    bar->setType(MAINMENU_LOBBY);
    EXPECT_TRUE(strip->isVisible());

    // An empty reply does not cut off the items on their way. The strip stops at the next push,
    // when there is nothing left to show, and ten seconds are enough to reach it.
    bar->onDispatchResponse("41", reply(""));
    advanceSeconds(10.0f);
    EXPECT_FALSE(bar->isMarqueeRunning()) << "the next push closes the strip";
}

TEST_F(TopBarTest, InAMachineANoticeWaitsForWindowsAndTheAlertOffDiscardsThem) {
    Player::getInstance()->setGameFlag(402, true);
    addRow(SlotMachineData{});
    SlotMachineData machine;
    // Machine 1 gets a row and a name string, while machine 99, used in the second win, has
    // neither.
    machine.ID = 1;
    machine.NameStringID = 1001;
    addRow(machine);
    addString(1001, "Pirate");
    uitest::TestUnit* slot = defineAndGet(static_cast<EUITAG>(10001), uitest::slotMachine());
    // A plain popup under this tag serves as the open window that holds the notices back.
    uitest::TestUnit* window = defineAndGet(EUITAG_VIP_ROOM_ENTER, uitest::popup());
    openBar();
    advanceSeconds(3.0f);
    ASSERT_TRUE(slot->openUI());
    bar->setType(MAINMENU_SLOT_MACHINE);
    ASSERT_TRUE(window->openUI());
    // Both wins are queued and the later one is taken first, so the win of machine 99 comes up
    // before that of machine 1.
    bar->onDispatchResponse("41", reply(R"("0":)" + win(1, "100", 10) + R"(,"1":)" + win(99, "5", 11)));
    advanceSeconds(2.0f);
    EXPECT_EQ(bar->getPendingNotices().size(), 2u) << "nothing while a window is open";
    window->closeUI();
    advanceSeconds(1.0f);
    // The last one names a machine without a row: dropped, and the next second shows the first.
    EXPECT_EQ(bar->getPendingNotices().size(), 1u);
    // Notices are handled one a second, so this second step takes the remaining win and shows its
    // machine name.
    advanceSeconds(1.0f);
    EXPECT_TRUE(bar->getPendingNotices().empty());
    auto* name = dynamic_cast<engine::ui::Text*>(engine::ui::Helper::seekWidgetByName(bar->getRoot(), "machine_name"));
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->getString(), "Pirate");

    bar->setJackpotAlert(false);
    // Second 30 makes this a different win from the one at second 10. With the same time it would
    // count as known and not be queued.
    bar->onDispatchResponse("41", reply(R"("0":)" + win(1, "100", 30)));
    ASSERT_EQ(bar->getPendingNotices().size(), 1u);
    // With the alert off the queue must still drain, or old notices would pile up and appear once
    // it is switched on again.
    advanceSeconds(6.0f);
    EXPECT_TRUE(bar->getPendingNotices().empty());
    EXPECT_EQ(name->getString(), "Pirate");
}

TEST_F(TopBarTest, TheThirtySecondTickAsksForWinsUnlessTheQueueIsBusy) {
    Player::getInstance()->setGameFlag(402, true);
    openBar();
    stepFrames(3);
    EXPECT_EQ(sentTo("lobby/win_notice"), 1u) << "at creation";
    // The tick is called directly, so the test need not let thirty seconds of other timers run.
    bar->UpdateThirtySecond(30.0f);
    stepFrames(3);
    EXPECT_EQ(sentTo("lobby/win_notice"), 2u);

    // Eleven claims wait behind one that gets no answer: the tick asks for nothing.
    transport->setDefaultReply(ScriptedReply::silence());
    // Ids 18 to 28 make eleven calls, which brings the request count over the ten that the next
    // check asks for.
    for (int id = 18; id <= 28; ++id) {
        RequestClickEvent(id);
    }
    ASSERT_GT(MessageCenter::getInstance()->getRequestCount(), 10u);
    const std::size_t queued = MessageCenter::getInstance()->getRequestCount();
    bar->UpdateThirtySecond(30.0f);
    // Compares the queue and not the transport, because a request stuck behind the unanswered one
    // would not show up among those sent.
    EXPECT_EQ(MessageCenter::getInstance()->getRequestCount(), queued);
}

// ---- falling gifts ----

TEST_F(TopBarTest, GiftDrawsByHourVipDrawAndClaimedRows) {
    // Claimed rows drop out and a lower one takes their place: hour 11, vip 3 and draw 120 give
    // row 1, or row 0 once row 1 is claimed. The bound of the draw is inclusive, as vip 1 gets row
    // 0 at 100 and nothing at 101. The hour selects the group of rows, so draw 10 at vip 5 gives
    // row 4 at hour 14 and row 9 at hour 23.
    const struct {
        int hour;
        int vip;
        int draw;
        std::vector<int> claimed;  // rows already claimed
        // The expected row index, or -1 when no gift falls.
        int row;
    } cases[] = {
        {12, 5, 1, {}, -1},
        {11, 3, 120, {1}, 0},
        {11, 3, 120, {}, 1},
        {11, 1, 101, {}, -1},
        {11, 1, 100, {}, 0},
        {14, 5, 10, {}, 4},
        {11, 10, 10, {}, 4},
        {11, 5, 10, {4, 3, 2, 1, 0}, -1},
        {23, 5, 10, {}, 9},
        {20, 2, 350, {}, 5},
        {23, 5, 761, {}, -1},
    };
    Player* player = Player::getInstance();
    for (const auto& c : cases) {
        // Player keeps its flags between cases, so the claims of the last case are cleared first.
        for (int id = 18; id <= 27; ++id) {
            player->setGameFlag(400 + id, false);
        }
        for (int row : c.claimed) {
            // Goes from row to click event to flag: row 0 is event 18, so it sets flag 418.
            player->setGameFlag(400 + UIMainMenu::kActGiftValues[row].clickEvent, true);
        }
        EXPECT_EQ(UIMainMenu::pickActGiftRow(c.hour, c.vip, c.draw), c.row)
            << "hour " << c.hour << " vip " << c.vip << " draw " << c.draw;
    }
}

TEST_F(TopBarTest, AGiftCrossesFromTheRightForTenSecondsAndATouchClaimsOnce) {
    Player::getInstance()->setGameFlag(402, true);
    openBar();
    advanceSeconds(3.0f);
    engine::ui::ImageView* gift = bar->getGiftImage();
    // The first number picks the picture and the second the gift row whose event a touch claims.
    bar->PlayGiftAction(3, 2);
    ASSERT_TRUE(gift->isVisible());
    const engine::Size visible = engine::Director::getInstance()->getVisibleSize();
    // The gift starts with its left edge on the right border, just out of sight.
    EXPECT_FLOAT_EQ(gift->getPositionX(), visible.width);
    advanceSeconds(5.0f);
    EXPECT_LT(gift->getPositionX(), visible.width);
    EXPECT_GT(gift->getPositionX(), 0.0f);
    // Together with the first five seconds this makes 10.1 s, just past the ten seconds of the
    // crossing.
    advanceSeconds(5.1f);
    EXPECT_FALSE(gift->isVisible()) << "gone after 10 s";
    EXPECT_LE(gift->getPositionX() + gift->getContentSize().width, 0.0f);

    bar->PlayGiftAction(1, 0);
    ASSERT_TRUE(gift->isVisible());
    advanceSeconds(3.0f);  // well inside the screen
    // With no answer to the claim, the second tap falls while the first is still waiting, which is
    // the case that must not send twice.
    transport->replyTo(MessageCenter::getApiBaseUrl() + "event/receive", ScriptedReply::silence());
    tapNode(gift);
    tapNode(gift);
    stepFrames(3);
    EXPECT_FALSE(gift->isVisible());
    ASSERT_EQ(sentTo("event/receive"), 1u);
    for (const auto& record : transport->requests()) {
        if (record.url.find("event/receive") != std::string::npos) {
            // Row 0 was played, so the claim has to name its event, 18.
            EXPECT_NE(record.body.find("clickID=18"), std::string::npos) << record.body;
        }
    }
    bar->PlayGiftAction(7, 0);
    EXPECT_FALSE(gift->isVisible()) << "an unknown picture shows nothing";
}

// ---- opening pop-ups ----

TEST_F(TopBarTest, TheOpeningQueueFollowsLoginFlagsAndSkipsTagsWithoutAUnit) {
    // Flag 402 stands for the welcome bonus and 401 for the Facebook-login bonus; a missing flag
    // means the bonus is still owed. So {400, 402} leaves the Facebook bonus alone, and it is owed
    // to login type 2 but not to type 1.
    const struct {
        const char* name;
        int loginType;
        std::vector<int> flags;
        std::vector<EUITAG> opened;  // in order
    } cases[] = {
        {"a new guest: the welcome window; the Facebook offer has no unit here", 1, {}, {EUITAG_WELCOME_BONUS}},
        {"a new Facebook player: welcome, then the Facebook-login bonus", 2, {}, {EUITAG_WELCOME_BONUS, EUITAG_FB_LOGIN_BONUS}},
        {"a Facebook player with both bonuses", 2, {400, 401, 402}, {}},
        {"a Facebook player owed the Facebook bonus only", 2, {400, 402}, {EUITAG_FB_LOGIN_BONUS}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Rebuilds the lobby by hand for each case, so flags and open windows do not carry over.
        // The last case is torn down by the test framework, which keeps the calls in pairs.
        TearDown();
        SetUp();
        Player* player = Player::getInstance();
        player->_loginType = c.loginType;
        for (int flag : c.flags) {
            player->setGameFlag(flag, true);
        }
        openBar();
        advanceSeconds(2.5f);
        for (EUITAG tag : c.opened) {
            UIBasicUnit* unit = ui()->findUnit(tag);
            ASSERT_NE(unit, nullptr) << tag;
            EXPECT_TRUE(unit->isOpen()) << tag;
            // The next window in the queue waits for this one to close, so the order of the loop
            // is the order of opening.
            unit->closeUI();
            stepFrames(2);
        }
        EXPECT_TRUE(ui()->isStoreUIEmpty());
        EXPECT_TRUE(ui()->isUIStackEmpty());
        advanceSeconds(1.0f);
        // A queue stuck on a tag without a unit would keep the touch mask on and block the lobby.
        EXPECT_FALSE(bar->isTouchMaskActive()) << "nothing waits on a missing unit";
        // Once per opening.
        bar->playEnterUIAction();
        advanceSeconds(2.5f);
        EXPECT_TRUE(ui()->isUIStackEmpty());
    }
}

// ---- the welcome window ----

TEST_F(TopBarTest, TheWelcomeWindowClaimsFromAnywhereOnceAndItsReplyClosesIt) {
    openBar();
    advanceSeconds(2.5f);
    auto* welcome = dynamic_cast<UIWelcomeBonus*>(ui()->findUnit(EUITAG_WELCOME_BONUS));
    ASSERT_NE(welcome, nullptr);
    ASSERT_TRUE(welcome->isOpen());
    // Set after the window has opened, so the bar's own requests were answered and the claim alone
    // stays pending.
    transport->setDefaultReply(ScriptedReply::silence());
    // The touch layer and the button lead to the same claim, so tapping both tests the guard
    // against a second request.
    tapNode(engine::ui::Helper::seekWidgetByName(welcome->getRoot(), "layout_touchlistener"));
    tapNode(engine::ui::Helper::seekWidgetByName(welcome->getRoot(), "btn_playnow"));
    stepFrames(3);
    EXPECT_EQ(sentTo("event/receive"), 1u) << "a second touch while the claim waits sends nothing";
    EXPECT_TRUE(welcome->isClaimPending());

    // Replies under "46" are told apart by clickID: 7 belongs to another reward, while 4 is the
    // welcome event and closes the window.
    welcome->onDispatchResponse("46", R"({"ERR_CODE":1,"clickID":7})");
    EXPECT_TRUE(welcome->isOpen()) << "another window's reward";
    welcome->onDispatchResponse("46", R"({"ERR_CODE":1,"clickID":4,"money":300000})");
    stepFrames(2);
    EXPECT_FALSE(welcome->isOpen());
    EXPECT_TRUE(ui()->findUnit(EUITAG_COIN_EXPLODE)->isOpen());
}

}  // namespace
