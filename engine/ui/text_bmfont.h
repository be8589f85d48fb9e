#pragma once

#include <string>

#include "engine/scene/label.h"
#include "engine/ui/widget.h"

namespace engine {
namespace ui {

// Bitmap-font text: a widget over a bitmap-font Label, sized by the font's glyph advances and
// line height. A missing or invalid font file is logged; the widget then shows nothing and keeps
// the size it was given.
class TextBMFont : public Widget {
public:
    static TextBMFont* create();
    static TextBMFont* create(const std::string& text, const std::string& fntFile);
    bool init() override;

    void setFntFile(const std::string& fntFile);
    const std::string& getFntFile() const { return fntFile_; }
    bool isFontLoaded() const { return fontLoaded_; }

    void setString(const std::string& text);
    const std::string& getString() const { return label_->getString(); }
    int getStringLength() const { return label_->getStringLength(); }

    Size getVirtualRendererSize() const override;
    Node* getVirtualRenderer() override { return label_; }
    Label* getLabelRenderer() const { return label_; }
    std::string getDescription() const override { return "TextBMFont"; }

protected:
    void initRenderer() override;
    bool hasRendererSize() const override { return fontLoaded_; }
    void onSizeChanged() override;
    Widget* createCloneInstance() override;
    void copySpecialProperties(Widget* model) override;

private:
    Label* label_ = nullptr;
    std::string fntFile_;
    bool fontLoaded_ = false;
};

}  // namespace ui
}  // namespace engine
