/*
 * Walks the leader boards one request at a time and stores each reply in arrays indexed by kind -
 * 1 and period - 1. startRequestLeadersRank() begins a walk, and each completed board calls
 * getNextLeadersRank(), which sends the next request or, after the last board, schedules a reward
 * check. That check fetches the waiting rewards, which stay in a list until openUILeadersReward()
 * hands them to the screens. The reward table must be loaded before the walk, because reward texts
 * are worked out as rows arrive. Replies are filed under _walkType and _walkTime, so these must
 * stay put while a request is out.
 */
#include "core/leaders/leaders_manager.h"

#include <cstdio>
#include <cstdlib>
#include <limits>

#include "core/net/net_ui.h"
#include "core/net/reply_reader.h"
#include "core/net/request_builders.h"
#include "core/net/screen_links.h"
#include "core/player/player.h"
#include "core/tables/string_table.h"
#include "core/util/global_time.h"
#include "core/util/money.h"
#include "engine/scene/director.h"
#include "engine/scene/scheduler.h"

namespace {

constexpr int kOk = 1;
// This code and the next are valid answers without ranking rows: they mark the board done and let
// the walk go on.
constexpr int kBoardClosed = 2300;
constexpr int kBoardNotStarted = 2301;
constexpr int kTopRankString = 1212;
constexpr int kRewardWindowTag = 46;
// The scheduler finds the timer by this key together with the manager pointer, so scheduling,
// querying and removing must all use the same pair.
constexpr const char* kCheckKey = "LeadersManager::checkRankReward";

// Walk intervals and board ends are measured on the player model's game time, not on the device
// clock.
int64_t serverNow() { return ConvertGlobalTimeToTimeT(Player::getInstance()->_gameTime); }

std::string money(int amount) {
    // Negative table values show as 0 rather than as a wrapped 20-digit amount.
    return GetMoneyFormat(amount > 0 ? static_cast<unsigned long long>(amount) : 0ULL);
}

// The player model's ID text as a number; 0 when it is not one.
int playerIdNumber() {
    const std::string id = Player::getInstance()->getID();
    char* end = nullptr;
    const long long value = std::strtoll(id.c_str(), &end, 10);
    // The whole text must be a number that fits an int: "123" gives 123, while "", "12a" and
    // "3000000000" give 0.
    if (id.empty() || end == id.c_str() || *end != '\0' || value < std::numeric_limits<int>::min() ||
        value > std::numeric_limits<int>::max()) {
        return 0;
    }
    return static_cast<int>(value);
}

// The result of readInt() is ignored, so the fallback relies on value being left alone when the
// read fails.
int intOr(const rapidjson::Value& object, const char* name, int fallback) {
    int value = fallback;
    readInt(object, name, value);
    return value;
}

}  // namespace

LeadersManager* LeadersManager::s_instance = nullptr;

LeadersManager* LeadersManager::getInstance() {
    if (s_instance == nullptr) {
        s_instance = new LeadersManager();
    }
    return s_instance;
}

void LeadersManager::destroyInstance() {
    if (s_instance != nullptr) {
        LeadersManager* manager = s_instance;
        // Cleared before release(), so the static pointer is already null while the destructor
        // runs. release() gives up one reference; the object lives on if something else has
        // retained it.
        s_instance = nullptr;
        manager->release();
    }
}

// The timer's callback captures a raw this, so it must be removed before the object goes away.
LeadersManager::~LeadersManager() { clearCheckRewardSchedule(); }

void LeadersManager::requestLeadersTable() {
    // The reply handler only appends, so old rows must go first. Until the new table arrives,
    // board lookups find no row and reward texts fall back to "-".
    _leaderTable.clear();
    RequestGetLeadersTable();
}

void LeadersManager::requestRankReward() {
    // Emptied first because the reply handler appends; rewards not yet shown are expected again
    // from the server.
    _rewardRanks.clear();
    RequestGetRankReward();
}

void LeadersManager::startRequestLeadersRank() {
    const int64_t now = serverNow();
    // The interval runs from the start of a walk, finished or not: one begun at 1000 blocks
    // another until 1600. Each new walk starts again at kind 1, period 1.
    if (now < _nextWalkTime) {
        return;
    }
    _nextWalkTime = now + kWalkInterval;
    _walkType = 1;
    _walkTime = 1;
    requestLeadersRank();
}

