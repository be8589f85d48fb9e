// A skeleton file of a machine package, loaded and each of its animations played for a few frames.
#include <fstream>

#include "engine/platform/file_utils.h"
#include "engine/spine/skeleton_animation.h"
#include "tests/fuzz/fuzz_support.h"

std::vector<std::string> fuzzsupport::generatedInputs() {
    std::vector<std::string> inputs = deeplyNested();
    // A number, an array and a string stand where an animation's object would be.
    inputs.push_back(R"({"animations":{"a":5,"b":[1],"c":"x"}})");
    // 1e30 fits no 32-bit or 64-bit integer, and 1e300 fits a double but not a float.
    inputs.push_back(R"({"events":{"e":{"int":1e30,"float":1e300}},"animations":{"a":{"events":)"
                     R"([{"time":1e300,"name":"e","int":-1e30}]}}})");
    inputs.push_back(R"({"animations":{"a":{"events":[{"time":0,"name":"e"}],"b":{"x":[{"time":1e-30}]}}}})");
    return inputs;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string& folder = fuzzsupport::engineOnce();
    std::ofstream(folder + "fuzz.json", std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    // The atlas text is constant, so only the skeleton varies between inputs.
    std::ofstream(folder + "fuzz.atlas", std::ios::trunc) << "fuzz.png\nsize: 4,4\n";
    engine::FileUtils::getInstance()->purgeCachedEntries();
    engine::RefPtr<engine::spine::SkeletonAnimation> node(
        engine::spine::SkeletonAnimation::createWithJsonFile(folder + "fuzz.json", folder + "fuzz.atlas"));
    // A file that gives no node skips playback but still reaches the cleanup.
    if (node) {
        // The listener captures this local by reference, so updates that can raise events belong
        // inside this block.
        int events = 0;
        node->setEventListener([&events](int, const engine::spine::Event&) { ++events; });
        const auto names = node->getSkeletonData().getAnimationNames();
        // The index doubles as the track number, so up to eight animations play side by side. Even
        // tracks loop, odd ones do not, and each gets a second entry queued with a negative delay.
        for (std::size_t i = 0; i < names.size() && i < 8; ++i) {
            node->setAnimation(static_cast<int>(i), names[i], i % 2 == 0);
            node->addAnimation(static_cast<int>(i), names[i], false, -0.5f);
        }
        for (int frame = 0; frame < 4; ++frame) {
            node->update(1.0f / 60.0f);
        }
    }
    fuzzsupport::afterInput();
    return 0;
}
