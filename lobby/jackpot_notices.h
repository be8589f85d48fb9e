#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

// One big win of another player, as the recent-wins reply has it.
struct jackpotNoticeData {
    int machineID = 1;
    int rewardID = 0;  // string id of the win's kind
    uint64_t win = 0;
    int playerID = 0;
    std::string avatar;
    std::string playerName;
};

// The wins by the time value of their date, oldest first: what the marquee cycles through.
using JackpotNoticeMap = std::map<int64_t, jackpotNoticeData>;

// Reads a recent-wins reply into the marquee map and the pending list (the wins the previous map
// did not hold). A reply without a "notice" object changes nothing; a member that is not an object
// stores nothing; a missing or mistyped field ends the walk, keeping the members before it. False
// when nothing was read.
bool readJackpotNotices(const std::string& body, JackpotNoticeMap& marquee,
                        std::vector<jackpotNoticeData>& pending);
