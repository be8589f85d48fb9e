#pragma once

#include <cstdint>
#include <vector>

#include "engine/base/types.h"

// The records of one spin reply, shared by every machine. Ints start at -1 and 64-bit fields at all
// bits set, so a field the reply did not fill is told apart from a real 0. Cells are (reel, row)
// as the reply sends them, both from 1; a (0, 0) cell stays in the list for the machines to skip.

constexpr uint64_t kSpinUnset64 = ~uint64_t{0};

struct SpinResponse_PayLine {
    int lineId = -1;  // the line's key; 0 for a top-level "free_line", -1 for the jackpot line
    int same = -1;    // the combination's length
    int symbolID = -1;
    int multiple = -1;  // only a top-level "left_line" sends one
    std::vector<engine::Vec2> cells;
};

struct SpinResponse_Overall {
    int gamesymbol_id = -1;
    std::vector<int> full_symbol;
    int full = -1;
    int bonus_bet = -1;
    int bonus_gameType = -1;
    int bonus_gameID = -1;
    int overall = -1;
};

struct SpinResponse_JP {
    int jackpot = -1;  // 0: no jackpot
    // The pool won, or the machine's pool when nothing was won. 64-bit: a pool may pass 2^31.
    int64_t winnings = -1;
    std::vector<engine::Vec2> cells;  // never filled: the jackpot's cells go into its own pay line
};

struct SpinResponse_Win {
    uint64_t win_coin = kSpinUnset64;
    int win_level = -1;
    int fiveOfAKindSymbol = -1;  // the best-paying five-of-a-kind line's symbol
};

struct SpinResponse_FreeSpin {
    int action = -1;  // 0 start, 1 running, 2 end, 3 spins added
    int remain_count = -1;
    int add_count = -1;
    int total_count = -1;
    uint64_t coin_sum = kSpinUnset64;
    std::vector<engine::Vec2> cells;
};

struct Bonus_Point {
    int gameID = -1;
    int lottery_num = -1;
    int remain_count = -1;
    int current_count = -1;
};

struct SpinResponse_Bonus {
    int bonus_bet = -1;
    int bonus_gameType = -1;
    int bonus_gameID = -1;
    int fever_num = -1;
    int dragon_num = -1;
    std::vector<Bonus_Point> points;
    std::vector<engine::Vec2> cells;
};

struct SpinResponse_Bonuswild {
    int gamble = -1;
    int bonus_bet = -1;
    int bonus_gameType = -1;
    int bonus_gameID = -1;
    std::vector<engine::Vec2> cells;
};

struct SpinResponse_Profile {
    uint64_t coin = kSpinUnset64;
    int level = -1;
    uint64_t exp = kSpinUnset64;
    uint64_t level_gap = kSpinUnset64;
    int vip_level = -1;
    int vip_point = -1;
};

struct SpinResponse_LevelUp {
    int upgrade = -1;
    int64_t award_money = -1;    // sent as a 32-bit int, widened with its sign
    int64_t award_fbmoney = -1;
    int award_vip_point = -1;
};

struct SpinResponse_FeverNum {
    int num[3] = {-1, -1, -1};  // entry k - 1: the count of fever type k
};

// Every record of one reply: what a machine keeps as its last result (saveRcv) and resets between
// spins (clearRcv).
struct SpinResult {
    int errorCode = -1;
    std::vector<std::vector<int>> columns;  // spec indexes once parsed, one list per reel
    SpinResponse_Overall overall;
    std::vector<SpinResponse_PayLine> payLines;
    SpinResponse_JP jp;
    SpinResponse_Win win;
    SpinResponse_FreeSpin freeSpin;
    SpinResponse_Bonus bonus;
    SpinResponse_Bonuswild bonusWild;
    SpinResponse_Profile profile;
    SpinResponse_LevelUp levelUp;
    std::vector<std::vector<int>> stickyColumns;  // symbol ids as sent
    SpinResponse_FeverNum feverNum;

    // What a machine does between spins (clearRcv): every field back to its initial value, but the
    // free-spin "coin_sum" to 0; the lists are emptied.
    void clear();
};
