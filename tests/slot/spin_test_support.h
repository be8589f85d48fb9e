#pragma once

#include <rapidjson/document.h>
#include <rapidjson/pointer.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <string>

#include "core/player/player.h"
#include "core/tables/external_table.h"
#include "slot/ui_slot_utils.h"
#include "tests/ui/framework/ui_test_support.h"

namespace slottest {

// The top bar of the slot tests: records the calls of a spin.
class SpinTopBar : public uitest::TestTopBar {
public:
    static SpinTopBar* make() {
        auto* bar = new SpinTopBar();
        bar->autorelease();
        return bar;
    }
    void CallDelayCloseMultiple() override { calls.push_back("delay close"); }
    void RandomActGitf() override { calls.push_back("gift"); }
};

// The UI test engine with the sample resources and their tables loaded.
class SlotTest : public uitest::UITest {
protected:
    void SetUp() override {
        UITest::SetUp();
        setResourceRoot(std::string(CASINO_RESOURCE_ROOT) + "/");
        // The test units' layouts stay in the fixtures.
        engine::FileUtils::getInstance()->setSearchPaths(
            {"i18n/en_us", "Table", "", engine::testing::fixturesDir()});
        ExternalTable<Initialize>::onInitialize();
    }

    static SpinTopBar* openTopBar() {
        overrideUnitMaker(EUITAG_MAINMENU, [](EUITAG) { return SpinTopBar::make(); });
        auto* bar = dynamic_cast<SpinTopBar*>(ui()->getController(EUITAG_MAINMENU));
        EXPECT_TRUE(bar != nullptr && bar->openUI());
        return bar;
    }
    static SlotMachineData& machineRow(int id) { return ExternalTable<SlotMachineData>::getInstance()->_records[id]; }
};

// A whole spin reply of the Pirate machine (five reels of three rows, symbols 1 to 13) that
// parses, to be changed one member at a time.
inline rapidjson::Document pirateReply() {
    rapidjson::Document reply;
    reply.Parse(R"({
        "ERR_CODE": 1,
        "reel_symbol": {"1": {"1": 1, "2": 2, "3": 3}, "2": {"1": 1, "2": 4, "3": 5},
                        "3": {"1": 1, "2": 6, "3": 7}, "4": {"1": 8, "2": 9, "3": 10},
                        "5": {"1": 11, "2": 12, "3": 13}},
        "overall": {"gamesymbol_id": 0, "full": 0, "bonus_bet": 0, "bonus_gameType": 0, "bonus_gameID": 0,
                    "overall": 0, "full_symbol": {}},
        "left_line": {"2": {"same": 3, "symbolID": 1, "multiple": 1,
                            "position": {"0": {"1": 1}, "1": {"2": 1}, "2": {"3": 1}}}},
        "right_line": {},
        "jp": {"jackpot": 0, "winnings": 5250000},
        "win": {"win_coin": 500, "win_level": 0},
        "free_spin": {"action": 0, "remain_count": 0, "add_count": 0, "total_count": 0, "coin_sum": 0,
                      "left_line": {}, "right_line": {}},
        "bonus": {"bonus_bet": 100, "bonus_gameType": 0, "bonus_gameID": 0, "left_line": {}, "right_line": {}},
        "bonuswild": {"gamble": 0, "bonus_bet": 0, "bonus_gameType": 0, "bonus_gameID": 0,
                      "left_line": {}, "right_line": {}},
        "profile": {"coin": 250000, "level": 5, "exp": 1300, "level_gap": 2500, "vip_level": 1, "vip_point": 30},
        "levelup": {"upgrade": 0, "award_money": 0, "award_fbmoney": 0, "award_vip_point": 0},
        "sticky_reel": {}
    })");
    return reply;
}

inline std::string text(const rapidjson::Value& value) {
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    value.Accept(writer);
    return buffer.GetString();
}

// Sets the member at a JSON pointer from a JSON text.
inline void set(rapidjson::Document& reply, const char* pointer, const char* json) {
    rapidjson::Document value(&reply.GetAllocator());
    value.Parse(json);
    rapidjson::Pointer(pointer).Set(reply, value);
}

inline void erase(rapidjson::Document& reply, const char* pointer) { rapidjson::Pointer(pointer).Erase(reply); }

}  // namespace slottest
