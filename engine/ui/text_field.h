#pragma once

#include <functional>
#include <string>

#include "engine/ui/label_widget.h"

namespace engine {
namespace ui {

namespace detail {
// Characters of UTF-8 text (every byte that does not continue a character starts one).
int utf8Length(const std::string& text);
// The first `chars` characters.
std::string utf8Prefix(const std::string& text, int chars);
// `mask` once per character.
std::string utf8Mask(const std::string& text, const std::string& mask);
}  // namespace detail

// A one-label text input. The label shows the placeholder in its colour while the text is empty,
// otherwise the text in the text colour (each character replaced by the password character in
// password mode). Sizes follow the label as LabelWidget describes.
//
// Keyboard (headless): one field at a time is attached to the input method. attachWithIME (also
// run by a click on the field; touch is on from the start) detaches the field attached before and
// reports ATTACH_WITH_IME; detachWithIME (didNotSelectSelf) reports DETACH_WITH_IME. What the
// platform's keyboard sends arrives through insertText and deleteBackward, which work only while
// the field is attached and report INSERT_TEXT or DELETE_BACKWARD after the text changed (nothing
// when nothing changed). A '\n' in typed text is the return key: the text before it goes in, then
// the field detaches. With max length on, typed text is cut to fit, counted in characters, and
// setString cuts too. Events are reported at once. A field that leaves the scene detaches quietly.
class TextField : public LabelWidget {
public:
    enum class EventType { ATTACH_WITH_IME, DETACH_WITH_IME, INSERT_TEXT, DELETE_BACKWARD };
    using ccTextFieldCallback = std::function<void(Ref*, EventType)>;

    TextField();
    ~TextField() override;
    static TextField* create();
    static TextField* create(const std::string& placeholder, const std::string& fontName, float fontSize);
    bool init() override;

    // ---- text ----
    void setString(const std::string& text);
    const std::string& getString() const { return text_; }
    // In characters.
    int getStringLength() const;
    void setPlaceHolder(const std::string& text);
    const std::string& getPlaceHolder() const { return placeHolder_; }
    void setPlaceHolderColor(const Color3B& color) { setPlaceHolderColor(Color4B(color, 255)); }
    void setPlaceHolderColor(const Color4B& color);
    const Color4B& getPlaceHolderColor() const { return placeHolderColor_; }
    void setTextColor(const Color4B& color);
    const Color4B& getTextColor() const { return textColor_; }

    // ---- limits and password ----
    void setMaxLengthEnabled(bool enabled);
    bool isMaxLengthEnabled() const { return maxLengthEnabled_; }
    void setMaxLength(int length);
    int getMaxLength() const { return maxLength_; }
    void setPasswordEnabled(bool enabled);
    bool isPasswordEnabled() const { return passwordEnabled_; }
    // Its first character masks each character of the text ("*" by default).
    void setPasswordStyleText(const std::string& styleText);
    const std::string& getPasswordStyleText() const { return passwordStyle_; }

    // ---- touch area ----
    // While enabled, touches hit a box of the touch size centred on the field's anchor point.
    void setTouchAreaEnabled(bool enabled) { touchAreaEnabled_ = enabled; }
    bool isTouchAreaEnabled() const { return touchAreaEnabled_; }
    void setTouchSize(const Size& size) { touchSize_ = size; }
    const Size& getTouchSize() const { return touchSize_; }
    bool hitTest(const Vec2& worldPoint) const override;

    // Recorded: nothing is drawn.
    void setCursorEnabled(bool enabled) { cursorEnabled_ = enabled; }
    bool isCursorEnabled() const { return cursorEnabled_; }
    void setCursorChar(char cursor) { cursorChar_ = cursor; }
    char getCursorChar() const { return cursorChar_; }

    // ---- input method ----
    void attachWithIME();
    void detachWithIME();
    void didNotSelectSelf() { detachWithIME(); }
    bool isAttachedWithIME() const;
    bool getAttachWithIME() const { return isAttachedWithIME(); }
    // The field the keyboard types into, or null.
    static TextField* getAttachedTextField();
    // The platform keyboard: false when the field is not attached or nothing changed.
    bool insertText(const std::string& text);
    bool deleteBackward();
    void addEventListener(const ccTextFieldCallback& callback) { eventCallback_ = callback; }

    // ---- look ----
    bool isShowingPlaceHolder() const { return text_.empty(); }
    // What the label shows now.
    const std::string& getDisplayedString() const { return label()->getString(); }
    Label* getTextRenderer() const { return label(); }

    void onExit() override;
    std::string getDescription() const override { return "TextField"; }

protected:
    // Shows the text or the placeholder, then sizes the field.
    void labelChanged() override;
    void releaseUpEvent() override;
    Widget* createCloneInstance() override;
    void copySpecialProperties(Widget* model) override;

private:
    // Cut to the max length when it is on.
    std::string limited(const std::string& text) const;
    void dispatch(EventType type);

    std::string text_;
    std::string placeHolder_;
    Color4B placeHolderColor_ = Color4B(127, 127, 127, 255);
    Color4B textColor_ = Color4B(255, 255, 255, 255);
    bool maxLengthEnabled_ = false;
    int maxLength_ = 10;
    bool passwordEnabled_ = false;
    std::string passwordStyle_ = "*";
    bool touchAreaEnabled_ = false;
    Size touchSize_;
    bool cursorEnabled_ = false;
    char cursorChar_ = '|';
    ccTextFieldCallback eventCallback_;
};

}  // namespace ui
}  // namespace engine
