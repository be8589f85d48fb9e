/*
 * Drives the lobby screen through its real controller and checks what the player sees and what the
 * game sends. Most tests call start() to load tables and a known player, then openLobby() to build
 * the row, then touch posters or banners, or call the timed updates and reply handlers directly.
 * Results are read back from widgets found by name, from the toast window and from the requests
 * held by MessageCenter. Two plain tests check the banner date window and web address functions
 * without a screen. The fixture for banners adds a platform and an application that let the
 * outward calls be checked.
 */
#include <string>
#include <vector>

#include "../ui/framework/ui_test_support.h"
#include "core/download/download_settings.h"
#include "core/net/message_tag.h"
#include "core/tables/string_table.h"
#include "engine/platform/application.h"
#include "engine/platform/file_utils.h"
#include "engine/spine/skeleton_animation.h"
#include "engine/ui/image_view.h"
#include "engine/ui/page_view.h"
#include "engine/ui/text.h"
#include "engine/ui/text_bmfont.h"
#include "engine/ui/ui_helper.h"
#include "lobby/banner_actions.h"
#include "lobby/lobby_units.h"
#include "lobby/ui_lobby.h"
#include "lobby/ui_lobby_slot_com.h"
#include "ui/framework/texture_manager.h"
#include "ui/framework/ui_coin_explode.h"
#include "ui/framework/ui_confirm_window.h"
#include "ui/framework/ui_short_message.h"
#include "ui/framework/ui_typesetting.h"
#include "ui/tutorial/ui_tutorial_controller.h"

using namespace uitest;
using engine::testing::advanceSeconds;
using engine::testing::stepFrames;
using engine::ui::Helper;
using engine::ui::Widget;
using State = UILobbySlotCom::ESlotComState;

namespace {

// The sample tables, or a fixture's in front of them; the lobby reached through the controller.
class LobbyTest : public UITest {
protected:
    // The search paths given in start() are relative, so the resource root has to be set before
    // them, and it must end in a slash.
    void SetUp() override {
        UITest::SetUp();
        setResourceRoot(std::string(CASINO_RESOURCE_ROOT) + "/");
    }
    // Called by each test itself and not by SetUp, because the test picks the tables. Posters and
    // banners depend on the player set here: level 5 decides which machines are unlocked, and the
    // clock at 12:00 on 1 June 2026 decides which banners are live.
    void start(const std::string& fixture = "") {
        std::vector<std::string> paths = {"FX/Particle", "FX", "GUI", "BMFonts", "Table", "i18n/en_us",
                                          engine::testing::fixturesDir()};
        // The fixture directory goes to the front of the list, so a table found there hides the
        // sample table of the same name, while files it lacks still come from the sample
        // directories.
        if (!fixture.empty()) {
            paths.insert(paths.begin(), std::string(CASINO_TABLE_FIXTURES) + "/" + fixture);
        }
        engine::FileUtils::getInstance()->setSearchPaths(paths);
        // Runs after the search paths are set, since the tables are looked up through them.
        // Swapping the two would load the tables without the fixture.
        ExternalTable<Initialize>::onInitialize();
        TextureManager::initAllDictionary();
        registerLobbyUnits();
        Player* player = Player::getInstance();
        player->_loginType = 1;
        player->setLevel(5);
        player->_gameTime = GlobalTime{2026, 6, 1, 12, 0, 0.0f, 1};
    }
    // The download settings outlive a test. Without the reset, the server set in LongPresses would
    // still be there for a test that expects the download to be refused.
    void TearDown() override {
        DownloadSettings::reset();
        UITest::TearDown();
    }

