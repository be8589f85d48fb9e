/*
 * Bends the progress of an interval action: a curve maps the linear fraction to an eased one, and
 * the wrapped action is updated with the result. The wrapper keeps the time itself and uses the
 * inner action just for its start, stop and update, so the inner action's own clock does not
 * advance. The tween functions are stateless, and the macros near the end bind each one to an
 * action class together with the class that reverses it. Elastic and back curves leave 0..1 on the
 * way, so inner actions must accept such values.
 */
#include "engine/actions/actions_ease.h"

#include <cmath>

#include "engine/actions/tween.h"

namespace engine {

// ---- tween curves ----

namespace tween {

namespace {

constexpr float kPi = 3.14159265358979323846f;
constexpr float kHalfPi = kPi / 2.0f;
// Sets how far the back curves overshoot, here about 10% of the range.
constexpr float kBack = 1.70158f;
// The in-out curve halves its output, so it needs a larger constant to keep the dip near 10%.
constexpr float kBackInOut = kBack * 1.525f;

// Curves whose float formula is off by an ulp or so at the ends are pinned there.
bool atEnd(float t) { return t == 0.0f || t == 1.0f; }

// Plain multiplication gives exact results at 0 and 1, so the polynomial curves need no pinning at
// the ends.
float power(float t, int n) {
    float r = 1.0f;
    for (int i = 0; i < n; ++i) {
        r *= t;
    }
    return r;
}

float polyIn(float t, int n) { return power(t, n); }

// The in-curve turned by half a turn: for n = 2 and t = 0.25 it gives 1 - 0.75 * 0.75 = 0.4375.
float polyOut(float t, int n) {
    const float u = 1.0f - t;
    return 1.0f - power(u, n);
}

// The factor 2^(n-1) makes the halves meet at 0.5: for n = 3, 4 * 0.125 equals 1 - 1/2.
float polyInOut(float t, int n) {
    if (t < 0.5f) {
        return power(2.0f, n - 1) * power(t, n);
    }
    return 1.0f - power(2.0f - 2.0f * t, n) / 2.0f;
}

// Four parabolas in a row, split at about 0.364, 0.727 and 0.909. As k is d squared, the first
// reaches exactly 1 at 1/d; the others dip to 0.75, 0.9375 and 0.984375 and return to 1. At t =
// 0.5 the second arc gives 0.765625.
float bounceTime(float t) {
    constexpr float k = 7.5625f;
    constexpr float d = 2.75f;
    if (t < 1.0f / d) {
        return k * t * t;
    }
    if (t < 2.0f / d) {
        t -= 1.5f / d;
        return k * t * t + 0.75f;
    }
    if (t < 2.5f / d) {
        t -= 2.25f / d;
        return k * t * t + 0.9375f;
    }
    t -= 2.625f / d;
    return k * t * t + 0.984375f;
}

}  // namespace

float linear(float t) { return t; }

float easeIn(float t, float rate) {
    if (atEnd(t)) {
        return t;
    }
    return std::pow(t, rate);
}

float easeOut(float t, float rate) {
    if (atEnd(t)) {
        return t;
    }
    return std::pow(t, 1.0f / rate);
}

// Each half is a scaled power curve: at rate 2, t = 0.25 gives 0.125 and t = 0.75 gives 0.875.
float easeInOut(float t, float rate) {
    if (atEnd(t)) {
        return t;
    }
    const float u = 2.0f * t;
    if (u < 1.0f) {
        return 0.5f * std::pow(u, rate);
    }
    return 1.0f - 0.5f * std::pow(2.0f - u, rate);
}

float sineEaseIn(float t) { return atEnd(t) ? t : 1.0f - std::cos(t * kHalfPi); }

float sineEaseOut(float t) { return atEnd(t) ? t : std::sin(t * kHalfPi); }

float sineEaseInOut(float t) { return atEnd(t) ? t : -0.5f * (std::cos(kPi * t) - 1.0f); }

float quadraticIn(float t) { return polyIn(t, 2); }
float quadraticOut(float t) { return polyOut(t, 2); }
float quadraticInOut(float t) { return polyInOut(t, 2); }

float cubicIn(float t) { return polyIn(t, 3); }
float cubicOut(float t) { return polyOut(t, 3); }
float cubicInOut(float t) { return polyInOut(t, 3); }

float quarticIn(float t) { return polyIn(t, 4); }
float quarticOut(float t) { return polyOut(t, 4); }
float quarticInOut(float t) { return polyInOut(t, 4); }

float quinticIn(float t) { return polyIn(t, 5); }
float quinticOut(float t) { return polyOut(t, 5); }
float quinticInOut(float t) { return polyInOut(t, 5); }

// The formula alone would give 2^-10 at t = 0, not 0, so the pinned end removes a small offset at
// the start.
float expoEaseIn(float t) { return atEnd(t) ? t : std::exp2(10.0f * (t - 1.0f)); }

float expoEaseOut(float t) { return atEnd(t) ? t : 1.0f - std::exp2(-10.0f * t); }

float expoEaseInOut(float t) {
    if (atEnd(t)) {
        return t;
    }
    if (t < 0.5f) {
        return 0.5f * std::exp2(20.0f * t - 10.0f);
    }
    return 1.0f - 0.5f * std::exp2(-20.0f * t + 10.0f);
}

// The square roots are clamped so that inputs pushed past 0..1 by an outer ease give no NaN.
float circEaseIn(float t) { return 1.0f - std::sqrt(std::fmax(0.0f, 1.0f - t * t)); }

float circEaseOut(float t) {
    const float u = t - 1.0f;
    return std::sqrt(std::fmax(0.0f, 1.0f - u * u));
}

// The second half shifts u to -1..0 and uses the out arc: t = 0.75 gives u = -0.5 and about 0.933.
float circEaseInOut(float t) {
    float u = 2.0f * t;
    if (u < 1.0f) {
        return 0.5f * (1.0f - std::sqrt(std::fmax(0.0f, 1.0f - u * u)));
    }
    u -= 2.0f;
    return 0.5f * (std::sqrt(std::fmax(0.0f, 1.0f - u * u)) + 1.0f);
}

// A sine wave that grows by powers of two. The quarter-period shift puts a peak at t = 1, where
// the formula comes to 1. A period of zero or less would break the division, so the curve falls
// back to linear.
float elasticEaseIn(float t, float period) {
    if (atEnd(t) || period <= 0.0f) {
        return t;
    }
    const float s = period / 4.0f;
    const float u = t - 1.0f;
    return -std::exp2(10.0f * u) * std::sin((u - s) * 2.0f * kPi / period);
}

// The wave fades instead of growing: at t = 0 the shifted sine is -1, which cancels the added 1.
float elasticEaseOut(float t, float period) {
    if (atEnd(t) || period <= 0.0f) {
        return t;
    }
    const float s = period / 4.0f;
    return std::exp2(-10.0f * t) * std::sin((t - s) * 2.0f * kPi / period) + 1.0f;
}

// At the midpoint u is 0 and the wave is -1, so the second branch gives -0.5 + 1 = 0.5, where the
// first branch also arrives.
float elasticEaseInOut(float t, float period) {
    if (atEnd(t) || period <= 0.0f) {
        return t;
    }
    const float s = period / 4.0f;
    const float u = 2.0f * t - 1.0f;
    const float wave = std::sin((u - s) * 2.0f * kPi / period);
    if (u < 0.0f) {
        return -0.5f * std::exp2(10.0f * u) * wave;
    }
    return 0.5f * std::exp2(-10.0f * u) * wave + 1.0f;
}

float bounceEaseOut(float t) { return atEnd(t) ? t : bounceTime(t); }

float bounceEaseIn(float t) { return atEnd(t) ? t : 1.0f - bounceTime(1.0f - t); }

// Plays the bounce backwards in the first half and forwards in the second: t = 0.25 gives 0.5 * (1
// - 0.765625), about 0.117.
float bounceEaseInOut(float t) {
    if (atEnd(t)) {
        return t;
    }
    if (t < 0.5f) {
        return 0.5f * (1.0f - bounceTime(1.0f - 2.0f * t));
    }
    return 0.5f * bounceTime(2.0f * t - 1.0f) + 0.5f;
}

// Starts by moving backwards: t = 0.5 gives about -0.088.
float backEaseIn(float t) { return atEnd(t) ? t : t * t * ((kBack + 1.0f) * t - kBack); }

// The mirror image, passing the goal before settling: t = 0.5 gives about 1.088.
float backEaseOut(float t) {
    if (atEnd(t)) {
        return t;
    }
    const float u = t - 1.0f;
    return u * u * ((kBack + 1.0f) * u + kBack) + 1.0f;
}

float backEaseInOut(float t) {
    if (atEnd(t)) {
        return t;
    }
    float u = 2.0f * t;
    if (u < 1.0f) {
        return 0.5f * (u * u * ((kBackInOut + 1.0f) * u - kBackInOut));
    }
    // Shifts u to -1..0 for the out half; at u = -1 the result is 0.5, joining the first half.
    u -= 2.0f;
    return 0.5f * (u * u * ((kBackInOut + 1.0f) * u + kBackInOut) + 2.0f);
}

}  // namespace tween

// ---- ActionEase ----

bool ActionEase::init(ActionInterval* action) {
    if (!action) {
        return false;
    }
    // Retained before the old one is released, so passing the same action again does not destroy
    // it.
    action->retain();
    if (inner_) {
        inner_->release();
    }
    inner_ = action;
    // The duration is copied here; changing the inner action's duration later does not alter the
    // ease.
    return initWithDuration(action->getDuration());
}

ActionEase::~ActionEase() {
    if (inner_) {
        inner_->release();
    }
}

void ActionEase::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // Lets the inner action capture its target and start values, which its update() may depend on.
    inner_->startWithTarget(target);
}

