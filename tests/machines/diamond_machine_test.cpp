// The Diamond machine on its sample package: the column stops of the one-cell frame, the fever
// counters, fever games (started, chained, resumed), the tease, the fever window and the pay table.
#include <algorithm>
#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "core/net/message_center.h"
#include "core/tables/slot_records.h"
#include "engine/base/random.h"
#include "engine/network/http_client.h"
#include "engine/network/scripted_transport.h"
#include "engine/particles/particle_system.h"
#include "engine/ui/image_view.h"
#include "engine/ui/loading_bar.h"
#include "engine/ui/text_bmfont.h"
#include "machines/diamond/ui_slot_diamond.h"
#include "machines/diamond/ui_slot_diamond_windows.h"
#include "machines/frames/fever_mode.h"
#include "tests/machines/machine_test_support.h"
#include "ui/framework/ui_tag.h"

using namespace machinetest;
using engine::testing::advanceSeconds;
using engine::testing::kFrame;
using engine::testing::stepFrames;
using engine::testing::tapNode;

namespace {

// The controller is registered under the machine base tag plus the machine's own id. The sum of an
// enum and an integer is a plain integer, so it has to be cast back to be used as a tag.
constexpr EUITAG kDiamondTag = static_cast<EUITAG>(EUITAG_SLOT_MACHINE_BASE + UISlotDiamond::kMachineId);

// Nine one-cell reels, reel k showing symbols[k - 1].
rapidjson::Document diamondReply(const std::vector<int>& symbols = {140, 141, 143, 144, 145, 147, 148, 149, 151}) {
    Grid grid;
    // Each symbol becomes a column of its own with a single cell, so the position in the list is
    // the reel index that getReels() uses, counted from 0.
    for (int symbol : symbols) {
        grid.push_back({symbol});
    }
    rapidjson::Document reply = chiliReply(grid);
    // A neutral start: setPoints overwrites this member with the bet its counters belong to, so it
    // has to run on a reply that is already built.
    slottest::set(reply, "/bonus/bonus_bet", "0");
    return reply;
}

// A line of `same` cells over the reels given (1-based), paying `win`.
void setLine(rapidjson::Document& reply, int lineKey, int symbol, const std::vector<int>& reels, int win) {
    // The position object is written by hand. Reels {1, 2, 3} give
    // "0":{"1":1},"1":{"2":1},"2":{"3":1}: the outer key counts the cells from 0, the inner key is
    // the reel counted from 1, and the value stays 1 because a reel has one cell.
    std::string cells;
    for (std::size_t k = 0; k < reels.size(); ++k) {
        cells += (k ? ",\"" : "\"") + std::to_string(k) + "\":{\"" + std::to_string(reels[k]) + "\":1}";
    }
    slottest::set(reply, "/left_line",
                  ("{\"" + std::to_string(lineKey) + "\":{\"same\":" + std::to_string(reels.size()) +
                   ",\"symbolID\":" + std::to_string(symbol) + ",\"multiple\":1,\"position\":{" + cells + "}}}")
                      .c_str());
    slottest::set(reply, "/win", ("{\"win_coin\": " + std::to_string(win) + ", \"win_level\": 0}").c_str());
}

// The counters of the reply: the fever types' numbers, -1 left out.
void setPoints(rapidjson::Document& reply, int bet, int blue, int purple, int red) {
    std::string set = "{";
    // The array order fixes the type numbers: blue is 1, purple 2 and red 3. The call with 3, -1,
    // -1 therefore yields {"1":{"FeverType":1,"num":3}}, and three negative numbers yield an empty
    // object.
    const int nums[3] = {blue, purple, red};
    for (int type = 1; type <= 3; ++type) {
        if (nums[type - 1] < 0) {
            continue;
        }
        // The comma depends on what has been written, not on the type, because earlier types may
        // have been left out. A length of 1 means that only the opening brace is there.
        set += (set.size() > 1 ? ",\"" : "\"") + std::to_string(type) + "\":{\"FeverType\":" + std::to_string(type) +
               ",\"num\":" + std::to_string(nums[type - 1]) + "}";
    }
    slottest::set(reply, "/point_set", (set + "}").c_str());
    slottest::set(reply, "/bonus/bonus_bet", std::to_string(bet).c_str());
}

// Each pair is a game id and its number of spins, and the order of the list is the order of the
// keys. Since remain_count equals lottery_num and current_count is 0, every game listed is one of
// which nothing has been played yet.
void setBonusPoints(rapidjson::Document& reply, const std::vector<std::pair<int, int>>& games) {
    std::string points = "{";
    for (std::size_t k = 0; k < games.size(); ++k) {
        points += (k ? ",\"" : "\"") + std::to_string(k) + "\":{\"gameID\":" + std::to_string(games[k].first) +
                  ",\"lottery_num\":" + std::to_string(games[k].second) + ",\"remain_count\":" +
                  std::to_string(games[k].second) + ",\"current_count\":0}";
    }
    slottest::set(reply, "/bonus/bonus_point", (points + "}").c_str());
}

// Tests call open() first, which fills `machine`; the other helpers dereference it. They then
// start a spin by a tap or by auto-spin, hand the reply in through answer() or
// onDispatchResponse(), and step frames until the state they want to check is reached. Time moves
// only through the stepping helpers.
class DiamondMachine : public MachineTest {
protected:
    void SetUp() override {
        MachineTest::SetUp();
        engine::FileUtils::getInstance()->setSearchPaths({"Machines/0012", "Machines/0012/GUI", "Machines/0005/GUI",
                                                          "GUI", "FX/Particle", "FX", "i18n/en_us", "Table", ""});
        TextureManager::initDownloadSlotDicitionaryByID(UISlotDiamond::kMachineId);
        SlotMachineInfo info;
        info.jackpot = 1000000;
        info.jackpotEnable = true;
        Player::getInstance()->setSlotMachineInfo(UISlotDiamond::kMachineId, info);
        transport = std::make_shared<engine::network::ScriptedTransport>();
        // Requests get no answer from the transport, so a spin stays in SLOTBTN_WAIT_REPLY until
        // the test itself passes a reply to onDispatchResponse. This puts the moment of the reply
        // in the test's hands.
        transport->setDefaultReply(engine::network::ScriptedReply::silence());
        engine::network::HttpClient::getInstance()->setTransport(transport);
    }

