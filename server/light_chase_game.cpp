// The light-chase bonus games of the cell machines: granted by a spin, one chance per call.
#include "server/light_chase_game.h"

#include <algorithm>
#include <climits>

#include "server/local_game_server.h"
#include "server/server_json.h"
#include "server/slot_tables.h"
#include "server/spin_generator.h"

namespace localserver {

namespace {

constexpr int kRefused = 1402;
constexpr int kSpecialType = 6;
constexpr int kEntryClass = 4;
constexpr int kMinSpecials = 3;

// The bet of the pending game is per line, so it is multiplied by the machine's pay lines: 100 on
// 25 lines makes 2500. An unknown machine or one without lines counts as one line, and a negative
// bet as 0, so it can't wrap to a huge unsigned value.
uint64_t totalBetOf(const SlotTables& tables, const PendingBonusGame& game) {
    const SlotTables::Machine* machine = tables.machine(game.machineId);
    const int lines = machine != nullptr && machine->payLineCount() > 0 ? machine->payLineCount() : 1;
    return static_cast<uint64_t>(std::max(game.bet, 0)) * static_cast<uint64_t>(lines);
}

// Draws from one range in which the corner comes first and then each symbol in list order. With a
// corner weight of 10 and symbols of 30 and 60 the total is 100; a roll of 25 passes the corner,
// leaves 15, and lands on the first symbol. Negative weights count as 0.
int drawLanded(const SlotTables::MaTsaiGame& row, std::mt19937_64& random) {
    uint64_t total = static_cast<uint64_t>(std::max(row.cornerWeight, 0));
    for (const SlotTables::MaTsaiSymbol& symbol : row.symbols) {
        total += static_cast<uint64_t>(std::max(symbol.weight, 0));
    }
    // Without any weight there is nothing to draw by, and the modulo below would divide by zero.
    if (total == 0) {
        return row.symbols.empty() ? 0 : row.symbols.front().id;
    }
    uint64_t roll = random() % total;
    if (roll < static_cast<uint64_t>(std::max(row.cornerWeight, 0))) {
        return 0;
    }
    roll -= static_cast<uint64_t>(std::max(row.cornerWeight, 0));
    for (const SlotTables::MaTsaiSymbol& symbol : row.symbols) {
        const uint64_t weight = static_cast<uint64_t>(std::max(symbol.weight, 0));
        if (roll < weight) {
            return symbol.id;
        }
        roll -= weight;
    }
    // The roll is below the sum of the weights, so the loop has returned before this point.
    return row.symbols.back().id;
}

// For wins sent as int members: an amount above INT_MAX is capped, where a plain cast could turn
// it negative.
int clampInt(uint64_t value) { return value > static_cast<uint64_t>(INT_MAX) ? INT_MAX : static_cast<int>(value); }

}  // namespace

// Equal symbols must be neighbours: {5,5,5,2} gives 1, {2,5,5,5} gives 2 and {5,5,2,2} gives 0.
// lightChaseChance() uses a result above 0, less one, as index into patternMultiples.
int lightChaseReelsHit(const std::array<int, 4>& reels) {
    const bool first = reels[0] == reels[1] && reels[1] == reels[2];
    const bool last = reels[1] == reels[2] && reels[2] == reels[3];
    if (first && last) {
        return 3;
    }
    return first ? 1 : last ? 2 : 0;
}

void grantLightChase(const SlotTables& tables, Account& account, SpinEvaluation& spin) {
    const SlotTables::Machine* machine = tables.machine(spin.machineId);
    // A pending game is never replaced by a spin, since that would drop the winnings it has
    // gathered. Free spins grant none.
    if (machine == nullptr || spin.freeSpin || account.bonusGame.active()) {
        return;
    }
    std::vector<SpinCell> specials;
    for (std::size_t reel = 0; reel < spin.columns.size(); ++reel) {
        for (std::size_t row = 0; row < spin.columns[reel].size(); ++row) {
            if (tables.symbolType(spin.columns[reel][row]) == kSpecialType) {
                // Cells are numbered from 1, while the loops count from 0.
                specials.push_back(SpinCell{static_cast<int>(reel) + 1, static_cast<int>(row) + 1});
            }
        }
    }
    const int count = static_cast<int>(specials.size());
    if (count < kMinSpecials) {
        return;
    }
    // payRows is ordered by id, so the machine's rows are one contiguous stretch. The first
    // entry-class row decides alone: the loop ends there even when it names no usable game.
    for (auto it = tables.payRows.lower_bound(machine->gameSymbolStart);
         it != tables.payRows.end() && it->first <= machine->gameSymbolEnd; ++it) {
        if (it->second.rowKind != kEntryClass) {
            continue;
        }
        const SlotTables::PayRow& entry = it->second;
        const int games[4] = {entry.pays[2], entry.pays[3], entry.pays[4], entry.overallMultiple};
        // Counts above six share the last place: eight specials give 6 - 3 = 3, the
        // overallMultiple column. The test against kMinSpecials above keeps the index from going
        // negative.
        const int gameId = games[std::min(count, 6) - kMinSpecials];
        auto row = tables.maTsaiGames.find(gameId);
        if (gameId <= 0 || row == tables.maTsaiGames.end() || row->second.chances <= 0) {
            return;
        }
        PendingBonusGame game;
        game.machineId = spin.machineId;
        game.gameId = gameId;
        game.bet = spin.bet;
        game.picksLeft = row->second.chances;
        account.bonusGame = std::move(game);
        // The grant is noted on the spin as well as on the account, together with the cells that
        // caused it.
        spin.bonusGameId = gameId;
        spin.bonusSymbols = specials;
        return;
    }
}

bool setPendingLightChase(const SlotTables& tables, Account& account, int machineId, int gameId, int bet,
                          int chancesLeft) {
    auto row = tables.maTsaiGames.find(gameId);
    // Everything is checked before the account is touched. A game that passes replaces whatever is
    // pending, including its gathered total.
    if (tables.machine(machineId) == nullptr || row == tables.maTsaiGames.end() || chancesLeft < 1 ||
        chancesLeft > row->second.chances || bet < 1) {
        return false;
    }
    PendingBonusGame game;
    game.machineId = machineId;
    game.gameId = gameId;
    game.bet = bet;
    game.picksLeft = chancesLeft;
    account.bonusGame = std::move(game);
    return true;
}

std::string lightChaseChance(const SlotTables& tables, std::mt19937_64& random, Account& account, int gameId,
                             const std::optional<ForcedChance>& forced) {
    PendingBonusGame& game = account.bonusGame;
    auto row = tables.maTsaiGames.find(gameId);
    if (!game.active() || game.gameId != gameId || game.picksLeft <= 0 || row == tables.maTsaiGames.end() ||
        row->second.symbols.empty()) {
        return Reply(kRefused).str();
    }
    const SlotTables::MaTsaiGame& chase = row->second;
    ForcedChance chance;
    if (forced) {
        // Taken as given, without a check against the row's list. A landed symbol that is not in
        // the list simply finds no multiplier and pays nothing.
        chance = *forced;
    } else {
        // The landed symbol is drawn before the reels; with a seeded generator, another order
        // would change the results. The reels ignore the weights: each listed symbol is equally
        // likely, up to the tiny bias of the modulo.
        chance.symbolId = drawLanded(chase, random);
        for (int& reel : chance.reels) {
            reel = chase.symbols[static_cast<std::size_t>(random() % chase.symbols.size())].id;
        }
    }
    const uint64_t totalBet = totalBetOf(tables, game);
    uint64_t symbolWin = 0;
    // A corner never pays here. The landed symbol pays once, however many reels show it.
    if (chance.symbolId != 0 &&
        std::find(chance.reels.begin(), chance.reels.end(), chance.symbolId) != chance.reels.end()) {
        for (const SlotTables::MaTsaiSymbol& symbol : chase.symbols) {
            if (symbol.id == chance.symbolId) {
                symbolWin = static_cast<uint64_t>(std::max(symbol.multiplier, 0)) * totalBet;
                break;
            }
        }
    }
    const int reelsHit = lightChaseReelsHit(chance.reels);
    // Added to the symbol win, not instead of it. At a total bet of 2500, a multiplier of 2 and a
    // run worth 5 give 5000 + 12500 = 17500.
    const uint64_t reelWin =
        reelsHit > 0 ? static_cast<uint64_t>(std::max(chase.patternMultiples[static_cast<std::size_t>(reelsHit - 1)], 0)) * totalBet
                     : 0;
    game.total += symbolWin + reelWin;
    const bool last = --game.picksLeft == 0;
    // Copied before the game is reset, since `game` refers to the account's own record and the
    // reply still needs the sum.
    const uint64_t total = game.total;
    if (last) {
        // The coins move here and at no earlier chance; until then the winnings exist in
        // game.total alone.
        account.coin += total;
        game = PendingBonusGame();
    }
    Reply reply(1);
    reply.add("symbolID", chance.symbolId);
    reply.writer().Key("reels");
    reply.writer().StartArray();
    for (int reel : chance.reels) {
        reply.writer().Int(reel);
    }
    reply.writer().EndArray();
    reply.add("reelsHit", reelsHit).add("remain", last ? 0 : game.picksLeft);
    reply.add("symbolWinCoin", clampInt(symbolWin)).add("reelWinCoin", clampInt(reelWin));
    reply.add("totalWinCoin", total).add("playerCoin", account.coin);
    return reply.str();
}

}  // namespace localserver
