/*
 * Checks the helpers that send particle effects along a path or up as a firework, and the particle
 * systems that change their texture while they run. The helpers' effects hang on holder_, so its
 * child count shows what a call added, what a failed load left behind and when an effect removed
 * itself. Path checks share expectPath, which follows one system over the engine's clock. Texture
 * checks count frames instead, and rely on the fixture holding one reference to each texture, so
 * that a second one shows the system's hold.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cmath>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/particles/particle_system.h"
#include "engine/platform/file_utils.h"
#include "engine/renderer/texture.h"
#include "engine/testing/engine_test.h"
#include "ui/fx/custom_particle_system.h"
#include "ui/fx/procedure_fx.h"

using namespace engine;
using namespace engine::testing;

namespace {

using Checkpoints = std::vector<std::pair<float, Vec2>>;

class ParticleFxTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        FileUtils::getInstance()->setSearchPaths({"FX/Particle", "FX/Spine", "FX"});
        holder_ = Node::create();
        scene()->addChild(holder_);
    }
    void TearDown() override {
        // Released here and not left to the fixture's destructor, which would run only after the
        // engine has been torn down.
        kept_.clear();
        EngineTest::TearDown();
    }

    // Follows a particle from its creation: the first frame of an action counts no time, then the
    // clock runs to each checkpoint in turn.
    void expectPath(Node* particle, const Checkpoints& checkpoints, const std::string& what) {
        ASSERT_NE(particle, nullptr) << what;
        stepFrames(1);
        float now = 0.0f;
        for (const auto& checkpoint : checkpoints) {
            // Checkpoint times count from the start of the movement and have to rise, because the
            // clock is moved by their difference.
            advanceSeconds(checkpoint.first - now);
            now = checkpoint.first;
            EXPECT_NEAR(particle->getPositionX(), checkpoint.second.x, 0.05f)
                << what << " at " << now << " s";
            EXPECT_NEAR(particle->getPositionY(), checkpoint.second.y, 0.05f)
                << what << " at " << now << " s";
        }
    }

    // Textures held by the test alone (one reference each) until it ends.
    std::vector<Texture2D*> textures(int count) {
        std::vector<Texture2D*> list;
        for (int i = 0; i < count; ++i) {
            auto* texture = new Texture2D();
            texture->initWithSize(8, 8);
            kept_.emplace_back(texture);
            // new gives one reference and the RefPtr in kept_ adds its own; this drops the first,
            // so the count is back at 1. The raw pointers handed out last as long as kept_ holds
            // them.
            texture->release();
            list.push_back(texture);
        }
        return list;
    }

    Node* holder_ = nullptr;
    std::vector<RefPtr<Texture2D>> kept_;
};

TEST_F(ParticleFxTest, RectangleByNameRunsAtConstantSpeedAroundItsSides) {
    struct Case {
        const char* what;
        Size size;
        // With repeat the lap starts again: a square lap takes 4 s, so 6.5 s is 2.5 s into the
        // second, halfway down the right side at (110, 70).
        bool repeat;
        Checkpoints path;
    };
    // The path goes up the left side, along the top, down the right and back along the bottom. At
    // 200 x 100 the speed is 100 px/s, so the corners fall at 1, 3, 4 and 6 s. In the flat
    // rectangle the sides without height take no time and the 200 px take 1 s.
    const Case cases[] = {
        // The shorter side takes 1 s, the longer one twice as long.
        {"200 x 100",
         Size(200, 100),
         false,
         {{0.5f, Vec2(10, 70)},
          {1.0f, Vec2(10, 120)},
          {2.0f, Vec2(110, 120)},
          {3.0f, Vec2(210, 120)},
          {4.0f, Vec2(210, 20)},
          {5.0f, Vec2(110, 20)},
          {6.0f, Vec2(10, 20)},
          {7.0f, Vec2(10, 20)}}},
        {"square",
         Size(100, 100),
         false,
         {{1.0f, Vec2(10, 120)},
          {2.0f, Vec2(110, 120)},
          {3.0f, Vec2(110, 20)},
          {4.0f, Vec2(10, 20)},
          {5.0f, Vec2(10, 20)}}},
        {"square, repeated",
         Size(100, 100),
         true,
         {{4.0f, Vec2(10, 20)}, {5.0f, Vec2(10, 120)}, {6.5f, Vec2(110, 70)}}},
        {"flat", Size(200, 0), false, {{0.5f, Vec2(110, 20)}, {1.0f, Vec2(210, 20)}, {2.0f, Vec2(10, 20)}}},
    };
    for (const Case& c : cases) {
        ParticleSystemQuad* particle = ProcedureFx::moveParticleAlongRectByName(
            Rect(Vec2(10, 20), c.size), holder_, 4, "retangle.plist", c.repeat, 1.0f);
        ASSERT_NE(particle, nullptr);
        EXPECT_EQ(particle->getLocalZOrder(), 4);
        EXPECT_TRUE(particle->isAutoRemoveOnFinish());
        expectPath(particle, c.path, c.what);
        // Taken out before the next row, so that the final count shows whether the failed load
        // left a child.
        particle->removeFromParent();
    }
    LogCapture log;
    EXPECT_EQ(ProcedureFx::moveParticleAlongRectByName(Rect(0, 0, 10, 10), holder_, 0, "missing.plist", false,
                                                       1.0f),
              nullptr);
    EXPECT_EQ(holder_->getChildrenCount(), 0u);
}

TEST_F(ParticleFxTest, RectangleRunsFiveSidesAndGoesWhenItsParticlesEnd) {
    ParticleSystemQuad* particle =
        ProcedureFx::moveParticleAlongRect(Rect(10, 20, 200, 100), holder_, 2, 0.5f);
    ASSERT_NE(particle, nullptr);
    EXPECT_EQ(particle->getResourceFile(), "Particle/retangle.plist");
    EXPECT_EQ(particle->getLocalZOrder(), 2);
    // Here the time is per side, whatever its length: 100 px and 200 px both take 0.5 s. The fifth
    // side repeats the first, so the system comes to rest at (10, 120) and not where it began.
    expectPath(particle,
               {{0.5f, Vec2(10, 120)},
                {1.0f, Vec2(210, 120)},
                {1.5f, Vec2(210, 20)},
                {2.0f, Vec2(10, 20)},
                {2.5f, Vec2(10, 120)},
                {3.0f, Vec2(10, 120)}},
               "rectangle");
    // The file emits for 10 s and its particles live 0.4 s.
    advanceSeconds(7.0f);
    // The path check used 3 s, so this is about 10 s after the start. The last particles end near
    // 10.4 s, and the next 0.6 s take the clock past that.
    EXPECT_EQ(holder_->getChildrenCount(), 1u);
    advanceSeconds(0.6f);
    EXPECT_EQ(holder_->getChildrenCount(), 0u);
}

TEST_F(ParticleFxTest, SegmentsShareTheTimeByTheirLength) {
    // One point or none gives no segment to move along, so nothing is created or attached.
    EXPECT_EQ(ProcedureFx::moveParticleAlongSegment({Vec2(5, 5)}, holder_, 0, 1.0f), nullptr);
    EXPECT_EQ(ProcedureFx::moveParticleAlongSegment({}, holder_, 0, 1.0f), nullptr);
    EXPECT_EQ(holder_->getChildrenCount(), 0u);

    // Lengths 50 and 60 of 2.2 s: 1.0 s and 1.2 s.
    ParticleSystemQuad* particle =
        ProcedureFx::moveParticleAlongSegment({Vec2(0, 0), Vec2(30, 40), Vec2(30, 100)}, holder_, 3, 2.2f);
    ASSERT_NE(particle, nullptr);
    EXPECT_EQ(particle->getResourceFile(), "Particle/retangle.plist");
    EXPECT_EQ(particle->getLocalZOrder(), 3);
    // 110 px in 2.2 s is 50 px/s: the first corner comes at 1.0 s, and 0.6 s later the system is
    // 30 px further, at y 70.
    expectPath(particle,
               {{0.5f, Vec2(15, 20)},
                {1.0f, Vec2(30, 40)},
                {1.6f, Vec2(30, 70)},
                {2.2f, Vec2(30, 100)},
                {3.0f, Vec2(30, 100)}},
               "polyline");
    particle->removeFromParent();

    // A path without length shares the time evenly and stays put.
    ParticleSystemQuad* still =
        ProcedureFx::moveParticleAlongSegment({Vec2(5, 5), Vec2(5, 5), Vec2(5, 5)}, holder_, 0, 1.0f);
    // With a total length of 0 a share by length would be 0 / 0, so each of the two segments gets
    // 0.5 s; a NaN position would fail here.
    expectPath(still, {{0.5f, Vec2(5, 5)}, {1.5f, Vec2(5, 5)}}, "no length");
}

TEST_F(ParticleFxTest, FireworksFlyTheirRocketAndBurstInThreeByType) {
    // Both tables are indexed by the enum value, so their order has to follow the enum, and a new
    // type needs an entry in each. The _b kinds share the rocket of their base colour and differ
    // in the bursts.
    const char* const colours[] = {"r", "r_b", "g", "g_b", "y", "y_b", "v"};
    const char* const rockets[] = {"r", "r", "g", "g", "y", "y", "v"};
    const Vec2 from(100, 100);
    const Vec2 to(300, 500);
    for (int type = 0; type < ProcedureFx::FIREWORK_TYPE_COUNT; ++type) {
        auto fireworkType = static_cast<ProcedureFx::FireworkParticleType>(type);
        ParticleSystemQuad* rocket = ProcedureFx::FireworkParticle(holder_, from, to, 1.0f, fireworkType);
        ASSERT_NE(rocket, nullptr) << type;
        EXPECT_EQ(rocket->getResourceFile(), std::string("Particle/") + rockets[type] + "_4_1.plist");
        EXPECT_EQ(rocket->getLocalZOrder(), 1);
        EXPECT_FLOAT_EQ(rocket->getDuration(), 1.0f);
        EXPECT_TRUE(rocket->isAutoRemoveOnFinish());
        EXPECT_EQ(rocket->getPosition(), from);
        stepFrames(1);
        advanceSeconds(0.5f);
        // Straight across, easing out upwards.
        EXPECT_NEAR(rocket->getPositionX(), 200.0f, 0.1f);
        // At constant speed it would be at 300 by now; above 400 means that most of the climb
        // comes early.
        EXPECT_GT(rocket->getPositionY(), 400.0f);
        EXPECT_EQ(holder_->getChildrenCount(), 1u);

        // 1.05 s in all, just past the arrival. The rocket can still be a child while its last
        // particles fade, so the loop below skips it.
        advanceSeconds(0.55f);
        EXPECT_NEAR(rocket->getPositionX(), to.x, 1e-3);
        EXPECT_NEAR(rocket->getPositionY(), to.y, 1e-3);
        std::vector<std::string> bursts;
        for (Node* child : holder_->getChildren()) {
            auto* particle = dynamic_cast<ParticleSystemQuad*>(child);
            ASSERT_NE(particle, nullptr);
            if (particle == rocket) {
                continue;
            }
            bursts.push_back(particle->getResourceFile());
            EXPECT_EQ(particle->getPosition(), to);
            EXPECT_EQ(particle->getLocalZOrder(), 1);
            EXPECT_TRUE(particle->isAutoRemoveOnFinish());
            EXPECT_TRUE(particle->isActive());
        }
        std::vector<std::string> expected;
        for (int i = 1; i <= 3; ++i) {
            expected.push_back(std::string("Particle/") + colours[type] + "_" + std::to_string(i) + ".plist");
        }
        // Vectors compare in order, so the bursts have to be added as 1, 2, 3.
        EXPECT_EQ(bursts, expected) << type;
        EXPECT_EQ(ProcedureFx::fireworkFiles(fireworkType).size(), 4u);

        advanceSeconds(2.0f);
        EXPECT_EQ(holder_->getChildrenCount(), 0u) << "everything removes itself when finished";
    }

    // 7 is one past the last table entry and -1 lies below the range. Such a type gives null and
    // an empty list, with no child and no running action left on the holder.
    for (int type : {7, -1}) {
        auto fireworkType = static_cast<ProcedureFx::FireworkParticleType>(type);
        EXPECT_EQ(ProcedureFx::FireworkParticle(holder_, from, to, 1.0f, fireworkType), nullptr);
        EXPECT_TRUE(ProcedureFx::fireworkFiles(fireworkType).empty());
    }
    EXPECT_EQ(holder_->getChildrenCount(), 0u);
    EXPECT_EQ(holder_->getNumberOfRunningActions(), 0u);
}

TEST_F(ParticleFxTest, ACustomSystemShowsItsTexturesInTurnEveryThirdFrame) {
    std::vector<Texture2D*> list = textures(4);
    CustomParticleSystem* system = CustomParticleSystem::create("coins.plist");
    ASSERT_NE(system, nullptr);
    // Taken before any frame runs, because the first change at frame 3 replaces it.
    Texture2D* fromFile = system->getTexture();
    ASSERT_NE(fromFile, nullptr);
    system->InsertSpriteList(list);
    EXPECT_EQ(list[0]->getReferenceCount(), 2u);  // the test and the system
    system->setSpeed(3);
    scene()->addChild(system);
    // frame -> texture shown after it (-1 the file's own).
    const std::pair<int, int> frames[] = {{1, -1}, {2, -1}, {3, 0},  {5, 0},  {6, 1},
                                          {9, 2},  {12, 3}, {14, 3}, {15, 0}, {18, 1}};
    int frame = 0;
    for (const auto& step : frames) {
        stepFrames(step.first - frame);
        frame = step.first;
        Texture2D* expected = step.second < 0 ? fromFile : list[static_cast<std::size_t>(step.second)];
        EXPECT_EQ(system->getTexture(), expected) << "frame " << frame;
    }

    // A negative speed is ignored and the old one stays, while an index outside the list falls
    // back to 0.
    system->setSpeed(-1);
    EXPECT_EQ(system->getSpeed(), 3);
    system->setPlayedIndex(3);
    EXPECT_EQ(system->getPlayedIndex(), 3);
    for (int index : {4, -1, 100}) {
        system->setPlayedIndex(index);
        EXPECT_EQ(system->getPlayedIndex(), 0);
    }
    system->setPlayedIndex(2);
    system->InsertSpriteList(list);  // the same list: nothing starts over
    EXPECT_EQ(system->getPlayedIndex(), 2);
    // Speed 0 changes the texture each frame. The played index names the texture shown next, so 2
    // appears first and 3 after it.
    system->setSpeed(0);
    stepFrames(1);
    EXPECT_EQ(system->getTexture(), list[2]);
    stepFrames(1);
    EXPECT_EQ(system->getTexture(), list[3]);

    // A new list releases the old one.
    std::vector<Texture2D*> other = textures(2);
    system->InsertSpriteList(other);
    EXPECT_EQ(list[0]->getReferenceCount(), 1u);
    EXPECT_EQ(system->getPlayedIndex(), 0);

    // playSystem emits again without dropping the live particles.
    advanceSeconds(0.5f);
    // Stopping ends the emission but keeps live particles. playSystem sets the elapsed time back
    // to 0 and leaves their number alone; with no particle alive that check would be empty, hence
    // the ASSERT.
    system->stopSystem();
    int alive = system->getParticleCount();
    ASSERT_GT(alive, 0);
    system->playSystem();
    EXPECT_TRUE(system->isActive());
    EXPECT_FLOAT_EQ(system->getElapsed(), 0.0f);
    EXPECT_EQ(system->getParticleCount(), alive);

    CustomParticleSystem* empty = CustomParticleSystem::create();
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(CustomParticleSystem::create("missing.plist"), nullptr);
}

TEST_F(ParticleFxTest, AGroupSpreadsSpeedsAndStartingFramesWithLrand48) {
    std::vector<Texture2D*> list = textures(4);
    // 200 systems make it practically certain that each value of a small range is drawn: a given
    // one of four is missed with a chance of about 0.75 to the power 200.
    CustomParticleSystemGroup* group = CustomParticleSystemGroup::create("coins.plist", list, 200);
    ASSERT_NE(group, nullptr);
    holder_->addChild(group);
    ASSERT_EQ(group->getSystems().size(), 200u);
    EXPECT_EQ(group->getChildrenCount(), 200u);
    EXPECT_EQ(group->getPlistFile(), "coins.plist");
    for (CustomParticleSystem* system : group->getSystems()) {
        ASSERT_EQ(system->getSpriteList(), list);
        ASSERT_EQ(system->getParent(), group);
    }

    // Kept in system order, since the repeated draw is compared one by one; for the start indexes
    // a set is enough.
    auto speeds = [&] {
        std::vector<int> values;
        for (CustomParticleSystem* system : group->getSystems()) {
            values.push_back(system->getSpeed());
        }
        return values;
    };
    auto indexes = [&] {
        std::set<int> values;
        for (CustomParticleSystem* system : group->getSystems()) {
            values.insert(system->getPlayedIndex());
        }
        return values;
    };
    struct SpeedCase {
        unsigned speed;
        unsigned variance;
        std::set<int> speeds;
    };
    // Speeds run from speed - variance up to but not including speed + variance, and not below 1:
    // 5 and 2 give 3 to 6, while 1 and 3 give 1 to 3 rather than starting at -2. With variance 0
    // the speed itself is used.
    const SpeedCase speedCases[] = {{5, 2, {3, 4, 5, 6}}, {5, 0, {5}}, {1, 3, {1, 2, 3}}, {2, 1, {1, 2}}};
    for (const SpeedCase& c : speedCases) {
        srand48(21);
        group->setSpeed(c.speed, c.variance);
        std::vector<int> drawn = speeds();
        EXPECT_EQ(std::set<int>(drawn.begin(), drawn.end()), c.speeds) << c.speed << " +- " << c.variance;
        // The same seed before a second call has to give the same speeds, so setSpeed must not
        // draw from another random source.
        srand48(21);
        group->setSpeed(c.speed, c.variance);
        EXPECT_EQ(speeds(), drawn) << "seeded draws repeat";
    }
    // The group answers with the values of the last row as they were given, not with a drawn
    // speed.
    EXPECT_EQ(group->getSpeed(), 2u);
    EXPECT_EQ(group->getSpeedVariance(), 1u);

    struct FrameCase {
        unsigned variance;
        std::set<int> indexes;
    };
    // Beyond the list a start index gives texture 0.
    const FrameCase frameCases[] = {{3, {0, 1, 2}}, {1, {0}}, {0, {0}}, {12, {0, 1, 2, 3}}};
    for (const FrameCase& c : frameCases) {
        group->setFrameVariance(c.variance);
        EXPECT_EQ(indexes(), c.indexes) << c.variance;
    }

    group->setMaxParticles(7);
    group->setStartRadius(11.0f);
    group->setStartRadiusVar(2.0f);
    group->setEndRadius(3.0f);
    group->setEndRadiusVar(1.0f);
    for (CustomParticleSystem* system : group->getSystems()) {
        ASSERT_EQ(system->getTotalParticles(), 7);
        ASSERT_FLOAT_EQ(system->getStartRadius(), 11.0f);
        ASSERT_FLOAT_EQ(system->getStartRadiusVar(), 2.0f);
        ASSERT_FLOAT_EQ(system->getEndRadius(), 3.0f);
        ASSERT_FLOAT_EQ(system->getEndRadiusVar(), 1.0f);
    }
    advanceSeconds(0.5f);
    group->stopSystem();
    // Time for the particles alive at the stop to end; stopping alone does not remove them.
    advanceSeconds(2.0f);
    for (CustomParticleSystem* system : group->getSystems()) {
        ASSERT_FALSE(system->isActive());
        ASSERT_EQ(system->getParticleCount(), 0);
    }
    EXPECT_EQ(group->getParent(), holder_);  // its owner removes it
    group->resetSystem();
    for (CustomParticleSystem* system : group->getSystems()) {
        ASSERT_TRUE(system->isActive());
    }

    LogCapture log;
    CustomParticleSystemGroup* none = CustomParticleSystemGroup::create("missing.plist", list, 3);
    // Unlike a single system, a group with a missing file is not null but empty, and its setters
    // must cope with having no systems.
    ASSERT_NE(none, nullptr);
    EXPECT_TRUE(none->getSystems().empty());
    none->setSpeed(5, 2);
    none->setFrameVariance(3);
    EXPECT_TRUE(CustomParticleSystemGroup::create()->getSystems().empty());
}

}  // namespace
