#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/tables/slot_records.h"
#include "engine/base/types.h"
#include "slot/spin_response.h"
#include "slot/symbol_description.h"
#include "slot/ui_reel_base.h"
#include "ui/framework/machine_items_protocol.h"
#include "ui/framework/ui_basic_unit.h"

class CustomParticleSystemGroup;
namespace engine {
class Node;
namespace ui {
class Widget;
}  // namespace ui
}  // namespace engine

enum ESlotButtonStatus : int {
    SLOTBTN_IDLE = 0,
    SLOTBTN_WAIT_REPLY = 1,
    SLOTBTN_SPINNING = 2,  // a tap stops every reel
    SLOTBTN_STOPPING = 3,
    SLOTBTN_RESULT = 4,  // the result shows, windows still to come
};
enum EAutoSpinStatus : int { AUTOSPIN_ON = 0, AUTOSPIN_OFF = 1 };
enum EFreeSpinStatus : int { FREESPIN_ON = 0, FREESPIN_OFF = 1 };
enum EExpectType : int { EXPECT_NONE = 0, EXPECT_SCATTER = 1, EXPECT_BONUS = 2, EXPECT_HYBRID = 3 };

// A machine's own free-spin start and result windows take their inputs through this; a window
// that is not one counts as missing (skipped, its closing callback run at once).
class FreeSpinWindowProtocol {
public:
    virtual ~FreeSpinWindowProtocol() = default;
    // The start window: the spins won (or added).
    virtual void setFreeSpinCount(int count) { (void)count; }
    // The result window: what the free spins paid in all, and how many there were.
    virtual void setFreeSpinResult(uint64_t coinSum, int totalCount) {
        (void)coinSum;
        (void)totalCount;
    }
    // 0: waits for the player.
    virtual void setAutoCloseDelay(float seconds) = 0;
    // Runs when the window closes.
    virtual void setCloseCallback(std::function<void()> callback) = 0;
};

// A machine's bonus game window.
class BonusGameProtocol {
public:
    virtual ~BonusGameProtocol() = default;
    virtual void setGameInfo(int gameId, int bet, bool autoPlay) = 0;
    // An unfinished game the server still holds: what is left of it, told before it opens again.
    virtual void setRemainCount(int remain) { (void)remain; }
};

// A particle file of a machine's package placed at an offset.
struct PlacedParticle {
    std::string file;
    engine::Vec2 at;
    int zOrder = 0;
};

// The anticipation pictures of one reel, by type; "%d" is the reel (from 1).
struct ExpectImageNames {
    std::string scatter = "img_expectbg_scatter_%d";
    std::string bonus = "img_expectbg_bonus_%d";
    std::string hybrid = "img_expectbg_hybrid_%d";
};

// What every machine frame shares, whatever its reels and controls: the machine's row and the bet
// list it gives, the reels (any kind of reel), the last spin reply and what it hit, the stop of
// each next reel with its anticipation, the anticipation backgrounds, the charging and auto-stop
// arithmetic in 64 bits, writing a reply into the player, and the small helpers the frames use.
// The frames above it own their widgets, spin controls and result shows.
class UISlotMachineBase : public UIBasicUnit, public UIReelOwner, public MachineItemsProtocol {
public:
    static constexpr float EXPECT_WAIT_TIME = 2.0f;
    static const engine::Color4B PAYLINEBG_DARKCOLOR;
    static const engine::Color4B PAYLINEBG_DARKCOLOR_WITHEXPECTBG;
    static constexpr int kWaitToastString = 671;
    static constexpr int kLockedBetString = 34;
    static constexpr int kAnticipationEffect = 3;
    static constexpr int kExpectBackgroundEffect = 2;
    static constexpr int kMaxBets = 8;
    // Seconds waiting for a spin reply before each "still waiting" toast.
    static constexpr int kWaitToastSeconds = 10;
    // The action on each reel that stops it after its predecessor.
    static constexpr int kReelStopActionTag = 7;

    ~UISlotMachineBase() override;

    bool init(int machineId);

    // ---- the item bag ----
    bool isScrolling() const override;
    bool isAutoSpining() const override;

