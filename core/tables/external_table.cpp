/*
 * Reads the configuration tables out of SQLite files and into typed records, one SQL row at a
 * time. A load in ExternalTable first gets a scratch copy of the file written, then a query runs
 * on it, and each row passes through the callback to the mapValue of its record type. Those row
 * readers go by column position and never look at column names. When SQLite cannot read the copy,
 * the path search here finds another source to copy from. The bulk load and the bulk release walk
 * one shared list, so a table added there takes part in both.
 */
#include "core/tables/external_table.h"

#include <sqlite3.h>

#include <cstdio>

#include "core/tables/table_columns.h"
#include "engine/base/log.h"

namespace tables_detail {

// Rows reach the callback while sqlite3_exec is still running, with context as its first argument.
// Rows delivered before an error have already been stored, so false does not mean that nothing
// arrived; loadTable compares record counts to tell the two apart. A null callback is allowed and
// just runs the statement, which is how loadTable probes sqlite_master.
bool runQuery(const std::string& path, const std::string& sql, RowCallback callback, void* context) {
    sqlite3* db = nullptr;
    // sqlite3_open creates a missing file, so callers check that it exists first. It also puts off
    // reading the content, so a damaged file normally opens here and fails in sqlite3_exec.
    if (sqlite3_open(path.c_str(), &db) != SQLITE_OK) {
        sqlite3_close(db);  // a failed open may still hand out a handle
        return false;
    }
    char* error = nullptr;
    // A callback that returns nonzero would stop the query with SQLITE_ABORT and make this
    // function return false; both callbacks in the header return 0 to keep the rows coming.
    const int rc = sqlite3_exec(db, sql.c_str(), callback, context, &error);
    const bool ok = rc == SQLITE_OK && error == nullptr;
    // The message comes from SQLite's own allocator, so it needs sqlite3_free and not free or
    // delete. Null is accepted, which covers the successful run.
    sqlite3_free(error);
    sqlite3_close(db);
    return ok;
}

// Opening with "wb" empties the old file at once, so a later failure leaves a partial copy behind.
// The caller has to act on false: getPlatformDBPath removes the file, and the fallback branch of
// loadTable does not query it.
bool writeWorkingCopy(const std::string& path, const engine::Data& data) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) {
        return false;
    }
    // No data counts as success and leaves a file of zero bytes, which SQLite opens as a database
    // without tables. The test also keeps a possibly null data pointer away from fwrite.
    const bool written = data.empty() || std::fwrite(data.data(), 1, data.size(), file) == data.size();
    // The close comes first in the condition so that it happens even after a failed write. Its
    // result matters because buffered bytes may reach the disk only here, and a full disk may show
    // up only now.
    return std::fclose(file) == 0 && written;
}

// The skipped path is compared as text, so it must be spelled just as folder plus file name gives
// it. With the folder "res" and the file "Item.db3", the candidate is "res/Item.db3".
std::string nextCopyAlongSearchPaths(const std::string& fileName, const std::string& skipped) {
    engine::FileUtils* files = engine::FileUtils::getInstance();
    std::vector<std::string> folders = files->getSearchPaths();
    // The list is a local copy, so the engine's own search paths stay as they were. The resource
    // root goes last and is used only when no search path has another copy.
    folders.push_back(files->getDefaultResourceRootPath());
    for (std::string folder : folders) {
        // An empty folder gets no slash, as that would turn a relative name into one at the file
        // system root.
        if (!folder.empty() && folder.back() != '/') {
            folder += '/';
        }
        const std::string candidate = folder + fileName;
        if (candidate != skipped && files->isFileExist(candidate)) {
            return candidate;
        }
    }
    return std::string();
}

void logUnreadableTable(const std::string& unreadable, const std::string& fallback) {
    // The temporary string behind c_str() lives until the end of this whole statement, so the
    // pointer holds for the call. Moving it to a variable of its own would leave it dangling.
    engine::log("table %s cannot be read; %s", unreadable.c_str(),
                fallback.empty() ? "no other copy" : ("using " + fallback).c_str());
}

}  // namespace tables_detail

