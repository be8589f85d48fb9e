/*
 * Runs the life of a unit: builds its layout under a main node, registers it with UIController,
 * and animates it in and out. Opening and closing first ask the unit's own hook, then the
 * controller, and change listeners and animations after both agree. Enter and exit share the main
 * node and the busy flag, so both save the values the node rests at, and whichever interrupts the
 * other can put them back. Delayed steps are scheduler timers keyed on the unit.
 */
#include "ui/framework/ui_basic_unit.h"

#include "engine/actions/actions_ease.h"
#include "engine/actions/actions_instant.h"
#include "engine/actions/actions_interval.h"
#include "engine/events/event_dispatcher.h"
#include "engine/scene/director.h"
#include "engine/scene/scheduler.h"
#include "engine/ui/layout_reader.h"
#include "ui/framework/ui_controller.h"

using namespace engine;

namespace {

// A key and the unit together identify one timer, so replacing a pending busy-flag clear leaves a
// pending delayed enter alone, and the other way round.
constexpr const char* kStopPlayingKey = "UIBasicUnit.stopPlaying";
constexpr const char* kDelayedEnterKey = "UIBasicUnit.delayedEnter";

// Half the design size: the pop keeps the design centre fixed while the node grows from its corner.
const Vec2 kHalfDesign(kDesignWidth / 2.0f, kDesignHeight / 2.0f);

Scheduler* scheduler() { return Director::getInstance()->getScheduler(); }

}  // namespace

UIBasicUnit::~UIBasicUnit() {
    // The timer callbacks capture this, so they have to be gone before the unit is; one firing
    // later would call into freed memory.
    scheduler()->unscheduleAllForTarget(this);
    if (_mainNode) {
        _mainNode->removeFromParent();
    }
}

void UIBasicUnit::onDispatchResponse(const std::string& /*command*/, const std::string& /*body*/) {}
void UIBasicUnit::Update(float /*dt*/) {}
void UIBasicUnit::UpdatePerHalfSecond(float /*dt*/) {}
void UIBasicUnit::UpdatePerSecond(float /*dt*/) {}
void UIBasicUnit::UpdateTenSecond(float /*dt*/) {}
void UIBasicUnit::UpdateThirtySecond(float /*dt*/) {}
void UIBasicUnit::UpdatePerMinute(float /*dt*/) {}
void UIBasicUnit::UpdatePerFiveMinute(float /*dt*/) {}
void UIBasicUnit::UpdatePerHalfHour(float /*dt*/) {}

void UIBasicUnit::setStopPlayingActionTimer(float /*dt*/) { setIsPlayingAction(false); }

void UIBasicUnit::delayToCancelPlayingAction(float seconds) {
    scheduleOnceOnSelf(&UIBasicUnit::setStopPlayingActionTimer, seconds, kStopPlayingKey);
}

void UIBasicUnit::delayToPlayEnterAnimationTimer(float /*dt*/) { playEnterUIAction(); }

void UIBasicUnit::scheduleOnceOnSelf(void (UIBasicUnit::*callback)(float), float delay, const char* key) {
    // The engine keeps the first delay when a key is scheduled again; "from now" needs a fresh timer.
    scheduler()->unschedule(key, this);
    // Interval 0 with repeat 0 fires once, after the delay. The unit is also the timer's target,
    // which is how the destructor finds it.
    scheduler()->schedule([this, callback](float dt) { (this->*callback)(dt); }, this, 0.0f, 0, delay, false,
                          key);
}

bool UIBasicUnit::openUI() {
    if (!isOpenUIEnable()) {
        return false;
    }
    UIController* controller = UIController::getInstance();
    // Reached on the first open, and again after destroyMainNode or purgeController. The node is
    // created before createUI because subclasses hang their widgets on it.
    if (!_mainNode) {
        _mainNode = Node::create();
        controller->addGlobalNodeChild(_mainNode.get());
        if (!createUI()) {
            // A half-built layout is thrown away, so the next open starts from an empty node
            // again.
            _mainNode->removeFromParent();
            _mainNode.reset();
            return false;
        }
    }
    // When the controller refuses, a layout just built stays for the next attempt, and no hook or
    // animation runs.
    if (!controller->openUI(this)) {
        return false;
    }
    // Undoes the pause from closeUI; the true makes it reach the node's children as well.
    Director::getInstance()->getEventDispatcher()->resumeEventListenersForTarget(_mainNode.get(), true);
    // Has to come before the enter: an exit still running could leave the busy flag set, which
    // makes playEnterUIAction return at once, and the enter would save half-faded or half-shrunk
    // values as its rest values.
    cancelExitAnimation();
    notifyOpenUI();
    updateUI();
    // A slot machine is registered and updated at once, but its enter animation starts half a
    // second later.
    if (_layerKind == UILAYER_SLOT_MACHINE) {
        scheduleOnceOnSelf(&UIBasicUnit::delayToPlayEnterAnimationTimer, 0.5f, kDelayedEnterKey);
    } else {
        playEnterUIAction();
    }
    return true;
}

