/*
 * Checks AudioManager through the requests and state that the audio engine records, so no test
 * depends on audible sound. The fixture gives each test a fresh engine and removes the manager
 * afterwards. Tests of fades first put the manager in the running scene and then step frames or
 * advance time, because fades progress only with the scene. Preload tests create their own machine
 * files and compare the requested paths with number ranges.
 */
#include "core/audio/audio_manager.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "engine/audio/simple_audio_engine.h"
#include "engine/base/log.h"
#include "engine/platform/file_utils.h"
#include "engine/testing/engine_test.h"

using engine::SimpleAudioEngine;
using engine::testing::advanceSeconds;
using engine::testing::stepFrames;
using Op = SimpleAudioEngine::Op;

namespace {

// tests/fixtures/Sound holds the common music 1 to 3 and the common effects 1 to 3; machine effects
// are made per test in the writable folder's "Sound", which is searched as well.
class AudioManagerTest : public engine::testing::EngineTest {
protected:
    // The engine is a singleton, so it is ended here to drop volumes, tracks and recorded requests
    // left from earlier. The writable folder is known only after the base SetUp.
    void SetUp() override {
        EngineTest::SetUp();
        SimpleAudioEngine::end();
        soundDir_ = writableDir() + "Sound/";
        engine::FileUtils::getInstance()->setSearchPaths({"Sound", soundDir_});
    }
    // The manager goes first because destroying it stops the music through the engine. The base
    // class, which owns the scene the manager may be in, comes last.
    void TearDown() override {
        AudioManager::destoryInstance();
        SimpleAudioEngine::end();
        EngineTest::TearDown();
    }

    static SimpleAudioEngine* audio() { return SimpleAudioEngine::getInstance(); }
    static AudioManager* manager() { return AudioManager::getInstance(); }
    // Fades only run while the manager is in the running scene.
    void putInScene() { scene()->addChild(manager()); }

    // Creates files for the numbers from to to, both included. Machine 5 with 1 to 4 gives ids
    // 5001 to 5004, the first being "Slot005/EFF005001.ogg".
    void makeSlotEffects(int machine, int from, int to) {
        char folder[32];
        std::snprintf(folder, sizeof folder, "Slot%03d/", machine);
        // An ofstream does not create folders, so without this no file would appear and the
        // preload would find nothing.
        std::filesystem::create_directories(soundDir_ + folder);
        for (int n = from; n <= to; ++n) {
            // The temporary stream creates an empty file and closes it at once; the preload tests
            // need the file to exist, not to hold sound.
            std::ofstream(soundDir_ + AudioManager::getFilenameByEffectID(machine * 1000 + n));
        }
    }

    // Turns inclusive ranges into the paths expected for a machine. A set is used, so neither
    // order nor repeated requests affect the comparison.
    static std::set<std::string> slotPaths(int machine, std::vector<std::pair<int, int>> ranges) {
        std::set<std::string> out;
        for (auto [from, to] : ranges) {
            for (int n = from; n <= to; ++n) {
                out.insert(AudioManager::getFilenameByEffectID(machine * 1000 + n));
            }
        }
        return out;
    }

    // Lists the music volumes in the order they were requested, which lets a test check each step
    // of a fade and not just its result.
    static std::vector<float> musicVolumesAsked() {
        std::vector<float> out;
        for (const auto& r : audio()->requestsOf(Op::SetMusicVolume)) {
            out.push_back(r.value);
        }
        return out;
    }

