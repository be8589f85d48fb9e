// The player model's settings file, login tokens, start-up settings, Facebook connection steps and
// activity switches.

#include <string>

#include "core/audio/audio_manager.h"
#include "core/player/player.h"
#include "core/player/player_links.h"
#include "core/player/secure_storage.h"
#include "engine/base/log.h"
#include "engine/base/value.h"
#include "engine/platform/application.h"
#include "engine/platform/file_utils.h"

namespace {

constexpr char kAccountFileName[] = "AccountInfo.txt";
constexpr char kSwitchFile[] = "Download/switch.ini";
// Counted without the newline: a line of 99 characters is still read, one of 100 ends the reading,
// and the switches named from there on keep the state they have.
constexpr std::size_t kMaxSwitchLine = 99;

// The known activity switches: ten slots, read up to the first empty one.
const char* const kActSwitchNames[10] = {"Falling_gift"};

// UI tags the connection steps touch.
constexpr int kTopBar = 1;
constexpr int kLoadingOverlay = 21;
constexpr int kFacebookLoginBonus = 31;
constexpr int kGameSetting = 507;
// An index into the game flags. The counter of the same number, which isLobbyMegaBonus reads, is a
// separate value.
constexpr unsigned kFacebookRewardFlag = 401;

// The save, load and remove calls test this before they touch the file, so these two keys go to
// SecureStorage instead.
bool isTokenKey(const std::string& key) {
    return key == AccountKey::GuestAuth || key == AccountKey::FacebookAuth;
}

// A missing file and a file without entries both come back as an empty map, so callers treat them
// alike.
engine::ValueMap readAccountFile() {
    engine::FileUtils* files = engine::FileUtils::getInstance();
    const std::string path = Player::getAccountFilePath();
    if (!files->isFileExist(path)) {
        return engine::ValueMap();
    }
    return files->getValueMapFromFile(path);
}

// A failed write is not reported: the next read sees the old values.
void writeAccountFile(const engine::ValueMap& entries) {
    engine::FileUtils::getInstance()->writeToFile(entries, Player::getAccountFilePath());
}

// The stored text of a key, with the odd rule for a file that holds nothing: the key is added empty.
// False when the file was empty.
bool readAccountText(const std::string& key, std::string& text) {
    engine::ValueMap entries = readAccountFile();
    if (entries.empty()) {
        // Once this is written the file is no longer empty, so the same load takes the other path
        // next time: an int load of "WinTimes" gives -1 the first time and 0 the second.
        entries[key] = engine::Value(std::string());
        writeAccountFile(entries);
        text.clear();
        return false;
    }
    auto it = entries.find(key);
    // In a file that has other entries, an absent key reads as empty text and is not added.
    text = it == entries.end() ? std::string() : it->second.asString();
    return true;
}

SecureStorage* tokens() { return SecureStorage::getInstance(); }

}  // namespace

std::string Player::getAccountFilePath() {
    // Joined without a separator, so the writable path has to end with one.
    return engine::FileUtils::getInstance()->getWritablePath() + kAccountFileName;
}

void Player::createAccountFile() {
    const std::string path = getAccountFilePath();
    if (engine::FileUtils::getInstance()->isFileExist(path)) {
        return;
    }
    // The backup exclusion is asked for only after the write succeeds, so that the path names a
    // file that exists.
    if (engine::FileUtils::getInstance()->writeToFile(engine::ValueMap(), path)) {
        PlayerLinks::get()->setURLExcludeBackup(path);
    }
}

// A settings file of an earlier version may still hold the tokens: they move to protected storage
// once, and leave the file only when the storage has them.
void Player::moveTokensFromAccountFile() {
    engine::ValueMap entries = readAccountFile();
    bool changed = false;
    for (const char* key : {AccountKey::GuestAuth, AccountKey::FacebookAuth}) {
        auto it = entries.find(key);
        if (it == entries.end()) {
            continue;
        }
        const std::string token = it->second.asString();
        bool moved = true;
        // A token already in protected storage wins: the file's copy is then dropped without being
        // written over it. An empty entry has nothing to move and is dropped too.
        if (!token.empty() && tokens()->get(key).empty()) {
            moved = tokens()->put(key, token);
        }
        if (!moved) {
            engine::log("a login token stays in the settings file: protected storage refused it");
            // The entry stays in the file for a later call to try again; the other key still gets
            // its turn.
            continue;
        }
        entries.erase(it);
        changed = true;
    }
    if (changed) {
        // One write covers both keys. If it fails, the next call finds the tokens in storage and
        // only has to erase the entries again.
        writeAccountFile(entries);
    }
}

