/*
 * Turns numeric sound ids into file paths and plays them through the engine's audio object,
 * keeping the wanted volumes and switches apart from what the engine currently has set. Music
 * changes go through playBGMusic: with a track playing it fades down in timed steps run as node
 * actions, and the last action stops the track, restores the volume and starts whatever id is
 * current by then. Pausing and resuming share the same fade builder. Effects skip all this and are
 * played, preloaded or unloaded directly by path.
 */
#include "core/audio/audio_manager.h"

#include <cstdio>
#include <vector>

#include "engine/actions/actions_instant.h"
#include "engine/actions/actions_interval.h"
#include "engine/audio/simple_audio_engine.h"
#include "engine/base/log.h"
#include "engine/platform/file_utils.h"

using engine::SimpleAudioEngine;

AudioManager* AudioManager::_instance = nullptr;

namespace {

constexpr int kCommonLimit = 1000;  // ids from 1000 on belong to a machine
// Both the delay between steps and the volume change per step are divided by this, so a fade keeps
// its total length and depth if it changes.
constexpr int kFadeStepCount = 10;

SimpleAudioEngine* audio() { return SimpleAudioEngine::getInstance(); }

// Id 999 gives "Common/"; id 5012 gives 5012 / 1000 = 5 and so "Slot005/".
std::string folderOf(int id) {
    if (id < kCommonLimit) {
        return "Common/";
    }
    char folder[32];
    std::snprintf(folder, sizeof folder, "Slot%03d/", id / kCommonLimit);
    return folder;
}

// The number in the name is the full id padded to six digits: effect 5012 is
// "Slot005/EFF005012.ogg".
std::string fileName(const char* prefix, int id) {
    char name[48];
    std::snprintf(name, sizeof name, "%s%.6d%s", prefix, id, ".ogg");
    return folderOf(id) + name;
}

bool fileExists(const std::string& path) { return engine::FileUtils::getInstance()->isFileExist(path); }

}  // namespace

AudioManager* AudioManager::getInstance() {
    if (_instance == nullptr) {
        auto* manager = new AudioManager();
        manager->init();
        _instance = manager;
    }
    return _instance;
}

void AudioManager::destoryInstance() {
    if (_instance == nullptr) {
        return;
    }
    if (audio()->isMusicPlaying()) {
        audio()->stopMusic(false);
    }
    AudioManager* manager = _instance;
    _instance = nullptr;
    // The global node may outlive the manager for a while: a fade left running there would
    // still start a track after the game has let the manager go.
    manager->stopAllActions();
    // Leaving the parent drops the parent's reference; the release below drops the one that came
    // from new in getInstance.
    manager->removeFromParentAndCleanup(true);
    manager->release();
}

bool AudioManager::init() {
    if (!Node::init()) {
        return false;
    }
    _musicVolume = 0.5f;
    _effectVolume = 0.5f;
    _fadeSteps = 0.0f;
    _currentMusicID = 0;
    _musicOn = true;
    _effectOn = true;
    audio()->setMusicVolume(_musicVolume);
    audio()->setEffectsVolume(_effectVolume);
    return true;
}

// ---- music ----

void AudioManager::playBGMusic(int id, bool loop, bool force) {
    // The current id is not cleared when music stops, so starting the same track again needs
    // force.
    if (id < 1 || (!force && id == _currentMusicID)) {
        return;
    }
    // Set first: a fade that is already under way plays the newest id when it ends.
    _currentMusicID = id;
    if (audio()->isMusicPlaying()) {
        musicFadeout(kFadeOutTime, true, loop);
    } else {
        audio()->playMusic(getFilenameByMusicID(id), loop);
    }
}

// With a stored volume of 0.5 and a duration of 0.5 s, each step waits 0.05 s and moves the volume
// by 0.05. Earlier actions are stopped first, since two fades at once would both change the
// volume; a fade cut off this way never reaches its closing action.
void AudioManager::runFade(float duration, bool down, std::function<void()> before,
                           std::function<void()> after) {
    _fadeSteps = static_cast<float>(kFadeStepCount);
    const float delta = _musicVolume / _fadeSteps;
    stopAllActions();

    std::vector<engine::FiniteTimeAction*> steps;
    if (before) {
        steps.push_back(engine::CallFunc::create(std::move(before)));
    }
    for (int i = 0; i < kFadeStepCount; ++i) {
        steps.push_back(engine::DelayTime::create(duration / _fadeSteps));
        steps.push_back(engine::CallFunc::create([this, delta, down] {
            if (down) {
                volumnDown(delta);
            } else {
                volumnUp(delta);
            }
        }));
    }
    if (after) {
        steps.push_back(engine::CallFunc::create(std::move(after)));
    }
    runAction(engine::Sequence::create(steps));
}

void AudioManager::musicFadeout(float duration, bool playNext, bool loop) {
    // A zero duration leaves the music as it is, while in pauseBGMusic zero means pause at once.
    if (duration == 0.0f) {
        return;
    }
    engine::log("fadeout");
    engine::log("delta : %f", _musicVolume / kFadeStepCount);
    runFade(duration, true, nullptr, [this, playNext, loop] {
        // With playNext the actions are left alone, as this call is itself running inside the
        // fade's sequence. The volume is back before the next track starts.
        stopAndResetVolumn(!playNext);
        if (playNext) {
            playScheduledBGM(true, loop);
        }
    });
}

