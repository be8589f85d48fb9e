// Which pop-up offers are live, which one each finder takes, and what opening by kind or by id
// queues and opens.
#include <functional>

#include "tests/lobby/lobby_test_support.h"
#include "ui/framework/pop_banner_links.h"
#include "ui/framework/ui_short_message.h"

using namespace lobbytest;

namespace {

// These tests check when a pop-up offer row counts as live, which id each finder settles on, and
// what opening by kind or by id leaves open or queued. The live rules run through one
// parameterized test: a case edits an otherwise live row and the player, and only then is the row
// added and asked about. The finder test gives several ids of one kind and reads back the chosen
// one. The opening tests share four fixed rows and three windows made in SetUp, and compare the
// stored queue with the windows and pop ids expected in it.
struct LiveCase {
    const char* name;
    // Gets the row by reference before it is added to the table, so edits made here are what the
    // live test reads.
    std::function<void(PopBannerData&, Player&)> setUp;
    bool live;
};
// GoogleTest finds this overload by argument lookup and prints the case name in failures instead
// of the raw bytes of the struct.
void PrintTo(const LiveCase& c, std::ostream* os) { *os << c.name; }

class PopBannerLiveTest : public LobbyTest, public ::testing::WithParamInterface<LiveCase> {};

TEST_P(PopBannerLiveTest, TheLiveTestTakesEachRuleInTurn) {
    // Every case runs with a row for click event 7 and none for 8, which is what separates
    // click_event_unclaimed from click_event_without_row.
    addRow(ClickEventData{7, 0, 300});
    PopBannerData row = offerRow(1);
    // The edit has to come before addRow; a change to this local row afterwards would not be part
    // of what was added.
    GetParam().setUp(row, *Player::getInstance());
    addRow(row);
    EXPECT_EQ(UIPopBanner::isPopBannerEnableByID(1), GetParam().live);
}

// Sets the clock on the day the date cases use. The second is written after the whole time is
// assigned, since the assignment would overwrite it, and it is a float so that cases can stand a
// fraction away from a limit.
void at(Player& player, int hour, int minute, float second) {
    player._gameTime = MakeGlobalTime(2026, 6, 15, hour, minute);
    player._gameTime.second = second;
}

// Each entry starts from the same base row, and "everyone" changes nothing: it proves the base row
// live, so a false elsewhere comes from that entry's own edit. The two unset dates differ: an
// all-zero start holds nothing back, but an all-zero end is already past, so a row needs an end
// date to be live.
const LiveCase kLiveCases[] = {
    {"everyone", [](PopBannerData&, Player&) {}, true},
    {"guests_as_guest", [](PopBannerData& r, Player&) { r.Audience = 0; }, true},
    {"guests_as_facebook",
     [](PopBannerData& r, Player& p) {
         // Audience 0 accepts the login type the fixture starts with, but not login type 2.
         r.Audience = 0;
         p._loginType = 2;
     },
     false},
    {"facebook_as_guest", [](PopBannerData& r, Player&) { r.Audience = 1; }, false},
    {"facebook_as_facebook",
     [](PopBannerData& r, Player& p) {
         // Audience 1 is the reverse: only the case with login type 2 is live.
         r.Audience = 1;
         p._loginType = 2;
     },
     true},
    {"before_login",
     [](PopBannerData& r, Player& p) {
         // Login type 0 is refused even by the guest audience, so no login is not the same as a
         // guest.
         r.Audience = 0;
         p._loginType = 0;
     },
     false},
    {"vip_rule_1_at_vip_1", [](PopBannerData& r, Player&) { r.VipRule = 1; }, false},
    {"vip_rule_1_at_vip_2",
     [](PopBannerData& r, Player& p) {
         // Rule 1 refuses the fixture's starting VIP level and accepts level 2; rule 2 below gives
         // the opposite answers for the same two levels.
         r.VipRule = 1;
         p.setVipLv(2);
     },
     true},
    {"vip_rule_2_at_vip_1", [](PopBannerData& r, Player&) { r.VipRule = 2; }, true},
    {"vip_rule_2_at_vip_2",
     [](PopBannerData& r, Player& p) {
         r.VipRule = 2;
         p.setVipLv(2);
     },
     false},
    {"vip_rule_4_before_purchase", [](PopBannerData& r, Player&) { r.VipRule = 4; }, true},
    {"vip_rule_4_after_purchase",
     [](PopBannerData& r, Player& p) {
         // This case names no LimitIndex, so flag 403 ends the offer through VipRule 4 itself and
         // not through a once-only limit.
         r.VipRule = 4;
         p.setGameFlag(403, true);
     },
     false},
    {"start_minute_one_second_early",
     [](PopBannerData& r, Player& p) {
         // The start is inclusive: with a start of 12:30 the offer is dead at 12:29:59.9 and live
         // at 12:30:00.0.
         r.StartYear = 2026, r.StartMonth = 6, r.StartDay = 15, r.StartHour = 12, r.StartMinute = 30;
         at(p, 12, 29, 59.9f);
     },
     false},
    {"start_minute_itself",
     [](PopBannerData& r, Player& p) {
         r.StartYear = 2026, r.StartMonth = 6, r.StartDay = 15, r.StartHour = 12, r.StartMinute = 30;
         at(p, 12, 30, 0.0f);
     },
     true},
    {"end_minute_12_30_00",
     [](PopBannerData& r, Player& p) {
         // The end is inclusive for its whole first second: with an end of 12:30, 12:30:00.9 is
         // still live and 12:30:01.0 is not.
         r.EndYear = 2026, r.EndMonth = 6, r.EndDay = 15, r.EndHour = 12, r.EndMinute = 30;
         at(p, 12, 30, 0.9f);
     },
     true},
    {"end_minute_12_30_01",
     [](PopBannerData& r, Player& p) {
         r.EndYear = 2026, r.EndMonth = 6, r.EndDay = 15, r.EndHour = 12, r.EndMinute = 30;
         at(p, 12, 30, 1.0f);
     },
     false},
    {"unset_start", [](PopBannerData& r, Player&) { r.StartYear = r.StartMonth = r.StartDay = 0; }, true},
    {"unset_end", [](PopBannerData& r, Player&) { r.EndYear = r.EndMonth = r.EndDay = 0; }, false},
    {"once_flag_clear", [](PopBannerData& r, Player&) { r.LimitType = 1, r.LimitIndex = 403; }, true},
    {"once_flag_set",
     [](PopBannerData& r, Player& p) {
         // LimitType 1 reads LimitIndex as a game flag: the offer is live while the flag is clear
         // and over once it is set.
         r.LimitType = 1, r.LimitIndex = 403;
         p.setGameFlag(403, true);
     },
     false},
    {"counted_below_limit",
     [](PopBannerData& r, Player& p) {
         // LimitTypes 2 and 3 read LimitIndex as a counter that must stay below LimitCount. Here 2
         // < 3, so the offer is live.
         r.LimitType = 2, r.LimitIndex = 101, r.LimitCount = 3;
         p.setGameCounter(101, 2);
     },
     true},
    {"counted_at_limit",
     [](PopBannerData& r, Player& p) {
         // 3 < 3 fails, so reaching the limit ends the offer. By the same comparison a LimitCount
         // of 0 is never live, as counted_limit_0 shows.
         r.LimitType = 3, r.LimitIndex = 101, r.LimitCount = 3;
         p.setGameCounter(101, 3);
     },
     false},
    {"counted_limit_0",
     [](PopBannerData& r, Player&) { r.LimitType = 2, r.LimitIndex = 101, r.LimitCount = 0; }, false},
    {"click_event_unclaimed", [](PopBannerData& r, Player&) { r.ClickEventID = 7; }, true},
    {"click_event_claimed",
     [](PopBannerData& r, Player& p) {
         // A claimed event ends the offer although its row exists; an event id without a row ends
         // it too.
         r.ClickEventID = 7;
         p.setClickEventRewarded(7);
     },
     false},
    {"click_event_without_row", [](PopBannerData& r, Player&) { r.ClickEventID = 8; }, false},
};

// The case name becomes the last part of the test name, so names in the table must be unique and
// use only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Rules, PopBannerLiveTest, ::testing::ValuesIn(kLiveCases),
                         [](const ::testing::TestParamInfo<LiveCase>& info) { return info.param.name; });

