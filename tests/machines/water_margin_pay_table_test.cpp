// Water Margin's pay table: page 1 filled from the tables, the rule pages, the paging by either
// button of a side.
#include <gtest/gtest.h>

#include <string>

#include "core/tables/string_table.h"
#include "engine/ui/text.h"
#include "machines/watermargin/ui_slot_water_margin_paytable.h"
#include "tests/machines/machine_test_support.h"

namespace {

using engine::testing::stepFrames;
using engine::testing::tapNode;
using machinetest::textOf;

// Works on the window through two lookups that start from a page or the root: find() for one
// widget, text() for the string at a path. find() passes a null root on, so lookups can be nested
// without a check between them.
class WaterMarginPayTable : public machinetest::MachineTest {
protected:
    void SetUp() override {
        MachineTest::SetUp();
        // Set after the base set-up, so that this list is the one in force when the window looks
        // up its layout, strings and tables.
        engine::FileUtils::getInstance()->setSearchPaths({"GUI", "FX", "BMFonts", "i18n/en_us", "Table", ""});
        TextureManager::initDictionaryByPath();
    }
    // Returns null when the tag has no controller or one of another class. gtest's ASSERT macros
    // need a function returning void, so this one uses EXPECT and each caller asserts on the
    // pointer.
    static UISlotWaterMarginPaytable* open() {
        auto* table = dynamic_cast<UISlotWaterMarginPaytable*>(ui()->getController(EUITAG_WATERMARGIN_PAYTABLE));
        EXPECT_NE(table, nullptr);
        if (table != nullptr) {
            EXPECT_TRUE(table->openUI());
            stepFrames(30);
        }
        return table;
    }
    static engine::ui::Widget* find(engine::Node* root, const std::string& name) {
        return root == nullptr ? nullptr : engine::ui::Helper::seekWidgetByName(root, name);
    }
    // Follows a path one name at a time. In "Panel_01/txt1_1" the slash is at 8, so the first
    // search is for "Panel_01" and the next, from 9, for "txt1_1" below it. The panels share their
    // text names, so a bare name could hit the wrong panel. A name not found makes `at` null and
    // ends the walk.
    static std::string text(engine::Node* root, const std::string& path) {
        engine::Node* at = root;
        std::size_t from = 0;
        while (at != nullptr && from <= path.size()) {
            const std::size_t slash = path.find('/', from);
            at = find(at, path.substr(from, slash == std::string::npos ? std::string::npos : slash - from));
            if (slash == std::string::npos) {
                break;
            }
            from = slash + 1;
        }
        return textOf(at);
    }
};

TEST_F(WaterMarginPayTable, PageOneComesFromTheTables) {
    // Symbol 203 has no row here (neither its pays nor its full screen): its panel keeps the
    // layout's texts.
    ExternalTable<GameSymbolData>::getInstance()->_records.erase(3);
    ExternalTable<GameSymbolData>::getInstance()->_records.erase(17);
    UISlotWaterMarginPaytable* table = open();
    ASSERT_NE(table, nullptr);
    engine::ui::Widget* page = table->page(1);
    ASSERT_NE(page, nullptr);
    // Row 1: 201 pays 2, 5 and 20 for 3, 4 and 5; 5 of a kind first.
    EXPECT_EQ(text(page, "Panel_01/txt1_1"), "5");
    // txt1_n holds the count and txt2_n its pay, with row n standing for 6 - n of a kind: row 1 is
    // five for 20, row 3 is three for 2.
    EXPECT_EQ(text(page, "Panel_01/txt2_1"), "20");
    EXPECT_EQ(text(page, "Panel_01/txt2_3"), "2");
    auto* pay = dynamic_cast<engine::ui::Text*>(find(find(page, "Panel_08"), "txt2_2"));
    ASSERT_NE(pay, nullptr);
    EXPECT_EQ(pay->getString(), "40");
    EXPECT_TRUE(pay->isOutlineEnabled());
    EXPECT_EQ(pay->getOutlineColor(), engine::Color4B(0, 0, 0, 255));
    EXPECT_EQ(text(page, "Panel_03/txt2_1"), "-");
    EXPECT_EQ(text(page, "Panel_03/txt1_1"), "-");
    EXPECT_EQ(find(page, "Panel_01")->getContentSize(), engine::Size(1, 1));
    EXPECT_FALSE(find(page, "Panel_03")->getChildren().empty()) << "the picture stays";
    // The special symbol 210 in the centre; the chances of games 21 to 24 by their columns.
    EXPECT_TRUE(find(page, "board")->isVisible());
    EXPECT_EQ(find(page, "Panel_center")->getChildrenCount(), 0u) << "210 is not among the first eight ids";
    EXPECT_EQ(text(page, "board/txt15"), "X3");
    EXPECT_EQ(text(page, "board/txt14"), "X5");
    EXPECT_EQ(text(page, "board/txt11"), "X8");
    EXPECT_EQ(text(page, "board/txt10"), "X10");
    EXPECT_EQ(text(page, "board/txt05"), safeGetStringData(10022));
    EXPECT_EQ(text(page, "board/txt12"), safeGetStringData(10021));
    EXPECT_EQ(text(page, "board/txt06"), "4");
    // Full-screen rows 23, 24 and 25: the layout lacks "txt_full_02", which row 24 uses up.
    EXPECT_EQ(text(page, "board02_content/txt_full_01"), "X20");
    // The label number counts rows, not labels found: row 23 takes 01, row 24 the absent 02, row
    // 25 takes 03. If a missing label did not use up its number, row 25 would look for 02 and
    // never reach this one.
    EXPECT_EQ(text(page, "board02_content/txt_full_03"), "X40");
    EXPECT_EQ(text(page, "board02_content/txt_top09"), safeGetStringData(10023));
    EXPECT_EQ(text(page, "board02_content/txt_02"), safeGetStringData(10025));
    // The rule pages.
    EXPECT_EQ(text(table->page(2), "txt_01"), safeGetStringData(10027));
    // The string ids run against the label numbers here, so a fill that counts both upwards fails
    // on these two lines.
    EXPECT_EQ(text(table->page(3), "Txt03"), safeGetStringData(10032));
    EXPECT_EQ(text(table->page(3), "Txt04"), safeGetStringData(10031));
    EXPECT_NE(safeGetStringData(10032), "");
}

TEST_F(WaterMarginPayTable, EitherButtonOfASideTurnsAndTheEndsDoNothing) {
    UISlotWaterMarginPaytable* table = open();
    ASSERT_NE(table, nullptr);
    engine::ui::Widget* root = table->getRoot();
    engine::ui::Widget* layer = find(root, "Button");
    ASSERT_NE(layer, nullptr);
    engine::ui::Widget* back = nullptr;
    // A search by name from the root stops at the layer, which is also called "Button", so the
    // back button is picked from the layer's direct children.
    for (engine::Node* child : layer->getChildren()) {
        back = child->getName() == "Button" ? dynamic_cast<engine::ui::Widget*>(child) : back;
    }
    ASSERT_NE(back, nullptr) << "the back button, inside the layer of its name";
    auto button = [layer, back](const char* name) { return std::string(name) == "Button" ? back : find(layer, name); };
    auto visible = [&](const char* name) { return button(name)->isVisible(); };
    EXPECT_FALSE(visible("Button_03"));
    EXPECT_FALSE(visible("Button_04"));
    tapNode(button("Button_01"));
    EXPECT_EQ(table->getCurrentPage(), 2);
    tapNode(button("Button_02"));
    EXPECT_EQ(table->getCurrentPage(), 3);
    EXPECT_FALSE(visible("Button_01"));
    EXPECT_FALSE(visible("Button_02"));
    // Both right buttons are hidden by now, so the handler is called directly: the limit at page 3
    // has to hold in the handler too.
    table->touchRightButton();
    EXPECT_EQ(table->getCurrentPage(), 3) << "no page after the last";
    EXPECT_TRUE(table->page(3)->isVisible());
    tapNode(button("Button_04"));
    EXPECT_EQ(table->getCurrentPage(), 2);
    tapNode(button("Button_03"));
    EXPECT_EQ(table->getCurrentPage(), 1);
    table->touchLeftButton();
    EXPECT_EQ(table->getCurrentPage(), 1);
    EXPECT_FALSE(visible("Button_03"));
    // Leaves the window on page 2 before it closes. The same object is opened again below, so page
    // 1 can only come from a reset on opening.
    table->touchRightButton();
    tapNode(button("Button"));
    stepFrames(30);
    EXPECT_FALSE(table->isOpen());
    ASSERT_EQ(open(), table);
    EXPECT_EQ(table->getCurrentPage(), 1) << "each opening on page 1";
    EXPECT_TRUE(table->page(1)->isVisible());
    EXPECT_FALSE(table->page(2)->isVisible());
}

}  // namespace
