/*
 * Checks an animation node that plays a main skeleton and, when a mask skeleton is given, shows
 * the main one only inside that mask. The fixture points the file search at the effect folders and
 * puts a masked instance in the scene, so that stepping frames moves both skeletons together. The
 * tests send commands to the wrapper and then read the two skeletons directly, because the
 * wrapper's own queries give one answer for both.
 */
#include "ui/fx/custom_sp_anim.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/platform/file_utils.h"
#include "engine/renderer/gl_program.h"
#include "engine/renderer/gl_program_cache.h"
#include "engine/renderer/gl_program_state.h"
#include "engine/scene/clipping_node.h"
#include "engine/spine/skeleton_animation.h"
#include "engine/testing/engine_test.h"

using namespace engine;
using namespace engine::testing;
using engine::spine::SkeletonAnimation;

namespace {

// An eighth of a second is exact in binary, so steps add up without rounding: four of them are
// exactly the 0.5 s of idle.
constexpr float kEighth = 0.125f;
constexpr const char* kSymbol = "fx_symbol";
constexpr const char* kMask = "fx_symbol_ma";

class CustomSpAnimTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // The program cache is dropped before and after each test, so that no program made in one
        // test carries over to the next.
        GLProgramCache::destroyInstance();
        FileUtils::getInstance()->setSearchPaths({"FX/Particle", "FX/Spine", "FX"});
    }
    void TearDown() override {
        EngineTest::TearDown();
        GLProgramCache::destroyInstance();
    }
    CustomSpAnim* withMask() {
        CustomSpAnim* anim = CustomSpAnim::createWithFile(kSymbol, kMask);
        EXPECT_NE(anim, nullptr);
        scene()->addChild(anim);
        return anim;
    }
    static std::string current(SkeletonAnimation* skeleton, int track = 0) {
        spine::TrackEntry* entry = skeleton->getCurrent(track);
        return entry ? entry->getAnimationName() : "";
    }
};

TEST_F(CustomSpAnimTest, BuildsAMaskedOrPlainTreeAndRefusesAMaskAlone) {
    LogCapture log;
    // The node cannot do without its main skeleton: if that fails, the result is null even when
    // the mask would load.
    EXPECT_EQ(CustomSpAnim::createWithFile("", kMask), nullptr);
    EXPECT_EQ(CustomSpAnim::createWithFile("missing", ""), nullptr);
    EXPECT_EQ(CustomSpAnim::createWithFile("missing", kMask), nullptr);

    CustomSpAnim* plain = CustomSpAnim::createWithFile(kSymbol, "");
    ASSERT_NE(plain, nullptr);
    // Without a mask no clipping node is put in between. The count is asserted first because the
    // next line indexes the list.
    ASSERT_EQ(plain->getChildrenCount(), 1u);
    EXPECT_EQ(plain->getChildren()[0], plain->getMainAnimation());
    EXPECT_EQ(plain->getMaskAnimation(), nullptr);
    EXPECT_EQ(plain->getClippingNode(), nullptr);
    EXPECT_EQ(plain->getMainAnimation()->getJsonFile(), "fx_symbol.json");
    EXPECT_EQ(plain->getMainAnimation()->getAtlasFile(), "fx_symbol.atlas");

    // A mask that does not load leaves the animation without one.
    CustomSpAnim* unmasked = CustomSpAnim::createWithFile(kSymbol, "missing");
    ASSERT_NE(unmasked, nullptr);
    EXPECT_EQ(unmasked->getMaskAnimation(), nullptr);

    CustomSpAnim* masked = withMask();
    ClippingNode* clip = masked->getClippingNode();
    ASSERT_NE(clip, nullptr);
    // With a mask the tree is node, clip, main. The mask is the clip's stencil and not one of its
    // children, hence a count of one at both levels.
    ASSERT_EQ(masked->getChildrenCount(), 1u);
    EXPECT_EQ(masked->getChildren()[0], clip);
    EXPECT_EQ(clip->getStencil(), masked->getMaskAnimation());
    ASSERT_EQ(clip->getChildrenCount(), 1u);
    EXPECT_EQ(clip->getChildren()[0], masked->getMainAnimation());
    EXPECT_FLOAT_EQ(clip->getAlphaThreshold(), 0.99f);
    EXPECT_FALSE(clip->isInverted());
    ASSERT_NE(masked->getMaskAnimation()->getGLProgramState(), nullptr);
    EXPECT_EQ(masked->getMaskAnimation()->getGLProgramState()->getProgramName(),
              GLProgram::SHADER_NAME_POSITION_TEXTURE_ALPHA_TEST);
    // Opacity set on the root has to pass through the clip to reach the main skeleton, so one
    // level without cascading would break a fade.
    for (Node* node :
         std::vector<Node*>{masked, clip, masked->getMainAnimation(), masked->getMaskAnimation()}) {
        EXPECT_TRUE(node->isCascadeOpacityEnabled());
    }
    masked->setOpacity(100);
    EXPECT_EQ(masked->getMainAnimation()->getDisplayedOpacity(), 100);

    // The mask cuts the content out: only inside its box does the main animation show.
    masked->setPosition(Vec2(300, 300));
    EXPECT_TRUE(clip->isWorldPointVisible(Vec2(300, 350)));
    EXPECT_FALSE(clip->isWorldPointVisible(Vec2(345, 300)));  // inside the main box, outside the mask
}

