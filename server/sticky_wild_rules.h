#pragma once

#include "server/spin_generator.h"

namespace localserver {

// A machine whose wilds stick through free spins (Chili, Tarzan): a wild seen in a free spin stays on its
// cell until the free spins end, and every free spin's reply carries them as "sticky_reel".
class StickyWildRules : public MachineRules {
public:
    void evaluate(const SlotTables& tables, const SlotTables::Machine& machine, SpinEvaluation& spin) const override;
    void writeStickyReel(const SpinEvaluation& spin, ReplyWriter& writer) const override;
};

// The machines whose rules differ from the plain line machine's, entered into the generator.
void installMachineRules(SpinGenerator& generator);

}  // namespace localserver
