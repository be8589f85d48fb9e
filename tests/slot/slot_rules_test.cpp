/*
 * Checks the slot rules in UISlotUtils by calling them directly and comparing their answers with
 * tables of cases. The answers depend on shared state that a test sets first: the player's coins
 * and level, and the machine, bet, symbol and pay rows, which some tests edit or erase in place.
 * The order of edits and calls inside a test therefore matters, and a row changed for one check is
 * put back before the next check that needs it whole. Two tests also watch what the player would
 * see, the out-of-coin window and the short-message toast.
 */
#include <functional>
#include <string>
#include <vector>

#include "engine/ui/text.h"
#include "engine/ui/ui_helper.h"
#include "tests/slot/spin_test_support.h"
#include "ui/framework/pop_banner_links.h"
#include "ui/framework/ui_short_message.h"

using namespace slottest;
using engine::testing::advanceSeconds;
using uitest::popup;

namespace {

// Machine ids as the rules take them. The tests use 999 for a machine that has no row.
constexpr int kPirate = 1;
constexpr int kSuperClassic = 4;

class SlotRulesTest : public SlotTest {
protected:
    void TearDown() override {
        // The opener set by the coin test captures a local vector by reference, so it has to be
        // gone before anything could call it after the test body.
        setPopBannerOpener(nullptr);
        SlotTest::TearDown();
    }
    // The parameter is 64 bits wide so that amounts such as 5000000000 reach the player uncut.
    static void coins(uint64_t amount) { Player::getInstance()->setCoin(amount); }
};

TEST_F(SlotRulesTest, TheCoinCheckPaysInSixtyFourBitsAndOpensTheOutOfCoinOffer) {
    struct Case {
        const char* name;
        uint64_t coins;
        int bet;
        int lines;
        bool ok;
    };
    // The price is bet times lines, and an equal amount of coins is enough: 100 * 10 = 1000
    // passes, 100 * 11 = 1100 does not. The product case costs 200000000 * 20 = 4000000000, more
    // than a 32-bit int can hold, and must still be found dearer than 3000000000 coins. A negative
    // bet is refused like one that is too dear, and opens the window too.
    const Case cases[] = {
        {"exactly enough", 1000, 100, 10, true},
        {"one line short", 1000, 100, 11, false},
        {"coins above 2^32", 5000000000ULL, 100000, 20, true},
        {"a product past 2^31", 3000000000ULL, 200000000, 20, false},
        {"a negative bet", 1000, -1, 10, false},
    };
    uitest::TestUnit* window = defineAndGet(EUITAG_OUT_OF_COIN, popup());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        coins(c.coins);
        EXPECT_EQ(UISlotUtils::checkCoinAndOpenOutOfCoin(nullptr, c.bet, c.lines, false), c.ok);
        EXPECT_EQ(window->isOpen(), !c.ok) << "no offer opened: the out-of-coin window";
        // Shut again so that the next case sees only what its own check opened.
        window->closeUI();
    }

    // An offer that opens keeps the window shut.
    std::vector<int> asked;
    // Returning true tells the check that an offer has opened, so it does not fall back to the
    // window.
    setPopBannerOpener([&asked](int type) {
        asked.push_back(type);
        return true;
    });
    coins(1000);
    EXPECT_FALSE(UISlotUtils::checkCoinAndOpenOutOfCoin(nullptr, 100, 11, false));
    // One entry means that the opener was asked once, with type 3.
    EXPECT_EQ(asked, std::vector<int>{3});
    EXPECT_FALSE(window->isOpen());
}