bool UIBasicUnit::closeUI() {
    if (!isCloseUIEnable()) {
        return false;
    }
    if (!UIController::getInstance()->closeUI(this)) {
        return false;
    }
    // Still on screen while it goes away, but no longer there for the player's touches.
    if (_mainNode) {
        Director::getInstance()->getEventDispatcher()->pauseEventListenersForTarget(_mainNode.get(), true);
    }
    // The controller has already let go of the unit here, and notifyCloseUI runs as the exit
    // starts, not when it ends.
    playExitUIAction();
    notifyCloseUI();
    return true;
}

bool UIBasicUnit::isOpen() { return UIController::getInstance()->isUIOpen(this); }

bool UIBasicUnit::openUILater() {
    UIController::getInstance()->openUILater(this);
    return true;
}

void UIBasicUnit::setUIVisible(bool visible) {
    if (_mainNode) {
        _mainNode->setVisible(visible);
    }
}

void UIBasicUnit::setUIZOrder(int z) {
    if (_mainNode) {
        _mainNode->setLocalZOrder(z);
    }
}

void UIBasicUnit::destroyMainNode() {
    if (!_mainNode) {
        return;
    }
    // Runs while the main node still exists, so a subclass can take its own widgets off it.
    destroyUI();
    _mainNode->removeFromParent();
    _mainNode.reset();
}

void UIBasicUnit::purgeController() {
    if (!_mainNode) {
        return;
    }
    _mainNode->removeFromParent();
    _mainNode.reset();
}

void UIBasicUnit::playEnterUIAction() {
    // Starting again in the middle of an enter would record a moving position and scale as the
    // rest values.
    if (_isPlayingAction || !_mainNode) {
        return;
    }
    setIsPlayingAction(true);
    Node* node = _mainNode.get();
    const Vec2 start = node->getPosition();
    const float scaleX = node->getScaleX();
    const float scaleY = node->getScaleY();
    _enterRestPosition = start;
    _enterRestScaleX = scaleX;
    _enterRestScaleY = scaleY;

    Action* action = nullptr;
    // This default also holds when no animation is chosen, so such a unit stays busy for 1.1
    // seconds.
    float busy = 1.1f;
    switch (_enterActionType) {
        case UIENTER_FADE:
            node->setCascadeOpacityEnabled(true);
            node->setOpacity(0);
            action = FadeIn::create(0.5f);
            busy = 0.5f;
            break;
        case UIENTER_DROP:
            node->setPosition(start + Vec2(0.0f, 1000.0f));
            action = Sequence::create(DelayTime::create(0.2f),
                                      EaseElasticOut::create(MoveTo::create(1.0f, start), 0.9f));
            // 0.2 seconds of delay plus the 1.0 second move.
            busy = 1.2f;
            break;
        case UIENTER_POP:
            // Scaling works from the node's corner, so each scale change is paired with an
            // opposite shift of half the design size. At 0.2 smaller the node moves by (133.4,
            // 100); at the 0.1 overshoot it moves by (-66.7, -50).
            node->setScale(scaleX - 0.2f, scaleY - 0.2f);
            node->setPosition(start + kHalfDesign * 0.2f);
            node->setCascadeOpacityEnabled(true);
            node->setOpacity(0);
            action = Sequence::create(
                DelayTime::create(0.2f),
                Spawn::create(Sequence::create(ScaleTo::create(0.15f, scaleX + 0.1f, scaleY + 0.1f),
                                               ScaleTo::create(0.15f, scaleX, scaleY)),
                              Sequence::create(MoveTo::create(0.15f, start - kHalfDesign * 0.1f),
                                               MoveTo::create(0.15f, start)),
                              FadeIn::create(0.4f)));
            // The delay of 0.2 plus the longest branch, the 0.4 fade, ends at 0.6; the flag clears
            // 0.1 later.
            busy = 0.7f;
            break;
        default:
            break;
    }
    if (action) {
        action->setTag(kEnterActionTag);
        node->runAction(action);
    }
    delayToCancelPlayingAction(busy);
}

