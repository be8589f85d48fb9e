/*
 * Checks which reminders are handed to the platform when the player leaves the app and which are
 * cancelled on return. The fixture fills the string, slot machine and notification tables and the
 * player singleton. A test then adjusts that state, runs CheckNotification directly or through the
 * app's background and foreground hooks, and compares what the test platform recorded. Each
 * reminder is known by its id: 2001 for the lobby bonus, 2002 to 2004 for jackpots, 2005 for gifts
 * and 2006 plus the row id for table rows. The state lives in singletons, so it has to be reset
 * before each new scenario.
 */
#include "core/platform/push_notification.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "core/util/global_time.h"
#include "tests/ui/framework/ui_test_support.h"
#include "ui/game/game_app.h"

using namespace uitest;

namespace {

using Scheduled = std::map<int, std::pair<int, std::string>>;  // id -> (delay, text)

class PushNotificationTest : public UITest {
protected:
    void SetUp() override {
        UITest::SetUp();
        const std::map<int, std::string> strings = {
            {801, "bonus ready"}, {802, "%s1 at %s2"}, {803, "Lucky"},   {1637, "Gift"},
            {1638, "gift waits"}, {11, "Row title"},   {12, "Row text"}, {5001, "Pirate"},
            {5002, "Chili"},      {5003, "Tarzan"},    {5004, "Ocean"},
        };
        for (const auto& [id, text] : strings) {
            ExternalTable<StringData>::getInstance()->_records[id] = StringData{id, text};
        }
        // Machine n takes its name from string 5000 + n, so machine 2 appears as "Chili" in the
        // jackpot texts.
        for (int id = 1; id <= 4; ++id) {
            SlotMachineData machine;
            machine.ID = id;
            machine.NameStringID = 5000 + id;
            ExternalTable<SlotMachineData>::getInstance()->_records[id] = machine;
        }
        player()->_gameTime = MakeGlobalTime(2026, 12, 27, 12, 0);
        // The lobby bonus long collectable, unless a case says otherwise.
        player()->setGameTimer(200, MakeGlobalTime(2026, 1, 1, 0, 0));
    }

