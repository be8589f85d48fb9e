// The lobby against the local game server over real HTTP: the machines it lists, a machine
// download and its deletion, a package that cannot be had, selecting and entering a machine, the
// VIP entrance, and the banners that claim a reward or bind a Facebook login.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/download/download_manager.h"
#include "core/platform/platform_callbacks.h"
#include "core/tables/string_table.h"
#include "engine/platform/file_utils.h"
#include "engine/testing/engine_test.h"
#include "engine/ui/image_view.h"
#include "engine/ui/page_view.h"
#include "engine/ui/text.h"
#include "engine/ui/text_bmfont.h"
#include "core/util/money.h"
#include "engine/ui/ui_helper.h"
#include "game_run.h"
#include "lobby/ui_lobby.h"
#include "lobby/ui_lobby_slot_com.h"
#include "lobby/ui_main_menu.h"
#include "engine/ui/timeline.h"
#include "ui/framework/main_menu_protocol.h"
#include "ui/framework/ui_confirm_window.h"
#include "ui/framework/ui_typesetting.h"

using namespace gamerun;
using State = UILobbySlotCom::ESlotComState;

namespace {

// The top bar of these runs: the stand-in part that also keeps the notices it is given.
class NoticeTopBar : public LobbyPart, public MainMenuProtocol {
public:
    NoticeTopBar() : LobbyPart(29) {}
    void setType(eMainMenuType) override {}
    void setMultiple(int) override {}
    void addNotice(const std::string& text) override { notices.push_back(text); }
    std::vector<std::string> notices;
};

class LobbyRunTest : public GameRunTest {
protected:
    void SetUp() override {
        GameRunTest::SetUp();
        // The poster taps aim at the posters' centres, which the button bar covers: it stays a
        // stand-in here (the bar has runs of its own).
        overrideUnitMaker(EUITAG_LOBBY_BUTTONS, [](EUITAG t) { return LobbyPart::make(t); });
        if (standInTopBar) {
            bar = new NoticeTopBar();
            overrideUnitMaker(EUITAG_MAINMENU, [this](EUITAG) { return bar; });
        }
    }
    void TearDown() override {
        quit();
        if (bar != nullptr) {
            bar->release();
        }
        GameRunTest::TearDown();
    }
    static UILobby* lobby() { return dynamic_cast<UILobby*>(UIController::getInstance()->findUnit(EUITAG_LOBBY)); }
    static UILobbySlotCom* poster(int row) { return lobby() != nullptr ? lobby()->getPoster(row) : nullptr; }
    static State state(int row) { return poster(row) != nullptr ? poster(row)->getComState() : State(-1); }
    // The lobby with every poster made and the row's entry played, the login-end burst answered.
    void reachLobby() {
        launch();
        ASSERT_TRUE(runUntil(inLobby)) << "stuck in state " << GameRunTest::state();
        if (!standInTopBar) {
            ASSERT_TRUE(runUntil(lobbyTakesTouches)) << "the new player's pop-ups";
        }
        ASSERT_TRUE(runUntil([] { return poster(1) != nullptr; }));
        runFor(4.0f);
        ASSERT_TRUE(runUntil([] { return MessageCenter::getInstance()->getRequests().empty(); }));
    }
    static engine::Vec2 bringIntoView(int row) {
        engine::ui::Layout* inner = lobby()->getPosterView()->getInnerContainer();
        const float x = poster(row)->convertToWorldSpace(engine::Vec2(0, 0)).x;
        inner->setPosition(inner->getPosition() + engine::Vec2(200.0f - x, 0));
        return engine::testing::worldCenterOf(poster(row)->getEntrance());
    }
    bool noticed(int stringId) const {
        const std::string text = safeGetStringData(stringId);
        return std::find(bar->notices.begin(), bar->notices.end(), text) != bar->notices.end();
    }

