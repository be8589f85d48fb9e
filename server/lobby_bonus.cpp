// The lobby bonus of the local game server: due once timer 200 plus the VIP level's interval has
// passed; it pays the level's lobby bonus, or its mega bonus once counter 401 is above 4, which
// then starts the count again.
#include <ctime>
#include <string>

#include "server/local_game_server.h"
#include "server/server_json.h"
#include "server/slot_service.h"

namespace localserver {

namespace {

constexpr int kOk = 1;
constexpr int kBonusNotDue = 1801;
constexpr int kBonusTimesCounter = 401;
constexpr int kMegaAfter = 4;

}  // namespace

std::string LocalGameServer::answerLobbyBonus(const std::string& path, Account& account) {
    if (path != "lobby/bonus") {
        return std::string();
    }
    const SlotTables& tables = _slots->tables();
    auto hours = tables.vipBonusHours.find(account.vip);
    // A VIP level without a row has no interval, so its bonus is due at once. The hours are
    // widened to 64 bits before they become seconds.
    const int64_t interval = hours == tables.vipBonusHours.end() ? 0 : int64_t{hours->second} * 3600;
    const int64_t now = static_cast<int64_t>(std::time(nullptr));
    if (now < account.lobbyBonusTime + interval) {
        return Reply(kBonusNotDue).str();
    }
    // A reference into the map, which creates the counter at 0 when it is missing; the assignment
    // below writes through it.
    int& times = account.counters[kBonusTimesCounter];
    // Decided from the count before this bonus. Counts 0 to 4 pay the plain bonus five times, the
    // sixth collection finds 5 and pays the mega bonus, and the count returns to 0.
    const bool mega = times > kMegaAfter;
    auto level = tables.levels.find(account.level);
    const int reward =
        level == tables.levels.end() ? 0 : (mega ? level->second.lobbyMegaBonus : level->second.lobbyBonus);
    account.coin += static_cast<uint64_t>(reward);
    account.lobbyBonusTime = now;
    times = mega ? 0 : times + 1;
    saveState();

    Reply reply(kOk);
    reply.add("coin", account.coin).add("reward", reward).add("times", times);
    std::tm collected{};
    const std::time_t at = static_cast<std::time_t>(now);
    gmtime_r(&at, &collected);
    dateMembers(reply.writer(), collected);
    return reply.str();
}

// Zero is 1970, so the interval has long passed at the next "lobby/bonus". An unknown id changes
// nothing.
void LocalGameServer::makeLobbyBonusDue(int accountId) {
    std::lock_guard<std::mutex> lock(_mutex);
    for (Account& account : _accounts) {
        if (account.id == accountId) {
            account.lobbyBonusTime = 0;
        }
    }
}

bool LocalGameServer::setAccountVip(int accountId, int level, int daysAgo) {
    std::lock_guard<std::mutex> lock(_mutex);
    for (Account& account : _accounts) {
        if (account.id == accountId) {
            // The slot service decides whether the level is accepted; when it refuses, nothing is
            // saved.
            if (!_slots->setVip(account, level, daysAgo)) {
                return false;
            }
            saveState();
            return true;
        }
    }
    return false;
}

}  // namespace localserver
