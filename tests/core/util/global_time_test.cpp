/*
 * Checks conversion between a calendar record and seconds since 1970, plus the comparisons, time
 * windows and zone offset built around it. Records are read as UTC whatever zone the process runs
 * in, so the conversion and window tests repeat their cases under several TZ values. ScopedZone
 * switches the zone for one loop pass and puts the old one back, and at() builds records with a
 * seconds part. Comparisons and windows work on whole seconds.
 */
#include "core/util/global_time.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <time.h>

#include <cstdint>
#include <optional>
#include <string>

namespace {

// Runs the body in a given TZ, restoring the machine's zone afterwards.
class ScopedZone {
public:
    explicit ScopedZone(const char* zone) {
        if (const char* old = getenv("TZ")) {
            // The value is copied because the pointer from getenv may no longer be valid once
            // setenv changes the variable.
            saved_ = old;
        }
        setenv("TZ", zone, 1);
        // Changing TZ does not by itself refresh the C library's zone data; tzset makes it read
        // the variable again. The destructor needs the same call after restoring.
        tzset();
    }
    ~ScopedZone() {
        if (saved_) {
            setenv("TZ", saved_->c_str(), 1);
        } else {
            // TZ was not set before, so it is removed again. Setting it to an empty text would be
            // a different state from leaving it unset.
            unsetenv("TZ");
        }
        tzset();
    }
    // A copy would restore the zone a second time, possibly in the middle of another scope.
    ScopedZone(const ScopedZone&) = delete;
    ScopedZone& operator=(const ScopedZone&) = delete;

private:
    // Empty when TZ was unset on entry, which is not the same as TZ set to an empty text.
    std::optional<std::string> saved_;
};

// Zones east and west of UTC, one with daylight saving, and whatever the machine runs in.
const char* const kZones[] = {"UTC0", "CST-8", "EST5EDT,M3.2.0,M11.1.0", "NZST-12NZDT,M9.5.0,M4.1.0/3"};

// MakeGlobalTime takes no seconds, so they are filled in afterwards. The weekday is not set here;
// tests that need one set it themselves.
GlobalTime at(int year, int month, int day, int hour, int minute, float second) {
    GlobalTime t = MakeGlobalTime(year, month, day, hour, minute);
    t.second = second;
    return t;
}

struct ToTimeCase {
    GlobalTime time;
    int64_t expected;
};

// Times before 1970 give 0 instead of a negative count, and months or days out of range carry over
// into the neighbouring month or year. For February 29, 2000 at 12:00, 11,016 days of 86,400
// seconds plus 43,200 give 951,825,600.
TEST(GlobalTimeTest, ConvertsToSecondsAsUtcInEveryZone) {
    const ToTimeCase cases[] = {
        {GlobalTime(), 0},  // the default record, year 1
        {at(1970, 1, 1, 0, 0, 0.0f), 0},
        {at(1970, 1, 1, 0, 0, 59.9f), 59},             // the second truncated
        {at(1969, 12, 31, 23, 59, 59.0f), 0},          // before 1970
        {at(2000, 2, 29, 12, 0, 0.0f), 951825600},     // leap day
        {at(2024, 3, 10, 7, 30, 0.0f), 1710055800},    // a daylight-saving change day in New York
        {at(2038, 1, 19, 3, 14, 8.0f), 2147483648LL},  // one past the 32-bit range
        {at(2040, 6, 1, 0, 0, 0.0f), 2222121600LL},
        {at(2023, 13, 1, 0, 0, 0.0f), 1704067200},  // month 13 is January of the next year
        {at(2024, 0, 1, 0, 0, 0.0f), 1701388800},   // month 0 is December of the year before
        {at(2024, 1, 32, 0, 0, 0.0f), 1706745600},  // day 32 is February 1
    };
    for (const char* zone : kZones) {
        const ScopedZone inZone(zone);
        for (const ToTimeCase& c : cases) {
            EXPECT_EQ(ConvertGlobalTimeToTimeT(c.time), c.expected)
                << zone << " " << c.time.year << "-" << c.time.month << "-" << c.time.day;
        }
    }
}

// Negative seconds break down correctly here although the opposite conversion gives 0 for them, so
// such times do not survive a round trip. Neither does 2040: its year becomes 2037, while the
// weekday stays 5, the Friday of June 1, 2040, where the same date in 2037 is a Monday.
TEST(GlobalTimeTest, ConvertsFromSecondsAsUtcInEveryZone) {
    struct Case {
        long seconds;
        GlobalTime expected;
    };
    // Takes the record by value, so the caller's copy keeps its weekday.
    auto with = [](GlobalTime t, int weekday) {
        t.weekday = weekday;
        return t;
    };
    const Case cases[] = {
        {0, with(at(1970, 1, 1, 0, 0, 0.0f), 4)},  // a Thursday
        {951825600, with(at(2000, 2, 29, 12, 0, 0.0f), 2)},
        {1710055800, with(at(2024, 3, 10, 7, 30, 0.0f), 7)},  // a Sunday is 7
        {1710115199, with(at(2024, 3, 10, 23, 59, 59.0f), 7)},
        {1710115200, with(at(2024, 3, 11, 0, 0, 0.0f), 1)},  // Monday is 1
        {2222121600L, with(at(2037, 6, 1, 0, 0, 0.0f), 5)},  // 2040: only the year is clamped
        {-1, with(at(1969, 12, 31, 23, 59, 59.0f), 3)},
    };
    for (const char* zone : kZones) {
        const ScopedZone inZone(zone);
        for (const Case& c : cases) {
            const GlobalTime t = ConvertTimeTToGlobalTime(c.seconds);
            EXPECT_EQ(t.year, c.expected.year) << zone << " " << c.seconds;
            EXPECT_EQ(t.month, c.expected.month) << zone << " " << c.seconds;
            EXPECT_EQ(t.day, c.expected.day) << zone << " " << c.seconds;
            EXPECT_EQ(t.hour, c.expected.hour) << zone << " " << c.seconds;
            EXPECT_EQ(t.minute, c.expected.minute) << zone << " " << c.seconds;
            EXPECT_EQ(t.second, c.expected.second) << zone << " " << c.seconds;
            EXPECT_EQ(t.weekday, c.expected.weekday) << zone << " " << c.seconds;
        }
    }
}

// The largest 64-bit second count lies hundreds of billions of years ahead, more than the int year
// of the C library's tm can hold. The result is then the default record, whose weekday 0 lies
// outside the 1 to 7 of a converted time. With a 32-bit long the cast could not carry this value,
// hence the skip.
TEST(GlobalTimeTest, ATimeThatCannotBeBrokenDownGivesTheDefault) {
    if (sizeof(long) < 8) {
        GTEST_SKIP() << "every 32-bit time breaks down";
    }
    const GlobalTime t = ConvertTimeTToGlobalTime(static_cast<long>(INT64_MAX));
    EXPECT_EQ(t.year, 1);
    EXPECT_EQ(t.month, 1);
    EXPECT_EQ(t.day, 1);
    EXPECT_EQ(t.weekday, 0);
}

// Both sides are cut to whole seconds first, so 5.1 and 5.9 are the same moment and neither less
// nor greater. Dates before 1970 all convert to 0, which makes 1960 and 1969 equal too.
TEST(GlobalTimeTest, ComparesByWholeSeconds) {
    const GlobalTime a = at(2024, 5, 1, 10, 0, 5.1f);
    const GlobalTime sameSecond = at(2024, 5, 1, 10, 0, 5.9f);
    const GlobalTime later = at(2024, 5, 1, 10, 0, 6.0f);
    struct Case {
        GlobalTime left;
        GlobalTime right;
        bool less;
        bool greater;
    };
    GlobalTime otherWeekday = a;
    otherWeekday.weekday = 3;
    const Case cases[] = {
        {a, sameSecond, false, false},
        {sameSecond, a, false, false},
        {a, later, true, false},
        {later, a, false, true},
        {a, otherWeekday, false, false},                                         // the weekday is not read
        {at(1960, 1, 1, 0, 0, 0.0f), at(1969, 1, 1, 0, 0, 0.0f), false, false},  // all before 1970 equal
        {at(2038, 1, 19, 3, 14, 7.0f), at(2038, 1, 19, 3, 14, 8.0f), true, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.left < c.right, c.less) << c.left.year << " " << c.left.second;
        EXPECT_EQ(c.left > c.right, c.greater) << c.left.year << " " << c.left.second;
    }
}

// Both ends are inclusive, but at whole seconds: the end is 23:59:00, so 23:59:00.5 is still
// inside and 23:59:30 is not. The start works the same way, with 9:59:59.9 cut to 9:59:59 and thus
// too early.
TEST(GlobalTimeTest, DatedWindowsIncludeBothEndMinutes) {
    const GlobalTime start = MakeGlobalTime(2024, 5, 1, 10, 0);
    const GlobalTime end = MakeGlobalTime(2024, 5, 31, 23, 59);
    struct Case {
        GlobalTime now;
        bool open;
    };
    const Case cases[] = {
        {at(2024, 5, 1, 9, 59, 0.0f), false},  // one minute before the start
        {at(2024, 5, 1, 9, 59, 59.9f), false},   {at(2024, 5, 1, 10, 0, 0.0f), true},
        {at(2024, 5, 15, 0, 0, 0.0f), true},     {at(2024, 5, 31, 23, 59, 0.0f), true},
        {at(2024, 5, 31, 23, 59, 0.5f), true},  // still the end's second 0
        {at(2024, 5, 31, 23, 59, 30.0f), false},
    };
    for (const char* zone : kZones) {
        const ScopedZone inZone(zone);
        for (const Case& c : cases) {
            EXPECT_EQ(IsTimeInWindow(c.now, start, end), c.open)
                << zone << " " << c.now.hour << ":" << c.now.minute << ":" << c.now.second;
        }
    }
}

// The sign follows the POSIX TZ notation: the result is what must be added to local standard time
// to get UTC. "CST-8" is eight hours ahead of UTC and gives -28,800; "EST5EDT" is five hours
// behind and gives 18,000.
TEST(TimeZoneTest, StandardOffsetNegatedWhateverDaylightSaving) {
    struct Case {
        const char* zone;
        int64_t expected;
    };
    const Case cases[] = {
        {"UTC0", 0},
        {"CST-8", -8 * 3600},
        {"EST5EDT,M3.2.0,M11.1.0", 5 * 3600},
        // Daylight saving all year round: the standard offset still counts.
        {"XST5XDT,J1/0,J365/25", 5 * 3600},
        {"IST-5:30", -(5 * 3600 + 30 * 60)},
    };
    for (const Case& c : cases) {
        const ScopedZone inZone(c.zone);
        EXPECT_EQ(GetTimeZone(), c.expected) << c.zone;
    }
}

}  // namespace
