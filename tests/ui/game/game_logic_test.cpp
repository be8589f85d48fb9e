/*
 * Walks the game's state machine from start-up through login, lobby, VIP room, machine and bonus
 * game to restart, and checks what each step leaves behind. Steps are called through the
 * GameStateProtocol interface that flow() returns, or triggered by the back key, and their effects
 * are read from the UI controller, the recording top bar, Player and the file, audio and sprite
 * singletons. Tables of cases cover the plain transitions, while single tests cover longer routes.
 * Order matters throughout: a step can start a scene change that has to finish before the next
 * one, and a restart works only from the restart scene.
 */
#include "ui/game/game_logic.h"

#include <algorithm>
#include <functional>

#include "core/tables/string_table.h"
#include "engine/platform/file_utils.h"
#include "engine/renderer/sprite_frame_cache.h"
#include "tests/ui/framework/ui_test_support.h"
#include "ui/tutorial/ui_tutorial_controller.h"

using namespace uitest;
using engine::FileUtils;
using engine::SimpleAudioEngine;
using engine::testing::advanceSeconds;
using engine::testing::pressBackKey;
using engine::testing::stepFrames;

namespace {

using Step = void (GameStateProtocol::*)();

class GameLogicTest : public UITest {
protected:
    void SetUp() override {
        UITest::SetUp();
        // Kept as a raw pointer, because the tests compare the calls this top bar records. A test
        // that lets the bar be released has to hold its own reference first.
        topBar = defineTopBar();
        define(EUITAG_LOBBY, freePart(1, true));
        define(EUITAG_LOBBY_BUTTONS, freePart(2));
        define(EUITAG_VIP_ROOM, freePart(1, true));
        define(EUITAG_SLOT_PIRATE, slotMachine());
        define(EUITAG_PIRATE_PAYTABLE, popup());
    }
    // Each step is taken once the scene change of the step before (if any) has played.
    static void run(Step step) {
        finishSceneChange();
        GameStateProtocol* protocol = flow();
        (protocol->*step)();
    }
    static void enterPirate() {
        // Goes in through the UI controller, not the state machine's own step. The short wait
        // after it lets the entry play out before a test looks at the state.
        ui()->EnterSlotMachine(1);
        advanceSeconds(0.2f);
    }
    // The search paths as set, without the resource root in front.
    // The base search paths below the resource root; the download manager's copies in the writable
    // folder stand before each of them.
    static std::vector<std::string> searchPaths() {
        const std::string root = FileUtils::getInstance()->getDefaultResourceRootPath();
        const std::string writable = FileUtils::getInstance()->getWritablePath();
        std::vector<std::string> paths;
        for (const std::string& path : FileUtils::getInstance()->getSearchPaths()) {
            // rfind with position 0 can match only at the start, so this is a prefix test.
            // Downloaded copies are dropped here, before the root is stripped from the rest.
            if (path.rfind(writable, 0) == 0) {
                continue;
            }
            // A path outside the resource root is kept whole, so an unexpected absolute path shows
            // up in the comparison instead of being hidden.
            paths.push_back(path.rfind(root, 0) == 0 ? path.substr(root.size()) : path);
        }
        return paths;
    }
    // The counterpart of searchPaths(): keeps just the entries under the writable folder, in
    // search order, with that folder cut off the front.
    static std::vector<std::string> downloadPaths() {
        const std::string writable = FileUtils::getInstance()->getWritablePath();
        std::vector<std::string> paths;
        for (const std::string& path : FileUtils::getInstance()->getSearchPaths()) {
            if (path.rfind(writable, 0) == 0) {
                paths.push_back(path.substr(writable.size()));
            }
        }
        return paths;
    }

