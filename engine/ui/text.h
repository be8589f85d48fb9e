/*
 * A text widget that keeps almost no state of its own: string, colours and effects are read from
 * and written to the label of LabelWidget. Calls that need the size refreshed are defined out of
 * line, where they also run labelChanged.
 */
#pragma once

#include <string>

#include "engine/ui/label_widget.h"

namespace engine {
namespace ui {

// A text widget; its size follows the label as LabelWidget describes.
class Text : public LabelWidget {
public:
    enum class Type { SYSTEM, TTF };

    static Text* create();
    static Text* create(const std::string& text, const std::string& fontName, float fontSize);

    void setString(const std::string& text);
    const std::string& getString() const { return label()->getString(); }
    int getStringLength() const { return label()->getStringLength(); }

    // Derived on each call from the font in use, so it changes with the font and is never stored.
    Type getType() const { return usesFontFile() ? Type::TTF : Type::SYSTEM; }

    // Goes straight to the label without labelChanged, so a colour change does not refit the
    // widget.
    void setTextColor(const Color4B& color) { label()->setTextColor(color); }
    const Color4B& getTextColor() const { return label()->getTextColor(); }

    void enableOutline(const Color4B& color, int outlineSize = 1);
    void enableShadow(const Color4B& color = Color4B(0, 0, 0, 255), const Size& offset = Size(2, -2),
                      int blurRadius = 0);
    void enableGlow(const Color4B& color);
    void disableEffect();
    bool isOutlineEnabled() const { return label()->isOutlineEnabled(); }
    float getOutlineSize() const { return label()->getOutlineSize(); }
    const Color4B& getOutlineColor() const { return label()->getOutlineColor(); }
    bool isShadowEnabled() const { return label()->isShadowEnabled(); }

    // Recorded: the headless text does not grow while pressed.
    void setTouchScaleChangeEnabled(bool enabled) { touchScaleChange_ = enabled; }
    bool isTouchScaleChangeEnabled() const { return touchScaleChange_; }

    // Hands out the label itself; changes made through it bypass labelChanged.
    Label* getLabelRenderer() const { return label(); }
    std::string getDescription() const override { return "Label"; }

protected:
    Widget* createCloneInstance() override;
    void copySpecialProperties(Widget* model) override;

private:
    // Its only effect here is to be reported by the getter and carried to clones.
    bool touchScaleChange_ = false;
};

}  // namespace ui
}  // namespace engine
