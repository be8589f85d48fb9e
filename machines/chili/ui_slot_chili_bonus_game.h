#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "machines/frames/line_slot_machine.h"
#include "ui/framework/ui_basic_unit.h"

class CustomSpAnim;
namespace engine {
namespace spine {
class SkeletonAnimation;
}
namespace ui {
class ActionObject;
class Widget;
class TextBMFont;
}  // namespace ui
}  // namespace engine

// Chili's bonus game, an eating race: the player picks the dog, the lizard or the donkey, the
// server decides the prize, and the race is staged so that the pick ends on the place of that
// prize. Each racer eats four chilis, hot ones taking longer; the first to finish wins. The result
// page shows bet x prize; closing it sets the coins the server gave.
class UISlotChiliBonusGame : public UIBasicUnit, public BonusGameProtocol {
public:
    enum ECharacterIndex {
        CHARACTER_DOG = 0,
        CHARACTER_LIZARD = 1,
        CHARACTER_DONKEY = 2,
        CHARACTER_NONE = 3
    };
    enum chiliGameStatus {
        CHILI_STATE_NONE = 0,
        CHILI_STATE_FILLED = 1,
        CHILI_STATE_START_PAGE = 2,
        CHILI_STATE_CHOOSING = 3,
        CHILI_STATE_REQUEST = 4,
        CHILI_STATE_REPLY = 5,
        CHILI_STATE_RACE = 6,
        CHILI_STATE_FIRST_FINISHED = 7,
        CHILI_STATE_AWARD = 8,
        CHILI_STATE_RESULT = 9,
    };

    static constexpr int kCharacters = 3;
    static constexpr int kSteps = 4;
    static constexpr int kScripts = 4;
    // Per script, place and step: whether that step is a hot chili for the racer on that place.
    static constexpr bool kRaceScripts[kScripts][kCharacters][kSteps] = {
        {{0, 0, 0, 0}, {1, 0, 0, 1}, {0, 1, 1, 1}},
        {{1, 0, 0, 0}, {0, 1, 1, 0}, {0, 1, 1, 1}},
        {{1, 0, 0, 0}, {1, 1, 0, 0}, {0, 1, 1, 1}},
        {{0, 0, 0, 1}, {0, 1, 0, 1}, {1, 1, 1, 1}},
    };
    static constexpr float kNormalStepTime = 4.5f;
    static constexpr float kHotStepTime = 7.0f;
    static constexpr float kAutoDelay = 2.0f;
    static constexpr int kMachineRow = 5;
    static constexpr const char* kLayout =
        "GUI/UISlot_DL_Machine0005_Chili/UISlot_ChiliBonusGame_Game.ExportJson";
    // Root and race-animation action tags of the timed steps (the layout's timelines run on the
    // root too, so nothing stops them all).
    static constexpr int kStepActionTag = 4801;
    static constexpr int kRaceActionTag = 4802;
    static constexpr int kEatEffect = 5101;
    static constexpr int kHotEffect = 5106;
    static constexpr int kPickEffects[kCharacters] = {5104, 5103, 5102};

    static UISlotChiliBonusGame* create();
    UISlotChiliBonusGame();
    ~UISlotChiliBonusGame() override;

    void destroyUI() override {}
    void notifyOpenUI() override;
    void notifyCloseUI() override;
    void updateUI() override {}
    void onDispatchResponse(const std::string& command, const std::string& body) override;
    bool createUI() override;
    void UpdatePerSecond(float) override {}

    void setGameInfo(int gameId, int bet, bool autoPlay) override;
    void setState(int state);
    void reset();

    // The place (0 first) the picked racer takes for the server's gift: the prize equal to it
    // (the later one when two are), else the nearest (the later one on a tie).
    static int placeOfGift(const std::array<int, kCharacters>& prizes, int gift);
    // Every racer's place: the picked one's as given, the other two the free places in character
    // order, the better place first.
    static std::array<int, kCharacters> arrangePlaces(int picked, int pickedPlace);

    // ---- inspection ----
    int getState() const { return gameState; }
    int getSelectedCharacter() const { return selectedCharacter; }
    int getRaceScript() const { return raceScript; }
    const std::array<int, kCharacters>& getCharacterPlaces() const { return characterPlace; }
    uint64_t getTotalGift() const { return totalGift; }
    uint64_t getPlayerCoin() const { return playerCoin; }
    bool isAutoPlay() const { return autoPlay; }
    engine::ui::Widget* getRoot() const { return _root; }
    CustomSpAnim* getRaceAnim(int character, bool front) const;
    engine::spine::SkeletonAnimation* getChoosingAnim(int character) const;

private:
    void highlightCharacter(int character);
    void showSelectArrow(int character);
    void setChiliRound(int character, int step);
    void setAward(const std::array<int, kCharacters>& places);
    void pickCharacter(int character);
    void raceStep(int character, int step);
    void spineAnimCompleteCB(int character, int step);
    void finish();
    void onTouchBoard(int character, int touchType);
    void showOnly(engine::ui::Widget* page);
    // A timed step on the root: `then` runs `seconds` from now.
    void after(float seconds, std::function<void()> then);
    engine::ui::ActionObject* timeline(const char* name) const;
    void playMusic(bool bonus) const;

    int gameState = CHILI_STATE_NONE;
    int selectedCharacter = CHARACTER_NONE;
    int bonusBet = 0;
    int bonusGameId = 0;
    bool autoPlay = false;
    int machineRowId = kMachineRow;
    int raceScript = 0;
    std::array<int, kCharacters> characterPlace{{0, 1, 2}};
    uint64_t totalGift = 0;
    uint64_t playerCoin = 0;
    uint64_t playerCoinBalances = 0;  // the player's balance count when playerCoin came

    engine::ui::Widget* _root = nullptr;
    engine::ui::Widget* _pageStart = nullptr;
    engine::ui::Widget* _page01 = nullptr;
    engine::ui::Widget* _page02 = nullptr;
    engine::ui::Widget* _pageResult = nullptr;
    engine::ui::Widget* _panelBoard = nullptr;
    engine::ui::Widget* _boards[kCharacters] = {};
    engine::spine::SkeletonAnimation* _choosing[kCharacters] = {};
    engine::ui::Widget* _arrows[kCharacters] = {};
    engine::ui::Widget* _badges[kCharacters] = {};
    engine::ui::Widget* _chilis[kCharacters][kSteps] = {};
    CustomSpAnim* _raceBack[kCharacters] = {};
    CustomSpAnim* _raceFront[kCharacters] = {};
    engine::ui::TextBMFont* _prizes[kCharacters] = {};
    engine::ui::TextBMFont* _win = nullptr;
    engine::ui::TextBMFont* _sum = nullptr;
};
