/*
 * Measures text without drawing it, by decoding UTF-8 to code points, splitting them into lines
 * and summing character advances. measureSystemText runs the whole path with a fixed advance rule,
 * while breakLines accepts any advance function, including one that applies kerning. breakLines
 * cuts at newlines and passes non-empty paragraphs to wrapParagraph when there is a width limit;
 * both record their lines through addLine. Nothing is kept between calls.
 */
#include "engine/scene/text_metrics.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

constexpr char32_t kReplacement = 0xFFFD;
// Slack for float sums, so that ten advances of 0.1 still fit a width of 1.
constexpr float kFitSlack = 1e-3f;

// Covers the half-open range [begin, end). The previous character restarts at 0, so no kerning
// carries over from the line before.
float lineWidth(const std::u32string& text, std::size_t begin, std::size_t end,
                const TextMetrics::AdvanceFunc& advance) {
    float width = 0.0f;
    char32_t previous = 0;
    for (std::size_t i = begin; i < end; ++i) {
        width += advance(previous, text[i]);
        previous = text[i];
    }
    return width;
}

// The width is summed afresh for the final range, because the running sum in wrapParagraph may
// include characters after the break. Lines and widths stay parallel, and an empty range adds an
// empty line of width 0.
void addLine(TextMetrics::Lines& out, const std::u32string& text, std::size_t begin, std::size_t end,
             const TextMetrics::AdvanceFunc& advance) {
    out.lines.push_back(text.substr(begin, end - begin));
    float width = lineWidth(text, begin, end, advance);
    out.widths.push_back(width);
    out.width = std::max(out.width, width);
}

// Lays out one line per pass, taking as many characters as fit and then choosing the break. With
// advances of 1 and a width of 5, "ab cde" overflows at "e" and goes back to the space, giving
// "ab" and "cde"; "hello" at width 3 has no space and gives "hel" and "lo".
void wrapParagraph(TextMetrics::Lines& out, const std::u32string& text, std::size_t begin, std::size_t end,
                   float maxWidth, const TextMetrics::AdvanceFunc& advance) {
    std::size_t pos = begin;
    for (;;) {
        float width = 0.0f;
        char32_t previous = 0;
        std::size_t i = pos;
        std::size_t lastSpace = std::u32string::npos;
        while (i < end) {
            float a = advance(previous, text[i]);
            // The first character is taken whatever its width; otherwise a glyph wider than the
            // limit would leave pos unchanged and the loop would never end.
            if (i > pos && width + a > maxWidth + kFitSlack) {
                break;
            }
            if (text[i] == U' ') {
                lastSpace = i;
            }
            width += a;
            previous = text[i];
            ++i;
        }
        if (i == end) {
            addLine(out, text, pos, end, advance);
            return;
        }
        std::size_t lineEnd = i;
        std::size_t next = i;
        // The overflowing character is itself a space, so all before it stays on this line and
        // only the space is dropped.
        if (text[i] == U' ') {
            next = i + 1;
        } else if (lastSpace != std::u32string::npos && lastSpace > pos) {
            // A space at pos itself does not count, as breaking there would give an empty line.
            // With no usable space, lineEnd and next stay at i and the word is cut there.
            lineEnd = lastSpace;
            next = lastSpace + 1;
        }
        addLine(out, text, pos, lineEnd, advance);
        pos = next;
        if (pos == end) {
            return;  // the break space was the paragraph's last character
        }
    }
}

}  // namespace

