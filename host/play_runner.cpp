/*
 * Carries out a play script against the running game: each step drives input, waits for a
 * condition or checks state, and ends in an outcome that is written to the transcript. Control
 * goes from run() to perform(), which picks the action for the step's kind; the waits poll a probe
 * through waitFor(), and touches go through untouchable() first unless they are pokes. Game frames
 * advance through frame(), which also counts the server replies the game has had a chance to
 * handle, and WaitReply steps depend on that count. The free helpers find nodes by path and
 * explain in words why something is closed, hidden or unreachable, so a failed step says what was
 * found instead.
 */
#include "host/play_runner.h"

#include <cxxabi.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <typeinfo>
#include <vector>

#include "core/net/message_center.h"
#include "core/player/player.h"
#include "engine/events/event_dispatcher.h"
#include "engine/events/event_listener.h"
#include "engine/platform/application.h"
#include "engine/platform/file_utils.h"
#include "engine/scene/director.h"
#include "engine/scene/glview.h"
#include "engine/scene/label.h"
#include "engine/scene/scene.h"
#include "engine/testing/network_pace.h"
#include "engine/ui/button.h"
#include "engine/ui/edit_box.h"
#include "engine/ui/text.h"
#include "engine/ui/text_bmfont.h"
#include "engine/ui/text_field.h"
#include "engine/ui/ui_helper.h"
#include "engine/ui/widget.h"
#include "host/host_output.h"
#include "host/host_platform.h"
#include "host/printing_transport.h"
#include "server/local_game_server.h"
#include "ui/framework/ui_basic_unit.h"
#include "ui/framework/ui_controller.h"
#include "ui/game/game_logic.h"

using namespace engine;

