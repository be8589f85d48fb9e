#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/base/ref.h"
#include "engine/base/types.h"
#include "engine/events/event.h"
#include "engine/events/event_listener.h"

namespace engine {

class Node;

// Delivers touches, keys and custom events to listeners.
//
// Order: fixed priorities below 0 (lowest first), then listeners of nodes, front-most node first
// (the reverse of drawing order, taken from the running scene at the moment of the event; several
// listeners of one node in the order they were added), then fixed priorities above 0. Listeners
// of equal fixed priority go in the order they were added. A listener is skipped while disabled
// or while its node is not running; visibility is not looked at.
//
// Touches: a touch's BEGAN goes down that order until a swallowing listener claims it (returns
// true from onTouchBegan) or the event is stopped; MOVED, ENDED and CANCELLED go only to the
// listeners that claimed that touch id, in the order they claimed it. Touch ids are independent.
// A swallowing listener that removes itself while claiming still hides the touch from the rest.
//
// Changes while dispatching: a listener added during a dispatch first hears the next event (an
// event dispatched from inside a callback counts as the next); a removed one is never called
// again, even later in the same dispatch. The dispatcher holds a reference on each registered
// listener.
class EventDispatcher : public Ref {
public:
    static EventDispatcher* create();
    EventDispatcher() = default;
    ~EventDispatcher() override;

    void addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node);
    // fixedPriority must not be 0 (that place belongs to the scene graph).
    void addEventListenerWithFixedPriority(EventListener* listener, int fixedPriority);
    // A listener for custom events of the name at fixed priority 1.
    EventListenerCustom* addCustomEventListener(const std::string& eventName,
                                                EventListenerCustom::Callback callback);

    void removeEventListener(EventListener* listener);
    // The listeners of the node (and of its descendants) hear nothing until resumed; a touch they
    // claimed before and that ends meanwhile reaches them as cancelled. Listeners added later are
    // not paused.
    void pauseEventListenersForTarget(Node* target, bool recursive = false);
    void resumeEventListenersForTarget(Node* target, bool recursive = false);
    void removeEventListenersForTarget(Node* target, bool recursive = false);
    void removeCustomEventListeners(const std::string& eventName);
    void removeEventListenersForType(EventListener::Type type);
    // Engine-internal: only Director::reset calls it. Also forgets every touch in progress
    // without telling anyone.
    void removeAllEventListeners();

    // A disabled dispatcher delivers nothing (the director disables it during scene transitions);
    // touches that end meanwhile are still forgotten.
    void setEnabled(bool enabled) { enabled_ = enabled; }
    bool isEnabled() const { return enabled_; }

    void dispatchEvent(Event* event);
    void dispatchCustomEvent(const std::string& eventName, void* userData = nullptr);

    // From the GL view: one touch at a world point. A BEGAN for an id still down first cancels it.
    void dispatchTouch(EventTouch::EventCode code, int touchId, const Vec2& worldPoint);
    void dispatchKey(EventKeyboard::KeyCode keyCode, bool pressed);

    // The touch listeners a touch beginning now would be offered, in that order (disabled and
    // paused ones left out): for a driver that must know what lies in front of a point before it
    // touches there.
    void getTouchOrder(std::vector<EventListener*>& out);

    // Registered listeners, for tests and statistics.
    std::size_t getListenerCount() const;
    // Touches with at least one claimer still down.
    std::size_t getActiveTouchCount() const;

private:
    // Listeners of one kind (for custom events: of one name).
    struct Group {
        std::vector<EventListener*> fixed;  // by priority, then registration
        std::size_t sceneGraphCount = 0;
    };
    struct TouchClaim {
        bool active = false;
        int id = 0;
        RefPtr<Touch> touch;
        std::vector<EventListener*> listeners;  // in the order they claimed
    };
    class DispatchScope;

    bool canAdd(EventListener* listener);
    void registerListener(EventListener* listener);
    void unregister(EventListener* listener);
    void unregisterAll(const std::vector<EventListener*>& listeners);
    Group* groupOf(const EventListener* listener);
    static bool matches(const EventListener* listener, EventListener::Type type, const std::string* name);
    void collectOrder(const Group& group, EventListener::Type type, const std::string* name,
                      std::vector<EventListener*>& out);
    void collectFromNode(Node* node, EventListener::Type type, const std::string* name,
                         std::vector<EventListener*>& out, std::size_t& remaining);
    void gatherForTarget(Node* node, bool recursive, std::vector<EventListener*>& out);
    void setPausedForTarget(Node* target, bool recursive, bool paused);
    bool isDeliverable(const EventListener* listener, uint64_t dispatchSerial) const;

    void dispatchTouchEvent(EventTouch* event);
    void beginTouch(EventTouch* event, Touch* touch);
    void continueTouch(EventTouch* event, Touch* touch, bool deliver);
    void dispatchToGroup(Group& group, EventListener::Type type, const std::string* name, Event* event);

    TouchClaim* findClaim(int id);
    TouchClaim& newClaim(int id, Touch* touch);
    void endClaim(TouchClaim& claim);

    Group touchGroup_;
    Group keyboardGroup_;
    std::unordered_map<std::string, Group> customGroups_;
    // Scene-graph listeners by node, in registration order.
    std::unordered_map<Node*, std::vector<EventListener*>> nodeListeners_;
    std::vector<TouchClaim> claims_;

    bool enabled_ = true;
    int dispatchDepth_ = 0;
    uint64_t dispatchSerial_ = 0;
    // Removed during a dispatch: still in some dispatch's order, released when the outermost ends.
    std::vector<EventListener*> toRelease_;
    // One order buffer per nesting level, reused so that dispatching does not allocate.
    std::vector<std::unique_ptr<std::vector<EventListener*>>> orderBuffers_;
};

}  // namespace engine
