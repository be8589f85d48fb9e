/*
 * Exercises SkeletonAnimation from loading a JSON and atlas pair, through playback on numbered
 * tracks, to its use as a clipping stencil. The skeleton() helper puts a node in the running scene
 * and wires its four listeners to one string log, and takeLog() empties that log, so an
 * expectation covers just what happened since the previous take. Time moves through stepFrames(),
 * mostly in steps of an eighth of a second, and the expected times are worked out from the number
 * of steps. Starts and ends caused by a direct call are logged before the next step.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/platform/file_utils.h"
#include "engine/scene/clipping_node.h"
#include "engine/spine/skeleton_animation.h"
#include "engine/testing/engine_test.h"

using namespace engine;
using namespace engine::testing;
using engine::spine::SkeletonAnimation;
using engine::spine::TrackEntry;

namespace {

// Frames of an eighth of a second: track times add up exactly.
constexpr float kEighth = 0.125f;

class SkeletonAnimationTest : public EngineTest {
protected:
    // The search paths let the tests name skeleton files without a folder.
    void SetUp() override {
        EngineTest::SetUp();
        FileUtils::getInstance()->setSearchPaths({"FX/Particle", "FX/Spine", "FX"});
    }

    // A skeleton in the running scene whose listeners write to events().
    SkeletonAnimation* skeleton(const std::string& name = "fx_symbol") {
        SkeletonAnimation* node = SkeletonAnimation::createWithJsonFile(name + ".json", name + ".atlas");
        // ASSERT_NE expands to a plain return and so cannot be used in a function that returns a
        // pointer; the expectation records the failure and the check below leaves early.
        EXPECT_NE(node, nullptr);
        if (!node) {
            return nullptr;
        }
        // Being in the running scene is what makes the track times advance with stepFrames(); a
        // detached node stands still.
        scene()->addChild(node);
        node->setStartListener([this](int track) { log_.push_back("start " + std::to_string(track)); });
        node->setEndListener([this](int track) { log_.push_back("end " + std::to_string(track)); });
        // The second number is the loop count since the animation was set, so "complete 0 3" means
        // track 0 has finished its third loop.
        node->setCompleteListener([this](int track, int loops) {
            log_.push_back("complete " + std::to_string(track) + " " + std::to_string(loops));
        });
        node->setEventListener([this](int track, const spine::Event& event) {
            log_.push_back("event " + std::to_string(track) + " " + event.name);
        });
        return node;
    }
    // Swapping hands over the entries and leaves log_ empty in one go, so no entry is checked
    // twice.
    std::vector<std::string> takeLog() {
        std::vector<std::string> taken;
        taken.swap(log_);
        return taken;
    }
    // A track with nothing playing has a null entry, which must not be dereferenced, hence the
    // fallback.
    static std::string currentName(SkeletonAnimation* node, int track = 0) {
        TrackEntry* entry = node->getCurrent(track);
        return entry ? entry->getAnimationName() : "";
    }

    // One list for all tracks, so the order of callbacks between tracks can be checked too.
    std::vector<std::string> log_;
};

using Log = std::vector<std::string>;

TEST_F(SkeletonAnimationTest, ReadsAnimationsDurationsAndAtlas) {
    SkeletonAnimation* node = SkeletonAnimation::createWithJsonFile("fx_symbol.json", "fx_symbol.atlas");
    ASSERT_NE(node, nullptr);
    // The latest key of any timeline: colour, bones, deform and draw order, events alone, none.
    struct Case {
        const char* name;
        float duration;
        std::size_t events;
    };
    // Each row gives the name, the length in seconds and the number of event keys.
    const Case cases[] = {
        {"win", 1.0f, 2}, {"idle", 0.5f, 0}, {"in", 0.3f, 0}, {"out", 0.6f, 2}, {"empty", 0.0f, 0}};
    for (const Case& c : cases) {
        const spine::Animation* animation = node->findAnimation(c.name);
        ASSERT_NE(animation, nullptr) << c.name;
        EXPECT_FLOAT_EQ(animation->duration, c.duration) << c.name;
        EXPECT_EQ(animation->events.size(), c.events) << c.name;
    }
    EXPECT_EQ(node->findAnimation("missing"), nullptr);
    const spine::SkeletonData& data = node->getSkeletonData();
    // Vectors compare element by element, so these checks fix the order of the names as well as
    // the names themselves.
    EXPECT_EQ(data.getAnimationNames(), (Log{"win", "idle", "in", "out", "empty"}));
    EXPECT_EQ(data.getAtlasPages(), (Log{"fx_symbol.png", "fx_symbol2.png"}));
    EXPECT_EQ(data.getAtlasRegions(), (Log{"body", "glow", "spark"}));
    EXPECT_EQ(data.getBoneNames(), (Log{"root", "body", "glow"}));
    EXPECT_EQ(data.getSlotNames(), (Log{"body", "glow"}));
    EXPECT_EQ(data.getSkinNames(), (Log{"default"}));

    // Event values: the definition's defaults unless the key gives its own.
    const spine::Animation* win = node->findAnimation("win");
    // The first key shows the defaults, 3 and "default"; the second overrides both with 7 and
    // "late".
    EXPECT_EQ(win->events[0].intValue, 3);
    EXPECT_EQ(win->events[0].stringValue, "default");
    EXPECT_EQ(win->events[1].intValue, 7);
    EXPECT_EQ(win->events[1].stringValue, "late");
    EXPECT_FLOAT_EQ(node->findAnimation("out")->events[1].floatValue, 1.5f);
    EXPECT_FLOAT_EQ(node->findAnimation("out")->events[0].floatValue, 0.5f);

    // The box is where the skeleton is drawn around the node's position.
    node->setPosition(Vec2(200, 300));
    // The box spans x 150 to 250 and y 280 to 400, which is 50 to each side of the node, 20 below
    // it and 100 above it.
    Rect box = node->getBoundingBox();
    EXPECT_EQ(box.origin, Vec2(150, 280));
    EXPECT_EQ(box.size, Size(100, 120));
    EXPECT_TRUE(node->isInSetupPose());
    EXPECT_EQ(node->getCurrent(0), nullptr);
}

TEST_F(SkeletonAnimationTest, FilesThatDoNotLoadGiveNoNode) {
    LogCapture log;
    const std::pair<const char*, const char*> cases[] = {
        {"missing.json", "fx_symbol.atlas"},
        {"no_atlas.json", "no_atlas.atlas"},
        {"broken.json", "broken.atlas"},
        {"fx_symbol.json", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SkeletonAnimation::createWithJsonFile(c.first, c.second), nullptr) << c.first;
    }
    spine::SkeletonData data;
    // Blank lines alone make no atlas, and a JSON array is refused as the root, while an empty
    // object is accepted as a skeleton with nothing in it.
    EXPECT_FALSE(data.parseAtlas("\n\n  \n"));
    EXPECT_FALSE(data.parseJson("[1, 2]", 1.0f));
    EXPECT_TRUE(data.parseJson("{}", 1.0f));
}

TEST_F(SkeletonAnimationTest, SetAnimationPlaysOnATrackAdvancedByTheFrameStep) {
    SkeletonAnimation* node = skeleton();
    TrackEntry* entry = node->setAnimation(0, "idle", true);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(node->getCurrent(0), entry);
    EXPECT_TRUE(entry->loop);
    // The start listener runs inside setAnimation(), before any frame has passed.
    EXPECT_EQ(takeLog(), (Log{"start 0"}));
    stepFrames(3, kEighth);
    EXPECT_FLOAT_EQ(entry->trackTime, 0.375f);
    EXPECT_FALSE(node->isInSetupPose());

    LogCapture log;
    // A rejected request returns null and leaves the track as it was. Valid tracks run from 0 to
    // MAX_TRACKS - 1, so -1 and MAX_TRACKS are the nearest values outside.
    EXPECT_EQ(node->setAnimation(0, "missing", true), nullptr);
    EXPECT_EQ(node->setAnimation(-1, "idle", true), nullptr);
    EXPECT_EQ(node->setAnimation(SkeletonAnimation::MAX_TRACKS, "idle", true), nullptr);
    EXPECT_EQ(node->addAnimation(0, "missing", true, 0), nullptr);
    EXPECT_EQ(node->getCurrent(0), entry);
    EXPECT_EQ(node->getCurrent(5), nullptr);
    EXPECT_TRUE(takeLog().empty());

    // Tracks run side by side.
    node->setAnimation(1, "win", false);
    stepFrames(1, kEighth);
    EXPECT_FLOAT_EQ(node->getCurrent(1)->trackTime, 0.125f);
    // The first track goes on from 0.375 to 0.5 while the second starts from nothing.
    EXPECT_FLOAT_EQ(entry->trackTime, 0.5f);

    // This resets the pose but not the tracks: idle is still current, so the next frame poses the
    // skeleton again.
    node->setToSetupPose();
    EXPECT_TRUE(node->isInSetupPose());
    stepFrames(1, kEighth);
    EXPECT_FALSE(node->isInSetupPose());

    // Nothing moves while the node is out of the running scene.
    RefPtr<SkeletonAnimation> keep(node);
    node->removeFromParentAndCleanup(false);
    stepFrames(4, kEighth);
    // One frame after the reset took the time from 0.5 to 0.625, and the four detached frames add
    // nothing. The value also exceeds idle's 0.5 s, so a looping track's time is not wrapped.
    EXPECT_FLOAT_EQ(entry->trackTime, 0.625f);
}

TEST_F(SkeletonAnimationTest, CompletionCountsLoopsAndAOncePlayStaysOnItsLastFrame) {
    SkeletonAnimation* node = skeleton();
    node->setAnimation(0, "idle", true);  // 0.5 s
    takeLog();
    // Loops end at 0.5, 1.0 and 1.5 s, all within the 1.625 s stepped here.
    stepFrames(13, kEighth);  // 1.625 s
    EXPECT_EQ(takeLog(), (Log{"complete 0 1", "complete 0 2", "complete 0 3"}));

    node->setAnimation(0, "in", false);  // 0.3 s
    // Replacing a playing animation ends the old one before it starts the new one, and no
    // completion is reported for the one cut short.
    EXPECT_EQ(takeLog(), (Log{"end 0", "start 0"}));
    // Two frames reach 0.25 s, short of 0.3; the third reaches 0.375 and completes.
    stepFrames(2, kEighth);
    EXPECT_TRUE(takeLog().empty());
    stepFrames(1, kEighth);
    EXPECT_EQ(takeLog(), (Log{"complete 0 1"}));
    stepFrames(10, kEighth);
    EXPECT_TRUE(takeLog().empty());
    EXPECT_EQ(currentName(node), "in");

    // Twice the speed completes in half the frames; a negative scale stands still.
    node->setTimeScale(2.0f);
    node->setAnimation(0, "idle", true);
    takeLog();
    // 2 frames x 0.125 s x 2 = 0.5 s, exactly one loop of idle.
    stepFrames(2, kEighth);
    EXPECT_EQ(takeLog(), (Log{"complete 0 1"}));
    node->setTimeScale(-1.0f);
    float before = node->getCurrent(0)->trackTime;
    stepFrames(3, kEighth);
    EXPECT_FLOAT_EQ(node->getCurrent(0)->trackTime, before);

    // A play of no length completes once, not every frame.
    node->setTimeScale(1.0f);
    // With a length of zero every frame is already past the end, and the loop count cannot come
    // from dividing by the length, so this case needs a rule of its own.
    node->setAnimation(0, "empty", true);
    takeLog();
    stepFrames(3, kEighth);
    EXPECT_EQ(takeLog(), (Log{"complete 0 1"}));
}

TEST_F(SkeletonAnimationTest, QueuedAnimationsTakeOverAtTheirDelay) {
    SkeletonAnimation* node = skeleton();
    // A mix set for a pair wins over the default: in to out takes 0.2, while out to idle has no
    // pair and falls back to 0.05.
    node->setMix("in", "out", 0.2f);
    node->setDefaultMix(0.05f);
    node->setAnimation(0, "in", false);                             // 0.3 s
    TrackEntry* out = node->addAnimation(0, "out", false, 0);       // after in: at 0.3 s
    TrackEntry* idle = node->addAnimation(0, "idle", true, -0.1f);  // 0.1 s before out ends
    ASSERT_NE(out, nullptr);
    ASSERT_NE(idle, nullptr);
    // The delay counts from the start of the animation before. Zero means its end, 0.3 s; a
    // negative value counts back from its end, 0.6 - 0.1 = 0.5 s.
    EXPECT_FLOAT_EQ(out->delay, 0.3f);
    EXPECT_FLOAT_EQ(out->mixDuration, 0.2f);
    EXPECT_FLOAT_EQ(idle->delay, 0.5f);
    EXPECT_FLOAT_EQ(idle->mixDuration, 0.05f);
    // The current animation is not counted as queued.
    EXPECT_EQ(node->getQueuedCount(0), 2u);
    takeLog();

    struct Step {
        int frames;
        const char* current;
        Log log;
    };
    // in completes at 0.375 and hands over 0.075 s; out's event at 0 fires on taking over;
    // out reaches 0.5 at 0.875 (its 0.6 s event and completion never come), idle then runs.
    const Step steps[] = {
        {2, "in", {}},
        {1, "out", {"complete 0 1", "end 0", "start 0", "event 0 shine"}},
        {3, "out", {}},
        {1, "idle", {"end 0", "start 0"}},
        {4, "idle", {"complete 0 1"}},
    };
    for (const Step& step : steps) {
        stepFrames(step.frames, kEighth);
        EXPECT_EQ(currentName(node), step.current);
        EXPECT_EQ(takeLog(), step.log) << step.current;
    }
    EXPECT_EQ(node->getQueuedCount(0), 0u);
    // Time past the switch is carried over, so a queue does not drift with the frame length: out
    // had reached 0.575 when idle was due at 0.5, so idle began at 0.075 and four frames added
    // 0.5.
    EXPECT_FLOAT_EQ(node->getCurrent(0)->trackTime, 0.575f);

    // On an empty track a queued animation starts at once.
    node->addAnimation(2, "win", false, 1.0f);
    EXPECT_EQ(currentName(node, 2), "win");
    EXPECT_EQ(takeLog(), (Log{"start 2"}));

    // Setting an animation drops the queue.
    node->addAnimation(0, "in", false, 0);
    node->setAnimation(0, "win", true);
    EXPECT_EQ(node->getQueuedCount(0), 0u);
    node->clearTracks();
    // The first pair comes from replacing idle with win; clearing then ends tracks 0 and 2 in
    // track order. The dropped "in" leaves no entry, as it never started.
    EXPECT_EQ(takeLog(), (Log{"end 0", "start 0", "end 0", "end 2"}));
    EXPECT_EQ(node->getCurrent(0), nullptr);
}

TEST_F(SkeletonAnimationTest, AnAnimationQueuedBehindALoopTakesOverWhenTheLoopItIsInEnds) {
    SkeletonAnimation* node = skeleton();
    node->setAnimation(0, "idle", true);  // 0.5 s
    stepFrames(5, kEighth);               // 0.625 s: in its second loop
    TrackEntry* in = node->addAnimation(0, "in", false, 0);
    ASSERT_NE(in, nullptr);
    // At 0.625 s the second loop is running and ends at 2 x 0.5 = 1.0 s. A delay of one length,
    // 0.5 s, would already be past and would cut the loop short.
    EXPECT_FLOAT_EQ(in->delay, 1.0f);
    stepFrames(2, kEighth);
    EXPECT_EQ(currentName(node), "idle");
    stepFrames(1, kEighth);
    EXPECT_EQ(currentName(node), "in");
    // The eighth frame lands exactly on 1.0 s, so there is no time to hand over.
    EXPECT_FLOAT_EQ(node->getCurrent(0)->trackTime, 0.0f);
}

TEST_F(SkeletonAnimationTest, EventsFireInOrderOnEveryLoop) {
    SkeletonAnimation* node = skeleton();
    node->setAnimation(0, "win", true);  // hits at 0.25 and 0.75, 1 s long
    takeLog();
    stepFrames(8, kEighth);
    EXPECT_EQ(takeLog(), (Log{"event 0 hit", "event 0 hit", "complete 0 1"}));
    // From 1.0 to 1.375 s just the hit at 1.25 is crossed.
    stepFrames(3, kEighth);
    EXPECT_EQ(takeLog(), (Log{"event 0 hit"}));
    // A hitch of several loops in one frame: every event, then one completion with the count.
    stepFrames(1, 2.0f);
    // The step runs from 1.375 to 3.375 s and crosses hits at 1.75, 2.25, 2.75 and 3.25. Loops two
    // and three both end in it, but just the latest count is reported.
    EXPECT_EQ(takeLog(), (Log{"event 0 hit", "event 0 hit", "event 0 hit", "event 0 hit", "complete 0 3"}));
}

TEST_F(SkeletonAnimationTest, ListenersMayChangeTracksOrRemoveTheNode) {
    SkeletonAnimation* node = skeleton();
    // An endless idle cycle driven from the completion listener, as a dealer does.
    int completions = 0;
    // This replaces the logging listener from skeleton(). It changes the very track whose
    // completion is being reported, so the update must cope with the current entry being swapped
    // under it.
    node->setCompleteListener([&](int track, int) {
        ++completions;
        node->setAnimation(track, completions % 2 ? "in" : "idle", false);
    });
    node->setAnimation(0, "idle", false);
    stepFrames(4, kEighth);  // idle done at 0.5
    EXPECT_EQ(currentName(node), "in");
    stepFrames(3, kEighth);  // in done at 0.375
    EXPECT_EQ(currentName(node), "idle");
    EXPECT_EQ(completions, 2);

    // The test holds no reference of its own, so the node may go away in the middle of its own
    // update. The hit at 0.25 s triggers this on the second of the four frames, and the pointer is
    // not used after them.
    node->setEventListener([&](int, const spine::Event&) { node->removeFromParent(); });
    node->setAnimation(0, "win", false);
    stepFrames(4, kEighth);
    EXPECT_EQ(scene()->getChildrenCount(), 0u);
    // Further frames show that stepping goes on without the removed node.
    stepFrames(2, kEighth);
}

TEST_F(SkeletonAnimationTest, ServesAsAClippingStencil) {
    SkeletonAnimation* mask =
        SkeletonAnimation::createWithJsonFile("fx_symbol_ma.json", "fx_symbol_ma.atlas");
    ASSERT_NE(mask, nullptr);
    ClippingNode* clip = ClippingNode::create(mask);
    clip->setPosition(Vec2(400, 400));
    scene()->addChild(clip);
    // The probes sit close to the mask's edges: 39 left and 9 down is inside, while 41 left or 91
    // up is outside.
    EXPECT_TRUE(clip->isWorldPointVisible(Vec2(400 - 39, 400 - 9)));
    EXPECT_FALSE(clip->isWorldPointVisible(Vec2(400 - 41, 400)));
    EXPECT_FALSE(clip->isWorldPointVisible(Vec2(400, 400 + 91)));

    int completes = 0;
    mask->setCompleteListener([&](int, int) { ++completes; });
    mask->setAnimation(0, "idle", true);
    // The mask itself was never added to the scene, so its completions show that the clipping node
    // passes the frame steps on to its stencil.
    stepFrames(8, kEighth);
    EXPECT_EQ(completes, 2);
}

}  // namespace
