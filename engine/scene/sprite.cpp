/*
 * Builds sprites from files, textures or sprite frames, and keeps texture, rectangle, rotation,
 * flips and offset in step. The picture-taking factories run an init method that ends in
 * setTexture or setSpriteFrame and then setTextureRect, which sets the content size and recomputes
 * the offset position. The sprite owns one reference to its texture and one to its frame, swapped
 * in the setters and dropped in the destructor. The stored frame can go stale when the texture or
 * rectangle is changed later, so getSpriteFrame compares it with what is shown before returning
 * it.
 */
#include "engine/scene/sprite.h"

#include "engine/renderer/sprite_frame.h"
#include "engine/renderer/sprite_frame_cache.h"
#include "engine/renderer/texture.h"
#include "engine/renderer/texture_cache.h"

namespace engine {

namespace {

// A sprite whose init fails is deleted directly, because it has not been autoreleased yet. A
// successful one comes back autoreleased, so a caller that keeps it must retain it.
template <class Init>
Sprite* build(Init&& init) {
    auto* sprite = new Sprite();
    if (!init(sprite)) {
        delete sprite;
        return nullptr;
    }
    sprite->autorelease();
    return sprite;
}

// A null texture gives an empty rectangle, which lets setTexture(filename) clear the picture after
// a failed load.
Rect wholeTexture(const Texture2D* texture) {
    return texture ? Rect(Vec2(), texture->getContentSize()) : Rect();
}

}  // namespace

Sprite* Sprite::create() { return createWith<Sprite>(); }

Sprite* Sprite::create(const std::string& filename) {
    return build([&](Sprite* s) { return s->initWithFile(filename); });
}

Sprite* Sprite::create(const std::string& filename, const Rect& rect) {
    return build([&](Sprite* s) { return s->initWithFile(filename, rect); });
}

Sprite* Sprite::createWithTexture(Texture2D* texture) {
    return build([&](Sprite* s) { return s->initWithTexture(texture); });
}

Sprite* Sprite::createWithTexture(Texture2D* texture, const Rect& rect, bool rotated) {
    return build([&](Sprite* s) { return s->initWithTexture(texture, rect, rotated); });
}

Sprite* Sprite::createWithSpriteFrame(SpriteFrame* frame) {
    return build([&](Sprite* s) { return s->initWithSpriteFrame(frame); });
}

Sprite* Sprite::createWithSpriteFrameName(const std::string& frameName) {
    return build([&](Sprite* s) { return s->initWithSpriteFrameName(frameName); });
}

Sprite::Sprite() = default;

Sprite::~Sprite() {
    if (spriteFrame_ != nullptr) {
        spriteFrame_->release();
    }
    if (texture_ != nullptr) {
        texture_->release();
    }
}

bool Sprite::init() {
    setAnchorPoint(Vec2(0.5f, 0.5f));
    return true;
}

bool Sprite::initWithFile(const std::string& filename) {
    // An empty name never reaches the cache and counts as a failed load.
    Texture2D* texture = filename.empty() ? nullptr : TextureCache::getInstance()->addImage(filename);
    if (texture == nullptr) {
        return false;
    }
    resourceName_ = filename;
    return initWithTexture(texture, wholeTexture(texture), false);
}

bool Sprite::initWithFile(const std::string& filename, const Rect& rect) {
    Texture2D* texture = filename.empty() ? nullptr : TextureCache::getInstance()->addImage(filename);
    if (texture == nullptr) {
        return false;
    }
    resourceName_ = filename;
    return initWithTexture(texture, rect, false);
}

bool Sprite::initWithTexture(Texture2D* texture) {
    if (texture == nullptr) {
        return false;
    }
    return initWithTexture(texture, wholeTexture(texture), false);
}

bool Sprite::initWithTexture(Texture2D* texture, const Rect& rect, bool rotated) {
    // The qualified call runs this class's init() even when a subclass overrides it, so an
    // override is not entered from here.
    if (texture == nullptr || !Sprite::init()) {
        return false;
    }
    setTexture(texture);
    setTextureRect(rect, rotated, rect.size);
    return true;
}

bool Sprite::initWithSpriteFrame(SpriteFrame* frame) {
    if (frame == nullptr || !Sprite::init()) {
        return false;
    }
    setSpriteFrame(frame);
    return true;
}

bool Sprite::initWithSpriteFrameName(const std::string& frameName) {
    return initWithSpriteFrame(SpriteFrameCache::getInstance()->getSpriteFrameByName(frameName));
}

// ---- texture ----

void Sprite::setTexture(Texture2D* texture) {
    // With the same texture, textureFile_ also stays as it was.
    if (texture == texture_) {
        return;
    }
    if (texture != nullptr) {
        texture->retain();
    }
    if (texture_ != nullptr) {
        texture_->release();
    }
    texture_ = texture;
    textureFile_ = texture ? texture->getPath() : std::string();
}

// A failed load still records the name, but leaves a null texture, an empty rectangle and a zero
// content size. The old frame's offset is cleared before setTextureRect, which computes the
// position from it.
void Sprite::setTexture(const std::string& filename) {
    Texture2D* texture = filename.empty() ? nullptr : TextureCache::getInstance()->addImage(filename);
    resourceName_ = filename;
    setTexture(texture);
    unflippedOffset_ = Vec2();
    setTextureRect(wholeTexture(texture));
}

void Sprite::setTextureRect(const Rect& rect) { setTextureRect(rect, false, rect.size); }

void Sprite::setTextureRect(const Rect& rect, bool rotated, const Size& untrimmedSize) {
    rect_ = rect;
    rectRotated_ = rotated;
    setContentSize(untrimmedSize);
    // Must come last: it reads both the rectangle and the content size set above.
    updateOffsetPosition();
}

// Adds the frame's offset from the centre to half the trimmed margin. With content 100 wide, a
// rectangle 60 wide and an offset of 10, x is 10 + 20 = 30; flipped in x it is -10 + 20 = 10.
void Sprite::updateOffsetPosition() {
    const Size& size = getContentSize();
    Vec2 relative = unflippedOffset_;
    if (flippedX_) {
        relative.x = -relative.x;
    }
    if (flippedY_) {
        relative.y = -relative.y;
    }
    offsetPosition_ = Vec2(relative.x + (size.width - rect_.size.width) / 2.0f,
                           relative.y + (size.height - rect_.size.height) / 2.0f);
}

// ---- sprite frames ----

void Sprite::setSpriteFrame(SpriteFrame* frame) {
    if (frame == nullptr) {
        return;
    }
    // Retained before the old frame is released, since both may be the same object and the release
    // could otherwise drop its last reference.
    frame->retain();
    if (spriteFrame_ != nullptr) {
        spriteFrame_->release();
    }
    spriteFrame_ = frame;
    unflippedOffset_ = frame->getOffset();
    setTexture(frame->getTexture());
    // Overrides what setTexture stored, which is empty for a null texture, so isFrameDisplayed can
    // still match by file. It has to follow that call.
    textureFile_ = frame->getTextureFilename();
    setTextureRect(frame->getRect(), frame->isRotated(), frame->getOriginalSize());
}

void Sprite::setSpriteFrame(const std::string& frameName) {
    setSpriteFrame(SpriteFrameCache::getInstance()->getSpriteFrameByName(frameName));
}

// Textures are compared by pointer when both sides have one loaded, otherwise by file name, where
// an empty name matches nothing.
bool Sprite::isFrameDisplayed(SpriteFrame* frame) const {
    if (frame == nullptr) {
        return false;
    }
    // A frame whose texture is not loaded is compared by file: asking must not decode it.
    bool sameTexture = frame->hasLoadedTexture() && texture_ != nullptr
                           ? frame->getTexture() == texture_
                           : !textureFile_.empty() && frame->getTextureFilename() == textureFile_;
    return sameTexture && frame->getRect() == rect_ && frame->getOffset() == unflippedOffset_;
}

SpriteFrame* Sprite::getSpriteFrame() const {
    if (spriteFrame_ != nullptr && isFrameDisplayed(spriteFrame_)) {
        return spriteFrame_;
    }
    if (texture_ == nullptr) {
        return nullptr;
    }
    // Built from the current fields and not stored, so repeated calls can return different
    // objects.
    return SpriteFrame::createWithTexture(texture_, rect_, rectRotated_, unflippedOffset_, getContentSize());
}

// ---- flips ----

void Sprite::setFlippedX(bool flipped) {
    // Only the derived position changes; unflippedOffset_ keeps the frame's own value, so flipping
    // back restores the old position exactly.
    if (flippedX_ != flipped) {
        flippedX_ = flipped;
        updateOffsetPosition();
    }
}

void Sprite::setFlippedY(bool flipped) {
    if (flippedY_ != flipped) {
        flippedY_ = flipped;
        updateOffsetPosition();
    }
}

}  // namespace engine