    static UILobby* lobby() { return dynamic_cast<UILobby*>(ui()->getController(EUITAG_LOBBY)); }
    // Opens the lobby and lets it build every poster.
    static UILobby* openLobby() {
        // The row is not complete when openUI() returns: posters are made over the following
        // frames. Tests that use poster() right after opening rely on the wait below.
        EXPECT_TRUE(lobby()->openUI());
        advanceSeconds(3.5f);  // every poster made, the row's entry played
        return lobby();
    }
    static UILobbySlotCom* poster(int row) { return lobby()->getPoster(row); }
    // A row without a poster gives -1, which matches none of the states the tests compare with, so
    // a missing poster fails the comparison instead of crashing on a null pointer.
    static State state(int row) { return poster(row) != nullptr ? poster(row)->getComState() : State(-1); }
    // A missing widget counts as not shown. An expectation of false therefore holds both for a
    // hidden widget and for one that does not exist under root.
    static bool shown(engine::Node* root, const std::string& name) {
        Widget* found = Helper::seekWidgetByName(root, name);
        return found != nullptr && found->isVisible();
    }
    template <class T>
    static std::string textOf(engine::Node* root, const std::string& name) {
        auto* found = dynamic_cast<T*>(Helper::seekWidgetByName(root, name));
        return found != nullptr ? found->getString() : "<none>";
    }
    static UIShortMessage* toast() {
        return dynamic_cast<UIShortMessage*>(ui()->getController(EUITAG_SHORT_MESSAGE));
    }
    // Toasts of that string shown or waiting.
    static int toastsOf(int stringId) {
        UIShortMessage* t = toast();
        // With the window closed the label may still hold the last message, so the text is
        // compared only while the window is open.
        if (!t->isOpen()) {
            return 0;
        }
        const bool showing = textOf<engine::ui::Text>(t->getMainNode(), "Label_6") == safeGetStringData(stringId);
        return (showing ? 1 : 0) + static_cast<int>(t->getWaitingCount());
    }
    // The paths of the requests the queue holds, in order.
    static std::vector<std::string> sent() {
        std::vector<std::string> paths;
        for (const engine::network::HttpRequest* request : MessageCenter::getInstance()->getRequests()) {
            std::string url = request->getUrl();
            // The 7 is the length of "api/v1/", so what remains is the path behind it, such as
            // "slot/select". The URL has to contain that prefix.
            paths.push_back(url.substr(url.find("api/v1/") + 7));
        }
        return paths;
    }
    // Gives the bodies of the requests whose URL ends in path, oldest first, so back() is the
    // latest one. Requests stay in the list during a test, which is why callers compare sizes
    // before and after a step.
    static std::vector<std::string> bodiesOf(const std::string& path) {
        std::vector<std::string> bodies;
        for (const engine::network::HttpRequest* request : MessageCenter::getInstance()->getRequests()) {
            const std::string url = request->getUrl();
            // The size check comes first because the subtraction is unsigned: for a URL shorter
            // than path it would wrap round to a huge position.
            if (url.size() >= path.size() && url.compare(url.size() - path.size(), path.size(), path) == 0) {
                bodies.emplace_back(request->getRequestData(), request->getRequestDataSize());
            }
        }
        return bodies;
    }
    // Scrolls the row so that the poster stands on screen, and gives its centre.
    static engine::Vec2 bringIntoView(int row) {
        UILobbySlotCom* target = poster(row);
        engine::ui::Layout* inner = lobby()->getPosterView()->getInnerContainer();
        const float x = target->convertToWorldSpace(engine::Vec2(0, 0)).x;
        // Moves the whole row by the distance that puts the poster's left edge at x = 200. A
        // poster at x = 950 shifts the row by -750. The container is moved directly, so no touch
        // or drag takes place that the lobby could react to.
        inner->setPosition(inner->getPosition() + engine::Vec2(200.0f - x, 0));
        // Read after the move, since the centre is in world coordinates and would otherwise be the
        // old place.
        return engine::testing::worldCenterOf(target->getEntrance());
    }
    static void tapPoster(int row) { engine::testing::tapAt(bringIntoView(row)); }
    // The touch begins and ends at the same point, so the hold is not taken for a drag of the row.
    // The seconds pass frame by frame in between, which lets a long press fire before the release.
    static void holdPoster(int row, float seconds) {
        const engine::Vec2 at = bringIntoView(row);
        engine::testing::touchBegin(at);
        advanceSeconds(seconds);
        engine::testing::touchEnd(at);
    }
};

}  // namespace

// ---- posters ----

