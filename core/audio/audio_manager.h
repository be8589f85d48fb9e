#pragma once

#include <functional>
#include <string>

#include "engine/scene/node.h"

// Music and sound effects by numeric id, on the engine's simple audio engine.
//
// An id below 1000 is a common sound (folder "Common/"); an id of 1000 or more belongs to machine
// id / 1000 (folder "Slot%03d/"). Files are "BGM%.6d.ogg" for music and "EFF%.6d.ogg" for effects,
// named by the full id, under the "Sound" search path.
//
// The switches act through the volume: with music off the engine's music volume is 0 and tracks
// still start and stop; likewise for effects. The manager is a node so that its fades run as
// actions; they only run once it is in the running scene (a child of the UI global node).
class AudioManager : public engine::Node {
public:
    static AudioManager* getInstance();
    // Stops the music (its data stays loaded), cuts a running fade off and releases the instance.
    static void destoryInstance();

    bool init() override;

    // Nothing for an id below 1; nothing for the current id unless forced. A playing track first
    // fades out over 0.5 s and the newest id asked for starts when the fade ends.
    void playBGMusic(int id, bool loop, bool force = false);
    // 0 (and nothing played) for an id of 0 or below or a missing file.
    unsigned int playEffectWithFileID(int id, bool loop = false);
    void stopEff(unsigned int handle);

    // Ten steps of duration / 10 each lower the music volume by a tenth of the stored volume; then
    // the music stops, the volume comes back and, with playNext, the current id starts.
    void musicFadeout(float duration, bool playNext, bool loop);
    void pauseBGMusic(float duration);
    void resumeBGMusic(float duration);
    // One fade step on the engine's current music volume.
    void volumnDown(float delta);
    void volumnUp(float delta);
    void stopAndResetVolumn(bool stopActions);

    void setBGMusicSwitch(bool on);
    void setEffectSwitch(bool on);
    bool isBGMusicOn() const { return _musicOn; }
    bool isEffectOn() const { return _effectOn; }
    // Ignored while that switch is off.
    void setMusicVolume(float volume);
    void setEffectVolume(float volume);
    float getMusicVolume() const { return _musicVolume; }
    float getEffectVolume() const { return _effectVolume; }
    // The music id last asked for (music 2 is the lobby's).
    int getCurrentMusicID() const { return _currentMusicID; }

    static std::string getFilenameByMusicID(int id);
    static std::string getFilenameByEffectID(int id);

    // Preloads and plays the current id; the first argument is not read.
    void playScheduledBGM(bool, bool loop);

    // The common effects are numbered from 1 without gaps.
    void preloadCommonAudio();
    // A machine's effects come in groups by number (1-100, 101-200, 201-300, 301 on), each numbered
    // without gaps from its first number: the scan moves to the next group at the first gap.
    void preloadSlotAudio(int machine);
    void unloadSlotAudio(int machine);

    static constexpr float kFadeOutTime = 0.5f;

private:
    AudioManager() = default;

    // Calls `visit` with each existing effect path of the machine, in scan order.
    template <class Visit>
    static void scanSlotEffects(int machine, Visit visit);
    // Stops the running fade and starts `before`, ten steps, then `after` (null actions are left out).
    void runFade(float duration, bool down, std::function<void()> before, std::function<void()> after);

    float _musicVolume = 0.5f;
    float _effectVolume = 0.5f;
    float _fadeSteps = 0.0f;
    int _currentMusicID = 0;
    bool _musicOn = true;
    bool _effectOn = true;

    static AudioManager* _instance;
};
