#pragma once

#include <vector>

#include "machines/frames/light_chase_bonus_game.h"

using MJBonusGameState = LightChaseState;

// Mahjong's light chase: a ring of 24 round four tile reels that stop one after another and then
// show the winning run's pattern.
class UISlotMahjongBonusGame : public LightChaseBonusGameOf<UISlotMahjongBonusGame> {
public:
    static constexpr int kMachineId = 6;
    static constexpr const char* kBoardLayout =
        "GUI/UISlot_DL_Machine0006_mahjong/UISlot_DL_Machine0006_Mahjong_BonusGame.ExportJson";
    static constexpr const char* kStartLayout =
        "GUI/UISlot_DL_Machine0006_mahjong/UISlot_DL_Machine0006_Mahjong_BonusGame_Start.ExportJson";
    static constexpr float kReelStopStep = 0.35f;
    static constexpr float kTileSpeed = 6.0f;

    UISlotMahjongBonusGame();

protected:
    SymbolSpec centreSpec(const SymbolInfoData& row) const override;
    UIReelBase* makeCentreReel(const std::vector<SymbolSpec>& specs) override;
    void spinCentreReels(const std::vector<int>& columns) override;
    void showAfterReels(int reelsHit) override;

private:
    static LightChaseSettings mahjongSettings();
};
