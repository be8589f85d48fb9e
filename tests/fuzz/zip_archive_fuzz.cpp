// A downloaded archive, unpacked below a folder of its own.
#include <unistd.h>

#include <filesystem>

#include "engine/assets/zip_archive.h"
#include "tests/fuzz/fuzz_support.h"

std::vector<std::string> fuzzsupport::generatedInputs() {
    // Headers that declare 1000 bytes for an entry that inflates to 4 MiB.
    std::string zip = engine::ZipArchive::create({{"big.bin", std::string(4 << 20, '\0')}});
    for (std::size_t at = 0; at + 30 <= zip.size(); ++at) {
        const bool local = zip.compare(at, 4, "PK\3\4") == 0;
        const bool central = zip.compare(at, 4, "PK\1\2") == 0;
        if (local || central) {
            const std::size_t field = at + (local ? 22 : 24);
            zip.replace(field, 4, std::string("\xE8\x03\0\0", 4));
        }
    }
    return {zip, engine::ZipArchive::create({{"../up.txt", "x"}}), engine::ZipArchive::create({{"/abs", "x"}})};
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    namespace fs = std::filesystem;
    static const fs::path root = fs::temp_directory_path() / ("casino-zip-fuzz-" + std::to_string(::getpid()));
    const fs::path dest = root / "out";
    std::error_code ec;
    fs::remove_all(root, ec);
    std::string error;
    engine::ZipArchive::extract(data, size, dest.string(), &error, nullptr, 1 << 20);
    // Nothing may land beside the destination, whatever the archive says.
    for (const auto& entry : fs::directory_iterator(root, ec)) {
        if (entry.path() != dest) {
            __builtin_trap();
        }
    }
    fs::remove_all(root, ec);
    return 0;
}
