/*
 * Keeps a text with its font, wrapping limits and effects, and turns them into line data and a
 * content size. The create functions build a label through a matching init method, which stores
 * the settings and then measures. Setters that can affect the size end in updateContent(), which
 * breaks the text with the metric of the current label type and sets the node's content size; the
 * line getters read the result it leaves in lines_. Colour, shadow, glow and alignment are only
 * stored, so they skip that step.
 */
#include "engine/scene/label.h"

#include "engine/base/log.h"
#include "engine/scene/bmfont.h"

namespace engine {

Label::Label() = default;
Label::~Label() = default;

Label* Label::create() { return createWith<Label>(); }

// The init result is not checked because initWithSystemFont() has no failing path; the TTF
// variants work the same way.
Label* Label::createWithSystemFont(const std::string& text, const std::string& font, float fontSize,
                                   const Size& dimensions, TextHAlignment hAlignment,
                                   TextVAlignment vAlignment) {
    auto* label = new Label();
    label->initWithSystemFont(text, font, fontSize, dimensions, hAlignment, vAlignment);
    label->autorelease();
    return label;
}

Label* Label::createWithTTF(const std::string& text, const std::string& fontFile, float fontSize,
                            const Size& dimensions, TextHAlignment hAlignment, TextVAlignment vAlignment) {
    auto* label = new Label();
    label->initWithTTF(text, fontFile, fontSize, dimensions, hAlignment, vAlignment);
    label->autorelease();
    return label;
}

Label* Label::createWithTTF(const TTFConfig& config, const std::string& text, TextHAlignment hAlignment,
                            float maxLineWidth) {
    auto* label = new Label();
    label->initWithTTF(text, config.fontFilePath, config.fontSize, Size::zero(), hAlignment,
                       TextVAlignment::TOP);
    // Measures a second time only when the limit is above zero, since the label starts with no
    // limit and an unchanged value returns early.
    label->setMaxLineWidth(maxLineWidth);
    label->autorelease();
    return label;
}

Label* Label::createWithBMFont(const std::string& fntFile, const std::string& text, TextHAlignment hAlignment,
                               float maxLineWidth, const Vec2& imageOffset) {
    auto* label = new Label();
    // Loading the font is the one step that can fail. The label has not been autoreleased yet, so
    // it is deleted here and null is returned.
    if (!label->initWithBMFont(fntFile, text, hAlignment, maxLineWidth, imageOffset)) {
        delete label;
        return nullptr;
    }
    label->autorelease();
    return label;
}

bool Label::init() {
    // Labels are placed by their centre, as sprites are.
    setAnchorPoint(Vec2::anchorMiddle());
    // Children added to the label fade along with it.
    setCascadeOpacityEnabled(true);
    return true;
}

bool Label::initWithSystemFont(const std::string& text, const std::string& font, float fontSize,
                               const Size& dimensions, TextHAlignment hAlignment, TextVAlignment vAlignment) {
    // Runs first in each init variant so that the anchor and cascading are set before the text is
    // measured.
    init();
    type_ = LabelType::STRING_TEXTURE;
    systemFontName_ = font;
    systemFontSize_ = fontSize;
    hAlignment_ = hAlignment;
    vAlignment_ = vAlignment;
    dimensionWidth_ = dimensions.width;
    dimensionHeight_ = dimensions.height;
    text_ = text;
    updateContent();
    return true;
}

bool Label::initWithTTF(const std::string& text, const std::string& fontFile, float fontSize,
                        const Size& dimensions, TextHAlignment hAlignment, TextVAlignment vAlignment) {
    init();
    type_ = LabelType::TTF;
    ttfConfig_ = TTFConfig(fontFile, fontSize);
    hAlignment_ = hAlignment;
    vAlignment_ = vAlignment;
    dimensionWidth_ = dimensions.width;
    dimensionHeight_ = dimensions.height;
    text_ = text;
    updateContent();
    return true;
}

bool Label::initWithBMFont(const std::string& fntFile, const std::string& text, TextHAlignment hAlignment,
                           float maxLineWidth, const Vec2& imageOffset) {
    init();
    hAlignment_ = hAlignment;
    maxLineWidth_ = maxLineWidth;
    // Text and wrap limit are stored before the font is set, because setBMFontFilePath() does the
    // measuring for this path.
    text_ = text;
    return setBMFontFilePath(fntFile, imageOffset);
}

// ---- font ----

void Label::setSystemFontName(const std::string& font) {
    // Naming a system font also switches a TTF or bitmap label over to system text. The bitmap
    // font and its path are dropped together, so the getters do not report a font that is no
    // longer in use.
    systemFontName_ = font;
    if (type_ != LabelType::STRING_TEXTURE) {
        type_ = LabelType::STRING_TEXTURE;
        bmFont_.reset();
        bmFontPath_.clear();
    }
    updateContent();
}

void Label::setSystemFontSize(float size) {
    if (size == systemFontSize_) {
        return;
    }
    systemFontSize_ = size;
    // The size is remembered for other label types too, but changes their layout only after a
    // switch to system text.
    if (type_ == LabelType::STRING_TEXTURE) {
        updateContent();
    }
}

bool Label::setTTFConfig(const TTFConfig& config) {
    ttfConfig_ = config;
    type_ = LabelType::TTF;
    bmFont_.reset();
    bmFontPath_.clear();
    updateContent();
    return true;
}

bool Label::setBMFontFilePath(const std::string& fntFile, const Vec2& imageOffset) {
    // The font is fetched before any member changes, so a failure leaves type, path, offset and
    // layout as they were. The shared pointer keeps the font alive for as long as this label
    // measures with it.
    std::shared_ptr<const BMFont> font = BMFontCache::getFont(fntFile);
    if (!font) {
        return false;
    }
    bmFont_ = std::move(font);
    bmFontPath_ = fntFile;
    bmImageOffset_ = imageOffset;
    type_ = LabelType::BMFONT;
    updateContent();
    return true;
}

float Label::getRenderingFontSize() const {
    switch (type_) {
        case LabelType::BMFONT:
            return bmFont_ ? bmFont_->getFontSize() : 0.0f;
        case LabelType::TTF:
            return ttfConfig_.fontSize;
        // System text and CHARMAP both end up here.
        default:
            return systemFontSize_;
    }
}

float Label::getLineHeight() const {
    if (type_ == LabelType::BMFONT) {
        return bmFont_ ? bmFont_->getLineHeight() : 0.0f;
    }
    return TextMetrics::systemLineHeight(getRenderingFontSize());
}

// ---- text ----

void Label::setString(const std::string& text) {
    if (text == text_) {
        return;
    }
    text_ = text;
    updateContent();
}

// Counts decoded characters, not bytes: "é" stored as two UTF-8 bytes counts as one.
int Label::getStringLength() const { return static_cast<int>(TextMetrics::decodeUtf8(text_).size()); }

std::vector<std::string> Label::getLines() const {
    std::vector<std::string> out;
    out.reserve(lines_.lines.size());
    for (const std::u32string& line : lines_.lines) {
        out.push_back(TextMetrics::encodeUtf8(line));
    }
    return out;
}

float Label::getLineWidth(int line) const {
    // An index out of range gives 0 instead of failing. The widths do not include the outline that
    // updateContent() adds to the content size.
    if (line < 0 || static_cast<std::size_t>(line) >= lines_.widths.size()) {
        return 0.0f;
    }
    return lines_.widths[static_cast<std::size_t>(line)];
}

// ---- colour and effects ----

void Label::setTextColor(const Color4B& color) { textColor_ = color; }

void Label::enableOutline(const Color4B& color, int outlineSize) {
    outlineColor_ = color;
    outlineSize_ = static_cast<float>(outlineSize);
    // The outline is part of the measured size of system and TTF text, so it needs a new
    // measurement; shadow and glow do not.
    updateContent();
}

void Label::enableShadow(const Color4B& color, const Size& offset, int blurRadius) {
    shadowEnabled_ = true;
    shadowColor_ = color;
    shadowOffset_ = offset;
    shadowBlur_ = blurRadius;
}

void Label::enableGlow(const Color4B& color) {
    glowEnabled_ = true;
    glowColor_ = color;
}

void Label::disableEffect() {
    // Must be read before the size is cleared, as it decides whether the layout has to be measured
    // again.
    bool hadOutline = outlineSize_ > 0.0f;
    outlineSize_ = 0.0f;
    shadowEnabled_ = false;
    glowEnabled_ = false;
    if (hadOutline) {
        updateContent();
    }
}

// ---- box ----

void Label::setDimensions(float width, float height) {
    // Zero means "use the measured size" on that axis. Negative values and NaN fail the comparison
    // and become 0 as well.
    width = width > 0.0f ? width : 0.0f;
    height = height > 0.0f ? height : 0.0f;
    if (width == dimensionWidth_ && height == dimensionHeight_) {
        return;
    }
    dimensionWidth_ = width;
    dimensionHeight_ = height;
    updateContent();
}

void Label::setMaxLineWidth(float maxLineWidth) {
    maxLineWidth = maxLineWidth > 0.0f ? maxLineWidth : 0.0f;
    if (maxLineWidth == maxLineWidth_) {
        return;
    }
    maxLineWidth_ = maxLineWidth;
    updateContent();
}

void Label::updateContent() {
    // A fixed width wins over the line limit: with width 200 and limit 150, lines wrap at 200. The
    // limit counts only while the width is 0.
    float wrapWidth = dimensionWidth_ > 0.0f ? dimensionWidth_ : maxLineWidth_;
    float lineHeight = 0.0f;
    float outline = 0.0f;
    if (type_ == LabelType::BMFONT && bmFont_) {
        lines_ = TextMetrics::breakLines(TextMetrics::decodeUtf8(text_), wrapWidth, bmFont_->advanceFunc());
        lineHeight = bmFont_->getLineHeight();
    } else {
        float size = getRenderingFontSize();
        lines_ = TextMetrics::breakLines(
            TextMetrics::decodeUtf8(text_), wrapWidth,
            [size](char32_t, char32_t c) { return TextMetrics::systemAdvance(c, size); });
        lineHeight = TextMetrics::systemLineHeight(size);
        // The outline adds its size on both sides. With size 2, two lines of height 20 and a
        // widest line of 100 measure 104 by 2 * 20 + 4 = 44.
        outline = outlineSize_ > 0.0f ? 2.0f * outlineSize_ : 0.0f;
    }
    Size measured;
    if (!lines_.lines.empty()) {
        measured =
            Size(lines_.width + outline, static_cast<float>(lines_.lines.size()) * lineHeight + outline);
    }
    // Each axis is chosen on its own, so setDimensions(200, 0) gives a width of 200 with the
    // height of the wrapped text.
    setContentSize(Size(dimensionWidth_ > 0.0f ? dimensionWidth_ : measured.width,
                        dimensionHeight_ > 0.0f ? dimensionHeight_ : measured.height));
}

}  // namespace engine
