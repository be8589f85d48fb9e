#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "core/player/player_records.h"
#include "core/util/global_time.h"

// Keys of the settings file "AccountInfo.txt". The two tokens are kept in protected storage.
namespace AccountKey {
inline constexpr char BGMusic[] = "BGMusic";
inline constexpr char EffectMusic[] = "EffectMusic";
inline constexpr char JackpotAlerm[] = "JackpotAlerm";
inline constexpr char Notifications[] = "Notifications";
inline constexpr char Language[] = "Language";
inline constexpr char GuestAuth[] = "GuestAuth";
inline constexpr char FacebookAuth[] = "FacebookAuth";
inline constexpr char FacekbookLogin[] = "FacekbookLogin";
inline constexpr char FirstBuyPopBannerTime[] = "FirstBuyPopBannerTime";
inline constexpr char StopSuddenly[] = "StopSuddenly";
inline constexpr char StopWinTimes[] = "StopWinTimes";
inline constexpr char StopWinBonusGame[] = "StopWinBonusGame";
inline constexpr char WinTimes[] = "WinTimes";
}  // namespace AccountKey

// The player model: what the client knows of the logged-in player as the server last reported it,
// the bet ladder from the level table, a running copy of the server clock, the server-held flags,
// counters and timers, the paged social lists, the bag, the shop products and purchase notices, and
// the state that machines and the lobby pass to each other. Also the settings file, the login tokens
// and the activity switches. Main thread only.
class Player {
public:
    static Player* getInstance();
    static void destroyInstance();

    static constexpr unsigned kGameFlagCount = 1000;
    static constexpr unsigned kGameCounterCount = 1000;
    static constexpr unsigned kGameTimerCount = 500;
    static constexpr int kPageSize = 50;
    static constexpr std::size_t kMaxBetLevels = 8;
    static constexpr int kMaxLobbyReturnCount = 3;

    // ---- identity and progression ----
    void setID(const std::string& id) { _id = id; }
    std::string getID() const { return _id; }
    void setName(const std::string& name) { _name = name; }
    std::string getName() const { return _name; }
    void setInviteCode(const std::string& code) { _inviteCode = code; }
    std::string getInviteCode() const { return _inviteCode; }

    uint16_t getLevel() const { return _level; }
    // A changed level (0 stored as 1) rebuilds the bet ladder and threshold; reaching level 3 sends
    // the analytics event "Level_3".
    void setLevel(uint16_t level);
    void setExp(uint64_t exp) { _exp = exp; }
    void addExp(uint64_t exp) { _exp += exp; }
    uint64_t getExp() const { return _exp; }
    // A balance the server just gave, or coins set outright: each one is counted. A balance or an
    // award handed over by a reply and applied later (when a spin's reels stop, at a collect) goes
    // in only while no newer balance has come since, for that one already holds it.
    void setCoin(uint64_t coin) {
        _coin = coin;
        ++_coinBalances;
    }
    void addCoin(uint64_t coin) { _coin += coin; }
    // A local charge (a bet), at most what there is; not a balance.
    void spendCoin(uint64_t coin) { _coin = coin < _coin ? _coin - coin : 0; }
    uint64_t getCoin() const { return _coin; }
    // Balances set so far: what a reply handled now is to hand to setEarlierCoin or addEarlierCoin.
    uint64_t getCoinBalanceCount() const { return _coinBalances; }
    // The balance, or the award the server had already credited, of a reply handled when the count
    // was `balances`; false (nothing changes) when a newer balance has come since.
    bool setEarlierCoin(uint64_t coin, uint64_t balances) {
        if (balances != _coinBalances) {
            return false;
        }
        _coin = coin;
        return true;
    }
    bool addEarlierCoin(uint64_t coin, uint64_t balances) {
        if (balances != _coinBalances) {
            return false;
        }
        _coin += coin;
        return true;
    }

    void setVipLv(uint16_t level) { _vipLv = level == 0 ? 1 : level; }
    uint16_t getVipLv() const { return _vipLv; }
    bool isMaxVipLv() const { return _vipLv == 7; }
    void setVipPoint(uint32_t points) { _vipPoint = points; }
    uint32_t getVipPoint() const { return _vipPoint; }

    // ---- bets (LevelUp rows: the level and the highest bet it unlocks, 0 for none) ----
    // The first eight distinct bets of the table up to level 50, the last eight from level 51.
    void refreshBetLevel();
    // The highest bet of the rows up to the player's level.
    void refreshBetThreshold();
    std::vector<int> getBetLevel() const { return _betLevels; }
    std::vector<int> getUsableBetLevel() const;
    bool isBetUsable(int bet) const { return bet <= _betThreshold; }
    int getBetThreshold() const { return _betThreshold; }

    // ---- lobby bonus and VIP ----
    // Seconds between lobby bonuses at the current VIP level; 0 without a VIP row.
    int64_t getCurrentBonusInterval() const;
    // Seconds until the lobby bonus can be collected; zero or less means ready.
    int64_t getNextBonusDeltaTime() const;
    bool isLobbyBonusCanCollect() const { return getNextBonusDeltaTime() <= 0; }
    bool isLobbyMegaBonus() const { return getGameCounter(401) > 4; }

