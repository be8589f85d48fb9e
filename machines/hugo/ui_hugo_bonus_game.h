#pragma once

#include <vector>

#include "machines/frames/light_chase_bonus_game.h"

using HGBonusGameState = LightChaseState;

// HuGo's light chase: a ring of 26 positions, each with a lit and an unlit picture, round four
// centre reels; nothing is shown after the reels.
class UIHugoBonusGame : public LightChaseBonusGameOf<UIHugoBonusGame> {
public:
    static constexpr int kMachineId = 10;
    static constexpr const char* kBoardLayout =
        "GUI/UISlot_DL_Machine0010_Hugo/UISlot_DL_Machine0010_Hugo_BonusGame.ExportJson";

    UIHugoBonusGame();

    bool createUI() override;
    bool isPositionLit(int position) const override;

    engine::ui::Widget* getRingNode(const char* layer, int position) const;

protected:
    void buildRing(engine::ui::Widget* board) override;
    void setSymbolFocus(bool on, int position) override;

private:
    static LightChaseSettings hugoSettings();

    std::vector<engine::ui::Widget*> _picturesOn;
    std::vector<engine::ui::Widget*> _picturesOff;
};