using PopBannerTest = LobbyTest;

// The table is left empty, so both the question and the attempt to open must answer false for an
// unknown id.
TEST_F(PopBannerTest, AnIdWithoutARowIsNeverLive) {
    EXPECT_FALSE(UIPopBanner::isPopBannerEnableByID(1));
    EXPECT_FALSE(UIPopBanner::openPopBannerByID(1, false));
}

TEST_F(PopBannerTest, TheFindersTakeTheLowestLiveIdOfTheirKind) {
    // Id 2 is the lowest here but its once-only flag is set, so the finders have to pass over it.
    PopBannerData flagged = offerRow(2);
    flagged.LimitType = 1, flagged.LimitIndex = 403;
    Player::getInstance()->setGameFlag(403, true);
    // Ids 5 and 6 are both live, because flags 401 and 402 stay clear; the tie must go to 5.
    PopBannerData firstBuy = offerRow(5);
    firstBuy.LimitType = 1, firstBuy.LimitIndex = 401;
    PopBannerData laterFirstBuy = offerRow(6);
    laterFirstBuy.LimitType = 1, laterFirstBuy.LimitIndex = 402;
    // Live at first because counter 101 is still below 1; raising it by one later in the test is
    // enough to end it.
    PopBannerData onSale = offerRow(8, 7);
    onSale.LimitType = 3, onSale.LimitIndex = 101, onSale.LimitCount = 1;
    for (const PopBannerData& row :
         {flagged, firstBuy, laterFirstBuy, onSale, offerRow(9, 11), offerRow(10, 11)}) {
        addRow(row);
    }

    // The have call does the search and the ID call reads its result, so they are made in this
    // order for each kind.
    EXPECT_TRUE(UIPopBanner::haveFirstBuyPopBanner());
    EXPECT_EQ(UIPopBanner::firstBuyPopBannerID(), 5);
    EXPECT_TRUE(UIPopBanner::haveOnSalePopBanner());
    EXPECT_EQ(UIPopBanner::onSalePopBannerID(), 8);
    EXPECT_TRUE(UIPopBanner::haveSpecialPopBanner());
    EXPECT_EQ(UIPopBanner::specialPopBannerID(), 9);

    // A finder that finds nothing forgets what it found before.
    Player::getInstance()->setGameCounter(101, 1);
    // The counter now equals the limit of 1, so row 8 is no longer live and the stored 8 must fall
    // back to 0.
    EXPECT_FALSE(UIPopBanner::haveOnSalePopBanner());
    EXPECT_EQ(UIPopBanner::onSalePopBannerID(), 0);
}

