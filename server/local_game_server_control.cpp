// The server's control keys: what tests and play scripts tell it in this process.
#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <sstream>

#include "server/local_game_server.h"

namespace localserver {

namespace {

// Splits on whitespace, so runs of blanks count as one gap and no returned word is empty. An empty
// or blank value gives an empty list, which is why the handlers check the size before they index
// into it.
std::vector<std::string> words(const std::string& value) {
    std::istringstream in(value);
    std::vector<std::string> out;
    for (std::string word; in >> word;) {
        out.push_back(word);
    }
    return out;
}

// Accepts a whole decimal number from min to 1000000000 and leaves out untouched on failure, so a
// caller's preset default survives. With min 1, "12" gives 12, while "12x", "" and "0" are
// refused.
bool parseInt(const std::string& text, int& out, int min) {
    char* end = nullptr;
    const long number = std::strtol(text.c_str(), &end, 10);
    // An overflowing number is caught too: strtol then returns the largest or smallest long, which
    // falls outside the range. The upper limit also keeps the cast to int lossless.
    if (text.empty() || *end != '\0' || number < min || number > 1000000000L) {
        return false;
    }
    out = static_cast<int>(number);
    return true;
}

// Checks the text first and touches the server only afterwards, a pattern the other handlers
// share: an empty return means success, other text is the error to show, and a null server gives a
// syntax check with no effect.
std::string forceError(LocalGameServer* server, const std::string& value) {
    const std::vector<std::string> parts = words(value);
    int code = 1;
    // Stays 0 when TIMES is left out, which takeForcedCode treats as no limit: the code then
    // applies until it is replaced or turned off. A given TIMES must be at least 1, so 0 cannot be
    // typed.
    int times = 0;
    const bool off = parts.size() == 2 && parts[1] == "off";
    // The size tests come first because the later terms index parts[1] and parts[2]. "PATH off 3"
    // fails here as well: off needs exactly two words, so "off" is then parsed as a number.
    if (parts.size() < 2 || parts.size() > 3 || (!off && !parseInt(parts[1], code, 0)) ||
        (parts.size() == 3 && (off || !parseInt(parts[2], times, 1)))) {
        return "expected PATH CODE [TIMES] or PATH off";
    }
    if (server != nullptr) {
        // Code 1 is what forceErrorCode takes as "remove the entry", so "PATH off" and "PATH 1"
        // have the same effect.
        server->forceErrorCode(parts[0], off ? 1 : code, times);
    }
    return std::string();
}

std::string closed(LocalGameServer* server, const std::string& value) {
    const std::vector<std::string> parts = words(value);
    int info = 95;
    const bool on = !parts.empty() && parts[0] == "on";
    // The allowed word count depends on the first word: "on 7" passes with info 7, "on" keeps the
    // preset 95, and "off 7" is refused.
    if (parts.empty() || (parts[0] != "on" && parts[0] != "off") || parts.size() > (on ? 2u : 1u) ||
        (parts.size() == 2 && !parseInt(parts[1], info, 0))) {
        return "expected on [INFO_ID] or off";
    }
    if (server != nullptr) {
        server->setServerClosed(on, info);
    }
    return std::string();
}

std::string requiredVersion(LocalGameServer* server, const std::string& value) {
    const std::vector<std::string> parts = words(value);
    int code = 0;
    if (parts.size() != 1 || !parseInt(parts[0], code, 0)) {
        return "expected a version code";
    }
    if (server != nullptr) {
        server->setRequiredVersionCode(code);
    }
    return std::string();
}

// Parses with strtoull instead of parseInt, so seeds above 1000000000 are allowed.
std::string seed(LocalGameServer* server, const std::string& value) {
    const std::vector<std::string> parts = words(value);
    char* end = nullptr;
    const unsigned long long number = parts.size() == 1 ? std::strtoull(parts[0].c_str(), &end, 10) : 0;
    // The minus sign is refused by hand because strtoull accepts it and wraps the result round to
    // a huge unsigned number. Reading *end is valid because the size test before it proves that
    // strtoull ran and set it.
    if (parts.size() != 1 || parts[0].empty() || parts[0][0] == '-' || *end != '\0') {
        return "expected a seed";
    }
    if (server != nullptr) {
        server->setSeed(number);
    }
    return std::string();
}

// "1,2,3 4,5,6 ...": one reel per word, its rows top first.
std::string nextColumns(LocalGameServer* server, const std::string& value) {
    SpinColumns columns;
    for (const std::string& reel : words(value)) {
        std::vector<int> column;
        std::size_t start = 0;
        // The <= lets an empty last piece be seen. In "1,2," start ends up at 4, equal to the
        // size, so parseInt gets "" and the value is refused. In "1,2" the end stands in for the
        // comma, start becomes 4, past the size of 3, and the loop stops.
        while (start <= reel.size()) {
            std::size_t comma = reel.find(',', start);
            if (comma == std::string::npos) {
                comma = reel.size();
            }
            int symbol = 0;
            if (!parseInt(reel.substr(start, comma - start), symbol, 1)) {
                return "expected reels of symbol ids, rows split by commas";
            }
            column.push_back(symbol);
            start = comma + 1;
        }
        // Reels may differ in length here; this parser does not compare their row counts.
        columns.push_back(column);
    }
    if (columns.empty()) {
        return "expected reels of symbol ids, rows split by commas";
    }
    if (server != nullptr) {
        // The account check sits inside the null test, so a syntax check passes even before an
        // account exists.
        const std::vector<Account> accounts = server->accounts();
        if (accounts.empty()) {
            return "no account yet";
        }
        server->setNextColumns(accounts.back().id, columns);
    }
    return std::string();
}

// Gives the notice to every current account, unlike the handlers that pick the newest one. With no
// accounts the loop does nothing and the call still succeeds.
std::string purchaseNotice(LocalGameServer* server, const std::string& value) {
    const std::vector<std::string> parts = words(value);
    int money = 0;
    int type = 1;
    if (parts.empty() || parts.size() > 2 || !parseInt(parts[0], money, 1) ||
        (parts.size() == 2 && !parseInt(parts[1], type, 0))) {
        return "expected MONEY [PAYMENT_TYPE]";
    }
    if (server != nullptr) {
        for (const Account& account : server->accounts()) {
            server->addPurchaseNotice(account.id, type, static_cast<uint64_t>(money));
        }
    }
    return std::string();
}

// The newest account: the one a play script has just made.
std::string newestAccount(LocalGameServer* server, int& id) {
    const std::vector<Account> accounts = server->accounts();
    if (accounts.empty()) {
        return "no account yet";
    }
    id = accounts.back().id;
    return std::string();
}

std::string refusePick(LocalGameServer* server, const std::string& value) {
    const std::vector<std::string> parts = words(value);
    int code = 1402;
    // Code 1 is turned down even though it parses, so a refusal cannot be asked for with it. An
    // empty value is allowed and keeps the preset code.
    if (parts.size() > 1 || (parts.size() == 1 && (!parseInt(parts[0], code, 0) || code == 1))) {
        return "expected [CODE], not 1";
    }
    int id = 0;
    if (server != nullptr) {
        if (std::string error = newestAccount(server, id); !error.empty()) {
            return error;
        }
        server->refuseNextPick(id, code);
    }
    return std::string();
}

// Picked 1: the head was picked and the spins go on; 0 (the default): the pick is still to come.
std::string dragonGame(LocalGameServer* server, const std::string& value) {
    const std::vector<std::string> parts = words(value);
    const char* usage = "expected BET SPINS_LEFT [PICKED]";
    int numbers[3] = {0, 0, 0};
    if (parts.size() < 2 || parts.size() > 3) {
        return usage;
    }
    for (std::size_t i = 0; i < parts.size(); ++i) {
        // BET and SPINS_LEFT must be at least 1, while PICKED may be 0 or 1. "50 8" leaves the
        // third number at its initial 0, so the server is told false; "50 8 1" passes true.
        if (!parseInt(parts[i], numbers[i], i < 2 ? 1 : 0) || (i == 2 && numbers[i] > 1)) {
            return usage;
        }
    }
    int id = 0;
    if (server != nullptr) {
        if (std::string error = newestAccount(server, id); !error.empty()) {
            return error;
        }
        if (!server->setPendingDragonGame(id, numbers[0], numbers[1], numbers[2] == 1)) {
            return "no Dragon machine or dragon games in the tables";
        }
    }
    return std::string();
}

// All four numbers are required and must be at least 1. Whether the machine and game exist is
// decided by the server call, so a null server cannot report that error.
std::string feverGame(LocalGameServer* server, const std::string& value) {
    const std::vector<std::string> parts = words(value);
    const char* usage = "expected MACHINE GAME_ID BET SPINS";
    int numbers[4] = {};
    if (parts.size() != 4) {
        return usage;
    }
    for (std::size_t i = 0; i < 4; ++i) {
        if (!parseInt(parts[i], numbers[i], 1)) {
            return usage;
        }
    }
    int id = 0;
    if (server != nullptr) {
        if (std::string error = newestAccount(server, id); !error.empty()) {
            return error;
        }
        // The numbers are passed on in the order they were typed, so the usage text, the array
        // positions and this argument list must change together.
        if (!server->setPendingFeverGame(id, numbers[0], numbers[1], numbers[2], numbers[3])) {
            return "no such machine or FeverGame row";
        }
    }
    return std::string();
}

std::string bonusGame(LocalGameServer* server, const std::string& value) {
    const std::vector<std::string> parts = words(value);
    int numbers[4] = {};
    if (parts.size() != 4) {
        return "expected MACHINE GAME_ID BET PICKS_LEFT";
    }
    for (std::size_t i = 0; i < 4; ++i) {
        if (!parseInt(parts[i], numbers[i], 1)) {
            return "expected MACHINE GAME_ID BET PICKS_LEFT";
        }
    }
    int id = 0;
    if (server != nullptr) {
        if (std::string error = newestAccount(server, id); !error.empty()) {
            return error;
        }
        // A false result covers both an unknown game and too many picks, hence the combined
        // message.
        if (!server->setPendingBonusGame(id, numbers[0], numbers[1], numbers[2], numbers[3])) {
            return "no such game, or more picks than it has";
        }
    }
    return std::string();
}

std::string nextChase(LocalGameServer* server, const std::string& value) {
    const std::vector<std::string> parts = words(value);
    ForcedChance chance;
    const char* usage = "expected SYMBOL R1,R2,R3,R4";
    // The symbol may be 0 here, whereas the reel numbers below start at 1.
    if (parts.size() != 2 || !parseInt(parts[0], chance.symbolId, 0)) {
        return usage;
    }
    std::size_t from = 0;
    for (std::size_t i = 0; i < chance.reels.size(); ++i) {
        const std::size_t comma = parts[1].find(',', from);
        const bool lastOne = i + 1 == chance.reels.size();
        // A comma must follow each number except the last, which forces exactly as many numbers as
        // chance.reels holds. With four reels, "1,2,3" fails at the third number because its comma
        // is missing, and "1,2,3,4,5" fails at the fourth because one is still there.
        if (lastOne != (comma == std::string::npos) ||
            !parseInt(parts[1].substr(from, lastOne ? std::string::npos : comma - from), chance.reels[i], 1)) {
            return usage;
        }
        // After the last number comma is npos, so this wraps to 0; the loop ends then and the
        // value is not used.
        from = comma + 1;
    }
    int id = 0;
    if (server != nullptr) {
        if (std::string error = newestAccount(server, id); !error.empty()) {
            return error;
        }
        server->setNextChase(id, chance);
    }
    return std::string();
}

std::string freeSpins(LocalGameServer* server, const std::string& value) {
    const std::vector<std::string> parts = words(value);
    int machine = 0;
    int spins = 0;
    if (parts.size() != 2 || !parseInt(parts[0], machine, 1) || !parseInt(parts[1], spins, 1)) {
        return "expected MACHINE N";
    }
    if (server != nullptr) {
        for (const Account& account : server->accounts()) {
            // The first account the server turns down ends the loop with an error. With no
            // accounts the machine number is not checked at all.
            if (!server->oweFreeSpins(account.id, machine, spins)) {
                return "no machine " + parts[0];
            }
        }
    }
    return std::string();
}

// A key without a value that acts on the newest account.
std::string onNewestAccount(LocalGameServer* server, const std::string& value,
                            void (LocalGameServer::*act)(int accountId)) {
    if (!words(value).empty()) {
        return "expected no value";
    }
    int id = 0;
    if (server != nullptr) {
        if (std::string error = newestAccount(server, id); !error.empty()) {
            return error;
        }
        (server->*act)(id);
    }
    return std::string();
}

std::string lobbyBonusDue(LocalGameServer* server, const std::string& value) {
    return onNewestAccount(server, value, &LocalGameServer::makeLobbyBonusDue);
}

std::string rewardGifts(LocalGameServer* server, const std::string& value) {
    return onNewestAccount(server, value, &LocalGameServer::addRewardGifts);
}

std::string jackpotNext(LocalGameServer* server, const std::string& value) {
    return onNewestAccount(server, value, &LocalGameServer::hitJackpotNext);
}

std::string rankReward(LocalGameServer* server, const std::string& value) {
    int rank = 0;
    // Parses the raw value instead of splitting it into words, so a trailing blank as in "3 " is
    // refused here.
    if (!parseInt(value, rank, 1)) {
        return "expected RANK";
    }
    int id = 0;
    if (server != nullptr) {
        if (std::string error = newestAccount(server, id); !error.empty()) {
            return error;
        }
        server->giveRankReward(id, rank);
    }
    return std::string();
}

std::string vipLevel(LocalGameServer* server, const std::string& value) {
    const std::vector<std::string> parts = words(value);
    int level = 0;
    int daysAgo = 0;
    if (parts.empty() || parts.size() > 2 || !parseInt(parts[0], level, 1) ||
        (parts.size() == 2 && !parseInt(parts[1], daysAgo, 0))) {
        return "expected LEVEL [DAYS_AGO]";
    }
    int id = 0;
    if (server != nullptr) {
        if (std::string error = newestAccount(server, id); !error.empty()) {
            return error;
        }
        // The lower bound of 1 is checked above; whether the level exists is left to the server,
        // which answers false if it does not.
        if (!server->setAccountVip(id, level, daysAgo)) {
            return "no VIP level " + parts[0];
        }
    }
    return std::string();
}

std::string shopEvent(LocalGameServer* server, const std::string& value) {
    const std::vector<std::string> parts = words(value);
    int minutes = 0;
    const bool off = parts.size() == 1 && parts[0] == "off";
    if (parts.size() != 1 || (!off && !parseInt(parts[0], minutes, 1))) {
        return "expected MINUTES or off";
    }
    if (server != nullptr) {
        const int64_t now = static_cast<int64_t>(std::time(nullptr));
        // The event starts now and lasts the given minutes; "off" sets both ends to 0. The cast
        // comes before the multiplication because 1000000000 minutes is 60000000000 seconds, too
        // big for an int.
        server->setShopEvent(off ? 0 : now, off ? 0 : now + 60 * static_cast<int64_t>(minutes));
    }
    return std::string();
}

std::string status500(LocalGameServer* server, const std::string& value) {
    const std::vector<std::string> parts = words(value);
    if (parts.size() != 1) {
        return "expected PATH";
    }
    if (server != nullptr) {
        server->failNextCall(parts[0]);
    }
    return std::string();
}

std::string slow(LocalGameServer* server, const std::string& value) {
    const std::vector<std::string> parts = words(value);
    char* end = nullptr;
    const double seconds = parts.size() >= 2 ? std::strtod(parts[1].c_str(), &end) : 0.0;
    int times = 1;
    // Comparing end with the start catches text that holds no number. Writing !(seconds > 0.0)
    // instead of seconds <= 0.0 also refuses "nan", which strtod accepts, and the upper limit
    // refuses "inf".
    if (parts.size() < 2 || parts.size() > 3 || end == parts[1].c_str() || *end != '\0' || !(seconds > 0.0) ||
        seconds > 60.0 || (parts.size() == 3 && !parseInt(parts[2], times, 1))) {
        return "expected PATH SECONDS [TIMES] (SECONDS above 0, at most 60)";
    }
    if (server != nullptr) {
        server->slowNextCall(parts[0], seconds, times);
    }
    return std::string();
}

std::string loseReply(LocalGameServer* server, const std::string& value) {
    const std::vector<std::string> parts = words(value);
    if (parts.size() != 1) {
        return "expected PATH";
    }
    if (server != nullptr) {
        server->loseNextReply(parts[0]);
    }
    return std::string();
}

std::string winNotice(LocalGameServer* server, const std::string& value) {
    const std::vector<std::string> parts = words(value);
    int machine = 0;
    int win = 0;
    if (parts.size() != 2 || !parseInt(parts[0], machine, 1) || !parseInt(parts[1], win, 1)) {
        return "expected MACHINE WIN";
    }
    if (server != nullptr) {
        // Only the machine and the win come from the value; the other arguments are fixed, so each
        // notice made by this key differs in those two alone.
        server->addWinNotice(machine, static_cast<uint64_t>(win), false, 20001, "Ann");
    }
    return std::string();
}

std::string clockOffset(LocalGameServer* server, const std::string& value) {
    const std::vector<std::string> parts = words(value);
    char* end = nullptr;
    const long long seconds = parts.size() == 1 ? std::strtoll(parts[0].c_str(), &end, 10) : 0;
    // The limit is 86400 * 366 = 31622400 seconds either way. Negative offsets are allowed, and a
    // number too large for long long is clamped by strtoll and so fails the range test.
    if (parts.size() != 1 || *end != '\0' || seconds < -86400LL * 366 || seconds > 86400LL * 366) {
        return "expected SECONDS (within a year)";
    }
    if (server != nullptr) {
        server->setClockOffset(seconds);
    }
    return std::string();
}

}  // namespace

// The table that ties each key to its usage text and handler; a new key becomes reachable through
// control() by being added here. The static list is built once on first use and lives until the
// program ends, so references and pointers into it stay valid.
const std::vector<LocalGameServer::ControlKey>& LocalGameServer::controlKeys() {
    static const std::vector<ControlKey> keys = {
        {"error", "PATH CODE [TIMES] | PATH off", forceError},
        {"closed", "on [INFO_ID] | off", closed},
        {"required_version", "N", requiredVersion},
        {"seed", "N", seed},
        {"next_columns", "ID,ID,.. ID,ID,.. (one word per reel)", nextColumns},
        {"purchase_notice", "MONEY [PAYMENT_TYPE]", purchaseNotice},
        {"refuse_pick", "[CODE]", refusePick},
        {"bonus_game", "MACHINE GAME_ID BET PICKS_LEFT", bonusGame},
        {"next_chase", "SYMBOL R1,R2,R3,R4", nextChase},
        {"dragon_game", "BET SPINS_LEFT [PICKED]", dragonGame},
        {"fever_game", "MACHINE GAME_ID BET SPINS", feverGame},
        {"free_spins", "MACHINE N", freeSpins},
        {"lobby_bonus_due", "(no value)", lobbyBonusDue},
        {"reward_gifts", "(no value)", rewardGifts},
        {"shop_event", "MINUTES | off", shopEvent},
        {"status_500", "PATH", status500},
        {"slow", "PATH SECONDS [TIMES]", slow},
        {"lose_reply", "PATH", loseReply},
        {"jackpot_next", "(no value)", jackpotNext},
        {"vip", "LEVEL [DAYS_AGO]", vipLevel},
        {"rank_reward", "RANK", rankReward},
        {"win_notice", "MACHINE WIN", winNotice},
        {"clock_offset", "SECONDS", clockOffset},
    };
    return keys;
}

// Returns a pointer into the static table, or null for an unknown key. The match is exact and
// case-sensitive, and if a key were listed twice the first entry would win.
const LocalGameServer::ControlKey* LocalGameServer::findControlKey(const std::string& key) {
    for (const ControlKey& entry : controlKeys()) {
        if (key == entry.key) {
            return &entry;
        }
    }
    return nullptr;
}

// Takes no lock itself. The setters it reaches, such as forceErrorCode, lock _mutex, which is not
// recursive, so calling this with _mutex already held would deadlock.
std::string LocalGameServer::control(const std::string& key, const std::string& value) {
    const ControlKey* entry = findControlKey(key);
    if (entry == nullptr) {
        return "no server key \"" + key + "\"";
    }
    return entry->apply(this, value);
}

// Keeps one entry per path: a second call replaces both the code and the remaining count. Code 1
// removes the entry, and does nothing if the path has none.
void LocalGameServer::forceErrorCode(const std::string& path, int code, int times) {
    std::lock_guard<std::mutex> lock(_mutex);
    if (code == 1) {
        _forcedCodes.erase(path);
    } else {
        _forcedCodes[path] = ForcedCode{code, times};
    }
}

// Both ends change under one lock, so a reader that holds _mutex cannot see a new begin with an
// old end.
void LocalGameServer::setShopEvent(int64_t begin, int64_t end) {
    std::lock_guard<std::mutex> lock(_mutex);
    _shopEventBegin = begin;
    _shopEventEnd = end;
}

// Each call adds one entry, so naming the same path twice makes two calls fail; takeFailingCall
// uses them up one at a time.
void LocalGameServer::failNextCall(const std::string& path) {
    std::lock_guard<std::mutex> lock(_mutex);
    _failingPaths.push_back(path);
}

void LocalGameServer::slowNextCall(const std::string& path, double seconds, int times) {
    std::lock_guard<std::mutex> lock(_mutex);
    // Stores one entry per slowed call instead of a counter, so "PATH 2 3" adds three entries of 2
    // seconds and entries with different delays can queue up for one path.
    for (int i = 0; i < times; ++i) {
        _slowCalls.emplace_back(path, seconds);
    }
}

// Removes and returns the oldest delay queued for this path, leaving other paths alone; 0.0 means
// none was queued. It does not lock, though slowNextCall changes the same list under _mutex, so
// the caller must hold that mutex.
double LocalGameServer::takeSlowCall(const std::string& path) {
    auto it = std::find_if(_slowCalls.begin(), _slowCalls.end(), [&](const auto& c) { return c.first == path; });
    if (it == _slowCalls.end()) {
        return 0.0;
    }
    // Copied before the erase, which invalidates the iterator.
    const double seconds = it->second;
    _slowCalls.erase(it);
    return seconds;
}

void LocalGameServer::loseNextReply(const std::string& path) {
    std::lock_guard<std::mutex> lock(_mutex);
    _losingPaths.push_back(path);
}

// Uses up one queued failure for the path and returns true, or returns false if there is none.
// Like takeSlowCall, it expects the caller to hold _mutex.
bool LocalGameServer::takeFailingCall(const std::string& path) {
    auto it = std::find(_failingPaths.begin(), _failingPaths.end(), path);
    if (it == _failingPaths.end()) {
        return false;
    }
    _failingPaths.erase(it);
    return true;
}

// Returns the code forced for the path and counts down a limited entry; nullopt means the path has
// none. The caller must hold _mutex, since the map is changed here without a lock.
std::optional<int> LocalGameServer::takeForcedCode(const std::string& path) {
    auto it = _forcedCodes.find(path);
    if (it == _forcedCodes.end()) {
        return std::nullopt;
    }
    const int code = it->second.code;
    // A remaining count of 0 from the start skips the countdown, so that entry stays. With code 5
    // and 2 times, the first call leaves 1, the second reaches 0 and erases the entry, both return
    // 5, and the third finds nothing. The code is copied beforehand because the erase destroys it.
    if (it->second.remaining > 0 && --it->second.remaining == 0) {
        _forcedCodes.erase(it);
    }
    return code;
}

}  // namespace localserver
