#pragma once

#include <cstdint>
#include <string>

// Records of the string table and of the lobby, progression, banner, event, VIP, invitation,
// notification, offer and item tables. Fields follow the columns in order (LobbyConfigData and
// VIPRoomConfigData keep their last column second); column 0 is the ID. Date columns come in
// groups of year, month, day, hour, minute, all UTC.

// A language column value that stands for every language.
constexpr int kAllLanguages = 9999;

// Table "StringData", in the current language's folder.
struct StringData {
    int ID = 0;
    std::string Text;
};

// Table "LobbyConfig": one lobby poster. The record stores column 9 right after the ID.
struct LobbyConfigData {
    int ID = 0;
    int Layout = 0;  // column 9
    int Kind = 0;
    int Open = 0;
    int PosterType = 0;
    int PosterNumber = 0;
    int SlotMachineID = 0;
    int NeedDownload = 0;
    int DownloadID = 0;
    int Language = 0;
};

// Table "VIPRoomConfig": one VIP-room poster. The record stores column 8 right after the ID.
struct VIPRoomConfigData {
    int ID = 0;
    int Layout = 0;  // column 8
    int Open = 0;
    int Col2 = 0;
    int PosterNumber = 0;
    int SlotMachineID = 0;
    int NeedDownload = 0;
    int DownloadID = 0;
    int Language = 0;
};

// Table "LevelUp": one row per player level.
struct LevelUpData {
    int ID = 0;
    uint64_t Exp = 0;
    int Bonus = 0;
    int FacebookBonus = 0;
    int MaxBet = 0;
    int VipPoint = 0;
    int LobbyBonus = 0;
    int LobbyMegaBonus = 0;
    int Col8 = 0;
};

// Table "FixBanner": a banner of the lobby carousel.
struct FixBannerData {
    int ID = 0;
    int StartYear = 0;
    int StartMonth = 0;
    int StartDay = 0;
    int StartHour = 0;
    int StartMinute = 0;
    int EndYear = 0;
    int EndMonth = 0;
    int EndDay = 0;
    int EndHour = 0;
    int EndMinute = 0;
    int Action = 0;
    int ActionParam = 0;
    int PictureNumber = 0;
    std::string URL;
    int KeepAfterClick = 0;
    int ClickEventID = 0;
};

// Table "Event": one button of the event window.
struct EventData {
    int ID = 0;
    int Page = 0;
    int Col2 = 0;
    int TitleStringID = 0;
    int Audience = 0;
    int StartYear = 0;
    int StartMonth = 0;
    int StartDay = 0;
    int StartHour = 0;
    int StartMinute = 0;
    int EndYear = 0;
    int EndMonth = 0;
    int EndDay = 0;
    int EndHour = 0;
    int EndMinute = 0;
    int Value1 = 0;
    int Value2 = 0;
    int Value3 = 0;
    int Value4 = 0;
    int BannerNumber = 0;
    int Action = 0;
    int ActionParam = 0;
    std::string URL;
    int KeepAfterClick = 0;
    int ClickEventID = 0;
};

// Table "VIP": one VIP level.
struct VipData {
    int ID = 0;
    int VipPoint = 0;
    int Validity = 0;
    int Percent1 = 0;
    int Percent2 = 0;
    int Percent3 = 0;
    int Privilege = 0;
    int Percent4 = 0;
    int BonusInterval = 0;
    int Col9 = 0;
    int Col10 = 0;
    int Col11 = 0;
    int Col12 = 0;
    int Col13 = 0;
};

// Table "InviteCode": milestones of players who entered the player's invite code.
struct InviteCodeData {
    int ID = 0;
    int Count = 0;
    int Reward = 0;
};

// Table "InviteLevel": milestones of invited Facebook friends.
struct InviteLevelData {
    int ID = 0;
    int Count = 0;
    int Reward = 0;
};

// Table "PushNotification": a scheduled local notification.
struct PushNotificationData {
    int ID = 0;
    int Year = 0;
    int Month = 0;
    int Day = 0;
    int Hour = 0;
    int Minute = 0;
    int TitleStringID = 0;
    int TextStringID = 0;
};

