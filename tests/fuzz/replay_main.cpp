// Runs a fuzz target over files instead of fuzzing: every file of each folder (or each file) named
// on the command line, then the inputs the target makes up. The normal builds replay the corpora
// this way, so that a crash once found stays fixed.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "tests/fuzz/fuzz_support.h"

namespace {

void runOne(const std::string& input) {
    LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(input.data()), input.size());
}

}  // namespace

int main(int argc, char** argv) {
    namespace fs = std::filesystem;
    std::size_t count = 0;
    for (int i = 1; i < argc; ++i) {
        std::vector<fs::path> files;
        if (fs::is_directory(argv[i])) {
            for (const auto& entry : fs::recursive_directory_iterator(argv[i])) {
                if (entry.is_regular_file()) {
                    files.push_back(entry.path());
                }
            }
        } else {
            files.emplace_back(argv[i]);
        }
        for (const fs::path& file : files) {
            std::ifstream in(file, std::ios::binary);
            if (!in) {
                std::fprintf(stderr, "cannot read %s\n", file.c_str());
                return 2;
            }
            runOne(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()));
            ++count;
        }
    }
    for (const std::string& input : fuzzsupport::generatedInputs()) {
        runOne(input);
        ++count;
    }
    std::printf("replayed %zu inputs\n", count);
    return 0;
}
