/*
 * Configures the inherited light chase; the settings are built before the base class is
 * constructed, so their builder is static.
 */
#include "machines/watermargin/ui_water_margin_bonus_game.h"

LightChaseSettings UIWaterMarginBonusGame::waterMarginSettings() {
    LightChaseSettings s;
    s.machineId = kMachineId;
    s.ringSize = 24;
    // These groups are for a ring of 24, so they must change together with ringSize.
    s.groups = LightChaseSettings::ring24Groups();
    s.minPath = 54;
    s.step4Extra = 0.1f;
    s.hitHold = 1.0f;
    s.boardLayout = kBoardLayout;
    s.startLayout = kStartLayout;
    s.centre = "temple";
    s.skeletonFolder = "UISlot_WaterMargin/Spine/";
    return s;
}

UIWaterMarginBonusGame::UIWaterMarginBonusGame()
    : LightChaseBonusGameOf<UIWaterMarginBonusGame>(waterMarginSettings()) {}
