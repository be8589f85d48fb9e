#pragma once

#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "core/net/message_center.h"
#include "engine/network/http_client.h"
#include "engine/network/scripted_transport.h"
#include "machines/pirate/ui_bonus_game_poke.h"
#include "machines/pirate/ui_slot_pirate.h"
#include "tests/machines/machine_test_support.h"
#include "ui/fx/shaders.h"

namespace piratetest {

constexpr EUITAG kPirateTag = EUITAG_SLOT_PIRATE;
constexpr int kNineCardGame = 903;  // the fixture's row: pick count 3, cards 50 x 2, 20 x 3, 10 x 4

// A Pirate reply that parses and pays nothing, to be changed one member at a time.
inline rapidjson::Document quietReply() {
    rapidjson::Document reply = slottest::pirateReply();
    slottest::set(reply, "/left_line", "{}");
    slottest::set(reply, "/win", R"({"win_coin": 0, "win_level": 0})");
    slottest::set(reply, "/bonus/bonus_bet", "0");
    slottest::set(reply, "/profile/coin", "1000000");
    return reply;
}

// A pick reply of the server.
inline std::string pickReply(int action, int gift, int bet, uint64_t totalGift, uint64_t coins) {
    return "{\"ERR_CODE\":1,\"action\":" + std::to_string(action) + ",\"gift\":" + std::to_string(gift) +
           ",\"bet\":" + std::to_string(bet) + ",\"total_gift\":" + std::to_string(totalGift) +
           ",\"playerCoin\":" + std::to_string(coins) + "}";
}

// The Pirate machine on the built-in sample resources, its spins and picks answered by the test.
class PirateTest : public machinetest::MachineTest {
protected:
    void SetUp() override {
        MachineTest::SetUp();
        engine::FileUtils::getInstance()->setSearchPaths(
            {"GUI", "FX/Particle", "FX", "BMFonts", "i18n/en_us", "Table", ""});
        TextureManager::initDictionaryByPath();
        loadShaders();
        // Spins and picks are held for the test to answer (holdNext); the periodic syncs pass.
        transport = std::make_shared<engine::network::ScriptedTransport>();
        transport->setDefaultReply(engine::network::ScriptedReply::answer(R"({"ERR_CODE":1})"));
        engine::network::HttpClient::getInstance()->setTransport(transport);
        SlotMachineInfo info;
        info.jackpot = 1000000;
        Player::getInstance()->setSlotMachineInfo(UISlotPirate::kMachineId, info);
        holdSpinsAndPicks();
        ExternalTable<PokeGameData>::getInstance()->_records[kNineCardGame] =
            PokeGameData{kNineCardGame, 3, 50, 2, 20, 3, 10, 4, 0, 0, 0, 0};
    }

    UISlotPirate* openPirate() {
        auto* machine = dynamic_cast<UISlotPirate*>(ui()->getController(kPirateTag));
        EXPECT_NE(machine, nullptr);
        if (machine != nullptr) {
            EXPECT_TRUE(machine->openUI());
            engine::testing::stepFrames(1);
        }
        return machine;
    }

    static UIBonusGamePoke* pickGame() {
        return dynamic_cast<UIBonusGamePoke*>(ui()->getController(EUITAG_PIRATE_BONUS_GAME));
    }

    // Frames, with a little real time for the client's workers, until `done` or about `seconds`.
    template <class Done>
    static bool stepUntil(Done done, float seconds = 5.0f) {
        for (int frame = 0; frame < static_cast<int>(seconds * 60.0f); ++frame) {
            if (done()) {
                return true;
            }
            engine::testing::stepFrames(1);
            std::this_thread::sleep_for(std::chrono::microseconds(50));
        }
        return done();
    }

    // The next call of the path waits for answerHeld.
    void holdNext(const char* path) {
        transport->replyTo(MessageCenter::getApiBaseUrl() + path, engine::network::ScriptedReply::silence());
    }
    void holdSpinsAndPicks(int count = 20) {
        for (int i = 0; i < count; ++i) {
            holdNext("slot/spin");
            holdNext("slot/pokegame");
        }
    }

    // Answers the request held longest, then steps until `handled`.
    template <class Handled>
    bool answerHeld(const std::string& body, Handled handled, float seconds = 5.0f) {
        if (!transport->waitForHeld(1)) {
            return false;
        }
        // In real time first: the client's worker hands the answer over, the frames deliver it.
        const std::size_t answered = transport->requestCount() - transport->heldCount() + 1;
        return transport->release(engine::network::ScriptedReply::answer(body)) &&
               transport->waitForAnswered(answered) && stepUntil(handled, seconds);
    }

    // The bodies of the pick requests sent so far.
    std::vector<std::string> pickBodies() const {
        std::vector<std::string> bodies;
        for (const auto& request : transport->requests()) {
            if (request.url.find("slot/pokegame") != std::string::npos) {
                bodies.push_back(request.body);
            }
        }
        return bodies;
    }

    std::shared_ptr<engine::network::ScriptedTransport> transport;
};

}  // namespace piratetest
