// The shared light chase (its path, steps, replies and end) on Water Margin's temple board, and
// what Water Margin shows after the centre reels.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "core/net/message_center.h"
#include "core/util/money.h"
#include "engine/ui/text_bmfont.h"
#include "machines/frames/light_chase_path.h"
#include "machines/watermargin/ui_water_margin_bonus_game.h"
#include "slot/ui_big_win.h"
#include "slot/ui_reel.h"
#include "tests/machines/machine_test_support.h"

namespace {

using engine::testing::advanceSeconds;
using engine::testing::stepFrames;
using machinetest::textOf;

// The expected symbol indexes rest on this row: index 0 is the corner entry, so 201 is index 1 and
// 208 is index 8.
constexpr int kGame = 21;       // 3 chances of symbols 201..208
constexpr int kTotalBet = 900;  // a bonus bet of 100 on nine lines
// Differs from every playerCoin the replies carry (777000, 999000, 5), so an equal balance proves
// that a reply's coins were not applied.
constexpr uint64_t kCoins = 123456;

// Builds the body of an accepted reply. The two partial wins stay 0, so the total alone drives the
// score and the big win. For example, chance(208, {208, 201, 202, 203}, 0, 2, 100) lands on 208
// with two chances left and a running total of 100.
std::string chance(int symbol, const std::vector<int>& reels, int reelsHit, int remain, int64_t total,
                   int64_t coins = 777000) {
    std::string list;
    for (int id : reels) {
        list += (list.empty() ? "" : ",") + std::to_string(id);
    }
    return "{\"ERR_CODE\":1,\"symbolID\":" + std::to_string(symbol) + ",\"reels\":[" + list +
           "],\"reelsHit\":" + std::to_string(reelsHit) + ",\"remain\":" + std::to_string(remain) +
           ",\"symbolWinCoin\":0,\"reelWinCoin\":0,\"totalWinCoin\":" + std::to_string(total) +
           ",\"playerCoin\":" + std::to_string(coins) + "}";
}

// Drives the real bonus window frame by frame. Requests go to a scripted transport, while replies
// are handed straight to the window, so a test decides when each one arrives.
class LightChaseTest : public machinetest::MachineTest {
protected:
    void SetUp() override {
        MachineTest::SetUp();
        engine::FileUtils::getInstance()->setSearchPaths({"GUI", "FX/Particle", "FX", "BMFonts", "i18n/en_us", "Table", ""});
        TextureManager::initDictionaryByPath();
        transport = std::make_shared<engine::network::ScriptedTransport>();
        // Requests to other addresses, such as the player data asked for after a refusal, get this
        // plain success.
        transport->setDefaultReply(engine::network::ScriptedReply::answer(R"({"ERR_CODE":1})"));
        engine::network::HttpClient::getInstance()->setTransport(transport);
        // The machine's own address is scripted to stay silent, so a chance is answered only when
        // a test delivers the reply by hand.
        for (int i = 0; i < 100; ++i) {
            transport->replyTo(MessageCenter::getApiBaseUrl() + "slot/matsaigame", engine::network::ScriptedReply::silence());
        }
        Player::getInstance()->setCoin(kCoins);
    }

