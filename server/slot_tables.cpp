/*
 * Fills id-keyed maps from one SQLite file per table, then answers lookups over them about
 * machines, symbols, pays and bets. readTable runs the query and passes each row to a lambda in
 * load, which takes values by column position, so the column order in the files matters. The
 * lookups change nothing and read a missing entry as null, 0 or false, so load has to run before
 * they give useful answers.
 */
#include "server/slot_tables.h"

#include <sqlite3.h>

#include <cstdlib>
#include <functional>

namespace localserver {

namespace {

using Row = std::vector<const char*>;

// sqlite3_exec calls this once per row. The text pointers belong to SQLite and last only for the
// call, so a visitor must convert what it keeps, as intAt and u64At do. A nonzero return would
// abort the query.
int readRow(void* context, int count, char** values, char** /*names*/) {
    auto* visit = static_cast<std::function<void(const Row&)>*>(context);
    (*visit)(Row(values, values + count));
    return 0;
}

// The name serves as both file name and SQL table name and is pasted into the query unquoted, so
// it must be a plain identifier; load passes literals.
bool readTable(const std::string& folder, const std::string& name, std::function<void(const Row&)> visit) {
    sqlite3* db = nullptr;
    const std::string path = folder + "/" + name + ".db3";
    // Read-only mode makes a missing file an error instead of creating an empty database.
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        // A failed open can still hand back a handle, which has to be closed; closing null does
        // nothing.
        sqlite3_close(db);
        return false;
    }
    const std::string sql = "select * from " + name;
    const bool ok = sqlite3_exec(db, sql.c_str(), readRow, &visit, nullptr) == SQLITE_OK;
    sqlite3_close(db);
    return ok;
}

// A column past the row's end, a NULL value and text without a leading number all give 0, so a
// narrower table still loads, with zeros.
int intAt(const Row& row, std::size_t column) {
    return column < row.size() && row[column] != nullptr ? std::atoi(row[column]) : 0;
}

uint64_t u64At(const Row& row, std::size_t column) {
    return column < row.size() && row[column] != nullptr ? std::strtoull(row[column], nullptr, 10) : 0;
}

}  // namespace

bool SlotTables::load(const std::string& folder) {
    bool ok = readTable(folder, "SlotMachine", [this](const Row& row) {
        Machine m;
        m.id = intAt(row, 0);
        m.reelStart = intAt(row, 1);
        m.reelEnd = intAt(row, 2);
        m.symbolStart = intAt(row, 4);
        m.symbolEnd = intAt(row, 5);
        m.fixedBetStart = intAt(row, 6);
        m.fixedBetEnd = intAt(row, 7);
        m.betMultiplier = intAt(row, 10);
        m.payLineStart = intAt(row, 11);
        m.payLineEnd = intAt(row, 12);
        m.gameSymbolStart = intAt(row, 15);
        m.gameSymbolEnd = intAt(row, 16);
        m.jackpotMinBet = intAt(row, 22);
        m.unlockLevel = intAt(row, 24);
        m.freeSpinMultiple = intAt(row, 33);
        machines[m.id] = m;
    });
    // "&& ok" stands last here and below so that each table is still read after an earlier one
    // failed.
    ok = readTable(folder, "Reel", [this](const Row& row) { reelRows[intAt(row, 0)] = intAt(row, 1); }) && ok;
    ok = readTable(folder, "SymbolInfo", [this](const Row& row) { symbolTypes[intAt(row, 0)] = intAt(row, 1); }) &&
         ok;
    ok = readTable(folder, "PayLine",
                   [this](const Row& row) {
                       PayLine line;
                       for (std::size_t k = 0; k < line.size(); ++k) {
                           // Cell k takes columns 1 + 2k and 2 + 2k: the first cell uses 1 and 2,
                           // the fifth 9 and 10.
                           line[k] = {intAt(row, 1 + 2 * k), intAt(row, 2 + 2 * k)};
                       }
                       payLines[intAt(row, 0)] = line;
                   }) &&
         ok;
    ok = readTable(folder, "GameSymbol",
                   [this](const Row& row) {
                       PayRow pay;
                       pay.comboType = intAt(row, 1);
                       pay.symbolId = intAt(row, 2);
                       pay.rowKind = intAt(row, 6);
                       for (std::size_t k = 0; k < pay.pays.size(); ++k) {
                           pay.pays[k] = intAt(row, 7 + k);
                       }
                       pay.overallMultiple = intAt(row, 12);
                       payRows[intAt(row, 0)] = pay;
                   }) &&
         ok;
    ok = readTable(folder, "FixedBet",
                   [this](const Row& row) {
                       fixedBets[intAt(row, 0)] = FixedBet{intAt(row, 1), intAt(row, 2)};
                   }) &&
         ok;
    ok = readTable(folder, "VIP",
                   [this](const Row& row) {
                       vipBonusHours[intAt(row, 0)] = intAt(row, 8);
                       vips[intAt(row, 0)] = Vip{intAt(row, 1), intAt(row, 2)};
                   }) &&
         ok;
    ok = readTable(folder, "LevelUp",
                   [this](const Row& row) {
                       levels[intAt(row, 0)] =
                           Level{u64At(row, 1), intAt(row, 2), intAt(row, 3), intAt(row, 4), intAt(row, 5),
                                 intAt(row, 6), intAt(row, 7)};
                   }) &&
         ok;
    // The results of this read and the next two are dropped, so an absent bonus table does not
    // make load fail.
    readTable(folder, "PokeGame", [this](const Row& row) {
        PokeGame game;
        game.pickCount = intAt(row, 1);
        for (std::size_t k = 0; k < game.prizes.size(); ++k) {
            game.prizes[k] = {intAt(row, 2 + 2 * k), intAt(row, 3 + 2 * k)};
        }
        pokeGames[intAt(row, 0)] = game;
    });
    readTable(folder, "Dragongame", [this](const Row& row) { dragonGames[intAt(row, 0)] = intAt(row, 1); });
    readTable(folder, "FeverGame", [this](const Row& row) {
        FeverGame game;
        game.spins = intAt(row, 1);
        for (int k = 4; k <= 8; ++k) {
            game.symbols.push_back(intAt(row, k));
        }
        feverGames[intAt(row, 0)] = game;
    });
    return ok;
}

