/*
 * Delivers touch, key and custom events to registered listeners. Fixed-priority listeners sit in
 * sorted lists by kind, scene-graph listeners in lists under their node, and each dispatch merges
 * them into one flat order, checking each listener again just before its callback. Touches take a
 * further step: a listener that accepts the begin is recorded in a claim for that touch id, and
 * later moves and ends go to the claim's listeners without a new tree walk. Callbacks may add or
 * remove listeners and dispatch again; the serials, order buffers and delayed releases of
 * DispatchScope keep the outer walk valid.
 */
#include "engine/events/event_dispatcher.h"

#include <algorithm>

#include "engine/base/log.h"
#include "engine/scene/director.h"
#include "engine/scene/node.h"
#include "engine/scene/scene.h"

namespace engine {

using Code = EventTouch::EventCode;
using Type = EventListener::Type;

// Marks a dispatch: gives it a serial and an order buffer of its nesting level, and holds back the
// release of listeners removed meanwhile, since some order buffer may still point at them.
class EventDispatcher::DispatchScope {
public:
    explicit DispatchScope(EventDispatcher* dispatcher)
        : dispatcher_(dispatcher), serial_(++dispatcher->dispatchSerial_) {
        // The depth before this scope is the index of its buffer, at most one past the end, so a
        // single push_back is enough. The buffers sit behind unique_ptr: growing the outer vector
        // in a nested dispatch does not move the order an outer one is walking.
        auto level = static_cast<std::size_t>(dispatcher->dispatchDepth_++);
        if (level == dispatcher->orderBuffers_.size()) {
            dispatcher->orderBuffers_.push_back(std::make_unique<std::vector<EventListener*>>());
        }
        order_ = dispatcher->orderBuffers_[level].get();
        order_->clear();
    }
    ~DispatchScope() {
        order_->clear();
        // Only the outermost scope releases. The list is swapped out first because a release can
        // destroy objects that remove more listeners, which may fill toRelease_ again while this
        // loop runs.
        if (--dispatcher_->dispatchDepth_ == 0 && !dispatcher_->toRelease_.empty()) {
            std::vector<EventListener*> batch;
            batch.swap(dispatcher_->toRelease_);
            for (EventListener* listener : batch) {
                listener->release();
            }
        }
    }
    DispatchScope(const DispatchScope&) = delete;
    DispatchScope& operator=(const DispatchScope&) = delete;

    std::vector<EventListener*>& order() { return *order_; }
    uint64_t serial() const { return serial_; }

private:
    EventDispatcher* dispatcher_;
    uint64_t serial_;
    std::vector<EventListener*>* order_;
};

EventDispatcher* EventDispatcher::create() {
    auto* dispatcher = new EventDispatcher();
    dispatcher->autorelease();
    return dispatcher;
}

EventDispatcher::~EventDispatcher() { removeAllEventListeners(); }

// ---- registration ----

bool EventDispatcher::canAdd(EventListener* listener) {
    if (!listener) {
        return false;
    }
    // The node, priority and serial are stored in the listener itself, so a second registration
    // would overwrite what unregister needs to find the first.
    if (listener->registered_) {
        log("EventDispatcher: the listener is registered already; ignored");
        return false;
    }
    if (listener->type_ == Type::UNKNOWN || !listener->checkAvailable()) {
        log("EventDispatcher: the listener lacks its callbacks; ignored");
        return false;
    }
    return true;
}

void EventDispatcher::addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node) {
    if (!node) {
        log("EventDispatcher: a scene-graph listener needs a node; ignored");
        return;
    }
    if (!canAdd(listener)) {
        return;
    }
    listener->node_ = node;
    listener->fixedPriority_ = 0;
    registerListener(listener);
}

void EventDispatcher::addEventListenerWithFixedPriority(EventListener* listener, int fixedPriority) {
    // collectOrder splits the fixed list at the first positive priority and puts the scene graph
    // between the halves, so no fixed listener may carry 0.
    if (fixedPriority == 0) {
        log("EventDispatcher: fixed priority 0 is the scene graph's; ignored");
        return;
    }
    if (!canAdd(listener)) {
        return;
    }
    listener->node_ = nullptr;
    listener->fixedPriority_ = fixedPriority;
    registerListener(listener);
}