    // ---- server clock ----
    // Advances the clock by a frame time; each carry runs at most once per call.
    void updateGameTime(float seconds);

    // ---- flags, counters, timers (out of range: writes ignored, reads give the default) ----
    bool getGameFlag(unsigned n) const { return n < kGameFlagCount && _gameFlags[n]; }
    void setGameFlag(unsigned n, bool on);
    int getGameCounter(unsigned n) const { return n < kGameCounterCount ? _gameCounters[n] : 0; }
    void setGameCounter(unsigned n, int value);
    GlobalTime getGameTimer(unsigned n) const { return n < kGameTimerCount ? _gameTimers[n] : GlobalTime(); }
    void setGameTimer(unsigned n, const GlobalTime& time);
    void setGameTimer(unsigned n, int year, int month, int day, int hour, int minute, float second,
                      int weekday);
    // The ClickEvent row exists and the flag it names is not set.
    bool isClickEventEnable(int clickID) const;
    void setClickEventRewarded(int clickID);

    // ---- paged social lists (50 entries a page) ----
    void syncPartOfFriendData();
    void syncPartOfRequestData();
    void syncPartOfRecommendData();
    void syncPartOfGiftData();
    void setFriendDataTotalPages(int pages);
    void setRequestDataTotalPages(int pages);
    void setGiftDataTotalPages(int pages);
    void refreshFriendData();
    void refreshRequestData();
    void refreshRecommendData();
    void refreshGiftData();
    bool isFriendDataDirty() const { return _friendPaging.dirty; }
    bool isRequestDataDirty() const { return _requestPaging.dirty; }
    bool isRecommendDataDirty() const { return _recommendPaging.dirty; }
    bool isGiftDataDirty() const { return _giftPaging.dirty; }
    int getFriendCurrentPage() const { return _friendPaging.currentPage; }
    int getRequestCurrentPage() const { return _requestPaging.currentPage; }
    int getGiftCurrentPage() const { return _giftPaging.currentPage; }
    int getFriendTotalPages() const { return _friendPaging.totalPages; }
    int getRequestTotalPages() const { return _requestPaging.totalPages; }
    int getGiftTotalPages() const { return _giftPaging.totalPages; }

    // Positions count from 1: an existing position is replaced, any later one appends. Position 0
    // names no entry and is ignored.
    void addFriendData(unsigned position, const FriendData& data);
    void addRequestData(unsigned position, const FriendRequestData& data);
    void addRecommendFriendData(unsigned position, const RecommendFriendData& data);
    void addGiftData(unsigned position, const GiftData& data);
    // Remove the first entry with that id.
    void deleteFriendData(int playerID);
    void deleteRequestData(int playerID);
    void deleteRecommendFriendData(int rid);
    void deleteGiftData(int uniqueID);
    const std::vector<FriendData>& getFriendData() const { return _friendData; }
    const std::vector<FriendRequestData>& getRequestData() const { return _requestData; }
    const std::vector<RecommendFriendData>& getRecommendFriendData() const { return _recommendFriendData; }
    const std::vector<GiftData>& getGiftData() const { return _giftData; }

    bool isFriend(int playerID) const;
    bool isSendFreeCoinEnable(int playerID) const;
    void setSendFreeCoinEnable(int playerID, bool enable);
    bool isFBFriendInvited(const std::string& name) const;
    void setInvitedFBFriends(const std::vector<std::string>& names) { _invitedFBFriends = names; }
    const std::vector<std::string>& getInvitedFBFriends() const { return _invitedFBFriends; }

    // ---- bag, products, notices ----
    void addBagData(unsigned position, const BagData& data);
    void clearBagData() { _bagData.clear(); }
    const std::vector<BagData>& getBagData() const { return _bagData; }
    // The getters give the lists themselves: the bridge writes the store prices in place.
    void setIAPProduct(const std::vector<IAPProduct>& products) { _iapProducts = products; }
    std::vector<IAPProduct>& getIAPProduct() { return _iapProducts; }
    void setPopBannerProduct(const std::vector<PopBannerProduct>& products) { _popBannerProducts = products; }
    std::vector<PopBannerProduct>& getPopBannerProduct() { return _popBannerProducts; }
    void setPaymentNotice(const std::vector<PaymentNoticeData>& notices) { _paymentNotices = notices; }
    std::vector<PaymentNoticeData>& getPaymentNotice() { return _paymentNotices; }
    // A copy, or the unpriced default product (ID 0) when none has that id.
    PopBannerProduct getPopBannerProductByID(int id) const;

