#pragma once

#include <string>

#include "engine/scene/label.h"
#include "engine/ui/image_view.h"
#include "engine/ui/widget.h"

namespace engine {
namespace ui {

// A widget with normal, pressed and disabled pictures and a title. Touch is on from the start.
//
// Look (headless: which renderer is visible, its scale and grey state):
//   bright, not highlighted: the normal picture;
//   bright, highlighted: the pressed picture when one is named, else the normal one zoomed by
//     1 + zoom scale; with the pressed action on, the pressed picture is zoomed as well;
//   not bright (a disabled button is not bright): the disabled picture when one is named, else
//     the normal one in grey.
// A picture counts as named even when it is missing, so the look follows the game's intent
// whether or not the assets are present; missing pictures are logged.
//
// Size: the normal picture's natural size while the button ignores its content size (the
// default); without a normal picture, the title's size; nine-slice turns ignoring off.
class Button : public Widget {
public:
    enum class Look { NORMAL, PRESSED, DISABLED };

    static Button* create();
    static Button* create(const std::string& normalImage, const std::string& selectedImage = "",
                          const std::string& disableImage = "", TextureResType type = TextureResType::LOCAL);
    bool init() override;

    // ---- pictures ----
    void loadTextures(const std::string& normal, const std::string& selected, const std::string& disabled,
                      TextureResType type = TextureResType::LOCAL);
    void loadTextureNormal(const std::string& name, TextureResType type = TextureResType::LOCAL);
    void loadTexturePressed(const std::string& name, TextureResType type = TextureResType::LOCAL);
    void loadTextureDisabled(const std::string& name, TextureResType type = TextureResType::LOCAL);
    const std::string& getNormalTextureName() const { return normalName_; }
    const std::string& getPressedTextureName() const { return pressedName_; }
    const std::string& getDisabledTextureName() const { return disabledName_; }

    // What shows now, and the name of its picture ("" when it has none).
    Look getLook() const { return look_; }
    const std::string& getDisplayedTextureName() const;
    Scale9Sprite* getDisplayedRenderer() const;
    Scale9Sprite* getRendererNormal() const { return normalRenderer_; }
    Scale9Sprite* getRendererClicked() const { return pressedRenderer_; }
    Scale9Sprite* getRendererDisabled() const { return disabledRenderer_; }

    void setScale9Enabled(bool enabled);
    bool isScale9Enabled() const { return scale9Enabled_; }
    void setCapInsets(const Rect& capInsets);
    void setCapInsetsNormalRenderer(const Rect& capInsets) { normalRenderer_->setCapInsets(capInsets); }
    void setCapInsetsPressedRenderer(const Rect& capInsets) { pressedRenderer_->setCapInsets(capInsets); }
    void setCapInsetsDisabledRenderer(const Rect& capInsets) { disabledRenderer_->setCapInsets(capInsets); }
    const Rect& getCapInsetsNormalRenderer() const { return normalRenderer_->getCapInsets(); }

    void setPressedActionEnabled(bool enabled);
    bool isPressedActionEnabled() const { return pressedActionEnabled_; }
    // The extra scale of the pressed look (0.1 by default).
    void setZoomScale(float scale);
    float getZoomScale() const { return zoomScale_; }

    // ---- title ----
    void setTitleText(const std::string& text);
    const std::string& getTitleText() const;
    void setTitleColor(const Color3B& color);
    Color3B getTitleColor() const;
    void setTitleFontSize(float size);
    float getTitleFontSize() const { return titleFontSize_; }
    // A name ending in ".ttf" selects that font file; any other name is a system font.
    void setTitleFontName(const std::string& name);
    const std::string& getTitleFontName() const { return titleFontName_; }
    void setTitleAlignment(TextHAlignment hAlignment);
    void setTitleAlignment(TextHAlignment hAlignment, TextVAlignment vAlignment);
    // Made on first use; outlines and shadows of the title are set on it.
    Label* getTitleRenderer();
    Label* getTitleLabel() { return getTitleRenderer(); }

    Size getVirtualRendererSize() const override;
    Node* getVirtualRenderer() override;
    std::string getDescription() const override { return "Button"; }

protected:
    void initRenderer() override;
    void onSizeChanged() override;
    void onPressStateChangedToNormal() override;
    void onPressStateChangedToPressed() override;
    void onPressStateChangedToDisabled() override;
    Widget* createCloneInstance() override;
    void copySpecialProperties(Widget* model) override;

private:
    void loadInto(Scale9Sprite* renderer, std::string& nameSlot, const std::string& name,
                  TextureResType type);
    void show(Scale9Sprite* renderer, float scale, bool gray);
    void refreshLook();
    void placeRenderers();

    Scale9Sprite* normalRenderer_ = nullptr;
    Scale9Sprite* pressedRenderer_ = nullptr;
    Scale9Sprite* disabledRenderer_ = nullptr;
    Label* titleRenderer_ = nullptr;
    std::string normalName_;
    std::string pressedName_;
    std::string disabledName_;
    TextureResType normalType_ = TextureResType::LOCAL;
    TextureResType pressedType_ = TextureResType::LOCAL;
    TextureResType disabledType_ = TextureResType::LOCAL;
    Look look_ = Look::NORMAL;
    bool scale9Enabled_ = false;
    bool ignoreBeforeScale9_ = true;
    Rect capInsets_;
    bool pressedActionEnabled_ = false;
    float zoomScale_ = 0.1f;
    std::string titleFontName_;
    float titleFontSize_ = 14.0f;
};

}  // namespace ui
}  // namespace engine
