/*
 * Converts slot-machine tags to machine ids and machine ids to base ids, giving 0 for anything
 * that names no existing machine.
 */
#include "ui/framework/ui_tag.h"

#include <initializer_list>

bool isSlotMachineBaseId(int baseId) { return (baseId >= 1 && baseId <= 12) || baseId == 15 || baseId == 16; }

int slotMachineBaseId(int machineId) {
    // Machine 4003 fails at offset 0 and gives 3 at offset 4000; 4013 matches at no offset.
    for (int offset : {0, 4000, 6000, 8000}) {
        const int base = machineId - offset;
        if (isSlotMachineBaseId(base)) {
            return base;
        }
    }
    return 0;
}

int slotMachineIdOfTag(int tag) {
    const int machineId = tag - EUITAG_SLOT_MACHINE_BASE;
    // Keeps the room offset: tag 14003 gives 4003, not 3.
    return slotMachineBaseId(machineId) != 0 ? machineId : 0;
}
