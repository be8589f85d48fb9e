#include "engine/ui/text.h"

namespace engine {
namespace ui {

namespace {

bool isTTFName(const std::string& name) {
    static const std::string suffix = ".ttf";
    return name.size() >= suffix.size() &&
           name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0;
}

}  // namespace

Text* Text::create() { return createWith<Text>(); }

Text* Text::create(const std::string& text, const std::string& fontName, float fontSize) {
    Text* widget = create();
    widget->setFontName(fontName);
    widget->setFontSize(fontSize);
    widget->setString(text);
    return widget;
}

bool Text::init() {
    Widget::init();
    ignoreContentAdaptWithSize(true);
    return true;
}

void Text::initRenderer() {
    label_ = addRenderer<Label>();
    label_->setSystemFontName(fontName_);
    label_->setSystemFontSize(fontSize_);
}

void Text::setString(const std::string& text) {
    if (text == label_->getString()) {
        return;
    }
    label_->setString(text);
    labelChanged();
}

void Text::setFontSize(float size) {
    fontSize_ = size;
    if (type_ == Type::TTF) {
        label_->setTTFConfig(TTFConfig(fontName_, size));
    } else {
        label_->setSystemFontSize(size);
    }
    labelChanged();
}

void Text::setFontName(const std::string& name) {
    fontName_ = name;
    if (isTTFName(name)) {
        type_ = Type::TTF;
        label_->setTTFConfig(TTFConfig(name, fontSize_));
    } else {
        type_ = Type::SYSTEM;
        label_->setSystemFontName(name);
        label_->setSystemFontSize(fontSize_);
    }
    labelChanged();
}

void Text::setTextAreaSize(const Size& size) {
    areaSize_ = size;
    label_->setDimensions(size.width, size.height);
    labelChanged();
}

void Text::enableOutline(const Color4B& color, int outlineSize) {
    label_->enableOutline(color, outlineSize);
    labelChanged();
}

void Text::enableShadow(const Color4B& color, const Size& offset, int blurRadius) {
    label_->enableShadow(color, offset, blurRadius);
}

void Text::enableGlow(const Color4B& color) { label_->enableGlow(color); }

void Text::disableEffect() {
    label_->disableEffect();
    labelChanged();
}

Size Text::getAutoRenderSize() const {
    return TextMetrics::measureSystemText(label_->getString(), fontSize_, 0.0f, label_->getOutlineSize());
}

void Text::labelChanged() {
    if (!followsLabel()) {
        return;  // the box stays; the label wraps inside it
    }
    if (isIgnoreContentAdaptWithSize()) {
        updateContentSizeWithTextureSize(label_->getContentSize());
    } else {
        Node::setContentSize(label_->getContentSize());
        onSizeChanged();
    }
}

void Text::onSizeChanged() {
    if (followsLabel()) {
        label_->setDimensions(areaSize_.width, areaSize_.height);
        if (getContentSize() != label_->getContentSize()) {
            Node::setContentSize(label_->getContentSize());
        }
    } else {
        label_->setDimensions(getContentSize().width, getContentSize().height);
    }
    const Size& size = getContentSize();
    label_->setPosition(Vec2(size.width / 2.0f, size.height / 2.0f));
    Widget::onSizeChanged();
}

Widget* Text::createCloneInstance() { return Text::create(); }

void Text::copySpecialProperties(Widget* model) {
    auto* text = dynamic_cast<Text*>(model);
    if (!text) {
        return;
    }
    Label* from = text->label_;
    setFontName(text->fontName_);
    setFontSize(text->fontSize_);
    setTextColor(from->getTextColor());
    setTextHorizontalAlignment(from->getHorizontalAlignment());
    setTextVerticalAlignment(from->getVerticalAlignment());
    setTouchScaleChangeEnabled(text->touchScaleChange_);
    if (from->isOutlineEnabled()) {
        enableOutline(from->getOutlineColor(), static_cast<int>(from->getOutlineSize()));
    }
    if (from->isShadowEnabled()) {
        enableShadow(from->getShadowColor(), from->getShadowOffset(), from->getShadowBlurRadius());
    }
    if (from->isGlowEnabled()) {
        enableGlow(from->getGlowColor());
    }
    setTextAreaSize(text->areaSize_);
    setString(text->getString());
}

}  // namespace ui
}  // namespace engine
