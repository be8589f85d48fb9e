#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/ref.h"
#include "engine/base/types.h"
#include "machines/frames/slot_machine_base.h"
#include "ui/framework/ui_tag.h"

class UIReel;
class UISymbolBase;
namespace engine {
namespace ui {
class ActionObject;
class Button;
class ImageView;
class TextBMFont;
class Widget;
}  // namespace ui
}  // namespace engine

// The widget names of a cell machine's layout, by role.
struct CellMachineWidgets {
    // The chain of nodes from the layout to the controls, which the roles below are looked for in
    // (the overall panel has a "bet" of its own).
    std::vector<std::string> controls = {"actionNode", "button_ui"};
    std::string spin = "spin";
    std::string stop = "StopSpin";
    std::string autoButton = "auto";
    std::string maxBet = "max_bet";
    std::string bet = "bet";
    std::string payTable = "paytable";
    std::string jackpotPanel = "JP";
    std::string jackpotLabel = "BitmapLabel_95";
    std::string jackpotOn = "layout_check";
    std::string jackpotOff = "layout_uncheck";
    std::string totalWin = "BitmapLabel_96_0";
    std::string totalBet = "BitmapLabel_96";
    std::string currentBet = "betNum";
    std::string autoPanel = "autoPanel";
    std::string autoCountBox = "Count";
    std::string autoCountLabel = "BitmapLabel_96_1";
    // The three counts, the infinite entry and the settings entry.
    std::vector<std::string> autoEntries = {"autoNum_1", "autoNum_2", "autoNum_3", "autoNum_4", "autoNum_5"};
    std::string betDropDown = "layout_dropdown_bet";
    std::string betLevel = "layout_betlevel_%d";
    std::string overallHolder = "Perform";  // empty: the overall picture's panel is the holder
    std::string overallPanel = "OverAll";
    std::string overallMask = "mask";
    std::string overallWin = "win";  // empty: none
    std::string symbols = "Symbols";
    std::string cell = "Symbol_%d";
    // The chain of nodes from the layout to the pay-line overlay's anchor.
    std::vector<std::string> payLineAnchor = {"actionNode", "paylines"};
    // The chain to the lamps' parent; the right and left lamp nodes in it.
    std::vector<std::string> lampParent = {"actionNode", "WM_line"};
    std::string lampsRight = "R";
    std::string lampsLeft = "L";
    std::string lamp = "line_%d";
};

// What sets one cell machine apart from the frame.
struct CellMachineSettings {
    int machineId = 0;
    std::string mainLayout;
    std::string payLineLayout;
    std::string payLineTimeline = "anim_line%02d";
    bool payLinesLoop = false;
    std::string overallTimeline = "Animation1";
    // Lamps by texture (sprite frames, "%.2d" the line number); empty: lamps shown and hidden.
    std::string lampLit;
    std::string lampOut;
    EUITAG bonusGameTag = EUITAG_DUMMY;
    EUITAG payTableTag = EUITAG_DUMMY;
    engine::Size reelView{165, 165};
    engine::Size symbolSize{165, 165};
    // The stop goes column by column (cells 1, 6, 11, 2, ...), or row by row (cells 1, 2, 3, ...).
    bool stopByRow = false;
    float groupStep = 0.1f;
    float cellStep = 0.15f;
    // The stop sequence counts as a result still showing (auto-spin waits for it).
    bool stopIsPresenting = false;
    // The total win counts up with "$" and grouped digits, else plain digits.
    bool dollarTotalWin = true;
    float hold = 4.0f;
    float cellWinSeconds = 4.0f;
    // The overall rows of GameSymbol and each one's picture (sprite frames), in id order.
    int overallFirst = 0;
    std::vector<std::string> overallPictures;
    // The mask column gets the machine's skeleton folder in front too.
    bool maskInFolder = false;
    // The font size of the auto-spin entries' titles; 0 keeps the layout's.
    float autoTitleSize = 0.0f;
    CellMachineWidgets widgets;
};

