/*
 * Runs the audio engine against empty sound files in the test's writable directory, so results
 * rest on whether a path exists and not on decoded sound. The tests drive one shared engine
 * instance through calls such as play, pause and volume changes. They then check two things: the
 * state it reports, and the list of requests it keeps. That shared state is why the fixture ends
 * the engine both before and after a test. Paths are given relative to a search path, so the
 * fixture must set that path before a sound is asked for.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/audio/simple_audio_engine.h"
#include "engine/base/log.h"
#include "engine/platform/file_utils.h"
#include "engine/testing/engine_test.h"

using namespace engine;
using Op = SimpleAudioEngine::Op;

namespace {

class AudioEngineTest : public engine::testing::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // The instance is shared between tests, and the exact request list compared below needs a
        // log that starts out empty.
        SimpleAudioEngine::end();
        // Sounds live below a search path, as on the device.
        std::filesystem::create_directories(writableDir() + "Sound/Common");
        // The unnamed stream opens and closes at once, which leaves a file of zero bytes; existing
        // is all these files have to do.
        for (const char* name : {"a.ogg", "b.ogg", "fx.ogg"}) {
            std::ofstream(writableDir() + "Sound/Common/" + name);
        }
        // The search path stops at Sound, which is why the tests name files from Common/ on.
        FileUtils::getInstance()->setSearchPaths({writableDir() + "Sound"});
    }
    void TearDown() override {
        SimpleAudioEngine::end();
        EngineTest::TearDown();
    }
    SimpleAudioEngine* audio() { return SimpleAudioEngine::getInstance(); }
};

TEST_F(AudioEngineTest, MusicFollowsPlayPauseResumeAndStop) {
    audio()->playMusic("Common/a.ogg", true);
    EXPECT_TRUE(audio()->isMusicPlaying());
    EXPECT_EQ(audio()->currentMusic(), "Common/a.ogg");
    EXPECT_TRUE(audio()->isMusicLooping());

    audio()->pauseMusic();
    EXPECT_FALSE(audio()->isMusicPlaying());
    EXPECT_TRUE(audio()->isMusicPaused());
    audio()->resumeMusic();
    EXPECT_TRUE(audio()->isMusicPlaying());

    // A new track replaces the old one with its own loop flag.
    audio()->playMusic("Common/b.ogg", false);
    EXPECT_EQ(audio()->currentMusic(), "Common/b.ogg");
    EXPECT_FALSE(audio()->isMusicLooping());

    // Preloading sets up the contrast that follows: stopMusic(false) ends the track but keeps it
    // preloaded, while stopMusic(true) also releases it.
    audio()->preloadMusic("Common/b.ogg");
    audio()->stopMusic(false);
    EXPECT_FALSE(audio()->isMusicPlaying());
    EXPECT_TRUE(audio()->currentMusic().empty());
    EXPECT_TRUE(audio()->isMusicPreloaded("Common/b.ogg"));
    audio()->playMusic("Common/b.ogg", false);
    audio()->stopMusic(true);
    EXPECT_FALSE(audio()->isMusicPreloaded("Common/b.ogg"));

    // State queries leave no request behind, so the list holds the eight commands in call order,
    // the preload among them.
    std::vector<Op> ops;
    for (const auto& r : audio()->requests()) {
        ops.push_back(r.op);
    }
    EXPECT_EQ(ops, (std::vector<Op>{Op::PlayMusic, Op::PauseMusic, Op::ResumeMusic, Op::PlayMusic,
                                    Op::PreloadMusic, Op::StopMusic, Op::PlayMusic, Op::StopMusic}));
}

TEST_F(AudioEngineTest, MissingFilesAreLoggedAndSkipped) {
    audio()->playMusic("Common/a.ogg", true);
    // Capturing starts after the valid track, so the counts below cover the missing file alone.
    LogCapture log;

    audio()->playMusic("Common/none.ogg", true);
    EXPECT_FALSE(audio()->isMusicPlaying()) << "the old track stops, the missing one never starts";
    // Zero is the handle that means nothing was started; real effects get a nonzero one.
    EXPECT_EQ(audio()->playEffect("Common/none.ogg", false, 1.0f, 0.0f, 1.0f), 0u);
    audio()->preloadEffect("Common/none.ogg");
    EXPECT_TRUE(audio()->preloadedEffects().empty());

    EXPECT_EQ(log.count("audio: no music file Common/none.ogg"), 1u);
    // One message comes from playEffect and one from preloadEffect.
    EXPECT_EQ(log.count("audio: no effect file Common/none.ogg"), 2u);
    for (const auto& r : audio()->requests()) {
        if (r.path == "Common/none.ogg") {
            EXPECT_FALSE(r.found);
        }
    }
}

TEST_F(AudioEngineTest, EffectsByHandleAndVolumesClamp) {
    audio()->preloadEffect("Common/fx.ogg");
    // This voice loops, so it cannot run out by itself before the pause, resume and unload checks.
    const unsigned first = audio()->playEffect("Common/fx.ogg", true, 1.0f, 0.0f, 1.0f);
    const unsigned second = audio()->playEffect("Common/fx.ogg", false, 1.0f, 0.0f, 0.5f);
    EXPECT_NE(first, 0u);
    EXPECT_NE(first, second);
    EXPECT_EQ(audio()->effectPath(second), "Common/fx.ogg");

    audio()->pauseEffect(first);
    EXPECT_TRUE(audio()->isEffectPaused(first));
    audio()->resumeEffect(first);
    EXPECT_TRUE(audio()->isEffectPlaying(first));
    audio()->stopEffect(second);
    EXPECT_FALSE(audio()->isEffectPlaying(second));
    EXPECT_TRUE(audio()->isEffectPlaying(first));

    // Unloading a sound silences its voices too.
    audio()->unloadEffect("Common/fx.ogg");
    EXPECT_FALSE(audio()->isEffectPreloaded("Common/fx.ogg"));
    EXPECT_FALSE(audio()->isEffectPlaying(first));

    // Volumes are held to 0..1: 1.5 is stored as 1.0 and -0.2 as 0.0.
    audio()->setMusicVolume(1.5f);
    EXPECT_EQ(audio()->getMusicVolume(), 1.0f);
    audio()->setEffectsVolume(-0.2f);
    EXPECT_EQ(audio()->getEffectsVolume(), 0.0f);
    EXPECT_EQ(audio()->requestsOf(Op::SetMusicVolume).back().value, 1.5f)
        << "the request keeps what was asked";
}

// With the loop, kMaxEffects + 11 effects are started, so at least 11 have to give way. The loop
// is the oldest entry and would be the first to go if age alone decided. Handles count upwards, so
// loop + 1 is the first one-shot, the one expected to be dropped.
TEST_F(AudioEngineTest, TheEffectTableStaysBoundedAndKeepsLoops) {
    const unsigned loop = audio()->playEffect("Common/fx.ogg", true, 1.0f, 0.0f, 1.0f);
    unsigned last = 0;
    for (std::size_t i = 0; i < SimpleAudioEngine::kMaxEffects + 10; ++i) {
        last = audio()->playEffect("Common/fx.ogg", false, 1.0f, 0.0f, 1.0f);
    }
    EXPECT_TRUE(audio()->isEffectPlaying(loop)) << "a looping effect outlives the one-shots";
    EXPECT_TRUE(audio()->isEffectPlaying(last));
    EXPECT_FALSE(audio()->isEffectPlaying(loop + 1));

    // These come on top of the play requests already logged, so the log passes its limit and has
    // to shed entries.
    for (std::size_t i = 0; i < SimpleAudioEngine::kMaxRequests; ++i) {
        audio()->setEffectsVolume(0.5f);
    }
    EXPECT_LE(audio()->requests().size(), SimpleAudioEngine::kMaxRequests);
}

}  // namespace
