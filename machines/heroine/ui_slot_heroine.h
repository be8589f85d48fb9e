#pragma once

#include <cstdint>
#include <vector>

#include "engine/base/types.h"
#include "machines/frames/line_slot_machine.h"
#include "machines/frames/win_shadow.h"

class CustomSpAnim;
namespace engine {
namespace ui {
class Widget;
class ImageView;
}  // namespace ui
}  // namespace engine

// Slot machine 15, a downloaded package: five reels of three rows with drawn pay lines, four bells
// that idle and ring through free spins, tall symbols that stand over their whole reel, scatter
// free spins with the machine's own windows, and overall wins (the whole screen of one symbol)
// shown with a full-screen picture while every cell animates.
class UISlotHeroine : public UILineSlotMachine {
public:
    enum EHeroineSceneAnim { SCENE_IDLE = 0, SCENE_SCATTER = 1 };

    static constexpr int kMachineId = 15;
    static constexpr const char* kFolder = "UISlot_DL_Machine0015_heroine/";
    static constexpr const char* kLayout = "UISlot_DL_Machine0015_heroine/UISlot_DL_Machine0015_heroine.ExportJson";
    static constexpr int kLastDrawnSymbol = 175;
    static constexpr int kTallSymbolType = 7;
    static constexpr int kBells = 4;
    static constexpr float kBellStagger = 0.1f;

    // The overall picture of a symbol id; null for ids without one.
    static const char* overallPicture(int symbolId);

    static UISlotHeroine* create(int machineId);
    UISlotHeroine();

    void showFreeSpinCount(bool show) override;
    void performExpectBG(int reel, int kind) override;
    void performWinMoney(uint64_t win) override;
    void setOverAllVisible(bool visible) override;

    void performSceneAnim(int anim);

    // ---- inspection ----
    CustomSpAnim* getBell(int index) const;  // 1..4
    engine::ui::Widget* getOverallLayout() const { return _overall; }
    engine::ui::ImageView* getOverallImage() const { return _overallImage; }
    engine::ui::Widget* getSeparators() const { return _separators; }
    const WinShadow& getWinShadow() const { return _shadow; }

protected:
    std::vector<SymbolSpec> buildSymbolSpecs() override;
    void buildScene() override;
    void onceOverAll(const SpinResponse_Overall& overall) override;
    void placeWinningSymbol(const SymbolSpec& spec, int row, engine::Vec2& position,
                            engine::Rect& particleRect) const override;
    void setPayLineBG(bool dark) override;
    void openPayTable() override;
    int computeTotalBet(int bet, int lines) const override { return bet * chargedLines(lines); }
    int coinCheckLines(int lines) const override { return chargedLines(lines); }
    engine::Vec2 cellOffset() const override { return engine::Vec2(0, -30); }

private:
    static LineMachineSettings heroineSettings();
    // The lines a spin charges: the machine's lines charge, or the lines played without one.
    int chargedLines(int lines) const { return _row.BetMultiplier != 0 ? _row.BetMultiplier : lines; }

    CustomSpAnim* _bells[kBells] = {};
    engine::ui::Widget* _separators = nullptr;
    engine::ui::Widget* _overall = nullptr;
    engine::ui::ImageView* _overallImage = nullptr;
    WinShadow _shadow;
};