EventListenerCustom* EventDispatcher::addCustomEventListener(const std::string& eventName,
                                                             EventListenerCustom::Callback callback) {
    EventListenerCustom* listener = EventListenerCustom::create(eventName, std::move(callback));
    if (!listener || !listener->checkAvailable()) {
        log("EventDispatcher: custom listener \"%s\" without a callback; ignored", eventName.c_str());
        return nullptr;
    }
    // Priority 1 puts the listener after the scene graph's and after earlier ones of the same
    // priority. The dispatcher's own reference lasts until removal; a caller that needs the
    // pointer longer must retain it.
    addEventListenerWithFixedPriority(listener, 1);
    return listener;
}

EventDispatcher::Group* EventDispatcher::groupOf(const EventListener* listener) {
    switch (listener->type_) {
        case Type::TOUCH_ONE_BY_ONE:
            return &touchGroup_;
        case Type::KEYBOARD:
            return &keyboardGroup_;
        case Type::CUSTOM: {
            auto it = customGroups_.find(static_cast<const EventListenerCustom*>(listener)->eventName_);
            return it == customGroups_.end() ? nullptr : &it->second;
        }
        case Type::UNKNOWN:
            break;
    }
    return nullptr;
}

void EventDispatcher::registerListener(EventListener* listener) {
    listener->registered_ = true;
    // A dispatch already running must not call it: registered during serial 7 it holds 7, and 7 <
    // 7 fails in isDeliverable, while the next dispatch, nested or not, has 8.
    listener->registeredAt_ = dispatchSerial_;
    listener->retain();
    Group* group = listener->type_ == Type::CUSTOM
                       ? &customGroups_[static_cast<EventListenerCustom*>(listener)->eventName_]
                       : groupOf(listener);
    if (listener->node_) {
        nodeListeners_[listener->node_].push_back(listener);
        ++group->sceneGraphCount;
    } else {
        // upper_bound keeps the list sorted and equal priorities in order of registration: a new 1
        // added to -1, 1, 5 lands between 1 and 5.
        auto pos = std::upper_bound(
            group->fixed.begin(), group->fixed.end(), listener->fixedPriority_,
            [](int priority, const EventListener* other) { return priority < other->fixedPriority_; });
        group->fixed.insert(pos, listener);
    }
}

void EventDispatcher::unregister(EventListener* listener) {
    // Cleared at once, because the listener may still stand in the order of a running dispatch,
    // which tests this flag before calling it.
    listener->registered_ = false;
    Group* group = groupOf(listener);
    if (listener->node_) {
        auto it = nodeListeners_.find(listener->node_);
        if (it != nodeListeners_.end()) {
            auto& list = it->second;
            list.erase(std::remove(list.begin(), list.end(), listener), list.end());
            if (list.empty()) {
                nodeListeners_.erase(it);
            }
        }
        if (group && group->sceneGraphCount > 0) {
            --group->sceneGraphCount;
        }
    } else if (group) {
        group->fixed.erase(std::remove(group->fixed.begin(), group->fixed.end(), listener),
                           group->fixed.end());
    }
    if (listener->type_ == Type::CUSTOM && group && group->fixed.empty() && group->sceneGraphCount == 0) {
        customGroups_.erase(static_cast<EventListenerCustom*>(listener)->eventName_);
    }
    // No claim may keep a pointer to a listener about to be released. A claim that loses its last
    // listener ends, and further events for that touch are ignored.
    for (TouchClaim& claim : claims_) {
        if (!claim.active) {
            continue;
        }
        auto& list = claim.listeners;
        list.erase(std::remove(list.begin(), list.end(), listener), list.end());
        if (list.empty()) {
            endClaim(claim);
        }
    }
    listener->node_ = nullptr;
    listener->fixedPriority_ = 0;
    // Gives up the reference taken in registerListener. If the listener is registered again before
    // the outermost scope closes, that takes a new reference, so the pending release stays
    // balanced.
    if (dispatchDepth_ > 0) {
        toRelease_.push_back(listener);
    } else {
        listener->release();
    }
}

void EventDispatcher::unregisterAll(const std::vector<EventListener*>& listeners) {
    // Releasing one listener can destroy nodes that own others in the list: hold every release
    // back until the list is done.
    DispatchScope scope(this);
    for (EventListener* listener : listeners) {
        // Callers pass a copy, since unregister edits the containers the listeners came from. The
        // test skips any that are no longer registered.
        if (listener->registered_) {
            unregister(listener);
        }
    }
}

