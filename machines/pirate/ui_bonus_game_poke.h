#pragma once

#include <vector>

#include "machines/frames/pick_bonus_game.h"

// The Pirate machine's pick-the-treasure game: the player picks treasure points on an island a
// number of times, the server decides each prize, the prizes left unpicked are shown, and the
// total times the bet is collected. In auto mode it plays itself.
class UIBonusGamePoke : public PickBonusGameOf<UIBonusGamePoke> {
public:
    static constexpr int kMachineId = 1;
    static constexpr int kPickedTag = 777;
    static constexpr int kStartString = 10008;
    static constexpr int kResultString = 10011;
    static constexpr int kPickEffect = 1103;
    static constexpr int kMaxPoints = 99;
    static constexpr const char* kStartLayout = "UISlot_Pirate/UISlot_PirateBonusGame_Start.ExportJson";
    static constexpr const char* kGameLayout = "UISlot_Pirate/UISlot_PirateBonusGame_Game.ExportJson";
    static constexpr const char* kResultLayout = "UISlot_Pirate/UISlot_PirateBonusGame_Result.ExportJson";
    static constexpr const char* kFont = "MachineFont.fnt";

    UIBonusGamePoke();
    ~UIBonusGamePoke() override;

    static PickGameLook pirateLook();

    // ---- inspection ----
    const std::vector<engine::ui::Widget*>& getPoints() const { return pointButtons; }
    const std::vector<engine::ui::TextBMFont*>& getValueLabels() const { return valueLabels; }

protected:
    void onLayoutsLoaded() override;
    void onLayoutsDropped() override;
    void resetAllObject() override;
    int layOutObjects(const std::vector<int>& order) override;
    void onGameLaidOut() override;
    void playPokeTreasure(int index, int prize) override;
    void playPokeDone() override;
    engine::Vec2 objectTouchPoint(int index) const override;

private:
    // The point's place in the game panel.
    engine::Vec2 pointInGamePanel(engine::ui::Widget* point) const;
    engine::ui::TextBMFont* addValueLabel(int value, engine::ui::Widget* point, int z);

    std::vector<engine::ui::Widget*> pointButtons;
    std::vector<engine::ui::Widget*> pointGlows;  // null where a point has no glow
    std::vector<engine::ui::TextBMFont*> valueLabels;
    engine::ui::Widget* _pointPanel = nullptr;
};
