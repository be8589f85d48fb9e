/*
 * Builds the in-game scene around a single layer, which on init takes the UI controller's units
 * under itself and starts listening for the back key.
 */
#include "ui/scenes/main_scene.h"

#include "engine/events/event_dispatcher.h"
#include "engine/events/event_listener.h"
#include "engine/scene/director.h"
#include "ui/framework/ui_controller.h"

using namespace engine;

Scene* MainScene::createScene() {
    Scene* scene = Scene::create();
    MainScene* layer = MainScene::create();
    // With a null layer the scene is still returned, only empty, so a non-null result does not
    // prove that the UI was attached.
    if (scene != nullptr && layer != nullptr) {
        scene->addChild(layer);
    }
    return scene;
}

MainScene* MainScene::create() { return createWith<MainScene>(); }

bool MainScene::init() {
    if (!Layer::init()) {
        return false;
    }
    // Without cleanup: the global node's ticks and the units' actions go on under the new parent.
    UIController::getInstance()->RegisterParent(this);
    auto* keys = EventListenerKeyboard::create();
    // The handler captures nothing and looks the controller up on each key release, so it holds no
    // pointer to this layer.
    keys->onKeyReleased = [](EventKeyboard::KeyCode code, Event*) {
        if (code == EventKeyboard::KeyCode::KEY_BACK) {
            UIController::getInstance()->goPrevious();
        }
    };
    Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(keys, this);
    return true;
}
