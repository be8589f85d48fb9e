/*
 * Checks how the player keeps settings, login tokens and activity switches on disk, and how the
 * Facebook login acts on them. Ordinary settings are text entries in the account file, while the
 * GuestAuth and FacebookAuth tokens go to SecureStorage and are moved there from an older account
 * file when the player starts. Tests therefore write files first, start or restart the player, and
 * then look at both its fields and the files. Calls into the rest of the game are recorded by
 * links_, whose list is cleared wherever only the next step matters. The token store is also
 * tested on its own with damaged, unwritable and oddly filled files.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "core/audio/audio_manager.h"
#include "core/player/player.h"
#include "core/player/secure_storage.h"
#include "engine/audio/simple_audio_engine.h"
#include "engine/base/log.h"
#include "engine/platform/file_utils.h"
#include "tests/core/player/player_test_support.h"

namespace fs = std::filesystem;
using engine::FileUtils;
using engine::testing::fixturesDir;

namespace {

class PlayerSettingsTest : public PlayerTestBase {
protected:
    // The settings file as text values.
    static std::map<std::string, std::string> stored() {
        std::map<std::string, std::string> out;
        for (const auto& [key, value] :
             FileUtils::getInstance()->getValueMapFromFile(Player::getAccountFilePath())) {
            out[key] = value.asString();
        }
        return out;
    }
    // Replaces the whole file, so entries that are not passed in are gone afterwards. An empty map
    // gives a file without entries, a state that reads treat specially.
    static void writeSettings(const std::map<std::string, std::string>& entries) {
        engine::ValueMap map;
        for (const auto& [key, value] : entries) {
            map[key] = engine::Value(value);
        }
        ASSERT_TRUE(FileUtils::getInstance()->writeToFile(map, Player::getAccountFilePath()));
    }
    // Overwrites the file that a running player may already have created; a plain copy would fail
    // on it.
    void copySettingsFixture(const char* name) {
        fs::copy_file(fixturesDir() + "settings/" + name, Player::getAccountFilePath(),
                      fs::copy_options::overwrite_existing);
    }
    // Binary mode keeps the "\r\n" of the line end case as written. Each call replaces the former
    // text.
    void writeSwitches(const std::string& text) {
        fs::create_directories(writableDir() + "Download");
        std::ofstream(writableDir() + "Download/switch.ini", std::ios::binary) << text;
    }
    static std::string protectedFile() { return FileSecureStorage::path(); }
    static std::string readFile(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
};

using Entries = std::map<std::string, std::string>;

// Counts lines and not occurrences, so a line holding the part twice counts once.
std::size_t linesWith(const engine::LogCapture& log, const std::string& part) {
    std::size_t count = 0;
    for (const std::string& line : log.messages()) {
        count += line.find(part) != std::string::npos ? 1 : 0;
    }
    return count;
}

// A storage that refuses every write, as a full or locked keystore would.
class RefusingStorage : public SecureStorage {
public:
    // Since every read is empty too, a caller cannot mistake a refused write for a stored one by
    // reading it back.
    std::string get(const std::string&) override { return std::string(); }
    bool put(const std::string&, const std::string&) override { return false; }
    bool remove(const std::string&) override { return false; }
};

TEST_F(PlayerSettingsTest, TheSettingsFileIsCreatedOnceAndExcludedFromBackup) {
    // The first access creates the player, and starting it is what makes the empty file and the
    // one backup exclusion call.
    player();
    EXPECT_TRUE(FileUtils::getInstance()->isFileExist(Player::getAccountFilePath()));
    EXPECT_TRUE(stored().empty());
    EXPECT_EQ(links_.calls, (std::vector<std::string>{"exclude " + Player::getAccountFilePath()}));
    restartPlayer();
    EXPECT_EQ(links_.calls.size(), 1u) << "an existing file is left alone";
}

TEST_F(PlayerSettingsTest, FirstRunSavesTheDeviceLanguageAndTheBonusGameStop) {
    struct Case {
        const char* device;
        int language;
    };
    const Case cases[] = {{"zh_TW", 1}, {"zh_CN", 1}, {"en_US", 0}, {"fr_FR", 0}};
    for (const Case& c : cases) {
        // The player goes before its file, so that the next player() call starts with no file at
        // all and creates an empty one.
        Player::destroyInstance();
        fs::remove(Player::getAccountFilePath());
        engine::Application::setLanguageOverride(c.device);
        engine::LogCapture log;

        player()->initSetting();
        EXPECT_EQ(player()->_language, c.language) << c.device;
        EXPECT_EQ(log.contains("the current language not chinese"), c.language == 0) << c.device;
        // Only the first presence check on the empty file writes its key.
        EXPECT_EQ(stored(), (Entries{{"BGMusic", ""},
                                     {"Language", std::to_string(c.language)},
                                     {"StopWinBonusGame", "true"}}))
            << c.device;
        // The bonus game stop is the one spin stop that starts switched on, and it is saved at
        // once; the others stay at their defaults without being written.
        EXPECT_TRUE(player()->_stopWinBonusGame);
        EXPECT_FALSE(player()->_stopSuddenly);
        EXPECT_EQ(player()->_winTimes, 0);
        EXPECT_TRUE(player()->_notifications);
    }
    // Music is on although the file now holds an empty BGMusic: that entry comes from the presence
    // check, which still answers that the key is absent.
    EXPECT_TRUE(AudioManager::getInstance()->isBGMusicOn());
    EXPECT_TRUE(links_.jackpotAlert);
}

TEST_F(PlayerSettingsTest, StoredSettingsApplyAtStart) {
    // Almost every value here is the opposite of its default, so a setting that was not read would
    // show. "TRUE" and "abc" are the malformed ones and must fall back to false and 0. Keys are
    // matched as text, so spellings such as JackpotAlerm have to stay.
    writeSettings({{"BGMusic", "false"},
                   {"EffectMusic", "false"},
                   {"JackpotAlerm", "false"},
                   {"Notifications", "false"},
                   {"Language", "1"},
                   {"StopSuddenly", "TRUE"},
                   {"StopWinTimes", "true"},
                   {"StopWinBonusGame", "false"},
                   {"WinTimes", "abc"}});
    engine::Application::setLanguageOverride("en_US");
    player()->initSetting();

    EXPECT_FALSE(AudioManager::getInstance()->isBGMusicOn());
    EXPECT_FALSE(AudioManager::getInstance()->isEffectOn());
    EXPECT_EQ(engine::SimpleAudioEngine::getInstance()->getMusicVolume(), 0.0f);
    EXPECT_EQ(engine::SimpleAudioEngine::getInstance()->getEffectsVolume(), 0.0f);
    EXPECT_FALSE(links_.jackpotAlert);
    EXPECT_FALSE(player()->_notifications);
    EXPECT_EQ(player()->_language, 1) << "a stored language wins over the device's";
    EXPECT_FALSE(player()->_stopSuddenly) << "only exactly \"true\" is true";
    EXPECT_TRUE(player()->_stopWinTimes);
    EXPECT_FALSE(player()->_stopWinBonusGame);
    EXPECT_EQ(player()->_winTimes, 0) << "not a number";
}

TEST_F(PlayerSettingsTest, AStoredLanguageOutsideTheTwoKnownOnesIsReplaced) {
    // One value above and one below the valid 0 and 1. The device language is Chinese, so the
    // replacement is 1, and it must reach the file as well as the field.
    for (const char* bad : {"7", "-1"}) {
        writeSettings({{"Language", bad}});
        engine::Application::setLanguageOverride("zh_TW");
        restartPlayer()->initSetting();
        EXPECT_EQ(player()->_language, 1) << bad;
        EXPECT_EQ(stored()["Language"], "1") << bad;
    }
}

// A file with no entries at all behaves differently from one that merely lacks the key. In the
// first, any read or presence check writes the key with empty text, and an int reads as -1; in the
// second, nothing is written and an int reads as 0.
TEST_F(PlayerSettingsTest, ReadsOfAFileWithoutEntriesAddTheKey) {
    struct Case {
        const char* name;
        std::function<void(Player*)> read;
    };
    const Case cases[] = {
        {"int",
         [](Player* p) {
             int v = 5;
             p->loadAccountData("WinTimes", v);
             EXPECT_EQ(v, -1);
         }},
        {"text",
         [](Player* p) {
             std::string v = "x";
             p->loadAccountData("WinTimes", v);
             EXPECT_EQ(v, "");
         }},
        {"bool",
         [](Player* p) {
             bool v = true;
             p->loadAccountData("WinTimes", v);
             EXPECT_FALSE(v);
         }},
        {"presence", [](Player* p) { EXPECT_FALSE(p->checkHasData("WinTimes")); }},
    };
    for (const Case& c : cases) {
        // The file is emptied for each case because the read before has just added WinTimes, and
        // with one entry present the key would no longer be added. The player is not restarted, so
        // reads have to follow the file and not a copy in memory.
        writeSettings({});
        c.read(player());
        EXPECT_EQ(stored(), (Entries{{"WinTimes", ""}})) << c.name;
    }

    // With an entry present, absent keys read as defaults and nothing is written.
    writeSettings({{"Other", "1"}});
    // The starting values differ from the defaults, which proves that a read of an absent key
    // overwrites its argument.
    int number = 5;
    std::string text = "x";
    bool flag = true;
    player()->loadAccountData("WinTimes", number);
    player()->loadAccountData("WinTimes", text);
    player()->loadAccountData("WinTimes", flag);
    EXPECT_EQ(number, 0);
    EXPECT_EQ(text, "");
    EXPECT_FALSE(flag);
    EXPECT_FALSE(player()->checkHasData("WinTimes"));
    EXPECT_EQ(stored(), (Entries{{"Other", "1"}}));
}

TEST_F(PlayerSettingsTest, SavesWriteTextAndSurviveARestart) {
    Player* p = player();
    p->saveAccountData("StopSuddenly", true);
    p->saveAccountData("FacekbookLogin", false);
    p->saveAccountData("FirstBuyPopBannerTime", 1717000000);
    // The angle brackets and the ampersand have a meaning in markup and must come back unchanged.
    p->saveAccountData("Name", "a <b> & c");
    EXPECT_EQ(stored(), (Entries{{"StopSuddenly", "true"},
                                 {"FacekbookLogin", "false"},
                                 {"FirstBuyPopBannerTime", "1717000000"},
                                 {"Name", "a <b> & c"}}));
    int time = 0;
    // The restart drops whatever the old player held in memory, so the number can only come from
    // the file.
    restartPlayer()->loadAccountData("FirstBuyPopBannerTime", time);
    EXPECT_EQ(time, 1717000000);

    player()->removeData("Name");
    EXPECT_FALSE(player()->checkHasData("Name"));
    EXPECT_TRUE(player()->checkHasData("StopSuddenly"));

    // The arguments are the sudden stop, the stop on win times, the stop on a bonus game and the
    // number of wins, as the four fields below show after a restart.
    player()->setAutoSpinSetting(true, true, false, 25);
    EXPECT_EQ(stored()["WinTimes"], "25");
    restartPlayer()->initSetting();
    EXPECT_TRUE(player()->_stopSuddenly);
    EXPECT_TRUE(player()->_stopWinTimes);
    EXPECT_FALSE(player()->_stopWinBonusGame);
    EXPECT_EQ(player()->_winTimes, 25);
}

TEST_F(PlayerSettingsTest, ADamagedOrUnwritableFileLeavesTheDefaults) {
    // The player is started before the damaged file is copied in, so the damage meets later reads
    // and writes and not the start.
    player();
    copySettingsFixture("AccountInfo_truncated.txt");
    EXPECT_FALSE(player()->checkHasData("BGMusic")) << "a damaged file reads as empty";
    player()->saveAccountData("EffectMusic", true);
    EXPECT_EQ(stored()["EffectMusic"], "true") << "and the game goes on writing it";

    // A write that fails half-way leaves the old file whole.
    FileUtils::setWriteFaultHookForTesting([](const std::string&) { return false; });
    player()->saveAccountData("EffectMusic", false);
    // The hook is shared by all users of FileUtils, so it is taken out again before anything else
    // has to be written.
    FileUtils::setWriteFaultHookForTesting(nullptr);
    // Starts as false, so a true afterwards must have come from the file.
    bool on = false;
    player()->loadAccountData("EffectMusic", on);
    EXPECT_TRUE(on);
}

TEST_F(PlayerSettingsTest, TokensLiveInProtectedStorageOnly) {
    // Capturing starts before the first save, so the check at the end covers every step. Both
    // tokens contain the word "secret" for that search.
    engine::LogCapture log;
    Player* p = player();
    p->saveAccountData("GuestAuth", "guest-secret");
    p->saveAccountData("FacebookAuth", "fb-secret");
    p->saveAccountData("BGMusic", true);

    EXPECT_EQ(stored(), (Entries{{"BGMusic", "true"}}));
    struct stat st {};
    // Only the owner may read and write the token file.
    ASSERT_EQ(::stat(protectedFile().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    struct Case {
        int loginType;
        const char* auth;
    };
    // Types 0 and 1 both use the guest token, 2 uses the Facebook token, and 3 has no token and
    // gives empty text.
    for (const Case& c :
         {Case{0, "guest-secret"}, Case{1, "guest-secret"}, Case{2, "fb-secret"}, Case{3, ""}}) {
        p->_loginType = c.loginType;
        EXPECT_EQ(p->getAuth(), c.auth) << "login type " << c.loginType;
    }
    // The key is not in the settings file, so the presence check has to ask the protected storage
    // for token keys.
    EXPECT_TRUE(p->checkHasData("FacebookAuth"));

    p->removeData("FacebookAuth");
    EXPECT_FALSE(p->checkHasData("FacebookAuth"));
    restartPlayer()->_loginType = 2;
    EXPECT_EQ(player()->getAuth(), "") << "still gone after a restart";
    player()->_loginType = 1;
    EXPECT_EQ(player()->getAuth(), "guest-secret");

    for (const std::string& line : log.messages()) {
        EXPECT_EQ(line.find("secret"), std::string::npos) << line;
    }
}

TEST_F(PlayerSettingsTest, TokensOfAnOldSettingsFileMoveOnce) {
    // The old file must be in place before the first player() call, because the tokens are moved
    // during the start.
    copySettingsFixture("AccountInfo_with_tokens.txt");
    engine::LogCapture log;
    Player* p = player();

    // Only the two tokens leave the file; the other entries stay as they were.
    EXPECT_EQ(stored(), (Entries{{"BGMusic", "false"}, {"FacekbookLogin", "true"}, {"Language", "1"}}));
    p->_loginType = 1;
    EXPECT_EQ(p->getAuth(), "guest-token-from-an-old-version");
    p->_loginType = 2;
    EXPECT_EQ(p->getAuth(), "fb-token-from-an-old-version");

    // A token that turns up in the file later does not replace the one already moved.
    writeSettings({{"GuestAuth", "stale"}, {"BGMusic", "true"}});
    // The restart runs the move again. It takes the stale token out of the file but keeps the
    // stored one, so an old file put back later cannot undo a newer login.
    restartPlayer()->_loginType = 1;
    EXPECT_EQ(player()->getAuth(), "guest-token-from-an-old-version");
    EXPECT_EQ(stored(), (Entries{{"BGMusic", "true"}}));

    for (const std::string& line : log.messages()) {
        EXPECT_EQ(line.find("token-from"), std::string::npos) << line;
    }
}

TEST_F(PlayerSettingsTest, ATokenStaysInTheFileWhileProtectedStorageRefusesIt) {
    writeSettings({{"GuestAuth", "keep-me"}});
    // Installed before the player starts, so that the move itself meets the refusal. Deleting the
    // entry from the file before the storage accepted it would lose the guest's only token.
    SecureStorage::setInstance(new RefusingStorage());
    player();
    EXPECT_EQ(stored()["GuestAuth"], "keep-me");

    // Null brings the normal storage back, and the next start completes the move: the token can be
    // read and its entry is gone from the file.
    SecureStorage::setInstance(nullptr);
    restartPlayer()->_loginType = 1;
    EXPECT_EQ(player()->getAuth(), "keep-me");
    EXPECT_EQ(stored().count("GuestAuth"), 0u);
}

TEST_F(PlayerSettingsTest, TheFileStorageKeepsAnyTextAndNarrowsAWideFile) {
    { std::ofstream(protectedFile()) << "GuestAuth=old\nbroken line\n%ZZ=x\n"; }
    ::chmod(protectedFile().c_str(), 0644);
    // The file written above has no end line, yet it is read. It starts with mode 0644 so that the
    // narrowing by the next write can be seen.
    FileSecureStorage storage;
    EXPECT_EQ(storage.get("GuestAuth"), "old") << "damaged lines are dropped, the rest is read";

    // Each special character could break a store of key=value lines: the equals sign, the line
    // break, the percent sign, the tab and a byte outside ASCII. The space after \xff also ends
    // the escape; an "e" right behind it would be read as a further hex digit.
    const std::string odd = "a=b\nc%d\t\xff end";
    ASSERT_TRUE(storage.put("FacebookAuth", odd));
    EXPECT_EQ(storage.get("FacebookAuth"), odd);
    // A write saves the whole store again, so the other entry has to survive it.
    EXPECT_EQ(storage.get("GuestAuth"), "old");
    struct stat st {};
    ASSERT_EQ(::stat(protectedFile().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    EXPECT_TRUE(storage.remove("GuestAuth"));
    EXPECT_EQ(storage.get("GuestAuth"), "");
    // The raw file is searched because a removed token must be gone from the disk as well, not
    // just hidden from get().
    EXPECT_EQ(readFile(protectedFile()).find("old"), std::string::npos);
}

// A store cut short by a crash or a full disk, or damaged inside, reads as empty (the player starts
// as a new guest) with one log line, never as a wrong token.
TEST_F(PlayerSettingsTest, ADamagedTokenStoreReadsAsEmpty) {
    {
        FileSecureStorage storage;
        ASSERT_TRUE(storage.put("GuestAuth", "guest-token-0123456789"));
    }
    // A complete store serves as the pattern from which the damaged ones are cut.
    const std::string whole = readFile(protectedFile());
    const std::size_t token = whole.find("guest-token");
    ASSERT_NE(token, std::string::npos);
    std::string flipped = whole;
    // Turns "guest" into "gueXt": length and layout stay intact, so the damage can be noticed only
    // by checking the content.
    flipped[token + 3] = 'X';
    struct Case {
        const char* name;
        std::string text;
    };
    // The last case has no end line, like the older file in the test before, but it also lacks the
    // final line break, and that marks it as cut. Reading it as is would return "guest-tok" as a
    // token.
    const Case cases[] = {
        {"cut inside the token", whole.substr(0, token + 8)},
        {"cut before the end line", whole.substr(0, whole.find("#end"))},
        {"cut inside the end line", whole.substr(0, whole.size() - 3)},
        {"a byte changed", flipped},
        {"an older file cut inside its last line", "GuestAuth=guest-tok"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        { std::ofstream(protectedFile(), std::ios::binary | std::ios::trunc) << c.text; }
        engine::LogCapture log;
        FileSecureStorage storage;
        EXPECT_EQ(storage.get("GuestAuth"), "");
        // The second read must not log again, which is why one line is expected below: the damage
        // is reported once per storage object.
        EXPECT_EQ(storage.get("GuestAuth"), "");
        EXPECT_EQ(linesWith(log, "damaged"), 1u);
        ASSERT_TRUE(storage.put("GuestAuth", "fresh"));
        // A new object has nothing in memory, so "fresh" must come from the repaired file.
        EXPECT_EQ(FileSecureStorage().get("GuestAuth"), "fresh") << "a new write makes it whole";
    }
}

// A store that cannot be written keeps the change for the run, so that the guest made in this run
// logs in with it; a later start tries the file again.
TEST_F(PlayerSettingsTest, ATokenStoreThatCannotBeWrittenKeepsTheValueForTheRun) {
    fs::create_directories(protectedFile());  // its name taken by a folder: no write can succeed
    engine::LogCapture log;
    {
        FileSecureStorage storage;
        // False tells the caller that nothing reached the disk, while get() still returns the new
        // value from memory.
        EXPECT_FALSE(storage.put("GuestAuth", "made-this-run"));
        EXPECT_EQ(storage.get("GuestAuth"), "made-this-run");
        EXPECT_FALSE(storage.remove("GuestAuth"));
        EXPECT_EQ(storage.get("GuestAuth"), "");
        EXPECT_FALSE(storage.put("GuestAuth", "again"));
        // One line for each of the three failed changes: put, remove and put.
        EXPECT_EQ(linesWith(log, "kept for this run"), 3u);

        // With the folder gone, the write of FacebookAuth also carries the pending GuestAuth value
        // "again", as the next object confirms.
        fs::remove_all(protectedFile());
        ASSERT_TRUE(storage.put("FacebookAuth", "fb")) << "once writable, everything goes to the file";
    }
    FileSecureStorage next;
    EXPECT_EQ(next.get("GuestAuth"), "again");
    EXPECT_EQ(next.get("FacebookAuth"), "fb");
    for (const std::string& line : log.messages()) {
        EXPECT_EQ(line.find("made-this-run"), std::string::npos) << line;
    }
}

TEST_F(PlayerSettingsTest, ActivitySwitchesMatchTheWholeName) {
    struct Case {
        const char* name;
        const char* text;
        bool on;
    };
    // The switch behind this long line is valid by itself, so it stays off only because reading
    // stops there. The joined text needs a named variable: Case keeps a bare pointer, which would
    // dangle if it came from a temporary string.
    const std::string longLine(120, 'x');
    const std::string afterLongLine = longLine + "\nFalling_gift 1\n";
    // The name must match up to the space, and the switch is on if the text behind the space
    // contains a 1. So "10" counts as on, while "Falling_gift1" has no space and is off.
    const Case cases[] = {
        {"on", "Falling_gift 1", true},
        {"off", "Falling_gift 0", false},
        {"no space", "Falling_gift", false},
        {"no space but a 1", "Falling_gift1", false},
        {"10 contains a 1", "Falling_gift 10", true},
        {"windows line ends", "Falling_gift 1\r\nOther 0\r\n", true},
        {"another line leaves it", "Falling_gift 1\nSomething_else 0\n", true},
        {"the later line wins", "Falling_gift 1\nFalling_gift 0\n", false},
        {"longer name", "Falling_gift_v2 1", false},
        {"name inside another", "Big_Falling_gift 1", false},
        {"a long line ends the reading", afterLongLine.c_str(), false},
        {"empty file", "", false},
    };
    for (const Case& c : cases) {
        writeSwitches(c.text);
        player()->LoadActSwitch();
        EXPECT_EQ(player()->isActOpen("Falling_gift"), c.on) << c.name;
    }
    EXPECT_FALSE(player()->isActOpen("Other"));

    fs::remove(writableDir() + "Download/switch.ini");
    // Switched on first, so that the off at the end shows that loading without a file clears the
    // earlier state.
    writeSwitches("Falling_gift 1");
    player()->LoadActSwitch();
    fs::remove(writableDir() + "Download/switch.ini");
    player()->LoadActSwitch();
    EXPECT_FALSE(player()->isActOpen("Falling_gift")) << "a missing file leaves every switch off";
}

TEST_F(PlayerSettingsTest, FacebookLoginOfAGuestConnectsOnlyWithTheTopBarOpen) {
    Player* p = player();
    p->saveAccountData("GuestAuth", "g1");
    // Starting the player already recorded the backup exclusion, which would otherwise count as a
    // call of the login.
    links_.calls.clear();

    p->facebookLoginOnSuccess();
    EXPECT_TRUE(links_.calls.empty()) << "no connection was started";

    // The pending flag marks a connection the guest asked for. It is used up by one login, even
    // when, as here, the top bar is closed and only window 21 gets closed.
    p->_fbConnectPending = true;
    p->facebookLoginOnSuccess();
    EXPECT_FALSE(p->_fbConnectPending);
    EXPECT_EQ(links_.calls, (std::vector<std::string>{"close 21"}));

    links_.calls.clear();
    // With UI 1 open, the same login hands over the Facebook access token together with the
    // guest's own token.
    links_.openUIs = {1};
    p->_fbConnectPending = true;
    p->facebookLoginOnSuccess();
    EXPECT_EQ(links_.calls, (std::vector<std::string>{"connect fb-access g1"}));

    links_.calls.clear();
    p->facebookLoginFail();
    EXPECT_EQ(stored()["FacekbookLogin"], "false");
    EXPECT_EQ(links_.calls, (std::vector<std::string>{"close 21"}));
    // The failure has just stored "false", so the "true" below can only come from this call.
    p->guestConnectFBBefore();
    EXPECT_EQ(stored()["FacekbookLogin"], "true");
}

TEST_F(PlayerSettingsTest, AConnectedGuestKeepsTheFacebookLoginWhateverIsOpen) {
    struct Case {
        const char* name;
        std::set<int> open;
        bool rewarded;
        std::vector<std::string> calls;
    };
    // The picture call needs UI 1 and the settings refresh needs window 507 as well. "later 31"
    // depends only on flag 401, so it also comes with the top bar closed, and closing window 21
    // comes last in every case.
    const Case cases[] = {
        {"lobby", {1}, false, {"picture", "later 31", "close 21"}},
        {"settings window open", {1, 507}, false, {"picture", "refresh settings", "later 31", "close 21"}},
        {"reward already given", {1}, true, {"picture", "close 21"}},
        {"top bar closed", {}, false, {"later 31", "close 21"}},
    };
    for (const Case& c : cases) {
        Player* p = restartPlayer();
        // The token store and the settings file outlive the restart. Without this reset, the
        // results of the case before would satisfy the checks below.
        p->removeData("FacebookAuth");
        p->saveAccountData("FacekbookLogin", false);
        p->_loginType = 1;
        p->setGameFlag(401, c.rewarded);
        links_.openUIs = c.open;
        links_.calls.clear();

        p->guestConnectFBSuccess("fb-new");
        EXPECT_EQ(links_.calls, c.calls) << c.name;
        EXPECT_EQ(p->_loginType, 2) << c.name;
        EXPECT_EQ(stored()["FacekbookLogin"], "true") << c.name;
        // getAuth picks the token by login type, so this passes only if both the type and the new
        // token were set.
        EXPECT_EQ(p->getAuth(), "fb-new") << c.name;
    }
}

}  // namespace
