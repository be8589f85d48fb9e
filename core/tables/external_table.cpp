#include "core/tables/external_table.h"

#include <sqlite3.h>

#include <cstdio>

#include "core/tables/table_columns.h"

namespace tables_detail {

bool runQuery(const std::string& path, const std::string& sql, RowCallback callback, void* context) {
    sqlite3* db = nullptr;
    if (sqlite3_open(path.c_str(), &db) != SQLITE_OK) {
        sqlite3_close(db);  // a failed open may still hand out a handle
        return false;
    }
    char* error = nullptr;
    const int rc = sqlite3_exec(db, sql.c_str(), callback, context, &error);
    const bool ok = rc == SQLITE_OK && error == nullptr;
    sqlite3_free(error);
    sqlite3_close(db);
    return ok;
}

bool writeWorkingCopy(const std::string& path, const engine::Data& data) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) {
        return false;
    }
    const bool written = data.empty() || std::fwrite(data.data(), 1, data.size(), file) == data.size();
    return std::fclose(file) == 0 && written;
}

}  // namespace tables_detail

// ---- row readers ----

template <>
void ExternalTable<StringData>::mapValue(StringData* r, char** columns, int count) {
    const RowColumns c(columns, count);
    r->ID = c.Int(0);
    r->Text = c.Text(1);
}

template <>
void ExternalTable<SlotMachineData>::mapValue(SlotMachineData* r, char** columns, int count) {
    const RowColumns c(columns, count);
    r->ID = c.Int(0);
    r->ReelIDStart = c.Int(1);
    r->ReelIDEnd = c.Int(2);
    r->Folder = c.Text(3);
    r->SymbolIDStart = c.Int(4);
    r->SymbolIDEnd = c.Int(5);
    r->FixedBetIDStart = c.Int(6);
    r->FixedBetIDEnd = c.Int(7);
    r->DefaultBet = c.Int(8);
    r->AllLines = c.Int(9);
    r->BetMultiplier = c.Int(10);
    r->PayLineIDStart = c.Int(11);
    r->PayLineIDEnd = c.Int(12);
    r->ExpectLeftRule = c.Int(13);
    r->Col14 = c.Int(14);
    r->GameSymbolIDStart = c.Int(15);
    r->GameSymbolIDEnd = c.Int(16);
    r->BonusBetKind = c.Int(17);
    r->ExpectLeftRuleOff = c.Int(18);
    r->ExpectAnyOrder = c.Int(19);
    r->Col20 = c.Int(20);
    r->Col21 = c.Int(21);
    r->JackpotMinBet = c.Int(22);
    r->LevelLocked = c.Int(23);
    r->UnlockLevel = c.Int(24);
    r->Col25 = c.Int(25);
    r->NameStringID = c.Int(26);
    r->MusicID = c.Int(27);
    r->FeatureMusicID = c.Int(28);
    r->SpinSoundID = c.Int(29);
    r->ReelSoundID = c.Int(30);
    r->WinSoundID = c.Int(31);
    r->BigWinSoundID = c.Int(32);
    r->FreeSpinMultiple = c.Int(33);
    r->BetLimit = c.Int(34);
    r->BetLimitCoins = c.Int(35);
}

template <>
void ExternalTable<ReelData>::mapValue(ReelData* r, char** columns, int count) {
    const RowColumns c(columns, count);
    r->ID = c.Int(0);
    r->RowCount = c.Int(1);
}

template <>
void ExternalTable<PayLineData>::mapValue(PayLineData* r, char** columns, int count) {
    const RowColumns c(columns, count);
    r->ID = c.Int(0);
    r->Reel1 = c.Int(1);
    r->Row1 = c.Int(2);
    r->Reel2 = c.Int(3);
    r->Row2 = c.Int(4);
    r->Reel3 = c.Int(5);
    r->Row3 = c.Int(6);
    r->Reel4 = c.Int(7);
    r->Row4 = c.Int(8);
    r->Reel5 = c.Int(9);
    r->Row5 = c.Int(10);
}

