// An exported layout file, as a machine package brings it.
#include <fstream>

#include "engine/ui/layout_reader.h"
#include "engine/platform/file_utils.h"
#include "engine/ui/widget.h"
#include "tests/fuzz/fuzz_support.h"

std::vector<std::string> fuzzsupport::generatedInputs() {
    std::vector<std::string> inputs = deeplyNested();
    // Opens 5000 panels, each inside the children list of the one before, and closes none.
    std::string children = "{\"widgetTree\":";
    for (int i = 0; i < 5000; ++i) {
        children += "{\"classname\":\"Panel\",\"options\":{},\"children\":[";
    }
    inputs.push_back(children);
    return inputs;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string path = fuzzsupport::engineOnce() + "fuzz.ExportJson";
    // The temporary stream closes at the end of this statement, so the bytes are written out
    // before the reader opens the file.
    std::ofstream(path, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(data),
                                                                  static_cast<std::streamsize>(size));
    // Each input reuses the same path, so an entry cached under it could stand for older contents.
    engine::FileUtils::getInstance()->purgeCachedEntries();
    engine::ui::GUIReader::getInstance()->widgetFromJsonFile(path);
    fuzzsupport::afterInput();
    return 0;
}
