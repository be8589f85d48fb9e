/*
 * Turns lists of timed pictures into sprite changes and keeps finished lists under names for
 * reuse. An Animate takes its timetable and total duration from its Animation when the animation
 * is set, then on each update turns progress into a loop and a frame index and swaps the sprite's
 * picture when that index moves forward. Start must come before update, since it finds the sprite
 * and resets the position; stop can put the earlier picture back. Frames, animations and cache
 * entries are shared by reference count, so each stored pointer is paired with a retain and a
 * later release.
 */
#include "engine/actions/animation.h"

#include <algorithm>

#include "engine/renderer/sprite_frame.h"
#include "engine/renderer/texture.h"
#include "engine/renderer/texture_cache.h"
#include "engine/scene/sprite.h"

namespace engine {

namespace {

// Seconds: frame starts this close ahead count as reached.
constexpr double kBoundarySlack = 1e-4;

AnimationCache* g_animationCache = nullptr;

}  // namespace

// ---- AnimationFrame ----

AnimationFrame* AnimationFrame::create(SpriteFrame* frame, float delayUnits, const ValueMap& userInfo) {
    return createWith<AnimationFrame>(frame, delayUnits, userInfo);
}

bool AnimationFrame::init(SpriteFrame* frame, float delayUnits, const ValueMap& userInfo) {
    setSpriteFrame(frame);
    delayUnits_ = delayUnits;
    userInfo_ = userInfo;
    return true;
}

AnimationFrame::~AnimationFrame() {
    if (frame_ != nullptr) {
        frame_->release();
    }
}

// The new frame is retained before the old one is released, so setting the frame already held
// cannot destroy it in between. Null is accepted and leaves this without a picture.
void AnimationFrame::setSpriteFrame(SpriteFrame* frame) {
    if (frame != nullptr) {
        frame->retain();
    }
    if (frame_ != nullptr) {
        frame_->release();
    }
    frame_ = frame;
}

AnimationFrame* AnimationFrame::clone() const { return create(frame_, delayUnits_, userInfo_); }

// ---- Animation ----

Animation* Animation::create() { return createWith<Animation>(); }

// The init result is not checked because it is true in all cases. The animation comes back
// autoreleased, so a caller that keeps it must retain it.
Animation* Animation::createWithSpriteFrames(const std::vector<SpriteFrame*>& frames, float delayPerUnit,
                                             unsigned int loops) {
    auto* animation = new Animation();
    animation->initWithSpriteFrames(frames, delayPerUnit, loops);
    animation->autorelease();
    return animation;
}

Animation* Animation::create(const std::vector<AnimationFrame*>& frames, float delayPerUnit,
                             unsigned int loops) {
    auto* animation = new Animation();
    animation->initWithAnimationFrames(frames, delayPerUnit, loops);
    animation->autorelease();
    return animation;
}

bool Animation::initWithSpriteFrames(const std::vector<SpriteFrame*>& frames, float delayPerUnit,
                                     unsigned int loops) {
    // Dropping the old frames also zeroes the unit total, so a second init replaces the list
    // instead of adding to it.
    setFrames({});
    delayPerUnit_ = delayPerUnit;
    loops_ = loops;
    for (SpriteFrame* frame : frames) {
        addSpriteFrame(frame);
    }
    return true;
}

bool Animation::initWithAnimationFrames(const std::vector<AnimationFrame*>& frames, float delayPerUnit,
                                        unsigned int loops) {
    setFrames(frames);
    delayPerUnit_ = delayPerUnit;
    loops_ = loops;
    return true;
}

Animation::~Animation() {
    for (AnimationFrame* frame : frames_) {
        frame->release();
    }
}

void Animation::addSpriteFrame(SpriteFrame* frame) {
    if (frame == nullptr) {
        return;
    }
    AnimationFrame* animationFrame = AnimationFrame::create(frame, 1.0f);
    animationFrame->retain();
    frames_.push_back(animationFrame);
    // Kept in step with the list, because getDuration() multiplies this total and does not walk
    // the frames.
    totalDelayUnits_ += 1.0f;
}

void Animation::addSpriteFrameWithFile(const std::string& filename) {
    Texture2D* texture = TextureCache::getInstance()->addImage(filename);
    if (texture != nullptr) {
        addSpriteFrameWithTexture(texture, Rect(Vec2(), texture->getContentSize()));
    }
}

void Animation::addSpriteFrameWithTexture(Texture2D* texture, const Rect& rect) {
    addSpriteFrame(SpriteFrame::createWithTexture(texture, rect));
}

// Replaces the list and recounts the units, skipping nulls. The old frames are released last, so a
// frame that is in both lists survives the change.
void Animation::setFrames(const std::vector<AnimationFrame*>& frames) {
    std::vector<AnimationFrame*> old;
    old.swap(frames_);
    totalDelayUnits_ = 0.0f;
    for (AnimationFrame* frame : frames) {
        if (frame == nullptr) {
            continue;
        }
        frame->retain();
        frames_.push_back(frame);
        totalDelayUnits_ += frame->getDelayUnits();
    }
    for (AnimationFrame* frame : old) {
        frame->release();
    }
}

// The copy gets its own AnimationFrame objects, so changing a delay in one leaves the other alone;
// the sprite frames behind them are shared.
Animation* Animation::clone() const {
    std::vector<AnimationFrame*> frames;
    frames.reserve(frames_.size());
    for (const AnimationFrame* frame : frames_) {
        frames.push_back(frame->clone());
    }
    Animation* copy = create(frames, delayPerUnit_, loops_);
    copy->setRestoreOriginalFrame(restoreOriginalFrame_);
    return copy;
}

// ---- Animate ----

Animate* Animate::create(Animation* animation) { return createWith<Animate>(animation); }

bool Animate::init(Animation* animation) {
    if (animation == nullptr) {
        return false;
    }
    setAnimation(animation);
    return true;
}

Animate::~Animate() {
    if (originalFrame_ != nullptr) {
        originalFrame_->release();
    }
    if (animation_ != nullptr) {
        animation_->release();
    }
}

void Animate::setAnimation(Animation* animation) {
    if (animation == nullptr) {
        return;
    }
    animation->retain();
    if (animation_ != nullptr) {
        animation_->release();
    }
    animation_ = animation;
    // Start times and duration are both taken from the animation as it is now. With 4 units of 0.1
    // s and 3 loops, the action lasts 1.2 s.
    computeSplitTimes();
    unsigned int loops = std::max(1u, animation_->getLoops());
    initWithDuration(animation_->getDuration() * static_cast<float>(loops));
}

void Animate::computeSplitTimes() {
    splitTimes_.clear();
    splitTimes_.reserve(animation_->getFrames().size());
    float units = 0.0f;
    for (const AnimationFrame* frame : animation_->getFrames()) {
        splitTimes_.push_back(units * animation_->getDelayPerUnit());
        units += frame->getDelayUnits();
    }
}

void Animate::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // Null when the target is not a sprite; update() then does nothing and the action just takes
    // its time.
    sprite_ = dynamic_cast<Sprite*>(target);
    // One before the first index, so the first frame counts as a change and is shown.
    currentFrame_ = -1;
    executedLoops_ = 0;
    // A frame still held from an earlier start is let go before a new one is saved.
    if (originalFrame_ != nullptr) {
        originalFrame_->release();
        originalFrame_ = nullptr;
    }
    if (sprite_ != nullptr && animation_->getRestoreOriginalFrame()) {
        originalFrame_ = sprite_->getSpriteFrame();
        if (originalFrame_ != nullptr) {
            originalFrame_->retain();
        }
    }
}

