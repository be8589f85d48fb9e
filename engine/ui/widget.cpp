/*
 * Turns dispatcher touches into highlight changes, callbacks and clicks, and keeps a node's size,
 * position and look in step with its parent and its renderers. The four touch handlers drive the
 * flow: they set the highlight, offer the phase to ancestor widgets, then call the event methods
 * that run the stored callbacks. The highlight flag is the state shared between them, so an
 * ancestor clearing it is what turns a release into a cancel. Sizes meet in setContentSize, which
 * weighs the requested size against the renderer's and then tells percent-sized children and a
 * parent layout. Renderers live in their own sorted list outside the children, so enter, exit,
 * cleanup, opacity and color are forwarded to them by hand.
 */
#include "engine/ui/widget.h"

#include <algorithm>

#include "engine/events/event_dispatcher.h"
#include "engine/scene/clipping_node.h"
#include "engine/scene/director.h"
#include "engine/ui/layout.h"

namespace engine {
namespace ui {

namespace {

// Allocated once and not deleted, so the hook stays usable by widgets that go away during program
// exit.
Widget::ClickSoundHook& clickSoundHook() {
    static auto* hook = new Widget::ClickSoundHook();
    return *hook;
}

EventDispatcher* dispatcher() { return Director::getInstance()->getEventDispatcher(); }

bool insideBox(const Node* node, const Vec2& worldPoint) {
    AffineTransform toWorld = node->getNodeToWorldTransform();
    // A zero determinant means the box is flattened to a line or a point, as with a scale of 0 on
    // one axis. Such a transform has no inverse, so this must be tested before inverse() below.
    if (toWorld.a * toWorld.d - toWorld.b * toWorld.c == 0.0f) {
        return false;  // scaled to nothing
    }
    const Size& size = node->getContentSize();
    // The point is brought into the node's own space, where the box is upright, so rotation needs
    // no special case. With scale 2 and the box's corner at the world origin, world point (150,
    // 60) becomes (75, 30), which is inside a 100 by 50 box.
    return Rect(0.0f, 0.0f, size.width, size.height).containsPoint(toWorld.inverse().apply(worldPoint));
}

}  // namespace

Widget::Widget() = default;

Widget::~Widget() {
    // The listener's lambdas hold a raw pointer to this widget, so the listener has to leave the
    // dispatcher before the widget is gone. The release then gives back the reference taken in
    // setTouchEnabled.
    if (touchListener_) {
        if (EventDispatcher* events = dispatcher()) {
            events->removeEventListener(touchListener_);
        }
        touchListener_->release();
        touchListener_ = nullptr;
    }
    if (layoutParameter_) {
        layoutParameter_->release();
    }
    for (Renderer& r : renderers_) {
        // A renderer that someone else still holds survives the release, and must not keep a
        // parent pointer to a destroyed widget.
        setParentOf(r.node, nullptr);
        r.node->release();
    }
}

Widget* Widget::create() { return createWith<Widget>(); }

bool Widget::init() {
    setAnchorPoint(Vec2::anchorMiddle());
    // The renderers must exist before setBright, whose press-state hooks may change them, and
    // before the cascade setters, which push opacity and color into them.
    initRenderer();
    setBright(true);
    // Renderers and children fade and tint with their widget.
    setCascadeColorEnabled(true);
    setCascadeOpacityEnabled(true);
    return true;
}

// ---- state ----

void Widget::setEnabled(bool enabled) {
    // The touch listener stays registered. canClaimTouch and onTouchEnded read this flag when a
    // touch comes, so disabling a widget in the middle of a touch turns its release into CANCELED.
    enabled_ = enabled;
    setBright(enabled);
}

void Widget::setBright(bool bright) {
    bright_ = bright;
    if (bright_) {
        // Forgetting the last style gets past the equality check in setBrightStyle. Otherwise a
        // widget going from NORMAL to disabled and back would keep its disabled look.
        brightStyle_ = BrightStyle::NONE;
        setBrightStyle(highlighted_ ? BrightStyle::HIGHLIGHT : BrightStyle::NORMAL);
    } else {
        onPressStateChangedToDisabled();
    }
}

void Widget::setBrightStyle(BrightStyle style) {
    // The look hooks run only on a change of style, so repeated calls during a drag cost nothing.
    if (brightStyle_ == style) {
        return;
    }
    brightStyle_ = style;
    switch (style) {
        case BrightStyle::NORMAL:
            onPressStateChangedToNormal();
            break;
        case BrightStyle::HIGHLIGHT:
            onPressStateChangedToPressed();
            break;
        case BrightStyle::NONE:
            break;
    }
}

void Widget::setHighlighted(bool highlighted) {
    if (highlighted == highlighted_) {
        return;
    }
    highlighted_ = highlighted;
    if (bright_) {
        setBrightStyle(highlighted_ ? BrightStyle::HIGHLIGHT : BrightStyle::NORMAL);
    } else {
        // The flag is still recorded while the widget is not bright, and setBright(true) later
        // picks the pressed or normal look from it.
        onPressStateChangedToDisabled();
    }
}

// ---- touches ----

void Widget::setTouchEnabled(bool enabled) {
    // Without this check a second enabling call would register another listener and lose the
    // pointer to the first.
    if (enabled == touchEnabled_) {
        return;
    }
    touchEnabled_ = enabled;
    EventDispatcher* events = dispatcher();
    if (enabled) {
        touchListener_ = EventListenerTouchOneByOne::create();
        // The widget holds its own reference beside the dispatcher's, so that setSwallowTouches
        // and the destructor can use the pointer later.
        touchListener_->retain();
        touchListener_->setSwallowTouches(swallowTouches_);
        touchListener_->onTouchBegan = [this](Touch* touch, Event* event) {
            return onTouchBegan(touch, event);
        };
        touchListener_->onTouchMoved = [this](Touch* touch, Event* event) { onTouchMoved(touch, event); };
        touchListener_->onTouchEnded = [this](Touch* touch, Event* event) { onTouchEnded(touch, event); };
        touchListener_->onTouchCancelled = [this](Touch* touch, Event* event) {
            onTouchCancelled(touch, event);
        };
        if (events) {
            events->addEventListenerWithSceneGraphPriority(touchListener_, this);
        }
    } else if (touchListener_) {
        if (events) {
            events->removeEventListener(touchListener_);
        }
        touchListener_->release();
        touchListener_ = nullptr;
    }
}

void Widget::setSwallowTouches(bool swallow) {
    swallowTouches_ = swallow;
    if (touchListener_) {
        touchListener_->setSwallowTouches(swallow);
    }
}

bool Widget::hitTest(const Vec2& worldPoint) const { return insideBox(this, worldPoint); }

bool Widget::clipsOutPoint(const Vec2&) const { return false; }

bool Widget::isClippingParentContainsPoint(const Vec2& worldPoint) const {
    // Starts at the parent, so a clipping widget does not test itself here. Ancestors that are
    // neither widgets nor ClippingNodes are passed over, and a widget without a parent counts as
    // unclipped.
    for (Node* p = getParent(); p; p = p->getParent()) {
        if (auto* widget = dynamic_cast<Widget*>(p)) {
            if (widget->clipsOutPoint(worldPoint)) {
                return false;
            }
        } else if (auto* clipper = dynamic_cast<ClippingNode*>(p)) {
            if (!clipper->isWorldPointVisible(worldPoint)) {
                return false;
            }
        }
    }
    return true;
}

bool Widget::isOnWidget(const Vec2& worldPoint) const {
    return hitTest(worldPoint) && isClippingParentContainsPoint(worldPoint);
}

bool Widget::canClaimTouch() const {
    if (!touchEnabled_ || !enabled_ || !isVisibleInTree()) {
        return false;
    }
    // Plain nodes between widgets are skipped, so a disabled container blocks its descendant
    // widgets however deep they sit.
    for (Node* p = getParent(); p; p = p->getParent()) {
        auto* widget = dynamic_cast<Widget*>(p);
        if (widget && !widget->isEnabled()) {
            return false;
        }
    }
    return true;
}

bool Widget::onTouchBegan(Touch* touch, Event*) {
    if (!canClaimTouch()) {
        return false;
    }
    // Stored before the hit test, so the began position also changes for a touch that lands
    // elsewhere and is refused.
    touchBeganPosition_ = touch->getLocation();
    if (!isOnWidget(touchBeganPosition_)) {
        return false;
    }
    // A callback may remove the widget from its parent and drop the last outside reference. This
    // one keeps the object valid until the handler returns; the other touch handlers do the same.
    RefPtr<Widget> keepAlive(this);
    setHighlighted(true);
    if (propagateTouchEvents_) {
        propagateTouchEvent(TouchEventType::BEGAN, this, touch);
    }
    pushDownEvent();
    return true;
}

void Widget::onTouchMoved(Touch* touch, Event*) {
    RefPtr<Widget> keepAlive(this);
    touchMovePosition_ = touch->getLocation();
    // Runs before the ancestors see the move, so an ancestor that clears the highlight has the
    // last word for this phase. The next move over the widget sets it again, so an ancestor
    // keeping the touch has to clear it on each move.
    setHighlighted(isOnWidget(touchMovePosition_));
    if (propagateTouchEvents_) {
        propagateTouchEvent(TouchEventType::MOVED, this, touch);
    }
    moveEvent();
}

void Widget::onTouchEnded(Touch* touch, Event*) {
    RefPtr<Widget> keepAlive(this);
    touchEndPosition_ = touch->getLocation();
    if (propagateTouchEvents_) {
        propagateTouchEvent(TouchEventType::ENDED, this, touch);
    }
    // Worked out after the ancestors have had their say and before the highlight is cleared below.
    // Moving it either way would ignore an ancestor's takeover or turn every release into a
    // cancel.
    bool released = highlighted_ && enabled_ && isOnWidget(touchEndPosition_);
    setHighlighted(false);
    if (released) {
        releaseUpEvent();
    } else {
        cancelUpEvent();
    }
}

void Widget::onTouchCancelled(Touch* touch, Event*) {
    RefPtr<Widget> keepAlive(this);
    setHighlighted(false);
    if (propagateTouchEvents_) {
        propagateTouchEvent(TouchEventType::CANCELED, this, touch);
    }
    cancelUpEvent();
}

void Widget::propagateTouchEvent(TouchEventType event, Widget* sender, Touch* touch) {
    for (Node* p = getParent(); p; p = p->getParent()) {
        if (auto* widget = dynamic_cast<Widget*>(p)) {
            // Only the nearest ancestor widget is called from here; the base interceptTouchEvent
            // carries the phase one step further. For a button in a panel in a scroll view, the
            // panel's interceptTouchEvent reaches the scroll view's. An override that does not
            // call the base ends the chain there. The sender stays the widget that was touched.
            widget->interceptTouchEvent(event, sender, touch);
            return;
        }
    }
}

void Widget::interceptTouchEvent(TouchEventType event, Widget* sender, Touch* touch) {
    propagateTouchEvent(event, sender, touch);
}

void Widget::pushDownEvent() {
    if (touchCallback_) {
        ccWidgetTouchCallback callback = touchCallback_;
        callback(this, TouchEventType::BEGAN);
    }
}

void Widget::moveEvent() {
    if (touchCallback_) {
        ccWidgetTouchCallback callback = touchCallback_;
        callback(this, TouchEventType::MOVED);
    }
}

void Widget::releaseUpEvent() {
    // Copies: a callback may replace the callbacks (or the hook) while it runs.
    if (clickSoundId_ != 0 && clickSoundHook()) {
        ClickSoundHook hook = clickSoundHook();
        hook(clickSoundId_, this);
    }
    if (touchCallback_) {
        ccWidgetTouchCallback callback = touchCallback_;
        callback(this, TouchEventType::ENDED);
    }
    // Read after ENDED has run, so a click callback set or cleared by the touch callback already
    // counts for this release.
    if (clickCallback_) {
        ccWidgetClickCallback callback = clickCallback_;
        callback(this);
    }
}

void Widget::cancelUpEvent() {
    if (touchCallback_) {
        ccWidgetTouchCallback callback = touchCallback_;
        callback(this, TouchEventType::CANCELED);
    }
}

// ---- click sound ----

void Widget::setClickSoundHook(ClickSoundHook hook) { clickSoundHook() = std::move(hook); }

const Widget::ClickSoundHook& Widget::getClickSoundHook() { return clickSoundHook(); }

// ---- size and position ----

bool Widget::hasRendererSize() const {
    Size size = getVirtualRendererSize();
    return size.width > 0.0f || size.height > 0.0f;
}

void Widget::setContentSize(const Size& size) {
    // Remembered even when the renderer's size wins below, so that
    // ignoreContentAdaptWithSize(false) can go back to it.
    customSize_ = size;
    if (ignoreSize_ && hasRendererSize()) {
        Node::setContentSize(getVirtualRendererSize());
    } else {
        Node::setContentSize(size);
    }
    if (Node* parent = getParent()) {
        const Size& parentSize = parent->getContentSize();
        // Guards the division; under a parent with a zero side the old percent stays. The percent
        // comes from the requested size, not the renderer's: 50 by 20 in a 200 by 100 parent gives
        // (0.25, 0.2).
        if (parentSize.width > 0.0f && parentSize.height > 0.0f) {
            sizePercent_ = Vec2(customSize_.width / parentSize.width, customSize_.height / parentSize.height);
        }
    }
    onSizeChanged();
}

void Widget::ignoreContentAdaptWithSize(bool ignore) {
    if (ignore == ignoreSize_) {
        return;
    }
    ignoreSize_ = ignore;
    if (ignoreSize_ && hasRendererSize()) {
        Node::setContentSize(getVirtualRendererSize());
    } else {
        Node::setContentSize(customSize_);
    }
    onSizeChanged();
}

void Widget::updateContentSizeWithTextureSize(const Size& size) {
    if (ignoreSize_ && (size.width > 0.0f || size.height > 0.0f)) {
        // Going through setContentSize makes the picture's size the custom size as well, so that
        // is the size kept if the widget later stops following its renderer.
        setContentSize(size);
    } else {
        setContentSize(customSize_);
    }
}

void Widget::onSizeChanged() {
    const Size& size = getContentSize();
    for (Node* child : getChildren()) {
        auto* widget = dynamic_cast<Widget*>(child);
        if (widget &&
            (widget->sizeType_ == SizeType::PERCENT || widget->positionType_ == PositionType::PERCENT)) {
            // A percent-sized child sets its own content size here, which calls its onSizeChanged,
            // so a resize travels down the tree through such children.
            widget->updateSizeAndPosition(size);
        }
    }
    if (auto* layout = dynamic_cast<Layout*>(getParent())) {
        layout->onChildSizeChanged(this);
    }
}

void Widget::setSizeType(SizeType type) {
    sizeType_ = type;
    // Switching back to ABSOLUTE recomputes nothing: the widget keeps the size it last had.
    if (type == SizeType::PERCENT) {
        updateSizeAndPosition();
    }
}

void Widget::setSizePercent(const Vec2& percent) {
    sizePercent_ = percent;
    if (sizeType_ == SizeType::PERCENT) {
        updateSizeAndPosition();
    }
}

void Widget::setPositionType(PositionType type) {
    positionType_ = type;
    if (type == PositionType::PERCENT) {
        updateSizeAndPosition();
    }
}

void Widget::setPositionPercent(const Vec2& percent) {
    positionPercent_ = percent;
    if (positionType_ == PositionType::PERCENT) {
        updateSizeAndPosition();
    }
}

void Widget::setPosition(const Vec2& position) {
    if (Node* parent = getParent()) {
        const Size& parentSize = parent->getContentSize();
        if (parentSize.width > 0.0f && parentSize.height > 0.0f) {
            // Keeps the percent in step with an absolute move: (50, 30) in a 200 by 100 parent is
            // stored as (0.25, 0.3). A later switch to PERCENT then leaves the widget where it is.
            positionPercent_ = Vec2(position.x / parentSize.width, position.y / parentSize.height);
        }
    }
    Node::setPosition(position);
}

void Widget::updateSizeAndPosition() {
    // Without a parent there is nothing to measure against, so the percents just wait; onEnter
    // applies them.
    if (Node* parent = getParent()) {
        updateSizeAndPosition(parent->getContentSize());
    }
}

void Widget::updateSizeAndPosition(const Size& parentSize) {
    if (sizeType_ == SizeType::PERCENT) {
        // In a 300 by 200 parent, (0.5, 0.25) gives 150 by 50.
        Size size(parentSize.width * sizePercent_.x, parentSize.height * sizePercent_.y);
        Vec2 percent = sizePercent_;
        setContentSize(size);
        sizePercent_ = percent;  // kept exact, not recomputed from the rounded size
    }
    if (positionType_ == PositionType::PERCENT) {
        Vec2 percent = positionPercent_;
        // The Node version is called directly because Widget::setPosition would recompute the
        // percent from the product and let it drift.
        Node::setPosition(Vec2(parentSize.width * percent.x, parentSize.height * percent.y));
    }
}

// ---- identity ----

Widget* Widget::getWidgetParent() const { return dynamic_cast<Widget*>(getParent()); }

void Widget::setLayoutParameter(LayoutParameter* parameter) {
    if (parameter == layoutParameter_) {
        return;
    }
    // The new parameter is retained before the old one is released, in case the old one held its
    // last reference.
    if (parameter) {
        parameter->retain();
    }
    if (layoutParameter_) {
        layoutParameter_->release();
    }
    layoutParameter_ = parameter;
    if (auto* layout = dynamic_cast<Layout*>(getParent())) {
        layout->onChildSizeChanged(this);
    }
}

// ---- clone ----

Widget* Widget::clone() {
    // Virtual, so a subclass supplies an instance of its own type. Properties are copied before
    // the children, so the children are added to a widget that is already set up.
    Widget* copy = createCloneInstance();
    copy->copyProperties(this);
    copy->copyClonedWidgetChildren(this);
    return copy;
}

Widget* Widget::createCloneInstance() { return Widget::create(); }

void Widget::copySpecialProperties(Widget*) {}

void Widget::copyProperties(Widget* model) {
    setName(model->getName());
    setTag(model->getTag());
    setActionTag(model->actionTag_);
    setCallbackName(model->callbackName_);
    setCallbackType(model->callbackType_);
    setClickSoundID(model->clickSoundId_);

    setEnabled(model->enabled_);
    // setEnabled has just forced bright to the enabled flag, so this restores a model whose two
    // flags differ.
    setBright(model->bright_);
    setTouchEnabled(model->touchEnabled_);
    setSwallowTouches(model->swallowTouches_);
    setPropagateTouchEvents(model->propagateTouchEvents_);

    ignoreContentAdaptWithSize(model->ignoreSize_);
    // Written straight to the fields: a fresh copy has no parent to measure against, and the
    // percents take effect once it enters a scene or its parent resizes.
    sizeType_ = model->sizeType_;
    sizePercent_ = model->sizePercent_;
    positionType_ = model->positionType_;
    positionPercent_ = model->positionPercent_;

    setIgnoreAnchorPointForPosition(model->isIgnoreAnchorPointForPosition());
    setAnchorPoint(model->getAnchorPoint());
    Node::setPosition(model->getPosition());
    setScaleX(model->getScaleX());
    setScaleY(model->getScaleY());
    setRotation(model->getRotation());
    setRotationX3D(model->getRotationX3D());
    setVisible(model->isVisible());
    setLocalZOrder(model->getLocalZOrder());
    setGlobalZOrder(model->getGlobalZOrder());
    setCascadeOpacityEnabled(model->isCascadeOpacityEnabled());
    setCascadeColorEnabled(model->isCascadeColorEnabled());
    setOpacity(model->getOpacity());
    setColor(model->getColor());

    if (model->layoutParameter_) {
        // The copy gets a parameter of its own, so changing one widget's placement later does not
        // move the other.
        setLayoutParameter(model->layoutParameter_->clone());
    }
    // The functions are copied together with what they captured, but they are called with the copy
    // as sender.
    touchCallback_ = model->touchCallback_;
    clickCallback_ = model->clickCallback_;

    copySpecialProperties(model);
    // After the renderers: a widget that ignores its size takes the copied picture's size.
    setContentSize(model->customSize_);
}

void Widget::copyClonedWidgetChildren(Widget* model) {
    // Each clone call copies its own widget children in turn, so the whole widget subtree is
    // rebuilt. A widget below a plain node is not reached.
    for (Node* child : model->getChildren()) {
        if (auto* widget = dynamic_cast<Widget*>(child)) {
            addChild(widget->clone(), widget->getLocalZOrder());
        }
    }
}

// ---- renderers ----

void Widget::setParentOf(Node* node, Node* parent) {
    // Node lets subclasses set a parent; naming it through Widget reaches it on any node.
    void (Node::*set)(Node*) = &Widget::setParent;
    (node->*set)(parent);
}

void Widget::addProtectedChild(Node* renderer, int z) {
    // A null renderer, or one that already has a parent, is ignored without an error and no
    // reference is taken.
    if (!renderer || renderer->getParent()) {
        return;
    }
    renderer->retain();
    setParentOf(renderer, this);
    renderers_.push_back(Renderer{renderer, z});
    // The sort is stable, so renderers with equal z keep the order they were added in: adding A at
    // 0, B at 1 and C at 0 gives A, C, B.
    std::stable_sort(renderers_.begin(), renderers_.end(),
                     [](const Renderer& a, const Renderer& b) { return a.z < b.z; });
    // Opacity and color are otherwise passed on only when they change, so a late renderer has to
    // be brought up to date here.
    if (isCascadeOpacityEnabled()) {
        renderer->updateDisplayedOpacity(getDisplayedOpacity());
    }
    if (isCascadeColorEnabled()) {
        renderer->updateDisplayedColor(getDisplayedColor());
    }
    // A widget already in the running scene has had its own onEnter, so the renderer must be
    // entered now. Otherwise the widget's onEnter does it later.
    if (isRunning()) {
        renderer->onEnter();
        renderer->onEnterTransitionDidFinish();
    }
}

void Widget::removeProtectedChild(Node* renderer) {
    auto it = std::find_if(renderers_.begin(), renderers_.end(),
                           [renderer](const Renderer& r) { return r.node == renderer; });
    if (it == renderers_.end()) {
        return;
    }
    // Copied out because erasing invalidates the iterator. The entry leaves the list before the
    // exit calls, so code they trigger no longer finds it there.
    Renderer r = *it;
    renderers_.erase(it);
    if (r.node->isRunning()) {
        r.node->onExitTransitionDidStart();
        r.node->onExit();
    }
    r.node->cleanup();
    setParentOf(r.node, nullptr);
    // Comes last, since this may be the final reference and destroy the renderer.
    r.node->release();
}

std::vector<Node*> Widget::getProtectedChildren() const {
    // A snapshot in the order of the sorted list: by z, then by time of adding. The pointers carry
    // no reference of their own.
    std::vector<Node*> out;
    out.reserve(renderers_.size());
    for (const Renderer& r : renderers_) {
        out.push_back(r.node);
    }
    return out;
}

void Widget::onEnter() {
    // Percent values are settled before the renderers and children enter, so they start with the
    // final size.
    if (sizeType_ == SizeType::PERCENT || positionType_ == PositionType::PERCENT) {
        updateSizeAndPosition();
    }
    for (Renderer& r : renderers_) {
        // Skips a renderer that is already running, so that it is not entered twice.
        if (!r.node->isRunning()) {
            r.node->onEnter();
        }
    }
    Node::onEnter();
}

void Widget::onEnterTransitionDidFinish() {
    for (Renderer& r : renderers_) {
        r.node->onEnterTransitionDidFinish();
    }
    Node::onEnterTransitionDidFinish();
}

void Widget::onExitTransitionDidStart() {
    for (Renderer& r : renderers_) {
        r.node->onExitTransitionDidStart();
    }
    Node::onExitTransitionDidStart();
}

void Widget::onExit() {
    for (Renderer& r : renderers_) {
        if (r.node->isRunning()) {
            r.node->onExit();
        }
    }
    Node::onExit();
}

void Widget::cleanup() {
    for (Renderer& r : renderers_) {
        r.node->cleanup();
    }
    Node::cleanup();
}

void Widget::updateDisplayedOpacity(uint8_t parentOpacity) {
    // The base call comes first because it updates the displayed opacity that the renderers are
    // then given.
    Node::updateDisplayedOpacity(parentOpacity);
    if (isCascadeOpacityEnabled()) {
        for (Renderer& r : renderers_) {
            r.node->updateDisplayedOpacity(getDisplayedOpacity());
        }
    }
}

void Widget::updateDisplayedColor(const Color3B& parentColor) {
    Node::updateDisplayedColor(parentColor);
    if (isCascadeColorEnabled()) {
        for (Renderer& r : renderers_) {
            r.node->updateDisplayedColor(getDisplayedColor());
        }
    }
}

void Widget::setCascadeOpacityEnabled(bool enabled) {
    Node::setCascadeOpacityEnabled(enabled);
    // With cascading off the renderers get full opacity, which removes the widget's earlier fade
    // and leaves them their own opacity.
    uint8_t passOn = enabled ? getDisplayedOpacity() : 255;
    for (Renderer& r : renderers_) {
        r.node->updateDisplayedOpacity(passOn);
    }
}

void Widget::setCascadeColorEnabled(bool enabled) {
    Node::setCascadeColorEnabled(enabled);
    // White is the neutral tint, so switching the cascade off gives the renderers back their own
    // colors.
    Color3B passOn = enabled ? getDisplayedColor() : Color3B::white();
    for (Renderer& r : renderers_) {
        r.node->updateDisplayedColor(passOn);
    }
}

}  // namespace ui
}  // namespace engine
