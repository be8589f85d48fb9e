/*
 * Turns the fields of a support mail into display values: string-table ids for its type and
 * status, a padded mail number, a shortened issue and a date line. Each function works from its
 * arguments and keeps no state between calls.
 */
#include "social/feedback_texts.h"

#include <cstdio>

#include "core/tables/string_table.h"

namespace feedback {

namespace {

// UTF-8 continuation bytes have the form 10xxxxxx: 0xA9 passes, 0x41 does not.
bool continuesCharacter(unsigned char byte) { return (byte & 0xC0) == 0x80; }

}  // namespace

int writeTypeStringOf(int type) {
    static const int ids[] = {277, 278, 280, 281};
    return type >= 1 && type <= 4 ? ids[type - 1] : 0;
}

int listTypeStringOf(int type) { return type >= 1 && type <= 4 ? 1050 + type : 0; }

// Status 1 gives 294, status 3 gives 296.
int statusStringOf(int status) { return status >= 1 && status <= 3 ? 293 + status : 0; }

std::string mailNumberText(int fid) {
    char text[16];
    // 42 becomes "0042"; a negative number takes the plain form, so -5 stays "-5".
    std::snprintf(text, sizeof text, fid >= 0 && fid < 1000 ? "%04d" : "%d", fid);
    return text;
}

std::string shortenIssue(const std::string& issue, std::size_t limit) {
    if (issue.size() <= limit) {
        return issue;
    }
    // Back off to the start of the character that the limit cuts through: the cut falls at a
    // byte that does not continue a character.
    std::size_t cut = limit;
    // The text is longer than the limit here, so issue[cut] exists. If no character start is
    // found, cut ends at 0 and just "..." is shown.
    while (cut > 0 && continuesCharacter(static_cast<unsigned char>(issue[cut]))) {
        --cut;
    }
    return issue.substr(0, cut) + "...";
}

std::string dateText(const GlobalTime& time, bool commaAfterMonth) {
    const std::string month = getMonthString(time.month);
    const std::string day = getDayString(time.day);
    char text[160];
    std::snprintf(text, sizeof text, commaAfterMonth ? "%s, %s %d %d:%02d" : "%s %s %d %d:%02d", month.c_str(),
                  day.c_str(), time.year, time.hour, time.minute);
    return text + getUTCString();
}

}  // namespace feedback
