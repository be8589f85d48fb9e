// The top bar as the player sees it: looks, badge, deal hour, notices, level panel, counters, the
// touch mask of the entry sequence, and what the layers below reach of it.
#include "lobby/ui_main_menu.h"

#include <optional>

#include "core/player/player_links.h"
#include "core/util/global_time.h"
#include "engine/platform/file_utils.h"
#include "engine/ui/image_view.h"
#include "engine/ui/layout.h"
#include "engine/ui/text.h"
#include "engine/ui/text_bmfont.h"
#include "engine/ui/ui_helper.h"
#include "tests/lobby/lobby_test_support.h"

using namespace lobbytest;
using engine::testing::advanceSeconds;
using engine::testing::stepFrames;
using engine::testing::tapNode;

namespace {

// Base of the top bar tests. It prepares the tables and texts that the bar reads when it opens,
// but leaves the opening to openBar(), so a test can first change the player, the clock or the
// tables. The widget helpers work on the bar found there.
class MainMenuTest : public LobbyTest {
protected:
    void SetUp() override {
        LobbyTest::SetUp();
        auto* files = engine::FileUtils::getInstance();
        files->addSearchPath(std::string(CASINO_RESOURCE_ROOT) + "/");
        files->addSearchPath(std::string(CASINO_RESOURCE_ROOT) + "/FX/");
        addRow(LevelUpData{1, 100, 0, 0, 0, 0, 0, 0, 0});
        addRow(LevelUpData{2, 400, 0, 0, 0, 0, 0, 0, 0});
        // Each string reads as its own id, 409 as "T409", so the level panel test can tell from a
        // title which string the bar took.
        for (int id : {408, 409, 410, 411, 412, 413, 415, 416, 419}) {
            addString(id, "T" + std::to_string(id));
        }
        Player::getInstance()->setGameFlag(402, true);  // no welcome window in the way
    }

    // Has to run before any helper that looks up a widget, since they all go through bar. Tests
    // put their rows and player values in place first, because opening reads them.
    UIMainMenu* openBar() {
        bar = dynamic_cast<UIMainMenu*>(ui()->getController(EUITAG_MAINMENU));
        EXPECT_NE(bar, nullptr);
        if (bar != nullptr) {
            EXPECT_TRUE(bar->openUI());
        }
        return bar;
    }
    template <class T = engine::ui::Widget>
    T* widget(const std::string& name) const {
        return dynamic_cast<T*>(engine::ui::Helper::seekWidgetByName(bar->getRoot(), name));
    }
    bool shown(const std::string& name) const {
        engine::ui::Widget* found = widget(name);
        return found != nullptr && found->isVisible();
    }
    std::string bmText(const std::string& name) const {
        auto* text = widget<engine::ui::TextBMFont>(name);
        return text ? text->getString() : "<none>";
    }
    std::string text(const std::string& name) const {
        auto* found = widget<engine::ui::Text>(name);
        return found ? found->getString() : "<none>";
    }
    // Entry sequence over, queue empty: the mask lifts at the next second.
    void waitForTheMaskToLift() {
        // The time covers the entry sequence and the next one-second check after it. A window
        // waiting in the queue keeps the mask on longer, so this helper suits only tests without
        // one.
        advanceSeconds(2.1f);
        ASSERT_FALSE(bar->isTouchMaskActive());
    }
    // The server clock in seconds, the unit in which the end of the deal hour is stored. It moves
    // on with the frames, so two calls with frames between them can differ.
    static int64_t now() { return ConvertGlobalTimeToTimeT(Player::getInstance()->_gameTime); }

