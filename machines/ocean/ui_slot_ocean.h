#pragma once

#include "machines/frames/line_slot_machine.h"

class CustomSpAnim;

// Slot machine 8, a downloaded package: five reels of four rows, a chosen number of pay lines
// drawn by timelines, a gun over the reels that aims whenever it is touched or a result is taken
// down, free spins with the machine's windows, and the shark-shooting bonus game.
class UISlotOcean : public UILineSlotMachine {
public:
    enum EOceanSceneAnim {
        SCENE_IDLE = 0,
        SCENE_AIM = 1,
    };

    static constexpr int kMachineId = 8;
    static constexpr const char* kFolder = "UISlot_DL_Machine0008_Ocean/";
    static constexpr const char* kMainLayout = "UISlot_DL_Machine0008_Ocean/UISlot_DL_Machine0008_Ocean.ExportJson";
    static constexpr const char* kGun = "UISlot_DL_Machine0008_Ocean/Spine/ocean_obj_sp_gun01";
    static constexpr int kAimEffect = 8101;

    static UISlotOcean* create(int machineId);
    UISlotOcean();

    void destroyUI() override;
    void performSceneAnim(int anim);
    void onTouchGun();

    CustomSpAnim* getGun() const { return _gun; }

protected:
    void buildScene() override;
    void resetScene() override { performSceneAnim(SCENE_AIM); }

private:
    static LineMachineSettings oceanSettings();

    CustomSpAnim* _gun = nullptr;
};
