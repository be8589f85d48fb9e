#pragma once

#include <rapidjson/document.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "app/game_units.h"
#include "core/audio/audio_manager.h"
#include "core/player/player.h"
#include "core/tables/external_table.h"
#include "engine/audio/simple_audio_engine.h"
#include "engine/network/http_client.h"
#include "engine/network/scripted_transport.h"
#include "engine/platform/file_utils.h"
#include "engine/ui/text.h"
#include "engine/ui/text_bmfont.h"
#include "engine/ui/ui_helper.h"
#include "machines/chili/ui_slot_chili.h"
#include "slot/ui_reel.h"
#include "tests/slot/spin_test_support.h"
#include "ui/framework/texture_manager.h"
#include "ui/framework/ui_controller.h"

namespace machinetest {

constexpr EUITAG kChiliTag = static_cast<EUITAG>(EUITAG_SLOT_MACHINE_BASE + UISlotChili::kMachineId);
constexpr int kWild = 511;
constexpr int kScatter = 512;
constexpr int kBonus = 513;

using Grid = std::vector<std::vector<int>>;  // symbol ids, one list per reel, top row first

// A Chili reply that parses and pays nothing, to be changed one member at a time.
inline rapidjson::Document chiliReply(const Grid& grid = {{501, 502, 503}, {504, 505, 506}, {507, 508, 509},
                                                         {510, 501, 502}, {503, 504, 505}}) {
    rapidjson::Document reply = slottest::pirateReply();
    std::string reels = "{";
    for (std::size_t reel = 0; reel < grid.size(); ++reel) {
        reels += (reel ? ",\"" : "\"") + std::to_string(reel + 1) + "\":{";
        for (std::size_t row = 0; row < grid[reel].size(); ++row) {
            reels += (row ? ",\"" : "\"") + std::to_string(row + 1) + "\":" + std::to_string(grid[reel][row]);
        }
        reels += "}";
    }
    reels += "}";
    slottest::set(reply, "/reel_symbol", reels.c_str());
    slottest::set(reply, "/left_line", "{}");
    slottest::set(reply, "/win", R"({"win_coin": 0, "win_level": 0})");
    slottest::set(reply, "/bonus/bonus_bet", "0");
    slottest::set(reply, "/profile/coin", "1000000");
    return reply;
}

// A sticky grid of five reels of three rows with the wild at the cells (reel, row), 0 elsewhere.
inline std::string stickyGrid(int wild, const std::vector<std::pair<int, int>>& wilds) {
    std::string grid = "{";
    for (int reel = 1; reel <= 5; ++reel) {
        grid += (reel > 1 ? ",\"" : "\"") + std::to_string(reel) + "\":{";
        for (int row = 1; row <= 3; ++row) {
            bool here = false;
            for (const auto& cell : wilds) {
                here = here || cell == std::make_pair(reel, row);
            }
            grid += (row > 1 ? ",\"" : "\"") + std::to_string(row) + "\":" + (here ? std::to_string(wild) : "0");
        }
        grid += "}";
    }
    return grid + "}";
}

// The reply made a free spin of ten: its action, the spins left and its sticky grid.
inline rapidjson::Document withFreeSpin(rapidjson::Document body, int action, int remain, const std::string& sticky) {
    slottest::set(body, "/free_spin/action", std::to_string(action).c_str());
    slottest::set(body, "/free_spin/remain_count", std::to_string(remain).c_str());
    slottest::set(body, "/free_spin/total_count", "10");
    slottest::set(body, "/sticky_reel", sticky.c_str());
    return body;
}

// A left line of `same` cells along the middle row.
inline std::string middleLine(int symbol, int same) {
    std::string cells;
    for (int reel = 1; reel <= same; ++reel) {
        cells += (reel > 1 ? ",\"" : "\"") + std::to_string(reel - 1) + "\":{\"" + std::to_string(reel) + "\":2}";
    }
    return "{\"1\":{\"same\":" + std::to_string(same) + ",\"symbolID\":" + std::to_string(symbol) +
           ",\"multiple\":1,\"position\":{" + cells + "}}}";
}

// The text of a label of either kind.
inline std::string textOf(const engine::Node* node) {
    if (auto* bmf = dynamic_cast<const engine::ui::TextBMFont*>(node)) {
        return bmf->getString();
    }
    if (auto* text = dynamic_cast<const engine::ui::Text*>(node)) {
        return text->getString();
    }
    return "<no label>";
}

// Whether a label under the node shows exactly this text.
inline bool showsText(engine::Node* root, const std::string& text) {
    if (root == nullptr) {
        return false;
    }
    if (textOf(root) == text) {
        return true;
    }
    for (engine::Node* child : root->getChildren()) {
        if (showsText(child, text)) {
            return true;
        }
    }
    return false;
}

// The Chili machine on the sample resources and its package, opened in a machine-sized world.
class MachineTest : public slottest::SlotTest {
protected:
    void SetUp() override {
        SlotTest::SetUp();
        engine::FileUtils::getInstance()->setSearchPaths({"Machines/0005", "Machines/0005/GUI",
                                                          "Machines/0016/GUI", "GUI", "FX/Particle", "FX",
                                                          "i18n/en_us", "Table", ""});
        ExternalTable<Initialize>::onInitialize();
        TextureManager::initDownloadSlotDicitionaryByID(UISlotChili::kMachineId);
        registerGameUnits();
        Player* player = Player::getInstance();
        player->setLevel(30);
        player->refreshBetLevel();
        player->refreshBetThreshold();
        player->setCoin(1000000);
        SlotMachineInfo info;
        info.jackpot = 1000000;
        info.jackpotEnable = true;
        player->setSlotMachineInfo(UISlotChili::kMachineId, info);
    }

