/*
 * Implements the actions that run over time: movement, scale, rotation, opacity, colour, blinking,
 * jumps and curves, plus containers that run other actions. A typical leaf action stores its goal
 * in init(), reads the node's present state in startWithTarget() and works from both in update(),
 * so the start has to come first. Sequence, Spawn and Repeat translate their own progress into
 * progress for their children, while RepeatForever drives its child through step(). These four
 * hold references to their children and compare runId() around child calls, because a child can
 * end or restart its container.
 */
#include "engine/actions/actions_interval.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/node.h"

namespace engine {

namespace {

// Exact at both ends, so a "To" action lands on its end value at t = 1.
float lerp(float a, float b, float t) { return a * (1.0f - t) + b * t; }

Vec2 lerp(const Vec2& a, const Vec2& b, float t) { return Vec2(lerp(a.x, b.x, t), lerp(a.y, b.y, t)); }

uint8_t toByte(float v) {
    // Written as a negated test so that NaN also ends up as 0.
    if (!(v > 0.0f)) {
        return 0;
    }
    // An eased t can push a channel past its ends. Without this clamp the cast below would wrap,
    // turning 300 into 44.
    if (v >= 255.0f) {
        return 255;
    }
    return static_cast<uint8_t>(std::lround(v));
}

// Cubic Bezier from a to d with b and c as control values. The four weights add up to 1; at t =
// 0.5 they are 0.125, 0.375, 0.375 and 0.125. At the ends just a or d is left, so the curve starts
// and lands on them.
float bezier(float a, float b, float c, float d, float t) {
    const float u = 1.0f - t;
    return u * u * u * a + 3.0f * t * u * u * b + 3.0f * t * t * u * c + t * t * t * d;
}

// Height above the base line for a series of equal parabolic hops. The factor 4 makes each peak
// equal height, as frac * (1 - frac) is at most 0.25. With height 40 and 2 jumps, t = 0.125 gives
// frac 0.25 and 30, and t = 0.25 gives frac 0.5 and 40. At t = 1 the result is 0, and with zero
// jumps it stays 0 throughout.
float hop(float height, unsigned int jumps, float t) {
    const float frac = std::fmod(t * static_cast<float>(jumps), 1.0f);
    return height * 4.0f * frac * (1.0f - frac);
}

// Drops trailing nulls; false when a null is left among the actions.
bool collect(const std::vector<FiniteTimeAction*>& in, std::vector<FiniteTimeAction*>& out) {
    // {a, b, null} keeps a and b, while {a, null, b} fails. An empty list, or one of nulls alone,
    // succeeds with nothing in out.
    std::size_t n = in.size();
    while (n > 0 && !in[n - 1]) {
        --n;
    }
    for (std::size_t i = 0; i < n; ++i) {
        if (!in[i]) {
            return false;
        }
    }
    out.assign(in.begin(), in.begin() + static_cast<std::ptrdiff_t>(n));
    // Retaining starts after the whole list has passed, so a failed call leaves no reference to
    // give back.
    for (FiniteTimeAction* action : out) {
        action->retain();
    }
    return true;
}

void releaseAll(std::vector<FiniteTimeAction*>& actions) {
    for (FiniteTimeAction* action : actions) {
        action->release();
    }
    actions.clear();
}

// Takes no reference to the clones; the create() call that receives the list does so through
// collect(). Stored lists hold no null, so each pointer can be used unchecked.
std::vector<FiniteTimeAction*> cloneAll(const std::vector<FiniteTimeAction*>& actions) {
    std::vector<FiniteTimeAction*> clones;
    clones.reserve(actions.size());
    for (const FiniteTimeAction* action : actions) {
        clones.push_back(action->clone());
    }
    return clones;
}

// Null when any action has no reverse.
bool reverseAll(const std::vector<FiniteTimeAction*>& actions, std::vector<FiniteTimeAction*>& out) {
    out.reserve(actions.size());
    for (const FiniteTimeAction* action : actions) {
        FiniteTimeAction* reversed = action->reverse();
        if (!reversed) {
            return false;
        }
        out.push_back(reversed);
    }
    return true;
}

}  // namespace

// ---- DelayTime ----

DelayTime* DelayTime::create(float duration) { return createWith<DelayTime>(duration); }

// The wait comes from the duration alone; a surrounding sequence moves on when that time has
// passed.
void DelayTime::update(float) {}

DelayTime* DelayTime::clone() const { return DelayTime::create(duration_); }

DelayTime* DelayTime::reverse() const { return DelayTime::create(duration_); }

// ---- MoveBy / MoveTo ----

MoveBy* MoveBy::create(float duration, const Vec2& delta) { return createWith<MoveBy>(duration, delta); }

bool MoveBy::init(float duration, const Vec2& delta) {
    delta_ = delta;
    return initWithDuration(duration);
}

void MoveBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = previous_ = target->getPosition();
}