    static UIWaterMarginBonusGame* game() {
        return dynamic_cast<UIWaterMarginBonusGame*>(ui()->getController(EUITAG_WATERMARGIN_BONUS_GAME));
    }
    // Sets the game's info before opening it. With remain 0 the chances come from the game's table
    // row (3 for kGame); a positive remain, as in the big win test, resumes with that many.
    static UIWaterMarginBonusGame* open(int gameId = kGame, int remain = 0, bool autoPlay = false) {
        UIWaterMarginBonusGame* unit = game();
        EXPECT_NE(unit, nullptr);
        unit->setGameInfo(gameId, kTotalBet, autoPlay);
        EXPECT_TRUE(unit->openUI(gameId, kTotalBet, remain));
        stepFrames(1);
        return unit;
    }
    // Steps one frame at a time and returns the simulated seconds, exact to a frame. Running out
    // of time is not a failure here, so a caller must check the state or the returned time itself.
    // A condition that already holds returns 0 without a step.
    template <class Done>
    static float stepUntil(Done done, float seconds = 30.0f) {
        float t = 0.0f;
        while (!done() && t < seconds) {
            stepFrames(1);
            t += engine::testing::kFrame;
        }
        return t;
    }
    // Counts the requests the message center has on record, not just those still open, so a second
    // request for the same chance would show. clearRequest() starts the count again.
    static int requests(int tag) {
        int count = 0;
        for (const engine::network::HttpRequest* request : MessageCenter::getInstance()->getRequests()) {
            count += std::string(request->getTag()) == std::to_string(tag) ? 1 : 0;
        }
        return count;
    }
    // Opens the game and steps to its first request.
    static UIWaterMarginBonusGame* openToRequest(int gameId = kGame, int remain = 0, bool autoPlay = false) {
        UIWaterMarginBonusGame* unit = open(gameId, remain, autoPlay);
        stepUntil([unit] { return unit->getState() == LC_STATE_WAITING; });
        EXPECT_EQ(unit->getState(), LC_STATE_WAITING);
        return unit;
    }
    // Tag 19 is the chance request. The reply is handled inside this call, so state and position
    // can be checked on the next line without a step.
    static void answer(UIWaterMarginBonusGame* unit, const std::string& body) { unit->onDispatchResponse("19", body); }
    static UIBigWin* bigWin() { return dynamic_cast<UIBigWin*>(ui()->getController(EUITAG_BIGWIN)); }