namespace {

std::string quoted(const std::string& text) { return "\"" + text + "\""; }

// Takes exactly two doubles; a pattern with one placeholder is given a dummy second value, which
// printf evaluates and ignores. The result is cut at 95 characters.
std::string format(const char* pattern, double a, double b) {
    char text[96];
    std::snprintf(text, sizeof(text), pattern, a, b);
    return text;
}

// The longest a tap, drag or back key waits for a scene transition, which takes no input.
constexpr double kTransitionWait = 5.0;

int frameCount(double seconds) {
    const double interval = Director::getInstance()->getAnimationInterval();
    // Rounds up, so a wait lasts at least the time asked for. The small subtraction absorbs
    // floating-point noise: at an interval of 1/60 s, 0.5 s may divide to 30.0000000001, which
    // must give 30 frames and not 31. Zero seconds gives 0 frames.
    return static_cast<int>(std::ceil(seconds / interval - 1e-6));
}

// Asks hasInstance() first, so that looking at the UI before the game has built its controller
// does not go through getInstance(). Callers must handle null.
UIController* controller() { return UIController::hasInstance() ? UIController::getInstance() : nullptr; }

bool isUnitOpen(int tag) {
    UIController* ui = controller();
    UIBasicUnit* unit = ui != nullptr ? ui->findUnit(static_cast<EUITAG>(tag)) : nullptr;
    // A unit that cannot be found counts as closed, so a wait for "closed" passes at once for it.
    return unit != nullptr && ui->isUIOpen(unit);
}

std::string unitName(int tag) { return std::to_string(tag) + " " + uiTagName(tag); }

// The open units, bottom first.
std::string openUnits() {
    UIController* ui = controller();
    if (ui == nullptr) {
        return "no unit open (no UI controller yet)";
    }
    // Works on its own vector, so appending the stack leaves the controller's list alone. The slot
    // machine and the bonus game are asked for separately and come last in the text.
    std::vector<UIBasicUnit*> open(ui->getFreeList());
    open.insert(open.end(), ui->getUIStack().begin(), ui->getUIStack().end());
    for (UIBasicUnit* unit : {ui->getCurrentSlotMachine(), ui->getCurrentBonusGame()}) {
        if (unit != nullptr) {
            open.push_back(unit);
        }
    }
    std::string text;
    for (UIBasicUnit* unit : open) {
        text += (text.empty() ? "" : ", ") + unitName(unit->getUITag());
    }
    return text.empty() ? "no unit open" : "open units: " + text;
}

// The open unit whose main node holds the node; null for none.
UIBasicUnit* unitOf(const Node* node) {
    UIController* ui = controller();
    if (ui == nullptr) {
        return nullptr;
    }
    std::vector<UIBasicUnit*> open(ui->getFreeList());
    open.insert(open.end(), ui->getUIStack().begin(), ui->getUIStack().end());
    // Climbs from the node towards the root, so where one unit's main node lies inside another's,
    // the nearest one above the node wins. A null node gives null.
    for (const Node* n = node; n != nullptr; n = n->getParent()) {
        for (UIBasicUnit* unit : open) {
            if (unit->getMainNode() == n) {
                return unit;
            }
        }
    }
    return nullptr;
}

// The names from the scene down to the node (a path the lookups take: nameless nodes left out),
// and its unit.
std::string pathOf(const Node* node) {
    std::string path;
    // Stops before the node without a parent, so the scene's own name is left out. A button "Spin"
    // in a nameless node in "Bar" under the scene gives "Bar/Spin".
    for (const Node* n = node; n != nullptr && n->getParent() != nullptr; n = n->getParent()) {
        if (!n->getName().empty()) {
            path = path.empty() ? n->getName() : n->getName() + "/" + path;
        }
    }
    if (UIBasicUnit* unit = unitOf(node)) {
        path += " (unit " + unitName(unit->getUITag()) + ")";
    }
    return path;
}

std::string stateText(int state) { return std::to_string(state) + " " + stateName(state); }

// The node at a path from the running scene, or from a unit's main node with "@TAG/...".
Node* findNode(const std::string& path, std::string& why) {
    // The reason is written to why when the lookup fails and is left as it was on success, so
    // callers test the returned pointer and may pass in a string that already holds text.
    std::string rest = path;
    Node* root = Director::getInstance()->getRunningScene();
    if (!path.empty() && path[0] == '@') {
        const std::size_t slash = path.find('/');
        int tag = 0;
        // For "@12/Panel/Close" the slash is at index 3, so two characters from index 1 give the
        // tag "12" and the rest becomes "Panel/Close". With no slash, the whole text after '@' is
        // the tag and the rest is empty.
        parseUiTag(path.substr(1, slash == std::string::npos ? std::string::npos : slash - 1), tag);
        rest = slash == std::string::npos ? std::string() : path.substr(slash + 1);
        UIController* ui = controller();
        UIBasicUnit* unit = ui != nullptr ? ui->findUnit(static_cast<EUITAG>(tag)) : nullptr;
        if (unit == nullptr || unit->getMainNode() == nullptr) {
            why = "unit " + unitName(tag) + " was never made";
            return nullptr;
        }
        root = unit->getMainNode();
        // A bare "@TAG" means the unit's main node itself, so no path search is made.
        if (rest.empty()) {
            return root;
        }
    }
    if (root == nullptr) {
        why = "no running scene";
        return nullptr;
    }
    // Widgets are searched first, then plain nodes. The second search is what lets a path reach
    // things that are no widgets, such as a Label.
    Node* node = ui::Helper::seekWidgetByPath(root, rest);
    if (node == nullptr) {
        node = ui::Helper::seekNodeByPath(root, rest);
    }
    if (node == nullptr) {
        why = "no widget at " + path;
    }
    return node;
}

// Why the player does not see the node; "" when they do.
std::string hiddenReason(const Node* node) {
    // Starts at the node itself and goes up, since one invisible ancestor is enough to hide
    // everything below it; the one nearest the node is named. Being off the screen, clipped or
    // covered is not considered here: untouchable() looks at those.
    for (const Node* n = node; n != nullptr; n = n->getParent()) {
        if (!n->isVisible()) {
            return n == node ? "hidden" : "hidden: " + pathOf(n) + " is hidden";
        }
    }
    if (!node->isRunning()) {
        return "not in the running scene";
    }
    if (node->getDisplayedOpacity() == 0) {
        return "fully transparent";
    }
    return std::string();
}

// The expected text, where '*' stands for any run of characters (a date or a clock the server
// gives).
bool textMatches(const std::string& shown, const std::string& pattern) {
    std::size_t s = 0;
    std::size_t p = 0;
    std::size_t star = std::string::npos;
    std::size_t resume = 0;
    // Wildcard matching without recursion: on a mismatch it goes back to the latest '*' and lets
    // it take one more character. With pattern "a*bc" and text "abxbc", the star first takes
    // nothing, "b" matches and "x" fails against "c"; the star then grows to "b", then to "bx",
    // after which "bc" matches to the end.
    while (s < shown.size()) {
        // The star is tested before plain equality, so a '*' in the pattern is a wildcard even
        // where the shown text has a real '*'. A later star replaces the remembered one, because
        // what came before it is already matched.
        if (p < pattern.size() && pattern[p] == '*') {
            star = p++;
            resume = s;
        } else if (p < pattern.size() && pattern[p] == shown[s]) {
            ++p;
            ++s;
        } else if (star != std::string::npos) {
            p = star + 1;
            s = ++resume;
        } else {
            return false;
        }
    }
    // The text is used up; stars left at the end may stand for nothing, while any other character
    // left in the pattern means no match. An empty pattern therefore matches just an empty text.
    while (p < pattern.size() && pattern[p] == '*') {
        ++p;
    }
    return p == pattern.size();
}

// What a text-showing node shows; false for a node that shows no text.
bool textOf(Node* node, std::string& text) {
    // When no cast fits, text is left unchanged, so callers must look at the result before using
    // it. A new kind of text-showing node has to be added to this chain, or text steps will report
    // that it shows no text.
    if (auto* label = dynamic_cast<ui::Text*>(node)) {
        text = label->getString();
    } else if (auto* font = dynamic_cast<ui::TextBMFont*>(node)) {
        text = font->getString();
    } else if (auto* field = dynamic_cast<ui::TextField*>(node)) {
        text = field->getString();
    } else if (auto* box = dynamic_cast<ui::EditBox*>(node)) {
        text = box->getText();
    } else if (auto* button = dynamic_cast<ui::Button*>(node)) {
        text = button->getTitleText();
    } else if (auto* plain = dynamic_cast<Label*>(node)) {
        text = plain->getString();
    } else {
        return false;
    }
    return true;
}

// The edit box at or under the node (the first in child order); null when there is none.
ui::EditBox* editBoxUnder(Node* node) {
    // The node itself is tried before its children, and each child's subtree is searched
    // completely before the next sibling.
    if (auto* box = dynamic_cast<ui::EditBox*>(node)) {
        return box;
    }
    for (Node* child : node->getChildren()) {
        if (ui::EditBox* box = editBoxUnder(child)) {
            return box;
        }
    }
    return nullptr;
}

std::string kindOf(Node* node) {
    if (auto* widget = dynamic_cast<ui::Widget*>(node)) {
        return widget->getDescription();
    }
    int status = 0;
    // The demangler returns a buffer from malloc, hence std::free as the deleter and not delete.
    // On failure the pointer is null and the raw type name is used below.
    std::unique_ptr<char, void (*)(void*)> name(
        abi::__cxa_demangle(typeid(*node).name(), nullptr, nullptr, &status), std::free);
    std::string kind = status == 0 && name ? name.get() : typeid(*node).name();
    // Drops the namespaces: "engine::Label" becomes "Label". A name without "::" is kept whole.
    const std::size_t colon = kind.rfind("::");
    return colon == std::string::npos ? kind : kind.substr(colon + 2);
}

// One line per node, indented two spaces a level, then its children in child order. Hidden nodes
// and their subtrees are written as well, so the dump shows why something cannot be seen.
void writeTree(std::ostream& out, Node* node, int depth) {
    const Rect box = node->getWorldBoundingBox();
    out << std::string(static_cast<std::size_t>(depth) * 2, ' ') << kindOf(node) << " "
        << quoted(node->getName());
    // Details that hold a usual value are left out to keep the lines short: a tag of -1, full
    // opacity, being visible and being enabled.
    if (node->getTag() != -1) {
        out << " tag " << node->getTag();
    }
    out << format(" at (%.0f, %.0f)", box.getMidX(), box.getMidY())
        << format(" size %.0f x %.0f", box.size.width, box.size.height);
    out << (node->isVisible() ? "" : " hidden");
    if (node->getDisplayedOpacity() != 255) {
        // Cast to int so the stream prints a number even if the opacity is a byte type, which
        // would come out as a character.
        out << " opacity " << static_cast<int>(node->getDisplayedOpacity());
    }
    if (auto* widget = dynamic_cast<ui::Widget*>(node)) {
        out << (widget->isEnabled() ? "" : " disabled") << (widget->isTouchEnabled() ? " touch" : "");
    }
    std::string text;
    if (textOf(node, text)) {
        out << " text " << quoted(text);
    }
    out << '\n';
    for (Node* child : node->getChildren()) {
        writeTree(out, child, depth + 1);
    }
}

}  // namespace

