// The leader boards on manager fixtures: the own rank, the list's size and rows, codes and hints,
// the countdown and the end of a period, a board arriving while the screen waits, the tabs, the
// rank-reward window and the photos.
#include "social/ui_leaders.h"

#include "core/leaders/leaders_manager.h"
#include "core/util/money.h"
#include "engine/renderer/sprite_frame_cache.h"
#include "engine/scene/sprite.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/text_bmfont.h"
#include "tests/social/social_test_support.h"

using namespace socialtest;
using engine::testing::stepFrames;
using engine::testing::tapNode;

namespace {

// The two periods used as the second key of a board; the first key is its kind, so kind 1 has a
// daily and a weekly board that are filled and cleared separately.
constexpr int kToday = LEADERS_TIME_TODAY;
constexpr int kWeekly = LEADERS_TIME_WEEK;

// A reward table of fifteen boards, each paying coins to ranks 1, 2, 3, then 4-10 and 11-500.
std::string rewardTable() {
    // Rank 3 names picture 9, which the atlas loaded in SetUp lacks, and rank 2 names 0, so the
    // podium checks cover a loaded picture, no picture and a missing one.
    std::string body = R"({"ERR_CODE":1,"requestData":{)";
    for (int id = 1; id <= 15; ++id) {
        body += (id > 1 ? "," : "") + std::string("\"") + std::to_string(id) + R"(":{"id":)" + std::to_string(id) +
                R"(,"disableReward":0,"nameStringDataID":1300,"RankDetail":{)"
                R"("0":{"begin":1,"end":1,"type":1,"param":300,"addCoin":0,"stringID":0,"picFile":1},)"
                R"("1":{"begin":2,"end":2,"type":1,"param":200,"addCoin":0,"stringID":0,"picFile":0},)"
                R"("2":{"begin":3,"end":3,"type":1,"param":100,"addCoin":0,"stringID":0,"picFile":9},)"
                R"("3":{"begin":4,"end":10,"type":1,"param":50,"addCoin":0,"stringID":0,"picFile":0},)"
                R"("4":{"begin":11,"end":500,"type":1,"param":10,"addCoin":0,"stringID":0,"picFile":0}}})";
    }
    return body + "}}";
}

// Everything follows from the rank: rank 3 gives id 103, score 999997, name P3 and reward text R3.
// The info field is free because boards read it differently; on kind 4 it is a machine ID.
LeadersRankData rankRow(int rank, int info = 1) {
    LeadersRankData row;
    row.id = 100 + rank;
    row.rank = rank;
    row.info = info;
    row.score = 1000000ULL - static_cast<uint64_t>(rank);
    row.name = "P" + std::to_string(rank);
    row.rewardText = "R" + std::to_string(rank);
    return row;
}

class LeadersTest : public SocialTest {
protected:
    void SetUp() override {
        // The base fixture goes first. The texts stored after it are mostly "T" plus their number,
        // so an expected "T1254" names the string the screen must pick.
        SocialTest::SetUp();
        ExternalTable<StringData>::getInstance()->storeRecord(StringData{707, "T707"});
        ExternalTable<StringData>::getInstance()->storeRecord(StringData{9004, "Super"});
        for (int id = 1201; id <= 1254; ++id) {
            ExternalTable<StringData>::getInstance()->storeRecord(StringData{id, "T" + std::to_string(id)});
        }
        SlotMachineData machine;
        // Machine 4 gets its name through string 9004. No machine 77 is stored here, which the tab
        // test relies on.
        machine.ID = 4;
        machine.NameStringID = 9004;
        ExternalTable<SlotMachineData>::getInstance()->storeRecord(std::move(machine));
        // The reward pictures are looked up in the frame cache, so the atlas has to be there
        // before a screen opens.
        engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(
            "GUI/ExportTexture/LeadersAward/LeadersAward0.plist");
        // A fixed game clock keeps the countdowns repeatable. The date lies near the year's end,
        // so a board with 100 hours left ends in January of the next year.
        GlobalTime& now = Player::getInstance()->_gameTime;
        now.year = 2026;
        now.month = 12;
        now.day = 28;
        now.hour = 9;
        // The table enters through the manager's response handler as reply text, so the tests also
        // depend on its parsing.
        leaders()->onDispatchLeadersTableResponse("", rewardTable());
    }
    static LeadersManager* leaders() { return LeadersManager::getInstance(); }
    // Expiry times are built from the game clock, not the system clock, so moving the game clock
    // is enough to end a board.
    static int64_t now() { return ConvertGlobalTimeToTimeT(Player::getInstance()->_gameTime); }
    // Only the seconds field grows and nothing is carried into the minutes here; the tests move it
    // by one or two seconds.
    static void moveClock(int seconds) { Player::getInstance()->_gameTime.second += static_cast<float>(seconds); }
    // A delivered board: the own row (none for rank 0) and ranking rows 1..rows without it.
    static void setBoard(int kind, int period, int code, int ownRank, int rows, int64_t secondsLeft = 3600,
                         int info = 1) {
        // Several tests fill the same board more than once, so the rows of the previous filling
        // have to go first.
        leaders()->clearRankData(kind, period);
        leaders()->setLeadersErrorCodes(kind, period, code);
        // The expiry is an absolute time. A negative secondsLeft makes a period that is already
        // over: -5 ended five seconds ago.
        leaders()->setLeadersExpiryTime(kind, period, now() + secondsLeft);
        // The flag marks the board as delivered. A test that needs a board still on its way clears
        // it again after this call.
        leaders()->setLeadersDoneFlag(kind, period, true);
        if (ownRank > 0) {
            LeadersRankData own = rankRow(ownRank, info);
            // 1234 is the player's own ID, so a tap on this player's photo asks for that profile.
            own.id = 1234;
            own.name = "Me";
            leaders()->pushPlayerRankData(kind, period, own);
        }
        // The loop counts pushed rows, not ranks, so skipping the own rank still gives the full
        // number: own rank 8 with 10 rows pushes 1 to 7 and 9 to 11. Own ranks 1 to 3 stay in,
        // since the podium is filled from these rows, but carry the player's ID.
        for (int rank = 1, pushed = 0; pushed < rows; ++rank) {
            if (rank != ownRank || ownRank <= 3) {
                LeadersRankData row = rankRow(rank, info);
                row.id = rank == ownRank ? 1234 : row.id;
                leaders()->pushLeadersRankData(kind, period, row);
                ++pushed;
            }
        }
    }
    // Rows are built over several frames; the default of 30 is enough to finish the boards used
    // here. Tests that look at an earlier state pass 0 or 1.
    UILeader* open(int frames = 30) {
        screen = dynamic_cast<UILeader*>(ui()->getController(EUITAG_LEADER));
        EXPECT_NE(screen, nullptr);
        if (screen != nullptr) {
            EXPECT_TRUE(screen->openUI());
            stepFrames(frames);
        }
        return screen;
    }
    // Looked up again on each call. The tests go on using Page_01 after a change of tab, so the
    // tabs tried here share this page.
    engine::Node* page() const { return find(screen->getRoot(), "Page_01"); }
    // The search starts at RankPlayer because names such as txt_01 and txt_04 also occur in the
    // list rows and in RankTitle.
    std::string ownText(const char* name) const { return text(find(page(), "RankPlayer"), name); }
    std::string countdown() const {
        auto* font = dynamic_cast<engine::ui::TextBMFont*>(find(page(), "bmf_left_time"));
        // A missing label yields a text no countdown can have, so the comparison fails instead of
        // the test crashing.
        return font != nullptr ? font->getString() : "<none>";
    }
    // The visible toast counts only if its text matches; the waiting ones are added by number,
    // without a look at their texts.
    int toastsOf(const std::string& shownText) const {
        auto* toast = dynamic_cast<UIShortMessage*>(ui()->findUnit(EUITAG_SHORT_MESSAGE));
        if (toast == nullptr || !toast->isOpen()) {
            return 0;
        }
        return (text(toast->getMainNode(), "Label_6") == shownText ? 1 : 0) + toast->getWaitingCount();
    }
    // How many times the expiry toast comes up while `seconds` of frames run.
    int toastShowsOver(float seconds) {
        int shows = 0;
        int before = toastsOf("T1248");
        // Frames are counted at 60 a second, so 3.0 seconds are 180 single steps with a look after
        // each.
        for (int frame = 0; frame < static_cast<int>(seconds * 60.0f); ++frame) {
            stepFrames(1);
            const int now = toastsOf("T1248");
            // Only rises count. A toast that goes away lowers the number without cancelling an
            // earlier show: 0, 1, 1, 0, 1 makes two.
            shows += now > before ? now - before : 0;
            before = now;
        }
        return shows;
    }
    bool loadingShown() const { return isOpen(EUITAG_LOADING); }
    void tap(engine::ui::Widget* widget) {
        // A failed assertion leaves only this helper; the calling test runs on with the failure
        // recorded.
        ASSERT_NE(widget, nullptr);
        tapNode(widget);
        stepFrames(3);
    }

