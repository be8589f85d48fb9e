/*
 * Drives the event screen from table rows to what a player sees: which rows count as open, how
 * pages, tabs and stacked texts come out, and where a touched banner leads. Tests of the screen
 * put their rows into the EventData table with useRows() before opening it, because it keeps the
 * list it built at opening. Results are read from outside, through banner tags, the message
 * window, recorded HTTP requests, the coin burst and the lobby. These are shared objects, so the
 * fixture prepares them anew for each test.
 */
#include <algorithm>
#include <string>
#include <vector>

#include "../ui/framework/ui_test_support.h"
#include "core/download/download_settings.h"
#include "core/tables/string_table.h"
#include "engine/platform/file_utils.h"
#include "engine/ui/button.h"
#include "engine/ui/image_view.h"
#include "engine/ui/layout.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_helper.h"
#include "lobby/lobby_units.h"
#include "lobby/ui_event.h"
#include "lobby/ui_lobby.h"
#include "ui/framework/texture_manager.h"
#include "ui/framework/ui_coin_explode.h"
#include "ui/framework/ui_short_message.h"
#include "ui/framework/ui_typesetting.h"

using namespace uitest;
using engine::testing::advanceSeconds;
using engine::ui::Helper;
using engine::ui::Widget;

namespace {

// The sample resources with the "Event" rows of each test; the screen reached through the
// controller, as the button bar reaches it.
class EventScreenTest : public UITest {
protected:
    void SetUp() override {
        UITest::SetUp();
        setResourceRoot(std::string(CASINO_RESOURCE_ROOT) + "/");
        engine::FileUtils::getInstance()->setSearchPaths(
            {"FX/Particle", "FX", "GUI", "BMFonts", "Table", "i18n/en_us", engine::testing::fixturesDir()});
        ExternalTable<Initialize>::onInitialize();
        TextureManager::initAllDictionary();
        registerLobbyUnits();
        Player* player = Player::getInstance();
        player->_loginType = 1;
        player->setLevel(5);
        // A fixed clock, noon on 1 June 2026, lies between the 2020 start and 2037 end that row()
        // gives, so the day the tests run does not matter; an end year of 2025 is already past.
        player->_gameTime = GlobalTime{2026, 6, 1, 12, 0, 0.0f, 1};
    }
    void TearDown() override {
        DownloadSettings::reset();
        UITest::TearDown();
    }

    // An open row for everyone on `page`, with click event 11 (flag 311) when `claim`.
    static EventData row(int id, int page, int layout, int action = 0, bool claim = false, int keep = 1) {
        EventData r;
        r.ID = id;
        r.Page = page;
        r.Col2 = layout;
        r.TitleStringID = 4201;
        r.Audience = 3;
        r.StartYear = 2020, r.StartMonth = 1, r.StartDay = 1;
        r.EndYear = 2037, r.EndMonth = 12, r.EndDay = 31, r.EndHour = 23, r.EndMinute = 59;
        r.BannerNumber = id;
        r.Action = action;
        r.KeepAfterClick = keep;
        r.ClickEventID = claim ? 11 : 0;
        return r;
    }
    // Empties the table first, so neither the sample rows nor those of an earlier call remain. The
    // loop takes each row by value: the copy can be moved while the caller's vector stays whole.
    static void useRows(const std::vector<EventData>& rows) {
        auto* table = ExternalTable<EventData>::getInstance();
        table->releaseTable();
        for (EventData r : rows) {
            table->storeRecord(std::move(r));
        }
    }

