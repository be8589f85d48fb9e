/*
 * Checks how table files become in-memory records keyed by ID, using small fixture databases and
 * then the sample resources. A test first sets the search paths, then loads one table by name or
 * all of them through ExternalTable<Initialize>, and finally looks rows up or runs a custom query.
 * The load goes through a working copy in the writable directory, and later custom queries depend
 * on both that copy and the table name that a finished load leaves behind. The table objects are
 * static and outlive a test, so the fixture destroys them each time.
 */
#include "core/tables/external_table.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>

#include "engine/base/log.h"
#include "engine/platform/file_utils.h"
#include "engine/testing/engine_test.h"

namespace {

namespace fs = std::filesystem;

// Gives each test a fresh engine environment rooted at the fixture folder, whose subfolders
// (rules, reload/v1, reload/v2) are picked through the search paths. No table is loaded here,
// because the tests differ in which folder they load from.
class ExternalTableTest : public engine::testing::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // Relative search paths are resolved below this root, so "rules" with table "Reel" leads
        // to rules/Reel.db3 in the fixtures.
        setResourceRoot(std::string(CASINO_TABLE_FIXTURES) + "/");
    }
    void TearDown() override {
        // Runs before the base teardown and drops the static tables. Without it, rows would leak
        // into the next test, since a load adds to whatever the table already holds.
        ExternalTable<Initialize>::onDestroy();
        EngineTest::TearDown();
    }

    // Sets the list for later lookups. Order matters: an earlier path wins over a later one, which
    // the download tests rely on.
    static void useSearchPaths(const std::vector<std::string>& paths) {
        engine::FileUtils::getInstance()->setSearchPaths(paths);
    }
    template <class T>
    static ExternalTable<T>* table() {
        // Also gives a usable object for a table that was never loaded; such a table has no rows
        // and no name.
        return ExternalTable<T>::getInstance();
    }
};

// The fixture has two rows with ID 1, holding RowCount 3 and 5. Records are keyed by ID, so the
// second replaces the first and two records remain for IDs 1 and 2.
TEST_F(ExternalTableTest, LaterRowOfADuplicateIdWins) {
    useSearchPaths({"rules"});
    table<ReelData>()->loadTable("Reel");
    ASSERT_EQ(table<ReelData>()->_records.size(), 2u);
    EXPECT_EQ(ExternalTable<ReelData>::getRecordByID(1)->RowCount, 5);
    EXPECT_EQ(ExternalTable<ReelData>::getRecordByID(2)->RowCount, 4);
    EXPECT_EQ(table<ReelData>()->_tableName, "Reel");
}

TEST_F(ExternalTableTest, AbsentIdIsNullAndAddsNothing) {
    useSearchPaths({"rules"});
    table<ReelData>()->loadTable("Reel");
    EXPECT_EQ(ExternalTable<ReelData>::getRecordByID(99), nullptr);
    EXPECT_EQ(ExternalTable<ReelData>::getRecordByID(0), nullptr);
    // Checked after the lookups, because a lookup that inserted a default row for a missing key
    // would raise the size to 4.
    EXPECT_EQ(table<ReelData>()->_records.size(), 2u);
}

TEST_F(ExternalTableTest, ColumnTextsFromSqliteFollowTheColumnRules) {
    useSearchPaths({"rules"});
    table<SymbolInfoData>()->loadTable("SymbolInfo");
    ASSERT_EQ(table<SymbolInfoData>()->_records.size(), 3u);

    const SymbolInfoData* nulls = ExternalTable<SymbolInfoData>::getRecordByID(1);
    ASSERT_NE(nulls, nullptr);
    // A NULL column must become zero for a number and an empty string for text, so callers never
    // meet a null text pointer in a record.
    EXPECT_EQ(nulls->Type, 0);
    EXPECT_EQ(nulls->OffsetX, 0.0f);
    EXPECT_EQ(nulls->Image, "");
    EXPECT_EQ(nulls->Mask, "");
    EXPECT_EQ(nulls->SoundID, 0);

    const SymbolInfoData* texts = ExternalTable<SymbolInfoData>::getRecordByID(2);  // ID written "  2"
    ASSERT_NE(texts, nullptr);
    EXPECT_EQ(texts->Type, 42);
    EXPECT_EQ(texts->OffsetX, -7.0f);
    EXPECT_EQ(texts->OffsetY, 5.0f);
    EXPECT_EQ(texts->Width, 12.0f);
    EXPECT_EQ(texts->Height, 0.0f);
    EXPECT_EQ(texts->BlurType, 3);
    // Blanks around a text value are kept, whereas the blanks in front of a number, as in this
    // row's ID, are skipped.
    EXPECT_EQ(texts->Image, " img ");
    EXPECT_EQ(texts->Skeleton, "");
    EXPECT_EQ(texts->Mask, "mask");

    const SymbolInfoData* typed = ExternalTable<SymbolInfoData>::getRecordByID(3);
    ASSERT_NE(typed, nullptr);
    EXPECT_EQ(typed->OffsetX, 10.0f);  // a real in the table still reads as an integer first
    EXPECT_EQ(typed->OffsetY, -20.0f);
    EXPECT_EQ(typed->Skeleton, "win03");
    EXPECT_EQ(typed->SoundID, 2003);  // the extra twelfth column is ignored
}

