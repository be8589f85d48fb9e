#pragma once

#include "server/spin_generator.h"

namespace localserver {

// The cell machines (Water Margin, HuGo; Mahjong later): fifteen one-row reels, pay lines naming
// cells (k, 1), no free spins, and a full-board win when all fifteen cells show one normal symbol
// that has a full-board row ("overall" = its multiplier x the total bet, added to the win).
class CellMachineRules : public MachineRules {
public:
    static constexpr int kCells = 15;
    // GameSymbol rows of this class are full-board rows; their column 12 is the multiplier.
    static constexpr int kOverallClass = 1;

    // `standInType`: a symbol type that stands in for a line's symbol besides the wild (0: none).
    explicit CellMachineRules(int standInType = 0) : _standInType(standInType) {}

    bool standsIn(int type) const override {
        return MachineRules::standsIn(type) || (_standInType != 0 && type == _standInType);
    }
    void evaluate(const SlotTables& tables, const SlotTables::Machine& machine, SpinEvaluation& spin) const override;
    int freeSpinsAwarded(const SpinEvaluation& spin) const override;
    void writeOverall(const SpinEvaluation& spin, ReplyWriter& writer) const override;

private:
    int _standInType = 0;
};

}  // namespace localserver