void LeadersManager::requestLeadersRank() {
    // Resets the board's state but not its rows, which stay readable until the reply handler
    // clears them. An end time of 0 keeps the board out of the reward timer's search.
    setLeadersDoneFlag(_walkType, _walkTime, false);
    setLeadersErrorCodes(_walkType, _walkTime, 0);
    setLeadersExpiryTime(_walkType, _walkTime, 0);
    RequestGetLeadersRank(_walkType, _walkTime);
}

void LeadersManager::getNextLeadersRank() {
    // Kind 6 lies one past the last board and marks a finished walk. The full order is 1/1, 1/2,
    // 3/1, 3/2, 4/1, 4/2, 5/1, 5/2, then 6.
    if (_walkType == 6) {
        return;
    }
    if (_walkTime == 1) {
        _walkTime = 2;
    } else if (_walkType == 5) {
        _walkType = 6;
        // Placed at the end of the walk, when the end times of all walked boards have been
        // collected.
        setCheckRewardSchedule();
        return;
    } else {
        // Kind 2 and the all-time period are not walked.
        _walkType = _walkType == 1 ? 3 : _walkType + 1;
        _walkTime = 1;
    }
    requestLeadersRank();
}

int LeadersManager::getLeadersErrorCodes(int type, int time) const {
    // -1 marks a board out of range, but the reply handler also stores -1 when a reply has no
    // code; 0 means requested or cleared, with no code yet.
    return inRange(type, time) ? _errorCodes[type - 1][time - 1] : -1;
}

int64_t LeadersManager::getLeadersExpiiryTime(int type, int time) const {
    return inRange(type, time) ? _expiryTimes[type - 1][time - 1] : -1;
}

void LeadersManager::setLeadersErrorCodes(int type, int time, int code) {
    if (inRange(type, time)) {
        _errorCodes[type - 1][time - 1] = code;
    }
}

void LeadersManager::setLeadersExpiryTime(int type, int time, int64_t seconds) {
    if (inRange(type, time)) {
        _expiryTimes[type - 1][time - 1] = seconds;
    }
}

void LeadersManager::setLeadersDoneFlag(int type, int time, bool done) {
    if (inRange(type, time)) {
        _doneFlags[type - 1][time - 1] = done;
    }
}

// Asking has a side effect: a "not done" answer makes the reply handler refresh the leaders screen
// after the next ranking it completes, whichever board that is.
bool LeadersManager::isLeadersDataDone(int type, int time) {
    if (!inRange(type, time)) {
        return false;
    }
    const bool done = _doneFlags[type - 1][time - 1];
    if (!done) {
        _screenWaiting = true;
    }
    return done;
}

bool LeadersManager::getPlayerRankData(int type, int time, std::vector<LeadersRankData>& out) const {
    if (!inRange(type, time)) {
        return false;
    }
    out = _playerRankData[type - 1][time - 1];
    return true;
}

bool LeadersManager::getLeadersRankData(int type, int time, std::vector<LeadersRankData>& out) const {
    if (!inRange(type, time)) {
        return false;
    }
    out = _leadersRankData[type - 1][time - 1];
    return true;
}

void LeadersManager::pushPlayerRankData(int type, int time, const LeadersRankData& row) {
    if (inRange(type, time)) {
        _playerRankData[type - 1][time - 1].push_back(row);
    }
}

void LeadersManager::pushLeadersRankData(int type, int time, const LeadersRankData& row) {
    if (inRange(type, time)) {
        _leadersRankData[type - 1][time - 1].push_back(row);
    }
}

void LeadersManager::clearRankData(int type, int time) {
    if (inRange(type, time)) {
        _playerRankData[type - 1][time - 1].clear();
        _leadersRankData[type - 1][time - 1].clear();
    }
}

// Leaves the walk position, the next walk time and the reward table as they are.
void LeadersManager::clearAllRankData() {
    for (int type = 0; type < kTypes; ++type) {
        for (int time = 0; time < kTimes; ++time) {
            _playerRankData[type][time].clear();
            _leadersRankData[type][time].clear();
            _errorCodes[type][time] = 0;
            _doneFlags[type][time] = false;
            _expiryTimes[type][time] = 0;
        }
    }
}

const LeaderData* LeadersManager::tableRowOf(int type, int time) const {
    if (!inRange(type, time)) {
        return nullptr;
    }
    // The table is found by position, not by row ID, with three rows per kind: kind 3, period 2
    // gives (3 - 1) * 3 + 2 = 8, so _leaderTable[7]. The returned pointer is valid only until the
    // table changes.
    const std::size_t row = static_cast<std::size_t>((type - 1) * kTimes + time);
    return row <= _leaderTable.size() ? &_leaderTable[row - 1] : nullptr;
}

