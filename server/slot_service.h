#pragma once

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "server/light_chase_game.h"
#include "server/slot_tables.h"
#include "server/spin_generator.h"

namespace localserver {

struct Account;

// The machines of the server: the account's selected machine, its spins, free spins (kept with the
// account) and the jackpot pools. Each account draws from its own generator, seeded from the server's seed
// and the account id, so one seed and one call sequence give the same replies. Not locked: the server calls
// it under its own lock.
class SlotService {
public:
    // Hears every spin that pays a jackpot or 20 times its total bet or more.
    std::function<void(const Account&, const SpinEvaluation&)> onBigWin;
    explicit SlotService(uint64_t seed, int jackpotOneIn);

    // Reads the slot tables from the content folder's "Table/"; false when they are not all there.
    bool loadTables(const std::string& contentRoot);
    const SlotTables& tables() const { return _tables; }
    SpinGenerator& generator() { return _generator; }

    // "slot/select": remembers the account's machine; a VIP-room machine (4000 + id) is refused with
    // 1402 while the account's VIP level is below the one it asks for.
    std::string select(Account& account, int machineId);
    // A VIP level that is not permanent runs out 30 days after it began: the account falls to the
    // highest permanent level below it. True when it fell.
    bool expireVip(Account& account) const;
    // The account at that VIP level, with the level's points, begun `daysAgo` days back; false for
    // a level the tables do not have.
    bool setVip(Account& account, int level, int daysAgo) const;
    // "slot/spin": one spin of the selected machine, or 1402 with nothing changed. With `assigned`
    // columns the spin shows exactly those (no jackpot is drawn over them).
    std::string spin(Account& account, int bet, int lines, const SpinColumns* assigned = nullptr);
    // "slot/assign" (slot_assign.cpp): a spin of the bet and lines with the columns of `reels`
    // ({"1":{"1":id,..},..}, one object per reel of the machine, each with the reel's row count of
    // the machine's symbol ids), or 1402 with nothing changed.
    std::string assign(Account& account, int bet, int lines, const std::string& reels);
    // "slot/dragongame": an uncharged spin of the account's pending dragon game, its lines paying
    // twice, "dragon_num" the spins left; 1402 with nothing changed when none is pending. The game
    // played is the one granted, whatever `gameId` the call names.
    std::string dragonGameSpin(Account& account, int gameId);
    // A dragon game set by hand on the Dragon machine: `spinsLeft` spins at `bet` on every line,
    // picked already (its id reported) or not; false without a Dragongame row or for bad values.
    bool setPendingDragonGame(Account& account, int bet, int spinsLeft, bool picked);
    // A fever game of the machine pending for the account (see the "fever_game" key).
    bool setPendingFeverGame(Account& account, int machineId, int gameId, int bet, int spins);
    // "slot/fevergame": an uncharged spin of the account's first fever game of the selected machine,
    // drawn from the game's five symbols, "fever_num" the spins left; 1402 with nothing changed
    // when none is pending.
    std::string feverGameSpin(Account& account, int gameId);
    // "slot/pokegame" (poke_game.cpp): a pick of the account's pending bonus game.
    std::string pokeGame(Account& account, int gameId, int pickOrder);
    // "slot/matsaigame" (light_chase_game.cpp): a chance of the account's pending light chase.
    std::string maTsaiGame(Account& account, int gameId);
    // "sync/machine": the pools and the free spins owed to the account.
    std::string syncMachines(const Account& account, const std::vector<int>& machineIds);

    // ---- test controls ----
    // Reseeds every account's generator from the new seed and its id.
    void setSeed(uint64_t seed);
    // The columns (symbol ids) of the account's next spins, one list per spin, in order.
    void setNextColumns(int accountId, const SpinColumns& columns);
    // The account's next spin is refused with this code, whatever it asks.
    void refuseNextSpin(int accountId, int code);
    // The account's next spin at a bet that plays for the jackpot hits it, whatever the draw says.
    void hitJackpotNext(int accountId);
    // The account's next pick is refused with this code, its game left as it was.
    void refuseNextPick(int accountId, int code);
    // A pick game, or on a light-chase machine its light chase with PICKS_LEFT chances.
    bool setPendingBonusGame(Account& account, int machineId, int gameId, int bet, int picksLeft);
    // The account's next light-chase chance lands on these symbols.
    void setNextChase(int accountId, const ForcedChance& chance);
    std::optional<SpinEvaluation> lastEvaluation(int accountId) const;
    uint64_t jackpotPool(int machineId) const;
    static int freeSpinsOwed(const Account& account, int machineId);
    // The account is owed `spins` free spins of the machine on every line, as if it had won them,
    // at the bet of that index of the machine's fixed bets (the smallest bet for an index past
    // them); false for a machine the tables do not have.
    bool oweFreeSpins(Account& account, int machineId, int spins, int betIndex = -1);

private:
    struct Session {
        int machineId = 0;
        std::mt19937_64 random;
        std::deque<SpinColumns> nextColumns;
        int refuseCode = 0;
        int refusePickCode = 0;
        std::optional<ForcedChance> nextChase;
        bool jackpotNext = false;
        std::optional<SpinEvaluation> last;
    };

    Session& session(int accountId);
    void seedSession(int accountId, Session& session) const;
    uint64_t& pool(int machineId);
    // Experience, level-up and its award for a spin, into the account and the evaluation.
    void progress(Account& account, SpinEvaluation& spin) const;

    uint64_t _seed;
    int _jackpotOneIn;
    SlotTables _tables;
    SpinGenerator _generator;
    std::map<int, Session> _sessions;
    std::map<int, uint64_t> _pools;
};

// The free spins owed to an account in the state file, by machine (only those with spins left).
void writeFreeSpins(rapidjson::Writer<rapidjson::StringBuffer>& writer,
                    const std::map<int, FreeSpinState>& freeSpins);
void readFreeSpins(const rapidjson::Value& value, std::map<int, FreeSpinState>& freeSpins);

// The pool a machine starts with, and starts again from once won.
uint64_t jackpotBasePool(int machineId);

}  // namespace localserver
