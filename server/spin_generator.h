#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include "server/slot_tables.h"

namespace localserver {

using ReplyWriter = rapidjson::Writer<rapidjson::StringBuffer>;
using SpinColumns = std::vector<std::vector<int>>;  // symbol ids, one list per reel, top row first

// A cell of the reels, (reel, row) from 1.
struct SpinCell {
    int reel = 0;
    int row = 0;
    bool operator==(const SpinCell& other) const { return reel == other.reel && row == other.row; }
};

struct SpinLineWin {
    int line = 0;  // the pay line's number on its machine, from 1
    int symbol = 0;
    int same = 0;
    uint64_t pay = 0;  // coins
    std::vector<SpinCell> cells;
};

// Free spins owed on one machine, and what they have paid so far.
struct FreeSpinState {
    int remaining = 0;
    int total = 0;
    uint64_t coinSum = 0;
    int bet = 0;
    int lines = 0;
    std::vector<SpinCell> sticky;  // wilds that stay until the free spins end
};

// A machine whose bonus symbols start a pick game (PokeGame rows): how many bonus symbols start it,
// and the row it plays by their count (the first for `minSymbols`, the next for one more, the last
// for any more than the list reaches).
struct BonusGameSetting {
    int minSymbols = 3;
    std::vector<int> gameIds;
    // Deals only the row's first three prizes, one of each (a race of three places), not its deck.
    bool placesOnly = false;

    int gameIdFor(int count) const;
};

// Everything the server decided for one spin: the reply is written from it, and tests read it.
struct SpinEvaluation {
    int machineId = 0;
    int bet = 0;
    int lines = 0;
    uint64_t totalBet = 0;  // 0 for a free spin
    bool freeSpin = false;
    int multiple = 1;  // of the line pays
    SpinColumns columns;
    std::vector<SpinLineWin> lineWins;
    std::vector<SpinCell> scatters;
    std::vector<SpinCell> bonusSymbols;  // cells of the bonus symbol
    int bonusGameId = 0;                 // the PokeGame row of a bonus game this spin won
    bool jackpotOn = false;
    bool jackpot = false;
    int jackpotSymbol = 0;
    std::vector<SpinCell> jackpotCells;
    uint64_t jackpotPool = 0;  // the pool won, or the pool after this spin's share
    uint64_t lineWin = 0;
    // A full-board win: its GameSymbol row and what it pays.
    int overallGameSymbol = 0;
    uint64_t overallWin = 0;
    uint64_t win = 0;  // what the spin pays: the lines, a full board and a jackpot
    int winLevel = 0;
    // The free-spin block: 0 start (remain 0 when none started), 1 running, 2 end, 3 added.
    int freeAction = 0;
    int freeRemain = 0;
    int freeAdd = 0;
    int freeTotal = 0;
    uint64_t freeCoinSum = 0;
    // The account around it.
    uint64_t balanceBefore = 0;
    uint64_t balanceAfter = 0;  // the level-up award included
    uint64_t profileCoin = 0;   // the balance before the award: the level-up window collects it
    int level = 0;
    uint64_t exp = 0;
    uint64_t levelGap = 0;
    int vipLevel = 0;
    int vipPoint = 0;
    bool levelUp = false;
    int awardMoney = 0;
    int awardFacebookMoney = 0;
    int awardVipPoint = 0;
    // The sticky wilds: those carried into a free spin, and after it those it leaves.
    std::vector<SpinCell> sticky;
    // A dragon spin: the dragon spins left after it (-1: not one).
    int dragonNum = -1;
    // Fever counters after the spin by type 1 to 3 (-1: the machine has none), the fever games it
    // granted (FeverGame row, spins), and for a fever spin the spins left (-1: not one).
    std::array<int, 3> feverPoints{{-1, -1, -1}};
    std::vector<std::pair<int, int>> feverGames;
    int feverNum = -1;
};

// What one machine's spins do. The generator plays every machine through one of these: the line
// machines use this base as it is; a machine with sticky wilds or bonus games derives from it and
// overrides the steps that differ, registered under its machine id.
class MachineRules {
public:
    using Random = std::mt19937_64;

    virtual ~MachineRules() = default;
    // Fills the visible columns: each reel's row count drawn from the machine's symbols by their
    // weights (the jackpot symbol only while the jackpot is on).
    virtual void drawColumns(const SlotTables& tables, const SlotTables::Machine& machine, bool jackpotOn,
                             Random& random, SpinColumns& columns) const;
    // How often a symbol of the type comes up against the others.
    virtual int symbolWeight(int type) const;
    // Whether the draw may show the symbol at all.
    virtual bool drawsSymbol(int symbolId) const {
        (void)symbolId;
        return true;
    }
    // Whether a symbol of the type stands in for the symbol of a line's run (by default the wild).
    virtual bool standsIn(int type) const;
    // The winning left lines over the played pay lines, the scatters and the bonus symbols.
    virtual void evaluate(const SlotTables& tables, const SlotTables::Machine& machine, SpinEvaluation& spin) const;
    // How many free spins the scatters give (0 for none).
    virtual int freeSpinsAwarded(const SpinEvaluation& spin) const;
    // The reply's blocks that a machine's features fill: "bonus", "bonuswild", "sticky_reel" and
    // optional members, written inside the reply object.
    virtual void writeFeatureBlocks(const SpinEvaluation& spin, ReplyWriter& writer) const;
    // Further members of the "bonus" block.
    virtual void writeBonusMembers(const SpinEvaluation& spin, ReplyWriter& writer) const {
        (void)spin;
        (void)writer;
    }
    // "overall": zeros on machines without full-board wins.
    virtual void writeOverall(const SpinEvaluation& spin, ReplyWriter& writer) const;
    // "sticky_reel": empty on machines without sticky wilds.
    virtual void writeStickyReel(const SpinEvaluation& spin, ReplyWriter& writer) const;

    static constexpr int kFreeSpinsPerTrigger = 10;
    static constexpr int kScattersToTrigger = 3;
};

// The one spin generator of the server: the rules of each machine and the reply they produce.
class SpinGenerator {
public:
    SpinGenerator();

    // Rules for a machine and its room variants (4000, 6000, 8000 + id).
    void setRules(int machineId, std::shared_ptr<const MachineRules> rules);
    const MachineRules& rulesFor(int machineId) const;
    // The machine's bonus game (room variants included); null for a machine without one.
    void setBonusGame(int machineId, BonusGameSetting setting);
    // The machine's spins grant the light chase (server/light_chase_game.h); room variants included.
    void setLightChase(int machineId) { _lightChases.insert(machineId % 1000); }
    bool hasLightChase(int machineId) const { return _lightChases.count(machineId % 1000) != 0; }
    const BonusGameSetting* bonusGameFor(int machineId) const;

    // The reply of an evaluated spin, "ERR_CODE" 1.
    std::string writeReply(const SlotTables& tables, const SpinEvaluation& spin) const;

private:
    std::shared_ptr<const MachineRules> _default;
    std::map<int, std::shared_ptr<const MachineRules>> _rules;
    std::map<int, BonusGameSetting> _bonusGames;
    std::set<int> _lightChases;
};

// The symbol at a cell, 0 outside the columns.
int symbolAt(const SpinColumns& columns, int reel, int row);

}  // namespace localserver