LeadersRewardData LeadersManager::rewardOfDetail(const LeaderData::RankDetail& detail, int rankOrRange,
                                                 int time) const {
    LeadersRewardData reward;
    reward.hasRewards = true;
    reward.rewardType = detail.type;
    if (time == LEADERS_TIME_ALL) {
        reward.rewardText = "-";
    } else if (detail.type == 1) {
        // Numbers 1 to 3 get the extra string in front of the amount, 4 and above only "$" and the
        // amount. From getRewardDataByRange() the number compared is the range's position, not a
        // rank.
        reward.rewardText = rankOrRange > 3 ? "$" + money(detail.param)
                                            : safeGetStringData(kTopRankString) + " $" + money(detail.param);
    } else if (detail.addCoin != 0) {
        // The string from the table receives two amounts here and one in the branch below, so its
        // placeholders must match whether addCoin is set.
        reward.rewardText =
            composeStringData(safeGetStringData(detail.stringID), money(detail.param), "$" + money(detail.addCoin));
    } else {
        reward.rewardText = composeStringData(safeGetStringData(detail.stringID), money(detail.param));
    }
    if (detail.picFile != 0) {
        char name[32];
        // Pads to four digits: 7 gives "LeadersAward0007.png". With picFile 0 the name stays
        // empty.
        std::snprintf(name, sizeof name, "LeadersAward%.4d.png", detail.picFile);
        reward.picFileName = name;
    }
    return reward;
}

LeadersRewardData LeadersManager::getRewardData(int rank, int type, int time) const {
    const LeaderData* row = tableRowOf(type, time);
    if (row == nullptr) {
        return LeadersRewardData();
    }
    // Only this case reports hasRewards as false; a missing table row or an uncovered rank keeps
    // it true with the text "-".
    if (row->disableReward == 1) {
        LeadersRewardData none;
        none.hasRewards = false;
        return none;
    }
    for (const LeaderData::RankDetail& detail : row->RankDetails) {
        // Both ends are inclusive and the first match wins: an entry from 4 to 10 covers rank 10
        // but not 11.
        if (detail.begin <= rank && rank <= detail.end) {
            return rewardOfDetail(detail, rank, time);
        }
    }
    // A rank no entry covers.
    LeadersRewardData uncovered;
    uncovered.hasRewards = true;
    return uncovered;
}

LeadersRewardData LeadersManager::getRewardDataByRange(int range, int type, int time) const {
    const LeaderData* row = tableRowOf(type, time);
    // The range is a position counted from 1, so 8 reads RankDetails[7].
    if (row == nullptr || range < 1 || range > 8) {
        return LeadersRewardData();
    }
    if (row->disableReward == 1) {
        LeadersRewardData none;
        none.hasRewards = false;
        return none;
    }
    return rewardOfDetail(row->RankDetails[range - 1], range, time);
}

// Takes a table position counted from 1, not the row's ID; -1 when the table has no such row.
int LeadersManager::getNameStringIDByTableID(int row) const {
    if (row < 1 || static_cast<std::size_t>(row) > _leaderTable.size()) {
        return -1;
    }
    return _leaderTable[static_cast<std::size_t>(row) - 1].nameStringDataID;
}

bool LeadersManager::openUILeadersReward() {
    if (_rewardRanks.empty()) {
        return false;
    }
    ScreenLinks* screens = ScreenLinks::get();
    for (const LeadersRewardRank& reward : _rewardRanks) {
        screens->setLeadersRewardData(reward.rank, reward.rankType, reward.timeType, reward.rewardType,
                                      reward.rewardCount, reward.rewardCoin, reward.stringID, reward.picFile,
                                      reward.disable);
    }
    // Queued after the loop, so the screen side has the rewards before the window opens. Emptying
    // the list afterwards keeps a second call from showing them again.
    NetUI::get()->openUnitLater(kRewardWindowTag);
    _rewardRanks.clear();
    return true;
}

void LeadersManager::checkRankReward(float) {
    // Removes the entry under the key, so that a later walk can schedule a new check.
    clearCheckRewardSchedule();
    requestRankReward();
}

bool LeadersManager::isCheckRewardScheduled() const {
    return engine::Director::getInstance()->getScheduler()->isScheduled(kCheckKey, this);
}

