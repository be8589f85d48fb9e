/*
 * Builds and copies the three kinds of listener and decides when a listener counts as paused. Each
 * factory hands its new object to the autorelease pool, so a caller that keeps the listener
 * unregistered must retain it. Clones go through the same factories, so registration, node and
 * pause state start at their defaults and are not carried over.
 */
#include "engine/events/event_listener.h"

#include "engine/scene/node.h"

namespace engine {

// A fixed-priority listener has no node, so only the dispatcher's flag can pause it.
bool EventListener::isPaused() const { return pausedForTarget_ || (node_ != nullptr && !node_->isRunning()); }

EventListenerTouchOneByOne* EventListenerTouchOneByOne::create() {
    auto* listener = new EventListenerTouchOneByOne();
    listener->autorelease();
    return listener;
}

EventListenerTouchOneByOne* EventListenerTouchOneByOne::clone() {
    EventListenerTouchOneByOne* copy = create();
    copy->copySettingsFrom(*this);
    copy->onTouchBegan = onTouchBegan;
    copy->onTouchMoved = onTouchMoved;
    copy->onTouchEnded = onTouchEnded;
    copy->onTouchCancelled = onTouchCancelled;
    copy->swallowTouches_ = swallowTouches_;
    return copy;
}

EventListenerKeyboard* EventListenerKeyboard::create() {
    auto* listener = new EventListenerKeyboard();
    listener->autorelease();
    return listener;
}

EventListenerKeyboard* EventListenerKeyboard::clone() {
    EventListenerKeyboard* copy = create();
    copy->copySettingsFrom(*this);
    copy->onKeyPressed = onKeyPressed;
    copy->onKeyReleased = onKeyReleased;
    return copy;
}

EventListenerCustom* EventListenerCustom::create(const std::string& eventName, Callback callback) {
    auto* listener = new EventListenerCustom();
    if (!listener->init(eventName, std::move(callback))) {
        // The object has not been autoreleased yet, so it is deleted directly here.
        delete listener;
        return nullptr;
    }
    listener->autorelease();
    return listener;
}

bool EventListenerCustom::init(const std::string& eventName, Callback callback) {
    eventName_ = eventName;
    callback_ = std::move(callback);
    return true;
}

EventListenerCustom* EventListenerCustom::clone() {
    // Name and callback go in through create, which leaves only the enabled flag to copy.
    EventListenerCustom* copy = create(eventName_, callback_);
    copy->copySettingsFrom(*this);
    return copy;
}

}  // namespace engine
