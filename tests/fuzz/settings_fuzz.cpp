// The files the game keeps its settings in: the download settings and the settings (account) file.
#include <fstream>

#include "core/download/download_settings.h"
#include "engine/platform/file_utils.h"
#include "tests/fuzz/fuzz_support.h"

std::vector<std::string> fuzzsupport::generatedInputs() { return deeplyNested(); }

// The same bytes go through both readers; a refusal by the JSON one does not stop the property
// list one.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    DownloadSettings settings;
    DownloadSettings::fromJson(text, settings);

    const std::string path = fuzzsupport::engineOnce() + "settings.plist";
    // Closed at the end of the statement, so the file is complete before it is read back.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
    engine::FileUtils::getInstance()->purgeCachedEntries();
    const engine::ValueMap values = engine::FileUtils::getInstance()->getValueMapFromFile(path);
    // Converts each top-level value to all three types, whatever type it was parsed as.
    for (const auto& [key, value] : values) {
        (void)value.asInt();
        (void)value.asFloat();
        (void)value.asString();
    }
    fuzzsupport::afterInput();
    return 0;
}
