/*
 * Converts between UTC calendar fields and seconds since 1970, and compares times by those
 * seconds. Both comparison operators convert their two sides through ConvertGlobalTimeToTimeT, and
 * IsTimeInWindow builds on them, so the weekday and fractions of a second play no part. That
 * direction uses its own calendar arithmetic, while the reverse one and GetTimeZone rely on the C
 * library.
 */
#include "core/util/global_time.h"

#include <cmath>
#include <ctime>

namespace {

// Days from 1970-01-01 to the given proleptic Gregorian date; month 1-12. Exact for any int year.
int64_t daysFromCivil(int64_t y, int64_t m, int64_t d) {
    // The year is counted from March, which puts the leap day at its end; January and February
    // belong to the year before.
    y -= m <= 2 ? 1 : 0;
    // An era is 400 years, or 146097 days. Subtracting 399 makes the division round down for
    // negative years.
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const int64_t yoe = y - era * 400;
    const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // 719468 is the day count from March 1 of year 0 to 1970-01-01, so that date gives 0.
    return era * 146097 + doe - 719468;
}

int64_t wholeSeconds(float second) {
    if (!std::isfinite(second)) {
        return 0;
    }
    // Far beyond any calendar use; keeps the cast defined.
    constexpr double kLimit = 1e15;
    const double s = std::trunc(static_cast<double>(second));
    return static_cast<int64_t>(s > kLimit ? kLimit : (s < -kLimit ? -kLimit : s));
}

}  // namespace

int64_t ConvertGlobalTimeToTimeT(const GlobalTime& t) {
    // Months outside 1-12 carry into the year; the other fields add up linearly.
    int64_t month0 = static_cast<int64_t>(t.month) - 1;
    // The division rounds down: month 0 becomes December of the year before, month 14 February of
    // the next.
    int64_t year = static_cast<int64_t>(t.year) + (month0 >= 0 ? month0 / 12 : (month0 - 11) / 12);
    month0 -= (month0 >= 0 ? month0 / 12 : (month0 - 11) / 12) * 12;
    // Days count on from the first of the month, so February 31 in a common year is March 3.
    const int64_t days = daysFromCivil(year, month0 + 1, 1) + (static_cast<int64_t>(t.day) - 1);
    const int64_t seconds = days * 86400 + static_cast<int64_t>(t.hour) * 3600 +
                            static_cast<int64_t>(t.minute) * 60 + wholeSeconds(t.second);
    // All times before 1970 become 0 and therefore compare as equal.
    return seconds < 0 ? 0 : seconds;
}

GlobalTime ConvertTimeTToGlobalTime(long t) {
    GlobalTime result;
    const std::time_t value = static_cast<std::time_t>(t);
    std::tm utc{};
    if (gmtime_r(&value, &utc) == nullptr) {
        return result;
    }
    const long long year = static_cast<long long>(utc.tm_year) + 1900;
    // Only the year is clamped; the other fields keep the values of the real date.
    result.year = static_cast<int>(year < 0 ? 0 : (year > 2037 ? 2037 : year));
    result.month = utc.tm_mon + 1;
    result.day = utc.tm_mday;
    result.hour = utc.tm_hour;
    result.minute = utc.tm_min;
    result.second = static_cast<float>(utc.tm_sec);
    // The C library counts Sunday as 0; here it is 7, as getWeekdayString expects.
    result.weekday = utc.tm_wday == 0 ? 7 : utc.tm_wday;
    return result;
}

int64_t GetTimeZone() {
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    if (gmtime_r(&now, &utc) == nullptr) {
        return 0;
    }
    utc.tm_isdst = 0;  // read back as standard time, daylight saving off
    // UTC fields are read as if they were local time, so the difference is negative east of
    // Greenwich: a zone at UTC+8 gives -28800.
    const std::time_t asLocal = std::mktime(&utc);
    if (asLocal == static_cast<std::time_t>(-1)) {
        return 0;
    }
    return static_cast<int64_t>(asLocal) - static_cast<int64_t>(now);
}

GlobalTime MakeGlobalTime(int year, int month, int day, int hour, int minute) {
    GlobalTime t;
    t.year = year;
    t.month = month;
    t.day = day;
    t.hour = hour;
    t.minute = minute;
    return t;
}

bool IsTimeInWindow(const GlobalTime& now, const GlobalTime& start, const GlobalTime& end) {
    // Both ends belong to the window, and a start later than the end matches no time.
    return !(now < start) && !(now > end);
}

bool GlobalTime::operator<(const GlobalTime& other) const {
    return ConvertGlobalTimeToTimeT(*this) < ConvertGlobalTimeToTimeT(other);
}

bool GlobalTime::operator>(const GlobalTime& other) const {
    return ConvertGlobalTimeToTimeT(*this) > ConvertGlobalTimeToTimeT(other);
}
