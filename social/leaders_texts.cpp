/*
 * Picks the texts of the leader-board screens: string ids by board kind and reward period, and
 * ready strings for ranks, countdowns and the info column. The functions share no state;
 * infoText() is the one that reads the game tables, to turn a machine id into a name.
 */
#include "social/leaders_texts.h"

#include <cstdio>

#include "core/tables/external_table.h"
#include "core/tables/slot_records.h"
#include "core/tables/string_table.h"

namespace leaders {

namespace {

constexpr int kMachineBoard = 4;
constexpr int kLastRankedPlace = 500;

}  // namespace

BoardTexts boardTextsOf(int kind) {
    switch (kind) {
        case 2:
            return {{1208, 1209, 1210, 1211, 1212}, 1251};
        case 3:
            return {{1208, 1209, 1210, 1214, 1212}, 1252};
        case 4:
            return {{1208, 1213, 1210, 1215, 1212}, 1253};
        case 5:
            return {{1208, 1209, 1210, 707, 1212}, 1251};
        default:
            return {{1208, 1209, 1210, 1211, 1212}, 1250};
    }
}

// Place 500 still shows as "500"; 501 is the first to read ">500".
std::string rankText(int rank) { return rank > kLastRankedPlace ? ">500" : std::to_string(rank); }

std::string countdownText(int64_t secondsLeft) {
    if (secondsLeft <= 0) {
        return "00:00:00";
    }
    // 93784 seconds split into 26 hours, 3 minutes and 4 seconds, shown as "26:03:04". Hours are
    // not wrapped into days, so 360000 seconds read "100:00:00".
    const long long hours = secondsLeft / 3600;
    const int minutes = static_cast<int>(secondsLeft % 3600 / 60);
    const int seconds = static_cast<int>(secondsLeft % 60);
    char text[40];
    std::snprintf(text, sizeof text, hours >= 100 ? "%03lld:%02d:%02d" : "%02lld:%02d:%02d", hours, minutes,
                  seconds);
    return text;
}

int rewardContentStringOf(int kind, int period) {
    if (period != 1 && period != 2) {
        return 0;
    }
    // The ids come in pairs, period 1 first and period 2 right after it; kinds 2 and 5 share a
    // pair.
    const bool today = period == 1;
    switch (kind) {
        case 1:
            return today ? 1216 : 1217;
        case 2:
        case 5:
            return today ? 1218 : 1219;
        case 3:
            return today ? 1220 : 1221;
        case 4:
            return today ? 1222 : 1223;
        default:
            return 0;
    }
}

std::string infoText(int kind, int info) {
    if (kind == kMachineBoard) {
        // A machine without a record falls through to the plain number below, so the column is not
        // left blank.
        if (const SlotMachineData* machine = ExternalTable<SlotMachineData>::getRecordByID(info)) {
            return safeGetStringData(machine->NameStringID);
        }
    }
    return std::to_string(info);
}

}  // namespace leaders
