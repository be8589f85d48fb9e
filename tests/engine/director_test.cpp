/*
 * Steps the director frame by frame and checks when scene changes, transitions, stopping and
 * ending take effect, then how a screen maps onto the design area. Requests to the director are
 * deferred, so the tests make a call, step a known number of frames and look again. RecordingScene
 * writes its enter and exit calls into a list owned by the fixture, which makes the order between
 * two scenes comparable.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/events/event_dispatcher.h"
#include "engine/scene/director.h"
#include "engine/scene/glview.h"
#include "engine/scene/scene.h"
#include "engine/scene/transition.h"
#include "engine/testing/engine_test.h"

using namespace engine;
using engine::testing::stepFrames;

namespace {

class DirectorTest : public engine::testing::EngineTest {
protected:
    // Outlives the scenes, which still log while the fixture tears the engine down.
    std::vector<std::string> log;
};

// Records the engine's calls on a scene.
class RecordingScene : public Scene {
public:
    // The log and name are set before init so that they are in place ahead of a callback. The
    // scene is returned autoreleased, so the caller owns no reference and has to hand it to the
    // director before the pool drains.
    static RecordingScene* create(std::vector<std::string>* log, const char* name) {
        auto* s = new RecordingScene();
        s->log_ = log;
        s->name_ = name;
        s->init();
        s->autorelease();
        return s;
    }
    // The base call runs first here and in the two overrides below, so a line in the log means
    // that the scene's own step has finished.
    void onEnter() override {
        Scene::onEnter();
        log_->push_back(name_ + " enter");
    }
    void onEnterTransitionDidFinish() override {
        Scene::onEnterTransitionDidFinish();
        log_->push_back(name_ + " entered");
    }
    void onExit() override {
        Scene::onExit();
        log_->push_back(name_ + " exit");
    }

private:
    // Borrowed from the fixture and dereferenced without a check, so it must outlive the scene.
    std::vector<std::string>* log_ = nullptr;
    std::string name_;
};

TEST_F(DirectorTest, ReplacingASceneTakesEffectAtTheEndOfTheNextFrame) {
    Director* director = Director::getInstance();
    Scene* first = scene();
    auto* next = RecordingScene::create(&log, "next");
    director->replaceScene(next);
    EXPECT_EQ(director->getRunningScene(), first);
    stepFrames(1);
    EXPECT_EQ(director->getRunningScene(), next);
    EXPECT_EQ(log, (std::vector<std::string>{"next enter", "next entered"}));
}

TEST_F(DirectorTest, FadeTransitionEntersTheNewSceneFirstAndExitsTheOldOneAtTheEnd) {
    Director* director = Director::getInstance();
    auto* a = RecordingScene::create(&log, "a");
    director->replaceScene(a);
    stepFrames(1);
    log.clear();

    auto* b = RecordingScene::create(&log, "b");
    int bTicks = 0;
    // Scheduled before b is running, so the count starts once b has entered as part of the fade.
    b->schedule([&](float) { ++bTicks; }, "tick");
    auto* fade = TransitionFade::create(0.5f, b);
    director->replaceScene(fade);
    stepFrames(1);
    EXPECT_EQ(director->getRunningScene(), fade);
    // One frame in, b has entered but a has not exited: both scenes are live during the fade.
    EXPECT_EQ(log, (std::vector<std::string>{"b enter"}));
    EXPECT_FALSE(director->getEventDispatcher()->isEnabled()) << "no touches during the fade";

    // Half-way the screen is fully covered and the new scene is the one shown.
    stepFrames(16);
    // The first of these 16 steps is t = 0 and the other 15 add 1/60 s each, which gives 0.25 s,
    // the middle of the 0.5 s fade.
    EXPECT_TRUE(b->isVisible());
    EXPECT_FALSE(a->isVisible());
    EXPECT_GE(fade->getFadeLayer()->getOpacity(), 240);

    // 0.5 s after its first step (t = 0) the fade is over; the new scene runs, the old one is gone.
    stepFrames(14);
    // Now t is 29/60 s, one step short of the end; the next frame reaches 0.5 s and hands over to
    // b.
    EXPECT_EQ(director->getRunningScene(), fade);
    stepFrames(1);
    EXPECT_EQ(director->getRunningScene(), b);
    EXPECT_EQ(log, (std::vector<std::string>{"b enter", "a exit", "b entered"}));
    EXPECT_TRUE(director->getEventDispatcher()->isEnabled());
    // About 30 frames pass during the fade; the bound leaves a little slack.
    EXPECT_GT(bTicks, 25) << "the new scene's timers ran during the fade";
}

TEST_F(DirectorTest, StoppedFramesDoNothingAndEndStopsForGood) {
    Director* director = Director::getInstance();
    int ticks = 0;
    scene()->schedule([&](float) { ++ticks; }, "tick");
    director->stopAnimation();
    stepFrames(5);
    // Frames stepped while stopped are not made up later: after the restart, five steps give
    // exactly five ticks.
    EXPECT_EQ(ticks, 0);
    director->startAnimation();
    stepFrames(5);
    EXPECT_EQ(ticks, 5);

    director->end();
    EXPECT_FALSE(director->hasEnded()) << "ends at the next frame";
    stepFrames(1);
    EXPECT_TRUE(director->hasEnded());
    EXPECT_EQ(director->getRunningScene(), nullptr);
    stepFrames(3);
    // The scene that owned the timer is gone, so further frames add no ticks.
    EXPECT_EQ(ticks, 5);
}

// A screen size in pixels with the visible size and origin expected for it in design units.
struct ScreenCase {
    const char* name;
    float width;
    float height;
    Size visibleSize;
    Vec2 visibleOrigin;
};

TEST_F(DirectorTest, CriticalAreaPolicyKeepsTheCriticalAreaOnScreen) {
    // The expected values follow from the smaller of width / 1334 and height / 750, with the
    // visible part capped at the 1334 x 1000 design area and centred. For 1920 x 1080 the scales
    // are 1.4393 and 1.44; the first gives 1080 / 1.4393 = 750.375 units of height and an origin
    // of (1000 - 750.375) / 2 = 124.8125. For 2000 x 1000 the height decides with 1.3333, and the
    // 1500 units of width are cut to 1334.
    const std::vector<ScreenCase> cases = {
        {"16:9", 1920, 1080, Size(1334, 750.375f), Vec2(0, 124.8125f)},
        {"4:3", 1024, 768, Size(1334, 1000), Vec2(0, 0)},
        {"2:1", 2000, 1000, Size(1334, 750), Vec2(0, 125)},
        {"critical size exactly", 1334, 750, Size(1334, 750), Vec2(0, 125)},
    };
    for (const ScreenCase& c : cases) {
        GLView* view = GLView::createWithRect("projectLMR", Rect(0, 0, c.width, c.height));
        view->setCriticalSize(Size(1334, 750));
        view->setDesignResolutionSize(1334, 1000, ResolutionPolicy::CRITICAL_AREA);
        Director::getInstance()->setOpenGLView(view);
        Size visible = Director::getInstance()->getVisibleSize();
        Vec2 origin = Director::getInstance()->getVisibleOrigin();
        EXPECT_NEAR(visible.width, c.visibleSize.width, 0.01) << c.name;
        EXPECT_NEAR(visible.height, c.visibleSize.height, 0.01) << c.name;
        EXPECT_NEAR(origin.x, c.visibleOrigin.x, 0.01) << c.name;
        EXPECT_NEAR(origin.y, c.visibleOrigin.y, 0.01) << c.name;
        EXPECT_EQ(Director::getInstance()->getWinSize(), Size(1334, 1000)) << c.name;
        // A touch at the screen's centre lands at the design area's centre.
        Vec2 world = view->screenToWorld(Vec2(c.width / 2, c.height / 2));
        EXPECT_TRUE(world.fuzzyEquals(Vec2(667, 500), 0.01f)) << c.name;
    }
}

}  // namespace