void EventDispatcher::removeEventListener(EventListener* listener) {
    if (listener && listener->registered_) {
        unregister(listener);
    }
}

void EventDispatcher::gatherForTarget(Node* node, bool recursive, std::vector<EventListener*>& out) {
    // The node is only a map key here and its members are read just for recursion, which is what
    // lets Node's destructor use the non-recursive form.
    auto it = nodeListeners_.find(node);
    if (it != nodeListeners_.end()) {
        out.insert(out.end(), it->second.begin(), it->second.end());
    }
    if (recursive) {
        for (Node* child : node->getChildren()) {
            gatherForTarget(child, true, out);
        }
    }
}

void EventDispatcher::pauseEventListenersForTarget(Node* target, bool recursive) {
    setPausedForTarget(target, recursive, true);
}

void EventDispatcher::resumeEventListenersForTarget(Node* target, bool recursive) {
    setPausedForTarget(target, recursive, false);
}

void EventDispatcher::setPausedForTarget(Node* target, bool recursive, bool paused) {
    if (!target) {
        return;
    }
    std::vector<EventListener*> listeners;
    gatherForTarget(target, recursive, listeners);
    // Only the listeners present now are marked; one added to the same node later is not touched
    // by this call.
    for (EventListener* listener : listeners) {
        listener->pausedForTarget_ = paused;
    }
}

void EventDispatcher::removeEventListenersForTarget(Node* target, bool recursive) {
    // Called from Node's destructor: without recursion the node itself must not be touched.
    if (!target || (!recursive && nodeListeners_.find(target) == nodeListeners_.end())) {
        return;
    }
    std::vector<EventListener*> listeners;
    gatherForTarget(target, recursive, listeners);
    unregisterAll(listeners);
}

void EventDispatcher::removeCustomEventListeners(const std::string& eventName) {
    auto it = customGroups_.find(eventName);
    if (it == customGroups_.end()) {
        return;
    }
    std::vector<EventListener*> listeners = it->second.fixed;
    // Scene-graph listeners of different names and types share nodeListeners_, so finding one name
    // means a pass over every entry; the count spares it when there are none.
    if (it->second.sceneGraphCount > 0) {
        for (auto& entry : nodeListeners_) {
            for (EventListener* listener : entry.second) {
                if (matches(listener, Type::CUSTOM, &eventName)) {
                    listeners.push_back(listener);
                }
            }
        }
    }
    unregisterAll(listeners);
}

void EventDispatcher::removeEventListenersForType(EventListener::Type type) {
    std::vector<EventListener*> listeners;
    if (type == Type::TOUCH_ONE_BY_ONE) {
        listeners = touchGroup_.fixed;
    } else if (type == Type::KEYBOARD) {
        listeners = keyboardGroup_.fixed;
    } else if (type == Type::CUSTOM) {
        for (auto& entry : customGroups_) {
            listeners.insert(listeners.end(), entry.second.fixed.begin(), entry.second.fixed.end());
        }
    }
    for (auto& entry : nodeListeners_) {
        for (EventListener* listener : entry.second) {
            if (listener->type_ == type) {
                listeners.push_back(listener);
            }
        }
    }
    unregisterAll(listeners);
}

void EventDispatcher::removeAllEventListeners() {
    std::vector<EventListener*> listeners = touchGroup_.fixed;
    listeners.insert(listeners.end(), keyboardGroup_.fixed.begin(), keyboardGroup_.fixed.end());
    for (auto& entry : customGroups_) {
        listeners.insert(listeners.end(), entry.second.fixed.begin(), entry.second.fixed.end());
    }
    for (auto& entry : nodeListeners_) {
        listeners.insert(listeners.end(), entry.second.begin(), entry.second.end());
    }
    unregisterAll(listeners);
    for (TouchClaim& claim : claims_) {
        endClaim(claim);
    }
}

std::size_t EventDispatcher::getListenerCount() const {
    // A listener is either in a fixed list or under a node, so none is counted twice. Paused and
    // disabled ones are included.
    std::size_t count = touchGroup_.fixed.size() + keyboardGroup_.fixed.size();
    for (const auto& entry : customGroups_) {
        count += entry.second.fixed.size();
    }
    for (const auto& entry : nodeListeners_) {
        count += entry.second.size();
    }
    return count;
}

