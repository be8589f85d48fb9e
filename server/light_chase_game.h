#pragma once

#include <array>
#include <optional>
#include <random>
#include <string>

namespace localserver {

struct Account;
struct SlotTables;
struct SpinEvaluation;

// A chance set by hand: the landed symbol (0 a corner) and the four centre symbols.
struct ForcedChance {
    int symbolId = 0;
    std::array<int, 4> reels{};
};

// The light chase of the cell machines. Three, four, five or six and more of the machine's
// special symbol (type 6) anywhere grant the game named by column 9, 10, 11 or 12 of its class-4
// GameSymbol row; it is kept with the account as its pending bonus game (its chances as the
// picks left) until its last chance.
void grantLightChase(const SlotTables& tables, Account& account, SpinEvaluation& spin);

// A light chase set by hand: `chancesLeft` chances of the row at `bet`; false (nothing changed)
// without the row or for bad values.
bool setPendingLightChase(const SlotTables& tables, Account& account, int machineId, int gameId, int bet,
                          int chancesLeft);

// "slot/matsaigame": one chance of the pending game `gameId`. The landed symbol is drawn by the
// row's weights (its column 2 weighs a corner, id 0) and the four centre symbols from its list;
// "reelsHit" names their run (1: reels 1-3, 2: reels 2-4, 3: all four). A centre reel showing the
// landed symbol pays its multiplier, a run its row's (columns 3, 4, 5), each times the total bet;
// the last chance credits the total and ends the game. 1402, nothing changed, for a game not
// pending.
std::string lightChaseChance(const SlotTables& tables, std::mt19937_64& random, Account& account, int gameId,
                             const std::optional<ForcedChance>& forced);

// The run of equal symbols among four centre reels, as "reelsHit" gives it.
int lightChaseReelsHit(const std::array<int, 4>& reels);

}  // namespace localserver
