#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <set>

namespace engine {

// Work handed to another thread and not finished yet: how much, when the newest of it started, and
// how much has finished so far. Lets a driver that steps frames faster than real time wait for it.
// Thread-safe.
class PendingWork {
public:
    using Clock = std::chrono::steady_clock;

    struct Snapshot {
        std::size_t count = 0;
        Clock::time_point oldestStarted;  // both meaningless when count is 0
        Clock::time_point newestStarted;
        std::uint64_t finished = 0;  // pieces finished so far, for waitForFinish()
    };

    // Returns the start time to hand back to finish().
    Clock::time_point start();
    void finish(Clock::time_point started);
    // Forgets what is pending without counting it finished (its threads are gone).
    void clear();

    Snapshot snapshot() const;
    // Blocks until more than `finished` pieces have finished or `deadline` passes; true for a finish.
    bool waitForFinish(std::uint64_t finished, Clock::time_point deadline) const;

    // The file work of the engine's own worker threads (assets managers), for every manager.
    static PendingWork& fileWork();

private:
    mutable std::mutex mutex_;
    mutable std::condition_variable finishedCv_;
    std::multiset<Clock::time_point> started_;
    std::uint64_t finished_ = 0;
};

// Replies that a stand-in peer of the tests holds back on purpose (a silent server, a reply held
// until the test releases it): transfers in flight that a driver stepping frames faster than real
// time must not wait for, since game time has to pass for them to matter. Thread-safe.
class HeldReplies {
public:
    static std::size_t count();

    // Counts one reply held for as long as it lives.
    class Scope {
    public:
        Scope();
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;
    };
};

}  // namespace engine
