// The two milestone bars as tables: the reached milestones, inside a segment, and the degenerate
// tables (equal sizes, every row reached, below the first size) that must stay within 0..100.
#include "social/invite_progress.h"

#include <cmath>

#include <gtest/gtest.h>

namespace {

struct Case {
    int count;
    std::vector<int> sizes;
    float percent;
};

TEST(InviteProgressTest, InvitationBar) {
    const std::vector<int> five = {10, 20, 30, 40, 50};
    const Case cases[] = {
        {0, five, 0.0f},
        {10, five, 20.0f},          // the first size exactly
        {15, five, 30.0f},          // halfway to the second
        {50, five, 100.0f},
        {7, {5, 10, 20}, 100.0f * 1 / 5 + 2 * 100.0f / 5 / 5},
        {25, {5, 10, 20}, 100.0f},  // three rows, all reached
        {12, {10, 10, 20, 30, 40}, 40.0f + 2 * 100.0f / 10 / 5},
        {10, {10, 10, 10, 30, 40}, 60.0f},
        {5, {10, 10, 20, 30, 40}, 10.0f},
        {0, {}, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.count);
        const float got = social::inviteLevelPercent(c.count, c.sizes);
        EXPECT_TRUE(std::isfinite(got));
        EXPECT_NEAR(got, c.percent, 0.001f);
    }
}

TEST(InviteProgressTest, InviteCodeBar) {
    const std::vector<int> sizes = {1, 3, 5, 10, 20};
    const Case cases[] = {
        {0, sizes, 0.0f},   {-3, sizes, 0.0f},  {1, sizes, 20.0f},  {2, sizes, 30.0f},
        {4, sizes, 50.0f},  {7, sizes, 68.0f},  {25, sizes, 100.0f}, {20, sizes, 100.0f},
        // Below the first size the previous size is 0: 20 / 4 per player.
        {2, {4, 8, 12, 16, 20}, 10.0f},
        // Equal sizes add nothing inside the segment; a gap over 20 neither.
        {4, {3, 3, 5, 10, 20}, 40.0f + 10.0f},
        {3, {3, 3, 3, 10, 20}, 60.0f},
        {30, {1, 2, 3, 4, 100}, 80.0f},
        {5, {}, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.count);
        const float got = social::getInvitePercent(c.count, c.sizes);
        EXPECT_TRUE(std::isfinite(got));
        EXPECT_NEAR(got, c.percent, 0.001f);
    }
}

}  // namespace
