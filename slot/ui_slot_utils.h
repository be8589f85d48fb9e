#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <rapidjson/document.h>

#include "engine/base/types.h"
#include "slot/spin_response.h"

// The rules every machine asks that do not depend on its look, and the spin-reply parsers. Reads
// the configuration tables and the player model; keeps no state.
class UISlotUtils {
public:
    using Columns = std::vector<std::vector<int>>;
    using Cells = std::vector<engine::Vec2>;

    // ---- spin replies ----

    // Reads a whole spin reply (tags 9, 10, 11, 20) into the records. True only when every part
    // was read and the columns fit the machine (then they hold spec indexes). The error code keeps
    // the reply's "ERR_CODE" whenever it was an int, so a refusal (not 1) is told from a malformed
    // reply. The top bar's free-spin badge and falling-gift draw run only after a whole parse.
    // While the request queue hands this very body to its handler, its parsed document is used.
    static bool parseResponse(int machineId, std::string body, int& errorCode, Columns& columns,
                              SpinResponse_Overall& overall, std::vector<SpinResponse_PayLine>& payLines,
                              SpinResponse_JP& jp, SpinResponse_Win& win, SpinResponse_FreeSpin& freeSpin,
                              SpinResponse_Bonus& bonus, SpinResponse_Bonuswild& bonusWild,
                              SpinResponse_Profile& profile, SpinResponse_LevelUp& levelUp,
                              Columns& stickyColumns, SpinResponse_FeverNum& feverNum);
    // The same into one aggregate, which should be fresh (or cleared).
    static bool parseResponse(int machineId, const std::string& body, SpinResult& result);

    // The top-level pay lines of a reply: "left_line", "right_line", and the optional "free_line",
    // "any_right_line" and "any_left_line". `bestPay` is shared by all pay-line reads of a reply.
    static bool parsePayLine(int machineId, const rapidjson::Value& reply,
                             std::vector<SpinResponse_PayLine>& payLines, int& bestPay, int& fiveOfAKindSymbol);
    // The pay lines of one block ("free_spin", "bonus", "bonuswild"); every cell also goes to `cells`.
    static bool parsePayLine(int machineId, const rapidjson::Value& block,
                             std::vector<SpinResponse_PayLine>& payLines, int& bestPay, int& fiveOfAKindSymbol,
                             Cells& cells);

    // The reply of one pick in a pick bonus game.
    static bool parsePokeResultResponse(std::string body, int& errorCode, int& action, int& gift, int& bet,
                                        uint64_t& totalGift, uint64_t& playerCoin);

    // ---- rules ----

    // Whether the coins cover bet x lines (in 64 bits; a negative product never does). Otherwise the
    // out-of-coin offers open, or the out-of-coin window when none does. The callback and the flag
    // are not used.
    static bool checkCoinAndOpenOutOfCoin(const std::function<void()>& callback, int bet, int lines, bool flag);
    // The machine's bet cap for poor players: true, with a toast, when it refuses the bet.
    static bool isBetLimit(int machineId, int bet);
    // The level that unlocks a bet of the level ladder; 0 when none does.
    static int getBetUnlockLevel(int bet);
    // The highest affordable bet of the ascending list at the current lines; failing that, with
    // `fewerLines`, the smallest bet at the most lines that can be paid. False, nothing changed,
    // when nothing can be paid or the list is empty.
    static bool getSpinnableBetAndLine(int& bet, int& lines, const std::vector<int>& bets, bool fewerLines);
    static int getFixedBetUnlockLevel(int machineId, int bet);
    static bool isFixedBetUsable(int machineId, int bet);
    static std::vector<int> getUsableFixedBetLevel(int machineId);
    // Checks the server's columns against the machine's reels and symbol range and turns each
    // symbol id into its spec index in place.
    static bool refineResponseSymbol(int machineId, Columns& columns);
    // The pay multiplier of `count` of a normal symbol; 0 when none.
    static int getNormalSymbolOddsByCombo(int machineId, int symbolId, int count);
    // The smallest count of the symbol that pays; 0 when none does.
    static int getMinHitCombo(int machineId, int symbolId);
    // Anticipation: whether the reels still spinning after reel `reelNo` (from 1) stopped could
    // complete `minCombo` of the symbol; `count` is how many the stopped reels show.
    static bool haveChanceHitSpecialSymbolOnSingleReelStop(int machineId, const Columns& columns, int symbolId,
                                                          int minCombo, int symbolType, int reelNo, int& count);
    // The cells (reel, row), from 1, of every entry equal to the sticky id.
    static void getStickyCoordByStickyID(int stickyId, const Columns& columns, Cells& cells);

    static constexpr int kOutOfCoinBannerType = 3;
    static constexpr int kBetLimitString = 696;
};
