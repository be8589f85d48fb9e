/*
 * Plays a skeleton's animations on numbered tracks and reports their progress to listeners. A
 * frame enters at update, which scales the time and passes it to advanceTrack; that moves the
 * current entry, lets fireKeys report events and completion, then lets queued entries take over.
 * Listeners run in the middle of this and may change tracks, so the track's serial is compared
 * after a call and the work stops if it has moved on. Entries point at animations owned by the
 * skeleton data, which must be loaded before a track can be set.
 */
#include "engine/spine/skeleton_animation.h"

#include <algorithm>
#include <cmath>

#include "engine/base/log.h"

namespace engine {
namespace spine {

namespace {

// Whole loops walked for events in one frame; a longer hitch skips the older ones.
constexpr long kMaxLoopsPerFrame = 100;

// Which pass of a loop a track time falls in, held to a range a long and an int both hold: a very
// short animation from a file would otherwise make the cast overflow.
long loopOf(float time, float duration) {
    constexpr double kLimit = 1e9;
    // Callers check that the duration is above 0 before the division. With a duration of 2, a time
    // of 3.9 is in pass 0 + 1 = 1 and a time of 4.0 is in pass 2.
    const double pass = std::floor(static_cast<double>(time) / static_cast<double>(duration));
    return static_cast<long>(std::clamp(pass, -kLimit, kLimit));
}

// The newline keeps pairs apart that would otherwise join to the same text: "ab" to "c" and "a" to
// "bc" would share one mix.
std::string mixKey(const std::string& from, const std::string& to) { return from + '\n' + to; }

}  // namespace

SkeletonAnimation* SkeletonAnimation::createWithJsonFile(const std::string& jsonFile,
                                                         const std::string& atlasFile, float scale) {
    SkeletonAnimation* node = new SkeletonAnimation();
    if (node->initWithJsonFile(jsonFile, atlasFile, scale)) {
        node->autorelease();
        return node;
    }
    // A failed node was never put in the autorelease pool, so it is deleted directly.
    delete node;
    return nullptr;
}

bool SkeletonAnimation::initWithJsonFile(const std::string& jsonFile, const std::string& atlasFile,
                                         float scale) {
    if (!Node::init() || !data_.loadFromFiles(jsonFile, atlasFile, scale)) {
        return false;
    }
    jsonFile_ = jsonFile;
    atlasFile_ = atlasFile;
    // Both sizes divide the anchor below, so bounds without an area leave the node's size and
    // anchor as they were. With x = -50 and width = 200 the anchor is 0.25, which puts the
    // skeleton's origin on the node's position.
    if (data_.getWidth() > 0.0f && data_.getHeight() > 0.0f) {
        setContentSize(Size(data_.getWidth(), data_.getHeight()));
        setAnchorPoint(Vec2(-data_.getX() / data_.getWidth(), -data_.getY() / data_.getHeight()));
    }
    return true;
}

void SkeletonAnimation::onEnter() {
    Node::onEnter();
    // Scheduled on entering, so a node removed with cleanup and added again keeps playing.
    scheduleUpdate();
}

// Growing tracks_ can move the Track objects, so the returned pointer must not be used once a
// listener has run. The entries sit behind unique_ptr and keep their address. With create false, a
// missing track gives null without a log line.
SkeletonAnimation::Track* SkeletonAnimation::trackAt(int trackIndex, bool create) {
    if (trackIndex < 0 || trackIndex >= MAX_TRACKS) {
        if (create) {
            log("Spine: track %d is out of range", trackIndex);
        }
        return nullptr;
    }
    std::size_t index = static_cast<std::size_t>(trackIndex);
    if (index >= tracks_.size()) {
        if (!create) {
            return nullptr;
        }
        tracks_.resize(index + 1);
    }
    return &tracks_[index];
}

std::unique_ptr<TrackEntry> SkeletonAnimation::makeEntry(int trackIndex, const Animation* animation,
                                                         bool loop) const {
    auto entry = std::make_unique<TrackEntry>();
    entry->trackIndex = trackIndex;
    entry->animation = animation;
    entry->loop = loop;
    return entry;
}

// The track holds its new state before a listener runs, and is looked up by index afterwards. The
// result is also null when a listener has replaced or cleared the new entry, as the pointer would
// then lead to a destroyed object.
TrackEntry* SkeletonAnimation::setAnimation(int trackIndex, const std::string& name, bool loop) {
    const Animation* animation = findAnimation(name);
    if (!animation) {
        log("Spine: animation not found: %s", name.c_str());
        return nullptr;
    }
    Track* track = trackAt(trackIndex, true);
    if (!track) {
        return nullptr;
    }
    std::unique_ptr<TrackEntry> entry = makeEntry(trackIndex, animation, loop);
    bool replaced = track->current != nullptr;
    if (replaced) {
        entry->mixDuration = getMix(track->current->animation->name, name);
    }
    track->queue.clear();
    track->current = std::move(entry);
    unsigned int serial = ++track->serial;
    std::size_t index = static_cast<std::size_t>(trackIndex);
    if (replaced && endListener_) {
        // Called through a copy, because the listener may set another end listener and so destroy
        // the stored function while it runs.
        EndListener listener = endListener_;
        listener(trackIndex);
    }
    if (stillCurrent(index, serial) && startListener_) {
        StartListener listener = startListener_;
        listener(trackIndex);
    }
    return stillCurrent(index, serial) ? tracks_[index].current.get() : nullptr;
}

TrackEntry* SkeletonAnimation::addAnimation(int trackIndex, const std::string& name, bool loop, float delay) {
    const Animation* animation = findAnimation(name);
    if (!animation) {
        log("Spine: animation not found: %s", name.c_str());
        return nullptr;
    }
    Track* track = trackAt(trackIndex, true);
    if (!track) {
        return nullptr;
    }
    if (!track->current) {
        return setAnimation(trackIndex, name, loop);
    }
    const TrackEntry* last = track->queue.empty() ? track->current.get() : track->queue.back().get();
    std::unique_ptr<TrackEntry> entry = makeEntry(trackIndex, animation, loop);
    // Behind a looping entry, a delay of 0 or less counts from the end of the loop it is in.
    float end = last->animation->duration;
    // A looping entry of duration 2 at time 5 is in its third pass, so end becomes 2 * (1 + 2) =
    // 6, and a delay of -0.5 gives 5.5. The test on end prevents a division by zero. An entry
    // still in the queue has time 0, so its end is one duration.
    if (last->loop && end > 0.0f) {
        end *= 1.0f + std::floor(last->trackTime / end);
    }
    entry->delay = delay <= 0.0f ? std::max(0.0f, end + delay) : delay;
    entry->mixDuration = getMix(last->animation->name, name);
    track->queue.push_back(std::move(entry));
    return track->queue.back().get();
}

TrackEntry* SkeletonAnimation::getCurrent(int trackIndex) const {
    if (trackIndex < 0 || static_cast<std::size_t>(trackIndex) >= tracks_.size()) {
        return nullptr;
    }
    return tracks_[static_cast<std::size_t>(trackIndex)].current.get();
}

std::size_t SkeletonAnimation::getQueuedCount(int trackIndex) const {
    if (trackIndex < 0 || static_cast<std::size_t>(trackIndex) >= tracks_.size()) {
        return 0;
    }
    return tracks_[static_cast<std::size_t>(trackIndex)].queue.size();
}

// The track is emptied before the listener is called, so the listener finds it free and can start
// something new on it. Without a current entry the serial stays the same and nobody is called.
void SkeletonAnimation::clearTrack(int trackIndex) {
    Track* track = trackAt(trackIndex, false);
    if (!track) {
        return;
    }
    track->queue.clear();
    if (!track->current) {
        return;
    }
    track->current.reset();
    ++track->serial;
    if (endListener_) {
        EndListener listener = endListener_;
        listener(trackIndex);
    }
}

void SkeletonAnimation::clearTracks() {
    for (std::size_t i = 0; i < tracks_.size(); ++i) {
        clearTrack(static_cast<int>(i));
    }
}

void SkeletonAnimation::setMix(const std::string& fromAnimation, const std::string& toAnimation,
                               float duration) {
    mixes_[mixKey(fromAnimation, toAnimation)] = duration;
}

float SkeletonAnimation::getMix(const std::string& fromAnimation, const std::string& toAnimation) const {
    auto it = mixes_.find(mixKey(fromAnimation, toAnimation));
    return it == mixes_.end() ? defaultMix_ : it->second;
}

// Tells whether the entry a caller was working on survived a listener. The serial is compared
// rather than the entry's address, because a new entry could be allocated where the old one was.
bool SkeletonAnimation::stillCurrent(std::size_t index, unsigned int serial) const {
    return index < tracks_.size() && tracks_[index].serial == serial && tracks_[index].current;
}

// Events come first, then completion. The end of the range is left out so that a key on a frame
// border fires once: with frames 0 to 0.5 and 0.5 to 1, a key at 0.5 belongs to the second.
bool SkeletonAnimation::fireKeys(std::size_t index, unsigned int serial, float from, float to) {
    const int trackIndex = static_cast<int>(index);
    TrackEntry* entry = tracks_[index].current.get();
    const Animation* animation = entry->animation;
    const float duration = animation->duration;

    if (eventListener_ && !animation->events.empty()) {
        auto fireBetween = [&](float start, float end) {
            for (const Event& event : animation->events) {
                if (event.time >= start && event.time < end) {
                    EventListener listener = eventListener_;
                    listener(trackIndex, event);
                    if (!stillCurrent(index, serial)) {
                        return false;
                    }
                }
            }
            return true;
        };
        if (entry->loop && duration > 0.0f) {
            // Going from 1.5 to 4.5 with a duration of 2 covers passes 0 to 2, walked as [1.5, 2),
            // [0, 2) and [0, 0.5) in the animation's own time.
            long first = loopOf(from, duration);
            long last = loopOf(to, duration);
            first = std::max(first, last - kMaxLoopsPerFrame);
            for (long loop = first; loop <= last; ++loop) {
                const float base = static_cast<float>(loop) * duration;
                if (!fireBetween(std::max(from, base) - base, std::min(to, base + duration) - base)) {
                    return false;
                }
            }
        } else if (!fireBetween(from, to)) {
            return false;
        }
        entry = tracks_[index].current.get();
    }

    int completed = 0;
    if (entry->loop) {
        if (duration > 0.0f) {
            const long before = loopOf(from, duration);
            const long after = loopOf(to, duration);
            // Several passes in one frame make a single call: from 1.5 to 4.5 with a duration of
            // 2, before is 0 and after is 2, so the listener gets 2.
            if (after > before) {
                completed = static_cast<int>(after);
            }
        } else if (entry->loopCount == 0) {
            completed = 1;  // a loop of no length completes once, not every frame
        }
    } else if (entry->loopCount == 0 && to >= duration) {
        completed = 1;
    }
    if (completed > 0) {
        // Stored before the call, so a listener that looks at the entry reads the new count.
        entry->loopCount = completed;
        if (completeListener_) {
            CompleteListener listener = completeListener_;
            listener(trackIndex, completed);
            if (!stillCurrent(index, serial)) {
                return false;
            }
        }
    }
    return true;
}

void SkeletonAnimation::advanceTrack(std::size_t index, float delta) {
    if (!tracks_[index].current) {
        return;
    }
    unsigned int serial = tracks_[index].serial;
    TrackEntry* entry = tracks_[index].current.get();
    const float from = entry->trackTime;
    entry->trackTime += delta;
    if (!fireKeys(index, serial, from, entry->trackTime)) {
        return;
    }
    const int trackIndex = static_cast<int>(index);
    // Bounded: each takeover uses up a queued entry, and listeners may queue more.
    for (int takeovers = 0; takeovers < 64; ++takeovers) {
        // Fetched again for each takeover, since listeners called in the previous one may have
        // grown tracks_.
        Track& track = tracks_[index];
        if (track.queue.empty() || track.current->trackTime < track.queue.front()->delay) {
            return;
        }
        // Worked out before the move, which destroys the old entry. An entry at 1.2 with a next
        // delay of 1.0 hands over 0.2, so no time is lost between the two.
        const float carried = track.current->trackTime - track.queue.front()->delay;
        track.current = std::move(track.queue.front());
        track.queue.pop_front();
        track.current->trackTime = carried;
        serial = ++track.serial;
        if (endListener_) {
            EndListener listener = endListener_;
            listener(trackIndex);
            if (!stillCurrent(index, serial)) {
                return;
            }
        }
        if (startListener_) {
            StartListener listener = startListener_;
            listener(trackIndex);
            if (!stillCurrent(index, serial)) {
                return;
            }
        }
        if (!fireKeys(index, serial, 0.0f, carried)) {
            return;
        }
    }
}

void SkeletonAnimation::update(float dt) {
    // A listener may remove this node from its parent; it stays alive to the end of the update.
    RefPtr<SkeletonAnimation> keep(this);
    // Held at 0 or above, since fireKeys needs a range that does not run backwards.
    const float delta = std::max(0.0f, dt * timeScale_);
    for (std::size_t i = 0; i < tracks_.size(); ++i) {
        if (tracks_[i].current) {
            inSetupPose_ = false;
        }
        advanceTrack(i, delta);
    }
}

}  // namespace spine
}  // namespace engine
