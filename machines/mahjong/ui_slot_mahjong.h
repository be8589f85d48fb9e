#pragma once

#include <vector>

#include "machines/frames/cell_slot_machine.h"

class CustomSpAnim;
class UIMahjongReel;

// Slot machine 6, downloaded: a cell machine whose cells are mahjong tiles that flip in place and
// stop row by row, with a dealer who idles, dances after a pay-line win and answers a touch, and
// an entry animation with its tile sounds at every opening.
class UISlotMahjong : public UICellSlotMachine {
public:
    // Other values may be asked for and are kept (they play nothing).
    enum EMahjongSceneObjAnim : int {
        SceneObj_Idle = 0,
        SceneObj_Win01 = 1,
        SceneObj_Win02 = 2,
        SceneObj_Touch = 3,
    };

    static constexpr int kMachineId = 6;
    static constexpr const char* kMainLayout =
        "GUI/UISlot_DL_Machine0006_mahjong/UISlot_DL_Machine0006_Mahjong.ExportJson";
    static constexpr const char* kEnterLayout =
        "GUI/UISlot_DL_Machine0006_mahjong/UISlot_DL_Machine0006_Mahjong_Enter.ExportJson";
    static constexpr const char* kPayLineLayout =
        "UISlot_DL_Machine0006_mahjong/UISlot_DL_Machine0006_Mahjong_Payline.ExportJson";
    static constexpr const char* kSkeletonFolder = "UISlot_DL_Machine0006_mahjong/Spine/";
    static constexpr const char* kDealer = "UISlot_DL_Machine0006_mahjong/Spine/mahjong_obj_sp_dealerg";
    static constexpr const char* kEnterTimeline = "Animation2";
    static constexpr int kTileEffect = 6003;
    static constexpr int kTouchEffect = 4008;
    static constexpr float kTileSoundDelay = 0.28f;
    static constexpr float kSuddenTileSoundDelay = 0.3f;
    static constexpr float kTileSpeed = 6.0f;
    // The waits between the entry's sixteen tile sounds (0.9 s to 4.1 s).
    static const float kEnterSoundWaits[16];

    static UISlotMahjong* create(int machineId);
    UISlotMahjong();

    void destroyUI() override;
    void playEnterUIAction() override;
    void onEnterEndCB(int reelId) override { OnSingleReelEnterEndCB(reelId); }

    void performSceneAnim(EMahjongSceneObjAnim state);
    void sceneObjAnimCompleteCB(int trackIndex, int loopCount);
    void onTouchSceneObjectListener() { performSceneAnim(SceneObj_Touch); }
    void OnSingleReelEnterEndCB(int reelId);

    // ---- inspection ----
    CustomSpAnim* getDealer() const { return _dealer; }
    EMahjongSceneObjAnim getDealerState() const { return _dealerState; }
    bool isStoppedSuddenly() const { return _stoppedSuddenly; }
    engine::ui::Widget* getEnterLayer() const { return _enter; }

protected:
    void buildScene() override;
    void onSpinRequested() override { _stoppedSuddenly = false; }
    void onStoppedSuddenly() override { _stoppedSuddenly = true; }
    void onResultStopped() override { performSceneAnim(SceneObj_Idle); }
    void onLinesShown(const std::vector<SpinResponse_PayLine>& lines) override;
    std::vector<SymbolSpec> buildSymbolSpecs() override;
    UIReelBase* makeCell(int k, const std::vector<SymbolSpec>& specs) override;
    void spinCell(UIReelBase* cell) override;
    engine::Node* makeWinCell(const SymbolSpec& spec) override;

private:
    static CellMachineSettings mahjongSettings();
    void buildDealer();

    CustomSpAnim* _dealer = nullptr;
    EMahjongSceneObjAnim _dealerState = SceneObj_Idle;
    bool _stoppedSuddenly = false;
    engine::ui::Widget* _enter = nullptr;
};
