#pragma once

#include <gtest/gtest.h>

#include <string>

#include "engine/base/log.h"
#include "engine/base/types.h"
#include "engine/scene/director.h"
#include "engine/scene/glview.h"
#include "engine/scene/scene.h"

namespace engine {
namespace testing {

constexpr float kFrame = 1.0f / 60.0f;

// Steps the engine as the platform would, one frame at a time. Frames run faster than real time,
// so before each one the replies and file work on their way are waited for (keepPaceWithNetwork):
// game time never outruns work that is merely slow, while replies held on purpose let it run.
void stepFrames(int frames, float dt = kFrame);
// Steps whole frames of 1/60 s until `seconds` have passed (rounded to the nearest frame).
void advanceSeconds(float seconds);

// Touches at a world point, through the GL view's screen conversion as a device touch would.
void touchBegin(const Vec2& world, int id = 0);
void touchMove(const Vec2& world, int id = 0);
void touchEnd(const Vec2& world, int id = 0);
void touchCancel(const Vec2& world, int id = 0);
void tapAt(const Vec2& world, int id = 0);
// The centre of a node's box in world space.
Vec2 worldCenterOf(const Node* node);
void tapNode(const Node* node, int id = 0);
// The device's back key: pressed, then released.
void pressBackKey();

// A fresh engine for every test: every singleton reset, a temporary writable folder, a GL view of
// 1334 x 750 pixels showing a 1334 x 1000 design area with the critical 1334 x 750 area, and a
// running empty scene. After the test the engine is reset again and no engine object may be left.
class EngineTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    Scene* scene() const { return scene_; }
    const std::string& tempDir() const { return tempDir_; }
    const std::string& writableDir() const { return writableDir_; }
    // The resource root used for relative lookups (tests/fixtures by default).
    void setResourceRoot(const std::string& path);
    // Turn off the leak check for a test that deliberately keeps engine objects.
    void allowLeaks() { checkLeaks_ = false; }

private:
    Scene* scene_ = nullptr;
    std::string tempDir_;
    std::string writableDir_;
    long liveAtStart_ = 0;
    bool checkLeaks_ = true;
};

// Where tests find tests/fixtures in the source tree.
std::string fixturesDir();

}  // namespace testing
}  // namespace engine
