/*
 * Computes how full two milestone bars are. Both functions find the last milestone reached, then
 * add a share for the progress towards the next one; they differ in how they weigh that share, and
 * neither sorts its list, so both rely on ascending sizes.
 */
#include "social/invite_progress.h"

#include <algorithm>

namespace social {

namespace {
constexpr int kMilestones = 5;

float clampPercent(float value) { return std::min(100.0f, std::max(0.0f, value)); }
}  // namespace

float inviteLevelPercent(int total, const std::vector<int>& rows) {
    if (rows.empty()) {
        return 0.0f;
    }
    int reached = 0;
    int low = 0;
    int high = 0;
    bool haveHigh = false;
    for (int size : rows) {
        if (total >= size) {
            ++reached;
            low = size;
        } else if (!haveHigh) {
            high = size;
            haveHigh = true;
        }
    }
    // Without a higher row there is no segment left to fill, so even a list shorter than five
    // counts as full once its rows are reached.
    if (reached > kMilestones - 1 || !haveHigh) {
        return 100.0f;
    }
    float inside = 0.0f;
    if (high > low) {
        inside = static_cast<float>(total - low) * 100.0f / static_cast<float>(high - low);
    }
    // Rows {1, 3, 5, 10, 20} with a total of 4: reached is 2 and inside is 50, so (200 + 50) / 5 =
    // 50.
    return clampPercent((static_cast<float>(reached) * 100.0f + inside) / kMilestones);
}

float getInvitePercent(int count, const std::vector<int>& sizes) {
    if (count <= 0 || sizes.empty()) {
        return 0.0f;
    }
    const int m = static_cast<int>(sizes.size());
    int k = 0;
    for (int i = 0; i < m; ++i) {
        if (count >= sizes[static_cast<size_t>(i)]) {
            k = i + 1;
        }
    }
    if (k >= m) {
        return 100.0f;
    }
    const float each = 100.0f / static_cast<float>(m);
    const int previous = k > 0 ? sizes[static_cast<size_t>(k - 1)] : 0;
    const int gap = sizes[static_cast<size_t>(k)] - previous;
    // Integer division: for sizes {3, 6, 9, 12, 15} and a count of 5, each is 20, the gap 3 and
    // the step 6, giving 20 + 2 * 6 = 32.
    const int step = gap > 0 ? static_cast<int>(each) / gap : 0;
    return clampPercent(static_cast<float>(k) * each + static_cast<float>((count - previous) * step));
}

}  // namespace social
