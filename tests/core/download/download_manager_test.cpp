/*
 * Runs the download manager against a loopback file server and checks what ends up on disk, in its
 * state and in its callbacks. Tests publish or break packages, call startGame, then step frames
 * through follow, which records the states passed, until a condition holds. The usual chain is
 * resources, then the player's language, then machines fetched earlier; machines asked for in the
 * lobby queue up after it. Manager, tables, settings and atlas cache are singletons, so SetUp
 * fills them and TearDown empties them for the next test. Publishing and failing must come before
 * the step that should meet them.
 */
#include "core/download/download_manager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "core/download/download_settings.h"
#include "core/platform/platform_proxy.h"
#include "core/player/player.h"
#include "core/tables/external_table.h"
#include "engine/events/event_dispatcher.h"
#include "engine/platform/file_utils.h"
#include "engine/renderer/sprite_frame_cache.h"
#include "engine/scene/director.h"
#include "tests/core/download/package_server.h"
#include "ui/framework/texture_manager.h"

namespace {

namespace fs = std::filesystem;
using packagetest::archive;
using packagetest::File;
using packagetest::plain;
using packagetest::runUntil;

// Paths on the server, not on disk. server.url turns them into the URLs given to DownloadSettings,
// while publish, fail and requests take the bare path.
constexpr const char* kRes = "/lmr/Resources";
constexpr const char* kLang = "/lmr/i18n";

// A missing file reads as an empty string, so a comparison with expected text fails instead of
// throwing. Binary mode keeps the bytes as they were written.
std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Creates the parent folders first, since an ofstream does not. The stream is a temporary that
// closes at the end of its statement, so the bytes are on disk before the caller goes on.
void writeFile(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

// Relative path of a machine's atlas. The id is padded to four digits and the page number is
// written even when it is 0: atlasOf(16, "_en", 1) ends in UISlot_DL_Machine0016_en1.plist, and
// atlasOf(16) ends in UISlot_DL_Machine00160.plist.
std::string atlasOf(int machine, const char* suffix = "", int n = 0) {
    char name[160];
    std::snprintf(name, sizeof(name),
                  "GUI/DownloadTexture/UISlot_DL_Machine%.4d%s/UISlot_DL_Machine%.4d%s%d.plist", machine,
                  suffix, machine, suffix, n);
    return name;
}

class DownloadManagerTest : public engine::testing::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        ASSERT_TRUE(server.start());
        // The retry counts are static and outlive the manager instance, so counts spent by an
        // earlier test would otherwise leave this one with fewer retries.
        DownloadManager::resetRetryCountsForTesting();
        // The settings must be in place before startGame; the seeds written for resources and
        // language are built from these two URLs.
        DownloadSettings::set({server.url(kRes), server.url(kLang)});
        DownloadManager::setPosterRefresh([this](int id) { posters.push_back(id); });
        DownloadManager::setAtlasLoader(&TextureManager::initDownloadSlotDicitionaryByID);
        // Ends in a slash, so tests append relative paths to it directly.
        download = writableDir() + "Download/";
        addMachine(16, "UISlot_Machine0016_Tarzan", 1);
        addMachine(17, "UISlot_Machine0017_Ocean", 1);
        addMachine(18, "UISlot_Machine0018_Dragon", 1);
        // The one machine that needs no download; DeleteSlot must refuse it.
        addMachine(5, "UISlot_Machine0005_Chili", 0);
        publishCommon("1.0", "1.0");
    }
    void TearDown() override {
        // The manager goes first, while the callbacks, settings and tables it was set up with
        // still exist.
        DownloadManager::destoryInstance();
        // The callback captured this fixture, which ends with the test, so it must not stay behind
        // in the manager's static state.
        DownloadManager::setPosterRefresh(nullptr);
        DownloadManager::setAtlasLoader(nullptr);
        DownloadSettings::reset();
        ExternalTable<Initialize>::onDestroy();
        Player::destroyInstance();
        PlatformProxy::destroyInstance();
        engine::SpriteFrameCache::destroyInstance();
        EngineTest::TearDown();
    }

    // A machine takes two records: its folder in SlotMachineData, and a lobby row that points to
    // it through SlotMachineID. Machine 16 gets DownloadID 16, while machine 5, with needDownload
    // 0, gets DownloadID 0.
    static void addMachine(int id, const std::string& folder, int needDownload) {
        SlotMachineData machine;
        machine.ID = id;
        machine.Folder = folder;
        ExternalTable<SlotMachineData>::getInstance()->storeRecord(std::move(machine));
        LobbyConfigData row;
        row.ID = id;
        row.SlotMachineID = id;
        row.NeedDownload = needDownload;
        row.DownloadID = needDownload ? id : 0;
        ExternalTable<LobbyConfigData>::getInstance()->storeRecord(std::move(row));
    }