// The pointer leads into the map and stays valid while that entry exists, as map nodes do not
// move.
const SlotTables::Machine* SlotTables::machine(int id) const {
    auto it = machines.find(id);
    return it == machines.end() ? nullptr : &it->second;
}

int SlotTables::symbolType(int symbolId) const {
    auto it = symbolTypes.find(symbolId);
    return it == symbolTypes.end() ? 0 : it->second;
}

// Counts 1 to 5 map to indexes 0 to 4, so three of a kind reads pays[2], which load took from
// column 9. The first matching row in id order decides.
int SlotTables::pay(const Machine& machine, int symbolId, int count) const {
    if (symbolType(symbolId) != 1 || count < 1 || count > 5) {
        return 0;
    }
    for (auto it = payRows.lower_bound(machine.gameSymbolStart);
         it != payRows.end() && it->first <= machine.gameSymbolEnd; ++it) {
        const PayRow& row = it->second;
        if (row.rowKind == 1 && row.comboType == 0 && row.symbolId == symbolId) {
            return row.pays[static_cast<std::size_t>(count - 1)];
        }
    }
    return 0;
}

int SlotTables::firstSymbolOfType(const Machine& machine, int type) const {
    for (int id = machine.symbolStart; id <= machine.symbolEnd; ++id) {
        if (symbolType(id) == type) {
            return id;
        }
    }
    return 0;
}

bool SlotTables::isBetAllowed(const Machine& machine, int bet, int level) const {
    if (bet <= 0) {
        return false;
    }
    // A machine with a fixed-bet range is judged by that range alone and never falls through to
    // the level ladder.
    if (machine.fixedBetStart > 0) {
        for (int id = machine.fixedBetStart; id <= machine.fixedBetEnd; ++id) {
            auto it = fixedBets.find(id);
            if (it != fixedBets.end() && it->second.bet == bet && it->second.unlockLevel <= level) {
                return true;
            }
        }
        return false;
    }
    // The bet must equal the maxBet of some level reached. With maxBet 100, 200 and 300 at levels
    // 1 to 3, a level 2 player may bet 100 or 200, but not 150 or 300.
    for (auto it = levels.begin(); it != levels.end() && it->first <= level; ++it) {
        if (it->second.maxBet == bet) {
            return true;
        }
    }
    return false;
}

}  // namespace localserver