// ---- settings operations ----

void Player::saveAccountData(const std::string& key, const std::string& value) {
    if (isTokenKey(key)) {
        tokens()->put(key, value);
        return;
    }
    // The file is replaced whole, so the current entries are read first; writing only this key
    // would lose the other settings.
    engine::ValueMap entries = readAccountFile();
    entries[key] = engine::Value(value);
    writeAccountFile(entries);
}

void Player::saveAccountData(const std::string& key, bool value) {
    // The bool load accepts exactly this "true"; a stored "1" would read back as false.
    saveAccountData(key, std::string(value ? "true" : "false"));
}

void Player::saveAccountData(const std::string& key, int value) {
    saveAccountData(key, std::to_string(value));
}

void Player::loadAccountData(const std::string& key, std::string& value) {
    if (isTokenKey(key)) {
        value = tokens()->get(key);
        return;
    }
    readAccountText(key, value);
}

void Player::loadAccountData(const std::string& key, int& value) {
    std::string text;
    if (isTokenKey(key)) {
        text = tokens()->get(key);
    } else if (!readAccountText(key, text)) {
        value = -1;
        return;
    }
    value = engine::Value(text).asInt();
}

void Player::loadAccountData(const std::string& key, bool& value) {
    std::string text;
    loadAccountData(key, text);
    value = text == "true";
}

bool Player::checkHasData(const std::string& key) {
    std::string text;
    // Goes by the text and not its meaning: a stored "false" or "0" counts as data. For a token
    // key this looks in protected storage.
    loadAccountData(key, text);
    return !text.empty();
}

void Player::removeData(const std::string& key) {
    if (isTokenKey(key)) {
        tokens()->remove(key);
        return;
    }
    // The file is written even when the key was absent. Removing the last entry leaves an empty
    // file, and the next load of an ordinary key then adds that key with an empty value.
    engine::ValueMap entries = readAccountFile();
    entries.erase(key);
    writeAccountFile(entries);
}

std::string Player::getAuth() {
    std::string token;
    if (_loginType == 0 || _loginType == 1) {
        loadAccountData(AccountKey::GuestAuth, token);
    } else if (_loginType == 2) {
        loadAccountData(AccountKey::FacebookAuth, token);
    }
    return token;
}

void Player::initSetting() {
    bool on = true;
    // The check comes before the load because an absent key loads as false, which would switch the
    // music off for a player who never chose a setting. The three settings below are guarded for
    // the same reason.
    if (checkHasData(AccountKey::BGMusic)) {
        loadAccountData(AccountKey::BGMusic, on);
        AudioManager::getInstance()->setBGMusicSwitch(on);
    }
    if (checkHasData(AccountKey::EffectMusic)) {
        loadAccountData(AccountKey::EffectMusic, on);
        AudioManager::getInstance()->setEffectSwitch(on);
    }
    if (checkHasData(AccountKey::JackpotAlerm)) {
        loadAccountData(AccountKey::JackpotAlerm, on);
        PlayerLinks::get()->setJackpotAlert(on);
    }
    if (checkHasData(AccountKey::Notifications)) {
        loadAccountData(AccountKey::Notifications, _notifications);
    }

    // Starts outside both known values, so a missing entry and an unusable one such as 3 both
    // reach the fallback below.
    int language = -1;
    if (checkHasData(AccountKey::Language)) {
        loadAccountData(AccountKey::Language, language);
    }
    // Only the two known languages are usable: anything else indexes past the language tables.
    if (language != 0 && language != 1) {
        engine::Application* app = engine::Application::getInstance();
        if (app != nullptr && app->getCurrentLanguage() == engine::LanguageType::CHINESE) {
            language = 1;
        } else {
            engine::log("the current language not chinese");
            language = 0;
        }
        // Stored so that later starts keep this choice even if the device language changes.
        saveAccountData(AccountKey::Language, language);
    }
    _language = language;

    // No check is needed for these two: an absent key gives false, which is also the default of
    // the fields.
    loadAccountData(AccountKey::StopSuddenly, _stopSuddenly);
    loadAccountData(AccountKey::StopWinTimes, _stopWinTimes);
    // This setting starts as true, but an absent key would load as false, so the default is
    // written first. A stored "false" is not empty and is left alone.
    if (!checkHasData(AccountKey::StopWinBonusGame)) {
        saveAccountData(AccountKey::StopWinBonusGame, true);
    }
    loadAccountData(AccountKey::StopWinBonusGame, _stopWinBonusGame);
    loadAccountData(AccountKey::WinTimes, _winTimes);
}