TEST_F(CustomSpAnimTest, PlayCommandsGoToBothAndQueriesAnswerForTheMain) {
    CustomSpAnim* anim = withMask();
    SkeletonAnimation* main = anim->getMainAnimation();
    SkeletonAnimation* mask = anim->getMaskAnimation();

    anim->setAnimation(0, "win", false);
    EXPECT_EQ(current(main), "win");
    EXPECT_EQ(current(mask), "win");
    // Three steps come to 0.375 s, short of the 1.0 s of win, so both tracks are still on their
    // first entry when their times are compared.
    stepFrames(3, kEighth);
    EXPECT_FLOAT_EQ(main->getCurrent(0)->trackTime, mask->getCurrent(0)->trackTime);
    EXPECT_TRUE(anim->isPlayingAnimation("win", 0));
    EXPECT_FALSE(anim->isPlayingAnimation("idle", 0));
    EXPECT_FALSE(anim->isPlayingAnimation("win", 1));

    mask->setAnimation(1, "idle", true);  // the mask alone does not count
    EXPECT_FALSE(anim->isPlayingAnimation("idle", 1));

    anim->setMix("win", "out", 0.2f);
    anim->addAnimation(0, "out", false, 0.0f);
    ASSERT_EQ(main->getQueuedCount(0), 1u);
    ASSERT_EQ(mask->getQueuedCount(0), 1u);
    EXPECT_FLOAT_EQ(main->getMix("win", "out"), 0.2f);
    EXPECT_FLOAT_EQ(mask->getMix("win", "out"), 0.2f);

    // Called with the name alone, playAnimation loops; false as second argument turns that off.
    anim->playAnimation("idle");
    EXPECT_TRUE(main->getCurrent(0)->loop);
    EXPECT_TRUE(mask->getCurrent(0)->loop);
    anim->playAnimation("in", false);
    EXPECT_FALSE(main->getCurrent(0)->loop);
    EXPECT_EQ(current(mask), "in");

    anim->setTimeScale(1.5f);
    EXPECT_FLOAT_EQ(anim->getTimeScale(), 1.5f);
    EXPECT_FLOAT_EQ(mask->getTimeScale(), 1.5f);

    stepFrames(1, kEighth);
    anim->setToSetupPose();
    EXPECT_TRUE(main->isInSetupPose());
    EXPECT_TRUE(mask->isInSetupPose());

    EXPECT_FLOAT_EQ(anim->getDuration("win"), 1.0f);
    EXPECT_FLOAT_EQ(anim->getDuration(std::string("out")), 0.6f);
    // An unknown name gives 0, so code that divides by a duration has to check for it.
    EXPECT_FLOAT_EQ(anim->getDuration("missing"), 0.0f);
}

