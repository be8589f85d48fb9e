#include "engine/base/random.h"

#include <cmath>
#include <utility>

namespace engine {
namespace random {

std::mt19937& generator() {
    // Until seeded, a run differs from the last one.
    static std::mt19937 gen{std::random_device{}()};
    return gen;
}

void seed(uint32_t value) { generator().seed(value); }

int randomInt(int min, int max) {
    if (min > max) {
        std::swap(min, max);
    }
    return std::uniform_int_distribution<int>(min, max)(generator());
}

float random0To1() {
    // 24 bits fill a float's mantissa exactly, so the result never rounds up to 1.
    return static_cast<float>(generator()() >> 8) * (1.0f / 16777216.0f);
}

float randomReal(float a, float b) {
    if (a > b) {
        std::swap(a, b);
    }
    float r = a + (b - a) * random0To1();
    // Rounding of the sum can land on b itself.
    return r < b ? r : (a < b ? std::nextafter(b, a) : a);
}

}  // namespace random
}  // namespace engine
