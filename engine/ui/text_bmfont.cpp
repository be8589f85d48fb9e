/*
 * Shows a string through a bitmap-font label and sizes the widget from it. Both setFntFile and
 * setString end by passing the measured size to updateContentSizeWithTextureSize, while
 * onSizeChanged keeps the label in the middle. The fontLoaded_ flag decides whether the label's
 * measure counts.
 */
#include "engine/ui/text_bmfont.h"

namespace engine {
namespace ui {

TextBMFont* TextBMFont::create() { return createWith<TextBMFont>(); }

TextBMFont* TextBMFont::create(const std::string& text, const std::string& fntFile) {
    TextBMFont* widget = create();
    widget->setFntFile(fntFile);
    widget->setString(text);
    return widget;
}

bool TextBMFont::init() {
    Widget::init();
    ignoreContentAdaptWithSize(true);
    return true;
}

void TextBMFont::initRenderer() {
    label_ = addRenderer<Label>();
    // Without a font the label measures nothing.
    label_->setSystemFontSize(0.0f);
}

void TextBMFont::setFntFile(const std::string& fntFile) {
    fntFile_ = fntFile;
    // The name is stored even when loading fails; fontLoaded_ records the outcome.
    fontLoaded_ = label_->setBMFontFilePath(fntFile);  // logs a missing or invalid font
    updateContentSizeWithTextureSize(getVirtualRendererSize());
}

void TextBMFont::setString(const std::string& text) {
    if (text == label_->getString()) {
        return;
    }
    label_->setString(text);
    updateContentSizeWithTextureSize(getVirtualRendererSize());
}

// Empty without a loaded font, whatever the label measures.
Size TextBMFont::getVirtualRendererSize() const { return fontLoaded_ ? label_->getContentSize() : Size(); }

void TextBMFont::onSizeChanged() {
    const Size& size = getContentSize();
    // Half the size on each axis: a 100 by 40 widget puts the label at (50, 20).
    label_->setPosition(Vec2(size.width / 2.0f, size.height / 2.0f));
    Widget::onSizeChanged();
}

Widget* TextBMFont::createCloneInstance() { return TextBMFont::create(); }

void TextBMFont::copySpecialProperties(Widget* model) {
    auto* text = dynamic_cast<TextBMFont*>(model);
    if (!text) {
        return;
    }
    if (text->fontLoaded_) {
        setFntFile(text->fntFile_);
    } else {
        // The model's font failed or was never set, so only the name is copied, without another
        // load attempt or log entry.
        fntFile_ = text->fntFile_;
    }
    setString(text->getString());
}

}  // namespace ui
}  // namespace engine
