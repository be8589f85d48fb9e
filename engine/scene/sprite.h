#pragma once

#include <string>

#include "engine/scene/node.h"

namespace engine {

class GLProgramState;
class SpriteFrame;
class Texture2D;

// A textured quad: a texture and the rectangle of it that is shown. The content size is the
// untrimmed size of the picture (the frame's original size, or the rectangle's size), and the
// rectangle sits in it at the offset position. Headless: nothing is drawn, but texture, rectangle,
// rotation, flips and frame are kept exactly as a renderer would read them.
class Sprite : public Node {
public:
    static Sprite* create();
    // Null (logged by the texture cache) when the file is missing or does not decode.
    static Sprite* create(const std::string& filename);
    static Sprite* create(const std::string& filename, const Rect& rect);
    static Sprite* createWithTexture(Texture2D* texture);
    static Sprite* createWithTexture(Texture2D* texture, const Rect& rect, bool rotated = false);
    static Sprite* createWithSpriteFrame(SpriteFrame* frame);
    // Null (logged by the frame cache) when no frame has the name.
    static Sprite* createWithSpriteFrameName(const std::string& frameName);

    Sprite();
    ~Sprite() override;

    bool init() override;
    virtual bool initWithFile(const std::string& filename);
    virtual bool initWithFile(const std::string& filename, const Rect& rect);
    virtual bool initWithTexture(Texture2D* texture);
    virtual bool initWithTexture(Texture2D* texture, const Rect& rect, bool rotated = false);
    virtual bool initWithSpriteFrame(SpriteFrame* frame);
    virtual bool initWithSpriteFrameName(const std::string& frameName);

    // ---- texture ----
    // Keeps the texture rectangle: callers taking over another sprite's picture set it next.
    virtual void setTexture(Texture2D* texture);
    // The whole picture of a file (an empty rectangle when it cannot be loaded).
    void setTexture(const std::string& filename);
    Texture2D* getTexture() const { return texture_; }
    // The file the sprite was made from or last given; "" otherwise.
    const std::string& getResourceName() const { return resourceName_; }

    // The rectangle at its upright size; the content size becomes the rectangle's size.
    virtual void setTextureRect(const Rect& rect);
    virtual void setTextureRect(const Rect& rect, bool rotated, const Size& untrimmedSize);
    const Rect& getTextureRect() const { return rect_; }
    bool isTextureRectRotated() const { return rectRotated_; }
    // Bottom-left of the rectangle inside the content size (trimmed frames are not centred).
    const Vec2& getOffsetPosition() const { return offsetPosition_; }

    // ---- sprite frames ----
    // Takes the frame's texture, rectangle, rotation, offset and original size.
    virtual void setSpriteFrame(SpriteFrame* frame);
    // Unchanged when no frame has the name (logged by the frame cache).
    void setSpriteFrame(const std::string& frameName);
    // The frame last set while it is still what is shown; otherwise a new autoreleased frame of
    // the texture and rectangle shown (null without a texture).
    SpriteFrame* getSpriteFrame() const;
    // Same texture, rectangle and offset.
    bool isFrameDisplayed(SpriteFrame* frame) const;

    // ---- flips ----
    void setFlippedX(bool flipped);
    void setFlippedY(bool flipped);
    bool isFlippedX() const { return flippedX_; }
    bool isFlippedY() const { return flippedY_; }

    // ---- shader ----
    // The shared program state the sprite is drawn with; null draws with the default program. The
    // state belongs to the program cache, which outlives every sprite.
    void setGLProgramState(GLProgramState* state) { glProgramState_ = state; }
    GLProgramState* getGLProgramState() const { return glProgramState_; }

private:
    void updateOffsetPosition();

    Texture2D* texture_ = nullptr;
    SpriteFrame* spriteFrame_ = nullptr;
    std::string resourceName_;
    // The texture's file even when it failed to load, so frames still compare as shown.
    std::string textureFile_;
    Rect rect_;
    bool rectRotated_ = false;
    Vec2 unflippedOffset_;  // of the frame, from the centre
    Vec2 offsetPosition_;
    bool flippedX_ = false;
    bool flippedY_ = false;
    GLProgramState* glProgramState_ = nullptr;
};

}  // namespace engine
