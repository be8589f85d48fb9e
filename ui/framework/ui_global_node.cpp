/*
 * Drives the UI controller from the engine's scheduler. init registers one timer for each
 * interval, and each timer method passes its dt on to the controller's method of the same name.
 * The node also adopts the audio manager as a child, and in developer builds it listens for two
 * keys that open developer panels.
 */
#include "ui/framework/ui_global_node.h"

#include "core/audio/audio_manager.h"
#include "ui/framework/ui_controller.h"
#ifdef CASINO_DEVELOPER_TOOLS
#include "engine/events/event_dispatcher.h"
#include "engine/events/event_listener.h"
#include "engine/scene/director.h"
#include "ui/framework/ui_basic_unit.h"
#endif

UIGlobalNode* UIGlobalNode::create() { return engine::createWith<UIGlobalNode>(); }

bool UIGlobalNode::init() {
    if (!Node::init()) {
        return false;
    }
    // An interval of 0 fires on every frame.
    schedule(&UIGlobalNode::gameUpdate, 0.0f);
    schedule(&UIGlobalNode::gameUpdatePerHalfSecond, 0.5f);
    schedule(&UIGlobalNode::gameUpdatePerSecond, 1.0f);
    schedule(&UIGlobalNode::gameUpdateTenSecond, 10.0f);
    schedule(&UIGlobalNode::gameUpdateThirtySecond, 30.0f);
    schedule(&UIGlobalNode::gameUpdatePerMinute, 60.0f);
    schedule(&UIGlobalNode::gameUpdatePerFiveMinute, 300.0f);
    // The audio manager's fades are actions: they run only while it is in the running scene. A
    // global node of an earlier controller may not be gone yet; the manager moves over with its fades.
    AudioManager* audio = AudioManager::getInstance();
    // A node has one parent at a time, so the manager leaves the old one before it is added here.
    // Passing false keeps its running actions, which a cleanup would stop.
    audio->removeFromParentAndCleanup(false);
    addChild(audio);
#ifdef CASINO_DEVELOPER_TOOLS
    listenForDeveloperKeys();
#endif
    return true;
}

#ifdef CASINO_DEVELOPER_TOOLS
void UIGlobalNode::listenForDeveloperKeys() {
    using engine::EventKeyboard;
    auto* keys = engine::EventListenerKeyboard::create();
    // Acts on release, so holding a key down does not open the panel repeatedly. The lambda
    // captures nothing and looks the controller up at each key.
    keys->onKeyReleased = [](EventKeyboard::KeyCode code, engine::Event*) {
        UIController* ui = UIController::getInstance();
        if (code == EventKeyboard::KeyCode::KEY_F12) {
            // The controller returns null when the unit's create() fails, and the key then does
            // nothing.
            if (UIBasicUnit* dashboard = ui->getController(EUITAG_DEV_DASHBOARD)) {
                dashboard->openUI();
            }
        } else if (code == EventKeyboard::KeyCode::KEY_F11 && ui->getCurrentSlotMachine() != nullptr) {
            // Reached only with a current slot machine, since the debugger works over the open
            // one.
            if (UIBasicUnit* debugger = ui->getController(EUITAG_DEV_SLOT_DEBUGGER)) {
                debugger->openUI();
            }
        }
    };
    // Registered with this node as its place in the scene graph instead of a fixed priority
    // number.
    engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(keys, this);
}
#endif

// The controller is looked up at every tick and not stored, so a node that outlives the controller
// it was made for holds no dangling pointer to it.
void UIGlobalNode::gameUpdate(float dt) { UIController::getInstance()->gameUpdate(dt); }
void UIGlobalNode::gameUpdatePerHalfSecond(float dt) {
    UIController::getInstance()->gameUpdatePerHalfSecond(dt);
}
void UIGlobalNode::gameUpdatePerSecond(float dt) { UIController::getInstance()->gameUpdatePerSecond(dt); }
void UIGlobalNode::gameUpdateTenSecond(float dt) { UIController::getInstance()->gameUpdateTenSecond(dt); }
void UIGlobalNode::gameUpdateThirtySecond(float dt) {
    UIController::getInstance()->gameUpdateThirtySecond(dt);
}
void UIGlobalNode::gameUpdatePerMinute(float dt) { UIController::getInstance()->gameUpdatePerMinute(dt); }
void UIGlobalNode::gameUpdatePerFiveMinute(float dt) {
    UIController::getInstance()->gameUpdatePerFiveMinute(dt);
}
