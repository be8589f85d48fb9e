// Every accepted reply that sets the player's totals leaves a total alone when its field is absent or
// of another type: the purchase, click-event, invitation, lobby-bonus and player-sync replies, each
// without each field.
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "core/net/response_handlers.h"
#include "engine/network/http_request.h"
#include "engine/network/http_response.h"
#include "lobby/ui_lobby_buttons.h"
#include "tests/core/net/net_test_support.h"
#include "tests/lobby/lobby_test_support.h"
#include "ui/framework/screen_protocols.h"

using namespace lobbytest;

namespace {

using Handler = void (*)(engine::network::HttpClient*, engine::network::HttpResponse*);
using nettest::deliver;

class CountingVipUp : public uitest::TestUnit, public VIPUpProtocol {
public:
    CountingVipUp() : TestUnit(uitest::popup()) {}
    void openUIWithVIPLv(int, int) override { ++opened; }
    int opened = 0;
};

// What the player shows of every total a reply can set, by name.
std::map<std::string, std::string> totals() {
    Player* player = Player::getInstance();
    const GlobalTime timer = player->getGameTimer(UILobbyButtons::kBonusTimer);
    return {
        {"coin", std::to_string(player->getCoin())},
        {"level", std::to_string(player->getLevel())},
        {"exp", std::to_string(player->getExp())},
        {"vip", std::to_string(player->getVipLv())},
        {"vipPoint", std::to_string(player->getVipPoint())},
        {"timer200", std::to_string(timer.year) + "-" + std::to_string(timer.month) + "-" +
                         std::to_string(timer.day) + " " + std::to_string(timer.hour) + ":" +
                         std::to_string(timer.minute) + ":" + std::to_string(static_cast<int>(timer.second))},
        {"counter401", std::to_string(player->getGameCounter(401))},
        {"counter400", std::to_string(player->getGameCounter(400))},
        {"counter1", std::to_string(player->getGameCounter(1))}};
}

class PlayerTotalsTest : public LobbyTest {
protected:
    void SetUp() override {
        LobbyTest::SetUp();
        vipUp = new CountingVipUp();
        vipUp->autorelease();
        overrideUnitMaker(EUITAG_VIP_UP, [this](EUITAG) { return vipUp; });
    }

    // The totals before each reply.
    static void setUpTotals() {
        Player* player = Player::getInstance();
        player->setCoin(500);
        player->setLevel(7);
        player->setExp(70);
        player->setVipLv(2);
        player->setVipPoint(20);
        player->setGameTimer(UILobbyButtons::kBonusTimer, 2026, 6, 15, 8, 0, 0, 0);
        for (unsigned counter : {401u, 400u, 1u}) {
            player->setGameCounter(counter, 2);
        }
    }

    CountingVipUp* vipUp = nullptr;
};

TEST_F(PlayerTotalsTest, AReplyWithoutAFieldOrWithAnotherTypeLeavesThatTotalAsItWas) {
    struct Field {
        const char* name;
        const char* value;
        const char* total;  // the total it sets
    };
    struct Case {
        const char* reply;
        Handler handler;
        int tag;
        std::vector<Field> fields;
    };
    const Case cases[] = {
        {"purchase",
         &ResponseGooglePurchase,
         50,
         {{"money", "900000", "coin"}, {"viplv", "3", "vip"}, {"vippoint", "3000", "vipPoint"}}},
        {"purchase again",
         &ResponseGooglePurchaseResend,
         51,
         {{"money", "900000", "coin"}, {"viplv", "3", "vip"}, {"vippoint", "3000", "vipPoint"}}},
        {"click event", &ResponseClickEvent, 46, {{"money", "900000", "coin"}}},
        {"invitation",
         &ResponseInviteFBFriend,
         26,
         {{"coin", "900000", "coin"}, {"totalInvite", "9", "counter400"}, {"dailyInvite", "4", "counter1"}}},
        {"lobby bonus",
         &ResponseLobbyBonus,
         42,
         {{"coin", "900000", "coin"},
          {"times", "3", "counter401"},
          {"year", "2026", "timer200"},
          {"mon", "6", "timer200"},
          {"day", "15", "timer200"},
          {"hour", "12", "timer200"},
          {"min", "30", "timer200"},
          {"sec", "5", "timer200"}}},
        {"player sync",
         &ResponseSyncPlayerData,
         12,
         {{"COIN", "900000", "coin"},
          {"LEVEL", "9", "level"},
          {"EXP", "90", "exp"},
          {"VIP", "3", "vip"},
          {"VIP_POINT", "3000", "vipPoint"}}},
    };
    auto body = [](const Case& c, const Field* left, const char* otherType) {
        std::string text = R"({"ERR_CODE":1,"product_id":"coins.1","clickID":3)";
        for (const Field& f : c.fields) {
            if (&f != left) {
                text += std::string(",\"") + f.name + "\":" + f.value;
            } else if (otherType != nullptr) {
                text += std::string(",\"") + f.name + "\":" + otherType;
            }
        }
        return text + "}";
    };
    for (const Case& c : cases) {
        setUpTotals();
        const std::map<std::string, std::string> before = totals();
        deliver(c.handler, body(c, nullptr, nullptr), c.tag);
        const std::map<std::string, std::string> whole = totals();
        for (const Field& f : c.fields) {
            ASSERT_NE(whole.at(f.total), before.at(f.total))
                << c.reply << ": the whole reply sets " << f.name;
        }
        for (const Field& f : c.fields) {
            for (const char* otherType : {static_cast<const char*>(nullptr), R"("12")", "1.5"}) {
                SCOPED_TRACE(std::string(c.reply) + " with " + f.name + " " +
                             (otherType ? otherType : "absent"));
                setUpTotals();
                platform.consumed.clear();
                vipUp->opened = 0;
                deliver(c.handler, body(c, &f, otherType), c.tag);
                std::map<std::string, std::string> expected = whole;
                expected[f.total] = before.at(f.total);
                EXPECT_EQ(totals(), expected);
                if (c.tag == 50 || c.tag == 51) {
                    EXPECT_EQ(platform.consumed, std::vector<std::string>{"coins.1"})
                        << "consumed all the same";
                    EXPECT_EQ(vipUp->opened, std::string(f.name) == "viplv" ? 0 : 1);
                }
            }
        }
    }
}

}  // namespace