    // The version is also written into each file's text, so reading a downloaded file tells which
    // package it came from. Both languages are published, which lets a test prove that only the
    // player's was fetched. Calling it again replaces bodies and statuses, and so also lifts an
    // earlier fail on these paths.
    void publishCommon(const std::string& resources, const std::string& language) {
        server.publish(kRes, DownloadManager::kResourcesManifest, resources,
                       {plain("Table/common.txt", "res " + resources)});
        for (const char* folder : {"en_us", "zh_tw"}) {
            server.publish(std::string(kLang) + "/" + folder, DownloadManager::kLanguageManifest, language,
                           {plain("strings.txt", std::string(folder) + " " + language)});
        }
    }
    // A machine package: its layouts and its atlases (its own and the English ones) in one archive.
    void publishMachine(int id, const std::string& version, const std::string& folder) {
        // The layout's content is the version, so the unpacked file shows which archive was
        // installed. The archive name is not padded: machine 16 has machine16.zip beside
        // machine0016.manifest.
        server.publish(kRes, DownloadManager::machineManifestName(id), version,
                       {archive("machine" + std::to_string(id) + ".zip",
                                {{"GUI/" + folder + "/layout.ExportJson", version},
                                 {atlasOf(id), "atlas"},
                                 {atlasOf(id, "_en"), "atlas"},
                                 {atlasOf(id, "_en", 1), "atlas"}})});
    }

    // Language 1 selects zh_tw and any other value en_us. The language is set before the manager
    // is created and started, so the seed and search paths are made for the right folder.
    DownloadManager* startGame(int language = 0) {
        Player::getInstance()->_language = language;
        DownloadManager* manager = DownloadManager::getInstance();
        manager->modifySearchPath(
            {"GUI", std::string("i18n/") + (language == 1 ? "zh_tw" : "en_us"), "Table"});
        manager->startDownloadPackage();
        // Counted, not flagged, so a test can also prove that it ran only once. A restart creates
        // a new manager, which is why startGame sets the callback each time.
        manager->setCompletionCallback([this] { ++completions; });
        return manager;
    }
    // Steps until `done`, noting every state the manager passes through.
    bool follow(const std::function<bool()>& done) {
        // The state is sampled once per frame before the condition is tested, so the state in
        // which the condition comes true is recorded as well. Repeats are folded into one entry.
        // Returns false if the condition still fails after runUntil's 120 seconds of game time.
        return runUntil([&] {
            // Fetched anew on each step, because a test may have destroyed and recreated the
            // manager between calls.
            const int state = DownloadManager::getInstance()->getState();
            if (states.empty() || states.back() != state) {
                states.push_back(state);
            }
            return done();
        });
    }
    // Asks only whether the atlas is known for lazy loading, not whether its texture is loaded.
    // Names are relative, without the download folder.
    bool registered(const std::string& atlas) const {
        return engine::SpriteFrameCache::getInstance()->isLazyAtlasRegistered(atlas);
    }

    packagetest::PackageServer server;
    std::string download;
    // Machine ids in the order in which their posters were refreshed; tests compare the order too.
    std::vector<int> posters;
    // Grows across successive follow calls, so clear it before tracing a second run.
    std::vector<int> states;
    int completions = 0;
};

