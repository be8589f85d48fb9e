/*
 * Turns the text of a font file into an immutable BMFont and answers layout questions from it.
 * parse cuts the text into lines, splitLine cuts each line into a keyword and fields, and the
 * keyword decides which part of the font they fill. Measuring passes the font's advance function
 * to TextMetrics, which breaks the lines. BMFontCache keeps parsed fonts by full path in a map
 * shared by its static methods, and hands them out as shared pointers, so a font in use survives a
 * purge.
 */
#include "engine/scene/bmfont.h"

#include <cstdlib>

#include "engine/base/log.h"
#include "engine/platform/file_utils.h"

namespace engine {

namespace {

using Fields = std::unordered_map<std::string, std::string>;

// "char id=65 x=1" -> keyword "char", fields {id: 65, x: 1}. Quoted values keep their spaces.
std::string splitLine(const std::string& line, Fields& fields) {
    // The caller reuses one map for all lines, so values of the previous line must go first.
    fields.clear();
    std::size_t i = 0;
    const std::size_t n = line.size();
    auto skipSpace = [&] {
        // '\r' counts as space, so files with Windows line ends parse the same.
        while (i < n && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) {
            ++i;
        }
    };
    skipSpace();
    std::size_t start = i;
    while (i < n && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') {
        ++i;
    }
    std::string keyword = line.substr(start, i - start);
    // Each pass takes one key=value pair or one bare word. There must be no space around '=': "id
    // = 65" does not set id.
    for (;;) {
        skipSpace();
        if (i >= n) {
            break;
        }
        start = i;
        while (i < n && line[i] != '=' && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') {
            ++i;
        }
        std::string key = line.substr(start, i - start);
        if (i >= n || line[i] != '=') {
            continue;  // a bare word: nothing to keep
        }
        ++i;
        std::string value;
        if (i < n && line[i] == '"') {
            // For face="A B" the opening quote is at 5 and the closing one at 9, so 3 characters
            // from 6 are taken. Without a closing quote the value runs to the end of the line.
            std::size_t close = line.find('"', i + 1);
            if (close == std::string::npos) {
                close = n;
            }
            value = line.substr(i + 1, close - i - 1);
            i = close < n ? close + 1 : n;
        } else {
            start = i;
            while (i < n && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') {
                ++i;
            }
            value = line.substr(start, i - start);
        }
        // A key repeated on a line keeps its last value.
        fields[key] = value;
    }
    return keyword;
}

// The fallback serves a missing or empty value; text that is not a number gives 0. A float holds
// whole numbers exactly up to 16777216, well above the highest Unicode code point, so character
// ids lose nothing.
float number(const Fields& fields, const char* key, float fallback = 0.0f) {
    auto it = fields.find(key);
    if (it == fields.end() || it->second.empty()) {
        return fallback;
    }
    return std::strtof(it->second.c_str(), nullptr);
}

bool has(const Fields& fields, const char* key) { return fields.find(key) != fields.end(); }

std::unordered_map<std::string, std::shared_ptr<const BMFont>>& cache() {
    // Allocated once and not deleted, so the map stays usable while other static objects are
    // destroyed at exit.
    static auto* fonts = new std::unordered_map<std::string, std::shared_ptr<const BMFont>>();
    return *fonts;
}

}  // namespace

std::shared_ptr<const BMFont> BMFont::parse(const std::string& text, const std::string& fontPath,
                                            std::string* error) {
    auto font = std::make_shared<BMFont>();
    font->path_ = fontPath;
    bool sawCommon = false;
    Fields fields;
    std::size_t begin = 0;
    while (begin < text.size()) {
        std::size_t end = text.find('\n', begin);
        if (end == std::string::npos) {
            end = text.size();
        }
        std::string keyword = splitLine(text.substr(begin, end - begin), fields);
        // For a last line without a newline this lands past the end of the text and stops the
        // loop.
        begin = end + 1;
        if (keyword == "info") {
            auto face = fields.find("face");
            if (face != fields.end()) {
                font->face_ = face->second;
            }
            // The sign is dropped: size=-32 gives 32.
            font->fontSize_ = std::abs(number(fields, "size"));
        } else if (keyword == "common") {
            sawCommon = true;
            font->lineHeight_ = number(fields, "lineHeight");
            font->base_ = number(fields, "base");
        } else if (keyword == "page") {
            auto id = static_cast<int>(number(fields, "id"));
            auto file = fields.find("file");
            // The range is checked before the resize, since the id comes from the file and sets
            // the vector's length. Ids may come in any order: if id=2 is first, slots 0 and 1 stay
            // empty until their own lines fill them.
            if (id >= 0 && id < 1024 && file != fields.end()) {
                if (font->pages_.size() <= static_cast<std::size_t>(id)) {
                    font->pages_.resize(static_cast<std::size_t>(id) + 1);
                }
                font->pages_[static_cast<std::size_t>(id)] = file->second;
            }
        } else if (keyword == "char") {
            // Without this check a line lacking an id would be stored as character 0.
            if (!has(fields, "id")) {
                continue;
            }
            BMFontGlyph glyph;
            glyph.id = static_cast<char32_t>(number(fields, "id"));
            glyph.rect = Rect(number(fields, "x"), number(fields, "y"), number(fields, "width"),
                              number(fields, "height"));
            glyph.xOffset = number(fields, "xoffset");
            glyph.yOffset = number(fields, "yoffset");
            glyph.xAdvance = number(fields, "xadvance");
            glyph.page = static_cast<int>(number(fields, "page"));
            font->glyphs_[glyph.id] = glyph;
        } else if (keyword == "kerning") {
            if (!has(fields, "first") || !has(fields, "second")) {
                continue;
            }
            auto first = static_cast<char32_t>(number(fields, "first"));
            auto second = static_cast<char32_t>(number(fields, "second"));
            font->kerning_[pairKey(first, second)] = number(fields, "amount");
        }
    }
    // Written as a negated comparison so that a NaN lineHeight is refused too.
    if (!sawCommon || !(font->lineHeight_ > 0.0f)) {
        if (error) {
            *error = sawCommon ? "lineHeight is not above 0" : "no \"common\" line";
        }
        return nullptr;
    }
    return font;
}

// The pointer leads into the font's own map, so it is good only while the font lives.
const BMFontGlyph* BMFont::getGlyph(char32_t c) const {
    auto it = glyphs_.find(c);
    return it == glyphs_.end() ? nullptr : &it->second;
}

// Order matters: pairKey puts first in the upper 32 bits, so the pair A, V differs from V, A. An
// unlisted pair gives 0.
float BMFont::getKerning(char32_t first, char32_t second) const {
    if (kerning_.empty()) {
        return 0.0f;
    }
    auto it = kerning_.find(pairKey(first, second));
    return it == kerning_.end() ? 0.0f : it->second;
}

// With the font at "fonts/a.fnt" and the page file "a_0.png" this gives "fonts/a_0.png". An id out
// of range or a slot left empty gives "".
std::string BMFont::getPagePath(int page) const {
    if (page < 0 || static_cast<std::size_t>(page) >= pages_.size() ||
        pages_[static_cast<std::size_t>(page)].empty()) {
        return "";
    }
    std::size_t slash = path_.find_last_of('/');
    std::string folder = slash == std::string::npos ? "" : path_.substr(0, slash + 1);
    return folder + pages_[static_cast<std::size_t>(page)];
}

float BMFont::advance(char32_t previous, char32_t c) const {
    const BMFontGlyph* glyph = getGlyph(c);
    if (!glyph) {
        return 0.0f;
    }
    // A previous of 0 marks the start of a line, where no kerning applies.
    return glyph->xAdvance + (previous ? getKerning(previous, c) : 0.0f);
}

TextMetrics::AdvanceFunc BMFont::advanceFunc() const {
    // Captures the bare pointer, so the function must not outlive the font.
    return [this](char32_t previous, char32_t c) { return advance(previous, c); };
}

Size BMFont::measure(const std::string& text, float maxWidth) const {
    if (text.empty()) {
        return Size();
    }
    TextMetrics::Lines lines =
        TextMetrics::breakLines(TextMetrics::decodeUtf8(text), maxWidth, advanceFunc());
    // Height counts whole lines: 3 lines at a lineHeight of 20 give 60.
    return Size(lines.width, static_cast<float>(lines.lines.size()) * lineHeight_);
}

std::shared_ptr<const BMFont> BMFontCache::getFont(const std::string& fntFile) {
    if (fntFile.empty()) {
        log("BMFont: no font file given");
        return nullptr;
    }
    FileUtils* files = FileUtils::getInstance();
    // Checked first: the path lookup would log a line of its own.
    if (!files->isFileExist(fntFile)) {
        log("BMFont: font file \"%s\" not found", fntFile.c_str());
        return nullptr;
    }
    // Keyed by full path, so different names for one file share one font.
    std::string fullPath = files->fullPathForFilename(fntFile);
    auto& fonts = cache();
    auto it = fonts.find(fullPath);
    if (it != fonts.end()) {
        return it->second;
    }
    std::string error;
    std::shared_ptr<const BMFont> font = BMFont::parse(files->getStringFromFile(fullPath), fullPath, &error);
    if (!font) {
        log("BMFont: \"%s\" is not a valid font: %s", fntFile.c_str(), error.c_str());
        // Nothing is stored for a bad file, so each later call parses and logs again.
        return nullptr;
    }
    fonts.emplace(fullPath, font);
    return font;
}

// Compares the key as given; a short file name is not resolved here.
bool BMFontCache::isCached(const std::string& fullPath) { return cache().count(fullPath) > 0; }

// Fonts still held elsewhere live on, and the next getFont for such a file parses a second copy.
void BMFontCache::purgeCachedData() { cache().clear(); }

}  // namespace engine
