#pragma once

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <random>

#include "server/spin_generator.h"

namespace localserver {

struct Account;
struct SlotTables;

// The dragon game an account won on the Dragon machine and has not played out, kept with the
// account: its Dragongame row, the bet and lines it plays, the spins left, and whether the player
// has picked (its first spin was played).
struct PendingDragonGame {
    int machineId = 0;  // 0: none
    int gameId = 0;
    int bet = 0;
    int lines = 0;
    int spinsLeft = 0;
    bool started = false;

    bool active() const { return machineId != 0 && spinsLeft > 0; }
};

// Dragon's spins: the heads (symbols from 112 on) are never drawn, scatters start no free spins (its
// feature is the dragon game); a dragon spin's reply carries the spins left as "dragon_num".
class DragonRules : public MachineRules {
public:
    static constexpr int kMachineId = 9;
    static constexpr int kFirstHead = 112;
    static constexpr int kBonusSymbolsToTrigger = 3;
    // Every line of a dragon spin pays this many times.
    static constexpr int kDragonSpinMultiple = 2;

    bool drawsSymbol(int symbolId) const override { return symbolId < kFirstHead; }
    int freeSpinsAwarded(const SpinEvaluation&) const override { return 0; }
    void writeFeatureBlocks(const SpinEvaluation& spin, ReplyWriter& writer) const override;
};

// Grants a dragon game of a Dragongame row drawn from `random` when a paid Dragon spin shows three
// bonus symbols or more and the account has none pending; the spin names the game.
void grantDragonGame(const SlotTables& tables, std::mt19937_64& random, Account& account, SpinEvaluation& spin);

// "bonus" entries of "slot/select" for the machine's pending game: game id 0 until its first spin.
void writeSelectDragonGame(rapidjson::Writer<rapidjson::StringBuffer>& writer, const Account& account,
                           int machineId);

// The pending game in the state file.
void writeDragonGame(rapidjson::Writer<rapidjson::StringBuffer>& writer, const PendingDragonGame& game);
void readDragonGame(const rapidjson::Value& value, PendingDragonGame& game);

}  // namespace localserver
