/*
 * Feeds JSON texts to messageParser and checks what can be read back afterwards. The tables cover
 * which texts count as a reply, how the typed readers fall back to a default, and how the error
 * code is read. Each table row gets a fresh parser, while the last test reuses one parser on
 * purpose, so that state carried from one reply into the next would show.
 */
#include "core/net/message_parser.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(MessageParserTest, OnlyAJsonObjectIsAReply) {
    struct Case {
        const char* text;
        bool object;
    };
    const Case cases[] = {
        {"{}", true},
        {"{\"ERR_CODE\":1}", true},
        {" {\"a\":[1,2]} ", true},
        {"[1,2]", false},
        {"", false},
        {"12", false},
        {"\"text\"", false},
        {"{\"a\":", false},
        {"null", false},
        {"{} trailing", false},
    };
    // Both overloads must agree on every text. The vector holds only the characters, without a
    // closing zero byte, so that overload has to go by the size.
    for (const Case& c : cases) {
        messageParser parser;
        EXPECT_EQ(parser.insertMessageByDocument(std::string(c.text)), c.object) << c.text;
        const std::string text = c.text;
        messageParser bytes;
        EXPECT_EQ(bytes.insertMessageByDocument(std::vector<char>(text.begin(), text.end())), c.object)
            << c.text;
    }
}

TEST(MessageParserTest, MembersReadWithTheirTypeOrTheDefault) {
    struct Case {
        const char* json;
        int asInt;
        uint64_t asU64;
        const char* asText;
    };
    // A value of the wrong type or outside the reader's range gives the default, not a cut-down
    // number. 2147483648 is one past the int limit, so it reads as 0 as an int but in full as a
    // uint64_t, and 12.0 counts as a fraction although its value is whole.
    const Case cases[] = {
        {"{\"V\":12}", 12, 12, ""},
        {"{\"V\":\"12\"}", 0, 0, "12"},
        {"{\"V\":12.5}", 0, 0, ""},
        {"{\"V\":12.0}", 0, 0, ""},
        {"{}", 0, 0, ""},
        {"{\"V\":-5}", -5, 0, ""},
        {"{\"V\":5000000000}", 0, 5000000000ULL, ""},
        {"{\"V\":2147483647}", 2147483647, 2147483647ULL, ""},
        {"{\"V\":2147483648}", 0, 2147483648ULL, ""},
        {"{\"V\":18446744073709551615}", 0, 18446744073709551615ULL, ""},
        {"{\"V\":true}", 0, 0, ""},
        {"{\"V\":null}", 0, 0, ""},
        {"{\"V\":{\"W\":1}}", 0, 0, ""},
        {"{\"V\":\"\"}", 0, 0, ""},
    };
    for (const Case& c : cases) {
        messageParser parser;
        ASSERT_TRUE(parser.insertMessageByDocument(std::string(c.json))) << c.json;
        EXPECT_EQ(intInDocument(parser.getDocument(), "V"), c.asInt) << c.json;
        EXPECT_EQ(uint64InDocument(parser.getDocument(), "V"), c.asU64) << c.json;
        EXPECT_EQ(stringInDocument(parser.getDocument(), "V"), c.asText) << c.json;
    }
}

TEST(MessageParserTest, ErrorCodeIsAnIntMemberOrZero) {
    struct Case {
        const char* json;
        int code;
    };
    const Case cases[] = {
        {"{\"ERR_CODE\":1}", 1},     {"{\"ERR_CODE\":1503}", 1503}, {"{}", 0},
        {"{\"ERR_CODE\":\"1\"}", 0}, {"{\"ERR_CODE\":1.0}", 0},     {"{\"err_code\":1}", 0},
    };
    for (const Case& c : cases) {
        messageParser parser;
        ASSERT_TRUE(parser.insertMessageByDocument(std::string(c.json)));
        EXPECT_EQ(parser.getERR_CODE(), c.code) << c.json;
    }
}

TEST(MessageParserTest, AFailedParseLeavesNothingOfTheLastReply) {
    GuestLoginMsgParser parser;
    ASSERT_TRUE(parser.insertMessageByDocument(std::string("{\"ERR_CODE\":1,\"NAME\":\"a\"}")));
    // This is valid JSON but an array, so it is refused, and the members of the object parsed
    // before it must be gone as well.
    EXPECT_FALSE(parser.insertMessageByDocument(std::string("[\"NAME\"]")));
    EXPECT_EQ(parser.getERR_CODE(), 0);
    EXPECT_EQ(stringInDocument(parser.getDocument(), "NAME"), "");
    EXPECT_FALSE(parser.insertMessageByDocument(nullptr, 0));
    EXPECT_EQ(parser.getERR_CODE(), 0);
}

}  // namespace
