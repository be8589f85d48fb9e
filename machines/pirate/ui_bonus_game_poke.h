#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/types.h"
#include "machines/frames/line_slot_machine.h"
#include "ui/framework/ui_basic_unit.h"

enum eBonusGamePokeStep : int {
    POKE_STEP_START = 0,
    POKE_STEP_GAME = 2,
    POKE_STEP_RESULT = 3,
    POKE_STEP_END = 4,
};

// The Pirate machine's pick-the-treasure game: the player picks treasure points on an island a
// number of times, the server decides each prize, the prizes left unpicked are shown, and the
// total times the bet is collected. In auto mode it plays itself.
class UIBonusGamePoke : public UIBasicUnit, public BonusGameProtocol {
public:
    static constexpr int kMachineId = 1;
    static constexpr int kPickedTag = 777;
    static constexpr int kAutoToastString = 680;
    static constexpr int kStartString = 10008;
    static constexpr int kResultString = 10011;
    static constexpr int kPickEffect = 1103;
    static constexpr int kMaxPoints = 99;
    static constexpr const char* kStartLayout = "UISlot_Pirate/UISlot_PirateBonusGame_Start.ExportJson";
    static constexpr const char* kGameLayout = "UISlot_Pirate/UISlot_PirateBonusGame_Game.ExportJson";
    static constexpr const char* kResultLayout = "UISlot_Pirate/UISlot_PirateBonusGame_Result.ExportJson";
    static constexpr const char* kFont = "MachineFont.fnt";

    static UIBonusGamePoke* create();
    UIBonusGamePoke();
    ~UIBonusGamePoke() override;

    void setGameInfo(int gameId, int bet, bool autoPlay) override;
    void setRemainCount(int remain) override { picksOverride = remain; }
    // An unfinished game: its id, bet and the picks the player still has.
    bool openUI(int gameId, int bet, int picksLeft);
    using UIBasicUnit::openUI;

    void destroyUI() override;
    bool createUI() override;
    void updateUI() override { setData(); }
    void notifyOpenUI() override;
    void notifyCloseUI() override;
    void onDispatchResponse(const std::string& command, const std::string& body) override;
    void Update(float) override {}
    void UpdatePerSecond(float dt) override;

    void setData();
    void setStep(int step);
    void responsePokeResult(int action, int gift, int bet, uint64_t totalGift, uint64_t coins);
    void pokeDone();

    // ---- inspection ----
    int getStep() const { return pokeStep; }
    int getPicksLeft() const { return picksLeft; }
    int getGameId() const { return pokeGameId; }
    int getBet() const { return pokeBet; }
    uint64_t getTotal() const { return total; }
    bool isWaitingReply() const { return waitingReply; }
    bool isAutoPlay() const { return autoPlay; }
    const std::vector<int>& getDeck() const { return deck; }
    const std::vector<engine::ui::Widget*>& getPoints() const { return pointButtons; }
    const std::vector<engine::ui::TextBMFont*>& getValueLabels() const { return valueLabels; }
    engine::ui::Widget* getStartPanel() const { return _startPanel; }
    engine::ui::Widget* getGamePanel() const { return _gamePanel; }
    engine::ui::Widget* getResultPanel() const { return _resultPanel; }

private:
    void touchStartButton();
    void touchEndButton();
    void touchTreasurePoint(engine::ui::Widget* sender, int index);
    // Sends the pick of the point at `index`, touched at `where` (world coordinates).
    void sendPick(int index, const engine::Vec2& where);
    bool showAutoToast() const;
    // The point's place in the game panel.
    engine::Vec2 pointInGamePanel(engine::ui::Widget* point) const;
    engine::ui::TextBMFont* addValueLabel(int value, engine::ui::Widget* point, int z);
    bool anyUnpicked() const;

    eBonusGamePokeStep pokeStep = POKE_STEP_START;
    int pokeGameId = 0;
    int pokeBet = 0;
    int picksLeft = 0;
    int picksOverride = 0;
    uint64_t previousTotal = 0;
    uint64_t total = 0;
    uint64_t playerCoin = 0;
    uint64_t playerCoinBalances = 0;  // the player's balance count when playerCoin came
    std::vector<int> deck;
    std::vector<engine::ui::Widget*> pointButtons;
    std::vector<engine::ui::Widget*> pointGlows;  // null where a point has no glow
    std::vector<engine::ui::TextBMFont*> valueLabels;
    bool waitingReply = false;
    int pickedIndex = -1;
    engine::Vec2 touchPoint;
    bool autoPlay = false;
    int autoTicks = 0;
    bool revealing = false;

    engine::ui::Widget* _startPanel = nullptr;
    engine::ui::Widget* _gamePanel = nullptr;
    engine::ui::Widget* _resultPanel = nullptr;
    engine::ui::Widget* _pointPanel = nullptr;
    engine::ui::Widget* _particles = nullptr;
    engine::ui::TextBMFont* _picksLeftLabel = nullptr;
    engine::ui::TextBMFont* _totalLabel = nullptr;
    engine::ui::Widget* _resultValue = nullptr;
    engine::ui::Widget* _resultSum = nullptr;
};
