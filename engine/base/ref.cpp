/*
 * Implements intrusive reference counting and the pool that holds deferred releases. The release
 * that brings the count to zero deletes the object, so it must live on the heap and not be touched
 * afterwards.
 */
#include "engine/base/ref.h"

#include <algorithm>
#include <atomic>
#include <cassert>

namespace engine {

namespace {
std::atomic<long> g_liveObjects{0};
}

Ref::Ref() { ++g_liveObjects; }

Ref::~Ref() { --g_liveObjects; }

void Ref::retain() {
    assert(refCount_ > 0);
    ++refCount_;
}

void Ref::release() {
    assert(refCount_ > 0);
    if (--refCount_ == 0) {
        delete this;
    }
}

Ref* Ref::autorelease() {
    AutoreleasePool::getInstance()->addObject(this);
    return this;
}

long Ref::liveObjectCount() { return g_liveObjects.load(); }

AutoreleasePool* AutoreleasePool::getInstance() {
    static AutoreleasePool pool;
    return &pool;
}

void AutoreleasePool::addObject(Ref* object) { objects_.push_back(object); }

void AutoreleasePool::clear() {
    if (clearing_) {
        return;
    }
    clearing_ = true;
    std::vector<Ref*> batch;
    // The list is swapped out first because a release can run destructors that autorelease more
    // objects, and growing objects_ during the loop would invalidate its iterators.
    batch.swap(objects_);
    for (Ref* object : batch) {
        object->release();
    }
    clearing_ = false;
}

bool AutoreleasePool::contains(const Ref* object) const {
    return std::find(objects_.begin(), objects_.end(), object) != objects_.end();
}

}  // namespace engine
