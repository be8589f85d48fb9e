/*
 * Draws pictures that either keep their natural size or stretch to a size asked for. Scale9Sprite
 * turns a file or sprite frame name into a picture and keeps the natural size apart from the
 * asked-for one, so a new picture cannot disturb the latter. NineSliceWidget owns one such sprite
 * as its renderer: loading passes the natural size up to the widget, and onSizeChanged passes the
 * widget's size back down. ImageView adds creation and cloning on top.
 */
#include "engine/ui/image_view.h"

#include "engine/renderer/sprite_frame_cache.h"
#include "engine/renderer/texture_cache.h"

namespace engine {
namespace ui {

// ---- Scale9Sprite ----

Scale9Sprite* Scale9Sprite::create() { return createWith<Scale9Sprite>(); }

Scale9Sprite* Scale9Sprite::create(const std::string& file) { return create(Rect(), file); }

Scale9Sprite* Scale9Sprite::create(const Rect& capInsets, const std::string& file) {
    return createStretched(file, TextureResType::LOCAL, capInsets);
}

Scale9Sprite* Scale9Sprite::createWithSpriteFrameName(const std::string& frameName) {
    return createWithSpriteFrameName(frameName, Rect());
}

Scale9Sprite* Scale9Sprite::createWithSpriteFrameName(const std::string& frameName, const Rect& capInsets) {
    return createStretched(frameName, TextureResType::PLIST, capInsets);
}

Scale9Sprite* Scale9Sprite::createStretched(const std::string& name, TextureResType type,
                                            const Rect& capInsets) {
    // Built by hand so that a failed load can delete the sprite at once; it joins the autorelease
    // pool only after the picture is in place.
    auto* sprite = new Scale9Sprite();
    sprite->init();
    if (!sprite->loadImage(name, type)) {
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
            // clearImage also wipes the name and type, so both are stored after it.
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
        // While this flag is up, size changes caused by the texture swap reach Sprite but are not
        // recorded as a size the caller asked for.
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

// Drops the picture and its name but not an asked-for size, which afterPictureChange puts back on
// the empty sprite.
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

// Calls Sprite's version directly, because the override above would record the natural size as a
// new asked-for size.
void Scale9Sprite::resetPreferredSize() {
    hasPreferredSize_ = false;
    Sprite::setContentSize(originalSize_);
}

void Scale9Sprite::afterPictureChange() {
    // Must read the size before the next step overwrites it. With 200x50 asked for and a 64x64
    // picture loaded, originalSize_ becomes 64x64 and the sprite returns to 200x50.
    originalSize_ = getContentSize();
    if (hasPreferredSize_) {
        Sprite::setContentSize(preferredSize_);
    }
}

// ---- NineSliceWidget ----

bool NineSliceWidget::init() {
    Widget::init();
    ignoreContentAdaptWithSize(true);
    return true;
}

void NineSliceWidget::initRenderer() { renderer_ = addRenderer<Scale9Sprite>(-1); }

void NineSliceWidget::loadTexture(const std::string& name, TextureResType type) {
    renderer_->loadImage(name, type);
    renderer_->setScale9Enabled(scale9Enabled_);
    updateContentSizeWithTextureSize(renderer_->getOriginalSize());
}

void NineSliceWidget::setScale9Enabled(bool enabled) {
    // A repeated enable must stop here, or it would save the already changed ignore setting over
    // the caller's own.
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
    // Runs by hand so that the renderer switches between stretched and natural size even if the
    // widget's size stays the same.
    onSizeChanged();
}

void NineSliceWidget::setCapInsets(const Rect& capInsets) {
    capInsets_ = capInsets;
    renderer_->setCapInsets(capInsets);
}

void NineSliceWidget::onSizeChanged() {
    const Size& size = getContentSize();
    renderer_->setPosition(Vec2(size.width / 2.0f, size.height / 2.0f));
    if (isIgnoreContentAdaptWithSize()) {
        renderer_->resetPreferredSize();
    } else {
        renderer_->setPreferredSize(size);
    }
    Widget::onSizeChanged();
}

void NineSliceWidget::copyPicture(const NineSliceWidget& model) {
    setScale9Enabled(model.scale9Enabled_);
    // Follows setScale9Enabled, which may have just saved the clone's own setting in this field.
    ignoreBeforeScale9_ = model.ignoreBeforeScale9_;
    setCapInsets(model.capInsets_);
    if (!model.getTextureFile().empty()) {
        loadTexture(model.getTextureFile(), model.getTextureResType());
    }
}

// ---- ImageView ----

ImageView* ImageView::create() { return createWith<ImageView>(); }

ImageView* ImageView::create(const std::string& imageFileName, TextureResType type) {
    ImageView* view = create();
    view->loadTexture(imageFileName, type);
    return view;
}

Widget* ImageView::createCloneInstance() { return ImageView::create(); }

void ImageView::copySpecialProperties(Widget* model) {
    auto* image = dynamic_cast<ImageView*>(model);
    if (!image) {
        return;
    }
    copyPicture(*image);
    // The grey state lives on the renderer and copyPicture leaves it out.
    renderer()->setState(image->renderer()->getState());
}

}  // namespace ui
}  // namespace engine
