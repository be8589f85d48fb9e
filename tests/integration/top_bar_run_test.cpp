// The top bar on the start-up road: the game's own top bar over the lobby and a machine, against
// the local game server.
#include <cstdio>

#include "core/util/money.h"
#include "engine/ui/image_view.h"
#include "engine/ui/text_bmfont.h"
#include "engine/ui/ui_helper.h"
#include "lobby/ui_main_menu.h"
#include "tests/integration/game_run.h"

using namespace gamerun;

namespace {

class TopBarRunTest : public GameRunTest {
protected:
    static UIMainMenu* topBar() {
        return dynamic_cast<UIMainMenu*>(UIController::getInstance()->findUnit(EUITAG_MAINMENU));
    }
    static engine::ui::Widget* widget(const std::string& name) {
        return engine::ui::Helper::seekWidgetByName(topBar()->getRoot(), name);
    }
    static bool shown(const std::string& name) {
        engine::ui::Widget* found = widget(name);
        return found != nullptr && found->isVisibleInTree();
    }
};

TEST_F(TopBarRunTest, TheLobbyOpensUnderTheGamesTopBarShowingTheAccount) {
    launch();
    ASSERT_TRUE(runUntil(inLobby)) << "stuck in state " << state();
    ASSERT_NE(topBar(), nullptr);
    const localserver::Account account = server->accounts().front();
    auto* coins = dynamic_cast<engine::ui::TextBMFont*>(widget("moneyBMFont"));
    ASSERT_NE(coins, nullptr);
    const std::string shownCoins = "$" + GetMoneyFormat(account.coin);
    EXPECT_TRUE(runUntil([&] { return coins->getString() == shownCoins; }, 3.0f)) << coins->getString();
    EXPECT_EQ(dynamic_cast<engine::ui::TextBMFont*>(widget("lvBMFont"))->getString(),
              "Lv." + std::to_string(account.level));
    char card[40];
    std::snprintf(card, sizeof(card), "UIVIP_vipcard_Lv%02d_2.png", account.vip);
    auto* vip = dynamic_cast<engine::ui::ImageView*>(widget("vip"));
    EXPECT_EQ(vip->getTextureFile(), card);
    EXPECT_TRUE(vip->isTextureLoaded());
    EXPECT_TRUE(shown("UIMainMenu_photoFrame"));
    EXPECT_FALSE(shown("UIMainMenu_lobby"));
    // The touches come back once the entry sequence has played.
    EXPECT_TRUE(runUntil([] { return !topBar()->isTouchMaskActive(); }, 3.0f));
    EXPECT_EQ(calls("lobby/win_notice"), 1u);
}

TEST_F(TopBarRunTest, AMachineGetsTheMachineLookAndTheLobbyItsOwnBackWithTheBadgeHidden) {
    overrideUnitMaker(EUITAG_SLOT_PIRATE, [](EUITAG) { return TestMachine::make(); });
    launch();
    ASSERT_TRUE(runUntil(inLobby)) << "stuck in state " << state();
    UIController::getInstance()->EnterSlotMachine(1);
    ASSERT_TRUE(runUntil([] { return state() == GAME_STATE_SLOT_MACHINE; }, 2.0f));
    EXPECT_EQ(topBar()->getType(), MAINMENU_SLOT_MACHINE);
    EXPECT_FALSE(shown("UIMainMenu_photoFrame"));
    EXPECT_TRUE(shown("UIMainMenu_lobby"));
    topBar()->setMultiple(3);  // a free spin in the machine
    EXPECT_TRUE(shown("slot_multiple"));

    engine::testing::pressBackKey();
    ASSERT_TRUE(runUntil(inLobby, 5.0f)) << "stuck in state " << state();
    EXPECT_EQ(topBar()->getType(), MAINMENU_LOBBY);
    EXPECT_TRUE(shown("UIMainMenu_photoFrame"));
    EXPECT_FALSE(shown("UIMainMenu_lobby"));
    EXPECT_FALSE(shown("slot_multiple"));
}

}  // namespace
