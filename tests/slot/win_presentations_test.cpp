/*
 * Drives the win windows (big win, five of a kind, jackpot, level up) from the outside and checks
 * what a player would see. A test queues a window with its queue function, opens it through the UI
 * controller, advances simulated time and then reads widgets, fountains, coins and shares.
 * Expected moments are mostly bracketed by one check just before and one just after, so a changed
 * duration in a window or layout shows up as a failed pair. The fixture supplies the seeded random
 * source, the resource search order and a platform that records shares; login type, level and
 * coins live in the Player singleton and are set before a window is queued.
 */
#include "slot/win_presentations.h"

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "core/player/player.h"
#include "core/tables/external_table.h"
#include "engine/platform/file_utils.h"
#include "engine/scene/sprite.h"
#include "engine/ui/check_box.h"
#include "engine/ui/image_view.h"
#include "engine/ui/layout.h"
#include "engine/ui/text.h"
#include "engine/ui/text_bmfont.h"
#include "engine/ui/ui_helper.h"
#include "slot/slot_units.h"
#include "slot/ui_big_win.h"
#include "slot/ui_five_of_a_kind.h"
#include "slot/ui_jackpot.h"
#include "slot/ui_level_up.h"
#include "tests/ui/framework/ui_test_support.h"
#include "ui/framework/texture_manager.h"
#include "ui/framework/ui_coin_explode.h"
#include "ui/framework/unlock_slot_protocol.h"
#include "ui/fx/custom_particle_system.h"
#include "ui/fx/custom_sp_anim.h"

using namespace uitest;
using engine::testing::advanceSeconds;
using engine::testing::stepFrames;
using engine::testing::tapNode;
using engine::ui::Helper;
using engine::ui::Widget;

namespace {

// Values written to the player's _loginType. The share rows and the Facebook login bonus row
// depend on it.
constexpr int kGuest = 1;
constexpr int kFacebook = 2;
// The sample layouts' title timelines ("BigWin", "MegaWin", "UltraWin") each last 1.0 s.
constexpr float kTitleLength = 1.0f;

// Records what the windows share.
class SharingPlatform : public TestPlatform {
public:
    // One entry per share call, in call order. The first word tells which platform method ran, so
    // a test can check both the number of shares and the kind chosen.
    std::vector<std::string> shares;
    void facebookShareLevelUp(const std::string&, const std::string&) override {
        shares.push_back("levelup");
    }
    void facebookShareBigWin(const std::string&, const std::string& text) override {
        shares.push_back("big " + text);
    }
    void facebookShareMegaWin(const std::string&, const std::string& text) override {
        shares.push_back("mega " + text);
    }
    void facebookShareUltraWin(const std::string&, const std::string& text) override {
        shares.push_back("ultra " + text);
    }
    void facebookShareJackpot(const std::string&, const std::string&) override {
        shares.push_back("jackpot");
    }
};

// The machine-unlocked notice of the tests: remembers the machine it was given.
class TestUnlockNotice : public TestUnit, public UnlockSlotMachineProtocol {
public:
    TestUnlockNotice() : TestUnit(popup()) {}
    // Returns an autoreleased notice, so whoever wants to keep it must retain it; the caller does
    // not delete it.
    static TestUnlockNotice* make() {
        auto* notice = new TestUnlockNotice();
        notice->autorelease();
        return notice;
    }
    void setUnlockSlotMachineID(int machineId) override { machine = machineId; }
    // Stays 0 until a machine is handed over, which lets a test tell "not asked" from a real
    // machine number.
    int machine = 0;
};

// The built-in resources with the win windows' table fixtures in front, a seeded random source,
// and the windows reached through the controller as a machine reaches them.
class WinPresentationTest : public UITest {
protected:
    // The order matters: the search paths must be in place before the tables and textures are
    // loaded, because those files are looked up through them. The winshow folder comes first, so
    // its tables win over files of the same name further down the list. The fixed seed makes the
    // random choices repeat from run to run, and the login starts as guest so that a test has to
    // ask for Facebook explicitly.
    void SetUp() override {
        UITest::SetUp();
        sharing.install();
        srand48(22);
        setResourceRoot(std::string(CASINO_RESOURCE_ROOT) + "/");
        const std::string fixtures = engine::testing::fixturesDir();
        engine::FileUtils::getInstance()->setSearchPaths({std::string(CASINO_TABLE_FIXTURES) + "/winshow",
                                                          "FX/Particle", "FX", "GUI", "BMFonts", "Table",
                                                          "i18n/en_us", fixtures});
        ExternalTable<Initialize>::onInitialize();
        TextureManager::initAllDictionary();
        registerSlotUnits();
        Player::getInstance()->_loginType = kGuest;
    }