template <>
void ExternalTable<GameSymbolData>::mapValue(GameSymbolData* r, char** columns, int count) {
    const RowColumns c(columns, count);
    r->ID = c.Int(0);
    r->ComboType = c.Int(1);
    r->SymbolID = c.Int(2);
    r->Col3 = c.Int(3);
    r->Col4 = c.Int(4);
    r->Col5 = c.Int(5);
    r->RowKind = c.Int(6);
    r->Pay1 = c.Int(7);
    r->Pay2 = c.Int(8);
    r->Pay3 = c.Int(9);
    r->Pay4 = c.Int(10);
    r->Pay5 = c.Int(11);
    r->OverallMultiple = c.Int(12);
    r->Col13 = c.Int(13);
    r->Col14 = c.Int(14);
    r->Col15 = c.Int(15);
    r->Col16 = c.Int(16);
    r->Col17 = c.Int(17);
    r->Col18 = c.Int(18);
    r->Col19 = c.Int(19);
    r->Col20 = c.Int(20);
}

template <>
void ExternalTable<SymbolInfoData>::mapValue(SymbolInfoData* r, char** columns, int count) {
    const RowColumns c(columns, count);
    r->ID = c.Int(0);
    r->Type = c.Int(1);
    r->OffsetX = c.Float(2);
    r->OffsetY = c.Float(3);
    r->Width = c.Float(4);
    r->Height = c.Float(5);
    r->BlurType = c.Int(6);
    r->Image = c.Text(7);
    r->Skeleton = c.Text(8);
    r->Mask = c.Text(9);
    r->SoundID = c.Int(10);
}

template <>
void ExternalTable<FixedBetData>::mapValue(FixedBetData* r, char** columns, int count) {
    const RowColumns c(columns, count);
    r->ID = c.Int(0);
    r->Bet = c.Int(1);
    r->UnlockLevel = c.Int(2);
}

template <>
void ExternalTable<PokeGameData>::mapValue(PokeGameData* r, char** columns, int count) {
    const RowColumns c(columns, count);
    r->ID = c.Int(0);
    r->PickCount = c.Int(1);
    r->Prize1 = c.Int(2);
    r->Count1 = c.Int(3);
    r->Prize2 = c.Int(4);
    r->Count2 = c.Int(5);
    r->Prize3 = c.Int(6);
    r->Count3 = c.Int(7);
    r->Prize4 = c.Int(8);
    r->Count4 = c.Int(9);
    r->Prize5 = c.Int(10);
    r->Count5 = c.Int(11);
}

template <>
void ExternalTable<MaTsaiGameData>::mapValue(MaTsaiGameData* r, char** columns, int count) {
    const RowColumns c(columns, count);
    r->ID = c.Int(0);
    r->ChanceCount = c.Int(1);
    r->Col2 = c.Int(2);
    r->Col3 = c.Int(3);
    r->Col4 = c.Int(4);
    r->Col5 = c.Int(5);
    for (int i = 0; i < MaTsaiGameData::kSymbolCount; ++i) {
        r->Symbols[i].SymbolID = c.Int(6 + 3 * i);
        r->Symbols[i].Col1 = c.Int(7 + 3 * i);
        r->Symbols[i].Col2 = c.Int(8 + 3 * i);
    }
}

template <>
void ExternalTable<FeverGameData>::mapValue(FeverGameData* r, char** columns, int count) {
    const RowColumns c(columns, count);
    r->ID = c.Int(0);
    r->SpinCount = c.Int(1);
    r->Col2 = c.Int(2);
    r->Col3 = c.Int(3);
    r->SymbolID1 = c.Int(4);
    r->SymbolID2 = c.Int(5);
    r->SymbolID3 = c.Int(6);
    r->SymbolID4 = c.Int(7);
    r->SymbolID5 = c.Int(8);
}

template <>
void ExternalTable<DragonGameData>::mapValue(DragonGameData* r, char** columns, int count) {
    const RowColumns c(columns, count);
    r->ID = c.Int(0);
    r->FreeSpinCount = c.Int(1);
}

