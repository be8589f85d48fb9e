// The Heroine machine on its sample package: the overall show of the frame, tall symbols, the bells
// and the free-spin panel, its free-spin windows through a round of free spins, and its pay table.
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/network/http_client.h"
#include "engine/network/scripted_transport.h"
#include "engine/particles/particle_system.h"
#include "engine/spine/skeleton_animation.h"
#include "engine/ui/layout.h"
#include "engine/ui/ui_helper.h"
#include "engine/ui/image_view.h"
#include "engine/ui/timeline.h"
#include "machines/heroine/ui_slot_heroine.h"
#include "machines/heroine/ui_slot_heroine_windows.h"
#include "tests/machines/machine_test_support.h"
#include "ui/framework/ui_tag.h"
#include "ui/fx/custom_sp_anim.h"

using namespace machinetest;
using engine::testing::advanceSeconds;
using engine::testing::stepFrames;
using engine::testing::tapNode;

namespace {

// The controller tag is the slot base tag plus the machine's id; open() finds the machine by it.
constexpr EUITAG kHeroineTag = static_cast<EUITAG>(EUITAG_SLOT_MACHINE_BASE + UISlotHeroine::kMachineId);
// The tall-symbol test also spells this id out as 159 in its line JSON, so the two must change
// together.
constexpr int kTall = 159;
constexpr const char* kPayLines = "UISlot_DL_Machine0015_heroine/UISlot_DL_Machine0015_heroine_payline.ExportJson";

// The outer index is the reel, the inner one the row less one. The fifteen ids all differ and 159
// is not among them, so a tall symbol stands only where a test puts it.
Grid heroineGrid() { return {{160, 161, 162}, {163, 164, 165}, {166, 167, 168}, {169, 171, 172}, {173, 174, 175}}; }

// Starts from the chili machine's reply and sets its bonus bet to 0, so the spin tests here change
// only the fields they are about.
rapidjson::Document heroineReply(const Grid& grid = heroineGrid()) {
    rapidjson::Document reply = chiliReply(grid);
    slottest::set(reply, "/bonus/bonus_bet", "0");
    return reply;
}

// The whole screen of one symbol, paying `win` as an overall win.
rapidjson::Document overallReply(int symbol, int win) {
    // Five reels of three rows, all holding the same symbol.
    rapidjson::Document reply = heroineReply(Grid(5, std::vector<int>(3, symbol)));
    slottest::set(reply, "/overall",
                  ("{\"gamesymbol_id\": " + std::to_string(symbol) +
                   ", \"full\": 1, \"bonus_bet\": 0, \"bonus_gameType\": 0, \"bonus_gameID\": 0, \"overall\": " +
                   std::to_string(win) + ", \"full_symbol\": {}}")
                      .c_str());
    // The same amount goes into the overall block and the spin's total, so the two agree; the
    // level stays 0.
    slottest::set(reply, "/win", ("{\"win_coin\": " + std::to_string(win) + ", \"win_level\": 0}").c_str());
    return reply;
}

// Fixture for the tests that need a running machine. SetUp() prepares player data and transport
// but opens nothing: a test calls open() itself, after any change to the player's machine info
// that has to be there on entry.
class HeroineMachine : public MachineTest {
protected:
    void SetUp() override {
        MachineTest::SetUp();
        engine::FileUtils::getInstance()->setSearchPaths({"Machines/0015", "Machines/0015/GUI", "Machines/0005/GUI",
                                                          "GUI", "FX/Particle", "FX", "i18n/en_us", "Table", ""});
        TextureManager::initDownloadSlotDicitionaryByID(UISlotHeroine::kMachineId);
        SlotMachineInfo info;
        info.jackpot = 1000000;
        info.jackpotEnable = true;
        // Stored before open(); the entry test overwrites this record with its own.
        Player::getInstance()->setSlotMachineInfo(UISlotHeroine::kMachineId, info);
        transport = std::make_shared<engine::network::ScriptedTransport>();
        // Requests get no answer by default, so a spin's result is the body a test hands over
        // through spinTo or onDispatchResponse.
        transport->setDefaultReply(engine::network::ScriptedReply::silence());
        engine::network::HttpClient::getInstance()->setTransport(transport);
    }

