#pragma once

// Enters the slot core's units (pay tables, auto-spin settings, win presentations) into the unit
// factory.
void registerSlotUnits();