TEST_F(SlotRulesTest, TheBetCapAppliesOnlyWhileTheCoinsAreLow) {
    // A bet above 500 is refused while the player holds fewer than 100000 coins. Both limits are
    // exclusive: a bet of exactly 500 passes, and so does any bet at exactly 100000 coins.
    machineRow(kPirate).BetLimit = 500;
    machineRow(kPirate).BetLimitCoins = 100000;
    auto* toast = dynamic_cast<UIShortMessage*>(ui()->getController(EUITAG_SHORT_MESSAGE));
    ASSERT_NE(toast, nullptr);
    // The first message goes on show and the second waits, which gives the waiting count of 1
    // checked below.
    toast->pushMessage("old");
    toast->pushMessage("waiting");

    coins(99999);
    EXPECT_FALSE(UISlotUtils::isBetLimit(kPirate, 500));
    EXPECT_EQ(toast->getWaitingCount(), 1u);
    // The refused bet drops "waiting" and queues its own toast, so the count stays 1; without the
    // clearing it would be 2. The count alone cannot tell the two messages apart, which is why the
    // label's text is read afterwards.
    EXPECT_TRUE(UISlotUtils::isBetLimit(kPirate, 1000));
    EXPECT_EQ(toast->getWaitingCount(), 1u) << "the queue was cleared for the cap's toast";
    // Long enough for "old" to give way to the waiting toast, whose text is then in the label.
    advanceSeconds(2.1f);
    auto* label = dynamic_cast<engine::ui::Text*>(engine::ui::Helper::seekWidgetByName(toast->getMainNode(), "Label_6"));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getString(), "The bet is limited to 500 while your coins are below 100000.");

    coins(100000);
    EXPECT_FALSE(UISlotUtils::isBetLimit(kPirate, 1000));
    EXPECT_FALSE(UISlotUtils::isBetLimit(kSuperClassic, 1000000)) << "no cap on the row";
    EXPECT_FALSE(UISlotUtils::isBetLimit(999, 1000000)) << "no row";
}

TEST_F(SlotRulesTest, BetsUnlockByTheLevelLadderOrTheMachinesFixedBets) {
    // The ladder: 100 at level 1, 500 at 3, 1000 at 5, 5000 at 10, 10000 at 20, 50000 at 30.
    const std::pair<int, int> ladder[] = {{100, 1}, {101, 3}, {500, 3}, {1000, 5}, {5000, 10}, {50000, 30}, {50001, 0}};
    // A bet between two steps takes the level of the next step up, so 101 needs level 3 just as
    // 500 does. Above the last step the answer is 0, meaning no level unlocks it.
    for (const auto& [bet, level] : ladder) {
        EXPECT_EQ(UISlotUtils::getBetUnlockLevel(bet), level) << bet;
    }
    // SuperClassic's fixed bets: 100 (1), 500 (3), 1000 (5), 5000 (10), 10000 (20).
    EXPECT_EQ(UISlotUtils::getFixedBetUnlockLevel(kSuperClassic, 5000), 10);
    // Fixed bets match exactly: 200 is not rounded up to 500 as the ladder would do, and gives 0.
    EXPECT_EQ(UISlotUtils::getFixedBetUnlockLevel(kSuperClassic, 200), 0);
    EXPECT_EQ(UISlotUtils::getFixedBetUnlockLevel(kPirate, 100), 0) << "Pirate has none";
    // A bet is usable from its unlock level on, so level 5 already includes the 1000 bet.
    Player::getInstance()->setLevel(5);
    EXPECT_EQ(UISlotUtils::getUsableFixedBetLevel(kSuperClassic), (std::vector<int>{100, 500, 1000}));
    EXPECT_TRUE(UISlotUtils::isFixedBetUsable(kSuperClassic, 1000));
    EXPECT_FALSE(UISlotUtils::isFixedBetUsable(kSuperClassic, 5000));
    EXPECT_TRUE(UISlotUtils::getUsableFixedBetLevel(999).empty());

    // A gap in the rows: the unlock lookup stops there, the usable list skips it.
    ExternalTable<FixedBetData>::getInstance()->_records.erase(42);
    // The erased row held the 500 bet. The lookup walks the rows in order and gives up at the
    // hole, so 1000, which comes after it, reads as 0 although the list still offers it.
    EXPECT_EQ(UISlotUtils::getFixedBetUnlockLevel(kSuperClassic, 1000), 0);
    EXPECT_EQ(UISlotUtils::getUsableFixedBetLevel(kSuperClassic), (std::vector<int>{100, 1000}));
    EXPECT_TRUE(UISlotUtils::isFixedBetUsable(kSuperClassic, 1000));
}

