#pragma once

#include <cstdint>
#include <random>

namespace engine {

// The engine's shared random source: one std::mt19937, deterministic after seed(). Main thread
// only. It is separate from libc's lrand48/srand48, which the game also calls directly and which
// tests seed on their own with srand48.
namespace random {

void seed(uint32_t value);
std::mt19937& generator();

// Uniform in [min, max], both ends included; swapped bounds are taken in order.
int randomInt(int min, int max);
// Uniform in [a, b); a when the bounds are equal.
float randomReal(float a, float b);
// Uniform in [0, 1).
float random0To1();

}  // namespace random
}  // namespace engine
