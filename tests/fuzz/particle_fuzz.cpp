// A particle file of a machine package: its property list turned into a running system.
#include "engine/particles/particle_system.h"
#include "engine/platform/plist.h"
#include "tests/fuzz/fuzz_support.h"

std::vector<std::string> fuzzsupport::generatedInputs() {
    std::vector<std::string> inputs;
    // These strain the conversion to a particle count: 3e9 is above the signed 32-bit maximum of
    // 2147483647 while 1e9 fits, and 1e400 is beyond even a double.
    for (const char* count : {"3e9", "1e9", "-1e30", "nan", "inf", "1e400"}) {
        inputs.push_back(std::string("<plist><dict><key>maxParticles</key><real>") + count +
                         "</real><key>particleLifespan</key><real>1e-30</real><key>duration</key><real>-1</real>"
                         "</dict></plist>");
    }
    return inputs;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzsupport::engineOnce();
    engine::Value root;
    std::string error;
    // The root must be a map before asValueMap is called below.
    if (!engine::plist::parse(reinterpret_cast<const char*>(data), size, root, error) ||
        root.getType() != engine::Value::Type::MAP) {
        return 0;
    }
    engine::RefPtr<engine::ParticleSystem> system(new engine::ParticleSystemQuad());
    // The RefPtr holds its own reference, so this gives up the one that came from new.
    system->release();
    if (system->initWithDictionary(root.asValueMap(), "")) {
        // Three steps make 0.05 seconds, far longer than the 1e-30 lifespan in the generated
        // inputs.
        for (int frame = 0; frame < 3; ++frame) {
            system->update(1.0f / 60.0f);
        }
    }
    fuzzsupport::afterInput();
    return 0;
}
