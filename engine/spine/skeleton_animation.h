#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/scene/node.h"
#include "engine/spine/skeleton_data.h"

namespace engine {

class GLProgramState;

namespace spine {

// One animation playing (or queued) on a track. Owned by the node: a pointer stays valid while
// the entry is current or queued, and no longer.
struct TrackEntry {
    int trackIndex = 0;
    const Animation* animation = nullptr;
    bool loop = false;
    // For a queued entry: the time of the entry before it at which this one takes over.
    float delay = 0.0f;
    // Seconds played, in the node's scaled time; a looping entry keeps counting across its loops.
    float trackTime = 0.0f;
    // Cross-fade time from the entry before it. Recorded only: headless, nothing is blended and the
    // takeover time does not depend on it.
    float mixDuration = 0.0f;
    // Plays completed so far.
    int loopCount = 0;

    const std::string& getAnimationName() const { return animation->name; }
    float getAnimationDuration() const { return animation->duration; }
};

// A skeleton animation read from a skeleton JSON file and its atlas, played on numbered tracks
// and advanced by the frame step (the node's per-frame update, so it stands still while the node
// is not in the running scene, and runs as a clipping node's stencil with the clipping node).
//
// Timing, per track and frame: the current entry's time gains dt x time scale. Events keyed in
// [previous time, new time) fire in time order (for a looping entry, loop by loop). A looping entry
// completes each time its time passes a whole number of durations (one complete listener call per
// frame, with the number of plays so far); a non-looping one completes once, when its time reaches
// the duration, and then stays current, held on its last frame, until something replaces it. When
// the current entry's time reaches the delay of the first queued entry, that entry takes over with
// the time beyond the delay carried into it: the end listener fires for the track, then the start
// listener, then the new entry's own events and completion for that carried time.
//
// setAnimation replaces the current entry at once and drops the queue: the end listener fires for
// the entry replaced, then the start listener, both before it returns. A listener may set, add or
// clear animations; the track's processing for that frame stops there.
//
// The node's content size and anchor point come from the skeleton's bounds, so that its box is
// where the skeleton is drawn around the node's position (a stencil clips to it).
class SkeletonAnimation : public Node {
public:
    using StartListener = std::function<void(int trackIndex)>;
    using EndListener = std::function<void(int trackIndex)>;
    using CompleteListener = std::function<void(int trackIndex, int loopCount)>;
    using EventListener = std::function<void(int trackIndex, const Event& event)>;

    static constexpr int MAX_TRACKS = 64;

    // Null, with one log line, when either file is missing or malformed.
    static SkeletonAnimation* createWithJsonFile(const std::string& jsonFile, const std::string& atlasFile,
                                                 float scale = 1.0f);
    bool initWithJsonFile(const std::string& jsonFile, const std::string& atlasFile, float scale = 1.0f);

    // ---- tracks ----
    // Null, with one log line, for an unknown animation or a track outside 0 .. MAX_TRACKS - 1.
    TrackEntry* setAnimation(int trackIndex, const std::string& name, bool loop);
    // Queues behind the last entry of the track. A delay of 0 or less counts from the end of that
    // entry's play (its duration plus the delay; for a looping entry, the end of the loop it is
    // in). On an empty track it is setAnimation and the delay is not used.
    TrackEntry* addAnimation(int trackIndex, const std::string& name, bool loop, float delay = 0.0f);
    TrackEntry* getCurrent(int trackIndex = 0) const;
    std::size_t getQueuedCount(int trackIndex = 0) const;
    // The end listener fires for each track that had an entry.
    void clearTracks();
    void clearTrack(int trackIndex = 0);

    // ---- mixes (recorded into the entries) ----
    void setMix(const std::string& fromAnimation, const std::string& toAnimation, float duration);
    void setDefaultMix(float duration) { defaultMix_ = duration; }
    float getDefaultMix() const { return defaultMix_; }
    float getMix(const std::string& fromAnimation, const std::string& toAnimation) const;

    // ---- data ----
    const Animation* findAnimation(const std::string& name) const { return data_.findAnimation(name); }
    const SkeletonData& getSkeletonData() const { return data_; }
    const std::string& getJsonFile() const { return jsonFile_; }
    const std::string& getAtlasFile() const { return atlasFile_; }

    // ---- pose ----
    // Bones and slots back to the setup pose; true until the next frame that applies a track.
    void setToSetupPose() { inSetupPose_ = true; }
    bool isInSetupPose() const { return inSetupPose_; }

    // ---- speed ----
    // A negative scale stands still.
    void setTimeScale(float scale) { timeScale_ = scale; }
    float getTimeScale() const { return timeScale_; }

    // ---- listeners ----
    void setStartListener(StartListener listener) { startListener_ = std::move(listener); }
    void setEndListener(EndListener listener) { endListener_ = std::move(listener); }
    void setCompleteListener(CompleteListener listener) { completeListener_ = std::move(listener); }
    void setEventListener(EventListener listener) { eventListener_ = std::move(listener); }

    // ---- shader ----
    // The shared program state it is drawn with; null draws with the default program.
    void setGLProgramState(GLProgramState* state) { glProgramState_ = state; }
    GLProgramState* getGLProgramState() const { return glProgramState_; }

    void onEnter() override;
    void update(float dt) override;

private:
    struct Track {
        std::unique_ptr<TrackEntry> current;
        std::deque<std::unique_ptr<TrackEntry>> queue;
        // Bumped on every change of the current entry, so a walk notices a listener's change.
        unsigned int serial = 0;
    };

    Track* trackAt(int trackIndex, bool create);
    std::unique_ptr<TrackEntry> makeEntry(int trackIndex, const Animation* animation, bool loop) const;
    void advanceTrack(std::size_t index, float delta);
    // False when a listener changed the track.
    bool fireKeys(std::size_t index, unsigned int serial, float from, float to);
    bool stillCurrent(std::size_t index, unsigned int serial) const;

    SkeletonData data_;
    std::string jsonFile_;
    std::string atlasFile_;
    std::vector<Track> tracks_;
    std::unordered_map<std::string, float> mixes_;
    float defaultMix_ = 0.0f;
    float timeScale_ = 1.0f;
    bool inSetupPose_ = true;
    StartListener startListener_;
    EndListener endListener_;
    CompleteListener completeListener_;
    EventListener eventListener_;
    GLProgramState* glProgramState_ = nullptr;
};

}  // namespace spine
}  // namespace engine