    // Looks the controller up again on each call, so a test may close the machine and open it a
    // second time. The single frame lets the opened screen update once before the test goes on.
    void open() {
        machine = dynamic_cast<UISlotHeroine*>(ui()->getController(kHeroineTag));
        ASSERT_NE(machine, nullptr);
        ASSERT_TRUE(machine->openUI());
        stepFrames(1);
    }

    // The winning copies on the symbol layer (particles left out).
    int symbolCopies() const {
        int count = 0;
        for (engine::Node* child : machine->getSymbolAnimLayer()->getChildren()) {
            count += dynamic_cast<engine::ParticleSystem*>(child) == nullptr ? 1 : 0;
        }
        return count;
    }

    // The order is padded to two digits, so 1 asks for "anim_line01". An action that is not found
    // counts as not playing.
    static bool linePlaying(int order) {
        char name[16];
        std::snprintf(name, sizeof name, "anim_line%02d", order);
        engine::ui::ActionObject* line = engine::ui::ActionManagerEx::getInstance()->getActionByName(kPayLines, name);
        return line != nullptr && line->isPlaying();
    }

    static int currentMusic() { return AudioManager::getInstance()->getCurrentMusicID(); }
    // Sounds and music are compared with the ids in this table row, so the tests hold when the
    // table's ids change. Record 15 must exist, as the pointer is dereferenced unchecked.
    static const SlotMachineData& row() { return *ExternalTable<SlotMachineData>::getRecordByID(15); }

    // Gives null when the unit under the tag is not a free-spin window; windowOpen() reads that as
    // closed, so it can be asked before the window has been shown.
    UIFreeSpinWindow* window(EUITAG tag) const { return dynamic_cast<UIFreeSpinWindow*>(ui()->findUnit(tag)); }
    bool windowOpen(EUITAG tag) const {
        UIFreeSpinWindow* w = window(tag);
        return w != nullptr && w->isOpen();
    }

    // Shared with the HTTP client, which is given the same object in SetUp().
    std::shared_ptr<engine::network::ScriptedTransport> transport;
    // Null until open() has run; the UI holds the controller, the fixture only points to it.
    UISlotHeroine* machine = nullptr;
};

TEST(HeroineTables, OverallPicturesByTheirSymbolAndNoneElsewhere) {
    EXPECT_STREQ(UISlotHeroine::overallPicture(157), "All_wild.png");
    EXPECT_STREQ(UISlotHeroine::overallPicture(160), "All_foxgirl.png");
    EXPECT_STREQ(UISlotHeroine::overallPicture(167), "All_j.png");
    // 158 lies between two ids that have a picture and 168 follows directly on one, so both edges
    // are covered.
    EXPECT_EQ(UISlotHeroine::overallPicture(158), nullptr);
    EXPECT_EQ(UISlotHeroine::overallPicture(168), nullptr);
}

TEST_F(HeroineMachine, AnOverallWinShowsItsPictureAndAnimatesEveryCellEveryFourSecondsWithoutLinesOrEffects) {
    open();
    // Drops what opening played, so the effect counts below begin with the spin.
    clearSounds();
    rapidjson::Document body = overallReply(160, 5000);
    // A line in the same reply is left out: the overall holds.
    slottest::set(body, "/left_line", middleLine(160, 5).c_str());
    // Free spins starting with it: their window waits for the overall's first round.
    body = withFreeSpin(std::move(body), 0, 10, "{}");
    spinTo(machine, body);
    stepFrames(2);
    ASSERT_NE(machine->getOverallLayout(), nullptr);
    EXPECT_TRUE(machine->getOverallLayout()->isVisible());
    EXPECT_EQ(machine->getOverallImage()->getTextureFile(), "All_foxgirl.png");
    EXPECT_EQ(symbolCopies(), 15);
    EXPECT_FALSE(linePlaying(1));
    EXPECT_EQ(effectPlays(row().WinSoundID), 0);
    EXPECT_EQ(effectPlays(row().BigWinSoundID), 0);
    EXPECT_EQ(textOf(machine->findWidget("bmf_winmoney_anim")), "") << "no count-up";
    EXPECT_FALSE(windowOpen(EUITAG_HEROINE_FREE_SPIN_START));
    // The two frames above and these 3.9 s stay just under the 4 s round; the next 0.2 s step over
    // it.
    advanceSeconds(3.9f);
    EXPECT_FALSE(windowOpen(EUITAG_HEROINE_FREE_SPIN_START)) << "the window waits the 4 s";
    advanceSeconds(0.2f);
    EXPECT_TRUE(windowOpen(EUITAG_HEROINE_FREE_SPIN_START));
    // The cells were cleared at 4 s and animate again, round after round, auto-spin or not (the
    // free spins go on only once the window has closed).
    EXPECT_EQ(symbolCopies(), 15);
    // Brings the show past 8 s, the end of the second round.
    advanceSeconds(4.0f);
    EXPECT_EQ(symbolCopies(), 15);
    EXPECT_TRUE(machine->getOverallLayout()->isVisible());
}

TEST_F(HeroineMachine, AMachineWithoutTheOverallShowKeepsShowingItsLines) {
    // The fixture's own machine stays null in this test, so the copies are counted on the chili
    // machine's layer instead of with symbolCopies().
    UISlotChili* chili = openChili();
    ASSERT_NE(chili, nullptr);
    rapidjson::Document body = chiliReply();
    slottest::set(body, "/overall",
                  R"({"gamesymbol_id": 501, "full": 1, "bonus_bet": 0, "bonus_gameType": 0, "bonus_gameID": 0,
                      "overall": 500, "full_symbol": {}})");
    // The reply holds both a full-screen overall and a line of three, so the count tells them
    // apart: 15 copies for the overall, 3 for the line.
    slottest::set(body, "/left_line", middleLine(501, 3).c_str());
    slottest::set(body, "/win", R"({"win_coin": 500, "win_level": 0})");
    spinTo(chili, body);
    stepFrames(2);
    int copies = 0;
    for (engine::Node* child : chili->getSymbolAnimLayer()->getChildren()) {
        copies += dynamic_cast<engine::ParticleSystem*>(child) == nullptr ? 1 : 0;
    }
    EXPECT_EQ(copies, 3) << "the line's cells, not the whole screen";
}

