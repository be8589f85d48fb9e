#pragma once

#include <cstdint>

namespace engine {
class Node;
}

// The shadow under a machine's win count-up ("bmf_winmoney_shadow"): as wide as the win has
// digits, shown at once and faded out after the count.
class WinShadow {
public:
    static constexpr float kHoldSeconds = 2.0f;
    static constexpr float kFadeSeconds = 0.5f;

    // The digits of the win, from 1 (a win of 0 has one), at most 9: wider wins share the last column.
    static int digitColumn(uint64_t win);
    // The width scale of the shadow: 0.2 for one digit up to 1.0 for nine and more.
    static float widthScale(uint64_t win);

    void bind(engine::Node* shadow);
    void show(uint64_t win);
    engine::Node* node() const { return _shadow; }

private:
    engine::Node* _shadow = nullptr;
};