template <>
void ExternalTable<LobbyConfigData>::mapValue(LobbyConfigData* r, char** columns, int count) {
    const RowColumns c(columns, count);
    r->ID = c.Int(0);
    r->Layout = c.Int(9);
    r->Kind = c.Int(1);
    r->Open = c.Int(2);
    r->PosterType = c.Int(3);
    r->PosterNumber = c.Int(4);
    r->SlotMachineID = c.Int(5);
    r->NeedDownload = c.Int(6);
    r->DownloadID = c.Int(7);
    r->Language = c.Int(8);
}

template <>
void ExternalTable<VIPRoomConfigData>::mapValue(VIPRoomConfigData* r, char** columns, int count) {
    const RowColumns c(columns, count);
    r->ID = c.Int(0);
    r->Layout = c.Int(8);
    r->Open = c.Int(1);
    r->Col2 = c.Int(2);
    r->PosterNumber = c.Int(3);
    r->SlotMachineID = c.Int(4);
    r->NeedDownload = c.Int(5);
    r->DownloadID = c.Int(6);
    r->Language = c.Int(7);
}

template <>
void ExternalTable<LevelUpData>::mapValue(LevelUpData* r, char** columns, int count) {
    const RowColumns c(columns, count);
    r->ID = c.Int(0);
    r->Exp = c.U64(1);
    r->Bonus = c.Int(2);
    r->FacebookBonus = c.Int(3);
    r->MaxBet = c.Int(4);
    r->VipPoint = c.Int(5);
    r->LobbyBonus = c.Int(6);
    r->LobbyMegaBonus = c.Int(7);
    r->Col8 = c.Int(8);
}

template <>
void ExternalTable<FixBannerData>::mapValue(FixBannerData* r, char** columns, int count) {
    const RowColumns c(columns, count);
    r->ID = c.Int(0);
    r->StartYear = c.Int(1);
    r->StartMonth = c.Int(2);
    r->StartDay = c.Int(3);
    r->StartHour = c.Int(4);
    r->StartMinute = c.Int(5);
    r->EndYear = c.Int(6);
    r->EndMonth = c.Int(7);
    r->EndDay = c.Int(8);
    r->EndHour = c.Int(9);
    r->EndMinute = c.Int(10);
    r->Action = c.Int(11);
    r->ActionParam = c.Int(12);
    r->PictureNumber = c.Int(13);
    r->URL = c.Text(14);
    r->KeepAfterClick = c.Int(15);
    r->ClickEventID = c.Int(16);
}

template <>
void ExternalTable<EventData>::mapValue(EventData* r, char** columns, int count) {
    const RowColumns c(columns, count);
    r->ID = c.Int(0);
    r->Page = c.Int(1);
    r->Col2 = c.Int(2);
    r->TitleStringID = c.Int(3);
    r->Audience = c.Int(4);
    r->StartYear = c.Int(5);
    r->StartMonth = c.Int(6);
    r->StartDay = c.Int(7);
    r->StartHour = c.Int(8);
    r->StartMinute = c.Int(9);
    r->EndYear = c.Int(10);
    r->EndMonth = c.Int(11);
    r->EndDay = c.Int(12);
    r->EndHour = c.Int(13);
    r->EndMinute = c.Int(14);
    r->Value1 = c.Int(15);
    r->Value2 = c.Int(16);
    r->Value3 = c.Int(17);
    r->Value4 = c.Int(18);
    r->BannerNumber = c.Int(19);
    r->Action = c.Int(20);
    r->ActionParam = c.Int(21);
    r->URL = c.Text(22);
    r->KeepAfterClick = c.Int(23);
    r->ClickEventID = c.Int(24);
}

