/*
 * Looks up texts by ID and fills their numbered placeholders. Each longer composeStringData
 * overload calls the next shorter one and then fills one more placeholder, so all substitution
 * ends in replaceStringData. The date getters check the range, then shift the number into a block
 * of consecutive string IDs.
 */
#include "core/tables/string_table.h"

#include "core/tables/external_table.h"

std::string safeGetStringData(int id) {
    const StringData* row = ExternalTable<StringData>::getRecordByID(id);
    return row ? row->Text : std::string();
}

std::string replaceStringData(const std::string& text, const std::string& from, const std::string& to) {
    if (from.empty() || from == to) {
        return text;
    }
    std::string out;
    out.reserve(text.size());
    std::size_t start = 0;
    // `start` marks the first character not yet copied, so the search never sees inserted text:
    // replacing "a" by "aa" in "aba" gives "aabaa" and ends.
    for (std::size_t pos = text.find(from); pos != std::string::npos; pos = text.find(from, start)) {
        out.append(text, start, pos - start);
        out += to;
        start = pos + from.size();
    }
    out.append(text, start, std::string::npos);
    return out;
}

std::string composeStringData(const std::string& text, const std::string& a) {
    return replaceStringData(text, "%s1", a);
}

std::string composeStringData(const std::string& text, const std::string& a, const std::string& b) {
    // `a` is already in the text here, so a "%s2" inside it is filled with `b` too.
    return replaceStringData(composeStringData(text, a), "%s2", b);
}

std::string composeStringData(const std::string& text, const std::string& a, const std::string& b,
                              const std::string& c) {
    return replaceStringData(composeStringData(text, a, b), "%s3", c);
}

std::string composeStringData(const std::string& text, const std::string& a, const std::string& b,
                              const std::string& c, const std::string& d) {
    return replaceStringData(composeStringData(text, a, b, c), "%s4", d);
}

std::string getMonthString(int month) {
    // Months use strings 44 to 55, weekdays 37 to 43 and days 56 to 86. Without the check, month
    // 13 would return the text of day 1.
    return month >= 1 && month <= 12 ? safeGetStringData(43 + month) : std::string();
}

std::string getWeekdayString(int weekday) {
    return weekday >= 1 && weekday <= 7 ? safeGetStringData(36 + weekday) : std::string();
}

std::string getDayString(int day) {
    return day >= 1 && day <= 31 ? safeGetStringData(55 + day) : std::string();
}

std::string getUTCString() { return safeGetStringData(87); }
