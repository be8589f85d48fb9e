// The Chili machine played end to end against the local game server: its package downloaded, the
// machine entered as a poster does, a winning spin, free spins left halfway and resumed with their
// sticky wilds, a refused spin, and back to the lobby.
#include <rapidjson/document.h>

#include <string>
#include <vector>

#include "core/util/money.h"
#include "engine/ui/text_bmfont.h"
#include "engine/ui/ui_helper.h"
#include "machines/chili/ui_slot_chili.h"
#include "machines/chili/ui_slot_chili_bonus_game.h"
#include "machines/frames/free_spin_window.h"
#include "slot/ui_reel.h"
#include "ui/fx/custom_sp_anim.h"
#include "tests/integration/game_run.h"

using namespace gamerun;

namespace {

constexpr int kChili = 5;
constexpr EUITAG kChiliTag = static_cast<EUITAG>(EUITAG_SLOT_MACHINE_BASE + kChili);

class ChiliRunTest : public GameRunTest {
protected:
    static UISlotChili* chili() { return dynamic_cast<UISlotChili*>(UIController::getInstance()->findUnit(kChiliTag)); }
    void enter(const localserver::Account& account) { enterMachine(account, kChili); }
    // Launched into the lobby with the machine's package downloaded; the account that plays.
    void launchWithChili(localserver::Account* account) {
        launch();
        ASSERT_TRUE(runUntil(inLobby, 90.0f)) << "stuck in state " << state();
        ASSERT_TRUE(runUntil(lobbyTakesTouches));
        *account = server->accounts().front();
        ASSERT_TRUE(DownloadManager::getInstance()->startDownloadSlotMachine(kChili, false));
        ASSERT_TRUE(runUntil([] { return DownloadManager::getInstance()->isMachineResourceExist(kChili); }, 90.0f));
    }
    static bool idle() {
        UISlotChili* machine = chili();
        return machine != nullptr && !machine->isScrolling() && machine->getSlotButtonStatus() == SLOTBTN_IDLE;
    }
    static localserver::SpinColumns grid(const std::vector<std::pair<std::pair<int, int>, int>>& cells) {
        localserver::SpinColumns columns(5, std::vector<int>{503, 504, 505});
        columns[1] = {506, 507, 508};
        columns[3] = {509, 510, 503};
        return withCells(columns, cells);
    }
    // The player closes whatever result window waits for a tap.
    static void closeWaitingWindows() {
        for (EUITAG tag : {EUITAG_JACKPOT, EUITAG_FIVE_OF_A_KIND, EUITAG_BIGWIN, EUITAG_LEVEL_UP,
                           EUITAG_CHILI_FREE_SPIN_RESULT}) {
            UIBasicUnit* window = UIController::getInstance()->findUnit(tag);
            if (window != nullptr && window->isOpen() && !window->IsPlayingAction()) {
                window->closeUI();
            }
        }
    }
    static std::string winLabel() {
        auto* label = dynamic_cast<engine::ui::TextBMFont*>(chili()->findWidget("bmf_win_num"));
        return label != nullptr ? label->getString() : "<none>";
    }
};

TEST_F(ChiliRunTest, DownloadEnterWinFreeSpinsLeftAndResumedARefusalAndBackToTheLobby) {
    localserver::Account account;
    ASSERT_NO_FATAL_FAILURE(launchWithChili(&account));
    enter(account);
    UISlotChili* machine = chili();
    ASSERT_EQ(machine->getReels().size(), 5u);
    engine::ui::Widget* spin = machine->findWidget("btn_spin");
    ASSERT_NE(spin, nullptr);

    // Small stakes (three lines at the smallest bet), so that no level-up or big-win window waits
    // for a tap: three 501 along the middle row pay line 1 less than five times the bet.
    machine->setCurBet(0);
    machine->setCurLines(3);
    server->setNextColumns(account.id, grid({{{1, 2}, 501}, {{2, 2}, 501}, {{3, 2}, 501}}));
    engine::testing::tapNode(spin);
    ASSERT_TRUE(runUntil([machine] { return machine->getSlotButtonStatus() >= SLOTBTN_SPINNING; }));
    ASSERT_TRUE(runUntil([machine] {
        return !machine->isScrolling() && machine->getSlotButtonStatus() != SLOTBTN_SPINNING &&
               machine->getSlotButtonStatus() != SLOTBTN_STOPPING;
    }));
    const localserver::SpinEvaluation won = *server->lastEvaluation(account.id);
    ASSERT_FALSE(won.lineWins.empty());
    for (std::size_t reel = 0; reel < 5; ++reel) {
        const UIReel* column = machine->getReels()[reel];
        for (int row = 1; row <= 3; ++row) {
            const int symbol = won.columns[reel][static_cast<std::size_t>(row - 1)];
            EXPECT_EQ(column->symbolNodes[static_cast<std::size_t>(column->nodeIndexOfRow(row))]->currentSpec.name,
                      "Symbol05_" + std::string(symbol - 500 < 10 ? "0" : "") + std::to_string(symbol - 500) + ".png");
        }
    }
    runFor(1.5f);
    EXPECT_EQ(winLabel(), GetMoneyFormat(won.win));
    EXPECT_EQ(Player::getInstance()->getCoin(), server->accountByAuth(account.guestAuth)->coin);
    ASSERT_TRUE(runUntil(idle, 20.0f));

    // Three scatters start the free spins; the wild of the second free spin sticks.
    server->setNextColumns(account.id, grid({{{1, 1}, 512}, {{2, 3}, 512}, {{3, 2}, 512}}));
    server->setNextColumns(account.id, grid({}));
    server->setNextColumns(account.id, grid({{{2, 1}, 511}}));
    server->setNextColumns(account.id, grid({}));
    engine::testing::tapNode(spin);
    ASSERT_TRUE(runUntil([machine] { return machine->getFreeSpinStatus() == FREESPIN_ON; }, 20.0f));
    ASSERT_TRUE(runUntil([this, &account] { return server->freeSpinsOwed(account.id, kChili) <= 7; }, 60.0f));
    ASSERT_TRUE(runUntil([machine] { return machine->getStickyLayer()->getChildrenCount() > 0; }, 20.0f));

    // Left halfway: back in the lobby with the spins still owed.
    engine::testing::pressBackKey();
    ASSERT_TRUE(runUntil(inLobby)) << "state " << state();
    const int owed = server->freeSpinsOwed(account.id, kChili);
    ASSERT_GT(owed, 0);
    ASSERT_TRUE(runUntil([owed] { return Player::getInstance()->getSlotMachineInfo(kChili).freeSpins == owed; }));

    // Back again: the owed spins resume on their own, their sticky wilds drawn from the selection.
    enter(account);
    machine = chili();
    EXPECT_EQ(machine->getFreeSpinStatus(), FREESPIN_ON);
    EXPECT_GE(machine->getStickyLayer()->getChildrenCount(), 10u);
    const uint64_t coinsBefore = server->accountByAuth(account.guestAuth)->coin;
    ASSERT_TRUE(runUntil([this, &account, machine] {
        closeWaitingWindows();
        return server->freeSpinsOwed(account.id, kChili) == 0 && machine->getFreeSpinStatus() == FREESPIN_OFF &&
               idle();
    }, 90.0f)) << "owed " << server->freeSpinsOwed(account.id, kChili) << " free " << machine->getFreeSpinStatus()
               << " status " << machine->getSlotButtonStatus() << " auto " << machine->getAutoCount()
               << " count " << machine->getFreeSpinCount() << " spins " << calls("slot/spin");
    EXPECT_EQ(machine->getStickyLayer()->getChildrenCount(), 0u);
    EXPECT_GE(server->accountByAuth(account.guestAuth)->coin, coinsBefore) << "free spins are not charged";
    EXPECT_EQ(Player::getInstance()->getCoin(), server->accountByAuth(account.guestAuth)->coin);

    // A refusal the game did not foresee: the reels stop and the coins come back from the server.
    runFor(4.0f);
    ASSERT_TRUE(runUntil(idle, 20.0f));
    server->refuseNextSpin(account.id, 1615);
    const std::size_t syncs = calls("sync/player");
    engine::testing::tapNode(spin);
    ASSERT_TRUE(runUntil([this, syncs] { return calls("sync/player") > syncs; }));
    ASSERT_TRUE(runUntil(idle));
    runFor(1.0f);
    EXPECT_EQ(Player::getInstance()->getCoin(), server->accountByAuth(account.guestAuth)->coin);
    EXPECT_TRUE(spin->isEnabled());

    engine::testing::pressBackKey();
    ASSERT_TRUE(runUntil(inLobby));
    EXPECT_EQ(calls("error/report"), 0u);
}

// The free-spin windows on the server's numbers: the start window shows the spins won, the result
// window what the server summed up, and closing it takes the machine back to its base game.
TEST_F(ChiliRunTest, FreeSpinWindowsShowTheServersCountsAndReturnToTheBaseGame) {
    localserver::Account account;
    ASSERT_NO_FATAL_FAILURE(launchWithChili(&account));
    enter(account);
    UISlotChili* machine = chili();
    machine->setCurBet(0);
    // The free spin of the last spin reply: (remain or total count, coin sum).
    auto lastFreeSpin = [this](const char* count) {
        std::pair<int, uint64_t> found{-1, 0};
        for (const localserver::Exchange& exchange : server->exchanges()) {
            rapidjson::Document reply;
            if (exchange.path.find("slot/spin") == std::string::npos || reply.Parse(exchange.reply.c_str()).HasParseError() ||
                !reply.HasMember("free_spin")) {
                continue;
            }
            const rapidjson::Value& free = reply["free_spin"];
            found = {free.HasMember(count) ? free[count].GetInt() : -1,
                     free.HasMember("coin_sum") && free["coin_sum"].IsUint64() ? free["coin_sum"].GetUint64() : 0};
        }
        return found;
    };
    auto window = [](EUITAG tag) { return dynamic_cast<UIFreeSpinWindow*>(UIController::getInstance()->findUnit(tag)); };
    auto counter = [](UIFreeSpinWindow* w) {
        auto* label = dynamic_cast<engine::ui::TextBMFont*>(
            engine::ui::Helper::seekWidgetByName(w->getRoot(), "bmf_freespin_counter"));
        return label != nullptr ? label->getString() : "<none>";
    };

    server->setNextColumns(account.id, grid({{{1, 1}, 512}, {{2, 3}, 512}, {{3, 2}, 512}}));
    engine::testing::tapNode(machine->findWidget("btn_spin"));
    ASSERT_TRUE(runUntil([&] { return window(EUITAG_CHILI_FREE_SPIN_START) && window(EUITAG_CHILI_FREE_SPIN_START)->isOpen(); },
                         20.0f));
    const int won = lastFreeSpin("remain_count").first;
    ASSERT_GT(won, 0);
    EXPECT_EQ(counter(window(EUITAG_CHILI_FREE_SPIN_START)), std::to_string(won));

    UIFreeSpinWindow* result = nullptr;
    ASSERT_TRUE(runUntil([&] {
        closeWaitingWindows();
        result = window(EUITAG_CHILI_FREE_SPIN_RESULT);
        return result != nullptr && result->isOpen();
    }, 180.0f)) << "owed " << server->freeSpinsOwed(account.id, kChili);
    EXPECT_EQ(machine->getFreeSpinStatus(), FREESPIN_OFF);
    const auto [total, sum] = lastFreeSpin("total_count");
    runFor(2.5f);
    EXPECT_EQ(counter(result), std::to_string(total));
    auto* money = dynamic_cast<engine::ui::TextBMFont*>(engine::ui::Helper::seekWidgetByName(result->getRoot(), "bmf_winmoney"));
    ASSERT_NE(money, nullptr);
    EXPECT_EQ(money->getString(), std::to_string(sum));
    // The free spins were started by hand, so the window waits for the button; its callback ends
    // them.
    runFor(5.0f);
    ASSERT_TRUE(result->isOpen());
    engine::testing::tapNode(engine::ui::Helper::seekWidgetByName(result->getRoot(), "btn_closeui"));
    EXPECT_FALSE(result->isOpen());
    ASSERT_TRUE(runUntil(idle, 20.0f));
    EXPECT_EQ(machine->getStickyLayer()->getChildrenCount(), 0u);
    EXPECT_FALSE(machine->getMan()->isPlayingAnimation("win01")) << "out of his free-spin mood";
    EXPECT_EQ(server->freeSpinsOwed(account.id, kChili), 0);
    EXPECT_EQ(Player::getInstance()->getCoin(), server->accountByAuth(account.guestAuth)->coin);
}

// The eating race on the server's prize: a bonus hit queues it after the line show, the pick's
// reply decides the win and closing it sets the server's coins. An unfinished race comes back on
// entering; a refused pick closes it without coins and the server keeps it for the next visit.
TEST_F(ChiliRunTest, BonusRacePaysTheServersPrizeAndAnUnfinishedOneComesBack) {
    using Game = UISlotChiliBonusGame;
    localserver::Account account;
    ASSERT_NO_FATAL_FAILURE(launchWithChili(&account));
    enter(account);
    UISlotChili* machine = chili();
    machine->setCurBet(0);
    machine->setCurLines(3);
    auto game = [] { return dynamic_cast<Game*>(UIController::getInstance()->findUnit(EUITAG_CHILI_BONUS_GAME)); };
    auto seek = [&game](const char* page, const char* name) {
        return engine::ui::Helper::seekWidgetByName(engine::ui::Helper::seekWidgetByName(game()->getRoot(), page), name);
    };
    auto text = [](engine::Node* node) {
        auto* label = dynamic_cast<engine::ui::TextBMFont*>(node);
        return label != nullptr ? label->getString() : "<none>";
    };
    // Entering with an unfinished race: it opens over the machine at once.
    auto reenter = [&] {
        engine::testing::pressBackKey();
        ASSERT_TRUE(runUntil(inLobby));
        RequestSyncSlotMachineState({kChili});
        RequestSlotSelect(account.guestAuth, kChili);
        ASSERT_TRUE(runUntil([&] { return chili() != nullptr && chili()->isOpen() && game()->isOpen(); }));
        ASSERT_TRUE(runUntil([] { return !isOpen(EUITAG_TRANSITION); }));
    };
    // Start, then a racer.
    auto race = [&](int character) {
        ASSERT_TRUE(runUntil([&] { return game() != nullptr && game()->isOpen() &&
                                          game()->getState() == Game::CHILI_STATE_START_PAGE; }, 20.0f));
        EXPECT_EQ(state(), GAME_STATE_BONUS_GAME);
        engine::testing::tapNode(seek("Page_Start", "Button"));
        const char* boards[] = {"Panel_dog", "Panel_lizard", "Panel_donckey"};
        engine::testing::tapNode(seek("Page_01", boards[character]));
    };

    server->setNextColumns(account.id, grid({{{1, 1}, 513}, {{2, 1}, 513}, {{3, 1}, 513}}));
    engine::testing::tapNode(machine->findWidget("btn_spin"));
    ASSERT_NO_FATAL_FAILURE(race(Game::CHARACTER_LIZARD));
    const int bet = server->lastEvaluation(account.id)->bet;
    ASSERT_TRUE(runUntil([&] { return game()->getState() == Game::CHILI_STATE_RESULT; }, 60.0f));
    const localserver::Account paid = *server->accountByAuth(account.guestAuth);
    EXPECT_FALSE(paid.bonusGame.active());
    const uint64_t gift = game()->getTotalGift();
    EXPECT_TRUE(gift == 5 || gift == 10 || gift == 20) << gift;
    EXPECT_EQ(game()->getCharacterPlaces()[Game::CHARACTER_LIZARD], gift == 5 ? 0 : gift == 10 ? 1 : 2);
    EXPECT_EQ(text(seek("Page_result", "type_01")), GetMoneyFormat(static_cast<uint64_t>(bet) * gift));
    engine::testing::tapNode(seek("Page_result", "Button"));
    ASSERT_TRUE(runUntil([] { return state() == GAME_STATE_SLOT_MACHINE; }));
    EXPECT_EQ(Player::getInstance()->getCoin(), paid.coin);
    ASSERT_TRUE(runUntil(idle, 20.0f));

    // An unfinished race of the last visit opens as the machine does.
    ASSERT_TRUE(server->setPendingBonusGame(account.id, kChili, 502, bet, 1));
    ASSERT_NO_FATAL_FAILURE(reenter());
    ASSERT_NO_FATAL_FAILURE(race(Game::CHARACTER_DOG));
    // Refused: the game closes at once, the coins stay and the server keeps the race.
    const uint64_t before = Player::getInstance()->getCoin();
    server->refuseNextPick(account.id, 1615);
    ASSERT_TRUE(runUntil([&] { return !game()->isOpen(); }, 10.0f));
    EXPECT_EQ(state(), GAME_STATE_SLOT_MACHINE);
    EXPECT_EQ(Player::getInstance()->getCoin(), before);
    EXPECT_TRUE(server->accountByAuth(account.guestAuth)->bonusGame.active());

    ASSERT_NO_FATAL_FAILURE(reenter());
    ASSERT_NO_FATAL_FAILURE(race(Game::CHARACTER_DONKEY));
    ASSERT_TRUE(runUntil([&] { return game()->getState() == Game::CHILI_STATE_RESULT; }, 60.0f));
    engine::testing::tapNode(seek("Page_result", "Button"));
    ASSERT_TRUE(runUntil([] { return state() == GAME_STATE_SLOT_MACHINE; }));
    EXPECT_FALSE(server->accountByAuth(account.guestAuth)->bonusGame.active());
    EXPECT_EQ(Player::getInstance()->getCoin(), server->accountByAuth(account.guestAuth)->coin);
    // Finished: the next visit opens the machine alone.
    engine::testing::pressBackKey();
    ASSERT_TRUE(runUntil(inLobby));
    enter(account);
    runFor(2.0f);
    EXPECT_FALSE(game() != nullptr && game()->isOpen());
    EXPECT_EQ(state(), GAME_STATE_SLOT_MACHINE);
    EXPECT_EQ(calls("error/report"), 0u);
}

}  // namespace