template <>
void ExternalTable<VipData>::mapValue(VipData* r, char** columns, int count) {
    const RowColumns c(columns, count);
    r->ID = c.Int(0);
    r->VipPoint = c.Int(1);
    r->Validity = c.Int(2);
    r->Percent1 = c.Int(3);
    r->Percent2 = c.Int(4);
    r->Percent3 = c.Int(5);
    r->Privilege = c.Int(6);
    r->Percent4 = c.Int(7);
    r->BonusInterval = c.Int(8);
    r->Col9 = c.Int(9);
    r->Col10 = c.Int(10);
    r->Col11 = c.Int(11);
    r->Col12 = c.Int(12);
    r->Col13 = c.Int(13);
}

template <>
void ExternalTable<InviteCodeData>::mapValue(InviteCodeData* r, char** columns, int count) {
    const RowColumns c(columns, count);
    r->ID = c.Int(0);
    r->Count = c.Int(1);
    r->Reward = c.Int(2);
}

template <>
void ExternalTable<InviteLevelData>::mapValue(InviteLevelData* r, char** columns, int count) {
    const RowColumns c(columns, count);
    r->ID = c.Int(0);
    r->Count = c.Int(1);
    r->Reward = c.Int(2);
}

template <>
void ExternalTable<PushNotificationData>::mapValue(PushNotificationData* r, char** columns, int count) {
    const RowColumns c(columns, count);
    r->ID = c.Int(0);
    r->Year = c.Int(1);
    r->Month = c.Int(2);
    r->Day = c.Int(3);
    r->Hour = c.Int(4);
    r->Minute = c.Int(5);
    r->TitleStringID = c.Int(6);
    r->TextStringID = c.Int(7);
}

template <>
void ExternalTable<ClickEventData>::mapValue(ClickEventData* r, char** columns, int count) {
    const RowColumns c(columns, count);
    r->ID = c.Int(0);
    r->Col1 = c.Int(1);
    r->GameFlag = c.Int(2);
}

template <>
void ExternalTable<PopBannerData>::mapValue(PopBannerData* r, char** columns, int count) {
    const RowColumns c(columns, count);
    r->ID = c.Int(0);
    r->Audience = c.Int(1);
    r->VipRule = c.Int(2);
    r->AutoList = c.Int(3);
    r->StartYear = c.Int(4);
    r->StartMonth = c.Int(5);
    r->StartDay = c.Int(6);
    r->StartHour = c.Int(7);
    r->StartMinute = c.Int(8);
    r->EndYear = c.Int(9);
    r->EndMonth = c.Int(10);
    r->EndDay = c.Int(11);
    r->EndHour = c.Int(12);
    r->EndMinute = c.Int(13);
    r->DialogTag = c.Int(14);
    r->ProductID = c.Int(15);
    r->Param16 = c.Int(16);
    r->Col17 = c.Int(17);
    r->LimitType = c.Int(18);
    r->Col19 = c.Int(19);
    r->LimitIndex = c.Int(20);
    r->LimitCount = c.Int(21);
    r->ButtonTag = c.Int(22);
    r->Col23 = c.Int(23);
    r->Col24 = c.Int(24);
    r->URL = c.Text(25);
    r->ClickEventID = c.Int(26);
}

template <>
void ExternalTable<IAPBannerData>::mapValue(IAPBannerData* r, char** columns, int count) {
    const RowColumns c(columns, count);
    r->ID = c.Int(0);
    r->StartYear = c.Int(1);
    r->StartMonth = c.Int(2);
    r->StartDay = c.Int(3);
    r->StartHour = c.Int(4);
    r->StartMinute = c.Int(5);
    r->EndYear = c.Int(6);
    r->EndMonth = c.Int(7);
    r->EndDay = c.Int(8);
    r->EndHour = c.Int(9);
    r->EndMinute = c.Int(10);
    r->PictureNumber = c.Int(11);
}

template <>
void ExternalTable<ItemData>::mapValue(ItemData* r, char** columns, int count) {
    const RowColumns c(columns, count);
    r->ID = c.Int(0);
    r->IndexID = c.Int(1);
    r->Col2 = c.Int(2);
    r->Col3 = c.Int(3);
    r->Col4 = c.Int(4);
    r->Col5 = c.Int(5);
    r->UseLevel = c.Int(6);
    r->Rank = c.Int(7);
}

