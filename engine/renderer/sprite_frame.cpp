/*
 * Builds sprite frames, either around a texture already in hand or around a file name whose
 * texture is fetched later. getTexture() asks the texture cache on first use and remembers a
 * failure, so a bad file is tried once. A frame owns one reference to its texture, taken in
 * setTexture() or getTexture() and given back in the destructor. The parsers at the end turn the
 * text fields of atlas files into geometry.
 */
#include "engine/renderer/sprite_frame.h"

#include <cstdlib>

#include "engine/renderer/texture.h"
#include "engine/renderer/texture_cache.h"

namespace engine {

SpriteFrame* SpriteFrame::create(const std::string& textureFilename, const Rect& rect) {
    return create(textureFilename, rect, false, Vec2(), rect.size);
}

SpriteFrame* SpriteFrame::create(const std::string& textureFilename, const Rect& rect, bool rotated,
                                 const Vec2& offset, const Size& originalSize) {
    auto* frame = new SpriteFrame();
    if (!frame->initWithTextureFilename(textureFilename, rect, rotated, offset, originalSize)) {
        // The frame is not in the autorelease pool yet, so it can be deleted directly.
        delete frame;
        return nullptr;
    }
    frame->autorelease();
    return frame;
}

SpriteFrame* SpriteFrame::createWithTexture(Texture2D* texture, const Rect& rect) {
    return createWithTexture(texture, rect, false, Vec2(), rect.size);
}

SpriteFrame* SpriteFrame::createWithTexture(Texture2D* texture, const Rect& rect, bool rotated,
                                            const Vec2& offset, const Size& originalSize) {
    auto* frame = new SpriteFrame();
    if (!frame->initWithTexture(texture, rect, rotated, offset, originalSize)) {
        delete frame;
        return nullptr;
    }
    frame->autorelease();
    return frame;
}

SpriteFrame::SpriteFrame() = default;

SpriteFrame::~SpriteFrame() {
    if (texture_ != nullptr) {
        texture_->release();
    }
}

bool SpriteFrame::initWithTextureFilename(const std::string& filename, const Rect& rect, bool rotated,
                                          const Vec2& offset, const Size& originalSize) {
    if (filename.empty()) {
        return false;
    }
    // Drops the texture of an earlier init, which getTexture() would otherwise go on returning.
    // When there is none, setTexture() returns early without touching the failure flag, so the
    // flag is reset separately below.
    setTexture(nullptr);
    textureFilename_ = filename;
    textureLoadFailed_ = false;
    rect_ = rect;
    rotated_ = rotated;
    offset_ = offset;
    originalSize_ = originalSize;
    return true;
}

bool SpriteFrame::initWithTexture(Texture2D* texture, const Rect& rect, bool rotated, const Vec2& offset,
                                  const Size& originalSize) {
    if (texture == nullptr) {
        return false;
    }
    setTexture(texture);
    rect_ = rect;
    rotated_ = rotated;
    offset_ = offset;
    originalSize_ = originalSize;
    return true;
}

Texture2D* SpriteFrame::getTexture() {
    if (texture_ == nullptr && !textureLoadFailed_ && !textureFilename_.empty()) {
        Texture2D* texture = TextureCache::getInstance()->addImage(textureFilename_);
        if (texture != nullptr) {
            texture->retain();
            // Assigned directly instead of through setTexture(), which would replace the requested
            // file name with the texture's own path.
            texture_ = texture;
        } else {
            textureLoadFailed_ = true;  // logged once by the cache; frames are asked every animation step
        }
    }
    return texture_;
}

void SpriteFrame::setTexture(Texture2D* texture) {
    if (texture == texture_) {
        return;
    }
    // The new texture is retained before the old one is released. Null leaves the file name alone,
    // so the next getTexture() loads from it again.
    if (texture != nullptr) {
        texture->retain();
        textureFilename_ = texture->getPath();
    }
    if (texture_ != nullptr) {
        texture_->release();
    }
    texture_ = texture;
    textureLoadFailed_ = false;
}

SpriteFrame* SpriteFrame::clone() const {
    auto* copy = new SpriteFrame();
    copy->textureFilename_ = textureFilename_;
    copy->textureLoadFailed_ = textureLoadFailed_;
    // Comes after the name and flag are copied: with a null texture this call returns at once and
    // both copies stand, while a real texture sets the name to its path and clears the flag.
    copy->setTexture(texture_);
    copy->rect_ = rect_;
    copy->rotated_ = rotated_;
    copy->offset_ = offset_;
    copy->originalSize_ = originalSize_;
    copy->autorelease();
    return copy;
}

namespace {

// Reads up to `count` numbers separated by commas and braces; false when fewer are found.
bool readNumbers(const std::string& text, float* out, int count) {
    const char* p = text.c_str();
    int found = 0;
    // Separators are skipped wherever they stand, so nesting is not checked: "{{2,4},{30,40}}"
    // yields 2, 4, 30, 40. Reading stops at `count`, so text after the last wanted number is
    // ignored.
    while (*p != '\0' && found < count) {
        if (*p == '{' || *p == '}' || *p == ',' || *p == ' ' || *p == '\t') {
            ++p;
            continue;
        }
        char* end = nullptr;
        float value = std::strtof(p, &end);
        // strtof consumed nothing, as with the "a" in "{a,2}"; going on would loop forever at the
        // same character.
        if (end == p) {
            return false;
        }
        out[found++] = value;
        p = end;
    }
    return found == count;
}

}  // namespace

Vec2 PointFromString(const std::string& text) {
    float v[2];
    return readNumbers(text, v, 2) ? Vec2(v[0], v[1]) : Vec2();
}

Size SizeFromString(const std::string& text) {
    float v[2];
    return readNumbers(text, v, 2) ? Size(v[0], v[1]) : Size();
}

Rect RectFromString(const std::string& text) {
    float v[4];
    return readNumbers(text, v, 4) ? Rect(v[0], v[1], v[2], v[3]) : Rect();
}

}  // namespace engine
