/*
 * Checks the engine's seeded random functions: repeatable sequences, integer ranges that include
 * both ends, and real ranges that exclude the upper one. The generator is shared state, so each
 * test seeds it first and its results do not depend on which tests ran before.
 */
#include "engine/base/random.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <set>
#include <vector>

using namespace engine;

namespace {

std::vector<int> draws(int n, int min, int max) {
    std::vector<int> out;
    for (int i = 0; i < n; ++i) {
        out.push_back(random::randomInt(min, max));
    }
    return out;
}

TEST(RandomTest, SeedingMakesTheSequenceRepeat) {
    random::seed(42);
    std::vector<int> first = draws(64, 0, 35);
    // The real number is drawn after the 64 integers, and the replay has to keep that order,
    // because both kinds of draw advance the same generator.
    float real = random::randomReal(-1.0f, 1.0f);
    random::seed(42);
    EXPECT_EQ(draws(64, 0, 35), first);
    EXPECT_EQ(random::randomReal(-1.0f, 1.0f), real);
    random::seed(43);
    EXPECT_NE(draws(64, 0, 35), first);
}

TEST(RandomTest, IntegersCoverTheWholeInclusiveRange) {
    random::seed(7);
    struct Case {
        int min;
        int max;
    };
    // The last case has its bounds swapped and must act like 1..10. Case 5..5 has a single
    // possible value.
    for (Case c : {Case{0, 35}, Case{1, 10}, Case{-3, 3}, Case{5, 5}, Case{10, 1}}) {
        SCOPED_TRACE(::testing::Message() << c.min << ".." << c.max);
        const int lo = std::min(c.min, c.max);
        const int hi = std::max(c.min, c.max);
        std::set<int> seen;
        for (int v : draws(2000, c.min, c.max)) {
            ASSERT_GE(v, lo);
            ASSERT_LE(v, hi);
            seen.insert(v);
        }
        // Seeing hi - lo + 1 different values means both ends occur: -3..3 needs 7. With 2000
        // draws for at most 36 values, a missing one points to a wrong range.
        EXPECT_EQ(seen.size(), static_cast<size_t>(hi - lo + 1));
    }
    // This range holds 2^32 values, more than an int can count.
    for (int v : draws(100, INT_MIN, INT_MAX)) {
        (void)v;  // the full range must not overflow the distribution
    }
}

TEST(RandomTest, RealsStayInsideTheHalfOpenRange) {
    random::seed(9);
    // Both start at the opposite end, so the first draw replaces them.
    float lowest = 1.0f;
    float highest = 0.0f;
    for (int i = 0; i < 20000; ++i) {
        float u = random::random0To1();
        ASSERT_GE(u, 0.0f);
        ASSERT_LT(u, 1.0f);
        lowest = std::min(lowest, u);
        highest = std::max(highest, u);
        float r = random::randomReal(2.0f, 2.5f);
        ASSERT_GE(r, 2.0f);
        ASSERT_LT(r, 2.5f);
    }
    EXPECT_LT(lowest, 0.01f);
    EXPECT_GT(highest, 0.99f);
    EXPECT_EQ(random::randomReal(3.0f, 3.0f), 3.0f);
    // So close together that a + (b - a) * u can round up to b.
    const float a = 1.0f;
    // b is the very next float after a, with nothing in between, so a is the only valid result.
    // Values of u above one half would round up to b, and 1000 draws meet that case many times.
    const float b = std::nextafter(1.0f, 2.0f);
    for (int i = 0; i < 1000; ++i) {
        ASSERT_EQ(random::randomReal(a, b), a);
    }
}

}  // namespace
