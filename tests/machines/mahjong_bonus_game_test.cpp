// Mahjong's light chase: its tile reels stopped one after another, the winning run's pattern, a
// corner landing, and a hit's longer hold with the lamp's sound.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/net/message_center.h"
#include "machines/mahjong/ui_slot_mahjong_bonus_game.h"
#include "slot/ui_mahjong_reel.h"
#include "tests/machines/machine_test_support.h"
#include "ui/fx/custom_sp_anim.h"

namespace {

using engine::testing::advanceSeconds;
using engine::testing::kFrame;
using engine::testing::stepFrames;

constexpr int kGame = 61;  // 3 chances of tiles 601..608
constexpr int kTotalBet = 900;

// Builds the reply by hand as JSON text. Only the landed symbol, the reel tiles, reelsHit, remain
// and the total vary; the two partial wins stay 0 and the balance stays 777000. For example, reels
// {601, 602} become "reels":[601,602], and an empty vector gives [].
std::string chance(int symbol, const std::vector<int>& reels, int reelsHit, int remain, int64_t total) {
    std::string list;
    for (int id : reels) {
        // The comma goes in front of each id but the first, so the list has no trailing comma,
        // which JSON would reject.
        list += (list.empty() ? "" : ",") + std::to_string(id);
    }
    return "{\"ERR_CODE\":1,\"symbolID\":" + std::to_string(symbol) + ",\"reels\":[" + list +
           "],\"reelsHit\":" + std::to_string(reelsHit) + ",\"remain\":" + std::to_string(remain) +
           ",\"symbolWinCoin\":0,\"reelWinCoin\":0,\"totalWinCoin\":" + std::to_string(total) +
           ",\"playerCoin\":777000}";
}

class MahjongBonusGameTest : public machinetest::MachineTest {
protected:
    void SetUp() override {
        MachineTest::SetUp();
        engine::FileUtils::getInstance()->setSearchPaths(
            {"Machines/0006", "Machines/0006/GUI", "GUI", "FX/Particle", "FX", "BMFonts", "i18n/en_us", "Table", ""});
        TextureManager::initDictionaryByPath();
        TextureManager::initDownloadSlotDicitionaryByID(UISlotMahjongBonusGame::kMachineId);
        transport = std::make_shared<engine::network::ScriptedTransport>();
        // Other requests get a bare success, while those to the game's own address get silence.
        // The game therefore stays in its waiting state until a test hands it a body through
        // answer().
        transport->setDefaultReply(engine::network::ScriptedReply::answer(R"({"ERR_CODE":1})"));
        engine::network::HttpClient::getInstance()->setTransport(transport);
        for (int i = 0; i < 100; ++i) {
            transport->replyTo(MessageCenter::getApiBaseUrl() + "slot/matsaigame",
                               engine::network::ScriptedReply::silence());
        }
    }

    // Tests the condition before stepping, so it returns 0 when the condition already holds.
    // Running out of time is not a failure here: the caller has to check the state or the returned
    // seconds afterwards.
    template <class Done>
    static float stepUntil(Done done, float seconds = 30.0f) {
        float t = 0.0f;
        while (!done() && t < seconds) {
            stepFrames(1);
            t += kFrame;
        }
        return t;
    }
    // Uses EXPECT with an explicit null return because gtest's ASSERT macros need a function
    // returning void. Each test therefore repeats the null check with ASSERT_NE before using the
    // unit.
    static UISlotMahjongBonusGame* openToRequest() {
        auto* unit = dynamic_cast<UISlotMahjongBonusGame*>(ui()->getController(EUITAG_MAHJONG_BONUS_GAME));
        EXPECT_NE(unit, nullptr);
        if (unit == nullptr) {
            return nullptr;
        }
        unit->setGameInfo(kGame, kTotalBet, false);
        EXPECT_TRUE(unit->openUI(kGame, kTotalBet, 0));
        stepUntil([unit] { return unit->getState() == LC_STATE_WAITING; });
        EXPECT_EQ(unit->getState(), LC_STATE_WAITING);
        return unit;
    }
    // Hands the body straight to the unit, past the scripted transport, so the test picks the
    // exact frame in which the reply arrives.
    static void answer(UISlotMahjongBonusGame* unit, const std::string& body) { unit->onDispatchResponse("19", body); }

