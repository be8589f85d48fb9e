/*
 * Keeps the state of music and effects as a game asks for them, and logs each request in a bounded
 * list that requestsOf can search. No sound is produced here: playing a file means checking that
 * it exists and noting it as playing. Music is a single track with a stopped, playing or paused
 * state, while effects are entries in a map under the handle that playEffect returns. Requests are
 * recorded even when they fail or change nothing, so the list tells what was asked and the other
 * members tell what holds now.
 */
#include "engine/audio/simple_audio_engine.h"

#include <algorithm>

#include "engine/base/log.h"
#include "engine/platform/file_utils.h"

namespace engine {

namespace {

SimpleAudioEngine* s_instance = nullptr;

// Gives 0 for -0.5 and 1 for 1.5. The test is negated because NaN compares false with everything,
// so a plain "less than or equal to zero" would let it through.
float clampVolume(float volume) {
    if (!(volume > 0.0f)) {  // NaN too
        return 0.0f;
    }
    return std::min(volume, 1.0f);
}

}  // namespace

SimpleAudioEngine* SimpleAudioEngine::getInstance() {
    if (s_instance == nullptr) {
        s_instance = new SimpleAudioEngine();
    }
    return s_instance;
}

// The pointer is cleared so that the next getInstance builds a fresh engine with none of the old
// state. Pointers obtained earlier are invalid after this.
void SimpleAudioEngine::end() {
    delete s_instance;
    s_instance = nullptr;
}

bool SimpleAudioEngine::fileFound(const std::string& path, const char* what) const {
    if (!path.empty() && FileUtils::getInstance()->isFileExist(path)) {
        return true;
    }
    log("audio: no %s file %s", what, path.c_str());
    return false;
}

void SimpleAudioEngine::record(Request request) {
    // Drops the older half in one go, so the costly erase at the front is not repeated for each
    // new request. The newer ones keep their order.
    if (requests_.size() >= kMaxRequests) {
        requests_.erase(requests_.begin(), requests_.begin() + kMaxRequests / 2);
    }
    requests_.push_back(std::move(request));
}

std::vector<SimpleAudioEngine::Request> SimpleAudioEngine::requestsOf(Op op) const {
    std::vector<Request> out;
    for (const Request& r : requests_) {
        if (r.op == op) {
            out.push_back(r);
        }
    }
    return out;
}

// ---- music ----

void SimpleAudioEngine::preloadMusic(const std::string& path) {
    const bool found = fileFound(path, "music");
    record({Op::PreloadMusic, path, false, 0.0f, 0, found});
    if (found) {
        preloadedMusic_.insert(path);
    }
}

void SimpleAudioEngine::playMusic(const std::string& path, bool loop) {
    const bool found = fileFound(path, "music");
    record({Op::PlayMusic, path, loop, 0.0f, 0, found});
    // A device drops the old track before it tries to open the new one.
    musicState_ = MusicState::Stopped;
    currentMusic_.clear();
    musicLoop_ = false;
    if (!found) {
        return;
    }
    currentMusic_ = path;
    musicLoop_ = loop;
    musicState_ = MusicState::Playing;
}

void SimpleAudioEngine::stopMusic(bool releaseData) {
    // Recorded before anything is cleared, so the request still names the track; the release below
    // needs that name too. With no current track the path is empty.
    record({Op::StopMusic, currentMusic_, false, 0.0f, 0, true});
    if (releaseData) {
        preloadedMusic_.erase(currentMusic_);
    }
    musicState_ = MusicState::Stopped;
    currentMusic_.clear();
    musicLoop_ = false;
}

void SimpleAudioEngine::pauseMusic() {
    record({Op::PauseMusic, currentMusic_, false, 0.0f, 0, true});
    // Only a playing track can be paused. A stopped one stays stopped, so a later resume does not
    // start it.
    if (musicState_ == MusicState::Playing) {
        musicState_ = MusicState::Paused;
    }
}

void SimpleAudioEngine::resumeMusic() {
    record({Op::ResumeMusic, currentMusic_, false, 0.0f, 0, true});
    if (musicState_ == MusicState::Paused) {
        musicState_ = MusicState::Playing;
    }
}

void SimpleAudioEngine::setMusicVolume(float volume) {
    // The request keeps the volume as it was asked for, while the member holds the clamped one:
    // 1.5 is recorded as 1.5 and stored as 1.
    record({Op::SetMusicVolume, std::string(), false, volume, 0, true});
    musicVolume_ = clampVolume(volume);
}

// ---- effects ----

void SimpleAudioEngine::setEffectsVolume(float volume) {
    record({Op::SetEffectsVolume, std::string(), false, volume, 0, true});
    effectsVolume_ = clampVolume(volume);
}

// Returns 0 when the file is missing, and otherwise a handle for the other effect methods. The
// gain is only recorded; pitch and pan are ignored.
unsigned int SimpleAudioEngine::playEffect(const std::string& path, bool loop, float /*pitch*/, float /*pan*/,
                                           float gain) {
    if (!fileFound(path, "effect")) {
        record({Op::PlayEffect, path, loop, gain, 0, false});
        return 0;
    }
    // Room is made before the new effect goes in, so the map does not grow past kMaxEffects.
    if (effects_.size() >= kMaxEffects) {
        forgetOldestEffect();
    }
    unsigned int handle = nextHandle_++;
    // When the unsigned counter wraps round to 0 it moves on to 1, since 0 is the answer for a
    // failed play.
    if (nextHandle_ == 0) {
        nextHandle_ = 1;
    }
    effects_[handle] = Effect{path, loop, false};
    record({Op::PlayEffect, path, loop, gain, handle, true});
    return handle;
}

// Takes the first effect in map order that does not loop, and a looping one only when they all
// loop. The map must not be empty, as the last line erases its first entry unconditionally. No
// StopEffect request is recorded for the effect dropped.
void SimpleAudioEngine::forgetOldestEffect() {
    for (auto it = effects_.begin(); it != effects_.end(); ++it) {
        if (!it->second.loop) {
            effects_.erase(it);
            return;
        }
    }
    effects_.erase(effects_.begin());
}

void SimpleAudioEngine::stopEffect(unsigned int handle) {
    auto it = effects_.find(handle);
    // The path is copied into the request before the entry is erased. An unknown handle is
    // recorded as well, with an empty path.
    record(
        {Op::StopEffect, it == effects_.end() ? std::string() : it->second.path, false, 0.0f, handle, true});
    if (it != effects_.end()) {
        effects_.erase(it);
    }
}

void SimpleAudioEngine::pauseEffect(unsigned int handle) {
    auto it = effects_.find(handle);
    record(
        {Op::PauseEffect, it == effects_.end() ? std::string() : it->second.path, false, 0.0f, handle, true});
    if (it != effects_.end()) {
        it->second.paused = true;
    }
}

void SimpleAudioEngine::resumeEffect(unsigned int handle) {
    auto it = effects_.find(handle);
    record({Op::ResumeEffect, it == effects_.end() ? std::string() : it->second.path, false, 0.0f, handle,
            true});
    if (it != effects_.end()) {
        it->second.paused = false;
    }
}

void SimpleAudioEngine::stopAllEffects() {
    // Each call erases the entry it is given, which is what ends the loop, and leaves one
    // StopEffect request per effect.
    while (!effects_.empty()) {
        stopEffect(effects_.begin()->first);
    }
}

void SimpleAudioEngine::preloadEffect(const std::string& path) {
    const bool found = fileFound(path, "effect");
    record({Op::PreloadEffect, path, false, 0.0f, 0, found});
    if (found) {
        preloadedEffects_.insert(path);
    }
}

void SimpleAudioEngine::unloadEffect(const std::string& path) {
    record({Op::UnloadEffect, path, false, 0.0f, 0, true});
    preloadedEffects_.erase(path);
    // Unloading a sound stops its voices.
    for (auto it = effects_.begin(); it != effects_.end();) {
        // Erasing invalidates the iterator, so the loop goes on from the one erase returns.
        it = it->second.path == path ? effects_.erase(it) : std::next(it);
    }
}

// Effects do not end by themselves here: one that does not loop counts as playing until it is
// paused, stopped, unloaded or dropped to make room.
bool SimpleAudioEngine::isEffectPlaying(unsigned int handle) const {
    auto it = effects_.find(handle);
    return it != effects_.end() && !it->second.paused;
}

bool SimpleAudioEngine::isEffectPaused(unsigned int handle) const {
    auto it = effects_.find(handle);
    return it != effects_.end() && it->second.paused;
}

std::string SimpleAudioEngine::effectPath(unsigned int handle) const {
    auto it = effects_.find(handle);
    return it == effects_.end() ? std::string() : it->second.path;
}

}  // namespace engine
