#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/player/player_records.h"
#include "engine/base/types.h"
#include "machines/frames/column_reels.h"
#include "machines/frames/slot_machine_base.h"
#include "machines/frames/spin_control.h"

class CustomParticleSystemGroup;
class UIReel;
namespace engine {
namespace ui {
class Widget;
class TextBMFont;
}  // namespace ui
}  // namespace engine

// The names under which the frame finds its widgets; defaults are the most common layout's. The
// labels of win, total bet and jackpot are found in `labelArea` (empty: the controls).
struct LineMachineWidgetNames {
    std::string slotArea = "layout_slot";
    std::string reelFrame = "layout_slot_reel";
    std::string foreground = "layout_slot_foreground";
    std::string controls = "layout_controls";
    std::string reelHolder = "layout_dummy_reel_%d";
    std::string labelArea;
    std::string autoBox = "layout_auto_disable";
    std::string autoCount = "bmf_autocount";
    std::string autoButton = "btn_auto";
    std::string maxBetButton = "btn_maxbet";
    std::string linesButton = "btn_lines";
    std::string payTableButton = "btn_paytable";
    // Empty: the machine has no catcher over the screen.
    std::string closeListener = "layout_closedropdown_listener";
    // The auto list's five entries (three counts, unlimited, settings), numbered from `firstAutoEntry`.
    std::string autoEntry = "btn_autonum_%d";
    int firstAutoEntry = 1;
    std::string win = "bmf_win_num";
    std::vector<std::string> totalBet = {"bmf_totalbet_num"};
    std::string curBet = "bmf_currentbet_num";
    std::string curLines = "bmf_currentlines_num";
    std::string jpBanner = "layout_jpbanner";
    std::string jpLabel = "bmf_jp_num";
    std::string jpCheck = "img_check";
    std::string jpUncheck = "img_uncheck";
};

// A text over a control's listener area that drops while the area is pressed (`listenerAreas`).
struct PressedTextDrop {
    std::string area;
    std::string text;
    float drop = 0.0f;
};

// What sets one line machine apart from the frame: its files, geometry, windows and the few
// choices where the machines differ. Defaults are the most common machine's.
struct LineMachineSettings {
    LineMachineWidgetNames names;
    int machineId = 0;
    // The package folder, ending in "/" ("UISlot_DL_Machine0005_Chili/"): five-of-a-kind pictures.
    std::string resourceFolder;
    std::string mainLayout;
    // The main layout is moved for the screen's shape (UICommon::fixUIPosition).
    bool fixPosition = true;
    std::string payLineLayout;
    std::string payTableLayout;
    EUITAG payTableTag = EUITAG_DUMMY;
    EUITAG bonusGameTag = EUITAG_DUMMY;
    EUITAG freeSpinStartTag = EUITAG_DUMMY;
    EUITAG freeSpinResultTag = EUITAG_DUMMY;
    // Further windows during which a result still counts as showing.
    std::vector<EUITAG> busyWindows;

    engine::Size reelView;
    int rows = 3;
    engine::Size cellSize;
    float spinSeconds = 0.2f;
    // The reels' spin style (EReelSpinStyle): 5 the endless spin with anticipation rounds, 2 plain
    // endless rounds.
    int spinStyle = 5;
    // Each reel is a child of its holder (else placed at the holder's place in the reel layout).
    bool reelsInHolders = false;
    // One-cell reels in three columns (`ColumnReels`): the reels stop column by column, each column
    // with its own stop button.
    bool columnStops = false;
    // Symbol indexes the reels never draw at random, and the symbol id from which on no symbol is
    // drawn at random (0: none).
    std::vector<int> excludedSymbols;
    int excludedFromSymbolId = 0;

    // Anticipation waits for the bonus symbol too (not only the scatter).
    bool anticipateBonus = true;
    float nextReelDelay = 0.3f;
    float allLinesTime = 3.0f;
    float singleLineTime = 2.5f;
    // How long a winning symbol's "win" plays in the all-lines and single-line shows.
    float symbolWinAllLines = 3.0f;
    float symbolWinSingleLine = 2.5f;
    float jackpotCountTime = 10.0f;
    // The five-of-a-kind picture's size; zero: the cell size.
    engine::Size fiveOfAKindSize;
    // Switching the jackpot redraws the idle reels, so that its symbol shows up or leaves at once.
    bool jackpotRedrawsReels = false;

