/*
 * Checks the player model through its singleton: bet ladders built from level rows, the server
 * clock, indexed flags, counters and timers, paged social lists, machine state and restart. The
 * fixture creates the player and then empties the call log, so expectations on links_.calls cover
 * only what the test itself triggers. Rows go into the ExternalTable singletons before the player
 * call that needs them, and the base fixture destroys those tables afterwards, so no row carries
 * over into the next test.
 */
#include "core/player/player.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/util/global_time.h"
#include "tests/core/player/player_test_support.h"

namespace {

class PlayerTest : public PlayerTestBase {
protected:
    void SetUp() override {
        PlayerTestBase::SetUp();
        // Creates the player now, while links_ is already installed, so that anything its
        // construction logs is dropped by the next line. Without this, the exact comparisons of
        // links_.calls could include start-up calls.
        player();
        links_.calls.clear();
    }

    // LevelUp rows: (level, highest bet unlocked).
    static void levelRows(const std::vector<std::pair<int, int>>& rows) {
        // The row is declared inside the loop because storeRecord is given it by move; each pass
        // needs a new one.
        for (auto [level, bet] : rows) {
            LevelUpData row;
            row.ID = level;
            row.MaxBet = bet;
            ExternalTable<LevelUpData>::getInstance()->storeRecord(std::move(row));
        }
    }
    // Ten distinct bets; level 2 unlocks none and level 4 repeats level 3's.
    static void tenBetTable() {
        // The gaps after levels 10 and 20 matter: a level without its own row uses the rows below
        // it, so 19 still has 800 from level 10 and 59 has 900 from level 20.
        levelRows({{1, 100},
                   {2, 0},
                   {3, 200},
                   {4, 200},
                   {5, 300},
                   {6, 400},
                   {7, 500},
                   {8, 600},
                   {9, 700},
                   {10, 800},
                   {20, 900},
                   {60, 1000}});
    }

    static GlobalTime at(int y, int mo, int d, int h, int mi, float s, int weekday = 0) {
        GlobalTime t;
        t.year = y;
        t.month = mo;
        t.day = d;
        t.hour = h;
        t.minute = mi;
        t.second = s;
        t.weekday = weekday;
        return t;
    }

