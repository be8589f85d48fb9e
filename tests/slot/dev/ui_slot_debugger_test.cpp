/*
 * Drives the slot debugger panel the way a tester would: a machine is opened, the panel is opened
 * over it, and its buttons and cells are tapped by name or position. The panel takes its machine,
 * cells and bet when it opens, so table changes and openMachine() come before openDebugger().
 * Results are read in three places: the symbols the panel holds, the widgets that show them, and
 * the request queue that a spin fills. Cells are indexed from 0 in the code, while the Reel_
 * columns and the keys of the sent grid count from 1.
 */
#include "slot/dev/ui_slot_debugger.h"

#include <functional>
#include <set>

#include "core/net/form_encoding.h"
#include "core/net/request_builders.h"
#include "engine/base/random.h"
#include "engine/renderer/sprite_frame_cache.h"
#include "engine/ui/layout.h"
#include "engine/ui/list_view.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_helper.h"
#include "slot/slot_units.h"
#include "tests/slot/spin_test_support.h"

using namespace engine;

namespace {

constexpr int kPirate = 1;        // symbols 1..13 (11 wild, 12 scatter, 13 bonus), no fixed bets
constexpr int kSuperClassic = 4;  // symbols 401..411 (401 jackpot, 402 wild, 403 scatter), fixed bets 41..45

class SlotDebuggerTest : public slottest::SlotTest {
protected:
    void SetUp() override {
        SlotTest::SetUp();
        registerSlotUnits();
        // Loaded before any panel is built, so that the pirate cells can find pictures such as
        // Symbol01_01.png by frame name.
        SpriteFrameCache::getInstance()->addSpriteFramesWithFile(
            "GUI/ExportTexture/UISlot_PirateSymbol/UISlot_PirateSymbol0.plist");
        Player* player = Player::getInstance();
        player->setLevel(5);
        // Refreshed after the level is set, because the pirate machine has no fixed bets and the
        // panel takes this threshold as its bet.
        player->refreshBetThreshold();
    }