    // Returns null both for a unit whose main node has not been built and for a name that is not
    // in the layout, so the helpers below can be called on a window that was not opened yet.
    static Widget* widget(UIBasicUnit* unit, const std::string& name) {
        return unit->getMainNode() ? Helper::seekWidgetByName(unit->getMainNode(), name) : nullptr;
    }
    // A missing widget counts as hidden. An expectation that something is not shown therefore also
    // holds when the name does not exist.
    static bool shown(UIBasicUnit* unit, const std::string& name) {
        Widget* found = widget(unit, name);
        return found != nullptr && found->isVisible();
    }
    // Reads either kind of label. When neither is found it returns a marker holding the name,
    // which makes a failed comparison tell which widget was missing.
    static std::string textOf(UIBasicUnit* unit, const std::string& name) {
        Widget* found = widget(unit, name);
        if (auto* font = dynamic_cast<engine::ui::TextBMFont*>(found)) {
            return font->getString();
        }
        if (auto* text = dynamic_cast<engine::ui::Text*>(found)) {
            return text->getString();
        }
        return "<no text " + name + ">";
    }
    // False for a missing box as well as for an unchecked one; tests that rely on an unchecked box
    // look the box up themselves where the difference matters.
    static bool checked(UIBasicUnit* unit, const std::string& name) {
        auto* box = dynamic_cast<engine::ui::CheckBox*>(widget(unit, name));
        return box != nullptr && box->isSelected();
    }
    // The assertion leaves only this helper when the widget is missing: the test is marked as
    // failed but carries on after the call.
    static void tap(UIBasicUnit* unit, const std::string& name) {
        Widget* target = widget(unit, name);
        ASSERT_NE(target, nullptr) << name;
        tapNode(target);
    }
    // Judges a group by its first particle system alone; a null or empty group counts as inactive.
    static bool active(CustomParticleSystemGroup* group) {
        return group != nullptr && !group->getSystems().empty() && group->getSystems().front()->isActive();
    }
    // Pictures and skeletons drawn in a placeholder.
    static int symbolsIn(engine::Node* placeholder) {
        int count = 0;
        for (engine::Node* child : placeholder->getChildren()) {
            // Each test yields 0 or 1, so a child adds at most one. Particles are neither type and
            // are left out, which lets a test tell the symbol from the effect around it.
            count += dynamic_cast<engine::Sprite*>(child) != nullptr ||
                     dynamic_cast<CustomSpAnim*>(child) != nullptr;
        }
        return count;
    }
    // The cast gives null if the controller holds another type under the tag. Tests keep the
    // returned pointer across closing and reopening, since the same window object is used again.
    static UIBigWin* bigWin() { return dynamic_cast<UIBigWin*>(ui()->getController(EUITAG_BIGWIN)); }
    static UIJackpot* jackpot() { return dynamic_cast<UIJackpot*>(ui()->getController(EUITAG_JACKPOT)); }
    static UIFiveOfAKind* fiveOfAKind() {
        return dynamic_cast<UIFiveOfAKind*>(ui()->getController(EUITAG_FIVE_OF_A_KIND));
    }
    static UILevelUp* levelUp() { return dynamic_cast<UILevelUp*>(ui()->getController(EUITAG_LEVEL_UP)); }
    // The machine's own win label, in the scene as a machine's would be.
    engine::ui::TextBMFont* machineLabel() {
        // Created on first use and then reused for the rest of the test. The scene layer owns it
        // as its parent, and _label is only a borrowed pointer.
        if (_label == nullptr) {
            _label = engine::ui::TextBMFont::create("0", "JPFont.fnt");
            layer->addChild(_label);
        }
        return _label;
    }

    // A member of the fixture, and the test framework builds a new fixture for every test, so the
    // list of shares starts empty each time.
    SharingPlatform sharing;

private:
    engine::ui::TextBMFont* _label = nullptr;
};

// Advances to `seconds` after the moment `start` was taken.
struct Clock {
    // Turns absolute times into the steps advanceSeconds needs. After to(0.1), to(1.85) advances
    // 1.75 s. A time that has already passed does nothing, so targets have to come in rising order
    // to be met exactly.
    float now = 0.0f;
    void to(float seconds) {
        if (seconds > now) {
            advanceSeconds(seconds - now);
            now = seconds;
        }
    }
};

// ---- big win ----

struct BigWinCase {
    // The level, 1 to 3, is the highest title the window climbs to: big, mega or ultra. It also
    // sets how long the count runs.
    int level;
    bool autoSpin;
    int login;
};

// Runs nine combinations of level, auto-spin and login through the same window and the same
// machine label, so state left over from one case would show in the next.
TEST_F(WinPresentationTest, BigWinEscalatesCountsAndClosesByLevel) {
    const BigWinCase cases[] = {
        {1, false, kGuest},    {2, false, kGuest},    {3, false, kGuest},
        {1, true, kGuest},     {2, true, kGuest},     {3, true, kGuest},
        {1, false, kFacebook}, {2, false, kFacebook}, {3, true, kFacebook},
    };
    for (const BigWinCase& c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.level) + (c.autoSpin ? " auto-spin" : "") +
                     (c.login == kFacebook ? " Facebook" : " guest"));
        Player::getInstance()->_loginType = c.login;
        queueBigWin(1234567, c.level, machineLabel(), c.autoSpin);
        ui()->openStoredUI();
        UIBigWin* window = bigWin();
        ASSERT_TRUE(window->isOpen());
        Clock clock;
        // A short step into the opening: whatever the level, the show begins with the big title
        // and the first fountain alone.
        clock.to(0.1f);
        EXPECT_TRUE(shown(window, "BigWin"));
        EXPECT_FALSE(shown(window, "MegaWin"));
        EXPECT_FALSE(shown(window, "UltraWin"));
        EXPECT_TRUE(active(window->getFountain(0)));
        EXPECT_FALSE(active(window->getFountain(1)));