void MoveBy::update(float t) {
    // Adds whatever moved the node since the last update, so that several relative moves can share
    // a node. With start 0 and delta 100, t = 0.5 sets 50; if something else shifts the node to
    // 60, start_ becomes 10 and t = 0.6 gives 70.
    start_ += target_->getPosition() - previous_;
    target_->setPosition(start_ + delta_ * t);
    // Read back from the node instead of reusing the computed value, so the next difference counts
    // just the changes made by others.
    previous_ = target_->getPosition();
}

MoveBy* MoveBy::clone() const { return MoveBy::create(duration_, delta_); }

MoveBy* MoveBy::reverse() const { return MoveBy::create(duration_, -delta_); }

MoveTo* MoveTo::create(float duration, const Vec2& position) {
    return createWith<MoveTo>(duration, position);
}

bool MoveTo::init(float duration, const Vec2& position) {
    end_ = position;
    return initWithDuration(duration);
}

void MoveTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target->getPosition();
}

// Goes by absolute positions, so it overwrites moves made by others, unlike MoveBy.
void MoveTo::update(float t) { target_->setPosition(lerp(start_, end_, t)); }

MoveTo* MoveTo::clone() const { return MoveTo::create(duration_, end_); }

// ---- ScaleTo / ScaleBy ----

ScaleTo* ScaleTo::create(float duration, float scale) { return createWith<ScaleTo>(duration, scale, scale); }

ScaleTo* ScaleTo::create(float duration, float scaleX, float scaleY) {
    return createWith<ScaleTo>(duration, scaleX, scaleY);
}

bool ScaleTo::init(float duration, float scaleX, float scaleY) {
    endX_ = scaleX;
    endY_ = scaleY;
    return initWithDuration(duration);
}

void ScaleTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    startX_ = target->getScaleX();
    startY_ = target->getScaleY();
}

void ScaleTo::update(float t) {
    target_->setScaleX(lerp(startX_, endX_, t));
    target_->setScaleY(lerp(startY_, endY_, t));
}

ScaleTo* ScaleTo::clone() const { return ScaleTo::create(duration_, endX_, endY_); }

ScaleBy* ScaleBy::create(float duration, float scale) { return createWith<ScaleBy>(duration, scale, scale); }

ScaleBy* ScaleBy::create(float duration, float scaleX, float scaleY) {
    return createWith<ScaleBy>(duration, scaleX, scaleY);
}

bool ScaleBy::init(float duration, float scaleX, float scaleY) {
    byX_ = scaleX;
    byY_ = scaleY;
    // The factors passed on are placeholders for the end scale; startWithTarget() replaces them
    // with real values.
    return ScaleTo::init(duration, scaleX, scaleY);
}

// The base call has to come first because it fills startX_ and startY_. A factor of 2 on a node at
// scale 1.5 ends at 3.
void ScaleBy::startWithTarget(Node* target) {
    ScaleTo::startWithTarget(target);
    endX_ = startX_ * byX_;
    endY_ = startY_ * byY_;
}