void Player::setAutoSpinSetting(bool stopSuddenly, bool stopWinTimes, bool stopWinBonusGame, int winTimes) {
    // The fields take effect at once; the saves below use the keys that initSetting reads back at
    // the next start.
    _stopSuddenly = stopSuddenly;
    _stopWinTimes = stopWinTimes;
    _stopWinBonusGame = stopWinBonusGame;
    _winTimes = winTimes;
    saveAccountData(AccountKey::StopSuddenly, stopSuddenly);
    saveAccountData(AccountKey::StopWinTimes, stopWinTimes);
    saveAccountData(AccountKey::StopWinBonusGame, stopWinBonusGame);
    saveAccountData(AccountKey::WinTimes, winTimes);
}

// ---- Facebook connection ----

void Player::facebookLoginOnSuccess() {
    // A login success that no guest connection is waiting for ends here. The mark is cleared
    // before anything else, so a repeated callback does not send a second request.
    if (!_fbConnectPending) {
        return;
    }
    _fbConnectPending = false;
    PlayerLinks* links = PlayerLinks::get();
    // Without the top bar no request is sent, so the overlay has to be closed here. On the other
    // path it stays up while the request runs.
    if (!links->isUIOpen(kTopBar)) {
        links->closeUI(kLoadingOverlay);
        return;
    }
    std::string guestAuth;
    loadAccountData(AccountKey::GuestAuth, guestAuth);
    links->requestGuestConnectFacebook(links->getFacebookAccessToken(), guestAuth);
}

void Player::facebookLoginFail() {
    // Takes back the true that guestConnectFBBefore stored.
    saveAccountData(AccountKey::FacekbookLogin, false);
    PlayerLinks::get()->closeUI(kLoadingOverlay);
}

void Player::guestConnectFBBefore() { saveAccountData(AccountKey::FacekbookLogin, true); }

void Player::guestConnectFBSuccess(const std::string& auth) {
    PlayerLinks* links = PlayerLinks::get();
    if (links->isUIOpen(kTopBar)) {
        links->facebookPictureRequest();
    }
    // Stored whether or not the top bar is open: the server has bound the account already, and the
    // restart that follows must log in through Facebook.
    saveAccountData(AccountKey::FacekbookLogin, true);
    saveAccountData(AccountKey::FacebookAuth, auth);
    // From here getAuth gives the Facebook token instead of the guest one, which is why the token
    // is stored first.
    _loginType = 2;
    if (links->isUIOpen(kGameSetting)) {
        links->refreshGameSetting();
    }
    if (_loginType == 2 && !getGameFlag(kFacebookRewardFlag)) {
        links->openUILater(kFacebookLoginBonus);
    }
    links->closeUI(kLoadingOverlay);
}

// ---- activity switches ----

void Player::LoadActSwitch() {
    // Cleared before the file test, so that a reload without a file leaves every switch closed.
    _actSwitches.clear();
    engine::FileUtils* files = engine::FileUtils::getInstance();
    const std::string path = files->getWritablePath() + kSwitchFile;
    if (!files->isFileExist(path)) {
        return;
    }
    for (const char* name : kActSwitchNames) {
        // The slots without a name are null pointers, which stop the loop before a null reaches
        // the map as a key.
        if (name == nullptr || name[0] == '\0') {
            break;
        }
        // Only names entered here can be opened by the file; a known name that the file does not
        // mention stays closed.
        _actSwitches[name] = false;
    }
    const std::string text = files->getStringFromFile(path);
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) {
            // A last line without a newline runs to the end of the text; start then lies past the
            // size and the loop ends.
            end = text.size();
        }
        const std::string line = text.substr(start, end - start);
        start = end + 1;
        if (line.size() > kMaxSwitchLine) {
            break;
        }
        // The whole text before the first space names the switch, so "Falling_gift_v2" is not it.
        const std::size_t space = line.find(' ');
        // Blank lines and a name without a value are skipped, so "Falling_gift" alone changes
        // nothing.
        if (space == std::string::npos) {
            continue;
        }
        auto it = _actSwitches.find(line.substr(0, space));
        if (it != _actSwitches.end()) {
            // One '1' anywhere after the first space opens the switch: "Falling_gift 1" and
            // "Falling_gift = 10" open it, "Falling_gift 0" closes it. When a name comes twice,
            // the later line counts.
            it->second = line.find('1', space + 1) != std::string::npos;
        }
    }
}

// An unknown name reads as closed, as does any name before LoadActSwitch has run; the lookup adds
// no entry.
bool Player::isActOpen(const std::string& name) const {
    auto it = _actSwitches.find(name);
    return it != _actSwitches.end() && it->second;
}