    bool standInTopBar = true;
    NoticeTopBar* bar = nullptr;
};

TEST_F(LobbyRunTest, LobbyListsTheSampleMachinesWithTheServersStates) {
    ASSERT_NO_FATAL_FAILURE(reachLobby());
    for (int row : {1, 2, 3, 4, 5, 7}) {
        EXPECT_NE(poster(row), nullptr) << row;
    }
    EXPECT_EQ(poster(6), nullptr) << "the Chinese row";
    EXPECT_EQ(poster(1)->getJackpotTarget(), 5250000u);
    auto shown = [](int row, const char* name) {
        engine::ui::Widget* found = engine::ui::Helper::seekWidgetByName(poster(row), name);
        return found != nullptr && found->isVisible();
    };
    EXPECT_TRUE(shown(1, "contest"));
    EXPECT_FALSE(shown(2, "contest"));
    EXPECT_FALSE(shown(2, "FreeSpin")) << "no free spins owed before any play";
    EXPECT_EQ(state(3), State::SLOTCOM_NEED_DOWNLOAD);
    EXPECT_EQ(state(4), State::SLOTCOM_LOCKED);

    // Spins owed on machine 4 reach its poster through the ten-second sync (five machines a tick,
    // every machine within a round of the list).
    ASSERT_EQ(server->control("free_spins", "4 3"), "");
    ASSERT_TRUE(runUntil([&shown] { return shown(2, "FreeSpin"); }, 65.0f));
    auto* count = dynamic_cast<engine::ui::Text*>(engine::ui::Helper::seekWidgetByName(poster(2), "FreeSpinCount"));
    ASSERT_NE(count, nullptr);
    EXPECT_EQ(count->getString(), "3");
}

TEST_F(LobbyRunTest, OpenPosterSelectsOnTheServerAndTheLobbyStaysUsableWithoutAMachineUnit) {
    overrideUnitMaker(EUITAG_SLOT_PIRATE, nullptr);  // the poster's machine has no unit
    ASSERT_NO_FATAL_FAILURE(reachLobby());
    engine::testing::tapAt(bringIntoView(1));
    EXPECT_TRUE(lobby()->isSlotSelectPending());
    ASSERT_TRUE(runUntil([] { return !lobby()->isSlotSelectPending(); }));
    EXPECT_TRUE(calledInOrder({"sync/machine", "sync/version", "slot/select"}));
    runFor(1.0f);
    EXPECT_EQ(GameRunTest::state(), GAME_STATE_LOBBY);
    EXPECT_TRUE(inLobby());
    EXPECT_EQ(UIController::getInstance()->getCurrentSlotMachine(), nullptr);
    // Usable: the next touch selects again.
    engine::testing::tapAt(bringIntoView(2));
    EXPECT_TRUE(lobby()->isSlotSelectPending());
}

TEST_F(LobbyRunTest, MachineDownloadsThenIsDeleted) {
    ASSERT_NO_FATAL_FAILURE(reachLobby());
    engine::testing::tapAt(bringIntoView(3));
    EXPECT_EQ(state(3), State::SLOTCOM_DOWNLOADING);
    ASSERT_TRUE(runUntil([] { return state(3) == State::SLOTCOM_OPEN; }));
    EXPECT_TRUE(noticed(677));
    EXPECT_TRUE(DownloadManager::getInstance()->isMachineResourceExist(5));

    // The package brought the poster's own skeleton, and the poster now plays it.
    engine::FileUtils* files = engine::FileUtils::getInstance();
    const std::string folder = files->getWritablePath() + "Download/GUI/UISlot_DL_Machine0005_Chili/";
    EXPECT_TRUE(files->isFileExist(folder + "Spine/SlotEntryButton0005.json"));
    EXPECT_NE(poster(3)->getSkeleton(), nullptr);
    const engine::Vec2 at = bringIntoView(3);
    engine::testing::touchBegin(at);
    runFor(2.1f);
    engine::testing::touchEnd(at);
    auto* confirm = dynamic_cast<UIConfirmWindow*>(UIController::getInstance()->findUnit(EUITAG_CONFIRM_WINDOW));
    ASSERT_NE(confirm, nullptr);
    ASSERT_TRUE(confirm->isOpen()) << "a downloaded machine held 2 s offers deletion";
    EXPECT_FALSE(lobby()->isSlotSelectPending()) << "the release does not enter";
    runFor(0.6f);
    engine::testing::tapNode(engine::ui::Helper::seekWidgetByName(confirm->getMainNode(), "Button_yes"));
    ASSERT_TRUE(runUntil([this] { return noticed(17); }));
    EXPECT_FALSE(files->isDirectoryExist(folder));
    EXPECT_EQ(state(3), State::SLOTCOM_NEED_DOWNLOAD);
    EXPECT_EQ(poster(3)->getSkeleton(), nullptr) << "back to the picture";
}

TEST_F(LobbyRunTest, PackageTheServerCannotServeReturnsThePosterToDownload) {
    ASSERT_NO_FATAL_FAILURE(reachLobby());
    server->setMachinePackageFailing(5, true);
    engine::testing::tapAt(bringIntoView(3));
    EXPECT_EQ(state(3), State::SLOTCOM_DOWNLOADING);
    ASSERT_TRUE(runUntil([] { return state(3) == State::SLOTCOM_NEED_DOWNLOAD; }));
    EXPECT_FALSE(DownloadManager::getInstance()->isMachineResourceExist(5));
    // And the player can try again once the server serves it.
    server->setMachinePackageFailing(5, false);
    engine::testing::tapAt(bringIntoView(3));
    ASSERT_TRUE(runUntil([] { return state(3) == State::SLOTCOM_OPEN; }));
}

class LobbyFacebookRunTest : public LobbyRunTest {
protected:
    void SetUp() override {
        LobbyRunTest::SetUp();
        facebook.facebookAccount = true;
        facebook.install();
    }
    // The Facebook activity as the banner's login meets it: the login always succeeds with one token.
    uitest::TestPlatform facebook;
};

// Banner 4 starts the Facebook login; its success binds the guest account on the server and the
// game restarts into it through the Facebook login.
TEST_F(LobbyFacebookRunTest, FacebookBannerBindsTheGuestAndRestartsIntoTheSameAccount) {
    ASSERT_NO_FATAL_FAILURE(reachLobby());
    engine::ui::PageView* banners = lobby()->getBannerView();
    banners->setCurrentPageIndex(3);
    runFor(0.2f);
    engine::testing::tapNode(banners->getPage(3));
    EXPECT_EQ(facebook.logins, 1);
    EXPECT_TRUE(isOpen(EUITAG_LOADING));
    PlatformCallbacks::getInstance()->facebookLoginOnSuccess();  // the Java side's report
    ASSERT_TRUE(runUntil([this] { return calls("login/facebook") == 1; })) << "restarted into a Facebook login";
    ASSERT_TRUE(runUntil(inLobby)) << "stuck in state " << GameRunTest::state();
    EXPECT_TRUE(calledInOrder({"login/binding_fb", "login/facebook"}));
    ASSERT_EQ(server->accounts().size(), 1u) << "bound, not a second account";
    const localserver::Account account = server->accounts().front();
    EXPECT_EQ(account.facebookToken, "fb-demo-token");
    EXPECT_EQ(Player::getInstance()->getAuth(), account.facebookAuth);
    EXPECT_EQ(stored(AccountKey::FacebookAuth), account.facebookAuth);
}

// The lobby's road under the game's own top bar: into a machine and back, into the VIP rooms and
// back, both through the top bar's lobby button, and a banner's reward counted up in the top bar.
class LobbyRoadRunTest : public LobbyRunTest {
protected:
    LobbyRoadRunTest() { standInTopBar = false; }
    static UIMainMenu* topBar() {
        return dynamic_cast<UIMainMenu*>(UIController::getInstance()->findUnit(EUITAG_MAINMENU));
    }
    // The player taps the top bar's lobby button once it takes touches.
    void tapLobbyButton() {
        ASSERT_TRUE(runUntil([] { return !isOpen(EUITAG_TRANSITION) && !topBar()->isTouchMaskActive(); }, 5.0f));
        engine::ui::Widget* button = engine::ui::Helper::seekWidgetByName(topBar()->getRoot(), "UIMainMenu_lobby");
        ASSERT_TRUE(button != nullptr && button->isVisibleInTree());
        engine::testing::tapNode(button);
    }
    // The row of posters is back in view: faded in and at rest.
    static bool rowShown() {
        return lobby()->getPosterView()->getOpacity() == 255 && lobby()->getPosterView()->getNumberOfRunningActions() == 0;
    }
};

TEST_F(LobbyRoadRunTest, OpenPosterEntersItsMachineAndTheLobbyComesBackWithItsSecondEntry) {
    overrideUnitMaker(EUITAG_SLOT_PIRATE, [](EUITAG) { return TestMachine::make(); });
    ASSERT_NO_FATAL_FAILURE(reachLobby());
    const int returns = Player::getInstance()->_lobbyReturnCount;
    engine::testing::tapAt(bringIntoView(1));
    ASSERT_TRUE(runUntil([] { return GameRunTest::state() == GAME_STATE_SLOT_MACHINE; }));
    EXPECT_TRUE(calledInOrder({"sync/machine", "sync/version", "slot/select"}));
    EXPECT_EQ(topBar()->getType(), MAINMENU_SLOT_MACHINE);
    EXPECT_NE(UIController::getInstance()->getCurrentSlotMachine(), nullptr);
    EXPECT_FALSE(isOpen(EUITAG_LOBBY));

    ASSERT_NO_FATAL_FAILURE(tapLobbyButton());
    ASSERT_TRUE(runUntil(inLobby, 5.0f)) << "stuck in state " << GameRunTest::state();
    EXPECT_EQ(Player::getInstance()->_lobbyReturnCount, returns + 1);
    EXPECT_EQ(topBar()->getType(), MAINMENU_LOBBY);
    engine::ui::ActionObject* second =
        engine::ui::ActionManagerEx::getInstance()->getActionByName(UILobby::kLayoutFile, "EnterAnimation2");
    ASSERT_NE(second, nullptr);
    EXPECT_TRUE(second->isPlaying()) << "a return plays the second entry";
    // Its row comes in after 0.7 s, not the first entry's 2.5 s.
    EXPECT_TRUE(runUntil(rowShown, 1.4f));
}

TEST_F(LobbyRoadRunTest, VipEntranceLeadsIntoTheRoomsAndTheLobbyButtonBack) {
    ASSERT_NO_FATAL_FAILURE(reachLobby());
    engine::testing::tapAt(bringIntoView(5));
    ASSERT_TRUE(runUntil([] { return GameRunTest::state() == GAME_STATE_VIP_ROOM; }, 2.0f));
    EXPECT_FALSE(isOpen(EUITAG_LOBBY));
    EXPECT_EQ(topBar()->getType(), MAINMENU_VIP_ROOM);
    EXPECT_EQ(calls("slot/select"), 0u) << "the entrance selects no machine";

    ASSERT_NO_FATAL_FAILURE(tapLobbyButton());
    ASSERT_TRUE(runUntil(inLobby, 5.0f)) << "stuck in state " << GameRunTest::state();
    EXPECT_TRUE(runUntil(rowShown, 1.4f));
}

// The carousel's banners by their pictures, page by page.
std::vector<std::string> bannerPictures() {
    std::vector<std::string> pictures;
    for (engine::ui::Widget* page : dynamic_cast<UILobby*>(UIController::getInstance()->findUnit(EUITAG_LOBBY))
                                        ->getBannerView()
                                        ->getPages()) {
        auto* image = dynamic_cast<engine::ui::ImageView*>(page);
        pictures.push_back(image != nullptr ? image->getTextureFile() : "<none>");
    }
    return pictures;
}

// Banner 2 (its click event claimable once, always 0) pays its reward through the click-event
// reply, and is gone from the carousel after reopening and after a relaunch.
TEST_F(LobbyRoadRunTest, ClaimableBannerPaysOnceAndIsGoneAfterReopeningAndRelaunching) {
    ASSERT_NO_FATAL_FAILURE(reachLobby());
    // Rows 1 to 5 show pictures 1, 2, 3, 5 and 6; row 7 shows 8.
    const std::vector<std::string> firstFive = {"FixBanner_0001.png", "FixBanner_0002.png", "FixBanner_0003.png",
                                                "FixBanner_0005.png", "FixBanner_0006.png"};
    const std::vector<std::string> afterClaim = {"FixBanner_0001.png", "FixBanner_0003.png", "FixBanner_0005.png",
                                                 "FixBanner_0006.png", "FixBanner_0008.png"};
    EXPECT_EQ(bannerPictures(), firstFive) << "five at most; row 6 has ended";
    engine::ui::PageView* banners = lobby()->getBannerView();
    const uint64_t before = Player::getInstance()->getCoin();
    const std::size_t welcomeClaims = calls("event/receive");  // the welcome bonus's
    banners->setCurrentPageIndex(1);
    runFor(0.2f);
    engine::testing::tapNode(banners->getPage(1));
    EXPECT_TRUE(lobby()->isClaimPending());
    ASSERT_TRUE(runUntil([] { return !lobby()->isClaimPending(); }));
    EXPECT_EQ(calls("event/receive"), welcomeClaims + 1);
    EXPECT_EQ(Player::getInstance()->getCoin(), before + 50000);
    auto* coins = dynamic_cast<engine::ui::TextBMFont*>(
        engine::ui::Helper::seekWidgetByName(topBar()->getRoot(), "moneyBMFont"));
    ASSERT_NE(coins, nullptr);
    const std::string paid = "$" + GetMoneyFormat(before + 50000);
    EXPECT_TRUE(runUntil([&] { return coins->getString() == paid; }, 3.0f)) << coins->getString();
    auto* burst = UIController::getInstance()->findUnit(EUITAG_COIN_EXPLODE);
    EXPECT_TRUE(burst != nullptr && burst->isOpen()) << "the paid claim bursts its coins";
    EXPECT_EQ(bannerPictures(), firstFive) << "shown banners stay until the next opening";

    lobby()->closeUI();
    runFor(0.5f);
    lobby()->openUI();
    runFor(0.5f);
    EXPECT_EQ(bannerPictures(), afterClaim) << "claimed, the banner is not built again";

    quit();
    ASSERT_NO_FATAL_FAILURE(reachLobby());
    EXPECT_EQ(bannerPictures(), afterClaim) << "the server remembers the claim";
    EXPECT_EQ(Player::getInstance()->getCoin(), before + 50000) << "paid once";
    EXPECT_EQ(calls("event/receive"), welcomeClaims + 1);
}

}  // namespace
