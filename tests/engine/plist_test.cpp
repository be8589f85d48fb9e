/*
 * Checks the engine's variant value type and the property list reader and writer built on it. The
 * value tests fix the conversion, copying and equality rules; the property list tests then rely on
 * that strict equality to show that types survive reading and writing as well as contents. Each
 * property list test works in a temporary directory of its own with a new FileUtils instance, so
 * no files or paths carry over. Malformed input has to give an empty container and one log record.
 */
#include "engine/platform/plist.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <climits>
#include <cmath>
#include <filesystem>
#include <fstream>

#include "engine/base/log.h"
#include "engine/base/value.h"
#include "engine/platform/file_utils.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

// ---- Value ----

TEST(ValueTest, ConversionsBetweenTypes) {
    struct Case {
        const char* what;
        Value value;
        int asInt;
        float asFloat;
        bool asBool;
        std::string asString;
    };
    // Numbers outside the int range are clamped: 4000000000 and 1e20 both read as INT_MAX. Text is
    // read as far as it is numeric, so "12abc" gives 12 and "abc" gives 0. As a bool, text is
    // false only when it is empty, "0" or "false"; "abc" is true although its number is 0.
    // Containers convert to zero, false or empty text.
    const std::vector<Case> cases = {
        {"none", Value(), 0, 0.0f, false, ""},
        {"int", Value(-12), -12, -12.0f, true, "-12"},
        {"zero", Value(0), 0, 0.0f, false, "0"},
        {"unsigned above int", Value(4000000000u), INT_MAX, 4e9f, true, "4000000000"},
        {"float", Value(0.1f), 0, 0.1f, true, "0.1"},
        {"double", Value(2.5), 2, 2.5f, true, "2.5"},
        {"huge double", Value(1e20), INT_MAX, 1e20f, true, "1e+20"},
        {"true", Value(true), 1, 1.0f, true, "true"},
        {"false", Value(false), 0, 0.0f, false, "false"},
        {"decimal text", Value("12"), 12, 12.0f, true, "12"},
        {"text with a tail", Value("12abc"), 12, 12.0f, true, "12abc"},
        {"real text", Value("-3.75"), -3, -3.75f, true, "-3.75"},
        {"word", Value("abc"), 0, 0.0f, true, "abc"},
        {"text true", Value("true"), 0, 0.0f, true, "true"},
        {"text false", Value("false"), 0, 0.0f, false, "false"},
        {"text zero", Value("0"), 0, 0.0f, false, "0"},
        {"empty text", Value(""), 0, 0.0f, false, ""},
        {"text beyond int", Value("99999999999"), INT_MAX, 1e11f, true, "99999999999"},
        {"map", Value(ValueMap{{"k", Value(1)}}), 0, 0.0f, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.value.asInt(), c.asInt);
        EXPECT_FLOAT_EQ(c.value.asFloat(), c.asFloat);
        EXPECT_EQ(c.value.asBool(), c.asBool);
        EXPECT_EQ(c.value.asString(), c.asString);
    }
    // Doubles are written with as many digits as they need to read back unchanged, here sixteen,
    // while 2.5 stays "2.5".
    EXPECT_EQ(Value(1.0 / 3).asString(), "0.3333333333333333");
    // NaN has no integer value and gives 0, and a negative number read as unsigned is clamped to 0
    // and does not wrap round.
    EXPECT_EQ(Value(std::nan("")).asInt(), 0);
    EXPECT_EQ(Value(-1).asUnsignedInt(), 0u);
}

TEST(ValueTest, CopiesAreDeepAndEqualityNeedsTheSameType) {
    Value original(ValueMap{{"list", Value(ValueVector{Value(1), Value("two")})}, {"name", Value("x")}});
    Value copy = original;
    EXPECT_EQ(copy, original);
    // The change is made two levels down, in the list inside the map. A copy that shared its inner
    // containers would change the original too.
    copy.asValueMap()["list"].asValueVector().push_back(Value(3.0));
    EXPECT_NE(copy, original);
    EXPECT_EQ(original.asValueMap().at("list").asValueVector().size(), 2u);

    // Equal numbers of different types are unequal. The property list tests depend on this to tell
    // an integer from a real or a string.
    EXPECT_NE(Value(1), Value(1.0));
    EXPECT_NE(Value(1), Value("1"));
    EXPECT_EQ(Value(), Value::Null);

    // Assigning a value its own child must not read freed memory.
    Value nested(ValueVector{Value(ValueVector{Value(7)})});
    nested = nested.asValueVector()[0];
    EXPECT_EQ(nested, Value(ValueVector{Value(7)}));
    Value moved = std::move(nested);
    EXPECT_TRUE(nested.isNull());  // NOLINT: a moved-from value is left empty on purpose
    EXPECT_EQ(moved.getType(), Value::Type::VECTOR);

    // Asking a non-container for its contents gives an empty one; mutable access converts.
    const Value text("abc");
    EXPECT_TRUE(text.asValueMap().empty());
    Value filled;
    filled.asValueMap()["k"] = Value(true);
    EXPECT_EQ(filled.getType(), Value::Type::MAP);
    EXPECT_TRUE(filled.asValueMap().at("k").asBool());
}