// ---- row readers ----

template <>
void ExternalTable<StringData>::mapValue(StringData* r, char** columns, int count) {
    // The number is the first column to read, and the fields after it take the following columns
    // in turn. Their order must match the column order of "select *"; a field added or swapped in
    // the middle shifts the ones behind it.
    const RowColumns c(columns, count);
    c.read(0, r->ID, r->Text);
}

// Fields named Col with a number carry their zero-based column, which gives a check when editing
// the list: Col14, Col20 and Col25 must land on columns 14, 20 and 25.
template <>
void ExternalTable<SlotMachineData>::mapValue(SlotMachineData* r, char** columns, int count) {
    const RowColumns c(columns, count);
    c.read(0, r->ID, r->ReelIDStart, r->ReelIDEnd, r->Folder, r->SymbolIDStart, r->SymbolIDEnd,
           r->FixedBetIDStart, r->FixedBetIDEnd, r->DefaultBet, r->AllLines, r->BetMultiplier,
           r->PayLineIDStart, r->PayLineIDEnd, r->ExpectLeftRule, r->Col14, r->GameSymbolIDStart,
           r->GameSymbolIDEnd, r->BonusBetKind, r->ExpectLeftRuleOff, r->ExpectAnyOrder, r->Col20, r->Col21,
           r->JackpotMinBet, r->LevelLocked, r->UnlockLevel, r->Col25, r->NameStringID, r->MusicID,
           r->FeatureMusicID, r->SpinSoundID, r->ReelSoundID, r->WinSoundID, r->BigWinSoundID,
           r->FreeSpinMultiple, r->BetLimit, r->BetLimitCoins);
}

template <>
void ExternalTable<ReelData>::mapValue(ReelData* r, char** columns, int count) {
    const RowColumns c(columns, count);
    c.read(0, r->ID, r->RowCount);
}

// Reel and row alternate after the ID, so pair n sits in columns 2n-1 and 2n: Reel3 is column 5
// and Row3 is column 6.
template <>
void ExternalTable<PayLineData>::mapValue(PayLineData* r, char** columns, int count) {
    const RowColumns c(columns, count);
    c.read(0, r->ID, r->Reel1, r->Row1, r->Reel2, r->Row2, r->Reel3, r->Row3, r->Reel4, r->Row4, r->Reel5,
           r->Row5);
}

template <>
void ExternalTable<GameSymbolData>::mapValue(GameSymbolData* r, char** columns, int count) {
    const RowColumns c(columns, count);
    c.read(0, r->ID, r->ComboType, r->SymbolID, r->Col3, r->Col4, r->Col5, r->RowKind, r->Pay1, r->Pay2,
           r->Pay3, r->Pay4, r->Pay5, r->OverallMultiple, r->Col13, r->Col14, r->Col15, r->Col16, r->Col17,
           r->Col18, r->Col19, r->Col20);
}

template <>
void ExternalTable<SymbolInfoData>::mapValue(SymbolInfoData* r, char** columns, int count) {
    const RowColumns c(columns, count);
    c.read(0, r->ID, r->Type, r->OffsetX, r->OffsetY, r->Width, r->Height, r->BlurType, r->Image, r->Skeleton,
           r->Mask, r->SoundID);
}

template <>
void ExternalTable<FixedBetData>::mapValue(FixedBetData* r, char** columns, int count) {
    const RowColumns c(columns, count);
    c.read(0, r->ID, r->Bet, r->UnlockLevel);
}

// Prize n is column 2n and its count the one after it, so Prize5 and Count5 are columns 10 and 11.
template <>
void ExternalTable<PokeGameData>::mapValue(PokeGameData* r, char** columns, int count) {
    const RowColumns c(columns, count);
    c.read(0, r->ID, r->PickCount, r->Prize1, r->Count1, r->Prize2, r->Count2, r->Prize3, r->Count3,
           r->Prize4, r->Count4, r->Prize5, r->Count5);
}