    // It returns void because the ASSERT macros leave the function with a bare return. The same
    // holds for answer().
    void open() {
        machine = dynamic_cast<UISlotDiamond*>(ui()->getController(kDiamondTag));
        ASSERT_NE(machine, nullptr);
        ASSERT_TRUE(machine->openUI());
        stepFrames(1);
    }

    void tapSpin() { tapNode(machine->findWidget("btn_bar_spin")); }

    // The reply for the spin in flight, then frames until every reel has stopped.
    void answer(const rapidjson::Document& body, const char* tag = "9") {
        // A spin must already be waiting for its reply. Callers in auto-spin reach that state with
        // untilWaiting or a stepped frame.
        ASSERT_EQ(machine->getSlotButtonStatus(), SLOTBTN_WAIT_REPLY);
        // This goes well past the 0.2 s at which a reply still finds the minimum spin time
        // running, so the reels can begin to stop without a further wait.
        advanceSeconds(1.1f);
        machine->onDispatchResponse(tag, slottest::text(body));
        // The cap of 900 frames turns a reel that never stops into a failed expectation later on
        // instead of an endless loop.
        for (int frame = 0; frame < 900 && machine->isScrolling(); ++frame) {
            stepFrames(1);
        }
        stepFrames(1);
    }

    // Frames until the machine waits for a spin reply again, at most `limit` seconds; the seconds.
    float untilWaiting(float limit) {
        // A machine that is already waiting gives 0. A result at or above the limit means the time
        // ran out, so callers check the button status or compare the result with the limit.
        float t = 0.0f;
        while (t < limit && machine->getSlotButtonStatus() != SLOTBTN_WAIT_REPLY) {
            stepFrames(1);
            t += kFrame;
        }
        return t;
    }

    static int queued(const std::string& path) {
        int count = 0;
        for (const auto* request : MessageCenter::getInstance()->getRequests()) {
            // The path is matched as a part of the URL, so host and parameters don't matter. The
            // count covers whatever the message center still lists; tests that want only the next
            // call use clearRequest() first.
            count += std::string(request->getUrl()).find(path) != std::string::npos ? 1 : 0;
        }
        return count;
    }

    UISlotDiamondFeverGameStart* feverWindow() const {
        // The cast gives null both for a controller that isn't there and for one of another type,
        // hence the null checks in the tests.
        return dynamic_cast<UISlotDiamondFeverGameStart*>(ui()->getController(EUITAG_DIAMOND_FEVER_GAME_START));
    }

