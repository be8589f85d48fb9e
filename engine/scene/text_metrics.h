#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/base/types.h"

namespace engine {

// The headless engine's text measure. Nothing is rasterised, so every size comes from fixed rules,
// and the same text in the same font always measures the same.
//
// System and TTF fonts (the font name does not matter):
//   - a character below U+0080 advances 0.5 x the font size; any other character 1.0 x the size;
//   - a line is ceil(1.2 x size) high (whole pixels per line).
// Bitmap fonts (".fnt"):
//   - a glyph advances by its xadvance, plus the kerning amount between it and the glyph before
//     it on the same line; a character the font lacks advances 0;
//   - a line is the font's lineHeight high.
// Common rules:
//   - '\n' starts a new line ("a\n" is two lines, the second empty); "" measures 0 x 0;
//   - the width is the widest line's advance sum, not rounded;
//   - wrapping at a width w > 0: a line breaks after the last space that lets it fit (that space
//     is dropped); a word wider than w breaks between characters; every line takes at least one
//     character, so a single glyph wider than w still shows;
//   - an outline of width o adds 2 x o to both dimensions of a non-empty system or TTF text;
//   - a label with fixed dimensions (w, h) reports a non-zero w or h instead of the measured one.
class TextMetrics {
public:
    // The advance of `c` following `previous` (0 at the start of a line).
    using AdvanceFunc = std::function<float(char32_t previous, char32_t c)>;

    struct Lines {
        std::vector<std::u32string> lines;
        std::vector<float> widths;
        float width = 0.0f;  // the widest line
    };

    // Invalid bytes decode as U+FFFD, one per byte.
    static std::u32string decodeUtf8(const std::string& text);
    static std::string encodeUtf8(const std::u32string& text);

    static float systemAdvance(char32_t c, float fontSize);
    static float systemLineHeight(float fontSize);
    static float systemLineWidth(const std::string& text, float fontSize);

    // Splits into lines at '\n' and, with maxWidth > 0, wraps by the rules above.
    static Lines breakLines(const std::u32string& text, float maxWidth, const AdvanceFunc& advance);

    // A system or TTF text's size without fixed dimensions.
    static Size measureSystemText(const std::string& text, float fontSize, float maxWidth = 0.0f,
                                  float outlineWidth = 0.0f);
};

}  // namespace engine