    // ---- reel callbacks shared by every frame ----
    // The reel that began to stop sets the next one's stop: after one more round, anticipation for
    // EXPECT_WAIT_TIME where a scatter (or bonus) could still complete, else after the frame's delay.
    void onEnterEndCB(int reelId) override;
    // The anticipation sound, once per reel and spin.
    void onEnterMiddleExpectCB(int reelId) override;

    // ---- the spin road ----
    virtual void setSlotButtonStatus(int status) = 0;
    virtual void stopAutoSpin() = 0;
    virtual void performStopSuddendly() = 0;
    void clearLastResult();

    // ---- result tests on the last reply ----
    bool isHitJackpot() const { return _last.jp.jackpot > 0; }
    virtual bool isHitBonus() const;
    bool isHitFiveOfAKind() const { return _last.win.fiveOfAKindSymbol > 0; }
    bool isHitBigWin() const { return _last.win.win_level > 0; }
    bool isHit() const;
    bool isLevelUp() const { return _last.levelUp.upgrade > 0; }
    bool isStartFreeSpin() const { return _last.freeSpin.action == 0 && _last.freeSpin.remain_count > 0; }
    bool isEndFreeSpin() const { return _last.freeSpin.action == 2; }
    bool isAddFreeSpin() const { return _last.freeSpin.action == 3; }
    bool isDoingFreeSpin() const { return _last.freeSpin.action == 1; }
    bool isHitScatter() const { return isStartFreeSpin() || isAddFreeSpin(); }
    virtual bool isShowBigWin() const;
    // "win_coin", 0 when the reply had none.
    uint64_t winCoin() const;

    // ---- expectation backgrounds ----
    void refineAllReelExpectBGByChance(int reel);
    void refineGivenReelExpectBGByHit(bool scatterOn, bool bonusOn, int count, bool final);
    // How a reel's expectation of a kind shows; machines with their own pictures draw it themselves.
    virtual void performExpectBG(int reel, int kind);
    void stopPerformExpectBG();
    void colorAllSymbol(const engine::Color4B& color);

    // ---- inspection ----
    int getMachineId() const { return _machineId; }
    int getSlotButtonStatus() const { return _slotButtonStatus; }
    int getAutoSpinStatus() const { return _autoSpinStatus; }
    int getFreeSpinStatus() const { return _freeSpinStatus; }
    int getAutoCount() const { return _autoCount; }
    bool isUnlimitedAuto() const { return _unlimitedAuto; }
    int getCurBetIndex() const { return _curBetIndex; }
    int getCurBet() const;
    int getBetIndexByBetValue(int value) const;
    int getMinLines() const { return _minLines; }
    int getMaxLines() const { return _maxLines; }
    const std::vector<int>& getBetList() const { return _betList; }
    const std::vector<UIReelBase*>& getBaseReels() const { return _baseReels; }
    const SpinResult& getLastResult() const { return _last; }
    int getReelCount() const { return _reelCount; }
    int getScatterId() const { return _scatterId; }
    int getBonusId() const { return _bonusId; }
    int getWildId() const { return _wildId; }
    int getExpectKind(int reel) const;

    // Bet x lines without overflow; a negative factor counts as 0.
    static uint64_t totalBet64(int64_t bet, int64_t lines);
    // The unit of a window tag, null when the tag has no unit of its own.
    static UIBasicUnit* windowUnit(EUITAG tag);
    // A copy of a symbol for a layer over the reels: its skeleton playing "win" for about
    // `winSeconds` (0: for ever), else its picture anchored at its corner. Null when neither draws.
    static engine::Node* makeSymbolCopy(const SymbolSpec& spec, float winSeconds);

protected:
    UISlotMachineBase();

    // ---- what the frame above tells the shared steps ----
    // Anticipation waits for the bonus symbol too (not only the scatter).
    virtual bool anticipatesBonus() const { return true; }
    // The wait before the next reel stops when it does not anticipate.
    virtual float nextReelDelay() const { return 0.3f; }
    // The replies of the machine's spin calls (besides 20, the slot debugger's grid).
    virtual bool isSpinReplyTag(int tag) const { return tag == 9; }
    // The expectation particles on an anticipating reel (kinds 1 to 3) and their end.
    virtual void performExpectParticles(int reel, int kind) {
        (void)reel;
        (void)kind;
    }
    virtual void stopExpectParticles(int reel) { (void)reel; }
#ifdef CASINO_DEVELOPER_TOOLS
    // The slot debugger's grid arrived: the reels start here, since no spin button did.
    virtual void startAssignedSpin() {}
#endif