        // Share row: Facebook only, checked unless auto-spin runs.
        EXPECT_EQ(shown(window, "chk_share"), c.login == kFacebook);
        EXPECT_EQ(shown(window, "lab_share"), c.login == kFacebook);
        EXPECT_EQ(checked(window, "chk_share"), c.login == kFacebook && !c.autoSpin);
        EXPECT_EQ(textOf(window, "lab_share"), "Share");

        // Checks at their times, in time order; a window that closed by itself skips the later ones.
        const float megaAt = kTitleLength + 0.8f;  // big title, then 0.8 s
        // With 1.0 s titles, mega is due at 1.0 + 0.8 = 1.8 s and ultra at 1.8 + 1.0 + 1.3 = 4.1
        // s. The checks look 0.05 s later.
        const float ultraAt = megaAt + kTitleLength + 1.3f;
        const float countTime = 4.0f * c.level;  // "$" in the window, "," on the machine's label
        // One second after the count ends. Levels 1, 2 and 3 count for 4, 8 and 12 s, and under
        // auto-spin close at 5, 9 and 13 s.
        const float closeAt = 4.0f * c.level + 1.0f;
        // The second fountain is expected to start between 3.65 and 3.75 s from level 2 up, the
        // third between 7.65 and 7.75 s at level 3. The lambdas capture by reference, which works
        // because they run before this pass of the loop ends.
        std::vector<std::pair<float, std::function<void()>>> checks = {
            {megaAt + 0.05f,
             [&] {
                 EXPECT_EQ(shown(window, "MegaWin"), c.level >= 2);
                 EXPECT_EQ(shown(window, "BigWin"), c.level < 2);
             }},
            {countTime / 2,
             [&] {
                 // Halfway, the amount must still be short of the total. The check for the leading
                 // "$" shows that the label was really found, since the marker of textOf begins
                 // with "<".
                 EXPECT_NE(textOf(window, "WinCount"), "$1,234,567");
                 EXPECT_EQ(textOf(window, "WinCount").front(), '$');
             }},
            {3.65f, [&] { EXPECT_FALSE(active(window->getFountain(1))); }},
            {3.75f, [&] { EXPECT_EQ(active(window->getFountain(1)), c.level >= 2); }},
            {ultraAt + 0.05f,
             [&] {
                 EXPECT_EQ(shown(window, "UltraWin"), c.level == 3);
                 EXPECT_EQ(shown(window, "MegaWin"), c.level == 2);
             }},
            {countTime + 0.05f,
             [&] {
                 EXPECT_EQ(textOf(window, "WinCount"), "$1,234,567");
                 EXPECT_EQ(machineLabel()->getString(), "1,234,567");
             }},
            {7.65f, [&] { EXPECT_FALSE(active(window->getFountain(2))); }},
            {7.75f, [&] { EXPECT_EQ(active(window->getFountain(2)), c.level == 3); }},
            {closeAt - 0.05f, [&] { EXPECT_TRUE(window->isOpen()); }},
            {closeAt + 0.05f, [&] { EXPECT_EQ(window->isOpen(), !c.autoSpin); }},
        };
        // The order of the checks depends on the level: at level 1 the count ends at 4 s, before
        // the ultra time of 4.1 s, while at level 3 it ends at 12 s, after the last fountain. The
        // clock cannot go back, so they are sorted first.
        std::stable_sort(checks.begin(), checks.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        for (const auto& check : checks) {
            // Under auto-spin at level 1 the window closes at 5 s, so the fountain checks at 7.65
            // and 7.75 s lie beyond the limit of 5.1 s and are left out.
            if (c.autoSpin && check.first > closeAt + 0.1f) {
                break;
            }
            clock.to(check.first);
            check.second();
        }
        // Without auto-spin the window waits for the player. OK closes it 1.5 s later, hence the
        // 1.6 s.
        if (window->isOpen()) {
            tap(window, "ok");
            advanceSeconds(1.6f);
            ASSERT_FALSE(window->isOpen());
        }
        advanceSeconds(1.6f);  // the exit fade
        // The window must not hold on to a label that belongs to the machine, and the amount goes
        // back to zero for the next opening.
        EXPECT_EQ(window->getSlotWinText(), nullptr) << "the label is let go on closing";
        EXPECT_EQ(window->winCoin, 0u);
    }
    // Facebook players shared what they won with the box left checked.
    EXPECT_EQ(sharing.shares.size(), 2u);
}