PlayRunner::PlayRunner(PlayContext context, PlayTranscript& transcript)
    : _context(std::move(context)), _transcript(transcript) {}

// Stops at the first failed step, after counting and recording it, so the transcript ends with the
// failure. The time recorded is the game time at the end of the step. An empty script passes.
bool PlayRunner::run(const PlayScript& script) {
    for (const PlayStep& step : script.steps) {
        const StepOutcome outcome = perform(step);
        ++_stepsRun;
        _transcript.record(step, Director::getInstance()->getTotalTime(), outcome);
        if (!outcome.ok) {
            return false;
        }
    }
    return true;
}

// Advances the game by one frame and works out which replies were handled in it. Waits and touches
// should run their frames through here: stepping the game directly would leave the reply counts
// behind until the next call.
void PlayRunner::frame() {
    Director* director = Director::getInstance();
    // Frames run faster than real time; the replies on their way are let in as a phone would see them.
    engine::testing::keepPaceWithNetwork();
    // Replies completed before a frame are handed to their callbacks during it.
    const std::size_t completed = _context.transport != nullptr ? _context.transport->completedCount() : 0;
    if (_context.platform != nullptr) {
        _context.platform->deliverFacebookReports();
    }
    const unsigned int before = director->getTotalFrames();
    _context.stepFrame();
    // The step may run no frame, for example while the game is in the background. Then no callback
    // has run, and _handledUpTo stays put so that the waiting replies are counted by the next
    // frame that does run.
    if (director->getTotalFrames() == before || _context.transport == nullptr) {
        return;
    }
    // Takes just the replies completed since the last count, so none is counted twice. With
    // _handledUpTo at 3 and 5 completed, the range asked for runs from 3 to 5, and the mark then
    // moves to 5.
    for (const std::string& path : _context.transport->completedPaths(_handledUpTo, completed)) {
        ++_handled[path];
    }
    // The maximum keeps the mark from moving back should the completed count ever be lower than
    // before.
    _handledUpTo = std::max(_handledUpTo, completed);
}

