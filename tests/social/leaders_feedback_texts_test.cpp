// The texts of the leader-board and support-mail screens, by table.
#include <gtest/gtest.h>

#include "core/tables/external_table.h"
#include "core/tables/slot_records.h"
#include "core/tables/string_table.h"
#include "social/feedback_texts.h"
#include "social/leaders_texts.h"

namespace {

// The two sides of the edge are 500, which is still printed as a number, and 501, the first rank
// that gives the capped text.
TEST(LeadersTexts, RanksAndCountdowns) {
    EXPECT_EQ(leaders::rankText(501), ">500");
    EXPECT_EQ(leaders::rankText(500), "500");
    EXPECT_EQ(leaders::rankText(4), "4");
    // Time left is in seconds and hours do not roll over into days: 100 * 3600 gives three hour
    // digits, while 99 * 3600 + 59 * 60 + 59, one second less, still gives two. A time already
    // past, such as -1, shows as zero.
    const struct {
        int64_t left;
        const char* shown;
    } countdowns[] = {
        {100 * 3600, "100:00:00"}, {99 * 3600 + 59 * 60 + 59, "99:59:59"}, {61, "00:01:01"},
        {1, "00:00:01"},           {0, "00:00:00"},                        {-1, "00:00:00"},
    };
    for (const auto& c : countdowns) {
        EXPECT_EQ(leaders::countdownText(c.left), c.shown) << c.left;
    }
}

// Every expected value is a string id. Kind 5 shares the description and rewards of kind 2 but has
// its own fourth column. Kind 9 is unknown: it falls back to the columns and description of kind
// 1, yet gets 0, no string, for both rewards.
TEST(LeadersTexts, ColumnsDescriptionsAndRewardContentByKind) {
    const struct {
        int kind;
        int fourth;
        int second;
        int description;
        int today;
        int weekly;
    } kinds[] = {
        {1, 1211, 1209, 1250, 1216, 1217}, {2, 1211, 1209, 1251, 1218, 1219}, {3, 1214, 1209, 1252, 1220, 1221},
        {4, 1215, 1213, 1253, 1222, 1223}, {5, 707, 1209, 1251, 1218, 1219},  {9, 1211, 1209, 1250, 0, 0},
    };
    for (const auto& c : kinds) {
        SCOPED_TRACE(c.kind);
        const leaders::BoardTexts texts = leaders::boardTextsOf(c.kind);
        EXPECT_EQ(texts.columns[0], 1208);
        EXPECT_EQ(texts.columns[1], c.second);
        EXPECT_EQ(texts.columns[3], c.fourth);
        EXPECT_EQ(texts.columns[4], 1212);
        EXPECT_EQ(texts.description, c.description);
        EXPECT_EQ(leaders::rewardContentStringOf(c.kind, 1), c.today);
        EXPECT_EQ(leaders::rewardContentStringOf(c.kind, 2), c.weekly);
        // The second argument picks the reward, 1 for today and 2 for weekly; 3 is neither and
        // gives 0 whatever the kind.
        EXPECT_EQ(leaders::rewardContentStringOf(c.kind, 3), 0);
    }
}

// For kind 4 the name takes two lookups: machine 5 leads to NameStringID 9005, and that string is
// "Chili". Without a machine record, as for 999, the number itself is printed. Kind 1 prints 5 as
// a number although a machine 5 is stored.
TEST(LeadersTexts, TheMachineBoardNamesItsMachineOrShowsTheNumber) {
    SlotMachineData machine;
    machine.ID = 5;
    machine.NameStringID = 9005;
    ExternalTable<SlotMachineData>::getInstance()->storeRecord(std::move(machine));
    ExternalTable<StringData>::getInstance()->storeRecord(StringData{9005, "Chili"});
    EXPECT_EQ(leaders::infoText(4, 5), "Chili");
    EXPECT_EQ(leaders::infoText(4, 999), "999");
    EXPECT_EQ(leaders::infoText(1, 5), "5");
    // The tables are singletons, so records left here would still be found by later tests.
    ExternalTable<SlotMachineData>::getInstance()->releaseTable();
    ExternalTable<StringData>::getInstance()->releaseTable();
}

TEST(FeedbackTexts, MailNumbersTypesAndStatuses) {
    EXPECT_EQ(feedback::mailNumberText(7), "0007");
    EXPECT_EQ(feedback::mailNumberText(999), "0999");
    EXPECT_EQ(feedback::mailNumberText(12345), "12345");
    // Each array is indexed by the type or status number. The zeros at 0 and 5 are the values
    // outside the range; statuses end at 3, so their entry 4 is zero as well.
    const int write[] = {0, 277, 278, 280, 281, 0};
    const int list[] = {0, 1051, 1052, 1053, 1054, 0};
    const int status[] = {0, 294, 295, 296, 0, 0};
    for (int n = 0; n <= 5; ++n) {
        EXPECT_EQ(feedback::writeTypeStringOf(n), write[n]) << n;
        EXPECT_EQ(feedback::listTypeStringOf(n), list[n]) << n;
        EXPECT_EQ(feedback::statusStringOf(n), status[n]) << n;
    }
}

// Up to 17 bytes stay whole. A longer text is cut at 17 and moved back to the start of a
// character: six 3-byte characters are 18 bytes, the cut falls inside the sixth, and five remain.
// Continuation bytes alone offer no start, so only the dots are left.
TEST(FeedbackTexts, IssuesAreCutOnACharacterBoundary) {
    const std::string three = "\xE5\x95\x8F";  // one 3-byte character
    const struct {
        const char* what;
        std::string issue;
        std::string shown;
    } cases[] = {
        {"17 bytes whole", "abcdefghijklmnopq", "abcdefghijklmnopq"},
        {"18 ASCII bytes", "abcdefghijklmnopqr", "abcdefghijklmnopq..."},
        {"3-byte characters", three + three + three + three + three + three,
         three + three + three + three + three + "..."},
        {"a 4-byte character across the cut", "abcdefghijklmno\xF0\x9F\x98\x80z",
         "abcdefghijklmno..."},
        {"continuation bytes only", std::string(20, '\x80'), "..."},
        {"empty", "", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(feedback::shortenIssue(c.issue), c.shown) << c.what;
    }
}

// Month 3 reads string 46 and day 4 string 59, which fits months counted from 44 and days from 56;
// 87 follows the time. The minute becomes 05 while the hour stays a bare 9, and the flag only adds
// the comma after the month.
TEST(FeedbackTexts, DatesPadTheMinutes) {
    for (int id = 44; id <= 87; ++id) {
        ExternalTable<StringData>::getInstance()->storeRecord(StringData{id, "S" + std::to_string(id)});
    }
    GlobalTime time;
    time.year = 2026;
    time.month = 3;
    time.day = 4;
    time.hour = 9;
    time.minute = 5;
    EXPECT_EQ(feedback::dateText(time, false), "S46 S59 2026 9:05S87");
    EXPECT_EQ(feedback::dateText(time, true), "S46, S59 2026 9:05S87");
    ExternalTable<StringData>::getInstance()->releaseTable();
}

}  // namespace
