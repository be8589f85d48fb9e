/*
 * Drives the developer dashboard through its real layout and checks what it shows, stores and
 * triggers. Lines go into a store that works before the panel is first opened; opening copies them
 * into the list view, and later lines reach both. Each line is stamped from the player's game
 * clock, which the fixture fixes at 09:05:07. Taps on the panel's widgets clear the log, copy a
 * line, switch the statistics display or open the offers, and function keys open the panel from
 * outside. Widgets can be looked up only once the panel has been built.
 */
#include "ui/dev/ui_dashboard.h"

#include "engine/platform/file_utils.h"
#include "engine/ui/check_box.h"
#include "engine/ui/list_view.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_helper.h"
#include "tests/ui/framework/ui_test_support.h"
#include "ui/framework/pop_banner_links.h"

using namespace engine;
using namespace uitest;

namespace {

// Records copied texts in order instead of handing them to a system clipboard, so a test can
// compare them.
class ClipboardPlatform : public TestPlatform {
public:
    void copyToClipboard(const std::string& text) override { copied.push_back(text); }
    std::vector<std::string> copied;
};

class DashboardTest : public UITest {
protected:
    void SetUp() override {
        UITest::SetUp();
        // The dashboard's own layout comes from the game's resources, so the root is moved there
        // after the base setup.
        setResourceRoot(std::string(CASINO_RESOURCE_ROOT) + "/");
        // The test units' layouts stay in the fixtures.
        engine::FileUtils::getInstance()->setSearchPaths({"", engine::testing::fixturesDir()});
        clipboard.install();
        // The fraction is deliberate: 7.8 seconds must be stamped as 07.
        setClock(9, 5, 7.8f);
    }
    void TearDown() override {
        // The opener outlives a test, and one of them captures a local counter by reference. Left
        // in place, a later call would write to a variable that no longer exists.
        setAllPopBannersOpener(nullptr);
        UITest::TearDown();
    }

    static void setClock(int hour, int minute, float second) {
        GlobalTime& clock = Player::getInstance()->_gameTime;
        clock.hour = hour;
        clock.minute = minute;
        clock.second = second;
    }
    static UIDashBoard* dashboard() {
        return dynamic_cast<UIDashBoard*>(ui()->getController(EUITAG_DEV_DASHBOARD));
    }
    static ui::Widget* widget(UIDashBoard* board, const char* name) {
        // The search needs a widget to start from, so it begins at the main node's first child.
        // The main node must therefore exist and have that child.
        return ui::Helper::seekWidgetByName(dynamic_cast<ui::Widget*>(board->getMainNode()->getChildren().at(0)),
                                            name);
    }
    static std::vector<std::string> shownLines(UIDashBoard* board) {
        std::vector<std::string> lines;
        for (ui::Widget* item : dynamic_cast<ui::ListView*>(widget(board, "LogView"))->getItems()) {
            lines.push_back(dynamic_cast<ui::Text*>(item)->getString());
        }
        return lines;
    }