// Table "ClickEvent": a one-time banner reward, enabled while its game flag is not set.
struct ClickEventData {
    int ID = 0;
    int Col1 = 0;
    int GameFlag = 0;
};

// Table "PopBanner": a pop-up offer window.
struct PopBannerData {
    // Which offers UIPopBanner::openPopBannerByType opens: the deal buttons' first-buy, on-sale
    // and special rows; the list built for the opening pop-ups; the offer shown when the player
    // cannot pay the bet.
    enum EOpenType : int {
        OPEN_TYPE_DEAL = 0,
        OPEN_TYPE_ON_SALE = 1,
        OPEN_TYPE_LIST = 2,
        OPEN_TYPE_OUT_OF_COIN = 3,
    };

    int ID = 0;
    int Audience = 0;
    int VipRule = 0;
    int AutoList = 0;
    int StartYear = 0;
    int StartMonth = 0;
    int StartDay = 0;
    int StartHour = 0;
    int StartMinute = 0;
    int EndYear = 0;
    int EndMonth = 0;
    int EndDay = 0;
    int EndHour = 0;
    int EndMinute = 0;
    int DialogTag = 0;
    int ProductID = 0;
    int Param16 = 0;
    int Col17 = 0;
    int LimitType = 0;
    int Col19 = 0;
    int LimitIndex = 0;
    int LimitCount = 0;
    int ButtonTag = 0;
    int Col23 = 0;
    int Col24 = 0;
    std::string URL;
    int ClickEventID = 0;
};

// Table "IAPBanner": a coin-shop banner.
struct IAPBannerData {
    int ID = 0;
    int StartYear = 0;
    int StartMonth = 0;
    int StartDay = 0;
    int StartHour = 0;
    int StartMinute = 0;
    int EndYear = 0;
    int EndMonth = 0;
    int EndDay = 0;
    int EndHour = 0;
    int EndMinute = 0;
    int PictureNumber = 0;
};

// Table "Item": a bag item.
struct ItemData {
    int ID = 0;
    int IndexID = 0;
    int Col2 = 0;
    int Col3 = 0;
    int Col4 = 0;
    int Col5 = 0;
    int UseLevel = 0;
    int Rank = 0;
};

// Table "ItemIndex": an item kind.
struct ItemIndexData {
    int ID = 0;
    int NameStringID = 0;
    int LabelStringID = 0;
    int IconNumber = 0;
    int Category = 0;
    int Col5 = 0;
    int Col6 = 0;
    int Col7 = 0;
    int Col8 = 0;
    int Col9 = 0;
    int Col10 = 0;
    int Col11 = 0;
    int Col12 = 0;
};

// Table "ItemProps": what an item does on a machine.
struct ItemPropsData {
    int ID = 0;
    int SlotMachineID = 0;
    int Effect = 0;
    int Param1 = 0;
    int Param2 = 0;
    int Param3 = 0;
};

// Row readers exist for the next three, but no table file is loaded for them.

// 20 columns: 0 to 18 int, 19 text.
struct IAPShopData {
    static constexpr int kIntCount = 18;  // columns 1 to 18

    int ID = 0;
    int Cols[kIntCount] = {};
    std::string Col19;
};

// 23 int columns: the ID, two ints, then ten pairs.
struct ItemChestData {
    struct Pair {
        int First = 0;
        int Second = 0;
    };
    static constexpr int kPairCount = 10;

    int ID = 0;
    int Col1 = 0;
    int Col2 = 0;
    Pair Pairs[kPairCount];
};

// 66 int columns: the reward table of one leader board (filled from a server reply).
struct LeaderData {
    struct RankDetail {
        int begin = 0;
        int end = 0;
        int type = 0;
        int param = 0;
        int addCoin = 0;
        int stringID = 0;
        int picFile = 0;
    };
    static constexpr int kRankDetailCount = 9;

    int ID = 0;
    int disableReward = 0;
    int nameStringDataID = 0;
    RankDetail RankDetails[kRankDetailCount];
};
