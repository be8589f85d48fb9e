#pragma once

#include <vector>

struct FeverGameData;
struct SlotMachineData;
class UIReel;

// A machine's fever game: a run of uncharged fever-game spins (tag 10) during which every reel
// draws its random fill only from the game's five symbols. The machine starts it, sends its spins
// through it and hands it each fever reply's "fever_num".
class FeverMode {
public:
    bool isOn() const { return _on; }
    int gameId() const { return _gameId; }
    int spinsLeft() const { return _spinsLeft; }
    void setSpinsLeft(int spins) { _spinsLeft = spins; }

    // Every spec index of the machine's symbols (row c4..c5) whose symbol is none of the game's five.
    static std::vector<int> exclusionFor(const FeverGameData& game, const SlotMachineData& machine);

    // On with the game and its spins, every reel drawing from the game's symbols. False, and
    // nothing changed, when the game has no FeverGame row.
    bool start(int gameId, int spins, const SlotMachineData& machine, const std::vector<UIReel*>& reels);
    // Off; the reels keep their list until the next normal spin puts the normal one back.
    void end();
    // Before a spin: in normal play the reels get `normal` again.
    void prepareReels(const std::vector<UIReel*>& reels, const std::vector<int>& normal) const;
    // Sends the fever-game spin of the game: no charge, no checks.
    void sendSpin() const;
    // A fever reply: "fever_num" above 0 is the spins left; else the game ends. True when it ended.
    bool takeReply(int feverNum);

    const std::vector<int>& exclusion() const { return _exclusion; }

private:
    bool _on = false;
    int _gameId = 0;
    int _spinsLeft = 0;
    std::vector<int> _exclusion;
};
