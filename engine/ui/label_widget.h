#pragma once

#include <string>

#include "engine/scene/label.h"
#include "engine/ui/widget.h"

namespace engine {
namespace ui {

// Whether a font name selects a font file (it ends in ".ttf") rather than a system font.
bool isFontFileName(const std::string& name);

// The base of the one-label widgets (Text, TextField): the font, the text area and the sizing
// around a Label renderer measured by TextMetrics.
//
// Size: while the widget ignores its content size (the default), or has a text area, it follows
// the label: a text area (w, 0) wraps at w with free height, so the widget is w wide and as high
// as its lines. Otherwise (ignoreContentAdaptWithSize(false) and no text area) the widget keeps
// the size it is given and the label wraps inside that box.
class LabelWidget : public Widget {
public:
    bool init() override;

    void setFontSize(float size);
    float getFontSize() const { return fontSize_; }
    // A name ending in ".ttf" selects that font file; any other name is a system font.
    void setFontName(const std::string& name);
    const std::string& getFontName() const { return fontName_; }
    // A zero dimension is free.
    void setTextAreaSize(const Size& size);
    const Size& getTextAreaSize() const { return areaSize_; }
    void setTextHorizontalAlignment(TextHAlignment alignment) { label_->setHorizontalAlignment(alignment); }
    TextHAlignment getTextHorizontalAlignment() const { return label_->getHorizontalAlignment(); }
    void setTextVerticalAlignment(TextVAlignment alignment) { label_->setVerticalAlignment(alignment); }
    TextVAlignment getTextVerticalAlignment() const { return label_->getVerticalAlignment(); }

    // The label's size without any text area or box.
    Size getAutoRenderSize() const;
    Size getVirtualRendererSize() const override { return label_->getContentSize(); }
    Node* getVirtualRenderer() override { return label_; }

protected:
    void initRenderer() override;
    bool hasRendererSize() const override { return true; }
    void onSizeChanged() override;
    // After anything that can change what the label shows or its size; sizes the widget.
    virtual void labelChanged() { fitToLabel(); }
    void fitToLabel();
    bool usesFontFile() const;
    Label* label() const { return label_; }

private:
    bool followsLabel() const { return isIgnoreContentAdaptWithSize() || hasTextArea(); }
    bool hasTextArea() const { return areaSize_.width > 0.0f || areaSize_.height > 0.0f; }

    Label* label_ = nullptr;
    std::string fontName_ = "Thonburi";
    float fontSize_ = 10.0f;
    Size areaSize_;
};

}  // namespace ui
}  // namespace engine
