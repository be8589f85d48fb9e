#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/events/event_listener.h"
#include "engine/scene/node.h"

namespace engine {
namespace ui {

class LayoutParameter;

// The base of the widget toolkit: a node that takes touches through its own one-by-one touch
// listener (scene-graph priority, registered while touch is enabled; swallowing by default).
//
// A touch is claimed when it begins on the widget while the widget is touch-enabled, enabled,
// visible with all its ancestors, every ancestor widget is enabled, the point is inside the
// widget's box (hitTest) and no clipping ancestor (a clipping layout or a ClippingNode) hides the
// point. Then:
//   began:     highlighted; BEGAN reported;
//   moved:     highlighted exactly while the touch is on the widget (box and clipping); MOVED;
//   ended:     released on the widget (still highlighted, the end point on it, the widget
//              enabled): the click-sound hook (for a non-zero id), ENDED, the click callback;
//              released anywhere else: CANCELED. The highlight goes in both cases;
//   cancelled: the highlight goes; CANCELED.
// With propagation on (the default), each phase is first offered to the ancestor widgets through
// interceptTouchEvent (nearest first; the base implementation passes it on upwards). A scroll view
// can override it and take the highlight away from a child whose touch it takes for a drag, which
// turns that child's release into CANCELED.
//
// Look: setEnabled(e) also sets bright to e. While not bright the widget shows its disabled look;
// while bright it shows its pressed look exactly while highlighted.
//
// Size: ignoreContentAdaptWithSize(true) makes the content size follow the renderer (the image or
// text); a widget whose renderer has no size yet (no image, or a missing one) keeps the size it
// was given instead, so that widgets of layouts whose pictures are missing still take touches.
//
// Widgets do no per-frame work; hit tests compute the transforms when a touch comes.
class Widget : public Node {
public:
    enum class TouchEventType { BEGAN = 0, MOVED = 1, ENDED = 2, CANCELED = 3 };
    enum class TextureResType { LOCAL = 0, PLIST = 1 };
    enum class BrightStyle { NONE = -1, NORMAL = 0, HIGHLIGHT = 1 };
    enum class SizeType { ABSOLUTE = 0, PERCENT = 1 };
    enum class PositionType { ABSOLUTE = 0, PERCENT = 1 };
    enum class WidgetType { WIDGET, CONTAINER };

    using ccWidgetTouchCallback = std::function<void(Ref*, TouchEventType)>;
    using ccWidgetClickCallback = std::function<void(Ref*)>;
    using ClickSoundHook = std::function<void(int soundId, Widget* widget)>;

    Widget();
    ~Widget() override;
    static Widget* create();
    bool init() override;

    // ---- state ----
    virtual void setEnabled(bool enabled);
    bool isEnabled() const { return enabled_; }
    void setBright(bool bright);
    bool isBright() const { return bright_; }
    void setBrightStyle(BrightStyle style);
    BrightStyle getBrightStyle() const { return brightStyle_; }
    virtual void setHighlighted(bool highlighted);
    bool isHighlighted() const { return highlighted_; }

    // ---- touches ----
    virtual void setTouchEnabled(bool enabled);
    bool isTouchEnabled() const { return touchEnabled_; }
    void setSwallowTouches(bool swallow);
    bool isSwallowTouches() const { return swallowTouches_; }
    void setPropagateTouchEvents(bool propagate) { propagateTouchEvents_ = propagate; }
    bool isPropagateTouchEvents() const { return propagateTouchEvents_; }
    void addTouchEventListener(ccWidgetTouchCallback callback) { touchCallback_ = std::move(callback); }
    void addClickEventListener(ccWidgetClickCallback callback) { clickCallback_ = std::move(callback); }

