#pragma once

#include <climits>
#include <cstring>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/base/ref.h"

namespace engine {

using SchedulerFunc = std::function<void(float)>;

// Timers and per-frame updates on any target (a node or any other object), keyed by text.
//
// Timing: a timer counts the frame time given to update() from the first frame after it was
// scheduled. It fires when the time counted reaches its first delay (if any), then each time it
// reaches its interval, and is passed the time counted since its previous firing; the count then
// starts again from zero. An interval of 0 fires every frame. A timer with repeat n fires n + 1
// times, then removes itself.
//
// Order within a frame: per-frame updates by priority (lowest first, system updates such as the
// action manager before all others), then timers by target in the order the targets were first
// scheduled, then functions posted from other threads.
class Scheduler : public Ref {
public:
    static constexpr int PRIORITY_SYSTEM = INT_MIN;
    static constexpr int PRIORITY_NON_SYSTEM_MIN = INT_MIN + 1;
    static constexpr unsigned int REPEAT_FOREVER = UINT_MAX - 1;

    Scheduler();
    ~Scheduler() override;

    void update(float dt);

    void schedule(SchedulerFunc fn, const void* target, float interval, unsigned int repeat, float delay,
                  bool paused, const std::string& key);
    void schedule(SchedulerFunc fn, const void* target, float interval, bool paused, const std::string& key);
    void scheduleUpdate(SchedulerFunc fn, const void* target, int priority, bool paused);
    template <class T>
    void scheduleUpdate(T* target, int priority, bool paused) {
        scheduleUpdate([target](float dt) { target->update(dt); }, target, priority, paused);
    }

    void unschedule(const std::string& key, const void* target);
    void unscheduleUpdate(const void* target);
    void unscheduleAllForTarget(const void* target);
    void unscheduleAll();

    bool isScheduled(const std::string& key, const void* target) const;
    bool isUpdateScheduled(const void* target) const;

    void pauseTarget(const void* target);
    void resumeTarget(const void* target);
    bool isTargetPaused(const void* target) const;

    // Safe from any thread: runs fn on the main thread during the next update().
    void performFunctionInMainThread(std::function<void()> fn);

    void setTimeScale(float scale) { timeScale_ = scale; }
    float getTimeScale() const { return timeScale_; }

    // Number of live timers and updates, for tests and statistics.
    std::size_t timerCount() const;
    std::size_t updateCount() const;

    // A stable key for a member function, so member timers can be found and removed by selector.
    template <class T>
    static std::string selectorKey(void (T::*selector)(float)) {
        char bytes[sizeof(selector)];
        std::memcpy(bytes, &selector, sizeof(selector));
        std::string key = "sel:";
        static const char* hex = "0123456789abcdef";
        for (char c : bytes) {
            key += hex[(static_cast<unsigned char>(c) >> 4) & 0xF];
            key += hex[static_cast<unsigned char>(c) & 0xF];
        }
        return key;
    }

private:
    struct Timer {
        std::string key;
        SchedulerFunc fn;
        float interval = 0.0f;
        float delay = 0.0f;
        unsigned int repeat = 0;
        double elapsed = 0.0;
        unsigned int timesExecuted = 0;
        bool useDelay = false;
        bool forever = false;
        bool removed = false;
        bool fresh = true;  // scheduled during this frame: starts counting next frame
    };
    struct TargetEntry {
        const void* target = nullptr;
        bool paused = false;
        std::vector<std::unique_ptr<Timer>> timers;
    };
    struct UpdateEntry {
        const void* target = nullptr;
        int priority = 0;
        SchedulerFunc fn;
        bool removed = false;
        bool fresh = true;
        bool paused = false;
        uint64_t order = 0;
    };

    TargetEntry* findEntry(const void* target);
    const TargetEntry* findEntry(const void* target) const;
    TargetEntry& entryFor(const void* target, bool paused);
    void compact();

    std::vector<std::unique_ptr<TargetEntry>> targets_;
    std::unordered_map<const void*, TargetEntry*> targetIndex_;
    std::vector<std::unique_ptr<UpdateEntry>> updates_;  // sorted by priority, then order
    std::unordered_map<const void*, UpdateEntry*> updateIndex_;
    uint64_t updateOrder_ = 0;
    bool updating_ = false;
    bool dirty_ = false;
    float timeScale_ = 1.0f;

    std::mutex mainThreadMutex_;
    std::vector<std::function<void()>> mainThreadFunctions_;
};

}  // namespace engine
