#pragma once

#include <array>
#include <map>
#include <string>
#include <vector>

#include "engine/base/ref.h"
#include "engine/ui/widget.h"
#include "machines/frames/line_slot_machine.h"

class CustomSpAnim;
namespace engine {
namespace ui {
class ActionObject;
}
}  // namespace engine

enum ESuperClassicSceneAnim { SUPERCLASSIC_IDLE = 0, SUPERCLASSIC_WIN1 = 1, SUPERCLASSIC_WIN2 = 2, SUPERCLASSIC_TOUCH = 3 };

// Slot machine 4, built in: a classic machine with a pull lever beside the reels, machine lights
// and cover lights that come on reel by reel, a dealer who idles, celebrates and answers a touch,
// and a wide jackpot symbol. Only scatters anticipate; bets are fixed.
class UISlotSuperClassic : public UILineSlotMachine {
public:
    static constexpr int kMachineId = 4;
    static constexpr const char* kFolder = "UISlot_SuperClassic/";
    static constexpr const char* kMainLayout = "GUI/UISlot_SuperClassic/UISlot_SuperClassic.ExportJson";
    static constexpr const char* kDealerSkeleton = "UISlot_SuperClassic/Spine/super_obj_sp_dealerg";
    static constexpr float LINEANIMTIME = 4.0f;
    static constexpr int kLeverStepEffect = 4003;
    static constexpr int kLeverEndEffect = 4004;
    static constexpr int kLeverPullEffect = 4005;
    static constexpr int kDealerTouchEffect = 4008;
    static constexpr int kLeverSteps = 5;
    static constexpr float kLeverSpinRatio = 0.85f;
    // Timeline time the lever moves back per frame, after a spin and after a plain release.
    static constexpr float kLeverReturnAfterSpin = 0.5f;
    static constexpr float kLeverReturn = 0.3f;
    static constexpr float kBetLabelPressDrop = 19.0f;
    static constexpr int kCoverLightsPerReel = 4;

    static UISlotSuperClassic* create(int machineId);
    UISlotSuperClassic();

    void Update(float dt) override;
    void onPendingStopCB(int reelId) override;

    // ---- the lever ----
    void onDropSpinBarEvent(engine::Ref* sender, engine::ui::Widget::TouchEventType type);
    float getLeverRatio() const { return _leverRatio; }
    bool isLeverReturning() const { return _leverReturning; }
    static float lastLeverStep() { return s_lastLeverStep; }

    // ---- the dealer ----
    void onTouchSceneListener(engine::Ref* sender, engine::ui::Widget::TouchEventType type);
    void performSceneAnim(int anim);
    void sceneObjAnimCompleteCB(int trackIndex, int loopCount);
    CustomSpAnim* getDealer() const { return _dealer; }
    const std::string& getWishedAnim() const { return _wish; }

    // ---- lights ----
    void playWinLight();
    void playSpinLight();
    void playNormalLight();
    // Reel from 1; other numbers are ignored.
    void setReelLight(int reel, bool on);
    void stopAllLight();
    bool isReelLightOn(int reel) const;
    // One of the six timelines of the main layout, as fetched when the machine was built.
    engine::ui::ActionObject* timeline(const std::string& name) const;

    void setPayLineBG(bool dark) override { (void)dark; }

protected:
    std::vector<SymbolSpec> buildSymbolSpecs() override;
    std::unique_ptr<SpinControl> makeSpinControl() override;
    void buildScene() override;
    void destroyUI() override;
    void performEnterSceneAnim(bool enter) override;
    void onWinShown(uint64_t win) override;
    void resetScene() override;
    void onSpinRequested() override;
    void onReelsStarted() override { playSpinLight(); }
    bool isSceneBusy() const override;
    void onClosed() override;
#ifdef CASINO_DEVELOPER_TOOLS
    void startAssignedSpin() override;
#endif

private:
    static LineMachineSettings superClassicSettings();
    static float s_lastLeverStep;

    void updateLever();
    void showSpinVisuals(const SpinControlLook& look);

    engine::ui::Widget* _grip = nullptr;
    engine::ui::Widget* _gripEnd = nullptr;
    engine::ui::Widget* _arrow = nullptr;
    float _leverRatio = 0.0f;
    int _leverTouch = -1;
    bool _leverReturning = false;

    std::vector<std::array<engine::ui::Widget*, kCoverLightsPerReel>> _coverLights;

    CustomSpAnim* _dealer = nullptr;
    std::string _wish;
    int _idleLoops = 0;

    engine::ui::Widget* _spinArea = nullptr;
    engine::ui::Widget* _spinVisual = nullptr;
    engine::ui::Widget* _stopVisual = nullptr;
    // Kept from creation: a later read of the same layout file binds the registry's copies anew.
    std::map<std::string, engine::RefPtr<engine::ui::ActionObject>> _timelines;
};
