// The Tarzan machine played against the local game server: its package downloaded, the machine
// entered as a poster does, free spins over fixed grids whose wilds stick and grow, left halfway
// and resumed with the cells the selection reports, and their end with wilds on the reels.
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "core/net/request_builders.h"
#include "engine/ui/text_bmfont.h"
#include "engine/ui/ui_helper.h"
#include "machines/frames/free_spin_window.h"
#include "machines/tarzan/ui_slot_tarzan.h"
#include "slot/ui_reel.h"
#include "tests/integration/game_run.h"
#include "ui/fx/custom_sp_anim.h"

using namespace gamerun;

namespace {

// Plays one long run of free spins over columns set in advance and checks the overlays, ribbons,
// reel pictures and coins on the client against the server's records. All the fixed columns are
// queued before the first tap, because the free spins follow without further input. Overlays are
// compared as sets of corner positions, so their order in the layer does not matter. Leaving and
// entering again must rebuild the same set from the server's reply, after which the remaining
// spins run to the result window.
constexpr int kTarzan = UISlotTarzan::kMachineId;
constexpr EUITAG kTarzanTag = static_cast<EUITAG>(EUITAG_SLOT_MACHINE_BASE + kTarzan);
constexpr int kWild = 1611;
constexpr int kScatter = 1612;

class TarzanRunTest : public GameRunTest {
protected:
    static UISlotTarzan* tarzan() { return dynamic_cast<UISlotTarzan*>(UIController::getInstance()->findUnit(kTarzanTag)); }
    static bool inTarzan() {
        UISlotTarzan* machine = tarzan();
        // Finding the unit is not enough: the game state, the open window and the controller's
        // current machine must all agree before a test may act.
        return state() == GAME_STATE_SLOT_MACHINE && machine != nullptr && machine->isOpen() &&
               UIController::getInstance()->getCurrentSlotMachine() == machine;
    }
    void enter(const localserver::Account& account) {
        // The requests are sent directly, with no poster tapped. Each call sends one selection
        // itself, which the count of slot/select calls later relies on.
        RequestSyncSlotMachineState({kTarzan});
        RequestSlotSelect(account.guestAuth, kTarzan);
        ASSERT_TRUE(runUntil(inTarzan)) << "state " << state();
        // The machine can be open while the transition still covers it, so touches wait until that
        // is gone.
        ASSERT_TRUE(runUntil([] { return !isOpen(EUITAG_TRANSITION); }));
    }
    static localserver::SpinColumns grid(const std::vector<std::pair<std::pair<int, int>, int>>& cells) {
        localserver::SpinColumns columns(5, std::vector<int>{1603, 1604, 1605});
        // Column 2 gets symbols that column 1 lacks, so no plain symbol runs on from the first
        // reel. Columns 1, 3 and 5 stay alike.
        columns[1] = {1606, 1607, 1608};
        columns[3] = {1609, 1610, 1603};
        for (const auto& [cell, symbol] : cells) {
            columns[static_cast<std::size_t>(cell.first - 1)][static_cast<std::size_t>(cell.second - 1)] = symbol;
        }
        return columns;
    }
    static void closeWaitingWindows() {
        // The free spin result window is left out on purpose: the test polls for it and closes it
        // itself.
        for (EUITAG tag : {EUITAG_JACKPOT, EUITAG_FIVE_OF_A_KIND, EUITAG_BIGWIN, EUITAG_LEVEL_UP}) {
            UIBasicUnit* window = UIController::getInstance()->findUnit(tag);
            if (window != nullptr && window->isOpen() && !window->IsPlayingAction()) {
                window->closeUI();
            }
        }
    }
    // The sticky overlays' corners, and those of the cells on the reels.
    static std::set<std::pair<float, float>> overlays() {
        std::set<std::pair<float, float>> at;
        for (engine::Node* child : tarzan()->getStickyLayer()->getChildren()) {
            // Being a set, two overlays on the same corner count as one.
            at.insert({child->getPosition().x, child->getPosition().y});
        }
        return at;
    }
    static std::set<std::pair<float, float>> corners(const std::vector<localserver::SpinCell>& cells) {
        std::set<std::pair<float, float>> at;
        for (const localserver::SpinCell& cell : cells) {
            const UIReel* reel = tarzan()->getReels()[static_cast<std::size_t>(cell.reel - 1)];
            // The node's position is relative to its reel, so the two are added. The floats are
            // compared exactly with those of the overlays, so both must be in the same coordinate
            // space and come out equal to the bit.
            const engine::Vec2 p =
                reel->getPosition() + reel->symbolNodes[static_cast<std::size_t>(reel->nodeIndexOfRow(cell.row))]->getPosition();
            at.insert({p.x, p.y});
        }
        return at;
    }
};

TEST_F(TarzanRunTest, FreeSpinsKeepTheirGrowingStickyWildsAcrossALeaveAndEndWithWildsOnTheReels) {
    launch();
    ASSERT_TRUE(runUntil(inLobby, 90.0f)) << "stuck in state " << state();
    ASSERT_TRUE(runUntil(lobbyTakesTouches));
    const localserver::Account account = server->accounts().front();
    ASSERT_TRUE(DownloadManager::getInstance()->startDownloadSlotMachine(kTarzan, false));
    // The download goes on while frames run, so its start and its end are checked apart. Entry
    // waits for the end.
    ASSERT_TRUE(runUntil([] { return DownloadManager::getInstance()->isMachineResourceExist(kTarzan); }, 90.0f));
    enter(account);
    UISlotTarzan* machine = tarzan();
    ASSERT_EQ(machine->getReels().size(), 5u);
    EXPECT_EQ(machine->getCurLines(), 20) << "every line, always";
    machine->setCurBet(0);

    // Three scatters start the free spins; wilds stick on the first and the third free spin.
    server->setNextColumns(account.id, grid({{{1, 1}, kScatter}, {{2, 3}, kScatter}, {{3, 2}, kScatter}}));
    // The calls queue up and do not replace each other: the tapped spin takes the scatters, then
    // the free spins take a wild on reel 2 row 1, a plain grid, and a wild on reel 4 row 3.
    server->setNextColumns(account.id, grid({{{2, 1}, kWild}}));
    server->setNextColumns(account.id, grid({}));
    server->setNextColumns(account.id, grid({{{4, 3}, kWild}}));
    engine::testing::tapNode(machine->findWidget("btn_spin"));
    ASSERT_TRUE(runUntil([machine] { return machine->getFreeSpinStatus() == FREESPIN_ON; }, 20.0f));
    // One ribbon hangs here while the free spins run; the end of the test checks that the holder
    // is empty again.
    EXPECT_EQ(machine->getRibbonHolder(1)->getChildrenCount(), 1u);
    ASSERT_TRUE(runUntil([this, &account] {
        closeWaitingWindows();
        return server->freeSpinsOwed(account.id, kTarzan) <= 7;
    }, 60.0f));
    // The server's count can fall before the reels have shown the spin, so the overlays get a wait
    // of their own before their places are compared.
    ASSERT_TRUE(runUntil([] { return overlays().size() == 2; }, 20.0f));
    EXPECT_EQ(overlays(), corners({{2, 1}, {4, 3}}));

    // Left halfway, and back: the cells come from the selection's reply.
    engine::testing::pressBackKey();
    ASSERT_TRUE(runUntil(inLobby)) << "state " << state();
    const int owed = server->freeSpinsOwed(account.id, kTarzan);
    ASSERT_GT(owed, 0);
    // The client's record may catch up only after the lobby has appeared, so it is polled and not
    // read once.
    ASSERT_TRUE(runUntil([owed] { return Player::getInstance()->getSlotMachineInfo(kTarzan).freeSpins == owed; }));
    // Taken before entering, so the check for one more proves that the return sent exactly one
    // selection.
    const std::size_t selects = calls("slot/select");
    enter(account);
    EXPECT_EQ(calls("slot/select"), selects + 1);
    machine = tarzan();
    EXPECT_EQ(machine->getFreeSpinStatus(), FREESPIN_ON);
    ASSERT_EQ(Player::getInstance()->getSlotSelectData().size(), 2u);
    // No wait comes before this check: the overlays must be in place as soon as entry is done,
    // with no spin needed to bring them back.
    EXPECT_EQ(overlays(), corners({{2, 1}, {4, 3}}));
    EXPECT_TRUE(machine->getCharacter()->isPlayingAnimation("win02"));
    EXPECT_EQ(machine->getRibbonHolder(3)->getChildrenCount(), 1u);

    // The owed spins play out; the last reply turns its sticky cells into wilds on the reels.
    auto* result = dynamic_cast<UIFreeSpinWindow*>(UIController::getInstance()->getController(EUITAG_TARZAN_FREE_SPIN_RESULT));
    // The window is fetched while still closed, and the loop below polls this same object until it
    // opens.
    ASSERT_NE(result, nullptr);
    ASSERT_TRUE(runUntil([&] {
        closeWaitingWindows();
        return result->isOpen();
    }, 120.0f)) << "owed " << server->freeSpinsOwed(account.id, kTarzan);
    const localserver::SpinEvaluation last = *server->lastEvaluation(account.id);
    ASSERT_EQ(last.freeAction, 2);
    // At least two: the cells from before the leave must still be there, and later spins may have
    // added more.
    ASSERT_GE(last.sticky.size(), 2u);
    for (const localserver::SpinCell& cell : last.sticky) {
        const UIReel* reel = machine->getReels()[static_cast<std::size_t>(cell.reel - 1)];
        // The reel's own node is read, not the overlay above it, to prove that the symbol itself
        // was changed.
        const SymbolSpec& spec = reel->symbolNodes[static_cast<std::size_t>(reel->nodeIndexOfRow(cell.row))]->currentSpec;
        EXPECT_EQ(spec.name, "Symbol16_11.png") << cell.reel << "," << cell.row;
    }
    // Lets the amount on the window settle before it is read as final. It is shown as bare digits,
    // hence std::to_string.
    runFor(2.5f);
    auto* money = dynamic_cast<engine::ui::TextBMFont*>(engine::ui::Helper::seekWidgetByName(result->getRoot(), "bmf_winmoney"));
    ASSERT_NE(money, nullptr);
    EXPECT_EQ(money->getString(), std::to_string(last.freeCoinSum));
    // The window may have closed by itself during those seconds, so the button is tapped only if
    // it is still open.
    if (result->isOpen()) {
        engine::testing::tapNode(engine::ui::Helper::seekWidgetByName(result->getRoot(), "btn_closeui"));
    }
    ASSERT_TRUE(runUntil([machine] { return !machine->isScrolling() && machine->getFreeSpinStatus() == FREESPIN_OFF; }));
    // The overlays may go a little after the free spin status does, so they have a separate wait.
    ASSERT_TRUE(runUntil([] { return overlays().empty(); }, 10.0f));
    EXPECT_EQ(machine->getRibbonHolder(1)->getChildrenCount(), 0u);
    EXPECT_EQ(server->freeSpinsOwed(account.id, kTarzan), 0);
    // Leaves a second for the last credit to reach the player's balance before it is compared with
    // the server's.
    runFor(1.0f);
    EXPECT_EQ(Player::getInstance()->getCoin(), server->accountByAuth(account.guestAuth)->coin);

    engine::testing::pressBackKey();
    ASSERT_TRUE(runUntil(inLobby));
    EXPECT_EQ(calls("error/report"), 0u);
}

}  // namespace
