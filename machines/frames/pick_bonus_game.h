#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/types.h"
#include "machines/frames/slot_machine_base.h"
#include "ui/framework/ui_basic_unit.h"

namespace engine {
namespace ui {
class Widget;
class TextBMFont;
}  // namespace ui
}  // namespace engine

enum eBonusGamePokeStep : int {
    POKE_STEP_START = 0,
    POKE_STEP_GAME = 2,
    POKE_STEP_RESULT = 3,
    POKE_STEP_END = 4,
};

// What one machine's pick game differs in; the rules of the game are the same for all.
struct PickGameLook {
    int machineId = 0;        // the SlotMachineData row whose music plays
    int maxObjects = 0;       // the objects the layout has
    bool shuffleAll = false;  // objects drawn from all the layout's (else from 1 to the row's count)
    const char* startLayout = "";
    const char* gameLayout = "";
    const char* resultLayout = "";
    // Set: the three panels are these pages of `gameLayout` (the other two layouts unused).
    const char* pages[3] = {nullptr, nullptr, nullptr};
    // The start and result panels' button, and the result panel's labels (in `resultTexts`, or
    // directly in the panel when null).
    const char* buttonName = "Button";
    const char* resultTexts = "text";
    const char* resultValueName = "type_01";
    const char* resultSumName = "type_02";
    const char* logName = "";
    // Logged when the row has more objects than the layout; null: the layout's ones play.
    const char* countErrorLog = nullptr;
    bool closeWithoutRow = false;  // no PokeGame row: close (else the result, 0 times the bet)
    int startText = 0;
    int resultText = 10011;
    int pickEffect = 0;
    const char* particles[2] = {nullptr, nullptr};
    float countDelay = 0.7f;  // the total counts up this long after a pick, over countTime
    float countTime = 0.5f;
    float revealDelay = 1.5f;        // the last reply to the reveal of the rest
    float resultAfterReveal = 1.0f;  // the reveal to the result
    float resultAutoWait = 3.0f;     // auto play: the shown result to its collect
    float gameHideDelay = 0.7f;      // the result: the game panel hides after this
    float gameFadeOut = 0.7f;        // and fades out over this first (0: at once)
};

// One pick game: the player starts it, picks objects one by one, the server decides each prize
// and when the game ends, the prizes left are revealed and the total times the bet collected
// with the server's coins. In auto play it plays itself.
class UIPickBonusGame : public UIBasicUnit, public BonusGameProtocol {
public:
    static constexpr int kAutoToastString = 680;

    ~UIPickBonusGame() override;

    void setGameInfo(int gameId, int bet, bool autoPlay) override;
    void setRemainCount(int remain) override { picksGiven = remain; }
    // An unfinished game: its id, bet and the picks the player still has.
    bool openUI(int gameId, int bet, int picksLeft);
    using UIBasicUnit::openUI;

    bool createUI() override;
    void destroyUI() override;
    void updateUI() override { initData(); }
    void notifyOpenUI() override;
    void notifyCloseUI() override;
    void onDispatchResponse(const std::string& command, const std::string& body) override;
    void Update(float) override {}
    void UpdatePerSecond(float dt) override;

    void initData();
    void setStep(int step);
    void recvPokeResponse(int action, int gift, int bet, uint64_t totalGift, uint64_t coins);

    // Object 1 stays first; the rest of 1..n are shuffled.
    static std::vector<int> shuffle(int n);
    // The row's prizes, one entry per object carrying it, in the order of its five pairs.
    static std::vector<int> prizeList(int gameId);
    // The first entry equal to the prize goes; the last when none is (the server and the table
    // disagree, and the reveal must still come out one short).
    static void erasePokeScore(std::vector<int>& prizes, int prize);

    // ---- inspection ----
    const PickGameLook& look() const { return _look; }
    int getStep() const { return pokeStep; }
    int getPicksLeft() const { return picksLeft; }
    int getGameId() const { return pokeGameId; }
    int getBet() const { return pokeBet; }
    uint64_t getTotal() const { return total; }
    bool isWaitingReply() const { return waitingReply; }
    bool isAutoPlay() const { return autoPlay; }
    const std::vector<int>& getDeck() const { return deck; }
    int getObjectCount() const { return static_cast<int>(picked.size()); }
    bool isPicked(int index) const;
    engine::ui::Widget* getStartPanel() const { return _startPanel; }
    engine::ui::Widget* getGamePanel() const { return _gamePanel; }
    engine::ui::Widget* getResultPanel() const { return _resultPanel; }

protected:
    explicit UIPickBonusGame(const PickGameLook& look);

    // ---- hooks ----
    // After the three layouts are read: the machine's own widgets (labels, particle layer).
    virtual void onLayoutsLoaded() {}
    virtual void onLayoutsDropped() {}
    // Every object hidden and reset, before a game is laid out.
    virtual void resetAllObject() = 0;
    // The objects numbered by `order` take part, at indexes 0, 1, …; answers how many did.
    virtual int layOutObjects(const std::vector<int>& order) = 0;
    virtual void onGameLaidOut() {}
    // The game panel has just come up (step 2).
    virtual void onGameStarted() {}
    // The object at `index` shows its prize; the base has marked it picked.
    virtual void playPokeTreasure(int index, int prize) = 0;
    // Every object not picked shows a prize taken with takeLastPrize.
    virtual void playPokeDone() = 0;
    // Where auto play touches the object (world coordinates).
    virtual engine::Vec2 objectTouchPoint(int index) const = 0;

    // The last entry of the prize list, removed; false when none is left.
    bool takeLastPrize(int& prize);
    void touchBonusGameObject(int index, const engine::Vec2& where);

    engine::ui::Widget* _startPanel = nullptr;
    engine::ui::Widget* _gamePanel = nullptr;
    engine::ui::Widget* _resultPanel = nullptr;
    engine::ui::Widget* _particles = nullptr;
    engine::ui::TextBMFont* _picksLeftLabel = nullptr;
    engine::ui::TextBMFont* _totalLabel = nullptr;

private:
    void touchStartGame();
    void touchBackToGame();
    bool showAutoToast() const;
    void sendPokeRequest(int index);
    void pokeDone();
    void playTouchParticle();
    bool anyUnpicked() const;

    PickGameLook _look;
    eBonusGamePokeStep pokeStep = POKE_STEP_START;
    int pokeGameId = 0;
    int pokeBet = 0;
    int picksLeft = 0;
    int picksGiven = 0;
    uint64_t previousTotal = 0;
    uint64_t total = 0;
    bool coinsFromServer = false;
    uint64_t playerCoin = 0;
    uint64_t playerCoinBalances = 0;  // the player's balance count when playerCoin came
    std::vector<int> deck;
    std::vector<bool> picked;
    bool waitingReply = false;
    int pickedIndex = -1;
    engine::Vec2 touchPoint;
    bool autoPlay = false;
    int autoTicks = 0;
    bool revealing = false;
    engine::ui::Widget* _resultValue = nullptr;
    engine::ui::Widget* _resultSum = nullptr;
};

// A machine's pick game: the shared game with its own look.
template <class Self>
class PickBonusGameOf : public UIPickBonusGame {
public:
    static Self* create() { return engine::createWith<Self>(); }

protected:
    explicit PickBonusGameOf(const PickGameLook& look) : UIPickBonusGame(look) {}
};