void UIBasicUnit::playExitUIAction() {
    if (!_mainNode) {
        return;
    }
    Node* node = _mainNode.get();
    switch (_exitActionType) {
        case UIEXIT_FADE: {
            finishEnterAnimation();
            node->setCascadeOpacityEnabled(true);
            const uint8_t saved = node->getOpacity();
            _exitSaved = UIEXIT_FADE;
            _exitSavedOpacity = saved;
            // The node is hidden before its opacity is restored, so it does not flash back at full
            // strength. The callback holds the value by copy and does not touch the unit.
            Action* action = Sequence::create(FadeOut::create(0.5f), Hide::create(),
                                              CallFuncN::create([saved](Node* n) { n->setOpacity(saved); }));
            action->setTag(kExitActionTag);
            node->runAction(action);
            // Replaces the clear that an interrupted enter left pending, so the flag drops when
            // this exit ends and not at the enter's time.
            delayToCancelPlayingAction(0.5f);
            break;
        }
        case UIEXIT_KEEP:
            break;
        case UIEXIT_SHRINK: {
            finishEnterAnimation();
            const float savedX = node->getScaleX();
            const float savedY = node->getScaleY();
            _exitSaved = UIEXIT_SHRINK;
            _exitSavedScaleX = savedX;
            _exitSavedScaleY = savedY;
            // The shrink leaves the position alone, so the scale is all that has to be saved and
            // restored.
            Action* action = Sequence::create(
                ScaleTo::create(0.5f, 0.01f), Hide::create(),
                CallFuncN::create([savedX, savedY](Node* n) { n->setScale(savedX, savedY); }));
            action->setTag(kExitActionTag);
            node->runAction(action);
            delayToCancelPlayingAction(0.5f);
            break;
        }
        default:
            node->setVisible(false);
            break;
    }
}

void UIBasicUnit::finishEnterAnimation() {
    Node* node = _mainNode.get();
    // The tag finds the action while it is running; after it has ended the node is already at rest
    // and there is nothing to correct.
    if (!node->getActionByTag(kEnterActionTag)) {
        return;
    }
    node->stopActionByTag(kEnterActionTag);
    // Each case jumps to the values its enter was heading for; 255 is where FadeIn ends.
    switch (_enterActionType) {
        case UIENTER_FADE:
            node->setOpacity(255);
            break;
        case UIENTER_DROP:
            node->setPosition(_enterRestPosition);
            break;
        case UIENTER_POP:
            node->setScale(_enterRestScaleX, _enterRestScaleY);
            node->setPosition(_enterRestPosition);
            node->setOpacity(255);
            break;
        default:
            break;
    }
}

void UIBasicUnit::cancelExitAnimation() {
    Node* node = _mainNode.get();
    if (!node || !node->getActionByTag(kExitActionTag)) {
        return;
    }
    node->stopActionByTag(kExitActionTag);
    if (_exitSaved == UIEXIT_FADE) {
        node->setOpacity(_exitSavedOpacity);
    } else if (_exitSaved == UIEXIT_SHRINK) {
        node->setScale(_exitSavedScaleX, _exitSavedScaleY);
    }
    _exitSaved = -1;
    // The stopped exit's clear must not fire into the enter that follows, so it is dropped and the
    // flag is cleared now.
    scheduler()->unschedule(kStopPlayingKey, this);
    setIsPlayingAction(false);
}

engine::ui::Widget* UIBasicUnit::loadLayoutUnderMainNode(const char* file) {
    engine::ui::Widget* layout = engine::ui::GUIReader::getInstance()->widgetFromJsonFile(file);
    // During createUI the main node exists already. Without one, the layout that was read is not
    // attached and the caller gets null.
    if (layout == nullptr || !_mainNode) {
        return nullptr;
    }
    layout->setCascadeOpacityEnabled(true);
    _mainNode->addChild(layout);
    return layout;
}
