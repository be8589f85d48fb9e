#pragma once

#include <vector>

#include "machines/frames/line_slot_machine.h"

class CustomSpAnim;

// Slot machine 5, a downloaded package: tall reels, a man beside them who reacts to wins and
// touches, wilds that stay in place through free spins, ribbons falling while free spins last and
// its own particles around an anticipating reel.
class UISlotChili : public UILineSlotMachine {
public:
    enum ESceneAnim { SCENE_IDLE = 0, SCENE_FREE_SPIN = 1, SCENE_CELEBRATE = 2, SCENE_TOUCHED = 3 };

    static constexpr int kMachineId = 5;
    static constexpr const char* kFolder = "UISlot_DL_Machine0005_Chili/";
    static constexpr const char* kManSkeleton = "UISlot_DL_Machine0005_Chili/Spine/chili_obj_sp_man";
    static constexpr const char* kParticleFolder = "UISlot_DL_Machine0005_Chili/Particle/";
    static constexpr int kFreeSpinMoodEffect = 5004;
    static constexpr int kCelebrateEffect = 5005;
    static constexpr int kTouchedEffect = 5006;
    static constexpr int kRibbonHolders = 4;

    static UISlotChili* create(int machineId);
    UISlotChili();

    void performSceneAnim(int anim);
    void performRibbon();
    void stopPerformRibbon();
    void onTouchBeganSceneObj1();

    CustomSpAnim* getMan() const { return _man; }
    engine::Node* getRibbonHolder(int index) const;

protected:
    void buildScene() override;
    void onWinShown(uint64_t win) override;
    void resetScene() override;
    void resumeOwedFreeSpins() override;
    void onSecond() override;
    void onClosed() override;
    void onFreeSpinStartClosed() override { performSceneAnim(SCENE_FREE_SPIN); }
    void onFreeSpinResultClosed() override;

private:
    static LineMachineSettings chiliSettings();

    CustomSpAnim* _man = nullptr;
    engine::Node* _ribbons[kRibbonHolders] = {nullptr, nullptr, nullptr, nullptr};
};
