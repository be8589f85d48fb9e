#include "server/overall_rules.h"

#include <memory>

namespace localserver {

namespace {

constexpr int kHeroine = 15;
constexpr int kWildType = 2;

}  // namespace

int OverallRules::overallSymbol(const SpinColumns& columns, int wild) {
    int symbol = 0;
    bool any = false;
    for (const std::vector<int>& column : columns) {
        for (int cell : column) {
            any = true;
            if (cell == wild && wild != 0) {
                continue;
            }
            if (symbol == 0) {
                symbol = cell;
            } else if (cell != symbol) {
                return 0;
            }
        }
    }
    if (!any) {
        return 0;
    }
    return symbol != 0 ? symbol : wild;
}

void OverallRules::evaluate(const SlotTables& tables, const SlotTables::Machine& machine, SpinEvaluation& spin) const {
    MachineRules::evaluate(tables, machine, spin);
    const int symbol = overallSymbol(spin.columns, tables.firstSymbolOfType(machine, kWildType));
    if (symbol == 0) {
        return;
    }
    for (auto it = tables.payRows.lower_bound(machine.gameSymbolStart);
         it != tables.payRows.end() && it->first <= machine.gameSymbolEnd; ++it) {
        const SlotTables::PayRow& row = it->second;
        if (row.symbolId != symbol || row.overallMultiple <= 0) {
            continue;
        }
        // Free spins charge nothing but pay on the bet they were won with.
        const uint64_t totalBet = static_cast<uint64_t>(spin.bet) *
                                  static_cast<uint64_t>(machine.betMultiplier != 0 ? machine.betMultiplier : spin.lines);
        spin.overallGameSymbol = it->first;
        spin.overallWin = static_cast<uint64_t>(row.overallMultiple) * totalBet;
        // The whole screen is the win: the lines are left out.
        spin.lineWins.clear();
        spin.lineWin = 0;  // the service adds the overall win to the spin's win
        return;
    }
}

void installOverallRules(SpinGenerator& generator) {
    generator.setRules(kHeroine, std::make_shared<OverallRules>());
}

}  // namespace localserver
