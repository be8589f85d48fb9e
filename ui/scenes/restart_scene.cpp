#include "ui/scenes/restart_scene.h"

#include "ui/game/game_logic.h"

using namespace engine;

namespace {

// The countdown is a sum of frame times: one that reaches 0 by rounding has run out.
constexpr float kTimeEpsilon = 1e-4f;

}  // namespace

Scene* RestartScene::createScene() {
    Scene* scene = Scene::create();
    RestartScene* layer = RestartScene::create();
    if (scene != nullptr && layer != nullptr) {
        scene->addChild(layer);
    }
    return scene;
}

RestartScene* RestartScene::create() { return createWith<RestartScene>(); }

bool RestartScene::init() {
    if (!Layer::init()) {
        return false;
    }
    scheduleUpdate();
    return true;
}

void RestartScene::update(float dt) {
    _countdown -= dt;
    if (_countdown <= kTimeEpsilon) {
        GameStateProtocol* flow = GameLogic::getInstance();
        flow->RestartGame();
    }
}
