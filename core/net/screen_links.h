#pragma once

// The screens that the leader-board and support-mail data call, as core/ reaches them. The UI
// layer installs its own at start-up; each call reaches its unit through a small protocol and is
// skipped while the tag holds no such unit. The built-in one does nothing.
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
};
