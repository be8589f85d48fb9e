#pragma once

#include "machines/frames/touch_slot_machine.h"

class CustomSpAnim;

enum ECleopatraSceneAnim : int {
    CLEOPATRA_IDLE = 0,
    CLEOPATRA_WIN_1 = 1,
    CLEOPATRA_WIN_2 = 2,
    CLEOPATRA_TOUCH = 3,
};

// Slot machine 3, built into the game: a touch machine with Cleopatra beside the reels, who
// reacts to wins and to the player's touch, an enter animation, and fire round anticipating reels.
class UISlotCleopatra : public UITouchSlotMachine {
public:
    static constexpr int kMachineId = 3;
    static constexpr const char* kFolder = "UISlot_Cleopatra/";
    static constexpr const char* kMainLayout = "GUI/UISlot_Cleopatra/UISlot_Cleopatra.ExportJson";
    static constexpr const char* kCharacterSkeleton = "UISlot_Cleopatra/Spine/cleopatra_obj_sp_cleopatra01";
    static constexpr const char* kEnterAnimation = "enter_animation";
    static constexpr int kTouchEffect = 3004;

    static UISlotCleopatra* create(int machineId);
    UISlotCleopatra();

    void performSceneAnim(int anim) override;
    void touchSceneObjCleopatra() { performSceneAnim(CLEOPATRA_TOUCH); }
    void playEnterUIAction() override;

    CustomSpAnim* getCharacter() const { return _character; }
    bool isEnterAnimationPlaying() const;

    // The machine's thirteen symbols, in the order of its symbol rows.
    static std::vector<SymbolSpec> cleopatraSymbols();

protected:
    std::vector<SymbolSpec> buildSymbolSpecs() override { return cleopatraSymbols(); }
    void buildScene() override;
    void onWinShown() override;
    bool isSceneBusy() const override { return isEnterAnimationPlaying(); }

private:
    static TouchMachineSettings cleopatraSettings();

    CustomSpAnim* _character = nullptr;
};