std::size_t EventDispatcher::getActiveTouchCount() const {
    return static_cast<std::size_t>(
        std::count_if(claims_.begin(), claims_.end(), [](const TouchClaim& c) { return c.active; }));
}

// ---- order ----

bool EventDispatcher::matches(const EventListener* listener, EventListener::Type type,
                              const std::string* name) {
    // The type test must come first: the cast is valid only for custom listeners. A null name
    // accepts any listener of the type, and a name may be passed only with CUSTOM.
    return listener->type_ == type &&
           (!name || static_cast<const EventListenerCustom*>(listener)->eventName_ == *name);
}

bool EventDispatcher::isDeliverable(const EventListener* listener, uint64_t dispatchSerial) const {
    // Asked right before each callback, so a listener that an earlier callback removed, disabled
    // or paused is skipped. The serial test catches one removed and added again during the
    // dispatch: it is still in the order but counts as new.
    return listener->registered_ && listener->registeredAt_ < dispatchSerial && listener->enabled_ &&
           !listener->isPaused();
}

void EventDispatcher::collectOrder(const Group& group, EventListener::Type type, const std::string* name,
                                   std::vector<EventListener*>& out) {
    out.clear();
    // The list is sorted and holds no 0, so this splits it: with -2, 1, 5 the order is -2, the
    // scene graph, 1, 5. Without a running scene the middle part stays empty.
    auto firstPositive = std::find_if(group.fixed.begin(), group.fixed.end(),
                                      [](const EventListener* l) { return l->fixedPriority_ > 0; });
    out.insert(out.end(), group.fixed.begin(), firstPositive);
    if (group.sceneGraphCount > 0) {
        // The tree may have changed since the last event without telling us: walk it each time.
        if (Scene* scene = Director::getInstance()->getRunningScene()) {
            // Lets the walk stop once all are found. Listeners on nodes outside the running scene
            // are counted but not found, and then the whole tree is walked.
            std::size_t remaining = group.sceneGraphCount;
            collectFromNode(scene, type, name, out, remaining);
        }
    }
    out.insert(out.end(), firstPositive, group.fixed.end());
}

void EventDispatcher::getTouchOrder(std::vector<EventListener*>& out) {
    collectOrder(touchGroup_, Type::TOUCH_ONE_BY_ONE, nullptr, out);
    out.erase(std::remove_if(out.begin(), out.end(),
                             [](const EventListener* l) { return !l->enabled_ || l->isPaused(); }),
              out.end());
}

// Reverse drawing order: children with z >= 0 from the last, the node, then children with z < 0
// from the last.
void EventDispatcher::collectFromNode(Node* node, EventListener::Type type, const std::string* name,
                                      std::vector<EventListener*>& out, std::size_t& remaining) {
    const std::vector<Node*>& children = node->getChildren();
    std::size_t i = children.size();
    // This expects children sorted by z, as it stops at the first negative from the end. With z
    // -1, 0, 2 it visits 2 and 0, then comes the node, and the last loop takes -1 from where i
    // stopped.
    while (i > 0 && remaining > 0 && children[i - 1]->getLocalZOrder() >= 0) {
        collectFromNode(children[--i], type, name, out, remaining);
    }
    if (remaining == 0) {
        return;
    }
    auto it = nodeListeners_.find(node);
    if (it != nodeListeners_.end()) {
        for (EventListener* listener : it->second) {
            if (remaining > 0 && matches(listener, type, name)) {
                out.push_back(listener);
                --remaining;
            }
        }
    }
    while (i > 0 && remaining > 0) {
        collectFromNode(children[--i], type, name, out, remaining);
    }
}

// ---- dispatch ----

void EventDispatcher::dispatchEvent(Event* event) {
    if (!event) {
        return;
    }
    switch (event->getType()) {
        case Event::Type::TOUCH:
            // Touches go on even while the dispatcher is disabled: ends and cancels must still
            // close their claims, so enabled_ is tested further down.
            dispatchTouchEvent(static_cast<EventTouch*>(event));
            break;
        case Event::Type::KEYBOARD:
            if (enabled_) {
                dispatchToGroup(keyboardGroup_, Type::KEYBOARD, nullptr, event);
            }
            break;
        case Event::Type::CUSTOM:
            if (enabled_) {
                const std::string& name = static_cast<EventCustom*>(event)->getEventName();
                auto it = customGroups_.find(name);
                if (it != customGroups_.end()) {
                    dispatchToGroup(it->second, Type::CUSTOM, &name, event);
                }
            }
            break;
    }
}

