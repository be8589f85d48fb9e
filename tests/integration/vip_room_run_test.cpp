// The VIP level and the VIP room against the local game server: a term level that has run out
// falls back in the open status window, the server fences the room's machines by VIP level, and a
// refused selection leaves the room's posters free to select again.
#include <string>
#include <vector>

#include "core/net/request_builders.h"
#include "engine/ui/image_view.h"
#include "engine/ui/ui_helper.h"
#include "lobby/ui_vip.h"
#include "lobby/ui_vip_room.h"
#include "lobby/ui_vip_room_com.h"
#include "tests/integration/game_run.h"
#include "ui/framework/ui_typesetting.h"

using namespace gamerun;

namespace {

constexpr int kRoomChili = 4005;  // VIP 3, package 5
constexpr int kRoomTarzan = 4016;  // VIP 5

class VipRoomRunTest : public GameRunTest {
protected:
    void toLobby() {
        launch();
        ASSERT_TRUE(runUntil(inLobby, 90.0f)) << "stuck in state " << state();
        ASSERT_TRUE(runUntil(lobbyTakesTouches));
        account = server->accounts().front();
    }
    // The server's VIP level on the game's side too.
    void setVip(const char* value, int expected) {
        ASSERT_EQ(server->control("vip", value), "");
        RequestSyncPlayerData();
        RequestSyncGameTimer();
        ASSERT_TRUE(runUntil([expected] { return Player::getInstance()->getVipLv() == expected; }));
        ASSERT_TRUE(runUntil([this] { return MessageCenter::getInstance()->getRequestCount() == 0; }));
    }
    static UIVIPRoom* room() { return dynamic_cast<UIVIPRoom*>(UIController::getInstance()->findUnit(EUITAG_VIP_ROOM)); }
    static UIVIPRoomCom* poster(int row) { return room() != nullptr ? room()->getPoster(row) : nullptr; }
    static void tapPoster(int row) {
        engine::ui::Layout* inner = room()->getPosterView()->getInnerContainer();
        const float x = poster(row)->convertToWorldSpace(engine::Vec2(0, 0)).x;
        inner->setPosition(inner->getPosition() + engine::Vec2(200.0f - x, 0));
        engine::testing::tapNode(poster(row)->getPoster());
    }
    // The reply code of the selection just made.
    int lastSelectCode() const {
        const std::vector<localserver::Exchange> all = server->exchanges();
        for (auto it = all.rbegin(); it != all.rend(); ++it) {
            if (it->path == "slot/select") {
                return it->reply.find("\"ERR_CODE\":1,") != std::string::npos ? 1 : 0;
            }
        }
        return -1;
    }

    localserver::Account account;
};

TEST_F(VipRoomRunTest, AnExpiredTermFallsToThePermanentLevelInTheOpenStatusWindow) {
    toLobby();
    setVip("3", 3);
    // A month later on both sides.
    ASSERT_EQ(server->control("vip", "3 31"), "");
    Player* player = Player::getInstance();
    player->_gameTime = ConvertTimeTToGlobalTime(static_cast<long>(ConvertGlobalTimeToTimeT(player->_gameTime) + 31 * 24 * 3600));
    const std::size_t syncs = calls("sync/player");
    UIBasicUnit* window = UIController::getInstance()->getController(EUITAG_VIP);
    ASSERT_TRUE(window->openUI());
    auto* card = dynamic_cast<engine::ui::ImageView*>(
        engine::ui::Helper::seekWidgetByName(engine::ui::Helper::seekWidgetByName(window->getMainNode(), "bigcard"), "01"));
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->getTextureFile(), "UIVIP_vipcard_Lv03.png") << "the current values meanwhile";
    ASSERT_TRUE(runUntil([] { return Player::getInstance()->getVipLv() == 2; }));
    EXPECT_EQ(calls("sync/player"), syncs + 1);
    EXPECT_EQ(card->getTextureFile(), "UIVIP_vipcard_Lv02.png") << "the reply redraws the open window";
    EXPECT_EQ(server->accounts().front().vip, 2);
    // The key's values.
    EXPECT_NE(server->control("vip", "9"), "") << "no such level";
    EXPECT_NE(server->control("vip", "3 -1"), "");
    EXPECT_NE(server->control("vip", ""), "");
}

TEST_F(VipRoomRunTest, TheServerFencesRoomMachinesAndARefusedSelectionFreesThePosters) {
    toLobby();
    setVip("4", 4);
    // Below the machine's level: refused, whoever asks.
    RequestSlotSelect(account.guestAuth, kRoomTarzan);
    ASSERT_TRUE(runUntil([this] { return calls("slot/select") == 1; }));
    ASSERT_TRUE(runUntil([this] { return MessageCenter::getInstance()->getRequestCount() == 0; }));
    EXPECT_EQ(lastSelectCode(), 0);
    EXPECT_EQ(state(), GAME_STATE_LOBBY);

    ASSERT_TRUE(DownloadManager::getInstance()->startDownloadSlotMachine(5, false));
    ASSERT_TRUE(runUntil([] { return DownloadManager::getInstance()->isMachineResourceExist(5); }, 90.0f));
    GameLogic::getInstance()->EnterVIPRoom();
    ASSERT_TRUE(runUntil([] { return poster(1) != nullptr && poster(1)->getComState() == UIVIPRoomCom::SLOTCOM_OPEN; }, 5.0f));
    EXPECT_EQ(poster(2)->getComState(), UIVIPRoomCom::SLOTCOM_VIP_LOCKED);
    runFor(2.0f);  // the row comes in

    // One refusal: the next tap selects again and enters the machine.
    ASSERT_EQ(server->control("error", "slot/select 1402 1"), "");
    tapPoster(1);
    ASSERT_TRUE(room()->isSlotSelectPending());
    ASSERT_TRUE(runUntil([] { return !room()->isSlotSelectPending(); }));
    EXPECT_EQ(state(), GAME_STATE_VIP_ROOM);
    const std::size_t selects = calls("slot/select");
    tapPoster(1);
    ASSERT_TRUE(runUntil([] { return inMachine(kRoomChili); })) << "state " << state();
    EXPECT_EQ(calls("slot/select"), selects + 1);
    EXPECT_EQ(lastSelectCode(), 1);
}

}  // namespace