TEST_F(DownloadManagerTest, StartupBringsResourcesLanguageAndEarlierMachinesUpToDate) {
    // Machine 16 was downloaded in an earlier run; the server has a newer package.
    publishMachine(16, "2.0", "UISlot_Machine0016_Tarzan");
    // A local manifest older than the server's is what marks the machine as downloaded before: 1.0
    // here against the published 2.0.
    writeFile(download + DownloadManager::machineManifestName(16),
              "{\"packageUrl\":\"" + server.url(kRes) + "\",\"remoteManifestUrl\":\"" +
                  server.url(std::string(kRes) + "/machine0016.manifest") + "\",\"version\":\"1.0\"}");
    DownloadManager* manager = startGame();
    // No frame has been stepped yet, so nothing can have arrived.
    EXPECT_FLOAT_EQ(manager->getDownloadPercent(), 0.0f);
    TextureManager::initAllDictionary();
    EXPECT_FALSE(registered(atlasOf(16))) << "no machine is confirmed before the downloads";

    ASSERT_TRUE(follow([this] { return completions > 0; }));
    // The machine steps appear only because machine 16 has a manifest on disk. The trace ends with
    // idle, the state in which the completion callback was seen.
    const std::vector<int> expected = {
        DownloadManager::STATE_RESOURCES, DownloadManager::STATE_RESOURCES_DONE,
        DownloadManager::STATE_LANGUAGE,  DownloadManager::STATE_LANGUAGE_DONE,
        DownloadManager::STATE_MACHINE,   DownloadManager::STATE_MACHINE_DONE,
        DownloadManager::STATE_IDLE};
    EXPECT_EQ(states, expected);
    EXPECT_FLOAT_EQ(manager->getDownloadPercent(), 100.0f);
    EXPECT_EQ(manager->getResourcesVersion(), "1.0");
    EXPECT_EQ(manager->getLanguageVersion(), "1.0");
    EXPECT_EQ(readFile(download + "Table/common.txt"), "res 1.0");
    EXPECT_EQ(readFile(download + "i18n/en_us/strings.txt"), "en_us 1.0");
    // 2.0 is the content from the new archive, so the package was really unpacked and not just
    // recorded as current.
    EXPECT_EQ(readFile(download + "GUI/UISlot_Machine0016_Tarzan/layout.ExportJson"), "2.0");
    EXPECT_TRUE(manager->isMachineResourceExist(16));
    EXPECT_FLOAT_EQ(manager->getMachineDownloadPercent(16), 100.0f);
    // Brought up to date, not asked for: no poster refresh, no atlases until the flow registers them.
    EXPECT_TRUE(posters.empty());
    // Being present on disk does not register the atlases; the second initAllDictionary call does,
    // now that the machine is confirmed.
    EXPECT_FALSE(registered(atlasOf(16)));
    TextureManager::initAllDictionary();
    EXPECT_TRUE(registered(atlasOf(16)));
    EXPECT_TRUE(registered(atlasOf(16, "_en", 1)));

    // A restart starts again from the resources; everything is current, so nothing is fetched.
    const int machineFetches = server.requests(std::string(kRes) + "/machine16.zip");
    // Only the instance goes. The files and manifests in the download folder stay, and the next
    // run compares them with the server.
    DownloadManager::destoryInstance();
    // Without this reset the count would still be 1 and the next follow would return before
    // stepping a frame.
    completions = 0;
    states.clear();
    startGame();
    ASSERT_TRUE(follow([this] { return completions > 0; }));
    EXPECT_EQ(server.requests(std::string(kRes) + "/machine16.zip"), machineFetches);
    // One request over both runs, so the second start did not fetch the file again.
    EXPECT_EQ(server.requests(std::string(kRes) + "/Table/common.txt"), 1);
    EXPECT_TRUE(DownloadManager::getInstance()->isMachineResourceExist(16));
}

TEST_F(DownloadManagerTest, LobbyDownloadsQueueOneAfterAnotherAndAnnounceTheirEnd) {
    publishMachine(16, "1.0", "UISlot_Machine0016_Tarzan");
    publishMachine(17, "1.0", "UISlot_Machine0017_Ocean");
    DownloadManager* manager = startGame();
    ASSERT_TRUE(follow([this] { return completions > 0; }));
    // Machine 16 is published but has no local manifest, so the startup chain leaves it alone.
    EXPECT_FALSE(manager->isMachineResourceExist(16));

    EXPECT_TRUE(manager->startDownloadSlotMachine(16, false));
    EXPECT_TRUE(fs::exists(download + "machine0016.manifest")) << "the seed is written when queued";
    EXPECT_FALSE(manager->startDownloadSlotMachine(16, true)) << "already queued";
    // The call only queues the machine; the download itself begins in a later frame.
    EXPECT_EQ(manager->getState(), DownloadManager::STATE_MACHINE_DONE);
    ASSERT_TRUE(follow([&] { return manager->getCurrentMachine() == 16; }));
    EXPECT_FALSE(manager->startDownloadSlotMachine(16, false)) << "being downloaded";
    EXPECT_TRUE(manager->startDownloadSlotMachine(17, false));

    // Highest percentage seen while 16 is the current machine, sampled once per frame. It has to
    // stop at 99, because 100 tells the lobby that the machine can be used.
    float shownWhileCurrent = 0.0f;
    ASSERT_TRUE(follow([&] {
        if (manager->getCurrentMachine() == 16) {
            shownWhileCurrent = std::max(shownWhileCurrent, manager->getMachineDownloadPercent(16));
        }
        return manager->isMachineResourceExist(17);
    }));
    EXPECT_FLOAT_EQ(shownWhileCurrent, 99.0f) << "100 only once the finish has been handled";
    EXPECT_FLOAT_EQ(manager->getMachineDownloadPercent(16), 100.0f);
    // One refresh for each machine, in queue order.
    EXPECT_EQ(posters, (std::vector<int>{16, 17}));
    EXPECT_TRUE(registered(atlasOf(16)));
    EXPECT_TRUE(registered(atlasOf(17, "_en", 1)));
    EXPECT_EQ(readFile(download + "GUI/UISlot_Machine0017_Ocean/layout.ExportJson"), "1.0");
    EXPECT_EQ(completions, 1) << "the completion callback runs once";

    // Finished machines have left the queue, so asking again is accepted (and ends at once).
    EXPECT_TRUE(manager->startDownloadSlotMachine(16, false));
    // Waits for the empty queue as well as for idle, so that the repeated request has been worked
    // off before the fetches are counted.
    ASSERT_TRUE(follow(
        [&] { return manager->getState() == DownloadManager::STATE_IDLE && manager->getQueue().empty(); }));
    // Still the single fetch from the first download: the second pass found the package current
    // and did not need the archive.
    EXPECT_EQ(server.requests(std::string(kRes) + "/machine16.zip"), 1);
    EXPECT_EQ(completions, 1);
}

