#pragma once

#include <stdlib.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/platform/file_utils.h"
#include "engine/scene/director.h"
#include "engine/scene/glview.h"
#include "engine/scene/scene.h"

namespace bench {

// The headless engine as the phone's start-up leaves it: the sample resources under `searchPaths`,
// a writable folder of its own in the temporary folder, the phone's design area and one running
// scene. Returns the writable folder (with its trailing slash), for the caller to remove.
inline std::string startHeadlessEngine(const char* name, const std::vector<std::string>& searchPaths) {
    std::string pattern = (std::filesystem::temp_directory_path() / (std::string(name) + "-XXXXXX")).string();
    const std::string writable = std::string(mkdtemp(pattern.data())) + "/";
    engine::FileUtils* files = engine::FileUtils::getInstance();
    files->setDefaultResourceRootPath(std::string(CASINO_RESOURCE_ROOT) + "/");
    files->setWritablePath(writable);
    files->setSearchPaths(searchPaths);
    engine::GLView* view = engine::GLView::createWithRect("bench", engine::Rect(0, 0, 1334, 750));
    view->setCriticalSize(engine::Size(1334, 750));
    view->setDesignResolutionSize(1334, 1000, engine::ResolutionPolicy::CRITICAL_AREA);
    engine::Director::getInstance()->setOpenGLView(view);
    engine::Director::getInstance()->runWithScene(engine::Scene::create());
    engine::Director::getInstance()->mainLoop(0.0f);
    return writable;
}

}  // namespace bench