    // Leaves at most one current machine: the one already open is closed first. Id 0 stops there
    // and returns null, which is how a case asks for a panel with no machine below it.
    static UIBasicUnit* openMachine(int id) {
        if (UIBasicUnit* open = ui()->getCurrentSlotMachine()) {
            open->closeUI();
        }
        if (id == 0) {
            return nullptr;
        }
        define(slotMachineTagOfId(id), uitest::slotMachine());
        UIBasicUnit* machine = ui()->getController(slotMachineTagOfId(id));
        EXPECT_TRUE(machine->openUI());
        return machine;
    }
    static UISlotDebugger* openDebugger() {
        auto* debugger = dynamic_cast<UISlotDebugger*>(ui()->getController(EUITAG_DEV_SLOT_DEBUGGER));
        EXPECT_NE(debugger, nullptr);
        EXPECT_TRUE(debugger->openUI());
        return debugger;
    }
    static ui::Widget* named(UISlotDebugger* debugger, const std::string& name) {
        return ui::Helper::seekWidgetByName(debugger->getRootLayout(), name);
    }
    static void tap(UISlotDebugger* debugger, const char* name) { engine::testing::tapNode(named(debugger, name)); }
    // Reel and row count from 0 and are not checked, so the panel must have built its cells before
    // this is called.
    static void tapCell(UISlotDebugger* debugger, int reel, int row) {
        engine::testing::tapNode(debugger->getCellWidgets()[reel][row]);
    }
    static std::string idText(ui::Layout* cell) {
        return dynamic_cast<ui::Text*>(ui::Helper::seekWidgetByName(cell, "ID"))->getString();
    }
    static std::vector<std::vector<int>> filled(std::size_t reels, int symbol) {
        return std::vector<std::vector<int>>(reels, std::vector<int>(3, symbol));
    }
    static std::size_t queued() { return MessageCenter::getInstance()->getRequests().size(); }
};

// The panel's rules, one case each: the machine it opens over, what the tester does, what shows.
TEST_F(SlotDebuggerTest, BuildsCellsPerMachineAndEditsThem) {
    struct Case {
        const char* name;
        int machine;
        std::function<void()> tables;  // changes to the tables before the panel opens
        std::function<void(UISlotDebugger*)> check;
    };
    const std::vector<Case> cases = {
        {"reopening on the same machine keeps every cell", kPirate, nullptr,
         [](UISlotDebugger* d) {
             tap(d, "PEN");  // step mode
             tapCell(d, 2, 1);
             ui::Layout* cell = d->getCellWidgets()[2][1];
             d->closeUI();
             ASSERT_TRUE(d->openUI());
             // The same pointer shows that the cell was kept and not rebuilt. Its 2 comes from the
             // single step tap on a cell that began at 1.
             EXPECT_EQ(d->getCellWidgets()[2][1], cell);
             EXPECT_EQ(d->getCellSymbols()[2][1], 2);
             EXPECT_EQ(idText(cell), "2");
             // Another machine: every cell anew at its first symbol, in its own columns.
             d->closeUI();
             openMachine(kSuperClassic);
             ASSERT_TRUE(d->openUI());
             EXPECT_EQ(d->getMachineId(), kSuperClassic);
             EXPECT_EQ(d->getCellSymbols(), filled(5, 401));
             EXPECT_EQ(idText(d->getCellWidgets()[2][1]), "401");
             EXPECT_EQ(d->getCellWidgets()[2][1]->getParent(), named(d, "Reel_3"));
         }},
        {"no machine open: the fallback layout and nothing else", 0, nullptr,
         [](UISlotDebugger* d) {
             EXPECT_EQ(d->getMachineId(), -10000);
             ASSERT_NE(d->getRootLayout(), nullptr);
             EXPECT_EQ(d->getRootLayout()->getName(), "Slot_Debugger");
             EXPECT_TRUE(d->getCellWidgets().empty());
             EXPECT_EQ(dynamic_cast<ui::ListView*>(named(d, "View"))->getItemCount(), 0u);
             ASSERT_NE(d->getCaption("SPIN"), nullptr);
             EXPECT_EQ(d->getCaption("SPIN")->getString(), "");
             tap(d, "SPIN");
             tap(d, "CLOSE");
             EXPECT_TRUE(d->isOpen()) << "no button is bound";
             EXPECT_EQ(queued(), 0u);
         }},
        {"without fixed bets the player's threshold is the bet", kPirate, nullptr,
         [](UISlotDebugger* d) {
             EXPECT_EQ(d->getCaption("SPIN")->getString(), "SPIN");
             EXPECT_EQ(d->getCaption("RANDOM")->getString(), "RandomNormal");
             EXPECT_EQ(d->getCaption("SPINCLOSE")->getString(), "SpinClose");
             EXPECT_EQ(d->getBet(), Player::getInstance()->getBetThreshold());
             // Keeps the comparison above from passing with both sides at 0.
             EXPECT_GT(d->getBet(), 0);
             EXPECT_EQ(d->getLineCount(), 20);
         }},
        {"with fixed bets the last fixed bet is the bet", kSuperClassic, nullptr,
         [](UISlotDebugger* d) {
             EXPECT_EQ(d->getBet(), ExternalTable<FixedBetData>::getRecordByID(45)->Bet);
             EXPECT_EQ(d->getLineCount(), 9);
         }},
        {"step mode wraps from the last symbol to the first", kPirate, nullptr,
         [](UISlotDebugger* d) {
             tap(d, "PEN");
             // The panel opens in mode 1, the pen mode; one tap on PEN gives 0, the step mode, and
             // hides the list of pens.
             EXPECT_EQ(d->getPenMode(), 0);
             EXPECT_FALSE(named(d, "PENLIST")->isVisible());
             // A cell starts at symbol 1, so twelve steps bring it to 13, the last one, and the
             // thirteenth tap below wraps it to 1.
             for (int step = 0; step < 12; ++step) {
                 tapCell(d, 0, 0);
             }
             EXPECT_EQ(d->getCellSymbols()[0][0], 13);
             tapCell(d, 0, 0);
             EXPECT_EQ(d->getCellSymbols()[0][0], 1);
             EXPECT_EQ(idText(d->getCellWidgets()[0][0]), "1");
             EXPECT_EQ(d->getCellWidgets()[0][0]->getBackGroundImageFile(), "Symbol01_01.png");
         }},
        {"pen mode before a pen: the cell holds 0 and keeps its picture", kPirate, nullptr,
         [](UISlotDebugger* d) {
             EXPECT_EQ(d->getPenMode(), 1);
             tapCell(d, 1, 2);
             // Held symbol and display part here: the panel holds 0 for the cell while its ID text
             // and picture still show symbol 1.
             EXPECT_EQ(d->getCellSymbols()[1][2], 0);
             EXPECT_EQ(idText(d->getCellWidgets()[1][2]), "1");
             EXPECT_EQ(d->getCellWidgets()[1][2]->getBackGroundImageFile(), "Symbol01_01.png");
             tap(d, "CURRENT_PEN");
             EXPECT_EQ(d->getCellSymbols()[0][0], 1) << "CURRENT_PEN does nothing without a pen";
             // With a pen, a touch paints one cell and CURRENT_PEN all of them.
             auto* pens = dynamic_cast<ui::ListView*>(named(d, "PENLIST"));
             ASSERT_EQ(pens->getItemCount(), 13u);
             // List items count from 0, so item 1 is the pen for symbol 2.
             engine::testing::tapNode(pens->getItem(1));
             EXPECT_EQ(d->getPen(), 2);
             tapCell(d, 4, 0);
             EXPECT_EQ(d->getCellSymbols()[4][0], 2);
             tap(d, "CURRENT_PEN");
             // The whole grid is overwritten, including cell [1][2], which held 0 since the touch
             // without a pen.
             EXPECT_EQ(d->getCellSymbols(), filled(5, 2));
             EXPECT_EQ(d->getCellWidgets()[3][1]->getBackGroundImageFile(), "Symbol01_02.png");
         }},
        {"a reel without a row leaves no gap in the column names", kPirate,
         [] { ExternalTable<ReelData>::getInstance()->_records.erase(12); },
         [](UISlotDebugger* d) {
             ASSERT_EQ(d->getCellWidgets().size(), 4u);
             // With row 12 gone, four of the five reels are built. Columns are numbered by reels
             // found, so they fill Reel_1 to Reel_4 and the last column stays empty.
             for (int n = 1; n <= 4; ++n) {
                 EXPECT_EQ(d->getCellWidgets()[n - 1][0]->getParent(), named(d, "Reel_" + std::to_string(n))) << n;
             }
             EXPECT_TRUE(named(d, "Reel_5")->getChildren().empty());
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Reloads the tables to undo what an earlier case erased. It must run before c.tables(),
        // or the reload would put back the rows this case takes out.
        ExternalTable<Initialize>::onInitialize();
        MessageCenter::getInstance()->clearRequest();
        if (c.tables) {
            c.tables();
        }
        openMachine(c.machine);
        UISlotDebugger* debugger = openDebugger();
        // An ASSERT that fails inside a check leaves only that lambda, so the panel is still
        // closed and released before the next case.
        c.check(debugger);
        // The next case needs a new panel: one that survived would keep its cells and symbols when
        // opened on the same machine again.
        debugger->closeUI();
        // Not kept: leaving the machine releases the panel.
        ui()->ReleaseUncacheUI();
        EXPECT_EQ(ui()->findUnit(EUITAG_DEV_SLOT_DEBUGGER), nullptr);
    }
}

TEST_F(SlotDebuggerTest, RandomFillDrawsNormalSymbolsOnly) {
    openMachine(kPirate);
    UISlotDebugger* debugger = openDebugger();
    random::seed(7);
    std::set<int> drawn;
    // Twenty fills of 5 by 3 cells give 300 draws, plenty for ten symbols to turn up, and the
    // fixed seed makes the run repeatable. Comparing whole sets checks both sides: 11, 12 and 13
    // never come, and 1 to 10 all do.
    for (int fill = 0; fill < 20; ++fill) {
        tap(debugger, "RANDOM");
        for (const std::vector<int>& column : debugger->getCellSymbols()) {
            drawn.insert(column.begin(), column.end());
        }
    }
    EXPECT_EQ(drawn, (std::set<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
    EXPECT_EQ(idText(debugger->getCellWidgets()[4][2]), std::to_string(debugger->getCellSymbols()[4][2]));
}

TEST_F(SlotDebuggerTest, SpinSendsTheGridAndSpinCloseAlsoCloses) {
    openMachine(kPirate);
    UISlotDebugger* debugger = openDebugger();
    MessageCenter* queue = MessageCenter::getInstance();
    queue->clearRequest();
    tap(debugger, "PEN");
    tapCell(debugger, 0, 0);  // 2
    tapCell(debugger, 4, 2);  // 2
    tapCell(debugger, 4, 2);  // 3
    tap(debugger, "SPIN");
    EXPECT_TRUE(debugger->isOpen());
    ASSERT_EQ(queue->getRequests().size(), 1u);
    const engine::network::HttpRequest* request = queue->getRequests().front();
    EXPECT_EQ(std::string(request->getTag()), "20");
    const std::string body(request->getRequestData(), request->getRequestDataSize());
    // Outer keys are reels and inner keys rows, both from 1: the tap on cell (0, 0) shows as reel
    // 1, row 1 with 2, and the two taps on (4, 2) as reel 5, row 3 with 3.
    const std::string reels = "{\"1\":{\"1\":2,\"2\":1,\"3\":1},\"2\":{\"1\":1,\"2\":1,\"3\":1},"
                              "\"3\":{\"1\":1,\"2\":1,\"3\":1},\"4\":{\"1\":1,\"2\":1,\"3\":1},"
                              "\"5\":{\"1\":1,\"2\":1,\"3\":3}}";
    EXPECT_NE(body.find("&bet=" + std::to_string(debugger->getBet()) + "&lineCount=20&reels=" + formValue(reels)),
              std::string::npos)
        << body;

    tap(debugger, "SPINCLOSE");
    EXPECT_FALSE(debugger->isOpen());
    // The first spin is still queued, so a count of 2 means that SPINCLOSE queued one more before
    // closing.
    EXPECT_EQ(queue->getRequests().size(), 2u);
}

TEST_F(SlotDebuggerTest, CellOfAnUnrecordedColumnDoesNothing) {
    // The first symbol has no row: the build stops after binding the first cell.
    ExternalTable<SymbolInfoData>::getInstance()->_records.erase(1);
    openMachine(kPirate);
    UISlotDebugger* debugger = openDebugger();
    // The column on screen already has its first cell, but the panel's own lists are empty, as a
    // column is recorded only after its cells. The touch below therefore reaches a bound cell with
    // no entry behind it and must leave the lists alone.
    EXPECT_TRUE(debugger->getCellWidgets().empty());
    Node* column = named(debugger, "Reel_1");
    ASSERT_EQ(column->getChildren().size(), 1u);
    engine::testing::tapNode(column->getChildren().at(0));
    EXPECT_TRUE(debugger->getCellSymbols().empty());
    tap(debugger, "SPIN");
    EXPECT_EQ(queued(), 0u) << "no button is bound";
}

}  // namespace
