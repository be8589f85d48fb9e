#pragma once

#include <string>

#include "engine/ui/image_view.h"
#include "engine/ui/widget.h"

namespace engine {
namespace ui {

// A bar filled to a percent (0 to 100, clamped) from its left or right end. Its content size is
// the bar picture's unless ignoreContentAdaptWithSize(false). Headless, the filled part is given
// by getShownRect().
class LoadingBar : public Widget {
public:
    enum class Direction { LEFT, RIGHT };

    static LoadingBar* create();
    static LoadingBar* create(const std::string& textureName, float percentage = 0.0f);
    static LoadingBar* create(const std::string& textureName, TextureResType type, float percentage = 0.0f);
    bool init() override;

    void loadTexture(const std::string& name, TextureResType type = TextureResType::LOCAL);
    const std::string& getTextureFile() const { return renderer_->getImageName(); }
    TextureResType getTextureResType() const { return renderer_->getImageResType(); }

    void setPercent(float percent);
    float getPercent() const { return percent_; }
    void setDirection(Direction direction) { direction_ = direction; }
    Direction getDirection() const { return direction_; }

    void setScale9Enabled(bool enabled);
    bool isScale9Enabled() const { return scale9Enabled_; }
    void setCapInsets(const Rect& capInsets);
    const Rect& getCapInsets() const { return capInsets_; }

    // The filled part in the bar's own space.
    Rect getShownRect() const;

    Size getVirtualRendererSize() const override { return renderer_->getOriginalSize(); }
    Node* getVirtualRenderer() override { return renderer_; }
    Scale9Sprite* getBarRenderer() const { return renderer_; }
    std::string getDescription() const override { return "LoadingBar"; }

protected:
    void initRenderer() override;
    void onSizeChanged() override;
    Widget* createCloneInstance() override;
    void copySpecialProperties(Widget* model) override;

private:
    Scale9Sprite* renderer_ = nullptr;
    float percent_ = 100.0f;
    Direction direction_ = Direction::LEFT;
    bool scale9Enabled_ = false;
    bool ignoreBeforeScale9_ = true;
    Rect capInsets_;
};

}  // namespace ui
}  // namespace engine
