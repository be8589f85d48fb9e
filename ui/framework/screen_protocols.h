#pragma once

// What the leader-board and support-mail data call on their screens. The screens implement these;
// the UI links find them by a cast of the unit under the tag, so a placeholder is skipped.

// The support screen (tag 511).
class FeedbackScreenProtocol {
public:
    virtual ~FeedbackScreenProtocol() = default;
    virtual void sendFeedbackMailSuccess() = 0;
};

// The mail-result window (tag 38).
class FeedbackMailHintProtocol {
public:
    virtual ~FeedbackMailHintProtocol() = default;
    virtual void setHintType(int hintType) = 0;
};

// The rank-reward window (tag 46): one reward at a time, its fields in record order.
class LeadersRewardProtocol {
public:
    virtual ~LeadersRewardProtocol() = default;
    virtual void setData(int rank, int rankType, int timeType, int rewardType, int rewardCount, int rewardCoin,
                         int stringID, int picFile, int disable) = 0;
};
