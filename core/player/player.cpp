/*
 * Keeps the client's copy of the player: level and bets, bonus timing, a running clock, flags and
 * timers, and the social lists. A level change rebuilds the bet list and its threshold, from which
 * the usable bets are filtered. updateGameTime advances the clock that the bonus countdown
 * compares with a stored timer. For a paged list, a refresh forgets the page count, the sync calls
 * request pages through PlayerLinks, a newly reported count restarts at page 1, and the add
 * methods place entries by position. Lookups of unknown ids give a default or false instead of
 * failing.
 */
#include "core/player/player.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "core/player/player_links.h"
#include "core/tables/external_table.h"

Player* Player::s_instance = nullptr;

namespace {

// Replace the entry at a 1-based position, or append when the list is shorter.
template <class T>
void putAt(std::vector<T>& list, unsigned position, const T& data) {
    // Positions count from 1, so 0 names no entry and is ignored. In a list of three, position 2
    // replaces index 1, while position 7 is appended as the fourth entry and leaves no gap.
    if (position == 0) {
        return;
    }
    if (list.size() >= position) {
        list[position - 1] = data;
    } else {
        list.push_back(data);
    }
}

// The member pointer picks the id field to compare, so one template serves lists with different
// record types. Only the first match goes, and an absent id changes nothing.
template <class T, class Id>
void eraseFirst(std::vector<T>& list, Id T::*field, int id) {
    auto it = std::find_if(list.begin(), list.end(), [&](const T& item) { return item.*field == id; });
    if (it != list.end()) {
        list.erase(it);
    }
}

// Gregorian rule: 2024 and 2000 are leap years, 1900 is not.
bool isLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

// The month must be 1 to 12, as it indexes the array directly; the loop in updateGameTime checks
// this before calling.
int daysInMonth(int year, int month) {
    static const int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && isLeapYear(year) ? 29 : kDays[month - 1];
}

}  // namespace

Player* Player::getInstance() {
    if (s_instance == nullptr) {
        // s_instance is still null while the constructor runs, so nothing called from there may
        // use getInstance: it would start building another Player, and so on without end.
        s_instance = new Player();
    }
    return s_instance;
}

void Player::destroyInstance() {
    delete s_instance;
    s_instance = nullptr;
}

Player::Player() {
    _gameTimers.fill(GlobalTime());
    _gameFlags.fill(false);
    _gameCounters.fill(0);
    createAccountFile();
    moveTokensFromAccountFile();
}

// ---- identity and progression ----

void Player::setLevel(uint16_t level) {
    // Level 0 is stored as 1. The comparison uses the stored value, so a 0 sent to a level 1
    // player counts as no change.
    const uint16_t stored = level == 0 ? 1 : level;
    if (stored == _level) {
        return;
    }
    _level = stored;
    // Both refreshes read _level, so they must follow its assignment.
    refreshBetLevel();
    refreshBetThreshold();
    if (level == 3) {
        PlayerLinks::get()->facebookLoggerEvent("Level_3");
    }
}

// ---- bets ----

void Player::refreshBetLevel() {
    // Rebuilt from scratch: kept entries would land out of order once the level crosses 50.
    _betLevels.clear();
    // Several levels can share a maximum bet, so each value is taken once, at its first row. Rows
    // with 0 contribute no bet.
    for (const auto& [id, row] : ExternalTable<LevelUpData>::getInstance()->_records) {
        (void)id;
        if (row.MaxBet != 0 &&
            std::find(_betLevels.begin(), _betLevels.end(), row.MaxBet) == _betLevels.end()) {
            _betLevels.push_back(row.MaxBet);
        }
    }
    // Trims to the cap from one end, depending on the level. With three values too many, level 51
    // loses the first three and level 50 the last three.
    if (_betLevels.size() > kMaxBetLevels) {
        const auto excess = static_cast<std::ptrdiff_t>(_betLevels.size() - kMaxBetLevels);
        if (_level > 50) {
            _betLevels.erase(_betLevels.begin(), _betLevels.begin() + excess);
        } else {
            _betLevels.erase(_betLevels.end() - excess, _betLevels.end());
        }
    }
}

