#pragma once

#include <string>

// The screens that the reply handlers and the leader-board and support-mail data call, as core/
// reaches them. The UI layer installs its own at start-up; each call reaches its unit through a
// small protocol and is skipped while the tag holds no such unit. The built-in one does nothing.
class ScreenLinks {
public:
    virtual ~ScreenLinks() = default;

    // The one in use; never null.
    static ScreenLinks* get();
    // Not owned; null puts the built-in one back.
    static void set(ScreenLinks* links);

    // The support screen (tag 511): the server accepted the mail.
    virtual void sendFeedbackMailSuccess() {}
    // The mail-result window (tag 38), already opened: 0 sent, 1 failed, 2 a limit reached.
    virtual void setFeedbackMailHintType(int hintType) { (void)hintType; }
    // The top bar's red dot for an answer not yet read.
    virtual void setFeedbackRedball(bool show) { (void)show; }
    // One waiting rank reward to the reward window (tag 46), its fields in record order.
    virtual void setLeadersRewardData(int rank, int rankType, int timeType, int rewardType, int rewardCount,
                                      int rewardCoin, int stringID, int picFile, int disable) {
        (void)rank, (void)rankType, (void)timeType, (void)rewardType, (void)rewardCount, (void)rewardCoin,
            (void)stringID, (void)picFile, (void)disable;
    }
    // The leader screen (tag 512) shows the boards again; only when the screen has been made.
    virtual void refreshLeadersScreen() {}

    // The add-friend screen (tag 505): the player found by a search.
    virtual void updateFriendInfo(const std::string& name, const std::string& avatar, int playerID) {
        (void)name, (void)avatar, (void)playerID;
    }
    // The invite-code window (tag 510), made when needed: what the player's own code has brought.
    virtual void recvMyInviteCode(int alreadyInviteCount, int isInviteDone) {
        (void)alreadyInviteCount, (void)isInviteDone;
    }
    // The invite-code window: the code the player entered was accepted.
    virtual void recvInputInviteCode() {}
    // The VIP level-up window (tag 42), made when needed, opens with the old and the new level.
    virtual void openUIWithVIPLv(int oldLevel, int newLevel) { (void)oldLevel, (void)newLevel; }
    // The invitation screen (tag 506), made when needed, reports a finished invitation to the server.
    virtual void successInviteFriend() {}
};
