/*
 * Turns a percent and a direction into the rectangle of the bar that counts as filled. The create
 * overloads with a texture end in one that loads the picture and sets the percent, 0 by default,
 * while plain create() leaves a full bar.
 */
#include "engine/ui/loading_bar.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace ui {

LoadingBar* LoadingBar::create() { return createWith<LoadingBar>(); }

LoadingBar* LoadingBar::create(const std::string& textureName, float percentage) {
    return create(textureName, TextureResType::LOCAL, percentage);
}

LoadingBar* LoadingBar::create(const std::string& textureName, TextureResType type, float percentage) {
    LoadingBar* bar = create();
    bar->loadTexture(textureName, type);
    bar->setPercent(percentage);
    return bar;
}

void LoadingBar::setPercent(float percent) {
    // NaN counts as empty.
    percent_ = std::isnan(percent) ? 0.0f : std::min(100.0f, std::max(0.0f, percent));
}

Rect LoadingBar::getShownRect() const {
    const Size& size = getContentSize();
    float width = size.width * percent_ / 100.0f;
    // A right-hand fill is pushed over by the empty part: 200 wide at 25 percent gives width 50
    // and left 150.
    float left = direction_ == Direction::LEFT ? 0.0f : size.width - width;
    return Rect(left, 0.0f, width, size.height);
}

Widget* LoadingBar::createCloneInstance() { return LoadingBar::create(); }

void LoadingBar::copySpecialProperties(Widget* model) {
    auto* bar = dynamic_cast<LoadingBar*>(model);
    if (!bar) {
        return;
    }
    copyPicture(*bar);
    setDirection(bar->direction_);
    setPercent(bar->percent_);
}

}  // namespace ui
}  // namespace engine