    // ---- machines ----
    SlotMachineInfo getSlotMachineInfo(int machineID) const;
    void setSlotMachineInfo(int machineID, const SlotMachineInfo& info) {
        _slotMachineInfos[machineID] = info;
    }
    // Always the last record; kept in the list too for the Diamond machine and its room variants.
    void setlostbonusgame(int slotID, int gameID, int remainCount, int bet);
    const std::vector<LostBonusGame>& getlostBonusAry() const { return _lostBonusAry; }
    void clearlostBonusAry() { _lostBonusAry.clear(); }
    void setSlotSelectData(const std::vector<SlotSelectData>& data) { _slotSelectData = data; }
    const std::vector<SlotSelectData>& getSlotSelectData() const { return _slotSelectData; }
    void setDiamondFeverNum(const std::map<int, FeverData>& fever) { _diamondFeverNum = fever; }
    const std::map<int, FeverData>& getDiamondFeverNum() const { return _diamondFeverNum; }

    // ---- settings file (read whole on every access, written whole on every change) ----
    // "GuestAuth" and "FacebookAuth" act on protected storage instead.
    void saveAccountData(const std::string& key, const std::string& value);
    void saveAccountData(const std::string& key, const char* value) {
        saveAccountData(key, std::string(value));
    }
    void saveAccountData(const std::string& key, bool value);
    void saveAccountData(const std::string& key, int value);
    // On a file with no entry at all these add the key with an empty value, write the file and give
    // "", -1 or false. Otherwise: the text (empty when absent), its number (0 when absent or not a
    // number), or true only for exactly "true".
    void loadAccountData(const std::string& key, std::string& value);
    void loadAccountData(const std::string& key, int& value);
    void loadAccountData(const std::string& key, bool& value);
    // The key holds a non-empty value (a file with no entry gets the key added, empty).
    bool checkHasData(const std::string& key);
    void removeData(const std::string& key);
    // The token of the login type: guest for 0 and 1, Facebook for 2, empty otherwise.
    std::string getAuth();
    // Applies the stored settings at start.
    void initSetting();
    void setAutoSpinSetting(bool stopSuddenly, bool stopWinTimes, bool stopWinBonusGame, int winTimes);
    static std::string getAccountFilePath();

    // ---- Facebook connection ----
    void facebookLoginOnSuccess();
    void facebookLoginFail();
    void guestConnectFBBefore();
    void guestConnectFBSuccess(const std::string& auth);

    // ---- activity switches ("switch.ini" in the writable "Download/" folder) ----
    void LoadActSwitch();
    bool isActOpen(const std::string& name) const;

    // ---- fields that other parts read and write directly ----
    GlobalTime _gameTime;            // the server clock; the server-time reply replaces it whole
    int _loginType = 0;              // 0 before login, 1 guest, 2 Facebook
    int _language = 0;               // 0 English, 1 traditional Chinese
    bool _notifications = true;      // the notifications switch
    bool _fbConnectPending = false;  // a guest has started a Facebook login
    int _latestVersionCode = 0;
    int _blockVersionCode = 0;
    int _lobbyReturnCount = 0;  // returns from a machine to the lobby, at most 3
    bool _stopSuddenly = false;
    bool _stopWinTimes = false;
    bool _stopWinBonusGame = false;
    int _winTimes = 0;
    LostBonusGame _lostBonus;  // the last interrupted bonus game the slot-select reply read
    int _currentSlotID = 0;    // the open machine; 0 in the lobby

private:
    Player();
    Player(const Player&) = delete;
    Player& operator=(const Player&) = delete;

    // The page count and next page of one list, with its pages-to-load mark.
    struct Paging {
        int totalPages = -1;
        int currentPage = 1;
        bool dirty = false;
    };
    // The page to ask for, or 0 when the list is complete.
    static int nextPage(Paging& paging);
    static void setTotalPages(Paging& paging, int pages);

    void createAccountFile();
    void moveTokensFromAccountFile();

    uint16_t _level = 0;
    uint64_t _exp = 0;
    uint64_t _coin = 0;
    uint64_t _coinBalances = 0;
    std::string _name;
    std::string _id;
    std::string _inviteCode;
    std::map<int, SlotMachineInfo> _slotMachineInfos;
    uint16_t _vipLv = 0;
    uint32_t _vipPoint = 0;
    std::vector<int> _betLevels;
    int _betThreshold = 0;
    std::map<std::string, bool> _actSwitches;
    std::array<GlobalTime, kGameTimerCount> _gameTimers{};
    std::array<bool, kGameFlagCount> _gameFlags{};
    std::array<int, kGameCounterCount> _gameCounters{};
    std::vector<FriendRequestData> _requestData;
    std::vector<FriendData> _friendData;
    std::vector<RecommendFriendData> _recommendFriendData;
    Paging _requestPaging;
    Paging _friendPaging;
    Paging _recommendPaging;
    std::vector<std::string> _invitedFBFriends;
    std::vector<GiftData> _giftData;
    Paging _giftPaging;
    std::vector<BagData> _bagData;
    std::vector<IAPProduct> _iapProducts;
    std::vector<PaymentNoticeData> _paymentNotices;
    std::vector<PopBannerProduct> _popBannerProducts;
    std::vector<LostBonusGame> _lostBonusAry;
    std::vector<SlotSelectData> _slotSelectData;
    std::map<int, FeverData> _diamondFeverNum;

    static Player* s_instance;
};
