/*
 * Covers the text helpers at two levels. The first tests give composeStringData and
 * replaceStringData plain strings and need no tables. The later ones load a language folder
 * through ExternalTable<Initialize>, look texts up by ID, and pass a looked-up text on to
 * composeStringData, which is the full path from table to finished sentence.
 */
#include "core/tables/string_table.h"

#include <gtest/gtest.h>

#include <string>

#include "core/tables/external_table.h"
#include "engine/platform/file_utils.h"
#include "engine/testing/engine_test.h"

namespace {

// The strings a to d replace %s1 to %s4 in that order.
struct ComposeCase {
    const char* text;
    const char* a;
    const char* b;
    const char* c;
    const char* d;
    const char* expected;
};

TEST(ComposeStringDataTest, FillsPlaceholdersPassByPass) {
    const ComposeCase cases[] = {
        {"Win %s1 coins", "500", "", "", "", "Win 500 coins"},
        {"%s1 and %s1", "x", "", "", "", "x and x"},
        {"no placeholders", "a", "b", "c", "d", "no placeholders"},
        {"%s4%s3%s2%s1", "1", "2", "3", "4", "4321"},
        // A replacement equal to its placeholder is skipped and stays in the text.
        {"keep %s1 then %s2", "%s1", "B", "", "", "keep %s1 then B"},
        // A replacement holding its own placeholder is not filled again.
        {"[%s1]", "<%s1>", "", "", "", "[<%s1>]"},
        // A placeholder brought in by an earlier pass is filled by the later one.
        {"%s1!", "%s2", "two", "", "", "two!"},
        // A later pass does not reach back into an earlier one.
        {"%s2", "A", "%s1", "", "", "%s1"},
        {"%s10", "X", "", "", "", "X0"},
        {"", "a", "b", "c", "d", ""},
        {"%s1%s1%s1", "", "", "", "", ""},
    };
    for (const ComposeCase& c : cases) {
        // The passes run from %s1 to %s4. For "%s2" with "A" and "%s1", the first pass finds
        // nothing and the second brings in "%s1", which stays because the first pass is over.
        EXPECT_EQ(composeStringData(c.text, c.a, c.b, c.c, c.d), c.expected) << c.text;
    }
    // The short forms leave the higher placeholders alone.
    EXPECT_EQ(composeStringData("%s1 %s2 %s3 %s4", "a"), "a %s2 %s3 %s4");
    // A shorter call is not the same as passing empty strings: an empty replacement can delete its
    // placeholder, whereas an omitted one leaves it visible.
    EXPECT_EQ(composeStringData("%s1 %s2 %s3 %s4", "a", "b"), "a b %s3 %s4");
    EXPECT_EQ(composeStringData("%s1 %s2 %s3 %s4", "a", "b", "c"), "a b c %s4");
}

// Matches are taken from left to right, and the search goes on behind the inserted text. "aaa"
// with "aa" to "b" gives "ba", and "ab" to "abab" ends instead of growing forever. An empty search
// text changes nothing.
TEST(ComposeStringDataTest, ReplaceStringData) {
    struct Case {
        const char* text;
        const char* from;
        const char* to;
        const char* expected;
    };
    const Case cases[] = {
        {"aaa", "a", "b", "bbb"},  {"aaa", "aa", "b", "ba"},           {"abc", "", "x", "abc"},
        {"abc", "b", "b", "abc"},  {"abab", "ab", "abab", "abababab"}, {"abc", "x", "y", "abc"},
        {"a.b.c", ".", "", "abc"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(replaceStringData(c.text, c.from, c.to), c.expected) << c.text << " " << c.from;
    }
}

class StringTableTest : public engine::testing::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        setResourceRoot(std::string(CASINO_RESOURCE_ROOT) + "/");
    }
    void TearDown() override {
        ExternalTable<Initialize>::onDestroy();
        EngineTest::TearDown();
    }
    static void loadLanguage(const std::string& folder) {
        // Needed before each change of language, because loading adds to existing rows and texts
        // of the previous language could remain.
        ExternalTable<Initialize>::onDestroy();
        engine::FileUtils::getInstance()->setSearchPaths({"i18n/" + folder, "Table"});
        ExternalTable<Initialize>::onInitialize();
    }
};

TEST_F(StringTableTest, TextsComeFromTheCurrentLanguageFolder) {
    loadLanguage("en_us");
    EXPECT_EQ(safeGetStringData(602), "English");
    EXPECT_EQ(safeGetStringData(37), "Monday");
    // An ID without a row gives an empty string, so callers need no null check.
    EXPECT_EQ(safeGetStringData(-1), "");
    EXPECT_EQ(safeGetStringData(999999), "");

    loadLanguage("zh_tw");
    EXPECT_EQ(safeGetStringData(37), "星期一");
    EXPECT_EQ(safeGetStringData(601), "繁體中文");
}

TEST_F(StringTableTest, DateTextsAndTheirRanges) {
    loadLanguage("en_us");
    struct Case {
        // A plain function pointer lets one loop test the month, weekday and day lookups.
        std::string (*get)(int);
        int value;
        const char* expected;
    };
    const Case cases[] = {
        {getMonthString, 1, "January"},  {getMonthString, 12, "December"},
        {getMonthString, 0, ""},         {getMonthString, 13, ""},
        {getWeekdayString, 1, "Monday"}, {getWeekdayString, 7, "Sunday"},
        {getWeekdayString, 0, ""},       {getWeekdayString, 8, ""},
        {getDayString, 1, "1st"},        {getDayString, 31, "31st"},
        {getDayString, 0, ""},           {getDayString, 32, ""},
    };
    for (const Case& c : cases) {
        // Values count from 1, and one step outside either end gives an empty text: months 0 and
        // 13, weekdays 0 and 8, days 0 and 32.
        EXPECT_EQ(c.get(c.value), c.expected) << c.value;
    }
    EXPECT_EQ(getUTCString(), "(UTC)");
}

TEST_F(StringTableTest, TableTextsFillTheirPlaceholders) {
    loadLanguage("en_us");
    EXPECT_EQ(composeStringData(safeGetStringData(696), "1,000", "50,000"),
              "The bet is limited to 1,000 while your coins are below 50,000.");
}

}  // namespace