    // Set by open(). page() and the helpers built on it dereference this pointer, so a test has to
    // open the screen first.
    UILeader* screen = nullptr;
};

// Both limits are tried from either side: 500 is printed as it is and 501 becomes ">500", while
// rank 4 has an own row and rank 3 hides it because the podium already shows that player.
TEST_F(LeadersTest, TheOwnRankRowByRank) {
    const struct {
        int rank;
        bool shown;
        const char* rankText;
    } cases[] = {{501, true, ">500"}, {500, true, "500"}, {4, true, "4"}, {3, false, ""}, {2, false, ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rank);
        setBoard(1, kWeekly, 1, c.rank, 10);
        open();
        EXPECT_EQ(shown(page(), "RankPlayer"), c.shown);
        if (c.shown) {
            EXPECT_EQ(ownText("txt_01"), c.rankText);
            EXPECT_EQ(ownText("txt_03"), "Me");
            EXPECT_EQ(ownText("txt_04"), GetMoneyFormat(1000000ULL - static_cast<uint64_t>(c.rank)));
        }
        // Each case closes the screen and lets the frames run, so the next opening reads the newly
        // filled board.
        screen->closeUI();
        stepFrames(30);
    }
}

TEST_F(LeadersTest, TheListHoldsTheRanksPastThePodiumBuiltOneAFrame) {
    // Ten rows less the three podium places leave seven list rows, ranks 4 to 10; own rank 15 lies
    // outside them.
    setBoard(1, kWeekly, 1, 15, 10);
    // A single frame catches the screen while it is still building.
    open(1);
    ASSERT_TRUE(screen->isBuilding());
    engine::ui::ScrollView* list = screen->getRankList();
    ASSERT_NE(list, nullptr);
    const float header = screen->getHeaderHeight();
    ASSERT_GT(header, 0.0f);
    // The full height is set before any row exists: seven rows of 41, the header, and another 41
    // for the own row.
    EXPECT_FLOAT_EQ(list->getInnerContainerSize().height, 41.0f * 7 + header + 41.0f);
    stepFrames(2);
    EXPECT_EQ(screen->builtRowCount(), 0u) << "the podium comes first";
    stepFrames(20);
    EXPECT_FALSE(screen->isBuilding());
    ASSERT_EQ(screen->builtRowCount(), 7u);
    EXPECT_EQ(text(page(), "txt_name_1"), "P1");
    // Rank 3 scores 1000000 - 3.
    EXPECT_EQ(text(page(), "txt_score_3"), "$" + GetMoneyFormat(999997ULL));
    // The reward comes from the reward table, param 300 for rank 1, and not from the row's own
    // text "R1".
    EXPECT_EQ(text(page(), "txt_reward_1"), "T1212 $300");
    // Places 1 and 3 have pictures, but only place 1's is loaded.
    EXPECT_TRUE(shown(page(), "img_reward_1"));
    EXPECT_FALSE(shown(page(), "img_reward_2"));
    EXPECT_FALSE(shown(page(), "img_reward_3"));
    // Children stand in the order they were built, so index 0 is rank 4 and index 6 is rank 10.
    std::vector<engine::Node*> rows;
    for (engine::Node* child : list->getInnerContainer()->getChildren()) {
        rows.push_back(child);
    }
    ASSERT_EQ(rows.size(), 7u);
    const float height = list->getInnerContainerSize().height;
    // With the height at 328 plus the header this comes to 246, which leaves room for exactly the
    // six other rows of 41 below.
    EXPECT_FLOAT_EQ(rows[0]->getPositionY(), height - (header + 41.0f) - 41.0f) << "rank 4 under the own row";
    EXPECT_EQ(text(rows[0], "txt_01"), "4");
    EXPECT_EQ(text(rows[6], "txt_01"), "10");

    // Few rows leave the list its own size; the podium still fills.
    screen->closeUI();
    // All three rows go to the podium and none to the list. The player's rank 2 row keeps the name
    // P2, as only its ID was replaced.
    setBoard(1, kWeekly, 1, 2, 3);
    open();
    EXPECT_FLOAT_EQ(list->getInnerContainerSize().height, list->getContentSize().height);
    EXPECT_EQ(screen->builtRowCount(), 0u);
    EXPECT_EQ(text(page(), "txt_name_2"), "P2");
}

// The board holds its ten rows under every code, so an empty list is the work of the code alone.
// Code 1 runs first, so the later cases also show that the rows it built are taken down.
TEST_F(LeadersTest, CodesShowTheirHintsAndBuildNothing) {
    const struct {
        int code;
        const char* hint;
    } cases[] = {{1, nullptr}, {2300, "T1254"}, {2301, "T1233"}, {0, "T1232"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        setBoard(1, kWeekly, c.code, 15, 10);
        open();
        EXPECT_EQ(shown(page(), "LeadersHint"), c.hint != nullptr);
        if (c.hint != nullptr) {
            EXPECT_EQ(text(page(), "LeadersHint"), c.hint);
            EXPECT_EQ(screen->builtRowCount(), 0u);
            EXPECT_FALSE(shown(page(), "RankPlayer"));
        } else {
            EXPECT_EQ(screen->builtRowCount(), 7u);
        }
        // An hour is left on each of these boards, so a hint must not bring the expiry toast with
        // it.
        EXPECT_EQ(toastsOf("T1248"), 0);
        screen->closeUI();
        stepFrames(30);
    }
}

TEST_F(LeadersTest, AnEndedPeriodToastsOnceAndShowsNoRows) {
    setBoard(1, kWeekly, 1, 15, 10, -5);
    // No frame is stepped, so the toast has to come from the opening itself and not from a
    // countdown tick.
    open(0);
    EXPECT_EQ(toastsOf("T1248"), 1);
    EXPECT_EQ(toastShowsOver(3.0f), 0) << "the countdown does not repeat it";
    EXPECT_EQ(countdown(), "00:00:00");
    EXPECT_EQ(screen->builtRowCount(), 0u);
}

TEST_F(LeadersTest, TheCountdownShowsHoursPast99AndEndsTheBoardOnceWhenTheClockJumpsOverZero) {
    // 100 hours need three digits; the hours must neither wrap into days nor be cut to two places.
    setBoard(1, kWeekly, 1, 15, 10, 100 * 3600);
    open();
    engine::testing::advanceSeconds(1.0f);
    EXPECT_EQ(countdown().substr(0, 3), "100");

    ASSERT_EQ(screen->builtRowCount(), 7u);
    // One second left, and the next tick reads one second past.
    leaders()->setLeadersExpiryTime(1, kWeekly, now() + 1);
    // The next tick finds -1 second left and never sees 0, so a check for exactly zero would miss
    // the end.
    moveClock(2);
    // 66 frames are a little over a second, long enough for one countdown tick.
    EXPECT_EQ(toastShowsOver(1.1f), 1);
    EXPECT_EQ(screen->builtRowCount(), 0u);
    EXPECT_FALSE(shown(page(), "RankPlayer"));
    EXPECT_EQ(text(page(), "txt_name_1"), "");
    EXPECT_EQ(countdown(), "00:00:00");
    // The period is already over, so another second past the end must stay silent.
    moveClock(1);
    EXPECT_EQ(toastShowsOver(2.0f), 0);
}

TEST_F(LeadersTest, AnOpeningDuringTheWalkShowsTheBoardOnceItArrives) {
    // No board has been filled, which makes the screen fall back from the weekly period to today's
    // and show the empty hint without the loading overlay.
    open();
    EXPECT_EQ(screen->getPeriod(), kToday) << "the weekly board is still empty";
    EXPECT_EQ(text(page(), "LeadersHint"), "T1232");
    EXPECT_FALSE(loadingShown());

    // The walk's first board, today's coins, arrives with the player at rank 7.
    std::string rows;
    // Rank 7 is among the rows with ID 107, while the player's own place comes separately in
    // playerRank.
    for (int rank = 1; rank <= 10; ++rank) {
        rows += (rank > 1 ? "," : "") + std::string("\"") + std::to_string(rank) + R"(":{"rank":)" +
                std::to_string(rank) + R"(,"id":)" + std::to_string(100 + rank) + R"(,"name":"P)" +
                std::to_string(rank) + R"(","info":1,"score":)" + std::to_string(5000 - rank) + R"(,"avatar":""})";
    }
    // The reply carries its end as date fields, with minutes and seconds sent as 0. Two hours
    // after hour 9 puts the end at hour 11.
    const GlobalTime end = ConvertTimeTToGlobalTime(static_cast<long>(now() + 7200));
    // The test does not call updateUI here; the open screen has to follow the manager's response
    // by itself.
    leaders()->onDispatchLeadersRankResponse(
        "", R"({"ERR_CODE":1,"rankType":1,"timeType":1,"year":)" + std::to_string(end.year) + R"(,"mon":)" +
                std::to_string(end.month) + R"(,"day":)" + std::to_string(end.day) + R"(,"hour":)" +
                std::to_string(end.hour) + R"(,"min":0,"sec":0,"playerRank":7,"playerName":"Me","playerInfo":3,)"
                R"("playerScore":777,"playerAvatar":"","requestData":{)" + rows + "}}");
    stepFrames(20);
    EXPECT_FALSE(shown(page(), "LeadersHint"));
    EXPECT_TRUE(shown(page(), "RankPlayer"));
    EXPECT_EQ(ownText("txt_01"), "7");
    // Ranks 4 to 10 without 7, which stands in the own row.
    EXPECT_EQ(screen->builtRowCount(), 6u);
    EXPECT_FALSE(loadingShown());
}

