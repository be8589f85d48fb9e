/*
 * Steps frames by hand and checks what actions leave on a node, in a log or in a counter. A test
 * puts nodes in the running scene, starts actions on them and advances the director, with
 * stepFrames for 1/60 s frames or mainLoop for a frame of a chosen length. An action's first step
 * is at time zero whatever the length of that frame, so after k short frames its clock stands at
 * (k - 1) / 60 and a one-second action ends at frame 61. Callbacks write to locals by reference,
 * so those locals must outlive the frames stepped.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "engine/actions/action_manager.h"
#include "engine/actions/actions_ease.h"
#include "engine/actions/actions_instant.h"
#include "engine/actions/actions_interval.h"
#include "engine/testing/engine_test.h"

using namespace engine;
using engine::testing::kFrame;
using engine::testing::stepFrames;

namespace {

class ActionsTest : public engine::testing::EngineTest {
protected:
    // The node has to hang in the running scene, since the manager pauses the actions of a target
    // outside it and nothing would move.
    Node* addNode() {
        Node* node = Node::create();
        scene()->addChild(node);
        return node;
    }
    ActionManager* manager() { return Director::getInstance()->getActionManager(); }
};

// The entry is copied into the callback but the log is held by reference, so the log must live as
// long as the action can run.
CallFunc* logs(std::vector<std::string>& log, const std::string& entry) {
    return CallFunc::create([&log, entry] { log.push_back(entry); });
}

// Appends "<name> <t>" on every update: the game's own interval actions look like this.
class Probe : public ActionInterval {
public:
    static Probe* create(float duration, std::vector<std::string>* log, const std::string& name) {
        Probe* p = new Probe();
        p->initWithDuration(duration);
        p->log_ = log;
        p->name_ = name;
        p->autorelease();
        return p;
    }
    // Four characters cut the number off instead of rounding it: 1/60 prints as 0.016667 and is
    // logged as 0.01, while a finished action logs 1.00.
    void update(float t) override { log_->push_back(name_ + " " + std::to_string(t).substr(0, 4)); }
    Probe* clone() const override { return create(duration_, log_, name_); }
    Probe* reverse() const override { return clone(); }

private:
    std::vector<std::string>* log_ = nullptr;
    std::string name_;
};

struct TimingCase {
    const char* name;
    // A factory, because actions are autoreleased: one built together with the table could be gone
    // by the time its case is reached.
    std::function<Action*()> make;
    std::function<float(Node*)> read;
    std::vector<std::pair<int, float>> samples;  // (frame, value after that frame), 1/60 s frames
    int doneAtFrame;
};

float posX(Node* n) { return n->getPositionX(); }
float posY(Node* n) { return n->getPositionY(); }
float scaleX(Node* n) { return n->getScaleX(); }
float scaleY(Node* n) { return n->getScaleY(); }
float rotation(Node* n) { return n->getRotation(); }
float opacity(Node* n) { return n->getOpacity(); }
float red(Node* n) { return n->getColor().r; }
float green(Node* n) { return n->getColor().g; }
float visible(Node* n) { return n->isVisible() ? 1.0f : 0.0f; }

// Frame k (1-based) updates at t = (k - 1) / 60 / duration; the node starts at (0, 0), scale 1,
// rotation 0, opacity 255, white. The last sample of each case is the end value, compared exactly.
TEST_F(ActionsTest, IntervalActionsFollowTheFrameClockFromTZeroToExactlyTheEnd) {
    // clang-format off
    const std::vector<TimingCase> cases = {
        {"MoveTo 1 s", [] { return MoveTo::create(1.0f, Vec2(60, 30)); }, posX,
         {{1, 0}, {2, 1}, {31, 30}, {61, 60}}, 61},
        {"MoveTo 1 s, y", [] { return MoveTo::create(1.0f, Vec2(60, 30)); }, posY,
         {{31, 15}, {61, 30}}, 61},
        {"MoveBy 0.5 s", [] { return MoveBy::create(0.5f, Vec2(-20, 10)); }, posX,
         {{1, 0}, {16, -10}, {31, -20}}, 31},
        {"ScaleTo 0.25 s", [] { return ScaleTo::create(0.25f, 3.0f); }, scaleX,
         {{1, 1}, {7, 1.8f}, {16, 3}}, 16},
        {"ScaleTo x/y", [] { return ScaleTo::create(0.25f, 3.0f, 0.5f); }, scaleY,
         {{7, 0.8f}, {16, 0.5f}}, 16},
        {"ScaleBy", [] { return ScaleBy::create(0.5f, 4.0f); }, scaleX,
         {{16, 2.5f}, {31, 4}}, 31},
        {"RotateBy 1.5 s", [] { return RotateBy::create(1.5f, 90.0f); }, rotation,
         {{1, 0}, {46, 45}, {91, 90}}, 91},
        {"RotateTo the short way", [] { return RotateTo::create(1.0f, 270.0f); }, rotation,
         {{31, -45}, {61, -90}}, 61},
        {"FadeTo 0.2 s", [] { return FadeTo::create(0.2f, 55); }, opacity,
         {{1, 255}, {4, 205}, {7, 155}, {13, 55}}, 13},
        {"FadeOut rounds to nearest", [] { return FadeOut::create(1.0f); }, opacity,
         {{2, 251}, {21, 170}, {61, 0}}, 61},
        {"TintTo 0.1 s, red", [] { return TintTo::create(0.1f, 0, 128, 255); }, red,
         {{3, 170}, {7, 0}}, 7},
        {"TintTo 0.1 s, green", [] { return TintTo::create(0.1f, 0, 128, 255); }, green,
         {{3, 213}, {7, 128}}, 7},
        {"TintBy clamps", [] { return TintBy::create(0.1f, -300, 0, 0); }, red,
         {{3, 155}, {7, 0}}, 7},
        {"JumpBy hops", [] { return JumpBy::create(1.0f, Vec2(60, 0), 20.0f, 2); }, posY,
         {{16, 20}, {31, 0}, {46, 20}, {61, 0}}, 61},
        {"Blink", [] { return Blink::create(1.0f, 2); }, visible,
         {{7, 0}, {25, 1}, {37, 0}, {61, 1}}, 61},
        {"shorter than a frame", [] { return MoveTo::create(0.001f, Vec2(100, 0)); }, posX,
         {{1, 0}, {2, 100}}, 2},
        {"zero duration", [] { return MoveTo::create(0.0f, Vec2(100, 0)); }, posX,
         {{1, 100}}, 1},
        {"DelayTime", [] { return DelayTime::create(0.5f); }, posX,
         {{31, 0}}, 31},
    };
    // clang-format on
    for (const TimingCase& c : cases) {
        // A new node per case gives the start values the samples count on. Frame 7 of the 0.25 s
        // ScaleTo is t = 6 / 60 / 0.25 = 0.4, so the scale is 1 + 0.4 * 2 = 1.8; frame 2 of
        // FadeOut is 255 * 59 / 60 = 250.75, read as 251.
        Node* node = addNode();
        node->runAction(c.make());
        int frame = 0;
        for (std::size_t i = 0; i < c.samples.size(); ++i) {
            const auto [at, expected] = c.samples[i];
            // The frame count runs on from one sample to the next, so a sample out of order would
            // be read later than the frame it names.
            while (frame < at) {
                // Asked before each step; together with the zero count after the loop this pins
                // the end to one frame. MoveTo of 1 s still runs before frame 61 and is gone after
                // it.
                EXPECT_EQ(node->getNumberOfRunningActions(), 1u)
                    << c.name << " still running before " << frame + 1;
                stepFrames(1);
                ++frame;
            }
            // Values on the way carry the rounding of many added frame times and get a tolerance,
            // but an action has to finish on its target itself.
            if (i + 1 == c.samples.size()) {
                EXPECT_EQ(c.read(node), expected) << c.name << " ends exactly at frame " << at;
            } else {
                EXPECT_NEAR(c.read(node), expected, 1e-3f) << c.name << " at frame " << at;
            }
        }
        EXPECT_EQ(frame, c.doneAtFrame) << c.name;
        EXPECT_EQ(node->getNumberOfRunningActions(), 0u) << c.name << " done at frame " << c.doneAtFrame;
        node->removeFromParent();
    }
}

TEST_F(ActionsTest, MovesByStackAndKeepPositionsSetFromOutside) {
    Node* node = addNode();
    node->runAction(MoveBy::create(1.0f, Vec2(60, 0)));
    node->runAction(MoveBy::create(0.5f, Vec2(0, 30)));
    node->runAction(JumpBy::create(1.0f, Vec2(60, 0), 10.0f, 1));
    stepFrames(31);  // t = 0.5 for the 1 s moves
    EXPECT_NEAR(node->getPositionX(), 60.0f, 1e-3f);
    EXPECT_NEAR(node->getPositionY(), 40.0f, 1e-3f);  // 30 plus the hop's top

    // The node stands at x = 60 and the two moves still owe 30 each, so the shift leads to 1120. A
    // move that wrote its start plus its distance, instead of adding its change since the last
    // step, would throw the 1000 away.
    node->setPosition(node->getPosition() + Vec2(1000, 0));
    stepFrames(30);
    EXPECT_NEAR(node->getPositionX(), 1120.0f, 1e-3f);
    EXPECT_NEAR(node->getPositionY(), 30.0f, 1e-3f);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionsTest, OneBigStepThroughASequenceRunsEveryStepOnceAndInOrder) {
    Node* node = addNode();
    std::vector<std::string> log;
    // Reads the position in the middle of the sequence. The cast drops the fraction, so 10 appears
    // only if the move before it was taken fully to its end.
    CallFunc* recordX = CallFunc::create(
        [&] { log.push_back("x=" + std::to_string(static_cast<int>(node->getPositionX()))); });
    node->runAction(Sequence::create(
        logs(log, "a"), DelayTime::create(0.1f), logs(log, "b"), DelayTime::create(0.0f), logs(log, "c"),
        MoveBy::create(0.1f, Vec2(10, 0)), recordX, Show::create(), Hide::create(),
        Probe::create(0.0f, &log, "zero"), DelayTime::create(0.5f), logs(log, "end")));

    stepFrames(1);  // t = 0: only what sits at the very start
    EXPECT_EQ(log, std::vector<std::string>({"a"}));
    // 0.25 s is past the first delay (0.1) and the move (0.2) and 0.05 s into the last delay, so
    // "end" has to wait. The zero-length probe gets a single update, at t = 1.
    Director::getInstance()->mainLoop(0.25f);
    EXPECT_EQ(log, std::vector<std::string>({"a", "b", "c", "x=10", "zero 1.00"}));
    EXPECT_FALSE(node->isVisible());
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
    Director::getInstance()->mainLoop(5.0f);
    EXPECT_EQ(log, std::vector<std::string>({"a", "b", "c", "x=10", "zero 1.00", "end"}));
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(node->getPositionX(), 10.0f);
}

TEST_F(ActionsTest, SequenceEdgeCases) {
    Node* node = addNode();
    // One action.
    node->runAction(Sequence::create(MoveTo::create(0.5f, Vec2(50, 0))));
    stepFrames(16);
    EXPECT_NEAR(node->getPositionX(), 25.0f, 1e-3f);
    stepFrames(15);
    EXPECT_EQ(node->getPositionX(), 50.0f);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);

    // Only instants: all fire on the first step; a trailing null ends the list.
    std::vector<std::string> log;
    node->runAction(Sequence::create(logs(log, "1"), logs(log, "2"), nullptr));
    stepFrames(1);
    EXPECT_EQ(log, std::vector<std::string>({"1", "2"}));
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);

    // Built at run time; delays shorter than a frame pass their leftover time on.
    std::vector<FiniteTimeAction*> steps;
    int fired = 0;
    for (int i = 0; i < 10; ++i) {
        steps.push_back(DelayTime::create(0.007f));
        steps.push_back(CallFunc::create([&] { ++fired; }));
    }
    node->runAction(Sequence::create(steps));
    std::vector<int> perFrame;
    for (int i = 0; i < 6; ++i) {
        stepFrames(1);
        perFrame.push_back(fired);
    }
    // Frame k is (k - 1) * 16.67 ms in, and the calls due are that divided by 7 ms: 33.3 / 7 gives
    // 4 on frame 3 and 50 / 7 gives 7 on frame 4. The ten delays last 70 ms together, so the count
    // stops at 10 on frame 6. Dropping the leftover at each delay would allow no more than one
    // call a frame.
    EXPECT_EQ(perFrame, std::vector<int>({0, 2, 4, 7, 9, 10}));
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);

    // A null before the last argument makes create return null instead of a shortened sequence, so
    // the caller learns of a step that could not be built.
    EXPECT_EQ(Sequence::create(logs(log, "x"), nullptr, logs(log, "y")), nullptr) << "a hole is an error";
    Sequence* empty = Sequence::create(std::vector<FiniteTimeAction*>{});
    ASSERT_NE(empty, nullptr);
    node->runAction(empty);
    stepFrames(1);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionsTest, ReversedSequencePlaysBackwards) {
    Node* node = addNode();
    node->setPosition(100, 100);
    std::vector<std::string> log;
    // reverse() builds a second sequence and leaves this one usable. Reversed, the steps are the
    // move by (0, -20), the log entry and the move by (-10, 0).
    Sequence* there = Sequence::create(MoveBy::create(0.5f, Vec2(10, 0)), logs(log, "turn"),
                                       MoveBy::create(0.5f, Vec2(0, 20)));
    node->runAction(Sequence::create(there, there->reverse()));
    stepFrames(61);  // end of the first half
    EXPECT_TRUE(node->getPosition().fuzzyEquals(Vec2(110, 120), 1e-3f));
    stepFrames(60);
    EXPECT_TRUE(node->getPosition().fuzzyEquals(Vec2(100, 100), 1e-3f));
    EXPECT_EQ(log, std::vector<std::string>({"turn", "turn"}));
    // An absolute move does not know where it will start, so its reverse is null; one such step
    // makes the whole sequence irreversible.
    EXPECT_EQ(MoveTo::create(1.0f, Vec2())->reverse(), nullptr);
    EXPECT_EQ(Sequence::create(DelayTime::create(1.0f), MoveTo::create(1.0f, Vec2()))->reverse(), nullptr);
}

TEST_F(ActionsTest, SpawnRunsChildrenTogetherEachOnItsOwnClock) {
    Node* node = addNode();
    int calls = 0;
    // The spawn lasts as long as its longest child, here 1 s, while the fade keeps its own 0.5 s
    // and the call is over at the first step.
    node->runAction(Spawn::create(MoveBy::create(1.0f, Vec2(60, 0)), FadeTo::create(0.5f, 55),
                                  CallFunc::create([&] { ++calls; })));
    stepFrames(1);
    EXPECT_EQ(calls, 1);
    stepFrames(15);  // 0.25 s
    EXPECT_NEAR(node->getPositionX(), 15.0f, 1e-3f);
    EXPECT_EQ(node->getOpacity(), 155);
    stepFrames(15);  // 0.5 s: the fade is over
    EXPECT_EQ(node->getOpacity(), 55);
    EXPECT_NEAR(node->getPositionX(), 30.0f, 1e-3f);
    // A further update of the finished fade, at t = 1, would put 55 back over this value.
    node->setOpacity(77);
    stepFrames(30);
    EXPECT_EQ(node->getOpacity(), 77) << "a finished child is not updated again";
    EXPECT_EQ(node->getPositionX(), 60.0f);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionsTest, RepeatRunsItsActionNTimes) {
    Node* node = addNode();
    int rounds = 0;
    node->runAction(Repeat::create(
        Sequence::create(MoveBy::create(0.1f, Vec2(10, 0)), CallFunc::create([&] { ++rounds; })), 3));
    stepFrames(10);  // 0.15 s: half way through the second round
    EXPECT_EQ(rounds, 1);
    EXPECT_NEAR(node->getPositionX(), 15.0f, 1e-3f);
    // Far more time than the rounds still need. The surplus must neither add a fourth round nor
    // push the node past 30.
    Director::getInstance()->mainLoop(10.0f);
    EXPECT_EQ(rounds, 3);
    EXPECT_EQ(node->getPositionX(), 30.0f);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);

    // An instant repeated fires once per round, all on the first step.
    int fired = 0;
    node->runAction(Repeat::create(CallFunc::create([&] { ++fired; }), 4));
    stepFrames(1);
    EXPECT_EQ(fired, 4);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);

    // Nine blinks of fade-out / fade-in; one long frame still finishes every round.
    int blinks = 0;
    node->runAction(Repeat::create(
        Sequence::create(FadeOut::create(0.1f), FadeIn::create(0.1f), CallFunc::create([&] { ++blinks; })),
        9));
    stepFrames(5);
    EXPECT_EQ(node->getOpacity(), 85);
    Director::getInstance()->mainLoop(5.0f);
    EXPECT_EQ(blinks, 9);
    EXPECT_EQ(node->getOpacity(), 255);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionsTest, RepeatForeverCarriesTheTimePastEachRoundIntoTheNext) {
    Node* node = addNode();
    Node* mover = addNode();
    std::vector<int> firedAt;
    // The callback holds this by reference and the loop below counts with it, so the callback
    // records the frame in progress.
    int frame = 0;
    node->runAction(RepeatForever::create(
        Sequence::create(DelayTime::create(0.5f), CallFunc::create([&] { firedAt.push_back(frame); }))));
    mover->runAction(RepeatForever::create(MoveBy::create(1.0f, Vec2(100, 0))));
    for (frame = 1; frame <= 9; ++frame) {
        Director::getInstance()->mainLoop(0.35f);
    }
    // Frame k is (k - 1) * 0.35 s in: rounds end at 0.5, 1.0, 1.5, 2.0 and 2.5 s.
    EXPECT_EQ(firedAt, std::vector<int>({3, 4, 6, 7, 9}));
    // Nine frames are 8 * 0.35 = 2.8 s, hence 2.8 rounds of 100. Starting a round from zero would
    // lose the 0.05 s left over at frame 4 and end short of 280.
    EXPECT_NEAR(mover->getPositionX(), 280.0f, 1e-3f);
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);

    // An instant forever runs once a frame.
    int calls = 0;
    node->stopAllActions();
    // The round has no length, so elapsed time cannot end the looping; one pass per step is what
    // keeps a single frame from running for good.
    node->runAction(RepeatForever::create(Sequence::create(CallFunc::create([&] { ++calls; }))));
    stepFrames(3);
    EXPECT_EQ(calls, 3);
}

TEST_F(ActionsTest, SpeedScalesTheFrameTime) {
    Node* node = addNode();
    Speed* speed = Speed::create(MoveBy::create(1.0f, Vec2(60, 0)), 2.0f);
    node->runAction(speed);
    stepFrames(16);
    EXPECT_NEAR(node->getPositionX(), 30.0f, 1e-3f);
    speed->setSpeed(0.5f);
    stepFrames(30);
    EXPECT_NEAR(node->getPositionX(), 45.0f, 1e-3f);
    // One frame is now worth 100 / 60 = 1.67 s with 0.25 s of the move left; it must stop at 60
    // and not run past.
    speed->setSpeed(100.0f);
    stepFrames(1);
    EXPECT_EQ(node->getPositionX(), 60.0f);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionsTest, TaggedActionsCanBeFoundTimedAndStopped) {
    Node* node = addNode();
    Action* delay = DelayTime::create(2.0f);
    delay->setTag(9);
    node->runAction(delay);
    for (int i = 0; i < 3; ++i) {
        Action* move = MoveBy::create(1.0f, Vec2(10, 0));
        move->setTag(i == 0 ? 4 : 5);
        node->runAction(move);
    }
    stepFrames(31);

    // Lookup gives a plain Action, so it is cast to reach duration and elapsed time. After 31
    // frames 30 / 60 = 0.5 s of the 2 s are gone.
    auto* running = dynamic_cast<ActionInterval*>(node->getActionByTag(9));
    ASSERT_NE(running, nullptr);
    EXPECT_EQ(running, delay);
    EXPECT_NEAR(running->getDuration() - running->getElapsed(), 1.5f, 1e-4f) << "time left";
    EXPECT_EQ(node->getNumberOfRunningActionsByTag(5), 2u);
    EXPECT_EQ(node->getActionByTag(3), nullptr);

    node->stopActionByTag(5);
    EXPECT_EQ(node->getNumberOfRunningActionsByTag(5), 1u);
    node->stopAllActionsByTag(5);
    node->stopAction(delay);
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
    EXPECT_NE(node->getActionByTag(4), nullptr);
    EXPECT_EQ(node->getActionByTag(9), nullptr);
    node->stopActionByTag(Action::INVALID_TAG);
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u) << "untagged means no tag, not tag -1";
}

TEST_F(ActionsTest, ActionsRunInTheOrderTheyWereAdded) {
    Node* first = addNode();
    Node* second = addNode();
    std::vector<std::string> log;
    // Targets are visited in the order in which each got its first action, and a target's own
    // actions in the order added. So "t", added last, runs right after "s" and ahead of "a" and
    // "b". The order of the nodes in the scene plays no part.
    second->runAction(Probe::create(1.0f, &log, "s"));
    first->runAction(Probe::create(1.0f, &log, "a"));
    first->runAction(Probe::create(1.0f, &log, "b"));
    second->runAction(Probe::create(1.0f, &log, "t"));
    stepFrames(2);
    EXPECT_EQ(log, std::vector<std::string>(
                       {"s 0.00", "t 0.00", "a 0.00", "b 0.00", "s 0.01", "t 0.01", "a 0.01", "b 0.01"}));

    // Added during the pass: stepped from the next frame, after those already there.
    log.clear();
    first->stopAllActions();
    second->stopAllActions();
    // The callback adds to the list being walked. The new action waits for the next frame and gets
    // its step at t = 0 there, while "old" is already at 1 / 60.
    first->runAction(
        Sequence::create(CallFunc::create([&] { first->runAction(Probe::create(1.0f, &log, "new")); }),
                         Probe::create(1.0f, &log, "old")));
    stepFrames(1);
    EXPECT_EQ(log, std::vector<std::string>({"old 0.00"}));
    stepFrames(1);
    EXPECT_EQ(log, std::vector<std::string>({"old 0.00", "old 0.01", "new 0.00"}));
}

TEST_F(ActionsTest, ActionsMayStopActionsWhileTheyRun) {
    Node* node = addNode();
    Node* other = addNode();
    std::vector<std::string> log;
    // stopAllActions() ends the very sequence that is calling it. The step after it must not run,
    // nor the sibling later in the same pass, yet the sequence has to stay alive until its own
    // update returns.
    node->runAction(Sequence::create(logs(log, "before"), CallFunc::create([&] { node->stopAllActions(); }),
                                     logs(log, "after")));
    node->runAction(Probe::create(1.0f, &log, "sibling"));
    other->runAction(
        Sequence::create(CallFunc::create([&] { node->runAction(Probe::create(1.0f, &log, "late")); }),
                         Probe::create(1.0f, &log, "other")));
    stepFrames(1);
    EXPECT_EQ(log, std::vector<std::string>({"before", "other 0.00"}));
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);  // "late"
    stepFrames(1);
    EXPECT_EQ(log.back(), "late 0.00");

    // Stopping itself, or the action after it, from inside its update.
    log.clear();
    node->stopAllActions();
    other->stopAllActions();
    Action* victim = Probe::create(1.0f, &log, "victim");
    node->runAction(CallFunc::create([&] { node->stopAction(victim); }));
    node->runAction(victim);
    // Declared ahead of the sequence because the callback captures the variable by reference;
    // runAction fills it in before a frame can run the callback.
    Action* self = nullptr;
    self =
        node->runAction(Sequence::create(CallFunc::create([&] { node->stopAction(self); }), logs(log, "no")));
    stepFrames(2);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionsTest, RemoveSelfEndsTheNodeAndItsActionsSafely) {
    const long before = Ref::liveObjectCount();
    Node* node = addNode();
    Node* child = Node::create();
    node->addChild(child);
    std::vector<std::string> log;
    child->runAction(RepeatForever::create(Probe::create(0.1f, &log, "child")));
    node->runAction(Sequence::create(DelayTime::create(0.1f), RemoveSelf::create(), logs(log, "never")));
    node->runAction(Probe::create(1.0f, &log, "after"));
    // Frame 2 is 1 / 60 s in, short of the 0.1 s delay. The long frame then carries the sequence
    // over RemoveSelf, which takes away its own target.
    stepFrames(2);
    Director::getInstance()->mainLoop(0.2f);
    EXPECT_EQ(scene()->getChildrenCount(), 0u);
    EXPECT_EQ(manager()->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(std::count(log.begin(), log.end(), "never"), 0);
    stepFrames(1);  // lets the autorelease pool go
    EXPECT_EQ(Ref::liveObjectCount(), before) << "the node, its child and every action are freed";
}

TEST_F(ActionsTest, TargetsAreKeptAliveWhileTheyHaveActionsAndPausedWhileOffStage) {
    const long before = Ref::liveObjectCount();
    Node* node = Node::create();
    node->retain();
    node->runAction(MoveBy::create(1.0f, Vec2(60, 0)));
    EXPECT_TRUE(manager()->isTargetPaused(node)) << "not in the running scene";
    node->release();
    // These frames empty the autorelease pool, so only the action still holds the node, and
    // reading the position below relies on that.
    stepFrames(5);
    EXPECT_GT(Ref::liveObjectCount(), before) << "held by its action";
    EXPECT_EQ(node->getPositionX(), 0.0f);

    node->stopAllActions();
    stepFrames(1);
    EXPECT_EQ(Ref::liveObjectCount(), before);
}

TEST_F(ActionsTest, TargetedActionAndBlinkRestoreOnStop) {
    Node* node = addNode();
    Node* other = Node::create();
    scene()->addChild(other);
    node->runAction(Sequence::create(DelayTime::create(0.1f),
                                     TargetedAction::create(other, MoveTo::create(0.1f, Vec2(5, 5)))));
    Director::getInstance()->mainLoop(kFrame);
    Director::getInstance()->mainLoop(1.0f);
    EXPECT_EQ(other->getPosition(), Vec2(5, 5));
    EXPECT_EQ(node->getPosition(), Vec2());

    node->runAction(Blink::create(1.0f, 3));
    // Three blinks make slots of 1 / 3 s that begin hidden. Frame 5 is 4 / 60 s in, so the stop
    // below catches the node hidden.
    stepFrames(5);
    EXPECT_FALSE(node->isVisible());
    node->stopAllActions();
    EXPECT_TRUE(node->isVisible()) << "stopped early, it puts the visibility back";
}

TEST_F(ActionsTest, ClonesAreFreshAndIndependent) {
    Node* a = addNode();
    Node* b = addNode();
    Sequence* seq = Sequence::create(MoveBy::create(0.5f, Vec2(10, 0)), ScaleTo::create(0.5f, 2.0f));
    seq->setTag(3);
    a->runAction(seq);
    // At frame 31 the original is at 0.5 s, with its move done and its scaling still to come. The
    // clone must copy the definition and not this progress, or b would miss the move.
    stepFrames(31);
    Sequence* copy = seq->clone();
    EXPECT_EQ(copy->getTag(), Action::INVALID_TAG);
    b->runAction(copy);
    stepFrames(61);
    EXPECT_EQ(a->getPositionX(), 10.0f);
    EXPECT_EQ(b->getPositionX(), 10.0f);
    EXPECT_EQ(b->getScale(), 2.0f);
}

}  // namespace
