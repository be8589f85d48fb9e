#pragma once

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <cstddef>
#include <cstdint>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace localserver {

struct Account;
struct BonusGameSetting;
struct SlotTables;
struct SpinEvaluation;

// The bonus game an account won and has not finished, kept with the account: the cards of its
// PokeGame row in the order they are dealt, how many were dealt and what they paid so far.
struct PendingBonusGame {
    int machineId = 0;  // 0: none
    int gameId = 0;
    int bet = 0;
    int picksLeft = 0;
    std::vector<int> deck;
    std::size_t dealt = 0;
    uint64_t total = 0;
    // Each pick's answer by the pick the call names: a call sent again gets the same answer. A
    // finished game keeps them (inactive) until the next game, for its last pick sent again.
    std::map<int, std::string> answers;

    bool active() const { return machineId != 0; }
};

// Grants the spin's bonus game when its bonus symbols reach the machine's setting and the account
// has none pending: the game's deck is shuffled from `random` and kept with the account, and the
// spin names the game. Free spins and machines without a setting or a table row grant nothing.
void grantBonusGame(const SlotTables& tables, const BonusGameSetting* setting, std::mt19937_64& random,
                    Account& account, SpinEvaluation& spin);

// A bonus game set by hand: the machine's game `gameId` at `bet` with `picksLeft` picks to go, the
// deck shuffled from `random` and the cards before them dealt. False (nothing changed) without
// the row or with more picks left than the row has.
bool setPendingBonusGame(const SlotTables& tables, const BonusGameSetting* setting, std::mt19937_64& random,
                         Account& account, int machineId, int gameId, int bet, int picksLeft);

// "slot/pokegame": pick `pickOrder` of the pending game `gameId`. Answers the next card as "gift"
// with "action" 0, or 1 on the last pick, which credits total x bet and ends the game; a pick the
// game has answered before (the call sent again) gets that answer again, nothing counted; a pick
// for another game or none is refused with 1402, nothing changed.
std::string pokeGamePick(Account& account, int gameId, int pickOrder);

// "bonus" of "slot/select": the pending game when it is the machine's.
void writeSelectBonus(rapidjson::Writer<rapidjson::StringBuffer>& writer, const Account& account,
                      int machineId);

// The pending game in the state file.
void writeBonusGame(rapidjson::Writer<rapidjson::StringBuffer>& writer, const PendingBonusGame& game);
void readBonusGame(const rapidjson::Value& value, PendingBonusGame& game);

}  // namespace localserver
