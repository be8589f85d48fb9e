/*
 * Plays keyframe timelines read from one layout file and checks the state they give its nodes. The
 * layout reader builds the widget tree and registers the timelines with ActionManagerEx under the
 * file's name, where the tests look them up. play() shows time 0, each stepped frame adds 1/60 s,
 * and an end callback counts finished runs; updateToFrameByTime() jumps to a moment directly. Time
 * advances while the root is in the running scene, so the fixture adds it there first.
 */
#include "engine/ui/timeline.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "engine/actions/actions_instant.h"
#include "engine/platform/file_utils.h"
#include "engine/testing/engine_test.h"
#include "engine/ui/layout_reader.h"
#include "engine/ui/ui_helper.h"

using namespace engine;
using namespace engine::ui;
using engine::testing::stepFrames;

namespace {

const char* const kFile = "GUI/TestLayouts/Timeline.ExportJson";

class TimelineTest : public engine::testing::EngineTest {
protected:
    void SetUp() override {
        dropSingletons();
        EngineTest::SetUp();
        FileUtils::getInstance()->setSearchPaths({"GUI"});
        root_ = GUIReader::getInstance()->widgetFromJsonFile(kFile);
        // A failed assertion here leaves SetUp early. The framework then skips the test body, so
        // tests may use root_ and the three nodes unchecked.
        ASSERT_NE(root_, nullptr);
        scene()->addChild(root_);
        fade_ = Helper::seekNodeByName(root_, "fade");
        mover_ = Helper::seekNodeByName(root_, "mover");
        plain_ = Helper::seekNodeByName(root_, "plain");
        ASSERT_TRUE(fade_ && mover_ && plain_);
    }
    void TearDown() override {
        dropSingletons();
        EngineTest::TearDown();
    }
    static void dropSingletons() {
        ActionManagerEx::destroyInstance();
        GUIReader::destroyInstance();
    }
    static ActionObject* timeline(const std::string& name) {
        return ActionManagerEx::getInstance()->getActionByName(kFile, name);
    }
    CallFunc* counter() {
        return CallFunc::create([this] { ++ends_; });
    }

