#include "engine/ui/image_view.h"

#include "engine/renderer/sprite_frame_cache.h"
#include "engine/renderer/texture_cache.h"

namespace engine {
namespace ui {

// ---- Scale9Sprite ----

Scale9Sprite* Scale9Sprite::create() { return createWith<Scale9Sprite>(); }

Scale9Sprite* Scale9Sprite::create(const std::string& file) { return create(Rect(), file); }

Scale9Sprite* Scale9Sprite::create(const Rect& capInsets, const std::string& file) {
    auto* sprite = new Scale9Sprite();
    sprite->init();
    if (!sprite->loadImage(file, TextureResType::LOCAL)) {
        delete sprite;
        return nullptr;
    }
    sprite->setScale9Enabled(true);
    sprite->setCapInsets(capInsets);
    sprite->autorelease();
    return sprite;
}

Scale9Sprite* Scale9Sprite::createWithSpriteFrameName(const std::string& frameName) {
    return createWithSpriteFrameName(frameName, Rect());
}

Scale9Sprite* Scale9Sprite::createWithSpriteFrameName(const std::string& frameName, const Rect& capInsets) {
    auto* sprite = new Scale9Sprite();
    sprite->init();
    if (!sprite->loadImage(frameName, TextureResType::PLIST)) {
        delete sprite;
        return nullptr;
    }
    sprite->setScale9Enabled(true);
    sprite->setCapInsets(capInsets);
    sprite->autorelease();
    return sprite;
}

Scale9Sprite* Scale9Sprite::createWithSpriteFrame(SpriteFrame* frame) {
    if (!frame) {
        return nullptr;
    }
    Scale9Sprite* sprite = create();
    sprite->setSpriteFrame(frame);
    sprite->setScale9Enabled(true);
    return sprite;
}

bool Scale9Sprite::init() {
    Sprite::init();
    return true;
}

bool Scale9Sprite::loadImage(const std::string& name, TextureResType type) {
    if (name.empty()) {
        clearImage();
        return false;
    }
    if (type == TextureResType::PLIST) {
        // The frame cache logs a missing frame.
        SpriteFrame* frame = SpriteFrameCache::getInstance()->getSpriteFrameByName(name);
        if (!frame) {
            clearImage();
            imageName_ = name;
            imageType_ = type;
            return false;
        }
        setSpriteFrame(frame);
    } else {
        // The texture cache logs a missing file; the second lookup below is a cache hit.
        if (!TextureCache::getInstance()->addImage(name)) {
            clearImage();
            imageName_ = name;
            imageType_ = type;
            return false;
        }
        changingPicture_ = true;
        Sprite::setTexture(name);
        changingPicture_ = false;
        imageLoaded_ = true;
        afterPictureChange();
    }
    imageName_ = name;
    imageType_ = type;
    return true;
}

void Scale9Sprite::clearImage() {
    imageName_.clear();
    imageType_ = TextureResType::LOCAL;
    imageLoaded_ = false;
    changingPicture_ = true;
    Sprite::setTexture(static_cast<Texture2D*>(nullptr));
    setTextureRect(Rect());
    changingPicture_ = false;
    afterPictureChange();
}

void Scale9Sprite::setSpriteFrame(SpriteFrame* frame) {
    if (!frame) {
        return;
    }
    changingPicture_ = true;
    Sprite::setSpriteFrame(frame);
    changingPicture_ = false;
    // Set directly, the frame's name is not known; loadImage puts it back.
    imageName_.clear();
    imageType_ = TextureResType::PLIST;
    imageLoaded_ = true;
    afterPictureChange();
}

void Scale9Sprite::setContentSize(const Size& size) {
    if (!changingPicture_) {
        hasPreferredSize_ = true;
        preferredSize_ = size;
    }
    Sprite::setContentSize(size);
}

void Scale9Sprite::resetPreferredSize() {
    hasPreferredSize_ = false;
    Sprite::setContentSize(originalSize_);
}

void Scale9Sprite::afterPictureChange() {
    originalSize_ = getContentSize();
    if (hasPreferredSize_) {
        Sprite::setContentSize(preferredSize_);
    }
}

// ---- ImageView ----

ImageView* ImageView::create() { return createWith<ImageView>(); }

ImageView* ImageView::create(const std::string& imageFileName, TextureResType type) {
    ImageView* view = create();
    view->loadTexture(imageFileName, type);
    return view;
}

bool ImageView::init() {
    Widget::init();
    ignoreContentAdaptWithSize(true);
    return true;
}

void ImageView::initRenderer() { renderer_ = addRenderer<Scale9Sprite>(-1); }

void ImageView::loadTexture(const std::string& name, TextureResType type) {
    renderer_->loadImage(name, type);
    updateContentSizeWithTextureSize(renderer_->getOriginalSize());
}

void ImageView::setScale9Enabled(bool enabled) {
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

void ImageView::setCapInsets(const Rect& capInsets) {
    capInsets_ = capInsets;
    renderer_->setCapInsets(capInsets);
}

void ImageView::onSizeChanged() {
    const Size& size = getContentSize();
    renderer_->setPosition(Vec2(size.width / 2.0f, size.height / 2.0f));
    if (isIgnoreContentAdaptWithSize()) {
        renderer_->resetPreferredSize();
    } else {
        renderer_->setPreferredSize(size);
    }
    Widget::onSizeChanged();
}

Widget* ImageView::createCloneInstance() { return ImageView::create(); }

void ImageView::copySpecialProperties(Widget* model) {
    auto* image = dynamic_cast<ImageView*>(model);
    if (!image) {
        return;
    }
    setScale9Enabled(image->scale9Enabled_);
    ignoreBeforeScale9_ = image->ignoreBeforeScale9_;
    setCapInsets(image->capInsets_);
    if (!image->getTextureFile().empty()) {
        loadTexture(image->getTextureFile(), image->getTextureResType());
    }
    renderer_->setState(image->renderer_->getState());
}

}  // namespace ui
}  // namespace engine