    static UIEvent* screen() { return dynamic_cast<UIEvent*>(ui()->getController(EUITAG_EVENT)); }
    static UIEvent* openScreen() {
        EXPECT_TRUE(screen()->openUI());
        advanceSeconds(0.5f);
        return screen();
    }
    // The banner ids a page lists, in order.
    static std::vector<int> listed(int page) {
        // Pages count from 0 here but from 1 in the table: rows with Page 2 are read with
        // listed(1). A page without such a list gives an empty vector.
        std::vector<int> ids;
        auto* list = dynamic_cast<UITypesettingScrollView*>(Helper::seekWidgetByName(screen()->getPage(page), "ScrollView"));
        if (list != nullptr) {
            for (engine::Node* child : list->getChildren()) {
                ids.push_back(child->getTag());
            }
        }
        return ids;
    }
    static Widget* seekIn(engine::Node* root, const std::string& name) { return Helper::seekWidgetByName(root, name); }
    // Adds the message on display, if its text is that of stringId, to the number still waiting: a
    // match with one more behind it gives 2. A closed message window gives 0.
    static int toastsOf(int stringId) {
        auto* t = dynamic_cast<UIShortMessage*>(ui()->getController(EUITAG_SHORT_MESSAGE));
        if (!t->isOpen()) {
            return 0;
        }
        auto* text = dynamic_cast<engine::ui::Text*>(seekIn(t->getMainNode(), "Label_6"));
        const bool showing = text != nullptr && text->getString() == safeGetStringData(stringId);
        return (showing ? 1 : 0) + static_cast<int>(t->getWaitingCount());
    }
    // Compares the end of the URL, so the host in front does not matter. The size test must come
    // first: for a URL shorter than the path the subtraction would wrap to a huge position, where
    // compare() throws.
    static std::size_t requestsTo(const std::string& path) {
        std::size_t n = 0;
        for (const engine::network::HttpRequest* request : MessageCenter::getInstance()->getRequests()) {
            const std::string url = request->getUrl();
            n += url.size() >= path.size() && url.compare(url.size() - path.size(), path.size(), path) == 0;
        }
        return n;
    }
    // Touches the widget's centre on screen, so the widget has to be in view, then steps a frame.
    // The ASSERT leaves just this helper on null; the calling test goes on.
    static void tap(Widget* widget) {
        ASSERT_NE(widget, nullptr);
        engine::testing::tapAt(engine::testing::worldCenterOf(widget));
        engine::testing::stepFrames(1);
    }
    static UICoinExplode* burst() { return dynamic_cast<UICoinExplode*>(ui()->getController(EUITAG_COIN_EXPLODE)); }
};

}  // namespace

// The cases ask isEventOpening() about loose rows, with no table or screen involved. The last part
// goes through openUI(), with one row shut by its audience and one by its page number.
TEST_F(EventScreenTest, RowsOpenByClaimAudienceAndDateAndWithoutOneTheScreenStaysShut) {
    struct Case {
        const char* what;
        int audience;
        int loginType;
        int keep;
        bool claimed;
        int endYear;
        bool open;
    };
    const Case cases[] = {
        {"everyone", 3, 1, 1, false, 2037, true},
        {"guests, a guest", 1, 1, 1, false, 2037, true},
        {"guests, a Facebook player", 1, 2, 1, false, 2037, false},
        {"Facebook players, a Facebook player", 2, 2, 1, false, 2037, true},
        {"Facebook players, a guest", 2, 1, 1, false, 2037, false},
        {"audience 0: nobody", 0, 1, 1, false, 2037, false},
        {"audience 4: nobody", 4, 2, 1, false, 2037, false},
        {"one-time, claimed", 3, 1, 0, true, 2037, false},
        {"kept after its claim", 3, 1, 1, true, 2037, true},
        {"ended", 3, 1, 1, false, 2025, false},
    };
    Player* player = Player::getInstance();
    for (const Case& c : cases) {
        // Written in each case because the flag lives in the shared player: set by the two claimed
        // cases, it has to be cleared for "ended", which must fail by its date alone.
        player->setGameFlag(311, c.claimed);
        player->_loginType = c.loginType;
        EventData r = row(1, 1, 1, 0, true, c.keep);
        r.Audience = c.audience;
        r.EndYear = c.endYear;
        EXPECT_EQ(UIEvent::isEventOpening(r), c.open) << c.what;
    }

    player->_loginType = 1;
    EventData facebookOnly = row(1, 1, 1);
    facebookOnly.Audience = 2;
    useRows({facebookOnly, row(2, 5, 1)});  // a page-5 row has no page to show on
    EXPECT_FALSE(screen()->openUI());
    EXPECT_FALSE(screen()->isOpen());
    EXPECT_EQ(toastsOf(UIEvent::kNoEventText), 1);
}

// Rows go in out of order, 4 before 3 and 7 before 6, so the expected result cannot come from the
// storing order. Page 2 has layout 1 and lists both its rows; page 3 has layout 2 and shows a
// single event, so row 6 wins over 7.
TEST_F(EventScreenTest, PagesListTheirBannersInIdOrderOrShowTheLowerIdsEvent) {
    EventData single = row(6, 3, 2, 3);
    useRows({row(4, 2, 1), row(3, 2, 1), row(7, 3, 2), single, row(9, 5, 1)});
    UIEvent* unit = openScreen();
    EXPECT_EQ(listed(1), (std::vector<int>{3, 4})) << "a list page: every open row, ascending";
    // Page 3 shows row 6 only: its picture and button carry its id.
    auto* picture = seekIn(unit->getPage(2), "Image_21");
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->getTag(), 6);
    EXPECT_TRUE(seekIn(unit->getPage(2), "Button")->isVisible()) << "row 6 has an action";
    // Tabs only for pages in use; the first used page has the focus.
    const bool tabShown[UIEvent::kPages] = {false, true, true, false};
    for (int n = 0; n < UIEvent::kPages; ++n) {
        EXPECT_EQ(unit->getTab(n)->isVisible(), tabShown[n]) << "tab " << n + 1;
    }
    EXPECT_EQ(unit->getTab(1)->getTitleText(), "Events");
    EXPECT_TRUE(unit->getPage(1)->isVisible());
    EXPECT_FALSE(unit->getPage(2)->isVisible());
    tap(unit->getTab(2));
    EXPECT_TRUE(unit->getPage(2)->isVisible());
    EXPECT_FALSE(unit->getPage(1)->isVisible());
    EXPECT_FALSE(seekIn(unit->getPage(3), "Image_21")->isVisible()) << "a page without rows stays empty";
}