    std::shared_ptr<engine::network::ScriptedTransport> transport;
    // A plain pointer to the controller the UI manager hands out; the fixture doesn't delete it.
    // It is null until open() has run.
    UISlotDiamond* machine = nullptr;
};

}  // namespace

TEST(FeverModeTable, AGameExcludesEveryIndexOfTheMachineButItsFiveSymbols) {
    FeverGameData game;
    game.SymbolID1 = 152;
    game.SymbolID2 = 140;
    game.SymbolID3 = 141;
    game.SymbolID4 = 143;
    game.SymbolID5 = 999;  // outside the machine: excludes nothing more
    SlotMachineData row;
    // Ids 140 to 156 make 17 symbols, and an index is the id less 140. The game's ids 152, 140,
    // 141 and 143 are thus the indexes 12, 0, 1 and 3, and the 13 others are excluded.
    row.SymbolIDStart = 140;
    row.SymbolIDEnd = 156;
    const std::vector<int> excluded = FeverMode::exclusionFor(game, row);
    EXPECT_EQ(excluded.size(), 17u - 4u);
    for (int kept : {0, 1, 3, 12}) {
        EXPECT_EQ(std::count(excluded.begin(), excluded.end(), kept), 0) << kept;
    }
    // The last index of the machine is 156 - 140 = 16. Finding it at the back shows that the end
    // id itself belongs to the range.
    EXPECT_EQ(excluded.back(), 16);
}

TEST_F(DiamondMachine, ReelsStopColumnByColumnAndAColumnButtonStopsItsOwnReelsApart) {
    open();
    ColumnReels* columns = machine->getColumnReels();
    ASSERT_NE(columns, nullptr);
    ASSERT_EQ(machine->getReels().size(), 9u);
    for (int column = 0; column < 3; ++column) {
        EXPECT_FALSE(columns->button(column)->isEnabled()) << "off while idle";
    }
    tapSpin();
    stepFrames(1);
    // The reply comes early on purpose: column buttons can only be tried while the reply is there
    // and the reels are still held by the minimum spin time.
    advanceSeconds(0.2f);
    machine->onDispatchResponse("9", slottest::text(diamondReply()));
    // The minimum spin time still runs: the spin is in status 2 with every column button on.
    ASSERT_EQ(machine->getSlotButtonStatus(), SLOTBTN_SPINNING);
    for (int column = 0; column < 3; ++column) {
        EXPECT_TRUE(columns->button(column)->isEnabled()) << column;
    }
    // Column c holds the reels c, c + 3 and c + 6, so the middle button is answered by reels 1, 4
    // and 7, one after another.
    tapNode(columns->button(1));
    EXPECT_FALSE(columns->button(1)->isEnabled());
    const std::vector<UIReel*>& reels = machine->getReels();
    // Leaving the Endless state means that a stop has been asked for; the reel may well still be
    // moving. That is why the checks below don't use isScrolling.
    auto requested = [&reels](int index) { return reels[static_cast<std::size_t>(index)]->spinState != UIReelBase::Endless; };
    // This extra frame also puts each later check slightly past a multiple of 0.05 s, so that
    // rounding of the frame time can't decide the result.
    stepFrames(1);
    EXPECT_FALSE(requested(1)) << "0.05 s before the first";
    advanceSeconds(0.05f);
    EXPECT_TRUE(requested(1));
    EXPECT_FALSE(requested(4));
    advanceSeconds(0.05f);
    EXPECT_TRUE(requested(4));
    EXPECT_FALSE(requested(7));
    advanceSeconds(0.05f);
    EXPECT_TRUE(requested(7));
    EXPECT_FALSE(requested(0)) << "the other columns wait for the minimum time";
    // No frame is stepped between this tap and the checks below, so the stop has to reach the
    // reels within the tap itself. Columns 0 and 2 have not been stopped by their own buttons.
    tapNode(machine->findWidget("btn_bar_stop"));
    EXPECT_TRUE(requested(0) && requested(2) && requested(8)) << "the stop button stops every reel at once";
    for (int frame = 0; frame < 600 && machine->isScrolling(); ++frame) {
        stepFrames(1);
    }
    stepFrames(1);
    EXPECT_EQ(machine->getSlotButtonStatus(), SLOTBTN_IDLE) << "the last reel to stop presents the result";
    // The count of reels stopped by column has to be back at 0 after the spin, or the next spin
    // would start with a leftover.
    EXPECT_EQ(columns->stopReelCount(), 0);
}

