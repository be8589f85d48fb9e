#pragma once

#include "engine/base/ref.h"
#include "machines/frames/line_slot_machine.h"

class CustomSpAnim;
namespace engine {
namespace spine {
class SkeletonAnimation;
}
namespace ui {
class ActionObject;
}
}  // namespace engine

// Slot machine 1, built into the application and the machine of the first-run tutorial: a ship's
// wheel under the spin control that turns grey while the control is off, a parrot that reacts to
// wins (in free spins too) and to touches, two boats that swap places when free spins start and
// end, separators between the reels that darken while lines show, and an enter animation that
// auto-spin waits for.
class UISlotPirate : public UILineSlotMachine {
public:
    enum ESceneAnim {
        SCENE_IDLE = 0,
        SCENE_SMALL_WIN = 1,
        SCENE_CELEBRATE = 2,
        SCENE_TOUCHED = 3,
        SCENE_FREE_SPIN_START = 4,
        SCENE_FREE_SPIN_END = 5,
    };

    static constexpr int kMachineId = 1;
    static constexpr const char* kFolder = "UISlot_Pirate/";
    static constexpr const char* kMainLayout = "UISlot_Pirate/UISlot_Pirate.ExportJson";
    static constexpr const char* kWheelJson = "UISlot_Pirate/Spine/pirate_obj_wheel.json";
    static constexpr const char* kWheelAtlas = "UISlot_Pirate/Spine/pirate_obj_wheel.atlas";
    static constexpr const char* kWheelRest = "pirate_obj_wheel_foul";
    static constexpr const char* kWheelSpin = "pirate_obj_wheel_ture";
    static constexpr const char* kParrot = "UISlot_Pirate/Spine/pirate_obj_sp_parrot";
    static constexpr const char* kBoat1 = "UISlot_Pirate/Spine/pirate_obj_sp_boat01";
    static constexpr const char* kBoat2 = "UISlot_Pirate/Spine/pirate_obj_sp_boat02";
    static constexpr int kTouchedEffect = 1003;
    static constexpr int kSmallWinEffect = 1004;
    static constexpr int kCelebrateEffect = 1005;
    static constexpr int kFreeSpinStartEffect = 1101;
    static constexpr int kFreeSpinEndEffect = 1102;

    static UISlotPirate* create(int machineId);
    UISlotPirate();
    ~UISlotPirate() override;

    void updateUI() override;
    void destroyUI() override;

    void performSceneAnim(int anim);
    // A touch on one of the parrot's areas, at a world point.
    void onTouchBeganSceneObj1(engine::ui::Widget* area, const engine::Vec2& worldPoint);
    void setPayLineBG(bool dark) override;

    void enterTutorial();
    void closeTutorial();
    bool isTutorial() const { return _tutorial; }
    // The whole "slot_in" timeline, 0 without it.
    float getEnterSceneAnimTime() const;

    engine::spine::SkeletonAnimation* getWheel() const { return _wheel; }
    CustomSpAnim* getParrot() const { return _parrot; }
    CustomSpAnim* getBoat(int index) const { return index == 1 ? _boat1 : index == 2 ? _boat2 : nullptr; }
    engine::ui::ActionObject* getEnterTimeline() const { return _slotIn.get(); }

    // The touch that reached the spin control, after the frame has acted on it.
    void afterSpinTouch();
    // The wheel's colours follow whether the spin control takes touches.
    void showWheelEnabled(bool enabled);

protected:
    std::unique_ptr<SpinControl> makeSpinControl() override;
    void buildScene() override;
    void performEnterSceneAnim(bool enter) override;
    bool isSceneBusy() const override;
    void onReelsStarted() override;
    void onWinShown(uint64_t win) override;
    void resetScene() override { performSceneAnim(SCENE_IDLE); }
    void resumeOwedFreeSpins() override { performSceneAnim(SCENE_FREE_SPIN_START); }
    void onFreeSpinStartClosed() override { performSceneAnim(SCENE_FREE_SPIN_START); }
    void onFreeSpinResultClosed() override { performSceneAnim(SCENE_FREE_SPIN_END); }

private:
    static LineMachineSettings pirateSettings();
    // The widgets the tutorial turns off, beside the spin control.
    std::vector<engine::ui::Widget*> tutorialLocked() const;

    CaptionedSpinButton* _wheelControl = nullptr;
    engine::spine::SkeletonAnimation* _wheel = nullptr;
    CustomSpAnim* _parrot = nullptr;
    CustomSpAnim* _boat1 = nullptr;
    CustomSpAnim* _boat2 = nullptr;
    engine::ui::Widget* _separators = nullptr;
    engine::ui::Widget* _parrotAreas[2] = {nullptr, nullptr};
    engine::RefPtr<engine::ui::ActionObject> _slotIn;
    bool _tutorial = false;
};
