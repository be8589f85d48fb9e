/*
 * Checks how spin and pick replies in JSON become results, and what a spin reply does to the top
 * bar. A spin test takes the good reply from pirateReply(), alters it at JSON paths with set() and
 * erase(), turns it into text and parses it into a SpinResult. The tests then look at the return
 * value, the error code, the filled records or the calls that the top bar logged. The bar has to
 * be open before the parse for calls to be logged.
 */
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "tests/slot/spin_test_support.h"

using namespace slottest;

namespace {

using Mutation = std::function<void(rapidjson::Document&)>;

// One change to a good reply, and what the parse should then return and leave as the code.
struct ParseCase {
    const char* name;
    Mutation change;
    bool ok;
    int code;  // the error code after the parse
};

class SpinReplyTest : public SlotTest {
protected:
    // The document is turned back into text first, so the parser does its own reading of the JSON,
    // as it would with a reply from the server.
    static bool parse(const rapidjson::Document& reply, SpinResult& result, int machineId = 1) {
        return UISlotUtils::parseResponse(machineId, text(reply), result);
    }
};

TEST_F(SpinReplyTest, RepliesFailOnAnyMissingOrMistypedPart) {
    // The code is read before the rest. A refusal such as 1402 is passed on, and a code of the
    // wrong type gives -1. A reply that breaks later still fails but keeps its code of 1, so the
    // code alone does not tell a caller that the result is usable.
    const ParseCase cases[] = {
        {"whole reply", [](rapidjson::Document&) {}, true, 1},
        {"a refusal keeps its code", [](rapidjson::Document& r) { set(r, "/ERR_CODE", "1402"); }, false, 1402},
        {"a code that is no int", [](rapidjson::Document& r) { set(r, "/ERR_CODE", "\"1\""); }, false, -1},
        {"jackpot 5 without a position", [](rapidjson::Document& r) { set(r, "/jp/jackpot", "5"); set(r, "/jp/symbol", "11"); }, false, 1},
        {"free_spin without left_line", [](rapidjson::Document& r) { erase(r, "/free_spin/left_line"); }, false, 1},
        {"bonus without right_line", [](rapidjson::Document& r) { erase(r, "/bonus/right_line"); }, false, 1},
        {"bonuswild without left_line", [](rapidjson::Document& r) { erase(r, "/bonuswild/left_line"); }, false, 1},
        {"no right_line at the top", [](rapidjson::Document& r) { erase(r, "/right_line"); }, false, 1},
        {"a negative win_coin", [](rapidjson::Document& r) { set(r, "/win/win_coin", "-1"); }, false, 1},
        {"a line without position", [](rapidjson::Document& r) { erase(r, "/left_line/2/position"); }, false, 1},
        {"a free_line that is no object", [](rapidjson::Document& r) { set(r, "/free_line", "[]"); }, false, 1},
        {"a point_set entry without num", [](rapidjson::Document& r) { set(r, "/point_set", R"({"0": {"FeverType": 2}})"); }, false, 1},
        {"award_money as text", [](rapidjson::Document& r) { set(r, "/levelup/award_money", "\"5\""); }, false, 1},
        {"no sticky_reel", [](rapidjson::Document& r) { erase(r, "/sticky_reel"); }, false, 1},
        {"four reels", [](rapidjson::Document& r) { erase(r, "/reel_symbol/5"); }, false, 1},
        {"a reel of two rows", [](rapidjson::Document& r) { erase(r, "/reel_symbol/3/3"); }, false, 1},
        {"a symbol past the range", [](rapidjson::Document& r) { set(r, "/reel_symbol/2/2", "114"); }, false, 1},
        {"a symbol before the range", [](rapidjson::Document& r) { set(r, "/reel_symbol/2/2", "100"); }, false, 1},
        {"jackpot 0 needs neither symbol nor position", [](rapidjson::Document& r) { set(r, "/jp/winnings", "3000000000"); }, true, 1},
    };
    for (const ParseCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A new good reply for each case, so that its one change is the sole reason for a failure.
        rapidjson::Document reply = pirateReply();
        c.change(reply);
        SpinResult result;
        EXPECT_EQ(parse(reply, result), c.ok);
        EXPECT_EQ(result.errorCode, c.code);
    }
}

TEST_F(SpinReplyTest, AWholeReplyFillsEveryRecord) {
    rapidjson::Document reply = pirateReply();
    // Reels in the order listed, not by their keys.
    set(reply, "/reel_symbol", R"({"2": {"1": 13, "2": 2, "3": 3}, "1": {"1": 1, "2": 1, "3": 1},
                                   "3": {"1": 1, "2": 1, "3": 1}, "4": {"1": 1, "2": 1, "3": 1},
                                   "5": {"1": 1, "2": 1, "3": 10}})");
    set(reply, "/point_set", R"({"0": {"FeverType": 2, "num": 7}, "1": {"FeverType": 9, "num": 4}})");
    set(reply, "/jp", R"({"jackpot": 1, "winnings": 3000000000, "symbol": 11, "position": {"1": 2, "2": 2}})");
    set(reply, "/levelup", R"({"upgrade": 1, "award_money": -5, "award_fbmoney": 600, "award_vip_point": 6})");
    set(reply, "/free_spin", R"({"action": 0, "remain_count": 10, "add_count": 10, "total_count": 10, "coin_sum": 0,
        "left_line": {"0": {"same": 3, "symbolID": 12, "position": {"0": {"1": 1}, "1": {"3": 2}, "2": {"0": 0}}}},
        "right_line": {}})");
    set(reply, "/bonus/bonus_point", R"({"0": {"gameID": 3, "lottery_num": 2, "remain_count": 1, "current_count": 0}})");
    set(reply, "/fever_num", "4");
    set(reply, "/dragon_num", "\"x\"");
    set(reply, "/sticky_reel", R"({"1": {"1": 11, "2": 0}})");

    SpinResult result;
    ASSERT_TRUE(parse(reply, result));
    ASSERT_EQ(result.columns.size(), 5u);
    // Key "2" is listed first and so becomes the first column. Its ids 13, 2, 3 are turned into
    // the indexes 12, 1, 2.
    EXPECT_EQ(result.columns[0], (std::vector<int>{12, 1, 2}));
    EXPECT_EQ(result.columns[1], (std::vector<int>{0, 0, 0}));
    EXPECT_EQ(result.feverNum.num[0], -1);
    // FeverType counts from 1, so type 2 fills slot 1 with its num of 7. Type 9 has no slot and is
    // passed over without failing the reply, and slots that are not named stay -1.
    EXPECT_EQ(result.feverNum.num[1], 7);
    EXPECT_EQ(result.feverNum.num[2], -1);
    // The top line, then the jackpot's own line, then the free-spin block's.
    ASSERT_EQ(result.payLines.size(), 3u);
    EXPECT_EQ(result.payLines[0].lineId, 2);
    EXPECT_EQ(result.payLines[0].multiple, 1);
    // The jackpot's line has no id or count of its own, so both are -1. Its symbol stays the id as
    // sent, 11, and is not turned into an index.
    EXPECT_EQ(result.payLines[1].lineId, -1);
    EXPECT_EQ(result.payLines[1].same, -1);
    EXPECT_EQ(result.payLines[1].symbolID, 11);
    // Each pair in the jackpot's position is reel and row, so "1": 2 is the cell (1, 2).
    EXPECT_EQ(result.payLines[1].cells, (std::vector<engine::Vec2>{{1, 2}, {2, 2}}));
    EXPECT_EQ(result.payLines[2].multiple, -1) << "blocks send no multiple";
    // In a pay line the outer keys only number the cells, and the inner pair holds reel and row:
    // "1": {"3": 2} gives (3, 2).
    EXPECT_EQ(result.freeSpin.cells, (std::vector<engine::Vec2>{{1, 1}, {3, 2}, {0, 0}})) << "a (0, 0) cell is kept";
    EXPECT_EQ(result.jp.winnings, 3000000000LL);
    // The position sent with this jackpot ends up in its pay line, and the jackpot record's own
    // list stays empty.
    EXPECT_EQ(result.jp.cells.size(), 0u);
    // Level-up money may be negative, unlike win_coin, where -1 fails the whole reply.
    EXPECT_EQ(result.levelUp.award_money, -5);
    EXPECT_EQ(result.levelUp.award_fbmoney, 600);
    ASSERT_EQ(result.bonus.points.size(), 1u);
    EXPECT_EQ(result.bonus.points[0].lottery_num, 2);
    // Sent at the top of the reply but kept in the bonus record.
    EXPECT_EQ(result.bonus.fever_num, 4);
    EXPECT_EQ(result.bonus.dragon_num, -1) << "taken only when an int";
    // An 11 stays 11 here, while the same id in reel_symbol would become 10.
    EXPECT_EQ(result.stickyColumns, (std::vector<std::vector<int>>{{11, 0}})) << "sticky ids stay as sent";
    EXPECT_EQ(result.profile.coin, 250000u);
    // No line in this reply has five of a kind, and -1 stands for that.
    EXPECT_EQ(result.win.fiveOfAKindSymbol, -1);
}

