/*
 * Turns SQLite column texts into numbers and strings, with a defined result for null, malformed or
 * oversized input. readIntColumnSlow handles what the inline readIntColumn cannot finish, and
 * readFloatColumn goes through the same integer path. readU64Column scans the text itself and
 * hands it to strtod only when it finds a fraction or an exponent.
 */
#include "core/tables/table_columns.h"

#include <climits>
#include <cmath>
#include <cstdlib>

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// The C locale's white space.
bool isBlank(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

const char* skipBlanks(const char* p) {
    while (isBlank(*p)) {
        ++p;
    }
    return p;
}

}  // namespace

int readIntColumnSlow(const char* text) {
    if (text == nullptr) {
        return 0;
    }
    const char* p = skipBlanks(text);
    bool negative = false;
    if (*p == '+' || *p == '-') {
        negative = *p == '-';
        ++p;
    }
    // Accumulate as a negative number so that INT_MIN fits; saturate instead of wrapping.
    long long value = 0;
    for (; isDigit(*p); ++p) {
        value = value * 10 - (*p - '0');
        // Testing after each digit keeps `value` within about ten times INT_MIN, so a text of any
        // length cannot overflow the long long.
        if (value < INT_MIN) {
            return negative ? INT_MIN : INT_MAX;
        }
    }
    if (negative) {
        return static_cast<int>(value);
    }
    // "2147483648" passes the loop as exactly INT_MIN, whose positive does not fit an int, so it
    // becomes INT_MAX here.
    return value < -static_cast<long long>(INT_MAX) ? INT_MAX : static_cast<int>(-value);
}

std::string readTextColumn(const char* text) { return text ? std::string(text) : std::string(); }

// A fraction is cut at the point: "1.5" gives 1.0.
float readFloatColumn(const char* text) { return static_cast<float>(readIntColumn(text)); }

uint64_t readU64Column(const char* text) {
    if (text == nullptr) {
        return 0;
    }
    const char* start = skipBlanks(text);
    const char* p = start;
    bool negative = false;
    if (*p == '+' || *p == '-') {
        negative = *p == '-';
        ++p;
    }
    const char* digits = p;
    uint64_t whole = 0;
    bool saturated = false;
    for (; isDigit(*p); ++p) {
        const uint64_t digit = static_cast<uint64_t>(*p - '0');
        // This asks whether whole * 10 + digit would fit, without computing it. After an overflow
        // the scan goes on, because a "." or "e" further right still changes how the number is
        // read.
        if (whole > (UINT64_MAX - digit) / 10) {
            saturated = true;
        } else {
            whole = whole * 10 + digit;
        }
    }
    const bool hasWhole = p != digits;
    const bool hasFraction = *p == '.' && (hasWhole || isDigit(p[1]));
    // An exponent counts only with digits behind it: "5e3" is 5000, while "5e" and "5e+" stay the
    // plain integer 5.
    const bool hasExponent = (*p == 'e' || *p == 'E') && hasWhole &&
                             (isDigit(p[1]) || ((p[1] == '+' || p[1] == '-') && isDigit(p[2])));
    if (!hasWhole && !hasFraction) {
        return 0;
    }
    if (!hasFraction && !hasExponent) {
        if (negative) {
            return 0;
        }
        return saturated ? UINT64_MAX : whole;
    }
    // Fraction or exponent: through a double, clamped to what a u64 holds.
    const double value = std::strtod(start, nullptr);
    if (!(value > 0.0)) {
        return 0;
    }
    // The bound is 2 to the 64th, the first double too large for the cast below, which would be
    // undefined from there on.
    if (value >= 18446744073709551616.0) {
        return UINT64_MAX;
    }
    return static_cast<uint64_t>(value);
}