TEST_F(HeroineMachine, AnotherOverallKeepsThePictureOfSymbolsWithoutOneAndTheNextSpinHidesIt) {
    open();
    spinTo(machine, overallReply(161, 100));
    stepFrames(2);
    EXPECT_EQ(machine->getOverallImage()->getTextureFile(), "All_cult.png");
    // The machine has to be idle again before the spin button is tapped.
    runToIdle(machine, 1.0f);
    tapNode(machine->findWidget("btn_spin"));
    stepFrames(1);
    EXPECT_FALSE(machine->getOverallLayout()->isVisible()) << "taken down with the result";
    // The reply is handed over directly instead of through spinTo, so the hidden picture can be
    // checked between the tap and the answer.
    machine->onDispatchResponse("9", slottest::text(overallReply(168, 100)));
    // The frame limit ends the loop even if the reels never stop; the checks below then fail
    // instead of the test hanging.
    for (int frame = 0; frame < 900 && machine->isScrolling(); ++frame) {
        stepFrames(1);
    }
    stepFrames(2);
    EXPECT_TRUE(machine->getOverallLayout()->isVisible());
    // 168 has no picture of its own, so the image still holds the one set for 161, while the
    // layout shows and all cells animate.
    EXPECT_EQ(machine->getOverallImage()->getTextureFile(), "All_cult.png");
    EXPECT_EQ(symbolCopies(), 15);
}