TEST_F(DiamondMachine, AStopOfEveryReelGoesColumnByColumn) {
    open();
    tapSpin();
    stepFrames(1);
    advanceSeconds(1.1f);
    machine->onDispatchResponse("9", slottest::text(diamondReply()));
    std::vector<int> order;
    const std::vector<UIReel*>& reels = machine->getReels();
    for (int frame = 0; frame < 300 && order.size() < reels.size(); ++frame) {
        // Reels are scanned before the frame is stepped, so one released directly by the reply is
        // caught too. Reels leaving Endless in the same frame are noted in index order; the
        // expected 0, 3, 6 before 1 therefore needs the columns to be released in different
        // frames.
        for (std::size_t i = 0; i < reels.size(); ++i) {
            if (reels[i]->spinState != UIReelBase::Endless &&
                std::find(order.begin(), order.end(), static_cast<int>(i)) == order.end()) {
                order.push_back(static_cast<int>(i));
            }
        }
        stepFrames(1);
    }
    EXPECT_EQ(order, (std::vector<int>{0, 3, 6, 1, 4, 7, 2, 5, 8}));
}

TEST_F(DiamondMachine, ColumnButtonsStayOffInAutoSpinAndPressingAStoppedColumnDoesNothing) {
    open();
    ColumnReels* columns = machine->getColumnReels();
    tapNode(machine->findWidget("btn_bar_auto"));
    // The frames let the choice of auto-spin counts come up before one of its entries is tapped;
    // autoNum_0 stands for 10 spins.
    stepFrames(15);
    tapNode(machine->findWidget("autoNum_0"));
    ASSERT_EQ(machine->getAutoCount(), 10);
    stepFrames(1);
    advanceSeconds(1.1f);
    machine->onDispatchResponse("9", slottest::text(diamondReply()));
    EXPECT_FALSE(columns->button(0)->isEnabled()) << "auto-spin leaves them off";
    for (int frame = 0; frame < 600 && machine->isScrolling(); ++frame) {
        stepFrames(1);
    }
    EXPECT_FALSE(columns->stopColumnReelByOrder(2)) << "no reel scrolls";
}

TEST_F(DiamondMachine, ARisingCounterFliesItsIconAfterTheLinesAndHoldsTheNextAutoSpin) {
    open();
    const int bet = machine->getCurBet();
    std::map<int, FeverData> stored;
    // The counters are stored per bet, so the entry has to use the bet the machine currently
    // plays. 2 of 5 gives the 40 % checked below.
    stored[bet].num152 = 2;
    Player::getInstance()->setDiamondFeverNum(stored);
    machine->updateUI();
    // Slightly more than the 2 s the bar takes to fill, so the final value is read and not a step
    // on the way.
    advanceSeconds(2.1f);
    EXPECT_FLOAT_EQ(machine->getFeverBar(1)->getPercent(), 40.0f) << "filled from 0 % over 2 s";
    EXPECT_EQ(textOf(machine->getFeverPanel(1)->getChildByName("number")), "2/5");

    tapNode(machine->findWidget("btn_bar_auto"));
    stepFrames(15);
    tapNode(machine->findWidget("autoNum_0"));
    stepFrames(1);
    rapidjson::Document body = diamondReply({152, 152, 152, 144, 145, 147, 148, 149, 151});
    setLine(body, 1201, 152, {1, 2, 3}, 100);
    // The reply raises type 1 from 2 to 3 for the current bet. The line of symbol 152 on reels 1
    // to 3 gives the icon a place to start from.
    setPoints(body, bet, 3, -1, -1);
    answer(body);
    EXPECT_FLOAT_EQ(machine->getFeverDelay(), 2.6f);
    engine::ui::ImageView* icon = machine->getFeverIcon(1);
    EXPECT_FALSE(icon->isVisible()) << "the icon waits for the line show";
    EXPECT_TRUE(machine->findWidget("img_paline1")->isVisible()) << "the line's number shows while it plays";
    EXPECT_FALSE(machine->findWidget("img_paline2")->isVisible());
    stepFrames(1);
    // Cells are told apart by their x position, and the particles in the same layer are skipped.
    // Reels 0, 1 and 2 stand in three different columns, so three distinct values are expected.
    std::set<int> columnsShown;
    for (engine::Node* child : machine->getSymbolAnimLayer()->getChildren()) {
        if (dynamic_cast<engine::ParticleSystem*>(child) == nullptr) {
            columnsShown.insert(static_cast<int>(child->getPosition().x));
        }
    }
    EXPECT_EQ(columnsShown.size(), 3u) << "each winning cell over its own reel's holder";
    advanceSeconds(2.05f);
    EXPECT_TRUE(icon->isVisible());
    EXPECT_EQ(textOf(machine->getFeverPanel(1)->getChildByName("number")), "3/5");
    const engine::Vec2 from = icon->getPosition();
    bool fromAReel = false;
    for (int reel : {0, 1, 2}) {
        // The icon has already been flying for a moment when its position is read, so it only has
        // to be within 40 units of a reel's holder.
        fromAReel = fromAReel || (machine->getHolderPosition(reel) - from).length() < 40.0f;
    }
    EXPECT_TRUE(fromAReel) << "it leaves one of the line's reels";
    advanceSeconds(2.1f);
    EXPECT_FLOAT_EQ(machine->getFeverBar(1)->getPercent(), 60.0f);
    EXPECT_FALSE(icon->isVisible()) << "back home after 1.3 s";
    EXPECT_FLOAT_EQ(icon->getScale(), 1.0f);
    EXPECT_EQ(machine->getFeverMap().at(bet).num152, 3);
    // The result show ends at 2.0 + 2.6 s; the next auto spin comes at the following second.
    const float waited = untilWaiting(3.0f);
    // About 4.15 s of the 4.6 s have passed by now. The remaining 0.45 s plus at most one second
    // until the next tick make 1.45 s, just under the bound.
    EXPECT_LT(waited, 1.6f);
    EXPECT_EQ(machine->getSlotButtonStatus(), SLOTBTN_WAIT_REPLY);
}

