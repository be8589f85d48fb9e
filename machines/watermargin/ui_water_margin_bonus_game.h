#pragma once

#include "machines/frames/light_chase_bonus_game.h"

using WMBonusGameState = LightChaseState;

// Water Margin's light chase: the temple board, a ring of 24, and the winning run of the centre
// reels shown by its pattern and the symbols' win animations.
class UIWaterMarginBonusGame : public LightChaseBonusGameOf<UIWaterMarginBonusGame> {
public:
    static constexpr int kMachineId = 2;
    static constexpr const char* kBoardLayout = "GUI/UISlot_WaterMargin/UISlot_WaterMargin_BonusGame.ExportJson";
    static constexpr const char* kStartLayout = "GUI/UISlot_WaterMargin/UISlot_WaterMargin_BonusGame_Start.ExportJson";

    UIWaterMarginBonusGame();

private:
    static LightChaseSettings waterMarginSettings();
};