    std::shared_ptr<engine::network::ScriptedTransport> transport;
};

TEST_F(MahjongBonusGameTest, TheIntroPlaysItsOwnSoundAndTheTilesAreTileReels) {
    clearSounds();
    UISlotMahjongBonusGame* unit = openToRequest();
    ASSERT_NE(unit, nullptr);
    EXPECT_EQ(effectPlays(6101), 1);
    EXPECT_EQ(effectPlays(2201), 0);
    ASSERT_EQ(unit->getCentreReels().size(), 4u);
    for (UIReelBase* reel : unit->getCentreReels()) {
        EXPECT_NE(dynamic_cast<UIMahjongReel*>(reel), nullptr);
    }
    ASSERT_FALSE(unit->getReelSpecs().empty());
    EXPECT_EQ(unit->getReelSpecs()[0].skeletonFile, "UISlot_DL_Machine0006_mahjong/Spine/mahjong_sym_01");
    unit->closeUI();
}

TEST_F(MahjongBonusGameTest, TilesStopOneAfterAnotherThenTheirPatternShows) {
    struct Case {
        int reelsHit;
        std::vector<int> marked;  // reels whose tile dances
    };
    // Patterns 1, 2 and 3 mark reels 1-3, 2-4 and all four. The values 0, 4 and -1 lie outside
    // that range and must mark nothing.
    const Case cases[] = {{0, {}}, {1, {1, 2, 3}}, {2, {2, 3, 4}}, {3, {1, 2, 3, 4}}, {4, {}}, {-1, {}}};
    for (const Case& c : cases) {
        SCOPED_TRACE("reelsHit " + std::to_string(c.reelsHit));
        UISlotMahjongBonusGame* unit = openToRequest();
        ASSERT_NE(unit, nullptr);
        clearSounds();
        // The landed symbol 603 is on none of the reels, and the body is the same in every case
        // but for reelsHit, so the differences checked below come from that value alone.
        answer(unit, chance(603, {604, 604, 604, 604}, c.reelsHit, 2, 300));
        // -1 means not yet asked to stop. The first frame in which a reel leaves Endless fixes its
        // time, and later state changes don't overwrite it.
        std::vector<float> asked(4, -1.0f);
        for (float t = 0.0f; t < 1.6f; t += kFrame) {
            stepFrames(1);
            for (std::size_t n = 0; n < 4; ++n) {
                if (asked[n] < 0.0f && unit->getCentreReels()[n]->spinState != UIReelBase::Endless) {
                    asked[n] = t + kFrame;
                }
            }
        }
        for (std::size_t n = 0; n < 4; ++n) {
            // The reels are asked at 0.35, 0.70, 1.05 and 1.40 s, so the 1.6 s sampled above
            // covers the last one with room to spare.
            EXPECT_NEAR(asked[n], 0.35f * static_cast<float>(n + 1), 0.04f) << "reel " << n + 1;
        }
        advanceSeconds(2.75f);  // 4.35 s: just before the pattern
        EXPECT_TRUE(unit->getSymbolAnimations().empty());
        EXPECT_EQ(effectPlays(6002), 0);
        advanceSeconds(0.1f);
        // Must be an ASSERT: the loop below indexes the animations by the expected count.
        ASSERT_EQ(unit->getSymbolAnimations().size(), c.marked.size());
        for (std::size_t i = 0; i < c.marked.size(); ++i) {
            EXPECT_EQ(unit->getSymbolAnimations()[i]->getParent(), unit->getReelFrame(c.marked[i]));
            EXPECT_NE(dynamic_cast<CustomSpAnim*>(unit->getSymbolAnimations()[i]), nullptr);
        }
        for (int p = 1; p <= 3; ++p) {
            // For 0, 4 and -1 no p matches, so all three patterns have to be still.
            EXPECT_EQ(unit->getPattern(p)->getNumberOfRunningActions() != 0, p == c.reelsHit) << "pattern " << p;
        }
        // One sound for the whole pattern, however many tiles dance.
        EXPECT_EQ(effectPlays(6002), c.marked.empty() ? 0 : 1);
        EXPECT_EQ(effectPlays(6304), c.marked.empty() ? 0 : 1) << "the first dancing tile's own sound";
        // Gone, and every tile shown again, with the next request.
        stepUntil([unit] { return unit->getState() == LC_STATE_WAITING; });
        EXPECT_TRUE(unit->getSymbolAnimations().empty());
        for (UIReelBase* reel : unit->getCentreReels()) {
            for (UISymbolBase* node : reel->symbolNodes) {
                EXPECT_TRUE(node->isVisible());
            }
        }
        unit->closeUI();
        stepFrames(2);
    }
}

TEST_F(MahjongBonusGameTest, ACornerLightsNoLampAndAHitHoldsOneAndAHalfSeconds) {
    UISlotMahjongBonusGame* unit = openToRequest();
    ASSERT_NE(unit, nullptr);
    // Symbol 0 stands for a corner here. The landing position is read before any frame is stepped,
    // so it must be chosen as soon as the reply is handled.
    answer(unit, chance(0, {601, 602, 603, 604}, 0, 2, 0));
    const std::vector<int> corners = {1, 7, 13, 19};
    EXPECT_NE(std::find(corners.begin(), corners.end(), unit->getCurrentPosition()), corners.end());
    stepUntil([unit] { return unit->getState() == LC_STATE_NEXT_CHANCE; });
    for (int n = 1; n <= 8; ++n) {
        EXPECT_EQ(unit->getLamp(n)->getNumberOfRunningActions(), 0) << "lamp " << n;
    }

    // 608 (index 8) lands and a reel shows it: the blinking holds 1.5 s, the lamp sounds 6002.
    stepUntil([unit] { return unit->getState() == LC_STATE_WAITING; });
    answer(unit, chance(608, {608, 601, 602, 603}, 0, 1, 4000));
    stepUntil([unit] { return unit->getState() == LC_STATE_RUN_ENDED; });
    // Cleared once the light has stopped, so that the count below holds only what the blinking
    // lamp plays.
    clearSounds();
    stepUntil([unit] { return unit->getLamp(8)->getNumberOfRunningActions() != 0; }, 3.0f);
    EXPECT_EQ(effectPlays(6002), 1);
    // Timed from the first frame in which lamp 8 is seen blinking. On a timeout the result would
    // be about 3 s and fail the check below.
    const float held = stepUntil([unit] { return unit->getState() == LC_STATE_NEXT_CHANCE; }, 3.0f);
    EXPECT_NEAR(held, 1.5f, 0.05f);
    unit->closeUI();
}

}  // namespace
