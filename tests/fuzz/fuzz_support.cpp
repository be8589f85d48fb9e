/*
 * Builds deeply nested inputs and keeps the engine state that lasts from one input to the next.
 * The first engineOnce call does the setup inside a static initializer, and later calls return the
 * same string. A target calls it before the engine reads an input, and afterInput once done with
 * it.
 */
#include "tests/fuzz/fuzz_support.h"

#include <stdlib.h>

#include <filesystem>

#include "engine/base/log.h"
#include "engine/base/ref.h"
#include "engine/platform/file_utils.h"
#include "engine/scene/director.h"
#include "engine/scene/glview.h"
#include "engine/scene/scene.h"

namespace fuzzsupport {

std::vector<std::string> deeplyNested(std::size_t depth) {
    std::string objects;
    for (std::size_t i = 0; i < depth; ++i) {
        objects += "{\"a\":";
    }
    // Depth 2 gives "[[", then {"a":{"a": and then "[[]]"; only the last is closed, so the others
    // end at full depth.
    return {std::string(depth, '['), objects, std::string(depth, '[') + std::string(depth, ']')};
}

const std::string& engineOnce() {
    static const std::string writable = [] {
        // mkdtemp overwrites the X's in place, hence a writable string.
        std::string pattern = (std::filesystem::temp_directory_path() / "casino-fuzz-XXXXXX").string();
        const char* made = mkdtemp(pattern.data());
        const std::string folder = std::string(made != nullptr ? made : "/tmp") + "/";
        engine::FileUtils::getInstance()->setWritablePath(folder);
        engine::FileUtils::getInstance()->setSearchPaths({folder});
        engine::GLView* view = engine::GLView::createWithRect("fuzz", engine::Rect(0, 0, 1334, 750));
        engine::Director::getInstance()->setOpenGLView(view);
        engine::Director::getInstance()->runWithScene(engine::Scene::create());
        engine::Director::getInstance()->mainLoop(0.0f);
        // The readers log every refusal; a fuzzer feeds millions.
        engine::Log::setQuiet(true);
        return folder;
    }();
    return writable;
}

void afterInput() {
    engine::AutoreleasePool::getInstance()->clear();
    engine::FileUtils::getInstance()->purgeCachedEntries();
}

}  // namespace fuzzsupport