    // Bet and total-bet labels with "," every three digits, else plain digits.
    bool groupedBetTexts = false;
    // What free spins show on the spin control outside status 2.
    ESpinCaption freeSpinIdleCaption = ESpinCaption::StopGray;
    // The bet and lines buttons go off with the spin control (else only auto and max bet).
    bool betAndLinesFollowSpin = true;
    std::string betListOpener = "btn_bet";
    // The auto, max-bet, bet and pay-table controls take their touches on an area
    // "layout_<auto|maxbet|bet|paytable>_listener" over them; the buttons only show highlight and state.
    bool listenerAreas = false;
    // Texts that drop while their area is pressed, back home on release or cancel.
    std::vector<PressedTextDrop> pressedTextDrops;
    // A win shown by the machine itself bursts coins out of "layout_dummy_winmoney_particle".
    bool coinBurst = true;
    // "btn_auto" hides while the auto count shows.
    bool hideAutoButtonWhileCounting = false;
    // Whether the result show and the next auto spin are checked every frame (else once a second).
    bool resultCheckEveryFrame = true;

    // The folder of the machine's particle files ("<package>/Particle/").
    std::string particleFolder;
    // Sticky wilds (machines whose wilds stay through free spins): the layer in the foreground that
    // holds the wild copies, and the particles round each copy from its cell's corner.
    std::string stickyLayer;
    std::vector<PlacedParticle> stickyFire;
    // The skeleton the sticky copies play, after the machine's folder ("/Spine/..."); empty: the
    // wild's own.
    std::string stickySkeleton;
    // Expectation particles round an anticipating reel: the holders' layout in "layout_slot" (one
    // "particle_%d" per reel), the particles placed in each, the one that runs round the holder
    // (the shorter side in `expectRunnerSeconds`), and whether they fade out on their own when the
    // reel ends its anticipation (kept, and rebuilt after a stop) or go at once.
    std::string expectHolders;
    std::string expectHolderName = "particle_%d";
    std::vector<PlacedParticle> expectSparks;
    std::string expectRunner;
    float expectRunnerSeconds = 0.1f;
    bool expectFades = true;

    // The pay table's page 1: the symbol types and each one's description texts.
    std::vector<int> page1Types = {4, 3, 2};
    std::vector<std::vector<int>> page1Texts;

    // The spin replies the machine takes: 9, and the tag of its own bonus spins (10 or 11).
    std::vector<int> replyTags = {9};
    // A big win shows even beside free spins starting, and a scatter alone is no big-win effect
    // (five of a kind still shows only without one).
    bool bigWinBesideScatter = false;
    // The anticipation sound only where the bonus symbol can still complete, and a stop of every
    // reel at once refines the last reel's expectation by the bonus alone.
    bool anticipationSoundNeedsBonus = false;
    // The pay-line timeline of a line, "%02d" its order; machines without drawn lines neither draw
    // them nor darken their separators.
    std::string payLineTimeline = "anim_line%02d";
    bool drawsPayLines = true;
    // The line-number picture shown while its line plays or shows, "%d" its order; empty: none.
    std::string lineNumberImage;
    // The stop button calls the spin button's handler (which stops while the reels spin).
    bool stopOnSpinHandler = false;
    // The count-up of "bmf_winmoney_anim" ("bmf_win_num" always counts in 1.0 s).
    float winCountSeconds = 1.0f;

    // Overall wins (every visible cell one symbol): the machine's picture or banner, every cell
    // animated over and over instead of lines, counters and win effects. Off: the lines show.
    bool showsOverall = false;
    float overallFillSeconds = 4.0f;
    // The rows the overall show animates; 0: every visible row of the first reel.
    int overallRows = 0;

    // Winning symbols and their particles show in their reel's own container (the reel's parent)
    // rather than in "layout_dummy_symbolanim".
    bool symbolsInReelContainers = false;
};

