#pragma once

#include <string>

#include "engine/base/ref.h"
#include "engine/base/types.h"

namespace engine {

enum class ResolutionPolicy {
    EXACT_FIT,
    NO_BORDER,
    SHOW_ALL,
    FIXED_HEIGHT,
    FIXED_WIDTH,
    // Scales so that the critical size (see setCriticalSize) fills the screen in its tighter
    // direction, with the design area centred; the parts of the design area beyond the critical
    // area may fall off screen.
    CRITICAL_AREA,
};

struct GLContextAttrs {
    int redBits = 8;
    int greenBits = 8;
    int blueBits = 8;
    int alphaBits = 8;
    int depthBits = 24;
    int stencilBits = 8;
};

// The headless GL view: a named window of a frame size in pixels, mapping the design resolution
// onto it, and turning screen touches (pixels, origin top-left) into world points.
class GLView : public Ref {
public:
    static GLView* create(const std::string& name);
    static GLView* createWithRect(const std::string& name, const Rect& rect);
    bool init(const std::string& name, const Size& frameSize);

    const std::string& getViewName() const { return name_; }
    void setFrameSize(float width, float height);
    const Size& getFrameSize() const { return frameSize_; }

    void setDesignResolutionSize(float width, float height, ResolutionPolicy policy);
    const Size& getDesignResolutionSize() const { return designSize_; }
    ResolutionPolicy getResolutionPolicy() const { return policy_; }
    void setCriticalSize(const Size& size) { criticalSize_ = size; updateDesignResolution(); }
    const Size& getCriticalSize() const { return criticalSize_; }

    float getScaleX() const { return scaleX_; }
    float getScaleY() const { return scaleY_; }
    // The design area in screen pixels (may extend beyond the screen).
    const Rect& getViewPortRect() const { return viewPortRect_; }
    Size getVisibleSize() const;
    Vec2 getVisibleOrigin() const;

    Vec2 screenToWorld(const Vec2& screenPoint) const;
    Vec2 worldToScreen(const Vec2& worldPoint) const;

    // Touches from the platform, in screen pixels.
    void handleTouchBegin(int id, float screenX, float screenY);
    void handleTouchMove(int id, float screenX, float screenY);
    void handleTouchEnd(int id, float screenX, float screenY);
    void handleTouchCancel(int id, float screenX, float screenY);

    static void setGLContextAttrs(const GLContextAttrs& attrs);
    static GLContextAttrs getGLContextAttrs();

    void end() { ended_ = true; }
    bool isEnded() const { return ended_; }

private:
    GLView() = default;
    void updateDesignResolution();

    std::string name_;
    Size frameSize_{1334.0f, 750.0f};
    Size designSize_;
    Size criticalSize_;
    ResolutionPolicy policy_ = ResolutionPolicy::SHOW_ALL;
    float scaleX_ = 1.0f;
    float scaleY_ = 1.0f;
    Rect viewPortRect_;
    bool ended_ = false;
};

}  // namespace engine