TEST_F(HeroineMachine, ATallSymbolStandsFromTheReelsBottomWhateverItsCell) {
    open();
    // The offset is 3 less the row: from row 1 the copy drops two symbol heights, 2 * 170 = 340,
    // and from row 3 it stays at its cell.
    const struct {
        int row;
        float down;  // symbol heights below its cell
    } cases[] = {{1, 2}, {2, 1}, {3, 0}};
    for (const auto& c : cases) {
        Grid grid = heroineGrid();
        grid[0][static_cast<std::size_t>(c.row - 1)] = kTall;
        rapidjson::Document body = heroineReply(grid);
        // A line of one single cell on the first reel, so one winning copy is expected. The inner
        // value is the row, counted from 1.
        slottest::set(body, "/left_line",
                      ("{\"1\":{\"same\":1,\"symbolID\":159,\"multiple\":1,\"position\":{\"0\":{\"1\":" +
                       std::to_string(c.row) + "}}}}")
                          .c_str());
        slottest::set(body, "/win", R"({"win_coin": 10, "win_level": 0})");
        spinTo(machine, body);
        stepFrames(2);
        UIReel* reel = machine->getReels().front();
        // The reel's nodes are not indexed by row, so the row is first turned into a node index.
        const engine::Node* cell = reel->symbolNodes[static_cast<std::size_t>(reel->nodeIndexOfRow(c.row))];
        // A cell's position is relative to its reel, so the reel's own position is added before
        // comparing with the copy on the animation layer.
        const float cellY = reel->getPosition().y + cell->getPosition().y - 30;
        const engine::Node* copy = nullptr;
        for (engine::Node* child : machine->getSymbolAnimLayer()->getChildren()) {
            if (dynamic_cast<engine::ParticleSystem*>(child) == nullptr) {
                copy = child;
            }
        }
        ASSERT_NE(copy, nullptr) << c.row;
        EXPECT_FLOAT_EQ(copy->getPosition().y, cellY - c.down * 170) << "row " << c.row;
        EXPECT_FLOAT_EQ(copy->getPosition().x, reel->getPosition().x + cell->getPosition().x) << c.row;
        // Lets this win finish, so the next case spins from an idle machine.
        runToIdle(machine, 0.5f);
    }
}

TEST_F(HeroineMachine, BellsIdleOneAfterAnotherAndRingTogetherThroughTheFreeSpinPanel) {
    open();
    // Counts the bells now playing the named animation; bells are numbered from 1.
    auto playing = [this](const char* name) {
        int count = 0;
        for (int i = 1; i <= UISlotHeroine::kBells; ++i) {
            count += machine->getBell(i)->isPlayingAnimation(name) ? 1 : 0;
        }
        return count;
    };
    // Empties the bells' tracks first, so an idle seen below can only come from the scene
    // animation started here.
    for (int i = 1; i <= UISlotHeroine::kBells; ++i) {
        machine->getBell(i)->getMainAnimation()->clearTracks();
    }
    machine->performSceneAnim(UISlotHeroine::SCENE_IDLE);
    stepFrames(1);
    EXPECT_TRUE(machine->getBell(4)->isPlayingAnimation("idle"));
    EXPECT_FALSE(machine->getBell(1)->isPlayingAnimation("idle")) << "the first bell starts last";
    // By now the staggered start has reached bell 1 too, so all four idle.
    advanceSeconds(0.35f);
    EXPECT_EQ(playing("idle"), 4);

    machine->showFreeSpinCount(true);
    EXPECT_EQ(playing("scatter_animation"), 4) << "all at once";
    advanceSeconds(0.3f);
    EXPECT_EQ(machine->findWidget("layout_freespin")->getOpacity(), 255);
    // Shown again: nothing restarts.
    machine->getBell(2)->setAnimation(0, "idle", true);
    machine->showFreeSpinCount(true);
    EXPECT_TRUE(machine->getBell(2)->isPlayingAnimation("idle"));

    // Hiding fades the panel out and sends the bells back to idle; half a second covers both the
    // fade and the staggered start.
    machine->showFreeSpinCount(false);
    advanceSeconds(0.5f);
    EXPECT_EQ(machine->findWidget("layout_freespin")->getOpacity(), 0);
    EXPECT_EQ(playing("idle"), 4);
}