void AudioManager::pauseBGMusic(float duration) {
    if (!audio()->isMusicPlaying()) {
        return;
    }
    if (duration == 0.0f) {
        audio()->pauseMusic();
        return;
    }
    runFade(duration, true, nullptr, [] { audio()->pauseMusic(); });
}

void AudioManager::resumeBGMusic(float duration) {
    // The music is resumed before the first step, so the rise in volume can be heard.
    runFade(
        duration, false, [] { audio()->resumeMusic(); }, nullptr);
}

void AudioManager::volumnDown(float delta) {
    // Steps work from the engine's volume, not the stored one, which must survive the fade so that
    // it can be restored. With music switched off the step writes 0.
    const float volume = audio()->getMusicVolume() - delta;
    engine::log("volumnDown : %f", volume);
    audio()->setMusicVolume(_musicOn ? volume : 0.0f);
}

void AudioManager::volumnUp(float delta) {
    const float volume = audio()->getMusicVolume() + delta;
    engine::log("volumnUp : %f", volume);
    audio()->setMusicVolume(_musicOn ? volume : 0.0f);
}

void AudioManager::stopAndResetVolumn(bool stopActions) {
    // Stopping comes before the volume is raised, or the faded track would be heard again at full
    // volume.
    audio()->stopMusic(false);
    audio()->setMusicVolume(_musicOn ? _musicVolume : 0.0f);
    if (stopActions) {
        stopAllActions();
    }
}

void AudioManager::playScheduledBGM(bool, bool loop) {
    // The id is read when the fade ends, not when it began, so a later request made during the
    // fade wins.
    const std::string path = getFilenameByMusicID(_currentMusicID);
    audio()->preloadMusic(path);
    audio()->playMusic(path, loop);
}

// ---- switches and volumes ----

void AudioManager::setBGMusicSwitch(bool on) {
    // Only the engine is silenced; the stored volume is kept, and switching on again brings it
    // back.
    _musicOn = on;
    audio()->setMusicVolume(on ? _musicVolume : 0.0f);
}

void AudioManager::setEffectSwitch(bool on) {
    _effectOn = on;
    audio()->setEffectsVolume(on ? _effectVolume : 0.0f);
}

void AudioManager::setMusicVolume(float volume) {
    if (!_musicOn) {
        return;
    }
    _musicVolume = volume;
    audio()->setMusicVolume(volume);
}

void AudioManager::setEffectVolume(float volume) {
    if (!_effectOn) {
        return;
    }
    _effectVolume = volume;
    audio()->setEffectsVolume(volume);
}

// ---- effects ----

unsigned int AudioManager::playEffectWithFileID(int id, bool loop) {
    if (id <= 0) {
        return 0;
    }
    return audio()->playEffect(getFilenameByEffectID(id), loop, 1.0f, 0.0f, 1.0f);
}

void AudioManager::stopEff(unsigned int handle) { audio()->stopEffect(handle); }

std::string AudioManager::getFilenameByMusicID(int id) { return fileName("BGM", id); }

std::string AudioManager::getFilenameByEffectID(int id) { return fileName("EFF", id); }

void AudioManager::preloadCommonAudio() {
    for (int n = 1; n < kCommonLimit; ++n) {
        const std::string path = getFilenameByEffectID(n);
        if (!fileExists(path)) {
            break;
        }
        audio()->preloadEffect(path);
    }
}

// Preloading and unloading share this scan, so both reach the same paths as long as the files on
// disk do not change.
template <class Visit>
void AudioManager::scanSlotEffects(int machine, Visit visit) {
    // Machine 0 would be the common sounds, and ids past the int range would wrap.
    if (machine < 1 || machine > 2000000) {
        return;
    }
    constexpr int kGroupSize = 100;
    constexpr int kLastGroupStart = 301;
    const int base = kCommonLimit * machine;
    int n = 1;
    // The last group ends where the next machine's ids begin.
    while (n < kCommonLimit) {
        const std::string path = getFilenameByEffectID(base + n);
        if (fileExists(path)) {
            visit(path);
            ++n;
        } else if (n < kLastGroupStart) {
            // A gap at 38 gives 37 / 100 * 100 + 101 = 101, and a gap at 101, an empty second
            // group, gives 201. The n - 1 keeps number 100 in the first group. From 301 on a gap
            // ends the scan.
            n = (n - 1) / kGroupSize * kGroupSize + kGroupSize + 1;  // first number of the next group
        } else {
            break;
        }
    }
}

void AudioManager::preloadSlotAudio(int machine) {
    scanSlotEffects(machine, [](const std::string& path) { audio()->preloadEffect(path); });
}

void AudioManager::unloadSlotAudio(int machine) {
    scanSlotEffects(machine, [](const std::string& path) { audio()->unloadEffect(path); });
}