    // Sets only the ID and the name; the other fields keep the defaults of FriendData.
    static FriendData friendNamed(int id, const std::string& name) {
        FriendData f;
        f.playerID = id;
        f.name = name;
        return f;
    }
};

TEST_F(PlayerTest, BetLadderTakesTheFirstOrLastEightDistinctBets) {
    tenBetTable();
    const std::vector<int> firstEight = {100, 200, 300, 400, 500, 600, 700, 800};
    const std::vector<int> lastEight = {300, 400, 500, 600, 700, 800, 900, 1000};

    // Levels 50 and 51 are the two sides of the switch. With ten distinct bets, the last eight
    // leave out 100 and 200, and the first eight leave out 900 and 1000.
    player()->setLevel(50);
    EXPECT_EQ(player()->getBetLevel(), firstEight);
    player()->setLevel(51);
    EXPECT_EQ(player()->getBetLevel(), lastEight);
    // Rebuilt on every change, so it stays ascending past 51 and on the way back down.
    player()->setLevel(52);
    EXPECT_EQ(player()->getBetLevel(), lastEight);
    player()->setLevel(50);
    EXPECT_EQ(player()->getBetLevel(), firstEight);
}

TEST_F(PlayerTest, BetThresholdIsTheHighestBetUpToTheLevel) {
    tenBetTable();
    // The usable bets are the ladder of that level cut off at the threshold. At level 59 the
    // ladder is 300 to 1000 and the threshold is 900, so only 1000 drops out; 100 and 200 are
    // already gone with the ladder switch.
    struct Case {
        uint16_t level;
        int threshold;
        std::vector<int> usable;
    };
    const Case cases[] = {
        {1, 100, {100}},
        {2, 100, {100}},  // a row without a bet changes nothing
        {4, 200, {100, 200}},
        {19, 800, {100, 200, 300, 400, 500, 600, 700, 800}},
        {59, 900, {300, 400, 500, 600, 700, 800, 900}},
        {60, 1000, {300, 400, 500, 600, 700, 800, 900, 1000}},
    };
    for (const Case& c : cases) {
        player()->setLevel(c.level);
        EXPECT_EQ(player()->getBetThreshold(), c.threshold) << "level " << c.level;
        EXPECT_EQ(player()->getUsableBetLevel(), c.usable) << "level " << c.level;
        // The limit is inclusive: the threshold itself can be bet, one more cannot.
        EXPECT_TRUE(player()->isBetUsable(c.threshold));
        EXPECT_FALSE(player()->isBetUsable(c.threshold + 1));
    }
}

TEST_F(PlayerTest, NoBetIsUsableBeforeTheFirstBetLevel) {
    // Level 3 falls between a row without a bet and the first real bet at level 5, so the
    // threshold is 0 and nothing is usable. The ladder still lists 100 and 200, because it shows
    // locked bets too, and it is simply shorter when there are fewer than eight.
    levelRows({{1, 0}, {5, 100}, {6, 200}});
    player()->setLevel(3);
    EXPECT_EQ(player()->getBetThreshold(), 0);
    EXPECT_EQ(player()->getBetLevel(), (std::vector<int>{100, 200}));
    EXPECT_TRUE(player()->getUsableBetLevel().empty());
    EXPECT_FALSE(player()->isBetUsable(1));
}

TEST_F(PlayerTest, LevelStoresAtLeastOneAndReportsLevelThreeOnce) {
    player()->setLevel(0);
    EXPECT_EQ(player()->getLevel(), 1);
    player()->setLevel(3);
    player()->setLevel(3);
    // The whole log is compared, so this also shows that storing level 1 sends no event and that
    // setting level 3 a second time adds none.
    EXPECT_EQ(links_.calls, (std::vector<std::string>{"event Level_3"}));
    // The VIP level has the same minimum of 1 as the player level; 7 counts as the maximum.
    player()->setVipLv(0);
    EXPECT_EQ(player()->getVipLv(), 1);
    EXPECT_FALSE(player()->isMaxVipLv());
    player()->setVipLv(7);
    EXPECT_TRUE(player()->isMaxVipLv());
}

TEST_F(PlayerTest, ServerClockCarriesAcrossDayMonthAndYearEnds) {
    struct Case {
        const char* name;
        GlobalTime from;
        float dt;
        GlobalTime to;
    };
    // In the first row 59.9 + 0.2 gives 60.1 seconds, which leaves 0.1 and carries through minute,
    // hour, day and month into 2024. The February rows cover the Gregorian rule: 2024 is a leap
    // year, 1900 is not because it divides by 100 but not by 400, and 2000 is because it divides
    // by 400.
    const Case cases[] = {
        {"year end", at(2023, 12, 31, 23, 59, 59.9f, 7), 0.2f, at(2024, 1, 1, 0, 0, 0.1f, 7)},
        {"leap year February", at(2024, 2, 28, 23, 59, 59.5f), 1.0f, at(2024, 2, 29, 0, 0, 0.5f)},
        {"29 February", at(2024, 2, 29, 23, 59, 59.5f), 1.0f, at(2024, 3, 1, 0, 0, 0.5f)},
        {"common year February", at(2023, 2, 28, 23, 59, 59.5f), 1.0f, at(2023, 3, 1, 0, 0, 0.5f)},
        {"century without leap day", at(1900, 2, 28, 23, 59, 59.5f), 1.0f, at(1900, 3, 1, 0, 0, 0.5f)},
        {"fourth century leap day", at(2000, 2, 28, 23, 59, 59.5f), 1.0f, at(2000, 2, 29, 0, 0, 0.5f)},
        {"30-day month", at(2024, 4, 30, 23, 59, 59.5f), 1.0f, at(2024, 5, 1, 0, 0, 0.5f)},
        {"31-day month", at(2024, 1, 30, 23, 59, 59.5f), 1.0f, at(2024, 1, 31, 0, 0, 0.5f)},
        {"minute", at(2024, 6, 1, 12, 30, 59.99f), 0.02f, at(2024, 6, 1, 12, 31, 0.01f)},
        {"frame within a minute", at(2024, 6, 1, 12, 30, 10.0f), 1.0f / 60.0f,
         at(2024, 6, 1, 12, 30, 10.0167f)},
    };
    for (const Case& c : cases) {
        // Overwrites the clock directly, so each case starts from its own time and not from the
        // result of the one before.
        player()->_gameTime = c.from;
        player()->updateGameTime(c.dt);
        const GlobalTime& t = player()->_gameTime;
        EXPECT_EQ(t.year, c.to.year) << c.name;
        EXPECT_EQ(t.month, c.to.month) << c.name;
        EXPECT_EQ(t.day, c.to.day) << c.name;
        EXPECT_EQ(t.hour, c.to.hour) << c.name;
        EXPECT_EQ(t.minute, c.to.minute) << c.name;
        // Float sums such as 59.99 + 0.02 - 60 are not exact, and the expected 10.0167 is itself
        // rounded, so seconds are compared with a tolerance.
        EXPECT_NEAR(t.second, c.to.second, 1e-3f) << c.name;
        EXPECT_EQ(t.weekday, c.to.weekday) << c.name << ": the weekday is not advanced";
    }
}

TEST_F(PlayerTest, ServerClockWithAMonthOutOfRangeDoesNotReadPastTheTable) {
    // Month 0 has no length to compare with, so midnight only raises the day, from 40 to 41,
    // without a carry into the month.
    player()->_gameTime = at(2024, 0, 40, 23, 59, 59.5f);
    player()->updateGameTime(1.0f);
    EXPECT_EQ(player()->_gameTime.day, 41);
    // No time passes here, yet month 13 is still normalised to January of the following year: the
    // month check does not depend on a new day having begun.
    player()->_gameTime = at(2024, 13, 1, 0, 0, 0.0f);
    player()->updateGameTime(0.0f);
    EXPECT_EQ(player()->_gameTime.month, 1);
    EXPECT_EQ(player()->_gameTime.year, 2025);
}

TEST_F(PlayerTest, FlagsCountersAndTimersIgnoreIndexesOutOfRange) {
    const GlobalTime noon = at(2024, 5, 6, 12, 0, 0.0f, 1);
    // 999 and 499 are the last indexes in range, so these writes must be kept.
    player()->setGameFlag(999, true);
    player()->setGameCounter(999, 7);
    player()->setGameTimer(499, noon);
    EXPECT_TRUE(player()->getGameFlag(999));
    EXPECT_EQ(player()->getGameCounter(999), 7);
    EXPECT_EQ(player()->getGameTimer(499).hour, 12);

    // One past the end: the writes are dropped, through both forms of setGameTimer, and the reads
    // below return defaults instead of failing.
    player()->setGameFlag(1000, true);
    player()->setGameCounter(1000, 7);
    player()->setGameTimer(500, noon);
    player()->setGameTimer(500, 2024, 5, 6, 12, 0, 0.0f, 1);
    EXPECT_FALSE(player()->getGameFlag(1000));
    EXPECT_EQ(player()->getGameCounter(1000), 0);
    const GlobalTime unset = player()->getGameTimer(500);
    EXPECT_EQ(unset.year, 1);
    EXPECT_EQ(unset.month, 1);
    EXPECT_EQ(unset.day, 1);
    EXPECT_EQ(unset.hour, 0);
    EXPECT_EQ(unset.weekday, 0);
    EXPECT_EQ(player()->getGameTimer(0).year, 1) << "timers start at 1-1-1";

    // This form takes the date and time as separate values with the weekday last. 5.5 is exact in
    // binary, so the seconds can be compared with EXPECT_EQ.
    player()->setGameTimer(3, 2025, 1, 2, 3, 4, 5.5f, 4);
    EXPECT_EQ(player()->getGameTimer(3).minute, 4);
    EXPECT_EQ(player()->getGameTimer(3).second, 5.5f);
    EXPECT_EQ(player()->getGameTimer(3).weekday, 4);
}

TEST_F(PlayerTest, ClickEventsAreEnabledUntilTheirFlagIsSet) {
    // The row links event 9 to game flag 402. The event has no state of its own: it is enabled
    // while that flag is false, and rewarding it sets the flag.
    ClickEventData row;
    row.ID = 9;
    row.GameFlag = 402;
    ExternalTable<ClickEventData>::getInstance()->storeRecord(std::move(row));
    ClickEventData outOfRange;
    outOfRange.ID = 10;
    outOfRange.GameFlag = -1;
    ExternalTable<ClickEventData>::getInstance()->storeRecord(std::move(outOfRange));

    EXPECT_TRUE(player()->isClickEventEnable(9));
    player()->setClickEventRewarded(9);
    EXPECT_TRUE(player()->getGameFlag(402));
    EXPECT_FALSE(player()->isClickEventEnable(9));

    // The two odd cases differ: an event without a row is disabled, while a row whose flag index
    // is out of range stays enabled even after being rewarded, because the flag write is ignored.
    EXPECT_FALSE(player()->isClickEventEnable(11)) << "no row";
    player()->setClickEventRewarded(11);
    player()->setClickEventRewarded(10);
    EXPECT_TRUE(player()->isClickEventEnable(10)) << "a flag that no index holds is never set";
}

TEST_F(PlayerTest, LobbyBonusCountsFromTimer200AndTheVipInterval) {
    VipData vip;
    // The table gives the interval in hours and the player returns seconds, so 4 becomes 14400.
    vip.ID = 2;
    vip.BonusInterval = 4;
    ExternalTable<VipData>::getInstance()->storeRecord(std::move(vip));
    player()->setVipLv(2);
    EXPECT_EQ(player()->getCurrentBonusInterval(), 4 * 3600);

    player()->_gameTime = at(2024, 3, 10, 12, 0, 0.0f);
    // Timer 200 marks the start of the wait. One hour of the four has passed, so 14400 - 3600 =
    // 10800 seconds remain.
    player()->setGameTimer(200, at(2024, 3, 10, 11, 0, 0.0f));
    EXPECT_EQ(player()->getNextBonusDeltaTime(), 3 * 3600);
    EXPECT_FALSE(player()->isLobbyBonusCanCollect());
    // Exactly four hours have passed. The boundary counts as ready: 0 seconds remain and the bonus
    // can be collected.
    player()->setGameTimer(200, at(2024, 3, 10, 8, 0, 0.0f));
    EXPECT_EQ(player()->getNextBonusDeltaTime(), 0);
    EXPECT_TRUE(player()->isLobbyBonusCanCollect());

    player()->setVipLv(3);
    EXPECT_EQ(player()->getCurrentBonusInterval(), 0) << "no VIP row";

    // The mega bonus depends on counter 401 alone: 4 is not enough, 5 is.
    player()->setGameCounter(401, 4);
    EXPECT_FALSE(player()->isLobbyMegaBonus());
    player()->setGameCounter(401, 5);
    EXPECT_TRUE(player()->isLobbyMegaBonus());
}

TEST_F(PlayerTest, PagingAsksEveryPageOnceTheCountIsKnown) {
    Player* p = player();
    p->syncPartOfFriendData();  // no count yet: page 1
    p->setFriendDataTotalPages(3);
    EXPECT_TRUE(p->isFriendDataDirty());
    EXPECT_EQ(p->getFriendCurrentPage(), 1) << "a new count starts again at page 1";
    // Four syncs for three pages: the first three ask for pages 1 to 3, and the fourth sends
    // nothing and leaves the list no longer dirty.
    for (int i = 0; i < 4; ++i) {
        p->syncPartOfFriendData();
    }
    EXPECT_EQ(links_.calls,
              (std::vector<std::string>{"friends 1/50", "friends 1/50", "friends 2/50", "friends 3/50"}));
    EXPECT_FALSE(p->isFriendDataDirty()) << "all pages loaded";

    // An unchanged count keeps the paging where it is.
    p->setFriendDataTotalPages(3);
    EXPECT_FALSE(p->isFriendDataDirty());

    links_.calls.clear();
    // Refreshing sends no request by itself. It marks the list dirty and returns to page 1, and
    // the next sync does the asking.
    p->refreshFriendData();
    EXPECT_TRUE(p->isFriendDataDirty());
    p->syncPartOfFriendData();
    EXPECT_EQ(links_.calls, (std::vector<std::string>{"friends 1/50"}));

    links_.calls.clear();
    p->setFriendDataTotalPages(0);
    p->syncPartOfFriendData();
    EXPECT_TRUE(links_.calls.empty()) << "a count of 0 ends the paging at once";
    EXPECT_FALSE(p->isFriendDataDirty());
}

TEST_F(PlayerTest, RequestGiftAndRecommendationListsPageTheSameWay) {
    Player* p = player();
    p->syncPartOfRequestData();
    // A count of 1 allows one more request for page 1. The sync after it sends nothing and clears
    // the dirty state, so three syncs log two requests.
    p->setRequestDataTotalPages(1);
    p->syncPartOfRequestData();
    p->syncPartOfRequestData();
    EXPECT_FALSE(p->isRequestDataDirty());

    p->syncPartOfGiftData();
    p->setGiftDataTotalPages(2);
    EXPECT_TRUE(p->isGiftDataDirty());
    for (int i = 0; i < 3; ++i) {
        p->syncPartOfGiftData();
    }
    EXPECT_FALSE(p->isGiftDataDirty());
    // -1 stands for a count not yet known, which makes the list dirty again until a new total
    // arrives.
    p->refreshGiftData();
    EXPECT_EQ(p->getGiftTotalPages(), -1);
    EXPECT_TRUE(p->isGiftDataDirty());

    // No reply ever gives the recommendations a count: each sync asks for the whole list.
    p->syncPartOfRecommendData();
    p->syncPartOfRecommendData();
    // The lists share one log, so this checks the order across them as well. The gifts show three
    // entries for four syncs, since the last one found both pages already asked for.
    EXPECT_EQ(links_.calls, (std::vector<std::string>{"requests 1/50", "requests 1/50", "gifts 1/50",
                                                      "gifts 1/50", "gifts 2/50", "recommend", "recommend"}));
}

TEST_F(PlayerTest, PageEntriesReplaceTheirPositionOrAppend) {
    Player* p = player();
    // Positions count from 1, so position n is stored at index n - 1.
    for (unsigned n = 1; n <= 120; ++n) {
        p->addFriendData(n, friendNamed(static_cast<int>(n), "old"));
    }
    // A page 2 reply with three entries.
    for (unsigned n = 1; n <= 3; ++n) {
        // With 50 entries a page, page 2 starts at position 51. Its three entries replace indexes
        // 50 to 52 and leave 49 and 53 as they were.
        p->addFriendData(50 + n, friendNamed(static_cast<int>(1000 + n), "new"));
    }
    // A reference to the player's own list, not a copy: the size checks after the later additions
    // rely on it following the changes.
    const auto& friends = p->getFriendData();
    ASSERT_EQ(friends.size(), 120u);
    EXPECT_EQ(friends[49].name, "old");
    EXPECT_EQ(friends[50].playerID, 1001);
    EXPECT_EQ(friends[52].playerID, 1003);
    EXPECT_EQ(friends[53].name, "old");

    // Past the end the record is appended, whatever the position.
    p->addFriendData(200, friendNamed(7, "late"));
    EXPECT_EQ(friends.size(), 121u);
    EXPECT_EQ(friends.back().name, "late");
    p->addFriendData(0, friendNamed(8, "nowhere"));
    EXPECT_EQ(friends.size(), 121u) << "position 0 names no entry";

    GiftData gift;
    gift.uniqueID = 5;
    // Writing position 1 twice leaves a single gift, the later one with unique ID 6.
    p->addGiftData(1, gift);
    gift.uniqueID = 6;
    p->addGiftData(1, gift);
    ASSERT_EQ(p->getGiftData().size(), 1u);
    EXPECT_EQ(p->getGiftData()[0].uniqueID, 6);

    BagData bag;
    bag.ItemId = 3;
    // Both records have the same ItemId and both are kept, because entries are matched by position
    // and not by what they contain.
    p->addBagData(1, bag);
    p->addBagData(2, bag);
    EXPECT_EQ(p->getBagData().size(), 2u);
    p->clearBagData();
    EXPECT_TRUE(p->getBagData().empty());
}

TEST_F(PlayerTest, ListsDeleteTheFirstMatchAndAnswerQueries) {
    Player* p = player();
    // Two friends share ID 1 and differ in name, so the test can tell which of them a deletion
    // removes.
    FriendData a = friendNamed(1, "a");
    a.freeCoin = true;
    p->addFriendData(1, a);
    p->addFriendData(2, friendNamed(2, "b"));
    p->addFriendData(3, friendNamed(1, "a again"));

    EXPECT_TRUE(p->isFriend(2));
    EXPECT_TRUE(p->isSendFreeCoinEnable(1));
    EXPECT_FALSE(p->isSendFreeCoinEnable(9));
    p->setSendFreeCoinEnable(1, false);
    EXPECT_FALSE(p->isSendFreeCoinEnable(1));

    // Only the first entry with ID 1 goes. "b" moves to index 0 and "a again" to index 1.
    p->deleteFriendData(1);
    ASSERT_EQ(p->getFriendData().size(), 2u);
    EXPECT_EQ(p->getFriendData()[1].name, "a again");
    p->deleteFriendData(42);
    EXPECT_EQ(p->getFriendData().size(), 2u);

    // Recommendations are deleted by rid, requests by playerID.
    RecommendFriendData r;
    r.rid = 77;
    p->addRecommendFriendData(1, r);
    p->deleteRecommendFriendData(77);
    EXPECT_TRUE(p->getRecommendFriendData().empty());
    FriendRequestData q;
    q.playerID = 5;
    p->addRequestData(1, q);
    p->deleteRequestData(5);
    EXPECT_TRUE(p->getRequestData().empty());

    p->setInvitedFBFriends({"Ann Lee", "Bo"});
    // Names must match whole and in the same case.
    EXPECT_TRUE(p->isFBFriendInvited("Bo"));
    EXPECT_FALSE(p->isFBFriendInvited("bo"));
    EXPECT_FALSE(p->isFBFriendInvited("Ann"));
}

TEST_F(PlayerTest, MachineStateProductsAndLostBonusGames) {
    Player* p = player();
    const SlotMachineInfo none = p->getSlotMachineInfo(3);
    EXPECT_EQ(none.jackpot, 0u);
    EXPECT_EQ(none.freeSpins, 0);
    EXPECT_FALSE(none.jackpotEnable);
    SlotMachineInfo info;
    // Larger than 4294967295, the 32-bit maximum, so a jackpot narrowed on the way in or out would
    // show up here.
    info.jackpot = 5000000000ull;
    info.activity = true;
    p->setSlotMachineInfo(3, info);
    EXPECT_EQ(p->getSlotMachineInfo(3).jackpot, 5000000000ull);
    EXPECT_TRUE(p->getSlotMachineInfo(3).activity);

    // The arguments are slot, game, remaining count and bet. Slot 5 is kept in the single
    // _lostBonus record and leaves the array empty, while slot 4012 is added to the array.
    p->setlostbonusgame(5, 7, 2, 100);
    EXPECT_EQ(p->_lostBonus.slotID, 5);
    EXPECT_EQ(p->_lostBonus.bet, 100);
    EXPECT_EQ(p->_lostBonus.remainCount, 2);
    EXPECT_TRUE(p->getlostBonusAry().empty());
    p->setlostbonusgame(4012, 7, 2, 100);
    ASSERT_EQ(p->getlostBonusAry().size(), 1u);
    EXPECT_EQ(p->getlostBonusAry()[0].slotID, 4012);
    EXPECT_EQ(p->getlostBonusAry()[0].gameID, 7);

    // An unknown ID returns a filler product, not an error. Its ID of 0 is what tells it apart
    // from the requested one; its price is the text "1", not an empty string.
    const PopBannerProduct missing = p->getPopBannerProductByID(4);
    EXPECT_EQ(missing.ID, 0);
    EXPECT_EQ(missing.currency, "Empty");
    EXPECT_EQ(missing.price, "1");
    EXPECT_TRUE(missing.productID.empty());
    PopBannerProduct offer;
    offer.ID = 4;
    offer.OnSaleCoin = 99;
    std::vector<PopBannerProduct> offers{offer};
    p->setPopBannerProduct(offers);
    EXPECT_EQ(p->getPopBannerProductByID(4).OnSaleCoin, 99u);
    // The list itself is handed out: the store prices are written in place.
    p->getPopBannerProduct()[0].price = "$0.99";
    EXPECT_EQ(p->getPopBannerProductByID(4).price, "$0.99");
}

TEST_F(PlayerTest, ARestartStartsFromTheConstructorValues) {
    Player* p = player();
    p->setGameFlag(400, true);
    p->setCoin(10);
    p->addCoin(5);
    p->setFriendDataTotalPages(4);
    p->_currentSlotID = 5;
    EXPECT_EQ(p->getCoin(), 15u);

    // The old object is destroyed by the restart, so p has to take the new pointer before it is
    // used again.
    p = restartPlayer();
    EXPECT_FALSE(p->getGameFlag(400));
    EXPECT_EQ(p->getCoin(), 0u);
    EXPECT_EQ(p->getFriendTotalPages(), -1);
    EXPECT_EQ(p->getFriendCurrentPage(), 1);
    EXPECT_EQ(p->_currentSlotID, 0);
    EXPECT_TRUE(p->_notifications);
    // A new player has level 0. The minimum of 1 applies only when setLevel is called.
    EXPECT_EQ(p->getLevel(), 0);
}

}  // namespace
