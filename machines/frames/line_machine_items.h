#pragma once

// What the item bag calls on the open line machine: every line machine has these three, so the
// bag reaches any of them with one cast.
class LineMachineItems {
public:
    virtual ~LineMachineItems() = default;
    // A free-spin item the server accepted: its ItemProps row sets the bet index and the spins.
    virtual void startItemFreeSpin(int itemId) = 0;
    virtual bool isScrolling() const = 0;
    virtual bool isAutoSpining() const = 0;
};
