#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/scene/node.h"
#include "engine/scene/text_metrics.h"

namespace engine {

class BMFont;

enum class TextHAlignment { LEFT = 0, CENTER = 1, RIGHT = 2 };
enum class TextVAlignment { TOP = 0, CENTER = 1, BOTTOM = 2 };

struct TTFConfig {
    std::string fontFilePath;
    float fontSize = 12.0f;

    TTFConfig() = default;
    TTFConfig(const std::string& path, float size) : fontFilePath(path), fontSize(size) {}  // NOLINT
};

// A text node. Nothing is drawn: the label keeps its text, font and effects and sizes itself by
// TextMetrics (see text_metrics.h), so its content size is exact and repeatable. The content
// size is brought up to date by every setter.
//
// Size: measured from the text; a non-zero fixed dimension (setDimensions) replaces the measured
// one and gives the wrapping width; without a fixed width, setMaxLineWidth wraps and the width is
// the widest line's. Outlines count for system and TTF text only (bitmap glyphs carry their own).
class Label : public Node {
public:
    enum class LabelType { TTF, BMFONT, CHARMAP, STRING_TEXTURE };

    Label();
    ~Label() override;

    static Label* create();
    static Label* createWithSystemFont(const std::string& text, const std::string& font, float fontSize,
                                       const Size& dimensions = Size::zero(),
                                       TextHAlignment hAlignment = TextHAlignment::LEFT,
                                       TextVAlignment vAlignment = TextVAlignment::TOP);
    // The font file is recorded, not opened: TTF text uses the system metric.
    static Label* createWithTTF(const std::string& text, const std::string& fontFile, float fontSize,
                                const Size& dimensions = Size::zero(),
                                TextHAlignment hAlignment = TextHAlignment::LEFT,
                                TextVAlignment vAlignment = TextVAlignment::TOP);
    static Label* createWithTTF(const TTFConfig& config, const std::string& text,
                                TextHAlignment hAlignment = TextHAlignment::LEFT, float maxLineWidth = 0.0f);
    // Null, with a log line, when the font file is missing or not a valid font.
    static Label* createWithBMFont(const std::string& fntFile, const std::string& text,
                                   TextHAlignment hAlignment = TextHAlignment::LEFT,
                                   float maxLineWidth = 0.0f, const Vec2& imageOffset = Vec2::zero());

    bool init() override;

    LabelType getLabelType() const { return type_; }

    // ---- font ----
    void setSystemFontName(const std::string& font);
    const std::string& getSystemFontName() const { return systemFontName_; }
    void setSystemFontSize(float size);
    float getSystemFontSize() const { return systemFontSize_; }
    bool setTTFConfig(const TTFConfig& config);
    const TTFConfig& getTTFConfig() const { return ttfConfig_; }
    // False, with a log line, for a missing or invalid font; the label then keeps its font.
    bool setBMFontFilePath(const std::string& fntFile, const Vec2& imageOffset = Vec2::zero());
    const std::string& getBMFontFilePath() const { return bmFontPath_; }
    // The font that measures the label now (null unless it is a bitmap-font label).
    const BMFont* getBMFont() const { return bmFont_.get(); }
    // The size of the font in use: the TTF or system size; a bitmap font's nominal size.
    float getRenderingFontSize() const;
    float getLineHeight() const;

    // ---- text ----
    virtual void setString(const std::string& text);
    const std::string& getString() const { return text_; }
    int getStringLength() const;
    int getStringNumLines() const { return static_cast<int>(lines_.lines.size()); }
    // The lines as laid out (after '\n' and wrapping).
    std::vector<std::string> getLines() const;
    float getLineWidth(int line) const;

