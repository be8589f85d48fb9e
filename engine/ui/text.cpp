/*
 * Forwards strings, fonts and effects to the label held by LabelWidget. Changing the string or
 * outline, or disabling effects, then runs labelChanged so the widget can follow the label; shadow
 * and glow skip that step. A clone starts as a plain Text, and copySpecialProperties replays the
 * model's settings through the same setters.
 */
#include "engine/ui/text.h"

namespace engine {
namespace ui {

Text* Text::create() { return createWith<Text>(); }

Text* Text::create(const std::string& text, const std::string& fontName, float fontSize) {
    Text* widget = create();
    widget->setFontName(fontName);
    widget->setFontSize(fontSize);
    widget->setString(text);
    return widget;
}

void Text::setString(const std::string& text) {
    // An equal string stops here, so labelChanged does not run for it.
    if (text == label()->getString()) {
        return;
    }
    label()->setString(text);
    labelChanged();
}

void Text::enableOutline(const Color4B& color, int outlineSize) {
    label()->enableOutline(color, outlineSize);
    labelChanged();
}

void Text::enableShadow(const Color4B& color, const Size& offset, int blurRadius) {
    label()->enableShadow(color, offset, blurRadius);
}

void Text::enableGlow(const Color4B& color) { label()->enableGlow(color); }

void Text::disableEffect() {
    label()->disableEffect();
    labelChanged();
}

Widget* Text::createCloneInstance() { return Text::create(); }

void Text::copySpecialProperties(Widget* model) {
    auto* text = dynamic_cast<Text*>(model);
    // A model of another type yields null and nothing is copied.
    if (!text) {
        return;
    }
    Label* from = text->label();
    setFontName(text->getFontName());
    setFontSize(text->getFontSize());
    setTextColor(from->getTextColor());
    setTextHorizontalAlignment(from->getHorizontalAlignment());
    setTextVerticalAlignment(from->getVerticalAlignment());
    setTouchScaleChangeEnabled(text->touchScaleChange_);
    // Only effects enabled on the model are replayed; nothing here turns one off.
    if (from->isOutlineEnabled()) {
        enableOutline(from->getOutlineColor(), static_cast<int>(from->getOutlineSize()));
    }
    if (from->isShadowEnabled()) {
        enableShadow(from->getShadowColor(), from->getShadowOffset(), from->getShadowBlurRadius());
    }
    if (from->isGlowEnabled()) {
        enableGlow(from->getGlowColor());
    }
    setTextAreaSize(text->getTextAreaSize());
    // The string goes in last, with font, alignment and area already set.
    setString(text->getString());
}

}  // namespace ui
}  // namespace engine
