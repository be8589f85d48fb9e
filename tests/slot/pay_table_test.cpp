/*
 * Tests two slot windows on their layouts: the pay table, built from a machine's rows, and the
 * auto-spin settings, which go to the player's account file. Each test calls useTables() first,
 * directly or through SetUp, then gets the window by its tag, opens it and lets time pass before
 * looking. The pay table also needs its page-1 lists before it opens. Checks go through small
 * lookups that read a widget's text, picture or visible flag; the settings tests also read the
 * saved file, so that a choice is followed from the touch to the disk.
 */
#include <string>
#include <vector>

#include "core/player/player.h"
#include "core/tables/external_table.h"
#include "engine/platform/file_utils.h"
#include "engine/ui/check_box.h"
#include "engine/ui/layout.h"
#include "engine/ui/rich_text.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_helper.h"
#include "slot/slot_units.h"
#include "slot/ui_auto_spin_setting.h"
#include "slot/ui_pay_table.h"
#include "tests/ui/framework/ui_test_support.h"
#include "ui/framework/texture_manager.h"
#include "ui/framework/ui_down_list.h"

using namespace uitest;
using engine::testing::advanceSeconds;
using engine::testing::pressBackKey;
using engine::testing::tapNode;
using engine::ui::Helper;
using engine::ui::Widget;