TEST_F(DiamondMachine, CountersStopShortOfFullSwitchWithTheBetAndIgnoreUnknownBets) {
    open();
    const std::vector<int>& bets = machine->getBetList();
    ASSERT_GE(bets.size(), 2u);
    std::map<int, FeverData> stored;
    // The fields are not in the order of the types: type 1 is num152, type 2 is num146 and type 3
    // is num150. 4 of 5 must show as 80 % on bar 2, 1 of 5 as 20 % on bar 3.
    stored[bets[0]].num146 = 4;
    stored[bets[1]].num150 = 1;
    Player::getInstance()->setDiamondFeverNum(stored);
    machine->updateUI();
    // setCurBet takes an index into the bet list, while the map and setFeverNum are keyed by the
    // bet's value.
    machine->setCurBet(0);
    advanceSeconds(2.1f);
    EXPECT_FLOAT_EQ(machine->getFeverBar(2)->getPercent(), 80.0f);
    machine->setFeverNum(bets[0], 2, 5);
    advanceSeconds(2.1f);
    EXPECT_FLOAT_EQ(machine->getFeverBar(2)->getPercent(), 99.0f) << "full shows 99 %";
    EXPECT_EQ(machine->getFeverMap().at(bets[0]).num146, 5) << "type 2 is the third field";
    machine->setCurBet(1);
    stepFrames(1);
    EXPECT_LT(machine->getFeverBar(3)->getPercent(), 5.0f) << "the other bet's bars refill from 0 %";
    advanceSeconds(2.1f);
    EXPECT_FLOAT_EQ(machine->getFeverBar(3)->getPercent(), 20.0f);
    EXPECT_FLOAT_EQ(machine->getFeverBar(2)->getPercent(), 0.0f);
    SpinResponse_FeverNum nums;
    nums.num[0] = 4;
    machine->updateFeverNum(12345, nums);
    // The flags start as true so that the expectation below proves the call wrote false into each
    // of them.
    bool r1 = true, r2 = true, r3 = true;
    machine->chkFeverNumIn(12345, nums, r1, r2, r3);
    EXPECT_FALSE(r1 || r2 || r3) << "a bet outside the map";
    // Counting the key shows that the update did not create an entry for the unknown bet.
    EXPECT_EQ(machine->getFeverMap().count(12345), 0u);
    nums.num[0] = -1;
    machine->updateFeverNum(bets[1], nums);
    EXPECT_EQ(machine->getFeverMap().at(bets[1]).num152, 0) << "-1 changes nothing";
}

