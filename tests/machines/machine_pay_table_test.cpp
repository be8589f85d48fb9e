/*
 * Opens the pay tables of the Chili and Tarzan machines with the same page-one data and checks
 * pages, arrow buttons, texts and pictures. Each test gets its table from open, which finds the
 * unit by tag, hands over the data, opens the layout and waits until it can be touched. Taps on
 * the arrows then change the page, and lookups by path from the main node read the result. The
 * lookup helpers return null, false or a marker text for a missing widget, so a test can also
 * check that a panel is absent.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/tables/string_table.h"
#include "engine/testing/engine_test.h"
#include "engine/ui/layout.h"
#include "engine/ui/rich_text.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_helper.h"
#include "machines/chili/ui_slot_chili_pay_table.h"
#include "machines/tarzan/ui_slot_tarzan_pay_table.h"
#include "tests/machines/machine_test_support.h"

using namespace engine::testing;
using engine::ui::Helper;

namespace {

constexpr const char* kChiliLayout = "UISlot_DL_Machine0005_Chili/UISlot_Chili_PayTable.ExportJson";
constexpr const char* kTarzanLayout =
    "UISlot_DL_Machine0016_Tarzan/UISlot_DL_Machine0016_Tarzan_PayTable.ExportJson";

class MachinePayTables : public machinetest::MachineTest {
protected:
    static UIPayTable* open(EUITAG tag, int machine, const char* layout) {
        auto* table = dynamic_cast<UIPayTable*>(ui()->getController(tag));
        EXPECT_NE(table, nullptr);
        // A fatal check cannot be used in a function that returns a value, so null is returned by
        // hand; the tests then stop at their own check of the table's type.
        if (table == nullptr) {
            return nullptr;
        }
        table->setPage1Data({4, 3, 2}, {10070}, {10002, 10003, 10004, 10005}, {10007});
        EXPECT_TRUE(table->openUI(machine, layout));
        advanceSeconds(0.8f);
        return table;
    }
    static engine::ui::Widget* at(UIBasicUnit* unit, const std::string& path) {
        return Helper::seekWidgetByPath(unit->getMainNode(), path);
    }
    // A missing widget counts as not shown.
    static bool shown(UIBasicUnit* unit, const std::string& path) {
        engine::ui::Widget* found = at(unit, path);
        return found != nullptr && found->isVisible();
    }
    static void tap(UIBasicUnit* unit, const char* button) {
        engine::ui::Widget* found = Helper::seekWidgetByName(unit->getMainNode(), button);
        ASSERT_NE(found, nullptr) << button;
        tapNode(found);
    }
    static std::string background(UIBasicUnit* unit, const std::string& path) {
        auto* panel = dynamic_cast<engine::ui::Layout*>(at(unit, path));
        // The marker names the path in the failure message and cannot be mistaken for a picture
        // file.
        return panel ? panel->getBackGroundImageFile() : "<no panel " + path + ">";
    }
    static const engine::ui::RichText* richTextIn(UIBasicUnit* unit, const std::string& path) {
        engine::ui::Widget* parent = at(unit, path);
        // Looks at direct children only. A missing parent gives an empty list, so it ends in null
        // just like a parent without rich text.
        for (engine::Node* child : parent ? parent->getChildren() : std::vector<engine::Node*>{}) {
            if (auto* rich = dynamic_cast<engine::ui::RichText*>(child)) {
                return rich;
            }
        }
        return nullptr;
    }
    static int shownPage(UIBasicUnit* unit) {
        int page = 0;
        // Runs through all four pages even after a hit, so that a second visible page is reported;
        // 0 means that none is shown.
        for (int k = 1; k <= 4; ++k) {
            if (shown(unit, "Page_0" + std::to_string(k))) {
                EXPECT_EQ(page, 0) << "two pages shown";
                page = k;
            }
        }
        return page;
    }
};

TEST_F(MachinePayTables, ChiliPagesOverFourPagesAndBack) {
    UIPayTable* table = open(EUITAG_CHILI_PAYTABLE, 5, kChiliLayout);
    ASSERT_NE(dynamic_cast<UISlotChiliPayTable*>(table), nullptr);
    EXPECT_EQ(shownPage(table), 1);
    EXPECT_FALSE(shown(table, "Button/btn_left"));
    for (int page = 2; page <= 4; ++page) {
        tap(table, "btn_right");
        EXPECT_EQ(shownPage(table), page);
        // The right arrow goes away on page 4 only, while the left one is there from page 2 on.
        EXPECT_EQ(shown(table, "Button/btn_right"), page < 4);
        EXPECT_TRUE(shown(table, "Button/btn_left"));
    }
    tap(table, "btn_right");  // hidden on page 4, and it would do nothing
    EXPECT_EQ(table->getCurrentPage(), 4);
    auto* content = dynamic_cast<engine::ui::Text*>(at(table, "Page_04/lbl_content"));
    ASSERT_NE(content, nullptr);
    EXPECT_EQ(content->getString(), safeGetStringData(10037));
    for (int page = 3; page >= 1; --page) {
        tap(table, "btn_left");
        EXPECT_EQ(shownPage(table), page);
    }
    EXPECT_FALSE(shown(table, "Button/btn_left"));
    EXPECT_TRUE(shown(table, "Button/btn_right"));

    // The scatter's description is wider than the other two.
    const engine::ui::RichText* widths[] = {richTextIn(table, "Page_01/Panel_01"),
                                            richTextIn(table, "Page_01/Panel_02"),
                                            richTextIn(table, "Page_01/Panel_03")};
    // The widths are read through these pointers, so a missing description has to stop the test
    // here.
    ASSERT_TRUE(widths[0] && widths[1] && widths[2]);
    EXPECT_EQ(widths[0]->getContentSize().width, 300.0f);
    EXPECT_EQ(widths[1]->getContentSize().width, 310.0f);
    EXPECT_EQ(widths[2]->getContentSize().width, 300.0f);
}

TEST_F(MachinePayTables, TarzanShowsPicturesOnlyAndReopensOnPageOne) {
    UIPayTable* table = open(EUITAG_TARZAN_PAYTABLE, 16, kTarzanLayout);
    ASSERT_NE(dynamic_cast<UISlotTarzanPayTable*>(table), nullptr);
    // Page 1: the scatter and the wild on panels 2 and 3; the bonus, listed first, has no panel.
    EXPECT_EQ(at(table, "Page_01/Panel_01"), nullptr);
    EXPECT_EQ(background(table, "Page_01/Panel_02"), "Symbol16_12.png");
    EXPECT_EQ(background(table, "Page_01/Panel_03"), "Symbol16_11.png");
    EXPECT_EQ(richTextIn(table, "Page_01/Panel_02"), nullptr);
    EXPECT_EQ(richTextIn(table, "Page_01/Panel_03"), nullptr);
    EXPECT_EQ(richTextIn(table, "Page_03"), nullptr) << "pay-line pictures without a text";
    // No arrow has been tapped yet, so this reads the picture's own visibility while another page
    // is in front. It also shows that Page_03 exists, which the null result above would not tell.
    EXPECT_TRUE(shown(table, "Page_03/SharePaylines_01"));

    // Three steps from page 1 end on page 4, so the table is closed as far from its first page as
    // it can be.
    for (int k = 0; k < 3; ++k) {
        tap(table, "btn_right");
    }
    EXPECT_EQ(shownPage(table), 4);
    table->closeUI();
    advanceSeconds(0.8f);
    // Opens the same unit directly, without handing over the page-one data again; page and arrows
    // must be back at the start.
    ASSERT_TRUE(table->openUI(16, kTarzanLayout));
    advanceSeconds(0.8f);
    EXPECT_EQ(shownPage(table), 1);
    EXPECT_FALSE(shown(table, "Button/btn_left"));
    EXPECT_TRUE(shown(table, "Button/btn_right"));
}

}  // namespace