    UISlotChili* openChili() {
        auto* machine = dynamic_cast<UISlotChili*>(ui()->getController(kChiliTag));
        EXPECT_NE(machine, nullptr);
        if (machine != nullptr) {
            EXPECT_TRUE(machine->openUI());
            engine::testing::stepFrames(1);
        }
        return machine;
    }

    static void reply(UILineSlotMachine* machine, const rapidjson::Document& body) {
        machine->onDispatchResponse("9", slottest::text(body));
    }

    // One spin on `body`: a tap on the spin control when asked (else the spin an auto-spin starts),
    // the reply 1.1 s later, then frames until the last reel stops (an auto-spin may then start
    // the next spin at once).
    static void spinTo(UILineSlotMachine* machine, const rapidjson::Document& body, bool tap = true) {
        if (tap) {
            engine::testing::tapNode(machine->findWidget("btn_spin"));
        }
        for (int frame = 0; frame < 600 && machine->getSlotButtonStatus() != SLOTBTN_WAIT_REPLY; ++frame) {
            engine::testing::stepFrames(1);
        }
        ASSERT_EQ(machine->getSlotButtonStatus(), SLOTBTN_WAIT_REPLY);
        engine::testing::advanceSeconds(1.1f);
        reply(machine, body);
        auto stopping = [machine] {
            const int status = machine->getSlotButtonStatus();
            return status == SLOTBTN_SPINNING || status == SLOTBTN_STOPPING;
        };
        for (int frame = 0; frame < 900 && stopping(); ++frame) {
            engine::testing::stepFrames(1);
        }
        ASSERT_FALSE(stopping());
    }

    // Steps frames until the machine is idle again (no reel moving, no result showing), at most
    // `limit` seconds; the seconds it took.
    static float runToIdle(UILineSlotMachine* machine, float limit = 30.0f) {
        float t = 0.0f;
        while (t < limit && (machine->isScrolling() || machine->getSlotButtonStatus() != SLOTBTN_IDLE)) {
            engine::testing::stepFrames(1);
            t += engine::testing::kFrame;
        }
        return t;
    }

    // How often the effect was asked to play since the requests were last cleared.
    static int effectPlays(int id) {
        int count = 0;
        for (const auto& request : engine::SimpleAudioEngine::getInstance()->requestsOf(engine::SimpleAudioEngine::Op::PlayEffect)) {
            count += request.path == AudioManager::getFilenameByEffectID(id) ? 1 : 0;
        }
        return count;
    }
    static void clearSounds() { engine::SimpleAudioEngine::getInstance()->clearRequests(); }

    // Enters with `open`, taps `spinArea`, lets `body` come back through the request queue from a
    // scripted transport, leaves and releases the unit: one warm-up round, then `cycles` more. The
    // live objects gained over the warm-up's, and the rounds that spun to rest.
    static std::pair<long, int> enterSpinLeaveCycles(const std::function<UILineSlotMachine*()>& open,
                                                     const std::string& spinArea, const std::string& body,
                                                     int cycles) {
        auto transport = std::make_shared<engine::network::ScriptedTransport>();
        transport->setDefaultReply(engine::network::ScriptedReply::answer(body));
        engine::network::HttpClient::getInstance()->setTransport(transport);
        int spins = 0;
        auto cycle = [&] {
            UILineSlotMachine* machine = open();
            engine::testing::tapNode(machine->findWidget(spinArea));
            auto idle = [machine] { return !machine->isScrolling() && machine->getSlotButtonStatus() == SLOTBTN_IDLE; };
            bool replied = false;
            for (int frame = 0; frame < 1200 && !(replied && idle()); ++frame) {
                replied = replied || machine->getSlotButtonStatus() >= SLOTBTN_SPINNING;
                engine::testing::stepFrames(1);
                if (machine->getSlotButtonStatus() == SLOTBTN_WAIT_REPLY) {
                    std::this_thread::sleep_for(std::chrono::microseconds(50));
                }
            }
            spins += replied && idle() ? 1 : 0;
            machine->closeUI();
            engine::testing::stepFrames(2);
            ui()->ReleaseUncacheUI();
            engine::AutoreleasePool::getInstance()->clear();
        };
        cycle();
        const long baseline = engine::Ref::liveObjectCount();
        for (int i = 0; i < cycles; ++i) {
            cycle();
        }
        return {engine::Ref::liveObjectCount() - baseline, spins};
    }

    // Frames until the window opens (at most 15 s), then the player's touch on its closer.
    static void closeWhenOpen(EUITAG tag, const char* closer) {
        UIBasicUnit* window = ui()->getController(tag);
        ASSERT_NE(window, nullptr);
        for (int frame = 0; frame < 900 && !window->isOpen(); ++frame) {
            engine::testing::stepFrames(1);
        }
        ASSERT_TRUE(window->isOpen()) << tag;
        engine::testing::tapNode(engine::ui::Helper::seekWidgetByName(window->getMainNode(), closer));
    }

    static engine::ui::Widget* widget(UILineSlotMachine* machine, const std::string& name) {
        return machine->findWidget(name);
    }
    static bool shown(UILineSlotMachine* machine, const std::string& name) {
        engine::ui::Widget* found = widget(machine, name);
        return found != nullptr && found->isVisible();
    }
};

}  // namespace machinetest
