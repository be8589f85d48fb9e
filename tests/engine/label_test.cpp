/*
 * Pins down how labels measure and break text with system fonts, TTF files and bitmap fonts.
 * System text follows a fixed metric instead of a real font, so the expected sizes are exact;
 * bitmap text takes advances, kerning and line height from its .fnt file. Parsed bitmap fonts sit
 * in a static cache shared by all labels, which the fixture empties around each test. The parser
 * is also tested alone, with odd and broken input.
 */
#include "engine/scene/label.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/log.h"
#include "engine/platform/file_utils.h"
#include "engine/scene/bmfont.h"
#include "engine/scene/text_metrics.h"
#include "engine/testing/engine_test.h"

using namespace engine;

namespace {

// Purges the font cache before the base set-up, so no test sees a font parsed by another, and
// again before the base tear-down, so cached fonts go first.
class LabelTest : public engine::testing::EngineTest {
protected:
    void SetUp() override {
        BMFontCache::purgeCachedData();
        EngineTest::SetUp();
    }
    void TearDown() override {
        BMFontCache::purgeCachedData();
        EngineTest::TearDown();
    }
};

struct SystemCase {
    const char* what;
    std::string text;
    float fontSize;
    // 0 means no limit: lines then break only at newlines.
    float maxLineWidth;
    // Added on each side, so it counts twice in width and height: "Hi" is 20 by 24 and becomes 26
    // by 30 with 3.
    int outline;
    Size expected;
    int lines;
};

// An ASCII character is half the font size wide and a CJK one the full size, so "a中b" at 20 is 10
// + 20 + 10 = 40. A line is 1.2 times the size, rounded up: 23 gives 27.6, hence 28.
TEST_F(LabelTest, SystemTextFollowsTheFixedMetric) {
    // Wrapping traced: "aa bb" takes 50 of 55 and " cc" would make it 80, so "cc" moves down.
    // "abcdefgh" at 35 fits three characters a line: 3 + 3 + 2. A newline at the end opens an
    // empty third line, 3 x 24 = 72, while empty text has no line and no size, even with an
    // outline.
    const std::vector<SystemCase> cases = {
        {"ascii", "Hello", 20, 0, 0, Size(50, 24), 1},
        {"wide", "中文", 20, 0, 0, Size(40, 24), 1},
        {"mixed", "a中b", 20, 0, 0, Size(40, 24), 1},
        {"odd size keeps half pixels", "abc", 25, 0, 0, Size(37.5f, 30), 1},
        {"line height rounds up", "x", 23, 0, 0, Size(11.5f, 28), 1},
        {"new lines", "ab\ncdef\n", 20, 0, 0, Size(40, 72), 3},
        {"wrap at a space", "aaa bbb", 20, 40, 0, Size(30, 48), 2},
        {"wrap keeps what fits", "aa bb cc", 20, 55, 0, Size(50, 48), 2},
        {"long word breaks between characters", "abcdefgh", 20, 35, 0, Size(30, 72), 3},
        {"wide text breaks anywhere", "中文字体", 20, 50, 0, Size(40, 48), 2},
        {"a glyph wider than the line still shows", "中", 20, 5, 0, Size(20, 24), 1},
        {"outline on both sides", "Hi", 20, 0, 3, Size(26, 30), 1},
        {"empty", "", 20, 0, 3, Size(0, 0), 0},
    };
    for (const SystemCase& c : cases) {
        Label* label = Label::createWithSystemFont(c.text, "Arial", c.fontSize);
        label->setMaxLineWidth(c.maxLineWidth);
        if (c.outline > 0) {
            label->enableOutline(Color4B(0, 0, 0, 255), c.outline);
        }
        // The width limit and outline were set after creation, so the size must follow later
        // changes and not stay as first measured.
        EXPECT_EQ(label->getContentSize(), c.expected) << c.what;
        EXPECT_EQ(label->getStringNumLines(), c.lines) << c.what;
        // The free function gives the same size.
        EXPECT_EQ(
            TextMetrics::measureSystemText(c.text, c.fontSize, c.maxLineWidth, static_cast<float>(c.outline)),
            c.expected)
            << c.what;
    }
}

TEST_F(LabelTest, WrappedLinesDropTheBreakingSpace) {
    // At size 10 a character is 5 wide: "one two" needs 35 of the 30 allowed, while "three" fits
    // with 25.
    Label* label = Label::createWithTTF("one two three", "fonts/arial.ttf", 10, Size(30, 0));
    EXPECT_EQ(label->getLines(), (std::vector<std::string>{"one", "two", "three"}));
    EXPECT_EQ(label->getContentSize(), Size(30, 36));  // a fixed width is the label's width
    EXPECT_FLOAT_EQ(label->getLineWidth(2), 25.0f);
    // A given height replaces the 36 of the three lines.
    label->setDimensions(30, 100);
    EXPECT_EQ(label->getContentSize(), Size(30, 100));
    EXPECT_EQ(label->getTTFConfig().fontFilePath, "fonts/arial.ttf");
}

TEST_F(LabelTest, SameTextAlwaysMeasuresTheSame) {
    Label* label = Label::createWithSystemFont("Coins: 1,234,567", "Arial", 24);
    Size first = label->getContentSize();
    // Going to another text and back would show a measurement left over from the string in
    // between.
    label->setString("something else entirely");
    label->setString("Coins: 1,234,567");
    EXPECT_EQ(label->getContentSize(), first);
    // The font name plays no part in the metric; only the size does.
    EXPECT_EQ(Label::createWithSystemFont("Coins: 1,234,567", "Other font", 24)->getContentSize(), first);
}

struct BitmapCase {
    const char* what;
    std::string text;
    float maxLineWidth;
    Size expected;
};

// Traced: "AV" is 14 + 13 - 3 = 24, and with a space between it is 14 + 6 + 13 = 33, since the
// pair no longer touches. "10 10 10" at 50 keeps "10 10" (20 + 6 + 20 = 46) and wraps the third,
// which would need 72.
TEST_F(LabelTest, BitmapFontUsesGlyphAdvancesKerningAndLineHeight) {
    // digits.fnt: line height 24; space 6, '0' 12, '1' 8, 'A' 14, 'V' 13, ',' 5, 中 22; A-V kerns -3.
    const std::vector<BitmapCase> cases = {
        {"digits", "1010", 0, Size(40, 24)},
        {"kerning pair", "AV", 0, Size(24, 24)},
        {"no kerning across a space", "A V", 0, Size(33, 24)},
        {"no kerning the other way", "VA", 0, Size(27, 24)},
        {"missing glyphs advance nothing", "1Z1", 0, Size(16, 24)},
        {"wide glyph", "中1", 0, Size(30, 24)},
        {"lines", "1\n00", 0, Size(24, 48)},
        {"wrap", "10 10 10", 50, Size(46, 48)},
    };
    for (const BitmapCase& c : cases) {
        Label* label =
            Label::createWithBMFont("fonts/digits.fnt", c.text, TextHAlignment::LEFT, c.maxLineWidth);
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->getContentSize(), c.expected) << c.what;
    }
    Label* label = Label::createWithBMFont("fonts/digits.fnt", "1");
    label->enableOutline(Color4B(0, 0, 0, 255), 4);  // glyphs carry their own outline
    EXPECT_EQ(label->getContentSize(), Size(8, 24));
    EXPECT_EQ(label->getLabelType(), Label::LabelType::BMFONT);
    EXPECT_FLOAT_EQ(label->getLineHeight(), 24.0f);
}

