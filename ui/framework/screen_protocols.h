#pragma once

#include <string>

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

// The add-friend screen (tag 505).
class AddFriendScreenProtocol {
public:
    virtual ~AddFriendScreenProtocol() = default;
    virtual void updateFriendInfo(const std::string& name, const std::string& avatar, int playerID) = 0;
};

// The invite-code window (tag 510).
class InviteCodeProtocol {
public:
    virtual ~InviteCodeProtocol() = default;
    virtual void recvMyInviteCode(int alreadyInviteCount, int isInviteDone) = 0;
    virtual void recvInputInviteCode() = 0;
};

// The VIP level-up window (tag 42).
class VIPUpProtocol {
public:
    virtual ~VIPUpProtocol() = default;
    virtual void openUIWithVIPLv(int oldLevel, int newLevel) = 0;
};

// The Facebook invitation screen (tag 506).
class InviteScreenProtocol {
public:
    virtual ~InviteScreenProtocol() = default;
    virtual void successInviteFriend() = 0;
};
