// One frame of a VIP room of 20 posters: scrolled so that most posters stand off screen, beside
// the same room shrunk so that every poster is on screen. Off-screen posters rest their four
// timelines, so the first frame should cost well under the second. Counter: posters whose
// timelines play.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "app/game_units.h"
#include "bench/bench_engine.h"
#include "core/net/message_center.h"
#include "core/player/player.h"
#include "core/tables/external_table.h"
#include "engine/audio/simple_audio_engine.h"
#include "engine/network/http_client.h"
#include "engine/network/scripted_transport.h"
#include "engine/platform/file_utils.h"
#include "engine/scene/director.h"
#include "engine/scene/glview.h"
#include "engine/scene/scene.h"
#include "lobby/ui_vip_room.h"
#include "lobby/ui_vip_room_com.h"
#include "ui/framework/texture_manager.h"
#include "ui/framework/ui_controller.h"
#include "ui/framework/ui_typesetting.h"
#include "ui/game/ui_links.h"

namespace {

constexpr int kPosters = 20;

// A headless engine with the sample resources and a VIP room of 20 open posters, every one made.
class Room {
public:
    Room() {
        _writable = bench::startHeadlessEngine("lobby-bench", {"GUI", "FX/Particle", "FX", "BMFonts", "i18n/en_us", "Table", ""});
        auto transport = std::make_shared<engine::network::ScriptedTransport>();
        transport->setDefaultReply(engine::network::ScriptedReply::silence());
        engine::network::HttpClient::getInstance()->setTransport(transport);
        installUILinks();
        ExternalTable<Initialize>::onInitialize();
        TextureManager::initAllDictionary();
        auto* rows = ExternalTable<VIPRoomConfigData>::getInstance();
        rows->releaseTable();
        for (int id = 1; id <= kPosters; ++id) {
            VIPRoomConfigData row;
            row.ID = id;
            row.Open = 1;
            row.PosterNumber = 5;
            row.SlotMachineID = 4005;
            row.Language = 9999;
            rows->storeRecord(std::move(row));
        }
        registerGameUnits();
        engine::Layer* layer = engine::Layer::create();
        engine::Director::getInstance()->getRunningScene()->addChild(layer);
        UIController::getInstance()->RegisterParent(layer);
        Player::getInstance()->setVipLv(7);
        room = dynamic_cast<UIVIPRoom*>(UIController::getInstance()->getController(EUITAG_VIP_ROOM));
        room->openUI();
        for (int frame = 0; frame < 120; ++frame) {
            step();
        }
    }
    ~Room() {
        UIController::destroyInstance();
        MessageCenter::Release();
        Player::destroyInstance();
        ExternalTable<Initialize>::onDestroy();
        engine::network::HttpClient::destroyInstance();
        engine::SimpleAudioEngine::end();
        std::error_code ec;
        std::filesystem::remove_all(_writable, ec);
    }
    static void step() { engine::Director::getInstance()->mainLoop(1.0f / 60.0f); }
    // The row at its left end and full size (most posters off screen), or shrunk to the width.
    void layOut(bool allOnScreen) {
        engine::ui::Layout* inner = room->getPosterView()->getInnerContainer();
        room->getPosterView()->jumpToLeft();
        const float width = inner->getContentSize().width;
        inner->setScale(allOnScreen && width > 0.0f ? 1300.0f / width : 1.0f);
        step();
    }
    int playing() const {
        int count = 0;
        for (int id = 1; id <= kPosters; ++id) {
            UIVIPRoomCom* poster = room->getPoster(id);
            count += poster != nullptr && !poster->areTimelinesStopped();
        }
        return count;
    }

    UIVIPRoom* room = nullptr;

private:
    std::string _writable;
};

Room& room() {
    static Room* made = new Room();
    return *made;
}

void frame(benchmark::State& state, bool allOnScreen) {
    Room& r = room();
    r.layOut(allOnScreen);
    for (auto _ : state) {
        Room::step();
    }
    state.counters["playing"] = r.playing();
}

void BM_VipRoomFrameMostOffScreen(benchmark::State& state) { frame(state, false); }
void BM_VipRoomFrameAllOnScreen(benchmark::State& state) { frame(state, true); }

BENCHMARK(BM_VipRoomFrameMostOffScreen)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_VipRoomFrameAllOnScreen)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