template <>
void ExternalTable<ItemIndexData>::mapValue(ItemIndexData* r, char** columns, int count) {
    const RowColumns c(columns, count);
    r->ID = c.Int(0);
    r->NameStringID = c.Int(1);
    r->LabelStringID = c.Int(2);
    r->IconNumber = c.Int(3);
    r->Category = c.Int(4);
    r->Col5 = c.Int(5);
    r->Col6 = c.Int(6);
    r->Col7 = c.Int(7);
    r->Col8 = c.Int(8);
    r->Col9 = c.Int(9);
    r->Col10 = c.Int(10);
    r->Col11 = c.Int(11);
    r->Col12 = c.Int(12);
}

template <>
void ExternalTable<ItemPropsData>::mapValue(ItemPropsData* r, char** columns, int count) {
    const RowColumns c(columns, count);
    r->ID = c.Int(0);
    r->SlotMachineID = c.Int(1);
    r->Effect = c.Int(2);
    r->Param1 = c.Int(3);
    r->Param2 = c.Int(4);
    r->Param3 = c.Int(5);
}

template <>
void ExternalTable<IAPShopData>::mapValue(IAPShopData* r, char** columns, int count) {
    const RowColumns c(columns, count);
    r->ID = c.Int(0);
    for (int i = 0; i < IAPShopData::kIntCount; ++i) {
        r->Cols[i] = c.Int(1 + i);
    }
    r->Col19 = c.Text(19);
}

template <>
void ExternalTable<ItemChestData>::mapValue(ItemChestData* r, char** columns, int count) {
    const RowColumns c(columns, count);
    r->ID = c.Int(0);
    r->Col1 = c.Int(1);
    r->Col2 = c.Int(2);
    for (int i = 0; i < ItemChestData::kPairCount; ++i) {
        r->Pairs[i].First = c.Int(3 + 2 * i);
        r->Pairs[i].Second = c.Int(4 + 2 * i);
    }
}

template <>
void ExternalTable<LeaderData>::mapValue(LeaderData* r, char** columns, int count) {
    const RowColumns c(columns, count);
    r->ID = c.Int(0);
    r->disableReward = c.Int(1);
    r->nameStringDataID = c.Int(2);
    for (int i = 0; i < LeaderData::kRankDetailCount; ++i) {
        const int base = 3 + 7 * i;
        LeaderData::RankDetail& d = r->RankDetails[i];
        d.begin = c.Int(base);
        d.end = c.Int(base + 1);
        d.type = c.Int(base + 2);
        d.param = c.Int(base + 3);
        d.addCoin = c.Int(base + 4);
        d.stringID = c.Int(base + 5);
        d.picFile = c.Int(base + 6);
    }
}

// ---- all tables ----

namespace {

// Applies `fn` to each table in load order: the template argument is the record type.
template <class Fn>
void forEachTable(Fn&& fn) {
    fn.template operator()<StringData>("StringData");
    fn.template operator()<SlotMachineData>("SlotMachine");
    fn.template operator()<ReelData>("Reel");
    fn.template operator()<PayLineData>("PayLine");
    fn.template operator()<GameSymbolData>("GameSymbol");
    fn.template operator()<SymbolInfoData>("SymbolInfo");
    fn.template operator()<PokeGameData>("PokeGame");
    fn.template operator()<MaTsaiGameData>("MaTsaiGame");
    fn.template operator()<FeverGameData>("FeverGame");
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

struct LoadTable {
    template <class T>
    void operator()(const char* name) const {
        ExternalTable<T>::getInstance()->loadTable(name);
    }
};

struct DestroyTable {
    template <class T>
    void operator()(const char* /*name*/) const {
        if (ExternalTable<T>::s_Instance != nullptr) {
            ExternalTable<T>::s_Instance->releaseTable();
        }
        ExternalTable<T>::destroyInstance();
    }
};

}  // namespace

void ExternalTable<Initialize>::onInitialize() { forEachTable(LoadTable()); }

void ExternalTable<Initialize>::onDestroy() { forEachTable(DestroyTable()); }