// Copies the factors and not endX_ and endY_, which depend on the node's scale at the last start.
ScaleBy* ScaleBy::clone() const { return ScaleBy::create(duration_, byX_, byY_); }

ScaleBy* ScaleBy::reverse() const {
    // A factor of 0 has no reciprocal, and a null here makes the reverse of an enclosing Sequence,
    // Spawn or Repeat null too.
    if (byX_ == 0.0f || byY_ == 0.0f) {
        return nullptr;
    }
    return ScaleBy::create(duration_, 1.0f / byX_, 1.0f / byY_);
}

// ---- RotateTo / RotateBy ----

RotateTo* RotateTo::create(float duration, float degrees) { return createWith<RotateTo>(duration, degrees); }

bool RotateTo::init(float duration, float degrees) {
    end_ = degrees;
    return initWithDuration(duration);
}

void RotateTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = std::fmod(target->getRotation(), 360.0f);
    // Chooses the shorter way round. From 350 to 10 the raw difference is -340, which becomes +20,
    // so the node turns on to 370 rather than back through 340 degrees. A difference of exactly
    // 180 or -180 is kept as it is.
    diff_ = std::fmod(end_ - start_, 360.0f);
    if (diff_ > 180.0f) {
        diff_ -= 360.0f;
    } else if (diff_ < -180.0f) {
        diff_ += 360.0f;
    }
}

void RotateTo::update(float t) { target_->setRotation(start_ + diff_ * t); }

RotateTo* RotateTo::clone() const { return RotateTo::create(duration_, end_); }

RotateBy* RotateBy::create(float duration, float degrees) { return createWith<RotateBy>(duration, degrees); }

bool RotateBy::init(float duration, float degrees) {
    angle_ = degrees;
    return initWithDuration(duration);
}

void RotateBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target->getRotation();
}

// The angle is not reduced, so 720 makes two full turns.
void RotateBy::update(float t) { target_->setRotation(start_ + angle_ * t); }

RotateBy* RotateBy::clone() const { return RotateBy::create(duration_, angle_); }

RotateBy* RotateBy::reverse() const { return RotateBy::create(duration_, -angle_); }

// ---- FadeTo / FadeIn / FadeOut ----

FadeTo* FadeTo::create(float duration, uint8_t opacity) { return createWith<FadeTo>(duration, opacity); }

bool FadeTo::init(float duration, uint8_t opacity) {
    to_ = opacity;
    return initWithDuration(duration);
}

void FadeTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    from_ = target->getOpacity();
}

// Rounds and clamps, so halfway from 0 to 255 gives 128.
void FadeTo::update(float t) { target_->setOpacity(toByte(lerp(from_, to_, t))); }

FadeTo* FadeTo::clone() const { return FadeTo::create(duration_, to_); }

FadeIn* FadeIn::create(float duration) { return createWith<FadeIn>(duration); }

FadeIn* FadeIn::clone() const { return FadeIn::create(duration_); }

FadeTo* FadeIn::reverse() const { return FadeOut::create(duration_); }

FadeOut* FadeOut::create(float duration) { return createWith<FadeOut>(duration); }

FadeOut* FadeOut::clone() const { return FadeOut::create(duration_); }

FadeTo* FadeOut::reverse() const { return FadeIn::create(duration_); }

// ---- TintTo / TintBy ----

TintTo* TintTo::create(float duration, uint8_t red, uint8_t green, uint8_t blue) {
    return createWith<TintTo>(duration, Color3B(red, green, blue));
}

TintTo* TintTo::create(float duration, const Color3B& color) { return createWith<TintTo>(duration, color); }

bool TintTo::init(float duration, const Color3B& color) {
    to_ = color;
    return initWithDuration(duration);
}

void TintTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    from_ = target->getColor();
}