// The shared cell machine: fifteen one-cell reels (three rows of five columns, cell k = 1..15,
// cells 1-5 the top row), nine fixed pay lines, a full-board "overall" win, a light-chase bonus
// game. The server decides every spin; the frame starts the cells, asks for the spin, holds the
// reply until the minimum spin time, stops the cells column by column, then queues the result
// windows (jackpot, bonus game, big win, level up) and shows the lines or the overall win.
class UICellSlotMachine : public UISlotMachineBase {
public:
    enum EActionTag {
        TAG_HOLD = 0,
        TAG_SINGLE_LINES = 1,
        TAG_UNUSED_3 = 3,
        TAG_REPLY = 4,
        TAG_RESULT = 5,
        TAG_UNUSED_6 = 6,
        TAG_STOP = 8,
        TAG_JACKPOT_COUNT = 1,  // on the jackpot label
    };
    static constexpr int kCells = 15;
    static constexpr int kLines = 9;
    static constexpr float kMinSpinTime = 1.0f;
    static constexpr float kMinAutoSpinTime = 0.5f;
    static constexpr float kJackpotCountSeconds = 10.0f;
    static constexpr float kWinCountSeconds = 1.5f;
    static constexpr float kCellSpinSeconds = 0.15f;
    static constexpr int kBonusBetKindTotal = 2;
    static const int s_autoCountValue[3];
    static constexpr int kAutoEntryStrings[5] = {681, 682, 683, 684, 685};
    static constexpr std::size_t kLoggedBodyBytes = 256;

    ~UICellSlotMachine() override;

    // ---- unit hooks ----
    bool createUI() override;
    void destroyUI() override;
    void notifyOpenUI() override;
    void notifyCloseUI() override;
    void updateUI() override;
    void onDispatchResponse(const std::string& command, const std::string& body) override;
    void Update(float dt) override;
    void UpdatePerSecond(float dt) override;

    // ---- the item bag: these machines take no items ----
    void startItemFreeSpin(int itemId) override { (void)itemId; }
    void onStopCB(int reelId) override { onSingleReelStopCB(reelId); }
    // No anticipation in these machines.
    void onEnterEndCB(int reelId) override { (void)reelId; }

    // ---- the spin road ----
    void requestSpin();
    void startScroll();
    void scrollStyle_1();
    void performSpin(const std::vector<std::vector<int>>& columns);
    void stopScroll();
    void stopScrollSuddenly();
    void onSingleReelStopCB(int reelId);
    void performSpinResult();
    void performStopSuddendly() override { stopScrollSuddenly(); }

    // ---- the pay-line show ----
    void onceAllPayLines(const std::vector<SpinResponse_PayLine>& lines, uint64_t win);
    void repeatSinglePayLines(const std::vector<SpinResponse_PayLine>& lines);
    virtual void playAllPayLineSymbol(const std::vector<SpinResponse_PayLine>& lines);
    virtual void playSinglePayLineSymbol(const SpinResponse_PayLine& line);
    void playPayLine(int lineId, bool play, bool loop);
    void stopPlayPayLine(int lineId);
    void stopPlayAllPayLine();
    void lightOnSinglePayLine(const SpinResponse_PayLine& line);
    void lightOnAllPayLine(const std::vector<SpinResponse_PayLine>& lines);
    void lightOffAllPayLine();
    void clearPayLineSymbol();
    void visibleAllSymbol();
    void setReelCoverGray(bool gray);
    bool getSymbolOnPayLine(int reel, int row, engine::Vec2& position, UISymbolBase*& symbol) const;

    // ---- the overall show ----
    void onceOverall(int overall, uint64_t win);
    void onceAllSymbol();
    void performOverall(int gameSymbolId);