    // Null until openBar() has run.
    UIMainMenu* bar = nullptr;
};

// ---- looks and badge ----

struct LookCase {
    const char* name;
    // Applied one after the other. The flags below describe the bar after the last one, so a
    // longer list also checks that the earlier looks are undone.
    std::vector<eMainMenuType> types;
    bool profile;
    bool lobbyButton;
    bool vipBadge;
};
// GoogleTest finds this by the argument's type and prints the case name in its messages instead of
// the raw bytes of the struct.
void PrintTo(const LookCase& c, std::ostream* os) { *os << c.name; }

class MainMenuLookTest : public MainMenuTest, public ::testing::WithParamInterface<LookCase> {};

TEST_P(MainMenuLookTest, EachTypeHasItsLook) {
    openBar();
    for (eMainMenuType type : GetParam().types) {
        bar->setType(type);
    }
    EXPECT_EQ(shown("UIMainMenu_photo"), GetParam().profile);
    EXPECT_EQ(shown("UIMainMenu_photoFrame"), GetParam().profile);
    EXPECT_EQ(shown("UIMainMenu_lobby"), GetParam().lobbyButton);
    EXPECT_EQ(shown("VipRoom"), GetParam().vipBadge);
    EXPECT_EQ(bar->getType(), GetParam().types.back());
}

// The last argument builds the test names from the case names, which must therefore be unique and
// made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Types, MainMenuLookTest,
    ::testing::Values(LookCase{"lobby_at_creation", {MAINMENU_LOBBY}, true, false, false},
                      LookCase{"vip_room", {MAINMENU_VIP_ROOM}, false, true, true},
                      LookCase{"machine", {MAINMENU_SLOT_MACHINE}, false, true, false},
                      LookCase{"three_is_a_machine", {MAINMENU_SLOT_MACHINE_OTHER}, false, true, false},
                      LookCase{"back_to_the_lobby",
                               {MAINMENU_VIP_ROOM, MAINMENU_SLOT_MACHINE, MAINMENU_LOBBY},
                               true,
                               false,
                               false}),
    [](const ::testing::TestParamInfo<LookCase>& info) { return info.param.name; });

TEST_F(MainMenuTest, TheSameTypeTwiceChangesNothingTheSecondTime) {
    openBar();
    bar->setType(MAINMENU_VIP_ROOM);
    // Hidden behind the bar's back as a marker: if the second setType() applied the look again,
    // the badge would come back.
    widget("VipRoom")->setVisible(false);
    bar->setType(MAINMENU_VIP_ROOM);
    EXPECT_FALSE(shown("VipRoom"));
}

TEST_F(MainMenuTest, TheMultipleBadgeShowsOnlyAboveOne) {
    openBar();
    struct Case {
        int multiple;
        bool shown;
    };
    // The order matters: each value that hides the badge follows one that showed it, so hiding is
    // seen as a change and not as the starting state.
    for (const Case& c : {Case{2, true}, Case{1, false}, Case{5, true}, Case{0, false}}) {
        bar->setMultiple(c.multiple);
        EXPECT_EQ(shown("slot_multiple"), c.shown) << c.multiple;
    }
    bar->setMultiple(2);
    EXPECT_EQ(bmText("Bmp_digital"), "X 2");

    // The badge goes five seconds after this call. The looks at 4.9 and 5.1 seconds stand on
    // either side of that.
    bar->CallDelayCloseMultiple();
    advanceSeconds(4.9f);
    EXPECT_TRUE(shown("slot_multiple"));
    advanceSeconds(0.2f);
    EXPECT_FALSE(shown("slot_multiple"));
}

// ---- the deal hour ----

struct DealCase {
    const char* name;
    int year;                           // of the server clock
    std::optional<std::string> stored;  // "FirstBuyPopBannerTime", relative texts resolved below
    int64_t storedOffset;               // added to now when `stored` is "now"
    // Seconds from now to the expected end of the deal. 3600 means that a new hour was started;
    // any other number means that the stored end was kept.
    int64_t expectedOffset;
    const char* countdown;
};
void PrintTo(const DealCase& c, std::ostream* os) { *os << c.name; }

class MainMenuDealTest : public MainMenuTest, public ::testing::WithParamInterface<DealCase> {};

