// A property list: particle files, frame atlases and the settings file are all read through it.
#include "engine/platform/plist.h"
#include "tests/fuzz/fuzz_support.h"

std::vector<std::string> fuzzsupport::generatedInputs() {
    std::string deep = "<?xml version=\"1.0\"?><plist version=\"1.0\">";
    for (int i = 0; i < 20000; ++i) {
        deep += "<array>";
    }
    return {deep, deep + "<integer>99999999999999999999999</integer>",
            "<plist><dict><key>maxParticles</key><real>1e400</real></dict></plist>"};
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    engine::Value root;
    std::string error;
    if (engine::plist::parse(reinterpret_cast<const char*>(data), size, root, error)) {
        (void)engine::plist::toXml(root);
    }
    return 0;
}
