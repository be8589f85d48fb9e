/*
 * Drives a scroll action that moves a node by a signed distance and folds it back into a vertical
 * band. Each update is recorded as a Report through the action's callback, and the tests read
 * positions, wraps and the last-round flag from that list, which is cleared before a new scroll is
 * measured. Some tests let the engine run the action frame by frame; others call startWithTarget
 * and then update with a fraction of the duration, which gives positions at chosen times.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/actions/actions_ease.h"
#include "engine/actions/actions_interval.h"
#include "engine/testing/engine_test.h"
#include "ui/fx/loop_scroll_in_bound.h"

using namespace engine;
using namespace engine::testing;

namespace {

// The band of a reel: bottom -100, top 500, H = 600.
const Rect kBand(0, -100, 100, 600);
// Has to equal the height of kBand, because the expected values are folded with it.
constexpr float kH = 600.0f;

struct Report {
    float y;
    bool inLastRound;
    bool wrapped;
};

class LoopScrollInBoundTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        node_ = Node::create();
        scene()->addChild(node_);
    }

    // A scroll whose every update is recorded in reports_.
    LoopScrollInBound* scroll(float duration, int distance) {
        LoopScrollInBound* action = LoopScrollInBound::create(duration, distance, kBand);
        // The callback runs after the node has moved, so the recorded y is already folded into the
        // band. The last-round flag comes as a float and is expected to be exactly 0 or 1.
        action->setOnUpdateCB([this](LoopScrollInBound* a, float inLastRound, bool wrapped) {
            EXPECT_TRUE(inLastRound == 0.0f || inLastRound == 1.0f);
            reports_.push_back({a->getTarget()->getPositionY(), inLastRound == 1.0f, wrapped});
        });
        return action;
    }
    // Counts updates that reported a wrap; two wraps within one update would count as one, so a
    // frame has to move less than a band.
    int wraps() const {
        int count = 0;
        for (const Report& report : reports_) {
            count += report.wrapped ? 1 : 0;
        }
        return count;
    }

    Node* node_ = nullptr;
    std::vector<Report> reports_;
};

TEST_F(LoopScrollInBoundTest, AScrollOfWholeBandsEndsWhereItStarted) {
    struct Case {
        int rounds;
        float startY;
        int wraps;
    };
    // -3 rounds from 499 run 1800 px down and cross the bottom after 599, 1199 and 1799 px, the
    // last time one pixel before the end. From -100, on the edge itself, the first wrap comes as
    // soon as the node moves.
    const Case cases[] = {{1, 0.0f, 1}, {2, 250.0f, 2}, {-1, 0.0f, 1}, {-3, 499.0f, 3}, {-2, -100.0f, 2}};
    for (const Case& c : cases) {
        reports_.clear();
        node_->setPosition(Vec2(30, c.startY));
        node_->runAction(scroll(0.5f, static_cast<int>(c.rounds * kH)));
        advanceSeconds(0.55f);
        EXPECT_EQ(node_->getNumberOfRunningActions(), 0u);
        EXPECT_FLOAT_EQ(node_->getPositionY(), c.startY) << c.rounds << " rounds from " << c.startY;
        EXPECT_FLOAT_EQ(node_->getPositionX(), 0.0f);
        EXPECT_EQ(wraps(), c.wraps) << c.rounds << " rounds from " << c.startY;
        for (const Report& report : reports_) {
            EXPECT_GE(report.y, kBand.getMinY());
            EXPECT_LE(report.y, kBand.getMaxY());
        }
    }
}

TEST_F(LoopScrollInBoundTest, NoDistanceStaysPutAndNeverWraps) {
    node_->setPosition(Vec2(40, 123));
    node_->runAction(scroll(0.3f, 0));
    advanceSeconds(0.4f);
    // Some update must have been reported, or a wrap count of 0 would prove nothing.
    ASSERT_FALSE(reports_.empty());
    EXPECT_EQ(wraps(), 0);
    EXPECT_EQ(node_->getPosition(), Vec2(0, 123));
    LoopScrollInBound* still = LoopScrollInBound::create(0.3f, 0, kBand);
    still->setEaseAcceleratorIn(0.0f, 100.0f);  // no division by a zero distance
    EXPECT_FLOAT_EQ(still->getAcceleration(), 0.0f);
}

TEST_F(LoopScrollInBoundTest, PositionsWrapsAndLastRoundsAtChosenTimes) {
    // Each row updates the same action in turn, as the engine would.
    struct Step {
        float t;
        float y;
        // Set when an edge was crossed since the previous step, not since the start: at 0.5 the
        // first case is still folded but does not wrap again.
        bool wrapped;
        // True once less than one band is left: of 900 px, 675 remain at 0.25 and 450 at 0.5.
        bool inLastRound;
    };
    struct Case {
        int distance;
        float startY;
        std::vector<Step> steps;
    };
    const Case cases[] = {
        // Down 900 from 0: s = -900 t, y = fmod(s, 600) folded once into the band.
        {-900,
         0.0f,
         {{0.0f, 0.0f, false, false},
          {0.25f, -225.0f + kH, true, false},
          {0.5f, 150.0f, false, true},
          {0.6f, 60.0f, false, true},
          {1.0f, 300.0f, true, true}}},
        // Up 900 from 0.
        {900,
         0.0f,
         {{0.25f, 225.0f, false, false},
          {0.5f, 450.0f, false, true},
          {0.6f, 540.0f - kH, true, true},
          {1.0f, 300.0f, false, true}}},
        // Down 100 from just above the bottom: one wrap, in its last round throughout.
        {-100,
         -90.0f,
         {{0.05f, -95.0f, false, true}, {0.2f, -110.0f + kH, true, true}, {1.0f, -190.0f + kH, false, true}}},
    };
    for (const Case& c : cases) {
        node_->setPosition(Vec2(5, c.startY));
        reports_.clear();
        LoopScrollInBound* action = scroll(1.0f, c.distance);
        // Started by hand and not run by the node, so update alone decides the time, as a fraction
        // from 0 to 1.
        action->startWithTarget(node_);
        for (const Step& step : c.steps) {
            action->update(step.t);
            ASSERT_FALSE(reports_.empty());
            EXPECT_NEAR(node_->getPositionY(), step.y, 1e-3) << c.distance << " at " << step.t;
            EXPECT_EQ(reports_.back().wrapped, step.wrapped) << c.distance << " at " << step.t;
            EXPECT_EQ(reports_.back().inLastRound, step.inLastRound) << c.distance << " at " << step.t;
        }
    }
}

TEST_F(LoopScrollInBoundTest, AcceleratedScrollsEndExactlyAtTheirDistance) {
    // The reel's full speed: one band in 0.2 s, downwards.
    const float v = -kH / 0.2f;
    struct Case {
        const char* what;
        int distance;
        float startSpeed;
        float endSpeed;
        // Under constant acceleration from rest the distance grows with the square of the time,
        // 0.5 * 0.5 = 0.25; braking to rest mirrors this, 1 - 0.25 = 0.75.
        float halfTimeShare;  // of the distance, travelled at t = 0.5
        int wraps;
    };
    // From 400 the ends are 95, 105, 95 and 705, and only the last lies outside the band and
    // folds, to 105. The direction comes from the distance, so the first and third rows move alike
    // although their speeds differ in sign.
    const Case cases[] = {
        {"speeding up", -305, 0.0f, v, 0.25f, 0},
        {"slowing down", -295, v, 0.0f, 0.75f, 0},
        {"speeds given as magnitudes", -305, 0.0f, -v, 0.25f, 0},
        {"upwards", 305, 0.0f, -v, 0.25f, 1},
    };
    for (const Case& c : cases) {
        // Distance is mean speed times time, so the duration has to be 2 d / (v0 + v1) to fit the
        // speeds: 610 / 3000 is about 0.203 s.
        const float duration =
            2.0f * std::fabs(static_cast<float>(c.distance)) / std::fabs(c.startSpeed + c.endSpeed);
        node_->setPosition(Vec2(0, 400));
        LoopScrollInBound* probe = LoopScrollInBound::create(duration, c.distance, kBand);
        probe->setEaseAcceleratorIn(c.startSpeed, c.endSpeed);
        probe->startWithTarget(node_);
        probe->update(0.5f);
        float halfway = 400.0f + c.halfTimeShare * c.distance;
        if (halfway < kBand.getMinY())
            halfway += kH;
        if (halfway > kBand.getMaxY())
            halfway -= kH;
        EXPECT_NEAR(node_->getPositionY(), halfway, 1e-2) << c.what;

        // Frame by frame: always moving the scroll's way, and exactly at the distance at the end.
        node_->setPosition(Vec2(0, 400));
        reports_.clear();
        LoopScrollInBound* action = scroll(duration, c.distance);
        action->setEaseAcceleratorIn(c.startSpeed, c.endSpeed);
        node_->runAction(action);
        advanceSeconds(duration + 0.05f);
        float end = 400.0f + c.distance;
        if (end < kBand.getMinY())
            end += kH;
        if (end > kBand.getMaxY())
            end -= kH;
        EXPECT_FLOAT_EQ(node_->getPositionY(), end) << c.what;
        EXPECT_EQ(wraps(), c.wraps) << c.what;
        float previous = 400.0f;
        for (const Report& report : reports_) {
            float moved = report.y - previous;
            // A jump of more than half a band is taken for a wrap: from 490 to -100 gives -590,
            // corrected to 10 upwards. This holds while a frame moves less than 300 px, which
            // takes 0.1 s at 3000 px/s.
            if (std::fabs(moved) > kH / 2)
                moved -= std::copysign(kH, moved);  // a wrap
            EXPECT_TRUE(c.distance < 0 ? moved <= 0.0f : moved >= 0.0f) << c.what;
            previous = report.y;
        }
    }
    // Starting at speed v, the first frame moves about v per second.
    node_->setPosition(Vec2(0, 400));
    LoopScrollInBound* braking = LoopScrollInBound::create(2.0f * 295.0f / kH * 0.2f, -295, kBand);
    braking->setEaseAcceleratorIn(v, 0.0f);
    braking->startWithTarget(node_);
    braking->update(0.0f);
    braking->update(kFrame / braking->getDuration());
    // Braking already slows the node within this frame, by half the acceleration times kFrame
    // squared, hence the 3 px of tolerance.
    EXPECT_NEAR(node_->getPositionY() - 400.0f, v * kFrame, 3.0f);
}

TEST_F(LoopScrollInBoundTest, ACloneRunsAtConstantSpeedWithoutTheCallback) {
    LoopScrollInBound* accelerated = scroll(1.0f, -300);
    accelerated->setEaseAcceleratorIn(0.0f, -600.0f);
    LoopScrollInBound* copy = accelerated->clone();
    EXPECT_FLOAT_EQ(copy->getDuration(), 1.0f);
    EXPECT_EQ(copy->getDistance(), -300);
    EXPECT_EQ(copy->getBound(), kBand);
    // Duration, distance and band pass to the clone, acceleration and callback do not. At constant
    // speed half of the 300 px brings it to 250; with the acceleration it would be at 325.
    EXPECT_FLOAT_EQ(copy->getAcceleration(), 0.0f);
    EXPECT_EQ(accelerated->reverse(), nullptr);
    node_->setPosition(Vec2(0, 400));
    copy->startWithTarget(node_);
    copy->update(0.5f);
    EXPECT_FLOAT_EQ(node_->getPositionY(), 250.0f);
    EXPECT_TRUE(reports_.empty());
}

TEST_F(LoopScrollInBoundTest, UnderAnEaseWrapsAreReportedInEachScrollsDirection) {
    using Ease = std::function<ActionInterval*(ActionInterval*)>;
    const std::pair<const char*, Ease> eases[] = {
        {"sine in-out", [](ActionInterval* a) { return EaseSineInOut::create(a); }},
        {"sine out", [](ActionInterval* a) { return EaseSineOut::create(a); }},
        {"quartic out", [](ActionInterval* a) { return EaseQuarticActionOut::create(a); }},
    };
    for (const auto& ease : eases) {
        // From 15 px above the bottom: down 20 crosses the bottom, then up 10 crosses the top.
        node_->setPosition(Vec2(0, -85));
        reports_.clear();
        LoopScrollInBound* down = scroll(0.3f, -20);
        LoopScrollInBound* up = scroll(0.3f, 10);
        // The second scroll goes on from where the first ended, so its start has to be read when
        // it begins, not when it is created: -85 - 20 = -105 folds to 495, then 505 folds to -95.
        node_->runAction(Sequence::create(ease.second(down), ease.second(up)));
        advanceSeconds(0.7f);
        EXPECT_FLOAT_EQ(node_->getPositionY(), -95.0f) << ease.first;
        ASSERT_FALSE(reports_.empty());
        std::vector<std::size_t> wrapsAt;
        for (std::size_t i = 0; i < reports_.size(); ++i) {
            if (reports_[i].wrapped) {
                wrapsAt.push_back(i);
            }
        }
        // Exactly two, so no wrap is reported again at the change from one scroll to the next.
        ASSERT_EQ(wrapsAt.size(), 2u) << ease.first;
        EXPECT_GT(reports_[wrapsAt[0]].y, 400.0f) << ease.first;  // came in at the top going down
        EXPECT_LT(reports_[wrapsAt[1]].y, -90.0f) << ease.first;  // came in at the bottom going up
    }
}

TEST_F(LoopScrollInBoundTest, ABandWithoutHeightDoesNotWrap) {
    node_->setPosition(Vec2(0, 50));
    // fmod by a height of 0 would give NaN, so here the node runs on unfolded: 50 - 80 = -30,
    // below the band. The action is made directly because scroll() uses kBand.
    LoopScrollInBound* action = LoopScrollInBound::create(1.0f, -80, Rect(0, 0, 100, 0));
    bool wrappedEver = false;
    action->setOnUpdateCB([&](LoopScrollInBound*, float, bool wrapped) { wrappedEver |= wrapped; });
    node_->runAction(action);
    advanceSeconds(1.1f);
    EXPECT_FLOAT_EQ(node_->getPositionY(), -30.0f);
    EXPECT_FALSE(wrappedEver);
    EXPECT_FALSE(std::isnan(node_->getPositionY()));
}

}  // namespace
