#pragma once

#include <functional>

#include "ui/framework/ui_tag.h"

class UIBasicUnit;

// Makes the unit of a tag: the class's static create(), or create(machineId) for a slot machine.
// Returns what create() returns, null when its initialisation failed.
using UIUnitMaker = std::function<UIBasicUnit*(EUITAG tag)>;

// The maker of a tag, or an empty one for a tag that has no unit (the controller then uses the
// placeholder). Overrides come first, then the registered makers, then the framework's own units.
UIUnitMaker findUnitMaker(EUITAG tag);

// The subsystems above the framework (slot core, machines, lobby, social) enter their units here at
// start-up, so the framework never names them. Registering a tag again replaces its maker.
void registerUnitMaker(EUITAG tag, UIUnitMaker maker);
// A machine class by its base id; the maker is called with the full tag (room variants included).
void registerSlotMachineMaker(int baseId, UIUnitMaker maker);

// Puts a maker in front of the built-in table for one tag (tests and tools); an empty maker
// makes the tag have no unit.
void overrideUnitMaker(EUITAG tag, UIUnitMaker maker);
void clearUnitMakerOverrides();