TEST_F(DiamondMachine, AFeverGameAddsItsSpinsToAutoSpinAndSendsThemUnchargedThenChainsTheNextGame) {
    open();
    tapNode(machine->findWidget("btn_bar_auto"));
    stepFrames(15);
    tapNode(machine->findWidget("autoNum_0"));  // 10
    // The count is raised after the choice and before the reply. One spin is used up when the
    // result is presented, 20 - 1 = 19, and game 3 then adds its 10.
    machine->setAutoCount(20);
    stepFrames(1);
    rapidjson::Document body = diamondReply();
    // Two games are granted at once: the first one starts, the second has to wait in line until
    // the first is over.
    setBonusPoints(body, {{3, 10}, {5, 2}});
    answer(body);
    EXPECT_TRUE(machine->getFever().isOn());
    EXPECT_EQ(machine->getFever().gameId(), 3);
    EXPECT_EQ(machine->getAutoCount(), 19 + 10);
    EXPECT_EQ(machine->getFreeSpinStatus(), FREESPIN_ON);
    ASSERT_EQ(machine->getWaitingGames().size(), 1u);
    EXPECT_EQ(machine->getWaitingGames()[0].gameID, 5);
    // Every reel draws only from game 3's five symbols.
    for (UIReel* reel : machine->getReels()) {
        EXPECT_EQ(reel->excludedSpecs.size(), 12u);
    }
    UISlotDiamondFeverGameStart* window = feverWindow();
    ASSERT_NE(window, nullptr);
    // The window opens some time after the reply, not with it, so frames are stepped until it
    // does.
    for (int frame = 0; frame < 600 && !window->isOpen(); ++frame) {
        stepFrames(1);
    }
    ASSERT_TRUE(window->isOpen());
    EXPECT_EQ(window->_feverGameId, 3);
    EXPECT_EQ(window->_feverSpinNumber, 1);
    // Coins and requests are taken as a base only now, after the charged spin that won the game,
    // so the checks below concern the first fever spin alone.
    const uint64_t coins = Player::getInstance()->getCoin();
    MessageCenter::getInstance()->clearRequest();
    untilWaiting(10.0f);
    ASSERT_EQ(machine->getSlotButtonStatus(), SLOTBTN_WAIT_REPLY);
    EXPECT_EQ(queued("slot/fevergame"), 1);
    EXPECT_EQ(queued("slot/spin"), 0);
    EXPECT_EQ(Player::getInstance()->getCoin(), coins) << "no coins taken";
    // The last fever spin: the waiting game starts from its presentation.
    rapidjson::Document last = diamondReply();
    // No spins left ends game 3. The reply goes in under tag 10 because it answers a fever spin,
    // not a plain one.
    slottest::set(last, "/fever_num", "0");
    answer(last, "10");
    EXPECT_TRUE(machine->getFever().isOn());
    EXPECT_EQ(machine->getFever().gameId(), 5);
    EXPECT_TRUE(machine->getWaitingGames().empty());
    for (UIReel* reel : machine->getReels()) {
        // Again 17 symbols less the game's five. The exclusion has to be set anew for game 5 and
        // must not be lifted with the end of game 3.
        EXPECT_EQ(reel->excludedSpecs.size(), 12u);
    }
}

TEST_F(DiamondMachine, LeavingMidGameAndComingBackShowsTheStartAndSpinOneAndResumes) {
    Player* player = Player::getInstance();
    player->clearlostBonusAry();
    // The third and fourth arguments are the game and spins left, so game 4 resumes with 6 and
    // game 5 goes into the waiting list. Both must be stored before open(), which reads them.
    player->setlostbonusgame(UISlotDiamond::kMachineId, 4, 6, 100);
    player->setlostbonusgame(UISlotDiamond::kMachineId, 5, 10, 100);
    open();
    EXPECT_TRUE(machine->getFever().isOn());
    EXPECT_EQ(machine->getFever().gameId(), 4);
    EXPECT_EQ(machine->getAutoCount(), 6);
    EXPECT_EQ(machine->getWaitingGames().size(), 1u);
    UISlotDiamondFeverGameStart* window = feverWindow();
    ASSERT_TRUE(window->isOpen()) << "opened at once";
    EXPECT_EQ(window->_feverSpinNumber, 1);
    stepFrames(2);
    EXPECT_TRUE(window->getFeverPanel()->isVisible());
    EXPECT_TRUE(window->getFeverHolder()->isVisible());
    // The start picture lasts 2 s and the count 1 s. At 2.1 s the count is showing, and another
    // second later the window has closed itself.
    advanceSeconds(2.1f);
    EXPECT_TRUE(window->getCountText()->isVisible());
    EXPECT_EQ(window->getCountText()->getString(), "1");
    advanceSeconds(1.0f);
    EXPECT_FALSE(window->isOpen());
    MessageCenter::getInstance()->clearRequest();
    untilWaiting(3.0f);
    EXPECT_EQ(queued("slot/fevergame"), 1);
}

