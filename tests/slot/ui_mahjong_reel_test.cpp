/*
 * Runs the one-row tile reel frame by frame and checks when its tiles change speed, when it calls
 * its owner and what it shows at those moments. A reel is created from specs, given an owner and a
 * result, spun, and then asked to stop or to anticipate; the owner records each callback with its
 * frame. Other tests cover a reel whose skeletons are missing, a spin during a spin, and an owner
 * that removes the reel inside the stop callback, the last one for the scrolling reel as well.
 */
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "engine/base/log.h"
#include "engine/spine/skeleton_animation.h"
#include "slot/ui_mahjong_reel.h"
#include "slot/ui_reel.h"
#include "tests/slot/slot_test_support.h"
#include "ui/fx/custom_sp_anim.h"

using namespace slot_test;

namespace {

const engine::Size kTile(165.0f, 165.0f);
// Positions in the list from tileSpecs, used as spin results; the two orders must stay the same.
enum { kTileA = 0, kTileB = 1, kTileJackpot = 2 };

SymbolSpec tileSpec(const std::string& name, const std::string& file, int type = 1) {
    SymbolSpec spec = frameSpec(name, type);
    spec.fileType = SymbolFile_Skeleton;
    spec.skeletonFile = file;
    return spec;
}

std::vector<SymbolSpec> tileSpecs() {
    // The jackpot tile alone has the Jackpot type, so the test can recognise the result if it
    // shows too early.
    return {tileSpec("tile_a", "tile_a"), tileSpec("tile_b", "tile_b"),
            tileSpec("tile_jp", "tile_jp", SymbolInfoData::Jackpot)};
}

// Notes, at the enter end, what the visible tile shows and plays, and at the stop whether the reel
// still counts as scrolling.
class TileOwner : public RecordingOwner {
public:
    using RecordingOwner::RecordingOwner;
    // Must be set before the reel runs, because the callbacks below read from it; makeReel points
    // it at the newest reel.
    UIMahjongReel* reel = nullptr;
    std::string enterEndSkeleton;
    bool enterEndPlaysIn = false;
    bool scrollingInStop = false;
    void onEnterEndCB(int id) override {
        RecordingOwner::onEnterEndCB(id);
        // Of the three nodes, index 1 is the one in view.
        CustomSpAnim* anim = static_cast<UISymbolMahjong*>(reel->symbolNodes[1])->getSkeleton();
        // A reel without skeletons reports its enter end too; the call is already recorded by then
        // and there is nothing more to note.
        if (!anim) {
            return;
        }
        enterEndSkeleton = anim->getMainAnimation()->getJsonFile();
        enterEndPlaysIn = anim->isPlayingAnimation("in");
    }
    void onStopCB(int id) override {
        RecordingOwner::onStopCB(id);
        // Sampled inside the callback because the answer changes as soon as the reel has finished
        // with it.
        scrollingInStop = reel->isScrolling();
    }
};

class UIMahjongReelTest : public SlotTest {
protected:
    // View and cell are the same size, giving a single row. The id 7 is there to be recognised in
    // the recorded calls.
    UIMahjongReel* makeReel(const std::vector<SymbolSpec>& specs) {
        UIMahjongReel* reel = UIMahjongReel::createWithReelView(kTile, 1, specs, kTile);
        EXPECT_NE(reel, nullptr);
        reel->reelId = 7;
        reel->setOwner(&owner);
        owner.reel = reel;
        scene()->addChild(reel);
        return reel;
    }
    static CustomSpAnim* visible(UIMahjongReel* reel) {
        return static_cast<UISymbolMahjong*>(reel->symbolNodes[1])->getSkeleton();
    }
    TileOwner owner{frameCounter()};
};

TEST_F(UIMahjongReelTest, TilesFlipAtTheirTimeScalesAndStopOnTheResult) {
    // Speed 6: the begin ramps 0.3, 1.2, 2.1 a ninth of a second apart and ends in frame 21; each
    // round (0.222 s) ends 15 frames after the last. Stopped after frame 25, the round of frame 36
    // plays once more and the end is built in 51; from 52 it ramps 4.5 .. 1.4 every 0.074 s and
    // stops 0.444 s after the last step (frame 97).
    struct Case {
        const char* what;
        bool expect;
        std::vector<std::pair<int, float>> scales;  // frame, the visible tile's new time scale
        int enterEnd;
        int stop;
    };
    // At 60 frames a second a ninth of a second is 6.67 frames, and a part's first step, in frame
    // 1, counts as time zero. The changes thus fall at 1 + 6.67, 1 + 13.33 and 1 + 20, seen in
    // frames 8, 15 and 21.
    const std::vector<std::pair<int, float>> begin{{0, 0.3f}, {8, 1.2f}, {15, 2.1f}, {21, 6.0f}};
    auto withEnd = [&](int from) {
        std::vector<std::pair<int, float>> all = begin;
        const float ramp[] = {4.5f, 3.725f, 2.95f, 2.175f, 1.4f};
        // Steps of 0.074 s are 4.44 frames, so the multiples 4.44, 8.89, 13.33 and 17.78 are first
        // seen 5, 9, 14 and 18 frames after the end's first step.
        const int at[] = {0, 5, 9, 14, 18};
        for (int i = 0; i < 5; ++i) {
            all.push_back({from + at[i], ramp[i]});
        }
        return all;
    };
    // Anticipation leads the next boundary (36) straight into the end.
    const Case cases[] = {
        {"stop", false, withEnd(52), 52, 97},
        {"expect", true, withEnd(37), 37, 82},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The owner is shared by both cases, so calls of the first would spoil the comparison in
        // the second.
        owner.calls.clear();
        UIMahjongReel* reel = makeReel(tileSpecs());
        EXPECT_EQ(reel->symbolNodes.size(), 3u);
        // One tile height above the visible node, which puts node 1 at height 0.
        EXPECT_FLOAT_EQ(reel->symbolNodes[2]->getPositionY(), 165.0f);
        for (UISymbolBase* tile : reel->symbolNodes) {
            EXPECT_EQ(static_cast<UISymbolMahjong*>(tile)->getCacheSize(), 3u);
        }
        reel->setSpinResult({kTileJackpot});
        const int start = frame();
        reel->spin(0.15f, 6.0f, UIMahjongReel::spinStyle_Infinite_1);
        EXPECT_EQ(reel->spinState, UIReelBase::Endless);
        // The first scale is read before any step, as spin itself already sets 0.3.
        std::vector<std::pair<int, float>> scales{{0, visible(reel)->getTimeScale()}};
        int idleFrom = -1;
        bool endBuilt = false;
        // Runs well past the later stop in frame 97, so a callback repeated afterwards would show
        // up in the record.
        while (frame() - start < 150) {
            step();
            const int f = frame() - start;
            if (f == 25) {
                c.expect ? reel->beginInfiniteExpect() : reel->stopInfinite();
            }
            const float scale = visible(reel)->getTimeScale();
            if (scale != scales.back().second) {
                scales.push_back({f, scale});
            }
            // The state turns Idle once the end is built, long before isScrolling turns false.
            // From then on the jackpot result may appear; before it, no random tile may be one.
            endBuilt = endBuilt || reel->spinState == UIReelBase::Idle;
            for (UISymbolBase* tile : reel->symbolNodes) {
                if (!endBuilt) {
                    EXPECT_NE(tile->currentSpec.type, SymbolInfoData::Jackpot) << "frame " << f;
                }
            }
            if (!reel->isScrolling() && idleFrom < 0) {
                idleFrom = f;
            }
        }
        // Has to abort on a mismatch, since the loop below indexes both lists together.
        ASSERT_EQ(scales.size(), c.scales.size());
        for (std::size_t i = 0; i < scales.size(); ++i) {
            EXPECT_EQ(scales[i].first, c.scales[i].first) << "step " << i;
            EXPECT_NEAR(scales[i].second, c.scales[i].second, 1e-4f) << "step " << i;
        }
        const std::vector<CallRecord> expected{{start + c.enterEnd, "enterEnd", 7}, {start + c.stop, "stop", 7}};
        EXPECT_EQ(owner.calls, expected);
        // The reel rests in the same frame as its stop call, yet the next check shows it still
        // counted as scrolling during that call.
        EXPECT_EQ(idleFrom, c.stop);
        EXPECT_TRUE(owner.scrollingInStop);
        EXPECT_EQ(owner.enterEndSkeleton, "tile_jp.json");
        EXPECT_TRUE(owner.enterEndPlaysIn);
        EXPECT_EQ(visible(reel)->getMainAnimation()->getJsonFile(), "tile_jp.json");
        EXPECT_EQ(reel->spinState, UIReelBase::Idle);
        reel->removeFromParent();
    }
}

TEST_F(UIMahjongReelTest, ReelWithoutSkeletonsStopsAtOnce) {
    engine::LogCapture log;
    UIMahjongReel* reel = makeReel({tileSpec("x", "missing_tile")});
    for (UISymbolBase* tile : reel->symbolNodes) {
        EXPECT_EQ(tile->getChildrenCount(), 0u);
        EXPECT_EQ(static_cast<UISymbolMahjong*>(tile)->getCacheSize(), 0u);
    }
    reel->spin(0.15f, 6.0f, UIMahjongReel::spinStyle_Infinite_1);
    // The callbacks are not made inside spin: the reel counts as scrolling until the next step
    // delivers both of them, so the owner still gets the usual sequence.
    EXPECT_TRUE(reel->isScrolling());
    step();
    EXPECT_EQ(owner.calls, (std::vector<CallRecord>{{1, "enterEnd", 7}, {1, "stop", 7}}));
    EXPECT_FALSE(reel->isScrolling());
    EXPECT_TRUE(log.containsSubstring("no skeleton tile"));

    // A second spin while the first runs is ignored.
    UIMahjongReel* tiles = makeReel(tileSpecs());
    tiles->spin(0.15f, 6.0f, UIMahjongReel::spinStyle_Infinite_1);
    step();
    // An accepted second spin would add actions to the tiles, so an unchanged count shows that it
    // was dropped.
    const std::size_t running = tiles->symbolNodes[0]->getNumberOfRunningActions();
    tiles->spin(0.15f, 6.0f, UIMahjongReel::spinStyle_Infinite_1);
    EXPECT_EQ(tiles->symbolNodes[0]->getNumberOfRunningActions(), running);
    EXPECT_TRUE(log.containsSubstring("still scrolling"));
}

}  // namespace