// Presses OK early, while the big title still plays, and then late under auto-spin, just before
// the count would end.
TEST_F(WinPresentationTest, BigWinOkFinishesAtOnceClosesOnceAndCancelsTheAutoClose) {
    Player::getInstance()->_loginType = kFacebook;
    queueBigWin(1234567, 2, machineLabel(), false);
    ui()->openStoredUI();
    UIBigWin* window = bigWin();
    // Well before 1.8 s, when the mega title would appear by itself.
    advanceSeconds(0.5f);
    EXPECT_FALSE(shown(window, "MegaWin"));

    tap(window, "ok");
    // OK jumps to the end state: both labels show the full amount, and the title goes straight to
    // the one that belongs to the level.
    EXPECT_EQ(textOf(window, "WinCount"), "$1,234,567");
    EXPECT_EQ(machineLabel()->getString(), "1,234,567");
    EXPECT_TRUE(shown(window, "MegaWin"));
    EXPECT_FALSE(shown(window, "BigWin"));
    ASSERT_EQ(sharing.shares.size(), 1u);
    // A starts-with test. Only the kind of share is fixed here: level 2 shares as mega although
    // the tap came during the big title.
    EXPECT_EQ(sharing.shares[0].rfind("mega ", 0), 0u);
    tap(window, "ok");  // a second tap while it closes
    EXPECT_EQ(sharing.shares.size(), 1u);

    // Kept for the second opening below, where the same node must be fully opaque again after
    // having faded out.
    Widget* root = widget(window, "UIBigWin");
    // Follows the closing after OK: still opaque at 0.45 s, partly faded but open at 0.95 s,
    // closed at 1.55 s.
    advanceSeconds(0.45f);
    EXPECT_EQ(root->getOpacity(), 255);
    advanceSeconds(0.5f);
    EXPECT_LT(root->getOpacity(), 255);
    EXPECT_TRUE(window->isOpen());
    advanceSeconds(0.6f);  // 1.55 s after OK
    EXPECT_FALSE(window->isOpen());
    EXPECT_EQ(sharing.shares.size(), 1u);
    advanceSeconds(1.6f);

    // Auto-spin, level 2: the count ends at 8 s and the window would close at 9 s. OK at 7.9 s closes
    // it 1.5 s later, through its fade; the pending auto-close must not cut in at 9 s.
    queueBigWin(1234567, 2, machineLabel(), true);
    ui()->openStoredUI();
    ASSERT_TRUE(window->isOpen());
    EXPECT_EQ(root->getOpacity(), 255);
    // Checked during the first opening, so finding it unchecked shows that auto-spin sets the box
    // anew each time.
    auto* box = dynamic_cast<engine::ui::CheckBox*>(widget(window, "chk_share"));
    ASSERT_NE(box, nullptr);
    EXPECT_FALSE(box->isSelected());
    advanceSeconds(7.9f);
    EXPECT_NE(textOf(window, "WinCount"), "$1,234,567");
    tap(window, "ok");
    EXPECT_EQ(textOf(window, "WinCount"), "$1,234,567");
    EXPECT_EQ(sharing.shares.size(), 1u) << "the unchecked box shares nothing";
    advanceSeconds(1.2f);  // 9.1 s
    EXPECT_TRUE(window->isOpen());
    // Now 9.45 s after opening, which is 1.55 s after the OK at 7.9 s.
    advanceSeconds(0.35f);
    EXPECT_FALSE(window->isOpen());
}

TEST_F(WinPresentationTest, BigWinOfNothingCountsNothingAndWaits) {
    Player::getInstance()->_loginType = kFacebook;
    // A zero amount and no machine label: the window has to cope with both. Auto-spin is on, yet
    // there is no count whose end could start the auto-close.
    queueBigWin(0, 1, nullptr, true);
    ui()->openStoredUI();
    UIBigWin* window = bigWin();
    ASSERT_TRUE(window->isOpen());
    advanceSeconds(0.1f);
    // The share row keeps the state it was built with (the layout's: hidden check box shown, checked).
    EXPECT_TRUE(shown(window, "chk_share"));
    // At 7.1 s, well past the 5 s at which a level 1 window with an amount closes under auto-spin.
    // The text is a bare "0", without the "$" a running count writes.
    advanceSeconds(7.0f);
    EXPECT_EQ(textOf(window, "WinCount"), "0");
    EXPECT_TRUE(window->isOpen()) << "no auto-close without an amount";
    EXPECT_TRUE(shown(window, "BigWin"));
}

