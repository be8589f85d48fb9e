/*
 * Adds a full-board win to the ordinary line evaluation and writes it into the reply. evaluate
 * must run first: it records the matching pay row and amount in the SpinEvaluation, and
 * writeOverall uses a nonzero overallGameSymbol to choose between its own block and the base one.
 */
#include "server/cell_machine_rules.h"

namespace localserver {

namespace {

constexpr int kNormal = 1;

}  // namespace

void CellMachineRules::evaluate(const SlotTables& tables, const SlotTables::Machine& machine,
                                SpinEvaluation& spin) const {
    MachineRules::evaluate(tables, machine, spin);
    if (static_cast<int>(spin.columns.size()) != kCells) {
        return;
    }
    const int symbol = symbolAt(spin.columns, 1, 1);
    if (tables.symbolType(symbol) != kNormal) {
        return;
    }
    for (int k = 1; k <= kCells; ++k) {
        if (spin.columns[static_cast<std::size_t>(k - 1)].size() != 1 || symbolAt(spin.columns, k, 1) != symbol) {
            return;
        }
    }
    // Rows are ordered by id; the scan covers this machine's range, both ends included, and takes
    // the first match.
    for (auto it = tables.payRows.lower_bound(machine.gameSymbolStart);
         it != tables.payRows.end() && it->first <= machine.gameSymbolEnd; ++it) {
        if (it->second.comboType == kOverallClass && it->second.symbolId == symbol && it->second.overallMultiple > 0) {
            // Widened before multiplying to avoid 32-bit overflow. A bet of 100 on 15 lines is
            // 1500, and a multiple of 50 pays 75000; zero lines count as one.
            const uint64_t totalBet =
                static_cast<uint64_t>(spin.bet) * static_cast<uint64_t>(spin.lines > 0 ? spin.lines : 1);
            spin.overallGameSymbol = it->first;
            spin.overallWin = static_cast<uint64_t>(it->second.overallMultiple) * totalBet;
            return;
        }
    }
}

int CellMachineRules::freeSpinsAwarded(const SpinEvaluation&) const { return 0; }

void CellMachineRules::writeOverall(const SpinEvaluation& spin, ReplyWriter& writer) const {
    if (spin.overallGameSymbol == 0) {
        MachineRules::writeOverall(spin, writer);
        return;
    }
    writer.Key("overall");
    writer.StartObject();
    writer.Key("gamesymbol_id");
    writer.Int(spin.overallGameSymbol);
    writer.Key("full");
    writer.Int(1);
    for (const char* name : {"bonus_bet", "bonus_gameType", "bonus_gameID"}) {
        writer.Key(name);
        writer.Int(0);
    }
    writer.Key("overall");
    writer.Uint64(spin.overallWin);
    writer.Key("full_symbol");
    writer.StartObject();
    writer.Key("0");
    // Any cell would do, since a full board shows one symbol throughout.
    writer.Int(symbolAt(spin.columns, 1, 1));
    writer.EndObject();
    writer.EndObject();
}

}  // namespace localserver
