#pragma once

#include <vector>

#include "machines/frames/free_spin_window.h"
#include "machines/frames/pick_bonus_game.h"

class CustomSpAnim;

// One object of the game: its picture, the touch areas that pick it, the pieces that go with it
// and the label its prize shows on.
struct BonusGamePokObject {
    engine::ui::Widget* pic = nullptr;
    std::vector<engine::ui::Widget*> attachments;
    std::vector<engine::ui::Widget*> touches;
    engine::ui::TextBMFont* score = nullptr;
    engine::Vec2 scoreHome;  // where the score rests before it rises
    bool picked = false;
};

// Cleopatra's pick game: fourteen objects beside her, of which the row's count take part.
class UISlotCleopatraBonusGame : public PickBonusGameOf<UISlotCleopatraBonusGame> {
public:
    static constexpr int kMachineId = 3;
    static constexpr int kObjectCount = 14;
    static constexpr int kStartString = 10016;
    static constexpr int kResultString = 10011;
    static constexpr int kPickEffect = 3101;
    static constexpr const char* kSkeleton = "UISlot_Cleopatra/Spine/cleopatra_obj_sp_cleopatra02";

    UISlotCleopatraBonusGame();
    ~UISlotCleopatraBonusGame() override;

    static PickGameLook cleopatraLook();

    // ---- inspection ----
    const std::vector<BonusGamePokObject>& getObjects() const { return objects; }
    CustomSpAnim* getCharacter() const { return _character; }

protected:
    void onLayoutsLoaded() override;
    void onLayoutsDropped() override;
    void resetAllObject() override;
    int layOutObjects(const std::vector<int>& order) override;
    void playPokeTreasure(int index, int prize) override;
    void playPokeDone() override;
    engine::Vec2 objectTouchPoint(int index) const override;

private:
    engine::ui::Widget* objectWidget(int number) const;

    std::vector<BonusGamePokObject> objects;
    CustomSpAnim* _character = nullptr;
};

class UISlotCleopatraFreeSpinStart : public FreeSpinWindowOf<UISlotCleopatraFreeSpinStart> {
public:
    UISlotCleopatraFreeSpinStart();
};

class UISlotCleopatraFreeSpinResult : public FreeSpinWindowOf<UISlotCleopatraFreeSpinResult> {
public:
    UISlotCleopatraFreeSpinResult();
};