template <>
void ExternalTable<MaTsaiGameData>::mapValue(MaTsaiGameData* r, char** columns, int count) {
    const RowColumns c(columns, count);
    c.read(0, r->ID, r->ChanceCount, r->Col2, r->Col3, r->Col4, r->Col5);
    // The first six columns are taken above, and each symbol then uses three. The symbol at index
    // 2 starts at 6 + 3 * 2 = 12 and fills columns 12 to 14.
    for (int i = 0; i < MaTsaiGameData::kSymbolCount; ++i) {
        MaTsaiGameData::Symbol& symbol = r->Symbols[i];
        c.read(6 + 3 * i, symbol.SymbolID, symbol.Col1, symbol.Col2);
    }
}

template <>
void ExternalTable<FeverGameData>::mapValue(FeverGameData* r, char** columns, int count) {
    const RowColumns c(columns, count);
    c.read(0, r->ID, r->SpinCount, r->Col2, r->Col3, r->SymbolID1, r->SymbolID2, r->SymbolID3, r->SymbolID4,
           r->SymbolID5);
}

template <>
void ExternalTable<DragonGameData>::mapValue(DragonGameData* r, char** columns, int count) {
    const RowColumns c(columns, count);
    c.read(0, r->ID, r->FreeSpinCount);
}

template <>
void ExternalTable<LobbyConfigData>::mapValue(LobbyConfigData* r, char** columns, int count) {
    const RowColumns c(columns, count);
    c.read(0, r->ID, r->Kind, r->Open, r->PosterType, r->PosterNumber, r->SlotMachineID, r->NeedDownload,
           r->DownloadID, r->Language, r->Layout);
}

// Not the same layout as LobbyConfigData: PosterNumber and the fields after it sit one column
// earlier here, with SlotMachineID in column 4 instead of 5.
template <>
void ExternalTable<VIPRoomConfigData>::mapValue(VIPRoomConfigData* r, char** columns, int count) {
    const RowColumns c(columns, count);
    c.read(0, r->ID, r->Open, r->Col2, r->PosterNumber, r->SlotMachineID, r->NeedDownload, r->DownloadID,
           r->Language, r->Layout);
}

template <>
void ExternalTable<LevelUpData>::mapValue(LevelUpData* r, char** columns, int count) {
    const RowColumns c(columns, count);
    c.read(0, r->ID, r->Exp, r->Bonus, r->FacebookBonus, r->MaxBet, r->VipPoint, r->LobbyBonus,
           r->LobbyMegaBonus, r->Col8);
}

template <>
void ExternalTable<FixBannerData>::mapValue(FixBannerData* r, char** columns, int count) {
    const RowColumns c(columns, count);
    c.read(0, r->ID, r->StartYear, r->StartMonth, r->StartDay, r->StartHour, r->StartMinute, r->EndYear,
           r->EndMonth, r->EndDay, r->EndHour, r->EndMinute, r->Action, r->ActionParam, r->PictureNumber,
           r->URL, r->KeepAfterClick, r->ClickEventID);
}

template <>
void ExternalTable<EventData>::mapValue(EventData* r, char** columns, int count) {
    const RowColumns c(columns, count);
    c.read(0, r->ID, r->Page, r->Col2, r->TitleStringID, r->Audience, r->StartYear, r->StartMonth,
           r->StartDay, r->StartHour, r->StartMinute, r->EndYear, r->EndMonth, r->EndDay, r->EndHour,
           r->EndMinute, r->Value1, r->Value2, r->Value3, r->Value4, r->BannerNumber, r->Action,
           r->ActionParam, r->URL, r->KeepAfterClick, r->ClickEventID);
}

// Percent4 does not follow Percent3 directly: Privilege takes column 6 between them, which puts
// Percent4 in column 7.
template <>
void ExternalTable<VipData>::mapValue(VipData* r, char** columns, int count) {
    const RowColumns c(columns, count);
    c.read(0, r->ID, r->VipPoint, r->Validity, r->Percent1, r->Percent2, r->Percent3, r->Privilege,
           r->Percent4, r->BonusInterval, r->Col9, r->Col10, r->Col11, r->Col12, r->Col13);
}

