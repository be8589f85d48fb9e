/*
 * Turns the text of a play script into a list of steps, with each line checked as it is read. A
 * line is split into words, the first word picks the step's kind, and small converters check the
 * other words and fill the step's fields. The helpers report bad input by throwing Malformed;
 * parsePlayScript catches it, adds the file and line number and stops there. Widget tags go
 * through a name table, which is also used to turn a tag back into its name.
 */
#include "host/play_script.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <map>

#include "server/local_game_server.h"
#ifdef CASINO_DEVELOPER_TOOLS
#include "ui/framework/ui_tag.h"
#endif

namespace {

// Seconds a "wait" gets when its line gives no time-out; "wait S" does not use it, as its number
// is the wait itself.
constexpr double kDefaultTimeout = 30.0;
constexpr double kDefaultDragTime = 0.25;

// Generated from ui/framework/ui_tag.h at configure time: {"EUITAG_LOBBY", 3}, ...
struct TagName {
    const char* name;
    int tag;
};
// Entries carry the full EUITAG_ prefix. Both lookups scan from the start, so the first match
// wins.
const TagName kTagNames[] = {
#include "host/ui_tag_names.inc"
};

// Holds only the message, since the helpers do not know which line they work on. It does not
// derive from std::exception, so only a handler that names it (or a catch-all) stops it.
class Malformed {
public:
    explicit Malformed(std::string what) : what(std::move(what)) {}
    std::string what;
};

// Splits a line into arguments; a '#' outside quotes ends it.
std::vector<std::string> tokens(const std::string& line) {
    // A quote opens a quoted word only at the start of a word: tap "a b" gives two words, while
    // a"b c" gives a"b and c".
    std::vector<std::string> out;
    std::size_t i = 0;
    while (i < line.size()) {
        const char c = line[i];
        if (std::isspace(static_cast<unsigned char>(c))) {
            ++i;
        } else if (c == '#') {
            break;
        } else if (c == '"') {
            // A quoted word may be empty and is still pushed, so a script can pass "" as a text
            // argument.
            std::string word;
            ++i;
            bool closed = false;
            while (i < line.size()) {
                // Backslash escapes only a quote or another backslash; before any other character
                // it stays in the word as written.
                if (line[i] == '\\' && i + 1 < line.size() && (line[i + 1] == '"' || line[i + 1] == '\\')) {
                    word += line[i + 1];
                    i += 2;
                } else if (line[i] == '"') {
                    closed = true;
                    ++i;
                    break;
                } else {
                    word += line[i++];
                }
            }
            if (!closed) {
                throw Malformed("unterminated quote");
            }
            out.push_back(word);
        } else {
            std::string word;
            // A '#' ends a bare word even without a space before it: a#b yields a, and the outer
            // loop then stops at the '#'.
            while (i < line.size() && !std::isspace(static_cast<unsigned char>(line[i])) && line[i] != '#') {
                word += line[i++];
            }
            out.push_back(word);
        }
    }
    return out;
}

// Accepts 0 to 86400 inclusive. The empty test is needed because strtod stops at the terminator of
// an empty string, which would look like a fully read number; isfinite refuses "inf" and "nan".
double seconds(const std::string& text) {
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    if (text.empty() || *end != '\0' || !std::isfinite(value) || value < 0 || value > 86400) {
        throw Malformed("\"" + text + "\" is no time in seconds");
    }
    return value;
}

// Negative numbers are refused, which leaves them free for callers to use as markers. `what`
// completes the message, as in "x" is no level.
int64_t integer(const std::string& text, const char* what) {
    char* end = nullptr;
    const long long value = std::strtoll(text.c_str(), &end, 10);
    if (text.empty() || *end != '\0' || value < 0) {
        throw Malformed("\"" + text + "\" is no " + what);
    }
    return value;
}

// Unlike seconds(), takes negative values, as a drag may go either way on both axes.
float offset(const std::string& text) {
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    if (text.empty() || *end != '\0' || !std::isfinite(value)) {
        throw Malformed("\"" + text + "\" is no distance");
    }
    return static_cast<float>(value);
}

int tag(const std::string& text) {
    int value = 0;
    if (!parseUiTag(text, value)) {
        throw Malformed("\"" + text + "\" is no UI tag");
    }
    return value;
}

// Checks the path but returns it unchanged; the tag's number is looked up only to reject a bad
// name early. For "@LOBBY/a" the slash is at 6, so five characters from index 1 are tested,
// "LOBBY". Without a slash the count is huge and substr runs to the end. A path with no '@' is
// only checked for being non-empty.
std::string widgetPath(const std::string& text) {
    if (text.empty() || text == "@") {
        throw Malformed("empty widget path");
    }
    if (text[0] == '@') {
        int value = 0;
        if (!parseUiTag(text.substr(1, text.find('/') - 1), value)) {
            throw Malformed("\"" + text + "\" does not start with a UI tag");
        }
    }
    return text;
}

// "none" is accepted for "expect dialog" but not for "wait dialog".
std::string dialogKind(const std::string& text, bool noneAllowed) {
    if (text == "exit" || text == "update" || (noneAllowed && text == "none")) {
        return text;
    }
    throw Malformed("\"" + text + "\" is no system dialog (exit, update" + (noneAllowed ? ", none)" : ")"));
}

// The counts include the verb, so "tap PATH" is 2 to 2. Callers run this before indexing into the
// words.
void arity(const std::vector<std::string>& words, std::size_t least, std::size_t most, const char* form) {
    if (words.size() < least || words.size() > most) {
        throw Malformed(std::string("expected \"") + form + "\"");
    }
}

// The optional time-out after `count` arguments.
double timeout(const std::vector<std::string>& words, std::size_t count) {
    // `count` includes the verb too: for "wait state 5 10" it is 3, and words[3] gives 10 seconds.
    return words.size() > count ? seconds(words[count]) : kDefaultTimeout;
}

// The first check only makes w[1] readable; each branch then applies its own tighter count.
void parseWait(const std::vector<std::string>& w, PlayStep& step) {
    arity(w, 2, 5, "wait WHAT ...");
    const std::string& what = w[1];
    if (what == "state") {
        arity(w, 3, 4, "wait state N [T]");
        step.kind = StepKind::WaitState;
        step.number = integer(w[2], "game state");
        step.seconds = timeout(w, 3);
    } else if (what == "unit" || what == "closed") {
        arity(w, 3, 4, "wait unit|closed TAG [T]");
        step.kind = what == "unit" ? StepKind::WaitUnit : StepKind::WaitClosed;
        step.number = tag(w[2]);
        step.seconds = timeout(w, 3);
    } else if (what == "text") {
        arity(w, 4, 5, "wait text PATH TEXT [T]");
        step.kind = StepKind::WaitText;
        step.path = widgetPath(w[2]);
        step.text = w[3];
        step.seconds = timeout(w, 4);
    } else if (what == "visible" || what == "hidden") {
        arity(w, 3, 4, "wait visible|hidden PATH [T]");
        step.kind = what == "visible" ? StepKind::WaitVisible : StepKind::WaitHidden;
        step.path = widgetPath(w[2]);
        step.seconds = timeout(w, 3);
    } else if (what == "reply") {
        arity(w, 3, 4, "wait reply PATH [T]");
        step.kind = StepKind::WaitReply;
        // Not a widget path, so it is stored without the widgetPath check.
        step.path = w[2];
        step.seconds = timeout(w, 3);
    } else if (what == "idle") {
        arity(w, 2, 3, "wait idle [T]");
        step.kind = StepKind::WaitIdle;
        step.seconds = timeout(w, 2);
    } else if (what == "dialog") {
        arity(w, 3, 4, "wait dialog KIND [T]");
        step.kind = StepKind::WaitDialog;
        step.path = dialogKind(w[2], false);
        step.seconds = timeout(w, 3);
    } else {
        // Any other word is read as a duration, so a misspelt form such as "wait foo" fails in
        // seconds() as no time.
        arity(w, 2, 2, "wait S");
        step.kind = StepKind::WaitSeconds;
        step.seconds = seconds(what);
    }
}

void parseExpect(const std::vector<std::string>& w, PlayStep& step) {
    arity(w, 3, 4, "expect WHAT ...");
    const std::string& what = w[1];
    // Counts the words after the verb. Given the 3 to 4 check above, false means exactly three,
    // which only "text" takes; a wrong count falls through to the final message.
    const bool two = w.size() == 3;
    if (what == "state" && two) {
        step.kind = StepKind::ExpectState;
        step.number = integer(w[2], "game state");
    } else if ((what == "unit" || what == "closed") && two) {
        step.kind = what == "unit" ? StepKind::ExpectUnit : StepKind::ExpectClosed;
        step.number = tag(w[2]);
    } else if (what == "text" && !two) {
        step.kind = StepKind::ExpectText;
        step.path = widgetPath(w[2]);
        step.text = w[3];
    } else if ((what == "visible" || what == "hidden") && two) {
        step.kind = what == "visible" ? StepKind::ExpectVisible : StepKind::ExpectHidden;
        step.path = widgetPath(w[2]);
    } else if (what == "coins" && two && w[2] == "server") {
        // Must be tested before the numeric branch, where integer() would refuse the word
        // "server".
        step.kind = StepKind::ExpectCoins;
        step.number = kServerCoins;
    } else if ((what == "coins" || what == "level") && two) {
        step.kind = what == "coins" ? StepKind::ExpectCoins : StepKind::ExpectLevel;
        step.number = integer(w[2], what == "coins" ? "coin amount" : "level");
    } else if (what == "dialog" && two) {
        step.kind = StepKind::ExpectDialog;
        step.path = dialogKind(w[2], true);
    } else {
        throw Malformed(
            "expected \"expect state N | unit TAG | closed TAG | text PATH TEXT | visible PATH | "
            "hidden PATH | coins N|server | level N | dialog KIND\"");
    }
}

// Without slashes or a leading dot, a name cannot lead into another folder: "lobby-1.a" passes,
// "../a" and ".a" do not.
bool isShotName(const std::string& name) {
    if (name.empty() || name[0] == '.') {
        return false;
    }
    for (char c : name) {
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-' && c != '_' && c != '.') {
            return false;
        }
    }
    return true;
}