// Exp must pass through neither a 32-bit integer nor a double: 5000000000 would wrap to 705032704
// in 32 bits, and 9223372036854775807 has no exact double.
TEST_F(ExternalTableTest, LevelExperienceKeepsItsFull64BitValue) {
    useSearchPaths({"rules"});
    table<LevelUpData>()->loadTable("LevelUp");
    struct Case {
        int level;
        uint64_t exp;
    };
    const Case cases[] = {
        {1, 5000000000ULL}, {2, 9223372036854775807ULL}, {3, 0}, {4, 0}, {5, 1500}, {6, 4294967295ULL},
    };
    for (const Case& c : cases) {
        const LevelUpData* row = ExternalTable<LevelUpData>::getRecordByID(c.level);
        ASSERT_NE(row, nullptr) << c.level;
        EXPECT_EQ(row->Exp, c.exp) << "level " << c.level;
    }
    // A column after the 64-bit one still lands in its own field.
    EXPECT_EQ(ExternalTable<LevelUpData>::getRecordByID(1)->MaxBet, 1000);
}

// FixedBet records read three columns, but the rows here end after Bet. The absent UnlockLevel
// reads as 0, the same result as a NULL column.
TEST_F(ExternalTableTest, ShortTableReadsMissingColumnsAsNull) {
    useSearchPaths({"rules"});
    table<FixedBetData>()->loadTable("FixedBet");
    const FixedBetData* row = ExternalTable<FixedBetData>::getRecordByID(1);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->Bet, 500);
    EXPECT_EQ(row->UnlockLevel, 0);
}

TEST_F(ExternalTableTest, MissingFileOrMissingTableLeavesTheTableEmptyAndTheOthersLoad) {
    useSearchPaths({"rules"});
    // Created before the load so that it captures whatever the load logs.
    engine::LogCapture log;
    ExternalTable<Initialize>::onInitialize();

    EXPECT_TRUE(table<FeverGameData>()->_records.empty());  // no file anywhere
    // An empty name marks a load that did not finish, which is how a failed table differs from one
    // that loaded.
    EXPECT_TRUE(table<FeverGameData>()->_tableName.empty());
    EXPECT_EQ(ExternalTable<FeverGameData>::getRecordByID(1), nullptr);
    EXPECT_TRUE(table<PayLineData>()->_records.empty());  // file without the table
    EXPECT_TRUE(table<PayLineData>()->_tableName.empty());

    // These tables come from the same onInitialize call, so a failed table does not stop the
    // remaining ones.
    EXPECT_EQ(table<ReelData>()->_records.size(), 2u);
    EXPECT_EQ(table<LevelUpData>()->_records.size(), 6u);
    EXPECT_TRUE(log.records().empty()) << "missing tables are not logged";

    // The missing file still leaves its (empty) working copy, and no table is found in it.
    const std::string copy = writableDir() + "FeverGame.db3";
    // Must stop the test on failure, because file_size throws when the file does not exist.
    ASSERT_TRUE(fs::exists(copy));
    EXPECT_EQ(fs::file_size(copy), 0u);
}

