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

bool LoadingBar::init() {
    Widget::init();
    ignoreContentAdaptWithSize(true);
    return true;
}

void LoadingBar::initRenderer() { renderer_ = addRenderer<Scale9Sprite>(-1); }

void LoadingBar::loadTexture(const std::string& name, TextureResType type) {
    renderer_->loadImage(name, type);
    renderer_->setScale9Enabled(scale9Enabled_);
    updateContentSizeWithTextureSize(renderer_->getOriginalSize());
}

void LoadingBar::setPercent(float percent) {
    // NaN counts as empty.
    percent_ = std::isnan(percent) ? 0.0f : std::min(100.0f, std::max(0.0f, percent));
}

void LoadingBar::setScale9Enabled(bool enabled) {
    if (enabled == scale9Enabled_) {
        return;
    }
    scale9Enabled_ = enabled;
    renderer_->setScale9Enabled(enabled);
    if (enabled) {
        ignoreBeforeScale9_ = isIgnoreContentAdaptWithSize();
        ignoreContentAdaptWithSize(false);
    } else {
        ignoreContentAdaptWithSize(ignoreBeforeScale9_);
    }
    onSizeChanged();
}

void LoadingBar::setCapInsets(const Rect& capInsets) {
    capInsets_ = capInsets;
    renderer_->setCapInsets(capInsets);
}

Rect LoadingBar::getShownRect() const {
    const Size& size = getContentSize();
    float width = size.width * percent_ / 100.0f;
    float left = direction_ == Direction::LEFT ? 0.0f : size.width - width;
    return Rect(left, 0.0f, width, size.height);
}

void LoadingBar::onSizeChanged() {
    const Size& size = getContentSize();
    renderer_->setPosition(Vec2(size.width / 2.0f, size.height / 2.0f));
    if (isIgnoreContentAdaptWithSize()) {
        renderer_->resetPreferredSize();
    } else {
        renderer_->setPreferredSize(size);
    }
    Widget::onSizeChanged();
}

Widget* LoadingBar::createCloneInstance() { return LoadingBar::create(); }

void LoadingBar::copySpecialProperties(Widget* model) {
    auto* bar = dynamic_cast<LoadingBar*>(model);
    if (!bar) {
        return;
    }
    setScale9Enabled(bar->scale9Enabled_);
    ignoreBeforeScale9_ = bar->ignoreBeforeScale9_;
    setCapInsets(bar->capInsets_);
    if (!bar->getTextureFile().empty()) {
        loadTexture(bar->getTextureFile(), bar->getTextureResType());
    }
    setDirection(bar->direction_);
    setPercent(bar->percent_);
}

}  // namespace ui
}  // namespace engine
