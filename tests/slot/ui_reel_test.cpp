#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <set>

#include "engine/base/log.h"
#include "engine/renderer/gl_program.h"
#include "engine/renderer/gl_program_state.h"
#include "engine/scene/sprite.h"
#include "slot/ui_reel.h"
#include "tests/slot/slot_test_support.h"
#include "ui/fx/loop_scroll_in_bound.h"

using namespace slot_test;

namespace {

struct Geometry {
    const char* name;
    engine::Size view;
    int rows;
    engine::Size cell;
};
const Geometry kChili{"Chili", {170.0f, 510.0f}, 3, {170.0f, 170.0f}};
const Geometry kPirate{"Pirate", {165.0f, 520.0f}, 3, {165.0f, 165.0f}};
const Geometry kOneRow{"one row", {140.0f, 140.0f}, 1, {140.0f, 140.0f}};

class UIReelTest : public SlotTest {
protected:
    UIReel* makeReel(const Geometry& g, int id) {
        UIReel* reel = UIReel::createWithReelView(g.view, g.rows, reelSpecs(), g.cell);
        EXPECT_NE(reel, nullptr);
        reel->reelId = id;
        reel->setOwner(&owner);
        scene()->addChild(reel);
        return reel;
    }
    // Steps until every reel rests (or a minute has passed).
    void runUntilStopped(const std::vector<UIReel*>& reels) {
        for (int i = 0; i < 3600; ++i) {
            bool any = false;
            for (UIReel* reel : reels) {
                any = any || reel->isScrolling();
            }
            if (!any) {
                return;
            }
            step();
        }
        ADD_FAILURE() << "reels never stopped";
    }
    static std::string shown(UIReel* reel, int node) { return reel->symbolNodes[node]->currentSpec.name; }
    // Where resetSymbolPosition puts node k.
    static float restY(const Geometry& g, int k) {
        const int gap = static_cast<int>((g.view.height - g.rows * g.cell.height) / (g.rows + 1));
        return k * (gap + g.cell.height) - g.cell.height;
    }
    // Rested, aligned, unblurred and showing the column [top .. bottom].
    static void expectRestingOn(UIReel* reel, const Geometry& g, const std::vector<int>& column) {
        EXPECT_FALSE(reel->motionBlur);
        EXPECT_EQ(reel->spinState, UIReel::Idle);
        const std::vector<SymbolSpec> specs = reelSpecs();
        for (int k = 0; k < static_cast<int>(reel->symbolNodes.size()); ++k) {
            UISymbolBase* node = reel->symbolNodes[k];
            EXPECT_NEAR(node->getPositionX(), 0.0f, 0.001f) << "node " << k;
            EXPECT_NEAR(node->getPositionY(), restY(g, k), 0.001f) << "node " << k;
            auto* picture = static_cast<engine::Sprite*>(node->getSymbolMaterial());
            ASSERT_NE(picture->getGLProgramState(), nullptr);
            EXPECT_EQ(picture->getGLProgramState()->getProgramName(),
                      engine::GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR_NO_MVP);
            EXPECT_EQ(picture->getTextureRect(), engine::SpriteFrameCache::getInstance()
                                                     ->getSpriteFrameByName(node->currentSpec.name)
                                                     ->getRect())
                << "node " << k << " still shows a blurred picture";
            EXPECT_EQ(node->getLocalZOrder(), node->currentSpec.isOversized() ? k + 10 : k);
        }
        for (int row = 1; row <= g.rows; ++row) {
            EXPECT_EQ(shown(reel, reel->nodeIndexOfRow(row)), specs[column[row - 1]].name) << "row " << row;
        }
    }