std::u32string TextMetrics::decodeUtf8(const std::string& text) {
    std::u32string out;
    // Enough for any input, since each code point comes from at least one byte.
    out.reserve(text.size());
    std::size_t i = 0;
    const std::size_t n = text.size();
    while (i < n) {
        auto byte = static_cast<unsigned char>(text[i]);
        int extra = 0;
        char32_t c = 0;
        if (byte < 0x80) {
            out.push_back(byte);
            ++i;
            continue;
        } else if ((byte & 0xE0) == 0xC0) {
            extra = 1;
            c = byte & 0x1F;
        } else if ((byte & 0xF0) == 0xE0) {
            extra = 2;
            c = byte & 0x0F;
        } else if ((byte & 0xF8) == 0xF0) {
            extra = 3;
            c = byte & 0x07;
        } else {
            // A continuation byte with no lead, or a byte of 0xF8 and above, cannot start a
            // sequence.
            out.push_back(kReplacement);
            ++i;
            continue;
        }
        // The last continuation byte must lie inside the text, so a sequence cut off at the end is
        // invalid.
        bool valid = i + static_cast<std::size_t>(extra) < n;
        for (int k = 1; valid && k <= extra; ++k) {
            auto next = static_cast<unsigned char>(text[i + static_cast<std::size_t>(k)]);
            if ((next & 0xC0) != 0x80) {
                valid = false;
            } else {
                // Each continuation byte adds six low bits: C3 A9 starts as 0x03 and becomes (0x03
                // << 6) | 0x29 = 0xE9.
                c = (c << 6) | (next & 0x3F);
            }
        }
        if (!valid) {
            out.push_back(kReplacement);
            // Skips only the lead byte, so the bytes after it are decoded again on their own: E2
            // 41 gives U+FFFD and then "A".
            ++i;
            continue;
        }
        out.push_back(c);
        i += static_cast<std::size_t>(extra) + 1;
    }
    return out;
}

// The size of the code point picks one to four bytes, the lead taking the top bits and each later
// byte six more. U+20AC takes three: E2 82 AC.
std::string TextMetrics::encodeUtf8(const std::u32string& text) {
    std::string out;
    out.reserve(text.size());
    for (char32_t c : text) {
        if (c < 0x80) {
            out.push_back(static_cast<char>(c));
        } else if (c < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (c >> 6)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else if (c < 0x10000) {
            out.push_back(static_cast<char>(0xE0 | (c >> 12)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xF0 | ((c >> 18) & 0x07)));
            out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        }
    }
    return out;
}

float TextMetrics::systemAdvance(char32_t c, float fontSize) { return c < 0x80 ? 0.5f * fontSize : fontSize; }

float TextMetrics::systemLineHeight(float fontSize) {
    // In double with a little slack: 1.2 x 25 must give 30, not 31.
    return static_cast<float>(std::ceil(1.2 * static_cast<double>(fontSize) - 1e-6));
}

// Treats the text as a single line: '\n' is no break here and adds half the font size.
float TextMetrics::systemLineWidth(const std::string& text, float fontSize) {
    float width = 0.0f;
    for (char32_t c : decodeUtf8(text)) {
        width += systemAdvance(c, fontSize);
    }
    return width;
}

TextMetrics::Lines TextMetrics::breakLines(const std::u32string& text, float maxWidth,
                                           const AdvanceFunc& advance) {
    Lines out;
    // Empty text gives no lines at all, whereas "\n" gives two empty ones.
    if (text.empty()) {
        return out;
    }
    std::size_t begin = 0;
    for (;;) {
        std::size_t end = text.find(U'\n', begin);
        std::size_t paragraphEnd = end == std::u32string::npos ? text.size() : end;
        if (maxWidth > 0.0f && paragraphEnd > begin) {
            wrapParagraph(out, text, begin, paragraphEnd, maxWidth, advance);
        } else {
            addLine(out, text, begin, paragraphEnd, advance);
        }
        if (end == std::u32string::npos) {
            break;
        }
        // After a trailing '\n' this equals the text size; the next search finds nothing and the
        // final empty line is added.
        begin = end + 1;
    }
    return out;
}

Size TextMetrics::measureSystemText(const std::string& text, float fontSize, float maxWidth,
                                    float outlineWidth) {
    // Returns before the outline is added, so empty text stays 0 x 0 even with an outline.
    if (text.empty()) {
        return Size();
    }
    Lines lines = breakLines(decodeUtf8(text), maxWidth,
                             [fontSize](char32_t, char32_t c) { return systemAdvance(c, fontSize); });
    float outline = outlineWidth > 0.0f ? 2.0f * outlineWidth : 0.0f;
    // For "ab\nc" at size 20 with an outline of 1, the width is 20 + 2 = 22 and the height 2 x 24
    // + 2 = 50.
    return Size(lines.width + outline,
                static_cast<float>(lines.lines.size()) * systemLineHeight(fontSize) + outline);
}

}  // namespace engine