// Needs at least one word; parsePlayScript skips lines that have none.
void parseStep(const std::vector<std::string>& w, PlayStep& step) {
    const std::string& verb = w[0];
    if (verb == "wait") {
        parseWait(w, step);
    } else if (verb == "expect") {
        parseExpect(w, step);
    } else if (verb == "tap") {
        arity(w, 2, 2, "tap PATH");
        step.kind = StepKind::Tap;
        step.path = widgetPath(w[1]);
    } else if (verb == "poke") {
        arity(w, 2, 2, "poke PATH");
        step.kind = StepKind::Poke;
        step.path = widgetPath(w[1]);
    } else if (verb == "drag") {
        arity(w, 4, 5, "drag PATH DX DY [S]");
        step.kind = StepKind::Drag;
        step.path = widgetPath(w[1]);
        step.dx = offset(w[2]);
        step.dy = offset(w[3]);
        step.seconds = w.size() > 4 ? seconds(w[4]) : kDefaultDragTime;
    } else if (verb == "back") {
        arity(w, 1, 1, "back");
        step.kind = StepKind::Back;
    } else if (verb == "dialog") {
        arity(w, 2, 2, "dialog yes|no");
        if (w[1] != "yes" && w[1] != "no") {
            throw Malformed("expected \"dialog yes|no\"");
        }
        step.kind = StepKind::Dialog;
        step.path = w[1];
    } else if (verb == "background") {
        arity(w, 2, 2, "background S");
        step.kind = StepKind::Background;
        step.seconds = seconds(w[1]);
    } else if (verb == "server") {
        if (w.size() < 2) {
            throw Malformed("expected \"server KEY VALUE\"");
        }
        step.kind = StepKind::Server;
        step.path = w[1];
        // The value may be several words, rejoined with single spaces: "server KEY a   b" stores
        // "a b". With no value the text stays empty.
        for (std::size_t i = 2; i < w.size(); ++i) {
            step.text += (i > 2 ? " " : "") + w[i];
        }
        const auto* key = localserver::LocalGameServer::findControlKey(step.path);
        if (key == nullptr) {
            throw Malformed("the local game server has no key \"" + step.path + "\"");
        }
        // Called with no server, just for its verdict on the value: a non-empty result is the
        // error text, so a bad value fails at load and not in the middle of a run.
        const std::string wrong = key->apply(nullptr, step.text);
        if (!wrong.empty()) {
            throw Malformed("server " + step.path + ": " + wrong);
        }
#ifdef CASINO_DEVELOPER_TOOLS
    } else if (verb == "open") {
        arity(w, 2, 2, "open TAG");
        // This local hides the tag() helper, hence the direct call to parseUiTag.
        int tag = 0;
        if (!parseUiTag(w[1], tag) || (tag != EUITAG_DEV_DASHBOARD && tag != EUITAG_DEV_SLOT_DEBUGGER)) {
            throw Malformed("only a developer panel opens by its tag (DEV_DASHBOARD, DEV_SLOT_DEBUGGER)");
        }
        step.kind = StepKind::Open;
        step.number = tag;
#endif
    } else if (verb == "type") {
        arity(w, 3, 3, "type PATH TEXT");
        step.kind = StepKind::Type;
        step.path = widgetPath(w[1]);
        step.text = w[2];
    } else if (verb == "facebook") {
        arity(w, 2, 2, "facebook N|off");
        step.kind = StepKind::Facebook;
        // -1 stands for "off" and cannot clash with a count, because integer() refuses negatives.
        step.number = w[1] == "off" ? -1 : integer(w[1], "friend count");
        if (step.number < -1) {
            throw Malformed("a friend count is 0 or more");
        }
    } else if (verb == "shot") {
        arity(w, 2, 2, "shot NAME");
        if (!isShotName(w[1])) {
            throw Malformed("a shot's name has letters, digits, '-', '_' and '.' only");
        }
        step.kind = StepKind::Shot;
        step.path = w[1];
    } else {
        throw Malformed("unknown step \"" + verb + "\"");
    }
}

