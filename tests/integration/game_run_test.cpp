// The start-up road end to end: the game against the local game server over real HTTP.
#include "tests/integration/game_run.h"

#include "core/net/request_builders.h"
#include "engine/platform/file_utils.h"
#include "engine/ui/ui_helper.h"

using namespace gamerun;
using engine::testing::tapNode;

namespace {

// Runs the whole application from launch to lobby and checks the road by the calls the server
// recorded, the state of the game and the files on disk. The tests cover a first start, a start
// with a stored guest, a required version above the app's, a server that closes during play and
// one that does not answer at first. The fixture makes a new server for each test, but its counts
// add up over all launches within one, so a second launch expects totals and not single calls.
// Waiting is done with runUntil, which also taps the login button and the opening pop-ups while it
// steps.
TEST_F(GameRunTest, AFirstLaunchMakesANewGuestAndReachesTheLobby) {
    launch();
    ASSERT_TRUE(runUntil(inLobby)) << "stuck in state " << state();

    // The road, in order: version, download, mail check, time, new guest, guest login, the sync
    // burst with the first player data last, then the main scene's time sync.
    EXPECT_TRUE(calledInOrder({"sync/version", "login/checkGmail", "sync/time", "login/newguest",
                               "login/guest", "sync/machine", "sync/flag", "sync/counter", "sync/timer",
                               "sync/player", "sync/time"}));
    EXPECT_EQ(calls("error/report"), 0u);
    // The new player meets the welcome window and collects it, and declines the Facebook offer.
    EXPECT_FALSE(Player::getInstance()->getGameFlag(402));
    // The flag above had to be read before this wait: stepping on collects the welcome bonus, and
    // the same flag is expected to be set further down.
    ASSERT_TRUE(runUntil(lobbyTakesTouches));
    EXPECT_EQ(calls("event/receive"), 1u);
    ASSERT_EQ(server->accounts().size(), 1u);
    const localserver::Account account = server->accounts().front();
    EXPECT_EQ(account.coin, 250000u);

    Player* player = Player::getInstance();
    EXPECT_EQ(player->_loginType, 1);
    // The token is compared in both places, in the account store that the next launch reads and in
    // the live player.
    EXPECT_EQ(stored(AccountKey::GuestAuth), account.guestAuth);
    EXPECT_EQ(player->getAuth(), account.guestAuth);
    EXPECT_EQ(player->getID(), std::to_string(account.id));
    EXPECT_EQ(player->getName(), account.name);
    EXPECT_EQ(player->getCoin(), account.coin);
    EXPECT_EQ(player->getLevel(), account.level);
    EXPECT_EQ(player->getInviteCode(), account.inviteCode);
    EXPECT_TRUE(player->getSlotMachineInfo(1).activity);
    EXPECT_EQ(player->getSlotMachineInfo(1).jackpot, 5250000u);
    EXPECT_TRUE(player->getGameFlag(402));
    EXPECT_EQ(player->getGameCounter(401), 2);

    // The resources came as packages into the download folder.
    const std::string download = engine::FileUtils::getInstance()->getWritablePath() + "Download/";
    EXPECT_TRUE(engine::FileUtils::getInstance()->isFileExist(download + "ResourceVer.manifest"));
    EXPECT_TRUE(engine::FileUtils::getInstance()->isFileExist(download + "Table/SlotMachine.db3"));
    EXPECT_TRUE(engine::FileUtils::getInstance()->isFileExist(download + "i18n/en_us/StringData.db3"));
}

TEST_F(GameRunTest, ASecondLaunchLogsInWithTheStoredGuest) {
    launch();
    ASSERT_TRUE(runUntil(inLobby));
    const std::string token = stored(AccountKey::GuestAuth);
    // Marks where the first run's downloads end, so that the loop below looks only at those of the
    // second.
    const std::size_t downloadsBefore = server->downloads().size();
    quit();

    launch();
    ASSERT_TRUE(runUntil(inLobby)) << "stuck in state " << state();
    EXPECT_EQ(calls("login/newguest"), 1u);
    // The first launch made the guest and then logged in with it, so two launches give one new
    // guest and two logins.
    EXPECT_EQ(calls("login/guest"), 2u);
    EXPECT_EQ(server->accounts().size(), 1u);
    EXPECT_EQ(Player::getInstance()->getAuth(), token);
    // Nothing changed on the server: only the manifests are fetched again.
    const std::vector<std::string> downloads = server->downloads();
    // Without a new download the loop below would check nothing and still pass.
    ASSERT_GT(downloads.size(), downloadsBefore);
    for (std::size_t i = downloadsBefore; i < downloads.size(); ++i) {
        EXPECT_NE(downloads[i].find(".manifest"), std::string::npos) << downloads[i];
    }
}

TEST_F(GameRunTest, AServerTooNewForTheAppLeavesItBehindTheUpdateDialog) {
    platform.versionCode = 3;
    // Set before the launch, because the version check is the first request: the app reports 3 and
    // the server asks for 4.
    server->setRequiredVersionCode(4);
    launch();
    ASSERT_TRUE(runUntil([this] { return platform.updateDialogs == 1; }));
    // Three more seconds show that the start has really stopped at the dialog and is not just
    // slow.
    runFor(3.0f);
    EXPECT_EQ(state(), GAME_STATE_CHECK_VERSION);
    ASSERT_NE(LoginScene::find(), nullptr);
    EXPECT_EQ(LoginScene::find()->getStep(), LOGIN_STEP_CHECK_VERSION);
    EXPECT_TRUE(server->downloads().empty());
    EXPECT_EQ(server->calledPaths(), std::vector<std::string>{"sync/version"});
}

TEST_F(GameRunTest, AServerClosedReplyRestartsThroughTheRestartSceneBackToTheLobby) {
    launch();
    ASSERT_TRUE(runUntil(lobbyTakesTouches));
    // Held, so that a new game cannot get its address back.
    engine::RefPtr<engine::Node> firstGame(UIController::getInstance()->getGlobalNode());
    server->setServerClosed(true);
    RequestSyncPlayerData();
    ASSERT_TRUE(runUntil([] { return isOpen(EUITAG_MESSAGE_WINDOW); }));
    EXPECT_EQ(state(), GAME_STATE_LOBBY);

    // The server opens again before the button is tapped, so that the restarted game finds it
    // answering.
    server->setServerClosed(false);
    runFor(1.0f);  // the window pops in
    UIBasicUnit* window = UIController::getInstance()->findUnit(EUITAG_MESSAGE_WINDOW);
    tapNode(engine::ui::Helper::seekWidgetByName(window->getMainNode(), "Button_1"));
    ASSERT_TRUE(runUntil([] { return state() == GAME_STATE_RESTART_SCENE; }, 1.0f));
    ASSERT_TRUE(runUntil([] { return LoginScene::find() != nullptr; }, 3.0f)) << "state " << state();

    ASSERT_TRUE(runUntil(inLobby)) << "stuck in state " << state();
    EXPECT_NE(UIController::getInstance()->getGlobalNode(), firstGame.get()) << "the game was built anew";
    EXPECT_EQ(calls("sync/version"), 2u);
    EXPECT_EQ(calls("login/newguest"), 1u) << "the restart logs in with the stored guest";
    EXPECT_EQ(calls("login/guest"), 2u);
}

TEST_F(GameRunTest, TheLoginScenesRetryWindowWhenTheServerDoesNotAnswer) {
    server->stop();
    launch();
    LoginScene* login = nullptr;
    // The lambda also stores the scene it found in login, which the checks and the tap below go on
    // using.
    ASSERT_TRUE(runUntil([&login] {
        login = LoginScene::find();
        return login != nullptr && login->isMessageWindowShown();
    }));
    EXPECT_EQ(state(), GAME_STATE_CHECK_VERSION);
    EXPECT_TRUE(server->calledPaths().empty());
    EXPECT_EQ(MessageCenter::getInstance()->getRequestCount(), 1u) << "the version request waits";

    // The server is back; the window's button lets the queue try again.
    const int port = server->port();
    ASSERT_TRUE(server->start());
    // The game still holds the address it was given in SetUp, so the server must come back on the
    // same port to be reached.
    ASSERT_EQ(server->port(), port) << "the port was taken meanwhile";
    tapNode(login->widget("Button_1"));
    EXPECT_FALSE(login->isMessageWindowShown());
    ASSERT_TRUE(runUntil(inLobby)) << "stuck in state " << state();
    // One only, since the attempts made while the server was stopped never reached it to be
    // counted.
    EXPECT_EQ(calls("sync/version"), 1u);
}

}  // namespace