void TintTo::update(float t) {
    target_->setColor(Color3B(toByte(lerp(from_.r, to_.r, t)), toByte(lerp(from_.g, to_.g, t)),
                              toByte(lerp(from_.b, to_.b, t))));
}

TintTo* TintTo::clone() const { return TintTo::create(duration_, to_); }

TintBy* TintBy::create(float duration, int16_t deltaRed, int16_t deltaGreen, int16_t deltaBlue) {
    return createWith<TintBy>(duration, deltaRed, deltaGreen, deltaBlue);
}

bool TintBy::init(float duration, int16_t deltaRed, int16_t deltaGreen, int16_t deltaBlue) {
    deltaR_ = deltaRed;
    deltaG_ = deltaGreen;
    deltaB_ = deltaBlue;
    return initWithDuration(duration);
}

void TintBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    from_ = target->getColor();
}

void TintBy::update(float t) {
    // Each channel is clamped separately: 200 plus a delta of 100 stops at 255. The reverse then
    // subtracts 100 from there and ends at 155, not 200.
    target_->setColor(
        Color3B(toByte(from_.r + deltaR_ * t), toByte(from_.g + deltaG_ * t), toByte(from_.b + deltaB_ * t)));
}

TintBy* TintBy::clone() const { return TintBy::create(duration_, deltaR_, deltaG_, deltaB_); }

TintBy* TintBy::reverse() const {
    return TintBy::create(duration_, static_cast<int16_t>(-deltaR_), static_cast<int16_t>(-deltaG_),
                          static_cast<int16_t>(-deltaB_));
}

// ---- Blink ----

Blink* Blink::create(float duration, unsigned int times) { return createWith<Blink>(duration, times); }

bool Blink::init(float duration, unsigned int times) {
    times_ = times;
    return initWithDuration(duration);
}

void Blink::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    originalVisible_ = target->isVisible();
}

void Blink::stop() {
    // Puts back the visibility seen at the start, since update() can leave the node hidden. The
    // null check allows a stop() without a target.
    if (target_) {
        target_->setVisible(originalVisible_);
    }
    ActionInterval::stop();
}

void Blink::update(float t) {
    if (times_ == 0) {
        return;
    }
    const float slice = 1.0f / static_cast<float>(times_);
    // Each slice hides the node in its first half and shows it in the second. With 2 blinks a
    // slice is 0.5: hidden up to t = 0.25, then visible until 0.5. At t = 1 the remainder is 0,
    // which hides the node until stop() restores it.
    target_->setVisible(std::fmod(t, slice) > slice / 2.0f);
}

Blink* Blink::clone() const { return Blink::create(duration_, times_); }

Blink* Blink::reverse() const { return clone(); }

// ---- JumpBy / JumpTo ----

JumpBy* JumpBy::create(float duration, const Vec2& delta, float height, unsigned int jumps) {
    return createWith<JumpBy>(duration, delta, height, jumps);
}

bool JumpBy::init(float duration, const Vec2& delta, float height, unsigned int jumps) {
    delta_ = delta;
    height_ = height;
    jumps_ = jumps;
    return initWithDuration(duration);
}

void JumpBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = previous_ = target->getPosition();
}

void JumpBy::update(float t) {
    start_ += target_->getPosition() - previous_;
    target_->setPosition(start_ + Vec2(delta_.x * t, delta_.y * t + hop(height_, jumps_, t)));
    previous_ = target_->getPosition();
}

JumpBy* JumpBy::clone() const { return JumpBy::create(duration_, delta_, height_, jumps_); }

// The travel is negated but the height is not, so the hops still go up.
JumpBy* JumpBy::reverse() const { return JumpBy::create(duration_, -delta_, height_, jumps_); }

JumpTo* JumpTo::create(float duration, const Vec2& position, float height, unsigned int jumps) {
    return createWith<JumpTo>(duration, position, height, jumps);
}

