/*
 * Keeps the real text in text_ and rebuilds what the label shows from it in labelChanged, which
 * every change to text, placeholder, colour or password mode passes through. One pointer shared by
 * all fields names the field attached to the input method; insertText and deleteBackward act only
 * for that field. Events are dispatched after the state is updated, and methods that may run
 * callbacks hold a reference to the field until they finish. Lengths and cuts go by UTF-8
 * characters, not bytes.
 */
#include "engine/ui/text_field.h"

#include <algorithm>

namespace engine {
namespace ui {

namespace detail {

namespace {
// Continuation bytes have 10 as their top two bits. In "é" (0xC3 0xA9), 0xA9 masks to 0x80 and
// continues, while 0xC3 masks to 0xC0 and starts a character.
bool continues(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }
}  // namespace

int utf8Length(const std::string& text) {
    return static_cast<int>(std::count_if(text.begin(), text.end(), [](char c) { return !continues(c); }));
}

std::string utf8Prefix(const std::string& text, int chars) {
    if (chars <= 0) {
        return std::string();
    }
    int seen = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Cuts at the start of the character after the last one wanted; continuation bytes
        // short-circuit and are not counted. For "aéb" and 2, the starts are bytes 0, 1 and 3; at
        // byte 3 seen is 2, so bytes 0 to 2, "aé", are returned.
        if (!continues(text[i]) && seen++ == chars) {
            return text.substr(0, i);
        }
    }
    return text;
}

std::string utf8Mask(const std::string& text, const std::string& mask) {
    std::string out;
    for (int i = utf8Length(text); i > 0; --i) {
        out += mask;
    }
    return out;
}

}  // namespace detail

namespace {

// Returns the pointer by reference so callers can assign it. It owns nothing, which is why the
// destructor and onExit must clear it.
TextField*& attachedField() {
    static TextField* field = nullptr;
    return field;
}

}  // namespace

TextField::TextField() = default;

TextField::~TextField() {
    if (attachedField() == this) {
        attachedField() = nullptr;
    }
}

TextField* TextField::create() { return createWith<TextField>(); }

TextField* TextField::create(const std::string& placeholder, const std::string& fontName, float fontSize) {
    TextField* field = create();
    field->setFontName(fontName);
    field->setFontSize(fontSize);
    field->setPlaceHolder(placeholder);
    return field;
}

bool TextField::init() {
    LabelWidget::init();
    setTouchEnabled(true);
    // Gives the label the placeholder and its colour from the start, as text_ is still empty.
    labelChanged();
    return true;
}

// ---- text ----

std::string TextField::limited(const std::string& text) const {
    return maxLengthEnabled_ ? detail::utf8Prefix(text, maxLength_) : text;
}

// Reports no event; INSERT_TEXT comes from insertText alone.
void TextField::setString(const std::string& text) {
    text_ = limited(text);
    labelChanged();
}

int TextField::getStringLength() const { return detail::utf8Length(text_); }

void TextField::setPlaceHolder(const std::string& text) {
    placeHolder_ = text;
    labelChanged();
}

void TextField::setPlaceHolderColor(const Color4B& color) {
    placeHolderColor_ = color;
    labelChanged();
}

void TextField::setTextColor(const Color4B& color) {
    textColor_ = color;
    labelChanged();
}

void TextField::setMaxLengthEnabled(bool enabled) {
    maxLengthEnabled_ = enabled;
    // Setting the text again applies the limit at once. Characters cut this way do not return when
    // the limit is turned off.
    setString(text_);
}

void TextField::setMaxLength(int length) {
    // A negative length counts as 0, which empties the text while the limit is on.
    maxLength_ = std::max(0, length);
    setString(text_);
}

void TextField::setPasswordEnabled(bool enabled) {
    passwordEnabled_ = enabled;
    labelChanged();
}

void TextField::setPasswordStyleText(const std::string& styleText) {
    // An empty style would mask the text to nothing, so the previous character stays.
    if (styleText.empty()) {
        return;
    }
    passwordStyle_ = detail::utf8Prefix(styleText, 1);
    labelChanged();
}

// The mask reaches only the label; text_ and getString keep the real characters.
void TextField::labelChanged() {
    if (text_.empty()) {
        label()->setString(placeHolder_);
        label()->setTextColor(placeHolderColor_);
    } else {
        label()->setString(passwordEnabled_ ? detail::utf8Mask(text_, passwordStyle_) : text_);
        label()->setTextColor(textColor_);
    }
    fitToLabel();
}

bool TextField::hitTest(const Vec2& worldPoint) const {
    if (!touchAreaEnabled_) {
        return Widget::hitTest(worldPoint);
    }
    Vec2 local = convertToNodeSpace(worldPoint);
    Vec2 anchor = getAnchorPointInPoints();
    Vec2 ratio = getAnchorPoint();
    // Lines up the box's own anchor ratio with the field's anchor point. With the anchor at (50,
    // 20), ratio (0.5, 0.5) and touch size 200 by 60, the box starts at (-50, -10); with ratio (0,
    // 0) it would start at the anchor point.
    Rect area(anchor.x - touchSize_.width * ratio.x, anchor.y - touchSize_.height * ratio.y, touchSize_.width,
              touchSize_.height);
    return area.containsPoint(local);
}

// ---- input method ----

TextField* TextField::getAttachedTextField() { return attachedField(); }

bool TextField::isAttachedWithIME() const { return attachedField() == this; }

void TextField::dispatch(EventType type) {
    if (eventCallback_) {
        ccTextFieldCallback callback = eventCallback_;  // the callback may replace itself
        callback(this, type);
    }
}

void TextField::attachWithIME() {
    if (isAttachedWithIME()) {
        return;
    }
    RefPtr<TextField> keepAlive(this);
    // The previous field detaches first, so its DETACH_WITH_IME comes before this field's
    // ATTACH_WITH_IME.
    if (TextField* previous = attachedField()) {
        previous->detachWithIME();
    }
    attachedField() = this;
    dispatch(EventType::ATTACH_WITH_IME);
}

void TextField::detachWithIME() {
    if (!isAttachedWithIME()) {
        return;
    }
    RefPtr<TextField> keepAlive(this);
    // Cleared before the event, so the callback already sees the field as detached and a nested
    // detach returns early.
    attachedField() = nullptr;
    dispatch(EventType::DETACH_WITH_IME);
}

bool TextField::insertText(const std::string& text) {
    if (!isAttachedWithIME()) {
        return false;
    }
    RefPtr<TextField> keepAlive(this);
    std::size_t newline = text.find('\n');
    // Without a newline, find gives npos and substr takes everything. From "ab\ncd" only "ab" is
    // typed; the rest is dropped.
    std::string typed = text.substr(0, newline);
    bool changed = false;
    if (!typed.empty()) {
        std::string next = text_ + typed;
        if (maxLengthEnabled_) {
            next = detail::utf8Prefix(next, maxLength_);
        }
        // A full field ends up unchanged: "abc" with limit 3 plus "d" is cut back to "abc", so no
        // event is sent and the result is false.
        if (next != text_) {
            text_ = next;
            labelChanged();
            changed = true;
            dispatch(EventType::INSERT_TEXT);
        }
    }
    // The return key detaches even when no text went in. If the callback has already detached the
    // field, this does nothing.
    if (newline != std::string::npos) {
        detachWithIME();
    }
    return changed;
}

bool TextField::deleteBackward() {
    if (!isAttachedWithIME() || text_.empty()) {
        return false;
    }
    RefPtr<TextField> keepAlive(this);
    std::size_t end = text_.size() - 1;
    // Steps back to the first byte of the last character. For "aé", end goes from 2 to 1 and the
    // erase leaves "a", never half a character.
    while (end > 0 && (static_cast<unsigned char>(text_[end]) & 0xC0) == 0x80) {
        --end;
    }
    text_.erase(end);
    labelChanged();
    dispatch(EventType::DELETE_BACKWARD);
    return true;
}

void TextField::releaseUpEvent() {
    // Click handlers run by the base call may release the field, which is still needed for
    // attaching.
    RefPtr<TextField> keepAlive(this);
    Widget::releaseUpEvent();
    attachWithIME();
}

// Clears the pointer directly instead of calling detachWithIME, so no event is reported.
void TextField::onExit() {
    if (attachedField() == this) {
        attachedField() = nullptr;
    }
    Widget::onExit();
}

// ---- clone ----

Widget* TextField::createCloneInstance() { return TextField::create(); }

void TextField::copySpecialProperties(Widget* model) {
    auto* field = dynamic_cast<TextField*>(model);
    if (!field) {
        return;
    }
    setFontName(field->getFontName());
    setFontSize(field->getFontSize());
    setPlaceHolder(field->placeHolder_);
    setPlaceHolderColor(field->placeHolderColor_);
    setTextColor(field->textColor_);
    setMaxLength(field->maxLength_);
    setMaxLengthEnabled(field->maxLengthEnabled_);
    setPasswordStyleText(field->passwordStyle_);
    setPasswordEnabled(field->passwordEnabled_);
    setTextHorizontalAlignment(field->getTextHorizontalAlignment());
    setTextVerticalAlignment(field->getTextVerticalAlignment());
    setTouchAreaEnabled(field->touchAreaEnabled_);
    setTouchSize(field->touchSize_);
    setCursorEnabled(field->cursorEnabled_);
    setCursorChar(field->cursorChar_);
    setTextAreaSize(field->getTextAreaSize());
    // Set after the limit and password options, so the label is built under the copied rules.
    setString(field->text_);
    // The clone shares the model's listener, but attachment is not copied.
    eventCallback_ = field->eventCallback_;
}

}  // namespace ui
}  // namespace engine