    Widget* root_ = nullptr;
    Node* fade_ = nullptr;
    Node* mover_ = nullptr;
    Node* plain_ = nullptr;
    int ends_ = 0;
};

TEST_F(TimelineTest, TotalTimeIsTheLastFrameIndexTimesTheUnitTime) {
    // Fade has its last keyframe at frame 10, so 10 x 0.1 = 1 s; Move ends at frame 40, so 40 x
    // 0.05 = 2 s. A last index of 0 gives a length of 0.
    const struct {
        const char* name;
        float unitTime;
        float totalTime;
        bool loop;
    } cases[] = {
        {"Fade", 0.1f, 1.0f, false},  {"Move", 0.05f, 2.0f, false},      {"Loop", 0.1f, 2.0f, true},
        {"Mixed", 0.1f, 2.5f, false}, {"Parallel02", 0.1f, 0.0f, false}, {"Empty", 0.1f, 0.0f, false},
    };
    for (const auto& c : cases) {
        ActionObject* object = timeline(c.name);
        ASSERT_NE(object, nullptr) << c.name;
        EXPECT_FLOAT_EQ(object->getUnitTime(), c.unitTime) << c.name;
        EXPECT_FLOAT_EQ(object->getTotalTime(), c.totalTime) << c.name;
        EXPECT_EQ(object->getLoop(), c.loop) << c.name;
        EXPECT_FALSE(object->isPlaying()) << c.name;
    }
}

TEST_F(TimelineTest, MissingNamesAreNullSoProbingStopsAtTheFirstGap) {
    int found = 0;
    for (int i = 1; i <= 99; ++i) {
        char name[16];
        // Pads to two digits, so 1 becomes Parallel01. The loop finds 01 and 02 and stops at 03;
        // ten characters and the terminator fit the 16 bytes.
        std::snprintf(name, sizeof(name), "Parallel%.2d", i);
        if (!timeline(name)) {
            break;
        }
        ++found;
    }
    EXPECT_EQ(found, 2);
    EXPECT_EQ(timeline("fade"), nullptr);  // names are exact
    EXPECT_EQ(ActionManagerEx::getInstance()->getActionByName("GUI/TestLayouts/Nope.ExportJson", "Fade"),
              nullptr);
    EXPECT_EQ(ActionManagerEx::getInstance()->playActionByName(kFile, "Nope", counter()), nullptr);
}

TEST_F(TimelineTest, PlayEndsAfterExactlyItsLengthInFramesAndCallsBackOnce) {
    ActionObject* fade = timeline("Fade");
    fade->play(counter());
    // Time 0 shows at once.
    EXPECT_EQ(fade_->getOpacity(), 0);
    EXPECT_TRUE(fade->isPlaying());

    stepFrames(59);
    EXPECT_EQ(ends_, 0);
    EXPECT_TRUE(fade->isPlaying());
    // 255 x 59 / 60 = 250.75, which rounds to 251.
    EXPECT_EQ(fade_->getOpacity(), 251);  // 59/60 of the way

    stepFrames(1);
    EXPECT_EQ(ends_, 1);
    EXPECT_FALSE(fade->isPlaying());
    EXPECT_EQ(fade_->getOpacity(), 255);
    EXPECT_FLOAT_EQ(fade->getCurrentTime(), 1.0f);

    stepFrames(60);
    EXPECT_EQ(ends_, 1);
}

TEST_F(TimelineTest, AnEndCallbackMayPlayItsTimelineAgain) {
    ActionObject* fade = timeline("Fade");
    int rounds = 0;
    // The first end raises rounds to 1 and starts the timeline again from inside its own callback;
    // the inner callback raises it to 2 and plays nothing. Marking the timeline as stopped after
    // the callback returns would lose the new run.
    fade->play(CallFunc::create([&] {
        if (++rounds < 3) {
            fade->play(CallFunc::create([&] { ++rounds; }));
        }
    }));
    stepFrames(60);
    EXPECT_EQ(rounds, 1);
    EXPECT_TRUE(fade->isPlaying());
    // The replay has shown time 0 already, and the ending run must not write 255 over it.
    EXPECT_EQ(fade_->getOpacity(), 0);
    stepFrames(60);
    EXPECT_EQ(rounds, 2);
    EXPECT_FALSE(fade->isPlaying());
}

TEST_F(TimelineTest, ATimelineWithoutLengthEndsOnTheNextFrame) {
    ActionManagerEx::getInstance()->playActionByName(kFile, "Empty", counter());
    EXPECT_EQ(fade_->getOpacity(), 9);
    EXPECT_EQ(ends_, 0);
    stepFrames(1);
    EXPECT_EQ(ends_, 1);
}

TEST_F(TimelineTest, LoopsWrapSeamlesslyUntilStopped) {
    ActionObject* loop = timeline("Loop");
    loop->play(counter());
    stepFrames(150);  // 2.5 s: half a second into the second round
    EXPECT_TRUE(loop->isPlaying());
    // 150 frames less the 120 of a 2 s round leave 30, which is 0.5 s.
    EXPECT_NEAR(loop->getCurrentTime(), 0.5f, 1e-4f);
    EXPECT_EQ(fade_->getOpacity(), 100);
    EXPECT_EQ(ends_, 0);

    // A loop turned off ends at the end of the round it is in.
    loop->setLoop(false);
    // 150 + 89 = 239 frames, one short of the second round's end at 240.
    stepFrames(89);
    EXPECT_TRUE(loop->isPlaying());
    stepFrames(1);
    EXPECT_FALSE(loop->isPlaying());
    EXPECT_EQ(ends_, 1);

    loop->setLoop(true);
    loop->play(counter());
    stepFrames(30);
    ActionManagerEx::getInstance()->stopActionByName(kFile, "Loop");
    EXPECT_FALSE(loop->isPlaying());
    const uint8_t stoppedAt = fade_->getOpacity();
    // play() has started from 0 again: 30 frames give the same 100 as half a second into the
    // second round. Stopping leaves the node there and does not run the end callback, so ends_
    // stays 1.
    EXPECT_EQ(stoppedAt, 100);
    stepFrames(30);
    EXPECT_EQ(fade_->getOpacity(), stoppedAt);
    EXPECT_EQ(ends_, 1);
}

TEST_F(TimelineTest, ScrubbingSetsEveryNodeToItsStateAtTheTime) {
    // Times outside the timeline are clamped, so 5 gives 2 and -1 gives 0. In Move, x goes from 0
    // to 100 in the first second, so 0.5 s gives 50. Eased takes 0.5 squared x 100 = 25, then 100
    // + sin(45 degrees) x 100 = 170.7107.
    const struct {
        const char* timeline;
        float time;
        float currentTime;
        Vec2 position;
    } moves[] = {
        {"Move", 0.0f, 0.0f, Vec2(0, 0)},
        {"Move", 0.5f, 0.5f, Vec2(50, 25)},
        {"Move", 1.0f, 1.0f, Vec2(100, 50)},
        {"Move", 1.5f, 1.5f, Vec2(100, 100)},
        {"Move", 2.0f, 2.0f, Vec2(100, 150)},
        {"Move", 5.0f, 2.0f, Vec2(100, 150)},
        {"Move", -1.0f, 0.0f, Vec2(0, 0)},
        // Quadratic in up to frame 10, then sine out; no y keyframes, so y stays as set.
        {"Eased", 0.5f, 0.5f, Vec2(25, -7)},
        {"Eased", 1.5f, 1.5f, Vec2(170.7107f, -7)},
    };
    for (const auto& c : moves) {
        // An odd start value shows which axes the timeline writes: Move overwrites both, Eased
        // leaves y at -7.
        mover_->setPosition(Vec2(-7, -7));
        ActionObject* object = timeline(c.timeline);
        object->updateToFrameByTime(c.time);
        EXPECT_FALSE(object->isPlaying());
        EXPECT_FLOAT_EQ(object->getCurrentTime(), c.currentTime) << c.timeline << " " << c.time;
        EXPECT_NEAR(mover_->getPositionX(), c.position.x, 1e-3f) << c.timeline << " " << c.time;
        EXPECT_NEAR(mover_->getPositionY(), c.position.y, 1e-3f) << c.timeline << " " << c.time;
    }
}

TEST_F(TimelineTest, PropertiesMissingFromAKeyframeAreLeftToTheKeyframesAroundIt) {
    // Opacity runs from 100 at 0 s to 200 at 2 s, so 0.5 s gives 125. The colour is halfway at 2
    // s: red between 0 and 100 is 50, blue between 200 and 100 is 150. Visibility has no values in
    // between and switches over.
    const struct {
        float time;
        uint8_t opacity;
        float scaleX;
        bool plainVisible;
        Color3B plainColor;
    } cases[] = {
        // Before a track's first keyframe it holds that keyframe's value.
        {0.0f, 100, 1.0f, false, Color3B(0, 100, 200)},
        {0.5f, 125, 2.0f, false, Color3B(0, 100, 200)},
        // Frame 10 has no opacity: it lies between the opacity keyframes at 0 and 20.
        {1.0f, 150, 3.0f, false, Color3B(0, 100, 200)},
        {1.5f, 175, 3.0f, true, Color3B(0, 100, 200)},
        {2.0f, 200, 3.0f, true, Color3B(50, 100, 150)},
        {2.5f, 200, 3.0f, true, Color3B(100, 100, 100)},
    };
    ActionObject* mixed = timeline("Mixed");
    for (const auto& c : cases) {
        mixed->updateToFrameByTime(c.time);
        EXPECT_EQ(fade_->getOpacity(), c.opacity) << c.time;
        EXPECT_FLOAT_EQ(fade_->getScaleX(), c.scaleX) << c.time;
        EXPECT_EQ(plain_->isVisible(), c.plainVisible) << c.time;
        EXPECT_EQ(plain_->getColor(), c.plainColor) << c.time;
        // Never keyed: as the file set them.
        EXPECT_EQ(fade_->getPosition(), Vec2(10, 10)) << c.time;
        EXPECT_FLOAT_EQ(fade_->getScaleY(), 1.0f) << c.time;
        EXPECT_EQ(plain_->getOpacity(), 255) << c.time;
    }
}

TEST_F(TimelineTest, PlayingPausesWhileTheRootIsOffTheSceneAndStopsWhenItIsCleanedUp) {
    ActionObject* move = timeline("Move");
    move->play(counter());
    stepFrames(30);
    EXPECT_NEAR(move->getCurrentTime(), 0.5f, 1e-4f);

    // The scene held the tree, so without this reference the removal could delete it.
    RefPtr<Widget> keep(root_);
    root_->removeFromParentAndCleanup(false);
    stepFrames(30);
    EXPECT_NEAR(move->getCurrentTime(), 0.5f, 1e-4f);
    EXPECT_TRUE(move->isPlaying());
    scene()->addChild(root_);
    stepFrames(30);
    EXPECT_NEAR(move->getCurrentTime(), 1.0f, 1e-4f);

    // pause() holds the time too, and says it is not playing.
    move->pause();
    EXPECT_FALSE(move->isPlaying());
    stepFrames(30);
    EXPECT_NEAR(move->getCurrentTime(), 1.0f, 1e-4f);
    move->resume();
    stepFrames(30);
    EXPECT_NEAR(move->getCurrentTime(), 1.5f, 1e-4f);

    root_->removeFromParentAndCleanup(true);
    EXPECT_FALSE(move->isPlaying());
    // Adding the root again does not restart a timeline that the cleanup stopped. A stop is not an
    // end either, so the callback has not run.
    scene()->addChild(root_);
    stepFrames(120);
    EXPECT_NEAR(move->getCurrentTime(), 1.5f, 1e-4f);
    EXPECT_EQ(ends_, 0);
}

TEST_F(TimelineTest, ReleaseActionsStopsAndDropsEveryTimeline) {
    // Holds the timeline so it can still be asked after the manager has dropped it.
    RefPtr<ActionObject> loop(timeline("Loop"));
    loop->play();
    stepFrames(30);
    ActionManagerEx::getInstance()->releaseActions();
    EXPECT_EQ(ActionManagerEx::getInstance()->getFileCount(), 0u);
    EXPECT_EQ(timeline("Fade"), nullptr);
    EXPECT_FALSE(loop->isPlaying());
    const uint8_t opacity = fade_->getOpacity();
    stepFrames(30);
    EXPECT_EQ(fade_->getOpacity(), opacity);

    // Reading the file again brings them back.
    Widget* again = GUIReader::getInstance()->widgetFromJsonFile("TestLayouts/Timeline.ExportJson");
    // The shorter name reaches the same file through the search path, and its timelines are
    // registered under kFile again.
    ASSERT_NE(again, nullptr);
    EXPECT_NE(timeline("Fade"), nullptr);
    // Fade, Move, Loop, Mixed, Empty, Eased, Parallel01 and Parallel02.
    EXPECT_EQ(ActionManagerEx::getInstance()->getActions(kFile).size(), 8u);
}

}  // namespace