// '\r' is stripped as well, so scripts with CRLF line ends show clean text.
std::string trimmed(const std::string& text) {
    const auto first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos) {
        return std::string();
    }
    return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

}  // namespace

// Takes a decimal number up to 1000000, which need not be in the table, or a case-sensitive name
// with or without its prefix: "LOBBY" and "EUITAG_LOBBY" match the same entry. On failure `tag` is
// left untouched.
bool parseUiTag(const std::string& text, int& tag) {
    if (text.empty()) {
        return false;
    }
    if (std::isdigit(static_cast<unsigned char>(text[0]))) {
        char* end = nullptr;
        const long value = std::strtol(text.c_str(), &end, 10);
        if (*end != '\0' || value > 1000000) {
            return false;
        }
        tag = static_cast<int>(value);
        return true;
    }
    const std::string prefixed = text.rfind("EUITAG_", 0) == 0 ? text : "EUITAG_" + text;
    for (const TagName& entry : kTagNames) {
        if (prefixed == entry.name) {
            tag = entry.tag;
            return true;
        }
    }
    return false;
}

// A tag missing from the table comes back as its decimal number.
std::string uiTagName(int tag) {
    for (const TagName& entry : kTagNames) {
        if (entry.tag == tag) {
            return entry.name;
        }
    }
    return std::to_string(tag);
}

