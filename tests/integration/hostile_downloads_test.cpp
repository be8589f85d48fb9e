// What a phone meets: a hostile or broken download, a file damaged by a crash, a store the game
// cannot write. The game survives each, keeps what it had, and the next start against a sound
// server reaches the lobby.
#include <filesystem>
#include <fstream>
#include <set>

#include "core/player/secure_storage.h"
#include "engine/assets/assets_manager_ex.h"
#include "engine/assets/md5.h"
#include "engine/assets/zip_archive.h"
#include "engine/base/log.h"
#include "lobby/ui_lobby.h"
#include "lobby/ui_lobby_slot_com.h"
#include "tests/core/download/package_server.h"
#include "tests/integration/game_run.h"

using namespace gamerun;
namespace fs = std::filesystem;

namespace {

// Damages what the server offers or what the disk holds between runs of the whole application,
// then checks what a start makes of it. Each run begins with newProcess, which drops the services
// held in memory but leaves the writable folder, so a launch sees just what the last run left on
// disk. The cases of a table share one server and one folder: each installs soundly, does its
// damage, starts again, and has to put server and folder back before the next. The server's counts
// of calls and downloads add up over the runs of one test.
constexpr const char* kManifestPath = "/lmr/Resources/ResourceVer.manifest";

// A missing or unreadable file gives an empty string and no error, so a caller that compares
// contents first has to make sure that its reference is not empty.
std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void writeFile(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

class HostileDownloadsTest : public GameRunTest {
protected:
    void TearDown() override {
        // The limit is static and outlives the test; a case that fails halfway would otherwise
        // leave its small limit to the tests after it.
        engine::AssetsManagerEx::setMaxUnpackedBytes(engine::ZipArchive::kMaxUnpackedBytes);
        GameRunTest::TearDown();
    }
    static std::string root() { return engine::FileUtils::getInstance()->getWritablePath(); }
    static std::string download() { return root() + "Download/"; }

    // A start as a new process makes it: retries counted afresh, nothing kept in memory.
    static void newProcess() {
        engine::network::HttpClient::destroyInstance();
        DownloadManager::destoryInstance();
        DownloadManager::resetRetryCountsForTesting();
        MessageCenter::Release();
        GameLogic::destroyInstance();
        SecureStorage::destroyInstance();
        // The engine starts on a blank scene, not on the login scene the last run was left in.
        engine::Director::getInstance()->replaceScene(engine::Scene::create());
        // launch() hands over a login scene only when LoginScene::find() returns null, so the
        // replacement has to take effect before it is called.
        engine::testing::stepFrames(1);
    }
    bool startAndReachTheLobby() {
        newProcess();
        launch();
        // Kept before quit(), because inLobby reads the live game.
        const bool reached = runUntil(inLobby);
        quit();
        return reached;
    }
    // A run that downloads the machine from the lobby and ends once it is installed.
    void installMachineInARun(int machineId) {
        newProcess();
        launch();
        // A failed ASSERT returns from this helper alone, so callers wrap it in
        // ASSERT_NO_FATAL_FAILURE; otherwise they would go on to damage a package that was never
        // installed.
        ASSERT_TRUE(runUntil(inLobby));
        ASSERT_TRUE(DownloadManager::getInstance()->startDownloadSlotMachine(machineId, false));
        ASSERT_TRUE(runUntil(
            [machineId] { return DownloadManager::getInstance()->isMachineResourceExist(machineId); }));
        quit();
    }
    // For starts that need not get through: it plays for a fixed time and reports nothing, leaving
    // the checks to the caller.
    void startAndRunFor(float seconds) {
        newProcess();
        launch();
        runFor(seconds);
        quit();
    }
    // Every file of the writable folder outside the download folder.
    static std::set<std::string> filesOutsideDownload() {
        std::set<std::string> files;
        for (const auto& entry : fs::recursive_directory_iterator(root())) {
            const std::string relative = fs::relative(entry.path(), root()).generic_string();
            // Matches by the beginning of the relative path, so "Download/GUI" is skipped, and so
            // is everything under "i18n". Folders are listed along with files, so even an empty
            // one made elsewhere shows up as a difference.
            if (relative.rfind("Download", 0) != 0 && relative.rfind("i18n", 0) != 0) {
                files.insert(relative);
            }
        }
        return files;
    }
    // A resources manifest of the local server's package URL holding only `assets` (JSON members).
    std::string manifestWith(const std::string& assets, const char* extra = "") const {
        const std::string base = server->resourcesBaseUrl();
        // The extra text goes straight behind the opening brace, so it must bring its own trailing
        // comma, as "committing":true, does below.
        return std::string("{") + extra + "\"packageUrl\":\"" + base + "\",\"remoteManifestUrl\":\"" + base +
               "/ResourceVer.manifest\",\"version\":\"9.9.9\",\"assets\":{" + assets + "}}";
    }
    static std::string plainAsset(const std::string& path, const std::string& bytes) {
        // The checksum is that of the bytes really served, so a refusal comes from the path and
        // not from a mismatched md5. The path is inserted unescaped and must not hold quotes or
        // backslashes.
        return "\"" + path + "\":{\"md5\":\"" + engine::md5Hex(bytes) + "\"}";
    }
};

TEST_F(HostileDownloadsTest, HostileDownloadsLeaveThePreviousFilesAndASoundServerFixesThem) {
    // A parser that calls itself for each bracket would go 20000 levels deep here.
    const std::string nested(20000, '[');
    // The archive unpacks to 1048576 zero bytes but declares 1000.
    const std::string lyingZip = packagetest::withDeclaredSize(
        engine::ZipArchive::create({{"big.bin", std::string(1 << 20, '\0')}}), 1000);
    struct Case {
        const char* name;
        std::function<void()> damage;
        bool reachesTheLobbyAtOnce;  // the damaged start itself gets through
    };
    // The lambdas hold references to the strings above and run inside the loop, each after a sound
    // install, so they can count on the installed files being there.
    const Case cases[] = {
        {"nested JSON in the resources manifest", [&] { server->replaceContent(kManifestPath, nested); },
         false},
        {"nested JSON in a reply", [&] { server->replaceContent("/api/v1/sync/version", nested); }, false},
        {"an archive whose declared sizes lie",
         [&] {
             // The limit becomes 262144 bytes: the declared 1000 fits, the real 1048576 is four
             // times too much. Only counting the bytes while unpacking can stop this archive.
             engine::AssetsManagerEx::setMaxUnpackedBytes(256 << 10);
             server->replaceContent("/lmr/Resources/GUI/pack.zip", lyingZip);
             server->replaceContent(kManifestPath,
                                    manifestWith("\"GUI/pack.zip\":{\"md5\":\"" + engine::md5Hex(lyingZip) +
                                                 "\",\"compressed\":true}"));
         },
         false},
        {"a path colliding with an installed folder",
         [&] {
             // GUI is a folder in the sound install, while this manifest wants a plain file of the
             // same name.
             server->replaceContent("/lmr/Resources/GUI", "flat");
             server->replaceContent(kManifestPath, manifestWith(plainAsset("GUI", "flat")));
         },
         false},
        {"a path below an installed file",
         [&] {
             // The reverse of the case above: installing x would need a folder where the installed
             // LobbyConfig.db3 is a file.
             server->replaceContent("/lmr/Resources/Table/LobbyConfig.db3/x", "deep");
             server->replaceContent(kManifestPath,
                                    manifestWith(plainAsset("Table/LobbyConfig.db3/x", "deep")));
         },
         false},
        {"an install left committing onto an installed folder",
         [&] {
             // Builds on disk what an install interrupted during its commit leaves: the marked
             // manifest and the staged file. The server stays sound, which is why this start is
             // expected to reach the lobby.
             writeFile(download() + "ResourceVer.manifest.temp",
                       manifestWith(plainAsset("GUI", "flat"), "\"committing\":true,"));
             writeFile(download() + "ResourceVer.manifest.staging/GUI", "flat");
         },
         true},
        {"a stored manifest cut short",
         [&] {
             // Half of the text has lost its closing braces, so it is no longer valid JSON.
             const std::string whole = readFile(download() + "ResourceVer.manifest");
             writeFile(download() + "ResourceVer.manifest", whole.substr(0, whole.size() / 2));
         },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(startAndReachTheLobby()) << "the sound install";
        const std::set<std::string> outside = filesOutsideDownload();
        const std::string table = readFile(download() + "Table/SlotMachine.db3");
        // An empty reference would equal a table that is missing later, and the comparison below
        // would prove nothing.
        ASSERT_FALSE(table.empty());

        c.damage();
        if (c.reachesTheLobbyAtOnce) {
            EXPECT_TRUE(startAndReachTheLobby()) << "stuck in state " << state();
        } else {
            startAndRunFor(3.0f);
        }
        EXPECT_EQ(filesOutsideDownload(), outside) << "nothing is written outside the download folder";
        EXPECT_EQ(readFile(download() + "Table/SlotMachine.db3"), table) << "the previous files stay";
        EXPECT_TRUE(fs::is_directory(download() + "GUI"));
        EXPECT_FALSE(fs::exists(download() + "GUI/big.bin"));
        // A temporary manifest may remain after a failed update, but not one still marked as
        // committing, since the next start could take that up again.
        EXPECT_FALSE(fs::exists(download() + "ResourceVer.manifest.temp") &&
                     readFile(download() + "ResourceVer.manifest.temp").find("committing") !=
                         std::string::npos);

        // Covers the paths that the cases above replace on the server. A new case that replaces
        // another path must add it here, or its damage carries over into the cases after it.
        for (const char* path : {kManifestPath, "/api/v1/sync/version", "/lmr/Resources/GUI/pack.zip",
                                 "/lmr/Resources/GUI", "/lmr/Resources/Table/LobbyConfig.db3/x"}) {
            server->replaceContent(path, "");
        }
        engine::AssetsManagerEx::setMaxUnpackedBytes(engine::ZipArchive::kMaxUnpackedBytes);
        // Starts on the folder as the damage left it, so this shows the recovery itself and not a
        // new install.
        EXPECT_TRUE(startAndReachTheLobby()) << "the next start against a sound server; state " << state();
        // Only now is the folder emptied, so that the next case begins with a full install.
        fs::remove_all(root());
        fs::create_directories(root());
        // The files were deleted behind the back of FileUtils, so what it remembers about them has
        // to go too.
        engine::FileUtils::getInstance()->purgeCachedEntries();
    }
}

// Chili's package, downloaded from its poster, damaged in the download folder between runs: the next
// run offers the download again, which mends it, and the machine opens.
TEST_F(HostileDownloadsTest, ADamagedMachinePackageIsOfferedAgainAndItsDownloadMendsIt) {
    constexpr int kChili = 5;
    // The machine's id and its poster's place differ: 5 goes to the download manager, 3 to
    // getPoster.
    constexpr int kChiliRow = 3;
    const std::string folder = "GUI/UISlot_DL_Machine0005_Chili";
    const std::string layout = folder + "/UISlot_Chili.ExportJson";
    // The package's source in the sample resources serves as the reference for the mended file.
    const std::string sound = readFile(std::string(CASINO_RESOURCE_ROOT) + "/Machines/0005/" + layout);
    ASSERT_FALSE(sound.empty());
    struct Case {
        const char* name;
        std::function<void()> damage;
    };
    const Case cases[] = {
        {"main layout removed", [&] { fs::remove(download() + layout); }},
        {"main layout cut short", [&] { writeFile(download() + layout, sound.substr(0, sound.size() / 2)); }},
        {"package folder replaced by a file",
         [&] {
             // The folder has to go first, since a file cannot be written under a name that a
             // folder holds.
             fs::remove_all(download() + folder);
             writeFile(download() + folder, "not a folder");
         }},
    };
    auto posterState = [] {
        auto* lobby = dynamic_cast<UILobby*>(UIController::getInstance()->findUnit(EUITAG_LOBBY));
        UILobbySlotCom* poster = lobby != nullptr ? lobby->getPoster(kChiliRow) : nullptr;
        // The value -1 stands for a lobby or poster that is not there yet, which keeps it apart
        // from a real poster state.
        return poster != nullptr ? poster->getComState() : UILobbySlotCom::ESlotComState(-1);
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(installMachineInARun(kChili));

        c.damage();
        newProcess();
        launch();
        ASSERT_TRUE(runUntil(inLobby));
        // Waits for the poster itself; reading its state too early would give -1 and fail the
        // check for the wrong reason.
        ASSERT_TRUE(runUntil([&] { return posterState() != UILobbySlotCom::ESlotComState(-1); }));
        EXPECT_FALSE(DownloadManager::getInstance()->isMachineResourceExist(kChili));
        EXPECT_EQ(posterState(), UILobbySlotCom::SLOTCOM_NEED_DOWNLOAD) << "the poster offers the download";

        ASSERT_TRUE(DownloadManager::getInstance()->startDownloadSlotMachine(kChili, false));
        ASSERT_TRUE(runUntil([] { return DownloadManager::getInstance()->isMachineResourceExist(kChili); }));
        // Byte for byte the source again: the download replaced the damaged layout and did not
        // merely mark the machine as installed.
        EXPECT_EQ(readFile(download() + layout), sound);
        EXPECT_EQ(posterState(), UILobbySlotCom::SLOTCOM_OPEN);
        // The account is looked up by the token the game is logged in with, as enterMachine
        // selects the machine with that account's guest token.
        enterMachine(*server->accountByAuth(Player::getInstance()->getAuth()), kChili);
        quit();
        fs::remove_all(root());
        fs::create_directories(root());
        engine::FileUtils::getInstance()->purgeCachedEntries();
    }
}

// An installed machine's package asks for its update at the address its manifest names, and the
// server answers there: a new version of a machine can arrive.
TEST_F(HostileDownloadsTest, AnInstalledMachinesUpdateCheckFindsItsManifest) {
    constexpr int kChili = 5;
    ASSERT_NO_FATAL_FAILURE(installMachineInARun(kChili));

    // Capturing starts after the installing run, so the log holds only the start that checks for
    // updates.
    engine::LogCapture log;
    ASSERT_TRUE(startAndReachTheLobby());
    const std::vector<std::string> fetched = server->downloads();
    EXPECT_NE(std::find(fetched.begin(), fetched.end(), "Resources/machine0005/machine0005.manifest"),
              fetched.end());
    // Both checks go by the wording of the log, so a message changed in the download code has to
    // be changed here as well.
    EXPECT_FALSE(log.containsSubstring("Machine 5 not brought up to date")) << "the update check failed";
    EXPECT_TRUE(log.containsSubstring("Update finished"));
}

// The token store cut short by a crash, or not writable at all: either way the next run reaches the
// lobby, as a new guest where the token is lost.
TEST_F(HostileDownloadsTest, ADamagedOrUnwritableTokenStoreStillReachesTheLobby) {
    ASSERT_TRUE(startAndReachTheLobby());
    const std::string store = FileSecureStorage::path();
    const std::string whole = readFile(store);
    ASSERT_NE(whole.find("GuestAuth="), std::string::npos);
    // "GuestAuth=" has 10 characters, so cutting 14 behind its start leaves the key with the first
    // 4 characters of the token.
    writeFile(store, whole.substr(0, whole.find("GuestAuth=") + 14));
    EXPECT_TRUE(startAndReachTheLobby()) << "a store cut short: stuck in state " << state();
    // One from the first run and one from this run, since the shortened token no longer logs in.
    EXPECT_EQ(calls("login/newguest"), 2u) << "the player starts as a new guest";

    fs::remove(store);
    fs::create_directories(store);  // its name taken by a folder: no write can succeed
    EXPECT_TRUE(startAndReachTheLobby()) << "an unwritable store: stuck in state " << state();
    EXPECT_EQ(calls("login/newguest"), 3u);
    const localserver::Account made = server->accounts().back();
    // The newest account can be found by its own token, so the guest made without a working store
    // is a complete one on the server.
    EXPECT_EQ(server->accountByAuth(made.guestAuth)->id, made.id);

    // The store's name is a folder at this point, and removing it makes the path writable again.
    fs::remove_all(store);
    EXPECT_TRUE(startAndReachTheLobby()) << "writable again";
    EXPECT_EQ(calls("login/newguest"), 4u) << "the token of the unwritable run was never stored";
    // The same start once more with nothing changed: the count stays at four only if the run
    // before really stored its token.
    EXPECT_TRUE(startAndReachTheLobby());
    EXPECT_EQ(calls("login/newguest"), 4u) << "this time it was";
}

}  // namespace