// Polls the probe once before any frame and again after each one, so a condition that already
// holds passes without letting game time go by. The probe must refresh its text on each call,
// because the latest text becomes the failure message.
StepOutcome PlayRunner::waitFor(double timeout, const std::string& expected,
                                const std::function<bool(std::string& found)>& probe) {
    Director* director = Director::getInstance();
    const int frames = frameCount(timeout);
    std::string found;
    for (int i = 0;; ++i) {
        // Probed before the end, interruption and timeout checks, so a condition met on the last
        // permitted frame still passes. A 0.5 s timeout at 1/60 s allows 30 frames and 31 probes;
        // a timeout of zero probes once and runs none.
        if (probe(found)) {
            return StepOutcome::pass();
        }
        if (director->hasEnded()) {
            return StepOutcome::fail(expected, "the game has ended; " + found);
        }
        if (_context.stopped && _context.stopped()) {
            return StepOutcome::fail(expected, "the run was interrupted; " + found);
        }
        if (i >= frames) {
            return StepOutcome::fail(expected + format(" within %.2f s", timeout, 0), found);
        }
        frame();
    }
}

// A disabled event dispatcher is taken as the sign of a scene transition. Runs no frame when input
// is already on; otherwise it gives up after kTransitionWait or when the game ends, and returns
// whether input is on.
bool PlayRunner::settleTransition() {
    EventDispatcher* events = Director::getInstance()->getEventDispatcher();
    for (int i = frameCount(kTransitionWait);
         i > 0 && !events->isEnabled() && !Director::getInstance()->hasEnded(); --i) {
        frame();
    }
    return events->isEnabled();
}

