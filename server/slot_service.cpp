/*
 * Plays slot spins for an account: chooses the columns, has the machine's rules evaluate them,
 * settles coins, jackpot pools, free spins and levels, and returns the JSON reply. A session per
 * account, made on first use, holds the random generator, the selected machine, queued columns and
 * one-shot settings, while coins, owed free spins and pending games live in the Account passed in.
 * select() stores the machine that spin() and feverGameSpin() later read. The three kinds of spin
 * end alike: credit the win, run progress(), keep the evaluation as the last one, write the reply.
 * Pools are kept per machine and shared by the accounts.
 */
#include "server/slot_service.h"

#include <algorithm>
#include <ctime>
#include <map>
#include <vector>

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include "server/local_game_server.h"
#include "server/dragon_game.h"
#include "server/fever_game.h"
#include "server/poke_game.h"
#include "server/overall_rules.h"
#include "server/sticky_wild_rules.h"

namespace localserver {

namespace {

constexpr int kRefused = 1402;
// The share of each paid total bet that goes to the machine's pool.
constexpr uint64_t kPoolShareDivisor = 100;

std::string codeOnly(int code) { return "{\"ERR_CODE\":" + std::to_string(code) + "}"; }

// Grades a win in multiples of the bet: from 5 times it is 1, from 10 times 2, from 20 times 3,
// below that 0. With a bet of 100, a win of 999 gives 1 and 1000 gives 2. A zero bet is caught
// first, since even a win of 0 would pass the 20-times test.
int winLevelOf(uint64_t win, uint64_t totalBet) {
    if (totalBet == 0) {
        return 0;
    }
    return win >= 20 * totalBet ? 3 : win >= 10 * totalBet ? 2 : win >= 5 * totalBet ? 1 : 0;
}

}  // namespace

// The last three digits of the id set the amount: machines 3 and 4003 both start at 5000000 + 3 *
// 250000 = 5750000.
uint64_t jackpotBasePool(int machineId) { return 5000000 + 250000ULL * static_cast<uint64_t>(machineId % 1000); }

// A `jackpotOneIn` of zero or less becomes 1, because spin() takes a remainder by it; with 1, a
// spin that can hit the jackpot at random does so.
SlotService::SlotService(uint64_t seed, int jackpotOneIn)
    : _seed(seed), _jackpotOneIn(jackpotOneIn > 0 ? jackpotOneIn : 1) {
    installMachineRules(_generator);
    installOverallRules(_generator);
    installFeverRules(_generator);
}

// The old tables are dropped before loading, so a reload keeps no rows from the former content. An
// empty root leaves them empty and returns false. Sessions and pools are not reset.
bool SlotService::loadTables(const std::string& contentRoot) {
    _tables = SlotTables();
    return !contentRoot.empty() && _tables.load(contentRoot + "/Table");
}

// Seeds a session once, when it is created, so later calls carry on the same random sequence
// instead of restarting it.
SlotService::Session& SlotService::session(int accountId) {
    auto it = _sessions.find(accountId);
    if (it == _sessions.end()) {
        it = _sessions.emplace(accountId, Session()).first;
        seedSession(accountId, it->second);
    }
    return it->second;
}

// Mixes the seed with the account id, so accounts under one seed draw their own sequences, while
// the same seed and account repeat the same one.
void SlotService::seedSession(int accountId, Session& session) const {
    // std::seed_seq keeps 32 bits of each value, so the 64-bit seed goes in as two halves; passed
    // whole, its upper half would be lost.
    std::seed_seq seeds{static_cast<uint32_t>(_seed), static_cast<uint32_t>(_seed >> 32),
                        static_cast<uint32_t>(accountId)};
    session.random.seed(seeds);
}

// Sessions that exist restart their sequence from the new seed, and later ones pick it up when
// they are created. Queued columns and the other session state stay as they are.
void SlotService::setSeed(uint64_t seed) {
    _seed = seed;
    for (auto& [id, session] : _sessions) {
        seedSession(id, session);
    }
}

// Starts a pool at its base amount on first use and returns a reference, which spin() needs to add
// to the pool and reset it in place.
uint64_t& SlotService::pool(int machineId) {
    auto it = _pools.find(machineId);
    if (it == _pools.end()) {
        it = _pools.emplace(machineId, jackpotBasePool(machineId)).first;
    }
    return it->second;
}

// Takes a VIP level that has run out down to the highest lower level with term 1, or to level 1
// when there is none. If levels 1 and 3 have term 1, an expired level 5 becomes 3. Returns true
// only when the account was changed.
bool SlotService::expireVip(Account& account) const {
    constexpr int64_t kTermSeconds = 30 * 24 * 3600;
    auto row = _tables.vips.find(account.vip);
    // Term 1 marks a level that does not run out; any other term counts as 30 days from `vipTime`,
    // with the last second still inside it.
    if (row == _tables.vips.end() || row->second.term == 1 ||
        account.vipTime + kTermSeconds >= static_cast<int64_t>(std::time(nullptr))) {
        return false;
    }
    int lower = 1;
    for (const auto& [level, vip] : _tables.vips) {
        if (level < account.vip && vip.term == 1) {
            lower = std::max(lower, level);
        }
    }
    // A level 1 whose own row has run out has nowhere to fall, so it must not be reported as a
    // change or get a new start time.
    if (lower == account.vip) {
        return false;
    }
    account.vip = lower;
    account.vipTime = static_cast<int64_t>(std::time(nullptr));
    return true;
}

// Sets the level together with the points of its row. `daysAgo` moves the start of the term back:
// with 31, expireVip() finds a level with a limited term already run out.
bool SlotService::setVip(Account& account, int level, int daysAgo) const {
    auto row = _tables.vips.find(level);
    if (row == _tables.vips.end()) {
        return false;
    }
    account.vip = level;
    account.vipPoint = row->second.points;
    // The days are widened before the multiplication, as more than 24855 days in seconds would
    // overflow an int.
    account.vipTime = static_cast<int64_t>(std::time(nullptr)) - int64_t{daysAgo} * 24 * 3600;
    return true;
}

// Ids above 4000 must be in the tables and within the account's VIP level; a refusal returns
// before the session is touched, so the former machine stays selected. Lower ids are stored
// unchecked, and spin() refuses them if they have no table row.
std::string SlotService::select(Account& account, int machineId) {
    constexpr int kRoomVariantBase = 4000;
    constexpr int kRefused = 1402;
    if (machineId > kRoomVariantBase) {
        const SlotTables::Machine* machine = _tables.machine(machineId);
        if (machine == nullptr || account.vip < machine->unlockLevel) {
            rapidjson::StringBuffer refused;
            ReplyWriter out(refused);
            out.StartObject();
            out.Key("ERR_CODE");
            out.Int(kRefused);
            out.EndObject();
            return refused.GetString();
        }
    }
    session(account.id).machineId = machineId;
    rapidjson::StringBuffer buffer;
    ReplyWriter writer(buffer);
    writer.StartObject();
    writer.Key("ERR_CODE");
    writer.Int(1);
    writer.Key("slot_id");
    writer.Int(machineId);
    // The sticky wilds of free spins still owed here, so that they come back with the machine.
    writer.Key("sticky_position");
    // Keyed by reel, then by row, with the wild's symbol as the value: cells (2,1) and (2,3) with
    // wild 11 give {"2":{"1":11,"3":11}}. With no free spins owed the object is empty.
    writer.StartObject();
    // The lookup adds an empty state for a machine not seen before; writeFreeSpins() leaves such
    // entries out.
    const FreeSpinState& free = account.freeSpins[machineId];
    if (free.remaining > 0) {
        const SlotTables::Machine* machine = _tables.machine(machineId);
        const int wild = machine != nullptr ? _tables.firstSymbolOfType(*machine, 2) : 0;
        // Grouped first because a reel's cells need not be adjacent in `sticky`, and each reel
        // must appear as a key just once.
        std::map<int, std::vector<int>> rowsByReel;
        for (const SpinCell& cell : free.sticky) {
            rowsByReel[cell.reel].push_back(cell.row);
        }
        for (const auto& [reel, rows] : rowsByReel) {
            writer.Key(std::to_string(reel).c_str());
            writer.StartObject();
            for (int row : rows) {
                writer.Key(std::to_string(row).c_str());
                writer.Int(wild);
            }
            writer.EndObject();
        }
    }
    writer.EndObject();
    writeSelectFeverPoints(writer, account, machineId);
    writeSelectBonus(writer, account, machineId);
    writer.EndObject();
    return buffer.GetString();
}

// Plays one paid or free spin on the session's machine. The checks that can refuse it come before
// coins, pools or queued columns change. `assigned` takes the place of the draw when set; such a
// spin leaves the column queue and a forced jackpot waiting and cannot hit the jackpot.
std::string SlotService::spin(Account& account, int bet, int lines, const SpinColumns* assigned) {
    Session& state = session(account.id);
    const SlotTables::Machine* machine = _tables.machine(state.machineId);
    // A one-shot refusal, cleared before it is returned so that the next spin plays. It comes
    // ahead of the machine check and is therefore used up even when no valid machine is selected.
    if (state.refuseCode != 0) {
        const int code = state.refuseCode;
        state.refuseCode = 0;
        return codeOnly(code);
    }
    if (machine == nullptr) {
        return codeOnly(kRefused);
    }
    FreeSpinState& free = account.freeSpins[machine->id];
    SpinEvaluation spin;
    spin.machineId = machine->id;
    spin.freeSpin = free.remaining > 0;
    spin.balanceBefore = account.coin;
    if (spin.freeSpin) {
        // Free spins play the bet that won them, whatever the request says.
        spin.bet = free.bet;
        spin.lines = free.lines;
        spin.multiple = machine->freeSpinMultiple > 0 ? machine->freeSpinMultiple : 1;
    } else {
        if (!_tables.isBetAllowed(*machine, bet, account.level) || lines < 1 || lines > machine->payLineCount()) {
            return codeOnly(kRefused);
        }
        spin.bet = bet;
        spin.lines = lines;
        // A machine with a bet multiplier charges by it instead of by the lines: bet 100 on 20
        // lines costs 2000, but 5000 with a multiplier of 50. Both factors are widened first so
        // that the product is not computed in int.
        spin.totalBet = static_cast<uint64_t>(bet) *
                        static_cast<uint64_t>(machine->betMultiplier != 0 ? machine->betMultiplier : lines);
        // Guarantees that the subtraction at the end of the spin cannot take the balance below
        // zero.
        if (account.coin < spin.totalBet) {
            return codeOnly(kRefused);
        }
    }
    // Compares the plain bet, not the total; a free spin is judged by the bet stored with its
    // round.
    spin.jackpotOn = spin.bet >= machine->jackpotMinBet;

    const MachineRules& rules = _generator.rulesFor(machine->id);
    if (assigned != nullptr) {
        spin.columns = *assigned;
    } else if (!state.nextColumns.empty()) {
        spin.columns = std::move(state.nextColumns.front());
        state.nextColumns.pop_front();
    } else {
        rules.drawColumns(_tables, *machine, spin.jackpotOn, state.random, spin.columns);
    }
    // The forced jackpot stays armed through spins with a bet too low for the jackpot or with
    // assigned columns, and is cleared by the first spin that can pay it.
    const bool forcedJackpot = assigned == nullptr && spin.jackpotOn && state.jackpotNext;
    if (forcedJackpot) {
        state.jackpotNext = false;
    }
    // A forced jackpot skips the random draw, so it does not advance the session's generator here.
    // Otherwise the chance is about one in `_jackpotOneIn`.
    if (assigned == nullptr && spin.jackpotOn &&
        (forcedJackpot || state.random() % static_cast<uint64_t>(_jackpotOneIn) == 0)) {
        // Pay line 1 shows the jackpot symbol, or the wild on a machine without one.
        spin.jackpot = true;
        spin.jackpotSymbol = _tables.firstSymbolOfType(*machine, 5);
        if (spin.jackpotSymbol == 0) {
            spin.jackpotSymbol = _tables.firstSymbolOfType(*machine, 2);
        }
        // The symbols are put in before evaluate() so that the rules see the changed columns. Pay
        // line cells count from 1, so reel 2, row 3 is columns[1][2]; the symbolAt() check passes
        // over cells without a symbol.
        auto line = _tables.payLines.find(machine->payLineStart);
        for (std::size_t k = 0; line != _tables.payLines.end() && k < line->second.size(); ++k) {
            const auto [reel, row] = line->second[k];
            if (symbolAt(spin.columns, reel, row) != 0) {
                spin.columns[static_cast<std::size_t>(reel - 1)][static_cast<std::size_t>(row - 1)] = spin.jackpotSymbol;
                spin.jackpotCells.push_back(SpinCell{reel, row});
            }
        }
    }
    // evaluate() starts from the cells held by the earlier free spins, and what `spin.sticky`
    // contains afterwards is stored for the next one.
    if (spin.freeSpin) {
        spin.sticky = free.sticky;
    }
    rules.evaluate(_tables, *machine, spin);
    grantBonusGame(_tables, _generator.bonusGameFor(machine->id), state.random, account, spin);
    if (_generator.hasLightChase(machine->id)) {
        grantLightChase(_tables, account, spin);
    }
    grantDragonGame(_tables, state.random, account, spin);
    raiseFeverCounters(_tables, account, spin);
    grantWonFeverGame(_tables, account, spin);

    // Integer division: a total bet of 2000 adds 20, and one under 100 adds nothing. The share
    // goes in before a jackpot is paid, so the winner gets it too, and the pool then restarts at
    // its base.
    uint64_t& machinePool = pool(machine->id);
    machinePool += spin.totalBet / kPoolShareDivisor;
    if (spin.jackpot) {
        spin.jackpotPool = machinePool;
        machinePool = jackpotBasePool(machine->id);
    } else {
        spin.jackpotPool = machinePool;
    }
    spin.win = spin.lineWin + spin.overallWin + (spin.jackpot ? spin.jackpotPool : 0);
    // Free spins set no total bet, so their win is graded against bet times lines of the round.
    const uint64_t roundBet = spin.freeSpin ? static_cast<uint64_t>(spin.bet) * static_cast<uint64_t>(spin.lines)
                                            : spin.totalBet;
    spin.winLevel = winLevelOf(spin.win, roundBet);

    const int awarded = rules.freeSpinsAwarded(spin);
    // `freeAction` tells where the round stands: 0 when a paid spin starts one, 1 while free spins
    // remain, 2 on the last, 3 when a free spin wins more.
    if (spin.freeSpin) {
        --free.remaining;
        free.coinSum += spin.win;
        // The award is looked at before the end of the round, so a win of 5 more on the last free
        // spin goes from 0 to 5 remaining with action 3, instead of closing the round with action
        // 2.
        if (awarded > 0) {
            free.remaining += awarded;
            free.total += awarded;
            spin.freeAction = 3;
            spin.freeAdd = awarded;
        } else {
            spin.freeAction = free.remaining == 0 ? 2 : 1;
        }
        spin.freeRemain = free.remaining;
        spin.freeTotal = free.total;
        spin.freeCoinSum = free.coinSum;
        // The sticky cells are dropped with the last free spin, so they cannot carry over into a
        // later round.
        free.sticky = free.remaining > 0 ? spin.sticky : std::vector<SpinCell>();
    } else if (awarded > 0) {
        // The new round keeps this spin's bet and lines for its free spins. Its coin sum starts at
        // 0, so the win of the paid spin is not part of it.
        free = FreeSpinState{awarded, awarded, 0, spin.bet, spin.lines, {}};
        spin.freeAction = 0;
        spin.freeRemain = awarded;
        spin.freeAdd = awarded;
        spin.freeTotal = awarded;
    }

    // The win must be credited before progress(), which copies the balance into the evaluation and
    // then adds any level-up bonus. Only after that is the spin complete enough to be kept as the
    // last one.
    account.coin = account.coin - spin.totalBet + spin.win;
    progress(account, spin);
    state.last = spin;
    // The callback may be unset. It runs once the account is settled, for a jackpot or a win of at
    // least 20 times the bet; dragon and fever spins do not call it.
    if (onBigWin && (spin.jackpot || spin.winLevel >= 3)) {
        onBigWin(account, spin);
    }
    return _generator.writeReply(_tables, spin);
}

// Plays one spin of the pending dragon game on the machine stored with it, whichever machine the
// session has selected. Nothing is charged and the pool is reported without being raised or paid.
// Queued columns are used here before a draw, as in spin().
std::string SlotService::dragonGameSpin(Account& account, int /*gameId*/) {
    Session& state = session(account.id);
    PendingDragonGame& game = account.dragonGame;
    const SlotTables::Machine* machine = game.active() ? _tables.machine(game.machineId) : nullptr;
    if (machine == nullptr) {
        return codeOnly(kRefused);
    }
    SpinEvaluation spin;
    spin.machineId = machine->id;
    spin.bet = game.bet;
    spin.lines = game.lines;
    spin.multiple = DragonRules::kDragonSpinMultiple;
    spin.balanceBefore = account.coin;
    const MachineRules& rules = _generator.rulesFor(machine->id);
    if (!state.nextColumns.empty()) {
        spin.columns = std::move(state.nextColumns.front());
        state.nextColumns.pop_front();
    } else {
        rules.drawColumns(_tables, *machine, false, state.random, spin.columns);
    }
    rules.evaluate(_tables, *machine, spin);
    spin.jackpotPool = pool(machine->id);
    spin.win = spin.lineWin;
    spin.winLevel = winLevelOf(spin.win, static_cast<uint64_t>(spin.bet) * static_cast<uint64_t>(spin.lines));
    game.started = true;
    // The count left after this spin goes into the evaluation first, because the reset that
    // follows the last spin wipes the game.
    spin.dragonNum = --game.spinsLeft;
    if (game.spinsLeft <= 0) {
        game = PendingDragonGame();
    }
    account.coin += spin.win;
    progress(account, spin);
    state.last = spin;
    return _generator.writeReply(_tables, spin);
}

// Plays one spin of the first pending fever game that belongs to the selected machine; games for
// other machines keep waiting. No bet is charged, and without a match the call is refused.
std::string SlotService::feverGameSpin(Account& account, int /*gameId*/) {
    Session& state = session(account.id);
    std::vector<PendingFeverGame>& pending = account.fever.pending;
    auto game = pending.begin();
    while (game != pending.end() && game->machineId != state.machineId) {
        ++game;
    }
    const SlotTables::Machine* machine = game != pending.end() ? _tables.machine(game->machineId) : nullptr;
    auto row = game != pending.end() ? _tables.feverGames.find(game->gameId) : _tables.feverGames.end();
    if (machine == nullptr || row == _tables.feverGames.end()) {
        return codeOnly(kRefused);
    }
    // The game played is the first one waiting, whatever `gameId` the call names.
    SpinEvaluation spin;
    spin.machineId = machine->id;
    spin.bet = game->bet;
    spin.lines = game->lines;
    spin.balanceBefore = account.coin;
    const MachineRules& rules = _generator.rulesFor(machine->id);
    if (!state.nextColumns.empty()) {
        spin.columns = std::move(state.nextColumns.front());
        state.nextColumns.pop_front();
    } else {
        // Draws from the symbols listed in the fever game's own row rather than through the
        // machine's drawColumns().
        drawFeverColumns(_tables, *machine, row->second.symbols, state.random, spin.columns);
    }
    rules.evaluate(_tables, *machine, spin);
    spin.bonusGameId = 0;  // a fever spin grants no further game
    // `game` is an iterator into the account's vector, which erase() makes invalid. Its bet, lines
    // and remaining count are therefore copied into `spin` first, and nothing after this step may
    // use it.
    spin.feverNum = --game->spinsLeft;
    if (game->spinsLeft <= 0) {
        pending.erase(game);
    }
    raiseFeverCounters(_tables, account, spin);
    spin.jackpotPool = pool(machine->id);
    spin.win = spin.lineWin + spin.overallWin;
    spin.winLevel = winLevelOf(spin.win, static_cast<uint64_t>(spin.bet) * static_cast<uint64_t>(spin.lines));
    account.coin += spin.win;
    progress(account, spin);
    state.last = spin;
    return _generator.writeReply(_tables, spin);
}

// Replaces any pending dragon game with one on the dragon machine, using the first game in the
// table and all of the machine's pay lines. On false the account is unchanged.
bool SlotService::setPendingDragonGame(Account& account, int bet, int spinsLeft, bool picked) {
    const SlotTables::Machine* machine = _tables.machine(DragonRules::kMachineId);
    if (machine == nullptr || _tables.dragonGames.empty() || bet < 1 || spinsLeft < 1) {
        return false;
    }
    account.dragonGame = PendingDragonGame{machine->id, _tables.dragonGames.begin()->first, bet,
                                           machine->payLineCount(), spinsLeft, picked};
    return true;
}

bool SlotService::setPendingFeverGame(Account& account, int machineId, int gameId, int bet, int spins) {
    return grantFeverGame(_tables, account, machineId, gameId, bet, 0, spins);
}

// Adds the total bet to the experience and raises the level by at most one per call, carrying the
// rest over: with 950 of 1000 needed, a bet of 200 gives the next level with 150. Callers credit
// the win first, as `profileCoin` is the balance before the bonus and `balanceAfter` the one after
// it.
void SlotService::progress(Account& account, SpinEvaluation& spin) const {
    account.exp += spin.totalBet;
    spin.profileCoin = account.coin;
    auto current = _tables.levels.find(account.level);
    auto next = _tables.levels.find(account.level + 1);
    // Without a row for the next level, or with a requirement of 0, no level is gained and the
    // experience just keeps adding up.
    if (current != _tables.levels.end() && next != _tables.levels.end() && current->second.exp > 0 &&
        account.exp >= current->second.exp) {
        account.exp -= current->second.exp;
        account.level += 1;
        spin.levelUp = true;
        spin.awardMoney = next->second.bonus;
        spin.awardFacebookMoney = account.facebookAuth.empty() ? 0 : next->second.facebookBonus;
        spin.awardVipPoint = next->second.vipPoint;
        account.coin += static_cast<uint64_t>(spin.awardMoney) + static_cast<uint64_t>(spin.awardFacebookMoney);
        account.vipPoint += spin.awardVipPoint;
    }
    // Looked up again because the level may just have changed; `levelGap` must belong to the level
    // the reply reports.
    auto level = _tables.levels.find(account.level);
    spin.level = account.level;
    spin.exp = account.exp;
    spin.levelGap = level != _tables.levels.end() ? level->second.exp : 0;
    spin.vipLevel = account.vip;
    spin.vipPoint = account.vipPoint;
    spin.balanceAfter = account.coin;
}

// The entries are keyed by their position in the request ("0", "1", ...), not by machine id, so an
// id asked for twice gets two entries. Reading a pool here creates it at its base amount if
// needed.
std::string SlotService::syncMachines(const Account& account, const std::vector<int>& machineIds) {
    rapidjson::StringBuffer buffer;
    ReplyWriter writer(buffer);
    writer.StartObject();
    writer.Key("ERR_CODE");
    writer.Int(1);
    writer.Key("machine_info");
    writer.StartObject();
    int index = 0;
    for (int id : machineIds) {
        writer.Key(std::to_string(index++).c_str());
        writer.StartObject();
        writer.Key("id");
        writer.Int(id);
        writer.Key("jp");
        writer.Uint64(pool(id));
        writer.Key("free_spin");
        writer.Int(freeSpinsOwed(account, id));
        writer.Key("isJPEnable");
        writer.Int(1);
        writer.Key("isActivity");
        writer.Int(id == 1 ? 1 : 0);
        writer.EndObject();
    }
    writer.EndObject();
    writer.EndObject();
    return buffer.GetString();
}

// Replaces whatever free spins the machine still owed, including their coin sum and sticky cells,
// and sets the round to all pay lines. The checks come first, so on false the account is
// unchanged.
bool SlotService::oweFreeSpins(Account& account, int machineId, int spins, int betIndex) {
    const SlotTables::Machine* machine = _tables.machine(machineId);
    if (machine == nullptr || spins < 1) {
        return false;
    }
    // The machine's bet list as the game builds it; an index past it plays the smallest bet.
    std::vector<int> bets;
    if (machine->fixedBetStart > 0) {
        // Ids without a row are passed over, so the index counts the bets found: with ids 10 and
        // 12 but no 11, index 1 is the bet of id 12.
        for (int id = machine->fixedBetStart; id <= machine->fixedBetEnd; ++id) {
            auto it = _tables.fixedBets.find(id);
            if (it != _tables.fixedBets.end()) {
                bets.push_back(it->second.bet);
            }
        }
    } else if (!_tables.levels.empty()) {
        // A machine without fixed bets gets this single entry, so the index makes no difference
        // there.
        bets.push_back(_tables.levels.begin()->second.maxBet);
    }
    if (bets.empty()) {
        return false;
    }
    // With bets 10, 50 and 100, index 1 plays 50, while 7 and -1 both fall back to 10.
    const int bet = betIndex >= 0 && betIndex < static_cast<int>(bets.size()) ? bets[betIndex] : bets.front();
    if (bet <= 0) {
        return false;
    }
    FreeSpinState& free = account.freeSpins[machineId];
    free = FreeSpinState{};
    free.remaining = spins;
    free.total = spins;
    free.bet = bet;
    free.lines = machine->payLineCount();
    return true;
}

// Calls queue up and are served in order, one set per spin, to whichever ordinary, dragon or fever
// spin comes first.
void SlotService::setNextColumns(int accountId, const SpinColumns& columns) {
    session(accountId).nextColumns.push_back(columns);
}

// A second call before the spin replaces the code, and 0 cancels it. Only spin() looks at it;
// dragon and fever spins go ahead.
void SlotService::refuseNextSpin(int accountId, int code) { session(accountId).refuseCode = code; }

void SlotService::hitJackpotNext(int accountId) { session(accountId).jackpotNext = true; }

// The pick refusal is shared with maTsaiGame(): whichever of the two is called first uses it up,
// and the pending game is not touched by that call.
std::string SlotService::pokeGame(Account& account, int gameId, int pickOrder) {
    Session& state = session(account.id);
    if (state.refusePickCode != 0) {
        const int code = state.refusePickCode;
        state.refusePickCode = 0;
        return codeOnly(code);
    }
    return pokeGamePick(account, gameId, pickOrder);
}

void SlotService::refuseNextPick(int accountId, int code) { session(accountId).refusePickCode = code; }

// Checks the machine of the pending bonus game, not the one selected in the session, before
// playing the chance.
std::string SlotService::maTsaiGame(Account& account, int gameId) {
    Session& state = session(account.id);
    if (state.refusePickCode != 0) {
        const int code = state.refusePickCode;
        state.refusePickCode = 0;
        return codeOnly(code);
    }
    if (!_generator.hasLightChase(account.bonusGame.machineId)) {
        return codeOnly(kRefused);
    }
    // The swap empties `nextChase`, so a forced chance counts once; moving from the optional would
    // leave it set. It comes after the checks, so a refused call does not spend it.
    std::optional<ForcedChance> forced;
    std::swap(forced, state.nextChase);
    return lightChaseChance(_tables, state.random, account, gameId, forced);
}

void SlotService::setNextChase(int accountId, const ForcedChance& chance) { session(accountId).nextChase = chance; }

bool SlotService::setPendingBonusGame(Account& account, int machineId, int gameId, int bet, int picksLeft) {
    if (_generator.hasLightChase(machineId)) {
        return setPendingLightChase(_tables, account, machineId, gameId, bet, picksLeft);
    }
    // The qualifier is needed because the member function of the same name hides the free one.
    return localserver::setPendingBonusGame(_tables, _generator.bonusGameFor(machineId), session(account.id).random,
                                            account, machineId, gameId, bet, picksLeft);
}

// Empty when the account has no session or has not finished a spin in it. Dragon and fever spins
// count as well, and asking does not create a session.
std::optional<SpinEvaluation> SlotService::lastEvaluation(int accountId) const {
    auto it = _sessions.find(accountId);
    return it == _sessions.end() ? std::nullopt : it->second.last;
}

// Reports the base amount for a pool not yet started, without adding it as pool() would.
uint64_t SlotService::jackpotPool(int machineId) const {
    auto it = _pools.find(machineId);
    return it == _pools.end() ? jackpotBasePool(machineId) : it->second;
}

int SlotService::freeSpinsOwed(const Account& account, int machineId) {
    auto free = account.freeSpins.find(machineId);
    return free == account.freeSpins.end() ? 0 : free->second.remaining;
}

// Writes an object keyed by machine id in the form readFreeSpins() takes back. States with nothing
// remaining are left out, so a finished round is not kept.
void writeFreeSpins(rapidjson::Writer<rapidjson::StringBuffer>& writer,
                    const std::map<int, FreeSpinState>& freeSpins) {
    writer.StartObject();
    for (const auto& [machineId, free] : freeSpins) {
        if (free.remaining <= 0) {
            continue;
        }
        writer.Key(std::to_string(machineId).c_str());
        writer.StartObject();
        for (const auto& [name, value] : {std::pair<const char*, int>{"remaining", free.remaining},
                                          {"total", free.total},
                                          {"bet", free.bet},
                                          {"lines", free.lines}}) {
            writer.Key(name);
            writer.Int(value);
        }
        writer.Key("coinSum");
        writer.Uint64(free.coinSum);
        writer.Key("sticky");
        writer.StartArray();
        for (const SpinCell& cell : free.sticky) {
            writer.StartArray();
            writer.Int(cell.reel);
            writer.Int(cell.row);
            writer.EndArray();
        }
        writer.EndArray();
        writer.EndObject();
    }
    writer.EndObject();
}

// Replaces the whole map; a value that is not an object leaves it empty. A key that is not a
// number becomes 0 through atoi and is skipped, as are entries that are not objects.
void readFreeSpins(const rapidjson::Value& value, std::map<int, FreeSpinState>& freeSpins) {
    freeSpins.clear();
    if (!value.IsObject()) {
        return;
    }
    for (const auto& member : value.GetObject()) {
        const rapidjson::Value& entry = member.value;
        const int machineId = std::atoi(member.name.GetString());
        if (!entry.IsObject() || machineId <= 0) {
            continue;
        }
        // A missing or wrongly typed number reads as 0, which makes the check at the end drop the
        // state if it was `remaining`, `bet` or `lines`.
        auto intOf = [&entry](const char* name) {
            auto it = entry.FindMember(name);
            return it != entry.MemberEnd() && it->value.IsInt() ? it->value.GetInt() : 0;
        };
        FreeSpinState free;
        free.remaining = intOf("remaining");
        free.total = intOf("total");
        free.bet = intOf("bet");
        free.lines = intOf("lines");
        if (auto sum = entry.FindMember("coinSum"); sum != entry.MemberEnd() && sum->value.IsUint64()) {
            free.coinSum = sum->value.GetUint64();
        }
        if (auto sticky = entry.FindMember("sticky");
            sticky != entry.MemberEnd() && sticky->value.IsArray()) {
            for (const rapidjson::Value& cell : sticky->value.GetArray()) {
                // A malformed cell is skipped by itself; the rest of the state is still used.
                if (cell.IsArray() && cell.Size() == 2 && cell[0].IsInt() && cell[1].IsInt()) {
                    free.sticky.push_back(SpinCell{cell[0].GetInt(), cell[1].GetInt()});
                }
            }
        }
        // A state that cannot be played on is dropped rather than half kept.
        if (free.remaining > 0 && free.bet > 0 && free.lines > 0) {
            freeSpins[machineId] = free;
        }
    }
}

}  // namespace localserver