// Replaces whatever steps `out` held. On failure it keeps the steps read before the bad line, so
// callers must heed the result; `error` is written only then.
bool parsePlayScript(const std::string& file, std::istream& in, PlayScript& out, std::string& error) {
    out.file = file;
    out.steps.clear();
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        // Counted before blank and comment lines are skipped, so that it matches the line in an
        // editor.
        ++number;
        try {
            const std::vector<std::string> words = tokens(line);
            if (words.empty()) {
                continue;
            }
            PlayStep step;
            step.file = file;
            step.line = number;
            std::string source = trimmed(line);
            // The comment goes from the text shown; quotes keep theirs.
            const std::size_t hash = source.find(" #");
            if (hash != std::string::npos && source.find('"') == std::string::npos) {
                // The match is the space right before the '#', so "tap a  # go" leaves a trailing
                // space to trim. This affects only the shown text; the step is parsed from the
                // words.
                source = trimmed(source.substr(0, hash));
            }
            step.source = source;
            parseStep(words, step);
            // Reached only when parseStep did not throw, so a half-filled step never enters the
            // list.
            out.steps.push_back(std::move(step));
        } catch (const Malformed& malformed) {
            error = file + ":" + std::to_string(number) + ": " + malformed.what;
            return false;
        }
    }
    return true;
}

bool loadPlayScript(const std::string& file, PlayScript& out, std::string& error) {
    std::ifstream in(file);
    // On this failure `out` is not touched. An empty but readable file succeeds with no steps.
    if (!in) {
        error = file + ": cannot read the play script";
        return false;
    }
    return parsePlayScript(file, in, out, error);
}
