#include "app/game_units.h"

#include "lobby/lobby_units.h"
#include "machines/machine_units.h"
#include "slot/slot_units.h"
#include "social/social_units.h"

// Each subsystem offers one function that registers its units (registerUnitMaker /
// registerSlotMachineMaker of ui/framework/ui_unit_factory.h); a new subsystem or machine is one
// line here.
void registerGameUnits() {
    registerSlotUnits();
    registerLobbyUnits();
    registerMachineUnits();
    registerSocialUnits();
}
