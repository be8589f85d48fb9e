#pragma once

#include <string>

#include "engine/scene/sprite.h"
#include "engine/ui/widget.h"

namespace engine {
namespace ui {

// A sprite that can stretch as a nine-slice picture; the renderer of image widgets, buttons and
// panel backgrounds, and a plain background node on its own. Headless it records the picture, cap
// insets, stretching and grey state.
//
// Size: the picture's natural size until a size is asked for (setContentSize or
// setPreferredSize); from then on that size, whatever picture comes next.
class Scale9Sprite : public Sprite {
public:
    enum class State { NORMAL, GRAY };

    static Scale9Sprite* create();
    // Null (logged) when the picture is missing.
    static Scale9Sprite* create(const std::string& file);
    static Scale9Sprite* create(const Rect& capInsets, const std::string& file);
    static Scale9Sprite* createWithSpriteFrameName(const std::string& frameName);
    static Scale9Sprite* createWithSpriteFrameName(const std::string& frameName, const Rect& capInsets);
    static Scale9Sprite* createWithSpriteFrame(SpriteFrame* frame);

    bool init() override;

    // Shows the picture of a file (LOCAL) or of a sprite frame (PLIST). A missing one is logged,
    // leaves the sprite without a picture and returns false; the name is kept either way. An empty
    // name clears the picture.
    bool loadImage(const std::string& name, TextureResType type);
    const std::string& getImageName() const { return imageName_; }
    TextureResType getImageResType() const { return imageType_; }
    bool isImageLoaded() const { return imageLoaded_; }
    void clearImage();

    void setSpriteFrame(SpriteFrame* frame) override;
    using Sprite::setSpriteFrame;
    void setContentSize(const Size& size) override;

    void setScale9Enabled(bool enabled) { scale9Enabled_ = enabled; }
    bool isScale9Enabled() const { return scale9Enabled_; }
    void setCapInsets(const Rect& capInsets) { capInsets_ = capInsets; }
    const Rect& getCapInsets() const { return capInsets_; }
    void setPreferredSize(const Size& size) { setContentSize(size); }
    Size getPreferredSize() const { return getContentSize(); }
    bool hasPreferredSize() const { return hasPreferredSize_; }
    // Forgets an asked-for size: the picture's natural size shows again.
    void resetPreferredSize();
    // The picture's natural size (zero without one).
    const Size& getOriginalSize() const { return originalSize_; }

    void setState(State state) { state_ = state; }
    State getState() const { return state_; }

private:
    // A nine-slice sprite showing the picture, or null when it is missing.
    static Scale9Sprite* createStretched(const std::string& name, TextureResType type, const Rect& capInsets);
    void afterPictureChange();

    std::string imageName_;
    TextureResType imageType_ = TextureResType::LOCAL;
    bool imageLoaded_ = false;
    bool scale9Enabled_ = false;
    Rect capInsets_;
    Size originalSize_;
    bool hasPreferredSize_ = false;
    Size preferredSize_;
    bool changingPicture_ = false;
    State state_ = State::NORMAL;
};

// The base of the picture widgets (ImageView, LoadingBar): one picture on a nine-slice renderer.
// The content size is the picture's unless ignoreContentAdaptWithSize(false) (nine-slice turns
// that on): then the picture stretches to the widget's size. A missing picture is logged; the
// widget keeps its size and stays usable.
class NineSliceWidget : public Widget {
public:
    bool init() override;

    void loadTexture(const std::string& name, TextureResType type = TextureResType::LOCAL);
    const std::string& getTextureFile() const { return renderer_->getImageName(); }
    TextureResType getTextureResType() const { return renderer_->getImageResType(); }
    bool isTextureLoaded() const { return renderer_->isImageLoaded(); }

    void setScale9Enabled(bool enabled);
    bool isScale9Enabled() const { return scale9Enabled_; }
    void setCapInsets(const Rect& capInsets);
    const Rect& getCapInsets() const { return capInsets_; }

    Size getVirtualRendererSize() const override { return renderer_->getOriginalSize(); }
    Node* getVirtualRenderer() override { return renderer_; }

protected:
    void initRenderer() override;
    void onSizeChanged() override;
    // The nine-slice settings and the picture of the model, for clones.
    void copyPicture(const NineSliceWidget& model);
    Scale9Sprite* renderer() const { return renderer_; }

private:
    Scale9Sprite* renderer_ = nullptr;
    bool scale9Enabled_ = false;
    bool ignoreBeforeScale9_ = true;
    Rect capInsets_;
};

// A picture widget.
class ImageView : public NineSliceWidget {
public:
    static ImageView* create();
    static ImageView* create(const std::string& imageFileName, TextureResType type = TextureResType::LOCAL);

    Scale9Sprite* getImageRenderer() const { return renderer(); }
    std::string getDescription() const override { return "ImageView"; }

protected:
    Widget* createCloneInstance() override;
    void copySpecialProperties(Widget* model) override;
};

}  // namespace ui
}  // namespace engine