void EventDispatcher::dispatchCustomEvent(const std::string& eventName, void* userData) {
    // Spares building the event when nobody listens. The event lives on this stack frame, so
    // listeners must be done with it when the call returns.
    if (!enabled_ || customGroups_.find(eventName) == customGroups_.end()) {
        return;
    }
    EventCustom event(eventName);
    event.setUserData(userData);
    dispatchEvent(&event);
}

void EventDispatcher::dispatchKey(EventKeyboard::KeyCode keyCode, bool pressed) {
    EventKeyboard event(keyCode, pressed);
    dispatchEvent(&event);
}

void EventDispatcher::dispatchToGroup(Group& group, EventListener::Type type, const std::string* name,
                                      Event* event) {
    DispatchScope scope(this);
    std::vector<EventListener*>& order = scope.order();
    // The group must not be used after this line: a callback may remove its last listener, which
    // erases a custom group from the map.
    collectOrder(group, type, name, order);
    for (EventListener* listener : order) {
        if (!isDeliverable(listener, scope.serial())) {
            continue;
        }
        event->setCurrentTarget(listener->node_);
        if (type == Type::KEYBOARD) {
            auto* keys = static_cast<EventListenerKeyboard*>(listener);
            auto* keyEvent = static_cast<EventKeyboard*>(event);
            auto& callback = keyEvent->isPressed() ? keys->onKeyPressed : keys->onKeyReleased;
            if (callback) {
                callback(keyEvent->getKeyCode(), event);
            }
        } else {
            auto* custom = static_cast<EventListenerCustom*>(listener);
            if (custom->callback_) {
                custom->callback_(static_cast<EventCustom*>(event));
            }
        }
        if (event->isStopped()) {
            break;
        }
    }
    event->setCurrentTarget(nullptr);
}

// ---- touches ----

EventDispatcher::TouchClaim* EventDispatcher::findClaim(int id) {
    for (TouchClaim& claim : claims_) {
        // At most one claim per id is active, as beginTouch ends an old one before opening
        // another. Do not hold the result over a callback, which may end the claim or let its slot
        // be reused.
        if (claim.active && claim.id == id) {
            return &claim;
        }
    }
    return nullptr;
}

EventDispatcher::TouchClaim& EventDispatcher::newClaim(int id, Touch* touch) {
    // Ended slots are reused, so claims_ grows only to the largest number of touches claimed at
    // one time.
    auto it = std::find_if(claims_.begin(), claims_.end(), [](const TouchClaim& c) { return !c.active; });
    TouchClaim& claim = it != claims_.end() ? *it : claims_.emplace_back();
    claim.active = true;
    claim.id = id;
    claim.touch = touch;
    claim.listeners.clear();
    return claim;
}

void EventDispatcher::endClaim(TouchClaim& claim) {
    claim.active = false;
    claim.listeners.clear();
    claim.touch.reset();
}

void EventDispatcher::dispatchTouch(EventTouch::EventCode code, int touchId, const Vec2& worldPoint) {
    if (code == Code::BEGAN) {
        if (TouchClaim* stale = findClaim(touchId)) {
            // The end of the previous touch with this id never came: its claimers hear a cancel.
            Vec2 last = stale->touch->getLocation();
            // Repeating the last location makes the previous and current ones equal, so the cancel
            // carries a zero delta. The call also ends the old claim, even while the dispatcher is
            // disabled.
            dispatchTouch(Code::CANCELLED, touchId, last);
        }
        if (!enabled_) {
            return;
        }
        auto* fresh = new Touch();
        RefPtr<Touch> touch(fresh);
        // Drops the reference that came with new, leaving the one RefPtr took. Once this function
        // returns, a claim made in beginTouch is what keeps the touch alive.
        fresh->release();
        touch->setTouchInfo(touchId, worldPoint);
        EventTouch event(code, touch.get());
        beginTouch(&event, touch.get());
        return;
    }
    TouchClaim* claim = findClaim(touchId);
    if (!claim) {
        return;
    }
    // The local reference is needed because continueTouch drops the claim's own before the
    // callbacks run on an end or cancel.
    RefPtr<Touch> touch = claim->touch;
    touch->setTouchInfo(touchId, worldPoint);
    EventTouch event(code, touch.get());
    continueTouch(&event, touch.get(), enabled_);
}

