/*
 * Gives a test a fresh engine and simple ways to drive it. SetUp clears the engine's shared state,
 * then prepares a temporary directory, random seeds, a view and a running scene; TearDown resets
 * the engine again and can compare the count of live objects with the one at the start. In
 * between, a test steps frames and sends touches in world coordinates, which the helpers convert
 * to screen coordinates for the view.
 */
#include "engine/testing/engine_test.h"

#include <stdlib.h>

#include <cmath>
#include <filesystem>

#include "engine/audio/simple_audio_engine.h"
#include "engine/base/random.h"
#include "engine/events/event.h"
#include "engine/events/event_dispatcher.h"
#include "engine/network/http_client.h"
#include "engine/platform/application.h"
#include "engine/platform/file_utils.h"
#include "engine/renderer/gl_program_cache.h"
#include "engine/testing/network_pace.h"
#include "engine/ui/layout_reader.h"
#include "engine/ui/timeline.h"
#include "engine/ui/widget.h"

namespace engine {
namespace testing {

namespace {

GLView* view() { return Director::getInstance()->getOpenGLView(); }

// Runs at both ends of a test, so state left by code outside the fixture is cleared as well.
void resetEngine() {
    network::HttpClient::destroyInstance();
    // Timelines keep the last instance of each layout alive; they go before the scenes do.
    ui::ActionManagerEx::destroyInstance();
    ui::GUIReader::destroyInstance();
    Director::getInstance()->reset();
    GLProgramCache::destroyInstance();
    FileUtils::destroyInstance();
    SimpleAudioEngine::end();
    Application::setLanguageOverride("");
    ui::Widget::setClickSoundHook(nullptr);
}

}  // namespace

void stepFrames(int frames, float dt) {
    for (int i = 0; i < frames; ++i) {
        keepPaceWithNetwork();
        Director::getInstance()->mainLoop(dt);
    }
}

void advanceSeconds(float seconds) {
    // Rounded, because a quotient of 5.9999 has to give 6 frames where a plain cast would give 5.
    int frames = static_cast<int>(std::lround(seconds / kFrame));
    stepFrames(frames);
}

void touchBegin(const Vec2& world, int id) {
    Vec2 s = view()->worldToScreen(world);
    view()->handleTouchBegin(id, s.x, s.y);
}

void touchMove(const Vec2& world, int id) {
    Vec2 s = view()->worldToScreen(world);
    view()->handleTouchMove(id, s.x, s.y);
}

void touchEnd(const Vec2& world, int id) {
    Vec2 s = view()->worldToScreen(world);
    view()->handleTouchEnd(id, s.x, s.y);
}

void touchCancel(const Vec2& world, int id) {
    Vec2 s = view()->worldToScreen(world);
    view()->handleTouchCancel(id, s.x, s.y);
}

void tapAt(const Vec2& world, int id) {
    touchBegin(world, id);
    touchEnd(world, id);
}

Vec2 worldCenterOf(const Node* node) {
    Rect box = node->getWorldBoundingBox();
    return Vec2(box.getMidX(), box.getMidY());
}

void tapNode(const Node* node, int id) { tapAt(worldCenterOf(node), id); }

void pressBackKey() {
    EventDispatcher* dispatcher = Director::getInstance()->getEventDispatcher();
    dispatcher->dispatchKey(EventKeyboard::KeyCode::KEY_BACK, true);
    dispatcher->dispatchKey(EventKeyboard::KeyCode::KEY_BACK, false);
}

std::string fixturesDir() { return std::string(CASINO_SOURCE_DIR) + "/tests/fixtures/"; }

void EngineTest::SetUp() {
    resetEngine();
    // Counted after the reset, so objects the reset releases do not distort the comparison in
    // TearDown.
    liveAtStart_ = Ref::liveObjectCount();

    std::string pattern = (std::filesystem::temp_directory_path() / "casino-test-XXXXXX").string();
    // mkdtemp writes the final name over the X characters, so the pattern must be a string that
    // can be changed. On failure tempDir_ gets no path and the assertion below ends SetUp.
    if (char* made = mkdtemp(pattern.data())) {
        tempDir_ = std::string(made) + "/";
    }
    ASSERT_FALSE(tempDir_.empty());
    writableDir_ = tempDir_ + "writable/";
    std::filesystem::create_directories(writableDir_);

    // The paths are set after the reset, which destroyed the earlier instance.
    FileUtils* files = FileUtils::getInstance();
    files->setWritablePath(writableDir_);
    files->setDefaultResourceRootPath(fixturesDir());

    // Two separate generators are seeded, so both repeat their sequence from test to test.
    random::seed(1);
    srand48(1);

    GLView* glView = GLView::createWithRect("test", Rect(0, 0, 1334, 750));
    glView->setCriticalSize(Size(1334, 750));
    glView->setDesignResolutionSize(1334, 1000, ResolutionPolicy::CRITICAL_AREA);
    Director::getInstance()->setOpenGLView(glView);

    scene_ = Scene::create();
    Director::getInstance()->runWithScene(scene_);
    Director::getInstance()->mainLoop(0.0f);
}

void EngineTest::setResourceRoot(const std::string& path) {
    FileUtils::getInstance()->setDefaultResourceRootPath(path);
}

void EngineTest::TearDown() {
    // Cleared before the reset and the count, so the fixture no longer refers to the scene by
    // then.
    scene_ = nullptr;
    resetEngine();
    if (checkLeaks_) {
        EXPECT_EQ(Ref::liveObjectCount(), liveAtStart_) << "engine objects left alive after the test";
    }
    if (!tempDir_.empty()) {
        // Passing an error code keeps a failed removal from throwing a filesystem error out of
        // TearDown.
        std::error_code ec;
        std::filesystem::remove_all(tempDir_, ec);
    }
}

}  // namespace testing
}  // namespace engine
