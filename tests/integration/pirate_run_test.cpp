// The Pirate machine played end to end against the local game server: built in (no package),
// entered as a poster does, a winning spin, free spins with their windows and boats, and the pick
// game on the server's cards.
#include <string>
#include <vector>

#include "core/util/money.h"
#include "engine/ui/text_bmfont.h"
#include "engine/ui/ui_helper.h"
#include "machines/pirate/ui_bonus_game_poke.h"
#include "machines/pirate/ui_slot_pirate.h"
#include "slot/ui_reel.h"
#include "tests/integration/game_run.h"
#include "ui/fx/custom_sp_anim.h"

using namespace gamerun;

namespace {

constexpr int kPirate = UISlotPirate::kMachineId;

class PirateRunTest : public GameRunTest {
protected:
    static UISlotPirate* pirate() {
        return dynamic_cast<UISlotPirate*>(UIController::getInstance()->findUnit(EUITAG_SLOT_PIRATE));
    }
    void enter(const localserver::Account& account) { enterMachine(account, kPirate); }
    void launchToLobby(localserver::Account* account) {
        launch();
        ASSERT_TRUE(runUntil(inLobby, 90.0f)) << "stuck in state " << state();
        *account = server->accounts().front();
        ASSERT_TRUE(runUntil(lobbyTakesTouches));
    }
    static bool idle() {
        UISlotPirate* machine = pirate();
        return machine != nullptr && !machine->isScrolling() &&
               machine->getSlotButtonStatus() == SLOTBTN_IDLE;
    }
    static bool stopped() {
        UISlotPirate* machine = pirate();
        const int status = machine->getSlotButtonStatus();
        return !machine->isScrolling() && status != SLOTBTN_WAIT_REPLY && status != SLOTBTN_SPINNING &&
               status != SLOTBTN_STOPPING;
    }
    static localserver::SpinColumns grid(const std::vector<std::pair<std::pair<int, int>, int>>& cells) {
        localserver::SpinColumns columns(5, std::vector<int>{3, 4, 5});
        columns[1] = {6, 7, 8};
        columns[3] = {9, 10, 3};
        return withCells(columns, cells);
    }
    static std::string winLabel() {
        auto* label = dynamic_cast<engine::ui::TextBMFont*>(pirate()->findWidget("bmf_win_num"));
        return label != nullptr ? label->getString() : "<none>";
    }
    void spin() { engine::testing::tapNode(pirate()->findWidget("layout_spin_listener")); }
    // Starts the game and picks its first `picks` points, each answered by the server.
    void playPicks(UIBonusGamePoke* game, int picks) {
        engine::testing::tapNode(engine::ui::Helper::seekWidgetByName(game->getStartPanel(), "Button"));
        ASSERT_TRUE(runUntil([game] { return game->getGamePanel()->isTouchEnabled(); }));
        for (int i = 0; i < picks; ++i) {
            engine::testing::tapNode(game->getPoints()[static_cast<std::size_t>(i)]);
            ASSERT_TRUE(game->isWaitingReply()) << i;
            ASSERT_TRUE(runUntil([game] { return !game->isWaitingReply(); })) << i;
        }
    }
    // The server's last answer to the call.
    std::string lastReplyOf(const std::string& path) const {
        std::string reply;
        for (const localserver::Exchange& exchange : server->exchanges()) {
            if (exchange.path.find(path) != std::string::npos) {
                reply = exchange.reply;
            }
        }
        return reply;
    }
};

TEST_F(PirateRunTest, EnterWinAndFreeSpinsWithTheirWindowsAndBoats) {
    localserver::Account account;
    ASSERT_NO_FATAL_FAILURE(launchToLobby(&account));
    enter(account);
    UISlotPirate* machine = pirate();
    ASSERT_EQ(machine->getReels().size(), 5u);

    // Small stakes, so no level-up or big-win window waits for a tap.
    machine->setCurBet(0);
    machine->setCurLines(3);
    server->setNextColumns(account.id, grid({{{1, 2}, 1}, {{2, 2}, 1}, {{3, 2}, 1}}));
    spin();
    ASSERT_TRUE(runUntil([machine] { return machine->getSlotButtonStatus() >= SLOTBTN_SPINNING; }));
    ASSERT_TRUE(runUntil(stopped));
    const localserver::SpinEvaluation won = *server->lastEvaluation(account.id);
    ASSERT_FALSE(won.lineWins.empty());
    for (std::size_t reel = 0; reel < 5; ++reel) {
        const UIReel* column = machine->getReels()[reel];
        for (int row = 1; row <= 3; ++row) {
            const int symbol = won.columns[reel][static_cast<std::size_t>(row - 1)];
            EXPECT_EQ(
                column->symbolNodes[static_cast<std::size_t>(column->nodeIndexOfRow(row))]->currentSpec.name,
                "Symbol01_" + std::string(symbol < 10 ? "0" : "") + std::to_string(symbol) +
                    ".png");
        }
    }
    runFor(1.5f);
    EXPECT_EQ(winLabel(), GetMoneyFormat(won.win));
    EXPECT_EQ(Player::getInstance()->getCoin(), server->accountByAuth(account.guestAuth)->coin);
    ASSERT_TRUE(runUntil(idle, 20.0f));

    // Three scatters start free spins: the start window, the boats swap, the spins play by
    // themselves, the result window, the boats swap back.
    server->setNextColumns(account.id, grid({{{1, 1}, 12}, {{2, 3}, 12}, {{3, 2}, 12}}));
    spin();
    auto windowOpen = [](EUITAG tag) { return isOpen(tag); };
    ASSERT_TRUE(runUntil([&] { return windowOpen(EUITAG_PIRATE_FREE_SPIN_START); }, 20.0f));
    const int owed = server->freeSpinsOwed(account.id, kPirate);
    ASSERT_GT(owed, 0);
    ASSERT_TRUE(runUntil([&] { return !windowOpen(EUITAG_PIRATE_FREE_SPIN_START); }, 10.0f))
        << "closes by itself";
    EXPECT_TRUE(machine->getBoat(2)->isVisible());
    EXPECT_TRUE(machine->getBoat(1)->isPlayingAnimation("out"));
    const uint64_t before = server->accountByAuth(account.guestAuth)->coin;
    ASSERT_TRUE(runUntil([&] { return windowOpen(EUITAG_PIRATE_FREE_SPIN_RESULT); }, 30.0f * owed))
        << "owed " << server->freeSpinsOwed(account.id, kPirate);
    EXPECT_EQ(server->freeSpinsOwed(account.id, kPirate), 0);
    UIController::getInstance()->findUnit(EUITAG_PIRATE_FREE_SPIN_RESULT)->closeUI();
    runFor(0.1f);
    EXPECT_TRUE(machine->getBoat(1)->isPlayingAnimation("in"));
    ASSERT_TRUE(runUntil([machine] { return !machine->getBoat(2)->isVisible(); }, 5.0f));
    ASSERT_TRUE(runUntil(idle, 20.0f));
    EXPECT_EQ(machine->getFreeSpinStatus(), FREESPIN_OFF);
    EXPECT_GE(server->accountByAuth(account.guestAuth)->coin, before) << "free spins are not charged";
    EXPECT_EQ(Player::getInstance()->getCoin(), server->accountByAuth(account.guestAuth)->coin);

    engine::testing::pressBackKey();
    ASSERT_TRUE(runUntil(inLobby));
    EXPECT_EQ(calls("error/report"), 0u);
}

// The pick game on the server's cards: a bonus hit, three picks the server answers, the reveal
// and the collect with the server's coins; then a game left pending on the server comes back on
// entry with its picks left, and a pick past the last is refused.
TEST_F(PirateRunTest, APickGameOnTheServersCardsAndAnUnfinishedOneRestoredOnEntry) {
    localserver::Account account;
    ASSERT_NO_FATAL_FAILURE(launchToLobby(&account));
    enter(account);
    UISlotPirate* machine = pirate();
    machine->setCurBet(0);
    machine->setCurLines(3);
    const int bet = machine->getCurBet();
    server->setNextColumns(account.id, grid({{{1, 2}, 13}, {{3, 2}, 13}, {{5, 2}, 13}}));
    spin();
    auto* game =
        dynamic_cast<UIBonusGamePoke*>(UIController::getInstance()->getController(EUITAG_PIRATE_BONUS_GAME));
    ASSERT_NE(game, nullptr);
    ASSERT_TRUE(runUntil([game] { return game->isOpen(); }, 20.0f));
    const localserver::PendingBonusGame pending = server->accountByAuth(account.guestAuth)->bonusGame;
    ASSERT_TRUE(pending.active());
    EXPECT_EQ(game->getGameId(), pending.gameId);
    EXPECT_EQ(game->getBet(), bet);
    EXPECT_EQ(game->getPicksLeft(), pending.picksLeft);

    playPicks(game, pending.picksLeft);
    ASSERT_TRUE(runUntil([game] { return game->getStep() == POKE_STEP_RESULT; }, 10.0f));
    // Each pick showed the server's next card; then every other point its card.
    const std::vector<engine::ui::TextBMFont*>& shown = game->getValueLabels();
    ASSERT_EQ(shown.size(), game->getPoints().size());
    for (int i = 0; i < pending.picksLeft; ++i) {
        EXPECT_EQ(shown[static_cast<std::size_t>(i)]->getString(),
                  std::to_string(pending.deck[static_cast<std::size_t>(i)]));
    }
    runFor(2.0f);
    const localserver::Account after = *server->accountByAuth(account.guestAuth);
    EXPECT_FALSE(after.bonusGame.active()) << "the last pick ended it";
    engine::testing::tapNode(engine::ui::Helper::seekWidgetByName(game->getResultPanel(), "Button"));
    EXPECT_FALSE(game->isOpen());
    EXPECT_EQ(Player::getInstance()->getCoin(), after.coin);
    ASSERT_TRUE(runUntil(idle, 20.0f));

    // A pick past the last (the last one sent again would be answered again): the server refuses
    // it and changes nothing.
    RequestPokeResult(0, pending.gameId);
    ASSERT_TRUE(runUntil([this] { return lastReplyOf("slot/pokegame").find("1402") != std::string::npos; }));
    EXPECT_EQ(server->accountByAuth(account.guestAuth)->coin, after.coin);

    // Left with a game the server still holds, two picks to go: entering again restores it.
    engine::testing::pressBackKey();
    ASSERT_TRUE(runUntil(inLobby));
    ASSERT_TRUE(server->setPendingBonusGame(account.id, kPirate, pending.gameId, bet, 2));
    enter(account);
    // Leaving released the game's unit: this is a new one.
    game = dynamic_cast<UIBonusGamePoke*>(UIController::getInstance()->findUnit(EUITAG_PIRATE_BONUS_GAME));
    ASSERT_TRUE(game != nullptr && game->isOpen());
    EXPECT_EQ(state(), GAME_STATE_BONUS_GAME);
    EXPECT_EQ(game->getPicksLeft(), 2);
    EXPECT_EQ(game->getGameId(), pending.gameId);
    playPicks(game, 2);
    ASSERT_TRUE(runUntil([game] { return game->getStep() == POKE_STEP_RESULT; }, 10.0f));
    runFor(2.0f);
    engine::testing::tapNode(engine::ui::Helper::seekWidgetByName(game->getResultPanel(), "Button"));
    EXPECT_EQ(Player::getInstance()->getCoin(), server->accountByAuth(account.guestAuth)->coin);
    EXPECT_FALSE(server->accountByAuth(account.guestAuth)->bonusGame.active());
    EXPECT_EQ(calls("error/report"), 0u);
}

}  // namespace