void EventDispatcher::dispatchTouchEvent(EventTouch* event) {
    for (Touch* touch : event->getTouches()) {
        if (!touch) {
            continue;
        }
        if (event->getEventCode() == Code::BEGAN) {
            if (enabled_) {
                beginTouch(event, touch);
            }
        } else {
            continueTouch(event, touch, enabled_);
        }
    }
}

void EventDispatcher::beginTouch(EventTouch* event, Touch* touch) {
    int id = touch->getId();
    // A claim left under this id is dropped without callbacks; dispatchTouch has sent the cancel
    // before coming here.
    if (TouchClaim* stale = findClaim(id)) {
        endClaim(*stale);
    }
    DispatchScope scope(this);
    std::vector<EventListener*>& order = scope.order();
    collectOrder(touchGroup_, Type::TOUCH_ONE_BY_ONE, nullptr, order);
    for (EventListener* listener : order) {
        if (!isDeliverable(listener, scope.serial())) {
            continue;
        }
        auto* touches = static_cast<EventListenerTouchOneByOne*>(listener);
        if (!touches->onTouchBegan) {
            continue;
        }
        event->setCurrentTarget(listener->node_);
        bool claimed = touches->onTouchBegan(touch, event);
        // A listener that removed itself in its callback gets no more of the touch, but its
        // swallowing still holds: a popup closing on a touch must not pass it to what is behind.
        if (claimed && listener->registered_) {
            // Looked up again: the callback may have started or ended other touches.
            TouchClaim* claim = findClaim(id);
            (claim ? *claim : newClaim(id, touch)).listeners.push_back(listener);
        }
        // A claim without swallowing lets the touch go on: if A claims, then B claims and
        // swallows, a later C hears nothing, and moves go to A and B. The listener may be removed
        // by now, but the scope holds its release back, so it can still be read.
        if ((claimed && touches->isSwallowTouches()) || event->isStopped()) {
            break;
        }
    }
    event->setCurrentTarget(nullptr);
}

void EventDispatcher::continueTouch(EventTouch* event, Touch* touch, bool deliver) {
    TouchClaim* claim = findClaim(touch->getId());
    if (!claim) {
        return;
    }
    DispatchScope scope(this);
    std::vector<EventListener*>& order = scope.order();
    // A copy is needed: callbacks can remove listeners, which edits the claim's list, and an end
    // empties it just below.
    order.assign(claim->listeners.begin(), claim->listeners.end());
    Code code = event->getEventCode();
    // The claim closes before the callbacks, so one that starts a touch with the same id gets a
    // fresh claim. It also closes before the deliver test, or a touch ended while the dispatcher
    // is disabled would stay active.
    if (code == Code::ENDED || code == Code::CANCELLED) {
        endClaim(*claim);
    }
    if (!deliver) {
        return;
    }
    for (EventListener* listener : order) {
        // Paused since it claimed the touch: the end is no tap for it, but it must let go.
        const bool letGo = listener->pausedForTarget_ && code != Code::MOVED && listener->registered_ &&
                           listener->enabled_ && (listener->node_ == nullptr || listener->node_->isRunning());
        if (!letGo && !isDeliverable(listener, scope.serial())) {
            continue;
        }
        auto* touches = static_cast<EventListenerTouchOneByOne*>(listener);
        // letGo is tested first, so a paused listener gets onTouchCancelled even when the code is
        // ENDED. For MOVED letGo is false and isDeliverable alone decides.
        auto& callback = letGo || code == Code::CANCELLED ? touches->onTouchCancelled
                         : code == Code::MOVED            ? touches->onTouchMoved
                                                          : touches->onTouchEnded;
        if (callback) {
            event->setCurrentTarget(listener->node_);
            callback(touch, event);
        }
        // Stops the other claimers for this event only. After a move the claim keeps them, so the
        // touch's next event can reach them again.
        if (event->isStopped()) {
            break;
        }
    }
    event->setCurrentTarget(nullptr);
}

}  // namespace engine
