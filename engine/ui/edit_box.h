#pragma once

#include <string>

#include "engine/scene/label.h"
#include "engine/ui/image_view.h"
#include "engine/ui/widget.h"

namespace engine {
namespace ui {

class EditBox;

// What an edit box tells its owner. Every call has an empty default.
class EditBoxDelegate {
public:
    enum class EditBoxEndAction { UNKNOWN, TAB_TO_NEXT, TAB_TO_PREVIOUS, RETURN };

    virtual ~EditBoxDelegate() = default;
    virtual void editBoxEditingDidBegin(EditBox* /*editBox*/) {}
    virtual void editBoxTextChanged(EditBox* /*editBox*/, const std::string& /*text*/) {}
    virtual void editBoxEditingDidEndWithAction(EditBox* /*editBox*/, EditBoxEndAction /*action*/) {}
    virtual void editBoxEditingDidEnd(EditBox* /*editBox*/) {}
    virtual void editBoxReturn(EditBox* /*editBox*/) {}
};

// A native text input over a background picture. Headless, the platform keyboard is recorded and
// tests play its part.
//
// The box keeps the size it is created with. It shows its text in the font colour (masked with
// '*' per character under the PASSWORD flag), or the placeholder in the placeholder colour and
// size while the text is empty. Touch is on from the start; a click opens the keyboard.
//
// Keyboard: one edit box at a time has it. openKeyboard (touchDownAction with ENDED does the
// same) counts an opening and tells the delegate editBoxEditingDidBegin; opening it for another
// box first closes it for the one that had it. The keyboard then plays the platform's part:
//   typeText(text): the whole text as the player left it: '\n' dropped unless the input mode is
//     ANY, only digits for NUMERIC (digits and one '.' for DECIMAL; digits, spaces and "+*#()-"
//     for PHONE_NUMBER), cut to the max length; then editBoxTextChanged(text) when it changed;
//   pressReturn(): editBoxEditingDidEndWithAction(RETURN), editBoxEditingDidEnd, editBoxReturn;
//   closeKeyboard(): editBoxEditingDidEndWithAction(UNKNOWN), editBoxEditingDidEnd.
// Each of these does nothing while the keyboard is closed; the last two close it. setText from
// code tells the delegate nothing. A box that leaves the scene closes its keyboard quietly.
class EditBox : public Widget {
public:
    enum class KeyboardReturnType { DEFAULT, DONE, SEND, SEARCH, GO, NEXT };
    enum class InputMode { ANY, EMAIL_ADDRESS, NUMERIC, PHONE_NUMBER, URL, DECIMAL, SINGLE_LINE };
    enum class InputFlag {
        PASSWORD,
        SENSITIVE,
        INITIAL_CAPS_WORD,
        INITIAL_CAPS_SENTENCE,
        INITIAL_CAPS_ALL_CHARACTERS,
        LOWERCASE_ALL_CHARACTERS,
    };

    EditBox();
    ~EditBox() override;
    // The sprites lend their pictures, insets and stretching to the box's own renderers; null
    // ones leave a renderer without a picture.
    static EditBox* create(const Size& size, Scale9Sprite* normalSprite,
                           Scale9Sprite* pressedSprite = nullptr, Scale9Sprite* disabledSprite = nullptr);
    // A missing picture is logged; the box still works.
    static EditBox* create(const Size& size, const std::string& normalImage,
                           TextureResType type = TextureResType::LOCAL);
    static EditBox* create(const Size& size, const std::string& normalImage, const std::string& pressedImage,
                           const std::string& disabledImage = "",
                           TextureResType type = TextureResType::LOCAL);
    bool init() override;
    bool initWithSizeAndBackgroundSprite(const Size& size, Scale9Sprite* normalSprite,
                                         Scale9Sprite* pressedSprite = nullptr,
                                         Scale9Sprite* disabledSprite = nullptr);

    // ---- text ----
    void setText(const std::string& text);
    const char* getText() const { return text_.c_str(); }
    void setPlaceHolder(const std::string& text);
    const char* getPlaceHolder() const { return placeHolder_.c_str(); }

