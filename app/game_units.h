#pragma once

// Enters the units of every subsystem above the UI framework (slot core, machines, lobby, social)
// into the unit factory. Called once where the application is put together (the phone's entry, the
// headless host, the game-run tests) before the application launches; a second call changes nothing.
void registerGameUnits();
