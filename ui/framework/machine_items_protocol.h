#pragma once

// What the item bag calls on the open machine's unit. Every machine that takes bag items
// implements it, so the bag reaches any of them with one cast and names no machine class.
class MachineItemsProtocol {
public:
    virtual ~MachineItemsProtocol() = default;
    // A free-spin item the server accepted: its ItemProps row sets the bet index and the spins.
    virtual void startItemFreeSpin(int itemId) = 0;
    virtual bool isScrolling() const = 0;
    virtual bool isAutoSpining() const = 0;
    // A fever-game item the server accepted; non-zero when the machine cannot start it now.
    virtual int startItemFeverGame(int itemId) {
        (void)itemId;
        return 1;
    }
    // The fever window of the game just started, opened at once; false when it cannot be made.
    virtual bool openFeverGameUI() { return false; }
};