    // Whether the world point is inside the widget's box (rotation and scale included).
    virtual bool hitTest(const Vec2& worldPoint) const;
    // Whether no clipping ancestor hides the world point.
    bool isClippingParentContainsPoint(const Vec2& worldPoint) const;
    // Whether a touch beginning at the world point would be claimed by this widget's own checks
    // (enabled, visible, on the widget and not clipped out); what a subclass adds is not asked.
    bool wouldClaimTouchAt(const Vec2& worldPoint) const { return canClaimTouch() && isOnWidget(worldPoint); }
    // World points of the current or last touch.
    const Vec2& getTouchBeganPosition() const { return touchBeganPosition_; }
    const Vec2& getTouchMovePosition() const { return touchMovePosition_; }
    const Vec2& getTouchEndPosition() const { return touchEndPosition_; }

    virtual bool onTouchBegan(Touch* touch, Event* event);
    virtual void onTouchMoved(Touch* touch, Event* event);
    virtual void onTouchEnded(Touch* touch, Event* event);
    virtual void onTouchCancelled(Touch* touch, Event* event);
    // Offered each phase of a touch on a descendant widget; passes it on to the next ancestor.
    virtual void interceptTouchEvent(TouchEventType event, Widget* sender, Touch* touch);
    void propagateTouchEvent(TouchEventType event, Widget* sender, Touch* touch);
    // Null while touch is disabled.
    EventListenerTouchOneByOne* getTouchListener() const { return touchListener_; }

    // ---- click sound ----
    // 0 (the default) plays nothing.
    void setClickSoundID(int soundId) { clickSoundId_ = soundId; }
    int getClickSoundID() const { return clickSoundId_; }
    // One hook for the whole engine, called when a widget with a non-zero id is clicked; null
    // removes it.
    static void setClickSoundHook(ClickSoundHook hook);
    static const ClickSoundHook& getClickSoundHook();

    // ---- size and position ----
    void setContentSize(const Size& size) override;
    virtual void ignoreContentAdaptWithSize(bool ignore);
    bool isIgnoreContentAdaptWithSize() const { return ignoreSize_; }
    // The size last asked for with setContentSize.
    const Size& getCustomSize() const { return customSize_; }
    // The renderer's natural size (zero when it has none).
    virtual Size getVirtualRendererSize() const { return Size(); }
    virtual Node* getVirtualRenderer() { return this; }
    void setSizeType(SizeType type);
    SizeType getSizeType() const { return sizeType_; }
    // A fraction of the parent's content size, used while the size type is PERCENT.
    void setSizePercent(const Vec2& percent);
    const Vec2& getSizePercent() const { return sizePercent_; }
    void setPositionType(PositionType type);
    PositionType getPositionType() const { return positionType_; }
    void setPositionPercent(const Vec2& percent);
    const Vec2& getPositionPercent() const { return positionPercent_; }
    void setPosition(const Vec2& position) override;
    using Node::setPosition;
    // Applies percent size and position against the parent's size.
    void updateSizeAndPosition();
    void updateSizeAndPosition(const Size& parentSize);
    Vec2 getWorldPosition() const { return convertToWorldSpaceAR(Vec2::zero()); }
    // In the parent's space.
    float getLeftBoundary() const { return getBoundingBox().getMinX(); }
    float getRightBoundary() const { return getBoundingBox().getMaxX(); }
    float getBottomBoundary() const { return getBoundingBox().getMinY(); }
    float getTopBoundary() const { return getBoundingBox().getMaxY(); }

    // ---- identity ----
    // The parent when it is a widget.
    Widget* getWidgetParent() const;
    virtual std::string getDescription() const { return "Widget"; }
    virtual WidgetType getWidgetType() const { return WidgetType::WIDGET; }
    // The id timelines of layout files use to find their nodes.
    void setActionTag(int tag) { actionTag_ = tag; }
    int getActionTag() const { return actionTag_; }
    void setCallbackName(const std::string& name) { callbackName_ = name; }
    const std::string& getCallbackName() const { return callbackName_; }
    void setCallbackType(const std::string& type) { callbackType_ = type; }
    const std::string& getCallbackType() const { return callbackType_; }
    // Placement inside a vertical, horizontal or relative layout; the widget keeps a reference.
    void setLayoutParameter(LayoutParameter* parameter);
    LayoutParameter* getLayoutParameter() const { return layoutParameter_; }

