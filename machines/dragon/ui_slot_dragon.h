#pragma once

#include <cstdint>
#include <vector>

#include "engine/base/types.h"
#include "machines/frames/line_slot_machine.h"
#include "machines/frames/win_shadow.h"

namespace engine {
namespace ui {
class Widget;
class TextBMFont;
}  // namespace ui
}  // namespace engine

// Slot machine 9, a downloaded package: five reels of three rows without drawn lines, expectation
// backgrounds with particles where a bonus or scatter can still land, a win burst that grows with
// the win's digits, a multiplier label, and the dragon game: three bonus symbols open a pick of five
// heads, then dragon spins (server call 11, never charged) play by themselves with ribbons and
// bombs until the server reports none left.
class UISlotDragon : public UILineSlotMachine {
public:
    static constexpr int kMachineId = 9;
    static constexpr const char* kFolder = "UISlot_DL_Machine0009_Dragon/";
    static constexpr int kFirstHeadSymbol = 112;
    static constexpr int kMultipleEffect = 9004;
    static constexpr int kExpectAnchors = 9;
    static constexpr int kRibbonLayers = 3;
    static constexpr int kBombLayers = 6;
    static constexpr int kBurstEmitters = 8;
    // A 32-bit draw at or below this skips a ribbon layer: each refills with probability 2/3.
    static constexpr uint32_t kRibbonSkipAtMost = 1431655764u;

    // The burst of a win by its digit count (1..9): particles per emitter and their spread.
    struct Burst {
        int particles;
        float spreadX;
    };
    static Burst burstFor(uint64_t win);

    static UISlotDragon* create(int machineId);
    UISlotDragon();

    void notifyOpenUI() override;
    void playEnterUIAction() override;
    void showFreeSpinCount(bool show) override;
    void performExpectBG(int reel, int kind) override;
    void performWinMoney(uint64_t win) override;

    // ---- the dragon game ----
    // After a pick: dragon spins of that game, as many as its row gives.
    void setbonusgame(int gameId);
    void clearbonusgame();
    bool isDragonGame() const { return _dragonMode; }
    int getDragonGameId() const { return _dragonGameId; }
    bool isFreeSpin() const { return getFreeSpinCount() > 0; }

    void setWinMultiple(int multiple);
    void performRibbon();
    void stopPerformRibbon();

    // ---- inspection ----
    engine::Node* getRibbonLayer(int index) const;  // 1..9: ribbons, then bombs
    engine::Node* getExpectLayer(int reel) const;
    engine::ui::Widget* getExpectImage(int reel) const;
    engine::Node* getBurstHolder() const { return _burstHolder; }
    engine::ui::TextBMFont* getMultipleLabel() const { return _multipleLabel; }
    const WinShadow& getWinShadow() const { return _shadow; }

protected:
    void buildScene() override;
    void onReelsStarted() override;
    void onWinShown(uint64_t win) override;
    void onSecond() override;
    void onClosed() override;
    void afterSpinReply() override;
    bool queueOwnWindows() override;
    bool sendOwnSpin() override;
    bool chargesSpin() const override { return !_dragonMode; }
    void openPayTable() override;
    void resumeLostBonus(const LostBonusGame& lost) override;
    void stopExpectParticles(int reel) override;
    int computeTotalBet(int bet, int lines) const override { return bet * chargedLines(lines); }
    int coinCheckLines(int lines) const override { return chargedLines(lines); }
    engine::Vec2 cellOffset() const override { return engine::Vec2(0, -35); }

private:
    static LineMachineSettings dragonSettings();
    // The lines a spin charges: the machine's lines charge, or the lines played without one.
    int chargedLines(int lines) const { return _row.BetMultiplier != 0 ? _row.BetMultiplier : lines; }
    void fadePillarsAndScatters(bool show);

    bool _dragonMode = false;
    int _dragonGameId = 0;
    bool _restoreMusic = false;
    // The player's own auto spins when the dragon spins were added to them: a game the server ends
    // sooner than its table row said leaves no dragon spins to be played, and charged, as plain ones.
    int _ownAutoCount = 0;
    std::vector<engine::ui::Widget*> _expectImages;
    std::vector<engine::Node*> _expectLayers;
    std::vector<engine::Vec2> _anchors;
    engine::Node* _ribbonLayers[kRibbonLayers + kBombLayers] = {};
    engine::ui::Widget* _pillarLeft = nullptr;
    engine::ui::Widget* _pillarRight = nullptr;
    std::vector<engine::ui::Widget*> _scatterImages;
    engine::ui::Widget* _multipleImage = nullptr;
    engine::ui::TextBMFont* _multipleLabel = nullptr;
    engine::ui::TextBMFont* _winMoneyLabel = nullptr;
    engine::Node* _burstHolder = nullptr;
    engine::ui::Widget* _enterLayout = nullptr;
    WinShadow _shadow;
};
