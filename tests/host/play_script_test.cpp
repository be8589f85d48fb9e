/*
 * Feeds small play scripts to the parser as in-memory text and checks what comes back: a refusal
 * naming the script and line, or a list of steps with their arguments and defaults. UI tag lookup
 * is also tested on its own, since steps name windows by tag. No game or window is started; the
 * tests share only the parse helper.
 */
#include "host/play_script.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

// The name given here, "t.play", is what error messages start with.
bool parse(const std::string& text, PlayScript& script, std::string& error) {
    std::istringstream in(text);
    return parsePlayScript("t.play", in, script, error);
}

TEST(PlayScriptTest, MalformedStepIsRefusedWithItsLine) {
    const struct {
        const char* line;
        // Matched as a substring, so an entry may quote just part of the message.
        const char* message;
    } cases[] = {
        {"tapp btn", "unknown step \"tapp\""},
        {"wait state", "expected \"wait state N [T]\""},
        {"wait state 8 soon", "\"soon\" is no time in seconds"},
        {"wait -1", "\"-1\" is no time in seconds"},
        {"wait unit NO_SUCH_UNIT", "\"NO_SUCH_UNIT\" is no UI tag"},
        {"wait text label", "expected \"wait text PATH TEXT [T]\""},
        {"expect text label", "expected \"expect state N"},
        {"expect coins many", "\"many\" is no coin amount"},
        {"expect dialog shop", "\"shop\" is no system dialog"},
        {"tap @NOPE/button", "does not start with a UI tag"},
        {"tap", "expected \"tap PATH\""},
        {"drag list 10", "expected \"drag PATH DX DY [S]\""},
        {"dialog maybe", "expected \"dialog yes|no\""},
        {"server no_such_key 1", "the local game server has no key \"no_such_key\""},
        {"server error sync/player soon", "server error: expected PATH CODE [TIMES] or PATH off"},
        {"server closed maybe", "server closed: expected on [INFO_ID] or off"},
        {"shot ../outside", "a shot's name has letters"},
        {"expect text label \"open quote", "unterminated quote"},
    };
    for (const auto& c : cases) {
        // A fresh script and error for each case, so nothing carries over from the one before.
        PlayScript script;
        std::string error;
        EXPECT_FALSE(parse("# a play\nwait state 8\n" + std::string(c.line) + "\nback\n", script, error)) << c.line;
        // rfind from position 0 matches only at the very start of the text.
        EXPECT_EQ(error.rfind("t.play:3: ", 0), 0u) << error;
        EXPECT_NE(error.find(c.message), std::string::npos) << c.line << " -> " << error;
    }
}

TEST(PlayScriptTest, StepsKeepTheirArguments) {
    PlayScript script;
    std::string error;
    ASSERT_TRUE(parse("  wait state 8   # the lobby\n"
                      "\n"
                      "wait text @MESSAGE_WINDOW/text01 \"Coins: 5 # \\\"all\\\"\" 2.5\n"
                      "expect unit EUITAG_LOBBY\n"
                      "wait closed 19\n"
                      "drag list -20 35.5\n"
                      "server error sync/player 1401 2\n",
                      script, error))
        << error;
    // Seven lines give six steps, as the blank one adds none. Asserted because the checks below
    // index into the list.
    ASSERT_EQ(script.steps.size(), 6u);
    const PlayStep& wait = script.steps[0];
    EXPECT_EQ(wait.kind, StepKind::WaitState);
    EXPECT_EQ(wait.number, 8);
    // The step gives no time, so this is the default.
    EXPECT_EQ(wait.seconds, 30.0);
    EXPECT_EQ(wait.line, 1);
    // Source is kept without the indent and the trailing comment.
    EXPECT_EQ(wait.source, "wait state 8");
    const PlayStep& text = script.steps[1];
    EXPECT_EQ(text.kind, StepKind::WaitText);
    EXPECT_EQ(text.path, "@MESSAGE_WINDOW/text01");
    // Inside quotes a # is plain text and \" becomes a quote.
    EXPECT_EQ(text.text, "Coins: 5 # \"all\"");
    EXPECT_EQ(text.seconds, 2.5);
    EXPECT_EQ(text.line, 3);
    EXPECT_EQ(script.steps[2].number, 3);   // EUITAG_LOBBY
    EXPECT_EQ(script.steps[3].number, 19);  // by number
    EXPECT_EQ(script.steps[4].dx, -20.0f);
    EXPECT_EQ(script.steps[4].dy, 35.5f);
    // Default drag time, as the step ends after DY.
    EXPECT_EQ(script.steps[4].seconds, 0.25);
    // For a server step the path holds the key and the text all the rest, unsplit.
    EXPECT_EQ(script.steps[5].path, "error");
    EXPECT_EQ(script.steps[5].text, "sync/player 1401 2");
}

TEST(PlayScriptTest, UiTagsByNameOrNumber) {
    int tag = -1;
    EXPECT_TRUE(parseUiTag("MESSAGE_WINDOW", tag));
    EXPECT_EQ(tag, 19);
    EXPECT_TRUE(parseUiTag("EUITAG_SLOT_TARZAN", tag));
    EXPECT_EQ(tag, 10016);
    EXPECT_TRUE(parseUiTag("14001", tag));
    EXPECT_EQ(tag, 14001);
    // Names are case-sensitive, and a number must fill the whole word.
    EXPECT_FALSE(parseUiTag("message_window", tag));
    EXPECT_FALSE(parseUiTag("19x", tag));
    EXPECT_EQ(uiTagName(20), "EUITAG_CONFIRM_WINDOW");
}

}  // namespace