bool JumpTo::init(float duration, const Vec2& position, float height, unsigned int jumps) {
    end_ = position;
    height_ = height;
    jumps_ = jumps;
    return initWithDuration(duration);
}

void JumpTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target->getPosition();
}

void JumpTo::update(float t) {
    Vec2 p = lerp(start_, end_, t);
    // Added on top of the straight line; it is 0 at t = 1, so the node lands on end_.
    p.y += hop(height_, jumps_, t);
    target_->setPosition(p);
}

JumpTo* JumpTo::clone() const { return JumpTo::create(duration_, end_, height_, jumps_); }

// ---- BezierBy / BezierTo ----

BezierBy* BezierBy::create(float duration, const BezierConfig& config) {
    return createWith<BezierBy>(duration, config);
}

bool BezierBy::init(float duration, const BezierConfig& config) {
    config_ = config;
    return initWithDuration(duration);
}

void BezierBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = previous_ = target->getPosition();
}

void BezierBy::update(float t) {
    const BezierConfig& c = config_;
    // The curve is worked out from a start of 0 and then laid onto start_, so the control points
    // are offsets from where the node began.
    const Vec2 offset(bezier(0.0f, c.controlPoint1.x, c.controlPoint2.x, c.endPosition.x, t),
                      bezier(0.0f, c.controlPoint1.y, c.controlPoint2.y, c.endPosition.y, t));
    start_ += target_->getPosition() - previous_;
    target_->setPosition(start_ + offset);
    previous_ = target_->getPosition();
}

BezierBy* BezierBy::clone() const { return BezierBy::create(duration_, config_); }

BezierBy* BezierBy::reverse() const {
    // The same curve walked backwards, seen from its end point.
    BezierConfig r;
    r.endPosition = -config_.endPosition;
    // The control points swap places as well as origin. End (100, 0) with controls (20, 50) and
    // (80, 50) gives end (-100, 0) with controls (-20, 50) and (-80, 50).
    r.controlPoint1 = config_.controlPoint2 - config_.endPosition;
    r.controlPoint2 = config_.controlPoint1 - config_.endPosition;
    return BezierBy::create(duration_, r);
}

BezierTo* BezierTo::create(float duration, const BezierConfig& config) {
    return createWith<BezierTo>(duration, config);
}

bool BezierTo::init(float duration, const BezierConfig& config) {
    config_ = config;
    return initWithDuration(duration);
}

void BezierTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target->getPosition();
}

void BezierTo::update(float t) {
    const BezierConfig& c = config_;
    // Unlike in BezierBy, the control points and the end are absolute positions; the start alone
    // comes from the node.
    target_->setPosition(Vec2(bezier(start_.x, c.controlPoint1.x, c.controlPoint2.x, c.endPosition.x, t),
                              bezier(start_.y, c.controlPoint1.y, c.controlPoint2.y, c.endPosition.y, t)));
}

BezierTo* BezierTo::clone() const { return BezierTo::create(duration_, config_); }

// ---- Sequence ----

Sequence* Sequence::create(const std::vector<FiniteTimeAction*>& actions) {
    return createWith<Sequence>(actions);
}

Sequence* Sequence::create(std::initializer_list<FiniteTimeAction*> actions) {
    return createWith<Sequence>(std::vector<FiniteTimeAction*>(actions));
}

Sequence* Sequence::createWithTwoActions(FiniteTimeAction* one, FiniteTimeAction* two) {
    // Checked here because collect() would drop a trailing null and build a sequence of one.
    if (!one || !two) {
        return nullptr;
    }
    return create({one, two});
}