    std::shared_ptr<engine::network::ScriptedTransport> transport;
};

// ---------------------------------------------------------------- the path

TEST(LightChasePathTest, PositionsAndTimes) {
    struct Case {
        int start, target, ring, minPath;
        int length;
        int loopEnd;  // the stop five before the end
    };
    // The stop five before the target must come round at a length of at least minPath, and five
    // more stops follow. From 1 to 3 on 24, 3 - 5 wraps to 22, which is passed at 22, 46 and 70
    // positions; 70 is the first to reach 54, so the length is 75. On 26 stops it is 24, passed at
    // 24, 50 and 76, giving 81.
    const Case cases[] = {
        {1, 10, 24, 54, 82, 5},
        {1, 3, 24, 54, 75, 22},
        {1, 3, 26, 58, 81, 24},
        {22, 7, 24, 54, 82, 2},  // round the end of the ring
    };
    for (const Case& c : cases) {
        const LightChasePath run = lightChasePath(c.start, c.target, c.ring, c.minPath, 0.1f);
        const int n = static_cast<int>(run.positions.size());
        EXPECT_EQ(n, c.length) << c.target << " on " << c.ring;
        // Guards the lines below: n - 6 must be a valid index and n - 10 a positive divisor.
        ASSERT_GE(n, 11);
        EXPECT_EQ(run.positions.front(), c.start);
        EXPECT_EQ(run.positions.back(), c.target);
        EXPECT_EQ(run.positions[static_cast<std::size_t>(n - 6)], c.loopEnd);
        EXPECT_FLOAT_EQ(run.d, 1.1f / static_cast<float>(n - 10));
    }
    // From 1 to 10 the stop 5 is passed at 29 and 53 positions, too short, and ends the loop at 77.
    const LightChasePath run = lightChasePath(1, 10, 24, 54, 0.1f);
    // Lengths count from one and indexes from zero, hence length - 1.
    for (int length : {5, 29, 53, 77}) {
        EXPECT_EQ(run.positions[static_cast<std::size_t>(length - 1)], 5) << length;
    }
    // 82 positions less the 10 at the two ends leave 72 to share 1.1 s, about 0.0153 s each.
    const float d = 1.1f / 72.0f;
    // The slow start: a light every 0.14 s, the first four lingering.
    const float tail[] = {0.44f, 0.34f, 0.24f, 0.14f};
    for (int i = 0; i < 4; ++i) {
        EXPECT_FLOAT_EQ(run.steps[static_cast<std::size_t>(i)].wait, 0.14f);
        EXPECT_NEAR(run.steps[static_cast<std::size_t>(i)].lit, tail[i], 1e-6);
    }
    EXPECT_FLOAT_EQ(run.steps[4].lit, d + 0.1f);
    // The last argument is extra time that a light lingers: with 0 the fifth light is lit for d
    // alone.
    EXPECT_FLOAT_EQ(lightChasePath(1, 10, 24, 54, 0.0f).steps[4].lit, d);
    // The end: 2d, then five steps of 0.36 s, the target left lit.
    const std::size_t n = run.steps.size();
    EXPECT_FLOAT_EQ(run.steps[n - 7].lit, 2 * d);
    EXPECT_FLOAT_EQ(run.steps[n - 6].wait, 2 * d);
    for (std::size_t i = n - 5; i < n; ++i) {
        EXPECT_FLOAT_EQ(run.steps[i].wait, 0.36f);
    }
    // A negative lit time marks a light that is never switched off.
    EXPECT_LT(run.steps.back().lit, 0.0f);
    float total = 0.0f;
    for (const LightChaseStep& step : run.steps) {
        total += step.wait;
    }
    // One wait for each of the 82 positions: 5 slow, 71 at d, one at 2d and 5 at the end, which
    // makes 0.7 + 1.115 + 1.8, about 3.62 s.
    EXPECT_NEAR(total, 5 * 0.14f + 71 * d + 2 * d + 5 * 0.36f, 1e-4);
    EXPECT_TRUE(lightChasePositions(1, 40, 24, 54).empty()) << "a target off the ring";
}

// ---------------------------------------------------------------- the steps

TEST_F(LightChaseTest, EntryThenOneRequestPerSecondTick) {
    UIWaterMarginBonusGame* unit = open();
    ASSERT_NE(unit->getStartLayout(), nullptr);
    EXPECT_EQ(unit->getState(), LC_STATE_ENTERING);
    EXPECT_TRUE(unit->getStartLayout()->isVisible());
    EXPECT_FALSE(unit->getBoard()->isVisible());
    EXPECT_EQ(unit->getChances(), 3);
    EXPECT_EQ(textOf(unit->getTotalBetLabel()), "900");
    // The start timeline lasts 2.0 s, then the board fades in over 0.5 s.
    const float entered = stepUntil([unit] { return unit->getState() == LC_STATE_REQUEST; });
    EXPECT_NEAR(entered, 2.5f, 0.1f);
    EXPECT_TRUE(unit->getBoard()->isVisible());
    EXPECT_EQ(unit->getBoard()->getOpacity(), 255);
    EXPECT_EQ(requests(19), 0) << "the request waits for the second-tick";
    // A second-tick is at most one second away; the extra 0.05 s covers frame rounding.
    stepUntil([unit] { return unit->getState() != LC_STATE_REQUEST; }, 1.05f);
    EXPECT_EQ(unit->getState(), LC_STATE_WAITING);
    EXPECT_EQ(requests(19), 1);
    // Three more ticks pass with the request unanswered, and none of them may send another.
    advanceSeconds(3.0f);
    EXPECT_EQ(requests(19), 1) << "one request per chance";
    unit->closeUI();
}

TEST_F(LightChaseTest, AHitBlinksAndTheLastChanceEndsInTheServersCoins) {
    UIWaterMarginBonusGame* unit = openToRequest();
    unit->onDispatchResponse("20", chance(208, {208, 208, 208, 201}, 1, 2, 4000));
    EXPECT_EQ(unit->getState(), LC_STATE_WAITING) << "tag 20 is the machine's debug grid";
    // 208 (index 8) lands; reels 1-3 show it: a hit.
    answer(unit, chance(208, {208, 208, 208, 201}, 1, 2, 4000));
    EXPECT_EQ(unit->getState(), LC_STATE_RUNNING);
    EXPECT_TRUE(unit->isSpinning());
    // A symbol can own several stops, and the window picks one of them, so the test checks
    // membership and not a fixed position.
    const std::vector<int>& group = unit->getGroups()[8];
    // Already the final target, though the light has only begun to run.
    const int target = unit->getCurrentPosition();
    EXPECT_NE(std::find(group.begin(), group.end(), target), group.end()) << target;
    // Differs from the first reply in symbol, chances and total, so taking it would show at once
    // in the chances left.
    answer(unit, chance(201, {201, 201, 201, 201}, 3, 0, 1));
    EXPECT_EQ(unit->getChances(), 2) << "a second reply while running is not a chance";

    stepUntil([unit] { return unit->getState() == LC_STATE_RUN_ENDED; });
    EXPECT_TRUE(unit->isPositionLit(target));
    advanceSeconds(1.0f);  // the result: seven blinks, the lamp tinted
    advanceSeconds(0.05f);
    EXPECT_EQ(unit->getState(), LC_STATE_RUN_ENDED) << "the hit holds";
    EXPECT_NE(unit->getLamp(8)->getNumberOfRunningActions(), 0) << "the landed symbol's lamp flashes";
    EXPECT_LT(unit->getLamp(8)->getColor().r, 255);
    // Symbol 201 stands on the fourth reel but did not land, so its lamp stays still.
    EXPECT_EQ(unit->getLamp(1)->getNumberOfRunningActions(), 0);
    // 1.0 s and 0.05 s have passed already, so the whole hold after a hit is about 2.0 s.
    const float held = stepUntil([unit] { return unit->getState() == LC_STATE_NEXT_CHANCE; }, 2.0f);
    EXPECT_NEAR(held, 0.95f, 0.05f);
    advanceSeconds(0.5f);
    EXPECT_TRUE(unit->isPositionLit(target)) << "ends lit after seven blinks";
    EXPECT_EQ(unit->getLamp(8)->getColor().g, 255) << "and the lamp white again";
    // The score counts up to the total rather than jumping, so it needs time to arrive.
    stepUntil([unit] { return unit->getShownScore() == 4000; }, 2.0f);
    EXPECT_EQ(textOf(unit->getScoreLabel()), "4000");
    EXPECT_EQ(textOf(unit->getChanceLabel()), "2");

    // The next chance: a corner, nothing hit, the last one.
    stepUntil([unit] { return unit->getState() == LC_STATE_WAITING; });
    EXPECT_EQ(requests(19), 2);
    // Landing symbol 0 means a corner. The total is still 4000 because it is the running total,
    // not this chance's win, and remain 0 sends the game on to its end.
    answer(unit, chance(0, {201, 202, 203, 204}, 0, 0, 4000, 999000));
    const std::vector<int>& corners = unit->getGroups()[0];
    EXPECT_NE(std::find(corners.begin(), corners.end(), unit->getCurrentPosition()), corners.end());
    stepUntil([unit] { return unit->getState() == LC_STATE_COUNTING; });
    EXPECT_TRUE(unit->getResultLabel()->isVisible());
    EXPECT_EQ(Player::getInstance()->getCoin(), kCoins) << "the coins wait for the end";
    stepUntil([unit] { return unit->getState() == LC_STATE_DONE; }, 5.0f);
    EXPECT_EQ(textOf(unit->getResultLabel()), "WIN " + GetMoneyFormat(4000));
    EXPECT_EQ(Player::getInstance()->getCoin(), 999000u);
    EXPECT_TRUE(unit->isOpen());
    // The result stays up for 1.5 s after the coins are paid, then the window closes by itself.
    const float closing = stepUntil([unit] { return !unit->isOpen(); }, 3.0f);
    EXPECT_NEAR(closing, 1.5f, 0.05f);
    EXPECT_EQ(requests(19), 2);
}

TEST_F(LightChaseTest, BigWinFromFiveTimesTheBetAndItsAutoClose) {
    struct Case {
        int64_t total;
        bool autoPlay;
        int level;  // 0: none
        float autoClose;
    };
    // With a bet of 900 the levels begin at 4500, 9000 and 18000, and 4499 is one coin short. Only
    // auto play sets an auto-close delay.
    const Case cases[] = {
        {5 * kTotalBet - 1, false, 0, 0.0f}, {5 * kTotalBet, false, 1, 0.0f}, {10 * kTotalBet, false, 2, 0.0f},
        {20 * kTotalBet, false, 3, 0.0f},    {5 * kTotalBet, true, 1, 5.0f},  {10 * kTotalBet, true, 2, 9.0f},
        {20 * kTotalBet, true, 3, 13.0f},
    };
    for (const Case& c : cases) {
        UIBigWin* window = bigWin();
        ASSERT_NE(window, nullptr);
        // The window outlives each case, so it is closed and its level cleared, or one case's win
        // could pass for the next one's.
        window->closeUI();
        window->winLevel = 0;
        stepFrames(2);
        // One chance left, and the reply brings remain 0, so a single answer ends the game.
        UIWaterMarginBonusGame* unit = openToRequest(kGame, 1, c.autoPlay);
        answer(unit, chance(201, {202, 203, 204, 205}, 0, 0, c.total));
        stepUntil([unit] { return !unit->isOpen(); });
        // The big win is looked for only after the bonus window has closed, with two frames for it
        // to open.
        stepFrames(2);
        EXPECT_EQ(window->isOpen(), c.level > 0) << c.total;
        EXPECT_EQ(window->winLevel, c.level) << c.total;
        if (c.level > 0) {
            EXPECT_EQ(window->winCoin, static_cast<uint64_t>(c.total));
            EXPECT_FLOAT_EQ(window->autoCloseDelay, c.autoClose);
            EXPECT_EQ(window->shareDefault, !c.autoPlay);
        }
    }
}

TEST_F(LightChaseTest, RefusedOrUnplayableRepliesCloseWithTheCoinsUntouched) {
    const std::string good = chance(208, {208, 201, 202, 203}, 0, 2, 100);
    // Takes one key out of an otherwise good reply, so that the missing key is the only reason to
    // refuse it.
    auto without = [&](const std::string& key) {
        rapidjson::Document doc;
        doc.Parse(good.c_str());
        doc.RemoveMember(key.c_str());
        return slottest::text(doc);
    };
    struct Case {
        const char* name;
        std::string body;
    };
    // Each body breaks one rule: every key present and of the right type, an accepted code, a
    // landed symbol the game knows, and four centre symbols from its list. Symbol 0 may be landed
    // on but may not stand in the centre.
    const Case cases[] = {
        {"a key missing", without("reelWinCoin")},
        {"reels missing", without("reels")},
        {"a wrong type", R"({"ERR_CODE":1,"symbolID":"208","reels":[208,201,202,203],"reelsHit":0,"remain":2,)"
                         R"("symbolWinCoin":0,"reelWinCoin":0,"totalWinCoin":100,"playerCoin":5})"},
        {"refused", R"({"ERR_CODE":1402})"},
        {"unreadable", "<html>"},
        {"an unknown landed symbol", chance(299, {208, 201, 202, 203}, 0, 2, 100)},
        {"an unknown centre symbol", chance(208, {208, 201, 299, 203}, 0, 2, 100)},
        {"a centre corner", chance(208, {208, 0, 202, 203}, 0, 2, 100)},
        {"three columns", chance(208, {208, 201, 202}, 0, 2, 100)},
    };
    for (const Case& c : cases) {
        UIWaterMarginBonusGame* unit = openToRequest();
        // Forgets the earlier requests, so the count of tag 12 below belongs to this refusal
        // alone.
        MessageCenter::getInstance()->clearRequest();
        answer(unit, c.body);
        EXPECT_FALSE(unit->isOpen()) << c.name;
        EXPECT_EQ(Player::getInstance()->getCoin(), kCoins) << c.name;
        EXPECT_EQ(requests(12), 1) << c.name << ": the player data is asked for";
        stepFrames(2);
    }
}

TEST_F(LightChaseTest, ReopeningStartsAgainAndAnotherGameBringsItsSymbols) {
    UIWaterMarginBonusGame* unit = openToRequest();
    answer(unit, chance(205, {205, 201, 202, 203}, 0, 2, 700));
    stepUntil([unit] { return unit->getState() == LC_STATE_NEXT_CHANCE; });
    stepUntil([unit] { return unit->getShownScore() == 700; }, 2.0f);
    // The light must have left stop 1, or finding it there after reopening would prove nothing.
    ASSERT_NE(unit->getCurrentPosition(), 1);
    unit->closeUI();
    stepFrames(2);

    // A game of other symbols in the same visit.
    auto& rows = ExternalTable<MaTsaiGameData>::getInstance()->_records;
    MaTsaiGameData other = rows.at(kGame);
    other.ID = 29;
    other.ChanceCount = 2;
    // The reversed row reads 208 down to 201, and the zero put at index 5 ends the list after 204.
    std::reverse(std::begin(other.Symbols), std::begin(other.Symbols) + 8);
    other.Symbols[5].SymbolID = 0;  // five symbols: 208, 207, 206, 205, 204
    rows[29] = other;
    unit = open(29);
    EXPECT_EQ(unit->getCurrentPosition(), 1);
    EXPECT_EQ(unit->getShownScore(), 0);
    EXPECT_EQ(textOf(unit->getScoreLabel()), "0");
    EXPECT_EQ(unit->getChances(), 2);
    // The leading 0 is the corner entry, which has no reel symbol: six entries here, but five reel
    // specs.
    EXPECT_EQ(unit->getSymbolList(), (std::vector<int>{0, 208, 207, 206, 205, 204}));
    EXPECT_EQ(unit->getReelSpecs().size(), 5u);
    ASSERT_EQ(unit->getCentreReels().size(), 4u);
    EXPECT_EQ(unit->getCentreReels()[0]->symbolSpecs.size(), 5u);
    stepUntil([unit] { return unit->getState() == LC_STATE_WAITING; });
    // 208 is index 1 now: the single position 10.
    answer(unit, chance(208, {207, 207, 204, 206}, 0, 1, 0));
    EXPECT_EQ(unit->getCurrentPosition(), 10);
    EXPECT_EQ(unit->getState(), LC_STATE_RUNNING);
    // An empty reply in mid-run, then a close in mid-run: the window has to get through both.
    answer(unit, "{}");
    unit->closeUI();
}

// ---------------------------------------------------------------- Water Margin's pattern

TEST_F(LightChaseTest, WaterMarginShowsTheWinningRunUntilTheNextRequest) {
    UIWaterMarginBonusGame* unit = openToRequest();
    // The landed 203 is not in the centre, so the run of 204 on reels 2 to 4 is the only thing to
    // show.
    answer(unit, chance(203, {201, 204, 204, 204}, 2, 1, 300));
    advanceSeconds(2.95f);
    EXPECT_TRUE(unit->getSymbolAnimations().empty());
    for (UIReelBase* reel : unit->getCentreReels()) {
        EXPECT_FALSE(reel->isScrolling()) << "every reel stopped by 2.5 s";
    }
    // Brackets the start of the show: nothing at 2.95 s after the reply, everything by 3.05 s.
    advanceSeconds(0.1f);
    ASSERT_EQ(unit->getSymbolAnimations().size(), 3u);
    // Reels count from one and the run begins at reel 2, so reel n has animation n - 2.
    for (int n = 2; n <= 4; ++n) {
        EXPECT_EQ(unit->getSymbolAnimations()[static_cast<std::size_t>(n - 2)]->getParent(), unit->getReelFrame(n));
    }
    EXPECT_NE(unit->getPattern(2)->getNumberOfRunningActions(), 0);
    EXPECT_EQ(unit->getPattern(1)->getNumberOfRunningActions(), 0);
    EXPECT_EQ(unit->getPattern(3)->getNumberOfRunningActions(), 0);
    // Now 5.6 s after the reply. Blinks begun at about 3.0 s end near 5.7 s, between this check
    // and the one at 5.75 s.
    advanceSeconds(2.55f);
    EXPECT_NE(unit->getPattern(2)->getNumberOfRunningActions(), 0) << "nine blinks take 2.7 s";
    advanceSeconds(0.15f);
    EXPECT_EQ(unit->getPattern(2)->getNumberOfRunningActions(), 0);
    EXPECT_EQ(unit->getPattern(2)->getOpacity(), 255);
    // Still there through the result, gone with the next request.
    EXPECT_EQ(unit->getSymbolAnimations().size(), 3u);
    stepUntil([unit] { return unit->getState() == LC_STATE_WAITING; });
    EXPECT_TRUE(unit->getSymbolAnimations().empty());
    // Clearing the animations must leave every symbol on the reels visible, or the next spin would
    // run with gaps.
    for (UIReelBase* reel : unit->getCentreReels()) {
        for (UISymbolBase* node : reel->symbolNodes) {
            EXPECT_TRUE(node->isVisible());
        }
    }
    unit->closeUI();
}

}  // namespace