    TestTopBar* topBar = nullptr;
};

// Short names for the member pointers, so that a case can list its route as data and run() can
// call the steps one by one.
const Step kInit = &GameStateProtocol::StartInitGame;
const Step kCheckVersion = &GameStateProtocol::CheckVersion;
const Step kVersionEnd = &GameStateProtocol::CheckVersionEnd;
const Step kDownload = &GameStateProtocol::StartDownloadResource;
const Step kDownloadEnded = &GameStateProtocol::DownloadResourceEnded;
const Step kLoginScene = &GameStateProtocol::EnterLoginScene;
const Step kLogin = &GameStateProtocol::StartLogin;
const Step kLoginEnd = &GameStateProtocol::LoginEnd;
const Step kMainScene = &GameStateProtocol::EnterMainScene;
const Step kMachine = &GameStateProtocol::EnterSlotMachine;
const Step kVIPRoom = &GameStateProtocol::EnterVIPRoom;
const Step kBonusGame = &GameStateProtocol::EnterBonusGame;
const Step kBackLobby = &GameStateProtocol::BackLobby;
const Step kBackVIPRoom = &GameStateProtocol::BackVIPRoom;
const Step kBonusToMachine = &GameStateProtocol::BonusGameToSlotMachine;
const Step kRestartScene = &GameStateProtocol::EnterRestartScene;
const Step kRestart = &GameStateProtocol::RestartGame;
const Step kError = &GameStateProtocol::UnknowError;

// Each step from a state it is taken in, and the state it leaves the game in.
struct StateCase {
    const char* name;
    // Steps that bring a fresh fixture to the starting point; an empty list means the step is
    // taken straight after SetUp.
    std::vector<Step> before;
    Step step;
    E_GameState state;
};

class GameStateStepTest : public GameLogicTest, public ::testing::WithParamInterface<StateCase> {};

// The row "bonus_game", for example, runs kMainScene and kMachine, then kBonusGame, and expects
// GAME_STATE_BONUS_GAME. The row "download_ended" expects the state to stay at
// GAME_STATE_DOWNLOAD_RESOURCE, so the end of a download is not a transition of its own.
TEST_P(GameStateStepTest, MovesToItsState) {
    for (Step step : GetParam().before) {
        run(step);
    }
    run(GetParam().step);
    EXPECT_EQ(flow()->GetState(), GetParam().state);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Steps, GameStateStepTest, ::testing::ValuesIn(std::vector<StateCase>{
    {"init",             {},                                 kInit,           GAME_STATE_INIT},
    {"check_version",    {kInit},                            kCheckVersion,   GAME_STATE_CHECK_VERSION},
    {"version_accepted", {kCheckVersion},                    kVersionEnd,     GAME_STATE_VERSION_ACCEPTED},
    {"download",         {kVersionEnd},                      kDownload,       GAME_STATE_DOWNLOAD_RESOURCE},
    {"download_ended",   {kDownload},                        kDownloadEnded,  GAME_STATE_DOWNLOAD_RESOURCE},
    {"login_scene",      {kInit},                            kLoginScene,     GAME_STATE_LOGIN_SCENE},
    {"login",            {kDownload},                        kLogin,          GAME_STATE_LOGIN},
    {"login_end",        {kLogin},                           kLoginEnd,       GAME_STATE_LOGIN_END},
    {"main_scene",       {kLoginEnd},                        kMainScene,      GAME_STATE_LOBBY},
    {"slot_machine",     {kMainScene},                       kMachine,        GAME_STATE_SLOT_MACHINE},
    {"vip_room",         {kMainScene},                       kVIPRoom,        GAME_STATE_VIP_ROOM},
    {"bonus_game",       {kMainScene, kMachine},             kBonusGame,      GAME_STATE_BONUS_GAME},
    {"bonus_to_machine", {kMainScene, kMachine, kBonusGame}, kBonusToMachine, GAME_STATE_SLOT_MACHINE},
    {"back_lobby",       {kMainScene, kMachine},             kBackLobby,      GAME_STATE_LOBBY},
    {"back_vip_room",    {kMainScene, kVIPRoom, kMachine},   kBackVIPRoom,    GAME_STATE_VIP_ROOM},
    {"restart_scene",    {kMainScene},                       kRestartScene,   GAME_STATE_RESTART_SCENE},
    {"restart",          {kMainScene, kRestartScene},        kRestart,        GAME_STATE_LOGIN_SCENE},
    {"error",            {kMainScene},                       kError,          GAME_STATE_ERROR}}),
    [](const ::testing::TestParamInfo<StateCase>& info) { return std::string(info.param.name); });
// clang-format on

// The steps that change the screen: what they tell the top bar, which lobby parts are then open
// (and on screen), whether they clear the queue of waiting windows, and the in-VIP-room flag.
struct ScreenCase {
    const char* name;
    std::vector<Step> before;
    Step step;
    // The calls made by the step under test alone, in order; empty when the step must leave the
    // top bar untouched.
    std::vector<std::string> topBar;
    std::vector<EUITAG> open;
    std::vector<EUITAG> closed;
    // Whether a clearing of the stored queue must be pending right after the step.
    bool clearsQueue;
    bool inVIPRoom;
};

class GameScreenStepTest : public GameLogicTest, public ::testing::WithParamInterface<ScreenCase> {};

TEST_P(GameScreenStepTest, OpensAndClosesTheLobbyParts) {
    const ScreenCase& c = GetParam();
    for (Step step : c.before) {
        run(step);
    }
    // Lets a frame pass after the preparing steps, so that what they still have to do is not
    // counted against the step under test.
    stepFrames(1);
    // Marks where the recorded calls stand now. With {"type 2", "type 1"} recorded the mark is 2,
    // and only entries from index 2 on are compared.
    const std::size_t calls = topBar->calls.size();
    // Puts a window in the waiting queue, so that clearing or keeping the queue is tried with
    // something in it.
    ui()->getController(EUITAG_BIGWIN)->openUILater();

    run(c.step);

    EXPECT_EQ(std::vector<std::string>(topBar->calls.begin() + calls, topBar->calls.end()), c.topBar);
    for (EUITAG tag : c.open) {
        EXPECT_TRUE(unit(tag)->isOpen()) << "tag " << tag << " should be open";
        // Open and on screen are separate checks, since a part could be open in the controller and
        // still not be displayed.
        EXPECT_TRUE(unit(tag)->shownOnScreen()) << "tag " << tag << " should be on screen";
    }
    for (EUITAG tag : c.closed) {
        EXPECT_FALSE(unit(tag)->isOpen()) << "tag " << tag << " should be closed";
    }
    EXPECT_EQ(ui()->isStoredQueueClearPending(), c.clearsQueue);
    EXPECT_EQ(flow()->isInVIPRoom(), c.inVIPRoom);
}

// Aliases that keep the rows of the table below short.
constexpr EUITAG kBar = EUITAG_MAINMENU;
constexpr EUITAG kLobby = EUITAG_LOBBY;
constexpr EUITAG kButtons = EUITAG_LOBBY_BUTTONS;
constexpr EUITAG kRoom = EUITAG_VIP_ROOM;

// clang-format off
INSTANTIATE_TEST_SUITE_P(Steps, GameScreenStepTest, ::testing::Values(
    ScreenCase{"main_scene", {}, kMainScene, {}, {kBar, kLobby, kButtons}, {kRoom}, false, false},
    ScreenCase{"slot_machine", {kMainScene}, kMachine, {"type 2"}, {kBar}, {kLobby, kButtons, kRoom}, true,
               false},
    ScreenCase{"vip_room", {kMainScene}, kVIPRoom, {"type 1"}, {kRoom, kButtons}, {kLobby}, true, true},
    ScreenCase{"lobby_with_vip_room_open", {kMainScene, kVIPRoom}, kBackLobby, {"type 0"}, {kLobby, kButtons},
               {kRoom}, true, false},
    ScreenCase{"back_to_vip_room", {kMainScene, kVIPRoom, kMachine}, kBackVIPRoom, {"type 1"},
               {kRoom, kButtons}, {kLobby}, true, true},
    ScreenCase{"bonus_game", {kMainScene, kMachine}, kBonusGame, {}, {kBar}, {kLobby}, false, false}),
    [](const ::testing::TestParamInfo<ScreenCase>& info) { return std::string(info.param.name); });
// clang-format on

TEST_F(GameLogicTest, GameStateGroups) {
    // Pins the groups by number, so inserting or moving an enumerator fails here. States 8, 9, 10
    // and 12 count as in the game and 2 to 7 as the login scene; the two groups never overlap, and
    // 0, 1 and 11 belong to neither.
    for (int s = GAME_STATE_NONE; s <= GAME_STATE_ERROR; ++s) {
        const auto state = static_cast<E_GameState>(s);
        EXPECT_EQ(isInGameState(state), s == 8 || s == 9 || s == 10 || s == 12) << s;
        EXPECT_EQ(isInLoginSceneState(state), s >= 2 && s <= 7) << s;
    }
}

TEST_F(GameLogicTest, LeavingAMachineEnteredFromAVIPRoomReturnsToTheRoom) {
    enterLobby();
    flow()->EnterVIPRoom();
    enterPirate();
    ASSERT_EQ(flow()->GetState(), GAME_STATE_SLOT_MACHINE);
    // The flag has to outlast the entry into the machine, because it is what tells a machine
    // reached from the room from one reached from the lobby.
    EXPECT_TRUE(flow()->isInVIPRoom());

    pressBackKey();

    EXPECT_EQ(flow()->GetState(), GAME_STATE_VIP_ROOM);
    EXPECT_TRUE(unit(EUITAG_VIP_ROOM)->shownOnScreen());
    EXPECT_FALSE(unit(EUITAG_LOBBY)->isOpen());
    EXPECT_FALSE(unit(EUITAG_SLOT_PIRATE)->isOpen());
    // In order: entering the room, entering the machine, coming back to the room, and hiding the
    // multiple badge. A wrong order fails as well as a missing call.
    EXPECT_EQ(topBar->calls, (std::vector<std::string>{"type 1", "type 2", "type 1", "multiple 0"}));
    EXPECT_EQ(Player::getInstance()->_currentSlotID, 0);
    // Going back to the room is not a return to the lobby, so the counter stays at 0.
    EXPECT_EQ(Player::getInstance()->_lobbyReturnCount, 0);
}

TEST_F(GameLogicTest, LeavingAMachineHidesTheMultipleBadgeOnlyWhenTheTopBarIsOpen) {
    enterLobby();
    enterPirate();
    ASSERT_TRUE(topBar->closeUI());
    // Keeps the bar alive past its release by the controller, so that its recorded calls can still
    // be read at the end.
    engine::RefPtr<TestTopBar> closedBar(topBar);
    pressBackKey();
    EXPECT_EQ(flow()->GetState(), GAME_STATE_LOBBY);
    // Closed and not kept, the top bar went with the release; the lobby's look is not a reason to
    // make another.
    EXPECT_EQ(ui()->findUnit(EUITAG_MAINMENU), nullptr);
    // Just the call from entering the machine: neither the lobby look nor the badge is sent to a
    // bar that has been closed.
    EXPECT_EQ(closedBar->calls, std::vector<std::string>{"type 2"});
}

TEST_F(GameLogicTest, TheLobbyReturnCounterStopsAtThree) {
    enterLobby();
    // Five round trips into the machine and back: the count rises to 3 on the third and stays
    // there on the fourth and fifth.
    const std::vector<int> expected = {1, 2, 3, 3, 3};
    for (int count : expected) {
        enterPirate();
        pressBackKey();
        // Asserted because the next round starts from the lobby; going on from another state would
        // make the later counts meaningless.
        ASSERT_EQ(flow()->GetState(), GAME_STATE_LOBBY);
        EXPECT_EQ(Player::getInstance()->_lobbyReturnCount, count);
    }
}

// Leaving a VIP room for the lobby is a return to the lobby too.
TEST_F(GameLogicTest, LeavingAVIPRoomCountsAsALobbyReturn) {
    enterLobby();
    flow()->EnterVIPRoom();
    pressBackKey();
    EXPECT_EQ(flow()->GetState(), GAME_STATE_LOBBY);
    EXPECT_EQ(Player::getInstance()->_lobbyReturnCount, 1);
}

TEST_F(GameLogicTest, RestartRunsOnlyFromTheRestartScene) {
    // The controller's address serves as the witness: if it is unchanged after the call, the
    // restart did not replace the UI.
    UIController* before = ui();
    for (int s = GAME_STATE_NONE; s <= GAME_STATE_ERROR; ++s) {
        if (s == GAME_STATE_RESTART_SCENE) {
            continue;
        }
        // Sets the state directly instead of walking to it, which makes it cheap to try each
        // value, including ones with a long route.
        flow()->SetGameState(static_cast<E_GameState>(s));
        flow()->RestartGame();
        EXPECT_EQ(flow()->GetState(), s);
        EXPECT_EQ(ui(), before) << "state " << s;
    }
}

TEST_F(GameLogicTest, ARestartResetsTheServicesAndStartsAgainAtTheLoginScene) {
    enterLobby();
    enterPirate();
    pressBackKey();
    // From here to the tutorial step, the test gives each service something to lose and asserts
    // most of it first, since a reset of something already empty would prove nothing.
    ASSERT_EQ(Player::getInstance()->_lobbyReturnCount, 1);
    // Loading a layout registers its timelines with the action manager, which is what the file
    // count shows.
    engine::ui::GUIReader::getInstance()->widgetFromJsonFile("GUI/TestLayouts/Timeline.ExportJson");
    ASSERT_GT(engine::ui::ActionManagerEx::getInstance()->getFileCount(), 0u);
    ASSERT_TRUE(engine::SpriteFrameCache::getInstance()->registerLazyAtlas("textures/atlas/lazy_a.plist"));
    ASSERT_GT(liveUnits(), 0);
    UITutorialController::getInstance()->setStepForTesting(UITutorialController::STEP_SLOT_PIRATE);

    // The restart scene has to come first, as RestartGame() does nothing in other states.
    flow()->EnterRestartScene();
    flow()->RestartGame();
    EXPECT_FALSE(UITutorialController::getInstance()->isTutorialing()) << "a new tutorial controller";

    EXPECT_EQ(flow()->GetState(), GAME_STATE_LOGIN_SCENE);
    // Empties the pool first, so that units waiting there for their last release do not count as
    // survivors.
    engine::AutoreleasePool::getInstance()->clear();
    EXPECT_EQ(liveUnits(), 0) << "every unit goes with the controller";
    EXPECT_EQ(layer->getChildrenCount(), 0u);
    EXPECT_EQ(Player::getInstance()->_lobbyReturnCount, 0);
    // Only the new login scene's timelines are registered now.
    engine::ui::ActionManagerEx* timelines = engine::ui::ActionManagerEx::getInstance();
    EXPECT_EQ(timelines->getActionByName("GUI/TestLayouts/Timeline.ExportJson", "Fade"), nullptr);
    EXPECT_FALSE(
        engine::SpriteFrameCache::getInstance()->isLazyAtlasRegistered("textures/atlas/lazy_a.plist"));
    // Eight again: the restart sets the base paths anew and does not add a second set behind the
    // first.
    EXPECT_EQ(searchPaths().size(), 8u);

    // Later calls of the restart scene find the login scene's state and do nothing.
    flow()->RestartGame();
    EXPECT_EQ(flow()->GetState(), GAME_STATE_LOGIN_SCENE);
}

// One start of the game with a given saved language, and the folder under i18n/ that it must
// select.
struct LanguageCase {
    const char* name;
    const char* stored;  // null: a first run
    const char* folder;
};

class StartUpLanguageTest : public GameLogicTest, public ::testing::WithParamInterface<LanguageCase> {};

TEST_P(StartUpLanguageTest, SetsTheEightSearchPathsWithTheLanguageFolder) {
    if (GetParam().stored != nullptr) {
        Player::getInstance()->saveAccountData(AccountKey::Language, std::string(GetParam().stored));
        // Dropping the instance after saving forces start-up to work with a new Player, so the
        // language has to come from the stored data and not from memory.
        Player::destroyInstance();
    }
    flow()->StartInitGame();
    EXPECT_EQ(flow()->GetState(), GAME_STATE_INIT);
    // The whole list is compared because the order decides which file wins when two folders hold
    // the same name. A stored "1" puts "i18n/zh_tw/" in fifth place; a stored "7" is out of range
    // and falls back to "i18n/en_us/", as a first run does.
    EXPECT_EQ(searchPaths(), (std::vector<std::string>{"FX/Particle/", "FX/Spine/", "FX/", "GUI/",
                                                       std::string("i18n/") + GetParam().folder + "/",
                                                       "Sound/", "Table/", "BMFonts/"}));
    // The download folder first, then each path's downloaded copy ahead of the path.
    const std::vector<std::string> downloads = downloadPaths();
    // Nine entries: the download folder itself plus one copy for each of the eight base paths.
    ASSERT_EQ(downloads.size(), 9u);
    EXPECT_EQ(downloads.front(), "Download/");
    EXPECT_EQ(downloads[1], "Download/FX/Particle/");
    // Checked on the unfiltered list, since downloadPaths() alone cannot show that nothing stands
    // before the download folder.
    EXPECT_EQ(FileUtils::getInstance()->getSearchPaths()[0],
              FileUtils::getInstance()->getWritablePath() + "Download/");
}

INSTANTIATE_TEST_SUITE_P(
    Languages, StartUpLanguageTest,
    ::testing::Values(LanguageCase{"first_run", nullptr, "en_us"}, LanguageCase{"english", "0", "en_us"},
                      LanguageCase{"chinese", "1", "zh_tw"}, LanguageCase{"out_of_range", "7", "en_us"}),
    [](const ::testing::TestParamInfo<LanguageCase>& info) { return std::string(info.param.name); });

TEST_F(GameLogicTest, StartUpPreloadsTheCommonSounds) {
    flow()->StartInitGame();
    const auto& preloaded = SimpleAudioEngine::getInstance()->preloadedEffects();
    // The comparison is exact, so a sound added to the preload list has to be added here as well.
    EXPECT_EQ(
        std::vector<std::string>(preloaded.begin(), preloaded.end()),
        (std::vector<std::string>{"Common/EFF000001.ogg", "Common/EFF000002.ogg", "Common/EFF000003.ogg"}));
}

#ifdef CASINO_RESOURCE_ROOT
TEST_F(GameLogicTest, StartUpLoadsTheTablesAndTheDownloadEndLoadsThemAgain) {
    // Must precede StartInitGame(), which reads the tables from this root. The test is compiled
    // only when the build defines the path.
    setResourceRoot(CASINO_RESOURCE_ROOT);
    flow()->StartInitGame();
    EXPECT_FALSE(ExternalTable<SlotMachineData>::getInstance()->_records.empty());
    EXPECT_FALSE(safeGetStringData(37).empty());

    flow()->StartDownloadResource();
    // Throws away the table loaded at start-up, so the records found further down must have been
    // loaded after this point.
    ExternalTable<SlotMachineData>::destroyInstance();
    // The atlas is registered by its full fixture path because the resource root now points at the
    // game's own resources. The end of the download has to drop this registration.
    ASSERT_TRUE(engine::SpriteFrameCache::getInstance()->registerLazyAtlas(engine::testing::fixturesDir() +
                                                                           "textures/atlas/lazy_a.plist"));
    flow()->DownloadResourceEnded();
    EXPECT_FALSE(ExternalTable<SlotMachineData>::getInstance()->_records.empty());
    EXPECT_FALSE(engine::SpriteFrameCache::getInstance()->isLazyAtlasRegistered(
        engine::testing::fixturesDir() + "textures/atlas/lazy_a.plist"));
    EXPECT_EQ(flow()->GetState(), GAME_STATE_DOWNLOAD_RESOURCE);
}
#endif

// An app version against the required one, with the state and the number of update dialogs that
// must result.
struct VersionCase {
    const char* name;
    int appVersion;
    int requiredVersion;
    E_GameState state;
    int updateDialogs;
};

class VersionCheckTest : public GameLogicTest, public ::testing::WithParamInterface<VersionCase> {};

TEST_P(VersionCheckTest, AnOlderAppStaysBehindTheUpdateDialog) {
    platform.versionCode = GetParam().appVersion;
    flow()->CheckVersion();
    // App version 5 against a required 6 stays in GAME_STATE_CHECK_VERSION with one dialog. Equal
    // versions, 6 and 6, are accepted with none, so the requirement is a minimum.
    flow()->CheckVersionAndNextState(GetParam().requiredVersion);
    EXPECT_EQ(flow()->GetState(), GetParam().state);
    EXPECT_EQ(platform.updateDialogs, GetParam().updateDialogs);
}

INSTANTIATE_TEST_SUITE_P(Codes, VersionCheckTest,
                         ::testing::Values(VersionCase{"older", 5, 6, GAME_STATE_CHECK_VERSION, 1},
                                           VersionCase{"equal", 6, 6, GAME_STATE_VERSION_ACCEPTED, 0},
                                           VersionCase{"newer", 7, 6, GAME_STATE_VERSION_ACCEPTED, 0}),
                         [](const ::testing::TestParamInfo<VersionCase>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
