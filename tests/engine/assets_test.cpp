/*
 * Runs the package updater against a local test server and checks what reaches storage. A test
 * lays down an installed state with install() or seed(), publishes a package, calls make() and
 * then update(), and steps frames in settle() until a closing event arrives. It then compares
 * events, request counts and files. Storage holds the installed manifest, while an update in
 * progress also keeps a temporary manifest and a staging folder; drop() ends the manager before
 * those are changed from outside. The last tests try archive limits, relative paths and the wait
 * for file work on their own.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <thread>

#include "engine/assets/assets_manager_ex.h"
#include "engine/base/pending_work.h"
#include "engine/events/event_dispatcher.h"
#include "engine/platform/file_utils.h"
#include "engine/scene/director.h"
#include "engine/testing/engine_test.h"
#include "engine/testing/network_pace.h"
#include "tests/core/download/package_server.h"

namespace {

namespace fs = std::filesystem;
using engine::AssetsManagerEx;
using engine::Manifest;
using engine::ZipArchive;
using Code = engine::EventAssetsManagerEx::EventCode;
using packagetest::archive;
using packagetest::File;
using packagetest::plain;
using packagetest::runUntil;

constexpr const char* kManifest = "Pkg.manifest";

struct Heard {
    Code code;
    std::string assetId;
    std::string message;
    float percent;
};

// A file that cannot be opened reads as an empty string, so a missing file shows up as a failed
// comparison and not as an exception.
std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void writeFile(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before the next step looks for it.
    std::ofstream(path, std::ios::binary) << text;
}

class AssetsManagerTest : public engine::testing::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        ASSERT_TRUE(server.start());
        storage = writableDir() + "Download/";
        // Storage is the only search path, so bare names such as GUI/sub/y.txt resolve to the
        // installed files.
        engine::FileUtils::getInstance()->setSearchPaths({storage});
        mainThread = std::this_thread::get_id();
    }
    void TearDown() override {
        // The listener is registered with the director's dispatcher and its callback captures this
        // fixture, so it has to go before the base class tears the engine down.
        drop();
        EngineTest::TearDown();
    }

    // The installed state of a package: its files in storage and its manifest there.
    void install(const std::string& version, const std::vector<File>& files) {
        for (const File& f : files) {
            // An archive is listed in the manifest but not written, as an install keeps only what
            // was unpacked from it.
            if (!f.compressed) {
                writeFile(storage + f.id, f.bytes);
            }
        }
        writeFile(
            storage + kManifest,
            packagetest::manifestText(server.url("/pkg"), server.url("/pkg/Pkg.manifest"), version, files));
        // The files were written without going through FileUtils, so lookups it has cached could
        // still tell the old state.
        engine::FileUtils::getInstance()->purgeCachedEntries();
    }
    // No assets and version 0.0.1: to an update, each asset the server lists is then new and must
    // be fetched.
    void seed() {
        writeFile(storage + kManifest, "{\"packageUrl\":\"" + server.url("/pkg") +
                                           "\",\"remoteManifestUrl\":\"" + server.url("/pkg/Pkg.manifest") +
                                           "\",\"version\":\"0.0.1\"}");
        engine::FileUtils::getInstance()->purgeCachedEntries();
    }

    AssetsManagerEx* make() {
        drop();
        // Storage must be laid out before this, as the manager is created over what it holds. The
        // retain() keeps the manager beyond the next emptying of the autorelease pool, until
        // drop() releases it.
        manager = AssetsManagerEx::create(kManifest, storage);
        manager->retain();
        listener =
            engine::EventListenerAssetsManagerEx::create(manager, [this](engine::EventAssetsManagerEx* e) {
                // Sticky: one event from another thread sets it for the rest of the test.
                offMainThread = offMainThread || std::this_thread::get_id() != mainThread;
                heard.push_back({e->getEventCode(), e->getAssetId(), e->getMessage(), e->getPercent()});
            });
        engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithFixedPriority(listener, 1);
        heard.clear();
        return manager;
    }
    // Works with nothing made too, since both pointers are cleared after use. The listener goes
    // first, so nothing is heard while the manager shuts down.
    void drop() {
        if (listener) {
            engine::Director::getInstance()->getEventDispatcher()->removeEventListener(listener);
            listener = nullptr;
        }
        if (manager) {
            manager->release();
            manager = nullptr;
        }
    }

    bool heardCode(Code code) const {
        for (const Heard& h : heard) {
            if (h.code == code) {
                return true;
            }
        }
        return false;
    }
    // Gives the first match. The pointer leads into heard and is void once another event is added
    // or the list is cleared, so use it before stepping more frames.
    const Heard* find(Code code) const {
        for (const Heard& h : heard) {
            if (h.code == code) {
                return &h;
            }
        }
        return nullptr;
    }
    // Until the update has ended one way or the other.
    bool settle() {
        // ERROR_UPDATING and ERROR_DECOMPRESS are not ends: they speak of one asset, with
        // UPDATE_FAILED still to come. An end code already in heard stops the wait at once, so a
        // second run on the same manager needs heard.clear() first.
        return runUntil([this] {
            return heardCode(Code::UPDATE_FINISHED) || heardCode(Code::UPDATE_FAILED) ||
                   heardCode(Code::ALREADY_UP_TO_DATE) || heardCode(Code::ERROR_DOWNLOAD_MANIFEST) ||
                   heardCode(Code::ERROR_PARSE_MANIFEST) || heardCode(Code::ERROR_NO_LOCAL_MANIFEST);
        });
    }
    std::vector<Code> codes() const {
        std::vector<Code> out;
        for (const Heard& h : heard) {
            out.push_back(h.code);
        }
        return out;
    }
    // Parsed from the file on disk and not asked of the manager, so it tells what the next start
    // would find.
    std::string installedVersion() const {
        Manifest m;
        m.parse(readFile(storage + kManifest));
        return m.getVersion();
    }

    packagetest::PackageServer server;
    std::string storage;
    AssetsManagerEx* manager = nullptr;
    engine::EventListenerAssetsManagerEx* listener = nullptr;
    std::vector<Heard> heard;
    std::thread::id mainThread;
    bool offMainThread = false;
};

TEST_F(AssetsManagerTest, FirstDownloadInstallsFilesAndArchivesWithRisingProgress) {
    seed();
    server.publish("/pkg", kManifest, "1.0",
                   {plain("Table/a.txt", "alpha"),
                    archive("machine.zip", {{"GUI/", ""}, {"GUI/x.txt", "ex"}, {"GUI/sub/y.txt", "why"}})});
    // The file work counter is shared by the whole process, so only the difference counts: two
    // assets staged and one install make at least three jobs.
    const engine::PendingWork::Snapshot filesBefore = engine::PendingWork::fileWork().snapshot();
    make()->update();
    EXPECT_TRUE(heard.empty()) << "events come at a frame, never from inside update()";
    ASSERT_TRUE(settle());
    // Staging both assets and the install ran as file work that frame drivers can wait for.
    const engine::PendingWork::Snapshot filesAfter = engine::PendingWork::fileWork().snapshot();
    EXPECT_EQ(filesAfter.count, 0u);
    EXPECT_GE(filesAfter.finished - filesBefore.finished, 3u);

    EXPECT_TRUE(heardCode(Code::NEW_VERSION_FOUND));
    ASSERT_TRUE(heardCode(Code::UPDATE_FINISHED)) << (find(Code::UPDATE_FAILED) ? "failed" : "");
    EXPECT_FALSE(offMainThread);
    EXPECT_EQ(readFile(storage + "Table/a.txt"), "alpha");
    EXPECT_EQ(readFile(storage + "GUI/x.txt"), "ex");
    EXPECT_EQ(readFile(storage + "GUI/sub/y.txt"), "why");
    EXPECT_FALSE(fs::exists(storage + "machine.zip")) << "archives are unpacked, not kept";
    EXPECT_EQ(installedVersion(), "1.0");
    EXPECT_EQ(manager->getLocalManifest()->getVersion(), "1.0");
    EXPECT_EQ(manager->getRemoteManifest()->getVersion(), "1.0");
    EXPECT_FALSE(fs::exists(AssetsManagerEx::temporaryManifestPath(storage, kManifest)));
    EXPECT_FALSE(fs::exists(AssetsManagerEx::stagingPath(storage, kManifest)));

    // Progress of the manifest's own download is filtered out. Two assets remain and the
    // percentages go by count: 1 of 2 is 50, 2 of 2 is 100, whichever arrives first.
    std::vector<float> packagePercents;
    for (const Heard& h : heard) {
        if (h.code == Code::UPDATE_PROGRESSION && h.assetId != AssetsManagerEx::MANIFEST_ID) {
            packagePercents.push_back(h.percent);
        }
    }
    ASSERT_EQ(packagePercents.size(), 2u);
    EXPECT_FLOAT_EQ(packagePercents[0], 50.0f);
    EXPECT_FLOAT_EQ(packagePercents[1], 100.0f);
    // The new files are found through the search paths at once.
    EXPECT_TRUE(engine::FileUtils::getInstance()->isFileExist("GUI/sub/y.txt"));
}

TEST_F(AssetsManagerTest, UpToDateStartFetchesOnlyWhatTellsTheVersion) {
    const std::vector<File> files = {plain("a.txt", "alpha")};
    server.publish("/pkg", kManifest, "2.0", files);
    // Through the manifest alone, then through a version file named by the local manifest.
    install("2.0", files);
    make()->update();
    ASSERT_TRUE(settle());
    EXPECT_EQ(codes().back(), Code::ALREADY_UP_TO_DATE);
    EXPECT_EQ(server.requests("/pkg/a.txt"), 0);
    EXPECT_EQ(server.requests("/pkg/Pkg.manifest"), 1);

    // Written by hand because install() has no place for the version address that this pass needs.
    writeFile(storage + kManifest,
              packagetest::manifestText(server.url("/pkg"), server.url("/pkg/Pkg.manifest"), "2.0", files,
                                        server.url("/pkg/Pkg.version")));
    server.put("/pkg/Pkg.version", "{\"version\":\"2.0\"}");
    engine::FileUtils::getInstance()->purgeCachedEntries();
    make()->update();
    ASSERT_TRUE(settle());
    EXPECT_EQ(codes().back(), Code::ALREADY_UP_TO_DATE);
    EXPECT_EQ(server.requests("/pkg/Pkg.version"), 1);
    // The server's counts go on across both passes, so 1 means that the second pass asked for no
    // manifest.
    EXPECT_EQ(server.requests("/pkg/Pkg.manifest"), 1) << "the version file spared the manifest";
    EXPECT_EQ(manager->getRemoteManifest()->getVersion(), "2.0");
}

TEST_F(AssetsManagerTest, NewVersionFetchesChangedAssetsAndDropsRemovedOnes) {
    install("1.0", {plain("same.txt", "same"), plain("changed.txt", "old"), plain("gone.txt", "gone")});
    server.publish("/pkg", kManifest, "1.1",
                   {plain("same.txt", "same"), plain("changed.txt", "new"), plain("added.txt", "added")});
    make();
    manager->checkUpdate();
    ASSERT_TRUE(runUntil([this] { return heardCode(Code::NEW_VERSION_FOUND); }));
    EXPECT_EQ(manager->getState(), AssetsManagerEx::State::NEED_UPDATE);
    EXPECT_EQ(readFile(storage + "changed.txt"), "old") << "a check downloads nothing";

    manager->update();
    ASSERT_TRUE(settle());
    ASSERT_TRUE(heardCode(Code::UPDATE_FINISHED));
    // An asset with the same md5 in the installed and the new manifest is not requested.
    EXPECT_EQ(server.requests("/pkg/same.txt"), 0);
    EXPECT_EQ(server.requests("/pkg/changed.txt"), 1);
    EXPECT_EQ(readFile(storage + "changed.txt"), "new");
    EXPECT_EQ(readFile(storage + "added.txt"), "added");
    EXPECT_FALSE(fs::exists(storage + "gone.txt"));
    EXPECT_EQ(installedVersion(), "1.1");
}

TEST_F(AssetsManagerTest, InterruptedUpdateResumesWithTheAssetsStillMissing) {
    install("1.0", {plain("a.txt", "a1"), plain("b.txt", "b1")});
    server.publish("/pkg", kManifest, "2.0", {plain("a.txt", "a2"), plain("b.txt", "b2")});
    // a.txt arrives and is staged while b.txt does not, which leaves the update half done.
    server.fail("/pkg/b.txt");
    make()->update();
    ASSERT_TRUE(settle());
    ASSERT_TRUE(heardCode(Code::UPDATE_FAILED));
    const Heard* error = find(Code::ERROR_UPDATING);
    ASSERT_NE(error, nullptr);
    EXPECT_EQ(error->assetId, "b.txt");
    // The failed update leaves the previous package whole.
    EXPECT_EQ(readFile(storage + "a.txt"), "a1");
    EXPECT_EQ(readFile(storage + "b.txt"), "b1");
    EXPECT_EQ(installedVersion(), "1.0");
    // This manifest and the staging folder are what the next run resumes from, so a failed
    // download must not delete them.
    EXPECT_TRUE(fs::exists(AssetsManagerEx::temporaryManifestPath(storage, kManifest)));

    // The process ends here; the next one finds the staged asset and fetches only the other.
    drop();
    server.put("/pkg/b.txt", "b2");
    make()->update();
    ASSERT_TRUE(settle());
    ASSERT_TRUE(heardCode(Code::UPDATE_FINISHED));
    // One request over both runs: the staged a.txt was used again. b.txt has its failed request
    // and the good one.
    EXPECT_EQ(server.requests("/pkg/a.txt"), 1);
    EXPECT_EQ(server.requests("/pkg/b.txt"), 2);
    EXPECT_EQ(readFile(storage + "a.txt"), "a2");
    EXPECT_EQ(readFile(storage + "b.txt"), "b2");
    EXPECT_EQ(installedVersion(), "2.0");
}

TEST_F(AssetsManagerTest, StagedAssetsOfAnOlderVersionAreNotReused) {
    install("1.0", {plain("a.txt", "a1"), plain("b.txt", "b1")});
    server.publish("/pkg", kManifest, "2.0", {plain("a.txt", "a2"), plain("b.txt", "b2")});
    server.fail("/pkg/b.txt");
    make()->update();
    ASSERT_TRUE(settle());
    // Left in staging is a.txt of 2.0. Version 3.0 lists another md5 for it, so it must be fetched
    // again and a2 must not be installed.
    drop();

    server.publish("/pkg", kManifest, "3.0", {plain("a.txt", "a3"), plain("b.txt", "b3")});
    make()->update();
    ASSERT_TRUE(settle());
    ASSERT_TRUE(heardCode(Code::UPDATE_FINISHED));
    EXPECT_EQ(readFile(storage + "a.txt"), "a3");
    EXPECT_EQ(readFile(storage + "b.txt"), "b3");
}

TEST_F(AssetsManagerTest, AnInstallCutShortIsFinishedBeforeTheNextCheck) {
    install("1.0", {plain("a.txt", "a1"), plain("b.txt", "b1")});
    const std::vector<File> next = {plain("a.txt", "a2"), plain("b.txt", "b2")};
    server.publish("/pkg", kManifest, "2.0", next);
    // As a crash would leave it: a.txt already moved into place, b.txt still staged.
    std::string temp =
        packagetest::manifestText(server.url("/pkg"), server.url("/pkg/Pkg.manifest"), "2.0", next);
    // Puts the flag straight after the opening brace; its own comma joins it to the members that
    // follow.
    temp.insert(1, "\"committing\":true,");
    writeFile(AssetsManagerEx::temporaryManifestPath(storage, kManifest), temp);
    writeFile(storage + "a.txt", "a2");
    writeFile(AssetsManagerEx::stagingPath(storage, kManifest) + "b.txt", "b2");

    make()->update();
    ASSERT_TRUE(settle());
    // The pending install is completed first, from staging alone. Only then is the version
    // compared, and 2.0 against 2.0 leaves nothing to fetch.
    EXPECT_EQ(codes().back(), Code::ALREADY_UP_TO_DATE);
    EXPECT_EQ(server.requests("/pkg/a.txt") + server.requests("/pkg/b.txt"), 0);
    EXPECT_EQ(readFile(storage + "b.txt"), "b2");
    EXPECT_EQ(installedVersion(), "2.0");
}

TEST_F(AssetsManagerTest, BadDownloadsFailTheUpdateAndLeaveThePreviousPackage) {
    struct Case {
        const char* name;
        File file;
        Code error;
        const char* messagePart;
    };
    // A wrong md5 is reported as ERROR_UPDATING, while an archive that arrives intact but cannot
    // be unpacked gives ERROR_DECOMPRESS.
    const Case cases[] = {
        {"corrupt archive", File{"pack.zip", "PK\3\4 this is not a zip", true, ""}, Code::ERROR_DECOMPRESS,
         "cannot unpack"},
        {"md5 mismatch", File{"pack.zip", ZipArchive::create({{"x.txt", "new"}}), true, std::string(32, 'a')},
         Code::ERROR_UPDATING, "md5 mismatch"},
        {"entry with ..", archive("pack.zip", {{"x.txt", "new"}, {"../evil.txt", "evil"}}),
         Code::ERROR_DECOMPRESS, "refused"},
        {"entry with a deep ..", archive("pack.zip", {{"GUI/../../evil.txt", "evil"}}),
         Code::ERROR_DECOMPRESS, "refused"},
        {"absolute entry", archive("pack.zip", {{"x.txt", "new"}, {"/tmp/evil.txt", "evil"}}),
         Code::ERROR_DECOMPRESS, "refused"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        drop();  // its worker may still be writing the temporary manifest
        fs::remove_all(storage);
        install("1.0", {plain("x.txt", "old")});
        // x.txt is a good asset beside the bad archive. It must stay out of storage all the same,
        // as an update is installed whole or not at all.
        server.publish("/pkg", kManifest, "2.0", {plain("x.txt", "new2"), c.file});
        make()->update();
        ASSERT_TRUE(settle());
        const Heard* error = find(c.error);
        ASSERT_NE(error, nullptr);
        EXPECT_EQ(error->assetId, "pack.zip");
        EXPECT_NE(error->message.find(c.messagePart), std::string::npos) << error->message;
        EXPECT_TRUE(heardCode(Code::UPDATE_FAILED));
        EXPECT_FALSE(heardCode(Code::UPDATE_FINISHED));
        EXPECT_EQ(manager->getFailedAssetCount(), 1u);
        EXPECT_EQ(readFile(storage + "x.txt"), "old");
        EXPECT_EQ(installedVersion(), "1.0");
        // Searches the whole temporary tree, since a path with .. would land beside or above the
        // folder it is unpacked to and not in it.
        for (const auto& entry : fs::recursive_directory_iterator(tempDir())) {
            EXPECT_NE(entry.path().filename(), "evil.txt") << entry.path();
        }
        EXPECT_FALSE(fs::exists("/tmp/evil.txt"));
    }
}

TEST_F(AssetsManagerTest, FailedAssetsAreFetchedAgainAloneOnRetry) {
    install("1.0", {plain("a.txt", "a1")});
    server.publish("/pkg", kManifest, "2.0", {plain("a.txt", "a2"), plain("b.txt", "b2")});
    // Replaces the body only; the manifest published above still carries the md5 of b2, so the
    // download is refused.
    server.put("/pkg/b.txt", "tampered");
    make()->update();
    ASSERT_TRUE(settle());
    ASSERT_TRUE(heardCode(Code::UPDATE_FAILED));

    // Without this the old UPDATE_FAILED would end settle() before the retry has begun.
    heard.clear();
    server.put("/pkg/b.txt", "b2");
    manager->downloadFailedAssets();
    ASSERT_TRUE(settle());
    ASSERT_TRUE(heardCode(Code::UPDATE_FINISHED));
    EXPECT_EQ(server.requests("/pkg/a.txt"), 1);
    EXPECT_EQ(server.requests("/pkg/b.txt"), 2);
    EXPECT_EQ(readFile(storage + "b.txt"), "b2");
    EXPECT_EQ(manager->getFailedAssetCount(), 0u);
}

TEST_F(AssetsManagerTest, ManifestProblemsAreReportedAsSuch) {
    struct Case {
        const char* name;
        const char* body;  // null: no manifest on the server
        Code expected;
    };
    // Well formed, so that the path is the one thing wrong with the manifests built from it.
    const std::string md5 = std::string(32, '0');
    const std::string escaping =
        "{\"version\":\"2\",\"packageUrl\":\"x\",\"assets\":{\"../up.txt\":{\"md5\":\"" + md5 + "\"}}}";
    const std::string noMd5 = "{\"version\":\"2\",\"assets\":{\"a.txt\":{}}}";
    // Opening brackets that never close. The parser has to give up with an error and not recurse
    // until the stack runs out.
    const std::string nested = std::string(20000, '[');
    // b is to be stored as a/b.txt, which needs a folder named a, while asset a is a file of that
    // name.
    const std::string fileIsFolder = "{\"version\":\"2\",\"assets\":{\"a\":{\"md5\":\"" + md5 +
                                     "\"},\"b\":{\"md5\":\"" + md5 + "\",\"path\":\"a/b.txt\"}}}";
    const Case cases[] = {
        {"missing", nullptr, Code::ERROR_DOWNLOAD_MANIFEST},
        {"not json", "<html>", Code::ERROR_PARSE_MANIFEST},
        {"no version", "{\"assets\":{}}", Code::ERROR_PARSE_MANIFEST},
        {"asset path leaving storage", escaping.c_str(), Code::ERROR_PARSE_MANIFEST},
        {"asset without md5", noMd5.c_str(), Code::ERROR_PARSE_MANIFEST},
        {"nested 20000 deep", nested.c_str(), Code::ERROR_PARSE_MANIFEST},
        {"a file that is another asset's folder", fileIsFolder.c_str(), Code::ERROR_PARSE_MANIFEST},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        seed();
        if (c.body) {
            server.put("/pkg/Pkg.manifest", c.body);
        } else {
            server.fail("/pkg/Pkg.manifest", 404);
        }
        make()->update();
        ASSERT_TRUE(settle());
        // A bad manifest yields this one event, without an UPDATE_FAILED after it, which is why
        // settle() lists the manifest codes as ends.
        ASSERT_EQ(codes().size(), 1u);
        EXPECT_EQ(heard[0].code, c.expected);
        EXPECT_EQ(heard[0].assetId, AssetsManagerEx::MANIFEST_ID);
        EXPECT_EQ(manager->getState(), AssetsManagerEx::State::FAIL_TO_UPDATE);
    }

    fs::remove(storage + kManifest);
    engine::FileUtils::getInstance()->purgeCachedEntries();
    make();
    EXPECT_FALSE(manager->getLocalManifest()->isLoaded());
    manager->update();
    ASSERT_TRUE(settle());
    EXPECT_EQ(codes(), std::vector<Code>{Code::ERROR_NO_LOCAL_MANIFEST});
}

TEST_F(AssetsManagerTest, ReleasingTheManagerMidUpdateSilencesIt) {
    seed();
    server.publish("/pkg", kManifest, "1.0", {plain("a.txt", std::string(200000, 'a')), plain("b.txt", "b")});
    make()->update();
    ASSERT_TRUE(runUntil([this] { return heardCode(Code::NEW_VERSION_FOUND); }));
    engine::EventDispatcher* dispatcher = engine::Director::getInstance()->getEventDispatcher();
    const std::size_t before = heard.size();
    // Released directly and not through drop(), which would remove the listener too and so prove
    // nothing about the manager's silence.
    manager->release();
    manager = nullptr;
    // Replies still on their way find nobody; nothing is installed.
    runUntil([this] { return server.totalRequests() >= 3; });
    for (int i = 0; i < 30; ++i) {
        engine::testing::stepFrames(1);
        // Real time has to pass between frames for late replies to come in from the server.
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_EQ(heard.size(), before);
    EXPECT_EQ(installedVersion(), "0.0.1");
    dispatcher->removeEventListener(listener);
    listener = nullptr;
}

// Paths that could never be installed: refused with the manifest, or, found only when the archive
// is unpacked, the install is abandoned whole. Either way the previous package stays as it was and
// nothing of the update is left behind.
TEST_F(AssetsManagerTest, AnUpdateThatCannotBeInstalledLeavesThePreviousPackage) {
    struct Case {
        const char* name;
        File file;
        Code error;
        const char* messagePart;
    };
    const Case cases[] = {
        {"an installed folder", plain("GUI", "file"), Code::ERROR_PARSE_MANIFEST, "installed folder"},
        {"below an installed file", plain("x.txt/y", "file"), Code::ERROR_PARSE_MANIFEST, "installed file"},
        {"the package's own staging", plain("Pkg.manifest.staging/y", "f"), Code::ERROR_PARSE_MANIFEST,
         "own files"},
        {"an archive entry below an installed file", archive("pack.zip", {{"x.txt/y", "deep"}}),
         Code::UPDATE_FAILED, "install abandoned"},
        {"an archive entry on an installed folder", archive("pack.zip", {{"GUI", "flat"}}),
         Code::UPDATE_FAILED, "installed folder"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        drop();
        fs::remove_all(storage);
        // Gives the cases a file and a folder to collide with: x.txt/y needs x.txt to be a folder,
        // and GUI as a file needs the folder gone.
        install("1.0", {plain("x.txt", "old"), plain("GUI/a.png", "png")});
        server.publish("/pkg", kManifest, "2.0", {plain("y.txt", "y"), c.file});
        make()->update();
        ASSERT_TRUE(settle());
        const Heard* error = find(c.error);
        ASSERT_NE(error, nullptr);
        EXPECT_NE(error->message.find(c.messagePart), std::string::npos) << error->message;
        EXPECT_FALSE(heardCode(Code::UPDATE_FINISHED));
        drop();  // joins the worker
        EXPECT_EQ(readFile(storage + "x.txt"), "old");
        EXPECT_EQ(readFile(storage + "GUI/a.png"), "png") << "nothing moved before the refusal";
        EXPECT_EQ(installedVersion(), "1.0");
        EXPECT_FALSE(fs::exists(AssetsManagerEx::temporaryManifestPath(storage, kManifest)));
        EXPECT_FALSE(fs::exists(AssetsManagerEx::stagingPath(storage, kManifest)));
    }
}

// An install left marked as committing by an earlier version, which can never complete: abandoned
// at the first start, and the retry starts from the installed manifest.
TEST_F(AssetsManagerTest, AnInstallThatCanNeverCompleteIsAbandonedAndTheRetryStartsAfresh) {
    install("1.0", {plain("x.txt", "old"), plain("GUI/a.png", "png")});
    std::string temp = packagetest::manifestText(server.url("/pkg"), server.url("/pkg/Pkg.manifest"), "2.0",
                                                 {plain("GUI", "flat")});
    temp.insert(1, "\"committing\":true,");
    writeFile(AssetsManagerEx::temporaryManifestPath(storage, kManifest), temp);
    // Staged and ready, but the move cannot be done: storage has a folder GUI where this file
    // would go.
    writeFile(AssetsManagerEx::stagingPath(storage, kManifest) + "GUI", "flat");
    // The server's 2.0 lists other assets than the temporary manifest does, so the retry works
    // only if it reads the manifest afresh.
    server.publish("/pkg", kManifest, "2.0", {plain("x.txt", "new"), plain("GUI/a.png", "png")});

    make()->update();
    ASSERT_TRUE(settle());
    ASSERT_TRUE(heardCode(Code::UPDATE_FAILED));
    EXPECT_EQ(readFile(storage + "GUI/a.png"), "png");
    EXPECT_EQ(installedVersion(), "1.0");

    heard.clear();
    manager->downloadFailedAssets();
    ASSERT_TRUE(settle());
    EXPECT_TRUE(heardCode(Code::UPDATE_FINISHED));
    EXPECT_EQ(readFile(storage + "x.txt"), "new");
    EXPECT_EQ(installedVersion(), "2.0");
    drop();
    EXPECT_FALSE(fs::exists(AssetsManagerEx::temporaryManifestPath(storage, kManifest)));
}

TEST(ZipArchiveTest, TheUnpackLimitCountsTheBytesInflatedNotTheSizesDeclared) {
    const std::string dir = ::testing::TempDir() + "zip_limit/";
    fs::remove_all(dir);
    const std::string honest = ZipArchive::create({{"small.txt", "hi"}, {"big.bin", std::string(1 << 20, '\0')}});
    // Only the declared size is changed, to 1000, below the 64 KiB limit, while the data still
    // inflates to 1 MiB. A check of the declared size alone would let it through.
    const std::string lying =
        packagetest::withDeclaredSize(ZipArchive::create({{"big.bin", std::string(1 << 20, '\0')}}), 1000);
    struct Case {
        const char* name;
        const std::string* zip;
        unsigned long long limit;
        bool ok;
    };
    // 2 << 20 is 2 MiB, room for the 1 MiB and 2 bytes of the honest archive; 64 << 10 is 64 KiB,
    // which big.bin exceeds while it is being written.
    const Case cases[] = {
        {"honest, within the limit", &honest, 2 << 20, true},
        {"honest, over the limit", &honest, 64 << 10, false},
        {"lying, over the limit", &lying, 64 << 10, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(dir);
        std::string error;
        EXPECT_EQ(ZipArchive::extract(c.zip->data(), c.zip->size(), dir, &error, nullptr, c.limit), c.ok)
            << error;
        if (!c.ok) {
            EXPECT_NE(error.find("too large"), std::string::npos) << error;
            EXPECT_FALSE(fs::exists(dir + "big.bin")) << "the partial file is removed";
        } else {
            EXPECT_EQ(fs::file_size(dir + "big.bin"), 1u << 20);
        }
    }
    fs::remove_all(dir);
}

TEST(ZipArchiveTest, SafeRelativePaths) {
    // Two dots matter only as a whole path component: a..b is an ordinary name. a/.. is refused
    // although it stays inside, and a backslash is treated as a separator, so it cannot hide a
    // leading root or a step upwards.
    const std::pair<const char*, bool> cases[] = {
        {"a.txt", true},      {"GUI/x/y.png", true},  {"a..b/c", true},    {"./a", true},
        {"", false},          {"/etc/passwd", false}, {"..", false},       {"../a", false},
        {"a/../../b", false}, {"a/..", false},        {"a\\..\\b", false}, {"\\a", false},
    };
    for (const auto& [path, safe] : cases) {
        EXPECT_EQ(ZipArchive::isSafeRelativePath(path), safe) << path;
    }
}


// Frames stepped in a hurry wait for file work just begun, but not for work stuck past the budget.
TEST(FileWorkPaceTest, FramesWaitForFileWorkOnlyWithinTheBudget) {
    using Clock = engine::PendingWork::Clock;
    engine::PendingWork& files = engine::PendingWork::fileWork();
    // start() returns the time that finish() takes to name the job, so it has to be kept.
    const Clock::time_point quick = files.start();
    std::thread worker([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(40));
        files.finish(quick);
    });
    // The budget is far above the worker's 40 ms, so it is the worker's finish() that ends the
    // wait.
    engine::testing::keepPaceWithNetwork(std::chrono::seconds(60));
    EXPECT_GE(Clock::now() - quick, std::chrono::milliseconds(40));
    worker.join();

    const Clock::time_point stuck = files.start();
    engine::testing::keepPaceWithNetwork(std::chrono::milliseconds(100));
    EXPECT_GE(Clock::now() - stuck, std::chrono::milliseconds(100));
    const Clock::time_point again = Clock::now();
    // The budget counts from the start of the work. That is now more than 100 ms ago, so the
    // second call returns without waiting a full budget again.
    engine::testing::keepPaceWithNetwork(std::chrono::milliseconds(100));
    EXPECT_LT(Clock::now() - again, std::chrono::milliseconds(100)) << "past the budget it no longer holds";
    // The counter is process-wide; a job left open would still be counted in later tests.
    files.finish(stuck);
    EXPECT_EQ(files.snapshot().count, 0u);
}

}  // namespace