void Player::refreshBetThreshold() {
    _betThreshold = 0;
    for (const auto& [id, row] : ExternalTable<LevelUpData>::getInstance()->_records) {
        (void)id;
        if (row.MaxBet == 0) {
            continue;
        }
        // Stopping here relies on the rows coming in ascending ID order; otherwise a later row
        // within the player's level would be missed.
        if (row.ID > _level) {
            break;
        }
        // Taking the maximum keeps the threshold from dropping when a later row has a smaller bet.
        // If no row applies, it stays 0.
        _betThreshold = std::max(_betThreshold, row.MaxBet);
    }
}

std::vector<int> Player::getUsableBetLevel() const {
    std::vector<int> usable;
    for (int bet : _betLevels) {
        // The threshold itself is usable: bets of 100, 200 and 500 with a threshold of 200 give
        // 100 and 200, in list order.
        if (bet <= _betThreshold) {
            usable.push_back(bet);
        }
    }
    return usable;
}

// ---- lobby bonus and VIP ----

int64_t Player::getCurrentBonusInterval() const {
    // The table value is in hours and the result in seconds, so 4 becomes 14400. A VIP level
    // without a row gives 0, which makes the bonus due at the moment held in timer 200.
    const VipData* row = ExternalTable<VipData>::getRecordByID(_vipLv);
    return row ? static_cast<int64_t>(row->BonusInterval) * 3600 : 0;
}

int64_t Player::getNextBonusDeltaTime() const {
    // Timer 200 marks the start of the waiting period. The result is the seconds left and turns 0
    // or negative once the bonus is due, so callers must expect that.
    return ConvertGlobalTimeToTimeT(getGameTimer(200)) + getCurrentBonusInterval() -
           ConvertGlobalTimeToTimeT(_gameTime);
}

// ---- server clock ----

void Player::updateGameTime(float seconds) {
    // Each unit passes its surplus to the next, so the order from seconds up to years matters.
    // Adding 15 seconds to 23:59:50 on 31 December 2023 gives second 5 with a carry, then minute
    // 0, hour 0, day 32, and finally 1 January 2024. A step that is negative, infinite or not a
    // number counts as 0.
    GlobalTime& t = _gameTime;
    // Carried in 64 bits and by division, so that no field can overflow whatever it holds.
    float second = t.second + (std::isfinite(seconds) && seconds > 0.0f ? seconds : 0.0f);
    if (!std::isfinite(second) || second < 0.0f) {
        second = 0.0f;
    }
    int64_t minute = t.minute;
    if (second >= 60.0f) {
        // The cap keeps the float within what the integer cast can represent. Time beyond a
        // million minutes in one step is not carried.
        const int64_t carry = static_cast<int64_t>(std::min(second / 60.0f, 1e6f));
        second = std::max(0.0f, second - 60.0f * static_cast<float>(carry));
        // After a capped carry, 60 or more seconds can remain; resetting to 0 keeps the field
        // below 60.
        second = second < 60.0f ? second : 0.0f;
        minute += carry;
    }
    int64_t hour = t.hour;
    if (minute > 59) {
        hour += minute / 60;
        minute %= 60;
    }
    int64_t day = t.day;
    if (hour > 23) {
        day += hour / 24;
        hour %= 24;
    }
    int64_t month = t.month;
    int64_t year = t.year;
    // A month the server never sends has no length to carry by.
    for (int guard = 0; guard < 1000 && month >= 1 && month <= 12 && year >= 1 && year <= 9999; ++guard) {
        // Takes off one month length per pass, as lengths differ: day 65 from 1 January of a
        // common year becomes day 34 of February, then 6 March. The guard bounds the work of one
        // call, and days still left over are carried by later calls.
        const int length = daysInMonth(static_cast<int>(year), static_cast<int>(month));
        if (day <= length) {
            break;
        }
        day -= length;
        if (++month > 12) {
            month = 1;
            ++year;
        }
    }
    // Reached only when the month was already above 12 on entry, since the loop wraps its own.
    // Month 14 becomes month 2 of the next year.
    if (month > 12) {
        year += (month - 1) / 12;
        month = (month - 1) % 12 + 1;
    }
    auto toInt = [](int64_t v) {
        return static_cast<int>(std::clamp<int64_t>(v, std::numeric_limits<int>::min(),
                                                    std::numeric_limits<int>::max()));
    };
    t.second = second;
    t.minute = toInt(minute);
    t.hour = toInt(hour);
    t.day = toInt(day);
    t.month = toInt(month);
    t.year = toInt(year);
}