    // A copy of the widget with its properties, callbacks and widget children (other nodes below
    // it are not copied), autoreleased.
    Widget* clone();

    // ---- node overrides (renderers follow the widget) ----
    void onEnter() override;
    void onEnterTransitionDidFinish() override;
    void onExitTransitionDidStart() override;
    void onExit() override;
    void cleanup() override;
    void updateDisplayedOpacity(uint8_t parentOpacity) override;
    void updateDisplayedColor(const Color3B& parentColor) override;
    void setCascadeOpacityEnabled(bool enabled) override;
    void setCascadeColorEnabled(bool enabled) override;

    // Renderers in the order they were added.
    std::vector<Node*> getProtectedChildren() const;

protected:
    // Builds the renderers; init() calls it once.
    virtual void initRenderer() {}
    virtual void onSizeChanged();
    virtual void onPressStateChangedToNormal() {}
    virtual void onPressStateChangedToPressed() {}
    virtual void onPressStateChangedToDisabled() {}
    // Whether getVirtualRendererSize() is meaningful now.
    virtual bool hasRendererSize() const;
    // After the renderer's natural size changed.
    void updateContentSizeWithTextureSize(const Size& size);
    // Whether this widget hides its descendants at the world point (clipping containers).
    virtual bool clipsOutPoint(const Vec2& worldPoint) const;

    virtual Widget* createCloneInstance();
    void copyProperties(Widget* model);
    virtual void copySpecialProperties(Widget* model);
    virtual void copyClonedWidgetChildren(Widget* model);

    // Touch outcomes; subclasses extend them (the check box toggles on release).
    virtual void pushDownEvent();
    virtual void moveEvent();
    virtual void releaseUpEvent();
    virtual void cancelUpEvent();

    // Renderers: nodes the widget holds and draws at z, that enter, exit and fade with it and
    // report it as their parent, but are not among its children (lookups, layouts, clones and
    // removeAllChildren leave them alone). The touch dispatcher does not walk into them either,
    // so anything that must take touches has to be a real child.
    void addProtectedChild(Node* renderer, int z = 0);
    void removeProtectedChild(Node* renderer);
    // A new renderer of type T, made with T::init().
    template <class T>
    T* addRenderer(int z = 0) {
        T* renderer = new T();
        renderer->init();
        addProtectedChild(renderer, z);
        renderer->release();
        return renderer;
    }

private:
    struct Renderer {
        Node* node;
        int z;
    };

    static void setParentOf(Node* node, Node* parent);
    bool isOnWidget(const Vec2& worldPoint) const;
    bool canClaimTouch() const;

    bool enabled_ = true;
    bool bright_ = true;
    bool highlighted_ = false;
    BrightStyle brightStyle_ = BrightStyle::NONE;
    bool touchEnabled_ = false;
    bool swallowTouches_ = true;
    bool propagateTouchEvents_ = true;
    EventListenerTouchOneByOne* touchListener_ = nullptr;
    ccWidgetTouchCallback touchCallback_;
    ccWidgetClickCallback clickCallback_;
    Vec2 touchBeganPosition_;
    Vec2 touchMovePosition_;
    Vec2 touchEndPosition_;
    int clickSoundId_ = 0;

    bool ignoreSize_ = false;
    Size customSize_;
    SizeType sizeType_ = SizeType::ABSOLUTE;
    Vec2 sizePercent_;
    PositionType positionType_ = PositionType::ABSOLUTE;
    Vec2 positionPercent_;

    int actionTag_ = 0;
    std::string callbackName_;
    std::string callbackType_;
    LayoutParameter* layoutParameter_ = nullptr;
    std::vector<Renderer> renderers_;
};

using TextureResType = Widget::TextureResType;

}  // namespace ui
}  // namespace engine