template <>
void ExternalTable<InviteCodeData>::mapValue(InviteCodeData* r, char** columns, int count) {
    const RowColumns c(columns, count);
    c.read(0, r->ID, r->Count, r->Reward);
}

template <>
void ExternalTable<InviteLevelData>::mapValue(InviteLevelData* r, char** columns, int count) {
    const RowColumns c(columns, count);
    c.read(0, r->ID, r->Count, r->Reward);
}

template <>
void ExternalTable<PushNotificationData>::mapValue(PushNotificationData* r, char** columns, int count) {
    const RowColumns c(columns, count);
    c.read(0, r->ID, r->Year, r->Month, r->Day, r->Hour, r->Minute, r->TitleStringID, r->TextStringID);
}

template <>
void ExternalTable<ClickEventData>::mapValue(ClickEventData* r, char** columns, int count) {
    const RowColumns c(columns, count);
    c.read(0, r->ID, r->Col1, r->GameFlag);
}

template <>
void ExternalTable<PopBannerData>::mapValue(PopBannerData* r, char** columns, int count) {
    const RowColumns c(columns, count);
    c.read(0, r->ID, r->Audience, r->VipRule, r->AutoList, r->StartYear, r->StartMonth, r->StartDay,
           r->StartHour, r->StartMinute, r->EndYear, r->EndMonth, r->EndDay, r->EndHour, r->EndMinute,
           r->DialogTag, r->ProductID, r->Param16, r->Col17, r->LimitType, r->Col19, r->LimitIndex,
           r->LimitCount, r->ButtonTag, r->Col23, r->Col24, r->URL, r->ClickEventID);
}

template <>
void ExternalTable<IAPBannerData>::mapValue(IAPBannerData* r, char** columns, int count) {
    const RowColumns c(columns, count);
    c.read(0, r->ID, r->StartYear, r->StartMonth, r->StartDay, r->StartHour, r->StartMinute, r->EndYear,
           r->EndMonth, r->EndDay, r->EndHour, r->EndMinute, r->PictureNumber);
}

template <>
void ExternalTable<ItemData>::mapValue(ItemData* r, char** columns, int count) {
    const RowColumns c(columns, count);
    c.read(0, r->ID, r->IndexID, r->Col2, r->Col3, r->Col4, r->Col5, r->UseLevel, r->Rank);
}

template <>
void ExternalTable<ItemIndexData>::mapValue(ItemIndexData* r, char** columns, int count) {
    const RowColumns c(columns, count);
    c.read(0, r->ID, r->NameStringID, r->LabelStringID, r->IconNumber, r->Category, r->Col5, r->Col6, r->Col7,
           r->Col8, r->Col9, r->Col10, r->Col11, r->Col12);
}

template <>
void ExternalTable<ItemPropsData>::mapValue(ItemPropsData* r, char** columns, int count) {
    const RowColumns c(columns, count);
    c.read(0, r->ID, r->SlotMachineID, r->Effect, r->Param1, r->Param2, r->Param3);
}

template <>
void ExternalTable<IAPShopData>::mapValue(IAPShopData* r, char** columns, int count) {
    const RowColumns c(columns, count);
    c.read(0, r->ID);
    for (int i = 0; i < IAPShopData::kIntCount; ++i) {
        // Cols leaves out the ID, so index 0 holds column 1.
        r->Cols[i] = c.Int(1 + i);
    }
    // This text column has a fixed index and does not move with kIntCount.
    r->Col19 = c.Text(19);
}

template <>
void ExternalTable<ItemChestData>::mapValue(ItemChestData* r, char** columns, int count) {
    const RowColumns c(columns, count);
    c.read(0, r->ID, r->Col1, r->Col2);
    for (int i = 0; i < ItemChestData::kPairCount; ++i) {
        // Pairs start after the three leading columns, so the pair at index 4 is in columns 11 and
        // 12.
        c.read(3 + 2 * i, r->Pairs[i].First, r->Pairs[i].Second);
    }
}