// Rows 1 first-buy (kind 5), 2 on-sale (kind 7), 3 special (kind 11), 4 a plain offer of kind 7;
// rows 1, 3 and 4 are listed.
class PopBannerOpenTest : public LobbyTest {
protected:
    void SetUp() override {
        LobbyTest::SetUp();
        PopBannerData firstBuy = offerRow(1, 5);
        // Flag 403 is clear here; a test that sets it takes the first-buy offer away.
        firstBuy.LimitType = 1, firstBuy.LimitIndex = 403, firstBuy.AutoList = 1;
        PopBannerData onSale = offerRow(2, 7);
        // AutoList is not set, so this row can be found as the on-sale offer but stays out of the
        // built list.
        onSale.LimitType = 2, onSale.LimitIndex = 101, onSale.LimitCount = 3;
        PopBannerData special = offerRow(3, 11);
        special.AutoList = 1;
        // Shares kind 7 with row 2 and so the same window; only the pop id tells which of the two
        // it shows.
        PopBannerData listed = offerRow(4, 7);
        listed.AutoList = 1;
        for (const PopBannerData& row : {firstBuy, onSale, special, listed}) {
            addRow(row);
        }
        addString(88, "Buy coins");
        // Windows belong to kinds, not rows: three windows serve the four rows, and a kind not
        // defined here has none.
        firstBuyBanner = defineBanner(5);
        onSaleBanner = defineBanner(7);
        specialBanner = defineBanner(11);
    }

    // The queued windows with their pop ids, in order.
    static std::vector<std::pair<UIBasicUnit*, int>> queued() {
        std::vector<std::pair<UIBasicUnit*, int>> out;
        for (UIBasicUnit* unit : ui()->getStoredQueue()) {
            // A unit that is not a banner gets -1, so a stray window in the queue fails the
            // comparison instead of crashing it.
            auto* banner = dynamic_cast<UIPopBanner*>(unit);
            out.emplace_back(unit, banner ? banner->getPopID() : -1);
        }
        return out;
    }

    TestBanner* firstBuyBanner = nullptr;
    TestBanner* onSaleBanner = nullptr;
    TestBanner* specialBanner = nullptr;
};

TEST_F(PopBannerOpenTest, DealKindQueuesFirstBuyOnSaleAndSpecialWithoutStartingTheQueue) {
    EXPECT_TRUE(UIPopBanner::openPopBannerByType(PopBannerData::OPEN_TYPE_DEAL));
    using Q = std::vector<std::pair<UIBasicUnit*, int>>;
    // Row 4 is live and of kind 7 as well, but the on-sale finder takes only the lowest id, 2.
    EXPECT_EQ(queued(), (Q{{firstBuyBanner, 1}, {onSaleBanner, 2}, {specialBanner, 3}}));
    EXPECT_FALSE(firstBuyBanner->isOpen());
}

TEST_F(PopBannerOpenTest, OnSaleKindQueuesOnSaleAndSpecialAndStartsTheQueue) {
    EXPECT_TRUE(UIPopBanner::openPopBannerByType(PopBannerData::OPEN_TYPE_ON_SALE));
    EXPECT_TRUE(onSaleBanner->isOpen());
    EXPECT_EQ(onSaleBanner->getPopID(), 2);
    using Q = std::vector<std::pair<UIBasicUnit*, int>>;
    // The on-sale window has left the queue by opening; the special one waits behind it.
    EXPECT_EQ(queued(), (Q{{specialBanner, 3}}));
    EXPECT_FALSE(firstBuyBanner->isOpen());
}