TEST_F(LeadersTest, ABoardNotYetDeliveredKeepsTheOverlayUpAndAClosedScreenIgnoresItsArrival) {
    setBoard(1, kWeekly, 1, 15, 10);
    // The rows are already in place, so the flag alone makes the screen wait.
    leaders()->setLeadersDoneFlag(1, kWeekly, false);
    open();
    EXPECT_TRUE(loadingShown());
    leaders()->setLeadersDoneFlag(1, kWeekly, true);
    // Called by hand to play the arrival, since setting the flag directly sends the screen no
    // notice.
    screen->updateUI();
    stepFrames(20);
    EXPECT_FALSE(loadingShown());
    EXPECT_EQ(screen->builtRowCount(), 7u);

    screen->closeUI();
    stepFrames(30);
    // A board on its way would raise the overlay on an open screen. On a closed one it would stay
    // up with no screen to take it down.
    leaders()->setLeadersDoneFlag(1, kWeekly, false);
    screen->updateUI();
    stepFrames(5);
    EXPECT_FALSE(loadingShown()) << "nothing is left over the lobby";
}

TEST_F(LeadersTest, TabsAndPeriods) {
    setBoard(1, kWeekly, 1, 15, 10);
    setBoard(5, kWeekly, 1, 2, 10);
    // Kind 4 gets only a daily board, whose info value 4 points to the machine stored in SetUp.
    setBoard(4, kToday, 1, 8, 10, 3600, 4);
    open();
    EXPECT_EQ(screen->getKind(), 1);
    EXPECT_EQ(screen->getPeriod(), kWeekly);
    EXPECT_FALSE(shown(page(), "btn_Hall"));
    EXPECT_EQ(text(page(), "LeadersInfo"), "T1250");

    // Button numbers are not board kinds: the second button leads to kind 5, the fourth to kind 4.
    tap(find(screen->getRoot(), "Button_02"));
    EXPECT_EQ(screen->getKind(), 5);
    EXPECT_EQ(text(find(page(), "RankTitle"), "txt_04"), "T707");
    EXPECT_FALSE(shown(page(), "RankPlayer")) << "rank 2 stands on the podium";

    tap(find(screen->getRoot(), "Button_04"));
    EXPECT_EQ(screen->getKind(), 4);
    tap(find(page(), "btn_today"));
    EXPECT_EQ(screen->getPeriod(), kToday);
    stepFrames(20);
    EXPECT_EQ(ownText("txt_02"), "Super") << "the machine's name";
    // Only the rows are replaced; code, expiry and delivered flag are not set again. With no
    // machine 77 stored, the number itself has to appear.
    leaders()->clearRankData(4, kToday);
    LeadersRankData own = rankRow(8, 77);
    leaders()->pushPlayerRankData(4, kToday, own);
    for (int rank = 1; rank <= 5; ++rank) {
        leaders()->pushLeadersRankData(4, kToday, rankRow(rank, 77));
    }
    screen->updateUI();
    stepFrames(20);
    EXPECT_EQ(ownText("txt_02"), "77") << "a machine without a row";
}