TEST_F(WinPresentationTest, FireworkRoundsLastSixAndAHalfSeconds) {
    // Without auto-spin the window stays open; under auto-spin level 1 would close at 5 s, before
    // the round is over.
    queueBigWin(100, 1, nullptr, false);
    ui()->openStoredUI();
    Widget* root = widget(bigWin(), "UIBigWin");
    ASSERT_NE(root, nullptr);
    // Every firework node seen, kept alive so it can be followed after its removal.
    std::vector<engine::RefPtr<engine::Node>> seen;
    // Tells new nodes from those already seen by their address. That holds only because seen keeps
    // each node alive: a freed node's address could be given to a later firework, which would then
    // be missed.
    std::set<engine::Node*> known;
    auto collect = [&] {
        for (engine::Node* child : root->getChildren()) {
            if (child->getName() == "Firework" && known.insert(child).second) {
                seen.emplace_back(child);
            }
        }
    };
    stepFrames(1);
    collect();
    ASSERT_EQ(seen.size(), 2u) << "two fireworks start the round";
    engine::Node* first = seen[0].get();
    EXPECT_EQ(first->getLocalZOrder(), UIBigWin::kFireworkZOrder);
    // The burst is bracketed: at about 0.47 s the firework still has its starting order, at about
    // 0.57 s it has been raised.
    advanceSeconds(0.45f);
    EXPECT_EQ(first->getLocalZOrder(), UIBigWin::kFireworkZOrder);
    advanceSeconds(0.1f);
    EXPECT_EQ(first->getLocalZOrder(), 25) << "over the titles once it has burst";
    // The time so far: 0.45 + 0.1 s plus the single frame stepped first, at 60 frames a second.
    float elapsed = 0.55f + 1.0f / 60.0f;
    // Collects after every frame, since a firework leaves the window again and one look at the end
    // would miss those already gone.
    for (; elapsed < 6.45f; elapsed += 1.0f / 60.0f) {
        stepFrames(1);
        collect();
    }
    EXPECT_EQ(seen.size(), 12u);
    EXPECT_EQ(first->getParent(), nullptr) << "gone 3 s after its burst";
    // Takes the time from about 6.45 s to 6.55 s, across the start of the next round, whose first
    // two fireworks bring 12 to 14.
    advanceSeconds(0.1f);
    collect();
    EXPECT_EQ(seen.size(), 14u) << "the next round began at 6.5 s";
}

// ---- five of a kind ----

TEST_F(WinPresentationTest, FiveOfAKindShowsThePictureOrTheSkeleton) {
    // The controller hands out the window before it has been opened. The test then opens it twice,
    // first with a symbol that has a skeleton and then with one that has only a picture.
    UIFiveOfAKind* window = fiveOfAKind();
    // A folder without its "/": the skeleton is still found under "FX/Spine/".
    queueFiveOfAKind("FX", 952, engine::Size(170, 170), false);
    ui()->openStoredUI();
    ASSERT_TRUE(window->isOpen());
    EXPECT_EQ(window->resourceFolder, "FX/");
    // The picture is made even when a skeleton will take over. It starts transparent, and by 1.1 s
    // it is hidden with the skeleton in its place.
    engine::Sprite* picture = window->getSymbolPicture();
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->getOpacity(), 0);
    advanceSeconds(1.1f);
    CustomSpAnim* skeleton = window->getSymbolAnimation();
    ASSERT_NE(skeleton, nullptr);
    const engine::RefPtr<engine::Node> keptSkeleton(skeleton);  // followed after its removal
    EXPECT_FALSE(picture->isVisible());
    EXPECT_TRUE(skeleton->isPlayingAnimation("win"));
    // The skeleton takes the symbol size given when queueing and stands exactly where the picture
    // was.
    EXPECT_EQ(skeleton->getContentSize().width, 170.0f);
    EXPECT_EQ(skeleton->getPosition(), picture->getPosition());
    tap(window, "ok");
    EXPECT_FALSE(window->isOpen());
    advanceSeconds(1.0f);

    // Reopened with a plain symbol: the old skeleton goes, the picture bounces to 1.2 and the
    // particle runs round it.
    queueFiveOfAKind("FX/", 951, engine::Size(170, 170), false);
    ui()->openStoredUI();
    ASSERT_TRUE(window->isOpen());
    EXPECT_EQ(skeleton->getParent(), nullptr);
    Widget* placeholder = widget(window, "Dummy_Symbol");
    ASSERT_NE(placeholder, nullptr);
    // Exactly one symbol means that neither the old picture nor the old skeleton was left in the
    // placeholder. It is counted again once the animation has run.
    EXPECT_EQ(symbolsIn(placeholder), 1);
    advanceSeconds(1.1f);
    EXPECT_EQ(window->getSymbolAnimation(), nullptr);
    ASSERT_NE(window->getSymbolPicture(), nullptr);
    EXPECT_TRUE(window->getSymbolPicture()->isVisible());
    EXPECT_FLOAT_EQ(window->getSymbolPicture()->getScale(), 1.2f);
    EXPECT_EQ(window->getSymbolPicture()->getOpacity(), 255);
    EXPECT_EQ(symbolsIn(placeholder), 1);
    // symbolsIn found one symbol, so a child beyond that one is the effect.
    EXPECT_GT(placeholder->getChildren().size(), 1u) << "a particle runs round the picture";
}