// The lambdas at the top are probes: each returns whether its condition holds and writes what it
// saw into found. The Wait steps hand them to waitFor(), while the matching Expect steps call them
// once without running a frame, so both kinds judge by the same rule.
StepOutcome PlayRunner::perform(const PlayStep& step) {
    const auto state = [](std::string& found) {
        const int now = GameLogic::getInstance()->GetState();
        found = "state " + stateText(now);
        return now;
    };
    const auto unit = [&step](bool open) {
        // The inner lambda outlives the call that makes it, so open is captured by value; a
        // reference would dangle. The step can be held by reference because it lives until
        // perform() returns.
        return [&step, open](std::string& found) {
            found = openUnits();
            return isUnitOpen(static_cast<int>(step.number)) == open;
        };
    };
    const auto text = [&step](std::string& found) {
        Node* node = findNode(step.path, found);
        std::string shown;
        if (node == nullptr) {
            return false;
        }
        if (!textOf(node, shown)) {
            found = pathOf(node) + " shows no text (" + kindOf(node) + ")";
            return false;
        }
        found = "shows " + quoted(shown);
        return textMatches(shown, step.text);
    };
    const auto visible = [&step](bool wanted) {
        return [&step, wanted](std::string& found) {
            Node* node = findNode(step.path, found);
            if (node == nullptr) {
                // A path that leads nowhere counts as hidden, since the game may remove a node
                // instead of hiding it. For a "visible" step it is a miss, and found already holds
                // the reason from findNode().
                return !wanted;
            }
            const std::string hidden = hiddenReason(node);
            found = hidden.empty() ? "visible" : hidden;
            return hidden.empty() == wanted;
        };
    };
    const auto dialog = [this, &step](std::string& found) {
        found = std::string("system dialog ") + HostPlatform::dialogName(_context.platform->dialog());
        return step.path == HostPlatform::dialogName(_context.platform->dialog());
    };
    // Takes found by reference, so the caller may fill it in another argument of the same call:
    // whatever order the arguments are evaluated in, the text is read here, after the probe has
    // written it.
    const auto check = [](bool ok, const std::string& expected, const std::string& found) {
        return ok ? StepOutcome::pass() : StepOutcome::fail(expected, found);
    };
    std::string found;
    const std::string target = std::to_string(step.number);
    switch (step.kind) {
        case StepKind::WaitState:
            return waitFor(step.seconds, "state " + stateText(static_cast<int>(step.number)),
                           [&](std::string& f) { return state(f) == step.number; });
        case StepKind::WaitUnit:
            return waitFor(step.seconds, "unit " + unitName(static_cast<int>(step.number)) + " open",
                           unit(true));
        case StepKind::WaitClosed:
            return waitFor(step.seconds, "unit " + unitName(static_cast<int>(step.number)) + " closed",
                           unit(false));
        case StepKind::WaitText:
            return waitFor(step.seconds, step.path + " showing " + quoted(step.text), text);
        case StepKind::WaitVisible:
            return waitFor(step.seconds, step.path + " visible", visible(true));
        case StepKind::WaitHidden:
            return waitFor(step.seconds, step.path + " hidden", visible(false));
        case StepKind::WaitReply:
            return waitFor(step.seconds, "a reply to " + step.path + " handled", [&](std::string& f) {
                const long handled = _handled[step.path];
                f = std::to_string(handled) + " replies to " + step.path + " handled, " +
                    std::to_string(_waitedReplies[step.path]) + " of them waited for before";
                // A successful wait uses up every reply handled so far, not just one. With 3
                // handled and 1 waited for before, it passes and sets the mark to 3, so the next
                // wait on this path needs a fourth. Replies handled before the step began count
                // too, so a quick one is not missed.
                if (handled > _waitedReplies[step.path]) {
                    _waitedReplies[step.path] = handled;
                    return true;
                }
                return false;
            });
        case StepKind::WaitIdle:
            return waitFor(step.seconds, "the request queue empty", [](std::string& f) {
                // Before a message center exists nothing can be queued, so that counts as idle.
                const std::size_t count =
                    MessageCenter::hasInstance() ? MessageCenter::getInstance()->getRequestCount() : 0;
                f = std::to_string(count) + " requests queued";
                return count == 0;
            });
        case StepKind::WaitDialog:
            return waitFor(step.seconds, "system dialog " + step.path, dialog);
        case StepKind::WaitSeconds:
            // Stops early when the game ends, and that still passes; a later step has to notice
            // the end.
            for (int i = frameCount(step.seconds); i > 0 && !Director::getInstance()->hasEnded(); --i) {
                frame();
            }
            return StepOutcome::pass();
        case StepKind::Tap:
        case StepKind::Poke:
        case StepKind::Drag:
            return touch(step);
        case StepKind::Back:
            if (!settleTransition()) {
                return StepOutcome::fail("the back key taken", "a scene transition still running");
            }
            // An open system dialog takes the back key as a "no", and the game does not get the
            // key. With no dialog up, the game gets a press followed by a release, with no frame
            // between them.
            if (_context.platform->dialog() != HostPlatform::Dialog::None) {
                const std::string name = HostPlatform::dialogName(_context.platform->dialog());
                _context.platform->answer(false);
                return StepOutcome::pass("the " + name + " dialog took it and closed");
            }
            Director::getInstance()->getEventDispatcher()->dispatchKey(EventKeyboard::KeyCode::KEY_BACK,
                                                                       true);
            Director::getInstance()->getEventDispatcher()->dispatchKey(EventKeyboard::KeyCode::KEY_BACK,
                                                                       false);
            return StepOutcome::pass();
        case StepKind::Dialog:
            // Any word other than "yes" answers no. The step fails when there was no dialog to
            // answer.
            return check(_context.platform->answer(step.path == "yes"), "a system dialog to answer",
                         "no system dialog up");
        case StepKind::ExpectState:
            return check(state(found) == step.number, "state " + stateText(static_cast<int>(step.number)),
                         found);
        case StepKind::ExpectUnit:
            return check(unit(true)(found), "unit " + unitName(static_cast<int>(step.number)) + " open",
                         found);
        case StepKind::ExpectClosed:
            return check(unit(false)(found), "unit " + unitName(static_cast<int>(step.number)) + " closed",
                         found);
        case StepKind::ExpectText:
            return check(text(found), step.path + " showing " + quoted(step.text), found);
        case StepKind::ExpectVisible:
            return check(visible(true)(found), step.path + " visible", found);
        case StepKind::ExpectHidden:
            return check(visible(false)(found), step.path + " hidden", found);
        case StepKind::ExpectCoins: {
            const uint64_t coins = Player::getInstance()->getCoin();
            // kServerCoins is a marker, not an amount: it asks for the player's coins to equal
            // what the local server has on record for the account. Any other number is compared
            // directly.
            if (step.number != kServerCoins) {
                return check(coins == static_cast<uint64_t>(step.number), target + " coins",
                             std::to_string(coins) + " coins");
            }
            if (_context.server == nullptr) {
                return StepOutcome::fail("the local game server",
                                         "another server, whose records are not ours");
            }
            const std::string id = Player::getInstance()->getID();
            for (const localserver::Account& account : _context.server->accounts()) {
                // The account number is turned into text because the player's id is compared as a
                // string.
                if (std::to_string(account.id) == id) {
                    return check(coins == account.coin,
                                 "the server's " + std::to_string(account.coin) + " coins",
                                 std::to_string(coins) + " coins");
                }
            }
            return StepOutcome::fail("the server's account " + id, "no such account");
        }
        case StepKind::ExpectLevel: {
            const int level = Player::getInstance()->getLevel();
            return check(level == step.number, "level " + target, "level " + std::to_string(level));
        }
        case StepKind::ExpectDialog:
            return check(dialog(found), "system dialog " + step.path, found);
        case StepKind::Background:
            return background(step);
        case StepKind::Server: {
            if (_context.server == nullptr) {
                return StepOutcome::fail("the local game server", "another server, which takes no keys");
            }
            // An empty answer from the server means it took the key; otherwise the answer is the
            // reason shown in the failure.
            const std::string wrong = _context.server->control(step.path, step.text);
            return check(wrong.empty(), "server key " + step.path + " taken", wrong);
        }
        case StepKind::Shot:
            return shot(step);
        case StepKind::Type: {
            std::string why;
            Node* target = findNode(step.path, why);
            if (target == nullptr) {
                return StepOutcome::fail(step.path + " to type into", why);
            }
            // The path may name a container, as the edit box is looked for at the node and below
            // it. The keyboard is opened first if needed, then the text is typed and return
            // pressed, as a player would do it. A text field must be the named node itself, and
            // its text is replaced directly.
            if (ui::EditBox* box = editBoxUnder(target)) {
                if (!box->isKeyboardOpen()) {
                    box->openKeyboard();
                }
                box->typeText(step.text);
                box->pressReturn();
            } else if (auto* field = dynamic_cast<ui::TextField*>(target)) {
                field->setString(step.text);
            } else {
                return StepOutcome::fail(step.path + " to type into", "no edit box or text field there");
            }
            // One frame, so the game can react to the new text before the next step looks.
            frame();
            return StepOutcome::pass();
        }
        case StepKind::Facebook:
            if (_context.platform == nullptr) {
                return StepOutcome::fail("the host's platform", "none");
            }
            // A negative number removes the account; zero and above choose one. Without a local
            // server the account is set with an empty root URL.
            if (step.number < 0) {
                _context.platform->clearFacebookAccount();
            } else {
                _context.platform->setFacebookAccount(static_cast<int>(step.number),
                                                      _context.server != nullptr ? _context.server->rootUrl() : "");
            }
            return StepOutcome::pass();
        case StepKind::Open: {
#ifdef CASINO_DEVELOPER_TOOLS
            UIController* ui = UIController::getInstance();
            const bool debugger = step.number == EUITAG_DEV_SLOT_DEBUGGER;
            // The slot debugger panel is refused unless a machine is open; the other units have no
            // such condition.
            if (debugger && ui->getCurrentSlotMachine() == nullptr) {
                return StepOutcome::fail("a machine open", openUnits());
            }
            UIBasicUnit* panel = ui->getController(static_cast<EUITAG>(step.number));
            // A panel that is already open passes without being opened again, because openUI() is
            // called just when isOpen() is false.
            return check(panel != nullptr && (panel->isOpen() || panel->openUI()),
                         "unit " + unitName(static_cast<int>(step.number)) + " open", openUnits());
#else
            return StepOutcome::fail("a developer build", "a build without the developer panels");
#endif
        }
    }
    return StepOutcome::fail("a step", "an unknown step");
}

