// The Dragon machine's dragon game: granted by three bonus symbols, played out by "slot/dragongame".
#include "server/dragon_game.h"

#include "server/local_game_server.h"
#include "server/server_json.h"
#include "server/slot_tables.h"

namespace localserver {

// Carries a dragon game from its grant to the replies and the state file. grantDragonGame stores
// the game in the account and names it on the spin, so it has to run before that spin's reply is
// written. The select writer and the state writer then read the same pending game, and
// readDragonGame restores it on load.
void DragonRules::writeFeatureBlocks(const SpinEvaluation& spin, ReplyWriter& writer) const {
    MachineRules::writeFeatureBlocks(spin, writer);
    if (spin.dragonNum >= 0) {
        writer.Key("dragon_num");
        writer.Int(spin.dragonNum);
    }
}

void grantDragonGame(const SlotTables& tables, std::mt19937_64& random, Account& account, SpinEvaluation& spin) {
    // The remainder drops the thousands, so machine 2009 counts as 9. The tests come before the
    // draw, so a spin that wins nothing uses no random number.
    if (spin.machineId % 1000 != DragonRules::kMachineId || spin.freeSpin || spin.dragonNum >= 0 ||
        account.dragonGame.active() || tables.dragonGames.empty() ||
        static_cast<int>(spin.bonusSymbols.size()) < DragonRules::kBonusSymbolsToTrigger) {
        return;
    }
    auto row = tables.dragonGames.begin();
    // With 5 rows, a random 12 gives 12 % 5 = 2, the third row; the emptiness test above prevents
    // a division by zero.
    std::advance(row, static_cast<long>(random() % tables.dragonGames.size()));
    if (row->second <= 0) {
        return;
    }
    // The bet and lines of the winning spin are fixed here for the later dragon spins.
    account.dragonGame = PendingDragonGame{spin.machineId, row->first, spin.bet, spin.lines, row->second, false};
    spin.bonusGameId = row->first;
}

void writeSelectDragonGame(Writer& writer, const Account& account, int machineId) {
    const PendingDragonGame& game = account.dragonGame;
    if (!game.active() || game.machineId != machineId) {
        return;
    }
    writer.Key("dragon");
    writer.StartObject();
    // The row is already drawn, but its id stays hidden as 0 until the game has started.
    intMembers(writer, {{"hasBonus", 1},
                        {"game_id", game.started ? game.gameId : 0},
                        {"bet", game.bet},
                        {"remain_count", game.spinsLeft}});
    writer.EndObject();
}

void writeDragonGame(Writer& writer, const PendingDragonGame& game) {
    writer.StartObject();
    intMembers(writer, {{"machineId", game.machineId},
                        {"gameId", game.gameId},
                        {"bet", game.bet},
                        {"lines", game.lines},
                        {"spinsLeft", game.spinsLeft},
                        {"started", game.started ? 1 : 0}});
    writer.EndObject();
}

void readDragonGame(const rapidjson::Value& value, PendingDragonGame& game) {
    // Resetting first means a missing or malformed value leaves no game pending.
    game = PendingDragonGame();
    if (!value.IsObject()) {
        return;
    }
    auto intOf = [&value](const char* name) {
        auto it = value.FindMember(name);
        return it != value.MemberEnd() && it->value.IsInt() ? it->value.GetInt() : 0;
    };
    game.machineId = intOf("machineId");
    game.gameId = intOf("gameId");
    game.bet = intOf("bet");
    game.lines = intOf("lines");
    game.spinsLeft = intOf("spinsLeft");
    game.started = intOf("started") != 0;
    // A game that cannot be played on is dropped rather than half kept.
    if (game.spinsLeft <= 0 || game.bet <= 0 || game.lines <= 0) {
        game = PendingDragonGame();
    }
}

}  // namespace localserver