TEST_F(DownloadManagerTest, MachineThatCannotBeFetchedLeavesTheQueueToTheNext) {
    server.fail(std::string(kRes) + "/machine0017.manifest", 404);
    publishMachine(18, "1.0", "UISlot_Machine0018_Dragon");
    // 16's archive never arrives whole: after its retries it is given up too.
    publishMachine(16, "1.0", "UISlot_Machine0016_Tarzan");
    // Must follow publishMachine, which puts a working archive at the same path; the later put
    // wins.
    server.fail(std::string(kRes) + "/machine16.zip");
    DownloadManager* manager = startGame();
    ASSERT_TRUE(follow([this] { return completions > 0; }));
    // The two failing machines go in ahead of the good one, so 18 can only finish if each failure
    // releases the queue.
    manager->startDownloadSlotMachine(16, true);
    manager->startDownloadSlotMachine(17, true);
    manager->startDownloadSlotMachine(18, true);
    ASSERT_TRUE(follow([&] { return manager->isMachineResourceExist(18); }));
    EXPECT_TRUE(manager->getQueue().empty());
    EXPECT_FALSE(manager->isMachineResourceExist(16));
    EXPECT_FALSE(manager->isMachineResourceExist(17));
    EXPECT_FLOAT_EQ(manager->getMachineDownloadPercent(17), 0.0f);
    // The first attempt plus kMaxRetries repeats.
    EXPECT_EQ(server.requests(std::string(kRes) + "/machine16.zip"), 1 + DownloadManager::kMaxRetries);
    // The failure that finally gives up is counted too, hence one above the limit. Machine 17's
    // manifest error does not add to this count.
    EXPECT_EQ(DownloadManager::getRetryCount(DownloadManager::RETRY_MACHINE),
              DownloadManager::kMaxRetries + 1);
    // The posters of the two given up are refreshed too, so they can be tried again.
    EXPECT_EQ(posters, (std::vector<int>{16, 17, 18}));
}

TEST_F(DownloadManagerTest, ManifestErrorRestartsTheChainFromTheResources) {
    // Resources succeed and the language step then fails on its manifest, so the error strikes in
    // the middle of the chain.
    server.fail(std::string(kLang) + "/en_us/i18nVer.manifest", 404);
    DownloadManager* manager = startGame();
    // A second request for the resources manifest shows that the chain went back to its start and
    // did not just repeat the language step.
    ASSERT_TRUE(follow([&] { return server.requests(std::string(kRes) + "/ResourceVer.manifest") >= 2; }));
    EXPECT_NE(std::find(states.begin(), states.end(), DownloadManager::STATE_PACKAGE_ERROR), states.end());
    ASSERT_TRUE(follow([&] { return manager->getState() == DownloadManager::STATE_RESOURCES_DONE; }));
    // Finished resources make up half of the total; the language has yet to add its share.
    EXPECT_FLOAT_EQ(manager->getDownloadPercent(), 50.0f);

    // Publishing again replaces the 404 with a good manifest while the manager is still going
    // round, so a later pass can finish.
    publishCommon("1.0", "1.0");
    ASSERT_TRUE(follow([this] { return completions > 0; }));
    EXPECT_EQ(readFile(download + "i18n/en_us/strings.txt"), "en_us 1.0");
}

