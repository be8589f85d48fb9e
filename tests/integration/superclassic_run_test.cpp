// The SuperClassic machine played end to end against the local game server: entered as a poster
// does, a lever spin on a winning grid, its fixed bets locked by level, free spins through its
// windows 32 and 33, left halfway with the spins owed kept in its record, and resumed.
#include <string>
#include <vector>

#include "core/util/money.h"
#include "engine/ui/text_bmfont.h"
#include "engine/ui/timeline.h"
#include "engine/ui/ui_helper.h"
#include "machines/superclassic/ui_slot_superclassic.h"
#include "slot/ui_reel.h"
#include "server/slot_service.h"
#include "tests/integration/game_run.h"

using namespace gamerun;

namespace {

// Plays scripted sessions on the real client and compares what the screen shows with what the
// local server recorded. A test launches, waits for the lobby, enters the machine, hands the
// server the columns of the coming spin, starts that spin and runs frames until a condition holds.
// The columns must be set before the spin that is to use them, and windows waiting for a tap must
// be closed on the way, or the wait for idle could run out. The second fixture inherits all the
// helpers and changes only the server's jackpot odds.
constexpr int kSuperClassic = UISlotSuperClassic::kMachineId;
constexpr EUITAG kSuperClassicTag = static_cast<EUITAG>(EUITAG_SLOT_MACHINE_BASE + kSuperClassic);

class SuperClassicRunTest : public GameRunTest {
protected:
    // Looked up afresh on each call, and null when the tag has no unit or one of another class, so
    // callers can poll it while the machine comes and goes.
    static UISlotSuperClassic* machine() {
        return dynamic_cast<UISlotSuperClassic*>(UIController::getInstance()->findUnit(kSuperClassicTag));
    }
    void enter(const localserver::Account& account) {
        // A fatal assertion inside enterMachine returns only from that function; the wrapper makes
        // this helper stop as well instead of running on in the wrong state.
        ASSERT_NO_FATAL_FAILURE(enterMachine(account, kSuperClassic));
        runFor(1.0f);  // the enter animation
    }
    static bool idle() {
        UISlotSuperClassic* m = machine();
        // The stricter of the two waits: the button must be back at idle. A machine not found
        // counts as not idle, so this can be polled at any time.
        return m != nullptr && !m->isScrolling() && m->getSlotButtonStatus() == SLOTBTN_IDLE;
    }
    static bool rested() {
        UISlotSuperClassic* m = machine();
        // Needs an entered machine, as the pointer is used without a null test. It also accepts
        // button states other than idle, which is why it can be waited for between free spins.
        const int status = m->getSlotButtonStatus();
        return !m->isScrolling() && status != SLOTBTN_WAIT_REPLY && status != SLOTBTN_SPINNING &&
               status != SLOTBTN_STOPPING;
    }
    // Plain symbols 404..411, with the given cells changed.
    static localserver::SpinColumns grid(const std::vector<std::pair<std::pair<int, int>, int>>& cells) {
        // The outer index is the reel, the inner one the row. The first two columns have no symbol
        // in common, so no plain symbol runs on from reel 1 to reel 2 unless a test puts one
        // there.
        localserver::SpinColumns columns = {{405, 406, 407}, {408, 409, 410}, {411, 405, 406},
                                            {407, 408, 409}, {410, 411, 405}};
        for (const auto& [cell, symbol] : cells) {
            // Cells are given as reel 1 to 5 and row 1 to 3. For example {{2, 3}, 403} writes
            // columns[1][2] and replaces the 410 there. There is no range check.
            columns[static_cast<std::size_t>(cell.first - 1)][static_cast<std::size_t>(cell.second - 1)] = symbol;
        }
        return columns;
    }
    // The player closes whatever result window waits for a tap (a level-up by its collect button,
    // which credits the award).
    static void closeWaitingWindows() {
        UIBasicUnit* levelUp = UIController::getInstance()->findUnit(EUITAG_LEVEL_UP);
        // A window still in its opening or closing action is skipped, so one call may do nothing;
        // callers repeat it inside runUntil until the window can be closed.
        if (levelUp != nullptr && levelUp->isOpen() && !levelUp->IsPlayingAction()) {
            engine::testing::tapNode(engine::ui::Helper::seekWidgetByName(levelUp->getMainNode(), "CollectButton"));
        }
        for (EUITAG tag : {EUITAG_JACKPOT, EUITAG_FIVE_OF_A_KIND, EUITAG_BIGWIN,
                           EUITAG_SUPERCLASSIC_FREE_SPIN_RESULT}) {
            UIBasicUnit* window = UIController::getInstance()->findUnit(tag);
            if (window != nullptr && window->isOpen() && !window->IsPlayingAction()) {
                window->closeUI();
            }
        }
    }
    static std::string label(const char* name) {
        auto* text = dynamic_cast<engine::ui::TextBMFont*>(machine()->findWidget(name));
        // A missing widget, or one that is no bitmap text, gives a string that no amount can
        // equal, so the comparison fails with a readable value.
        return text != nullptr ? text->getString() : "<none>";
    }
    // The lever pulled the whole way and let go, as a finger does.
    void pullLever() {
        UISlotSuperClassic* m = machine();
        engine::ui::Widget* grip = m->findWidget("layout_spinbar_begin");
        const engine::Vec2 from = grip->getWorldPosition() + engine::Vec2(10, 10);
        // Positive when the end marker lies below the grip, since y grows upwards; the moves below
        // therefore subtract it.
        const float travel = grip->getWorldPosition().y - m->findWidget("layout_spinbar_end")->getWorldPosition().y;
        engine::testing::touchBegin(from);
        // Eleven moves, one frame apart, so that the machine sees a drag and not a jump. With a
        // travel of 200 the finger is 10, 30, 50 and so on up to 210 below its start, and is let
        // go at that last point.
        for (int k = 0; k <= 10; ++k) {
            engine::testing::touchMove(from - engine::Vec2(0, 10.0f + travel * static_cast<float>(k) / 10.0f));
            runFor(engine::testing::kFrame);
        }
        engine::testing::touchEnd(from - engine::Vec2(0, 10.0f + travel));
    }
};

TEST_F(SuperClassicRunTest, LeverWinFixedBetsFreeSpinsLeftWithTheirCountAndResumed) {
    launch();
    ASSERT_TRUE(runUntil(inLobby, 90.0f)) << "stuck in state " << state();
    ASSERT_TRUE(runUntil(lobbyTakesTouches));
    // A copy taken once: its id and guestAuth serve as keys from here on, while balances are read
    // anew through accountByAuth.
    const localserver::Account account = server->accounts().front();
    enter(account);
    UISlotSuperClassic* m = machine();
    ASSERT_NE(m, nullptr);
    ASSERT_EQ(m->getReels().size(), 5u);

    // The fixed bets above the player's level are locked; choosing one only says so.
    EXPECT_EQ(m->getBetList(), (std::vector<int>{100, 500, 1000, 5000, 10000}));
    // New players start at level 5: 5,000 and 10,000 are locked.
    EXPECT_EQ(m->getCurBet(), 1000) << "the largest one the player may play";
    engine::testing::tapNode(m->findWidget("layout_bet_listener"));
    runFor(0.3f);
    engine::ui::Widget* rows = m->findWidget("layout_dropdown_bet");
    for (int j = 1; j <= 5; ++j) {
        engine::ui::Widget* row = engine::ui::Helper::seekWidgetByName(rows, "layout_betlevel_" + std::to_string(j));
        // Rows count from 1 in the order of the bet list, so j > 3 means rows 4 and 5, the bets
        // 5,000 and 10,000.
        EXPECT_EQ(engine::ui::Helper::seekWidgetByName(row, "img_lock")->isVisible(), j > 3) << j;
    }
    // Row 4 is locked, so the tap must leave the bet at 1,000.
    engine::testing::tapNode(engine::ui::Helper::seekWidgetByName(
        engine::ui::Helper::seekWidgetByName(rows, "layout_betlevel_4"), "btn_betlevel"));
    EXPECT_EQ(m->getCurBet(), 1000);
    m->closeDropDownList(false);

    // A lever spin on three of a kind along the middle row, at the smallest bet, so that no
    // level-up window waits for a tap.
    m->setCurBet(0);
    // setCurBet takes an index: 0 is the bet of 100 that the evaluation must report below. With
    // these cells the middle row reads 404, 404, 404, 408, 411, a run of exactly three.
    server->setNextColumns(account.id, grid({{{1, 2}, 404}, {{2, 2}, 404}, {{3, 2}, 404}}));
    pullLever();
    // rested() is also true before a spin begins. Without first waiting for the button to leave
    // idle, the wait below could pass at once and the previous state would be checked.
    ASSERT_TRUE(runUntil([m] { return m->getSlotButtonStatus() != SLOTBTN_IDLE; }));
    EXPECT_TRUE(m->timeline("spining_light")->isPlaying());
    EXPECT_FALSE(m->findWidget("layout_arrow")->isVisible());
    ASSERT_TRUE(runUntil(rested, 20.0f));
    const localserver::SpinEvaluation won = *server->lastEvaluation(account.id);
    ASSERT_FALSE(won.lineWins.empty());
    EXPECT_EQ(won.bet, 100);
    EXPECT_EQ(won.lines, 9);
    for (int reel = 1; reel <= 5; ++reel) {
        EXPECT_TRUE(m->isReelLightOn(reel)) << reel;
        const UIReel* column = m->getReels()[static_cast<std::size_t>(reel - 1)];
        const int symbol = won.columns[static_cast<std::size_t>(reel - 1)][1];
        // Index 1 of the server's column is the middle row, which the reel calls row 2.
        // nodeIndexOfRow finds the node showing that row, and its picture must be the one the
        // symbol table names.
        EXPECT_EQ(column->symbolNodes[static_cast<std::size_t>(column->nodeIndexOfRow(2))]->currentSpec.name,
                  ExternalTable<SymbolInfoData>::getRecordByID(symbol)->Image + ".png");
    }
    // Gives the win show time to get going before its light, its animation and its amount are
    // read.
    runFor(1.5f);
    EXPECT_TRUE(m->timeline("winning_light")->isPlaying());
    EXPECT_TRUE(m->getWishedAnim() == "win01" || m->getWishedAnim() == "win02");
    EXPECT_EQ(label("bmf_win_num"), GetMoneyFormat(won.win));
    // Closing runs before the test on every poll, so a big win or level-up that appears late is
    // dealt with too.
    ASSERT_TRUE(runUntil([] {
        closeWaitingWindows();
        return idle();
    }, 20.0f));
    // Compared only at idle, once the win and any level-up award have been settled on both sides.
    EXPECT_EQ(Player::getInstance()->getCoin(), server->accountByAuth(account.guestAuth)->coin);

    // Three scatters from the left start the free spins: window 32, then the spins on their own.
    server->setNextColumns(account.id, grid({{{1, 1}, 403}, {{2, 3}, 403}, {{3, 2}, 403}}));
    // This spin is started by a tap, not by the lever. The scatters lie on rows 1, 3 and 2, so
    // they do not share a row.
    engine::testing::tapNode(m->findWidget("layout_spin_listener"));
    ASSERT_TRUE(runUntil([] { return isOpen(EUITAG_SUPERCLASSIC_FREE_SPIN_START); }, 20.0f));
    ASSERT_TRUE(runUntil([m] { return m->getFreeSpinStatus() == FREESPIN_ON; }));
    const int awarded = server->freeSpinsOwed(account.id, kSuperClassic);
    // More than two are needed so that two can be used up and some still remain for the return.
    // With 10 owed, the wait below ends at 8 or fewer.
    ASSERT_GT(awarded, 2);
    ASSERT_TRUE(runUntil([&] {
        closeWaitingWindows();
        return server->freeSpinsOwed(account.id, kSuperClassic) <= awarded - 2;
    }, 60.0f));
    ASSERT_TRUE(runUntil(rested, 20.0f));

    // Left halfway: the machine itself keeps the count in its record.
    for (EUITAG tag : {EUITAG_SUPERCLASSIC_FREE_SPIN_START, EUITAG_LEVEL_UP, EUITAG_BIGWIN}) {
        EXPECT_FALSE(isOpen(tag)) << tag;
    }
    engine::testing::pressBackKey();
    ASSERT_TRUE(runUntil(inLobby)) << "state " << state();
    // Read again after leaving, because another free spin may have started since the count was
    // polled. It must be above zero or there would be nothing to resume.
    const int owed = server->freeSpinsOwed(account.id, kSuperClassic);
    ASSERT_GT(owed, 0);
    EXPECT_EQ(Player::getInstance()->getSlotMachineInfo(kSuperClassic).freeSpins, owed);
    // Read through the pointer taken before leaving, so the unit has to stay alive after it
    // closes. The arrow was hidden when the lever spin began.
    EXPECT_TRUE(m->findWidget("layout_arrow")->isVisible());

    // Back again: the owed spins play out, and window 33 brings the base game back.
    enter(account);
    m = machine();
    EXPECT_EQ(m->getFreeSpinStatus(), FREESPIN_ON);
    const uint64_t coinsBefore = server->accountByAuth(account.guestAuth)->coin;
    // closeWaitingWindows is not used here because it would also close the free spin result
    // window, the very one this loop waits for.
    ASSERT_TRUE(runUntil([] {
        for (EUITAG tag : {EUITAG_FIVE_OF_A_KIND, EUITAG_BIGWIN, EUITAG_LEVEL_UP}) {
            UIBasicUnit* window = UIController::getInstance()->findUnit(tag);
            if (window != nullptr && window->isOpen() && !window->IsPlayingAction()) {
                window->closeUI();
            }
        }
        return isOpen(EUITAG_SUPERCLASSIC_FREE_SPIN_RESULT);
    }, 90.0f))
        << "owed " << server->freeSpinsOwed(account.id, kSuperClassic);
    EXPECT_EQ(server->freeSpinsOwed(account.id, kSuperClassic), 0);
    EXPECT_EQ(m->getFreeSpinStatus(), FREESPIN_OFF);
    // The window is tested as well as idle(), since the machine could be idle while the result is
    // still on screen.
    ASSERT_TRUE(runUntil([] {
        closeWaitingWindows();
        return idle() && !isOpen(EUITAG_SUPERCLASSIC_FREE_SPIN_RESULT);
    }, 30.0f));
    // At least equal, not greater: the resumed spins may win nothing, but they must not cost a
    // bet.
    EXPECT_GE(server->accountByAuth(account.guestAuth)->coin, coinsBefore) << "free spins are not charged";
    EXPECT_EQ(Player::getInstance()->getCoin(), server->accountByAuth(account.guestAuth)->coin);

    engine::testing::pressBackKey();
    ASSERT_TRUE(runUntil(inLobby));
    EXPECT_EQ(Player::getInstance()->getSlotMachineInfo(kSuperClassic).freeSpins, 0);
    EXPECT_EQ(calls("error/report"), 0u);
}

// Every spin at the jackpot bet wins the jackpot here.
class SuperClassicJackpotRunTest : public SuperClassicRunTest {
protected:
    void configureServer(localserver::LocalGameServer::Options& options) override { options.jackpotOneIn = 1; }
};

TEST_F(SuperClassicJackpotRunTest, AJackpotShowsItsSymbolOpensTheJackpotWindowAndRestartsThePool) {
    launch();
    ASSERT_TRUE(runUntil(inLobby, 90.0f)) << "stuck in state " << state();
    ASSERT_TRUE(runUntil(lobbyTakesTouches));
    const localserver::Account account = server->accounts().front();
    enter(account);
    UISlotSuperClassic* m = machine();
    // The bet chosen on entry already takes part in the jackpot, so none is set here. It is a
    // fatal check because everything after it depends on that bet.
    ASSERT_EQ(m->getCurBet(), 1000) << "the jackpot bet";
    EXPECT_TRUE(m->findWidget("img_check")->isVisible());
    const uint64_t pool = server->jackpotPool(kSuperClassic);
    // No cell is changed, so the jackpot picture checked below cannot come from the columns set
    // here.
    server->setNextColumns(account.id, grid({}));
    engine::testing::tapNode(m->findWidget("layout_spin_listener"));
    ASSERT_TRUE(runUntil(rested, 20.0f));
    const localserver::SpinEvaluation hit = *server->lastEvaluation(account.id);
    ASSERT_TRUE(hit.jackpot);
    EXPECT_EQ(hit.jackpotSymbol, 401);
    // The pool may have grown between the reading above and the hit, so only a lower value is
    // wrong.
    EXPECT_GE(hit.jackpotPool, pool);
    EXPECT_EQ(server->jackpotPool(kSuperClassic), localserver::jackpotBasePool(kSuperClassic)) << "restarted";
    // The wide jackpot symbol along the middle row, then the jackpot window.
    for (const UIReel* column : m->getReels()) {
        EXPECT_EQ(column->symbolNodes[static_cast<std::size_t>(column->nodeIndexOfRow(2))]->currentSpec.name,
                  "super_sym_st_jp.png");
    }
    // Nothing is closed during this wait, so the window is seen open before the next loop
    // dismisses it.
    ASSERT_TRUE(runUntil([] { return isOpen(EUITAG_JACKPOT); }, 10.0f));
    ASSERT_TRUE(runUntil([] {
        closeWaitingWindows();
        return idle();
    }, 30.0f));
    EXPECT_EQ(Player::getInstance()->getCoin(), server->accountByAuth(account.guestAuth)->coin);
    engine::testing::pressBackKey();
    ASSERT_TRUE(runUntil(inLobby));
    EXPECT_EQ(calls("error/report"), 0u);
}

}  // namespace
