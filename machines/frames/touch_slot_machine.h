#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/base/types.h"
#include "machines/frames/slot_machine_base.h"
#include "machines/frames/spin_control.h"

class UIReel;
namespace engine {
namespace ui {
class Widget;
class TextBMFont;
}  // namespace ui
}  // namespace engine

// The two kinds of spin control of the touch machines.
enum class ETouchControlKind {
    // One button whose caption is one of four images.
    Captioned = 0,
    // A spin button and a stop button.
    SpinAndStop = 1,
};

// What one status change shows on a touch machine's spin control; an empty field keeps the last
// look of that part.
struct TouchControlLook {
    std::optional<ESpinCaption> caption;
    std::optional<bool> spinEnabled;
    std::optional<bool> controlsEnabled;
    bool operator==(const TouchControlLook& o) const {
        return caption == o.caption && spinEnabled == o.spinEnabled && controlsEnabled == o.controlsEnabled;
    }
};

// The look of a button status (0 to 4) outside auto-spin; `inFreeSpins` is free-spin status 0.
TouchControlLook touchControlLookFor(ETouchControlKind kind, int status, bool inFreeSpins);
// The look while auto-spin is on: the control stops.
TouchControlLook touchAutoOnLook(ETouchControlKind kind);

// The widget names of a touch machine's main layout.
struct TouchMachineNames {
    std::string group = "Layout_Group";
    std::string winLabel = "BMf_Win";
    std::string winAnim = "bmf_winmoney_anim";
    std::string totalBetLabel = "BMf_TotalBet";
    std::string betLabel = "BMf_bet";
    std::string jackpotPanel = "jackpot_panel";
    std::string jackpotLabel = "jackpot_count";
    std::string hintNo = "hint_no";
    std::string hintYes = "hint_yes";
    std::string payTableButton = "Btn_PayTable";
    std::string maxBetButton = "Btn_MaxBet";
    std::string spinButton = "Btn_Spin";
    std::string stopButton = "Btn_Stop";
    // Spin, Stop, SpinGray, StopGray (captioned control).
    std::vector<std::string> captions = {"text_SPIN", "text_STOP", "text_SPIN_disable", "text_STOP_disable"};
    std::string betButton = "Btn_Bet";
    std::string autoButton = "Btn_Auto";
    std::string autoDisabled = "Btn_Auto_disable";
    std::string autoCountLabel = "auto_disable_BMf";
    std::string betList = "drop_down_list_bet";
    std::string autoList = "drop_down_list_auto";
    std::string autoEntry = "btn_autoNum_%d";
    std::string freeSpinPanel = "FreeSpinCounter";
    std::string freeSpinLabel = "freeSpinCount";
    std::string touchMask = "touchMask";
    std::string symbolBoard = "symbol_board";
    std::string reelLayout = "reel_raw%d";
    std::string expectLayout = "layout_expect";
    std::string expectParticles = "particle_layout_%d";
    std::string coinPanel = "coin_particle_panel";
};

// What sets one touch machine apart from the frame.
struct TouchMachineSettings {
    int machineId = 0;
    // Folders: of the layouts ("GUI/<machine>/") and of the five-of-a-kind pictures ("<machine>/").
    std::string layoutFolder;
    std::string resourceFolder;
    std::string mainLayout;
    std::string payLineLayout;
    std::string payTableLayout;
    TouchMachineNames names;
    EUITAG payTableTag = EUITAG_DUMMY;
    EUITAG bonusGameTag = EUITAG_DUMMY;
    EUITAG freeSpinStartTag = EUITAG_DUMMY;
    EUITAG freeSpinResultTag = EUITAG_DUMMY;
    engine::Size reelView;
    int rows = 3;
    engine::Size symbolSize;
    int reelStopEffect = 7;
    ETouchControlKind controlKind = ETouchControlKind::Captioned;
    // The anticipation images per type; an empty name: the machine has none of that type.
    ExpectImageNames expectImages;
    // The particles put in an anticipating reel's particle layout while it is empty.
    std::vector<PlacedParticle> expectParticles;
    engine::Size fiveOfAKindSize;
    // The main layout's timeline played on entering; empty: none.
    std::string enterAnimation;
    // Where the pay-line layout sits on the symbol board.
    engine::Vec2 payLinePosition;
    // The pay table's page 1: the symbol types and each one's description texts.
    std::vector<int> page1Types = {4, 3, 2};
    std::vector<std::vector<int>> page1Texts;
};