TEST_F(WinPresentationTest, FiveOfAKindAutoClosesAndOkCancelsIt) {
    UIFiveOfAKind* window = fiveOfAKind();
    // A symbol without a row: an empty placeholder, closing by itself after 5 s.
    queueFiveOfAKind("FX/", 999, engine::Size(170, 170), true);
    ui()->openStoredUI();
    ASSERT_TRUE(window->isOpen());
    EXPECT_EQ(window->getSymbolPicture(), nullptr);
    // 4.95 s and then 5.05 s bracket the auto-close delay of 5 s.
    advanceSeconds(4.95f);
    EXPECT_TRUE(window->isOpen());
    advanceSeconds(0.1f);
    EXPECT_FALSE(window->isOpen());
    advanceSeconds(1.0f);

    // OK before the delay closes at once, and the cancelled delay cannot reach the next opening.
    queueFiveOfAKind("FX/", 951, engine::Size(170, 170), true);
    ui()->openStoredUI();
    advanceSeconds(2.0f);
    tap(window, "ok");
    EXPECT_FALSE(window->isOpen());
    advanceSeconds(1.0f);
    // Reopened 3 s after the previous opening, so an old delay still running would strike 2 s into
    // this one. Auto-close is off here, which makes the following 5 s wait prove that nothing was
    // left over.
    queueFiveOfAKind("FX/", 951, engine::Size(170, 170), false);
    ui()->openStoredUI();
    advanceSeconds(5.0f);
    EXPECT_TRUE(window->isOpen());
}

// ---- jackpot ----

TEST_F(WinPresentationTest, JackpotCountsFiveSecondsWithItsShow) {
    Player::getInstance()->_loginType = kFacebook;
    queueJackpot(2000000);
    ui()->openStoredUI();
    UIJackpot* window = jackpot();
    ASSERT_TRUE(window->isOpen());
    stepFrames(1);
    EXPECT_TRUE(active(window->getFountain(0)));
    EXPECT_FALSE(active(window->getFountain(1)));
    EXPECT_TRUE(checked(window, "chk_share"));
    // The four fireworks are there after the first frame, added directly under the window's root.
    int fireworks = 0;
    for (engine::Node* child : widget(window, "UIJackpot")->getChildren()) {
        if (child->getName() == "Firework") {
            ++fireworks;
            EXPECT_EQ(child->getLocalZOrder(), UIJackpot::kFireworkZOrder);
        }
    }
    EXPECT_EQ(fireworks, 4);
    advanceSeconds(1.0f);
    EXPECT_TRUE(active(window->getFountain(1)));
    // At 4.9 s the count is still short of the total, and at 5.1 s it has reached it.
    advanceSeconds(3.9f);
    EXPECT_NE(textOf(window, "MoneyCount"), "$2,000,000");
    advanceSeconds(0.2f);
    EXPECT_EQ(textOf(window, "MoneyCount"), "$2,000,000");
    advanceSeconds(30.0f);
    EXPECT_TRUE(window->isOpen()) << "the jackpot waits for OK";
}

TEST_F(WinPresentationTest, JackpotOkClosesMidCountAndSharesOnce) {
    Player::getInstance()->_loginType = kFacebook;
    queueJackpot(2000000);
    ui()->openStoredUI();
    UIJackpot* window = jackpot();
    advanceSeconds(2.0f);
    // Unlike the big win, the jackpot closes at once on OK. The second tap hits a window that is
    // already closed and must not share again.
    tap(window, "ok");
    tap(window, "ok");
    EXPECT_FALSE(window->isOpen());
    EXPECT_EQ(sharing.shares, std::vector<std::string>{"jackpot"});
    advanceSeconds(1.0f);
    EXPECT_NE(textOf(window, "MoneyCount"), "$2,000,000") << "it left still counting";

    // A negative amount from the reply counts as nothing.
    Player::getInstance()->_loginType = kGuest;
    // The amount is kept unsigned, so a negative one has to become 0 before it is stored;
    // converted as it is, -5 would turn into a huge win.
    queueJackpot(-5);
    ui()->openStoredUI();
    ASSERT_TRUE(window->isOpen());
    EXPECT_EQ(window->jackpotCoin, 0u);
    EXPECT_TRUE(shown(window, "chk_share")) << "nothing to count: the row of the last filling stays";
    advanceSeconds(1.0f);
    tap(window, "ok");
    EXPECT_EQ(sharing.shares.size(), 1u) << "but a guest never shares";
}

// ---- level up ----

struct RowCase {
    int level;
    int login;
    int vip;
    // In the cases below an odd number of rows starts at slot 1 and an even number at slot 2: two
    // rows fill slots 2 and 3, four rows fill slots 2 to 5.
    int firstSlot;                  // 1-based; 0 none shown
    std::vector<std::string> rows;  // "title=value", in slot order
};