TEST_F(LabelTest, FontFileIsParsedOnce) {
    std::shared_ptr<const BMFont> font = BMFontCache::getFont("fonts/digits.fnt");
    ASSERT_TRUE(font);
    EXPECT_EQ(font->getFace(), "Digits");
    EXPECT_FLOAT_EQ(font->getBase(), 19.0f);
    EXPECT_EQ(font->getGlyphCount(), 7u);
    ASSERT_NE(font->getGlyph(U'A'), nullptr);
    EXPECT_EQ(font->getGlyph(U'A')->rect, Rect(19, 1, 13, 18));
    EXPECT_EQ(font->getPageFiles(), (std::vector<std::string>{"digits.png"}));
    // Only the last 17 characters are compared, as the folder in front depends on where the assets
    // lie. The page name from the file is joined to the folder of the .fnt.
    EXPECT_EQ(font->getPagePath(0).substr(font->getPagePath(0).size() - 17), "/fonts/digits.png");
    // The same pointer shows that the second request was served from the cache.
    EXPECT_EQ(BMFontCache::getFont("fonts/digits.fnt"), font);
}

TEST_F(LabelTest, BadFontFilesGiveNullAndOneLogLine) {
    std::string broken = writableDir() + "broken.fnt";
    // It has a glyph but no common line, so no line height is given and the font is refused.
    ASSERT_TRUE(
        FileUtils::getInstance()->writeStringToFile("info face=\"x\"\nchar id=65 xadvance=3\n", broken));
    for (const std::string& file : {std::string("fonts/missing.fnt"), broken}) {
        // A fresh capture for each file, so the count of one belongs to this file alone.
        LogCapture logs;
        EXPECT_EQ(Label::createWithBMFont(file, "1"), nullptr) << file;
        EXPECT_EQ(logs.records().size(), 1u) << file;
    }
    // A label keeps its font when a bad one is asked for.
    Label* label = Label::createWithBMFont("fonts/digits.fnt", "11");
    LogCapture logs;
    EXPECT_FALSE(label->setBMFontFilePath(broken));
    // Still two '1' glyphs of 8 each: the failed change touched neither font nor size.
    EXPECT_EQ(label->getContentSize(), Size(16, 24));
}

// The input mixes CRLF line ends, an unknown tag and a kerning line without its second glyph; none
// of them may fail the parse.
TEST_F(LabelTest, ParserToleratesOddLayout) {
    std::string error;
    auto font = BMFont::parse(
        "common lineHeight=10\r\nchar id=66 xadvance=7 page=0\r\nbogus a=b\r\nkerning first=66\r\n",
        "/x/y.fnt", &error);
    ASSERT_TRUE(font) << error;
    EXPECT_FLOAT_EQ(font->advance(0, U'B'), 7.0f);
    EXPECT_FLOAT_EQ(font->getKerning(U'B', U'B'), 0.0f);
    // The glyph names page 0 but no page line gives its file, so the path is empty and not just
    // the folder.
    EXPECT_EQ(font->getPagePath(0), "");
    // A line height of zero is refused, and the reason goes into error.
    EXPECT_FALSE(BMFont::parse("common lineHeight=0\n", "/x/z.fnt", &error));
    EXPECT_FALSE(error.empty());
}

}  // namespace
