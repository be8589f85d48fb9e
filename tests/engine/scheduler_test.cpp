/*
 * Drives the engine's scheduler through simulated frames and checks when callbacks run, in what
 * order and with what elapsed time. The tests register lambdas that write to local variables,
 * advance time with stepFrames, then compare the recorded values. Timers are looked up by a key
 * together with a target, so the same key can be reused with a new target. Because the lambdas
 * capture locals by reference, timers have to be gone before those locals are.
 */
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "engine/scene/node.h"
#include "engine/scene/scheduler.h"
#include "engine/testing/engine_test.h"

using namespace engine;
using engine::testing::kFrame;
using engine::testing::stepFrames;

namespace {

// A plain reference-counted object: timers work on any target, not only nodes.
class Target : public Ref {
public:
    ~Target() override { Director::getInstance()->getScheduler()->unscheduleAllForTarget(this); }
};

class SchedulerTest : public engine::testing::EngineTest {
protected:
    Scheduler* scheduler() { return Director::getInstance()->getScheduler(); }
};

struct TimerCase {
    const char* name;
    float interval;
    // Counts firings after the first one: interval 1 s with repeat 2 fires three times, at frames
    // 60, 120 and 180.
    unsigned int repeat;
    // Replaces the wait before the first firing rather than adding to it: delay 2 s with interval
    // 2 s fires at frame 120, not 240.
    float delay;
    int frames;
    std::vector<int> expectedFrames;  // frame numbers (1-based) at which it fires
};

TEST_F(SchedulerTest, IntervalRepeatAndDelayFireOnTheExpectedFrames) {
    const std::vector<TimerCase> cases = {
        {"every frame", 0.0f, Scheduler::REPEAT_FOREVER, 0.0f, 3, {1, 2, 3}},
        {"every 0.5 s", 0.5f, Scheduler::REPEAT_FOREVER, 0.0f, 95, {30, 60, 90}},
        {"once after 0.1 s", 0.0f, 0, 0.1f, 30, {6}},
        {"delay 2 s, interval 2 s, one repeat", 2.0f, 1, 2.0f, 300, {120, 240}},
        {"interval 1 s, repeat 2", 1.0f, 2, 0.0f, 400, {60, 120, 180}},
        {"delay shorter than a frame", 0.0f, 0, 0.001f, 5, {1}},
    };
    for (const TimerCase& c : cases) {
        Target* target = new Target();
        std::vector<int> fired;
        int frame = 0;
        // The lambda reads frame by reference, so it records the loop counter's value at the
        // moment of firing.
        scheduler()->schedule([&](float) { fired.push_back(frame); }, target, c.interval, c.repeat, c.delay,
                              false, "t");
        for (frame = 1; frame <= c.frames; ++frame) {
            stepFrames(1);
        }
        EXPECT_EQ(fired, c.expectedFrames) << c.name;
        if (c.repeat != Scheduler::REPEAT_FOREVER) {
            EXPECT_FALSE(scheduler()->isScheduled("t", target)) << c.name << ": removes itself when done";
        }
        // For the endless cases this ends the timer, through the destructor, before fired and
        // frame go out of scope.
        target->release();
    }
}

TEST_F(SchedulerTest, CallbackGetsTheTimeSinceItsLastFiring) {
    Target* target = new Target();
    std::vector<float> passed;
    scheduler()->schedule([&](float dt) { passed.push_back(dt); }, target, 0.5f, false, "tick");
    // Firings fall at frames 30 and 60 and the next is due at 90, so 61 frames hold exactly two.
    stepFrames(61);
    ASSERT_EQ(passed.size(), 2u);
    EXPECT_NEAR(passed[0], 0.5f, 1e-4);
    EXPECT_NEAR(passed[1], 0.5f, 1e-4);
    target->release();
}

TEST_F(SchedulerTest, PauseResumeUnscheduleAndUpdatesByPriority) {
    Target a;
    a.retain();  // stack object: never released to zero
    Target b;
    b.retain();
    std::vector<std::string> order;
    // Registered first but with the higher number, so b must still run after a: lower priorities
    // go first.
    scheduler()->scheduleUpdate([&](float) { order.push_back("b"); }, &b, 5, false);
    scheduler()->scheduleUpdate([&](float) { order.push_back("a"); }, &a, -5, false);
    int ticks = 0;
    scheduler()->schedule([&](float) { ++ticks; }, &a, 0.0f, false, "count");
    stepFrames(1);
    EXPECT_EQ(order, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(ticks, 1);

    scheduler()->pauseTarget(&a);
    stepFrames(3);
    EXPECT_EQ(ticks, 1);
    EXPECT_TRUE(scheduler()->isTargetPaused(&a));
    scheduler()->resumeTarget(&a);
    stepFrames(1);
    EXPECT_EQ(ticks, 2);

    scheduler()->unschedule("count", &a);
    EXPECT_FALSE(scheduler()->isScheduled("count", &a));
    stepFrames(1);
    EXPECT_EQ(ticks, 2);
    // The update callbacks write to order, which is destroyed before a and b, so they are removed
    // while it still exists.
    scheduler()->unscheduleAllForTarget(&a);
    scheduler()->unscheduleAllForTarget(&b);
}

TEST_F(SchedulerTest, TimersScheduledOrRemovedInsideACallbackTakeEffectSafely) {
    Target* target = new Target();
    std::vector<std::string> calls;
    scheduler()->schedule(
        [&](float) {
            calls.push_back("first");
            // The callback removes itself while running and then still uses its captures, so the
            // scheduler must keep the callable alive until it returns.
            scheduler()->unschedule("first", target);
            scheduler()->unschedule("second", target);
            scheduler()->schedule([&](float) { calls.push_back("third"); }, target, 0.0f, false, "third");
        },
        target, 0.0f, false, "first");
    // Due in the same frame as "first", but removed before its turn, so it never runs.
    scheduler()->schedule([&](float) { calls.push_back("second"); }, target, 0.0f, false, "second");
    stepFrames(1);
    EXPECT_EQ(calls, (std::vector<std::string>{"first"}));
    stepFrames(1);
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "third"}));
    target->release();
}

TEST_F(SchedulerTest, FunctionsPostedFromWorkerThreadsRunOnTheNextFrame) {
    std::vector<int> ran;
    std::thread worker([&] {
        scheduler()->performFunctionInMainThread([&] { ran.push_back(1); });
    });
    // Joining first means the worker has finished posting, so the empty check shows that posting
    // only queues the function.
    worker.join();
    EXPECT_TRUE(ran.empty());
    stepFrames(1);
    EXPECT_EQ(ran, std::vector<int>{1});
}

TEST_F(SchedulerTest, MemberSelectorsAreTheirOwnKeys) {
    struct Ticker : Node {
        int a = 0;
        int b = 0;
        void tickA(float) { ++a; }
        void tickB(float) { ++b; }
    };
    auto* ticker = new Ticker();
    ticker->autorelease();
    scene()->addChild(ticker);
    ticker->schedule(&Ticker::tickA, 0.0f);
    ticker->schedule(&Ticker::tickB, 0.0f);
    stepFrames(2);
    // Both counters stand at 2 here; the next two frames raise only b, to 4.
    ticker->unschedule(&Ticker::tickA);
    EXPECT_FALSE(ticker->isScheduled(&Ticker::tickA));
    EXPECT_TRUE(ticker->isScheduled(&Ticker::tickB));
    stepFrames(2);
    EXPECT_EQ(ticker->a, 2);
    EXPECT_EQ(ticker->b, 4);
}

}  // namespace