bool Sequence::init(const std::vector<FiniteTimeAction*>& actions) {
    releaseAll(actions_);
    if (!collect(actions, actions_)) {
        return false;
    }
    starts_.clear();
    ends_.clear();
    // Summed in double so that rounding errors build up less over many children. Durations 1 and 3
    // give starts 0 and 1, ends 1 and 4, and a total of 4.
    double total = 0.0;
    for (const FiniteTimeAction* action : actions_) {
        starts_.push_back(static_cast<float>(total));
        total += action->getDuration();
        ends_.push_back(static_cast<float>(total));
    }
    current_ = 0;
    currentRunning_ = false;
    return initWithDuration(static_cast<float>(total));
}

Sequence::~Sequence() { releaseAll(actions_); }

void Sequence::startWithTarget(Node* target) {
    if (currentRunning_) {
        currentRunning_ = false;
        actions_[current_]->stop();
    }
    ActionInterval::startWithTarget(target);
    current_ = 0;
}

void Sequence::stop() {
    if (currentRunning_) {
        currentRunning_ = false;
        actions_[current_]->stop();
    }
    ActionInterval::stop();
}

// Turns t into seconds, finishes the children whose end has passed and gives the current one its
// share. With children of 1 and 3 seconds, t = 0.5 is second 2: the first gets 1.0 and is stopped,
// the second starts and gets (2 - 1) / 3, about 0.33. A finished child is not reopened if time
// runs backwards.
void Sequence::update(float t) {
    const std::size_t n = actions_.size();
    const unsigned int id = runId();
    const float time = t * duration_;
    while (current_ < n) {
        FiniteTimeAction* child = actions_[current_];
        const float d = child->getDuration();
        const bool last = current_ + 1 == n;
        if (!currentRunning_) {
            // Holds back a zero-length child until its moment, for instance while a negative t
            // puts time before a child at the very start.
            if (d <= 0.0f && time < starts_[current_]) {
                return;
            }
            child->startWithTarget(target_);
            currentRunning_ = true;
            // A changed id means this run is over: current_ and currentRunning_ may already belong
            // to another run and must not be touched.
            if (runId() != id) {
                return;
            }
        }
        // The last child with a length stays running (an ease may still move it) until we stop.
        if (time >= ends_[current_] && (!last || d <= 0.0f)) {
            child->update(1.0f);
            if (runId() != id) {
                return;
            }
            // The flag goes first so that a nested stop() does not stop the child twice, and
            // current_ moves on after the child has been stopped.
            currentRunning_ = false;
            child->stop();
            if (runId() != id) {
                return;
            }
            ++current_;
            continue;
        }
        // The end value is passed as exactly 1 because the division could round to slightly less.
        // A zero-length child does not get here: it has either returned or finished earlier in the
        // loop.
        child->update(last && t == 1.0f ? 1.0f : (time - starts_[current_]) / d);
        return;
    }
}

Sequence* Sequence::clone() const { return Sequence::create(cloneAll(actions_)); }

Sequence* Sequence::reverse() const {
    std::vector<FiniteTimeAction*> reversed;
    if (!reverseAll(actions_, reversed)) {
        return nullptr;
    }
    // A then B becomes B reversed, then A reversed.
    std::reverse(reversed.begin(), reversed.end());
    return Sequence::create(reversed);
}

// ---- Spawn ----

Spawn* Spawn::create(const std::vector<FiniteTimeAction*>& actions) { return createWith<Spawn>(actions); }

Spawn* Spawn::create(std::initializer_list<FiniteTimeAction*> actions) {
    return createWith<Spawn>(std::vector<FiniteTimeAction*>(actions));
}

Spawn* Spawn::createWithTwoActions(FiniteTimeAction* one, FiniteTimeAction* two) {
    if (!one || !two) {
        return nullptr;
    }
    return create({one, two});
}

bool Spawn::init(const std::vector<FiniteTimeAction*>& actions) {
    releaseAll(actions_);
    if (!collect(actions, actions_)) {
        return false;
    }
    float longest = 0.0f;
    for (const FiniteTimeAction* action : actions_) {
        longest = std::max(longest, action->getDuration());
    }
    // With these flags at 1, stop() and update() touch no child before the first start.
    finished_.assign(actions_.size(), 1);  // not started
    return initWithDuration(longest);
}

