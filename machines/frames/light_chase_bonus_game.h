#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "engine/base/types.h"
#include "machines/frames/slot_machine_base.h"
#include "slot/symbol_description.h"
#include "ui/framework/ui_basic_unit.h"

class UIReelBase;
struct SymbolInfoData;
namespace engine {
class Node;
namespace ui {
class Widget;
}  // namespace ui
}  // namespace engine

// The steps of one light-chase game (there is no 7).
enum LightChaseState : int {
    LC_STATE_ENTERING = 0,
    LC_STATE_REQUEST = 1,
    LC_STATE_WAITING = 2,
    LC_STATE_RUNNING = 3,
    LC_STATE_RUN_ENDED = 4,
    LC_STATE_NEXT_CHANCE = 5,
    LC_STATE_COUNTING = 6,
    LC_STATE_DONE = 8,
};

// What one machine's light chase differs in.
struct LightChaseSettings {
    int machineId = 0;  // the SlotMachineData row whose music plays
    int ringSize = 24;
    // Ring positions by symbol index (group 0 the corners); only indexes 0..8 have one.
    std::vector<std::vector<int>> groups;
    int minPath = 54;
    float step4Extra = 0.1f;  // the fifth light stays d plus this
    int enterEffect = 2201;
    int runEffect = 2101;
    float hitHold = 1.0f;  // a hit's blinking before the next chance
    int lampEffect = 0;    // with a hit's lamp flashes; 0: none
    // The show of the centre reels' winning run: after this many seconds from the reels' start.
    bool patternShow = true;
    float patternDelay = 3.0f;
    int patternEffect = 0;  // after the symbols of a pattern; 0: none
    // Layouts: the board; an entry layout played before it (empty: the board fades in after
    // `enterDelay`).
    std::string boardLayout;
    std::string startLayout;
    std::string startTimeline = "Animation0";
    float enterDelay = 0.5f;
    // Widget names: the centre node of the labels, lamps, patterns and reel frames; the rest.
    std::string centre = "temple";
    std::string chances = "ChanceBMFont";
    std::string score = "ScoreBMFont";
    std::string totalBet = "TotalBetBMFont";
    std::string lamps = "pic_small";
    std::string lamp = "TXT_00%d";      // 1..8
    std::string reelFrame = "reel_%02d";  // 1..4
    std::string pattern = "Pattern_%d";   // 1..3
    std::string result = "result";
    // Ring layers under the board, each with one node per position ("%02d").
    std::string ringNormal = "normal";
    std::string ringLight = "light";
    std::string ringPicture = "pic";
    // The centre reels' view and symbol size, and their skeletons' folder (ending in "/").
    engine::Size reelSize{165, 165};
    std::string skeletonFolder;
    bool maskInFolder = false;

    // The groups of the 24-position ring (Water Margin, Mahjong) and of the 26-position one (HuGo).
    static std::vector<std::vector<int>> ring24Groups();
    static std::vector<std::vector<int>> ring26Groups();
};

// A light-chase reply, read whole before any of it is used.
struct LightChaseReply {
    int symbolId = 0;
    std::vector<int> reels;
    int reelsHit = 0;
    int remain = 0;
    int symbolWinCoin = 0;
    int reelWinCoin = 0;
    int64_t totalWinCoin = 0;
    int64_t playerCoin = 0;
};

// The cell machines' bonus game: a light runs round a ring of positions and stops on the symbol
// the server chose, while four centre reels spin to the server's symbols; one server call per
// chance; the total counts up and ends in a big win from five times the bet. A refused or
// unreadable chance closes the game (the server keeps it, and the machine resumes it at its next
// entry).
class UILightChaseBonusGame : public UIBasicUnit, public BonusGameProtocol {
public:
    static constexpr int kReplyTag = 19;
    static constexpr int kReels = 4;
    static constexpr int kLamps = 8;
    static constexpr int kPatterns = 3;
    static constexpr int kGroups = 9;
    static constexpr int kBlinks = 7;
    static constexpr int kPatternBlinks = 9;
    static constexpr int kBigWinTimes = 5;

    ~UILightChaseBonusGame() override;

    // ---- the machine's side ----
    void setGameInfo(int gameId, int totalBet, bool autoPlay) override;
    void setRemainCount(int remain) override;
    // An unfinished game: remain 0 plays the row's chances; false (not opened) without a row then.
    bool openUI(int gameId, int totalBet, int remain);
    using UIBasicUnit::openUI;

    // ---- unit hooks ----
    bool createUI() override;
    void destroyUI() override {}  // the layout goes with the unit
    void updateUI() override { initGameData(); }
    void notifyOpenUI() override;
    void notifyCloseUI() override;
    void playEnterUIAction() override;
    void onDispatchResponse(const std::string& command, const std::string& body) override;
    void Update(float dt) override;
    void UpdatePerSecond(float dt) override;

    // ---- the game ----
    void initGameData();
    void sendRequest();
    // False when the reply cannot be played (the game closes).
    bool recvResponse(const LightChaseReply& reply);
    void spinGameWithResult(int landedIndex, const std::vector<int>& columns, int reelsHit);
    void spinMaTsai(int target);
    void spinReelWithResult(const std::vector<int>& columns, int reelsHit);
    void focusSymbol(float seconds, int position);
    int getRandomIndexBySymbolType(int index) const;
    int getIndexBySymbolID(int symbolId) const;
    void playResult();
    void playMaTsaiAnimation();
    void playMaTsaiBet();
    void playReelPattern(int reelsHit);
    void playReelSymbol(int reelsHit);
    void clearAllSymbolAnimation();
    void visibleAllSymbol();
    void playEnd();
    void playSound();
    void setState(int state);
    void setIsSpining(bool spinning) { _spinning = spinning; }
    void setChance(int chances);
    void setScore(int64_t score);
    void setTotalBet(int totalBet);
    void setResultWin(int64_t win);
    void initSymbolTypes();
    void initReels();
    void touchMainPenal() {}

