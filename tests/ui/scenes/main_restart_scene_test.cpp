/*
 * Runs main and restart scenes under a hand-driven clock and checks what survives a scene change.
 * One test follows the global node from its old parent into the main scene, another sends the back
 * key through the controller with and without an overlay, and two drive the restart countdown,
 * first through the director and then by direct update calls. Results are read from the
 * controller, the game flow state and the recorded event list.
 */
#include "engine/actions/actions_instant.h"
#include "engine/actions/actions_interval.h"
#include "tests/ui/scenes/scene_test_support.h"
#include "ui/framework/ui_global_node.h"
#include "ui/scenes/main_scene.h"
#include "ui/scenes/restart_scene.h"

using namespace scenetest;
using engine::testing::advanceSeconds;
using engine::testing::pressBackKey;
using engine::testing::stepFrames;

namespace {

class MainSceneTest : public SceneTest {};

// Whole strings are compared, so "tick1s 3" does not count "tick1s 30". Callers take a count
// before and after and compare the two.
std::size_t countOf(const std::string& event) {
    std::size_t count = 0;
    for (const std::string& e : uitest::events()) {
        count += e == event ? 1 : 0;
    }
    return count;
}

TEST_F(MainSceneTest, TakesTheGlobalNodeWithItsTicksAndActionsRunning) {
    uitest::TestUnit* part = defineAndGet(EUITAG_LOBBY, uitest::freePart(1));
    ASSERT_TRUE(part->openUI());
    bool fired = false;
    part->getMainNode()->runAction(engine::Sequence::create(
        engine::DelayTime::create(1.0f), engine::CallFunc::create([&fired] { fired = true; })));
    // Half of the one-second delay passes under the old parent; the other half has to run after
    // the move.
    advanceSeconds(0.5f);

    engine::Scene* scene = MainScene::createScene();
    ASSERT_EQ(scene->getChildrenCount(), 1u);
    auto* main = dynamic_cast<MainScene*>(scene->getChildren().front());
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(ui()->getGlobalNode()->getParent(), main);
    EXPECT_EQ(ui()->getGlobalNode()->getLocalZOrder(), 3);
    engine::Director::getInstance()->replaceScene(scene);
    uitest::finishSceneChange();

    // Counted after the scene change, so ticks from the first half second do not help the check
    // below.
    const std::size_t ticks = countOf("tick1s 3");
    advanceSeconds(2.0f);
    EXPECT_GE(countOf("tick1s 3"), ticks + 2) << "the units' ticks go on";
    EXPECT_TRUE(fired) << "an action begun under the old parent finishes under the new one";
}

// The name becomes part of the generated test name, so it must be unique and hold only letters,
// digits and underscores.
struct BackCase {
    const char* name;
    bool overlay;
    bool windowOpenAfter;
};

class MainSceneBackKeyTest : public MainSceneTest, public ::testing::WithParamInterface<BackCase> {};

TEST_P(MainSceneBackKeyTest, TheBackKeyIsTheControllersBackAction) {
    uitest::TestUnit* window = defineAndGet(EUITAG_OUT_OF_COIN, uitest::popup());
    define(EUITAG_LOADING_REQUEST, uitest::freePart(50));
    enterLobby();
    ASSERT_TRUE(window->openUI());
    if (GetParam().overlay) {
        ASSERT_TRUE(ui()->getController(EUITAG_LOADING_REQUEST)->openUI());
    }
    pressBackKey();
    stepFrames(1);
    EXPECT_EQ(window->isOpen(), GetParam().windowOpenAfter);
    // In neither case may the key fall through to the exit dialog.
    EXPECT_EQ(loginPlatform.exitDialogs, 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, MainSceneBackKeyTest,
                         ::testing::Values(BackCase{"closes_the_top_window", false, false},
                                           BackCase{"nothing_under_the_loading_overlay", true, true}),
                         [](const ::testing::TestParamInfo<BackCase>& info) {
                             return std::string(info.param.name);
                         });

TEST_F(MainSceneTest, TheRestartSceneRestartsOnceASecondAfterItStarted) {
    enterLobby();
    flow()->EnterRestartScene();
    ASSERT_EQ(flow()->GetState(), GAME_STATE_RESTART_SCENE);
    UIController* before = ui();
    // The fade begins on the next frame, and with it the restart scene's updates.
    stepFrames(1);
    // 0.9 seconds stays short of the one-second limit; the next 0.15 brings the total to 1.05 and
    // passes it.
    advanceSeconds(0.9f);
    EXPECT_EQ(flow()->GetState(), GAME_STATE_RESTART_SCENE);
    EXPECT_EQ(UIController::getInstance(), before);

    advanceSeconds(0.15f);
    EXPECT_NE(flow()->GetState(), GAME_STATE_RESTART_SCENE);
    uitest::finishSceneChange();
    EXPECT_NE(LoginScene::find(), nullptr) << "a new login scene follows";
}

TEST_F(MainSceneTest, TheCountdownAsksAgainEveryFrameButOnlyTheFirstRestartActs) {
    flow()->SetGameState(GAME_STATE_RESTART_SCENE);
    // This scene is never given to the director, so the RefPtr keeps it alive and only the calls
    // below move its countdown: 0.6, then 0.4, makes exactly one second.
    engine::RefPtr<RestartScene> restart(RestartScene::create());
    restart->update(0.6f);
    EXPECT_EQ(flow()->GetState(), GAME_STATE_RESTART_SCENE);
    restart->update(0.4f);
    EXPECT_EQ(flow()->GetState(), GAME_STATE_LOGIN_SCENE);
    // Taken after the first restart, so a second one would show up as a different controller.
    UIController* afterRestart = UIController::getInstance();
    for (int frame = 0; frame < 10; ++frame) {
        restart->update(engine::testing::kFrame);
    }
    EXPECT_EQ(flow()->GetState(), GAME_STATE_LOGIN_SCENE);
    EXPECT_EQ(UIController::getInstance(), afterRestart) << "no second restart";
    EXPECT_LT(restart->getCountdown(), 0.0f);
}

}  // namespace
