// The frame's result road on the Chili machine: the windows a reply queues, auto-spin counts and
// its stop rules, the line shows, a refused spin and the controls beside the spin control.
#include <string>
#include <vector>

#include "core/tables/string_table.h"
#include "core/net/message_center.h"
#include "core/net/message_tag.h"
#include "engine/network/http_request.h"
#include "slot/ui_big_win.h"
#include "slot/win_presentations.h"
#include "tests/machines/machine_test_support.h"

using namespace machinetest;
using engine::testing::advanceSeconds;
using engine::testing::kFrame;
using engine::testing::stepFrames;
using engine::testing::tapNode;

namespace {

// Keeps one opened Chili machine per test. The tests drive it with taps, hand-made replies and
// stepped frames, then read its button status, counts, widgets and window queue.
class LineMachineResult : public MachineTest {
protected:
    void SetUp() override {
        MachineTest::SetUp();
        machine = openChili();
        // openChili reports a failed cast without stopping the test, so this fatal check is what
        // lets the test bodies use machine without a null check: after a fatal failure in SetUp
        // the body does not run.
        ASSERT_NE(machine, nullptr);
    }
    // Hides the base helper of the same name, hence the qualified call. A fatal check inside that
    // helper only leaves the helper; the calling test goes on to its next line.
    void spinTo(const rapidjson::Document& body, bool tap = true) { MachineTest::spinTo(machine, body, tap); }
    // Waits for the auto-spin to ask for its next spin.
    bool nextAutoSpin(float limit = 20.0f) {
        // The status is read before each step, so a spin that is already waiting for its reply
        // returns true at once. The limit counts stepped frames, not real time.
        for (float t = 0; t < limit; t += kFrame) {
            if (machine->getSlotButtonStatus() == SLOTBTN_WAIT_REPLY) {
                return true;
            }
            stepFrames(1);
        }
        return false;
    }
    // Opens the list of counts, gives it 0.3 s and picks an entry: in the tests below entry 1
    // means ten spins and entry 4 unlimited. The pick also starts the first spin, so callers
    // follow with a reply or with spinTo without a tap.
    void startAuto(int entry) {
        tapNode(widget(machine, "btn_auto"));
        advanceSeconds(0.3f);
        tapNode(widget(machine, "btn_autonum_" + std::to_string(entry)));
    }
    // Copies the tags in queue order and opens or removes nothing, so a comparison with a list
    // checks the order as well as the content.
    std::vector<int> queuedTags() const {
        std::vector<int> tags;
        for (UIBasicUnit* unit : ui()->getStoredQueue()) {
            tags.push_back(unit->getUITag());
        }
        return tags;
    }