// ---- property lists ----

class PlistTest : public ::testing::Test {
protected:
    // The old instance goes first, so the paths set here belong to a new one. mkdtemp replaces the
    // six X characters in place, which is why it gets the string's own writable buffer and the
    // result is read from pattern afterwards. The slash is added because names are simply appended
    // to dir_.
    void SetUp() override {
        FileUtils::destroyInstance();
        std::string pattern = (fs::temp_directory_path() / "plist-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir_ = pattern + "/";
        files()->setDefaultResourceRootPath(dir_);
        files()->setWritablePath(dir_);
    }

    // The error code overload of remove_all does not report file system errors by throwing, so a
    // failed removal does not fail the test.
    void TearDown() override {
        FileUtils::destroyInstance();
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }

    static FileUtils* files() { return FileUtils::getInstance(); }

    // Binary mode writes the bytes as given, without line end translation. The temporary stream
    // closes at the end of the statement, so the file is complete before a test reads it.
    void put(const std::string& name, const std::string& text) {
        std::ofstream(dir_ + name, std::ios::binary) << text;
    }

    std::string dir_;
};

// Serves both as the start of input files and as the exact text that the writer has to put at the
// start of its output.
const char kHeader[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
    "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n";

TEST_F(PlistTest, ReadsEveryElementKind) {
    put("frames.plist", std::string(kHeader) + R"(<plist version="1.0">
<dict>
    <key>frames</key>
    <dict>
        <key>reel_01.png</key>
        <dict>
            <key>frame</key><string>{{2,2},{120,96}}</string>
            <key>rotated</key><false/>
            <key>trimmed</key><true/>
        </dict>
    </dict>
    <key>format</key><integer> 2 </integer>
    <key>big</key><integer>3000000000</integer>
    <key>huge</key><integer>-99999999999</integer>
    <key>speed</key><real>-1.5e2</real>
    <key>when</key><date>2015-06-01T00:00:00Z</date>
    <key>blob</key><data>
        SGVs
        bG8=
    </data>
    <key>name</key><string>A &amp; B &lt;&#x4E2D;&gt;<![CDATA[<raw>]]></string>
    <key>empty</key><string/>
    <key>list</key><array><integer>1</integer><array/><dict/></array>
</dict>
</plist>)");

    ValueMap m = files()->getValueMapFromFile("frames.plist");
    const ValueMap& frame = m["frames"].asValueMap().at("reel_01.png").asValueMap();
    EXPECT_EQ(frame.at("frame"), Value("{{2,2},{120,96}}"));
    EXPECT_EQ(frame.at("rotated"), Value(false));
    EXPECT_EQ(frame.at("trimmed"), Value(true));
    // Spaces around an integer are ignored. The type follows the size: 2 fits an int, 3000000000
    // needs an unsigned int, and -99999999999 fits neither and becomes a double.
    EXPECT_EQ(m["format"], Value(2));
    EXPECT_EQ(m["big"], Value(3000000000u));
    EXPECT_EQ(m["huge"], Value(-99999999999.0));
    EXPECT_EQ(m["speed"], Value(-150.0));
    // Dates stay text. Data stays in its encoded form too, with just the line breaks and
    // indentation taken out.
    EXPECT_EQ(m["when"], Value("2015-06-01T00:00:00Z"));
    EXPECT_EQ(m["blob"], Value("SGVsbG8="));
    // Entities, a numeric character reference and a CDATA section have to join into one string,
    // with the reference turned into three UTF-8 bytes.
    EXPECT_EQ(m["name"], Value("A & B <\xE4\xB8\xAD><raw>"));
    EXPECT_EQ(m["empty"], Value(""));
    EXPECT_EQ(m["list"], Value(ValueVector{Value(1), Value(ValueVector{}), Value(ValueMap{})}));
    // Indexing with [] adds a missing key, so the size also shows that none of the lookups above
    // created an entry.
    EXPECT_EQ(m.size(), 10u);
}

TEST_F(PlistTest, RoundTripKeepsNestingAndAwkwardText) {
    // These values are easy to lose in XML: text made of spaces only, padding at the ends, markup
    // characters even in a key, and a carriage return, which standard XML reading folds into the
    // newline unless it is escaped. The numbers check that an int, an unsigned int and a double
    // each come back as their own type.
    ValueMap settings = {
        {"Language", Value("zh_tw")},
        {"Nickname", Value("\xE7\x8E\xA9\xE5\xAE\xB6 \"Tom\" & <Jerry> 'x'")},
        {"Padded", Value("  two spaces  ")},
        {"Blank", Value(" \t\n ")},
        {"Lines", Value("a\r\nb\tc")},
        {"Empty", Value("")},
        {"Int", Value(-7)},
        {"Unsigned", Value(4000000000u)},
        {"Real", Value(0.1)},
        {"Flag", Value(true)},
        {"Nested", Value(ValueMap{{"list", Value(ValueVector{Value("&"), Value(ValueMap{{"<k>", Value(1)}}),
                                                             Value(ValueVector{})})},
                                  {"empty", Value(ValueMap{})}})},
    };
    const std::string path = dir_ + "AccountInfo.txt";
    ASSERT_TRUE(files()->writeToFile(settings, path));
    EXPECT_EQ(files()->getValueMapFromFile(path), settings);

    const std::string text = files()->getStringFromFile(path);
    // Searching backwards from position 0 can match only at the very start, so this tests for a
    // prefix.
    EXPECT_EQ(text.rfind(kHeader, 0), 0u);
    // Blank sorts before the other keys and so has to be written first.
    EXPECT_NE(text.find("<plist version=\"1.0\">\n<dict>\n\t<key>Blank</key>"), std::string::npos);
    // Sorted keys: equal contents give an equal file whatever the map's order.
    ValueMap reordered;
    for (auto it = settings.begin(); it != settings.end(); ++it) {
        reordered.insert(*it);
    }
    EXPECT_EQ(plist::toXml(reordered), text);

    ValueVector array = {Value("x"), Value(ValueVector{Value(false), Value(2.5f)}), Value(settings)};
    // The file is written by its full path and read back by its bare name, which is found because
    // dir_ is the resource root.
    ASSERT_TRUE(files()->writeValueVectorToFile(array, dir_ + "array.plist"));
    ValueVector back = files()->getValueVectorFromFile("array.plist");
    ASSERT_EQ(back.size(), 3u);
    EXPECT_EQ(back[0], array[0]);
    // A float is written as a real and read back as a double of the same shortest text.
    EXPECT_EQ(back[1], Value(ValueVector{Value(false), Value(2.5)}));
    EXPECT_EQ(back[2], array[2]);

    // This overwrites the file from above, so an empty result also shows that the old contents are
    // gone.
    ASSERT_TRUE(files()->writeToFile(ValueMap{}, path));
    EXPECT_TRUE(files()->getValueMapFromFile(path).empty());
}

TEST_F(PlistTest, MissingOrMalformedInputReadsEmptyWithOneLogLine) {
    struct Case {
        const char* why;
        std::string text;
    };
    // One error anywhere discards the whole result; no part of a damaged file is returned.
    // Well-formed XML can fail as well: an array at the root is no map, and an integer must be
    // numeric to its end, so "1x" is refused although a text Value would read it as 1.
    const std::vector<Case> cases = {
        {"empty file", ""},
        {"not xml", "AccountInfo"},
        {"cut short", std::string(kHeader) + "<plist version=\"1.0\">\n<dict>\n<key>BGMusic</key>"},
        {"key without value", "<plist><dict><key>a</key></dict></plist>"},
        {"value without key", "<plist><dict><string>a</string></dict></plist>"},
        {"bad integer", "<plist><dict><key>a</key><integer>1x</integer></dict></plist>"},
        {"unknown element", "<plist><dict><key>a</key><colour>red</colour></dict></plist>"},
        {"array at the root", "<plist><array><string>a</string></array></plist>"},
        {"nothing in the plist", "<plist version=\"1.0\"/>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        put("bad.plist", c.text);
        // The capture starts after the file has been written and is cleared between the two reads,
        // so loading from a file and parsing from memory each have to log exactly once.
        LogCapture capture;
        EXPECT_TRUE(files()->getValueMapFromFile("bad.plist").empty());
        EXPECT_EQ(capture.records().size(), 1u);
        capture.clear();
        EXPECT_TRUE(files()->getValueMapFromData(c.text.data(), c.text.size()).empty());
        EXPECT_EQ(capture.records().size(), 1u);
    }

    LogCapture capture;
    // The round trip test uses this name too, but in a directory of its own, so the file does not
    // exist here.
    EXPECT_TRUE(files()->getValueMapFromFile("AccountInfo.txt").empty());
    EXPECT_TRUE(files()->getValueVectorFromFile(dir_ + "none.plist").empty());
    EXPECT_EQ(capture.records().size(), 2u);
    EXPECT_TRUE(capture.containsSubstring("No file found at AccountInfo.txt"));
}

// A bare dict is accepted as the root, without header or plist element. The real "1" has to come
// back as the double 1.0, since an int 1 would compare unequal.
TEST_F(PlistTest, ParsesFromMemoryWithoutThePlistWrapper) {
    const std::string text = "<dict><key>k</key><array><real>1</real></array></dict>";
    EXPECT_EQ(files()->getValueMapFromData(text.data(), text.size()),
              (ValueMap{{"k", Value(ValueVector{Value(1.0)})}}));
}

}  // namespace