void ActionEase::stop() {
    inner_->stop();
    ActionInterval::stop();
}

// Called from the inherited step(), which supplies the clamped linear fraction; easeTime() comes
// from the concrete class.
void ActionEase::update(float t) { inner_->update(easeTime(t)); }

bool EaseRateAction::init(ActionInterval* action, float rate) {
    rate_ = rate;
    return ActionEase::init(action);
}

bool EaseElastic::init(ActionInterval* action, float period) {
    period_ = period;
    return ActionEase::init(action);
}

// Reversing an eased action plays the reversed action with the mirrored curve: in <-> out,
// in-out stays in-out.
#define ENGINE_DEFINE_EASE(Name, Reverse, curve)                                    \
    Name* Name::create(ActionInterval* action) { return createWith<Name>(action); } \
    float Name::easeTime(float t) const { return curve(t); }                        \
    Name* Name::clone() const { return Name::create(inner_->clone()); }             \
    ActionEase* Name::reverse() const {                                             \
        ActionInterval* reversed = inner_->reverse();                               \
        return reversed ? Reverse::create(reversed) : nullptr;                      \
    }

// The param argument names the member holding the rate or period. It is read when the curve is
// evaluated and passed on by clone() and reverse(), so copies keep the setting. A null inner
// reverse makes the whole reverse null.
#define ENGINE_DEFINE_PARAM_EASE(Name, Reverse, curve, param)                                           \
    Name* Name::create(ActionInterval* action, float value) { return createWith<Name>(action, value); } \
    float Name::easeTime(float t) const { return curve(t, param); }                                     \
    Name* Name::clone() const { return Name::create(inner_->clone(), param); }                          \
    ActionEase* Name::reverse() const {                                                                 \
        ActionInterval* reversed = inner_->reverse();                                                   \
        return reversed ? Reverse::create(reversed, param) : nullptr;                                   \
    }