TEST_F(SpinReplyTest, TheBestPayingFiveOfAKindNamesTheSymbol) {
    // Symbol 1 pays 50 for five, 2 pays 100; a top-level free line never counts.
    const char* five101 = R"({"same": 5, "symbolID": 1, "position": {}})";
    // An empty position is accepted: the key has to be there, but it may list no cells.
    const char* five102 = R"({"same": 5, "symbolID": 2, "position": {}})";
    const char* five110 = R"({"same": 5, "symbolID": 10, "position": {}})";
    // Both orders are tried so that the symbol is shown to win by its pay and not by being read
    // first or last.
    for (bool higherFirst : {false, true}) {
        SCOPED_TRACE(higherFirst ? "100 first" : "50 first");
        rapidjson::Document reply = pirateReply();
        set(reply, "/left_line/1", higherFirst ? five102 : five101);
        set(reply, "/right_line/3", higherFirst ? five101 : five102);
        set(reply, "/free_line", (std::string(R"({"1": )") + five110 + "}").c_str());
        SpinResult result;
        ASSERT_TRUE(parse(reply, result));
        EXPECT_EQ(result.win.fiveOfAKindSymbol, 2);
        // The line was sent under key "1", but that key is not taken as its id.
        EXPECT_EQ(result.payLines.back().lineId, 0) << "a top-level free line has id 0";
    }
    // Inside a block a free line counts; an any-line needs a line id other than 0.
    rapidjson::Document reply = pirateReply();
    set(reply, "/bonus/free_line", (std::string(R"({"4": )") + five110 + "}").c_str());
    set(reply, "/any_left_line", R"({"0": {"same": 5, "symbolID": {"a": 0, "b": 2}, "position": {}}})");
    // This time symbol 10 is named, because its free line sits inside the bonus block. The
    // any-line, whose symbolID is an object listing several symbols, has the key 0 and does not
    // count.
    SpinResult result;
    ASSERT_TRUE(parse(reply, result));
    EXPECT_EQ(result.win.fiveOfAKindSymbol, 10);
}