// A pair is a label and a value: Value1 goes with text08 and text07, Value2 with text06 and
// text05, down to Value4 with text02 and text01. A value of 0 hides both texts, and the shown ones
// close up.
TEST_F(EventScreenTest, TextPairsStackFromTheFirstShownPair) {
    struct Case {
        const char* what;
        int values[4];
    };
    const Case cases[] = {{"only the third pair", {0, 0, 4205, 0}}, {"all four", {4203, 4204, 4205, 4206}}};
    for (const Case& c : cases) {
        EventData r = row(1, 1, 2);
        r.Value1 = c.values[0], r.Value2 = c.values[1], r.Value3 = c.values[2], r.Value4 = c.values[3];
        useRows({r});
        UIEvent* unit = openScreen();
        auto* view = dynamic_cast<engine::ui::ScrollView*>(seekIn(unit->getPage(0), "ScrollView"));
        ASSERT_NE(view, nullptr) << c.what;
        // Order of stacking: label then value for each shown pair.
        const char* order[8] = {"text08", "text07", "text06", "text05", "text04", "text03", "text02", "text01"};
        std::vector<Widget*> stacked;
        float depth = 0.0f;
        for (int k = 0; k < 8; ++k) {
            Widget* text = seekIn(view, order[k]);
            ASSERT_NE(text, nullptr);
            const bool shown = c.values[k / 2] != 0;
            EXPECT_EQ(text->isVisible(), shown) << c.what << " " << order[k];
            if (!shown) {
                continue;
            }
            // text08 starts the stack at y 0, so its own height adds nothing; any other first
            // label hangs below (0, 0) and does count. With texts 30 high, the third pair alone
            // gives 2 * 40 = 80, all four pairs 7 * 40 = 280.
            if (!(k == 0)) {
                depth += text->getContentSize().height + 10.0f;
            }
            stacked.push_back(text);
        }
        if (c.values[0] != 0) {
            auto* label = dynamic_cast<engine::ui::Text*>(seekIn(view, "text08"));
            EXPECT_EQ(label->getString(), safeGetStringData(302)) << c.what;
            EXPECT_FLOAT_EQ(label->getPositionY(), 10.0f + depth) << "the first label at y 0, moved up";
        }
        const float x = c.values[0] != 0 ? 20.0f : 0.0f;  // the first label's own x, else 0
        for (Widget* text : stacked) {
            EXPECT_FLOAT_EQ(text->getPositionX(), x) << c.what << " " << text->getName();
        }
        // The stack runs downwards and is lifted until its last text rests at 10. For the third
        // pair with heights of 30, depth is 80: text04 is expected at 10 + 80 - 30 - 10 = 50 and
        // text03 at 10.
        EXPECT_FLOAT_EQ(stacked.back()->getPositionY(), 10.0f) << c.what;
        if (c.values[0] == 0) {
            Widget* label = seekIn(view, "text04");
            EXPECT_FLOAT_EQ(label->getPositionY(), 10.0f + depth - label->getContentSize().height - 10.0f)
                << "stacked from (0, 0)";
            EXPECT_EQ(dynamic_cast<engine::ui::Text*>(label)->getString(), safeGetStringData(304));
            EXPECT_EQ(dynamic_cast<engine::ui::Text*>(seekIn(view, "text03"))->getString(), safeGetStringData(4205));
        }
        // A container shorter than the view takes the view's height.
        EXPECT_FLOAT_EQ(view->getInnerContainerSize().height, std::max(60.0f + depth, view->getContentSize().height))
            << c.what;
        unit->closeUI();
    }
}

