/*
 * Keeps a one-label widget and its Label in step. Changes to font or text area go to the label and
 * then through labelChanged, which by default sizes the widget from it. onSizeChanged works the
 * other way, giving the label its dimensions and centring it.
 */
#include "engine/ui/label_widget.h"

namespace engine {
namespace ui {

bool isFontFileName(const std::string& name) {
    static const std::string suffix = ".ttf";
    // The length test comes first because the unsigned subtraction would wrap for shorter names.
    // The match is case-sensitive.
    return name.size() >= suffix.size() &&
           name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0;
}

bool LabelWidget::init() {
    Widget::init();
    ignoreContentAdaptWithSize(true);
    return true;
}

void LabelWidget::initRenderer() {
    label_ = addRenderer<Label>();
    label_->setSystemFontName(fontName_);
    label_->setSystemFontSize(fontSize_);
}

bool LabelWidget::usesFontFile() const { return isFontFileName(fontName_); }

void LabelWidget::setFontSize(float size) {
    fontSize_ = size;
    if (usesFontFile()) {
        label_->setTTFConfig(TTFConfig(fontName_, size));
    } else {
        label_->setSystemFontSize(size);
    }
    labelChanged();
}

void LabelWidget::setFontName(const std::string& name) {
    fontName_ = name;
    if (usesFontFile()) {
        label_->setTTFConfig(TTFConfig(name, fontSize_));
    } else {
        label_->setSystemFontName(name);
        // While a font file is in use, setFontSize reaches only the TTF config, so the system size
        // has to be sent again here.
        label_->setSystemFontSize(fontSize_);
    }
    labelChanged();
}

void LabelWidget::setTextAreaSize(const Size& size) {
    areaSize_ = size;
    label_->setDimensions(size.width, size.height);
    labelChanged();
}

Size LabelWidget::getAutoRenderSize() const {
    return TextMetrics::measureSystemText(label_->getString(), fontSize_, 0.0f, label_->getOutlineSize());
}

void LabelWidget::fitToLabel() {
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

void LabelWidget::onSizeChanged() {
    if (followsLabel()) {
        label_->setDimensions(areaSize_.width, areaSize_.height);
        // The label wins over a size set from outside: with text area (200, 0) and a label 60
        // high, asking for 300x300 ends at 200x60.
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

}  // namespace ui
}  // namespace engine
