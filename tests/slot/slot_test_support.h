/*
 * Gives reel tests a fixture with shaders and a symbol atlas loaded, ready-made symbol specs, and
 * an owner that logs its reel callbacks. The fixture counts frames as step() runs them, and the
 * owner reads that counter through a pointer, so each logged call carries the frame it came in.
 * Tests have to advance time through step() for those numbers to be right.
 */
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "engine/platform/file_utils.h"
#include "engine/renderer/gl_program_cache.h"
#include "engine/renderer/sprite_frame_cache.h"
#include "engine/testing/engine_test.h"
#include "slot/symbol_description.h"
#include "slot/ui_reel_base.h"
#include "ui/fx/shaders.h"

namespace slot_test {

// The fixture atlas: s0 (blurred picture s0_blur), s1 (shader blur), s2, an oversized "big" and
// the jackpot symbol s4.
inline SymbolSpec frameSpec(const std::string& base, int type = 1, int blurType = Blur_None) {
    SymbolSpec spec;
    spec.type = type;
    spec.name = base + ".png";
    spec.fileType = SymbolFile_SpriteFrame;
    spec.blurType = blurType;
    // Only a blurred picture needs a file name; a shader blur leaves blurImage as it was.
    if (blurType == Blur_Image) {
        spec.blurImage = base + "_blur.png";
    }
    return spec;
}

// Positions in the list that reelSpecs() returns, so both must keep the same order.
enum { kS0 = 0, kS1 = 1, kS2 = 2, kBig = 3, kJackpot = 4 };

inline std::vector<SymbolSpec> reelSpecs() {
    SymbolSpec big = frameSpec("big");
    big.offset = engine::Vec2(10.0f, 20.0f);
    big.size = engine::Size(190.0f, 200.0f);
    return {frameSpec("s0", 1, Blur_Image), frameSpec("s1", 2, Blur_Shader), frameSpec("s2", 3), big,
            frameSpec("s4", SymbolInfoData::Jackpot, Blur_Image)};
}

class SlotTest : public engine::testing::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // The cache is emptied before the shaders are loaded, so programs from an earlier test are
        // not reused.
        engine::GLProgramCache::destroyInstance();
        loadShaders();
        engine::FileUtils::getInstance()->setSearchPaths({"slot", "slot/Spine"});
        // The atlas is named without a folder, so the search paths must be set first. A failure
        // here keeps the test body from running.
        ASSERT_TRUE(engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("reel_symbols.plist"));
        frame_ = 0;
    }
    void TearDown() override {
        EngineTest::TearDown();
        engine::GLProgramCache::destroyInstance();
    }
    // One 1/60 s frame; frame() counts them from the test's start (frame 0 is before the first).
    void step() {
        // Raised before the engine steps, so a callback during the first step is logged with frame
        // 1.
        ++frame_;
        engine::testing::stepFrames(1);
    }
    int frame() const { return frame_; }
    const int* frameCounter() const { return &frame_; }

private:
    int frame_ = 0;
};

// Every owner callback with the frame it came in.
struct CallRecord {
    int frame;
    std::string what;
    int reelId;
    bool operator==(const CallRecord& o) const {
        return std::tie(frame, what, reelId) == std::tie(o.frame, o.what, o.reelId);
    }
};

// Lets a failed comparison print the calls in readable form.
inline std::ostream& operator<<(std::ostream& os, const CallRecord& r) {
    return os << "{" << r.frame << ", " << r.what << ", " << r.reelId << "}";
}

class RecordingOwner : public UIReelOwner {
public:
    // Keeps the pointer, not the number, so the counter must outlive the owner.
    explicit RecordingOwner(const int* frame) : frame_(frame) {}
    void onEnterMiddleExpectCB(int id) override { add("expect", id); }
    void onEnterEndCB(int id) override { add("enterEnd", id); }
    void onPendingStopCB(int id) override { add("pendingStop", id); }
    void onStopCB(int id) override { add("stop", id); }
    void onTriggerStopSoundCB(int id) override { add("stopSound", id); }

    std::vector<CallRecord> calls;
    // Copies the calls of one kind, in the order they came.
    std::vector<CallRecord> of(const std::string& what) const {
        std::vector<CallRecord> out;
        for (const CallRecord& c : calls) {
            if (c.what == what) {
                out.push_back(c);
            }
        }
        return out;
    }

protected:
    // All callbacks pass through here, so a subclass can react to each of them by overriding this
    // one method.
    virtual void add(const std::string& what, int id) { calls.push_back({*frame_, what, id}); }
    const int* frame_;
};

}  // namespace slot_test
