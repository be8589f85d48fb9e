#pragma once

#include <cstdint>
#include <string>

// The texts of the leader-board screens that follow from a board's kind, a rank or a time left.
namespace leaders {

// The string ids of the five column titles and of the board's description.
struct BoardTexts {
    int columns[5];
    int description;
};
// Any kind outside 2..5 reads as kind 1.
BoardTexts boardTextsOf(int kind);

// A rank as the own-rank row shows it: ">500" past the last ranked place.
std::string rankText(int rank);

// "HH:MM:SS" of the seconds left, three hour digits from 100 hours; "00:00:00" when none are left.
std::string countdownText(int64_t secondsLeft);

// The string id that tells which board a rank reward comes from; 0 for a kind or period without one.
int rewardContentStringOf(int kind, int period);

// A row's info column: for kind 4 the name of the machine it names (its number when the machine
// has no row), for the other kinds the number.
std::string infoText(int kind, int info);

}  // namespace leaders