void LeadersManager::setCheckRewardSchedule() {
    // A pending timer is kept as it is, even when a newer walk has brought different end times.
    if (isCheckRewardScheduled()) {
        return;
    }
    const int64_t now = serverNow();
    int64_t delay = kCheckDelayWithoutEnd;
    bool found = false;
    for (int type = 0; type < kTypes; ++type) {
        for (int time = 0; time < kTimes; ++time) {
            const int64_t left = _expiryTimes[type][time] - now;
            // Ends that are 0 or already past give less than 1 and are passed over. The first
            // valid one replaces the default even if it is longer, and then the shortest wins: at
            // time 1000, ends 4600 and 2800 leave 3600 and 1800, so the timer is set to 1800 + 300
            // = 2100 s.
            if (left >= 1 && (!found || left < delay)) {
                delay = left;
                found = true;
            }
        }
    }
    // Repeat count 0 makes this a single call after the delay. With no board end to come, the
    // delay is 604800 + 300 = 605100 s.
    engine::Director::getInstance()->getScheduler()->schedule([this](float dt) { checkRankReward(dt); }, this, 0.0f,
                                                              0, static_cast<float>(delay + kCheckAfterEnd), false,
                                                              kCheckKey);
}

void LeadersManager::clearCheckRewardSchedule() {
    engine::Director::getInstance()->getScheduler()->unschedule(kCheckKey, this);
}

void LeadersManager::onDispatchLeadersTableResponse(const std::string&, const std::string& body) {
    Reply reply(body);
    if (!reply.ok() || reply.code() != kOk) {
        return;
    }
    const rapidjson::Value* rows = reply.object("requestData");
    if (rows == nullptr) {
        return;
    }
    walkReplyList(*rows, [this](const char*, const rapidjson::Value& entry) {
        LeaderData row;
        const rapidjson::Value* details = memberOf(entry, "RankDetail");
        if (!entry.IsObject() || !readInt(entry, "id", row.ID) || !readInt(entry, "disableReward", row.disableReward) ||
            !readInt(entry, "nameStringDataID", row.nameStringDataID) || details == nullptr ||
            !details->IsObject()) {
            // Ending here rather than skipping keeps positions right: a skipped row would move
            // every later row onto another board.
            return ReplyWalk::Stop;
        }
        int read = 0;
        // Entries are taken in the order they stand in the reply and their member names are
        // ignored; those beyond the fixed count are not read.
        for (const auto& member : details->GetObject()) {
            if (read == LeaderData::kRankDetailCount) {
                break;
            }
            const rapidjson::Value& value = member.value;
            if (!value.IsObject()) {
                return ReplyWalk::Stop;  // the whole reply ends, this row dropped
            }
            LeaderData::RankDetail detail;
            if (!readInt(value, "begin", detail.begin) || !readInt(value, "end", detail.end) ||
                !readInt(value, "type", detail.type) || !readInt(value, "param", detail.param) ||
                !readInt(value, "addCoin", detail.addCoin) || !readInt(value, "stringID", detail.stringID) ||
                !readInt(value, "picFile", detail.picFile)) {
                break;  // the row keeps the entries read
            }
            row.RankDetails[read++] = detail;
        }
        _leaderTable.push_back(row);
        return ReplyWalk::Next;
    });
}

void LeadersManager::onDispatchRankRewardResponse(const std::string&, const std::string& body) {
    Reply reply(body);
    if (!reply.ok() || reply.code() != kOk) {
        return;
    }
    const rapidjson::Value* list = reply.object("rankInfo");
    if (list == nullptr) {
        return;
    }
    walkReplyList(*list, [this](const char*, const rapidjson::Value& entry) {
        LeadersRewardRank reward;
        if (!entry.IsObject() || !readInt(entry, "rankType", reward.rankType) ||
            !readInt(entry, "timeType", reward.timeType) || !readInt(entry, "rank", reward.rank) ||
            !readInt(entry, "rewardType", reward.rewardType) || !readInt(entry, "rewardCount", reward.rewardCount) ||
            !readInt(entry, "rewardCoin", reward.rewardCoin) || !readInt(entry, "stringID", reward.stringID) ||
            !readInt(entry, "picFile", reward.picFile) || !readInt(entry, "disable", reward.disable)) {
            // Rewards read before the malformed one stay in the list and can still be shown.
            return ReplyWalk::Stop;
        }
        _rewardRanks.push_back(reward);
        return ReplyWalk::Next;
    });
}

