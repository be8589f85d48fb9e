#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include "engine/actions/action.h"
#include "engine/base/types.h"
#include "engine/base/value.h"

namespace engine {

class Sprite;
class SpriteFrame;
class Texture2D;

// One picture of a frame animation, shown for `delayUnits` units of the animation's delay.
class AnimationFrame : public Ref {
public:
    static AnimationFrame* create(SpriteFrame* frame, float delayUnits,
                                  const ValueMap& userInfo = ValueMap());
    bool init(SpriteFrame* frame, float delayUnits, const ValueMap& userInfo);
    ~AnimationFrame() override;

    SpriteFrame* getSpriteFrame() const { return frame_; }
    void setSpriteFrame(SpriteFrame* frame);
    float getDelayUnits() const { return delayUnits_; }
    void setDelayUnits(float units) { delayUnits_ = units; }
    const ValueMap& getUserInfo() const { return userInfo_; }
    void setUserInfo(const ValueMap& info) { userInfo_ = info; }

    AnimationFrame* clone() const;

private:
    SpriteFrame* frame_ = nullptr;
    float delayUnits_ = 1.0f;
    ValueMap userInfo_;
};

// A list of pictures with a delay per unit. One loop lasts total delay units x delay per unit.
class Animation : public Ref {
public:
    static Animation* create();
    // Each frame one unit long; null frames are skipped.
    static Animation* createWithSpriteFrames(const std::vector<SpriteFrame*>& frames,
                                             float delayPerUnit = 0.0f, unsigned int loops = 1);
    static Animation* create(const std::vector<AnimationFrame*>& frames, float delayPerUnit,
                             unsigned int loops = 1);
    bool init() { return true; }
    bool initWithSpriteFrames(const std::vector<SpriteFrame*>& frames, float delayPerUnit,
                              unsigned int loops);
    bool initWithAnimationFrames(const std::vector<AnimationFrame*>& frames, float delayPerUnit,
                                 unsigned int loops);
    ~Animation() override;

    void addSpriteFrame(SpriteFrame* frame);
    // A frame of the whole picture in the file (through the texture cache); nothing when it cannot be loaded.
    void addSpriteFrameWithFile(const std::string& filename);
    void addSpriteFrameWithTexture(Texture2D* texture, const Rect& rect);

    const std::vector<AnimationFrame*>& getFrames() const { return frames_; }
    void setFrames(const std::vector<AnimationFrame*>& frames);
    float getTotalDelayUnits() const { return totalDelayUnits_; }
    float getDelayPerUnit() const { return delayPerUnit_; }
    void setDelayPerUnit(float delay) { delayPerUnit_ = delay; }
    // One loop, in seconds.
    float getDuration() const { return totalDelayUnits_ * delayPerUnit_; }
    unsigned int getLoops() const { return loops_; }
    void setLoops(unsigned int loops) { loops_ = loops; }
    // Whether Animate puts back the sprite's picture from before it started when it stops.
    bool getRestoreOriginalFrame() const { return restoreOriginalFrame_; }
    void setRestoreOriginalFrame(bool restore) { restoreOriginalFrame_ = restore; }

    Animation* clone() const;

private:
    std::vector<AnimationFrame*> frames_;
    float totalDelayUnits_ = 0.0f;
    float delayPerUnit_ = 0.0f;
    unsigned int loops_ = 1;
    bool restoreOriginalFrame_ = false;
};

// Shows the animation's frames on a sprite one after another: frame i from the time its
// preceding frames' delays add up to, for `loops` loops (0 counts as 1). Lasts one loop x loops.
// A time within a tenth of a millisecond of a frame's start counts as reached, so that 1/60 s
// steps that add up to a frame boundary show the frame on that step despite float rounding.
class Animate : public ActionInterval {
public:
    static Animate* create(Animation* animation);
    bool init(Animation* animation);
    ~Animate() override;

    Animation* getAnimation() const { return animation_; }
    void setAnimation(Animation* animation);
    // The frame last shown; -1 before the first.
    int getCurrentFrameIndex() const { return currentFrame_; }

    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    Animate* clone() const override;
    Animate* reverse() const override;

private:
    void computeSplitTimes();

    Animation* animation_ = nullptr;
    std::vector<float> splitTimes_;  // start of each frame within a loop, in seconds
    Sprite* sprite_ = nullptr;
    SpriteFrame* originalFrame_ = nullptr;
    int currentFrame_ = -1;
    unsigned int executedLoops_ = 0;
};

// Animations by name. Main thread only.
class AnimationCache {
public:
    static AnimationCache* getInstance();
    static void destroyInstance();

    void addAnimation(Animation* animation, const std::string& name);
    // Null when there is none of that name.
    Animation* getAnimation(const std::string& name) const;
    void removeAnimation(const std::string& name);

private:
    AnimationCache() = default;
    ~AnimationCache();

    std::unordered_map<std::string, Animation*> animations_;
};

}  // namespace engine
