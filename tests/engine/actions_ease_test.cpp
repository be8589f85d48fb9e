/*
 * Checks the easing curves on their own and then as actions that wrap another action. One shared
 * table pairs each curve function with the ease class that should use it, along with a few values
 * worked out by hand. Plain tests compare the curves with those values and with their mirror
 * images. The fixture tests put a recording action inside each ease to see which time it passes
 * on, first by calling update directly and then through real frames on a scene node.
 */
#include "engine/actions/actions_ease.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/actions/actions_interval.h"
#include "engine/actions/tween.h"
#include "engine/testing/engine_test.h"

using namespace engine;

namespace {

// Only the tests that create nodes and actions need the engine running; the pure curve tests do
// without it.
class EaseTest : public engine::testing::EngineTest {};

using Curve = std::function<float(float)>;
using MakeEase = std::function<ActionEase*(ActionInterval*)>;

// Ties one curve function to a factory for its ease class, so both are tested from the same entry.
struct CurveCase {
    const char* name;
    Curve curve;
    // Builds a fresh ease around the given action on each call, since an ease holds its own inner
    // action and cannot be shared between tests.
    MakeEase make;
    std::vector<std::pair<float, float>> points;  // (t, value worked out by hand)
    // Turns on the symmetry check, which holds only for curves that ease at both ends.
    bool inOut;
};

// Returns the ease as its base class so that factories for different classes fit in one table.
template <class E>
MakeEase plain() {
    return [](ActionInterval* a) -> ActionEase* { return E::create(a); };
}

// The parameter is captured by value because the factory lives on in the table long after this
// call has returned.
template <class E>
MakeEase with(float parameter) {
    return [parameter](ActionInterval* a) -> ActionEase* { return E::create(a, parameter); };
}

// Built once on first use and returned by reference. The curves with an extra parameter are
// wrapped in lambdas, since a default argument is lost when a function is stored in a
// std::function. An example of the hand values: elasticOut at 0.5 has the decay 2^-5 = 0.03125 and
// a sine term of 0.5, so it gives 1 + 0.015625.
const std::vector<CurveCase>& curveCases() {
    using namespace engine::tween;
    // clang-format off
    static const std::vector<CurveCase> cases = {
        {"easeIn 0.5", [](float t) { return easeIn(t, 0.5f); }, with<EaseIn>(0.5f),
         {{0.25f, 0.5f}, {0.81f, 0.9f}}, false},
        {"easeOut 2", [](float t) { return easeOut(t, 2.0f); }, with<EaseOut>(2.0f),
         {{0.25f, 0.5f}, {0.64f, 0.8f}}, false},
        {"easeInOut 2", [](float t) { return easeInOut(t, 2.0f); }, with<EaseInOut>(2.0f),
         {{0.25f, 0.125f}, {0.75f, 0.875f}}, true},
        {"sineIn", sineEaseIn, plain<EaseSineIn>(), {{0.5f, 0.29289322f}, {2.0f / 3.0f, 0.5f}}, false},
        {"sineOut", sineEaseOut, plain<EaseSineOut>(), {{1.0f / 3.0f, 0.5f}, {0.5f, 0.70710678f}}, false},
        {"sineInOut", sineEaseInOut, plain<EaseSineInOut>(), {{0.5f, 0.5f}, {0.25f, 0.14644661f}}, true},
        {"quadIn", quadraticIn, plain<EaseQuadraticActionIn>(), {{0.3f, 0.09f}}, false},
        {"quadOut", quadraticOut, plain<EaseQuadraticActionOut>(), {{0.5f, 0.75f}}, false},
        {"quadInOut", quadraticInOut, plain<EaseQuadraticActionInOut>(),
         {{0.25f, 0.125f}, {0.75f, 0.875f}}, true},
        {"cubicIn", cubicIn, plain<EaseCubicActionIn>(), {{0.5f, 0.125f}}, false},
        {"cubicOut", cubicOut, plain<EaseCubicActionOut>(), {{0.5f, 0.875f}}, false},
        {"cubicInOut", cubicInOut, plain<EaseCubicActionInOut>(),
         {{0.25f, 0.0625f}, {0.75f, 0.9375f}}, true},
        {"quartIn", quarticIn, plain<EaseQuarticActionIn>(), {{0.5f, 0.0625f}}, false},
        {"quartOut", quarticOut, plain<EaseQuarticActionOut>(), {{0.5f, 0.9375f}}, false},
        {"quartInOut", quarticInOut, plain<EaseQuarticActionInOut>(),
         {{0.25f, 0.03125f}, {0.75f, 0.96875f}}, true},
        {"quintIn", quinticIn, plain<EaseQuinticActionIn>(), {{0.5f, 0.03125f}}, false},
        {"quintOut", quinticOut, plain<EaseQuinticActionOut>(), {{0.5f, 0.96875f}}, false},
        {"quintInOut", quinticInOut, plain<EaseQuinticActionInOut>(),
         {{0.25f, 0.015625f}, {0.75f, 0.984375f}}, true},
        {"expoIn", expoEaseIn, plain<EaseExponentialIn>(), {{0.5f, 0.03125f}, {0.9f, 0.5f}}, false},
        {"expoOut", expoEaseOut, plain<EaseExponentialOut>(), {{0.5f, 0.96875f}, {0.1f, 0.5f}}, false},
        {"expoInOut", expoEaseInOut, plain<EaseExponentialInOut>(), {{0.25f, 0.015625f}, {0.75f, 0.984375f}},
         true},
        {"circIn", circEaseIn, plain<EaseCircleActionIn>(), {{0.6f, 0.2f}}, false},
        {"circOut", circEaseOut, plain<EaseCircleActionOut>(), {{0.4f, 0.8f}}, false},
        {"circInOut", circEaseInOut, plain<EaseCircleActionInOut>(), {{0.3f, 0.1f}, {0.7f, 0.9f}}, true},
        // At these points the sine term is exactly +-1 or +-0.5.
        {"elasticIn", [](float t) { return elasticEaseIn(t); }, with<EaseElasticIn>(0.3f),
         {{0.5f, -0.015625f}}, false},
        {"elasticOut", [](float t) { return elasticEaseOut(t); }, with<EaseElasticOut>(0.3f),
         {{0.5f, 1.015625f}}, false},
        {"elasticOut 0.9", [](float t) { return elasticEaseOut(t, 0.9f); }, with<EaseElasticOut>(0.9f),
         {{0.45f, 1.0441942f}, {0.675f, 1.0f}, {0.9f, 1.0f - 1.0f / 512.0f}}, false},
        {"elasticInOut", [](float t) { return elasticEaseInOut(t); }, with<EaseElasticInOut>(0.3f),
         {{0.75f, 1.0078125f}, {0.25f, -0.0078125f}}, true},
        // One point on each of the four arcs.
        {"bounceOut", bounceEaseOut, plain<EaseBounceOut>(),
         {{0.2f, 0.3025f}, {0.5f, 0.765625f}, {0.8f, 0.94f}, {0.95f, 0.98453125f}}, false},
        {"bounceIn", bounceEaseIn, plain<EaseBounceIn>(), {{0.5f, 0.234375f}, {0.8f, 0.6975f}}, false},
        {"bounceInOut", bounceEaseInOut, plain<EaseBounceInOut>(), {{0.25f, 0.1171875f}, {0.75f, 0.8828125f}},
         true},
        {"backIn", backEaseIn, plain<EaseBackIn>(), {{0.5f, -0.0876975f}}, false},
        {"backOut", backEaseOut, plain<EaseBackOut>(), {{0.5f, 1.0876975f}}, false},
        {"backInOut", backEaseInOut, plain<EaseBackInOut>(),
         {{0.25f, -0.0996818f}, {0.75f, 1.0996818f}}, true},
    };
    // clang-format on
    return cases;
}

TEST(TweenTest, CurvesMatchHandWorkedValuesAndHitTheirEndsExactly) {
    for (const CurveCase& c : curveCases()) {
        // The ends are compared exactly, because an action must start and finish on its true
        // values. The bare exponential 2^(10(t - 1)) would give 1/1024 at t = 0, so the curve has
        // to treat its end apart.
        EXPECT_EQ(c.curve(0.0f), 0.0f) << c.name;
        EXPECT_EQ(c.curve(1.0f), 1.0f) << c.name;
        for (const auto& [t, expected] : c.points) {
            EXPECT_NEAR(c.curve(t), expected, 2e-6f) << c.name << " at " << t;
        }
        // In-out curves are point-symmetric about (0.5, 0.5).
        if (c.inOut) {
            // For quadInOut, 0.25 gives 0.125 and 0.75 gives 0.875, which add up to 1.
            for (float t : {0.1f, 0.2f, 0.35f, 0.45f}) {
                EXPECT_NEAR(c.curve(1.0f - t), 1.0f - c.curve(t), 2e-6f) << c.name << " at " << t;
            }
        }
    }
}

TEST(TweenTest, OutCurvesMirrorTheirInCurves) {
    using namespace engine::tween;
    const std::vector<std::tuple<const char*, Curve, Curve>> pairs = {
        {"sine", sineEaseIn, sineEaseOut},
        {"quad", quadraticIn, quadraticOut},
        {"cubic", cubicIn, cubicOut},
        {"quart", quarticIn, quarticOut},
        {"quint", quinticIn, quinticOut},
        {"expo", expoEaseIn, expoEaseOut},
        {"circ", circEaseIn, circEaseOut},
        {"bounce", bounceEaseIn, bounceEaseOut},
        {"back", backEaseIn, backEaseOut},
        {"elastic", [](float t) { return elasticEaseIn(t, 0.4f); },
         [](float t) { return elasticEaseOut(t, 0.4f); }},
    };
    for (const auto& [name, in, out] : pairs) {
        // Ten points from 0.05 to 0.95; the ends themselves are covered by the exact checks above.
        for (float t = 0.05f; t < 1.0f; t += 0.1f) {
            EXPECT_NEAR(out(t), 1.0f - in(1.0f - t), 2e-6f) << name << " at " << t;
        }
    }
}

// Records the t each update receives; the game's own actions are built like this.
class Probe : public ActionInterval {
public:
    // The new object's reference is handed to the autorelease pool, so an action that wraps the
    // probe has to keep it alive. The log is borrowed and must outlive the probe and its clones.
    static Probe* create(float duration, std::vector<float>* log) {
        Probe* p = new Probe();
        p->initWithDuration(duration);
        p->log_ = log;
        p->autorelease();
        return p;
    }
    void update(float t) override { log_->push_back(t); }
    Probe* clone() const override { return create(duration_, log_); }
    // Plays nothing backwards; it returns another probe on the same log, enough for a test to
    // recognise that the inner action was reversed.
    Probe* reverse() const override { return create(duration_, log_); }

private:
    std::vector<float>* log_ = nullptr;
};

// Drives the ease by hand through startWithTarget, update and stop, without a scheduler, so each
// time passed in is known exactly.
TEST_F(EaseTest, EveryEaseFeedsItsCurveToTheWrappedActionAndReversesToTheMirroredCurve) {
    for (const CurveCase& c : curveCases()) {
        std::vector<float> log;
        ActionEase* ease = c.make(Probe::create(1.0f, &log));
        ASSERT_NE(ease, nullptr) << c.name;
        Node* node = Node::create();
        ease->startWithTarget(node);
        for (float t : {0.0f, 0.3f, 0.5f, 0.9f, 1.0f}) {
            ease->update(t);
            ASSERT_FALSE(log.empty());
            // Exact equality is right here because the ease and the expectation should run the
            // same function with the same input. A near miss would mean a different curve or
            // parameter.
            EXPECT_EQ(log.back(), c.curve(t)) << c.name << " at " << t;
        }
        ease->stop();

        // The reverse of ease(action) plays action->reverse() with the mirrored curve. Rate eases
        // swap in for out with the same rate, which is their family's own mirror only for rate 1.
        ActionEase* reversed = ease->reverse();
        ASSERT_NE(reversed, nullptr) << c.name;
        EXPECT_NE(dynamic_cast<Probe*>(reversed->getInnerAction()), nullptr);
        // The name decides the check: rfind at position 0 tests for a prefix, and only the three
        // rate cases start with "ease". Naming another case that way would silently drop its
        // mirror check.
        if (std::string(c.name).rfind("ease", 0) != 0) {
            for (float s : {0.2f, 0.5f, 0.7f}) {
                // Reversing a motion means running the curve from its end: at s the reversed
                // action should be as far from the finish as the original is from the start at 1 -
                // s.
                EXPECT_NEAR(reversed->easeTime(s), 1.0f - ease->easeTime(1.0f - s), 2e-6f) << c.name;
            }
        }
        // The copy must keep the curve and its parameter but own a separate inner action, or
        // running both would disturb one shared state.
        ActionEase* copy = ease->clone();
        EXPECT_EQ(copy->easeTime(0.3f), ease->easeTime(0.3f)) << c.name;
        EXPECT_NE(copy->getInnerAction(), ease->getInnerAction()) << c.name << ": clones are deep";
    }
}

TEST_F(EaseTest, CustomActionUnderAnEaseSeesTheEasedTimeEveryFrame) {
    std::vector<float> log;
    Node* node = Node::create();
    scene()->addChild(node);
    node->runAction(EaseSineInOut::create(Probe::create(0.5f, &log)));
    // The action ends after 31 of these 40 frames. The remaining nine show that a finished action
    // gets no further updates.
    engine::testing::stepFrames(40);

    ASSERT_EQ(log.size(), 31u);  // t = 0, then 30 frames of 1/60 s
    for (std::size_t k = 0; k < log.size(); ++k) {
        // Entry k was logged after k frames of 1/60 s, so its linear time is k / 30; entry 15 is
        // 0.5. The min keeps rounding from pushing the last one above 1.
        const float linear = std::min(1.0f, static_cast<float>(k) * engine::testing::kFrame / 0.5f);
        EXPECT_NEAR(log[k], tween::sineEaseInOut(linear), 1e-5f) << "frame " << k + 1;
    }
    EXPECT_EQ(log.front(), 0.0f);
    EXPECT_EQ(log.back(), 1.0f);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

// The back curve exceeds 1 on its way, and the wrapped move must extrapolate instead of stopping
// at its target. At t = 0.5 the curve gives 1.0876975, so a move of 100 stands at 108.76975.
TEST_F(EaseTest, OvershootingEaseCarriesABuiltInMovePastItsEnd) {
    Node* node = Node::create();
    scene()->addChild(node);
    node->runAction(EaseBackOut::create(MoveTo::create(1.0f, Vec2(100, 0))));
    // The first frame only starts the action at t = 0, so half a second takes 30 frames more. The
    // next 30 bring t to 1, where the position must be exactly the target.
    engine::testing::stepFrames(31);  // t = 0.5
    EXPECT_NEAR(node->getPositionX(), 108.76975f, 1e-3f);
    engine::testing::stepFrames(30);
    EXPECT_EQ(node->getPositionX(), 100.0f);
}

}  // namespace