// The shared line machine: reels of three rows behind a frame, pay lines over them, a control bar
// and a win counter. The spin result always comes from the server: the machine starts the reels,
// asks for the spin, gives each reel its column, stops them one after another (waiting where a
// scatter or bonus could still land), then queues the result windows, shows the winning lines and,
// in auto-spin, spins again by itself.
//
// A machine gives its settings and fills the hooks below; everything else is here, once.
class UILineSlotMachine : public UISlotMachineBase {
public:
    // Root-node action tags.
    enum EActionTag {
        TAG_ALL_LINES = 0,
        TAG_SINGLE_LINES = 1,
        TAG_RESULT = 4,
        TAG_HOLD_ADD_LINE = 5,
        TAG_HOLD_MINUS_LINE = 6,
        TAG_REEL_STOP = kReelStopActionTag,  // on each reel
        TAG_FIRST_REEL_STOP = 8,
        TAG_MIN_SPIN = 9,
    };
    enum EPerformResultType {
        PERFORM_ANY = 0,
        PERFORM_RESULT = 1,
        PERFORM_WINDOWS = 2,
        PERFORM_WINDOWS_ONLY = 3
    };

    static constexpr float PERFORMSPIN_MINTIME = 1.0f;
    static constexpr float DROPDOWNLIST_FADETIME = 0.2f;
    static constexpr float EDIDLINEBTN_HOLDTIME = 1.2f;
    static const int s_autoCountValue[3];
    static constexpr int kAutoEntryStrings[5] = {681, 682, 683, 684, 685};
    static constexpr int kReelStopEffect = 7;
    // What the win show adds to a reel's container (`symbolsInReelContainers`).
    static constexpr int kWinSymbolTag = 0x0cea;

    ~UILineSlotMachine() override;

    // ---- unit hooks ----
    void destroyUI() override;
    void notifyOpenUI() override;
    void notifyCloseUI() override;
    void updateUI() override;
    void onDispatchResponse(const std::string& command, const std::string& body) override;
    bool createUI() override;
    void Update(float dt) override;
    void UpdatePerSecond(float dt) override;
    void playEnterUIAction() override;

    // ---- the item bag ----
    void startItemFreeSpin(int itemId) override;

    // ---- reel callbacks ----
    void onPendingStopCB(int reelId) override;
    void onStopCB(int reelId) override;
    void onTriggerStopSoundCB(int reelId) override;

    // ---- the spin road ----
    void requestSpin();
    void performSpin();
    void performStopSpinWithResult(const std::vector<std::vector<int>>& columns);
    void performStopSuddendly() override;
    virtual void performSpinResult();
    void stopPerformSpinResult();
    bool isPerformSpinResult(int type) const;

    // ---- controls ----
    // The stop control of machines that have one: ends auto-spin, else stops the reels at once,
    // else takes the result down.
    void onTouchStop();
    void setSlotButtonStatus(int status) override;
    void setAutoSpinStatus(int status);
    void setFreeSpinStatus(int status);
    void stopAutoSpin() override;
    void setAutoCount(int count);
    void setCurBet(int index);
    void setCurLines(int lines);
    void updateTotalBet();
    void setMaxLineAndBet();
    void setWin(uint64_t win);
    void setJackpot(uint64_t value);
    void setJPEnable(bool enabled);
    void updateJackpotHint();
    void setFreeSpinCount(int count);
    virtual void showFreeSpinCount(bool show);
    void closeDropDownList(bool animated);
    void showPaylineLessThanPayLineOrder(int lines, bool show);
    void hideAllPayline();
    // The line-number picture of a line order (`lineNumberImage`).
    void showLineNumber(int order, bool show);

    // ---- column stops (`columnStops`) ----
    void stopColumnReelByOrder(int column);
    void stopAllReel();

    // ---- the pay-line show ----
    int getPayLineOrder(int lineId) const;
    void playPayLine(int lineId, bool play, bool loop);
    void stopPlayAllPayLine();
    void onceAllPayLines(const std::vector<SpinResponse_PayLine>& lines);
    void repeatSinglePayLines(const std::vector<SpinResponse_PayLine>& lines);
    void playAllPayLineSymbol(const std::vector<SpinResponse_PayLine>& lines, float winSeconds);
    void clearPayLineSymbol();