// ---- the top bar ----

struct BadgeCase {
    const char* name;
    int action;
    // What the bar should log when the whole reply parses; a failed parse should log nothing.
    std::vector<std::string> calls;
};

TEST_F(SpinReplyTest, TheFreeSpinBadgeMovesOnlyAfterAWholeParse) {
    // Tarzan plays its free spins at twice the pay.
    const BadgeCase cases[] = {
        {"start", 0, {}},
        {"running", 1, {"multiple 2"}},
        {"end", 2, {"delay close"}},
        {"added", 3, {"multiple 2"}},
    };
    SpinTopBar* bar = openTopBar();
    for (const BadgeCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Each action is sent twice, once whole and once with a part missing, to show that the
        // badge waits for the verdict on the full reply.
        for (bool failsLater : {false, true}) {
            bar->calls.clear();
            rapidjson::Document reply = pirateReply();
            set(reply, "/reel_symbol", R"({"1": {"1": 1601, "2": 1602, "3": 1603}, "2": {"1": 1601, "2": 1604, "3": 1605},
                "3": {"1": 1601, "2": 1606, "3": 1607}, "4": {"1": 1608, "2": 1609, "3": 1610},
                "5": {"1": 1611, "2": 1612, "3": 1613}})");
            set(reply, "/free_spin/action", std::to_string(c.action).c_str());
            if (failsLater) {
                // The columns and the free-spin block are still good, so a badge moved while those
                // were being read would show up in the calls.
                erase(reply, "/profile/vip_point");
            }
            SpinResult result;
            // Machine 16 has its own symbol ids, which is why the reels were replaced above: ids
            // from another machine would fail the parse in both runs.
            EXPECT_EQ(parse(reply, result, 16), !failsLater);
            EXPECT_EQ(bar->calls, failsLater ? std::vector<std::string>{} : c.calls);
        }
    }
    // A closed top bar shows no badge.
    bar->closeUI();
    // Cleared after closing, so that only calls made by the parse below can be found.
    bar->calls.clear();
    rapidjson::Document reply = pirateReply();
    set(reply, "/free_spin/action", "1");
    SpinResult result;
    // The missing badge does not make the parse fail.
    EXPECT_TRUE(parse(reply, result));
    EXPECT_TRUE(bar->calls.empty());
}