    RecordingOwner owner{frameCounter()};
};

TEST_F(UIReelTest, StopsAlignedOnItsColumnFromEveryStopMoment) {
    // When the machine asks (frames after a spin in frame 0): during the begin part (which ends
    // in frame 20), after one round (33), three rounds (59), after anticipation rounds, and all at
    // once with the sudden stop.
    struct Moment {
        const char* what;
        int expectAt;  // -1: none
        int stopAt;
        bool sudden;
    };
    const Moment moments[] = {
        {"during begin", -1, 5, false},     {"after one round", -1, 35, false},
        {"after three rounds", -1, 62, false}, {"after anticipation", 25, 90, false},
        {"sudden", -1, 12, true},
    };
    const std::vector<int> column{kS1, kBig, kS0};
    for (const Geometry& g : {kChili, kPirate}) {
        for (const Moment& m : moments) {
            for (int id : {1, 5}) {
                SCOPED_TRACE(std::string(g.name) + " " + m.what + " reel " + std::to_string(id));
                UIReel* reel = makeReel(g, id);
                reel->spin(0.4f, -1, spinStyle_Infinite_4);
                reel->setSpinResult(column);
                const int start = frame();
                while (frame() - start < m.stopAt) {
                    step();
                    if (frame() - start == m.expectAt) {
                        reel->beginInfiniteExpect();
                    }
                }
                // Blurred once the acceleration is over (frame 14).
                EXPECT_EQ(reel->motionBlur, m.stopAt >= 14);
                m.sudden ? reel->stopInfiniteSuddenly() : reel->stopInfinite();
                runUntilStopped({reel});
                expectRestingOn(reel, g, column);
                reel->removeFromParent();
            }
        }
    }
}

TEST_F(UIReelTest, OtherStylesEndAlignedOnTheResult) {
    struct Case {
        const char* what;
        Geometry g;
        float duration;
        int rounds;
        EReelSpinStyle style;
        int stopAt;  // -1: stops by itself
    };
    const Case cases[] = {
        {"style 2", kOneRow, 0.15f, -1, spinStyle_Infinite_1, 40},
        {"style 1", kChili, 1.0f, -5, spinStyle_Normal_5, -1},
        {"style 3", kChili, 0.15f, -1, spinStyle_Infinite_2, 30},
        {"style 4", kChili, 0.15f, -1, spinStyle_Infinite_3, 30},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        UIReel* reel = makeReel(c.g, 1);
        // Random fill gives only s2, results never: a wrap that shows s2 during the end is a fault.
        reel->excludedSpecs = {kS0, kS1, kBig, kJackpot};
        const std::vector<int> column = c.g.rows == 1 ? std::vector<int>{kS0} : std::vector<int>{kS1, kBig, kS0};
        reel->setSpinResult(column);
        owner.calls.clear();
        reel->spin(c.duration, c.rounds, c.style);
        std::map<int, std::set<std::string>> seenInEnd;
        for (int i = 0; reel->isScrolling() && i < 3600; ++i) {
            if (i == c.stopAt) {
                reel->stopInfinite();
            }
            step();
            if (reel->spinState == UIReel::Idle) {
                for (int k = 1; k <= c.g.rows; ++k) {
                    seenInEnd[k].insert(shown(reel, k));
                }
            }
        }
        expectRestingOn(reel, c.g, column);
        if (c.style == spinStyle_Normal_5) {
            // Five wraps per node, each giving the result: s2 can only be left from before.
            for (int k = 1; k <= c.g.rows; ++k) {
                seenInEnd[k].erase("s2.png");
                EXPECT_EQ(seenInEnd[k].size(), 1u) << "node " << k;
            }
        }
        const bool reports = c.style == spinStyle_Normal_5 || c.style == spinStyle_Infinite_1;
        std::vector<CallRecord> expected;
        if (reports) {
            expected.push_back({frame(), "stop", 1});
        }
        EXPECT_EQ(owner.calls, expected);
        reel->removeFromParent();
    }
}

TEST_F(UIReelTest, CallbackTimelineOfReelsOneAndFive) {
    // Chili: begin 0.3035 s, rounds 0.2 s, each part first stepped on the frame after the one that
    // built it. Begin ends in frame 20, rounds end in 33 and 46; stopped after frame 40, the end
    // starts in 47: stop sound 6 frames later; reel 1 pending stop at 0.3 s (65) and rest at 0.6 s
    // (83); reel 5 at 0.3668 s (70) and 0.6668 s (88).
    UIReel* one = makeReel(kChili, 1);
    UIReel* five = makeReel(kChili, 5);
    one->spin(0.4f, -1, spinStyle_Infinite_4);
    five->spin(0.4f, -1, spinStyle_Infinite_4);
    const float startY = one->symbolNodes[0]->getPositionY();
    std::set<int> atBoundary;
    std::map<UIReel*, int> firstIdle;
    while (frame() < 120) {
        step();
        if (std::fabs(one->symbolNodes[0]->getPositionY() - (startY - 10.0f)) < 0.001f) {
            atBoundary.insert(frame());
        }
        if (frame() == 40) {
            one->setSpinResult({kS0, kS1, kS2});
            five->setSpinResult({kS0, kS1, kS2});
            one->stopInfinite();
            five->stopInfinite();
        }
        for (UIReel* reel : {one, five}) {
            if (!reel->isScrolling() && !firstIdle.count(reel)) {
                firstIdle[reel] = frame();
            }
        }
    }
    // Each boundary shows twice: the end of a part, then the next part's first step at t = 0;
    // the end's deceleration stops there too (reel 1's pending stop).
    EXPECT_EQ(atBoundary, (std::set<int>{20, 21, 33, 34, 46, 47, 65}));
    const std::vector<CallRecord> expected{
        {47, "enterEnd", 1}, {47, "enterEnd", 5}, {53, "stopSound", 1}, {53, "stopSound", 5},
        {65, "pendingStop", 1}, {70, "pendingStop", 5}, {83, "stop", 1}, {88, "stop", 5},
    };
    EXPECT_EQ(owner.calls, expected);
    EXPECT_EQ(firstIdle[one], 83);
    EXPECT_EQ(firstIdle[five], 88);
}

// Stops its reels as the line machines do: the first when asked, each next one 0.3 s after the
// previous one's enter end.
class StoppingOwner : public RecordingOwner {
public:
    StoppingOwner(const int* frame, std::vector<UIReel*>* reels) : RecordingOwner(frame), reels_(reels) {}
    std::map<int, UIReel*> stopAt;  // frame -> reel
    void onEnterEndCB(int id) override {
        RecordingOwner::onEnterEndCB(id);
        if (id < static_cast<int>(reels_->size())) {
            stopAt[*frame_ + 18] = (*reels_)[id];
        }
    }

private:
    std::vector<UIReel*>* reels_;
};

TEST_F(UIReelTest, FiveReelsReportInReelOrder) {
    for (bool allAtOnce : {false, true}) {
        SCOPED_TRACE(allAtOnce ? "all at once" : "one after another");
        std::vector<UIReel*> reels;
        StoppingOwner machine(frameCounter(), &reels);
        for (int id = 1; id <= 5; ++id) {
            reels.push_back(makeReel(kChili, id));
            reels.back()->setOwner(&machine);
        }
        for (UIReel* reel : reels) {
            reel->spin(0.4f, -1, spinStyle_Infinite_4);
            reel->setSpinResult({kS0, kS1, kS2});
        }
        const int start = frame();
        while (frame() - start < 600 && (reels[4]->isScrolling() || frame() - start < 40)) {
            step();
            if (frame() - start == 40) {
                for (UIReel* reel : reels) {
                    if (allAtOnce || reel == reels[0]) {
                        reel->stopInfinite();
                    }
                }
            }
            if (!allAtOnce && machine.stopAt.count(frame())) {
                machine.stopAt[frame()]->stopInfinite();
            }
        }
        ASSERT_EQ(machine.calls.size(), 20u);
        for (std::size_t i = 1; i < machine.calls.size(); ++i) {
            const CallRecord& a = machine.calls[i - 1];
            const CallRecord& b = machine.calls[i];
            EXPECT_LE(a.frame, b.frame);
            if (a.frame == b.frame && a.what == b.what) {
                EXPECT_LT(a.reelId, b.reelId) << a << " " << b;
            }
        }
        EXPECT_EQ(machine.calls.back().what, "stop");
        EXPECT_EQ(machine.calls.back().reelId, 5);
        for (UIReel* reel : reels) {
            expectRestingOn(reel, kChili, {kS0, kS1, kS2});
            reel->removeFromParent();
        }
    }
}

TEST_F(UIReelTest, AnticipationRoundsUntilTheStop) {
    // Reel 1 stopped after frame 40 enters its end in 47; reel 2 is asked to anticipate 0.2 s
    // later (59, just after its boundary there) and to stop 2.0 s after that (179). Its expect
    // rounds start at the boundaries 72, 85, ..., 176 (first stepped one frame later); the
    // boundary of 189 leads into the end, reported once more, and the end starts in 190.
    UIReel* one = makeReel(kChili, 1);
    UIReel* two = makeReel(kChili, 2);
    one->spin(0.4f, -1, spinStyle_Infinite_4);
    two->spin(0.4f, -1, spinStyle_Infinite_4);
    two->setSpinResult({kS0, kS1, kS2});
    while (two->isScrolling() && frame() < 400) {
        step();
        if (frame() == 40) {
            one->stopInfinite();
        }
        if (frame() == 59) {
            two->beginInfiniteExpect();
        }
        if (frame() == 179) {
            two->stopInfinite();
        }
    }
    std::vector<int> expectFrames;
    for (const CallRecord& c : owner.of("expect")) {
        EXPECT_EQ(c.reelId, 2);
        expectFrames.push_back(c.frame);
    }
    EXPECT_EQ(expectFrames, (std::vector<int>{73, 86, 99, 112, 125, 138, 151, 164, 177, 189}));
    const std::vector<CallRecord> ends = owner.of("enterEnd");
    ASSERT_EQ(ends.size(), 2u);
    EXPECT_EQ(ends[1], (CallRecord{190, "enterEnd", 2}));
    expectRestingOn(two, kChili, {kS0, kS1, kS2});
}

TEST_F(UIReelTest, StopAndExpectRequestsByState) {
    UIReel* reel = makeReel(kChili, 1);
    struct Case {
        int state;
        int afterExpect;
        int afterStop;
    };
    const Case cases[] = {{0, 0, 0}, {1, 1, 1}, {2, 3, 4}, {3, 3, 4}, {4, 4, 4}, {5, 5, 5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.state);
        reel->spinState = c.state;
        reel->beginInfiniteExpect();
        EXPECT_EQ(reel->spinState, c.afterExpect);
        reel->spinState = c.state;
        reel->stopInfinite();
        EXPECT_EQ(reel->spinState, c.afterStop);
        reel->spinState = c.state;
        reel->stopInfiniteSuddenly();
        EXPECT_EQ(reel->spinState, c.afterStop);
    }
    // A stop asked before the spin is lost: the reel keeps going.
    reel->spinState = 0;
    reel->stopInfinite();
    reel->spin(0.4f, -1, spinStyle_Infinite_4);
    engine::testing::advanceSeconds(3.0f);
    EXPECT_TRUE(reel->isScrolling());
    EXPECT_EQ(reel->spinState, UIReel::Endless);
}

TEST_F(UIReelTest, WrapRuleByStateRoundAndIndex) {
    UIReel* reel = makeReel(kChili, 1);
    reel->excludedSpecs = {kS0, kS1, kBig, kJackpot};  // random fill: s2 only
    UISymbolBase* node = reel->symbolNodes[2];
    LoopScrollInBound* scroll = LoopScrollInBound::create(1.0f, -850, reel->bandRect);
    scroll->setTarget(node);
    struct Case {
        int state;
        bool lastRound;
        bool wrapped;
        int result;
        const char* shows;
    };
    const Case cases[] = {
        {0, false, false, kS0, "s1.png"},  // no wrap, no change
        {0, false, true, kS0, "s0.png"},   {0, true, true, -1, "s1.png"},  {0, true, true, 99, "s1.png"},
        {1, true, true, kS0, "s0.png"},    {1, false, true, kS0, "s2.png"}, {1, true, true, -1, "s1.png"},
        {2, true, true, kS0, "s2.png"},    {3, true, true, kS0, "s2.png"}, {4, true, true, kS0, "s2.png"},
        {5, true, true, kS0, "s2.png"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "state " << c.state << " last " << c.lastRound << " result " << c.result);
        node->changeSymbol(reel->symbolSpecs[kS1], false);
        node->resultIndex = c.result;
        reel->spinState = c.state;
        reel->onLoopActionUpdateCB(scroll, c.lastRound, c.wrapped);
        EXPECT_EQ(node->currentSpec.name, c.shows);
    }
    scroll->setTarget(nullptr);
}

TEST_F(UIReelTest, RandomFillHonoursExclusionsAndNeverHangs) {
    UIReel* reel = makeReel(kChili, 1);
    auto draws = [&]() {
        std::set<int> seen;
        for (int i = 0; i < 400; ++i) {
            seen.insert(reel->getRandomSymbolIndex());
        }
        return seen;
    };
    EXPECT_EQ(draws(), (std::set<int>{kS0, kS1, kS2, kBig}));  // no jackpot symbol by default
    reel->allowSpecialFill = true;
    EXPECT_EQ(draws(), (std::set<int>{kS0, kS1, kS2, kBig, kJackpot}));
    reel->excludedSpecs = {kS0, kBig};
    EXPECT_EQ(draws(), (std::set<int>{kS1, kS2, kJackpot}));
    reel->allowSpecialFill = false;
    reel->excludedSpecs = {kS0, kS1, kBig};
    EXPECT_EQ(draws(), (std::set<int>{kS2}));

    // Nothing eligible: drawn among all, logged once.
    engine::LogCapture log;
    reel->excludedSpecs = {kS0, kS1, kS2, kBig};
    EXPECT_EQ(draws(), (std::set<int>{kS0, kS1, kS2, kBig, kJackpot}));
    std::size_t lines = 0;
    for (const std::string& m : log.messages()) {
        lines += m.find("random fill") != std::string::npos;
    }
    EXPECT_EQ(lines, 1u);

    // During a spin without allowSpecialFill no jackpot symbol shows, though a result may be one.
    reel->excludedSpecs.clear();
    reel->setSpinResult({kJackpot, kS0, kJackpot});
    reel->spin(0.4f, -1, spinStyle_Infinite_4);
    for (int i = 0; i < 80; ++i) {
        step();
        for (UISymbolBase* node : reel->symbolNodes) {
            EXPECT_NE(node->currentSpec.type, SymbolInfoData::Jackpot) << "frame " << frame();
        }
    }
    reel->stopInfinite();
    runUntilStopped({reel});
    expectRestingOn(reel, kChili, {kJackpot, kS0, kJackpot});
}

TEST_F(UIReelTest, MendedFaults) {
    engine::LogCapture log;
    // A symbol that cannot be drawn fails the reel instead of leaving a null node.
    SymbolSpec missing = frameSpec("none");
    EXPECT_EQ(UIReel::createWithReelView(kChili.view, 3, {missing}, kChili.cell), nullptr);
    EXPECT_TRUE(log.containsSubstring("cannot make a symbol node"));
    EXPECT_EQ(UIReel::createWithReelView(kChili.view, 3, {}, kChili.cell), nullptr);

    // A second spin while scrolling is ignored.
    UIReel* reel = makeReel(kChili, 0);  // id 0 ends as reel 1 does
    reel->spin(0.4f, -1, spinStyle_Infinite_4);
    step();
    const std::size_t running = reel->symbolNodes[0]->getNumberOfRunningActions();
    reel->spin(0.4f, -1, spinStyle_Infinite_4);
    EXPECT_EQ(reel->symbolNodes[0]->getNumberOfRunningActions(), running);
    EXPECT_TRUE(log.containsSubstring("still scrolling"));
    reel->setSpinResult({kS0, kS1, kS2});
    reel->stopInfinite();
    runUntilStopped({reel});
    expectRestingOn(reel, kChili, {kS0, kS1, kS2});
    EXPECT_EQ(owner.of("stop").size(), 1u);

    // An anticipating style-2 reel goes to its end and shows its result.
    UIReel* oneRow = makeReel(kOneRow, 1);
    oneRow->setSpinResult({kS1});
    oneRow->spin(0.15f, -1, spinStyle_Infinite_1);
    engine::testing::advanceSeconds(0.5f);
    oneRow->spinState = UIReel::Expect;
    runUntilStopped({oneRow});
    expectRestingOn(oneRow, kOneRow, {kS1});

    // Style 0 runs no part left installed by an earlier style.
    oneRow->setSpinStyle(spinStyle_Infinite_1);
    oneRow->spin(1.5f, -2, spinStyle_Normal_1);
    EXPECT_FALSE(oneRow->spinParts.begin);
    EXPECT_EQ(oneRow->spinState, UIReel::OneShot);
    EXPECT_EQ(oneRow->symbolNodes[0]->getNumberOfRunningActions(), 2u);
}

}  // namespace

