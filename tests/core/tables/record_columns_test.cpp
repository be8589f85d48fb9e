// Every column of every record type lands in its field: a row whose column i holds 1000 + i is read,
// and each field must show its own column's number.

#include <gtest/gtest.h>

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "core/tables/external_table.h"

namespace {

// One line of a case table: which column feeds a field, and how to print that field so that it can
// be compared with the column's text. A std::function is used so that plain members and array
// elements fit the same list.
template <class T>
struct Field {
    // Zero-based position in the row; column 0 is the ID in each record type below.
    int column;
    // Decides what a missing column must read as: an empty string if true, "0" if false.
    bool text;
    std::function<std::string(const T&)> value;
};

// A number column (int, float or u64) and a text column, by member.
template <class T, class M>
Field<T> num(int column, M T::*member) {
    // The cast gives int, float and 64-bit fields one printed form. A float holding 1002 prints as
    // "1002"; std::to_string on the float itself would give "1002.000000" and never match.
    return {column, false,
            [member](const T& r) { return std::to_string(static_cast<long long>(r.*member)); }};
}
// Text fields are returned as they are, so the comparison also catches a changed or trimmed
// string.
template <class T>
Field<T> txt(int column, std::string T::*member) {
    return {column, true, [member](const T& r) { return r.*member; }};
}

// Checks a record type in three steps: the case table names each column once, a full row with
// extra columns fills the right fields, and a row of one column leaves the others at their null
// values. The first step guards the other two, since a column left out of the case table would
// otherwise go untested.
template <class T>
void checkColumns(int columnCount, const std::vector<Field<T>>& fields) {
    std::vector<int> named(columnCount, 0);
    for (const Field<T>& f : fields) {
        // Protects the index on the next line. A failure returns from this function only, which
        // ends the test here because the callers do nothing after it.
        ASSERT_LT(f.column, columnCount);
        ++named[f.column];
    }
    for (int c = 0; c < columnCount; ++c) {
        // A count of 0 means a forgotten column, and 2 means two fields claim the same one.
        EXPECT_EQ(named[c], 1) << "column " << c << " is named " << named[c] << " times in the case table";
    }

    // Two columns more than the record reads: they must be ignored.
    std::vector<std::string> texts;
    for (int c = 0; c < columnCount + 2; ++c) {
        // Each column gets a different number, so swapped fields cannot cancel out. The values are
        // small enough for a float to hold exactly.
        texts.push_back(std::to_string(1000 + c));
    }
    std::vector<char*> row;
    for (std::string& t : texts) {
        // The pointers are taken only after texts is complete. Adding more strings later could
        // move them and leave these pointers dangling.
        row.push_back(t.data());
    }
    T record;
    // Passes the real row length, two more than the record uses, so mapValue must stop at its own
    // last column.
    ExternalTable<T>::mapValue(&record, row.data(), static_cast<int>(row.size()));
    for (const Field<T>& f : fields) {
        // For ReelData, column 1 holds "1001", so RowCount must print "1001"; "1000" would mean it
        // was read from the ID column.
        EXPECT_EQ(f.value(record), std::to_string(1000 + f.column)) << "column " << f.column;
    }

    // A row that ends after the ID: the missing columns read as NULL, and nothing past the row is read.
    std::vector<char*> idOnly = {row[0]};
    // A new record, so that values from the full row cannot pass for the result of the short one.
    T shortRecord;
    // The array really has one element, so reading any column beyond the count would run past its
    // end.
    ExternalTable<T>::mapValue(&shortRecord, idOnly.data(), 1);
    for (const Field<T>& f : fields) {
        // Column 0 is the one present in the short row and still holds 1000, so the null values do
        // not apply to it.
        if (f.column > 0) {
            EXPECT_EQ(f.value(shortRecord), f.text ? "" : "0") << "short row, column " << f.column;
        }
    }
}

TEST(RecordColumnsTest, StringData) {
    using T = StringData;
    checkColumns<T>(2, {num(0, &T::ID), txt(1, &T::Text)});
}

// The widest plain record, with Folder as its only text. Fields named Col followed by a number
// carry their zero-based column, so Col14 must stand at 14.
TEST(RecordColumnsTest, SlotMachineData) {
    using T = SlotMachineData;
    checkColumns<T>(36, {num(0, &T::ID),
                         num(1, &T::ReelIDStart),
                         num(2, &T::ReelIDEnd),
                         txt(3, &T::Folder),
                         num(4, &T::SymbolIDStart),
                         num(5, &T::SymbolIDEnd),
                         num(6, &T::FixedBetIDStart),
                         num(7, &T::FixedBetIDEnd),
                         num(8, &T::DefaultBet),
                         num(9, &T::AllLines),
                         num(10, &T::BetMultiplier),
                         num(11, &T::PayLineIDStart),
                         num(12, &T::PayLineIDEnd),
                         num(13, &T::ExpectLeftRule),
                         num(14, &T::Col14),
                         num(15, &T::GameSymbolIDStart),
                         num(16, &T::GameSymbolIDEnd),
                         num(17, &T::BonusBetKind),
                         num(18, &T::ExpectLeftRuleOff),
                         num(19, &T::ExpectAnyOrder),
                         num(20, &T::Col20),
                         num(21, &T::Col21),
                         num(22, &T::JackpotMinBet),
                         num(23, &T::LevelLocked),
                         num(24, &T::UnlockLevel),
                         num(25, &T::Col25),
                         num(26, &T::NameStringID),
                         num(27, &T::MusicID),
                         num(28, &T::FeatureMusicID),
                         num(29, &T::SpinSoundID),
                         num(30, &T::ReelSoundID),
                         num(31, &T::WinSoundID),
                         num(32, &T::BigWinSoundID),
                         num(33, &T::FreeSpinMultiple),
                         num(34, &T::BetLimit),
                         num(35, &T::BetLimitCoins)});
}

// The smallest layout made of numbers only, and the one the loading tests use for their duplicate
// IDs.
TEST(RecordColumnsTest, ReelData) {
    using T = ReelData;
    checkColumns<T>(2, {num(0, &T::ID), num(1, &T::RowCount)});
}

TEST(RecordColumnsTest, PayLineData) {
    using T = PayLineData;
    // Reel and row columns alternate after the ID: Reel n is column 2n - 1 and Row n is column 2n,
    // so Row5 is column 10.
    checkColumns<T>(11, {num(0, &T::ID), num(1, &T::Reel1), num(2, &T::Row1), num(3, &T::Reel2),
                         num(4, &T::Row2), num(5, &T::Reel3), num(6, &T::Row3), num(7, &T::Reel4),
                         num(8, &T::Row4), num(9, &T::Reel5), num(10, &T::Row5)});
}

TEST(RecordColumnsTest, GameSymbolData) {
    using T = GameSymbolData;
    // The five pay columns are consecutive, Pay n at 6 + n, which puts Pay1 at 7 and Pay5 at 11.
    checkColumns<T>(21, {num(0, &T::ID),
                         num(1, &T::ComboType),
                         num(2, &T::SymbolID),
                         num(3, &T::Col3),
                         num(4, &T::Col4),
                         num(5, &T::Col5),
                         num(6, &T::RowKind),
                         num(7, &T::Pay1),
                         num(8, &T::Pay2),
                         num(9, &T::Pay3),
                         num(10, &T::Pay4),
                         num(11, &T::Pay5),
                         num(12, &T::OverallMultiple),
                         num(13, &T::Col13),
                         num(14, &T::Col14),
                         num(15, &T::Col15),
                         num(16, &T::Col16),
                         num(17, &T::Col17),
                         num(18, &T::Col18),
                         num(19, &T::Col19),
                         num(20, &T::Col20)});
}

TEST(RecordColumnsTest, SymbolInfoData) {
    using T = SymbolInfoData;
    // Offsets and sizes are float fields, checked through the integer cast in num. The three texts
    // sit together at 7 to 9, with the sound number after them.
    checkColumns<T>(11, {num(0, &T::ID), num(1, &T::Type), num(2, &T::OffsetX), num(3, &T::OffsetY),
                         num(4, &T::Width), num(5, &T::Height), num(6, &T::BlurType), txt(7, &T::Image),
                         txt(8, &T::Skeleton), txt(9, &T::Mask), num(10, &T::SoundID)});
}

TEST(RecordColumnsTest, FixedBetData) {
    using T = FixedBetData;
    checkColumns<T>(3, {num(0, &T::ID), num(1, &T::Bet), num(2, &T::UnlockLevel)});
}

TEST(RecordColumnsTest, PokeGameData) {
    using T = PokeGameData;
    // Prizes and counts alternate from column 2: Prize n is column 2n and Count n is 2n + 1,
    // ending with Count5 at 11.
    checkColumns<T>(12, {num(0, &T::ID), num(1, &T::PickCount), num(2, &T::Prize1), num(3, &T::Count1),
                         num(4, &T::Prize2), num(5, &T::Count2), num(6, &T::Prize3), num(7, &T::Count3),
                         num(8, &T::Prize4), num(9, &T::Count4), num(10, &T::Prize5), num(11, &T::Count5)});
}

// Six single columns are followed by groups of three, one group per element of Symbols. The 36
// columns leave room for ten groups, so a different kSymbolCount makes the column check fail.
TEST(RecordColumnsTest, MaTsaiGameData) {
    using T = MaTsaiGameData;
    std::vector<Field<T>> fields = {num(0, &T::ID),   num(1, &T::ChanceCount), num(2, &T::Col2),
                                    num(3, &T::Col3), num(4, &T::Col4),        num(5, &T::Col5)};
    for (int i = 0; i < T::kSymbolCount; ++i) {
        // Group i starts at 6 + 3i, so the last one, i = 9, covers columns 33 to 35. A member
        // pointer cannot name a field inside an array element, so lambdas stand in for num. They
        // capture i by value because they run after the loop has ended.
        fields.push_back(
            {6 + 3 * i, false, [i](const T& r) { return std::to_string(r.Symbols[i].SymbolID); }});
        fields.push_back({7 + 3 * i, false, [i](const T& r) { return std::to_string(r.Symbols[i].Col1); }});
        fields.push_back({8 + 3 * i, false, [i](const T& r) { return std::to_string(r.Symbols[i].Col2); }});
    }
    checkColumns<T>(36, fields);
}

TEST(RecordColumnsTest, FeverGameData) {
    using T = FeverGameData;
    // Symbol IDs are consecutive, SymbolID n at 3 + n, so SymbolID5 is the last column, 8.
    checkColumns<T>(
        9, {num(0, &T::ID), num(1, &T::SpinCount), num(2, &T::Col2), num(3, &T::Col3), num(4, &T::SymbolID1),
            num(5, &T::SymbolID2), num(6, &T::SymbolID3), num(7, &T::SymbolID4), num(8, &T::SymbolID5)});
}

TEST(RecordColumnsTest, DragonGameData) {
    using T = DragonGameData;
    checkColumns<T>(2, {num(0, &T::ID), num(1, &T::FreeSpinCount)});
}

TEST(RecordColumnsTest, LobbyConfigDataKeepsItsLastColumnSecond) {
    using T = LobbyConfigData;
    checkColumns<T>(10, {num(0, &T::ID), num(1, &T::Kind), num(2, &T::Open), num(3, &T::PosterType),
                         num(4, &T::PosterNumber), num(5, &T::SlotMachineID), num(6, &T::NeedDownload),
                         num(7, &T::DownloadID), num(8, &T::Language), num(9, &T::Layout)});
    // Layout is read from the last column, 9, but stored right after ID. The order of fields in
    // the struct therefore differs from the order of columns, and mapValue must not assume that
    // they match.
    EXPECT_EQ(offsetof(T, Layout), sizeof(int));
}

TEST(RecordColumnsTest, VIPRoomConfigDataKeepsItsLastColumnSecond) {
    using T = VIPRoomConfigData;
    checkColumns<T>(9, {num(0, &T::ID), num(1, &T::Open), num(2, &T::Col2), num(3, &T::PosterNumber),
                        num(4, &T::SlotMachineID), num(5, &T::NeedDownload), num(6, &T::DownloadID),
                        num(7, &T::Language), num(8, &T::Layout)});
    // The same arrangement as in LobbyConfigData, though here the last column is 8. Moving the
    // field into column order would break this check.
    EXPECT_EQ(offsetof(T, Layout), sizeof(int));
}

TEST(RecordColumnsTest, LevelUpData) {
    using T = LevelUpData;
    // Exp is the 64-bit field; this case proves only its position, while its full range is covered
    // by the LevelUp loading test.
    checkColumns<T>(
        9, {num(0, &T::ID), num(1, &T::Exp), num(2, &T::Bonus), num(3, &T::FacebookBonus), num(4, &T::MaxBet),
            num(5, &T::VipPoint), num(6, &T::LobbyBonus), num(7, &T::LobbyMegaBonus), num(8, &T::Col8)});
}

TEST(RecordColumnsTest, FixBannerData) {
    using T = FixBannerData;
    // Start and end times take five columns each, from year down to minute, at 1 to 5 and 6 to 10.
    // Mixing up the two blocks would show as values five apart.
    checkColumns<T>(
        17, {num(0, &T::ID), num(1, &T::StartYear), num(2, &T::StartMonth), num(3, &T::StartDay),
             num(4, &T::StartHour), num(5, &T::StartMinute), num(6, &T::EndYear), num(7, &T::EndMonth),
             num(8, &T::EndDay), num(9, &T::EndHour), num(10, &T::EndMinute), num(11, &T::Action),
             num(12, &T::ActionParam), num(13, &T::PictureNumber), txt(14, &T::URL),
             num(15, &T::KeepAfterClick), num(16, &T::ClickEventID)});
}

TEST(RecordColumnsTest, EventData) {
    using T = EventData;
    // The same pair of time blocks begins at column 5 here, and Value n follows at 14 + n. URL at
    // 22 is the only text, since the title is stored as a number.
    checkColumns<T>(25, {num(0, &T::ID),           num(1, &T::Page),
                         num(2, &T::Col2),         num(3, &T::TitleStringID),
                         num(4, &T::Audience),     num(5, &T::StartYear),
                         num(6, &T::StartMonth),   num(7, &T::StartDay),
                         num(8, &T::StartHour),    num(9, &T::StartMinute),
                         num(10, &T::EndYear),     num(11, &T::EndMonth),
                         num(12, &T::EndDay),      num(13, &T::EndHour),
                         num(14, &T::EndMinute),   num(15, &T::Value1),
                         num(16, &T::Value2),      num(17, &T::Value3),
                         num(18, &T::Value4),      num(19, &T::BannerNumber),
                         num(20, &T::Action),      num(21, &T::ActionParam),
                         txt(22, &T::URL),         num(23, &T::KeepAfterClick),
                         num(24, &T::ClickEventID)});
}

TEST(RecordColumnsTest, VipData) {
    using T = VipData;
    // Percent4 is not next to the other three: Privilege at column 6 comes between Percent3 at 5
    // and Percent4 at 7.
    checkColumns<T>(14, {num(0, &T::ID), num(1, &T::VipPoint), num(2, &T::Validity), num(3, &T::Percent1),
                         num(4, &T::Percent2), num(5, &T::Percent3), num(6, &T::Privilege),
                         num(7, &T::Percent4), num(8, &T::BonusInterval), num(9, &T::Col9),
                         num(10, &T::Col10), num(11, &T::Col11), num(12, &T::Col12), num(13, &T::Col13)});
}

// The two types share one layout but are separate records with their own mapping, so both are
// checked. The inner blocks let each have its own T.
TEST(RecordColumnsTest, InviteCodeAndInviteLevelData) {
    {
        using T = InviteCodeData;
        checkColumns<T>(3, {num(0, &T::ID), num(1, &T::Count), num(2, &T::Reward)});
    }
    {
        using T = InviteLevelData;
        checkColumns<T>(3, {num(0, &T::ID), num(1, &T::Count), num(2, &T::Reward)});
    }
}

TEST(RecordColumnsTest, PushNotificationData) {
    using T = PushNotificationData;
    // The title and text columns hold numbers, so this record has no text field, and missing ones
    // read as 0.
    checkColumns<T>(8,
                    {num(0, &T::ID), num(1, &T::Year), num(2, &T::Month), num(3, &T::Day), num(4, &T::Hour),
                     num(5, &T::Minute), num(6, &T::TitleStringID), num(7, &T::TextStringID)});
}

TEST(RecordColumnsTest, ClickEventData) {
    using T = ClickEventData;
    checkColumns<T>(3, {num(0, &T::ID), num(1, &T::Col1), num(2, &T::GameFlag)});
}

TEST(RecordColumnsTest, PopBannerData) {
    using T = PopBannerData;
    // The time blocks start at column 4, after the three columns that follow the ID. Param16 and
    // the Col fields again carry their column number, and URL at 25 is the only text.
    checkColumns<T>(
        27,
        {num(0, &T::ID),          num(1, &T::Audience),    num(2, &T::VipRule),      num(3, &T::AutoList),
         num(4, &T::StartYear),   num(5, &T::StartMonth),  num(6, &T::StartDay),     num(7, &T::StartHour),
         num(8, &T::StartMinute), num(9, &T::EndYear),     num(10, &T::EndMonth),    num(11, &T::EndDay),
         num(12, &T::EndHour),    num(13, &T::EndMinute),  num(14, &T::DialogTag),   num(15, &T::ProductID),
         num(16, &T::Param16),    num(17, &T::Col17),      num(18, &T::LimitType),   num(19, &T::Col19),
         num(20, &T::LimitIndex), num(21, &T::LimitCount), num(22, &T::ButtonTag),   num(23, &T::Col23),
         num(24, &T::Col24),      txt(25, &T::URL),        num(26, &T::ClickEventID)});
}

TEST(RecordColumnsTest, IAPBannerData) {
    using T = IAPBannerData;
    // The time blocks stand where FixBannerData has them, but the picture number follows directly
    // at 11, with no action columns between.
    checkColumns<T>(
        12, {num(0, &T::ID), num(1, &T::StartYear), num(2, &T::StartMonth), num(3, &T::StartDay),
             num(4, &T::StartHour), num(5, &T::StartMinute), num(6, &T::EndYear), num(7, &T::EndMonth),
             num(8, &T::EndDay), num(9, &T::EndHour), num(10, &T::EndMinute), num(11, &T::PictureNumber)});
}

TEST(RecordColumnsTest, ItemData) {
    using T = ItemData;
    // IndexID is column 1, the field that the interrupted Item load also reads back.
    checkColumns<T>(8, {num(0, &T::ID), num(1, &T::IndexID), num(2, &T::Col2), num(3, &T::Col3),
                        num(4, &T::Col4), num(5, &T::Col5), num(6, &T::UseLevel), num(7, &T::Rank)});
}

TEST(RecordColumnsTest, ItemIndexData) {
    using T = ItemIndexData;
    checkColumns<T>(
        13, {num(0, &T::ID), num(1, &T::NameStringID), num(2, &T::LabelStringID), num(3, &T::IconNumber),
             num(4, &T::Category), num(5, &T::Col5), num(6, &T::Col6), num(7, &T::Col7), num(8, &T::Col8),
             num(9, &T::Col9), num(10, &T::Col10), num(11, &T::Col11), num(12, &T::Col12)});
}

TEST(RecordColumnsTest, ItemPropsData) {
    using T = ItemPropsData;
    // Param n stands at 2 + n, so Param3 fills the last column, 5.
    checkColumns<T>(6, {num(0, &T::ID), num(1, &T::SlotMachineID), num(2, &T::Effect), num(3, &T::Param1),
                        num(4, &T::Param2), num(5, &T::Param3)});
}

TEST(RecordColumnsTest, IAPShopData) {
    using T = IAPShopData;
    std::vector<Field<T>> fields = {num(0, &T::ID), txt(19, &T::Col19)};
    for (int i = 0; i < T::kIntCount; ++i) {
        // Cols[i] comes from column 1 + i. With the ID at 0 and the text at 19, the 20 columns
        // require kIntCount to be 18, running from column 1 to 18.
        fields.push_back({1 + i, false, [i](const T& r) { return std::to_string(r.Cols[i]); }});
    }
    checkColumns<T>(20, fields);
}

TEST(RecordColumnsTest, ItemChestData) {
    using T = ItemChestData;
    std::vector<Field<T>> fields = {num(0, &T::ID), num(1, &T::Col1), num(2, &T::Col2)};
    for (int i = 0; i < T::kPairCount; ++i) {
        // Pair i takes columns 3 + 2i and 4 + 2i. Ten pairs fill the 23 columns, the last one at
        // 21 and 22.
        fields.push_back({3 + 2 * i, false, [i](const T& r) { return std::to_string(r.Pairs[i].First); }});
        fields.push_back({4 + 2 * i, false, [i](const T& r) { return std::to_string(r.Pairs[i].Second); }});
    }
    checkColumns<T>(23, fields);
}

// Three single columns are followed by blocks of seven, one per rank detail. The 66 columns need
// nine blocks, as 3 + 7 * 9 = 66.
TEST(RecordColumnsTest, LeaderData) {
    using T = LeaderData;
    std::vector<Field<T>> fields = {num(0, &T::ID), num(1, &T::disableReward), num(2, &T::nameStringDataID)};
    using Detail = LeaderData::RankDetail;
    // The order of this list is the column order within a block, so reordering it changes which
    // column each field is checked against.
    const std::vector<int Detail::*> members = {&Detail::begin,  &Detail::end,     &Detail::type,
                                                &Detail::param,  &Detail::addCoin, &Detail::stringID,
                                                &Detail::picFile};
    for (int i = 0; i < T::kRankDetailCount; ++i) {
        for (int m = 0; m < static_cast<int>(members.size()); ++m) {
            int Detail::*member = members[m];
            // Detail i, member m is column 3 + 7i + m: i = 1, m = 2 is type at column 12, and i =
            // 8, m = 6 is picFile at 65. The index and the member pointer are captured by value,
            // as both change on each turn.
            fields.push_back({3 + 7 * i + m, false,
                              [i, member](const T& r) { return std::to_string(r.RankDetails[i].*member); }});
        }
    }
    checkColumns<T>(66, fields);
}

}  // namespace
