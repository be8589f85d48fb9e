#include "machines/machine_units.h"

#include "machines/chili/ui_slot_chili.h"
#include "ui/framework/ui_unit_factory.h"

namespace {

// The room variants (14000, 16000, 18000 + id) are the same class with machine id 4000, 6000 or
// 8000 + id.
int machineIdOfTag(EUITAG tag) {
    const int value = static_cast<int>(tag);
    return value >= 14000 ? value - 10000 : value - static_cast<int>(EUITAG_SLOT_MACHINE_BASE);
}

}  // namespace

void registerMachineUnits() {
    registerSlotMachineMaker(UISlotChili::kMachineId,
                             [](EUITAG tag) -> UIBasicUnit* { return UISlotChili::create(machineIdOfTag(tag)); });
}
