/*
 * Drives GameApp through its life: launch, going to the background and back, and destruction. The
 * results are read from the singletons it works on, mainly Director, GameLogic and Player, since
 * the app object itself exposes little. Tests that watch the UI open a lobby unit from the shared
 * UI test support and use its frame counter or open state as the probe.
 */
#include "ui/game/game_app.h"

#include <memory>

#include "engine/scene/glview.h"
#include "tests/ui/framework/ui_test_support.h"

using namespace uitest;
using engine::Director;
using engine::GLView;
using engine::Size;
using engine::testing::advanceSeconds;
using engine::testing::stepFrames;

namespace {

class GameAppTest : public UITest {};

TEST_F(GameAppTest, LaunchingMakesTheGameViewAndStartsTheGame) {
    // Without a view in the director, launch() has to make one; the next test covers the opposite
    // case.
    Director::getInstance()->setOpenGLView(nullptr);
    GameApp app;
    ASSERT_TRUE(app.launch());

    GLView* view = Director::getInstance()->getOpenGLView();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->getViewName(), "projectLMR");
    EXPECT_DOUBLE_EQ(Director::getInstance()->getAnimationInterval(), 1.0 / 60.0);
    EXPECT_EQ(view->getCriticalSize(), Size(1334, 750));
    EXPECT_EQ(view->getDesignResolutionSize(), Size(1334, 1000));
    EXPECT_EQ(view->getResolutionPolicy(), engine::ResolutionPolicy::CRITICAL_AREA);
    // A 16:9 screen shows the critical band; a 4:3 one the whole design height.
    EXPECT_EQ(Director::getInstance()->getVisibleSize(), Size(1334, 750));
    // 1024 by 768 is 4:3, and a width of 1334 at 4:3 is 1000.5 high, so the full design height and
    // the full design width nearly coincide; hence the tolerance.
    view->setFrameSize(1024, 768);
    EXPECT_NEAR(Director::getInstance()->getVisibleSize().height, 1000.0f, 0.5f);

    const engine::GLContextAttrs attrs = GLView::getGLContextAttrs();
    EXPECT_EQ(attrs.redBits + attrs.greenBits + attrs.blueBits + attrs.alphaBits, 32);
    EXPECT_EQ(attrs.depthBits, 24);
    EXPECT_EQ(attrs.stencilBits, 8);
    EXPECT_EQ(GameLogic::getInstance()->GetState(), GAME_STATE_INIT);
}

TEST_F(GameAppTest, AViewTheEngineAlreadyHasIsKept) {
    GLView* existing = Director::getInstance()->getOpenGLView();
    GameApp app;
    ASSERT_TRUE(app.launch());
    EXPECT_EQ(Director::getInstance()->getOpenGLView(), existing);
    EXPECT_EQ(existing->getDesignResolutionSize(), Size(1334, 1000));
}

TEST_F(GameAppTest, TheBackgroundStopsTheFramesAndTheForegroundRestartsThem) {
    GameApp app;
    ASSERT_TRUE(app.launch());
    TestUnit* lobby = defineAndGet(EUITAG_LOBBY, freePart(1, true));
    ASSERT_TRUE(lobby->openUI());

    app.enterBackground();
    advanceSeconds(1.0f);
    // A whole second passes with the lobby open, yet its frame callback must not run.
    EXPECT_EQ(lobby->frameTicks, 0);
    app.enterForeground();
    stepFrames(3);
    // Exactly three ticks for three frames: the second spent in the background is not made up for
    // afterwards.
    EXPECT_EQ(lobby->frameTicks, 3);
}

TEST_F(GameAppTest, DeletingTheAppRunsTheExitTeardown) {
    auto app = std::make_unique<GameApp>();
    ASSERT_TRUE(app->launch());
    TestUnit* lobby = defineAndGet(EUITAG_LOBBY, freePart(1, true));
    GameLogic::getInstance()->EnterMainScene();
    ASSERT_TRUE(lobby->isOpen());
    // A non-zero count makes the reset to 0 after the teardown visible.
    Player::getInstance()->_lobbyReturnCount = 2;
    ASSERT_NE(ExternalTable<SlotMachineData>::s_Instance, nullptr);

    app.reset();

    // Units that only the autorelease pool still holds would count as live, so the pool is emptied
    // before counting.
    engine::AutoreleasePool::getInstance()->clear();
    EXPECT_EQ(liveUnits(), 0);
    EXPECT_EQ(layer->getChildrenCount(), 0u) << "the UI is gone from the main scene";
    EXPECT_EQ(ExternalTable<SlotMachineData>::s_Instance, nullptr);
    EXPECT_EQ(Player::getInstance()->_lobbyReturnCount, 0);
    EXPECT_EQ(GameLogic::getInstance()->GetState(), GAME_STATE_NONE) << "the state machine went last";
}

}  // namespace