namespace {

constexpr const char* kPirateLayout = "UISlot_Pirate/UISlot_Pirate_PayTable.ExportJson";
constexpr int kFixtureMachine = 90;

// The built-in resources, with the tables of `tableFolder` (a fixture folder) in front of them.
class SlotWindowTest : public UITest {
protected:
    // The order matters: the search paths decide which files the table and texture loads find, so
    // both loads come after them. A fixture folder goes to the front, where its tables win over
    // files of the same name in "Table", while those it lacks still come from there. Call it
    // before any window is fetched, since the units are registered last.
    void useTables(const std::string& tableFolder = "") {
        setResourceRoot(std::string(CASINO_RESOURCE_ROOT) + "/");
        std::vector<std::string> paths = {"GUI", "Table", "i18n/en_us"};
        if (!tableFolder.empty()) {
            paths.insert(paths.begin(), std::string(CASINO_TABLE_FIXTURES) + "/" + tableFolder);
        }
        engine::FileUtils::getInstance()->setSearchPaths(paths);
        ExternalTable<Initialize>::onInitialize();
        TextureManager::initAllDictionary();
        registerSlotUnits();
    }
    // A name with a slash is followed as a path, any other is searched for in the whole window.
    // Pages reuse names, Panel_01 being on both page 1 and page 2, so use a path wherever the page
    // matters. A window that was never loaded has no main node and gives null.
    static Widget* widget(UIBasicUnit* unit, const std::string& name) {
        if (unit->getMainNode() == nullptr) {
            return nullptr;
        }
        return name.find('/') != std::string::npos ? Helper::seekWidgetByPath(unit->getMainNode(), name)
                                                   : Helper::seekWidgetByName(unit->getMainNode(), name);
    }
    // Reads the widget's own flag only, not its parents'. That is why the tests can check rows of
    // pages 2 and 3 while page 1 is in front. A missing widget counts as not shown.
    static bool shown(UIBasicUnit* unit, const std::string& name) {
        Widget* found = widget(unit, name);
        return found != nullptr && found->isVisible();
    }
    // The marker text makes a missing label fail the comparison with its name in the output,
    // instead of ending the run on a null pointer.
    static std::string textOf(UIBasicUnit* unit, const std::string& name) {
        auto* text = dynamic_cast<engine::ui::Text*>(widget(unit, name));
        return text ? text->getString() : "<no text " + name + ">";
    }
    static std::string background(UIBasicUnit* unit, const std::string& path) {
        auto* panel = dynamic_cast<engine::ui::Layout*>(Helper::seekWidgetByPath(unit->getMainNode(), path));
        return panel ? panel->getBackGroundImageFile() : "<no panel " + path + ">";
    }
    // Rich texts hung beside a page's labels.
    static int richTextsUnder(UIBasicUnit* unit, const std::string& name) {
        // Counts direct children only, and the named widget must exist.
        Widget* parent = widget(unit, name);
        int count = 0;
        for (engine::Node* child : parent->getChildren()) {
            count += dynamic_cast<engine::ui::RichText*>(child) != nullptr ? 1 : 0;
        }
        return count;
    }
    static void tap(UIBasicUnit* unit, const std::string& name) {
        // A failed ASSERT leaves only this helper; the calling test goes on after the tap.
        Widget* target = widget(unit, name);
        ASSERT_NE(target, nullptr) << name;
        tapNode(target);
    }
    static void settle() { advanceSeconds(0.8f); }
    // The window's tag, its page-1 lists, then opened with its machine and layout.
    static UIPayTable* openPayTable(EUITAG tag, int machine, const std::vector<int>& types,
                                    const char* layout = kPirateLayout) {
        auto* table = dynamic_cast<UIPayTable*>(ui()->getController(tag));
        EXPECT_NE(table, nullptr);
        if (table == nullptr) {
            return nullptr;
        }
        // Set before opening, which builds page 1 from these lists. The place of a type in the
        // first list is its panel's number: {4, 3, 2} puts the bonus in Panel_01, the scatter in
        // Panel_02 and the wild in Panel_03.
        table->setPage1Data(types, {10001}, {10002, 10003, 10004, 10005}, {10007});
        EXPECT_TRUE(table->openUI(machine, layout));
        settle();
        return table;
    }
};

// ---- pay table ----

TEST_F(SlotWindowTest, EveryPayTableTagIsItsOwnPopUp) {
    useTables();
    const EUITAG tags[] = {EUITAG_PIRATE_PAYTABLE, EUITAG_CLEOPATRA_PAYTABLE, EUITAG_SUPERCLASSIC_PAYTABLE,
                           EUITAG_OCEAN_PAYTABLE};
    std::vector<UIBasicUnit*> units;
    for (EUITAG tag : tags) {
        auto* table = dynamic_cast<UIPayTable*>(ui()->getController(tag));
        ASSERT_NE(table, nullptr) << tag;
        EXPECT_EQ(table->getLayerKind(), UILAYER_POPUP);
        EXPECT_EQ(table->getEnterActionType(), UIENTER_POP);
        EXPECT_EQ(table->getExitActionType(), UIEXIT_HIDE);
        for (UIBasicUnit* other : units) {
            EXPECT_NE(other, table);
        }
        units.push_back(table);
    }
    // Without a layout path the window does not open.
    EXPECT_FALSE(units[1]->openUI());
    EXPECT_FALSE(units[1]->isOpen());
}

TEST_F(SlotWindowTest, ThePirateTableExplainsTheSampleMachine) {
    useTables();
    UIPayTable* table = openPayTable(EUITAG_PIRATE_PAYTABLE, 1, {4, 3, 2});
    ASSERT_TRUE(table->isOpen());
    EXPECT_EQ(background(table, "Page_01/Panel_01"), "Symbol01_13.png");  // bonus
    EXPECT_EQ(background(table, "Page_01/Panel_02"), "Symbol01_12.png");  // scatter
    EXPECT_EQ(background(table, "Page_01/Panel_03"), "Symbol01_11.png");  // wild
    EXPECT_FALSE(shown(table, "type_01_1")) << "the rich text stands in for the label";
    EXPECT_EQ(richTextsUnder(table, "Panel_01"), 1);
    // Ten normal symbols, five of a kind first.
    EXPECT_EQ(background(table, "Page_02/Panel_01"), "Symbol01_01.png");
    EXPECT_EQ(background(table, "Page_02/Panel_10"), "Symbol01_10.png");
    EXPECT_EQ(textOf(table, "Page_02/Panel_10/type_10_1"), "5 - 500");
    EXPECT_EQ(textOf(table, "Page_02/Panel_10/type_10_3"), "3 - 50");
    EXPECT_FALSE(shown(table, "Page_02/Panel_10/type_10_5"));  // one of a kind pays nothing
    // One picture is shown for each of the machine's 20 lines, so 20 is the last one visible and
    // 21 the first one hidden.
    EXPECT_TRUE(shown(table, "SharePaylines_20"));
    EXPECT_FALSE(shown(table, "SharePaylines_21"));
}

TEST_F(SlotWindowTest, PagesAreBuiltFromTheMachinesRows) {
    useTables("paytable");
    // Two types listed: the third panel is hidden; the second wild takes the first panel over, and
    // the type-5 symbol matches no listed type.
    UIPayTable* table = openPayTable(EUITAG_PIRATE_PAYTABLE, kFixtureMachine, {2, 3});
    ASSERT_TRUE(table->isOpen());
    // Both wild rows match the type of the first panel, and the later row's picture replaces the
    // earlier one's.
    EXPECT_EQ(background(table, "Page_01/Panel_01"), "Fix_WildB.png");
    EXPECT_EQ(background(table, "Page_01/Panel_02"), "Fix_Scatter.png");
    EXPECT_FALSE(shown(table, "Page_01/Panel_03"));

    // Page 2: normal symbols only (the wild's row first is skipped), in row order, the first ten.
    struct Line {
        const char* path;
        const char* text;  // nullptr: hidden
    };
    // The last digit of a label counts down from five of a kind: type_01_1 is five, type_01_4 is
    // two, type_01_5 is one. A count without a pay has its label hidden, and pays of 1,000 and
    // more carry a comma.
    const Line lines[] = {
        {"Page_02/Panel_01/type_01_1", "5 - 1,000"}, {"Page_02/Panel_01/type_01_2", "4 - 40"},
        {"Page_02/Panel_01/type_01_3", "3 - 10"},    {"Page_02/Panel_01/type_01_4", "2 - 2"},
        {"Page_02/Panel_01/type_01_5", nullptr},     {"Page_02/Panel_03/type_03_1", "5 - 1,200"},
        {"Page_02/Panel_03/type_03_3", nullptr},     {"Page_02/Panel_03/type_03_4", nullptr},
        {"Page_02/Panel_10/type_10_1", "5 - 10,000"},
    };
    for (const Line& line : lines) {
        EXPECT_EQ(shown(table, line.path), line.text != nullptr) << line.path;
        if (line.text != nullptr) {
            EXPECT_EQ(textOf(table, line.path), line.text) << line.path;
        }
    }
    EXPECT_EQ(background(table, "Page_02/Panel_01"), "Fix_01.png");
    EXPECT_EQ(background(table, "Page_02/Panel_10"), "Fix_10.png");
    // Page 3: sixty lines, at most fifty pictures.
    EXPECT_TRUE(shown(table, "SharePaylines_50"));
    EXPECT_EQ(richTextsUnder(table, "Page_03"), 1);

    // Another machine in the same window: its rows replace the last one's.
    table->closeUI();
    table = openPayTable(EUITAG_PIRATE_PAYTABLE, 91, {4, 3, 2});
    // The tag gives back the window that was just filled for machine 90. Machine 91 fills neither
    // this panel nor a line picture, so whatever the last machine showed has to be hidden again
    // and not just left unwritten.
    EXPECT_FALSE(shown(table, "Page_02/Panel_01"));
    EXPECT_FALSE(shown(table, "SharePaylines_01"));
    EXPECT_EQ(richTextsUnder(table, "Page_03"), 1) << "reopening replaces the rich text";
}

TEST_F(SlotWindowTest, ArrowsTurnThePagesAndTheBackButtonCloses) {
    useTables();
    UIPayTable* table = openPayTable(EUITAG_PIRATE_PAYTABLE, 1, {4, 3, 2});
    // Puts the visible controls into one string: the arrows, a space, then one "c" for each
    // visible chain. Page 2 gives "<> cc". The chains are counted but not told apart, so pages 1
    // and 3 both give a single "c".
    auto arrows = [&] {
        return std::string(shown(table, "btn_left") ? "<" : "") + (shown(table, "btn_right") ? ">" : "") + " " +
               (shown(table, "img_chain_02") ? "c" : "") + (shown(table, "img_chain_01") ? "c" : "");
    };
    struct Step {
        const char* button;
        int page;
        const char* arrows;
    };
    const Step steps[] = {
        {nullptr, 1, "> c"},  {"btn_right", 2, "<> cc"}, {"btn_right", 3, "< c"},
        {"btn_left", 2, "<> cc"}, {"btn_left", 1, "> c"},
    };
    for (const Step& step : steps) {
        // The first step has no button: it checks the state right after opening.
        if (step.button != nullptr) {
            tap(table, step.button);
        }
        EXPECT_EQ(table->getCurrentPage(), step.page) << (step.button ? step.button : "open");
        EXPECT_EQ(arrows(), step.arrows) << step.page;
        for (int page = 1; page <= 3; ++page) {
            EXPECT_EQ(shown(table, "Page_0" + std::to_string(page)), page == step.page);
        }
    }
    // The hidden arrow on page 1 cannot be tapped; a second right on page 3 changes nothing.
    tap(table, "btn_right");
    tap(table, "btn_right");
    tap(table, "btn_right");
    // The steps above ended on page 1, so the three taps lead to 2, to 3, and then meet a hidden
    // arrow.
    EXPECT_EQ(table->getCurrentPage(), 3);

    std::vector<int> sounds;
    Widget::setClickSoundHook([&](int id, Widget*) { sounds.push_back(id); });
    tap(table, "btn_back_to_game");
    // The hook holds a reference to the local `sounds`, so it is taken off before the test ends. A
    // failed tap cannot skip this line, as its ASSERT returns only from tap().
    Widget::setClickSoundHook(nullptr);
    EXPECT_FALSE(table->isOpen());
    EXPECT_EQ(sounds, std::vector<int>{UIPayTable::kBackClickSound});

    // Reopening starts on page 1 with only the right arrow.
    table = openPayTable(EUITAG_PIRATE_PAYTABLE, 1, {4, 3, 2});
    EXPECT_EQ(table->getCurrentPage(), 1);
    EXPECT_EQ(arrows(), "> c");
    EXPECT_TRUE(shown(table, "Page_01"));
    EXPECT_FALSE(shown(table, "Page_03"));
}

// ---- auto-spin settings ----

class AutoSpinSettingTest : public SlotWindowTest {
protected:
    void SetUp() override {
        SlotWindowTest::SetUp();
        useTables();
        // Gives the player its settings before any window opens, filling in those the account file
        // lacks; the first test relies on these defaults.
        Player::getInstance()->initSetting();
    }
    // Reads the account file itself and not the Player object, so a setting changed only in memory
    // does not pass as saved.
    static std::map<std::string, std::string> stored() {
        std::map<std::string, std::string> out;
        for (const auto& [key, value] :
             engine::FileUtils::getInstance()->getValueMapFromFile(Player::getAccountFilePath())) {
            out[key] = value.asString();
        }
        return out;
    }
    static UIAutoSpinSetting* open() {
        auto* window = dynamic_cast<UIAutoSpinSetting*>(ui()->getController(EUITAG_AUTO_SPIN_SETTING));
        EXPECT_NE(window, nullptr);
        EXPECT_TRUE(window->openUI());
        settle();
        return window;
    }
    static bool checked(UIAutoSpinSetting* window, int box) {
        auto* check = dynamic_cast<engine::ui::CheckBox*>(widget(window, "checkBox_" + std::to_string(box)));
        return check != nullptr && check->isSelected();
    }
    // A player's touch on a row of the open list, scrolled to it first.
    static void choose(UIAutoSpinSetting* window, int row) {
        UIDownList* list = window->getDownList();
        ASSERT_TRUE(list->isVisible());
        // Rows count from 1. One beyond the visible rows lies outside the list's view, where a
        // touch would not reach it, so the list is scrolled to its end first.
        if (row > UIDownList::kVisibleRows) {
            list->getScrollView()->jumpToBottom();
        }
        tapNode(list->getItemLayout(row));
    }
};

TEST_F(AutoSpinSettingTest, TheFirstOpeningShowsTheStoredDefaults) {
    UIAutoSpinSetting* window = open();
    EXPECT_EQ(window->getLayerKind(), UILAYER_POPUP);
    EXPECT_EQ(window->getExitActionType(), UIEXIT_FADE);
    EXPECT_FALSE(checked(window, 1));
    EXPECT_FALSE(checked(window, 2));
    EXPECT_TRUE(checked(window, 3)) << "written as true at start-up when absent";
    EXPECT_EQ(textOf(window, "txt_times"), "5");
    EXPECT_EQ(textOf(window, "txt_1"), "Stop all reels at once");
    EXPECT_FALSE(window->getDownList()->isVisible());
}

TEST_F(AutoSpinSettingTest, OkSavesTheChoicesAndTheNextOpeningShowsThem) {
    UIAutoSpinSetting* window = open();
    // Box 1 goes from off to on and box 3 from on to off, so the test covers saving in both
    // directions; box 2 stays as it was.
    tap(window, "checkBox_1");
    tap(window, "checkBox_3");
    tap(window, "btn_times");
    choose(window, 5);
    EXPECT_EQ(textOf(window, "txt_times"), "100");
    EXPECT_FALSE(window->getDownList()->isVisible());
    tap(window, "btn_ok");
    EXPECT_FALSE(window->isOpen());
    auto file = stored();
    EXPECT_EQ(file["WinTimes"], "100");
    EXPECT_EQ(file["StopSuddenly"], "true");
    EXPECT_EQ(file["StopWinTimes"], "false");
    EXPECT_EQ(file["StopWinBonusGame"], "false");
    // OK has to update the running player as well as the file.
    EXPECT_EQ(Player::getInstance()->_winTimes, 100);

    // Gives the closing window time to finish before it is opened again.
    advanceSeconds(1.0f);
    window = open();
    EXPECT_EQ(textOf(window, "txt_times"), "100");
    EXPECT_TRUE(checked(window, 1));
    EXPECT_FALSE(checked(window, 3));
}

TEST_F(AutoSpinSettingTest, ClosingWithoutOkOrWithoutAChoiceKeepsTheNumber) {
    UIAutoSpinSetting* window = open();
    // The listener area opens the list and closes it again, choosing nothing.
    tap(window, "layout_times_listener");
    EXPECT_TRUE(window->getDownList()->isVisible());
    tap(window, "layout_times_listener");
    EXPECT_FALSE(window->getDownList()->isVisible());
    tap(window, "btn_ok");
    // With no row chosen, OK writes back the number the window opened with.
    EXPECT_EQ(stored()["WinTimes"], "5");

    // The back key closes without saving what was chosen.
    advanceSeconds(1.0f);
    window = open();
    tap(window, "checkBox_2");
    tap(window, "btn_times");
    choose(window, 3);
    // The choice lives in the window until OK is tapped, so the window says 20 here while the file
    // still says 5.
    EXPECT_EQ(window->getWinTimesChoice(), 20);
    pressBackKey();
    EXPECT_FALSE(window->isOpen());
    EXPECT_EQ(stored()["WinTimes"], "5");
    EXPECT_EQ(stored()["StopWinTimes"], "false");

    // Rows outside the table, and a stored 0, change nothing / show 5.
    window->selectTimes(0);
    window->selectTimes(7);
    EXPECT_EQ(window->getWinTimesChoice(), 20);
    // Stores the 0 through the player, as no row of the list offers it; the next opening has to
    // replace it with 5 on screen.
    Player::getInstance()->setAutoSpinSetting(false, false, true, 0);
    advanceSeconds(1.0f);
    window = open();
    EXPECT_EQ(textOf(window, "txt_times"), "5");
}

}  // namespace
