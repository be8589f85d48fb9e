/*
 * Runs per-frame updates and keyed timers for targets, which are plain addresses used as
 * identities and never dereferenced here. Each frame, update scales the time step, runs the
 * updates in ascending priority, then the timers target by target, and last the functions queued
 * for the main thread. Vectors own the entries while two maps index them by target. Removal only
 * flags an entry, and compact frees it once no loop is walking the vectors. The mutex guards the
 * function queue alone; the other state has no lock.
 */
#include "engine/scene/scheduler.h"

#include <algorithm>

namespace engine {

namespace {
// Frame times are floats; a timer due at exactly its interval must not miss a frame on rounding.
constexpr double kTimeEpsilon = 1e-5;
}  // namespace

Scheduler::Scheduler() = default;

Scheduler::~Scheduler() = default;

Scheduler::TargetEntry* Scheduler::findEntry(const void* target) {
    auto it = targetIndex_.find(target);
    return it == targetIndex_.end() ? nullptr : it->second;
}

const Scheduler::TargetEntry* Scheduler::findEntry(const void* target) const {
    auto it = targetIndex_.find(target);
    return it == targetIndex_.end() ? nullptr : it->second;
}

// The paused argument counts only when the entry is created; an existing target keeps its current
// state. The raw pointer in the index stays valid when the vector grows, because the entry itself
// lives on the heap.
Scheduler::TargetEntry& Scheduler::entryFor(const void* target, bool paused) {
    if (TargetEntry* e = findEntry(target)) {
        return *e;
    }
    auto entry = std::make_unique<TargetEntry>();
    entry->target = target;
    entry->paused = paused;
    TargetEntry* raw = entry.get();
    targets_.push_back(std::move(entry));
    targetIndex_[target] = raw;
    return *raw;
}

// Adds a timer, or changes the interval of the live one with the same key, in which case the new
// function, repeat, delay and paused arguments are dropped. Repeat counts the firings after the
// first: 0 fires once, 2 fires three times.
void Scheduler::schedule(SchedulerFunc fn, const void* target, float interval, unsigned int repeat,
                         float delay, bool paused, const std::string& key) {
    TargetEntry& entry = entryFor(target, paused);
    for (auto& t : entry.timers) {
        if (!t->removed && t->key == key) {
            // Rescheduling an existing key only changes its interval, as the engine does.
            t->interval = interval;
            return;
        }
    }
    auto timer = std::make_unique<Timer>();
    timer->key = key;
    timer->fn = std::move(fn);
    timer->interval = interval;
    timer->delay = delay;
    timer->repeat = repeat;
    // A positive delay replaces the interval for the first firing only: delay 2 with interval 0.5
    // fires at about 2, 2.5, 3 and so on. With no delay, the first firing waits one interval.
    timer->useDelay = delay > 0.0f;
    timer->forever = repeat == REPEAT_FOREVER;
    timer->fresh = updating_;
    entry.timers.push_back(std::move(timer));
}

void Scheduler::schedule(SchedulerFunc fn, const void* target, float interval, bool paused,
                         const std::string& key) {
    schedule(std::move(fn), target, interval, REPEAT_FOREVER, 0.0f, paused, key);
}

// Keeps at most one live update per target. Asking again with the same priority leaves the old
// function in place; another priority flags the old entry and inserts a new one.
void Scheduler::scheduleUpdate(SchedulerFunc fn, const void* target, int priority, bool paused) {
    auto it = updateIndex_.find(target);
    if (it != updateIndex_.end()) {
        UpdateEntry* existing = it->second;
        if (!existing->removed) {
            if (existing->priority == priority) {
                return;
            }
            existing->removed = true;
            dirty_ = true;
        }
        updateIndex_.erase(it);
    }
    auto entry = std::make_unique<UpdateEntry>();
    entry->target = target;
    entry->priority = priority;
    entry->fn = std::move(fn);
    entry->fresh = updating_;
    const TargetEntry* te = findEntry(target);
    // An existing timer entry decides the paused state, so the target's update and timers start
    // out in agreement; the argument is used only when there is none.
    entry->paused = te ? te->paused : paused;
    entry->order = updateOrder_++;
    UpdateEntry* raw = entry.get();
    // The upper bound places the entry after those of equal priority, so ties run in the order
    // they were scheduled.
    auto pos = std::upper_bound(updates_.begin(), updates_.end(), priority,
                                [](int p, const std::unique_ptr<UpdateEntry>& e) { return p < e->priority; });
    updates_.insert(pos, std::move(entry));
    updateIndex_[target] = raw;
}

void Scheduler::unschedule(const std::string& key, const void* target) {
    TargetEntry* entry = findEntry(target);
    if (!entry) {
        return;
    }
    for (auto& t : entry->timers) {
        if (!t->removed && t->key == key) {
            t->removed = true;
            dirty_ = true;
        }
    }
    // During a frame the loops hold indexes and raw pointers into these vectors, so freeing waits
    // for the compact call at the end of update.
    if (!updating_) {
        compact();
    }
}

void Scheduler::unscheduleUpdate(const void* target) {
    auto it = updateIndex_.find(target);
    if (it == updateIndex_.end()) {
        return;
    }
    it->second->removed = true;
    // The index holds live updates only, which lets isUpdateScheduled and updateCount answer from
    // it without checking flags.
    updateIndex_.erase(it);
    dirty_ = true;
    if (!updating_) {
        compact();
    }
}

void Scheduler::unscheduleAllForTarget(const void* target) {
    if (TargetEntry* entry = findEntry(target)) {
        for (auto& t : entry->timers) {
            t->removed = true;
        }
        dirty_ = true;
    }
    unscheduleUpdate(target);
    if (!updating_) {
        compact();
    }
}

void Scheduler::unscheduleAll() {
    for (auto& e : targets_) {
        for (auto& t : e->timers) {
            t->removed = true;
        }
    }
    for (auto& u : updates_) {
        u->removed = true;
    }
    // The timer index is not cleared here: compact drops each target from it along with its
    // emptied entry.
    updateIndex_.clear();
    dirty_ = true;
    if (!updating_) {
        compact();
    }
}

bool Scheduler::isScheduled(const std::string& key, const void* target) const {
    const TargetEntry* entry = findEntry(target);
    if (!entry) {
        return false;
    }
    for (const auto& t : entry->timers) {
        if (!t->removed && t->key == key) {
            return true;
        }
    }
    return false;
}

bool Scheduler::isUpdateScheduled(const void* target) const {
    return updateIndex_.count(target) > 0;
}

void Scheduler::pauseTarget(const void* target) {
    if (TargetEntry* entry = findEntry(target)) {
        entry->paused = true;
    }
    auto it = updateIndex_.find(target);
    if (it != updateIndex_.end()) {
        it->second->paused = true;
    }
}

void Scheduler::resumeTarget(const void* target) {
    if (TargetEntry* entry = findEntry(target)) {
        entry->paused = false;
    }
    auto it = updateIndex_.find(target);
    if (it != updateIndex_.end()) {
        it->second->paused = false;
    }
}

// The timer entry is asked first, then the update; a target with neither counts as not paused.
bool Scheduler::isTargetPaused(const void* target) const {
    if (const TargetEntry* entry = findEntry(target)) {
        return entry->paused;
    }
    auto it = updateIndex_.find(target);
    return it != updateIndex_.end() && it->second->paused;
}

void Scheduler::performFunctionInMainThread(std::function<void()> fn) {
    std::lock_guard<std::mutex> lock(mainThreadMutex_);
    mainThreadFunctions_.push_back(std::move(fn));
}

std::size_t Scheduler::timerCount() const {
    std::size_t n = 0;
    for (const auto& e : targets_) {
        for (const auto& t : e->timers) {
            n += t->removed ? 0 : 1;
        }
    }
    return n;
}

std::size_t Scheduler::updateCount() const { return updateIndex_.size(); }

// Frees flagged updates and timers, then the targets left without timers. A target's paused state
// goes with its timer entry, so a later schedule call takes the state from its own argument.
void Scheduler::compact() {
    if (!dirty_) {
        return;
    }
    dirty_ = false;
    updates_.erase(std::remove_if(updates_.begin(), updates_.end(),
                                  [](const std::unique_ptr<UpdateEntry>& u) { return u->removed; }),
                   updates_.end());
    for (auto& e : targets_) {
        auto& timers = e->timers;
        timers.erase(std::remove_if(timers.begin(), timers.end(),
                                    [](const std::unique_ptr<Timer>& t) { return t->removed; }),
                     timers.end());
    }
    auto emptyEnd = std::remove_if(targets_.begin(), targets_.end(), [this](const std::unique_ptr<TargetEntry>& e) {
        if (e->timers.empty()) {
            // The entry must leave the index before it is destroyed, or findEntry would return a
            // dangling pointer.
            targetIndex_.erase(e->target);
            return true;
        }
        return false;
    });
    targets_.erase(emptyEnd, targets_.end());
}

void Scheduler::update(float rawDt) {
    const float dt = rawDt * timeScale_;
    updating_ = true;

    // Updates and timers added while this frame runs start with the next frame; entries appended
    // to the vectors during the loop are skipped by their fresh flag.
    for (auto& u : updates_) {
        u->fresh = false;
    }
    for (auto& e : targets_) {
        for (auto& t : e->timers) {
            t->fresh = false;
        }
    }

    for (std::size_t i = 0; i < updates_.size(); ++i) {
        UpdateEntry* u = updates_[i].get();
        if (u->removed || u->paused || u->fresh) {
            continue;
        }
        SchedulerFunc fn = u->fn;  // the update may unschedule itself
        fn(dt);
    }

    for (std::size_t i = 0; i < targets_.size(); ++i) {
        TargetEntry* entry = targets_[i].get();
        // Paused timers gain no elapsed time, so after resuming they continue from where they
        // stopped.
        if (entry->paused) {
            continue;
        }
        for (std::size_t j = 0; j < entry->timers.size(); ++j) {
            Timer* t = entry->timers[j].get();
            if (t->removed || t->fresh) {
                continue;
            }
            t->elapsed += dt;
            bool fire = false;
            double passed = 0.0;
            if (t->useDelay) {
                if (t->elapsed + kTimeEpsilon >= t->delay) {
                    fire = true;
                    passed = t->elapsed;
                    t->useDelay = false;
                }
            } else if (t->elapsed + kTimeEpsilon >= t->interval) {
                fire = true;
                passed = t->elapsed;
            }
            if (!fire) {
                continue;
            }
            // Overshoot is passed to the callback but not carried over: with interval 0.5 and
            // steps of 0.2, the timer fires at 0.6, reports 0.6 and counts from zero again. It
            // fires at most once per frame, however long the step.
            t->elapsed = 0.0;
            ++t->timesExecuted;
            if (!t->forever && t->timesExecuted > t->repeat) {
                // Flagged before the last call, so a callback that schedules the same key again
                // gets a new timer instead of merely changing the interval of this finished one.
                t->removed = true;
                dirty_ = true;
            }
            SchedulerFunc fn = t->fn;  // the callback may unschedule or reschedule this key
            fn(static_cast<float>(passed));
            // The vectors may have grown; re-read the entry pointer through the index.
            entry = targets_[i].get();
        }
    }

    updating_ = false;
    compact();

    std::vector<std::function<void()>> functions;
    {
        std::lock_guard<std::mutex> lock(mainThreadMutex_);
        // Swapping the queue out lets the functions run without the lock, so one of them can queue
        // another without deadlock; that one runs in the next update.
        functions.swap(mainThreadFunctions_);
    }
    for (auto& fn : functions) {
        fn();
    }
}

}  // namespace engine
