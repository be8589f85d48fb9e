#pragma once

#include <functional>
#include <string>

#include "engine/scene/node.h"

namespace engine {
class ClippingNode;
namespace spine {
class SkeletonAnimation;
}
}  // namespace engine

// A skeleton animation ("<file>.json" and "<file>.atlas") with an optional mask animation of the
// same timeline: the mask is the stencil of a clipping node (alpha threshold 0.99, drawn with the
// engine's alpha-test program) around the main animation, so that the cut-out follows the
// animation frame by frame. Every play command goes to both; queries answer for the main one.
// Opacity cascades through the whole tree.
class CustomSpAnim : public engine::Node {
public:
    // (track index, plays completed so far).
    using CompleteListener = std::function<void(int trackIndex, int loopCount)>;

    static constexpr float MASK_ALPHA_THRESHOLD = 0.99f;
    // Plays playAnimationRoundInTime queues after the first, at most.
    static constexpr int kMaxRounds = 1000;

    // Null when there is no main file or it does not load; a mask alone is refused. A mask file
    // that does not load is logged and the node goes without a mask.
    static CustomSpAnim* createWithFile(const std::string& file, const std::string& maskFile = "");
    bool initWithFile(const std::string& file, const std::string& maskFile);

    void setAnimation(int trackIndex, const std::string& name, bool loop);
    void addAnimation(int trackIndex, const std::string& name, bool loop, float delay = 0.0f);
    void setMix(const std::string& fromAnimation, const std::string& toAnimation, float seconds);
    // On track 0, looping unless told otherwise.
    void playAnimation(const std::string& name, bool loop = true);
    // Whole plays of the animation on track 0 filling about `seconds`: one play, then
    // floor((seconds - d) / d) more queued, d being its duration.
    void playAnimationRoundInTime(const std::string& name, float seconds);
    // Whether the main animation's current entry on the track plays the named animation.
    bool isPlayingAnimation(const std::string& name, int trackIndex = 0) const;
    // Of the main skeleton; 0 for an unknown name.
    float getDuration(const std::string& name) const;
    void setToSetupPose();
    // The first listener hears the main animation, the second the mask.
    void setCompleteListener(CompleteListener listener, CompleteListener maskListener = nullptr);
    void setTimeScale(float scale);
    float getTimeScale() const;

    engine::spine::SkeletonAnimation* getMainAnimation() const { return _mainAnim; }
    // Null without a mask.
    engine::spine::SkeletonAnimation* getMaskAnimation() const { return _maskAnim; }
    engine::ClippingNode* getClippingNode() const { return _clipper; }

private:
    engine::spine::SkeletonAnimation* _mainAnim = nullptr;
    engine::spine::SkeletonAnimation* _maskAnim = nullptr;
    engine::ClippingNode* _clipper = nullptr;
};
