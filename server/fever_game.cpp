// Fever games: counters filled by winning fever symbols, fever games granted by full counters and
// played by "slot/fevergame", one waiting after another.
#include "server/fever_game.h"

#include <memory>
#include <string>

#include "server/local_game_server.h"
#include "server/server_json.h"
#include "server/slot_tables.h"

namespace localserver {

// Runs the fever features of two machines: Diamond grants games through counters that fill up,
// Fruit through bells and cherries on the screen. Both paths append to the account's `pending`
// list, which the select and state writers read. The order within a spin matters: evaluation must
// have set the line wins and the bonus game id before raiseFeverCounters or grantWonFeverGame
// runs, and these must finish before the reply is written, because they put the counters and the
// granted games on the spin.
const std::array<FeverCounterRule, 3> DiamondRules::kCounters = {{
    {152, 2, 3},  // blue
    {146, 1, 4},  // purple
    {150, 2, 5},  // red
}};

namespace {

// Null means the machine has no counters, and callers must test for it. The thousands of the id
// are ignored: 1012 % 1000 = 12 finds Diamond's rules. A rule's index is its fever type minus one.
const std::array<FeverCounterRule, 3>* countersOf(int machineId) {
    return machineId % 1000 == DiamondRules::kMachineId ? &DiamondRules::kCounters : nullptr;
}

}  // namespace

// The games form an object with the keys "0", "1" and so on, not an array. Total and remaining
// spins are equal because the games have only just been granted.
void DiamondRules::writeBonusMembers(const SpinEvaluation& spin, ReplyWriter& writer) const {
    if (spin.feverGames.empty()) {
        return;
    }
    writer.Key("bonus_point");
    writer.StartObject();
    for (std::size_t k = 0; k < spin.feverGames.size(); ++k) {
        writer.Key(std::to_string(k).c_str());
        writer.StartObject();
        intMembers(writer, {{"gameID", spin.feverGames[k].first},
                            {"lottery_num", spin.feverGames[k].second},
                            {"remain_count", spin.feverGames[k].second},
                            {"current_count", 0}});
        writer.EndObject();
    }
    writer.EndObject();
}

void DiamondRules::writeFeatureBlocks(const SpinEvaluation& spin, ReplyWriter& writer) const {
    OverallRules::writeFeatureBlocks(spin, writer);
    // One test covers all three types, since raiseFeverCounters fills the whole set or leaves it
    // alone; a negative value means the spin carries no counters.
    if (spin.feverPoints[0] >= 0) {
        writer.Key("point_set");
        writer.StartObject();
        for (int type = 1; type <= 3; ++type) {
            writer.Key(std::to_string(type).c_str());
            writer.StartObject();
            intMembers(writer, {{"FeverType", type}, {"num", spin.feverPoints[static_cast<std::size_t>(type - 1)]}});
            writer.EndObject();
        }
        writer.EndObject();
    }
    if (spin.feverNum >= 0) {
        writer.Key("fever_num");
        writer.Int(spin.feverNum);
    }
}

// Cherry (80) is a fruit but bell (81) is not, so a single bell rules out the all-fruit win.
bool FruitRules::isFruit(int symbol) { return (symbol >= 75 && symbol <= 80) || (symbol >= 85 && symbol <= 88); }

// The base evaluation goes first; its overall win takes precedence, and its line wins may be
// replaced below.
void FruitRules::evaluate(const SlotTables& tables, const SlotTables::Machine& machine, SpinEvaluation& spin) const {
    OverallRules::evaluate(tables, machine, spin);
    int bells = 0;
    int cherries = 0;
    // A spin without columns must not pass as all fruit, which the loop alone would allow.
    bool allFruit = !spin.columns.empty();
    for (const std::vector<int>& column : spin.columns) {
        for (int cell : column) {
            bells += cell == kBell ? 1 : 0;
            cherries += cell == kCherry ? 1 : 0;
            allFruit = allFruit && isFruit(cell);
        }
    }
    auto fruitRow = tables.payRows.find(kFruitOverall);
    if (spin.overallGameSymbol == 0 && allFruit && fruitRow != tables.payRows.end() &&
        fruitRow->second.overallMultiple > 0) {
        // Both factors are widened before multiplying so that the product cannot overflow int. Bet
        // 100 on 9 lines is 900, and a multiple of 5 wins 4500.
        const uint64_t totalBet = static_cast<uint64_t>(spin.bet) * static_cast<uint64_t>(spin.lines);
        spin.overallGameSymbol = kFruitOverall;
        spin.overallWin = static_cast<uint64_t>(fruitRow->second.overallMultiple) * totalBet;
        // The overall win replaces the line wins, so they are cleared to keep the spin from
        // counting both.
        spin.lineWins.clear();
        spin.lineWin = 0;
    }
    // Symbols count anywhere on the screen, not along lines. Bells go first: 3 bells with 4
    // cherries gives the bell game, and 2 of each gives 0, no game.
    spin.bonusGameId = bells >= kMinSymbols ? kBellGame : cherries >= kMinSymbols ? kCherryGame : 0;
}

void FruitRules::writeFeatureBlocks(const SpinEvaluation& spin, ReplyWriter& writer) const {
    OverallRules::writeFeatureBlocks(spin, writer);
    if (spin.feverNum >= 0) {
        writer.Key("fever_num");
        writer.Int(spin.feverNum);
    }
}

void installFeverRules(SpinGenerator& generator) {
    generator.setRules(DiamondRules::kMachineId, std::make_shared<DiamondRules>());
    generator.setRules(FruitRules::kMachineId, std::make_shared<FruitRules>());
}

// All checks come before the account is touched, so a false result leaves it unchanged.
bool grantFeverGame(const SlotTables& tables, Account& account, int machineId, int gameId, int bet, int lines,
                    int spins) {
    const SlotTables::Machine* machine = tables.machine(machineId);
    auto row = tables.feverGames.find(gameId);
    if (machine == nullptr || row == tables.feverGames.end() || bet < 1) {
        return false;
    }
    // A positive `spins` overrides the number in the row; 0 or less takes the row's.
    const int count = spins > 0 ? spins : row->second.spins;
    if (count <= 0) {
        return false;
    }
    // Appending keeps the games in the order they were won. Without a line count, the game plays
    // all pay lines of the machine.
    account.fever.pending.push_back(
        PendingFeverGame{machineId, gameId, bet, lines > 0 ? lines : machine->payLineCount(), count});
    return true;
}

// Turns the game id that Fruit's evaluation left on the spin into a pending game. If the grant
// fails, the id is cleared so that the reply does not announce a game the account lacks.
void grantWonFeverGame(const SlotTables& tables, Account& account, SpinEvaluation& spin) {
    if (spin.machineId % 1000 != FruitRules::kMachineId || spin.bonusGameId <= 0) {
        return;
    }
    if (!grantFeverGame(tables, account, spin.machineId, spin.bonusGameId, spin.bet, spin.lines)) {
        spin.bonusGameId = 0;
    }
}

// Works from the spin's line wins, so a spin whose line wins were cleared raises nothing but still
// reports its counters.
void raiseFeverCounters(const SlotTables& tables, Account& account, SpinEvaluation& spin) {
    const std::array<FeverCounterRule, 3>* rules = countersOf(spin.machineId);
    if (rules == nullptr) {
        return;
    }
    // Counters are kept per machine and bet, so progress at one bet does not help another. The
    // first spin at a bet creates the set with zeros.
    std::array<int, 3>& counters = account.fever.counters[spin.machineId][spin.bet];
    for (std::size_t type = 0; type < rules->size(); ++type) {
        const FeverCounterRule& rule = (*rules)[type];
        // A flag rather than a count: a type rises by one per spin at most, however many lines
        // show its symbol.
        bool raised = false;
        for (const SpinLineWin& line : spin.lineWins) {
            // For the first rule, a line of two or more 152s is enough, while a single one is not.
            raised = raised || (line.symbol == rule.symbol && line.same >= rule.minSame);
        }
        if (!raised) {
            continue;
        }
        // With kFull at 5, a stored 3 becomes 4 and stays; a stored 4 becomes 5 and goes on to the
        // grant below.
        ++counters[type];
        if (counters[type] < DiamondRules::kFull) {
            continue;
        }
        // The reply shows the full counter; the next spin counts from 0 again.
        spin.feverPoints[type] = counters[type];
        counters[type] = 0;
        auto game = tables.feverGames.find(rule.gameId);
        // Only a row that has spins becomes a game. It goes to the account and to the spin
        // together, so the reply names exactly what was stored.
        if (game != tables.feverGames.end() && game->second.spins > 0) {
            account.fever.pending.push_back(
                PendingFeverGame{spin.machineId, rule.gameId, spin.bet, spin.lines, game->second.spins});
            spin.feverGames.emplace_back(rule.gameId, game->second.spins);
        }
    }
    // Fills in the types that did not get full. Those that did are already set and must keep their
    // 5, since their stored counter is 0 by now: stored 1, 0, 3 can be reported as 1, 5, 3.
    for (std::size_t type = 0; type < counters.size(); ++type) {
        if (spin.feverPoints[type] < 0) {
            spin.feverPoints[type] = counters[type];
        }
    }
}

// Replaces `columns` with a fresh screen, drawing each cell independently from the game's symbols
// that lie in the machine's range.
void drawFeverColumns(const SlotTables& tables, const SlotTables::Machine& machine, const std::vector<int>& symbols,
                      std::mt19937_64& random, SpinColumns& columns) {
    std::vector<int> drawn;
    for (int symbol : symbols) {
        if (symbol >= machine.symbolStart && symbol <= machine.symbolEnd) {
            drawn.push_back(symbol);
        }
    }
    // With no usable symbol left, the machine's first one fills the screen; an empty list would
    // make the remainder below divide by zero.
    if (drawn.empty()) {
        drawn.push_back(machine.symbolStart);
    }
    columns.clear();
    // The reel range includes both ends, and a reel without a row count gets a single cell.
    for (int reel = machine.reelStart; reel <= machine.reelEnd; ++reel) {
        auto rows = tables.reelRows.find(reel);
        std::vector<int> column;
        for (int row = 0; row < (rows != tables.reelRows.end() ? rows->second : 1); ++row) {
            // A symbol listed twice is drawn twice as often: 75, 75, 80 gives 75 in two of three
            // cells on average.
            column.push_back(drawn[static_cast<std::size_t>(random() % drawn.size())]);
        }
        columns.push_back(column);
    }
}

// A machine with counters gets the "BonusPoint" object even when nothing has been counted yet,
// then empty; other machines get no member at all.
void writeSelectFeverPoints(rapidjson::Writer<rapidjson::StringBuffer>& writer, const Account& account,
                            int machineId) {
    const std::array<FeverCounterRule, 3>* rules = countersOf(machineId);
    if (rules == nullptr) {
        return;
    }
    writer.Key("BonusPoint");
    writer.StartObject();
    auto machine = account.fever.counters.find(machineId);
    // The key runs on across bets, lowest bet first, so two bets with three types each use the
    // keys 0 to 5.
    int key = 0;
    if (machine != account.fever.counters.end()) {
        for (const auto& [bet, counters] : machine->second) {
            for (std::size_t type = 0; type < counters.size(); ++type) {
                writer.Key(std::to_string(key++).c_str());
                writer.StartObject();
                intMembers(writer, {{"bet", bet}, {"SymbolinfoID", (*rules)[type].symbol}, {"num", counters[type]}});
                writer.EndObject();
            }
        }
    }
    writer.EndObject();
}

// Adds its members to an object the caller has already opened. Skipped games use up no number, so
// the keys run fever0, fever1 for this machine alone.
void writeSelectFeverGames(rapidjson::Writer<rapidjson::StringBuffer>& writer, const Account& account,
                           int machineId) {
    int key = 0;
    for (const PendingFeverGame& game : account.fever.pending) {
        if (game.machineId != machineId) {
            continue;
        }
        writer.Key(("fever" + std::to_string(key++)).c_str());
        writer.StartObject();
        intMembers(writer,
                   {{"hasBonus", 1}, {"game_id", game.gameId}, {"bet", game.bet}, {"remain_count", game.spinsLeft}});
        writer.EndObject();
    }
}

void writeFeverState(rapidjson::Writer<rapidjson::StringBuffer>& writer, const FeverState& state) {
    writer.StartObject();
    writer.Key("pending");
    writer.StartArray();
    for (const PendingFeverGame& game : state.pending) {
        writer.StartObject();
        intMembers(writer, {{"machineId", game.machineId},
                            {"gameId", game.gameId},
                            {"bet", game.bet},
                            {"lines", game.lines},
                            {"spinsLeft", game.spinsLeft}});
        writer.EndObject();
    }
    writer.EndArray();
    writer.Key("counters");
    writer.StartArray();
    // The nested maps are flattened to one entry per machine and bet, which readFeverState sorts
    // back in by those two numbers.
    for (const auto& [machine, bets] : state.counters) {
        for (const auto& [bet, counters] : bets) {
            writer.StartObject();
            intMembers(writer, {{"machineId", machine},
                                {"bet", bet},
                                {"type1", counters[0]},
                                {"type2", counters[1]},
                                {"type3", counters[2]}});
            writer.EndObject();
        }
    }
    writer.EndArray();
    writer.EndObject();
}

// Starts from an empty state, so a value that is no object clears what was there. The two lists
// are read independently, and one may be missing without losing the other.
void readFeverState(const rapidjson::Value& value, FeverState& state) {
    state = FeverState();
    if (!value.IsObject()) {
        return;
    }
    auto intOf = [](const rapidjson::Value& entry, const char* name) {
        auto it = entry.FindMember(name);
        return it != entry.MemberEnd() && it->value.IsInt() ? it->value.GetInt() : 0;
    };
    if (auto pending = value.FindMember("pending"); pending != value.MemberEnd() && pending->value.IsArray()) {
        for (const rapidjson::Value& entry : pending->value.GetArray()) {
            if (!entry.IsObject()) {
                continue;
            }
            PendingFeverGame game{intOf(entry, "machineId"), intOf(entry, "gameId"), intOf(entry, "bet"),
                                  intOf(entry, "lines"), intOf(entry, "spinsLeft")};
            // A game that cannot be played on is dropped rather than half kept.
            if (game.machineId > 0 && game.gameId > 0 && game.bet > 0 && game.lines > 0 && game.spinsLeft > 0) {
                state.pending.push_back(game);
            }
        }
    }
    if (auto counters = value.FindMember("counters"); counters != value.MemberEnd() && counters->value.IsArray()) {
        for (const rapidjson::Value& entry : counters->value.GetArray()) {
            // Entries without a positive bet are dropped before the lookup below, which would
            // otherwise create a set for them.
            if (!entry.IsObject() || intOf(entry, "bet") <= 0) {
                continue;
            }
            // If a machine and bet appear twice, the later entry overwrites the earlier one.
            std::array<int, 3>& set = state.counters[intOf(entry, "machineId")][intOf(entry, "bet")];
            set = {intOf(entry, "type1"), intOf(entry, "type2"), intOf(entry, "type3")};
        }
    }
}

}  // namespace localserver