    // ---- the overall show (`showsOverall`) ----
    virtual void setOverAllVisible(bool visible) { (void)visible; }
    // Every `overallFillSeconds` until the result is taken down, also during auto-spin (tag
    // TAG_SINGLE_LINES, which the next spin stops).
    void repeatAllSymbol();
    // Every visible cell animated as a winning cell.
    void playAllSymbol();
    // The reel's node at the row (from the top, 1-based) and its place in the reel frame.
    bool getSymbolOnPayLine(int reel, int row, engine::Vec2& position, UISymbolBase*& symbol) const;
    virtual void performWinMoney(uint64_t amount);
    bool isShowBigWin() const override;

    // ---- sticky wilds (machines with a sticky layer) ----
    // They are drawn after every result while free spins remain, kept while the reels spin and
    // removed when a result is taken down outside free spins, when the result window closes and
    // when the machine closes.
    // The wilds at the cells (reel, row from the top), each with its particles; the first cell that
    // is not on the reels ends the drawing there. The wild's sound plays after a whole drawing.
    void playStickyWild(const std::vector<engine::Vec2>& cells);
    void clearStickySymbol();
    // The sticky cells of the last reply become wilds on the stopped reels.
    void stickyWildEndFreeSpin();
    // The sticky cells of the last reply.
    std::vector<engine::Vec2> stickyCells() const;
    engine::Node* getStickyLayer() const { return _stickyLayer; }
    const SymbolSpec& getStickySpec() const { return _stickySpec; }
    engine::Node* getExpectHolder(int reel) const;

    // ---- inspection ----
    const LineMachineSettings& settings() const { return _settings; }
    int getFreeSpinCount() const { return _freeSpinCount; }
    int getCurLines() const { return _curLines; }
    int getTotalBet() const { return _totalBet; }
    uint64_t getWin() const { return _win; }
    const std::vector<UIReel*>& getReels() const { return _reels; }
    const SpinControl* getSpinControl() const { return _spinControl.get(); }
    engine::Node* getSymbolAnimLayer() const { return _symbolAnimLayer; }
    engine::ui::Widget* findWidget(const std::string& name) const;
    // The column stops (`columnStops`), else null.
    ColumnReels* getColumnReels() const { return _columns.get(); }

protected:
    explicit UILineSlotMachine(LineMachineSettings settings);

