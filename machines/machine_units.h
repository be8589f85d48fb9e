#pragma once

// Enters the slot machines of this subsystem into the unit factory.
void registerMachineUnits();
