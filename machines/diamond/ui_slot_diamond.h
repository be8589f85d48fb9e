#pragma once

#include <map>
#include <vector>

#include "core/player/player_records.h"
#include "engine/base/types.h"
#include "machines/frames/fever_mode.h"
#include "machines/frames/line_slot_machine.h"
#include "slot/spin_response.h"

namespace engine {
namespace ui {
class Widget;
class TextBMFont;
class LoadingBar;
class ImageView;
}  // namespace ui
}  // namespace engine

// Slot machine 12, a downloaded package: nine one-cell reels in three columns, each column with
// its stop button; three fever counters per bet that the server fills from winning fever symbols,
// an icon flying from the reel to its counter; fever games of free fever spins drawn from five
// symbols, played one after the other and resumed on return; overall wins in the fever window; and
// now and then a tease, a winning reel first landing on a decoy.
class UISlotDiamond : public UILineSlotMachine {
public:
    static constexpr int kMachineId = 12;
    static constexpr const char* kFolder = "UISlot_DL_Machine0012_Diamond/";
    static constexpr const char* kLayout = "UISlot_DL_Machine0012_Diamond/UISlot_DL_Machine0012_Diamond.ExportJson";
    static constexpr int kFeverTypes = 3;
    static constexpr int kFeverSymbols[kFeverTypes] = {152, 146, 150};  // by fever type 1, 2, 3
    static constexpr int kFeverFull = 5;
    static constexpr float kLineAnimTime = 2.0f;
    static constexpr float kFeverBarSeconds = 2.0f;
    static constexpr float kFeverDelayPerRise = 2.6f;
    static constexpr float kIconFlight = 1.3f;
    static constexpr int TAG_FEVER_ICONS = 10;
    static constexpr int kDecoyIndex = 12;
    static constexpr float kTeaseWait = 1.5f;

    static UISlotDiamond* create(int machineId);
    UISlotDiamond();

    void updateUI() override;
    void onDispatchResponse(const std::string& command, const std::string& body) override;
    void performSpinResult() override;
    bool isHitBonus() const override;
    bool isShowBigWin() const override;

    // ---- fever counters ----
    void setFeverNum(int bet, int type, int num);
    void updateFeverNum(int bet, const SpinResponse_FeverNum& nums);
    void chkFeverNumIn(int bet, const SpinResponse_FeverNum& nums, bool& rose1, bool& rose2, bool& rose3);
    void MoveFeverNumCG(bool rose1, bool rose2, bool rose3);
    bool ChksetFeverPng(int type, int& reel, bool rose1, bool rose2, bool rose3);
    void setFeverPng(bool rose1, bool rose2, bool rose3);

    // ---- the tease ----
    void jokechange();

    // ---- inspection ----
    const std::map<int, FeverData>& getFeverMap() const { return _feverMap; }
    const FeverMode& getFever() const { return _fever; }
    const std::vector<Bonus_Point>& getWaitingGames() const { return _waiting; }
    int getFeverSpinNumber() const { return _feverSpinNumber; }
    float getFeverDelay() const { return _feverDelay; }
    bool isTeased() const { return _tease; }
    int getTeaseReel() const { return _teaseReel; }
    engine::ui::Widget* getFeverPanel(int type) const;      // 1..3
    engine::ui::LoadingBar* getFeverBar(int type) const;    // 1..3
    engine::ui::ImageView* getFeverIcon(int type) const;    // 1..3
    engine::Vec2 getHolderPosition(int reel) const;         // 0-based

protected:
    std::unique_ptr<SpinControl> makeSpinControl() override;
    void performWinMoney(uint64_t amount) override { (void)amount; }
    void buildScene() override;
    void resetScene() override;
    bool sendOwnSpin() override;
    void afterSpinReply() override;
    void beforeReelsStop() override;
    void onCurBetChanged() override;
    void onAutoCountShown() override;
    bool isOwnResultShowing() const override;
    void openPayTable() override;
    void resumeLostBonus(const LostBonusGame& lost) override { (void)lost; }
    void onClosed() override;

private:
    struct FeverPanel {
        engine::ui::Widget* panel = nullptr;
        engine::ui::TextBMFont* number = nullptr;
        engine::ui::LoadingBar* bar = nullptr;
        engine::ui::Widget* symbol = nullptr;
        engine::ui::Widget* lvup = nullptr;
        engine::ui::ImageView* icon = nullptr;
    };

    static LineMachineSettings diamondSettings();
    static int& countOf(FeverData& data, int type);
    void loadFeverMap();
    void runFeverBar(int type, int from, int to);
    void startFeverGame(int gameId, int spins);
    void queueFeverWindow(bool start, bool overall);
    void showWin(uint64_t win);
    void resumeFeverGame();

    std::map<int, FeverData> _feverMap;
    FeverPanel _panels[kFeverTypes];
    std::vector<engine::Vec2> _holderPositions;
    engine::ui::TextBMFont* _winText = nullptr;
    engine::ui::TextBMFont* _winAnim = nullptr;
    engine::ui::TextBMFont* _autoAmount = nullptr;
    float _feverDelay = 0.0f;
    bool _rose[kFeverTypes] = {false, false, false};
    FeverMode _fever;
    int _feverSpinNumber = 0;
    std::vector<Bonus_Point> _waiting;
    bool _tease = false;
    int _teaseReel = -1;
    int _teaseSymbol = 0;
    bool _secondShow = false;
    int _replyTag = 0;
};