TEST_F(SpinReplyTest, TheFallingGiftIsDrawnOnlyWhileItsSwitchIsOpen) {
    SpinTopBar* bar = openTopBar();
    SpinResult result;
    ASSERT_TRUE(parse(pirateReply(), result));
    // The same good reply is parsed before the switch is set, so the gift seen further down can
    // come only from the switch.
    EXPECT_TRUE(bar->calls.empty());

    const std::string folder = engine::FileUtils::getInstance()->getWritablePath() + "Download/";
    engine::FileUtils::getInstance()->createDirectory(folder);
    // The stream is a temporary that closes at the end of this statement, so the text is in the
    // file before LoadActSwitch() reads it.
    std::ofstream(folder + "switch.ini") << "Falling_gift 1\n";
    Player::getInstance()->LoadActSwitch();
    // The result is used for several parses, so it is emptied before each new one.
    result.clear();
    ASSERT_TRUE(parse(pirateReply(), result));
    EXPECT_EQ(bar->calls, std::vector<std::string>{"gift"});

    // Removes the gift logged above, so that an empty list can only mean that the broken reply
    // drew nothing.
    bar->calls.clear();
    rapidjson::Document broken = pirateReply();
    set(broken, "/reel_symbol/1/1", "999");
    result.clear();
    EXPECT_FALSE(parse(broken, result));
    EXPECT_TRUE(bar->calls.empty()) << "a reply rejected at its columns draws nothing";
}

TEST_F(SpinReplyTest, APickReplyNeedsEveryKey) {
    int code = 0, action = 0, gift = 0, bet = 0;
    uint64_t total = 0, coins = 0;
    EXPECT_TRUE(UISlotUtils::parsePokeResultResponse(
        R"({"ERR_CODE":1,"action":2,"gift":3,"bet":100,"total_gift":3000000000,"playerCoin":5})", code, action, gift,
        bet, total, coins));
    // 3000000000 is more than a signed 32-bit int can hold, so the total has to be read as 64
    // bits.
    EXPECT_EQ(total, 3000000000u);
    EXPECT_EQ(coins, 5u);
    // A refusal carries nothing but its code. The call returns false for it but still hands the
    // code back to the caller.
    EXPECT_FALSE(UISlotUtils::parsePokeResultResponse(R"({"ERR_CODE":1402})", code, action, gift, bet, total, coins));
    EXPECT_EQ(code, 1402);
    // All keys are there, but the total is negative. Put into the unsigned output, -1 would turn
    // into 18446744073709551615, so the reply is refused.
    EXPECT_FALSE(UISlotUtils::parsePokeResultResponse(R"({"ERR_CODE":1,"action":2,"gift":3,"bet":100,"total_gift":-1,"playerCoin":5})",
                                                      code, action, gift, bet, total, coins));
}

}  // namespace
