#pragma once

#include "engine/base/ref.h"

namespace engine {

class Node;

// Something that changes a node over time. The action manager calls startWithTarget() once when
// the action is run, then step(dt) every frame until isDone(), then stop(). stop() is also called
// when the action is removed early.
//
// clone() and reverse() return autoreleased actions that have not been started; reverse() is null
// for actions that have no meaningful reverse. Clones do not keep the tag.
class Action : public Ref {
public:
    static constexpr int INVALID_TAG = -1;

    virtual Action* clone() const = 0;
    virtual Action* reverse() const { return nullptr; }

    virtual void startWithTarget(Node* target);
    virtual void stop();
    virtual void step(float dt) = 0;
    // t is the fraction of the action done, 0..1 (eases may push it slightly outside).
    virtual void update(float t);
    virtual bool isDone() const { return true; }

    Node* getTarget() const { return target_; }
    void setTarget(Node* target) { target_ = target; }
    Node* getOriginalTarget() const { return originalTarget_; }
    void setOriginalTarget(Node* target) { originalTarget_ = target; }
    int getTag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }

protected:
    // Changes on every start and stop; a composite compares it across a child's callback to notice
    // that it was stopped (or restarted) from inside it.
    unsigned int runId() const { return runId_; }

    Node* target_ = nullptr;
    Node* originalTarget_ = nullptr;

private:
    int tag_ = INVALID_TAG;
    unsigned int runId_ = 0;
};

// An action with a known length.
class FiniteTimeAction : public Action {
public:
    float getDuration() const { return duration_; }
    void setDuration(float duration) { duration_ = duration; }

    FiniteTimeAction* clone() const override = 0;
    FiniteTimeAction* reverse() const override { return nullptr; }

protected:
    float duration_ = 0.0f;
};

// An action spread over its duration. The first step after start updates at t = 0 and counts no
// time; each later step adds its dt. t = clamp(elapsed / duration, 0, 1), so the last update is at
// exactly t = 1; a zero duration updates once at t = 1 and is done.
//
// Custom actions derive from this, call initWithDuration() from their create(), and override
// update(t) (and startWithTarget() to capture start values, calling the base first).
class ActionInterval : public FiniteTimeAction {
public:
    bool initWithDuration(float duration);

    float getElapsed() const { return static_cast<float>(elapsed_); }
    bool isFirstTick() const { return firstTick_; }

    void startWithTarget(Node* target) override;
    void step(float dt) override;
    bool isDone() const override;

    ActionInterval* clone() const override = 0;
    ActionInterval* reverse() const override { return nullptr; }

private:
    friend class RepeatForever;

    // Double so that long actions (minutes of 1/60 s frames) do not drift.
    double elapsed_ = 0.0;
    bool firstTick_ = true;
};

// An action that takes no time: it acts once, at update(1), on its first step.
class ActionInstant : public FiniteTimeAction {
public:
    void startWithTarget(Node* target) override;
    void step(float dt) override;
    bool isDone() const override { return done_; }

    ActionInstant* clone() const override = 0;
    ActionInstant* reverse() const override { return nullptr; }

private:
    bool done_ = false;
};

// Runs an interval action faster (speed > 1) or slower by scaling the frame time given to it.
class Speed : public Action {
public:
    static Speed* create(ActionInterval* action, float speed);
    bool init(ActionInterval* action, float speed);
    ~Speed() override;

    float getSpeed() const { return speed_; }
    void setSpeed(float speed) { speed_ = speed; }
    ActionInterval* getInnerAction() const { return inner_; }

    Speed* clone() const override;
    Speed* reverse() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void step(float dt) override;
    bool isDone() const override;

private:
    ActionInterval* inner_ = nullptr;
    float speed_ = 1.0f;
};

}  // namespace engine
