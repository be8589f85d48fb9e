#pragma once

#include <string>

#include "engine/scene/label.h"
#include "engine/ui/widget.h"

namespace engine {
namespace ui {

// A text widget over a Label renderer, measured by TextMetrics.
//
// Size: while the widget ignores its content size (the default), or has a text area, it follows
// the label: a text area (w, 0) wraps at w with free height, so the widget is w wide and as high
// as its lines. Otherwise (ignoreContentAdaptWithSize(false) and no text area) the widget keeps
// the size it is given and the label wraps inside that box.
class Text : public Widget {
public:
    enum class Type { SYSTEM, TTF };

    static Text* create();
    static Text* create(const std::string& text, const std::string& fontName, float fontSize);
    bool init() override;

    void setString(const std::string& text);
    const std::string& getString() const { return label_->getString(); }
    int getStringLength() const { return label_->getStringLength(); }

    void setFontSize(float size);
    float getFontSize() const { return fontSize_; }
    // A name ending in ".ttf" selects that font file; any other name is a system font.
    void setFontName(const std::string& name);
    const std::string& getFontName() const { return fontName_; }
    Type getType() const { return type_; }

    void setTextColor(const Color4B& color) { label_->setTextColor(color); }
    const Color4B& getTextColor() const { return label_->getTextColor(); }
    // A zero dimension is free.
    void setTextAreaSize(const Size& size);
    const Size& getTextAreaSize() const { return areaSize_; }
    void setTextHorizontalAlignment(TextHAlignment alignment) { label_->setHorizontalAlignment(alignment); }
    TextHAlignment getTextHorizontalAlignment() const { return label_->getHorizontalAlignment(); }
    void setTextVerticalAlignment(TextVAlignment alignment) { label_->setVerticalAlignment(alignment); }
    TextVAlignment getTextVerticalAlignment() const { return label_->getVerticalAlignment(); }

    void enableOutline(const Color4B& color, int outlineSize = 1);
    void enableShadow(const Color4B& color = Color4B(0, 0, 0, 255), const Size& offset = Size(2, -2),
                      int blurRadius = 0);
    void enableGlow(const Color4B& color);
    void disableEffect();
    bool isOutlineEnabled() const { return label_->isOutlineEnabled(); }
    float getOutlineSize() const { return label_->getOutlineSize(); }
    const Color4B& getOutlineColor() const { return label_->getOutlineColor(); }
    bool isShadowEnabled() const { return label_->isShadowEnabled(); }

    // Recorded: the headless text does not grow while pressed.
    void setTouchScaleChangeEnabled(bool enabled) { touchScaleChange_ = enabled; }
    bool isTouchScaleChangeEnabled() const { return touchScaleChange_; }

    // The label's size without any text area or box.
    Size getAutoRenderSize() const;
    Size getVirtualRendererSize() const override { return label_->getContentSize(); }
    Node* getVirtualRenderer() override { return label_; }
    Label* getLabelRenderer() const { return label_; }
    std::string getDescription() const override { return "Label"; }

protected:
    void initRenderer() override;
    bool hasRendererSize() const override { return true; }
    void onSizeChanged() override;
    Widget* createCloneInstance() override;
    void copySpecialProperties(Widget* model) override;

private:
    bool followsLabel() const { return isIgnoreContentAdaptWithSize() || hasTextArea(); }
    bool hasTextArea() const { return areaSize_.width > 0.0f || areaSize_.height > 0.0f; }
    void labelChanged();

    Label* label_ = nullptr;
    std::string fontName_ = "Thonburi";
    float fontSize_ = 10.0f;
    Type type_ = Type::SYSTEM;
    Size areaSize_;
    bool touchScaleChange_ = false;
};

}  // namespace ui
}  // namespace engine
