#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/base/ref.h"

namespace engine {

class Action;
class Node;

// Steps every running action once a frame, before any other per-frame update. Actions of one
// target run in the order they were added; targets in the order they first got an action.
// An action added during the frame's pass is first stepped on the next frame.
class ActionManager : public Ref {
public:
    ActionManager();
    ~ActionManager() override;

    // Retains the action and the target while the action runs; starts it on the target at once.
    void addAction(Action* action, Node* target, bool paused);
    void removeAllActions();
    void removeAllActionsFromTarget(Node* target);
    void removeAction(Action* action);
    void removeActionByTag(int tag, Node* target);       // the first with the tag
    void removeAllActionsByTag(int tag, Node* target);
    Action* getActionByTag(int tag, const Node* target) const;
    std::size_t getNumberOfRunningActionsInTarget(const Node* target) const;
    std::size_t getNumberOfRunningActionsInTargetByTag(const Node* target, int tag) const;
    std::size_t getNumberOfRunningActions() const;

    void pauseTarget(Node* target);
    void resumeTarget(Node* target);
    bool isTargetPaused(const Node* target) const;

    void update(float dt);

private:
    struct Element;
    Element* find(const Node* target) const;
    void compact();
    Element* makeElement(Node* target, bool paused);
    // Takes the action out of its slot; releases (of the action, and of the target once it has no
    // actions left) wait until no pass is running, as either may still be on the stack.
    void removeSlot(Element* element, std::size_t slot);
    void removeAllFromElement(Element* element);
    void flush();

    std::vector<std::unique_ptr<Element>> elements_;
    std::unordered_map<const Node*, Element*> index_;
    std::vector<std::unique_ptr<Element>> spare_;  // reused, keeping their capacity
    std::vector<Ref*> pendingRelease_;
    uint64_t pass_ = 0;
    bool updating_ = false;
    bool dirty_ = false;
    bool flushing_ = false;
};

}  // namespace engine