// ---- flags, counters, timers ----

void Player::setGameFlag(unsigned n, bool on) {
    // An index out of range is ignored. As the parameter is unsigned, a negative table value cast
    // to it becomes very large and is rejected by this one test.
    if (n < kGameFlagCount) {
        _gameFlags[n] = on;
    }
}

void Player::setGameCounter(unsigned n, int value) {
    if (n < kGameCounterCount) {
        _gameCounters[n] = value;
    }
}

void Player::setGameTimer(unsigned n, const GlobalTime& time) {
    if (n < kGameTimerCount) {
        _gameTimers[n] = time;
    }
}

void Player::setGameTimer(unsigned n, int year, int month, int day, int hour, int minute, float second,
                          int weekday) {
    GlobalTime time;
    time.year = year;
    time.month = month;
    time.day = day;
    time.hour = hour;
    time.minute = minute;
    time.second = second;
    time.weekday = weekday;
    setGameTimer(n, time);
}

bool Player::isClickEventEnable(int clickID) const {
    const ClickEventData* row = ExternalTable<ClickEventData>::getRecordByID(clickID);
    // An event stays enabled until its flag is set by setClickEventRewarded; an id without a table
    // row is never enabled.
    return row != nullptr && !getGameFlag(static_cast<unsigned>(row->GameFlag));
}

void Player::setClickEventRewarded(int clickID) {
    if (const ClickEventData* row = ExternalTable<ClickEventData>::getRecordByID(clickID)) {
        setGameFlag(static_cast<unsigned>(row->GameFlag), true);
    }
}

// ---- paged social lists ----

int Player::nextPage(Paging& paging) {
    // A total of -1 means the count is not known yet, so each call asks for page 1 until a reply
    // sets it. With a total of 3 the calls then return 1, 2 and 3; the next finds page 4, clears
    // dirty and returns 0, which tells the sync methods to send nothing.
    if (paging.totalPages == -1) {
        paging.currentPage = 1;
    } else if (paging.currentPage > paging.totalPages) {
        // Pages count from 1, so the last page is the count itself and is still asked for.
        paging.dirty = false;
        return 0;
    }
    return paging.currentPage++;
}

void Player::setTotalPages(Paging& paging, int pages) {
    // Only a changed count restarts the paging. Replies to later pages that repeat the same count
    // must not, or the list would go back to page 1 each time.
    if (pages != paging.totalPages) {
        paging.totalPages = pages;
        paging.currentPage = 1;
        paging.dirty = true;
    }
}

void Player::syncPartOfFriendData() {
    // Sends at most one page request per call, so a longer list needs repeated calls.
    if (int page = nextPage(_friendPaging)) {
        PlayerLinks::get()->requestFriendData(page, kPageSize);
    }
}

void Player::syncPartOfRequestData() {
    if (int page = nextPage(_requestPaging)) {
        PlayerLinks::get()->requestFriendRequestData(page, kPageSize);
    }
}

void Player::syncPartOfRecommendData() {
    // The call carries no page and no reply sets a count: the whole list comes every time.
    if (nextPage(_recommendPaging)) {
        PlayerLinks::get()->requestRecommendFriendData();
    }
}

void Player::syncPartOfGiftData() {
    if (int page = nextPage(_giftPaging)) {
        PlayerLinks::get()->requestGiftData(page, kPageSize);
    }
}

void Player::setFriendDataTotalPages(int pages) { setTotalPages(_friendPaging, pages); }

void Player::setRequestDataTotalPages(int pages) { setTotalPages(_requestPaging, pages); }

void Player::setGiftDataTotalPages(int pages) { setTotalPages(_giftPaging, pages); }