TEST_P(MainMenuDealTest, OpeningStartsOrKeepsTheDealHour) {
    const DealCase& c = GetParam();
    PopBannerData firstBuy = offerRow(1, 5);
    // The first-purchase offer is tied to player flag 403, which is not set here. The end year
    // 2045 keeps the offer running in the case whose clock stands in 2040.
    firstBuy.LimitType = 1, firstBuy.LimitIndex = 403, firstBuy.EndYear = 2045;
    addRow(firstBuy);
    Player* player = Player::getInstance();
    // Must come before the stored value is worked out, since now() reads this clock.
    player->_gameTime = MakeGlobalTime(c.year, 6, 15, 12, 0);
    if (c.stored) {
        const std::string value = *c.stored == "now" ? std::to_string(now() + c.storedOffset) : *c.stored;
        player->saveAccountData(AccountKey::FirstBuyPopBannerTime, value);
    }
    openBar();
    // The bar's end time and the stored one have to agree. A new hour is written back at once, so
    // the next opening goes on with it instead of starting another.
    EXPECT_EQ(bar->getDealEndTime(), now() + c.expectedOffset);
    std::string saved;
    player->loadAccountData(AccountKey::FirstBuyPopBannerTime, saved);
    EXPECT_EQ(saved, std::to_string(now() + c.expectedOffset));
    EXPECT_EQ(bmText("remainTimeBMFont"), c.countdown);
    EXPECT_EQ(bar->getRemainDealSeconds(), c.expectedOffset);
    EXPECT_TRUE(shown("buy_coins_2"));
    EXPECT_FALSE(shown("buy_coins"));
    EXPECT_TRUE(shown("Button_03"));
    EXPECT_FALSE(shown("Button_04"));
}

// An end equal to now counts as over at opening and starts a new hour, as do a missing, past or
// unreadable one. An end 100 seconds ahead is kept and reads 00:01:40. The 2040 case lies past
// January 2038, where seconds held in 32 signed bits run out.
INSTANTIATE_TEST_SUITE_P(Stored, MainMenuDealTest,
                         ::testing::Values(DealCase{"missing", 2026, std::nullopt, 0, 3600, "01:00:00"},
                                           DealCase{"past", 2026, "now", -10, 3600, "01:00:00"},
                                           DealCase{"ending_now", 2026, "now", 0, 3600, "01:00:00"},
                                           DealCase{"future", 2026, "now", 100, 100, "00:01:40"},
                                           DealCase{"unreadable", 2026, "soon", 0, 3600, "01:00:00"},
                                           DealCase{"future_after_2038", 2040, "now", 1800, 1800,
                                                    "00:30:00"}),
                         [](const ::testing::TestParamInfo<DealCase>& info) { return info.param.name; });

class MainMenuDealEndTest : public MainMenuTest {
protected:
    void SetUp() override {
        MainMenuTest::SetUp();
        PopBannerData firstBuy = offerRow(1, 5);
        firstBuy.LimitType = 1, firstBuy.LimitIndex = 403;
        addRow(firstBuy);
    }
    // This offer lasts while player counter 101 is below 3, so a test can end it by setting the
    // counter.
    void addOnSaleRow() {
        PopBannerData onSale = offerRow(2, 7);
        onSale.LimitType = 2, onSale.LimitIndex = 101, onSale.LimitCount = 3;
        addRow(onSale);
    }
};

TEST_F(MainMenuDealEndTest, TheEndPassingFallsBackToTheOnSaleButtonWithinASecond) {
    addOnSaleRow();
    const int64_t end = now() + 2;
    Player::getInstance()->saveAccountData(AccountKey::FirstBuyPopBannerTime, std::to_string(end));
    openBar();
    EXPECT_EQ(bmText("remainTimeBMFont"), "00:00:02");
    // Steps frame by frame until the clock has just passed the end. The bar refreshes once a
    // second, so the countdown button is still there at this moment and goes within the second
    // that follows.
    while (now() <= end) {  // the end second itself still counts
        stepFrames(1);
    }
    EXPECT_TRUE(shown("Button_03"));
    advanceSeconds(1.0f);
    EXPECT_EQ(bmText("remainTimeBMFont"), "00:00:00");
    EXPECT_TRUE(shown("buy_coins_2"));
    EXPECT_TRUE(shown("Button_04"));
    EXPECT_FALSE(shown("Button_03"));

    // The on-sale offer ends: the plain shop button comes back within a second.
    Player::getInstance()->setGameCounter(101, 3);
    advanceSeconds(1.0f);
    EXPECT_TRUE(shown("buy_coins"));
    EXPECT_FALSE(shown("buy_coins_2"));
}

