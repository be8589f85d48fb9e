#pragma once

#include <vector>

#include "machines/frames/cell_slot_machine.h"

class CustomSpAnim;
namespace engine {
class ParticleSystem;
namespace spine {
class SkeletonAnimation;
}
}  // namespace engine

// Slot machine 2, built into the application: a cell machine with two trees at the sides that
// sway in a scripted wind and answer a touch, falling leaves that drift with that wind (the
// foreground ones rest while a counted auto-spin runs), and a title that shines in at every entry.
class UISlotWaterMargin : public UICellSlotMachine {
public:
    static constexpr int kMachineId = 2;
    static constexpr const char* kMainLayout = "GUI/UISlot_WaterMargin/UISlot_WaterMargin.ExportJson";
    static constexpr const char* kWordLayout = "GUI/UISlot_WaterMargin/UISlot_WaterMargin_word.ExportJson";
    static constexpr const char* kPayLineLayout = "UISlot_WaterMargin/UISlot_WaterMargin_Payline.ExportJson";
    static constexpr const char* kSpecialSkeleton = "UISlot_WaterMargin/Spine/water_sym_sp_bw";
    static constexpr const char* kTitleFrame = "UISlot_WM_Title_01.png";
    static constexpr int kTreeTouchEffect = 2004;
    static constexpr float kTreeMix = 0.2f;
    static constexpr float kTitleDelay = 3.5f;
    static constexpr float kTitleFade = 0.5f;
    static constexpr int kForegroundLeaves = 4;
    static constexpr int kLeaves = 12;
    static constexpr int kWordClips = 20;
    // The wind: a wait, then the factor the leaves' drift is multiplied by.
    struct WindStep {
        float wait;
        float factor;
    };
    static const WindStep kWind[24];

    static UISlotWaterMargin* create(int machineId);
    UISlotWaterMargin();

    void destroyUI() override;
    void notifyOpenUI() override;
    void notifyCloseUI() override;
    void playEnterUIAction() override;

    void onTouchLeftTree(const engine::Vec2& worldPoint);
    void onTouchRightTree(const engine::Vec2& worldPoint);
    void setLeafSpeedRate(float factor);
    void setTreeSpeedRate(float rate);
    void initLeafAnimation();

    // ---- inspection ----
    engine::spine::SkeletonAnimation* getTree(bool left) const { return left ? _leftTree : _rightTree; }
    engine::ParticleSystem* getLeaf(int index) const;
    float getLeafWindFactor() const { return _leafWindFactor; }
    float getTreeWindRate() const { return _treeWindRate; }
    engine::Node* getForegroundLeaves() const { return _foregroundLeaves; }
    engine::Node* getWordLayout() const { return _word; }

protected:
    void buildScene() override;
    void onAutoSpinCountChanged(int oldCount, bool oldInfinite, int count, bool infinite) override;
    void decorateWinCell(engine::Node* frame, const SymbolSpec& spec) override;

private:
    static CellMachineSettings waterMarginSettings();
    engine::spine::SkeletonAnimation* makeTree(engine::ui::Widget* holder, bool left);
    void touchTree(engine::spine::SkeletonAnimation* tree, const engine::Vec2& worldPoint);
    void setForegroundLeaves(bool running);
    const char* idleByWind(float rate) const { return rate > 0.0f ? "idle_wind_L" : "idle_wind_R"; }

    engine::spine::SkeletonAnimation* _leftTree = nullptr;
    engine::spine::SkeletonAnimation* _rightTree = nullptr;
    std::vector<engine::ParticleSystem*> _leaves;
    engine::Node* _foregroundLeaves = nullptr;
    engine::Node* _backgroundLeaves = nullptr;
    engine::Node* _word = nullptr;
    float _leafWindFactor = 1.0f;
    float _treeWindRate = 1.0f;
    // Never set: the title plays at every entry.
    bool _entryTitleShown = false;
};
