/*
 * Draws the symbols of a slot spin, finds what they win and writes the outcome as one JSON object.
 * drawColumns fills the grid, evaluate reads that grid and adds line wins, scatters and bonus
 * symbols to the SpinEvaluation, and writeReply turns the finished evaluation into text without
 * changing it. Totals, free spin counts, jackpot and profile values are therefore expected in the
 * evaluation before writeReply is called. SpinGenerator chooses a MachineRules object by machine
 * id, and those rules write the parts of the reply that vary by machine. Cells count reels and
 * rows from 1, while the columns are stored from 0.
 */
#include "server/spin_generator.h"

#include <algorithm>
#include <string>

namespace localserver {

namespace {

// Symbol types as tables.symbolType reports them; these are not symbol ids, and several ids can
// share one type.
constexpr int kNormal = 1;
constexpr int kWild = 2;
constexpr int kScatter = 3;
constexpr int kBonus = 4;
constexpr int kJackpotSymbol = 5;

// For names built at run time. The characters go into the output during the call, so a temporary
// string is fine here.
void key(ReplyWriter& writer, const std::string& name) {
    writer.Key(name.c_str(), static_cast<rapidjson::SizeType>(name.size()));
}

void intMember(ReplyWriter& writer, const char* name, int64_t value) {
    writer.Key(name);
    writer.Int64(value);
}

// Kept apart from intMember because a value above the signed 64-bit maximum would come out
// negative there.
void u64Member(ReplyWriter& writer, const char* name, uint64_t value) {
    writer.Key(name);
    writer.Uint64(value);
}

void emptyObject(ReplyWriter& writer, const char* name) {
    writer.Key(name);
    writer.StartObject();
    writer.EndObject();
}

// "position": one object per cell, {"<reel>": row}.
void writeCells(ReplyWriter& writer, const std::vector<SpinCell>& cells) {
    writer.Key("position");
    writer.StartObject();
    for (std::size_t i = 0; i < cells.size(); ++i) {
        // The outer key is the cell's place in the list, from 0; the reel number is the key inside
        // it.
        key(writer, std::to_string(i));
        writer.StartObject();
        key(writer, std::to_string(cells[i].reel));
        writer.Int(cells[i].row);
        writer.EndObject();
    }
    writer.EndObject();
}

// Writes one winning group under the given name. Scatter and bonus groups pass a multiple of 0,
// which leaves that member out altogether.
void writeLine(ReplyWriter& writer, const std::string& name, int symbol, int same, const std::vector<SpinCell>& cells,
               int multiple) {
    key(writer, name);
    writer.StartObject();
    intMember(writer, "same", same);
    intMember(writer, "symbolID", symbol);
    if (multiple > 0) {
        intMember(writer, "multiple", multiple);
    }
    writeCells(writer, cells);
    writer.EndObject();
}

// A block's "left_line" and "right_line" with nothing in them.
void emptyLines(ReplyWriter& writer) {
    emptyObject(writer, "left_line");
    emptyObject(writer, "right_line");
}

}  // namespace

// Takes a reel and row counted from 1, so reel 2, row 3 reads columns[1][2]. Anything outside the
// grid gives 0, and the row is checked against its own reel because reels may differ in height.
int symbolAt(const SpinColumns& columns, int reel, int row) {
    if (reel < 1 || row < 1 || reel > static_cast<int>(columns.size()) ||
        row > static_cast<int>(columns[static_cast<std::size_t>(reel - 1)].size())) {
        return 0;
    }
    return columns[static_cast<std::size_t>(reel - 1)][static_cast<std::size_t>(row - 1)];
}

// Fills the grid by weighted draw. Each cell is drawn independently from the same list, so a
// symbol can repeat within a reel. Earlier contents of columns are dropped.
void MachineRules::drawColumns(const SlotTables& tables, const SlotTables::Machine& machine, bool jackpotOn,
                               Random& random, SpinColumns& columns) const {
    // Each symbol with the running total of the weights up to it.
    std::vector<std::pair<int, uint64_t>> symbols;
    uint64_t total = 0;
    for (int id = machine.symbolStart; id <= machine.symbolEnd; ++id) {
        const int type = tables.symbolType(id);
        // An id missing from the table, a jackpot symbol while the jackpot is off, or one refused
        // by drawsSymbol gets weight 0 and stays out of the draw.
        const int weight = tables.symbolTypes.count(id) != 0 && (jackpotOn || type != kJackpotSymbol) && drawsSymbol(id)
                               ? symbolWeight(type)
                               : 0;
        if (weight > 0) {
            // Weights 10, 5 and 4 are stored as 10, 15 and 19, with 19 as the total.
            total += static_cast<uint64_t>(weight);
            symbols.emplace_back(id, total);
        }
    }
    columns.clear();
    for (int reel = machine.reelStart; reel <= machine.reelEnd; ++reel) {
        auto rows = tables.reelRows.find(reel);
        std::vector<int> column;
        // With no drawable symbol the total is 0 and the loop is skipped, which also avoids a
        // modulo by zero. A reel without a row count still gets an empty column, so the reels
        // after it keep their index.
        for (int row = 0; rows != tables.reelRows.end() && row < rows->second && total > 0; ++row) {
            const uint64_t draw = random() % total;
            std::size_t pick = 0;
            // Finds the first running total above the draw: with 10, 15, 19, a draw of 9 takes the
            // first symbol and 10 takes the second. The last total is always above the draw, so
            // pick stays in range.
            while (symbols[pick].second <= draw) {
                ++pick;
            }
            column.push_back(symbols[pick].first);
        }
        columns.push_back(std::move(column));
    }
}

// Weights are relative and count per symbol id, not per type: two normal ids together weigh 20
// against 5 for a single wild. Scatter and bonus fall under the default.
int MachineRules::symbolWeight(int type) const {
    // Features come up rarely enough that free spins seldom win more free spins.
    switch (type) {
        case kNormal:
            return 10;
        case kWild:
            return 5;
        case kJackpotSymbol:
            return 2;
        default:
            return 4;
    }
}

bool MachineRules::standsIn(int type) const { return type == kWild; }

// Needs columns, lines, bet and multiple set beforehand. Results are added to what the evaluation
// already holds, so it should start with empty lists and a zero lineWin.
void MachineRules::evaluate(const SlotTables& tables, const SlotTables::Machine& machine,
                            SpinEvaluation& spin) const {
    for (int line = 1; line <= spin.lines; ++line) {
        auto payLine = tables.payLines.find(machine.payLineStart + line - 1);
        if (payLine == tables.payLines.end()) {
            continue;
        }
        // The run from reel 1 of one normal symbol, wilds standing in for it.
        int symbol = 0;
        int same = 0;
        for (const auto& [reel, row] : payLine->second) {
            const int here = symbolAt(spin.columns, reel, row);
            const int type = tables.symbolType(here);
            // Wilds count even before the symbol is known: wild, wild, A, A, B gives A with a run
            // of 4.
            if (standsIn(type)) {
                ++same;
                continue;
            }
            // The first normal symbol fixes what the line pays for. A scatter or bonus symbol met
            // first leaves it at 0 and ends the run.
            if (symbol == 0 && type == kNormal) {
                symbol = here;
            }
            if (here != symbol) {
                break;
            }
            ++same;
        }
        // A run of wilds alone has no symbol to look up and pays nothing.
        const int pay = symbol != 0 ? tables.pay(machine, symbol, same) : 0;
        if (pay == 0) {
            continue;
        }
        SpinLineWin win;
        win.line = line;
        win.symbol = symbol;
        win.same = same;
        // Widened before multiplying so the product is not limited to int: pay 50, bet 200 and
        // multiple 3 give 30000.
        win.pay = static_cast<uint64_t>(pay) * static_cast<uint64_t>(spin.bet) * static_cast<uint64_t>(spin.multiple);
        // The run starts at the line's first cell and has no gaps, so its cells are the first same
        // entries.
        for (int k = 0; k < same; ++k) {
            win.cells.push_back(SpinCell{payLine->second[static_cast<std::size_t>(k)].first,
                                         payLine->second[static_cast<std::size_t>(k)].second});
        }
        spin.lineWin += win.pay;
        spin.lineWins.push_back(std::move(win));
    }
    // Scatters and bonus symbols count anywhere on the grid, whatever lines are played. They are
    // collected reel by reel, then by row, and stored counting from 1.
    for (std::size_t reel = 0; reel < spin.columns.size(); ++reel) {
        for (std::size_t row = 0; row < spin.columns[reel].size(); ++row) {
            const int type = tables.symbolType(spin.columns[reel][row]);
            const SpinCell cell{static_cast<int>(reel) + 1, static_cast<int>(row) + 1};
            if (type == kScatter) {
                spin.scatters.push_back(cell);
            } else if (type == kBonus) {
                spin.bonusSymbols.push_back(cell);
            }
        }
    }
}

// The award is flat: scatters beyond the threshold add no further spins.
int MachineRules::freeSpinsAwarded(const SpinEvaluation& spin) const {
    return static_cast<int>(spin.scatters.size()) >= kScattersToTrigger ? kFreeSpinsPerTrigger : 0;
}

void MachineRules::writeFeatureBlocks(const SpinEvaluation& spin, ReplyWriter& writer) const {
    // Every spin moves its bet to "bonus_bet"; a won bonus game names its row and the cells that won it.
    writer.Key("bonus");
    writer.StartObject();
    intMember(writer, "bonus_bet", spin.bet);
    intMember(writer, "bonus_gameType", spin.bonusGameId > 0 ? 1 : 0);
    intMember(writer, "bonus_gameID", spin.bonusGameId);
    // The second test guards front(), since a game id may be set without any bonus symbols on the
    // grid.
    if (spin.bonusGameId > 0 && !spin.bonusSymbols.empty()) {
        writer.Key("left_line");
        writer.StartObject();
        const SpinCell& first = spin.bonusSymbols.front();
        writeLine(writer, "0", symbolAt(spin.columns, first.reel, first.row), static_cast<int>(spin.bonusSymbols.size()),
                  spin.bonusSymbols, 0);
        writer.EndObject();
        emptyObject(writer, "right_line");
    } else {
        emptyLines(writer);
    }
    // Runs while the "bonus" object is still open, so it may only add members to that object.
    writeBonusMembers(spin, writer);
    writer.EndObject();
    writer.Key("bonuswild");
    writer.StartObject();
    intMember(writer, "gamble", 0);
    intMember(writer, "bonus_bet", 0);
    intMember(writer, "bonus_gameType", 0);
    intMember(writer, "bonus_gameID", 0);
    emptyLines(writer);
    writer.EndObject();
    // Called after "bonuswild" is closed, so it has to write its own key at the top level of the
    // reply.
    writeStickyReel(spin, writer);
}

void MachineRules::writeStickyReel(const SpinEvaluation&, ReplyWriter& writer) const { emptyObject(writer, "sticky_reel"); }

void MachineRules::writeOverall(const SpinEvaluation& spin, ReplyWriter& writer) const {
    writer.Key("overall");
    writer.StartObject();
    intMember(writer, "gamesymbol_id", spin.overallGameSymbol);
    intMember(writer, "full", spin.overallGameSymbol != 0 ? 1 : 0);
    for (const char* name : {"bonus_bet", "bonus_gameType", "bonus_gameID"}) {
        intMember(writer, name, 0);
    }
    u64Member(writer, "overall", spin.overallWin);
    emptyObject(writer, "full_symbol");
    writer.EndObject();
}

// More symbols pick a later game, and counts past the list stay on the last one. With minSymbols 3
// and ids {7, 8, 9}, a count of 2 gives 0, 3 gives 7, and both 5 and 6 give 9. The empty check
// also keeps size() - 1 from wrapping around.
int BonusGameSetting::gameIdFor(int count) const {
    if (count < minSymbols || gameIds.empty()) {
        return 0;
    }
    const std::size_t index = static_cast<std::size_t>(count - minSymbols);
    return gameIds[std::min(index, gameIds.size() - 1)];
}

SpinGenerator::SpinGenerator() : _default(std::make_shared<MachineRules>()) {}

// Replaces rules already set for the id. Lookups use the machine id modulo 1000, so rules must be
// registered under that remainder to be found.
void SpinGenerator::setRules(int machineId, std::shared_ptr<const MachineRules> rules) {
    _rules[machineId] = std::move(rules);
}

// Machine 2007 uses the rules set for 7. A missing or null entry falls back to the default rules,
// so callers always get a usable reference.
const MachineRules& SpinGenerator::rulesFor(int machineId) const {
    auto it = _rules.find(machineId % 1000);
    return it != _rules.end() && it->second ? *it->second : *_default;
}

void SpinGenerator::setBonusGame(int machineId, BonusGameSetting setting) {
    _bonusGames[machineId] = std::move(setting);
}

// Uses the same modulo as rulesFor; null means no bonus game is set for the machine.
const BonusGameSetting* SpinGenerator::bonusGameFor(int machineId) const {
    auto it = _bonusGames.find(machineId % 1000);
    return it != _bonusGames.end() ? &it->second : nullptr;
}

std::string SpinGenerator::writeReply(const SlotTables& tables, const SpinEvaluation& spin) const {
    // Lines go by their PayLine row: the machine's first row plus the line's number less one.
    const SlotTables::Machine* machine = tables.machine(spin.machineId);
    // An unknown machine, or one without a positive first row, counts from 1, so its keys are the
    // plain line numbers.
    const int firstLine = machine != nullptr && machine->payLineStart > 0 ? machine->payLineStart : 1;
    rapidjson::StringBuffer buffer;
    ReplyWriter writer(buffer);
    writer.StartObject();
    intMember(writer, "ERR_CODE", 1);

    writer.Key("reel_symbol");
    writer.StartObject();
    for (std::size_t reel = 0; reel < spin.columns.size(); ++reel) {
        key(writer, std::to_string(reel + 1));
        writer.StartObject();
        for (std::size_t row = 0; row < spin.columns[reel].size(); ++row) {
            key(writer, std::to_string(row + 1));
            writer.Int(spin.columns[reel][row]);
        }
        writer.EndObject();
    }
    writer.EndObject();

    rulesFor(spin.machineId).writeOverall(spin, writer);

    writer.Key("left_line");
    writer.StartObject();
    for (const SpinLineWin& line : spin.lineWins) {
        writeLine(writer, std::to_string(firstLine + line.line - 1), line.symbol, line.same, line.cells, spin.multiple);
    }
    writer.EndObject();
    emptyObject(writer, "right_line");

    writer.Key("jp");
    writer.StartObject();
    intMember(writer, "jackpot", spin.jackpot ? 1 : 0);
    u64Member(writer, "winnings", spin.jackpotPool);
    // The pool is written on every spin, the symbol and its cells only when the jackpot is won.
    // Here the reel number is the key itself, so the shape has room for one cell per reel.
    if (spin.jackpot) {
        intMember(writer, "symbol", spin.jackpotSymbol);
        writer.Key("position");
        writer.StartObject();
        for (const SpinCell& cell : spin.jackpotCells) {
            key(writer, std::to_string(cell.reel));
            writer.Int(cell.row);
        }
        writer.EndObject();
    }
    writer.EndObject();

    writer.Key("win");
    writer.StartObject();
    u64Member(writer, "win_coin", spin.win);
    intMember(writer, "win_level", spin.winLevel);
    writer.EndObject();

    writer.Key("free_spin");
    writer.StartObject();
    intMember(writer, "action", spin.freeAction);
    intMember(writer, "remain_count", spin.freeRemain);
    intMember(writer, "add_count", spin.freeAdd);
    intMember(writer, "total_count", spin.freeTotal);
    u64Member(writer, "coin_sum", spin.freeCoinSum);
    writer.Key("left_line");
    writer.StartObject();
    // Scatters are listed only when they added spins; too few of them leave "left_line" empty.
    if (spin.freeAdd > 0) {
        const int scatter = spin.scatters.empty() ? 0 : symbolAt(spin.columns, spin.scatters[0].reel, spin.scatters[0].row);
        writeLine(writer, "0", scatter, static_cast<int>(spin.scatters.size()), spin.scatters, 0);
    }
    writer.EndObject();
    emptyObject(writer, "right_line");
    writer.EndObject();

    // Adds several top-level members, so it must run while the root object is open and no inner
    // object is.
    rulesFor(spin.machineId).writeFeatureBlocks(spin, writer);

    writer.Key("profile");
    writer.StartObject();
    u64Member(writer, "coin", spin.profileCoin);
    intMember(writer, "level", spin.level);
    u64Member(writer, "exp", spin.exp);
    u64Member(writer, "level_gap", spin.levelGap);
    intMember(writer, "vip_level", spin.vipLevel);
    intMember(writer, "vip_point", spin.vipPoint);
    writer.EndObject();

    writer.Key("levelup");
    writer.StartObject();
    intMember(writer, "upgrade", spin.levelUp ? 1 : 0);
    intMember(writer, "award_money", spin.awardMoney);
    intMember(writer, "award_fbmoney", spin.awardFacebookMoney);
    intMember(writer, "award_vip_point", spin.awardVipPoint);
    writer.EndObject();

    writer.EndObject();
    // The text is copied into the returned string before the local buffer is destroyed.
    return buffer.GetString();
}

}  // namespace localserver
