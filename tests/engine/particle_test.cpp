/*
 * Checks particle systems: loading their settings from files, emission and lifetime over simulated
 * frames, stopping, resetting and removal, the particle limit, quad rebuilding and the source of
 * their randomness. Systems are put under the fixture's scene and driven by stepFrames, since one
 * outside the running scene does not update. Many tests use quarter-second frames, which floats
 * represent exactly, so particle counts can be worked out frame by frame.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>
#include <vector>

#include "engine/base/random.h"
#include "engine/particles/particle_system.h"
#include "engine/platform/file_utils.h"
#include "engine/renderer/texture.h"
#include "engine/testing/engine_test.h"

using namespace engine;
using namespace engine::testing;

namespace {

class ParticleSystemTest : public EngineTest {
protected:
    // The search paths let tests name files in short form: "gravity.plist" is looked for in
    // FX/Particle, and "Particle/radius.plist" below FX.
    void SetUp() override {
        EngineTest::SetUp();
        FileUtils::getInstance()->setSearchPaths({"FX/Particle", "FX/Spine", "FX"});
    }
};

// Frames of a quarter second: emission and lives then add up exactly.
constexpr float kQuarter = 0.25f;

// One particle every 0.5 s, each living 1 s, emitting for 2 s.
ParticleSystemQuad* halfSecondEmitter(int total = 4) {
    ParticleSystemQuad* system = ParticleSystemQuad::createWithTotalParticles(total);
    system->setLife(1.0f);
    system->setEmissionRate(2.0f);
    system->setDuration(2.0f);
    return system;
}

TEST_F(ParticleSystemTest, ReadsTheValuesOfAParticleFile) {
    ParticleSystemQuad* gravity = ParticleSystemQuad::create("gravity.plist");
    ASSERT_NE(gravity, nullptr);
    EXPECT_EQ(gravity->getResourceFile(), "gravity.plist");
    EXPECT_EQ(gravity->getEmitterMode(), ParticleSystem::Mode::GRAVITY);
    EXPECT_EQ(gravity->getTotalParticles(), 10);
    EXPECT_FLOAT_EQ(gravity->getDuration(), 2.0f);
    EXPECT_FLOAT_EQ(gravity->getLife(), 1.0f);
    EXPECT_FLOAT_EQ(gravity->getEmissionRate(), 10.0f);  // maxParticles / particleLifespan
    EXPECT_EQ(gravity->getGravity(), Vec2(10, -20));
    EXPECT_FLOAT_EQ(gravity->getSpeed(), 50.0f);
    EXPECT_FLOAT_EQ(gravity->getSpeedVar(), 5.0f);
    EXPECT_FLOAT_EQ(gravity->getAngle(), 90.0f);
    EXPECT_FLOAT_EQ(gravity->getAngleVar(), 10.0f);
    EXPECT_FLOAT_EQ(gravity->getRadialAccel(), 3.0f);
    EXPECT_FLOAT_EQ(gravity->getTangentialAccelVar(), 2.0f);
    EXPECT_EQ(gravity->getPosition(), Vec2(160, 240));
    EXPECT_EQ(gravity->getPosVar(), Vec2(7, 80));
    EXPECT_FLOAT_EQ(gravity->getStartSize(), 32.0f);
    EXPECT_FLOAT_EQ(gravity->getEndSizeVar(), 2.0f);
    EXPECT_EQ(gravity->getTextureFileName(), "spark.png");
    ASSERT_NE(gravity->getTexture(), nullptr);  // found next to the file
    EXPECT_EQ(gravity->getTexture()->getPixelsWide(), 32);
    EXPECT_TRUE(gravity->isActive());
    // Loading leaves the system active but emits nothing; the first particles need frames to pass.
    EXPECT_EQ(gravity->getParticleCount(), 0);

    ParticleSystemQuad* radius = ParticleSystemQuad::create("Particle/radius.plist");
    ASSERT_NE(radius, nullptr);
    EXPECT_EQ(radius->getEmitterMode(), ParticleSystem::Mode::RADIUS);
    EXPECT_FLOAT_EQ(radius->getDuration(), ParticleSystem::DURATION_INFINITY);
    EXPECT_FLOAT_EQ(radius->getStartRadius(), 80.0f);
    EXPECT_FLOAT_EQ(radius->getStartRadiusVar(), 4.0f);
    EXPECT_FLOAT_EQ(radius->getEndRadius(), 10.0f);
    EXPECT_FLOAT_EQ(radius->getEndRadiusVar(), 2.0f);
    EXPECT_FLOAT_EQ(radius->getRotatePerSecond(), 30.0f);
    EXPECT_FLOAT_EQ(radius->getLifeVar(), 0.5f);
    EXPECT_FLOAT_EQ(radius->getEmissionRate(), 20.0f);
}

TEST_F(ParticleSystemTest, FilesThatAreMissingOrNotParticleFilesGiveNoSystem) {
    LogCapture log;
    EXPECT_EQ(ParticleSystemQuad::create("missing.plist"), nullptr);
    EXPECT_EQ(ParticleSystemQuad::create("FX/Spine/fx_symbol.atlas"), nullptr);
    // An empty file name is a failed load and gives null, while create() without arguments gives a
    // usable system that has no file and room for no particles.
    EXPECT_EQ(ParticleSystem::create(""), nullptr);
    ParticleSystemQuad* empty = ParticleSystemQuad::create();
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->getResourceFile(), "");
    EXPECT_EQ(empty->getTotalParticles(), 0);
}

TEST_F(ParticleSystemTest, EmitsOverItsDurationAndTheParticlesLiveTheirLife) {
    ParticleSystemQuad* system = halfSecondEmitter();
    scene()->addChild(system);
    // Emitted at 0.75 s, 1.25 s, 1.75 s and 2.25 s (the frame that ends the emission), each for 1 s.
    struct Step {
        int frames;
        int count;
        bool active;
    };
    // A particle ages in the very frame that emits it, so with a life of 1 s it is counted at the
    // end of three frames and gone at the fourth. The first is emitted in frame 3 and gone in
    // frame 6, just as the second is left alone. The fourth is emitted in frame 9, which also ends
    // the activity, and dies in frame 12. The last step shows that nothing is emitted afterwards.
    const Step steps[] = {{2, 0, true},  {1, 1, true},  {2, 2, true},  {1, 1, true},
                          {3, 2, false}, {2, 1, false}, {1, 0, false}, {8, 0, false}};
    int frame = 0;
    for (const Step& step : steps) {
        stepFrames(step.frames, kQuarter);
        frame += step.frames;
        EXPECT_EQ(system->getParticleCount(), step.count) << "frame " << frame;
        EXPECT_EQ(system->isActive(), step.active) << "frame " << frame;
    }
    EXPECT_EQ(system->getParent(), scene());  // auto-remove is off
}

TEST_F(ParticleSystemTest, AutoRemoveTakesAFinishedSystemOffItsParent) {
    ParticleSystemQuad* system = halfSecondEmitter();
    system->setAutoRemoveOnFinish(true);
    Node* holder = Node::create();
    scene()->addChild(holder);
    holder->addChild(system);
    // After 11 frames the emission is long over but one particle is still alive, so the system has
    // to stay. Being inactive is not enough for removal.
    stepFrames(11, kQuarter);
    EXPECT_EQ(holder->getChildrenCount(), 1u);
    stepFrames(1, kQuarter);  // the last particle dies
    // The holder may have had the last reference to the system, so from here on the test looks at
    // the holder and not at the system.
    EXPECT_EQ(holder->getChildrenCount(), 0u);
    // Further frames must run without trouble after a system has been taken off its parent in the
    // course of a frame.
    stepFrames(4, kQuarter);
}

TEST_F(ParticleSystemTest, StopLetsParticlesDieOutAndResetStartsOverEmpty) {
    ParticleSystemQuad* system = halfSecondEmitter();
    // An endless emitter is used so that only stopSystem can end the emission.
    system->setDuration(ParticleSystem::DURATION_INFINITY);
    scene()->addChild(system);
    stepFrames(5, kQuarter);
    ASSERT_EQ(system->getParticleCount(), 2);
    system->stopSystem();
    EXPECT_FALSE(system->isActive());
    // The two live particles came in frames 3 and 5. By frame 7 the first has died, and frame 8
    // ends the second.
    stepFrames(2, kQuarter);
    EXPECT_EQ(system->getParticleCount(), 1);
    stepFrames(1, kQuarter);
    EXPECT_EQ(system->getParticleCount(), 0);
    stepFrames(8, kQuarter);
    EXPECT_EQ(system->getParticleCount(), 0);

    system->resetSystem();
    EXPECT_TRUE(system->isActive());
    EXPECT_FLOAT_EQ(system->getElapsed(), 0.0f);
    stepFrames(11, kQuarter);
    EXPECT_TRUE(system->isActive());  // for ever
    // Particles emitted in frames 9 and 11 are alive now. A system limited to 2 s would have
    // stopped in frame 9 and would hold just one.
    EXPECT_EQ(system->getParticleCount(), 2);

    // The count is read without stepping a frame, so the reset itself has to clear the particles.
    system->resetSystem();
    EXPECT_EQ(system->getParticleCount(), 0);
}

TEST_F(ParticleSystemTest, NeverHoldsMoreThanItsTotal) {
    ParticleSystemQuad* system = halfSecondEmitter(3);
    system->setLife(100.0f);
    // Thirty default frames are half a second, in which this rate would give about 30 particles.
    // With a life of 100 s none dies in that time, so only the total can hold the count at 3.
    system->setEmissionRate(60.0f);
    system->setDuration(ParticleSystem::DURATION_INFINITY);
    scene()->addChild(system);
    stepFrames(30);
    EXPECT_EQ(system->getParticleCount(), 3);
    EXPECT_TRUE(system->isFull());
    // Lowering the total drops surplus particles at once, without waiting for a frame. A negative
    // total counts as zero.
    system->setTotalParticles(1);
    EXPECT_EQ(system->getParticleCount(), 1);
    system->setTotalParticles(-5);
    EXPECT_EQ(system->getParticleCount(), 0);
}

// Counts the calls to the virtual rebuild step and then passes them on to the base class, so the
// quads are still built as usual and can be compared with the particle count.
class CountingSystem : public ParticleSystemQuad {
public:
    static CountingSystem* create(int total) {
        auto* system = new CountingSystem();
        system->initWithTotalParticles(total);
        system->autorelease();
        return system;
    }
    void updateParticleQuads() override {
        ++rebuilds;
        ParticleSystemQuad::updateParticleQuads();
    }
    int rebuilds = 0;
};

TEST_F(ParticleSystemTest, RebuildsItsQuadsOncePerFrameOnlyWhileRunning) {
    CountingSystem* system = CountingSystem::create(4);
    system->setLife(1.0f);
    system->setEmissionRate(2.0f);
    // This node stays outside the scene while frames are stepped, so the RefPtr has to keep it
    // alive. The system below it is held by the node.
    RefPtr<Node> offstage(Node::create());
    offstage->addChild(system);
    stepFrames(3, kQuarter);
    EXPECT_EQ(system->rebuilds, 0);  // not in the running scene
    EXPECT_EQ(system->getParticleCount(), 0);

    scene()->addChild(offstage.get());
    stepFrames(3, kQuarter);
    EXPECT_EQ(system->rebuilds, 3);
    // The engine's own counter has to agree with the one in the override.
    EXPECT_EQ(system->getQuadRebuildCount(), 3);
    EXPECT_EQ(system->getQuadCount(), system->getParticleCount());
    EXPECT_EQ(system->getParticleCount(), 1);

    // Removed with cleanup and added again, it carries on.
    RefPtr<CountingSystem> keep(system);
    offstage->removeChild(system, true);
    stepFrames(1, kQuarter);
    EXPECT_EQ(system->rebuilds, 3);
    offstage->addChild(system);
    stepFrames(1, kQuarter);
    EXPECT_EQ(system->rebuilds, 4);
}

TEST_F(ParticleSystemTest, LivesDrawFromTheEngineRandomSourceNotLrand48) {
    // Seeds the engine's generator, runs a fresh system for 60 frames and returns the particle
    // count after each. Lives vary between 0.1 s and 0.9 s, so the counts reflect the random
    // draws. The system is removed at the end so that it does not go on drawing numbers during the
    // next run.
    auto lives = [this](uint32_t seed) {
        random::seed(seed);
        ParticleSystemQuad* system = ParticleSystemQuad::createWithTotalParticles(50);
        system->setLife(0.5f);
        system->setLifeVar(0.4f);
        system->setEmissionRate(100.0f);
        scene()->addChild(system);
        std::vector<int> counts;
        for (int i = 0; i < 60; ++i) {
            stepFrames(1);
            counts.push_back(system->getParticleCount());
        }
        system->removeFromParent();
        return counts;
    };
    // The first number for this seed is noted and the generator then set back. If the particle run
    // made even one lrand48 call, the draw after it would be a later number of the sequence and
    // differ from expectedDraw.
    srand48(7);
    long expectedDraw = lrand48();
    srand48(7);
    std::vector<int> first = lives(3);
    EXPECT_EQ(lrand48(), expectedDraw);
    EXPECT_EQ(lives(3), first);
    EXPECT_NE(lives(4), first);
}

}  // namespace
