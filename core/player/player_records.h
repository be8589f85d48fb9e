#pragma once

#include <cstdint>
#include <string>

#include "core/util/global_time.h"
#include "engine/base/types.h"

// Plain records that the player model keeps; copied whole.

// One machine's state. A machine that the model does not hold reads as all zero.
struct SlotMachineInfo {
    uint64_t jackpot = 0;
    int freeSpins = 0;  // free spins owed
    bool jackpotEnable = false;
    bool activity = false;  // a contest runs: the lobby poster shows a badge
};

// One friend.
struct FriendData {
    int position = 0;  // place in the list, from 1
    int playerID = 0;
    std::string name;
    int level = 0;
    uint64_t coin = 0;
    bool freeCoin = false;  // a free coin gift can be sent to this friend
    std::string avatar;     // picture address
};

// One incoming friend request.
struct FriendRequestData {
    int playerID = 0;
    std::string name;
    int level = 0;
    uint64_t coin = 0;
    std::string avatar;
};

// One recommended player.
struct RecommendFriendData {
    int rid = 0;         // the player's id
    std::string avatar;  // empty for a new player
    std::string name;    // "guest" for a new player
    uint64_t coin = 0;
};

// One entry of the gift box.
struct GiftData {
    int uniqueID = 0;
    int giftType = 0;   // 0 from a friend, 1 from the game
    int awardType = 0;  // 1 coins, 2 free spins on a machine, 3 leader-board coins, 4 another reward
    int playerID = 0;   // the sender
    std::string name;   // the sender's
    int64_t award = 0;
    std::string avatar;  // the sender's
    int infoID = 0;
    int rankID = 0;
    int rewardStringID = 0;
    int ranking = 0;
    int slotID = 0;
    GlobalTime date;  // year, month and day; the rest 0
};

// One entry of the item bag.
struct BagData {
    int position = 0;  // from 1, in reply order
    int ID = 0;        // the entry's own id
    int ItemId = 0;    // the Item row
    int Number = 0;
    int Stack = 0;
    GlobalTime begin;
    GlobalTime end;
};

// One purchase notice not yet shown.
struct PaymentNoticeData {
    int uniqueID = 0;
    int paymentType = 0;
    uint64_t money = 0;
    GlobalTime time;
};

// One sticky position of the machine being entered.
struct SlotSelectData {
    engine::Vec2 position;
    int symbolID = 0;
};

// The Diamond machine's fever counters of one bet: the counts for symbols 152, 150 and 146.
struct FeverData {
    int num152 = 0;
    int num150 = 0;
    int num146 = 0;
};

// A bonus game that the player left unfinished.
struct LostBonusGame {
    int slotID = 0;
    int gameID = 0;
    int bet = 0;
    int remainCount = 0;
};

// One coin-shop product. The three store fields hold their placeholders until the store has
// priced the product.
struct IAPProduct {
    int ID = 0;
    int VIPLV = 0;
    std::string productID;  // the store's ("GoodsID")
    std::string currency = "Empty";
    std::string price = "1";
    std::string priceMicros;
    uint64_t Coins = 0;
    int BonusPer = 0;
    uint64_t BoCoins = 0;
    int EventPer = 0;
    uint64_t EveCoins = 0;
    int VIPPoints = 0;
    int Hot = 0;  // 0 none, 1 best, 2 most
    GlobalTime begin;
    GlobalTime end;
};

// One product of a pop-up offer; the store fields as in IAPProduct.
struct PopBannerProduct {
    int ID = 0;
    std::string productID;
    std::string currency = "Empty";
    std::string price = "1";
    std::string priceMicros;
    int OnSaleBuy = 0;
    uint64_t OriginalCoin = 0;
    uint64_t OnSaleCoin = 0;
    uint64_t SecondSaleCoin = 0;
    int RaisePercent = 0;
    int GetVIP = 0;
};