    UISlotChili* machine = nullptr;
};

TEST_F(LineMachineResult, TheWindowsOfAReplyAreQueuedInTheirOrder) {
    struct Case {
        const char* name;
        // Pairs of a JSON pointer and the JSON text to put there, laid over the plain reply one
        // after the other.
        std::vector<std::pair<const char*, const char*>> members;
        std::vector<int> queued;
    };
    // The cases keep raw pointers into this string, so it has to be built before them and outlive
    // them.
    const std::string five = middleLine(501, 5);
    const Case cases[] = {
        {"line only", {}, {}},
        {"jackpot with five of a kind: the jackpot only",
         {{"/jp", R"({"jackpot": 1, "winnings": 3000000, "symbol": 501,
                      "position": {"1": 2, "2": 2, "3": 2, "4": 2, "5": 2}})"}, {"/left_line", five.c_str()}},
         {EUITAG_JACKPOT}},
        {"five of a kind", {{"/left_line", five.c_str()}}, {EUITAG_FIVE_OF_A_KIND}},
        {"big win, then level up",
         {{"/win", R"({"win_coin": 90000, "win_level": 2})"},
          {"/levelup", R"({"upgrade": 1, "award_money": 5000, "award_fbmoney": 0, "award_vip_point": 3})"}},
         {EUITAG_BIGWIN, EUITAG_LEVEL_UP}},
        {"no big win beside free spins starting: their start window only",
         {{"/win", R"({"win_coin": 90000, "win_level": 2})"}, {"/free_spin/action", "0"}, {"/free_spin/remain_count", "10"}},
         {EUITAG_CHILI_FREE_SPIN_START}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        rapidjson::Document body = chiliReply();
        // Set before the members of the case, so a case with its own line replaces this one. Each
        // spin therefore has a line to show, and the windows are still queued when the tags are
        // read.
        slottest::set(body, "/left_line", middleLine(502, 3).c_str());
        for (const auto& [pointer, json] : c.members) {
            slottest::set(body, pointer, json);
        }
        spinTo(body);
        EXPECT_EQ(queuedTags(), c.queued);
        // A line alone does not hold the control: without a queued window the machine is idle
        // although the line shows.
        EXPECT_EQ(machine->getSlotButtonStatus(), c.queued.empty() ? SLOTBTN_IDLE : SLOTBTN_RESULT);
        // The cases share one machine, so windows, auto-spin, free spins and button status are put
        // back by hand before the next tap on the spin control.
        ui()->clearStoredUI();
        machine->stopAutoSpin();
        machine->setFreeSpinStatus(FREESPIN_OFF);
        machine->setFreeSpinCount(0);
        machine->setSlotButtonStatus(SLOTBTN_IDLE);
        stepFrames(2);
    }
}

TEST_F(LineMachineResult, LinesShowForThreeSecondsThenTheWindowsThenEachLineInTurn) {
    rapidjson::Document body = chiliReply();
    slottest::set(body, "/left_line", middleLine(502, 3).c_str());
    slottest::set(body, "/levelup", R"({"upgrade": 1, "award_money": 5000, "award_fbmoney": 0, "award_vip_point": 3})");
    spinTo(body);
    engine::Node* root = machine->getMainNode();
    // Taken while the window is still queued, so that the same unit can be watched from closed to
    // open.
    UIBasicUnit* levelUp = ui()->findUnit(EUITAG_LEVEL_UP);
    ASSERT_NE(levelUp, nullptr);
    stepFrames(2);
    EXPECT_NE(root->getActionByTag(UILineSlotMachine::TAG_ALL_LINES), nullptr);
    EXPECT_GT(machine->getSymbolAnimLayer()->getChildrenCount(), 0u) << "the winning symbols animate";
    // Two frames and 2.9 s stay just short of the three seconds; the 0.2 s that follow pass them.
    advanceSeconds(2.9f);
    EXPECT_FALSE(levelUp->isOpen());
    advanceSeconds(0.2f);
    EXPECT_TRUE(levelUp->isOpen());
    // The turn-by-turn show starts while the window is open, but the status stays at the result
    // until that window is closed.
    EXPECT_NE(root->getActionByTag(UILineSlotMachine::TAG_SINGLE_LINES), nullptr);
    EXPECT_EQ(machine->getSlotButtonStatus(), SLOTBTN_RESULT);
    levelUp->closeUI();
    // Leaves time for the window to close and the status to return to idle; the single-line action
    // runs on beyond that.
    advanceSeconds(2.0f);
    EXPECT_EQ(machine->getSlotButtonStatus(), SLOTBTN_IDLE);
    EXPECT_NE(root->getActionByTag(UILineSlotMachine::TAG_SINGLE_LINES), nullptr) << "until the next spin";

    // A result without lines or windows: idle at once, every symbol white again.
    spinTo(chiliReply());
    EXPECT_EQ(machine->getSlotButtonStatus(), SLOTBTN_IDLE);
    EXPECT_EQ(root->getActionByTag(UILineSlotMachine::TAG_SINGLE_LINES), nullptr);
    advanceSeconds(0.3f);
    for (const UIReel* reel : machine->getReels()) {
        for (UISymbolBase* symbol : reel->symbolNodes) {
            engine::Node* material = symbol->getSymbolMaterial();
            ASSERT_NE(material, nullptr);
            EXPECT_EQ(material->getColor(), engine::Color3B(255, 255, 255));
            EXPECT_EQ(material->getOpacity(), 255);
        }
    }
}

TEST_F(LineMachineResult, AutoSpinCountsDownToItsEndAndUnlimitedShowsTilde) {
    startAuto(1);
    EXPECT_EQ(machine->getAutoCount(), 10);
    // No taps here: spinTo waits for the spin that auto-spin asks for itself. The count has
    // dropped by the time the reels rest, so the third round leaves 7.
    for (int spin = 1; spin <= 10; ++spin) {
        SCOPED_TRACE(spin);
        spinTo(chiliReply(), false);
        EXPECT_EQ(machine->getAutoCount(), 10 - spin);
        // The tenth round leaves 0 and no further spin, so neither the label nor a next request is
        // expected there.
        if (spin < 10) {
            EXPECT_EQ(textOf(widget(machine, "bmf_autocount")), std::to_string(10 - spin));
            ASSERT_TRUE(nextAutoSpin());
        }
    }
    EXPECT_FALSE(machine->isAutoSpining());
    EXPECT_EQ(machine->getAutoSpinStatus(), AUTOSPIN_OFF);
    EXPECT_FALSE(shown(machine, "layout_auto_disable"));
    advanceSeconds(1.0f);
    EXPECT_EQ(machine->getSlotButtonStatus(), SLOTBTN_IDLE) << "no eleventh spin";

    startAuto(4);
    for (int spin = 1; spin <= 3; ++spin) {
        spinTo(chiliReply(), false);
        EXPECT_TRUE(machine->isUnlimitedAuto());
        EXPECT_EQ(textOf(widget(machine, "bmf_autocount")), "~");
        // After the third round a fourth spin is already waiting for its reply, which is the
        // running spin that the tap below must leave alone.
        ASSERT_TRUE(nextAutoSpin());
    }
    // A tap on the control ends auto-spin; the running spin goes on.
    tapNode(widget(machine, "btn_spin"));
    EXPECT_FALSE(machine->isAutoSpining());
    EXPECT_EQ(machine->getSlotButtonStatus(), SLOTBTN_WAIT_REPLY);
}

TEST_F(LineMachineResult, WinTimesEndsAutoSpinOnAWinOfFiveTimesTheTotalBet) {
    // A total bet of 1,000 from a bet of the list and a line count.
    int bet = 0;
    // A bet fits when it divides 1000 and the lines it needs exist. With 20 lines a bet of 50
    // needs 20 and fits, while 40 would need 25 and does not. The last fitting bet of the list
    // wins.
    for (int value : machine->getBetList()) {
        if (1000 % value == 0 && 1000 / value <= machine->getMaxLines() && Player::getInstance()->isBetUsable(value)) {
            bet = value;
        }
    }
    ASSERT_GT(bet, 0);
    Player* player = Player::getInstance();
    player->_stopWinTimes = true;
    player->_winTimes = 5;
    // One coin below and exactly at 5 x 1000: 4999 lets auto-spin go on, 5000 ends it.
    for (uint64_t win : {4999ull, 5000ull}) {
        SCOPED_TRACE(win);
        // Set in every round and checked as a product, because the limit is a multiple of the
        // total bet.
        machine->setCurBet(machine->getBetIndexByBetValue(bet));
        machine->setCurLines(1000 / bet);
        ASSERT_EQ(machine->getTotalBet(), 1000);
        startAuto(1);
        rapidjson::Document body = chiliReply();
        slottest::set(body, "/left_line", middleLine(502, 3).c_str());
        slottest::set(body, "/win/win_coin", std::to_string(win).c_str());
        // The reply is sent directly and not through spinTo, which would return only after the
        // reels have stopped, too late to see when the rule acts.
        advanceSeconds(1.1f);
        reply(machine, body);
        // The rule acts on the reply, before the reels stop.
        EXPECT_EQ(machine->isAutoSpining(), win < 5000);
        // In the 4999 round auto-spin is still on; left running, it would ask for another spin
        // that gets no reply and keep the machine from settling for the next round.
        machine->stopAutoSpin();
        runToIdle(machine);
    }
}

TEST_F(LineMachineResult, ABigWinDuringAutoClosesItselfAfterNineSecondsAndTheNextSpinFollows) {
    startAuto(1);
    rapidjson::Document body = chiliReply();
    slottest::set(body, "/left_line", middleLine(502, 3).c_str());
    slottest::set(body, "/win", R"({"win_coin": 90000, "win_level": 2})");
    spinTo(body, false);
    UIBasicUnit* bigWin = ui()->findUnit(EUITAG_BIGWIN);
    ASSERT_NE(bigWin, nullptr);
    advanceSeconds(3.1f);
    ASSERT_TRUE(bigWin->isOpen());
    EXPECT_EQ(machine->getAutoCount(), 9);
    // The window opens about 3 s after the reels rest, so 3.1 + 8.5 = 11.6 s is still short of its
    // closing at about 12 s. The wait of up to 3 s below covers the closing and the next request.
    advanceSeconds(8.5f);
    EXPECT_TRUE(bigWin->isOpen());
    EXPECT_EQ(machine->getSlotButtonStatus(), SLOTBTN_RESULT);
    EXPECT_TRUE(nextAutoSpin(3.0f));
    EXPECT_FALSE(bigWin->isOpen());
}

TEST_F(LineMachineResult, ARefusedSpinStopsTheReelsEndsAutoSpinAndAsksForThePlayerData) {
    const uint64_t coins = Player::getInstance()->getCoin();
    startAuto(1);
    // The bet is taken when the spin starts, before any reply.
    EXPECT_LT(Player::getInstance()->getCoin(), coins);
    advanceSeconds(0.5f);
    rapidjson::Document refused;
    refused.Parse(R"({"ERR_CODE": 1402})");
    reply(machine, refused);
    EXPECT_FALSE(machine->isAutoSpining());
    // runToIdle returns the time it used, so a value below the limit means that idle was reached
    // and the wait did not run out.
    EXPECT_LT(runToIdle(machine, 5.0f), 5.0f);
    EXPECT_EQ(machine->getSlotButtonStatus(), SLOTBTN_IDLE);
    EXPECT_TRUE(widget(machine, "btn_spin")->isEnabled());
    bool synced = false;
    // Request tags are text, so the message number is compared as a string. Only the request is
    // checked here, not a coin total.
    for (const engine::network::HttpRequest* request : MessageCenter::getInstance()->getRequests()) {
        synced = synced || std::string(request->getTag()) == std::to_string(EMSGTAG_SYNC_PLAYER_DATA);
    }
    EXPECT_TRUE(synced) << "the coins come back from the server";
}

TEST_F(LineMachineResult, AReplyThatNeverComesShowsTheWaitToastEveryElevenSeconds) {
    tapNode(widget(machine, "btn_spin"));
    std::vector<float> opened;
    bool wasOpen = false;
    // 25 s hold the toasts at 11 s and 22 s and end before a third at 33 s.
    for (float t = 0; t < 25.0f; t += kFrame) {
        stepFrames(1);
        UIBasicUnit* toast = ui()->findUnit(EUITAG_SHORT_MESSAGE);
        const bool open = toast != nullptr && toast->isOpen();
        // Counts the change from closed to open, so a toast that stays for many frames is noted
        // once, and the second counts only if the first has closed.
        if (open && !wasOpen) {
            opened.push_back(t);
        }
        wasOpen = open;
    }
    ASSERT_EQ(opened.size(), 2u);
    EXPECT_NEAR(opened[0], 11.0f, 1.1f);
    EXPECT_NEAR(opened[1], 22.0f, 1.1f);
}

TEST_F(LineMachineResult, LineButtonsStepOnReleaseAndJumpOnceWhenHeld) {
    tapNode(widget(machine, "btn_lines"));
    advanceSeconds(0.3f);
    engine::ui::Widget* add = widget(machine, "btn_addline");
    engine::ui::Widget* minus = widget(machine, "btn_minusline");
    const engine::Vec2 addAt = engine::testing::worldCenterOf(add);
    const engine::Vec2 minusAt = engine::testing::worldCenterOf(minus);
    ASSERT_EQ(machine->getCurLines(), machine->getMaxLines());
    struct Case {
        engine::Vec2 at;
        float hold;
        int lines;
    };
    // Each case starts from the lines the one before it left: 20, 19, 18, 19, 1, 1, 20, 20. A hold
    // of 0.5 s is still a single step, 1.3 s jumps to the end, and a step at 1 or 20 changes
    // nothing.
    const Case cases[] = {
        {minusAt, 0.5f, 19}, {minusAt, 0.1f, 18}, {addAt, 0.5f, 19},
        {minusAt, 1.3f, 1},  {minusAt, 0.1f, 1},  {addAt, 1.3f, 20}, {addAt, 0.1f, 20},
    };
    for (const Case& c : cases) {
        engine::testing::touchBegin(c.at);
        advanceSeconds(c.hold);
        engine::testing::touchEnd(c.at);
        EXPECT_EQ(machine->getCurLines(), c.lines);
        EXPECT_EQ(textOf(widget(machine, "bmf_linenum_edit")), std::to_string(c.lines));
    }
    EXPECT_EQ(machine->getTotalBet(), machine->getCurBet() * 20);
}

TEST_F(LineMachineResult, ALockedBetShowsItsLevelAndMaxBetTakesTheLastUsableBet) {
    // A low level, so that the list holds bets still locked.
    Player::getInstance()->setLevel(3);
    // The fixture computed the thresholds for level 30, so they are refreshed after the level
    // changes and before the maximum bet is taken.
    Player::getInstance()->refreshBetThreshold();
    machine->setMaxLineAndBet();
    const std::vector<int>& bets = machine->getBetList();
    ASSERT_LE(bets.size(), 8u);
    int locked = -1;
    int lastUsable = -1;
    // The conditional chooses which variable receives the index, so each ends at the last bet of
    // its kind: usable, usable, locked, locked gives lastUsable 1 and locked 3.
    for (std::size_t i = 0; i < bets.size(); ++i) {
        (Player::getInstance()->isBetUsable(bets[i]) ? lastUsable : locked) = static_cast<int>(i);
    }
    ASSERT_GE(locked, 0);
    EXPECT_EQ(machine->getCurBetIndex(), lastUsable);
    tapNode(widget(machine, "btn_bet"));
    advanceSeconds(0.3f);
    // Widget names count from 1, list indexes from 0.
    engine::ui::Widget* level = widget(machine, "layout_betlevel_" + std::to_string(locked + 1));
    ASSERT_NE(level, nullptr);
    EXPECT_TRUE(engine::ui::Helper::seekWidgetByName(level, "img_lock")->isVisible());
    machine->setCurBet(0);
    tapNode(engine::ui::Helper::seekWidgetByName(level, "btn_betlevel"));
    EXPECT_EQ(machine->getCurBetIndex(), 0);
    UIBasicUnit* toast = ui()->findUnit(EUITAG_SHORT_MESSAGE);
    ASSERT_TRUE(toast != nullptr && toast->isOpen());
    const std::string expected = composeStringData(safeGetStringData(UILineSlotMachine::kLockedBetString),
                                                   std::to_string(UISlotUtils::getBetUnlockLevel(bets[locked])));
    EXPECT_TRUE(showsText(toast->getMainNode(), expected)) << expected;
}

}  // namespace

namespace {

// The bag reaches any line machine through one cast; the Chili's item row sets bet index 2 and
// five free spins; a bet index past the list keeps the current bet.
TEST_F(LineMachineResult, AFreeSpinItemStartsFreeSpinsAtItsBetThroughTheBagsInterface) {
    // Starting from a UIBasicUnit pointer makes the cast look up the interface at run time, as for
    // a caller that knows only the unit.
    auto* items = dynamic_cast<MachineItemsProtocol*>(static_cast<UIBasicUnit*>(machine));
    ASSERT_NE(items, nullptr);
    EXPECT_FALSE(items->isScrolling());
    EXPECT_FALSE(items->isAutoSpining());
    items->startItemFreeSpin(999);  // no such item: nothing
    EXPECT_EQ(machine->getFreeSpinStatus(), FREESPIN_OFF);
    EXPECT_NE(items->startItemFeverGame(2), 0) << "a line machine refuses fever items";
    const int bet = machine->getCurBetIndex();
    items->startItemFreeSpin(1);  // bet index 100
    EXPECT_EQ(machine->getCurBetIndex(), bet);
    EXPECT_EQ(machine->getAutoCount(), 10);
    const uint64_t coins = Player::getInstance()->getCoin();
    // The new item replaces the ten spins of the first one: the count becomes 5, not 15.
    items->startItemFreeSpin(2);
    EXPECT_EQ(machine->getCurBetIndex(), 2);
    EXPECT_EQ(machine->getFreeSpinStatus(), FREESPIN_ON);
    EXPECT_EQ(machine->getAutoCount(), 5);
    EXPECT_EQ(textOf(widget(machine, "bmf_value_freespin")), "5");
    EXPECT_TRUE(items->isAutoSpining());
    ASSERT_TRUE(nextAutoSpin(1.0f));
    EXPECT_TRUE(items->isScrolling());
    EXPECT_EQ(Player::getInstance()->getCoin(), coins) << "free spins are not charged";
}

// A jackpot value given while the label counts waits for the 10 s count-up to end.
TEST_F(LineMachineResult, TheJackpotLabelTakesANewValueOnlyAfterItsCountUp) {
    // Changes a local copy of the stored info, so the other fields, such as the enabled flag, go
    // back unchanged.
    SlotMachineInfo info = Player::getInstance()->getSlotMachineInfo(UISlotChili::kMachineId);
    info.jackpot = 2000000;
    Player::getInstance()->setSlotMachineInfo(UISlotChili::kMachineId, info);
    auto* label = widget(machine, "bmf_jp_num");
    advanceSeconds(9.5f);
    EXPECT_NE(textOf(label), "$2,000,000") << "the opening count-up to $1,000,000 still runs";
    // 20.5 s in all, past the end of the first count-up at 10 s and with room for another of the
    // same length.
    advanceSeconds(11.0f);
    EXPECT_EQ(textOf(label), "$2,000,000");
}

}  // namespace
