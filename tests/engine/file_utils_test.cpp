/*
 * Exercises FileUtils against real files in a temporary folder that each test gets for itself. The
 * fixture points the singleton at a resource root and a writable folder inside it, and tests plant
 * files directly on disk, then ask the engine to find, read, write, rename or remove them. Results
 * are compared both through the engine and through std::filesystem, so an engine answer is not its
 * own proof. The singleton holds the search paths, the lookup cache and the folder settings, so it
 * is destroyed around each test to stop these leaking into the next.
 */
#include "engine/platform/file_utils.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

#include "engine/base/log.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

class FileUtilsTest : public ::testing::Test {
protected:
    void SetUp() override {
        FileUtils::destroyInstance();
        // mkdtemp replaces the six X characters in place, so it needs a mutable string, and
        // afterwards pattern holds the real folder name.
        std::string pattern = (fs::temp_directory_path() / "file-utils-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        // The folder strings end in a slash because the tests build paths by plain concatenation.
        tmp_ = pattern + "/";
        res_ = tmp_ + "res/";
        writable_ = tmp_ + "writable/";
        fs::create_directories(res_);
        fs::create_directories(writable_);
        files()->setDefaultResourceRootPath(res_);
        files()->setWritablePath(writable_);
    }

    void TearDown() override {
        FileUtils::destroyInstance();
        std::error_code ec;
        // Puts the owner's permissions back on the top folder so that remove_all can enter it.
        // Both calls take an error code, so a failed cleanup does not throw out of TearDown.
        fs::permissions(tmp_, fs::perms::owner_all, fs::perm_options::add, ec);
        fs::remove_all(tmp_, ec);
    }

    // Asks for the instance on every use. Some tests destroy it midway, and a stored pointer would
    // then dangle.
    static FileUtils* files() { return FileUtils::getInstance(); }

    // Written behind the engine's back, as a packaged or downloaded file would be.
    static void put(const std::string& path, const std::string& content) {
        fs::create_directories(fs::path(path).parent_path());
        // The temporary stream is flushed and closed at the end of this statement, so the content
        // is on disk before the caller's next line.
        std::ofstream(path, std::ios::binary) << content;
    }

    // A file that is missing reads as an empty string here, just like an empty one, so tests
    // compare with non-empty content or check existence separately.
    static std::string contentOf(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

    std::string tmp_;
    std::string res_;
    std::string writable_;
};

TEST_F(FileUtilsTest, SearchPathsAreTriedInOrderWithTheResourceRootLast) {
    const std::string abs = tmp_ + "abs/";
    put(res_ + "a/both.txt", "a");
    put(res_ + "b/both.txt", "b");
    put(res_ + "b/shadowsRoot.txt", "b");
    put(res_ + "shadowsRoot.txt", "root");
    put(res_ + "rootOnly.txt", "root");
    put(abs + "both.txt", "abs");
    put(res_ + "b/sub/deep.txt", "deep");

    // The three accepted forms: relative without a slash, relative with one, and absolute. The
    // getter returns them resolved against the resource root with a trailing slash; the root
    // itself is searched last but is not listed.
    files()->setSearchPaths({"a", "b/", abs});
    EXPECT_EQ(files()->getSearchPaths(), (std::vector<std::string>{res_ + "a/", res_ + "b/", abs}));

    EXPECT_EQ(files()->fullPathForFilename("both.txt"), res_ + "a/both.txt");
    EXPECT_EQ(files()->fullPathForFilename("shadowsRoot.txt"), res_ + "b/shadowsRoot.txt");
    EXPECT_EQ(files()->fullPathForFilename("rootOnly.txt"), res_ + "rootOnly.txt");
    EXPECT_EQ(files()->fullPathForFilename("sub/deep.txt"), res_ + "b/sub/deep.txt");
    // An absolute name is taken as it is. Searching would have given the copy in a/ instead.
    EXPECT_EQ(files()->fullPathForFilename(abs + "both.txt"), abs + "both.txt");

    // New paths take effect at once, though the old answers were cached.
    files()->addSearchPath(abs, true);
    EXPECT_EQ(files()->getSearchPaths().front(), abs);
    // The path was already in the list, so adding it to the front moves it rather than listing it
    // twice, and the size stays at 3.
    EXPECT_EQ(files()->getSearchPaths().size(), 3u);
    EXPECT_EQ(files()->fullPathForFilename("both.txt"), abs + "both.txt");
    files()->setSearchPaths({"b", "a"});
    // setSearchPaths replaces the whole list: abs is gone and b/ now comes before a/.
    EXPECT_EQ(files()->fullPathForFilename("both.txt"), res_ + "b/both.txt");

    // Relative search paths follow the resource root when it moves.
    const std::string otherRoot = tmp_ + "other/";
    put(otherRoot + "a/both.txt", "other a");
    files()->setDefaultResourceRootPath(otherRoot);
    // The paths are kept in their given order, b then a, but resolved under the new root. Only a/
    // has the file there, so the read below gives "other a"; a stale cache entry would have given
    // "b".
    EXPECT_EQ(files()->getSearchPaths(), (std::vector<std::string>{otherRoot + "b/", otherRoot + "a/"}));
    EXPECT_EQ(files()->getStringFromFile("both.txt"), "other a");
}

TEST_F(FileUtilsTest, CachedLookupsArePurgedWhenAFileAppearsEarlierInThePaths) {
    put(res_ + "late/f.png", "packaged");
    files()->setSearchPaths({writable_ + "Download/", "late"});
    // This lookup also fills the cache with the packaged path, which the next steps depend on.
    ASSERT_EQ(files()->fullPathForFilename("f.png"), res_ + "late/f.png");

    // A copy appearing behind the engine's back is not seen until the cache is purged...
    put(writable_ + "Download/f.png", "downloaded");
    EXPECT_EQ(files()->fullPathForFilename("f.png"), res_ + "late/f.png");
    files()->purgeCachedEntries();
    EXPECT_EQ(files()->fullPathForFilename("f.png"), writable_ + "Download/f.png");

    // ...while writing, renaming and removing through the engine purge it themselves.
    ASSERT_TRUE(files()->removeFile(writable_ + "Download/f.png"));
    // Without the purge the cache would still name the file just deleted. The lookup has to run
    // again and fall through to the packaged copy.
    EXPECT_EQ(files()->fullPathForFilename("f.png"), res_ + "late/f.png");
    ASSERT_TRUE(files()->writeStringToFile("new", writable_ + "Download/f.png"));
    EXPECT_EQ(files()->getStringFromFile("f.png"), "new");
    ASSERT_TRUE(files()->renameFile(writable_ + "Download/f.png", writable_ + "Download/g.png"));
    EXPECT_EQ(files()->fullPathForFilename("f.png"), res_ + "late/f.png");
}

TEST_F(FileUtilsTest, AMissReturnsEmptyAndLogsOneLine) {
    files()->setSearchPaths({"a", "b"});
    LogCapture capture;
    EXPECT_EQ(files()->fullPathForFilename("nowhere.png"), "");
    EXPECT_EQ(files()->fullPathForFilename(tmp_ + "nowhere.png"), "");
    EXPECT_EQ(capture.messages(),
              (std::vector<std::string>{
                  "fullPathForFilename: No file found at nowhere.png. Possible missing file.",
                  "fullPathForFilename: No file found at " + tmp_ + "nowhere.png. Possible missing file."}));

    // Existence tests are questions, not faults: they stay quiet.
    capture.clear();
    EXPECT_FALSE(files()->isFileExist("nowhere.png"));
    EXPECT_EQ(files()->getFileSize("nowhere.png"), -1);
    EXPECT_TRUE(capture.records().empty());

    EXPECT_EQ(files()->getDataFromFile("nowhere.png"), "");
    // One record for a failed read: the lookup and the read must not both report the same miss.
    EXPECT_EQ(capture.records().size(), 1u);
}

TEST_F(FileUtilsTest, ExistenceOfFilesAndFoldersByRelativeAndAbsoluteName) {
    put(res_ + "GUI/Lobby/poster.png", "12345");
    fs::create_directories(res_ + "Table");
    files()->setSearchPaths({"GUI"});

    struct Case {
        std::string name;
        bool file;
        bool directory;
        long size;
    };
    // Names are joined to GUI/ and to the root, without descending further, so "poster.png" alone
    // is not found while "Lobby/poster.png" is. Folders answer only the folder question and have
    // size -1, the same value as a missing file. The empty name matches nothing, not even the root
    // folder.
    const std::vector<Case> cases = {
        {"Lobby/poster.png", true, false, 5},             // through a search path
        {"GUI/Lobby/poster.png", true, false, 5},         // through the resource root
        {res_ + "GUI/Lobby/poster.png", true, false, 5},  // absolute
        {"poster.png", false, false, -1},
        {"Lobby", false, true, -1},
        {"Table", false, true, -1},
        {res_ + "GUI/Lobby/", false, true, -1},
        {tmp_ + "missing", false, false, -1},
        {"", false, false, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(files()->isFileExist(c.name), c.file);
        EXPECT_EQ(files()->isDirectoryExist(c.name), c.directory);
        EXPECT_EQ(files()->getFileSize(c.name), c.size);
    }
}

TEST_F(FileUtilsTest, ReadsWholeBinaryFilesAlongTheSearchPaths) {
    // The explicit length of 10 is needed because the data starts with a zero byte, which would
    // otherwise end the string at once. The \r\n pair and 0xff would show any text-mode
    // conversion.
    const std::string bytes("\x00\x01\xff\r\n\x00tail", 10);
    put(res_ + "Table/t.db3", bytes);
    files()->setSearchPaths({"Table"});
    EXPECT_EQ(files()->getDataFromFile("t.db3"), bytes);
    EXPECT_EQ(files()->getDataFromFile(res_ + "Table/t.db3"), bytes);
}

TEST_F(FileUtilsTest, CreatesFoldersWithParentsAndRemovesThemWhole) {
    const std::string slot = writable_ + "Download/GUI/Slot7/";
    ASSERT_TRUE(files()->createDirectory(slot + "Spine/"));
    EXPECT_TRUE(files()->isDirectoryExist(slot + "Spine"));
    EXPECT_TRUE(files()->createDirectory(slot));  // already there
    put(slot + "Spine/a.json", "{}");
    put(slot + "b.png", "png");

    // The listing gives full paths, marks folders with a trailing slash and does not descend, so
    // Spine/a.json is absent. The comparison also fixes the order.
    EXPECT_EQ(files()->listFiles(slot), (std::vector<std::string>{slot + "Spine/", slot + "b.png"}));

    ASSERT_TRUE(files()->removeDirectory(slot));
    EXPECT_FALSE(fs::exists(slot));
    EXPECT_TRUE(fs::exists(writable_ + "Download/GUI"));
    EXPECT_FALSE(files()->removeDirectory(slot));  // nothing left to remove

    // A path that wanders but ends inside the writable folder is fine.
    ASSERT_TRUE(files()->createDirectory(writable_ + "x/y"));
    // Resolves to writable/x/y: Download/.. cancels out and the dot drops away.
    EXPECT_TRUE(files()->removeDirectory(writable_ + "Download/../x/./y"));
    EXPECT_FALSE(fs::exists(writable_ + "x/y"));
}

TEST_F(FileUtilsTest, RemovingAFolderOutsideTheWritableFolderIsRefused) {
    const std::string elsewhere = tmp_ + "elsewhere/";
    put(elsewhere + "keep.txt", "keep");
    put(writable_ + "inner/keep.txt", "keep");
    fs::create_directory_symlink(elsewhere, writable_ + "escape");
    // A sibling whose name merely starts like the writable folder.
    put(tmp_ + "writable2/keep.txt", "keep");

    // The first three entries are the writable folder itself in different spellings. The others
    // lead outside it: by "..", through a symbolic link with and without a trailing slash, by
    // absolute path, and to the sibling that a bare string prefix test would accept, since
    // "writable2" begins with "writable".
    const std::vector<std::string> refused = {
        writable_,
        writable_ + ".",
        writable_ + "inner/..",
        writable_ + "../elsewhere",
        writable_ + "escape",
        writable_ + "escape/",
        elsewhere,
        tmp_ + "writable2",
    };
    for (const std::string& path : refused) {
        SCOPED_TRACE(path);
        // Created anew for each path, so the count of one record applies to that refusal alone.
        LogCapture capture;
        EXPECT_FALSE(files()->removeDirectory(path));
        EXPECT_EQ(capture.records().size(), 1u);
        EXPECT_TRUE(capture.containsSubstring("refused"));
    }
    EXPECT_TRUE(fs::exists(elsewhere + "keep.txt"));
    EXPECT_TRUE(fs::exists(writable_ + "inner/keep.txt"));
    EXPECT_TRUE(fs::exists(tmp_ + "writable2/keep.txt"));

    // Removing a folder that holds the link removes the link, not what it points to.
    fs::create_directory_symlink(elsewhere, writable_ + "inner/link");
    EXPECT_TRUE(files()->removeDirectory(writable_ + "inner"));
    EXPECT_TRUE(fs::exists(elsewhere + "keep.txt"));
}

TEST_F(FileUtilsTest, AnInterruptedWriteLeavesTheOldFileWhole) {
    const std::string path = writable_ + "AccountInfo.txt";
    ASSERT_TRUE(files()->writeStringToFile("old contents, long enough to show a torn write", path));

    std::optional<std::string> seenTemp;
    // The hook runs after the temporary file is written and before it replaces the target.
    // Returning false makes the write fail at that point, which stands in for an interruption.
    FileUtils::setWriteFaultHookForTesting([&](const std::string& temp) {
        seenTemp = temp;
        // The new data is complete in the same folder before anything replaces the target.
        EXPECT_EQ(fs::path(temp).parent_path(), fs::path(path).parent_path());
        EXPECT_EQ(contentOf(temp), "new");
        EXPECT_EQ(contentOf(path), "old contents, long enough to show a torn write");
        return false;
    });
    EXPECT_FALSE(files()->writeStringToFile("new", path));
    // Shows that the hook really ran. Otherwise the expectations inside it would be skipped
    // without notice.
    ASSERT_TRUE(seenTemp.has_value());
    EXPECT_EQ(contentOf(path), "old contents, long enough to show a torn write");
    // With the target as the only entry, the temporary file must have been removed after the
    // failure.
    EXPECT_EQ(files()->listFiles(writable_), (std::vector<std::string>{path}));

    // The hook is set through a static function and captures locals of this test by reference, so
    // it has to be cleared before they go out of scope.
    FileUtils::setWriteFaultHookForTesting(nullptr);
    ASSERT_TRUE(files()->writeStringToFile("new", path));
    EXPECT_EQ(contentOf(path), "new");
    EXPECT_EQ(files()->listFiles(writable_), (std::vector<std::string>{path}));
}

TEST_F(FileUtilsTest, AFailedWriteReportsAndLeavesNothingBehind) {
    fs::create_directories(writable_ + "busy/child");
    struct Case {
        const char* why;
        std::string path;
    };
    const std::vector<Case> cases = {
        {"target is a folder", writable_ + "busy"},
        {"folder missing", writable_ + "missing/f.txt"},
        {"no file name", writable_ + "busy/"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_FALSE(files()->writeStringToFile("data", c.path));
    }
    // Both folders are listed because a leftover temporary file could lie beside the target or
    // inside the folder named as the target.
    EXPECT_EQ(files()->listFiles(writable_ + "busy"), (std::vector<std::string>{writable_ + "busy/child/"}));
    EXPECT_EQ(files()->listFiles(writable_), (std::vector<std::string>{writable_ + "busy/"}));
}

TEST_F(FileUtilsTest, WritesReplaceWholeAndKeepTheFileMode) {
    const std::string path = writable_ + "seed.manifest";
    ASSERT_TRUE(files()->writeStringToFile("a much longer first version", path));
    ::chmod(path.c_str(), 0640);
    // The second text is shorter on purpose: overwriting in place without truncating would leave
    // the tail of the first.
    ASSERT_TRUE(files()->writeStringToFile("short", path));
    EXPECT_EQ(contentOf(path), "short");
    struct stat st;
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    // A file replaced by a new one would normally take the new one's mode, so 0640 has to be
    // carried over. The mask drops the file type bits that st_mode also holds.
    EXPECT_EQ(st.st_mode & 0777, 0640u);
}

TEST_F(FileUtilsTest, RemoveAndRenameFiles) {
    const std::string a = writable_ + "a.txt";
    put(a, "a");
    EXPECT_FALSE(files()->removeFile(writable_));  // folders are not files
    ASSERT_TRUE(files()->renameFile(a, writable_ + "b.txt"));
    EXPECT_FALSE(fs::exists(a));
    EXPECT_EQ(contentOf(writable_ + "b.txt"), "a");
    EXPECT_TRUE(files()->removeFile(writable_ + "b.txt"));
    // The second removal fails because the file is already gone, and the rename below fails
    // because its source was moved away earlier.
    EXPECT_FALSE(files()->removeFile(writable_ + "b.txt"));
    EXPECT_FALSE(files()->renameFile(a, writable_ + "c.txt"));
}

// Restores an environment variable when the test ends.
class ScopedEnv {
public:
    // A null value unsets the variable for the scope. The name is kept as a pointer, so it must
    // outlive this object; the string literals used here do.
    ScopedEnv(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) {
            // Copied at once, because the pointer from getenv may stop being valid when the
            // variable is changed below.
            old_ = std::string(old);
        }
        if (value) {
            ::setenv(name, value, 1);
        } else {
            ::unsetenv(name);
        }
    }
    ~ScopedEnv() {
        if (old_) {
            ::setenv(name_, old_->c_str(), 1);
        } else {
            ::unsetenv(name_);
        }
    }

private:
    const char* name_;
    // Empty when the variable was not set at all, which is different from set to an empty string;
    // the destructor then unsets it.
    std::optional<std::string> old_;
};

TEST_F(FileUtilsTest, WritablePathDefaultsToTheUsersDataFolderAndResetsWithTheInstance) {
    EXPECT_EQ(files()->getWritablePath(), writable_);
    files()->setWritablePath(tmp_ + "w");
    // The setter adds the missing trailing slash.
    EXPECT_EQ(files()->getWritablePath(), tmp_ + "w/");

    const std::string home = tmp_ + "home";
    ScopedEnv homeEnv("HOME", home.c_str());
    {
        ScopedEnv xdg("XDG_DATA_HOME", (tmp_ + "xdg").c_str());
        // Drops the writable path set above, so the new instance has to use its default.
        FileUtils::destroyInstance();
        EXPECT_EQ(files()->getWritablePath(), tmp_ + "xdg/casino/");
        EXPECT_TRUE(fs::is_directory(tmp_ + "xdg/casino/"));
        EXPECT_EQ(files()->getDefaultResourceRootPath(), "");
        EXPECT_TRUE(files()->getSearchPaths().empty());
    }
    // The instance is not destroyed between these cases, though it has already answered with the
    // xdg folder, so the default must be worked out from the environment on each call. An unset or
    // relative XDG_DATA_HOME falls back to HOME. The cast gives both list elements one type,
    // without which the loop would not compile.
    for (const char* xdg : {static_cast<const char*>(nullptr), "relative/ignored"}) {
        ScopedEnv xdgEnv("XDG_DATA_HOME", xdg);
        EXPECT_EQ(files()->getWritablePath(), home + "/.local/share/casino/");
    }
    EXPECT_TRUE(fs::is_directory(home + "/.local/share/casino/"));
}

}  // namespace