void Player::refreshFriendData() {
    // Going back to -1 makes even an unchanged count look new to setTotalPages, so the pages are
    // walked again. The entries held stay in place until addFriendData overwrites them by
    // position.
    _friendPaging.totalPages = -1;
    _friendPaging.dirty = true;
}

void Player::refreshRequestData() {
    _requestPaging.totalPages = -1;
    _requestPaging.dirty = true;
}

void Player::refreshRecommendData() {
    _recommendPaging.totalPages = -1;
    _recommendPaging.dirty = true;
}

void Player::refreshGiftData() {
    _giftPaging.totalPages = -1;
    _giftPaging.dirty = true;
}

void Player::addFriendData(unsigned position, const FriendData& data) { putAt(_friendData, position, data); }

void Player::addRequestData(unsigned position, const FriendRequestData& data) {
    putAt(_requestData, position, data);
}

void Player::addRecommendFriendData(unsigned position, const RecommendFriendData& data) {
    putAt(_recommendFriendData, position, data);
}

void Player::addGiftData(unsigned position, const GiftData& data) { putAt(_giftData, position, data); }

// Later entries move up one place. After the first of three friends is deleted, position 1 in
// addFriendData means the former second one.
void Player::deleteFriendData(int playerID) { eraseFirst(_friendData, &FriendData::playerID, playerID); }

void Player::deleteRequestData(int playerID) {
    eraseFirst(_requestData, &FriendRequestData::playerID, playerID);
}

void Player::deleteRecommendFriendData(int rid) {
    eraseFirst(_recommendFriendData, &RecommendFriendData::rid, rid);
}

void Player::deleteGiftData(int uniqueID) { eraseFirst(_giftData, &GiftData::uniqueID, uniqueID); }

bool Player::isFriend(int playerID) const {
    return std::any_of(_friendData.begin(), _friendData.end(),
                       [&](const FriendData& f) { return f.playerID == playerID; });
}

bool Player::isSendFreeCoinEnable(int playerID) const {
    // Someone who is not in the friend list gets false, the same answer as a friend whose coin is
    // not available.
    for (const FriendData& f : _friendData) {
        if (f.playerID == playerID) {
            return f.freeCoin;
        }
    }
    return false;
}

void Player::setSendFreeCoinEnable(int playerID, bool enable) {
    for (FriendData& f : _friendData) {
        if (f.playerID == playerID) {
            f.freeCoin = enable;
            return;
        }
    }
}

bool Player::isFBFriendInvited(const std::string& name) const {
    // Invited friends are matched by exact name, including upper and lower case, not by an id.
    return std::find(_invitedFBFriends.begin(), _invitedFBFriends.end(), name) != _invitedFBFriends.end();
}

// ---- bag, products ----

void Player::addBagData(unsigned position, const BagData& data) { putAt(_bagData, position, data); }

// Returns a copy, so changing it does not alter the stored product. An unknown id gives a
// default-constructed record.
PopBannerProduct Player::getPopBannerProductByID(int id) const {
    for (const PopBannerProduct& p : _popBannerProducts) {
        if (p.ID == id) {
            return p;
        }
    }
    return PopBannerProduct();
}

// ---- machines ----

SlotMachineInfo Player::getSlotMachineInfo(int machineID) const {
    // Uses find because indexing a map would insert missing machines and is not possible in a
    // const method. checkJackpotPush can therefore ask about every machine in its table, including
    // those with no info stored.
    auto it = _slotMachineInfos.find(machineID);
    return it == _slotMachineInfos.end() ? SlotMachineInfo() : it->second;
}

void Player::setlostbonusgame(int slotID, int gameID, int remainCount, int bet) {
    // The record takes the bet before the remaining count, the reverse of the parameter order;
    // both are int, so a swap would compile unnoticed.
    _lostBonus = LostBonusGame{slotID, gameID, bet, remainCount};
    // _lostBonus holds just the latest call. For these four slots each call is also appended, so
    // several lost games can be held in order of arrival.
    if (slotID == 12 || slotID == 4012 || slotID == 6012 || slotID == 8012) {
        _lostBonusAry.push_back(_lostBonus);
    }
}
