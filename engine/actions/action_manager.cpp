/*
 * Keeps one element per target, holding that target's actions in slots, and steps them in order
 * from update(). Removal during a pass must not disturb the loops or free something still
 * executing, so it happens in stages: removeSlot() empties the slot and queues the references,
 * compact() later closes the gaps, and flush() finally releases the queue. The index finds a
 * target's current element and omits dead ones, which stay in the list until compaction.
 */
#include "engine/actions/action_manager.h"

#include <algorithm>

#include "engine/actions/action.h"
#include "engine/scene/node.h"

namespace engine {

namespace {
// Limits how many idle elements are kept after a burst of targets; the rest are freed.
constexpr std::size_t kMaxSpareElements = 256;
}

// The live count is the number of slots with a non-null action, so it can be below slots.size()
// until compaction. An element whose count reaches zero is dead and is not revived in place.
struct ActionManager::Element {
    struct Slot {
        Action* action;  // null once removed; the slot goes at the next compaction
        uint64_t pass;   // the pass it was added in; not stepped in that pass
    };
    Node* target = nullptr;
    std::vector<Slot> slots;
    std::size_t live = 0;
    bool paused = false;
    bool dead = false;  // no actions left; target already handed to pendingRelease_
};

ActionManager::ActionManager() = default;

ActionManager::~ActionManager() {
    removeAllActions();
    flush();
}

ActionManager::Element* ActionManager::find(const Node* target) const {
    auto it = index_.find(target);
    return it == index_.end() ? nullptr : it->second;
}

// Spare elements had their slots cleared by compact(), so just the other fields need resetting
// here. The target is retained once per element, however many actions it gets, and removeSlot()
// queues the matching release with the last action.
ActionManager::Element* ActionManager::makeElement(Node* target, bool paused) {
    std::unique_ptr<Element> element;
    if (spare_.empty()) {
        element = std::make_unique<Element>();
    } else {
        element = std::move(spare_.back());
        spare_.pop_back();
    }
    element->target = target;
    element->paused = paused;
    element->dead = false;
    element->live = 0;
    target->retain();
    Element* raw = element.get();
    elements_.push_back(std::move(element));
    index_[target] = raw;
    return raw;
}

void ActionManager::addAction(Action* action, Node* target, bool paused) {
    if (!action || !target) {
        return;
    }
    // The paused argument counts just for a new element; a target that already has actions keeps
    // its current pause state.
    Element* element = find(target);
    if (!element) {
        element = makeElement(target, paused);
    }
    action->retain();
    // Between frames pass_ still holds the finished pass, say 7, so the next update runs as 8 and
    // steps the action. Added during pass 8, it is stamped 8 and skipped until 9.
    element->slots.push_back({action, pass_});
    ++element->live;
    // Started last, when the slot and count are in place, so a start that calls back into the
    // manager finds the action registered.
    action->startWithTarget(target);
}

void ActionManager::removeSlot(Element* element, std::size_t slot) {
    Action* action = element->slots[slot].action;
    if (!action) {
        return;
    }
    // The slot is emptied, not erased, because callers up the stack may be looping over these
    // slots by index.
    element->slots[slot].action = nullptr;
    dirty_ = true;
    pendingRelease_.push_back(action);
    if (--element->live == 0) {
        element->dead = true;
        // With the target out of the index, adding an action to it from stop() below creates a
        // fresh element at the end of the list.
        index_.erase(element->target);
        pendingRelease_.push_back(element->target);
        element->target = nullptr;
    }
    // Called after the bookkeeping, so code run by stop() sees the action as already removed.
    action->stop();
}

void ActionManager::removeAllFromElement(Element* element) {
    // Actions added from a stop() below belong to the next round of the target, not this one.
    const std::size_t count = element->slots.size();
    for (std::size_t i = 0; i < count && !element->dead; ++i) {
        removeSlot(element, i);
    }
}

void ActionManager::flush() {
    // A nested call returns at once; the outer loop rereads the queue's size and reaches whatever
    // was added meanwhile.
    if (updating_ || flushing_) {
        return;
    }
    flushing_ = true;
    // A release may destroy nodes whose teardown calls back in and queues more.
    for (std::size_t i = 0; i < pendingRelease_.size(); ++i) {
        Ref* object = pendingRelease_[i];
        object->release();
    }
    pendingRelease_.clear();
    flushing_ = false;
}

// Closes gaps while keeping the order of targets and actions: for A, dead, C, element C moves to
// index 1 and the list shrinks to 2. It moves elements, so it must not run while update() is
// looping.
void ActionManager::compact() {
    dirty_ = false;
    std::size_t kept = 0;
    for (std::size_t i = 0; i < elements_.size(); ++i) {
        std::unique_ptr<Element>& element = elements_[i];
        if (element->dead) {
            element->slots.clear();
            // When the spare list is full, the dead element stays where it is and is destroyed by
            // a later move over it or by the resize.
            if (spare_.size() < kMaxSpareElements) {
                spare_.push_back(std::move(element));
            }
            continue;
        }
        auto& slots = element->slots;
        slots.erase(std::remove_if(slots.begin(), slots.end(),
                                   [](const Element::Slot& s) { return s.action == nullptr; }),
                    slots.end());
        if (kept != i) {
            elements_[kept] = std::move(element);
        }
        ++kept;
    }
    elements_.resize(kept);
}

void ActionManager::removeAllActions() {
    for (std::size_t i = 0; i < elements_.size(); ++i) {
        Element* element = elements_[i].get();
        if (!element->dead) {
            removeAllFromElement(element);
        }
    }
    flush();
}

void ActionManager::removeAllActionsFromTarget(Node* target) {
    if (Element* element = find(target)) {
        removeAllFromElement(element);
        flush();
    }
}

void ActionManager::removeAction(Action* action) {
    if (!action) {
        return;
    }
    // Looked up by the original target, the key it was added under, so a later setTarget() does
    // not hide the action.
    Element* element = find(action->getOriginalTarget());
    if (!element) {
        return;
    }
    for (std::size_t i = 0; i < element->slots.size(); ++i) {
        if (element->slots[i].action == action) {
            removeSlot(element, i);
            flush();
            return;
        }
    }
}

void ActionManager::removeActionByTag(int tag, Node* target) {
    Element* element = find(target);
    if (!element || tag == Action::INVALID_TAG) {
        return;
    }
    for (std::size_t i = 0; i < element->slots.size(); ++i) {
        Action* action = element->slots[i].action;
        if (action && action->getTag() == tag) {
            removeSlot(element, i);
            flush();
            return;
        }
    }
}

void ActionManager::removeAllActionsByTag(int tag, Node* target) {
    Element* element = find(target);
    if (!element || tag == Action::INVALID_TAG) {
        return;
    }
    // The count is fixed up front, so an action added by a stop() in this loop survives even with
    // the same tag.
    const std::size_t count = element->slots.size();
    for (std::size_t i = 0; i < count && !element->dead; ++i) {
        Action* action = element->slots[i].action;
        if (action && action->getTag() == tag) {
            removeSlot(element, i);
        }
    }
    flush();
}

Action* ActionManager::getActionByTag(int tag, const Node* target) const {
    const Element* element = find(target);
    if (!element || tag == Action::INVALID_TAG) {
        return nullptr;
    }
    for (const Element::Slot& slot : element->slots) {
        if (slot.action && slot.action->getTag() == tag) {
            return slot.action;
        }
    }
    return nullptr;
}

std::size_t ActionManager::getNumberOfRunningActionsInTarget(const Node* target) const {
    const Element* element = find(target);
    return element ? element->live : 0;
}

std::size_t ActionManager::getNumberOfRunningActionsInTargetByTag(const Node* target, int tag) const {
    const Element* element = find(target);
    if (!element || tag == Action::INVALID_TAG) {
        return 0;
    }
    std::size_t count = 0;
    for (const Element::Slot& slot : element->slots) {
        if (slot.action && slot.action->getTag() == tag) {
            ++count;
        }
    }
    return count;
}

std::size_t ActionManager::getNumberOfRunningActions() const {
    std::size_t count = 0;
    for (const auto& element : elements_) {
        if (!element->dead) {
            count += element->live;
        }
    }
    return count;
}

// Has no effect on a target without actions, as the pause state lives in its element.
void ActionManager::pauseTarget(Node* target) {
    if (Element* element = find(target)) {
        element->paused = true;
    }
}

void ActionManager::resumeTarget(Node* target) {
    if (Element* element = find(target)) {
        element->paused = false;
    }
}

bool ActionManager::isTargetPaused(const Node* target) const {
    const Element* element = find(target);
    return element && element->paused;
}

void ActionManager::update(float dt) {
    // A nested update would compact the list under the outer loop, so it is ignored.
    if (updating_) {
        return;
    }
    if (dirty_) {
        compact();
    }
    ++pass_;
    updating_ = true;
    // Indices, not iterators: actions may add targets and actions while they step.
    for (std::size_t i = 0; i < elements_.size(); ++i) {
        Element* element = elements_[i].get();
        for (std::size_t j = 0; j < element->slots.size(); ++j) {
            // Tested again before each slot, since the previous action may have paused the target
            // or removed its last action.
            if (element->dead || element->paused) {
                break;
            }
            Action* action = element->slots[j].action;
            if (!action || element->slots[j].pass == pass_) {
                continue;
            }
            action->step(dt);
            // The step may have removed its own action, leaving the slot null. The pointer is
            // still valid then, because releases wait for the end of the pass, but removing it
            // twice must be avoided.
            if (element->slots[j].action == action && action->isDone()) {
                removeSlot(element, j);
            }
        }
    }
    updating_ = false;
    // Compacts before releasing, as releases can run teardown code that calls back in; gaps made
    // by that code wait for the next update.
    if (dirty_) {
        compact();
    }
    flush();
}

}  // namespace engine