    // ---- hooks a machine fills (each does nothing by default) ----
    // The spin control of the machine's kind; the frame binds it in "layout_controls".
    virtual std::unique_ptr<SpinControl> makeSpinControl();
    // The reels' symbols; by default one spec per symbol row of the machine.
    virtual std::vector<SymbolSpec> buildSymbolSpecs();
    // The scene object and the machine's own widgets, after the frame's (createUI step 7).
    virtual void buildScene() {}
    virtual void performEnterSceneAnim(bool enter) { (void)enter; }
    // The scene object's reaction when the winning lines first show.
    virtual void onWinShown(uint64_t win) { (void)win; }
    // The scene after a result is taken down (stopPerformSpinResult).
    virtual void resetScene() {}
    // A spin is asked for, once the result show has stopped (before the coin check).
    virtual void onSpinRequested() {}
    // The reels have started spinning.
    virtual void onReelsStarted() {}
    // While true, auto-spin does not move on (an enter animation still running).
    virtual bool isSceneBusy() const { return false; }
    // Every touch event on a control's listener area (`listenerAreas`).
    virtual void onControlTouch(engine::ui::Widget* area, int touchType) {
        (void)area;
        (void)touchType;
    }
#ifdef CASINO_DEVELOPER_TOOLS
    // The slot debugger's grid arrived: the reels start here, since no spin button did.
    void startAssignedSpin() override;
#endif
    // The expectation particles on an anticipating reel (kinds 1 to 3) and their end; by default
    // those of the settings.
    void performExpectParticles(int reel, int kind) override;
    void stopExpectParticles(int reel) override;
    bool anticipatesBonus() const override { return _settings.anticipateBonus; }
    float nextReelDelay() const override { return _settings.nextReelDelay; }
    // After every result, once the windows are queued (sticky wilds and the like).
    virtual void afterSpinResult() {}
    // A spin reply was taken and the reels were given their columns.
    virtual void afterSpinReply() {}
    // The reels have their results and are about to be told to stop.
    virtual void beforeReelsStop() {}
    // The bet shown has changed (setCurBet).
    virtual void onCurBetChanged() {}
    // The auto count was written (setAutoCount).
    virtual void onAutoCountShown() {}
    // A show of the machine's own that the result test waits for (not the windows).
    virtual bool isOwnResultShowing() const { return false; }
    // Free spins end with this reply, right after the result window is queued.
    virtual void onFreeSpinsEnded() {}
    // The machine opened with free spins still owed.
    virtual void resumeOwedFreeSpins() {}
    // Every second while open.
    virtual void onSecond() {}
    // The machine closes (after the frame's own steps).
    virtual void onClosed() {}
    // Run when the free-spin start window of a reply that starts free spins closes, and when the
    // result window closes.
    virtual void onFreeSpinStartClosed() {}
    virtual void onFreeSpinResultClosed() {}
    // The total bet a spin charges and the lines the coin check counts.
    virtual int computeTotalBet(int bet, int lines) const { return bet * lines; }
    virtual int coinCheckLines(int lines) const { return lines; }
    // Where a winning cell shows: the reel's place plus its node's, moved by this.
    virtual engine::Vec2 cellOffset() const { return engine::Vec2(0, 0); }
    // A winning cell's copy and the rectangle its particle runs round (cell size at the cell's
    // place by default), for symbols drawn taller than their cell.
    virtual void placeWinningSymbol(const SymbolSpec& spec, int row, engine::Vec2& position,
                                    engine::Rect& particleRect) const {
        (void)spec;
        (void)row;
        (void)position;
        (void)particleRect;
    }
    // The machine's picture or banner of an overall win (its win is above 0).
    virtual void onceOverAll(const SpinResponse_Overall& overall) { (void)overall; }
    // Separators between the reels darken with a result (machines that have them).
    virtual void setPayLineBG(bool dark) { (void)dark; }
    // The machine's own bonus spins: true when it sent their request itself, uncharged (the coin
    // check before it runs only outside free spins); the frame sends the plain spin otherwise.
    virtual bool sendOwnSpin() { return false; }
    // Whether a plain spin takes its total bet from the coins.
    virtual bool chargesSpin() const { return _freeSpinStatus == FREESPIN_OFF; }
    // The pay-table button: by default the generic pay table with the settings' page 1.
    virtual void openPayTable();
    // The machine opens with a bonus game the player left: by default its window opens again.
    virtual void resumeLostBonus(const LostBonusGame& lost);
    bool isSpinReplyTag(int tag) const override;
    void onEnterMiddleExpectCB(int reelId) override;
    void onEnterEndCB(int reelId) override;

    // The windows of the machine between the big win and the level up: bonus game, then the free
    // spins starting, ending, added or going on. True when any was queued.
    virtual bool queueOwnWindows();

    // ---- for the machines ----
    // The engine widget of the loaded layout, by name.
    engine::ui::Widget* layoutWidget(const char* name) const;
    // One of the package's particles added at `origin` + its offset; null when the file does not read.
    engine::Node* addPlacedParticle(engine::Node* parent, const PlacedParticle& placed,
                                    const engine::Vec2& origin, bool autoRemove) const;

    std::vector<SymbolSpec> _symbolSpecs;
    SymbolSpec _wildSpec;
    SymbolSpec _stickySpec;
    // The result windows isPerformSpinResult looks at, made on its first call.
    mutable std::vector<EUITAG> _resultWindows;
    engine::ui::Widget* _layout = nullptr;
    engine::ui::Widget* _slotArea = nullptr;
    engine::ui::Widget* _reelFrame = nullptr;
    engine::ui::Widget* _foreground = nullptr;
    engine::ui::Widget* _controls = nullptr;
    engine::Node* _reelsHolder = nullptr;
    std::vector<UIReel*> _reels;
    std::unique_ptr<ColumnReels> _columns;

private:
    // The frame's end-of-result and auto-spin step: every frame, or every second for machines that
    // check their result only then.
    void checkResultAndAutoSpin();

