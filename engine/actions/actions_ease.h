/*
 * Wraps an interval action so that its progress follows a curve instead of running evenly.
 * ActionEase holds the wrapped action and the time-mapping hook, two intermediate classes add one
 * tuning value each, and three macros stamp out a concrete class per curve. Progress passes
 * through easeTime() on its way to the inner action, so a concrete class differs from its siblings
 * in its curve, copy and reverse, not in how it runs.
 */
#pragma once

#include "engine/actions/action.h"

namespace engine {

// Runs an interval action (built-in or custom) with its time remapped: the wrapped action's
// update() receives easeTime(t) instead of t. Curves are those of engine::tween.
class ActionEase : public ActionInterval {
public:
    bool init(ActionInterval* action);
    ~ActionEase() override;

    // Lends the pointer without handing over a reference; it is null until inner_ is set.
    ActionInterval* getInnerAction() const { return inner_; }
    // Maps linear progress to eased progress. Nothing in this interface holds the result to 0..1,
    // so a wrapped action has to cope with values below 0 or above 1.
    virtual float easeTime(float t) const = 0;

    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    ActionEase* clone() const override = 0;
    // Returns the base type so that the reverse may be a different curve class from the one
    // reversed.
    ActionEase* reverse() const override = 0;

protected:
    ActionInterval* inner_ = nullptr;
};

// Eases with a free exponent (see tween::easeIn and friends).
class EaseRateAction : public ActionEase {
public:
    // Hides the one-argument init() of ActionEase, so a call through this type has to supply a
    // rate.
    bool init(ActionInterval* action, float rate);
    float getRate() const { return rate_; }
    void setRate(float rate) { rate_ = rate; }

protected:
    float rate_ = 2.0f;
};

class EaseElastic : public ActionEase {
public:
    bool init(ActionInterval* action, float period);
    float getPeriod() const { return period_; }
    void setPeriod(float period) { period_ = period; }

protected:
    // Same value as the default argument of create() in the elastic macro; change both together.
    float period_ = 0.3f;
};

// The expansion ends with its own semicolon, so the uses below have none. Each use also needs
// definitions of create(), easeTime(), clone() and reverse().
#define ENGINE_DECLARE_RATE_EASE(Name)                           \
    class Name : public EaseRateAction {                         \
    public:                                                      \
        static Name* create(ActionInterval* action, float rate); \
        float easeTime(float t) const override;                  \
        Name* clone() const override;                            \
        ActionEase* reverse() const override;                    \
    };

#define ENGINE_DECLARE_ELASTIC_EASE(Name)                                 \
    class Name : public EaseElastic {                                     \
    public:                                                               \
        static Name* create(ActionInterval* action, float period = 0.3f); \
        float easeTime(float t) const override;                           \
        Name* clone() const override;                                     \
        ActionEase* reverse() const override;                             \
    };

#define ENGINE_DECLARE_EASE(Name)                    \
    class Name : public ActionEase {                 \
    public:                                          \
        static Name* create(ActionInterval* action); \
        float easeTime(float t) const override;      \
        Name* clone() const override;                \
        ActionEase* reverse() const override;        \
    };

ENGINE_DECLARE_RATE_EASE(EaseIn)
ENGINE_DECLARE_RATE_EASE(EaseOut)
ENGINE_DECLARE_RATE_EASE(EaseInOut)

ENGINE_DECLARE_EASE(EaseSineIn)
ENGINE_DECLARE_EASE(EaseSineOut)
ENGINE_DECLARE_EASE(EaseSineInOut)
ENGINE_DECLARE_EASE(EaseQuadraticActionIn)
ENGINE_DECLARE_EASE(EaseQuadraticActionOut)
ENGINE_DECLARE_EASE(EaseQuadraticActionInOut)
ENGINE_DECLARE_EASE(EaseCubicActionIn)
ENGINE_DECLARE_EASE(EaseCubicActionOut)
ENGINE_DECLARE_EASE(EaseCubicActionInOut)
ENGINE_DECLARE_EASE(EaseQuarticActionIn)
ENGINE_DECLARE_EASE(EaseQuarticActionOut)
ENGINE_DECLARE_EASE(EaseQuarticActionInOut)
ENGINE_DECLARE_EASE(EaseQuinticActionIn)
ENGINE_DECLARE_EASE(EaseQuinticActionOut)
ENGINE_DECLARE_EASE(EaseQuinticActionInOut)
ENGINE_DECLARE_EASE(EaseExponentialIn)
ENGINE_DECLARE_EASE(EaseExponentialOut)
ENGINE_DECLARE_EASE(EaseExponentialInOut)
ENGINE_DECLARE_EASE(EaseCircleActionIn)
ENGINE_DECLARE_EASE(EaseCircleActionOut)
ENGINE_DECLARE_EASE(EaseCircleActionInOut)
ENGINE_DECLARE_EASE(EaseBounceIn)
ENGINE_DECLARE_EASE(EaseBounceOut)
ENGINE_DECLARE_EASE(EaseBounceInOut)
ENGINE_DECLARE_EASE(EaseBackIn)
ENGINE_DECLARE_EASE(EaseBackOut)
ENGINE_DECLARE_EASE(EaseBackInOut)

ENGINE_DECLARE_ELASTIC_EASE(EaseElasticIn)
ENGINE_DECLARE_ELASTIC_EASE(EaseElasticOut)
ENGINE_DECLARE_ELASTIC_EASE(EaseElasticInOut)

#undef ENGINE_DECLARE_RATE_EASE
#undef ENGINE_DECLARE_ELASTIC_EASE
#undef ENGINE_DECLARE_EASE

}  // namespace engine