namespace {

TEST_F(UIReelTest, TintsLookupsAndShortColumns) {
    UIReel* reel = makeReel(kChili, 1);
    engine::Node* picture = reel->symbolNodes[2]->getSymbolMaterial();
    reel->setCoverGray(true);
    EXPECT_EQ(picture->getDisplayedColor(), engine::Color3B::gray());
    reel->setCoverGray(false);
    EXPECT_EQ(picture->getDisplayedColor(), engine::Color3B::white());

    reel->colorAllSymbol(engine::Color4B(255, 0, 0, 128));
    engine::testing::advanceSeconds(0.25f);
    for (UISymbolBase* node : reel->symbolNodes) {
        EXPECT_EQ(node->getSymbolMaterial()->getColor(), engine::Color3B::red());
        EXPECT_EQ(node->getSymbolMaterial()->getOpacity(), 128);
    }

    EXPECT_EQ(reel->getSymbolSpecIndex("big.png"), kBig);
    EXPECT_EQ(reel->getSymbolSpecIndex("none.png"), -1);

    // A short column fills the rows from the bottom; the single form checks both ranges.
    reel->setSpinResult({kS1, kS1, kS1});
    reel->setSpinResult({kS0, kS2});
    EXPECT_EQ(reel->symbolNodes[1]->resultIndex, kS2);
    EXPECT_EQ(reel->symbolNodes[2]->resultIndex, kS0);
    EXPECT_EQ(reel->symbolNodes[3]->resultIndex, kS1);
    reel->setSpinResult(4, kBig);
    reel->setSpinResult(5, kS0);
    reel->setSpinResult(0, 5);
    EXPECT_EQ(reel->symbolNodes[4]->resultIndex, kBig);
    EXPECT_EQ(reel->symbolNodes[0]->resultIndex, -1);
}

}  // namespace