// Rows are stored while the query delivers them, and an error later on does not take them back.
// The name is set only when the query succeeds, so the table ends up with two rows but unnamed.
TEST_F(ExternalTableTest, QueryFailingPartWayKeepsEarlierRowsAndNoTableName) {
    useSearchPaths({"rules"});
    table<ItemData>()->loadTable("Item");
    EXPECT_EQ(table<ItemData>()->_records.size(), 2u);
    ASSERT_NE(ExternalTable<ItemData>::getRecordByID(2), nullptr);
    EXPECT_EQ(ExternalTable<ItemData>::getRecordByID(2)->IndexID, 12);
    EXPECT_EQ(ExternalTable<ItemData>::getRecordByID(3), nullptr);
    EXPECT_TRUE(table<ItemData>()->_tableName.empty());

    // Which disables custom queries on it.
    ExternalTable<ItemData>::QueryResult rows;
    EXPECT_FALSE(table<ItemData>()->queryRecords("where ID > 0", rows));
    EXPECT_TRUE(rows.empty());
}

TEST_F(ExternalTableTest, LoadWorksOnACopyInTheWritableRoot) {
    useSearchPaths({"rules"});
    table<ReelData>()->loadTable("Reel");
    // The copy is named after the table, with .db3 added, and sits directly in the writable
    // directory.
    const std::string copy = writableDir() + "Reel.db3";
    ASSERT_TRUE(fs::exists(copy));
    EXPECT_EQ(fs::file_size(copy), fs::file_size(std::string(CASINO_TABLE_FIXTURES) + "/rules/Reel.db3"));

    // A stale copy is refreshed on every load, even when the file no longer exists anywhere.
    useSearchPaths({"reload/v1"});
    // Rows must be cleared first. A load adds to the existing ones, so the two old rows would
    // otherwise hide that the second load found nothing.
    table<ReelData>()->releaseTable();
    table<ReelData>()->loadTable("Reel");
    EXPECT_TRUE(table<ReelData>()->_records.empty());
    // The old copy is emptied instead of being reused; otherwise rows of a file that is gone would
    // come back.
    EXPECT_EQ(fs::file_size(copy), 0u);
}

// Loading merges by ID: v1 gives three rows, v2 gives two without an ID 2. Row 1 changes from 8 to
// 9, row 2 survives from v1, and the total stays 3.
TEST_F(ExternalTableTest, LoadAddsToWhatIsThereAndReleaseKeepsTheName) {
    useSearchPaths({"reload/v1"});
    table<DragonGameData>()->loadTable("Dragongame");
    useSearchPaths({"reload/v2"});
    table<DragonGameData>()->loadTable("Dragongame");
    ASSERT_EQ(table<DragonGameData>()->_records.size(), 3u);  // row 2 of the first load stays
    EXPECT_EQ(ExternalTable<DragonGameData>::getRecordByID(1)->FreeSpinCount, 9);

    table<DragonGameData>()->releaseTable();
    EXPECT_TRUE(table<DragonGameData>()->_records.empty());
    // Releasing clears the rows only; the name stays as the finished load set it.
    EXPECT_EQ(table<DragonGameData>()->_tableName, "Dragongame");
}

TEST_F(ExternalTableTest, ReloadAfterDownloadReadsTheDownloadedFormOnly) {
    const std::string download = writableDir() + "Download/Table/";
    // The download folder does not exist yet, so the first load falls through to reload/v1.
    useSearchPaths({download, "reload/v1"});
    ExternalTable<Initialize>::onInitialize();
    ASSERT_EQ(table<DragonGameData>()->_records.size(), 3u);
    // Read only before onDestroy, which ends the table that owns the row.
    const DragonGameData* before = ExternalTable<DragonGameData>::getRecordByID(1);
    EXPECT_EQ(before->FreeSpinCount, 8);

    fs::create_directories(download);
    fs::copy_file(std::string(CASINO_TABLE_FIXTURES) + "/reload/v2/Dragongame.db3",
                  download + "Dragongame.db3");
    // Lookups from the first load may be cached, so the purge belongs after the copy and before
    // the next load; otherwise the name could still lead to reload/v1.
    engine::FileUtils::getInstance()->purgeCachedEntries();

    ExternalTable<Initialize>::onDestroy();
    // Reads the static pointer directly, because table() would hand back an object and hide that
    // the old one is gone.
    EXPECT_EQ(ExternalTable<DragonGameData>::s_Instance, nullptr);
    EXPECT_EQ(ExternalTable<StringData>::s_Instance, nullptr);
    ExternalTable<Initialize>::onInitialize();

    // Two rows and no ID 2 show a clean start. Loading over the old rows would have given three.
    EXPECT_EQ(table<DragonGameData>()->_records.size(), 2u);
    EXPECT_EQ(ExternalTable<DragonGameData>::getRecordByID(1)->FreeSpinCount, 9);
    EXPECT_EQ(ExternalTable<DragonGameData>::getRecordByID(2), nullptr);
}

