#pragma once

class UIBasicUnit;

// What the level-up asks of the machine-unlocked notice (the unit of tag 28): the machine it
// announces. While tag 28 holds no such unit, nothing announces a machine.
class UnlockSlotMachineProtocol {
public:
    virtual ~UnlockSlotMachineProtocol() = default;
    virtual void setUnlockSlotMachineID(int machineId) = 0;
};

// The notice's unit when tag 28 holds one (made on first use), else null.
UnlockSlotMachineProtocol* findUnlockSlotMachine();
// Gives the notice its machine and queues it behind the windows already queued; false while tag 28
// holds no notice.
bool queueUnlockSlotMachine(int machineId);