// Returns the reason a real finger could not tap the widget, or an empty string with target set.
// On failure target is left alone. The checks go from the node itself to its surroundings, so the
// reason given is the most direct one.
std::string PlayRunner::untouchable(const std::string& path, Node*& target) {
    // The result is not needed here: if the transition outlasts the wait, the dispatcher check
    // further down reports it.
    settleTransition();
    std::string why;
    Node* node = findNode(path, why);
    if (node == nullptr) {
        return why;
    }
    auto* widget = dynamic_cast<ui::Widget*>(node);
    if (widget == nullptr) {
        return pathOf(node) + " is no widget (" + kindOf(node) + ")";
    }
    const std::string hidden = hiddenReason(widget);
    if (!hidden.empty()) {
        return hidden;
    }
    if (!widget->isEnabled()) {
        return "disabled";
    }
    // A disabled widget blocks those inside it, so the parents are asked as well. Plain nodes have
    // no enabled state and are passed over.
    for (Node* p = widget->getParent(); p != nullptr; p = p->getParent()) {
        auto* parent = dynamic_cast<ui::Widget*>(p);
        if (parent != nullptr && !parent->isEnabled()) {
            return "disabled: " + pathOf(parent) + " is disabled";
        }
    }
    if (!widget->isTouchEnabled()) {
        return "disabled: it takes no touches";
    }
    Director* director = Director::getInstance();
    const Rect box = widget->getWorldBoundingBox();
    const Vec2 centre(box.getMidX(), box.getMidY());
    const Vec2 origin = director->getVisibleOrigin();
    const Size size = director->getVisibleSize();
    // Only the centre has to be on the screen, since that is where the touch lands; the edges
    // count as inside. With origin (0, 0) and width 1280, a centre at x = 1280 passes and one at
    // 1281 does not.
    if (centre.x < origin.x || centre.y < origin.y || centre.x > origin.x + size.width ||
        centre.y > origin.y + size.height) {
        return "outside the screen: its centre " + format("(%.0f, %.0f)", centre.x, centre.y) + " is off " +
               format("(%.0f, %.0f)", origin.x, origin.y) + " to " +
               format("(%.0f, %.0f)", origin.x + size.width, origin.y + size.height);
    }
    if (!widget->isClippingParentContainsPoint(centre)) {
        return "hidden: clipped out by a clipping parent";
    }
    if (_context.platform->dialog() != HostPlatform::Dialog::None) {
        return std::string("covered by the system ") + HostPlatform::dialogName(_context.platform->dialog()) +
               " dialog";
    }
    EventDispatcher* events = director->getEventDispatcher();
    if (!events->isEnabled()) {
        return "touches are off: a scene transition still running";
    }
    std::vector<EventListener*> order;
    events->getTouchOrder(order);
    // Listeners are walked in touch order, so whatever comes before the target's own listener gets
    // the touch first. Such a widget covers the target if it swallows touches and would claim this
    // point; one that lets touches through is no obstacle. Reaching the end means the target's
    // listener is not in the order.
    for (EventListener* listener : order) {
        if (listener == widget->getTouchListener()) {
            target = widget;
            return std::string();
        }
        auto* cover = dynamic_cast<ui::Widget*>(listener->getAssociatedNode());
        // The null test has to come first: the cast to a one-by-one listener relies on the
        // listener belonging to a widget, and nothing checks it at run time.
        if (cover != nullptr && static_cast<EventListenerTouchOneByOne*>(listener)->isSwallowTouches() &&
            cover->wouldClaimTouchAt(centre)) {
            return "covered by " + pathOf(cover);
        }
    }
    return "its touches are paused";
}