TEST_F(MainMenuDealEndTest, AFirstPurchaseEndsTheCountdownWithinASecond) {
    openBar();
    advanceSeconds(2.0f);
    // About two seconds after 01:00:00 the text is near 00:59:58. Leaving out the last digit keeps
    // the check from depending on the exact frame at which the second changes.
    EXPECT_EQ(bmText("remainTimeBMFont").substr(0, 7), "00:59:5");
    Player::getInstance()->setGameFlag(403, true);
    advanceSeconds(1.0f);
    EXPECT_EQ(bmText("remainTimeBMFont"), "00:00:00");
    EXPECT_EQ(bar->getRemainDealSeconds(), 0);
    EXPECT_TRUE(shown("buy_coins"));
    EXPECT_FALSE(shown("buy_coins_2"));
}

TEST_F(MainMenuTest, WithoutOffersThePlainShopButtonShows) {
    openBar();
    EXPECT_TRUE(shown("buy_coins"));
    EXPECT_FALSE(shown("buy_coins_2"));
    // Without an offer row no deal hour may begin, or a later offer would find its hour partly
    // used up.
    EXPECT_FALSE(Player::getInstance()->checkHasData(AccountKey::FirstBuyPopBannerTime));
}

// ---- notices ----

TEST_F(MainMenuTest, TwoNoticesShowOneAfterTheOther) {
    openBar();
    bar->addNotice("first");
    bar->addNotice("second");
    advanceSeconds(1.0f);
    EXPECT_EQ(text("content"), "first");
    // "NoticeEnter" lasts 3 s; the next notice waits for it.
    advanceSeconds(2.0f);
    EXPECT_EQ(text("content"), "first");
    advanceSeconds(1.0f);
    EXPECT_EQ(text("content"), "second");
}

// ---- level detail panel ----

struct LvDetailCase {
    const char* name;
    uint64_t exp;
    std::optional<LevelUpData> next;
    int vip;
    bool newMachine;
    std::string missing;
    // The visible title and value pairs from top to bottom. An empty list means that no row may
    // show.
    std::vector<std::pair<std::string, std::string>> rows;
};
void PrintTo(const LvDetailCase& c, std::ostream* os) { *os << c.name; }

class MainMenuLvDetailTest : public MainMenuTest, public ::testing::WithParamInterface<LvDetailCase> {};

TEST_P(MainMenuLvDetailTest, TheRowsTakeTheNextLevelsValuesInOrder) {
    const LvDetailCase& c = GetParam();
    Player* player = Player::getInstance();
    player->setLevel(5);
    player->setExp(c.exp);
    player->setVipLv(c.vip);
    // Level 5 needs 1000 experience: with 400 the panel says 600 are missing. With 1200 it must
    // say 0, because the unsigned subtraction would otherwise wrap round to a huge number.
    addRow(LevelUpData{5, 1000, 0, 0, 0, 0, 0, 0, 0});
    if (c.next) {
        addRow(*c.next);
    }
    if (c.newMachine) {
        // Unlocked at level 6: 2 is not locked, 3 has no lobby poster, 4 is the first that counts.
        SlotMachineData open;
        open.ID = 2, open.UnlockLevel = 6, open.NameStringID = 1002;
        SlotMachineData noPoster;
        noPoster.ID = 3, noPoster.LevelLocked = 1, noPoster.UnlockLevel = 6, noPoster.NameStringID = 1003;
        SlotMachineData machine;
        machine.ID = 4, machine.LevelLocked = 1, machine.UnlockLevel = 6, machine.NameStringID = 1004;
        // Meets the same conditions as machine 4 but comes after it, so the panel has to stop at
        // the first match.
        SlotMachineData later = machine;
        later.ID = 5, later.NameStringID = 1005;
        for (const SlotMachineData& row : {open, noPoster, machine, later}) {
            addRow(row);
        }
        // Machine 3 is left out on purpose, which is what makes it a machine without a poster.
        for (int id : {2, 4, 5}) {
            LobbyConfigData poster;
            poster.ID = 10 + id, poster.Kind = 1, poster.SlotMachineID = id;
            addRow(poster);
        }
        addString(1004, "SuperClassic");
    }
    openBar();
    bar->setLvDetail();
    EXPECT_EQ(text("text_exp"), c.missing + "T419");
    EXPECT_EQ(text("txt_next_level"), "T408 6");
    std::vector<std::pair<std::string, std::string>> rows;
    for (int i = 1; i <= 6; ++i) {
        const std::string n = std::to_string(i);
        // A title and its value must show or hide together, so the value's visibility is checked
        // on both paths. Hidden rows are not collected.
        if (shown("txt_title_" + n)) {
            EXPECT_TRUE(shown("txt_data_" + n));
            rows.emplace_back(text("txt_title_" + n), text("txt_data_" + n));
        } else {
            EXPECT_FALSE(shown("txt_data_" + n));
        }
    }
    EXPECT_EQ(rows, c.rows);
}

