#pragma once

#include <functional>

#include "ui/framework/ui_tag.h"

class UIBasicUnit;

// Makes the unit of a tag: the class's static create(), or create(machineId) for a slot machine.
// Returns what create() returns, null when its initialisation failed.
using UIUnitMaker = std::function<UIBasicUnit*(EUITAG tag)>;

// The maker of a tag, or an empty one for a tag that has no unit (the controller then uses the
// placeholder). Overrides come first, then the built-in table.
UIUnitMaker findUnitMaker(EUITAG tag);

// Puts a maker in front of the built-in table for one tag (tests and tools); an empty maker
// makes the tag have no unit.
void overrideUnitMaker(EUITAG tag, UIUnitMaker maker);
void clearUnitMakerOverrides();