    std::string soundDir_;
};

// The thousands of an id choose the folder: 12034 / 1000 is 12, so "Slot012", while ids below 1000
// are common. 999 and 1000 test the border; the file name keeps the whole id, padded to six
// digits.
TEST_F(AudioManagerTest, IdsMapToCommonOrMachineFolders) {
    struct Case {
        int id;
        const char* music;
        const char* effect;
    };
    const Case cases[] = {
        {7, "Common/BGM000007.ogg", "Common/EFF000007.ogg"},
        {999, "Common/BGM000999.ogg", "Common/EFF000999.ogg"},
        {1000, "Slot001/BGM001000.ogg", "Slot001/EFF001000.ogg"},
        {5001, "Slot005/BGM005001.ogg", "Slot005/EFF005001.ogg"},
        {12034, "Slot012/BGM012034.ogg", "Slot012/EFF012034.ogg"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(AudioManager::getFilenameByMusicID(c.id), c.music) << c.id;
        EXPECT_EQ(AudioManager::getFilenameByEffectID(c.id), c.effect) << c.id;
    }
}

TEST_F(AudioManagerTest, StartsAtHalfVolumeAndSkipsIgnoredMusicRequests) {
    // Creating the manager is enough to set both engine volumes.
    manager();
    EXPECT_EQ(audio()->getMusicVolume(), 0.5f);
    EXPECT_EQ(audio()->getEffectsVolume(), 0.5f);

    manager()->playBGMusic(0, true);
    manager()->playBGMusic(-3, true);
    EXPECT_TRUE(audio()->requestsOf(Op::PlayMusic).empty());

    manager()->playBGMusic(1, true);
    EXPECT_EQ(audio()->currentMusic(), "Common/BGM000001.ogg");
    EXPECT_TRUE(audio()->isMusicLooping());
    EXPECT_EQ(manager()->getCurrentMusicID(), 1);

    // The current id is not played again, even after the track was stopped, unless forced.
    manager()->stopAndResetVolumn(false);
    manager()->playBGMusic(1, true);
    EXPECT_FALSE(audio()->isMusicPlaying());
    // The loop flag differs from the first call, so the check below also shows that the forced
    // request reached the engine with its own arguments.
    manager()->playBGMusic(1, false, true);
    EXPECT_TRUE(audio()->isMusicPlaying());
    EXPECT_FALSE(audio()->isMusicLooping());
}

TEST_F(AudioManagerTest, ATrackChangeFadesOutInTenFrameDrivenSteps) {
    putInScene();
    manager()->playBGMusic(1, true);
    // Drops the requests of the first track, so the counts below cover the change alone.
    audio()->clearRequests();
    engine::LogCapture log;

    manager()->playBGMusic(2, false);
    EXPECT_EQ(manager()->getCurrentMusicID(), 2) << "the id changes at once";
    EXPECT_TRUE(log.contains("fadeout"));
    // The starting volume of 0.5 divided over ten steps gives 0.05 a step.
    EXPECT_TRUE(log.contains("delta : 0.050000"));

    int startFrame = 0;
    // The limit of 60 frames ends the loop if the new track never starts; startFrame then stays 0
    // and fails the lower bound below.
    for (int frame = 1; frame <= 60 && startFrame == 0; ++frame) {
        stepFrames(1);
        if (audio()->currentMusic() == "Common/BGM000002.ogg") {
            startFrame = frame;
        }
        // Halfway, 15 frames are about 0.25 s or five steps, so the volume should be 0.5 - 5 *
        // 0.05 = 0.25. The tolerance allows for one step more or less.
        if (frame == 15) {
            EXPECT_EQ(audio()->currentMusic(), "Common/BGM000001.ogg")
                << "the old track plays through the fade";
            EXPECT_NEAR(audio()->getMusicVolume(), 0.25f, 0.06f);
        }
    }
    // Ten steps of 0.05 s are 0.5 s, or 30 frames at 60 a second; the range leaves room for timers
    // that fire a frame early or late.
    EXPECT_GE(startFrame, 29);
    EXPECT_LE(startFrame, 33) << "ten steps of 0.05 s";

    const std::vector<float> asked = musicVolumesAsked();
    // ASSERT, because the indexes up to 10 below need all eleven entries.
    ASSERT_EQ(asked.size(), 11u) << "ten steps and the reset";
    for (int i = 0; i < 10; ++i) {
        EXPECT_NEAR(asked[i], 0.5f - 0.05f * static_cast<float>(i + 1), 1e-4f) << "step " << i + 1;
    }
    EXPECT_EQ(asked[10], 0.5f);
    // The first step goes from 0.5 to 0.45 and must be logged exactly once.
    EXPECT_EQ(log.count("volumnDown : 0.450000"), 1u);

    EXPECT_TRUE(audio()->isMusicPlaying());
    EXPECT_FALSE(audio()->isMusicLooping());
    EXPECT_EQ(audio()->getMusicVolume(), 0.5f);
    EXPECT_EQ(audio()->requestsOf(Op::StopMusic).size(), 1u);
    EXPECT_TRUE(audio()->isMusicPreloaded("Common/BGM000002.ogg"));
}

TEST_F(AudioManagerTest, TheNewestIdAskedForDuringAFadeIsTheOneThatStarts) {
    putInScene();
    manager()->playBGMusic(1, true);
    manager()->playBGMusic(2, true);
    // 0.2 s is well inside the 0.5 s fade, so the third id arrives while the first track is still
    // being lowered.
    advanceSeconds(0.2f);
    manager()->playBGMusic(3, true);
    // Long enough even for a whole new fade of 0.5 s, so the test does not depend on whether the
    // second request restarts it.
    advanceSeconds(0.6f);
    EXPECT_EQ(audio()->currentMusic(), "Common/BGM000003.ogg");
    // Looks through every play request, because track 2 must not start even briefly before track
    // 3.
    for (const auto& r : audio()->requestsOf(Op::PlayMusic)) {
        EXPECT_NE(r.path, "Common/BGM000002.ogg");
    }
    EXPECT_EQ(audio()->getMusicVolume(), 0.5f);
}

TEST_F(AudioManagerTest, OutsideTheRunningSceneTheFadeWaits) {
    manager()->playBGMusic(1, true);
    manager()->playBGMusic(2, true);
    // Twice the length of a fade, so the old track is still there because the fade waits and not
    // because time was short.
    advanceSeconds(1.0f);
    EXPECT_EQ(audio()->currentMusic(), "Common/BGM000001.ogg");

    putInScene();
    advanceSeconds(0.6f);
    EXPECT_EQ(audio()->currentMusic(), "Common/BGM000002.ogg");
}

// Switching off sets the engine's volume to 0 while the manager keeps its own value, which is why
// switching on again can restore 0.5.
TEST_F(AudioManagerTest, SwitchesActThroughTheVolume) {
    manager()->setBGMusicSwitch(false);
    EXPECT_EQ(audio()->getMusicVolume(), 0.0f);
    manager()->playBGMusic(1, true);
    EXPECT_TRUE(audio()->isMusicPlaying()) << "tracks still start silently";

    manager()->setMusicVolume(0.8f);
    EXPECT_EQ(manager()->getMusicVolume(), 0.5f) << "ignored while off";
    EXPECT_EQ(audio()->getMusicVolume(), 0.0f);
    manager()->setBGMusicSwitch(true);
    EXPECT_EQ(audio()->getMusicVolume(), 0.5f);
    manager()->setMusicVolume(0.8f);
    EXPECT_EQ(manager()->getMusicVolume(), 0.8f);
    EXPECT_EQ(audio()->getMusicVolume(), 0.8f);

    manager()->setEffectSwitch(false);
    EXPECT_EQ(audio()->getEffectsVolume(), 0.0f);
    // A handle other than 0 means the engine accepted the effect, although its volume is 0.
    EXPECT_NE(manager()->playEffectWithFileID(1), 0u) << "effects still play silently";
    manager()->setEffectVolume(0.9f);
    EXPECT_EQ(manager()->getEffectVolume(), 0.5f);
    manager()->setEffectSwitch(true);
    EXPECT_EQ(audio()->getEffectsVolume(), 0.5f);

    // With the music off a fade stays at 0 and the reset does not raise it.
    putInScene();
    // The manager's music volume is 0.8 by now, so a reset that overlooked the switch would show
    // up as 0.8 in the last check.
    manager()->setBGMusicSwitch(false);
    manager()->playBGMusic(2, true);
    advanceSeconds(0.6f);
    EXPECT_EQ(audio()->currentMusic(), "Common/BGM000002.ogg");
    EXPECT_EQ(audio()->getMusicVolume(), 0.0f);
}

// Handle 0 stands for "nothing played": ids of 0 and below return it without reaching the engine.
TEST_F(AudioManagerTest, EffectsPlayByIdAndStopByHandle) {
    EXPECT_EQ(manager()->playEffectWithFileID(0), 0u);
    EXPECT_EQ(manager()->playEffectWithFileID(-1), 0u);
    EXPECT_TRUE(audio()->requestsOf(Op::PlayEffect).empty());

    const unsigned handle = manager()->playEffectWithFileID(2, true);
    ASSERT_NE(handle, 0u);
    const auto played = audio()->requestsOf(Op::PlayEffect);
    // ASSERT, because played[0] is read next and must exist.
    ASSERT_EQ(played.size(), 1u);
    EXPECT_EQ(played[0].path, "Common/EFF000002.ogg");
    EXPECT_TRUE(played[0].loop);
    // The request carries full gain; the effect volume of 0.5 is kept separately in the engine.
    EXPECT_EQ(played[0].value, 1.0f);
    manager()->stopEff(handle);
    EXPECT_FALSE(audio()->isEffectPlaying(handle));

    // A missing file plays nothing.
    EXPECT_EQ(manager()->playEffectWithFileID(4), 0u);
}

// The common effects end at 3, so number 4 is the first one missing and exactly three files are
// preloaded.
TEST_F(AudioManagerTest, CommonPreloadStopsAtTheFirstMissingNumber) {
    manager()->preloadCommonAudio();
    EXPECT_EQ(
        audio()->preloadedEffects(),
        (std::set<std::string>{"Common/EFF000001.ogg", "Common/EFF000002.ogg", "Common/EFF000003.ogg"}));
}

// Effects are numbered in groups starting at 1, 101, 201 and 301. In the gap case number 4 is
// missing, so 5 to 9 are left out, yet the scan goes on at 101. An empty middle group does not end
// the scan either, and a group without its first number gives nothing.
TEST_F(AudioManagerTest, MachinePreloadScansEachGroupUpToItsFirstGap) {
    struct Case {
        const char* name;
        std::vector<std::pair<int, int>> files;
        std::vector<std::pair<int, int>> preloaded;
    };
    const Case cases[] = {
        {"two groups", {{1, 12}, {101, 103}}, {{1, 12}, {101, 103}}},
        {"a gap ends the group", {{1, 3}, {5, 9}, {101, 102}}, {{1, 3}, {101, 102}}},
        {"empty middle groups", {{1, 2}, {301, 305}}, {{1, 2}, {301, 305}}},
        // A second group one short of full still leads on to the third.
        {"second group ends at 199", {{1, 1}, {101, 199}, {201, 202}}, {{1, 1}, {101, 199}, {201, 202}}},
        {"full third group runs into the fourth", {{201, 300}, {301, 302}}, {{201, 302}}},
        {"the fourth group ends at its gap", {{301, 303}, {305, 306}}, {{301, 303}}},
        {"no first effect", {{2, 5}}, {}},
    };
    // Each case gets a machine number of its own, because the files of earlier cases stay in the
    // folder during the test.
    int machine = 1;
    for (const Case& c : cases) {
        for (auto [from, to] : c.files) {
            makeSlotEffects(machine, from, to);
        }
        // Leaves only this case's preload requests to compare.
        audio()->clearRequests();
        manager()->preloadSlotAudio(machine);
        std::set<std::string> preloaded;
        for (const auto& r : audio()->requestsOf(Op::PreloadEffect)) {
            preloaded.insert(r.path);
        }
        EXPECT_EQ(preloaded, slotPaths(machine, c.preloaded)) << c.name;

        // No common effects are loaded in this test, so the engine's set must be empty again; a
        // leftover path would mean that unloading stopped earlier than loading.
        manager()->unloadSlotAudio(machine);
        EXPECT_TRUE(audio()->preloadedEffects().empty()) << c.name << ": unload walks the same numbers";
        ++machine;
    }
}

TEST_F(AudioManagerTest, UnloadingAMachineLeavesTheCommonEffects) {
    manager()->preloadCommonAudio();
    makeSlotEffects(5, 1, 4);
    manager()->preloadSlotAudio(5);
    // Three common effects plus the four made for machine 5.
    EXPECT_EQ(audio()->preloadedEffects().size(), 7u);
    manager()->unloadSlotAudio(5);
    EXPECT_EQ(audio()->preloadedEffects().size(), 3u);
    manager()->preloadSlotAudio(0);
    EXPECT_EQ(audio()->preloadedEffects().size(), 3u) << "machine 0 is no machine";
}

TEST_F(AudioManagerTest, PauseAndResumeFadeTheVolume) {
    putInScene();
    // No track has been started yet, so the call must not leave a fade action on the manager.
    manager()->pauseBGMusic(0.5f);
    EXPECT_EQ(manager()->getNumberOfRunningActions(), 0u) << "nothing plays: nothing to pause";

    manager()->playBGMusic(1, true);
    manager()->pauseBGMusic(0.5f);
    // With a duration the track keeps playing while the volume falls; the pause comes only at the
    // end of the fade.
    EXPECT_TRUE(audio()->isMusicPlaying());
    advanceSeconds(0.6f);
    EXPECT_TRUE(audio()->isMusicPaused());
    EXPECT_NEAR(audio()->getMusicVolume(), 0.0f, 1e-4f) << "the volume stays lowered while paused";

    manager()->resumeBGMusic(0.5f);
    // One frame is enough for the track to play again, long before the volume is back up.
    stepFrames(1);
    EXPECT_TRUE(audio()->isMusicPlaying());
    advanceSeconds(0.6f);
    EXPECT_NEAR(audio()->getMusicVolume(), 0.5f, 1e-4f);

    // Checked without stepping a frame, so the pause has to happen inside the call.
    manager()->pauseBGMusic(0.0f);
    EXPECT_TRUE(audio()->isMusicPaused()) << "no duration: at once";
}

TEST_F(AudioManagerTest, DestroyStopsTheMusicAndCutsOffAFade) {
    putInScene();
    manager()->playBGMusic(1, true);
    manager()->playBGMusic(2, true);
    // Stops in the middle of the 0.5 s fade, so there are steps left that destruction has to
    // cancel.
    advanceSeconds(0.2f);

    AudioManager::destoryInstance();
    EXPECT_FALSE(audio()->isMusicPlaying());
    EXPECT_TRUE(scene()->getChildren().empty());
    // Destruction itself sends a stop request; clearing it leaves the list to requests made
    // afterwards.
    audio()->clearRequests();
    advanceSeconds(1.0f);
    EXPECT_TRUE(audio()->requests().empty()) << "no fade step runs after the manager is gone";

    // A new instance starts from the initial values.
    EXPECT_EQ(manager()->getCurrentMusicID(), 0);
    EXPECT_EQ(manager()->getMusicVolume(), 0.5f);
}

}  // namespace