// The second column must name the mirrored class, and an in-out row names itself. A wrong entry
// would still compile but reverse with the wrong curve. EaseIn at rate 2 reverses to EaseOut at
// rate 2.
ENGINE_DEFINE_PARAM_EASE(EaseIn, EaseOut, tween::easeIn, rate_)
ENGINE_DEFINE_PARAM_EASE(EaseOut, EaseIn, tween::easeOut, rate_)
ENGINE_DEFINE_PARAM_EASE(EaseInOut, EaseInOut, tween::easeInOut, rate_)

ENGINE_DEFINE_EASE(EaseSineIn, EaseSineOut, tween::sineEaseIn)
ENGINE_DEFINE_EASE(EaseSineOut, EaseSineIn, tween::sineEaseOut)
ENGINE_DEFINE_EASE(EaseSineInOut, EaseSineInOut, tween::sineEaseInOut)
ENGINE_DEFINE_EASE(EaseQuadraticActionIn, EaseQuadraticActionOut, tween::quadraticIn)
ENGINE_DEFINE_EASE(EaseQuadraticActionOut, EaseQuadraticActionIn, tween::quadraticOut)
ENGINE_DEFINE_EASE(EaseQuadraticActionInOut, EaseQuadraticActionInOut, tween::quadraticInOut)
ENGINE_DEFINE_EASE(EaseCubicActionIn, EaseCubicActionOut, tween::cubicIn)
ENGINE_DEFINE_EASE(EaseCubicActionOut, EaseCubicActionIn, tween::cubicOut)
ENGINE_DEFINE_EASE(EaseCubicActionInOut, EaseCubicActionInOut, tween::cubicInOut)
ENGINE_DEFINE_EASE(EaseQuarticActionIn, EaseQuarticActionOut, tween::quarticIn)
ENGINE_DEFINE_EASE(EaseQuarticActionOut, EaseQuarticActionIn, tween::quarticOut)
ENGINE_DEFINE_EASE(EaseQuarticActionInOut, EaseQuarticActionInOut, tween::quarticInOut)
ENGINE_DEFINE_EASE(EaseQuinticActionIn, EaseQuinticActionOut, tween::quinticIn)
ENGINE_DEFINE_EASE(EaseQuinticActionOut, EaseQuinticActionIn, tween::quinticOut)
ENGINE_DEFINE_EASE(EaseQuinticActionInOut, EaseQuinticActionInOut, tween::quinticInOut)
ENGINE_DEFINE_EASE(EaseExponentialIn, EaseExponentialOut, tween::expoEaseIn)
ENGINE_DEFINE_EASE(EaseExponentialOut, EaseExponentialIn, tween::expoEaseOut)
ENGINE_DEFINE_EASE(EaseExponentialInOut, EaseExponentialInOut, tween::expoEaseInOut)
ENGINE_DEFINE_EASE(EaseCircleActionIn, EaseCircleActionOut, tween::circEaseIn)
ENGINE_DEFINE_EASE(EaseCircleActionOut, EaseCircleActionIn, tween::circEaseOut)
ENGINE_DEFINE_EASE(EaseCircleActionInOut, EaseCircleActionInOut, tween::circEaseInOut)
ENGINE_DEFINE_EASE(EaseBounceIn, EaseBounceOut, tween::bounceEaseIn)
ENGINE_DEFINE_EASE(EaseBounceOut, EaseBounceIn, tween::bounceEaseOut)
ENGINE_DEFINE_EASE(EaseBounceInOut, EaseBounceInOut, tween::bounceEaseInOut)
ENGINE_DEFINE_EASE(EaseBackIn, EaseBackOut, tween::backEaseIn)
ENGINE_DEFINE_EASE(EaseBackOut, EaseBackIn, tween::backEaseOut)
ENGINE_DEFINE_EASE(EaseBackInOut, EaseBackInOut, tween::backEaseInOut)

ENGINE_DEFINE_PARAM_EASE(EaseElasticIn, EaseElasticOut, tween::elasticEaseIn, period_)
ENGINE_DEFINE_PARAM_EASE(EaseElasticOut, EaseElasticIn, tween::elasticEaseOut, period_)
ENGINE_DEFINE_PARAM_EASE(EaseElasticInOut, EaseElasticInOut, tween::elasticEaseInOut, period_)

#undef ENGINE_DEFINE_EASE
#undef ENGINE_DEFINE_PARAM_EASE

}  // namespace engine