TEST_F(DownloadManagerTest, FailedAssetsAreRetriedFourTimesForTheLifeOfTheProcess) {
    // Stands for a file from an earlier download, to show that a failed update does not damage it.
    writeFile(download + "Table/common.txt", "res 0.9");
    server.fail(std::string(kRes) + "/Table/common.txt");
    startGame();
    // Completion arrives although the resources failed: once the retries are spent, the game goes
    // on with what it has.
    ASSERT_TRUE(follow([this] { return completions > 0; }));
    EXPECT_EQ(server.requests(std::string(kRes) + "/Table/common.txt"), 1 + DownloadManager::kMaxRetries);
    EXPECT_EQ(DownloadManager::getRetryCount(DownloadManager::RETRY_RESOURCES),
              DownloadManager::kMaxRetries + 1);
    EXPECT_EQ(readFile(download + "Table/common.txt"), "res 0.9") << "the previous file stays in use";
    // No update was completed, so no version is reported.
    EXPECT_EQ(DownloadManager::getInstance()->getResourcesVersion(), "");

    // A restart keeps the spent count: the next failure is not retried.
    DownloadManager::destoryInstance();
    completions = 0;
    startGame();
    ASSERT_TRUE(follow([this] { return completions > 0; }));
    // 1 + kMaxRetries requests from the first run and a single one from the second, since the
    // static count was already over the limit.
    EXPECT_EQ(server.requests(std::string(kRes) + "/Table/common.txt"), 2 + DownloadManager::kMaxRetries);
}

TEST_F(DownloadManagerTest, SeedsAndSearchPathsFollowTheLanguage) {
    DownloadManager* manager = startGame(1);
    // Stops while the language is still being fetched, when the file on disk is the seed and not
    // yet the downloaded manifest.
    ASSERT_TRUE(follow([&] { return manager->getState() == DownloadManager::STATE_LANGUAGE; }));
    const std::string seed = readFile(download + "i18n/zh_tw/i18nVer.manifest");
    // The package URL is the resources' one, while the manifest URL lies under the language
    // folder. Version 0.0.1 is below the published 1.0, so the seed leads to a download.
    EXPECT_EQ(seed, "{\"packageUrl\":\"" + server.url(kRes) + "\",\"remoteManifestUrl\":\"" +
                        server.url(std::string(kLang) + "/zh_tw/i18nVer.manifest") +
                        "\",\"version\":\"0.0.1\"}");
    const std::vector<std::string> paths = engine::FileUtils::getInstance()->getSearchPaths();
    // An ASSERT, because the lines below index the first three entries.
    ASSERT_GE(paths.size(), 3u);
    EXPECT_EQ(paths[0], download);
    EXPECT_EQ(paths[1], download + "GUI/");
    // The built-in GUI folder comes after the downloaded one, so a downloaded file hides the
    // built-in file of the same name.
    EXPECT_NE(paths[2].find("GUI"), std::string::npos);
    EXPECT_EQ(paths[2].find(download), std::string::npos);

    ASSERT_TRUE(follow([this] { return completions > 0; }));
    EXPECT_EQ(readFile(download + "i18n/zh_tw/strings.txt"), "zh_tw 1.0");
    EXPECT_FALSE(fs::exists(download + "i18n/en_us"));
    EXPECT_EQ(manager->getLanguageVersion(), "1.0");
}

