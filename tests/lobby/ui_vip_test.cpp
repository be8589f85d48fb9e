// The VIP windows and the VIP room on the sample resources: the status window's points bar,
// benefits and expiry, the level-up window, the room's posters by state and their touches, and
// the prompt that leads to the shop.
#include <string>
#include <utility>
#include <vector>

#include "../ui/framework/ui_test_support.h"
#include "core/download/download_settings.h"
#include "core/tables/string_table.h"
#include "engine/particles/particle_system.h"
#include "engine/ui/image_view.h"
#include "engine/ui/loading_bar.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_helper.h"
#include "lobby/lobby_common.h"
#include "lobby/lobby_units.h"
#include "lobby/ui_iap_shop.h"
#include "lobby/ui_vip.h"
#include "lobby/ui_vip_room.h"
#include "lobby/ui_vip_room_com.h"
#include "lobby/ui_vip_up.h"
#include "ui/framework/texture_manager.h"
#include "ui/framework/ui_short_message.h"
#include "ui/framework/ui_typesetting.h"
#include "ui/game/game_logic.h"

using namespace uitest;
using engine::testing::advanceSeconds;
using engine::testing::stepFrames;
using engine::ui::Helper;
using engine::ui::Widget;
using RoomState = UIVIPRoomCom::ESlotComState;

namespace {

// These tests drive the VIP windows and the VIP room through the real controllers and read the
// result from their widget trees. Each one calls start() first, which loads the tables, registers
// the windows and sets up the player; setVip() then places the player, and a window is opened or
// the room entered. Time moves only when a test advances it, so anything animated is read after an
// explicit wait. The player, message centre, download settings and windows are singletons shared
// by the helpers, so loops over cases close their windows or clear requests between rounds.
constexpr int64_t kDay = 24 * 3600;

// The helpers fetch controllers by tag on each call and mostly use them without a null check, so
// they rely on start() having registered the windows.
class VipTest : public UITest {
protected:
    void SetUp() override {
        UITest::SetUp();
        setResourceRoot(std::string(CASINO_RESOURCE_ROOT) + "/");
    }
    // The download settings are global and one test sets them; resetting here keeps them from
    // leaking into the next test.
    void TearDown() override {
        DownloadSettings::reset();
        UITest::TearDown();
    }
    // The sample tables, a fixture's in front of them; a level-5 guest on 1 June 2026, VIP left
    // unset (0) as before the first player data.
    void start(const std::string& fixture = "") {
        std::vector<std::string> paths = {"FX/Particle", "FX", "GUI", "BMFonts", "Table", "i18n/en_us",
                                          engine::testing::fixturesDir()};
        if (!fixture.empty()) {
            // Files are looked up in path order, so a fixture's table hides the sample table of
            // the same name while the rest still come from the samples.
            paths.insert(paths.begin(), std::string(CASINO_TABLE_FIXTURES) + "/" + fixture);
        }
        // Must come before the tables and textures load, since they are found through these paths.
        engine::FileUtils::getInstance()->setSearchPaths(paths);
        ExternalTable<Initialize>::onInitialize();
        TextureManager::initAllDictionary();
        registerLobbyUnits();
        Player* player = Player::getInstance();
        player->_loginType = 1;
        player->setLevel(5);
        // A fixed clock makes the term tests repeatable; setVip() counts its days back from this
        // time.
        player->_gameTime = GlobalTime{2026, 6, 1, 12, 0, 0.0f, 1};
    }
    // Needs the game time set by start(). Timer 201 is put daysAgo days before it, so 31 gives a
    // time 31 * 86400 = 2678400 seconds earlier.
    static void setVip(int level, int points, int64_t daysAgo = 0) {
        Player* player = Player::getInstance();
        player->setVipLv(static_cast<uint16_t>(level));
        player->setVipPoint(static_cast<uint32_t>(points));
        player->setGameTimer(201, ConvertTimeTToGlobalTime(static_cast<long>(
                                      ConvertGlobalTimeToTimeT(player->_gameTime) - daysAgo * kDay)));
    }
    // Walks a path such as "card/02" one name at a time, searching for each name under the widget
    // found before. Returns null when a name is missing or the last widget is not a T.
    template <class T = Widget>
    static T* find(engine::Node* root, const std::string& path) {
        engine::Node* at = root;
        std::size_t from = 0;
        while (at != nullptr && from <= path.size()) {
            const std::size_t slash = path.find('/', from);
            // On the last name slash is npos and the length becomes huge; substr cuts it to the
            // end of the string.
            at = Helper::seekWidgetByName(at, path.substr(from, slash - from));
            if (slash == std::string::npos) {
                break;
            }
            from = slash + 1;
        }
        return dynamic_cast<T*>(at);
    }
    // A missing widget also counts as not shown, so false alone does not prove that the widget
    // exists.
    static bool shown(engine::Node* root, const std::string& path) {
        Widget* w = find(root, path);
        return w != nullptr && w->isVisible();
    }
    static std::string text(engine::Node* root, const std::string& path) {
        auto* label = find<engine::ui::Text>(root, path);
        return label != nullptr ? label->getString() : "<none>";
    }
    static std::string frame(engine::Node* root, const std::string& path) {
        auto* image = find<engine::ui::ImageView>(root, path);
        return image != nullptr ? image->getTextureFile() : "<none>";
    }
    static std::size_t requestsTo(const std::string& path) {
        std::size_t count = 0;
        for (const engine::network::HttpRequest* request : MessageCenter::getInstance()->getRequests()) {
            const std::string url = request->getUrl();
            // Compares only the end of the URL, so the server part does not matter. The size check
            // comes first because the unsigned subtraction would wrap for a URL shorter than the
            // path.
            count += url.size() >= path.size() && url.compare(url.size() - path.size(), path.size(), path) == 0;
        }
        return count;
    }
    // Counts the toast on screen if it has this text, plus the waiting ones whatever their text. A
    // closed window counts as 0.
    static int toastsOf(int stringId) {
        auto* t = dynamic_cast<UIShortMessage*>(ui()->getController(EUITAG_SHORT_MESSAGE));
        if (!t->isOpen()) {
            return 0;
        }
        const bool showing = text(t->getMainNode(), "Label_6") == safeGetStringData(stringId);
        return (showing ? 1 : 0) + static_cast<int>(t->getWaitingCount());
    }