    // ---- fonts ----
    void setFont(const std::string& name, int size);
    void setFontName(const std::string& name);
    void setFontSize(int size);
    const std::string& getFontName() const { return fontName_; }
    int getFontSize() const { return fontSize_; }
    void setFontColor(const Color3B& color) { setFontColor(Color4B(color, 255)); }
    void setFontColor(const Color4B& color);
    const Color4B& getFontColor() const { return fontColor_; }
    void setPlaceholderFont(const std::string& name, int size);
    void setPlaceholderFontName(const std::string& name);
    void setPlaceholderFontSize(int size);
    const std::string& getPlaceholderFontName() const { return placeholderFontName_; }
    int getPlaceholderFontSize() const { return placeholderFontSize_; }
    void setPlaceholderFontColor(const Color3B& color) { setPlaceholderFontColor(Color4B(color, 255)); }
    void setPlaceholderFontColor(const Color4B& color);
    const Color4B& getPlaceholderFontColor() const { return placeholderColor_; }
    void setTextHorizontalAlignment(TextHAlignment alignment);
    TextHAlignment getTextHorizontalAlignment() const { return alignment_; }

    // ---- keyboard settings ----
    void setInputMode(InputMode mode) { inputMode_ = mode; }
    InputMode getInputMode() const { return inputMode_; }
    void setInputFlag(InputFlag flag);
    InputFlag getInputFlag() const { return inputFlag_; }
    void setReturnType(KeyboardReturnType type) { returnType_ = type; }
    KeyboardReturnType getReturnType() const { return returnType_; }
    // Characters typed at most; 0 or less means no limit.
    void setMaxLength(int length) { maxLength_ = length; }
    int getMaxLength() const { return maxLength_; }

    void setDelegate(EditBoxDelegate* delegate) { delegate_ = delegate; }
    EditBoxDelegate* getDelegate() const { return delegate_; }

    // ---- keyboard ----
    void touchDownAction(Ref* sender, TouchEventType type);
    void openKeyboard();
    bool isKeyboardOpen() const;
    // Times the keyboard was opened for this box.
    int getKeyboardOpenCount() const { return keyboardOpenCount_; }
    // The box the keyboard belongs to, or null.
    static EditBox* getKeyboardOwner();
    // The platform keyboard's part (see above).
    void typeText(const std::string& text);
    void pressReturn();
    void closeKeyboard();

    // ---- look ----
    // What shows now: the (masked) text, or the placeholder while the text is empty.
    const std::string& getDisplayedString() const;
    bool isShowingPlaceHolder() const { return text_.empty(); }
    Label* getTextLabel() const { return textLabel_; }
    Label* getPlaceholderLabel() const { return placeholderLabel_; }
    Scale9Sprite* getBackgroundSprite() const { return normal_; }
    Scale9Sprite* getPressedSprite() const { return pressed_; }
    Scale9Sprite* getDisabledSprite() const { return disabled_; }

    void onExit() override;
    std::string getDescription() const override { return "EditBox"; }

protected:
    void initRenderer() override;
    void onSizeChanged() override;
    void onPressStateChangedToNormal() override;
    void onPressStateChangedToPressed() override;
    void onPressStateChangedToDisabled() override;
    void releaseUpEvent() override;
    Widget* createCloneInstance() override;
    void copySpecialProperties(Widget* model) override;

private:
    void refreshLabels();
    void showBackground(Scale9Sprite* shown);
    std::string filtered(const std::string& text) const;
    void endEditing(EditBoxDelegate::EditBoxEndAction action, bool returned);

    Scale9Sprite* normal_ = nullptr;
    Scale9Sprite* pressed_ = nullptr;
    Scale9Sprite* disabled_ = nullptr;
    Label* textLabel_ = nullptr;
    Label* placeholderLabel_ = nullptr;

    std::string text_;
    std::string placeHolder_;
    std::string fontName_ = "Arial";
    int fontSize_ = 20;
    Color4B fontColor_ = Color4B(255, 255, 255, 255);
    std::string placeholderFontName_ = "Arial";
    int placeholderFontSize_ = 20;
    Color4B placeholderColor_ = Color4B(127, 127, 127, 255);
    TextHAlignment alignment_ = TextHAlignment::LEFT;
    InputMode inputMode_ = InputMode::SINGLE_LINE;
    InputFlag inputFlag_ = InputFlag::INITIAL_CAPS_ALL_CHARACTERS;
    KeyboardReturnType returnType_ = KeyboardReturnType::DEFAULT;
    int maxLength_ = 0;
    EditBoxDelegate* delegate_ = nullptr;
    int keyboardOpenCount_ = 0;
};

}  // namespace ui
}  // namespace engine
