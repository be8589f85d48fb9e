#pragma once

#include <string>

namespace engine {
class Node;
}

class UIBasicUnit;

// What a window that pays a one-time click-event reward does with an "event/receive" reply. Every
// such window hears every claim's reply, so it acts only on its own.
enum class ClickRewardOutcome {
    Ignore,  // not for this window, or not a reply at all
    Burst,   // its own reward was paid: the coin burst, then close
    Close,   // its own claim failed or was answered without an id: close
};

// `ownId` is the window's click-event id; `claimPending` whether its own claim waits. An error or
// an id-less reply is taken as the answer only while the claim waits, so another window's failed
// claim never closes this one.
ClickRewardOutcome readClickReward(const std::string& body, int ownId, bool claimPending);

// The claim and its reply for one window: at most one claim waits at a time.
class ClickReward {
public:
    // Sends the claim of `id` when it is above 0, still unclaimed and no claim of it waits.
    bool claim(int id);
    // The reply as `window` shows it: the 10-coin burst at `burstAt` and the close, or the close.
    ClickRewardOutcome onReply(const std::string& body, UIBasicUnit& window, engine::Node* burstAt);

    bool isPending() const { return _pending; }
    int id() const { return _id; }
    void setId(int id) { _id = id; }

private:
    int _id = 0;
    bool _pending = false;
};
