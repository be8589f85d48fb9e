#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/tables/other_records.h"
#include "engine/base/ref.h"

// Leader-board kinds and periods.
enum ELeadersType : int {
    LEADERS_TYPE_1 = 1,
    LEADERS_TYPE_2 = 2,
    LEADERS_TYPE_3 = 3,
    LEADERS_TYPE_4 = 4,
    LEADERS_TYPE_5 = 5,
};
enum ELeadersTimeType : int {
    LEADERS_TIME_TODAY = 1,
    LEADERS_TIME_WEEK = 2,
    LEADERS_TIME_ALL = 3,
};

// One row of a board.
struct LeadersRankData {
    int id = 0;
    int rank = 0;
    int info = 0;
    uint64_t score = 0;
    std::string rewardText = "-";
    std::string name;
    std::string avatar;
};

// One rank reward waiting to be shown.
struct LeadersRewardRank {
    int rank = 0;
    int rankType = 0;
    int timeType = 0;
    int rewardType = 0;
    int rewardCount = 0;
    int rewardCoin = 0;
    int stringID = 0;
    int picFile = 0;
    int disable = 0;
};

// What a rank wins, as shown.
struct LeadersRewardData {
    int rewardType = 1;
    std::string rewardText = "-";
    std::string picFileName;
    bool hasRewards = true;
};

// The leader boards as the server last sent them: per board (kind 1..5, period 1..3) the player's
// own row and the ranking rows, the board's code, whether its reply came and when it ends; the
// reward table; the rank rewards still to be shown. Boards are walked one request at a time, at most
// once every 600 s of server time; after a walk one reward check runs shortly after the nearest end.
class LeadersManager : public engine::Ref {
public:
    static constexpr int kTypes = 5;
    static constexpr int kTimes = 3;
    static constexpr int64_t kWalkInterval = 600;
    static constexpr int64_t kCheckDelayWithoutEnd = 604800;
    static constexpr int64_t kCheckAfterEnd = 300;

    static LeadersManager* getInstance();
    static bool hasInstance() { return s_instance != nullptr; }
    static void destroyInstance();
    ~LeadersManager() override;

    void requestLeadersTable();
    void requestRankReward();
    void startRequestLeadersRank();
    void requestLeadersRank();
    void getNextLeadersRank();

    int getLeadersErrorCodes(int type, int time) const;
    int64_t getLeadersExpiiryTime(int type, int time) const;
    void setLeadersErrorCodes(int type, int time, int code);
    void setLeadersExpiryTime(int type, int time, int64_t seconds);
    void setLeadersDoneFlag(int type, int time, bool done);
    bool isLeadersDataDone(int type, int time);

    bool getPlayerRankData(int type, int time, std::vector<LeadersRankData>& out) const;
    bool getLeadersRankData(int type, int time, std::vector<LeadersRankData>& out) const;
    void pushPlayerRankData(int type, int time, const LeadersRankData& row);
    void pushLeadersRankData(int type, int time, const LeadersRankData& row);
    void clearRankData(int type, int time);
    void clearAllRankData();

    LeadersRewardData getRewardData(int rank, int type, int time) const;
    LeadersRewardData getRewardDataByRange(int range, int type, int time) const;
    int getNameStringIDByTableID(int row) const;

    // Hands every waiting reward to the reward window and queues it; false when none wait.
    bool openUILeadersReward();

    void checkRankReward(float dt);
    void setCheckRewardSchedule();
    void clearCheckRewardSchedule();
    bool isCheckRewardScheduled() const;

    void onDispatchLeadersTableResponse(const std::string& tag, const std::string& body);
    void onDispatchRankRewardResponse(const std::string& tag, const std::string& body);
    void onDispatchLeadersRankResponse(const std::string& tag, const std::string& body);

    // ---- inspection ----
    const std::vector<LeaderData>& getLeaderTable() const { return _leaderTable; }
    const std::vector<LeadersRewardRank>& getRewardRanks() const { return _rewardRanks; }
    int getWalkType() const { return _walkType; }
    int getWalkTime() const { return _walkTime; }
    int64_t getNextWalkTime() const { return _nextWalkTime; }

private:
    LeadersManager() = default;
    static bool inRange(int type, int time) { return type >= 1 && type <= kTypes && time >= 1 && time <= kTimes; }
    // The reward-table row of a board; null when the table is shorter.
    const LeaderData* tableRowOf(int type, int time) const;
    // The text and picture of a detail entry for a rank (or range number) of the board.
    LeadersRewardData rewardOfDetail(const LeaderData::RankDetail& detail, int rankOrRange, int time) const;

    std::vector<LeadersRewardRank> _rewardRanks;
    std::vector<LeadersRankData> _playerRankData[kTypes][kTimes];
    std::vector<LeadersRankData> _leadersRankData[kTypes][kTimes];
    int _walkType = 1;
    int _walkTime = 1;
    int _errorCodes[kTypes][kTimes] = {};
    bool _doneFlags[kTypes][kTimes] = {};
    bool _screenWaiting = false;
    int64_t _expiryTimes[kTypes][kTimes] = {};
    std::vector<LeaderData> _leaderTable;
    int64_t _nextWalkTime = 0;

    static LeadersManager* s_instance;
};
