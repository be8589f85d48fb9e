#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/base/types.h"
#include "engine/scene/text_metrics.h"

namespace engine {

struct BMFontGlyph {
    char32_t id = 0;
    Rect rect;  // in the page texture
    float xOffset = 0.0f;
    float yOffset = 0.0f;
    float xAdvance = 0.0f;
    int page = 0;
};

// A bitmap font read from a ".fnt" file in the text format: lines of a keyword followed by
// key=value pairs ("info", "common lineHeight= base=", "page id= file=", "char id= x= y= width=
// height= xoffset= yoffset= xadvance= page=", "kerning first= second= amount="). Unknown
// keywords and keys are skipped; quoted values may hold spaces. A file needs a "common" line
// with a lineHeight above 0 to be valid.
class BMFont {
public:
    // Null when the text is not a valid font; `error` then says why.
    static std::shared_ptr<const BMFont> parse(const std::string& text, const std::string& fontPath,
                                               std::string* error = nullptr);

    const std::string& getPath() const { return path_; }
    float getLineHeight() const { return lineHeight_; }
    float getBase() const { return base_; }
    // The nominal size of the "info" line (0 when missing).
    float getFontSize() const { return fontSize_; }
    const std::string& getFace() const { return face_; }

    const BMFontGlyph* getGlyph(char32_t c) const;
    std::size_t getGlyphCount() const { return glyphs_.size(); }
    float getKerning(char32_t first, char32_t second) const;
    // As written in the file, by page id.
    const std::vector<std::string>& getPageFiles() const { return pages_; }
    // The page's file next to the font file.
    std::string getPagePath(int page) const;

    // The advance of `c` after `previous` on a line (kerning included; 0 for a missing glyph).
    float advance(char32_t previous, char32_t c) const;
    TextMetrics::AdvanceFunc advanceFunc() const;
    Size measure(const std::string& text, float maxWidth = 0.0f) const;

private:
    static uint64_t pairKey(char32_t first, char32_t second) {
        return (static_cast<uint64_t>(first) << 32) | second;
    }

    std::string path_;
    std::string face_;
    float fontSize_ = 0.0f;
    float lineHeight_ = 0.0f;
    float base_ = 0.0f;
    std::vector<std::string> pages_;
    std::unordered_map<char32_t, BMFontGlyph> glyphs_;
    std::unordered_map<uint64_t, float> kerning_;
};

// Parsed fonts by full path; a font file is read once.
class BMFontCache {
public:
    // Looked up along the search paths. Null, with one log line per call, when the file is
    // missing or not a valid font.
    static std::shared_ptr<const BMFont> getFont(const std::string& fntFile);
    static bool isCached(const std::string& fullPath);
    static void purgeCachedData();
};

}  // namespace engine