    static UIVip* vip() { return dynamic_cast<UIVip*>(ui()->getController(EUITAG_VIP)); }
    static UIVIPUp* vipUp() { return dynamic_cast<UIVIPUp*>(ui()->getController(EUITAG_VIP_UP)); }
    static UIVIPRoom* room() { return dynamic_cast<UIVIPRoom*>(ui()->getController(EUITAG_VIP_ROOM)); }
    static UIBasicUnit* prompt() { return ui()->getController(EUITAG_VIP_ROOM_ENTER); }
    static UIVIPRoomCom* poster(int row) { return room()->getPoster(row); }
    // -1 stands for a poster that was not made, so a comparison fails instead of reading through
    // null.
    static RoomState state(int row) { return poster(row) != nullptr ? poster(row)->getComState() : RoomState(-1); }
    // The game in the VIP room, every poster made and the row come in.
    static void enterRoom() {
        // The room is opened by the change of game state, not by a call to its openUI.
        GameLogic::getInstance()->SetGameState(GAME_STATE_VIP_ROOM);
        // A fatal assertion leaves only this helper, not the test that called it.
        ASSERT_TRUE(room()->isOpen());
        advanceSeconds(2.0f);
    }
    // Scrolls the poster into reach before tapping it. The row is shifted so that the poster's
    // origin lands at x = 200: from 900 it moves by -700. The tap goes to the picture inside the
    // poster.
    static void tapPoster(int row) {
        UIVIPRoomCom* target = poster(row);
        engine::ui::Layout* inner = room()->getPosterView()->getInnerContainer();
        const float x = target->convertToWorldSpace(engine::Vec2(0, 0)).x;
        inner->setPosition(inner->getPosition() + engine::Vec2(200.0f - x, 0));
        engine::testing::tapNode(target->getPoster());
    }
};

// ---- status window ----

TEST_F(VipTest, PointsBarTowardsTheNextLevel) {
    start("vip_levels");
    struct Case {
        int level;
        int points;
        const char* text;  // "" hidden
        float bar;
        bool head;
        bool max;
        const char* what;
    };
    // The bar is points over the next level's points: 1500/3000 gives 50, and 4500/3000 would give
    // 150 but stops at 100. A next level of 0 points counts as full, with nothing to divide by.
    // The head shows only on a partly filled bar, so both 0 and 100 hide it.
    const Case cases[] = {
        {1, 0, "Buy coins to earn VIP points!", 0.0f, false, false, "a new player"},
        {3, 1500, "1500/3000", 50.0f, true, false, "half way to level 4"},
        {3, 4500, "4500/3000", 100.0f, false, false, "past the next level: the bar stops full"},
        {4, 200, "200/0", 100.0f, false, false, "a next level of 0 points is reached already"},
        {7, 100000, "", 100.0f, false, true, "the top level"},
    };
    for (const Case& c : cases) {
        setVip(c.level, c.points);
        ASSERT_TRUE(vip()->openUI());
        advanceSeconds(1.6f);
        engine::Node* root = vip()->getMainNode();
        // An empty expected text means that the label is hidden, and then its content is not
        // compared.
        EXPECT_EQ(shown(root, "exp"), c.text[0] != '\0') << c.what;
        if (c.text[0] != '\0') {
            EXPECT_EQ(text(root, "exp"), c.text) << c.what;
        }
        EXPECT_FLOAT_EQ(find<engine::ui::LoadingBar>(root, "Exp/ProgressBar")->getPercent(), c.bar) << c.what;
        EXPECT_EQ(shown(root, "Exp/exp_bling"), c.head) << c.what;
        EXPECT_EQ(shown(root, "maxligh"), c.max) << c.what;
        EXPECT_EQ(shown(root, "MAXLevelof_VIP"), c.max) << c.what;
        // The second big card is the next level's, so it goes away at the top level.
        EXPECT_EQ(shown(root, "bigcard/02"), !c.max) << c.what;
        EXPECT_EQ(frame(root, "bigcard/01"), lobby::formatId("UIVIP_vipcard_Lv%02d.png", c.level)) << c.what;
        // All cases use the same window, so it has to be closed before the next openUI shows new
        // values.
        vip()->closeUI();
        advanceSeconds(0.5f);
    }

    // Without a row for the next level the text and the bar stay as they were.
    setVip(3, 1500);
    ASSERT_TRUE(vip()->openUI());
    advanceSeconds(1.6f);
    // Level 5 has no level 6 row to measure 200 points against, so the call must leave the
    // 1500/3000 from the opening in place.
    vip()->setVipPoint(5, 200);
    advanceSeconds(1.6f);
    EXPECT_EQ(text(vip()->getMainNode(), "exp"), "1500/3000");
    EXPECT_FLOAT_EQ(find<engine::ui::LoadingBar>(vip()->getMainNode(), "Exp/ProgressBar")->getPercent(), 50.0f);
}

TEST_F(VipTest, StatusCardsFocusAndBenefitTable) {
    start("vip_levels");
    setVip(3, 1500);
    ASSERT_TRUE(vip()->openUI());
    engine::Node* root = vip()->getMainNode();
    EXPECT_EQ(frame(root, "bigcard/02"), "UIVIP_vipcard_Lv04.png");
    EXPECT_EQ(text(root, "10"), "VIP Gold");
    EXPECT_EQ(text(root, "12"), "VIP Platinum");
    // Each level's name right after its label.
    for (const auto& [label, name] : {std::pair<const char*, const char*>{"09", "10"}, {"11", "12"}}) {
        Widget* before = find(root, label);
        // The name starts where its label ends: the label's x plus its width. This follows the
        // label's text, so a longer label pushes the name to the right.
        EXPECT_FLOAT_EQ(find(root, name)->getPositionX(), before->getPositionX() + before->getContentSize().width);
        EXPECT_FLOAT_EQ(find(root, name)->getPositionY(), before->getPositionY());
    }
    EXPECT_TRUE(shown(root, "card/limitedtimeoffer"));
    // Cards start at level 2, so a level 3 player's mark stands over card 02.
    EXPECT_FLOAT_EQ(find(root, "card/limitedtimeoffer")->getPositionX(), find(root, "card/02")->getPositionX());

    // The point labels are one behind the levels, as label 1 is level 2, while the word columns
    // use the level itself: word_3 is level 3.
    EXPECT_EQ(text(root, "txt_vip_point_1"), "Start") << "level 2";
    EXPECT_EQ(text(root, "txt_vip_point_2"), "1000 points");
    EXPECT_EQ(text(root, "word_2/03"), "Permanent");
    EXPECT_EQ(text(root, "word_3/03"), " hours") << "term 2 shows text 140";
    EXPECT_EQ(text(root, "word_3/04"), "+15%");
    EXPECT_EQ(text(root, "word_3/09"), "-") << "a bonus of 0";
    EXPECT_EQ(text(root, "word_3/08"), "3 hours");
    EXPECT_EQ(text(root, "word_3/05"), "X");
    EXPECT_EQ(text(root, "word_4/05"), "O");
    EXPECT_EQ(text(root, "word_4/07"), "-");
    EXPECT_EQ(text(root, "word_4/08"), "-");
    EXPECT_EQ(text(root, "txt_vip_point_4"), "-") << "level 5 needs no points";
    // Level 6 has no row: the table stops there.
    EXPECT_EQ(text(root, "txt_vip_point_5"), "");
    EXPECT_EQ(text(root, "word_7/04"), "");

    // A VIP-1 player has no focus mark.
    vip()->closeUI();
    // Level 1 has no card in the row, so there is nothing to mark, though the next level's big
    // card still shows level 2.
    setVip(1, 0);
    ASSERT_TRUE(vip()->openUI());
    EXPECT_FALSE(shown(root, "card/limitedtimeoffer"));
    EXPECT_EQ(frame(root, "bigcard/02"), "UIVIP_vipcard_Lv02.png");
}

TEST_F(VipTest, AnExpiredTermLevelAsksForThePlayerDataOnOpening) {
    start("vip_levels");
    struct Case {
        int level;
        int64_t daysAgo;
        std::size_t requests;
        const char* what;
    };
    // The two level 3 cases stand on either side of the end of the term, at 29 and 31 days. Level
    // 2 is 40 days old and still asks for nothing, so age alone is not enough.
    const Case cases[] = {
        {2, 40, 0, "a permanent level never runs out"},
        {3, 31, 1, "a term level 31 days on"},
        {3, 29, 0, "a term level 29 days on"},
    };
    for (const Case& c : cases) {
        // Requests pile up in the message centre; clearing them makes each count belong to its own
        // case.
        MessageCenter::getInstance()->clearRequest();
        setVip(c.level, 0, c.daysAgo);
        ASSERT_TRUE(vip()->openUI());
        // Checked without advancing time, so the request has to be made by the opening itself.
        EXPECT_EQ(requestsTo("sync/player"), c.requests) << c.what;
        vip()->closeUI();
        advanceSeconds(0.5f);
    }
}

// ---- level-up window ----

TEST_F(VipTest, LevelUpOpensOnlyForARealChangeAndFlipsTheCards) {
    start();
    struct Case {
        int from;
        int to;
        bool opens;
    };
    // Going from 0 is the first player data arriving and not a level gained, and 8 lies past the
    // top level. The case that opens comes last, because the rest of the test works on the open
    // window.
    for (const Case& c : {Case{0, 3, false}, Case{7, 8, false}, Case{2, 3, true}}) {
        static_cast<VIPUpProtocol*>(vipUp())->openUIWithVIPLv(c.from, c.to);
        EXPECT_EQ(vipUp()->isOpen(), c.opens) << c.from << " -> " << c.to;
    }
    engine::Node* root = vipUp()->getMainNode();
    // The first card shows the level left behind and card_2 the one reached.
    EXPECT_EQ(frame(root, "card_group/card"), "UIVIP_vipcard_Lv02.png");
    EXPECT_EQ(frame(root, "card_2"), "UIVIP_vipcard_Lv03.png");
    EXPECT_EQ(text(root, "text"), "Congratulations! You are now VIP Gold!");
    // The card turns over 2 s; the particles start 1.5 s in; the window is busy until the turn ends.
    EXPECT_TRUE(vipUp()->IsPlayingAction());
    // The waits add up to 1.4, 1.6 and 2.1 s, just before and after the particle start at 1.5 s
    // and then past the end of the turn at 2 s.
    advanceSeconds(1.4f);
    EXPECT_FALSE(vipUp()->getParticle(0)->isActive());
    advanceSeconds(0.2f);
    EXPECT_TRUE(vipUp()->getParticle(0)->isActive());
    EXPECT_TRUE(vipUp()->IsPlayingAction());
    advanceSeconds(0.5f);
    EXPECT_FALSE(vipUp()->IsPlayingAction());
    vipUp()->closeUI();
    // Closing has to stop the particles as well, or they would go on after the window is gone.
    EXPECT_FALSE(vipUp()->getParticle(2)->isActive());
}

// ---- VIP room ----

TEST_F(VipTest, RoomPostersByState) {
    start("vip_rooms");
    // Points downloads at the local machine, so the download started below needs no outside
    // server.
    DownloadSettings::set(DownloadSettings{"http://127.0.0.1:9/lmr/Resources", "http://127.0.0.1:9/lmr/i18n"});
    setVip(2, 0);
    enterRoom();
    struct Case {
        int row;
        RoomState state;
        bool fence;
        const char* what;
    };
    // VIP 2 is below both machines' levels, so rows 1 and 2 are locked. The closed row is grey
    // without a fence, and the row without a machine keeps the fence it was made with.
    const Case cases[] = {
        {1, RoomState::SLOTCOM_VIP_LOCKED, true, "VIP 2 below machine 4005's VIP 3"},
        {2, RoomState::SLOTCOM_VIP_LOCKED, true, "VIP 2 below machine 4016's VIP 5"},
        {3, RoomState::SLOTCOM_GREY, false, "a closed row"},
        {4, RoomState::SLOTCOM_FENCE, true, "no machine row: the initial look"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(state(c.row), c.state) << c.what;
        EXPECT_EQ(shown(poster(c.row), "fence"), c.fence) << c.what;
    }
    EXPECT_EQ(poster(5), nullptr) << "the Chinese row is not made for an English player";
    // The card on the fence shows the level the machine asks for, not the player's own. Row 3 has
    // its card set too, although its fence is hidden.
    EXPECT_EQ(frame(poster(1), "fence/fence000/card"), "UIVIP_vipcard_Lv03.png");
    EXPECT_EQ(frame(poster(2), "fence/fence000/card"), "UIVIP_vipcard_Lv05.png");
    EXPECT_EQ(frame(poster(3), "fence/fence000/card"), "UIVIP_vipcard_Lv05.png");
    EXPECT_EQ(frame(poster(1), "viproom_screen"), "VIPRoomEntry0005.png");
    EXPECT_EQ(poster(3)->getColor(), engine::Color3B(255, 255, 255)) << "the grey is on the poster itself";
    EXPECT_EQ(poster(3)->getPoster()->getColor(), engine::Color3B(166, 166, 166));

    // VIP 5: the built-in machine opens, the downloadable one offers its download, and a running
    // download is not undone by the refresh.
    Player::getInstance()->setVipLv(5);
    // The first two values come back below as the jackpot target of 2000000 and the 4 free spins.
    Player::getInstance()->setSlotMachineInfo(4005, SlotMachineInfo{2000000, 4, true, true});
    // The posters show the new level and machine data only after this refresh.
    room()->updateUI();
    EXPECT_EQ(state(1), RoomState::SLOTCOM_OPEN);
    EXPECT_FALSE(shown(poster(1), "fence"));
    EXPECT_EQ(text(poster(1), "FreeSpin/FreeSpinCount"), "4");
    EXPECT_TRUE(shown(poster(1), "FreeSpin"));
    EXPECT_TRUE(shown(poster(1), "contest"));
    EXPECT_EQ(poster(1)->getJackpotTarget(), 2000000u);
    // At VIP 2 this row was locked: the level is checked before the download, so the offer appears
    // only once the level is enough.
    EXPECT_EQ(state(2), RoomState::SLOTCOM_NEED_DOWNLOAD);
    EXPECT_TRUE(shown(poster(2), "download"));
    EXPECT_FALSE(shown(poster(2), "UIlobby_download02"));
    tapPoster(2);
    ASSERT_EQ(state(2), RoomState::SLOTCOM_DOWNLOADING);
    EXPECT_EQ(toastsOf(692), 1);
    EXPECT_TRUE(shown(poster(2), "UIlobby_download02"));
    // The machine is still not installed, so working the state out afresh would give
    // NEED_DOWNLOAD; the refresh has to keep the running download.
    room()->updateUI();
    EXPECT_EQ(state(2), RoomState::SLOTCOM_DOWNLOADING);
}

TEST_F(VipTest, RoomTouchesByState) {
    start("vip_rooms");
    // VIP 3 opens row 1, which asks for 3, and leaves row 2, which asks for 5, behind its fence.
    setVip(3, 1000);
    enterRoom();
    ASSERT_EQ(state(1), RoomState::SLOTCOM_OPEN);
    tapPoster(4);
    EXPECT_EQ(toastsOf(35), 1) << "the initial look: coming soon";
    tapPoster(3);
    // Counts everything since the room was entered, so the tap on row 4 before it must have sent
    // neither request as well.
    EXPECT_EQ(requestsTo("slot/select") + requestsTo("sync/machine"), 0u) << "grey: nothing";
    EXPECT_FALSE(prompt()->isOpen());

    // Open: the state, the version and the selection, once while the selection waits.
    tapPoster(1);
    EXPECT_EQ(requestsTo("sync/machine"), 1u);
    EXPECT_EQ(requestsTo("sync/version"), 1u);
    EXPECT_EQ(requestsTo("slot/select"), 1u);
    // The selection stays pending while no answer arrives, and this is what keeps the second tap
    // from sending another.
    EXPECT_TRUE(room()->isSlotSelectPending());
    tapPoster(1);
    EXPECT_EQ(requestsTo("slot/select"), 1u);
    // The press scales the picture only; the poster stays where it is.
    const engine::Vec2 at = poster(1)->getPosition();
    // Press and release are sent apart, because a whole tap would be over before the pressed scale
    // could be read.
    engine::testing::touchBegin(engine::testing::worldCenterOf(poster(1)->getPoster()));
    advanceSeconds(0.2f);
    EXPECT_FLOAT_EQ(poster(1)->getPoster()->getScaleX(), 0.975f);
    EXPECT_EQ(poster(1)->getPosition(), at);
    engine::testing::touchEnd(engine::testing::worldCenterOf(poster(1)->getPoster()));
    advanceSeconds(0.2f);
    EXPECT_FLOAT_EQ(poster(1)->getPoster()->getScaleX(), 1.0f);

    // Fenced: the prompt with the level the machine asks for.
    tapPoster(2);
    ASSERT_TRUE(prompt()->isOpen());
    // Read before any frame runs, while the prompt is still open.
    EXPECT_EQ(prompt()->getIntParam(), 5);
    // A VIP-3 player has that level: the prompt goes in the next frame.
    stepFrames(2);
    EXPECT_FALSE(prompt()->isOpen());
}

TEST_F(VipTest, OffScreenPostersRestTheirTimelines) {
    start("vip_rooms");
    setVip(5, 0);
    enterRoom();
    engine::ui::Layout* inner = room()->getPosterView()->getInnerContainer();
    const float x = poster(1)->convertToWorldSpace(engine::Vec2(0, 0)).x;
    // The same shift as in tapPoster: the poster's origin moves to x = 200, on screen.
    inner->setPosition(inner->getPosition() + engine::Vec2(200.0f - x, 0));
    stepFrames(1);
    EXPECT_FALSE(poster(1)->areTimelinesStopped());
    inner->setPosition(inner->getPosition() + engine::Vec2(-5000, 0));
    // Moving the container changes nothing by itself; the posters check their place when a frame
    // runs, so each move is followed by one.
    stepFrames(1);
    EXPECT_TRUE(poster(1)->areTimelinesStopped());
    // Undoes the move of -5000, which brings the poster back to x = 200, and its timelines must
    // run again.
    inner->setPosition(inner->getPosition() + engine::Vec2(5000, 0));
    stepFrames(1);
    EXPECT_FALSE(poster(1)->areTimelinesStopped());
}

// ---- prompt ----

IAPProduct productWithPoints(int id, int points) {
    // The products differ in id, coins and points but share one price, so the points alone decide
    // which one the shop should mark.
    IAPProduct p;
    p.ID = id;
    p.productID = "coins." + std::to_string(id);
    p.currency = "USD";
    p.price = "1.99";
    p.Coins = 1000ULL * id;
    p.VIPPoints = points;
    return p;
}

TEST_F(VipTest, PromptHighlightsTheShopProductOnlyUpToVipThree) {
    start();  // sample VIP table: level 3 at 1000 points, level 4 at 5000
    // The player has 0 points and level 3 needs 1000: the first product's 100 fall short and the
    // second's 1200 are enough. Level 4 needs 5000, which the third product's 6000 would reach,
    // yet nothing is marked for it.
    Player::getInstance()->setIAPProduct({productWithPoints(1, 100), productWithPoints(2, 1200), productWithPoints(3, 6000)});
    auto* shop = dynamic_cast<UIIAPShop*>(ui()->getController(EUITAG_IAP_SHOP));
    struct Case {
        int required;
        bool marked;
    };
    for (const Case& c : {Case{3, true}, Case{4, false}}) {
        // Puts the player back to VIP 2 with no points, so both cases start alike.
        setVip(2, 0);
        ASSERT_TRUE(prompt()->openUI());
        // The required level is set before the tap, because the button passes it on to the shop.
        prompt()->setIntParam(c.required);
        engine::testing::tapNode(find(prompt()->getMainNode(), "Btn_Enter"));
        ASSERT_TRUE(shop->isOpen()) << c.required;
        EXPECT_EQ(shown(shop->getRoot(), "VipPointTips_Hint"), c.marked) << c.required;
        if (c.marked) {
            // The index counts from 0, so 1 is the product with id 2.
            EXPECT_EQ(shop->getSelectedIndex(), 1) << "the first product that brings VIP 3";
        }
        // Both windows are closed and given a second, so the next case opens them from a closed
        // state.
        shop->closeUI();
        prompt()->closeUI();
        advanceSeconds(1.0f);
    }
}

TEST_F(VipTest, PromptStaysForTheBackKeyInTheRoomBeforeAnyVipLevel) {
    start("vip_rooms");
    enterRoom();  // VIP 0: no player data yet
    ASSERT_TRUE(prompt()->openUI());
    // At VIP 0 the prompt ignores the back key.
    engine::testing::pressBackKey();
    stepFrames(1);
    EXPECT_TRUE(prompt()->isOpen());
    // The key is not passed on to the room behind the prompt either, which would have left the VIP
    // room.
    EXPECT_EQ(GameLogic::getInstance()->GetState(), GAME_STATE_VIP_ROOM);
    // At VIP 1 it closes as any window, and the room stays.
    setVip(1, 0);
    engine::testing::pressBackKey();
    stepFrames(1);
    EXPECT_FALSE(prompt()->isOpen());
    // One press closes one window: the prompt takes the key and the game stays in the room.
    EXPECT_EQ(GameLogic::getInstance()->GetState(), GAME_STATE_VIP_ROOM);
}

}  // namespace