    // ---- the machine's row ----
    const SlotMachineData* machineRow() const;
    // The row copied, its bet list (the fixed bets or the player's levels, the last kMaxBets), pay
    // lines, special symbols with their minimum combos, and reels with their rows.
    void readMachineRow();

    // ---- reels ----
    // The frame's reel joins the shared list (not retained: the scene holds it).
    void addReel(UIReelBase* reel) { _baseReels.push_back(reel); }
    void clearReels() { _baseReels.clear(); }
    // Whether a scatter (or bonus) can still complete from this reel on, and how many are down.
    bool chanceOnReel(int reel, bool scatter, int& count) const;

    // ---- anticipation pictures, one record per reel, from `parent` ----
    void findExpectBackgrounds(engine::ui::Widget* parent, const ExpectImageNames& names = ExpectImageNames());

    // ---- bets ----
    bool isBetUsable(int bet) const;
    // The last usable bet of the list: the usable ones need not be its first entries.
    int maxUsableBetIndex() const;
    // The locked-bet toast naming the level that unlocks the bet.
    void showLockedBetToast(int bet) const;
    // The player's "stop when a win reaches WinTimes x the bet" choice, outside free spins.
    bool winStopsAuto(uint64_t totalBet) const;

    // ---- the spin reply ----
    // A spin reply (isSpinReplyTag; 20, the slot debugger's grid, in developer builds) read into `_last`,
    // its present profile fields written into the player and a non-negative jackpot into the
    // machine's info. False for other replies, and for one that does not read or was refused, after
    // abandonSpin.
    bool takeSpinReply(const std::string& command, const std::string& body);
    // The spin reply was refused by the server or did not read: no reels left spinning, auto-spin
    // ended, the coins resynced; an error other than 1 shows its error window.
    void abandonSpin(int errorCode);
    // Every second: the "still waiting" toast while the reply is late.
    void tickWaitToast();

    // ---- helpers ----
    bool isUnitOpen() { return isOpen(); }
    void playEffect(int id);
    // The coin shower under `holder`, stopped; null when the holder or its particles are missing.
    CustomParticleSystemGroup* makeCoinShower(engine::Node* holder);

    struct ExpectRecord {
        engine::ui::Widget* scatter = nullptr;
        engine::ui::Widget* bonus = nullptr;
        engine::ui::Widget* hybrid = nullptr;
        int kind = EXPECT_NONE;
    };

    int _machineId = 1;
    SlotMachineData _row;
    std::vector<int> _betList;
    int _curBetIndex = 0;
    int _minLines = 1;
    int _maxLines = 1;
    int _firstPayLineId = 0;
    int _lastPayLineId = 0;
    bool _fixedBet = false;
    int _scatterId = 0;
    int _bonusId = 0;
    int _wildId = 0;
    int _scatterMinCombo = 0;
    int _bonusMinCombo = 0;
    int _reelCount = 0;
    std::vector<int> _reelRows;

    int _autoCount = 0;
    bool _unlimitedAuto = false;
    int _slotButtonStatus = SLOTBTN_IDLE;
    int _autoSpinStatus = AUTOSPIN_OFF;
    int _freeSpinStatus = FREESPIN_OFF;

    SpinResult _last;
    // The player's balance count when `_last` came: its balance and award count only while no newer
    // balance has come since.
    uint64_t _replyBalances = 0;

    std::vector<ExpectRecord> _expect;
    std::vector<bool> _expectSoundPlayed;
    std::vector<bool> _anticipationSoundPlayed;
    unsigned int _anticipationSound = 0;
    int _waitSeconds = 0;
    CustomParticleSystemGroup* _coinParticles = nullptr;

private:
    std::vector<UIReelBase*> _baseReels;
};