TEST_F(ExternalTableTest, ADownloadedTableSqliteCannotReadGivesWayToTheBuiltInCopy) {
    const std::string download = writableDir() + "Download/Table/";
    fs::create_directories(download);
    const std::string whole = std::string(CASINO_TABLE_FIXTURES) + "/reload/v2/Dragongame.db3";
    fs::copy_file(whole, download + "Dragongame.db3");
    // Less than the smallest SQLite page of 512 bytes, so the file exists and is found first but
    // holds no complete page.
    fs::resize_file(download + "Dragongame.db3", 100);  // cut short by a crash or a full disk
    useSearchPaths({download, "reload/v1"});
    engine::LogCapture log;
    table<DragonGameData>()->loadTable("Dragongame");
    ASSERT_EQ(table<DragonGameData>()->_records.size(), 3u);
    // The two versions are told apart by this value: 8 comes from reload/v1, while the damaged v2
    // file would have given 9.
    EXPECT_EQ(ExternalTable<DragonGameData>::getRecordByID(1)->FreeSpinCount, 8) << "the built-in rows";
    // Unlike a missing table, an unreadable file is logged, with its full path.
    EXPECT_TRUE(log.containsSubstring(download + "Dragongame.db3 cannot be read"));
    EXPECT_EQ(table<DragonGameData>()->_tableName, "Dragongame");
}

// A custom query reads the database again instead of filtering the loaded records, so it also sees
// rows that a later duplicate replaced in the table.
TEST_F(ExternalTableTest, CustomQueryReturnsOwnedRowsAndLeavesTheTable) {
    useSearchPaths({"rules"});
    table<ReelData>()->loadTable("Reel");

    ExternalTable<ReelData>::QueryResult rows;
    // The order clause makes the two indexed checks below dependable, as SQL promises no row order
    // without one.
    ASSERT_TRUE(table<ReelData>()->queryRecords("where ID = 1 order by RowCount", rows));
    ASSERT_EQ(rows.size(), 2u);  // both rows of ID 1, unlike the table
    EXPECT_EQ(rows[0]->RowCount, 3);
    EXPECT_EQ(rows[1]->RowCount, 5);
    EXPECT_EQ(table<ReelData>()->_records.size(), 2u);
    // The pointer is set only for the duration of a query. Null is the state in which
    // newSQLQueryCallback has no list to add to.
    EXPECT_EQ(table<ReelData>()->_queryResult, nullptr);

    // A bad clause fails without touching the list.
    ExternalTable<ReelData>::QueryResult none;
    EXPECT_FALSE(table<ReelData>()->queryRecords("where NoSuchColumn = 1", none));
    EXPECT_TRUE(none.empty());
}

TEST_F(ExternalTableTest, CustomQueryNeedsALoadThatFinished) {
    ExternalTable<LobbyConfigData>::QueryResult rows;
    EXPECT_FALSE(table<LobbyConfigData>()->queryRecords("where ID > 5", rows));  // never loaded
    EXPECT_TRUE(rows.empty());

    useSearchPaths({"rules"});
    table<ReelData>()->loadTable("Reel");
    // The rows and the name are still in memory, so the failure below can only come from the
    // missing database file.
    fs::remove(writableDir() + "Reel.db3");
    ExternalTable<ReelData>::QueryResult reels;
    EXPECT_FALSE(table<ReelData>()->queryRecords("", reels));  // its working copy is gone
    EXPECT_TRUE(reels.empty());
}

// Both callbacks have the sqlite3_exec form: context, column count, column texts, column names.
// They return 0 even without a context, because any other value would make SQLite abort the query.
TEST_F(ExternalTableTest, CallbacksIgnoreAMissingContext) {
    // An array and not a literal, since the callback takes writable char pointers.
    char id[] = "7";
    char* row[] = {id};
    EXPECT_EQ(loadTableCallback<ReelData>(nullptr, 1, row, nullptr), 0);
    EXPECT_EQ(newSQLQueryCallback<ReelData>(nullptr, 1, row, nullptr), 0);
    EXPECT_EQ(newSQLQueryCallback<ReelData>(table<ReelData>(), 1, row, nullptr), 0);  // no query running
    EXPECT_TRUE(table<ReelData>()->_records.empty());
}