TEST_F(DownloadManagerTest, DeleteSlotRemovesOnlyTheMachinesOwnFiles) {
    DownloadManager* manager = startGame();
    // Lays out what a downloaded machine leaves behind: manifest, temporary manifest, layout
    // folder, and atlases for the plain, _en and _tw variants.
    auto lay = [&](int id, const std::string& folder) {
        const std::string name = DownloadManager::machineManifestName(id);
        writeFile(download + name, "{}");
        writeFile(download + name + ".temp", "{}");
        writeFile(download + "GUI/" + folder + "/layout.ExportJson", "x");
        writeFile(download + atlasOf(id), "x");
        writeFile(download + atlasOf(id, "_en"), "x");
        writeFile(download + atlasOf(id, "_tw"), "x");
    };
    lay(16, "UISlot_Machine0016_Tarzan");
    lay(17, "UISlot_Machine0017_Ocean");
    // Lies directly in GUI, beside the machine folders, and would vanish if the deletion took in
    // the parent folder.
    writeFile(download + "GUI/keep.txt", "keep");

    EXPECT_TRUE(manager->DeleteSlot(16));
    for (const std::string& gone :
         {std::string("machine0016.manifest"), std::string("machine0016.manifest.temp"),
          std::string("GUI/UISlot_Machine0016_Tarzan"), atlasOf(16), atlasOf(16, "_en"),
          atlasOf(16, "_tw")}) {
        EXPECT_FALSE(fs::exists(download + gone)) << gone;
    }
    EXPECT_TRUE(fs::exists(download + "machine0017.manifest"));
    EXPECT_TRUE(fs::exists(download + "GUI/UISlot_Machine0017_Ocean/layout.ExportJson"));
    EXPECT_TRUE(fs::exists(download + atlasOf(17, "_tw")));
    EXPECT_FALSE(manager->isMachineResourceExist(16));
    EXPECT_EQ(posters, std::vector<int>{16});

    // Refused: unknown machine, one that needs no download, and folder names reaching further.
    posters.clear();
    EXPECT_FALSE(manager->DeleteSlot(99));
    EXPECT_FALSE(manager->DeleteSlot(5));
    // Below GUI, "." is GUI itself, ".." the download folder, "../.." lies above that,
    // "UISlot_Machine0017_Ocean/.." leads back to GUI, and "/tmp" is absolute. The checks in the
    // loop show that a refusal comes before anything is deleted, the manifest included.
    for (const char* folder : {"", ".", "..", "../..", "UISlot_Machine0017_Ocean/..", "/tmp"}) {
        SCOPED_TRACE(folder);
        ExternalTable<SlotMachineData>::getInstance()->_records[17].Folder = folder;
        EXPECT_FALSE(manager->DeleteSlot(17));
        EXPECT_TRUE(fs::exists(download + "machine0017.manifest"));
        EXPECT_TRUE(fs::exists(download + "GUI/keep.txt"));
        EXPECT_TRUE(fs::exists(download + "GUI/UISlot_Machine0017_Ocean/layout.ExportJson"));
    }
    // The proper folder is restored so that the next refusal can only come from the queue.
    ExternalTable<SlotMachineData>::getInstance()->_records[17].Folder = "UISlot_Machine0017_Ocean";
    manager->startDownloadSlotMachine(17, true);
    EXPECT_FALSE(manager->DeleteSlot(17)) << "queued: its files may be being written";
    EXPECT_TRUE(fs::exists(download + "GUI/UISlot_Machine0017_Ocean/layout.ExportJson"));
    // Refused deletions refresh no poster; the list was cleared before the first of them.
    EXPECT_TRUE(posters.empty());
}

TEST_F(DownloadManagerTest, WithoutAServerTheBuiltInFilesServeAtOnce) {
    // Replaces the URLs from SetUp and has to come before startGame, which starts the chain.
    DownloadSettings::set({"", ""});
    DownloadManager* manager = startGame();
    ASSERT_TRUE(follow([this] { return completions > 0; }));
    EXPECT_FLOAT_EQ(manager->getDownloadPercent(), 100.0f);
    EXPECT_FALSE(manager->startDownloadSlotMachine(16, true));
    EXPECT_FALSE(fs::exists(download + DownloadManager::kResourcesManifest)) << "no seed without URLs";
    // The fixture's server is still running, so a stray request would be counted here.
    EXPECT_EQ(server.totalRequests(), 0u);
}

TEST_F(DownloadManagerTest, DestroyingRemovesOnlyItsOwnListeners) {
    engine::EventDispatcher* dispatcher = engine::Director::getInstance()->getEventDispatcher();
    auto* other = engine::EventListenerCustom::create("game event", [](engine::EventCustom*) {});
    dispatcher->addEventListenerWithFixedPriority(other, 1);
    // Taken after the test's own listener was added, so the later counts differ only by what the
    // manager adds and removes.
    const std::size_t before = dispatcher->getListenerCount();
    startGame();
    EXPECT_EQ(dispatcher->getListenerCount(), before + 1);
    DownloadManager::destoryInstance();
    EXPECT_EQ(dispatcher->getListenerCount(), before);
    EXPECT_TRUE(other->isRegistered());
    // The manager left this listener in place, so the test takes it out itself.
    dispatcher->removeEventListener(other);
}

}  // namespace