TEST_F(DiamondMachine, TheFeverWindowWaitsForATapWithoutTimesAndATapEndsItsSegments) {
    open();
    UISlotDiamondFeverGameStart* window = feverWindow();
    ASSERT_NE(window, nullptr);
    // The window is configured before it is opened: clear what the last use left, set the kind,
    // then the values for that kind. With no time set, nothing but a tap closes it.
    window->clearSettings();
    window->setUIKind(DIAMOND_OVERALL);
    window->_overallId = 136;
    ASSERT_TRUE(window->openUI());
    advanceSeconds(5.0f);
    EXPECT_TRUE(window->isOpen()) << "all times 0: it waits";
    EXPECT_EQ(effectPlays(UISlotDiamondFeverGameStart::kOpenEffect), 1);
    tapNode(window->getRoot());
    stepFrames(2);
    EXPECT_FALSE(window->isOpen());

    window->clearSettings();
    window->_kindTime[DIAMOND_FEVER_START] = 2.0f;
    window->setUIKind(DIAMOND_FEVER_START);
    window->_feverGameId = 5;
    window->_kindTime[DIAMOND_FEVER_COUNT] = 1.0f;
    // A second call adds a segment behind the first, so this opening plans the start picture for 2
    // s and then the count for 1 s.
    window->setUIKind(DIAMOND_FEVER_COUNT);
    window->_feverSpinNumber = 1;
    ASSERT_TRUE(window->openUI());
    stepFrames(2);
    // The holder gets its picture after the window opens, hence the two frames before; front()
    // needs at least one child.
    auto* picture = dynamic_cast<engine::ui::ImageView*>(window->getFeverHolder()->getChildren().front());
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->getTextureFile(), "diamond_sym_st_nine.png");
    tapNode(window->getRoot());
    stepFrames(2);
    EXPECT_FALSE(window->isOpen());
    // Longer than both segments together, so a timer that outlived the tap would have brought up
    // the count by now.
    advanceSeconds(3.0f);
    EXPECT_FALSE(window->getCountText()->isVisible()) << "the count segment never ran";
}

TEST(DiamondTables, TheFeverWindowsPicturesByGameAndOverallRow) {
    EXPECT_STREQ(UISlotDiamondFeverGameStart::feverGamePicture(3), "diamond_sym_st_p5.png");
    EXPECT_STREQ(UISlotDiamondFeverGameStart::feverGamePicture(4), "diamond_sym_st_k.png");
    // An id without a picture gives a null pointer, and callers have to be ready for it.
    EXPECT_EQ(UISlotDiamondFeverGameStart::feverGamePicture(6), nullptr);
    EXPECT_STREQ(UISlotDiamondFeverGameStart::overallTitle(134), "UISlot_Diamond_artfont01.png");
    EXPECT_STREQ(UISlotDiamondFeverGameStart::overallSymbol(146), "UISlot_Diamond_icon001.png");
    EXPECT_EQ(UISlotDiamondFeverGameStart::overallSymbol(147), nullptr);
}

namespace {

// The picture a one-cell reel shows.
std::string shownOn(const UIReel* reel) {
    // The node lying in the visible row is looked up, since the place of a node in symbolNodes
    // need not be the row it shows.
    return reel->symbolNodes[static_cast<std::size_t>(reel->nodeIndexOfRow(1))]->currentSpec.name;
}

}  // namespace