TEST_F(CustomSpAnimTest, PlayAnimationRoundInTimeFillsTheTimeWithWholePlays) {
    struct Case {
        const char* name;
        float seconds;
        // The whole durations that fit, but at least one: idle in 1.25 s gives 1.25 / 0.5 = 2.5,
        // so 2 plays, while 0.2 s gives 0.4 and is raised to 1.
        int plays;
    };
    const Case cases[] = {
        {"idle", 1.5f, 3}, {"idle", 1.25f, 2}, {"idle", 0.5f, 1}, {"idle", 0.2f, 1},
        {"in", 0.9f, 3},   {"win", 3.0f, 3},   {"win", 2.5f, 2},  {"empty", 3.0f, 1},
    };
    for (const Case& c : cases) {
        CustomSpAnim* anim = withMask();
        anim->playAnimationRoundInTime(c.name, c.seconds);
        SkeletonAnimation* main = anim->getMainAnimation();
        EXPECT_EQ(current(main), c.name) << c.name << " in " << c.seconds;
        EXPECT_FALSE(main->getCurrent(0)->loop);
        // The first play is the current entry and the others wait behind it, so the queue holds
        // one fewer than plays. No frame has run yet that could move an entry on.
        EXPECT_EQ(static_cast<int>(main->getQueuedCount(0)) + 1, c.plays) << c.name << " in " << c.seconds;
        EXPECT_EQ(anim->getMaskAnimation()->getQueuedCount(0), main->getQueuedCount(0));
        anim->removeFromParent();
    }

    LogCapture log;
    CustomSpAnim* anim = withMask();
    anim->playAnimationRoundInTime("missing", 3.0f);
    EXPECT_EQ(anim->getMainAnimation()->getCurrent(0), nullptr);
    EXPECT_EQ(anim->getMainAnimation()->getQueuedCount(0), 0u);

    // Played out: three completions of the 0.5 s idle in 1.5 s, then it rests on the last frame.
    int completions = 0;
    anim->setCompleteListener([&](int, int) { ++completions; });
    anim->playAnimationRoundInTime("idle", 1.5f);
    // 12 * 0.125 = 1.5 s, the end of the third play.
    stepFrames(12, kEighth);
    EXPECT_EQ(completions, 3);
    stepFrames(8, kEighth);
    EXPECT_EQ(completions, 3);
    // The last entry stays current after it finishes, so this query tells what the track holds,
    // not whether it still moves.
    EXPECT_TRUE(anim->isPlayingAnimation("idle", 0));
}

TEST_F(CustomSpAnimTest, MainAndMaskHaveTheirOwnCompletionListeners) {
    CustomSpAnim* anim = withMask();
    std::vector<std::string> heard;
    anim->setCompleteListener(
        [&](int track, int loops) {
            heard.push_back("main " + std::to_string(track) + " " + std::to_string(loops));
        },
        [&](int track, int loops) {
            heard.push_back("mask " + std::to_string(track) + " " + std::to_string(loops));
        });
    anim->getMaskAnimation()->setTimeScale(2.0f);  // the mask alone runs at twice the speed
    anim->setAnimation(0, "idle", true);
    // 0.25 s on the clock is 0.5 s for the mask, one idle loop, but only half a loop for the main.
    // Two frames later the main ends loop 1 and the mask loop 2.
    stepFrames(2, kEighth);
    EXPECT_EQ(heard, (std::vector<std::string>{"mask 0 1"}));
    heard.clear();
    stepFrames(2, kEighth);
    // Both finish in the same frame; sorting keeps the check independent of which skeleton reports
    // first.
    std::sort(heard.begin(), heard.end());
    EXPECT_EQ(heard, (std::vector<std::string>{"main 0 1", "mask 0 2"}));

    // Without a mask the second listener has nothing to hear.
    anim->removeFromParent();
    CustomSpAnim* plain = CustomSpAnim::createWithFile(kSymbol, "");
    scene()->addChild(plain);
    // The masked node has left the scene, so its listeners, which write to the same list, add
    // nothing from here on.
    heard.clear();
    plain->setCompleteListener([&](int, int) { heard.push_back("main"); },
                               [&](int, int) { heard.push_back("mask"); });
    plain->playAnimation("in", false);
    stepFrames(3, kEighth);
    EXPECT_EQ(heard, (std::vector<std::string>{"main"}));
}

}  // namespace