    void findWidgets();
    void bindControls();
    void buildBetList();
    void buildReels();
    void iniPayLineComponent();
    bool hasStickyWilds() const { return !_settings.stickyLayer.empty(); }
    bool queueResultWindows();
    void performAddFreeSpinCount(int from, int to);
    void playSinglePayLineSymbol(const SpinResponse_PayLine& line);
    void playWinningCell(int reel, int row, float winSeconds);
    std::vector<engine::Vec2> getPaylinePtList(int order) const;
    std::string betText(int64_t value) const;

    // touch handlers
    void onTouchSpin();
    void onTouchAuto();
    void onTouchAutoValue(int tag);
    void onAutoUnlimitedClick();
    void onAutoSpinSetting();
    void onTouchMaxBet();
    void onTouchBet();
    void onTouchBetValue(int index);
    void onTouchLines();
    void onTouchLineButton(bool add, int touchType);
    void onTouchPayTable();
    void openDropDown(engine::ui::Widget* list, bool wasVisible);
    // A control button and, with `listenerAreas`, the area that takes its touches.
    engine::ui::Widget* bindControl(engine::ui::Widget* button, const char* area,
                                    std::function<void()> action);
    void setControlActive(engine::ui::Widget* button, bool active);
    void dropPressedTexts(engine::ui::Widget* area, bool down);

    LineMachineSettings _settings;
    int _totalBet = 0;
    int _curLines = 1;
    int _freeSpinCount = 0;
    uint64_t _win = 0;
    uint64_t _lastJackpot = 0;
    int _jackpotMinBet = 0;
    bool _jackpotEnabled = false;
    unsigned int _spinLoopSound = 0;

    std::unique_ptr<SpinControl> _spinControl;
    std::vector<std::pair<engine::ui::Widget*, engine::ui::Widget*>> _controlAreas;  // button, area
    struct DroppedText {
        engine::ui::Widget* area = nullptr;
        engine::ui::Widget* text = nullptr;
        engine::Vec2 home;
        float drop = 0.0f;
    };
    std::vector<DroppedText> _droppedTexts;
    engine::Node* _stickyLayer = nullptr;
    std::vector<engine::Node*> _expectHolders;
    std::vector<bool> _rebuildExpect;
    engine::ui::Widget* _payLineLayout = nullptr;
    engine::ui::Widget* _payLineParticles = nullptr;
    engine::Node* _symbolAnimLayer = nullptr;
    engine::ui::Widget* _freeSpinBox = nullptr;
    engine::ui::TextBMFont* _freeSpinLabel = nullptr;
    engine::ui::TextBMFont* _winAnim = nullptr;
    engine::ui::Widget* _winParticleHolder = nullptr;
    engine::ui::Widget* _autoBox = nullptr;
    engine::ui::TextBMFont* _autoCountLabel = nullptr;
    engine::ui::Widget* _autoButton = nullptr;
    engine::ui::Widget* _maxBetButton = nullptr;
    engine::ui::Widget* _betButton = nullptr;
    engine::ui::Widget* _linesButton = nullptr;
    engine::ui::Widget* _payTableButton = nullptr;
    engine::ui::Widget* _closeListener = nullptr;
    engine::ui::Widget* _autoList = nullptr;
    engine::ui::Widget* _betDropDown = nullptr;
    engine::ui::Widget* _linesList = nullptr;
    engine::ui::TextBMFont* _lineNumEdit = nullptr;
    engine::ui::TextBMFont* _winLabel = nullptr;
    std::vector<engine::ui::TextBMFont*> _totalBetLabels;
    engine::ui::TextBMFont* _curBetLabel = nullptr;
    engine::ui::TextBMFont* _curLinesLabel = nullptr;
    engine::ui::Widget* _jpBanner = nullptr;
    engine::ui::TextBMFont* _jpLabel = nullptr;
    engine::ui::Widget* _jpCheck = nullptr;
    engine::ui::Widget* _jpUncheck = nullptr;
};