    static Player* player() { return Player::getInstance(); }
    static void jackpot(int machine, uint64_t amount, bool enabled = true) {
        SlotMachineInfo info;
        info.jackpot = amount;
        info.jackpotEnable = enabled;
        player()->setSlotMachineInfo(machine, info);
    }
    static void gift(int infoID) {
        GiftData data;
        data.infoID = infoID;
        player()->addGiftData(static_cast<unsigned>(player()->getGiftData().size()) + 1, data);
    }
    // The fixed 11 and 12 are string ids, so a row that is scheduled shows "Row title" and "Row
    // text".
    static void row(int id, int year, int month, int day, int hour, int minute) {
        ExternalTable<PushNotificationData>::getInstance()->_records[id] =
            PushNotificationData{id, year, month, day, hour, minute, 11, 12};
    }
    // Keys the recorded notifications by id so that their order does not matter. A map would hide
    // a repeated id by overwriting it, hence the check before each insert.
    Scheduled scheduled() const {
        Scheduled out;
        for (const auto& n : platform.notifications) {
            EXPECT_EQ(out.count(n.id), 0u) << "id " << n.id << " scheduled twice";
            out[n.id] = {n.delaySeconds, n.text};
        }
        return out;
    }
};

struct PauseCase {
    const char* name;
    std::function<void()> arrange;
    Scheduled expected;
    // 2003 and 2004 hold two equal jackpots, in either order.
    bool tiedSecondAndThird = false;
};

TEST_F(PushNotificationTest, LeavingTheAppSchedulesTheRemindersThatApply) {
    // Each expected map is complete: a reminder that is missing from it must not be scheduled.
    const std::vector<PauseCase> cases = {
        {"switched off: only the table rows",
         [] {
             // Bonus timer, jackpot and gift are all set up here, so only the switch can keep them
             // out. Row 3 is due at 12:01 with the clock at 12:00, which gives id 2006 + 3 = 2009
             // and 60 seconds.
             player()->_notifications = false;
             player()->setGameTimer(200, player()->_gameTime);
             jackpot(1, 5000000);
             gift(528);
             row(3, 2026, 12, 27, 12, 1);
         },
         {{2009, {60, "Row text"}}}},
        {"the largest jackpot first, the fourth none",
         [] {
             // Ids and delays follow the rank and not the machine: first place gets 2002 after 6
             // hours (21600 s), and each further place adds one id and 6 hours. Machine 1 comes
             // fourth and is left out.
             jackpot(1, 1000000);
             jackpot(2, 3000000);
             jackpot(3, 2000000);
             jackpot(4, 2000000);
         },
         {{2002, {21600, "Chili at 3,000,000"}},
          {2003, {43200, "Tarzan at 2,000,000"}},
          {2004, {64800, "Ocean at 2,000,000"}}},
         true},
        {"a jackpot of exactly 100000, or one disabled, none",
         [] {
             jackpot(1, 100000);
             jackpot(2, 9000000, false);
         },
         {}},
        {"jackpots past 32 bits keep their order and amount",
         [] {
             // 2147483648 is one more than a signed 32-bit int can hold. Narrowed to int it would
             // turn negative and rank below the 2000000000 of machine 2.
             jackpot(1, 2147483648ULL);
             jackpot(2, 2000000000ULL);
         },
         {{2002, {21600, "Pirate at 2,147,483,648"}}, {2003, {43200, "Chili at 2,000,000,000"}}}},
        {"two reminder gifts give one notification",
         [] {
             gift(100);
             gift(528);
             gift(547);
         },
         {{2005, {60, "gift waits"}}}},
        {"a gift of another kind, none", [] { gift(511); }, {}},
        {"table rows: a minute ahead, the clock's own minute at 30 s, the past and past an int",
         [] {
             // Row 1 is 60 seconds ahead and row 2 an hour behind. Row 4 is over five billion
             // seconds away, so its delay does not fit an int and must be dropped rather than
             // wrapped to some other value.
             player()->_gameTime.second = 0.0f;
             row(1, 2026, 12, 27, 12, 1);
             row(2, 2026, 12, 27, 11, 0);
             row(4, 2200, 1, 1, 0, 0);
         },
         {{2007, {60, "Row text"}}}},
        {"the clock at 30 s: the row of its own minute is skipped",
         [] {
             // The exact gap to 12:01 is 29.3 seconds, but 30 is expected, the gap from the whole
             // second 30. The row for 12:00 is already behind the clock.
             player()->_gameTime.second = 30.7f;
             row(1, 2026, 12, 27, 12, 0);
             row(2, 2026, 12, 27, 12, 1);
         },
         {{2008, {30, "Row text"}}}},
    };
    for (const PauseCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A new player drops the jackpots, gifts and notification switch of the case before, but
        // also the clock and bonus timer from SetUp, so both are set again. Strings and machines
        // stay; only the rows are released.
        Player::destroyInstance();
        player()->_gameTime = MakeGlobalTime(2026, 12, 27, 12, 0);
        player()->setGameTimer(200, MakeGlobalTime(2026, 1, 1, 0, 0));
        ExternalTable<PushNotificationData>::getInstance()->releaseTable();
        // Left uncleared, the list would still hold the previous case's ids, and scheduled() would
        // report them as duplicates.
        platform.notifications.clear();
        c.arrange();
        PushNotification::getInstance()->CheckNotification();
        const Scheduled got = scheduled();
        if (c.tiedSecondAndThird) {
            ASSERT_EQ(got.size(), 3u);
            EXPECT_EQ(got.at(2002), c.expected.at(2002));
            EXPECT_EQ(got.at(2003).first, 43200);
            EXPECT_EQ(got.at(2004).first, 64800);
            // Machines 3 and 4 may take either place, so ids and delays are checked by place and
            // the two texts are compared after sorting.
            std::vector<std::string> tied = {got.at(2003).second, got.at(2004).second};
            std::sort(tied.begin(), tied.end());
            EXPECT_EQ(tied, (std::vector<std::string>{"Ocean at 2,000,000", "Tarzan at 2,000,000"}));
            continue;
        }
        EXPECT_EQ(got, c.expected);
    }
}

TEST_F(PushNotificationTest, TheLobbyBonusReminderComesWhenTheBonusIsStillAhead) {
    VipData vip;
    vip.ID = 1;
    vip.BonusInterval = 3;
    ExternalTable<VipData>::getInstance()->_records[1] = vip;
    player()->setVipLv(1);
    // Collected at 11:00 with an interval of 3 hours, the bonus is due at 14:00. The clock stands
    // at 12:00, so 2 hours remain.
    player()->setGameTimer(200, MakeGlobalTime(2026, 12, 27, 11, 0));
    PushNotification::getInstance()->CheckNotification();
    const Scheduled got = scheduled();
    ASSERT_EQ(got.count(2001), 1u);
    EXPECT_EQ(got.at(2001), std::make_pair(2 * 3600, std::string("bonus ready")));
    EXPECT_EQ(platform.notifications[0].title, "Lucky");
}

TEST_F(PushNotificationTest, TheAppsHooksScheduleOnLeavingAndCancelOnReturn) {
    GameApp app;
    ASSERT_TRUE(app.launch());
    // Done after launch, so that row 60 is the only row whatever the launch put in the table.
    ExternalTable<PushNotificationData>::getInstance()->releaseTable();
    row(60, 2026, 12, 27, 13, 0);
    jackpot(1, 5000000);

    app.enterBackground();
    EXPECT_EQ(scheduled().count(2066), 1u);
    EXPECT_EQ(scheduled().count(2002), 1u);
    EXPECT_TRUE(platform.cancelledNotifications.empty());

    app.enterForeground();
    // The sweep covers the 56 ids from 2000 to 2055 whether or not they were scheduled. The
    // comparison is exact, so order and repeats count too.
    std::vector<int> expected;
    for (int id = 2000; id <= 2055; ++id) {
        expected.push_back(id);
    }
    // Row 60 lies past the sweep and is cancelled as well.
    expected.push_back(2066);
    EXPECT_EQ(platform.cancelledNotifications, expected);

    // Nothing scheduled: the sweep still runs.
    platform.cancelledNotifications.clear();
    // With no rows left, nothing is added to the 56 ids of the sweep.
    ExternalTable<PushNotificationData>::getInstance()->releaseTable();
    app.enterForeground();
    EXPECT_EQ(platform.cancelledNotifications.size(), 56u);
}

}  // namespace