    // ---- labels and bets ----
    void setJackpot(uint64_t value);
    void setTotalWin(uint64_t value);
    void setTotalBet(int value);
    void setCurrentBet(int bet);
    void setSelectBet(int index);
    void setMaxLineAndBet();
    virtual void performWinMoney(uint64_t win);
    void performLevelUp();

    // ---- state ----
    virtual void setAutoSpinCount(int count, bool infinite);
    void setAllButtonEnable();
    void setAllButtonDisable();
    void setAllButtonDisableAndStopEnable();
    bool isPerformSpinResult() const;
    bool isPerformUIOpened() const;
    void stopPerformSpinResult();
    void resetAllReelPosition();
    void clearRcv();
    void setSlotButtonStatus(int status) override;
    void stopAutoSpin() override { setAutoSpinCount(0, false); }

    // ---- touch handlers ----
    void onTouchSpin();
    void onTouchStopSpin();
    void onTouchAutoSpin();
    void onTouchSetAutoSpinCount(int tag);
    void onTouchAutoSpinInfinite();
    void onTouchAutoSpinSetting();
    void onTouchMaxBet();
    void onTouchBet();
    void onTouchSelectBet(int index);
    void onTouchPaytable();
    void outOfCoinKeepPlayingCB();

    // ---- inspection ----
    const CellMachineSettings& settings() const { return _settings; }
    int getTotalBet() const { return _totalBet; }
    int getCurrentBet() const { return _curBet; }
    uint64_t getShownJackpot() const { return _shownJackpot; }
    uint64_t getShownTotalWin() const { return _shownTotalWin; }
    float getSpinTimer() const { return _spinTimer; }
    const std::vector<UIReelBase*>& getCells() const { return getBaseReels(); }
    engine::ui::Widget* getLayout() const { return _layout; }
    engine::ui::Widget* findWidget(const std::string& name) const;
    engine::Node* getPayLineSymbolLayer() const { return _payLineSymbolLayer; }
    engine::ui::Widget* getLamp(int order, bool right) const;

protected:
    explicit UICellSlotMachine(CellMachineSettings settings);

    // ---- hooks a machine fills ----
    // The machine's own scene, after the frame's widgets, cells and pay lines are built.
    virtual void buildScene() {}
    // After the frame's opening and closing steps.
    virtual void onOpened() {}
    virtual void onClosed() {}
    // The pay lines of a result have begun to show.
    virtual void onLinesShown(const std::vector<SpinResponse_PayLine>& lines) { (void)lines; }
    // The auto-spin count or flag changed (the old values first).
    virtual void onAutoSpinCountChanged(int oldCount, bool oldInfinite, int count, bool infinite) {
        (void)oldCount;
        (void)oldInfinite;
        (void)count;
        (void)infinite;
    }
    // A spin request passed its checks and the cells start.
    virtual void onSpinRequested() {}
    // The cells were told to stop at once.
    virtual void onStoppedSuddenly() {}
    // The result's shows were stopped (a spin request, a control, closing).
    virtual void onResultStopped() {}
    // The buttons took the look of a state (0, 1 or 2): a machine's own controls follow it.
    virtual void onButtonsChanged(int state) { (void)state; }
    // The win animation of a cell has been drawn in `frame`; a machine adds its special symbol's.
    virtual void decorateWinCell(engine::Node* frame, const SymbolSpec& spec) {
        (void)frame;
        (void)spec;
    }
    // The win animation `cell` of the cell (reel, row) has been put on the pay-line symbol layer at
    // `position`; a machine adds what goes with its special symbol.
    virtual void onWinCellDrawn(int reel, int row, const SymbolSpec& spec, engine::Node* cell,
                                const engine::Vec2& position) {
        (void)reel;
        (void)row;
        (void)spec;
        (void)cell;
        (void)position;
    }
    // The cells' symbols, by default one spec per symbol row in the machine's range.
    virtual std::vector<SymbolSpec> buildSymbolSpecs();
    // One cell (k from 1), added by the frame to its cell frame; by default a one-row UIReel.
    virtual UIReelBase* makeCell(int k, const std::vector<SymbolSpec>& specs);
    // Starts one cell spinning; by default UIReel::spin (0.15 s a round, endless).
    virtual void spinCell(UIReelBase* cell);
    // The win animation of one cell's symbol, on the pay-line symbol layer at `position`.
    virtual engine::Node* makeWinCell(const SymbolSpec& spec);

#ifdef CASINO_DEVELOPER_TOOLS
    void startAssignedSpin() override;
#endif
    // The layout's widget at the end of a chain of names, each looked for under the last.
    engine::ui::Widget* widgetAt(const std::vector<std::string>& path) const;

