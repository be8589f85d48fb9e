/*
 * Reaches the notice through the controller by its tag and a cast, so callers need not know its
 * class.
 */
#include "ui/framework/unlock_slot_protocol.h"

#include "ui/framework/ui_basic_unit.h"
#include "ui/framework/ui_controller.h"

UnlockSlotMachineProtocol* findUnlockSlotMachine() {
    return dynamic_cast<UnlockSlotMachineProtocol*>(
        UIController::getInstance()->getController(EUITAG_UNLOCK_SLOT_MACHINE));
}

bool queueUnlockSlotMachine(int machineId) {
    UnlockSlotMachineProtocol* notice = findUnlockSlotMachine();
    // Casts across from the protocol to the unit base; a null notice stays null, so one test
    // covers both.
    auto* unit = dynamic_cast<UIBasicUnit*>(notice);
    if (unit == nullptr) {
        return false;
    }
    notice->setUnlockSlotMachineID(machineId);
    return unit->openUILater();
}