// A tap: down and up on the widget's centre; a drag moves between them, a frame a move.
StepOutcome PlayRunner::touch(const PlayStep& step) {
    const bool drag = step.kind == StepKind::Drag;
    Node* target = nullptr;
    std::string why;
    // A poke asks just for a widget that is visible, and skips the checks for disabled, clipped,
    // off-screen or covered ones. It can therefore show that the game ignores a touch, where a tap
    // step would fail before touching.
    if (step.kind == StepKind::Poke) {
        settleTransition();
        target = findNode(step.path, why);
        auto* widget = dynamic_cast<ui::Widget*>(target);
        if (target != nullptr && widget == nullptr) {
            why = pathOf(target) + " is no widget (" + kindOf(target) + ")";
        } else if (widget != nullptr) {
            why = hiddenReason(widget);
        }
        if (!why.empty()) {
            return StepOutcome::fail(step.path + " on the screen", why);
        }
    } else {
        why = untouchable(step.path, target);
    }
    if (!why.empty()) {
        return StepOutcome::fail(step.path + (drag ? " to drag" : " tappable"), why);
    }
    GLView* view = Director::getInstance()->getOpenGLView();
    const Rect box = target->getWorldBoundingBox();
    const Vec2 start(box.getMidX(), box.getMidY());
    // A tap has no moves, so no frame runs between down and up. A drag has at least one even at
    // zero seconds, which also keeps the division below from being by zero.
    const int frames = drag ? std::max(1, frameCount(step.seconds)) : 0;
    Vec2 screen = view->worldToScreen(start);
    view->handleTouchBegin(0, screen.x, screen.y);
    for (int i = 1; i <= frames; ++i) {
        // The share of the way done, ending at exactly 1, so the last move lands on the full
        // offset. With 30 frames and dx = 300, each move goes 10 further. Positions are reckoned
        // from the starting centre, so a target that follows the finger does not bend the path.
        const float part = static_cast<float>(i) / static_cast<float>(frames);
        screen = view->worldToScreen(Vec2(start.x + step.dx * part, start.y + step.dy * part));
        view->handleTouchMove(0, screen.x, screen.y);
        frame();
    }
    // Lifts at the last position sent: the drag's end point, or the start for a tap.
    view->handleTouchEnd(0, screen.x, screen.y);
    return StepOutcome::pass();
}