    // Parses a reply: every key present with its type and "ERR_CODE" 1, else false.
    static bool parseReply(const std::string& body, LightChaseReply& reply);
    // 0, then the symbol ids of the row's triples up to the first 0; [0] without a row.
    static std::vector<int> symbolList(int gameId);
    // The reels that show a winning run of `reelsHit` (1..3), from 1; none otherwise.
    static std::vector<int> patternReels(int reelsHit);

    // ---- inspection ----
    const LightChaseSettings& settings() const { return _settings; }
    int getState() const { return _state; }
    int getGameId() const { return _gameId; }
    int getTotalBet() const { return _totalBet; }
    int getChances() const { return _chances; }
    int getCurrentPosition() const { return _currentPosition; }
    bool isSpinning() const { return _spinning; }
    bool isAutoPlay() const { return _autoPlay; }
    int64_t getShownScore() const { return _shownScore; }
    int64_t getShownResult() const { return _shownResult; }
    int64_t getScoreTarget() const { return _scoreTarget; }
    const std::vector<int>& getSymbolList() const { return _symbolList; }
    const std::vector<std::vector<int>>& getGroups() const { return _groups; }
    const std::vector<UIReelBase*>& getCentreReels() const { return _reels; }
    const std::vector<SymbolSpec>& getReelSpecs() const { return _reelSpecs; }
    const std::vector<engine::Node*>& getSymbolAnimations() const { return _symbolAnimations; }
    engine::ui::Widget* getBoard() const { return _board; }
    engine::ui::Widget* getStartLayout() const { return _start; }
    engine::ui::Widget* getPattern(int n) const;
    engine::ui::Widget* getLamp(int n) const;
    engine::ui::Widget* getReelFrame(int n) const;
    engine::ui::Widget* getResultLabel() const { return _resultLabel; }
    engine::ui::Widget* getChanceLabel() const { return _chanceLabel; }
    engine::ui::Widget* getScoreLabel() const { return _scoreLabel; }
    engine::ui::Widget* getTotalBetLabel() const { return _totalBetLabel; }
    // Whether the position shows lit (by the default ring, its "light" node).
    virtual bool isPositionLit(int position) const;

protected:
    explicit UILightChaseBonusGame(LightChaseSettings settings);

    // ---- hooks ----
    // The ring's nodes under the board, all unlit; by default "normal", "light" and "pic".
    virtual void buildRing(engine::ui::Widget* board);
    // Lights a position or puts it out (positions off the ring do nothing).
    virtual void setSymbolFocus(bool on, int position);
    // One centre-reel symbol of a type-1 row; by default a picture file of the reel size with the
    // skeleton under the machine's folder.
    virtual SymbolSpec centreSpec(const SymbolInfoData& row) const;
    virtual UIReelBase* makeCentreReel(const std::vector<SymbolSpec>& specs);
    // Every reel has its result; by default reel n spins -(5 + n) rounds and rests after 1.0 + 0.5 n s.
    virtual void spinCentreReels(const std::vector<int>& columns);
    // After the reels started: by default the shared pattern show when the settings ask for it.
    virtual void showAfterReels(int reelsHit);
    // The entry: by default the start layout's timeline, then the board fades in and state 1.
    virtual void playEntry();

    LightChaseSettings _settings;
    engine::ui::Widget* _board = nullptr;
    engine::ui::Widget* _start = nullptr;
    engine::ui::Widget* _centre = nullptr;
    std::vector<engine::ui::Widget*> _ringNormal;
    std::vector<engine::ui::Widget*> _ringLight;
    std::vector<engine::ui::Widget*> _ringPicture;

private:
    void refuse(const char* why);
    void fadeBoardIn(float after);
    void removeCentreReels();

    int _gameId = 0;
    int _builtGameId = -1;
    int _totalBet = 0;
    bool _autoPlay = false;
    int _chances = 0;
    int _chancesGiven = 0;
    int _currentPosition = 1;
    bool _spinning = false;
    int _state = LC_STATE_ENTERING;
    int _landedIndex = -1;
    int _landedPosition = 0;
    bool _hit = false;
    int64_t _totalWin = 0;
    int64_t _playerCoin = 0;
    int64_t _scoreTarget = 0;
    int64_t _shownScore = 0;
    int64_t _shownResult = 0;
    std::vector<int> _symbolList;
    std::vector<std::vector<int>> _groups;
    std::vector<UIReelBase*> _reels;
    std::vector<SymbolSpec> _reelSpecs;
    std::vector<int> _specIds;       // the symbol id of each reel spec
    std::vector<int> _shownColumns;  // each reel's spec index of the last chance
    std::vector<engine::ui::Widget*> _reelFrames;
    std::vector<engine::ui::Widget*> _lamps;
    std::vector<engine::ui::Widget*> _patterns;
    std::vector<engine::Node*> _symbolAnimations;
    engine::ui::Widget* _chanceLabel = nullptr;
    engine::ui::Widget* _scoreLabel = nullptr;
    engine::ui::Widget* _totalBetLabel = nullptr;
    engine::ui::Widget* _resultLabel = nullptr;
};

// A machine's light chase: the shared game with its own settings.
template <class Self>
class LightChaseBonusGameOf : public UILightChaseBonusGame {
public:
    static Self* create() { return engine::createWith<Self>(); }

protected:
    explicit LightChaseBonusGameOf(LightChaseSettings settings) : UILightChaseBonusGame(std::move(settings)) {}
};
