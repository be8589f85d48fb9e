/*
 * Implements the timing shared by actions: a step turns frame time into a fraction and passes it
 * to update(), which does the visible work. An interval accumulates time, an instant jumps
 * straight to 1, and Speed owns another action and forwards scaled time to it. Starting resets the
 * timing state, so an action must be started before it is stepped again.
 */
#include "engine/actions/action.h"

#include <algorithm>
#include <cmath>

namespace engine {

// ---- Action ----

void Action::startWithTarget(Node* target) {
    originalTarget_ = target;
    target_ = target;
    ++runId_;
}

void Action::stop() {
    target_ = nullptr;
    ++runId_;
}

void Action::update(float) {}

// ---- ActionInterval ----

bool ActionInterval::initWithDuration(float duration) {
    // Negative or NaN lengths would never finish.
    duration_ = duration > 0.0f ? duration : 0.0f;
    elapsed_ = 0.0;
    firstTick_ = true;
    return true;
}

void ActionInterval::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    elapsed_ = 0.0;
    firstTick_ = true;
}

void ActionInterval::step(float dt) {
    if (firstTick_) {
        firstTick_ = false;
        elapsed_ = 0.0;
    } else {
        elapsed_ += dt;
    }
    float t = 1.0f;
    if (duration_ > 0.0f) {
        t = static_cast<float>(std::clamp(elapsed_ / duration_, 0.0, 1.0));
    }
    update(t);
}

// Without the first-tick test, a zero-length action would count as done before its single update.
bool ActionInterval::isDone() const { return !firstTick_ && elapsed_ >= duration_; }

// ---- ActionInstant ----

void ActionInstant::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    done_ = false;
}

void ActionInstant::step(float) {
    // Set before update(), so a restart made from inside update() keeps its cleared flag.
    done_ = true;
    update(1.0f);
}

// ---- Speed ----

Speed* Speed::create(ActionInterval* action, float speed) { return createWith<Speed>(action, speed); }

bool Speed::init(ActionInterval* action, float speed) {
    if (!action) {
        return false;
    }
    // This reference is released in the destructor.
    action->retain();
    inner_ = action;
    speed_ = speed;
    return true;
}

Speed::~Speed() {
    if (inner_) {
        inner_->release();
    }
}

Speed* Speed::clone() const { return Speed::create(inner_->clone(), speed_); }

Speed* Speed::reverse() const {
    ActionInterval* reversed = inner_->reverse();
    return reversed ? Speed::create(reversed, speed_) : nullptr;
}

void Speed::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    inner_->startWithTarget(target);
}

void Speed::stop() {
    inner_->stop();
    Action::stop();
}

// At speed 2 a 0.25 s frame counts as 0.5 s, so a 1 s action takes half the time. At speed 0 an
// action with a positive duration does not finish.
void Speed::step(float dt) { inner_->step(dt * speed_); }

bool Speed::isDone() const { return inner_->isDone(); }

}  // namespace engine
