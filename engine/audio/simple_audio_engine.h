#pragma once

#include <cstddef>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace engine {

// The engine's simple audio engine: one music track at a time and any number of effects.
//
// There is no sound card here. The engine keeps what it was asked, in order, and the state a device
// would be in (the track, its loop flag, paused or playing, the volumes, the loaded effects and the
// playing ones), so that tests can read it back. Paths are looked up along the search paths; a file
// that none has is logged and skipped, as a device skips it: nothing plays and nothing is loaded.
class SimpleAudioEngine {
public:
    static SimpleAudioEngine* getInstance();
    // Forgets everything (tests and full restarts).
    static void end();

    // ---- music ----
    void preloadMusic(const std::string& path);
    // Stops the track that plays and starts this one from its beginning.
    void playMusic(const std::string& path, bool loop);
    // Releasing the data also forgets the track's preload.
    void stopMusic(bool releaseData = false);
    void pauseMusic();
    void resumeMusic();
    // False while paused or stopped.
    bool isMusicPlaying() const { return musicState_ == MusicState::Playing; }
    float getMusicVolume() const { return musicVolume_; }
    // Clamped to 0..1.
    void setMusicVolume(float volume);

    // ---- effects ----
    float getEffectsVolume() const { return effectsVolume_; }
    void setEffectsVolume(float volume);
    // The handle of the playing effect, never 0; 0 when the file is missing.
    unsigned int playEffect(const std::string& path, bool loop, float pitch, float pan, float gain);
    void stopEffect(unsigned int handle);
    void pauseEffect(unsigned int handle);
    void resumeEffect(unsigned int handle);
    void stopAllEffects();
    void preloadEffect(const std::string& path);
    void unloadEffect(const std::string& path);

    // ---- what was asked (tests) ----
    enum class Op {
        PreloadMusic,
        PlayMusic,
        StopMusic,
        PauseMusic,
        ResumeMusic,
        SetMusicVolume,
        SetEffectsVolume,
        PlayEffect,
        StopEffect,
        PauseEffect,
        ResumeEffect,
        PreloadEffect,
        UnloadEffect,
    };
    struct Request {
        Op op;
        std::string path;  // as given; empty for requests without a file
        bool loop = false;
        float value = 0.0f;  // the volume asked for (before clamping), or the gain of an effect
        unsigned int handle = 0;
        bool found = true;  // false: the file was missing and the request skipped
    };
    // Oldest first. Only the most recent requests are kept, so a long run does not grow it forever.
    const std::vector<Request>& requests() const { return requests_; }
    std::vector<Request> requestsOf(Op op) const;
    void clearRequests() { requests_.clear(); }

    // The track last started (empty when none or after a stop), and its loop flag.
    const std::string& currentMusic() const { return currentMusic_; }
    bool isMusicLooping() const { return musicLoop_; }
    bool isMusicPaused() const { return musicState_ == MusicState::Paused; }
    bool isMusicPreloaded(const std::string& path) const { return preloadedMusic_.count(path) > 0; }
    bool isEffectPreloaded(const std::string& path) const { return preloadedEffects_.count(path) > 0; }
    const std::set<std::string>& preloadedEffects() const { return preloadedEffects_; }
    // Effects count as playing until stopped: nothing here knows how long a sound lasts. The engine
    // keeps a bounded number of them and forgets the oldest one-shot effects first.
    bool isEffectPlaying(unsigned int handle) const;
    bool isEffectPaused(unsigned int handle) const;
    std::string effectPath(unsigned int handle) const;  // empty for an unknown handle

    static constexpr std::size_t kMaxRequests = 4096;
    static constexpr std::size_t kMaxEffects = 256;

private:
    SimpleAudioEngine() = default;

    enum class MusicState { Stopped, Playing, Paused };
    struct Effect {
        std::string path;
        bool loop = false;
        bool paused = false;
    };

    // Looks the file up without the search's own log line, and logs one line when it is missing.
    bool fileFound(const std::string& path, const char* what) const;
    void record(Request request);
    void forgetOldestEffect();

    std::vector<Request> requests_;
    std::string currentMusic_;
    bool musicLoop_ = false;
    MusicState musicState_ = MusicState::Stopped;
    float musicVolume_ = 1.0f;
    float effectsVolume_ = 1.0f;
    std::set<std::string> preloadedMusic_;
    std::set<std::string> preloadedEffects_;
    std::map<unsigned int, Effect> effects_;  // by handle, which grows with time: oldest first
    unsigned int nextHandle_ = 1;
};

}  // namespace engine
