#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/ui/layout.h"

namespace engine {
namespace ui {

// A clipping panel whose content lives in an inner container that the player drags.
//
// Geometry: the inner container is at least as large as the view. Its position is that of its
// bottom-left corner in the view (anchor (0, 0)); in bounds it lies between (view - inner) and
// (0, 0) on each axis, so the top of the content shows at y = view height - inner height and the
// bottom at y = 0. setInnerContainerSize keeps the content's distance from the view's top and its
// left edge, then brings the container into bounds; so does a change of the view's size.
// setInnerContainerPosition places the container as given, in bounds or not.
//
// Children: addChild and removeChild work on the inner container, and so do the children lookups
// called through a ScrollView; the inner container is the view's only real child.
//
// Dragging: the view follows a touch on itself, or on any widget inside it (through
// interceptTouchEvent), along its direction's axes once the touch has moved more than
// getDragThreshold() from where it began. From then on the touched child loses its highlight on
// every move, so its release reports CANCELED instead of a click. Beyond an edge a drag moves the
// content half as far while bounce is on, and not at all while it is off. A view that is not
// touch-enabled ignores drags on its children (they still take their taps). Drags are passed on
// to scrolling ancestors too.
//
// After release (all over frames, never by the clock):
//   - out of bounds: a bounce back into bounds (getBounceTime(), eased out), reported by BOUNCE_*;
//   - with inertia, the release speed (the moves of the last 0.1 s over their time, a frame at
//     least) carries on and decays; past an edge it stops (bounce off) or brakes hard and bounces
//     back (bounce on);
//   - scrollTo* moves to the place in the given time, eased out when attenuated.
// AUTOSCROLL_ENDED comes when such a motion comes to rest. A new touch stops any motion.
//
// Events: SCROLLING for every change of position by a drag or a motion; SCROLL_TO_TOP (BOTTOM,
// LEFT, RIGHT) when such a change brings that edge of the content to the view's edge or beyond,
// coming from inside. jumpTo* and setInnerContainerPosition move silently. Percents run from 0
// (top, left) to 100 (bottom, right) and are clamped to that range.
class ScrollView : public Layout {
public:
    enum class Direction { NONE = 0, VERTICAL = 1, HORIZONTAL = 2, BOTH = 3 };
    enum class EventType {
        SCROLL_TO_TOP,
        SCROLL_TO_BOTTOM,
        SCROLL_TO_LEFT,
        SCROLL_TO_RIGHT,
        SCROLLING,
        BOUNCE_TOP,
        BOUNCE_BOTTOM,
        BOUNCE_LEFT,
        BOUNCE_RIGHT,
        AUTOSCROLL_ENDED,
    };
    using ccScrollViewCallback = std::function<void(Ref*, EventType)>;

    ScrollView();
    ~ScrollView() override;
    static ScrollView* create();
    bool init() override;

    // ---- direction and options ----
    virtual void setDirection(Direction direction);
    Direction getDirection() const { return direction_; }
    void setBounceEnabled(bool enabled) { bounceEnabled_ = enabled; }
    bool isBounceEnabled() const { return bounceEnabled_; }
    void setInertiaScrollEnabled(bool enabled) { inertiaEnabled_ = enabled; }
    bool isInertiaScrollEnabled() const { return inertiaEnabled_; }
    // The scroll bar is recorded only: nothing is drawn.
    void setScrollBarEnabled(bool enabled) { scrollBarEnabled_ = enabled; }
    bool isScrollBarEnabled() const { return scrollBarEnabled_; }
    void setScrollBarAutoHideEnabled(bool enabled) { scrollBarAutoHide_ = enabled; }
    bool isScrollBarAutoHideEnabled() const { return scrollBarAutoHide_; }
    void setScrollBarWidth(float width) { scrollBarWidth_ = width; }
    float getScrollBarWidth() const { return scrollBarWidth_; }
    void setScrollBarColor(const Color3B& color) { scrollBarColor_ = color; }
    const Color3B& getScrollBarColor() const { return scrollBarColor_; }
    void setScrollBarOpacity(uint8_t opacity) { scrollBarOpacity_ = opacity; }
    uint8_t getScrollBarOpacity() const { return scrollBarOpacity_; }
    void setScrollBarPositionFromCorner(const Vec2& position) { scrollBarCorner_ = position; }
    const Vec2& getScrollBarPositionFromCorner() const { return scrollBarCorner_; }
    // Distance (world units) a touch must move before it counts as a drag.
    void setDragThreshold(float distance) { dragThreshold_ = distance; }
    float getDragThreshold() const { return dragThreshold_; }
    // Seconds a bounce back takes.
    void setBounceTime(float seconds) { bounceTime_ = seconds; }
    float getBounceTime() const { return bounceTime_; }

