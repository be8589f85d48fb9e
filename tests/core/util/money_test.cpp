/*
 * Covers how amounts of money are shown, read back, compared and stripped of a currency prefix.
 * Formatting inserts commas, and reading removes them again, so the two are also checked as a
 * pair. Amounts go past 32 bits throughout, and the cases sit at the points where a narrower type
 * or a mixed signed and unsigned comparison would give another answer.
 */
#include "core/util/money.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <string>

namespace {

TEST(MoneyFormatTest, CommasEveryThreeDigits) {
    struct Case {
        unsigned long long amount;
        const char* expected;
    };
    const Case cases[] = {
        {0, "0"},
        {7, "7"},
        {999, "999"},
        {1000, "1,000"},
        {12345, "12,345"},
        {100000, "100,000"},
        {1234567, "1,234,567"},
        {2147483648ULL, "2,147,483,648"},
        {ULLONG_MAX, "18,446,744,073,709,551,615"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(GetMoneyFormat(c.amount), c.expected) << c.amount;
    }
}

// Commas are dropped wherever they stand, so "1,2,3" reads as 123. After that, leading blanks are
// skipped and reading ends at the first character that is not part of the number; "$100" starts
// with one and gives 0. Values out of range stop at the 64-bit limits.
TEST(MoneyFormatTest, NumberTextsReadIn64Bits) {
    struct Case {
        const char* text;
        int64_t expected;
    };
    const Case cases[] = {
        {"1,234,567", 1234567},
        {"2,147,483,648", 2147483648LL},  // past 32 bits
        {"18,446,744,073", 18446744073LL},
        {"", 0},
        {"abc", 0},
        {"  42", 42},
        {"-1,000", -1000},
        {"12,345 coins", 12345},
        {"1,2,3", 123},
        {"$100", 0},
        {"9,223,372,036,854,775,807", INT64_MAX},
        {"99,999,999,999,999,999,999", INT64_MAX},
        {"-9,223,372,036,854,775,808", INT64_MIN},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(GetNumFormat(c.text), c.expected) << c.text;
    }
    EXPECT_EQ(GetNumFormat(GetMoneyFormat(5000000000ULL)), 5000000000LL);
}

// The search starts over after each removal: "aabb" becomes "ab", then empty, which counts as 2.
// An empty part removes nothing, since it would match forever.
TEST(MoneyFormatTest, StrErase) {
    struct Case {
        const char* text;
        const char* part;
        const char* left;
        int removed;
    };
    const Case cases[] = {
        {"1,234,567", ",", "1234567", 2},
        {"aaaa", "aa", "", 2},
        {"aabb", "ab", "", 2},  // the first removal joins a second occurrence
        {"abc", "x", "abc", 0},
        {"abc", "", "abc", 0},
        {"", "a", "", 0},
    };
    for (const Case& c : cases) {
        // str_erase changes its argument in place, so each case works on a copy.
        std::string text = c.text;
        EXPECT_EQ(str_erase(text, c.part), c.removed) << c.text;
        EXPECT_EQ(text, c.left) << c.text;
    }
}

// INT_MAX times 3 is 6,442,450,941, which must be computed in 64 bits. A negative product has to
// be refused before the unsigned comparison: -25 turned unsigned is still below ULLONG_MAX and
// would pass. INT_MIN times -1 is 2,147,483,648, one more than an int holds.
TEST(MoneyFormatTest, AffordabilityIn64Bits) {
    struct Case {
        unsigned long long coins;
        int bet;
        int lines;
        bool enough;
    };
    const Case cases[] = {
        {5000000000ULL, 1000000, 25, true},  // coins past 32 bits, product below them
        {5000000000ULL, INT_MAX, 3, false},  // product past 32 bits, above the coins
        {6442450941ULL, INT_MAX, 3, true},   // exactly the product
        {100, 10, 10, true},
        {99, 10, 10, false},
        {0, 0, 25, true},
        {ULLONG_MAX, -1, 25, false},      // a negative product is never affordable
        {ULLONG_MAX, INT_MIN, -1, true},  // the 64-bit product is positive
    };
    for (const Case& c : cases) {
        EXPECT_EQ(canAfford(c.coins, c.bet, c.lines), c.enough) << c.coins << " " << c.bet << "x" << c.lines;
    }
    // The two-argument form takes the finished amount; 2^32 would shrink to 0 in 32 bits.
    EXPECT_TRUE(canAfford(5000000000ULL, 4294967296LL));
    EXPECT_FALSE(canAfford(ULLONG_MAX, -1LL));
}

// Everything before the first digit goes, and what follows stays untouched, so a currency sign at
// the end is kept. A text without digits leaves nothing.
TEST(MoneyFormatTest, PriceWithoutItsCurrency) {
    struct Case {
        const char* price;
        const char* expected;
    };
    const Case cases[] = {
        {"$4.99", "4.99"}, {"NT$150", "150"}, {"4.99 €", "4.99 €"},
        {"", ""},          {"free", ""},      {"US$ 1,000", "1,000"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(removePrefixOfPrice(c.price), c.expected) << c.price;
    }
    EXPECT_EQ(GetPlatform(), 2);
}

}  // namespace
