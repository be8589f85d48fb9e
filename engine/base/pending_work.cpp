/*
 * Keeps the start time of each unfinished piece of work in an ordered multiset, next to a running
 * count of finished ones, under one mutex. A waiter takes a snapshot and passes its finished count
 * to waitForFinish, so a finish that falls between the two calls is not missed.
 */
#include "engine/base/pending_work.h"

#include <atomic>

namespace engine {

PendingWork::Clock::time_point PendingWork::start() {
    const Clock::time_point now = Clock::now();
    std::lock_guard<std::mutex> lock(mutex_);
    started_.insert(now);
    return now;
}

void PendingWork::finish(Clock::time_point started) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        auto it = started_.find(started);
        // A start time already dropped by clear() is ignored and does not raise the finished
        // count.
        if (it == started_.end()) {
            return;
        }
        // Erasing by iterator removes a single entry, even when two pieces started at the same
        // instant.
        started_.erase(it);
        ++finished_;
    }
    finishedCv_.notify_all();
}

void PendingWork::clear() {
    std::lock_guard<std::mutex> lock(mutex_);
    started_.clear();
}

PendingWork::Snapshot PendingWork::snapshot() const {
    std::lock_guard<std::mutex> lock(mutex_);
    Snapshot snap;
    snap.count = started_.size();
    if (snap.count > 0) {
        snap.oldestStarted = *started_.begin();
        snap.newestStarted = *started_.rbegin();
    }
    snap.finished = finished_;
    return snap;
}

bool PendingWork::waitForFinish(std::uint64_t finished, Clock::time_point deadline) const {
    std::unique_lock<std::mutex> lock(mutex_);
    return finishedCv_.wait_until(lock, deadline, [&] { return finished_ > finished; });
}

PendingWork& PendingWork::fileWork() {
    static PendingWork work;
    return work;
}

namespace {
std::atomic<std::size_t> s_heldReplies{0};
}  // namespace

std::size_t HeldReplies::count() { return s_heldReplies.load(); }
HeldReplies::Scope::Scope() { ++s_heldReplies; }
HeldReplies::Scope::~Scope() { --s_heldReplies; }

}  // namespace engine
