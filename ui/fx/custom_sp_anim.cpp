/*
 * Plays a skeleton animation, optionally cut out by a second one that moves in step with it.
 * Loading builds the tree: the main skeleton sits directly under the node, or inside a clipping
 * node whose stencil is the mask. The play, mix, pose and speed commands then go to both skeletons
 * within one call, which keeps their timelines together. Those commands use the main skeleton
 * unchecked, so initWithFile must have succeeded first.
 */
#include "ui/fx/custom_sp_anim.h"

#include <algorithm>
#include <cmath>

#include "engine/base/log.h"
#include "engine/renderer/gl_program.h"
#include "engine/renderer/gl_program_state.h"
#include "engine/scene/clipping_node.h"
#include "engine/spine/skeleton_animation.h"

using engine::spine::SkeletonAnimation;

namespace {

SkeletonAnimation* loadSkeleton(const std::string& file) {
    return SkeletonAnimation::createWithJsonFile(file + ".json", file + ".atlas", 1.0f);
}

}  // namespace

CustomSpAnim* CustomSpAnim::createWithFile(const std::string& file, const std::string& maskFile) {
    CustomSpAnim* node = new CustomSpAnim();
    if (node->initWithFile(file, maskFile)) {
        node->autorelease();
        return node;
    }
    delete node;
    return nullptr;
}

bool CustomSpAnim::initWithFile(const std::string& file, const std::string& maskFile) {
    if (!Node::init() || file.empty()) {
        return false;
    }
    _mainAnim = loadSkeleton(file);
    if (!_mainAnim) {
        return false;
    }
    if (!maskFile.empty()) {
        _maskAnim = loadSkeleton(maskFile);
        if (!_maskAnim) {
            engine::log("CustomSpAnim: mask %s not loaded, shown without it", maskFile.c_str());
        }
    }
    setCascadeOpacityEnabled(true);
    _mainAnim->setCascadeOpacityEnabled(true);
    if (_maskAnim) {
        _maskAnim->setCascadeOpacityEnabled(true);
        // The stencil is made from the pixels the mask draws, so its transparent ones have to be
        // discarded; otherwise the skeleton's full quads would set the cut-out instead of its
        // visible shape.
        _maskAnim->setGLProgramState(engine::GLProgramState::getOrCreateWithGLProgramName(
            engine::GLProgram::SHADER_NAME_POSITION_TEXTURE_ALPHA_TEST));
        _clipper = engine::ClippingNode::create(_maskAnim);
        _clipper->setAlphaThreshold(MASK_ALPHA_THRESHOLD);
        _clipper->setCascadeOpacityEnabled(true);
        _clipper->addChild(_mainAnim);
        addChild(_clipper);
    } else {
        addChild(_mainAnim);
    }
    return true;
}

void CustomSpAnim::setAnimation(int trackIndex, const std::string& name, bool loop) {
    _mainAnim->setAnimation(trackIndex, name, loop);
    if (_maskAnim) {
        _maskAnim->setAnimation(trackIndex, name, loop);
    }
}

void CustomSpAnim::addAnimation(int trackIndex, const std::string& name, bool loop, float delay) {
    _mainAnim->addAnimation(trackIndex, name, loop, delay);
    if (_maskAnim) {
        _maskAnim->addAnimation(trackIndex, name, loop, delay);
    }
}

void CustomSpAnim::setMix(const std::string& fromAnimation, const std::string& toAnimation, float seconds) {
    _mainAnim->setMix(fromAnimation, toAnimation, seconds);
    if (_maskAnim) {
        _maskAnim->setMix(fromAnimation, toAnimation, seconds);
    }
}

void CustomSpAnim::playAnimation(const std::string& name, bool loop) { setAnimation(0, name, loop); }

void CustomSpAnim::playAnimationRoundInTime(const std::string& name, float seconds) {
    const float duration = getDuration(name);
    setAnimation(0, name, false);
    // An animation longer than `seconds` still plays once in full, and an unknown name has
    // duration 0, which returns before the division. For 5 s of a 2 s animation, (5 - 2) / 2 = 1.5
    // floors to 1 more play, 4 s in all. The time scale is not counted.
    if (duration <= 0.0f || seconds - duration <= 0.0f) {
        return;
    }
    // A little slack, so that 0.3 s of 0.1 s plays is three plays despite float rounding. A very
    // short animation from a file would queue millions of plays: the count has a bound.
    const double rounds = std::floor((static_cast<double>(seconds) - duration) / duration + 1e-4);
    // Bounded while still a double, since converting one too large for an int is undefined. For
    // 1000 s of a 0.5 s animation, rounds is 1999, 1000 are queued and the log reports 2000
    // against 1001.
    const int more = static_cast<int>(std::min(rounds, static_cast<double>(kMaxRounds)));
    if (rounds > kMaxRounds) {
        engine::log("CustomSpAnim: %s of %g s would play %.0f times in %g s; %d kept", name.c_str(),
                    static_cast<double>(duration), rounds + 1, static_cast<double>(seconds), kMaxRounds + 1);
    }
    for (int i = 0; i < more; ++i) {
        addAnimation(0, name, false, 0.0f);
    }
}

bool CustomSpAnim::isPlayingAnimation(const std::string& name, int trackIndex) const {
    // Only the track's current entry is looked at, so plays still queued do not count; a track
    // with no entry answers false.
    engine::spine::TrackEntry* entry = _mainAnim->getCurrent(trackIndex);
    return entry && entry->animation && entry->animation->name == name;
}

float CustomSpAnim::getDuration(const std::string& name) const {
    const engine::spine::Animation* animation = _mainAnim->findAnimation(name);
    return animation ? animation->duration : 0.0f;
}

void CustomSpAnim::setToSetupPose() {
    _mainAnim->setToSetupPose();
    if (_maskAnim) {
        _maskAnim->setToSetupPose();
    }
}

void CustomSpAnim::setCompleteListener(CompleteListener listener, CompleteListener maskListener) {
    _mainAnim->setCompleteListener(std::move(listener));
    // Without a mask the second listener is dropped and never called.
    if (_maskAnim) {
        _maskAnim->setCompleteListener(std::move(maskListener));
    }
}

void CustomSpAnim::setTimeScale(float scale) {
    _mainAnim->setTimeScale(scale);
    if (_maskAnim) {
        _maskAnim->setTimeScale(scale);
    }
}

// Answers the neutral scale 1 while no main skeleton is loaded.
float CustomSpAnim::getTimeScale() const { return _mainAnim ? _mainAnim->getTimeScale() : 1.0f; }