TEST_F(PopBannerOpenTest, ListKindQueuesTheListAsLastBuiltAndNothingBeforeAnyList) {
    // True does not mean that something opened: with no list built yet the call succeeds and
    // queues nothing.
    EXPECT_TRUE(UIPopBanner::openPopBannerByType(PopBannerData::OPEN_TYPE_LIST));
    EXPECT_TRUE(ui()->isStoreUIEmpty());

    UIPopBanner::getPopBannerList();
    EXPECT_EQ(UIPopBanner::popBannerList(), (std::vector<int>{1, 3, 4}));
    EXPECT_TRUE(UIPopBanner::openPopBannerByType(PopBannerData::OPEN_TYPE_LIST));
    using Q = std::vector<std::pair<UIBasicUnit*, int>>;
    // The list keeps id order, and the kind 7 window now carries id 4, because row 2 is not
    // listed.
    EXPECT_EQ(queued(), (Q{{firstBuyBanner, 1}, {specialBanner, 3}, {onSaleBanner, 4}}));
}

TEST_F(PopBannerOpenTest, OutOfCoinOpensTheFirstBuyOfferWithTheToast) {
    ASSERT_TRUE(openPopBannersOfType(PopBannerData::OPEN_TYPE_OUT_OF_COIN));
    EXPECT_TRUE(firstBuyBanner->isOpen());
    EXPECT_EQ(firstBuyBanner->getPopID(), 1);
    // The invite screen does not exist yet: nothing stands in the queue for it.
    EXPECT_TRUE(ui()->isStoreUIEmpty());
    auto* toast = dynamic_cast<UIShortMessage*>(ui()->findUnit(EUITAG_SHORT_MESSAGE));
    ASSERT_NE(toast, nullptr);
    EXPECT_TRUE(toast->isOpen());
}

TEST_F(PopBannerOpenTest, OutOfCoinWithoutALiveFirstBuyOfferAnswersFalseAndChangesNothing) {
    // Uses up row 1's once-only limit, which leaves no first-buy offer.
    Player::getInstance()->setGameFlag(403, true);
    EXPECT_FALSE(UIPopBanner::openPopBannerByType(PopBannerData::OPEN_TYPE_OUT_OF_COIN));
    EXPECT_TRUE(ui()->isStoreUIEmpty());
    EXPECT_EQ(ui()->findUnit(EUITAG_SHORT_MESSAGE), nullptr);
}

TEST_F(PopBannerOpenTest, AnotherKindOpensNothing) {
    // A kind without a branch of its own still answers true.
    EXPECT_TRUE(UIPopBanner::openPopBannerByType(static_cast<PopBannerData::EOpenType>(9)));
    EXPECT_TRUE(ui()->isStoreUIEmpty());
    EXPECT_TRUE(ui()->isUIStackEmpty());
}

TEST_F(PopBannerOpenTest, ByIdOpensNowOrLaterAndReportsARefusal) {
    // True as the second argument only puts the window in the queue; false opens it at once, past
    // what is already waiting.
    EXPECT_TRUE(UIPopBanner::openPopBannerByID(2, true));
    EXPECT_FALSE(onSaleBanner->isOpen());
    EXPECT_EQ(ui()->getStoredQueue().size(), 1u);

    EXPECT_TRUE(UIPopBanner::openPopBannerByID(3, false));
    EXPECT_TRUE(specialBanner->isOpen());

    // The row is live and its window exists, so the false below comes from the window's own
    // refusal.
    firstBuyBanner->refuseOpen = true;
    EXPECT_FALSE(UIPopBanner::openPopBannerByID(1, false));
    EXPECT_FALSE(firstBuyBanner->isOpen());
}

TEST_F(PopBannerOpenTest, ARowWhoseWindowDoesNotExistOpensNothing) {
    addRow(offerRow(20, 13));  // kind 13 has no window class
    EXPECT_FALSE(UIPopBanner::openPopBannerByID(20, false));
    EXPECT_FALSE(UIPopBanner::openPopBannerByID(20, true));
    EXPECT_TRUE(ui()->isStoreUIEmpty());
    EXPECT_TRUE(ui()->isUIStackEmpty());
}

TEST_F(PopBannerOpenTest, ARowThatIsNotLiveOpensNothingByIdEvenForAGuestAskingAFacebookOffer) {
    // Kind 7 has a window, so only the audience can stop this row for a guest.
    PopBannerData facebookOnly = offerRow(21, 7);
    facebookOnly.Audience = 1;
    addRow(facebookOnly);
    EXPECT_FALSE(UIPopBanner::openPopBannerByID(21, true));
    EXPECT_TRUE(ui()->isStoreUIEmpty());
}

}  // namespace
