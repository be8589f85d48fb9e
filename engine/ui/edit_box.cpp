/*
 * Implements a text input whose keyboard is modelled as a single owner pointer shared by all
 * boxes, so at most one box is being edited at a time. A released touch opens the keyboard,
 * typeText filters and stores input for the owner, and pressReturn or closeKeyboard ends the
 * session, with the delegate told at each stage. The real text lives in text_; refreshLabels
 * derives from it what the two labels show. Callbacks can run arbitrary game code, so the methods
 * that make them hold a reference to the box and test the delegate again between calls.
 */
#include "engine/ui/edit_box.h"

#include <algorithm>
#include <cctype>

#include "engine/ui/label_widget.h"
#include "engine/ui/text_field.h"

namespace engine {
namespace ui {

namespace {

// Room between the box's side and its text, as native inputs leave.
constexpr float kPadding = 5.0f;

// Returns a reference so that callers can both read and assign the owner; null means no keyboard
// is open. The pointer is not counted, which is why the destructor and onExit clear it.
EditBox*& keyboardOwner() {
    static EditBox* owner = nullptr;
    return owner;
}

void applyFont(Label* label, const std::string& name, int size) {
    if (isFontFileName(name)) {
        label->setTTFConfig(TTFConfig(name, static_cast<float>(size)));
    } else {
        label->setSystemFontName(name);
        label->setSystemFontSize(static_cast<float>(size));
    }
}

// Takes over another sprite's picture, insets and stretching.
void lend(Scale9Sprite* to, Scale9Sprite* from) {
    if (!from) {
        return;
    }
    to->setScale9Enabled(from->isScale9Enabled());
    to->setCapInsets(from->getCapInsets());
    if (!from->getImageName().empty()) {
        // A named picture is loaded again by name and type. One that has only a texture has no
        // name to load by, so its sprite frame is handed over instead.
        to->loadImage(from->getImageName(), from->getImageResType());
    } else if (from->getTexture()) {
        to->setSpriteFrame(from->getSpriteFrame());
    }
}

}  // namespace

EditBox::EditBox() = default;

// Clears ownership directly rather than through closeKeyboard, so no delegate is called with a box
// that is being destroyed.
EditBox::~EditBox() {
    if (keyboardOwner() == this) {
        keyboardOwner() = nullptr;
    }
}

EditBox* EditBox::create(const Size& size, Scale9Sprite* normalSprite, Scale9Sprite* pressedSprite,
                         Scale9Sprite* disabledSprite) {
    auto* box = new EditBox();
    if (!box->initWithSizeAndBackgroundSprite(size, normalSprite, pressedSprite, disabledSprite)) {
        delete box;
        return nullptr;
    }
    box->autorelease();
    return box;
}

EditBox* EditBox::create(const Size& size, const std::string& normalImage, TextureResType type) {
    return create(size, normalImage, "", "", type);
}

EditBox* EditBox::create(const Size& size, const std::string& normalImage, const std::string& pressedImage,
                         const std::string& disabledImage, TextureResType type) {
    // The cast selects the sprite overload, giving an empty box whose pictures are loaded below.
    EditBox* box = create(size, static_cast<Scale9Sprite*>(nullptr));
    Scale9Sprite* renderers[] = {box->normal_, box->pressed_, box->disabled_};
    const std::string* names[] = {&normalImage, &pressedImage, &disabledImage};
    for (int i = 0; i < 3; ++i) {
        if (!names[i]->empty()) {
            renderers[i]->setScale9Enabled(true);
            renderers[i]->loadImage(*names[i], type);
        }
    }
    // The pictures arrive after the size was set, so the layout runs again to stretch them to the
    // box.
    box->onSizeChanged();
    return box;
}

bool EditBox::init() {
    Widget::init();
    setTouchEnabled(true);
    return true;
}

bool EditBox::initWithSizeAndBackgroundSprite(const Size& size, Scale9Sprite* normalSprite,
                                              Scale9Sprite* pressedSprite, Scale9Sprite* disabledSprite) {
    if (!init()) {
        return false;
    }
    // Writes into sprites made by initRenderer, so init has to come first. The given sprites are
    // only read from; they don't become children of the box.
    lend(normal_, normalSprite);
    lend(pressed_, pressedSprite);
    lend(disabled_, disabledSprite);
    setContentSize(size);
    return true;
}

// Backgrounds go below at -1 and both labels above at 1. The font and colour fields are applied
// here because labels start without them; later setters update field and label together.
void EditBox::initRenderer() {
    normal_ = addRenderer<Scale9Sprite>(-1);
    pressed_ = addRenderer<Scale9Sprite>(-1);
    disabled_ = addRenderer<Scale9Sprite>(-1);
    textLabel_ = addRenderer<Label>(1);
    placeholderLabel_ = addRenderer<Label>(1);
    applyFont(textLabel_, fontName_, fontSize_);
    applyFont(placeholderLabel_, placeholderFontName_, placeholderFontSize_);
    textLabel_->setTextColor(fontColor_);
    placeholderLabel_->setTextColor(placeholderColor_);
    showBackground(normal_);
    refreshLabels();
}

// ---- look ----

void EditBox::onSizeChanged() {
    const Size& size = getContentSize();
    for (Scale9Sprite* sprite : {normal_, pressed_, disabled_}) {
        sprite->setPosition(Vec2(size.width / 2.0f, size.height / 2.0f));
        sprite->setPreferredSize(size);
    }
    refreshLabels();
    Widget::onSizeChanged();
}

// Anchor and position move together so the text grows away from its aligned side. With a width of
// 200, left gives x 5 and anchor 0, centre gives 100 and 0.5, right gives 195 and 1.
void EditBox::refreshLabels() {
    const Size& size = getContentSize();
    float x = kPadding;
    float anchorX = 0.0f;
    if (alignment_ == TextHAlignment::CENTER) {
        x = size.width / 2.0f;
        anchorX = 0.5f;
    } else if (alignment_ == TextHAlignment::RIGHT) {
        x = size.width - kPadding;
        anchorX = 1.0f;
    }
    // Masking affects the label only; text_ keeps the real characters, and typeText passes those
    // to the delegate.
    std::string shown = inputFlag_ == InputFlag::PASSWORD ? detail::utf8Mask(text_, "*") : text_;
    // Setting a label's string only on a real change avoids needless text layout, as this method
    // also runs for size and alignment changes.
    if (textLabel_->getString() != shown) {
        textLabel_->setString(shown);
    }
    if (placeholderLabel_->getString() != placeHolder_) {
        placeholderLabel_->setString(placeHolder_);
    }
    for (Label* label : {textLabel_, placeholderLabel_}) {
        label->setAnchorPoint(Vec2(anchorX, 0.5f));
        label->setHorizontalAlignment(alignment_);
        label->setPosition(Vec2(x, size.height / 2.0f));
    }
    textLabel_->setVisible(!text_.empty());
    placeholderLabel_->setVisible(text_.empty());
}

// Gives what is on screen, so a password box returns its masked string here.
const std::string& EditBox::getDisplayedString() const {
    return text_.empty() ? placeholderLabel_->getString() : textLabel_->getString();
}

void EditBox::showBackground(Scale9Sprite* shown) {
    // Without a picture of its own, a state shows the normal one.
    if (shown != normal_ && !shown->isImageLoaded() && shown->getImageName().empty()) {
        // A picture that is named but not loaded still counts as the state's own, so this fallback
        // needs both tests to find nothing.
        shown = normal_;
    }
    normal_->setVisible(shown == normal_);
    pressed_->setVisible(shown == pressed_);
    disabled_->setVisible(shown == disabled_);
}

void EditBox::onPressStateChangedToNormal() { showBackground(normal_); }
void EditBox::onPressStateChangedToPressed() { showBackground(pressed_); }
void EditBox::onPressStateChangedToDisabled() { showBackground(disabled_); }

// ---- text and fonts ----

void EditBox::setText(const std::string& text) {
    // Stored as given: neither the input mode nor the maximum length is applied, and the delegate
    // is not told. A NUMERIC box set to "12a" shows "12a".
    text_ = text;
    refreshLabels();
}

void EditBox::setPlaceHolder(const std::string& text) {
    placeHolder_ = text;
    refreshLabels();
}

void EditBox::setFont(const std::string& name, int size) {
    fontName_ = name;
    fontSize_ = size;
    applyFont(textLabel_, fontName_, fontSize_);
}

void EditBox::setFontName(const std::string& name) { setFont(name, fontSize_); }

void EditBox::setFontSize(int size) { setFont(fontName_, size); }

void EditBox::setFontColor(const Color4B& color) {
    fontColor_ = color;
    textLabel_->setTextColor(color);
}

void EditBox::setPlaceholderFont(const std::string& name, int size) {
    placeholderFontName_ = name;
    placeholderFontSize_ = size;
    applyFont(placeholderLabel_, name, size);
}

void EditBox::setPlaceholderFontName(const std::string& name) {
    setPlaceholderFont(name, placeholderFontSize_);
}

void EditBox::setPlaceholderFontSize(int size) { setPlaceholderFont(placeholderFontName_, size); }

void EditBox::setPlaceholderFontColor(const Color4B& color) {
    placeholderColor_ = color;
    placeholderLabel_->setTextColor(color);
}

void EditBox::setTextHorizontalAlignment(TextHAlignment alignment) {
    alignment_ = alignment;
    refreshLabels();
}

void EditBox::setInputFlag(InputFlag flag) {
    inputFlag_ = flag;
    refreshLabels();
}

// ---- keyboard ----

EditBox* EditBox::getKeyboardOwner() { return keyboardOwner(); }

bool EditBox::isKeyboardOpen() const { return keyboardOwner() == this; }

void EditBox::touchDownAction(Ref*, TouchEventType type) {
    if (type == TouchEventType::ENDED) {
        openKeyboard();
    }
}

void EditBox::openKeyboard() {
    // Makes a second open harmless: the delegate hears one begin and the open count rises once,
    // even if both touchDownAction and releaseUpEvent ask for it.
    if (isKeyboardOpen()) {
        return;
    }
    RefPtr<EditBox> keepAlive(this);
    if (EditBox* other = keyboardOwner()) {
        // The previous owner must close while it still owns the keyboard, because endEditing
        // returns early for a box that doesn't, and its delegate would miss the end of editing.
        other->closeKeyboard();
    }
    keyboardOwner() = this;
    ++keyboardOpenCount_;
    if (delegate_) {
        delegate_->editBoxEditingDidBegin(this);
    }
}

// Works on the whole new text, not on an added piece. In DECIMAL mode "1.2.3" becomes "1.23": the
// first point sets sawPoint and the second is dropped. A minus sign is dropped too, so "-5"
// becomes "5".
std::string EditBox::filtered(const std::string& text) const {
    std::string out;
    bool sawPoint = false;
    for (char c : text) {
        // The cast is needed because isdigit is undefined for negative values, which bytes of
        // non-ASCII UTF-8 text can have where char is signed.
        bool digit = std::isdigit(static_cast<unsigned char>(c)) != 0;
        bool keep = true;
        switch (inputMode_) {
            case InputMode::ANY:
                break;
            case InputMode::NUMERIC:
                keep = digit;
                break;
            case InputMode::DECIMAL:
                keep = digit || (c == '.' && !sawPoint);
                sawPoint = sawPoint || c == '.';
                break;
            case InputMode::PHONE_NUMBER:
                keep = digit || std::string(" +*#()-").find(c) != std::string::npos;
                break;
            case InputMode::EMAIL_ADDRESS:
            case InputMode::URL:
            case InputMode::SINGLE_LINE:
                keep = c != '\n' && c != '\r';
                break;
        }
        if (keep) {
            out += c;
        }
    }
    // Cutting after filtering means rejected characters don't use up the limit: NUMERIC with a
    // maximum of 3 turns "a1b2c3" into "123". Zero or less means no limit.
    return maxLength_ > 0 ? detail::utf8Prefix(out, maxLength_) : out;
}

// The argument replaces the entire contents, and is ignored unless this box owns the keyboard.
void EditBox::typeText(const std::string& text) {
    if (!isKeyboardOpen()) {
        return;
    }
    RefPtr<EditBox> keepAlive(this);
    std::string next = filtered(text);
    // Input that filters back to the current text is not reported: in a NUMERIC box holding "12",
    // typing "12x" changes nothing.
    if (next == text_) {
        return;
    }
    text_ = next;
    refreshLabels();
    if (delegate_) {
        delegate_->editBoxTextChanged(this, text_);
    }
}

void EditBox::endEditing(EditBoxDelegate::EditBoxEndAction action, bool returned) {
    if (!isKeyboardOpen()) {
        return;
    }
    RefPtr<EditBox> keepAlive(this);
    // Released before any callback, so the delegate sees the keyboard closed, may open it again,
    // and can't end the same session twice by calling closeKeyboard.
    keyboardOwner() = nullptr;
    if (!delegate_) {
        return;
    }
    delegate_->editBoxEditingDidEndWithAction(this, action);
    // Each callback may clear or replace the delegate, so the field is read afresh before the next
    // one.
    if (delegate_) {
        delegate_->editBoxEditingDidEnd(this);
    }
    if (returned && delegate_) {
        delegate_->editBoxReturn(this);
    }
}

void EditBox::pressReturn() { endEditing(EditBoxDelegate::EditBoxEndAction::RETURN, true); }

void EditBox::closeKeyboard() { endEditing(EditBoxDelegate::EditBoxEndAction::UNKNOWN, false); }

void EditBox::releaseUpEvent() {
    // A touch or click handler run by the base class may drop the last other reference to this
    // box, which is still needed to open the keyboard afterwards.
    RefPtr<EditBox> keepAlive(this);
    Widget::releaseUpEvent();
    openKeyboard();
}

// A box leaving the scene gives up the keyboard silently; the delegate gets no end-of-editing
// call.
void EditBox::onExit() {
    if (keyboardOwner() == this) {
        keyboardOwner() = nullptr;
    }
    Widget::onExit();
}

// ---- clone ----

Widget* EditBox::createCloneInstance() {
    // Supplies just the size; pictures, fonts and text follow in copySpecialProperties.
    return EditBox::create(getContentSize(), static_cast<Scale9Sprite*>(nullptr));
}

void EditBox::copySpecialProperties(Widget* model) {
    auto* box = dynamic_cast<EditBox*>(model);
    if (!box) {
        return;
    }
    lend(normal_, box->normal_);
    lend(pressed_, box->pressed_);
    lend(disabled_, box->disabled_);
    setFont(box->fontName_, box->fontSize_);
    setFontColor(box->fontColor_);
    setPlaceholderFont(box->placeholderFontName_, box->placeholderFontSize_);
    setPlaceholderFontColor(box->placeholderColor_);
    // These fields are assigned directly because setText at the end refreshes the labels once with
    // all of them in place. The delegate pointer is shared, so both boxes report to the same
    // object; keyboard ownership is not copied.
    alignment_ = box->alignment_;
    inputMode_ = box->inputMode_;
    inputFlag_ = box->inputFlag_;
    returnType_ = box->returnType_;
    maxLength_ = box->maxLength_;
    delegate_ = box->delegate_;
    placeHolder_ = box->placeHolder_;
    setText(box->text_);
}

}  // namespace ui
}  // namespace engine