    // ---- colour and effects ----
    void setTextColor(const Color4B& color);
    const Color4B& getTextColor() const { return textColor_; }
    // A width of 0 or less switches the outline off (the colour is kept).
    void enableOutline(const Color4B& color, int outlineSize = -1);
    void enableShadow(const Color4B& color = Color4B(0, 0, 0, 255), const Size& offset = Size(2, -2),
                      int blurRadius = 0);
    void enableGlow(const Color4B& color);
    void disableEffect();
    bool isOutlineEnabled() const { return outlineSize_ > 0.0f; }
    float getOutlineSize() const { return outlineSize_ > 0.0f ? outlineSize_ : 0.0f; }
    const Color4B& getOutlineColor() const { return outlineColor_; }
    bool isShadowEnabled() const { return shadowEnabled_; }
    const Color4B& getShadowColor() const { return shadowColor_; }
    const Size& getShadowOffset() const { return shadowOffset_; }
    int getShadowBlurRadius() const { return shadowBlur_; }
    bool isGlowEnabled() const { return glowEnabled_; }
    const Color4B& getGlowColor() const { return glowColor_; }

    // ---- box and alignment ----
    void setDimensions(float width, float height);
    Size getDimensions() const { return Size(dimensionWidth_, dimensionHeight_); }
    void setWidth(float width) { setDimensions(width, dimensionHeight_); }
    float getWidth() const { return dimensionWidth_; }
    void setHeight(float height) { setDimensions(dimensionWidth_, height); }
    float getHeight() const { return dimensionHeight_; }
    void setMaxLineWidth(float maxLineWidth);
    float getMaxLineWidth() const { return maxLineWidth_; }
    // Recorded: wrapping always falls back to breaking between characters.
    void setLineBreakWithoutSpace(bool breakWithoutSpace) { breakWithoutSpace_ = breakWithoutSpace; }
    bool isLineBreakWithoutSpace() const { return breakWithoutSpace_; }

    void setAlignment(TextHAlignment hAlignment) { hAlignment_ = hAlignment; }
    void setAlignment(TextHAlignment hAlignment, TextVAlignment vAlignment) {
        hAlignment_ = hAlignment;
        vAlignment_ = vAlignment;
    }
    void setHorizontalAlignment(TextHAlignment hAlignment) { hAlignment_ = hAlignment; }
    void setVerticalAlignment(TextVAlignment vAlignment) { vAlignment_ = vAlignment; }
    TextHAlignment getHorizontalAlignment() const { return hAlignment_; }
    TextVAlignment getVerticalAlignment() const { return vAlignment_; }

    // Recorded for the look only; the metric ignores it.
    void setAdditionalKerning(float space) { additionalKerning_ = space; }
    float getAdditionalKerning() const { return additionalKerning_; }

    bool initWithSystemFont(const std::string& text, const std::string& font, float fontSize,
                            const Size& dimensions, TextHAlignment hAlignment, TextVAlignment vAlignment);
    bool initWithTTF(const std::string& text, const std::string& fontFile, float fontSize,
                     const Size& dimensions, TextHAlignment hAlignment, TextVAlignment vAlignment);
    bool initWithBMFont(const std::string& fntFile, const std::string& text, TextHAlignment hAlignment,
                        float maxLineWidth, const Vec2& imageOffset);

protected:
    // Re-measures and sets the content size.
    void updateContent();

private:
    LabelType type_ = LabelType::STRING_TEXTURE;
    std::string text_;
    std::string systemFontName_ = "Arial";
    float systemFontSize_ = 12.0f;
    TTFConfig ttfConfig_;
    std::string bmFontPath_;
    std::shared_ptr<const BMFont> bmFont_;
    Vec2 bmImageOffset_;

    TextMetrics::Lines lines_;
    float dimensionWidth_ = 0.0f;
    float dimensionHeight_ = 0.0f;
    float maxLineWidth_ = 0.0f;
    bool breakWithoutSpace_ = false;
    TextHAlignment hAlignment_ = TextHAlignment::LEFT;
    TextVAlignment vAlignment_ = TextVAlignment::TOP;
    float additionalKerning_ = 0.0f;

    Color4B textColor_ = Color4B(255, 255, 255, 255);
    float outlineSize_ = 0.0f;
    Color4B outlineColor_ = Color4B(0, 0, 0, 255);
    bool shadowEnabled_ = false;
    Color4B shadowColor_ = Color4B(0, 0, 0, 255);
    Size shadowOffset_;
    int shadowBlur_ = 0;
    bool glowEnabled_ = false;
    Color4B glowColor_;
};

}  // namespace engine
