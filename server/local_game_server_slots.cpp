// The server's spin controls for the tests, in this process.
#include "server/local_game_server.h"
#include "server/slot_service.h"

namespace localserver {

// Holds _mutex for the whole call and passes the request on to _slots, as the other short controls
// here do. A std::mutex is not recursive, so none of these may be called by code that already
// holds it.
void LocalGameServer::setNextColumns(int accountId, const SpinColumns& columns) {
    std::lock_guard<std::mutex> lock(_mutex);
    _slots->setNextColumns(accountId, columns);
}

void LocalGameServer::refuseNextSpin(int accountId, int code) {
    std::lock_guard<std::mutex> lock(_mutex);
    _slots->refuseNextSpin(accountId, code);
}

void LocalGameServer::hitJackpotNext(int accountId) {
    std::lock_guard<std::mutex> lock(_mutex);
    _slots->hitJackpotNext(accountId);
}

void LocalGameServer::refuseNextPick(int accountId, int code) {
    std::lock_guard<std::mutex> lock(_mutex);
    _slots->refuseNextPick(accountId, code);
}

void LocalGameServer::setNextChase(int accountId, const ForcedChance& chance) {
    std::lock_guard<std::mutex> lock(_mutex);
    _slots->setNextChase(accountId, chance);
}

// Walks _accounts for the id, because the service is handed the account itself to put the game in.
// False means either that no account has the id or that the service refused the game.
bool LocalGameServer::setPendingBonusGame(int accountId, int machineId, int gameId, int bet, int picksLeft) {
    std::lock_guard<std::mutex> lock(_mutex);
    for (Account& account : _accounts) {
        if (account.id == accountId) {
            const bool set = _slots->setPendingBonusGame(account, machineId, gameId, bet, picksLeft);
            // Saved under the same lock and whatever the service answered, which is why the result
            // waits in `set` until the save is done.
            saveState();
            return set;
        }
    }
    return false;
}

bool LocalGameServer::setPendingDragonGame(int accountId, int bet, int spinsLeft, bool picked) {
    std::lock_guard<std::mutex> lock(_mutex);
    for (Account& account : _accounts) {
        if (account.id == accountId) {
            const bool set = _slots->setPendingDragonGame(account, bet, spinsLeft, picked);
            saveState();
            return set;
        }
    }
    return false;
}

bool LocalGameServer::setPendingFeverGame(int accountId, int machineId, int gameId, int bet, int spins) {
    std::lock_guard<std::mutex> lock(_mutex);
    for (Account& account : _accounts) {
        if (account.id == accountId) {
            const bool set = _slots->setPendingFeverGame(account, machineId, gameId, bet, spins);
            saveState();
            return set;
        }
    }
    return false;
}

// Returns the evaluation by value, so the caller can go on using it after the lock is released.
std::optional<SpinEvaluation> LocalGameServer::lastEvaluation(int accountId) const {
    std::lock_guard<std::mutex> lock(_mutex);
    return _slots->lastEvaluation(accountId);
}

uint64_t LocalGameServer::jackpotPool(int machineId) const {
    std::lock_guard<std::mutex> lock(_mutex);
    return _slots->jackpotPool(machineId);
}

// Read from the account through a static call of the service. An unknown account gives 0, the same
// answer as an account that is owed nothing.
int LocalGameServer::freeSpinsOwed(int accountId, int machineId) const {
    std::lock_guard<std::mutex> lock(_mutex);
    for (const Account& account : _accounts) {
        if (account.id == accountId) {
            return SlotService::freeSpinsOwed(account, machineId);
        }
    }
    return 0;
}

bool LocalGameServer::oweFreeSpins(int accountId, int machineId, int spins, int betIndex) {
    std::lock_guard<std::mutex> lock(_mutex);
    for (Account& account : _accounts) {
        if (account.id == accountId) {
            const bool owed = _slots->oweFreeSpins(account, machineId, spins, betIndex);
            // The service is given the account to change here, unlike in freeSpinsOwed, so the
            // state is saved before the answer goes back.
            saveState();
            return owed;
        }
    }
    return false;
}

void LocalGameServer::setSeed(uint64_t seed) {
    std::lock_guard<std::mutex> lock(_mutex);
    // The seed goes to both places, so that _options holds the same value the running service was
    // given.
    _options.seed = seed;
    _slots->setSeed(seed);
}

void LocalGameServer::setDeveloperTools(bool on) {
    std::lock_guard<std::mutex> lock(_mutex);
    _options.developerTools = on;
}

// Replaces the balance rather than adding to it; an id that matches no account changes nothing. It
// does not call saveState itself.
void LocalGameServer::setAccountCoin(int accountId, uint64_t coin) {
    std::lock_guard<std::mutex> lock(_mutex);
    for (Account& account : _accounts) {
        if (account.id == accountId) {
            account.coin = coin;
        }
    }
}

}  // namespace localserver
