#pragma once

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <array>
#include <map>
#include <random>
#include <vector>

#include "server/overall_rules.h"
#include "server/spin_generator.h"

namespace localserver {

struct Account;
struct SlotTables;

// A fever game an account won and has not played out: uncharged spins drawn from the five symbols
// of its FeverGame row, at the bet and lines that won it.
struct PendingFeverGame {
    int machineId = 0;
    int gameId = 0;
    int bet = 0;
    int lines = 0;
    int spinsLeft = 0;
};

// The fever side of an account, kept in the state file: games waiting in the order won, and the
// counters by machine and bet (one per fever type, 1 to 3).
struct FeverState {
    std::vector<PendingFeverGame> pending;
    std::map<int, std::map<int, std::array<int, 3>>> counters;
};

// How a machine fills its counters: the symbol of each fever type, the combination its line needs,
// and the FeverGame row a full counter grants.
struct FeverCounterRule {
    int symbol = 0;
    int minSame = 1;
    int gameId = 0;
};

// Diamond's spins: overall wins as the line machines with them, a fever counter per type that its
// winning lines raise, fever games granted by full counters, and the fever members of the reply.
class DiamondRules : public OverallRules {
public:
    static constexpr int kMachineId = 12;
    static constexpr int kFull = 5;
    static const std::array<FeverCounterRule, 3> kCounters;

    void writeBonusMembers(const SpinEvaluation& spin, ReplyWriter& writer) const override;
    void writeFeatureBlocks(const SpinEvaluation& spin, ReplyWriter& writer) const override;
};

// Fruit's spins: overall wins on its GameSymbol rows, row 82 when every cell is a fruit, and three
// or more bells (else cherries) granting the bell (else cherry) fever game in "bonus_gameID".
class FruitRules : public OverallRules {
public:
    static constexpr int kMachineId = 7;
    static constexpr int kBell = 81;
    static constexpr int kCherry = 80;
    static constexpr int kBellGame = 1;
    static constexpr int kCherryGame = 2;
    static constexpr int kMinSymbols = 3;
    static constexpr int kFruitOverall = 82;
    static bool isFruit(int symbol);

    void evaluate(const SlotTables& tables, const SlotTables::Machine& machine, SpinEvaluation& spin) const override;
    void writeFeatureBlocks(const SpinEvaluation& spin, ReplyWriter& writer) const override;
};

void installFeverRules(SpinGenerator& generator);

// A fever game the account will play on the machine, at `bet` and `lines` (0: every line of the
// machine), with its FeverGame row's spins. False without the machine or the row.
bool grantFeverGame(const SlotTables& tables, Account& account, int machineId, int gameId, int bet, int lines = 0,
                    int spins = 0);
// After a paid spin of a machine whose rules name a fever game in "bonus_gameID": the game is
// granted (else the spin names none).
void grantWonFeverGame(const SlotTables& tables, Account& account, SpinEvaluation& spin);

// After a spin of a machine with counters (paid or fever): each type that one of its winning lines
// shows raises the bet's counter; a full counter starts again and grants its fever game. The spin
// carries the counters and the games granted.
void raiseFeverCounters(const SlotTables& tables, Account& account, SpinEvaluation& spin);

// The columns of a fever spin: every cell one of the game's symbols.
void drawFeverColumns(const SlotTables& tables, const SlotTables::Machine& machine, const std::vector<int>& symbols,
                      std::mt19937_64& random, SpinColumns& columns);

// "slot/select": the counters of the machine as "BonusPoint", and its pending games in "bonus".
void writeSelectFeverPoints(rapidjson::Writer<rapidjson::StringBuffer>& writer, const Account& account, int machineId);
void writeSelectFeverGames(rapidjson::Writer<rapidjson::StringBuffer>& writer, const Account& account, int machineId);

// The fever state in the state file.
void writeFeverState(rapidjson::Writer<rapidjson::StringBuffer>& writer, const FeverState& state);
void readFeverState(const rapidjson::Value& value, FeverState& state);

}  // namespace localserver