// Checks which benefit rows appear for a level and login, and in which slots. The same window
// serves every case, so rows shown earlier must be hidden again when fewer are needed.
TEST_F(WinPresentationTest, LevelUpRowsByCount) {
    const RowCase cases[] = {
        {1, kGuest, 0, 1, {"Lobby Bonus=100"}},  // no row below the first level: lobby bonus, never mega
        {2, kGuest, 0, 1, {"Max Bet=500"}},
        {3, kGuest, 0, 2, {"Max Bet=1000", "Lobby Bonus=200"}},
        {4, kGuest, 7, 1, {"Lobby Bonus=300", "Max Bet=2000", "VIP Points=7"}},
        {5, kGuest, 7, 1, {"Lobby Bonus=400", "Max Bet=3000", "VIP Points=7"}},  // no Facebook row
        {5, kFacebook, 7, 2, {"Lobby Bonus=400", "Max Bet=3000", "VIP Points=7", "Facebook Login Bonus=50"}},
        {6,
         kFacebook,
         7,
         1,
         {"Lobby Bonus=500", "Max Bet=4000", "VIP Points=7", "Facebook Login Bonus=60",
          "Lobby Mega Bonus=2000"}},
    };
    for (const RowCase& c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.level) + (c.login == kFacebook ? " Facebook" : " guest"));
        Player::getInstance()->_loginType = c.login;
        Player::getInstance()->setLevel(static_cast<uint16_t>(c.level));
        // The two awards are shown as one sum: 1500 + 500 gives "2,000".
        queueLevelUp(1500, 500, c.vip, false);
        ui()->openStoredUI();
        UILevelUp* window = levelUp();
        ASSERT_TRUE(window->isOpen());
        EXPECT_EQ(textOf(window, "LevelUp"), "LEVEL " + std::to_string(c.level));
        EXPECT_EQ(textOf(window, "Benefit"), "2,000");
        std::vector<std::string> rows;
        for (int slot = 1; slot <= 5; ++slot) {
            const std::string k = std::to_string(slot);
            // For level 3, firstSlot is 2 with two rows, so slots 2 and 3 are in range and 1, 4
            // and 5 must be hidden, title and icon alike.
            const bool inRange = slot >= c.firstSlot && slot < c.firstSlot + static_cast<int>(c.rows.size());
            EXPECT_EQ(shown(window, "title" + k), inRange) << "slot " << slot;
            EXPECT_EQ(shown(window, "icon" + k), inRange) << "slot " << slot;
            if (inRange) {
                rows.push_back(textOf(window, "title" + k) + "=" + textOf(window, "price" + k));
            }
        }
        EXPECT_EQ(rows, c.rows);
        EXPECT_EQ(shown(window, "Shared"), c.login == kFacebook);
        EXPECT_EQ(shown(window, "SharedLabel"), c.login == kFacebook);
        // Level 3 unlocks machine 4 in the sample tables, but tag 28 has no notice here.
        EXPECT_TRUE(ui()->isStoreUIEmpty());
        tap(window, "CollectButton");
        advanceSeconds(1.5f);
        ASSERT_FALSE(window->isOpen());
        advanceSeconds(3.0f);  // the coin burst ends
    }
    // The closed window keeps its last filling. That was level 6 with five rows, so slot 5 still
    // holds the mega bonus picture.
    auto* icon = dynamic_cast<engine::ui::ImageView*>(widget(levelUp(), "icon5"));
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->getTextureFile(), "UILevelup_MegaBonus.png");
}

TEST_F(WinPresentationTest, LevelUpCollectsOnceAndBurstsFromTheButton) {
    Player* player = Player::getInstance();
    player->_loginType = kFacebook;
    player->setLevel(4);
    player->setCoin(1000);
    // Auto-spin: it collects by itself after 5 s; the player taps twice before that.
    queueLevelUp(1500, 500, 0, true);
    ui()->openStoredUI();
    UILevelUp* window = levelUp();
    ASSERT_TRUE(window->isOpen());
    EXPECT_FALSE(checked(window, "Shared")) << "auto-spin unchecks the share box";
    // Checks the box by hand after auto-spin cleared it, so that collecting has something to share
    // and a second share would be noticed.
    dynamic_cast<engine::ui::CheckBox*>(widget(window, "Shared"))->setSelected(true);
    advanceSeconds(4.7f);
    tap(window, "CollectButton");
    // Paid at the tap, before the window has closed: 1000 + 1500 + 500 = 3000.
    EXPECT_EQ(player->getCoin(), 3000u);
    auto* burst = dynamic_cast<UICoinExplode*>(ui()->getController(EUITAG_COIN_EXPLODE));
    ASSERT_NE(burst, nullptr);
    ASSERT_TRUE(burst->isOpen());
    engine::Node* coins = burst->getCoinLayer();
    Widget* button = widget(window, "CollectButton");
    // The button's position is relative to its parent, so it goes through world space into the
    // coin layer's own space before the two can be compared.
    const engine::Vec2 start =
        coins->convertToNodeSpace(button->getParent()->convertToWorldSpace(button->getPosition()));
    // Checked before any time passes, while the ten coins still sit at their starting point.
    ASSERT_EQ(coins->getChildren().size(), 10u);
    for (engine::Node* coin : coins->getChildren()) {
        EXPECT_EQ(coin->getPosition(), start);
    }
    advanceSeconds(0.2f);
    tap(window, "CollectButton");  // within the closing 0.5 s
    // 4.7 + 0.2 + 0.4 = 5.3 s after opening. Neither the second tap nor the automatic collect may
    // pay, burst or share again.
    advanceSeconds(0.4f);          // and past the auto-collect at 5 s
    EXPECT_FALSE(window->isOpen());
    EXPECT_EQ(player->getCoin(), 3000u);
    EXPECT_LE(coins->getChildren().size(), 10u);
    EXPECT_EQ(sharing.shares, std::vector<std::string>{"levelup"});
}