    // ---- inner container ----
    Layout* getInnerContainer() const { return inner_.get(); }
    void setInnerContainerSize(const Size& size);
    const Size& getInnerContainerSize() const;
    void setInnerContainerPosition(const Vec2& position);
    const Vec2& getInnerContainerPosition() const;
    // The inner container's kind (the view itself stays absolute).
    void setLayoutType(Type type);
    Type getLayoutType() const;

    // ---- children (of the inner container) ----
    void addChild(Node* child) override;
    void addChild(Node* child, int localZOrder) override;
    void addChild(Node* child, int localZOrder, int tag) override;
    void addChild(Node* child, int localZOrder, const std::string& name) override;
    void removeChild(Node* child, bool cleanup = true) override;
    void removeAllChildren() { removeAllChildrenWithCleanup(true); }
    void removeAllChildrenWithCleanup(bool cleanup) override;
    const std::vector<Node*>& getChildren();
    std::size_t getChildrenCount() const;
    Node* getChildByTag(int tag) const;
    Node* getChildByName(const std::string& name) const;
    template <class T>
    T getChildByTag(int tag) const {
        return dynamic_cast<T>(getChildByTag(tag));
    }
    template <class T>
    T getChildByName(const std::string& name) const {
        return dynamic_cast<T>(getChildByName(name));
    }
    void removeChildByTag(int tag, bool cleanup = true);
    void removeChildByName(const std::string& name, bool cleanup = true);

    // ---- moving ----
    void jumpToTop();
    void jumpToBottom();
    void jumpToLeft();
    void jumpToRight();
    void jumpToTopLeft();
    void jumpToTopRight();
    void jumpToBottomLeft();
    void jumpToBottomRight();
    void jumpToPercentVertical(float percent);
    void jumpToPercentHorizontal(float percent);
    void jumpToPercentBothDirection(const Vec2& percent);

    void scrollToTop(float time, bool attenuated);
    void scrollToBottom(float time, bool attenuated);
    void scrollToLeft(float time, bool attenuated);
    void scrollToRight(float time, bool attenuated);
    void scrollToTopLeft(float time, bool attenuated);
    void scrollToTopRight(float time, bool attenuated);
    void scrollToBottomLeft(float time, bool attenuated);
    void scrollToBottomRight(float time, bool attenuated);
    void scrollToPercentVertical(float percent, float time, bool attenuated);
    void scrollToPercentHorizontal(float percent, float time, bool attenuated);
    void scrollToPercentBothDirection(const Vec2& percent, float time, bool attenuated);

    // Ends any motion where it is, without AUTOSCROLL_ENDED.
    void stopAutoScroll();
    // A drag past its threshold, or a motion, is under way.
    bool isScrolling() const { return dragScrolling_ || motion_ != Motion::NONE; }
    bool isAutoScrolling() const { return motion_ != Motion::NONE; }
    // 0 at the top (left), 100 at the bottom (right); 0 when the content does not scroll that way.
    float getScrolledPercentVertical() const;
    float getScrolledPercentHorizontal() const;

    void addEventListener(const ccScrollViewCallback& callback) { eventCallback_ = callback; }

