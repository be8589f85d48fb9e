/*
 * Limits the reels' random fill to a fever game's symbols by giving each reel a list of excluded
 * spec indices. A successful start sets the list, replies update the spins left until one ends the
 * mode, and prepareReels restores the normal list only once the mode is off.
 */
#include "machines/frames/fever_mode.h"

#include "core/net/request_builders.h"
#include "core/tables/external_table.h"
#include "core/tables/slot_records.h"
#include "slot/ui_reel.h"

std::vector<int> FeverMode::exclusionFor(const FeverGameData& game, const SlotMachineData& machine) {
    const int symbols[5] = {game.SymbolID1, game.SymbolID2, game.SymbolID3, game.SymbolID4, game.SymbolID5};
    std::vector<int> excluded;
    for (int index = 0; index <= machine.SymbolIDEnd - machine.SymbolIDStart; ++index) {
        // The list holds offsets from SymbolIDStart, not ids: for ids 101 to 108 and game symbols
        // 102, 103, 105, 106 and 108 it is 0, 3, 6.
        const int id = machine.SymbolIDStart + index;
        bool inGame = false;
        for (int symbol : symbols) {
            inGame = inGame || symbol == id;
        }
        if (!inGame) {
            excluded.push_back(index);
        }
    }
    return excluded;
}

bool FeverMode::start(int gameId, int spins, const SlotMachineData& machine, const std::vector<UIReel*>& reels) {
    const FeverGameData* game = ExternalTable<FeverGameData>::getRecordByID(gameId);
    if (game == nullptr) {
        return false;
    }
    _on = true;
    _gameId = gameId;
    _spinsLeft = spins;
    _exclusion = exclusionFor(*game, machine);
    for (UIReel* reel : reels) {
        reel->excludedSpecs = _exclusion;
    }
    return true;
}

void FeverMode::end() {
    _on = false;
    _spinsLeft = 0;
}

void FeverMode::prepareReels(const std::vector<UIReel*>& reels, const std::vector<int>& normal) const {
    if (_on) {
        return;
    }
    for (UIReel* reel : reels) {
        reel->excludedSpecs = normal;
    }
}

void FeverMode::sendSpin() const { RequestSlotFeverGameSpin(_gameId); }

bool FeverMode::takeReply(int feverNum) {
    if (feverNum > 0) {
        _spinsLeft = feverNum;
        return false;
    }
    end();
    return true;
}