TEST_F(HeroineMachine, FreeSpinsStartAddAndEndThroughTheMachinesWindowsAndMusic) {
    open();
    EXPECT_EQ(currentMusic(), row().MusicID);
    // The 10 is the number of free spins left: the window shows it and the auto count takes it
    // over.
    spinTo(machine, withFreeSpin(heroineReply(), 0, 10, "{}"));
    stepFrames(2);
    ASSERT_TRUE(windowOpen(EUITAG_HEROINE_FREE_SPIN_START));
    EXPECT_TRUE(showsText(window(EUITAG_HEROINE_FREE_SPIN_START)->getRoot(), "10"));
    EXPECT_EQ(currentMusic(), row().FeatureMusicID);
    EXPECT_EQ(machine->getAutoCount(), 10);
    EXPECT_EQ(machine->getFreeSpinStatus(), FREESPIN_ON);
    // Just short of the window's 5 s; the 0.2 s after it cross that limit.
    advanceSeconds(4.9f);
    EXPECT_TRUE(windowOpen(EUITAG_HEROINE_FREE_SPIN_START));
    advanceSeconds(0.2f);
    EXPECT_FALSE(windowOpen(EUITAG_HEROINE_FREE_SPIN_START)) << "closed by itself after 5 s";

    // Three added with four left: the counter runs 4 -> 7 over 0.5 s.
    for (int frame = 0; frame < 600 && machine->getSlotButtonStatus() != SLOTBTN_WAIT_REPLY; ++frame) {
        stepFrames(1);
    }
    rapidjson::Document add = withFreeSpin(heroineReply(), 3, 7, "{}");
    // The window shows the added 3, while the panel's counter shows the 7 that are left.
    slottest::set(add, "/free_spin/add_count", "3");
    spinTo(machine, add, false);
    stepFrames(1);
    auto* counter = machine->findWidget("bmf_value_freespin");
    // One frame in, the count is still running; the 0.6 s below outlast its 0.5 s.
    EXPECT_NE(textOf(counter), "7");
    advanceSeconds(0.6f);
    EXPECT_EQ(textOf(counter), "7");
    EXPECT_TRUE(windowOpen(EUITAG_HEROINE_FREE_SPIN_START));
    EXPECT_TRUE(showsText(window(EUITAG_HEROINE_FREE_SPIN_START)->getRoot(), "3"));
    // Outlasts the window's own 5 s, so it has closed and the free spins can go on.
    advanceSeconds(5.5f);

    // The end in auto-spin with "StopWinBonusGame" on waits for the tap.
    Player::getInstance()->_stopWinBonusGame = true;
    for (int frame = 0; frame < 600 && machine->getSlotButtonStatus() != SLOTBTN_WAIT_REPLY; ++frame) {
        stepFrames(1);
    }
    rapidjson::Document end = withFreeSpin(heroineReply(), 2, 0, "{}");
    slottest::set(end, "/free_spin/coin_sum", "1234");
    spinTo(machine, end, false);
    stepFrames(2);
    ASSERT_TRUE(windowOpen(EUITAG_HEROINE_FREE_SPIN_RESULT));
    // Twice the time after which the start window closes by itself.
    advanceSeconds(10.0f);
    EXPECT_TRUE(windowOpen(EUITAG_HEROINE_FREE_SPIN_RESULT)) << "no timed close";
    EXPECT_TRUE(showsText(window(EUITAG_HEROINE_FREE_SPIN_RESULT)->getRoot(), "1234"));
    // The feature music plays on behind the result window; closing the window brings the normal
    // music back and ends the free-spin state.
    EXPECT_EQ(currentMusic(), row().FeatureMusicID);
    tapNode(engine::ui::Helper::seekWidgetByName(window(EUITAG_HEROINE_FREE_SPIN_RESULT)->getRoot(), "btn_closeui"));
    stepFrames(2);
    EXPECT_FALSE(windowOpen(EUITAG_HEROINE_FREE_SPIN_RESULT));
    EXPECT_EQ(currentMusic(), row().MusicID);
    EXPECT_EQ(machine->getFreeSpinStatus(), FREESPIN_OFF);
}

TEST_F(HeroineMachine, ABagItemOrOwedSpinsStartFreeSpinsOnEntry) {
    SlotMachineInfo info;
    // Six spins still owed from before: entering the machine must take them up without any spin
    // reply.
    info.freeSpins = 6;
    Player::getInstance()->setSlotMachineInfo(UISlotHeroine::kMachineId, info);
    open();
    EXPECT_EQ(machine->getAutoCount(), 6);
    EXPECT_EQ(machine->getFreeSpinStatus(), FREESPIN_ON);
    EXPECT_EQ(currentMusic(), row().FeatureMusicID);
    machine->closeUI();
    stepFrames(2);
    // Clears the owed spins before the second entry, so that free spins started there can only
    // come from the item.
    Player::getInstance()->setSlotMachineInfo(UISlotHeroine::kMachineId, SlotMachineInfo());
    open();
    EXPECT_EQ(machine->getFreeSpinStatus(), FREESPIN_OFF);
    // The argument is not the number of spins: 7 goes in and the auto count becomes 10.
    machine->startItemFreeSpin(7);
    EXPECT_EQ(machine->getAutoCount(), 10);
    EXPECT_EQ(machine->getFreeSpinStatus(), FREESPIN_ON);
}