// Each reward differs from the others, so a swapped field shows up in the panel. The panel's order
// is not the order of the fields: 12000 comes under T409, 500 under T410, 1300 under T411, 7 under
// T412, 600 under T415 and 13000 under T416.
const LevelUpData kFullNextLevel{6, 2000, 12000, 600, 500, 7, 1300, 13000, 0};

// A next level whose rewards are 0 shows no rows, and without a next level even the new machine is
// left out. T412 appears at VIP level 3 but not at 7, and T416 the other way round.
INSTANTIATE_TEST_SUITE_P(
    Levels, MainMenuLvDetailTest,
    ::testing::Values(
        LvDetailCase{"nothing_next", 400, LevelUpData{6, 2000, 0, 0, 0, 0, 0, 0, 0}, 3, false, "600", {}},
        LvDetailCase{"no_next_row", 400, std::nullopt, 3, true, "600", {}},
        LvDetailCase{"below_top_vip",
                     400,
                     kFullNextLevel,
                     3,
                     true,
                     "600",
                     {{"T409", "12000"},
                      {"T410", "500"},
                      {"T411", "1300"},
                      {"T412", "7"},
                      {"T413", "SuperClassic"},
                      {"T415", "600"}}},
        LvDetailCase{"top_vip_and_past_the_level",
                     1200,
                     kFullNextLevel,
                     7,
                     true,
                     "0",
                     {{"T409", "12000"},
                      {"T410", "500"},
                      {"T411", "1300"},
                      {"T413", "SuperClassic"},
                      {"T415", "600"},
                      {"T416", "13000"}}}),
    [](const ::testing::TestParamInfo<LvDetailCase>& info) { return info.param.name; });

TEST_F(MainMenuTest, TheLevelPanelOpensFromTheLevelAndClosesFromAnywhere) {
    openBar();
    // Until the mask lifts it takes the touches, and the tap on the level would not arrive.
    waitForTheMaskToLift();
    engine::ui::Widget* detail = widget("LvDetail");
    tapNode(widget("lv_touchPanel"));
    // Long enough for the panel to slide in. It rests at 150 when open and at 400 when closed.
    advanceSeconds(0.4f);
    EXPECT_TRUE(bar->isLvDetailOpen());
    EXPECT_FLOAT_EQ(detail->getPositionY(), 150.0f);
    EXPECT_TRUE(bar->getTouchCatcher()->isTouchEnabled());

    tapNode(widget("UIMainMenu_setup"));  // anywhere: the catcher lies over everything
    advanceSeconds(0.4f);
    EXPECT_FALSE(bar->isLvDetailOpen());
    EXPECT_FLOAT_EQ(detail->getPositionY(), 400.0f);
    EXPECT_FALSE(bar->getTouchCatcher()->isTouchEnabled());
}

// ---- shown values ----

