#pragma once

#include <string>
#include <vector>

#include "core/util/global_time.h"

// One support mail.
struct FeedbackMailData {
    int fid = 0;
    int type = 0;
    int status = 0;  // 3: answered
    bool isPlayerRead = false;
    std::string issue;
    std::string response;
    GlobalTime answerTime;  // 1-1-1 00:00:00 until answered
};

// The support mail box as the server last sent it, with the mails still waiting for an answer and
// the limits the support screen checks before the player writes.
class FeedbackManager {
public:
    static constexpr int kAnsweredStatus = 3;
    static constexpr unsigned kSentTodayCounter = 4;

    static FeedbackManager* getInstance();
    static bool hasInstance() { return s_instance != nullptr; }
    static void destroyInstance();

    void clearMailBox();
    void addFeedbackMail(FeedbackMailData& mail);
    bool isOverDailySendLimit() const;
    bool isMailUnread() const;
    void setMailRead(int fid);
    // Counted from 1; the empty mail for 0 or a place beyond the box.
    FeedbackMailData getFeedbackMailByIndex(int place) const;
    // The last mail with that ID; the empty mail when none has it.
    FeedbackMailData getFeedbackMailByMailIndex(int fid) const;
    // The "feedback/data" reply.
    void onDispatchResponse(const std::string& tag, const std::string& body);

    bool isBoxFull() const { return _boxFull; }
    int getUnansweredCount() const { return _unansweredCount; }
    const std::vector<FeedbackMailData>& getMails() const { return _mails; }

private:
    FeedbackManager() = default;

    int _maxUnanswered = 3;
    int _dailyLimit = 3;
    std::vector<FeedbackMailData> _mails;
    int _unansweredCount = 0;
    bool _boxFull = false;

    static FeedbackManager* s_instance;
};