TEST_F(HeroineMachine, TheSpinChargesTheLinesChargeAndTheReelsNeverDrawServerOnlySymbols) {
    open();
    // The total is 20 times the current bet, the charge for the lines.
    EXPECT_EQ(machine->getTotalBet(), machine->getCurBet() * 20);
    for (UIReel* reel : machine->getReels()) {
        ASSERT_EQ(reel->symbolSpecs.size(), 26u) << "157 to 182";
        // A spec's index is its symbol id less 157, so 19 to 25 are the ids 176 to 182, which the
        // reels must not draw by themselves.
        for (int index = 19; index < 26; ++index) {
            EXPECT_NE(std::find(reel->excludedSpecs.begin(), reel->excludedSpecs.end(), index), reel->excludedSpecs.end())
                << index;
        }
        // Index 18 is id 175, the last one the reels may still draw.
        EXPECT_EQ(std::find(reel->excludedSpecs.begin(), reel->excludedSpecs.end(), 18), reel->excludedSpecs.end());
    }
}

TEST_F(HeroineMachine, ThePayTableShowsTheMachinesSymbolsOnPagesThreeAndFourAndTurnsBetweenOneAndFour) {
    open();
    tapNode(machine->findWidget("btn_paytable"));
    stepFrames(2);
    auto* table = dynamic_cast<UISlotHeroinePayTable*>(ui()->findUnit(EUITAG_HEROINE_PAYTABLE));
    ASSERT_NE(table, nullptr);
    ASSERT_TRUE(table->isOpen());
    // Collects the background pictures of a page's visible panels in panel order. Hidden or absent
    // panels are skipped, so the size of the result is the number of panels shown.
    auto shown = [table](int page, int panels) {
        std::vector<std::string> pictures;
        for (int n = 1; n <= panels; ++n) {
            char name[16];
            std::snprintf(name, sizeof name, "Panel_%02d", n);
            auto* panel = dynamic_cast<engine::ui::Layout*>(engine::ui::Helper::seekWidgetByName(table->page(page), name));
            if (panel != nullptr && panel->isVisible()) {
                pictures.push_back(panel->getBackGroundImageFile());
            }
        }
        return pictures;
    };
    // Ten normal symbols (160..169) in the rows: only the first eight find a panel.
    const std::vector<std::string> page3 = shown(3, 8);
    ASSERT_EQ(page3.size(), 8u);
    // The picture number is the symbol id less 156: 160 gives 04 and 167, the eighth, gives 11.
    // 168 and 169 are left without a panel.
    EXPECT_EQ(page3.front(), "Symbol15_04.png");
    EXPECT_EQ(page3.back(), "Symbol15_11.png");
    // The wild and the eight pictured symbols carry an overall multiple.
    const std::vector<std::string> page4 = shown(4, 9);
    // Nine panels: 157 as the wild, then 160 to 167. By the same rule 157 gives picture 01.
    ASSERT_EQ(page4.size(), 9u);
    EXPECT_EQ(page4.front(), "Symbol15_01.png");

    EXPECT_EQ(table->getCurrentPage(), 1);
    // On the first page a turn to the left changes nothing.
    table->touchLeftButton();
    EXPECT_EQ(table->getCurrentPage(), 1);
    // Three turns lead from page 1 to page 4; the other two must leave it there.
    for (int i = 0; i < 5; ++i) {
        table->touchRightButton();
    }
    EXPECT_EQ(table->getCurrentPage(), 4);
    table->touchBackToGame();
    stepFrames(2);
    EXPECT_FALSE(table->isOpen());
}

}  // namespace