TEST_F(MainMenuTest, CoinsChangedInTheModelCountUpWithinASecondAndTheSameValueDoesNotRestart) {
    Player* player = Player::getInstance();
    player->setCoin(1000);
    openBar();
    auto* coins = widget<engine::ui::TextBMFont>("moneyBMFont");
    advanceSeconds(1.1f);
    EXPECT_EQ(coins->getString(), "$1,000");

    player->setCoin(5000);
    int frames = 0;
    // The bar looks at the model once a second, so the start of the count can fall on any of the
    // next 60 frames. The limit of 61 ends the loop if it never starts, and the check below then
    // fails.
    while (coins->getNumberOfRunningActions() == 0 && frames < 61) {
        stepFrames(1);
        ++frames;
    }
    ASSERT_LE(frames, 60) << "the count did not start within a second";
    // Halfway through, the text must be neither the old nor the new value, which shows that it
    // counts and does not jump.
    advanceSeconds(0.5f);
    EXPECT_NE(coins->getString(), "$1,000");
    EXPECT_NE(coins->getString(), "$5,000");
    advanceSeconds(0.6f);
    EXPECT_EQ(coins->getString(), "$5,000");

    // Another one-second look finds the same 5000 and must not start the count again.
    advanceSeconds(1.0f);
    EXPECT_EQ(coins->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(coins->getString(), "$5,000");
}

TEST_F(MainMenuTest, LevelAndVipCardFollowTheModel) {
    Player* player = Player::getInstance();
    player->setVipLv(3);
    openBar();
    EXPECT_EQ(bmText("lvBMFont"), "Lv.1");
    EXPECT_EQ(widget<engine::ui::ImageView>("vip")->getTextureFile(), "UIVIP_vipcard_Lv03_2.png");
    // Only the model is changed. The bar is not told, so the level text and the card picture have
    // to follow from its own one-second refresh.
    player->setLevel(2);
    player->setVipLv(4);
    advanceSeconds(1.0f);
    EXPECT_EQ(bmText("lvBMFont"), "Lv.2");
    EXPECT_EQ(widget<engine::ui::ImageView>("vip")->getTextureFile(), "UIVIP_vipcard_Lv04_2.png");
}

// ---- the entry sequence's touch mask ----

TEST_F(MainMenuTest, TheMaskLiftsOnlyAfterTheEntrySequenceAndAnEmptyQueue) {
    uitest::TestUnit* settings = defineAndGet(EUITAG_GAME_SETTING, uitest::fullScreen());
    uitest::TestUnit* waiting = defineAndGet(EUITAG_VIP_ROOM_ENTER, uitest::popup());
    openBar();
    // Queued while the entry sequence runs. The sequence opens the queue when it ends, and the
    // open window keeps the mask on until it is closed.
    waiting->openUILater();
    EXPECT_TRUE(bar->isEnterAnimationPlaying());
    advanceSeconds(0.9f);
    EXPECT_TRUE(bar->isTouchMaskActive());
    advanceSeconds(2.2f);  // the entry sequence is over and has opened the queue
    ASSERT_TRUE(waiting->isOpen());
    ASSERT_TRUE(waiting->closeUI());
    advanceSeconds(1.0f);
    EXPECT_FALSE(bar->isTouchMaskActive());
    // A real tap shows that touches reach the buttons again, which the flag alone would not prove.
    tapNode(widget("UIMainMenu_setup"));
    EXPECT_TRUE(settings->isOpen());
}

TEST_F(MainMenuTest, EachButtonOpensItsScreen) {
    openBar();
    waitForTheMaskToLift();
    const std::pair<const char*, EUITAG> buttons[] = {{"UIMainMenu_button_1", EUITAG_IAP_SHOP},
                                                      {"UIMainMenu_bag", EUITAG_BAG},
                                                      {"UIMainMenu_setup", EUITAG_GAME_SETTING},
                                                      {"vip", EUITAG_VIP}};
    for (const auto& [name, tag] : buttons) {
        uitest::TestUnit* screen = defineAndGet(tag, uitest::fullScreen());
        tapNode(widget(name));
        EXPECT_TRUE(screen->isOpen()) << name;
        // Closed before the next round, because a full screen left open would lie over the bar and
        // take the next tap.
        ASSERT_TRUE(screen->closeUI());
    }
}

TEST_F(MainMenuTest, TheVipCardTiltsWhilePressed) {
    openBar();
    waitForTheMaskToLift();
    engine::ui::Widget* card = widget("vip");
    const engine::Vec2 at = engine::testing::worldCenterOf(card);
    engine::testing::touchBegin(at);
    EXPECT_FLOAT_EQ(card->getRotation(), -7.0f);
    engine::testing::touchMove(at + engine::Vec2(2, 0));
    EXPECT_FLOAT_EQ(card->getRotation(), -7.0f);
    // Cancelled and not ended, so the press does not count as a tap on the card, which would open
    // the VIP screen. The card still has to turn back to 0.
    engine::testing::touchCancel(at);
    EXPECT_FLOAT_EQ(card->getRotation(), 0.0f);
}

// ---- what the layers below reach ----

TEST_F(MainMenuTest, TheCoinPositionIsTheCoinIconsOrZeroWithoutIt) {
    // Fetched without being opened, so its widgets are not there yet. Callers may ask for the
    // position at this stage and get zero.
    MainMenuProtocol* unopened = dynamic_cast<MainMenuProtocol*>(ui()->getController(EUITAG_MAINMENU));
    ASSERT_NE(unopened, nullptr);
    EXPECT_EQ(unopened->getCoinWorldPosition(), engine::Vec2(0, 0));
    openBar();
    const engine::Vec2 coin = widget("UIMainMenu_coin")->getWorldPosition();
    // Makes sure that the icon is not at zero itself, or the comparison below could not tell its
    // position from the answer without an icon.
    EXPECT_NE(coin, engine::Vec2(0, 0));
    EXPECT_EQ(bar->getCoinWorldPosition(), coin);
}

TEST_F(MainMenuTest, TheJackpotAlertIsOnUnlessStoredOffAndThePlayerModelReachesAnExistingBar) {
    PlayerLinks::get()->setJackpotAlert(false);
    // findUnit() only looks, while getController() would make the unit, so the check must not use
    // the latter.
    EXPECT_EQ(ui()->findUnit(EUITAG_MAINMENU), nullptr) << "the switch made a top bar";

    // Stored before opening, since the bar reads its switch then. Later changes reach it through
    // PlayerLinks.
    Player::getInstance()->saveAccountData(AccountKey::JackpotAlerm, false);
    openBar();
    EXPECT_FALSE(bar->isJackpotAlert());
    PlayerLinks::get()->setJackpotAlert(true);
    EXPECT_TRUE(bar->isJackpotAlert());
}

TEST_F(MainMenuTest, TheJackpotAlertIsOnWithoutAStoredSwitch) {
    openBar();
    EXPECT_TRUE(bar->isJackpotAlert());
}

class FacebookPlatform : public uitest::TestPlatform {
public:
    std::string getFacebookID() override { return facebookID; }
    std::string facebookID;
};

TEST_F(MainMenuTest, AFacebookPlayersPhotoIsAskedForByTheirFacebookId) {
    FacebookPlatform facebook;
    facebook.facebookID = "10001";
    facebook.install();
    // With login type 2 the photo is looked up by the Facebook id, which is why the platform has
    // to be installed before the bar opens.
    Player::getInstance()->_loginType = 2;
    openBar();
    EXPECT_EQ(bar->getPhotoURL(), "http://127.0.0.1:8080/picture/10001?width=160&height=160");
    EXPECT_EQ(widget("UIMainMenu_photo")->getChildrenCount(), 1u);
    EXPECT_TRUE(PhotoManager::getInstance()->isBusy()) << "the picture is downloading";
    // Asked again after a Facebook connect: the photo is replaced, not stacked.
    PlayerLinks::get()->facebookPictureRequest();
    EXPECT_EQ(widget("UIMainMenu_photo")->getChildrenCount(), 1u);
    // The platform is a local object of this test, so the installed instance is given up before
    // that object goes out of scope.
    PlatformProxy::destroyInstance();
}

TEST_F(MainMenuTest, WithoutAFacebookIdNoPhotoIsAskedFor) {
    // The same login type, but the platform in place gives no Facebook id. The bar must then leave
    // the address empty and add no picture node.
    Player::getInstance()->_loginType = 2;
    openBar();
    EXPECT_TRUE(bar->getPhotoURL().empty());
    EXPECT_EQ(widget("UIMainMenu_photo")->getChildrenCount(), 0u);
}

}  // namespace