Spawn::~Spawn() { releaseAll(actions_); }

void Spawn::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    for (std::size_t i = 0; i < actions_.size(); ++i) {
        finished_[i] = 0;
        actions_[i]->startWithTarget(target);
    }
}

void Spawn::stop() {
    for (std::size_t i = 0; i < actions_.size(); ++i) {
        if (!finished_[i]) {
            finished_[i] = 1;
            actions_[i]->stop();
        }
    }
    ActionInterval::stop();
}

void Spawn::update(float t) {
    const unsigned int id = runId();
    const float time = t * duration_;
    for (std::size_t i = 0; i < actions_.size(); ++i) {
        if (finished_[i]) {
            continue;
        }
        FiniteTimeAction* child = actions_[i];
        const float d = child->getDuration();
        // A child as long as the spawn gets t unchanged, which avoids rounding and lets an ease go
        // past 1. It is not finished here but stays running until stop().
        if (d > 0.0f && d >= duration_) {
            child->update(t);
        } else {
            // Shorter children run at their own pace. In a spawn of 2 seconds, a child of 0.5 gets
            // 0.4 at t = 0.1 and its final update at t = 0.25. A zero-length child finishes at the
            // first update.
            const float local = d > 0.0f ? time / d : 1.0f;
            if (local >= 1.0f || t == 1.0f) {
                finished_[i] = 1;
                child->update(1.0f);
                if (runId() != id) {
                    return;
                }
                child->stop();
            } else {
                child->update(local);
            }
        }
        if (runId() != id) {
            return;
        }
    }
}

Spawn* Spawn::clone() const { return Spawn::create(cloneAll(actions_)); }

Spawn* Spawn::reverse() const {
    std::vector<FiniteTimeAction*> reversed;
    if (!reverseAll(actions_, reversed)) {
        return nullptr;
    }
    return Spawn::create(reversed);
}

// ---- Repeat ----

Repeat* Repeat::create(FiniteTimeAction* action, unsigned int times) {
    return createWith<Repeat>(action, times);
}

bool Repeat::init(FiniteTimeAction* action, unsigned int times) {
    if (!action) {
        return false;
    }
    // Retained before the old one is released, so passing the action already held does not destroy
    // it.
    action->retain();
    if (inner_) {
        inner_->release();
    }
    inner_ = action;
    times_ = times;
    return initWithDuration(action->getDuration() * static_cast<float>(times));
}

Repeat::~Repeat() {
    if (inner_) {
        inner_->release();
    }
}

void Repeat::startWithTarget(Node* target) {
    if (innerRunning_) {
        innerRunning_ = false;
        inner_->stop();
    }
    ActionInterval::startWithTarget(target);
    completed_ = 0;
    // With zero repeats the inner action is not started, and the loop in update() has nothing to
    // do.
    if (times_ > 0) {
        inner_->startWithTarget(target);
        innerRunning_ = true;
    }
}

void Repeat::stop() {
    if (innerRunning_) {
        innerRunning_ = false;
        inner_->stop();
    }
    ActionInterval::stop();
}

void Repeat::update(float t) {
    const unsigned int id = runId();
    const float d = inner_->getDuration();
    const double progress = static_cast<double>(t) * times_;
    while (innerRunning_) {
        const bool last = completed_ + 1 >= times_;
        // The last round, if it has a length, is not finished here: it stays running until stop(),
        // so an ease that passes 1 can still move it.
        if (progress >= completed_ + 1.0 && (!last || d <= 0.0f)) {
            inner_->update(1.0f);
            if (runId() != id) {
                return;
            }
            innerRunning_ = false;
            inner_->stop();
            ++completed_;
            if (runId() != id) {
                return;
            }
            if (completed_ < times_) {
                inner_->startWithTarget(target_);
                innerRunning_ = true;
                if (runId() != id) {
                    return;
                }
            }
            continue;
        }
        if (d > 0.0f) {
            inner_->update(last && t == 1.0f ? 1.0f : static_cast<float>(progress - completed_));
        }
        return;
    }
}