    CellMachineSettings _settings;
    engine::ui::Widget* _layout = nullptr;
    std::vector<SymbolSpec> _symbolSpecs;
    // Each spec's symbol id, by spec index.
    std::vector<int> _specIds;

private:
    void bindWidgets();
    void initSymbol();
    void iniPayLineComponent();
    void buildBetButtons();
    void lightLamp(int order, bool lit);
    void showAutoPanel(bool show);
    void showBetDropDown(bool show);
    void hidePanels();
    bool allCellsStopped() const;
    bool isTagRunning(int tag) const;
    void drawWinCells(const std::vector<std::pair<int, int>>& cells);
    int lineOrder(int lineId) const;
    const SymbolSpec* resultSpec(int reel) const;
    uint64_t storedTotalWin() const { return winCoin(); }

    int _totalBet = 0;
    int _curBet = 0;
    int _jackpotMinBet = 0;
    uint64_t _shownJackpot = 0;
    uint64_t _shownTotalWin = 0;
    float _spinTimer = 0.0f;
    unsigned int _reelSound = 0;
    // The result of this reply was handed to the cells and has not been shown yet.
    bool _resultPending = false;

    std::vector<UIReel*> _reels;
    // Which cells have reported their stop since the cells last started.
    std::vector<bool> _cellStopped;
    std::vector<engine::ui::Widget*> _cellFrames;
    engine::Node* _payLineSymbolLayer = nullptr;
    engine::ui::Widget* _payLineLayout = nullptr;
    std::vector<engine::RefPtr<engine::ui::ActionObject>> _lineTimelines;
    std::vector<engine::ui::Widget*> _lampsRight;
    std::vector<engine::ui::Widget*> _lampsLeft;

    engine::ui::Widget* _spinButton = nullptr;
    engine::ui::Widget* _stopButton = nullptr;
    engine::ui::Widget* _autoButton = nullptr;
    engine::ui::Widget* _maxBetButton = nullptr;
    engine::ui::Widget* _betButton = nullptr;
    engine::ui::Widget* _payTableButton = nullptr;
    engine::ui::Widget* _jackpotPanel = nullptr;
    engine::ui::TextBMFont* _jackpotLabel = nullptr;
    engine::ui::Widget* _jackpotOn = nullptr;
    engine::ui::Widget* _jackpotOff = nullptr;
    engine::ui::TextBMFont* _totalWinLabel = nullptr;
    engine::ui::TextBMFont* _totalBetLabel = nullptr;
    engine::ui::TextBMFont* _currentBetLabel = nullptr;
    engine::ui::Widget* _autoPanel = nullptr;
    engine::ui::Widget* _autoCountBox = nullptr;
    engine::ui::TextBMFont* _autoCountLabel = nullptr;
    engine::ui::Widget* _betDropDown = nullptr;
    engine::ui::Widget* _overallHolder = nullptr;
    engine::ui::Widget* _overallPanel = nullptr;
    engine::ui::ImageView* _overallPicture = nullptr;
    engine::ui::Widget* _overallMultiplier = nullptr;
    engine::ui::Widget* _overallBet = nullptr;
    engine::ui::Widget* _overallMask = nullptr;
    engine::ui::Widget* _overallWin = nullptr;
};