TEST_F(SlotRulesTest, TheSpinnableBetIsTheHighestAffordable) {
    struct Case {
        const char* name;
        uint64_t coins;
        bool fewerLines;
        std::vector<int> bets;
        bool ok;
        int bet;
        int lines;
    };
    const std::vector<int> bets = {10, 20, 50, 100};
    // With 1500 coins and 20 lines, 50 costs 1000 and fits while 100 costs 2000 and does not. With
    // 150 coins even 10 costs 200, so the lines drop to 150 / 10 = 15 if that is allowed. In the
    // last case 300000000 * 20 is 6000000000, above the 5000000000 held, so 100000000 is chosen.
    const Case cases[] = {
        {"the highest payable bet", 1500, false, bets, true, 50, 20},
        {"every bet payable", 2000, false, bets, true, 100, 20},
        {"fewer lines at the smallest bet", 150, true, bets, true, 10, 15},
        {"fewer lines not allowed", 150, false, bets, false, 70, 20},
        {"nothing payable", 5, true, bets, false, 70, 20},
        {"no bets", 1000000, true, {}, false, 70, 20},
        {"coins above 2^32", 5000000000ULL, false, {100000000, 300000000}, true, 100000000, 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        coins(c.coins);
        // Bet and lines are both input and output. 70 is in none of the lists, so finding it
        // afterwards shows that a failed search leaves the caller's values alone.
        int bet = 70;
        int lines = 20;
        EXPECT_EQ(UISlotUtils::getSpinnableBetAndLine(bet, lines, c.bets, c.fewerLines), c.ok);
        EXPECT_EQ(bet, c.bet);
        EXPECT_EQ(lines, c.lines);
    }
}

TEST_F(SlotRulesTest, ColumnsMustFitTheMachinesReelsAndSymbols) {
    // One inner list per reel, holding symbol ids. Refining replaces each id in place by its
    // zero-based position in the machine's symbol list, so 13 becomes 12 and 1 becomes 0.
    const UISlotUtils::Columns good = {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}, {10, 11, 12}, {13, 1, 1}};
    UISlotUtils::Columns columns = good;
    ASSERT_TRUE(UISlotUtils::refineResponseSymbol(kPirate, columns));
    EXPECT_EQ(columns[4], (std::vector<int>{12, 0, 0}));

    struct Case {
        const char* name;
        std::function<void(UISlotUtils::Columns&)> change;
    };
    const Case cases[] = {
        {"six columns", [](UISlotUtils::Columns& c) { c.push_back({1, 1, 1}); }},
        {"a short column", [](UISlotUtils::Columns& c) { c[2].pop_back(); }},
        {"a long column", [](UISlotUtils::Columns& c) { c[2].push_back(1); }},
        {"an id past the range", [](UISlotUtils::Columns& c) { c[3][1] = 14; }},
        {"another machine's id", [](UISlotUtils::Columns& c) { c[0][0] = 401; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The call writes into its argument, so each case starts from a new copy and differs from
        // the good columns in one point.
        columns = good;
        c.change(columns);
        EXPECT_FALSE(UISlotUtils::refineResponseSymbol(kPirate, columns));
    }
    columns = good;
    EXPECT_FALSE(UISlotUtils::refineResponseSymbol(999, columns)) << "no machine row";
    // A machine whose four reels the rows name rejects five columns.
    machineRow(kPirate).ReelIDEnd = 14;
    columns = good;
    EXPECT_FALSE(UISlotUtils::refineResponseSymbol(kPirate, columns));
    // The reel range is made whole again first, so the next refusal can come only from the symbol
    // range.
    machineRow(kPirate).ReelIDEnd = 15;
    machineRow(kPirate).SymbolIDEnd = 14;
    columns = good;
    EXPECT_FALSE(UISlotUtils::refineResponseSymbol(kPirate, columns)) << "the range's end names no symbol";
    machineRow(kPirate).SymbolIDEnd = 13;

    // A row missing inside the range shifts no later symbol, and its id reads as no symbol.
    ExternalTable<SymbolInfoData>::getInstance()->_records.erase(5);
    columns = good;
    // Symbol 5 has no row now, so this reel avoids it. With one symbol fewer in the list, 6
    // becomes 4 instead of 5, and 13 on the last reel becomes 11 instead of 12.
    columns[1] = {4, 6, 6};
    ASSERT_TRUE(UISlotUtils::refineResponseSymbol(kPirate, columns));
    EXPECT_EQ(columns[1], (std::vector<int>{3, 4, 4}));  // the spec list skips 5
    EXPECT_EQ(columns[4], (std::vector<int>{11, 0, 0}));
    columns = good;
    columns[1][1] = 5;
    EXPECT_FALSE(UISlotUtils::refineResponseSymbol(kPirate, columns));
}

TEST_F(SlotRulesTest, PaysComeFromTheMachinesNormalPayRows) {
    EXPECT_EQ(UISlotUtils::getNormalSymbolOddsByCombo(kPirate, 2, 5), 100);
    EXPECT_EQ(UISlotUtils::getNormalSymbolOddsByCombo(kPirate, 2, 3), 10);
    EXPECT_EQ(UISlotUtils::getNormalSymbolOddsByCombo(kPirate, 2, 6), 0);
    EXPECT_EQ(UISlotUtils::getNormalSymbolOddsByCombo(kPirate, 12, 5), 0) << "a scatter has no pay";
    EXPECT_EQ(UISlotUtils::getNormalSymbolOddsByCombo(kPirate, 402, 5), 0) << "outside the machine's rows";
    // The answer is the first count with a pay above 0. It reads the scatter's row as well,
    // although the normal pay lookup above gives 0 for that symbol.
    EXPECT_EQ(UISlotUtils::getMinHitCombo(kPirate, 1), 3) << "pays 0, 0, 5, 20, 50";
    EXPECT_EQ(UISlotUtils::getMinHitCombo(kPirate, 12), 3) << "the scatter's row: 0, 0, 2, 10, 50";
    EXPECT_EQ(UISlotUtils::getMinHitCombo(999, 1), 0);
    // A pay row of another combination kind pays nothing.
    ExternalTable<GameSymbolData>::getInstance()->_records[28].ComboType = 1;
    EXPECT_EQ(UISlotUtils::getNormalSymbolOddsByCombo(kPirate, 2, 5), 0);
}

TEST_F(SlotRulesTest, AnticipationFollowsTheMachinesRuleSwitches) {
    // Spec indexes: the scatter 12 is index 11.
    constexpr int S = 11;
    // The columns hold refined indexes, while the calls below name the scatter by its id, 12.
    const UISlotUtils::Columns reels12 = {{S, 0, 0}, {0, S, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}};
    const UISlotUtils::Columns reels13 = {{S, 0, 0}, {0, 0, 0}, {0, S, 0}, {0, 0, 0}, {0, 0, 0}};
    struct Case {
        const char* name;
        int left, off, anyOrder;
        const UISlotUtils::Columns* columns;
        int reelNo;
        bool chance;
        int count;
    };
    // Three scatters are needed. After reel 3, two found and two reels to come can still make it,
    // but the left rule wants them unbroken from reel 1, so a gap at reel 2 ends the chance unless
    // one of the other switches lifts the rule. After reel 5 nothing is left to come. The count is
    // reported even when there is no chance, and is 0 for a reel number outside 1 to 5.
    const Case cases[] = {
        {"left rule, reels 1 and 2", 1, 0, 0, &reels12, 2, true, 2},
        {"left rule, reels 1 and 3", 1, 0, 0, &reels13, 3, false, 2},
        {"left rule switched off", 1, 1, 0, &reels13, 3, true, 2},
        {"any order", 1, 0, 1, &reels13, 3, true, 2},
        {"no left rule", 0, 0, 0, &reels13, 3, true, 2},
        {"too few reels left", 0, 0, 0, &reels12, 5, false, 2},
        {"reel 0", 0, 0, 0, &reels12, 0, false, 0},
        {"past the last reel", 0, 0, 0, &reels12, 6, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SlotMachineData& row = machineRow(kPirate);
        // All three switches are written for each case, because the row keeps what the previous
        // case left there.
        row.ExpectLeftRule = c.left;
        row.ExpectLeftRuleOff = c.off;
        row.ExpectAnyOrder = c.anyOrder;
        int count = 0;
        EXPECT_EQ(UISlotUtils::haveChanceHitSpecialSymbolOnSingleReelStop(kPirate, *c.columns, 12, 3, 3, c.reelNo, count),
                  c.chance);
        EXPECT_EQ(count, c.count);
    }
    int count = 0;
    EXPECT_FALSE(UISlotUtils::haveChanceHitSpecialSymbolOnSingleReelStop(kPirate, reels12, 12, 0, 3, 2, count))
        << "a minimum of 0";
}

TEST_F(SlotRulesTest, StickyCellsAreListedReelByReel) {
    // The stale cell shows that the list is replaced, not added to.
    std::vector<engine::Vec2> cells = {{9, 9}};
    UISlotUtils::getStickyCoordByStickyID(11, {{0, 11, 0}, {11, 0, 11}, {}}, cells);
    // Cells are (reel, row), both counted from 1: the middle of reel 1 is (1, 2). The empty third
    // reel adds nothing.
    EXPECT_EQ(cells, (std::vector<engine::Vec2>{{1, 2}, {2, 1}, {2, 3}}));
    UISlotUtils::getStickyCoordByStickyID(5, {{0, 11}}, cells);
    EXPECT_TRUE(cells.empty());
}

}  // namespace
