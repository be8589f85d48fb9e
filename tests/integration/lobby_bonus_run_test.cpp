// The lobby bonus against the local game server: the countdown from the account's timer, one
// collection paid by the server into the top bar, and a second one refused without undoing it.
#include "core/util/money.h"
#include "engine/ui/text_bmfont.h"
#include "engine/ui/ui_helper.h"
#include "lobby/ui_lobby_buttons.h"
#include "lobby/ui_main_menu.h"
#include "core/net/request_builders.h"
#include "core/player/player.h"
#include "tests/integration/game_run.h"

using namespace gamerun;

namespace {

class LobbyBonusRunTest : public GameRunTest {
protected:
    static UILobbyButtons* buttons() {
        return dynamic_cast<UILobbyButtons*>(UIController::getInstance()->findUnit(EUITAG_LOBBY_BUTTONS));
    }
    static engine::ui::Widget* widget(const std::string& group, const std::string& name) {
        engine::Node* parent = engine::ui::Helper::seekWidgetByName(buttons()->getRoot(), group);
        return engine::ui::Helper::seekWidgetByName(parent, name);
    }
    static bool shown(const std::string& name) {
        engine::ui::Widget* found = widget("down", name);
        return found != nullptr && found->isVisible();
    }
    static std::string shownCoins() {
        auto* bar = dynamic_cast<UIMainMenu*>(UIController::getInstance()->findUnit(EUITAG_MAINMENU));
        auto* coins =
            dynamic_cast<engine::ui::TextBMFont*>(engine::ui::Helper::seekWidgetByName(bar->getRoot(), "moneyBMFont"));
        return coins != nullptr ? coins->getString() : "";
    }
    std::string lastReply(const std::string& path) const {
        std::string reply;
        for (const localserver::Exchange& exchange : server->exchanges()) {
            if (exchange.path == path) {
                reply = exchange.reply;
            }
        }
        return reply;
    }
    bool collect() {
        const std::size_t before = calls("lobby/bonus");
        engine::testing::tapNode(widget("BounsButton", "BounsButton_up"));
        return runUntil([&] { return calls("lobby/bonus") == before + 1; }, 3.0f);
    }
};

TEST_F(LobbyBonusRunTest, TheBonusCountsDownIsCollectedOnceAndASecondCollectionIsRefused) {
    launch();
    ASSERT_TRUE(runUntil(inLobby)) << "stuck in state " << state();
    ASSERT_TRUE(runUntil(lobbyTakesTouches));
    ASSERT_NE(buttons(), nullptr);
    ASSERT_TRUE(isOpen(EUITAG_LOBBY_BUTTONS));
    // A new account has just collected: VIP 1 waits four hours.
    ASSERT_TRUE(runUntil([] { return shown("BounsButton_Cooldown"); }, 5.0f));
    auto* countdown = dynamic_cast<engine::ui::TextBMFont*>(widget("BounsButton_Cooldown", "BitmapLabel"));
    ASSERT_NE(countdown, nullptr);
    EXPECT_TRUE(runUntil([&] { return countdown->getString().rfind("3:59:", 0) == 0; }, 3.0f))
        << countdown->getString();

    ASSERT_EQ(server->control("lobby_bonus_due", ""), "");
    // The client learns of it from the timer sync.
    RequestSyncGameTimer();
    ASSERT_TRUE(runUntil([] { return shown("BounsButton"); }, 5.0f));
    const uint64_t before = server->accounts().back().coin;
    ASSERT_TRUE(collect());
    ASSERT_TRUE(runUntil([] { return buttons()->getLastReward() > 0; }, 10.0f)) << lastReply("lobby/bonus");
    const localserver::Account paid = server->accounts().back();
    EXPECT_EQ(paid.coin, before + static_cast<uint64_t>(buttons()->getLastReward()));
    EXPECT_EQ(Player::getInstance()->getCoin(), paid.coin);
    EXPECT_EQ(Player::getInstance()->getGameCounter(401), paid.counters.at(401));
    EXPECT_TRUE(runUntil([&] { return shownCoins() == "$" + GetMoneyFormat(paid.coin); }, 3.0f)) << shownCoins();
    // The countdown starts again once the animation has played.
    EXPECT_TRUE(runUntil([&] { return shown("BounsButton_Cooldown") && countdown->getString().rfind("3:59:", 0) == 0; },
                         5.0f));

    // A second request straight away is refused and changes nothing.
    buttons()->onDispatchResponse("0", "");  // ignored: not the bonus reply
    RequestLobbyBonus();
    ASSERT_TRUE(runUntil([&] { return calls("lobby/bonus") == 2u; }, 3.0f));
    // The refusal's toast shows once its reply is in.
    EXPECT_TRUE(runUntil([] { return isOpen(EUITAG_SHORT_MESSAGE); }, 10.0f));
    EXPECT_EQ(server->accounts().back().coin, paid.coin);
    EXPECT_EQ(Player::getInstance()->getCoin(), paid.coin);
    EXPECT_EQ(Player::getInstance()->getGameCounter(401), paid.counters.at(401));
}

}  // namespace