void Animate::stop() {
    // The flag is read again here, so switching it off during the run leaves the last shown
    // picture in place.
    if (sprite_ != nullptr && originalFrame_ != nullptr && animation_->getRestoreOriginalFrame()) {
        sprite_->setSpriteFrame(originalFrame_);
    }
    if (originalFrame_ != nullptr) {
        originalFrame_->release();
        originalFrame_ = nullptr;
    }
    sprite_ = nullptr;
    ActionInterval::stop();
}

// Finds the loop and the time within it, then the last frame whose start is reached. With three
// 0.1 s frames and 2 loops, t = 0.5 gives 0.3001 s, so loop 1 at 0.0001 s: frame 0 again.
void Animate::update(float t) {
    const std::vector<AnimationFrame*>& frames = animation_->getFrames();
    if (sprite_ == nullptr || frames.empty()) {
        return;
    }
    const unsigned int loops = std::max(1u, animation_->getLoops());
    const double loopLength = static_cast<double>(duration_) / loops;
    unsigned int loop = loops - 1;
    double within = loopLength;  // the end of the last loop: every frame reached
    if (t < 1.0f && loopLength > 0.0) {
        double time = static_cast<double>(t) * duration_ + kBoundarySlack;
        auto whole = static_cast<unsigned int>(std::max(0.0, time / loopLength));
        // The slack can carry a time just short of the end past the last loop; the values set
        // above then stand and the last frame is shown.
        if (whole < loops) {
            loop = whole;
            within = time - whole * loopLength;
        }
    }
    // A new loop searches from the start again. Within one loop the index only grows, so a t that
    // moves back does not bring back an earlier frame.
    if (loop != executedLoops_) {
        executedLoops_ = loop;
        currentFrame_ = -1;
    }
    int index = currentFrame_;
    // Frames added to the animation after this action was made have no start time: not shown.
    const int count = static_cast<int>(std::min(frames.size(), splitTimes_.size()));
    // A long step may pass several frames; just the last one reached is put on the sprite.
    while (index + 1 < count && splitTimes_[static_cast<std::size_t>(index + 1)] <= within) {
        ++index;
    }
    if (index > currentFrame_) {
        currentFrame_ = index;
        sprite_->setSpriteFrame(frames[static_cast<std::size_t>(index)]->getSpriteFrame());
    }
}

