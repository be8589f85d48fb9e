/*
 * Shows a movable inner layout through a clipped view and moves it by drags, flicks, timed scrolls
 * and jumps. Positions are worked out as the inner layout's bottom-left corner in view space,
 * which is in bounds between min(0, view - inner) and 0 on each axis. Touches come in directly or
 * from child widgets through interceptTouchEvent and share the press, move and release logic; a
 * release may start inertia or a bounce back, which the scheduled step advances until
 * finishMotion. Drags and motions go through moveOriginTo, which sends events, while jumps and
 * size changes move the layout silently. Child calls are forwarded to the inner layout, so callers
 * see its children as the view's own.
 */
#include "engine/ui/scroll_view.h"

#include <algorithm>
#include <cmath>

#include "engine/actions/tween.h"
#include "engine/scene/director.h"

namespace engine {
namespace ui {

namespace {

const char* const kStepKey = "ScrollView.step";
// Slack for float rounding, so that an origin resting on an edge counts as at the edge and not as
// out of bounds.
constexpr float kEdgeEpsilon = 0.001f;
constexpr float kOverscrollFactor = 0.5f;
// Velocity decays as exp(-friction * t): inside bounds a flick glides, past an edge it brakes.
constexpr float kFriction = 3.0f;
// Over a step of 1/60 s the speed keeps about 61% past an edge (exp(-0.5)) but about 95% inside
// the bounds (exp(-0.05)).
constexpr float kOutOfBoundsFriction = 30.0f;
// Slower flicks start no inertia, and a gliding axis that falls below this speed stops.
constexpr float kMinInertiaSpeed = 20.0f;
constexpr float kMaxInertiaSpeed = 8000.0f;
// Only drag samples this recent count towards a flick, so a finger that rests before lifting does
// not throw the content.
constexpr double kVelocityWindow = 0.1;

float clampf(float v, float lo, float hi) { return std::max(lo, std::min(v, hi)); }

// A drag of `d` from `from`: full inside [lo, hi], halved for the part pushed further out.
float resist(float from, float d, float lo, float hi) {
    float to = from + d;
    if (d > 0.0f && to > hi) {
        // Only the part past the edge is halved. With hi = 0, a drag of 30 from -10 aims at 20 and
        // lands at 10; a drag of 20 from 10, already outside, lands at 20.
        float start = std::max(from, hi);
        return start + (to - start) * kOverscrollFactor;
    }
    if (d < 0.0f && to < lo) {
        float start = std::min(from, lo);
        return start + (to - start) * kOverscrollFactor;
    }
    // A pull back from outside also ends here and moves by its full length, unless it crosses the
    // opposite edge.
    return to;
}

// Falls back to 1/60 s when the director gives no positive interval, so the result can be used in
// a divisor.
float frameTime() {
    double interval = Director::getInstance()->getAnimationInterval();
    return interval > 0.0 ? static_cast<float>(interval) : 1.0f / 60.0f;
}

}  // namespace

ScrollView::ScrollView() = default;
ScrollView::~ScrollView() = default;

ScrollView* ScrollView::create() { return createWith<ScrollView>(); }

bool ScrollView::init() {
    Layout::init();
    setClippingEnabled(true);
    setTouchEnabled(true);
    // The next size change needs the size before it to work out how far the content was from the
    // top.
    lastViewSize_ = getContentSize();
    refreshEdges(false);
    return true;
}

void ScrollView::initRenderer() {
    Layout::initRenderer();
    setInnerContainer(createInnerContainer());
}

Layout* ScrollView::createInnerContainer() { return Layout::create(); }

// Swaps the inner layout; null or the current one changes nothing. The new one takes over the old
// one's size, position and children, while a first one starts at the size of the view.
void ScrollView::setInnerContainer(Layout* container) {
    if (!container || container == inner_.get()) {
        return;
    }
    // Keeps the old layout alive after inner_ lets go of it, until its children have moved over.
    RefPtr<Layout> old = inner_;
    inner_ = container;
    container->setAnchorPoint(Vec2::zero());
    // The base call is needed here: this class's own addChild forwards to inner_, which is already
    // the new container.
    Layout::addChild(container, 0);
    if (old) {
        container->setContentSize(old->getContentSize());
        container->setPosition(old->getPosition());
        // A copy, because removeChild changes the list while the loop runs.
        std::vector<Node*> children = old->getChildren();
        for (Node* child : children) {
            // Holds the child while it has no parent.
            RefPtr<Node> keep(child);
            old->removeChild(child, false);
            container->addChild(child, child->getLocalZOrder());
        }
        Layout::removeChild(old.get(), true);
    } else {
        container->setContentSize(getContentSize());
    }
}

// ---- options ----

void ScrollView::setDirection(Direction direction) {
    direction_ = direction;
    // The direction decides which edges count, so the flags are taken again, without reporting an
    // edge as reached.
    refreshEdges(false);
}

void ScrollView::setLayoutType(Type type) { inner_->setLayoutType(type); }

Layout::Type ScrollView::getLayoutType() const { return inner_->getLayoutType(); }

// ---- geometry ----

Vec2 ScrollView::innerOrigin() const {
    // Takes the anchor out of the position. A 200 x 400 layout anchored at its middle and placed
    // at (100, 50) has its origin at (0, -150).
    const Size& size = inner_->getContentSize();
    Vec2 anchor = inner_->isIgnoreAnchorPointForPosition() ? Vec2::zero() : inner_->getAnchorPoint();
    const Vec2& position = inner_->getPosition();
    return Vec2(position.x - anchor.x * size.width, position.y - anchor.y * size.height);
}

void ScrollView::setInnerOrigin(const Vec2& origin) {
    const Size& size = inner_->getContentSize();
    Vec2 anchor = inner_->isIgnoreAnchorPointForPosition() ? Vec2::zero() : inner_->getAnchorPoint();
    inner_->setPosition(Vec2(origin.x + anchor.x * size.width, origin.y + anchor.y * size.height));
}

// The lowest origin still in bounds. A view 300 high over 1000 of content gives y = -700, where
// the content's top meets the view's top; y = 0 shows its bottom. Content no larger than the view
// gives 0, so that axis has no room to move.
Vec2 ScrollView::minOrigin() const {
    const Size& view = getContentSize();
    const Size& inner = inner_->getContentSize();
    return Vec2(std::min(0.0f, view.width - inner.width), std::min(0.0f, view.height - inner.height));
}

Vec2 ScrollView::clampToBounds(const Vec2& origin) const {
    Vec2 lo = minOrigin();
    return Vec2(clampf(origin.x, lo.x, 0.0f), clampf(origin.y, lo.y, 0.0f));
}

bool ScrollView::isOutOfBounds() const {
    Vec2 origin = innerOrigin();
    return !clampToBounds(origin).fuzzyEquals(origin, kEdgeEpsilon);
}

// Keeps the distance between the content's top and the view's top while the height changes, as far
// as the bounds allow, and never makes the inner layout smaller than the view. In a view 300 high,
// content growing from 1000 to 1200 at y = -700 has a top gap of 0 and moves to y = -900, so the
// top stays in sight.
void ScrollView::setInnerContainerSize(const Size& size) {
    const Size& view = getContentSize();
    Size old = inner_->getContentSize();
    Vec2 origin = innerOrigin();
    float topGap = view.height - (origin.y + old.height);
    inner_->setContentSize(Size(std::max(size.width, view.width), std::max(size.height, view.height)));
    setInnerOrigin(clampToBounds(Vec2(origin.x, view.height - topGap - inner_->getContentSize().height)));
    refreshEdges(false);
}

const Size& ScrollView::getInnerContainerSize() const { return inner_->getContentSize(); }

// Sets the inner layout's raw position, anchor included, with no clamping and no events.
void ScrollView::setInnerContainerPosition(const Vec2& position) {
    inner_->setPosition(position);
    refreshEdges(false);
}

const Vec2& ScrollView::getInnerContainerPosition() const { return inner_->getPosition(); }

void ScrollView::fitInnerContainer(const Size& oldViewSize) {
    const Size& view = getContentSize();
    const Size& inner = inner_->getContentSize();
    Vec2 origin = innerOrigin();
    // Measured against the old view height, as getContentSize() already returns the new one. A
    // view growing from 300 to 500 over 1000 of content at its top moves the origin from -700 to
    // -500.
    float topGap = oldViewSize.height - (origin.y + inner.height);
    Size fitted(std::max(inner.width, view.width), std::max(inner.height, view.height));
    if (fitted != inner) {
        inner_->setContentSize(fitted);
    }
    setInnerOrigin(clampToBounds(Vec2(origin.x, view.height - topGap - fitted.height)));
    refreshEdges(false);
}

void ScrollView::onSizeChanged() {
    Layout::onSizeChanged();
    if (inner_) {
        fitInnerContainer(lastViewSize_);
    }
    // Must come after the fit, which still needs the previous size.
    lastViewSize_ = getContentSize();
}

// ---- children ----

void ScrollView::addChild(Node* child) { addChild(child, child ? child->getLocalZOrder() : 0); }

void ScrollView::addChild(Node* child, int localZOrder) { inner_->addChild(child, localZOrder); }

void ScrollView::addChild(Node* child, int localZOrder, int tag) {
    inner_->addChild(child, localZOrder, tag);
}

void ScrollView::addChild(Node* child, int localZOrder, const std::string& name) {
    inner_->addChild(child, localZOrder, name);
}

void ScrollView::removeChild(Node* child, bool cleanup) {
    if (child == inner_.get()) {
        return;  // the view cannot work without it
    }
    inner_->removeChild(child, cleanup);
}

// Empties the inner layout but leaves the layout itself in place.
void ScrollView::removeAllChildrenWithCleanup(bool cleanup) { inner_->removeAllChildrenWithCleanup(cleanup); }

const std::vector<Node*>& ScrollView::getChildren() { return inner_->getChildren(); }

std::size_t ScrollView::getChildrenCount() const { return inner_->getChildrenCount(); }

Node* ScrollView::getChildByTag(int tag) const { return inner_->getChildByTag(tag); }

Node* ScrollView::getChildByName(const std::string& name) const { return inner_->getChildByName(name); }

void ScrollView::removeChildByTag(int tag, bool cleanup) {
    if (Node* child = getChildByTag(tag)) {
        removeChild(child, cleanup);
    }
}

void ScrollView::removeChildByName(const std::string& name, bool cleanup) {
    if (Node* child = getChildByName(name)) {
        removeChild(child, cleanup);
    }
}

// ---- events ----

void ScrollView::dispatchEvent(EventType type) {
    if (eventCallback_) {
        ccScrollViewCallback callback = eventCallback_;  // the callback may replace itself
        callback(this, type);
    }
}

// Takes the four edge flags again and, when asked to report, sends an event for an edge only on
// the move that reaches it. Silent callers update the flags too, so an edge they land on is not
// reported by the next move.
void ScrollView::refreshEdges(bool report) {
    if (!inner_) {
        return;
    }
    Vec2 origin = innerOrigin();
    Vec2 lo = minOrigin();
    // The content's top is reached at the low end of y. When the content is no higher than the
    // view, lo.y is 0 and an origin of 0 is at the top and the bottom at once.
    bool top = canScrollY() && origin.y <= lo.y + kEdgeEpsilon;
    bool bottom = canScrollY() && origin.y >= -kEdgeEpsilon;
    bool left = canScrollX() && origin.x >= -kEdgeEpsilon;
    bool right = canScrollX() && origin.x <= lo.x + kEdgeEpsilon;
    bool reachedTop = top && !atTop_;
    bool reachedBottom = bottom && !atBottom_;
    bool reachedLeft = left && !atLeft_;
    bool reachedRight = right && !atRight_;
    // Stored before any event goes out, since a callback may move the view and come back into this
    // method.
    atTop_ = top;
    atBottom_ = bottom;
    atLeft_ = left;
    atRight_ = right;
    if (!report) {
        return;
    }
    if (reachedTop) {
        dispatchEvent(EventType::SCROLL_TO_TOP);
    }
    if (reachedBottom) {
        dispatchEvent(EventType::SCROLL_TO_BOTTOM);
    }
    if (reachedLeft) {
        dispatchEvent(EventType::SCROLL_TO_LEFT);
    }
    if (reachedRight) {
        dispatchEvent(EventType::SCROLL_TO_RIGHT);
    }
}

// Moves and reports: SCROLLING first, then the edges reached. A move to the same origin sends
// nothing.
void ScrollView::moveOriginTo(const Vec2& origin) {
    if (origin == innerOrigin()) {
        return;
    }
    // A callback may drop the last outside reference to the view, which refreshEdges still needs.
    RefPtr<ScrollView> keepAlive(this);
    setInnerOrigin(origin);
    dispatchEvent(EventType::SCROLLING);
    refreshEdges(true);
}

// With bounce on, the content can be pulled past an edge against resistance; with bounce off it
// stops at the edge. An axis that cannot scroll keeps its origin.
void ScrollView::dragBy(const Vec2& delta) {
    Vec2 origin = innerOrigin();
    Vec2 lo = minOrigin();
    Vec2 to = origin;
    if (canScrollX()) {
        to.x =
            bounceEnabled_ ? resist(origin.x, delta.x, lo.x, 0.0f) : clampf(origin.x + delta.x, lo.x, 0.0f);
    }
    if (canScrollY()) {
        to.y =
            bounceEnabled_ ? resist(origin.y, delta.y, lo.y, 0.0f) : clampf(origin.y + delta.y, lo.y, 0.0f);
    }
    moveOriginTo(to);
}

// ---- jumps and scrolls ----

Vec2 ScrollView::targetFor(float percentX, float percentY, bool moveX, bool moveY) const {
    // An axis that is not asked to move keeps its current origin, so the 0 that jumpToTop passes
    // for x has no effect.
    Vec2 origin = innerOrigin();
    Vec2 lo = minOrigin();
    if (moveX) {
        origin.x = lo.x * clampf(percentX, 0.0f, 100.0f) / 100.0f;
    }
    if (moveY) {
        // Vertical percentages count from the top while y counts from the bottom, hence the
        // inversion: with lo.y = -700, 25% gives -525, 0% gives -700 and 100% gives 0.
        origin.y = lo.y * (1.0f - clampf(percentY, 0.0f, 100.0f) / 100.0f);
    }
    return origin;
}

// Stops any motion first, as the next step would otherwise move the content away again.
void ScrollView::jumpTo(const Vec2& origin) {
    stopAutoScroll();
    setInnerOrigin(origin);
    refreshEdges(false);
}

void ScrollView::jumpToTop() { jumpTo(targetFor(0, 0, false, true)); }
void ScrollView::jumpToBottom() { jumpTo(targetFor(0, 100, false, true)); }
void ScrollView::jumpToLeft() { jumpTo(targetFor(0, 0, true, false)); }
void ScrollView::jumpToRight() { jumpTo(targetFor(100, 0, true, false)); }
void ScrollView::jumpToTopLeft() { jumpTo(targetFor(0, 0, true, true)); }
void ScrollView::jumpToTopRight() { jumpTo(targetFor(100, 0, true, true)); }
void ScrollView::jumpToBottomLeft() { jumpTo(targetFor(0, 100, true, true)); }
void ScrollView::jumpToBottomRight() { jumpTo(targetFor(100, 100, true, true)); }
void ScrollView::jumpToPercentVertical(float percent) { jumpTo(targetFor(0, percent, false, true)); }
void ScrollView::jumpToPercentHorizontal(float percent) { jumpTo(targetFor(percent, 0, true, false)); }
void ScrollView::jumpToPercentBothDirection(const Vec2& percent) {
    jumpTo(targetFor(percent.x, percent.y, true, true));
}

// The target is worked out once, here; if the content is resized on the way, finishMotion brings
// an out-of-bounds end position back.
void ScrollView::scrollToTop(float time, bool attenuated) {
    startAutoScroll(targetFor(0, 0, false, true), time, attenuated);
}
void ScrollView::scrollToBottom(float time, bool attenuated) {
    startAutoScroll(targetFor(0, 100, false, true), time, attenuated);
}
void ScrollView::scrollToLeft(float time, bool attenuated) {
    startAutoScroll(targetFor(0, 0, true, false), time, attenuated);
}
void ScrollView::scrollToRight(float time, bool attenuated) {
    startAutoScroll(targetFor(100, 0, true, false), time, attenuated);
}
void ScrollView::scrollToTopLeft(float time, bool attenuated) {
    startAutoScroll(targetFor(0, 0, true, true), time, attenuated);
}
void ScrollView::scrollToTopRight(float time, bool attenuated) {
    startAutoScroll(targetFor(100, 0, true, true), time, attenuated);
}
void ScrollView::scrollToBottomLeft(float time, bool attenuated) {
    startAutoScroll(targetFor(0, 100, true, true), time, attenuated);
}
void ScrollView::scrollToBottomRight(float time, bool attenuated) {
    startAutoScroll(targetFor(100, 100, true, true), time, attenuated);
}
void ScrollView::scrollToPercentVertical(float percent, float time, bool attenuated) {
    startAutoScroll(targetFor(0, percent, false, true), time, attenuated);
}
void ScrollView::scrollToPercentHorizontal(float percent, float time, bool attenuated) {
    startAutoScroll(targetFor(percent, 0, true, false), time, attenuated);
}
void ScrollView::scrollToPercentBothDirection(const Vec2& percent, float time, bool attenuated) {
    startAutoScroll(targetFor(percent.x, percent.y, true, true), time, attenuated);
}

// The inverse of targetFor: y = -525 with lo = -700 gives 25. While the content is pulled past an
// edge the result leaves 0 to 100, so y = 70 gives 110. With no room to scroll it is 0.
float ScrollView::getScrolledPercentVertical() const {
    float lo = minOrigin().y;
    return lo < 0.0f ? (1.0f - innerOrigin().y / lo) * 100.0f : 0.0f;
}

float ScrollView::getScrolledPercentHorizontal() const {
    float lo = minOrigin().x;
    return lo < 0.0f ? innerOrigin().x / lo * 100.0f : 0.0f;
}

// ---- motion ----

void ScrollView::scheduleStep() {
    // Inertia and timed scrolls share one scheduled step, so a switch from one to the other keeps
    // the running one.
    if (!isScheduled(kStepKey)) {
        schedule([this](float dt) { step(dt); }, kStepKey);
    }
}

void ScrollView::unscheduleStep() {
    if (isScheduled(kStepKey)) {
        unschedule(kStepKey);
    }
}

// Ends either kind of motion without sending AUTOSCROLL_ENDED.
void ScrollView::stopAutoScroll() {
    motion_ = Motion::NONE;
    velocity_ = Vec2::zero();
    unscheduleStep();
}

void ScrollView::startAutoScroll(const Vec2& origin, float time, bool attenuated) {
    // With no time to spend, the move is made at once, and AUTOSCROLL_ENDED is sent even if the
    // content was already there.
    if (time <= 0.0f) {
        RefPtr<ScrollView> keepAlive(this);
        stopAutoScroll();
        moveOriginTo(origin);
        dispatchEvent(EventType::AUTOSCROLL_ENDED);
        return;
    }
    motion_ = Motion::AUTO;
    autoFrom_ = innerOrigin();
    autoTo_ = origin;
    // Above 0 at this point, so stepAuto can divide by it.
    autoTime_ = time;
    autoElapsed_ = 0.0f;
    autoAttenuated_ = attenuated;
    scheduleStep();
}

void ScrollView::startBounceBack() {
    RefPtr<ScrollView> keepAlive(this);
    // Taken before the scroll starts: with a bounce time of 0 the content is already back when
    // startAutoScroll returns, and the tests below need the overshoot. Past a corner, two bounce
    // events go out.
    Vec2 origin = innerOrigin();
    Vec2 lo = minOrigin();
    Vec2 target = clampToBounds(origin);
    startAutoScroll(target, bounceTime_, true);
    if (origin.y < lo.y - kEdgeEpsilon) {
        dispatchEvent(EventType::BOUNCE_TOP);
    }
    if (origin.y > kEdgeEpsilon) {
        dispatchEvent(EventType::BOUNCE_BOTTOM);
    }
    if (origin.x > kEdgeEpsilon) {
        dispatchEvent(EventType::BOUNCE_LEFT);
    }
    if (origin.x < lo.x - kEdgeEpsilon) {
        dispatchEvent(EventType::BOUNCE_RIGHT);
    }
}

void ScrollView::startInertia(const Vec2& velocity) {
    motion_ = Motion::INERTIA;
    velocity_ = velocity;
    scheduleStep();
}

void ScrollView::step(float dt) {
    // Event callbacks run during a step and may release the view.
    RefPtr<ScrollView> keepAlive(this);
    if (motion_ == Motion::INERTIA) {
        stepInertia(dt);
    } else if (motion_ == Motion::AUTO) {
        stepAuto(dt);
    } else {
        // With nothing left to move, the step removes itself.
        unscheduleStep();
    }
}

void ScrollView::stepInertia(float dt) {
    Vec2 origin = innerOrigin();
    Vec2 lo = minOrigin();
    Vec2 to = origin;
    auto axis = [&](float& position, float& speed, float low) {
        position += speed * dt;
        bool outside = position < low - kEdgeEpsilon || position > kEdgeEpsilon;
        // Without bounce, the axis stops dead at the edge while the other one may glide on.
        if (outside && !bounceEnabled_) {
            position = clampf(position, low, 0.0f);
            speed = 0.0f;
        } else {
            // The exponential makes the loss of speed independent of the step length: two steps of
            // dt / 2 slow the axis as much as one of dt.
            speed *= std::exp(-(outside ? kOutOfBoundsFriction : kFriction) * dt);
        }
        // Decay alone never reaches 0, so this cut-off is what ends the glide. A flick of 2000
        // inside the bounds falls below 20 after about 1.5 s.
        if (std::fabs(speed) < kMinInertiaSpeed) {
            speed = 0.0f;
        }
    };
    if (canScrollX()) {
        axis(to.x, velocity_.x, lo.x);
    } else {
        // The direction may change during a glide; speed left on a blocked axis would keep the
        // motion from ever ending.
        velocity_.x = 0.0f;
    }
    if (canScrollY()) {
        axis(to.y, velocity_.y, lo.y);
    } else {
        velocity_.y = 0.0f;
    }
    moveOriginTo(to);
    // A callback of the move above may have stopped or replaced the motion, which then must not be
    // finished here.
    if (motion_ == Motion::INERTIA && velocity_ == Vec2::zero()) {
        finishMotion();
    }
}

void ScrollView::stepAuto(float dt) {
    autoElapsed_ += dt;
    // A late step may overshoot the time, so progress is capped at 1. Without attenuation, 0.25 s
    // into a 0.5 s scroll is half the way.
    float t = std::min(1.0f, autoElapsed_ / autoTime_);
    float f = autoAttenuated_ ? tween::cubicOut(t) : t;
    // The last step takes the target itself, as the interpolated value could miss it by rounding.
    Vec2 to = t >= 1.0f ? autoTo_ : autoFrom_ + (autoTo_ - autoFrom_) * f;
    moveOriginTo(to);
    if (motion_ == Motion::AUTO && t >= 1.0f) {
        finishMotion();
    }
}

// Sends AUTOSCROLL_ENDED once the content rests in bounds. When a bounce back is needed, this call
// returns without the event and the end of the bounce sends it. The reference held by step keeps
// the view alive between the events.
void ScrollView::finishMotion() {
    stopAutoScroll();
    if (isOutOfBounds()) {
        if (bounceEnabled_) {
            startBounceBack();
            return;
        }
        moveOriginTo(clampToBounds(innerOrigin()));
    }
    dispatchEvent(EventType::AUTOSCROLL_ENDED);
}

void ScrollView::cleanup() {
    motion_ = Motion::NONE;
    velocity_ = Vec2::zero();
    // Ends the drag as well, so further moves are ignored until a new press.
    dragActive_ = false;
    dragScrolling_ = false;
    Layout::cleanup();
}

// ---- dragging ----

Vec2 ScrollView::releaseVelocity() const {
    double now = Director::getInstance()->getTotalTime();
    Vec2 sum;
    double first = now;
    bool any = false;
    for (const Sample& s : samples_) {
        if (s.time + kVelocityWindow >= now) {
            sum += s.delta;
            first = std::min(first, s.time);
            any = true;
        }
    }
    if (!any) {
        return Vec2::zero();
    }
    // Each delta covers the time since the sample before it, so the oldest one adds about a frame;
    // this also keeps a single sample from dividing by 0. Deltas of 10 taken 1/30 s, 1/60 s and 0
    // s ago span 0.05 s and give a speed of 600.
    float span = static_cast<float>(now - first) + frameTime();
    Vec2 v = sum / span;
    float speed = v.length();
    // Scales the whole vector, so a capped flick keeps its direction.
    return speed > kMaxInertiaSpeed ? v * (kMaxInertiaSpeed / speed) : v;
}

void ScrollView::handlePressLogic(Touch* touch) {
    // A touch catches moving content, even past an edge; the release then brings it back.
    stopAutoScroll();
    dragActive_ = true;
    dragScrolling_ = false;
    dragBegan_ = touch->getLocation();
    dragLast_ = dragBegan_;
    samples_.clear();
}

void ScrollView::handleMoveLogic(Touch* touch) {
    if (!dragActive_) {
        return;
    }
    Vec2 point = touch->getLocation();
    // Until the finger has gone further than the threshold along the scroll direction, the touch
    // may still be a tap. In a vertical view, sideways movement does not count.
    if (!dragScrolling_) {
        Vec2 moved = point - dragBegan_;
        float along = 0.0f;
        switch (direction_) {
            case Direction::VERTICAL:
                along = std::fabs(moved.y);
                break;
            case Direction::HORIZONTAL:
                along = std::fabs(moved.x);
                break;
            case Direction::BOTH:
                along = moved.length();
                break;
            // The distance stays 0, so no threshold of 0 or more is passed and no drag starts.
            case Direction::NONE:
                break;
        }
        if (along <= dragThreshold_) {
            return;
        }
        dragScrolling_ = true;
    }
    // World movement taken into the view's space, so that a scaled view follows the finger.
    Vec2 delta = convertToNodeSpace(point) - convertToNodeSpace(dragLast_);
    // Not updated while below the threshold, so the first scroll covers the whole way from the
    // press and the content catches up with the finger.
    dragLast_ = point;
    // Keeps the finger's own movement, before dragBy halves or clamps it, so a flick starts at
    // finger speed.
    samples_.push_back(Sample{delta, Director::getInstance()->getTotalTime()});
    if (samples_.size() > 8) {
        samples_.erase(samples_.begin());
    }
    dragBy(delta);
}

void ScrollView::handleReleaseLogic(Touch* touch) {
    // Also makes a second release of the same drag do nothing.
    if (!dragActive_) {
        return;
    }
    RefPtr<ScrollView> keepAlive(this);
    // The finger may lift at a point that no move has reported.
    handleMoveLogic(touch);
    // Read before the flags are cleared; the inertia test below needs it.
    bool scrolled = dragScrolling_;
    dragActive_ = false;
    dragScrolling_ = false;
    // Going back into bounds comes before inertia, so a flick released past an edge only returns.
    if (isOutOfBounds()) {
        if (bounceEnabled_) {
            startBounceBack();
        } else {
            moveOriginTo(clampToBounds(innerOrigin()));
        }
        return;
    }
    if (scrolled && inertiaEnabled_) {
        Vec2 v = releaseVelocity();
        // Dropped before the length test, so speed on a blocked axis cannot start a glide.
        if (!canScrollX()) {
            v.x = 0.0f;
        }
        if (!canScrollY()) {
            v.y = 0.0f;
        }
        if (v.length() >= kMinInertiaSpeed) {
            startInertia(v);
        }
    }
}

bool ScrollView::onTouchBegan(Touch* touch, Event* event) {
    bool claimed = Layout::onTouchBegan(touch, event);
    // Only a touch that the base class claims starts a drag here.
    if (claimed) {
        handlePressLogic(touch);
    }
    return claimed;
}

void ScrollView::onTouchMoved(Touch* touch, Event* event) {
    RefPtr<ScrollView> keepAlive(this);
    Layout::onTouchMoved(touch, event);
    handleMoveLogic(touch);
}

void ScrollView::onTouchEnded(Touch* touch, Event* event) {
    RefPtr<ScrollView> keepAlive(this);
    Layout::onTouchEnded(touch, event);
    handleReleaseLogic(touch);
}

// A cancelled touch ends the drag like a lifted one, so the content is not left past an edge.
void ScrollView::onTouchCancelled(Touch* touch, Event* event) {
    RefPtr<ScrollView> keepAlive(this);
    Layout::onTouchCancelled(touch, event);
    handleReleaseLogic(touch);
}

// Follows touches that a child widget received, so a drag that begins on a button scrolls the view
// too. The event goes on to the base class in each case, even when touch is disabled here.
void ScrollView::interceptTouchEvent(TouchEventType event, Widget* sender, Touch* touch) {
    RefPtr<ScrollView> keepAlive(this);
    if (isTouchEnabled()) {
        switch (event) {
            case TouchEventType::BEGAN:
                handlePressLogic(touch);
                break;
            case TouchEventType::MOVED:
                handleMoveLogic(touch);
                if (dragScrolling_ && sender != this) {
                    // The touch has turned into a scroll, so the child should no longer look
                    // pressed.
                    sender->setHighlighted(false);
                }
                break;
            case TouchEventType::ENDED:
            case TouchEventType::CANCELED: {
                // Counts the last movement before dragScrolling_ is read, as handleReleaseLogic
                // clears the flag.
                handleMoveLogic(touch);
                bool scrolled = dragScrolling_;
                if (scrolled && sender != this) {
                    sender->setHighlighted(false);
                }
                handleReleaseLogic(touch);
                break;
            }
        }
    }
    Layout::interceptTouchEvent(event, sender, touch);
}

// ---- clone ----

Widget* ScrollView::createCloneInstance() { return ScrollView::create(); }

void ScrollView::copySpecialProperties(Widget* model) {
    Layout::copySpecialProperties(model);
    auto* view = dynamic_cast<ScrollView*>(model);
    // A model of another type gives only the properties the base class copies.
    if (!view) {
        return;
    }
    setContentSize(view->getCustomSize());
    setDirection(view->direction_);
    bounceEnabled_ = view->bounceEnabled_;
    inertiaEnabled_ = view->inertiaEnabled_;
    scrollBarEnabled_ = view->scrollBarEnabled_;
    scrollBarAutoHide_ = view->scrollBarAutoHide_;
    scrollBarWidth_ = view->scrollBarWidth_;
    scrollBarColor_ = view->scrollBarColor_;
    scrollBarOpacity_ = view->scrollBarOpacity_;
    scrollBarCorner_ = view->scrollBarCorner_;
    dragThreshold_ = view->dragThreshold_;
    bounceTime_ = view->bounceTime_;
    eventCallback_ = view->eventCallback_;
    inner_->setLayoutType(view->inner_->getLayoutType());
    // The view size must be set by now, as the inner size is raised to at least that. The position
    // comes last because setting the size clamps the origin, while the model may be past an edge.
    setInnerContainerSize(view->getInnerContainerSize());
    setInnerContainerPosition(view->getInnerContainerPosition());
}

void ScrollView::copyClonedWidgetChildren(Widget* model) {
    auto* view = dynamic_cast<ScrollView*>(model);
    if (!view) {
        Layout::copyClonedWidgetChildren(model);
        return;
    }
    // Only widgets are cloned; plain nodes in the inner layout are left out. addChild puts each
    // clone into this view's own inner layout.
    for (Node* child : view->inner_->getChildren()) {
        if (auto* widget = dynamic_cast<Widget*>(child)) {
            addChild(widget->clone(), widget->getLocalZOrder());
        }
    }
}

}  // namespace ui
}  // namespace engine
