#pragma once

#include "server/spin_generator.h"

namespace localserver {

// The line machines that pay overall wins (Heroine, Diamond, Fruit): when every visible cell shows
// one symbol, wilds standing in, the spin pays that symbol's overall row instead of its lines. A
// machine with sticky wilds or its own features derives from its rules the same way.
class OverallRules : public MachineRules {
public:
    void evaluate(const SlotTables& tables, const SlotTables::Machine& machine, SpinEvaluation& spin) const override;

    // The symbol filling the columns, the wild where only wilds show; 0 when they differ.
    static int overallSymbol(const SpinColumns& columns, int wild);
};

void installOverallRules(SpinGenerator& generator);

}  // namespace localserver
