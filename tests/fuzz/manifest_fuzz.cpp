// The package manifest, as downloaded or as stored after a crash.
#include "engine/assets/manifest.h"
#include "tests/fuzz/fuzz_support.h"

std::vector<std::string> fuzzsupport::generatedInputs() { return deeplyNested(); }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    engine::Manifest manifest;
    std::string error;
    if (manifest.parse(std::string(reinterpret_cast<const char*>(data), size), &error)) {
        // What is written back must read back the same.
        engine::Manifest again;
        if (!again.parse(manifest.toJson(true)) || again.getVersion() != manifest.getVersion() ||
            again.getAssets().size() != manifest.getAssets().size()) {
            __builtin_trap();
        }
    }
    return 0;
}