TEST_F(LeadersTest, PhotosOpenTheProfileOfTheirPlayer) {
    // Own rank 2 puts the player on the podium, so the second photo belongs to ID 1234 and the
    // first to ID 101.
    setBoard(1, kWeekly, 1, 2, 10);
    open();
    answer("member/profile", R"({"ERR_CODE":1})");  // incomplete: the window stays closed
    tap(find(page(), "img_head_1"));
    tap(find(page(), "img_head_2"));  // the player's own place
    const auto asked = bodies("member/profile");
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_NE(asked[0].find("id=101"), std::string::npos);
    EXPECT_NE(asked[1].find("id=1234"), std::string::npos);
}

// Adds access to the reward window. root() does not check for a missing window, so a test that
// cannot rely on it asserts window() first.
class LeadersRewardTest : public LeadersTest {
protected:
    UILeadersReward* window() {
        return dynamic_cast<UILeadersReward*>(ui()->getController(EUITAG_LEADERS_REWARD));
    }
    engine::Node* root() { return window()->getRoot(); }
};

TEST_F(LeadersRewardTest, RewardsShowLastFirstThenTheWindowCloses) {
    UILeadersReward* reward = window();
    ASSERT_NE(reward, nullptr);
    // The values are rank, kind, period, reward type, amount, extra coins, hint string, picture
    // and the disabled flag. The content texts checked in these tests fit 1216 + 2 x (kind - 1) +
    // (period - 1): kind 3 with period 2 gives 1221.
    reward->setData(4, 1, 1, 1, 50000, 0, 0, 1, 0);  // A
    reward->setData(2, 3, 2, 2, 3, 7000, 1226, 2, 0);  // B
    ASSERT_TRUE(reward->openUI());
    stepFrames(30);
    EXPECT_EQ(text(root(), "txt_rank"), "2");
    EXPECT_EQ(text(root(), "txt_content"), "T1221");
    EXPECT_EQ(text(root(), "txt_hint"), "T1226");
    // While another reward waits, the button moves on to it and leaves the window open; with none
    // left, the next tap closes it.
    tap(find(root(), "Btn_ok"));
    EXPECT_TRUE(reward->isOpen());
    EXPECT_EQ(text(root(), "txt_rank"), "4");
    EXPECT_EQ(text(root(), "txt_content"), "T1216");
    EXPECT_EQ(text(root(), "txt_reward"), "$50,000");
    // Reward A has hint string 0 and gets the general text 1225, while B showed its own 1226.
    EXPECT_EQ(text(root(), "txt_hint"), "T1225");
    EXPECT_TRUE(shown(root(), "img_reward"));
    tap(find(root(), "Btn_ok"));
    stepFrames(30);
    EXPECT_FALSE(reward->isOpen());
}

TEST_F(LeadersRewardTest, ADisabledRewardShowsRankAndContentOnly) {
    UILeadersReward* reward = window();
    // The last argument disables the reward, so the 50000 coins and picture 1 given here must not
    // appear.
    reward->setData(9, 4, 2, 1, 50000, 0, 0, 1, 1);
    ASSERT_TRUE(reward->openUI());
    stepFrames(30);
    EXPECT_EQ(text(root(), "txt_rank"), "9");
    EXPECT_EQ(text(root(), "txt_content"), "T1223");
    EXPECT_EQ(text(root(), "txt_reward"), "");
    for (const char* hidden : {"txt_reward", "img_reward", "txt_hint", "txt_you_won"}) {
        EXPECT_FALSE(shown(root(), hidden)) << hidden;
    }
    // A picture the cache lacks leaves the image hidden.
    reward->setData(1, 1, 1, 1, 10, 0, 0, 9, 0);
    tap(find(root(), "Btn_ok"));
    EXPECT_EQ(text(root(), "txt_rank"), "1");
    EXPECT_TRUE(shown(root(), "txt_reward"));
    EXPECT_FALSE(shown(root(), "img_reward"));
}

}  // namespace
