#pragma once

#include "machines/frames/line_slot_machine.h"

class CustomSpAnim;

// Slot machine 16, a downloaded package: tall reels behind a living jungle, a character who
// cheers wins, wilds that stay in place through free spins, flower ribbons while free spins last,
// and separate spin and stop buttons.
class UISlotTarzan : public UILineSlotMachine {
public:
    enum ESceneAnim { SCENE_IDLE = 0, SCENE_WIN = 1, SCENE_FREE_SPIN = 2, SCENE_TOUCHED = 3 };

    static constexpr int kMachineId = 16;
    static constexpr const char* kFolder = "UISlot_DL_Machine0016_Tarzan/";
    static constexpr const char* kMainLayout = "UISlot_DL_Machine0016_Tarzan/UISlot_DL_Machine0016_Tarzan.ExportJson";
    static constexpr const char* kCharacterSkeleton = "UISlot_DL_Machine0016_Tarzan/Spine/tarzan_obj_sp_jenny";
    static constexpr const char* kBackgroundSkeleton = "UISlot_DL_Machine0016_Tarzan/Spine/tarzan_obj_sp_bg";
    static constexpr int kWinEffect = 16002;
    static constexpr int kRibbonHolders = 3;

    static UISlotTarzan* create(int machineId);
    UISlotTarzan();

    void performSceneAnim(int anim);
    void performRibbon();
    void stopPerformRibbon();
    // "scatter_in" (true) or "scatter_out".
    void performScatterAnim(bool in);
    void onTouchBeganSceneObj1() { performSceneAnim(SCENE_TOUCHED); }

    CustomSpAnim* getCharacter() const { return _character; }
    CustomSpAnim* getBackground() const { return _background; }
    engine::Node* getRibbonHolder(int index) const;

protected:
    std::unique_ptr<SpinControl> makeSpinControl() override;
    void buildScene() override;
    void onWinShown(uint64_t win) override;
    void resetScene() override;
    void afterSpinResult() override;
    void resumeOwedFreeSpins() override;
    void onClosed() override;
    void onFreeSpinStartClosed() override { performSceneAnim(SCENE_FREE_SPIN); }
    void onFreeSpinResultClosed() override;

private:
    static LineMachineSettings tarzanSettings();

    CustomSpAnim* _character = nullptr;
    CustomSpAnim* _background = nullptr;
    engine::Node* _ribbons[kRibbonHolders] = {nullptr, nullptr, nullptr};
};
