// Mahjong's pay table: page 1 from Mahjong's tables with its own texts, the full-board rows by
// their kind, and tables read at the first opening only.
#include <gtest/gtest.h>

#include <string>

#include "core/tables/string_table.h"
#include "machines/mahjong/ui_slot_mahjong_paytable.h"
#include "tests/machines/machine_test_support.h"

namespace {

using engine::testing::stepFrames;
using machinetest::textOf;

class MahjongPayTable : public machinetest::MachineTest {
protected:
    void SetUp() override {
        MachineTest::SetUp();
        engine::FileUtils::getInstance()->setSearchPaths(
            {"Machines/0006", "Machines/0006/GUI", "GUI", "FX", "BMFonts", "i18n/en_us", "Table", ""});
        TextureManager::initDictionaryByPath();
        TextureManager::initDownloadSlotDicitionaryByID(UISlotMahjongPaytable::kMachineId);
    }
    static UISlotMahjongPaytable* open() {
        auto* table = dynamic_cast<UISlotMahjongPaytable*>(ui()->getController(EUITAG_MAHJONG_PAYTABLE));
        EXPECT_NE(table, nullptr);
        if (table != nullptr) {
            EXPECT_TRUE(table->openUI());
            stepFrames(30);
        }
        return table;
    }
    static std::string text(engine::Node* root, const std::string& parent, const std::string& name) {
        engine::Node* at = parent.empty() ? root : engine::ui::Helper::seekWidgetByName(root, parent);
        return at == nullptr ? "<none>" : textOf(engine::ui::Helper::seekWidgetByName(at, name));
    }
    static GameSymbolData& row(int id) { return ExternalTable<GameSymbolData>::getInstance()->_records[id]; }
};

TEST_F(MahjongPayTable, PageOneComesFromMahjongsTablesWithItsOwnTexts) {
    UISlotMahjongPaytable* table = open();
    ASSERT_NE(table, nullptr);
    engine::ui::Widget* page = table->page(1);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(text(page, "Panel_01", "txt2_1"), "30");  // 601's five of a kind
    EXPECT_EQ(text(page, "Panel_08", "txt2_3"), "15");  // 608's three
    // The special tile 610 is not among the first eight ids: no picture, its texts as laid out.
    EXPECT_EQ(engine::ui::Helper::seekWidgetByName(page, "Panel_center")->getChildrenCount(), 0u);
    EXPECT_EQ(text(page, "board", "txt03"), "-");
    EXPECT_EQ(text(page, "board", "txt04"), "-");
    EXPECT_EQ(text(page, "board", "txt15"), "X3");  // games 61..64
    EXPECT_EQ(text(page, "board", "txt10"), "X10");
    EXPECT_EQ(text(page, "board02_content", "txt_full_01"), "X20");
    EXPECT_EQ(text(page, "board02_content", "txt_01"), safeGetStringData(766));
    EXPECT_EQ(text(page, "board02_content", "txt_02"), safeGetStringData(765));
    EXPECT_EQ(text(page, "", "lbl_txt"), safeGetStringData(751));
    EXPECT_EQ(text(page, "", "lbl_txt01"), safeGetStringData(10034));
    EXPECT_NE(safeGetStringData(766), "");
    EXPECT_EQ(text(table->page(2), "", "txt_00"), safeGetStringData(10026));
    EXPECT_EQ(text(table->page(2), "", "txt_01"), safeGetStringData(10043));
    EXPECT_EQ(text(table->page(2), "", "txt_05"), safeGetStringData(10044));
    EXPECT_EQ(text(table->page(3), "", "Txt03"), safeGetStringData(10032));
    // The ends of the paging do nothing.
    table->touchLeftButton();
    EXPECT_EQ(table->getCurrentPage(), 1);
    table->touchRightButton();
    table->touchRightButton();
    table->touchRightButton();
    EXPECT_EQ(table->getCurrentPage(), 3);
}

TEST_F(MahjongPayTable, FiveKindZeroRowsFillTheirTextsAndALaterReloadDoesNotReachTheWindow) {
    // The pay rows set apart (the sample's share class 1 with the full-board rows), then rows 62,
    // 63, 66, 67 and 68 made full-board rows of kind 0, in id order.
    for (int id = 50; id <= 57; ++id) {
        row(id).RowKind = 2;
    }
    const int ids[] = {62, 63, 66, 67, 68};
    for (int i = 0; i < 5; ++i) {
        GameSymbolData& r = row(ids[i]);
        r.ComboType = 0;
        r.RowKind = 1;
        r.OverallMultiple = 11 * (i + 1);
    }
    UISlotMahjongPaytable* table = open();
    ASSERT_NE(table, nullptr);
    engine::ui::Widget* page = table->page(1);
    for (int a = 1; a <= 5; ++a) {
        EXPECT_EQ(text(page, "board02_content", "txt_top0" + std::to_string(a) + "_2"), "X" + std::to_string(11 * a))
            << a;
    }
    // Built once: the window keeps what it read.
    row(62).OverallMultiple = 999;
    table->closeUI();
    stepFrames(30);
    ASSERT_EQ(open(), table);
    EXPECT_EQ(text(table->page(1), "board02_content", "txt_top01_2"), "X11");
    EXPECT_EQ(table->getCurrentPage(), 1);
}

}  // namespace