    ClipboardPlatform clipboard;
};

TEST_F(DashboardTest, ServerClockStampsEachLine) {
    // 59.99 has to stay 59; rounding would give a 60th second.
    const struct {
        int hour, minute;
        float second;
        const char* stamp;
    } cases[] = {
        {9, 5, 7.8f, "09:05:07  "},  // whole seconds, not rounded
        {0, 0, 0.0f, "00:00:00  "},
        {23, 59, 59.99f, "23:59:59  "},
    };
    UIDashBoard* board = dashboard();
    for (const auto& c : cases) {
        setClock(c.hour, c.minute, c.second);
        // The panel is never opened in this test, so a line must be stored without a view to show
        // it.
        board->printLog("spin");
        EXPECT_EQ(board->getLogLines().back(), std::string(c.stamp) + "spin");
    }
}

TEST_F(DashboardTest, OpensAsAFreePartWithEarlierLinesInOrderAndClearEmptiesViewAndStore) {
    UIDashBoard* board = dashboard();
    ASSERT_NE(board, nullptr);
    // Printed before the opening, these two lines can reach the view only from the store.
    board->printLog("first");
    board->printLog("second");
    ASSERT_TRUE(board->openUI());
    EXPECT_EQ(ui()->getFreeList().back(), board);
    EXPECT_EQ(board->getMainNode()->getLocalZOrder(), UIDashBoard::kZOrder);
    board->printLog("third");
    EXPECT_EQ(shownLines(board),
              (std::vector<std::string>{"09:05:07  first", "09:05:07  second", "09:05:07  third"}));

    // The two figure labels are read after a frame has run. Their values vary, so only the start
    // of each text is compared: rfind with position 0 matches at the beginning or not at all.
    engine::testing::stepFrames(1);
    EXPECT_EQ(dynamic_cast<ui::Text*>(widget(board, "Label_1"))->getString().rfind("TextureCache dumpDebugInfo:", 0),
              0u);
    EXPECT_EQ(dynamic_cast<ui::Text*>(widget(board, "Label_2"))->getString().rfind("SecondsPerFrame:", 0), 0u);
    EXPECT_EQ(dynamic_cast<ui::Text*>(ui::Helper::seekWidgetByName(widget(board, "ClearArea"), "Label"))->getString(), "CLEAR LOG");

    engine::testing::tapNode(widget(board, "ClearArea"));
    EXPECT_TRUE(shownLines(board).empty());
    EXPECT_TRUE(board->getLogLines().empty());
    // Built again, it has nothing to show.
    board->closeUI();
    // Without its node the panel has to be built anew on opening and filled from the store, so
    // lines cleared from the view alone would come back here.
    board->destroyMainNode();
    ASSERT_TRUE(board->openUI());
    EXPECT_TRUE(shownLines(board).empty());

    engine::testing::tapNode(widget(board, "CloseArea"));
    EXPECT_FALSE(board->isOpen());
}

TEST_F(DashboardTest, TouchedLineGoesToTheClipboard) {
    UIDashBoard* board = dashboard();
    ASSERT_TRUE(board->openUI());
    board->printLog("one");
    board->printLog("two");
    auto* view = dynamic_cast<ui::ListView*>(widget(board, "LogView"));
    // Index 1 is the second line. What is copied includes the time stamp.
    engine::testing::tapNode(view->getItem(1));
    EXPECT_EQ(clipboard.copied, (std::vector<std::string>{"09:05:07  two"}));
}

TEST_F(DashboardTest, CheckBoxSwitchesTheStatisticsDisplay) {
    UIDashBoard* board = dashboard();
    ASSERT_TRUE(board->openUI());
    auto* box = dynamic_cast<ui::CheckBox*>(widget(board, "chk_switch_fps"));
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->isSelected());
    Director* director = Director::getInstance();
    // The box starts selected, so the director is set to match; from here each tap has to flip
    // both together.
    director->setDisplayStats(true);
    for (bool shown : {false, true, false}) {
        engine::testing::tapNode(box);
        EXPECT_EQ(box->isSelected(), shown);
        EXPECT_EQ(director->isDisplayStats(), shown);
    }
}

TEST_F(DashboardTest, PopBannerClosesThePanelAndOpensEveryOffer) {
    UIDashBoard* board = dashboard();
    ASSERT_TRUE(board->openUI());
    // Without an opener the button only closes.
    engine::testing::tapNode(widget(board, "PopBanner"));
    EXPECT_FALSE(board->isOpen());

    // Counts the calls, so the check below also catches an opener that runs twice for one tap.
    int opened = 0;
    setAllPopBannersOpener([&opened] { ++opened; });
    ASSERT_TRUE(board->openUI());
    engine::testing::tapNode(widget(board, "PopBanner"));
    EXPECT_FALSE(board->isOpen());
    EXPECT_EQ(opened, 1);
}

TEST_F(DashboardTest, F12OpensTheDashboardAndF11TheDebuggerOnlyOverAMachine) {
    // A plain full-screen unit is registered under the debugger's ID, so the test covers the key
    // handling and not the debugger.
    define(EUITAG_DEV_SLOT_DEBUGGER, fullScreenTop());
    EventDispatcher* keys = Director::getInstance()->getEventDispatcher();
    // A key press is sent as down and then up, as a keyboard would do.
    const auto press = [keys](EventKeyboard::KeyCode code) {
        keys->dispatchKey(code, true);
        keys->dispatchKey(code, false);
    };
    press(EventKeyboard::KeyCode::KEY_F11);
    // findUnit returns null for a unit that is registered but not yet made, so this shows that F11
    // did not even create it.
    EXPECT_EQ(ui()->findUnit(EUITAG_DEV_SLOT_DEBUGGER), nullptr) << "no machine open";
    press(EventKeyboard::KeyCode::KEY_F12);
    EXPECT_TRUE(dashboard()->isOpen());

    // An open machine is the condition F11 was lacking; the same key now creates the debugger and
    // opens it.
    ASSERT_TRUE(defineAndGet(EUITAG_SLOT_PIRATE, slotMachine())->openUI());
    press(EventKeyboard::KeyCode::KEY_F11);
    UIBasicUnit* debugger = ui()->findUnit(EUITAG_DEV_SLOT_DEBUGGER);
    ASSERT_NE(debugger, nullptr);
    EXPECT_TRUE(debugger->isOpen());
}

}  // namespace