TEST_F(DiamondMachine, ATeaseLandsOneWinningReelOnTheDecoyThenRespinsItOntoItsSymbolForOneAutoCount) {
    // Whether a winning spin teases is left to chance. The fixed seed makes the run repeatable,
    // and up to 40 spins are tried, well within the 100 of the auto-spin.
    engine::random::seed(7);
    open();
    tapNode(machine->findWidget("btn_bar_auto"));
    stepFrames(15);
    tapNode(machine->findWidget("autoNum_2"));  // 100
    bool teased = false;
    for (int spin = 0; spin < 40 && !teased; ++spin) {
        untilWaiting(5.0f);
        ASSERT_EQ(machine->getSlotButtonStatus(), SLOTBTN_WAIT_REPLY);
        // Read while the spin waits for its reply; the count drops by one only when the result is
        // presented.
        const int before = machine->getAutoCount();
        rapidjson::Document body = diamondReply({140, 140, 140, 144, 145, 147, 148, 149, 151});
        setLine(body, 1201, 140, {1, 2, 3}, 100);
        advanceSeconds(1.1f);
        machine->onDispatchResponse("9", slottest::text(body));
        teased = machine->isTeased();
        if (!teased) {
            continue;
        }
        const int reel = machine->getTeaseReel();
        ASSERT_GE(reel, 0);
        // The line covers reels 1 to 3 counted from 1, which are the indexes 0 to 2 here.
        ASSERT_LE(reel, 2) << "a reel of the winning line";
        UIReel* teaseReel = machine->getReels()[static_cast<std::size_t>(reel)];
        for (int frame = 0; frame < 900 && machine->isScrolling(); ++frame) {
            stepFrames(1);
        }
        // File numbers run one ahead of spec indexes: index 12 is picture 13, and symbol 140 with
        // index 0 is picture 01, which the respun reel must show below.
        EXPECT_EQ(shownOn(teaseReel), "Symbol12_13.png") << "the decoy, spec index 12";
        EXPECT_EQ(machine->getAutoCount(), before - 1);
        EXPECT_EQ(machine->getWin(), 0u) << "no win while the tease is armed";
        stepFrames(2);
        EXPECT_TRUE(teaseReel->isScrolling()) << "spun again";
        for (int frame = 0; frame < 900 && teaseReel->isScrolling(); ++frame) {
            stepFrames(1);
        }
        stepFrames(2);
        EXPECT_EQ(shownOn(teaseReel), "Symbol12_01.png");
        EXPECT_EQ(machine->getWin(), 100u) << "presented again, now for real";
        EXPECT_EQ(machine->getAutoCount(), before - 1) << "the second presentation takes no count";
    }
    // Without this check the test would pass with nothing tested if no spin ever teased.
    EXPECT_TRUE(teased);
}

TEST_F(DiamondMachine, LinesOfTheFeverSymbolsNeverTease) {
    engine::random::seed(11);
    open();
    tapNode(machine->findWidget("btn_bar_auto"));
    stepFrames(15);
    tapNode(machine->findWidget("autoNum_1"));  // 50
    const struct {
        int symbol;
        std::vector<int> reels;
    } lines[] = {{152, {1, 2}}, {146, {1, 2, 3}}, {150, {1, 2, 3}}};
    for (int spin = 0; spin < 24; ++spin) {
        const auto& line = lines[spin % 3];
        untilWaiting(8.0f);
        ASSERT_EQ(machine->getSlotButtonStatus(), SLOTBTN_WAIT_REPLY);
        rapidjson::Document body = diamondReply({line.symbol, line.symbol, line.symbol, 144, 145, 147, 148, 149, 151});
        setLine(body, 1201, line.symbol, line.reels, 10);
        advanceSeconds(1.1f);
        machine->onDispatchResponse("9", slottest::text(body));
        // The tease is decided when the reply comes in, so it can be checked before any reel
        // stops. The reels run out during the next untilWaiting.
        EXPECT_FALSE(machine->isTeased()) << line.symbol;
    }
}

TEST_F(DiamondMachine, ThePayTableOpensOnPageOneOfFiveAndTurnsOnlyWhereThereIsAPage) {
    open();
    tapNode(machine->findWidget("btn_bar_psytable"));
    stepFrames(2);
    auto* table = dynamic_cast<UISlotDiamondPayTable*>(ui()->findUnit(EUITAG_DIAMOND_PAYTABLE));
    ASSERT_NE(table, nullptr);
    ASSERT_TRUE(table->isOpen());
    EXPECT_EQ(table->getMachineId(), UISlotDiamond::kMachineId);
    EXPECT_EQ(table->getCurrentPage(), 1);
    table->touchLeftButton();
    EXPECT_EQ(table->getCurrentPage(), 1);
    // Five presses from page 1: four reach page 5 and the fifth must change nothing.
    for (int page = 2; page <= 6; ++page) {
        table->touchRightButton();
    }
    EXPECT_EQ(table->getCurrentPage(), 5);
    EXPECT_TRUE(table->page(5)->isVisible());
    EXPECT_FALSE(table->page(4)->isVisible());
}