void LeadersManager::onDispatchLeadersRankResponse(const std::string&, const std::string& body) {
    const int type = _walkType;
    const int time = _walkTime;
    // Comes before parsing, so a failed reply leaves the board empty instead of stale, and the
    // pushes below do not add to old rows.
    clearRankData(type, time);
    Reply reply(body);
    if (!reply.ok()) {
        return;
    }
    const rapidjson::Document& document = reply.document();
    int code = -1;
    readInt(document, "ERR_CODE", code);
    setLeadersErrorCodes(type, time, code);
    // With any other code the walk halts, since no further request is sent from here.
    // startRequestLeadersRank() can begin a new one once the interval has passed.
    if (code != kOk && code != kBoardClosed && code != kBoardNotStarted) {
        return;
    }
    // The fallback 0 matches no board, so a reply without these fields is turned away as well.
    if (intOr(document, "rankType", 0) != type || intOr(document, "timeType", 0) != time) {
        return;
    }
    // No end time is read for a closed board; the 0 set with the request stays, and the reward
    // timer passes it over.
    if (code == kBoardClosed) {
        setLeadersDoneFlag(type, time, true);
        getNextLeadersRank();
        return;
    }
    GlobalTime end;
    end.year = intOr(document, "year", 1);
    end.month = intOr(document, "mon", 1);
    end.day = intOr(document, "day", 1);
    end.hour = intOr(document, "hour", 0);
    end.minute = intOr(document, "min", 0);
    end.second = static_cast<float>(intOr(document, "sec", 0));
    setLeadersExpiryTime(type, time, ConvertGlobalTimeToTimeT(end));
    // Unlike a closed board, this one has its time stored first, so it counts when the reward
    // timer is set.
    if (code == kBoardNotStarted) {
        setLeadersDoneFlag(type, time, true);
        getNextLeadersRank();
        return;
    }

    LeadersRankData own;
    own.rank = intOr(document, "playerRank", 0);
    readText(document, "playerName", own.name);
    own.info = intOr(document, "playerInfo", 0);
    readU64(document, "playerScore", own.score);
    readText(document, "playerAvatar", own.avatar);
    own.id = playerIdNumber();
    own.rewardText = getRewardData(own.rank, type, time).rewardText;
    // Stored before the checks below, so the player's own row is available even when the ranking
    // rows cannot be used.
    pushPlayerRankData(type, time, own);

    const LeaderData* table = tableRowOf(type, time);
    const rapidjson::Value* rows = reply.object("requestData");
    // Without the table row the board stays not done and the walk halts, which is why the table
    // has to arrive first.
    if (table == nullptr || rows == nullptr) {
        return;
    }
    const bool noRewards = time == LEADERS_TIME_ALL || table->disableReward == 1;
    int detailFrom = 0;  // rows come in rank order: the search goes on from the last match
    bool badEntry = false;
    walkReplyList(*rows, [&](const char*, const rapidjson::Value& entry) {
        if (!entry.IsObject()) {
            badEntry = true;
            return ReplyWalk::Stop;
        }
        LeadersRankData row;
        if (!readInt(entry, "rank", row.rank)) {
            // Ends the list without setting badEntry: the rows read so far are kept and the board
            // still counts as done.
            return ReplyWalk::Stop;
        }
        // Only ranks below the top three are left out: a player at rank 15 appears just as the own
        // row, one at rank 2 in both places.
        if (own.rank > 3 && row.rank == own.rank) {
            return ReplyWalk::Skip;  // the player's own row is not repeated
        }
        if (!readInt(entry, "id", row.id) || !readText(entry, "name", row.name) || !readInt(entry, "info", row.info) ||
            !readU64(entry, "score", row.score) || !readText(entry, "avatar", row.avatar)) {
            return ReplyWalk::Stop;
        }
        row.rewardText = "-";
        if (!noRewards) {
            // With entries 1-1, 2-3 and 4-10, rank 5 matches the third, and rank 6 starts its
            // search there. The start does not move back, so a row out of order with a better rank
            // can miss its entry and show "-".
            for (int k = detailFrom; k < LeaderData::kRankDetailCount; ++k) {
                const LeaderData::RankDetail& detail = table->RankDetails[k];
                if (detail.begin <= row.rank && row.rank <= detail.end) {
                    row.rewardText = rewardOfDetail(detail, row.rank, time).rewardText;
                    detailFrom = k;
                    break;
                }
            }
        }
        pushLeadersRankData(type, time, row);
        return ReplyWalk::Next;
    });
    // Returning here also halts the walk, while the rows pushed before the bad entry remain
    // stored.
    if (badEntry) {
        return;  // the board stays not done
    }
    // Set before the refresh below, so that the screen finds this board ready when it asks.
    setLeadersDoneFlag(type, time, true);
    getNextLeadersRank();
    if (_screenWaiting) {
        // Cleared before the refresh: if the screen asks for another unfinished board during it,
        // isLeadersDataDone() sets the flag again and that request is not lost.
        _screenWaiting = false;
        ScreenLinks::get()->refreshLeadersScreen();
    }
}
