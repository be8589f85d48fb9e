#pragma once

#include <string>
#include <vector>

#include "core/platform/purchase_records.h"

// One builder per game-server call: each formats the call's form body (every value
// percent-encoded) and queues it with the call's flags. Calls made with a login token start with
// "platform" and "auth" (the player model's token); the login calls take theirs from the caller.

// The order that the shop and offer screens fill before a store purchase.
struct OrderRequestData {
    int payment = 1;      // 1 Google Play, the only value set
    int productType = 1;  // EProductType: 1 coin-shop product, 2 pop-up offer product
    int tableID = 0;      // the product's row ID
    int popBannerID = 0;  // 0 for a shop product
    std::string productID;
    std::string currency;
    int price = 0;
};

// ---- login ----
void RequestGuestLogin(int platform, const std::string& auth);
void RequestFacebookLogin(const std::string& token, int platform);
void RequestCheckGoogleMailBind(const std::string& googleMail, const std::string& auth);
void RequestGuestBindingGoogleMail(const std::string& googleMail, const std::string& auth);
void RequestGuestConnectFacebook(const std::string& token, const std::string& auth);
void RequestNewGuest(const std::string& rand, const std::string& time, const std::string& hash);
void RequestTutorialDone();

// ---- machines ----
void RequestSlotSelect(const std::string& auth, int slotID);
void RequestSlotSpin(int bet, int lineCount);
void RequestSlotFeverGameSpin(int gameid);
void RequestSlotDragonGameSpin(int gameid);
void RequestMaTsaiSpin(int gameid);
#ifdef CASINO_DEVELOPER_TOOLS
// A developer tool (developer builds only): each reel is its rows' symbol IDs from the top.
void RequestCheatCodes(int bet, int lineCount, const std::vector<std::vector<int>>& reels);
#endif
void RequestPokeResult(int poke_order, int gameid);

// ---- synchronisation ----
void RequestSyncPlayerData();
void RequestFirstSyncPlayerData();
void RequestSyncServerTime();
void RequestSyncSlotMachineState(const std::vector<int>& machineIDs);
void RequestSyncGameFlag();
void RequestSyncGameCounter();
void RequestSyncGameTimer();
void RequestVersion();
void RequestResourceVersion();

// ---- friends and invitations ----
void RequestFriendData(int page, int perpage);
void RequestSendFriendCoin(const std::vector<int>& playerIDs);
void RequestSearchFriend(int searchID);
void RequestAddFriend(int playerID);
void RequestDeleteFriend(int playerID);
void RequestInviteFBFriend(const std::vector<std::string>& names);
void RequestInviteFBFriendData();
void RequestFriendRequestData(int page, int perpage);
void RequestRejectFriendRequest(int playerID);
void RequestAcceptFriendRequest(int playerID);
// The page arguments are not sent: the server chooses the recommendations.
void RequestRecommendFriendData(int page, int perpage);
void RequestRefreshRecommendFriendData();
void RequestAddRecommendFriend(int playerID);

// ---- gifts, invite codes, profile, bag ----
void RequestGiftData(int page, int perpage);
void RequestCollectGift(const std::vector<int>& uniqueIDs, bool onekey);
void RequestMyInviteCode();
void RequestInputInviteCode(const std::string& inviteCode);
void RequestQueryProfile(const std::string& id);
void RequestUpdateProfileExpress(const std::string& express);
void RequestBagData();
void RequestUseItem(int miid);

// ---- lobby, events, shop ----
void RequestJackpotNotice();
void RequestLobbyBonus();
void RequestClickEvent(int clickID);
void RequestPromoCode(const std::string& serialNumber);
void RequestGetIAPProducts();
void RequestGetPopBannerProducts();
void RequestGetOrder(OrderRequestData order);
void RequestGooglePurchase(const GooglePurchaseRequestData& purchase);
void RequestGooglePurchaseResend(const GooglePurchaseRequestData& purchase);
void RequestPurchaseNotice();
void RequestReadPurchaseNotice(const std::vector<int>& uniqueIDs);

// ---- support mail and leader boards ----
void RequestFeedbackData();
void RequestSendFeedbackMail(int type, const std::string& issue);
void RequestPlayerReadMail(int fid);
void RequestGetRankReward();
void RequestGetLeadersRank(int rankType, int timeType);
void RequestGetLeadersTable();