// The rows carry different click events, 11 and 12, so each is marked as claimed on its own. Keep
// 0 drops a row once claimed; keep 1 leaves it listed with its action working.
TEST_F(EventScreenTest, AClaimedOneTimeRowIsGoneAtTheNextOpeningAndAKeptOneActsWithoutAClaim) {
    define(EUITAG_IAP_SHOP, fullScreen());
    EventData once = row(1, 1, 1, 0, true, 0);
    EventData kept = row(2, 1, 1, 1, true, 1);
    kept.ActionParam = 1;  // the shop, 501
    kept.ClickEventID = 12;
    useRows({once, kept});
    UIEvent* unit = openScreen();
    ASSERT_EQ(listed(0), (std::vector<int>{1, 2}));
    // Marked after the opening, so the list on screen was built with both rows unclaimed and must
    // stay that way until it is built again.
    Player::getInstance()->setClickEventRewarded(11);
    Player::getInstance()->setClickEventRewarded(12);

    // A window opened by a banner closes over the screen: the list stays as built.
    tap(dynamic_cast<Widget*>(Helper::seekWidgetByTag(unit->getPage(0), 2)));
    EXPECT_TRUE(ui()->getController(EUITAG_IAP_SHOP)->isOpen()) << "the kept row's action";
    EXPECT_EQ(requestsTo("event/receive"), 0u) << "claimed already: no claim";
    ui()->getController(EUITAG_IAP_SHOP)->closeUI();
    EXPECT_EQ(listed(0), (std::vector<int>{1, 2}));

    unit->closeUI();
    openScreen();
    EXPECT_EQ(listed(0), (std::vector<int>{2})) << "the next opening leaves the claimed one-time row out";
}

// Action 2 enters the machine given in ActionParam. The screen closes and the lobby takes over,
// asking for the download or sending the select request, so the lobby must be open with its
// posters made beforehand.
TEST_F(EventScreenTest, EnteringAMachineLeavesThroughTheLobbysPoster) {
    UILobby* lobby = dynamic_cast<UILobby*>(ui()->getController(EUITAG_LOBBY));
    ASSERT_TRUE(lobby->openUI());
    advanceSeconds(3.5f);  // every poster made
    EventData download = row(1, 1, 1, 2);
    download.ActionParam = 5;  // downloadable, not downloaded
    EventData open = row(2, 1, 1, 2);
    open.ActionParam = 1;
    useRows({download, open});

    UIEvent* unit = openScreen();
    unit->onBannerTouched(UIEvent::bannerOf(download), {});
    EXPECT_FALSE(unit->isOpen());
    EXPECT_EQ(toastsOf(690), 1) << "the download is asked for (none is served here)";
    EXPECT_EQ(requestsTo("slot/select"), 0u);
    EXPECT_EQ(ui()->findUnit(static_cast<EUITAG>(10005)), nullptr) << "never the machine's unit at once";

    openScreen();
    unit->onBannerTouched(UIEvent::bannerOf(open), {});
    EXPECT_FALSE(unit->isOpen());
    EXPECT_EQ(requestsTo("slot/select"), 1u);
    EXPECT_TRUE(lobby->isSlotSelectPending());
}

TEST_F(EventScreenTest, OnlyItsOwnPaidClaimBurstsTheDefaultCoins) {
    useRows({row(1, 1, 1, 0, true, 0), row(2, 1, 1, 0, false)});
    UIEvent* unit = openScreen();
    // Leaves a count of 10 in the shared burst window, so the default count expected at the end
    // shows that the claim's burst does not take over the last one.
    burst()->openUI(engine::Vec2(10, 10), 10);  // a bonus window's burst sets its own count
    burst()->closeUI();

    // A touch without a claim, then another window's paid claim: nothing here.
    tap(dynamic_cast<Widget*>(Helper::seekWidgetByTag(unit->getPage(0), 2)));
    EXPECT_FALSE(unit->isClaimPending());
    // With no claim pending, this paid reply for event 4 must have no effect. Further down the
    // same message for event 11 meets the pending claim, opens the burst and ends the wait.
    unit->onDispatchResponse("46", R"({"ERR_CODE":1,"clickID":4,"money":300000})");
    EXPECT_FALSE(burst()->isOpen());

    tap(dynamic_cast<Widget*>(Helper::seekWidgetByTag(unit->getPage(0), 1)));
    ASSERT_EQ(requestsTo("event/receive"), 1u);
    ASSERT_TRUE(unit->isClaimPending());
    unit->onDispatchResponse("46", R"({"ERR_CODE":1,"clickID":11,"money":300000})");
    EXPECT_TRUE(burst()->isOpen());
    EXPECT_EQ(burst()->getCoinCount(), UICoinExplode::kDefaultCoinCount);
    EXPECT_FALSE(unit->isClaimPending());
}