template <>
void ExternalTable<LeaderData>::mapValue(LeaderData* r, char** columns, int count) {
    const RowColumns c(columns, count);
    c.read(0, r->ID, r->disableReward, r->nameStringDataID);
    for (int i = 0; i < LeaderData::kRankDetailCount; ++i) {
        LeaderData::RankDetail& d = r->RankDetails[i];
        // Each rank detail is seven columns wide; the one at index 2 starts at 3 + 7 * 2 = 17 and
        // ends at column 23.
        c.read(3 + 7 * i, d.begin, d.end, d.type, d.param, d.addCoin, d.stringID, d.picFile);
    }
}

// ---- all tables ----

namespace {

// Applies `fn` to each table in load order: the template argument is the record type.
template <class Fn>
void forEachTable(Fn&& fn) {
    // The record type cannot be deduced from the name, so the operator is called by name with an
    // explicit type. The string serves as both the file name without ".db3" and the SQL table
    // name, and it need not match the record type.
    fn.template operator()<StringData>("StringData");
    fn.template operator()<SlotMachineData>("SlotMachine");
    fn.template operator()<ReelData>("Reel");
    fn.template operator()<PayLineData>("PayLine");
    fn.template operator()<GameSymbolData>("GameSymbol");
    fn.template operator()<SymbolInfoData>("SymbolInfo");
    fn.template operator()<PokeGameData>("PokeGame");
    fn.template operator()<MaTsaiGameData>("MaTsaiGame");
    fn.template operator()<FeverGameData>("FeverGame");
    // The lower-case g matters where file names are case-sensitive, because "Dragongame.db3" is
    // built from this string. SQLite itself ignores case in table names.
    fn.template operator()<DragonGameData>("Dragongame");
    fn.template operator()<FixedBetData>("FixedBet");
    fn.template operator()<LobbyConfigData>("LobbyConfig");
    fn.template operator()<VIPRoomConfigData>("VIPRoomConfig");
    fn.template operator()<LevelUpData>("LevelUp");
    fn.template operator()<FixBannerData>("FixBanner");
    fn.template operator()<EventData>("Event");
    fn.template operator()<VipData>("VIP");
    fn.template operator()<InviteCodeData>("InviteCode");
    fn.template operator()<InviteLevelData>("InviteLevel");
    fn.template operator()<PushNotificationData>("PushNotification");
    fn.template operator()<ClickEventData>("ClickEvent");
    fn.template operator()<PopBannerData>("PopBanner");
    fn.template operator()<IAPBannerData>("IAPBanner");
    fn.template operator()<ItemData>("Item");
    fn.template operator()<ItemIndexData>("ItemIndex");
    fn.template operator()<ItemPropsData>("ItemProps");
}

// loadTable returns nothing, so a table that fails to load does not keep the later ones from
// loading.
struct LoadTable {
    template <class T>
    void operator()(const char* name) const {
        ExternalTable<T>::getInstance()->loadTable(name);
    }
};

struct DestroyTable {
    template <class T>
    void operator()(const char* /*name*/) const {
        // Looks at s_Instance directly because getInstance would create an instance only for it to
        // be deleted.
        if (ExternalTable<T>::s_Instance != nullptr) {
            ExternalTable<T>::s_Instance->releaseTable();
        }
        ExternalTable<T>::destroyInstance();
    }
};

}  // namespace

// Loading adds to rows already held, so a second call without onDestroy replaces rows of equal ID
// and keeps those the new files lack.
void ExternalTable<Initialize>::onInitialize() { forEachTable(LoadTable()); }

// Record pointers handed out by getRecordByID for these tables dangle after this. A later lookup
// creates a new, empty instance and returns null until the table is loaded again.
void ExternalTable<Initialize>::onDestroy() { forEachTable(DestroyTable()); }
