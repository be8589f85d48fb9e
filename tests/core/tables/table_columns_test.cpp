/*
 * Drives the column readers with tables of text and expected value, covering null, empty,
 * malformed and out-of-range input. The free functions come first: each takes one text and returns
 * an int, string, float or unsigned 64-bit value. RowColumns is then checked for how it picks a
 * text out of a row by position. Null input gives zero or an empty string in all of them.
 */
#include "core/tables/table_columns.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>

namespace {

struct IntCase {
    const char* text;
    int expected;
};

TEST(TableColumnsTest, IntegerColumnsReadTheLeadingInteger) {
    const IntCase cases[] = {
        {nullptr, 0},
        {"", 0},
        {"42", 42},
        {"  42", 42},
        {"\t\n 7", 7},
        {"-7", -7},
        {"+5", 5},
        {"12abc", 12},
        {"abc", 0},
        {"- 3", 0},
        {"3.9", 3},
        {"-3.9", -3},
        {"1e5", 1},
        {"0x1F", 0},
        {"007", 7},
        {"2147483647", INT_MAX},
        {"-2147483648", INT_MIN},
        // Beyond 32 bits saturates instead of wrapping.
        {"2147483648", INT_MAX},
        {"99999999999999999999", INT_MAX},
        {"-2147483649", INT_MIN},
    };
    for (const IntCase& c : cases) {
        EXPECT_EQ(readIntColumn(c.text), c.expected) << (c.text ? c.text : "NULL");
    }
}

TEST(TableColumnsTest, TextAndFloatColumns) {
    EXPECT_EQ(readTextColumn(nullptr), "");
    EXPECT_EQ(readTextColumn("  keep blanks "), "  keep blanks ");
    EXPECT_EQ(readFloatColumn(nullptr), 0.0f);
    EXPECT_EQ(readFloatColumn(" -12"), -12.0f);
    EXPECT_EQ(readFloatColumn("12.75"), 12.0f);  // read as an integer first
}

struct U64Case {
    const char* text;
    uint64_t expected;
};

// Unlike the int reader, which stops "1e5" at 1, this one honours fractions and exponents: "1.5e3"
// gives 1500, and 1500.9 is cut to 1500. Negative values give 0 instead of wrapping to a huge
// unsigned number.
TEST(TableColumnsTest, UnsignedColumnsKeepAll64Bits) {
    const U64Case cases[] = {
        {nullptr, 0},
        {"", 0},
        {"abc", 0},
        {"4294967296", 4294967296ULL},
        {"5000000000", 5000000000ULL},
        // Above 2^53 a double would round; plain integers are read exactly.
        {"9007199254740993", 9007199254740993ULL},
        {"18446744073709551615", UINT64_MAX},
        {"18446744073709551616", UINT64_MAX},
        {" +12", 12},
        {"-5", 0},
        {"1500.9", 1500},
        {"1.5e3", 1500},
        {"1.84467440737096e+19", UINT64_MAX},  // how SQLite writes an integer too large for it
        {"-2.5", 0},
        {".5", 0},
        {"12abc", 12},
    };
    for (const U64Case& c : cases) {
        EXPECT_EQ(readU64Column(c.text), c.expected) << (c.text ? c.text : "NULL");
    }
}

// Positions past the count and negative ones must not touch the array. The last check passes a
// null row with a count of 3, so testing the index alone is not enough.
TEST(TableColumnsTest, ColumnsPastTheRowReadAsNull) {
    char one[] = "1";
    char two[] = "two";
    char* row[] = {one, two};
    const RowColumns columns(row, 2);
    EXPECT_EQ(columns.Int(0), 1);
    EXPECT_EQ(columns.Text(1), "two");
    EXPECT_EQ(columns.Int(2), 0);
    EXPECT_EQ(columns.Text(5), "");
    EXPECT_EQ(columns.Int(-1), 0);
    EXPECT_EQ(RowColumns(nullptr, 3).Int(0), 0);
}

}  // namespace