// However the level-up ends, the award the server credited with the spin reaches the coins once;
// a balance that came after the spin already holds it.
TEST_F(WinPresentationTest, LevelUpPaysItsAwardOnceHoweverItEnds) {
    // One way to end the window, with the balance expected afterwards. Three of them add the award
    // of 100 to 1000; in the last the new balance of 5000 stands unchanged.
    struct EndCase {
        const char* name;
        std::function<void(UILevelUp*)> end;
        uint64_t coins;
    };
    Player* player = Player::getInstance();
    player->setLevel(4);
    const std::vector<EndCase> cases = {
        {"collected", [this](UILevelUp* w) { tap(w, "CollectButton"); }, 1100},
        {"the back key", [](UILevelUp*) { engine::testing::pressBackKey(); }, 1100},
        {"closed by another unit", [](UILevelUp* w) { w->closeUI(); }, 1100},
        {"a newer balance first",
         [this](UILevelUp* w) {
             Player::getInstance()->setCoin(5000);  // a purchase's reply, the award in it
             tap(w, "CollectButton");
         },
         5000},
    };
    for (const EndCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The balance has to be set before queueing. One set afterwards counts as newer than the
        // award and stops it from being paid, as the last case shows.
        player->setCoin(1000);
        queueLevelUp(100, 0, 0, false);
        ui()->openStoredUI();
        ASSERT_TRUE(levelUp()->isOpen());
        c.end(levelUp());
        advanceSeconds(0.6f);
        EXPECT_FALSE(levelUp()->isOpen());
        EXPECT_EQ(player->getCoin(), c.coins);
        advanceSeconds(1.0f);
    }

    // Dropped from the queue unopened (a full screen opened during the spin's show).
    player->setCoin(1000);
    queueLevelUp(100, 0, 0, false);
    // The window never opens, yet dropping it from the queue must still pay 1000 + 100, checked
    // one frame later.
    ui()->clearStoredUI();
    stepFrames(1);
    EXPECT_TRUE(ui()->isStoreUIEmpty());
    EXPECT_FALSE(levelUp()->isOpen());
    EXPECT_EQ(player->getCoin(), 1100u);
}

// A negative award is tolerated and shown as 0, whereas a negative VIP reward keeps the window
// from opening at all.
TEST_F(WinPresentationTest, LevelUpAutoCollectsAndRefusesANegativeVipReward) {
    Player* player = Player::getInstance();
    player->setLevel(2);
    player->setCoin(0);
    queueLevelUp(-5, 0, 0, true);  // a negative award counts as nothing
    ui()->openStoredUI();
    UILevelUp* window = levelUp();
    ASSERT_TRUE(window->isOpen());
    EXPECT_EQ(textOf(window, "Benefit"), "0");
    // 4.95 s and then 5.05 s bracket the automatic collect; the window itself closes about 0.5 s
    // after it.
    advanceSeconds(4.95f);
    EXPECT_TRUE(window->isOpen());
    advanceSeconds(0.1f);
    EXPECT_TRUE(ui()->getController(EUITAG_COIN_EXPLODE)->isOpen()) << "collected at 5 s";
    advanceSeconds(0.5f);
    EXPECT_FALSE(window->isOpen());
    EXPECT_EQ(player->getCoin(), 0u);

    advanceSeconds(3.0f);
    queueLevelUp(100, 0, -1, false);
    ui()->openStoredUI();
    EXPECT_FALSE(window->isOpen());
    // The refused request is also gone from the queue, so it cannot hold up windows queued after
    // it.
    EXPECT_TRUE(ui()->isStoreUIEmpty());
}

TEST_F(WinPresentationTest, LevelUpQueuesTheUnlockNoticeOfTheNewLevel) {
    // The sample tables lock machine 4 until level 3.
    overrideUnitMaker(EUITAG_UNLOCK_SLOT_MACHINE, [](EUITAG) { return TestUnlockNotice::make(); });
    // The cast succeeds only if the controller built the unit with the maker above, so this also
    // confirms that the override took effect.
    auto* notice = dynamic_cast<TestUnlockNotice*>(ui()->getController(EUITAG_UNLOCK_SLOT_MACHINE));
    ASSERT_NE(notice, nullptr);
    // Level 2 has to come first: the notice remembers its last machine, and the check for 0 holds
    // only while none has been handed over.
    for (int level : {2, 3}) {
        Player::getInstance()->setLevel(static_cast<uint16_t>(level));
        queueLevelUp(100, 0, 0, false);
        ui()->openStoredUI();
        ASSERT_TRUE(levelUp()->isOpen());
        // Opening the level-up at level 3 leaves the notice waiting in the queue; at level 2
        // nothing waits.
        EXPECT_EQ(ui()->isStoreUIEmpty(), level != 3) << "level " << level;
        tap(levelUp(), "CollectButton");
        advanceSeconds(0.6f);
        EXPECT_FALSE(levelUp()->isOpen());
        EXPECT_EQ(notice->isOpen(), level == 3) << "the notice opens behind the level-up";
        EXPECT_EQ(notice->machine, level == 3 ? 4 : 0);
        if (notice->isOpen()) {
            notice->closeUI();
        }
        advanceSeconds(3.0f);
    }
}

}  // namespace
