#pragma once

// Enters the lobby's units (the top bar, the lobby and the pop-up offers) into the unit factory and
// installs how the layers below open the offers by kind. Called from registerGameUnits().
void registerLobbyUnits();