    // ---- touches ----
    bool onTouchBegan(Touch* touch, Event* event) override;
    void onTouchMoved(Touch* touch, Event* event) override;
    void onTouchEnded(Touch* touch, Event* event) override;
    void onTouchCancelled(Touch* touch, Event* event) override;
    void interceptTouchEvent(TouchEventType event, Widget* sender, Touch* touch) override;

    void cleanup() override;
    std::string getDescription() const override { return "ScrollView"; }

protected:
    // Makes the inner container from createInnerContainer() and adds it.
    void initRenderer() override;
    // The inner container to use: a plain layout here; subclasses may return their own (autoreleased).
    virtual Layout* createInnerContainer();
    // Puts another inner container in place, moving the children of the old one into it.
    void setInnerContainer(Layout* container);

    void onSizeChanged() override;
    Widget* createCloneInstance() override;
    void copySpecialProperties(Widget* model) override;
    void copyClonedWidgetChildren(Widget* model) override;

    // The drag steps, in the view's own space; subclasses that follow touches differently
    // override them.
    virtual void handlePressLogic(Touch* touch);
    virtual void handleMoveLogic(Touch* touch);
    virtual void handleReleaseLogic(Touch* touch);

    void dispatchEvent(EventType type);

private:
    enum class Motion { NONE, INERTIA, AUTO };

    bool canScrollX() const { return direction_ == Direction::HORIZONTAL || direction_ == Direction::BOTH; }
    bool canScrollY() const { return direction_ == Direction::VERTICAL || direction_ == Direction::BOTH; }
    Vec2 innerOrigin() const;
    void setInnerOrigin(const Vec2& origin);
    // The lowest in-bounds origin; the highest is (0, 0).
    Vec2 minOrigin() const;
    Vec2 clampToBounds(const Vec2& origin) const;
    bool isOutOfBounds() const;
    void fitInnerContainer(const Size& oldViewSize);

    // Moves the content and reports what changed.
    void moveOriginTo(const Vec2& origin);
    void dragBy(const Vec2& delta);
    void refreshEdges(bool report);

    Vec2 targetFor(float percentX, float percentY, bool moveX, bool moveY) const;
    void jumpTo(const Vec2& origin);
    void startAutoScroll(const Vec2& origin, float time, bool attenuated);
    void startBounceBack();
    void startInertia(const Vec2& velocity);
    void step(float dt);
    void stepInertia(float dt);
    void stepAuto(float dt);
    void finishMotion();
    void scheduleStep();
    void unscheduleStep();
    Vec2 releaseVelocity() const;

    RefPtr<Layout> inner_;
    Direction direction_ = Direction::VERTICAL;
    bool bounceEnabled_ = false;
    bool inertiaEnabled_ = true;
    bool scrollBarEnabled_ = true;
    bool scrollBarAutoHide_ = true;
    float scrollBarWidth_ = 4.0f;
    Color3B scrollBarColor_ = Color3B(52, 65, 87);
    uint8_t scrollBarOpacity_ = 100;
    Vec2 scrollBarCorner_ = Vec2(20.0f, 20.0f);
    float dragThreshold_ = 10.0f;
    float bounceTime_ = 0.3f;
    Size lastViewSize_;
    ccScrollViewCallback eventCallback_;

    // Drag state.
    struct Sample {
        Vec2 delta;
        double time;
    };
    bool dragActive_ = false;
    bool dragScrolling_ = false;
    Vec2 dragBegan_;  // world
    Vec2 dragLast_;   // world
    std::vector<Sample> samples_;

    // Motion state.
    Motion motion_ = Motion::NONE;
    Vec2 velocity_;
    Vec2 autoFrom_;
    Vec2 autoTo_;
    float autoTime_ = 0.0f;
    float autoElapsed_ = 0.0f;
    bool autoAttenuated_ = true;

    // Edges reached, for the SCROLL_TO_* transitions.
    bool atTop_ = true;
    bool atBottom_ = true;
    bool atLeft_ = true;
    bool atRight_ = true;
};

}  // namespace ui
}  // namespace engine