// ---- the sample resources ----

struct ExpectLoaded {
    // T appears in no parameter and cannot be deduced, hence the explicit operator()<T> calls. The
    // checks are EXPECTs, so one table that fails does not hide the result of the others.
    template <class T>
    void operator()(const char* name) const {
        EXPECT_FALSE(ExternalTable<T>::getInstance()->_records.empty()) << name;
        EXPECT_EQ(ExternalTable<T>::getInstance()->_tableName, name);
    }
};

// Runs against the sample resources instead of the fixtures, and inherits the teardown that
// destroys the tables.
class SampleTablesTest : public ExternalTableTest {
protected:
    void SetUp() override {
        // Calls the engine base directly, skipping the parent's SetUp, which would point the root
        // at the fixtures.
        EngineTest::SetUp();
        setResourceRoot(std::string(CASINO_RESOURCE_ROOT) + "/");
    }
};

TEST_F(SampleTablesTest, AllTablesLoadFromTheBuiltInResources) {
    // The language folder comes first, followed by the folder shared by the languages.
    useSearchPaths({"i18n/en_us", "Table"});
    ExternalTable<Initialize>::onInitialize();
    const ExpectLoaded loaded;
    loaded.operator()<StringData>("StringData");
    loaded.operator()<SlotMachineData>("SlotMachine");
    loaded.operator()<ReelData>("Reel");
    loaded.operator()<PayLineData>("PayLine");
    loaded.operator()<GameSymbolData>("GameSymbol");
    loaded.operator()<SymbolInfoData>("SymbolInfo");
    loaded.operator()<PokeGameData>("PokeGame");
    loaded.operator()<MaTsaiGameData>("MaTsaiGame");
    loaded.operator()<FeverGameData>("FeverGame");
    // The table name must be given apart from the type, as it does not always follow from it:
    // DragonGameData loads "Dragongame" and VipData loads "VIP".
    loaded.operator()<DragonGameData>("Dragongame");
    loaded.operator()<FixedBetData>("FixedBet");
    loaded.operator()<LobbyConfigData>("LobbyConfig");
    loaded.operator()<VIPRoomConfigData>("VIPRoomConfig");
    loaded.operator()<LevelUpData>("LevelUp");
    loaded.operator()<FixBannerData>("FixBanner");
    loaded.operator()<EventData>("Event");
    loaded.operator()<VipData>("VIP");
    loaded.operator()<InviteCodeData>("InviteCode");
    loaded.operator()<InviteLevelData>("InviteLevel");
    loaded.operator()<PushNotificationData>("PushNotification");
    loaded.operator()<ClickEventData>("ClickEvent");
    loaded.operator()<PopBannerData>("PopBanner");
    loaded.operator()<IAPBannerData>("IAPBanner");
    loaded.operator()<ItemData>("Item");
    loaded.operator()<ItemIndexData>("ItemIndex");
    loaded.operator()<ItemPropsData>("ItemProps");

    // The sample machines hang together: reels, symbols and pay rows named by their ranges exist.
    for (const auto& [id, machine] : table<SlotMachineData>()->_records) {
        // The range includes both ends, so a machine with ReelIDStart 1 and ReelIDEnd 5 needs
        // reels 1 to 5.
        for (int reel = machine.ReelIDStart; reel <= machine.ReelIDEnd; ++reel) {
            EXPECT_NE(ExternalTable<ReelData>::getRecordByID(reel), nullptr) << "machine " << id;
        }
        // For symbols only the two ends of the range are looked up, and for game symbols and pay
        // lines just one end.
        EXPECT_NE(ExternalTable<SymbolInfoData>::getRecordByID(machine.SymbolIDStart), nullptr) << id;
        EXPECT_NE(ExternalTable<SymbolInfoData>::getRecordByID(machine.SymbolIDEnd), nullptr) << id;
        EXPECT_NE(ExternalTable<GameSymbolData>::getRecordByID(machine.GameSymbolIDStart), nullptr) << id;
        EXPECT_NE(ExternalTable<PayLineData>::getRecordByID(machine.PayLineIDEnd), nullptr) << id;
    }
}

}  // namespace