TEST_F(LobbyTest, SampleRowsGiveEachPosterItsState) {
    start();
    // Set before the lobby opens, so the poster of machine 1 is built with a jackpot of 7,000,000,
    // three free spins and the contest mark already in the model.
    Player::getInstance()->setSlotMachineInfo(1, SlotMachineInfo{7000000, 3, true, true});
    openLobby();
    struct Case {
        int row;
        State state;
        const char* what;
    };
    // Row numbers are those of the lobby table and not machine ids: row 3, for instance, stands
    // for machine 5, as LongPresses shows. Row 6 is left out here because it has no poster, which
    // is checked below.
    const Case cases[] = {
        {1, State::SLOTCOM_OPEN, "built-in, unlocked"},
        {2, State::SLOTCOM_OPEN, "level 5 reached the unlock level 3"},
        {3, State::SLOTCOM_NEED_DOWNLOAD, "downloadable, not downloaded"},
        {4, State::SLOTCOM_LOCKED, "locked until level 8"},
        {5, State::SLOTCOM_OPEN, "VIP-room entrance"},
        {7, State::SLOTCOM_CLOSED, "closed row"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(state(c.row), c.state) << c.what;
    }
    EXPECT_EQ(poster(6), nullptr) << "the Chinese row is not made for an English player";
    EXPECT_EQ(textOf<engine::ui::Text>(poster(4), "LevelText"), "Reach level 8 to unlock.");
    EXPECT_TRUE(shown(poster(4), "lock"));
    EXPECT_TRUE(shown(poster(3), "download"));
    EXPECT_FALSE(shown(poster(3), "UIlobby_download02")) << "no bar before the download starts";
    // The model's state of machine 1 on its poster.
    EXPECT_TRUE(shown(poster(1), "jackpot"));
    EXPECT_TRUE(shown(poster(1), "FreeSpin"));
    EXPECT_EQ(textOf<engine::ui::Text>(poster(1), "FreeSpinCount"), "3");
    EXPECT_TRUE(shown(poster(1), "contest"));
    EXPECT_EQ(poster(1)->getJackpotTarget(), 7000000u);
    EXPECT_FALSE(shown(poster(7), "jackpot")) << "a closed poster shows no jackpot";

    // A level below the unlock level locks machine 4 at the next refresh.
    Player::getInstance()->setLevel(2);
    // Changing the level alone is not enough for the check; updateUI() makes the posters take
    // their state again. Row 2 unlocks at level 3, so level 2 turns it from open to locked.
    lobby()->updateUI();
    EXPECT_EQ(state(2), State::SLOTCOM_LOCKED);
}

TEST_F(LobbyTest, SkeletonPosterPlaysWhileOnScreenAndStopsOutside) {
    start();
    openLobby();
    // The pointer is kept across the scrolling below. The same skeleton has to stop and start
    // again, so the poster must not replace it when it leaves the screen.
    engine::spine::SkeletonAnimation* skeleton = poster(2)->getSkeleton();
    ASSERT_NE(skeleton, nullptr) << "row 2 has a skeleton poster";
    EXPECT_EQ(poster(3)->getSkeleton(), nullptr) << "a downloadable machine without its package shows its picture";
    bringIntoView(2);
    stepFrames(1);
    ASSERT_NE(skeleton->getCurrent(1), nullptr);
    engine::ui::Layout* inner = lobby()->getPosterView()->getInnerContainer();
    // 5000 to the left takes the poster far out of view. One frame is then needed, because the
    // poster notices its position during the frame update and not when the container moves.
    inner->setPosition(inner->getPosition() + engine::Vec2(-5000, 0));
    stepFrames(1);
    EXPECT_EQ(skeleton->getCurrent(1), nullptr) << "tracks cleared out of view";
    bringIntoView(2);
    stepFrames(1);
    ASSERT_NE(skeleton->getCurrent(1), nullptr);
    EXPECT_EQ(skeleton->getCurrent(1)->getAnimationName(), UILobbySlotCom::kStandby);
}

// A count-up starts at 90 % of its target, so the text one frame after setJackpot() tells whether
// a new one began. After 1,000,000 it reads $900,000. A restart for 1,050,000 would read $945,000,
// while 1,200,000 gives $1,080,000 and 900,000 gives $810,000.
TEST_F(LobbyTest, JackpotCountUpRestartsOnlyForANewTarget) {
    start();
    struct Case {
        uint64_t next;
        const char* shown;  // a frame later: the old climb from $900,000 goes on, or a new one from 90 %
        const char* what;
    };
    const Case cases[] = {
        {1000000, "$900,000", "the same value"},
        {1050000, "$900,000", "5 % above: the running count-up goes on"},
        {1200000, "$1,080,000", "20 % above"},
        {900000, "$810,000", "lower"},
    };
    for (const Case& c : cases) {
        // A fresh poster for each case: a count-up left over from the case before would change the
        // starting text.
        UILobbySlotCom* p = UILobbySlotCom::create();
        layer->addChild(p);
        p->setJackpot(1000000);
        stepFrames(1);
        EXPECT_EQ(textOf<engine::ui::TextBMFont>(p, "Jackpot"), "$900,000");
        p->setJackpot(c.next);
        stepFrames(1);
        EXPECT_EQ(textOf<engine::ui::TextBMFont>(p, "Jackpot"), c.shown) << c.what;
        p->removeFromParent();
    }
}

TEST_F(LobbyTest, ClosedPosterHidesTheFreeSpinBadgeButKeepsTheCount) {
    start();
    UILobbySlotCom* p = UILobbySlotCom::create();
    // The poster is closed before the count arrives. The badge must stay hidden although
    // setFreeSpin() is called later, yet the number is still written to its label, and the jackpot
    // stays hidden even when it is enabled.
    p->setComState(State::SLOTCOM_CLOSED, 0);
    p->setFreeSpin(3);
    p->setJackpotEnable(true);
    EXPECT_FALSE(shown(p, "FreeSpin"));
    EXPECT_EQ(textOf<engine::ui::Text>(p, "FreeSpinCount"), "3");
    EXPECT_FALSE(shown(p, "jackpot"));
    // 9 is outside the states used here. The call has to leave the poster closed, so a state value
    // the client does not know cannot disturb what is shown.
    p->setComState(static_cast<State>(9), 0);
    EXPECT_EQ(p->getComState(), State::SLOTCOM_CLOSED) << "an unknown state changes nothing";
}

TEST_F(LobbyTest, TwelveRowsMakeTheirPostersOnePerFrameHighestIdFirst) {
    start("lobby_rows");
    // openLobby() is not used here: its 3.5 seconds would build the whole row before the first
    // look, and the order could no longer be seen.
    ASSERT_TRUE(lobby()->openUI());
    std::vector<int> made;
    // Fourteen frames leave room for eleven posters at one a frame. After each frame the rows not
    // yet noted are added, so made ends up holding the row numbers in the order in which their
    // posters appeared.
    for (int frame = 0; frame < 14; ++frame) {
        stepFrames(1);
        for (int row = 12; row >= 1; --row) {
            if (poster(row) != nullptr && std::find(made.begin(), made.end(), row) == made.end()) {
                made.push_back(row);
            }
        }
    }
    EXPECT_EQ(made, (std::vector<int>{12, 11, 10, 9, 8, 6, 5, 4, 3, 2, 1})) << "row 7 is in Chinese";
    // On screen they stand in ascending id from the left.
    EXPECT_LT(poster(1)->convertToWorldSpace(engine::Vec2(0, 0)).x, poster(2)->convertToWorldSpace(engine::Vec2(0, 0)).x);
}

TEST_F(LobbyTest, TenSecondSyncWalksSixteenMachinesFiveAtATimeThenIdles) {
    start("lobby_rows");
    UILobby* unit = lobby();
    std::vector<std::string> batches;
    for (int tick = 0; tick < 6; ++tick) {
        const std::size_t before = bodiesOf("sync/machine").size();
        // The update is called by hand instead of letting a minute pass, so each call is exactly
        // one tick. The lobby does not have to be open for it.
        unit->UpdateTenSecond(10.0f);
        const auto bodies = bodiesOf("sync/machine");
        // A tick that adds no request is noted as "idle". Otherwise the newest body is cut from
        // the id list to its end, so the list must be the last field of the body for the
        // comparison to hold.
        batches.push_back(bodies.size() > before ? bodies.back().substr(bodies.back().find("sync_slotID=")) : "idle");
    }
    // %5B, %2C and %5D are the URL-encoded bracket, comma and closing bracket. Sixteen ids in
    // groups of five make 16 to 12, 11 to 7, 6 to 2 and a last group with 1 alone. One tick then
    // sends nothing, and the walk starts again at 16.
    EXPECT_EQ(batches, (std::vector<std::string>{"sync_slotID=%5B16%2C15%2C14%2C13%2C12%5D",
                                                 "sync_slotID=%5B11%2C10%2C9%2C8%2C7%5D",
                                                 "sync_slotID=%5B6%2C5%2C4%2C3%2C2%5D", "sync_slotID=%5B1%5D", "idle",
                                                 "sync_slotID=%5B16%2C15%2C14%2C13%2C12%5D"}));
}

// ---- touches ----

TEST_F(LobbyTest, OpenPosterSelectsItsMachineOnceUntilTheReply) {
    start();
    openLobby();
    const std::size_t before = sent().size();
    tapPoster(1);
    const std::vector<std::string> all = sent();
    // Opening the lobby sends requests of its own. Cutting off the first ones leaves what the tap
    // caused, in order: the two syncs go out before the selection.
    const std::vector<std::string> after(all.begin() + static_cast<long>(before), all.end());
    EXPECT_EQ(after, (std::vector<std::string>{"sync/machine", "sync/version", "slot/select"}));
    EXPECT_NE(bodiesOf("slot/select").back().find("slotID=1"), std::string::npos);
    EXPECT_TRUE(lobby()->isSlotSelectPending());
    tapPoster(2);
    EXPECT_EQ(bodiesOf("slot/select").size(), 1u) << "a pending selection ignores further posters";
    // A refused selection still frees the posters.
    lobby()->onDispatchResponse("8", "{\"ERR_CODE\":2}");
    EXPECT_FALSE(lobby()->isSlotSelectPending());
    tapPoster(2);
    EXPECT_TRUE(lobby()->isSlotSelectPending()) << "the next poster selects again";
}

TEST_F(LobbyTest, TutorialHoldsTheRowUntilAMachineIsChosen) {
    start();
    UITutorialController* tutorial = UITutorialController::getInstance();
    // Set before opening, because the row is locked or left free while the lobby opens according
    // to the tutorial step.
    tutorial->setStepForTesting(UITutorialController::STEP_LOBBY);
    openLobby();
    EXPECT_FALSE(lobby()->getPosterView()->isTouchEnabled()) << "the row does not scroll under the hint";
    // The tap does three things at once: it selects the machine, moves the tutorial to its next
    // step and lets the row scroll again.
    tapPoster(1);
    EXPECT_TRUE(lobby()->isSlotSelectPending());
    EXPECT_EQ(tutorial->getStep(), UITutorialController::STEP_SLOT_PIRATE) << "the lobby step is over";
    EXPECT_TRUE(lobby()->getPosterView()->isTouchEnabled());
    // Reopened in the machine's step: the tutorial still runs, so the row is held again.
    lobby()->onDispatchResponse("8", "{}");
    lobby()->updateUI();
    EXPECT_FALSE(lobby()->getPosterView()->isTouchEnabled());
}

TEST_F(LobbyTest, TouchesByState) {
    start();
    openLobby();
    tapPoster(7);
    EXPECT_EQ(toastsOf(35), 1) << "closed: coming soon";
    // Counted after the tap on the closed poster, so that whatever this tap sent does not weigh on
    // the check that a locked poster sends nothing.
    const std::size_t before = sent().size();
    tapPoster(4);
    EXPECT_EQ(sent().size(), before) << "locked: nothing";
    EXPECT_EQ(state(4), State::SLOTCOM_LOCKED);
    // Without a download server the manager refuses: the poster stays and says so.
    tapPoster(3);
    EXPECT_EQ(state(3), State::SLOTCOM_NEED_DOWNLOAD);
    EXPECT_EQ(toastsOf(690), 1);
}

TEST_F(LobbyTest, LongPresses) {
    start();
    // With a server set, a download is accepted and the poster can reach the downloading state.
    // The address points at the local machine, so the test needs no outside network.
    DownloadSettings::set(DownloadSettings{"http://127.0.0.1:9/lmr/Resources", "http://127.0.0.1:9/lmr/i18n"});
    openLobby();

    // A machine that comes with the game: the toast at 2.0 s and again at 4.0 s, no entry.
    const engine::Vec2 at = bringIntoView(1);
    // The finger stays down until touchEnd() far below. The looks fall at 1.9, 2.1, 4.1 and 6.1
    // seconds of one press: no toast, the first one, the second one, and then none.
    engine::testing::touchBegin(at);
    advanceSeconds(1.9f);
    EXPECT_EQ(toastsOf(16), 0);
    advanceSeconds(0.2f);
    EXPECT_EQ(toastsOf(16), 1);
    // Closed between the looks, so a toast found later must be a new one and not the old one still
    // on screen.
    toast()->closeUI();
    advanceSeconds(2.0f);
    EXPECT_EQ(toastsOf(16), 1) << "the check fires once more at 4.0 s";
    toast()->closeUI();
    advanceSeconds(2.0f);
    EXPECT_EQ(toastsOf(16), 0) << "and no more";
    engine::testing::touchEnd(at);
    EXPECT_TRUE(bodiesOf("slot/select").empty()) << "the release after a long press does not enter";
    toast()->clearMessage();

    // A downloadable machine not downloaded: no long press; held 3 s and released it downloads.
    holdPoster(3, 3.0f);
    EXPECT_EQ(state(3), State::SLOTCOM_DOWNLOADING);
    // The queue holds machine ids: poster row 3 asked for the package of machine 5.
    EXPECT_EQ(DownloadManager::getInstance()->getQueue().front().first, 5);
    EXPECT_FALSE(ui()->getController(EUITAG_CONFIRM_WINDOW)->isOpen());
}

// ---- banners ----

TEST(BannerWindow, DateWindowCases) {
    // Builds a banner from two lists of year, month, day, hour and minute. The copies run over the
    // whole list, so neither list may be longer than the array in BannerRow.
    auto row = [](std::vector<int> start, std::vector<int> end) {
        BannerRow r;
        std::copy(start.begin(), start.end(), r.start);
        std::copy(end.begin(), end.end(), r.end);
        return r;
    };
    const BannerRow endsAt1230 = row({2026, 1, 1, 0, 0}, {2026, 6, 1, 12, 30});
    struct Case {
        BannerRow banner;
        GlobalTime now;
        bool shown;
        const char* what;
    };
    // Both ends of the window belong to it. With an end of 12:30, second 0.9 counts as 0 and is
    // still inside, while second 1.0 is outside. A year that cannot be converted works differently
    // at each end: as a start it counts as long past, as an end it counts as over.
    const Case cases[] = {
        {endsAt1230, {2026, 6, 1, 12, 30, 0.0f, 0}, true, "at the end minute"},
        {endsAt1230, {2026, 6, 1, 12, 30, 0.9f, 0}, true, "seconds are truncated"},
        {endsAt1230, {2026, 6, 1, 12, 30, 1.0f, 0}, false, "one second after the end"},
        {row({2026, 7, 1, 0, 0}, {2027, 1, 1, 0, 0}), {2026, 6, 1, 12, 0, 0.0f, 0}, false, "start in the future"},
        {row({2026, 6, 1, 12, 0}, {2027, 1, 1, 0, 0}), {2026, 6, 1, 12, 0, 0.0f, 0}, true, "at the start"},
        {row({1000, 1, 1, 0, 0}, {2027, 1, 1, 0, 0}), {2026, 6, 1, 12, 0, 0.0f, 0}, true, "unconvertible start"},
        {row({2026, 1, 1, 0, 0}, {1000, 1, 1, 0, 0}), {2026, 6, 1, 12, 0, 0.0f, 0}, false, "unconvertible end"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(isInDateWindow(c.banner, c.now), c.shown) << c.what;
    }
}

TEST(BannerWebAddress, TokenOnlyForTheGamesOwnHttpsPages) {
    const std::string host = "www.game.example";
    struct Case {
        std::string url;
        int parameter;
        std::string expected;
        const char* what;
    };
    // The token "a+b=" must arrive encoded as a%2Bb%3D, because a bare plus in a query is read as
    // a space. The host has to match as a whole: one case only begins with the game's host and
    // gets no token. Schemes other than http and https give an empty address.
    const Case cases[] = {
        {"https://www.game.example/page", 1, "https://www.game.example/page?auth=a%2Bb%3D", "own host"},
        {"https://www.game.example/page?x=1#top", 1, "https://www.game.example/page?x=1&auth=a%2Bb%3D#top",
         "after a query, before the fragment"},
        {"https://www.game.example/page", 0, "https://www.game.example/page", "parameter 0"},
        {"http://www.game.example/page", 1, "http://www.game.example/page", "plain http gets no token"},
        {"https://www.game.example.evil.example/p", 1, "https://www.game.example.evil.example/p", "another host"},
        {"javascript:alert(1)", 0, "", "not a web address"},
        {"file:///etc/passwd", 1, "", "not a web address"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(bannerWebAddress(c.url, c.parameter, "a+b=", host), c.expected) << c.what;
    }
}

// ---- carousel and banner actions ----

namespace {

// The application the browser calls go through.
class StubApplication : public engine::Application {
public:
    bool applicationDidFinishLaunching() override { return true; }
    void applicationDidEnterBackground() override {}
    void applicationWillEnterForeground() override {}
};

// Records what the banners ask of the platform.
class BannerPlatform : public TestPlatform {
public:
    int facebookLogins = 0;
    int stores = 0;
    // Only counts the call. Nothing is logged in, so the lobby stays in whatever waiting state it
    // entered when it asked.
    void facebookLogin(bool) override { ++facebookLogins; }
    void openStore() override { ++stores; }
};

class BannerTest : public LobbyTest {
protected:
    void SetUp() override {
        LobbyTest::SetUp();
        // Installed after the base SetUp, so this platform is the one in place when the test body
        // runs.
        banners.install();
    }
    // Makes a row by hand that goes straight into the lobby's touch handler, so action codes can
    // be tried that need no entry in a table.
    static BannerRow banner(int action, int parameter, int clickEvent = 0, int always = 1) {
        BannerRow row;
        row.id = 1;
        row.action = action;
        row.parameter = parameter;
        row.clickEvent = clickEvent;
        row.always = always;
        row.url = "https://www.casino-web.example/news";
        return row;
    }
    BannerPlatform banners;
    StubApplication app;
};

}  // namespace

TEST_F(BannerTest, CarouselTurnsEveryFiveSecondsAndADragPutsTheTurnOff) {
    start();
    UILobby* unit = openLobby();
    engine::ui::PageView* view = unit->getBannerView();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->getPageCount(), 5u) << "five of the six live rows; the ended one is left out";
    const auto& dots = unit->getPageDots();
    ASSERT_EQ(dots.size(), 5u);
    for (auto* dot : dots) {
        EXPECT_TRUE(dot->isVisible());
    }
    const std::size_t page = static_cast<std::size_t>(view->getCurrentPageIndex());
    // Runs the timer up to 5.2 seconds wherever it stands now, which passes the turn at five
    // seconds once. With a timer at 3.5 this is 1.7 seconds. The further second lets the page
    // movement finish and is too short for another turn.
    advanceSeconds(5.2f - unit->getCarouselTimer());
    advanceSeconds(1.0f);
    // The remainder covers the last page, from which the carousel goes back to page 0.
    EXPECT_EQ(static_cast<std::size_t>(view->getCurrentPageIndex()), (page + 1) % 5);
    // A drag resets the timer: no turn for five seconds after it.
    const engine::Vec2 at = engine::testing::worldCenterOf(view);
    engine::testing::touchBegin(at);
    // Out by 30 and back again: enough to count as a drag, but it ends where it began, so the page
    // itself does not change.
    engine::testing::touchMove(at + engine::Vec2(-30, 0));
    stepFrames(2);
    engine::testing::touchMove(at);
    engine::testing::touchEnd(at);
    stepFrames(2);
    EXPECT_LT(unit->getCarouselTimer(), 0.2f);
}

TEST_F(BannerTest, OneBannerKeepsItsPageAndNoneHidesTheDots) {
    start("lobby_one_banner");
    UILobby* unit = openLobby();
    ASSERT_EQ(unit->getBannerView()->getPageCount(), 1u);
    const float before = unit->getCarouselTimer();
    advanceSeconds(5.5f);
    // Had the timer only run on, it would read before + 5.5. Falling by about five seconds at the
    // turn puts it near before + 0.5, just under the bound of before + 0.6. The page index alone
    // could not show this, since one page always stays at 0.
    EXPECT_LT(unit->getCarouselTimer(), before + 5.5f - 4.9f) << "the timer fired";
    EXPECT_EQ(unit->getBannerView()->getCurrentPageIndex(), 0);
    EXPECT_TRUE(unit->getPageDots()[0]->isVisible());
    EXPECT_FALSE(unit->getPageDots()[1]->isVisible());
}

TEST_F(BannerTest, NoBannerHidesEveryDot) {
    start("lobby_no_banner");
    UILobby* unit = openLobby();
    EXPECT_EQ(unit->getBannerView()->getPageCount(), 0u);
    for (auto* dot : unit->getPageDots()) {
        EXPECT_FALSE(dot->isVisible());
    }
    advanceSeconds(6.0f);  // turning no pages is harmless
}

TEST_F(BannerTest, ActionsByCodeAndParameter) {
    start();
    // Registers a screen under tag 504, so that action 1 with parameter 4 has something to open.
    define(static_cast<EUITAG>(504), fullScreen());
    UILobby* unit = openLobby();
    struct Case {
        int action;
        int parameter;
        bool handled;
    };
    // Actions 1, 2 and 4 need a parameter other than 0 to mean anything. Action 3 takes 0 as well,
    // since there the parameter only decides whether the token is added. Actions 5 and 6 work
    // without one, and 7 is not a known action.
    const Case wiring[] = {{1, 0, false}, {1, 4, true}, {2, 0, false}, {2, 1, true}, {3, 0, true},
                           {4, 0, false}, {4, 1, true}, {5, 0, true},  {6, 0, true},  {7, 1, false}};
    for (const Case& c : wiring) {
        EXPECT_EQ(BannerOwner::hasAction(banner(c.action, c.parameter)), c.handled) << c.action << "/" << c.parameter;
    }

    unit->onBannerTouched(banner(1, 4), {});
    EXPECT_TRUE(ui()->getController(static_cast<EUITAG>(504))->isOpen()) << "tag 500 + parameter";
    ui()->getController(static_cast<EUITAG>(504))->closeUI();

    // start() set login type 1, for which the token is read from this entry. Its plus sign shows
    // up as %2B in the address opened below.
    Player::getInstance()->saveAccountData(AccountKey::GuestAuth, std::string("g+1"));
    unit->onBannerTouched(banner(3, 1), {});
    unit->onBannerTouched(banner(3, 0), {});
    const auto& urls = engine::Application::getInstance()->getOpenedURLs();
    ASSERT_GE(urls.size(), 2u);
    // Compared from the end of the list, so addresses opened earlier do not matter.
    EXPECT_EQ(urls[urls.size() - 2], "https://www.casino-web.example/news?auth=g%2B1");
    EXPECT_EQ(urls.back(), "https://www.casino-web.example/news");

    unit->onBannerTouched(banner(5, 0), {});
    EXPECT_EQ(banners.facebookLogins, 1);
    EXPECT_TRUE(ui()->getController(EUITAG_LOADING)->isOpen());
    unit->onBannerTouched(banner(6, 0), {});
    EXPECT_EQ(banners.stores, 1);

    // Action 2 goes through the machine's poster: open machine 1 selects once.
    unit->onBannerTouched(banner(2, 1), {});
    unit->onBannerTouched(banner(2, 1), {});
    EXPECT_EQ(bodiesOf("slot/select").size(), 1u);
    EXPECT_TRUE(unit->isSlotSelectPending());
    // The reply frees the pending selection. Without it, the checks below that nothing is pending
    // would fail, and further machine banners would be ignored.
    unit->onDispatchResponse("8", "{\"ERR_CODE\":1}");
    // Closed, locked and to download as their posters are.
    unit->onBannerTouched(banner(2, 99), {});
    EXPECT_EQ(toastsOf(35), 1);
    unit->onBannerTouched(banner(2, 16), {});
    EXPECT_FALSE(unit->isSlotSelectPending()) << "locked: nothing";
    unit->onBannerTouched(banner(2, 5), {});
    EXPECT_EQ(toastsOf(690), 1) << "to download: the download is asked for";
    EXPECT_FALSE(unit->isSlotSelectPending());
}

TEST_F(BannerTest, ClaimBurstsOnlyForItsPaidReplyAndAClaimedBannerFollowsItsAlwaysFlag) {
    start();
    UILobby* unit = openLobby();
    auto* burst = dynamic_cast<UICoinExplode*>(ui()->getController(EUITAG_COIN_EXPLODE));
    ASSERT_NE(burst, nullptr);

    // The point given with the touch is where the banner was hit. The click event 1 makes the
    // lobby send a claim and wait for its reply, while the banner's own action runs as well.
    unit->onBannerTouched(banner(6, 0, 1), {300, 400});
    ASSERT_EQ(bodiesOf("event/receive").size(), 1u);
    EXPECT_NE(bodiesOf("event/receive")[0].find("clickID=1"), std::string::npos);
    EXPECT_TRUE(unit->isClaimPending());
    unit->onDispatchResponse("46", "{\"ERR_CODE\":2001,\"clickID\":1}");
    EXPECT_FALSE(unit->isClaimPending()) << "the first reply answers the claim";
    EXPECT_FALSE(burst->isOpen()) << "a refused claim is no win";

    unit->onBannerTouched(banner(6, 0, 1), {300, 400});
    // The reply is a success but carries click id 2, while the claim was for 1. The lobby must
    // compare the ids before it shows a win.
    unit->onDispatchResponse("46", "{\"ERR_CODE\":1,\"clickID\":2}");
    EXPECT_FALSE(burst->isOpen()) << "another banner's reward";

    unit->onBannerTouched(banner(6, 0, 1), {300, 400});
    unit->onDispatchResponse("46", "{\"ERR_CODE\":1,\"clickID\":1,\"money\":5000}");
    EXPECT_TRUE(burst->isOpen());

    // Claimed: always 0 hides the banner, always 1 keeps it and acts without a claim.
    Player::getInstance()->setClickEventRewarded(1);
    const GlobalTime now = Player::getInstance()->_gameTime;
    BannerRow once = banner(6, 0, 1, 0);
    // isBannerShown() looks at the dates too, so both rows get a window from 2020 to 2037 around
    // the test's clock. Only the always flag is then left to decide.
    once.start[0] = 2020, once.start[1] = 1, once.start[2] = 1;
    once.end[0] = 2037, once.end[1] = 1, once.end[2] = 1;
    BannerRow always = once;
    always.always = 1;
    EXPECT_FALSE(isBannerShown(once, now));
    EXPECT_TRUE(isBannerShown(always, now));
    const std::size_t claims = bodiesOf("event/receive").size();
    unit->onBannerTouched(always, {});
    EXPECT_EQ(bodiesOf("event/receive").size(), claims);
    // Three touches with a claim and one without: the store opens each time, whatever became of
    // the claim.
    EXPECT_EQ(banners.stores, 4);
}

TEST_F(LobbyTest, EverySecondOpensWaitingWindowsOnlyOnceAndTheOffersOnTheThirdReturn) {
    start();
    define(EUITAG_PAYMENT_NOTICE, popup());
    UILobby* unit = openLobby();
    Player* player = Player::getInstance();
    player->getPaymentNotice().push_back(PaymentNoticeData{});
    // Called directly, so each call is one second's work and the window can be checked between two
    // of them.
    unit->UpdatePerSecond(1.0f);
    UIBasicUnit* notices = ui()->getController(EUITAG_PAYMENT_NOTICE);
    EXPECT_TRUE(notices->isOpen());
    // The notice window is already open. A second request would land in the queue of waiting
    // windows, which is why that queue is checked and not the window.
    unit->UpdatePerSecond(1.0f);
    EXPECT_TRUE(ui()->isStoreUIEmpty()) << "an open notice window is not queued again";

    player->_lobbyReturnCount = 2;
    unit->UpdatePerSecond(1.0f);
    EXPECT_EQ(player->_lobbyReturnCount, 2);
    player->_lobbyReturnCount = 3;
    unit->UpdatePerSecond(1.0f);
    EXPECT_EQ(player->_lobbyReturnCount, 0) << "the offers opened and the count starts again";
}
