/*
 * Fits a design-sized area into a pixel frame and passes touches on in design coordinates. Changes
 * to the frame, design or critical size all end in updateDesignResolution(), which derives the
 * scales and the centred viewport. The visible-area getters and both point conversions work from
 * those results, so init() must succeed first. Touch handlers convert with the mapping current at
 * that moment and forward to the Director's dispatcher.
 */
#include "engine/scene/glview.h"

#include <algorithm>

#include "engine/events/event.h"
#include "engine/events/event_dispatcher.h"
#include "engine/scene/director.h"

namespace engine {

namespace {
GLContextAttrs g_contextAttrs;
}

GLView* GLView::create(const std::string& name) { return createWithRect(name, Rect(0, 0, 1334, 750)); }

// Only rect.size is used; the origin is ignored. A size that init() rejects gives null, and
// autorelease() comes after that check so the failed view can be deleted directly.
GLView* GLView::createWithRect(const std::string& name, const Rect& rect) {
    auto* view = new GLView();
    if (view->init(name, rect.size)) {
        view->autorelease();
        return view;
    }
    delete view;
    return nullptr;
}

bool GLView::init(const std::string& name, const Size& frameSize) {
    if (frameSize.width <= 0 || frameSize.height <= 0) {
        return false;
    }
    name_ = name;
    frameSize_ = frameSize;
    designSize_ = frameSize;
    updateDesignResolution();
    return true;
}

void GLView::setFrameSize(float width, float height) {
    frameSize_ = Size(width, height);
    updateDesignResolution();
}

void GLView::setDesignResolutionSize(float width, float height, ResolutionPolicy policy) {
    // A rejected size also drops the policy passed with it, so the old mapping stays whole.
    if (width <= 0 || height <= 0) {
        return;
    }
    designSize_ = Size(width, height);
    policy_ = policy;
    updateDesignResolution();
}

void GLView::updateDesignResolution() {
    if (designSize_.width <= 0 || designSize_.height <= 0) {
        return;
    }
    float sx = frameSize_.width / designSize_.width;
    float sy = frameSize_.height / designSize_.height;
    switch (policy_) {
        case ResolutionPolicy::EXACT_FIT:
            scaleX_ = sx;
            scaleY_ = sy;
            break;
        case ResolutionPolicy::NO_BORDER:
            // Frame 1000x500 with design 500x500 gives sx = 2, sy = 1. Taking 2 makes the view
            // 1000x1000 at y = (500 - 1000) / 2 = -250, cutting top and bottom.
            scaleX_ = scaleY_ = std::max(sx, sy);
            break;
        case ResolutionPolicy::SHOW_ALL:
            scaleX_ = scaleY_ = std::min(sx, sy);
            // The same sizes take 1 here: a 500x500 view at x = 250, with a bar on each side.
            break;
        case ResolutionPolicy::FIXED_HEIGHT:
            scaleX_ = scaleY_ = sy;
            // Rewrites the design width so the view fills the frame. The height stays as
            // requested, so repeated frame changes do not drift.
            designSize_.width = frameSize_.width / sy;
            break;
        case ResolutionPolicy::FIXED_WIDTH:
            scaleX_ = scaleY_ = sx;
            designSize_.height = frameSize_.height / sx;
            break;
        case ResolutionPolicy::CRITICAL_AREA: {
            Size critical = (criticalSize_.width > 0 && criticalSize_.height > 0) ? criticalSize_ : designSize_;
            scaleX_ = scaleY_ =
                std::min(frameSize_.width / critical.width, frameSize_.height / critical.height);
            break;
        }
    }
    float viewW = designSize_.width * scaleX_;
    float viewH = designSize_.height * scaleY_;
    viewPortRect_ = Rect((frameSize_.width - viewW) / 2.0f, (frameSize_.height - viewH) / 2.0f, viewW, viewH);
}

Size GLView::getVisibleSize() const {
    if (policy_ == ResolutionPolicy::NO_BORDER || policy_ == ResolutionPolicy::CRITICAL_AREA) {
        // With NO_BORDER at scale 2 on a 1000x500 frame, a 500x500 design shows 500x250, and
        // getVisibleOrigin() gives (0, 125).
        return Size(std::min(designSize_.width, frameSize_.width / scaleX_),
                    std::min(designSize_.height, frameSize_.height / scaleY_));
    }
    return designSize_;
}

Vec2 GLView::getVisibleOrigin() const {
    Size visible = getVisibleSize();
    return Vec2((designSize_.width - visible.width) / 2.0f, (designSize_.height - visible.height) / 2.0f);
}

Vec2 GLView::screenToWorld(const Vec2& p) const {
    // Screen y runs down and world y runs up, so y is measured from the viewport's bottom edge.
    // Points in a side bar give coordinates outside the design area.
    return Vec2((p.x - viewPortRect_.origin.x) / scaleX_,
                (viewPortRect_.origin.y + viewPortRect_.size.height - p.y) / scaleY_);
}

Vec2 GLView::worldToScreen(const Vec2& w) const {
    return Vec2(w.x * scaleX_ + viewPortRect_.origin.x,
                viewPortRect_.origin.y + viewPortRect_.size.height - w.y * scaleY_);
}

namespace {
void dispatch(EventTouch::EventCode code, int id, const Vec2& world) {
    // Without a dispatcher the touch is dropped.
    if (EventDispatcher* dispatcher = Director::getInstance()->getEventDispatcher()) {
        dispatcher->dispatchTouch(code, id, world);
    }
}
}  // namespace

void GLView::handleTouchBegin(int id, float x, float y) {
    dispatch(EventTouch::EventCode::BEGAN, id, screenToWorld(Vec2(x, y)));
}

void GLView::handleTouchMove(int id, float x, float y) {
    dispatch(EventTouch::EventCode::MOVED, id, screenToWorld(Vec2(x, y)));
}

void GLView::handleTouchEnd(int id, float x, float y) {
    dispatch(EventTouch::EventCode::ENDED, id, screenToWorld(Vec2(x, y)));
}

void GLView::handleTouchCancel(int id, float x, float y) {
    dispatch(EventTouch::EventCode::CANCELLED, id, screenToWorld(Vec2(x, y)));
}

void GLView::setGLContextAttrs(const GLContextAttrs& attrs) { g_contextAttrs = attrs; }

GLContextAttrs GLView::getGLContextAttrs() { return g_contextAttrs; }

}  // namespace engine
