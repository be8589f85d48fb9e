#pragma once

#include <string>

#include "engine/ui/image_view.h"

namespace engine {
namespace ui {

// A bar filled to a percent (0 to 100, clamped) from its left or right end, its picture sized as
// an ImageView's. Headless, the filled part is given by getShownRect().
class LoadingBar : public NineSliceWidget {
public:
    enum class Direction { LEFT, RIGHT };

    static LoadingBar* create();
    static LoadingBar* create(const std::string& textureName, float percentage = 0.0f);
    static LoadingBar* create(const std::string& textureName, TextureResType type, float percentage = 0.0f);

    void setPercent(float percent);
    float getPercent() const { return percent_; }
    void setDirection(Direction direction) { direction_ = direction; }
    Direction getDirection() const { return direction_; }

    // The filled part in the bar's own space.
    Rect getShownRect() const;

    Scale9Sprite* getBarRenderer() const { return renderer(); }
    std::string getDescription() const override { return "LoadingBar"; }

protected:
    Widget* createCloneInstance() override;
    void copySpecialProperties(Widget* model) override;

private:
    float percent_ = 100.0f;
    Direction direction_ = Direction::LEFT;
};

}  // namespace ui
}  // namespace engine