namespace {

// A machine that closes from a stop callback takes its reels with it.
class DroppingOwner : public UIReelOwner {
public:
    // Held as a plain node so that either kind of reel fits.
    engine::Node* reel = nullptr;
    int stops = 0;
    void onStopCB(int) override {
        ++stops;
        // This may release the last reference to the reel while its own callback is still running,
        // so the reel must not rely on its members surviving the call.
        reel->removeFromParent();
    }
};

TEST_F(UIMahjongReelTest, OwnerMayDropEitherReelFromItsStopCallback) {
    for (bool tiles : {false, true}) {
        SCOPED_TRACE(tiles ? "tile reel" : "scrolling reel");
        DroppingOwner dropping;
        if (tiles) {
            UIMahjongReel* reel = UIMahjongReel::createWithReelView(kTile, 1, tileSpecs(), kTile);
            ASSERT_NE(reel, nullptr);
            reel->setOwner(&dropping);
            dropping.reel = reel;
            scene()->addChild(reel);
            reel->spin(0.15f, 6.0f, UIMahjongReel::spinStyle_Infinite_1);
            // The stop is requested before the first step, while the begin part has yet to play.
            reel->stopInfinite();
        } else {
            UIReel* reel = UIReel::createWithReelView({170.0f, 510.0f}, 3, reelSpecs(), {170.0f, 170.0f});
            ASSERT_NE(reel, nullptr);
            reel->reelId = 1;
            reel->setOwner(&dropping);
            dropping.reel = reel;
            scene()->addChild(reel);
            reel->spin(0.4f, -1, spinStyle_Infinite_4);
            reel->stopInfinite();
        }
        // Two seconds are 120 frames, enough for either reel to play out its end and for a second
        // stop call to be noticed.
        engine::testing::advanceSeconds(2.0f);
        EXPECT_EQ(dropping.stops, 1);
        EXPECT_EQ(scene()->getChildrenCount(), 0u);
    }
}

}  // namespace
