/*
 * Draws a button from three overlaid sprites (normal, pressed, disabled) and a title label that is
 * created on first need. The press state is kept in look_, and refreshLook() combines it with the
 * picture names and zoom settings to show exactly one sprite through show(). The size offered to
 * the widget comes from the normal picture, or from the title when no such picture is loaded, and
 * placeRenderers() fits sprites and title to the resulting content size. Methods that change a
 * picture, the title or a setting rerun the steps it affects. Both refreshLook() and
 * placeRenderers() do nothing until the sprites exist.
 */
#include "engine/ui/button.h"

#include "engine/ui/label_widget.h"

namespace engine {
namespace ui {

namespace {

const std::string& emptyString() {
    // getTitleText() returns a reference, so the empty string must outlive the call.
    static const std::string empty;
    return empty;
}

}  // namespace

Button* Button::create() { return createWith<Button>(); }

Button* Button::create(const std::string& normalImage, const std::string& selectedImage,
                       const std::string& disableImage, TextureResType type) {
    Button* button = create();
    button->loadTextures(normalImage, selectedImage, disableImage, type);
    return button;
}

bool Button::init() {
    Widget::init();
    setTouchEnabled(true);
    ignoreContentAdaptWithSize(true);
    return true;
}

void Button::initRenderer() {
    normalRenderer_ = addRenderer<Scale9Sprite>(-2);
    pressedRenderer_ = addRenderer<Scale9Sprite>(-2);
    disabledRenderer_ = addRenderer<Scale9Sprite>(-2);
    pressedRenderer_->setVisible(false);
    disabledRenderer_->setVisible(false);
}

// ---- pictures ----

void Button::loadTextures(const std::string& normal, const std::string& selected, const std::string& disabled,
                          TextureResType type) {
    loadTextureNormal(normal, type);
    loadTexturePressed(selected, type);
    loadTextureDisabled(disabled, type);
}

void Button::loadInto(Scale9Sprite* renderer, std::string& nameSlot, const std::string& name,
                      TextureResType type) {
    // The name is stored before refreshLook() runs, because an empty name is what marks a picture
    // as absent there.
    nameSlot = name;
    renderer->loadImage(name, type);
    renderer->setScale9Enabled(scale9Enabled_);
    // Only the normal picture influences the button's size. The other two are fitted to the size
    // it already has.
    if (renderer == normalRenderer_) {
        updateContentSizeWithTextureSize(getVirtualRendererSize());
    } else {
        placeRenderers();
    }
    // A new name can change the sprite on display: a pressed picture loaded during a press takes
    // over from the enlarged normal one.
    refreshLook();
}

void Button::loadTextureNormal(const std::string& name, TextureResType type) {
    // The type is kept with the name so that copySpecialProperties() can load the same picture
    // into a clone.
    normalType_ = type;
    loadInto(normalRenderer_, normalName_, name, type);
}

void Button::loadTexturePressed(const std::string& name, TextureResType type) {
    pressedType_ = type;
    loadInto(pressedRenderer_, pressedName_, name, type);
}

void Button::loadTextureDisabled(const std::string& name, TextureResType type) {
    disabledType_ = type;
    loadInto(disabledRenderer_, disabledName_, name, type);
}

Scale9Sprite* Button::getDisplayedRenderer() const {
    // Falls back to the normal sprite when the look has no picture of its own. refreshLook() makes
    // the same choice, so the two must be changed together.
    switch (look_) {
        case Look::PRESSED:
            return pressedName_.empty() ? normalRenderer_ : pressedRenderer_;
        case Look::DISABLED:
            return disabledName_.empty() ? normalRenderer_ : disabledRenderer_;
        case Look::NORMAL:
            break;
    }
    return normalRenderer_;
}

const std::string& Button::getDisplayedTextureName() const {
    // Goes by the sprite and not by look_, so a press without a pressed picture reports the normal
    // name.
    Scale9Sprite* shown = getDisplayedRenderer();
    if (shown == pressedRenderer_) {
        return pressedName_;
    }
    if (shown == disabledRenderer_) {
        return disabledName_;
    }
    return normalName_;
}

void Button::setScale9Enabled(bool enabled) {
    // The early return protects ignoreBeforeScale9_: a second enable would save the false set by
    // the first, and disabling could no longer restore the earlier value.
    if (enabled == scale9Enabled_) {
        return;
    }
    scale9Enabled_ = enabled;
    normalRenderer_->setScale9Enabled(enabled);
    pressedRenderer_->setScale9Enabled(enabled);
    disabledRenderer_->setScale9Enabled(enabled);
    if (enabled) {
        ignoreBeforeScale9_ = isIgnoreContentAdaptWithSize();
        ignoreContentAdaptWithSize(false);
    } else {
        ignoreContentAdaptWithSize(ignoreBeforeScale9_);
    }
    placeRenderers();
}

void Button::setCapInsets(const Rect& capInsets) {
    capInsets_ = capInsets;
    normalRenderer_->setCapInsets(capInsets);
    pressedRenderer_->setCapInsets(capInsets);
    disabledRenderer_->setCapInsets(capInsets);
}

void Button::setPressedActionEnabled(bool enabled) {
    // Matters only when there is a pressed picture. Without one, a press zooms the normal picture
    // whatever this flag says.
    pressedActionEnabled_ = enabled;
    refreshLook();
}

void Button::setZoomScale(float scale) {
    // Added to 1, so 0.1 shows a pressed button at 1.1 times its size.
    zoomScale_ = scale;
    refreshLook();
}

// ---- look ----

void Button::onPressStateChangedToNormal() {
    look_ = Look::NORMAL;
    refreshLook();
}

void Button::onPressStateChangedToPressed() {
    look_ = Look::PRESSED;
    refreshLook();
}

void Button::onPressStateChangedToDisabled() {
    look_ = Look::DISABLED;
    refreshLook();
}

void Button::show(Scale9Sprite* renderer, float scale, bool gray) {
    for (Scale9Sprite* r : {normalRenderer_, pressedRenderer_, disabledRenderer_}) {
        bool shown = r == renderer;
        r->setVisible(shown);
        // The hidden sprites go back to scale 1 and the normal state, so nothing of an earlier
        // look remains when they are shown again.
        r->setScale(shown ? scale : 1.0f);
        r->setState(shown && gray ? Scale9Sprite::State::GRAY : Scale9Sprite::State::NORMAL);
    }
    if (titleRenderer_) {
        // The title takes the same scale as the picture, so both grow together on a press.
        titleRenderer_->setScale(scale);
    }
}

void Button::refreshLook() {
    if (!normalRenderer_) {
        return;  // still building
    }
    switch (look_) {
        case Look::NORMAL:
            show(normalRenderer_, 1.0f, false);
            break;
        case Look::PRESSED:
            // With a zoom of 0.1: no pressed picture gives the normal one at 1.1, a pressed
            // picture gives 1.0, and with the pressed action enabled 1.1.
            if (pressedName_.empty()) {
                show(normalRenderer_, 1.0f + zoomScale_, false);
            } else {
                show(pressedRenderer_, pressedActionEnabled_ ? 1.0f + zoomScale_ : 1.0f, false);
            }
            break;
        case Look::DISABLED:
            // Without a disabled picture the normal one is shown gray instead.
            if (disabledName_.empty()) {
                show(normalRenderer_, 1.0f, true);
            } else {
                show(disabledRenderer_, 1.0f, false);
            }
            break;
    }
}

// ---- title ----

Label* Button::getTitleRenderer() {
    // The setters for colour, font and alignment come through here too, so each of them creates
    // the label if needed. It starts from the stored font name and size.
    if (!titleRenderer_) {
        titleRenderer_ = addRenderer<Label>(-1);
        if (isFontFileName(titleFontName_)) {
            titleRenderer_->setTTFConfig(TTFConfig(titleFontName_, titleFontSize_));
        } else {
            // With no name stored the label keeps its own default system font and only the size is
            // set.
            if (!titleFontName_.empty()) {
                titleRenderer_->setSystemFontName(titleFontName_);
            }
            titleRenderer_->setSystemFontSize(titleFontSize_);
        }
        placeRenderers();
        // A title created during a press must take on the current zoom at once.
        refreshLook();
    }
    return titleRenderer_;
}

void Button::setTitleText(const std::string& text) {
    // Clearing a title that was never made creates no label. An existing title is emptied and the
    // size worked out again.
    if (!titleRenderer_ && text.empty()) {
        return;
    }
    getTitleRenderer()->setString(text);
    updateContentSizeWithTextureSize(getVirtualRendererSize());
}

const std::string& Button::getTitleText() const {
    // Reading does not create the label; neither does getTitleColor(), which answers white until
    // there is one.
    return titleRenderer_ ? titleRenderer_->getString() : emptyString();
}

void Button::setTitleColor(const Color3B& color) { getTitleRenderer()->setTextColor(Color4B(color, 255)); }

Color3B Button::getTitleColor() const {
    return titleRenderer_ ? titleRenderer_->getTextColor().rgb() : Color3B::white();
}

void Button::setTitleFontSize(float size) {
    // Stored before the label is fetched, because a label created by that call is built from this
    // field.
    titleFontSize_ = size;
    Label* title = getTitleRenderer();
    if (title->getLabelType() == Label::LabelType::TTF) {
        title->setTTFConfig(TTFConfig(titleFontName_, size));
    } else {
        title->setSystemFontSize(size);
    }
    updateContentSizeWithTextureSize(getVirtualRendererSize());
}

void Button::setTitleFontName(const std::string& name) {
    titleFontName_ = name;
    Label* title = getTitleRenderer();
    // The new name decides the kind of font, so this call can switch the label between a font file
    // and a system font. setTitleFontSize() keeps the kind the label has.
    if (isFontFileName(name)) {
        title->setTTFConfig(TTFConfig(name, titleFontSize_));
    } else {
        title->setSystemFontName(name);
        title->setSystemFontSize(titleFontSize_);
    }
    updateContentSizeWithTextureSize(getVirtualRendererSize());
}

void Button::setTitleAlignment(TextHAlignment hAlignment) { getTitleRenderer()->setAlignment(hAlignment); }

void Button::setTitleAlignment(TextHAlignment hAlignment, TextVAlignment vAlignment) {
    getTitleRenderer()->setAlignment(hAlignment, vAlignment);
}

// ---- size ----

Size Button::getVirtualRendererSize() const {
    // The picture wins over the title: with a loaded normal image, a longer text does not change
    // the result. With neither, the size is zero.
    if (normalRenderer_ && normalRenderer_->isImageLoaded()) {
        return normalRenderer_->getOriginalSize();
    }
    if (titleRenderer_ && !titleRenderer_->getString().empty()) {
        return titleRenderer_->getContentSize();
    }
    return Size();
}

Node* Button::getVirtualRenderer() { return getDisplayedRenderer(); }

void Button::placeRenderers() {
    if (!normalRenderer_) {
        return;
    }
    const Size& size = getContentSize();
    Vec2 center(size.width / 2.0f, size.height / 2.0f);
    for (Scale9Sprite* r : {normalRenderer_, pressedRenderer_, disabledRenderer_}) {
        r->setPosition(center);
        // Hidden sprites are sized too, so a change of look needs no new layout. For a 200 x 80
        // button all are centred at (100, 40).
        r->setPreferredSize(size);
    }
    if (titleRenderer_) {
        titleRenderer_->setPosition(center);
    }
}

void Button::onSizeChanged() {
    placeRenderers();
    Widget::onSizeChanged();
}

// ---- clone ----

Widget* Button::createCloneInstance() { return Button::create(); }

void Button::copySpecialProperties(Widget* model) {
    auto* button = dynamic_cast<Button*>(model);
    if (!button) {
        return;
    }
    // Set before the pictures, so that loadInto() already loads them in the right mode.
    setScale9Enabled(button->scale9Enabled_);
    // setScale9Enabled() may just have saved the clone's own flag. The model's saved value
    // replaces it, so turning the mode off later restores what the model would.
    ignoreBeforeScale9_ = button->ignoreBeforeScale9_;
    setCapInsets(button->capInsets_);
    loadTextureNormal(button->normalName_, button->normalType_);
    loadTexturePressed(button->pressedName_, button->pressedType_);
    loadTextureDisabled(button->disabledName_, button->disabledType_);
    setPressedActionEnabled(button->pressedActionEnabled_);
    setZoomScale(button->zoomScale_);
    // The clone gets a label only if the model has one.
    if (Label* from = button->titleRenderer_) {
        titleFontName_ = button->titleFontName_;
        titleFontSize_ = button->titleFontSize_;
        Label* title = getTitleRenderer();
        // The font is then taken from the model's label itself, since code holding
        // getTitleRenderer() can have changed it without touching the stored name and size.
        if (from->getLabelType() == Label::LabelType::TTF) {
            title->setTTFConfig(from->getTTFConfig());
        } else {
            title->setSystemFontName(from->getSystemFontName());
            title->setSystemFontSize(from->getSystemFontSize());
        }
        title->setTextColor(from->getTextColor());
        title->setAlignment(from->getHorizontalAlignment(), from->getVerticalAlignment());
        if (from->isOutlineEnabled()) {
            title->enableOutline(from->getOutlineColor(), static_cast<int>(from->getOutlineSize()));
        }
        if (from->isShadowEnabled()) {
            title->enableShadow(from->getShadowColor(), from->getShadowOffset(), from->getShadowBlurRadius());
        }
        title->setString(from->getString());
        // Measured once at the end, when font and text are both in place.
        updateContentSizeWithTextureSize(getVirtualRendererSize());
    }
}

}  // namespace ui
}  // namespace engine