Animate* Animate::clone() const { return Animate::create(animation_->clone()); }

// Each frame keeps its own delay as the order turns, so delays 1, 2, 3 become 3, 2, 1 and the
// start times are worked out anew.
Animate* Animate::reverse() const {
    std::vector<AnimationFrame*> frames;
    frames.reserve(animation_->getFrames().size());
    for (auto it = animation_->getFrames().rbegin(); it != animation_->getFrames().rend(); ++it) {
        frames.push_back((*it)->clone());
    }
    Animation* reversed = Animation::create(frames, animation_->getDelayPerUnit(), animation_->getLoops());
    reversed->setRestoreOriginalFrame(animation_->getRestoreOriginalFrame());
    return Animate::create(reversed);
}

// ---- AnimationCache ----

AnimationCache* AnimationCache::getInstance() {
    if (g_animationCache == nullptr) {
        g_animationCache = new AnimationCache();
    }
    return g_animationCache;
}

// Releases the cached animations; a later getInstance() begins with an empty cache.
void AnimationCache::destroyInstance() {
    delete g_animationCache;
    g_animationCache = nullptr;
}

AnimationCache::~AnimationCache() {
    for (auto& entry : animations_) {
        entry.second->release();
    }
}

void AnimationCache::addAnimation(Animation* animation, const std::string& name) {
    if (animation == nullptr) {
        return;
    }
    // Retained before the lookup, so adding the same animation again under its name does not
    // destroy it when the old entry is released.
    animation->retain();
    auto it = animations_.find(name);
    if (it != animations_.end()) {
        it->second->release();
        it->second = animation;
    } else {
        animations_.emplace(name, animation);
    }
}

// The cache keeps its reference, so a caller that needs the animation after its removal must
// retain it.
Animation* AnimationCache::getAnimation(const std::string& name) const {
    auto it = animations_.find(name);
    return it != animations_.end() ? it->second : nullptr;
}

void AnimationCache::removeAnimation(const std::string& name) {
    auto it = animations_.find(name);
    if (it != animations_.end()) {
        // The pointer is copied first because erasing makes the iterator invalid.
        Animation* animation = it->second;
        animations_.erase(it);
        animation->release();
    }
}

}  // namespace engine