// The touch machine: five reels of three rows played on every pay line, a bet per line from a
// drop-down, auto-spin from another, one spin control that stops while the reels run, free spins
// played as auto spins, a jackpot panel, anticipation, a coin shower with each counted win and the
// machine's touchable scene. The result comes from the server; the reels stop one after another
// from 0.5 s after the reply, then the result windows queue and the winning lines show.
class UITouchSlotMachine : public UISlotMachineBase {
public:
    // Root-node action tags.
    enum EActionTag { TAG_ALL_LINES = 0, TAG_SINGLE_LINES = 1, TAG_RESULT = 2, TAG_FIRST_STOP = 3 };

    static constexpr float FIRST_STOP_DELAY = 0.5f;
    static constexpr float ALL_LINES_TIME = 4.0f;
    static constexpr float SINGLE_LINE_TIME = 4.0f;
    static constexpr float NO_HIT_TIME = 1.0f;
    static constexpr float JACKPOT_COUNT_TIME = 60.0f;
    static constexpr float WINDOW_AUTO_CLOSE = 5.0f;
    static const int s_autoCountValue[3];
    static constexpr int kAutoEntryStrings[5] = {681, 682, 683, 684, 685};

    ~UITouchSlotMachine() override;

    // ---- unit hooks ----
    bool createUI() override;
    void destroyUI() override {}
    void updateUI() override;
    void notifyOpenUI() override;
    void notifyCloseUI() override;
    void onDispatchResponse(const std::string& command, const std::string& body) override;
    void UpdatePerSecond(float dt) override;
    void playEnterUIAction() override;

    // ---- the item bag ----
    void startItemFreeSpin(int itemId) override;

    // ---- reel callbacks ----
    void onPendingStopCB(int reelId) override;
    void onTriggerStopSoundCB(int reelId) override;
    void onStopCB(int reelId) override;

    // ---- the spin road ----
    void requestSpin();
    void startSpin();
    void stopReel();
    void stopMachine();
    void stopSpinWithResult(const std::vector<std::vector<int>>& columns);
    void performSpinResult();
    void stopPerformSpinResult();
    void clearAllSpinResultData() { _last.clear(); }
    void clearExpectSoundResult();
    void setSpinInUpdate(bool on) { _spinInUpdate = on; }
    bool isSpinInUpdate() const { return _spinInUpdate; }
    bool isFreeSpining() const { return _freeSpinCount > 0; }
    bool isUIOpen() const;
    bool isPerformSpinResult(int type = 0) const;

    // ---- controls ----
    void setSpinBtnStatus(int status);
    void setAutoSpinStatus(int status);
    void setAutoSpinBtnStatus(bool on);
    void setAutoSpinRemainCount(int count);
    void minusAutoConut();
    void setFreeSpinStatus(int status);
    void setFreeSpinVisible(bool visible);
    void setFreeSpinCount(int count);
    void setBet(int bet);
    void updateBet();
    void setMaxLineAndBet();
    void setBetPanel(bool open);
    void setAutoPanel(bool open);
    void setJPEnable(bool enabled);
    void setJackpotScore(uint64_t value);
    void updateJackpotHint();
    // The base's status operations, in this frame's terms.
    void setSlotButtonStatus(int status) override { setSpinBtnStatus(status); }
    void stopAutoSpin() override { setAutoSpinStatus(AUTOSPIN_OFF); }
    void performStopSuddendly() override { stopReel(); }

    // ---- touch handlers (each on the end of a touch) ----
    void touchSpin();
    void touchMaxBet();
    void touchBet();
    void touchSelectBet(int index);
    void touchAutoSpin();
    void touchAutoSpinTimes(int which);
    void touchAutoSpinUnlimited();
    void touchAutoSpinSetting();
    virtual void touchPayTable();
    void touchMainPenal();

    // ---- the win show ----
    void setCurWin(uint64_t win);
    int getPayLineOrder(int lineId) const;
    void playPayLine(int lineId, bool play, bool loop);
    void stopPlayPayLine(int lineId) { playPayLine(lineId, false, false); }
    void stopPlayAllPayLine();
    void playAllPayLineOnce(const std::vector<SpinResponse_PayLine>& lines, bool big);
    void playAllPayLineSymbol(const std::vector<SpinResponse_PayLine>& lines);
    void playSinglePayLineSymbol(const SpinResponse_PayLine& line);
    void repeatSinglePayLines(const std::vector<SpinResponse_PayLine>& lines);
    void clearPayLineSymbol();
    void visibleAllSymbol();

    // ---- anticipation, in this frame's terms ----
    void refreshReelExpectBGByChance(int reel) { refineAllReelExpectBGByChance(reel); }
    void refreshReelExpectBG(bool scatter, bool bonus, int reel, bool final) {
        refineGivenReelExpectBGByHit(scatter, bonus, reel, final);
    }
    void performReelExpectBG(int reel, int kind) { performExpectBG(reel, kind); }
    void stopPerformExpect() { stopPerformExpectBG(); }

