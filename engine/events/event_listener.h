#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "engine/base/ref.h"
#include "engine/events/event.h"

namespace engine {

class EventDispatcher;
class Node;

// Receives events of one kind from the dispatcher. A listener belongs either to a node (scene-graph
// priority: asked in the order the nodes appear on screen, front-most first) or has a fixed
// priority (negative: before every node; positive: after). Callbacks are set before the listener
// is added; a listener can be registered with one dispatcher once at a time.
class EventListener : public Ref {
public:
    enum class Type { UNKNOWN, TOUCH_ONE_BY_ONE, KEYBOARD, CUSTOM };

    Type getType() const { return type_; }

    // Whether the callbacks the dispatcher needs are set.
    virtual bool checkAvailable() = 0;
    // An unregistered copy with the same callbacks and settings (autoreleased).
    virtual EventListener* clone() = 0;

    void setEnabled(bool enabled) { enabled_ = enabled; }
    bool isEnabled() const { return enabled_; }
    // A node's listener is paused while its node is not running, or while the dispatcher holds it
    // paused for its node (pauseEventListenersForTarget).
    bool isPaused() const;
    bool isRegistered() const { return registered_; }

    // Null for a fixed-priority listener.
    Node* getAssociatedNode() const { return node_; }
    // 0 for a scene-graph listener.
    int getFixedPriority() const { return fixedPriority_; }

protected:
    explicit EventListener(Type type) : type_(type) {}
    void copySettingsFrom(const EventListener& other) { enabled_ = other.enabled_; }

private:
    friend class EventDispatcher;

    Type type_;
    bool enabled_ = true;
    bool registered_ = false;
    // The dispatch count when registered: a listener added during a dispatch waits for the next one.
    uint64_t registeredAt_ = 0;
    Node* node_ = nullptr;
    bool pausedForTarget_ = false;
    int fixedPriority_ = 0;
};

// Each touch separately. A listener that returns true from onTouchBegan claims the touch and then
// gets its moves and its end or cancellation; a swallowing claimer keeps the touch from every
// listener after it.
class EventListenerTouchOneByOne : public EventListener {
public:
    using BeganCallback = std::function<bool(Touch*, Event*)>;
    using Callback = std::function<void(Touch*, Event*)>;

    static EventListenerTouchOneByOne* create();

    BeganCallback onTouchBegan;
    Callback onTouchMoved;
    Callback onTouchEnded;
    Callback onTouchCancelled;

    void setSwallowTouches(bool swallow) { swallowTouches_ = swallow; }
    bool isSwallowTouches() const { return swallowTouches_; }

    bool checkAvailable() override { return static_cast<bool>(onTouchBegan); }
    EventListenerTouchOneByOne* clone() override;

protected:
    EventListenerTouchOneByOne() : EventListener(Type::TOUCH_ONE_BY_ONE) {}

private:
    bool swallowTouches_ = false;
};

class EventListenerKeyboard : public EventListener {
public:
    using Callback = std::function<void(EventKeyboard::KeyCode, Event*)>;

    static EventListenerKeyboard* create();

    Callback onKeyPressed;
    Callback onKeyReleased;

    bool checkAvailable() override { return onKeyPressed || onKeyReleased; }
    EventListenerKeyboard* clone() override;

protected:
    EventListenerKeyboard() : EventListener(Type::KEYBOARD) {}
};

// Custom events of one name.
class EventListenerCustom : public EventListener {
public:
    using Callback = std::function<void(EventCustom*)>;

    static EventListenerCustom* create(const std::string& eventName, Callback callback);

    const std::string& getEventName() const { return eventName_; }

    bool checkAvailable() override { return static_cast<bool>(callback_); }
    EventListenerCustom* clone() override;

protected:
    EventListenerCustom() : EventListener(Type::CUSTOM) {}
    // For listeners built on custom events (a subclass passes its own callback).
    bool init(const std::string& eventName, Callback callback);

private:
    friend class EventDispatcher;

    std::string eventName_;
    Callback callback_;
};

}  // namespace engine
