/*
 * Actions that do their whole work in one update() call and ignore the progress value passed to
 * it. Each acts on target_ or calls a stored function, and keeps just what create() was given, so
 * clone() can rebuild it from those fields. Show and Hide reverse into each other; the others
 * reverse into an equal copy of themselves, so a reversed sequence can still contain them.
 */
#include "engine/actions/actions_instant.h"

#include <utility>

#include "engine/scene/node.h"

namespace engine {

// ---- Show / Hide / ToggleVisibility ----

Show* Show::create() { return createWith<Show>(); }

void Show::update(float) { target_->setVisible(true); }

Show* Show::clone() const { return Show::create(); }

ActionInstant* Show::reverse() const { return Hide::create(); }

Hide* Hide::create() { return createWith<Hide>(); }

void Hide::update(float) { target_->setVisible(false); }

Hide* Hide::clone() const { return Hide::create(); }

ActionInstant* Hide::reverse() const { return Show::create(); }

ToggleVisibility* ToggleVisibility::create() { return createWith<ToggleVisibility>(); }

void ToggleVisibility::update(float) { target_->setVisible(!target_->isVisible()); }

ToggleVisibility* ToggleVisibility::clone() const { return ToggleVisibility::create(); }

// Toggling twice restores the first state, so the action is its own inverse.
ToggleVisibility* ToggleVisibility::reverse() const { return ToggleVisibility::create(); }

// ---- Place ----

Place* Place::create(const Vec2& position) { return createWith<Place>(position); }

bool Place::init(const Vec2& position) {
    position_ = position;
    return true;
}

void Place::update(float) { target_->setPosition(position_); }

Place* Place::clone() const { return Place::create(position_); }

// The position held before the move is not recorded, so the reverse places the node at the same
// point again.
Place* Place::reverse() const { return clone(); }

// ---- RemoveSelf ----

RemoveSelf* RemoveSelf::create(bool cleanup) { return createWith<RemoveSelf>(cleanup); }

bool RemoveSelf::init(bool cleanup) {
    cleanup_ = cleanup;
    return true;
}

void RemoveSelf::update(float) {
    // With cleanup this stops the action itself: nothing may touch target_ afterwards.
    target_->removeFromParentAndCleanup(cleanup_);
}

RemoveSelf* RemoveSelf::clone() const { return RemoveSelf::create(cleanup_); }

// Removes again; it does not put the node back under its parent.
RemoveSelf* RemoveSelf::reverse() const { return clone(); }

// ---- CallFunc / CallFuncN ----

CallFunc* CallFunc::create(std::function<void()> func) { return createWith<CallFunc>(std::move(func)); }

bool CallFunc::init(std::function<void()> func) {
    func_ = std::move(func);
    return true;
}

void CallFunc::update(float) {
    // Calling an empty std::function throws std::bad_function_call, so an empty one makes the
    // action do nothing.
    if (func_) {
        func_();
    }
}

// Copies the function object: state captured by value is duplicated, state captured by reference
// stays shared.
CallFunc* CallFunc::clone() const { return CallFunc::create(func_); }

CallFunc* CallFunc::reverse() const { return clone(); }

CallFuncN* CallFuncN::create(std::function<void(Node*)> func) {
    return createWith<CallFuncN>(std::move(func));
}

bool CallFuncN::init(std::function<void(Node*)> func) {
    func_ = std::move(func);
    return true;
}

void CallFuncN::update(float) {
    if (func_) {
        func_(target_);
    }
}

CallFuncN* CallFuncN::clone() const { return CallFuncN::create(func_); }

CallFuncN* CallFuncN::reverse() const { return clone(); }

}  // namespace engine
