#pragma once

#include <string>

#include "engine/base/ref.h"
#include "engine/base/types.h"

namespace engine {

class Texture2D;

// A rectangle of a texture, as an atlas describes it. `rect` is the frame's rectangle in the
// texture at its upright size: a rotated frame is stored turned 90 degrees clockwise, so it covers
// rect.size.height x rect.size.width texels from rect.origin. `offset` is the centre of the
// trimmed rectangle relative to the centre of the untrimmed picture of `originalSize`.
//
// A frame made from a texture file name loads the texture through the texture cache the first
// time it is asked for it; frames of an atlas are made that way, so reading an atlas decodes no
// image until a sprite shows one of its frames.
class SpriteFrame : public Ref {
public:
    static SpriteFrame* create(const std::string& textureFilename, const Rect& rect);
    static SpriteFrame* create(const std::string& textureFilename, const Rect& rect, bool rotated,
                               const Vec2& offset, const Size& originalSize);
    static SpriteFrame* createWithTexture(Texture2D* texture, const Rect& rect);
    static SpriteFrame* createWithTexture(Texture2D* texture, const Rect& rect, bool rotated,
                                          const Vec2& offset, const Size& originalSize);

    SpriteFrame();
    ~SpriteFrame() override;
    bool initWithTextureFilename(const std::string& filename, const Rect& rect, bool rotated,
                                 const Vec2& offset, const Size& originalSize);
    bool initWithTexture(Texture2D* texture, const Rect& rect, bool rotated, const Vec2& offset,
                         const Size& originalSize);

    // Loads the texture from the file name on first use; null when it cannot be loaded (tried once).
    Texture2D* getTexture();
    void setTexture(Texture2D* texture);
    // The file the texture comes from; for a frame made from a texture, the texture's path.
    const std::string& getTextureFilename() const { return textureFilename_; }
    // Whether the texture is there without loading it.
    bool hasLoadedTexture() const { return texture_ != nullptr; }

    const Rect& getRect() const { return rect_; }
    void setRect(const Rect& rect) { rect_ = rect; }
    const Rect& getRectInPixels() const { return rect_; }
    bool isRotated() const { return rotated_; }
    void setRotated(bool rotated) { rotated_ = rotated; }
    const Vec2& getOffset() const { return offset_; }
    void setOffset(const Vec2& offset) { offset_ = offset; }
    const Vec2& getOffsetInPixels() const { return offset_; }
    const Size& getOriginalSize() const { return originalSize_; }
    void setOriginalSize(const Size& size) { originalSize_ = size; }
    const Size& getOriginalSizeInPixels() const { return originalSize_; }

    // Autoreleased copy sharing the texture.
    SpriteFrame* clone() const;

private:
    Texture2D* texture_ = nullptr;
    std::string textureFilename_;
    bool textureLoadFailed_ = false;
    Rect rect_;
    bool rotated_ = false;
    Vec2 offset_;
    Size originalSize_;
};

// The text forms atlas files use: "{x,y}", "{w,h}" and "{{x,y},{w,h}}". Malformed text gives zeros.
Vec2 PointFromString(const std::string& text);
Size SizeFromString(const std::string& text);
Rect RectFromString(const std::string& text);

}  // namespace engine