    // ---- inspection ----
    const TouchMachineSettings& settings() const { return _settings; }
    int getFreeSpinCount() const { return _freeSpinCount; }
    // The bet the spins send: a bag item's during its free spins, else the current bet.
    int getSpinBet() const { return _itemBet > 0 ? _itemBet : getCurBet(); }
    uint64_t getTotalBet() const { return totalBet64(getSpinBet(), _maxLines); }
    uint64_t getWin() const { return _win; }
    uint64_t getLastJackpot() const { return _lastJackpot; }
    bool isBetPanelOpen() const { return _betPanelOpen; }
    bool isAutoPanelOpen() const { return _autoPanelOpen; }
    const std::vector<UIReel*>& getReels() const { return _reels; }
    const std::vector<engine::Node*>& getHighlights() const { return _highlights; }
    const TouchControlLook& getControlLook() const { return _look; }
    const SpinControl* getSpinControl() const { return _spinControl.get(); }
    engine::ui::Widget* findWidget(const std::string& name) const;

protected:
    explicit UITouchSlotMachine(TouchMachineSettings settings);

    // ---- hooks a machine fills ----
    // The reels' symbols; by default one sprite-frame spec per symbol row of the machine.
    virtual std::vector<SymbolSpec> buildSymbolSpecs();
    // The scene objects and the machine's own widgets, after the frame's.
    virtual void buildScene() {}
    // The scene objects' animation (0 idle; the rest are the machine's).
    virtual void performSceneAnim(int anim) { (void)anim; }
    // The scene's reaction when the winning lines first show.
    virtual void onWinShown() {}
    // While true, the per-second work waits (an enter animation still playing).
    virtual bool isSceneBusy() const { return false; }
    // The pay table; by default the shared one of the settings' tag.
    virtual void openPayTable();

    engine::ui::Widget* _layout = nullptr;
    engine::ui::Widget* _group = nullptr;
    std::vector<SymbolSpec> _symbolSpecs;

    void performExpectParticles(int reel, int kind) override;
    void stopExpectParticles(int reel) override;
#ifdef CASINO_DEVELOPER_TOOLS
    void startAssignedSpin() override;
#endif

private:
    void findWidgets();
    void bindControls();
    void buildReels();
    void buildDropDowns();
    void initPayLine();
    bool queueResultWindows(bool& special, bool& big);
    void applyLook(const TouchControlLook& look);
    void endItemBet();
    engine::ui::Widget* seekIn(engine::Node* root, const std::string& name) const;

    TouchMachineSettings _settings;
    std::unique_ptr<SpinControl> _spinControl;
    TouchControlLook _look;
    std::vector<UIReel*> _reels;
    std::vector<engine::ui::Widget*> _reelLayouts;
    std::vector<engine::ui::Widget*> _expectParticleLayouts;
    std::vector<engine::Node*> _highlights;

    int _freeSpinCount = 0;
    bool _spinInUpdate = false;
    bool _betPanelOpen = false;
    bool _autoPanelOpen = false;
    // Results wait for every reel to rest.
    bool _resultPending = false;
    int _itemBet = 0;
    uint64_t _win = 0;
    uint64_t _lastJackpot = 0;
    int _jackpotMinBet = 0;
    unsigned int _spinLoopSound = 0;

    engine::ui::Widget* _symbolBoard = nullptr;
    engine::ui::Widget* _payLineLayout = nullptr;
    engine::ui::TextBMFont* _winLabel = nullptr;
    engine::ui::TextBMFont* _winAnim = nullptr;
    engine::ui::TextBMFont* _totalBetLabel = nullptr;
    engine::ui::TextBMFont* _betLabel = nullptr;
    engine::ui::Widget* _jpPanel = nullptr;
    engine::ui::TextBMFont* _jpLabel = nullptr;
    engine::ui::Widget* _hintNo = nullptr;
    engine::ui::Widget* _hintYes = nullptr;
    engine::ui::Widget* _payTableButton = nullptr;
    engine::ui::Widget* _maxBetButton = nullptr;
    engine::ui::Widget* _betButton = nullptr;
    engine::ui::Widget* _autoButton = nullptr;
    engine::ui::Widget* _autoDisabled = nullptr;
    engine::ui::TextBMFont* _autoCountLabel = nullptr;
    engine::ui::Widget* _betDropDown = nullptr;
    engine::ui::Widget* _autoList = nullptr;
    engine::ui::Widget* _freeSpinPanel = nullptr;
    engine::ui::TextBMFont* _freeSpinLabel = nullptr;
    engine::ui::Widget* _touchMask = nullptr;
};