// Checks both halves of a pause: frame() is still called while away, but the director's frame
// total must not rise, and it must rise again on the first call after coming back.
StepOutcome PlayRunner::background(const PlayStep& step) {
    Director* director = Director::getInstance();
    const unsigned int before = director->getTotalFrames();
    _context.app->enterBackground();
    const bool stopped = !director->isAnimating();
    for (int i = frameCount(step.seconds); i > 0; --i) {
        frame();
    }
    const unsigned int away = director->getTotalFrames() - before;
    // Brought back before the result is judged, so a failed step does not leave the game in the
    // background.
    _context.app->enterForeground();
    if (!stopped || away != 0) {
        return StepOutcome::fail("no frames while in the background",
                                 std::to_string(away) + " frames ran in the background");
    }
    frame();
    if (director->getTotalFrames() == before) {
        return StepOutcome::fail("frames again in the foreground", "no frame ran after coming back");
    }
    return StepOutcome::pass("no frames while away, frames again on coming back");
}

StepOutcome PlayRunner::shot(const PlayStep& step) {
    FileUtils::getInstance()->createDirectory(_context.shotFolder);
    // The folder and name are joined as they are, so shotFolder has to end with its own separator.
    // A second shot of the same name replaces the first.
    const std::string file = _context.shotFolder + step.path + ".txt";
    std::ofstream out(file, std::ios::trunc);
    Director* director = Director::getInstance();
    out << format("game time %.2f s", director->getTotalTime(), 0) << ", state "
        << stateText(GameLogic::getInstance()->GetState()) << ", " << openUnits() << ", system dialog "
        << HostPlatform::dialogName(_context.platform->dialog()) << "\n";
    if (Scene* scene = director->getRunningScene()) {
        writeTree(out, scene, 0);
    }
    // Flushed before the stream is tested, because buffered text may fail only when it is really
    // written. A folder that could not be made or a file that did not open shows up in the same
    // test.
    out.flush();
    if (!out) {
        return StepOutcome::fail("the scene tree written to " + file, "the file cannot be written");
    }
    return StepOutcome::pass("written to " + file);
}
