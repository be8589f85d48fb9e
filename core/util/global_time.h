#pragma once

#include <cstdint>

// A UTC date and time: the server clock, game timers and every dated record.
struct GlobalTime {
    int year = 1;
    int month = 1;
    int day = 1;
    int hour = 0;
    int minute = 0;
    float second = 0.0f;  // with a fraction: the server clock advances by frame times
    int weekday = 0;      // 1 Monday to 7 Sunday, 0 unset; read by no conversion or comparison

    // By whole seconds since 1970 (fractions ignored; times before 1970 all compare equal).
    bool operator<(const GlobalTime& other) const;
    bool operator>(const GlobalTime& other) const;
};

// Seconds since 1970-01-01 00:00:00 UTC of the fields read as UTC, the second truncated toward
// zero; 0 for times before 1970. Out-of-range fields carry over (month 13 is January of the next
// year). 64-bit, so dates past January 2038 do not wrap.
int64_t ConvertGlobalTimeToTimeT(const GlobalTime& t);

// The UTC calendar time of `t`, the year clamped to 0..2037; the default record when `t` cannot be
// broken into a calendar time.
GlobalTime ConvertTimeTToGlobalTime(long t);

// The device's standard-time offset from UTC in seconds, negated (eight hours ahead of UTC gives
// -28800), whatever daylight saving is in force.
int64_t GetTimeZone();

// A dated table row's time: the minute's second 0.
GlobalTime MakeGlobalTime(int year, int month, int day, int hour, int minute);

// A dated window is open when `now` is neither before `start` nor after `end`.
bool IsTimeInWindow(const GlobalTime& now, const GlobalTime& start, const GlobalTime& end);
