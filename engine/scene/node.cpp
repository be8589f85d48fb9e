/*
 * Implements the scene tree: ownership and draw order of children, transforms, inherited colour
 * and opacity, and the running state. A parent holds one reference on each child, while parent_ is
 * a plain back pointer that is cleared on removal. Entering and leaving pass down the tree, and
 * they resume or pause the node's actions and timers, which live in the Director's action manager
 * and scheduler with the node as target. Geometry setters only mark the local transform dirty; it
 * is rebuilt on the next read, and world transforms are composed by walking up the parents.
 */
#include "engine/scene/node.h"

#include <algorithm>
#include <cmath>

#include "engine/actions/action_manager.h"
#include "engine/base/log.h"
#include "engine/events/event_dispatcher.h"
#include "engine/scene/director.h"
#include "engine/scene/scene.h"

namespace engine {

namespace {

constexpr float kPi = 3.14159265358979323846f;

Scheduler* scheduler() { return Director::getInstance()->getScheduler(); }
ActionManager* actionManager() { return Director::getInstance()->getActionManager(); }

// Empty parts are kept so that enumerateChildren() can reject them: "a//b" gives "a", "", "b", and
// "a/" gives "a", "".
std::vector<std::string> splitPath(const std::string& path) {
    std::vector<std::string> parts;
    std::string current;
    for (char c : path) {
        if (c == '/') {
            parts.push_back(current);
            current.clear();
        } else {
            current += c;
        }
    }
    parts.push_back(current);
    return parts;
}

bool nameMatches(const std::string& pattern, const std::string& name) {
    return pattern == "*" || pattern == name;
}

}  // namespace

// One counter serves all nodes, so arrival numbers are unique and can settle the order of siblings
// with equal z.
uint64_t Node::nextOrderOfArrival() {
    static uint64_t order = 0;
    return ++order;
}

Node::Node() { orderOfArrival_ = nextOrderOfArrival(); }

Node* Node::create() { return createWith<Node>(); }

bool Node::init() { return true; }

Node::~Node() {
    // Children are released here; they were already stopped by cleanup when removed with it.
    for (Node* child : children_) {
        // A child that someone else still retains outlives this node, so its back pointer is
        // cleared before the reference is given up.
        child->parent_ = nullptr;
        child->release();
    }
    children_.clear();
    if (userObject_) {
        userObject_->release();
    }
    // Actions, timers and listeners are registered under this node's address, and the update
    // callback captures it, so they must go before the memory does. Each manager is checked for
    // null here, unlike in the other methods, so a node can be destroyed when one is absent.
    Director* director = Director::getInstance();
    if (director->getActionManager()) {
        director->getActionManager()->removeAllActionsFromTarget(this);
    }
    if (director->getScheduler()) {
        director->getScheduler()->unscheduleAllForTarget(this);
    }
    if (director->getEventDispatcher()) {
        director->getEventDispatcher()->removeEventListenersForTarget(this);
    }
}

void Node::setUserObject(Ref* object) {
    // Retaining the new object before releasing the old one keeps it alive when both are the same
    // object.
    if (object) {
        object->retain();
    }
    if (userObject_) {
        userObject_->release();
    }
    userObject_ = object;
}

// ---- hierarchy ----

void Node::addChild(Node* child) { addChild(child, child ? child->localZOrder_ : 0); }

void Node::addChild(Node* child, int localZOrder) {
    if (!child) {
        return;
    }
    insertChild(child, localZOrder);
}

void Node::addChild(Node* child, int localZOrder, int tag) {
    if (!child) {
        return;
    }
    // Set before insertion, because insertChild() may call the child's onEnter(), which can then
    // already see the tag.
    child->setTag(tag);
    insertChild(child, localZOrder);
}

void Node::addChild(Node* child, int localZOrder, const std::string& name) {
    if (!child) {
        return;
    }
    child->setName(name);
    insertChild(child, localZOrder);
}

void Node::insertChild(Node* child, int z) {
    // A child has at most one parent. It has to be removed from the old one first; otherwise the
    // call is logged and changes nothing in either child list.
    if (child->parent_) {
        log("Node::addChild: child already has a parent; ignored");
        return;
    }
    child->retain();
    children_.push_back(child);
    child->localZOrder_ = z;
    // A fresh number places the child after siblings that share its z, even if it was created
    // before them.
    child->orderOfArrival_ = nextOrderOfArrival();
    child->parent_ = this;
    child->transformDirty_ = true;
    reorderDirty_ = true;
    // A running parent brings the child to life at once. Otherwise this waits until the parent's
    // own onEnter() reaches its children.
    if (running_) {
        child->onEnter();
        child->onEnterTransitionDidFinish();
    }
    if (cascadeColor_) {
        child->updateDisplayedColor(displayedColor_);
    }
    if (cascadeOpacity_) {
        child->updateDisplayedOpacity(displayedOpacity_);
    }
}

// Returns the live list, not a copy. Adding or removing children while iterating over it
// invalidates the iteration.
const std::vector<Node*>& Node::getChildren() {
    sortAllChildren();
    return children_;
}

void Node::sortAllChildren() {
    if (!reorderDirty_) {
        return;
    }
    // Lower z comes first, then earlier arrival. Children with z 1, 0, 0 and arrivals 5, 6, 7 end
    // up in arrival order 6, 7, 5.
    std::stable_sort(children_.begin(), children_.end(), [](const Node* a, const Node* b) {
        if (a->localZOrder_ != b->localZOrder_) {
            return a->localZOrder_ < b->localZOrder_;
        }
        return a->orderOfArrival_ < b->orderOfArrival_;
    });
    reorderDirty_ = false;
}

// Looks at direct children only and returns the first match in stored order, which may be unsorted
// while a reorder is pending.
Node* Node::getChildByTag(int tag) const {
    for (Node* child : children_) {
        if (child->tag_ == tag) {
            return child;
        }
    }
    return nullptr;
}

Node* Node::getChildByName(const std::string& name) const {
    for (Node* child : children_) {
        if (child->name_ == name) {
            return child;
        }
    }
    return nullptr;
}

// Paths are names separated by '/', with "*" matching any name. A leading "//" searches at every
// depth, and leading ".." parts climb to ancestors when "//" is absent. So "../enemy" calls back
// for each sibling-level node named "enemy", this node included. The callback returns true to stop
// the search.
void Node::enumerateChildren(const std::string& path, const std::function<bool(Node*)>& callback) {
    if (path.empty() || !callback) {
        return;
    }
    Node* start = this;
    std::string rest = path;
    bool anyDepth = false;
    if (rest.rfind("//", 0) == 0) {
        anyDepth = true;
        rest = rest.substr(2);
    }
    std::vector<std::string> parts = splitPath(rest);
    std::size_t first = 0;
    while (!anyDepth && first < parts.size() && parts[first] == "..") {
        start = start->parent_;
        if (!start) {
            return;
        }
        ++first;
    }
    // A path made only of ".." names no child to report.
    if (first >= parts.size()) {
        return;
    }
    for (std::size_t i = first; i < parts.size(); ++i) {
        if (parts[i].empty()) {
            return;  // "a//b" or a trailing '/' names nothing
        }
    }
    start->enumerateMatching(parts, first, anyDepth, callback);
}

// Matches parts[index] against the children and descends for the following parts. The result is
// true once the callback asked to stop, which unwinds every level of the recursion.
bool Node::enumerateMatching(const std::vector<std::string>& parts, std::size_t index, bool anyDepth,
                             const std::function<bool(Node*)>& callback) {
    // A snapshot: the callback may change the tree.
    sortAllChildren();
    // The RefPtr entries hold the children, so one that the callback removes stays valid until the
    // loop ends.
    std::vector<RefPtr<Node>> snapshot(children_.begin(), children_.end());
    for (const RefPtr<Node>& childRef : snapshot) {
        Node* child = childRef.get();
        if (nameMatches(parts[index], child->name_)) {
            if (index + 1 == parts.size()) {
                if (callback(child)) {
                    return true;
                }
            } else if (child->enumerateMatching(parts, index + 1, false, callback)) {
                return true;
            }
        }
        // Searches deeper for the same part whether or not this child matched, so nested nodes
        // with the same name are found too.
        if (anyDepth && child->enumerateMatching(parts, index, true, callback)) {
            return true;
        }
    }
    return false;
}

void Node::removeFromParent() { removeFromParentAndCleanup(true); }

void Node::removeFromParentAndCleanup(bool cleanup) {
    if (parent_) {
        parent_->removeChild(this, cleanup);
    }
}

void Node::removeChild(Node* child, bool cleanup) {
    if (!child) {
        return;
    }
    auto it = std::find(children_.begin(), children_.end(), child);
    if (it == children_.end()) {
        return;
    }
    detachChild(child, static_cast<std::size_t>(it - children_.begin()), cleanup);
}

void Node::detachChild(Node* child, std::size_t index, bool cleanup) {
    // The exit calls run while parent_ is still set, so the child's handlers can still reach its
    // parent.
    if (running_) {
        child->onExitTransitionDidStart();
        child->onExit();
    }
    if (cleanup) {
        child->cleanup();
    }
    child->parent_ = nullptr;
    children_.erase(children_.begin() + static_cast<std::ptrdiff_t>(index));
    // Comes last, since this may be the final reference and destroy the child.
    child->release();
}

void Node::removeChildByTag(int tag, bool cleanup) {
    if (Node* child = getChildByTag(tag)) {
        removeChild(child, cleanup);
    }
}

void Node::removeChildByName(const std::string& name, bool cleanup) {
    if (Node* child = getChildByName(name)) {
        removeChild(child, cleanup);
    }
}

void Node::removeAllChildren() { removeAllChildrenWithCleanup(true); }

void Node::removeAllChildrenWithCleanup(bool cleanup) {
    std::vector<Node*> children;
    // The list is emptied before any handler runs. A child that calls removeFromParent() from
    // onExit() is then not found by removeChild(), so it is not detached or released twice.
    children.swap(children_);
    for (Node* child : children) {
        if (running_) {
            child->onExitTransitionDidStart();
            child->onExit();
        }
        if (cleanup) {
            child->cleanup();
        }
        child->parent_ = nullptr;
        child->release();
    }
}

void Node::reorderChild(Node* child, int localZOrder) {
    if (!child || child->parent_ != this) {
        return;
    }
    child->localZOrder_ = localZOrder;
    // Moves the child behind its siblings of equal z, even when z itself is unchanged.
    child->orderOfArrival_ = nextOrderOfArrival();
    reorderDirty_ = true;
}

void Node::setLocalZOrder(int z) {
    // Setting the same z keeps the current place among siblings, unlike a direct call to
    // reorderChild().
    if (localZOrder_ == z) {
        return;
    }
    if (parent_) {
        parent_->reorderChild(this, z);
    } else {
        localZOrder_ = z;
    }
}

// Drops actions and timers for the whole subtree. Event listeners are not touched here; the
// destructor removes those.
void Node::cleanup() {
    actionManager()->removeAllActionsFromTarget(this);
    scheduler()->unscheduleAllForTarget(this);
    for (Node* child : children_) {
        child->cleanup();
    }
}

// ---- geometry ----

void Node::setPosition(const Vec2& position) {
    position_ = position;
    transformDirty_ = true;
}

void Node::setNormalizedPosition(const Vec2& normalized) {
    // The fraction is turned into points once and not stored, so a later resize of the parent does
    // not move this node.
    Size parentSize = parent_ ? parent_->contentSize_ : Size();
    setPosition(Vec2(normalized.x * parentSize.width, normalized.y * parentSize.height));
}

void Node::setAnchorPoint(const Vec2& anchor) {
    anchorPoint_ = anchor;
    transformDirty_ = true;
}

Vec2 Node::getAnchorPointInPoints() const {
    // Anchor (0.5, 0.5) on a 100x40 node gives (50, 20).
    return Vec2(anchorPoint_.x * contentSize_.width, anchorPoint_.y * contentSize_.height);
}

void Node::setContentSize(const Size& size) {
    contentSize_ = size;
    transformDirty_ = true;
}

void Node::setIgnoreAnchorPointForPosition(bool ignore) {
    ignoreAnchor_ = ignore;
    transformDirty_ = true;
}

void Node::setScale(float scale) { setScale(scale, scale); }

void Node::setScale(float sx, float sy) {
    setScaleX(sx);
    setScaleY(sy);
}

void Node::setScaleX(float sx) {
    scaleX_ = sx;
    transformDirty_ = true;
}

void Node::setScaleY(float sy) {
    scaleY_ = sy;
    transformDirty_ = true;
}

void Node::setRotation(float degrees) {
    rotation_ = degrees;
    transformDirty_ = true;
}

void Node::setRotationX3D(float degrees) {
    rotationX3D_ = degrees;
    transformDirty_ = true;
}

void Node::setVisible(bool visible) { visible_ = visible; }

// A hidden ancestor hides the node as well, though its own flag stays set. Being attached to a
// scene is not checked.
bool Node::isVisibleInTree() const {
    for (const Node* n = this; n; n = n->parent_) {
        if (!n->visible_) {
            return false;
        }
    }
    return true;
}

AffineTransform Node::getNodeToParentTransform() const {
    // The cache covers only this node's own step to its parent, so a setter need not mark its
    // children dirty.
    if (!transformDirty_) {
        return transform_;
    }
    Vec2 anchorInPoints = ignoreAnchor_ ? Vec2() : getAnchorPointInPoints();
    float radians = -rotation_ * kPi / 180.0f;  // clockwise for positive degrees
    float c = std::cos(radians);
    float s = std::sin(radians);
    // The tilt is flattened into a vertical squeeze: 60 degrees gives cos = 0.5, half the height.
    float tiltY = std::cos(rotationX3D_ * kPi / 180.0f);
    float sx = scaleX_;
    float sy = scaleY_ * tiltY;
    // parent = T(position) * R * S * T(-anchor)
    AffineTransform t;
    t.a = c * sx;
    t.b = s * sx;
    t.c = -s * sy;
    t.d = c * sy;
    // Shifts the node so that its anchor lands on position_. With position (200, 100), anchor (50,
    // 20) in points, scale 2 and no rotation, tx = 200 - 100 = 100 and ty = 100 - 40 = 60.
    t.tx = position_.x - (t.a * anchorInPoints.x + t.c * anchorInPoints.y);
    t.ty = position_.y - (t.b * anchorInPoints.x + t.d * anchorInPoints.y);
    transform_ = t;
    transformDirty_ = false;
    return transform_;
}

AffineTransform Node::getParentToNodeTransform() const { return getNodeToParentTransform().inverse(); }

AffineTransform Node::getNodeToWorldTransform() const {
    AffineTransform t = getNodeToParentTransform();
    for (const Node* p = parent_; p; p = p->parent_) {
        // Each ancestor's transform goes on the outside, so a point passes through the nearest
        // parent first and the root last.
        t = p->getNodeToParentTransform().concat(t);
    }
    return t;
}

AffineTransform Node::getWorldToNodeTransform() const { return getNodeToWorldTransform().inverse(); }

Vec2 Node::convertToWorldSpace(const Vec2& nodePoint) const { return getNodeToWorldTransform().apply(nodePoint); }

Vec2 Node::convertToNodeSpace(const Vec2& worldPoint) const { return getWorldToNodeTransform().apply(worldPoint); }

Vec2 Node::convertToWorldSpaceAR(const Vec2& nodePoint) const {
    // The AR variants measure from the anchor point instead of the lower-left corner, so (0, 0)
    // stands for the anchor.
    return convertToWorldSpace(nodePoint + getAnchorPointInPoints());
}

Vec2 Node::convertToNodeSpaceAR(const Vec2& worldPoint) const {
    return convertToNodeSpace(worldPoint) - getAnchorPointInPoints();
}

Rect Node::getBoundingBox() const {
    Rect local(0.0f, 0.0f, contentSize_.width, contentSize_.height);
    return getNodeToParentTransform().applyToRect(local);
}

// Covers this node's own content size; children that stick out are not included.
Rect Node::getWorldBoundingBox() const {
    Rect local(0.0f, 0.0f, contentSize_.width, contentSize_.height);
    return getNodeToWorldTransform().applyToRect(local);
}

// ---- opacity and colour ----

void Node::setOpacity(uint8_t opacity) {
    realOpacity_ = opacity;
    uint8_t parentOpacity = 255;
    // The parent counts only if it cascades; otherwise 255 leaves the node's own value unchanged.
    if (parent_ && parent_->cascadeOpacity_) {
        parentOpacity = parent_->displayedOpacity_;
    }
    updateDisplayedOpacity(parentOpacity);
}

void Node::updateDisplayedOpacity(uint8_t parentOpacity) {
    // Integer division rounds down: 128 under a parent of 128 gives 16384 / 255 = 64. The node's
    // own opacity is kept apart, so it comes back in full when the parent does.
    displayedOpacity_ = static_cast<uint8_t>(realOpacity_ * parentOpacity / 255);
    // Without cascading, the children's values do not depend on this node, so the walk stops here.
    if (cascadeOpacity_) {
        for (Node* child : children_) {
            child->updateDisplayedOpacity(displayedOpacity_);
        }
    }
}

void Node::setColor(const Color3B& color) {
    realColor_ = color;
    Color3B parentColor = Color3B::white();
    if (parent_ && parent_->cascadeColor_) {
        parentColor = parent_->displayedColor_;
    }
    updateDisplayedColor(parentColor);
}

void Node::updateDisplayedColor(const Color3B& parentColor) {
    // Each channel is scaled separately, so a white parent changes nothing and a black one turns
    // the node black.
    displayedColor_.r = static_cast<uint8_t>(realColor_.r * parentColor.r / 255);
    displayedColor_.g = static_cast<uint8_t>(realColor_.g * parentColor.g / 255);
    displayedColor_.b = static_cast<uint8_t>(realColor_.b * parentColor.b / 255);
    if (cascadeColor_) {
        for (Node* child : children_) {
            child->updateDisplayedColor(displayedColor_);
        }
    }
}

void Node::setCascadeOpacityEnabled(bool enabled) {
    if (cascadeOpacity_ == enabled) {
        return;
    }
    cascadeOpacity_ = enabled;
    // Children show their own opacity again when cascading stops.
    uint8_t passOn = enabled ? displayedOpacity_ : 255;
    for (Node* child : children_) {
        child->updateDisplayedOpacity(passOn);
    }
}

void Node::setCascadeColorEnabled(bool enabled) {
    if (cascadeColor_ == enabled) {
        return;
    }
    cascadeColor_ = enabled;
    // White is the neutral factor, so children return to their own colour when cascading stops.
    Color3B passOn = enabled ? displayedColor_ : Color3B::white();
    for (Node* child : children_) {
        child->updateDisplayedColor(passOn);
    }
}

// ---- running state ----

void Node::onEnter() {
    // Runs before the snapshot, so children added by the callback are included. running_ is still
    // false then, so insertChild() does not enter them and the loop below does it once.
    if (onEnterCallback_) {
        onEnterCallback_();
    }
    sortAllChildren();
    std::vector<RefPtr<Node>> snapshot(children_.begin(), children_.end());
    for (const RefPtr<Node>& child : snapshot) {
        // A handler of an earlier sibling may have removed this child or already started it.
        if (child->parent_ == this && !child->running_) {
            child->onEnter();
        }
    }
    // Actions and timers added before entering were registered as paused; this starts them, after
    // the children have entered.
    resume();
    running_ = true;
}

// Only passes the call on to the children; insertChild() and the loops here rely on onEnter()
// having run before it.
void Node::onEnterTransitionDidFinish() {
    std::vector<RefPtr<Node>> snapshot(children_.begin(), children_.end());
    for (const RefPtr<Node>& child : snapshot) {
        if (child->parent_ == this) {
            child->onEnterTransitionDidFinish();
        }
    }
}

void Node::onExitTransitionDidStart() {
    std::vector<RefPtr<Node>> snapshot(children_.begin(), children_.end());
    for (const RefPtr<Node>& child : snapshot) {
        if (child->parent_ == this) {
            child->onExitTransitionDidStart();
        }
    }
}

void Node::onExit() {
    if (onExitCallback_) {
        onExitCallback_();
    }
    pause();
    // Cleared before the children leave, so anything their handlers start on this node is added
    // paused.
    running_ = false;
    std::vector<RefPtr<Node>> snapshot(children_.begin(), children_.end());
    for (const RefPtr<Node>& child : snapshot) {
        if (child->parent_ == this && child->running_) {
            child->onExit();
        }
    }
}

Scene* Node::getScene() const {
    const Node* n = this;
    while (n->parent_) {
        n = n->parent_;
    }
    // The root of a detached subtree is usually no Scene, and the cast then gives null.
    return dynamic_cast<Scene*>(const_cast<Node*>(n));
}

void Node::pause() {
    scheduler()->pauseTarget(this);
    actionManager()->pauseTarget(this);
}

void Node::resume() {
    scheduler()->resumeTarget(this);
    actionManager()->resumeTarget(this);
}

// ---- actions ----

Action* Node::runAction(Action* action) {
    if (!action) {
        return nullptr;
    }
    // On a node that is not running the action is added paused and waits for resume() in
    // onEnter().
    actionManager()->addAction(action, this, !running_);
    return action;
}

void Node::stopAllActions() { actionManager()->removeAllActionsFromTarget(this); }

// Passes no target, unlike the tag variants, which are limited to this node.
void Node::stopAction(Action* action) { actionManager()->removeAction(action); }

void Node::stopActionByTag(int tag) { actionManager()->removeActionByTag(tag, this); }

void Node::stopAllActionsByTag(int tag) { actionManager()->removeAllActionsByTag(tag, this); }

Action* Node::getActionByTag(int tag) const { return actionManager()->getActionByTag(tag, this); }

std::size_t Node::getNumberOfRunningActions() const {
    return actionManager()->getNumberOfRunningActionsInTarget(this);
}

std::size_t Node::getNumberOfRunningActionsByTag(int tag) const {
    return actionManager()->getNumberOfRunningActionsInTargetByTag(this, tag);
}

// ---- scheduling ----

void Node::update(float) {}

void Node::scheduleUpdate() { scheduleUpdateWithPriority(0); }

void Node::scheduleUpdateWithPriority(int priority) {
    // The callback holds a plain pointer and no reference, so it does not keep the node alive;
    // cleanup() and the destructor unschedule it. The call goes to the update() override of the
    // derived class.
    scheduler()->scheduleUpdate([this](float dt) { update(dt); }, this, priority, !running_);
}

void Node::unscheduleUpdate() { scheduler()->unscheduleUpdate(this); }

void Node::schedule(SchedulerFunc fn, const std::string& key) { schedule(std::move(fn), 0.0f, key); }

void Node::schedule(SchedulerFunc fn, float interval, const std::string& key) {
    // The key together with this node identifies the timer, and unschedule() needs the same key to
    // find it.
    scheduler()->schedule(std::move(fn), this, interval, Scheduler::REPEAT_FOREVER, 0.0f, !running_, key);
}

void Node::schedule(SchedulerFunc fn, float interval, unsigned int repeat, float delay, const std::string& key) {
    scheduler()->schedule(std::move(fn), this, interval, repeat, delay, !running_, key);
}

void Node::scheduleOnce(SchedulerFunc fn, float delay, const std::string& key) {
    // A repeat count of 0 asks for a single run, and the wait is given by the delay instead of the
    // interval.
    scheduler()->schedule(std::move(fn), this, 0.0f, 0, delay, !running_, key);
}

void Node::unschedule(const std::string& key) { scheduler()->unschedule(key, this); }

bool Node::isScheduled(const std::string& key) const { return scheduler()->isScheduled(key, this); }

// Affects this node alone, while cleanup() does the same for its descendants too and also removes
// actions.
void Node::unscheduleAllCallbacks() { scheduler()->unscheduleAllForTarget(this); }

}  // namespace engine