// The inner action is cloned too, since two runs sharing one would overwrite each other's state.
Repeat* Repeat::clone() const { return Repeat::create(inner_->clone(), times_); }

Repeat* Repeat::reverse() const {
    FiniteTimeAction* reversed = inner_->reverse();
    return reversed ? Repeat::create(reversed, times_) : nullptr;
}

// ---- RepeatForever ----

RepeatForever* RepeatForever::create(ActionInterval* action) { return createWith<RepeatForever>(action); }

bool RepeatForever::init(ActionInterval* action) {
    if (!action) {
        return false;
    }
    action->retain();
    if (inner_) {
        inner_->release();
    }
    inner_ = action;
    return initWithDuration(action->getDuration());
}

RepeatForever::~RepeatForever() {
    if (inner_) {
        inner_->release();
    }
}

void RepeatForever::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    inner_->startWithTarget(target);
}

void RepeatForever::stop() {
    inner_->stop();
    ActionInterval::stop();
}

// The inner action keeps its own clock; this method passes the frame time on and restarts the
// action when it is done.
void RepeatForever::step(float dt) {
    const unsigned int id = runId();
    inner_->step(dt);
    if (runId() != id || !inner_->isDone()) {
        return;
    }
    const double length = inner_->getDuration();
    // Time beyond the end is carried into the next round so that loops do not drift: length 2 and
    // elapsed 2.3 leave 0.3. It is read before the inner action is stopped and started again.
    double excess = inner_->elapsed_ - length;
    inner_->stop();
    if (runId() != id) {
        return;
    }
    inner_->startWithTarget(target_);
    if (length <= 0.0) {
        return;  // a zero-length round runs once per frame
    }
    // One round per step: a long hitch skips whole rounds rather than running them all at once.
    if (excess >= length) {
        // Elapsed 7.5 with length 2 leaves 5.5, which is reduced to 1.5.
        excess = std::fmod(excess, length);
    }
    inner_->step(0.0f);
    if (runId() != id || excess <= 0.0) {
        return;
    }
    inner_->step(static_cast<float>(excess));
}

RepeatForever* RepeatForever::clone() const { return RepeatForever::create(inner_->clone()); }

RepeatForever* RepeatForever::reverse() const {
    ActionInterval* reversed = inner_->reverse();
    return reversed ? RepeatForever::create(reversed) : nullptr;
}

// ---- TargetedAction ----

TargetedAction* TargetedAction::create(Node* target, FiniteTimeAction* action) {
    return createWith<TargetedAction>(target, action);
}

bool TargetedAction::init(Node* target, FiniteTimeAction* action) {
    if (!target || !action) {
        return false;
    }
    // Holding a reference keeps the node alive for as long as this action may act on it.
    target->retain();
    action->retain();
    forced_ = target;
    inner_ = action;
    return initWithDuration(action->getDuration());
}

TargetedAction::~TargetedAction() {
    if (inner_) {
        inner_->release();
    }
    if (forced_) {
        forced_->release();
    }
}

void TargetedAction::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // The inner action runs on forced_; target is just the node this wrapper was started on.
    inner_->startWithTarget(forced_);
}

void TargetedAction::stop() {
    inner_->stop();
    ActionInterval::stop();
}

void TargetedAction::update(float t) { inner_->update(t); }

// The clone gets its own inner action but points at the same node.
TargetedAction* TargetedAction::clone() const { return TargetedAction::create(forced_, inner_->clone()); }

TargetedAction* TargetedAction::reverse() const {
    FiniteTimeAction* reversed = inner_->reverse();
    return reversed ? TargetedAction::create(forced_, reversed) : nullptr;
}

}  // namespace engine
