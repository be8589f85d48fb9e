#pragma once

// What every fuzz target shares: the libFuzzer entry point, the inputs a target makes up itself
// (too big to keep in its corpus), and a headless engine for the readers that need one.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace fuzzsupport {

// Defined by each target; the replay driver runs them after the corpus.
std::vector<std::string> generatedInputs();

// Inputs nested `depth` deep, the shape that overflowed recursive readers.
std::vector<std::string> deeplyNested(std::size_t depth = 1000000);

// Starts the engine once per process (a writable folder of its own, a view, a running scene) and
// returns the writable folder, ending with '/'.
const std::string& engineOnce();

// Releases what one input made (autoreleased objects, cached files).
void afterInput();

}  // namespace fuzzsupport
